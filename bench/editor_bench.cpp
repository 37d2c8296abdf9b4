// Times the text editor window on a large data file, as the parse-error road shows it: a
// generated 200 MB servo log loaded from its file into the window (offscreen), with a
// parse error's message, shown at the error's line. Then caret moves over the whole text:
// each a move by the editor control alone (setCursorPosition), the reference, and the same
// move with the window's caret status (the parser's line and character in the status bar),
// which the window adds to every move.
//
// Target: a caret move with the status costs at most 2 x the control's own move.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "common/Unt_tavcommon.h"
#include "platform/SafeFile.h"
#include "platform/qt/GuiApplication.h"
#include "shell/editor/Unt_syneditor.h"

namespace {

constexpr std::size_t TargetBytes = 200u << 20;
constexpr std::size_t Columns = 4;
constexpr int Moves = 20000;
constexpr int Runs = 5;
constexpr int TypedCharacters = 200;

std::string Num(double v, int digits = 4) { return nms_TavCommon::NumberToText(v, digits, 3); }

// A servo log of at least TargetBytes, one row per line.
std::string ServoLog() {
  std::string text = bench::ServoHeader(Columns);
  text.reserve(TargetBytes + 4096);
  bench::Lcg random;
  for (std::size_t row = 0; text.size() < TargetBytes; ++row) bench::AppendServoRow(text, row, Columns, random);
  return text;
}

// Caret targets spread over the whole text, the same for both passes.
struct st_Target {
  int Line, Index;
};
std::vector<st_Target> Targets(int lines) {
  std::vector<st_Target> targets;
  bench::Lcg random;
  for (int i = 0; i < Moves; ++i) {
    targets.push_back({static_cast<int>(random.Next() * (lines - 1)), static_cast<int>(random.Next() * 30)});
  }
  return targets;
}

}  // namespace

int main() {
  EnsureGuiApplication();
  char folder[] = "/tmp/tavrion-editor-bench.XXXXXX";
  if (::mkdtemp(folder) == nullptr) return 1;
  const std::string path = std::string(folder) + "/servo.txt";
  {
    const std::string text = ServoLog();
    WriteFileSafely(path, text);
    std::printf("data file: %s MB, %s lines\n", Num(static_cast<double>(text.size()) / 1e6).c_str(),
                Num(static_cast<double>(std::count(text.begin(), text.end(), '\n')), 6).c_str());
  }
  const long residentBefore = bench::PeakResidentKb();
  const std::size_t heapBefore = bench::HeapBytes();
  bench::ResetHeapPeak();

  // Shown as the parse-error road shows it: loaded by path, a message, at the error's line.
  TfrmSynEditor editor(nullptr);
  const auto start = std::chrono::steady_clock::now();
  editor.LoadFromFile(path);
  const double loaded = bench::MillisecondsSince(start);
  const std::uint32_t errorLine = static_cast<std::uint32_t>(editor.synEditor->lines() / 2);
  editor.AddMessage("EInvalidNumber in Line " + std::to_string(errorLine) + ", Character 3 : bad", errorLine, 3);
  editor.show();
  QApplication::processEvents();
  const double shown = bench::MillisecondsSince(start);
  const std::size_t textBytes = static_cast<std::size_t>(editor.synEditor->length());
  std::printf("load: %s ms to load, %s ms to show at line %u\n", Num(loaded).c_str(), Num(shown).c_str(),
              errorLine);
  std::printf("memory: heap %s MB more at the end (peak %s MB) for %s MB of text; peak resident %s MB -> %s MB\n",
              Num(static_cast<double>(bench::HeapBytes() - heapBefore) / 1e6).c_str(),
              Num(static_cast<double>(bench::HeapPeakBytes() - heapBefore) / 1e6).c_str(),
              Num(static_cast<double>(textBytes) / 1e6).c_str(), Num(residentBefore / 1e3).c_str(),
              Num(bench::PeakResidentKb() / 1e3).c_str());

  const std::vector<st_Target> targets = Targets(editor.synEditor->lines());
  QsciScintilla& control = *editor.synEditor;
  const auto reference = [&] {
    for (const st_Target& t : targets) control.setCursorPosition(t.Line, t.Index);
  };
  const auto withStatus = [&] {
    for (const st_Target& t : targets) {
      control.setCursorPosition(t.Line, t.Index);
      editor.UpdateCaretStatus();
    }
  };
  const auto home = [&] { control.setCursorPosition(0, 0); };
  double referenceMs = 1e300, statusMs = 1e300;
  for (int run = 0; run < Runs; ++run) {
    referenceMs = std::min(referenceMs, bench::BestMilliseconds(reference, home, 1));
    statusMs = std::min(statusMs, bench::BestMilliseconds(withStatus, home, 1));
  }
  const double ratio = statusMs / referenceMs;
  std::printf("caret move: %s us with the status, %s us by the control alone: ratio %s (target <= 2: %s)\n",
              Num(statusMs * 1e3 / Moves).c_str(), Num(referenceMs * 1e3 / Moves).c_str(), Num(ratio, 3).c_str(),
              ratio <= 2 ? "met" : "MISSED");

  // Typing in the middle of the text, with every update the window makes for a keystroke.
  control.setCursorPosition(errorLine, 3);
  const double typed = bench::Milliseconds([&] {
    for (int i = 0; i < TypedCharacters; ++i) {
      control.insert(QStringLiteral("7"));
      control.setCursorPosition(errorLine, 4 + i);
      editor.UpdateCaretStatus();
    }
  });
  std::printf("typing: %s ms per character\n", Num(typed / TypedCharacters).c_str());
  std::filesystem::remove_all(folder);
  return 0;
}
