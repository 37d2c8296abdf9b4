// Lines wider than a pixel, combined straight into a block of pixels (no antialiasing).
//
// A wide line paints every pixel whose centre lies within half the pen width of the segment
// between its end pixels' centres: round ends, and round joins where lines meet. A centre at
// exactly half the width is painted when it lies to the right of its nearest point on the
// segment, or straight below it: an even width then paints as many pixels on either side as
// Qt's stroker does along straight sides, and a line moved by whole pixels paints the same
// pixels moved as far. A dash of a styled pen is the part of the line, flat at both ends,
// whose centres lie between two distances along it. Each row's pixels come from the
// boundary's crossing of the row; where a crossing is within rounding of a pixel centre, that
// centre is decided in exact integer arithmetic. A line costs its rows, not a call into a
// general stroker.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/qt/PixelLines.h"

namespace WideLines {

// Where the lines' rows of pixels go: combined into the target by its mode at once, or, when
// joining, gathered per row while the spans that come overlap or touch the row's last one,
// and combined when one comes that does not, or at Flush. Joining is for the pen modes that
// keep a pixel painted again (a pixel may still be combined more than once, where a row's
// spans come back after another): it gives their pixels with far fewer writes, a dense
// track's lines in neighbouring columns overlapping by nearly the pen's width.
class TRowSpans {
 public:
  void Begin(const TPixelTarget& target, bool joining);
  // The pixels [left, right] of row y (within the target's rows).
  void Add(std::int64_t y, std::int64_t left, std::int64_t right);
  // The same span on the rows [firstRow, lastRow].
  void AddRows(std::int64_t firstRow, std::int64_t lastRow, std::int64_t left, std::int64_t right);
  void Flush();
  const TPixelTarget& Target() const { return target_; }

 private:
  struct Span {
    std::int64_t Left = 1, Right = 0;  // none when Left > Right
  };
  TPixelTarget target_;
  bool joining_ = false;
  std::vector<Span> rows_;
};

// The largest step across or down that these paint (a line within the reach of the largest
// canvas), and the widest pen; other lines go to the general stroker.
constexpr std::int64_t MaxStep = std::int64_t{1} << 17;
constexpr int MaxWidth = 1 << 12;

// Whether a line of the width and step is one these paint.
bool Fits(int width, std::int64_t dx, std::int64_t dy);

// The round-ended line from (x0, y0) to (x1, y1), `width` pixels wide, each of its pixels
// once (the target's dashes are not used), but for the rows [skipFrom, skipTo].
void Round(TRowSpans& rows, int width, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
           std::int64_t skipFrom = 1, std::int64_t skipTo = 0);

// The flat-ended part of that line whose pixel centres lie at distances in [from, to) along
// it, measured from half a pixel before (x0, y0) and held to the line's end.
void Piece(TRowSpans& rows, int width, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
           double from, double to);

// The dashes of that line: `runs` (dash, gap, dash, ...) as many widths long, the pattern
// `phase` pixels in at half a pixel before (x0, y0).
void Dashed(TRowSpans& rows, int width, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
            std::span<const int> runs, double phase);

}  // namespace WideLines
