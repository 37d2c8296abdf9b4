// Geometry of the raster canvas's figures: cutting segments, polygons and paths to a box in
// double precision, and the outlines of ellipses.
#pragma once
#include <QLine>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <vector>

#include "platform/Graphics.h"

namespace RasterGeometry {

// Cuts the segment a-b to the box (Liang-Barsky); false when none of it lies inside. t0 is the
// fraction of the segment cut away at its start.
bool ClipSegment(const QRectF& box, QPointF& a, QPointF& b, double& t0);

// The closed polygon cut to the box (Sutherland-Hodgman); edges along the box replace what
// lies outside.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& box);

// A path whose every coordinate lies within the box: unchanged when it already does,
// otherwise flattened and cut (closed subpaths as polygons, open ones segment by segment).
QPainterPath CutToBox(const QPainterPath& path, const QRectF& box, bool closed);

// The rectangle's corners in ascending order, in double so that no difference overflows.
QRectF Normalized(const TRect& r);

// The ellipse in the box as a closed polygon with vertices about 1.5 pixels apart.
QPainterPath EllipseOutline(const QRectF& box);

// The pixels of the ellipse inscribed in the box [left, right) x [top, bottom) (edges, right
// and bottom exclusive): every pixel whose centre lies inside or on the ideal ellipse. The
// outline is the figure's pixels that have a side neighbour outside the figure, so outline
// and inside together are exactly the figure, and both are mirror-symmetric. Rows without
// any pixel (a box only 2 pixels wide leaves its top and bottom rows empty) are left out.
struct TEllipsePixels {
  std::vector<QLine> rows;      // the whole figure, one run per row, top to bottom
  std::vector<QLine> inside;    // the pixels whose four side neighbours all belong to it
  std::vector<QPoint> outline;  // the rest, each once, counter-clockwise from the right
};
TEllipsePixels EllipsePixels(int left, int top, int right, int bottom);

}  // namespace RasterGeometry
