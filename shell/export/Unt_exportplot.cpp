// The export actions' work: export by extension, quick frame exports, snapshot, copy cells.
#include "shell/export/Unt_exportplot.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "platform/Application.h"
#include "platform/AsciiText.h"
#include "platform/Dialogs.h"
#include "platform/FileNames.h"
#include "platform/FormatSettings.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "shell/export/Unt_export.h"
#include "shell/export/Unt_exportmetafile.h"
#include "shell/services/Unt_filedialog.h"
#include "shell/export/Unt_graphicfile.h"

namespace nms_ExportPlot {

// ---- Clipboard --------------------------------------------------------------------------------

void TQtClipboardService::SetText(const std::string& text) {
  // The explicit byte count makes the conversion take the string's whole contents as UTF-8,
  // without depending on a terminating NUL.
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// Both forms go into one QMimeData: the metafile bytes under "image/x-emf" always, and a raster
// copy only when the image has a positive width and height, so an empty image leaves the metafile
// alone on the clipboard.
void TQtClipboardService::SetMetafile(const std::string& metafile, const TPixelImage& image) {
  auto* data = new QMimeData;
  data->setData("image/x-emf", QByteArray(metafile.data(), static_cast<qsizetype>(metafile.size())));
  if (image.Width > 0 && image.Height > 0) {
    // Each pixel is copied channel by channel into a 32-bit RGB image; qRgb gives every pixel full
    // opacity.
    QImage picture(image.Width, image.Height, QImage::Format_RGB32);
    for (int y = 0; y < image.Height; ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < image.Width; ++x) {
        const TColor c = image.At(x, y);
        line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
      }
    }
    data->setImageData(picture);
  }
  // The clipboard takes the data over.
  QGuiApplication::clipboard()->setMimeData(data);
}

// ---- Helpers ----------------------------------------------------------------------------------

std::string DefaultFolder(const std::string& defaultDir, const std::string& exeFolder) {
  // The option is trimmed and then compared in lower case, so "  EXE " and an empty text both give
  // exeFolder, while "/data" gives "/data/".
  std::string folder = nms_TavCommon::Trim(defaultDir);
  if (folder.empty() || LowerAscii(folder) == "exe") folder = exeFolder;
  // Only a non-empty folder gets the slash, so an empty exeFolder stays empty and the file names
  // joined to it stay relative.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string FileUrl(const std::string& absolutePath) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : absolutePath) {
    const auto byte = static_cast<unsigned char>(c);
    // std::isalnum alone may accept letters above 0x7F in some locales; the byte check keeps only
    // ASCII letters and digits unencoded.
    if (std::isalnum(byte) != 0 && byte < 0x80) {
      url += c;
    } else if (c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += c;
    } else {
      // The high nibble comes first, in upper case: a space becomes "%20", "#" becomes "%23", and
      // the UTF-8 bytes C3 A9 become "%C3%A9".
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0x0F];
    }
  }
  return url;
}

bool AskOverwrite(const std::string& what) {
  MessageService().Beep(TMsgKind::Confirmation);
  // Only an explicit Yes counts; No, the default, and any other way of closing the box give false.
  return MessageService().MessageBox("Do you want to overwrite:\n" + what, ApplicationTitle(), TMsgKind::Confirmation,
                                     TMsgButtons::YesNo, mrNo) == mrYes;
}

std::optional<std::string> CopyCellsText(const std::vector<st_GridRow>& rows, int top, int bottom, int current) {
  // When either end of the selection is negative, the current row alone is copied: top -1, bottom
  // 3, current 2 copies row 2 only; with current also negative there is nothing to copy.
  if (top < 0 || bottom < 0) {
    if (current < 0) return std::nullopt;
    top = bottom = current;
  }
  // A selection made upward (top 5, bottom 2) is copied as rows 2 to 5.
  if (top > bottom) std::swap(top, bottom);
  std::string text;
  bool any = false;
  // The loop stops at the list's end, so rows {("a","1"),("b","2")} with top 0 and bottom 5 give
  // "a\t1\r\nb\t2\r\n", and a top past the end gives nullopt.
  for (int row = top; row <= bottom && row < static_cast<int>(rows.size()); ++row) {
    text += rows[static_cast<std::size_t>(row)].Name + "\t" + rows[static_cast<std::size_t>(row)].Value + "\r\n";
    any = true;
  }
  if (!any) return std::nullopt;
  return text;
}

