// The program's entry function and the running instance's side of a hand-over.
#include "shell/main/Unt_program.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <climits>
#include <cfenv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/qt/SingleInstance.h"

namespace {

constexpr const char* kTitle = "Tavrion";
constexpr const char* kHelpFile = "Tavrion.chm";

// A floating-point division by zero gives an infinity, an invalid operation the IEEE NaN:
// nothing traps. This is the default of the process; a library loaded before us could
// have unmasked some.
void MaskFloatingPointExceptions() { fedisableexcept(FE_ALL_EXCEPT); }

// A pipe whose reader has gone (an export to a FIFO whose reader stopped early, a peer that
// left) fails the write with EPIPE, which the writer reports, instead of ending the program.
void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

void ReportFailure(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kTitle, message.c_str());
}

std::string CurrentFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

// True when the first argument asks for the hand-over to a running instance.
bool AsksForHandOver(const std::vector<std::string>& arguments) {
  return !arguments.empty() && !arguments.front().empty() && arguments.front().front() == '@';
}

// Shows a failed start on the standard error stream and in the error box.
int FailedStart(const std::string& message) {
  ReportFailure(message);
  MessageService().MessageBox(message, kTitle, TMsgKind::Error, TMsgButtons::Ok, mrOk);
  return 1;
}

// A hand-over that the running instance refused or did not answer in time: the reason on
// the standard error stream and, when the start has a display, in an error box (with an
// application object made for it when there is none yet).
int FailedHandOver(int argc, char** argv, const st_StartSettings& settings, const std::string& reason) {
  const std::string message = "Cannot hand the command line over to the running instance: " + reason;
  ReportFailure(message);
  if (!(settings.HasDisplay ? settings.HasDisplay() : StartHasDisplay())) return 1;
  std::unique_ptr<QApplication> ownApplication;
  if (QCoreApplication::instance() == nullptr) ownApplication = std::make_unique<QApplication>(argc, argv);
  MessageService().MessageBox(message, kTitle, TMsgKind::Error, TMsgButtons::Ok, mrOk);
  return 1;
}

// How a start goes on after its first look for a running instance.
struct st_Start {
  std::vector<std::string> HandOver;  // the arguments to hand over; only when HandOverWanted
  bool HandOverWanted = false;        // an "@" start whose command line can be handed over
  std::vector<std::string> Notes;     // what the window's log gets once it exists
};

void LogNotes(IMainWindowPort& window, const std::vector<std::string>& notes) {
  cls_Log* log = window.Log();
  for (const std::string& note : notes) {
    ReportFailure(note);
    if (log != nullptr) log->Warning("SingleInstance", note);
  }
}

// Listens; an "@" start that finds an instance now (several starts at the same moment:
// another became the first while this one made its application) hands over to it after
// all, with a short back-off while the other is still between its lock and its socket.
// Returns true when the command line was handed over: the start ends.
bool ListenOrHandOver(TSingleInstanceServer& server, const QDeadlineTimer& deadline, const QString& serverName,
                      st_Start& start, TSingleInstanceServer::TListen& listening) {
  constexpr int kAttempts = 8;
  int backOffMs = 20;
  for (int attempt = 0;; ++attempt) {
    listening = server.Listen();
    for (const std::string& note : server.Notes())
      if (std::find(start.Notes.begin(), start.Notes.end(), note) == start.Notes.end()) start.Notes.push_back(note);
    if (listening == TSingleInstanceServer::TListen::Listening || !start.HandOverWanted) return false;
    std::string error;
    const THandOver outcome = HandOverToRunningInstance(serverName, start.HandOver, deadline, error);
    if (outcome == THandOver::Delivered) return true;
    if (outcome != THandOver::NoInstance || attempt + 1 == kAttempts || deadline.hasExpired()) {
      start.Notes.push_back("Cannot hand the command line over to the running instance: " + error +
                            "; this start opens its files itself");
      return false;
    }
    QThread::msleep(static_cast<unsigned long>(backOffMs));
    backOffMs = std::min(backOffMs * 2, 320);
  }
}

// Makes the main window, wires the hand-over to it and runs the event loop.
int RunMainWindow(const MainWindowFactory& createWindow, const st_StartSettings& settings,
                  const QDeadlineTimer& deadline, const QString& serverName,
                  const std::vector<std::string>& ownArguments, st_Start& start) {
  QCoreApplication::setApplicationName(kTitle);
  ApplicationTitle() = kTitle;
  ApplicationHelpFile() = kHelpFile;

  TSingleInstanceServer server(serverName);
  server.TimeoutMs = settings.ClientTimeoutMs;
  // A further instance (started without "@" while one runs) does not listen: the first
  // one keeps receiving the hand-overs.
  TSingleInstanceServer::TListen listening = TSingleInstanceServer::TListen::Failed;
  if (ListenOrHandOver(server, deadline, serverName, start, listening)) return 0;

  std::unique_ptr<IMainWindowPort> window = createWindow(ownArguments);
  if (!window) throw Exception("The main window could not be made");
  LogNotes(*window, start.Notes);
  if (cls_Log* log = window->Log()) {
    if (listening == TSingleInstanceServer::TListen::Failed)
      log->Warning("SingleInstance", "Later starts cannot hand their files over: " + server.ErrorText());
    else if (listening == TSingleInstanceServer::TListen::OtherInstance)
      log->Entry("SingleInstance", "Another instance is running: later starts hand their files over to it");
  }
  IMainWindowPort* target = window.get();
  server.OnArguments = [target](const std::vector<std::string>& arguments) { ReceiveHandOver(*target, arguments); };
  server.OnRefused = [target](const std::string& reason) { RefuseHandOver(*target, reason); };

  window->Show();
  const int result = settings.RunEventLoop ? settings.RunEventLoop() : QApplication::exec();
  server.OnArguments = nullptr;
  server.OnRefused = nullptr;
  window.reset();
  return result;
}

