// Pan mode of the plot control on the scripted window with its test clock and timer: the
// drag, coasting tick by tick, the continuous pan, the wheel, the keys and the locks.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "plot/Unt_volatiledrawer.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

// One wide frame above two narrow ones on 640 x 480; the last (bottom right) is current.
class PanModeTest : public tavriontest::ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    MakeRows({1, 2}, 10);
    for (cls_Frame* f : control->Frames) {
      f->SetXView(0, 10);
      f->SetYView(0, 10);
    }
    control->SetMode(2);
    timer = window.Timers.at(0);
    f = control->GetCurrentFrame();
    inside = TPoint{f->GetLeft() + f->Width / 2, f->GetTop() + f->Height / 2};
  }
  // Where data (0, 0) is drawn in the current frame.
  TPoint origin() const { return {f->XToCol(0), f->YToRow(0)}; }
  void at(std::uint64_t ms) { window.ClockService.Count = ms; }

  tavtest::ScriptedTimer* timer = nullptr;
  cls_Frame* f = nullptr;
  TPoint inside;
};

TEST_F(PanModeTest, DragMovesTheDataWithThePointer) {
  const TPoint o = origin();
  at(0);
  window.Events->WindowMouseDown(mbLeft, ssLeft, inside.X, inside.Y);
  at(10);
  window.Events->WindowMouseMove(ssLeft, inside.X + 7, inside.Y - 3);
  EXPECT_EQ(origin(), (TPoint{o.X + 7, o.Y - 3}));
  EXPECT_DOUBLE_EQ(control->PanSpeedX, 700);
  EXPECT_DOUBLE_EQ(control->PanSpeedY, -300);
}

TEST_F(PanModeTest, CoastingDecaysTickByTick) {
  at(0);
  window.Events->WindowMouseDown(mbLeft, ssLeft, inside.X, inside.Y);
  at(10);
  window.Events->WindowMouseMove(ssLeft, inside.X + 10, inside.Y);
  window.Events->WindowMouseUp(mbLeft, 0, inside.X + 10, inside.Y);
  ASSERT_TRUE(timer->IsEnabled);
  EXPECT_EQ(control->PanState, 2);
  // 1000 px/s; ticks of 30 ms (no paint time yet), decay with a constant of 1 s.
  const int expected[] = {0, 30, 29, 28, 27};
  int x = origin().X;
  for (int step : expected) {
    SCOPED_TRACE(step);
    timer->Tick();
    EXPECT_EQ(origin().X - x, step);
    EXPECT_EQ(timer->IntervalMs, 30u);
    x = origin().X;
  }
  EXPECT_EQ(control->PanState, 3);
}

