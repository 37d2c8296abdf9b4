// The drawing surface and the plot object bases: style copy and compare, the canvas
// preparation before drawing, rectangle tests, and dragging inside a frame.
#include "plot/Unt_tavrionclasses.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/Unt_tavcommon.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"

using nms_PlotPixels::TruncToInt;
using nms_TavCommon::RoundToInt;

namespace {

// a <= v <= b for whichever of a and b is the smaller.
bool Between(std::int64_t v, std::int64_t a, std::int64_t b) {
  return std::min(a, b) <= v && v <= std::max(a, b);
}

}  // namespace

// ---- cls_FoilObject --------------------------------------------------------------------

cls_FoilObject::cls_FoilObject() : Font(std::make_unique<TFont>()) {}

cls_FoilObject::~cls_FoilObject() = default;

void cls_FoilObject::Assign(const cls_FoilObject* other) {
  if (other == nullptr) return;
  SetFont(*other->Font);
  LineWeight = other->LineWeight;
  LineColor = other->LineColor;
  // The other's line colour, not its area colour: a frame object starts filled in the
  // colour its frame draws lines with.
  AreaColor = other->LineColor;
  PenMode = other->PenMode;
  AreaStyle = other->AreaStyle;
  LineStyle = other->LineStyle;
}

double cls_Foil::TextScale() const {
  if (ScaleFonts) return Scale;
  const int ppi = PixelsPerInch > 0 ? PixelsPerInch : ScreenPixelsPerInch;
  return static_cast<double>(ppi) / ScreenPixelsPerInch;
}

double cls_Foil::TextRoom() const {
  // Written so that a not-a-number scale stays one, as the margins expect of it.
  const double text = TextScale();
  return text > Scale ? text : Scale;
}

void cls_FoilObject::SetFont(const TFont& font) { *Font = font; }

bool cls_FoilObject::Differs(const cls_FoilObject& other) const {
  return nms_TavCommon::FontsDiffer(*Font, *other.Font) || LineWeight != other.LineWeight ||
         LineColor != other.LineColor || AreaColor != other.LineColor || PenMode != other.PenMode ||
         AreaStyle != other.AreaStyle || LineStyle != other.LineStyle;
}

void cls_FoilObject::PrepareCanvas(cls_Foil& foil) {
  Canvas = foil.Canvas;
  if (Canvas == nullptr) return;
  Canvas->Pen.Width = RoundToInt(LineWeight * foil.Scale);
  // On a foil that scales fonts, text grows with the plot: the screen's pixels per inch
  // times the scale, so a 12 pt title 16 pixels high on the screen is 80 units high on a
  // five times larger metafile. (Dividing by the scale, as it once did, shrank it to 3.)
  // A foil without a positive scale has no font scale to offer. Otherwise text keeps its
  // point size at the foil's pixels per inch: 50 pixels for 12 pt on a 300 dpi page.
  const int ppi = foil.PixelsPerInch > 0 ? foil.PixelsPerInch : ScreenPixelsPerInch;
  Font->PixelsPerInch = foil.ScaleFonts && foil.Scale > 0 ? RoundToInt(ScreenPixelsPerInch * foil.Scale) : ppi;
  Canvas->Font = *Font;
  Canvas->Pen.Color = LineColor;
  Canvas->Brush.Color = AreaColor;
  Canvas->Pen.Mode = PenMode;
  Canvas->Pen.Style = LineStyle;
  Canvas->Brush.Style = AreaStyle;
}

void cls_FoilObject::DrawOnFoil(cls_Foil& foil) {
  if (!Visible) return;
  PrepareCanvas(foil);
  // Without a canvas there is nothing to draw on; Draw relies on one.
  if (Canvas == nullptr) return;
  Draw(foil);
}

// ---- cls_FrameObject -------------------------------------------------------------------

cls_FrameObject::cls_FrameObject(cls_Frame* frame) : Frame(frame) { Assign(frame); }

cls_FrameObject::~cls_FrameObject() = default;

// ---- cls_SizedObject -------------------------------------------------------------------

bool cls_SizedObject::IsOver(const TPoint& p) {
  const std::int64_t left = GetLeft(), top = GetTop();
  return Between(p.X, left, left + Width) && Between(p.Y, top, top + Height);
}

bool cls_SizedObject::ContainsX(int x) const {
  const std::int64_t left = GetLeft();
  return left <= x && x <= left + Width;
}

