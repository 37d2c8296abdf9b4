// Ellipses with a pen wider than a pixel (a track's point marks) are stamped from the kept
// pixels of one of their size: drawn together or one by one they must paint what the general
// figure path paints for each in turn, on dense, sparse and clipped sets of marks, for
// several pen widths and sizes, in every kind of pen mode, and whatever tools the kept stamp
// was made for.
#include "platform/qt/RasterCanvas.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/NoiseImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int W = 120, H = 90;

struct st_Marks {
  const char* Name;
  std::vector<TPoint> Corners;
  std::optional<TRect> Clip;
};

// Corners in runs down pixel columns, as a dense track's marks come: each column's marks
// overlap nearly whole, and neighbouring columns' marks overlap too.
std::vector<TPoint> DenseCorners(int fromX, int toX, int top, int spread, int perColumn) {
  std::vector<TPoint> corners;
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  for (int x = fromX; x < toX; ++x) {
    for (int i = 0; i < perColumn; ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      corners.push_back({x, top + static_cast<int>(state % static_cast<std::uint64_t>(spread))});
    }
  }
  return corners;
}

std::vector<st_Marks> MarkSets() {
  return {
      {"dense", DenseCorners(10, 60, 20, 40, 4), {}},
      {"sparse", {{5, 5}, {70, 10}, {30, 50}, {90, 60}, {50, 25}, {10, 70}}, {}},
      // A few marks in a small part of the canvas (a batch of a track's marks).
      {"a small batch", {{61, 40}, {63, 44}, {62, 41}, {61, 40}, {66, 47}}, {}},
      // Across every canvas edge, and cut by a clip through the marks.
      {"clipped", DenseCorners(-20, 110, -15, 100, 2), TRect{14, 9, 97, 71}},
  };
}

// While it lives, every ellipse takes the general figure path.
struct GeneralFigures {
  GeneralFigures() { TRasterCanvas::StampedEllipses = false; }
  ~GeneralFigures() { TRasterCanvas::StampedEllipses = true; }
  GeneralFigures(const GeneralFigures&) = delete;
  GeneralFigures& operator=(const GeneralFigures&) = delete;
};

void Prepare(TRasterCanvas& canvas, const TPixelImage& noise, const std::optional<TRect>& clip, const TPen& pen,
             const TBrush& brush, bool geometric) {
  canvas.ClearClipRect();
  canvas.Draw({0, 0, W, H}, noise);
  if (clip) canvas.SetClipRect(*clip);
  canvas.Pen = pen;
  canvas.Brush = brush;
  canvas.GeometricPens = geometric;
}

// The first difference between the ellipses drawn together on `together` and one by one on
// `oneByOne`, with the same tools; empty when none.
std::string DifferenceFromOneByOne(TRasterCanvas& together, TRasterCanvas& oneByOne, const st_Marks& marks,
                                   int width, int height, const TPen& pen, const TBrush& brush, bool geometric) {
  static const TPixelImage noise = tavtest::NoiseImage(W, H);
  Prepare(oneByOne, noise, marks.Clip, pen, brush, geometric);
  {
    const GeneralFigures general;
    for (const TPoint& c : marks.Corners) oneByOne.Ellipse(c.X, c.Y, c.X + width, c.Y + height);
  }
  Prepare(together, noise, marks.Clip, pen, brush, geometric);
  together.Ellipses(marks.Corners, width, height);
  return tavtest::FirstDifference(together.Image(), oneByOne.Image());
}

constexpr TColor kPen = RGBColor(0x5A, 0xC3, 0x0F), kBrush = RGBColor(0xA6, 0x31, 0xE8);

}  // namespace

