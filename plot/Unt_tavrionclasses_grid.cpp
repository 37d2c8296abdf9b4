// Places a frame's grid: the nice steps over the division lists, the user's density
// changes within their limits, and the lines and labels on linear and logarithmic axes;
// labels are written only whole, inside the frame and apart from one another, on every
// foil alike (screen, paper, pictures and metafiles).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"

using nms_PlotPixels::ClampToInt;
using nms_PlotPixels::ScaleDivisor;
using nms_PlotPixels::TruncToInt;

namespace {

// ceil(start / step) x step (an IEEE not-a-number quotient counts as 0): the first
// multiple of the step not below the view start. The quotient is not held within the int
// range: a view far from zero (Unix times in milliseconds) has multiples far beyond it.
double FirstMultiple(double start, double step) {
  double q = start / step;
  if (std::isnan(q)) q = 0;
  return std::ceil(q) * step;
}

// The next value of a line set: on a logarithmic axis a value past nine steps starts the
// next decade, whose steps are 1, 2, ... 9 times its power of ten.
void Advance(double& v, double& s, bool log) {
  if (log && v / s > 9) s = v = std::pow(10.0, std::floor(std::log10(v)));
  v += s;
}

// A line of a set: its nice value and its pixel column (row).
struct st_Tick {
  double Value;
  int Pixel;
};

// The lines of a set over a view: every nice value from the first multiple of the step not
// below the start to the end, at most maxLines - 1 of them (one per pixel of the plot
// area), without the one whose pixel is the data origin's, where the axes draw their line.
template <class ToPixel>
std::vector<st_Tick> Ticks(double start, double span, double step, bool log, std::int64_t maxLines, int skip,
                           ToPixel toPixel) {
  std::vector<st_Tick> ticks;
  const double end = start + span;
  double s = step;
  double v = FirstMultiple(start, s);
  for (std::int64_t n = 1; v <= end && n < maxLines; ++n) {
    const int pixel = toPixel(v);
    if (pixel != skip) ticks.push_back({v, pixel});
    Advance(v, s, log);
  }
  return ticks;
}

// A label's text rectangle in 64 bits (right and bottom exclusive): a line mapped to the end
// of the int range puts its label far beyond it.
struct st_LabelBox {
  std::int64_t Left, Top, Right, Bottom;
};

st_LabelBox BoxOf(TPoint at, TSize size) { return {at.X, at.Y, std::int64_t{at.X} + size.cx, std::int64_t{at.Y} + size.cy}; }

bool InsideFrame(const st_LabelBox& box, const cls_Frame& f) {
  const std::int64_t left = f.GetLeft(), top = f.GetTop();
  return box.Left >= left && box.Top >= top && box.Right <= left + f.Width && box.Bottom <= top + f.Height;
}

// At least `blank` pixels of space between the two along one direction or the other.
bool StandApart(const st_LabelBox& a, const st_LabelBox& b, int blank) {
  return b.Left - a.Right >= blank || a.Left - b.Right >= blank || b.Top - a.Bottom >= blank ||
         a.Top - b.Bottom >= blank;
}

// The lines and labels of one set, line by line: drawLine (pixel) draws the line where it
// lies in the plot area; the label goes where place (tick, text size) puts its top-left
// corner. Every label written lies wholly inside the frame and stands at least a blank's
// width apart from the one written before it; any other is left out and its line stays.
// With `shorten` (the ordinates, whose room is the width of the left margin), when a label
// in the frame's number format would start left of the frame, the whole set writes the
// shorter exact form, so that a wide ordinate keeps its sign and digits. Abscissa labels
// reach out only at the ends of the plot area; those are left out.
template <class Format, class Place, class DrawLine>
void DrawSet(TCanvas& canvas, const cls_Frame& frame, const std::vector<st_Tick>& ticks, bool shorten, Format format,
             Place place, DrawLine drawLine) {
  std::vector<std::string> labels;
  labels.reserve(ticks.size());
  bool tooWide = false;
  for (const st_Tick& tick : ticks) {
    labels.push_back(format(tick.Value));
    if (!shorten || tooWide) continue;
    const TSize size = canvas.TextExtent(labels.back());
    tooWide = place(tick, size).X < frame.GetLeft();
  }
  if (tooWide)
    for (std::string& label : labels) label = cls_Grid::ShortForm(label);
  const int blank = canvas.TextWidth(" ");
  bool written = false;
  st_LabelBox last{};
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    drawLine(ticks[i].Pixel);
    const TSize size = canvas.TextExtent(labels[i]);
    const TPoint at = place(ticks[i], size);
    const st_LabelBox box = BoxOf(at, size);
    if (!InsideFrame(box, frame) || (written && !StandApart(last, box, blank))) continue;
    canvas.TextOut(at.X, at.Y, labels[i]);
    last = box;
    written = true;
  }
}

}  // namespace

