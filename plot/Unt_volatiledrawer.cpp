// The overlay drawer's figures: each is drawn in the not-xor pen mode (the pencil excepted)
// and remembered with the paint count, so that erasing draws it once more only while no
// paint has wiped it.
#include "plot/Unt_volatiledrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/Unt_colors.h"
#include "common/Unt_tavcommon.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"

namespace {

// The right single quotation mark of the slope read-outs.
const std::string kPrime = "\xE2\x80\x99";

bool IsUndefined(double v) { return v == nms_TavCommon::NaN; }

// Whether a column lies within the frame, borders included. A measured point far off the
// frame has its column clamped to the int range: nothing of it is drawn beyond the frame.
bool WithinColumns(const cls_Frame& frame, int x) {
  const std::int64_t left = frame.GetLeft();
  return left <= x && x <= left + frame.Width;
}

// A coordinate plus an offset, held within the int range.
int Shifted(int v, std::int64_t by) { return nms_PlotPixels::ClampToInt(std::int64_t{v} + by); }

// The outline that Rectangle draws with a 1-pixel pen (columns left to right - 1, rows top
// to bottom - 1), as one closed chain of lines that paints each pixel once: lines cost
// their length in any pen mode, a figure in a mixing mode its whole area.
void OutlineRect(TCanvas& canvas, const TRect& rect) {
  const int l = std::min(rect.Left, rect.Right), r = std::max(rect.Left, rect.Right) - 1;
  const int t = std::min(rect.Top, rect.Bottom), b = std::max(rect.Top, rect.Bottom) - 1;
  if (r <= l || b <= t) {
    canvas.Rectangle(rect);
    return;
  }
  const TPoint chain[] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
  canvas.Polyline(chain);
}

}  // namespace

cls_VolatileText::cls_VolatileText() : Font(std::make_unique<TFont>()) {}

void cls_VolatileText::Clear() {
  X = -1;
  Y = -1;
  Prefix.clear();
  ValueText.clear();
}

cls_VolatileDrawer::cls_VolatileDrawer(cls_Tavrion* owner) : Owner(owner) {
  SetMeasureLinesColor(MeasureLinesColor);
  Font = new TFont;
  TextX = new cls_VolatileText;
  TextY = new cls_VolatileText;
  TextSlope = new cls_VolatileText;
  SetFont(Owner->Font);
  Stamp = 0;
  Forget();
}

cls_VolatileDrawer::~cls_VolatileDrawer() {
  delete TextX;
  delete TextY;
  delete TextSlope;
  delete Font;
}

// ---- Settings --------------------------------------------------------------------------

TCanvas& cls_VolatileDrawer::Canvas() { return *Owner->CurrentFoil->Canvas; }

std::uint32_t cls_VolatileDrawer::PaintCount() const { return static_cast<std::uint32_t>(Owner->PaintCount); }

cls_Frame* cls_VolatileDrawer::CurrentFrame() const { return Owner->GetCurrentFrame(); }

void cls_VolatileDrawer::SetFont(const TFont& font) {
  *Font = font;
  for (cls_VolatileText* text : {TextX, TextY, TextSlope}) {
    *text->Font = *Font;
    text->Margin = Font->Size / 2;
  }
}

void cls_VolatileDrawer::SetMeasureLinesColor(TColor color) {
  MeasureLinesColor = color;
  MeasureAColor = ChangeSaturation(color, ShadePercent);
}

void cls_VolatileDrawer::ClearTexts() {
  TextX->Clear();
  TextY->Clear();
  TextSlope->Clear();
}

void cls_VolatileDrawer::Forget() {
  MarkZone = AbsentRect;
  PanStart = PanEnd = Absent;
  SelRect = AbsentRect;
  PointA = SlopeA = PointB = SlopeB = Absent;
  ClearTexts();
}

// ---- Drop zone, pan line, rubber band --------------------------------------------------

