// What drawing a sampled track records on the canvas: the visible range, the column-span
// polyline of solid strokes, the undersampled sequence, marks, fills, histograms, the
// legend sample and the hit test; and the inline pixel mapping against the frame's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "platform/RecordingCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_tracks_draw.h"
#include "tests/support/PlotTestSupport.h"

using nms_TavCommon::MaxInt;
using Strings = std::vector<std::string>;

namespace {

// A frame of 120 x 120 pixels at the origin with margins of 10: plot area columns 10 to
// 110 and rows 10 to 110, view 0 to 10 on both axes, so column = 10 + 10 x and
// row = 110 - 10 y; the zero row is 110.
class TrackDrawing : public ::testing::Test {
protected:
  // The class-wide defaults the tests change, put back after each.
  cls_PlotDefaults defaults_;
  cls_Frame frame{nullptr};
  TRecordingCanvas canvas;
  cls_Foil foil;
  std::unique_ptr<cls_DataFnTrack> track = std::make_unique<cls_DataFnTrack>("t");

  void SetUp() override {
    tavtest::PlaceFrame(frame, 0, 0, 120, 120, 10, 10);
    frame.SetXView(0, 10);
    frame.SetYView(0, 10);
    foil.Canvas = &canvas;
    track->Frame = &frame;
    track->LineColor = clBlue;
    track->AreaColor = clGreen;
  }

  void Load(const std::vector<double>& xs, const std::vector<double>& ys) {
    for (std::size_t i = 0; i < xs.size(); ++i) track->AddSample(xs[i], ys[i]);
  }
  Strings Draw() {
    canvas.Clear();
    track->DrawOnFoil(foil);
    return canvas.Trace();
  }
};

TEST_F(TrackDrawing, SolidStrokeIsOnePolyline) {
  Load({0, 1, 2, 3}, {0, 1, 4, 2});
  EXPECT_EQ(Draw(), (Strings{"MoveTo 10,110", "Polyline 10,110 20,100 30,70 40,90", "MoveTo 40,90"}));
  EXPECT_EQ(track->Px, 40);
  EXPECT_EQ(track->Py, 90);
}

TEST_F(TrackDrawing, VisibleRangeTakesOneSampleBeyondEachEnd) {
  struct Case {
    const char* Name;
    bool OnMargins;
    std::vector<double> Xs;
    Strings Want;
  };
  const std::vector<Case> cases = {
      {"view", false, {-3, -1, 2, 11, 12, 13}, {"MoveTo 0,110", "Polyline 0,110 30,110 120,110", "MoveTo 120,110"}},
      // The frame's edges are the abscissas -1 and 11.
      {"margins", true, {-3, -2, 2, 11, 12}, {"MoveTo -10,110", "Polyline -10,110 30,110 120,110", "MoveTo 120,110"}},
      {"all before the view", false, {-5, -4, -1}, {}},
      // The first sample at or past the view's end is the last one drawn.
      {"all after the view", false, {12, 15}, {"MoveTo 130,110", "MoveTo 130,110"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    cls_Frame::PlotAlsoOnMargins = c.OnMargins;
    track = std::make_unique<cls_DataFnTrack>("t");
    track->Frame = &frame;
    Load(c.Xs, std::vector<double>(c.Xs.size(), 0));
    EXPECT_EQ(Draw(), c.Want);
  }
}

// Samples within one pixel column become the vertical span they cover, reaching the last
// sample's row from its nearer extreme.
TEST_F(TrackDrawing, SamplesWithinAColumnBecomeTheirSpan) {
  Load({0, 0.01, 0.02, 0.03, 1, 1.01, 2}, {1, 5, -2, 3, 0, 6, 6});
  EXPECT_EQ(Draw(), (Strings{"MoveTo 10,100", "Polyline 10,100 10,130 10,60 10,80 20,110 20,50 30,50",
                             "MoveTo 30,50"}));
}

TEST_F(TrackDrawing, LongTracksArePaintedInJoinedBatches) {
  tavtest::PlaceFrame(frame, 0, 0, 20020, 120, 10, 10);
  frame.SetXView(0, 20);  // 1000 pixels per unit: one sample per column
  std::vector<double> xs, ys;
  for (int i = 0; i < 20000; ++i) {
    xs.push_back(i * 1e-3);
    ys.push_back(i % 2 == 0 ? 0.0 : 1.0);
  }
  Load(xs, ys);
  Draw();
  const std::vector<TCanvasCall> lines = canvas.CallsOf(TCanvasOp::Polyline);
  ASSERT_GE(lines.size(), 2u);
  std::size_t points = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    points += lines[i].Points.size();
    if (i > 0) {
      EXPECT_EQ(lines[i].Points.front(), lines[i - 1].Points.back()) << "batch " << i;
    }
  }
  EXPECT_EQ(points, 20000 + lines.size() - 1);
}

// On a foil that bounds its drawing calls a batch also ends once its segments cover about
// the foil's CallPixels (here 2^17; each segment its longer side plus the pen width, times
// the pen width): no one drawing call of a long track runs long. The batches join into the
// very chain one polyline draws without a bound.
TEST_F(TrackDrawing, WidePensEndTheBatchesOfALongTrackByTheirArea) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> noise(0.0, 10.0);
  std::vector<double> xs, ys;
  for (int i = 0; i < 100000; ++i) {
    xs.push_back(i * 1e-4);
    ys.push_back(noise(random));
  }
  Load(xs, ys);
  track->LineWeight = 100;
  Draw();
  const std::vector<TCanvasCall> unbounded = canvas.CallsOf(TCanvasOp::Polyline);
  ASSERT_EQ(unbounded.size(), 1u);
  const std::vector<TPoint>& chain = unbounded.front().Points;
  ASSERT_GE(chain.size(), 300u);
  foil.CallPixels = 1 << 17;
  struct Case {
    int Weight;
    std::size_t AtLeast;
  } cases[] = {{1, 1}, {10, 2}, {100, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Weight);
    track->LineWeight = c.Weight;
    Draw();
    const std::vector<TCanvasCall> lines = canvas.CallsOf(TCanvasOp::Polyline);
    ASSERT_GE(lines.size(), c.AtLeast);
    std::vector<TPoint> joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::vector<TPoint>& points = lines[i].Points;
      if (i > 0) {
        EXPECT_EQ(points.front(), lines[i - 1].Points.back()) << "batch " << i;
      }
      joined.insert(joined.end(), points.begin() + (i > 0 ? 1 : 0), points.end());
      double pixels = 0, lastSegment = 0;
      for (std::size_t k = 1; k < points.size(); ++k) {
        const double side = std::max(std::abs(points[k].X - points[k - 1].X), std::abs(points[k].Y - points[k - 1].Y));
        lastSegment = (side + c.Weight) * c.Weight;
        pixels += lastSegment;
      }
      if (i + 1 < lines.size()) {
        EXPECT_GE(pixels, 1 << 17) << "batch " << i;
        EXPECT_LT(pixels - lastSegment, 1 << 17) << "batch " << i;
      }
    }
    EXPECT_EQ(joined, chain);
  }
}

