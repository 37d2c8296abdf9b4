// The plot, or one frame of it, drawn into an enhanced metafile: its size from the
// magnification, the metafile foil, the drawing through the plot control, the file.
#pragma once
#include <string>

#include "platform/TextMeasurer.h"

class cls_Frame;
class cls_Log;
class cls_Tavrion;

namespace nms_ExportMetafile {

struct st_MetafileSize {
  int Width = 0;
  int Height = 0;
};

// Magnification times the frame's size, or the plot control's without a frame. A
// magnification below 1 counts as 1, with the warning "MetafileMagnification" / "below 1,
// 1 used". Raises Exception "Metafile too large: " + width + " x " + height (the products,
// in 64 bits) when a side does not fit 32 bits, and "Nothing to export: the plot has no
// size" when a side is below 1.
st_MetafileSize MetafileSize(cls_Tavrion& plot, const cls_Frame* frame, int magnification, cls_Log* log);

// Draws the frame (or the whole plot) on a metafile foil (scale = magnification, fonts
// scaled) and writes it to `path` through the safe writer when the path has more than one
// character. `bytes`, when given, receives the metafile (the clipboard's copy). True on
// success; a failure (a size refused, a file that cannot be written) logs the error with
// its own text and returns false, leaving any old file untouched. Texts are measured by
// `measurer`, the font engine of the screen.
bool ExportMetafile(cls_Tavrion& plot, cls_Frame* frame, int magnification, const std::string& path,
                    TTextMeasurer& measurer, cls_Log* log, std::string* bytes = nullptr);

}  // namespace nms_ExportMetafile
