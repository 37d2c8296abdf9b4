// The plot control on a scripted window: construction defaults, the paint and its budget,
// the paint on another foil, the number text, the frame lookup, the selection when objects
// go, the window's events and destruction.
#include <gtest/gtest.h>

#include "common/Unt_tavcommon.h"
#include "common/Unt_timecounter.h"
#include "plot/Unt_volatiledrawer.h"
#include "tests/plot/frames_test_support.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

using tavriontest::ControlTest;

// A new control on the scripted window starts with no frames or rows, no current frame, and the
// screen foil as the current foil, covering the 640 x 480 client at scale 1.
TEST_F(ControlTest, ConstructionDefaults) {
  const cls_Tavrion& c = *control;
  EXPECT_EQ(c.Mode, 1);
  EXPECT_EQ(c.PreviousMode, 0);
  EXPECT_TRUE(c.Frames.empty());
  EXPECT_TRUE(c.Rows.empty());
  // With no frames, the end iterator of Frames stands for "no current frame".
  EXPECT_TRUE(c.CurrentFrame == c.Frames.end());
  EXPECT_EQ(c.CurrentFoil, c.ScreenFoil);
  EXPECT_EQ(c.ScreenFoil->Rect, (TRect{0, 0, 640, 480}));
  EXPECT_EQ(c.ScreenFoil->Canvas, &window.ScreenCanvas());
  EXPECT_EQ(c.ScreenFoil->Scale, 1.0);
  EXPECT_FALSE(c.ScreenFoil->ScaleFonts);
  // Gap starts at 0. PaintWithoutFramesStillCounts shows that the first paint sets it to 10, so
  // construction does not fix the gap.
  EXPECT_EQ(c.Gap, 0);
  EXPECT_EQ(c.PaintCount, 0);
  EXPECT_EQ(c.PaintTime.Value, 0.0);
  EXPECT_EQ(c.Timeout, 10u);
  EXPECT_EQ(c.LagThreshold, 500u);
  EXPECT_EQ(c.SampPerPix, 1);
  EXPECT_EQ(c.FloatPrecision, 12);
  EXPECT_EQ(c.FloatDigits, 3);
  EXPECT_EQ(c.DefaultPan, 10);
  EXPECT_EQ(c.CoastingTau, 1.0);
  EXPECT_EQ(c.ContinuousPan, 1.0);
  EXPECT_EQ(c.ZoomPerc, 50);
  EXPECT_EQ(c.PlotMargin, 10);
  EXPECT_TRUE(c.MarkCurrentFrame);
  EXPECT_FALSE(c.NoBackground);
  EXPECT_EQ(c.SelectedObject, nullptr);
  EXPECT_EQ(c.PanState, 0);
  EXPECT_FALSE(c.PanTimer->Enabled());
  EXPECT_EQ(c.PanTimer->Interval(), 100u);
  // The control registers itself as the window's event receiver. DestructionClearsAndDetaches
  // checks that destruction sets this back to null.
  EXPECT_EQ(window.Events, control.get());
  // The fifteen shortcuts are compared in this order against the fixed codes below, and the loop
  // bound of 15 must match both arrays.
  const TShortCut keys[] = {c.PanToggle, c.ZoomToggle, c.Reset, c.Do,    c.Cycle, c.Prior, c.Next, c.Minus,
                            c.Plus,      c.Start,      c.End,   c.Up,    c.Down,  c.Left,  c.Right};
  const TShortCut expected[] = {0x10, 0x11, 0x20, 0x0D, 0x09, 0x21, 0x22, 0x6D, 0x6B, 0x24, 0x23, 0x26, 0x28, 0x25, 0x27};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keys[i], expected[i]) << "key " << i;
  // No signal has a listener on a new control, so a test that connects one sees only its own
  // calls.
  EXPECT_TRUE(c.OnStateChanged.Empty() && c.OnLayoutChanged.Empty() && c.OnPainted.Empty() &&
              c.OnWorkProgress.Empty() && c.OnContextPopup.Empty() && c.OnObjectDblClick.Empty() &&
              c.OnObjectDeleted.Empty());
  // Select mode is in place from the start: its handlers and cursor are installed.
  EXPECT_EQ(c.Mode, 1);
  // The mode handlers are already set without a SetMode call, so window events reach select mode
  // at once.
  EXPECT_TRUE(c.KeyHandler && c.OnMouseDown && c.OnMouseMove && c.OnMouseUp && c.OnMouseWheel);
  EXPECT_EQ(window.ControlCursor, 4);
}