void cls_VolatileDrawer::DrawMarkZone(const TRect& rect) {
  Stamp = PaintCount();
  MarkZone = rect;
  TCanvas& canvas = Canvas();
  canvas.Pen.Width = 2;
  canvas.Pen.Style = psClear;
  canvas.Pen.Mode = pmNotXor;
  canvas.Brush.Color = MarkColor;
  canvas.Brush.Style = MarkZoneStyle;
  canvas.Rectangle(rect);
  Owner->Window.UpdateOverlay();
}

// Erasing a figure that is not on the screen draws nothing: absent, or wiped by a paint.
void cls_VolatileDrawer::EraseMarkZone() {
  if (MarkZone != AbsentRect && Unchanged()) DrawMarkZone(MarkZone);
  MarkZone = AbsentRect;
}

void cls_VolatileDrawer::DrawPanLine(const TPoint& start, const TPoint& end) {
  Stamp = PaintCount();
  PanStart = start;
  PanEnd = end;
  TCanvas& canvas = Canvas();
  canvas.Pen.Width = 1;
  canvas.Pen.Color = SelRectLineColor;
  canvas.Pen.Mode = pmNotXor;
  canvas.Pen.Style = SelRectLineStyle;
  canvas.MoveTo(start.X, start.Y);
  canvas.LineTo(end.X, end.Y);
  canvas.Pen.Style = psSolid;
  canvas.Ellipse(start.X - 4, start.Y - 4, start.X + 4, start.Y + 4);
  Owner->Window.UpdateOverlay();
}

void cls_VolatileDrawer::ErasePanLine() {
  if (PanStart != Absent && Unchanged()) DrawPanLine(PanStart, PanEnd);
  PanStart = PanEnd = Absent;
}

void cls_VolatileDrawer::DrawSelRect(const TRect& rect) {
  Stamp = PaintCount();
  SelRect = rect;
  TCanvas& canvas = Canvas();
  canvas.Pen.Width = 1;
  canvas.Pen.Style = SelRectLineStyle;
  canvas.Pen.Color = SelRectLineColor;
  if (SelRectAreaColor == SelRectLineColor) {
    canvas.Brush.Style = bsClear;
  } else {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = SelRectAreaColor;
  }
  canvas.Pen.Mode = pmNotXor;
  if (canvas.Brush.Style == bsClear)
    OutlineRect(canvas, rect);
  else
    canvas.Rectangle(rect);
  Owner->Window.UpdateOverlay();
}

void cls_VolatileDrawer::EraseSelRect() {
  if (SelRect != AbsentRect && Unchanged()) DrawSelRect(SelRect);
  SelRect = AbsentRect;
}

// ---- Measure crosses -------------------------------------------------------------------

void cls_VolatileDrawer::SetMeasureA(bool forget) {
  Canvas().Pen.Color = MeasureAColor;
  RefX = Owner->PointValues.X;
  RefY = Owner->PointValues.Y;
  RefSlope = Owner->PointValues.Slope;
  ComputeCross(PointA, SlopeA);
  if (PointA.X >= 0) DrawCross(PointA, SlopeA);
  if (forget) {
    PointA = SlopeA = PointB = SlopeB = Absent;
    ClearTexts();
  }
}

void cls_VolatileDrawer::DrawMeasureB() {
  Canvas().Pen.Color = MeasureLinesColor;
  ComputeCross(PointB, SlopeB);
  PlaceReadOuts();
  if (PointB.X >= 0) DrawCross(PointB, SlopeB);
}

void cls_VolatileDrawer::EraseMeasureA() {
  Canvas().Pen.Color = MeasureAColor;
  EraseCross(PointA, SlopeA);
}

void cls_VolatileDrawer::EraseMeasureB() {
  Canvas().Pen.Color = MeasureLinesColor;
  EraseCross(PointB, SlopeB);
}

