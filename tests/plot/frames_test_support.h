// Shared pieces of the frame tests: a track that is only an extent and counts its draws,
// and a frame placed at a known rectangle.
#pragma once
#include <gtest/gtest.h>

#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"
#include "tests/support/PlotTestSupport.h"

namespace frametest {

class ExtentTrack : public cls_Track {
public:
  ExtentTrack(double xMin, double xMax, double yMin, double yMax) : cls_Track("t", nullptr) {
    XMin = xMin;
    XMax = xMax;
    YMin = yMin;
    YMax = yMax;
  }
  int Draws = 0;
  // The pen the canvas held when the track drew (later objects change the canvas).
  TPen DrawnPen;
  void Draw(cls_Foil&) override {
    ++Draws;
    if (Canvas != nullptr) DrawnPen = Canvas->Pen;
  }
  bool IsOver(const TPoint&) override { return false; }
  int PointsCount() const override { return 0; }
  double MinStep() const override { return 0; }
};

// A frame whose plot area is 500 x 300 pixels: columns 20 to 520, rows 30 to 330.
class FrameTest : public ::testing::Test {
protected:
  tavtest::ScriptedPlotHost host;
  cls_Frame frame{&host};
  void SetUp() override { tavtest::PlaceFrame(frame, 10, 20, 520, 320, 10, 10); }
  // Gives the frame a track with that extent and returns it (the frame owns it).
  ExtentTrack* AddExtent(double xMin, double xMax, double yMin, double yMax) {
    auto* track = new ExtentTrack(xMin, xMax, yMin, yMax);
    frame.Tracks.push_back(track);
    return track;
  }
};

}  // namespace frametest
