// Pixel rules of the raster canvas: edges, line ends, dashes, hatches, text placement, the 16
// pen modes and xor figures that cancel.
#include "platform/qt/RasterCanvas.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/NoiseImage.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr TColor kInk = RGBColor(0x20, 0x40, 0x80);

class RasterCanvasTest : public ::testing::Test {
protected:
  TRasterCanvas canvas{48, 32};

  void SetUp() override {
    canvas.Pen = TPen{};
    canvas.Brush = {clWhite, bsClear};
  }

  // The smallest rectangle (right and bottom exclusive) holding every pixel that is not the
  // background; all zero when there is none.
  TRect PaintedBounds(TColor background = clWhite) {
    TRect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x)
        if (canvas.Pixel(x, y) != background) {
          bounds.Left = std::min(bounds.Left, x);
          bounds.Top = std::min(bounds.Top, y);
          bounds.Right = std::max(bounds.Right, x + 1);
          bounds.Bottom = std::max(bounds.Bottom, y + 1);
        }
    return bounds.Left == INT_MAX ? TRect{} : bounds;
  }

  // One row as text: '#' for every pixel that is not white, '.' for white.
  std::string Row(int y, int from = 0, int to = -1) {
    std::string row;
    for (int x = from; x < (to < 0 ? canvas.Width() : to); ++x) row += canvas.Pixel(x, y) == clWhite ? '.' : '#';
    return row;
  }

  // Fills the canvas with a pattern of many colours, so that raster operations show.
  void PaintNoise() {
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x) {
        canvas.Brush = {RGBColor(x * 5, y * 7, (x * y) & 0xFF), bsSolid};
        canvas.FillRect({x, y, x + 1, y + 1});
      }
    canvas.Brush.Style = bsClear;
  }

  std::vector<TColor> Snapshot() { return canvas.CopyToImage({0, 0, canvas.Width(), canvas.Height()}).Pixels; }
};

