// A solid stroke that finds each pixel column's samples by search on the abscissas, with
// their ordinate extremes from the block summary, gives the very runs and the very canvas
// calls of mapping every sample: whole, zoomed and panned views, views far from zero or
// very wide, logarithmic and reversed axes, views beside the data, special ordinates.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "platform/RecordingCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_tracks_draw.h"
#include "tests/support/PlotTestSupport.h"

using nms_TrackDrawing::st_AxisMap;
using nms_TrackDrawing::st_ColumnRun;

namespace {

constexpr double QuietNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

std::vector<double> Uniform(std::size_t n, double first, double step) {
  std::vector<double> xs(n);
  for (std::size_t i = 0; i < n; ++i) xs[i] = first + static_cast<double>(i) * step;
  return xs;
}

// Eight periods of a sine with uniform noise of 0.2 (a fixed generator).
std::vector<double> NoisySine(std::size_t n) {
  std::vector<double> ys(n);
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (std::size_t i = 0; i < n; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const double noise = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    ys[i] = std::sin(2 * 3.141592653589793 * 8 * static_cast<double>(i) / static_cast<double>(n)) + 0.2 * noise;
  }
  return ys;
}

// The noisy sine with, every few samples, the undefined value, an IEEE not-a-number, a
// zero of either sign or an infinity: at the start of runs, inside them and on block edges.
std::vector<double> WithSpecials(std::size_t n) {
  std::vector<double> ys = NoisySine(n);
  const double specials[] = {nms_TavCommon::NaN, QuietNaN, 0.0, -0.0, Inf, -Inf, -nms_TavCommon::NaN};
  for (std::size_t i = 0, k = 0; i < n; i += 37 + (k % 5) * 29, ++k) ys[i] = specials[k % std::size(specials)];
  return ys;
}

// Zeros of both signs in turn, then a plateau of ones: ties that only the order settles.
std::vector<double> RepeatedOrdinates(std::size_t n) {
  std::vector<double> ys(n);
  for (std::size_t i = 0; i < n; ++i) ys[i] = i < n / 2 ? (i % 3 == 0 ? -0.0 : 0.0) : 1.0;
  return ys;
}

std::vector<double> Concat(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

std::string Describe(const st_ColumnRun& r) {
  return std::to_string(r.Column) + " [" + std::to_string(r.First) + ", " + std::to_string(r.Last) + "] " +
         std::to_string(r.Range.Min) + " " + std::to_string(r.Range.Max);
}

void ExpectSameRuns(const std::vector<st_ColumnRun>& got, const std::vector<st_ColumnRun>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    const st_ColumnRun& g = got[k];
    const st_ColumnRun& w = want[k];
    const bool same = g.Column == w.Column && g.First == w.First && g.Last == w.Last &&
                      SameBits(g.Range.Min, w.Range.Min) && SameBits(g.Range.Max, w.Range.Max);
    ASSERT_TRUE(same) << "run " << k << ": got " << Describe(g) << ", want " << Describe(w);
  }
}

// On a logarithmic axis viewed from 1 over 1e-6 (400 columns), the smallest positive
// abscissa whose column is the far column -MaxInt of the abscissas at or below zero: the
// positive ones below it are clamped further, to MinInt.
double PositiveInFarColumn() {
  cls_Frame frame(nullptr);
  tavtest::PlaceFrame(frame, 0, 0, 420, 220, 10, 10);
  frame.SetLogX(true);
  frame.SetXView(1, 1e-6);
  double low = 1e-3, high = 0.5;  // columns MinInt and about -2.8e8
  for (int k = 0; k < 200; ++k) {
    const double middle = (low + high) / 2;
    (frame.XToCol(middle) < -nms_TavCommon::MaxInt ? low : high) = middle;
  }
  return high;
}

struct Case {
  const char* Name;
  std::vector<double> Xs, Ys;
  bool LogX = false;
  double Start = 0, Span = 0;
  int SampPerPix = 32;
  // Whether the scale lets the search run (else both ways are the scan).
  bool Searched = true;
  // The frame's width; its plot area is 20 pixels narrower.
  int Width = 420;
};

std::vector<Case> Cases() {
  const std::size_t n = 100000;
  const std::vector<double> xs = Uniform(n, 0, 1e-3), noisy = NoisySine(n);
  const double column = 100.0 / 400;  // the data width of one pixel column of the whole view
  std::vector<Case> cases = {
      {"whole view", xs, noisy, false, 0, 100},
      {"whole view, 1 sample per pixel", xs, noisy, false, 0, 100, 1},
      {"zoomed to 1%", xs, noisy, false, 45, 1},
      {"zoomed to 0.1%: a sample every 4 columns", xs, noisy, false, 45.0001, 0.1},
      {"Unix times, one-second steps", Uniform(n, 1.7e9, 1), noisy, false, 1.7e9, 1e5},
      {"Unix times, zoomed", Uniform(n, 1.7e9, 1), noisy, false, 1.7e9 + 31234.5, 777},
      {"very wide view", xs, noisy, false, -5e19, 1e20},
      {"very wide view, data far apart", Uniform(n, -4e19, 8e14), noisy, false, -5e19, 1e20},
      {"logarithmic, ones and beyond", Uniform(n, 1, 1e-3), noisy, true, 1, 100},
      // Abscissas at and below zero lie in the far column (-MaxInt); at this scale the
      // smallest positive ones are clamped below it to MinInt, and 0.5 lies far above.
      {"logarithmic, narrow view, abscissas at and below zero",
       Concat({-2, -1, -0.0, 1e-300, 1e-3, 0.5}, Uniform(n, 1, 1e-11)), noisy, true, 1, 1e-6},
      // The far column, then MinInt, then the far column again: the parts at and above zero
      // are searched apart.
      {"logarithmic, a positive abscissa in the far column",
       Concat({-3, -2, -1, 1e-3, PositiveInFarColumn(), 0.5}, Uniform(n, 1, 1e-11)), noisy, true, 1, 1e-6},
      {"logarithmic, abscissas at and below zero in the far column", Concat({-2, -1, 0}, Uniform(n, 1e-3, 1e-3)),
       noisy, true, 1e-3, 100},
      {"reversed view", xs, noisy, false, 100, -100},
      {"view partly left of the data", xs, noisy, false, -30, 100},
      {"view partly right of the data", xs, noisy, false, 60, 100},
      {"view left of all data", xs, noisy, false, -300, 100},
      {"a single sample", {3}, {1}, false, 0, 100},
      {"repeated ordinates", xs, RepeatedOrdinates(n), false, 0, 100},
      {"the undefined value and not-a-numbers", xs, WithSpecials(n), false, 0, 100},
      {"the undefined value and not-a-numbers, zoomed", xs, WithSpecials(n), false, 20, 3},
      {"infinite abscissas at both ends", Concat(Concat({-Inf}, xs), {Inf}), noisy, false, 0, 100},
      // Degenerate scales: the search does not take them.
      {"zero plot width", xs, noisy, false, 0, 100, 32, false, 20},
      {"zero plot width, infinite abscissas", Concat(Concat({-Inf}, xs), {Inf}), noisy, false, 0, 100, 32, false, 20},
      {"a span so narrow that the scale overflows", Concat({-1, 0}, xs), noisy, false, 0, 1e-320, 32, false},
  };
  // Panned by fractions of a column: the offsets round differently.
  static const char* const panNames[] = {"panned by 0.25 column", "panned by 0.5 column", "panned by 0.75 column",
                                         "panned by 1.5 columns"};
  const double pans[] = {0.25, 0.5, 0.75, 1.5};
  for (int k = 0; k < 4; ++k) cases.push_back({panNames[k], xs, noisy, false, pans[k] * column, 100});
  return cases;
}

// The ordinates repeat from the start where the abscissas are more.
void Load(cls_DataFnTrack& track, const Case& c) {
  for (std::size_t i = 0; i < c.Xs.size(); ++i) track.AddSample(c.Xs[i], c.Ys[i % c.Ys.size()]);
}

class ColumnSearch : public ::testing::Test {
protected:
  cls_Frame frame{nullptr};
  TRecordingCanvas canvas;
  cls_Foil foil;

