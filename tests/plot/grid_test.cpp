#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "platform/RecordingCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "tests/plot/objects_test_support.h"
#include "tests/support/PlotTestSupport.h"

namespace {

using Trace = std::vector<std::string>;

cls_GridLines LinesOf(const std::vector<double>& divisions) {
  cls_GridLines lines;
  lines.SetDivisions(divisions);
  return lines;
}

// A frame at (10, 20), 520 x 340 pixels with margins of 10 and 20: the plot area spans
// columns 20 to 520 and rows 40 to 340, and the 20 pixels below it hold a label. Texts on
// the recording canvas are 6 pixels per character and 13 pixels high.
class GridTest : public objectstest::FoilObjectTest {
protected:
  cls_Grid grid{&frame};

  void SetUp() override {
    FoilObjectTest::SetUp();
    tavtest::PlaceFrame(frame, 10, 20, 520, 340, 10, 20);
  }

  // Both views, then the steps for them, as the frame does after every view change.
  void View(double xStart, double xSpan, double yStart, double ySpan) {
    frame.SetXView(xStart, xSpan);
    frame.SetYView(yStart, ySpan);
    grid.SetVerticalStep();
    grid.SetHorizontalStep();
  }

  Trace Draw() { return FoilObjectTest::Draw(grid); }
};

}  // namespace

// ---- The step model --------------------------------------------------------------------

TEST(GridLines, StepFollowsThePositionInTheSequenceOfNiceSteps) {
  struct Case {
    std::vector<double> divisions;
    int exponent, mantissaIndex, densityOffset;
    double step;
  };
  const std::vector<Case> cases = {
      {{1, 2, 5}, 0, 0, 0, 1},     {{1, 2, 5}, 0, 1, 0, 2},     {{1, 2, 5}, 0, 2, 0, 5},
      {{1, 2, 5}, 0, 3, 0, 10},    {{1, 2, 5}, 2, 1, 0, 200},   {{1, 2, 5}, -1, 0, -1, 0.05},
      {{1, 2, 5}, 1, 2, -7, 0.2},  {{1, 2, 5}, -2, 2, 5, 2},    {{1}, 3, 0, 0, 1000},
      {{1}, 0, 1, -3, 0.01},       {{1, 2.5, 5}, 0, 1, 0, 2.5}, {{1, 2.5, 5}, -1, 3, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "divisions " << c.divisions.size() << " p parts " << c.exponent << ","
                                    << c.mantissaIndex << "," << c.densityOffset);
    cls_GridLines lines = LinesOf(c.divisions);
    lines.Exponent = c.exponent;
    lines.MantissaIndex = c.mantissaIndex;
    lines.DensityOffset = c.densityOffset;
    EXPECT_DOUBLE_EQ(lines.Step(), c.step);
  }
}

TEST(GridLines, SetStepChoosesTheFirstNiceStepAboveTheRawStep) {
  struct Case {
    std::vector<double> divisions;
    double raw;
    bool log;
    int densityBefore;
    int exponent, mantissaIndex, densityAfter;
    double step;
  };
  const std::vector<Case> cases = {
      {{1, 2, 5}, 0.035, false, 0, -2, 2, 0, 0.05},
      {{1, 2, 5}, 2.4, false, 0, 0, 2, 0, 5},
      {{1, 2, 5}, -2.4, false, 0, 0, 2, 0, 5},
      {{1, 2, 5}, 7, false, 0, 0, 3, 0, 10},
      {{1, 2, 5}, 10, false, 0, 1, 1, 0, 20},
      {{1, 2, 5}, 0.4, false, 0, -1, 2, 0, 0.5},
      {{1}, 0.035, false, 0, -2, 1, 0, 0.1},
      {{1}, 100, false, 0, 2, 1, 0, 1000},
      {{1}, 316, false, 0, 2, 1, 0, 1000},
      // The user's density choice survives zooming on a linear axis ...
      {{1, 2, 5}, 2.4, false, -1, 0, 2, -1, 2},
      // ... but not on a logarithmic one, whose steps are powers of ten.
      {{1, 2, 5}, 2.4, true, -1, 0, 0, 0, 1},
      {{1}, 316, true, 2, 2, 0, 0, 100},
      {{1}, 0.5, true, 0, -1, 0, 0, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "raw " << c.raw << (c.log ? " log" : " linear") << " density "
                                    << c.densityBefore);
    cls_GridLines lines = LinesOf(c.divisions);
    lines.DensityOffset = c.densityBefore;
    lines.SetStep(c.raw, c.log);
    EXPECT_EQ(lines.Exponent, c.exponent);
    EXPECT_EQ(lines.MantissaIndex, c.mantissaIndex);
    EXPECT_EQ(lines.DensityOffset, c.densityAfter);
    EXPECT_DOUBLE_EQ(lines.Step(), c.step);
  }
}

