// The main window's action handlers on scripted services: each family's effect on the plot,
// the option set and the windows it opens.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "common/Unt_thisexefile.h"
#include "import/Unt_importexport.h"
#include "options/Unt_optionsset.h"
#include "platform/qt/GuiApplication.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_volatiledrawer.h"
#include "shell/actions/Unt_actions.h"
#include "shell/services/Unt_filedialog.h"
#include "shell/main/Unt_mainform.h"
#include "shell/services/Unt_optionfile.h"
#include "shell/editor/Unt_syneditor.h"
#include "shell/services/Unt_windowplace.h"
#include "tests/shell/main/mainform_fixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Three samples of one track: x 0, 1, 2 and y 1, 4, 9.
const std::string kTrackData = "#header <x><y(x)>\n0\t1\n1\t4\n2\t9\n";

// Answers the open dialog from a script and keeps the request it was given.
class ScriptedOpenDialog : public IFileDialogRunner {
public:
  // Every Run returns this same answer, whatever the request; a test sets Accepted, Files or
  // ErrorCode before it runs Open.
  st_FileDialogResult Answer;
  // Every request in the order it came, so a test can check the filters, folder, mode and parent
  // that Open passed.
  std::vector<st_FileDialogRequest> Requests;
  st_FileDialogResult Run(const st_FileDialogRequest& request) override {
    // The request is kept before the answer goes back, so it can be inspected even when the answer
    // is a refusal.
    Requests.push_back(request);
    return Answer;
  }
};

// The parse-error editor that never applies; what it does meanwhile is scripted.
class ScriptedParseErrorEditor : public IParseErrorEditor {
public:
  // Runs inside Edit while the window is still in its parse-error path; the abort test presses
  // Abort from here.
  std::function<void()> DuringEdit;
  // Counts the Edit calls, so a test can prove how many failing files reached the editor.
  int Calls = 0;
  bool Edit(const std::string&, const std::string&, std::uint32_t, std::uint32_t) override {
    ++Calls;
    if (DuringEdit) DuringEdit();
    // False tells the caller the edit was not applied.
    return false;
  }
};

// Adds a scripted open dialog and a scripted parse-error editor to the main window fixture.
class MainFormHandlersTest : public tavtest::MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    // Set before any MakeForm, because the window takes its settings when it is built.
    settings.ParseErrorEditor = &parseEditor;
    SetFileDialogRunner(&openDialog);
  }
  void TearDown() override {
    MainFormTest::TearDown();
    // The runner is set process-wide, so it is cleared only after the base TearDown has destroyed
    // the window that could still use openDialog.
    SetFileDialogRunner(nullptr);
  }
  // A frame holding the one track of kTrackData, current.
  cls_Frame* Load(const std::string& name = "track.txt") {
    // A false last argument puts the file in a new frame on each call, so Load("a.txt") and
    // Load("b.txt") give two frames; true adds to the current frame instead.
    form->ProcessFiles(dir.Write(name, kTrackData), "", false);
    // After a load the current frame is the one just made.
    return form->Plot()->GetCurrentFrame();
  }
  cls_Track* CurrentTrack() const {
    cls_Frame* frame = form->Plot()->GetCurrentFrame();
    // CurrentTrack is an iterator into Tracks; end() means the frame has no current track, which
    // is returned as nullptr.
    return frame == nullptr || frame->CurrentTrack == frame->Tracks.end() ? nullptr : *frame->CurrentTrack;
  }
  // `index` is one of the ai constants the window's action list is indexed by.
  QAction* Action(int index) const { return form->Actions()->Action(index); }
  void Run(int index) { form->RunAction(index); }
  // Runs `steps` on the modal text editor once it shows; one still open after a while is
  // closed, so a failing test cannot hang.
  static void WhenEditorShown(std::function<void(TfrmSynEditor&)> step) {
    // A zero timer fires in the event loop that the modal editor's exec starts, so `step` runs
    // once the editor is the active modal widget.
    QTimer::singleShot(0, [step] {
      auto* editor = qobject_cast<TfrmSynEditor*>(QApplication::activeModalWidget());
      // An ASSERT in this void lambda returns from the lambda only; the test goes on and fails on
      // its later checks.
      ASSERT_NE(editor, nullptr);
      step(*editor);
    });
    // Fires only while an event loop runs, then closes whatever modal widget is active at that
    // moment.
    QTimer::singleShot(10000, [] {
      if (QWidget* open = QApplication::activeModalWidget()) open->close();
    });
  }
  static void Replace(TfrmSynEditor& editor, const char* text) {
    // Select all, then replace the selection, so the whole text becomes `text`.
    editor.synEditor->selectAll();
    editor.synEditor->replaceSelectedText(text);
  }
  static std::vector<double> Abscissas(const cls_Track& track) {
    std::vector<double> values;
    // GetXValues fills the vector passed in; the helper returns it by value for direct comparison.
    track.GetXValues(values);
    return values;
  }
  static std::vector<double> Ordinates(const cls_Track& track) {
    std::vector<double> values;
    track.GetYValues(values);
    return values;
  }

  ScriptedOpenDialog openDialog;
  ScriptedParseErrorEditor parseEditor;
};

// ---- Forwarding ----------------------------------------------------------------------------