TEST_F(RasterCanvasTest, FiguresAndClipsExcludeRightAndBottomEdges) {
  struct Case {
    const char* name;
    std::function<void(TCanvas&)> draw;
    TRect bounds;
  };
  const std::vector<Case> cases = {
      {"rectangle", [](TCanvas& c) { c.Rectangle(2, 3, 10, 8); }, {2, 3, 10, 8}},
      {"rectangle with swapped corners", [](TCanvas& c) { c.Rectangle(10, 8, 2, 3); }, {2, 3, 10, 8}},
      {"filled rectangle without pen",
       [](TCanvas& c) {
         c.Pen.Style = psClear;
         c.Brush = {clRed, bsSolid};
         c.Rectangle(2, 3, 10, 8);
       },
       {2, 3, 10, 8}},
      {"ellipse", [](TCanvas& c) { c.Ellipse(4, 2, 20, 12); }, {4, 2, 20, 12}},
      {"filled ellipse without pen",
       [](TCanvas& c) {
         c.Pen.Style = psClear;
         c.Brush = {clRed, bsSolid};
         c.Ellipse(4, 2, 20, 12);
       },
       {4, 2, 20, 12}},
      {"round rectangle", [](TCanvas& c) { c.RoundRect(3, 3, 17, 13, 6, 6); }, {3, 3, 17, 13}},
      {"fill rectangle",
       [](TCanvas& c) {
         c.Brush = {clRed, bsSolid};
         c.FillRect({5, 6, 9, 7});
       },
       {5, 6, 9, 7}},
      {"clip rectangle",
       [](TCanvas& c) {
         c.SetClipRect({5, 4, 12, 9});
         c.Brush = {clRed, bsSolid};
         c.Rectangle(0, 0, 40, 30);
       },
       {5, 4, 12, 9}},
      {"clip rectangle on lines",
       [](TCanvas& c) {
         c.SetClipRect({5, 4, 12, 9});
         for (int y = 0; y < 30; ++y) c.MoveTo(0, y), c.LineTo(40, y);
       },
       {5, 4, 12, 9}},
      {"empty rectangle", [](TCanvas& c) { c.Rectangle(3, 3, 3, 9); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Resize(48, 32);
    canvas.ClearClipRect();
    SetUp();
    c.draw(canvas);
    EXPECT_EQ(PaintedBounds(), c.bounds);
  }
}

// Sizes that come back (the plot while the progress bar shows and hides) start as filled
// as a new size does; a copy of the image taken before keeps its pixels, and drawing goes
// on at the new size with the tools kept.
TEST_F(RasterCanvasTest, ResizingBackAndForthStartsFilledAndLeavesCopiesAlone) {
  canvas.Brush = {kInk, bsSolid};
  canvas.FillRect(TRect{0, 0, 48, 32});
  const QImage before = canvas.Image();
  struct Case {
    int Width, Height;
    TColor Background;
  };
  const Case cases[] = {{48, 20, clWhite}, {48, 32, clBlack}, {48, 20, clRed}, {48, 32, clWhite}, {0, 0, clWhite},
                        {48, 32, clBlue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    canvas.Resize(c.Width, c.Height, c.Background);
    ASSERT_EQ(canvas.Width(), c.Width);
    ASSERT_EQ(canvas.Height(), c.Height);
    if (c.Width == 0) continue;
    EXPECT_EQ(PaintedBounds(c.Background), TRect{});
    canvas.FillRect(TRect{2, 3, 5, 7});
    EXPECT_EQ(PaintedBounds(c.Background), (TRect{2, 3, 5, 7}));
    EXPECT_EQ(canvas.Pixel(2, 3), kInk);
  }
  EXPECT_EQ(before.width(), 48);
  EXPECT_EQ(before.height(), 32);
  EXPECT_EQ(before.pixel(47, 31), before.pixel(0, 0));
  EXPECT_EQ(before.pixel(20, 10) & 0xFFFFFFu, 0x204080u);
}

TEST_F(RasterCanvasTest, RectangleOutlinesWithThePenAndFillsInsideWithTheBrush) {
  canvas.Brush = {clRed, bsSolid};
  canvas.Rectangle(2, 3, 10, 8);
  EXPECT_EQ(canvas.Pixel(2, 5), clBlack);
  EXPECT_EQ(canvas.Pixel(9, 5), clBlack);
  EXPECT_EQ(canvas.Pixel(5, 3), clBlack);
  EXPECT_EQ(canvas.Pixel(5, 7), clBlack);
  EXPECT_EQ(canvas.Pixel(3, 4), clRed);
  EXPECT_EQ(canvas.Pixel(8, 6), clRed);
}

TEST_F(RasterCanvasTest, InsideFramePensKeepTheirWidthInsideTheBox) {
  for (const TPenStyle style : {psSolid, psInsideFrame}) {
    SCOPED_TRACE(int(style));
    canvas.Resize(48, 32);
    canvas.Pen = {clBlack, 5, style, pmCopy};
    canvas.Rectangle(10, 8, 30, 24);
    const TRect bounds = PaintedBounds();
    if (style == psInsideFrame)
      EXPECT_EQ(bounds, (TRect{10, 8, 30, 24}));
    else
      EXPECT_EQ(bounds, (TRect{8, 6, 32, 26}));  // centred on the outline
  }
}

// The ideal ellipse inscribed in a box (right and bottom exclusive) owns the pixels whose
// centres lie inside or on it; its outline is those with a side neighbour outside it.
struct IdealEllipse {
  TRect box;
  bool Contains(int x, int y) const {
    const double a = (box.Right - box.Left) / 2.0, b = (box.Bottom - box.Top) / 2.0;
    const double u = (x + 0.5 - box.Left - a) / a, v = (y + 0.5 - box.Top - b) / b;
    return u * u + v * v <= 1;
  }
  bool OnOutline(int x, int y) const {
    return Contains(x, y) &&
           !(Contains(x - 1, y) && Contains(x + 1, y) && Contains(x, y - 1) && Contains(x, y + 1));
  }
};

TEST_F(RasterCanvasTest, SmallCirclesAreRound) {
  canvas.Brush = {clRed, bsSolid};
  canvas.Ellipse(4, 4, 12, 12);  // the 8 x 8 point mark
  const std::vector<std::string> want = {
      "..####..", ".#rrrr#.", "#rrrrrr#", "#rrrrrr#", "#rrrrrr#", "#rrrrrr#", ".#rrrr#.", "..####..",
  };
  for (int y = 0; y < 8; ++y) {
    std::string row;
    for (int x = 0; x < 8; ++x) {
      const TColor c = canvas.Pixel(4 + x, 4 + y);
      row += c == clBlack ? '#' : c == clRed ? 'r' : '.';
    }
    EXPECT_EQ(row, want[static_cast<std::size_t>(y)]) << "row " << y;
  }
  EXPECT_EQ(PaintedBounds(), (TRect{4, 4, 12, 12}));
}

// Circles of diameters 3 to 12 and a few ellipses, with a pen, without one and in an xor
// mode, paint exactly the pixels of the ideal ellipse: the outline with the pen, the rest
// with the brush.
TEST_F(RasterCanvasTest, EllipsesPaintThePixelsOfTheIdealEllipse) {
  std::vector<TRect> boxes;
  for (int d = 3; d <= 12; ++d) boxes.push_back({5, 7, 5 + d, 7 + d});
  for (const TRect& box : {TRect{3, 4, 15, 9}, TRect{20, 2, 23, 11}, TRect{30, 5, 32, 15}, TRect{8, 20, 40, 22},
                           TRect{40, 20, 41, 24}, TRect{2, 2, 3, 3}})
    boxes.push_back(box);
  struct Case {
    const char* name;
    TPenMode mode;
    TPenStyle style;
  };
  const Case cases[] = {{"copy", pmCopy, psSolid}, {"xor", pmXor, psSolid}, {"no pen", pmCopy, psClear},
                        {"no pen, xor", pmXor, psClear}, {"inside frame", pmNotXor, psInsideFrame}};
  constexpr TColor kBrush = RGBColor(200, 30, 60);
  for (const auto& c : cases) {
    for (const TRect& box : boxes) {
      SCOPED_TRACE(::testing::Message() << c.name << ", box " << box.Left << "," << box.Top << "," << box.Right << ","
                                        << box.Bottom);
      canvas.Resize(48, 32);
      canvas.Pen = {kInk, 1, c.style, c.mode};
      canvas.Brush = {kBrush, bsSolid};
      canvas.Ellipse(box);
      const IdealEllipse ideal{box};
      const auto combined = [&](TColor tool) {  // over the white ground
        const std::uint32_t p = tool, d = clWhite;
        return static_cast<TColor>(c.mode == pmCopy ? p : c.mode == pmXor ? p ^ d : ~(p ^ d) & 0xFFFFFF);
      };
      int wrong = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
          TColor expected = clWhite;
          if (ideal.OnOutline(x, y) && c.style != psClear) expected = combined(kInk);
          else if (ideal.Contains(x, y)) expected = combined(kBrush);
          if (canvas.Pixel(x, y) != expected && ++wrong < 4) ADD_FAILURE() << "pixel " << x << "," << y;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// A dashed outline takes the ideal ellipse's outline pixels in turn around it, the pattern
// over them as over a line's steps.
TEST_F(RasterCanvasTest, DashedEllipsesDashTheSameOutline) {
  for (const TRect& box : {TRect{4, 4, 12, 12}, TRect{2, 3, 44, 29}, TRect{10, 2, 17, 30}}) {
    SCOPED_TRACE(::testing::Message() << box.Left << "," << box.Top << "," << box.Right << "," << box.Bottom);
    canvas.Resize(48, 32);
    canvas.Pen.Style = psDot;
    canvas.Ellipse(box);
    const IdealEllipse ideal{box};
    int outline = 0, painted = 0, stray = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) {
        outline += ideal.OnOutline(x, y) ? 1 : 0;
        if (canvas.Pixel(x, y) == clWhite) continue;
        ++painted;
        stray += ideal.OnOutline(x, y) ? 0 : 1;
      }
    EXPECT_EQ(stray, 0);
    // Three on, three off: the whole periods and what the last one starts.
    EXPECT_EQ(painted, outline / 6 * 3 + std::min(outline % 6, 3));
    // The pattern starts on the right, at the centre row or just above it.
    const int right = box.Right - 1, middle = (box.Top + box.Bottom - 1) / 2;
    EXPECT_EQ(canvas.Pixel(right, middle), clBlack);
  }
}

TEST_F(RasterCanvasTest, ArcRunsCounterClockwiseFromTheStartRayToTheEndRay) {
  canvas.Arc({4, 4, 44, 28}, 44, 16, 24, 4);  // from three o'clock to twelve o'clock
  TRect quarter = PaintedBounds();
  EXPECT_GE(quarter.Left, 23);
  EXPECT_LE(quarter.Bottom, 17);
  EXPECT_EQ(quarter.Right, 44);
  EXPECT_EQ(quarter.Top, 4);
  canvas.Resize(48, 32);
  canvas.Arc({4, 4, 44, 28}, 24, 4, 44, 16);  // the other three quarters
  EXPECT_EQ(PaintedBounds(), (TRect{4, 4, 44, 28}));
  EXPECT_EQ(canvas.Pixel(38, 6), clWhite);
}

TEST_F(RasterCanvasTest, LineToLeavesItsEndPixelUnpainted) {
  struct Case {
    TPoint from, to;
    TPoint lastPainted;
  };
  const Case cases[] = {
      {{1, 1}, {10, 1}, {9, 1}}, {{10, 3}, {1, 3}, {2, 3}}, {{20, 2}, {20, 12}, {20, 11}},
      {{1, 5}, {9, 13}, {8, 12}}, {{30, 20}, {22, 28}, {23, 27}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from.X << "," << c.from.Y << " to " << c.to.X << "," << c.to.Y);
    canvas.Resize(48, 32);
    canvas.MoveTo(c.from.X, c.from.Y);
    canvas.LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(canvas.Pixel(c.from.X, c.from.Y), clBlack);
    EXPECT_EQ(canvas.Pixel(c.lastPainted.X, c.lastPainted.Y), clBlack);
    EXPECT_EQ(canvas.Pixel(c.to.X, c.to.Y), clWhite);
    EXPECT_EQ(canvas.PenPos(), c.to);
  }
}

TEST_F(RasterCanvasTest, PolylinePaintsWhatTheChainOfLineToPaints) {
  const std::vector<TPoint> points = {{2, 2}, {30, 2}, {30, 20}, {5, 25}, {5, 4}, {40, 28}};
  for (const TPenMode mode : {pmCopy, pmXor}) {
    for (const TPenStyle style : {psSolid, psDot, psDashDot}) {
      SCOPED_TRACE(::testing::Message() << "mode " << int(mode) << " style " << int(style));
      canvas.Resize(48, 32);
      canvas.Pen = {clWhite, 1, style, mode};
      canvas.Pen.Color = mode == pmXor ? clWhite : clBlack;
      canvas.MoveTo(points[0].X, points[0].Y);
      for (std::size_t i = 1; i < points.size(); ++i) canvas.LineTo(points[i].X, points[i].Y);
      const auto chain = Snapshot();
      canvas.Resize(48, 32);
      canvas.Polyline(points);
      EXPECT_EQ(Snapshot(), chain);
    }
  }
}

TEST_F(RasterCanvasTest, DashPatternContinuesOverLineToUntilMoveTo) {
  canvas.Pen.Style = psDash;
  canvas.MoveTo(0, 1);
  canvas.LineTo(48, 1);
  EXPECT_EQ(Row(1), std::string(18, '#') + std::string(6, '.') + std::string(18, '#') + std::string(6, '.'));
  canvas.MoveTo(0, 3);
  for (const int x : {5, 17, 20, 31, 48}) canvas.LineTo(x, 3);
  EXPECT_EQ(Row(3), Row(1));
  // A MoveTo starts the pattern again.
  canvas.MoveTo(0, 5);
  canvas.LineTo(10, 5);
  canvas.MoveTo(10, 5);
  canvas.LineTo(48, 5);
  EXPECT_EQ(Row(5, 10, 34), std::string(18, '#') + std::string(6, '.'));
}

TEST_F(RasterCanvasTest, DashPatternsOfThePenStyles) {
  struct Case {
    TPenStyle style;
    std::string period;
  };
  const Case cases[] = {
      {psSolid, std::string(24, '#')},
      {psDot, "###...###...###...###..."},
      {psDashDot, "#########......###......"},
      {psDashDotDot, "#########...###...###..."},
      {psInsideFrame, std::string(24, '#')},
      {psClear, std::string(24, '.')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.style));
    canvas.Resize(48, 32);
    canvas.Pen.Style = c.style;
    canvas.MoveTo(0, 1);
    canvas.LineTo(48, 1);
    EXPECT_EQ(Row(1, 0, 24), c.period);
    EXPECT_EQ(Row(1, 24, 48), c.period);
  }
}

TEST_F(RasterCanvasTest, StyledPensWiderThanOnePixelDrawSolid) {
  canvas.Pen = {clBlack, 3, psDot, pmCopy};
  canvas.MoveTo(4, 10);
  canvas.LineTo(40, 10);
  EXPECT_EQ(Row(10, 4, 40), std::string(36, '#'));
  EXPECT_EQ(Row(9, 4, 40), std::string(36, '#'));
  EXPECT_EQ(Row(11, 4, 40), std::string(36, '#'));
}

// A printed page keeps the style of wide pens: each dash and gap is as many line widths
// long as the 1-pixel pen's are pixels, the ends are flat, and the pattern runs on over
// successive LineTo calls and along a polyline's segments.
TEST(RasterCanvas, GeometricPensKeepTheirDashesInLineWidths) {
  struct Case {
    TPenStyle style;
    int width;
    std::string period;
  } cases[] = {
      {psDash, 2, std::string(36, '#') + std::string(12, '.')},
      {psDot, 3, std::string(9, '#') + std::string(9, '.')},
      {psDashDot, 2, std::string(18, '#') + std::string(12, '.') + std::string(6, '#') + std::string(12, '.')},
      {psDashDotDot, 2, "##################......######......######......"},
      {psSolid, 3, std::string(24, '#')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    TRasterCanvas canvas(240, 40);
    canvas.GeometricPens = true;
    canvas.Pen = {clBlack, c.width, c.style, pmCopy};
    const auto row = [&](int y) {
      std::string text;
      for (int x = 20; x < 20 + 2 * static_cast<int>(c.period.size()); ++x) text += canvas.Pixel(x, y) == clWhite ? '.' : '#';
      return text;
    };
    canvas.MoveTo(20, 5);
    canvas.LineTo(230, 5);
    EXPECT_EQ(row(5), c.period + c.period);
    // In pieces, the pattern goes on where the last piece ended.
    canvas.MoveTo(20, 15);
    for (const int x : {27, 61, 62, 100, 230}) canvas.LineTo(x, 15);
    EXPECT_EQ(row(15), row(5));
    const TPoint chain[] = {{20, 25}, {33, 25}, {90, 25}, {230, 25}};
    canvas.Polyline(chain);
    EXPECT_EQ(row(25), row(5));
    // The width is the pen's, across the line.
    int rows = 0;
    for (int y = 0; y < 10; ++y) rows += canvas.Pixel(22, y) != clWhite;
    EXPECT_EQ(rows, c.width);
  }
}

TEST_F(RasterCanvasTest, HatchBrushesPaintTheirLinesAndLeaveTheGapsUntouched) {
  struct Case {
    TBrushStyle style;
    std::function<bool(int, int)> onLine;  // canvas coordinates
  };
  const auto horizontal = [](int, int y) { return y % 8 == 0; };
  const auto vertical = [](int x, int) { return x % 8 == 0; };
  const auto forward = [](int x, int y) { return (x - y) % 8 == 0; };
  const auto backward = [](int x, int y) { return (x + y) % 8 == 7; };
  const Case cases[] = {
      {bsHorizontal, horizontal},
      {bsVertical, vertical},
      {bsFDiagonal, forward},
      {bsBDiagonal, backward},
      {bsCross, [&](int x, int y) { return horizontal(x, y) || vertical(x, y); }},
      {bsDiagCross, [&](int x, int y) { return forward(x, y) || backward(x, y); }},
  };
  constexpr TColor kGround = RGBColor(200, 210, 220);
  for (const auto& c : cases) {
    for (const TPenMode mode : {pmCopy, pmNotXor}) {
      SCOPED_TRACE(::testing::Message() << "style " << int(c.style) << " mode " << int(mode));
      canvas.Resize(48, 32, kGround);
      canvas.Pen = {clBlack, 1, psClear, mode};
      canvas.Brush = {kInk, c.style};
      canvas.Rectangle(3, 5, 37, 29);
      const TColor line = mode == pmCopy ? kInk : (~(kInk ^ kGround) & 0xFFFFFF);
      int wrong = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
          const bool inside = x >= 3 && x < 37 && y >= 5 && y < 29;
          const TColor expected = inside && c.onLine(x, y) ? line : kGround;
          if (canvas.Pixel(x, y) != expected && ++wrong < 4) ADD_FAILURE() << "pixel " << x << "," << y;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(RasterCanvasTest, TextOutPlacesTheTopLeftOfItsCell) {
  canvas.Font.Color = clBlack;
  const TSize cell = canvas.TextExtent("HH");
  ASSERT_GT(cell.cx, 0);
  ASSERT_GT(cell.cy, 0);
  canvas.TextOut(10, 7, "HH");
  const TRect ink = PaintedBounds();
  EXPECT_GE(ink.Left, 10);
  EXPECT_GE(ink.Top, 7);
  EXPECT_LE(ink.Right, 10 + cell.cx);
  EXPECT_LE(ink.Bottom, 7 + cell.cy);
  // The capitals reach close to the cell's left edge and the top of the ascent.
  EXPECT_LE(ink.Left, 12);
  EXPECT_LE(ink.Top, 7 + cell.cy / 3);
  EXPECT_EQ(canvas.PenPos(), (TPoint{10 + cell.cx, 7}));
}

TEST_F(RasterCanvasTest, TextBackgroundIsOpaqueUnderASolidBrushOnly) {
  canvas.Font.Color = clBlack;
  const TSize cell = canvas.TextExtent("x");
  canvas.Brush = {clYellow, bsSolid};
  canvas.Pen.Mode = pmXor;  // the pen mode does not apply to text
  canvas.TextOut(4, 4, "x");
  EXPECT_EQ(PaintedBounds(), (TRect{4, 4, 4 + cell.cx, 4 + cell.cy}));
  EXPECT_EQ(canvas.Pixel(4, 4), clYellow);
  EXPECT_EQ(canvas.Pixel(3 + cell.cx, 3 + cell.cy), clYellow);

  for (const TBrushStyle style : {bsClear, bsCross}) {
    SCOPED_TRACE(int(style));
    canvas.Resize(48, 32);
    canvas.Brush = {clYellow, style};
    canvas.TextOut(4, 4, "x");
    EXPECT_EQ(canvas.Pixel(4, 4), clWhite);
    EXPECT_NE(PaintedBounds(), TRect{});
  }
}

TEST_F(RasterCanvasTest, FontPixelHeightFollowsPointsAndPixelsPerInch) {
  canvas.Font.Size = 9;
  const int at96 = canvas.TextHeight("X");
  canvas.Font.PixelsPerInch = 192;
  const int at192 = canvas.TextHeight("X");
  EXPECT_GE(at192, 2 * at96 - 2);
  EXPECT_LE(at192, 2 * at96 + 2);
  // Metric-compatible faces: Arial and Liberation Sans measure alike.
  canvas.Font.Name = "Liberation Sans";
  const int liberation = canvas.TextWidth("Tavrion 0.123");
  canvas.Font.Name = "Arial";
  EXPECT_EQ(canvas.TextWidth("Tavrion 0.123"), liberation);
  // A degenerate font still measures.
  canvas.Font.PixelsPerInch = 0;
  EXPECT_GT(canvas.TextHeight("X"), 0);
}

TEST_F(RasterCanvasTest, RotatedTextReadsUpwardFromItsAnchor) {
  canvas.Resize(48, 64);
  canvas.Font.Color = clBlack;
  const TSize cell = canvas.TextExtent("Tav");
  canvas.TextOutRotated(10, 50, "Tav", 90);
  const TRect ink = PaintedBounds();
  EXPECT_GE(ink.Left, 10);
  EXPECT_LE(ink.Right, 10 + cell.cy + 1);
  EXPECT_LE(ink.Bottom, 51);
  EXPECT_GE(ink.Top, 50 - cell.cx - 1);
  EXPECT_GT(ink.Height(), ink.Width());
  EXPECT_EQ(canvas.Font.Orientation, 0);
}

TEST_F(RasterCanvasTest, PenModesCombinePenAndBackgroundOnLinesAndFills) {
  constexpr std::uint32_t P = 0x33AA0F, D = 0xC3F05A;
  struct Case {
    TPenMode mode;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {pmBlack, 0x000000},          {pmWhite, 0xFFFFFF},         {pmNop, D},
      {pmNot, ~D},                  {pmCopy, P},                 {pmNotCopy, ~P},
      {pmMergePenNot, P | ~D},      {pmMaskPenNot, P & ~D},      {pmMergeNotPen, ~P | D},
      {pmMaskNotPen, ~P & D},       {pmMerge, P | D},            {pmNotMerge, ~(P | D)},
      {pmMask, P & D},              {pmNotMask, ~(P & D)},       {pmXor, P ^ D},
      {pmNotXor, ~(P ^ D)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    const auto expected = static_cast<TColor>(c.expected & 0xFFFFFF);
    canvas.Resize(48, 32, static_cast<TColor>(D));
    canvas.Pen = {static_cast<TColor>(P), 1, psSolid, c.mode};
    canvas.Brush = {static_cast<TColor>(P), bsSolid};
    canvas.MoveTo(2, 2);
    canvas.LineTo(20, 2);
    canvas.Pen.Width = 3;
    canvas.MoveTo(2, 6);
    canvas.LineTo(20, 6);
    canvas.Pen.Width = 1;
    canvas.Rectangle(2, 10, 20, 20);
    canvas.Ellipse(24, 10, 40, 26);
    const std::vector<TPoint> triangle = {{24, 2}, {44, 2}, {34, 8}};
    canvas.Polygon(triangle);
    EXPECT_EQ(canvas.Pixel(10, 2), expected) << "thin line";
    EXPECT_EQ(canvas.Pixel(10, 7), expected) << "wide line";
    EXPECT_EQ(canvas.Pixel(2, 15), expected) << "outline";
    EXPECT_EQ(canvas.Pixel(10, 15), expected) << "fill";
    EXPECT_EQ(canvas.Pixel(32, 18), expected) << "ellipse";
    EXPECT_EQ(canvas.Pixel(34, 4), expected) << "polygon";
    EXPECT_EQ(canvas.Pixel(30, 29), static_cast<TColor>(D)) << "untouched";
  }
}

TEST_F(RasterCanvasTest, XorFiguresCancelWhenDrawnTwice) {
  const std::vector<TPoint> polyline = {{1, 1}, {40, 5}, {3, 30}, {45, 28}, {20, 2}};
  const std::vector<TPoint> bezier = {{2, 20}, {10, 0}, {30, 40}, {46, 10}};
  const auto scene = [&](TPenMode mode) {
    canvas.Pen = {kInk, 1, psSolid, mode};
    canvas.Brush = {RGBColor(90, 160, 30), bsSolid};
    canvas.MoveTo(0, 0);
    canvas.LineTo(47, 31);
    canvas.LineTo(0, 31);
    canvas.Pen.Style = psDashDotDot;
    canvas.Polyline(polyline);
    canvas.Rectangle(4, 4, 30, 20);
    canvas.Pen.Style = psSolid;
    canvas.Pen.Width = 4;
    canvas.Ellipse(10, 8, 44, 30);
    canvas.MoveTo(5, 25);
    canvas.LineTo(40, 12);
    canvas.Pen.Width = 1;
    canvas.Ellipse(2, 3, 17, 14);
    canvas.Pen.Style = psDot;
    canvas.Ellipse(20, 1, 33, 30);
    canvas.Pen.Style = psSolid;
    canvas.Brush.Style = bsDiagCross;
    canvas.RoundRect(6, 2, 46, 22, 10, 8);
    canvas.Polygon(polyline);
    canvas.PolyBezier(bezier);
    canvas.Arc({2, 2, 40, 30}, 40, 2, 2, 30);
    canvas.Brush.Style = bsSolid;
    canvas.Pen.Style = psClear;
    canvas.TextPath(3, 8, "A1");
  };
  for (const TPenMode mode : {pmXor, pmNotXor, pmNot}) {
    SCOPED_TRACE(int(mode));
    canvas.Resize(48, 32);
    PaintNoise();
    const auto before = Snapshot();
    scene(mode);
    EXPECT_NE(Snapshot(), before);
    scene(mode);
    EXPECT_EQ(Snapshot(), before);
  }
}

// Where two images of the same size first differ, as "x, y: 0xAARRGGBB vs 0xAARRGGBB";
// empty when they are byte for byte the same.
using tavtest::FirstDifference;

// Rectangles with a solid or clear brush and a 1-pixel pen or none take a direct path; it must
// paint exactly what the general figure path paints, in every pen mode, and xor-ed rectangles
// must cancel.
TEST(RasterCanvas, DirectRectanglesPaintWhatTheGeneralPathPaints) {
  constexpr int W = 40, H = 30;
  const TPixelImage noise = tavtest::NoiseImage(W, H);
  struct Case {
    const char* name;
    TRect rect;
    std::optional<TRect> clip;
  };
  const Case cases[] = {
      {"normal", {5, 4, 31, 21}, {}},
      {"reversed corners", {31, 21, 5, 4}, {}},
      {"1 pixel wide", {8, 3, 9, 26}, {}},
      {"1 pixel wide, clipped at both ends", {8, 3, 9, 26}, TRect{0, 6, 40, 20}},
      {"1 pixel wide, beyond both edges", {8, -5, 9, 40}, {}},
      {"1 pixel wide, 3 high", {8, 3, 9, 6}, {}},
      {"1 pixel high", {3, 8, 36, 9}, {}},
      {"2 pixels wide", {8, 3, 10, 26}, {}},
      {"2 pixels high", {3, 8, 36, 10}, {}},
      {"1 x 1", {7, 7, 8, 8}, {}},
      {"2 x 2", {7, 7, 9, 9}, {}},
      {"empty width", {10, 10, 10, 20}, {}},
      {"empty height", {10, 10, 25, 10}, {}},
      {"partly outside top left", {-7, -5, 20, 15}, {}},
      {"partly outside bottom right", {25, 18, 60, 50}, {}},
      {"covering the canvas", {-3, -2, 45, 33}, {}},
      {"wholly outside", {50, 5, 70, 20}, {}},
      {"wholly outside, negative", {-20, -20, -2, -3}, {}},
      {"long sides within reach", {-10000, 3, 25, 10020}, {}},
      {"beyond reach", {-100000, -50000, 30, 100000}, {}},
      {"whole int range", {INT_MIN, 5, INT_MAX, 12}, {}},
      {"clip cutting through", {5, 4, 31, 21}, TRect{9, 7, 27, 30}},
      {"clip inside", {2, 2, 38, 28}, TRect{10, 10, 20, 15}},
      {"clip on the outline", {5, 4, 31, 21}, TRect{30, 0, 40, 21}},
      {"empty clip", {5, 4, 31, 21}, TRect{12, 12, 12, 20}},
  };
  const TPenStyle styles[] = {psClear, psSolid, psDot, psDash, psDashDotDot, psInsideFrame};
  TRasterCanvas direct(W, H), general(W, H);
  const auto prepare = [&](TRasterCanvas& canvas, const Case& c, TPenStyle style, TBrushStyle brush, TPenMode mode) {
    canvas.ClearClipRect();
    canvas.Draw({0, 0, W, H}, noise);
    if (c.clip) canvas.SetClipRect(*c.clip);
    canvas.Pen = {RGBColor(0x5A, 0xC3, 0x0F), 1, style, mode};
    canvas.Brush = {RGBColor(0xA6, 0x31, 0xE8), brush};
  };
  struct Restore {
    ~Restore() { TRasterCanvas::DirectRectangles = true; }
  } restore;
  for (const Case& c : cases) {
    for (int m = pmBlack; m <= pmNotXor; ++m) {
      const auto mode = static_cast<TPenMode>(m);
      for (const TPenStyle style : styles) {
        for (const TBrushStyle brush : {bsSolid, bsClear}) {
          SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(m) + ", pen style " + std::to_string(style) +
                       ", brush style " + std::to_string(brush));
          prepare(general, c, style, brush, mode);
          TRasterCanvas::DirectRectangles = false;
          general.Rectangle(c.rect);
          prepare(direct, c, style, brush, mode);
          const QImage before = direct.Image().copy();
          TRasterCanvas::DirectRectangles = true;
          direct.Rectangle(c.rect);
          EXPECT_EQ(FirstDifference(direct.Image(), general.Image()), "");
          if (mode == pmXor || mode == pmNotXor || mode == pmNot) {
            direct.Rectangle(c.rect);
            EXPECT_EQ(FirstDifference(direct.Image(), before), "") << "drawn twice";
          }
        }
      }
    }
  }
}

// Ellipses with a solid or clear brush and a 1-pixel pen or none take a direct path from the
// kept pixels of one ellipse of their size; it must paint exactly what the general figure
// path paints, in every pen mode, wherever the ellipse lies, and one size after another.
TEST(RasterCanvas, DirectEllipsesPaintWhatTheGeneralPathPaints) {
  constexpr int W = 40, H = 30;
  const TPixelImage noise = tavtest::NoiseImage(W, H);
  struct Case {
    const char* name;
    TRect box;
    std::optional<TRect> clip;
  };
  const Case cases[] = {
      {"point mark", {16, 6, 24, 14}, {}},
      {"the same size elsewhere", {3, 17, 11, 25}, {}},
      {"reversed corners", {31, 21, 5, 4}, {}},
      {"odd sizes", {5, 4, 18, 11}, {}},
      {"1 pixel wide", {8, 3, 9, 26}, {}},
      {"2 pixels high", {3, 8, 36, 10}, {}},
      {"1 x 1", {7, 7, 8, 8}, {}},
      {"2 x 2", {7, 7, 9, 9}, {}},
      {"3 x 3", {7, 7, 10, 10}, {}},
      {"partly outside top left", {-7, -5, 20, 15}, {}},
      {"partly outside bottom right", {25, 18, 60, 50}, {}},
      {"covering the canvas", {-3, -2, 45, 33}, {}},
      {"wholly outside", {50, 5, 70, 20}, {}},
      {"clip cutting through", {5, 4, 31, 21}, TRect{9, 7, 27, 30}},
      {"clip on the outline", {5, 4, 31, 21}, TRect{30, 0, 40, 21}},
      {"empty clip", {5, 4, 31, 21}, TRect{12, 12, 12, 20}},
  };
  const TPenStyle styles[] = {psClear, psSolid, psDot, psDashDotDot, psInsideFrame};
  TRasterCanvas direct(W, H), general(W, H);
  const auto prepare = [&](TRasterCanvas& canvas, const Case& c, TPenStyle style, TBrushStyle brush, TPenMode mode) {
    canvas.ClearClipRect();
    canvas.Draw({0, 0, W, H}, noise);
    if (c.clip) canvas.SetClipRect(*c.clip);
    canvas.Pen = {RGBColor(0x5A, 0xC3, 0x0F), 1, style, mode};
    canvas.Brush = {RGBColor(0xA6, 0x31, 0xE8), brush};
  };
  struct Restore {
    ~Restore() { TRasterCanvas::DirectEllipses = true; }
  } restore;
  for (int m = pmBlack; m <= pmNotXor; ++m) {
    const auto mode = static_cast<TPenMode>(m);
    for (const TPenStyle style : styles) {
      for (const TBrushStyle brush : {bsSolid, bsClear}) {
        for (const Case& c : cases) {
          SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(m) + ", pen style " + std::to_string(style) +
                       ", brush style " + std::to_string(brush));
          prepare(general, c, style, brush, mode);
          TRasterCanvas::DirectEllipses = false;
          general.Ellipse(c.box);
          prepare(direct, c, style, brush, mode);
          const QImage before = direct.Image().copy();
          TRasterCanvas::DirectEllipses = true;
          direct.Ellipse(c.box);
          EXPECT_EQ(FirstDifference(direct.Image(), general.Image()), "");
          if (mode == pmXor || mode == pmNotXor || mode == pmNot) {
            direct.Ellipse(c.box);
            EXPECT_EQ(FirstDifference(direct.Image(), before), "") << "drawn twice";
          }
        }
      }
    }
  }
}

// Ellipses of one size drawn together (a track's point marks) must paint what drawing them
// one after the other paints: overlapping, so that later outlines cross earlier insides,
// cut by the canvas edges and the clip, in every pen mode, pen style and brush style.
TEST(RasterCanvas, EllipsesTogetherPaintWhatOneByOnePaints) {
  constexpr int W = 90, H = 40;
  const TPixelImage noise = tavtest::NoiseImage(W, H);
  const std::vector<TPoint> corners = {{10, 10}, {13, 11}, {11, 13}, {10, 10}, {15, 15}, {-5, 20}, {-70, 3},
                                       {84, 30}, {60, -3}, {62, -2}, {30, 35}, {140, 5}, {40, 12}, {12, 12}};
  const struct {
    const char* name;
    int width, height;
    std::optional<TRect> clip;
  } cases[] = {
      {"point marks", 8, 8, {}},
      {"odd size", 5, 7, {}},
      {"1 x 1", 1, 1, {}},
      {"as wide as a word", 64, 9, {}},
      {"wider than a word", 65, 9, {}},
      {"clipped", 8, 8, TRect{12, 11, 70, 33}},
      {"empty clip", 8, 8, TRect{20, 5, 20, 30}},
  };
  const TPenStyle styles[] = {psClear, psSolid, psDot, psInsideFrame};
  TRasterCanvas together(W, H), oneByOne(W, H);
  const auto prepare = [&](TRasterCanvas& canvas, const std::optional<TRect>& clip, TPenStyle style,
                           TBrushStyle brush, TPenMode mode, int width) {
    canvas.ClearClipRect();
    canvas.Draw({0, 0, W, H}, noise);
    if (clip) canvas.SetClipRect(*clip);
    canvas.Pen = {RGBColor(0x5A, 0xC3, 0x0F), width, style, mode};
    canvas.Brush = {RGBColor(0xA6, 0x31, 0xE8), brush};
  };
  for (int m = pmBlack; m <= pmNotXor; ++m) {
    const auto mode = static_cast<TPenMode>(m);
    for (const TPenStyle style : styles) {
      for (const TBrushStyle brush : {bsSolid, bsClear, bsCross}) {
        for (const int width : {1, 2}) {
          for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(m) + ", pen style " + std::to_string(style) +
                         ", brush style " + std::to_string(brush) + ", pen width " + std::to_string(width));
            prepare(oneByOne, c.clip, style, brush, mode, width);
            for (const TPoint& p : corners) oneByOne.Ellipse(p.X, p.Y, p.X + c.width, p.Y + c.height);
            prepare(together, c.clip, style, brush, mode, width);
            together.Ellipses(corners, c.width, c.height);
            ASSERT_EQ(FirstDifference(together.Image(), oneByOne.Image()), "");
          }
        }
      }
    }
  }
}

struct st_EllipsesCase {
  const char* name;
  int width, height;
  std::optional<TRect> clip;
};

// Ellipses at `corners` drawn together and one by one, on a W x H canvas of noise, must paint
// the same pixels, for every case, pen mode (given), pen style and solid or clear brush.
void ExpectEllipsesTogetherAsOneByOne(int W, int H, const std::vector<TPoint>& corners,
                                      const std::vector<st_EllipsesCase>& cases,
                                      std::initializer_list<TPenMode> modes) {
  const TPixelImage noise = tavtest::NoiseImage(W, H);
  TRasterCanvas together(W, H), oneByOne(W, H);
  for (const TPenMode mode : modes) {
    for (const TPenStyle style : {psSolid, psDot, psClear}) {
      for (const TBrushStyle brush : {bsSolid, bsClear}) {
        for (const auto& c : cases) {
          SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode) + ", pen style " +
                       std::to_string(style) + ", brush style " + std::to_string(brush));
          for (TRasterCanvas* canvas : {&oneByOne, &together}) {
            canvas->ClearClipRect();
            canvas->Draw({0, 0, W, H}, noise);
            if (c.clip) canvas->SetClipRect(*c.clip);
            canvas->Pen = {RGBColor(0x5A, 0xC3, 0x0F), 1, style, mode};
            canvas->Brush = {RGBColor(0xA6, 0x31, 0xE8), brush};
          }
          for (const TPoint& p : corners) oneByOne.Ellipse(p.X, p.Y, p.X + c.width, p.Y + c.height);
          together.Ellipses(corners, c.width, c.height);
          ASSERT_EQ(FirstDifference(together.Image(), oneByOne.Image()), "");
        }
      }
    }
  }
}

// The same on a canvas of several words of rows: figures whose columns cross from one word
// of 64 rows to the next, figures as tall as a word and taller, in the modes in which the
// last figure painting a pixel decides it.
TEST(RasterCanvas, EllipsesTogetherAcrossWordsOfRows) {
  constexpr int W = 90, H = 140;
  const std::vector<TPoint> corners = {{10, 10}, {20, 58}, {19, 62}, {22, 57}, {50, 121}, {52, 125},
                                       {86, 135}, {-3, 60}, {40, 2},  {41, 70}, {60, 190}};
  const std::vector<st_EllipsesCase> cases = {
      {"point marks", 8, 8, {}},
      {"as tall as a word", 9, 64, {}},
      {"taller than a word", 9, 65, {}},
      {"clipped across words", 8, 8, TRect{18, 60, 60, 124}},
  };
  ExpectEllipsesTogetherAsOneByOne(W, H, corners, cases, {pmCopy, pmNotCopy, pmBlack, pmWhite});
}

// A track's point marks come column by column, many at one pixel column: such runs of
// figures are settled together where their rows fit two words of rows. Runs that fit and
// runs that do not (spanning more rows, crossing the top or bottom edge), runs beside each
// other that overlap, and runs cut by the canvas sides and the clip must all paint what
// drawing the figures one by one paints.
TEST(RasterCanvas, EllipsesTogetherInColumnRuns) {
  constexpr int W = 90, H = 200;
  std::vector<TPoint> corners;
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto next = [&state](int spread) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<int>(state % static_cast<std::uint64_t>(spread));
  };
  const struct {
    int x, top, spread, count;
  } runs[] = {
      {10, 40, 60, 40},   // fits two words (rows from 40 to 107)
      {11, 70, 60, 40},   // beside it, crossing a word boundary
      {14, 100, 12, 20},  // a narrow band
      {20, 5, 150, 60},   // more rows than two words hold
      {30, -20, 40, 30},  // across the top edge
      {40, 170, 50, 30},  // across the bottom edge
      {-3, 60, 30, 20},   // across the left side
      {86, 60, 30, 20},   // across the right side
      {50, 121, 6, 10},   // within the last rows of a word and the next
      {60, 250, 10, 5},   // wholly below the canvas
      {50, 10, 30, 10},   // a later run at a column used before
      {70, 64, 1, 1},     // the first row of a word ...
      {70, 184, 1, 1},    // ... and, in the same run, a figure ending on the next word's last row
      {75, 64, 1, 1},     // the first row of a word ...
      {75, 185, 1, 1},    // ... and one ending a row beyond the two words
  };
  for (const auto& r : runs)
    for (int i = 0; i < r.count; ++i) corners.push_back({r.x, r.top + next(r.spread)});
  const std::vector<st_EllipsesCase> cases = {
      {"point marks", 8, 8, {}},
      {"point marks, clipped", 8, 8, TRect{12, 50, 70, 150}},
      {"eight wide, a word tall", 8, 64, {}},
      {"eight wide, taller than a word", 8, 65, {}},
      {"another width", 7, 8, {}},
  };
  ExpectEllipsesTogetherAsOneByOne(W, H, corners, cases, {pmCopy, pmNotCopy});
}

// Wide lines in a raster operation that span many rows are painted in bands of rows; the
// bands must paint exactly what one draw paints, in every pen mode and width, cut by the
// clip and the canvas edges alike.
TEST(RasterCanvas, BandedWideLinesPaintWhatOneDrawPaints) {
  constexpr int W = 60, H = 300;
  const TPixelImage noise = tavtest::NoiseImage(W, H);
  struct Case {
    const char* name;
    TPoint from, to;
    std::optional<TRect> clip;
  };
  const Case cases[] = {
      {"vertical, downward", {20, 3}, {20, 290}, {}},
      {"vertical, upward (an axis)", {31, 296}, {31, 10}, {}},
      {"steep", {5, 2}, {50, 297}, {}},
      {"diagonal", {0, 0}, {59, 299}, {}},
      {"shallow, few rows", {2, 100}, {57, 170}, {}},
      {"exactly one band", {10, 20}, {10, 84}, {}},
      {"across the top edge", {40, -50}, {40, 150}, {}},
      {"across the bottom edge", {12, 250}, {30, 400}, {}},
      {"far beyond the canvas", {25, -100000}, {25, 100000}, {}},
      {"clip cutting through", {30, 5}, {30, 295}, TRect{10, 37, 50, 211}},
      {"clip of a few rows", {30, 5}, {30, 295}, TRect{0, 100, 60, 103}},
      {"clip beside the line", {30, 5}, {30, 295}, TRect{40, 0, 60, 300}},
      {"empty clip", {30, 5}, {30, 295}, TRect{10, 50, 10, 90}},
  };
  TRasterCanvas banded(W, H), whole(W, H);
  const auto draw = [&](TRasterCanvas& canvas, const Case& c, int width, TPenMode mode, bool bands) {
    canvas.ClearClipRect();
    canvas.Pen.Mode = pmCopy;
    canvas.Draw({0, 0, W, H}, noise);
    if (c.clip) canvas.SetClipRect(*c.clip);
    canvas.Pen = {RGBColor(0x5A, 0xC3, 0x0F), width, psSolid, mode};
    TRasterCanvas::BandedStrokes = bands;
    canvas.MoveTo(c.from.X, c.from.Y);
    canvas.LineTo(c.to.X, c.to.Y);
  };
  struct Restore {
    ~Restore() { TRasterCanvas::BandedStrokes = true; }
  } restore;
  for (const Case& c : cases) {
    for (const int width : {2, 3, 5, 8}) {
      for (int m = pmBlack; m <= pmNotXor; ++m) {
        const auto mode = static_cast<TPenMode>(m);
        SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width) + ", mode " + std::to_string(m));
        draw(whole, c, width, mode, false);
        draw(banded, c, width, mode, true);
        EXPECT_EQ(FirstDifference(banded.Image(), whole.Image()), "");
      }
    }
  }
  // The clip the canvas had before the line is back: a fill after it is cut by it.
  banded.ClearClipRect();
  banded.Pen.Mode = pmCopy;
  banded.Brush = {clWhite, bsSolid};
  banded.FillRect({0, 0, W, H});
  banded.SetClipRect({10, 20, 30, 40});
  banded.Pen = {clBlack, 2, psSolid, pmNotXor};
  banded.MoveTo(20, 0);
  banded.LineTo(20, 299);
  banded.Brush = {clRed, bsSolid};
  banded.FillRect({0, 0, W, H});
  EXPECT_EQ(banded.Pixel(10, 20), clRed);
  EXPECT_EQ(banded.Pixel(29, 39), clRed);
  EXPECT_EQ(banded.Pixel(9, 20), clWhite);
  EXPECT_EQ(banded.Pixel(20, 40), clWhite);
  EXPECT_EQ(banded.Pixel(20, 10), clWhite);
  banded.ClearClipRect();
  banded.FillRect({0, 0, W, H});
  EXPECT_EQ(banded.Pixel(0, 0), clRed);
  EXPECT_EQ(banded.Pixel(W - 1, H - 1), clRed);
}