TEST_F(PanModeTest, SpeedBelongsToTheLatestMovement) {
  struct Case {
    const char* name;
    bool flickFirst;      // an earlier drag with a release
    bool moveBeforeUp;    // the drag of this press
    std::uint64_t pause;  // ms of holding still before the release
    int firstStep;        // pixels of the first coasting step
    bool outside = false; // this press and release outside every frame
  };
  const Case cases[] = {{"click after a flick", true, false, 0, 0},
                        {"release after a pause", false, true, 2000, 4},
                        {"release at once", false, true, 0, 30},
                        {"click outside every frame after a flick", true, false, 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->PanState = 0;
    std::uint64_t t = 100000;
    if (c.flickFirst) {
      at(t);
      window.Events->WindowMouseDown(mbLeft, ssLeft, inside.X, inside.Y);
      at(t += 10);
      window.Events->WindowMouseMove(ssLeft, inside.X + 10, inside.Y);
      window.Events->WindowMouseUp(mbLeft, 0, inside.X + 10, inside.Y);
    }
    at(t += 1000);
    // The top left corner lies in the gap around the frames.
    const TPoint press = c.outside ? TPoint{3, 3} : inside;
    window.Events->WindowMouseDown(mbLeft, ssLeft, press.X, press.Y);
    if (c.moveBeforeUp) {
      at(t += 10);
      window.Events->WindowMouseMove(ssLeft, inside.X + 10, inside.Y);
    }
    at(t += c.pause);
    window.Events->WindowMouseUp(mbLeft, 0, c.outside ? press.X : inside.X + 10, press.Y);
    timer->IntervalMs = 30;
    timer->Tick();
    const int x = origin().X;
    timer->Tick();
    EXPECT_EQ(origin().X - x, c.firstStep);
  }
}

TEST_F(PanModeTest, DragKeptInTheFrameCountsFromWhereThePointerIsAfterAWarp) {
  struct Case {
    const char* name;
    bool refused;  // the window system leaves the pointer where it is
  };
  const Case cases[] = {{"warps taken", false}, {"warps refused", true}};
  const int border = f->GetLeft() + f->Width;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.RefuseWarps = c.refused;
    window.Warps.clear();
    std::uint64_t t = 200000;
    at(t);
    window.Events->WindowMouseDown(mbLeft, ssLeft, inside.X, inside.Y);
    // Out of the frame: the whole reported motion pans, the pointer is sent back.
    int x = origin().X;
    at(t += 10);
    window.Events->WindowMouseMove(ssLeft, border + 5, inside.Y);
    EXPECT_EQ(origin().X - x, border + 5 - inside.X);
    ASSERT_EQ(window.Warps.size(), 1u);
    // The next moves go on from where the pointer is: one pixel each.
    const TPoint pointer = c.refused ? TPoint{border + 5, inside.Y} : inside;
    for (int step = 1; step <= 3; ++step) {
      SCOPED_TRACE(step);
      x = origin().X;
      at(t += 10);
      const TPoint to{pointer.X + step, pointer.Y};
      window.Events->WindowMouseMove(ssLeft, to.X, to.Y);
      EXPECT_EQ(origin().X - x, 1);
    }
    window.Events->WindowMouseUp(mbLeft, 0, pointer.X + 3, pointer.Y);
    timer->SetEnabled(false);
    control->PanState = 0;
  }
}

TEST_F(PanModeTest, MoveWithoutButtonsEndsADragWhoseReleaseWentElsewhere) {
  struct Case {
    const char* name;
    TMouseButton button;
    TShiftState held;
  };
  const Case cases[] = {{"left drag", mbLeft, ssLeft}, {"continuous pan", mbRight, ssRight}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint64_t t = 100000;
    at(t);
    window.Events->WindowMouseDown(c.button, c.held, inside.X, inside.Y);
    at(t += 10);
    window.Events->WindowMouseMove(c.held, inside.X + 20, inside.Y);
    timer->Tick();
    // The release went to another window: the next move shows no button held.
    at(t += 10);
    window.Events->WindowMouseMove(0, inside.X + 20, inside.Y);
    EXPECT_EQ(control->PanState, 0);
    EXPECT_EQ(control->PanSpeedX, 0);
    EXPECT_EQ(control->Drawer->PanStart, cls_VolatileDrawer::Absent);
    EXPECT_EQ(window.ScreenCursor, 0);
    const TPoint o = origin();
    for (int i = 0; i < 3; ++i) timer->Tick();
    EXPECT_EQ(origin(), o);
    EXPECT_FALSE(timer->IsEnabled);
  }
}

