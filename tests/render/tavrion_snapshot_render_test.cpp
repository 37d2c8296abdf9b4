// The snapshot of the plot control from its raster back buffer: a frame's own pixels, or
// the whole control's.
#include <gtest/gtest.h>

#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_tavrion.h"
#include "tests/support/ScriptedPlotWindow.h"

namespace {

TEST(TavrionSnapshot, CopiesTheFramePixelsFromTheBackBuffer) {
  TRasterCanvas canvas{300, 200};
  tavtest::ScriptedPlotWindow window{300, 200, &canvas};
  cls_Tavrion control{window, nullptr};
  control.AppendFrame();
  control.AppendFrame();
  control.Paint();
  const cls_Frame& second = *control.Frames.back();
  // Marks at the second frame's upper-left and lower-right pixels.
  const TColor mark = RGBColor(12, 200, 34), other = RGBColor(250, 3, 90);
  const int left = second.GetLeft(), top = second.GetTop();
  const int right = left + second.Width - 1, bottom = top + second.Height - 1;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = mark;
  canvas.FillRect(TRect{left, top, left + 1, top + 1});
  canvas.Brush.Color = other;
  canvas.FillRect(TRect{right, bottom, right + 1, bottom + 1});

  TPixelImage picture;
  control.Snapshot(picture, &second);
  ASSERT_EQ(picture.Width, second.Width);
  ASSERT_EQ(picture.Height, second.Height);
  EXPECT_EQ(picture.At(0, 0), mark);
  EXPECT_EQ(picture.At(second.Width - 1, second.Height - 1), other);

  control.Snapshot(picture, nullptr);
  ASSERT_EQ(picture.Width, 300);
  ASSERT_EQ(picture.Height, 200);
  EXPECT_EQ(picture.At(left, top), mark);
  EXPECT_EQ(picture.At(right, bottom), other);
}

}  // namespace
