// Printing: the page geometry, the print-mode dialog, and whole print jobs into PDF files
// read back by pdfinfo and pdftoppm (poppler-utils) and checked at the image's edges.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>
#include <QToolButton>
#include <QWhatsThis>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "shell/Unt_printer.h"
#include "tests/support/PlotTestSupport.h"
#include "tests/support/ReaderSupport.h"
#include "tests/support/ScriptedPlotWindow.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace nms_Printer;

TEST(PrinterGeometry, BitmapRectangleKeepsTheAspectWithinThePrintableArea) {
  struct Case {
    int pageWidth, pageHeight, margin, bitmapWidth, bitmapHeight;
    TRect expected;
  } cases[] = {
      // Wide image on a portrait page: the width between the margins, the height from it.
      {4800, 6600, 240, 800, 400, {240, 240, 4560, 2400}},
      // The same on a landscape page.
      {6600, 4800, 240, 800, 400, {240, 240, 6360, 3300}},
      // Square image on a landscape page: the height between the margins decides.
      {6600, 4800, 240, 400, 400, {240, 240, 4560, 4560}},
      // Tall image, no margin.
      {1000, 1000, 0, 100, 300, {0, 0, 333, 1000}},
      // The area's ratio decides, not the page's: 540 x 340 takes a 400 x 300 image by its height.
      {600, 400, 30, 400, 300, {30, 30, 483, 370}},
      // No printable area, no pixels: nothing.
      {100, 100, 50, 10, 10, {}},
      {100, 100, 60, 10, 10, {}},
      {1000, 1000, 10, 0, 10, {}},
      {1000, 1000, 10, 10, 0, {}},
      // Extreme sizes stay within the area.
      {2000000000, 2000000000, 0, 1, 2147483647, {0, 0, 1, 2000000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pageWidth) + "x" + std::to_string(c.pageHeight) + " m" + std::to_string(c.margin) +
                 " bitmap " + std::to_string(c.bitmapWidth) + "x" + std::to_string(c.bitmapHeight));
    const TRect r = BitmapRectangle(c.pageWidth, c.pageHeight, c.margin, c.bitmapWidth, c.bitmapHeight);
    EXPECT_EQ(r, c.expected) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }
}

TEST(PrinterGeometry, PaperRectangleIsThePageLessTheMargins) {
  EXPECT_EQ(PaperRectangle(6600, 4800, 240), (TRect{240, 240, 6360, 4560}));
  EXPECT_EQ(PaperRectangle(100, 100, 50), TRect{});
}

