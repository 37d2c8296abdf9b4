// The frame model: construction, the data-to-pixel mappings, views, scales and offsets,
// fitting, panning, zooming, logarithmic axes and the copying of the option defaults.
#include "plot/Unt_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Unt_colors.h"
#include "common/Unt_tavcommon.h"
#include "platform/Exceptions.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"

using nms_PlotPixels::ClampToInt;
using nms_PlotPixels::FastRoundToInt;
using nms_PlotPixels::MapToPixel;
using nms_PlotPixels::RoundHalfAway;
using nms_PlotPixels::ScaleDivisor;
using nms_TavCommon::Eps;
using nms_TavCommon::Huge;
using nms_TavCommon::MaxInt;
using nms_TavCommon::MinLogValue;
using nms_TavCommon::NonZero;
using nms_TavCommon::RoundToInt;

namespace {

// The start a logarithmic axis takes when its start cannot be placed (at or below 0).
constexpr double LogFallbackStart = 0.001;

// The offset that puts the product scale x start on the plot area's edge: its negation
// rounded half away from zero, without a range limit.
double OffsetFor(double product) { return -RoundHalfAway(product); }

// The divisor that turns the plot size into a scale: a zero span (or a logarithmic ratio
// of 1) counts as Eps; every other span, however narrow, is a view of its own.
double SpanDivisor(double span) { return span == 0 ? Eps : span; }

// log10 of a value that may have reached zero or below (a ratio of a reversed view): such
// values count as MinLogValue, so scales and offsets stay finite.
double SafeLog10(double v) { return std::log10(std::max(v, MinLogValue)); }

// The decades of a logarithmic view: log10 of end / start, or, where that ratio lies beyond
// the double range (a view over more than 308 decades), the difference of the logarithms.
double LogRatio(double start, double span) {
  const double end = start + span;
  const double ratio = end / start;
  if (std::isinf(ratio) && std::isfinite(end)) return std::log10(end) - std::log10(start);
  return SafeLog10(ratio);
}

// The widest view a zoom reaches, so that it stays finite and, on a logarithmic axis,
// positive: decades from 1e-306 (just above MinLogValue) to 1e308 (just below the largest
// double); from -1e307 to 1e307 on a linear axis, whose span then stays finite too.
constexpr double LogZoomFloor = -306;
constexpr double LogZoomCeiling = 308;
constexpr double LinearZoomLimit = 1e307;

// The view between two positions lo <= hi of a zoom, each given as what the mapping puts
// at a pixel: the value on a linear axis, its log10 on a logarithmic one. Held within the
// widest view: a view that would reach past one of its ends keeps its width and moves
// inside, so a zoom out still widens it, up to the widest view, where it stops.
void ZoomedView(double lo, double hi, bool log, double& start, double& span) {
  const double floor = log ? LogZoomFloor : -LinearZoomLimit;
  const double ceiling = log ? LogZoomCeiling : LinearZoomLimit;
  const double width = hi - lo;
  if (!(width < ceiling - floor)) {
    lo = floor;
    hi = ceiling;
  } else if (lo < floor) {
    lo = floor;
    hi = floor + width;
  } else if (hi > ceiling) {
    hi = ceiling;
    lo = ceiling - width;
  }
  if (log) {
    start = std::pow(10.0, lo);
    span = std::pow(10.0, hi) - start;
  } else {
    start = lo;
    span = hi - lo;
  }
}

// Significant digits of an axis text: one pixel's worth of resolution `unit` plus the
// digits before the decimal point of the view's end.
int AxisPrecision(double unit, double viewEnd) {
  double precision = std::fabs(unit) >= Eps ? std::ceil(std::fabs(std::log10(std::fabs(unit)))) : 15;
  if (std::fabs(viewEnd) > 1) precision += std::floor(std::log10(std::fabs(viewEnd)));
  return RoundToInt(precision);
}

// Significant digits that write every grid label of a view exactly as its value: from the
// leading digit of the view's larger end down to the last digit of the step, and at least
// every digit before the decimal point (the general format turns to E-notation when a value
// has more whole digits than its precision). On a logarithmic axis the later decades'
// labels are whole multiples of their powers of ten, so the step's last digit is the finest
// there too. At most 15, the digits a double holds.
int LabelPrecision(double step, double start, double end) {
  constexpr int MaxDigits = 15;
  if (!std::isfinite(step) || step <= 0) return 0;
  const double stepExponent = std::floor(std::log10(step));
  const double mantissa = step / std::pow(10.0, stepExponent);
  int fraction = 0;
  for (double m = mantissa; fraction < MaxDigits && std::fabs(m - std::round(m)) > 1e-9 * std::max(1.0, m); m *= 10)
    ++fraction;
  const double largest = std::max(std::fabs(start), std::fabs(end));
  if (!std::isfinite(largest) || largest <= 0) return 0;
  const double lead = std::floor(std::log10(largest));
  const double last = std::min(stepExponent - fraction, 0.0);
  const double digits = lead - std::min(last, lead) + 1;
  return static_cast<int>(std::clamp(digits, 1.0, static_cast<double>(MaxDigits)));
}

}  // namespace

