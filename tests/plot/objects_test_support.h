// The fixture of the foil object tests (axes, grid, legend, markers): a frame at (10, 20),
// 520 x 320 pixels with margins of 10, so the plot area spans columns 20 to 520 and rows 30
// to 330, and a recording canvas whose texts are 6 pixels per character and 13 pixels high.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RecordingCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "tests/support/PlotTestSupport.h"

namespace objectstest {

class FoilObjectTest : public ::testing::Test {
protected:
  tavtest::ScriptedPlotHost host;
  cls_Frame frame{&host};
  TRecordingCanvas canvas;
  cls_Foil foil;

  void SetUp() override {
    canvas.CharWidth = 6;
    canvas.LineHeight = 13;
    foil.Canvas = &canvas;
    tavtest::PlaceFrame(frame, 10, 20, 520, 320, 10, 10);
  }

  // What the object draws on the cleared canvas, at the foil's scale as it is.
  std::vector<std::string> Draw(cls_FoilObject& object) {
    canvas.Clear();
    object.DrawOnFoil(foil);
    return canvas.Trace();
  }
};

}  // namespace objectstest
