// The program's open and save dialogs over Qt's own file dialog.
#include "shell/services/Unt_filedialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "common/Unt_tavcommon.h"
#include "platform/Application.h"
#include "platform/FileNames.h"

namespace {

// FromPath and ToPath convert paths through Qt's local file-name encoding, so a path goes out and
// comes back spelled as the file system spells it. FromText reads titles, filters and suffixes as
// UTF-8 instead.
QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FromText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Qt's own dialog, not the desktop's: only it hands back the filter the person chose, on
// every desktop.
class TQtFileDialogRunner final : public IFileDialogRunner {
public:
  // A dialog needs a widget application, so without one the run reports DialogFailure (0xFFFF)
  // with Accepted false. A rejected dialog returns the default result: not accepted, no files and
  // error code None, which callers take as a cancel.
  st_FileDialogResult Run(const st_FileDialogRequest& request) override {
    st_FileDialogResult result;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
      result.ErrorCode = nms_FileDialogErrors::DialogFailure;
      return result;
    }
    QFileDialog dialog(request.Parent, FromText(request.Title), FromPath(request.InitialDir));
    Configure(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return result;
    for (const QString& file : dialog.selectedFiles()) result.Files.push_back(ToPath(file));
    result.FilterIndex = SelectedIndex(dialog.nameFilters(), dialog.selectedNameFilter());
    result.Accepted = true;
    return result;
  }

private:
  // From 1. With the details hidden, Qt 6.4 names the chosen filter by its description
  // alone (the text before the " (patterns)" it was given with).
  static int SelectedIndex(const QStringList& filters, const QString& selected) {
    // Each filter is compared whole and also cut at its last " (", so "All (*)" matches either
    // "All (*)" or "All". The first match gives the 1-based index, e.g. 2 for the second filter;
    // no match falls back to 1.
    for (qsizetype i = 0; i < filters.size(); ++i) {
      const QString& f = filters[i];
      if (f == selected || f.left(f.lastIndexOf(QStringLiteral(" ("))) == selected) return static_cast<int>(i) + 1;
    }
    return 1;
  }

