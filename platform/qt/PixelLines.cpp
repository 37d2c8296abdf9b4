// Steps 1-pixel lines through a block of 32-bit pixels, clipped and combined by a pen mode.
//
// Along the major axis every step paints one pixel; the minor coordinate of step k is the
// start's plus round(k x minor span / major span), ties rounded away from the start. The
// clipped range of steps is found arithmetically, so a line from -MaxInt to +MaxInt costs
// only the pixels it paints.
#include "platform/qt/PixelLines.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::array<int, 2> kDashRuns{18, 6};
constexpr std::array<int, 2> kDotRuns{3, 3};
constexpr std::array<int, 4> kDashDotRuns{9, 6, 3, 6};
constexpr std::array<int, 6> kDashDotDotRuns{9, 3, 3, 3, 3, 3};

constexpr TDashMask MakeMask(std::span<const int> runs) {
  TDashMask mask{};
  std::size_t at = 0;
  bool on = true;
  while (at < mask.size()) {
    for (const int run : runs) {
      for (int i = 0; i < run && at < mask.size(); ++i) mask[at++] = on;
      on = !on;
    }
  }
  return mask;
}

constexpr TDashMask kDash = MakeMask(kDashRuns);
constexpr TDashMask kDot = MakeMask(kDotRuns);
constexpr TDashMask kDashDot = MakeMask(kDashDotRuns);
constexpr TDashMask kDashDotDot = MakeMask(kDashDotDotRuns);

using Wide = __int128;

// The minor offset of step k: floor((2 k minor + major) / (2 major)).
std::int64_t MinorOffset(std::int64_t k, std::int64_t minor, std::int64_t major) {
  return static_cast<std::int64_t>((Wide{2} * k * minor + major) / (Wide{2} * major));
}

// The steps [first, last] whose major coordinate start + sign x k lies in [lo, hi).
bool MajorRange(std::int64_t start, int sign, std::int64_t lo, std::int64_t hi, std::int64_t& first,
                std::int64_t& last) {
  if (sign > 0) {
    first = std::max(first, lo - start);
    last = std::min(last, hi - 1 - start);
  } else {
    first = std::max(first, start - (hi - 1));
    last = std::min(last, start - lo);
  }
  return first <= last;
}

// The steps within [first, last] whose minor offset lies in [mlo, mhi]; the offset grows with k.
bool MinorRange(std::int64_t minor, std::int64_t major, std::int64_t mlo, std::int64_t mhi, std::int64_t& first,
                std::int64_t& last) {
  // Smallest k with offset >= mlo.
  std::int64_t lo = first, hi = last + 1;
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (MinorOffset(mid, minor, major) >= mlo) hi = mid; else lo = mid + 1;
  }
  first = lo;
  // Largest k with offset <= mhi.
  lo = first - 1, hi = last;
  while (lo < hi) {
    const std::int64_t mid = hi - (hi - lo) / 2;
    if (MinorOffset(mid, minor, major) <= mhi) lo = mid; else hi = mid - 1;
  }
  last = lo;
  return first <= last;
}

}  // namespace

const TDashMask* DashMaskOf(TPenStyle style) {
  switch (style) {
    case psDash: return &kDash;
    case psDot: return &kDot;
    case psDashDot: return &kDashDot;
    case psDashDotDot: return &kDashDotDot;
    default: return nullptr;
  }
}

std::span<const int> DashRunsOf(TPenStyle style) {
  switch (style) {
    case psDash: return kDashRuns;
    case psDot: return kDotRuns;
    case psDashDot: return kDashDotRuns;
    case psDashDotDot: return kDashDotDotRuns;
    default: return {};
  }
}

