#include "platform/qt/WideLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace WideLines {
namespace {

using Exact = __int128;

// A crossing this close to a pixel centre is decided exactly. The rows' crossings are off by
// far less: with the steps and widths painted (see Fits) their terms stay below 2^35, whose
// rounding is below 1e-5.
constexpr double kNearCentre = 1e-4;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// floor(x) for the crossings painted (far inside the 64-bit range), without a library call.
std::int64_t Floor(double x) {
  const auto i = static_cast<std::int64_t>(x);
  return static_cast<double>(i) > x ? i - 1 : i;
}

// ceil(a / b) and floor(a / b) for b != 0, from the quotient in double (perB = 1 / b) put
// right in whole numbers: a division costs many times a row's other work.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b, double perB) {
  std::int64_t q = -Floor(-(static_cast<double>(a) * perB));
  if (b > 0) {
    while (q * b < a) ++q;
    while ((q - 1) * b >= a) --q;
  } else {
    while (q * b > a) ++q;
    while ((q - 1) * b <= a) --q;
  }
  return q;
}
std::int64_t FloorDiv(std::int64_t a, std::int64_t b, double perB) { return -CeilDiv(-a, b, perB); }

// A line relative to its start pixel's centre: every pixel (u, v) is given by its offset from
// the start pixel.
struct Segment {
  std::int64_t Dx = 0, Dy = 0, Length2 = 0;
  std::int64_t Width = 0;
  double Radius = 0, Length = 0, RadiusLength = 0;

  // 1 / Dy and 1 / Dx, 0 for a step of 0.
  double PerDy = 0, PerDx = 0;

  Segment(int width, std::int64_t dx, std::int64_t dy)
      : Dx(dx), Dy(dy), Length2(dx * dx + dy * dy), Width(width), Radius(width / 2.0) {
    Length = std::sqrt(static_cast<double>(Length2));
    RadiusLength = Radius * Length;
    if (dy != 0) PerDy = 1.0 / static_cast<double>(dy);
    if (dx != 0) PerDx = 1.0 / static_cast<double>(dx);
  }
};

// Whether a centre at distance d from its nearest point, 4 d^2 compared with the width
// squared, is painted; at exactly half the width, when the centre lies to the right of that
// point or straight below it (nx, ny: the direction from the point to the centre).
bool Painted(Exact fourDistance2, Exact width2, Exact nx, Exact ny) {
  if (fourDistance2 != width2) return fourDistance2 < width2;
  return nx > 0 || (nx == 0 && ny > 0);
}

// The centre of pixel (u, v) against the line's round-ended outline, exactly.
bool InsideRound(const Segment& s, std::int64_t u, std::int64_t v) {
  const Exact width2 = Exact{s.Width} * s.Width;
  const Exact p = Exact{u} * s.Dx + Exact{v} * s.Dy;
  if (s.Length2 == 0 || p <= 0) return Painted(4 * (Exact{u} * u + Exact{v} * v), width2, u, v);
  if (p >= s.Length2) {
    const Exact nx = u - s.Dx, ny = v - s.Dy;
    return Painted(4 * (nx * nx + ny * ny), width2, nx, ny);
  }
  const Exact cross = Exact{u} * s.Dy - Exact{v} * s.Dx;
  return Painted(4 * cross * cross, width2 * s.Length2, Exact{u} * s.Length2 - p * s.Dx,
                 Exact{v} * s.Length2 - p * s.Dy);
}

// The centre of pixel (u, v) against the straight sides of the line drawn on without end.
bool InsideSides(const Segment& s, std::int64_t u, std::int64_t v) {
  if (s.Length2 == 0) return false;
  const Exact p = Exact{u} * s.Dx + Exact{v} * s.Dy;
  const Exact cross = Exact{u} * s.Dy - Exact{v} * s.Dx;
  return Painted(4 * cross * cross, Exact{s.Width} * s.Width * s.Length2, Exact{u} * s.Length2 - p * s.Dx,
                 Exact{v} * s.Length2 - p * s.Dy);
}

// Where row v crosses the sides of the line drawn on without end: [left, right], or false
// when it does not (a level line's rows beyond half its width).
bool SidesOfRow(const Segment& s, std::int64_t v, double& left, double& right) {
  const double vv = static_cast<double>(v);
  if (s.Dy == 0) {
    // Level sides: a row at exactly half the width is painted below the line, not above.
    const std::int64_t twice = 2 * std::abs(v);
    if (twice > s.Width || (twice == s.Width && v < 0)) return false;
    left = -kInfinity;
    right = kInfinity;
    return true;
  }
  const double a = (vv * static_cast<double>(s.Dx) - s.RadiusLength) * s.PerDy;
  const double b = (vv * static_cast<double>(s.Dx) + s.RadiusLength) * s.PerDy;
  left = std::min(a, b);
  right = std::max(a, b);
  return true;
}

