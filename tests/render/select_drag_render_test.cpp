// A frame dragged in select mode over the raster back buffer: the drop zone shows only
// inside the zone it marks, moves with the pointer, and leaves the picture as it was.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"
#include "tests/support/ScriptedPlotWindow.h"

namespace {

// The pixels that differ between the pictures, and the box around them.
struct Difference {
  int Count = 0;
  TRect Box{1 << 30, 1 << 30, -1, -1};
};

Difference Compare(const QImage& a, const QImage& b) {
  Difference d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++d.Count;
        d.Box = TRect{std::min(d.Box.Left, x), std::min(d.Box.Top, y), std::max(d.Box.Right, x + 1),
                      std::max(d.Box.Bottom, y + 1)};
      }
  return d;
}

TEST(SelectDragRender, DropZoneMarksOnlyItsZoneAndLeavesNoTrace) {
  TRasterCanvas canvas{640, 480};
  tavtest::ScriptedPlotWindow window{640, 480, &canvas};
  cls_Tavrion control{window, nullptr};
  control.AppendFrame();
  control.AppendFrame();
  control.Paint();
  const QImage painted = canvas.Image().copy();
  const cls_Frame& top = *control.Frames.front();
  const cls_Frame& bottom = *control.Frames.back();
  const TPoint grab{bottom.GetLeft() + bottom.Width / 2, bottom.GetTop() + bottom.Height / 2};
  const TPoint over{top.GetLeft() + top.Width / 2, top.GetTop() + top.Height / 2};

  window.Events->WindowMouseDown(mbLeft, ssLeft, grab.X, grab.Y);
  window.Events->WindowMouseMove(ssLeft, over.X, over.Y);
  const TRect zone = control.DropZoneAt(over);
  ASSERT_EQ(control.Drawer->MarkZone, zone);
  Difference d = Compare(painted, canvas.Image());
  EXPECT_GT(d.Count, 0);
  EXPECT_GE(d.Box.Left, zone.Left);
  EXPECT_GE(d.Box.Top, zone.Top);
  EXPECT_LE(d.Box.Right, zone.Right);
  EXPECT_LE(d.Box.Bottom, zone.Bottom);

  // Into the band below the last row: the zone there, nothing left of the first.
  window.Events->WindowMouseMove(ssLeft, 320, 476);
  const TRect band = control.DropZoneAt({320, 476});
  ASSERT_EQ(band, (TRect{0, 470, 640, 480}));
  d = Compare(painted, canvas.Image());
  EXPECT_GT(d.Count, 0);
  EXPECT_GE(d.Box.Top, band.Top);

  window.Events->WindowMouseUp(mbLeft, 0, 320, 476);
  EXPECT_EQ(Compare(painted, canvas.Image()).Count, 0) << "the release erased the zone";
  EXPECT_EQ(control.Frames.back(), &bottom);  // placed in a new bottom row: its old place
  EXPECT_EQ(control.Rows, (std::vector<std::uint32_t>{1, 1}));
}

}  // namespace
