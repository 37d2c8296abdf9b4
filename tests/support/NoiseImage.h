// Test helper: a picture of varied colours, so that every pen mode changes every pixel it
// touches. Header only.
#pragma once
#include "platform/Graphics.h"

namespace tavtest {

inline TPixelImage NoiseImage(int width, int height) {
  TPixelImage noise;
  noise.Width = width;
  noise.Height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      noise.Pixels.push_back(RGBColor((x * 37 + y * 11) & 0xFF, (x * 5) ^ (y * 29), (x * y * 13) & 0xFF));
  return noise;
}

}  // namespace tavtest
