// The program start's side of the main window: makes TfrmTavrMain with what a run hands it
// (the executable's description, the help access, the temporary folder), hands it the
// arguments of its own command line, and passes later starts' hand-overs on.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/main/Unt_mainform.h"
#include "shell/main/Unt_program.h"

class cls_HtmlHelp;
class cls_ThisExeFile;

class TMainWindowPort final : public IMainWindowPort {
public:
  // Makes the window (raising what its construction raises). The arguments are the
  // program's command line without the program; the window processes them at its first
  // idle moment. `settings` may name an option file or an editor (tests); the executable's
  // description, the help access and the temporary folder are made here when not given.
  explicit TMainWindowPort(const std::vector<std::string>& arguments, st_MainFormSettings settings = {});
  ~TMainWindowPort() override;
  TMainWindowPort(const TMainWindowPort&) = delete;
  TMainWindowPort& operator=(const TMainWindowPort&) = delete;

  void Show() override;
  // Restores a minimised window, raises and activates it; its place and size stay.
  void BringToFront() override;
  // A later start's arguments: processed at once, or queued while the window is busy,
  // inside a nested event loop (a box, a menu, a dialog) or before its first idle moment.
  void ProcessArgs(const std::vector<std::string>& arguments) override;
  cls_Log* Log() override;

  TfrmTavrMain& Window() { return *window_; }

private:
  std::unique_ptr<cls_ThisExeFile> thisExe_;
  std::unique_ptr<cls_HtmlHelp> help_;
  std::unique_ptr<TfrmTavrMain> window_;
  // The window also while it is destroyed (its end empties the temporary folder).
  TfrmTavrMain* form_ = nullptr;
};
