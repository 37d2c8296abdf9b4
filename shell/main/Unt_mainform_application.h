// The program's application object: every event goes through notify, where an exception
// that escaped an event handler is caught and handed to the main window (logged, no box)
// instead of ending the program. It also tells the entry function whether the start
// failed, so that the program ends with a non-zero exit code then.
#pragma once
#include <QApplication>
#include <QPointer>
#include <string>

class TfrmTavrMain;

class TTavrionApplication : public QApplication {
public:
  TTavrionApplication(int& argc, char** argv);

  // The window that receives escaped exceptions; without one they are written to the
  // standard error.
  void SetMainForm(TfrmTavrMain* form) { mainForm_ = form; }
  bool notify(QObject* receiver, QEvent* event) override;

  // Marks the start as failed (the window could not be built, ...), with the reason.
  void MarkStartFailed(const std::string& reason);
  bool StartFailed() const { return startFailed_; }
  const std::string& StartFailure() const { return startFailure_; }
  // The exit code of the program for the event loop's result: non-zero when the loop's
  // result is, or when the start failed.
  int ExitCode(int loopResult) const { return loopResult != 0 ? loopResult : (startFailed_ ? 1 : 0); }
  // Set once the application is quitting (after aboutToQuit).
  bool Terminating() const { return terminating_; }

  // The escaped exception's handling, for notify and the tests.
  void HandleEscapedException(const std::string& message);
  // How many escaped exceptions were handled.
  int EscapedCount() const { return escaped_; }

private:
  QPointer<TfrmTavrMain> mainForm_;
  bool startFailed_ = false;
  bool terminating_ = false;
  int escaped_ = 0;
  std::string startFailure_;
};
