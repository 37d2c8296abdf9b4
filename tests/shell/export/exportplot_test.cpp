// The export actions' work: the default folder, "Copy cells", export by extension with its
// overwrite questions and refusals, the quick frame exports and the snapshot.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "platform/FormatSettings.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrion.h"
#include "shell/export/Unt_exportplot.h"
#include "shell/services/Unt_filedialog.h"
#include "tests/support/PlotTestSupport.h"
#include "tests/support/ScriptedPlotWindow.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace nms_ExportPlot;

// An 'exe' option, in any case and with blanks, and an empty option both give the program's
// folder; any other folder is trimmed and ends with exactly one '/'.
TEST(ExportPlotFolder, DefaultFolderIsJoinedAndResolved) {
  struct Case {
    const char* option;
    const char* expected;
  } cases[] = {
      {"exe", "/opt/tav/"},   {" EXE ", "/opt/tav/"}, {"", "/opt/tav/"},
      {"/data", "/data/"},    {"/data/", "/data/"},   {"/data/plots ", "/data/plots/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    EXPECT_EQ(DefaultFolder(c.option, "/opt/tav/"), c.expected);
  }
}

// Rows come out as name, tab, value, CR LF. A selection runs from top to bottom inclusive and is
// cut at the list's end (3..9 gives rows 3 and 4); with no selection (-1) the current row is used,
// and nullopt means no row at all, a current row past the list included.
TEST(ExportPlotCopyCells, SelectionOrCurrentRow) {
  const std::vector<st_GridRow> rows = {{"x", "1"}, {"y", "2"}, {"dx", "3"}, {"dy", "4"}, {"slope", "5"}};
  struct Case {
    int top, bottom, current;
    std::optional<std::string> expected;
  } cases[] = {
      {2, 4, 0, "dx\t3\r\ndy\t4\r\nslope\t5\r\n"},
      {1, 1, 3, "y\t2\r\n"},
      {-1, -1, 3, "dy\t4\r\n"},      // nothing selected: the current row
      {-1, -1, -1, std::nullopt},    // neither: the clipboard stays
      {-1, -1, 9, std::nullopt},     // a current row past the list
      {3, 9, 0, "dy\t4\r\nslope\t5\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + ".." + std::to_string(c.bottom) + " current " + std::to_string(c.current));
    EXPECT_EQ(CopyCellsText(rows, c.top, c.bottom, c.current), c.expected);
  }
}

// Busy goes up on SetBusy(true) and down on SetBusy(false), so 0 after an action means every busy
// state was left; OnPaintPending lets a test paint at the moment the exporter asks for pending
// painting.
class ScriptedHost : public IExportHost {
public:
  st_ExportSettings Values;
  int Busy = 0;
  int Pending = 0;
  std::function<void()> OnPaintPending;
  st_ExportSettings Settings() const override { return Values; }
  void SetBusy(bool on) override { Busy += on ? 1 : -1; }
  void OnGraphicProgress(int, int, const std::string&) override {}
  void PaintPending() override {
    ++Pending;
    if (OnPaintPending) OnPaintPending();
  }
};

// Sets counts every write, so a test can tell an untouched clipboard from one set again.
class ScriptedClipboard : public IClipboardService {
public:
  std::string Text, Metafile;
  TPixelImage Image;
  int Sets = 0;
  void SetText(const std::string& text) override {
    Text = text;
    ++Sets;
  }
  void SetMetafile(const std::string& metafile, const TPixelImage& image) override {
    Metafile = metafile;
    Image = image;
    ++Sets;
  }
};

// An empty Choice is a cancelled dialog and the filter index is always 3; Meanwhile runs while the
// dialog counts as open, before the request is stored.
class ScriptedSaveDialog : public IFileDialogRunner {
public:
  std::string Choice;
  int Runs = 0;
  st_FileDialogRequest Request;
  // Other work that runs while the dialog is open.
  std::function<void()> Meanwhile;
  st_FileDialogResult Run(const st_FileDialogRequest& request) override {
    ++Runs;
    if (Meanwhile) Meanwhile();
    Request = request;
    st_FileDialogResult result;
    result.Accepted = !Choice.empty();
    if (result.Accepted) result.Files = {Choice};
    result.FilterIndex = 3;
    return result;
  }
};

// Opens nothing; remembers whether the file was there when it was asked to open it.
class CheckingShell : public IShellService {
public:
  std::vector<std::string> Opened;
  std::vector<bool> Existed;
  bool Throw = false;
  int Open(const std::string& target, const std::string&) override {
    if (Throw) throw std::runtime_error("shell gone");
    Opened.push_back(target);
    const std::string scheme = "file://";
    Existed.push_back(target.rfind(scheme, 0) == 0 && std::filesystem::exists(target.substr(scheme.size())));
    return 42;
  }
};

// A plot control of 400 x 300 with two frames of the sample data.
TEST(ExportPlotClipboard, CopyCellsLeavesTheClipboardWithoutRows) {
  // With no selection and no current row the clipboard is left alone, so Sets stays 0; a current
  // row of 0 copies that row.
  ScriptedClipboard clipboard;
  clipboard.Text = "before";
  const std::vector<st_GridRow> rows = {{"x", "1"}};
  CopyCells(rows, -1, -1, -1, clipboard);
  EXPECT_EQ(clipboard.Sets, 0);
  EXPECT_EQ(clipboard.Text, "before");
  CopyCells(rows, -1, -1, 0, clipboard);
  EXPECT_EQ(clipboard.Text, "x\t1\r\n");
}

TEST(ExportPlotClipboard, MetafileIsOfferedAsEmfAndAsAPicture) {
  EnsureGuiApplication();
  TPixelImage picture{3, 2, {clRed, clRed, clRed, clBlue, clBlue, clBlue}};
  TQtClipboardService clipboard;
  // The bytes hold zeros, so their length of 8 is given explicitly; they go out under
  // 'image/x-emf', and the picture, filled row by row (top row red, bottom row blue), as the
  // image.
  clipboard.SetMetafile(std::string("\x01\x00\x00\x00 EMF", 8), picture);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data("image/x-emf"), QByteArray("\x01\x00\x00\x00 EMF", 8));
  ASSERT_TRUE(data->hasImage());
  const QImage image = qvariant_cast<QImage>(data->imageData());
  ASSERT_EQ(image.size(), QSize(3, 2));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 255));
}

