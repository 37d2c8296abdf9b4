// The analytic function tracks: domains, point values, point counts, and the drawing once
// per pixel column with broken and joined curves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "platform/RecordingCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tracks.h"
#include "tests/support/PlotTestSupport.h"

using nms_TavCommon::Huge;
using nms_TavCommon::MaxInt;
using nms_TavCommon::NaN;

namespace {

// A frame of 120 x 120 at the origin, margins 10: plot columns 10 to 109.
class AnalyticTrack : public ::testing::Test {
protected:
  cls_Frame frame{nullptr};
  TRecordingCanvas canvas;
  cls_Foil foil;

  void SetUp() override {
    tavtest::PlaceFrame(frame, 0, 0, 120, 120, 10, 10);
    foil.Canvas = &canvas;
  }
  // Attaches the fixture's frame before each draw, because a track needs a frame to place its
  // pixel columns, and clears the canvas so that only this draw's calls are recorded.
  void DrawTrack(cls_AnalyticFnTrack& track) {
    track.Frame = &frame;
    canvas.Clear();
    track.DrawOnFoil(foil);
  }
};

TEST_F(AnalyticTrack, ConstructionDefinesEverywhere) {
  // Given an empty name, the track takes the name "y" and a domain of all reals.
  cls_HarmonicTrack track("");
  EXPECT_EQ(track.Name, "y");
  EXPECT_EQ(track.IndVarMin, -Huge);
  EXPECT_EQ(track.IndVarMax, Huge);
  EXPECT_EQ(track.XMin, 0);
  EXPECT_EQ(track.XMax, 10);
  EXPECT_EQ(track.YMin, 0);
  EXPECT_EQ(track.YMax, 10);
  EXPECT_EQ(track.MinStep(), Huge);  // no frame yet
}

TEST_F(AnalyticTrack, FunctionsAndDomains) {
  cls_HyperbolaTrack hyperbola("h");
  cls_ExponentialTrack exponential("e");
  cls_HarmonicTrack harmonic("s");
  cls_PolynomialTrack polynomial("p");
  struct Case {
    const char* Name;
    cls_AnalyticFnTrack& Track;
    double X, Y;
  };
  // Points outside a function's domain give NaN. EXPECT_EQ compares with it, so this undefined
  // value must compare equal to itself. The exponential is undefined just past 709.78 and equally
  // far below zero.
  const std::vector<Case> cases = {
      {"1/x", hyperbola, 4, 0.25},
      {"1/x at 0", hyperbola, 0, NaN},
      {"1/x within Eps of 0", hyperbola, 1e-17, NaN},
      {"exp", exponential, 1, std::exp(1.0)},
      {"exp inside", exponential, 709.7, std::exp(709.7)},
      {"exp beyond ln MaxDouble", exponential, 709.8, NaN},
      {"exp far below", exponential, -709.8, NaN},
      {"sin", harmonic, 0.5, std::sin(0.5)},
      {"x x - x", polynomial, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Worked case: the polynomial at 3 gives 3 * 3 - 3 = 6.
    EXPECT_EQ(c.Track.ValueAt(c.X), c.Y);
  }
}

TEST_F(AnalyticTrack, ValuesAtStepsOnePixel) {
  // With 100 plot columns over one unit, one pixel step is Dx = 0.01. Dy is then sin(0.01), and
  // the slope is sin(0.01) / 0.01, about 0.99998.
  frame.SetXView(0, 1);  // 100 pixels per unit
  cls_HarmonicTrack harmonic("s");
  harmonic.Frame = &frame;
  const st_TrackValues v = harmonic.ValuesAt(0);
  EXPECT_EQ(v.X, 0);
  EXPECT_EQ(v.Y, 0);
  EXPECT_DOUBLE_EQ(v.Dx, 0.01);
  EXPECT_DOUBLE_EQ(v.Dy, std::sin(0.01));
  EXPECT_NEAR(v.Slope, 1, 1e-4);

  cls_HyperbolaTrack hyperbola("h");
  hyperbola.Frame = &frame;
  const st_TrackValues outside = hyperbola.ValuesAt(0);
  // At 0 the hyperbola has no value, so no field is defined.
  for (double f : {outside.X, outside.Y, outside.Dx, outside.Dy, outside.Slope}) EXPECT_EQ(f, NaN);
  // One step further the function has no value: no difference and no slope.
  const st_TrackValues edge = hyperbola.ValuesAt(-0.01);
  // At -0.01 the value is -1 / 0.01 = -100, but the next step lands on 0.
  EXPECT_EQ(edge.Y, -100);
  EXPECT_EQ(edge.Dy, NaN);
  EXPECT_EQ(edge.Slope, NaN);
}

TEST_F(AnalyticTrack, StatisticsAreNotOffered) {
  cls_PolynomialTrack track("p");
  // Analytic tracks offer no statistics over a range: the count is zero and every measure is
  // undefined.
  const st_TrackStatistics s = track.Statistics(-1, 5);
  EXPECT_EQ(s.Count, 0);
  for (double f : {s.XSpan, s.XStart, s.XEnd, s.YDelta, s.YRange, s.YMax, s.YMin, s.Integral, s.Mean, s.Rms,
                   s.StdDev})
    EXPECT_EQ(f, NaN);
}

TEST_F(AnalyticTrack, PointsCountIsTheColumnsOfTheExtent) {
  frame.SetXView(0, 2);  // 50 pixels per unit
  cls_HarmonicTrack track("s");
  EXPECT_EQ(track.PointsCount(), 0);  // no frame: a pixel is unboundedly wide
  track.Frame = &frame;
  // The default extent of 0 to 10 at 50 pixels per unit gives 10 * 50 = 500 columns.
  EXPECT_EQ(track.PointsCount(), 500);
  track.XMax = 1e300;
  // An extent of 1e300 units overflows int, so the count clamps to MaxInt; the negative extent
  // clamps to MinInt.
  EXPECT_EQ(track.PointsCount(), MaxInt);
  track.XMax = -1e300;
  EXPECT_EQ(track.PointsCount(), nms_TavCommon::MinInt);
}

// Columns at 60 + 10 x, rows at 60 - 10 y: the column of x = 0 is undefined and breaks
// the curve into two branches.
TEST_F(AnalyticTrack, HyperbolaBreaksAtZero) {
  frame.SetXView(-5, 10);
  frame.SetYView(-5, 10);
  cls_HyperbolaTrack track("h");
  DrawTrack(track);
  const std::vector<TCanvasCall> moves = canvas.CallsOf(TCanvasOp::MoveTo);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].Points[0], (TPoint{11, 62}));  // the column after the first evaluated
  // x = 0.1 falls in column 61, and y = 10 maps to row 60 - 100 = -40, above the frame.
  EXPECT_EQ(moves[1].Points[0], (TPoint{61, -40}));
  EXPECT_EQ(canvas.CallsOf(TCanvasOp::LineTo).size(), 49u + 48u);
  // No call lands on column 60, the undefined x = 0.
  for (const TCanvasCall& call : canvas.Calls) EXPECT_NE(call.Points[0].X, 60);
  // Once drawing ends, the shared broken-line flag reads false again.
  EXPECT_FALSE(cls_AnalyticFnTrack::LineBroken);
}