// Long wide polylines cost time linear in their points: in the pen modes that repaint a pixel
// to the same value they must paint what the chain of LineTo paints, in every width and
// style (solid on the screen, dashed on a page, the dash pattern running on over the
// segments), also where segments that leave the reach of the visible area break the run. In
// the other modes the run stays one draw, whose pixels are each combined once.
TEST(RasterCanvas, WidePolylinesPaintTheChainOfLinesOrTheWholeRun) {
  constexpr int W = 200, H = 160;
  const TPixelImage noise = tavtest::NoiseImage(W, H);
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto next = [&](int n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<int>(state % static_cast<std::uint64_t>(n));
  };
  struct Case {
    const char* name;
    std::vector<TPoint> points;
    std::optional<TRect> clip;
  };
  std::vector<Case> cases;
  {
    // A zig-zag down the columns, as a dense track's column spans make it.
    Case spans{"column spans", {}, {}};
    for (int x = 5; x < W - 5; ++x) {
      spans.points.push_back({x, 10 + next(140)});
      spans.points.push_back({x, 10 + next(140)});
    }
    cases.push_back(spans);
    Case random{"random points", {}, {}};
    for (int i = 0; i < 150; ++i) random.points.push_back({next(W), next(H)});
    cases.push_back(random);
    Case clipped = random;
    clipped.name = "random points, clipped";
    clipped.clip = TRect{30, 20, 170, 120};
    cases.push_back(clipped);
    // Every fifth point far beyond the reach: the run breaks there, and goes on after.
    Case far{"runs broken by far points", {}, {}};
    for (int i = 0; i < 150; ++i)
      far.points.push_back(i % 5 == 4 ? TPoint{next(W), 1000000} : TPoint{next(W), next(H)});
    cases.push_back(far);
    // Sharp turns, where one polyline joins what the chain gives round ends.
    Case turns{"sharp turns", {}, {}};
    for (int i = 0; i < 65; ++i) turns.points.push_back({3 * i, i % 2 == 0 ? 20 : 140});
    cases.push_back(turns);
  }
  struct Restore {
    ~Restore() { TRasterCanvas::WideSegments = true; }
  } restore;
  TRasterCanvas pieces(W, H), whole(W, H);
  const auto draw = [&](TRasterCanvas& canvas, const Case& c, const TPen& pen, bool geometric, bool inPieces,
                        bool chain) {
    canvas.ClearClipRect();
    canvas.Pen.Mode = pmCopy;
    canvas.Draw({0, 0, W, H}, noise);
    if (c.clip) canvas.SetClipRect(*c.clip);
    canvas.GeometricPens = geometric;
    canvas.Pen = pen;
    TRasterCanvas::WideSegments = inPieces;
    if (chain) {
      canvas.MoveTo(c.points[0].X, c.points[0].Y);
      for (const TPoint& p : c.points) canvas.LineTo(p.X, p.Y);
    } else {
      canvas.Polyline(c.points);
    }
    // The chain of the pen position goes on after the polyline as before it.
    canvas.MoveTo(7, 7);
    canvas.LineTo(190, 150);
  };
  for (const Case& c : cases) {
    for (const int width : {2, 3, 5}) {
      for (const TPenStyle style : {psSolid, psDash, psDot, psDashDotDot}) {
        for (const bool geometric : {false, true}) {
          // The modes that repaint a pixel to the same value, and two that do not.
          for (const TPenMode mode : {pmCopy, pmMerge, pmMask, pmNotCopy, pmMergeNotPen, pmBlack, pmXor, pmNotXor}) {
            const int m = mode;
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width) + ", style " +
                         std::to_string(style) + (geometric ? ", page" : ", screen") + ", mode " + std::to_string(m));
            const TPen pen{RGBColor(0x5A, 0xC3, 0x0F), width, style, mode};
            const bool repaintKeeps = mode == pmBlack || mode == pmWhite || mode == pmNop || mode == pmCopy ||
                                      mode == pmNotCopy || mode == pmMergeNotPen || mode == pmMaskNotPen ||
                                      mode == pmMerge || mode == pmMask;
            const bool chain = repaintKeeps;
            draw(whole, c, pen, geometric, false, chain);
            draw(pieces, c, pen, geometric, true, false);
            ASSERT_EQ(FirstDifference(pieces.Image(), whole.Image()), "");
          }
        }
      }
    }
  }
}

