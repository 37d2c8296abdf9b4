// The metafile canvas, read back record by record: the file's structure (header, totals,
// description, sizes, the last record), the records each drawing operation writes with the
// tools it finds, the graphics objects' life, text in UTF-16 with its advances, the clip
// rectangle, and the pictures refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/MetafileCanvas.h"
#include "tests/support/TestSupport.h"

namespace {

// Every character (UTF-8 code point) 7 units wide; the cell as tall as the font.
class FixedMeasurer : public TTextMeasurer {
public:
  TSize TextExtent(const TFont& font, std::string_view text) override {
    int count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return {7 * count, font.Height()};
  }
  std::vector<int> PrefixWidths(const TFont&, std::u16string_view units) override {
    std::vector<int> widths;
    int count = 0;
    for (const char16_t u : units) {
      count += u < 0xDC00 || u > 0xDFFF;
      widths.push_back(7 * count);
    }
    return widths;
  }
};

std::uint32_t U32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
std::int32_t I32(const std::string& b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

// One record: its type and its bytes (the type and size fields included).
struct Rec {
  std::uint32_t Type;
  std::string Bytes;
  std::uint32_t At(std::size_t offset) const { return U32(Bytes, offset); }
  std::int32_t Int(std::size_t offset) const { return I32(Bytes, offset); }
};

// Splits the file into records; fails the test when a size is not a multiple of 4, below 8
// or runs past the end.
std::vector<Rec> Records(const std::string& file) {
  std::vector<Rec> records;
  std::size_t at = 0;
  while (at + 8 <= file.size()) {
    const std::uint32_t size = U32(file, at + 4);
    EXPECT_EQ(size % 4, 0u) << "record " << records.size();
    EXPECT_GE(size, 8u);
    EXPECT_LE(at + size, file.size());
    if (size < 8 || size % 4 != 0 || at + size > file.size()) break;
    records.push_back({U32(file, at), file.substr(at, size)});
    at += size;
  }
  EXPECT_EQ(at, file.size());
  return records;
}

enum : std::uint32_t {
  kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kEof = 14, kSetBkMode = 18, kSetRop2 = 20,
  kSetTextAlign = 22, kSetTextColor = 24, kSetBkColor = 25, kMoveTo = 27, kIntersectClip = 30, kSaveDc = 33,
  kRestoreDc = 34, kSelect = 37, kCreatePen = 38, kCreateBrush = 39, kDelete = 40, kEllipse = 42, kRectangle = 43,
  kRoundRect = 44, kLineTo = 54, kSelectClipRgn = 75, kStretchDib = 81, kCreateFont = 82, kTextOut = 84,
  kPolyBezier16 = 85, kPolygon16 = 86, kPolyline16 = 87, kExtCreatePen = 95
};

// The records after the file's own opening (header, save, text alignment, background mode)
// and before its closing (restore, deletions, end).
std::vector<Rec> Drawn(TMetafileCanvas& canvas) {
  std::vector<Rec> all = Records(canvas.Finish());
  std::vector<Rec> drawn;
  for (std::size_t i = 4; i < all.size() && all[i].Type != kRestoreDc; ++i) drawn.push_back(all[i]);
  return drawn;
}

std::vector<std::uint32_t> TypesOf(const std::vector<Rec>& records) {
  std::vector<std::uint32_t> types;
  for (const Rec& r : records) types.push_back(r.Type);
  return types;
}

const Rec* Last(const std::vector<Rec>& records, std::uint32_t type) {
  for (auto r = records.rbegin(); r != records.rend(); ++r)
    if (r->Type == type) return &*r;
  return nullptr;
}

TEST(MetafileCanvas, FileStructure) {
  FixedMeasurer measurer;
  TMetafileCanvas canvas(2000, 1500, measurer);
  canvas.Pen.Color = clRed;
  canvas.Rectangle(10, 10, 200, 100);
  canvas.Brush.Color = clBlue;
  canvas.Ellipse(50, 50, 90, 80);
  canvas.TextOut(5, 5, "Plot");
  const std::string file = canvas.Finish();
  const std::vector<Rec> records = Records(file);
  ASSERT_GE(records.size(), 5u);

  const Rec& header = records.front();
  ASSERT_EQ(header.Type, kHeader);
  EXPECT_EQ(header.At(40), 0x464D4520u);  // " EMF"
  EXPECT_EQ(header.At(44), 0x00010000u);
  EXPECT_EQ(header.At(48), file.size());
  EXPECT_EQ(header.At(52), records.size());
  // Bounds in units, inclusive; the frame in hundredths of a millimetre at 96 pixels per inch.
  EXPECT_EQ((std::vector<int>{header.Int(8), header.Int(12), header.Int(16), header.Int(20)}),
            (std::vector<int>{0, 0, 1999, 1499}));
  EXPECT_EQ((std::vector<int>{header.Int(24), header.Int(28), header.Int(32), header.Int(36)}),
            (std::vector<int>{0, 0, 52916, 39687}));
  // The reference device: the screen of 1920 x 1080 pixels at 96 pixels per inch.
  EXPECT_EQ((std::vector<int>{header.Int(72), header.Int(76), header.Int(80), header.Int(84)}),
            (std::vector<int>{1920, 1080, 508, 286}));
  EXPECT_EQ((std::vector<std::uint32_t>{header.At(100), header.At(104)}), (std::vector<std::uint32_t>{508000, 285750}));
  // The description: creator, title, two terminators.
  const std::uint32_t count = header.At(60), offset = header.At(64);
  ASSERT_EQ(count, 14u);
  std::u16string description;
  for (std::uint32_t i = 0; i < count; ++i) description.push_back(U16(header.Bytes, offset + 2 * i));
  EXPECT_EQ(description, std::u16string(u"Tavrion\0Plot\0\0", 14));
  // Handles: the file's own 0 and one each for the pen, the two brushes and the font (the
  // first brush is deleted before the font is made, so the font reuses its handle).
  std::uint32_t highest = 0;
  for (const Rec& r : records)
    if (r.Type == kCreatePen || r.Type == kCreateBrush || r.Type == kCreateFont) highest = std::max(highest, r.At(8));
  EXPECT_EQ(U16(header.Bytes, 56), highest + 1);
  EXPECT_EQ(highest, 3u);

  const Rec& end = records.back();
  EXPECT_EQ(end.Type, kEof);
  EXPECT_EQ(end.Bytes.size(), 20u);
  EXPECT_EQ(end.At(16), 20u);  // the size of the last record, repeated at its end
  // Every object made is deleted before the end, after the drawing state is restored.
  const std::vector<std::uint32_t> types = TypesOf(records);
  const auto restore = std::find(types.begin(), types.end(), kRestoreDc) - types.begin();
  int deletedAfterRestore = 0;
  for (std::size_t i = static_cast<std::size_t>(restore); i < records.size(); ++i)
    deletedAfterRestore += records[i].Type == kDelete;
  EXPECT_EQ(deletedAfterRestore, 3);  // pen, second brush, font
  EXPECT_EQ(canvas.Finish(), file);   // completing again changes nothing
  EXPECT_THROW(canvas.LineTo(1, 1), Exception);
}

TEST(MetafileCanvas, SizesOutsideTheFileFormatAreRefused) {
  struct Case {
    int width, height;
    bool accepted;
  } cases[] = {
      {1, 1, true},         {0, 10, false},         {10, 0, false},           {-5, 5, false},
      {81164736, 1, true},  {81164737, 1, false},   {1, INT_MAX, false},      {400, 300, true},
  };
  FixedMeasurer measurer;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    if (c.accepted) {
      TMetafileCanvas canvas(c.width, c.height, measurer);
      EXPECT_EQ(I32(canvas.Finish(), 16), c.width - 1);
    } else {
      try {
        TMetafileCanvas canvas(c.width, c.height, measurer);
        ADD_FAILURE() << "accepted";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Metafile size " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                                 " out of range");
      }
    }
  }
}

TEST(MetafileCanvas, PenModesAreWrittenAsRasterOperations) {
  // The raster operation codes of the file format, in the order of TPenMode.
  const std::uint32_t rops[16] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};
  for (int mode = 0; mode < 16; ++mode) {
    SCOPED_TRACE(mode);
    FixedMeasurer measurer;
    TMetafileCanvas canvas(100, 100, measurer);
    canvas.Pen.Mode = static_cast<TPenMode>(mode);
    canvas.Rectangle(1, 1, 9, 9);
    canvas.TextOut(0, 0, "t");  // no raster operation for text
    const std::vector<Rec> drawn = Drawn(canvas);
    int rop2 = 0;
    for (const Rec& r : drawn) rop2 += r.Type == kSetRop2;
    EXPECT_EQ(rop2, 1);
    ASSERT_NE(Last(drawn, kSetRop2), nullptr);
    EXPECT_EQ(Last(drawn, kSetRop2)->At(8), rops[mode]);
  }
}