  void SetUp() override { foil.Canvas = &canvas; }
  void TearDown() override { nms_TrackDrawing::SearchColumns = true; }

  void View(const Case& c) {
    tavtest::PlaceFrame(frame, 0, 0, c.Width, 220, 10, 10);
    frame.SetLogX(c.LogX);
    frame.SetXView(c.Start, c.Span);
    frame.SetYView(-1.5, 3);
    frame.SampPerPix = c.SampPerPix;
  }

  std::vector<std::string> Draw(cls_DataFnTrack& track, bool search) {
    nms_TrackDrawing::SearchColumns = search;
    canvas.Clear();
    track.DrawOnFoil(foil);
    return canvas.Trace();
  }
};

// The runs over every sample of the track (the visible range and all beyond it).
TEST_F(ColumnSearch, RunsEqualTheScan) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    View(c);
    cls_DataFnTrack track("t");
    Load(track, c);
    const st_AxisMap cols = st_AxisMap::Columns(frame);
    ASSERT_EQ(nms_TrackDrawing::ColumnsBySearch(cols), c.Searched);
    if (std::string(c.Name) == "logarithmic, a positive abscissa in the far column") {
      ASSERT_EQ(cols.Map(track.XValues()[3]), nms_TavCommon::MinInt);
      ASSERT_EQ(cols.Map(track.XValues()[4]), -nms_TavCommon::MaxInt);
    }
    if (!c.Searched) continue;
    std::vector<st_ColumnRun> scanned, searched;
    const std::size_t n = track.XValues().size();
    nms_TrackDrawing::ScanColumnRuns(track, cols, 0, n, [&](const st_ColumnRun& r) { scanned.push_back(r); });
    nms_TrackDrawing::SearchColumnRuns(track, cols, 0, n, [&](const st_ColumnRun& r) { searched.push_back(r); });
    ExpectSameRuns(searched, scanned);
  }
}