// A page reports while it is drawn: the report runs between drawing calls, and an answer of
// true stops the drawing there, every later call painting nothing; a resized canvas draws
// again.
TEST(RasterCanvas, DrawingReportsRunBetweenCallsAndCanStopTheDrawing) {
  TRasterCanvas canvas(40, 20);
  canvas.Pen = {clBlack, 1, psSolid, pmCopy};
  int reports = 0;
  int stopAt = 3;
  canvas.ReportDrawing([&] { return ++reports == stopAt; }, std::chrono::milliseconds(0));
  canvas.MoveTo(0, 1);
  canvas.LineTo(40, 1);
  EXPECT_EQ(reports, 1);
  // A figure that draws through other calls of the canvas counts once.
  canvas.Brush = {clBlack, bsSolid};
  canvas.Rectangle(TRect{0, 3, 10, 6});
  EXPECT_EQ(reports, 2);
  EXPECT_FALSE(canvas.Stopped());
  canvas.FillRect({0, 8, 40, 9});
  EXPECT_EQ(reports, 3);
  EXPECT_TRUE(canvas.Stopped());
  EXPECT_EQ(canvas.Pixel(5, 8), clBlack);  // the call that reported was drawn
  // Stopped: nothing more is painted and nothing more reported.
  canvas.MoveTo(0, 12);
  canvas.LineTo(40, 12);
  canvas.FillRect({0, 14, 40, 16});
  canvas.TextOut(0, 0, "x");
  EXPECT_EQ(canvas.Pixel(5, 12), clWhite);
  EXPECT_EQ(canvas.Pixel(5, 15), clWhite);
  EXPECT_EQ(reports, 3);
  // A report that raises stops as well.
  canvas.Resize(40, 20);
  EXPECT_FALSE(canvas.Stopped());
  canvas.ReportDrawing([]() -> bool { throw Exception("report failed"); }, std::chrono::milliseconds(0));
  canvas.FillRect({0, 0, 40, 1});
  EXPECT_TRUE(canvas.Stopped());
  // Without reports, or with a long interval, drawing goes on.
  canvas.Resize(40, 20);
  reports = 0;
  stopAt = 1;
  canvas.ReportDrawing([&] { return ++reports == stopAt; }, std::chrono::hours(1));
  for (int i = 0; i < 100; ++i) canvas.FillRect({0, 0, 40, 1});
  EXPECT_EQ(reports, 0);
  canvas.ReportDrawing(nullptr, std::chrono::milliseconds(0));
  canvas.FillRect({0, 0, 40, 1});
  EXPECT_EQ(reports, 0);
  EXPECT_FALSE(canvas.Stopped());
}

