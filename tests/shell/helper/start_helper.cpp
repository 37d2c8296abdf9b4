// A program that starts as Tavrion does (RunTavrion), with a stand-in main window that
// writes what it is asked to a file, for the tests that run real first and second starts.
// TAV_START_SERVER names the single-instance socket, TAV_START_OUT the file. The window
// writes "shown" when shown and one line "args:" + the arguments (separated by "|") for
// each hand-over, after which the event loop ends; it ends by itself after 20 s.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shell/Unt_program.h"

namespace {

void Append(const std::string& line) {
  const char* path = std::getenv("TAV_START_OUT");
  if (path == nullptr) return;
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fputs((line + "\n").c_str(), f);
    std::fclose(f);
  }
}

class StandInWindow : public IMainWindowPort {
public:
  void Show() override {
    Append("shown");
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
  }
  void BringToFront() override {}
  void ProcessArgs(const std::vector<std::string>& arguments) override {
    std::string line = "args:";
    for (std::size_t i = 0; i < arguments.size(); ++i) line += (i ? "|" : "") + arguments[i];
    Append(line);
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  }
  cls_Log* Log() override { return nullptr; }
};

}  // namespace

int main(int argc, char** argv) {
  st_StartSettings settings;
  if (const char* name = std::getenv("TAV_START_SERVER")) settings.ServerName = QString::fromUtf8(name);
  return RunTavrion(argc, argv, [] { return std::make_unique<StandInWindow>(); }, settings);
}
