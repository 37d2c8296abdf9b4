// Places a frame's grid: the nice steps over the division lists, the user's density
// changes within their limits, and the lines and labels on linear and logarithmic axes;
// labels are written only whole, inside the frame, off the axes' labels and apart from one
// another, on every foil alike (screen, paper, pictures and metafiles); a small plot area
// takes a denser step until at least two of its values are labelled.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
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

// True when the label shares a pixel with the text cell (an empty cell shares none).
bool Meets(const st_LabelBox& box, const TRect& cell) {
  if (cell.Right <= cell.Left || cell.Bottom <= cell.Top) return false;
  return box.Left < cell.Right && cell.Left < box.Right && box.Top < cell.Bottom && cell.Top < box.Bottom;
}

// Where a label may be written: wholly inside the frame and off the axes' labels.
struct st_LabelRoom {
  const cls_Frame& Frame;
  TRect XLabel, YLabel;
  bool Holds(const st_LabelBox& box) const {
    return InsideFrame(box, Frame) && !Meets(box, XLabel) && !Meets(box, YLabel);
  }
};

// The room of a frame's labels: off the axes' labels when the axes are drawn (they are
// drawn before the grid, so their cells are those of this drawing).
st_LabelRoom RoomOf(const cls_Frame& f) {
  st_LabelRoom room{f, TRect{}, TRect{}};
  if (f.Axes != nullptr && f.Axes->Visible) {
    room.XLabel = f.Axes->XLabelBox;
    room.YLabel = f.Axes->YLabelBox;
  }
  return room;
}

// The lines of one set with the labels that go with them: which are written, and where.
struct st_LabelledLines {
  std::vector<st_Tick> Ticks;
  std::vector<std::string> Texts;
  std::vector<TPoint> At;
  std::vector<bool> Written;
  int WrittenCount = 0;
};

// The labels of one set, line by line: each goes where place (tick, text size) puts its
// top-left corner. Every label written lies wholly inside the frame, off the axes' labels,
// and stands at least a blank's width apart from the one written before it; any other is
// left out (its line stays). With `shorten` (the ordinates, whose room is the width of the
// left margin), when a label in the frame's number format would start left of the frame or
// meet an axis label, the whole set writes the shorter exact form, so that a wide ordinate
// keeps its sign and digits. Abscissa labels reach out only at the ends of the plot area;
// those are left out.
template <class Format, class Place>
st_LabelledLines LayOutLabels(TCanvas& canvas, const st_LabelRoom& room, std::vector<st_Tick> ticks, bool shorten,
                              Format format, Place place) {
  st_LabelledLines set;
  set.Ticks = std::move(ticks);
  set.Texts.reserve(set.Ticks.size());
  bool tooWide = false;
  for (const st_Tick& tick : set.Ticks) {
    set.Texts.push_back(format(tick.Value));
    if (!shorten || tooWide) continue;
    const TSize size = canvas.TextExtent(set.Texts.back());
    const TPoint at = place(tick, size);
    const st_LabelBox box = BoxOf(at, size);
    tooWide = at.X < room.Frame.GetLeft() || Meets(box, room.YLabel) || Meets(box, room.XLabel);
  }
  if (tooWide)
    for (std::string& label : set.Texts) label = cls_Grid::ShortForm(label);
  const int blank = canvas.TextWidth(" ");
  st_LabelBox last{};
  set.At.resize(set.Ticks.size());
  set.Written.assign(set.Ticks.size(), false);
  for (std::size_t i = 0; i < set.Ticks.size(); ++i) {
    const TSize size = canvas.TextExtent(set.Texts[i]);
    set.At[i] = place(set.Ticks[i], size);
    const st_LabelBox box = BoxOf(set.At[i], size);
    if (!room.Holds(box) || (set.WrittenCount > 0 && !StandApart(last, box, blank))) continue;
    set.Written[i] = true;
    ++set.WrittenCount;
    last = box;
  }
  return set;
}

// The most positions a set goes below its step for a small plot area: a bound for
// division lists of many entries and for logarithmic views far below 1, where each
// position costs little (no value of the view, nothing to measure).
constexpr int MaxAutoShifts = 1000;

