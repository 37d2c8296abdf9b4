/*
 * Drives the main window through TestForm, a subclass that exposes the progress and action-update
 * hooks, with a scripted parse-error editor and scripted message boxes. Each MainFormTest builds
 * the window in SetUp from settings that point at an option file, a temporary folder and the
 * editor inside a fresh TempDir. The tests check results through the plot's frames and tracks, the
 * log's lines with their time stamps cut off, the status panels, the values pane and the plot
 * tree. Where the window defers work, the tests run the event loop themselves with processEvents,
 * a zero-delay timer or exec.
 */
#include "shell/main/Unt_mainform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "common/Unt_log.h"
#include "options/Unt_optionsset.h"
#include "platform/Exceptions.h"
#include "platform/SafeFile.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/PlotWidget.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "shell/help/Unt_htmlhelp.h"
#include "shell/main/Unt_mainform_panes.h"
#include "shell/services/Unt_tempfolder.h"
#include "tests/shell/services/tempfolder_fixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// One number per line is one column, so each load of this text makes one track, as the TrackCounts
// {1} checks expect.
const std::string kGoodData = "2\n3\n5\n";
// The third row has an extra column: a parse error in line 3.
const std::string kBadData = "2\n3\n5 7\n";

// Answers the parse-error editor from a script: the text it writes into the file (through
// the safe writer, as Apply does) and whether it applies.
class ScriptedEditor : public IParseErrorEditor {
public:
  // One record per Edit call, holding the arguments exactly as the window passed them.
  struct Call {
    std::string Path, Message;
    std::uint32_t Line, Character;
  };
  std::vector<Call> Calls;
  // Used only when Applies is set. The window's retry then reads this text, as a user's edit would
  // be read.
  std::string NewText;
  bool Applies = false;
  // What other work does while the editor's dialog is open.
  std::function<void()> DuringEdit;
  // Records the call, runs DuringEdit, writes NewText only when Applies is set, and returns
  // Applies. DuringEdit therefore runs while the file still holds its old text.
  bool Edit(const std::string& path, const std::string& message, std::uint32_t line,
            std::uint32_t character) override {
    Calls.push_back({path, message, line, character});
    if (DuringEdit) DuringEdit();
    if (Applies) WriteFileSafely(path, NewText);
    return Applies;
  }
};

// The window with its hooks open to the tests.
class TestForm : public TfrmTavrMain {
public:
  using TfrmTavrMain::TfrmTavrMain;
  // Runs before the base OnProgress on every progress report. The tests use it to throw in the
  // middle of a read, to request an abort, to change the current frame, or to truncate the file
  // being read.
  std::function<void()> ProgressHook;
  // Counts UpdateActions calls; the busy test expects none while busy and exactly one when the
  // outer busy period ends.
  int Updates = 0;
  void OnProgress(int percent, bool& abort) override {
    if (ProgressHook) ProgressHook();
    TfrmTavrMain::OnProgress(percent, abort);
  }
  void UpdateActions() override {
    ++Updates;
    TfrmTavrMain::UpdateActions();
  }
  using TfrmTavrMain::dropEvent;
  using TfrmTavrMain::eventFilter;
};

// The lines of the log without their time stamps ("hh:nn:ss.zzz  ").
std::vector<std::string> Untimed(const TStrings& lines, std::size_t from = 0) {
  std::vector<std::string> result;
  // Starts at from, so a caller can skip the lines that were logged before a mark.
  for (std::size_t i = from; i < lines.Count(); ++i) {
    std::string line = lines[i];
    // A time-stamped entry looks like " 12:00:01.250  Init  --  x": a space, then ':' at 3 and 6
    // and '.' at 9, with the text starting at 15. It becomes " Init  --  x". Lines that start with
    // a tab, and lines of 15 characters or fewer, are kept as they are.
    if (line.size() > 15 && line[0] == ' ' && line[3] == ':' && line[6] == ':' && line[9] == '.')
      line = " " + line.substr(15);
    result.push_back(line);
  }
  return result;
}

class MainFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiApplication();
    // The log is reset before the window is built, so it holds only this window's lines.
    cls_Log::ResetForTests();
    settings.OptionFile = dir.File("Tavrion.ini");
    // tempFolder is a member declared before form, so it outlives the window that
    // settings.TempFolder points it to.
    tempFolder = tavtest::TestTempFolder(dir.Path());
    settings.TempFolder = tempFolder.get();
    // The window gets the scripted editor, so no real dialog opens in these tests.
    settings.ParseErrorEditor = &editor;
    form = std::make_unique<TestForm>(settings);
    form->resize(800, 600);
  }
  // The window goes first, while the message service, the editor and the temporary folder it uses
  // are still there; its closing work, such as emptying the temporary folder, runs then.
  void TearDown() override { form.reset(); }

  // The log's lines from this point on, for the lines one step writes.
  std::size_t Mark() const { return form->Log()->Lines->Count(); }
  std::vector<std::string> LinesSince(std::size_t mark) const { return Untimed(*form->Log()->Lines, mark); }
  // Compares whole untimed lines, so the expected text must include the entry's leading space or
  // tab.
  bool Logged(std::size_t mark, const std::string& line) const {
    for (const std::string& l : LinesSince(mark))
      if (l == line) return true;
    return false;
  }
  // A frame with a track, measured at its first point: the measure results are that
  // track's until it goes.
  void MeasureATrack() {
    // The third argument false asks for a new frame; the tests pass true to load into the current
    // frame.
    form->ProcessFiles(dir.Write("measured.txt", kGoodData), "", false);
    form->Plot()->MeasurePoint();
    // MeasurePoint has to find a track, or the tests built on this helper would check values of
    // nothing.
    ASSERT_NE(form->Plot()->MeasuredTrack, nullptr);
  }
  std::vector<std::size_t> TrackCounts() const {
    std::vector<std::size_t> counts;
    // One count per frame in plot order; for example, a one-column file and then a three-column
    // file give {1, 3}.
    for (const cls_Frame* frame : form->Plot()->Frames) counts.push_back(frame->Tracks.size());
    return counts;
  }
  QAction* MakeAction(int tag, bool enabled, const char* name) {
    // The window is the parent, so the action goes with it. The Tag and ShortName properties are
    // what the busy test varies: Tag 0 keeps its state while busy, and the other tags used there
    // do not.
    auto* action = new QAction(name, form.get());
    action->setProperty("Tag", tag);
    action->setProperty("ShortName", QString(name));
    action->setEnabled(enabled);
    return action;
  }

  // Declared first, so it is destroyed last, after the window and the temporary folder inside it.
  tavtest::TempDir dir;
  std::unique_ptr<cls_TempFolder> tempFolder;
  tavtest::ScriptedMessageService messages;
  // Declared after messages, so the scope ends while the service it names is still alive.
  tavtest::ScopedMessageService scopedMessages{messages};
  ScriptedEditor editor;
  st_MainFormSettings settings;
  std::unique_ptr<TestForm> form;
};

// ---- Life cycle ---------------------------------------------------------------------------

TEST_F(MainFormTest, ConstructionLogsItsStepsInOrder) {
  // Time stamps are cut off so the expected lines can be written out exactly.
  const std::vector<std::string> lines = Untimed(*form->Log()->Lines);
  // The header first, then the steps of construction in order (durations cut off).
  ASSERT_GE(lines.size(), 3u);
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(lines[0].rfind("\tTavrion", 0), 0u);
  const std::vector<std::string> expected = {
      " Init  --  Log ready, prosecuting initializations",
      "\t . Resources loaded in ",
      "\t . Classes instanced in ",
      " I/O  --  Reading options from Tavrion.ini",
      " Init  --  End initialization in ",
  };
  std::vector<std::string> steps;
  // Each expected prefix is collected in the order the log has it, so the equality below checks
  // both that every step is there and their order; a step logged twice would appear twice and
  // fail.
  for (const std::string& line : lines)
    for (const std::string& e : expected)
      if (line.rfind(e, 0) == 0) steps.push_back(e);
  EXPECT_EQ(steps, expected);
  // The end of initialization is the last entry; nothing is logged after it.
  EXPECT_EQ(lines.back().rfind(" Init  --  End initialization in ", 0), 0u);
  // The last entry's detail is in the last panel.
  EXPECT_EQ(form->StatusText(-1).rfind("End initialization in ", 0), 0u);
  EXPECT_EQ(form->windowTitle().toStdString().rfind("Tavrion ", 0), 0u);
}