void cls_VolatileDrawer::ComputeCross(TPoint& point, TPoint& vector) {
  vector = Absent;
  point = Absent;
  const cls_Frame* frame = CurrentFrame();
  if (frame == nullptr) return;
  const st_TrackValues& v = Owner->PointValues;
  if (!IsUndefined(v.X)) point.X = frame->XToCol(v.X);
  if (!IsUndefined(v.Y)) point.Y = frame->YToRow(v.Y);
  // An ordinate off the frame has no row.
  if (point.Y < frame->GetTop() || point.Y > std::int64_t{frame->GetTop()} + frame->Height) point.Y = -1;
  // The segment of a point off the frame's columns would lie beside the frame.
  if (!ViewSlopeLine || IsUndefined(v.Slope) || point.Y < 0 || !WithinColumns(*frame, point.X)) return;
  // The slope's angle on the screen, from the data width and height of one pixel.
  const double ux = frame->XUnitsPerPixel(), uy = frame->YUnitsPerPixel();
  const double angle = std::atan(v.Slope * ux / uy);
  // The segment reaches, on both sides of the point, as far as the nearest frame border.
  const long long left = frame->GetLeft(), top = frame->GetTop();
  const long long right = left + frame->Width, bottom = top + frame->Height;
  const long long length = std::min({std::llabs(point.X - left), std::llabs(right - point.X),
                                     std::llabs(point.Y - top), std::llabs(bottom - point.Y)});
  vector.X = nms_PlotPixels::TruncToInt(std::cos(angle) * static_cast<double>(length));
  vector.Y = nms_PlotPixels::TruncToInt(std::sin(angle) * static_cast<double>(length));
}

void cls_VolatileDrawer::PlaceReadOuts() {
  const cls_Frame* frame = CurrentFrame();
  if (frame == nullptr) {
    ClearTexts();
    return;
  }
  const st_TrackValues& v = Owner->PointValues;
  const bool relative = PointA.X >= 0;
  const int fontSize = TextY->Font->Size;
  // The read-outs stand beside their column: a column off the frame shows none.
  const bool column = WithinColumns(*frame, PointB.X);
  TextX->X = column ? PointB.X : -1;
  // Without a row of its own the x read-out stays inside the frame, at the top of its plot
  // area, instead of at the top edge of the control.
  TextX->Y = PointB.Y >= 0 ? Shifted(PointB.Y, std::int64_t{fontSize} + 5) : frame->PlotTop();
  TextX->Prefix = relative ? "Dx: " : "x: ";
  TextX->ValueText = frame->FormatAbscissa(relative ? v.X - RefX : v.X);
  if (ViewOrdinateLine) {
    // The y read-out belongs to a row; without one it is left out.
    TextY->X = PointB.Y >= 0 && column ? PointB.X : -1;
    TextY->Y = PointB.Y;
    TextY->Prefix = relative ? "Dy: " : "y: ";
    TextY->ValueText = frame->FormatOrdinate(relative ? v.Y - RefY : v.Y);
  }
  if (ViewSlopeLine) {
    const bool segment = SlopeB.X >= 0;
    TextSlope->X = segment ? Shifted(PointB.X, SlopeB.X) : -1;
    TextSlope->Y = segment ? Shifted(PointB.Y, -std::int64_t{SlopeB.Y}) : -1;
    TextSlope->Prefix = relative ? "Dy" + kPrime + ": " : "y" + kPrime + ": ";
    TextSlope->ValueText = frame->FormatOrdinate(relative ? v.Slope - RefSlope : v.Slope);
  }
}

void cls_VolatileDrawer::DrawText(const cls_VolatileText& text, TColor color) {
  if (text.X < text.Margin) return;
  TCanvas& canvas = Canvas();
  canvas.Font = *text.Font;
  canvas.Brush.Color = color;
  canvas.Brush.Style = bsSolid;
  canvas.Pen.Style = psClear;
  canvas.Pen.Width = 0;
  canvas.Pen.Mode = pmNotXor;
  // Text as a filled path can be xor-ed like the lines. It is volatile: erased by drawing it
  // again, so the canvas may take its fast way for it, and only for it.
  struct VolatileScope {
    TCanvas& canvas;
    explicit VolatileScope(TCanvas& c) : canvas(c) { canvas.VolatileTexts = true; }
    ~VolatileScope() { canvas.VolatileTexts = false; }
  } scope(canvas);
  canvas.TextPath(Shifted(text.X, text.Margin), Shifted(text.Y, text.Margin), text.Prefix + text.ValueText);
}

