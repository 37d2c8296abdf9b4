// The export actions' work: the Export action (frame-or-plot question, save dialog, the
// export by the chosen file's extension), the quick frame exports, the snapshot and the
// values pane's "Copy cells". The main window hands in what it owns through IExportHost;
// boxes, beeps, the shell, the file dialog and the clipboard are services the tests script.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/TextMeasurer.h"

class cls_Frame;
class cls_Log;
class cls_Tavrion;

namespace nms_ExportPlot {

// The options the exports read, at each use.
struct st_ExportSettings {
  std::string DefaultDir;  // the DefaultDir option: a folder, or "exe"
  std::string ExeFolder;   // the folder "exe" stands for (the home folder when the executable's is not the user's own)
  char DataDelimiter = '\t';
  bool PromptOverwrite = true;
  int MetafileMagnification = 5;
  int SnapshotAction = 3;  // bit 0: Snapshot.gif, bit 1: metafile on the clipboard
};

// What the main window offers the exports.
class IExportHost {
public:
  virtual ~IExportHost() = default;
  virtual st_ExportSettings Settings() const = 0;
  // The busy state: counted, every entry matched by one leave.
  virtual void SetBusy(bool on) = 0;
  // Picture saving's progress (stage 0 start, 1 going on, 2 end).
  virtual void OnGraphicProgress(int stage, int percent, const std::string& message) = 0;
  // Paints a pending picture into the plot's back buffer now, so a capture copies what
  // the screen shows.
  virtual void PaintPending() = 0;
};

// The clipboard.
class IClipboardService {
public:
  virtual ~IClipboardService() = default;
  virtual void SetText(const std::string& text) = 0;
  // A metafile, offered as "image/x-emf" and, for programs that take no metafile, as the
  // picture `image` (may be empty: then the metafile alone).
  virtual void SetMetafile(const std::string& metafile, const TPixelImage& image) = 0;
};

// The system clipboard (Qt's).
class TQtClipboardService : public IClipboardService {
public:
  void SetText(const std::string& text) override;
  void SetMetafile(const std::string& metafile, const TPixelImage& image) override;
};

// The DefaultDir option as a folder ending with "/": "exe" (any case, blanks around it)
// and an empty text mean `exeFolder`; a missing trailing delimiter is added.
std::string DefaultFolder(const std::string& defaultDir, const std::string& exeFolder);

// The "file://" URL of an absolute path: every byte but the unreserved ones (letters,
// digits, "-", ".", "_", "~") and "/" percent-encoded, so that the desktop opener opens that
// file and nothing a scheme, a query or a fragment in the name would make of it.
std::string FileUrl(const std::string& absolutePath);

// Beeps and asks "Do you want to overwrite:\n" + what, captioned with the application
// title, No as the default; true for Yes.
bool AskOverwrite(const std::string& what);

// One row of the values pane: its name and value cells.
struct st_GridRow {
  std::string Name, Value;
};

// "Copy cells": name + tab + value + CR LF for each row of the selection (top to bottom),
// or of the current row when nothing is selected (top or bottom below 0); nothing when
// there is neither (the clipboard then stays as it was). Rows past the list are left out.
std::optional<std::string> CopyCellsText(const std::vector<st_GridRow>& rows, int top, int bottom, int current);

class IClipboardService;
// The "Copy cells" action: CopyCellsText as text on the clipboard, when there is any.
void CopyCells(const std::vector<st_GridRow>& rows, int top, int bottom, int current, IClipboardService& clipboard);

class cls_PlotExport {
public:
  // None of the references is owned; all must outlive the object. `log` may be null.
  cls_PlotExport(cls_Tavrion& plot, cls_Log* log, IExportHost& host, IClipboardService& clipboard,
                 TTextMeasurer& measurer);

  // The Export action: asks whether the current frame only, captures its screen image,
  // runs the save dialog and exports to the chosen file by its extension.
  void ExportAction();
  // Exports by the path's extension (the frame, or the whole plot without one); true when
  // the exporter succeeded. `asked`: the person already agreed to replace the file (the
  // save dialog asked), so nothing asks again about it.
  bool ExportTo(const std::string& path, cls_Frame* frame, const TPixelImage& image, bool asked = false);
  // The captured image as a picture file; asks before overwriting (unless `asked`).
  bool SaveGraphic(const std::string& path, const TPixelImage& image, bool asked = false);
  // The frame or the whole plot as a metafile: saved when the path has more than one
  // character, put on the clipboard (with the whole plot's screen image) when asked.
  bool ExportMetafile(cls_Frame* frame, const std::string& path, bool toClipboard);
  // The quick exports of the current frame into the default folder.
  bool ExportFrameToText();
  bool ExportFrameToMatlab();
  // The Snapshot action: the whole plot to Snapshot.gif in the default folder, made
  // absolute once against the current folder (the written file then opened with the
  // desktop's opener by its FileUrl), and/or as a metafile on the clipboard.
  void Snapshot();

  // The remembered export name (empty before the first export) and filter index.
  std::string ExportName;
  int ExportFilterIndex = 2;

private:
  bool ExportFrames(const std::string& path, cls_Frame* frame, bool asked, bool matlab, char delimiter);
  bool DelimiterUsable(char delimiter) const;
  // Whether the frame (null: the whole plot) is still one of the plot's; logs the error
  // "Export" when it was closed meanwhile (a box or a dialog ran other work).
  bool StillListed(const cls_Frame* frame) const;
  bool ExportFrameQuick(bool matlab);

  cls_Tavrion& plot_;
  cls_Log* log_;
  IExportHost& host_;
  IClipboardService& clipboard_;
  TTextMeasurer& measurer_;
};

}  // namespace nms_ExportPlot
