// Views that a 32-bit pixel offset or a scale kept away from zero cannot show: abscissas
// far from zero (Unix times, a deep zoom), very wide and very narrow views. The mapping,
// panning, zooming, the grid's steps and lines, a track's drawing and hit test all follow
// such a view exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "platform/RecordingCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "tests/support/PlotTestSupport.h"

using nms_TavCommon::RoundToInt;

namespace {

constexpr double UnixTime = 1.7e9;

// A frame whose plot area is 520 x 300 pixels: columns 20 to 540, rows 30 to 330.
class ExtremeViews : public ::testing::Test {
protected:
  // The class-wide defaults the tests change, put back after each.
  cls_PlotDefaults defaults_;
  tavtest::ScriptedPlotHost host;
  cls_Frame frame{&host};
  TRecordingCanvas canvas;
  cls_Foil foil{&canvas, TRect{0, 0, 800, 400}, 1.0, false};

  void SetUp() override { tavtest::PlaceFrame(frame, 10, 20, 540, 320, 10, 10); }

  // Gives the frame a sampled track (owned by the frame) with these samples.
  cls_DataFnTrack* AddTrack(const std::vector<double>& xs, const std::vector<double>& ys) {
    auto* track = new cls_DataFnTrack("t");
    for (std::size_t i = 0; i < xs.size(); ++i) track->AddSample(xs[i], ys[i]);
    frame.AddTrack(track);
    return track;
  }
  // The columns of the vertical grid lines the grid draws (those reaching the bottom row).
  std::vector<int> VerticalGridColumns() {
    canvas.Clear();
    frame.Grid->DrawOnFoil(foil);
    std::vector<int> columns;
    for (const auto& call : canvas.CallsOf(TCanvasOp::MoveTo))
      if (call.Points[0].Y == frame.PlotBottom()) columns.push_back(call.Points[0].X);
    return columns;
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> texts;
    for (const auto& call : canvas.CallsOf(TCanvasOp::TextOut)) texts.push_back(call.Text);
    return texts;
  }
};

}  // namespace

// 101 samples one second apart at Unix time 1.7e9, fitted on 520 pixels: 5.2 pixels per
// second, and every sample in its own column, as near the origin.
TEST_F(ExtremeViews, UnixTimesFitAndMapLikeTimesNearZero) {
  std::vector<double> xs, ys;
  for (int i = 0; i <= 100; ++i) {
    xs.push_back(UnixTime + i);
    ys.push_back(i % 7);
  }
  AddTrack(xs, ys);
  frame.Fit(false);
  EXPECT_EQ(frame.XStart, UnixTime);
  EXPECT_EQ(frame.XSpan, 100);
  EXPECT_DOUBLE_EQ(frame.XScale, 5.2);
  EXPECT_EQ(frame.XOffset, -8.84e9);
  struct Case {
    int second, column;
  };
  for (const Case& c : {Case{0, 20}, Case{1, 25}, Case{2, 30}, Case{50, 280}, Case{99, 535}, Case{100, 540}}) {
    SCOPED_TRACE(c.second);
    EXPECT_EQ(frame.XToCol(UnixTime + c.second), c.column);
  }
  for (int i = 1; i <= 100; ++i) EXPECT_GT(frame.XToCol(xs[i]), frame.XToCol(xs[i - 1])) << i;
  EXPECT_NEAR(frame.ColToX(280), UnixTime + 50, 1e-6);
  EXPECT_NEAR(frame.ColToX(20 + 26), UnixTime + 5, 1e-6);
}

