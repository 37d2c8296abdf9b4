// Times the metafile export of one frame whose title has 32,000 characters against the
// screen paint of the same frame (a 1000 x 600 plot control, the Qt plot window offscreen,
// one frame of a small track). The export writes every character's advance, which was
// measured prefix by prefix (time in the square of the length: over a minute); it is now
// one pass over the laid-out text.
//
// Target: the export costs at most 20 times the screen paint.
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/BenchSupport.h"
#include "common/Unt_tavcommon.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/PlotWidget.h"
#include "platform/qt/QtTextMeasurer.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "shell/export/Unt_exportmetafile.h"

namespace {

constexpr int Width = 1000;
constexpr int Height = 600;
constexpr std::size_t TitleLength = 32000;
constexpr int Magnification = 5;  // the option's default
constexpr int Runs = 3;

std::string Num(double v) { return nms_TavCommon::NumberToText(v, 4, 3); }

// A data file with the long title and a few samples.
std::string TitledData() {
  std::string title;
  const char* words[] = {"Servo ", "drive ", "AVATAR ", "log ", "Tavrion ", "To ", "run 42 "};
  for (std::size_t i = 0; title.size() < TitleLength; ++i) title += words[i % 7];
  title.resize(TitleLength);
  std::string text = "#title " + title + "\n#header <t><speed(t)>\n";
  for (int i = 0; i < 200; ++i) text += std::to_string(i) + " " + std::to_string((i * 37) % 101) + "\n";
  return text;
}

}  // namespace

int main() {
  EnsureGuiApplication();
  const std::string data = TitledData();
  cls_StreamParser parser(nullptr);
  std::unique_ptr<cls_ByteSource> source = cls_ByteSource::FromMemory(data.data(), data.size());
  parser.Parse(*source, "");
  TPlotWidget window;
  window.resize(Width, Height);
  cls_Tavrion control(window, nullptr);
  cls_Frame* frame = control.AppendFrame();
  frame->LoadColumns(std::move(parser.Result));
  TQtTextMeasurer measurer;
  control.Paint();  // lays out, sizes the scales, warms the caches
  std::string bytes;
  double paint = 1e300, exported = 1e300;
  // The paint and the export take turns, so that a busy moment of the machine falls on
  // both alike; the best of each counts.
  for (int turn = 0; turn < 2; ++turn) {
    paint = std::min(paint, bench::BestMilliseconds([&] { control.Paint(); }, [] {}, Runs));
    exported = std::min(exported, bench::BestMilliseconds(
                                      [&] {
                                        nms_ExportMetafile::ExportMetafile(control, frame, Magnification, "", measurer,
                                                                           nullptr, &bytes);
                                      },
                                      [] {}, Runs));
  }
  std::printf("one frame, a title of %zu characters, on %d x %d; metafile at magnification %d (%zu bytes)\n",
              TitleLength, Width, Height, Magnification, bytes.size());
  std::printf("  screen paint               %s ms\n", Num(paint).c_str());
  std::printf("  metafile export            %s ms\n", Num(exported).c_str());
  const double ratio = exported / paint;
  std::printf("  export / paint             %s (target <= 20: %s)\n", Num(ratio).c_str(), ratio <= 20 ? "met" : "MISSED");
  return 0;
}
