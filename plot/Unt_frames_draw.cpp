// Draws a frame and everything it owns onto a foil, in a fixed stacking order: the frame
// and plot-area rectangles and the title, then the axes, the grid, the tracks, the markers,
// the labels and the legend, all clipped to the frame rectangle; and the frame's hit test.
#include <algorithm>

#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"

namespace {

// Sets the clip rectangle for the lifetime of the guard, then puts back the clipping the
// canvas had before (a caller may clip to a larger area of its own).
class ScopedClip {
public:
  ScopedClip(TCanvas& canvas, const TRect& rect)
      : canvas_(canvas), hadClip_(canvas.HasClipRect()), previous_(canvas.ClipRect()) {
    canvas_.SetClipRect(rect);
  }
  ~ScopedClip() {
    if (hadClip_)
      canvas_.SetClipRect(previous_);
    else
      canvas_.ClearClipRect();
  }
  ScopedClip(const ScopedClip&) = delete;
  ScopedClip& operator=(const ScopedClip&) = delete;

private:
  TCanvas& canvas_;
  bool hadClip_;
  TRect previous_;
};

}  // namespace

bool cls_Frame::IsOver(const TPoint& p) { return cls_SizedObject::IsOver(p); }

void cls_Frame::ComputeMargins(const cls_Foil& foil) {
  // The margins hold the titles and the grid's labels: they grow with the foil's room for
  // text, which on a page whose text keeps its point size exceeds the plot's scale. Margins
  // that leave no plot area fall back to a sixth of the frame, which is already measured in
  // pixels of this foil and so is not scaled again.
  const double room = foil.TextRoom();
  MarginX = nms_PlotPixels::TruncToInt(BaseMarginX * room);
  if (PlotWidth() <= 0) MarginX = Width / 6;
  MarginY = nms_PlotPixels::TruncToInt(BaseMarginY * room);
  if (PlotHeight() <= 0) MarginY = Height / 6;
}

void cls_Frame::UpdateScales() {
  if (PlotWidth() != LastPlotWidth) {
    RecalcXScale();
    LastPlotWidth = PlotWidth();
  }
  if (PlotHeight() != LastPlotHeight) {
    RecalcYScale();
    LastPlotHeight = PlotHeight();
  }
}

void cls_Frame::Draw(cls_Foil& foil) {
  ComputeMargins(foil);
  if (PlotWidth() <= 0 || PlotHeight() <= 0) return;
  // Called directly (not through DrawOnFoil) the frame still draws on the foil's canvas.
  Canvas = foil.Canvas;
  if (Canvas == nullptr) {
    UpdateScales();
    return;
  }
  TCanvas& canvas = *Canvas;
  ScopedClip clip(canvas, TRect{GetLeft(), GetTop(), GetLeft() + Width, GetTop() + Height});
  DrawBox(canvas);
  DrawTitle(canvas, foil.TextRoom());
  UpdateScales();
  DrawContents(foil);
}

void cls_Frame::DrawBox(TCanvas& canvas) {
  // The current frame is told apart by its border in the axes colour.
  if (Owner != nullptr && Owner->IsCurrentFrame(this) && Owner->GetMarkCurrentFrame())
    canvas.Pen.Color = Axes->LineColor;
  // No background while printing, nor where text in the background colour would vanish.
  if ((Owner != nullptr && Owner->GetNoBackground()) || Font->Color == AreaColor) canvas.Brush.Style = bsClear;
  canvas.Rectangle(GetLeft(), GetTop(), GetLeft() + Width, GetTop() + Height);
  canvas.Pen.Color = LineColor;
  canvas.Brush.Style = bsClear;
  canvas.Rectangle(PlotLeft(), PlotTop(), PlotRight(), PlotBottom());
}

void cls_Frame::DrawTitle(TCanvas& canvas, double room) {
  const int size = canvas.Font.Size;
  const TFontStyles style = canvas.Font.Style;
  canvas.Font.Style |= fsBold;
  // The title never grows taller than the margin it is written in: its size in points at
  // most the smaller margin in pixels of the screen (the margin over the room for text).
  canvas.Font.Size = std::min(static_cast<int>(static_cast<long long>(size) * TitleMag / 100),
                              nms_PlotPixels::TextRoomMargin(std::min(MarginX, MarginY), room));
  const int x = CenterTitle ? GetLeft() + (Width - canvas.TextWidth(Title)) / 2 : GetLeft() + MarginX;
  canvas.TextOut(x, GetTop() + 1, Title);
  canvas.Font.Size = size;
  canvas.Font.Style = style;
}

void cls_Frame::DrawContents(cls_Foil& foil) {
  // The stacking order: tracks over the grid, markers and labels over the tracks, the
  // legend on top.
  Axes->DrawOnFoil(foil);
  Grid->DrawOnFoil(foil);
  for (cls_Track* track : Tracks) track->DrawOnFoil(foil);
  Markers.Draw(foil);
  Labels.Draw(foil);
  Legend->DrawOnFoil(foil);
}
