// Colours, styles, fonts, points and rectangles of the drawing platform.
#pragma once
#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

// A colour as 0x00BBGGRR: red in the low byte. Negative values are system colours
// (0x80000000 | index); clNone and clDefault are special values.
using TColor = std::int32_t;

constexpr TColor RGBColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}
constexpr std::uint8_t GetRValue(TColor c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GetGValue(TColor c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(TColor c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
// System colours: the sign bit and an index.
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);
constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);

enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

enum TBrushStyle : std::uint8_t {
  bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross
};

// The 16 raster operations of a pen, in the platform's order.
enum TPenMode : std::uint8_t {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

// The pen modes under which painting a pixel again with the same colour leaves it as painted
// once (no inverting or xor-ing), and a later figure's colour replaces or combines with an
// earlier one's the same way whatever came between.
constexpr bool RepaintKeepsPixel(TPenMode mode) {
  switch (mode) {
    case pmBlack:
    case pmWhite:
    case pmNop:
    case pmCopy:
    case pmNotCopy:
    case pmMergeNotPen:
    case pmMaskNotPen:
    case pmMerge:
    case pmMask:
      return true;
    default:
      return false;
  }
}

// Font style set: bit flags.
enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
  friend bool operator==(const TPen&, const TPen&) = default;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

struct TFont {
  std::string Name = "Arial";
  int Size = 8;  // points
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  TFontPitch Pitch = fpDefault;
  std::uint8_t Charset = 1;  // the default character set
  int PixelsPerInch = 96;
  // Escapement and orientation of the text, in tenths of a degree counter-clockwise; 0 for
  // horizontal text. Not part of the font's text form.
  int Orientation = 0;

  // Pixel height of the character cell: points x ppi / 72, rounded. Computed in 64 bits and
  // held within the int range: a size read from an option file can be any 32-bit integer.
  int Height() const {
    const long long h = (static_cast<long long>(Size) * PixelsPerInch + 36) / 72;
    constexpr long long lo = -2147483647LL - 1, hi = 2147483647LL;
    return static_cast<int>(h < lo ? lo : h > hi ? hi : h);
  }
};

struct TPoint {
  int X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and bottom edges are exclusive.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
  int cx = 0, cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// A block of pixels copied out of a canvas, row after row from the top; each pixel a TColor
// (0x00BBGGRR, never a system colour).
struct TPixelImage {
  int Width = 0, Height = 0;
  std::vector<TColor> Pixels;

  // The pixel at (x, y); clNone outside the image.
  TColor At(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return clNone;
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)];
  }
};

// The plain colour of a TColor: system colours resolved by a fixed table of the classic desktop
// scheme (so pictures are the same everywhere), clNone as white, clDefault as black, anything
// else masked to its 24 colour bits.
inline TColor ColorToRGB(TColor color) {
  constexpr TColor kSystem[31] = {
      RGBColor(200, 200, 200), RGBColor(58, 110, 165),  RGBColor(10, 36, 106),   RGBColor(128, 128, 128),
      RGBColor(212, 208, 200), RGBColor(255, 255, 255), RGBColor(0, 0, 0),       RGBColor(0, 0, 0),
      RGBColor(0, 0, 0),       RGBColor(255, 255, 255), RGBColor(212, 208, 200), RGBColor(212, 208, 200),
      RGBColor(128, 128, 128), RGBColor(10, 36, 106),   RGBColor(255, 255, 255), RGBColor(212, 208, 200),
      RGBColor(128, 128, 128), RGBColor(128, 128, 128), RGBColor(0, 0, 0),       RGBColor(212, 208, 200),
      RGBColor(255, 255, 255), RGBColor(64, 64, 64),    RGBColor(212, 208, 200), RGBColor(0, 0, 0),
      RGBColor(255, 255, 225), RGBColor(181, 181, 181), RGBColor(0, 0, 128),     RGBColor(166, 202, 240),
      RGBColor(192, 192, 192), RGBColor(49, 106, 197),  RGBColor(236, 233, 216)};
  if (color == clNone) return clWhite;
  if (color == clDefault) return clBlack;
  if (color < 0) {
    const int index = color & 0xFF;
    return index < 31 ? kSystem[index] : clBlack;
  }
  return color & 0xFFFFFF;
}