double st_HslColor::Hue() {
  RGBToHSL(GetRValue(Color), GetGValue(Color), GetBValue(Color), H, S, L);
  return H;
}

// ---- Construction ----------------------------------------------------------------------

cls_Frame::cls_Frame(cls_PlotHost* owner) : Owner(owner), TrackCursor(Tracks.end()), CurrentTrack(Tracks.end()) {
  LineStyle = psSolid;
  AreaStyle = bsSolid;
  Serial = ++SerialCounter;
  TrackListVersion = ++TrackListVersions;
  Axes = new cls_Axes(this);
  Grid = new cls_Grid(this);
  Legend = new cls_Legend(this);
  ApplyOptions();
}

cls_Frame::~cls_Frame() {
  // A destructor fires no event: the owner has unlisted the frame and tells its handlers
  // once its lists are consistent again.
  DeleteTracks();
  delete Legend;
  delete Grid;
  delete Axes;
  Labels.Clear();
  Markers.Clear();
}

std::string cls_Frame::GetName() const { return "Frame" + std::to_string(Serial); }

std::string cls_Frame::FormatAbscissa(double value) const {
  return nms_TavCommon::NumberToText(value, XPrecision, XDigits);
}

std::string cls_Frame::FormatOrdinate(double value) const {
  return nms_TavCommon::NumberToText(value, YPrecision, YDigits);
}

std::string cls_Frame::FormatAbscissa(double value, double step) const {
  const int precision = std::max(XPrecision, LabelPrecision(step, XStart, XStart + XSpan));
  return nms_TavCommon::NumberToText(value, precision, XDigits);
}

std::string cls_Frame::FormatOrdinate(double value, double step) const {
  const int precision = std::max(YPrecision, LabelPrecision(step, YStart, YStart + YSpan));
  return nms_TavCommon::NumberToText(value, precision, YDigits);
}

std::string cls_Frame::FloatToText(double value) const {
  if (Owner != nullptr) return Owner->FloatToText(value);
  return nms_TavCommon::NumberToText(value, 12, 3);
}

double cls_Frame::FoilScale() const { return Owner != nullptr ? Owner->GetFoilScale() : 1.0; }

// ---- Plot area -------------------------------------------------------------------------

int cls_Frame::PlotWidth() const { return ClampToInt(std::int64_t{Width} - 2 * std::int64_t{MarginX}); }
int cls_Frame::PlotHeight() const { return ClampToInt(std::int64_t{Height} - 2 * std::int64_t{MarginY}); }
int cls_Frame::PlotLeft() const { return GetLeft() + MarginX; }
int cls_Frame::PlotRight() const { return GetLeft() + Width - MarginX; }
int cls_Frame::PlotTop() const { return GetTop() + MarginY; }
int cls_Frame::PlotBottom() const { return GetTop() + Height - MarginY; }
int cls_Frame::ZeroRow() const { return FastRoundToInt(PlotBottom() - YOffset); }

// ---- Mappings --------------------------------------------------------------------------

int cls_Frame::XToCol(double x) const {
  if (LogX && x <= 0) return -MaxInt;
  const double v = LogX ? std::log10(x) : x;
  return MapToPixel(PlotLeft(), 1, XOffset, XScale * v);
}

