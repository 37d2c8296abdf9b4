#include <gtest/gtest.h>

#include <cmath>

#include "common/Unt_tavcommon.h"
#include "tests/plot/frames_test_support.h"

using nms_TavCommon::MaxInt;
using frametest::FrameTest;

namespace {

struct MapCase {
  double scale;
  int offset;
  bool log;
  double value;
  int pixel;
};

}  // namespace

using FrameMapping = FrameTest;

// Column = plot left (20) + offset + RoundToInt(scale x value), log10 of the value on a
// logarithmic axis; rounding half away from zero.
TEST_F(FrameMapping, DataToColumn) {
  const MapCase cases[] = {
      {50, -5, false, 0.1, 20},   {50, -5, false, 10.1, 520},  {1, 0, false, 2.5, 23},
      {1, 0, false, -2.5, 17},    {1, 0, false, 2.4999, 22},   {1, 0, false, 0.5, 21},
      {1, 0, false, -0.5, 19},    {1, 7, false, 0, 27},        {-2, 0, false, 3, 14},
      {1, 0, false, 1e300, MaxInt}, {200, 0, true, 1, 20},     {200, 0, true, 10, 220},
      {200, 0, true, 100, 420},   {200, 0, true, std::sqrt(10.0), 120}, {200, -100, true, 0.1, -280},
      {200, 0, true, 0, -MaxInt}, {200, 0, true, -1, -MaxInt}, {0, 3, false, 1e9, 23},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " offset " << c.offset << " log " << c.log
                                    << " x " << c.value);
    frame.XScale = c.scale;
    frame.XOffset = c.offset;
    frame.LogX = c.log;
    EXPECT_EQ(frame.XToCol(c.value), c.pixel);
  }
}

// Row = plot bottom (330) - offset - RoundToInt(scale x value); y <= 0 on a logarithmic
// axis maps to MaxInt.
TEST_F(FrameMapping, DataToRow) {
  const MapCase cases[] = {
      {100, 0, false, 0, 330},   {100, 0, false, 3, 30},      {1, 0, false, 2.5, 327},
      {1, 0, false, -2.5, 333},  {1, 10, false, 0, 320},      {1, 0, false, -1e300, MaxInt},
      {200, 0, true, 1, 330},    {200, 0, true, 10, 130},     {150, 0, true, 0.01, 630},
      {200, 0, true, 0, MaxInt}, {200, 0, true, -5, MaxInt},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " offset " << c.offset << " log " << c.log
                                    << " y " << c.value);
    frame.YScale = c.scale;
    frame.YOffset = c.offset;
    frame.LogY = c.log;
    EXPECT_EQ(frame.YToRow(c.value), c.pixel);
  }
}

TEST_F(FrameMapping, PixelToDataIsTheInverseWithoutRounding) {
  struct Case {
    double scale;
    int offset;
    bool log;
    int pixel;
    double x;
    double y;
  };
  const Case cases[] = {
      {50, -5, false, 20, 0.1, 6.3},  {50, -5, false, 520, 10.1, -3.7}, {50, -5, false, 21, 0.12, 6.28},
      {200, 0, true, 220, 10, std::pow(10.0, 0.55)}, {200, 0, true, 20, 1, std::pow(10.0, 1.55)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " log " << c.log << " pixel " << c.pixel);
    frame.XScale = frame.YScale = c.scale;
    frame.XOffset = frame.YOffset = c.offset;
    frame.LogX = frame.LogY = c.log;
    EXPECT_NEAR(frame.ColToX(c.pixel), c.x, 1e-12 * std::fabs(c.x) + 1e-12);
    EXPECT_NEAR(frame.RowToY(c.pixel), c.y, 1e-12 * std::fabs(c.y) + 1e-12);
  }
}

TEST_F(FrameMapping, ExactPositionsAreTheUnroundedMapping) {
  frame.XScale = 50;
  frame.XOffset = -5;
  frame.YScale = 100;
  frame.YOffset = 0;
  EXPECT_DOUBLE_EQ(frame.XToColExact(0.104), 20.2);
  EXPECT_DOUBLE_EQ(frame.YToRowExact(0.005), 329.5);
  frame.LogX = frame.LogY = true;
  EXPECT_DOUBLE_EQ(frame.XToColExact(std::pow(10.0, 0.5)), 20 - 5 + 25);
  EXPECT_DOUBLE_EQ(frame.YToRowExact(10), 230);
  EXPECT_EQ(frame.XToColExact(0), -MaxInt);
  EXPECT_EQ(frame.YToRowExact(-1), MaxInt);
}

