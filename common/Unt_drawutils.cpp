// Drawing helpers that the plot objects share on top of the canvas: rotated text.
#include "common/Unt_drawutils.h"

namespace nms_TavCommon {

void TextOutRotated(TCanvas& canvas, int x, int y, std::string_view text, int angle) {
  // The canvas selects the turned copy for this one text and its own font again afterwards.
  // Its TextOut moves the pen behind the text; a label written on the side leaves it where it
  // was, so a line drawn next goes on from there.
  const TPoint pen = canvas.PenPos();
  canvas.TextOutRotated(x, y, text, angle);
  canvas.MoveTo(pen.X, pen.Y);
}

}  // namespace nms_TavCommon
