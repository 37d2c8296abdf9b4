// The interaction modes of the plot control on the scripted window: the switch between
// modes, temporary modes, key dispatch, the shared press and move rules, select and zoom.
#include <gtest/gtest.h>

#include <cmath>

#include "plot/Unt_volatiledrawer.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

using tavriontest::ControlTest;

// Two frames side by side on 640 x 480 with a gap of 10: frame 0 spans x 10..315, frame 1
// x 325..630, both y 10..470; the second is current.
class ModesTest : public ControlTest {
protected:
  // Builds one row of two frames with a gap of 10 and gives both the same view, start 0 and span
  // 10 on each axis, so every test converts pixels to data from a known scale. The OnStateChanged
  // handler counts each emission into stateChanges, and its connection is held in a member for the
  // fixture's lifetime.
  void SetUp() override {
    ControlTest::SetUp();
    MakeRows({2}, 10);
    for (cls_Frame* f : control->Frames) {
      f->SetXView(0, 10);
      f->SetYView(0, 10);
    }
    listening = control->OnStateChanged.Connect([this] { ++stateChanges; });
  }
  cls_Frame* current() { return control->GetCurrentFrame(); }
  // Uses integer halves, so for frame 1 (x 325..630, y 10..470) the centre is {325 + 305 / 2, 10 +
  // 460 / 2} = {477, 240}.
  TPoint centreOf(cls_Frame* f) { return {f->GetLeft() + f->Width / 2, f->GetTop() + f->Height / 2}; }
  int stateChanges = 0;
  TConnection listening;
};

// Walks the modes 1 to 6 in order and checks that SetMode stores the new mode, keeps the mode it
// replaced and installs a cursor on the control, never on the screen.
TEST_F(ModesTest, SetModeInstallsCursorAndRemembersThePreviousMode) {
  struct Case {
    PlotMode mode;
    int cursor;
  };
  // The repeated last entry sets the current mode again: PreviousMode must then equal that same
  // mode, and the cursor is reinstalled unchanged.
  const Case cases[] = {{1, 4}, {2, 5}, {3, 7}, {4, 10}, {5, 12}, {6, 14}, {6, 14}};
  // Starts from whatever mode the fixture leaves, so the first case also checks the initial
  // PreviousMode.
  PlotMode before = control->Mode;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    control->SetMode(c.mode);
    EXPECT_EQ(control->Mode, c.mode);
    EXPECT_EQ(control->PreviousMode, before);
    EXPECT_EQ(window.ControlCursor, c.cursor);
    EXPECT_EQ(window.ScreenCursor, 0);
    before = c.mode;
  }
}

TEST_F(ModesTest, InvalidModeBeepsShowsTheBoxAndKeepsTheMode) {
  // A valid mode with a known cursor first, so each rejected call can be seen to leave both the
  // mode and cursor 7 in place.
  control->SetMode(3);
  // One value below the valid range, one just above it and one far above; each must raise exactly
  // one error box.
  for (int bad : {0, 7, 255}) {
    SCOPED_TRACE(bad);
    window.Boxes.clear();
    control->SetMode(static_cast<PlotMode>(bad));
    ASSERT_EQ(window.Boxes.size(), 1u);
    EXPECT_EQ(window.Boxes[0].Text, "Gassp! An invalid mode??");
    EXPECT_EQ(window.Boxes[0].Caption, "cls_Tavrion");
    EXPECT_EQ(window.Boxes[0].Kind, TMsgKind::Error);
    EXPECT_EQ(control->Mode, 3);
    EXPECT_EQ(window.ControlCursor, 7);
  }
  // Only the last beep is checked, after all three rejected modes.
  EXPECT_EQ(window.Beeps.back(), TMsgKind::Warning);
}

// From zoom mode (3), pressing Shift starts temporary mode 2, which lasts until a toggle key is
// released.
TEST_F(ModesTest, ToggleKeysMakeTemporaryModesThatRefuseSwitches) {
  control->SetMode(3);
  // The shift state passed with the key is what the control sees as held, so later key-ups can
  // leave Shift held while releasing Ctrl.
  window.Events->WindowKeyDown(VK_SHIFT, ssShift);
  EXPECT_EQ(control->Mode, 2);
  EXPECT_TRUE(control->TemporaryMode);
  // A second trigger and a mode action are both refused while it lasts.
  window.Events->WindowKeyDown(VK_CONTROL, ssShift | ssCtrl);
  EXPECT_EQ(control->Mode, 2);
  control->SetMode(4);
  EXPECT_EQ(control->Mode, 2);
  EXPECT_TRUE(Logged("Unable to change mode because is temporarily toggled"));
  // Releasing either toggle ends it, back in zoom mode.
  window.Events->WindowKeyUp(VK_CONTROL, ssShift);
  EXPECT_EQ(control->Mode, 3);
  EXPECT_FALSE(control->TemporaryMode);
  EXPECT_GE(stateChanges, 1);
}

