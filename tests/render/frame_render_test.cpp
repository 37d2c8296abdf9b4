// Data files loaded into frames and drawn whole on the raster canvas, checked at chosen
// pixels (fonts differ by machine, so no whole-image comparison).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <string>

#include "common/Unt_colors.h"
#include "plot/Unt_tracks.h"
#include "tests/support/RenderSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A 400 x 300 frame with margins of 10: the plot area spans columns 10 to 390 and rows
// 10 to 290.
class FrameRenderTest : public ::testing::Test {
protected:
  tavtest::FrameRender render{400, 300};
  cls_Frame& frame = render.frame;

  void LoadAndDraw(const std::string& file) {
    render.Load(tavtest::DataPath("data/" + file));
    render.Render();
  }
  TColor At(int x, int y) { return render.canvas.Pixel(x, y); }
  // The pixel at a sample of the track: a polyline vertex, which the next segment paints.
  TColor AtSample(double x, double y) { return At(frame.XToCol(x), frame.YToRow(y)); }
  TColor TrackColor(int n) { return (*frame.TrackAt(n))->LineColor; }
  // How many pixels of the column between the rows (inclusive) have the colour.
  int CountInColumn(int x, int top, int bottom, TColor colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y) n += At(x, y) == colour ? 1 : 0;
    return n;
  }
};

}  // namespace

TEST_F(FrameRenderTest, PlainColumnsDrawFrameBackgroundAndTracks) {
  LoadAndDraw("plain_two_columns.txt");
  ASSERT_EQ(frame.MarginX, 10);
  // Border and plot-area rectangle in the border colour, background elsewhere: on a row
  // between the grid's lines at the ordinates 4 and 5 (the step of 10 labels nothing that
  // the margin of 10 holds, so the grid takes the step 1, whose single digits it holds).
  const int row = frame.YToRow(4.5);
  EXPECT_EQ(At(0, row), frame.LineColor);
  EXPECT_EQ(At(399, row), frame.LineColor);
  EXPECT_EQ(At(389, row), frame.LineColor);
  EXPECT_EQ(At(5, row), frame.AreaColor);
  EXPECT_EQ(At(300, row), frame.AreaColor);
  // The legend box is filled in its own colour, over the plot, with its spacing from the
  // first draw on, and each row shows its track's sample stroke.
  const cls_Legend& legend = *frame.Legend;
  EXPECT_EQ(At(legend.GetLeft() + 5, legend.GetTop() + 3), cls_Legend::LegendColor);
  EXPECT_EQ(legend.MarginX, cls_Legend::LegendSpacing);
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    const int y = legend.GetTop() + legend.MarginY + legend.RowHeight / 2 + row * legend.RowHeight;
    for (int dx : {1, legend.StrokeLength / 2, legend.StrokeLength - 1})
      EXPECT_EQ(At(legend.GetLeft() + legend.MarginX + dx, y), TrackColor(row)) << dx;
  }
  // y = index and y = 2 at their samples, in their automatic colours.
  EXPECT_NE(TrackColor(0), TrackColor(1));
  for (double x : {3.0, 6.0, 9.0}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(AtSample(x, x), TrackColor(0));
    EXPECT_EQ(AtSample(x, 2), TrackColor(1));
  }
  // The horizontal track is one solid pixel row between its samples.
  const int trackRow = frame.YToRow(2);
  for (int x = frame.XToCol(3); x < frame.XToCol(4); ++x) EXPECT_EQ(At(x, trackRow), TrackColor(1)) << x;
  EXPECT_EQ(At(frame.XToCol(3.5), trackRow - 1), frame.AreaColor);
}

TEST_F(FrameRenderTest, HeaderTitleIsWrittenInTheTopMargin) {
  LoadAndDraw("header_with_units.txt");
  int ink = 0;
  for (int y = 1; y < 10; ++y)
    for (int x = 11; x < 120; ++x) ink += At(x, y) != frame.AreaColor ? 1 : 0;
  EXPECT_GT(ink, 10);
  // Nothing is written in the top margin's right half.
  for (int y = 1; y < 10; ++y) EXPECT_EQ(At(300, y), frame.AreaColor);
  EXPECT_EQ(AtSample(2, 40), TrackColor(0));
}

TEST_F(FrameRenderTest, SeveralOrdinatesEachInTheirColour) {
  LoadAndDraw("several_ordinates.txt");
  ASSERT_EQ(frame.Tracks.size(), 3u);
  EXPECT_EQ(AtSample(4, 5), TrackColor(0));
  EXPECT_EQ(AtSample(4, -5), TrackColor(1));
  EXPECT_EQ(AtSample(2, 0), TrackColor(2));
}

TEST_F(FrameRenderTest, MarkersAreDashedLinesAcrossThePlotArea) {
  LoadAndDraw("markers.txt");
  const int column = frame.XToCol(2.5);
  const int plotHeight = frame.PlotBottom() - frame.PlotTop();
  const int red = CountInColumn(column, frame.PlotTop(), frame.PlotBottom(), cls_Marker::MarkerLineColor);
  EXPECT_GT(red, plotHeight / 4);
  EXPECT_LT(red, plotHeight);  // dashed
  // Nothing of the marker outside the plot area's rows.
  EXPECT_EQ(At(column, frame.PlotBottom() + 3), frame.AreaColor);
}

