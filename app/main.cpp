// The program Tavrion: the desktop's message boxes and shell, then the start (single
// instance, hand-over, main window, event loop).
#include <memory>

#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/qt/QtMessageService.h"
#include "platform/qt/QtShellService.h"
#include "shell/Unt_mainwindowport.h"
#include "shell/Unt_program.h"

int main(int argc, char** argv) {
  TQtMessageService messages;
  TQtShellService shell;
  SetMessageService(&messages);
  SetShellService(&shell);
  const int result =
      RunTavrion(argc, argv, [] { return std::make_unique<TMainWindowPort>(ProgramArguments()); });
  SetShellService(nullptr);
  SetMessageService(nullptr);
  return result;
}