// The finest step a small plot area takes: on a linear axis lines half a label height
// apart (the labels then go on every second or third of them); on a logarithmic one a
// ninth of the view's start, below which the first line is already past nine steps and its
// decade's lines fall on the whole multiples of its power of ten whatever the step.
double FinestStep(bool log, double start, double unitsPerPixel, int labelHeight) {
  return log ? start / 9 : std::fabs(unitsPerPixel) * labelHeight / 2;
}

// The step between the lines of a view from its first line on: the set's step, or on a
// logarithmic axis the power of ten of the first line's decade when that line is past nine
// steps (see Advance).
double StepOfLines(double start, double step, bool log) {
  if (!log) return step;
  const double first = FirstMultiple(start, step);
  if (!(first / step > 9)) return step;
  const double power = std::pow(10.0, std::floor(std::log10(first)));
  return power > 0 && std::isfinite(power) ? power : step;
}

// The lines of a set as the grid draws them: at the set's step, or, when the plot area
// holds at least three label heights along the axis (`extent` pixels) and fewer than two
// values get a label, at the first of the sequence's steps below the one shown (`shown`)
// with which two do, down to `finest`; the user's chosen density is kept as it is.
// Without such a step, the one with the most labels (the set's own among equals).
// layout (step, shift) lays the lines and labels out at a step `shift` positions along the
// sequence. Leaves the shift taken in lines.AutoOffset.
template <class Layout>
st_LabelledLines ChooseLines(cls_GridLines& lines, int extent, int labelHeight, double shown, double finest,
                             Layout layout) {
  lines.AutoOffset = 0;
  st_LabelledLines best = layout(lines.Step(), 0);
  if (lines.DensityChosen || best.WrittenCount >= 2 || std::int64_t{extent} < 3 * std::int64_t{labelHeight})
    return best;
  // The position of the largest step below the one shown.
  int shift = 0, tries = 0;
  while (tries++ < MaxAutoShifts && lines.StepAt(shift + 1) < shown) ++shift;
  while (tries++ < MaxAutoShifts && !(lines.StepAt(shift) < shown)) --shift;
  for (; tries++ < MaxAutoShifts; --shift) {
    const double step = lines.StepAt(shift);
    if (!(step >= finest) || !(step > 0)) break;
    st_LabelledLines candidate = layout(step, shift);
    if (candidate.WrittenCount > best.WrittenCount) {
      best = std::move(candidate);
      lines.AutoOffset = shift;
      if (best.WrittenCount >= 2) break;
    }
  }
  return best;
}

// The lines and the written labels of a set: drawLine (pixel) draws a line where it lies
// in the plot area.
template <class DrawLine>
void DrawSet(TCanvas& canvas, const st_LabelledLines& set, DrawLine drawLine) {
  for (std::size_t i = 0; i < set.Ticks.size(); ++i) {
    drawLine(set.Ticks[i].Pixel);
    if (set.Written[i]) canvas.TextOut(set.At[i].X, set.At[i].Y, set.Texts[i]);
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
    DensityChosen = false;
    return;
  }
  MantissaIndex = Count;
  while (MantissaIndex > 0 && m < Divisions.at(static_cast<std::size_t>(MantissaIndex - 1))) --MantissaIndex;
}