// Each of the twelve interval fields, Count included, is a double that holds nms_TavCommon::NaN on
// a new control.
TEST_F(ControlTest, IntervalResultsStartUndefined) {
  const st_TrackStatistics& s = control->IntervalStatistics;
  const double values[] = {s.XSpan, s.XStart, s.XEnd, s.YDelta, s.YRange, s.Count,
                           s.YMax,  s.YMin,   s.Integral, s.Mean, s.Rms,  s.StdDev};
  for (double v : values) EXPECT_EQ(v, nms_TavCommon::NaN);
}

// Builds and destroys a control with a recording cursor service in place. Slots 1 to 15 keep the
// resources the control installed, and slot 16 stays at 0, unset.
TEST(Control, InstallsTheFifteenPlotCursors) {
  TScreenCursors cursors;
  // The cursor service is global, so it is set before the control exists.
  SetCursorService(&cursors);
  tavtest::ScriptedPlotWindow window;
  {
    cls_Tavrion control(window, nullptr);
  }
  // The service is cleared before the local cursors object goes out of scope, so no later test
  // writes into it.
  SetCursorService(nullptr);
  for (int slot = 1; slot <= 15; ++slot) EXPECT_EQ(cursors.ResourceOf(static_cast<std::int16_t>(slot)), 999 + slot);
  EXPECT_EQ(cursors.ResourceOf(16), 0);
}

// Each case leaves out the wheel, the owner form, or nothing. Each warning is logged with the
// "(!)" prefix and the class tag. WheelForm follows only whether a form exists: the case without a
// wheel still has it true.
TEST(Control, WarnsWithoutWheelOrForm) {
  struct Case {
    bool wheel, form;
    const char* warning;
  } cases[] = {{false, true, "Wow, it seems you do not have mouse wheel!"},
               {true, false, "Unable to get Form owner, mouse wheel disabled"},
               {true, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning ? c.warning : "none");
    // Each case starts from a reset log, so the text holds only this control's lines.
    cls_Log::ResetForTests();
    cls_Log log("test", nullptr);
    tavtest::ScriptedPlotWindow window;
    window.MouseWheel = c.wheel;
    window.OwnerForm = c.form;
    cls_Tavrion control(window, &log);
    const std::string text = log.Lines->Text();
    if (c.warning)
      EXPECT_NE(text.find(std::string("(!) cls_Tavrion::  --  ") + c.warning), std::string::npos) << text;
    else
      EXPECT_EQ(text.find("(!)"), std::string::npos) << text;
    EXPECT_EQ(control.WheelForm, c.form);
  }
}

// A paint with no frames still fires OnPainted once and counts itself. It takes no time, is not
// slow, and sets Gap to 10.
TEST_F(ControlTest, PaintWithoutFramesStillCounts) {
  int painted = 0;
  const TConnection listening = control->OnPainted.Connect([&] { ++painted; });
  control->Paint();
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(control->PaintCount, 1);
  EXPECT_EQ(control->PaintTime.Value, 0.0);
  EXPECT_FALSE(control->Slow);
  EXPECT_EQ(control->Gap, 10);
}