// An option file that is no regular file (here a FIFO nobody writes) is refused at start:
// the window is built at once, with the defaults, and the log says why. Should the read
// wait all the same, a writer comes after a few seconds, and the lines below fail.
TEST_F(MainFormTest, OptionFileThatIsAFifoGivesTheDefaultsWithoutWaiting) {
  const std::string fifo = dir.File("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> built{false};
  // Polls built every 50 ms for up to 100 rounds, five seconds in all.
  std::thread rescuer([&] {
    for (int i = 0; i < 100 && !built; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Once the window is built no writer is opened. Otherwise a write-side open ends a reader
    // still blocked on the FIFO; with O_NONBLOCK and no reader the open fails instead, and fd
    // stays negative.
    const int fd = built ? -1 : ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  // A copy of the settings, so only this second window reads the FIFO and the fixture's window is
  // left as it was.
  st_MainFormSettings given = settings;
  given.OptionFile = fifo;
  const auto started = std::chrono::steady_clock::now();
  auto other = std::make_unique<TestForm>(given);
  built = true;
  rescuer.join();
  // Four seconds is below the rescuer's five, so a read that waited for the writer fails this
  // check.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  const std::vector<std::string> lines = Untimed(*other->Log()->Lines);
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("\t . (!)   --  " + fifo + " is not a regular file"));
  EXPECT_TRUE(has(" (X) I/O error  --  Unable to read fifo.ini"));
  EXPECT_TRUE(has(" (!) Read options  --  Unable to read fifo.ini"));
  // FloatPrecision is left at its default because the options could not be read.
  EXPECT_EQ(other->OptionSet()->FloatPrecision.Value, other->OptionSet()->FloatPrecision.Default);
}

// The program shows its help in its own viewer: the start-up log says whether that viewer
// is ready, or why not, at the place of the help step.
TEST_F(MainFormTest, StartUpLogSaysWhetherTheHelpViewerIsReady) {
  struct Case {
    bool forceNoApi;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {false, {"\t . ok    --  Help viewer ready"}},
      {true,
       {"\t . (X)   --  Help viewer not ready: Forced to not load HH API",
        "\t . (!)   --  Help viewer not available: help opens through the desktop"}},
  };
  // Each case builds its own log and window, so only that case's help step is in the lines it
  // checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forceNoApi);
    form.reset();
    cls_Log::ResetForTests();
    // The help object lives only for one loop pass, so the window that points at it is reset and
    // settings.Help cleared before the pass ends.
    cls_HtmlHelp help(c.forceNoApi);
    settings.Help = &help;
    form = std::make_unique<TestForm>(settings);
    const std::vector<std::string> lines = Untimed(*form->Log()->Lines);
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.rfind("\t . Resources loaded in ", 0) == 0; });
    ASSERT_NE(at, lines.end());
    // Ensures enough lines follow the resources step that the slice taken next stays within the
    // vector.
    ASSERT_GT(lines.end() - at, static_cast<std::ptrdiff_t>(c.lines.size()));
    // The help lines must come directly after "Resources loaded in", in the order given.
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 1 + static_cast<std::ptrdiff_t>(c.lines.size())), c.lines);
    for (const std::string& line : lines) EXPECT_EQ(line.find("Microsoft"), std::string::npos) << line;
    form.reset();
    settings.Help = nullptr;
  }
  // HtmlHelpStatus returns something the help objects left filled; clearing it keeps it out of
  // later tests.
  HtmlHelpStatus().clear();
}

TEST_F(MainFormTest, FirstIdleProcessesTheHandedOverArgumentsOnce) {
  const std::string file = dir.Write("a.txt", kGoodData);
  form->HandOverArguments({file});
  // Arguments handed over before the first idle moment wait for it.
  EXPECT_TRUE(form->Plot()->Frames.empty());
  form->IdleWork();
  // The second IdleWork loads nothing more: one frame with one track.
  form->IdleWork();
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1}));
  // After the first idle moment a hand-over runs at once.
  form->HandOverArguments({file});
  // A hand-over after the first idle moment loads at once, into a second frame.
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1, 1}));
}

TEST_F(MainFormTest, EscapedExceptionIsLoggedWithoutBoxAndSavesTheLogWhenTerminating) {
  // The trailing slash is kept because the saved log's path is built from this folder.
  form->Log()->Folder = dir.Path() + "/";
  const std::size_t mark = Mark();
  // false means the program goes on: the error is logged, no box opens and no log file is written.
  form->HandleException("Access violation", false);
  EXPECT_TRUE(Logged(mark, "\t . (X)   --  Access violation"));
  EXPECT_TRUE(messages.Boxes.empty());
  EXPECT_TRUE(form->Log()->SavedPath.empty());
  // true saves the log, and the saved file holds the error line.
  form->HandleException("Late failure", true);
  ASSERT_FALSE(form->Log()->SavedPath.empty());
  EXPECT_NE(tavtest::ReadFile(form->Log()->SavedPath).find("(X)   --  Late failure"), std::string::npos);
}

// ---- Busy state ---------------------------------------------------------------------------

TEST_F(MainFormTest, BusyDisablesTaggedActionsAtOnceAndRestoresTheirOwnStates) {
  QAction* abort = MakeAction(0, true, "Abort");
  QAction* clearAll = MakeAction(4, true, "ClearAll");
  QAction* save = MakeAction(1, false, "Save");
  QAction* track = MakeAction(6, true, "RemoveTrack");
  QAction* gone = MakeAction(5, true, "RemoveFrame");
  // A click that waits in the event queue finds the action disabled when it runs inside
  // the busy state's event pumping.
  bool clickFound = true;
  // Queued before SetBusy, so it can only run inside the event pumping that SetBusy does; finding
  // clearAll disabled shows that the actions are disabled before the events run.
  QTimer::singleShot(0, form.get(), [&] { clickFound = clearAll->isEnabled(); });
  form->SetBusy(true);
  EXPECT_FALSE(clickFound);
  // Tag 0, the Abort action, stays enabled so the work can still be stopped.
  EXPECT_TRUE(abort->isEnabled());
  EXPECT_FALSE(clearAll->isEnabled());
  EXPECT_FALSE(track->isEnabled());
  EXPECT_TRUE(form->barProgress->isVisibleTo(form.get()));
  // Counted: a nested period does not end the outer one.
  form->SetBusy(true);
  form->SetBusy(false);
  // Two entries and one leave leave the count at 1, so the window is still busy.
  EXPECT_TRUE(form->IsBusy());
  EXPECT_FALSE(clearAll->isEnabled());
  // UpdateActions has not run yet; it runs only when the outer period ends.
  EXPECT_EQ(form->Updates, 0);
  // An action deleted meanwhile is passed over.
  delete gone;
  form->SetBusy(false);
  EXPECT_FALSE(form->IsBusy());
  // The outer leave runs UpdateActions once and skips the action deleted meanwhile.
  EXPECT_EQ(form->Updates, 1);
  EXPECT_TRUE(clearAll->isEnabled());
  EXPECT_TRUE(track->isEnabled());
  // Save was disabled before the busy period and goes back to disabled, not to enabled.
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(form->barProgress->isVisibleTo(form.get()));
  // An unmatched leave does nothing.
  form->SetBusy(false);
  // The count does not go below zero, and no extra update runs.
  EXPECT_EQ(form->BusyCount(), 0);
  EXPECT_EQ(form->Updates, 1);
}

TEST_F(MainFormTest, BusyEntryLogsTheAbortShortcut) {
  // The first idle moment is passed, as in the other tests that log or hand over after it.
  form->IdleWork();
  const std::size_t mark = Mark();
  form->SetBusy(true);
  form->SetBusy(false);
  const std::vector<std::string> lines = LinesSince(mark);
  // Exactly two lines; the second names the Abort shortcut as ShortCutToText writes it from the
  // option set.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], " Busy  --  To Abort press " + ShortCutToText(form->OptionSet()->Abort.Value));
}

TEST_F(MainFormTest, DropsAndHandOversWhileBusyWaitUntilTheWorkEnds) {
  const std::string file = dir.Write("a.txt", kGoodData);
  form->IdleWork();
  form->SetBusy(true);
  // TPoint{-1, -1} is the drop point the log reports; the same value appears as "(-1,-1)" in the
  // drop tests.
  form->DropFiles({file}, TPoint{-1, -1});
  form->HandOverArguments({file});
  EXPECT_TRUE(form->Plot()->Frames.empty());
  form->SetBusy(false);
  // Both waiting loads ran when the busy period ended, each in a new frame, giving {1, 1}.
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1, 1}));
  // The loads that ran at the end of the period ended their own busy periods too.
  EXPECT_FALSE(form->IsBusy());
}

TEST_F(MainFormTest, PlotMouseInputIsIgnoredWhileBusy) {
  int presses = 0;
  form->Plot()->OnMouseDown = [&](TMouseButton, TShiftState, int, int) { ++presses; };
  auto press = [&] {
    // Sent straight to the plot widget, so only the window's busy check stands between the press
    // and OnMouseDown.
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form->plotWidget, &event);
  };
  form->SetBusy(true);
  press();
  EXPECT_EQ(presses, 0);
  form->SetBusy(false);
  press();
  EXPECT_EQ(presses, 1);
}

TEST_F(MainFormTest, ClosingWhileBusyWaitsUntilTheWorkEnds) {
  form->show();
  form->SetBusy(true);
  // close() returns false and the window stays visible while busy.
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  form->SetBusy(false);
  // The close happens only after the busy period ends and the event loop has run.
  QApplication::processEvents();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, ProgressHandsAPendingAbortOverOnce) {
  form->SetBusy(true);
  form->RequestAbort();
  bool abort = false;
  // The first progress report after the request sets abort and still moves the bar to 40.
  form->OnProgress(40, abort);
  EXPECT_TRUE(abort);
  EXPECT_EQ(form->barProgress->value(), 40);
  abort = false;
  // The request was handed over once; the next report leaves abort false.
  form->OnProgress(50, abort);
  EXPECT_FALSE(abort);
  form->SetBusy(false);
}

// After a slow run of the events (a repaint of a heavy plot takes seconds) the next run
// waits four times as long, but never more than a quarter of a second: an Abort pressed
// during a long page is heard that soon.
TEST(MainFormBusyEvents, WaitAfterARunIsFourTimesItWithinAFloorAndACeiling) {
  using std::chrono::milliseconds;
  struct Case {
    milliseconds lastRun, wait;
  } cases[] = {
      {milliseconds(0), milliseconds(50)},     {milliseconds(12), milliseconds(50)},
      {milliseconds(13), milliseconds(52)},    {milliseconds(40), milliseconds(160)},
      {milliseconds(62), milliseconds(248)},   {milliseconds(63), milliseconds(250)},
      {milliseconds(2200), milliseconds(250)}, {milliseconds(600000), milliseconds(250)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastRun.count());
    // Compared as a steady_clock duration, the type that EventsInterval returns.
    EXPECT_EQ(TfrmTavrMain::EventsInterval(c.lastRun), std::chrono::steady_clock::duration(c.wait));
  }
}