std::uint32_t ApplyPenMode(TPenMode mode, std::uint32_t pen, std::uint32_t dest) {
  switch (mode) {
    case pmBlack: return 0;
    case pmWhite: return 0xFFFFFF;
    case pmNop: return dest;
    case pmNot: return ~dest;
    case pmCopy: return pen;
    case pmNotCopy: return ~pen;
    case pmMergePenNot: return pen | ~dest;
    case pmMaskPenNot: return pen & ~dest;
    case pmMergeNotPen: return ~pen | dest;
    case pmMaskNotPen: return ~pen & dest;
    case pmMerge: return pen | dest;
    case pmNotMerge: return ~(pen | dest);
    case pmMask: return pen & dest;
    case pmNotMask: return ~(pen & dest);
    case pmXor: return pen ^ dest;
    case pmNotXor: return ~(pen ^ dest);
  }
  return pen;
}

void StepLine(const TPixelTarget& target, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              std::int64_t& phase) {
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  const std::int64_t startPhase = phase % 24;
  phase = (startPhase + major % 24) % 24;
  if (major == 0 || target.Bits == nullptr || target.Mode == pmNop) return;
  const int majorSign = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int minorSign = (xMajor ? dy : dx) >= 0 ? 1 : -1;
  const std::int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  const std::int64_t aLo = xMajor ? target.Left : target.Top, aHi = xMajor ? target.Right : target.Bottom;
  const std::int64_t bLo = xMajor ? target.Top : target.Left, bHi = xMajor ? target.Bottom : target.Right;
  std::int64_t first = 0, last = major - 1;
  const bool startInside = x0 >= target.Left && x0 < target.Right && y0 >= target.Top && y0 < target.Bottom;
  const bool endInside = x1 >= target.Left && x1 < target.Right && y1 >= target.Top && y1 < target.Bottom;
  if (!(startInside && endInside)) {
    if (!MajorRange(a0, majorSign, aLo, aHi, first, last)) return;
    const std::int64_t mlo = minorSign > 0 ? bLo - b0 : b0 - (bHi - 1);
    const std::int64_t mhi = minorSign > 0 ? bHi - 1 - b0 : b0 - bLo;
    if (!MinorRange(minor, major, mlo, mhi, first, last)) return;
  }
  // Incremental stepping from the first visible step: offset q, remainder r of 2 major.
  std::int64_t q = 0, r = major;
  if (first > 0) {
    const Wide numerator = Wide{2} * first * minor + major;
    q = static_cast<std::int64_t>(numerator / (Wide{2} * major));
    r = static_cast<std::int64_t>(numerator % (Wide{2} * major));
  }
  const std::int64_t twoMajor = 2 * major, twoMinor = 2 * minor;
  const std::int64_t a = a0 + majorSign * first, bb = b0 + minorSign * q;
  std::uint32_t* pixel = target.Bits + (xMajor ? bb : a) * target.Stride + (xMajor ? a : bb);
  const std::ptrdiff_t majorStep = xMajor ? majorSign : majorSign * target.Stride;
  const std::ptrdiff_t minorStep = xMajor ? minorSign * target.Stride : minorSign;
  // Every pen mode works bit by bit: with the pen fixed, each bit of the result is 0, 1, the
  // pixel's bit or its inverse, so the mode is (pixel & keep) ^ flip (the top byte set).
  const std::uint32_t onBlack = ApplyPenMode(target.Mode, target.Pen, 0) & 0xFFFFFFu;
  const std::uint32_t onWhite = ApplyPenMode(target.Mode, target.Pen, 0xFFFFFFu) & 0xFFFFFFu;
  const std::uint32_t keep = onBlack ^ onWhite, flip = onBlack | 0xFF000000u;
  std::size_t dashAt = static_cast<std::size_t>((startPhase + first % 24) % 24);
  for (std::int64_t k = first; k <= last; ++k) {
    if (target.Dash == nullptr || (*target.Dash)[dashAt]) *pixel = (*pixel & keep) ^ flip;
    if (++dashAt == 24) dashAt = 0;
    pixel += majorStep;
    r += twoMinor;
    if (r >= twoMajor) r -= twoMajor, pixel += minorStep;
  }
}