// Three frames each with a track that counts its draws; the clock advances by a step at
// every read, so the paint lasts as long as its reads.
TEST_F(ControlTest, PaintKeepsToTheBudget) {
  // In these cases Slow is set exactly when PaintTime passes 0.5 s, the LagThreshold of 500. For
  // example, 150 per read gives four reads and 0.6 s, so all three frames fit the budget of 10 but
  // the paint is slow.
  struct Case {
    std::uint32_t timeout;
    std::uint64_t stepMs;
    int framesDrawn;
    double paintTime;
    bool slow;
  } cases[] = {
      {10, 0, 3, 0.0, false},  // no time passes
      {0, 0, 0, 0.0, false},   // a budget of 0 draws no frame
      {1, 400, 2, 1.6, true},  // checks at 0.4 and 0.8 s draw, at 1.2 s stop; read at 1.6 s
      {10, 100, 3, 0.4, false},
      {10, 150, 3, 0.6, true},
  };
  MakeRows({1, 2}, 10);
  std::vector<frametest::ExtentTrack*> tracks;
  for (cls_Frame* frame : control->Frames) {
    tracks.push_back(new frametest::ExtentTrack(0, 1, 0, 1));
    frame->AddTrack(tracks.back());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "timeout " << c.timeout << " step " << c.stepMs);
    // The tracks and the control persist across cases, so draw counts and the log are reset for
    // each case. PaintCount is not reset, so it ends at 5, one per case.
    for (auto* t : tracks) t->Draws = 0;
    log->Lines->Clear();
    control->Timeout = c.timeout;
    window.ClockService.StepPerRead = c.stepMs;
    control->Paint();
    int drawn = 0;
    for (auto* t : tracks) drawn += t->Draws;
    EXPECT_EQ(drawn, c.framesDrawn);
    EXPECT_NEAR(control->PaintTime.Value, c.paintTime, 1e-9);
    EXPECT_EQ(control->Slow, c.slow);
    // The termination line is logged exactly when at least one frame was skipped.
    EXPECT_EQ(Logged("Forcing draw termination, too much time!"), c.framesDrawn < 3);
  }
  EXPECT_EQ(control->PaintCount, 5);
}

// A metafile or a printed page gets every frame, however long the paint takes: the budget
// is the screen's.
TEST_F(ControlTest, PaintOnAnotherFoilDrawsEveryFramePastTheBudget) {
  MakeRows({1, 2}, 10);
  std::vector<frametest::ExtentTrack*> tracks;
  for (cls_Frame* frame : control->Frames) {
    tracks.push_back(new frametest::ExtentTrack(0, 1, 0, 1));
    frame->AddTrack(tracks.back());
  }
  // On the screen this budget with 400 per read would stop after two frames, as in
  // PaintKeepsToTheBudget.
  control->Timeout = 1;
  window.ClockService.StepPerRead = 400;
  TRecordingCanvas paper;
  // A recording canvas of 2000 x 1500 at scale 3 stands in for the other foil.
  cls_Foil foil{&paper, TRect{0, 0, 2000, 1500}, 3.0, true};
  // A null frame paints the whole plot, as the "whole plot" case of
  // PaintOnFoilLeavesTheScreenLayout also uses.
  control->PaintOnFoil(nullptr, &foil);
  int drawn = 0;
  for (auto* t : tracks) drawn += t->Draws;
  EXPECT_EQ(drawn, 3);
  EXPECT_FALSE(Logged("Forcing draw termination, too much time!"));
}

// Without a usable counter the times mean nothing: the budget cuts nothing short and the
// paint lasts 0 s.
TEST(Control, PaintWithoutACounter) {
  tavtest::ScriptedPlotWindow window;
  // A negative frequency makes the counter unusable. With a usable counter, the count and the step
  // of 700 per read would cut this paint short under a budget of 1.
  window.ClockService.Frequency = -1;
  window.ClockService.Count = 5000;
  window.ClockService.StepPerRead = 700;
  cls_Tavrion control(window, nullptr);
  control.Timeout = 1;
  // Frames are appended directly, without MakeRows, and each gets a track that counts its draws.
  control.AppendFrame();
  control.AppendFrame();
  std::vector<frametest::ExtentTrack*> tracks;
  for (cls_Frame* frame : control.Frames) {
    tracks.push_back(new frametest::ExtentTrack(0, 1, 0, 1));
    frame->AddTrack(tracks.back());
  }
  control.Paint();
  EXPECT_EQ(tracks[0]->Draws + tracks[1]->Draws, 2);
  EXPECT_EQ(control.PaintTime.Value, 0.0);
  EXPECT_FALSE(control.Slow);
}

