// The main window's export, snapshot, copy-cells and print actions: each reaches its work
// with the window's options, leaves the busy state, and looks nothing up before a dialog
// that it uses after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <QTimer>
#include <QTableWidget>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "options/Unt_optionsset.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/PlotWidget.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "shell/actions/Unt_actions.h"
#include "shell/export/Unt_exportplot.h"
#include "shell/services/Unt_filedialog.h"
#include "shell/main/Unt_mainform.h"
#include "shell/export/Unt_printer.h"
#include "tests/shell/main/mainform_fixture.h"
#include "tests/support/TestSupport.h"

namespace {

class ScriptedSaveDialog : public IFileDialogRunner {
public:
  std::string Choice;
  std::function<void()> Meanwhile;
  st_FileDialogResult Run(const st_FileDialogRequest&) override {
    if (Meanwhile) Meanwhile();
    st_FileDialogResult result;
    result.Accepted = !Choice.empty();
    if (result.Accepted) result.Files = {Choice};
    result.FilterIndex = 2;
    return result;
  }
};

class RecordingShell : public IShellService {
public:
  std::vector<std::string> Opened;
  int Open(const std::string& target, const std::string&) override {
    Opened.push_back(target);
    return 42;
  }
};

class ScriptedPrintServices : public nms_Printer::IPrintServices {
public:
  int ModeResult = 1;
  st_ExtraPrintOptions Mode{1, false};
  std::string PdfPath;
  int HelpShown = 0;
  // What other work does while the print dialog is open.
  std::function<void()> Meanwhile;
  int ChooseMode(st_ExtraPrintOptions& options) override {
    if (ModeResult == 1) options = Mode;
    return ModeResult;
  }
  bool RunPrintDialog(QPrinter& printer) override {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(PdfPath));
    printer.setPageSize(QPageSize(QSizeF(2, 3), QPageSize::Inch));
    if (Meanwhile) Meanwhile();
    return true;
  }
  void ShowHelp() override { ++HelpShown; }
};

class MainFormExportTest : public tavtest::MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    MakeForm();
    form->show();
    // Without a trailing delimiter: the exports join it.
    form->OptionSet()->DefaultDir.Value = out.Path();
    form->OptionSet()->PromptOverwrite.Value = false;
    SetFileDialogRunner(&dialog);
    form->ProcessFiles(tavtest::DataPath("data/plain_two_columns.txt"), "", false);
  }
  void TearDown() override {
    SetFileDialogRunner(nullptr);
    MainFormTest::TearDown();
  }
  void Run(int action) { form->RunAction(action); }

  tavtest::TempDir out;
  ScriptedSaveDialog dialog;
};