TEST(GridLines, EmptyDivisionListFallsBackToOneDivision) {
  cls_GridLines lines = LinesOf({});
  EXPECT_EQ(lines.Count, 1);
  EXPECT_EQ(lines.Divisions, std::vector<double>{1.0});
  lines.SetStep(0.035, false);
  EXPECT_DOUBLE_EQ(lines.Step(), 0.1);

  lines.SetDivisions({1, 2, 5});
  EXPECT_EQ(lines.Count, 3);
}

// Raw steps without a finite logarithm: the decade saturates at the ends of the int range
// and the step becomes infinite or zero, never an IEEE not-a-number (the drawing then
// finds no multiple in the view, or only the view start).
TEST(GridLines, StepWithoutAScaleStaysDefined) {
  struct Case {
    double raw;
    int exponent;
    double step;
  };
  const Case cases[] = {{HUGE_VAL, nms_TavCommon::MaxInt, HUGE_VAL}, {0, nms_TavCommon::MinInt, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    cls_GridLines lines = LinesOf({1, 2, 5});
    lines.SetStep(c.raw, false);
    EXPECT_EQ(lines.Exponent, c.exponent);
    EXPECT_EQ(lines.MantissaIndex, 1);
    EXPECT_EQ(lines.Step(), c.step);
  }
}

TEST_F(GridTest, ConstructionTakesTheClassWideDivisions) {
  EXPECT_EQ(grid.Vertical.Divisions, std::vector<double>{1.0});
  EXPECT_EQ(grid.Horizontal.Divisions, std::vector<double>{1.0});
  EXPECT_EQ(grid.Vertical.Distance, 20);
  EXPECT_EQ(grid.AreaStyle, bsClear);
  EXPECT_EQ(grid.PenMode, pmCopy);
  EXPECT_EQ(grid.LineWeight, 1);

  struct Case {
    const char* text;
    std::vector<double> divisions;
  };
  const Case cases[] = {{"1|2|5", {1, 2, 5}},
                        {"1; 2.5; 5", {1, 2.5, 5}},
                        {"", {1}},  // an empty list falls back to one division
                        {"2|x|5", {2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const cls_PlotDefaults defaults;
    cls_Grid::VGridDivs = c.text;
    cls_Grid::HGridDivs = c.text;
    cls_Grid other(&frame);
    defaults.Restore();
    EXPECT_EQ(other.Vertical.Divisions, c.divisions);
    EXPECT_EQ(other.Horizontal.Divisions, c.divisions);
    EXPECT_EQ(other.Vertical.Count, static_cast<int>(c.divisions.size()));
  }
}

TEST_F(GridTest, StepsFollowTheFrameScale) {
  struct Case {
    double xStart, xSpan;
    bool logX;
    int distance;
    double foilScale;
    double step;
  };
  const Case cases[] = {
      {0, 10, false, 120, 1, 5},       // raw 2.4
      {0, 10, false, 20, 1, 0.5},      // raw 0.4
      {0, 10, false, 60, 1, 2},        // raw 1.2
      {0, 10, false, 60, 2, 5},        // the distance is in pixels of the foil: raw 2.4
      {0, 10, false, 45, 1.5, 2},      // 67.5 pixels truncated to 67: raw 1.34
      {0, 1000, false, 100, 1, 500},   // raw 200
      {1, 999, true, 120, 1, 1},       // 166.7 pixels per decade: raw 10^0.72
      {1, 1e9, true, 200, 1, 1000},    // 55.6 pixels per decade: raw 10^3.6
  };
  grid.Vertical.SetDivisions({1, 2, 5});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xStart << " + " << c.xSpan << (c.logX ? " log" : "") << " distance "
                                    << c.distance << " at scale " << c.foilScale);
    host.FoilScale = c.foilScale;
    frame.LogX = c.logX;
    grid.Vertical.Distance = c.distance;
    frame.SetXView(c.xStart, c.xSpan);
    grid.SetVerticalStep();
    EXPECT_DOUBLE_EQ(grid.Vertical.Step(), c.step);
  }
}

// A frame that was never laid out has a zero scale, which counts as Eps pixels per unit:
// 20 pixels give a raw step of 20 / Eps (9.0e16), and with the division 1 a step of 1e17.
// Any other scale is used as it is, however small: a view 1e20 wide on 500 pixels, with
// 100 pixels between lines, has the raw step 2e19 and the step 1e20.
TEST_F(GridTest, OnlyAZeroScaleCountsAsEps) {
  struct Case {
    const char* name;
    int width;
    double span;
    int distance;
    double step;
  };
  const Case cases[] = {{"never laid out", 20, 10, 20, 1e17}, {"very wide", 520, 1e20, 100, 1e20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::PlaceFrame(frame, 10, 20, c.width, 320, 10, 10);
    grid.Vertical.Distance = c.distance;
    View(0, c.span, 0, 3);
    EXPECT_DOUBLE_EQ(grid.Vertical.Step(), c.step);
  }
}

// ---- Density changes -------------------------------------------------------------------

// x view 0 to 10 over 500 pixels (50 per unit), divisions 1, 2, 5 and a distance of 120
// give the step 5; the font of 8 points allows no step below 2 x 8 / 50 = 0.32, passed by
// at most one position.
TEST_F(GridTest, DensityChangesStopAtTheirLimits) {
  struct Case {
    int delta;
    int presses;
    double step;
  };
  const Case cases[] = {{-1, 1, 2},  {-1, 2, 1},  {-1, 3, 0.5}, {-1, 4, 0.2},
                        {-1, 5, 0.2}, {-1, 9, 0.2}, {+1, 1, 10},  {+1, 4, 10}};
  grid.Vertical.SetDivisions({1, 2, 5});
  grid.Vertical.Distance = 120;
  ASSERT_EQ(grid.Font->Size, 8);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.presses << " x " << c.delta);
    grid.Reset();
    View(0, 10, 0, 3);
    ASSERT_DOUBLE_EQ(grid.Vertical.Step(), 5);
    for (int i = 0; i < c.presses; ++i) grid.ChangeVerticalDensity(c.delta);
    EXPECT_DOUBLE_EQ(grid.Vertical.Step(), c.step);
  }
}

