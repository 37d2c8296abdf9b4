/*
 * Implements the shared benchmark helpers: the generated servo-log text, the bare std::from_chars
 * parse, the peak resident size, timing, and the white fill. The text helpers append into a string
 * the caller owns. FromCharsColumns fills column vectors that the caller has already sized.
 * BestMilliseconds runs `prepare` untimed before each timed run and keeps the smallest time.
 */
#include "bench/support/BenchSupport.h"

#include <sys/resource.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace bench {

void AppendNumber(std::string& text, double value, int digits) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  // r.ptr marks the end of the characters written; the buffer is never null-terminated.
  text.append(buffer, r.ptr);
}

std::string ServoHeader(std::size_t columns) {
  std::string header = "#header <t[s]>";
  const char* names[] = {"pos", "speed", "current"};
  // Names cycle by (c - 1) % 3, so 5 columns give t, pos, speed, current, pos.
  for (std::size_t c = 1; c < columns; ++c) header += std::string("<") + names[(c - 1) % 3] + "(t)>";
  header += "\n";
  return header;
}

void AppendServoRow(std::string& text, std::size_t row, std::size_t columns, Lcg& random) {
  // Rows are 0.000125 s apart, which is 8000 rows a second.
  const double t = static_cast<double>(row) * 0.000125;
  AppendNumber(text, t, 9);
  for (std::size_t c = 1; c < columns; ++c) {
    // Column c has amplitude 1000 / c and angular frequency 7c, plus noise in [-1.5, 1.5).
    const double v = (1000.0 / static_cast<double>(c)) * std::sin(t * static_cast<double>(7 * c)) +
                     (random.Next() - 0.5) * 3.0;
    text += '\t';
    // Next() lies in [0, 1), so the digits run from 6 to 9; each column draws twice from `random`,
    // in this order.
    AppendNumber(text, v, 6 + static_cast<int>(random.Next() * 4));
  }
  text += '\n';
}

void FromCharsColumns(const char* data, std::size_t size, std::vector<std::vector<double>>& columns) {
  const char* p = data;
  const char* end = data + size;
  // The column index within the current line, reset at each line feed.
  std::size_t c = 0;
  while (p < end) {
    const char ch = *p;
    if (ch == '#') {
      while (p < end && *p != '\n') ++p;
    } else if (ch == '\n') {
      c = 0;
      ++p;
    } else if (ch == '\t' || ch == ' ' || ch == '\r') {
      ++p;
    } else {
      double v = 0;
      const auto r = std::from_chars(p, end, v);
      if (r.ec != std::errc() || c >= columns.size()) {
        std::fprintf(stderr, "bare pass: bad input\n");
        std::exit(1);
      }
      columns[c++].push_back(v);
      p = r.ptr;
    }
  }
}

std::size_t CountNumbers(const std::vector<std::vector<double>>& columns) {
  std::size_t numbers = 0;
  for (const auto& column : columns) numbers += column.size();
  return numbers;
}

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes.
  return usage.ru_maxrss;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return MillisecondsSince(start);
}

double BestMilliseconds(const std::function<void()>& work, const std::function<void()>& prepare, int runs) {
  // With runs <= 0 this start value is returned unchanged.
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    prepare();
    best = std::min(best, Milliseconds(work));
  }
  return best;
}

void PaintWhite(TCanvas& canvas, int width, int height) {
  canvas.Brush.Color = clWhite;
  canvas.Brush.Style = bsSolid;
  canvas.FillRect({0, 0, width, height});
}

}  // namespace bench