// The application object lives until the error box of a failed start has been shown: a
// box needs it. The window's arguments are read from argv once the application has taken
// its own options off it, byte for byte (QCoreApplication::arguments would decode them and
// lose bytes that are no UTF-8).
int RunFirstOrFurtherInstance(int argc, char** argv, const MainWindowFactory& createWindow,
                              const st_StartSettings& settings, const QDeadlineTimer& deadline,
                              const QString& serverName, st_Start& start) {
  std::unique_ptr<QApplication> ownApplication;
  if (QCoreApplication::instance() == nullptr) ownApplication = std::make_unique<QApplication>(argc, argv);
  const std::vector<std::string> ownArguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  try {
    return RunMainWindow(createWindow, settings, deadline, serverName, ownArguments, start);
  } catch (const std::exception& e) {
    return FailedStart(e.what());
  }
}

}  // namespace

bool StartHasDisplay() {
  const bool application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  const QString platform = application ? QGuiApplication::platformName() : qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platform.startsWith(QStringLiteral("offscreen")) || platform.startsWith(QStringLiteral("minimal"))) return false;
  return application || !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::vector<std::string> AbsoluteHandOverArguments(const std::vector<std::string>& arguments,
                                                   const std::string& currentFolder) {
  std::vector<std::string> result;
  result.reserve(arguments.size());
  for (const std::string& argument : arguments) {
    const std::string trimmed = nms_TavCommon::Trim(argument);
    const bool at = !trimmed.empty() && trimmed.front() == '@';
    const std::string rest = at ? trimmed.substr(1) : trimmed;
    // What the receiver takes for a path: more than one character, not a line, not an option.
    const bool path = trimmed.size() > 1 && !rest.empty() && rest.front() != '+' && rest.front() != '-';
    // Without a known current folder a relative path goes as it is: the running instance
    // resolves it against its own, rather than against the root.
    if (!path || rest.front() == '/' || currentFolder.empty()) {
      result.push_back(argument);
      continue;
    }
    std::string folder = currentFolder;
    if (folder.back() != '/') folder += '/';
    result.push_back((at ? "@" : "") + folder + rest);
  }
  return result;
}

std::string ArgumentsText(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& a : arguments) {
    if (!text.empty()) text += ' ';
    if (a.find_first_of(" \t") != std::string::npos) text += '"' + a + '"';
    else text += a;
  }
  return text;
}

void ReceiveHandOver(IMainWindowPort& window, const std::vector<std::string>& arguments) {
  cls_Log* log = window.Log();
  if (log != nullptr) log->Entry("Wow", "A further start has handed its command line over to me");
  window.BringToFront();
  if (log != nullptr) {
    log->Success("A further application instance was suppressed");
    log->SubEntry("I'll handle its args: " + ArgumentsText(arguments), 0);
  }
  try {
    window.ProcessArgs(arguments);
  } catch (const std::exception& e) {
    if (log != nullptr) log->Error("Wow", e.what());
  }
}

void RefuseHandOver(IMainWindowPort& window, const std::string& reason) {
  if (cls_Log* log = window.Log()) log->Warning("Wow", "Refused a hand-over message: " + reason);
}

std::string PathTooLongToHandOver(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    const std::string trimmed = nms_TavCommon::Trim(argument);
    const std::string rest = !trimmed.empty() && trimmed.front() == '@' ? trimmed.substr(1) : trimmed;
    if (trimmed.size() <= 1 || rest.empty() || rest.front() == '+' || rest.front() == '-') continue;
    if (rest.size() >= PATH_MAX)
      return "A path of " + std::to_string(rest.size()) + " bytes is too long for the running instance to open (at most " +
             std::to_string(PATH_MAX - 1) + ")";
  }
  return "";
}

int RunTavrion(int argc, char** argv, const MainWindowFactory& createWindow, const st_StartSettings& settings) {
  MaskFloatingPointExceptions();
  IgnoreBrokenPipes();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  const QString serverName = settings.ServerName.isEmpty() ? SingleInstanceServerName() : settings.ServerName;
  // One deadline for the whole hand-over: a running instance that does not answer (stopped,
  // hung) is given up before a person starting from a file manager gives up waiting.
  const QDeadlineTimer deadline(std::max<long long>(0, settings.HandOverTimeoutMs - settings.RunningForMs),
                                Qt::PreciseTimer);

  st_Start start;
  if (AsksForHandOver(arguments)) {
    start.HandOver = AbsoluteHandOverArguments(arguments, CurrentFolder());
    const std::string tooLong = PathTooLongToHandOver(start.HandOver);
    if (!tooLong.empty()) {
      start.Notes.push_back(tooLong + ": this start opens its files itself");
    } else {
      std::string error;
      const THandOver outcome = HandOverToRunningInstance(serverName, start.HandOver, deadline, error);
      switch (outcome) {
        case THandOver::Delivered:
          return 0;
        case THandOver::NoInstance:
          // Nobody runs (or a crashed instance left its socket): this is the first instance.
          start.HandOverWanted = true;
          break;
        case THandOver::Stranger:
          start.Notes.push_back(error + "; this start runs as the first instance");
          break;
        case THandOver::TooLong:
          start.Notes.push_back(error + "; this start opens its files itself");
          break;
        case THandOver::Refused:
        case THandOver::Failed:
          return FailedHandOver(argc, argv, settings, error);
      }
    }
  }

  try {
    return RunFirstOrFurtherInstance(argc, argv, createWindow, settings, deadline, serverName, start);
  } catch (const std::exception& e) {
    // The application object itself could not be made: no box can be shown.
    ReportFailure(e.what());
    return 1;
  }
}
