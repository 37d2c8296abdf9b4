// The update run of the main window's actions on a real plot control: what it reads, when it
// runs, and that a deleted frame or track takes its actions with it at once, also in a
// context menu already open.
#include <QEventLoop>
#include <QTimer>
#include <functional>

#include "plot/Unt_volatiledrawer.h"
#include "shell/actions/Unt_actions_rules.h"
#include "tests/shell/actions/actions_fixture.h"

namespace {

using actionstest::ActionsFixture;

// Spins a local event loop for the given time so that timers, the updater's among them, can fire;
// the single shot quits it.
void RunEventLoopFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

class ActionUpdate : public ActionsFixture {};

TEST_F(ActionUpdate, ReadsFramesTracksSelectionAndStyles) {
  TwoFrames();
  SelectCurrentTrack();
  cls_Frame* frame = Frame(0);
  frame->Grid->Visible = false;
  frame->Legend->Visible = true;
  cls_Track* track = *frame->CurrentTrack;
  track->MarkPoints = true;
  track->StrokeLines = false;
  control->LockY = true;
  control->Drawer->ViewOrdinateLine = true;
  windowState.PaneVisible = true;

  // ReadActionState only gathers the plot's and the window's state into a snapshot; the actions
  // change only in Update below. Mode 1 is the one Update shows as SelectMode.
  const st_ActionState s = ReadActionState(*control, windowState);
  EXPECT_EQ(s.FrameCount, 2);
  EXPECT_TRUE(s.HasCurrentFrame);
  EXPECT_TRUE(s.HasCurrentTrack);
  EXPECT_TRUE(s.HasSelectedObject);
  EXPECT_EQ(s.Mode, 1);
  EXPECT_FALSE(s.GridVisible);
  EXPECT_TRUE(s.LegendVisible);
  EXPECT_TRUE(s.MarkPoints);
  EXPECT_FALSE(s.StrokeLines);
  EXPECT_TRUE(s.LockY);
  EXPECT_TRUE(s.OrdinateLine);
  EXPECT_TRUE(s.PaneVisible);

  // Update turns the snapshot into action states: the hidden grid unchecks GridToggle, the shown
  // legend checks LegendToggle, and the track's marks and strokes set their own toggles.
  updater->Update();
  for (int index : {aiTrackProperties, aiFoilObjectProperties, aiLockX, aiClearAll, aiGridP}) EXPECT_TRUE(Enabled(index));
  EXPECT_FALSE(Enabled(aiToggleScaleX));
  EXPECT_FALSE(Checked(aiGridToggle));
  EXPECT_TRUE(Checked(aiLegendToggle));
  EXPECT_TRUE(Checked(aiMarkPoints));
  EXPECT_FALSE(Checked(aiStrokeLines));
  EXPECT_TRUE(Checked(aiLockY));
  EXPECT_TRUE(Checked(aiSelectMode));
  EXPECT_TRUE(Checked(aiShowPane));
}

// A slope line needs linear axes. Once the current frame's X axis is logarithmic, Update switches
// the drawer's slope line off and unchecks MeasureSlope, while ToggleScaleX becomes checked.
TEST_F(ActionUpdate, LogarithmicAxisSwitchesTheSlopeLineOff) {
  TwoFrames();
  control->Drawer->ViewSlopeLine = true;
  actions->Action(aiMeasureSlope)->setChecked(true);
  updater->Update();
  EXPECT_TRUE(control->Drawer->ViewSlopeLine);
  EXPECT_TRUE(Checked(aiMeasureSlope));
  Frame(0)->LogX = true;
  updater->Update();
  EXPECT_FALSE(control->Drawer->ViewSlopeLine);
  EXPECT_FALSE(Checked(aiMeasureSlope));
  EXPECT_TRUE(Checked(aiToggleScaleX));
}

TEST_F(ActionUpdate, ActionsComeBackAfterTheBusyState) {
  TwoFrames();
  // While busy, only Abort stays enabled.
  windowState.Busy = true;
  updater->Update();
  EXPECT_FALSE(Enabled(aiOpen));
  EXPECT_FALSE(Enabled(aiTrackProperties));
  EXPECT_TRUE(Enabled(aiAbort));
  windowState.Busy = false;
  updater->Update();
  EXPECT_TRUE(Enabled(aiOpen));
  EXPECT_TRUE(Enabled(aiAddFrame));
  EXPECT_TRUE(Enabled(aiTrackProperties));
  // Leaving the busy state does not enable everything: Save stays off as it was before.
  EXPECT_FALSE(Enabled(aiSave));
}

TEST_F(ActionUpdate, RunsFromTheTimerBeforeMenusShowAndAfterEveryAction) {
  struct Case {
    const char* name;
    std::function<void(ActionUpdate&)> trigger;
  };
  // Three routes each run an update: the timer, a menu about to show, and any action once it has
  // fired.
  const Case cases[] = {
      {"timer", [](ActionUpdate&) { RunEventLoopFor(cls_ActionUpdater::TimerInterval + 150); }},
      {"menu about to show",
       [](ActionUpdate& t) {
         // Popping the menu up emits its about-to-show signal at once, so hiding it right after
         // still leaves the update done.
         t.menus->MeasureMenu()->popup(QPoint(10, 10));
         t.menus->MeasureMenu()->hide();
       }},
      {"after an action",
       [](ActionUpdate& t) {
         t.actions->Action(aiRefresh)->trigger();
         // The update after an action may be queued, so pending events are processed.
         QApplication::processEvents();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each route starts from a fresh fixture, so an update run by an earlier case cannot enable
    // RemoveFrame here.
    TearDown();
    SetUp();
    updater->Update();
    ASSERT_FALSE(Enabled(aiRemoveFrame));
    TwoFrames();
    // Adding frames alone runs no update: RemoveFrame stays disabled until one of the routes
    // fires.
    EXPECT_FALSE(Enabled(aiRemoveFrame));
    c.trigger(*this);
    EXPECT_TRUE(Enabled(aiRemoveFrame));
    EXPECT_TRUE(Enabled(aiLockX));
  }
  EXPECT_TRUE(updater->Timer().isActive());
  EXPECT_EQ(updater->Timer().interval(), cls_ActionUpdater::TimerInterval);
}

// The object of a context menu already open goes: its items are disabled at once, and the
// next run enables again what still has its object.
TEST_F(ActionUpdate, DeletedObjectsTakeTheirActionsAlongAlsoInAnOpenMenu) {
  struct Case {
    const char* name;
    std::function<void(cls_Tavrion&)> remove;
    std::vector<int> enabledAfter;
    std::vector<int> disabledAfter;
  };
  const Case cases[] = {
      {"remove current track", [](cls_Tavrion& p) { p.RemoveCurrentTrack(); },
       {aiTrackProperties, aiRemoveTrack, aiRemoveFrame, aiLockX},
       {aiFoilObjectProperties}},
      {"clear frame", [](cls_Tavrion& p) { p.GetCurrentFrame()->ClearTracks(); },
       {aiRemoveFrame, aiFrameProperties, aiLockX},
       {aiFoilObjectProperties, aiTrackProperties, aiRemoveTrack, aiTrackData, aiMarkPoints}},
      {"remove frame", [](cls_Tavrion& p) { p.RemoveFrame(p.CurrentFrame); },
       {aiRemoveFrame, aiTrackProperties, aiClearAll},
       {aiFoilObjectProperties, aiLockX, aiLockY}},
      {"clear all", [](cls_Tavrion& p) { p.ClearAll(); },
       {aiAddFrame, aiOpen},
       {aiFoilObjectProperties, aiClearAll, aiRemoveFrame, aiTrackProperties, aiRemoveTrack, aiMarkPoints}},
  };
  // The track menu of the context menus, built from short names; SEP gives a separator.
  st_MenuIndices indices;
  indices.Track = Kept({"TrackProperties", "RemoveTrack", "SEP", "TrackData", "ExportFrameToText", "-", "MarkPoints",
                        "StrokeLines", "FillArea", "DrawHistograms", "FoilObjectProperties"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TwoFrames();
    SelectCurrentTrack();
    // Shows the context menu of the selected track at point 40,40; all its items start enabled.
    ASSERT_TRUE(menus->Show(*control, TPoint{40, 40}, indices));
    QMenu* menu = menus->FoilObjectMenu();
    ASSERT_TRUE(menu->isVisible());
    for (QAction* item : menu->actions()) {
      if (!item->isSeparator()) {
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
      }
    }

    // The object is removed while the menu is still on screen.
    c.remove(*control);
    // At once, before any event: every item acting on the plot's contents is disabled.
    EXPECT_TRUE(menu->isVisible());
    for (QAction* item : menu->actions()) {
      if (item->isSeparator()) continue;
      const int index = actions->IndexOf(item);
      // Each item is disabled exactly when it depends on the plot's contents; the others keep
      // their state.
      EXPECT_EQ(item->isEnabled(), !DependsOnPlotContents(index)) << item->objectName().toStdString();
    }
    // Letting events run gives the next update, which enables again whatever still has an object.
    // For example, TrackProperties comes back after the current track is removed, while
    // FoilObjectProperties stays off.
    QApplication::processEvents();
    for (int index : c.enabledAfter) EXPECT_TRUE(Enabled(index)) << ActionTable()[index].Name;
    for (int index : c.disabledAfter) EXPECT_FALSE(Enabled(index)) << ActionTable()[index].Name;
  }
}

// The updater listens to the plot's deletions beside any other listener, and stops when it
// goes while the others still hear them.
TEST_F(ActionUpdate, HearsDeletionsBesideOtherListenersUntilItGoes) {
  TwoFrames();
  std::vector<const cls_FoilObject*> heard;
  // A second listener beside the updater's own, which is why the count is 2.
  const TConnection other = control->OnObjectDeleted.Connect([&](const cls_FoilObject* gone) {
    heard.push_back(gone);
    // The updater has let go of the actions on the plot's contents already.
    EXPECT_FALSE(Enabled(aiRemoveTrack));
  });
  ASSERT_EQ(control->OnObjectDeleted.Count(), 2u);
  updater->Update();
  ASSERT_TRUE(Enabled(aiRemoveTrack));
  const cls_Track* first = *Frame(0)->CurrentTrack;
  control->RemoveCurrentTrack();
  // The listener hears only the removed track.
  EXPECT_EQ(heard, (std::vector<const cls_FoilObject*>{first}));

  // Destroying the updater disconnects it and leaves the test's listener connected.
  updater.reset();
  EXPECT_EQ(control->OnObjectDeleted.Count(), 1u);
  const cls_Frame* second = Frame(1);
  const cls_Track* c = second->Tracks.front();
  // Removes the second frame; the deletion is heard frame first, then its track.
  control->RemoveFrame(std::next(control->Frames.begin()));
  EXPECT_EQ(heard, (std::vector<const cls_FoilObject*>{first, second, c}));
}

}  // namespace
