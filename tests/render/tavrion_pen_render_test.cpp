// Pen mode of the plot control on a raster back buffer: the pencil's copy-mode line, the
// highlighter's not-xor dots, strokes kept inside their frame, and the repaint that removes
// them all (nothing of a stroke is stored in the frames).
#include <gtest/gtest.h>

#include <QImage>

#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"
#include "tests/support/ScriptedPlotWindow.h"

namespace {

// One frame at (10, 10) .. (190, 140) on a 200 x 150 buffer, painted once in pen mode.
class PenRenderTest : public ::testing::Test {
protected:
  TRasterCanvas canvas{200, 150};
  tavtest::ScriptedPlotWindow window{200, 150, &canvas};
  cls_Tavrion control{window, nullptr};

  void SetUp() override {
    control.AppendFrame();
    control.SetMode(6);
    control.Paint();
    painted = canvas.Image().copy();
  }
  void Down(TMouseButton b, int x, int y, TShiftState s) { window.Events->WindowMouseDown(b, s, x, y); }
  void Move(int x, int y, TShiftState s) { window.Events->WindowMouseMove(s, x, y); }
  void Up(TMouseButton b, int x, int y) { window.Events->WindowMouseUp(b, 0, x, y); }
  TColor Before(int x, int y) const {
    const QRgb p = painted.pixel(x, y);
    return RGBColor(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                    static_cast<std::uint8_t>(qBlue(p)));
  }
  TColor Now(int x, int y) { return canvas.Pixel(x, y); }
  // The not-xor of a colour with what the paint left there.
  TColor NotXor(TColor colour, int x, int y) const { return ~(colour ^ Before(x, y)) & 0xFFFFFF; }

  QImage painted;
};

TEST_F(PenRenderTest, FrameLiesWhereTheTestsExpectIt) {
  const cls_Frame& f = *control.Frames.front();
  EXPECT_EQ((TRect{f.GetLeft(), f.GetTop(), f.GetLeft() + f.Width, f.GetTop() + f.Height}), (TRect{10, 10, 190, 140}));
}

TEST_F(PenRenderTest, PencilDrawsACopyModeLineOfItsColour) {
  control.Drawer->PencilColor = RGBColor(200, 20, 40);
  Down(mbLeft, 40, 40, ssLeft);
  EXPECT_EQ(window.ScreenCursor, 14);
  Move(100, 40, ssLeft);
  Move(100, 80, ssLeft);
  Up(mbLeft, 100, 80);
  EXPECT_EQ(window.ScreenCursor, 0);
  struct Case {
    int x, y;
    bool stroked;
  };
  const Case cases[] = {{40, 40, true}, {70, 40, true}, {99, 40, true},  {100, 40, true}, {100, 79, true},
                        {100, 80, false}, {70, 41, false}, {70, 39, false}, {39, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(Now(c.x, c.y), c.stroked ? RGBColor(200, 20, 40) : Before(c.x, c.y));
  }
  // The back buffer only: the picture was not repainted, and the next paint removes it.
  const int invalidations = window.InvalidateCount;
  EXPECT_GT(window.OverlayCount, 0);
  window.PaintNow();
  EXPECT_EQ(window.InvalidateCount, invalidations);
  EXPECT_EQ(canvas.Image(), painted);
}

TEST_F(PenRenderTest, HighlighterDotsAreNotXorCirclesAtEachPointerPosition) {
  control.Drawer->HighlighterRadius = 10;
  Down(mbRight, 50, 50, ssRight);
  EXPECT_EQ(window.ScreenCursor, 15);
  Move(80, 70, ssRight);
  const TColor yellow = control.Drawer->HighlighterColor;
  struct Case {
    int x, y;
    bool dotted;
  };
  const Case cases[] = {{80, 70, true}, {71, 70, true}, {80, 61, true}, {68, 70, false}, {92, 70, false},
                        {50, 50, false}};  // no dot at the press itself
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(Now(c.x, c.y), c.dotted ? NotXor(yellow, c.x, c.y) : Before(c.x, c.y));
  }
  // Pushed against the frame's border the pointer is held back at the last point; that
  // point is not dotted again, which would xor its dot away.
  Move(195, 70, ssRight);
  ASSERT_EQ(window.Warps.size(), 1u);
  EXPECT_EQ(window.Warps[0], window.ClientToScreen({80, 70}));
  EXPECT_EQ(Now(80, 70), NotXor(yellow, 80, 70));
  Up(mbRight, 195, 70);
}

TEST_F(PenRenderTest, StrokeStaysInsideItsFrame) {
  Down(mbLeft, 180, 100, ssLeft);
  Move(188, 100, ssLeft);
  Move(199, 100, ssLeft);  // beyond the frame's right edge at 190
  Up(mbLeft, 199, 100);
  EXPECT_EQ(Now(187, 100), control.Drawer->PencilColor);
  for (int x = 191; x < 200; ++x) EXPECT_EQ(Now(x, 100), Before(x, 100)) << x;
}

TEST_F(PenRenderTest, MiddleClickOrDoubleClickRepaintsTheStrokesAway) {
  struct Case {
    const char* what;
    TMouseButton button;
    TShiftState shift;
  };
  const Case cases[] = {{"middle", mbMiddle, ssMiddle}, {"left double", mbLeft, ssLeft | ssDouble}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Down(mbLeft, 40, 40, ssLeft);
    Move(100, 40, ssLeft);
    Up(mbLeft, 100, 40);
    ASSERT_NE(canvas.Image(), painted);
    const int before = window.InvalidateCount;
    Down(c.button, 60, 60, c.shift);
    EXPECT_EQ(window.InvalidateCount, before + 1);
    EXPECT_FALSE(control.ButtonHeld);
    Up(c.button, 60, 60);
    window.PaintNow();
    EXPECT_EQ(canvas.Image(), painted);
  }
}

TEST_F(PenRenderTest, NoStrokeWithoutTheButtonHeld) {
  Move(40, 40, 0);
  Move(100, 40, 0);
  Down(mbLeft, 40, 60, ssLeft);
  Move(100, 60, 0);  // the release went elsewhere
  EXPECT_EQ(canvas.Image(), painted);
  EXPECT_FALSE(control.ButtonHeld);
  EXPECT_EQ(window.ScreenCursor, 0);
}

}  // namespace