TEST(MetafileCanvas, PensAndBrushesFromTheTools) {
  struct Case {
    const char* name;
    TPenStyle penStyle;
    int penWidth;
    TBrushStyle brushStyle;
    std::vector<std::uint32_t> pen;    // create-pen type, style, width; or select of a stock pen
    std::vector<std::uint32_t> brush;  // style, hatch; or the stock brush selected
  } cases[] = {
      {"solid 1", psSolid, 1, bsSolid, {kCreatePen, 0, 1}, {0, 0}},
      {"width 0 draws 1", psDash, 0, bsClear, {kCreatePen, 1, 1}, {0x80000005u}},
      {"dotted 1", psDot, 1, bsHorizontal, {kCreatePen, 2, 1}, {2, 0}},
      // Wider pens are geometric and keep their style; dashed ones with flat ends.
      {"solid wide, round ends", psSolid, 5, bsSolid, {kExtCreatePen, 0x10000, 5}, {0, 0}},
      {"dashed wide", psDash, 5, bsSolid, {kExtCreatePen, 0x10201, 5}, {0, 0}},
      {"dotted wide", psDot, 2, bsSolid, {kExtCreatePen, 0x10202, 2}, {0, 0}},
      {"dash-dot wide", psDashDot, 4, bsFDiagonal, {kExtCreatePen, 0x10203, 4}, {2, 2}},
      {"dash-dot-dot wide", psDashDotDot, 3, bsSolid, {kExtCreatePen, 0x10204, 3}, {0, 0}},
      {"inside frame wide", psInsideFrame, 3, bsDiagCross, {kExtCreatePen, 0x10006, 3}, {2, 5}},
      {"no pen", psClear, 5, bsCross, {kSelect, 0x80000008u}, {2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedMeasurer measurer;
    TMetafileCanvas canvas(100, 100, measurer);
    canvas.Pen.Style = c.penStyle;
    canvas.Pen.Width = c.penWidth;
    canvas.Pen.Color = RGBColor(1, 2, 3);
    canvas.Brush.Style = c.brushStyle;
    canvas.Brush.Color = RGBColor(200, 100, 50);
    canvas.Rectangle(10, 20, 30, 40);
    const std::vector<Rec> drawn = Drawn(canvas);
    const Rec* pen = Last(drawn, c.pen[0]);
    ASSERT_NE(pen, nullptr);
    if (c.pen[0] == kCreatePen) {
      EXPECT_EQ(pen->At(12), c.pen[1]);
      EXPECT_EQ(pen->At(16), c.pen[2]);
      EXPECT_EQ(pen->At(24), 0x030201u);
    } else if (c.pen[0] == kExtCreatePen) {
      EXPECT_EQ(pen->At(28), c.pen[1]);
      EXPECT_EQ(pen->At(32), c.pen[2]);
      EXPECT_EQ(pen->At(40), 0x030201u);
    } else {
      EXPECT_EQ(drawn.front().Type, kSelect);
      EXPECT_EQ(drawn.front().At(8), c.pen[1]);
    }
    if (c.brush.size() == 1) {
      EXPECT_EQ(Last(drawn, kCreateBrush), nullptr);
      EXPECT_EQ(Last(drawn, kSelect)->At(8), c.brush[0]);
    } else {
      const Rec* brush = Last(drawn, kCreateBrush);
      ASSERT_NE(brush, nullptr);
      EXPECT_EQ(brush->At(12), c.brush[0]);
      EXPECT_EQ(brush->At(16), 0x3264C8u);
      EXPECT_EQ(brush->At(20), c.brush[1]);
    }
    // Without an outline the figure is one unit larger to the right and bottom.
    const Rec* box = Last(drawn, kRectangle);
    ASSERT_NE(box, nullptr);
    const int grow = c.penStyle == psClear ? 1 : 0;
    EXPECT_EQ((std::vector<int>{box->Int(8), box->Int(12), box->Int(16), box->Int(20)}),
              (std::vector<int>{10, 20, 30 + grow, 40 + grow}));
  }
}

// Objects are made only when a tool changes, the one replaced is deleted once the new one
// is selected, and handles are reused: a thousand colours need no more than a few.
TEST(MetafileCanvas, ObjectsAreReplacedAndTheirHandlesReused) {
  FixedMeasurer measurer;
  TMetafileCanvas canvas(100, 100, measurer);
  canvas.MoveTo(0, 0);
  canvas.LineTo(5, 5);
  canvas.LineTo(9, 2);
  for (int i = 0; i < 1000; ++i) {
    canvas.Pen.Color = RGBColor(static_cast<std::uint8_t>(i), 0, 0);
    canvas.LineTo(i % 50, 7);
  }
  const std::vector<Rec> records = Records(canvas.Finish());
  int pens = 0;
  std::vector<std::uint32_t> order;
  for (const Rec& r : records) {
    if (r.Type == kCreatePen) ++pens;
    if (pens <= 3 && (r.Type == kCreatePen || r.Type == kSelect || r.Type == kDelete)) order.push_back(r.Type);
  }
  EXPECT_EQ(pens, 1000);  // black for the first two lines and colour 0 again: one pen
  EXPECT_EQ((std::vector<std::uint32_t>(order.begin(), order.begin() + 5)),
            (std::vector<std::uint32_t>{kCreatePen, kSelect, kCreatePen, kSelect, kDelete}));
  EXPECT_EQ(U16(records.front().Bytes, 56), 3u);
}

TEST(MetafileCanvas, TextInUtf16WithItsAdvancesFontAndBackground) {
  FixedMeasurer measurer;
  TMetafileCanvas canvas(400, 300, measurer);
  canvas.Font.Name = "Times New Roman";
  canvas.Font.Size = 12;
  canvas.Font.Style = fsBold | fsItalic;
  canvas.Font.Color = clRed;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clYellow;
  canvas.TextOutRotated(30, 40, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 90);  // "Aé€" and an emoji
  canvas.LineTo(0, 0);  // from where the text left the pen
  canvas.Brush.Style = bsClear;
  canvas.TextOut(1, 2, "x");
  const std::vector<Rec> drawn = Drawn(canvas);

  // The turned font; the second text gets an upright one.
  std::vector<Rec> fonts;
  for (const Rec& r : drawn)
    if (r.Type == kCreateFont) fonts.push_back(r);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[1].Int(20), 0);
  const Rec* font = &fonts[0];
  EXPECT_EQ(font->Bytes.size(), 332u);
  EXPECT_EQ(font->Int(12), -16);   // 12 pt at 96 pixels per inch, the em height
  EXPECT_EQ(font->Int(20), 900);   // escapement
  EXPECT_EQ(font->Int(24), 900);   // orientation
  EXPECT_EQ(font->Int(28), 700);   // bold
  EXPECT_EQ(font->Bytes[32], 1);   // italic
  std::u16string face;
  for (std::size_t i = 0; U16(font->Bytes, 40 + 2 * i) != 0; ++i) face.push_back(U16(font->Bytes, 40 + 2 * i));
  EXPECT_EQ(face, u"Times New Roman");

  std::vector<Rec> texts;
  for (const Rec& r : drawn)
    if (r.Type == kTextOut) texts.push_back(r);
  ASSERT_EQ(texts.size(), 2u);
  const Rec& text = texts[0];
  EXPECT_EQ((std::vector<int>{text.Int(36), text.Int(40)}), (std::vector<int>{30, 40}));
  const std::uint32_t count = text.At(44), offset = text.At(48), dx = text.At(72);
  ASSERT_EQ(count, 5u);
  std::u16string units;
  for (std::uint32_t i = 0; i < count; ++i) units.push_back(U16(text.Bytes, offset + 2 * i));
  EXPECT_EQ(units, u"A\u00E9\u20AC\U0001F600");
  std::vector<int> advances;
  for (std::uint32_t i = 0; i < count; ++i) advances.push_back(text.Int(dx + 4 * i));
  EXPECT_EQ(advances, (std::vector<int>{7, 7, 7, 0, 7}));
  // Turned by 90 degrees the cell of 28 x 16 stands above the reference point.
  EXPECT_EQ((std::vector<int>{text.Int(8), text.Int(12), text.Int(16), text.Int(20)}),
            (std::vector<int>{30, 12, 46, 40}));

  // Opaque in the brush colour for a solid brush, transparent for the second text.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> background;
  for (const Rec& r : drawn)
    if (r.Type == kSetBkMode || r.Type == kSetBkColor || r.Type == kSetTextColor) background.emplace_back(r.Type, r.At(8));
  EXPECT_EQ(background, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                            {kSetBkMode, 2}, {kSetBkColor, 0x00FFFF}, {kSetTextColor, 0x0000FF}, {kSetBkMode, 1}}));
  // TextOut moved the pen to the text's end: the line starts there.
  const std::vector<std::uint32_t> types = TypesOf(drawn);
  const auto line = std::find(types.begin(), types.end(), kLineTo) - types.begin();
  ASSERT_GT(line, 0);
  EXPECT_EQ(drawn[static_cast<std::size_t>(line - 1)].Type, kMoveTo);
  EXPECT_EQ((std::vector<int>{drawn[static_cast<std::size_t>(line - 1)].Int(8), drawn[static_cast<std::size_t>(line - 1)].Int(12)}),
            (std::vector<int>{30 + 28, 40}));
}

