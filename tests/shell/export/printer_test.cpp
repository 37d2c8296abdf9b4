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
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

#include "common/Unt_log.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "shell/export/Unt_printer.h"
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
  void TearDown() override { plot.reset(); }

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

  // Taken first and put back last: the frame colour set above.
  cls_PlotDefaults defaults;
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

// The first and last rows of `area` holding a pixel darker than mid grey; -1 and -2 when
// there is none.
std::pair<int, int> InkRows(const QImage& image, const QRect& area) {
  int first = -1, last = -2;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

// The runs of pixels of one colour along row y between two columns: lengths of the runs and
// of the gaps between them.
struct Runs {
  std::vector<int> On, Off;
};
Runs RunsOf(const QImage& image, int y, int from, int to, const std::function<bool(QRgb)>& is) {
  Runs runs;
  int length = 0, gap = -1;  // no gap before the first run
  for (int x = from; x < to; ++x) {
    if (is(image.pixel(x, y))) {
      if (gap > 0) runs.Off.push_back(gap);
      gap = 0;
      ++length;
    } else {
      if (length > 0) runs.On.push_back(length);
      length = 0;
      if (gap >= 0) ++gap;
    }
  }
  if (length > 0) runs.On.push_back(length);
  return runs;
}

// Redraw on paper: text keeps its point size at the page's resolution, while lines and the
// plot scale with the page (here 840 / 400 = 2.1 times the screen) and the margins with its
// text. The 12 pt bold
// title of a PDF rendered at 300 dpi stands as tall as the same text drawn at 12 pt and
// 300 dpi; it stood about two thirds of that, at the screen's 96 dpi times the scale.
TEST_F(PrintJobTest, RedrawKeepsThePointSizeOfText) {
  if (!HasReaders()) GTEST_SKIP() << "pdfinfo or pdftoppm (poppler-utils) missing";
  plot->ClearAll();
  cls_Frame* frame = plot->AppendFrame();
  tavtest::LoadDataFile(*frame, tavtest::DataPath("data/title_and_markers.txt"));
  frame->Font->Size = 11;  // the title: 110 % of it, 12 pt
  // Margins that hold the title unshrunk (on the screen as on the page).
  frame->BaseMarginX = 40;
  frame->BaseMarginY = 40;
  frame->Legend->Visible = false;  // it would cover the title's start
  plot->Paint();
  services.Mode = {2, false};
  ASSERT_TRUE(PrintPlot(job));
  const QImage page = RenderedPage();
  ASSERT_EQ(page.width(), 900);

  TRasterCanvas reference(1000, 200);
  reference.Font = *frame->Font;
  reference.Font.Size = 12;
  reference.Font.Style |= fsBold;
  reference.Font.PixelsPerInch = 300;
  reference.Font.Color = clBlack;
  reference.TextOut(10, 10, "Motor run");
  const TSize cell = reference.TextExtent("Motor run");
  const auto [refTop, refBottom] = InkRows(reference.Image(), QRect(0, 0, 1000, 200));
  const int expected = refBottom - refTop + 1;
  ASSERT_GT(expected, 30);  // 12 pt at 300 dpi: capitals about 35 rows

  // The title's cell on the page: at the frame's top left, inside its margin, which grows
  // with the page's text (40 x 300 / 96 = 125 pixels), below the frame's border (2 pixels).
  const int left = 30 + 125, top = 31;
  const auto [pageTop, pageBottom] = InkRows(page, QRect(left, top + 2, cell.cx, cell.cy - 2));
  const int printed = pageBottom - pageTop + 1;
  EXPECT_NEAR(printed, expected, expected * 0.15) << "rows " << pageTop << " to " << pageBottom;
}

// Redraw on paper keeps the dashes of styled pens wider than one pixel: the dotted grid
// (blue) and the dashed marker (red), 2 pixels wide on the page, in dots of 3 and dashes of
// 18 line widths with gaps of 3 and 6, as the screen's 1-pixel pens have them in pixels.
TEST_F(PrintJobTest, RedrawKeepsTheDashesOfStyledPens) {
  if (!HasReaders()) GTEST_SKIP() << "pdfinfo or pdftoppm (poppler-utils) missing";
  plot->ClearAll();
  cls_Frame* frame = plot->AppendFrame();
  tavtest::LoadDataFile(*frame, tavtest::DataPath("data/title_and_markers.txt"));
  frame->Grid->Visible = true;
  frame->Grid->Vertical.SetDivisionsFromText("1|2|5");
  frame->Grid->Horizontal.SetDivisionsFromText("1|2|5");
  plot->Paint();
  services.Mode = {2, false};
  ASSERT_TRUE(PrintPlot(job));
  const QImage page = RenderedPage();
  ASSERT_EQ(page.width(), 900);
  // The page's image is in the file without loss: as a JPEG, Qt's choice, the colours of
  // thin lines bled into the background.
  const tavtest::ReaderRun images = tavtest::RunReader("pdfimages", {"-list", services.PdfPath});
  EXPECT_NE(images.Out.find(" image "), std::string::npos) << images.Out;
  EXPECT_EQ(images.Out.find("jpeg"), std::string::npos) << images.Out;
  struct Case {
    const char* what;
    TColor colour;
    int on, off;
    // How the line's row is found: the most runs of the colour (the grid's dots; solid lines
    // and the track cross a row in a run or two) or the most pixels (the marker's dashes;
    // its text's row has more, shorter runs).
    bool byRuns;
  } cases[] = {
      {"grid", frame->Grid->LineColor, 6, 6, true},
      {"marker", cls_Marker::MarkerLineColor, 36, 12, false},
  };
  ASSERT_NE(cases[0].colour, cases[1].colour);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TColor rgb = ColorToRGB(c.colour);
    const std::function<bool(QRgb)> is = [&](QRgb p) { return Near(p, qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb))); };
    int best = -1, most = 0;
    for (int y = 40; y < 560; ++y) {
      const Runs runs = RunsOf(page, y, 120, 820, is);
      int count = static_cast<int>(runs.On.size());
      if (!c.byRuns) count = std::accumulate(runs.On.begin(), runs.On.end(), 0);
      if (count > most) most = count, best = y;
    }
    ASSERT_GE(best, 0);
    const Runs runs = RunsOf(page, best, 120, 820, is);
    ASSERT_GE(runs.On.size(), 8u);
    // The usual run and gap (the track and the other lines cross the row here and there).
    const auto median = [](std::vector<int> v) {
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    EXPECT_NEAR(median(runs.On), c.on, 1);
    EXPECT_NEAR(median(runs.Off), c.off, 1);
  }
}