// Samples 0.004 apart at 100 pixels per unit, one sample per pixel: only those at least
// 0.01 from the last drawn one are drawn.
TEST_F(TrackDrawing, DashedStrokeIsUndersampled) {
  frame.SetXView(0, 1);
  track->LineStyle = psDash;
  std::vector<double> xs;
  for (int k = 0; k <= 25; ++k) xs.push_back(k * 0.004);
  Load(xs, std::vector<double>(xs.size(), 5));
  EXPECT_EQ(Draw(), (Strings{"MoveTo 10,60", "LineTo 10,60", "LineTo 11,60", "LineTo 12,60", "LineTo 14,60",
                             "LineTo 15,60", "LineTo 16,60", "LineTo 17,60", "LineTo 18,60", "LineTo 20,60"}));
  EXPECT_EQ(track->LastX, 24 * 0.004);
}

// Marks, fill lines and bars go to the undersampled samples only: of samples 0.004 apart
// at 100 pixels per unit, those at 0, 0.012, 0.024, ... 0.096 (as the dashed stroke).
TEST_F(TrackDrawing, MarksFillsAndBarsFollowTheUndersampledSamples) {
  struct Case {
    const char* Name;
    bool Marks, Fills, Bars;
    TCanvasOp Op;
    TPenMode Mode;  // of the calls counted
  };
  const std::vector<Case> cases = {
      {"marks", true, false, false, TCanvasOp::Ellipse, pmCopy},
      {"fills", false, true, false, TCanvasOp::LineTo, pmNotXor},
      {"bars", false, false, true, TCanvasOp::Rectangle, pmCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    frame.SetXView(0, 1);
    track = std::make_unique<cls_DataFnTrack>("t");
    track->Frame = &frame;
    track->MarkPoints = c.Marks;
    track->FillAreas = c.Fills;
    track->DrawHistograms = c.Bars;
    std::vector<double> xs;
    for (int k = 0; k <= 25; ++k) xs.push_back(k * 0.004);
    Load(xs, std::vector<double>(xs.size(), 5));
    Draw();
    std::vector<int> columns;
    for (const TCanvasCall& call : canvas.CallsOf(c.Op)) {
      if (call.Pen.Mode != c.Mode) continue;
      columns.push_back(c.Op == TCanvasOp::LineTo ? call.Points[0].X : (call.Rect.Left + call.Rect.Right) / 2);
    }
    EXPECT_EQ(columns, (std::vector<int>{10, 11, 12, 14, 15, 16, 17, 18, 20}));
  }
}

TEST_F(TrackDrawing, UndersamplingIsDecidedOnThePixelGrid) {
  struct Case {
    const char* Name;
    bool LogX;
    int SampPerPix;
    std::vector<double> Xs;
    std::size_t LineTos;
  };
  const std::vector<Case> cases = {
      // 0.01 to 0.05 on a logarithmic axis lie 10 pixels and more apart.
      {"logarithmic, far apart", true, 1, {0.01, 0.02, 0.03, 0.04, 0.05}, 5},
      // 0.005 apart near 1 on a logarithmic axis: 0.07 pixels each.
      {"logarithmic, close", true, 1, {1, 1.005, 1.01, 1.015, 1.02}, 1},
      {"linear, two pixels apart", false, 1, {1, 1.2, 1.4}, 3},
      {"no samples per pixel counts as one", false, 0, {1, 1.05, 1.2}, 2},
      {"32 samples per pixel", false, 32, {1, 1.05, 1.2}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    frame.SetLogX(c.LogX);
    frame.SetXView(c.LogX ? 0.001 : 0, c.LogX ? 999.999 : 10);
    frame.SampPerPix = c.SampPerPix;
    track = std::make_unique<cls_DataFnTrack>("t");
    track->Frame = &frame;
    track->LineStyle = psDot;
    Load(c.Xs, std::vector<double>(c.Xs.size(), 5));
    Draw();
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::LineTo).size(), c.LineTos);
  }
}

