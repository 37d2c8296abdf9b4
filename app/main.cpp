// The program Tavrion: its application object (escaped exceptions go to the main window's
// log), the desktop's message boxes and shell, then the start (single instance, hand-over,
// main window, event loop).
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/qt/QtMessageService.h"
#include "platform/qt/QtShellService.h"
#include "shell/main/Unt_mainform_application.h"
#include "shell/main/Unt_mainwindowport.h"
#include "shell/main/Unt_program.h"

int main(int argc, char** argv) {
  // Takes the Qt options off the command line; the start sees the program's own.
  TTavrionApplication application(argc, argv);
  TQtMessageService messages;
  TQtShellService shell;
  SetMessageService(&messages);
  SetShellService(&shell);
  st_StartSettings settings;
  settings.RunEventLoop = [&application] { return application.ExitCode(QApplication::exec()); };
  settings.RunningForMs = ProcessRunningMs();
  const int result = RunTavrion(
      argc, argv,
      [&application](const std::vector<std::string>& arguments) {
        auto port = std::make_unique<TMainWindowPort>(arguments);
        application.SetMainForm(&port->Window());
        return port;
      },
      settings);
  application.SetMainForm(nullptr);
  SetShellService(nullptr);
  SetMessageService(nullptr);
  return result;
}