// The Ctrl toggle turns mode 4 into temporary mode 3, and a focus loss must restore mode 4 even
// though no key-up arrives.
TEST_F(ModesTest, LosingTheFocusEndsTheTemporaryMode) {
  control->SetMode(4);
  window.Events->WindowKeyDown(VK_CONTROL, ssCtrl);
  ASSERT_EQ(control->Mode, 3);
  window.Events->WindowFocusLost();
  EXPECT_EQ(control->Mode, 4);
  EXPECT_FALSE(control->TemporaryMode);
  // The toggle acts again at its next press, though its release went elsewhere.
  window.Events->WindowKeyDown(VK_CONTROL, ssCtrl);
  EXPECT_EQ(control->Mode, 3);
}

// Checks that a key acts on its first key-down only, until a key-up or a different shortcut makes
// the next key-down a new press.
TEST_F(ModesTest, HeldKeyActsOncePerPress) {
  struct Step {
    bool down;
    std::uint16_t key;
    TShiftState shift;
    int invalidations;  // after the step, counted from the start
  };
  const Step steps[] = {
      {true, VK_DOWN, 0, 1},      // acts
      {true, VK_DOWN, 0, 1},      // automatic repeat: ignored
      {false, VK_DOWN, 0, 1},     // release
      {true, VK_DOWN, 0, 2},      // acts again
      {true, VK_DOWN, ssShift, 3} // another shortcut (Shift held) is a new press
  };
  control->PanToggle = VK_PAUSE;  // keep Shift from starting a temporary mode
  // Taken after SetUp so only the invalidations caused by the steps are counted.
  const int start = window.InvalidateCount;
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    if (s.down)
      window.Events->WindowKeyDown(s.key, s.shift);
    else
      window.Events->WindowKeyUp(s.key, s.shift);
    // Each step's expected count is cumulative, so a step that acted shows as an increase of one
    // over the previous row.
    EXPECT_EQ(window.InvalidateCount - start, s.invalidations);
  }
}

// Binds the Down action to Ctrl+A and checks that neither Ctrl+A nor a plain A causes any repaint.
TEST_F(ModesTest, PlotKeyBoundWithModifiersNeverMatches) {
  control->Down = ShortCut('A', scCtrl);
  const int start = window.InvalidateCount;
  window.Events->WindowKeyDown('A', ssCtrl);
  window.Events->WindowKeyUp('A', ssCtrl);
  window.Events->WindowKeyDown('A', 0);
  EXPECT_EQ(window.InvalidateCount, start);
}

// Runs the same press rules in select (1) and zoom (3) mode, using the middle button so no
// mode-specific left or right action starts.
TEST_F(ModesTest, PressOnAnotherFrameMakesItCurrentOutsideDoesNothing) {
  for (PlotMode mode : {PlotMode{1}, PlotMode{3}}) {
    SCOPED_TRACE(static_cast<int>(mode));
    control->SetMode(mode);
    // Reset each pass because the previous pass left frame 0 current.
    control->CurrentFrame = PositionOf(1);
    stateChanges = 0;
    // The data point under (100, 200) in frame 0 is read before the press, which is expected to
    // store exactly these values in PressX and PressY.
    const double x = FrameAt(0)->ColToX(100), y = FrameAt(0)->RowToY(200);
    // x = 320 lies between frame 0 (ending at 315) and frame 1 (starting at 325), so the press
    // hits no frame and must leave the current frame and state untouched.
    window.Events->WindowMouseDown(mbMiddle, 0, 320, 200);  // the gap between the frames
    EXPECT_EQ(IndexOfCurrent(), 1u);
    EXPECT_EQ(stateChanges, 0);
    window.Events->WindowMouseDown(mbMiddle, 0, 100, 200);
    EXPECT_EQ(IndexOfCurrent(), 0u);
    EXPECT_TRUE(control->FrameChanged);
    EXPECT_DOUBLE_EQ(control->PressX, x);
    EXPECT_DOUBLE_EQ(control->PressY, y);
    // Releases the button so the next pass does not begin with a press still held.
    window.Events->WindowMouseUp(mbMiddle, 0, 100, 200);
  }
}

