// What the benchmarks share: the generated servo-log text, the bare std::from_chars pass,
// the reference draw pass over one track, the peak resident size, heap accounting and
// timing helpers.
#pragma once
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "plot/Unt_frames.h"

namespace bench {

// ---- Generated data --------------------------------------------------------------------

// A deterministic generator, so every run parses the same bytes.
struct Lcg {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  double Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
};

// The value with that many significant digits, appended to the text.
void AppendNumber(std::string& text, double value, int digits);

// The header line of a servo drive's log of that many columns: time, then position, speed,
// current (repeated when there are more).
std::string ServoHeader(std::size_t columns);

// Row `row` of a servo drive's log: the time, then per further column a noisy sine, with 6
// to 9 significant digits; tab-delimited, ending in a line feed.
void AppendServoRow(std::string& text, std::size_t row, std::size_t columns, Lcg& random);

// ---- The bare parse --------------------------------------------------------------------

// Every number of the text through std::from_chars into `columns` (one vector per column;
// '#' lines are skipped). Bad input ends the program.
void FromCharsColumns(const char* data, std::size_t size, std::vector<std::vector<double>>& columns);

std::size_t CountNumbers(const std::vector<std::vector<double>>& columns);

// ---- Memory and time -------------------------------------------------------------------

// The peak resident size of the process so far.
long PeakResidentKb();

// The bytes the heap holds now (every operator new counts, as malloc_usable_size sees it),
// the most it held since the last ResetHeapPeak, and that reset.
std::size_t HeapBytes();
std::size_t HeapPeakBytes();
void ResetHeapPeak();

double SecondsSince(std::chrono::steady_clock::time_point start);
double MillisecondsSince(std::chrono::steady_clock::time_point start);

double Milliseconds(const std::function<void()>& work);

// The best of a few runs, each after `prepare` (untimed).
double BestMilliseconds(const std::function<void()>& work, const std::function<void()>& prepare, int runs = 5);

// ---- Drawing ---------------------------------------------------------------------------

// Fills the canvas from (0, 0) to (width, height) with solid white.
void PaintWhite(TCanvas& canvas, int width, int height);

// The scan of the reference draw pass: `column` and `row` map an abscissa and an ordinate
// to pixels.
template <class Column, class Row>
void ReferenceColumns(TCanvas& canvas, const std::vector<double>& xs, const std::vector<double>& ys,
                      std::size_t first, std::size_t end, Column columnOf, Row rowOf,
                      std::vector<TPoint>& points) {
  points.clear();
  int column = columnOf(xs[first]);
  int rowFirst = rowOf(ys[first]);
  int rowLast = rowFirst, rowMin = rowFirst, rowMax = rowFirst;
  auto addColumn = [&] {
    points.push_back({column, rowFirst});
    points.push_back({column, rowMin});
    points.push_back({column, rowMax});
    points.push_back({column, rowLast});
  };
  for (std::size_t i = first + 1; i < end; ++i) {
    const int c = columnOf(xs[i]);
    const int r = rowOf(ys[i]);
    if (c == column) {
      rowLast = r;
      rowMin = std::min(rowMin, r);
      rowMax = std::max(rowMax, r);
      continue;
    }
    addColumn();
    column = c;
    rowFirst = rowLast = rowMin = rowMax = r;
  }
  addColumn();
  canvas.Polyline(points);
}

// The reference draw pass over samples [first, end) of one track: per pixel column the
// first, last, minimum and maximum row, drawn as one polyline. `round` turns a scaled value
// into pixels. Offsets within the int range are added as integers; a view far from zero,
// whose offsets lie beyond it, maps in double precision (the rounded sum of offset and
// product). In a header so that the rounding is inlined into the loop.
template <class Round>
void ReferencePolyline(TCanvas& canvas, const cls_Frame& frame, const std::vector<double>& xs,
                       const std::vector<double>& ys, std::size_t first, std::size_t end, Round round,
                       std::vector<TPoint>& points) {
  if (first >= end) return;
  const double ox = frame.PlotLeft() + frame.XOffset, oy = frame.PlotBottom() - frame.YOffset;
  const double sx = frame.XScale, sy = frame.YScale;
  if (std::fabs(ox) < 2e9 && std::fabs(oy) < 2e9) {
    const int ix = static_cast<int>(ox), iy = static_cast<int>(oy);
    ReferenceColumns(
        canvas, xs, ys, first, end, [&](double x) { return round(sx * x) + ix; },
        [&](double y) { return iy - round(sy * y); }, points);
  } else {
    ReferenceColumns(
        canvas, xs, ys, first, end, [&](double x) { return round(ox + sx * x); },
        [&](double y) { return round(oy - sy * y); }, points);
  }
}

}  // namespace bench
