// The 1-pixel line stepper: clipping paints exactly the visible part of the unclipped line,
// dash phases carry on, and far coordinates cost only the visible pixels.
#include "platform/qt/PixelLines.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// A block of white pixels with room around the box the clipped lines are cut to.
struct Block {
  static constexpr int kSize = 160, kOffset = 50;  // box pixel (0, 0) is block pixel (50, 50)
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kSize * kSize, 0xFFFFFFFFu);

  TPixelTarget Target(int left, int top, int right, int bottom, const TDashMask* dash) {
    TPixelTarget target;
    target.Bits = pixels.data() + kOffset * kSize + kOffset;  // coordinates relative to the box
    target.Stride = kSize;
    target.Left = left, target.Top = top, target.Right = right, target.Bottom = bottom;
    target.Mode = pmXor;
    target.Pen = 0x00FF00;
    target.Dash = dash;
    return target;
  }
  std::uint32_t At(int x, int y) const { return pixels[(y + kOffset) * kSize + x + kOffset]; }
};

TEST(PixelLines, ClippedLinePaintsTheVisiblePartOfTheWholeLine) {
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> coordinate(-45, 95);
  for (const TDashMask* dash : {static_cast<const TDashMask*>(nullptr), DashMaskOf(psDashDot)}) {
    for (int i = 0; i < 2000; ++i) {
      const int x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random), y1 = coordinate(random);
      SCOPED_TRACE(::testing::Message() << x0 << "," << y0 << " to " << x1 << "," << y1);
      Block whole, clipped;
      std::int64_t wholePhase = 5, clippedPhase = 5;
      StepLine(whole.Target(-50, -50, 110, 110, dash), x0, y0, x1, y1, wholePhase);
      StepLine(clipped.Target(0, 0, 48, 32, dash), x0, y0, x1, y1, clippedPhase);
      EXPECT_EQ(clippedPhase, wholePhase);
      for (int y = -50; y < 110; ++y)
        for (int x = -50; x < 110; ++x) {
          const bool inside = x >= 0 && x < 48 && y >= 0 && y < 32;
          const std::uint32_t expected = inside ? whole.At(x, y) : 0xFFFFFFFFu;
          if (clipped.At(x, y) != expected) {
            ADD_FAILURE() << "pixel " << x << "," << y;
            return;
          }
        }
    }
  }
}

TEST(PixelLines, LinesAcrossTheWholeIntRangeReachTheBox) {
  struct Case {
    std::int64_t x0, y0, x1, y1;
    int column;      // a column of the box the line crosses
    int row;         // the row it crosses there
  };
  const Case cases[] = {
      {-INT_MAX, 10, INT_MAX, 10, 20, 10},
      {INT_MAX, 31, INT_MIN, 31, 0, 31},
      {-INT_MAX, -INT_MAX, INT_MAX, INT_MAX, 7, 7},
      {5, INT_MIN, 5, INT_MAX, 5, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    Block block;
    std::int64_t phase = 0;
    StepLine(block.Target(0, 0, 48, 32, nullptr), c.x0, c.y0, c.x1, c.y1, phase);
    EXPECT_EQ(block.At(c.column, c.row) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(block.At(-1, c.row), 0xFFFFFFFFu);
  }
}

TEST(PixelLines, PenModesLeavePixelsOpaque) {
  Block block;
  std::int64_t phase = 0;
  TPixelTarget target = block.Target(0, 0, 48, 32, nullptr);
  target.Mode = pmBlack;
  StepLine(target, 0, 0, 10, 0, phase);
  EXPECT_EQ(block.At(3, 0), 0xFF000000u);
  target.Mode = pmNop;
  target.Pen = 0;
  StepLine(target, 0, 1, 10, 1, phase);
  EXPECT_EQ(block.At(3, 1), 0xFFFFFFFFu);
  PlotPixel(target, 48, 0);  // outside the bounds: nothing
  EXPECT_EQ(block.At(48, 0), 0xFFFFFFFFu);
}

}  // namespace