// The pixels of row v inside a closed interval whose ends are the outline's crossings: the
// centres strictly within, and a centre on an end as the exact test says.
template <class Inside>
void PixelsWithin(double left, double right, std::int64_t v, Inside inside, std::int64_t& first, std::int64_t& last) {
  constexpr std::int64_t kFar = std::int64_t{1} << 60;
  first = -kFar;
  last = kFar;
  if (left > -kInfinity) {
    const std::int64_t below = Floor(left);
    const double over = left - static_cast<double>(below);
    first = below + 1;
    if (over < kNearCentre || over > 1 - kNearCentre) {
      const std::int64_t u = over < kNearCentre ? below : below + 1;
      first = inside(u, v) ? u : u + 1;
    }
  }
  if (right < kInfinity) {
    const std::int64_t below = Floor(right);
    const double over = right - static_cast<double>(below);
    last = below;
    if (over < kNearCentre || over > 1 - kNearCentre) {
      const std::int64_t u = over < kNearCentre ? below : below + 1;
      last = inside(u, v) ? u : u - 1;
    }
  }
}

// The pixels [left, right] of row y, combined by the target's mode, within its bounds.
void FillRow(const TPixelTarget& target, std::int64_t y, std::int64_t left, std::int64_t right) {
  left = std::max<std::int64_t>(left, target.Left);
  right = std::min<std::int64_t>(right + 1, target.Right);
  if (left >= right) return;
  std::uint32_t* row = target.Bits + y * target.Stride;
  if (target.Mode == pmCopy) {
    const std::uint32_t pen = 0xFF000000u | target.Pen;
    for (std::int64_t x = left; x < right; ++x) row[x] = pen;
    return;
  }
  for (std::int64_t x = left; x < right; ++x)
    row[x] = 0xFF000000u | (ApplyPenMode(target.Mode, target.Pen, row[x]) & 0xFFFFFFu);
}

// The rows [top, bottom] of the line's reach, held to the target.
bool RowsOf(const TPixelTarget& target, std::int64_t y0, std::int64_t y1, int width, std::int64_t& top,
            std::int64_t& bottom) {
  const std::int64_t reach = width / 2 + 1;
  top = std::max<std::int64_t>(std::min(y0, y1) - reach, target.Top);
  bottom = std::min<std::int64_t>(std::max(y0, y1) + reach, std::int64_t{target.Bottom} - 1);
  return target.Bits != nullptr && top <= bottom && target.Left < target.Right;
}

}  // namespace

void TRowSpans::Begin(const TPixelTarget& target, bool joining) {
  target_ = target;
  joining_ = joining && target.Bits != nullptr && target.Top < target.Bottom;
  if (joining_) rows_.assign(static_cast<std::size_t>(target.Bottom - target.Top), Span{});
}

void TRowSpans::Add(std::int64_t y, std::int64_t left, std::int64_t right) {
  left = std::max<std::int64_t>(left, target_.Left);
  right = std::min<std::int64_t>(right, std::int64_t{target_.Right} - 1);
  if (left > right) return;
  if (!joining_) {
    FillRow(target_, y, left, right);
    return;
  }
  Span& open = rows_[static_cast<std::size_t>(y - target_.Top)];
  if (open.Left <= open.Right && left <= open.Right + 1 && right >= open.Left - 1) {
    open.Left = std::min(open.Left, left);
    open.Right = std::max(open.Right, right);
    return;
  }
  if (open.Left <= open.Right) FillRow(target_, y, open.Left, open.Right);
  open = Span{left, right};
}

void TRowSpans::AddRows(std::int64_t firstRow, std::int64_t lastRow, std::int64_t left, std::int64_t right) {
  for (std::int64_t y = firstRow; y <= lastRow; ++y) Add(y, left, right);
}

void TRowSpans::Flush() {
  if (!joining_) return;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Span& open = rows_[i];
    if (open.Left <= open.Right) FillRow(target_, target_.Top + static_cast<std::int64_t>(i), open.Left, open.Right);
    open = Span{};
  }
}

