// The overlay figures on the raster back buffer: each one changes the picture, and drawing
// then erasing it leaves the buffer byte-identical; after a paint, erasing draws nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "common/Unt_tavcommon.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"
#include "tests/support/ScriptedPlotWindow.h"

namespace {

class DrawerRenderTest : public ::testing::Test {
protected:
  TRasterCanvas canvas{400, 300};
  tavtest::ScriptedPlotWindow window{400, 300, &canvas};
  cls_Tavrion control{window, nullptr};
  cls_VolatileDrawer& drawer = *control.Drawer;

  void SetUp() override {
    control.AppendFrame();
    cls_Frame& frame = *control.Frames.front();
    frame.SetXView(0, 360);
    frame.SetYView(0, 260);
    control.Paint();
  }
  QImage Picture() const { return canvas.Image().copy(); }
};

TEST_F(DrawerRenderTest, DrawAndEraseLeaveTheBufferAsItWas) {
  struct Case {
    const char* name;
    std::function<void()> draw, erase;
  } cases[] = {
      {"drop zone", [&] { drawer.DrawMarkZone(TRect{20, 20, 200, 150}); }, [&] { drawer.EraseMarkZone(); }},
      {"pan line", [&] { drawer.DrawPanLine(TPoint{30, 40}, TPoint{300, 200}); }, [&] { drawer.ErasePanLine(); }},
      {"rubber band outline", [&] { drawer.DrawSelRect(TRect{50, 60, 250, 220}); }, [&] { drawer.EraseSelRect(); }},
      {"rubber band filled",
       [&] {
         drawer.SelRectAreaColor = RGBColor(200, 30, 40);
         drawer.DrawSelRect(TRect{50, 60, 250, 220});
       },
       [&] { drawer.EraseSelRect(); }},
      {"measure cross with read-outs",
       [&] {
         drawer.ViewAbscissaLine = drawer.ViewOrdinateLine = drawer.ViewSlopeLine = true;
         control.PointValues = st_TrackValues{120, 150, 0, 0, 0.7};
         drawer.DrawMeasureB();
       },
       [&] { drawer.EraseMeasureB(); }},
      {"reference cross",
       [&] {
         drawer.ViewAbscissaLine = drawer.ViewOrdinateLine = true;
         control.PointValues = st_TrackValues{60, 80, 0, 0, nms_TavCommon::NaN};
         drawer.SetMeasureA(false);
       },
       [&] { drawer.EraseMeasureA(); }},
      {"highlighter dot",
       [&] {
         drawer.PrepareHighlighter();
         drawer.StrokeTo(TPoint{0, 0}, TPoint{100, 100});
       },
       [&] { drawer.StrokeTo(TPoint{0, 0}, TPoint{100, 100}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage before = Picture();
    c.draw();
    EXPECT_NE(Picture(), before) << "the figure drew nothing";
    c.erase();
    EXPECT_EQ(Picture(), before);
  }
}

// The outline of the rubber band covers the pixels a rectangle's outline covers.
TEST_F(DrawerRenderTest, RubberBandOutlineIsTheRectangleOutline) {
  const QImage before = Picture();
  drawer.SelRectLineStyle = psSolid;
  drawer.DrawSelRect(TRect{250, 220, 50, 60});
  const QImage band = Picture();
  drawer.EraseSelRect();
  canvas.Pen = TPen{drawer.SelRectLineColor, 1, psSolid, pmNotXor};
  canvas.Brush.Style = bsClear;
  canvas.Rectangle(TRect{50, 60, 250, 220});
  EXPECT_EQ(Picture(), band);
  canvas.Rectangle(TRect{50, 60, 250, 220});
  EXPECT_EQ(Picture(), before);
}

// The read-outs take the canvas's way for volatile texts; the paint after them (the last
// cross is still on the screen) paints the picture it painted before, pixel for pixel.
TEST_F(DrawerRenderTest, APaintAfterTheReadOutsPaintsTheSamePicture) {
  cls_Frame& frame = *control.Frames.front();
  frame.Title = "Servo drive";
  control.Paint();
  const QImage painted = Picture();
  drawer.ViewAbscissaLine = drawer.ViewOrdinateLine = drawer.ViewSlopeLine = true;
  for (int i = 0; i < 5; ++i) {
    control.PointValues = st_TrackValues{100.0 + i, 150.0 + 3 * i, 0, 0, 0.7};
    drawer.DrawMeasureB();
    EXPECT_NE(Picture(), painted);
    if (i < 4) drawer.EraseMeasureB();
  }
  EXPECT_FALSE(canvas.VolatileTexts);
  control.Paint();
  EXPECT_EQ(Picture(), painted);
}

TEST_F(DrawerRenderTest, ErasingAfterAPaintDrawsNothing) {
  drawer.DrawSelRect(TRect{50, 60, 250, 220});
  const QImage withFigure = Picture();
  ++control.PaintCount;  // as a paint would count, without touching the pixels
  drawer.EraseSelRect();
  EXPECT_EQ(Picture(), withFigure);
  // A real paint covers the figure and forgets it.
  drawer.DrawPanLine(TPoint{30, 40}, TPoint{300, 200});
  control.Paint();
  const QImage painted = Picture();
  drawer.ErasePanLine();
  EXPECT_EQ(Picture(), painted);
}

TEST_F(DrawerRenderTest, PencilStaysUntilThePaint) {
  const QImage before = Picture();
  drawer.PreparePencil();
  drawer.StrokeTo(TPoint{10, 10}, TPoint{300, 250});
  const QImage stroked = Picture();
  EXPECT_NE(stroked, before);
  drawer.StrokeTo(TPoint{10, 10}, TPoint{300, 250});  // copy mode: drawing again changes nothing
  EXPECT_EQ(Picture(), stroked);
  EXPECT_EQ(canvas.Pixel(10, 10), RGBColor(128, 128, 128));
}

}  // namespace