// What Draw records, and where it leaves the track, with the search and with the scan.
TEST_F(ColumnSearch, DrawGivesTheCanvasCallsOfTheScan) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    View(c);
    cls_DataFnTrack track("t");
    track.Frame = &frame;
    Load(track, c);
    const std::vector<std::string> scanned = Draw(track, false);
    const double lastX = track.LastX, lastY = track.LastY;
    const int px = track.Px, py = track.Py;
    const std::vector<std::string> searched = Draw(track, true);
    EXPECT_EQ(searched, scanned);
    EXPECT_TRUE(SameBits(track.LastX, lastX));
    EXPECT_TRUE(SameBits(track.LastY, lastY));
    EXPECT_EQ(track.Px, px);
    EXPECT_EQ(track.Py, py);
  }
}

// After the ordinates change, the extremes come from the summary built anew.
TEST_F(ColumnSearch, FollowsChangedOrdinates) {
  const Case c{"whole view", Uniform(100000, 0, 1e-3), NoisySine(100000), false, 0, 100};
  View(c);
  cls_DataFnTrack track("t");
  track.Frame = &frame;
  Load(track, c);
  Draw(track, true);
  track.TransformY(-2, 0.5);
  std::vector<double> ys = track.YValues();
  ys[3885] = 40;  // a spike inside a run of 250 samples, far above the view
  track.SetYValues(ys);
  const std::vector<std::string> searched = Draw(track, true);
  EXPECT_EQ(searched, Draw(track, false));
  // The spike's column (the samples 3875 ... 4124 share it) reaches the spike's row.
  const TPoint peak{frame.XToCol(3885 * 1e-3), frame.YToRow(40)};
  ASSERT_EQ(peak, (TPoint{26, -2557}));
  const std::vector<TCanvasCall> lines = canvas.CallsOf(TCanvasOp::Polyline);
  ASSERT_FALSE(lines.empty());
  bool spike = false;
  for (const TPoint& p : lines.front().Points) spike = spike || p == peak;
  EXPECT_TRUE(spike);
}

}  // namespace