int cls_Frame::YToRow(double y) const {
  if (LogY && y <= 0) return MaxInt;
  const double v = LogY ? std::log10(y) : y;
  return MapToPixel(PlotBottom(), -1, YOffset, YScale * v);
}

double cls_Frame::XToColExact(double x) const {
  if (LogX && x <= 0) return -MaxInt;
  const double v = LogX ? std::log10(x) : x;
  return static_cast<double>(PlotLeft()) + XOffset + XScale * v;
}

double cls_Frame::YToRowExact(double y) const {
  if (LogY && y <= 0) return MaxInt;
  const double v = LogY ? std::log10(y) : y;
  return static_cast<double>(PlotBottom()) - YOffset - YScale * v;
}

double cls_Frame::ColToX(int col) const {
  const double q = (static_cast<double>(col) - PlotLeft() - XOffset) / ScaleDivisor(XScale);
  return LogX ? std::pow(10.0, q) : q;
}

double cls_Frame::RowToY(int row) const {
  const double q = (static_cast<double>(PlotBottom()) - YOffset - row) / ScaleDivisor(YScale);
  return LogY ? std::pow(10.0, q) : q;
}

double cls_Frame::XUnitsPerPixel() const {
  if (LogX) return 1;
  return XScale == 0 ? Huge : 1 / XScale;
}

double cls_Frame::YUnitsPerPixel() const {
  if (LogY) return 1;
  return YScale == 0 ? Huge : 1 / YScale;
}

// ---- View, scales and offsets ----------------------------------------------------------

void cls_Frame::SetXView(double start, double span) {
  // A logarithmic axis cannot place a start at or below 0: it gets the start that
  // switching the axis to logarithmic gives, and keeps the span.
  if (LogX && start < MinLogValue) start = LogFallbackStart;
  XStart = start;
  XSpan = span;
  const double w = PlotWidth();
  if (LogX) {
    XScale = w / SpanDivisor(LogRatio(start, span));
    XOffset = OffsetFor(XScale * std::log10(start));
  } else {
    XScale = w / SpanDivisor(span);
    XOffset = OffsetFor(XScale * start);
  }
  if (Grid != nullptr) Grid->SetVerticalStep();
  UpdateXPrecision();
}

void cls_Frame::SetYView(double start, double span) {
  if (LogY && start < MinLogValue) start = LogFallbackStart;
  YStart = start;
  YSpan = span;
  const double h = PlotHeight();
  if (LogY) {
    YScale = h / SpanDivisor(LogRatio(start, span));
    YOffset = OffsetFor(YScale * std::log10(start));
  } else {
    YScale = h / SpanDivisor(span);
    YOffset = OffsetFor(YScale * start);
  }
  if (Grid != nullptr) Grid->SetHorizontalStep();
  UpdateYPrecision();
}

void cls_Frame::RecalcXScale() { SetXView(XStart, XSpan); }
void cls_Frame::RecalcYScale() { SetYView(YStart, YSpan); }

void cls_Frame::SetXScale(double scale, double offset) {
  XScale = scale;
  XOffset = offset;
  XStart = ColToX(PlotLeft());
  XSpan = ColToX(PlotRight()) - XStart;
  if (Grid != nullptr) Grid->SetVerticalStep();
  UpdateXPrecision();
}

void cls_Frame::SetYScale(double scale, double offset) {
  YScale = scale;
  YOffset = offset;
  YStart = RowToY(PlotBottom());
  YSpan = RowToY(PlotTop()) - YStart;
  if (Grid != nullptr) Grid->SetHorizontalStep();
  UpdateYPrecision();
}

void cls_Frame::ResetXOffset() { SetXScale(XScale, 0); }
void cls_Frame::ResetYOffset() { SetYScale(YScale, 0); }

void cls_Frame::ResetOffsets() {
  ResetXOffset();
  ResetYOffset();
}

void cls_Frame::CopyXView(const cls_Frame* other) {
  if (other != nullptr)
    SetXView(other->XStart, other->XSpan);
  else
    SetXView(DefaultXStart, DefaultXSpan);
}

void cls_Frame::CopyYView(const cls_Frame* other) {
  if (other != nullptr)
    SetYView(other->YStart, other->YSpan);
  else
    SetYView(DefaultYStart, DefaultYSpan);
}

