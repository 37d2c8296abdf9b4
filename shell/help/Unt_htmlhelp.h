// Help access: opens topics and text popups of the program's compiled HTML help file by
// context number, in the program's own help viewer; when the viewer cannot open the file,
// the file goes to the desktop's shell instead and popups are dropped.
#pragma once
#include <cstdint>
#include <string>

#include <QPointer>
#include <QWidget>

#include "shell/help/Unt_helpviewer.h"

class cls_Log;

// The help contexts the program opens.
enum : std::uint32_t {
  hcMainWindow = 1000,     // the main window (and the help contents)
  hcToolbar = 4000,        // the main window's toolbar
  hcValuesPane = 4006,     // the values pane
  hcLog = 4007,            // the log
  hcCommandLine = 5004,    // the command-line options "-?" and "-H"
  hcTrackTransform = 9002, // the track transform window
  hcPrintMode = 10001,     // the print-mode dialog
};
constexpr std::uint32_t kHelpContexts[] = {hcMainWindow, hcToolbar,        hcValuesPane, hcLog,
                                           hcCommandLine, hcTrackTransform, hcPrintMode};

// Commands of a help request (the published numbers of the help interface).
enum : unsigned {
  HH_DISPLAY_TEXT_POPUP = 14,
  HH_HELP_CONTEXT = 15,
  HH_CLOSE_ALL = 18,
};

// A help request: caller window, file text ("file", "file>window" or "file::/inner"),
// command and its data (the context number, or the address of an st_HhPopup); answers the
// window that shows the request, or null.
using THtmlHelpFunction = QWidget* (*)(QWidget* caller, const char* file, unsigned command, std::uintptr_t data);

// Why the viewer is not used, or the shell's error text of the last fallback request ("" on
// success). Empty at start.
std::string& HtmlHelpStatus();

// The viewer's entry: shows topics and popups in the program's help viewer; a file that the
// viewer cannot open goes to HtmlHelpFallback.
QWidget* HtmlHelpViewer(QWidget* caller, const char* file, unsigned command, std::uintptr_t data);

// Without the viewer: a topic request opens the file (cut before "::/" or ">") through the
// shell with the parameters " -mapid " + context; popups and other commands do nothing.
// The shell's error text becomes HtmlHelpStatus. Always null.
QWidget* HtmlHelpFallback(QWidget* caller, const char* file, unsigned command, std::uintptr_t data);

class cls_HtmlHelp {
public:
  // `forceNoApi`: never use the viewer (status "Forced to not load HH API").
  explicit cls_HtmlHelp(bool forceNoApi);
  // Closes the last help window when it is still open, then every help window.
  ~cls_HtmlHelp();
  cls_HtmlHelp(const cls_HtmlHelp&) = delete;
  cls_HtmlHelp& operator=(const cls_HtmlHelp&) = delete;

  // Shows the topic of `context` of `file` (in the named window when `window` is not
  // empty).
  void ShowTopic(const std::string& file, std::uint32_t context, const std::string& window);
  // Shows popup `context` of the popup text file inside `file` at the mouse position.
  void ShowPopup(const std::string& file, std::uint32_t context);
  // The popup file name, colours (TColor, -1 default), margins (-1 default) and font text.
  void SetPopupStyle(const std::string& popupFile, std::int32_t foreground, std::int32_t background,
                     std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     const std::string& font);
  // Makes the program's viewer the function of every request; true.
  bool LoadApi();
  // Closes every help window and forgets the viewer.
  void UnloadApi();
  // The text the main window logs when the viewer is not used.
  static std::string GetTroubleshootingText();

  bool ForceNoApi;
  cls_HelpViewer* Library = nullptr;
  THtmlHelpFunction HtmlHelpFunction = nullptr;
  QPointer<QWidget> LastWindow;
  QWidget* Caller = nullptr;  // the caller of every request: none (the desktop)
  st_HhPopup Popup;
  std::string PopupFile;
  std::string PopupFont;
  std::string Url;
};

// Makes sure `path` (a folder and a name) holds the program's own help file, checked
// against the bytes the program carries at every call: when the file is missing, differs
// or is no regular file, the program's help file resource is written there, after the log
// entry "EnsureHelpFile" with "Help file not found, I'll recreate it" (or "Help file is not
// the program's own, I'll recreate it"). The folder is `folder`, open (the temporary
// folder's descriptor): the file is looked at and written relative to it, never by its
// path, and what is in its place (a link, a FIFO) is replaced, never written through.
// Returns `path`, or "" (with the error "Unable to recreate help file") when it cannot be
// written or `folder` is -1. `log` may be null.
std::string EnsureHelpFileAt(int folder, const std::string& path, cls_Log* log);
// EnsureHelpFileAt in the folder of `path`, made with its parents and opened first.
std::string EnsureHelpFile(const std::string& path, cls_Log* log);