// Members are built in the order listed and destroyed in reverse: the screen before the window
// that draws on it, the log before the plot, and the exporter, given plot, log, host, clipboard
// and measurer, last; TearDown drops the exporter before the plot.
class ExportPlotTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiApplication();
    cls_Log::ResetForTests();
    // Frames are numbered from 1, as in a program just started (the snapshot puts the count back).
    cls_Frame::RestartNumbering();
    log = std::make_unique<cls_Log>("test", nullptr);
    log->CreateOwnLines();
    plot = std::make_unique<cls_Tavrion>(window, log.get());
    for (int i = 0; i < 2; ++i) tavtest::LoadDataFile(*plot->AppendFrame(), tavtest::DataPath("data/plain_two_columns.txt"));
    plot->Paint();
    // Default and program folders are both the temporary folder, so 'exe' and the plain folder
    // name lead to the same place.
    host.Values.DefaultDir = dir.Path();
    host.Values.ExeFolder = dir.Path() + "/";
    exporter = std::make_unique<cls_PlotExport>(*plot, log.get(), host, clipboard, measurer);
    // The scripted dialog is installed for the whole program and taken back in TearDown.
    SetFileDialogRunner(&dialog);
  }
  void TearDown() override {
    SetFileDialogRunner(nullptr);
    exporter.reset();
    plot.reset();
  }
  bool Logged(const std::string& text) const {
    for (std::size_t i = 0; i < log->Lines->Count(); ++i)
      if ((*log->Lines)[i].find(text) != std::string::npos) return true;
    return false;
  }

  // Taken first and put back last: the separators the tests change.
  cls_PlotDefaults defaults;
  TRasterCanvas screen{400, 300};
  tavtest::ScriptedPlotWindow window{400, 300, &screen};
  TQtTextMeasurer measurer;
  std::unique_ptr<cls_Log> log;
  std::unique_ptr<cls_Tavrion> plot;
  tavtest::TempDir dir;
  ScriptedHost host;
  ScriptedClipboard clipboard;
  ScriptedSaveDialog dialog;
  tavtest::ScriptedMessageService boxes;
  tavtest::ScopedMessageService boxesInstalled{boxes};
  std::unique_ptr<cls_PlotExport> exporter;
  TPixelImage image;
};

