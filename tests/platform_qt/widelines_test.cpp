// Wide lines paint the pixels whose centres lie within half the pen width of the line, with
// the rule for centres exactly at half the width, row by row as a plain test of every pixel
// says; dashes are the parts of the line between two distances along it.
#include "platform/qt/WideLines.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int W = 160, H = 160;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu, kPen = 0x5AC30Fu;

struct Pixels {
  std::vector<std::uint32_t> Bits = std::vector<std::uint32_t>(W * H, kWhite);
  TPixelTarget Target(int left = 0, int top = 0, int right = W, int bottom = H) {
    TPixelTarget target;
    target.Bits = Bits.data();
    target.Stride = W;
    target.Left = left;
    target.Top = top;
    target.Right = right;
    target.Bottom = bottom;
    target.Pen = kPen;
    return target;
  }
  bool Painted(int x, int y) const { return Bits[static_cast<std::size_t>(y) * W + x] != kWhite; }
};

using Exact = __int128;

// Every pixel tested on its own: the nearest point of the segment to the centre is the end,
// or the foot of the perpendicular, t = clamp(p / L2, 0, 1); with N = centre - nearest point
// (numerators over L2), the centre is painted when 4 |N|^2 < w^2 L2^2, and at equality when N
// points right, or straight down.
bool PlainRound(int width, std::int64_t dx, std::int64_t dy, std::int64_t u, std::int64_t v) {
  const Exact l2 = Exact{dx} * dx + Exact{dy} * dy;
  if (l2 == 0) {
    const Exact d = 4 * (Exact{u} * u + Exact{v} * v), w2 = Exact{width} * width;
    return d < w2 || (d == w2 && (u > 0 || (u == 0 && v > 0)));
  }
  Exact t = Exact{u} * dx + Exact{v} * dy;
  if (t < 0) t = 0;
  if (t > l2) t = l2;
  const Exact nx = Exact{u} * l2 - t * dx, ny = Exact{v} * l2 - t * dy;
  const Exact d = 4 * (nx * nx + ny * ny), limit = Exact{width} * width * l2 * l2;
  return d < limit || (d == limit && (nx > 0 || (nx == 0 && ny > 0)));
}

// The sides alone, drawn on without end, and the distance along the line from half a pixel
// before the start.
bool PlainPiece(int width, std::int64_t dx, std::int64_t dy, std::int64_t u, std::int64_t v, double from, double to) {
  const Exact l2 = Exact{dx} * dx + Exact{dy} * dy;
  const Exact p = Exact{u} * dx + Exact{v} * dy;
  const Exact nx = Exact{u} * l2 - p * dx, ny = Exact{v} * l2 - p * dy;
  const Exact d = 4 * (nx * nx + ny * ny), limit = Exact{width} * width * l2 * l2;
  if (!(d < limit || (d == limit && (nx > 0 || (nx == 0 && ny > 0))))) return false;
  const double length = std::sqrt(static_cast<double>(l2));
  const double end = std::min(to, length + 0.5);
  // The line's end is open: the next line's start takes the centres on it.
  return static_cast<double>(p) >= (std::max(from, 0.0) - 0.5) * length &&
         static_cast<double>(p) < (end - 0.5) * length && p < l2;
}

std::string FirstMismatch(const Pixels& painted, const QRect& clip, int x0, int y0,
                          const std::function<bool(std::int64_t, std::int64_t)>& expected) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool want = clip.contains(x, y) && expected(x - x0, y - y0);
      if (painted.Painted(x, y) != want)
        return std::to_string(x) + ", " + std::to_string(y) + (want ? " missing" : " painted");
    }
  return "";
}

struct Step {
  int dx, dy;
};

std::vector<Step> Steps() {
  std::vector<Step> steps;
  for (int dx = -5; dx <= 5; ++dx)
    for (int dy = -5; dy <= 5; ++dy) steps.push_back({dx, dy});
  // The up-and-down of a dense column, the step to the next one, long and shallow lines.
  for (const Step s : {Step{0, 90}, Step{0, -90}, Step{1, 37}, Step{-1, -61}, Step{90, 0}, Step{-90, 1}, Step{70, 33},
                       Step{-45, 80}, Step{17, -100}, Step{3, 4}, Step{-6, 8}})
    steps.push_back(s);
  return steps;
}

}  // namespace

