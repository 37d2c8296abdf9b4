// The plot commands of the plot control on two frames side by side: each command's effect
// on views, scales, legends, grids and flags with and without the locks, the events and
// invalidations they cause, the default zoom, the hit test and the track commands.
#include <gtest/gtest.h>

#include <functional>

#include "plot/Unt_tracks.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

using tavriontest::ControlTest;

// Two frames in one row; the first is current, with its own view, the second another one.
class CommandsTest : public ControlTest {
protected:
  // The two frames get different views and are then panned, so that the other frame's view and
  // non-zero offsets are distinct from the current one's. The tests that follow rely on this to
  // see whether the other frame followed.
  void SetUp() override {
    ControlTest::SetUp();
    MakeRows({2}, 10);
    control->CurrentFrame = control->Frames.begin();
    current = FrameAt(0);
    other = FrameAt(1);
    current->SetXView(1, 10);
    current->SetYView(2, 20);
    other->SetXView(100, 50);
    other->SetYView(-5, 40);
    current->Pan(7, -9);
    other->Pan(-3, 4);
  }
  // A fresh control for each case of a table.
  void Restart() {
    // Gives each table row a fresh control and fresh window counters. The fixture's own TearDown
    // still runs once at the end of the test.
    TearDown();
    SetUp();
  }
  // A sampled track of three samples given to the frame.
  static cls_DataFnTrack* AddTrack(cls_Frame* frame, const std::string& name) {
    // The samples span x 0..4 and y 1..5, which gives the fit commands an extent to fit.
    auto* track = new cls_DataFnTrack(name);
    track->AddSample(0, 1);
    track->AddSample(2, 5);
    track->AddSample(4, 3);
    frame->AddTrack(track);
    return track;
  }
  cls_Frame* current = nullptr;
  cls_Frame* other = nullptr;
};

// Copied by value, so a snapshot taken before a command still holds the old view afterwards.
struct View {
  double XStart, XSpan, YStart, YSpan, XOffset, YOffset;
  bool LogX, LogY;
};
View ViewOf(const cls_Frame& f) { return {f.XStart, f.XSpan, f.YStart, f.YSpan, f.XOffset, f.YOffset, f.LogX, f.LogY}; }

// Only the start, the span and the log flag are compared. Offsets are left to the tests that
// change them.
void ExpectXView(const View& actual, const View& expected) {
  EXPECT_DOUBLE_EQ(actual.XStart, expected.XStart);
  EXPECT_DOUBLE_EQ(actual.XSpan, expected.XSpan);
  EXPECT_EQ(actual.LogX, expected.LogX);
}
void ExpectYView(const View& actual, const View& expected) {
  EXPECT_DOUBLE_EQ(actual.YStart, expected.YStart);
  EXPECT_DOUBLE_EQ(actual.YSpan, expected.YSpan);
  EXPECT_EQ(actual.LogY, expected.LogY);
}

