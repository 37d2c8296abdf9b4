// Times a hand-over of many small files: the main window built in-process on the offscreen
// platform and shown, its start over, then a second start's command line handed to it as
// the single-instance server does, from the hand-over to the first paint after the last
// file is in. Two command lines: "-F" and the paths, so that every file's tracks go into one
// frame, and the paths alone, one new frame each. The files are small logs of one abscissa
// and two ordinates of the same names, so that every file's tracks clash with the ones
// before (and a frame each soon piles them into the last frame: the plot makes no more
// frames once they would be too small). 100 and 1,000 files are measured in the same run,
// the best of a few turns each, and their ratio printed (of the time, and of the processor
// time, which a busy machine disturbs less).
//
// Target: 1,000 files within 12 x the time of 100.
//
// For a profile of one case alone: handover_bench COUNT -F|each [TURNS] hands over the first
// COUNT files only, TURNS times (1 when not given), and prints its figures without a ratio.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "platform/qt/GuiApplication.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "shell/main/Unt_mainform.h"
#include "shell/main/Unt_mainwindowport.h"
#include "shell/main/Unt_program.h"
#include "shell/services/Unt_tempfolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t Columns = 3;  // time and two ordinates
constexpr std::size_t Rows = 50;
constexpr int GiveUpMs = 600000;

std::string Num(double v, int digits = 4) { return nms_TavCommon::NumberToText(v, digits, 3); }
const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// `count` small servo logs in the folder, their paths in order.
std::vector<std::string> WriteFiles(const fs::path& folder, std::size_t count) {
  std::vector<std::string> paths;
  bench::Lcg random;
  for (std::size_t f = 0; f < count; ++f) {
    std::string text = bench::ServoHeader(Columns);
    for (std::size_t i = 0; i < Rows; ++i) bench::AppendServoRow(text, i, Columns, random);
    char name[32];
    std::snprintf(name, sizeof name, "log-%05zu.txt", f);
    const std::string path = (folder / name).string();
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
      std::fprintf(stderr, "handover_bench: cannot write %s\n", path.c_str());
      std::exit(1);
    }
    paths.push_back(path);
  }
  return paths;
}

// Runs the events until `done` holds or the time is up.
void RunEventsUntil(const std::function<bool()>& done, int ms) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  poll.start(1);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  if (!done()) loop.exec();
}

struct st_Run {
  double Seconds = -1;
  double CpuSeconds = 0;  // of the whole process, its parser threads included
  std::size_t Frames = 0, Tracks = 0;
  long Paints = 0;  // of the plot, from the hand-over on
};

// The seconds from the hand-over of these files to the first paint after the last one.
st_Run HandOver(const std::vector<std::string>& paths, bool oneFrame, const std::string& folder) {
  st_MainFormSettings settings;
  settings.OptionFile = folder + "/Tavrion.ini";  // none: the defaults
  st_TempFolderPlaces places;
  places.System = places.ExeFolder = places.LastResort = folder + "/tmp/";
  cls_TempFolder tempFolder(nullptr, places);
  settings.TempFolder = &tempFolder;
  cls_Log::ResetForTests();
  auto port = std::make_unique<TMainWindowPort>(std::vector<std::string>{}, settings);
  TfrmTavrMain& window = port->Window();
  cls_Tavrion& plot = *window.Plot();
  port->Show();
  // The window's own start: its first idle moment and first paint.
  // The end of a measurement is taken in the paint itself, not when the loop below next
  // looks: its 1 ms polls would add up to a millisecond to every run.
  bool painted = false, armed = false;
  Clock::time_point end;
  std::clock_t cpuEnd = 0;
  // The window's own paint listener runs first.
  TConnection listening = plot.OnPainted.Connect([&] {
    if (armed && !painted && !window.IsBusy()) {
      end = Clock::now();
      cpuEnd = std::clock();
    }
    painted = true;
  });
  RunEventsUntil([&] { return painted; }, GiveUpMs);
  RunEventsUntil([] { return false; }, 50);

  std::vector<std::string> arguments{"@"};
  if (oneFrame) arguments.push_back("-F");
  arguments.insert(arguments.end(), paths.begin(), paths.end());
  st_Run run;
  const Clock::time_point start = Clock::now();
  const std::clock_t cpuStart = std::clock();
  const auto paintsBefore = plot.PaintCount;
  ReceiveHandOver(*port, arguments);
  painted = false;
  armed = true;
  RunEventsUntil([&] { return painted && !window.IsBusy(); }, GiveUpMs);
  if (painted && cpuEnd != 0) {
    run.Seconds = std::chrono::duration<double>(end - start).count();
    run.CpuSeconds = static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC;
  }
  run.Paints = static_cast<long>(plot.PaintCount - paintsBefore);
  listening.Disconnect();
  run.Frames = plot.Frames.size();
  for (const cls_Frame* frame : plot.Frames) run.Tracks += frame->Tracks.size();
  port.reset();
  QApplication::processEvents();
  return run;
}