// ---- Values pane and status texts ---------------------------------------------------------

TEST_F(MainFormTest, ValuesPaneBindsKnownNamesAndMarksUnknownOnes) {
  const std::size_t mark = Mark();
  // "Bogus" is not a known quantity, so its row stays unbound while the known names on either side
  // are bound.
  form->SetPaneQuantities({"x", "Bogus", "avg"});
  EXPECT_TRUE(Logged(mark, " (X) Pane grid  --  Invalid quantity Bogus"));
  EXPECT_TRUE(form->PaneRowBound(0));
  EXPECT_FALSE(form->PaneRowBound(1));
  EXPECT_TRUE(form->PaneRowBound(2));
  // The unbound row carries UnboundRole on its name cell, and the bound row does not.
  EXPECT_TRUE(form->grdPane->item(1, 0)->data(TPaneCellDelegate::UnboundRole).toBool());
  EXPECT_FALSE(form->grdPane->item(0, 0)->data(TPaneCellDelegate::UnboundRole).toBool());
  form->UpdatePlotInfo();
  // With nothing measured, panel 1 says "No selection".
  EXPECT_EQ(form->StatusText(1), "No selection");
  MeasureATrack();
  form->Plot()->PointValues.X = 1.5;
  form->UpdatePlotInfo();
  EXPECT_EQ(form->grdPane->item(0, 1)->text().toStdString(), "1.5");
  // An unbound row shows no value at all, while avg, which has no value, shows "NaN".
  EXPECT_EQ(form->grdPane->item(1, 1)->text().toStdString(), "");
  EXPECT_EQ(form->grdPane->item(2, 1)->text().toStdString(), "NaN");
  // Panel 1 names the measured track, its frame's name and the track's name joined by a dot.
  EXPECT_EQ(form->StatusText(1), "Frame1.y");
}

TEST_F(MainFormTest, StatusTextIndexOutOfRangeWritesTheLastPanel) {
  struct Case {
    int Index;
    int Panel;
    const char* Text;
  } cases[] = {{0, 0, "zero"}, {2, 2, "two"}, {3, 3, "three"}, {-1, 3, "minus one"}, {4, 3, "four"}, {99, 3, "many"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    form->SetStatusText(c.Text, c.Index);
    EXPECT_EQ(form->StatusText(c.Panel), c.Text);
  }
}

TEST_F(MainFormTest, ZoomModeShowsTheScaleFactors) {
  // With no frame both factors show NaN.
  EXPECT_EQ(form->ScaleFactorsText(), "NaN ; NaN");
  form->Plot()->AppendFrame();
  cls_Frame* frame = form->Plot()->GetCurrentFrame();
  ASSERT_NE(frame, nullptr);
  frame->XScale = 4;
  frame->YScale = 0;
  frame->LogY = false;
  // An x scale of 4 shows as 0.25, its reciprocal; a y scale of 0 shows as 1E200.
  EXPECT_EQ(form->ScaleFactorsText(), "0.25 ; 1E200");
  frame->LogX = true;
  // With LogX set, the x factor shows 1 whatever XScale holds.
  EXPECT_EQ(form->ScaleFactorsText(), "1 ; 1E200");
}

// ---- Command line -------------------------------------------------------------------------

TEST_F(MainFormTest, ProcessArgsCases) {
  struct Case {
    const char* Name;
    std::vector<std::string> Arguments;  // "%" stands for the test folder
    bool ExistingFrame;
    std::vector<std::size_t> Tracks;    // per frame afterwards
    std::vector<std::string> Lines;     // appear in this order among the lines logged
    std::string Title;                  // of the last frame
    bool NoError = false;               // no error line at all
  };
  // a.txt has one column and b.txt has three, so a frame's track count tells which file went into
  // it.
  dir.Write("a.txt", kGoodData);
  dir.Write("b.txt", "0 1 2\n1 2 3\n");
  fs::create_directories(dir.File("folder"));
  dir.Write("folder/c.txt", kGoodData);
  // Read by the last case; the uppercase extension is still taken as an ini file.
  dir.Write("opts.INI", "[General]\nFloatPrecision=7\n");
  // Worked cases: "-F" into the current frame gives 1 + 1 + 3 = 5 tracks in one frame; "@@" loses
  // only its first "@", so "@%/a.txt" is looked up and not found; a line added with "+" goes to
  // the next path only, so the title appears on a.txt's frame and not on b.txt's.
  const std::vector<Case> cases = {
      {"none", {}, false, {}, {" Args  --  Reading command line arguments", "\t . No arguments passed"}, ""},
      {"one path", {"%/a.txt"}, false, {1},
       {"\t . Passed 1 strings", "\t\t . A file path: %/a.txt", " ProcessFiles  --  Opening a data file",
        "\t . %/a.txt", "\t . I'll put it a new frame"}, ""},
      {"added line before the first path only", {"+#title Run 1", "%/a.txt", "%/b.txt"}, false, {1, 3},
       {"\t\t . A line to append: #title Run 1", "\t\t . A file path: %/a.txt"}, ""},
      {"added line reaches the parser", {"+#title Run 1", "%/a.txt"}, false, {1}, {}, "Run 1"},
      {"added line after the last path is dropped", {"%/a.txt", "+#title Late"}, false, {1}, {}, ""},
      {"each path its own new frame", {"%/a.txt", "%/b.txt"}, false, {1, 3}, {}, ""},
      {"-F into the current frame", {"-F", "%/a.txt", "%/b.txt"}, true, {5},
       {"\t\t . Option 0 : F", "\t . I'll put it in an existing frame"}, ""},
      {"-f without a frame makes one", {"-f", "%/a.txt"}, false, {1}, {}, ""},
      {"@ is removed once", {"@%/a.txt", "@@%/a.txt"}, false, {1},
       {"\t\t . A file path: %/a.txt", "\t\t . A file path: @%/a.txt",
        "\t . (X)   --  Given path does not exists, check command line args"}, ""},
      {"missing path", {"%/none.txt", "%/a.txt"}, false, {1},
       {"\t . (X)   --  Given path does not exists, check command line args", "\t\t . A file path: %/a.txt"}, ""},
      {"a folder opens as a dropped one", {"%/folder"}, false, {1},
       {"\t\t . A file path: %/folder", "\t . Processing a directory, I'll see all contained files",
        " ProcessFiles  --  Opening a data file", "\t . %/folder/c.txt"}, ""},
      {"a folder handed over", {"@%/folder", "%/a.txt"}, false, {1, 1},
       {"\t . Processing a directory, I'll see all contained files", "\t . %/folder/c.txt", "\t . %/a.txt"}, ""},
      {"single characters", {"+", "x", " - "}, false, {},
       {"\t . (X)   --  + is not a valid argument, check command line args",
        "\t . (X)   --  x is not a valid argument, check command line args",
        "\t . (X)   --  - is not a valid argument, check command line args"}, ""},
      {"a lone @ first names no file", {"@"}, false, {}, {"\t . Passed 1 strings"}, "", true},
      {"a lone @ later is not valid", {"%/a.txt", "@"}, false, {1},
       {"\t . (X)   --  @ is not a valid argument, check command line args"}, ""},
      {"unknown options", {"-help", "-X"}, false, {},
       {"\t\t . Option 0 : help", "\t . (X)   --  Unknown option, check command line args", "\t\t . Option 1 : X"}, ""},
      {"an ini file is read as options", {"%/opts.INI"}, false, {},
       {" ProcessFiles  --  Opening an ini file, I'll try to retrieve options from it"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto replace = [&](std::string text) {
      // Only the first '%' is replaced, which is all the cases use.
      const std::size_t at = text.find('%');
      if (at != std::string::npos) text.replace(at, 1, dir.Path());
      return text;
    };
    // Each case starts from an empty plot, so its track counts are its own.
    form->Plot()->ClearAll();
    if (c.ExistingFrame) {
      // The existing frame is loaded before the mark, so its log lines are not counted in this
      // case.
      form->ProcessFiles(dir.File("a.txt"), "", false);
      ASSERT_EQ(TrackCounts(), (std::vector<std::size_t>{1}));
    }
    std::vector<std::string> arguments;
    for (const std::string& a : c.Arguments) arguments.push_back(replace(a));
    const std::size_t mark = Mark();
    form->ProcessArgs(arguments);
    EXPECT_EQ(TrackCounts(), c.Tracks);
    const std::vector<std::string> lines = LinesSince(mark);
    std::size_t at = 0;
    // at is never reset, so the expected lines must appear in order; it is also not advanced past
    // a match, so two equal expected lines in a row would match the same log line.
    for (const std::string& expected : c.Lines) {
      const std::string want = replace(expected);
      while (at < lines.size() && lines[at] != want) ++at;
      EXPECT_LT(at, lines.size()) << "missing in order: " << want;
    }
    if (c.NoError) {
      for (const std::string& line : lines) EXPECT_EQ(line.find("(X)"), std::string::npos) << line;
    }
    // The title is checked only when a frame exists; an empty string means a frame with no title
    // line.
    if (!form->Plot()->Frames.empty()) {
      EXPECT_EQ(form->Plot()->Frames.back()->Title, c.Title);
    }
    // Every case has to end its busy period, including those that fail.
    EXPECT_FALSE(form->IsBusy());
  }
  // The options read from opts.INI in the last case stay in the option set after the loop.
  EXPECT_EQ(form->OptionSet()->FloatPrecision.Value, 7);
}

// A hand-over of several files of the same columns: one new frame each, or with "-F" all
// in one frame, where the later tracks are renamed; the log tells of every file in turn
// (the parser's own lines left out, its time cut off).
TEST_F(MainFormTest, HandOverOfSeveralFilesKeepsFramesNamesAndLog) {
  // The header names the columns pos and speed against t, so each file gives two tracks; the text
  // is 30 + 6 + 6 = 42 characters, the "Parsed 42 chars" logged below.
  const std::string data = "#header <t><pos(t)><speed(t)>\n0 1 2\n1 3 4\n";
  const std::vector<std::string> paths = {dir.Write("a.txt", data), dir.Write("b.txt", data), dir.Write("c.txt", data)};
  const std::string busy = " Busy  --  To Abort press " + ShortCutToText(form->OptionSet()->Abort.Value);
  // After the first idle moment a hand-over runs at once, so all of its log lines follow the mark.
  form->IdleWork();
  struct Case {
    const char* Name;
    bool OneFrame;
    std::vector<std::vector<std::string>> Frames;
  };
  const Case cases[] = {
      {"a frame each", false, {{"pos", "speed"}, {"pos", "speed"}, {"pos", "speed"}}},
      {"-F into one frame", true, {{"pos", "speed", "pos (2)", "speed (2)", "pos 3", "speed 3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    form->Plot()->ClearAll();
    std::vector<std::string> arguments;
    std::vector<std::string> expected = {" Args  --  Reading command line arguments",
                                         c.OneFrame ? "\t . Passed 4 strings" : "\t . Passed 3 strings"};
    if (c.OneFrame) {
      arguments.push_back("-F");
      expected.push_back("\t\t . Option 0 : F");
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
      arguments.push_back(paths[i]);
      const std::vector<std::string> file = {
          "\t\t . A file path: " + paths[i],
          busy,
          " ProcessFiles  --  Opening a data file",
          "\t . " + paths[i],
          c.OneFrame ? "\t . I'll put it in an existing frame" : "\t . I'll put it a new frame",
          "\t . ok    --  Frame" + std::to_string(c.OneFrame ? 1 : i + 1) + " ready",
          " Parsing ended successfully  --  Parsed 42 chars (4 lines)",
      };
      expected.insert(expected.end(), file.begin(), file.end());
    }
    const std::size_t mark = Mark();
    form->HandOverArguments(arguments);
    std::vector<std::vector<std::string>> frames;
    for (const cls_Frame* frame : form->Plot()->Frames) {
      frames.emplace_back();
      for (const cls_Track* track : frame->Tracks) frames.back().push_back(track->Name);
    }
    EXPECT_EQ(frames, c.Frames);
    std::vector<std::string> road;
    // Keeps the entries (lines that start with a space) and the detail lines listed below, and
    // drops the rest of the parser's details.
    for (const std::string& line : LinesSince(mark)) {
      const bool entry = !line.empty() && line.front() == ' ';
      const bool ours = line.find("A file path: ") != std::string::npos || line.find("Option ") != std::string::npos ||
                        line.find("Passed ") != std::string::npos || line.find("I'll put it") != std::string::npos ||
                        line.find(" ready") != std::string::npos || line.rfind("\t . " + dir.Path() + "/", 0) == 0;
      // Cuts the text from " in " after "Parsed ", which removes the duration. Where "Parsed " is
      // absent both finds give npos and the whole line is kept.
      if (entry || ours) road.push_back(line.substr(0, line.find(" in ", line.find("Parsed "))));
    }
    EXPECT_EQ(road, expected);
  }
}

TEST_F(MainFormTest, AbortRequestStopsTheListBeforeTheNextPath) {
  const std::string a = dir.Write("a.txt", kGoodData);
  const std::string bad = dir.Write("bad.txt", kBadData);
  // Asked while the first file's editor is open: no read takes it, the list does.
  editor.DuringEdit = [&] { form->RequestAbort(); };
  const std::size_t mark = Mark();
  form->ProcessArgs({bad, a});
  EXPECT_TRUE(form->Plot()->Frames.empty());
  EXPECT_TRUE(Logged(mark, " (!) UserAbort  --  Operation aborted by user"));
  // The list took the request, so none is left for later work.
  EXPECT_FALSE(form->AbortRequested());
}

// An abort request belongs to the work under way: taken by it, or dropped when it ends;
// asked while nothing runs (Exit, Abort at rest), it never reaches later work.
TEST_F(MainFormTest, AbortRequestIsDroppedWithoutWorkToTake) {
  const std::string a = dir.Write("a.txt", kGoodData);
  form->IdleWork();
  struct Case {
    const char* name;
    std::function<void()> request;
  };
  // Three ways to ask for an abort when no read will take it: at rest, by Exit, and inside a busy
  // period with no read.
  const Case cases[] = {
      {"Abort at rest", [&] { form->RequestAbort(); }},
      {"Exit at rest", [&] { form->FindActionByShortName("Exit")->trigger(); }},
      {"a busy period that ends without a read",
       [&] {
         form->SetBusy(true);
         form->RequestAbort();
         form->SetBusy(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->Plot()->ClearAll();
    c.request();
    // The request is already gone before any later work starts.
    EXPECT_FALSE(form->AbortRequested());
    const std::size_t mark = Mark();
    form->HandOverArguments({a, a});
    // Both copies of a.txt load, one frame each, so nothing from the earlier request stopped them.
    EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1, 1}));
    EXPECT_FALSE(Logged(mark, " (!) UserAbort  --  Operation aborted by user"));
  }
}

TEST_F(MainFormTest, LongPathsKeepEveryByte) {
  std::string folder = dir.Path();
  // Three folder names of 120 letters plus a two-byte character each, so the path runs past 360
  // bytes with non-ASCII parts.
  for (int i = 0; i < 3; ++i) folder += "/" + std::string(120, static_cast<char>('a' + i)) + "\xc3\xa9";
  fs::create_directories(folder);
  const std::string file = folder + "/data \xe2\x80\x94 1.txt";
  WriteFileSafely(file, kGoodData);
  ASSERT_GT(file.size(), 360u);
  // Loading one track shows that the long path reached the reader without truncation or
  // re-encoding.
  form->ProcessArgs({file});
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1}));
}

// ---- Parse errors and failures ------------------------------------------------------------

TEST_F(MainFormTest, ParseErrorEditorFixesTheFileAndTheRetryLoadsIt) {
  const std::string file = dir.Write("bad.txt", kBadData);
  editor.Applies = true;
  // Two one-number rows, so the retry parses cleanly and gives a track of two points.
  editor.NewText = "2\n3\n";
  const std::size_t mark = Mark();
  form->ProcessFiles(file, "", false);
  ASSERT_EQ(editor.Calls.size(), 1u);
  EXPECT_EQ(editor.Calls[0].Path, file);
  // Line and character are passed on 1-based, as the error message gives them.
  EXPECT_EQ(editor.Calls[0].Line, 3u);
  EXPECT_EQ(editor.Calls[0].Character, 3u);
  // The error's message, and on a line of its own the hint, in the editor and in the log.
  const std::string error = "EUnmatchingData in Line 3, Character 3 : expected 1 data columns";
  const std::string hint = "This row has 2 numbers, the first data row (line 1) has 1";
  // The message and the hint reach the editor joined by one newline.
  EXPECT_EQ(editor.Calls[0].Message, error + "\n" + hint);
  EXPECT_TRUE(Logged(mark, " (X) Parser  --  " + error));
  // In the log the hint is a detail line below the error entry.
  EXPECT_TRUE(Logged(mark, "\t\t . " + hint));
  EXPECT_EQ(tavtest::ReadFile(file), "2\n3\n");
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1}));
  EXPECT_EQ(form->Plot()->Frames.front()->Tracks.front()->PointsCount(), 2);
}

