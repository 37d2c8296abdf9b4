// Text sizes from the raster canvas's font engine, for the metafile canvas: a text is as
// wide on a metafile as on the screen at the same font size.
#pragma once
#include "platform/TextMeasurer.h"
#include "platform/qt/RasterCanvas.h"

class TQtTextMeasurer : public TTextMeasurer {
public:
  TSize TextExtent(const TFont& font, std::string_view text) override {
    canvas_.Font = font;
    return canvas_.TextExtent(text);
  }
  std::vector<int> PrefixWidths(const TFont& font, std::u16string_view units) override {
    canvas_.Font = font;
    return canvas_.PrefixWidths(units);
  }

private:
  // Keeps no pixels: only its fonts and its measured widths are used.
  TRasterCanvas canvas_{0, 0};
};