TEST_F(TrackDrawing, InvertingPenModeDrawsEverySegmentOnce) {
  track->PenMode = pmXor;
  Load({0, 0.01, 1}, {1, 2, 3});
  EXPECT_EQ(Draw(), (Strings{"MoveTo 10,100", "LineTo 10,100", "LineTo 10,90", "LineTo 20,80"}));
}

// Column spans only where they paint what every segment paints: solid (or wide) pens in
// modes where a pixel painted twice looks painted once, and nothing drawn per sample.
TEST_F(TrackDrawing, ColumnSpansOnlyWhereThePictureIsTheSame) {
  struct Case {
    const char* Name;
    TPenMode Mode;
    TPenStyle Style;
    int Weight;
    bool Marks, Fills, Bars;
    bool Spans;
  };
  const std::vector<Case> cases = {
      {"solid copy", pmCopy, psSolid, 1, false, false, false, true},
      {"inside frame", pmCopy, psInsideFrame, 1, false, false, false, true},
      {"merge", pmMerge, psSolid, 1, false, false, false, true},
      {"mask", pmMask, psSolid, 1, false, false, false, true},
      {"wide dashes draw solid", pmCopy, psDash, 2, false, false, false, true},
      {"dashes", pmCopy, psDash, 1, false, false, false, false},
      {"xor", pmXor, psSolid, 1, false, false, false, false},
      {"not xor", pmNotXor, psSolid, 1, false, false, false, false},
      {"not", pmNot, psSolid, 1, false, false, false, false},
      {"marks", pmCopy, psSolid, 1, true, false, false, false},
      {"fills", pmCopy, psSolid, 1, false, true, false, false},
      {"bars", pmCopy, psSolid, 1, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    track = std::make_unique<cls_DataFnTrack>("t");
    track->Frame = &frame;
    track->PenMode = c.Mode;
    track->LineStyle = c.Style;
    track->LineWeight = c.Weight;
    track->MarkPoints = c.Marks;
    track->FillAreas = c.Fills;
    track->DrawHistograms = c.Bars;
    Load({1, 2, 3}, {1, 2, 1});
    Draw();
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::Polyline).size(), c.Spans ? 1u : 0u);
  }
}