TEST(RasterCanvasStamps, WideEllipsesTogetherPaintWhatOneByOnePaints) {
  // The marks of line weights 2, 3 and 5 on the screen and on a page (pens of 7, 10 and 17
  // pixels), odd boxes under an odd and an even pen, and stamps too wide for a word of rows.
  const struct {
    int pen, width, height;
  } sizes[] = {{2, 12, 12}, {3, 16, 16}, {5, 24, 24}, {7, 12, 12}, {10, 16, 16},
               {17, 24, 24}, {5, 7, 9},  {4, 7, 9},   {3, 1, 1},   {6, 70, 10}};
  // Modes where the last figure decides a pixel, and others where each figure combines it.
  const TPenMode modes[] = {pmCopy, pmNotCopy, pmXor, pmMerge, pmNot};
  // A dotted pen keeps its dashes on a page and draws solid on the screen.
  const struct {
    const char* name;
    TPenStyle style;
    bool geometric;
  } pens[] = {{"solid", psSolid, false}, {"dotted, page", psDot, true}, {"inside frame", psInsideFrame, false}};
  TRasterCanvas together(W, H), oneByOne(W, H);
  for (const st_Marks& marks : MarkSets()) {
    for (const auto& s : sizes) {
      for (const auto& p : pens) {
        for (const TPenMode mode : modes) {
          for (const TBrushStyle brush : {bsSolid, bsClear}) {
            SCOPED_TRACE(std::string(marks.Name) + ", pen " + std::to_string(s.pen) + ", " +
                         std::to_string(s.width) + " x " + std::to_string(s.height) + ", " + p.name + ", mode " +
                         std::to_string(mode) + ", brush style " + std::to_string(brush));
            ASSERT_EQ(DifferenceFromOneByOne(together, oneByOne, marks, s.width, s.height,
                                             {kPen, s.pen, p.style, mode}, {kBrush, brush}, p.geometric),
                      "");
          }
        }
      }
    }
  }
}

// The kept stamp is made again when any tool it depends on changes between two calls.
TEST(RasterCanvasStamps, AKeptStampFollowsTheTools) {
  const st_Marks marks = MarkSets()[0];
  const TPen pen{kPen, 3, psSolid, pmCopy};
  const TBrush brush{kBrush, bsSolid};
  const struct {
    const char* name;
    TPen pen;
    TBrush brush;
    bool geometric;
    int width, height;
  } changes[] = {
      {"pen colour", {clBlue, 3, psSolid, pmCopy}, brush, false, 16, 16},
      {"pen width", {kPen, 4, psSolid, pmCopy}, brush, false, 16, 16},
      {"pen style", {kPen, 3, psInsideFrame, pmCopy}, brush, false, 16, 16},
      {"brush colour", pen, {clYellow, bsSolid}, false, 16, 16},
      {"brush style", pen, {kBrush, bsClear}, false, 16, 16},
      {"dotted, on the screen", {kPen, 3, psDot, pmCopy}, brush, false, 16, 16},
      {"dotted, on a page", {kPen, 3, psDot, pmCopy}, brush, true, 16, 16},
      {"width", pen, brush, false, 15, 16},
      {"height", pen, brush, false, 16, 17},
  };
  TRasterCanvas together(W, H), oneByOne(W, H);
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(DifferenceFromOneByOne(together, oneByOne, marks, 16, 16, pen, brush, false), "");
    ASSERT_EQ(DifferenceFromOneByOne(together, oneByOne, marks, c.width, c.height, c.pen, c.brush, c.geometric), "");
  }
}

