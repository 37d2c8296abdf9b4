// The pixels of one figure, made once and stamped wherever figures of its shape fall: a
// track's point marks are many ellipses of one size with one pen and brush, and a wide pen's
// outline costs a call into Qt's stroker per ellipse. Read from a mask the figure was painted
// on, so that a stamp paints exactly the pixels and colours of that figure moved by whole
// pixels.
#pragma once
#include <QImage>
#include <QPoint>
#include <array>
#include <cstdint>
#include <vector>

namespace FigureStamps {

struct TFigureStamp {
  // The painted pixels' bounds about the figure's corner, right and bottom exclusive (all 0
  // when it paints none).
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  // The colours it paints (0x00RRGGBB), each once.
  std::vector<std::uint32_t> Colors;
  // Runs of pixels [Left, Right) of one colour on row Y, about the corner, row after row.
  struct Run {
    int Y = 0, Left = 0, Right = 0;
    int Color = 0;  // index into Colors
  };
  std::vector<Run> Runs;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  // Per column from Left on, bit y for the pixel on row Top + y: those the stamp paints, and
  // those of them in the colour `pen`; false (and both left as they are) when it is wider or
  // taller than 64 pixels or paints a colour other than `pen` and `brush`.
  bool Columns(std::uint32_t pen, std::uint32_t brush, std::array<std::uint64_t, 64>& paints,
               std::array<std::uint64_t, 64>& pens) const;
};

// The stamp of the pixels of `mask` that are not transparent, whose corner lies at `corner`
// in the mask. Only the colour bits count (an opaque mask's pixels).
TFigureStamp StampOfMask(const QImage& mask, QPoint corner);

}  // namespace FigureStamps