TEST_F(MainFormTest, DiscardedParseErrorRemovesOnlyAFrameLeftEmpty) {
  const std::string bad = dir.Write("bad.txt", kBadData);
  const std::string good = dir.Write("good.txt", kGoodData);
  editor.Applies = false;
  form->ProcessFiles(bad, "", false);
  // The new frame made for bad.txt got no track, so it was removed.
  EXPECT_TRUE(form->Plot()->Frames.empty());
  EXPECT_EQ(tavtest::ReadFile(bad), kBadData);
  // Into a frame that has tracks: the frame stays as it was.
  form->ProcessFiles(good, "", false);
  // true loads into the current frame, the one good.txt filled; that frame keeps its track after
  // the discard.
  form->ProcessFiles(bad, "", true);
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1}));
  EXPECT_EQ(editor.Calls.size(), 2u);
}

TEST_F(MainFormTest, FailureDuringTheReadIsLoggedAndTakesBackWhatTheFileAdded) {
  const std::string good = dir.Write("good.txt", kGoodData);
  form->ProcessFiles(good, "", false);
  struct Case {
    const char* Name;
    std::function<void()> Raise;
  } cases[] = {
      {"ours", [] { throw EInOutError("Disk gone"); }},
      {"std", [] { throw std::length_error("Disk gone"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The hook throws at the first progress report, so the read fails partway through.
    form->ProgressHook = c.Raise;
    const std::size_t mark = Mark();
    // One load into a new frame and one into the current frame: the new frame is removed and the
    // current frame gains nothing.
    form->ProcessFiles(good, "", false);
    form->ProcessFiles(good, "", true);
    form->ProgressHook = nullptr;
    // The logged line joins the path and the exception's text after "Cannot read".
    EXPECT_TRUE(Logged(mark, " (X) ProcessFiles  --  Cannot read " + good + ": Disk gone"));
    EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1}));
    EXPECT_FALSE(form->IsBusy());
  }
  // The program goes on.
  form->ProcessFiles(good, "", false);
  // Without the hook the next load works, so the failure left nothing behind.
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1, 1}));
}

