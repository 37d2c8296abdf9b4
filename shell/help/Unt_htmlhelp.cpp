// Help access over the program's help viewer, with the shell as fallback.
#include "shell/help/Unt_htmlhelp.h"

#include <QCursor>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "platform/Exceptions.h"
#include "platform/FileNames.h"
#include "platform/NumberText.h"
#include "platform/FileAt.h"
#include "shell/services/Unt_resources.h"

namespace {

// The parts of a help file text; Inner and Window stay empty when their separator is absent.
struct st_HelpUrl {
  std::string File;
  std::string Inner;   // after "::/"
  std::string Window;  // after ">"
};

// "file::/inner" or "file>window" taken apart; "::/" is looked for first.
st_HelpUrl SplitUrl(const std::string& text) {
  st_HelpUrl url;
  // "::/" wins: "x.chm::/Popups.txt" gives File "x.chm" and Inner "Popups.txt", and a '>' after it
  // is not split off.
  const std::size_t inner = text.find("::/");
  if (inner != std::string::npos) {
    url.File = text.substr(0, inner);
    url.Inner = text.substr(inner + 3);
    return url;
  }
  const std::size_t window = text.find('>');
  // With no '>' the find gives npos, and substr(0, npos) keeps the whole text: "Tavrion.chm" gives
  // File "Tavrion.chm", while "Tavrion.chm>main" gives File "Tavrion.chm" and Window "main".
  url.File = text.substr(0, window);
  if (window != std::string::npos) url.Window = text.substr(window + 1);
  return url;
}

}  // namespace

// A function-local static: one status string shared by every caller, empty until something writes
// it.
std::string& HtmlHelpStatus() {
  static std::string status;
  return status;
}

QWidget* HtmlHelpFallback(QWidget* /*caller*/, const char* file, unsigned command, std::uintptr_t data) {
  // A popup or a null file leaves the status as it was.
  if (file == nullptr || command == HH_DISPLAY_TEXT_POPUP) return nullptr;
  const std::string path = SplitUrl(file).File;
  // Context 4000 gives " -mapid 4000"; other commands open the file with no parameters.
  const std::string parameters = command == HH_HELP_CONTEXT ? " -mapid " + IntToStr(static_cast<long long>(data)) : "";
  // Overwritten on each fallback request, so it tells of the last one only.
  HtmlHelpStatus() = nms_TavCommon::ShellOpen(path, parameters);
  return nullptr;
}

QWidget* HtmlHelpViewer(QWidget* caller, const char* file, unsigned command, std::uintptr_t data) {
  cls_HelpViewer& viewer = cls_HelpViewer::Instance();
  // Checked before the file, so UnloadApi can send a null file.
  if (command == HH_CLOSE_ALL) {
    viewer.CloseAll();
    return nullptr;
  }
  if (file == nullptr) return nullptr;
  const st_HelpUrl url = SplitUrl(file);
  QWidget* shown = nullptr;
  if (command == HH_HELP_CONTEXT) {
    shown = viewer.ShowContext(url.File, static_cast<std::uint32_t>(data));
  } else if (command == HH_DISPLAY_TEXT_POPUP && data != 0) {
    shown = viewer.ShowPopup(url.File, url.Inner, *reinterpret_cast<const st_HhPopup*>(data));
  } else {
    // Other commands return null and never reach the shell.
    return nullptr;
  }
  // A file the viewer cannot open goes to the shell.
  return shown != nullptr ? shown : HtmlHelpFallback(caller, file, command, data);
}

cls_HtmlHelp::cls_HtmlHelp(bool forceNoApi) : ForceNoApi(forceNoApi) {
  if (ForceNoApi) {
    HtmlHelpFunction = HtmlHelpFallback;
    HtmlHelpStatus() = "Forced to not load HH API";
  } else if (!LoadApi()) {
    HtmlHelpFunction = HtmlHelpFallback;
  }
  SetPopupStyle("Popups.txt", -1, -1, -1, -1, -1, -1, "MS Sans Serif,12,,ITALIC");
}

cls_HtmlHelp::~cls_HtmlHelp() {
  // Library is set only by LoadApi; with ForceNoApi it stays null and nothing is closed.
  if (Library == nullptr) return;
  // LastWindow is a QPointer: a window already destroyed reads as null and is skipped.
  if (LastWindow) LastWindow->close();
  UnloadApi();
}

bool cls_HtmlHelp::LoadApi() {
  // The viewer is part of the program: it is always there. Whether it can show a file is
  // found out per request (HtmlHelpViewer).
  Library = &cls_HelpViewer::Instance();
  HtmlHelpFunction = HtmlHelpViewer;
  HtmlHelpStatus().clear();
  return true;
}