TEST(PrinterGeometry, MarginIsHeldWithinItsRange) {
  struct Case {
    int width, height, percent, margin;
    bool warned;
  } cases[] = {
      {4800, 6600, 5, 240, false},  {6600, 4800, 5, 240, false},          {4800, 6600, 0, 0, false},
      {4800, 6600, 49, 2352, false}, {4800, 6600, 50, 2352, true},         {4800, 6600, 400, 2352, true},
      {4800, 6600, -3, 0, true},     {2000000000, 2000000000, 49, 980000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    cls_Log::ResetForTests();
    cls_Log log("test", nullptr);
    log.CreateOwnLines();
    EXPECT_EQ(PageMargin(c.width, c.height, c.percent, &log), c.margin);
    bool warned = false;
    for (std::size_t i = 0; i < log.Lines->Count(); ++i)
      warned = warned || (*log.Lines)[i].find("PrintMargin") != std::string::npos;
    EXPECT_EQ(warned, c.warned);
  }
}

TEST(PrinterGeometry, ResolutionAndTitle) {
  EXPECT_EQ(RenderResolution(1200), 300);
  EXPECT_EQ(RenderResolution(300), 300);
  EXPECT_EQ(RenderResolution(72), 72);
  EXPECT_EQ(RenderResolution(0), 1);
  EXPECT_EQ(JobTitle(TDateTimeParts{2007, 3, 27, 14, 5, 9, 0}), "Tavrion Print 14.05 27.03.2007");
}

TEST(PrintModeDialog, AnswersAndChoices) {
  EnsureGuiApplication();
  struct Case {
    const char* what;
    bool noBackground;
    int result, mode;
  } cases[] = {
      {"screen", false, 1, 1}, {"paper", true, 1, 2}, {"paper", false, 1, 2},
      {"close", true, 2, 0},   {"help", false, 3, 0}, {"title help", false, 3, 0}, {"double", false, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    st_ExtraPrintOptions options;
    TfrmChooseExtraPrnOps dialog(nullptr, &options);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Choose print mode");
    dialog.chkNoBackground->setChecked(c.noBackground);
    const std::string what = c.what;
    if (what == "screen") dialog.btnPriintScreen->click();
    if (what == "paper") dialog.btnPrintPaper->click();
    if (what == "close") dialog.reject();
    if (what == "help") {
      QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
      QApplication::sendEvent(&dialog, &f1);
    }
    if (what == "title help") {
      QWhatsThis::enterWhatsThisMode();
      QApplication::processEvents();
      EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    }
    if (what == "double") {
      QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
      QApplication::sendEvent(&dialog, &dbl);
    }
    EXPECT_EQ(dialog.result(), c.result);
    EXPECT_EQ(options.PrintMode, c.mode);
    EXPECT_EQ(options.NoBackground, c.mode != 0 && c.noBackground);
  }
}

// The window manager writes the caption between the window's icon and its four buttons: the
// dialog leaves room for the whole caption in a bold font and five glyphs of 20 pixels.
TEST(PrintModeDialog, IsWideEnoughForItsWholeCaption) {
  EnsureGuiApplication();
  st_ExtraPrintOptions options;
  TfrmChooseExtraPrnOps dialog(nullptr, &options);
  dialog.layout()->activate();
  QFont bold = QApplication::font();
  bold.setBold(true);
  EXPECT_GE(dialog.width(), QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 5 * 20);
  EXPECT_EQ(dialog.btnPriintScreen->minimumWidth(), dialog.btnPrintPaper->minimumWidth());
}

// The print dialog's stand-in: a PDF file of 3 x 2 inches without the printer's own
// margins, or whatever the test sets up.
class ScriptedPrintServices : public IPrintServices {
public:
  int ModeResult = 1;
  st_ExtraPrintOptions Mode{1, false};
  bool Accept = true;
  std::string PdfPath;
  int HelpShown = 0;
  int DialogsRun = 0;
  QSizeF PageInches{2, 3};

  int ChooseMode(st_ExtraPrintOptions& options) override {
    if (ModeResult == 1) options = Mode;
    return ModeResult;
  }
  bool RunPrintDialog(QPrinter& printer) override {
    ++DialogsRun;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(PdfPath));
    printer.setPageSize(QPageSize(PageInches, QPageSize::Inch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    return Accept;
  }
  void ShowHelp() override { ++HelpShown; }
};

// A plot control of 400 x 300 with one frame of the sample data, and a print job on it.
class PrintJobTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiApplication();
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("test", nullptr);
    log->CreateOwnLines();
    // The class default the pictures below are checked against (a main window made
    // earlier in the same process applies its option instead).
    frameColor = cls_Frame::FrameColor;
    cls_Frame::FrameColor = RGBColor(255, 255, 0);
    plot = std::make_unique<cls_Tavrion>(window, log.get());
    cls_Frame* frame = plot->AppendFrame();
    tavtest::LoadDataFile(*frame, tavtest::DataPath("data/plain_two_columns.txt"));
    plot->PlotMargin = 0;
    plot->Paint();
    services.PdfPath = dir.File("page.pdf");
    job.Plot = plot.get();
    job.Log = log.get();
    job.Services = &services;
    job.SetBusy = [this](bool on) { busy += on ? 1 : -1; };
    job.Progress = [this](int percent, bool& abort) {
      reported.push_back(percent);
      if (percent == abortAt) abort = true;
    };
  }
  void TearDown() override {
    plot.reset();
    cls_Frame::FrameColor = frameColor;
  }

  bool Logged(const std::string& text) const {
    for (std::size_t i = 0; i < log->Lines->Count(); ++i)
      if ((*log->Lines)[i].find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
    return names;
  }
  // The PDF's one page rendered at 300 dpi by pdftoppm; null when the readers are missing.
  QImage RenderedPage() {
    const std::string prefix = dir.File("rendered");
    const tavtest::ReaderRun run = tavtest::RunReader("pdftoppm", {"-r", "300", "-png", "-singlefile", services.PdfPath, prefix});
    EXPECT_TRUE(run.Finished && run.ExitCode == 0) << run.Err;
    return QImage(QString::fromStdString(prefix + ".png"));
  }
  static bool Near(QRgb pixel, QRgb expected) {
    return std::abs(qRed(pixel) - qRed(expected)) < 40 && std::abs(qGreen(pixel) - qGreen(expected)) < 40 &&
           std::abs(qBlue(pixel) - qBlue(expected)) < 40;
  }
  // Inside the rectangle (3 pixels in) `inside`; outside it (3 pixels out) white.
  void ExpectEdges(const QImage& page, const TRect& r, QRgb inside) {
    const int midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
    struct Probe {
      int x, y;
      QRgb colour;
    } probes[] = {
        {r.Left + 3, midY, inside},  {r.Left - 3, midY, qRgb(255, 255, 255)},  {r.Right - 4, midY, inside},
        {r.Right + 2, midY, qRgb(255, 255, 255)}, {midX, r.Top + 3, inside},   {midX, r.Top - 3, qRgb(255, 255, 255)},
        {midX, r.Bottom - 4, inside}, {midX, r.Bottom + 2, qRgb(255, 255, 255)},
    };
    for (const Probe& p : probes) {
      SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
      const QRgb got = page.pixel(p.x, p.y);
      EXPECT_TRUE(Near(got, p.colour)) << std::hex << got << " want " << p.colour;
    }
  }
  bool HasReaders() const { return tavtest::HasReader("pdfinfo") && tavtest::HasReader("pdftoppm"); }

  TRasterCanvas screen{400, 300};
  tavtest::ScriptedPlotWindow window{400, 300, &screen};
  std::unique_ptr<cls_Log> log;
  std::unique_ptr<cls_Tavrion> plot;
  tavtest::TempDir dir;
  ScriptedPrintServices services;
  st_PrintJob job;
  int busy = 0;
  int abortAt = -1;
  std::vector<int> reported;
  TColor frameColor = clNone;
};

TEST_F(PrintJobTest, ScreenBitmapFillsTheAreaWithItsAspect) {
  if (!HasReaders()) GTEST_SKIP() << "pdfinfo or pdftoppm (poppler-utils) missing";
  // A plain red screen: the page shows it where the rectangle says.
  screen.Brush.Color = clRed;
  screen.Brush.Style = bsSolid;
  screen.FillRect(TRect{0, 0, 400, 300});
  ASSERT_TRUE(PrintPlot(job));
  // No temporary file is left beside the PDF.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"page.pdf"});
  const tavtest::ReaderRun info = tavtest::RunReader("pdfinfo", {services.PdfPath});
  EXPECT_NE(info.Out.find("Pages:           1"), std::string::npos) << info.Out;
  // 400 x 300 is wider than high: landscape, 3 x 2 inches.
  EXPECT_NE(info.Out.find("216 x 144 pts"), std::string::npos) << info.Out;
  const QImage page = RenderedPage();
  ASSERT_EQ(page.width(), 900);
  ASSERT_EQ(page.height(), 600);
  // Margin 5 % of 600 = 30; area 840 x 540 takes 400 x 300 by its height: 720 wide.
  ExpectEdges(page, TRect{30, 30, 750, 570}, qRgb(255, 0, 0));
  EXPECT_TRUE(Logged("Choosing landscape orientation"));
  EXPECT_TRUE(Logged("Printing completed"));
  EXPECT_EQ(busy, 0);
}

TEST_F(PrintJobTest, ScreenBitmapIsThePicturePaintedOnceBusy) {
  if (!HasReaders()) GTEST_SKIP() << "pdfinfo or pdftoppm (poppler-utils) missing";
  // Entering the busy state made a picture due (the plot was resized): it is painted
  // before the capture, so the page shows it, not the buffer before it.
  screen.Brush.Color = clRed;
  screen.Brush.Style = bsSolid;
  screen.FillRect(TRect{0, 0, 400, 300});
  int busyWhenPainted = -1;
  job.PaintPending = [this, &busyWhenPainted] {
    busyWhenPainted = busy;
    screen.Brush.Color = clBlue;
    screen.FillRect(TRect{0, 0, 400, 300});
  };
  ASSERT_TRUE(PrintPlot(job));
  EXPECT_EQ(busyWhenPainted, 1);
  const QImage page = RenderedPage();
  ASSERT_EQ(page.width(), 900);
  ExpectEdges(page, TRect{30, 30, 750, 570}, qRgb(0, 0, 255));
}

TEST_F(PrintJobTest, RedrawFillsThePageLessTheMarginsAndCanLeaveOutTheBackground) {
  if (!HasReaders()) GTEST_SKIP() << "pdfinfo or pdftoppm (poppler-utils) missing";
  struct Case {
    bool noBackground;
    QRgb inside;
  } cases[] = {{false, qRgb(255, 255, 0)}, {true, qRgb(255, 255, 255)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.noBackground);
    services.Mode = {2, c.noBackground};
    ASSERT_TRUE(PrintPlot(job));
    const QImage page = RenderedPage();
    ASSERT_EQ(page.width(), 900);
    // The frame fills the page less the margins, its background yellow unless left out.
    ExpectEdges(page, TRect{30, 30, 870, 570}, c.inside);
    EXPECT_FALSE(plot->NoBackground);
    EXPECT_TRUE(plot->MarkCurrentFrame);
  }
  EXPECT_TRUE(Logged("Forcing landscape orientation"));
}

TEST_F(PrintJobTest, RedrawScaleIsThePageRectangleOverThePlotControlsWidth) {
  if (!HasReaders()) GTEST_SKIP() << "pdfinfo or pdftoppm (poppler-utils) missing";
  // 10 pixels between frames on the 400 pixel wide control: 840 / 400 x 10 = 21 on the page.
  plot->PlotMargin = 10;
  services.Mode = {2, false};
  ASSERT_TRUE(PrintPlot(job));
  const QImage page = RenderedPage();
  ASSERT_EQ(page.width(), 900);
  ExpectEdges(page, TRect{30 + 21, 30 + 21, 870 - 21, 570 - 21}, qRgb(255, 255, 0));
  EXPECT_EQ(plot->Gap, 10);
}

TEST_F(PrintJobTest, InfoLineOnlyWhereTheMarginHasRoom) {
  if (!HasReaders()) GTEST_SKIP() << "pdfinfo or pdftoppm (poppler-utils) missing";
  struct Case {
    int margin;  // percent
    bool info;
    int bandTop, bandBottom;  // the rows between the page's top and the image
    bool dark;
  } cases[] = {
      {20, true, 0, 120, true},   // 120 pixels: the 8 pt line (33 pixels) at row 60 fits
      {20, false, 0, 120, false}, // switched off
      {5, true, 0, 30, false},    // 30 pixels: the line at row 15 would run into the image
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.margin) + (c.info ? " info" : " no info"));
    job.PrintMargin = c.margin;
    job.PrintInfoText = c.info;
    services.Mode = {1, false};
    ASSERT_TRUE(PrintPlot(job));
    const QImage page = RenderedPage();
    bool dark = false;
    for (int y = c.bandTop; y < c.bandBottom - 2 && !dark; ++y)
      for (int x = 0; x < page.width() && !dark; ++x) dark = qGray(page.pixel(x, y)) < 128;
    EXPECT_EQ(dark, c.dark);
  }
}

