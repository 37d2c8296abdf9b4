// The metafile canvas: enhanced-metafile records written byte by byte.
//
// Every record is a 32-bit type, a 32-bit size (a multiple of 4) and its fields,
// little-endian. The file starts with the header, which carries the totals (bytes, records,
// handles) patched in by Finish, and ends with the end-of-file record. Graphics objects
// (pens, brushes, fonts) are created when a drawing operation needs a tool that differs from
// the one selected, selected, and the one they replace deleted; handles are reused.
#include "platform/MetafileCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/SafeFile.h"

namespace {

// Record types.
enum : std::uint32_t {
  EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_EOF = 14, EMR_SETBKMODE = 18,
  EMR_SETROP2 = 20, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_MOVETOEX = 27,
  EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44,
  EMR_ARC = 45, EMR_LINETO = 54, EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_STROKEANDFILLPATH = 63,
  EMR_EXTSELECTCLIPRGN = 75, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85, EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_EXTCREATEPEN = 95
};
constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kVersion = 0x00010000;
constexpr std::uint32_t kStock = 0x80000000;
constexpr std::uint32_t kNullBrush = kStock | 5, kNullPen = kStock | 8;
constexpr std::uint32_t kTransparent = 1, kOpaque = 2;
constexpr std::uint32_t kRgnCopy = 5;
constexpr std::uint32_t kPenNull = 5, kPenGeometric = 0x00010000, kEndCapRound = 0, kEndCapFlat = 0x200;
constexpr std::uint32_t kBrushSolid = 0, kBrushNull = 1, kBrushHatched = 2;
constexpr std::uint32_t kGmCompatible = 1;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
// The tallest font written, as the raster canvas holds it (the measurer's metrics).
constexpr int kMaxFontHeight = 16384;
constexpr std::int64_t kMaxImageSide = 1 << 16;

// The raster operation of each pen mode, in the order of TPenMode.
constexpr std::uint32_t kRop2[16] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};

std::uint32_t ColorRef(TColor color) { return static_cast<std::uint32_t>(ColorToRGB(color)); }

// The text as UTF-16 code units; ends[i] is the byte offset in the UTF-8 text where the
// character of unit i ends. Malformed bytes become U+FFFD.
struct Utf16Text {
  std::u16string Units;
  std::vector<std::size_t> Ends;
};

Utf16Text ToUtf16(std::string_view text) {
  Utf16Text out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    char32_t cp = 0xFFFD;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
      length = 1;
    } else {
      cp = length == 1 ? lead : lead & (0x7F >> length);
      for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
          cp = 0xFFFD;
          length = k;
          break;
        }
        cp = (cp << 6) | (next & 0x3F);
      }
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    }
    i += static_cast<std::size_t>(length);
    if (cp >= 0x10000) {
      out.Units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.Units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      out.Ends.push_back(i);
    } else {
      out.Units.push_back(static_cast<char16_t>(cp));
    }
    out.Ends.push_back(i);
  }
  return out;
}

TRect Normalized(const TRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

int Grow(int v) { return v == 2147483647 ? v : v + 1; }

// The inclusive bounds of points.
TRect BoundsOf(std::span<const TPoint> points) {
  TRect b{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const TPoint& p : points) {
    b.Left = std::min(b.Left, p.X);
    b.Top = std::min(b.Top, p.Y);
    b.Right = std::max(b.Right, p.X);
    b.Bottom = std::max(b.Bottom, p.Y);
  }
  return b;
}

bool Fits16(const TRect& bounds) {
  return bounds.Left >= -32768 && bounds.Top >= -32768 && bounds.Right <= 32767 && bounds.Bottom <= 32767;
}

int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -2147483647LL - 1, 2147483647LL));
}

}  // namespace

// One record being built: its fields appended little-endian, the size patched at the end.
class TMetafileCanvas::Record {
public:
  explicit Record(std::uint32_t type) {
    U32(type);
    U32(0);
  }
  Record& U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  Record& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
  Record& U16(std::uint16_t v) {
    bytes_.push_back(static_cast<char>(v & 0xFF));
    bytes_.push_back(static_cast<char>(v >> 8));
    return *this;
  }
  Record& U8(std::uint8_t v) {
    bytes_.push_back(static_cast<char>(v));
    return *this;
  }
  Record& F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return U32(bits);
  }
  Record& Rect(const TRect& r) { return I32(r.Left).I32(r.Top).I32(r.Right).I32(r.Bottom); }
  Record& Point(int x, int y) { return I32(x).I32(y); }
  Record& Text(const std::u16string& units) {
    for (const char16_t u : units) U16(static_cast<std::uint16_t>(u));
    return *this;
  }
  Record& Zeros(std::size_t n) {
    bytes_.append(n, '\0');
    return *this;
  }
  Record& Pad() { return Zeros((4 - bytes_.size() % 4) % 4); }
  // The bytes, the size field still 0 (Emit sets it).
  const std::string& Raw() const { return bytes_; }

