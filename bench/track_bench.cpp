// Times the drawing of long sampled tracks against a per-column minimum/maximum reference
// measured in the same run, checks that the drawn pixels match drawing every segment and
// drawing by mapping every sample, and reports the peak memory per sample.
//
// The reference is the strongest simple way to draw a whole view: one pass over the
// visible samples keeping each pixel column's smallest and largest ordinate, then one
// vertical span per column, drawn as one polyline on the same canvas. Targets (10,000,000
// samples, 1600 x 900): the whole view and a pan step (the view moved by 1 pixel, the frame
// repainted) at most 0.25 x the reference; with --huge, a 100,000,000-sample whole view
// under 2 x the 10,000,000-sample one.
//
// Each track case runs in a child process of its own, so its peak resident size is its
// own: the peak per sample is (peak after loading and drawing - resident size before
// loading) / samples. The child hands its whole-view time back through a pipe.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "platform/NumberText.h"
#include "platform/VectorState.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_tracks_draw.h"

namespace {

constexpr int CanvasWidth = 1600;
constexpr int CanvasHeight = 900;
constexpr int Runs = 5;
// The samples from which the whole view and the pan step have the 0.25 target.
constexpr std::size_t TargetSamples = 10000000;
constexpr double TargetRatio = 0.25;

struct st_Case {
  const char* Name;
  std::size_t Samples;
  bool Noisy;
  // The first abscissa: 0, or a Unix time (1.7e9 s) far from zero, whose pixel offsets lie
  // beyond the int range.
  double FirstX = 0;
};

void Print(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

std::string Num(double v, int precision = 4) { return FormatGeneral(v, precision, '.'); }

// The target's verdict: the ratio at most the target, or (strict) below it.
std::string Verdict(double ratio, double target, bool strict = false) {
  const bool met = strict ? ratio < target : ratio <= target;
  return std::string(" (target ") + (strict ? "< " : "<= ") + Num(target) + ": " + (met ? "met" : "MISSED") + ")";
}

double BestMilliseconds(const std::function<void()>& run, const std::function<void()>& before) {
  return bench::BestMilliseconds(run, before, Runs);
}

// A noisy sine (eight periods, uniform noise of 0.2) or a smooth ramp over
// x = first + i / 1000.
void LoadTrack(cls_DataFnTrack& track, const st_Case& c) {
  track.Reserve(c.Samples);
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  const double n = static_cast<double>(c.Samples);
  for (std::size_t i = 0; i < c.Samples; ++i) {
    const double t = static_cast<double>(i) / n;
    double y = t;
    if (c.Noisy) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      const double noise = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
      y = std::sin(2 * 3.141592653589793 * 8 * t) + 0.2 * noise;
    }
    track.AddSample(c.FirstX + static_cast<double>(i) * 1e-3, y);
  }
}

// Round half away from zero without clamping, without a branch (the fraction of a noisy
// sample's position is a coin toss): what a bare loop over visible data would do.
inline int RoundPixel(double v) {
  const auto t = static_cast<std::int64_t>(v);
  const double f = v - static_cast<double>(t);
  return static_cast<int>(t + static_cast<std::int64_t>(f >= 0.5) - static_cast<std::int64_t>(f <= -0.5));
}

// The visible samples and their neighbours, as the track draws them.
void VisibleRange(const cls_Frame& frame, const std::vector<double>& xs, std::size_t& first, std::size_t& end) {
  first = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), frame.XStart) - xs.begin());
  if (first > 0) --first;
  const auto last =
      static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), frame.XStart + frame.XSpan) - xs.begin());
  end = last == xs.size() ? last : last + 1;
}

// The reference's pass: per pixel column (from `columnOf`) the smallest and largest
// ordinate, as the rows of one vertical span.
template <class Column>
void MinMaxSpans(const std::vector<double>& xv, const std::vector<double>& yv, std::size_t first, std::size_t end,
                 Column columnOf, double rowOrigin, double rowScale, std::vector<TPoint>& points) {
  const auto span = [&](int column, double low, double high) {
    points.push_back({column, RoundPixel(rowOrigin - rowScale * low)});
    points.push_back({column, RoundPixel(rowOrigin - rowScale * high)});
  };
  const double* xs = xv.data();
  const double* ys = yv.data();
  int column = columnOf(xs[first]);
  double low = ys[first], high = low;
  for (std::size_t i = first + 1; i < end; ++i) {
    const int c = columnOf(xs[i]);
    const double y = ys[i];
    if (c == column) {
      low = y < low ? y : low;
      high = y > high ? y : high;
      continue;
    }
    span(column, low, high);
    column = c;
    low = high = y;
  }
  span(column, low, high);
}

