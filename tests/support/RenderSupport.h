// Test helper: a data file parsed and loaded into a frame of a given size, drawn whole on
// a raster canvas of that size as the plot control paints it on the screen, and written to
// a PNG file. Header only and Qt-bound: only test programs that link the plot engine and
// the raster canvas include it (the shared support library links neither).
#pragma once
#include <QImage>
#include <QString>
#include <string>

#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "tests/support/PlotTestSupport.h"

namespace tavtest {

// A frame with a scripted owner, placed at the canvas's upper-left corner and as large as
// the canvas, and made ready as the plot control makes a new frame ready: margins for the
// screen foil, then its legend reset to the frame's size (a legend still sized 0 x 0 would
// lay out its first rows without spacing).
class FrameRender {
public:
  FrameRender(int width, int height) : canvas(width, height), width_(width), height_(height) {
    PlaceFrame(frame, 0, 0, width, height, ScreenMargin(frame.BaseMarginX, width),
               ScreenMargin(frame.BaseMarginY, height));
    frame.Legend->Reset();
  }

  ScriptedPlotHost host;
  cls_Frame frame{&host};
  TRasterCanvas canvas;

  // Parses the file and loads its columns into the frame (parse errors propagate).
  void Load(const std::string& dataPath) { LoadDataFile(frame, dataPath); }
  // Draws the frame through DrawOnFoil on a foil of that scale (1: the screen; a printed
  // or exported picture has its width over the screen's) and returns the pixels. The host
  // reports the scale, as the plot control does while it paints on such a foil.
  const QImage& Render(double scale = 1.0) {
    host.FoilScale = scale;
    cls_Foil foil{&canvas, TRect{0, 0, width_, height_}, scale, false};
    frame.DrawOnFoil(foil);
    return canvas.Image();
  }
  // False when the file cannot be written.
  bool SavePng(const std::string& pngPath) const {
    return canvas.Image().save(QString::fromStdString(pngPath), "PNG");
  }

private:
  // The base margin, or a sixth of the size when the base margin leaves no room.
  static int ScreenMargin(int base, int size) { return size - 2 * base < 1 ? size / 6 : base; }
  int width_, height_;
};

// Parses the data file, loads it into a frame of width x height (optionally switched to
// logarithmic axes after the load's fit), draws it and writes the PNG. False when the PNG
// cannot be written.
inline bool RenderDataFileToPng(const std::string& dataPath, int width, int height, const std::string& pngPath,
                                bool logX = false, bool logY = false) {
  FrameRender render(width, height);
  render.Load(dataPath);
  if (logX) render.frame.SetLogX(true);
  if (logY) render.frame.SetLogY(true);
  render.Render();
  return render.SavePng(pngPath);
}

}  // namespace tavtest