TEST_F(MainFormHandlersTest, FrameAndTrackActionsChangeTheCurrentFrameAndTrack) {
  // One row per toggle: its action, a trace label and how to read its state from the frame.
  struct Case {
    int Index;
    const char* What;
    std::function<bool(const cls_Frame&)> Read;
  };
  // Valid only while the frame has a current track; Load and the size check below make sure it has
  // one.
  const auto track = [](const cls_Frame& f) -> cls_Track& { return **f.CurrentTrack; };
  const Case cases[] = {
      {aiLegendToggle, "legend shown", [](const cls_Frame& f) { return f.Legend->Visible; }},
      {aiGridToggle, "grid shown", [](const cls_Frame& f) { return f.Grid->Visible; }},
      {aiToggleScaleX, "log x", [](const cls_Frame& f) { return f.LogX; }},
      {aiToggleScaleY, "log y", [](const cls_Frame& f) { return f.LogY; }},
      {aiMarkPoints, "mark points", [track](const cls_Frame& f) { return track(f).MarkPoints; }},
      {aiStrokeLines, "stroke lines", [track](const cls_Frame& f) { return track(f).StrokeLines; }},
      {aiFillArea, "fill area", [track](const cls_Frame& f) { return track(f).FillAreas; }},
      {aiDrawHistograms, "histograms", [track](const cls_Frame& f) { return track(f).DrawHistograms; }},
  };
  MakeForm();
  cls_Frame* frame = Load();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->Tracks.size(), 1u);
  // Each action runs twice and must flip then restore, so every row starts from the state the row
  // before left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const bool before = c.Read(*frame);
    Run(c.Index);
    EXPECT_EQ(c.Read(*frame), !before);
    Run(c.Index);
    EXPECT_EQ(c.Read(*frame), before);
  }
  // With a frame loaded, none of these toggles shows a message box.
  EXPECT_TRUE(messages.Boxes.empty());
}

TEST_F(MainFormHandlersTest, GridAndZoomStepsGoTheWayTheirNamesSay) {
  MakeForm();
  cls_Frame* frame = Load();
  // The window is shown and pending events are processed, so the steps run on a laid-out plot.
  form->show();
  QApplication::processEvents();
  struct Case {
    int Index;
    const char* What;
    std::function<double()> Read;
    bool Grows;
  };
  const Case cases[] = {
      {aiGridP, "Grid + makes the step smaller", [frame] { return frame->Grid->Vertical.Step(); }, false},
      {aiGridM, "Grid - makes it larger", [frame] { return frame->Grid->Vertical.Step(); }, true},
      {aiZoomP, "Zoom+ narrows the view", [frame] { return frame->XSpan; }, false},
      {aiZoomM, "Zoom- widens it", [frame] { return frame->XSpan; }, true},
  };
  // Rows run in order on the same frame, each compared with the value the row before left, so each
  // step need only move the value the way its row says.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const double before = c.Read();
    Run(c.Index);
    if (c.Grows)
      EXPECT_GT(c.Read(), before);
    else
      EXPECT_LT(c.Read(), before);
  }
}

TEST_F(MainFormHandlersTest, ClearFrameAndRemoveTrackEmptyOnlyTheCurrentFrame) {
  MakeForm();
  cls_Frame* first = Load("a.txt");
  cls_Frame* second = Load("b.txt");
  ASSERT_NE(first, second);
  // Remove track acts on the current frame, which is the second, the last loaded.
  Run(aiRemoveTrack);
  EXPECT_TRUE(second->Tracks.empty());
  EXPECT_EQ(first->Tracks.size(), 1u);
  // True adds a.txt's track to the current, second frame rather than making a third, as the frame
  // count below confirms.
  form->ProcessFiles(dir.File("a.txt"), "", true);
  ASSERT_EQ(second->Tracks.size(), 1u);
  Run(aiClearFrame);
  EXPECT_TRUE(second->Tracks.empty());
  EXPECT_EQ(first->Tracks.size(), 1u);
  EXPECT_EQ(form->Plot()->Frames.size(), 2u);
  // Without frames both do nothing.
  Run(aiClearAll);
  Run(aiClearFrame);
  Run(aiRemoveTrack);
  EXPECT_TRUE(form->Plot()->Frames.empty());
}

TEST_F(MainFormHandlersTest, MeasureLineActionsFlipTheOverlayFlags) {
  MakeForm();
  // Held by reference so the member pointers below read the live flags after each run.
  cls_VolatileDrawer& drawer = *form->Plot()->Drawer;
  struct Case {
    int Index;
    // A pointer to a bool member, so one table can name each flag and read it from the same
    // drawer.
    bool cls_VolatileDrawer::*Flag;
  };
  const Case cases[] = {{aiMeasureAbscissa, &cls_VolatileDrawer::ViewAbscissaLine},
                        {aiMeasureOrdinate, &cls_VolatileDrawer::ViewOrdinateLine},
                        {aiMeasureSlope, &cls_VolatileDrawer::ViewSlopeLine}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Index);
    std::vector<bool> before;
    // A snapshot of all three flags before the run, to check that only the flag of the action run
    // changes.
    for (const Case& flag : cases) before.push_back(drawer.*flag.Flag);
    Run(c.Index);
    for (std::size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(drawer.*cases[i].Flag, cases[i].Index == c.Index ? !before[i] : before[i]);
    Run(c.Index);
    // &c - cases is c's index in the table, e.g. 2 for the slope row, which picks its own snapshot
    // value.
    EXPECT_EQ(drawer.*c.Flag, before[static_cast<std::size_t>(&c - cases)]);
  }
}

TEST_F(MainFormHandlersTest, DemoActionsAddTheirFramesAndStatisticsShowsItsBox) {
  MakeForm();
  // Demo adds two frames and the experimental action two more, so the count goes 2 then 4.
  Run(aiDemo);
  EXPECT_TRUE(LogHas("Demo requested"));
  EXPECT_EQ(form->Plot()->Frames.size(), 2u);
  Run(aiExperimentalStuff);
  EXPECT_EQ(form->Plot()->Frames.size(), 4u);
  // Counted after the demos, so only the statistics box is measured.
  const std::size_t boxes = messages.Boxes.size();
  Load();
  Run(aiTrackStatistics);
  EXPECT_EQ(messages.Boxes.size(), boxes + 1);
}

TEST_F(MainFormHandlersTest, UpdateOpensTheWebPageAndLogsAFailure) {
  // The scripted shell records each open request as a pair and answers with its Result.
  tavtest::ScriptedShell shell;
  tavtest::ScopedShell scopedShell{shell};
  MakeForm();
  Run(aiUpdate);
  ASSERT_EQ(shell.Opened.size(), 1u);
  EXPECT_EQ(shell.Opened[0].first, "https://tavrion.invalid/");
  EXPECT_EQ(shell.Opened[0].second, "");
  // With the default result no error line is logged.
  EXPECT_FALSE(LogHas("ERROR"));
  // 2: the file was not found.
  shell.Result = 2;
  // A failing result still counts as a request, and its text lands in the log.
  Run(aiUpdate);
  EXPECT_EQ(shell.Opened.size(), 2u);
  EXPECT_TRUE(LogHas("The specified file was not found."));
}

