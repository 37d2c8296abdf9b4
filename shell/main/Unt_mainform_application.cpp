// The program's application object: escaped exceptions and the start's outcome.
#include "shell/main/Unt_mainform_application.h"

#include <cstdio>
#include <exception>

#include "shell/main/Unt_mainform.h"

TTavrionApplication::TTavrionApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Set on aboutToQuit, so that escaped exceptions handled later are reported to the window as
  // coming during shutdown.
  connect(this, &QCoreApplication::aboutToQuit, this, [this] { terminating_ = true; });
}

// Every event dispatch passes through here: an exception escaping a handler is caught and counted
// instead of ending the program, and the event then counts as unhandled (false).
bool TTavrionApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    HandleEscapedException(e.what());
  } catch (...) {
    HandleEscapedException("Unknown exception");
  }
  return false;
}

void TTavrionApplication::HandleEscapedException(const std::string& message) {
  ++escaped_;
  if (mainForm_ != nullptr) {
    mainForm_->HandleException(message, terminating_ || closingDown());
    return;
  }
  // No window was set, or it was destroyed (the QPointer then reads null), so the message goes to
  // standard error.
  std::fputs(("Tavrion: " + message + "\n").c_str(), stderr);
}

void TTavrionApplication::MarkStartFailed(const std::string& reason) {
  // ExitCode turns this into exit code 1 when the event loop itself returned 0.
  startFailed_ = true;
  startFailure_ = reason;
  std::fputs(("Tavrion: the start failed: " + reason + "\n").c_str(), stderr);
}
