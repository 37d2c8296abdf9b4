/*
 * Checks how a frame picks its view: fitting to the union of its tracks' extents or to one track,
 * with or without the origin, and how Pan and ZoomToRect move and rescale it. Each test sets or
 * fits a view, acts, then compares XStart, XSpan, YStart, YSpan and the scale and offset derived
 * from them. The expected values follow from a plot area 500 pixels wide from column 20, and 300
 * pixels tall from row 30 to row 330.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "tests/plot/frames_test_support.h"

using frametest::FrameTest;

namespace {

// Bounds of one test track on each axis, in the order AddExtent takes them.
struct Extent {
  double xMin, xMax, yMin, yMax;
};

// An expected view: start and span on each axis.
struct View {
  double xStart, xSpan, yStart, ySpan;
};

// DOUBLE_EQ rather than exact equality, so fit and zoom arithmetic may differ from the table by a
// few ulps.
void ExpectView(const cls_Frame& frame, const View& v) {
  EXPECT_DOUBLE_EQ(frame.XStart, v.xStart);
  EXPECT_DOUBLE_EQ(frame.XSpan, v.xSpan);
  EXPECT_DOUBLE_EQ(frame.YStart, v.yStart);
  EXPECT_DOUBLE_EQ(frame.YSpan, v.ySpan);
}

}  // namespace

using FrameFit = FrameTest;

TEST_F(FrameFit, TracksExtentIsTheUnionOfAllTracks) {
  // With no tracks GetTracksExtent returns false; the preset 1 to 4 shows the struct is left as it
  // was.
  st_TracksExtent untouched{1, 2, 3, 4};
  EXPECT_FALSE(frame.GetTracksExtent(untouched));
  EXPECT_EQ(untouched.XMin, 1);
  EXPECT_EQ(untouched.YMax, 4);
  AddExtent(0, 5, -1, 1);
  AddExtent(3, 10, 0, 4);
  AddExtent(-2, 1, 0.5, 0.7);
  st_TracksExtent e;
  // The union takes x -2 from the third track, x 10 and y 4 from the second, and y -1 from the
  // first.
  ASSERT_TRUE(frame.GetTracksExtent(e));
  EXPECT_EQ(e.XMin, -2);
  EXPECT_EQ(e.XMax, 10);
  EXPECT_EQ(e.YMin, -1);
  EXPECT_EQ(e.YMax, 4);
}

TEST_F(FrameFit, FitViewsAllTracks) {
  struct Case {
    const char* name;
    std::vector<Extent> tracks;
    bool origin;
    View view;
  };
  // A single value widens to a span of 10 centred on it (x 4 gives -1 to 9, y -7 gives -12 to -2).
  // The origin stretches a range to include 0 (-8 to -2 becomes -8 to 0). With no tracks the view
  // is 0.1 to 10.1 either way.
  const Case cases[] = {
      {"one track", {{2, 8, 1, 3}}, false, {2, 6, 1, 2}},
      {"one track with the origin", {{2, 8, 1, 3}}, true, {0, 8, 0, 3}},
      {"all abscissas equal", {{4, 4, 1, 3}}, false, {-1, 10, 1, 2}},
      {"all abscissas equal, with the origin", {{4, 4, 1, 3}}, true, {-1, 10, 0, 3}},
      {"all ordinates equal", {{2, 8, -7, -7}}, false, {2, 6, -12, 10}},
      {"negative range with the origin", {{-8, -2, -3, -1}}, true, {-8, 8, -3, 3}},
      {"two tracks", {{0, 5, -1, 1}, {3, 10, 0, 4}}, false, {0, 10, -1, 5}},
      {"no tracks", {}, false, {0.1, 10, 0.1, 10}},
      {"no tracks with the origin", {}, true, {0.1, 10, 0.1, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's tracks so each case fits only its own.
    for (cls_Track* t : frame.Tracks) delete t;
    frame.Tracks.clear();
    for (const Extent& e : c.tracks) AddExtent(e.xMin, e.xMax, e.yMin, e.yMax);
    frame.Fit(c.origin);
    ExpectView(frame, c.view);
    // After a fit, the view's start lies exactly on the plot area's left column and bottom row.
    EXPECT_EQ(frame.XToCol(c.view.xStart), frame.PlotLeft());
    EXPECT_EQ(frame.YToRow(c.view.yStart), frame.PlotBottom());
  }
}

TEST_F(FrameFit, FitWithTheOriginOnALogarithmicAxisStartsAtAThousandth) {
  AddExtent(2, 8, 1, 3);
  frame.LogX = true;
  frame.Fit(true);
  // A logarithmic axis cannot start at 0, so the origin is taken as 0.001, while the span stays 8.
  EXPECT_EQ(frame.XStart, 0.001);
  EXPECT_EQ(frame.XSpan, 8);
  EXPECT_EQ(frame.YStart, 0);
}

TEST_F(FrameFit, FitToTrackViewsOneTrackOrTheDefault) {
  struct Case {
    const char* name;
    bool track;
    Extent extent;
    View view;
  };
  // Unlike Fit, FitToTrack keeps a single value and gives it a span of Eps instead of 10.
  const double eps = nms_TavCommon::Eps;
  const Case cases[] = {
      {"a track", true, {2, 8, 1, 3}, {2, 6, 1, 2}},
      {"a degenerate track", true, {4, 4, -1, -1}, {4, eps, -1, eps}},
      {"no track", false, {}, {0.1, 10, 0.1, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frametest::ExtentTrack track(c.extent.xMin, c.extent.xMax, c.extent.yMin, c.extent.yMax);
    frame.FitToTrack(c.track ? &track : nullptr);
    ExpectView(frame, c.view);
  }
}

// Each one-axis fit changes only its own axis, so the view set on the other axis survives.
TEST_F(FrameFit, FitOneAxisToATrackLeavesTheOther) {
  frametest::ExtentTrack track(2, 8, 1, 3);
  frame.SetYView(-5, 1);
  frame.FitXToTrack(&track);
  ExpectView(frame, {2, 6, -5, 1});
  frame.SetXView(-5, 1);
  frame.FitYToTrack(&track);
  ExpectView(frame, {-5, 1, 1, 2});
}

// A sampled track emptied by a crop has undefined extents: it takes no part in the fit,
// and fitting to it alone gives the default view, as fitting to no track does.
TEST_F(FrameFit, ATrackWithoutSamplesTakesNoPartInTheFit) {
  // Samples x from, from+1 … from+10 with y falling from 100-from. The crop to 0..5 leaves the
  // first track at x 0 to 5, y 100 to 95, and empties the second.
  auto addSampled = [this](double from) {
    auto* track = new cls_DataFnTrack("t");
    for (int i = 0; i <= 10; ++i) track->AddSample(from + i, 100 - from - i);
    frame.AddTrack(track);
    return track;
  };
  addSampled(0);
  cls_DataFnTrack* second = addSampled(20);
  frame.CropTracks(0, 5);
  ASSERT_EQ(second->PointsCount(), 0);
  frame.Fit(false);
  ExpectView(frame, {0, 5, 95, 5});
  frame.Fit(true);
  ExpectView(frame, {0, 5, 0, 100});
  frame.FitToTrack(second);
  ExpectView(frame, {0.1, 10, 0.1, 10});
  // With no samples left anywhere, the default view.
  frame.CropTracks(40, 50);
  // Moves the view away from the default, so the next check shows that Fit itself restores it.
  frame.SetXView(3, 4);
  frame.Fit(true);
  ExpectView(frame, {0.1, 10, 0.1, 10});
  st_TracksExtent untouched{1, 2, 3, 4};
  EXPECT_FALSE(frame.GetTracksExtent(untouched));
  EXPECT_EQ(untouched.XMin, 1);
}

// ---- Pan -------------------------------------------------------------------------------

using FramePan = FrameTest;

// View x 0.1 to 10.1 (50 pixels per unit, offset -5), y 0 to 3 (100 pixels per unit).
TEST_F(FramePan, LinearPanMovesTheDataByPixels) {
  // Each pan adds dx to XOffset and subtracts dy from YOffset. The start is -offset / scale, e.g.
  // dx 10 gives offset 5, start -0.1.
  struct Case {
    int dx, dy;
    int xOffset, yOffset;
    double xStart, yStart;
  };
  const Case cases[] = {
      {0, 0, -5, 0, 0.1, 0},      {10, 0, 5, 0, -0.1, 0},      {0, 10, -5, -10, 0.1, 0.1},
      {-25, -50, -30, 50, 0.6, -0.5}, {500, 300, 495, -300, -9.9, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pan " << c.dx << "," << c.dy);
    frame.SetXView(0.1, 10);
    frame.SetYView(0, 3);
    frame.Pan(c.dx, c.dy);
    EXPECT_EQ(frame.XOffset, c.xOffset);
    EXPECT_EQ(frame.YOffset, c.yOffset);
    EXPECT_DOUBLE_EQ(frame.XStart, c.xStart);
    EXPECT_DOUBLE_EQ(frame.YStart, c.yStart);
    EXPECT_EQ(frame.XSpan, 10);
    EXPECT_EQ(frame.YSpan, 3);
    EXPECT_EQ(frame.XScale, 50);
    EXPECT_EQ(frame.YScale, 100);
  }
}

// At 250 pixels per decade, a pan of 250 moves x down one decade: 1 to 100 becomes 0.1 to 10. At
// 100 pixels per decade, a pan of 100 moves y up one: 1 to 1000 becomes 10 to 10000.
TEST_F(FramePan, LogarithmicPanSetsTheViewUnderTheNewOffset) {
  frame.LogX = frame.LogY = true;
  frame.SetXView(1, 99);     // 250 pixels per decade
  frame.SetYView(1, 999);    // 100 pixels per decade
  frame.Pan(250, 100);
  EXPECT_DOUBLE_EQ(frame.XStart, 0.1);
  EXPECT_DOUBLE_EQ(frame.XSpan, 9.9);
  EXPECT_DOUBLE_EQ(frame.XScale, 250);
  EXPECT_EQ(frame.XOffset, 250);
  EXPECT_DOUBLE_EQ(frame.YStart, 10);
  EXPECT_DOUBLE_EQ(frame.YSpan, 9990);
  EXPECT_EQ(frame.YOffset, -100);
}

// Offsets are whole pixels in double precision: past the int range they keep counting,
// and the view start follows them (50 and 100 pixels per unit).
TEST_F(FramePan, OffsetsPassTheIntRangeWithoutSaturating) {
  frame.SetXView(0.1, 10);
  frame.SetYView(0, 3);
  // Offsets are set directly, five pixels from the int limits, so the pan of 10 carries them past.
  frame.XOffset = nms_TavCommon::MaxInt - 5.0;
  frame.YOffset = nms_TavCommon::MinInt + 5.0;
  frame.Pan(10, 10);
  EXPECT_EQ(frame.XOffset, nms_TavCommon::MaxInt + 5.0);
  EXPECT_EQ(frame.YOffset, nms_TavCommon::MinInt - 5.0);
  EXPECT_DOUBLE_EQ(frame.XStart, -(nms_TavCommon::MaxInt + 5.0) / 50);
  EXPECT_DOUBLE_EQ(frame.YStart, -(nms_TavCommon::MinInt - 5.0) / 100);
}

// ---- Zoom ------------------------------------------------------------------------------

using FrameZoom = FrameTest;

// Columns 70 and 170 map to x 1.1 and 3.1, so a span of 2 over 500 pixels gives 250 per unit. Rows
// 230 and 130 map to y 1 and 2, so 300 pixels per unit.
TEST_F(FrameZoom, ZoomToRectViewsTheRectangleWhateverTheCornerOrder) {
  struct Case {
    const char* name;
    TRect rect;
  };
  const Case cases[] = {
      {"usual order", {70, 130, 170, 230}},
      {"right to left, bottom to top", {170, 230, 70, 130}},
      {"right to left", {170, 130, 70, 230}},
      {"bottom to top", {70, 230, 170, 130}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.SetXView(0.1, 10);
    frame.SetYView(0, 3);
    frame.ZoomToRect(c.rect);
    ExpectView(frame, {1.1, 2, 1, 1});
    EXPECT_DOUBLE_EQ(frame.XScale, 250);
    EXPECT_DOUBLE_EQ(frame.YScale, 300);
    EXPECT_EQ(frame.XToCol(1.1), frame.PlotLeft());
    EXPECT_EQ(frame.XToCol(3.1), frame.PlotRight());
    EXPECT_EQ(frame.YToRow(2), frame.PlotTop());
  }
}

TEST_F(FrameZoom, LogarithmicZoomUsesTheLogarithmicMapping) {
  frame.LogX = true;
  frame.SetXView(1, 99);  // 250 pixels per decade from column 20
  frame.SetYView(0, 3);
  // Column 270 lies one decade above x 1, giving 10. Column 395 lies 1.5 decades above, giving
  // 10^1.5. Half a decade over 500 pixels gives 1000 pixels per decade.
  frame.ZoomToRect({270, 30, 395, 330});
  EXPECT_DOUBLE_EQ(frame.XStart, 10);
  EXPECT_NEAR(frame.XSpan, std::pow(10.0, 1.5) - 10, 1e-12);
  EXPECT_NEAR(frame.XScale, 500 / 0.5, 1e-9);
  ExpectView(frame, {frame.XStart, frame.XSpan, 0, 3});
}

// A zero span counts as Eps: the view keeps its start at the plot area's corner, and one
// pixel is Eps / size wide.
TEST_F(FrameZoom, AnEmptyRectangleGivesAFiniteView) {
  const double eps = nms_TavCommon::Eps;
  frame.SetXView(0.1, 10);
  frame.SetYView(0, 3);
  // A rectangle with no area gives both spans 0; the scales divide the plot size by Eps instead.
  frame.ZoomToRect({70, 130, 70, 130});
  ExpectView(frame, {1.1, 0, 2, 0});
  EXPECT_DOUBLE_EQ(frame.XScale, 500 / eps);
  EXPECT_DOUBLE_EQ(frame.YScale, 300 / eps);
  EXPECT_EQ(frame.XToCol(1.1), frame.PlotLeft());
  EXPECT_EQ(frame.YToRow(2), frame.PlotBottom());
  EXPECT_DOUBLE_EQ(frame.ColToX(frame.PlotRight()), 1.1 + eps);
  EXPECT_DOUBLE_EQ(frame.XUnitsPerPixel(), eps / 500);
}