TEST_F(MainFormHandlersTest, OnlyTheFiveUnbuiltCommandsShowTheBox) {
  MakeForm();
  // Boxes and beeps are cleared per command, so each command is shown to give exactly one Ok box
  // and one Information beep.
  for (int index : {aiSave, aiAddMarker, aiAddText, aiAddTrack, aiCompute}) {
    SCOPED_TRACE(index);
    messages.Boxes.clear();
    messages.Beeps.clear();
    Run(index);
    ASSERT_EQ(messages.Boxes.size(), 1u);
    EXPECT_EQ(messages.Boxes[0].Text, "Not yet implemented, check for updates");
    EXPECT_EQ(messages.Boxes[0].Buttons, TMsgButtons::Ok);
    EXPECT_EQ(messages.Beeps, (std::vector<TMsgKind>{TMsgKind::Information}));
  }
  // Commands that work without a frame show none.
  messages.Boxes.clear();
  // No file was loaded in this test, so these run without any frame.
  for (int index : {aiClearFrame, aiLegendToggle, aiGridToggle, aiGridP, aiGridM, aiZoomP, aiZoomM, aiRemoveTrack,
                    aiMarkPoints, aiStrokeLines, aiFillArea, aiDrawHistograms, aiMeasureAbscissa, aiTrySomething,
                    aiSetDefaults, aiViewMeasureMarkers}) {
    SCOPED_TRACE(index);
    Run(index);
    EXPECT_TRUE(messages.Boxes.empty());
  }
}

// ---- Modes with AutoPane ---------------------------------------------------------------------

TEST_F(MainFormHandlersTest, AutoPaneShowsThePaneInMeasureModeOnly) {
  // Written before MakeForm, because the window reads its option file when it is built.
  dir.Write("Tavrion.ini", "[ToolForms]\r\nAutoPane=1\r\nPaneSite=Right\r\n");
  MakeForm();
  form->show();
  struct Case {
    int Index;
    bool PaneShown;
  };
  // Steps run in order: each Measure, even twice in a row, shows the pane, and every other mode
  // hides it.
  const Case steps[] = {{aiMeasureMode, true}, {aiZoomMode, false}, {aiPanMode, false},
                        {aiMeasureMode, true}, {aiMeasureMode, true}, {aiPenMode, false}};
  for (const Case& c : steps) {
    SCOPED_TRACE(c.Index);
    Run(c.Index);
    EXPECT_EQ(!form->ctrPane->isHidden(), c.PaneShown);
  }
  // Off: the modes leave the pane alone.
  form.reset();
  dir.Write("Tavrion.ini", "[ToolForms]\r\nAutoPane=0\r\n");
  MakeForm();
  Run(aiMeasureMode);
  // With AutoPane off, Measure leaves the pane hidden as it started.
  EXPECT_TRUE(form->ctrPane->isHidden());
}

// ---- Log panel and values pane ------------------------------------------------------------------

