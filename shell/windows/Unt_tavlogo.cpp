// The about window's logo: the path table, its scale and polar steps, the trembling strokes
// and the fill of the exact outline.
#include "shell/windows/Unt_tavlogo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/Unt_colors.h"
#include "common/Unt_tavcommon.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"

const st_LogoPathRecord cls_TavLogo::Path[cls_TavLogo::RecordCount] = {
    {480, -51, 0, 0},  {168, 120, 1, 2}, {280, -100, 2, 2}, {100, 150, 3, 2},  {230, 80, 4, 2},   {180, 100, 5, 2},
    {155, -20, 6, 1},  {130, -60, 7, 3}, {130, 60, 8, 3},   {155, 20, 9, 1},   {180, -100, 10, 2}, {230, -80, 11, 2},
    {100, -150, 12, 2}, {280, 100, 13, 2}, {0, 0, 1, 2},     {20, -90, 8, 4},
};

namespace {

enum : std::uint8_t { opMove = 0, opLine = 1, opArc = 2, opReverseArc = 3, opFill = 4 };

// The records from 14 on close and fill the figure: they never tremble.
constexpr int FirstExactRecord = 14;

TPoint Add(const TPoint& a, const TPoint& b) { return {a.X + b.X, a.Y + b.Y}; }

// The box, start and end of the arc of one record from s to q (the drawn target), with p
// the exact point of the record. The coordinates stay within a few times the paint box's
// size, far from the int range's ends.
struct st_ArcGeometry {
  TRect Box;
  TPoint Start, End;
  // Drawn from q back to s: the outline's order is then reversed.
  bool Backward = false;
};

st_ArcGeometry ArcGeometry(std::uint8_t operation, const TPoint& s, const TPoint& q, const TPoint& p) {
  const int dx = q.X - s.X, dy = q.Y - s.Y;
  const bool sameSign = (dx > 0 && dy > 0) || (dx < 0 && dy < 0);
  // The quarter ellipse whose centre is below or above s (first) or beside it (second).
  const TRect centredBelowQ{s.X, s.Y - dy, q.X + dx, q.Y};
  const TRect centredBesideS{s.X - dx, s.Y, q.X, q.Y + dy};
  if (operation == opArc) return sameSign ? st_ArcGeometry{centredBelowQ, s, q} : st_ArcGeometry{centredBesideS, s, q};
  if (sameSign) return {centredBesideS, TPoint{q.X, p.Y}, s, true};
  return {centredBelowQ, q, s, true};
}

TRect Normalized(const TRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

bool Degenerate(const TRect& box) { return box.Left == box.Right || box.Top == box.Bottom; }

}  // namespace

namespace nms_TavLogo {

std::vector<TPoint> ArcPoints(const TRect& box, const TPoint& start, const TPoint& end) {
  const TRect b = Normalized(box);
  if (Degenerate(b)) return {start, end};
  const double cx = (static_cast<double>(b.Left) + b.Right) / 2, cy = (static_cast<double>(b.Top) + b.Bottom) / 2;
  const double a = (static_cast<double>(b.Right) - b.Left) / 2, c = (static_cast<double>(b.Bottom) - b.Top) / 2;
  // Parametric angles of the rays' crossings, counted counter-clockwise on the screen (y
  // grows downwards, hence the minus).
  const auto parameter = [&](const TPoint& ray) { return std::atan2(-(ray.Y - cy) / c, (ray.X - cx) / a); };
  const double t0 = parameter(start);
  double sweep = parameter(end) - t0;
  if (sweep <= 0) sweep += 2 * std::numbers::pi;
  const int steps = std::clamp(static_cast<int>(std::ceil(sweep * std::max(a, c) / 4)), 1, 4096);
  std::vector<TPoint> points;
  points.reserve(static_cast<std::size_t>(steps) + 1);
  for (int k = 0; k <= steps; ++k) {
    const double t = t0 + sweep * k / steps;
    points.push_back(
        {nms_TavCommon::RoundToInt(cx + a * std::cos(t)), nms_TavCommon::RoundToInt(cy - c * std::sin(t))});
  }
  return points;
}

}  // namespace nms_TavLogo

cls_TavLogo::cls_TavLogo() { Color.Color = RGBColor(208, 227, 232); }

void cls_TavLogo::SetScale(int width, int height, int marginX, int marginY) {
  const double byWidth = (static_cast<double>(width) - 2.0 * marginX) / DesignWidth;
  const double byHeight = (static_cast<double>(height) - 2.0 * marginY) * 0.002;
  Scale = std::min(byWidth, byHeight);
  Points.clear();
  Points.push_back({marginX, marginY});
}

TPoint cls_TavLogo::PolarToPoint(double radius, double angle) const {
  const double a = -angle * std::numbers::pi / 180;
  return {nms_TavCommon::RoundToInt(std::cos(a) * Scale * radius),
          nms_TavCommon::RoundToInt(std::sin(a) * Scale * radius)};
}

TPoint cls_TavLogo::Jitter(const TPoint& point) {
  const int dx = nms_TavCommon::RandomInt(JitterAmplitude, -JitterAmplitude);
  const int dy = nms_TavCommon::RandomInt(JitterAmplitude, -JitterAmplitude);
  return {point.X + dx, point.Y + dy};
}

void cls_TavLogo::Paint(TCanvas& canvas, int width, int height) {
  SetScale(width, height, width / 20, height / 20);
  const double hue = Color.Hue() + 5.123;
  std::uint8_t red = 0, green = 0, blue = 0;
  HSLToRGB(hue, Color.S, Color.L, red, green, blue);
  Color.Color = RGBColor(red, green, blue);
  canvas.Brush.Color = Color.Color;
  canvas.Brush.Style = bsSolid;
  canvas.Pen.Color = Color.Color;
  canvas.Pen.Style = psSolid;
  canvas.Pen.Mode = pmCopy;
  canvas.Pen.Width = PenWidth;
  Outline.clear();
  TPoint exact;  // the exact end of the previous record
  for (int i = 0; i < RecordCount; ++i) {
    const st_LogoPathRecord& record = Path[i];
    if (record.Origin < 0 || static_cast<std::size_t>(record.Origin) >= Points.size())
      throw Exception("cls_TavLogo::Paint: point index " + std::to_string(record.Origin) + " out of range");
    const TPoint p = Add(Points[static_cast<std::size_t>(record.Origin)], PolarToPoint(record.Radius, record.Angle));
    const TPoint s = canvas.PenPos();
    switch (record.Operation) {
      case opMove:
        Points.push_back(p);
        canvas.MoveTo(p.X, p.Y);
        Outline.push_back(p);
        break;
      case opLine: {
        Points.push_back(p);
        const TPoint q = i < FirstExactRecord ? Jitter(p) : p;
        canvas.LineTo(q.X, q.Y);
        Outline.push_back(p);
        break;
      }
      case opArc:
      case opReverseArc: {
        Points.push_back(p);
        const TPoint q = i < FirstExactRecord ? Jitter(p) : p;
        const st_ArcGeometry drawn = ArcGeometry(record.Operation, s, q, p);
        if (Degenerate(drawn.Box)) {
          // A zero-sized ellipse: the arc is the straight segment.
          canvas.MoveTo(s.X, s.Y);
          canvas.LineTo(q.X, q.Y);
        } else {
          canvas.Arc(Normalized(drawn.Box), drawn.Start.X, drawn.Start.Y, drawn.End.X, drawn.End.Y);
        }
        canvas.MoveTo(q.X, q.Y);
        const st_ArcGeometry shape = ArcGeometry(record.Operation, exact, p, p);
        std::vector<TPoint> arc = nms_TavLogo::ArcPoints(shape.Box, shape.Start, shape.End);
        if (shape.Backward) std::reverse(arc.begin(), arc.end());
        Outline.insert(Outline.end(), arc.begin() + 1, arc.end());
        break;
      }
      case opFill: {
        // The inside of the exact outline; the strokes already cover its edge.
        const TPen pen = canvas.Pen;
        canvas.Pen.Style = psClear;
        canvas.Polygon(Outline);
        canvas.Pen = pen;
        break;
      }
      default:
        break;
    }
    if (record.Operation != opFill) exact = p;
  }
}

cls_TavLogo& TavLogo() {
  static cls_TavLogo logo;
  return logo;
}