// Frame sizes are recomputed only when the client size changes. A width set by hand survives the
// second paint, and only the resize to 330 x 200 lays the frames out again.
TEST_F(ControlTest, PaintLaysOutAgainOnlyAfterAResize) {
  MakeRows({2}, 10);
  control->Paint();
  FrameAt(0)->Width = 7;  // a size no layout gives
  control->Paint();
  EXPECT_EQ(FrameAt(0)->Width, 7);
  window.Client = TRect{0, 0, 330, 200};
  control->Paint();
  EXPECT_EQ(FrameAt(0)->Width, 150);  // (330 - 3 x 10) / 2
  // Frame 1's left is gap 10 + width 150 + gap 10 = 170.
  EXPECT_EQ(FrameAt(1)->GetLeft(), 170);
  EXPECT_EQ(control->ScreenFoil->Rect, (TRect{0, 0, 330, 200}));
}

// A foil paint, of one frame or of all, must leave the screen positions, margins, gap and hit
// testing as they were, and must return CurrentFoil to the screen foil.
TEST_F(ControlTest, PaintOnFoilLeavesTheScreenLayout) {
  MakeRows({2, 1}, 10);
  control->Paint();
  const TRect first{FrameAt(0)->GetLeft(), FrameAt(0)->GetTop(), FrameAt(0)->Width, FrameAt(0)->Height};
  const TPoint inside{FrameAt(1)->GetLeft() + 50, FrameAt(1)->GetTop() + 50};
  TRecordingCanvas paper;
  cls_Foil foil{&paper, TRect{0, 0, 2000, 1500}, 3.0, true};
  for (cls_Frame* one : {FrameAt(0), static_cast<cls_Frame*>(nullptr)}) {
    SCOPED_TRACE(one ? "one frame" : "whole plot");
    const int invalidated = window.InvalidateCount;
    control->PaintOnFoil(one, &foil);
    EXPECT_EQ(control->CurrentFoil, control->ScreenFoil);
    EXPECT_EQ((TRect{FrameAt(0)->GetLeft(), FrameAt(0)->GetTop(), FrameAt(0)->Width, FrameAt(0)->Height}), first);
    EXPECT_EQ(FrameAt(0)->MarginX, 10);
    EXPECT_EQ(control->Gap, 10);
    // Hit testing on the screen still resolves a point inside frame 1 to that frame, so the foil's
    // scaled geometry has not leaked into the screen layout.
    const FramePlacement at = control->PlacementAt(inside);
    EXPECT_EQ(at.Kind, 1);
    EXPECT_TRUE(at.Target == PositionOf(1));
    // Each foil paint invalidates the window, so the screen is repainted afterwards.
    EXPECT_GT(window.InvalidateCount, invalidated);
  }
  EXPECT_FALSE(paper.Calls.empty());
}

// A paint drops the selection rectangle: SelRect returns to AbsentRect, so this overlay does not
// survive a repaint.
TEST_F(ControlTest, PaintForgetsTheOverlay) {
  control->Drawer->DrawSelRect(TRect{1, 2, 30, 40});
  EXPECT_EQ(control->Drawer->SelRect, (TRect{1, 2, 30, 40}));
  control->Paint();
  EXPECT_EQ(control->Drawer->SelRect, cls_VolatileDrawer::AbsentRect);
}