// Only a zero scale (either zero) counts as Eps in the way back; the smallest scales are
// used as they are, and only a zero scale makes a pixel unbounded.
TEST_F(FrameMapping, AZeroScaleNeverDivides) {
  const double eps = nms_TavCommon::Eps;
  struct Case {
    double scale;
    double x, y;  // at column 100 and row 100
    double unitsPerPixel;
  };
  const Case cases[] = {
      {0, 80 / eps, 230 / eps, nms_TavCommon::Huge},
      {-0.0, 80 / eps, 230 / eps, nms_TavCommon::Huge},
      {1e-18, 8e19, 2.3e20, 1e18},
      {-eps / 4, -320 / eps, -920 / eps, -4 / eps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    frame.XScale = frame.YScale = c.scale;
    EXPECT_DOUBLE_EQ(frame.ColToX(100), c.x);
    EXPECT_DOUBLE_EQ(frame.RowToY(100), c.y);
    EXPECT_DOUBLE_EQ(frame.XUnitsPerPixel(), c.unitsPerPixel);
    EXPECT_DOUBLE_EQ(frame.YUnitsPerPixel(), c.unitsPerPixel);
  }
}

TEST_F(FrameMapping, UnitsPerPixel) {
  frame.XScale = 100;
  frame.YScale = -4;
  EXPECT_DOUBLE_EQ(frame.XUnitsPerPixel(), 0.01);
  EXPECT_DOUBLE_EQ(frame.YUnitsPerPixel(), -0.25);
  frame.LogX = frame.LogY = true;
  EXPECT_EQ(frame.XUnitsPerPixel(), 1);
  EXPECT_EQ(frame.YUnitsPerPixel(), 1);
}

TEST_F(FrameMapping, PlotAreaFollowsTheRectangleAndMargins) {
  EXPECT_EQ(frame.PlotWidth(), 500);
  EXPECT_EQ(frame.PlotHeight(), 300);
  EXPECT_EQ(frame.PlotLeft(), 20);
  EXPECT_EQ(frame.PlotRight(), 520);
  EXPECT_EQ(frame.PlotTop(), 30);
  EXPECT_EQ(frame.PlotBottom(), 330);
  frame.YOffset = 12;
  EXPECT_EQ(frame.ZeroRow(), 318);
}

// Views near the origin, whose offsets and products stay far inside the int range: the
// whole chain from a view to pixels and back, pinned to the values it has always given.
// Plot area columns 20 to 520 and rows 30 to 330 (500 x 300 pixels).
TEST_F(FrameMapping, ModerateViewsMapAsTheyAlwaysDid) {
  struct Case {
    const char* name;
    bool log;
    double start, span;
    double value;
    int column, row;
    int pixel;  // for the way back
    double x, y;
  };
  const Case cases[] = {
      // x: 50 per unit, offset -6 (5.5 rounded away from zero); y: 30 per unit, offset -3.
      {"offset rounded half away", false, 0.11, 10, 0.13, 21, 329, 21, 0.14, 10.4},
      // x: 100 per unit, offset 250; y: 60 per unit, offset 150.
      {"negative start", false, -2.5, 5, 1.01, 371, 119, 30, -2.4, 2.5},
      // x: 5 per unit, offset -5e6; y: 3 per unit, offset -3e6.
      {"a million and more", false, 1e6, 100, 1e6 + 50.2, 271, 179, 520, 1000100, 2999810.0 / 3},
      // x: 250 pixels per decade, offset -250; y: 150 per decade, offset -150.
      {"logarithmic decades", true, 10, 990, 100, 270, 180, 270, 100, std::pow(10.0, 1.4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.LogX = frame.LogY = c.log;
    frame.SetXView(c.start, c.span);
    frame.SetYView(c.start, c.span);
    EXPECT_EQ(frame.XToCol(c.value), c.column);
    EXPECT_EQ(frame.YToRow(c.value), c.row);
    EXPECT_NEAR(frame.ColToX(c.pixel), c.x, 1e-9 * std::fabs(c.x));
    EXPECT_NEAR(frame.RowToY(c.pixel), c.y, 1e-9 * std::fabs(c.y) + 1e-12);
  }
}