TEST_F(GridTest, ChangeDensityActsOnBothSetsWithTheirOwnAxes) {
  // y view 0 to 3 over 300 pixels (100 per unit) with distance 100 and divisions 1: step 10,
  // already beyond the view, so it never grows; the limit 2 x 8 / 100 lets it shrink to 0.1.
  grid.Vertical.SetDivisions({1, 2, 5});
  grid.Vertical.Distance = 120;
  grid.Horizontal.Distance = 100;
  View(0, 10, 0, 3);
  ASSERT_DOUBLE_EQ(grid.Horizontal.Step(), 10);
  grid.ChangeDensity(+1);
  EXPECT_DOUBLE_EQ(grid.Vertical.Step(), 10);
  EXPECT_DOUBLE_EQ(grid.Horizontal.Step(), 10);
  for (int i = 0; i < 5; ++i) grid.ChangeDensity(-1);
  EXPECT_DOUBLE_EQ(grid.Vertical.Step(), 0.2);
  EXPECT_DOUBLE_EQ(grid.Horizontal.Step(), 0.1);
  grid.Reset();
  EXPECT_EQ(grid.Vertical.DensityOffset, 0);
  EXPECT_EQ(grid.Horizontal.DensityOffset, 0);
}

TEST_F(GridTest, DensityLimitOnALogarithmicAxisIsTwoFontSizes) {
  // Log x from 1 to 1000 over 500 pixels: step 1. Two font sizes (16) exceed it, so it is
  // never made denser; it grows while below the view span.
  frame.LogX = true;
  grid.Vertical.Distance = 120;
  View(1, 999, 0, 3);
  ASSERT_DOUBLE_EQ(grid.Vertical.Step(), 1);
  grid.ChangeVerticalDensity(-1);
  EXPECT_DOUBLE_EQ(grid.Vertical.Step(), 1);
  grid.ChangeVerticalDensity(+1);
  grid.ChangeVerticalDensity(+1);
  EXPECT_DOUBLE_EQ(grid.Vertical.Step(), 100);
  // The next step on a logarithmic axis starts from the power of ten again.
  grid.SetVerticalStep();
  EXPECT_DOUBLE_EQ(grid.Vertical.Step(), 1);
}