void cls_HtmlHelp::UnloadApi() {
  // The viewer closes its windows; the fallback returns null because the file is null.
  if (HtmlHelpFunction != nullptr) HtmlHelpFunction(nullptr, nullptr, HH_CLOSE_ALL, 0);
  Library = nullptr;
}

void cls_HtmlHelp::ShowTopic(const std::string& file, std::uint32_t context, const std::string& window) {
  // ("Tavrion.chm", 1000, "main") gives Url "Tavrion.chm>main"; Url is a member, so the c_str
  // pointer outlives the call.
  Url = window.empty() ? file : file + ">" + window;
  LastWindow = HtmlHelpFunction(Caller, Url.c_str(), HH_HELP_CONTEXT, context);
}

void cls_HtmlHelp::ShowPopup(const std::string& file, std::uint32_t context) {
  // File "x.chm" with PopupFile "Popups.txt" gives "x.chm::/Popups.txt", which HtmlHelpViewer
  // splits back into File and Inner.
  Url = file + "::/" + PopupFile;
  const QPoint mouse = QCursor::pos();
  Popup.pt.x = mouse.x();
  Popup.pt.y = mouse.y();
  Popup.hinst = 0;
  Popup.idString = context;
  Popup.pszText = nullptr;
  Popup.cbStruct = 52;
  // Popup is a member, so the address passed as data stays valid after the request returns.
  LastWindow = HtmlHelpFunction(Caller, Url.c_str(), HH_DISPLAY_TEXT_POPUP, reinterpret_cast<std::uintptr_t>(&Popup));
}

void cls_HtmlHelp::SetPopupStyle(const std::string& popupFile, std::int32_t foreground, std::int32_t background,
                                 std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                 const std::string& font) {
  PopupFile = popupFile;
  PopupFont = font;
  Popup.clrForeground = foreground;
  Popup.clrBackground = background;
  Popup.rcMargins.left = left;
  Popup.rcMargins.top = top;
  Popup.rcMargins.right = right;
  Popup.rcMargins.bottom = bottom;
  // pszFont points into PopupFont's buffer; PopupFont is reassigned only here, together with
  // pszFont.
  Popup.pszFont = PopupFont.c_str();
}

std::string cls_HtmlHelp::GetTroubleshootingText() {
  return "The HtmlHelp related files are:\n"
         "\n"
         "* Tavrion.chm in the program's temporary folder (written again when it is missing or changed)\n"
         "\n"
         "Make sure they're present and readable.\n"
         "If the help still does not show, check that the temporary folder is a folder of yours that you may write into.";
}

std::string EnsureHelpFileAt(int folder, const std::string& path, cls_Log* log) {
  // Only the name is used with the folder descriptor; the rest of path is only returned.
  const std::string name = FileNameOfPath(path);
  std::string_view bytes;
  const bool carried = LoadRawResource(resHelpFile, bytes);
  // Whatever is there is checked against the program's own copy at every use: a file put
  // there by someone else, or damaged, is never shown.
  if (carried && folder >= 0 && HoldsBytesAt(folder, name, bytes)) return path;
  struct stat st;
  // With AT_SYMLINK_NOFOLLOW a link counts as present, so the log says the file is not the
  // program's own rather than missing.
  const bool missing = folder < 0 || ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
  if (log != nullptr)
    log->Entry("EnsureHelpFile", missing ? "Help file not found, I'll recreate it"
                                         : "Help file is not the program's own, I'll recreate it");
  try {
    // Every failure throws into the catch below and ends in one logged error and an empty result.
    if (!carried) throw Exception("The program carries no help file");
    if (folder < 0) throw Exception("The help file's folder cannot be opened");
    // A link or a special file in its place is replaced, never written through.
    WriteNewFileAt(folder, name, bytes, path);
    // Read back after writing: a write that left other bytes counts as failed.
    if (!HoldsBytesAt(folder, name, bytes)) throw Exception("The help file could not be written");
    return path;
  } catch (const std::exception&) {
    if (log != nullptr) log->Error("Unable to recreate help file", "");
    return {};
  }
}

std::string EnsureHelpFile(const std::string& path, cls_Log* log) {
  const std::string folder = FolderOfPath(path);
  std::error_code error;
  // Errors are ignored here: a folder that cannot be made fails to open (fd -1), which
  // EnsureHelpFileAt turns into "".
  std::filesystem::create_directories(folder, error);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::string result = EnsureHelpFileAt(fd, path, log);
  // Closed only after EnsureHelpFileAt, which needs the descriptor for each look and write.
  if (fd >= 0) ::close(fd);
  return result;
}