TEST_F(FrameRenderTest, LogarithmicAxesDrawAPowerLawStraight) {
  render.Load(tavtest::DataPath("data/logarithmic.txt"));
  frame.SetLogX(true);
  frame.SetLogY(true);
  render.Render();
  for (double v : {10.0, 100.0, 1000.0}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(AtSample(v, v), TrackColor(0));
  }
  // Decades are evenly spaced.
  EXPECT_NEAR(frame.XToCol(1000) - frame.XToCol(100), frame.XToCol(100) - frame.XToCol(10), 1);
  // The line between two samples is the straight segment between them.
  const int x = (frame.XToCol(10) + frame.XToCol(100)) / 2;
  const int y = (frame.YToRow(10) + frame.YToRow(100)) / 2;
  int near = 0;
  for (int dy = -1; dy <= 1; ++dy) near += At(x, y + dy) == TrackColor(0) ? 1 : 0;
  EXPECT_GE(near, 1);
}

// 2000 samples on 640 columns give bars of half width 0: each still paints its column.
TEST(FrameRenderHistograms, DenseSamplesShowABarInEveryColumn) {
  tavtest::FrameRender render{660, 300};
  cls_Frame& frame = render.frame;
  auto* track = new cls_DataFnTrack("bars");
  for (int i = 0; i < 2000; ++i) track->AddSample(i, i % 2 == 0 ? 2 : 3);  // every sample is drawn
  ASSERT_TRUE(frame.AddTrack(track));
  track->DrawHistograms = true;
  track->StrokeLines = false;
  frame.SetXView(0, 2000);
  frame.SetYView(0, 10);
  render.Render();
  const int row = frame.YToRow(1);
  int bars = 0;
  for (int x = frame.XToCol(0); x <= frame.XToCol(1999); ++x) bars += render.canvas.Pixel(x, row) == track->LineColor;
  EXPECT_EQ(bars, frame.XToCol(1999) - frame.XToCol(0) + 1);
  EXPECT_EQ(render.canvas.Pixel(frame.XToCol(1999) + 1, row), frame.AreaColor);
}

TEST(RenderDataFileToPng, WritesTheDrawnFrame) {
  tavtest::TempDir dir;
  const std::string png = dir.File("plain.png");
  ASSERT_TRUE(tavtest::RenderDataFileToPng(tavtest::DataPath("data/plain_two_columns.txt"), 320, 200, png));
  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 320);
  EXPECT_EQ(image.height(), 200);
  // The border: the background colour made darker.
  const TColor border = ChangeLightness(cls_Frame::FrameColor, 20);
  EXPECT_EQ(image.pixel(0, 100) & 0xFFFFFFu, qRgb(GetRValue(border), GetGValue(border), GetBValue(border)) & 0xFFFFFFu);
  EXPECT_FALSE(tavtest::RenderDataFileToPng(tavtest::DataPath("data/plain_two_columns.txt"), 320, 200,
                                            dir.File("missing/plain.png")));
}

// A legend taller than the picture: rows that begin below the clip are left out, and the
// pixels inside the clip stay those of the legend drawn whole, also near the clip's edge
// where thick pens and point marks reach up into it, on the screen and on a larger foil.
TEST(LegendRender, RowsBelowTheClipLeaveThePixelsAsDrawnWhole) {
  for (const double scale : {1.0, 3.0}) {
    SCOPED_TRACE(scale);
    const int width = 300, height = 400, clipBottom = 150;
    tavtest::FrameRender clipped{width, height}, whole{width, height};
    for (tavtest::FrameRender* render : {&clipped, &whole}) {
      for (int i = 0; i < 40; ++i) {
        auto* track = new cls_DataFnTrack("track " + std::to_string(i));
        track->LineWeight = 1 + i % 6;
        track->MarkPoints = i % 3 == 0;
        track->PointStyle = cls_Track::PointStyles[static_cast<std::size_t>(i) % 4];
        track->FillAreas = i % 4 == 1;
        render->frame.AddTrack(track);
      }
      render->host.FoilScale = scale;
    }
    clipped.canvas.SetClipRect(TRect{0, 0, width, clipBottom});
    cls_Foil clippedFoil{&clipped.canvas, TRect{0, 0, width, height}, scale, false};
    cls_Foil wholeFoil{&whole.canvas, TRect{0, 0, width, height}, scale, false};
    clipped.frame.Legend->DrawOnFoil(clippedFoil);
    whole.frame.Legend->DrawOnFoil(wholeFoil);
    ASSERT_GT(whole.frame.Legend->GetTop() + whole.frame.Legend->Height, height);
    int differing = 0;
    for (int y = 0; y < clipBottom; ++y)
      for (int x = 0; x < width; ++x) differing += clipped.canvas.Pixel(x, y) != whole.canvas.Pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
  }
}
