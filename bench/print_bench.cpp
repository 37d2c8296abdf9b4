// Times the Print action in the redraw mode end to end (the page drawn at 300 dpi on an A4
// page in landscape, made into a PDF file and written) for a 1000 x 600 plot control (the Qt
// plot window, offscreen) with one frame of a dense noisy track of 200,000 and of 1,000,000
// samples at line weight 1 (a pen of 3 page pixels), and of 200,000 samples with point marks
// at line weight 3, against the screen paint of the same plot in the same run. It also gives
// the longest time between two progress reports while the page is drawn (every 100 ms when
// the drawing calls are short), and for the marked track how long the print goes on after an
// Abort pressed from the progress callback half way through the page's drawing.
//
// Targets: the print of the 200,000-sample track within 2 s, with marks at weight 3 too;
// an Abort during that page ends the print within 0.5 s.
//
// print_bench [SAMPLES [PDF]]: one track size alone (line weight 1); the PDF is kept at that
// path.
#include <QPrinter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "common/Unt_tavcommon.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/PlotWidget.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "shell/export/Unt_printer.h"

namespace {

constexpr int Width = 1000;
constexpr int Height = 600;
constexpr double TargetSeconds = 2;
constexpr double AbortTargetSeconds = 0.5;
constexpr int Runs = 3;

std::string Num(double v) { return nms_TavCommon::NumberToText(v, 4, 3); }

// The redraw mode on an A4 page in landscape, into a PDF file.
class BenchPrintServices : public nms_Printer::IPrintServices {
public:
  explicit BenchPrintServices(std::string path) : path_(std::move(path)) {}
  int ChooseMode(st_ExtraPrintOptions& options) override {
    options = {2, false};
    return 1;
  }
  bool RunPrintDialog(QPrinter& printer) override {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path_));
    printer.setPageSize(QPageSize(QPageSize::A4));
    return true;
  }
  void ShowHelp() override {}

private:
  std::string path_;
};

struct st_Times {
  double Paint = 0, Print = 0;
  // Marked tracks: the longest gap between the reports of the page's drawing, and from the
  // Abort's press to the end of the print.
  double LongestGap = 0, AfterAbort = 0;
  int Reports = 0;
  bool AbortHeard = false;
};

// Between the reports of 30 and 50 the page is being drawn.
bool WhileDrawing(int percent) { return percent > 30 && percent < 50; }

st_Times TimePrint(std::size_t samples, const std::string& pdf, int weight, bool marks) {
  TPlotWidget window;
  window.resize(Width, Height);
  cls_Tavrion control(window, nullptr);
  cls_Frame* frame = control.AppendFrame();
  auto owned = std::make_unique<cls_DataFnTrack>("noise");
  cls_DataFnTrack& track = *owned;
  track.LineWeight = weight;
  track.MarkPoints = marks;
  track.Reserve(samples);
  bench::Lcg random;
  for (std::size_t i = 0; i < samples; ++i) track.AddSample(static_cast<double>(i), random.Next() - 0.5);
  frame->AddTrack(owned.release());
  frame->FitToTrack(&track);
  control.Paint();  // lays out, builds the block summary
  st_Times times;
  times.Paint = bench::BestMilliseconds([&] { control.Paint(); }, [] {}, Runs);
  BenchPrintServices services(pdf);
  nms_Printer::st_PrintJob job;
  job.Plot = &control;
  job.Services = &services;
  // The page's drawing: from the report of 30 to that of 50 or 80.
  using Clock = std::chrono::steady_clock;
  Clock::time_point last{}, drawingFrom{};
  double drawing = 0;
  job.Progress = [&](int percent, bool&) {
    const Clock::time_point now = Clock::now();
    if (percent == 30) drawingFrom = now;
    if (WhileDrawing(percent) || percent == 50) {
      times.LongestGap = std::max(times.LongestGap, std::chrono::duration<double, std::milli>(now - last).count());
      if (WhileDrawing(percent)) ++times.Reports;
    }
    if (percent == 50) drawing = std::chrono::duration<double, std::milli>(now - drawingFrom).count();
    last = now;
  };
  times.Print = bench::BestMilliseconds(
      [&] {
        times.LongestGap = 0;
        times.Reports = 0;
        if (!nms_Printer::PrintPlot(job)) {
          std::fprintf(stderr, "print_bench: the print failed\n");
          std::exit(1);
        }
      },
      [] {}, Runs);
  if (!marks) return times;
  // The Abort, pressed at the first report once half the page's drawing time has gone by.
  Clock::time_point pressed{};
  job.Progress = [&](int percent, bool& abort) {
    const Clock::time_point now = Clock::now();
    if (percent == 30) drawingFrom = now;
    if (pressed == Clock::time_point{} && WhileDrawing(percent) &&
        std::chrono::duration<double, std::milli>(now - drawingFrom).count() >= drawing / 2) {
      pressed = now;
      abort = true;
    }
  };
  const Clock::time_point start = Clock::now();
  const bool printed = nms_Printer::PrintPlot(job);
  // Without a report in the second half of the drawing the Abort could not be pressed: the
  // print then counts whole, as it went on to the end.
  times.AfterAbort = bench::MillisecondsSince(pressed == Clock::time_point{} ? start : pressed);
  times.AbortHeard = pressed != Clock::time_point{} && !printed;
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  EnsureGuiApplication();
  struct Run {
    std::size_t Samples;
    int Weight;
    bool Marks;
  };
  std::vector<Run> runs = {{200000, 1, false}, {1000000, 1, false}, {200000, 3, true}};
  std::string pdf = (std::filesystem::temp_directory_path() / "tavrion_print_bench.pdf").string();
  const bool keep = argc > 2;
  if (argc > 1) runs = {{std::stoull(argv[1]), 1, false}};
  if (keep) pdf = argv[2];
  for (const Run& run : runs) {
    const st_Times t = TimePrint(run.Samples, pdf, run.Weight, run.Marks);
    std::printf("print in the redraw mode, A4 landscape at 300 dpi, one frame of %zu noisy samples, line weight %d%s\n",
                run.Samples, run.Weight, run.Marks ? ", point marks" : "");
    std::printf("  screen paint (%d x %d)     %s ms\n", Width, Height, Num(t.Paint).c_str());
    std::printf("  print, end to end          %s ms, %s x the screen paint", Num(t.Print).c_str(),
                Num(t.Print / t.Paint).c_str());
    if (run.Samples == 200000)
      std::printf(" (target <= %s s: %s)", Num(TargetSeconds).c_str(), t.Print <= TargetSeconds * 1000 ? "met" : "MISSED");
    std::printf("\n");
    std::printf("  reports while the page is drawn: %d, longest gap %s ms\n", t.Reports, Num(t.LongestGap).c_str());
    if (!run.Marks) continue;
    if (t.AbortHeard)
      std::printf("  Abort half way through the page: the print ends %s ms later (target <= %s s: %s)\n",
                  Num(t.AfterAbort).c_str(), Num(AbortTargetSeconds).c_str(),
                  t.AfterAbort <= AbortTargetSeconds * 1000 ? "met" : "MISSED");
    else
      std::printf("  Abort half way through the page: not heard, the print ran %s ms (target <= %s s: MISSED)\n",
                  Num(t.AfterAbort).c_str(), Num(AbortTargetSeconds).c_str());
  }
  if (!keep) std::filesystem::remove(pdf);
  return 0;
}
