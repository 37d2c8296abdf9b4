// The about window's logo: its scale, polar steps, the first points of a paint with a known
// random sequence, the arcs' outline, and a fill that stays inside the figure whatever the
// jitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/Unt_colors.h"
#include "common/Unt_tavcommon.h"
#include "platform/RecordingCanvas.h"
#include "platform/qt/RasterCanvas.h"
#include "shell/windows/Unt_tavlogo.h"
#include "tests/support/TestSupport.h"

namespace {

// Seeds the random functions from a known time, so the jitter is a known sequence.
class LogoTest : public ::testing::Test {
protected:
  void Seed(int second) {
    clock.Time = TDateTimeParts{2026, 12, 16, 14, 3, second, 0};
    nms_TavCommon::ResetRandomSeeding();
  }
  void TearDown() override { nms_TavCommon::ResetRandomSeeding(); }

  tavtest::ScriptedClock clock;
  tavtest::ScopedClock clockInstalled{clock};
};

TEST(TavLogo, ScaleFollowsTheNarrowerSideOfTheBoxLessItsMargins) {
  struct Case {
    int width, height, marginX, marginY;
    double scale;
  } cases[] = {
      {600, 500, 30, 25, 0.9},   // min(540 / 600, 450 x 0.002)
      {1000, 500, 50, 25, 0.9},  // the height limits
      {600, 1000, 30, 50, 0.9},  // the width limits
      {300, 500, 15, 25, 0.45},
      {40, 500, 30, 25, -20.0 / 600},  // margins wider than the box: nothing is clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    cls_TavLogo logo;
    logo.Points = {{1, 1}, {2, 2}};
    logo.SetScale(c.width, c.height, c.marginX, c.marginY);
    EXPECT_DOUBLE_EQ(logo.Scale, c.scale);
    EXPECT_EQ(logo.Points, (std::vector<TPoint>{{c.marginX, c.marginY}}));
  }
}

TEST(TavLogo, PolarStepsPointUpForPositiveAngles) {
  struct Case {
    double scale, radius, angle;
    TPoint expected;
  } cases[] = {
      {1, 100, 0, {100, 0}},    {1, 100, 90, {0, -100}},     {1, 100, 180, {-100, 0}},
      {1, 100, -90, {0, 100}},  {0.9, 480, -51, {272, 336}}, {0.9, 168, 120, {-76, -131}},
      {0.9, 0, 37, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.radius) + " at " + std::to_string(c.angle));
    cls_TavLogo logo;
    logo.Scale = c.scale;
    EXPECT_EQ(logo.PolarToPoint(c.radius, c.angle), c.expected);
  }
}

TEST(TavLogo, ArcPointsRunCounterClockwiseFromRayToRay) {
  // A quarter from the left end to the bottom of the ellipse in (0, 0)-(40, 20).
  const std::vector<TPoint> quarter = nms_TavLogo::ArcPoints({0, 0, 40, 20}, {0, 10}, {20, 20});
  ASSERT_GE(quarter.size(), 3u);
  EXPECT_EQ(quarter.front(), (TPoint{0, 10}));
  EXPECT_EQ(quarter.back(), (TPoint{20, 20}));
  for (std::size_t i = 1; i < quarter.size(); ++i) {
    SCOPED_TRACE(i);
    // Down the lower left quarter: right and down at every step, never outside the box.
    EXPECT_GE(quarter[i].X, quarter[i - 1].X);
    EXPECT_GE(quarter[i].Y, quarter[i - 1].Y);
    EXPECT_LE(quarter[i].Y, 20);
  }
  // From the bottom to the left end counter-clockwise is the other three quarters.
  const std::vector<TPoint> rest = nms_TavLogo::ArcPoints({40, 20, 0, 0}, {20, 20}, {0, 10});
  EXPECT_EQ(rest.front(), (TPoint{20, 20}));
  EXPECT_EQ(rest.back(), (TPoint{0, 10}));
  bool reachesTop = false;
  for (const TPoint& p : rest) reachesTop = reachesTop || p == TPoint{20, 0};
  EXPECT_TRUE(reachesTop);
  // A box without width or height is the straight segment.
  EXPECT_EQ(nms_TavLogo::ArcPoints({5, 0, 5, 30}, {5, 0}, {5, 30}), (std::vector<TPoint>{{5, 0}, {5, 30}}));
  EXPECT_EQ(nms_TavLogo::ArcPoints({0, 7, 30, 7}, {0, 7}, {30, 7}), (std::vector<TPoint>{{0, 7}, {30, 7}}));
}