// One pixel's resolution, raised to what the grid's labels need to read as their values.
void cls_Frame::UpdateXPrecision() {
  XPrecision = AxisPrecision(XUnitsPerPixel(), XStart + XSpan);
  if (Grid != nullptr)
    XPrecision = std::max(XPrecision, LabelPrecision(Grid->Vertical.Step(), XStart, XStart + XSpan));
}

void cls_Frame::UpdateYPrecision() {
  YPrecision = AxisPrecision(YUnitsPerPixel(), YStart + YSpan);
  if (Grid != nullptr)
    YPrecision = std::max(YPrecision, LabelPrecision(Grid->Horizontal.Step(), YStart, YStart + YSpan));
}

void cls_Frame::UpdatePrecision() {
  UpdateXPrecision();
  UpdateYPrecision();
}

// ---- Fitting ---------------------------------------------------------------------------

namespace {

// A sampled track without samples has undefined extents: it has nothing to fit.
bool HasNoSamples(const cls_Track* track) {
  const auto* data = dynamic_cast<const cls_DataFnTrack*>(track);
  return data != nullptr && data->XValues().empty();
}

}  // namespace

bool cls_Frame::GetTracksExtent(st_TracksExtent& extent) const {
  bool any = false;
  st_TracksExtent e;
  for (const cls_Track* track : Tracks) {
    if (HasNoSamples(track)) continue;
    if (!any) {
      e = {track->XMin, track->XMax, track->YMin, track->YMax};
      any = true;
      continue;
    }
    e.XMin = std::min(e.XMin, track->XMin);
    e.XMax = std::max(e.XMax, track->XMax);
    e.YMin = std::min(e.YMin, track->YMin);
    e.YMax = std::max(e.YMax, track->YMax);
  }
  if (any) extent = e;
  return any;
}

namespace {

// A range narrower than Eps becomes `span` centred on its minimum; with the origin it is
// widened to contain 0.
void WidenRange(double& min, double& max, double span, bool includeOrigin) {
  if (max - min < Eps) {
    const double centre = min;
    min = centre - span / 2;
    max = centre + span / 2;
  }
  if (includeOrigin) {
    min = std::min(min, 0.0);
    max = std::max(max, 0.0);
  }
}

}  // namespace

void cls_Frame::Fit(bool includeOrigin) {
  st_TracksExtent e;
  // Nothing to fit: the default view, as fitting to no track gives.
  if (!GetTracksExtent(e)) {
    FitToTrack(nullptr);
    return;
  }
  WidenRange(e.XMin, e.XMax, DefaultXSpan, includeOrigin);
  WidenRange(e.YMin, e.YMax, DefaultYSpan, includeOrigin);
  SetXView(e.XMin, e.XMax - e.XMin);
  SetYView(e.YMin, e.YMax - e.YMin);
}

void cls_Frame::FitToTrack(const cls_Track* track) {
  FitXToTrack(track);
  FitYToTrack(track);
}

void cls_Frame::FitXToTrack(const cls_Track* track) {
  if (track != nullptr && !HasNoSamples(track))
    SetXView(track->XMin, NonZero(track->XMax - track->XMin));
  else
    SetXView(DefaultXStart, DefaultXSpan);
}

void cls_Frame::FitYToTrack(const cls_Track* track) {
  if (track != nullptr && !HasNoSamples(track))
    SetYView(track->YMin, NonZero(track->YMax - track->YMin));
  else
    SetYView(DefaultYStart, DefaultYSpan);
}

// ---- Panning, zooming, logarithmic axes ------------------------------------------------

void cls_Frame::Pan(int dx, int dy) {
  XOffset += dx;
  if (LogX) {
    const double left = ColToX(PlotLeft());
    SetXView(left, ColToX(PlotRight()) - left);
  } else {
    XStart = ColToX(PlotLeft());
  }
  YOffset -= dy;
  if (LogY) {
    const double bottom = RowToY(PlotBottom());
    SetYView(bottom, RowToY(PlotTop()) - bottom);
  } else {
    YStart = RowToY(PlotBottom());
  }
  // The view's ends have moved: labels may have gained digits before the decimal point.
  UpdatePrecision();
}