TEST_F(MainFormExportTest, ExportActionWritesEveryFormatByItsExtension) {
  struct Case {
    const char* name;
    const char* head;  // the file's first bytes; null: no file
    std::size_t at;    // where they stand
  } cases[] = {
      {"plot.txt", "#", 0}, {"plot.m", "%", 0},      {"plot.emf", " EMF", 40},
      {"plot.bmp", "BM", 0}, {"plot.gif", "GIF8", 0}, {"plot.xyz", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.Choice = out.File(c.name);
    messages.Answers = {mrNo};  // the whole plot
    Run(aiExport);
    EXPECT_FALSE(form->IsBusy());
    ASSERT_EQ(std::filesystem::exists(dialog.Choice), c.head != nullptr);
    if (c.head == nullptr) continue;
    const std::string bytes = tavtest::ReadFile(dialog.Choice);
    ASSERT_GT(bytes.size(), c.at + 8);
    EXPECT_EQ(bytes.substr(c.at, std::string(c.head).size()), c.head);
    EXPECT_EQ(form->PlotExport().ExportName, "plot");
  }
  EXPECT_TRUE(LogHas("Format '.xyz' not supported, use a valid extension"));
  // A picture is the plot's screen image.
  const QImage gif(QString::fromStdString(out.File("plot.gif")));
  EXPECT_EQ(gif.size(), QSize(form->Plot()->BoundsRect().Width(), form->Plot()->BoundsRect().Height()));
}

TEST_F(MainFormExportTest, ExportedFrameIsLookedUpAfterTheSaveDialog) {
  dialog.Choice = out.File("frame.txt");
  dialog.Meanwhile = [this] { Run(aiRemoveFrame); };
  messages.Answers = {mrYes};  // the current frame only
  Run(aiExport);
  EXPECT_FALSE(std::filesystem::exists(out.File("frame.txt")));
  EXPECT_TRUE(LogHas("The frame to export was closed meanwhile"));
  EXPECT_FALSE(form->IsBusy());
}

TEST_F(MainFormExportTest, QuickFrameExportsGoIntoTheDefaultFolder) {
  const std::string name = form->Plot()->GetCurrentFrame()->GetName();
  Run(aiExportFrameToText);
  Run(aiExportFrameToMatlab);
  EXPECT_EQ(tavtest::ReadFile(out.File(name + ".txt")).substr(0, 1), "#");
  EXPECT_EQ(tavtest::ReadFile(out.File(name + ".m")).substr(0, 1), "%");
  EXPECT_TRUE(LogHas(name + " exported to " + name + ".m"));
  EXPECT_TRUE(messages.Boxes.empty());
}

// A pipe with the quick export's name in the default folder (a drop folder), whose reader
// reads nothing: the window is busy while the write waits, answers meanwhile, and Esc ends
// the write with its reason in the log; the busy state ends with it.
TEST_F(MainFormExportTest, AQuickExportIntoAPipeThatTakesNothingEndsWithEsc) {
  std::string rows;
  for (int i = 0; i < 2000; ++i) rows += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
  form->ProcessFiles(out.Write("long.txt", rows), "", false);
  const std::string path = out.File(form->Plot()->GetCurrentFrame()->GetName() + ".txt");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);  // far smaller than the export
  bool busyMeanwhile = false;
  QTimer::singleShot(300, form.get(), [this, &busyMeanwhile] {
    busyMeanwhile = form->IsBusy() && !form->Actions()->Action(aiExportFrameToText)->isEnabled();
    Run(aiAbort);
  });
  Run(aiExportFrameToText);
  ::close(reader);
  EXPECT_TRUE(busyMeanwhile);
  EXPECT_TRUE(LogHas("Cannot write file \"" + path + "\": writing aborted by user"));
  EXPECT_FALSE(LogHas("exported to"));
  QApplication::processEvents();
  EXPECT_FALSE(form->IsBusy());
  EXPECT_TRUE(form->Actions()->Action(aiExportFrameToText)->isEnabled());
}

TEST_F(MainFormExportTest, SnapshotWritesThePaintedPlotAndPutsTheMetafileOnTheClipboard) {
  RecordingShell shell;
  tavtest::ScopedShell shellInstalled(shell);
  // The screen shows the frame; its removal is due but not painted yet: the snapshot
  // paints it first, so it shows the empty plot.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_FALSE(form->plotWidget->Dirty());
  Run(aiRemoveFrame);
  ASSERT_TRUE(form->plotWidget->Dirty());
  Run(aiSnapshot);
  ASSERT_EQ(shell.Opened, std::vector<std::string>{"file://" + out.File("Snapshot.gif")});
  const QImage gif(QString::fromStdString(out.File("Snapshot.gif")));
  ASSERT_FALSE(gif.isNull());
  std::set<QRgb> colours;
  for (int y = 0; y < gif.height(); y += 3)
    for (int x = 0; x < gif.width(); x += 3) colours.insert(gif.pixel(x, y));
  EXPECT_EQ(colours.size(), 1u);  // the empty plot, not the frame it showed before
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data("image/x-emf").mid(40, 4), QByteArray(" EMF"));
  EXPECT_TRUE(data->hasImage());
  EXPECT_FALSE(form->IsBusy());
}

