// The metafile export: size, foil, drawing and file.
#include "shell/export/Unt_exportmetafile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/Unt_log.h"
#include "platform/Exceptions.h"
#include "platform/MetafileCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"

namespace nms_ExportMetafile {

// The size is the frame's size when one is given, otherwise the plot's bounds, times the
// magnification. It is computed in 64 bits so the product cannot overflow before the check. For
// example, magnification 3 and width 400 give 1200.
st_MetafileSize MetafileSize(cls_Tavrion& plot, const cls_Frame* frame, int magnification, cls_Log* log) {
  if (magnification < 1) {
    if (log != nullptr) log->Warning("MetafileMagnification", "below 1, 1 used");
    magnification = 1;
  }
  const TRect bounds = plot.BoundsRect();
  const std::int64_t width = static_cast<std::int64_t>(magnification) * (frame != nullptr ? frame->Width : bounds.Width());
  const std::int64_t height =
      static_cast<std::int64_t>(magnification) * (frame != nullptr ? frame->Height : bounds.Height());
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  if (width > kMax || height > kMax)
    throw Exception("Metafile too large: " + std::to_string(width) + " x " + std::to_string(height));
  // A zero or negative width or height throws instead of making an empty metafile.
  if (width < 1 || height < 1) throw Exception("Nothing to export: the plot has no size");
  return {static_cast<int>(width), static_cast<int>(height)};
}

bool ExportMetafile(cls_Tavrion& plot, cls_Frame* frame, int magnification, const std::string& path,
                    TTextMeasurer& measurer, cls_Log* log, std::string* bytes) {
  // Every Exception from sizing, drawing or saving is logged, and false is returned with nothing
  // further written.
  try {
    const st_MetafileSize size = MetafileSize(plot, frame, magnification, log);
    TMetafileCanvas canvas(size.Width, size.Height, measurer);
    // `MetafileSize` clamps only its own copy of `magnification`, so the foil's scale clamps it
    // again to at least 1.
    cls_Foil foil{&canvas, TRect{0, 0, size.Width, size.Height}, static_cast<double>(std::max(magnification, 1)), true};
    plot.PaintOnFoil(frame, &foil);
    // A path of one character or fewer is not saved; the bytes can still be returned.
    if (path.size() > 1) canvas.SaveToFile(path);
    if (bytes != nullptr) *bytes = canvas.Finish();
    return true;
  } catch (const Exception& e) {
    if (log != nullptr) log->Error(e.Message, "");
    return false;
  }
}

}  // namespace nms_ExportMetafile