// One wide ellipse at a time, its corners in any order, partly outside the canvas or the
// clip, or too large to be stamped, paints what the general figure path paints; the stamp
// kept from the one before (of another place) is taken where the size and tools are the same.
TEST(RasterCanvasStamps, SingleWideEllipsesPaintWhatTheGeneralPathPaints) {
  const TPixelImage noise = tavtest::NoiseImage(W, H);
  const struct {
    const char* name;
    TRect box;
    std::optional<TRect> clip;
  } cases[] = {
      {"a mark", {30, 20, 46, 36}, {}},
      {"the same size elsewhere", {71, 50, 87, 66}, {}},
      {"reversed corners", {87, 66, 71, 50}, {}},
      {"partly outside top left", {-6, -9, 10, 7}, {}},
      {"partly outside bottom right", {110, 80, 126, 96}, {}},
      {"wholly outside", {130, 20, 146, 36}, {}},
      {"clip through it", {30, 20, 46, 36}, TRect{35, 0, 120, 28}},
      {"larger than a stamp", {-200, -150, 300, 250}, {}},
  };
  TRasterCanvas stamped(W, H), general(W, H);
  for (const TPenMode mode : {pmCopy, pmXor, pmMerge}) {
    for (const int width : {2, 9}) {
      for (const TBrushStyle brush : {bsSolid, bsClear}) {
        for (const auto& c : cases) {
          SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode) + ", pen " + std::to_string(width) +
                       ", brush style " + std::to_string(brush));
          const TPen pen{kPen, width, psSolid, mode};
          Prepare(general, noise, c.clip, pen, {kBrush, brush}, false);
          {
            const GeneralFigures figures;
            general.Ellipse(c.box);
          }
          Prepare(stamped, noise, c.clip, pen, {kBrush, brush}, false);
          stamped.Ellipse(c.box);
          ASSERT_EQ(tavtest::FirstDifference(stamped.Image(), general.Image()), "");
        }
      }
    }
  }
}

// Qt's stroker and rasterizer round coordinates that differ from one place to the next: a
// stamp made at one place must paint what each ellipse paints on its own across a whole
// page, the marks' sizes with the page's pens, solid and dashed, in a mode where the last
// ellipse decides a pixel and in one where each combines it. An even pen on a box of an odd
// size puts the outline's extreme points on pixel centres, which Qt decides differently from
// place to place (such ellipses are not stamped).
TEST(RasterCanvasStamps, EllipsesAcrossAPagePaintWhatTheGeneralPathPaints) {
  constexpr int Width = 3400, Height = 2500;
  const struct {
    int pen, width, height;
  } sizes[] = {{3, 8, 8}, {7, 12, 12}, {10, 16, 16}, {17, 24, 24}, {13, 20, 20}, {2, 12, 12}, {6, 9, 9}};
  const struct {
    TPenStyle style;
    TPenMode mode;
    TBrushStyle brush;
  } tools[] = {{psSolid, pmCopy, bsSolid}, {psDot, pmCopy, bsClear}, {psSolid, pmXor, bsClear}};
  TRasterCanvas stamped(Width, Height), general(Width, Height);
  for (TRasterCanvas* canvas : {&stamped, &general}) canvas->GeometricPens = true;
  for (const auto& s : sizes) {
    for (const auto& t : tools) {
      SCOPED_TRACE("pen " + std::to_string(s.pen) + ", " + std::to_string(s.width) + " x " + std::to_string(s.height) +
                   ", pen style " + std::to_string(t.style) + ", mode " + std::to_string(t.mode));
      for (TRasterCanvas* canvas : {&stamped, &general}) {
        canvas->Pen = {kPen, s.pen, t.style, pmCopy};
        canvas->Brush = {clWhite, bsSolid};
        canvas->FillRect({0, 0, Width, Height});
        canvas->Pen.Mode = t.mode;
        canvas->Brush = {kBrush, t.brush};
      }
      for (const int y : {27, 1203, 2461}) {
        for (int x = -17 + y % 7; x < Width; x += 13 + s.width) {
          stamped.Ellipse(x, y, x + s.width, y + s.height);
          const GeneralFigures figures;
          general.Ellipse(x, y, x + s.width, y + s.height);
        }
      }
      ASSERT_EQ(tavtest::FirstDifference(stamped.Image(), general.Image()), "");
    }
  }
}

