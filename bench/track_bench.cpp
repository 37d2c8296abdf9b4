// Times the drawing of long sampled tracks against a bare reference pass measured in the
// same run, checks that the drawn pixels match drawing every segment, and reports the peak
// memory per sample.
//
// Each track case runs in a child process of its own, so its peak resident size is its
// own: the peak per sample is (peak after loading and drawing - resident size before
// loading) / samples.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "platform/NumberText.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"

namespace {

constexpr int CanvasWidth = 1600;
constexpr int CanvasHeight = 900;
constexpr int Runs = 5;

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

// Round half away from zero without clamping: what a bare loop over visible data would do.
inline int RoundPixel(double v) {
  auto t = static_cast<std::int64_t>(v);
  const double f = v - static_cast<double>(t);
  if (f >= 0.5) ++t;
  else if (f <= -0.5) --t;
  return static_cast<int>(t);
}

// The visible samples and their neighbours, as the track draws them.
void VisibleRange(const cls_Frame& frame, const std::vector<double>& xs, std::size_t& first, std::size_t& end) {
  first = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), frame.XStart) - xs.begin());
  if (first > 0) --first;
  const auto last =
      static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), frame.XStart + frame.XSpan) - xs.begin());
  end = last == xs.size() ? last : last + 1;
}

// The reference pass: one scan of the visible samples keeping each pixel column's first,
// last, minimum and maximum row, drawn as one polyline.
void ReferencePass(TCanvas& canvas, const cls_Frame& frame, const std::vector<double>& xs,
                   const std::vector<double>& ys, std::vector<TPoint>& points) {
  std::size_t first = 0, end = 0;
  VisibleRange(frame, xs, first, end);
  bench::ReferencePolyline(canvas, frame, xs, ys, first, end, [](double v) { return RoundPixel(v); }, points);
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

void Clear(TRasterCanvas& canvas) { bench::PaintWhite(canvas, CanvasWidth, CanvasHeight); }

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

// Times the reference pass and Draw on the frame's current view.
void TimeView(const char* view, TRasterCanvas& canvas, cls_Foil& foil, cls_Frame& frame, cls_DataFnTrack& track) {
  const std::vector<double>& xs = track.XValues();
  const std::vector<double>& ys = track.YValues();
  std::vector<TPoint> points;
  points.reserve(4 * CanvasWidth + 8);
  auto clear = [&] { Clear(canvas); };
  const double reference = BestMilliseconds(
      [&] {
        canvas.Pen = TPen{clBlack, 1, psSolid, pmCopy};
        ReferencePass(canvas, frame, xs, ys, points);
      },
      clear);
  const double draw = BestMilliseconds([&] { track.DrawOnFoil(foil); }, clear);
  Print(std::string("  ") + view + ": reference " + Num(reference) + " ms, Draw " + Num(draw) + " ms, ratio " +
        Num(draw / reference, 3) + (draw <= 2 * reference ? " (target <= 2: met)" : " (target <= 2: MISSED)"));
}

// Compares what Draw paints with every segment drawn, on the frame's current view.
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

void SetView(cls_Frame& frame, const cls_DataFnTrack& track, bool zoomed) {
  frame.FitToTrack(&track);
  if (!zoomed) return;
  const double span = track.XMax - track.XMin;
  frame.SetXView(track.XMin + 0.45 * span, 0.01 * span);
}

void RunCase(const st_Case& c) {
  TRasterCanvas canvas(CanvasWidth, CanvasHeight);
  cls_Foil foil;
  foil.Canvas = &canvas;
  cls_Frame frame(nullptr);
  frame.Width = CanvasWidth;
  frame.Height = CanvasHeight;
  frame.MarginX = frame.MarginY = 10;
  frame.SampPerPix = 32;  // the option set's default
  const long before = bench::PeakResidentKb();

  const double referenceLoad = ReferenceLoad(c);
  auto track = std::make_unique<cls_DataFnTrack>("bench");
  track->Frame = &frame;
  track->LineColor = clBlack;
  track->LineWeight = 1;
  const auto start = std::chrono::steady_clock::now();
  LoadTrack(*track, c);
  const double load = bench::MillisecondsSince(start);
  Print(std::string(c.Name) + ": " + std::to_string(c.Samples) + " samples, loaded in order in " + Num(load) +
        " ms; two reserved vectors: " + Num(referenceLoad) + " ms (the noisy sine also computes sin and noise)");

  const char* views[] = {"whole view", "zoomed view (1% of the abscissas)"};
  for (int v = 0; v < 2; ++v) {
    SetView(frame, *track, v == 1);
    TimeView(views[v], canvas, foil, frame, *track);
  }
  const double perSample = static_cast<double>(bench::PeakResidentKb() - before) * 1024.0 / static_cast<double>(c.Samples);
  Print("  peak memory per sample (loading and drawing): " + Num(perSample, 3) + " bytes");
  for (int v = 0; v < 2; ++v) {
    SetView(frame, *track, v == 1);
    CheckPixels(views[v], canvas, foil, frame, *track);
  }
}

}  // namespace

int main() {
  const st_Case cases[] = {
      {"noisy sine", 1000000, true},
      {"smooth ramp", 1000000, false},
      {"noisy sine", 10000000, true},
      {"smooth ramp", 10000000, false},
      {"noisy sine at Unix times", 1000000, true, 1.7e9},
  };
  for (const st_Case& c : cases) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      RunCase(c);
      std::fflush(stdout);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Print(std::string(c.Name) + ": the case failed");
  }
  return 0;
}