private:
  std::string bytes_;
};

namespace {

void Put32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

TMetafileCanvas::TMetafileCanvas(int width, int height, TTextMeasurer& measurer, const TMetafileDevice& device,
                                 const TMetafileDescription& description)
    : measurer_(measurer), width_(width), height_(height), handles_(1, true) {
  const int ppi = device.PixelsPerInch > 0 ? device.PixelsPerInch : 96;
  // Hundredths of a millimetre per side: the size players show.
  const auto hundredths = [&](int units) { return std::llround(static_cast<double>(units) * 2540.0 / ppi); };
  if (width < 1 || height < 1 || hundredths(width) > 2147483647LL || hundredths(height) > 2147483647LL)
    throw Exception("Metafile size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
  std::u16string describe = ToUtf16(description.Creator).Units;
  describe.push_back(0);
  describe += ToUtf16(description.Title).Units;
  describe.push_back(0);
  describe.push_back(0);
  const auto millimetres = [&](int pixels) { return static_cast<std::int32_t>(std::llround(pixels * 25.4 / ppi)); };
  const auto micrometres = [&](int pixels) { return static_cast<std::uint32_t>(std::llround(pixels * 25400.0 / ppi)); };
  constexpr std::uint32_t kHeaderFields = 108;
  Record header(EMR_HEADER);
  header.Rect({0, 0, width - 1, height - 1})
      .Rect({0, 0, static_cast<int>(hundredths(width)) - 1, static_cast<int>(hundredths(height)) - 1})
      .U32(kSignature)
      .U32(kVersion)
      .U32(0)   // bytes, set by Finish
      .U32(0)   // records, set by Finish
      .U16(0)   // handles, set by Finish
      .U16(0)
      .U32(static_cast<std::uint32_t>(describe.size()))
      .U32(kHeaderFields)
      .U32(0)  // palette entries
      .Point(device.Width, device.Height)
      .Point(millimetres(device.Width), millimetres(device.Height))
      .U32(0)  // pixel format size
      .U32(0)  // pixel format offset
      .U32(0)  // not OpenGL
      .U32(micrometres(device.Width))
      .U32(micrometres(device.Height))
      .Text(describe)
      .Pad();
  Emit(header);
  Emit(Record(EMR_SAVEDC));
  Emit(Record(EMR_SETTEXTALIGN).U32(0));  // top left, the current position left alone
  UseBackground(false, clWhite);
}

void TMetafileCanvas::Emit(const Record& record) {
  const std::size_t start = bytes_.size();
  bytes_ += record.Raw();
  Put32(bytes_, start + 4, static_cast<std::uint32_t>(record.Raw().size()));
  ++records_;
}

void TMetafileCanvas::CheckOpen() const {
  if (finished_) throw Exception("Metafile already completed");
}

std::uint32_t TMetafileCanvas::NewHandle() {
  for (std::size_t i = 1; i < handles_.size(); ++i) {
    if (!handles_[i]) {
      handles_[i] = true;
      return static_cast<std::uint32_t>(i);
    }
  }
  handles_.push_back(true);
  return static_cast<std::uint32_t>(handles_.size() - 1);
}

// Selects the handle in place of the slot's object and deletes that object when it is ours.
void TMetafileCanvas::Replace(Selected& slot, std::uint32_t handle, bool ours) {
  Emit(Record(EMR_SELECTOBJECT).U32(handle));
  if (slot.Ours) {
    Emit(Record(EMR_DELETEOBJECT).U32(slot.Handle));
    handles_[slot.Handle] = false;
  }
  slot = {handle, ours};
}

void TMetafileCanvas::UsePen(bool none) {
  PenKey key{kPenNull, 0, 0};
  if (!none && Pen.Style != psClear) {
    // Every pen keeps its style: the format's pens wider than 1 unit are geometric, whose
    // dashes grow with their width (unlike the screen's cosmetic pens, which draw solid).
    key.Width = static_cast<std::uint32_t>(std::max(Pen.Width, 1));
    key.Style = static_cast<std::uint32_t>(Pen.Style);
    key.Color = ColorRef(Pen.Color);
  }
  if (penKey_ == key) return;
  penKey_ = key;
  if (key.Style == kPenNull) {
    Replace(pen_, kNullPen, false);
    return;
  }
  const std::uint32_t handle = NewHandle();
  if (key.Width == 1) {
    Emit(Record(EMR_CREATEPEN).U32(handle).U32(key.Style).Point(1, 0).U32(key.Color));
  } else {
    // A geometric pen: its width in logical units, round joins, round ends as on the screen;
    // a dashed one has flat ends (round ones would close the gaps of a dotted line).
    constexpr std::uint32_t kNoBitmap = 52;
    const bool dashed = key.Style >= psDash && key.Style <= psDashDotDot;
    Emit(Record(EMR_EXTCREATEPEN)
             .U32(handle)
             .U32(kNoBitmap).U32(0).U32(kNoBitmap).U32(0)
             .U32(kPenGeometric | key.Style | (dashed ? kEndCapFlat : kEndCapRound))
             .U32(key.Width)
             .U32(kBrushSolid)
             .U32(key.Color)
             .U32(0)    // hatch
             .U32(0));  // no style entries
  }
  Replace(pen_, handle, true);
}

void TMetafileCanvas::UseBrush() {
  BrushKey key{kBrushNull, 0, 0};
  if (Brush.Style == bsSolid) key = {kBrushSolid, ColorRef(Brush.Color), 0};
  else if (Brush.Style != bsClear) key = {kBrushHatched, ColorRef(Brush.Color), static_cast<std::uint32_t>(Brush.Style - bsHorizontal)};
  if (brushKey_ == key) return;
  brushKey_ = key;
  if (key.Style == kBrushNull) {
    Replace(brush_, kNullBrush, false);
    return;
  }
  const std::uint32_t handle = NewHandle();
  Emit(Record(EMR_CREATEBRUSHINDIRECT).U32(handle).U32(key.Style).U32(key.Color).U32(key.Hatch));
  Replace(brush_, handle, true);
}

// The font as a logical font with its full-name extension: the character height (negative:
// the em size, as the raster canvas sizes its fonts), escapement and orientation in tenths
// of a degree, weight, the style flags, character set and pitch, and the face name (at most
// 31 characters).
void TMetafileCanvas::UseFont() {
  if (fontKey_ && fontKey_->Name == Font.Name && fontKey_->Size == Font.Size && fontKey_->Style == Font.Style &&
      fontKey_->Pitch == Font.Pitch && fontKey_->Charset == Font.Charset &&
      fontKey_->PixelsPerInch == Font.PixelsPerInch && fontKey_->Orientation == Font.Orientation)
    return;
  fontKey_ = Font;
  const int height = std::clamp(Font.Height(), 1, kMaxFontHeight);
  std::u16string face = ToUtf16(Font.Name).Units.substr(0, 31);
  face.resize(32, 0);
  const std::uint8_t pitch = Font.Pitch == fpFixed ? 1 : Font.Pitch == fpVariable ? 2 : 0;
  const std::uint32_t handle = NewHandle();
  Record font(EMR_EXTCREATEFONTINDIRECTW);
  font.U32(handle)
      .I32(-height)
      .I32(0)
      .I32(Font.Orientation)
      .I32(Font.Orientation)
      .I32((Font.Style & fsBold) != 0 ? 700 : 400)
      .U8((Font.Style & fsItalic) != 0 ? 1 : 0)
      .U8((Font.Style & fsUnderline) != 0 ? 1 : 0)
      .U8((Font.Style & fsStrikeOut) != 0 ? 1 : 0)
      .U8(Font.Charset)
      .U8(0)   // default output precision
      .U8(0)   // default clip precision
      .U8(0)   // default quality
      .U8(pitch)
      .Text(face)
      .Zeros(64 * 2 + 32 * 2)  // full name and style name
      .Zeros(4 * 4 + 4 + 4)    // version, style size, match, reserved, vendor, culture
      .Zeros(10 + 2);          // panose and its padding
  Emit(font);
  Replace(font_, handle, true);
}

void TMetafileCanvas::UseRop(TPenMode mode) {
  const std::uint32_t rop = kRop2[mode & 15];
  if (rop_ == rop) return;
  rop_ = rop;
  Emit(Record(EMR_SETROP2).U32(rop));
}

void TMetafileCanvas::UseBackground(bool opaque, TColor color) {
  const std::uint32_t mode = opaque ? kOpaque : kTransparent;
  if (bkMode_ != mode) {
    bkMode_ = mode;
    Emit(Record(EMR_SETBKMODE).U32(mode));
  }
  if (opaque && bkColor_ != ColorRef(color)) {
    bkColor_ = ColorRef(color);
    Emit(Record(EMR_SETBKCOLOR).U32(*bkColor_));
  }
}

void TMetafileCanvas::UseTextColor() {
  const std::uint32_t color = ColorRef(Font.Color);
  if (textColor_ == color) return;
  textColor_ = color;
  Emit(Record(EMR_SETTEXTCOLOR).U32(color));
}

// Lines: the pen through the pen mode, the gaps of styled lines left transparent.
void TMetafileCanvas::PrepareLine() {
  CheckOpen();
  UsePen();
  UseRop(Pen.Mode);
  UseBackground(false, clWhite);
}

// Closed figures: as lines, and the brush (hatch gaps transparent).
void TMetafileCanvas::PrepareFigure() {
  PrepareLine();
  UseBrush();
}

// The box of a closed figure, corners ordered; one unit larger to the right and bottom when
// it has no outline (see the header).
TRect TMetafileCanvas::FigureBox(const TRect& rect) const {
  TRect box = Normalized(rect);
  if (Pen.Style == psClear) {
    box.Right = Grow(box.Right);
    box.Bottom = Grow(box.Bottom);
  }
  return box;
}

void TMetafileCanvas::MoveTo(int x, int y) {
  CheckOpen();
  penPos_ = {x, y};
  if (filePos_ == penPos_) return;
  filePos_ = penPos_;
  Emit(Record(EMR_MOVETOEX).Point(x, y));
}

void TMetafileCanvas::LineTo(int x, int y) {
  PrepareLine();
  if (filePos_ != penPos_) {
    filePos_ = penPos_;
    Emit(Record(EMR_MOVETOEX).Point(penPos_.X, penPos_.Y));
  }
  Emit(Record(EMR_LINETO).Point(x, y));
  penPos_ = {x, y};
  filePos_ = penPos_;
}

// A poly record: 16-bit points when the bounds fit 16 bits, 32-bit ones otherwise.
void TMetafileCanvas::WritePoints(std::uint32_t type16, std::uint32_t type32, std::span<const TPoint> points) {
  const TRect bounds = BoundsOf(points);
  const bool small = Fits16(bounds);
  Record record(small ? type16 : type32);
  record.Rect(bounds).U32(static_cast<std::uint32_t>(points.size()));
  for (const TPoint& p : points) {
    if (small) record.U16(static_cast<std::uint16_t>(p.X)).U16(static_cast<std::uint16_t>(p.Y));
    else record.Point(p.X, p.Y);
  }
  Emit(record.Pad());
}

void TMetafileCanvas::Polyline(std::span<const TPoint> points) {
  CheckOpen();
  if (points.size() < 2) return;
  PrepareLine();
  WritePoints(EMR_POLYLINE16, EMR_POLYLINE, points);
}

void TMetafileCanvas::Rectangle(const TRect& rect) {
  PrepareFigure();
  Emit(Record(EMR_RECTANGLE).Rect(FigureBox(rect)));
}

void TMetafileCanvas::Ellipse(const TRect& box) {
  PrepareFigure();
  Emit(Record(EMR_ELLIPSE).Rect(FigureBox(box)));
}

void TMetafileCanvas::RoundRect(const TRect& rect, int cornerWidth, int cornerHeight) {
  PrepareFigure();
  Emit(Record(EMR_ROUNDRECT).Rect(FigureBox(rect)).Point(cornerWidth, cornerHeight));
}

void TMetafileCanvas::Polygon(std::span<const TPoint> points) {
  CheckOpen();
  if (points.size() < 2) return;
  PrepareFigure();
  WritePoints(EMR_POLYGON16, EMR_POLYGON, points);
}

// The brush alone: no outline, plain copy, whatever the pen says.
void TMetafileCanvas::FillRect(const TRect& rect) {
  CheckOpen();
  UsePen(true);
  UseRop(pmCopy);
  UseBackground(false, clWhite);
  UseBrush();
  TRect box = Normalized(rect);
  box.Right = Grow(box.Right);
  box.Bottom = Grow(box.Bottom);
  Emit(Record(EMR_RECTANGLE).Rect(box));
}

void TMetafileCanvas::PolyBezier(std::span<const TPoint> points) {
  CheckOpen();
  if (points.size() < 4) return;
  const std::size_t whole = 1 + (points.size() - 1) / 3 * 3;
  PrepareLine();
  WritePoints(EMR_POLYBEZIER16, EMR_POLYBEZIER, points.first(whole));
}

void TMetafileCanvas::Arc(const TRect& box, int startX, int startY, int endX, int endY) {
  PrepareLine();
  Emit(Record(EMR_ARC).Rect(Normalized(box)).Point(startX, startY).Point(endX, endY));
}

// The text record: the reference point (the cell's top-left corner), the UTF-16 characters
// and the advance of each, from the measurer's layout of the whole text, so the text is
// exactly as wide as the plot laid it out. The bounds are the turned cell's.
void TMetafileCanvas::WriteText(int x, int y, std::string_view text) {
  UseFont();
  UseTextColor();
  const Utf16Text units = ToUtf16(text);
  const TSize cell = TextExtent(text);
  // Where each character ends as the whole text is laid out, measured in one pass; the
  // advances add up to the cell's width whatever the measurer rounded.
  const std::vector<int> ends = measurer_.PrefixWidths(Font, units.Units);
  std::vector<std::int32_t> advances(units.Units.size(), 0);
  int previous = 0;
  for (std::size_t i = 0; i < units.Units.size(); ++i) {
    if (i + 1 < units.Units.size() && units.Ends[i + 1] == units.Ends[i]) continue;  // first half of a pair
    const int width = i + 1 == units.Units.size() ? cell.cx : i < ends.size() ? ends[i] : previous;
    advances[i] = width - previous;
    previous = width;
  }
  const double turn = Font.Orientation / 10.0 * 3.14159265358979323846 / 180.0;
  const double c = std::cos(turn), s = std::sin(turn);
  double left = 0, top = 0, right = 0, bottom = 0;
  for (const auto& [cx, cy] : {std::pair{cell.cx, 0}, std::pair{0, cell.cy}, std::pair{cell.cx, cell.cy}}) {
    // Counter-clockwise on a screen whose y axis points down.
    const double px = cx * c + cy * s, py = -cx * s + cy * c;
    left = std::min(left, px), right = std::max(right, px);
    top = std::min(top, py), bottom = std::max(bottom, py);
  }
  // Outward to whole units, sine and cosine's last bits of whole turns left out.
  const auto down = [](double v) { return std::llround(std::floor(v + 1e-9)); };
  const auto up = [](double v) { return std::llround(std::ceil(v - 1e-9)); };
  const TRect bounds{ClampToInt(x + down(left)), ClampToInt(y + down(top)), ClampToInt(x + up(right)),
                     ClampToInt(y + up(bottom))};
  constexpr std::uint32_t kTextFields = 76;
  const std::uint32_t count = static_cast<std::uint32_t>(units.Units.size());
  const std::uint32_t dxOffset = kTextFields + (count * 2 + 3) / 4 * 4;
  Record record(EMR_EXTTEXTOUTW);
  record.Rect(bounds)
      .U32(kGmCompatible)
      .F32(0)
      .F32(0)
      .Point(x, y)
      .U32(count)
      .U32(kTextFields)
      .U32(0)  // no options: background by the background mode
      .Rect({0, 0, -1, -1})
      .U32(dxOffset)
      .Text(units.Units)
      .Pad();
  for (const std::int32_t advance : advances) record.I32(advance);
  Emit(record);
}

void TMetafileCanvas::TextOut(int x, int y, std::string_view text) {
  CheckOpen();
  UseBackground(Brush.Style == bsSolid, Brush.Color);
  WriteText(x, y, text);
  penPos_ = {ClampToInt(static_cast<std::int64_t>(x) + TextExtent(text).cx), y};
}

void TMetafileCanvas::TextPath(int x, int y, std::string_view text) {
  PrepareFigure();
  Emit(Record(EMR_BEGINPATH));
  WriteText(x, y, text);
  Emit(Record(EMR_ENDPATH));
  const TSize cell = TextExtent(text);
  Emit(Record(EMR_STROKEANDFILLPATH)
           .Rect({x, y, ClampToInt(static_cast<std::int64_t>(x) + cell.cx), ClampToInt(static_cast<std::int64_t>(y) + cell.cy)}));
}

TSize TMetafileCanvas::TextExtent(std::string_view text) { return measurer_.TextExtent(Font, text); }

void TMetafileCanvas::SetClipRect(const TRect& rect) {
  CheckOpen();
  hasClip_ = true;
  clip_ = Normalized(rect);
  Emit(Record(EMR_EXTSELECTCLIPRGN).U32(0).U32(kRgnCopy));
  Emit(Record(EMR_INTERSECTCLIPRECT).Rect(clip_));
}

void TMetafileCanvas::ClearClipRect() {
  CheckOpen();
  hasClip_ = false;
  clip_ = {};
  Emit(Record(EMR_EXTSELECTCLIPRGN).U32(0).U32(kRgnCopy));
}

// The image as a 24-bit device-independent bitmap, rows from the bottom, each padded to 4
// bytes, stretched onto the destination by a plain copy.
void TMetafileCanvas::Draw(const TRect& dest, const TPixelImage& image) {
  CheckOpen();
  if (image.Width <= 0 || image.Height <= 0 || image.Width > kMaxImageSide || image.Height > kMaxImageSide ||
      image.Pixels.size() < static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height))
    return;
  const TRect box = Normalized(dest);
  const std::uint64_t row = (static_cast<std::uint64_t>(image.Width) * 3 + 3) / 4 * 4;
  // A record's size is a 32-bit count.
  if (row * static_cast<std::uint64_t>(image.Height) > (1u << 30)) throw Exception("Image too large");
  const auto bits = static_cast<std::uint32_t>(row * static_cast<std::uint64_t>(image.Height));
  constexpr std::uint32_t kFields = 80, kInfo = 40;
  Record record(EMR_STRETCHDIBITS);
  record.Rect({box.Left, box.Top, box.Right - 1, box.Bottom - 1})
      .Point(box.Left, box.Top)
      .Point(0, 0)
      .Point(image.Width, image.Height)
      .U32(kFields)
      .U32(kInfo)
      .U32(kFields + kInfo)
      .U32(bits)
      .U32(0)  // colours as RGB values
      .U32(kSrcCopy)
      .I32(box.Width())
      .I32(box.Height());
  record.U32(kInfo).I32(image.Width).I32(image.Height).U16(1).U16(24).U32(0).U32(bits).I32(0).I32(0).U32(0).U32(0);
  for (int y = image.Height - 1; y >= 0; --y) {
    for (int x = 0; x < image.Width; ++x) {
      const TColor c = ColorToRGB(image.At(x, y));
      record.U8(GetBValue(c)).U8(GetGValue(c)).U8(GetRValue(c));
    }
    record.Zeros(static_cast<std::size_t>(row) - static_cast<std::size_t>(image.Width) * 3);
  }
  Emit(record);
}

TPixelImage TMetafileCanvas::CopyToImage(const TRect& source) {
  const std::int64_t width = static_cast<std::int64_t>(source.Right) - source.Left;
  const std::int64_t height = static_cast<std::int64_t>(source.Bottom) - source.Top;
  TPixelImage copy;
  if (width <= 0 || height <= 0) return copy;
  if (width > kMaxImageSide || height > kMaxImageSide) throw Exception("Image too large");
  copy.Width = static_cast<int>(width);
  copy.Height = static_cast<int>(height);
  copy.Pixels.assign(static_cast<std::size_t>(width * height), clWhite);
  return copy;
}

TColor TMetafileCanvas::Pixel(int, int) { return clNone; }

const std::string& TMetafileCanvas::Finish() {
  if (finished_) return bytes_;
  // Back to the state the file started in (no clip, stock objects), so ours can go.
  Emit(Record(EMR_RESTOREDC).I32(-1));
  for (std::size_t i = 1; i < handles_.size(); ++i) {
    if (handles_[i]) Emit(Record(EMR_DELETEOBJECT).U32(static_cast<std::uint32_t>(i)));
  }
  Record end(EMR_EOF);
  end.U32(0).U32(16).U32(20);  // no palette; its offset; the record's own size
  Emit(end);
  finished_ = true;
  Put32(bytes_, 48, static_cast<std::uint32_t>(bytes_.size()));
  Put32(bytes_, 52, records_);
  const auto handles = static_cast<std::uint16_t>(handles_.size());
  bytes_[56] = static_cast<char>(handles & 0xFF);
  bytes_[57] = static_cast<char>(handles >> 8);
  return bytes_;
}

void TMetafileCanvas::SaveToFile(const std::string& path) { WriteFileSafely(path, Finish()); }
