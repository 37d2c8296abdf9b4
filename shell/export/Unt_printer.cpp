// Printing: the print-mode dialog, the page geometry and the Print action's work.
#include "shell/export/Unt_printer.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPdfWriter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QApplication>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "common/Unt_log.h"
#include "platform/Exceptions.h"
#include "platform/SafeFile.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_tavrion.h"

// ---- The print-mode dialog ------------------------------------------------------------------

TfrmChooseExtraPrnOps::TfrmChooseExtraPrnOps(QWidget* owner, st_ExtraPrintOptions* options)
    : QDialog(owner), options_(options) {
  setObjectName("frmChooseExtraPrnOps");
  setWindowTitle("Choose print mode");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint);
  auto makeButton = [this](const char* name, const QString& caption, QStyle::StandardPixmap glyph) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(style()->standardIcon(glyph));
    button->setIconSize(QSize(48, 48));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumWidth(160);
    return button;
  };
  btnPriintScreen = makeButton("btnPriintScreen", "Print screen bitmap", QStyle::SP_DesktopIcon);
  btnPrintPaper = makeButton("btnPrintPaper", "Redraw on print paper", QStyle::SP_FileIcon);
  chkNoBackground = new QCheckBox("Don't print background", this);
  chkNoBackground->setObjectName("chkNoBackground");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(btnPriintScreen);
  layout->addWidget(btnPrintPaper);
  layout->addWidget(chkNoBackground);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The window manager writes the caption in its own title font between the window's icon
  // and its buttons (help, minimise, maximise, close): the buttons are made wide enough for
  // the whole caption in a bold font two points above the application's, beside room for
  // those five glyphs.
  QFont caption = QApplication::font();
  caption.setBold(true);
  caption.setPointSizeF(caption.pointSizeF() + 2);
  const int glyph = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), 22);
  const int needed = QFontMetrics(caption).horizontalAdvance(windowTitle()) + 5 * glyph + 16;
  const QMargins margins = layout->contentsMargins();
  for (QToolButton* button : {btnPriintScreen, btnPrintPaper})
    button->setMinimumWidth(std::max(160, needed - margins.left() - margins.right()));
  qApp->installEventFilter(this);
  connect(btnPriintScreen, &QToolButton::clicked, this, [this] { btnPriintScreenClick(); });
  connect(btnPrintPaper, &QToolButton::clicked, this, [this] { btnPrintPaperClick(); });
}

void TfrmChooseExtraPrnOps::btnPriintScreenClick() {
  options_->PrintMode = 1;
  options_->NoBackground = chkNoBackground->isChecked();
  done(1);
}

void TfrmChooseExtraPrnOps::btnPrintPaperClick() {
  options_->PrintMode = 2;
  options_->NoBackground = chkNoBackground->isChecked();
  done(1);
}

// Closing the window (the close button, Escape) answers 2.
void TfrmChooseExtraPrnOps::reject() { done(2); }