// A PDF that cannot be written in full (past a file-size limit, as on a full disk): the
// error is logged with its reason, the earlier file keeps every byte and no temporary file
// stays. Qt's PDF engine alone would report nothing and leave a truncated file. The limit
// is set in a child process of its own, with SIGXFSZ ignored so that the write fails
// instead of ending the process.
TEST_F(PrintJobTest, AFullFileSystemKeepsTheEarlierFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  services.Mode = {2, false};
  const auto child = [this] {
    std::vector<std::string> faults;
    const auto expect = [&](bool ok, const std::string& what) {
      if (!ok) faults.push_back(what);
    };
    expect(PrintPlot(job), "the earlier print failed");
    const std::string earlier = tavtest::ReadFile(services.PdfPath);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{earlier.size() / 2, earlier.size() / 2};
    expect(::setrlimit(RLIMIT_FSIZE, &limit) == 0, "no file-size limit");
    log->Lines->Clear();
    reported.clear();
    expect(!PrintPlot(job), "reported as printed");
    expect(Logged("Printing error"), "no printing error");
    expect(Logged("Cannot write file \"" + services.PdfPath + "\""), "no reason");
    expect(!Logged("Printing completed"), "completed");
    expect(tavtest::ReadFile(services.PdfPath) == earlier, "the earlier file changed");
    expect(FolderEntries() == std::vector<std::string>{"page.pdf"}, "a temporary file stayed");
    expect(reported == std::vector<int>{10, 20, 30, 50, 80, 90}, "progress");
    for (const std::string& fault : faults) std::fprintf(stderr, "fault: %s\n", fault.c_str());
    if (faults.empty()) std::fprintf(stderr, "earlier file kept\n");
    std::exit(faults.empty() ? 0 : 1);
  };
  EXPECT_EXIT(child(), testing::ExitedWithCode(0), "earlier file kept");
}