double cls_GridLines::StepAt(int shift) const {
  if (Count <= 0 || Divisions.empty()) return 1.0;
  const std::int64_t count = Count;
  const std::int64_t p = static_cast<std::int64_t>(Exponent) * count + MantissaIndex + DensityOffset + shift;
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
  for (cls_GridLines* lines : {&Vertical, &Horizontal}) {
    lines->DensityOffset = 0;
    lines->AutoOffset = 0;
    lines->DensityChosen = false;
  }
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
  // one position. The change goes from the step last drawn, which a small plot area may
  // have taken denser than the set's own.
  const double s = lines.ShownStep();
  const bool allowed = delta < 0 ? 2.0 * Font->Size * unitsPerPixel < s : s < viewSpan;
  if (!allowed) return;
  lines.DensityOffset += lines.AutoOffset + delta;
  lines.AutoOffset = 0;
  lines.DensityChosen = true;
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
  TCanvas& canvas = *Canvas;
  // As far below the plot area as the x label keeps from the frame's border.
  const int gap = TruncToInt(3 * foil.TextRoom());
  // The column of the data origin, where the axes draw their line.
  const int skip = f.XToCol(f.LogX ? 1.0 : 0.0);
  const int bottom = f.PlotBottom(), top = f.PlotTop();
  const st_LabelRoom room = RoomOf(f);
  // Centred under the line, below the plot area.
  const auto place = [&](const st_Tick& tick, TSize size) {
    return TPoint{ClampToInt(std::int64_t{tick.Pixel} - size.cx / 2), ClampToInt(std::int64_t{bottom} + gap)};
  };
  const auto layout = [&](double step, int shift) {
    // At most one line per pixel column of the plot area.
    std::vector<st_Tick> ticks =
        Ticks(f.XStart, f.XSpan, step, f.LogX, f.PlotWidth(), skip, [&f](double v) { return f.XToCol(v); });
    // A step denser than the set's own may need more digits.
    const auto format = [&f, step, shift](double v) {
      return shift == 0 ? f.FormatAbscissa(v) : f.FormatAbscissa(v, step);
    };
    return LayOutLabels(canvas, room, std::move(ticks), false, format, place);
  };
  const int labelHeight = canvas.TextHeight("1");
  const double finest = FinestStep(f.LogX, f.XStart, f.XUnitsPerPixel(), labelHeight);
  const double shown = StepOfLines(f.XStart, Vertical.Step(), f.LogX);
  const st_LabelledLines set = ChooseLines(Vertical, f.PlotWidth(), labelHeight, shown, finest, layout);
  DrawSet(canvas, set, [&](int px) {
    if (f.PlotLeft() <= px && px <= f.PlotRight()) {
      canvas.MoveTo(px, bottom);
      canvas.LineTo(px, top);
    }
  });
}

void cls_Grid::DrawHorizontalLines(const cls_Foil& foil) {
  const cls_Frame& f = *Frame;
  TCanvas& canvas = *Canvas;
  const int gap = TruncToInt(3 * foil.TextRoom());
  const int skip = f.YToRow(f.LogY ? 1.0 : 0.0);
  const int labelHeight = canvas.TextHeight("1");
  const int half = labelHeight / 2;
  const int left = f.PlotLeft(), right = f.PlotRight();
  const st_LabelRoom room = RoomOf(f);
  // Right-aligned in the left margin, centred on the line.
  const auto place = [&](const st_Tick& tick, TSize size) {
    return TPoint{ClampToInt(std::int64_t{left} - size.cx - gap), ClampToInt(std::int64_t{tick.Pixel} - half)};
  };
  const auto layout = [&](double step, int shift) {
    std::vector<st_Tick> ticks =
        Ticks(f.YStart, f.YSpan, step, f.LogY, f.PlotHeight(), skip, [&f](double v) { return f.YToRow(v); });
    const auto format = [&f, step, shift](double v) {
      return shift == 0 ? f.FormatOrdinate(v) : f.FormatOrdinate(v, step);
    };
    return LayOutLabels(canvas, room, std::move(ticks), true, format, place);
  };
  const double finest = FinestStep(f.LogY, f.YStart, f.YUnitsPerPixel(), labelHeight);
  const double shown = StepOfLines(f.YStart, Horizontal.Step(), f.LogY);
  const st_LabelledLines set = ChooseLines(Horizontal, f.PlotHeight(), labelHeight, shown, finest, layout);
  DrawSet(canvas, set, [&](int py) {
    if (f.PlotTop() <= py && py <= f.PlotBottom()) {
      canvas.MoveTo(left, py);
      canvas.LineTo(right, py);
    }
  });
}

void cls_Grid::Draw(cls_Foil& foil) {
  if (Frame == nullptr || Canvas == nullptr) return;
  DrawVerticalLines(foil);
  DrawHorizontalLines(foil);
}
