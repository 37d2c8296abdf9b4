// The program's entry function and the running instance's side of a hand-over.
#include "shell/Unt_program.h"

#include <QApplication>
#include <cfenv>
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

// Makes the main window, wires the hand-over to it and runs the event loop.
int RunFirstOrFurtherInstance(int argc, char** argv, const MainWindowFactory& createWindow,
                              const st_StartSettings& settings, const QString& serverName) {
  std::unique_ptr<QApplication> ownApplication;
  if (QCoreApplication::instance() == nullptr) ownApplication = std::make_unique<QApplication>(argc, argv);
  QCoreApplication::setApplicationName(kTitle);
  ApplicationTitle() = kTitle;
  ApplicationHelpFile() = kHelpFile;

  TSingleInstanceServer server(serverName);
  server.TimeoutMs = settings.ClientTimeoutMs;
  // A further instance (started without "@" while one runs) does not listen: the first
  // one keeps receiving the hand-overs.
  const TSingleInstanceServer::TListen listening = server.Listen();

  std::unique_ptr<IMainWindowPort> window = createWindow();
  if (!window) throw Exception("The main window could not be made");
  if (listening == TSingleInstanceServer::TListen::Failed && window->Log() != nullptr)
    window->Log()->Warning("SingleInstance", "Later starts cannot hand their files over: " + server.ErrorText());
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

}  // namespace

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
    if (!path || rest.front() == '/') {
      result.push_back(argument);
      continue;
    }
    std::string folder = currentFolder;
    if (folder.empty() || folder.back() != '/') folder += '/';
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

int RunTavrion(int argc, char** argv, const MainWindowFactory& createWindow, const st_StartSettings& settings) {
  MaskFloatingPointExceptions();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  const QString serverName = settings.ServerName.isEmpty() ? SingleInstanceServerName() : settings.ServerName;

  if (AsksForHandOver(arguments)) {
    std::string error;
    const THandOver outcome = HandOverToRunningInstance(
        serverName, AbsoluteHandOverArguments(arguments, CurrentFolder()), settings.HandOverTimeoutMs, error);
    if (outcome == THandOver::Delivered) return 0;
    if (outcome != THandOver::NoInstance) {
      ReportFailure("Cannot hand the command line over to the running instance: " + error);
      return 1;
    }
    // Nobody runs (or a crashed instance left its socket): this is the first instance.
  }

  try {
    return RunFirstOrFurtherInstance(argc, argv, createWindow, settings, serverName);
  } catch (const std::exception& e) {
    ReportFailure(e.what());
    MessageService().MessageBox(e.what(), kTitle, TMsgKind::Error, TMsgButtons::Ok, mrOk);
    return 1;
  }
}
