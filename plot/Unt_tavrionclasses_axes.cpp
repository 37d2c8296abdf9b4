// Draws a frame's axes: the lines through the data origin with their arrow heads, and the
// two axis labels, made from the current track when they are empty.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "common/Unt_drawutils.h"
#include "common/Unt_quantities.h"
#include "common/Unt_tavcommon.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"

using nms_PlotPixels::TruncToInt;

namespace {

// name + " [" + unit + "]", or the plain name when the unit is blank.
std::string NameWithUnit(const std::string& name, const cls_Quantity& quantity) {
  const std::string unit = TrimmedUnit(quantity);
  return unit.empty() ? name : name + " [" + unit + "]";
}

}  // namespace

cls_Axes::cls_Axes(cls_Frame* frame) : cls_FrameObject(frame) {
  PenMode = pmNotXor;
  LineWeight = 2;
  LineColor = AxesColor;
  AreaColor = AxesColor;
  AreaStyle = bsSolid;
  Visible = true;
}

std::string cls_Axes::DefaultXLabel(const cls_Track& track) {
  return NameWithUnit(track.AbscissaName, track.XQuantity);
}

std::string cls_Axes::DefaultYLabel(const cls_Track& track) { return NameWithUnit(track.Name, track.YQuantity); }

void cls_Axes::ComputeOrigin() {
  if (Frame == nullptr) return;
  OriginX = nms_PlotPixels::FastRoundToInt(Frame->PlotLeft() + Frame->XOffset);
  OriginY = Frame->ZeroRow();
}

void cls_Axes::ComputeArrowSize(const cls_Foil& foil) {
  const int m = std::min(Frame->MarginX, Frame->MarginY);
  const int byScale = std::max(0, TruncToInt(15 * foil.Scale));
  ArrowLength = std::min(static_cast<int>(static_cast<std::int64_t>(m) * 95 / 100), byScale);
  ArrowHalfWidth = static_cast<int>(ArrowLength * 0.3);
}

void cls_Axes::DrawHorizontalAxis() {
  const std::int64_t top = Frame->GetTop();
  if (OriginY < top || OriginY > top + Frame->Height) return;
  const int r = Frame->PlotRight();
  Canvas->MoveTo(Frame->GetLeft(), OriginY);
  Canvas->LineTo(r, OriginY);
  const std::array<TPoint, 3> head{TPoint{r, OriginY + ArrowHalfWidth}, TPoint{r + ArrowLength, OriginY},
                                   TPoint{r, OriginY - ArrowHalfWidth}};
  Canvas->Polygon(head);
}

void cls_Axes::DrawVerticalAxis() {
  const std::int64_t left = Frame->GetLeft();
  if (OriginX < left || OriginX > left + Frame->Width) return;
  const int t = Frame->PlotTop();
  Canvas->MoveTo(OriginX, Frame->GetTop() + Frame->Height);
  Canvas->LineTo(OriginX, t);
  const std::array<TPoint, 3> head{TPoint{OriginX - ArrowHalfWidth, t}, TPoint{OriginX, t - ArrowLength},
                                   TPoint{OriginX + ArrowHalfWidth, t}};
  Canvas->Polygon(head);
}

void cls_Axes::DrawLabels(const cls_Foil& foil) {
  TCanvas& canvas = *Canvas;
  canvas.Brush.Style = bsClear;
  // The labels live in the margins: a font taller than the smaller margin shrinks to it
  // (points against the margin in pixels of the screen).
  const double room = foil.TextRoom();
  const int smaller = nms_PlotPixels::TextRoomMargin(std::min(Frame->MarginX, Frame->MarginY), room);
  if (Font->Size >= smaller) canvas.Font.Size = smaller;

  const cls_Track* current = Frame->GetCurrentTrack();
  const std::string xText = XLabel.empty() && current != nullptr ? DefaultXLabel(*current) : XLabel;
  const std::string yText = YLabel.empty() && current != nullptr ? DefaultYLabel(*current) : YLabel;
  const int left = Frame->GetLeft(), top = Frame->GetTop();
  const int width = Frame->Width, height = Frame->Height;

  // 3 pixels of the screen above the frame's bottom edge, as far as the grid's labels keep
  // from the plot area.
  const int offset = TruncToInt(3 * room);
  const TSize xSize = canvas.TextExtent(xText);
  const int x = CenterAxesLabels ? left + (width - xSize.cx) / 2 : left + width - Frame->MarginX - xSize.cx;
  const int xTop = top + height - xSize.cy - offset;
  canvas.TextOut(x, xTop, xText);
  XLabelBox = xText.empty() ? TRect{} : TRect{x, xTop, x + xSize.cx, xTop + xSize.cy};

  // Measured before turning: the text's width runs upward from the starting row.
  const TSize ySize = canvas.TextExtent(yText);
  const int y = CenterAxesLabels ? top + height - (height - ySize.cx) / 2 : top + Frame->MarginY + ySize.cx;
  nms_TavCommon::TextOutRotated(canvas, left, y, yText, 90);
  YLabelBox = yText.empty() ? TRect{} : TRect{left, y - ySize.cx, left + ySize.cy, y};
}

void cls_Axes::Draw(cls_Foil& foil) {
  if (Frame == nullptr || Canvas == nullptr) return;
  ComputeArrowSize(foil);
  ComputeOrigin();
  DrawHorizontalAxis();
  DrawVerticalAxis();
  DrawLabels(foil);
}

bool cls_Axes::IsOver(const TPoint& p) {
  if (Frame == nullptr) return false;
  ComputeOrigin();
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(p.X) - OriginX);
  const std::int64_t dy = std::llabs(static_cast<std::int64_t>(p.Y) - OriginY);
  return dx < LineWeight || dy < LineWeight;
}