TEST_F(MainFormTest, LoadFailingHalfWayLeavesNoFrameHalfFilled) {
  const std::string one = dir.Write("one.txt", kGoodData);
  const std::string three = dir.Write("three.txt", "0 1 2\n1 2 3\n");
  form->ProcessFiles(one, "", false);
  const cls_Track* kept = form->Plot()->Frames.front()->Tracks.front();
  struct Case {
    const char* Name;
    bool IntoCurrentFrame;
  } cases[] = {{"into the current frame", true}, {"into a new frame", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The second track made by the load raises (once).
    int changes = 0;
    TConnection listening = form->Plot()->OnLayoutChanged.Connect([&] {
      // The second layout change of the load throws; counting from 1, the first change passes.
      if (++changes == 2) throw std::bad_alloc();
    });
    form->ProcessFiles(three, "", c.IntoCurrentFrame);
    // Disconnected before the checks, so later layout changes do not throw.
    listening.Disconnect();
    // At least two changes show that the throw really happened.
    EXPECT_GE(changes, 2);
    ASSERT_EQ(TrackCounts(), (std::vector<std::size_t>{1}));
    // The same track object, so the frame that was already there was not rebuilt.
    EXPECT_EQ(form->Plot()->Frames.front()->Tracks.front(), kept);
    EXPECT_FALSE(form->IsBusy());
  }
}

TEST_F(MainFormTest, ColumnsGoToTheFrameChosenForTheFile) {
  const std::string good = dir.Write("good.txt", kGoodData);
  form->ProcessFiles(good, "", false);
  cls_Frame* first = form->Plot()->Frames.front();
  // Pending events during the read make another frame current.
  form->ProgressHook = [&] { form->Plot()->CurrentFrame = form->Plot()->FindFrame(first); };
  form->ProcessFiles(good, "", false);
  form->ProgressHook = nullptr;
  // The columns still go to the new frame chosen when the load began, giving {1, 1} and not {2}.
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1, 1}));
}

// ---- Special files, folders, drops --------------------------------------------------------

TEST_F(MainFormTest, OnlyRegularFilesAreReadAsData) {
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = dir.File("sock");
  // A bound AF_UNIX socket leaves a socket file at socketPath, which is neither a regular file nor
  // a folder.
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, so the copy below, with its terminating zero, fits in sun_path.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fs::create_directories(dir.File("folder"));
  dir.Write("folder/good.txt", kGoodData);
  // A FIFO next to a good file inside a folder, so a folder drop must read one and skip the other.
  ASSERT_EQ(::mkfifo(dir.File("folder/inner-fifo").c_str(), 0600), 0);
  struct Case {
    const char* Name;
    std::function<void()> Run;
    std::string Refused;
    std::vector<std::size_t> Tracks;
  } cases[] = {
      {"fifo on the command line", [&] { form->ProcessArgs({fifo}); }, fifo, {}},
      {"device on the command line", [&] { form->ProcessArgs({"/dev/zero"}); }, "/dev/zero", {}},
      {"socket on the command line", [&] { form->ProcessArgs({socketPath}); }, socketPath, {}},
      {"dropped fifo", [&] { form->DropFiles({fifo}, TPoint{-1, -1}); }, fifo, {}},
      {"fifo in a dropped folder", [&] { form->DropFiles({dir.File("folder")}, TPoint{-1, -1}); },
       dir.File("folder/inner-fifo"), {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    form->Plot()->ClearAll();
    const std::size_t mark = Mark();
    c.Run();
    // The skipped path is logged whole, whether it came from the command line, a drop, or a
    // folder's contents.
    EXPECT_TRUE(Logged(mark, "\t . (X)   --  Skipping what is not a regular file: " + c.Refused));
    EXPECT_EQ(TrackCounts(), c.Tracks);
  }
  ::close(s);
}

TEST_F(MainFormTest, DroppedFolderIsReadOnceThroughALinkLoop) {
  fs::create_directories(dir.File("top/sub"));
  dir.Write("top/a.txt", kGoodData);
  dir.Write("top/sub/b.txt", kGoodData);
  // top/sub/loop links back to top, so a walk that follows it meets top again.
  fs::create_directory_symlink(dir.File("top"), dir.File("top/sub/loop"));
  const std::size_t mark = Mark();
  form->DropFiles({dir.File("top")}, TPoint{-1, -1});
  // a.txt and b.txt give one frame each; a second pass through the link would have added more.
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1, 1}));
  // A folder counts as one dropped item, and the drop point is logged as given.
  EXPECT_TRUE(Logged(mark, " Dropped  --  1 files in (-1,-1)"));
  EXPECT_TRUE(Logged(mark, "\t . Processing a directory, I'll see all contained files"));
}

TEST_F(MainFormTest, DroppedMissingPathIsSkipped) {
  const std::size_t mark = Mark();
  // The drop point (5,5) appears in the log in the same form.
  form->DropFiles({dir.File("gone.txt")}, TPoint{5, 5});
  EXPECT_TRUE(Logged(mark, " Dropped  --  1 files in (5,5)"));
  EXPECT_TRUE(Logged(mark, "\t . (X)   --  Skipping not existing file: " + dir.File("gone.txt")));
  EXPECT_TRUE(form->Plot()->Frames.empty());
}

// ---- Help file ----------------------------------------------------------------------------

TEST_F(MainFormTest, HelpFileIsWrittenIntoTheTemporaryFolderWhenMissing) {
  const std::string path = form->GetHelpFilePath();
  // TestTempFolder made dir/tmp the temporary folder; the help file goes in ~Tavrion below it.
  EXPECT_EQ(path, dir.File("tmp") + "/~Tavrion/Tavrion.chm");
  // EnsureHelpFile returns the path it was given and writes the file when it is missing.
  EXPECT_EQ(form->EnsureHelpFile(path), path);
  EXPECT_TRUE(fs::is_regular_file(path));
  fs::remove(path);
  // After removal it writes the file again, and the file is not empty.
  EXPECT_EQ(form->EnsureHelpFile(path), path);
  EXPECT_GT(fs::file_size(path), 0u);
}

}  // namespace

namespace {

// ---- Plot tree ----------------------------------------------------------------------------

class MainFormTreeTest : public MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    // The tree is shown because a hidden tree is not filled again, and these tests read its nodes.
    form->show();
    form->treePlot->show();
    // One column and then three columns give a tree of 2 frames and 1 + 3 tracks, six nodes below
    // the root.
    form->ProcessFiles(dir.Write("one.txt", "1\n2\n"), "", false);
    form->ProcessFiles(dir.Write("two.txt", "0 1 2\n1 2 3\n"), "", false);
    form->RefreshPlotTree();
  }
  // The tree's texts: frames and their tracks, in order.
  std::vector<std::string> TreeTexts() const {
    std::vector<std::string> texts;
    QTreeWidgetItem* root = form->treePlot->topLevelItem(0);
    // Guards against a missing root, so an empty tree gives an empty list.
    for (int f = 0; root != nullptr && f < root->childCount(); ++f) {
      texts.push_back(root->child(f)->text(0).toStdString());
      for (int t = 0; t < root->child(f)->childCount(); ++t)
        texts.push_back("  " + root->child(f)->child(t)->text(0).toStdString());
    }
    return texts;
  }
  // The root is top-level item 0, with frames below it and tracks below the frames.
  QTreeWidgetItem* Frame(int f) const { return form->treePlot->topLevelItem(0)->child(f); }
  QTreeWidgetItem* Track(int f, int t) const { return Frame(f)->child(t); }
};

TEST_F(MainFormTreeTest, DropsAllowedByNodeLevel) {
  struct Case {
    int Dragged, Target;
    bool Allowed;
  } cases[] = {{1, 1, true}, {2, 1, true}, {2, 2, true}, {1, 2, false}, {0, 1, false}, {1, 0, false}, {3, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Dragged << " onto " << c.Target);
    EXPECT_EQ(TfrmTavrMain::TreeDropAllowed(c.Dragged, c.Target), c.Allowed);
  }
}

TEST_F(MainFormTreeTest, DroppedNodesMoveThePlotObjects) {
  const std::vector<std::string> before = TreeTexts();
  ASSERT_EQ(before.size(), 6u);
  const cls_Frame* first = form->Plot()->Frames.front();
  const cls_Frame* second = form->Plot()->Frames.back();
  // Track onto track: the last track of the second frame goes before its first.
  const std::string last = Track(1, 2)->text(0).toStdString();
  // Track(i, j) is read again after each drop, so these steps also rely on the tree being filled
  // again every time.
  form->TreeDrop(Track(1, 2), Track(1, 0));
  EXPECT_EQ(second->Tracks.front()->Name, last);
  // Track onto a track of another frame: handed over, and put in that track's place.
  const cls_Track* moved = first->Tracks.front();
  // std::next is used to reach the second track in Tracks, which is walked through iterators here.
  const cls_Track* onto = *std::next(second->Tracks.begin());
  form->TreeDrop(Track(0, 0), Track(1, 1));
  EXPECT_TRUE(first->Tracks.empty());
  ASSERT_EQ(second->Tracks.size(), 4u);
  // The moved track takes the position of the track it was dropped on, and that track moves one
  // place down.
  EXPECT_EQ(*std::next(second->Tracks.begin()), moved);
  EXPECT_EQ(*std::next(second->Tracks.begin(), 2), onto);
  EXPECT_EQ(moved->Frame, second);
  // The moved track goes back to the first frame, so the second frame again starts with the track
  // moved first.
  form->TreeDrop(Track(1, 1), Frame(0));
  ASSERT_EQ(first->Tracks.size(), 1u);
  EXPECT_EQ(second->Tracks.front()->Name, last);
  // Track onto frame: the first frame's track moves to the second frame.
  form->TreeDrop(Track(0, 0), Frame(1));
  EXPECT_TRUE(first->Tracks.empty());
  ASSERT_EQ(second->Tracks.size(), 4u);
  // Dropped onto a frame, a track goes to the end of that frame's tracks.
  EXPECT_EQ(second->Tracks.back(), moved);
  // Frame onto frame: the second frame goes before the first.
  form->TreeDrop(Frame(1), Frame(0));
  EXPECT_EQ(form->Plot()->Frames.front(), second);
  // Frame onto track is refused.
  form->TreeDrop(Frame(0), Track(0, 0));
  // The frame order is unchanged, so the refused drop moved nothing.
  EXPECT_EQ(form->Plot()->Frames.front(), second);
  // The tree shows the plot as it is now.
  EXPECT_EQ(TreeTexts().front(), Frame(0)->text(0).toStdString());
  EXPECT_EQ(Frame(0)->childCount(), 4);
}