// A wide pen's ellipses tell their pixels (to draw only the union of many) exactly where
// each of those pixels ends in one value whatever it held: pen modes where the last figure
// decides and a figure of one value, a clear brush or one of the pen's colour (or a mode
// that paints every pixel alike). The pixels told are those the ellipse paints, in that
// value, on any background.
TEST(RasterCanvasStamps, WideEllipsesTellTheirPixelsWhereEachEndsInOneValue) {
  const struct {
    const char* name;
    TPenMode mode;
    int pen, size;
    TPenStyle style;
    bool geometric;
    TBrushStyle brush;
    TColor brushColor;
    bool uniform;
  } cases[] = {
      {"rings of a page's pen", pmCopy, 3, 8, psSolid, true, bsClear, kBrush, true},
      {"rings of a wide page's pen", pmCopy, 17, 24, psSolid, true, bsClear, kBrush, true},
      {"rings, not copy", pmNotCopy, 7, 12, psSolid, true, bsClear, kBrush, true},
      {"dotted rings of a page's pen", pmCopy, 10, 16, psDot, true, bsClear, kBrush, true},
      {"rings on the screen", pmCopy, 5, 24, psSolid, false, bsClear, kBrush, true},
      {"discs of the pen's colour", pmCopy, 7, 12, psSolid, true, bsSolid, kPen, true},
      {"discs of another colour", pmCopy, 7, 12, psSolid, true, bsSolid, kBrush, false},
      {"discs of another colour, black", pmBlack, 7, 12, psSolid, true, bsSolid, kBrush, true},
      {"rings, merge", pmMerge, 7, 12, psSolid, true, bsClear, kBrush, false},
      {"rings, xor", pmXor, 7, 12, psSolid, true, bsClear, kBrush, false},
      {"an even pen on an odd box", pmCopy, 4, 9, psSolid, true, bsClear, kBrush, false},
      {"wider than a word of rows", pmCopy, 17, 50, psSolid, true, bsClear, kBrush, false},
  };
  const TPoint corner{40, 30};
  const TPixelImage noise = tavtest::NoiseImage(W, H);
  TPixelImage white = noise;
  for (TColor& pixel : white.Pixels) pixel = clWhite;
  TRasterCanvas canvas(W, H);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Pen = {kPen, c.pen, c.style, c.mode};
    canvas.Brush = {c.brushColor, c.brush};
    canvas.GeometricPens = c.geometric;
    std::vector<std::uint64_t> columns;
    TPoint from{-1000, -1000};
    ASSERT_EQ(canvas.UniformEllipseColumns(c.size, c.size, columns, from), c.uniform);
    if (!c.uniform) continue;
    // One value on both backgrounds, none of them white: every told pixel is painted.
    std::optional<QRgb> value;
    for (const TPixelImage* background : {&noise, static_cast<const TPixelImage*>(&white)}) {
      Prepare(canvas, *background, {}, {kPen, c.pen, c.style, c.mode}, {c.brushColor, c.brush}, c.geometric);
      {
        const GeneralFigures general;
        canvas.Ellipse(corner.X, corner.Y, corner.X + c.size, corner.Y + c.size);
      }
      // The told pixels in one value, every other pixel as it was.
      const auto told = [&](int x, int y) {
        const int cx = x - corner.X - from.X, cy = y - corner.Y - from.Y;
        return cx >= 0 && cx < static_cast<int>(columns.size()) && cy >= 0 && cy < 64 &&
               ((columns[static_cast<std::size_t>(cx)] >> cy) & 1) != 0;
      };
      const QImage& image = canvas.Image();
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const QRgb pixel = image.pixel(x, y) & 0xFFFFFFu;
          if (!told(x, y)) {
            const TColor before = background->Pixels[static_cast<std::size_t>(y * W + x)];
            ASSERT_EQ(pixel, static_cast<QRgb>(RGBColor(GetBValue(before), GetGValue(before), GetRValue(before))))
                << x << ", " << y << " painted, not told";
            continue;
          }
          if (!value) value = pixel;
          ASSERT_EQ(pixel, *value) << x << ", " << y;
        }
    }
    ASSERT_TRUE(value.has_value());
    EXPECT_NE(*value, 0xFFFFFFu);
  }
}
