// The program's logo on the about window: a small vector drawing made of sixteen polar path
// records (moves, lines, quarter arcs and a fill), redrawn at every paint with a slowly
// turning hue and a random tremble of its strokes.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Graphics.h"
#include "plot/Unt_frames.h"

class TCanvas;

// One step of the logo's path: from the point at `Origin` in the point list, `Radius`
// design units in the direction `Angle` (degrees, counter-clockwise, 0 pointing right).
struct st_LogoPathRecord {
  double Radius;
  double Angle;
  std::int32_t Origin;
  // 0 move, 1 line, 2 arc, 3 reverse arc, 4 fill; other codes do nothing.
  std::uint8_t Operation;
};

class cls_TavLogo {
public:
  // The design space: 600 units wide, 500 high.
  static constexpr int DesignWidth = 600;
  static constexpr int DesignHeight = 500;
  // Strokes tremble by a random -10 to 9 pixels on each axis.
  static constexpr int JitterAmplitude = 10;
  static constexpr int RecordCount = 16;
  static const st_LogoPathRecord Path[RecordCount];

  // Colour RGB(208, 227, 232), pen width 5.
  cls_TavLogo();

  // Draws the logo over a paint box of width x height on the canvas, turning the hue by
  // 5.123 degrees first. The strokes of records 1 to 13 tremble; the fill covers exactly the
  // outline the records describe without tremble, so it never depends on the jitter and
  // never leaves the figure. The canvas's pen and brush are left in the logo's colour.
  // Raises Exception when a record names a point not yet in the list.
  void Paint(TCanvas& canvas, int width, int height);
  // scale = the smaller of (width - 2 margin x) / 600 and (height - 2 margin y) / 500; the
  // point list then holds only (margin x, margin y).
  void SetScale(int width, int height, int marginX, int marginY);
  // The offset of a polar step in pixels at the current scale; positive angles point up.
  TPoint PolarToPoint(double radius, double angle) const;
  // The point moved by a random -10 to 9 pixels on each axis (x first).
  static TPoint Jitter(const TPoint& point);

  // Pixels per design unit, set at each paint.
  double Scale = 0;
  int PenWidth = 5;
  st_HslColor Color;
  // The exact points of the path (no tremble), rebuilt at every paint.
  std::vector<TPoint> Points;
  // The closed outline that the last paint filled, in path order.
  std::vector<TPoint> Outline;
};

// The logo of the run: its colour keeps turning across separate showings of the about
// window.
cls_TavLogo& TavLogo();

namespace nms_TavLogo {

// The points of the arc of the ellipse inscribed in the box, counter-clockwise on the screen
// from the ray through `start` to the ray through `end` (both from the box's centre), first
// and last included: the outline a canvas's Arc draws, as a polyline of steps of about 4
// pixels. A box without width or height gives the segment start-end.
std::vector<TPoint> ArcPoints(const TRect& box, const TPoint& start, const TPoint& end);

}  // namespace nms_TavLogo
