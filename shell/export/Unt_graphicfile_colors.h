// The colour reduction of GIF pictures: a palette of at most 256 colours for a picture and
// the index of each pixel in it. A picture of 256 colours or fewer keeps them exactly; a
// richer one gets a median-cut palette of 256 colours (every channel at its full 8 bits)
// and Floyd-Steinberg dithering.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Graphics.h"

namespace nms_GraphicColors {

struct st_IndexedPicture {
  // The palette, each colour 0x00BBGGRR; 1 to 256 entries.
  std::vector<TColor> Palette;
  // One palette index per pixel, rows from the top.
  std::vector<std::uint8_t> Indexes;
  // True when every pixel has its own colour (no reduction, no dithering).
  bool Exact = false;
};

// The picture must not be empty (width and height at least 1, pixels for all of them).
// `progress`, when given, receives the percentage of rows done.
st_IndexedPicture ReduceColors(const TPixelImage& picture, const std::function<void(int)>& progress = {});

}  // namespace nms_GraphicColors
