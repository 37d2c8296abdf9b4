// Volatile texts on the raster canvas (the overlay's read-outs): drawn again they leave the
// picture exactly as it was, they cover the pixels of the outline fill give or take one at a
// glyph's edge, and texts that are not volatile keep the outline fill's pixels.
#include "platform/qt/RasterCanvas.h"
#include "tests/support/NoiseImage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr int W = 160, H = 48;

struct Face {
  const char* name;
  int size;
  TFontStyles style;
  int orientation;
};

void SetFace(TCanvas& canvas, const Face& f) {
  canvas.Font.Name = f.name;
  canvas.Font.Size = f.size;
  canvas.Font.Style = f.style;
  canvas.Font.Orientation = f.orientation;
}

// The pixels in which two images of the same size differ.
int Differences(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

}  // namespace

// The overlay draws its read-outs (which may overlap) and erases them by drawing them again in
// the same order: the picture must come back bit for bit, in every face and mode that undoes
// itself, wherever the text lies and however the clip cuts it. Decorated and turned faces take
// the outline fill and must come back too.
TEST(RasterCanvasVolatileTexts, DrawnAgainTheyLeaveThePictureAsItWas) {
  const Face faces[] = {{"Arial", 8, 0, 0},          {"Arial", 9, 0, 0},        {"Arial", 11, fsBold, 0},
                        {"Arial", 14, fsItalic, 0},  {"Times New Roman", 10, 0, 0}, {"Courier New", 8, 0, 0},
                        {"DejaVu Sans", 9, 0, 0},    {"Arial", 9, fsUnderline, 0}, {"Arial", 9, 0, 900}};
  const char* const texts[] = {"x: 0.5", "Dy\xE2\x80\x99: -1.23456e-07", "Dx: 12:34:56.789",
                               "Gr\xC3\xB6\xC3\x9F" "e \xC2\xB5s \xC2\xB1", "AVAWAV ff fi", "a\tb", "  ", ""};
  struct Place {
    const char* name;
    TPoint at;
    std::optional<TRect> clip;
    bool visible;
  };
  const Place places[] = {{"inside", {3, 2}, {}, true},
                          {"odd place", {17, 9}, {}, true},
                          {"off the top left", {-9, -6}, {}, true},
                          {"off the bottom right", {140, 38}, {}, true},
                          {"clip cutting through", {4, 4}, TRect{11, 8, 60, 17}, true},
                          {"empty clip", {4, 4}, TRect{20, 8, 20, 17}, false},
                          {"far outside", {-2000000000, 5}, {}, false}};
  const TPixelImage noise = tavtest::NoiseImage(W, H);
  TRasterCanvas canvas(W, H);
  const auto draw = [&](const char* text, TPoint at, TPenMode mode) {
    canvas.Brush = {RGBColor(0xA6, 0x31, 0xE8), bsSolid};
    canvas.Pen.Style = psClear;
    canvas.Pen.Mode = mode;
    canvas.VolatileTexts = true;
    canvas.TextPath(at.X, at.Y, text);
    canvas.TextPath(at.X + 3, at.Y + 2, "y: 98.7");  // a second read-out over the first
    canvas.VolatileTexts = false;
  };
  for (const Face& f : faces) {
    for (const char* text : texts) {
      for (const Place& p : places) {
        for (const TPenMode mode : {pmNotXor, pmXor, pmNot}) {
          SCOPED_TRACE(std::string(f.name) + " " + std::to_string(f.size) + " style " + std::to_string(f.style) +
                       " turned " + std::to_string(f.orientation) + ", \"" + text + "\", " + p.name + ", mode " +
                       std::to_string(mode));
          canvas.ClearClipRect();
          canvas.Pen.Mode = pmCopy;
          canvas.Draw({0, 0, W, H}, noise);
          if (p.clip) canvas.SetClipRect(*p.clip);
          SetFace(canvas, f);
          const QImage before = canvas.Image().copy();
          draw(text, p.at, mode);
          // A turned text runs upwards from its anchor, out of the top of these places.
          if (f.orientation == 0 || p.at.Y > 20) {
            EXPECT_EQ(canvas.Image() != before, p.visible);
          }
          draw(text, p.at, mode);
          ASSERT_EQ(Differences(canvas.Image(), before), 0);
        }
      }
    }
  }
}