// The reference: one pass over the visible samples for each column's extremes, then one
// polyline through the columns' spans. Offsets within the int range are added as
// integers; a view far from zero maps in double precision. It starts from a clean vector
// state (Draw runs in whatever state the canvas left, as in the program).
void MinMaxReference(TCanvas& canvas, const cls_Frame& frame, const std::vector<double>& xs,
                     const std::vector<double>& ys, std::vector<TPoint>& points) {
  ClearUpperVectorState();
  std::size_t first = 0, end = 0;
  VisibleRange(frame, xs, first, end);
  points.clear();
  if (first >= end) return;
  const double ox = frame.PlotLeft() + frame.XOffset, sx = frame.XScale;
  const double oy = frame.PlotBottom() - frame.YOffset, sy = frame.YScale;
  if (std::fabs(ox) < 2e9) {
    const int ix = static_cast<int>(ox);
    MinMaxSpans(xs, ys, first, end, [sx, ix](double x) { return RoundPixel(sx * x) + ix; }, oy, sy, points);
  } else {
    MinMaxSpans(xs, ys, first, end, [ox, sx](double x) { return RoundPixel(ox + sx * x); }, oy, sy, points);
  }
  canvas.Polyline(points);
}

// Every segment between the visible samples, each end pixel excluded.
void EverySegment(TCanvas& canvas, const cls_Frame& frame, const std::vector<double>& xs,
                  const std::vector<double>& ys) {
  std::size_t first = 0, end = 0;
  VisibleRange(frame, xs, first, end);
  std::vector<TPoint> points;
  for (std::size_t i = first; i < end; ++i) {
    points.push_back({frame.XToCol(xs[i]), frame.YToRow(ys[i])});
    if (points.size() == 65536) {
      canvas.Polyline(points);
      points.erase(points.begin(), points.end() - 1);
    }
  }
  canvas.Polyline(points);
}

void Clear(TRasterCanvas& canvas) {
  canvas.ClearClipRect();
  bench::PaintWhite(canvas, CanvasWidth, CanvasHeight);
}

// The topmost and bottommost painted row of every column of two pictures; returns the
// largest difference at either end (a column painted in one picture only counts as
// CanvasHeight) and counts the columns differing by more than one pixel.
int CompareColumns(TRasterCanvas& a, TRasterCanvas& b, int& failing) {
  int worst = 0;
  failing = 0;
  for (int x = 0; x < CanvasWidth; ++x) {
    int topA = -1, bottomA = -1, topB = -1, bottomB = -1;
    for (int y = 0; y < CanvasHeight; ++y) {
      if (a.Pixel(x, y) != clWhite) {
        if (topA < 0) topA = y;
        bottomA = y;
      }
      if (b.Pixel(x, y) != clWhite) {
        if (topB < 0) topB = y;
        bottomB = y;
      }
    }
    int deviation = 0;
    if ((topA < 0) != (topB < 0)) deviation = CanvasHeight;
    else if (topA >= 0) deviation = std::max(std::abs(topA - topB), std::abs(bottomA - bottomB));
    worst = std::max(worst, deviation);
    if (deviation > 1) ++failing;
  }
  return worst;
}

// The pixels in which two pictures differ, and the columns that hold any of them.
int DifferingPixels(TRasterCanvas& a, TRasterCanvas& b, int& columns) {
  int pixels = 0;
  columns = 0;
  for (int x = 0; x < CanvasWidth; ++x) {
    int here = 0;
    for (int y = 0; y < CanvasHeight; ++y) here += a.Pixel(x, y) != b.Pixel(x, y);
    pixels += here;
    columns += here > 0;
  }
  return pixels;
}

// What one case measures on a view: the reference and Draw, best of five each.
struct st_ViewTimes {
  double Reference = 0;
  double Draw = 0;
};

st_ViewTimes TimeTrack(TRasterCanvas& canvas, cls_Foil& foil, cls_Frame& frame, cls_DataFnTrack& track) {
  std::vector<TPoint> points;
  points.reserve(2 * CanvasWidth + 8);
  auto clear = [&] { Clear(canvas); };
  st_ViewTimes t;
  t.Reference = BestMilliseconds(
      [&] {
        canvas.Pen = TPen{clBlack, 1, psSolid, pmCopy};
        MinMaxReference(canvas, frame, track.XValues(), track.YValues(), points);
      },
      clear);
  t.Draw = BestMilliseconds([&] { track.DrawOnFoil(foil); }, clear);
  return t;
}