bool Fits(int width, std::int64_t dx, std::int64_t dy) {
  return width >= 2 && width <= MaxWidth && std::abs(dx) <= MaxStep && std::abs(dy) <= MaxStep;
}

void Round(TRowSpans& rows, int width, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
           std::int64_t skipFrom, std::int64_t skipTo) {
  const TPixelTarget& target = rows.Target();
  std::int64_t top = 0, bottom = 0;
  if (!Fits(width, x1 - x0, y1 - y0) || !RowsOf(target, y0, y1, width, top, bottom)) return;
  const Segment s(width, x1 - x0, y1 - y0);
  const auto inside = [&s](std::int64_t u, std::int64_t v) { return InsideRound(s, u, v); };
  const double r2 = s.Radius * s.Radius;
  const double dx = static_cast<double>(s.Dx), dy = static_cast<double>(s.Dy);
  // Rows further than this from both ends' rows cross the sides only.
  const std::int64_t endRows = width / 2 + 1;
  // A vertical line's rows from end to end all paint its straight sides' span.
  const std::int64_t sidesFrom = std::min<std::int64_t>(0, s.Dy), sidesTo = std::max<std::int64_t>(0, s.Dy);
  for (std::int64_t y = top; y <= bottom; ++y) {
    if (y >= skipFrom && y <= skipTo) {
      y = skipTo;
      continue;
    }
    const std::int64_t v = y - y0;
    const double va = static_cast<double>(v), vb = static_cast<double>(v - s.Dy);
    std::int64_t first = 0, last = 0;
    if (s.Dy != 0 && std::abs(v) > endRows && std::abs(v - s.Dy) > endRows) {
      if (s.Dx == 0) {
        // Between the ends: the span of the row just past the start's round end, which is
        // every such row's.
        if (v < sidesFrom || v > sidesTo) continue;
        double a = 0, b = 0;
        SidesOfRow(s, v, a, b);
        PixelsWithin(a, b, v, inside, first, last);
        std::int64_t lastRow = std::min(bottom, y0 + sidesTo - endRows - 1);
        if (skipFrom <= skipTo && skipFrom > y) lastRow = std::min(lastRow, skipFrom - 1);
        if (first <= last) rows.AddRows(y, lastRow, x0 + first, x0 + last);
        y = lastRow;
        continue;
      }
      // The sides, held between the perpendiculars through the two ends.
      const double a0 = (va * dx - s.RadiusLength) * s.PerDy, b0 = (va * dx + s.RadiusLength) * s.PerDy;
      const double p0 = -va * dy * s.PerDx, p1 = (static_cast<double>(s.Length2) - va * dy) * s.PerDx;
      const double left = std::max(std::min(a0, b0), std::min(p0, p1));
      const double right = std::min(std::max(a0, b0), std::max(p0, p1));
      if (left > right) continue;
      PixelsWithin(left, right, v, inside, first, last);
      if (first <= last) rows.Add(y, x0 + first, x0 + last);
      continue;
    }
    // The row's crossings of the two round ends and of the sides between them: the outline
    // is convex, so together they are one interval.
    double left = kInfinity, right = -kInfinity;
    if (va * va <= r2) {
      const double h = std::sqrt(r2 - va * va);
      left = std::min(left, -h);
      right = std::max(right, h);
    }
    if (vb * vb <= r2) {
      const double h = std::sqrt(r2 - vb * vb);
      left = std::min(left, dx - h);
      right = std::max(right, dx + h);
    }
    double a = 0, b = 0;
    const bool sides = s.Length2 > 0 && SidesOfRow(s, v, a, b);
    // A level line's row at exactly half the width above it touches only its two ends, and
    // those centres lie on the outline above their nearest points: nothing of it is painted.
    if (s.Length2 > 0 && s.Dy == 0 && !sides) continue;
    if (sides) {
      // Held between the perpendiculars through the two ends.
      if (s.Dx != 0) {
        const double p0 = -va * dy * s.PerDx;
        const double p1 = (static_cast<double>(s.Length2) - va * dy) * s.PerDx;
        a = std::max(a, std::min(p0, p1));
        b = std::min(b, std::max(p0, p1));
      } else if (v * s.Dy < 0 || v * s.Dy > s.Length2) {
        a = kInfinity;
      }
      if (a <= b) {
        left = std::min(left, a);
        right = std::max(right, b);
      }
    }
    if (left > right) continue;
    PixelsWithin(left, right, v, inside, first, last);
    if (first <= last) rows.Add(y, x0 + first, x0 + last);
  }
}

