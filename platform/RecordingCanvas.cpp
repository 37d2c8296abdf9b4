// A canvas that paints nothing and records every call in order with the tools it used.
#include "platform/RecordingCanvas.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

// Indexes the names by the op's numeric value, so the sixteen names must follow the order of
// TCanvasOp's members.
const char* OpName(TCanvasOp op) {
  static constexpr const char* kNames[] = {
      "MoveTo",   "LineTo",     "Polyline", "Rectangle", "Ellipse",     "RoundRect",     "Polygon", "FillRect",
      "PolyBezier", "Arc", "TextOut", "TextPath", "SetClipRect", "ClearClipRect", "Draw", "CopyToImage"};
  return kNames[static_cast<std::size_t>(op)];
}

// Writes the decimal digits with std::to_chars; sixteen bytes hold the longest 32-bit text, the
// eleven characters of -2147483648.
void AppendInt(std::string& out, int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Writes " x,y"; for example, point (3, -4) gives " 3,-4".
void AppendPoint(std::string& out, const TPoint& p) {
  out += ' ';
  AppendInt(out, p.X);
  out += ',';
  AppendInt(out, p.Y);
}

// Writes " left,top,right,bottom" by reusing AppendPoint for the first pair; for example, (1, 2,
// 30, 40) gives " 1,2,30,40".
void AppendRect(std::string& out, const TRect& r) {
  AppendPoint(out, {r.Left, r.Top});
  out += ',';
  AppendInt(out, r.Right);
  out += ',';
  AppendInt(out, r.Bottom);
}

// Lists the ops whose call stores a rectangle in Rect; only these show it in Describe.
bool HasRect(TCanvasOp op) {
  switch (op) {
    case TCanvasOp::Rectangle: case TCanvasOp::Ellipse: case TCanvasOp::RoundRect: case TCanvasOp::FillRect:
    case TCanvasOp::Arc: case TCanvasOp::SetClipRect: case TCanvasOp::Draw: case TCanvasOp::CopyToImage:
      return true;
    default:
      return false;
  }
}

// Characters of a UTF-8 text: every byte that does not continue a sequence.
int CodePoints(std::string_view text) {
  int count = 0;
  for (const char c : text) {
    // Masking with 0xC0 leaves 0x80 only for continuation bytes, so each multi-byte character
    // counts once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

// Copies the matching calls in recording order; the result is empty when no call matches.
std::vector<TCanvasCall> TRecordingCanvas::CallsOf(TCanvasOp op) const {
  std::vector<TCanvasCall> result;
  for (const auto& call : Calls) {
    if (call.Op == op) result.push_back(call);
  }
  return result;
}

// Builds one trace line from the name, the rectangle of rectangle ops, every stored point and, for
// text ops, the text in quotes without escaping. For example, RoundRect of (0, 0, 10, 10) with
// corners 4, 4 gives "RoundRect 0,0,10,10 4,4".
std::string TRecordingCanvas::Describe(const TCanvasCall& call) {
  std::string out = OpName(call.Op);
  if (HasRect(call.Op)) AppendRect(out, call.Rect);
  for (const auto& p : call.Points) AppendPoint(out, p);
  if (call.Op == TCanvasOp::TextOut || call.Op == TCanvasOp::TextPath) {
    out += " \"";
    out += call.Text;
    out += '"';
  }
  return out;
}

std::vector<std::string> TRecordingCanvas::Trace() const {
  std::vector<std::string> lines;
  lines.reserve(Calls.size());
  for (const auto& call : Calls) lines.push_back(Describe(call));
  return lines;
}

// Snapshots the pen position before the operation, with the current tools and clip, and callers
// fill in Points, Rect or Text. The reference points into Calls, so it holds only until the next
// call to Record.
TCanvasCall& TRecordingCanvas::Record(TCanvasOp op) {
  TCanvasCall& call = Calls.emplace_back();
  call.Op = op;
  call.From = penPos_;
  call.Pen = Pen;
  call.Brush = Brush;
  call.Font = Font;
  call.VolatileTexts = VolatileTexts;
  call.HasClip = hasClip_;
  call.Clip = clip_;
  return call;
}

void TRecordingCanvas::MoveTo(int x, int y) {
  // The call is recorded before penPos_ moves, so From keeps the line's start point.
  Record(TCanvasOp::MoveTo).Points = {{x, y}};
  penPos_ = {x, y};
}

void TRecordingCanvas::LineTo(int x, int y) {
  Record(TCanvasOp::LineTo).Points = {{x, y}};
  penPos_ = {x, y};
}

void TRecordingCanvas::Polyline(std::span<const TPoint> points) {
  // Polyline and the other figures leave penPos_ where it was.
  Record(TCanvasOp::Polyline).Points.assign(points.begin(), points.end());
}

void TRecordingCanvas::Rectangle(const TRect& rect) { Record(TCanvasOp::Rectangle).Rect = rect; }

void TRecordingCanvas::Ellipse(const TRect& box) { Record(TCanvasOp::Ellipse).Rect = box; }

void TRecordingCanvas::RoundRect(const TRect& rect, int cornerWidth, int cornerHeight) {
  TCanvasCall& call = Record(TCanvasOp::RoundRect);
  call.Rect = rect;
  // The corner sizes are kept as the call's single point.
  call.Points = {{cornerWidth, cornerHeight}};
}

void TRecordingCanvas::Polygon(std::span<const TPoint> points) {
  Record(TCanvasOp::Polygon).Points.assign(points.begin(), points.end());
}

void TRecordingCanvas::FillRect(const TRect& rect) { Record(TCanvasOp::FillRect).Rect = rect; }

void TRecordingCanvas::PolyBezier(std::span<const TPoint> points) {
  Record(TCanvasOp::PolyBezier).Points.assign(points.begin(), points.end());
}

void TRecordingCanvas::Arc(const TRect& box, int startX, int startY, int endX, int endY) {
  TCanvasCall& call = Record(TCanvasOp::Arc);
  call.Rect = box;
  call.Points = {{startX, startY}, {endX, endY}};
}

void TRecordingCanvas::TextOut(int x, int y, std::string_view text) {
  TCanvasCall& call = Record(TCanvasOp::TextOut);
  call.Points = {{x, y}};
  call.Text = std::string(text);
  // The pen advances to the end of the text on the same baseline; TextPath below leaves it in
  // place.
  penPos_ = {x + TextWidth(text), y};
}

void TRecordingCanvas::TextPath(int x, int y, std::string_view text) {
  TCanvasCall& call = Record(TCanvasOp::TextPath);
  call.Points = {{x, y}};
  call.Text = std::string(text);
}

TSize TRecordingCanvas::TextExtent(std::string_view text) {
  // The font's pixel height held within 1 to 16384, as the raster canvas holds it.
  const int pixelHeight = std::clamp(Font.Height(), 1, 16384);
  const int charWidth = CharWidth > 0 ? CharWidth : std::max(pixelHeight / 2, 1);
  const int lineHeight = LineHeight > 0 ? LineHeight : pixelHeight;
  const std::int64_t width = static_cast<std::int64_t>(charWidth) * CodePoints(text);
  return {static_cast<int>(std::min<std::int64_t>(width, INT32_MAX)), lineHeight};
}

void TRecordingCanvas::SetClipRect(const TRect& rect) {
  // The call is recorded before the clip is replaced, so it shows the clip that was in force
  // before it.
  Record(TCanvasOp::SetClipRect).Rect = rect;
  hasClip_ = true;
  clip_ = rect;
}

void TRecordingCanvas::ClearClipRect() {
  Record(TCanvasOp::ClearClipRect);
  hasClip_ = false;
  clip_ = {};
}

void TRecordingCanvas::Draw(const TRect& dest, const TPixelImage&) { Record(TCanvasOp::Draw).Rect = dest; }

TPixelImage TRecordingCanvas::CopyToImage(const TRect& source) {
  Record(TCanvasOp::CopyToImage).Rect = source;
  TPixelImage image;
  // A side that is not positive becomes 0, so the white image can be empty.
  image.Width = source.Width() > 0 ? source.Width() : 0;
  image.Height = source.Height() > 0 ? source.Height() : 0;
  image.Pixels.assign(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height), clWhite);
  return image;
}

// Nothing is painted, so every pixel answers clNone.
TColor TRecordingCanvas::Pixel(int, int) { return clNone; }