TEST_F(RasterCanvasTest, CoordinatesFarOutsideAreCutNotWrapped) {
  canvas.MoveTo(-INT_MAX, -INT_MAX);
  canvas.LineTo(INT_MAX, INT_MAX);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(canvas.Pixel(i, i), clBlack) << i;
  EXPECT_EQ(canvas.Pixel(5, 6), clWhite);

  canvas.Resize(48, 32);
  canvas.Brush = {clRed, bsSolid};
  canvas.Pen.Style = psClear;
  canvas.Rectangle(-INT_MAX, 10, INT_MAX, 12);
  EXPECT_EQ(PaintedBounds(), (TRect{0, 10, 48, 12}));

  canvas.Resize(48, 32);
  const std::vector<TPoint> wedge = {{INT_MIN, 4}, {INT_MAX, 4}, {24, INT_MAX}};
  canvas.Polygon(wedge);
  EXPECT_EQ(canvas.Pixel(1, 5), clRed);
  EXPECT_EQ(canvas.Pixel(46, 5), clRed);
  EXPECT_EQ(canvas.Pixel(24, 31), clRed);
  EXPECT_EQ(canvas.Pixel(24, 3), clWhite);

  canvas.Resize(48, 32);
  canvas.Pen.Style = psDash;
  const std::vector<TPoint> track = {{-INT_MAX, 20}, {10, 20}, {20, 20}, {INT_MAX, 20}};
  canvas.Polyline(track);
  // The pattern runs on from -MaxInt: column 0 is its pixel MaxInt mod 24 = 7.
  EXPECT_EQ(Row(20), std::string(11, '#') + std::string(6, '.') + std::string(18, '#') + std::string(6, '.') +
                         std::string(7, '#'));
  const auto before = Snapshot();
  canvas.Ellipse(INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX);
  canvas.TextOut(INT_MAX, INT_MAX, "far");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(RasterCanvasTest, ClearedClipLetsDrawingReachTheWholeSurface) {
  canvas.SetClipRect({40, 20, 10, 5});  // corners in any order
  EXPECT_TRUE(canvas.HasClipRect());
  EXPECT_EQ(canvas.ClipRect(), (TRect{10, 5, 40, 20}));
  canvas.ClearClipRect();
  EXPECT_FALSE(canvas.HasClipRect());
  canvas.Brush = {clRed, bsSolid};
  canvas.FillRect({0, 0, 48, 32});
  EXPECT_EQ(PaintedBounds(), (TRect{0, 0, 48, 32}));
  canvas.SetClipRect({100, 100, 200, 200});  // wholly outside: nothing reachable
  canvas.Brush.Color = clBlue;
  canvas.FillRect({0, 0, 48, 32});
  canvas.MoveTo(0, 0);
  canvas.LineTo(40, 30);
  EXPECT_EQ(canvas.Pixel(5, 5), clRed);
}

TEST_F(RasterCanvasTest, CopiedPixelsDrawIntoAnotherCanvas) {
  canvas.Brush = {clRed, bsSolid};
  canvas.FillRect({2, 2, 6, 4});
  const TPixelImage copy = canvas.CopyToImage({0, 0, 8, 6});
  ASSERT_EQ(copy.Width, 8);
  ASSERT_EQ(copy.Height, 6);
  EXPECT_EQ(copy.At(2, 2), clRed);
  EXPECT_EQ(copy.At(6, 4), clWhite);

  TRasterCanvas picture(16, 12);
  picture.CopyRect({0, 0, 16, 12}, canvas, {0, 0, 8, 6});  // stretched twofold
  EXPECT_EQ(picture.Pixel(4, 4), clRed);
  EXPECT_EQ(picture.Pixel(11, 7), clRed);
  EXPECT_EQ(picture.Pixel(12, 8), clWhite);

  const TPixelImage partly = canvas.CopyToImage({44, 30, 50, 34});
  EXPECT_EQ(partly.At(5, 3), clWhite);
  EXPECT_EQ(canvas.Pixel(48, 0), clNone);
  EXPECT_EQ(canvas.CopyToImage({5, 5, 5, 9}).Pixels.size(), 0u);
  try {
    canvas.CopyToImage({-INT_MAX, 0, INT_MAX, 1});
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Image too large");
  }
}

TEST(RasterCanvas, EmptyCanvasDrawsNothingAndDoesNotFail) {
  TRasterCanvas canvas(0, 0);
  canvas.MoveTo(0, 0);
  canvas.LineTo(5, 5);
  canvas.Rectangle(0, 0, 5, 5);
  canvas.TextOut(0, 0, "x");
  EXPECT_EQ(canvas.Pixel(0, 0), clNone);
  EXPECT_EQ(canvas.PenPos(), (TPoint{canvas.TextWidth("x"), 0}));
}

}  // namespace

