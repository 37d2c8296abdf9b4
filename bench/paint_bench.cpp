// Times the plot control's paint: a 1600 x 900 control (the Qt plot window, offscreen)
// with 4 frames in two rows, each holding the 3 tracks of a generated 1,000,000-row servo
// log. In the same run it measures the reference: the twelve tracks drawn alone, each
// through its own DrawOnFoil on the same foil and frames. And it times overlay figures
// drawn and erased (the rubber band, a measure cross with its read-outs) against the full
// paint, at that sample count and at a tenth of it.
//
// Targets: the full paint costs at most 1.2 x the tracks' own draws (the control adds
// little); a figure drawn and erased costs under 1/100 of a full paint, whatever the sample
// count (it never repaints).
#include <algorithm>
#include <iterator>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "common/Unt_tavcommon.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_importexport.h"
#include "import/Unt_streamparser.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/PlotWidget.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_volatiledrawer.h"

namespace {

constexpr int Width = 1600;
constexpr int Height = 900;
constexpr std::size_t Columns = 4;  // time and three ordinates
constexpr int FrameCount = 4;
// The option set's default undersampling.
constexpr int SamplesPerPixel = 32;
constexpr int Runs = 5;
// Overlay figures are timed over many rounds: one takes microseconds.
constexpr int OverlayRounds = 200;

std::string Num(double v, int digits = 4) { return nms_TavCommon::NumberToText(v, digits, 3); }
const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// The parser holding the columns of a generated servo log.
std::unique_ptr<cls_StreamParser> ParseServoLog(std::size_t rows) {
  std::string text = bench::ServoHeader(Columns);
  text.reserve(rows * 40);
  bench::Lcg random;
  for (std::size_t i = 0; i < rows; ++i) bench::AppendServoRow(text, i, Columns, random);
  auto parser = std::make_unique<cls_StreamParser>(nullptr);
  std::unique_ptr<cls_ByteSource> source = cls_ByteSource::FromMemory(text.data(), text.size());
  parser->Parse(*source, "");
  return parser;
}

struct st_Figures {
  std::size_t Samples = 0;
  double Paint = 0, Tracks = 0, SelRect = 0, FilledRect = 0, Cross = 0;
};

st_Figures Measure(std::size_t rows) {
  st_Figures f;
  const std::unique_ptr<cls_StreamParser> parser = ParseServoLog(rows);
  const nms_ImportExport::cls_Columns& columns = parser->Result;
  TPlotWidget window;
  window.resize(Width, Height);
  cls_Tavrion control(window, nullptr);
  control.SampPerPix = SamplesPerPixel;
  // Two rows of two frames: two rows of one, then a frame after each row's frame.
  control.AppendFrame();
  control.AppendFrame();
  for (int row = 0; row < 2; ++row) {
    FramePlacement right;
    right.Kind = 4;
    right.Target = std::next(control.Frames.begin(), row * 2);
    control.CreateFrameAt(right);
  }
  for (cls_Frame* frame : control.Frames) {
    frame->SampPerPix = SamplesPerPixel;
    frame->LoadColumns(columns);
    f.Samples += rows * frame->Tracks.size();
  }
  control.Paint();  // lays out, sizes the scales, warms the caches

  // The paint and its reference take turns, so that a busy moment of the machine falls on
  // both alike; the best of each counts.
  f.Paint = f.Tracks = 1e300;
  for (int turn = 0; turn < 3; ++turn) {
    f.Paint = std::min(f.Paint, bench::BestMilliseconds([&] { control.Paint(); }, [] {}, Runs));
    f.Tracks = std::min(f.Tracks, bench::BestMilliseconds(
                                      [&] {
                                        for (cls_Frame* frame : control.Frames)
                                          for (cls_Track* track : frame->Tracks) track->DrawOnFoil(*control.CurrentFoil);
                                      },
                                      [] {}, Runs));
  }

  cls_VolatileDrawer& drawer = *control.Drawer;
  const cls_Frame& first = *control.Frames.front();
  const TRect band{first.PlotLeft() + 20, first.PlotTop() + 20, first.PlotRight() - 20, first.PlotBottom() - 20};
  control.Paint();
  f.SelRect = bench::BestMilliseconds(
                  [&] {
                    for (int i = 0; i < OverlayRounds; ++i) {
                      drawer.DrawSelRect(band);
                      drawer.EraseSelRect();
                    }
                  },
                  [] {}, Runs) /
              OverlayRounds;
  drawer.SelRectAreaColor = RGBColor(200, 200, 255);
  f.FilledRect = bench::BestMilliseconds(
                     [&] {
                       for (int i = 0; i < OverlayRounds; ++i) {
                         drawer.DrawSelRect(band);
                         drawer.EraseSelRect();
                       }
                     },
                     [] {}, Runs) /
                 OverlayRounds;
  drawer.ViewAbscissaLine = drawer.ViewOrdinateLine = drawer.ViewSlopeLine = true;
  control.CurrentFrame = control.Frames.begin();
  // Each round measures at another column, as a moving pointer does, so that every draw
  // has read-outs of its own.
  const int middleRow = (first.PlotTop() + first.PlotBottom()) / 2;
  const int middleColumn = (first.PlotLeft() + first.PlotRight()) / 2;
  f.Cross = bench::BestMilliseconds(
                [&] {
                  for (int i = 0; i < OverlayRounds; ++i) {
                    control.PointValues = st_TrackValues{first.RowToY(middleRow + i % 7),
                                                         first.ColToX(middleColumn + i), 0, 0, 0.5 + 0.01 * i};
                    drawer.DrawMeasureB();
                    drawer.EraseMeasureB();
                  }
                },
                [] {}, Runs) /
            OverlayRounds;
  return f;
}

void Report(const st_Figures& f, bool paintTarget) {
  std::printf("%zu samples in %d frames on %d x %d\n", f.Samples, FrameCount, Width, Height);
  std::printf("  full paint                 %s ms\n", Num(f.Paint).c_str());
  std::printf("  the tracks' own draws      %s ms\n", Num(f.Tracks).c_str());
  const double ratio = f.Paint / f.Tracks;
  if (paintTarget)
    std::printf("  paint / tracks             %s (target <= 1.2: %s)\n", Num(ratio).c_str(), Verdict(ratio <= 1.2));
  else
    std::printf("  paint / tracks             %s\n", Num(ratio).c_str());
  // The overlay's cost does not depend on the samples: the targets are checked at the full
  // sample count, the smaller one shows the same times against a cheaper paint.
  const auto figure = [&](const char* name, double ms) {
    const double share = ms / f.Paint;
    if (paintTarget)
      std::printf("  %-26s %s ms = %s of a paint (target < 0.01: %s)\n", name, Num(ms).c_str(), Num(share).c_str(),
                  Verdict(share < 0.01));
    else
      std::printf("  %-26s %s ms = %s of a paint\n", name, Num(ms).c_str(), Num(share).c_str());
  };
  figure("rubber band drawn+erased", f.SelRect);
  figure("filled band drawn+erased", f.FilledRect);
  figure("measure cross drawn+erased", f.Cross);
}

}  // namespace

int main() {
  EnsureGuiApplication();
  Report(Measure(1000000), true);
  Report(Measure(100000), false);
  return 0;
}
