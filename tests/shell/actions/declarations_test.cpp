/*
 * Tests how comma-separated tool bar and popup menu declarations are resolved against the window's
 * action list by exact short name, and which warnings the log gets. Each test starts with a fresh
 * GUI application, log and window from SetUp. Tool bar declarations are applied with BuildToolbar.
 * Menu declarations first become index lists through ParseMenuDeclaration, and FillPopupMenu then
 * turns those lists into menu entries. The helpers read tool bars and menus back as short names,
 * so every case compares plain string vectors.
 */
#include "shell/actions/Unt_declarations.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "platform/qt/GuiApplication.h"
#include "tests/shell/actions/actions_stand_in.h"

namespace {

using namespace nms_Declarations;

// SplitText keeps empty pieces, as the cases below rely on: "Open,,Exit," yields two empty pieces
// and "" yields one, and each empty piece draws its own warning.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> pieces;
  nms_TavCommon::SplitText(pieces, text, ',');
  return pieces;
}

// Copies the literals into std::string so that EXPECT_EQ compares text rather than pointers.
std::vector<std::string> NamesOf(const std::vector<const char*>& names) { return {names.begin(), names.end()}; }

class Declarations : public ::testing::Test {
protected:
  // The GUI application must exist before any widget is made. The log state is reset before the
  // new log is created, so no lines from an earlier test reach this one.
  void SetUp() override {
    EnsureGuiApplication();
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("test", nullptr);
    window = std::make_unique<shelltest::StandInWindow>();
  }

  // Each tool bar entry: the action's short name, "SEP" for a gap, "DIV" for a divider.
  std::vector<std::string> ToolbarEntries() const {
    std::vector<std::string> entries;
    // The object name "tobGap" is tested before isSeparator, so a gap entry is reported as "SEP"
    // whatever else it is.
    for (QAction* entry : window->Toolbar->actions()) {
      if (entry->objectName() == "tobGap")
        entries.push_back("SEP");
      else if (entry->isSeparator())
        entries.push_back("DIV");
      else
        entries.push_back(ShortNameOf(entry));
    }
    return entries;
  }
  void Build(const std::string& declaration) {
    // The whole action list is offered to each declaration, and warnings go to the fixture's log.
    BuildToolbar(*window->Toolbar, Split(declaration), window->Actions.List(), log.get());
  }
  // The menu entries by short name, "-" for a separator.
  std::vector<std::string> MenuEntries(const QMenu& menu) const {
    std::vector<std::string> entries;
    // A separator has no short name of its own, so it is tested first.
    for (QAction* entry : menu.actions()) entries.push_back(entry->isSeparator() ? "-" : ShortNameOf(entry));
    return entries;
  }

  std::unique_ptr<cls_Log> log;
  std::unique_ptr<shelltest::StandInWindow> window;
};

TEST_F(Declarations, FindsActionsByExactTrimmedShortName) {
  const st_ActionList list = window->Actions.List();
  struct Case {
    const char* name;
    int index;
  };
  // Surrounding blanks and tabs are trimmed, but the match is case-sensitive. A name with the
  // "act" prefix and an empty name both give NoAction. The numbers 0, 33 and 71 are those actions'
  // positions in the list.
  const Case cases[] = {
      {"StayOnTop", 0}, {"  FitToAxes\t", 33}, {"CopyGrid", 71}, {"fittoaxes", NoAction}, {"", NoAction},
      {"actFitToAxes", NoAction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindActionIndexByName(list, c.name), c.index);
    // NoAction is negative, so the pointer lookup must give null exactly where the index lookup
    // fails.
    EXPECT_EQ(FindActionByName(list, c.name), c.index >= 0 ? window->Actions.actions[c.index] : nullptr);
  }
  // An empty list finds nothing, even for a name that exists in the window.
  EXPECT_EQ(FindActionIndexByName(st_ActionList{}, "Open"), NoAction);
}