// Text paths are kept by font and text: a text drawn again, in another font or after other
// texts, paints what it paints on a fresh canvas.
TEST(RasterCanvasTextPaths, AKeptPathFollowsTheFontAndTheText) {
  struct Case {
    const char* Name;
    int Size;
    TFontStyles Style;
    const char* Text;
  };
  const Case cases[] = {{"Liberation Sans", 9, 0, "x: 1.5"}, {"Liberation Sans", 14, 0, "x: 1.5"},
                        {"Liberation Sans", 9, fsBold, "x: 1.5"}, {"Liberation Serif", 9, 0, "x: 1.5"},
                        {"Liberation Sans", 9, 0, "y: 1.5"},      {"Liberation Sans", 9, 0, "x: 1.5"}};
  auto draw = [](TRasterCanvas& canvas, const Case& c) {
    canvas.Font.Name = c.Name;
    canvas.Font.Size = c.Size;
    canvas.Font.Style = c.Style;
    canvas.Brush = {clBlack, bsSolid};
    canvas.Pen.Style = psClear;
    canvas.Pen.Mode = pmNotXor;
    canvas.TextPath(2, 2, c.Text);
  };
  TRasterCanvas reused(80, 30);
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Size) + " " + c.Text);
      TRasterCanvas fresh(80, 30);
      draw(fresh, c);
      reused.Brush = {clWhite, bsSolid};
      reused.Pen.Mode = pmCopy;
      reused.FillRect({0, 0, 80, 30});
      draw(reused, c);
      EXPECT_EQ(FirstDifference(reused.Image(), fresh.Image()), "");
      EXPECT_NE(fresh.Image(), TRasterCanvas(80, 30).Image());
    }
}

