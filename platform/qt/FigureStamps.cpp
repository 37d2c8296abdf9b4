// The pixels of one figure as a stamp: runs of one colour per row, and columns of bits.
#include "platform/qt/FigureStamps.h"

#include <QColor>
#include <algorithm>

namespace FigureStamps {

// Scans each row left to right and cuts its opaque pixels into runs, each as long as the colour
// stays the same. A transparent pixel or a change of colour ends a run, so Runs come out row after
// row and left to right within a row.
TFigureStamp StampOfMask(const QImage& mask, QPoint corner) {
  TFigureStamp stamp;
  stamp.Left = stamp.Top = 0;
  bool any = false;
  int left = 0, right = 0, top = 0, bottom = 0;
  for (int y = 0; y < mask.height(); ++y) {
    // Each scan line is read as QRgb words, so the mask must hold 32 bits per pixel.
    const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < mask.width();) {
      if (qAlpha(row[x]) == 0) {
        ++x;
        continue;
      }
      // The alpha byte is dropped, so 0xFF112233 and 0x80112233 join one run under colour
      // 0x112233.
      const std::uint32_t color = row[x] & 0xFFFFFFu;
      const int from = x;
      while (x < mask.width() && qAlpha(row[x]) != 0 && (row[x] & 0xFFFFFFu) == color) ++x;
      auto known = std::find(stamp.Colors.begin(), stamp.Colors.end(), color);
      // Colors keeps the colours in the order they are first seen, each once; a run's Color is its
      // index there.
      if (known == stamp.Colors.end()) known = stamp.Colors.insert(known, color);
      stamp.Runs.push_back({y - corner.y(), from - corner.x(), x - corner.x(),
                            static_cast<int>(known - stamp.Colors.begin())});
      left = any ? std::min(left, from) : from;
      right = any ? std::max(right, x) : x;
      // Rows arrive in rising y, so the first run fixes top and every later run only moves bottom
      // down. Right is exclusive because x already stands one past the run.
      top = any ? top : y;
      bottom = y + 1;
      any = true;
    }
  }
  // With no opaque pixel all four bounds keep their 0, so Width and Height are 0.
  if (any) {
    stamp.Left = left - corner.x();
    stamp.Right = right - corner.x();
    stamp.Top = top - corner.y();
    stamp.Bottom = bottom - corner.y();
  }
  return stamp;
}

bool TFigureStamp::Columns(std::uint32_t pen, std::uint32_t brush, std::array<std::uint64_t, 64>& paints,
                           std::array<std::uint64_t, 64>& pens) const {
  // Each column is a 64-bit word of rows, and there are 64 words for the columns.
  if (Width() > 64 || Height() > 64) return false;
  for (const std::uint32_t color : Colors)
    if (color != pen && color != brush) return false;
  paints.fill(0);
  pens.fill(0);
  for (const Run& run : Runs) {
    // Top is at most every run's Y, and the height check keeps the shift within 0..63.
    const std::uint64_t bit = std::uint64_t{1} << (run.Y - Top);
    // When pen and brush are the same colour, every painted pixel also lands in pens.
    const bool isPen = Colors[run.Color] == pen;
    for (int x = run.Left; x < run.Right; ++x) {
      const auto column = static_cast<std::size_t>(x - Left);
      paints[column] |= bit;
      if (isPen) pens[column] |= bit;
    }
  }
  return true;
}

}  // namespace FigureStamps
