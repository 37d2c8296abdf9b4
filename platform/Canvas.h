// The stateful drawing surface every plot object paints on: pen, brush, font, pen position
// and clip rectangle, and the drawing operations that use them. Backends: the raster canvas
// (platform/qt/RasterCanvas.h) and the recording canvas for tests (platform/RecordingCanvas.h).
#pragma once
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Graphics.h"

// Pixel rules shared by every backend:
// - Right and bottom edges of rectangles, ellipses, rounded rectangles and the clip rectangle
//   are exclusive: Rectangle(0, 0, 10, 5) paints columns 0..9 and rows 0..4.
// - LineTo and every segment of Polyline leave their end pixel unpainted; a dash pattern
//   continues over successive LineTo calls until the next MoveTo.
// - The pen mode applies to lines and fills (Rectangle, Ellipse, RoundRect, Polygon, the text
//   path), not to TextOut, FillRect or Draw.
// - Pen width 0 or 1 draws 1-pixel lines; wider lines are centred on their pixels with round
//   ends and joins (so their ends are painted); styled pens wider than 1 pixel draw solid on
//   the screen, while pages and metafiles keep their style (geometric pens, flat ends); a
//   psClear pen draws no outline; psInsideFrame draws solid, inside the bounding box of closed
//   figures.
// - Hatch brushes are transparent between their lines; bsClear fills nothing.
// - TextOut places the top-left corner of the text cell at (x, y); its background is opaque in
//   the brush colour when the brush is bsSolid, transparent otherwise. A font whose Orientation
//   is not 0 writes the text turned counter-clockwise about (x, y).
// - Coordinates may lie anywhere in the int range; what falls outside the surface or the clip
//   rectangle is cut, never wrapped.
// Colours may be system colours; backends resolve them with ColorToRGB.
class TCanvas {
public:
  virtual ~TCanvas() = default;

  // Tools: plain values read by every operation, so setting them never draws and costs nothing.
  TPen Pen;
  TBrush Brush;
  TFont Font;
  // Set while drawing volatile texts: text paths drawn over a picture and erased by drawing
  // them once more with the same text, place, tools and clip (the overlay's read-outs). A
  // backend may then fill them a faster way whose pixels can differ by one at a glyph's edge
  // from the text a paint would fill, as long as the same call always covers the same
  // pixels. Paints, exports and prints leave it unset; it affects TextPath alone.
  bool VolatileTexts = false;

  // Pen position: where the next LineTo starts.
  TPoint PenPos() const { return penPos_; }
  virtual void MoveTo(int x, int y) = 0;
  // A line from the pen position to (x, y), end pixel excluded; the pen position becomes (x, y).
  virtual void LineTo(int x, int y) = 0;
  // Lines through the points in order, each end pixel excluded, one dash pattern over the whole
  // chain from its start: the pixels of MoveTo to the first point and LineTo to each further
  // one. Neither uses nor moves the pen position. Fewer than 2 points draw nothing.
  virtual void Polyline(std::span<const TPoint> points) = 0;