// The title bar's help button puts the application into "what's this" mode; the event
// goes to Qt's own helper object, so the dialog watches the application's events for it
// while it exists. Here it is the help request: the mode is left again at once (queued:
// the helper is still delivering its event).
bool TfrmChooseExtraPrnOps::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::EnterWhatsThisMode) {
    QTimer::singleShot(0, this, [this] {
      QWhatsThis::leaveWhatsThisMode();
      done(3);
    });
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmChooseExtraPrnOps::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    done(3);
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmChooseExtraPrnOps::mouseDoubleClickEvent(QMouseEvent*) { done(4); }

int ChooseExtraPrintOptions(st_ExtraPrintOptions* options, QWidget* owner) {
  TfrmChooseExtraPrnOps dialog(owner, options);
  return dialog.exec();
}

namespace nms_Printer {

// ---- Page geometry --------------------------------------------------------------------------

int RenderResolution(int printerResolution) { return std::clamp(printerResolution, 1, 300); }

int PageMargin(int pageWidth, int pageHeight, int printMargin, cls_Log* log) {
  const int held = std::clamp(printMargin, 0, 49);
  if (held != printMargin && log != nullptr)
    log->Warning("PrintMargin", "outside 0..49, " + std::to_string(held) + " used");
  const std::int64_t side = std::max<std::int64_t>(0, std::min(pageWidth, pageHeight));
  return static_cast<int>(side * held / 100);
}

TRect BitmapRectangle(int pageWidth, int pageHeight, int margin, int bitmapWidth, int bitmapHeight) {
  const std::int64_t areaWidth = static_cast<std::int64_t>(pageWidth) - 2 * static_cast<std::int64_t>(margin);
  const std::int64_t areaHeight = static_cast<std::int64_t>(pageHeight) - 2 * static_cast<std::int64_t>(margin);
  if (areaWidth <= 0 || areaHeight <= 0 || bitmapWidth <= 0 || bitmapHeight <= 0) return {};
  const double aspect = static_cast<double>(bitmapWidth) / bitmapHeight;
  std::int64_t width = areaWidth, height = areaHeight;
  if (aspect >= static_cast<double>(areaWidth) / static_cast<double>(areaHeight))
    height = std::clamp<std::int64_t>(std::llround(static_cast<double>(areaWidth) / aspect), 1, areaHeight);
  else
    width = std::clamp<std::int64_t>(std::llround(static_cast<double>(areaHeight) * aspect), 1, areaWidth);
  return {margin, margin, static_cast<int>(margin + width), static_cast<int>(margin + height)};
}

TRect PaperRectangle(int pageWidth, int pageHeight, int margin) {
  if (static_cast<std::int64_t>(pageWidth) - 2 * static_cast<std::int64_t>(margin) <= 0 ||
      static_cast<std::int64_t>(pageHeight) - 2 * static_cast<std::int64_t>(margin) <= 0)
    return {};
  return {margin, margin, pageWidth - margin, pageHeight - margin};
}

void PrintBitmap(TCanvas& canvas, const TRect& rect, const TPixelImage& bitmap) { canvas.Draw(rect, bitmap); }

std::string JobTitle(const TDateTimeParts& when) { return "Tavrion Print " + FormatDateTime("hh.nn dd.mm.yyyy", when); }

void DrawPlotOnPage(cls_Tavrion& plot, TRasterCanvas& canvas, const TRect& rect, int resolution) {
  // The scale turns screen pixels into page pixels: the plot control's width is the
  // screen's. Lines and the plot scale with it; text keeps its point size at the page's
  // resolution, and the foil's room for text (margins, gaps) follows that text; styled
  // pens keep their dashes.
  const int screenWidth = plot.BoundsRect().Width();
  const double scale = screenWidth > 0 ? static_cast<double>(rect.Width()) / screenWidth : 1.0;
  cls_Foil foil{&canvas, rect, scale, false, resolution, PageCallPixels, [&canvas] { return canvas.Stopped(); }};
  canvas.GeometricPens = true;
  plot.PaintOnFoil(nullptr, &foil);
}

// ---- The services of the running program ----------------------------------------------------

int TQtPrintServices::ChooseMode(st_ExtraPrintOptions& options) { return ChooseExtraPrintOptions(&options, owner_); }

bool TQtPrintServices::RunPrintDialog(QPrinter& printer) {
  QPrintDialog dialog(&printer, owner_);
  // One page, the whole plot: no page range, no selection. Printing to a file stays, so a
  // machine without printers can print to a PDF file.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  return dialog.exec() == QDialog::Accepted;
}

// ---- The Print action -----------------------------------------------------------------------

namespace {

// An abort asked for while the page was being made.
struct PrintAborted {};

// Leaves the busy state and puts the plot's flags back however the action ends.
class ActionGuard {
public:
  explicit ActionGuard(const st_PrintJob& job)
      : job_(job), noBackground_(job.Plot->NoBackground), markCurrent_(job.Plot->MarkCurrentFrame) {
    if (job_.SetBusy) job_.SetBusy(true);
  }
  ~ActionGuard() {
    job_.Plot->NoBackground = noBackground_;
    job_.Plot->MarkCurrentFrame = markCurrent_;
    if (job_.SetBusy) job_.SetBusy(false);
  }
  ActionGuard(const ActionGuard&) = delete;
  ActionGuard& operator=(const ActionGuard&) = delete;

private:
  const st_PrintJob& job_;
  bool noBackground_, markCurrent_;
};

// The progress of one print job, with the printing's own abort flag.
struct JobProgress {
  const st_PrintJob& Job;
  bool Abort = false;
  int Last = 0;
  // Reports the percentage; raises PrintAborted when an abort was asked for.
  void Report(int percent) {
    Last = percent;
    if (Job.Progress) Job.Progress(percent, Abort);
    if (Abort) throw PrintAborted{};
  }
  // A report while the page is drawn: how much of it is left is not known, so the
  // percentage goes from 34 on towards 50 by ever smaller steps (34, 36, 38, 40 and so on).
  // True when an abort was asked for: the drawing stops and nothing raises through it.
  bool WhileDrawing() {
    ++DrawingReports;
    Last = 30 + 20 * DrawingReports / (DrawingReports + 4);
    if (Job.Progress) Job.Progress(Last, Abort);
    return Abort;
  }
  int DrawingReports = 0;
};

struct PageSetup {
  int Resolution = 0;
  int Width = 0, Height = 0;
  int Margin = 0;
  TRect Rect;
};

// Orientation, page size at the render resolution, margin and rectangle of the mode.
PageSetup SetUpPage(const st_PrintJob& job, QPrinter& printer, const st_ExtraPrintOptions& options,
                    const TPixelImage& bitmap) {
  cls_Log* log = job.Log;
  if (options.PrintMode == 1) {
    const bool landscape = bitmap.Height > 0 && static_cast<double>(bitmap.Width) / bitmap.Height > 1;
    if (log != nullptr) log->SubEntry(landscape ? "Choosing landscape orientation" : "Choosing portrait orientation");
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  } else {
    if (log != nullptr) log->SubEntry("Forcing landscape orientation");
    printer.setPageOrientation(QPageLayout::Landscape);
  }
  PageSetup page;
  page.Resolution = RenderResolution(printer.resolution());
  const QRect paint = printer.pageLayout().paintRectPixels(page.Resolution);
  page.Width = paint.width();
  page.Height = paint.height();
  page.Margin = PageMargin(page.Width, page.Height, job.PrintMargin, log);
  page.Rect = options.PrintMode == 1 ? BitmapRectangle(page.Width, page.Height, page.Margin, bitmap.Width, bitmap.Height)
                                     : PaperRectangle(page.Width, page.Height, page.Margin);
  if (options.PrintMode == 1 && (bitmap.Width <= 0 || bitmap.Height <= 0))
    throw Exception("Nothing to print: the screen image is empty");
  if (page.Width <= 0 || page.Height <= 0 || page.Rect.Width() <= 0 || page.Rect.Height() <= 0)
    throw Exception("The page has no room for the plot");
  // The page image takes 4 bytes a pixel: at most 1 GiB (an A0 page at 300 dpi is half of it).
  if (static_cast<std::int64_t>(page.Width) * page.Height > (std::int64_t{1} << 28))
    throw Exception("The page is too large to print: " + std::to_string(page.Width) + " x " +
                    std::to_string(page.Height) + " pixels");
  return page;
}

// Draws the page's content on its raster image. In the redraw mode the drawing reports its
// progress; an abort asked for there raises PrintAborted once the plot is back on the screen.
void RenderPage(JobProgress& progress, const st_ExtraPrintOptions& options, const PageSetup& page,
                const TPixelImage& bitmap, const std::string& title, TRasterCanvas& canvas) {
  const st_PrintJob& job = progress.Job;
  if (job.PrintInfoText) {
    // The canvas's own font at the page's resolution, so the line keeps its point size;
    // written only when the margin above the image has room for it.
    canvas.Font.PixelsPerInch = page.Resolution;
    const int top = page.Margin / 2;
    if (top + canvas.TextHeight(title) <= page.Margin) canvas.TextOut(page.Margin, top, title);
  }
  if (options.PrintMode == 1) {
    PrintBitmap(canvas, page.Rect, bitmap);
    return;
  }
  job.Plot->NoBackground = options.NoBackground;
  canvas.ReportDrawing([&progress] { return progress.WhileDrawing(); },
                       std::chrono::milliseconds(std::max(job.DrawingReportMs, 0)));
  DrawPlotOnPage(*job.Plot, canvas, page.Rect, page.Resolution);
  canvas.ReportDrawing(nullptr, std::chrono::milliseconds(0));
  if (canvas.Stopped()) throw PrintAborted{};
}

// A PDF file: the page made in memory, then written through the safe writer. Qt's PDF
// engine does not report write errors, so a full disk would leave a truncated file in the
// old one's place reported as printed; the safe writer raises instead and leaves the old
// file as it was. Progress 80 comes between the finished page and the file: an abort asked
// for there writes nothing.
void PrintPdf(JobProgress& progress, QPrinter& printer, const QImage& image) {
  const std::string path = printer.outputFileName().toStdString();
  if (path.empty()) throw Exception("The printer cannot begin the job");
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPdfVersion(static_cast<QPagedPaintDevice::PdfVersion>(printer.pdfVersion()));
    writer.setTitle(printer.docName());
    writer.setCreator(printer.creator());
    writer.setResolution(printer.resolution());
    writer.setPageLayout(printer.pageLayout());
    QPainter painter;
    if (!painter.begin(&writer)) throw Exception("The printer cannot begin the job");
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QRect(0, 0, writer.width(), writer.height()), image);
    if (!painter.end()) throw Exception("The printer cannot end the job");
  }
  progress.Report(80);
  const QByteArray& bytes = buffer.data();
  WriteFileSafely(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Begins the job, prints the page image on the whole paintable area, reports progress 80
// and ends the job; an abort asked for at that report aborts the job instead. The image
// goes into the job without loss: Qt's PDF engine (a printer's spool file is one too) would
// otherwise compress it as a JPEG, whose colours bleed across thin lines and text.
// A PDF file is written as PrintPdf says.
void PrintPage(JobProgress& progress, QPrinter& printer, const QImage& image) {
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    PrintPdf(progress, printer, image);
    return;
  }
  QPainter painter;
  if (!painter.begin(&printer)) throw Exception("The printer cannot begin the job");
  painter.setRenderHint(QPainter::LosslessImageRendering);
  painter.drawImage(QRect(0, 0, printer.width(), printer.height()), image);
  try {
    progress.Report(80);
  } catch (const PrintAborted&) {
    printer.abort();
    painter.end();
    throw;
  }
  if (!painter.end()) throw Exception("The printer cannot end the job");
}

// The guarded part of the job: the page set up, drawn and delivered. False, with the reason
// in the log, when it failed or was aborted.
bool PrintJob(JobProgress& progress, QPrinter& printer, const st_ExtraPrintOptions& options, const TPixelImage& bitmap,
              const std::string& title) {
  const st_PrintJob& job = progress.Job;
  cls_Log* log = job.Log;
  try {
    const PageSetup page = SetUpPage(job, printer, options, bitmap);
    progress.Report(30);
    TRasterCanvas canvas(page.Width, page.Height, clWhite);
    // A page image that could not be allocated would print as a blank page.
    if (canvas.Image().isNull())
      throw Exception("Not enough memory for a page of " + std::to_string(page.Width) + " x " +
                      std::to_string(page.Height) + " pixels");
    RenderPage(progress, options, page, bitmap, title, canvas);
    progress.Report(50);
    PrintPage(progress, printer, canvas.Image());
    return true;
  } catch (const PrintAborted&) {
    if (log != nullptr) log->SubEntry("Printing aborted by user");
  } catch (const Exception& e) {
    if (log != nullptr) log->Error("Printing error", e.Message);
  } catch (const std::exception& e) {
    if (log != nullptr) log->Error("Printing error", e.what());
  }
  return false;
}

}  // namespace

bool PrintPlot(const st_PrintJob& job) {
  cls_Log* log = job.Log;
  ActionGuard guard(job);
  // Printing keeps its own abort flag: an abort asked for now belongs to this job.
  bool printAbort = false;
  if (job.Progress) job.Progress(10, printAbort);
  TPixelImage bitmap;
  if (job.PaintPending) job.PaintPending();
  job.Plot->Snapshot(bitmap, nullptr);
  if (job.Progress) job.Progress(20, printAbort);
  st_ExtraPrintOptions options;
  const int result = job.Services->ChooseMode(options);
  if (result != 1) {
    if (result == 3) job.Services->ShowHelp();
    if (result == 4 && log != nullptr) log->SubEntry("Printer aborted by double-clicking");
    if (log != nullptr) log->SubEntry("Printing aborted by user");
    return false;
  }
  QPrinter printer(QPrinter::HighResolution);
  if (!job.Services->RunPrintDialog(printer)) {
    if (log != nullptr) log->SubEntry("Printing aborted by user");
    // Straight to the end of the job: progress 90.
    bool late = false;
    if (job.Progress) job.Progress(90, late);
    return false;
  }
  const bool toPdf = printer.outputFormat() == QPrinter::PdfFormat;
  if (log != nullptr) {
    log->Entry("MainForm", "Printing canvas");
    log->SubEntry("Using printer: " + (toPdf ? "PDF file " + printer.outputFileName().toStdString()
                                             : printer.printerName().toStdString()));
  }
  const std::string title = JobTitle(Now());
  printer.setDocName(QString::fromStdString(title));
  if (printer.supportsMultipleCopies() && log != nullptr)
    log->SubEntry("Printer supports copies; set " + std::to_string(printer.copyCount()) + " copies");
  JobProgress progress{job};
  const bool printed = PrintJob(progress, printer, options, bitmap, title);
  // The job's end comes in every outcome: progress 80 (unless the page's delivery reported
  // it) and 90. An abort asked for now finds nothing left to stop.
  bool late = false;
  if (job.Progress) {
    if (progress.Last < 80) job.Progress(80, late);
    job.Progress(90, late);
  }
  if (printed && log != nullptr) log->SubEntry("Printing completed");
  return printed;
}

}  // namespace nms_Printer

// ---- Unit start and end ---------------------------------------------------------------------

namespace Unt_printer {

namespace {
int UseCount = 0;

// The unit's own start and end, with the program's.
struct UnitLife {
  UnitLife() { Initialize(); }
  ~UnitLife() { Finalize(); }
} unitLife;
}  // namespace

void Initialize() { ++UseCount; }

void Finalize() {
  if (UseCount > 0) --UseCount;
}

int References() { return UseCount; }

}  // namespace Unt_printer