// The expected rule is that the other frame takes the current frame's x view only under LockX and
// its y view only under LockY. Zoom raises OnStateChanged once and fit raises it never, and every
// command invalidates exactly once.
TEST_F(CommandsTest, ViewCommandsFollowTheLocks) {
  // Which axes of the other frame follow the current one after the command.
  enum Follow { None, XOnly, YOnly, Both };
  struct Case {
    const char* Name;
    bool LockX, LockY;
    std::function<void(cls_Tavrion&)> Command;
    Follow Followed;
    bool FiresStateChanged;
  };
  const TRect rect{60, 100, 200, 300};
  const Case cases[] = {
      {"zoom, no lock", false, false, [&](cls_Tavrion& c) { c.ZoomToRect(rect); }, None, true},
      {"zoom, LockX", true, false, [&](cls_Tavrion& c) { c.ZoomToRect(rect); }, XOnly, true},
      {"zoom, LockY", false, true, [&](cls_Tavrion& c) { c.ZoomToRect(rect); }, YOnly, true},
      {"zoom, both", true, true, [&](cls_Tavrion& c) { c.ZoomToRect(rect); }, Both, true},
      {"fit all, no lock", false, false, [](cls_Tavrion& c) { c.FitFrame(true, true); }, None, false},
      {"fit all, LockX", true, false, [](cls_Tavrion& c) { c.FitFrame(true, true); }, XOnly, false},
      {"fit track, LockY", false, true, [](cls_Tavrion& c) { c.FitFrame(false, false); }, YOnly, false},
      {"fit tracks, both", true, true, [](cls_Tavrion& c) { c.FitFrame(true, false); }, Both, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Restart();
    AddTrack(current, "a");
    control->LockX = c.LockX;
    control->LockY = c.LockY;
    int events = 0;
    // The connection is kept in a local for the whole iteration, so the counter sees the events
    // that the command raises.
    const TConnection listening = control->OnStateChanged.Connect([&] { ++events; });
    const View before = ViewOf(*other);
    const int invalidations = window.InvalidateCount;
    c.Command(*control);
    const View now = ViewOf(*current);
    const View after = ViewOf(*other);
    // When an axis follows, the expected value is the current frame's view after the command, not
    // the other frame's old one.
    ExpectXView(after, c.Followed == XOnly || c.Followed == Both ? now : before);
    ExpectYView(after, c.Followed == YOnly || c.Followed == Both ? now : before);
    EXPECT_EQ(events, c.FiresStateChanged ? 1 : 0);
    EXPECT_EQ(window.InvalidateCount, invalidations + 1);
  }
}

TEST_F(CommandsTest, ZoomToRectShowsTheDataUnderTheRectangle) {
  // Read before the zoom, because the zoom changes the mapping. Rows grow downwards, so the
  // rectangle's bottom row, 300, gives YStart and its top row, 100, gives the upper end.
  const double x1 = current->ColToX(60), x2 = current->ColToX(200);
  const double y1 = current->RowToY(300), y2 = current->RowToY(100);
  control->ZoomToRect(TRect{60, 100, 200, 300});
  EXPECT_NEAR(current->XStart, x1, 1e-9);
  EXPECT_NEAR(current->XSpan, x2 - x1, 1e-9);
  EXPECT_NEAR(current->YStart, y1, 1e-9);
  EXPECT_NEAR(current->YSpan, y2 - y1, 1e-9);
}

// The current frame's offsets always go to zero with its scales kept; the other frame's offsets go
// to zero only for the locked axes.
TEST_F(CommandsTest, GotoOriginResetsTheOffsetsOfTheLockedAxes) {
  struct Case {
    bool LockX, LockY;
    bool OtherXZero, OtherYZero;
  };
  const Case cases[] = {{false, false, false, false}, {true, false, true, false}, {false, true, false, true},
                        {true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "LockX " << c.LockX << " LockY " << c.LockY);
    Restart();
    control->LockX = c.LockX;
    control->LockY = c.LockY;
    const View before = ViewOf(*other);
    const double xScale = current->XScale, yScale = current->YScale;
    control->GotoOrigin();
    EXPECT_EQ(current->XOffset, 0);
    EXPECT_EQ(current->YOffset, 0);
    EXPECT_EQ(current->XScale, xScale);
    EXPECT_EQ(current->YScale, yScale);
    EXPECT_EQ(other->XOffset, c.OtherXZero ? 0 : before.XOffset);
    EXPECT_EQ(other->YOffset, c.OtherYZero ? 0 : before.YOffset);
    // These guard against a vacuous result: SetUp's pans must have left the other frame's offsets
    // non-zero, or the zero checks above could not tell a reset apart from no change.
    EXPECT_NE(before.XOffset, 0);
    EXPECT_NE(before.YOffset, 0);
  }
}

TEST_F(CommandsTest, ToggleScaleFollowsTheCurrentFrameUnderTheLock) {
  struct Case {
    const char* Name;
    bool Y;          // the y axis instead of the x axis
    bool Lock;       // that axis's lock
    bool CurrentLog, OtherLog;
    bool CurrentAfter, OtherAfter;
  };
  // Without the lock only the current frame flips. With the lock the other frame takes the current
  // frame's new value. For example, current log and other log both become linear.
  const Case cases[] = {
      {"x, no lock", false, false, false, true, true, true},
      {"x, lock, current linear", false, true, false, false, true, true},
      {"x, lock, current log", false, true, true, false, false, false},
      {"x, lock, current log, other log", false, true, true, true, false, false},
      {"y, no lock", true, false, true, false, false, false},
      {"y, lock, current linear, other log", true, true, false, true, true, true},
      {"y, lock, current log", true, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Restart();
    if (c.Y) {
      control->LockY = c.Lock;
      // Set opposite to the lock under test, so each row also shows that the other axis's lock has
      // no effect.
      control->LockX = !c.Lock;  // the other axis's lock plays no part
      current->SetLogY(c.CurrentLog);
      other->SetLogY(c.OtherLog);
      control->ToggleScaleY();
      EXPECT_EQ(current->LogY, c.CurrentAfter);
      EXPECT_EQ(other->LogY, c.OtherAfter);
      EXPECT_FALSE(current->LogX || other->LogX);
    } else {
      control->LockX = c.Lock;
      control->LockY = !c.Lock;
      current->SetLogX(c.CurrentLog);
      other->SetLogX(c.OtherLog);
      control->ToggleScaleX();
      EXPECT_EQ(current->LogX, c.CurrentAfter);
      EXPECT_EQ(other->LogX, c.OtherAfter);
      EXPECT_FALSE(current->LogY || other->LogY);
    }
  }
}

TEST_F(CommandsTest, ToggleLegendAndGridUnderEitherLock) {
  struct Case {
    const char* Name;
    bool Grid;
    bool LockX, LockY;
    bool CurrentVisible, OtherVisible;
    bool CurrentAfter, OtherAfter;
  };
  // As with scales, the other frame copies the current frame's new visibility under either lock.
  // For example, "legend, LockY, current hidden" shows both legends.
  const Case cases[] = {
      {"legend, no lock", false, false, false, true, true, false, true},
      {"legend, no lock, hidden", false, false, false, false, false, true, false},
      {"legend, LockY, current hidden", false, false, true, false, true, true, true},
      {"legend, LockX, current shown", false, true, false, true, false, false, false},
      {"grid, no lock", true, false, false, true, false, false, false},
      {"grid, LockX, current hidden", true, true, false, false, false, true, true},
      {"grid, both, current shown", true, true, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Restart();
    control->LockX = c.LockX;
    control->LockY = c.LockY;
    // The cast gives the conditional a common type, which is needed to bind one reference to
    // either a grid or a legend.
    cls_FoilObject& mine = c.Grid ? static_cast<cls_FoilObject&>(*current->Grid) : *current->Legend;
    cls_FoilObject& theirs = c.Grid ? static_cast<cls_FoilObject&>(*other->Grid) : *other->Legend;
    mine.Visible = c.CurrentVisible;
    theirs.Visible = c.OtherVisible;
    // Moved away and made denser, so that a reset shows.
    current->Legend->SetLeft(200);
    other->Legend->SetLeft(200);
    const int movedCurrent = current->Legend->GetLeft(), movedOther = other->Legend->GetLeft();
    current->Grid->Vertical.DensityOffset = other->Grid->Vertical.DensityOffset = -1;
    if (c.Grid)
      control->ToggleGrid();
    else
      control->ToggleLegend();
    EXPECT_EQ(mine.Visible, c.CurrentAfter);
    EXPECT_EQ(theirs.Visible, c.OtherAfter);
    for (cls_Frame* f : {current, other}) {
      const bool shownNow = c.Grid ? f->Grid->Visible : f->Legend->Visible;
      // An object is reset only if it ends shown and either belongs to the current frame or a lock
      // is on. For example, in "grid, no lock" the current grid ends hidden, so neither density
      // goes back to 0.
      const bool reset = shownNow && (c.LockX || c.LockY || f == current);
      if (c.Grid)
        EXPECT_EQ(f->Grid->Vertical.DensityOffset, reset ? 0 : -1);
      else
        EXPECT_EQ(f->Legend->GetLeft() != (f == current ? movedCurrent : movedOther), reset);
    }
  }
}

TEST_F(CommandsTest, StepGridChangesEveryGridUnderEitherLock) {
  struct Case {
    bool LockX, LockY;
    bool OtherChanges;
  };
  // Unlike the view commands, either lock makes the other frame follow on both axes.
  const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "LockX " << c.LockX << " LockY " << c.LockY);
    Restart();
    control->LockX = c.LockX;
    control->LockY = c.LockY;
    control->StepGrid(-1);
    EXPECT_EQ(current->Grid->Vertical.DensityOffset, -1);
    EXPECT_EQ(current->Grid->Horizontal.DensityOffset, -1);
    EXPECT_EQ(other->Grid->Vertical.DensityOffset, c.OtherChanges ? -1 : 0);
    EXPECT_EQ(other->Grid->Horizontal.DensityOffset, c.OtherChanges ? -1 : 0);
  }
}

TEST_F(CommandsTest, TrackFlagsFlipOnTheCurrentTrackOnly) {
  struct Case {
    const char* Name;
    // Member pointers let one table drive each toggle command together with the track flag it
    // should flip.
    void (cls_Tavrion::*Command)();
    bool cls_Track::*Flag;
  };
  const Case cases[] = {
      {"mark points", &cls_Tavrion::ToggleMarkPoints, &cls_Track::MarkPoints},
      {"stroke lines", &cls_Tavrion::ToggleStrokeLines, &cls_Track::StrokeLines},
      {"fill areas", &cls_Tavrion::ToggleFillArea, &cls_Track::FillAreas},
      {"histograms", &cls_Tavrion::ToggleDrawHistograms, &cls_Track::DrawHistograms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Restart();
    // Without a current track nothing happens, not even an invalidation.
    int invalidations = window.InvalidateCount;
    ((*control).*c.Command)();
    EXPECT_EQ(window.InvalidateCount, invalidations);
    cls_Track* first = AddTrack(current, "a");
    // The expectations make the most recently added track, "b", the current one: only it flips.
    cls_Track* second = AddTrack(current, "b");
    const bool before = second->*c.Flag;
    invalidations = window.InvalidateCount;
    ((*control).*c.Command)();
    EXPECT_EQ(second->*c.Flag, !before);
    EXPECT_EQ(first->*c.Flag, before);
    EXPECT_EQ(window.InvalidateCount, invalidations + 1);
  }
}

// Uses the bare fixture with no frames. The frame and view commands still invalidate once, while
// default zoom and the track commands do nothing visible.
TEST_F(ControlTest, WithoutFramesOnlyTheFrameCommandsInvalidate) {
  int events = 0;
  const TConnection listening = control->OnStateChanged.Connect([&] { ++events; });
  struct Case {
    const char* Name;
    std::function<void(cls_Tavrion&)> Command;
    int Invalidations;
  };
  const Case cases[] = {
      {"origin", [](cls_Tavrion& c) { c.GotoOrigin(); }, 1},
      {"scale x", [](cls_Tavrion& c) { c.ToggleScaleX(); }, 1},
      {"scale y", [](cls_Tavrion& c) { c.ToggleScaleY(); }, 1},
      {"legend", [](cls_Tavrion& c) { c.ToggleLegend(); }, 1},
      {"grid", [](cls_Tavrion& c) { c.ToggleGrid(); }, 1},
      {"step grid", [](cls_Tavrion& c) { c.StepGrid(1); }, 1},
      {"zoom", [](cls_Tavrion& c) { c.ZoomToRect(TRect{0, 0, 10, 10}); }, 1},
      {"fit", [](cls_Tavrion& c) { c.FitFrame(true, true); }, 1},
      {"default zoom", [](cls_Tavrion& c) { c.DefaultZoom(true); }, 0},
      {"remove track", [](cls_Tavrion& c) { c.RemoveCurrentTrack(); }, 0},
      {"mark points", [](cls_Tavrion& c) { c.ToggleMarkPoints(); }, 0},
      {"statistics", [](cls_Tavrion& c) { c.ShowTrackStatistics(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int before = window.InvalidateCount;
    c.Command(*control);
    EXPECT_EQ(window.InvalidateCount, before + c.Invalidations);
  }
  // Neither message boxes nor cursor warps may appear without a frame.
  EXPECT_EQ(events, 1);  // the zoom fires its event even without a frame
  EXPECT_TRUE(window.Boxes.empty());
  EXPECT_TRUE(window.Warps.empty());
}

TEST_F(CommandsTest, DefaultZoomOverAnotherFrameMakesItCurrent) {
  control->CurrentPoint = TPoint{other->GetLeft() + 50, other->GetTop() + 60};
  // Read before the zoom, which changes the mapping. The tolerance below is one percent of the old
  // span.
  const double x = other->ColToX(control->CurrentPoint.X);
  const double span = other->XSpan, ySpan = other->YSpan;
  control->DefaultZoom(true);
  EXPECT_EQ(control->GetCurrentFrame(), other);
  EXPECT_TRUE(control->FrameChanged);
  EXPECT_TRUE(control->InFrame);
  EXPECT_TRUE(control->InCurrentFrame);
  // Half the range each way, centred on the data under the mouse.
  EXPECT_NEAR(other->XSpan, span / 2, span * 1e-2);
  EXPECT_NEAR(other->YSpan, ySpan / 2, ySpan * 1e-2);
  EXPECT_NEAR(other->XStart + other->XSpan / 2, x, span * 1e-2);
  ASSERT_EQ(window.Warps.size(), 1u);
  // The cursor is moved to the new current frame's centre, converted to screen coordinates.
  EXPECT_EQ(window.Warps[0], window.ClientToScreen(TPoint{other->GetLeft() + other->Width / 2,
                                                          other->GetTop() + other->Height / 2}));
}

TEST_F(CommandsTest, DefaultZoomOutsideAllFramesZoomsOutAboutTheCurrentCentre) {
  control->CurrentPoint = TPoint{-50, -50};
  const double centre = current->ColToX(current->GetLeft() + current->Width / 2);
  const double span = current->XSpan;
  control->DefaultZoom(false);
  EXPECT_EQ(control->GetCurrentFrame(), current);
  EXPECT_FALSE(control->InFrame);
  EXPECT_FALSE(control->FrameChanged);
  // Outside every frame, DefaultZoom(false) widens the span by half about the current frame's
  // centre and keeps that frame current.
  EXPECT_NEAR(current->XSpan, span * 1.5, span * 1e-2);
  EXPECT_NEAR(current->XStart + current->XSpan / 2, centre, span * 1e-2);
}

TEST_F(CommandsTest, FindFrameAtReturnsTheFirstOfOverlappingFrames) {
  // The other frame is shifted to overlap the current one, so the shared point lies in both, and
  // the first frame in the list wins.
  other->SetLeft(current->GetLeft() + 20);
  const TPoint shared{current->GetLeft() + 30, current->GetTop() + 30};
  EXPECT_TRUE(control->FindFrameAt(shared) == control->Frames.begin());
  // FindFrameAt also leaves FrameCursor on the frame it returned, and on end() when it misses.
  EXPECT_TRUE(control->FrameCursor == control->Frames.begin());
  EXPECT_TRUE(control->FindFrameAt(TPoint{-5, -5}) == control->Frames.end());
  EXPECT_TRUE(control->FrameCursor == control->Frames.end());
}

TEST_F(CommandsTest, RemoveCurrentTrackAndStatistics) {
  const int before = window.InvalidateCount;
  control->RemoveCurrentTrack();  // no tracks: nothing changes but the picture
  EXPECT_EQ(window.InvalidateCount, before + 1);
  AddTrack(current, "a");
  AddTrack(current, "b");
  AddTrack(current, "c");
  current->CurrentTrack = std::next(current->Tracks.begin());
  // Removing the middle track makes the one after it, "c", current.
  control->RemoveCurrentTrack();
  ASSERT_EQ(current->Tracks.size(), 2u);
  EXPECT_EQ((*current->CurrentTrack)->Name, "c");
  const int count = window.InvalidateCount;
  control->ShowTrackStatistics();
  ASSERT_EQ(window.Boxes.size(), 1u);
  // rfind with position 0 checks only that the text begins with the header, and showing the
  // statistics causes no invalidation.
  EXPECT_EQ(window.Boxes[0].Text.rfind("Overall statistics of track c\n", 0), 0u);
  EXPECT_EQ(window.InvalidateCount, count);
}

}  // namespace
