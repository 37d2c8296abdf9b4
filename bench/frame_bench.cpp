// Times the road of one data file into a drawn frame: parsing a generated 1,000,000-row,
// 4-column text, loading its columns into a frame, and drawing the whole frame on a
// 1600 x 900 raster canvas. In the same run it measures two references: the bare
// std::from_chars pass over the same bytes (the parse benchmark's reference) and the track
// benchmark's reference pass (per pixel column the first, last, minimum and maximum row,
// drawn as one polyline) over the same samples.
//
// Targets: loading costs at most a quarter of the parse; the full frame draw at most twice
// the reference pass.
//
// Then, on 10,000,000 generated samples, it times handing an abscissa column and one
// ordinate column over to a frame (cls_Frame::LoadColumns) against copying the same
// abscissas and ordinates into two reserved vectors (target: at most 0.1 of that copy),
// and against the same copy done the strongest simple way (huge pages, every core); and
// it counts the heap that three tracks against one abscissa column hold per sample.
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "common/Unt_tavcommon.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_importexport.h"
#include "import/Unt_streamparser.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plothost.h"
#include "plot/Unt_tracks.h"

namespace {

using bench::BestMilliseconds;
using bench::Milliseconds;

constexpr int CanvasWidth = 1600;
constexpr int CanvasHeight = 900;
constexpr std::size_t Rows = 1000000;
constexpr std::size_t Columns = 4;
// The option set's default undersampling.
constexpr int SamplesPerPixel = 32;
// The samples of the bulk load.
constexpr std::size_t LoadSamples = 10000000;

// The plot control as far as a frame asks for it while loading and drawing.
class BenchHost : public cls_PlotHost {
public:
  TFont Font;
  const TFont& GetPlotFont() const override { return Font; }
  int GetSampPerPix() const override { return SamplesPerPixel; }
  cls_Log* GetLog() override { return nullptr; }
  double GetFoilScale() const override { return 1.0; }
  std::string FloatToText(double value) const override { return nms_TavCommon::NumberToText(value, 12, 3); }
  void FireLayoutChanged() override {}
  void InvalidatePlot() override {}
  void ArrangeFrames() override {}
  bool IsCurrentFrame(const cls_Frame*) const override { return false; }
  bool GetMarkCurrentFrame() const override { return false; }
  bool GetNoBackground() const override { return false; }
  int ShowMessageBox(const std::string&, const std::string&, TMsgKind, TMsgButtons, int answer) override {
    return answer;
  }
};

// Rows like a servo drive's log, as the parse benchmark writes them: time, position, speed,
// current with 6 to 9 significant digits.
std::string GenerateText() {
  std::string text = bench::ServoHeader(Columns);
  text.reserve(Rows * 40);
  bench::Lcg random;
  for (std::size_t i = 0; i < Rows; ++i) bench::AppendServoRow(text, i, Columns, random);
  return text;
}

// The parse benchmark's reference: every number through std::from_chars into columns.
double BarePass(const std::string& text, std::size_t& numbers) {
  std::vector<std::vector<double>> columns(Columns);
  const double ms = Milliseconds([&] { bench::FromCharsColumns(text.data(), text.size(), columns); });
  numbers = bench::CountNumbers(columns);
  return ms;
}

int RoundPixel(double v) { return static_cast<int>(std::lround(std::clamp(v, -2e9, 2e9))); }

// The track benchmark's reference pass over one track: per pixel column the first, last,
// minimum and maximum row of the visible samples, drawn as one polyline.
void ReferencePass(TCanvas& canvas, const cls_Frame& frame, const std::vector<double>& xs,
                   const std::vector<double>& ys, std::vector<TPoint>& points) {
  bench::ReferencePolyline(canvas, frame, xs, ys, 0, xs.size(), [](double v) { return RoundPixel(v); }, points);
}

void Clear(TRasterCanvas& canvas) {
  canvas.ClearClipRect();
  bench::PaintWhite(canvas, CanvasWidth, CanvasHeight);
}

std::string Num(double v, int digits = 4) { return nms_TavCommon::NumberToText(v, digits, 3); }

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// Every figure of one run, in milliseconds.
struct st_Figures {
  std::size_t Numbers = 0, Samples = 0, Tracks = 0;
  double Bare = 1e300, Parse = 1e300, Load = 1e300, FirstParse = 0, FirstLoad = 0, Draw = 0, Reference = 0;
};

// Parse and load run three times, each into a fresh parser and frame; the best of each
// counts (the first run also pays for memory the process has not used before). Returns
// the last frame.
std::unique_ptr<cls_Frame> ParseAndLoad(const std::string& text, BenchHost& host, st_Figures& f) {
  std::unique_ptr<cls_Frame> frame;
  for (int run = 0; run < 3; ++run) {
    frame.reset();
    auto parser = std::make_unique<cls_StreamParser>(nullptr);
    f.Parse = std::min(f.Parse, Milliseconds([&] {
      std::unique_ptr<cls_ByteSource> source = cls_ByteSource::FromMemory(text.data(), text.size());
      parser->Parse(*source, "");
    }));
    frame = std::make_unique<cls_Frame>(&host);
    frame->Width = CanvasWidth;
    frame->Height = CanvasHeight;
    f.Load = std::min(f.Load, Milliseconds([&] { frame->LoadColumns(std::move(parser->Result)); }));
    if (run == 0) {
      f.FirstParse = f.Parse;
      f.FirstLoad = f.Load;
    }
  }
  return frame;
}

// The whole frame's draw and the reference pass over every track of it.
void TimeDrawing(cls_Frame& frame, st_Figures& f) {
  TRasterCanvas canvas(CanvasWidth, CanvasHeight);
  cls_Foil foil{&canvas, TRect{0, 0, CanvasWidth, CanvasHeight}, 1.0, false};
  auto clear = [&] { Clear(canvas); };
  // The first draw computes margins and scales, so every timed draw finds the same state.
  frame.DrawOnFoil(foil);
  f.Draw = BestMilliseconds([&] { frame.DrawOnFoil(foil); }, clear);
  std::vector<TPoint> points;
  points.reserve(4 * CanvasWidth + 8);
  f.Reference = BestMilliseconds(
      [&] {
        for (const cls_Track* track : frame.Tracks) {
          const auto& data = dynamic_cast<const cls_DataFnTrack&>(*track);
          canvas.Pen = TPen{track->LineColor, 1, psSolid, pmCopy};
          ReferencePass(canvas, frame, data.XValues(), data.YValues(), points);
        }
      },
      clear);
  f.Tracks = frame.Tracks.size();
  for (const cls_Track* track : frame.Tracks) f.Samples += static_cast<std::size_t>(track->PointsCount());
}

void Report(const st_Figures& f) {
  std::printf("  %zu numbers, %zu tracks with %zu samples in all\n", f.Numbers, f.Tracks, f.Samples);
  std::printf("  bare std::from_chars pass:     %8s ms (best of 3)\n", Num(f.Bare).c_str());
  std::printf("  parse (cls_StreamParser):      %8s ms (best of 3)\n", Num(f.Parse).c_str());
  std::printf("  load (cls_Frame::LoadColumns): %8s ms (best of 3), load / parse %s (target <= 0.25: %s)\n",
              Num(f.Load).c_str(), Num(f.Load / f.Parse, 3).c_str(), Verdict(f.Load <= 0.25 * f.Parse));
  std::printf("  draw (whole frame, 1600x900):  %8s ms (best of 5); reference pass over the same samples %s ms, "
              "ratio %s (target <= 2: %s)\n",
              Num(f.Draw).c_str(), Num(f.Reference).c_str(), Num(f.Draw / f.Reference, 3).c_str(),
              Verdict(f.Draw <= 2 * f.Reference));
  std::printf("  first run alone (memory new to the process): parse %s ms, load %s ms, load / parse %s\n",
              Num(f.FirstParse).c_str(), Num(f.FirstLoad).c_str(), Num(f.FirstLoad / f.FirstParse, 3).c_str());
  const double sum = f.Parse + f.Load + f.Draw;
  std::printf("  parse + load + draw:           %8s ms = %s x the bare from_chars pass\n", Num(sum).c_str(),
              Num(sum / f.Bare, 3).c_str());
}

// ---- Bulk load ---------------------------------------------------------------------------

// Abscissas 1 ms apart and a noisy sine, as a long servo log holds them.
void GenerateSamples(std::vector<double>& xs, std::vector<double>& ys) {
  xs.resize(LoadSamples);
  ys.resize(LoadSamples);
  bench::Lcg random;
  for (std::size_t i = 0; i < LoadSamples; ++i) {
    xs[i] = static_cast<double>(i) * 1e-3;
    ys[i] = std::sin(static_cast<double>(i) * 1e-5) + 0.1 * random.Next();
  }
}

// An abscissa column t and `ordinates` ordinate columns against it, as a parse leaves them.
std::unique_ptr<cls_Columns> MakeColumns(const std::vector<double>& xs, const std::vector<double>& ys,
                                         int ordinates) {
  auto columns = std::make_unique<cls_Columns>();
  auto add = [&](const std::string& declaration, const std::vector<double>& samples) {
    auto* column = new cls_Column();
    static_cast<cls_ColumnDeclaration&>(*column).Parse(declaration);
    column->Samples() = samples;
    columns->push_back(column);
  };
  add("t", xs);
  for (int i = 0; i < ordinates; ++i) add("y" + std::to_string(i) + "(t)", ys);
  columns->ResolveLinks(nullptr);
  return columns;
}

// The reference: the same abscissas and ordinates copied into two reserved vectors.
double ReferenceCopy(const std::vector<double>& xs, const std::vector<double>& ys) {
  std::vector<double> x, y;
  return Milliseconds([&] {
    x.reserve(xs.size());
    y.reserve(ys.size());
    x.insert(x.end(), xs.begin(), xs.end());
    y.insert(y.end(), ys.begin(), ys.end());
  });
}

// Room straight from the system, in huge pages where the kernel gives them (so fresh
// memory costs a fault per 2 MB, not per 4 KB).
class cls_HugePageBuffer {
public:
  explicit cls_HugePageBuffer(std::size_t count) : bytes_(count * sizeof(double)) {
    void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) std::abort();
    madvise(p, bytes_, MADV_HUGEPAGE);
    data_ = static_cast<double*>(p);
  }
  cls_HugePageBuffer(const cls_HugePageBuffer&) = delete;
  cls_HugePageBuffer& operator=(const cls_HugePageBuffer&) = delete;
  ~cls_HugePageBuffer() { munmap(data_, bytes_); }
  double* Data() { return data_; }

private:
  std::size_t bytes_;
  double* data_ = nullptr;
};

