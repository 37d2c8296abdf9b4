// The action list of the main window: its 72 actions in order with their names, groups,
// captions and hints, the short-name look-up, and handlers connected by index or name.
#include "shell/actions/Unt_actions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/qt/GuiApplication.h"

namespace {

// Each test gets a fresh owner widget and a fresh action list built on it; the GUI application is
// ensured first because Qt needs one before any QWidget can be made.
class ActionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiApplication();
    owner = std::make_unique<QWidget>();
    actions = std::make_unique<cls_MainActions>(owner.get());
  }
  // Resets in the reverse order of SetUp: the list first, then the widget that is the parent of
  // all its actions.
  void TearDown() override {
    actions.reset();
    owner.reset();
  }
  std::unique_ptr<QWidget> owner;
  std::unique_ptr<cls_MainActions> actions;
};

TEST_F(ActionsTest, SeventyTwoChildActionsInDeclarationOrderWithTheirGroups) {
  // The Tag of every action in list order.
  const int tags[aiCount] = {4, 4, 0, 3, 4, 5, 5, 5, 5, 5, 0, 4, 4, 4, 4, 4, 2, 2, 2, 1, 1, 1, 6, 6,
                             1, 5, 2, 2, 6, 6, 5, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 4, 4, 4, 4, 6,
                             4, 3, 1, 1, 1, 0, 5, 5, 6, 6, 6, 6, 6, 4, 4, 4, 3, 3, 1, 1, 0, 4, 0, 0};
  // Both neighbours of the valid range, -1 and 72, give nullptr.
  ASSERT_EQ(actions->Count(), 72);
  EXPECT_EQ(actions->Action(-1), nullptr);
  EXPECT_EQ(actions->Action(72), nullptr);
  for (int i = 0; i < actions->Count(); ++i) {
    SCOPED_TRACE(i);
    QAction* action = actions->Action(i);
    ASSERT_NE(action, nullptr);
    // Each action is a child of the owner and also added to its actions. Its object name is act
    // plus its ShortName property, e.g. FitToAxes gives actFitToAxes, and IndexOf must map the
    // pointer back to i.
    EXPECT_EQ(action->parent(), owner.get());
    EXPECT_TRUE(owner->actions().contains(action));
    EXPECT_EQ(action->property("Tag").toInt(), tags[i]);
    EXPECT_EQ(QStringLiteral("act") + action->property("ShortName").toString(), action->objectName());
    EXPECT_EQ(actions->IndexOf(action), i);
    // No action has a key when the list is made; shortcuts come only when the options are applied.
    EXPECT_TRUE(action->shortcut().isEmpty());
  }
}

