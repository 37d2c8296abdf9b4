// Test helper: where two raster images first differ. Header only and Qt-bound.
#pragma once
#include <QImage>
#include <QString>
#include <string>

namespace tavtest {

// "" when the images are equal; otherwise the first differing pixel ("x, y: a vs b", in
// hexadecimal), or "size or format".
inline std::string FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.format() != b.format()) return "size or format";
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if (pa[x] != pb[x])
        return std::to_string(x) + ", " + std::to_string(y) + ": " + QString::number(pa[x], 16).toStdString() +
               " vs " + QString::number(pb[x], 16).toStdString();
  }
  return {};
}

}  // namespace tavtest
