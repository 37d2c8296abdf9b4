// The program's entry: floating-point exceptions masked, SIGPIPE ignored, the single
// instance (a second start with "@" hands its command line to the running instance and
// ends), the application object, the main window and the event loop; and the running
// instance's side of a hand-over.
#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class cls_Log;

// What the start needs of the main window: made by the factory after the application
// object, shown before the event loop, and handed the arguments of later starts.
class IMainWindowPort {
public:
  virtual ~IMainWindowPort() = default;
  virtual void Show() = 0;
  // Raises the window above the others and activates it, without moving or resizing it.
  virtual void BringToFront() = 0;
  // The arguments of a handed-over command line, as the main window's ProcessArgs takes
  // them (the first may still begin with "@").
  virtual void ProcessArgs(const std::vector<std::string>& arguments) = 0;
  // The window's activity log; may be null.
  virtual cls_Log* Log() = 0;
};

// Takes the start's own arguments (without the program and the options the Qt application
// took), every byte as the system gave it: the window processes them at its first idle
// moment.
using MainWindowFactory = std::function<std::unique_ptr<IMainWindowPort>(const std::vector<std::string>& arguments)>;

struct st_StartSettings {
  QString ServerName;        // as SingleInstanceSocketPath takes it; empty: SingleInstanceServerName()
  // The whole hand-over of a start with "@" (connecting, sending, the answer, and the tries
  // again while another start becomes the first), counted from the start of the process.
  int HandOverTimeoutMs = 7000;
  // How long the process had run when RunTavrion was called (the program:
  // ProcessRunningMs()); 0 counts from the call.
  long long RunningForMs = 0;
  int ClientTimeoutMs = 5000;     // a client of the running instance that has sent no whole message
  // Whether a box of a failed hand-over reaches a person; empty: StartHasDisplay().
  std::function<bool()> HasDisplay;
  // Runs the event loop until the main window closes and returns its result; empty:
  // QApplication::exec.
  std::function<int()> RunEventLoop;
};

// The entry function. Returns 0 after the event loop ended, or after handing the command
// line over to the running instance; a non-zero status when the start fails: a hand-over
// that the running instance refused or did not answer in time, or an exception while the
// main window is made or run (each shown on the standard error stream and, when the start
// has a display, in an error box with the same words). Uses an application object that
// exists already (tests).
//
// A start with "@" that finds no instance of its user, or only another user's, becomes the
// first instance; one that finds an instance when it then listens (another start became
// the first in the meantime) hands over to that one after all. A command line that cannot
// be handed over faithfully (beyond what a hand-over carries, or a path too long for the
// running instance to open once made absolute) is opened by this start itself, in its own
// window. What the start met on the way is logged in the window's log. SIGPIPE is ignored
// from the start on: a write to a pipe whose reader has gone fails (EPIPE) and is reported
// as a failed write, rather than ending the program.
int RunTavrion(int argc, char** argv, const MainWindowFactory& createWindow, const st_StartSettings& settings = {});

// Whether the start can show a box to a person: a platform that shows windows (not the
// offscreen or the minimal one) when the application object exists, else a display named
// by DISPLAY or WAYLAND_DISPLAY.
bool StartHasDisplay();

// The arguments as a second start hands them over: each path argument that is relative
// (not a "+" line, not a "-" option, not a single character; a leading "@" kept aside)
// becomes absolute against `currentFolder`, so that the running instance finds the file
// wherever its own current folder is. Blanks and control characters at both ends are
// trimmed off a path that is so made absolute, as the receiver would trim them. With an
// empty `currentFolder` (it could not be read) every argument goes as it is.
std::vector<std::string> AbsoluteHandOverArguments(const std::vector<std::string>& arguments,
                                                   const std::string& currentFolder);

// Why the running instance could not open a path of handed-over arguments by its name
// (one of PATH_MAX bytes or more, as making it absolute can give); "" when every path can.
std::string PathTooLongToHandOver(const std::vector<std::string>& arguments);

// The arguments as one line for the log: blanks between them, an argument with blanks or
// tabs in double quotes.
std::string ArgumentsText(const std::vector<std::string>& arguments);

// The running instance's side: logs the entry "Wow", brings the window to the front, logs
// the success "A further application instance was suppressed" and "I'll handle its args: "
// + the arguments, and passes them to the window. An exception while they are processed
// is logged as an error under "Wow" and goes no further (the event loop must not end).
void ReceiveHandOver(IMainWindowPort& window, const std::vector<std::string>& arguments);
// A refused message: the warning "Wow" with the reason.
void RefuseHandOver(IMainWindowPort& window, const std::string& reason);
