// Picture files: BMP through Qt's image writer, GIF through giflib.
#include "shell/export/Unt_graphicfile.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <memory>

#include "platform/Exceptions.h"
#include "platform/SafeFile.h"
#include "shell/export/Unt_export.h"
#include "shell/export/Unt_graphicfile_colors.h"

// This is filled once by BuildFilter and shared by every save dialog that splices it in.
std::string GraphicFileFilter;

namespace {

struct st_GraphicFormat {
  const char* Extension;
  const char* Description;
};
// The order of this table is the order of the picture entries in the filter.
constexpr st_GraphicFormat kFormats[] = {
    {".bmp", "Bitmap (*.bmp)"},
    {".gif", "Graphics Interchange Format (*.gif)"},
};

// The picture is encoded in memory, so that WriteFileSafely can write the whole file in one step.
std::string BitmapBytes(const TPixelImage& picture) {
  QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
  for (int y = 0; y < picture.Height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.Width; ++x) {
      const TColor c = ColorToRGB(picture.At(x, y));
      line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "bmp");
  // An encoder failure becomes an Exception carrying Qt's own error text; SaveToFile catches it.
  if (!writer.write(image)) throw Exception("Save graphic: " + writer.errorString().toStdString());
  return bytes.toStdString();
}

// This is giflib's output callback: UserData is the string given to EGifOpen, and returning the
// full length reports every byte as written.
int CollectBytes(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  return length;
}

[[noreturn]] void GifFailed(int error) {
  const char* text = GifErrorString(error);
  throw Exception(std::string("Save graphic: ") + (text != nullptr ? text : "GIF error"));
}

std::string GifBytes(const TPixelImage& picture, const cls_GraphicFile::ProgressEvent& progress) {
  // GIF stores its sizes in 16-bit fields.
  if (picture.Width > 65535 || picture.Height > 65535)
    throw Exception("Save graphic: a GIF picture is at most 65535 pixels wide and high");
  const nms_GraphicColors::st_IndexedPicture indexed = nms_GraphicColors::ReduceColors(picture, [&](int percent) {
    // Colour reduction fills the first 90% of the progress, so 50% reduced is reported as 45.
    if (progress) progress(1, percent * 9 / 10, "");
  });
  // The colour table holds a power of two of entries, at least 2.
  int bits = 1;
  while ((1 << bits) < static_cast<int>(indexed.Palette.size())) ++bits;
  std::vector<GifColorType> colours(static_cast<std::size_t>(1) << bits, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < indexed.Palette.size(); ++i)
    colours[i] = {GetRValue(indexed.Palette[i]), GetGValue(indexed.Palette[i]), GetBValue(indexed.Palette[i])};
  const std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
      GifMakeMapObject(1 << bits, colours.data()), GifFreeMapObject);
  if (!map) throw Exception("Save graphic: out of memory");
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, CollectBytes, &error);
  if (gif == nullptr) GifFailed(error);
  // EGifCloseFile releases the handle even when it fails, so gif is cleared, and a failed close
  // gives its error code.
  const auto close = [&] {
    int closeError = 0;
    const int result = EGifCloseFile(gif, &closeError);
    gif = nullptr;
    return result == GIF_OK ? GIF_OK : closeError;
  };
  if (EGifPutScreenDesc(gif, picture.Width, picture.Height, bits, 0, map.get()) != GIF_OK ||
      EGifPutImageDesc(gif, 0, 0, picture.Width, picture.Height, false, nullptr) != GIF_OK) {
    // The error is read before close, because close releases gif.
    const int failed = gif->Error;
    close();
    GifFailed(failed);
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(picture.Width));
  for (int y = 0; y < picture.Height; ++y) {
    const auto* row = indexed.Indexes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width);
    // Rows are copied into a buffer because EGifPutLine takes a non-const pointer; Indexes holds
    // the pixels row by row.
    std::copy(row, row + picture.Width, line.begin());
    if (EGifPutLine(gif, line.data(), picture.Width) != GIF_OK) {
      const int failed = gif->Error;
      close();
      GifFailed(failed);
    }
  }
  // Closing writes the last data, so its error is reported like the others.
  const int closed = close();
  if (closed != GIF_OK) GifFailed(closed);
  return bytes;
}

}  // namespace

cls_GraphicFile::cls_GraphicFile(const TPixelImage* image) : Image(image) { BuildFilter(); }

bool cls_GraphicFile::SaveToFile(const std::string& fileName) {
  try {
    const std::string extension = nms_Export::ExtensionOf(fileName);
    if (extension != ".bmp" && extension != ".gif")
      throw Exception("Save graphic: format not supported, select another filter");
    // Pixels must hold at least Width times Height entries before any encoder reads them.
    if (Image == nullptr || Image->Width < 1 || Image->Height < 1 ||
        Image->Pixels.size() < static_cast<std::size_t>(Image->Width) * static_cast<std::size_t>(Image->Height))
      throw Exception("Save graphic: the picture is empty");
    if (OnProgress) OnProgress(0, 0, "");
    const std::string bytes = extension == ".bmp" ? BitmapBytes(*Image) : GifBytes(*Image, OnProgress);
    // A write failure reaches the catch below as an Exception carrying its own message.
    WriteFileSafely(fileName, bytes);
    if (OnProgress) OnProgress(2, 100, "");
    Message = "TBitmap saved in " + fileName;
    return true;
  } catch (const Exception& e) {
    // Stage 2 is reported on failure too, even when the format check failed before stage 0 was
    // sent.
    if (OnProgress) OnProgress(2, 100, "");
    Message = e.Message;
    return false;
  }
}

void cls_GraphicFile::BuildFilter() {
  // Once the filter is filled, later calls add nothing, so the entries are never duplicated.
  if (!GraphicFileFilter.empty()) return;
  for (const st_GraphicFormat& format : kFormats) AddFilter(format.Description, std::string("*") + format.Extension);
}

void cls_GraphicFile::AddFilter(const std::string& description, const std::string& pattern) {
  // "|" separates each description|pattern pair from the previous one.
  if (!GraphicFileFilter.empty()) GraphicFileFilter += "|";
  GraphicFileFilter += description + "|" + pattern;
}
