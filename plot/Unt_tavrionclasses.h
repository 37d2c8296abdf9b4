// The drawing surface and the bases of every plot object: the style-carrying foil object,
// the object owned by a frame, the pixel rectangle shared by frames and draggable objects,
// the object dragged inside its frame, and the kind code of a plot object.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "platform/Canvas.h"
#include "platform/Graphics.h"

class cls_Frame;

// The fixed pixels per inch of the screen.
inline constexpr int ScreenPixelsPerInch = 96;

// The surface handed to every draw operation. Owns nothing.
struct cls_Foil {
  // Where everything is drawn; not owned.
  TCanvas* Canvas = nullptr;
  // The area of the canvas that the plot fills (right and bottom exclusive).
  TRect Rect;
  // Factor applied to pixel sizes (line weights, spacings, margins, arrow sizes); 1 on the
  // screen, target width over screen width when printing or exporting.
  double Scale = 1.0;
  // True on the metafile foil only: object fonts then get the screen's pixels per inch
  // times Scale, so text keeps its proportion to the plot.
  bool ScaleFonts = false;
  // The canvas's pixels per inch, at which fonts keep their point size when they are not
  // scaled: the screen's, or the printer's resolution on a page. 0 or less counts as the
  // screen's.
  int PixelsPerInch = ScreenPixelsPerInch;
  // About how many pixels one drawing call of a track's marks or of its column-span line
  // may cover (each mark its box widened by the pen, each segment its longer side plus the
  // pen width times the pen width); 0 for no bound. A printed page, whose canvas reports
  // its progress and hears an Abort only between drawing calls, sets it so that no call of
  // a long track runs long; the screen leaves it at 0 (fewer calls paint faster there).
  double CallPixels = 0;
  // Whether the drawing on this foil was stopped (an Abort while a page is drawn: its canvas
  // paints nothing more); empty where it cannot stop. The frames and a long track's batches
  // that come after a stop are left out.
  std::function<bool()> Stopped = nullptr;

  bool IsStopped() const { return Stopped && Stopped(); }

  // How many times larger text is here than on the screen: Scale where fonts are scaled,
  // otherwise the fonts' pixels per inch over the screen's (a 300 dpi page: 3.125).
  double TextScale() const;
  // The factor of the room kept around text (margins, the gaps between the plot area and
  // its labels, the titles' distance from the border): the larger of Scale and TextScale.
  // It is Scale on the screen and on pictures; on a page whose text keeps its point size
  // it grows with that text, so that titles and labels stand apart there as on the screen.
  double TextRoom() const;
};