TEST_F(Declarations, ToolbarEntriesAndWarningsInOrder) {
  struct Case {
    const char* declaration;
    std::vector<const char*> entries;
    std::vector<const char*> warnings;
  };
  // Each case lists the declaration, the tool bar read back in order, and the warnings in the
  // order they are logged. Spelling and case are checked strictly. Either separator word gives a
  // gap ("sep" matches after trimming), and the option actions are dropped with a warning.
  const Case cases[] = {
      {"Open,Export,Print,SEP,LockX,LockY,FitToAxes,SEP,LegendToggle,GridToggle,GridP,GridM,SEP,"
       "SelectMode,EditMode,PanMode,ZoomMode,MeasureMode,PenMode,SEP,StayOnTop,Exit",
       {"Open", "Export", "Print", "SEP", "LockX", "LockY", "FitToAxes", "SEP", "LegendToggle", "GridToggle",
        "GridP", "GridM", "SEP", "SelectMode", "EditMode", "PanMode", "ZoomMode", "MeasureMode", "PenMode", "SEP",
        "StayOnTop", "Exit"},
       {}},
      {"Open, sep ,Exit", {"Open", "SEP", "Exit"}, {}},
      {"open", {}, {"Unknown action 'open', check spell and case"}},
      {"Open,,Exit,",
       {"Open", "Exit"},
       {"Ignoring an empty string in toolbar declaration", "Ignoring an empty string in toolbar declaration"}},
      {"DIV,divider,Separator,SEPARATOR", {"DIV", "DIV", "SEP", "SEP"}, {}},
      {"Open,EditOptions,ReadOptions,StoreOptions,Exit",
       {"Open", "Exit"},
       {"Action 'actStoreOptions' is not allowed to stay in toolbar",
        "Action 'actReadOptions' is not allowed to stay in toolbar",
        "Action 'actEditOptions' is not allowed to stay in toolbar"}},
      // The pieces are walked from the last to the first: so are their warnings.
      {"Exit,Bogus,,Open, Open ",
       {"Exit", "Open"},
       {"Ignoring an empty string in toolbar declaration", "Unknown action 'Bogus', check spell and case"}},
      {"", {}, {"Ignoring an empty string in toolbar declaration"}},
      // A tool bar holds an action once: at its first place.
      {"Open,Exit,Open", {"Open", "Exit"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    // The log is cleared per case, so each warning list holds only that case's warnings.
    log->Clear();
    Build(c.declaration);
    EXPECT_EQ(ToolbarEntries(), NamesOf(c.entries));
    EXPECT_EQ(shelltest::Warnings(*log), NamesOf(c.warnings));
  }
}

TEST_F(Declarations, ToolbarLogsItsRebuildAndButtonsAreBoundToTheActions) {
  Build("Open,SEP,PanMode");
  const std::vector<std::string>& lines = log->Lines->Lines();
  // The rebuild lines are matched whole, including their "\t . " sub-line prefix.
  auto at = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), "\t . " + text); };
  ASSERT_NE(at("Deleting toolbar"), lines.end());
  // The "Rebuilding toolbar" line must come right after the "Deleting toolbar" line.
  EXPECT_EQ(at("Deleting toolbar") + 1, at("Rebuilding toolbar"));
  // widgetForAction returns the button made for the action, and qobject_cast yields null if that
  // widget is not a QToolButton.
  auto* open = qobject_cast<QToolButton*>(window->Toolbar->widgetForAction(window->Actions["Open"]));
  auto* pan = qobject_cast<QToolButton*>(window->Toolbar->widgetForAction(window->Actions["PanMode"]));
  ASSERT_NE(open, nullptr);
  ASSERT_NE(pan, nullptr);
  EXPECT_EQ(open->defaultAction(), window->Actions["Open"]);
  EXPECT_FALSE(open->isCheckable());
  // A button is checkable only if its action is a mode action.
  EXPECT_TRUE(pan->isCheckable());
}

