// Drawing helpers that the plot objects share on top of the canvas: rotated text.
#pragma once
#include <string_view>

#include "platform/Canvas.h"

namespace nms_TavCommon {

// Writes `text` at (x, y) (pixels, the top-left of the text cell before turning) with a copy
// of the canvas font turned by `angle` degrees counter-clockwise: escapement and orientation
// angle x 10 tenths of a degree. The canvas font and the pen position are the same afterwards.
// The y axis label uses 90 (reading upward).
void TextOutRotated(TCanvas& canvas, int x, int y, std::string_view text, int angle);

}  // namespace nms_TavCommon
