// Times the whole program's road for one data file: the main window built in-process on
// the offscreen platform, the file handed to it as the command line does, from the
// window's construction to the first paint that shows the file's tracks. In the same run
// it measures the reference, the engine's own road for the same file: open, parse, load
// the columns into a frame, draw it on a plot window of the plot control's size. Files: the
// sample servo-drive log of examples/ and generated 1M x 3 and 10M x 3 logs in a
// temporary folder. For each turn it also prints the longest time the window handled no
// events after it showed (a menu clicked then waits that long), and when that pause began.
//
// Targets: the 10M x 3 file opens within 1.25 x the engine's road; the sample within
// 0.15 s, and the parse time the window reports (its "Parsed ..." log line, which the
// status bar shows) within 1.2 x the parser's own time for it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "bench/support/BenchSupport.h"
#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"
#include "platform/StringList.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/PlotWidget.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "shell/main/Unt_mainform.h"
#include "shell/main/Unt_mainwindowport.h"
#include "shell/services/Unt_tempfolder.h"

#ifndef TAV_SOURCE_DIR
#define TAV_SOURCE_DIR "."
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t Columns = 3;  // time and two ordinates
// A window that never paints its file counts as failed after this long.
constexpr int GiveUpMs = 120000;

std::string Num(double v, int digits = 4) { return nms_TavCommon::NumberToText(v, digits, 3); }
const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// A generated servo log of that many rows, written in pieces.
void WriteServoLog(const std::string& path, std::size_t rows) {
  std::ofstream out(path, std::ios::binary);
  bench::Lcg random;
  std::string text = bench::ServoHeader(Columns);
  for (std::size_t i = 0; i < rows; ++i) {
    bench::AppendServoRow(text, i, Columns, random);
    if (text.size() > (1u << 22)) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    std::fprintf(stderr, "open_bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// "12.3 ms" and the like in seconds; a negative value when the text is none.
double DurationSeconds(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return -1;
  std::string unit(end);
  unit.erase(0, unit.find_first_not_of(' '));
  if (unit.rfind("ms", 0) == 0) return value * 1e-3;
  if (unit.rfind("us", 0) == 0) return value * 1e-6;
  if (unit.rfind("ns", 0) == 0) return value * 1e-9;
  if (unit.rfind("s", 0) == 0) return value;
  return -1;
}

struct st_WindowRun {
  double Seconds = -1;         // construction to the first paint with tracks
  double ReportedParse = -1;   // the parse time the window reports
  double LongestGap = 0;       // the longest time without events after the window shows
  double GapAt = 0;            // when that gap began, from construction
  int PlotWidth = 0, PlotHeight = 0, SampPerPix = 1;
};

st_WindowRun OpenInWindow(const std::string& path, const std::string& folder) {
  st_WindowRun run;
  st_MainFormSettings settings;
  settings.OptionFile = folder + "/Tavrion.ini";  // none: the defaults
  st_TempFolderPlaces places;
  places.System = places.ExeFolder = places.LastResort = folder + "/tmp/";
  cls_TempFolder tempFolder(nullptr, places);
  settings.TempFolder = &tempFolder;
  cls_Log::ResetForTests();
  QEventLoop loop;
  const Clock::time_point start = Clock::now();
  auto port = std::make_unique<TMainWindowPort>(std::vector<std::string>{path}, settings);
  TfrmTavrMain& window = port->Window();
  cls_Tavrion& plot = *window.Plot();
  // The window's own paint hook runs first; the first paint with tracks stops the clock.
  TConnection listening = plot.OnPainted.Connect([&] {
    if (run.Seconds >= 0) return;
    for (const cls_Frame* frame : plot.Frames)
      if (!frame->Tracks.empty()) {
        run.Seconds = bench::SecondsSince(start);
        loop.quit();
        return;
      }
  });
  // A timer due every millisecond fires whenever events run: the longest pause between
  // two of its shots is the longest time the window did not answer.
  QTimer heartbeat;
  heartbeat.setTimerType(Qt::PreciseTimer);
  Clock::time_point beat = Clock::now();
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    const double gap = std::chrono::duration<double>(now - beat).count();
    if (gap > run.LongestGap) {
      run.LongestGap = gap;
      run.GapAt = std::chrono::duration<double>(beat - start).count();
    }
    beat = now;
  });
  port->Show();
  beat = Clock::now();
  heartbeat.start(1);
  QTimer::singleShot(GiveUpMs, &loop, &QEventLoop::quit);
  if (run.Seconds < 0) loop.exec();
  heartbeat.stop();
  // The first full paint ends the loop before the next shot: its own pause counts here.
  const double last = std::chrono::duration<double>(Clock::now() - beat).count();
  if (last > run.LongestGap) {
    run.LongestGap = last;
    run.GapAt = std::chrono::duration<double>(beat - start).count();
  }
  listening.Disconnect();
  const TStrings& lines = *window.Log()->Lines;
  for (std::size_t i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    const std::size_t parsed = line.find("Parsed ");
    const std::size_t in = line.rfind(" in ");
    if (parsed != std::string::npos && in != std::string::npos && in > parsed)
      run.ReportedParse = DurationSeconds(line.substr(in + 4));
  }
  run.PlotWidth = window.plotWidget->width();
  run.PlotHeight = window.plotWidget->height();
  run.SampPerPix = plot.SampPerPix;
  port.reset();
  return run;
}

struct st_EngineRun {
  double Seconds = 0, Parse = 0;
};

st_EngineRun OpenInEngine(const std::string& path, const st_WindowRun& like) {
  st_EngineRun run;
  const Clock::time_point start = Clock::now();
  std::unique_ptr<cls_ByteSource> source = cls_ByteSource::OpenFile(path);
  cls_StreamParser parser(nullptr);
  // The parse alone, as the window's "Parsed ..." line times it.
  const Clock::time_point parseStart = Clock::now();
  parser.Parse(*source, "");
  run.Parse = bench::SecondsSince(parseStart);
  source.reset();
  TPlotWidget widget;
  widget.resize(std::max(like.PlotWidth, 1), std::max(like.PlotHeight, 1));
  cls_Tavrion control(widget, nullptr);
  control.SampPerPix = like.SampPerPix;
  control.AppendFrame();
  cls_Frame* frame = control.Frames.front();
  frame->SampPerPix = like.SampPerPix;
  frame->LoadColumns(std::move(parser.Result));
  control.Paint();
  run.Seconds = bench::SecondsSince(start);
  return run;
}

struct st_Figures {
  st_WindowRun Window;
  st_EngineRun Engine;
};

// The window and the engine take turns, so that a busy moment of the machine falls on both
// alike; the best of each counts.
st_Figures Measure(const std::string& label, const std::string& path, const std::string& folder, int turns) {
  st_Figures best;
  std::string gaps;
  best.Window.Seconds = best.Engine.Seconds = best.Engine.Parse = 1e300;
  best.Window.ReportedParse = 1e300;
  for (int turn = 0; turn < turns; ++turn) {
    const st_WindowRun window = OpenInWindow(path, folder);
    if (window.Seconds < 0) {
      std::printf("  %s: the window never painted the file's tracks\n", label.c_str());
      std::exit(1);
    }
    const st_EngineRun engine = OpenInEngine(path, window);
    best.Window.Seconds = std::min(best.Window.Seconds, window.Seconds);
    best.Window.LongestGap = std::max(best.Window.LongestGap, window.LongestGap);
    gaps += " " + Num(window.LongestGap, 3) + " s at " + Num(window.GapAt, 3) + " s;";
    if (window.ReportedParse >= 0) best.Window.ReportedParse = std::min(best.Window.ReportedParse, window.ReportedParse);
    best.Engine.Seconds = std::min(best.Engine.Seconds, engine.Seconds);
    best.Engine.Parse = std::min(best.Engine.Parse, engine.Parse);
    best.Window.PlotWidth = window.PlotWidth;
    best.Window.PlotHeight = window.PlotHeight;
  }
  std::printf("  %-10s window %s s, engine %s s (parse %s s), ratio %s; plot %d x %d; reported parse %s s, ratio %s\n",
              label.c_str(), Num(best.Window.Seconds).c_str(), Num(best.Engine.Seconds).c_str(),
              Num(best.Engine.Parse).c_str(), Num(best.Window.Seconds / best.Engine.Seconds).c_str(),
              best.Window.PlotWidth, best.Window.PlotHeight, Num(best.Window.ReportedParse).c_str(),
              Num(best.Window.ReportedParse / best.Engine.Parse).c_str());
  std::printf("  %-10s longest time without events after the window showed, each turn:%s\n", "", gaps.c_str());
  return best;
}

}  // namespace