  static void Configure(QFileDialog& dialog, const st_FileDialogRequest& request) {
    const st_FileDialogSetup& setup = request.Setup;
    // The setup's positive flags are turned into Qt's negative options, so ConfirmOverwrite false
    // sets DontConfirmOverwrite and ResolveLinks false sets DontResolveSymlinks.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The combo box shows the descriptions only, as the filter texts are written.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !setup.ConfirmOverwrite);
    dialog.setOption(QFileDialog::DontResolveSymlinks, !setup.ResolveLinks);
    dialog.setAcceptMode(setup.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    switch (setup.Mode) {
      case TFileDialogMode::AnyFile: dialog.setFileMode(QFileDialog::AnyFile); break;
      case TFileDialogMode::ExistingFile: dialog.setFileMode(QFileDialog::ExistingFile); break;
      case TFileDialogMode::ExistingFiles: dialog.setFileMode(QFileDialog::ExistingFiles); break;
    }
    if (!request.NameFilters.empty()) {
      QStringList filters;
      for (const std::string& f : request.NameFilters) filters << FromText(f);
      dialog.setNameFilters(filters);
      // An index outside 1..count, such as cls_FileDialog's default -1 or 0, selects the first
      // filter. With three filters, an index of 3 selects filters[2].
      const int index = request.FilterIndex >= 1 && request.FilterIndex <= filters.size() ? request.FilterIndex : 1;
      dialog.selectNameFilter(filters[index - 1]);
    }
    if (!request.DefaultSuffix.empty()) dialog.setDefaultSuffix(FromText(request.DefaultSuffix));
    if (!request.FileName.empty()) dialog.selectFile(FromPath(request.FileName));
  }
};

// The runner installed by SetFileDialogRunner, not owned here: it must outlive its installation.
// Null means the static Qt runner is used.
IFileDialogRunner* g_runner = nullptr;

// Pieces of a "|"-separated text; an empty text has none.
std::vector<std::string> SplitBars(const std::string& text) {
  // Example: "Text|*.txt|" splits into "Text", "*.txt" and "", and the trailing empty piece is
  // dropped. "a||b" keeps its inner empty piece, so a description can stand with empty patterns.
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find('|', start);
    pieces.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  return pieces;
}

std::string PatternList(const std::string& patterns) {
  std::string list;
  std::size_t start = 0;
  // The "<=" lets the piece after the last ";" be read even when it is empty. When no ";" remains,
  // start becomes size+1 and the loop ends. Pieces are trimmed and empty ones skipped, so " *.txt
  // ; ;*.log" gives "*.txt *.log" and an all-blank text gives "*".
  while (start <= patterns.size()) {
    std::size_t semicolon = patterns.find(';', start);
    if (semicolon == std::string::npos) semicolon = patterns.size();
    const std::string one = nms_TavCommon::Trim(patterns.substr(start, semicolon - start));
    if (!one.empty()) list += (list.empty() ? "" : " ") + one;
    start = semicolon + 1;
  }
  return list.empty() ? "*" : list;
}

}  // namespace

IFileDialogRunner& FileDialogRunner() {
  static TQtFileDialogRunner qt;
  // The Qt runner is a function-local static built on the first call and returned whenever no
  // runner is installed.
  return g_runner ? *g_runner : qt;
}

void SetFileDialogRunner(IFileDialogRunner* runner) { g_runner = runner; }

std::vector<std::string> TranslateFilter(const std::string& filter) {
  const std::vector<std::string> pieces = SplitBars(filter);
  std::vector<std::string> filters;
  // Pieces are read in pairs of description and patterns. An odd last description gets empty
  // patterns and so "(*)". Example: "Text|*.txt;*.log|All" gives "Text (*.txt *.log)" and "All
  // (*)".
  for (std::size_t i = 0; i < pieces.size(); i += 2) {
    const std::string patterns = i + 1 < pieces.size() ? pieces[i + 1] : std::string();
    filters.push_back(pieces[i] + " (" + PatternList(patterns) + ")");
  }
  return filters;
}

st_FileDialogSetup DialogSetup(std::uint32_t flags, bool save) {
  using namespace nms_FileDialogFlags;
  st_FileDialogSetup setup;
  setup.Save = save;
  // A save dialog is always AnyFile and ignores AllowMultiSelect and FileMustExist. For opening,
  // AllowMultiSelect is tested first, so with both flags the mode is ExistingFiles.
  if (save) {
    setup.Mode = TFileDialogMode::AnyFile;
    setup.ConfirmOverwrite = (flags & OverwritePrompt) != 0;
  } else if ((flags & AllowMultiSelect) != 0) {
    setup.Mode = TFileDialogMode::ExistingFiles;
  } else {
    setup.Mode = (flags & FileMustExist) != 0 ? TFileDialogMode::ExistingFile : TFileDialogMode::AnyFile;
  }
  setup.ResolveLinks = (flags & NoDereferenceLinks) == 0;
  return setup;
}

// Only the codes listed have their own sentence. The Qt runner here reports 0 or 0xFFFF, while an
// installed runner may report any code.
std::string FileDialogErrorText(std::uint32_t code) {
  switch (code) {
    case 1:
      return "The lStructSize member of the initialization structure for the corresponding common dialog box is "
             "invalid";
    case 2: return "The common dialog box function failed during initialization (not enough memory?)";
    case 3: return "The ENABLETEMPLATE flag was set, but you failed to provide a corresponding template";
    case 4: return "The ENABLETEMPLATE flag was set, but you failed to provide a corresponding instance handle";
    case 5: return "The common dialog box function failed to load a specified string";
    case 6: return "The common dialog box function failed to find a specified resource";
    case 7: return "The common dialog box function failed to load a specified resource";
    case 8: return "The common dialog box function failed to lock a specified resource";
    case 9: return "The common dialog box function was unable to allocate memory for internal structures";
    case 10: return "The common dialog box function was unable to lock the memory associated with a handle";
    case 11:
      return "The ENABLEHOOK flag was set, but you failed to provide a pointer to a corresponding hook procedure";
    case 12:
      return "The RegisterWindowMessage function returned an error code when it was called by the common dialog "
             "box function";
    case 0x3001: return "An attempt to subclass a list box failed because sufficient memory was not available";
    case 0x3002: return "A filename is invalid";
    case 0x3003:
      return "The buffer pointed to by the lpstrFile member of the OPENFILENAME structure is too small. The first "
             "two bytes of the lpstrFile buffer contain an integer value specifying the size, in bytes (ANSI "
             "version) or characters (Unicode version), required to receive the full name";
    case 0xFFFF: return "The dialog box could not be created (invalid parent's handle?)";
    default: return "User abort or unknown failure";
  }
}

cls_FileDialog::cls_FileDialog()
    : Files(std::make_unique<TStrings>()), InitialDir(FolderOfPath(ApplicationExePath())) {}

cls_FileDialog::~cls_FileDialog() = default;

bool cls_FileDialog::ExecuteOpen() { return Execute(false); }
bool cls_FileDialog::ExecuteSave() { return Execute(true); }

// A blank or whitespace-only Title falls back to a default title. On success ErrorText is cleared;
// otherwise it takes the sentence of lastError_, so a cancel gives "User abort or unknown
// failure".
bool cls_FileDialog::Execute(bool save) {
  std::string title = nms_TavCommon::Trim(Title);
  if (title.empty()) title = save ? "Save file" : "Open file";
  if (RunDialog(GetParentHandle(), Filter, FilterIndex, FileName, *Files, InitialDir, title, GetFlags(), DefaultExt,
                Style, save)) {
    ErrorText.clear();
    return true;
  }
  ErrorText = GetErrorText();
  return false;
}

std::uint32_t cls_FileDialog::GetFlags() const {
  using namespace nms_FileDialogFlags;
  // Indexed by TFileDialogOption bit number, with 18 entries matching the bitset's size. Bit 16
  // maps to 0 and adds nothing. Example: bits 1 and 9 set give 0x2 | 0x1000 = 0x1002.
  static constexpr std::uint32_t kByBit[18] = {
      ReadOnly,          OverwritePrompt,  HideReadOnly, NoChangeDir,      ShowHelp,         NoValidate,
      AllowMultiSelect,  ExtensionDifferent, PathMustExist, FileMustExist, CreatePrompt,     ShareAware,
      NoReadOnlyReturn,  NoTestFileCreate, NoNetworkButton, NoLongNames,   0,                NoDereferenceLinks};
  std::uint32_t flags = 0;
  for (std::size_t bit = 0; bit < Options.size(); ++bit) {
    if (Options.test(bit)) flags |= kByBit[bit];
  }
  return flags;
}

QWidget* cls_FileDialog::GetParentHandle() const {
  // The active window is asked for only when a widget application exists; otherwise there is no
  // owner.
  if (Parent != nullptr) return Parent;
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr ? QApplication::activeWindow()
                                                                               : nullptr;
}

std::string cls_FileDialog::GetErrorText() const { return FileDialogErrorText(lastError_); }

bool cls_FileDialog::RunDialog(QWidget* parent, const std::string& filter, int& filterIndex, std::string& fileName,
                               TStrings& files, const std::string& initialDir, const std::string& title,
                               std::uint32_t flags, const std::string& defaultExt, std::uint8_t /*style*/,
                               bool save) {
  st_FileDialogRequest request;
  request.Parent = parent;
  request.NameFilters = TranslateFilter(filter);
  request.FilterIndex = filterIndex;
  request.FileName = fileName;
  request.InitialDir = initialDir;
  request.Title = title;
  // Exactly one leading dot is removed: ".txt" becomes "txt" and "..x" becomes ".x".
  request.DefaultSuffix = !defaultExt.empty() && defaultExt.front() == '.' ? defaultExt.substr(1) : defaultExt;
  request.Setup = DialogSetup(flags, save);

  const st_FileDialogResult result = FileDialogRunner().Run(request);
  // Both outputs are emptied before the result is checked, so a failed or cancelled run leaves
  // them empty.
  files.Clear();
  fileName.clear();
  if (!result.Accepted || result.Files.empty()) {
    // An accepted run that returns no files counts as no error (code 0), yet still gives false.
    lastError_ = result.Accepted ? nms_FileDialogErrors::None : result.ErrorCode;
    return false;
  }
  lastError_ = nms_FileDialogErrors::None;
  // filterIndex changes only on success; after a failure it keeps the value the caller passed.
  filterIndex = result.FilterIndex;
  // Every chosen file is kept, however many were chosen.
  const bool several = (flags & nms_FileDialogFlags::AllowMultiSelect) != 0;
  for (const std::string& file : result.Files) {
    files.Add(file);
    if (!several) break;
  }
  // files holds at least one entry here, because an empty result returned earlier, so files[0]
  // exists.
  fileName = files[0];
  return true;
}