// Over the current frame the point text is the ordinate, then " ; ", then the abscissa; anywhere
// else it is "NaN;NaN" and CurrentX is NaN.
TEST_F(ModesTest, MoveSetsThePointTextInsideTheCurrentFrameOnly) {
  cls_Frame* f = current();
  window.Events->WindowMouseMove(0, 400, 300);
  EXPECT_EQ(control->PointText, f->FormatOrdinate(f->RowToY(300)) + " ; " + f->FormatAbscissa(f->ColToX(400)));
  // With no press made, PressX is expected to follow the pointer's x as well.
  EXPECT_DOUBLE_EQ(control->PressX, control->CurrentX);
  window.Events->WindowMouseMove(0, 100, 300);  // over the other frame
  EXPECT_EQ(control->PointText, "NaN;NaN");
  EXPECT_EQ(control->CurrentX, nms_TavCommon::NaN);
  // Moving over another frame without a press must not change which frame is current.
  EXPECT_EQ(current(), f);
}

// A drag begun in frame 1 ignores the move to x = 200 in frame 0: the last inside point is kept
// and the pointer is sent back to it once.
TEST_F(ModesTest, HeldDragStaysInTheCurrentFrame) {
  control->SetMode(3);
  window.Events->WindowMouseDown(mbLeft, ssLeft, 400, 300);
  window.Events->WindowMouseMove(ssLeft, 420, 310);
  window.Events->WindowMouseMove(ssLeft, 200, 310);  // over the other frame
  EXPECT_EQ(control->CurrentPoint, (TPoint{420, 310}));
  ASSERT_EQ(window.Warps.size(), 1u);
  // Warps are recorded in screen coordinates, so the client point is converted before comparing.
  EXPECT_EQ(window.Warps[0], window.ClientToScreen({420, 310}));
}

// The move carries shift state 0, so the control must drop the held button, draw no rectangle and
// warp nothing.
TEST_F(ModesTest, MoveWithoutButtonsForgetsASwallowedRelease) {
  // The press's release went to a modal window: the next move shows no button held.
  control->SetMode(3);
  window.Events->WindowMouseDown(mbLeft, ssLeft, 400, 300);
  window.Events->WindowMouseMove(0, 450, 350);
  EXPECT_FALSE(control->ButtonHeld);
  EXPECT_EQ(control->Drawer->SelRect, cls_VolatileDrawer::AbsentRect);
  EXPECT_TRUE(window.Warps.empty());
}

// A press, then a switch away and back, and then a move with the left button still reported: the
// switch must have cleared the held button, so no rectangle appears.
TEST_F(ModesTest, ModeSwitchForgetsTheHeldButton) {
  control->SetMode(3);
  window.Events->WindowMouseDown(mbLeft, ssLeft, 400, 300);
  control->SetMode(1);
  control->SetMode(3);
  window.Events->WindowMouseMove(ssLeft, 450, 350);
  EXPECT_EQ(control->Drawer->SelRect, cls_VolatileDrawer::AbsentRect);
}

// In the fixture's starting mode a right press and release must open exactly one context menu, at
// the screen point of the click, and select the current frame.
TEST_F(ModesTest, SelectRightClickOpensOneContextMenu) {
  std::vector<TPoint> popups;
  const TConnection popping = control->OnContextPopup.Connect([&](const TPoint& p) { popups.push_back(p); });
  window.Events->WindowMouseDown(mbRight, ssRight, 400, 300);
  window.Events->WindowMouseUp(mbRight, 0, 400, 300);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0], window.ClientToScreen({400, 300}));
  EXPECT_EQ(control->SelectedKind, fotFrame);
  EXPECT_EQ(control->SelectedObject, current());
}

// (320, 5) is in the gap and above both frames (which start at y 10); each wheel call must report
// itself handled and move the current frame.
TEST_F(ModesTest, SelectWheelOutsideFramesStepsTheCurrentFrame) {
  struct Case {
    int steps;
    std::size_t current;
  };
  // With two frames: -1 from frame 1 gives 0, -1 again from 0 gives 1, and +1 from 1 gives 0, so
  // each step wraps at both ends.
  const Case cases[] = {{-1, 0}, {-1, 1}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    EXPECT_TRUE(window.Events->WindowMouseWheel(0, c.steps, 320, 5));
    EXPECT_EQ(IndexOfCurrent(), c.current);
  }
}

