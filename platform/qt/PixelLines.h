// Steps 1-pixel lines through a block of 32-bit pixels: the start pixel painted, the end pixel
// left out, dash patterns counted per pixel step, every pixel combined by a pen mode and
// nothing written outside the target's bounds, for any int coordinates.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Graphics.h"

// On/off state of each of the 24 pixels of a dash pattern period.
using TDashMask = std::array<bool, 24>;

// The on/off pixels of a pen style's pattern; null for the styles that draw solid or nothing.
const TDashMask* DashMaskOf(TPenStyle style);

// The same pattern as lengths of its dashes and gaps in turn, starting with a dash (18 and 6
// pixels for psDash); empty for the styles that draw solid or nothing. Pens wider than one
// pixel that keep their style take these lengths in line widths.
std::span<const int> DashRunsOf(TPenStyle style);

// A pen mode applied to the 24 colour bits of pen and destination (the top byte of the result
// is not defined).
std::uint32_t ApplyPenMode(TPenMode mode, std::uint32_t pen, std::uint32_t dest);

// Where and how lines are stepped. Pixels are 0xAARRGGBB words, row after row Stride words
// apart; only those in [Left, Right) x [Top, Bottom) are touched, and they are left opaque.
struct TPixelTarget {
  std::uint32_t* Bits = nullptr;
  std::ptrdiff_t Stride = 0;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  TPenMode Mode = pmCopy;
  std::uint32_t Pen = 0;             // 0x00RRGGBB
  const TDashMask* Dash = nullptr;   // null: solid
};

// One pixel, combined by the pen mode; nothing outside the bounds or under a null target.
inline void PlotPixel(const TPixelTarget& target, std::int64_t x, std::int64_t y) {
  if (target.Bits == nullptr || x < target.Left || x >= target.Right || y < target.Top || y >= target.Bottom) return;
  std::uint32_t& pixel = target.Bits[y * target.Stride + x];
  pixel = 0xFF000000u | (ApplyPenMode(target.Mode, target.Pen, pixel) & 0xFFFFFFu);
}

// The line from (x0, y0) to (x1, y1), end pixel excluded. `phase` is the dash position of the
// start pixel and moves on by the line's steps along its major axis. Coordinates may be any
// 32-bit values (64-bit arithmetic throughout).
void StepLine(const TPixelTarget& target, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              std::int64_t& phase);