TEST_F(PrintJobTest, AbortStopsTheJobAndLeavesNoPartialFile) {
  for (int at : {30, 50, 80}) {
    SCOPED_TRACE(at);
    {
      std::ofstream old(services.PdfPath, std::ios::binary);
      old << "old";
    }
    abortAt = at;
    log->Lines->Clear();
    EXPECT_FALSE(PrintPlot(job));
    EXPECT_TRUE(Logged("Printing aborted by user"));
    EXPECT_FALSE(Logged("Printing completed"));
    EXPECT_EQ(busy, 0);
    // The old file is untouched and no temporary file is left.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"page.pdf"});
    std::ifstream in(services.PdfPath, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "old");
  }
}

TEST_F(PrintJobTest, FailuresAreErrorsNotCompletions) {
  struct Case {
    const char* what;
    std::string path;
    QSizeF inches;
    int mode;
    const char* detail;
  } cases[] = {
      // A printer that will not begin: a PDF printer without a file.
      {"no file", "", {2, 3}, 1, "The printer cannot begin the job"},
      {"no folder", dir.File("missing/page.pdf"), {2, 3}, 2, "Cannot create file"},
      // 30000 x 30000 pixels at 300 dpi would take 3.6 GB.
      {"huge page", dir.File("page.pdf"), {100, 100}, 2, "The page is too large to print: 30000 x 30000 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log->Lines->Clear();
    services.PdfPath = c.path;
    services.PageInches = c.inches;
    services.Mode = {static_cast<std::uint8_t>(c.mode), false};
    EXPECT_FALSE(PrintPlot(job));
    EXPECT_TRUE(Logged("Printing error"));
    EXPECT_TRUE(Logged(c.detail));
    EXPECT_FALSE(Logged("Printing completed"));
    EXPECT_EQ(busy, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("page.pdf")));
  }
}