// Each case starts in its mode with frame 1 current and must both change the current frame and
// repaint.
TEST_F(ModesTest, ChangeOfTheCurrentFrameRepaints) {
  struct Case {
    const char* name;
    PlotMode mode;
    enum Kind { Press, Wheel } kind;
    TPoint at;
    std::size_t current;  // afterwards; frame 1 was current
  };
  const Case cases[] = {
      {"pan press on the other frame", 2, Case::Press, {100, 200}, 0},
      {"zoom press on the other frame", 3, Case::Press, {100, 200}, 0},
      {"edit press on the other frame", 5, Case::Press, {100, 200}, 0},
      {"select wheel over the other frame", 1, Case::Wheel, {100, 200}, 0},
      {"select wheel outside every frame", 1, Case::Wheel, {320, 5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->SetMode(c.mode);
    // Set after SetMode so every case starts from frame 1 regardless of what the previous case
    // left.
    control->CurrentFrame = PositionOf(1);
    const int before = window.InvalidateCount;
    if (c.kind == Case::Press)
      window.Events->WindowMouseDown(mbLeft, ssLeft, c.at.X, c.at.Y);
    else
      window.Events->WindowMouseWheel(0, -1, c.at.X, c.at.Y);
    EXPECT_EQ(IndexOfCurrent(), c.current);
    EXPECT_GT(window.InvalidateCount, before);
    // Wheel cases hold no button, so only presses are released.
    if (c.kind == Case::Press) window.Events->WindowMouseUp(mbLeft, 0, c.at.X, c.at.Y);
  }
  // A press on the current frame that starts a drag changes nothing on the screen yet.
  control->SetMode(3);
  control->CurrentFrame = PositionOf(1);
  const int before = window.InvalidateCount;
  // (400, 300) is inside frame 1, which is already current.
  window.Events->WindowMouseDown(mbLeft, ssLeft, 400, 300);
  EXPECT_EQ(window.InvalidateCount, before);
}

// The selection text is the current frame's name; with CurrentFrame at Frames.end() there is no
// current frame and the text is "No selection".
TEST_F(ModesTest, SelectionTextNamesTheFrame) {
  EXPECT_EQ(control->SelectionText(), current()->GetName());
  control->CurrentFrame = control->Frames.end();
  EXPECT_EQ(control->SelectionText(), "No selection");
}

// ---- Zoom mode ------------------------------------------------------------------------

class ZoomModeTest : public ModesTest {
protected:
  // Every zoom test starts in mode 3 with frame 1 current and both views at 0..10.
  void SetUp() override {
    ModesTest::SetUp();
    control->SetMode(3);
  }
};

// Left clicks zoom in and right clicks zoom out by ZoomPerc: 50 % in halves the span (10 to 5), 50
// % out multiplies it by 1.5 (10 to 15).
TEST_F(ZoomModeTest, ClicksZoomAboutThePointAndWarpToTheCentre) {
  struct Case {
    TMouseButton button;
    TShiftState held;
    int percent;
    double factor;  // new span / old span
  };
  // The third case asks for more than the whole span, and the spans must still stay positive.
  const Case cases[] = {{mbLeft, ssLeft, 50, 0.5}, {mbRight, ssRight, 50, 1.5}, {mbLeft, ssLeft, 150, 0.007}};
  for (const Case& c : cases) {
    // The trace is signed: negative for a left (zoom-in) click, e.g. -50, positive for a right
    // one.
    SCOPED_TRACE(c.percent * (c.button == mbLeft ? -1 : 1));
    cls_Frame* f = current();
    f->SetXView(0, 10);
    f->SetYView(0, 10);
    control->ZoomPerc = c.percent;
    // Cleared each pass so exactly one warp per click can be required.
    window.Warps.clear();
    const TPoint p{400, 300};
    // The data point under the click is read before the zoom changes the view.
    const double x = f->ColToX(p.X), y = f->RowToY(p.Y);
    window.Events->WindowMouseDown(c.button, c.held, p.X, p.Y);
    window.Events->WindowMouseUp(c.button, 0, p.X, p.Y);
    // Within the rounding of the half sizes to whole pixels of the old view.
    EXPECT_NEAR(f->XSpan, 10 * c.factor, 10.0 / f->PlotWidth());
    EXPECT_NEAR(f->YSpan, 10 * c.factor, 10.0 / f->PlotHeight());
    EXPECT_GT(f->XSpan, 0);
    EXPECT_GT(f->YSpan, 0);
    // The data point under the click is now under the centre, where the pointer went.
    const TPoint centre = centreOf(f);
    ASSERT_EQ(window.Warps.size(), 1u);
    EXPECT_EQ(window.Warps[0], window.ClientToScreen(centre));
    EXPECT_NEAR(f->ColToX(centre.X), x, f->XUnitsPerPixel());
    EXPECT_NEAR(f->RowToY(centre.Y), y, f->YUnitsPerPixel());
  }
}

// With a margin of 110 the plot area is 305 - 220 = 85 by 460 - 220 = 240 pixels; 50 % in keeps
// 42.5 pixels, rounded to 42, by 120.
TEST_F(ZoomModeTest, ClickKeepsAViewOfAtLeastTwoPixelsAndAnyPercentageInRange) {
  struct Case {
    const char* name;
    int margin;  // of the current frame, 305 x 460 pixels
    int percent;
    TMouseButton button;
    TShiftState held;
    double xPixels, yPixels;  // the zoomed view, in pixels of the old one
  };
  // Computed as a double so twice the largest int cannot overflow.
  constexpr double big = 2.0 * nms_TavCommon::MaxInt;
  const Case cases[] = {
      // A plot area of 85 x 240: a hundredth of it rounds below one pixel.
      {"in by 100 % on a narrow plot area", 110, 100, mbLeft, ssLeft, 2, 2},
      {"in by 50 % on a narrow plot area", 110, 50, mbLeft, ssLeft, 42, 120},
      // The rectangle's far corners are held at the largest pixel coordinate.
      {"out by the largest percentage", 10, nms_TavCommon::MaxInt, mbRight, ssRight, big - 400, big - 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cls_Frame* f = current();
    f->MarginX = f->MarginY = c.margin;
    f->SetXView(0, 10);
    f->SetYView(0, 10);
    control->ZoomPerc = c.percent;
    // One old pixel in data units, taken before the click changes the view; the expected spans are
    // counts of these pixels.
    const double xPixel = 10.0 / f->PlotWidth(), yPixel = 10.0 / f->PlotHeight();
    window.Events->WindowMouseDown(c.button, c.held, 400, 300);
    window.Events->WindowMouseUp(c.button, 0, 400, 300);
    // The tolerance is relative, one part in a billion of the expected span, because the last
    // case's span is huge.
    EXPECT_NEAR(f->XSpan, c.xPixels * xPixel, 1e-9 * c.xPixels * xPixel);
    EXPECT_NEAR(f->YSpan, c.yPixels * yPixel, 1e-9 * c.yPixels * yPixel);
  }
}

// Each wheel notch changes the span by a quarter: -1 gives 7.5, +1 gives 12.5, and 0 leaves 10 but
// is still reported handled.
TEST_F(ZoomModeTest, WheelZoomsByAQuarterAboutThePointer) {
  struct Case {
    int steps;
    double span;
  };
  const Case cases[] = {{-1, 7.5}, {1, 12.5}, {0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    current()->SetXView(0, 10);
    EXPECT_TRUE(window.Events->WindowMouseWheel(0, c.steps, 400, 300));
    EXPECT_NEAR(current()->XSpan, c.span, 0.05);
  }
}

// In zoom mode without SuddenZoom a drag only draws the rectangle; the next press inside it
// applies the zoom and removes the rectangle.
TEST_F(ZoomModeTest, DraggedRectangleAppliesOnAClickInside) {
  cls_Frame* f = current();
  window.Events->WindowMouseDown(mbLeft, ssLeft, 400, 100);
  window.Events->WindowMouseMove(ssLeft, 520, 300);
  EXPECT_EQ(control->Drawer->SelRect, (TRect{400, 100, 520, 300}));
  window.Events->WindowMouseUp(mbLeft, 0, 520, 300);
  EXPECT_DOUBLE_EQ(f->XSpan, 10);  // the rectangle waits for a click
  // Read after the release and before the applying press, when the view is still the original one.
  const double left = f->ColToX(400), right = f->ColToX(520);
  window.Events->WindowMouseDown(mbLeft, ssLeft, 450, 200);
  EXPECT_NEAR(f->XStart, left, 1e-9);
  EXPECT_NEAR(f->XSpan, right - left, 1e-9);
  EXPECT_EQ(control->Drawer->SelRect, cls_VolatileDrawer::AbsentRect);
  window.Events->WindowMouseUp(mbLeft, 0, 450, 200);
  EXPECT_NEAR(f->XSpan, right - left, 1e-9);  // that press zoomed; its release does not
}

// With SuddenZoom the same drag applies at its release, so the edges are read before any event.
TEST_F(ZoomModeTest, SuddenZoomAppliesAtTheRelease) {
  control->SuddenZoom = true;
  cls_Frame* f = current();
  const double left = f->ColToX(400), right = f->ColToX(520);
  window.Events->WindowMouseDown(mbLeft, ssLeft, 400, 100);
  window.Events->WindowMouseMove(ssLeft, 520, 300);
  window.Events->WindowMouseUp(mbLeft, 0, 520, 300);
  EXPECT_NEAR(f->XStart, left, 1e-9);
  EXPECT_NEAR(f->XSpan, right - left, 1e-9);
}

// A drag of zero height (or width) still yields a view one old pixel deep on that axis, while the
// other axis takes the dragged length.
TEST_F(ZoomModeTest, FlatRubberBandKeepsAViewOfAtLeastOnePixelEachWay) {
  struct Case {
    const char* name;
    bool sudden;  // applied at the release, or by a click inside the band
    TPoint from, to;
    double xPixels, yPixels;  // the zoomed view, in pixels of the old one
  };
  const Case cases[] = {
      {"horizontal drag, sudden zoom", true, {400, 200}, {520, 200}, 120, 1},
      {"vertical drag, sudden zoom", true, {400, 100}, {400, 300}, 1, 200},
      {"horizontal band, click inside", false, {400, 200}, {520, 200}, 120, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cls_Frame* f = current();
    f->SetXView(0, 10);
    f->SetYView(0, 10);
    control->SuddenZoom = c.sudden;
    // Pixel sizes in data units taken before the zoom, from the original 0..10 views.
    const double xPixel = f->XUnitsPerPixel(), yPixel = f->YUnitsPerPixel();
    window.Events->WindowMouseDown(mbLeft, ssLeft, c.from.X, c.from.Y);
    window.Events->WindowMouseMove(ssLeft, c.to.X, c.to.Y);
    window.Events->WindowMouseUp(mbLeft, 0, c.to.X, c.to.Y);
    // Without SuddenZoom the band waits for a click inside it, made here at its far corner.
    if (!c.sudden) {
      window.Events->WindowMouseDown(mbLeft, ssLeft, c.to.X, c.to.Y);
      window.Events->WindowMouseUp(mbLeft, 0, c.to.X, c.to.Y);
    }
    EXPECT_NEAR(f->XSpan, c.xPixels * xPixel, 1e-9);
    EXPECT_NEAR(f->YSpan, c.yPixels * yPixel, 1e-9);
  }
}

// Zooms out 1000 times and requires every view to stay finite and positive, then checks where it
// stopped, that one more zoom-out is ignored and that zooming in works again.
TEST_F(ZoomModeTest, ZoomOutStopsAtTheLargestFiniteView) {
  struct Case {
    const char* name;
    bool logX, logY;
    double top;  // of the data, from 1
    bool wheel;  // or the Zoom- key
    double stopStart, stopEnd;  // the y view where zooming out stops
  };
  const Case cases[] = {
      {"wheel on a logarithmic y axis, data 1 .. 1000", false, true, 1000, true, 1e-306, 1e308},
      {"Zoom- on logarithmic axes, data 1 .. 1e300", true, true, 1e300, false, 1e-306, 1e308},
      {"Zoom- on linear axes, data 1 .. 1e300", false, false, 1e300, false, -1e307, 1e307},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cls_Frame* f = current();
    f->SetLogX(c.logX);
    f->SetLogY(c.logY);
    // The second argument is the span, so the view covers 1 to top on both axes.
    f->SetXView(1, c.top - 1);
    f->SetYView(1, c.top - 1);
    // A view is sound when its start, span and end are finite, the span is positive and, on a
    // logarithmic axis, the start is at least MinLogValue.
    const auto sound = [](double start, double span, bool log) {
      const double end = start + span;
      return std::isfinite(start) && std::isfinite(span) && std::isfinite(end) && span > 0 &&
             (!log || start >= nms_TavCommon::MinLogValue);
    };
    const auto zoom = [&](bool in) {
      if (c.wheel) {
        // Where the zoom put the pointer.
        const TPoint centre = centreOf(f);
        window.Events->WindowMouseWheel(0, in ? -1 : 1, centre.X, centre.Y);
      } else {
        const std::uint16_t key = in ? VK_ADD : VK_SUBTRACT;
        window.Events->WindowKeyDown(key, 0);
        window.Events->WindowKeyUp(key, 0);
      }
    };
    // Overwritten after each notch, so after the loop they hold the last view reached.
    double lastStart = 0, lastSpan = 0;
    for (int notch = 1; notch <= 1000; ++notch) {
      SCOPED_TRACE(notch);
      zoom(false);
      ASSERT_TRUE(sound(f->XStart, f->XSpan, c.logX)) << f->XStart << " + " << f->XSpan;
      ASSERT_TRUE(sound(f->YStart, f->YSpan, c.logY)) << f->YStart << " + " << f->YSpan;
      ASSERT_TRUE(std::isfinite(f->YScale) && f->YScale > 0);
      lastStart = f->YStart;
      lastSpan = f->YSpan;
    }
    EXPECT_DOUBLE_EQ(lastStart, c.stopStart);
    EXPECT_DOUBLE_EQ(lastStart + lastSpan, c.stopEnd);
    // The view stopped growing: one more zoom out leaves it as it is.
    zoom(false);
    EXPECT_EQ(f->YStart, lastStart);
    EXPECT_EQ(f->YSpan, lastSpan);
    // And it zooms in again from there.
    for (int notch = 1; notch <= 10; ++notch) {
      SCOPED_TRACE(notch);
      zoom(true);
      ASSERT_TRUE(sound(f->XStart, f->XSpan, c.logX)) << f->XStart << " + " << f->XSpan;
      ASSERT_TRUE(sound(f->YStart, f->YSpan, c.logY)) << f->YStart << " + " << f->YSpan;
    }
    EXPECT_LT(f->YSpan, lastSpan);
  }
}

// With the default percentage the keys change a span of 10 to 5 or 15, a change of half; Right
// acts like Add and Up like Subtract.
TEST_F(ZoomModeTest, KeysZoomByTheDefaultPercentage) {
  struct Case {
    std::uint16_t key;
    double span;
  };
  const Case cases[] = {{VK_ADD, 5}, {VK_SUBTRACT, 15}, {VK_RIGHT, 5}, {VK_UP, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    current()->SetXView(0, 10);
    window.Events->WindowKeyDown(c.key, 0);
    window.Events->WindowKeyUp(c.key, 0);
    EXPECT_NEAR(current()->XSpan, c.span, 0.05);
  }
}

}  // namespace

namespace {

// ---- Edit mode --------------------------------------------------------------------------

TEST_F(ModesTest, EditRectangleCropsOnlyOnADoubleClickInside) {
  // In edit mode (5) a dragged rectangle stays after the release, and a single left click inside
  // it keeps it.
  control->SetMode(5);
  std::vector<TPoint> popups;
  const TConnection popping = control->OnContextPopup.Connect([&](const TPoint& p) { popups.push_back(p); });
  window.Events->WindowMouseDown(mbLeft, ssLeft, 400, 100);
  window.Events->WindowMouseMove(ssLeft, 520, 300);
  window.Events->WindowMouseUp(mbLeft, 0, 520, 300);
  EXPECT_EQ(control->Drawer->SelRect, (TRect{400, 100, 520, 300}));
  window.Events->WindowMouseDown(mbLeft, ssLeft, 450, 200);  // single click inside: nothing
  EXPECT_EQ(control->Drawer->SelRect, (TRect{400, 100, 520, 300}));
  // A right press while the rectangle exists removes it and opens no menu; only the next right
  // press opens one.
  window.Events->WindowMouseDown(mbRight, ssRight, 450, 200);  // removes it, no menu
  EXPECT_EQ(control->Drawer->SelRect, cls_VolatileDrawer::AbsentRect);
  EXPECT_TRUE(popups.empty());
  window.Events->WindowMouseDown(mbRight, ssRight, 450, 200);
  EXPECT_EQ(popups.size(), 1u);
}

}  // namespace
