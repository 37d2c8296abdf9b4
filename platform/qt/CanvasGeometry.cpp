// Geometry of the raster canvas's figures: cutting segments, polygons and paths to a box in
// double precision, and the outlines of ellipses.
#include "platform/qt/CanvasGeometry.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace RasterGeometry {

bool ClipSegment(const QRectF& box, QPointF& a, QPointF& b, double& t0) {
  const double x0 = a.x(), y0 = a.y(), dx = b.x() - x0, dy = b.y() - y0;
  double lo = 0, hi = 1;
  const auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      if (r > hi) return false;
      lo = std::max(lo, r);
    } else {
      if (r < lo) return false;
      hi = std::min(hi, r);
    }
    return true;
  };
  if (!edge(-dx, x0 - box.left()) || !edge(dx, box.right() - x0) || !edge(-dy, y0 - box.top()) ||
      !edge(dy, box.bottom() - y0))
    return false;
  a = QPointF(x0 + lo * dx, y0 + lo * dy);
  b = QPointF(x0 + hi * dx, y0 + hi * dy);
  t0 = lo;
  return true;
}

QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& box) {
  QPolygonF result = polygon;
  for (int side = 0; side < 4 && !result.isEmpty(); ++side) {
    const auto inside = [&](const QPointF& p) {
      switch (side) {
        case 0: return p.x() >= box.left();
        case 1: return p.x() <= box.right();
        case 2: return p.y() >= box.top();
        default: return p.y() <= box.bottom();
      }
    };
    const auto cross = [&](const QPointF& p, const QPointF& q) {
      const double edge = side == 0 ? box.left() : side == 1 ? box.right() : side == 2 ? box.top() : box.bottom();
      const double t = side < 2 ? (edge - p.x()) / (q.x() - p.x()) : (edge - p.y()) / (q.y() - p.y());
      return p + (q - p) * t;
    };
    const QPolygonF input = result;
    result.clear();
    for (int i = 0; i < input.size(); ++i) {
      const QPointF& current = input[i];
      const QPointF& previous = input[(i + input.size() - 1) % input.size()];
      if (inside(current)) {
        if (!inside(previous)) result << cross(previous, current);
        result << current;
      } else if (inside(previous)) {
        result << cross(previous, current);
      }
    }
  }
  return result;
}

QPainterPath CutToBox(const QPainterPath& path, const QRectF& box, bool closed) {
  if (box.contains(path.boundingRect())) return path;
  QPainterPath cut;
  cut.setFillRule(path.fillRule());
  for (const QPolygonF& polygon : path.toSubpathPolygons()) {
    if (closed) {
      const QPolygonF clipped = ClipPolygon(polygon, box);
      if (clipped.size() >= 2) cut.addPolygon(clipped), cut.closeSubpath();
      continue;
    }
    for (int i = 1; i < polygon.size(); ++i) {
      QPointF a = polygon[i - 1], b = polygon[i];
      double t0 = 0;
      if (!ClipSegment(box, a, b, t0)) continue;
      if (cut.elementCount() == 0 || cut.currentPosition() != a) cut.moveTo(a);
      cut.lineTo(b);
    }
  }
  return cut;
}

QRectF Normalized(const TRect& r) {
  const double l = std::min(r.Left, r.Right), rr = std::max(r.Left, r.Right);
  const double t = std::min(r.Top, r.Bottom), b = std::max(r.Top, r.Bottom);
  return QRectF(QPointF(l, t), QPointF(rr, b));
}

QPainterPath EllipseOutline(const QRectF& box) {
  const double rx = box.width() / 2, ry = box.height() / 2;
  const QPointF centre = box.center();
  const int quarter = static_cast<int>(std::clamp(std::ceil((rx + ry) * 1.5708 / 1.5 / 4) , 2.0, 1024.0));
  QPolygonF polygon;
  for (int k = 0; k < 4 * quarter; ++k) {
    const double angle = k * 1.5707963267948966 / quarter;
    polygon << centre + QPointF(rx * std::cos(angle), -ry * std::sin(angle));
  }
  QPainterPath path;
  path.addPolygon(polygon);
  path.closeSubpath();
  return path;
}