// ---- Lines and labels ------------------------------------------------------------------

TEST_F(GridTest, LinesAndLabelsOnKnownFrames) {
  struct Case {
    const char* name;
    double xScale;  // 0: as the view gives
    Trace expected;
  };
  // x: 0 to 10, divisions 1, 2, 5, distance 120: step 5. y: 0 to 3 over 300 pixels,
  // divisions 1, 2, 5, distance 100: step 2, whose one value beside the axis is 2, so the
  // next smaller step, 1, labels 1, 2 and 3. The lines at 0 lie on the axes and are skipped.
  const std::vector<Case> cases = {
      {"lines across the plot area, labels below and left of it", 0,
       {"MoveTo 270,340", "LineTo 270,40", "TextOut 267,343 \"5\"", "MoveTo 520,340", "LineTo 520,40",
        "TextOut 514,343 \"10\"", "MoveTo 20,240", "LineTo 520,240", "TextOut 11,234 \"1\"", "MoveTo 20,140",
        "LineTo 520,140", "TextOut 11,134 \"2\"", "MoveTo 20,40", "LineTo 520,40", "TextOut 11,34 \"3\""}},
      {"a value rounded one pixel past the plot area keeps its label", 50.1,
       {"MoveTo 271,340", "LineTo 271,40", "TextOut 268,343 \"5\"", "TextOut 515,343 \"10\"", "MoveTo 20,240",
        "LineTo 520,240", "TextOut 11,234 \"1\"", "MoveTo 20,140", "LineTo 520,140", "TextOut 11,134 \"2\"",
        "MoveTo 20,40", "LineTo 520,40", "TextOut 11,34 \"3\""}},
  };
  grid.Vertical.SetDivisions({1, 2, 5});
  grid.Horizontal.SetDivisions({1, 2, 5});
  grid.Vertical.Distance = 120;
  grid.Horizontal.Distance = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    View(0, 10, 0, 3);
    if (c.xScale != 0) frame.XScale = c.xScale;
    EXPECT_EQ(Draw(), c.expected);
  }
}

TEST_F(GridTest, LabelOfALineBeyondTheIntRangeIsLeftOut) {
  // A logarithmic scale and offset as the properties give them: the view starts at
  // 10^-400, which is 0 in double precision, and the line at 0 lies at column -MaxInt, so
  // its label would lie far outside the frame.
  frame.SetLogX(true);
  frame.SetXScale(1, 400);
  ASSERT_EQ(frame.XStart, 0);
  grid.Vertical.Distance = 120;
  grid.SetVerticalStep();
  Draw();
  for (const auto& text : canvas.CallsOf(TCanvasOp::TextOut)) {
    SCOPED_TRACE(text.Text);
    EXPECT_NE(text.Text, "0");
    EXPECT_GE(text.Points[0].X, frame.GetLeft());
  }
}