bool cls_SizedObject::ContainsY(int y) const {
  const std::int64_t top = GetTop();
  return top <= y && y <= top + Height;
}

int cls_SizedObject::GetTop() const { return Top; }
void cls_SizedObject::SetTop(int top) { Top = top; }
int cls_SizedObject::GetLeft() const { return Left; }
void cls_SizedObject::SetLeft(int left) { Left = left; }

// ---- cls_FrameDraggableObject ----------------------------------------------------------

cls_FrameDraggableObject::cls_FrameDraggableObject(cls_Frame* frame) : cls_FrameObject(frame) {
  FrameBox = frame;  // null when there is no frame
}

bool cls_FrameDraggableObject::IsOver(const TPoint& p) {
  if (!Visible) return false;
  return cls_SizedObject::IsOver(p);
}

int cls_FrameDraggableObject::GetTop() const {
  if (FrameBox == nullptr) return 0;
  return TruncToInt(FrameBox->GetTop() + static_cast<double>(FrameBox->Height) * RelativeTop);
}

int cls_FrameDraggableObject::GetLeft() const {
  if (FrameBox == nullptr) return 0;
  return TruncToInt(FrameBox->GetLeft() + static_cast<double>(FrameBox->Width) * RelativeLeft);
}

void cls_FrameDraggableObject::SetTop(int top) {
  // A frame without height has no fraction to offer; the position stays.
  if (FrameBox == nullptr || FrameBox->Height == 0) return;
  const double offset = static_cast<double>(top) - FrameBox->GetTop();
  RelativeTop = static_cast<float>(offset / FrameBox->Height);
}

void cls_FrameDraggableObject::SetLeft(int left) {
  if (FrameBox == nullptr || FrameBox->Width == 0) return;
  const double offset = static_cast<double>(left) - FrameBox->GetLeft();
  RelativeLeft = static_cast<float>(offset / FrameBox->Width);
}

void cls_FrameDraggableObject::Drag(const TPoint& p) {
  if (FrameBox == nullptr) return;
  const std::int64_t x = static_cast<std::int64_t>(p.X) - GrabX;
  const std::int64_t y = static_cast<std::int64_t>(p.Y) - GrabY;
  const std::int64_t frameLeft = FrameBox->GetLeft(), frameTop = FrameBox->GetTop();
  // Strict on both sides: a move that would touch or cross the border is dropped for that
  // axis only, so the object slides along the border.
  if (x > frameLeft && x + Width < frameLeft + FrameBox->Width) SetLeft(static_cast<int>(x));
  if (y > frameTop && y + Height < frameTop + FrameBox->Height) SetTop(static_cast<int>(y));
}

// ---- Kind of an object -----------------------------------------------------------------

FoilObjectType GetFoilObjectType(const cls_FoilObject* object) {
  if (object == nullptr) return fotOther;
  if (dynamic_cast<const cls_Frame*>(object) != nullptr) return fotFrame;
  if (dynamic_cast<const cls_Track*>(object) != nullptr) return fotTrack;
  if (dynamic_cast<const cls_Legend*>(object) != nullptr) return fotLegend;
  if (dynamic_cast<const cls_Axes*>(object) != nullptr) return fotAxes;
  if (dynamic_cast<const cls_Grid*>(object) != nullptr) return fotGrid;
  if (dynamic_cast<const cls_Marker*>(object) != nullptr) return fotMarker;
  if (dynamic_cast<const cls_Label*>(object) != nullptr) return fotLabel;
  return fotOther;
}

// ---- Unit start and end ----------------------------------------------------------------

namespace Unt_tavrionclasses {

namespace {
int UseCount = 0;
}

void Initialize() {
  if (UseCount++ > 0) return;
  // Moved in whole: assigning a literal to a string trips a false -Wrestrict of g++ 12.
  cls_Grid::LabelFont = std::string("Microsoft Sans Serif");
  cls_Grid::VGridDivs = std::string("1");
  cls_Grid::HGridDivs = std::string("1");
}

void Finalize() {
  if (UseCount == 0 || --UseCount > 0) return;
  cls_Grid::LabelFont.clear();
  cls_Grid::VGridDivs.clear();
  cls_Grid::HGridDivs.clear();
}

}  // namespace Unt_tavrionclasses
