// Picture files: a captured image saved as a Windows bitmap (Qt's image writer) or a GIF
// picture (giflib, with our own colour reduction), chosen by the file name's extension,
// and the picture part of the save dialog's filter.
#pragma once
#include <functional>
#include <string>

#include "platform/Graphics.h"

// The save-dialog filter part of the picture formats; empty until BuildFilter.
extern std::string GraphicFileFilter;

class cls_GraphicFile {
public:
  // Stage 0 when writing starts, 1 while it goes on (percent done), 2 when it ends.
  using ProgressEvent = std::function<void(int stage, int percent, const std::string& message)>;

  // The image is not owned; it must outlive the object.
  explicit cls_GraphicFile(const TPixelImage* image);

  // Writes the image to the file through the safe writer (a failure leaves any old file as
  // it was). The format is the extension of the file name itself, in any case: ".bmp" or
  // ".gif" (a folder named "x.gif" gives none). True when saved, with Message "TBitmap
  // saved in " + the file name; false with Message the failure's own text: "Save graphic:
  // format not supported, select another filter", "Save graphic: the picture is empty",
  // "Save graphic: a GIF picture is at most 65535 pixels wide and high", the file error.
  bool SaveToFile(const std::string& fileName);

  // Builds GraphicFileFilter once: "Bitmap (*.bmp)|*.bmp|Graphics Interchange Format
  // (*.gif)|*.gif".
  static void BuildFilter();
  static void AddFilter(const std::string& description, const std::string& pattern);

  const TPixelImage* Image = nullptr;
  std::string Message;
  ProgressEvent OnProgress;
};
