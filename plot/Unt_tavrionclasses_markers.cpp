// Draws and picks a frame's marker lines and text labels, and finds the marker under a
// point in the frame's list.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "common/Unt_tavcommon.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"

using nms_PlotPixels::ClampToInt;

namespace {

// Within the rectangle, bounds included, whichever corner comes first.
bool InRect(const TRect& r, const TPoint& p) {
  return std::min(r.Left, r.Right) <= p.X && p.X <= std::max(r.Left, r.Right) && std::min(r.Top, r.Bottom) <= p.Y &&
         p.Y <= std::max(r.Top, r.Bottom);
}

}  // namespace

// ---- cls_Marker ------------------------------------------------------------------------

cls_Marker::cls_Marker(cls_Frame* frame) : cls_FrameObject(frame) {
  PenMode = pmCopy;
  LineWeight = MarkerLineWeight;
  LineColor = MarkerLineColor;
  LineStyle = MarkerLineStyle;
  AreaStyle = bsClear;
}

void cls_Marker::Link(const double* value) {
  LinkedValue = value;
  Linked = true;
}

double cls_Marker::CurrentValue() const {
  if (!Linked) return Value;
  return LinkedValue != nullptr ? *LinkedValue : nms_TavCommon::NaN;
}

void cls_Marker::DrawVerticalLine(const std::string& text) {
  const cls_Frame& f = *Frame;
  Position = f.XToCol(CurrentValue());
  if (!f.ContainsX(Position)) return;
  const int top = f.PlotTop();
  Canvas->MoveTo(Position, f.PlotBottom());
  Canvas->LineTo(Position, top);
  const TSize size = Canvas->TextExtent(text);
  TextRect = TRect{Position, top, Position + size.cx, top + size.cy};
  Canvas->TextOut(TextRect.Left, TextRect.Top, text);
  Drawn = true;
}

void cls_Marker::DrawHorizontalLine(const std::string& text) {
  const cls_Frame& f = *Frame;
  Position = f.YToRow(CurrentValue());
  if (!f.ContainsY(Position)) return;
  const int right = f.PlotRight();
  Canvas->MoveTo(f.PlotLeft(), Position);
  Canvas->LineTo(right, Position);
  const TSize size = Canvas->TextExtent(text);
  TextRect = TRect{right - size.cx, Position, right, Position + size.cy};
  Canvas->TextOut(TextRect.Left, TextRect.Top, text);
  Drawn = true;
}

void cls_Marker::Draw(cls_Foil&) {
  if (Frame == nullptr || Canvas == nullptr) return;
  // No value: nothing is drawn, and the marker cannot be picked where it was.
  const double v = CurrentValue();
  Drawn = false;
  if (v == nms_TavCommon::NaN) return;
  Text = Prefix + Frame->FloatToText(v);
  if (Vertical)
    DrawVerticalLine(Text);
  else
    DrawHorizontalLine(Text);
}

bool cls_Marker::IsOver(const TPoint& p) {
  if (!Visible || !Drawn) return false;
  if (InRect(TextRect, p)) return true;
  const int coordinate = Vertical ? p.X : p.Y;
  return std::llabs(static_cast<std::int64_t>(coordinate) - Position) < LineWeight;
}

// ---- cls_Label -------------------------------------------------------------------------

cls_Label::cls_Label(cls_Frame* frame) : cls_FrameObject(frame) {
  // Text over the plot shows what lies under it.
  AreaStyle = bsClear;
}

void cls_Label::Draw(cls_Foil&) {
  if (Frame == nullptr || Canvas == nullptr) return;
  // No containment test: the frame's clip rectangle cuts what lies outside.
  const int px = Frame->XToCol(X);
  const int py = Frame->YToRow(Y);
  const TSize size = Canvas->TextExtent(Text);
  // A position clamped to the end of the int range keeps its far corner there too.
  TextRect = TRect{px, py, ClampToInt(static_cast<std::int64_t>(px) + size.cx),
                   ClampToInt(static_cast<std::int64_t>(py) + size.cy)};
  Canvas->TextOut(px, py, Text);
  Drawn = true;
}

bool cls_Label::IsOver(const TPoint& p) { return Visible && Drawn && InRect(TextRect, p); }

// ---- cls_Markers -----------------------------------------------------------------------

cls_Marker* cls_Markers::FindAt(const TPoint& p) const {
  for (cls_Marker* marker : Items)
    if (marker->IsOver(p)) return marker;
  return nullptr;
}