// A hidden tree is not filled again, so its nodes outlive the objects they show: dragging
// or pressing such a node reads nothing of the object, moves nothing and selects nothing.
TEST_F(MainFormTreeTest, NodesOfObjectsGoneMoveAndSelectNothing) {
  cls_Frame* first = form->Plot()->Frames.front();
  cls_Frame* second = form->Plot()->Frames.back();
  QTreeWidgetItem* goneTrack = Track(0, 0);
  QTreeWidgetItem* onto = Track(1, 1);
  // Hidden, the tree keeps its nodes, so goneTrack still points at a node whose track is about to
  // go.
  form->treePlot->hide();
  first->RemoveTrack(first->Tracks.begin());
  ASSERT_TRUE(first->Tracks.empty());
  ASSERT_EQ(Track(0, 0), goneTrack);
  const std::vector<const cls_Track*> kept(second->Tracks.begin(), second->Tracks.end());
  form->TreeDrop(goneTrack, onto);
  form->TreeDrop(goneTrack, Frame(1));
  form->TreeDrop(Track(1, 0), goneTrack);
  // None of the three drops changed the second frame's tracks or their order.
  EXPECT_EQ(std::vector<const cls_Track*>(second->Tracks.begin(), second->Tracks.end()), kept);
  EXPECT_TRUE(first->Tracks.empty());
  // A press below the nodes chooses the current node.
  form->Plot()->SelectedObject = second;
  form->Plot()->SelectedKind = fotFrame;
  form->treePlot->setCurrentItem(goneTrack);
  // 50 pixels below the viewport's height, so the press lands on no node.
  const QPoint below(2, form->treePlot->viewport()->height() + 50);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(below), QPointF(below), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(form->treePlot->viewport(), &press);
  EXPECT_EQ(form->Plot()->SelectedObject, nullptr);
  // Selection goes to nothing of kind fotOther, without touching the gone track.
  EXPECT_EQ(form->Plot()->SelectedKind, fotOther);
}

}  // namespace

namespace {

// ---- Help, temporary folder, keys ---------------------------------------------------------

TEST_F(MainFormTest, HelpArgumentsOpenTheCommandLineTopic) {
  // true keeps the viewer's own API from loading, so topics open through the scripted shell, where
  // they can be counted.
  cls_HtmlHelp help(true);
  tavtest::ScriptedShell shell;
  tavtest::ScopedShell scopedShell(shell);
  st_MainFormSettings withHelp = settings;
  withHelp.Help = &help;
  form.reset();
  form = std::make_unique<TestForm>(withHelp);
  // Three of the four arguments open the command-line topic; the ProcessArgs cases log -help as an
  // unknown option.
  form->ProcessArgs({"-?", "-h", "-H", "-help"});
  const std::string chm = dir.File("tmp") + "/~Tavrion/Tavrion.chm";
  const std::vector<std::pair<std::string, std::string>> expected(3, {chm, " -mapid 5004"});
  EXPECT_EQ(shell.Opened, expected);
  // The help file was written before it was opened.
  EXPECT_TRUE(fs::is_regular_file(chm));
}

TEST_F(MainFormTest, ClosingWithDeleteTempEmptiesTheTemporaryFolder) {
  const std::string tmp = dir.File("tmp") + "/~Tavrion";
  // A subfolder, an ordinary file and a hidden file, to show what DeleteTemp removes.
  fs::create_directories(tmp + "/keep");
  dir.Write("tmp/~Tavrion/old.chm", "x");
  dir.Write("tmp/~Tavrion/.hidden", "y");
  form->OptionSet()->DeleteTemp.Value = true;
  form.reset();
  // The folder itself stays; only the files in it go, hidden ones included, and the subfolder
  // remains.
  EXPECT_TRUE(fs::is_directory(tmp));
  EXPECT_EQ(tavtest::FilesIn(tmp), (std::vector<std::string>{"keep"}));
}

// The window empties its folder through the temporary folder's own checks, never by name.
TEST_F(MainFormTest, ClosingWithDeleteTempLeavesAFolderSwappedForALinkAlone) {
  const std::string tmp = form->GetTmpDirPath();
  tavtest::TempDir victim;
  victim.Write("precious.txt", "data");
  fs::remove_all(tmp);
  // tmp ends in '/', so it is cut off for the link to take the folder's own name.
  fs::create_directory_symlink(victim.Path(), tmp.substr(0, tmp.size() - 1));
  form->OptionSet()->DeleteTemp.Value = true;
  form.reset();
  // The file in the linked-to folder survives the window's closing.
  EXPECT_EQ(tavtest::FilesIn(victim.Path()), (std::vector<std::string>{"precious.txt"}));
}

TEST_F(MainFormTest, KeysOfTheWindowReachThePlotsKeyHandler) {
  std::vector<std::uint16_t> keys;
  std::vector<TShiftState> shifts;
  form->show();
  form->activateWindow();
  // The window must be active for the key sent to it to reach the plot's handler.
  QApplication::setActiveWindow(form.get());
  form->Plot()->KeyHandler = [&](std::uint16_t key, TShiftState shift) {
    keys.push_back(key);
    shifts.push_back(shift);
  };
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
  QApplication::sendEvent(form.get(), &press);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{VK_RIGHT}));
  // Shift with the Right key arrives as VK_RIGHT and ssShift.
  EXPECT_EQ(shifts, (std::vector<TShiftState>{ssShift}));
}

}  // namespace

namespace {

TEST_F(MainFormTest, WithoutATemporaryFolderChainTheProgramKeepsToAFolderOfItsOwn) {
  st_MainFormSettings plain = settings;
  // Without a TempFolder the window sets up its own folder in the system's temporary path.
  plain.TempFolder = nullptr;
  form.reset();
  form = std::make_unique<TestForm>(plain);
  const std::string folder = form->GetTmpDirPath();
  const std::string system = QDir::tempPath().toStdString() + "/";
  // In a shared temporary folder the program's own bears the user's name; in a private one
  // (a login's TMPDIR of mode 0700) it is the program's name alone.
  const std::string own = system + (IsSharedFolder(system) ? "~Tavrion-" : "~Tavrion/");
  ASSERT_EQ(folder.rfind(own, 0), 0u) << folder;
  EXPECT_GE(folder.size(), own.size());
  // The path ends in '/', as the other tests that append to it expect.
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace

namespace {

TEST_F(MainFormTest, AbortDuringAReadEndsThatReadAndTheListGoesOn) {
  const std::string a = dir.Write("a.txt", kGoodData);
  const std::string b = dir.Write("b.txt", "0 1 2\n1 2 3\n");
  int reads = 0;
  form->ProgressHook = [&] {
    // Only the first progress report asks, so the abort falls inside a.txt's read and b.txt's read
    // is left alone.
    if (++reads == 1) form->RequestAbort();
  };
  const std::size_t mark = Mark();
  form->ProcessArgs({a, b});
  form->ProgressHook = nullptr;
  EXPECT_TRUE(Logged(mark, "\t . (!)   --  Parsing aborted by user"));
  // The read took the request, so none is left once the list ends.
  EXPECT_FALSE(form->AbortRequested());
  // The aborted file read no column: its frame went; the next file has its own.
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{3}));
}

}  // namespace

namespace {

class MainFormHelpTest : public MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    st_MainFormSettings withHelp = settings;
    // The window is rebuilt with help forced without the viewer API, so every topic opens through
    // the scripted shell.
    withHelp.Help = &help;
    form.reset();
    form = std::make_unique<TestForm>(withHelp);
  }
  tavtest::ScriptedShell shell;
  tavtest::ScopedShell scopedShell{shell};
  // Declared after the shell members, and built before SetUp runs, so SetUp can point the settings
  // at it.
  cls_HtmlHelp help{true};
};