TEST_F(TrackDrawing, PointMarks) {
  struct Case {
    char Style;
    Strings Want;
  };
  const std::vector<Case> cases = {
      {'q', {"MoveTo 20,100", "MoveTo 20,100", "Rectangle 16,96,24,104"}},
      {'o', {"MoveTo 20,100", "MoveTo 20,100", "Ellipse 16,96,24,104"}},
      {'+', {"MoveTo 20,100", "MoveTo 20,100", "MoveTo 16,100", "LineTo 24,100", "MoveTo 20,96", "LineTo 20,104",
             "MoveTo 20,100"}},
      {'x', {"MoveTo 20,100", "MoveTo 20,100", "MoveTo 16,96", "LineTo 24,104", "MoveTo 24,96", "LineTo 16,104",
             "MoveTo 20,100"}},
      {'-', {"MoveTo 20,100", "MoveTo 20,100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Style);
    track = std::make_unique<cls_DataFnTrack>("t");
    track->Frame = &frame;
    track->StrokeLines = false;
    track->MarkPoints = true;
    track->PointStyle = c.Style;
    Load({1}, {1});
    EXPECT_EQ(Draw(), c.Want);
    EXPECT_EQ(canvas.PenPos(), (TPoint{20, 100}));  // every mark ends on its sample
  }
}

TEST_F(TrackDrawing, MarksFollowTheStrokeAndLeaveThePenOnTheSample) {
  track->MarkPoints = true;
  track->PointStyle = 'q';
  track->LineWeight = 2;
  Load({1, 2}, {1, 2});
  EXPECT_EQ(Draw(), (Strings{"MoveTo 20,100", "LineTo 20,100", "Rectangle 14,94,26,106", "LineTo 30,90",
                             "Rectangle 24,84,36,96"}));
  EXPECT_EQ(canvas.PenPos(), (TPoint{30, 90}));
}

// Each fill line runs from the zero row to one line weight below the sample in not-xor,
// 1 pixel wide, in the area colour; the stroke still joins the samples.
TEST_F(TrackDrawing, FillLinesFromTheZeroRow) {
  track->FillAreas = true;
  track->LineWeight = 2;
  track->PenMode = pmMerge;
  Load({1, 2}, {1, 2});
  EXPECT_EQ(Draw(), (Strings{"MoveTo 20,100", "MoveTo 20,110", "LineTo 20,102", "MoveTo 20,100", "LineTo 20,100",
                             "MoveTo 30,110", "LineTo 30,92", "MoveTo 20,100", "LineTo 30,90"}));
  const TCanvasCall& fill = canvas.Calls[2];
  EXPECT_EQ(fill.Pen.Mode, pmNotXor);
  EXPECT_EQ(fill.Pen.Width, 1);
  EXPECT_EQ(fill.Pen.Color, clGreen);
  const TCanvasCall& stroke = canvas.Calls.back();
  EXPECT_EQ(stroke.Pen.Mode, pmMerge);
  EXPECT_EQ(stroke.Pen.Width, 2);
  EXPECT_EQ(stroke.Pen.Color, clBlue);
}

TEST_F(TrackDrawing, HistogramBarsAroundEachSample) {
  struct Case {
    const char* Name;
    bool LogX;
    int LineWeight;
    std::vector<double> Xs;
    std::string FirstBar;
  };
  const std::vector<Case> cases = {
      // Minimum step 1 at 10 pixels per unit: half width 5 less the line weight.
      {"half the step", false, 1, {1, 2, 4}, "Rectangle 16,100,24,110"},
      // 0.2 at 10 pixels per unit is 1 pixel; less a line weight of 3 it would be negative.
      // A bar of half width 0 still covers its sample's column.
      {"never negative", false, 3, {1, 1.2}, "Rectangle 20,100,21,110"},
      {"samples 2 pixels apart", false, 1, {1, 1.2, 1.4}, "Rectangle 20,100,21,110"},
      // 1 to 1000 over 100 pixels: 33.3 pixels per decade. Minimum step 20: log10(10) decades
      // is 33 pixels, less the line weight; x = 10 lies in column 43.
      {"logarithmic", true, 1, {10, 30, 100}, "Rectangle 11,100,75,110"},
      // A minimum step below 2 has a negative logarithm of its half.
      {"logarithmic, step below 2", true, 1, {10, 11, 30}, "Rectangle 43,100,44,110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    frame.SetLogX(c.LogX);
    frame.SetXView(c.LogX ? 1 : 0, c.LogX ? 999 : 10);
    track = std::make_unique<cls_DataFnTrack>("t");
    track->Frame = &frame;
    track->DrawHistograms = true;
    track->StrokeLines = false;
    track->LineWeight = c.LineWeight;
    Load(c.Xs, std::vector<double>(c.Xs.size(), 1));
    Draw();
    const std::vector<TCanvasCall> bars = canvas.CallsOf(TCanvasOp::Rectangle);
    ASSERT_EQ(bars.size(), c.Xs.size());
    EXPECT_EQ(TRecordingCanvas::Describe(bars[0]), c.FirstBar);
  }
}

// A track with more visible samples than pixel columns draws its fills, bars and marks from
// its columns: what a metafile records is one fill line and one bar per column and one mark
// per distinct position, not one per sample. 1000 samples 0.01 apart over 101 columns, each
// column holding the ordinates 0, 1 and 2 (rows 110, 100 and 90).
TEST_F(TrackDrawing, DenseTracksRecordAFigurePerColumnOrPosition) {
  struct Case {
    const char* Name;
    bool Marks, Fills, Bars;
    TCanvasOp Op;
    std::size_t Count;
    std::string First;
  };
  const std::vector<Case> cases = {
      // The last column's marks come first from the back: drawn in the order of the samples
      // that last mark each position.
      {"marks", true, false, false, TCanvasOp::Rectangle, 303, "Rectangle 6,86,14,94"},
      // From one line weight below the highest row, end excluded, to the zero row's pixel.
      {"fills", false, true, false, TCanvasOp::LineTo, 101, "LineTo 10,111"},
      {"bars", false, false, true, TCanvasOp::Rectangle, 101, "Rectangle 10,90,11,110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    track = std::make_unique<cls_DataFnTrack>("t");
    track->Frame = &frame;
    track->StrokeLines = false;
    track->MarkPoints = c.Marks;
    track->PointStyle = 'q';
    track->FillAreas = c.Fills;
    track->DrawHistograms = c.Bars;
    for (int i = 0; i < 1000; ++i) track->AddSample(i * 0.01, i % 3);
    Draw();
    const std::vector<TCanvasCall> calls = canvas.CallsOf(c.Op);
    ASSERT_EQ(calls.size(), c.Count);
    EXPECT_EQ(TRecordingCanvas::Describe(calls[0]), c.First);
    EXPECT_EQ(canvas.PenPos(), (TPoint{110, 110}));  // on the last sample, 9.99 and 0
  }
}

// Columns of thousands of samples, where whole blocks, stretches and groups of the ordinate
// summary are passed over: the marks are still one per distinct position, in the order of
// the last sample at each, as counted sample by sample.
TEST_F(TrackDrawing, DenseMarksOverManyBlocksComeInTheOrderOfTheirLastSamples) {
  const struct {
    const char* Name;
    double (*Y)(std::size_t i, std::uint64_t noise);
  } shapes[] = {
      {"slow wave", [](std::size_t i, std::uint64_t) { return 5 + 4 * std::sin(static_cast<double>(i) * 2e-5); }},
      {"noisy wave",
       [](std::size_t i, std::uint64_t noise) {
         return 5 + 3 * std::sin(static_cast<double>(i) * 2e-5) + static_cast<double>(noise % 1000) * 1e-3;
       }},
      {"rare outliers",
       [](std::size_t i, std::uint64_t noise) { return noise % 5000 == 0 ? 9.0 : 2 + static_cast<double>(i % 3) * 0.1; }},
  };
  constexpr std::size_t Samples = 400000;  // 4,000 a column, a group spans at most two
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.Name);
    track = std::make_unique<cls_DataFnTrack>("t");
    track->Frame = &frame;
    track->StrokeLines = false;
    track->MarkPoints = true;
    track->PointStyle = 'q';
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::vector<std::pair<int, int>> rows;  // per sample: column and row
    for (std::size_t i = 0; i < Samples; ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      const double x = static_cast<double>(i) * 10.0 / Samples, y = shape.Y(i, state);
      track->AddSample(x, y);
      rows.emplace_back(frame.XToCol(x), frame.YToRow(y));
    }
    std::map<std::pair<int, int>, std::size_t> last;
    for (std::size_t i = 0; i < rows.size(); ++i) last[rows[i]] = i;
    std::vector<std::pair<std::size_t, std::pair<int, int>>> order;
    for (const auto& [position, i] : last) order.emplace_back(i, position);
    std::sort(order.begin(), order.end());
    Strings want;
    for (const auto& [i, p] : order) {
      want.push_back("Rectangle " + std::to_string(p.first - 4) + "," + std::to_string(p.second - 4) + "," +
                     std::to_string(p.first + 4) + "," + std::to_string(p.second + 4));
    }
    Draw();
    Strings got;
    for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::Rectangle)) got.push_back(TRecordingCanvas::Describe(call));
    EXPECT_EQ(got, want);
  }
}