// Widths even and odd, every direction, lines cut by the bounds of the target.
TEST(WideLines, RoundLinesPaintTheCentresWithinHalfTheWidth) {
  const QRect whole(0, 0, W, H), cut(30, 40, 90, 70);
  for (const int width : {2, 3, 4, 5, 6, 7, 8, 11, 16, 25}) {
    for (const Step s : Steps()) {
      for (const QRect& clip : {whole, cut}) {
        const int x0 = 80 - s.dx / 2, y0 = 80 - s.dy / 2;
        SCOPED_TRACE("width " + std::to_string(width) + ", step " + std::to_string(s.dx) + ", " +
                     std::to_string(s.dy) + (clip == cut ? ", cut" : ""));
        Pixels pixels;
        WideLines::TRowSpans rows;
        rows.Begin(pixels.Target(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1), false);
        WideLines::Round(rows, width, x0, y0, x0 + s.dx, y0 + s.dy);
        ASSERT_EQ(FirstMismatch(pixels, clip, x0, y0,
                                [&](std::int64_t u, std::int64_t v) { return PlainRound(width, s.dx, s.dy, u, v); }),
                  "");
      }
    }
  }
}

// A dash is the part of the line between two distances along it, flat at both ends: starting
// before the line, ending past it, tiny, and at distances that are no whole pixels.
TEST(WideLines, DashesAreThePartsOfTheLineBetweenTwoDistances) {
  struct Range {
    double from, to;
  };
  for (const int width : {2, 3, 6, 7, 17}) {
    for (const Step s : Steps()) {
      if (s.dx == 0 && s.dy == 0) continue;
      for (const Range r : {Range{-10, 1000}, Range{0, 3}, Range{2.25, 9.75}, Range{0.5, 0.75}, Range{14, 60.5}}) {
        const int x0 = 80 - s.dx / 2, y0 = 80 - s.dy / 2;
        SCOPED_TRACE("width " + std::to_string(width) + ", step " + std::to_string(s.dx) + ", " +
                     std::to_string(s.dy) + ", from " + std::to_string(r.from) + " to " + std::to_string(r.to));
        Pixels pixels;
        WideLines::TRowSpans rows;
        rows.Begin(pixels.Target(), false);
        WideLines::Piece(rows, width, x0, y0, x0 + s.dx, y0 + s.dy, r.from, r.to);
        ASSERT_EQ(FirstMismatch(pixels, QRect(0, 0, W, H), x0, y0,
                                [&](std::int64_t u, std::int64_t v) {
                                  return PlainPiece(width, s.dx, s.dy, u, v, r.from, r.to);
                                }),
                  "");
      }
    }
  }
}

// Along straight level and upright sides a line is as wide as the pen, an even width leaning
// right and down as Qt's stroker leans it: the columns and rows Qt paints beside such a line.
TEST(WideLines, StraightSidesAreTheColumnsAndRowsQtPaints) {
  struct Case {
    int width;
    int first, last;  // columns of an upright line at x = 80, rows of a level one at y = 80
  };
  const Case cases[] = {{2, 80, 81}, {3, 79, 81}, {4, 79, 82}, {5, 78, 82}, {10, 76, 85}, {17, 72, 88}};
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width));
    Pixels upright, level;
    WideLines::TRowSpans rows;
    rows.Begin(upright.Target(), false);
    WideLines::Round(rows, c.width, 80, 40, 80, 120);
    rows.Begin(level.Target(), false);
    WideLines::Round(rows, c.width, 40, 80, 120, 80);
    QImage qt(W, H, QImage::Format_RGB32);
    qt.fill(kWhite);
    {
      QPainter painter(&qt);
      QPen pen(QColor(0x5A, 0xC3, 0x0F));
      pen.setWidth(c.width);
      pen.setCapStyle(Qt::RoundCap);
      painter.setPen(pen);
      painter.drawLine(QLineF(80.5, 40.5, 80.5, 120.5));
      painter.drawLine(QLineF(40.5, 80.5, 120.5, 80.5));
    }
    for (int i = 60; i < 100; ++i) {
      const bool inside = i >= c.first && i <= c.last;
      ASSERT_EQ(upright.Painted(i, 60), inside) << "column " << i;
      ASSERT_EQ(level.Painted(60, i), inside) << "row " << i;
      ASSERT_EQ(qt.pixel(i, 60) != kWhite, inside) << "Qt's column " << i;
      ASSERT_EQ(qt.pixel(60, i) != kWhite, inside) << "Qt's row " << i;
    }
  }
}