// Pixel arithmetic of the plot objects: sums of coordinates and sizes scaled by a foil
// that must stay within the int range instead of overflowing it, and the rounding steps of
// the data-to-pixel mapping, which works in double precision and clamps only the final
// pixel coordinate.
namespace nms_PlotPixels {
// v held within the int range.
inline int ClampToInt(std::int64_t v) {
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}
// v truncated toward zero and held within the int range; an IEEE not-a-number gives 0.
inline int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}
// nms_TavCommon::RoundToInt, inline for the loops over millions of samples: clamp into
// the int range (an IEEE not-a-number gives the largest int), then round half away from
// zero exactly (v minus its truncation is exact, so no addition can round up).
inline std::int32_t FastRoundToInt(double v) {
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (!(v <= std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  auto t = static_cast<std::int64_t>(v);
  const double fraction = v - static_cast<double>(t);
  // Without a branch: the fractions of noisy samples are a coin toss.
  t += static_cast<std::int64_t>(fraction >= 0.5) - static_cast<std::int64_t>(fraction <= -0.5);
  return static_cast<std::int32_t>(t);
}
// v rounded half away from zero as RoundToInt rounds, but without its range limit: the
// rounded product of scale and value, to which a mapping adds its offset. An IEEE
// not-a-number gives the largest int, as RoundToInt does. Magnitudes from 2^52 on (and
// infinities) are whole already.
inline double RoundHalfAway(double v) {
  if (std::isnan(v)) return std::numeric_limits<std::int32_t>::max();
  if (!(std::fabs(v) < 4503599627370496.0)) return v;
  const double t = static_cast<double>(static_cast<std::int64_t>(v));
  const double fraction = v - t;
  return t + static_cast<double>(static_cast<int>(fraction >= 0.5) - static_cast<int>(fraction <= -0.5));
}
// One axis of the data-to-pixel mapping: edge + sign x (offset + RoundHalfAway(product)),
// in double precision, and only then rounded into the int range. The offset and the
// product may both lie far beyond the int range (a view far from zero): their difference
// is taken first, exactly, before the plot area's edge is added. `sign` is +1 for columns
// and -1 for rows, which grow downwards.
inline int MapToPixel(double edge, int sign, double offset, double product) {
  return FastRoundToInt(edge + sign * (offset + RoundHalfAway(product)));
}
// The divisor of the pixel-to-data mapping: a zero scale counts as Eps. Every other scale,
// however small (a view 1e20 wide has 6.4e-18 pixels per unit on 640 pixels), is used as
// it is.
inline double ScaleDivisor(double scale) { return scale == 0 ? std::numeric_limits<double>::epsilon() : scale; }
// A margin of a foil in pixels of the screen, against which the font sizes (in points) of
// the texts written in it are held: the margin over the foil's room for text, rounded (a
// base margin of 10 is 31 pixels at the room 3.125, and 10 again). The margin itself where
// the room is not positive.
inline int TextRoomMargin(int margin, double room) { return room > 0 ? FastRoundToInt(margin / room) : margin; }
}  // namespace nms_PlotPixels

// The kind of a plot object, as the selection, the plot tree and the property pages use it.
enum FoilObjectType : std::uint8_t {
  fotOther = 0,
  fotFrame = 1,
  fotTrack = 2,
  fotLegend = 3,
  fotGrid = 4,
  fotAxes = 5,
  fotMarker = 6,
  fotLabel = 7
};

// Everything drawn on a foil: its own drawing style, which it can copy and compare, and
// the operations draw, hit test and reset. Never deleted through this base (the frame is
// deleted as a frame, everything else through cls_FrameObject), hence the protected
// destructor.
class cls_FoilObject {
public:
  cls_FoilObject();
  cls_FoilObject(const cls_FoilObject&) = delete;
  cls_FoilObject& operator=(const cls_FoilObject&) = delete;

  // The canvas the object draws on: set from the foil before each Draw; not owned.
  TCanvas* Canvas = nullptr;
  // An invisible object is not drawn and (draggable objects) not hit.
  bool Visible = true;
  TPenMode PenMode = pmCopy;
  // Line width in pixels at foil scale 1.
  int LineWeight = 1;
  TColor LineColor = clBlack;
  TPenStyle LineStyle = psSolid;
  TColor AreaColor = RGBColor(255, 255, 255);
  TBrushStyle AreaStyle = bsClear;
  // Text font; owned, never null.
  std::unique_ptr<TFont> Font;

  // Copies the style of `other` (nothing when null): font, line weight, line colour, then
  // the area colour from the other's LINE colour, pen mode, area style, line style.
  // Visible and Canvas are not copied.
  virtual void Assign(const cls_FoilObject* other);
  // Copies the attributes of `font` into the owned font.
  virtual void SetFont(const TFont& font);
  // False exactly when Assign(other) would change nothing but, possibly, the font style.
  virtual bool Differs(const cls_FoilObject& other) const;
  // Draws on a canvas that DrawOnFoil has prepared; never prepares the canvas itself.
  virtual void Draw(cls_Foil& foil) = 0;
  // Whether the pixel point lies over the object (may note what lies under it).
  virtual bool IsOver(const TPoint& p) = 0;
  virtual void Reset() = 0;

  // The one preparation of a canvas before a visible object draws itself: canvas from the
  // foil, pen width RoundToInt(LineWeight x Scale), font pixels per inch, pen and brush
  // from the style, then Draw. Nothing happens for an invisible object.
  void DrawOnFoil(cls_Foil& foil);
  // The same preparation without the visibility test and without Draw (legend samples).
  void PrepareCanvas(cls_Foil& foil);

protected:
  ~cls_FoilObject();
};

// A foil object that belongs to one frame and starts with that frame's style. Deleted by
// its frame through this base.
class cls_FrameObject : public cls_FoilObject {
public:
  // `frame` may be null (an object made before it is handed to a frame).
  explicit cls_FrameObject(cls_Frame* frame);
  virtual ~cls_FrameObject();

  // The owning frame; not owned.
  cls_Frame* Frame = nullptr;
};

// A pixel rectangle with inner margins: the second base of frames and draggable objects.
// The deriving class sets every field.
class cls_SizedObject {
public:
  // Upper-left corner; read through GetTop/GetLeft, which a deriving class may override.
  int Top = 0;
  int Left = 0;
  int Width = 0;
  int Height = 0;
  // Inner margins in effect on the current foil, recomputed by the owner at each draw.
  int MarginX = 0;
  int MarginY = 0;
  // The same margins at foil scale 1, set from the options.
  int BaseMarginX = 0;
  int BaseMarginY = 0;

  // Within the rectangle, borders included, whatever the sign of Width and Height.
  virtual bool IsOver(const TPoint& p);
  // GetLeft() <= x <= GetLeft() + Width, without reordering (a negative width holds no x).
  virtual bool ContainsX(int x) const;
  // GetTop() <= y <= GetTop() + Height, without reordering.
  virtual bool ContainsY(int y) const;
  virtual int GetTop() const;
  virtual void SetTop(int top);
  virtual int GetLeft() const;
  virtual void SetLeft(int left);

protected:
  cls_SizedObject() = default;
  cls_SizedObject(const cls_SizedObject&) = default;
  cls_SizedObject& operator=(const cls_SizedObject&) = default;
  ~cls_SizedObject() = default;
};

// An object the user drags inside its frame (the legend). Its corner is kept as fractions
// of the frame rectangle, so it follows the frame wherever the frame is laid out; the Top
// and Left fields are not used. Width and Height are its size in pixels.
class cls_FrameDraggableObject : public cls_FrameObject, public cls_SizedObject {
public:
  explicit cls_FrameDraggableObject(cls_Frame* frame);

  // Top edge as a fraction of the frame's height, from the frame's top.
  float RelativeTop = 0.1f;
  // Left edge as a fraction of the frame's width, from the frame's left.
  float RelativeLeft = 0.1f;
  // Where a drag started, from the object's upper-left corner.
  int GrabX = 0;
  int GrabY = 0;
  // The frame rectangle the position is relative to; not owned; null without a frame.
  cls_SizedObject* FrameBox = nullptr;

  // False when invisible; otherwise the rectangle test on the computed corner.
  bool IsOver(const TPoint& p) override;
  // The frame box's corner plus its size times the fraction, truncated toward zero; 0
  // without a frame box.
  int GetTop() const override;
  int GetLeft() const override;
  // Store the fraction of the frame box; a frame box of zero height (width) or none
  // leaves the fraction unchanged.
  void SetTop(int top) override;
  void SetLeft(int left) override;

  // Moves the object so that the grab point lies under p, axis by axis, only while the
  // object stays strictly inside its frame.
  void Drag(const TPoint& p);
};

// The kind of a plot object by its dynamic type; fotOther for null and unknown objects.
FoilObjectType GetFoilObjectType(const cls_FoilObject* object);

// The unit's start and end. The first Initialize sets the class-wide defaults that are
// texts (the grid's label font and division lists; they hold the same values before it
// runs), the last Finalize empties them; the calls between only count.
namespace Unt_tavrionclasses {
void Initialize();
void Finalize();
}  // namespace Unt_tavrionclasses