// ---- cls_GridLines ---------------------------------------------------------------------

void cls_GridLines::SetDivisions(const std::vector<double>& values) {
  Divisions = values.empty() ? std::vector<double>{1.0} : values;
  Count = static_cast<int>(Divisions.size());
}

void cls_GridLines::SetDivisionsFromText(const std::string& text) {
  nms_TavCommon::numlist list;
  try {
    nms_TavCommon::StrToNumList(list, text);
  } catch (const EConvertError&) {
  }
  SetDivisions(list);
}

void cls_GridLines::SetStep(double raw, bool log) {
  double w = 0;
  double f = std::modf(std::log10(std::fabs(raw)), &w);
  if (f < 0) {
    w -= 1;
    f += 1;
  }
  const double m = std::pow(10.0, f);
  Exponent = nms_TavCommon::RoundToInt(w);
  if (log) {
    MantissaIndex = 0;
    DensityOffset = 0;
    return;
  }
  MantissaIndex = Count;
  while (MantissaIndex > 0 && m < Divisions.at(static_cast<std::size_t>(MantissaIndex - 1))) --MantissaIndex;
}

double cls_GridLines::Step() const {
  if (Count <= 0 || Divisions.empty()) return 1.0;
  const std::int64_t count = Count;
  const std::int64_t p = static_cast<std::int64_t>(Exponent) * count + MantissaIndex + DensityOffset;
  // Rounded toward minus infinity, so 0 <= index < Count.
  std::int64_t decade = p / count;
  if (p % count != 0 && p < 0) --decade;
  const std::int64_t index = p - decade * count;
  return std::pow(10.0, static_cast<double>(decade)) * Divisions.at(static_cast<std::size_t>(index));
}

// ---- cls_Grid --------------------------------------------------------------------------

std::string cls_Grid::ShortForm(const std::string& label) {
  const std::size_t sign = !label.empty() && label[0] == '-' ? 1 : 0;
  const std::size_t digits = label.size() - sign;
  if (digits == 0 || label.find_first_not_of("0123456789", sign) != std::string::npos) return label;
  const std::size_t last = label.find_last_not_of('0');
  if (last == std::string::npos || last < sign) return label;  // zero
  std::string text = label.substr(0, sign + 1);
  if (last > sign) text += FormatSettings().DecimalSeparator + label.substr(sign + 1, last - sign);
  text += "E" + std::to_string(digits - 1);
  return text.size() < label.size() ? text : label;
}

cls_Grid::cls_Grid(cls_Frame* frame) : cls_FrameObject(frame) {
  AreaStyle = bsClear;
  PenMode = pmCopy;
  LineWeight = 1;
  Vertical.SetDivisionsFromText(VGridDivs);
  Horizontal.SetDivisionsFromText(HGridDivs);
  Visible = true;
  Reset();
}

void cls_Grid::Reset() {
  Vertical.DensityOffset = 0;
  Horizontal.DensityOffset = 0;
}

void cls_Grid::SetVerticalStep() {
  if (Frame == nullptr) return;
  const double d = TruncToInt(Vertical.Distance * Frame->FoilScale());
  const double q = d / ScaleDivisor(Frame->XScale);
  Vertical.SetStep(Frame->LogX ? std::pow(10.0, q) : q, Frame->LogX);
}