// The same copy done the strongest simple way: huge pages, a slice per core.
double StrongReferenceCopy(const std::vector<double>& xs, const std::vector<double>& ys) {
  const std::size_t n = xs.size();
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return Milliseconds([&] {
    cls_HugePageBuffer x(n), y(n);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < cores; ++k) {
      threads.emplace_back([&, k] {
        const std::size_t from = n * k / cores, to = n * (k + 1) / cores;
        std::copy(xs.begin() + static_cast<std::ptrdiff_t>(from), xs.begin() + static_cast<std::ptrdiff_t>(to),
                  x.Data() + from);
        std::copy(ys.begin() + static_cast<std::ptrdiff_t>(from), ys.begin() + static_cast<std::ptrdiff_t>(to),
                  y.Data() + from);
      });
    }
    for (std::thread& t : threads) t.join();
  });
}

struct st_LoadFigures {
  double Load = 1e300, Reference = 1e300, StrongReference = 1e300, BytesPerSample = 0, BytesWithSummaries = 0;
};

// Best of three of each, alternating, every load into a fresh frame from fresh columns.
void TimeBulkLoad(BenchHost& host, const std::vector<double>& xs, const std::vector<double>& ys,
                  st_LoadFigures& f) {
  for (int run = 0; run < 3; ++run) {
    f.Reference = std::min(f.Reference, ReferenceCopy(xs, ys));
    f.StrongReference = std::min(f.StrongReference, StrongReferenceCopy(xs, ys));
    std::unique_ptr<cls_Columns> columns = MakeColumns(xs, ys, 1);
    auto frame = std::make_unique<cls_Frame>(&host);
    f.Load = std::min(f.Load, Milliseconds([&] { frame->LoadColumns(std::move(*columns)); }));
  }
}