TEST_F(PrintJobTest, EmptyScreenImageIsAnError) {
  tavtest::ScriptedPlotWindow empty{0, 0, &screen};
  cls_Tavrion nothing(empty, log.get());
  job.Plot = &nothing;
  EXPECT_FALSE(PrintPlot(job));
  EXPECT_TRUE(Logged("Nothing to print: the screen image is empty"));
  EXPECT_FALSE(Logged("Printing completed"));
}

TEST_F(PrintJobTest, ModeDialogAndPrintDialogAnswers) {
  struct Case {
    int modeResult;
    bool accept;
    int dialogs, help;
    bool doubleClicked;
  } cases[] = {
      {2, true, 0, 0, false}, {3, true, 0, 1, false}, {4, true, 0, 0, true}, {1, false, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modeResult);
    log->Lines->Clear();
    services = ScriptedPrintServices{};
    services.PdfPath = dir.File("page.pdf");
    services.ModeResult = c.modeResult;
    services.Accept = c.accept;
    plot->NoBackground = true;
    EXPECT_FALSE(PrintPlot(job));
    EXPECT_EQ(services.DialogsRun, c.dialogs);
    EXPECT_EQ(services.HelpShown, c.help);
    EXPECT_EQ(Logged("Printer aborted by double-clicking"), c.doubleClicked);
    EXPECT_TRUE(Logged("Printing aborted by user"));
    EXPECT_FALSE(Logged("Printing completed"));
    EXPECT_TRUE(plot->NoBackground);
    EXPECT_EQ(busy, 0);
    EXPECT_FALSE(std::filesystem::exists(services.PdfPath));
  }
}

}  // namespace