TEST_F(MainFormHelpTest, F1ShowsTheTopicOfTheWidgetWithTheFocus) {
  struct Case {
    QWidget* Target;
    std::uint32_t Context;
    const char* Parameters;
  } cases[] = {{form.get(), 1000, " -mapid 1000"},
               {form->memLog, 4007, " -mapid 4007"},
               {form->grdPane, 4006, " -mapid 4006"},
               {form->plotWidget, 1000, " -mapid 1000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Parameters);
    shell.Opened.clear();
    // Each widget maps to its own context; the plot widget shares the window's 1000.
    EXPECT_EQ(form->HelpContextOf(c.Target), c.Context);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // For the plot widget F1 is sent as a key event, which the window takes on its way; the others
    // go through HelpRequest directly.
    if (c.Target == form->plotWidget) {
      // The plot takes its keys itself: F1 is taken from it on its way.
      QApplication::sendEvent(c.Target, &f1);
    } else {
      form->HelpRequest(1, form->HelpContextOf(c.Target));
    }
    ASSERT_EQ(shell.Opened.size(), 1u);
    EXPECT_EQ(shell.Opened[0].second, c.Parameters);
  }
  // Any other command shows the contents, the window's topic.
  shell.Opened.clear();
  // Command 3 with context 0 opens the contents, the window's topic 1000.
  form->HelpRequest(3, 0);
  ASSERT_EQ(shell.Opened.size(), 1u);
  EXPECT_EQ(shell.Opened[0].second, " -mapid 1000");
}

TEST_F(MainFormTest, WindowStaysOnTopOnlyOnceTheApplicationWasDeactivated) {
  form->ProcessArgs({"-T"});
  // "-T" sets the option, but the flag waits for the application to be deactivated.
  EXPECT_TRUE(form->StayOnTop());
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  form->ApplicationDeactivated();
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  form->SetStayOnTop(false);
  // With the option off, the next deactivation takes the flag away.
  form->ApplicationDeactivated();
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(MainFormTest, DroppedUrlsAreProcessedAsPathsAtTheDropPoint) {
  // A file name with non-ASCII letters and a space, to test the URL-to-path conversion.
  const std::string file = dir.Write("d\xc3\xa9j\xc3\xa0 vu.txt", kGoodData);
  form->show();
  auto* mime = new QMimeData;
  // The https URL is not a local file, so only one item is dropped.
  mime->setUrls({QUrl::fromLocalFile(QFile::decodeName(file.c_str())), QUrl("https://example.invalid/x.txt")});
  const std::size_t mark = Mark();
  QDropEvent drop(QPointF(3, 4), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  form->dropEvent(&drop);
  // A QDropEvent does not take ownership of its mime data, so the test deletes it after the event.
  delete mime;
  EXPECT_TRUE(Logged(mark, " Dropped  --  1 files in (3,4)"));
  EXPECT_TRUE(Logged(mark, "\t . " + file));
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1}));
}

}  // namespace

namespace {

TEST_F(MainFormTest, ClicksOnThePaneSizeItsColumnsAndOnTheStatusBarRunTheLogAction) {
  form->resize(800, 600);
  form->show();
  form->grdPane->resize(300, 200);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(form->grdPane->viewport(), &press);
  // The name column is the width of "DYmax" plus 15 pixels; the value column takes what is left of
  // 300 minus 8. For example, "DYmax" at 40 pixels gives 55 and 237.
  const int name = QFontMetrics(form->grdPane->font()).horizontalAdvance("DYmax") + 15;
  EXPECT_EQ(form->grdPane->columnWidth(0), name);
  EXPECT_EQ(form->grdPane->columnWidth(1), 300 - name - 8);
  int runs = 0;
  QAction* logAction = form->FindActionByShortName("ViewLog");
  ASSERT_NE(logAction, nullptr);
  QObject::connect(logAction, &QAction::triggered, [&] { ++runs; });
  // The same press event is reused on status panel 2, which runs the ViewLog action.
  QApplication::sendEvent(form->barStatus[2], &press);
  EXPECT_EQ(runs, 1);
}

}  // namespace

namespace {

// Lets the event loop run until `done` holds, for at most five seconds.
bool RunEventsUntil(const std::function<bool()>& done) {
  // 500 rounds of 10 ms, five seconds in all, ending early once done holds.
  for (int i = 0; i < 500 && !done(); ++i) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
  return done();
}

// A second start's hand-over that arrives while the merge question is open ("-F" with a
// file that fails: the current frame, the dragged empty one, would go at once) waits until
// the box has answered and the drop is done.
TEST_F(MainFormTest, HandOverDuringTheMergeQuestionWaitsForTheBox) {
  const std::string a = dir.Write("a.txt", kGoodData);
  const std::string bad = dir.Write("bad.txt", kBadData);
  form->IdleWork();
  form->HandOverArguments({a});
  cls_Tavrion& plot = *form->Plot();
  // An empty second frame, so the dragged frame is the one that has no track.
  plot.AddFrame(TPoint{-1, -1});
  ASSERT_EQ(TrackCounts(), (std::vector<std::size_t>{1, 0}));
  cls_Frame* filled = plot.Frames.front();
  cls_Frame* empty = plot.Frames.back();
  form->show();
  QApplication::processEvents();
  // The mode set here, followed by the arranged frames, is what lets the drag below ask the merge
  // question.
  plot.SetMode(1);
  plot.ArrangeFrames();
  // The middle of a frame in plot coordinates, where the press and release land.
  auto centre = [](const cls_Frame* f) { return TPoint{f->GetLeft() + f->Width / 2, f->GetTop() + f->Height / 2}; };
  // The empty frame, made current by the press, goes onto the one with the track.
  const TPoint from = centre(empty);
  const TPoint to = centre(filled);
  bool queued = false;
  // The merge question is answered No.
  messages.Answers.push_back(mrNo);
  messages.DuringBox = [&] {
    EXPECT_EQ(plot.GetCurrentFrame(), empty);
    form->HandOverArguments({"-F", bad});
    // Queued means nothing has run yet: still two frames, and the editor has not been called.
    queued = TrackCounts().size() == 2 && editor.Calls.empty();
  };
  IPlotWindowEvents& events = plot;
  events.WindowMouseDown(mbLeft, ssLeft, from.X, from.Y);
  events.WindowMouseMove(ssLeft, (from.X + to.X) / 2, (from.Y + to.Y) / 2);
  events.WindowMouseMove(ssLeft, to.X, to.Y);
  const std::size_t mark = Mark();
  // The release asks the question; the box's DuringBox runs inside that call.
  events.WindowMouseUp(mbLeft, 0, to.X, to.Y);
  messages.DuringBox = nullptr;
  ASSERT_EQ(messages.Boxes.size(), 1u);
  EXPECT_TRUE(queued);
  // Swapped first; then the hand-over ran, into the frame current after the swap, and
  // took back what its file added.
  EXPECT_EQ(plot.Frames, (cls_Tavrion::FrameList{empty, filled}));
  // The queued hand-over runs once events run; it has finished when the editor has been called and
  // the busy period is over.
  ASSERT_TRUE(RunEventsUntil([&] { return !editor.Calls.empty() && !form->IsBusy(); }));
  EXPECT_EQ(plot.Frames, (cls_Tavrion::FrameList{empty, filled}));
  // The hand-over went into the empty frame, now current, and that frame is still empty after its
  // bad file was discarded.
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{0, 1}));
  const std::vector<std::string> lines = LinesSince(mark);
  const auto swapped = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.find("Edit mode  --  Swapping") != std::string::npos; });
  const auto handedOver = std::find(lines.begin(), lines.end(), " Args  --  Reading command line arguments");
  ASSERT_NE(swapped, lines.end());
  ASSERT_NE(handedOver, lines.end());
  // The swap is logged before the hand-over's first line.
  EXPECT_LT(swapped, handedOver);
}

// A data file that a logger truncates while it is read ends in the positioned parse error
// where it now ends; the frames already there keep their tracks.
TEST_F(MainFormTest, DataFileShrinkingWhileItIsReadKeepsTheOtherFrames) {
  const std::string a = dir.Write("a.txt", kGoodData);
  std::string rows;
  // Each row "100000\n" to "119999\n" is 7 bytes, 140000 bytes in all.
  for (int i = 0; i < 20000; ++i) rows += std::to_string(100000 + i) + "\n";
  const std::string log = dir.Write("log.txt", rows);
  form->ProcessArgs({a});
  bool cut = false;
  form->ProgressHook = [&] {
    if (!cut) {
      ASSERT_EQ(::truncate(log.c_str(), 7 * 1000), 0);
    }
    // Set after the first report, so the file is cut only once.
    cut = true;
  };
  const std::size_t mark = Mark();
  form->ProcessArgs({log});
  form->ProgressHook = nullptr;
  const std::string message = "EParserError in Line 1001, Character 1 : File changed while reading";
  EXPECT_TRUE(Logged(mark, " (X) Parser  --  " + message));
  ASSERT_EQ(editor.Calls.size(), 1u);
  EXPECT_EQ(editor.Calls[0].Message, message);
  EXPECT_EQ(editor.Calls[0].Line, 1001u);
  EXPECT_EQ(editor.Calls[0].Character, 1u);
  // Only a.txt's frame is left; the truncated file's frame went when the editor did not apply.
  EXPECT_EQ(TrackCounts(), (std::vector<std::size_t>{1}));
}

// The program ends with its main window: Exit closes the help viewer and the editors too,
// so the event loop ends.
TEST_F(MainFormTest, ExitClosesTheOtherWindowsAndEndsTheEventLoop) {
  form->show();
  QMainWindow help;  // a window of its own, as the help viewer's
  help.show();
  QDialog dialog(form.get());  // a window the main window owns, as an editor
  dialog.show();
  // Queued, so Exit runs only once exec has started the loop.
  QTimer::singleShot(0, form.get(), [this] { form->FindActionByShortName("Exit")->trigger(); });
  bool timedOut = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    timedOut = true;
    // exit(3) ends the loop only if Exit failed to end it within five seconds.
    QCoreApplication::exit(3);
  });
  watchdog.start(5000);
  const int result = QApplication::exec();
  EXPECT_FALSE(timedOut);
  // A result of 0 means the loop ended because of Exit and not the watchdog.
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(help.isVisible());
  EXPECT_FALSE(dialog.isVisible());
  // Exit leaves no pending abort request.
  EXPECT_FALSE(form->AbortRequested());
}

// ---- Status bar, values pane, keys and help of the panes ---------------------------------

