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

// The quarter from the rightmost pixel to the top one is sampled densely, thinned and
// mirrored, so the outline is exactly symmetric whatever the rounding.
void EllipsePixels(int l, int t, int r, int b, std::vector<QPoint>& outline, std::vector<QLine>& inside) {
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  // The top right quarter, from the rightmost pixel to the top one.
  std::vector<QPoint> quarter;
  const int samples = 4 * static_cast<int>(rx + ry) + 8;
  for (int i = 0; i <= samples; ++i) {
    const double angle = i * 1.5707963267948966 / samples;
    const QPoint p(static_cast<int>(std::floor(cx + rx * std::cos(angle) + 0.5)),
                   static_cast<int>(std::floor(cy - ry * std::sin(angle) + 0.5)));
    if (!quarter.empty() && quarter.back() == p) continue;
    // A pixel between two 8-neighbours is a doubled corner.
    while (quarter.size() >= 2 && std::max(std::abs(p.x() - quarter[quarter.size() - 2].x()),
                                           std::abs(p.y() - quarter[quarter.size() - 2].y())) <= 1)
      quarter.pop_back();
    quarter.push_back(p);
  }
  outline.clear();
  for (const QPoint& p : quarter) {
    const int mx = l + r - p.x(), my = t + b - p.y();
    outline.insert(outline.end(), {p, QPoint(mx, p.y()), QPoint(p.x(), my), QPoint(mx, my)});
  }
  std::sort(outline.begin(), outline.end(),
            [](const QPoint& a, const QPoint& c) { return a.y() != c.y() ? a.y() < c.y() : a.x() < c.x(); });
  outline.erase(std::unique(outline.begin(), outline.end()), outline.end());
  // Inside a row: between the innermost outline pixel of its left half and its mirror.
  std::vector<int> leftEdge(static_cast<std::size_t>(b - t + 1), INT32_MIN);
  for (const QPoint& p : outline) {
    int& edge = leftEdge[static_cast<std::size_t>(p.y() - t)];
    if (2 * p.x() <= l + r) edge = std::max(edge, p.x());
  }
  inside.clear();
  for (int y = t; y <= b; ++y) {
    const int from = leftEdge[static_cast<std::size_t>(y - t)] + 1, to = l + r - from;
    if (leftEdge[static_cast<std::size_t>(y - t)] != INT32_MIN && from <= to) inside.emplace_back(from, y, to, y);
  }
}

}  // namespace RasterGeometry