void cls_VolatileDrawer::DrawCross(const TPoint& point, const TPoint& vector) {
  Stamp = PaintCount();
  TCanvas& canvas = Canvas();
  const TColor color = canvas.Pen.Color;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = MeasureLinesStyle;
  canvas.Pen.Mode = pmNotXor;
  canvas.Brush.Style = bsClear;
  const cls_Frame* frame = CurrentFrame();
  if (frame == nullptr) return;
  // The plot area's edges, in 64 bits: frames and margins are option-sized.
  const std::int64_t left = frame->GetLeft(), top = frame->GetTop();
  const std::int64_t plotLeft = left + frame->MarginX, plotRight = left + frame->Width - frame->MarginX;
  const std::int64_t plotTop = top + frame->MarginY, plotBottom = top + frame->Height - frame->MarginY;
  using nms_PlotPixels::ClampToInt;
  if (ViewAbscissaLine && plotLeft <= point.X && point.X <= plotRight) {
    canvas.MoveTo(point.X, ClampToInt(plotBottom));
    canvas.LineTo(point.X, ClampToInt(plotTop));
  }
  if (ViewOrdinateLine && plotTop <= point.Y && point.Y <= plotBottom) {
    canvas.MoveTo(ClampToInt(plotLeft), point.Y);
    canvas.LineTo(ClampToInt(plotRight), point.Y);
  }
  if (ViewSlopeLine && vector.X >= 0) {
    canvas.MoveTo(Shifted(point.X, -std::int64_t{vector.X}), Shifted(point.Y, vector.Y));
    canvas.LineTo(Shifted(point.X, vector.X), Shifted(point.Y, -std::int64_t{vector.Y}));
    DrawText(*TextSlope, color);
  }
  if (ViewAbscissaLine) DrawText(*TextX, color);
  if (ViewOrdinateLine) DrawText(*TextY, color);
  Owner->Window.UpdateOverlay();
}

void cls_VolatileDrawer::EraseCross(TPoint& point, TPoint& vector) {
  // A cross is drawn only at a point with a column; an absent one draws nothing here.
  if (point.X >= 0 && Unchanged()) DrawCross(point, vector);
  point = vector = Absent;
  ClearTexts();
}

// ---- Pen strokes -----------------------------------------------------------------------

void cls_VolatileDrawer::ApplyStrokeTools() {
  TCanvas& canvas = Canvas();
  if (stroke_ == StrokeKind::Pencil) {
    canvas.Pen.Color = PencilColor;
    canvas.Pen.Width = PencilSize;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
  } else {
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = HighlighterColor;
    canvas.Brush.Style = bsSolid;
    canvas.Pen.Mode = pmNotXor;
  }
}

void cls_VolatileDrawer::PreparePencil() {
  stroke_ = StrokeKind::Pencil;
  ApplyStrokeTools();
}

void cls_VolatileDrawer::PrepareHighlighter() {
  stroke_ = StrokeKind::Highlighter;
  ApplyStrokeTools();
}

void cls_VolatileDrawer::StrokeTo(const TPoint& from, const TPoint& to) {
  // The tools chosen at the press, put back in case anything drew in between.
  ApplyStrokeTools();
  TCanvas& canvas = Canvas();
  if (stroke_ == StrokeKind::Pencil) {
    canvas.MoveTo(from.X, from.Y);
    canvas.LineTo(to.X, to.Y);
  } else {
    const int r = HighlighterRadius;
    canvas.Ellipse(to.X - r, to.Y - r, to.X + r, to.Y + r);
  }
  Owner->Window.UpdateOverlay();
}