TEST_F(GridTest, LabelGapGrowsWithTheFoilsRoomForText) {
  // The gap between the plot area and the labels is 3 pixels times the foil's room for
  // text: its scale, or on a page whose text keeps its point size (300 dpi: 3.125 times the
  // screen's) that text's growth. The plot area spans rows 45 to 345 (100 pixels a unit);
  // the ordinate label "2" ends a gap before it.
  struct Case {
    double scale;
    bool scaleFonts;
    int pixelsPerInch;
    int gap;
  };
  const Case cases[] = {{1, false, 96, 3}, {2, false, 96, 6}, {2, true, 96, 6}, {2, false, 300, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << (c.scaleFonts ? " scaled fonts " : " ") << c.pixelsPerInch);
    tavtest::PlaceFrame(frame, 10, 20, 520, 350, 20, 25);
    grid.Vertical.SetDivisions({1, 2, 5});
    grid.Horizontal.SetDivisions({1, 2, 5});
    grid.Vertical.Distance = 120;
    grid.Horizontal.Distance = 100;
    View(0, 10, 0, 3);
    foil.Scale = c.scale;
    foil.ScaleFonts = c.scaleFonts;
    foil.PixelsPerInch = c.pixelsPerInch;
    Draw();
    const auto texts = canvas.CallsOf(TCanvasOp::TextOut);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].Text, "5");
    EXPECT_EQ(texts[0].Points[0], (TPoint{267, 345 + c.gap}));
    EXPECT_EQ(texts[3].Text, "2");
    EXPECT_EQ(texts[3].Points[0], (TPoint{30 - 6 - c.gap, 139}));
  }
}