  // Closed figures: filled with the brush, outlined with the pen, both through the pen mode.
  // The corners may come in any order.
  virtual void Rectangle(const TRect& rect) = 0;
  void Rectangle(int x1, int y1, int x2, int y2) { Rectangle(TRect{x1, y1, x2, y2}); }
  // The ellipse inscribed in the box.
  virtual void Ellipse(const TRect& box) = 0;
  void Ellipse(int x1, int y1, int x2, int y2) { Ellipse(TRect{x1, y1, x2, y2}); }
  // Ellipses inscribed in boxes of one size, width x height, whose top-left corners are given
  // (each corner plus the size within the int range): the pixels of Ellipse on each box in
  // turn. A backend may draw them a faster way that ends in the same pixels.
  virtual void Ellipses(std::span<const TPoint> corners, int width, int height) {
    for (const TPoint& c : corners) Ellipse(TRect{c.X, c.Y, c.X + width, c.Y + height});
  }
  // Whether every ellipse in a box of width x height that this canvas draws with the present
  // pen, brush and pen mode paints the pixels of `columns` about the box's top-left corner
  // (bit y of columns[x] for the pixel (from.X + x, from.Y + y) from that corner: a wide
  // pen's outline reaches beyond the box), each in one and the same value that does not
  // depend on what the pixel held. Ellipses of that size then paint the union of their
  // pixels, in whatever order they come. False, and columns and from left as they are,
  // where the canvas does not promise that.
  virtual bool UniformEllipseColumns(int width, int height, std::vector<std::uint64_t>& columns, TPoint& from) {
    (void)width;
    (void)height;
    (void)columns;
    (void)from;
    return false;
  }
  // A rectangle whose corners are quarter ellipses of width cornerWidth and height cornerHeight.
  virtual void RoundRect(const TRect& rect, int cornerWidth, int cornerHeight) = 0;
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    RoundRect(TRect{x1, y1, x2, y2}, cornerWidth, cornerHeight);
  }
  // The closed polygon through the points (filled by the alternate rule). Fewer than 2 points
  // draw nothing.
  virtual void Polygon(std::span<const TPoint> points) = 0;

  // The brush alone over the rectangle, pen and pen mode ignored.
  virtual void FillRect(const TRect& rect) = 0;

  // Open curves, outlined with the pen and not filled; neither uses nor moves the pen position.
  // A chain of cubic Bézier segments: the first point, then three points per segment (two
  // control points and the end point). Points beyond the last whole segment are ignored.
  virtual void PolyBezier(std::span<const TPoint> points) = 0;
  // The arc of the ellipse inscribed in the box, counter-clockwise from the ray through
  // (startX, startY) to the ray through (endX, endY), both from the box's centre.
  virtual void Arc(const TRect& box, int startX, int startY, int endX, int endY) = 0;

  // Text in the font, its cell's top-left corner at (x, y). The pen position becomes
  // (x + TextWidth(text), y).
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // TextOut with a copy of the font turned by angle degrees counter-clockwise (the y axis label
  // uses 90); the font is as before afterwards. Whole turns are dropped first, so no angle
  // overflows the tenths of a degree.
  void TextOutRotated(int x, int y, std::string_view text, int angle) {
    const TFont previous = Font;
    Font.Orientation = (angle % 360) * 10;
    TextOut(x, y, text);
    Font = previous;
  }
  // The outlines of the text as TextOut would place it (background never painted), filled with
  // the brush and outlined with the pen, both through the pen mode: text that can be xor-ed.
  virtual void TextPath(int x, int y, std::string_view text) = 0;
  // Width and height of the text's cell in the font, unrotated.
  virtual TSize TextExtent(std::string_view text) = 0;
  int TextWidth(std::string_view text) { return TextExtent(text).cx; }
  int TextHeight(std::string_view text) { return TextExtent(text).cy; }

  // Clipping: later drawing reaches only the pixels inside the rectangle (right and bottom
  // excluded). Setting replaces the previous rectangle; clearing lets drawing reach the whole
  // surface again.
  virtual void SetClipRect(const TRect& rect) = 0;
  virtual void ClearClipRect() = 0;
  bool HasClipRect() const { return hasClip_; }
  TRect ClipRect() const { return clip_; }

  // Pixels: the image stretched onto the rectangle (pen mode ignored), and a copy of the
  // pixels under the rectangle. Backends that keep no pixels (recordings, metafiles, printers)
  // return an image of the rectangle's size filled with white.
  virtual void Draw(const TRect& dest, const TPixelImage& image) = 0;
  virtual TPixelImage CopyToImage(const TRect& source) = 0;
  // The source rectangle of another canvas stretched onto dest of this one.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
    Draw(dest, source.CopyToImage(sourceRect));
  }
  // The colour of one pixel; clNone outside the surface and on backends that keep no pixels.
  virtual TColor Pixel(int x, int y) = 0;

  // A number of its own for every canvas made in the run, from 1 on: widths kept from the
  // measurements of one canvas are not taken for another that got its address later. A
  // canvas measures a text by its font alone: TextExtent reads no other tool (the metrics of
  // a recording canvas are set before it measures).
  std::uint64_t Serial() const { return serial_; }

protected:
  TPoint penPos_;
  bool hasClip_ = false;
  TRect clip_;

private:
  static inline std::atomic<std::uint64_t> serials_{0};
  std::uint64_t serial_ = ++serials_;
};