TEST_F(MainFormExportTest, CopyCellsCopiesTheSelectedRowsOrTheCurrentOne) {
  form->SetPaneQuantities({"A", "B", "C", "D"});
  QTableWidget* grid = form->grdPane;
  for (int row = 0; row < 4; ++row) grid->setItem(row, 1, new QTableWidgetItem(QString::number(row + 1)));
  struct Case {
    const char* name;
    int top, bottom, current;
    const char* expected;
  } cases[] = {
      {"rows 1 to 2", 1, 2, 0, "B\t2\r\nC\t3\r\nD\t4\r\n"},
      {"the current row", -1, -1, 3, "D\t4\r\n"},
      {"neither", -1, -1, -1, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QGuiApplication::clipboard()->setText("before");
    grid->clearSelection();
    grid->setCurrentCell(-1, -1);
    if (c.current >= 0) grid->setCurrentCell(c.current, 0, QItemSelectionModel::NoUpdate);
    if (c.top >= 0) grid->setRangeSelected(QTableWidgetSelectionRange(c.top, 0, c.bottom + 1, 1), true);
    Run(aiCopyGrid);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.expected);
  }
}

TEST_F(MainFormExportTest, PrintActionPrintsAPdfOrEndsAsAborted) {
  struct Case {
    const char* name;
    int result;
    std::uint8_t mode;
    bool abortMeanwhile;
    bool printed;
    int help;
  } cases[] = {
      {"screen bitmap", 1, 1, false, true, 0},
      {"redraw on paper", 1, 2, false, true, 0},
      {"aborted during the job", 1, 2, true, false, 0},
      {"mode dialog closed", 2, 0, false, false, 0},
      {"help asked for", 3, 0, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrintServices services;
    services.ModeResult = c.result;
    services.Mode = {c.mode, true};
    services.PdfPath = out.File(std::string(c.name) + ".pdf");
    // The Abort action while the dialog is open: printing takes it at its next report.
    if (c.abortMeanwhile) services.Meanwhile = [this] { form->RequestAbort(); };
    form->SetPrintServices(&services);
    form->Plot()->NoBackground = false;
    const std::size_t mark = form->Log()->Lines->Count();
    Run(aiPrint);
    form->SetPrintServices(nullptr);
    EXPECT_FALSE(form->IsBusy());
    EXPECT_FALSE(form->Plot()->NoBackground);
    EXPECT_EQ(services.HelpShown, c.help);
    std::vector<std::string> lines;
    for (std::size_t i = mark; i < form->Log()->Lines->Count(); ++i) lines.push_back((*form->Log()->Lines)[i]);
    auto has = [&lines](const std::string& text) {
      for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
      return false;
    };
    EXPECT_EQ(has("Printing completed"), c.printed);
    EXPECT_EQ(has("Printing aborted by user"), !c.printed);
    EXPECT_EQ(std::filesystem::exists(services.PdfPath), c.printed);
    if (c.printed) {
      EXPECT_EQ(tavtest::ReadFile(services.PdfPath).substr(0, 5), "%PDF-");
    }
  }
  // Nothing of an aborted job is left beside the target.
  for (const auto& entry : std::filesystem::directory_iterator(out.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".Tavrion-print-"), std::string::npos) << entry.path();
}

TEST(PrinterUnit, StartsAndEndsOnlyCountReferences) {
  const int before = Unt_printer::References();
  EXPECT_GE(before, 1);  // the program's own start
  Unt_printer::Initialize();
  EXPECT_EQ(Unt_printer::References(), before + 1);
  Unt_printer::Finalize();
  EXPECT_EQ(Unt_printer::References(), before);
}

}  // namespace

// While the plot paints (a printed page's paint lets the window's events run, so that Abort
// works) the actions wait: none may change the frames that are being drawn. Once the paint
// is done they act again.
TEST_F(MainFormExportTest, ActionsDoNothingWhileThePlotPaints) {
  cls_Tavrion* plot = form->Plot();
  const std::size_t frames = plot->Frames.size();
  int during = 0;
  TConnection listening = plot->OnPainted.Connect([&] {
    ++during;
    EXPECT_TRUE(plot->Painting());
    form->RunAction(aiAddFrame);
    form->RunAction(aiClearAll);
  });
  plot->Paint();
  listening.Disconnect();
  EXPECT_EQ(during, 1);
  EXPECT_FALSE(plot->Painting());
  EXPECT_EQ(plot->Frames.size(), frames);
  form->RunAction(aiAddFrame);
  EXPECT_EQ(plot->Frames.size(), frames + 1);
}