// Every pixel of a line once, combined by the pen mode; nothing outside the bounds.
TEST(WideLines, PixelsAreCombinedOnceByThePenMode) {
  Pixels pixels;
  for (std::uint32_t& p : pixels.Bits) p = 0xFF123456u;
  TPixelTarget target = pixels.Target(10, 10, 150, 150);
  target.Mode = pmXor;
  WideLines::TRowSpans rows;
  rows.Begin(target, false);
  WideLines::Round(rows, 9, 20, 20, 140, 100);
  WideLines::Round(rows, 6, 0, 150, 150, 0);
  int painted = 0, outside = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const std::uint32_t p = pixels.Bits[static_cast<std::size_t>(y) * W + x];
      const bool first = PlainRound(9, 120, 80, x - 20, y - 20), second = PlainRound(6, 150, -150, x, y - 150);
      const bool in = x >= 10 && x < 150 && y >= 10 && y < 150;
      const std::uint32_t want = in && (first != second) ? (0xFF000000u | (0x123456u ^ kPen)) : 0xFF123456u;
      if (p != want) ++outside;
      if (p != 0xFF123456u) ++painted;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(painted, 1000);
}

// Joined rows paint what the lines paint one by one, in a mode that keeps a pixel painted
// again: also where lines only touch, lie apart on a row, or come back to a row after others.
TEST(WideLines, JoinedRowsPaintTheUnionOfTheLines) {
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto next = [&](int n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<int>(state % static_cast<std::uint64_t>(n));
  };
  struct Line {
    int width, x0, y0, x1, y1;
  };
  std::vector<Line> lines;
  for (int x = 10; x < 150; ++x) lines.push_back({5, x, 30 + next(60), x, 30 + next(60)});  // a dense track
  for (int i = 0; i < 40; ++i) lines.push_back({2 + next(9), next(W), next(H), next(W), next(H)});
  lines.push_back({4, 5, 100, 60, 100});
  lines.push_back({4, 64, 100, 120, 100});  // apart from the last on its rows by a pixel
  for (const TPenMode mode : {pmCopy, pmMerge, pmMaskNotPen, pmBlack}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Pixels joined, alone;
    for (Pixels* p : {&joined, &alone})
      for (std::size_t i = 0; i < p->Bits.size(); ++i) p->Bits[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
    TPixelTarget target = joined.Target(3, 2, 155, 150);
    target.Mode = mode;
    WideLines::TRowSpans rows;
    rows.Begin(target, true);
    std::vector<int> count(W * H, 0);
    for (const Line& l : lines) {
      WideLines::Round(rows, l.width, l.x0, l.y0, l.x1, l.y1);
      for (int y = 2; y < 150; ++y)
        for (int x = 3; x < 155; ++x)
          if (PlainRound(l.width, l.x1 - l.x0, l.y1 - l.y0, x - l.x0, y - l.y0)) ++count[y * W + x];
    }
    rows.Flush();
    TPixelTarget one = alone.Target(3, 2, 155, 150);
    one.Mode = mode;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const int times = count[y * W + x];
        if (times == 0) continue;
        PlotPixel(one, x, y);
      }
    ASSERT_EQ(joined.Bits, alone.Bits);
  }
}

// The dash pattern in line widths, starting `phase` pixels in at half a pixel before the
// start: the columns a level line's dashes paint.
TEST(WideLines, DashesFollowThePatternFromItsPhase) {
  const int runs[] = {3, 1};  // dashes of 6 pixels and gaps of 2 at width 2
  struct Case {
    double phase;
    const char* columns;  // from column 10 on: # painted, . not
  };
  const Case cases[] = {
      {0, "######..######..######..######"},
      {3, "###..######..######..######..#"},
      {7, ".######..######..######..#####"},
      {7.5, "######..######..######..######"},  // the gap ends on the first centre
      {80, "######..######..######..######"},  // ten periods on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    Pixels pixels;
    WideLines::TRowSpans rows;
    rows.Begin(pixels.Target(), false);
    WideLines::Dashed(rows, 2, 10, 50, 100, 50, runs, c.phase);
    std::string columns;
    for (int x = 10; x < 40; ++x) columns += pixels.Painted(x, 50) ? '#' : '.';
    EXPECT_EQ(columns, c.columns);
    // Two rows: the line's and the one below (an even width leans down).
    EXPECT_EQ(pixels.Painted(10 + (c.columns[0] == '#' ? 0 : 1), 51), true);
    EXPECT_FALSE(pixels.Painted(12, 49));
    EXPECT_FALSE(pixels.Painted(12, 52));
  }
}