// The precision caps the significant digits: 2/3 with precision 4 gives "0.6667". Large values
// come out in E notation with a bare exponent, as "1.5E20", and NaN gives the word "NaN".
TEST_F(ControlTest, FloatToText) {
  struct Case {
    double value;
    int precision, digits;
    const char* text;
  } cases[] = {{nms_TavCommon::NaN, 12, 3, "NaN"},
               {0.1, 12, 3, "0.1"},
               {2.0 / 3.0, 4, 3, "0.6667"},
               {1.5e20, 12, 3, "1.5E20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    control->FloatPrecision = c.precision;
    control->FloatDigits = c.digits;
    EXPECT_EQ(control->FloatToText(c.value), c.text);
  }
}

// FindFrame returns the frame's position and leaves FrameCursor on it. A frame that is not in the
// list, or null, gives Frames.end().
TEST_F(ControlTest, FindFrame) {
  MakeRows({3}, 10);
  EXPECT_TRUE(control->FindFrame(FrameAt(1)) == PositionOf(1));
  EXPECT_TRUE(control->FrameCursor == PositionOf(1));
  cls_Frame stranger(nullptr);
  EXPECT_TRUE(control->FindFrame(&stranger) == control->Frames.end());
  EXPECT_TRUE(control->FindFrame(nullptr) == control->Frames.end());
}

// Removing an object clears SelectedObject when it is the selected object or belongs to a removed
// frame. Removing another frame leaves the selection alone.
TEST_F(ControlTest, SelectionGoesWithItsObject) {
  MakeRows({2}, 10);
  auto* track = new frametest::ExtentTrack(0, 1, 0, 1);
  FrameAt(0)->AddTrack(track);
  FrameAt(0)->AddTrack(new frametest::ExtentTrack(0, 1, 0, 1));
  auto select = [&](cls_FoilObject* object, FoilObjectType kind) {
    control->SelectedObject = object;
    control->SelectedKind = kind;
  };
  // Another frame's removal keeps the selection.
  select(FrameAt(0)->Legend, fotLegend);
  control->RemoveFrame(PositionOf(1));
  EXPECT_EQ(control->SelectedObject, FrameAt(0)->Legend);
  // A removed track.
  select(track, fotTrack);
  FrameAt(0)->RemoveTrack(FrameAt(0)->FindTrack(track));
  EXPECT_EQ(control->SelectedObject, nullptr);
  // A removed track also resets SelectedKind to fotOther.
  EXPECT_EQ(control->SelectedKind, fotOther);
  // An object of the removed frame.
  select(FrameAt(0)->Grid, fotGrid);
  // Frame 1 is already gone, so frame 0's grid goes with frame 0 here.
  control->RemoveFrame(PositionOf(0));
  EXPECT_EQ(control->SelectedObject, nullptr);
  // Clearing everything.
  MakeRows({1}, 10);
  select(FrameAt(0), fotFrame);
  control->ClearAll();
  EXPECT_EQ(control->SelectedObject, nullptr);
  MakeRows({1}, 10);
  FrameAt(0)->AddTrack(new frametest::ExtentTrack(0, 1, 0, 1));
  select(FrameAt(0)->Tracks.front(), fotTrack);
  FrameAt(0)->ClearTracks();
  EXPECT_EQ(control->SelectedObject, nullptr);
}

// Each window event is forwarded with its own arguments to the handler installed at that moment,
// in call order. The expected strings record the raw numeric button and shift values.
TEST_F(ControlTest, WindowEventsReachTheModeHandlers) {
  std::vector<std::string> seen;
  auto text = [](const char* what, int a, int b, int x, int y) {
    return std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(x) + "," +
           std::to_string(y);
  };
  control->OnMouseDown = [&](TMouseButton b, TShiftState s, int x, int y) { seen.push_back(text("down", b, s, x, y)); };
  control->OnMouseMove = [&](TShiftState s, int x, int y) { seen.push_back(text("move", 0, s, x, y)); };
  control->OnMouseUp = [&](TMouseButton b, TShiftState s, int x, int y) { seen.push_back(text("up", b, s, x, y)); };
  control->OnDblClick = [&](TShiftState s, int x, int y) { seen.push_back(text("dbl", 0, s, x, y)); };
  control->OnMouseWheel = [&](TShiftState s, int steps, int x, int y) {
    seen.push_back(text("wheel", steps, s, x, y));
    return true;
  };
  control->KeyHandler = [&](std::uint16_t k, TShiftState s) { seen.push_back(text("key", k, s, 0, 0)); };
  control->OnKeyUp = [&](std::uint16_t k, TShiftState s) { seen.push_back(text("keyup", k, s, 0, 0)); };
  control->OnExit = [&] { seen.push_back("exit"); };
  IPlotWindowEvents& events = *window.Events;
  events.WindowMouseDown(mbRight, ssRight | ssShift, 10, 20);
  events.WindowMouseMove(ssRight, 11, 21);
  events.WindowMouseUp(mbRight, 0, 12, 22);
  events.WindowDblClick(ssLeft | ssDouble, 5, 6);
  // The wheel handler's return value is passed back to the window.
  EXPECT_TRUE(events.WindowMouseWheel(ssCtrl, -2, 7, 8));
  events.WindowKeyDown(VK_LEFT, ssCtrl);
  events.WindowKeyUp(VK_LEFT, 0);
  // Losing focus runs OnExit.
  events.WindowFocusLost();
  const std::vector<std::string> expected = {"down 1 17 10,20", "move 0 16 11,21", "up 1 0 12,22",
                                             "dbl 0 72 5,6",    "wheel -2 4 7,8",  "key 37 4 0,0",
                                             "keyup 37 0 0,0",  "exit"};
  EXPECT_EQ(seen, expected);
  // Without a form that hands the wheel over, the wheel is not used.
  control->WheelForm = false;
  EXPECT_FALSE(events.WindowMouseWheel(0, 1, 0, 0));
  EXPECT_EQ(seen.size(), expected.size());
}

TEST_F(ControlTest, PlotHostAnswers) {
  MakeRows({2}, 10);
  // After MakeRows({2}) the last frame made is current, and null is never current.
  EXPECT_TRUE(control->IsCurrentFrame(FrameAt(1)));
  EXPECT_FALSE(control->IsCurrentFrame(FrameAt(0)));
  EXPECT_FALSE(control->IsCurrentFrame(nullptr));
  window.Answers = {mrNo};
  // The message box goes through the window, which records it, beeps with its kind and returns the
  // scripted answer.
  EXPECT_EQ(control->ShowMessageBox("text", "caption", TMsgKind::Confirmation, TMsgButtons::YesNo, mrNo), mrNo);
  ASSERT_EQ(window.Boxes.size(), 1u);
  EXPECT_EQ(window.Boxes[0].Text, "text");
  EXPECT_EQ(window.Beeps, std::vector<TMsgKind>{TMsgKind::Confirmation});
  const int before = window.InvalidateCount;
  // InvalidatePlot invalidates the window exactly once.
  control->InvalidatePlot();
  EXPECT_EQ(window.InvalidateCount, before + 1);
}

// Destroying a control clears its frames, which fires OnLayoutChanged to the listener that is
// still connected. It also detaches the control from the window's events and opens no box.
TEST(Control, DestructionClearsAndDetaches) {
  tavtest::ScriptedPlotWindow window;
  int layoutChanged = 0;
  // The listener stays connected while the control goes.
  TConnection listening;
  {
    cls_Tavrion control(window, nullptr);
    control.AppendFrame();
    control.AppendFrame();
    listening = control.OnLayoutChanged.Connect([&] { ++layoutChanged; });
  }
  EXPECT_GE(layoutChanged, 1);
  EXPECT_EQ(window.Events, nullptr);
  EXPECT_TRUE(window.Boxes.empty());
  // The numbering starts again for the next control.
  cls_Tavrion again(window, nullptr);
  // Although two frames were named before, the new control's first appended frame is named
  // "Frame1".
  EXPECT_EQ(again.AppendFrame()->GetName(), "Frame1");
}

}  // namespace