TEST_F(PanModeTest, CoastingEndsBelowOnePixelPerSecondOrAfterASlowPaint) {
  struct Case {
    const char* name;
    double speed;       // pixels per second at the release
    bool slow;          // the last paint was slow
    int coastingTicks;  // ticks that pan before coasting ends
    int pixels;         // the whole displacement
  };
  // Ticks of 30 ms with a constant of 0.1 s: 100 px/s decays by exp(-0.3) a tick, steps of
  // 3, 2, 2, 1, 1, 1 pixels and then 0 until the speed falls below 1 px/s after 16 ticks.
  const Case cases[] = {{"decay", 100, false, 16, 10},
                        {"slow paint", 1000, true, 0, 0},
                        {"too slow to start", 0.9, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->CoastingTau = 0.1;
    control->Slow = c.slow;
    control->PanSpeedX = c.speed;
    control->PanSpeedY = 0;
    control->PanState = 2;
    timer->IsEnabled = true;
    timer->IntervalMs = 30;
    const int x = origin().X;
    timer->Tick();
    ASSERT_EQ(control->PanState, 3);
    int ticks = 0;
    while (control->PanState == 3 && ticks < 100) {
      timer->Tick();
      if (control->PanState == 3) ++ticks;
    }
    EXPECT_EQ(ticks, c.coastingTicks);
    EXPECT_EQ(origin().X - x, c.pixels);
    EXPECT_EQ(control->PanState, 0);
    EXPECT_TRUE(timer->IsEnabled);  // until the next tick
    timer->Tick();
    EXPECT_FALSE(timer->IsEnabled);
  }
}

TEST_F(PanModeTest, NoCoastingWithoutAPositiveConstant) {
  for (double tau : {0.0, -1.0}) {
    SCOPED_TRACE(tau);
    control->CoastingTau = tau;
    at(0);
    window.Events->WindowMouseDown(mbLeft, ssLeft, inside.X, inside.Y);
    at(10);
    window.Events->WindowMouseMove(ssLeft, inside.X + 10, inside.Y);
    window.Events->WindowMouseUp(mbLeft, 0, inside.X + 10, inside.Y);
    const TPoint o = origin();
    timer->Tick();
    timer->Tick();
    EXPECT_EQ(control->PanState, 0);
    EXPECT_EQ(origin(), o);
  }
}

TEST_F(PanModeTest, SpeedUpdateWithoutElapsedTimeIsIgnored) {
  at(500);
  window.Events->WindowMouseDown(mbLeft, ssLeft, inside.X, inside.Y);
  window.Events->WindowMouseMove(ssLeft, inside.X + 10, inside.Y);
  EXPECT_EQ(control->PanSpeedX, 0);
  EXPECT_EQ(origin().X, f->XToCol(0));  // the pan itself happened
}

TEST_F(PanModeTest, ContinuousPanStepsAndKeepsItsLineAfterTheRepaint) {
  control->ContinuousPan = 0.03;
  window.Events->WindowMouseDown(mbRight, ssRight, inside.X, inside.Y);
  EXPECT_TRUE(timer->IsEnabled);
  window.Events->WindowMouseMove(ssRight, inside.X + 50, inside.Y);
  const TPoint o = origin();
  timer->Tick();
  EXPECT_EQ(origin(), (TPoint{o.X + 2, o.Y}));  // 1.5 rounded half away from zero
  window.PaintNow();
  EXPECT_EQ(control->Drawer->PanStart, inside);
  EXPECT_EQ(control->Drawer->PanEnd, (TPoint{inside.X + 50, inside.Y}));
  window.Events->WindowMouseUp(mbRight, 0, inside.X + 50, inside.Y);
  EXPECT_EQ(control->Drawer->PanStart, cls_VolatileDrawer::Absent);
}

TEST_F(PanModeTest, ContinuousPanSpeedOfAViewFarFromZeroThatJumpsToTheOrigin) {
  // The data origin lies far left of the pixel range, held at its end.
  f->SetXView(1e12, 10);
  at(0);
  window.Events->WindowMouseDown(mbRight, ssRight, inside.X, inside.Y);
  at(100);
  timer->Tick();
  EXPECT_EQ(control->PanSpeedX, 0);
  window.Events->WindowKeyDown(VK_SPACE, ssRight);
  window.Events->WindowKeyUp(VK_SPACE, ssRight);
  at(200);
  timer->Tick();
  EXPECT_DOUBLE_EQ(control->PanSpeedX, nms_TavCommon::MaxInt / 0.1);
  EXPECT_EQ(control->PanSpeedY, 0);
}

TEST_F(PanModeTest, TimerIntervalFollowsThePaintTime) {
  struct Case {
    double paint;
    unsigned interval;
  };
  const Case cases[] = {{0.050, 60}, {0.010, 30}, {0.0, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paint);
    control->PaintTime = cls_TimeQuantity(c.paint);
    control->PanState = 2;
    timer->IsEnabled = true;
    timer->Tick();
    EXPECT_EQ(timer->IntervalMs, c.interval);
  }
}

TEST_F(PanModeTest, KeysPanByStepsOfThePlotArea) {
  struct Case {
    std::uint16_t key;
    int defaultPan;
    int dx, dy;
  };
  const int w = f->PlotWidth(), h = f->PlotHeight();
  const Case cases[] = {{VK_LEFT, 10, w / 10, 0},  {VK_RIGHT, 10, -(w / 10), 0}, {VK_UP, 10, 0, h / 10},
                        {VK_DOWN, 10, 0, -(h / 10)}, {VK_SUBTRACT, 10, w, 0},     {VK_ADD, 10, -w, 0},
                        {VK_LEFT, 0, w, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    control->DefaultPan = c.defaultPan;
    const TPoint o = origin();
    window.Events->WindowKeyDown(c.key, 0);
    window.Events->WindowKeyUp(c.key, 0);
    EXPECT_EQ(origin(), (TPoint{o.X + c.dx, o.Y + c.dy}));
  }
}

TEST_F(PanModeTest, KeysReturnToTheOriginOrPickTheFirstOrLastTrackAlsoInPenMode) {
  for (const char* name : {"a", "b", "c"}) {
    auto* track = new cls_DataFnTrack(name);
    track->AddSample(1, 1);
    ASSERT_TRUE(f->AddTrack(track));
  }
  struct Case {
    std::uint16_t key;
    bool toOrigin;
    const char* track;  // the current track afterwards
  };
  const Case cases[] = {{VK_SPACE, true, "b"}, {VK_RETURN, true, "b"}, {VK_HOME, false, "a"}, {VK_END, false, "c"}};
  for (PlotMode mode : {PlotMode{2}, PlotMode{6}}) {
    control->SetMode(mode);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(c.key));
      f->CurrentTrack = std::next(f->Tracks.begin());
      window.Events->WindowKeyDown(VK_LEFT, 0);
      window.Events->WindowKeyUp(VK_LEFT, 0);
      const TPoint panned = origin();
      window.Events->WindowKeyDown(c.key, 0);
      window.Events->WindowKeyUp(c.key, 0);
      const TPoint expected = c.toOrigin ? TPoint{f->PlotLeft(), f->PlotBottom()} : panned;
      EXPECT_EQ(origin(), expected);
      ASSERT_NE(f->CurrentTrack, f->Tracks.end());
      EXPECT_EQ((*f->CurrentTrack)->Name, c.track);
    }
  }
}