TEST_F(ActionsTest, NamesCaptionsCategoriesAndPrefixedHints) {
  struct Case {
    int index;
    const char* name;
    const char* category;
    const char* caption;
    const char* hint;
  };
  // The cases take the first and the last action and some between. Abort and ExportFrameToText
  // have an empty category, and each hint is the short name, a colon and a description, used as
  // both tool tip and status tip.
  const Case cases[] = {
      {0, "actStayOnTop", "Plot", "Stay on top", "StayOnTop: Force form in foreground"},
      {2, "actAbort", "", "Abort", "Abort: Abort a lengthy operation (typically reading files)"},
      {20, "actSave", "File", "Save as...", "Save: Save current plot as..."},
      {25, "actExportFrameToText", "", "Plain text", "ExportFrameToText: Export frame data to ASCII text"},
      {26, "actHelpContents", "Help", "Contents", "HelpContents: Open help"},
      {33, "actFitToAxes", "Frame", "Fit to tracks and axes",
       "FitToAxes: Change scale to fit contained tracks and axes"},
      {48, "actPenMode", "Plot", "Pen Mode", "PenMode: A pencil to scribble on plot"},
      {71, "actCopyGrid", "Edit", "Copy cells", "CopyGrid: Copy selected grid quantities to clipboard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QAction* action = actions->Action(c.index);
    EXPECT_EQ(action->objectName().toStdString(), c.name);
    EXPECT_EQ(action->property("Category").toString().toStdString(), c.category);
    EXPECT_EQ(action->text().toStdString(), c.caption);
    EXPECT_EQ(action->toolTip().toStdString(), c.hint);
    EXPECT_EQ(action->statusTip().toStdString(), c.hint);
  }
}

TEST_F(ActionsTest, StartStatesAndTheExclusiveModeGroup) {
  EXPECT_FALSE(actions->Action(aiSave)->isEnabled());
  // Visible, so that Qt honours its shortcut; no menu holds it.
  EXPECT_TRUE(actions->Action(aiEasterEgg)->isVisible());
  // The six modes share one exclusive group: triggering Pan and then Zoom must leave exactly one
  // checked, Zoom, counted over all six.
  const int modes[] = {aiSelectMode, aiEditMode, aiPanMode, aiZoomMode, aiMeasureMode, aiPenMode};
  ASSERT_EQ(actions->ModeGroup()->actions().size(), 6);
  for (int mode : modes) EXPECT_EQ(actions->Action(mode)->actionGroup(), actions->ModeGroup());
  EXPECT_TRUE(actions->ModeGroup()->isExclusive());
  actions->Action(aiPanMode)->trigger();
  actions->Action(aiZoomMode)->trigger();
  int checked = 0;
  for (int mode : modes) checked += actions->Action(mode)->isChecked() ? 1 : 0;
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(actions->Action(aiZoomMode)->isChecked());
  // Only some actions are checkable: Open is a plain command, LockX a toggle.
  EXPECT_FALSE(actions->Action(aiOpen)->isCheckable());
  EXPECT_TRUE(actions->Action(aiLockX)->isCheckable());
}

TEST_F(ActionsTest, ShortNameLookUpIsTrimmedAndIgnoresCase) {
  struct Case {
    const char* text;
    int expected;
  };
  // Look-up trims surrounding blanks, tabs and line breaks and ignores case, but needs the whole
  // short name. The act prefix, a part, an extra letter or an inner space all miss with -1, as do
  // empty and blank text. A miss through FindByShortName is Action(-1), so nullptr.
  const Case cases[] = {
      {"FitToAxes", aiFitToAxes},     {"  fittoaxes\t", aiFitToAxes}, {"STAYONTOP", aiStayOnTop},
      {"\r\nCopyGrid ", aiCopyGrid},  {"actFitToAxes", -1},           {"FitTo", -1},
      {"FitToAxesX", -1},             {"", -1},                       {"   ", -1},
      {"Fit ToAxes", -1},             {"gridp", aiGridP},             {"GridM", aiGridM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    EXPECT_EQ(FindActionIndex(c.text), c.expected);
    EXPECT_EQ(actions->FindByShortName(c.text), actions->Action(c.expected));
  }
  // ActionShortName drops the leading act; the bare prefix leaves an empty name.
  EXPECT_EQ(ActionShortName("actFitToAxes"), "FitToAxes");
  EXPECT_EQ(ActionShortName("act"), "");
}

TEST_F(ActionsTest, HandlersConnectByIndexOrShortName) {
  int opened = 0;
  int exited = 0;
  // Connect resolves an index or a trimmed short name and returns whether it found an action, so
  // 72 and an unknown name give false. Each trigger calls the handler once, so Exit fired twice
  // counts 2.
  EXPECT_TRUE(actions->Connect(aiOpen, [&] { ++opened; }));
  EXPECT_TRUE(actions->Connect(" exit ", [&] { ++exited; }));
  EXPECT_FALSE(actions->Connect(72, [] {}));
  EXPECT_FALSE(actions->Connect("NoSuchAction", [] {}));
  actions->Action(aiOpen)->trigger();
  actions->Action(aiExit)->trigger();
  actions->Action(aiExit)->trigger();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(exited, 2);
}

}  // namespace
