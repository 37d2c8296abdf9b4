// Draws a frame's legend (one row per track: its sample and its name, the current track
// underlined), sizes and places it in its frame, and picks the track of a row.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"

using nms_PlotPixels::ClampToInt;
using nms_PlotPixels::TruncToInt;

namespace {

// Whether texts measure the same in both fonts: every field of the font is compared, so
// that no change (a face, a size, a style, a resolution) keeps widths of the font before.
bool SameFont(const TFont& a, const TFont& b) {
  return a.Name == b.Name && a.Size == b.Size && a.Color == b.Color && a.Style == b.Style && a.Pitch == b.Pitch &&
         a.Charset == b.Charset && a.PixelsPerInch == b.PixelsPerInch && a.Orientation == b.Orientation;
}

// The highest pixel a legend row whose line lies at `line` can reach: above the line the
// text cell reaches (2 x half) / 3, a point mark 2 x weight + 2 and half the pen; a row
// height and a few pixels more cover glyphs above their cell.
std::int64_t RowTop(std::int64_t line, int half, int rowHeight, int lineWeight, double scale) {
  const std::int64_t weight = std::llabs(std::int64_t{lineWeight});
  const double pen = std::min(std::fabs(static_cast<double>(weight) * scale), 1e9);
  return line - (2 * std::int64_t{half}) / 3 - rowHeight - (2 * weight + 2) - static_cast<std::int64_t>(pen) - 4;
}

}  // namespace

cls_Legend::cls_Legend(cls_Frame* frame) : cls_FrameDraggableObject(frame) {
  RowHeight = 10;
  StrokeLength = LegendStrokeLength;
  Visible = true;
  Reset();
}

void cls_Legend::Reset() {
  if (Frame == nullptr) return;
  const cls_Frame& f = *Frame;
  RelativeTop = f.Height == 0 ? 0.1f : static_cast<float>(f.MarginY * 0.5 / f.Height);
  RelativeLeft = f.Width == 0 ? 0.1f : static_cast<float>(f.MarginX * 1.2 / f.Width);
  Width = f.Width;
  Height = f.Height;
}

void cls_Legend::ComputeSpacing(const cls_Foil& foil) {
  // The spacing around the names grows with the foil's room for text, as the frame's
  // margins do. Width and Height are those of the previous draw (or of the frame after
  // Reset), already in pixels of a foil: the fallback to a sixth of them is not scaled
  // again.
  const double room = foil.TextRoom();
  MarginX = TruncToInt(BaseMarginX * room);
  if (std::int64_t{Width} - 2 * std::int64_t{MarginX} < 1) MarginX = Width / 6;
  MarginY = TruncToInt(BaseMarginY * room);
  if (std::int64_t{Height} - 2 * std::int64_t{MarginY} < 1) MarginY = Height / 6;
}

TPoint cls_Legend::Corner(const cls_Foil& foil) const {
  // Where the frame's margins grew beyond the foil's scale (a page whose text keeps its
  // point size), the legend moves on by that growth, so that it keeps off the labels in
  // the margins as on the screen.
  TPoint corner{GetLeft(), GetTop()};
  if (Frame == nullptr) return corner;
  const std::int64_t growX = std::int64_t{Frame->MarginX} - TruncToInt(Frame->BaseMarginX * foil.Scale);
  const std::int64_t growY = std::int64_t{Frame->MarginY} - TruncToInt(Frame->BaseMarginY * foil.Scale);
  corner.X = ClampToInt(corner.X + std::max<std::int64_t>(growX, 0));
  corner.Y = ClampToInt(corner.Y + std::max<std::int64_t>(growY, 0));
  return corner;
}

int cls_Legend::LongestNameWidth() {
  // Measured in pixels of the legend's font: the name with the most characters need not
  // be the widest. A renamed track's new name is measured as a name not seen before; the
  // names of tracks gone stay until they outnumber the tracks.
  if (Frame == nullptr || Canvas == nullptr) return 0;
  if (Canvas->Serial() != widthsCanvas_ || !SameFont(Canvas->Font, widthsFont_) ||
      nameWidths_.size() > 2 * Frame->Tracks.size() + 64) {
    nameWidths_.clear();
    widthsCanvas_ = Canvas->Serial();
    widthsFont_ = Canvas->Font;
  }
  int widest = 0;
  for (const cls_Track* track : Frame->Tracks) {
    auto found = nameWidths_.find(track->Name);
    if (found == nameWidths_.end()) found = nameWidths_.emplace(track->Name, Canvas->TextWidth(track->Name)).first;
    widest = std::max(widest, found->second);
  }
  return widest;
}

void cls_Legend::DrawRow(cls_Foil& foil, cls_Track& track, int index, int stroke, int half, TPoint corner) {
  const int y = corner.Y + MarginY + half + index * RowHeight;
  const int x1 = corner.X + MarginX;
  const int x2 = x1 + stroke;
  // The sample leaves the canvas with the track's pen, brush and font.
  if (auto* function = dynamic_cast<cls_FunctionTrack*>(&track)) function->DrawLegendSample(foil, {x1, y}, {x2, y});
  const bool current = Frame->GetCurrentTrack() == &track;
  if (current) Canvas->Font.Style |= fsUnderline;
  Canvas->TextOut(x2 + MarginX, y - (2 * half) / 3, track.Name);
  Canvas->Font.Style &= static_cast<TFontStyles>(~fsUnderline);
}

void cls_Legend::Draw(cls_Foil& foil) {
  if (Frame == nullptr || Canvas == nullptr) return;
  ComputeSpacing(foil);
  const int stroke = TruncToInt(StrokeLength * foil.Scale);
  RowHeight = ClampToInt(std::int64_t{Canvas->TextHeight("X")} + MarginY);
  const int half = RowHeight / 2;
  Width = ClampToInt(std::int64_t{LongestNameWidth()} + 3 * std::int64_t{MarginX} + stroke);
  Height = ClampToInt(static_cast<std::int64_t>(Frame->Tracks.size()) * RowHeight + 2 * std::int64_t{MarginY} + 1);
  const TPoint corner = Corner(foil);
  Canvas->Rectangle(corner.X, corner.Y, corner.X + Width, corner.Y + Height);
  // Rows that begin below the clip leave no pixel: a frame of many tracks draws only the
  // rows it shows.
  const bool clipped = Canvas->HasClipRect();
  const std::int64_t clipBottom = Canvas->ClipRect().Bottom;
  int index = 0;
  for (cls_Track* track : Frame->Tracks) {
    const std::int64_t line = std::int64_t{corner.Y} + MarginY + half + std::int64_t{index} * RowHeight;
    if (!clipped || RowTop(line, half, RowHeight, track->LineWeight, foil.Scale) < clipBottom)
      DrawRow(foil, *track, index, stroke, half, corner);
    ++index;
  }
}

bool cls_Legend::SelectTrackAt(const TPoint& p) {
  // No row laid out yet (or a font without height): there is no row to pick.
  if (Frame == nullptr || RowHeight <= 0) return false;
  const std::int64_t row = (static_cast<std::int64_t>(p.Y) - (static_cast<std::int64_t>(GetTop()) + MarginY)) / RowHeight;
  const auto it = Frame->TrackAt(row);
  if (it == Frame->Tracks.end()) return false;
  Frame->CurrentTrack = it;
  return true;
}