// Records each Ellipses call's number of boxes, then records every box as Ellipse does.
class BatchRecordingCanvas : public TRecordingCanvas {
public:
  std::vector<std::size_t> Batches;
  void Ellipses(std::span<const TPoint> corners, int width, int height) override {
    Batches.push_back(corners.size());
    TCanvas::Ellipses(corners, width, height);
  }
};

// On a foil that bounds its drawing calls (a printed page reports its progress and hears
// an Abort only between calls) a long track's circles reach the canvas in calls of as many
// marks as cover about the foil's CallPixels (here 2^17) with their boxes widened by the
// pen, the pen scaled by the foil. Without a bound they come in one call.
TEST_F(TrackDrawing, CirclesOfALongTrackComeInBatchesOfBoundedArea) {
  struct Case {
    int Weight;
    double Scale;
    int Box, Pen;
    std::size_t Batch;
  } cases[] = {
      {1, 1.0, 8, 1, 1618},  // 131072 / 9^2
      {3, 1.0, 16, 3, 363},
      {3, 3.3, 16, 10, 193},    // a page at 300 dpi
      {40, 1.0, 164, 40, 3},
      {100, 1.0, 404, 100, 1},  // one mark covers more than the area
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(0.0, 10.0);
  std::vector<double> xs, ys;
  for (int i = 0; i < 100000; ++i) {
    xs.push_back(i * 1e-4);
    ys.push_back(noise(random));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Weight);
    EXPECT_EQ(cls_FunctionTrack::MarkBatch(c.Box, c.Pen, 1 << 17), c.Batch);
    BatchRecordingCanvas batches;
    cls_Foil batchFoil{&batches, TRect{0, 0, 120, 120}, c.Scale};
    batchFoil.CallPixels = 1 << 17;
    track = std::make_unique<cls_DataFnTrack>("t");
    track->Frame = &frame;
    track->StrokeLines = false;
    track->MarkPoints = true;
    track->PointStyle = 'o';
    track->LineWeight = c.Weight;
    Load(xs, ys);
    track->DrawOnFoil(batchFoil);
    const std::vector<TCanvasCall> marks = batches.CallsOf(TCanvasOp::Ellipse);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.front().Rect.Width(), c.Box);
    EXPECT_EQ(marks.front().Pen.Width, c.Pen);
    ASSERT_GE(batches.Batches.size(), 2u);
    std::size_t total = 0;
    for (std::size_t i = 0; i < batches.Batches.size(); ++i) {
      total += batches.Batches[i];
      if (i + 1 < batches.Batches.size()) EXPECT_EQ(batches.Batches[i], c.Batch) << "batch " << i;
      else EXPECT_LE(batches.Batches[i], c.Batch);
    }
    EXPECT_EQ(total, marks.size());
    batches.Clear();
    batches.Batches.clear();
    batchFoil.CallPixels = 0;
    track->DrawOnFoil(batchFoil);
    EXPECT_EQ(batches.Batches, std::vector<std::size_t>{total});
  }
}

