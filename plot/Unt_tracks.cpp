// The track base and the function track: construction from the class-wide defaults, the
// default operations every track kind inherits, the summary text, the hit test, the
// legend sample and the point marks.
#include "plot/Unt_tracks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "platform/NumberText.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tracks_draw.h"

using nms_TavCommon::NaN;
using nms_TavCommon::NonZero;
using nms_PlotPixels::ClampToInt;

// ---- cls_Track -------------------------------------------------------------------------

cls_Track::cls_Track(const std::string& name, cls_Frame* frame)
    : cls_FrameObject(frame), Name(name.empty() ? "y" : name), YQuantity(0, "", 1), XQuantity(0, "", 1) {
  // The drawing settings start from the class-wide defaults and are copied into this track, so the
  // legend sample and point marks below read them from these members.
  PenMode = pmCopy;
  LineWeight = TrackLineWeight;
  LineColor = TrackLineColorSeed;
  LineStyle = TrackLineStyle;
  PointStyle = TrackPointStyle;
  MarkPoints = TrackMarkPoints;
  StrokeLines = TrackStrokeLines;
  FillAreas = TrackFillAreas;
  DrawHistograms = TrackDrawHistograms;
  // A clear brush leaves the circles and squares of point marks hollow, since DrawLegendSample
  // hands AreaStyle to the canvas brush.
  AreaStyle = bsClear;
}

cls_Track::~cls_Track() = default;

// Both bounds are included; a NaN abscissa fails both comparisons and so lies outside.
bool cls_Track::InDomain(double x) const { return IndVarMin <= x && x <= IndVarMax; }

// The base track has no values: every field is the undefined value for a kind that does not
// override this.
st_TrackValues cls_Track::ValuesAt(double) { return {NaN, NaN, NaN, NaN, NaN}; }

// All fields are undefined except the sixth, which is 0.
st_TrackStatistics cls_Track::Statistics(double, double) {
  return {NaN, NaN, NaN, NaN, NaN, 0, NaN, NaN, NaN, NaN, NaN, NaN};
}

// These defaults do nothing and leave their output arguments untouched; SameAbscissa reports false
// for a kind that does not override them.
void cls_Track::TransformY(double, double) {}
void cls_Track::Smooth(int) {}
void cls_Track::GetXValues(std::vector<double>&) const {}
void cls_Track::GetYValues(std::vector<double>&) const {}
void cls_Track::XValuesToText(std::string&, char) const {}
void cls_Track::YValuesToText(std::string&, char) const {}
void cls_Track::ToStrings(TStrings&) const {}
void cls_Track::FromStrings(const TStrings&) {}
bool cls_Track::SameAbscissa(const std::vector<double>&) const { return false; }
void cls_Track::UniformStep(double&, double&) const {}
void cls_Track::Crop(double&, double&) {}

namespace {

// span + ", from " + minimum + " to " + maximum, the span kept away from zero.
std::string RangeText(double minimum, double maximum) {
  return FloatToStr(NonZero(maximum - minimum)) + ", from " + FloatToStr(minimum) + " to " + FloatToStr(maximum);
}

}  // namespace

std::string cls_Track::SummaryText() const {
  // Each line starts with two spaces, and the lines are joined by "\n" with none after the last.
  std::string text = "  Number of samples: " + IntToStr(PointsCount());
  text += "\n  Independent variable range: " + RangeText(IndVarMin, IndVarMax);
  text += "\n  Abscissa range: " + RangeText(XMin, XMax);
  text += "\n  Ordinate range: " + RangeText(YMin, YMax);
  text += "\n  Minimum abscissa increment: " + FloatToStr(MinStep());
  return text;
}

// ---- cls_FunctionTrack -----------------------------------------------------------------

bool cls_FunctionTrack::IsOver(const TPoint& p) {
  if (Frame == nullptr) return false;
  const double x = Frame->ColToX(p.X);
  // LastX is stored before the domain test, so it holds the abscissa under the last tested point
  // even when the test fails.
  LastX = x;
  if (!InDomain(x)) return false;
  const std::int64_t row = Frame->YToRow(ValueAt(x));
  // The tolerance is inclusive and grows with the pen: with weight 1, a point 6 rows off the curve
  // still hits and one 7 rows off does not. The 64-bit difference cannot overflow.
  return std::llabs(static_cast<std::int64_t>(p.Y) - row) <= static_cast<std::int64_t>(LineWeight) + 5;
}