TEST(MetafileCanvas, ClipRectangleReplacesThePreviousOne) {
  FixedMeasurer measurer;
  TMetafileCanvas canvas(100, 100, measurer);
  canvas.SetClipRect(TRect{50, 60, 10, 20});
  EXPECT_EQ(canvas.ClipRect(), (TRect{10, 20, 50, 60}));
  canvas.SetClipRect(TRect{0, 0, 30, 30});
  canvas.ClearClipRect();
  EXPECT_FALSE(canvas.HasClipRect());
  const std::vector<Rec> drawn = Drawn(canvas);
  EXPECT_EQ(TypesOf(drawn), (std::vector<std::uint32_t>{kSelectClipRgn, kIntersectClip, kSelectClipRgn, kIntersectClip,
                                                        kSelectClipRgn}));
  for (const Rec& r : drawn) {
    if (r.Type != kSelectClipRgn) continue;
    EXPECT_EQ(r.At(8), 0u);  // no region: back to no clip
    EXPECT_EQ(r.At(12), 5u); // copied
  }
  EXPECT_EQ((std::vector<int>{drawn[1].Int(8), drawn[1].Int(12), drawn[1].Int(16), drawn[1].Int(20)}),
            (std::vector<int>{10, 20, 50, 60}));
}

TEST(MetafileCanvas, PolyRecordsAndTheBrushAlone) {
  FixedMeasurer measurer;
  TMetafileCanvas canvas(100, 100, measurer);
  const std::vector<TPoint> small{{0, 0}, {10, 5}, {-3, 8}};
  const std::vector<TPoint> far{{0, 0}, {40000, 5}};
  const std::vector<TPoint> bezier{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};  // one whole segment
  canvas.Polyline(small);
  canvas.Polyline(far);
  canvas.Polygon(small);
  canvas.PolyBezier(bezier);
  canvas.Polyline(std::vector<TPoint>{{1, 1}});  // too few: nothing
  canvas.Pen.Mode = pmXor;
  canvas.LineTo(3, 3);
  canvas.FillRect(TRect{20, 30, 10, 5});
  const std::vector<Rec> drawn = Drawn(canvas);
  std::vector<std::uint32_t> figures;
  for (const Rec& r : drawn)
    if (r.Type == kPolyline16 || r.Type == kPolyline || r.Type == kPolygon16 || r.Type == kPolygon ||
        r.Type == kPolyBezier16 || r.Type == kPolyBezier || r.Type == kRectangle)
      figures.push_back(r.Type);
  EXPECT_EQ(figures, (std::vector<std::uint32_t>{kPolyline16, kPolyline, kPolygon16, kPolyBezier16, kRectangle}));
  const std::vector<std::uint32_t> types = TypesOf(drawn);
  const Rec& first = drawn[static_cast<std::size_t>(std::find(types.begin(), types.end(), kPolyline16) - types.begin())];
  EXPECT_EQ((std::vector<int>{first.Int(8), first.Int(12), first.Int(16), first.Int(20)}),
            (std::vector<int>{-3, 0, 10, 8}));
  EXPECT_EQ(first.At(24), 3u);
  EXPECT_EQ(static_cast<std::int16_t>(U16(first.Bytes, 28 + 8)), -3);
  EXPECT_EQ(Last(drawn, kPolyBezier16)->At(24), 4u);
  // FillRect: no pen, a plain copy, one unit larger (no outline), corners ordered.
  const Rec* fill = Last(drawn, kRectangle);
  EXPECT_EQ((std::vector<int>{fill->Int(8), fill->Int(12), fill->Int(16), fill->Int(20)}),
            (std::vector<int>{10, 5, 21, 31}));
  // After the xor line: the stock null pen in place of the black one, then a plain copy.
  EXPECT_EQ(std::vector<std::uint32_t>(types.end() - 4, types.end()),
            (std::vector<std::uint32_t>{kSelect, kDelete, kSetRop2, kRectangle}));
  EXPECT_EQ(drawn[drawn.size() - 4].At(8), 0x80000008u);
  EXPECT_EQ(drawn[drawn.size() - 2].At(8), 13u);
}

