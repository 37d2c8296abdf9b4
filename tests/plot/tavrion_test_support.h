// Shared pieces of the plot control tests: a control on a scripted window with its own
// log, frames laid out in given rows with known margins, and the lines the log received.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "platform/Cursors.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrion.h"
#include "tests/support/ScriptedPlotWindow.h"

namespace tavriontest {

class ControlTest : public ::testing::Test {
protected:
  explicit ControlTest(int width = 640, int height = 480) : window(width, height) {}

  void SetUp() override {
    // The frames are numbered from 1, as in a program just started.
    cls_Frame::RestartNumbering();
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("test", nullptr);
    control = std::make_unique<cls_Tavrion>(window, log.get());
  }
  void TearDown() override { control.reset(); }

  // Frames made directly in the given rows (a frame per count), margins 10 x 10, laid out
  // on the screen with the gap; the last frame is current.
  void MakeRows(const std::vector<std::uint32_t>& rows, int gap) {
    control->PlotMargin = gap;
    for (std::uint32_t count : rows)
      for (std::uint32_t i = 0; i < count; ++i) {
        auto* frame = new cls_Frame(control.get());
        frame->MarginX = frame->MarginY = 10;
        control->Frames.push_back(frame);
      }
    control->Rows = rows;
    control->CurrentFrame = std::prev(control->Frames.end());
    control->ArrangeFrames();
  }

  cls_Frame* FrameAt(std::size_t index) {
    auto it = control->Frames.begin();
    std::advance(it, index);
    return *it;
  }
  cls_Tavrion::FrameList::iterator PositionOf(std::size_t index) {
    auto it = control->Frames.begin();
    std::advance(it, index);
    return it;
  }
  std::size_t IndexOfCurrent() {
    return static_cast<std::size_t>(std::distance(control->Frames.begin(), control->CurrentFrame));
  }
  std::vector<std::string> FrameNames() {
    std::vector<std::string> names;
    for (cls_Frame* f : control->Frames) names.push_back(f->GetName());
    return names;
  }
  // Whether some line of the log contains the text.
  bool Logged(const std::string& text) const {
    for (std::size_t i = 0; i < log->Lines->Count(); ++i)
      if ((*log->Lines)[i].find(text) != std::string::npos) return true;
    return false;
  }

  // Taken first and put back last: the numbering and whatever default a test changes.
  cls_PlotDefaults defaults;
  tavtest::ScriptedPlotWindow window;
  std::unique_ptr<cls_Log> log;
  std::unique_ptr<cls_Tavrion> control;
};

}  // namespace tavriontest