// A pan of n pixels moves the view by n / scale, far from zero too.
TEST_F(ExtremeViews, PanFarFromZeroMovesTheViewByPixelsOverScale) {
  struct Case {
    int dx;
    double start;
    int columnOfTheOldStart;
  };
  const Case cases[] = {{10, UnixTime - 10 / 5.2, 30}, {-26, UnixTime + 5, -6}, {0, UnixTime, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    frame.SetXView(UnixTime, 100);
    frame.SetYView(0, 3);
    frame.Pan(c.dx, 0);
    EXPECT_NEAR(frame.XStart, c.start, 1e-6);
    EXPECT_EQ(frame.XSpan, 100);
    EXPECT_EQ(frame.XToCol(UnixTime), c.columnOfTheOldStart);
  }
}

// A window of 1e-4 at x = 1000 (5.2e6 pixels per unit, an offset of -5.2e9) and a zoom
// into its middle.
TEST_F(ExtremeViews, DeepZoomFarFromZeroKeepsEveryPixel) {
  frame.SetXView(1000, 1e-4);
  frame.SetYView(0, 3);
  EXPECT_EQ(frame.XToCol(1000), 20);
  EXPECT_EQ(frame.XToCol(1000 + 5e-5), 280);
  EXPECT_EQ(frame.XToCol(1000 + 1e-4), 540);
  EXPECT_NEAR(frame.ColToX(280), 1000 + 5e-5, 1e-12);
  frame.ZoomToRect({150, 100, 410, 200});
  EXPECT_NEAR(frame.XStart, 1000 + 2.5e-5, 1e-12);
  EXPECT_NEAR(frame.XSpan, 5e-5, 1e-12);
  EXPECT_EQ(frame.XToCol(1000 + 5e-5), 280);
}

// A view 1e20 wide on 640 pixels has 6.4e-18 pixels per unit, a valid scale: the mapping
// goes both ways, a zoom to the middle half gives the middle half, and one pixel is
// 1.5625e17 units wide.
TEST_F(ExtremeViews, VeryWideViewsMapBothWays) {
  tavtest::PlaceFrame(frame, 10, 20, 660, 320, 10, 10);
  frame.SetXView(0, 1e20);
  frame.SetYView(0, 10);
  EXPECT_DOUBLE_EQ(frame.XScale, 6.4e-18);
  EXPECT_DOUBLE_EQ(frame.ColToX(340), 5e19);
  EXPECT_EQ(frame.XToCol(5e19), 340);
  EXPECT_EQ(frame.XToCol(1e20), 660);
  EXPECT_DOUBLE_EQ(frame.XUnitsPerPixel(), 1.5625e17);
  frame.ZoomToRect({180, 100, 500, 200});
  EXPECT_DOUBLE_EQ(frame.XStart, 2.5e19);
  EXPECT_DOUBLE_EQ(frame.XSpan, 5e19);
}

// A view 1e-20 wide on 520 pixels: 5.2e22 pixels per unit.
TEST_F(ExtremeViews, VeryNarrowViewsMapBothWays) {
  frame.SetXView(0, 1e-20);
  frame.SetYView(-1e-20, 3e-20);
  EXPECT_DOUBLE_EQ(frame.XScale, 5.2e22);
  EXPECT_EQ(frame.XToCol(5e-21), 280);
  EXPECT_DOUBLE_EQ(frame.ColToX(280), 5e-21);
  EXPECT_DOUBLE_EQ(frame.YScale, 1e22);
  EXPECT_EQ(frame.YToRow(0), 230);
  EXPECT_DOUBLE_EQ(frame.RowToY(30), 2e-20);
}

// Divisions 1, 2, 5 and 100 pixels between lines, as the options give by default.
TEST_F(ExtremeViews, GridFollowsFarAndWideViews) {
  frame.Grid->Vertical.SetDivisions({1, 2, 5});
  frame.Grid->Vertical.Distance = 100;
  frame.SetYView(0, 3);
  struct Case {
    const char* name;
    int frameWidth;
    double start, span;
    double step;
    std::vector<int> columns;
    std::string firstLabel;
  };
  // Unix times: 5.2 pixels per second, raw step 19.2, step 20. 1e20 on 640 pixels: raw
  // step 1.5625e19, step 2e19; the line at 0 lies on the axis. Unix times in milliseconds,
  // a second wide: 0.52 pixels per millisecond, step 200, its multiples far beyond the
  // int range. A bottom margin of 20 holds the labels; the label of the line on the plot
  // area's left edge would reach out of the frame and is left out.
  const std::vector<Case> cases = {
      {"Unix times", 540, UnixTime, 100, 20, {20, 124, 228, 332, 436, 540}, "1700000020"},
      {"very wide", 660, 0, 1e20, 2e19, {148, 276, 404, 532, 660}, "2E19"},
      {"milliseconds", 540, UnixTime * 1000, 1000, 200, {20, 124, 228, 332, 436, 540}, "1700000000200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::PlaceFrame(frame, 10, 20, c.frameWidth, 320, 10, 20);
    frame.SetXView(c.start, c.span);
    EXPECT_DOUBLE_EQ(frame.Grid->Vertical.Step(), c.step);
    EXPECT_EQ(VerticalGridColumns(), c.columns);
    const std::vector<std::string> labels = Labels();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), c.firstLabel);
  }
}

// Drawn across the whole frame (the option default), a track over a view 1e20 wide runs to
// its last sample at the plot area's right edge, and the hit test finds it where it is
// drawn.
TEST_F(ExtremeViews, TrackOverAVeryWideViewIsDrawnWholeAndHit) {
  tavtest::PlaceFrame(frame, 10, 20, 660, 320, 10, 10);
  cls_Frame::PlotAlsoOnMargins = true;
  std::vector<double> xs, ys;
  for (int k = 0; k <= 10; ++k) {
    xs.push_back(k * 1e19);
    ys.push_back(k);
  }
  cls_DataFnTrack* track = AddTrack(xs, ys);
  frame.SetXView(0, 1e20);
  frame.SetYView(0, 10);
  canvas.Clear();
  track->DrawOnFoil(foil);
  const auto polylines = canvas.CallsOf(TCanvasOp::Polyline);
  ASSERT_EQ(polylines.size(), 1u);
  EXPECT_EQ(polylines[0].Points.front(), (TPoint{20, 330}));
  EXPECT_EQ(polylines[0].Points.back(), (TPoint{660, 30}));
  EXPECT_EQ(polylines[0].Points.size(), 11u);
  EXPECT_TRUE(track->IsOver({340, 180}));
  EXPECT_DOUBLE_EQ(track->LastX, 5e19);
  EXPECT_FALSE(track->IsOver({340, 100}));
}
