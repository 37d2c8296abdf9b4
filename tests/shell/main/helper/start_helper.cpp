// A program that starts as Tavrion does (RunTavrion), with a stand-in main window that
// writes what it is asked to a file, for the tests that run real first and second starts.
// TAV_START_SERVER names the single-instance socket, TAV_START_OUT the file. The window
// writes "own:" + its own arguments (separated by "|") when it has any, "shown" when shown
// and one line "args:" + the arguments for each hand-over; the event loop ends after
// TAV_START_HANDOVERS hand-overs (1 when not set), or by itself after 20 s. With
// TAV_START_FAIL set the window cannot be made. Error boxes write "box:" + whether the
// application object exists + ":" + their text; with TAV_START_DISPLAY set the start counts
// as one with a display (the box of a failed hand-over is shown). With TAV_START_WRITE set
// the shown window writes 1 MiB to that path through the safe writer, writes "write:" + the
// outcome ("ok" or the error) and ends the event loop.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/SafeFile.h"
#include "shell/main/Unt_program.h"

namespace {

void Append(const std::string& line) {
  const char* path = std::getenv("TAV_START_OUT");
  if (path == nullptr) return;
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fputs((line + "\n").c_str(), f);
    std::fclose(f);
  }
}

std::string Joined(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) line += (i ? "|" : "") + arguments[i];
  return line;
}

class StandInWindow : public IMainWindowPort {
public:
  explicit StandInWindow(const std::vector<std::string>& own) {
    if (!own.empty()) Append("own:" + Joined(own));
    if (const char* count = std::getenv("TAV_START_HANDOVERS")) handOversToEnd_ = std::atoi(count);
  }
  void Show() override {
    Append("shown");
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    if (const char* path = std::getenv("TAV_START_WRITE")) {
      std::string outcome = "ok";
      try {
        WriteFileSafely(path, std::string(1 << 20, 'x'));
      } catch (const EInOutError& e) {
        outcome = e.Message;
      }
      Append("write:" + outcome);
      QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    }
  }
  void BringToFront() override {}
  void ProcessArgs(const std::vector<std::string>& arguments) override {
    Append("args:" + Joined(arguments));
    if (++handOvers_ == handOversToEnd_) QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  }
  cls_Log* Log() override { return nullptr; }

private:
  int handOvers_ = 0;
  int handOversToEnd_ = 1;
};

// A box of the real program needs the application object; this one tells whether it exists.
class BoxRecorder : public IMessageService {
public:
  void Beep(TMsgKind) override {}
  int MessageBox(const std::string& text, const std::string&, TMsgKind, TMsgButtons, int) override {
    Append(std::string("box:") + (QCoreApplication::instance() != nullptr ? "with" : "without") +
           " application:" + text);
    return mrOk;
  }
  void ShowMessage(const std::string& text) override { MessageBox(text, "", TMsgKind::Information, TMsgButtons::Ok, mrOk); }
};

}  // namespace

int main(int argc, char** argv) {
  st_StartSettings settings;
  if (const char* name = std::getenv("TAV_START_SERVER")) settings.ServerName = QString::fromUtf8(name);
  if (std::getenv("TAV_START_DISPLAY") != nullptr) settings.HasDisplay = [] { return true; };
  settings.RunningForMs = ProcessRunningMs();
  BoxRecorder boxes;
  SetMessageService(&boxes);
  const bool fail = std::getenv("TAV_START_FAIL") != nullptr;
  const int result = RunTavrion(argc, argv,
                                [fail](const std::vector<std::string>& own) -> std::unique_ptr<IMainWindowPort> {
                                  if (fail) throw Exception("Cannot load the layout");
                                  return std::make_unique<StandInWindow>(own);
                                },
                                settings);
  SetMessageService(nullptr);
  return result;
}
