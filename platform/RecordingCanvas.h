// A canvas that paints nothing and records every call in order with the tools it used, so
// drawing code can be tested without pixels and without Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Canvas.h"

enum class TCanvasOp : std::uint8_t {
  MoveTo, LineTo, Polyline, Rectangle, Ellipse, RoundRect, Polygon, FillRect, PolyBezier, Arc,
  TextOut, TextPath, SetClipRect, ClearClipRect, Draw, CopyToImage
};

// One recorded call.
// Points: MoveTo and LineTo the target; Polyline, Polygon and PolyBezier their points; TextOut
//   and TextPath the anchor; RoundRect the corner size (width, height); Arc the start and end
//   points of its rays.
// Rect: the rectangle or box of Rectangle, Ellipse, RoundRect, FillRect, Arc, SetClipRect,
//   Draw (destination) and CopyToImage (source), as given (corners not reordered).
// From: the pen position before the call. Pen, Brush, Font, VolatileTexts, HasClip and Clip:
//   the state the call found.
struct TCanvasCall {
  TCanvasOp Op = TCanvasOp::MoveTo;
  std::vector<TPoint> Points;
  TRect Rect;
  std::string Text;
  TPoint From;
  TPen Pen;
  TBrush Brush;
  TFont Font;
  bool VolatileTexts = false;
  bool HasClip = false;
  TRect Clip;
};

class TRecordingCanvas : public TCanvas {
public:
  std::vector<TCanvasCall> Calls;

  // Text metrics without a font engine: every character (UTF-8 code point) is CharWidth
  // pixels wide and a text is LineHeight pixels tall; 0 (the default) means half the font's
  // pixel height and the font's pixel height, that height held within 1 to 16384.
  int CharWidth = 0;
  int LineHeight = 0;

  // The recorded calls of one kind, in order.
  std::vector<TCanvasCall> CallsOf(TCanvasOp op) const;
  // One line per call, e.g. "MoveTo 1,2", "LineTo 3,4", "Rectangle 0,0,10,5",
  // "Polyline 0,0 5,5 9,2", "TextOut 4,6 \"abc\"", for comparing whole sequences in tests.
  std::vector<std::string> Trace() const;
  static std::string Describe(const TCanvasCall& call);
  void Clear() { Calls.clear(); }

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(std::span<const TPoint> points) override;
  void Rectangle(const TRect& rect) override;
  void Ellipse(const TRect& box) override;
  void RoundRect(const TRect& rect, int cornerWidth, int cornerHeight) override;
  void Polygon(std::span<const TPoint> points) override;
  void FillRect(const TRect& rect) override;
  void PolyBezier(std::span<const TPoint> points) override;
  void Arc(const TRect& box, int startX, int startY, int endX, int endY) override;
  void TextOut(int x, int y, std::string_view text) override;
  void TextPath(int x, int y, std::string_view text) override;
  TSize TextExtent(std::string_view text) override;
  void SetClipRect(const TRect& rect) override;
  void ClearClipRect() override;
  void Draw(const TRect& dest, const TPixelImage& image) override;
  TPixelImage CopyToImage(const TRect& source) override;
  TColor Pixel(int x, int y) override;

  using TCanvas::Ellipse;
  using TCanvas::Rectangle;
  using TCanvas::RoundRect;

private:
  TCanvasCall& Record(TCanvasOp op);
};
