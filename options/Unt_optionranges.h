// The ranges of the numeric options whose values a property page edits as well: the page
// refuses a value outside its range, and applying the options keeps the option's default
// for one, so that an option file cannot set what the pages would never let through.
#pragma once

#include <limits>

namespace nms_OptionRanges {

struct st_Range {
  int Low;
  int High;
  constexpr bool Holds(int value) const { return value >= Low && value <= High; }
};

// A line weight in pixels: a frame's border, a track's or a marker's line.
inline constexpr st_Range LineWeight{0, 100};
// A frame's margins and a legend's spacing, in pixels.
inline constexpr st_Range Margin{0, 1000};
// The samples a track draws per pixel.
inline constexpr st_Range SampPerPix{1, std::numeric_limits<int>::max()};
// The length of a legend's track stroke, in pixels.
inline constexpr st_Range StrokeLength{0, 1000};

}  // namespace nms_OptionRanges