// The progress of the action in each outcome: the job's end (80 and 90) comes after an
// error and an abort too; a cancelled print dialog goes straight to 90; a closed mode
// dialog ends after 20.
TEST_F(PrintJobTest, ProgressInEveryOutcome) {
  struct Case {
    const char* what;
    int modeResult;
    bool accept;
    std::string path;
    QSizeF inches;
    int abortAt;
    std::vector<int> progress;
  } cases[] = {
      {"printed", 1, true, dir.File("page.pdf"), {2, 3}, -1, {10, 20, 30, 50, 80, 90}},
      {"mode dialog closed", 2, true, dir.File("page.pdf"), {2, 3}, -1, {10, 20}},
      {"print dialog cancelled", 1, false, dir.File("page.pdf"), {2, 3}, -1, {10, 20, 90}},
      {"file not written", 1, true, dir.File("missing/page.pdf"), {2, 3}, -1, {10, 20, 30, 50, 80, 90}},
      {"page too large", 1, true, dir.File("page.pdf"), {100, 100}, -1, {10, 20, 80, 90}},
      {"aborted at 30", 1, true, dir.File("page.pdf"), {2, 3}, 30, {10, 20, 30, 80, 90}},
      {"aborted at 80", 1, true, dir.File("page.pdf"), {2, 3}, 80, {10, 20, 30, 50, 80, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reported.clear();
    services.ModeResult = c.modeResult;
    services.Accept = c.accept;
    services.PdfPath = c.path;
    services.PageInches = c.inches;
    services.Mode = {2, false};
    abortAt = c.abortAt;
    PrintPlot(job);
    EXPECT_EQ(reported, c.progress);
    EXPECT_EQ(busy, 0);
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

// While the redraw mode draws the page it reports its progress (here after every drawing
// call), from 34 on towards 50; an abort asked for then stops the drawing, and the job ends
// as any abort does: no file, the plot back on the screen.
TEST_F(PrintJobTest, AbortWhileThePageIsDrawnStopsIt) {
  {
    std::ofstream old(services.PdfPath, std::ios::binary);
    old << "old";
  }
  services.Mode = {2, false};
  job.DrawingReportMs = 0;
  abortAt = 34;
  const int paints = plot->PaintCount;
  EXPECT_FALSE(PrintPlot(job));
  EXPECT_EQ(reported, (std::vector<int>{10, 20, 30, 34, 80, 90}));
  EXPECT_TRUE(Logged("Printing aborted by user"));
  EXPECT_FALSE(Logged("Printing completed"));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"page.pdf"});
  std::ifstream in(services.PdfPath, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "old");
  EXPECT_FALSE(plot->Painting());
  EXPECT_EQ(plot->CurrentFoil, plot->ScreenFoil);
  EXPECT_EQ(plot->PaintCount, paints + 1);  // the page's paint, cut short
  EXPECT_EQ(busy, 0);
}

// A long track's marks are drawn in many drawing calls, and the page reports between them:
// an Abort pressed from a report in the middle of the track stops the drawing there, and no
// call of the track's is drawn (nor reported) after it. Counted in reports: after every
// drawing call here.
TEST_F(PrintJobTest, AbortInsideALongTracksMarksStopsTheDrawingThere) {
  services.Mode = {2, false};
  job.DrawingReportMs = 0;
  cls_Frame& frame = *plot->Frames.front();
  auto owned = std::make_unique<cls_DataFnTrack>("noise");
  cls_DataFnTrack& track = *owned;
  track.StrokeLines = false;
  track.MarkPoints = true;
  track.PointStyle = 'o';
  track.LineWeight = 3;
  std::uint64_t state = 12345;
  constexpr int Samples = 20000;
  for (int i = 0; i < Samples; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double noise = static_cast<double>(state >> 11) / 9007199254740992.0;
    track.AddSample(frame.XStart + frame.XSpan * i / Samples, frame.YStart + frame.YSpan * noise);
  }
  const double lastX = frame.XStart + frame.XSpan * (Samples - 1) / Samples;
  frame.AddTrack(owned.release());
  plot->Paint();
  // The track draws on the page from its first call (its canvas is the page's then) until
  // its last sample is drawn.
  int inTrack = 0, abortAfter = -1;
  job.Progress = [&](int percent, bool& abort) {
    reported.push_back(percent);
    if (percent <= 30 || percent >= 50) return;
    if (track.Canvas == nullptr || track.Canvas == &screen || track.LastX == lastX) return;
    if (++inTrack == abortAfter) abort = true;
  };
  ASSERT_TRUE(PrintPlot(job));
  const int wholeTrack = inTrack;
  EXPECT_GE(wholeTrack, 20);

  inTrack = 0;
  abortAfter = 5;
  reported.clear();
  track.Canvas = nullptr;
  std::filesystem::remove(services.PdfPath);
  EXPECT_FALSE(PrintPlot(job));
  EXPECT_EQ(inTrack, 5);
  ASSERT_GE(reported.size(), 2u);
  EXPECT_EQ(std::vector<int>(reported.end() - 2, reported.end()), (std::vector<int>{80, 90}));
  EXPECT_TRUE(Logged("Printing aborted by user"));
  EXPECT_FALSE(std::filesystem::exists(services.PdfPath));
  EXPECT_FALSE(plot->Painting());
  EXPECT_EQ(busy, 0);
}

// The reports let the window's events run in the middle of the page's paint: the plot takes
// none of its keys, wheel turns, presses or paint requests then, and the page is printed as
// the plot stood when it began. Afterwards the same key pans the view again.
TEST_F(PrintJobTest, WhileThePageIsDrawnThePlotTakesNoInput) {
  if (!HasReaders()) GTEST_SKIP() << "pdfinfo or pdftoppm (poppler-utils) missing";
  services.Mode = {2, false};
  job.DrawingReportMs = 0;
  plot->SetMode(2);  // pan mode: the arrow keys move the view
  cls_Frame& frame = *plot->Frames.front();
  const double start = frame.XStart, span = frame.XSpan;
  int duringPaint = 0, paintsDuring = -1;
  job.Progress = [&](int percent, bool&) {
    reported.push_back(percent);
    if (percent <= 30 || percent >= 50 || !plot->Painting()) return;
    ++duringPaint;
    const int paints = plot->PaintCount;
    if (plot->KeyHandler) plot->KeyHandler(VK_RIGHT, 0);
    plot->PlotKeyUp(VK_RIGHT, 0);
    plot->WindowKeyDown(VK_RIGHT, 0);
    EXPECT_TRUE(plot->WindowMouseWheel(0, 1, 100, 100));
    plot->WindowMouseDown(mbLeft, ssLeft, 100, 100);
    plot->WindowMouseMove(ssLeft, 150, 120);
    plot->WindowMouseUp(mbLeft, 0, 150, 120);
    plot->WindowPaint();
    paintsDuring = plot->PaintCount - paints;
  };
  EXPECT_TRUE(PrintPlot(job));
  EXPECT_GT(duringPaint, 0);
  EXPECT_EQ(paintsDuring, 0);
  ASSERT_GE(reported.size(), 8u);
  EXPECT_EQ(std::vector<int>(reported.begin(), reported.begin() + 5), (std::vector<int>{10, 20, 30, 34, 36}));
  EXPECT_EQ(std::vector<int>(reported.end() - 3, reported.end()), (std::vector<int>{50, 80, 90}));
  EXPECT_EQ(frame.XStart, start);
  EXPECT_EQ(frame.XSpan, span);
  EXPECT_FALSE(plot->Painting());
  plot->KeyHandler(VK_RIGHT, 0);
  plot->PlotKeyUp(VK_RIGHT, 0);
  EXPECT_NE(frame.XStart, start);
}