// Per case: frame or whole plot, result, a text the log must hold, and whether the file exists
// afterwards. A frame's .txt and .m are written, .svg and an unknown extension refused unwritten,
// and a frame's .emf written with advice to export the whole plot.
TEST_F(ExportPlotTest, RoutesByExtensionAndAlwaysLeavesTheBusyState) {
  struct Case {
    const char* name;
    bool frame, result;
    const char* logged;
    bool written;
  } cases[] = {
      {"one.TXT", true, true, "Frame1 exported to", true},
      {"two.m", true, true, "Frame1 exported to", true},
      {"three.svg", false, false, "Not yet implemented, check for updates", false},
      {"four.xyz", false, false, "Format '.xyz' not supported, use a valid extension", false},
      {"five.emf", true, true, "Better export to EMF the entire plot", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    EXPECT_EQ(exporter->ExportTo(path, c.frame ? plot->Frames.front() : nullptr, image), c.result);
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_EQ(std::filesystem::exists(path), c.written);
    EXPECT_EQ(host.Busy, 0);
  }
}

TEST_F(ExportPlotTest, DelimiterEqualToTheDecimalSeparatorIsRefused) {
  // With ',' as both decimal separator and delimiter, the chosen-path export and the quick export
  // refuse and write nothing.
  FormatSettings().DecimalSeparator = ',';
  host.Values.DataDelimiter = ',';
  EXPECT_FALSE(exporter->ExportTo(dir.File("rows.txt"), plot->Frames.front(), image));
  EXPECT_FALSE(exporter->ExportFrameToText());
  EXPECT_TRUE(Logged("Data delimiter equals the decimal separator"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("rows.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("Frame1.txt")));
  // The columns one after another need no delimiter: still written.
  EXPECT_TRUE(exporter->ExportTo(dir.File("cols.tvl"), plot->Frames.front(), image));
}

// Rows delimited by a character the parser takes as part of a number, a directive or a
// comment read back under no setting: refused with the character named, nothing written.
TEST_F(ExportPlotTest, DelimiterThatTheParserWouldReadIsRefused) {
  // With ',' as the thousand separator it counts as part of a number; ';', ' ' and '|' are the
  // usable delimiters among these cases.
  FormatSettings().ThousandSeparator = ',';
  struct Case {
    char delimiter;
    const char* logged;  // nullptr: usable, written
  } cases[] = {
      {'-', "Data delimiter '-' is part of a number"},
      {'+', "Data delimiter '+' is part of a number"},
      {'e', "Data delimiter 'e' is part of a number"},
      {'E', "Data delimiter 'E' is part of a number"},
      {'0', "Data delimiter '0' is part of a number"},
      {'7', "Data delimiter '7' is part of a number"},
      {',', "Data delimiter ',' is part of a number"},  // the thousand separator
      {'#', "Data delimiter '#' is the start of a directive"},
      {'/', "Data delimiter '/' is the start of a comment"},
      {';', nullptr},
      {' ', nullptr},
      {'|', nullptr},
  };
  const std::string name = plot->GetCurrentFrame()->GetName();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.delimiter));
    host.Values.DataDelimiter = c.delimiter;
    const bool usable = c.logged == nullptr;
    EXPECT_EQ(exporter->ExportTo(dir.File("rows.txt"), plot->Frames.front(), image), usable);
    EXPECT_EQ(exporter->ExportFrameToText(), usable);
    if (!usable) {
      EXPECT_TRUE(Logged(c.logged));
    }
    EXPECT_EQ(std::filesystem::exists(dir.File("rows.txt")), usable);
    EXPECT_EQ(std::filesystem::exists(dir.File(name + ".txt")), usable);
    // Both files go before the next case, so its existence checks prove its own write.
    std::filesystem::remove(dir.File("rows.txt"));
    std::filesystem::remove(dir.File(name + ".txt"));
  }
}

// A link the user made in the user's own folder: the export goes to the file it leads to,
// and the link stays.
TEST_F(ExportPlotTest, QuickExportWritesThroughTheUsersOwnLink) {
  const std::string name = plot->GetCurrentFrame()->GetName();
  std::filesystem::create_directory(dir.File("kept"));
  const std::string target = dir.Write("kept/latest.txt", "old");
  // The frame's quick-export file is a link into another folder, and with PromptOverwrite off no
  // question is asked.
  std::filesystem::create_symlink(target, dir.File(name + ".txt"));
  host.Values.PromptOverwrite = false;
  EXPECT_TRUE(exporter->ExportFrameToText());
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File(name + ".txt")));
  // The link's target now holds the export, whose text starts with '#'.
  EXPECT_EQ(tavtest::ReadFile(target).substr(0, 1), "#");
}