TEST_F(AnalyticTrack, LogarithmicAxisJoinsAcrossWhatItCannotShow) {
  frame.SetXView(0, 2);
  // On a logarithmic axis, y = x x - x is not positive for x from 0 to 1, so those columns map to
  // row MaxInt. The curve is joined there, not broken.
  frame.SetLogY(true);
  frame.SetYView(0.01, 99.99);
  cls_PolynomialTrack track("p");
  DrawTrack(track);
  const std::vector<TCanvasCall> moves = canvas.CallsOf(TCanvasOp::MoveTo);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].Points[0], (TPoint{11, MaxInt}));
  const std::vector<TCanvasCall> lines = canvas.CallsOf(TCanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 49u);  // x above 1: columns 61 to 109
  EXPECT_EQ(lines[0].Points[0].X, 61);
  // The first LineTo starts from the unshowable point at column 11, so the curve reaches across
  // everything up to column 61.
  EXPECT_EQ(lines[0].From, (TPoint{11, MaxInt}));
}

TEST_F(AnalyticTrack, DrawsAcrossTheMarginsWhenAsked) {
  frame.SetXView(0, 10);
  cls_HarmonicTrack track("s");
  {
    // The scoped defaults object restores PlotAlsoOnMargins when the block ends, so the setting
    // does not leak into later tests.
    const cls_PlotDefaults defaults;
    cls_Frame::PlotAlsoOnMargins = true;
    DrawTrack(track);
  }
  const std::vector<TCanvasCall> lines = canvas.CallsOf(TCanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 119u);  // columns 1 to 119 after the first point
  EXPECT_EQ(canvas.Calls[0].Points[0].X, 1);
  EXPECT_EQ(lines.back().Points[0].X, 119);
}

TEST_F(AnalyticTrack, HitTestOutsideTheDomainIsFalse) {
  frame.SetXView(-5, 10);
  frame.SetYView(-5, 10);
  cls_HyperbolaTrack track("h");
  track.Frame = &frame;
  // Here x = 1 lies in column 70 and y = 1 in row 50. Row 56 is 6 away and still counts; row 57 is
  // 7 away and does not.
  EXPECT_TRUE(track.IsOver({70, 56}));  // x = 1, y = 1 at row 50, within LineWeight + 5
  EXPECT_FALSE(track.IsOver({70, 57}));
  // Column 60 is x = 0, where the hyperbola has no value.
  EXPECT_FALSE(track.IsOver({60, 60}));
  // The last hit test still leaves LastX at the abscissa it tested, even though the function is
  // undefined there.
  EXPECT_EQ(track.LastX, 0);
}

}  // namespace
