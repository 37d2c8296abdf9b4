/*
 * Tests how a frame turns a view start and span into scale, offset and label precision on linear
 * and logarithmic axes, and the way back from scale and offset to a view. They also cover
 * recalculation after a resize, copying views, switching an axis to logarithmic, degenerate plot
 * sizes and spans, construction defaults, naming serials, the HSL hue and precision after panning.
 * FrameTest gives a 500 x 300 plot area, and many tests call PlaceFrame again to set another plot
 * size before setting a view.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/Unt_tavcommon.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "tests/plot/frames_test_support.h"

using frametest::FrameTest;
using nms_TavCommon::MaxInt;

namespace {

// One view per case; scale is pixels per unit, or per decade on a logarithmic axis, and offset is
// the whole-pixel shift that puts the start on the plot area's first pixel.
struct ViewCase {
  const char* name;
  int plotSize;  // plot width for x, plot height for y
  bool log;
  double start, span;
  double scale;
  int offset;
  int precision;
};

// Shared by both axes: the same rule with the plot width or the plot height.
const ViewCase kViewCases[] = {
    {"default view", 500, false, 0.1, 10, 50, -5, 3},
    {"from zero", 500, false, 0, 5, 100, 0, 2},
    {"negative start", 500, false, -2.5, 5, 100, 250, 2},
    {"offset rounds half away from zero", 500, false, 0.11, 10, 50, -6, 3},
    {"one pixel a hundredth, view ending at 250", 100, false, 249, 1, 100, -24900, 4},
    {"resolution below Eps", 500, false, 0, 1e-14, 5e16, 0, 15},
    // The label at the view's end (100, 1000, 1) needs all its whole digits.
    {"logarithmic 1 to 100", 400, true, 1, 99, 200, 0, 3},
    {"logarithmic 10 to 1000", 400, true, 10, 990, 200, -200, 4},
    {"logarithmic 0.01 to 1", 300, true, 0.01, 0.99, 150, 300, 1},
    // The view's end (-40) has two whole digits, its label -100 three.
    {"negative view, labels longer than its end", 500, false, -140, 100, 5, 700, 3},
};

}  // namespace

using FrameView = FrameTest;

// Worked cases: the default view spreads 10 units over 500 pixels, so 50 per unit and offset
// -round(50 x 0.1) = -5. A start of 0.11 gives 5.5, which rounds to 6, so offset -6. The
// logarithmic view from 10 to 1000 spreads 2 decades over 400 pixels, so 200 per decade and offset
// -200 x log10(10) = -200.
TEST_F(FrameView, SetXViewComputesScaleOffsetAndPrecision) {
  for (const ViewCase& c : kViewCases) {
    SCOPED_TRACE(c.name);
    // The width is the plot size plus the two margins of 10, so the plot width equals plotSize.
    tavtest::PlaceFrame(frame, 10, 20, c.plotSize + 20, 320, 10, 10);
    frame.LogX = c.log;
    frame.SetXView(c.start, c.span);
    EXPECT_EQ(frame.XStart, c.start);
    EXPECT_EQ(frame.XSpan, c.span);
    EXPECT_NEAR(frame.XScale, c.scale, 1e-9 * c.scale);
    EXPECT_EQ(frame.XOffset, c.offset);
    EXPECT_EQ(frame.XPrecision, c.precision);
    // Only the "resolution below Eps" case, at 5e16 per unit, is left out of this check.
    if (c.scale < 1e9) {  // the view's ends land on the plot area's edges
      EXPECT_EQ(frame.XToCol(c.start), frame.PlotLeft());
      EXPECT_EQ(frame.XToCol(c.start + c.span), frame.PlotRight());
    }
  }
}

TEST_F(FrameView, SetYViewComputesScaleOffsetAndPrecision) {
  for (const ViewCase& c : kViewCases) {
    SCOPED_TRACE(c.name);
    tavtest::PlaceFrame(frame, 10, 20, 520, c.plotSize + 20, 10, 10);
    frame.LogY = c.log;
    frame.SetYView(c.start, c.span);
    EXPECT_EQ(frame.YStart, c.start);
    EXPECT_EQ(frame.YSpan, c.span);
    EXPECT_NEAR(frame.YScale, c.scale, 1e-9 * c.scale);
    EXPECT_EQ(frame.YOffset, c.offset);
    EXPECT_EQ(frame.YPrecision, c.precision);
    if (c.scale < 1e9) {
      // The y axis runs upward, so the start maps to the bottom row and the end to the top row.
      EXPECT_EQ(frame.YToRow(c.start), frame.PlotBottom());
      EXPECT_EQ(frame.YToRow(c.start + c.span), frame.PlotTop());
    }
  }
}

TEST_F(FrameView, LogarithmicAxisPlacesDecades) {
  tavtest::PlaceFrame(frame, 10, 20, 420, 320, 10, 10);
  frame.LogX = true;
  // 1 to 100 is two decades over 400 pixels, so each decade takes 200 and 10 sits 200 pixels right
  // of the left edge.
  frame.SetXView(1, 99);
  EXPECT_DOUBLE_EQ(frame.XScale, 200);
  EXPECT_EQ(frame.XOffset, 0);
  EXPECT_EQ(frame.XToCol(10), frame.PlotLeft() + 200);
  EXPECT_EQ(frame.XToCol(0), -MaxInt);
}

// Recalc keeps the stored start and span: a 1000-pixel width over 10 units gives 100 per unit and
// offset -10, and a 600-pixel height over 3 units gives 200.
TEST_F(FrameView, RecalcFollowsANewPlotSizeFromTheStoredView) {
  frame.SetXView(0.1, 10);
  frame.SetYView(0, 3);
  tavtest::PlaceFrame(frame, 10, 20, 1020, 620, 10, 10);
  frame.RecalcXScale();
  frame.RecalcYScale();
  EXPECT_DOUBLE_EQ(frame.XScale, 100);
  EXPECT_EQ(frame.XOffset, -10);
  EXPECT_DOUBLE_EQ(frame.YScale, 200);
  EXPECT_EQ(frame.XStart, 0.1);
  EXPECT_EQ(frame.YSpan, 3);
}

TEST_F(FrameView, SetScaleComputesTheViewFromScaleAndOffset) {
  // The view comes back from scale and offset: start 5 / 50 = 0.1 and span 500 / 50 = 10. For y,
  // 300 / 100 = 3 and start -50 / 100 = -0.5.
  frame.SetXScale(50, -5);
  EXPECT_DOUBLE_EQ(frame.XStart, 0.1);
  EXPECT_DOUBLE_EQ(frame.XSpan, 10);
  EXPECT_EQ(frame.XPrecision, 3);
  frame.SetYScale(100, 50);
  EXPECT_DOUBLE_EQ(frame.YStart, -0.5);
  EXPECT_DOUBLE_EQ(frame.YSpan, 3);
  EXPECT_EQ(frame.YPrecision, 2);
  frame.LogX = true;
  // At 250 pixels per decade, 500 pixels hold two decades from 10^0 = 1 to 100, so the span is 99.
  frame.SetXScale(250, 0);
  EXPECT_DOUBLE_EQ(frame.XStart, 1);
  EXPECT_NEAR(frame.XSpan, 99, 1e-9);
}

TEST_F(FrameView, ResetOffsetsPutTheOriginOnThePlotAreaCorner) {
  frame.SetXView(3, 10);
  frame.SetYView(-7, 30);
  // The scales are kept, so the spans stay the same while each start moves to 0.
  frame.ResetOffsets();
  EXPECT_EQ(frame.XOffset, 0);
  EXPECT_EQ(frame.YOffset, 0);
  EXPECT_DOUBLE_EQ(frame.XStart, 0);
  EXPECT_DOUBLE_EQ(frame.XSpan, 10);
  EXPECT_DOUBLE_EQ(frame.YStart, 0);
  EXPECT_DOUBLE_EQ(frame.YSpan, 30);
  frame.LogY = true;
  frame.YScale = 100;
  frame.ResetYOffset();
  EXPECT_DOUBLE_EQ(frame.YStart, 1);  // ordinate 1 on a logarithmic axis
}

// The copied x span of 4 over 500 pixels gives 125 per unit; a null frame gives the default view
// of 0.1 and 10.
TEST_F(FrameView, CopyViewTakesTheOtherFramesViewOrTheDefault) {
  cls_Frame other(&host);
  other.XStart = 2;
  other.XSpan = 4;
  other.YStart = -1;
  other.YSpan = 0.5;
  frame.CopyXView(&other);
  frame.CopyYView(&other);
  EXPECT_EQ(frame.XStart, 2);
  EXPECT_EQ(frame.XSpan, 4);
  EXPECT_DOUBLE_EQ(frame.XScale, 125);
  EXPECT_EQ(frame.YStart, -1);
  EXPECT_EQ(frame.YSpan, 0.5);
  frame.CopyXView(nullptr);
  frame.CopyYView(nullptr);
  EXPECT_EQ(frame.XStart, 0.1);
  EXPECT_EQ(frame.XSpan, 10);
  EXPECT_EQ(frame.YStart, 0.1);
  EXPECT_EQ(frame.YSpan, 10);
}

TEST_F(FrameView, SwitchingToLogarithmicReplacesAStartThatCannotBePlaced) {
  struct Case {
    double start;
    double expected;
  };
  // Starts of zero, below zero and below MinLogValue are replaced by 0.001 while the span is kept;
  // a positive start such as 0.5 stays.
  const Case cases[] = {{-3, 0.001}, {0, 0.001}, {nms_TavCommon::MinLogValue / 2, 0.001}, {0.5, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    frame.LogY = false;
    frame.SetYView(c.start, 10);
    frame.SetLogY(true);
    EXPECT_TRUE(frame.LogY);
    EXPECT_EQ(frame.YStart, c.expected);
    EXPECT_EQ(frame.YSpan, 10);
    EXPECT_NEAR(frame.YScale, 300 / std::log10((c.expected + 10) / c.expected), 1e-9);
    frame.LogX = false;
    frame.SetXView(c.start, 10);
    frame.SetLogX(true);
    EXPECT_EQ(frame.XStart, c.expected);
    EXPECT_EQ(frame.XSpan, 10);
  }
  // Back on a linear axis the same view gives 500 / 10 = 50.
  frame.SetLogX(false);
  EXPECT_FALSE(frame.LogX);
  EXPECT_DOUBLE_EQ(frame.XScale, 50);
}

// A logarithmic view asked to start at or below 0 starts at 0.001,
// as switching the axis does, instead of producing an undefined scale.
TEST_F(FrameView, LogarithmicViewStartingAtZeroStartsAtAThousandth) {
  // The same 0.001 replacement happens when the view is set directly, so the scale stays finite.
  frame.LogX = true;
  frame.SetXView(0, 8);
  EXPECT_EQ(frame.XStart, 0.001);
  EXPECT_EQ(frame.XSpan, 8);
  EXPECT_TRUE(std::isfinite(frame.XScale));
  EXPECT_EQ(frame.XToCol(0.001), frame.PlotLeft());
}

// Degenerate plot areas and views: a plot area of negative size gives a negative scale,
// a zero span (or a logarithmic ratio of 1) counts as Eps, a reversed logarithmic view
// counts its ratio as MinLogValue. Every operation then runs without a division by zero
// or an overflowing conversion (the sanitizer build checks the latter), and a fit without
// tracks brings the default view back.
TEST_F(FrameView, ZeroSizeFrameAndZeroSpanNeverDivideByZero) {
  // Zero-size frame: the plot width becomes 0 - 20 = -20, so the scale is -20 / 10 = -2. The
  // offset is -round(-0.2) = 0, and 1.1 maps to column 20 + round(-2.2) = 18. With a zero span,
  // the Eps-sized divisor drives the column and row of start + 1 to MaxInt and MinInt.
  const double eps = nms_TavCommon::Eps;
  const double reversed = 500 / std::log10(nms_TavCommon::MinLogValue);
  struct Case {
    const char* name;
    int width, height;
    bool log;
    double start, span;
    double xScale, xOffset;
    int column, row;  // of start + 1
    double x, y;      // at column 100 and row 100
    double fittedXScale;
  };
  const Case cases[] = {
      {"zero-size frame", 0, 0, false, 0.1, 10, -2, 0, 18, 12, -40, 45, -2},
      {"margins larger than the frame", 10, 10, false, 0.1, 10, -1, 0, 19, 21, -80, 80, -1},
      {"zero span", 520, 320, false, 3, 0, 500 / eps, -1500 / eps, MaxInt, nms_TavCommon::MinInt, 3, 3, 50},
      {"zero span, logarithmic", 520, 320, true, 3, 0, 500 / eps, -500 / eps * std::log10(3.0), MaxInt,
       nms_TavCommon::MinInt, 3, 3, 500 / std::log10(10.1 / 0.1)},
      {"zero-size frame, logarithmic", 0, 0, true, 1, 99, -10, 0, 17, 13, 1e-8, 1e9, -20 / std::log10(10.1 / 0.1)},
      {"reversed logarithmic view", 520, 320, true, 3, -5, reversed, 1, 20, 331, std::pow(10.0, 79 / reversed),
       std::pow(10.0, 230 / (0.6 * reversed)), 500 / std::log10(10.1 / 0.1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::PlaceFrame(frame, 10, 20, c.width, c.height, 10, 10);
    frame.LogX = frame.LogY = c.log;
    frame.SetXView(c.start, c.span);
    frame.SetYView(c.start, c.span);
    EXPECT_DOUBLE_EQ(frame.XScale, c.xScale);
    EXPECT_DOUBLE_EQ(frame.XOffset, c.xOffset);
    EXPECT_EQ(frame.XToCol(c.start + 1), c.column);
    EXPECT_EQ(frame.YToRow(c.start + 1), c.row);
    EXPECT_NEAR(frame.ColToX(100), c.x, 1e-14 * std::fabs(c.x));
    EXPECT_NEAR(frame.RowToY(100), c.y, 1e-14 * std::fabs(c.y));
    // Each operation is run on the degenerate state; Fit(true) with no tracks then restores the
    // default view, whose scale depends on the plot width and the axis type.
    frame.SetXScale(frame.XScale, frame.XOffset);
    frame.SetYScale(frame.YScale, frame.YOffset);
    frame.Pan(5, 5);
    frame.ZoomToRect({0, 0, 3, 3});
    frame.Fit(true);
    EXPECT_EQ(frame.XStart, 0.1);
    EXPECT_EQ(frame.XSpan, 10);
    EXPECT_DOUBLE_EQ(frame.XScale, c.fittedXScale);
  }
}

// Serial counts every construction, so the second frame numbers one past the first even after the
// first is destroyed.
TEST(Frame, NamesCountEveryFrameEverConstructed) {
  tavtest::ScriptedPlotHost host;
  int firstSerial = 0;
  {
    cls_Frame first(&host);
    firstSerial = first.Serial;
    EXPECT_GE(firstSerial, 1);
    EXPECT_EQ(first.GetName(), "Frame" + std::to_string(firstSerial));
  }
  cls_Frame second(&host);
  EXPECT_EQ(second.Serial, firstSerial + 1);
  EXPECT_EQ(second.GetName(), "Frame" + std::to_string(firstSerial + 1));
}

// The constructor has already applied the host's options, which is where the sampling and font
// values come from.
TEST(Frame, StartsWithTheDefaultViewAndNeutralScales) {
  tavtest::ScriptedPlotHost host;
  host.SampPerPix = 32;
  host.Font.Name = "DejaVu Sans";
  cls_Frame frame(&host);
  EXPECT_EQ(frame.Owner, &host);
  EXPECT_EQ(frame.XStart, 0.1);
  EXPECT_EQ(frame.XSpan, 10);
  EXPECT_EQ(frame.YStart, 0.1);
  EXPECT_EQ(frame.YSpan, 10);
  EXPECT_EQ(frame.XScale, 1.0);
  EXPECT_EQ(frame.YScale, 1.0);
  EXPECT_EQ(frame.XOffset, 0);
  EXPECT_EQ(frame.YOffset, 0);
  EXPECT_EQ(frame.XPrecision, 12);
  EXPECT_EQ(frame.XDigits, 3);
  EXPECT_EQ(frame.YPrecision, 12);
  EXPECT_EQ(frame.YDigits, 3);
  EXPECT_EQ(frame.LastPlotWidth, 0);
  EXPECT_EQ(frame.LastPlotHeight, 0);
  EXPECT_FALSE(frame.LogX);
  EXPECT_FALSE(frame.LogY);
  EXPECT_TRUE(frame.Tracks.empty());
  EXPECT_TRUE(frame.CurrentTrack == frame.Tracks.end());
  EXPECT_TRUE(frame.Title.empty());
  EXPECT_EQ(frame.Row, 0);
  EXPECT_EQ(frame.Left, 0);
  EXPECT_EQ(frame.Width, 0);
  EXPECT_EQ(frame.MarginX, 0);
  EXPECT_EQ(frame.LineStyle, psSolid);
  EXPECT_EQ(frame.AreaStyle, bsSolid);
  // What ApplyOptions copied in.
  EXPECT_EQ(frame.SampPerPix, 32);
  EXPECT_EQ(frame.Font->Name, "DejaVu Sans");
  EXPECT_EQ(frame.BaseMarginX, cls_Frame::FrameMarginX);
}

// Without an owner, a frame keeps one sample per pixel and a default font, and Reset must still
// run.
TEST(Frame, WithoutOwnerKeepsItsFontAndUndersampling) {
  cls_Frame frame(nullptr);
  EXPECT_EQ(frame.SampPerPix, 1);
  EXPECT_EQ(frame.Font->Name, TFont().Name);
  frame.Reset();
}

// Setting Color and calling Hue recomputes H, S and L from it: pure red gives hue 0, saturation 1
// and lightness 0.5.
TEST(Frame, HueRecomputesTheComponentsOfTheColour) {
  st_HslColor colour;
  colour.Color = RGBColor(255, 0, 0);
  EXPECT_DOUBLE_EQ(colour.Hue(), 0);
  EXPECT_DOUBLE_EQ(colour.S, 1);
  EXPECT_DOUBLE_EQ(colour.L, 0.5);
  colour.Color = RGBColor(0, 0, 255);
  EXPECT_DOUBLE_EQ(colour.Hue(), 240);
}

// A view that ends short of 100 (precision 2), panned so that it holds the grid value 100:
// the precision follows, so the label reads "100", not "1E2"; the same on y.
TEST_F(FrameView, PanWorksThePrecisionOutAgain) {
  // A 500 x 500 plot area; the view's end stays below 100, so the labels need only 2 digits of
  // precision.
  tavtest::PlaceFrame(frame, 10, 20, 520, 520, 10, 10);
  frame.SetXView(0, 99.99999);
  frame.SetYView(0, 99.99999);
  ASSERT_EQ(frame.XPrecision, 2);
  ASSERT_DOUBLE_EQ(frame.Grid->Vertical.Step(), 100);
  // The pan moves the views' ends past 100, and the precision is worked out again so that 100
  // prints in full.
  frame.Pan(-250, 250);
  ASSERT_GT(frame.XStart + frame.XSpan, 100);
  ASSERT_GT(frame.YStart + frame.YSpan, 100);
  EXPECT_EQ(frame.XPrecision, 3);
  EXPECT_EQ(frame.YPrecision, 3);
  EXPECT_EQ(frame.FormatAbscissa(100), "100");
  EXPECT_EQ(frame.FormatOrdinate(100), "100");
  // Back again: the shorter view keeps the digits its labels need.
  frame.Pan(250, -250);
  EXPECT_EQ(frame.XPrecision, 2);
}