TEST_F(Declarations, ModeButtonsFormOneGroupWithExactlyOneDown) {
  Build("SelectMode,EditMode,PanMode,ZoomMode,MeasureMode,PenMode,Exit");
  shelltest::StandInActions& a = window->Actions;
  // ZoomMode is triggered twice. In an exclusive group a second trigger leaves it checked instead
  // of turning it off.
  a["PanMode"]->trigger();
  a["ZoomMode"]->trigger();
  a["ZoomMode"]->trigger();  // the down button stays down
  for (const char* name : {"SelectMode", "EditMode", "PanMode", "MeasureMode", "PenMode"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(a[name]->isChecked());
  }
  EXPECT_TRUE(a["ZoomMode"]->isChecked());
  EXPECT_FALSE(a["Exit"]->isCheckable());
  // All six modes share one group, and a plain action like Exit gets none.
  EXPECT_EQ(a["PanMode"]->actionGroup(), a["PenMode"]->actionGroup());
  EXPECT_EQ(a["Exit"]->actionGroup(), nullptr);
}

TEST_F(Declarations, ModeActionInAGroupOfItsOwnKeepsIt) {
  // A group that is already present is parented to the window, so it outlives each rebuild.
  QActionGroup own(window.get());
  own.addAction(window->Actions["PanMode"]);
  Build("PanMode,ZoomMode");
  // PanMode keeps its own group, while ZoomMode still gets one.
  EXPECT_EQ(window->Actions["PanMode"]->actionGroup(), &own);
  EXPECT_NE(window->Actions["ZoomMode"]->actionGroup(), nullptr);
}

TEST_F(Declarations, RebuildingReplacesEveryEntryAndFreesWhatTheToolbarMade) {
  const std::string declaration = "Open,SEP,DIV,PanMode,ZoomMode,SEP,Exit";
  // The buttons of removed actions go at the next turn of the event loop.
  auto children = [&] {
    // Buttons of removed actions are freed with deferred deletion. Running the pending
    // DeferredDelete events first makes the child count exact.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window->Toolbar->children().size();
  };
  Build(declaration);
  const std::vector<std::string> first = ToolbarEntries();
  const auto once = children();
  Build(declaration);
  EXPECT_EQ(ToolbarEntries(), first);
  // An equal count after the second build shows that the old buttons, gaps and the group were
  // freed, not left beside the new ones.
  EXPECT_EQ(children(), once);
  Build("Exit");
  EXPECT_EQ(ToolbarEntries(), NamesOf({"Exit"}));
  // The mode actions left the tool bar's group with their buttons; the actions stay.
  EXPECT_EQ(window->Actions["PanMode"]->actionGroup(), nullptr);
  // The actions stay parented to the window, so rebuilding never deletes them.
  EXPECT_EQ(window->Actions["PanMode"]->parent(), window.get());
}

TEST_F(Declarations, MenuDeclarationsGiveReversedIndexListsAndWarnings) {
  const shelltest::StandInActions& a = window->Actions;
  struct Case {
    const char* declaration;
    MenuIndices list;
    std::vector<const char*> warnings;
  };
  // Lists are stored last piece first, and each separator word becomes -1. For example,
  // "StayOnTop,DIV,divider,Separator" gives {-1, -1, -1, 0}, with StayOnTop's index 0 at the end.
  const Case cases[] = {
      {"FoilObjectProperties,SEP", {-1, a.IndexOf("FoilObjectProperties")}, {}},
      {"", {}, {"Ignoring an empty action name"}},
      {"StayOnTop,DIV,divider,Separator", {-1, -1, -1, 0}, {}},
      {"TrackProperties, Nope ,,RemoveTrack",
       {a.IndexOf("RemoveTrack"), a.IndexOf("TrackProperties")},
       {"Ignoring an empty action name", "Unknown action 'Nope', check spell and case"}},
      {"trackproperties", {}, {"Unknown action 'trackproperties', check spell and case"}},
      // The option actions are refused only on the tool bar.
      {"EditOptions", {a.IndexOf("EditOptions")}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    log->Clear();
    // The list is prefilled with 7s. The empty expectations then prove that parsing replaces the
    // old contents rather than appending to them.
    MenuIndices list{7, 7, 7};
    ParseMenuDeclaration(Split(c.declaration), list, a.List(), log.get());
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(shelltest::Warnings(*log), NamesOf(c.warnings));
  }
}

TEST_F(Declarations, PopupMenuShowsTheDeclarationInOrder) {
  const shelltest::StandInActions& a = window->Actions;
  MenuIndices list;
  ParseMenuDeclaration(Split("FrameProperties,RemoveFrame,AddMarker,AddText,AddTrack,SEP,LegendToggle,GridToggle,SEP,"
                             "FitToAxes,FitToTracks,FitToTrack,SEP,ToggleScaleX,ToggleScaleY"),
                       list, a.List(), log.get());
  QMenu menu;
  // The leftover entry must vanish, since filling clears the menu first.
  menu.addAction("left over");
  FillPopupMenu(menu, list, a.List());
  // Filling walks the reversed list from the back, which restores the declaration's order.
  EXPECT_EQ(MenuEntries(menu),
            NamesOf({"FrameProperties", "RemoveFrame", "AddMarker", "AddText", "AddTrack", "-", "LegendToggle",
                     "GridToggle", "-", "FitToAxes", "FitToTracks", "FitToTrack", "-", "ToggleScaleX",
                     "ToggleScaleY"}));
  // The menu holds the window's own action objects, not copies of them.
  EXPECT_EQ(menu.actions()[0], a["FrameProperties"]);
}

TEST_F(Declarations, PopupMenuSkipsIndicesWithoutAnAction) {
  const shelltest::StandInActions& a = window->Actions;
  QMenu menu;
  // 72, -5 and 1000 name no action and are skipped. Only -1 would mean a separator. Walked from
  // the back, 0 (StayOnTop) comes before Exit.
  FillPopupMenu(menu, MenuIndices{72, a.IndexOf("Exit"), -5, 1000, 0}, a.List());
  EXPECT_EQ(MenuEntries(menu), NamesOf({"StayOnTop", "Exit"}));
  // With an empty action list every index is skipped, and the earlier entries are still cleared.
  FillPopupMenu(menu, MenuIndices{0}, st_ActionList{});
  EXPECT_TRUE(menu.actions().isEmpty());
}

}  // namespace