// The pixels of a text filled through a mask are kept: a text drawn again combines them when
// font, text, place, turn and visible area are the same, and fills anew when any differs.
// Every step must paint what filling every text anew paints.
TEST(RasterCanvasTextPaths, KeptTextPixelsPaintWhatAFreshFillPaints) {
  constexpr int W = 120, H = 60;
  const TPixelImage noise = tavtest::NoiseImage(W, H);
  struct Step {
    const char* name;
    TPoint at;
    const char* text;
    std::function<void(TRasterCanvas&)> change;
  };
  const auto same = [](TRasterCanvas&) {};
  const Step steps[] = {
      {"first", {30, 25}, "x: 1.5", same},
      {"again (erases)", {30, 25}, "x: 1.5", same},
      {"again in another mode", {30, 25}, "x: 1.5", [](TRasterCanvas& c) { c.Pen.Mode = pmXor; }},
      {"again in another colour", {30, 25}, "x: 1.5", [](TRasterCanvas& c) { c.Brush.Color = RGBColor(0x10, 0xF0, 0x77); }},
      {"a pixel to the right", {31, 25}, "x: 1.5", same},
      {"a pixel lower", {31, 26}, "x: 1.5", same},
      {"another text", {31, 26}, "y: 2.5", same},
      {"a larger font", {31, 26}, "y: 2.5", [](TRasterCanvas& c) { c.Font.Size = 13; }},
      {"bold", {31, 26}, "y: 2.5", [](TRasterCanvas& c) { c.Font.Style = fsBold; }},
      {"another face", {31, 26}, "y: 2.5", [](TRasterCanvas& c) { c.Font.Name = "Times New Roman"; }},
      {"turned", {31, 26}, "y: 2.5", [](TRasterCanvas& c) { c.Font.Orientation = 900; }},
      {"unturned again", {31, 26}, "y: 2.5", [](TRasterCanvas& c) { c.Font.Orientation = 0; }},
      {"clipped", {31, 26}, "y: 2.5", [](TRasterCanvas& c) { c.SetClipRect({30, 20, 50, 34}); }},
      {"clipped again", {31, 26}, "y: 2.5", same},
      {"unclipped", {31, 26}, "y: 2.5", [](TRasterCanvas& c) { c.ClearClipRect(); }},
      {"copy mode", {31, 26}, "y: 2.5", [](TRasterCanvas& c) { c.Pen.Mode = pmCopy; }},
      {"not-xor again", {31, 26}, "y: 2.5", [](TRasterCanvas& c) { c.Pen.Mode = pmNotXor; }},
      {"the canvas resized", {31, 26}, "y: 2.5", [](TRasterCanvas& c) { c.Resize(W, H - 20); }},
      {"after the resize", {31, 26}, "y: 2.5", same},
  };
  TRasterCanvas kept(W, H), fresh(W, H);
  for (TRasterCanvas* canvas : {&kept, &fresh}) {
    canvas->Pen.Mode = pmCopy;
    canvas->Draw({0, 0, W, H}, noise);
    canvas->Font.Name = "Arial";
    canvas->Font.Size = 9;
    canvas->Brush = {RGBColor(0xA6, 0x31, 0xE8), bsSolid};
    canvas->Pen.Style = psClear;
    canvas->Pen.Mode = pmNotXor;
  }
  struct Restore {
    ~Restore() { TRasterCanvas::KeptTexts = true; }
  } restore;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    for (TRasterCanvas* canvas : {&kept, &fresh}) {
      TRasterCanvas::KeptTexts = canvas == &kept;
      step.change(*canvas);
      canvas->TextPath(step.at.X, step.at.Y, step.text);
    }
    EXPECT_EQ(FirstDifference(kept.Image(), fresh.Image()), "");
  }
}

