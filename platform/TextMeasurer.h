// The size of a text in a font, for canvases that keep no pixels of their own (the metafile
// writer): they measure through the font engine of the raster canvas, so that the plot lays
// out its texts the same on every backend.
#pragma once
#include <string_view>

#include "platform/Graphics.h"

class TTextMeasurer {
public:
  virtual ~TTextMeasurer() = default;
  // Width and height of the text's cell in the font, unrotated, as TCanvas::TextExtent.
  virtual TSize TextExtent(const TFont& font, std::string_view text) = 0;
};