namespace {

// The piece of the line between [from, to) along it (see Piece).
void PieceOf(TRowSpans& rows, const Segment& s, std::int64_t x0, std::int64_t y0, double from, double to) {
  const TPixelTarget& target = rows.Target();
  from = std::max(from, 0.0);
  to = std::min(to, s.Length + 0.5);
  if (!(from < to)) return;
  // The rows of the piece alone: its ends' rows and half the width around them.
  const double down = static_cast<double>(s.Dy) / s.Length;
  const double yFrom = (from - 0.5) * down, yTo = (to - 0.5) * down;
  const std::int64_t top = std::max<std::int64_t>(target.Top, y0 + Floor(std::min(yFrom, yTo) - s.Radius) - 1);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{target.Bottom} - 1,
                                                     y0 - Floor(-(std::max(yFrom, yTo) + s.Radius)) + 1);
  const auto inside = [&s](std::int64_t u, std::int64_t v) { return InsideSides(s, u, v); };
  // Along the line, p = u dx + v dy (a whole number) runs over [pFirst, pLast] for the
  // centres of the piece; the line's end is open, the next line's start takes its centres.
  const std::int64_t pFirst = -Floor(-(from - 0.5) * s.Length);
  const std::int64_t pLast = std::min(-Floor(-(to - 0.5) * s.Length) - 1, s.Length2 - 1);
  if (pFirst > pLast || top > bottom) return;
  if (s.Dx == 0) {
    // Upright: the sides' one span on the rows whose v dy lies in [pFirst, pLast].
    double a = 0, b = 0;
    SidesOfRow(s, 0, a, b);
    std::int64_t first = 0, last = 0;
    PixelsWithin(a, b, 0, inside, first, last);
    const double perDy = s.PerDy;
    const std::int64_t vFrom = s.Dy > 0 ? CeilDiv(pFirst, s.Dy, perDy) : CeilDiv(pLast, s.Dy, perDy);
    const std::int64_t vTo = s.Dy > 0 ? FloorDiv(pLast, s.Dy, perDy) : FloorDiv(pFirst, s.Dy, perDy);
    const std::int64_t fromRow = std::max(top, y0 + vFrom), toRow = std::min(bottom, y0 + vTo);
    if (first <= last && fromRow <= toRow) rows.AddRows(fromRow, toRow, x0 + first, x0 + last);
    return;
  }
  for (std::int64_t y = top; y <= bottom; ++y) {
    const std::int64_t v = y - y0;
    double a = 0, b = 0;
    if (!SidesOfRow(s, v, a, b)) continue;
    std::int64_t first = 0, last = 0;
    PixelsWithin(a, b, v, inside, first, last);
    // u dx within [pFirst - along, pLast - along].
    const std::int64_t along = v * s.Dy;
    const std::int64_t lo = pFirst - along, hi = pLast - along;
    if (s.Dx > 0) {
      first = std::max(first, CeilDiv(lo, s.Dx, s.PerDx));
      last = std::min(last, FloorDiv(hi, s.Dx, s.PerDx));
    } else {
      first = std::max(first, CeilDiv(hi, s.Dx, s.PerDx));
      last = std::min(last, FloorDiv(lo, s.Dx, s.PerDx));
    }
    if (first <= last) rows.Add(y, x0 + first, x0 + last);
  }
}

}  // namespace

void Piece(TRowSpans& rows, int width, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
           double from, double to) {
  if (!Fits(width, x1 - x0, y1 - y0) || rows.Target().Bits == nullptr || (x0 == x1 && y0 == y1)) return;
  PieceOf(rows, Segment(width, x1 - x0, y1 - y0), x0, y0, from, to);
}

void Dashed(TRowSpans& rows, int width, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
            std::span<const int> runs, double phase) {
  if (!Fits(width, x1 - x0, y1 - y0) || rows.Target().Bits == nullptr || (x0 == x1 && y0 == y1) || runs.empty())
    return;
  const Segment s(width, x1 - x0, y1 - y0);
  double period = 0;
  for (const int run : runs) period += static_cast<double>(run) * width;
  if (!(period > 0)) return;
  // The pattern's start at or before the line's.
  double at = -std::fmod(phase, period);
  if (at > 0) at -= period;
  const double end = s.Length + 0.5;
  for (std::size_t i = 0; at < end; i = (i + 1) % runs.size()) {
    const double next = at + static_cast<double>(runs[i]) * width;
    if (i % 2 == 0 && next > 0) PieceOf(rows, s, x0, y0, at, next);
    at = next;
  }
}

}  // namespace WideLines
