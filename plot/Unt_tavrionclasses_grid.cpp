// Places a frame's grid: the nice steps over the division lists, the user's density
// changes within their limits, and the lines and labels on linear and logarithmic axes.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/Unt_tavcommon.h"
#include "platform/Exceptions.h"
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
  const double end = f.XStart + f.XSpan;
  double s = Vertical.Step();
  double v = FirstMultiple(f.XStart, s);
  // The column of the data origin, where the axes draw their line.
  const int skip = f.XToCol(f.LogX ? 1.0 : 0.0);
  const int bottom = f.PlotBottom(), top = f.PlotTop();
  const std::int64_t maxLines = f.PlotWidth();
  // At most one line per pixel column of the plot area.
  for (std::int64_t n = 1; v <= end && n < maxLines; ++n) {
    const int px = f.XToCol(v);
    if (px != skip) {
      if (f.PlotLeft() <= px && px <= f.PlotRight()) {
        Canvas->MoveTo(px, bottom);
        Canvas->LineTo(px, top);
      }
      // A line mapped beyond the int range (a view finer than the resolution of its
      // values, a logarithmic view from 0) keeps its label at the range's end.
      const std::string label = f.FormatAbscissa(v);
      const int x = ClampToInt(std::int64_t{px} - Canvas->TextWidth(label) / 2);
      Canvas->TextOut(x, ClampToInt(std::int64_t{bottom} + gap), label);
    }
    Advance(v, s, f.LogX);
  }
}

void cls_Grid::DrawHorizontalLines(const cls_Foil& foil) {
  const cls_Frame& f = *Frame;
  const int gap = TruncToInt(3 * foil.Scale);
  const double end = f.YStart + f.YSpan;
  double s = Horizontal.Step();
  double v = FirstMultiple(f.YStart, s);
  const int skip = f.YToRow(f.LogY ? 1.0 : 0.0);
  const int half = Canvas->TextHeight("1") / 2;
  const int left = f.PlotLeft(), right = f.PlotRight();
  const std::int64_t maxLines = f.PlotHeight();
  for (std::int64_t n = 1; v <= end && n < maxLines; ++n) {
    const int py = f.YToRow(v);
    if (py != skip) {
      if (f.PlotTop() <= py && py <= f.PlotBottom()) {
        Canvas->MoveTo(left, py);
        Canvas->LineTo(right, py);
      }
      const std::string label = f.FormatOrdinate(v);
      const int x = ClampToInt(std::int64_t{left} - Canvas->TextWidth(label) - gap);
      Canvas->TextOut(x, ClampToInt(std::int64_t{py} - half), label);
    }
    Advance(v, s, f.LogY);
  }
}

void cls_Grid::Draw(cls_Foil& foil) {
  if (Frame == nullptr || Canvas == nullptr) return;
  DrawVerticalLines(foil);
  DrawHorizontalLines(foil);
}