void cls_Frame::ZoomToRect(const TRect& rect) {
  const int left = std::min(rect.Left, rect.Right), right = std::max(rect.Left, rect.Right);
  const int top = std::min(rect.Top, rect.Bottom), bottom = std::max(rect.Top, rect.Bottom);
  // Every position from the mapping before the zoom, as ColToX and RowToY compute it, but
  // before a power of ten that could overflow.
  const auto column = [this](int col) {
    return (static_cast<double>(col) - PlotLeft() - XOffset) / ScaleDivisor(XScale);
  };
  const auto row = [this](int r) {
    return (static_cast<double>(PlotBottom()) - YOffset - r) / ScaleDivisor(YScale);
  };
  double xStart = 0, xSpan = 0, yStart = 0, ySpan = 0;
  ZoomedView(column(left), column(right), LogX, xStart, xSpan);
  ZoomedView(row(bottom), row(top), LogY, yStart, ySpan);
  SetXView(xStart, xSpan);
  SetYView(yStart, ySpan);
}

void cls_Frame::SetLogX(bool on) {
  LogX = on;
  if (on && XStart < MinLogValue) XStart = LogFallbackStart;
  RecalcXScale();
}

void cls_Frame::SetLogY(bool on) {
  LogY = on;
  if (on && YStart < MinLogValue) YStart = LogFallbackStart;
  RecalcYScale();
}

// ---- Reset -----------------------------------------------------------------------------

void cls_Frame::Reset() {
  if (Owner != nullptr) Owner->ArrangeFrames();
  Axes->Reset();
  Grid->Reset();
  Legend->Reset();
}

// ---- Options ---------------------------------------------------------------------------

void cls_Frame::ApplyOptions() {
  BaseMarginX = FrameMarginX;
  BaseMarginY = FrameMarginY;
  LineWeight = FrameBorder;
  AreaColor = FrameColor;
  LineColor = ChangeLightness(FrameColor, 20);
  if (Owner != nullptr) {
    SetFont(Owner->GetPlotFont());
    SampPerPix = Owner->GetSampPerPix();
  }
  AutoColor.Color = cls_Track::TrackLineColorSeed;
  AutoColor.Hue();
  ApplyOptionsToObjects();
  for (cls_Track* track : Tracks) {
    track->SetFont(*Font);
    track->LineWeight = cls_Track::TrackLineWeight;
  }
}

namespace {

// The grid font from its text; a text that does not read in full keeps what it set before.
TFont GridFontFrom(const std::string& text, const TFont& base) {
  TFont font = base;
  try {
    nms_TavCommon::StrToFont(text, &font);
  } catch (const EConvertError&) {
  }
  return font;
}

}  // namespace

void cls_Frame::ApplyOptionsToObjects() {
  Axes->LineColor = Axes->AreaColor = cls_Axes::AxesColor;
  Axes->SetFont(*Font);

  Grid->LineColor = cls_Grid::GridColor;
  Grid->LineStyle = cls_Grid::GridLinesStyle;
  Grid->Vertical.Distance = std::max(cls_Grid::VGridDist, 1);
  Grid->Horizontal.Distance = std::max(cls_Grid::HGridDist, 1);
  Grid->Vertical.SetDivisionsFromText(cls_Grid::VGridDivs);
  Grid->Horizontal.SetDivisionsFromText(cls_Grid::HGridDivs);
  Grid->SetFont(GridFontFrom(cls_Grid::LabelFont, *Grid->Font));

  Legend->LineWeight = LineWeight;
  Legend->LineColor = LineColor;
  Legend->AreaColor = cls_Legend::LegendColor;
  Legend->AreaStyle = cls_Legend::LegendColor == Font->Color ? bsClear : bsSolid;
  Legend->BaseMarginX = Legend->BaseMarginY = cls_Legend::LegendSpacing;
  Legend->StrokeLength = cls_Legend::LegendStrokeLength;
  Legend->SetFont(*Font);

  for (cls_Marker* marker : Markers) {
    marker->LineWeight = cls_Marker::MarkerLineWeight;
    marker->LineColor = cls_Marker::MarkerLineColor;
    marker->LineStyle = cls_Marker::MarkerLineStyle;
  }
}
