/*
 * Tests the main window TfrmTavrMain, built from settings that point at an option file and a
 * temporary folder in a fresh directory. The window is made only when a test calls Make, so an
 * option file written earlier is read while it is built. Its action list drives the menus, the
 * toolbar, the modes, the panels and the hints. Updates of checks and enabled states are queued
 * and run by Settle or UpdateActions. The last test drives the window through TMainWindowPort, as
 * a program start and later starts do. The fixture replaces the message service, so boxes and
 * beeps are recorded and not shown.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QPalette>
#include <QStatusBar>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "options/Unt_optionsset.h"
#include "platform/qt/GuiApplication.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"
#include "shell/actions/Unt_actions.h"
#include "shell/actions/Unt_actions_menus.h"
#include "shell/actions/Unt_actions_update.h"
#include "shell/main/Unt_mainform.h"
#include "shell/main/Unt_mainwindowport.h"
#include "tests/shell/services/tempfolder_fixture.h"
#include "tests/support/QtWarnings.h"
#include "tests/support/TestSupport.h"

namespace {

// Empty for toolbar items that have no short name, such as the gap widget.
std::string ShortName(const QAction* action) { return action->property("ShortName").toString().toStdString(); }

class MainFormActionsTest : public ::testing::Test {
protected:
  // The option file does not exist unless a test writes it before Make; without it the window uses
  // the option defaults.
  void SetUp() override {
    EnsureGuiApplication();
    cls_Log::ResetForTests();
    settings.OptionFile = dir.File("Tavrion.ini");
    tempFolder = tavtest::TestTempFolder(dir.Path());
    settings.TempFolder = tempFolder.get();
  }
  void TearDown() override {
    // Menus popped up during a test are hidden before the window is destroyed.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(w)) menu->hide();
    form.reset();
    QApplication::processEvents();
  }
  // Each call builds a new window, which reads the option file at that time.
  void Make() {
    form = std::make_unique<TfrmTavrMain>(settings);
    form->resize(800, 600);
  }
  QAction* Action(int index) const { return form->Actions()->Action(index); }
  // Runs the queued update requests.
  static void Settle() {
    // Several passes, so requests queued while earlier ones run are run as well.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // Taken first and put back last: the window applies its option file to the class-wide
  // defaults and the number separators.
  cls_PlotDefaults defaults;
  tavtest::TempDir dir;
  std::unique_ptr<cls_TempFolder> tempFolder;
  tavtest::ScriptedMessageService messages;
  tavtest::ScopedMessageService scopedMessages{messages};
  st_MainFormSettings settings;
  // Declared last and so destroyed first, while the message service, the temporary folder and the
  // saved defaults still exist.
  std::unique_ptr<TfrmTavrMain> form;
};

TEST_F(MainFormActionsTest, WindowHoldsTheActionListAndTheMainMenu) {
  Make();
  ASSERT_NE(form->Actions(), nullptr);
  // 72 actions; the loops below rely on this count.
  ASSERT_EQ(form->Actions()->Count(), 72);
  // Every action is the window's, so its shortcut works without a visible menu.
  for (int i = 0; i < 72; ++i) {
    SCOPED_TRACE(i);
    // Owned by the window and added to it, so their shortcuts work with menu and toolbar hidden.
    EXPECT_EQ(Action(i)->parent(), form.get());
    EXPECT_TRUE(form->actions().contains(Action(i)));
  }
  EXPECT_EQ(form->FindActionByShortName("fittoaxes"), Action(aiFitToAxes));
  std::vector<std::string> titles;
  for (QAction* item : form->menuBar()->actions()) titles.push_back(item->text().toStdString());
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Plot", "Frame", "Track", "Tools", "Help"}));
  EXPECT_TRUE(form->menuBar()->isVisibleTo(form.get()));
  // The values pane's menu holds Copy grid.
  ASSERT_NE(form->popPaneGrid, nullptr);
  ASSERT_EQ(form->popPaneGrid->actions().size(), 1);
  EXPECT_EQ(form->popPaneGrid->actions()[0], Action(aiCopyGrid));
}

TEST_F(MainFormActionsTest, DefaultToolbarComesFromTheOptionDefaults) {
  Make();
  std::vector<std::string> items;
  // Divider lines show as "|"; the gap widgets carry no short name and show as "_" below.
  for (QAction* item : form->tobMain->actions()) items.push_back(item->isSeparator() ? "|" : ShortName(item));
  // SEP is an empty gap (a widget without a short name), not a divider line.
  for (std::string& item : items)
    if (item.empty()) item = "_";
  const std::vector<std::string> expected = {
      "Open",       "Export",     "Print",      "_",        "LockX",       "LockY",     "FitToAxes", "_",
      "LegendToggle", "GridToggle", "GridP",    "GridM",    "_",           "SelectMode", "EditMode", "PanMode",
      "ZoomMode",   "MeasureMode", "PenMode",   "_",        "StayOnTop",   "Exit"};
  EXPECT_EQ(items, expected);
  EXPECT_TRUE(form->tobMain->isVisibleTo(form.get()));
}

TEST_F(MainFormActionsTest, AppliedOptionsReachThePlotControl) {
  struct Case {
    const char* File;
    std::uint8_t Mode;
    int Margin;
    int Precision;
  };
  // Mode numbers of the plot: 3 is zoom mode and 2 is pan mode, as the mode test below also pins.
  const Case cases[] = {
      {nullptr, 3, 5, 10},  // no option file: the defaults (ZoomMode, margin 5, precision 10)
      {"[General]\r\nFloatPrecision=6\r\n[Plot]\r\nFirstMode=PanMode\r\nPlotMargin=9\r\n", 2, 9, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File ? c.File : "defaults");
    if (c.File != nullptr) dir.Write("Tavrion.ini", c.File);
    Make();
    EXPECT_EQ(form->Plot()->Mode, c.Mode);
    EXPECT_EQ(form->Plot()->PlotMargin, c.Margin);
    EXPECT_EQ(form->Plot()->FloatPrecision, c.Precision);
    // The first mode's action shows checked.
    Settle();
    // Only after the queued updates have run.
    EXPECT_TRUE(Action(c.Mode == 2 ? aiPanMode : aiZoomMode)->isChecked());
    form.reset();
  }
}

TEST_F(MainFormActionsTest, AppliedOptionsReachTheWindow) {
  // 0x00BBGGRR: blue.
  dir.Write("Tavrion.ini",
            "[MainForm]\r\nFormColor=16711680\r\nEnableMainMenu=0\r\nEnableToolbar=0\r\n"
            "Toolbar=Exit,DIV,Open\r\n");
  // The menu and the toolbar are turned off in the option file; the toolbar's DIV becomes a
  // separator.
  Make();
  EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0, 0, 255));
  EXPECT_FALSE(form->menuBar()->isVisibleTo(form.get()));
  EXPECT_FALSE(form->tobMain->isVisibleTo(form.get()));
  // Built all the same, for a later application that shows it.
  std::vector<std::string> items;
  for (QAction* item : form->tobMain->actions()) items.push_back(item->isSeparator() ? "|" : ShortName(item));
  EXPECT_EQ(items, (std::vector<std::string>{"Exit", "|", "Open"}));
  // The status bar's panels: 22, 20 and 9 times its font's point size.
  const int s = form->statusBar()->font().pointSize();
  ASSERT_GT(s, 0);
  EXPECT_EQ(form->barStatus[0]->width(), 22 * s);
  EXPECT_EQ(form->barStatus[1]->width(), 20 * s);
  EXPECT_EQ(form->barStatus[2]->width(), 9 * s);
  // For example a point size of 9 gives 9 * 22 / 10 = 19 in integer arithmetic.
  EXPECT_GE(form->statusBar()->minimumHeight(), s * 22 / 10);
}

TEST_F(MainFormActionsTest, ModeActionSwitchesThePlotModeAndItsCheckFollows) {
  Make();
  struct Case {
    int Index;
    std::uint8_t Mode;
  };
  // Each mode action and the plot mode it sets: one check among the six.
  const Case cases[] = {{aiSelectMode, 1}, {aiPanMode, 2},  {aiZoomMode, 3},
                        {aiMeasureMode, 4}, {aiEditMode, 5}, {aiPenMode, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Index);
    Action(c.Index)->trigger();
    EXPECT_EQ(form->Plot()->Mode, c.Mode);
    Settle();
    for (const Case& other : cases) EXPECT_EQ(Action(other.Index)->isChecked(), other.Index == c.Index);
  }
  // A mode set by the plot itself shows at the next update run.
  form->Plot()->SetMode(2);
  form->UpdateActions();
  EXPECT_TRUE(Action(aiPanMode)->isChecked());
  EXPECT_FALSE(Action(aiPenMode)->isChecked());
}

TEST_F(MainFormActionsTest, BusyDisablesTaggedActionsAndTheUpdateRunRestoresThem) {
  Make();
  Settle();
  ASSERT_TRUE(Action(aiAddFrame)->isEnabled());
  form->SetBusy(true);
  for (int i = 0; i < 72; ++i) {
    SCOPED_TRACE(ShortName(Action(i)));
    // Actions whose Tag is not 0 are disabled while busy; those with Tag 0, such as Abort, stay
    // enabled.
    EXPECT_EQ(Action(i)->isEnabled(), Action(i)->property("Tag").toInt() == 0);
  }
  // The timed run while busy keeps them so.
  form->ActionUpdater()->Update();
  EXPECT_FALSE(Action(aiOpen)->isEnabled());
  EXPECT_TRUE(Action(aiAbort)->isEnabled());
  // Leaving busy applies the action rules at once, without Settle.
  form->SetBusy(false);
  // The rules again: no frame, so nothing to clear; Save is not built.
  EXPECT_TRUE(Action(aiOpen)->isEnabled());
  EXPECT_TRUE(Action(aiAddFrame)->isEnabled());
  EXPECT_FALSE(Action(aiClearAll)->isEnabled());
  EXPECT_FALSE(Action(aiSave)->isEnabled());
  Action(aiAddFrame)->trigger();
  Settle();
  EXPECT_EQ(form->Plot()->Frames.size(), 1u);
  EXPECT_TRUE(Action(aiClearAll)->isEnabled());
  EXPECT_TRUE(Action(aiFitToAxes)->isEnabled());
}

TEST_F(MainFormActionsTest, FrameAndLockActionsForwardToThePlot) {
  Make();
  Action(aiAddFrame)->trigger();
  Action(aiAddFrame)->trigger();
  Settle();
  ASSERT_EQ(form->Plot()->Frames.size(), 2u);
  Action(aiLockX)->trigger();
  Settle();
  EXPECT_TRUE(form->Plot()->LockX);
  EXPECT_FALSE(form->Plot()->LockY);
  EXPECT_TRUE(Action(aiLockX)->isChecked());
  Action(aiLockX)->trigger();
  Settle();
  EXPECT_FALSE(form->Plot()->LockX);
  EXPECT_FALSE(Action(aiLockX)->isChecked());
  Action(aiRemoveFrame)->trigger();
  Settle();
  EXPECT_EQ(form->Plot()->Frames.size(), 1u);
  Action(aiClearAll)->trigger();
  Settle();
  EXPECT_TRUE(form->Plot()->Frames.empty());
  EXPECT_FALSE(Action(aiRemoveFrame)->isEnabled());
  // None of these actions opens a message box.
  EXPECT_TRUE(messages.Boxes.empty());
}

TEST_F(MainFormActionsTest, ActionWithoutItsWorkShowsTheNotImplementedBox) {
  Make();
  // An action with no work shows the box and beeps once, at Information level.
  Action(aiCompute)->trigger();
  ASSERT_EQ(messages.Boxes.size(), 1u);
  EXPECT_EQ(messages.Boxes[0].Text, "Not yet implemented, check for updates");
  EXPECT_EQ(messages.Boxes[0].Kind, TMsgKind::Information);
  EXPECT_EQ(messages.Beeps, (std::vector<TMsgKind>{TMsgKind::Information}));
  // Stay on top is checked, not boxed: the window follows its check.
  Action(aiStayOnTop)->trigger();
  EXPECT_EQ(messages.Boxes.size(), 1u);
  EXPECT_TRUE(form->StayOnTop());
}

TEST_F(MainFormActionsTest, PanelsOpenAtTheirSiteAndThenToggle) {
  // The sites come from the option file: the log docks at the bottom, the values pane floats.
  dir.Write("Tavrion.ini", "[ToolForms]\r\nLogSite=Bottom\r\nPaneSite=Floating\r\n");
  Make();
  form->show();
  // Both panels stay hidden until their action first runs.
  EXPECT_TRUE(form->ctrLog->isHidden());
  EXPECT_TRUE(form->ctrPane->isHidden());
  Action(aiViewLog)->trigger();
  EXPECT_FALSE(form->ctrLog->isHidden());
  EXPECT_FALSE(form->ctrLog->isFloating());
  EXPECT_EQ(form->dockWidgetArea(form->ctrLog), Qt::BottomDockWidgetArea);
  Action(aiShowPane)->trigger();
  EXPECT_FALSE(form->ctrPane->isHidden());
  EXPECT_TRUE(form->ctrPane->isFloating());
  Settle();
  EXPECT_TRUE(Action(aiViewLog)->isChecked());
  EXPECT_TRUE(Action(aiShowPane)->isChecked());
  Action(aiViewLog)->trigger();
  Action(aiShowPane)->trigger();
  EXPECT_TRUE(form->ctrLog->isHidden());
  EXPECT_TRUE(form->ctrPane->isHidden());
  Settle();
  EXPECT_FALSE(Action(aiViewLog)->isChecked());
  // The plot tree: shown with the frames, then hidden; the check follows.
  Action(aiAddFrame)->trigger();
  Action(aiViewTree)->trigger();
  EXPECT_FALSE(form->treePlot->isHidden());
  // The tree holds one top level item for the one frame.
  EXPECT_EQ(form->treePlot->topLevelItemCount(), 1);
  EXPECT_TRUE(Action(aiViewTree)->isChecked());
  Action(aiViewTree)->trigger();
  EXPECT_TRUE(form->treePlot->isHidden());
  EXPECT_FALSE(Action(aiViewTree)->isChecked());
}

// The text editor has a dock of its own (its message pane): the window sizes only its own
// docks, and Qt has nothing to warn about.
TEST_F(MainFormActionsTest, LogAfterTheTextEditorSizesOnlyTheWindowsOwnDocks) {
  // Any Qt warning during this test fails it.
  tavtest::FailOnQtWarnings fatal;
  Make();
  form->show();
  Action(aiTextEditor)->trigger();
  Settle();
  Action(aiViewLog)->trigger();
  Settle();
  EXPECT_FALSE(form->ctrLog->isHidden());
  EXPECT_EQ(form->dockWidgetArea(form->ctrLog), Qt::BottomDockWidgetArea);
  Action(aiShowPane)->trigger();
  Settle();
  EXPECT_FALSE(form->ctrPane->isHidden());
}

TEST_F(MainFormActionsTest, StatusBarClickRunsTheLogAction) {
  Make();
  form->show();
  ASSERT_TRUE(form->ctrLog->isHidden());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The same press event serves for both panels.
  QApplication::sendEvent(form->barStatus[3], &press);
  EXPECT_FALSE(form->ctrLog->isHidden());
  // A press on the first panel also runs the log action, which toggles the log off again.
  QApplication::sendEvent(form->barStatus[0], &press);
  EXPECT_TRUE(form->ctrLog->isHidden());
}

TEST_F(MainFormActionsTest, HintsShowTheShortcutOfTheirAction) {
  struct Case {
    const char* File;  // null: the defaults
    int Index;
    const char* Hint;
  } cases[] = {
      {nullptr, aiFitToAxes, "FitToAxes: Change scale to fit contained tracks and axes (F6)"},
      {nullptr, aiExit, "Exit: Quit program (Alt+Q)"},
      {nullptr, aiLockX, "LockX: Synchronize x axes (F8)"},
      {nullptr, aiFitToTrack, "FitToTrack: Change scale to fit current track"},
      {"[ShortCuts]\r\nFitToAxes=Ctrl+F6\r\n", aiFitToAxes,
       "FitToAxes: Change scale to fit contained tracks and axes (Ctrl+F6)"},
      {"[ShortCuts]\r\nFitToAxes=\r\n", aiFitToAxes, "FitToAxes: Change scale to fit contained tracks and axes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Hint);
    if (c.File != nullptr) dir.Write("Tavrion.ini", c.File);
    Make();
    QAction* action = Action(c.Index);
    EXPECT_EQ(action->toolTip().toStdString(), c.Hint);
    EXPECT_EQ(action->statusTip().toStdString(), c.Hint);
    // The hint reaches the status bar's last panel as the pointer passes over the action.
    action->showStatusText(form->tobMain);
    EXPECT_EQ(form->StatusText(3), c.Hint);
    form.reset();
  }
}

TEST_F(MainFormActionsTest, RightClickShowsTheFrameMenuOfTheOptions) {
  Make();
  Action(aiAddFrame)->trigger();
  // Mode 1 is select mode; the frame is made the selected object so the popup is the frame's menu.
  form->Plot()->SetMode(1);
  form->Plot()->SelectedObject = form->Plot()->GetCurrentFrame();
  form->Plot()->SelectedKind = fotFrame;
  ASSERT_FALSE(form->Plot()->OnContextPopup.Empty());
  // Calls the plot's popup handler directly, at point (10, 10).
  form->Plot()->OnContextPopup(TPoint{10, 10});
  QMenu* menu = form->ContextMenus()->FoilObjectMenu();
  EXPECT_TRUE(menu->isVisible());
  ASSERT_FALSE(menu->actions().isEmpty());
  // The FrameMenu default begins with FrameProperties, RemoveFrame.
  EXPECT_EQ(menu->actions()[0], Action(aiFrameProperties));
  EXPECT_EQ(menu->actions()[1], Action(aiRemoveFrame));
  menu->hide();
}

// ---- The program start's side --------------------------------------------------------------

TEST_F(MainFormActionsTest, PortHandsTheCommandLineAndLaterStartsToTheWindow) {
  // The port gets first as its command line; second is handed over later.
  const std::string first = dir.Write("first.txt", "1\n2\n3\n");
  const std::string second = dir.Write("second.txt", "4\n5\n");
  TMainWindowPort port({first}, settings);
  TfrmTavrMain& window = port.Window();
  EXPECT_EQ(port.Log(), window.Log());
  // The window's own command line waits for its first idle moment.
  EXPECT_TRUE(window.Plot()->Frames.empty());
  window.IdleWork();
  ASSERT_EQ(window.Plot()->Frames.size(), 1u);
  // A later start's hand-over, "@" first, opens its file in a new frame.
  ReceiveHandOver(port, {"@" + second});
  ASSERT_EQ(window.Plot()->Frames.size(), 2u);
  EXPECT_EQ(window.Plot()->Frames.back()->Tracks.size(), 1u);
  // While busy it waits for the work to end.
  window.SetBusy(true);
  // While the window is busy the arguments wait; leaving busy opens them in a third frame.
  port.ProcessArgs({second});
  EXPECT_EQ(window.Plot()->Frames.size(), 2u);
  window.SetBusy(false);
  EXPECT_EQ(window.Plot()->Frames.size(), 3u);
}

}  // namespace