// The log from the window's centre to 6/5 of its size, the pane right of the window, as
// high as it and a quarter of its width wide; moved onto the window's screen where that
// would leave them partly off it.
TEST_F(MainFormHandlersTest, FloatingPanelsOpenBesideTheWindowAtTheirFirstUse) {
  // PaneSite is written in lower case and still makes the pane float, as the assert below
  // requires.
  dir.Write("Tavrion.ini", "[ToolForms]\r\nLogSite=Floating\r\nPaneSite=floating\r\n");
  struct Case {
    QRect window;
    QRect log, pane;
  };
  // For window 10,20 500×300 the centre is 260,170 and 6/5 of the size reaches 610,380, giving the
  // log 350×210; the pane starts at the right edge 510, a quarter of 500 wide, 125, and 300 high.
  const Case cases[] = {
      {{10, 20, 500, 300}, {260, 170, 350, 210}, {510, 20, 125, 300}},
      {{100, 120, 800, 600}, {500, 420, 560, 420}, {900, 120, 200, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window.width());
    form.reset();
    MakeForm();
    form->setGeometry(c.window);
    form->show();
    // Asserted so the expected rectangles hold; a window manager could place the window elsewhere.
    ASSERT_EQ(form->geometry(), c.window);
    const QRect screen = nms_WindowPlace::ScreenArea(form.get());
    // The frame margins count the decorations, so the on-screen check covers the whole floating
    // window.
    const QMargins frame = nms_WindowPlace::FrameOf(form.get());
    Run(aiViewLog);
    ASSERT_TRUE(form->ctrLog->isFloating());
    const std::string title = form->Log()->Title;
    // An empty log title falls back to "Log".
    EXPECT_EQ(form->ctrLog->windowTitle().toStdString(), title.empty() ? "Log" : title);
    Run(aiShowPane);
    ASSERT_TRUE(form->ctrPane->isFloating());
    for (const auto& [dock, wanted] : {std::pair{form->ctrLog, c.log}, std::pair{form->ctrPane, c.pane}}) {
      const QRect placed = dock->geometry();
      EXPECT_EQ(placed.size(), wanted.size());
      EXPECT_TRUE(screen.contains(placed.marginsAdded(frame))) << "wholly on the screen";
      // Only where the wanted place fits on the screen is the exact place required; elsewhere just
      // the size and being wholly on screen.
      if (screen.contains(wanted.marginsAdded(frame))) {
        EXPECT_EQ(placed, wanted) << "where it fits, unmoved";
      }
    }
  }
}

// A preset's sites take effect at once on panels already placed, keeping their visibility.
TEST_F(MainFormHandlersTest, PresetSitesMoveThePanelsAtOnce) {
  MakeForm();
  form->show();
  // By default the pane docks on the right and the log floats, as the two asserts record.
  Run(aiShowPane);
  Run(aiViewLog);
  ASSERT_EQ(form->dockWidgetArea(form->ctrPane), Qt::RightDockWidgetArea);
  ASSERT_TRUE(form->ctrLog->isFloating()) << "LogSite Floating by default";
  struct Case {
    int preset;
    bool paneShown;
    Qt::DockWidgetArea pane, log;
  };
  const Case cases[] = {
      {aiSetStylePSpice, true, Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea},
      {aiSetStylePlain, false, Qt::RightDockWidgetArea, Qt::BottomDockWidgetArea},
      {aiSetStylePSpice, false, Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    // The pane is first toggled to the row's visibility, so the preset is shown to keep either
    // state.
    if (form->ctrPane->isHidden() == c.paneShown) Run(aiShowPane);
    ASSERT_EQ(!form->ctrPane->isHidden(), c.paneShown);
    // After either preset both panels are docked, in the row's areas, and the log is shown.
    Run(c.preset);
    EXPECT_FALSE(form->ctrPane->isFloating());
    EXPECT_EQ(form->dockWidgetArea(form->ctrPane), c.pane);
    EXPECT_EQ(!form->ctrPane->isHidden(), c.paneShown);
    EXPECT_FALSE(form->ctrLog->isFloating());
    EXPECT_EQ(form->dockWidgetArea(form->ctrLog), c.log);
    EXPECT_FALSE(form->ctrLog->isHidden());
  }
}

// ---- Open ------------------------------------------------------------------------------------

TEST_F(MainFormHandlersTest, OpenAsksForSeveralFilesAndOpensEachInANewFrame) {
  // DefaultDir ends with a slash, and the dialog's InitialDir must equal it exactly.
  dir.Write("Tavrion.ini", "[General]\r\nDefaultDir=" + dir.Path() + "/\r\n");
  MakeForm();
  openDialog.Answer.Accepted = true;
  // dir.Write returns the path of the file it wrote.
  openDialog.Answer.Files = {dir.Write("a.txt", kTrackData), dir.Write("b.txt", kTrackData)};
  Run(aiOpen);
  ASSERT_EQ(openDialog.Requests.size(), 1u);
  const st_FileDialogRequest& request = openDialog.Requests[0];
  EXPECT_EQ(request.NameFilters,
            (std::vector<std::string>{"All files (*)", "Tavrion files (.tvx,.tvxz) (*.tvx *.tvxz)",
                                      "All data files (.tvl,.tvlz,.txt,.out,.dat) (*.tvl *.tvlz *.txt *.out *.dat)"}));
  EXPECT_EQ(request.FilterIndex, 1);
  EXPECT_EQ(request.FileName, "");
  EXPECT_EQ(request.InitialDir, dir.Path() + "/");
  // ExistingFiles mode lets the dialog return several files.
  EXPECT_EQ(request.Setup.Mode, TFileDialogMode::ExistingFiles);
  EXPECT_EQ(request.Parent, form.get());
  // Each chosen file gets its own frame with its one track.
  ASSERT_EQ(form->Plot()->Frames.size(), 2u);
  for (const cls_Frame* frame : form->Plot()->Frames) EXPECT_EQ(frame->Tracks.size(), 1u);
}

TEST_F(MainFormHandlersTest, CancelledOpenLogsTheDialogsReason) {
  MakeForm();
  openDialog.Answer.Accepted = false;
  // A refusal with an error code: nothing opens and the code's text goes to the log.
  openDialog.Answer.ErrorCode = nms_FileDialogErrors::DialogFailure;
  Run(aiOpen);
  EXPECT_TRUE(form->Plot()->Frames.empty());
  EXPECT_TRUE(LogHas("FileDialog"));
  EXPECT_TRUE(LogHas(FileDialogErrorText(nms_FileDialogErrors::DialogFailure)));
}

TEST_F(MainFormHandlersTest, AnEarlierAbortDoesNotStopTheNextOpen) {
  MakeForm();
  // Abort with nothing running must not be kept for the next Open.
  Run(aiAbort);
  openDialog.Answer.Accepted = true;
  openDialog.Answer.Files = {dir.Write("a.txt", kTrackData), dir.Write("b.txt", kTrackData)};
  Run(aiOpen);
  EXPECT_EQ(form->Plot()->Frames.size(), 2u);
  // The Open ran to its end without an abort line in the log.
  EXPECT_FALSE(LogHas("UserAbort"));
}

TEST_F(MainFormHandlersTest, AbortDuringOpenStopsBeforeTheNextFile) {
  MakeForm();
  // The first file fails to parse; Abort is pressed while its editor is open.
  parseEditor.DuringEdit = [this] { Run(aiAbort); };
  openDialog.Answer.Accepted = true;
  openDialog.Answer.Files = {dir.Write("bad.txt", "2\n3\n5 7\n"), dir.Write("b.txt", kTrackData),
                             dir.Write("c.txt", kTrackData)};
  Run(aiOpen);
  // The editor was reached once: the abort stopped the open before b.txt and c.txt were read.
  EXPECT_EQ(parseEditor.Calls, 1);
  // No frame is left, not even one for the failed file.
  EXPECT_TRUE(form->Plot()->Frames.empty());
  EXPECT_TRUE(LogHas("UserAbort"));
  EXPECT_TRUE(LogHas("Operation aborted by user"));
  // The request was used up: the next Open opens everything.
  parseEditor.DuringEdit = nullptr;
  // With the abort used up, a plain Open of one file gives one frame.
  openDialog.Answer.Files = {dir.File("b.txt")};
  Run(aiOpen);
  EXPECT_EQ(form->Plot()->Frames.size(), 1u);
}

// ---- Option actions --------------------------------------------------------------------------

TEST_F(MainFormHandlersTest, StoreWritesTheOptionFileAndReadAppliesIt) {
  MakeForm();
  // Building the window does not create the option file.
  ASSERT_FALSE(fs::exists(settings.OptionFile));
  form->OptionSet()->PlotMargin.Value = 7;
  // In memory DefaultDir holds a resolved folder, not the word exe.
  const std::string folder = form->OptionSet()->DefaultDir.Value;
  ASSERT_NE(folder, "exe");
  Run(aiStoreOptions);
  const std::string stored = tavtest::ReadFile(settings.OptionFile);
  // The option file's lines end in CR LF.
  EXPECT_NE(stored.find("PlotMargin=7\r\n"), std::string::npos);
  // Stored as the word, kept in memory as the folder.
  EXPECT_NE(stored.find("DefaultDir=exe\r\n"), std::string::npos);
  EXPECT_EQ(form->OptionSet()->DefaultDir.Value, folder);
  // Stored and read again: applied.
  EXPECT_EQ(form->Plot()->PlotMargin, 7);
  // Rewritten behind the window's back; Read options must apply the new value.
  dir.Write("Tavrion.ini", "[Plot]\r\nPlotMargin=9\r\n");
  Run(aiReadOptions);
  EXPECT_EQ(form->OptionSet()->PlotMargin.Value, 9);
  EXPECT_EQ(form->Plot()->PlotMargin, 9);
}

// The run decides once which option file it uses, says so in the log, and stores there.
TEST_F(MainFormHandlersTest, StoreWritesTheOptionFileTheRunChoseAndLogged) {
  cls_ThisExeFile exe;
  exe.Folder = dir.Path() + "/bin/";
  fs::create_directories(exe.Folder);
  settings.ThisExe = &exe;
  struct Case {
    const char* name;
    std::string given;  // the option file handed to the window; empty: none
    std::string log;
    std::string stored;
  };
  const Case cases[] = {
      {"none given, writable executable folder", "",
       "Option file beside the executable: " + exe.Folder + "Tavrion.ini", exe.Folder + "Tavrion.ini"},
      {"one given", dir.File("given.ini"), "Option file given at start: " + dir.File("given.ini"),
       dir.File("given.ini")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The run chooses its option file when the window is built, so the setting changes before
    // MakeForm.
    settings.OptionFile = c.given;
    MakeForm();
    EXPECT_TRUE(LogHas(c.log));
    Run(aiStoreOptions);
    // 5 is the stored default margin, found in whichever file the run chose.
    EXPECT_NE(tavtest::ReadFile(c.stored).find("PlotMargin=5\r\n"), std::string::npos);
    form.reset();
    // The window goes first, then its file, so the next row starts without it.
    fs::remove(c.stored);
  }
}

// DefaultDir's "exe" stands for the executable's folder only when that folder is the
// user's own; in an installation other users can write it stands for the home folder (the
// log says so), and the option file keeps the word either way.
TEST_F(MainFormHandlersTest, ExeStandsForTheHomeFolderInAnInstallationOthersCanWrite) {
  cls_ThisExeFile exe;
  exe.Folder = dir.Path() + "/bin/";
  fs::create_directories(exe.Folder);
  settings.ThisExe = &exe;
  const std::string why = "The executable's folder is writable by other users: DefaultDir `exe\u00b4 stands for "
                          "the home folder " + UserHomeFolder();
  struct Case {
    const char* name;
    mode_t mode;
    std::string folder;  // what "exe" stands for
  };
  // 0755 lets only the owner write the folder; 0777 lets everyone.
  const Case cases[] = {{"own folder", 0755, exe.Folder}, {"writable by others", 0777, UserHomeFolder()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode is set before MakeForm, since the window decides what exe stands for when it is
    // built.
    ASSERT_EQ(::chmod(exe.Folder.c_str(), c.mode), 0);
    MakeForm();
    EXPECT_EQ(form->OptionSet()->DefaultDir.Value, c.folder);
    // The explaining line is logged only when exe stands for the home folder.
    EXPECT_EQ(LogHas(why), c.folder != exe.Folder);
    Run(aiStoreOptions);
    // Either way the option file keeps the word exe, while memory keeps the resolved folder.
    EXPECT_NE(tavtest::ReadFile(settings.OptionFile).find("DefaultDir=exe\r\n"), std::string::npos);
    EXPECT_EQ(form->OptionSet()->DefaultDir.Value, c.folder);
    form.reset();
    // Here the option file is the fixture's Tavrion.ini; removing it lets the next row start
    // without one.
    fs::remove(settings.OptionFile);
  }
}

TEST_F(MainFormHandlersTest, SetDefaultsAppliesTheDefaultsAndStoresNothing) {
  const std::string file = "[Plot]\r\nPlotMargin=9\r\n";
  dir.Write("Tavrion.ini", file);
  MakeForm();
  ASSERT_EQ(form->Plot()->PlotMargin, 9);
  Run(aiSetDefaults);
  // 5 is the default margin, replacing the file's 9.
  EXPECT_EQ(form->OptionSet()->PlotMargin.Value, 5);
  EXPECT_EQ(form->Plot()->PlotMargin, 5);
  // The option file is left byte for byte as written.
  EXPECT_EQ(tavtest::ReadFile(settings.OptionFile), file);
}

TEST_F(MainFormHandlersTest, EditOptionsCreatesAMissingFileAndReadsItOnApply) {
  MakeForm();
  ASSERT_FALSE(fs::exists(settings.OptionFile));
  std::string shownText;
  // Runs inside the modal editor that Edit options opens below.
  WhenEditorShown([&](TfrmSynEditor& editor) {
    shownText = editor.Bytes();
    std::string text = editor.Bytes();
    const std::size_t at = text.find("PlotMargin=5");
    ASSERT_NE(at, std::string::npos);
    // 12 is the length of "PlotMargin=5", so only the value's digit changes.
    text.replace(at, 12, "PlotMargin=8");
    Replace(editor, text.c_str());
    // Apply writes the text to the file, and the window reads it, as the margin check below shows.
    editor.actApply->trigger();
  });
  Run(aiEditOptions);
  EXPECT_TRUE(LogHas("Edit options"));
  EXPECT_TRUE(LogHas("INI file does not exists, I'll create a new one"));
  // The created file starts from the current options, so its text has a General section.
  EXPECT_NE(shownText.find("[General]"), std::string::npos);
  EXPECT_NE(tavtest::ReadFile(settings.OptionFile).find("PlotMargin=8"), std::string::npos);
  EXPECT_EQ(form->Plot()->PlotMargin, 8);
  // Discard reads nothing.
  WhenEditorShown([&](TfrmSynEditor& editor) { editor.actDiscard->trigger(); });
  // The file is rewritten while the editor is not yet open; Discard must not read it, so the
  // margin stays 8.
  dir.Write("Tavrion.ini", "[Plot]\r\nPlotMargin=3\r\n");
  Run(aiEditOptions);
  EXPECT_EQ(form->Plot()->PlotMargin, 8);
}

TEST_F(MainFormHandlersTest, StylePresetsSetTheirValuesAndStoreNothing) {
  MakeForm();
  cls_OptionsSet& o = *form->OptionSet();
  // Set to values neither default to, to find which preset overwrites them.
  o.CenterTitle.Value = false;
  o.TitleMag.Value = 77;
  struct Case {
    int Index;
    bool MainMenu;
    const char* Toolbar;
    const char* LogSite;
    int FrameMarginX;
    TColor AxesColor;
    TColor GridColor;
    char PointStyle;
    const char* MeasureMarkers;
    bool SuddenZoom;
    int HighlighterSize;
    std::uint8_t FirstMode;
  };
  // PSpice, then Plain, then PSpice again, to show PSpice resets its own values after Plain
  // changed them.
  const Case cases[] = {
      {aiSetStylePSpice, true,
       "Open,Export,Print,SEP,SEP,SEP,LockX,LockY,FitToAxes,SEP,SEP,SEP,SelectMode,EditMode,PanMode,ZoomMode,"
       "MeasureMode,PenMode",
       "Right", 30, 5395794, 11381421, 'q', "tmin,tmax,avg,rms", true, 50, 2},
      {aiSetStylePlain, false,
       "Open,Export,Print,SEP,SEP,FitToAxes,SEP,SEP,PanMode,ZoomMode,MeasureMode,SEP,SEP,StayOnTop,Exit", "Bottom",
       70, 0x000000, 0x808080, '+', "ymin,ymax,avg", false, 40, 3},
      {aiSetStylePSpice, true,
       "Open,Export,Print,SEP,SEP,SEP,LockX,LockY,FitToAxes,SEP,SEP,SEP,SelectMode,EditMode,PanMode,ZoomMode,"
       "MeasureMode,PenMode",
       "Right", 30, 5395794, 11381421, 'q', "tmin,tmax,avg,rms", true, 50, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Toolbar);
    Run(c.Index);
    // These values are the same for both presets.
    EXPECT_EQ(o.FloatPrecision.Value, 12);
    EXPECT_EQ(o.FloatDigits.Value, 2);
    EXPECT_EQ(o.FormColor.Value, 0xD8E9EC);
    EXPECT_EQ(o.EnableMainMenu.Value, c.MainMenu);
    EXPECT_EQ(o.Toolbar.Value, c.Toolbar);
    EXPECT_EQ(o.LogSite.Value, c.LogSite);
    EXPECT_EQ(o.FrameMarginX.Value, c.FrameMarginX);
    EXPECT_EQ(o.AxesColor.Value, c.AxesColor);
    EXPECT_EQ(o.GridColor.Value, c.GridColor);
    EXPECT_EQ(o.TrackPointStyle.Value, c.PointStyle);
    EXPECT_EQ(o.MeasureMarkers.Value, c.MeasureMarkers);
    EXPECT_EQ(o.SuddenZoom.Value, c.SuddenZoom);
    EXPECT_EQ(o.HighlighterSize.Value, c.HighlighterSize);
    EXPECT_EQ(o.VGridDivs.Value, (nms_TavCommon::numlist{1, 2, 5}));
    EXPECT_EQ(o.HGridDivs.Value, (nms_TavCommon::numlist{1, 2, 5}));
    EXPECT_EQ(o.GridLinesStyle.Value, psDot);
    EXPECT_EQ(o.MeasureLinesStyle.Value, psDash);
    // Applied: the menu and the tool bar follow, and so does the plot.
    EXPECT_EQ(form->menuBar()->isVisibleTo(form.get()), c.MainMenu);
    EXPECT_EQ(form->tobMain->actions().isEmpty(), false);
    // Whichever tool bar list is applied, its first button is the Open action.
    EXPECT_EQ(form->tobMain->actions().first(), Action(aiOpen));
    EXPECT_EQ(form->Plot()->Mode, c.FirstMode);
    EXPECT_EQ(form->Plot()->FloatPrecision, 12);
    // No preset writes the option file.
    EXPECT_FALSE(fs::exists(settings.OptionFile));
  }
  // Plain sets what PSpice leaves alone; PSpice keeps what Plain set.
  EXPECT_TRUE(o.CenterTitle.Value);
  EXPECT_EQ(o.TitleMag.Value, 120);
}

// ---- Track data --------------------------------------------------------------------------------

TEST_F(MainFormHandlersTest, TrackDataEditsTheSamplesOfTheCurrentTrack) {
  MakeForm();
  Load();
  cls_Track* track = CurrentTrack();
  ASSERT_NE(track, nullptr);
  std::vector<std::string> shown;
  WhenEditorShown([&](TfrmSynEditor& editor) {
    // GetLines copies the editor's text into a TStrings, one entry per line.
    TStrings lines;
    editor.GetLines(lines);
    shown = lines.Lines();
    Replace(editor, "0\t2\n5\t7\n");
    editor.actApply->trigger();
  });
  Run(aiTrackData);
  // The track is shown one sample per line as abscissa, TAB, ordinate.
  EXPECT_EQ(shown, (std::vector<std::string>{"0\t1", "1\t4", "2\t9"}));
  // Two lines applied replace the three samples with two.
  EXPECT_EQ(Abscissas(*track), (std::vector<double>{0, 5}));
  EXPECT_EQ(Ordinates(*track), (std::vector<double>{2, 7}));
}

TEST_F(MainFormHandlersTest, TrackDataWithABadLineKeepsTheEditorAndTheTrack) {
  MakeForm();
  Load();
  cls_Track* track = CurrentTrack();
  ASSERT_NE(track, nullptr);
  int shows = 0;
  std::string messageText;
  std::string keptText;
  // A std::function captured by reference, so the step can schedule itself again for the editor's
  // second showing.
  std::function<void(TfrmSynEditor&)> step = [&](TfrmSynEditor& editor) {
    ++shows;
    if (shows == 1) {
      Replace(editor, "0\t2\n1\tx\n2\t3\n");
      // Scheduled before Apply, because a bad line shows the editor again modally and the next
      // zero timer fires in that new loop.
      WhenEditorShown(step);
      editor.actApply->trigger();
      return;
    }
    // Shown again at the bad line, with the error and the edits.
    messageText = editor.ctrMemo->toPlainText().toStdString();
    keptText = editor.Bytes();
    int line = 0, index = 0;
    editor.synEditor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 2);
    // Discard leaves the track with its three loaded samples.
    editor.actDiscard->trigger();
  };
  WhenEditorShown(step);
  Run(aiTrackData);
  EXPECT_EQ(shows, 2);
  EXPECT_NE(messageText.find("Line 2, Character 3"), std::string::npos) << messageText;
  EXPECT_EQ(keptText, "0\t2\n1\tx\n2\t3\n");
  EXPECT_EQ(Abscissas(*track), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(Ordinates(*track), (std::vector<double>{1, 4, 9}));
  EXPECT_TRUE(LogHas("Track data"));
}

// Apply of a text without any sample line (the toolbar's Close file empties the text) would
// remove every sample with no way back: it is refused with a message in the editor, which
// stays open with the track as it was; a text with samples then applies as usual.
TEST_F(MainFormHandlersTest, TrackDataWithoutASampleLineIsRefusedAndTheEditorStaysOpen) {
  struct Case {
    const char* name;
    // Empties the editor's text in the row's own way.
    std::function<void(TfrmSynEditor&)> empty;
  };
  const Case cases[] = {
      {"close file", [](TfrmSynEditor& editor) { editor.actCloseFile->trigger(); }},
      {"blank lines", [](TfrmSynEditor& editor) { Replace(editor, "\n \t\n\r\n"); }},
  };
  MakeForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load();
    cls_Track* track = CurrentTrack();
    ASSERT_NE(track, nullptr);
    bool openAfterApply = false;
    std::string message, statusAfterApply;
    std::vector<double> xDuring, yDuring;
    WhenEditorShown([&](TfrmSynEditor& editor) {
      c.empty(editor);
      editor.actApply->trigger();
      // Pending events settle before the editor is checked to be still open and modal.
      QApplication::processEvents();
      openAfterApply = editor.isVisible() && QApplication::activeModalWidget() == &editor;
      message = editor.ctrMemo->toPlainText().toStdString();
      statusAfterApply = editor.statusPanels[0]->text().toStdString();
      // Read while the editor is still open, so they show the track as the refused Apply left it.
      xDuring = Abscissas(*track);
      yDuring = Ordinates(*track);
      // A valid one-sample text is then applied, which closes the editor.
      Replace(editor, "7\t8\n");
      editor.actApply->trigger();
    });
    Run(aiTrackData);
    EXPECT_TRUE(openAfterApply);
    EXPECT_EQ(message,
              "Apply refused: the text holds no sample line, and the track keeps its samples.\n"
              "Write one line per sample (abscissa, TAB, ordinate), or use Remove track to remove the track.");
    EXPECT_EQ(statusAfterApply, "1 ; 1");
    EXPECT_EQ(xDuring, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(yDuring, (std::vector<double>{1, 4, 9}));
    EXPECT_EQ(Abscissas(*track), (std::vector<double>{7}));
    EXPECT_EQ(Ordinates(*track), (std::vector<double>{8}));
    // No modal widget is left once the second Apply has gone through.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST_F(MainFormHandlersTest, TrackDataWithoutACurrentTrackOpensNothing) {
  MakeForm();
  // A frame with no track, so Track data has nothing to edit.
  form->Plot()->AddFrame(TPoint{-1, -1});
  bool opened = false;
  // Catches any modal widget that opens and closes it, recording that one did.
  QTimer::singleShot(0, [&] {
    if (QWidget* open = QApplication::activeModalWidget()) {
      opened = true;
      open->close();
    }
  });
  Run(aiTrackData);
  // Lets the timer run if no modal loop did.
  QApplication::processEvents();
  EXPECT_FALSE(opened);
}

TEST_F(MainFormHandlersTest, TrackRemovedWhileTheEditorIsOpenIsNotWritten) {
  MakeForm();
  Load();
  WhenEditorShown([&](TfrmSynEditor& editor) {
    // Every frame goes while the editor is open, so the edited track is gone when Apply runs.
    form->Plot()->ClearAll();
    Replace(editor, "0\t2\n");
    editor.actApply->trigger();
  });
  Run(aiTrackData);
  // Apply does not make a frame for the removed track.
  EXPECT_TRUE(form->Plot()->Frames.empty());
}

// ---- Measure markers -----------------------------------------------------------------------------

TEST_F(MainFormHandlersTest, MeasureMarkersFollowTheOptionsNames) {
  // Names with spaces around them and an unknown one: the markers follow tmin, x and avg, and
  // bogus is logged.
  dir.Write("Tavrion.ini", "[MeasureMode]\r\nMeasureMarkers= tmin , bogus,x,avg\r\n");
  MakeForm();
  cls_Frame* frame = Load();
  // A marker as a file would give, added before the measure markers are turned on.
  auto* fileMarker = new cls_Marker(frame);
  fileMarker->Value = 3;
  frame->Markers.Add(fileMarker);
  Action(aiViewMeasureMarkers)->trigger();
  EXPECT_TRUE(Action(aiViewMeasureMarkers)->isChecked());
  struct Case {
    const char* Name;
    bool Vertical;
  };
  // In the option's order, without bogus; tmin and x are vertical, avg is not.
  const Case expected[] = {{"tmin", true}, {"x", true}, {"avg", false}};
  // One marker from the file plus three measure markers.
  ASSERT_EQ(frame->Markers.Count(), 4u);
  EXPECT_EQ(frame->Markers.At(0), fileMarker);
  for (std::size_t i = 0; i < 3; ++i) {
    const Case& c = expected[i];
    SCOPED_TRACE(c.Name);
    // The measure markers come after the file's marker.
    const cls_Marker& m = *frame->Markers.At(i + 1);
    EXPECT_TRUE(m.MeasureMarker);
    EXPECT_TRUE(m.Linked);
    EXPECT_EQ(m.LinkedValue, form->Plot()->MeasureQuantity(c.Name));
    EXPECT_EQ(m.Vertical, c.Vertical);
    EXPECT_EQ(m.Prefix, std::string(c.Name) + ": ");
  }
  EXPECT_TRUE(LogHas("MeasureMarkers"));
  EXPECT_TRUE(LogHas("Unknown quantity bogus"));
  // The marker moves with its measured value.
  form->Plot()->IntervalStatistics.Mean = 4.5;
  EXPECT_EQ(frame->Markers.At(3)->CurrentValue(), 4.5);
  // Unchecked: the measure markers go, the file's marker stays.
  Action(aiViewMeasureMarkers)->trigger();
  EXPECT_FALSE(Action(aiViewMeasureMarkers)->isChecked());
  ASSERT_EQ(frame->Markers.Count(), 1u);
  EXPECT_EQ(frame->Markers.At(0), fileMarker);
}

TEST_F(MainFormHandlersTest, UncheckingRemovesTheMeasureMarkersOfEveryFrame) {
  MakeForm();
  cls_Frame* first = Load("a.txt");
  Action(aiViewMeasureMarkers)->trigger();
  const std::size_t count = first->Markers.Count();
  ASSERT_GT(count, 0u);
  cls_Frame* second = Load("b.txt");
  ASSERT_NE(first, second);
  // A marker selected in the first frame is let go before it is deleted.
  form->Plot()->SelectedObject = first->Markers.At(0);
  form->Plot()->SelectedKind = fotOther;
  Action(aiViewMeasureMarkers)->trigger();
  EXPECT_EQ(first->Markers.Count(), 0u);
  EXPECT_EQ(second->Markers.Count(), 0u);
  // The selection is cleared rather than left on a deleted marker.
  EXPECT_EQ(form->Plot()->SelectedObject, nullptr);
  // Checked again: only the current frame gets them.
  Action(aiViewMeasureMarkers)->trigger();
  // Checking again adds the same number of markers, to the current, second frame only.
  EXPECT_EQ(second->Markers.Count(), count);
  EXPECT_EQ(first->Markers.Count(), 0u);
}

TEST_F(MainFormHandlersTest, MeasureMarkersWithoutAFrameOnlyRepaint) {
  MakeForm();
  Action(aiViewMeasureMarkers)->trigger();
  // Without a frame the action stays unchecked.
  EXPECT_FALSE(Action(aiViewMeasureMarkers)->isChecked());
  EXPECT_FALSE(LogHas("Unknown quantity"));
}

TEST_F(MainFormHandlersTest, AMarkerWithoutAMeasuredValueIsNotExported) {
  MakeForm();
  cls_Frame* frame = Load();
  auto* fileMarker = new cls_Marker(frame);
  fileMarker->Value = 3;
  fileMarker->Vertical = true;
  frame->Markers.Add(fileMarker);
  Action(aiViewMeasureMarkers)->trigger();
  ASSERT_GT(frame->Markers.Count(), 1u);
  // Nothing measured yet: the measure markers have no value.
  nms_ImportExport::cls_Columns columns;
  frame->TracksToColumns(frame->Tracks, columns);
  // While nothing is measured only the file's marker is exported, with its value and direction.
  ASSERT_EQ(columns.Markers.size(), 1u);
  EXPECT_EQ(columns.Markers[0].Value, 3);
  EXPECT_TRUE(columns.Markers[0].Vertical);
  // Once measured, a measure marker is written with its value.
  form->Plot()->IntervalStatistics.XStart = 1.5;
  nms_ImportExport::cls_Columns measured;
  frame->TracksToColumns(frame->Tracks, measured);
  ASSERT_EQ(measured.Markers.size(), 2u);
  EXPECT_EQ(measured.Markers[1].Value, 1.5);
}

// ---- The modeless text editor ----------------------------------------------------------------------

TEST_F(MainFormHandlersTest, TextEditorIsModelessAndAsksBeforeUnsavedTextGoes) {
  MakeForm();
  form->show();
  Run(aiTextEditor);
  // Each run opens another editor, parented to the window.
  Run(aiTextEditor);
  std::vector<TfrmSynEditor*> editors;
  for (QObject* child : form->children())
    if (auto* editor = qobject_cast<TfrmSynEditor*>(child)) editors.push_back(editor);
  ASSERT_EQ(editors.size(), 2u);
  TfrmSynEditor* editor = editors[0];
  EXPECT_TRUE(editor->isVisible());
  EXPECT_FALSE(editor->isModal());
  // Inserting text marks the editor modified, which makes closing ask first.
  editor->synEditor->insert("unsaved");
  ASSERT_TRUE(editor->Modified());
  // Cancel keeps it open with its text.
  messages.Answers = {mrCancel};
  // close returns false when the answer refuses it.
  EXPECT_FALSE(editor->close());
  ASSERT_EQ(messages.Boxes.size(), 1u);
  EXPECT_EQ(messages.Boxes[0].Text, "Do you want to save your changes?");
  EXPECT_TRUE(editor->isVisible());
  // No lets it go.
  messages.Answers = {mrNo};
  EXPECT_TRUE(editor->close());
  EXPECT_EQ(messages.Boxes.size(), 2u);
  // An unmodified one closes without a question.
  EXPECT_TRUE(editors[1]->close());
  EXPECT_EQ(messages.Boxes.size(), 2u);
}

}  // namespace