TEST_F(PanModeTest, WheelPansAcrossOrUpAndDown) {
  const TPoint o = origin();
  window.Events->WindowMouseWheel(0, 1, inside.X, inside.Y);
  EXPECT_EQ(origin(), (TPoint{o.X + 120, o.Y}));
  window.Events->WindowMouseWheel(ssRight, 1, inside.X, inside.Y);
  EXPECT_EQ(origin(), (TPoint{o.X + 120, o.Y - 120}));
}

TEST_F(PanModeTest, LockedFramesKeepTheCurrentViewWhateverTheirWidth) {
  control->LockX = true;
  at(0);
  window.Events->WindowMouseDown(mbLeft, ssLeft, inside.X, inside.Y);
  at(10);
  window.Events->WindowMouseMove(ssLeft, inside.X + 20, inside.Y + 20);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    cls_Frame* other = FrameAt(i);
    EXPECT_DOUBLE_EQ(other->XStart, f->XStart);
    EXPECT_DOUBLE_EQ(other->XSpan, f->XSpan);
    EXPECT_DOUBLE_EQ(other->YStart, 0);  // y is not locked
  }
}

TEST_F(PanModeTest, MiddleClickReturnsToTheOriginAndStopsCoasting) {
  window.Events->WindowKeyDown(VK_LEFT, 0);
  window.Events->WindowKeyUp(VK_LEFT, 0);
  control->PanSpeedX = 500;
  window.Events->WindowMouseDown(mbMiddle, ssMiddle, inside.X, inside.Y);
  EXPECT_EQ(origin(), (TPoint{f->PlotLeft(), f->PlotBottom()}));
  EXPECT_EQ(control->PanSpeedX, 0);
}

}  // namespace
