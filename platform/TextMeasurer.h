// The size of a text in a font, for canvases that keep no pixels of their own (the metafile
// writer): they measure through the font engine of the raster canvas, so that the plot lays
// out its texts the same on every backend.
#pragma once
#include <string_view>
#include <vector>

#include "platform/Graphics.h"

class TTextMeasurer {
public:
  virtual ~TTextMeasurer() = default;
  // Width and height of the text's cell in the font, unrotated, as TCanvas::TextExtent.
  virtual TSize TextExtent(const TFont& font, std::string_view text) = 0;
  // For each UTF-16 unit i of the text, how far from the text's start the unit ends as the
  // whole text is laid out (with kerning between neighbours), rounded to whole pixels: the
  // advances of the characters are the differences. One pass over the text, however long;
  // the last may differ from TextExtent's width by the rounding.
  virtual std::vector<int> PrefixWidths(const TFont& font, std::u16string_view units) = 0;
};