// Every label written lies whole inside the frame: ordinates too wide for the left margin
// are written in the shorter exact form, and one that still does not fit is left out, never
// cut (a cut "-60000000" would read as a positive number). y from -6e7 to 5e7 (data down to
// -53,415,064) with a step of 2e7; x from 0 to 10 with lines at 5 and 10.
TEST_F(GridTest, WideOrdinatesKeepTheirSignsAndDigits) {
  struct Case {
    int marginX;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {70, {"5", "10", "-60000000", "-40000000", "-20000000", "20000000", "40000000"}},
      {40, {"5", "10", "-6E7", "-4E7", "-2E7", "2E7", "4E7"}},
      // "-6E7" would start 2 pixels left of the frame, "2E7" 4 pixels inside it.
      {25, {"5", "10", "2E7", "4E7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marginX);
    tavtest::PlaceFrame(frame, 10, 20, 520, 340, c.marginX, 20);
    grid.Vertical.SetDivisions({1, 2, 5});
    grid.Horizontal.SetDivisions({1, 2, 5});
    grid.Horizontal.Distance = 30;
    grid.Vertical.Distance = 120;
    View(0, 10, -6e7, 1.1e8);
    ASSERT_DOUBLE_EQ(grid.Horizontal.Step(), 2e7);
    Draw();
    std::vector<std::string> texts;
    for (const auto& call : canvas.CallsOf(TCanvasOp::TextOut)) {
      texts.push_back(call.Text);
      const TSize size = canvas.TextExtent(call.Text);
      EXPECT_GE(call.Points[0].X, 10) << call.Text;
      EXPECT_LE(call.Points[0].X + size.cx, 530) << call.Text;
      EXPECT_GE(call.Points[0].Y, 20) << call.Text;
      EXPECT_LE(call.Points[0].Y + size.cy, 360) << call.Text;
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::LineTo).size(), 7u) << "every line stays";
  }
}

// Labels keep off the axes' labels drawn before them: a label that would meet one is left
// out, and an ordinate set of which one would meet one takes the shorter form first. The
// turned y label "speed of the motor" (108 x 13) covers columns 10 to 23 from row 40 (the
// plot area's top) down to row 148, where the ordinates 2E7 and 4E7 have their rows; the
// x label "time in seconds since start" (162 wide) ends at the plot area's right edge and
// covers the label 10 below it. y from -6e7 to 5e7 with a step of 2e7, x from 0 to 10
// with lines at 5 and 10.
TEST_F(GridTest, LabelsKeepOffTheAxesLabels) {
  struct Case {
    const char* xLabel;
    const char* yLabel;
    int marginX;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"", "", 62, {"5", "10", "-60000000", "-40000000", "-20000000", "20000000", "40000000"}},
      // "40000000" would start at column 21.
      {"", "speed of the motor", 62, {"5", "10", "-6E7", "-4E7", "-2E7", "2E7", "4E7"}},
      // "2E7" and "4E7" would start at column 19.
      {"", "speed of the motor", 30, {"5", "10", "-6E7", "-4E7", "-2E7"}},
      // It covers 10, leaving 5 alone: the next smaller step, 2, labels 2 and 4 (it covers
      // 6 and 8 too).
      {"time in seconds since start", "", 62,
       {"2", "4", "-60000000", "-40000000", "-20000000", "20000000", "40000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.marginX << " \"" << c.xLabel << "\" \"" << c.yLabel << "\"");
    tavtest::PlaceFrame(frame, 10, 20, 520, 340, c.marginX, 20);
    grid.Vertical.SetDivisions({1, 2, 5});
    grid.Horizontal.SetDivisions({1, 2, 5});
    grid.Vertical.Distance = 120;
    grid.Horizontal.Distance = 30;
    View(0, 10, -6e7, 1.1e8);
    ASSERT_DOUBLE_EQ(grid.Vertical.Step(), 5);
    ASSERT_DOUBLE_EQ(grid.Horizontal.Step(), 2e7);
    frame.Axes->XLabel = c.xLabel;
    frame.Axes->YLabel = c.yLabel;
    FoilObjectTest::Draw(*frame.Axes);
    Draw();
    std::vector<std::string> texts;
    for (const auto& call : canvas.CallsOf(TCanvasOp::TextOut)) texts.push_back(call.Text);
    EXPECT_EQ(texts, c.texts);
  }
}

// Labels of one set that would come closer than a blank (6 pixels) to the one written
// before them are left out while their lines stay: abscissa labels 9.2 pixels apart and up
// to 18 wide, ordinate labels 10 pixels apart and 13 high. A left margin of 30 holds the
// ordinates.
TEST_F(GridTest, CrowdedLabelsStandABlankApart) {
  tavtest::PlaceFrame(frame, 10, 20, 520, 340, 30, 20);
  grid.Vertical.SetDivisions({2});
  grid.Horizontal.SetDivisions({1});
  View(0, 10, 0, 3);
  grid.Vertical.Exponent = -1;
  grid.Vertical.MantissaIndex = 0;
  grid.Horizontal.Exponent = -1;
  grid.Horizontal.MantissaIndex = 0;
  ASSERT_DOUBLE_EQ(grid.Vertical.Step(), 0.2);
  ASSERT_DOUBLE_EQ(grid.Horizontal.Step(), 0.1);
  Draw();
  std::vector<std::string> below, left;
  std::vector<TRect> belowBoxes, leftBoxes;
  for (const auto& call : canvas.CallsOf(TCanvasOp::TextOut)) {
    const TSize size = canvas.TextExtent(call.Text);
    const TRect box{call.Points[0].X, call.Points[0].Y, call.Points[0].X + size.cx, call.Points[0].Y + size.cy};
    const bool isBelow = call.Points[0].Y == 343;
    (isBelow ? below : left).push_back(call.Text);
    (isBelow ? belowBoxes : leftBoxes).push_back(box);
  }
  ASSERT_GE(below.size(), 4u);
  ASSERT_GE(left.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(below.begin(), below.begin() + 4), (std::vector<std::string>{"0.2", "0.8", "1.4", "2"}));
  EXPECT_EQ(std::vector<std::string>(left.begin(), left.begin() + 4), (std::vector<std::string>{"0.1", "0.3", "0.5", "0.7"}));
  for (std::size_t i = 1; i < belowBoxes.size(); ++i) EXPECT_GE(belowBoxes[i].Left - belowBoxes[i - 1].Right, 6);
  for (std::size_t i = 1; i < leftBoxes.size(); ++i) EXPECT_GE(leftBoxes[i - 1].Top - leftBoxes[i].Bottom, 6);
  int vertical = 0, horizontal = 0;
  for (const auto& call : canvas.CallsOf(TCanvasOp::MoveTo)) {
    if (call.Points[0].Y == 340) ++vertical;
    if (call.Points[0].X == 40) ++horizontal;
  }
  EXPECT_EQ(vertical, 50) << "0.2 to 10, beside the axis at 0";
  EXPECT_EQ(horizontal, 29) << "0.1 to 2.9: the sum of thirty steps passes 3";
}

TEST(GridLabels, ShortFormIsExactAndShorter) {
  const std::pair<const char*, const char*> cases[] = {
      {"-50000000", "-5E7"}, {"47500000", "4.75E7"}, {"1000", "1E3"},     {"-1200000", "-1.2E6"},
      {"100", "100"},        {"1500", "1500"},       {"12345678", "12345678"}, {"-10", "-10"},
      {"0", "0"},            {"-0.5", "-0.5"},       {"2.5E15", "2.5E15"}, {"NaN", "NaN"},
      {"", ""},              {"-", "-"},
  };
  for (const auto& [label, shortForm] : cases) {
    SCOPED_TRACE(label);
    EXPECT_EQ(cls_Grid::ShortForm(label), shortForm);
  }
}

TEST_F(GridTest, LinesUseThePreparedPen) {
  grid.LineColor = RGBColor(0, 0, 255);
  grid.LineStyle = psDot;
  grid.Vertical.Distance = 120;
  View(0, 10, 0, 3);
  Draw();
  const auto lines = canvas.CallsOf(TCanvasOp::LineTo);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].Pen.Style, psDot);
  EXPECT_EQ(lines[0].Pen.Color, RGBColor(0, 0, 255));
  EXPECT_EQ(canvas.Pen.Style, psDot) << "the grid changes no canvas tool";
}

