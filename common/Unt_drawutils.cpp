// Drawing helpers that the plot objects share on top of the canvas: rotated text.
#include "common/Unt_drawutils.h"

namespace nms_TavCommon {

void TextOutRotated(TCanvas& canvas, int x, int y, std::string_view text, int angle) {
  // The canvas selects the turned copy for this one text and its own font again afterwards.
  canvas.TextOutRotated(x, y, text, angle);
}

}  // namespace nms_TavCommon