// With no frame and the last argument true every frame goes into a folder named after the chosen
// file's stem; a single question covers both existing files: No keeps both and fails, Yes replaces
// both.
TEST_F(ExportPlotTest, SeveralFramesIntoAFolderAskOnceBeforeOverwriting) {
  std::filesystem::create_directory(dir.File("plot"));
  const std::string first = dir.Write("plot/Frame1.txt", "old one");
  const std::string second = dir.Write("plot/Frame2.txt", "old two");
  struct Case {
    int answer;
    bool result;
    bool replaced;
  } cases[] = {{mrNo, false, false}, {mrYes, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    boxes.Boxes.clear();
    boxes.Answers = {c.answer};
    // The save dialog asked about "plot.txt", not about the files in the folder.
    EXPECT_EQ(exporter->ExportTo(dir.File("plot.txt"), nullptr, image, true), c.result);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_NE(boxes.Boxes[0].Text.find("Do you want to overwrite:\n"), std::string::npos);
    EXPECT_EQ(tavtest::ReadFile(first) != "old one", c.replaced);
    EXPECT_EQ(tavtest::ReadFile(second) != "old two", c.replaced);
  }
}

TEST_F(ExportPlotTest, ExportActionAsksAtMostOnceAboutTheChosenFile) {
  // The dialog itself confirms overwriting, so the exporter's only question is whether to export
  // the current frame alone.
  const std::string path = dir.Write("shot.gif", "old");
  dialog.Choice = path;
  boxes.Answers = {mrYes};  // the frame question: the current frame only
  exporter->ExportAction();
  // Only the frame question: the dialog asked about the file.
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, "Do you want to export current frame only?");
  EXPECT_NE(tavtest::ReadFile(path), "old");
  // The chosen name without its extension and the dialog's filter index are kept; the dialog
  // opened in the default folder with a '/' added.
  EXPECT_EQ(exporter->ExportName, "shot");
  EXPECT_EQ(exporter->ExportFilterIndex, 3);
  EXPECT_EQ(dialog.Request.InitialDir, dir.Path() + "/");
  EXPECT_TRUE(dialog.Request.Setup.ConfirmOverwrite);
  EXPECT_TRUE(Logged("Plot exported to "));
  EXPECT_EQ(host.Pending, 1);
}

TEST_F(ExportPlotTest, FrameClosedWhileTheSaveDialogIsOpenIsNotExported) {
  dialog.Choice = dir.File("frame.txt");
  // The current frame is removed while the dialog is open; the export must see that it is gone and
  // write nothing.
  dialog.Meanwhile = [this] { plot->RemoveFrame(plot->FindFrame(plot->GetCurrentFrame())); };
  boxes.Answers = {mrYes};
  exporter->ExportAction();
  EXPECT_TRUE(Logged("The frame to export was closed meanwhile"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("frame.txt")));
}