// A volatile text lies where the outline fill puts it and covers its pixels, give or take one
// pixel at a glyph's edge, in every face; texts the masks do not draw (decorated, turned, with
// control characters, in a font too tall for a mask) are the outline fill's own.
TEST(RasterCanvasVolatileTexts, TheyCoverTheOutlineFillsPixels) {
  struct Case {
    Face face;
    const char* text;
    int allowed;
    int top = 5;
  };
  const Case cases[] = {
      {{"Arial", 8, 0, 0}, "x: 0.5", 1},
      {{"Arial", 9, 0, 0}, "Dy\xE2\x80\x99: -1.23456e-07", 1},
      {{"Arial", 13, fsBold, 0}, "Dx: 12:34:56.789", 1},
      {{"Arial", 14, fsItalic, 0}, "y: -4711.0815", 1},
      {{"Times New Roman", 10, 0, 0}, "x: 2026-12-16", 1},
      {{"Courier New", 8, 0, 0}, "x: -0.951e-03", 1},
      {{"DejaVu Sans", 9, 0, 0}, "Gr\xC3\xB6\xC3\x9F" "e \xC2\xB5s", 1},
      {{"Arial", 9, fsUnderline, 0}, "x: 0.5", 0},
      {{"Arial", 9, fsStrikeOut, 0}, "x: 0.5", 0},
      {{"Arial", 9, 0, 900}, "x: 0.5", 0, 45},
      {{"Arial", 9, 0, 0}, "a\tb", 0},
      {{"Arial", 200, 0, 0}, "a", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face.name) + " " + std::to_string(c.face.size) + " style " +
                 std::to_string(c.face.style) + " turned " + std::to_string(c.face.orientation) + ", \"" + c.text + "\"");
    TRasterCanvas masks(200, 300), outlines(200, 300);
    for (TRasterCanvas* canvas : {&masks, &outlines}) {
      SetFace(*canvas, c.face);
      canvas->Brush = {clBlack, bsSolid};
      canvas->Pen.Style = psClear;
      canvas->Pen.Mode = pmCopy;
      canvas->VolatileTexts = canvas == &masks;
      canvas->TextPath(5, c.top, c.text);
    }
    EXPECT_GT(Differences(outlines.Image(), TRasterCanvas(200, 300).Image()), 40) << "the text drew next to nothing";
    EXPECT_LE(Differences(masks.Image(), outlines.Image()), c.allowed);
  }
}

// A text of a paint, an export or a print is not volatile and keeps the outline fill's pixels,
// also after volatile texts of the same face and text were drawn. The text below is one whose
// glyph masks differ from its outline fill by a pixel.
TEST(RasterCanvasVolatileTexts, OtherTextsKeepTheOutlineFill) {
  const char* const text = "x: -0.951e-03";
  const auto draw = [&](TRasterCanvas& canvas, bool isVolatile) {
    canvas.Font.Name = "Courier New";
    canvas.Font.Size = 8;
    canvas.Brush = {clBlack, bsSolid};
    canvas.Pen.Style = psClear;
    canvas.Pen.Mode = pmCopy;
    canvas.VolatileTexts = isVolatile;
    canvas.TextPath(13, 5, text);
    canvas.VolatileTexts = false;
  };
  TRasterCanvas fresh(W, H), reused(W, H), masks(W, H);
  draw(fresh, false);
  draw(masks, true);
  ASSERT_EQ(Differences(masks.Image(), fresh.Image()), 1) << "the masks of this text no longer differ";
  for (TPenMode mode : {pmNotXor, pmCopy}) {
    reused.Pen.Mode = mode;
    draw(reused, true);
    draw(reused, true);
  }
  reused.Brush = {clWhite, bsSolid};
  reused.FillRect({0, 0, W, H});
  draw(reused, false);
  EXPECT_EQ(Differences(reused.Image(), fresh.Image()), 0);
}