// Once the foil's drawing is stopped (an Abort while a page is drawn) a long track draws no
// further batch of its marks or of its line, nor looks for the marks' positions: here the
// foil stops after the canvas's third call of the kind.
TEST_F(TrackDrawing, AStoppedFoilGetsNoFurtherBatchOfTheTrack) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> noise(0.0, 10.0);
  std::vector<double> xs, ys;
  for (int i = 0; i < 100000; ++i) {
    xs.push_back(i * 1e-4);
    ys.push_back(noise(random));
  }
  Load(xs, ys);
  track->PointStyle = 'o';
  track->LineWeight = 10;
  foil.CallPixels = 1 << 15;
  struct Case {
    const char* Name;
    bool Marks, Stroke;
    TCanvasOp Stops, Never;
  } cases[] = {
      {"marks", true, false, TCanvasOp::Ellipse, TCanvasOp::Polyline},
      {"line", false, true, TCanvasOp::Polyline, TCanvasOp::Ellipse},
      {"line, then marks", true, true, TCanvasOp::Polyline, TCanvasOp::Ellipse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    track->MarkPoints = c.Marks;
    track->StrokeLines = c.Stroke;
    BatchRecordingCanvas batches;
    foil.Canvas = &batches;
    foil.Stopped = nullptr;
    track->DrawOnFoil(foil);
    const std::size_t whole = c.Stops == TCanvasOp::Ellipse ? batches.Batches.size() : batches.CallsOf(c.Stops).size();
    ASSERT_GE(whole, 6u);
    batches.Clear();
    batches.Batches.clear();
    foil.Stopped = [&] {
      return (c.Stops == TCanvasOp::Ellipse ? batches.Batches.size() : batches.CallsOf(c.Stops).size()) >= 3;
    };
    track->DrawOnFoil(foil);
    if (c.Stops == TCanvasOp::Ellipse) EXPECT_EQ(batches.Batches.size(), 3u);
    else EXPECT_EQ(batches.CallsOf(c.Stops).size(), 3u);
    EXPECT_TRUE(batches.CallsOf(c.Never).empty());
  }
}

// A single sample has no step: its bar is as wide as the int range allows, never wrapped.
TEST_F(TrackDrawing, HistogramOfASingleSampleStaysInRange) {
  track->DrawHistograms = true;
  Load({1}, {1});
  Draw();
  const std::vector<TCanvasCall> bars = canvas.CallsOf(TCanvasOp::Rectangle);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].Rect.Left, 20 - (MaxInt - 1));
  EXPECT_EQ(bars[0].Rect.Right, MaxInt);
}