TEST_F(ExportPlotTest, FrameClosedWhileTheOverwriteQuestionIsOpenIsNotExported) {
  // One frame closed per case: the fixture's two frames serve the two ways (the text and
  // m-file writers, the metafile).
  for (const char* name : {"frame.txt", "frame.emf"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write(name, "old");
    cls_Frame* frame = plot->GetCurrentFrame();
    ASSERT_NE(frame, nullptr);
    boxes.Answers = {mrYes};
    // DuringBox closes the current frame while the overwrite question is up; though the answer is
    // Yes the export fails, the old file stays and the busy state is left.
    boxes.DuringBox = [this] { plot->RemoveFrame(plot->FindFrame(plot->GetCurrentFrame())); };
    EXPECT_FALSE(exporter->ExportTo(path, frame, image));
    boxes.DuringBox = nullptr;
    EXPECT_EQ(tavtest::ReadFile(path), "old");
    EXPECT_EQ(host.Busy, 0);
  }
  EXPECT_TRUE(Logged("The frame to export was closed meanwhile"));
}

TEST_F(ExportPlotTest, QuickFrameExportsGoIntoTheJoinedDefaultFolder) {
  const std::string name = plot->GetCurrentFrame()->GetName();
  struct Case {
    std::string option;
  } cases[] = {{dir.Path()}, {"exe"}, {dir.Path() + "/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    std::filesystem::remove(dir.File(name + ".txt"));
    std::filesystem::remove(dir.File(name + ".m"));
    host.Values.DefaultDir = c.option;
    EXPECT_TRUE(exporter->ExportFrameToText());
    EXPECT_TRUE(exporter->ExportFrameToMatlab());
    EXPECT_TRUE(std::filesystem::exists(dir.File(name + ".txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.File(name + ".m")));
  }
  // Not glued to the folder's name beside it.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + name + ".txt"));
  // The log names the frame and the file's bare name.
  EXPECT_TRUE(Logged(name + " exported to " + name + ".txt"));
}

TEST_F(ExportPlotTest, QuickFrameExportAsksBeforeOverwriting) {
  const std::string name = plot->GetCurrentFrame()->GetName();
  const std::string path = dir.Write(name + ".txt", "old");
  // No keeps the old file and fails, Yes then replaces it; each export asked once, so two
  // questions in all.
  boxes.Answers = {mrNo};
  EXPECT_FALSE(exporter->ExportFrameToText());
  EXPECT_EQ(tavtest::ReadFile(path), "old");
  boxes.Answers = {mrYes};
  EXPECT_TRUE(exporter->ExportFrameToText());
  EXPECT_NE(tavtest::ReadFile(path), "old");
  EXPECT_EQ(boxes.Boxes.size(), 2u);
}

TEST_F(ExportPlotTest, SnapshotCopiesThePaintedPictureAndOpensOnlyAWrittenFile) {
  CheckingShell shell;
  tavtest::ScopedShell shellInstalled(shell);
  // The pending picture: a blue screen, painted only when the snapshot asks for it.
  host.OnPaintPending = [this] {
    screen.Brush.Color = clBlue;
    screen.Brush.Style = bsSolid;
    screen.FillRect(TRect{0, 0, 400, 300});
  };
  // With this action the snapshot writes Snapshot.gif in the default folder, opens it through its
  // file URL and puts the metafile and the screen's picture on the clipboard, as the checks below
  // show.
  host.Values.SnapshotAction = 3;
  exporter->Snapshot();
  ASSERT_EQ(shell.Opened, std::vector<std::string>{"file://" + dir.File("Snapshot.gif")});
  EXPECT_TRUE(shell.Existed[0]);
  const QImage gif(QString::fromStdString(dir.File("Snapshot.gif")));
  ASSERT_EQ(gif.width(), 400);
  EXPECT_EQ(gif.pixel(200, 150), qRgb(0, 0, 255));
  // The metafile and the screen's picture on the clipboard.
  ASSERT_GE(clipboard.Metafile.size(), 88u);
  // ' EMF' is the signature an EMF header carries at byte 40.
  EXPECT_EQ(clipboard.Metafile.substr(40, 4), std::string(" EMF"));
  EXPECT_EQ(clipboard.Image.Width, 400);
  EXPECT_EQ(clipboard.Image.At(200, 150), clBlue);
  EXPECT_EQ(host.Busy, 0);

  // A snapshot that cannot be written opens nothing.
  shell.Opened.clear();
  // A missing default folder makes the write fail; the opener is then never called and the busy
  // state is still left.
  host.Values.DefaultDir = dir.File("missing");
  host.Values.SnapshotAction = 1;
  exporter->Snapshot();
  EXPECT_TRUE(shell.Opened.empty());
  EXPECT_EQ(host.Busy, 0);
}

// A relative folder is made absolute once, against the current folder: the file written
// is the file opened, given to the opener as its file URL, whatever the folder's text
// would mean to the opener as a URL of its own.
TEST_F(ExportPlotTest, SnapshotOpensTheFileUrlOfTheFileItWrote) {
  CheckingShell shell;
  tavtest::ScopedShell shellInstalled(shell);
  const std::filesystem::path saved = std::filesystem::current_path();
  // Relative folder names below resolve against the temporary folder; the earlier current folder
  // comes back at the end.
  std::filesystem::current_path(dir.Path());
  host.Values.SnapshotAction = 1;
  struct Case {
    const char* option;
    const char* url;  // after "file://" and the current folder
  } cases[] = {
      {"file:/x/", "/file%3A/x/Snapshot.gif"},
      {"ab:c/", "/ab%3Ac/Snapshot.gif"},
      {"my plots #1?100%", "/my%20plots%20%231%3F100%25/Snapshot.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    std::filesystem::create_directories(dir.File(c.option));
    host.Values.DefaultDir = c.option;
    shell.Opened.clear();
    exporter->Snapshot();
    EXPECT_TRUE(std::filesystem::exists(dir.File(std::string(c.option) + "/Snapshot.gif")));
    EXPECT_EQ(shell.Opened, std::vector<std::string>{"file://" + dir.Path() + c.url});
  }
  std::filesystem::current_path(saved);
}

// Letters, digits, '-', '_', '.', '~' and '/' stay; every other byte becomes '%' and two
// upper-case hex digits, each byte of a multi-byte character on its own.
TEST(ExportPlotFileUrl, EveryByteButTheUnreservedOnesIsEncoded) {
  struct Case {
    const char* path;
    const char* url;
  } cases[] = {
      {"/data/Snapshot.gif", "file:///data/Snapshot.gif"},
      {"/a b/x-y_z.~1", "file:///a%20b/x-y_z.~1"},
      {"/q?r#s%t:u", "file:///q%3Fr%23s%25t%3Au"},
      {"/caf\xC3\xA9/\xFF", "file:///caf%C3%A9/%FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileUrl(c.path), c.url);
  }
}

TEST_F(ExportPlotTest, SnapshotLeavesTheBusyStateOnAnException) {
  CheckingShell shell;
  // The opener throws; Snapshot passes the exception on but still leaves the busy state.
  shell.Throw = true;
  tavtest::ScopedShell shellInstalled(shell);
  host.Values.SnapshotAction = 1;
  EXPECT_THROW(exporter->Snapshot(), std::runtime_error);
  EXPECT_EQ(host.Busy, 0);
}

TEST_F(ExportPlotTest, SnapshotToTheClipboardOnlyWritesNothing) {
  // Only the clipboard: no GIF is written, yet the metafile is still copied.
  host.Values.SnapshotAction = 2;
  exporter->Snapshot();
  EXPECT_FALSE(std::filesystem::exists(dir.File("Snapshot.gif")));
  EXPECT_FALSE(clipboard.Metafile.empty());
}

}  // namespace
