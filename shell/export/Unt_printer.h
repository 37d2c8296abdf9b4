// Printing the plot on one page: the print-mode dialog, the page geometry (margin, the
// rectangle of the image), and the Print action's work in either mode, the screen bitmap
// stretched onto the page or every frame redrawn at the page's resolution. Every page is
// rendered into a raster image (at the printer's resolution, at most 300 dpi) and that
// image is printed, so pen modes print as on the screen.
#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Canvas.h"
#include "platform/DateTime.h"
#include "platform/Graphics.h"

class QCheckBox;
class QPrinter;
class QToolButton;
class cls_Log;
class TRasterCanvas;
class cls_Tavrion;

// What the print-mode dialog chose.
struct st_ExtraPrintOptions {
  // 0 nothing chosen, 1 screen bitmap, 2 redraw on paper.
  std::uint8_t PrintMode = 0;
  bool NoBackground = false;
};

// The print-mode dialog. Results: 1 a mode was chosen (stored in the caller's record), 2 the
// window was closed, 3 help was asked for (the title bar's help button or F1), 4 the
// window's background was double-clicked.
class TfrmChooseExtraPrnOps : public QDialog {
  Q_OBJECT
public:
  // `options` must outlive the dialog.
  TfrmChooseExtraPrnOps(QWidget* owner, st_ExtraPrintOptions* options);

  QToolButton* btnPriintScreen = nullptr;
  QToolButton* btnPrintPaper = nullptr;
  QCheckBox* chkNoBackground = nullptr;

  void btnPriintScreenClick();
  void btnPrintPaperClick();
  void reject() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  st_ExtraPrintOptions* options_;
};

// Shows the dialog modally over `owner` and returns its result. Runs a nested event loop.
int ChooseExtraPrintOptions(st_ExtraPrintOptions* options, QWidget* owner);

namespace nms_Printer {

// The pixel resolution pages are rendered at: the printer's, at most 300 dpi, at least 1.
int RenderResolution(int printerResolution);

// PrintMargin percent of the page's smaller side, in 64 bits. A percentage outside 0..49
// is held within it, with the warning "PrintMargin" (the margins of two sides would leave
// nothing of the page at 50).
int PageMargin(int pageWidth, int pageHeight, int printMargin, cls_Log* log);

// Where the screen bitmap goes: as large as fits into the printable area (the page less
// the margin on every side) with the bitmap's aspect ratio, at the margin's top left
// corner. Empty (all zero) when the page has no printable area or the bitmap no pixels.
TRect BitmapRectangle(int pageWidth, int pageHeight, int margin, int bitmapWidth, int bitmapHeight);

// The redraw mode's rectangle: the page less the margin on every side; empty when nothing
// is left.
TRect PaperRectangle(int pageWidth, int pageHeight, int margin);

// The redraw mode's page: every frame of the plot drawn on the rectangle of the page's
// canvas, whose pixels per inch are `resolution`. Lines, the frames and their plots scale
// with the page (the rectangle's width over the plot control's); text keeps its point
// size, and the margins and the gaps around titles and labels grow with that text, so that
// they stand apart on the page as on the screen. The plot's screen layout comes back after.
// A long track's marks and lines come in drawing calls of about PageCallPixels pixels each,
// between which the canvas's drawing reports run.
constexpr double PageCallPixels = 1 << 17;
void DrawPlotOnPage(cls_Tavrion& plot, TRasterCanvas& canvas, const TRect& rect, int resolution);

// Stretches the bitmap onto the rectangle of the (page image's) canvas.
void PrintBitmap(TCanvas& canvas, const TRect& rect, const TPixelImage& bitmap);

// "Tavrion Print " + the time in the format "hh.nn dd.mm.yyyy".
std::string JobTitle(const TDateTimeParts& when);

// What the Print action reaches of the world, so the tests can script it. The dialogs run
// nested event loops: the plot control outlives them, its frames are not kept across them.
class IPrintServices {
public:
  virtual ~IPrintServices() = default;
  // The print-mode dialog: its result (see TfrmChooseExtraPrnOps).
  virtual int ChooseMode(st_ExtraPrintOptions& options) = 0;
  // The platform's print dialog on the printer; true when the user accepted it. A
  // printer-less machine still offers printing to a PDF file.
  virtual bool RunPrintDialog(QPrinter& printer) = 0;
  // Help topic 10001 (printing).
  virtual void ShowHelp() = 0;
};

// The services of the running program: the two dialogs over `owner`, help through `help`.
class TQtPrintServices : public IPrintServices {
public:
  TQtPrintServices(QWidget* owner, std::function<void()> help) : owner_(owner), help_(std::move(help)) {}
  int ChooseMode(st_ExtraPrintOptions& options) override;
  bool RunPrintDialog(QPrinter& printer) override;
  void ShowHelp() override {
    if (help_) help_();
  }

private:
  QWidget* owner_;
  std::function<void()> help_;
};

// The Print action's inputs.
struct st_PrintJob {
  cls_Tavrion* Plot = nullptr;
  cls_Log* Log = nullptr;
  IPrintServices* Services = nullptr;
  // The options PrintMargin (percent) and PrintInfoText.
  int PrintMargin = 5;
  bool PrintInfoText = true;
  // The main window's busy state and progress; the progress may run a nested event loop
  // (other work runs there: nothing of the plot is kept across it but the control itself).
  std::function<void(bool on)> SetBusy;
  std::function<void(int percent, bool& abort)> Progress;
  // Paints a pending picture into the screen's buffer; called right before the screen
  // image is captured (entering the busy state may have resized the plot). May be empty.
  std::function<void()> PaintPending;
  // How often the redraw mode reports its progress while the page is drawn, in
  // milliseconds (0: after every drawing call).
  int DrawingReportMs = 100;
};

// The Print action. Returns true when a page was printed. The flags NoBackground and
// MarkCurrentFrame of the plot control are as before afterwards, and the busy state is
// left, also when something raised. A PDF output file is made in memory and written
// through the safe writer once the page is complete: an error (a full disk among them,
// logged as "Printing error" with its reason) or an abort leaves no partial file and any
// old file untouched. An abort asked for during the job (through the progress's flag,
// which printing keeps to itself) stops it. Progress: 10 and 20, then after a cancelled
// print dialog 90, after a chosen printer 30, 50, 80 and 90 in every outcome (an error or
// an abort skips the steps up to 80). While the redraw mode draws the page, it reports every
// DrawingReportMs, from 34 on towards 50, and an abort asked for then stops the drawing; the
// plot control takes no input meanwhile (cls_Tavrion::Painting).
bool PrintPlot(const st_PrintJob& job);

}  // namespace nms_Printer

// The unit's start and end, which only count its references: the program's start runs
// Initialize once and its end Finalize once; an end without a start does nothing.
namespace Unt_printer {
void Initialize();
void Finalize();
// How many starts are not yet matched by an end.
int References();
}  // namespace Unt_printer