TEST_F(GridTest, LogarithmicLinesFallOnEveryMultipleOfEachDecade) {
  frame.LogX = true;
  grid.Vertical.Distance = 120;
  View(1, 999, 0, 3);
  ASSERT_DOUBLE_EQ(grid.Vertical.Step(), 1);
  Draw();
  std::vector<double> values;
  for (double decade : {1.0, 10.0, 100.0})
    for (int k = decade == 1 ? 2 : 1; k <= 9; ++k) values.push_back(k * decade);
  values.push_back(1000);
  std::vector<int> expectedColumns, columns;
  for (double v : values) expectedColumns.push_back(frame.XToCol(v));
  for (const auto& call : canvas.CallsOf(TCanvasOp::MoveTo))
    if (call.Points[0].Y == 340) columns.push_back(call.Points[0].X);
  EXPECT_EQ(columns, expectedColumns) << "1 lies on the axis column and is skipped";
  EXPECT_EQ(expectedColumns.back(), 520);
}

TEST_F(GridTest, AtMostOneLinePerPixelColumn) {
  // A step of one pixel over a view of 501 values: the plot area's 500 columns allow 499
  // passes, of which the first (0) lies on the axis.
  grid.Horizontal.SetDivisions({1});
  View(0, 10, 0, 3);
  grid.Vertical.SetDivisions({2});
  grid.Vertical.Exponent = -2;
  grid.Vertical.MantissaIndex = 0;
  ASSERT_DOUBLE_EQ(grid.Vertical.Step(), 0.02);
  Draw();
  int vertical = 0;
  for (const auto& call : canvas.CallsOf(TCanvasOp::MoveTo))
    if (call.Points[0].Y == 340) ++vertical;
  EXPECT_EQ(vertical, 498);
}

TEST_F(GridTest, IsNeverPicked) {
  View(0, 10, 0, 3);
  EXPECT_FALSE(grid.IsOver({270, 200}));
  EXPECT_FALSE(grid.IsOver({20, 330}));
}