TEST(MetafileCanvas, PixelsAreStretchedAsABottomUpBitmap) {
  FixedMeasurer measurer;
  TMetafileCanvas canvas(100, 100, measurer);
  TPixelImage image{3, 2, {clRed, clLime, clBlue, clWhite, clBlack, RGBColor(1, 2, 3)}};
  canvas.Draw(TRect{10, 10, 40, 30}, image);
  const std::vector<Rec> drawn = Drawn(canvas);
  const Rec* dib = Last(drawn, kStretchDib);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ((std::vector<int>{dib->Int(72), dib->Int(76)}), (std::vector<int>{30, 20}));
  const std::uint32_t info = dib->At(48), bits = dib->At(56);
  EXPECT_EQ(dib->Int(info + 4), 3);
  EXPECT_EQ(dib->Int(info + 8), 2);
  EXPECT_EQ(U16(dib->Bytes, info + 14), 24u);
  EXPECT_EQ(dib->At(60), 24u);  // two rows of 9 bytes padded to 12
  // The bottom row first, blue green red.
  EXPECT_EQ(static_cast<unsigned char>(dib->Bytes[bits + 0]), 255u);  // white
  EXPECT_EQ(static_cast<unsigned char>(dib->Bytes[bits + 6]), 3u);    // (1, 2, 3): blue first
  EXPECT_EQ(static_cast<unsigned char>(dib->Bytes[bits + 12 + 2]), 255u);  // red's red
  EXPECT_EQ(canvas.Pixel(15, 15), clNone);
  const TPixelImage copy = canvas.CopyToImage(TRect{0, 0, 4, 3});
  EXPECT_EQ(copy.Width, 4);
  EXPECT_EQ(copy.At(3, 2), clWhite);
}

TEST(MetafileCanvas, SavesThroughTheSafeWriter) {
  tavtest::TempDir dir;
  FixedMeasurer measurer;
  TMetafileCanvas canvas(10, 10, measurer);
  canvas.Rectangle(1, 1, 5, 5);
  canvas.SaveToFile(dir.File("plot.emf"));
  EXPECT_EQ(tavtest::ReadFile(dir.File("plot.emf")), canvas.Finish());
  try {
    canvas.SaveToFile(dir.File("missing/plot.emf"));
    ADD_FAILURE() << "saved";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message, "Cannot create file \"" + dir.File("missing/plot.emf") + "\"");
  }
}

}  // namespace