TEST_F(MainFormTest, StatusPanelsNeverCutNumbersAndElideNamesInTheMiddle) {
  form->show();
  QApplication::processEvents();
  // Panel 2's width before any long text, used below to check that a short text restores it.
  const int timeWidth = form->barStatus[2]->minimumWidth();
  const std::string point = "1.50003589612478 ; 6.150842583E-05";
  form->SetStatusText(point, 0);
  const std::string time = "15.5312345678 ms";
  form->SetStatusText(time, 2);
  QApplication::processEvents();
  struct Case {
    int Panel;
    const std::string& Text;
  } numbers[] = {{0, point}, {2, time}};
  for (const Case& c : numbers) {
    SCOPED_TRACE(c.Text);
    QLabel* panel = form->barStatus[static_cast<std::size_t>(c.Panel)];
    EXPECT_EQ(panel->text().toStdString(), c.Text);
    // A number is never cut: the panel's content area is at least as wide as the whole text.
    EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()));
    EXPECT_EQ(form->StatusText(c.Panel), c.Text);
  }
  // A short number leaves the panel at its own width.
  form->SetStatusText("1 ms", 2);
  QApplication::processEvents();
  // A short time gives the panel back the width it had before.
  EXPECT_EQ(form->barStatus[2]->minimumWidth(), timeWidth);
  // A long name keeps both its ends around an ellipsis, within the panel.
  const std::string name = "Frame1.pressure at the inlet of the second stage [bar]";
  form->SetStatusText(name, 1);
  QLabel* names = form->barStatus[1];
  const QString shown = names->text();
  // The shown text holds an ellipsis and keeps both of its ends, so the eliding is in the middle.
  EXPECT_TRUE(shown.contains(QString::fromUtf8("\xe2\x80\xa6"))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith("Fr")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("]")) << shown.toStdString();
  EXPECT_LE(names->fontMetrics().horizontalAdvance(shown), names->width());
  // StatusText returns the full name and not the elided text shown.
  EXPECT_EQ(form->StatusText(1), name);
  form->SetStatusText("Frame1.y", 1);
  EXPECT_EQ(names->text().toStdString(), "Frame1.y");
}

// Values of a track or frame that is gone are cleared at once, and stay cleared at the
// next state change, until something is measured again.
TEST_F(MainFormTest, ValuesPaneClearsWhenTheMeasuredTrackIsGone) {
  form->SetPaneQuantities({"y", "x", "n"});
  const auto values = [this] {
    std::vector<std::string> texts;
    for (int row = 0; row < 3; ++row) texts.push_back(form->grdPane->item(row, 1)->text().toStdString());
    return texts;
  };
  // Three empty cells, the pane with no values.
  const std::vector<std::string> empty{"", "", ""};
  form->UpdatePlotInfo();
  EXPECT_EQ(values(), empty) << "nothing measured yet";
  struct Case {
    const char* what;
    std::function<void()> remove;
  };
  const Case cases[] = {
      {"Clear All", [this] { form->Plot()->ClearAll(); }},
      {"Remove frame", [this] { form->Plot()->RemoveFrame(std::prev(form->Plot()->Frames.end())); }},
      {"Remove track",
       [this] {
         cls_Frame* frame = form->Plot()->Frames.back();
         frame->RemoveTrack(frame->CurrentTrack);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case measures again in a new frame, so every removal starts from values on show.
    MeasureATrack();
    form->Plot()->PointValues.Y = 3;
    form->Plot()->PointValues.X = 1;
    form->UpdatePlotInfo();
    // n has no value here and shows NaN; y and x show the values set.
    EXPECT_EQ(values(), (std::vector<std::string>{"3", "1", "NaN"}));
    c.remove();
    // The values clear at once when the object goes, before any update.
    EXPECT_EQ(values(), empty);
    form->UpdatePlotInfo();
    // They stay empty at the next update until something is measured again.
    EXPECT_EQ(values(), empty);
  }
}

TEST_F(MainFormTest, ValuesPaneColumnsFitTheirTexts) {
  form->resize(800, 600);
  form->show();
  // A narrow pane, so columns sized to the pane alone would be too small for long values.
  form->grdPane->resize(120, 300);
  form->SetPaneQuantities({"Sy", "avg", "Dymax"});
  // A click sizes the columns to the pane's width (a narrow one here).
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The press sizes the columns, as in the column test above.
  QApplication::sendEvent(form->grdPane->viewport(), &press);
  // Values as long as the float format writes them, negative with an exponent.
  MeasureATrack();
  *form->Plot()->MeasureQuantity("Sy") = -1.23456789012345e-05;
  *form->Plot()->MeasureQuantity("avg") = -98765.4321098765;
  form->UpdatePlotInfo();
  const QFontMetrics metrics(form->grdPane->font());
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    for (int column = 0; column < 2; ++column) {
      const QString text = form->grdPane->item(row, column)->text();
      // The text is drawn 4 pixels right of the cell's edge.
      EXPECT_GE(form->grdPane->columnWidth(column), metrics.horizontalAdvance(text) + 4) << text.toStdString();
    }
  }
  // The first value cell is not empty, so the width check covers a real value.
  EXPECT_FALSE(form->grdPane->item(0, 1)->text().isEmpty());
}

TEST_F(MainFormTest, PlotKeysReachThePlotWhateverHasTheFocus) {
  std::vector<std::uint16_t> keys;
  form->show();
  QApplication::setActiveWindow(form.get());
  form->Plot()->KeyHandler = [&](std::uint16_t key, TShiftState) { keys.push_back(key); };
  form->SetPaneQuantities({"y", "x", "dy"});
  form->ShowDockSite(Qt::RightDockWidgetArea);
  form->ctrPane->show();
  form->grdPane->setCurrentCell(0, 0);
  // The grid has the focus, with row 0 current, so keys that reach the plot must not move it.
  form->grdPane->setFocus();
  struct Case {
    QWidget* Target;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    // A key that is not for the plot stays with the widget; Ctrl+C in the memo is such a key.
    std::uint16_t Vk;  // 0: not a plot key, the widget keeps it
  } cases[] = {{form->grdPane, Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
               {form->grdPane, Qt::Key_Tab, Qt::NoModifier, VK_TAB},
               {form->grdPane, Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR},
               {form->grdPane, Qt::Key_Down, Qt::NoModifier, VK_DOWN},
               {form->memLog, Qt::Key_Home, Qt::NoModifier, VK_HOME},
               {form->memLog, Qt::Key_C, Qt::ControlModifier, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Vk);
    keys.clear();
    QKeyEvent press(QEvent::KeyPress, c.Key, c.Modifiers);
    QApplication::sendEvent(c.Target, &press);
    // The release is sent as well, so a key that acts on release would show too.
    QKeyEvent release(QEvent::KeyRelease, c.Key, c.Modifiers);
    QApplication::sendEvent(c.Target, &release);
    EXPECT_EQ(keys, c.Vk != 0 ? std::vector<std::uint16_t>{c.Vk} : std::vector<std::uint16_t>{});
    // The pane's selection stays where it was.
    EXPECT_EQ(form->grdPane->currentRow(), 0);
  }
  // A floating pane is a window of its own: its keys go to the plot all the same.
  form->ctrPane->setFloating(true);
  keys.clear();
  QKeyEvent next(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(form->grdPane, &next);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{VK_NEXT}));
}

TEST_F(MainFormTest, SlowPaintWarningTellsOfTheLastPaint) {
  const std::string slow = "Paint is slow: try to reduce plotted tracks!";
  form->show();
  QApplication::processEvents();
  // Every paint takes longer than no time at all.
  form->Plot()->LagThreshold = 0;
  form->Plot()->Invalidate();
  form->plotWidget->repaint();
  ASSERT_TRUE(form->Plot()->Slow);
  EXPECT_EQ(form->StatusText(3), slow);
  // A huge threshold makes the next paint fast, and the slow warning is cleared.
  form->Plot()->LagThreshold = 1000000;
  form->Plot()->Invalidate();
  form->plotWidget->repaint();
  ASSERT_FALSE(form->Plot()->Slow);
  EXPECT_EQ(form->StatusText(3), "");
  // A hint written since a slow paint stays after a fast one.
  form->Plot()->LagThreshold = 0;
  form->Plot()->Invalidate();
  form->plotWidget->repaint();
  // The hint is written after the slow paint, so the fast paint that follows does not clear it.
  form->ShowHint("Open: Open a data file");
  form->Plot()->LagThreshold = 1000000;
  form->Plot()->Invalidate();
  form->plotWidget->repaint();
  EXPECT_EQ(form->StatusText(3), "Open: Open a data file");
}

TEST_F(MainFormHelpTest, F1InAFloatingOrDockedPaneShowsThatPanesTopic) {
  form->show();
  struct Case {
    QDockWidget* Dock;
    QWidget* Target;
    bool Floating;
    const char* Parameters;
  } cases[] = {{form->ctrLog, form->memLog, true, " -mapid 4007"},
               {form->ctrLog, form->memLog, false, " -mapid 4007"},
               {form->ctrPane, form->grdPane, true, " -mapid 4006"},
               {form->ctrPane, form->grdPane, false, " -mapid 4006"},
               {form->ctrLog, form->ctrLog, true, " -mapid 4007"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Parameters << (c.Floating ? " floating" : " docked"));
    c.Dock->show();
    // Each case switches the dock between floating and docked, then runs events so the change
    // takes effect before F1 is sent.
    c.Dock->setFloating(c.Floating);
    QApplication::processEvents();
    shell.Opened.clear();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(c.Target, &f1);
    ASSERT_EQ(shell.Opened.size(), 1u);
    EXPECT_EQ(shell.Opened[0].second, c.Parameters);
  }
}

}  // namespace
