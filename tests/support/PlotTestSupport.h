// Helpers of the plot tests: a scripted plot control that records what frames and tracks
// ask of it, the placing of a frame at a known rectangle with known margins, and the
// parsing of a data file into a frame as the program opens one.
// Header only: the support library does not link the plot engine.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"

#include "common/Unt_tavcommon.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plothost.h"

namespace tavtest {

class ScriptedPlotHost : public cls_PlotHost {
public:
  struct Box {
    std::string Text, Caption;
    TMsgKind Kind;
    TMsgButtons Buttons;
    int DefaultButton;
  };

  // What the host offers.
  TFont Font;
  int SampPerPix = 1;
  cls_Log* Log = nullptr;
  double FoilScale = 1;
  int FloatPrecision = 12;
  const cls_Frame* CurrentFrame = nullptr;
  bool MarkCurrentFrame = true;
  bool NoBackground = false;
  // Answers of the boxes in order; the default button when empty.
  std::deque<int> Answers;

  // What was asked of it.
  int LayoutChangedCount = 0;
  int InvalidateCount = 0;
  int ArrangeCount = 0;
  std::vector<TMsgKind> Beeps;
  std::vector<Box> Boxes;

  const TFont& GetPlotFont() const override { return Font; }
  int GetSampPerPix() const override { return SampPerPix; }
  cls_Log* GetLog() override { return Log; }
  double GetFoilScale() const override { return FoilScale; }
  std::string FloatToText(double value) const override {
    return nms_TavCommon::NumberToText(value, FloatPrecision, 3);
  }
  void FireLayoutChanged() override { ++LayoutChangedCount; }
  void InvalidatePlot() override { ++InvalidateCount; }
  void ArrangeFrames() override { ++ArrangeCount; }
  bool IsCurrentFrame(const cls_Frame* frame) const override { return frame == CurrentFrame; }
  bool GetMarkCurrentFrame() const override { return MarkCurrentFrame; }
  bool GetNoBackground() const override { return NoBackground; }
  int ShowMessageBox(const std::string& text, const std::string& caption, TMsgKind kind, TMsgButtons buttons,
                     int defaultButton) override {
    Beeps.push_back(kind);
    Boxes.push_back({text, caption, kind, buttons, defaultButton});
    if (Answers.empty()) return defaultButton;
    const int answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
};

// Puts the frame at (left, top) with the given size and margins in effect, as a layout and
// a draw on the screen would leave it; the scales are not recomputed.
inline void PlaceFrame(cls_Frame& frame, int left, int top, int width, int height, int marginX, int marginY) {
  frame.Left = left;
  frame.Top = top;
  frame.Width = width;
  frame.Height = height;
  frame.MarginX = marginX;
  frame.MarginY = marginY;
}

// Parses the data file with the parser's default delimiters and hands the columns over to
// the frame (cls_Frame::LoadColumns), as the program does. Parse errors propagate.
inline void LoadDataFile(cls_Frame& frame, const std::string& path, cls_Log* log = nullptr) {
  std::unique_ptr<cls_ByteSource> source = cls_ByteSource::OpenFile(path);
  cls_StreamParser parser(log);
  parser.Parse(*source, "");
  frame.LoadColumns(std::move(parser.Result));
}

}  // namespace tavtest