// The heap that three tracks against one abscissa column hold once the columns are gone,
// then with their block summaries built (as the first draw does).
void CountSharedBytes(BenchHost& host, const std::vector<double>& xs, const std::vector<double>& ys,
                      st_LoadFigures& f) {
  const std::size_t before = bench::HeapBytes();
  auto frame = std::make_unique<cls_Frame>(&host);
  {
    std::unique_ptr<cls_Columns> columns = MakeColumns(xs, ys, 3);
    frame->LoadColumns(std::move(*columns));
  }
  const auto samples = static_cast<double>(3 * LoadSamples);
  f.BytesPerSample = static_cast<double>(bench::HeapBytes() - before) / samples;
  for (const cls_Track* track : frame->Tracks)
    dynamic_cast<const cls_DataFnTrack&>(*track).OrdinateRange(0, LoadSamples - 1);
  f.BytesWithSummaries = static_cast<double>(bench::HeapBytes() - before) / samples;
}

void ReportLoad(const st_LoadFigures& f) {
  std::printf("%zu samples handed over as an abscissa and an ordinate column:\n", LoadSamples);
  std::printf("  load (cls_Frame::LoadColumns):       %8s ms (best of 3)\n", Num(f.Load).c_str());
  std::printf("  reference (two reserved vectors):    %8s ms (best of 3), load / reference %s (target <= 0.1: %s)\n",
              Num(f.Reference).c_str(), Num(f.Load / f.Reference, 3).c_str(), Verdict(f.Load <= 0.1 * f.Reference));
  std::printf("  the same copy, huge pages, every core: %6s ms (best of 3), load / that copy %s (target <= 0.1: %s)\n",
              Num(f.StrongReference).c_str(), Num(f.Load / f.StrongReference, 3).c_str(),
              Verdict(f.Load <= 0.1 * f.StrongReference));
  std::printf("  three tracks against one abscissa, heap per sample: %s bytes loaded (target 8 + 8/3 = 10.67), %s "
              "with the block summaries built (target + 0.25)\n",
              Num(f.BytesPerSample).c_str(), Num(f.BytesWithSummaries).c_str());
}

}  // namespace

int main() {
  const std::string text = GenerateText();
  std::printf("%zu rows x %zu columns, %.1f MB of text\n", Rows, Columns, static_cast<double>(text.size()) / 1e6);
  st_Figures figures;
  for (int run = 0; run < 3; ++run) figures.Bare = std::min(figures.Bare, BarePass(text, figures.Numbers));
  BenchHost host;
  std::unique_ptr<cls_Frame> frame = ParseAndLoad(text, host, figures);
  TimeDrawing(*frame, figures);
  Report(figures);
  frame.reset();

  std::vector<double> xs, ys;
  GenerateSamples(xs, ys);
  st_LoadFigures load;
  TimeBulkLoad(host, xs, ys, load);
  CountSharedBytes(host, xs, ys, load);
  ReportLoad(load);
  return 0;
}