void PrintTimes(const char* view, const st_ViewTimes& t, const std::string& target) {
  Print(std::string("  ") + view + ": reference " + Num(t.Reference) + " ms, Draw " + Num(t.Draw) + " ms, ratio " +
        Num(t.Draw / t.Reference, 3) + target);
}

// The first draw after loading, which also builds the block summary, once.
void TimeFirstDraw(TRasterCanvas& canvas, cls_Foil& foil, cls_Frame& frame, cls_DataFnTrack& track) {
  std::vector<TPoint> points;
  points.reserve(2 * CanvasWidth + 8);
  Clear(canvas);
  const double first = bench::Milliseconds([&] { track.DrawOnFoil(foil); });
  const double reference = BestMilliseconds(
      [&] { MinMaxReference(canvas, frame, track.XValues(), track.YValues(), points); }, [&] { Clear(canvas); });
  Print("  first whole view after loading (builds the block summary): Draw " + Num(first) + " ms, reference " +
        Num(reference) + " ms, ratio " + Num(first / reference, 3));
}

// A pan step: the view moved by 1 pixel and the whole frame (box, axes, grid, track)
// repainted, against the reference over the moved view. Each run moves the view on.
void TimePanStep(TRasterCanvas& canvas, cls_Foil& foil, cls_Frame& frame, cls_DataFnTrack& track, bool target) {
  std::vector<TPoint> points;
  points.reserve(2 * CanvasWidth + 8);
  auto clear = [&] { Clear(canvas); };
  st_ViewTimes t;
  t.Reference = BestMilliseconds(
      [&] {
        frame.Pan(1, 0);
        canvas.Pen = TPen{clBlack, 1, psSolid, pmCopy};
        MinMaxReference(canvas, frame, track.XValues(), track.YValues(), points);
      },
      clear);
  t.Draw = BestMilliseconds(
      [&] {
        frame.Pan(1, 0);
        frame.DrawOnFoil(foil);
      },
      clear);
  PrintTimes("pan step (1 pixel, whole frame repainted)", t, target ? Verdict(t.Draw / t.Reference, TargetRatio) : "");
}

// Compares what Draw paints with every segment drawn, and with Draw mapping every sample
// (the column search switched off), on the frame's current view.
void CheckPixels(const char* view, TRasterCanvas& canvas, cls_Foil& foil, cls_Frame& frame, cls_DataFnTrack& track) {
  Clear(canvas);
  track.DrawOnFoil(foil);
  TRasterCanvas segments(CanvasWidth, CanvasHeight);
  segments.Pen = TPen{clBlack, 1, psSolid, pmCopy};
  EverySegment(segments, frame, track.XValues(), track.YValues());
  int failing = 0;
  const int worst = CompareColumns(canvas, segments, failing);
  Print(std::string("  ") + view + ": pixels against every segment: largest column-end difference " +
        std::to_string(worst) + " px, columns beyond 1 px: " + std::to_string(failing) +
        (failing == 0 ? " (target met)" : " (target MISSED)"));

  TRasterCanvas scanned(CanvasWidth, CanvasHeight);
  cls_Foil scanFoil;
  scanFoil.Canvas = &scanned;
  nms_TrackDrawing::SearchColumns = false;
  track.DrawOnFoil(scanFoil);
  nms_TrackDrawing::SearchColumns = true;
  int columns = 0;
  const int pixels = DifferingPixels(canvas, scanned, columns);
  Print(std::string("  ") + view + ": pixels against mapping every sample: " + std::to_string(pixels) +
        " differ, in " + std::to_string(columns) + " columns" + (pixels == 0 ? " (target 0: met)" : " (target 0: MISSED)"));
}

// The same values pushed into two reserved vectors: what loading costs at the least.
double ReferenceLoad(const st_Case& c) {
  std::vector<double> xs, ys;
  const auto start = std::chrono::steady_clock::now();
  xs.reserve(c.Samples);
  ys.reserve(c.Samples);
  const double n = static_cast<double>(c.Samples);
  for (std::size_t i = 0; i < c.Samples; ++i) {
    xs.push_back(c.FirstX + static_cast<double>(i) * 1e-3);
    ys.push_back(static_cast<double>(i) / n);
  }
  return bench::MillisecondsSince(start);
}

enum class ViewKind { Whole, Zoomed, Panned };

// The whole view, 1% of the abscissas from 45% on, or the whole view moved by 2.5 columns.
void SetView(cls_Frame& frame, const cls_DataFnTrack& track, ViewKind kind) {
  frame.FitToTrack(&track);
  const double span = track.XMax - track.XMin;
  if (kind == ViewKind::Zoomed) frame.SetXView(track.XMin + 0.45 * span, 0.01 * span);
  if (kind == ViewKind::Panned) frame.SetXView(frame.XStart + 2.5 * span / frame.PlotWidth(), span);
}

