// The program's open and save dialogs: a filter text with "|" separators, option bits with
// the meanings of the classic dialog flags, and the chosen files, filter and error text
// as results. The dialog itself runs behind a replaceable runner (Qt's own file dialog by
// default), so that tests feed results.
#pragma once
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/StringList.h"

class QWidget;

// Option bits of the dialog, by bit number.
enum TFileDialogOption : int {
  ofReadOnly = 0,
  ofOverwritePrompt = 1,
  ofHideReadOnly = 2,
  ofNoChangeDir = 3,
  ofShowHelp = 4,
  ofNoValidate = 5,
  ofAllowMultiSelect = 6,
  ofExtensionDifferent = 7,
  ofPathMustExist = 8,
  ofFileMustExist = 9,
  ofCreatePrompt = 10,
  ofShareAware = 11,
  ofNoReadOnlyReturn = 12,
  ofNoTestFileCreate = 13,
  ofNoNetworkButton = 14,
  ofNoLongNames = 15,
  ofOldStyleDialog = 16,  // sets no flag
  ofNoDereferenceLinks = 17,
};
using TFileDialogOptions = std::bitset<18>;

// The classic dialog flags that the options stand for (their published values).
namespace nms_FileDialogFlags {
constexpr std::uint32_t ReadOnly = 0x1;
constexpr std::uint32_t OverwritePrompt = 0x2;
constexpr std::uint32_t HideReadOnly = 0x4;
constexpr std::uint32_t NoChangeDir = 0x8;
constexpr std::uint32_t ShowHelp = 0x10;
constexpr std::uint32_t NoValidate = 0x100;
constexpr std::uint32_t AllowMultiSelect = 0x200;
constexpr std::uint32_t ExtensionDifferent = 0x400;
constexpr std::uint32_t PathMustExist = 0x800;
constexpr std::uint32_t FileMustExist = 0x1000;
constexpr std::uint32_t CreatePrompt = 0x2000;
constexpr std::uint32_t ShareAware = 0x4000;
constexpr std::uint32_t NoReadOnlyReturn = 0x8000;
constexpr std::uint32_t NoTestFileCreate = 0x10000;
constexpr std::uint32_t NoNetworkButton = 0x20000;
constexpr std::uint32_t NoLongNames = 0x40000;
constexpr std::uint32_t NoDereferenceLinks = 0x100000;
}  // namespace nms_FileDialogFlags

// Error codes a run reports, as the classic dialogs report them (0: cancelled).
namespace nms_FileDialogErrors {
constexpr std::uint32_t None = 0;
constexpr std::uint32_t DialogFailure = 0xFFFF;
}  // namespace nms_FileDialogErrors

// How the dialog behaves, as the flags ask for it.
enum class TFileDialogMode { AnyFile, ExistingFile, ExistingFiles };
struct st_FileDialogSetup {
  TFileDialogMode Mode = TFileDialogMode::AnyFile;
  bool Save = false;
  bool ConfirmOverwrite = false;  // save dialogs: ask before a chosen file is replaced
  bool ResolveLinks = true;       // a chosen link stands for its target
  bool operator==(const st_FileDialogSetup&) const = default;
};

// Everything a dialog runner gets: the object's settings, the filter as name filters of
// the form "description (pattern pattern ...)" and the behaviour.
struct st_FileDialogRequest {
  QWidget* Parent = nullptr;
  std::vector<std::string> NameFilters;
  int FilterIndex = 1;  // from 1; out of range: the first filter
  std::string FileName;
  std::string InitialDir;
  std::string Title;
  std::string DefaultSuffix;  // without a leading "."
  st_FileDialogSetup Setup;
};

// What the person chose: full paths, in the order given, and the filter left selected.
struct st_FileDialogResult {
  bool Accepted = false;
  std::vector<std::string> Files;
  int FilterIndex = 1;
  std::uint32_t ErrorCode = nms_FileDialogErrors::None;  // when not accepted
};

class IFileDialogRunner {
public:
  virtual ~IFileDialogRunner() = default;
  virtual st_FileDialogResult Run(const st_FileDialogRequest& request) = 0;
};

// The installed runner; without one, Qt's own file dialog (which reports the failure code
// when no widget application exists). SetFileDialogRunner(nullptr) restores it.
IFileDialogRunner& FileDialogRunner();
void SetFileDialogRunner(IFileDialogRunner* runner);

// The filter text taken apart: descriptions and patterns alternate, "|" between them;
// patterns within one are separated by ";". Each pair becomes "description (p1 p2 ...)"; a
// description without a pattern shows every file ("description (*)"). Empty pieces at the
// end are dropped; an empty text gives no filter.
std::vector<std::string> TranslateFilter(const std::string& filter);

// The dialog behaviour the flags ask for. Open: one file that must exist with
// FileMustExist, several existing files with AllowMultiSelect, else any name. Save: any
// name, asking before replacing with OverwritePrompt. NoDereferenceLinks keeps links as
// chosen. The other flags have no counterpart in the desktop's dialog.
st_FileDialogSetup DialogSetup(std::uint32_t flags, bool save);

// The sentence of a run's error code; "User abort or unknown failure" for 0 and codes not
// listed.
std::string FileDialogErrorText(std::uint32_t code);

class cls_FileDialog {
public:
  // Empty title, filter, default extension and file name; filter index -1; the
  // executable's folder with a trailing "/" as the initial folder; no option; style 1.
  cls_FileDialog();
  ~cls_FileDialog();
  cls_FileDialog(const cls_FileDialog&) = delete;
  cls_FileDialog& operator=(const cls_FileDialog&) = delete;

  // Run the dialog; true with FileName, Files and FilterIndex set to the choice. A
  // cancelled or failed dialog gives false, an empty FileName and list, and ErrorText.
  bool ExecuteOpen();
  bool ExecuteSave();

  // The classic dialog flags of the set options.
  std::uint32_t GetFlags() const;
  // The owner window: Parent when set, else the active window, else none.
  QWidget* GetParentHandle() const;
  // The sentence for the last run's error code.
  std::string GetErrorText() const;

  // The steps of one run: shows the dialog with these settings and hands the choice back
  // in `filterIndex`, `fileName` and `files` (emptied first, whatever the outcome).
  bool RunDialog(QWidget* parent, const std::string& filter, int& filterIndex, std::string& fileName,
                 TStrings& files, const std::string& initialDir, const std::string& title, std::uint32_t flags,
                 const std::string& defaultExt, std::uint8_t style, bool save);

  std::unique_ptr<TStrings> Files;
  std::string InitialDir;
  std::string DefaultExt;
  std::string Title;
  std::string Filter;
  std::string FileName;
  std::uint8_t Style = 1;
  QWidget* Parent = nullptr;
  std::int32_t FilterIndex = -1;
  TFileDialogOptions Options;
  std::string ErrorText;

private:
  bool Execute(bool save);
  std::uint32_t lastError_ = nms_FileDialogErrors::None;
};