void cls_Grid::SetHorizontalStep() {
  if (Frame == nullptr) return;
  const double d = TruncToInt(Horizontal.Distance * Frame->FoilScale());
  const double q = d / ScaleDivisor(Frame->YScale);
  Horizontal.SetStep(Frame->LogY ? std::pow(10.0, q) : q, Frame->LogY);
}

void cls_Grid::ChangeSetDensity(cls_GridLines& lines, int delta, double unitsPerPixel, double viewSpan) {
  // The test uses the step before the change, so the last change may pass the limit by
  // one position.
  const double s = lines.Step();
  const bool allowed = delta < 0 ? 2.0 * Font->Size * unitsPerPixel < s : s < viewSpan;
  if (allowed) lines.DensityOffset += delta;
}

void cls_Grid::ChangeDensity(int delta) {
  ChangeVerticalDensity(delta);
  if (Frame == nullptr) return;
  ChangeSetDensity(Horizontal, delta, Frame->YUnitsPerPixel(), Frame->YSpan);
}

void cls_Grid::ChangeVerticalDensity(int delta) {
  if (Frame == nullptr) return;
  ChangeSetDensity(Vertical, delta, Frame->XUnitsPerPixel(), Frame->XSpan);
}

void cls_Grid::DrawVerticalLines(const cls_Foil& foil) {
  const cls_Frame& f = *Frame;
  const int gap = TruncToInt(3 * foil.Scale);
  // The column of the data origin, where the axes draw their line.
  const int skip = f.XToCol(f.LogX ? 1.0 : 0.0);
  // At most one line per pixel column of the plot area.
  const std::vector<st_Tick> ticks = Ticks(f.XStart, f.XSpan, Vertical.Step(), f.LogX, f.PlotWidth(),
                                           skip, [&f](double v) { return f.XToCol(v); });
  const int bottom = f.PlotBottom(), top = f.PlotTop();
  // Centred under the line, below the plot area.
  const auto place = [&](const st_Tick& tick, TSize size) {
    return TPoint{ClampToInt(std::int64_t{tick.Pixel} - size.cx / 2), ClampToInt(std::int64_t{bottom} + gap)};
  };
  DrawSet(*Canvas, f, ticks, false, [&f](double v) { return f.FormatAbscissa(v); }, place, [&](int px) {
    if (f.PlotLeft() <= px && px <= f.PlotRight()) {
      Canvas->MoveTo(px, bottom);
      Canvas->LineTo(px, top);
    }
  });
}

void cls_Grid::DrawHorizontalLines(const cls_Foil& foil) {
  const cls_Frame& f = *Frame;
  const int gap = TruncToInt(3 * foil.Scale);
  const int skip = f.YToRow(f.LogY ? 1.0 : 0.0);
  const std::vector<st_Tick> ticks = Ticks(f.YStart, f.YSpan, Horizontal.Step(), f.LogY, f.PlotHeight(),
                                           skip, [&f](double v) { return f.YToRow(v); });
  const int half = Canvas->TextHeight("1") / 2;
  const int left = f.PlotLeft(), right = f.PlotRight();
  // Right-aligned in the left margin, centred on the line.
  const auto place = [&](const st_Tick& tick, TSize size) {
    return TPoint{ClampToInt(std::int64_t{left} - size.cx - gap), ClampToInt(std::int64_t{tick.Pixel} - half)};
  };
  DrawSet(*Canvas, f, ticks, true, [&f](double v) { return f.FormatOrdinate(v); }, place, [&](int py) {
    if (f.PlotTop() <= py && py <= f.PlotBottom()) {
      Canvas->MoveTo(left, py);
      Canvas->LineTo(right, py);
    }
  });
}

void cls_Grid::Draw(cls_Foil& foil) {
  if (Frame == nullptr || Canvas == nullptr) return;
  DrawVerticalLines(foil);
  DrawHorizontalLines(foil);
}