struct st_Best {
  double Seconds = 1e300, CpuSeconds = 1e300;
};

st_Best Measure(const std::string& label, const std::vector<std::string>& paths, bool oneFrame,
                const std::string& folder, int turns) {
  st_Best best;
  st_Run last;
  for (int turn = 0; turn < turns; ++turn) {
    last = HandOver(paths, oneFrame, folder);
    if (last.Seconds < 0) {
      std::printf("  %s: the window never painted after the hand-over\n", label.c_str());
      std::exit(1);
    }
    best.Seconds = std::min(best.Seconds, last.Seconds);
    best.CpuSeconds = std::min(best.CpuSeconds, last.CpuSeconds);
  }
  std::printf("  %-32s %s s, processor %s s (%zu frames, %zu tracks, %ld paints)\n", label.c_str(),
              Num(best.Seconds).c_str(), Num(best.CpuSeconds).c_str(), last.Frames, last.Tracks, last.Paints);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  // One case alone (for a profile), when asked for.
  std::size_t onlyCount = 0;
  bool onlyOneFrame = false;
  int onlyTurns = 1;
  if (argc >= 3) {
    onlyCount = static_cast<std::size_t>(std::strtoul(argv[1], nullptr, 10));
    onlyOneFrame = std::string(argv[2]) == "-F";
    if (argc >= 4) onlyTurns = std::max(1, std::atoi(argv[3]));
    if (onlyCount == 0 || onlyCount > 100000) {
      std::fprintf(stderr, "usage: handover_bench [COUNT -F|each [TURNS]]\n");
      return 2;
    }
  }
  EnsureGuiApplication();
  const fs::path folder = fs::temp_directory_path() / ("tav-handover-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder / "tmp");
  const std::vector<std::string> all = WriteFiles(folder, std::max<std::size_t>(1000, onlyCount));
  const std::vector<std::string> hundred(all.begin(), all.begin() + 100);

  std::printf("From the hand-over of a command line of small files to the first paint after the last:\n");
  if (onlyCount > 0) {
    const std::vector<std::string> some(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(onlyCount));
    Measure(std::to_string(onlyCount) + " files " + (onlyOneFrame ? "into one frame (-F)" : "a frame each"), some,
            onlyOneFrame, folder.string(), onlyTurns);
    std::error_code error;
    fs::remove_all(folder, error);
    return 0;
  }
  for (const bool oneFrame : {true, false}) {
    const std::string how = oneFrame ? "into one frame (-F)" : "a frame each";
    const st_Best small = Measure("100 files " + how, hundred, oneFrame, folder.string(), 7);
    const st_Best large = Measure("1000 files " + how, all, oneFrame, folder.string(), 5);
    const double ratio = large.Seconds / small.Seconds;
    std::printf("  1000 files %s within 12 x the time of 100: %s x, %s (processor time %s x)\n", how.c_str(),
                Num(ratio).c_str(), Verdict(ratio <= 12), Num(large.CpuSeconds / small.CpuSeconds).c_str());
  }
  std::error_code error;
  fs::remove_all(folder, error);
  return 0;
}