// Text widths are kept by font and text: measured again, in another font in between or after
// the font changed back, a text measures and draws as on a fresh canvas.
TEST(RasterCanvasTextPaths, KeptWidthsFollowTheFontAndTheText) {
  struct Case {
    const char* name;
    int size;
    TFontStyles style;
    std::string text;
  };
  const Case cases[] = {{"Arial", 9, 0, "Time [s]"},          {"Arial", 9, fsBold, "Time [s]"},
                        {"Arial", 12, 0, "Time [s]"},         {"Times New Roman", 9, 0, "Time [s]"},
                        {"Arial", 9, 0, "Position [mm]"},     {"Arial", 9, fsUnderline, "Position [mm]"},
                        {"Arial", 9, 0, ""},                  {"Courier New", 9, 0, "Speed"},
                        {"Arial", 9, 0, std::string("a\0b", 3)}, {"Arial", 9, 0, "Time [s]"}};
  TRasterCanvas kept(200, 40);
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size) + " style " + std::to_string(c.style) + " \"" +
                   c.text.c_str() + "\"");
      TRasterCanvas fresh(200, 40);
      for (TRasterCanvas* canvas : {&kept, &fresh}) {
        canvas->Brush = {clWhite, bsSolid};
        canvas->FillRect({0, 0, 200, 40});
        canvas->Font.Name = c.name;
        canvas->Font.Size = c.size;
        canvas->Font.Style = c.style;
        canvas->Brush = {clYellow, bsSolid};
        canvas->TextOut(5, 5, c.text);
      }
      EXPECT_EQ(kept.TextExtent(c.text), fresh.TextExtent(c.text));
      EXPECT_EQ(kept.PenPos(), fresh.PenPos());
      EXPECT_EQ(FirstDifference(kept.Image(), fresh.Image()), "");
    }
  }
  // Pinned: the kept width is the font's, not a stale one.
  kept.Font.Name = "Arial";
  kept.Font.Size = 9;
  kept.Font.Style = 0;
  const int narrow = kept.TextWidth("Time [s]");
  kept.Font.Size = 18;
  EXPECT_GT(kept.TextWidth("Time [s]"), narrow * 3 / 2);
}

namespace {

// The rows a wide line can reach are counted in 64 bits: a pen as wide as the int range
// overflowed them. The raster engine refuses such a width and strokes one pixel wide, in
// copy mode and in the banded raster operations alike.
TEST_F(RasterCanvasTest, PenAsWideAsTheIntRangeStaysWithinTheLine) {
  struct Case {
    const char* name;
    TPenMode mode;
  };
  const Case cases[] = {{"copy", pmCopy}, {"xor in bands", pmXor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Resize(48, 32);
    canvas.Pen = {kInk, INT_MAX - 1, psSolid, c.mode};
    canvas.MoveTo(10, 2);
    canvas.LineTo(10, 30);
    EXPECT_EQ(PaintedBounds().Left, 10);
    EXPECT_EQ(PaintedBounds().Right, 11);
    EXPECT_EQ(Row(16), "..........#.....................................");
  }
}

}  // namespace
