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

// The 1-pixel outline of the ellipse whose extreme pixels are the columns l and r and the rows
// t and b (pixel indexes), mirror-symmetric, 8-connected without doubled corners, each pixel
// once; and the rows of pixels inside it.
void EllipsePixels(int l, int t, int r, int b, std::vector<QPoint>& outline, std::vector<QLine>& inside);

}  // namespace RasterGeometry