// Runs one case; returns the best whole-view Draw time.
double RunCase(const st_Case& c) {
  TRasterCanvas canvas(CanvasWidth, CanvasHeight);
  cls_Foil foil{&canvas, TRect{0, 0, CanvasWidth, CanvasHeight}, 1.0, false};
  cls_Frame frame(nullptr);
  frame.Width = CanvasWidth;
  frame.Height = CanvasHeight;
  frame.SampPerPix = 32;  // the option set's default
  const long before = bench::PeakResidentKb();

  const double referenceLoad = ReferenceLoad(c);
  auto owned = std::make_unique<cls_DataFnTrack>("bench");
  cls_DataFnTrack& track = *owned;
  frame.AddTrack(owned.release());
  track.LineColor = clBlack;
  track.LineWeight = 1;
  const auto start = std::chrono::steady_clock::now();
  LoadTrack(track, c);
  const double load = bench::MillisecondsSince(start);
  Print(std::string(c.Name) + ": " + std::to_string(c.Samples) + " samples, loaded in order in " + Num(load) +
        " ms; two reserved vectors: " + Num(referenceLoad) + " ms (the noisy sine also computes sin and noise)");

  // The frame's first draw settles its margins; the margins of the track-only views are
  // then those the frame keeps.
  frame.DrawOnFoil(foil);
  const bool target = c.Samples >= TargetSamples;
  SetView(frame, track, ViewKind::Whole);
  TimeFirstDraw(canvas, foil, frame, track);
  const st_ViewTimes whole = TimeTrack(canvas, foil, frame, track);
  PrintTimes("whole view", whole, target ? Verdict(whole.Draw / whole.Reference, TargetRatio) : "");
  SetView(frame, track, ViewKind::Zoomed);
  PrintTimes("zoomed view (1% of the abscissas)", TimeTrack(canvas, foil, frame, track), "");
  SetView(frame, track, ViewKind::Whole);
  TimePanStep(canvas, foil, frame, track, target);
  const double perSample = static_cast<double>(bench::PeakResidentKb() - before) * 1024.0 / static_cast<double>(c.Samples);
  Print("  peak memory per sample (loading and drawing): " + Num(perSample, 3) + " bytes");
  const std::pair<ViewKind, const char*> checks[] = {
      {ViewKind::Whole, "whole view"},
      {ViewKind::Zoomed, "zoomed view"},
      {ViewKind::Panned, "whole view moved by 2.5 columns"}};
  for (const auto& [kind, name] : checks) {
    SetView(frame, track, kind);
    CheckPixels(name, canvas, foil, frame, track);
  }
  return whole.Draw;
}

// Runs the case in a child process; returns its whole-view Draw time (0 when it failed).
double RunInChild(const st_Case& c) {
  std::fflush(stdout);
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const double draw = RunCase(c);
    std::fflush(stdout);
    const ssize_t written = write(fds[1], &draw, sizeof draw);
    _exit(written == sizeof draw ? 0 : 1);
  }
  close(fds[1]);
  double draw = 0;
  const ssize_t got = read(fds[0], &draw, sizeof draw);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != sizeof draw) {
    Print(std::string(c.Name) + ": the case failed");
    return 0;
  }
  return draw;
}

}  // namespace

// --huge adds the 100,000,000-sample case (about 3.5 GB at its peak); it is not run by
// default.
int main(int argc, char** argv) {
  bool huge = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--huge") == 0) huge = true;
    else {
      Print(std::string("track_bench: unknown argument ") + argv[i] + " (only --huge)");
      return 2;
    }
  }
  const st_Case cases[] = {
      {"noisy sine", 1000000, true},
      {"smooth ramp", 1000000, false},
      {"noisy sine", 10000000, true},
      {"smooth ramp", 10000000, false},
      {"noisy sine at Unix times", 1000000, true, 1.7e9},
      {"noisy sine at Unix times", 10000000, true, 1.7e9},
  };
  double tenMillion = 0;
  for (const st_Case& c : cases) {
    const double draw = RunInChild(c);
    if (c.Samples == TargetSamples && c.Noisy && c.FirstX == 0) tenMillion = draw;
  }
  if (!huge) return 0;
  const st_Case hundred{"noisy sine", 100000000, true};
  const double draw = RunInChild(hundred);
  if (draw > 0 && tenMillion > 0)
    Print("100000000 against 10000000 samples, whole view: Draw " + Num(draw) + " ms against " + Num(tenMillion) +
          " ms, ratio " + Num(draw / tenMillion, 3) + Verdict(draw / tenMillion, 2, true));
  return 0;
}