int main() {
  EnsureGuiApplication();
  const fs::path folder = fs::temp_directory_path() / ("tav-open-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder / "tmp");
  const std::string sample = std::string(TAV_SOURCE_DIR) + "/examples/servo-drive.txt";
  const std::string million = (folder / "servo-1M.txt").string();
  const std::string tenMillion = (folder / "servo-10M.txt").string();
  WriteServoLog(million, 1000000);
  WriteServoLog(tenMillion, 10000000);

  std::printf("From the window's construction to the first paint with the file's tracks:\n");
  const st_Figures s = Measure("sample", sample, folder.string(), 5);
  Measure("1M x 3", million, folder.string(), 3);
  const st_Figures t = Measure("10M x 3", tenMillion, folder.string(), 3);

  const double tenRatio = t.Window.Seconds / t.Engine.Seconds;
  const double parseRatio = s.Window.ReportedParse / s.Engine.Parse;
  std::printf("Targets:\n");
  std::printf("  10M x 3 within 1.25 x the engine's road: %s x, %s\n", Num(tenRatio).c_str(), Verdict(tenRatio <= 1.25));
  std::printf("  sample within 0.15 s: %s s, %s\n", Num(s.Window.Seconds).c_str(), Verdict(s.Window.Seconds <= 0.15));
  std::printf("  sample's reported parse within 1.2 x the parser's: %s x, %s\n", Num(parseRatio).c_str(),
              Verdict(parseRatio <= 1.2));
  std::error_code error;
  fs::remove_all(folder, error);
  return 0;
}
