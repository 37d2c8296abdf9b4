// Times the Print action in the redraw mode end to end (the page drawn at 300 dpi on an A4
// page in landscape, made into a PDF file and written) for a 1000 x 600 plot control (the Qt
// plot window, offscreen) with one frame of a dense noisy track of 200,000 and of 1,000,000
// samples at line weight 1 (a pen of 3 page pixels), against the screen paint of the same
// plot in the same run.
//
// Target: the print of the 200,000-sample track within 2 s.
//
// print_bench [SAMPLES [PDF]]: one track size alone; the PDF is kept at that path.
#include <QPrinter>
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
};

st_Times TimePrint(std::size_t samples, const std::string& pdf) {
  TPlotWidget window;
  window.resize(Width, Height);
  cls_Tavrion control(window, nullptr);
  cls_Frame* frame = control.AppendFrame();
  auto owned = std::make_unique<cls_DataFnTrack>("noise");
  cls_DataFnTrack& track = *owned;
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
  times.Print = bench::BestMilliseconds(
      [&] {
        if (!nms_Printer::PrintPlot(job)) {
          std::fprintf(stderr, "print_bench: the print failed\n");
          std::exit(1);
        }
      },
      [] {}, Runs);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  EnsureGuiApplication();
  std::vector<std::size_t> sizes = {200000, 1000000};
  std::string pdf = (std::filesystem::temp_directory_path() / "tavrion_print_bench.pdf").string();
  const bool keep = argc > 2;
  if (argc > 1) sizes = {std::stoull(argv[1])};
  if (keep) pdf = argv[2];
  for (const std::size_t n : sizes) {
    const st_Times t = TimePrint(n, pdf);
    std::printf("print in the redraw mode, A4 landscape at 300 dpi, one frame of %zu noisy samples\n", n);
    std::printf("  screen paint (%d x %d)     %s ms\n", Width, Height, Num(t.Paint).c_str());
    std::printf("  print, end to end          %s ms, %s x the screen paint", Num(t.Print).c_str(),
                Num(t.Print / t.Paint).c_str());
    if (n == 200000)
      std::printf(" (target <= %s s: %s)", Num(TargetSeconds).c_str(), t.Print <= TargetSeconds * 1000 ? "met" : "MISSED");
    std::printf("\n");
  }
  if (!keep) std::filesystem::remove(pdf);
  return 0;
}