TEST_F(LogoTest, FirstPointsOfAPaintTrembleByTheRandomSequence) {
  Seed(7);
  std::vector<TPoint> jitter;
  for (int i = 0; i < 2; ++i) {
    const int dx = nms_TavCommon::RandomInt(10, -10);
    const int dy = nms_TavCommon::RandomInt(10, -10);
    jitter.push_back({dx, dy});
  }
  Seed(7);
  cls_TavLogo logo;
  TRecordingCanvas canvas;
  logo.Paint(canvas, 600, 500);
  // The exact points: the margin corner, record 0 and record 1.
  ASSERT_GE(logo.Points.size(), 4u);
  EXPECT_EQ(logo.Points[0], (TPoint{30, 25}));
  EXPECT_EQ(logo.Points[1], (TPoint{302, 361}));
  EXPECT_EQ(logo.Points[2], (TPoint{226, 230}));
  EXPECT_EQ(logo.Points[3], (TPoint{182, 478}));
  // Record 0 moves there exactly; record 1 arcs from it to its trembled point, the pen
  // following; record 2 starts from that trembled point.
  ASSERT_GE(canvas.Calls.size(), 2u);
  EXPECT_EQ(canvas.Calls[0].Op, TCanvasOp::MoveTo);
  EXPECT_EQ(canvas.Calls[0].Points[0], (TPoint{302, 361}));
  const TPoint q1{226 + jitter[0].X, 230 + jitter[0].Y};
  const TPoint q2{182 + jitter[1].X, 478 + jitter[1].Y};
  std::vector<TPoint> drawnEnds;
  std::vector<TPoint> drawnStarts;
  for (const TCanvasCall& call : canvas.Calls) {
    if (call.Op == TCanvasOp::Arc) {
      drawnStarts.push_back(call.Points[0]);
      drawnEnds.push_back(call.Points[1]);
    } else if (call.Op == TCanvasOp::LineTo) {
      drawnStarts.push_back(call.From);
      drawnEnds.push_back(call.Points[0]);
    }
  }
  ASSERT_GE(drawnEnds.size(), 2u);
  EXPECT_EQ(drawnStarts[0], (TPoint{302, 361}));
  EXPECT_EQ(drawnEnds[0], q1);
  EXPECT_EQ(drawnStarts[1], q1);
  EXPECT_EQ(drawnEnds[1], q2);
  // Pen and brush in the logo's colour, the pen 5 pixels wide.
  const TCanvasCall& first = canvas.Calls[0];
  EXPECT_EQ(first.Pen.Width, 5);
  EXPECT_EQ(first.Pen.Color, logo.Color.Color);
  EXPECT_EQ(first.Brush.Color, logo.Color.Color);
  EXPECT_EQ(first.Brush.Style, bsSolid);
}

TEST_F(LogoTest, ClosingRecordsAreExactAndTheFillIsTheExactOutline) {
  std::vector<std::vector<TPoint>> outlines, strokes;
  for (int second = 0; second < 6; ++second) {
    SCOPED_TRACE(second);
    Seed(second);
    cls_TavLogo logo;
    TRecordingCanvas canvas;
    logo.Paint(canvas, 600, 500);
    const std::vector<TCanvasCall> polygons = canvas.CallsOf(TCanvasOp::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].Pen.Style, psClear);
    EXPECT_EQ(polygons[0].Points, logo.Outline);
    // Record 14 ends, exactly, where record 0 began: the outline is closed.
    EXPECT_EQ(logo.Outline.front(), (TPoint{302, 361}));
    EXPECT_EQ(logo.Outline.back(), (TPoint{302, 361}));
    outlines.push_back(logo.Outline);
    std::vector<TPoint> drawn;
    for (const TCanvasCall& call : canvas.Calls)
      if (call.Op == TCanvasOp::Arc || call.Op == TCanvasOp::LineTo) drawn.push_back(call.Points.back());
    // The last stroke (record 14) ends exactly at the start.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), (TPoint{302, 361}));
    strokes.push_back(drawn);
  }
  // The fill does not depend on the jitter; the strokes do.
  for (const std::vector<TPoint>& outline : outlines) EXPECT_EQ(outline, outlines.front());
  EXPECT_NE(std::count(strokes.begin(), strokes.end(), strokes.front()), static_cast<long>(strokes.size()));
}

TEST_F(LogoTest, FillStaysInsideTheFigureForEveryJitter) {
  const TColor background = RGBColor(255, 252, 231);
  for (int second = 0; second < 12; ++second) {
    SCOPED_TRACE(second);
    Seed(second);
    cls_TavLogo logo;
    TRasterCanvas canvas(600, 500, background);
    logo.Paint(canvas, 600, 500);
    // Inside the figure, beside the fill record's point (record 8's end, 20 units down).
    const TPoint seed{logo.Points[8].X, logo.Points[8].Y + 18};
    EXPECT_EQ(canvas.Pixel(seed.X, seed.Y), logo.Color.Color);
    // Outside: the corners, the margins, and the middle of the picture's bottom band.
    for (const TPoint& p : {TPoint{0, 0}, TPoint{599, 0}, TPoint{0, 499}, TPoint{599, 499}, TPoint{10, 250},
                            TPoint{590, 250}, TPoint{302, 495}})
      EXPECT_EQ(canvas.Pixel(p.X, p.Y), background) << p.X << "," << p.Y;
    int painted = 0;
    for (int y = 0; y < 500; ++y)
      for (int x = 0; x < 600; ++x) painted += canvas.Pixel(x, y) == logo.Color.Color;
    // The figure covers a part of the picture, never all of it nor only its strokes.
    EXPECT_GT(painted, 600 * 500 / 10);
    EXPECT_LT(painted, 600 * 500 / 2);
  }
}

TEST_F(LogoTest, HueTurnsAtEveryPaintAndKeepsTurningOnTheRunsLogo) {
  Seed(1);
  cls_TavLogo logo;
  EXPECT_EQ(logo.Color.Color, RGBColor(208, 227, 232));
  double hue = logo.Color.Hue();
  EXPECT_NEAR(hue, 192.5, 1e-9);
  TRecordingCanvas canvas;
  // 5.123 degrees a paint; the truncated channels of this pale colour hold only every
  // 7.5 degrees, so each turn lands on the next of them.
  for (const double expected : {200.0, 207.5, 215.0}) {
    SCOPED_TRACE(expected);
    logo.Paint(canvas, 300, 250);
    hue = logo.Color.Hue();
    EXPECT_NEAR(hue, expected, 1e-9);
  }
  // The run's logo is one object.
  EXPECT_EQ(&TavLogo(), &TavLogo());
}

}  // namespace