void CopyCells(const std::vector<st_GridRow>& rows, int top, int bottom, int current, IClipboardService& clipboard) {
  // With no text, SetText is never called and the clipboard keeps its contents.
  if (const std::optional<std::string> text = CopyCellsText(rows, top, bottom, current)) clipboard.SetText(*text);
}

namespace {

bool FileExists(const std::string& path) {
  std::error_code error;
  // symlink_status makes a dangling link count as existing. The error_code overload does not
  // throw; a status that cannot be read gives false.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Enters the busy state for its lifetime: left on every path, exceptions included.
class BusyGuard {
public:
  // The host's busy state is counted, so each constructor's entry is matched by the destructor's
  // single leave; copying is deleted so no leave can happen twice.
  explicit BusyGuard(IExportHost& host) : host_(host) { host_.SetBusy(true); }
  ~BusyGuard() { host_.SetBusy(false); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

private:
  IExportHost& host_;
};

// The head ends with "|" and the tail starts with one, so the picture formats from
// GraphicFileFilter sit between the metafile and SVG entries as whole description|pattern pairs.
const char* const kExportFilterHead =
    "Tavrion files (.tvl,.tvlz)|*.tvl;*.tvlz|Text files (.txt)|*.txt|Matlab scripts (.m)|*.m|"
    "Enhanced metafiles (.emf)|*.emf|";
const char* const kExportFilterTail = "|Scalable Vector Graphics (.svg)|*.svg";

}  // namespace

// ---- Exports ----------------------------------------------------------------------------------

cls_PlotExport::cls_PlotExport(cls_Tavrion& plot, cls_Log* log, IExportHost& host, IClipboardService& clipboard,
                               TTextMeasurer& measurer)
    : plot_(plot), log_(log), host_(host), clipboard_(clipboard), measurer_(measurer) {}

// The parser takes digits, signs, exponent letters and the separators as part of a
// number, "#" as a directive and "/" as a comment: rows delimited by one of them would not
// read back, so nothing is written.
bool cls_PlotExport::DelimiterUsable(char delimiter) const {
  // '\0' stands for column text with no delimiter; the column and Matlab exports pass it, and it
  // is always accepted.
  if (delimiter == '\0') return true;
  const TFormatSettings& format = FormatSettings();
  std::string reason;
  // The decimal separator is tested first and gets its own message.
  if (delimiter == format.DecimalSeparator) {
    if (log_ != nullptr)
      log_->Error("Data delimiter equals the decimal separator",
                  "'" + std::string(1, delimiter) + "': the rows would not read back; choose another DataDelimiter");
    return false;
  }
  // The thousand separator counts only when one is set. With ',' as the thousand separator, ',' is
  // refused as "part of a number", while ';' passes.
  const bool number = std::isdigit(static_cast<unsigned char>(delimiter)) != 0 || delimiter == '+' ||
                      delimiter == '-' || delimiter == 'e' || delimiter == 'E' ||
                      (format.ThousandSeparator != '\0' && delimiter == format.ThousandSeparator);
  if (number)
    reason = "part of a number";
  else if (delimiter == '#')
    reason = "the start of a directive";
  else if (delimiter == '/')
    reason = "the start of a comment";
  else
    return true;
  if (log_ != nullptr)
    log_->Error("Data delimiter '" + std::string(1, delimiter) + "' is " + reason,
                "the rows would not read back; choose another DataDelimiter");
  return false;
}

bool cls_PlotExport::StillListed(const cls_Frame* frame) const {
  // A null frame stands for the whole plot, which is always still there.
  if (frame == nullptr || plot_.FrameListed(frame)) return true;
  if (log_ != nullptr) log_->Error("Export", "The frame to export was closed meanwhile");
  return false;
}

bool cls_PlotExport::ExportFrames(const std::string& path, cls_Frame* frame, bool asked, bool matlab, char delimiter) {
  const bool prompt = host_.Settings().PromptOverwrite;
  // A given frame, or a plot with at most one frame, is written to the chosen file itself; `asked`
  // skips the question only here, where the dialog asked about this very file.
  if (frame != nullptr || plot_.FrameCount() <= 1) {
    if (prompt && !asked && FileExists(path) && !AskOverwrite(path)) return false;
    // The question ran other work: the frame is looked up again.
    if (!StillListed(frame)) return false;
    if (frame != nullptr) return matlab ? frame->ExportToMatlab(path) : frame->ExportToText(path, delimiter);
    return matlab ? plot_.ExportFramesToMfile(path) : plot_.ExportFramesToText(path, delimiter);
  }
  // Several frames go into a folder named after the file, one file per frame: one question
  // for all the files already there.
  const std::string extension = ExtensionOf(path);
  // For a path such as ".../run.txt", the frames go into a folder named run, next to that file, as
  // one file per frame name with the same extension.
  const std::string folder = FolderOfPath(path) + nms_TavCommon::FileNameWithoutExtension(path) + "/";
  TStrings names;
  std::vector<cls_Frame*> frames;
  plot_.ListFrames(names, frames);
  int existing = 0;
  for (std::size_t i = 0; i < names.Count(); ++i)
    if (FileExists(folder + names[i] + extension)) ++existing;
  // The save dialog asked only about the path, not about the files inside the folder, so `asked`
  // is not consulted here; no question comes when none of those files exists.
  if (prompt && existing > 0 && !AskOverwrite(folder + "\n(" + std::to_string(existing) + " of its files exist)"))
    return false;
  // No StillListed check is needed on this path: the frame is null, meaning the whole plot.
  return matlab ? plot_.ExportFramesToMfile(path) : plot_.ExportFramesToText(path, delimiter);
}

bool cls_PlotExport::ExportTo(const std::string& path, cls_Frame* frame, const TPixelImage& image, bool asked) {
  const std::string name = frame != nullptr ? frame->GetName() : "Plot";
  // The busy state lasts until this function returns, whichever case ends it.
  BusyGuard busy(host_);
  if (log_ != nullptr) log_->Entry("Export", name + " exporting requested");
  const st_ExportSettings settings = host_.Settings();
  bool done = false;
  switch (nms_Export::ExportKindOf(path)) {
    case nms_Export::te_ExportKind::TextColumns: done = ExportFrames(path, frame, asked, false, '\0'); break;
    case nms_Export::te_ExportKind::TextTable:
      // The delimiter is checked before any question is asked or any file is touched.
      done = DelimiterUsable(settings.DataDelimiter) && ExportFrames(path, frame, asked, false, settings.DataDelimiter);
      break;
    case nms_Export::te_ExportKind::Matlab: done = ExportFrames(path, frame, asked, true, '\0'); break;
    case nms_Export::te_ExportKind::Picture: done = SaveGraphic(path, image, asked); break;
    case nms_Export::te_ExportKind::Metafile:
      // The metafile path asks its own question and then looks the frame up again, because the
      // question's nested loop may have closed it.
      if (settings.PromptOverwrite && !asked && FileExists(path) && !AskOverwrite(path)) break;
      if (!StillListed(frame)) break;
      done = ExportMetafile(frame, path, false);
      // The warning is logged after any single-frame metafile export, whether it succeeded or not.
      if (frame != nullptr && log_ != nullptr) log_->Warning("Better export to EMF the entire plot", "");
      break;
    case nms_Export::te_ExportKind::Svg:
      // `done` stays false here, so nothing is logged as exported.
      if (log_ != nullptr) log_->Warning("Export to svg", "Not yet implemented, check for updates");
      break;
    case nms_Export::te_ExportKind::Unsupported:
      if (log_ != nullptr)
        log_->Error("Format '" + nms_Export::ExtensionOf(path) + "' not supported, use a valid extension", "");
      break;
  }
  if (done && log_ != nullptr) log_->Entry(name + " exported to", FileNameOfPath(path));
  return done;
}

bool cls_PlotExport::SaveGraphic(const std::string& path, const TPixelImage& image, bool asked) {
  if (host_.Settings().PromptOverwrite && !asked && FileExists(path) && !AskOverwrite(path)) return false;
  cls_GraphicFile picture(&image);
  // The lambda captures `this`; `picture` lives only within this call, so the handler cannot
  // outlive the object.
  picture.OnProgress = [this](int stage, int percent, const std::string& message) {
    host_.OnGraphicProgress(stage, percent, message);
  };
  const bool saved = picture.SaveToFile(path);
  // The log shows the graphic file's own message: the saved file's name, or the failure's text.
  if (log_ != nullptr) {
    if (saved)
      log_->Success(picture.Message, "");
    else
      log_->Error(picture.Message, "");
  }
  return saved;
}

bool cls_PlotExport::ExportMetafile(cls_Frame* frame, const std::string& path, bool toClipboard) {
  // The picture beside the clipboard's metafile is the screen's, taken before the
  // metafile's paint asks for a repaint.
  TPixelImage picture;
  if (toClipboard) plot_.Snapshot(picture, frame);
  std::string bytes;
  // Bytes are asked for only when they go to the clipboard. The snapshot passes an empty path, so
  // a clipboard-only export writes no file.
  const bool done = nms_ExportMetafile::ExportMetafile(plot_, frame, host_.Settings().MetafileMagnification, path,
                                                      measurer_, log_, toClipboard ? &bytes : nullptr);
  // The clipboard is changed only when the export succeeded.
  if (done && toClipboard) clipboard_.SetMetafile(bytes, picture);
  return done;
}

// The boxes and the save dialog run nested event loops (other work runs there): pointers
// kept across them are looked up again afterwards.
void cls_PlotExport::ExportAction() {
  // The settings are copied once, so a change made during the nested dialogs does not affect this
  // export.
  const st_ExportSettings settings = host_.Settings();
  const std::string folder = DefaultFolder(settings.DefaultDir, settings.ExeFolder);
  // The first export proposes "Plot" in the default folder; later exports propose the remembered
  // name.
  if (ExportName.empty()) ExportName = folder + "Plot";
  MessageService().Beep(TMsgKind::Confirmation);
  const int answer = MessageService().MessageBox("Do you want to export current frame only?", "Exporting plot",
                                                 TMsgKind::Confirmation, TMsgButtons::YesNo, mrNo);
  // Any result other than Yes or No ends the action before anything is captured.
  if (answer != mrYes && answer != mrNo) return;
  cls_Frame* frame = answer == mrYes ? plot_.GetCurrentFrame() : nullptr;
  if (log_ != nullptr) log_->SubEntry("Capturing Canvas bitmap immediately");
  // The pending paint happens first, so the snapshot copies what the screen shows; the image is
  // taken before the dialog opens.
  host_.PaintPending();
  TPixelImage image;
  plot_.Snapshot(image, frame);
  // The filter is built here so that GraphicFileFilter is filled before being spliced into the
  // dialog's filter.
  cls_GraphicFile::BuildFilter();
  cls_FileDialog dialog;
  dialog.Filter = std::string(kExportFilterHead) + GraphicFileFilter + kExportFilterTail;
  dialog.FilterIndex = ExportFilterIndex;
  dialog.InitialDir = folder;
  dialog.FileName = ExportName;
  // The dialog asks about overwriting only when the option is set, which is why PromptOverwrite is
  // passed on as `asked` below.
  if (settings.PromptOverwrite) dialog.Options.set(ofOverwritePrompt);
  if (!dialog.ExecuteSave()) {
    if (log_ != nullptr) log_->Error(dialog.ErrorText, "");
    return;
  }
  // A negative index from the dialog is remembered as 0.
  ExportFilterIndex = dialog.FilterIndex < 0 ? 0 : dialog.FilterIndex;
  // The dialog ran other work (hand-overs, drops): the frame may be gone.
  if (!StillListed(frame)) return;
  // With PromptOverwrite the dialog has asked about the chosen file already.
  if (!ExportTo(dialog.FileName, frame, image, settings.PromptOverwrite)) return;
  // The name is remembered only after a successful export.
  ExportName = nms_TavCommon::FileNameWithoutExtension(dialog.FileName);
  if (log_ != nullptr) log_->Entry("Plot exported to ", ExportName);
}

bool cls_PlotExport::ExportFrameQuick(bool matlab) {
  cls_Frame* frame = plot_.GetCurrentFrame();
  if (frame == nullptr) return false;
  const st_ExportSettings settings = host_.Settings();
  // Only the text export depends on the delimiter; the Matlab export never checks it.
  if (!matlab && !DelimiterUsable(settings.DataDelimiter)) return false;
  const std::string path =
      DefaultFolder(settings.DefaultDir, settings.ExeFolder) + frame->GetName() + (matlab ? ".m" : ".txt");
  if (settings.PromptOverwrite && FileExists(path) && !AskOverwrite(path)) return false;
  // The question ran other work: the frame is looked up again.
  if (plot_.GetCurrentFrame() != frame || !plot_.FrameListed(frame)) return false;
  const bool done = matlab ? frame->ExportToMatlab(path) : frame->ExportToText(path, settings.DataDelimiter);
  if (done && log_ != nullptr) log_->Success("ExportFrame", frame->GetName() + " exported to " + FileNameOfPath(path));
  return done;
}

bool cls_PlotExport::ExportFrameToText() { return ExportFrameQuick(false); }
bool cls_PlotExport::ExportFrameToMatlab() { return ExportFrameQuick(true); }

void cls_PlotExport::Snapshot() {
  const st_ExportSettings settings = host_.Settings();
  // Made absolute once: the file written is the file opened, whatever the folder's text.
  std::string folder = DefaultFolder(settings.DefaultDir, settings.ExeFolder);
  std::error_code error;
  // A relative folder is made absolute once against the current folder: "data/" run from
  // /home/u/work becomes "/home/u/work/data/". If that fails, the relative text is kept.
  if (folder.empty() || folder.front() != '/') {
    const std::string absolute = std::filesystem::absolute(folder, error).string();
    if (!error && !absolute.empty()) folder = absolute;
  }
  const std::string path = folder + "Snapshot.gif";
  // The screen is painted and captured before the busy state begins.
  host_.PaintPending();
  // The image is freed and the busy state left however the snapshot ends.
  TPixelImage image;
  plot_.Snapshot(image, nullptr);
  BusyGuard busy(host_);
  // A folder that cannot be made absolute (the current folder is gone) has no URL to open.
  if ((settings.SnapshotAction & 1) != 0 && SaveGraphic(path, image) && path.front() == '/') {
    const std::string failure = nms_TavCommon::ShellOpen(FileUrl(path), "");
    if (log_ != nullptr) log_->SubEntry(failure);
  }
  // Bit 1 puts the whole plot's metafile on the clipboard only, ignoring the result; the default
  // of 3 does both.
  if ((settings.SnapshotAction & 2) != 0) ExportMetafile(nullptr, "", true);
}

}  // namespace nms_ExportPlot