TEST_F(TrackDrawing, LegendSample) {
  struct Case {
    const char* Name;
    bool Fill, Bars, Marks;
    int Length;
    Strings Want;
  };
  const std::vector<Case> cases = {
      {"hatch every third", true, false, false, 30,
       {"MoveTo 5,50", "LineTo 5,60", "MoveTo 15,50", "LineTo 15,60", "MoveTo 25,50", "LineTo 25,60", "MoveTo 5,50",
        "LineTo 35,50"}},
      {"histograms hatch too", false, true, false, 30,
       {"MoveTo 5,50", "LineTo 5,60", "MoveTo 15,50", "LineTo 15,60", "MoveTo 25,50", "LineTo 25,60", "MoveTo 5,50",
        "LineTo 35,50"}},
      // Narrower than three pixels: one hatch line per pixel, and the hatch ends.
      {"narrow hatch", true, false, false, 2,
       {"MoveTo 5,50", "LineTo 5,60", "MoveTo 6,50", "LineTo 6,60", "MoveTo 5,50", "LineTo 7,50"}},
      {"marks at both ends", false, false, true, 30,
       {"MoveTo 5,50", "LineTo 35,50", "Ellipse 1,46,9,54", "Ellipse 31,46,39,54"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    track->FillAreas = c.Fill;
    track->DrawHistograms = c.Bars;
    track->MarkPoints = c.Marks;
    track->LineStyle = psDash;
    canvas.Clear();
    track->DrawLegendSample(foil, {5, 50}, {5 + c.Length, 50});
    EXPECT_EQ(canvas.Trace(), c.Want);
    if (c.Fill || c.Bars) {
      EXPECT_EQ(canvas.Calls[1].Pen.Color, clGreen);
      EXPECT_EQ(canvas.Calls[1].Pen.Style, psSolid);
      EXPECT_EQ(canvas.Calls.back().Pen.Color, clBlue);
      EXPECT_EQ(canvas.Calls.back().Pen.Style, psDash);
    }
  }
}

TEST_F(TrackDrawing, HitTestJudgesByTheNextSample) {
  Load({1, 3}, {1, 5});  // rows 100 and 60
  track->LineWeight = 2;
  struct Case {
    TPoint P;
    bool Over;
  };
  const std::vector<Case> cases = {
      {{20, 93}, true},   // 7 above the sample at x = 1
      {{20, 92}, false},
      {{20, 107}, true},
      {{25, 60}, true},   // x = 1.5: the sample at x = 3 decides
      {{25, 100}, false},
      {{45, 60}, false},  // beyond the last sample: no value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P.X << "," << c.P.Y);
    EXPECT_EQ(track->IsOver(c.P), c.Over);
  }
  track->IsOver({25, 0});
  EXPECT_EQ(track->LastX, 1.5);
}

// Degenerate frames give negative, unbounded or zero scales: samples that cannot be placed
// go to the ends of the int range, and drawing every kind of sample, the values, the point
// count and the hit test stay within range (the sanitizer build fails on any overflow).
// Samples at -1, 0, 1, 2 and 1e300 with ordinates -1e300, 0, 1, 2 and 1e300.
TEST_F(TrackDrawing, DegenerateFramesDrawWithoutFault) {
  const double eps = nms_TavCommon::Eps;
  struct Case {
    const char* Name;
    int Width, Height;
    bool Log;
    double Start, Span;
    Strings Stroke;           // the solid stroke alone
    std::size_t FunctionCalls;  // what the hyperbola draws with fills, bars and marks
    int FunctionCount;
    double FunctionDx;
  };
  const std::vector<Case> cases = {
      // Plot areas of -20 and -10 pixels: scales of -2 and -1 pixels per unit.
      {"zero-size frame", 0, 0, false, 0, 10,
       {"MoveTo 12,-2147483648", "Polyline 12,-2147483648 10,-10 8,-8 6,-6 -2147483648,2147483647",
        "MoveTo -2147483648,2147483647"},
       0, -20, -0.5},
      {"margins larger than the frame", 10, 10, false, 0, 10,
       {"MoveTo 11,-2147483648", "Polyline 11,-2147483648 10,0 9,1 8,2 -2147483648,2147483647",
        "MoveTo -2147483648,2147483647"},
       0, -10, -1},
      // 100 / Eps pixels per unit: only the sample at 1 has a place inside the int range.
      {"zero span", 120, 120, false, 1, 0,
       {"MoveTo -2147483648,2147483647", "Polyline -2147483648,2147483647 10,110", "MoveTo 10,110"}, 595, MaxInt,
       eps / 100},
      {"zero span, logarithmic", 120, 120, true, 1, 0,
       {"MoveTo -2147483647,2147483647", "Polyline -2147483647,2147483647 10,110", "MoveTo 10,110"}, 595, 10, 1},
      {"zero-size frame, logarithmic", 0, 0, true, 1, 99,
       {"MoveTo -2147483647,2147483647", "Polyline -2147483647,2147483647 10,-10 7,-7 -2990,2990",
        "MoveTo -2990,2990"},
       0, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    tavtest::PlaceFrame(frame, 0, 0, c.Width, c.Height, 10, 10);
    frame.SetLogX(c.Log);
    frame.SetLogY(c.Log);
    frame.SetXView(c.Start, c.Span);
    frame.SetYView(c.Start, c.Span);
    track = std::make_unique<cls_DataFnTrack>("t");
    track->Frame = &frame;
    Load({-1, 0, 1, 2, 1e300}, {-1e300, 0, 1, 2, 1e300});
    for (int flags = 0; flags < 8; ++flags) {
      track->MarkPoints = (flags & 1) != 0;
      track->FillAreas = (flags & 2) != 0;
      track->DrawHistograms = (flags & 4) != 0;
      const Strings trace = Draw();
      if (flags == 0) {
        EXPECT_EQ(trace, c.Stroke);
      }
    }
    EXPECT_FALSE(track->IsOver({5, 5}));
    cls_HyperbolaTrack hyperbola("h");
    hyperbola.Frame = &frame;
    hyperbola.FillAreas = hyperbola.DrawHistograms = hyperbola.MarkPoints = true;
    canvas.Clear();
    hyperbola.DrawOnFoil(foil);
    EXPECT_EQ(canvas.Calls.size(), c.FunctionCalls);
    hyperbola.IsOver({5, 5});
    EXPECT_EQ(hyperbola.PointsCount(), c.FunctionCount);
    const st_TrackValues v = hyperbola.ValuesAt(2);
    EXPECT_DOUBLE_EQ(v.Dx, c.FunctionDx);
  }
}

// The positions of a track's point marks against marking every sample: each run of a column
// from its last sample back, a row of the band taken at its first visit. Row maps in which
// the walks over the block summary go by ordinate ranges (steps below a row, so that a
// column's rows are one unbroken span, or just past that), and those in which they must
// not: rows near the ends of the int range, a zero scale, a view whose not-a-numbers land
// in the band, an upside-down logarithmic axis. Runs of one sample to thousands, beginning
// and ending anywhere in a block.
TEST(MarkPositions, ComeAsFromMarkingEverySample) {
  using nms_TrackDrawing::st_AxisMap;
  using nms_TrackDrawing::st_ColumnRun;
  constexpr double MaxInt = nms_TavCommon::MaxInt;
  const struct {
    const char* name;
    double scale;
    int sign;
    double offset;  // whole but for one case
    bool log;
    double from, step;  // the first product, and the largest step, in rows
    bool quarters, nans;
    bool nanRowInBand = false;
  } cases[] = {
      {"steps just below the bound", 18, -1, 0, false, 0, 0.989, false, false},
      {"quarter rows, across zero", 18, -1, 0, false, 0.5, 0.75, true, false},
      {"steps beyond a row", 18, -1, 0, false, 0, 1.2, false, false},
      {"near the int range's end", 123456.789, -1, 100 - MaxInt, false, MaxInt - 150, 0.98, false, false},
      {"near the int range's start", 123456.789, -1, MaxInt - 100, false, 150 - MaxInt, 0.98, false, false},
      {"columns, a negative scale", -18, 1, 0, false, 0, 0.9, false, false},
      {"a zero scale", 0, -1, 3, false, 0, 0.9, false, true},
      {"an origin that is not whole", 18, -1, 0.5, false, 0, 0.9, false, false},
      {"not-a-numbers in the band", 123456.789, -1, 100 - MaxInt, false, MaxInt - 150, 0.9, false, true, true},
      {"logarithmic", 45, -1, 0, true, -30, 0.9, false, true},
      {"logarithmic, upside down", -45, -1, 0, true, 30, 0.9, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    st_AxisMap rows;
    rows.Edge = 200;
    rows.Offset = c.offset;
    rows.Scale = c.scale;
    rows.Sign = c.sign;
    rows.Log = c.log;
    rows.HasWholeOrigin = c.offset == std::trunc(c.offset);
    rows.WholeOrigin = 200 + c.sign * static_cast<std::int64_t>(c.offset);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    const std::size_t n = 20000;
    const double perRow = c.scale == 0 ? 1 : 1 / std::fabs(c.scale);
    cls_DataFnTrack track("t");
    double p = c.from;
    for (std::size_t i = 0; i < n; ++i) {
      double y = c.log ? std::pow(10.0, p * perRow) : p * perRow;
      if (c.nans && i % 1777 == 5) y = std::nan("");
      if (c.log && i % 1931 == 7) y = i % 2 == 0 ? -1 : 1e300;  // rows far beyond either side
      track.AddSample(static_cast<double>(i), y);
      const double step = (2 * unit(random) - 1) * c.step;
      p += c.quarters ? std::round(4 * step) / 4 : step;
    }
    const std::vector<double>& ys = track.YValues();
    // Around the rows of the middle sample; from just above the not-a-numbers' row (100) on
    // where that row is to lie in it.
    const int middle = c.nanRowInBand ? 200 : rows.Map(ys[n / 2]);
    const TRect band{0, middle - 120, 100, middle + 120};
    if (c.nanRowInBand) {
      ASSERT_EQ(rows.Map(std::nan("")), 100);
    }
    std::vector<st_ColumnRun> runs;
    for (std::size_t first = 0, k = 0; first < n; ++k) {
      const std::size_t length = k % 5 == 4 ? 1 + k % 3 : 1 + static_cast<std::size_t>(unit(random) * 6000);
      st_ColumnRun run{static_cast<int>(k / 2 * 3 % 110), first, std::min(n, first + length) - 1, {ys[first], ys[first]}};
      for (std::size_t i = first + 1; i <= run.Last; ++i) {
        run.Range.Min = std::min(run.Range.Min, ys[i]);
        run.Range.Max = std::max(run.Range.Max, ys[i]);
      }
      runs.push_back(run);
      first = run.Last + 1;
    }
    std::vector<std::pair<int, int>> want;
    for (std::size_t r = runs.size(); r-- > 0;) {
      if (runs[r].Column >= band.Right) continue;
      std::vector<bool> seen(static_cast<std::size_t>(band.Bottom - band.Top));
      for (std::size_t i = runs[r].Last + 1; i-- > runs[r].First;) {
        const int row = rows.Map(ys[i]);
        if (row < band.Top || row >= band.Bottom || seen[static_cast<std::size_t>(row - band.Top)]) continue;
        seen[static_cast<std::size_t>(row - band.Top)] = true;
        want.push_back({runs[r].Column, row});
      }
    }
    std::reverse(want.begin(), want.end());
    nms_TrackDrawing::cls_MarkPositions marks(track, rows, band);
    std::vector<std::pair<int, int>> got;
    for (const TPoint& position : marks.InDrawingOrder(runs)) got.push_back({position.X, position.Y});
    EXPECT_GT(want.size(), c.scale == 0 ? 5u : 100u);
    EXPECT_EQ(got, want);
  }
}

TEST(TrackPixelMapping, InlineRoundingEqualsRoundToInt) {
  for (double v : {0.0, 0.49999999999999994, 0.5, -0.5, 2.5, -2.5, 2.4999, -2.4999, 1e300, -1e300, 3e9, -3e9,
                   2147483646.6, -2147483647.6, 1e15 + 0.5, std::nan("")}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(nms_TrackDrawing::FastRoundToInt(v), nms_TavCommon::RoundToInt(v));
  }
}

TEST(TrackPixelMapping, InlineMappingEqualsTheFrames) {
  cls_Frame frame(nullptr);
  tavtest::PlaceFrame(frame, 7, 3, 300, 200, 12, 9);
  struct View {
    bool log;
    double xStart, xSpan, yStart, ySpan;
  };
  // Near the origin the offsets are whole numbers within the int range; far from zero (and
  // for a zero span) they lie beyond it.
  const View views[] = {{false, -3.5, 17, 2.25, -40},
                        {true, 0.01, 99.99, 0.5, 1000},
                        {false, 1.7e9, 100, -1e12, 1e-3},
                        {false, 3, 0, -17, 0}};
  for (const View& view : views) {
    frame.SetLogX(view.log);
    frame.SetLogY(view.log);
    frame.SetXView(view.xStart, view.xSpan);
    frame.SetYView(view.yStart, view.ySpan);
    const auto cols = nms_TrackDrawing::st_AxisMap::Columns(frame);
    const auto rows = nms_TrackDrawing::st_AxisMap::Rows(frame);
    for (double v : {-1e300, -1e12, -1e12 + 5e-4, -17.0, -7.0, -0.0, 0.0, 1e-320, 0.013, 0.5, 1.0, 3.0, 3.25, 17.0,
                     1.7e9, 1.7e9 + 50.5, 1e12, 1e300, std::nan("")}) {
      SCOPED_TRACE(testing::Message() << "view from " << view.xStart << " value " << v);
      EXPECT_EQ(cols.Map(v), frame.XToCol(v));
      EXPECT_EQ(rows.Map(v), frame.YToRow(v));
    }
  }
}

}  // namespace