void cls_FunctionTrack::DrawLegendSample(cls_Foil& foil, const TPoint& p1, const TPoint& p2) {
  // Canvas is checked only after PrepareCanvas, which may set it for this foil.
  PrepareCanvas(foil);
  if (Canvas == nullptr) return;
  TCanvas& canvas = *Canvas;
  canvas.Pen.Color = LineColor;
  canvas.Brush.Color = AreaColor;
  canvas.Pen.Mode = PenMode;
  canvas.Pen.Style = LineStyle;
  canvas.Brush.Style = AreaStyle;
  // A filled or histogram track shows vertical hatch lines in the area colour, reaching 10 pixels
  // below the row. With a 30-pixel sample the step is 10, giving lines at x1, x1 + 10 and x1 + 20.
  if (FillAreas || DrawHistograms) {
    canvas.Pen.Color = AreaColor;
    canvas.Pen.Style = psSolid;
    // A sample narrower than three pixels gets a hatch line per pixel: the step never
    // drops to 0, so the hatch always ends.
    const int step = std::max(1, (p2.X - p1.X) / 3);
    for (int x = p1.X; x < p2.X; x += step) {
      canvas.MoveTo(x, p1.Y);
      canvas.LineTo(x, p2.Y + 10);
    }
    // The line pen is restored so that the stroke and the marks use the track's own colour and
    // style.
    canvas.Pen.Color = LineColor;
    canvas.Pen.Style = LineStyle;
  }
  if (StrokeLines) {
    canvas.MoveTo(p1.X, p1.Y);
    canvas.LineTo(p2.X, p2.Y);
  }
  if (MarkPoints) {
    // The marks sit at both ends of the stroke.
    DrawPointMark(p1.X, p1.Y);
    DrawPointMark(p2.X, p2.Y);
  }
}

void cls_FunctionTrack::DrawPointMarks(std::span<TPoint> positions) {
  if (Canvas == nullptr) return;
  // h is half the mark's side: weight 1 gives h = 4 and an 8-pixel box.
  const std::int64_t h = 2 * static_cast<std::int64_t>(LineWeight) + 2;
  const auto inRange = [h](int v) {
    return v - h >= std::numeric_limits<int>::min() && v + h <= std::numeric_limits<int>::max();
  };
  // Circles of one size at positions whose boxes need no clamping go to the canvas at once.
  const bool together = PointStyle == 'o' && h > 0 && !positions.empty() &&
                        std::all_of(positions.begin(), positions.end(),
                                    [&](const TPoint& p) { return inRange(p.X) && inRange(p.Y); });
  if (!together) {
    for (const TPoint& p : positions) DrawPointMark(p.X, p.Y);
    return;
  }
  // The caller's positions are overwritten in place with the boxes' top-left corners.
  for (TPoint& p : positions) p = {static_cast<int>(p.X - h), static_cast<int>(p.Y - h)};
  const int size = static_cast<int>(2 * h);
  // Drawing in batches bounds the pixels of each canvas call and lets a stop request end the loop
  // between batches.
  const std::size_t batch = MarkBatch(size, Canvas->Pen.Width, CallPixels);
  for (std::size_t first = 0; first < positions.size() && !DrawingStopped();) {
    const std::size_t count = std::min(batch, positions.size() - first);
    Canvas->Ellipses(positions.subspan(first, count), size, size);
    first += count;
  }
}

std::size_t cls_FunctionTrack::MarkBatch(int boxSize, int penWidth, double callPixels) {
  // A non-positive or NaN pixel budget means no limit, so all marks go in one call.
  if (!(callPixels > 0)) return std::numeric_limits<std::size_t>::max();
  // In double: a mark of a huge weight would overflow the square of its side.
  const double side = static_cast<double>(std::max(boxSize, 0)) + std::max(penWidth, 1);
  // For example, box 8 and pen 1 give side 9, and a budget of 8100 pixels gives 100 marks per
  // batch. A batch never drops below 1 mark.
  const double marks = std::floor(callPixels / (side * side));
  // A count too large for size_t falls back to no limit instead of overflowing the conversion.
  if (marks >= static_cast<double>(std::numeric_limits<std::size_t>::max() / 2))
    return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(std::max(1.0, marks));
}

void cls_FunctionTrack::DrawPointMark(int x, int y) {
  if (Canvas == nullptr) return;
  TCanvas& canvas = *Canvas;
  // Sample positions may be clamped to the ends of the int range: the corners are held
  // within it instead of wrapping.
  const std::int64_t h = 2 * static_cast<std::int64_t>(LineWeight) + 2;
  const int x1 = ClampToInt(x - h), x2 = ClampToInt(x + h);
  const int y1 = ClampToInt(y - h), y2 = ClampToInt(y + h);
  switch (PointStyle) {
    case 'o':
      canvas.Ellipse(x1, y1, x2, y2);
      break;
    case 'q':
      canvas.Rectangle(x1, y1, x2, y2);
      break;
    // The cross and the diagonal cross end with the pen back at the centre point.
    case '+':
      canvas.MoveTo(x1, y);
      canvas.LineTo(x2, y);
      canvas.MoveTo(x, y1);
      canvas.LineTo(x, y2);
      canvas.MoveTo(x, y);
      break;
    case 'x':
      canvas.MoveTo(x1, y1);
      canvas.LineTo(x2, y2);
      canvas.MoveTo(x2, y1);
      canvas.LineTo(x1, y2);
      canvas.MoveTo(x, y);
      break;
    // Any other point style draws no mark.
    default:
      break;
  }
}