namespace {

using Wide = __int128;

// The largest |u| of a row's pixel centres inside the ellipse, in doubled coordinates from the
// box's centre (u = 2 x + 1 - w for the pixel x columns right of the box's left edge), or -1
// when the row has none; v is the row's doubled offset, |v| < h. A centre is inside when
// u^2 h^2 + v^2 w^2 <= w^2 h^2, decided in exact integers, so ties fall the same way on both
// sides of the centre.
std::int64_t HalfRun(std::int64_t w, std::int64_t h, std::int64_t v) {
  const Wide bound = Wide{w} * w * (Wide{h} * h - Wide{v} * v);
  const auto fits = [&](std::int64_t u) { return Wide{u} * u * h * h <= bound; };
  auto u = static_cast<std::int64_t>(std::sqrt(static_cast<double>(bound)) / static_cast<double>(h));
  while (u > 0 && !fits(u)) --u;
  while (fits(u + 1)) ++u;
  if ((u - (w - 1)) % 2 != 0) --u;  // pixel centres have the parity of w - 1
  return u;
}

// An outline pixel with its direction from the centre, scaled so that the ellipse is a circle
// and y points up.
struct TDirected {
  Wide X, Y;
  QPoint Pixel;
};

// Counter-clockwise from the direction to the right; along one ray, the nearer pixel first.
bool Before(const TDirected& a, const TDirected& b) {
  const auto lowerHalf = [](const TDirected& d) { return d.Y < 0 || (d.Y == 0 && d.X < 0); };
  if (lowerHalf(a) != lowerHalf(b)) return lowerHalf(b);
  const Wide cross = a.X * b.Y - a.Y * b.X;
  if (cross != 0) return cross > 0;
  return a.X * a.X + a.Y * a.Y < b.X * b.X + b.Y * b.Y;
}

}  // namespace

TEllipsePixels EllipsePixels(int left, int top, int right, int bottom) {
  TEllipsePixels pixels;
  const std::int64_t w = std::int64_t{right} - left, h = std::int64_t{bottom} - top;
  if (w <= 0 || h <= 0) return pixels;
  // The first pixel of each row; `right` for a row without any.
  std::vector<std::int64_t> first(static_cast<std::size_t>(h));
  for (std::int64_t j = 0; j < h; ++j) {
    const std::int64_t u = HalfRun(w, h, 2 * j + 1 - h);
    first[static_cast<std::size_t>(j)] = u < 0 ? right : left + (w - 1 - u) / 2;
  }
  const std::int64_t mirror = std::int64_t{left} + right - 1;  // x and mirror - x share a row's run
  std::vector<TDirected> outline;
  for (std::int64_t j = 0; j < h; ++j) {
    const std::int64_t x0 = first[static_cast<std::size_t>(j)], x1 = mirror - x0;
    if (x0 > x1) continue;
    const int y = static_cast<int>(top + j);
    pixels.rows.emplace_back(static_cast<int>(x0), y, static_cast<int>(x1), y);
    // Left of the shorter neighbouring run a pixel misses its neighbour above or below.
    const std::int64_t above = j > 0 ? first[static_cast<std::size_t>(j - 1)] : right;
    const std::int64_t below = j + 1 < h ? first[static_cast<std::size_t>(j + 1)] : right;
    const std::int64_t leftEnd = std::min(x1, std::max(x0, std::max(above, below) - 1));
    const std::int64_t rightStart = std::max(mirror - leftEnd, leftEnd + 1);
    const auto add = [&](std::int64_t x) {
      const Wide u = 2 * (x - left) + 1 - w, v = 2 * j + 1 - h;
      outline.push_back({u * h, -v * w, QPoint(static_cast<int>(x), y)});
    };
    for (std::int64_t x = x0; x <= leftEnd; ++x) add(x);
    for (std::int64_t x = rightStart; x <= x1; ++x) add(x);
    if (leftEnd + 1 < rightStart) pixels.inside.emplace_back(static_cast<int>(leftEnd + 1), y,
                                                             static_cast<int>(rightStart - 1), y);
  }
  std::sort(outline.begin(), outline.end(), Before);
  pixels.outline.reserve(outline.size());
  for (const TDirected& d : outline) pixels.outline.push_back(d.Pixel);
  return pixels;
}

}  // namespace RasterGeometry
