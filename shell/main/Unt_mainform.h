// The main window: owns the log, the option set and the plot control for the whole run,
// lays out the tool bar, the plot panel with the plot tree, the status bar and the two dock
// sites (values pane, log), counts the busy state that brackets long work, reports
// progress, and routes the application's events (idle, hint, help, deactivation), the keys
// and the dropped files. The data-file road (command line, files, folders, drops, help
// file) is in Unt_mainform_files.cpp; the values pane and the plot tree widgets in
// Unt_mainform_panes.cpp.
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include "platform/Graphics.h"
#include "platform/Signal.h"
#include "platform/StringList.h"
#include "shell/main/Unt_mainform_files.h"

class QAction;
class QDockWidget;
class QKeyEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QTableWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TPlotWidget;
class cls_HtmlHelp;
class IWriteWaitService;
class cls_TempFolder;
class cls_Log;
class cls_OptionsSet;
class cls_Tavrion;
class cls_Track;
class cls_Markers;
class cls_FoilObject;
class cls_ThisExeFile;
class TLogMemoObserver;
class TPlotTreeWidgetSink;
class cls_MainActions;
class cls_ActionUpdater;
class cls_ContextMenus;
struct st_MainFormActions;
namespace nms_ExportPlot {
class cls_PlotExport;
}
namespace nms_Printer {
class IPrintServices;
}

// What the program start hands to the main window. Every pointer may be null: the window
// then makes or does without it as each comment says.
struct st_MainFormSettings {
  // The running executable's description (made before the window); null: the window
  // makes its own.
  cls_ThisExeFile* ThisExe = nullptr;
  // The help access (made before the window); null: no help viewer is reported or used.
  cls_HtmlHelp* Help = nullptr;
  // The program's temporary folder, chosen at its first use with the TempDir option and
  // checked at every use; null: the run's own (GetTmpDirPath of Unt_tempfolder).
  cls_TempFolder* TempFolder = nullptr;
  // The option file read at construction and used by the option commands; empty:
  // "Tavrion.ini" beside the executable when its folder is the user's own, otherwise in
  // the user's configuration folder (ChooseOptionFile of Unt_optionfile).
  // A missing file is not read (every option keeps its default).
  std::string OptionFile;
  // The editor offered for a parse error; null: the window's own editor dialog.
  IParseErrorEditor* ParseErrorEditor = nullptr;
};

class TfrmTavrMain : public QMainWindow, protected IDataFileHost {
  Q_OBJECT
public:
  // Builds the window and its three long-lived objects in the documented order, with the
  // log lines "Init" ... "End initialization in ...". Raises when a step fails (the log
  // has the error by then): the program start must then end with a non-zero exit code.
  explicit TfrmTavrMain(const st_MainFormSettings& settings = {}, QWidget* parent = nullptr);
  // Waits for no work (closing is refused while busy); deletes the temporary folder's
  // files when DeleteTemp is on, then the plot control, the option set and the log.
  ~TfrmTavrMain() override;
  TfrmTavrMain(const TfrmTavrMain&) = delete;
  TfrmTavrMain& operator=(const TfrmTavrMain&) = delete;

  cls_Tavrion* Plot() const { return plot; }
  cls_Log* Log() const { return log_.get(); }
  cls_OptionsSet* OptionSet() const { return options_.get(); }

  // ---- Busy state ---------------------------------------------------------------------
  // Counted: every SetBusy(true) is matched by one SetBusy(false). The first entry disables
  // at once every child QAction whose "Tag" property is not 0 (remembering its enabled
  // state), shows the progress bar, logs "Busy" with the Abort shortcut, and when the
  // events are due (as in OnProgress) repaints the window and lets pending events run. The
  // last leave hides the bar, calls UpdateActions(), then runs the work queued meanwhile
  // (drops, hand-overs) and a close asked for meanwhile. An unmatched leave does nothing.
  void SetBusy(bool on) override;
  bool IsBusy() const { return busyCount_ > 0; }
  int BusyCount() const { return busyCount_; }
  // Runs after the last leave of the busy state; the default gives every tagged action
  // back the enabled state it had at entry. The action list overrides it with its update
  // run.
  virtual void UpdateActions();

  // The progress callback of the parser and the plot control: sets the bar, lets pending
  // events run when they last ran EventsInterval ago or more (a nested event loop: drops,
  // hand-overs and actions may come in here; work that arrives is queued by the busy state)
  // and hands a pending abort request over (once).
  void OnProgress(int percent, bool& abort) override;
  // How long after a run of the pending events that took `lastRun` the next one waits:
  // four times that run, at least 50 ms and at most 250 ms.
  static std::chrono::steady_clock::duration EventsInterval(std::chrono::steady_clock::duration lastRun);
  // The Abort and Exit actions: asks running long work (a busy period, a list of files)
  // to stop. The request is used up by that work, or dropped when it ends without taking
  // it; asked while no work runs, it is dropped at once.
  void RequestAbort();
  bool AbortRequested() const { return abortRequest_; }
  // Picture saving's progress: stage 2 (ending) resets the bar; a message goes to the
  // last panel; inside the busy state pending events run as in OnProgress.
  void OnGraphicProgress(int stage, int percent, const std::string& message);
  // A write into a pipe or device that waits for it to take bytes (the safe writer's wait
  // service, installed for the window's life): the window is busy from the first wait,
  // pending events run as in OnProgress, and an abort request (Esc) ends the write
  // (OnWriteWait answers false). The busy state is left once the events run again, after
  // the work that wrote has returned: the work queued meanwhile (drops, hand-overs) must
  // not run inside that work.
  void BeginWriteWait();
  bool OnWriteWait();
  void EndWriteWait();

  // ---- Command line, files, drops -----------------------------------------------------
  // The arguments of the command line (without the program) or of a hand-over from a
  // second instance. May be called inside a nested event loop (a box, a menu, a dialog, a
  // drag, the busy state's event pumping). Before the first idle moment they wait for it
  // (the command line is processed then); while busy or inside a nested loop they are
  // queued and processed once the work or the loop has ended.
  void HandOverArguments(const std::vector<std::string>& arguments);
  // The data-file road (Unt_mainform_files.cpp).
  void ProcessArgs(const std::vector<std::string>& arguments);
  void ProcessFiles(const std::string& path, const std::string& addedLines, bool intoCurrentFrame);
  // Dropped paths at a point in the window's client coordinates ((-1, -1): none). May be
  // called inside a nested event loop; queued then, and while busy.
  void DropFiles(const std::vector<std::string>& paths, const TPoint& clientPoint);
  // The option file read at construction and by the Read options action.
  std::string GetIniFilePath() const;
  // The temporary folder (ending with "/") and the help file in it.
  std::string GetTmpDirPath();
  cls_TempFolder& TempFolderOfRun();
  std::string GetHelpFilePath();
  std::string EnsureHelpFile(const std::string& path);
  // The help file of the temporary folder, made sure of (EnsureHelpFileAt) through the
  // folder's descriptor; its path, or "".
  std::string EnsureHelpFileOfRun();

  // ---- Status bar, values pane, plot tree ---------------------------------------------
  // Panel index below 0 or beyond the last: the last panel. Numbers are never cut (their
  // panels grow to fit them); the names of panel 1 are elided in the middle ("…").
  void SetStatusText(const std::string& text, int index);
  // The whole text of the panel, as it was set.
  std::string StatusText(int index) const;
  // The width of panel 0, 1 or 2 (the last takes the rest): the number panels grow beyond
  // it to fit their text, the name panel keeps it.
  void SetPanelWidth(int index, int width);
  // The log's entry event: the detail goes to the last panel.
  void OnLogEntry(const std::string& detail);
  // Replaces the pane rows by these quantity names and binds them.
  void SetPaneQuantities(const std::vector<std::string>& names);
  // Binds each pane row to the measure result of its name; an unknown name logs the error
  // "Pane grid" / "Invalid quantity " + name and its name cell is drawn light red.
  void BindPaneQuantities();
  // Whether the pane row has a bound measure result.
  bool PaneRowBound(int row) const;
  void UpdatePlotInfo();
  // The value column from the bound measure results; empty while nothing is measured (a
  // track or frame that is gone leaves no values behind).
  void ShowPaneValues();
  void RefreshPlotTree();
  // The tree's drags by node level (1 a frame, 2 a track): frame onto frame, track onto
  // frame, track onto track.
  static bool TreeDropAllowed(int draggedLevel, int targetLevel);
  // Frame onto frame: the dragged frame goes before the target in the display order.
  // Track onto track: the dragged track goes before the target in the target's frame
  // (handed over to that frame first when it is another one). Track onto
  // frame: the track moves to that frame. Then the plot repaints and the tree is refilled.
  void TreeDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
  void UpdatePaintTime();
  // Panel 0 in zoom mode: the two scale factors.
  std::string ScaleFactorsText() const;
  // Opens or collapses a dock site (Qt::RightDockWidgetArea or Qt::BottomDockWidgetArea).
  void ShowDockSite(Qt::DockWidgetArea site);
  void HideDockSite(Qt::DockWidgetArea site);

  // ---- Application events -------------------------------------------------------------
  // The idle work: the first time hands the start arguments over; every time panel 1 gets
  // the selection text and empty dock sites collapse. A timer runs it: it may run inside a
  // nested event loop.
  void IdleWork();
  // Whether a box, a menu, a dialog or a drag runs its own event loop now: work that
  // changes the plot's lists waits for its end.
  bool InNestedLoop() const;
  // A help request: command 1 a topic, 8 a context popup, anything else the contents.
  // Returns true (the platform's own help is not called).
  bool HelpRequest(unsigned command, std::uint32_t data);
  // The help context of a widget: its "HelpContext" property, or its nearest parent's; the
  // window's (1000) when none has one. F1 shows that topic.
  std::uint32_t HelpContextOf(const QWidget* widget) const;
  // The application lost the focus: the window stays on top when Stay on top is checked.
  void ApplicationDeactivated();
  // An exception that escaped an event handler: logged as an error, no box; while the
  // application terminates the log is saved to its folder too.
  void HandleException(const std::string& message, bool terminating);
  // The hint of the widget under the mouse: its long part (after "|") to the last panel.
  void ShowHint(const std::string& hint);
  // Stay on top (the "-T" argument and the StayOnTop action).
  bool StayOnTop() const;
  void SetStayOnTop(bool on) override;

  // ---- Components (the kind prefixes of the window's parts) ---------------------------
  QToolBar* tobMain = nullptr;
  QWidget* pnlPlotArea = nullptr;
  TPlotWidget* plotWidget = nullptr;
  cls_Tavrion* plot = nullptr;
  QSplitter* splLeft = nullptr;
  QTreeWidget* treePlot = nullptr;
  QProgressBar* barProgress = nullptr;
  std::vector<QLabel*> barStatus;
  QDockWidget* ctrPane = nullptr;
  QTableWidget* grdPane = nullptr;
  QDockWidget* ctrLog = nullptr;
  QPlainTextEdit* memLog = nullptr;
  // The values pane's context menu (the action list fills it); null: none.
  QMenu* popPaneGrid = nullptr;
  // The three context-menu declarations (-1 a separator), filled when options are applied.
  std::vector<int> objectMenuIndices, frameMenuIndices, trackMenuIndices;

  // The child action whose "ShortName" is `name` (case-insensitive), or null.
  QAction* FindActionByShortName(const std::string& name) const;

protected:
  // The option set's read event: pushes the options into the window, the plot and the
  // class defaults. The option-applying unit overrides it; this default only binds the
  // values pane to the PaneQuantities option.
  virtual void ApplyOptions();
  // The option set's store event.
  virtual void OnBeforeStoreOptions() {}

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  // IDataFileHost
  cls_Log& HostLog() override { return *log_; }
  cls_OptionsSet& HostOptions() override { return *options_; }
  cls_Tavrion& HostPlot() override { return *plot; }
  bool TakeAbortRequest() override;
  void ShowHelpTopic(std::uint32_t context) override;
  TPoint DropPointInPlot() const override;
  IParseErrorEditor& ParseErrorEditor() override;
  void ResetDropPoint() override { dropPoint_ = TPoint{-1, -1}; }

private:
  class TWindowKeyFilter;
  // Whether the widget is in this window or in one of its floating docks.
  bool OwnsWidget(const QWidget* widget) const;
  // Whether the virtual key is one of the plot control's keys (its PlotKeys).
  bool IsPlotKey(std::uint16_t key) const;
  // A key event on a widget of this window other than the plot control: F1 shows the
  // widget's help topic, a plot key goes to the plot (presses to its key handler, releases
  // to its key-up). True when taken.
  bool RouteWindowKey(QWidget* receiver, QKeyEvent* event);
  void BuildLayout();
  void BuildStatusBar();
  void BuildDockSites();
  void WirePlotControl();
  void ReportHelpViewer();
  // Decides once, at start-up, which option file the run reads and stores and which
  // folder DefaultDir's "exe" stands for, and logs both.
  void ChooseIniFilePath();
  void ReadOptionFile();
  void EnterBusy();
  void LeaveBusy();
  void RunQueuedWork();
  // Busy, running the queue, or inside a nested loop: new work goes to the queue.
  bool MustQueue() const;
  void Queue(std::function<void()> work);
  // A list of paths (arguments, a drop) as one piece of work for the abort request.
  void RunWork(const std::function<void()>& work);
  // Closes every other window of the program with this one; false when one refuses.
  bool CloseOtherWindows();
  void DropNow(const std::vector<std::string>& paths, const TPoint& clientPoint);
  void PaneMouseDown(Qt::MouseButton button, const QPoint& position);
  void FitPaneColumns();
  void TreeMouseDown(Qt::MouseButton button, bool doubleClick, const QPoint& position);

  st_MainFormSettings settings_;
  std::unique_ptr<cls_ThisExeFile> ownThisExe_;
  cls_ThisExeFile* thisExe_ = nullptr;
  std::string iniFilePath_;  // the run's option file (ChooseIniFilePath)
  // The folder DefaultDir's "exe" stands for: the executable's when that folder is the
  // user's own, the home folder otherwise (ChooseIniFilePath).
  std::string exeStandIn_;
  TStrings logLines_;
  std::unique_ptr<TLogMemoObserver> logObserver_;
  std::unique_ptr<cls_Log> log_;
  std::unique_ptr<cls_OptionsSet> options_;
  std::unique_ptr<TPlotTreeWidgetSink> treeSink_;
  std::unique_ptr<IParseErrorEditor> ownEditor_;
  std::unique_ptr<cls_DataFileRoad> road_;
  // The window's listeners on the plot control's events (WirePlotControl).
  std::vector<TConnection> plotEvents_;
  // The application's filter of this window's keys (a child of the window).
  QObject* keyFilter_ = nullptr;
  // The safe writer's wait service while this window is there.
  std::unique_ptr<IWriteWaitService> writeWait_;

  // Lets pending events run (after a repaint of the whole window when asked) when they
  // last ran EventsInterval of their last run's duration ago or more.
  void RunEventsWhenDue(bool repaintWindow = false);

  bool firstIdle_ = true;
  bool closing_ = false;
  int busyCount_ = 0;
  // When pending events last ran inside long work (the busy entry or a progress report).
  std::chrono::steady_clock::time_point eventsRun_{};
  // How long that run took.
  std::chrono::steady_clock::duration eventsTook_{};
  bool abortRequest_ = false;
  bool closePending_ = false;
  bool stayOnTop_ = false;
  TPoint dropPoint_{-1, -1};
  // Argument lists handed over before the first idle moment.
  std::vector<std::vector<std::string>> startArguments_;
  bool runningQueue_ = false;
  // Lists of paths under way (nested when a queued list runs inside another's end).
  int workDepth_ = 0;
  // Runs the queue again once a nested loop that held it back has ended.
  QTimer* queueTimer_ = nullptr;
  // The enabled state of every tagged action at the entry into the busy state.
  // (An action deleted meanwhile is passed over.)
  std::vector<std::pair<QPointer<QAction>, bool>> enabledAtEntry_;
  // Drops and hand-overs that arrived while busy or inside a nested loop, run in order
  // after the last leave or the loop's end.
  std::deque<std::function<void()>> queued_;
  // The measure result bound to each pane row (null: none).
  std::vector<double*> paneResults_;

  // ---- Actions, menus and options (Unt_mainform_actions.cpp) ---------------------------
public:
  // The action list, its update run and the context menus; null before the construction
  // step that makes them.
  cls_MainActions* Actions() const;
  cls_ActionUpdater* ActionUpdater() const;
  cls_ContextMenus* ContextMenus() const;
  // Runs the handler of the action at a list index: the one connected, or the box "Not yet
  // implemented, check for updates" for an action whose work is not built yet.
  void RunAction(int index);

private:
  // Makes the actions (added to the window, so their shortcuts work), the main menu, the
  // update run, the context menus and the values pane menu, connects the handlers and the
  // plot's context popup, and attaches the option applier to the option set.
  void BuildActions();
  void ConnectActionHandlers();
  // The update run and the actions' listeners on the plot's events go before the plot
  // control.
  void ReleaseActions();
  // The hooks' work once the actions exist; false before (the defaults then apply).
  bool RunActionUpdate();
  bool RunOptionsApplier();
  void NotImplemented();
  void SetModeAction(int mode);
  void ToggleLogPanel();
  void TogglePane();
  void TogglePlotTree();
  void DockByOption(QDockWidget* dock, const std::string& site, const QRect& floating);
  // The floating rectangles of the log (from the window's centre to 6/5 of its size) and of
  // the pane (right of the window, a quarter of its width).
  QRect LogFloatingRect() const;
  QRect PaneFloatingRect() const;
  // After a preset: the log and the pane, when already placed, move to the LogSite and
  // PaneSite they now name, keeping their visibility; a floating one stays where it is
  // while its site is floating. One not yet placed takes its site at its first use.
  void ApplyDockSites();

  // ---- The handlers of the plot, frame, track, option and tool actions (Unt_mainform_handlers.cpp)
public:
  // Deletes the frame's measure markers (letting the selection go first); the others keep
  // their order. Returns how many went.
  int RemoveMeasureMarkers(cls_Markers& markers);
  // The style presets' values in the option set (nothing stored, nothing applied).
  static void SetPlainStyle(cls_OptionsSet& options);
  static void SetPSpiceStyle(cls_OptionsSet& options);

private:
  void actClearFrameExecute();
  void actToggleScaleXExecute();
  void actToggleScaleYExecute();
  void actLegendToggleExecute();
  void actGridToggleExecute();
  void actGridPExecute();
  void actGridMExecute();
  void actZoomPExecute();
  void actZoomMExecute();
  void actRemoveTrackExecute();
  void actMarkPointsExecute();
  void actStrokeLinesExecute();
  void actFillAreaExecute();
  void actDrawHistogramsExecute();
  void actTrackStatisticsExecute();
  void actMeasureAbscissaExecute();
  void actMeasureOrdinateExecute();
  void actMeasureSlopeExecute();
  void actDemoExecute();
  void actExperimentalStuffExecute();
  void actTrySomethingExecute();
  void actEasterEggExecute();
  void actUpdateExecute();
  void actTextEditorExecute();
  void actOpenExecute();
  void actReadOptionsExecute();
  void actStoreOptionsExecute();
  void actSetDefaultsExecute();
  void actEditOptionsExecute();
  void actSetStylePlainExecute();
  void actSetStylePSpiceExecute();
  void actTrackDataExecute();
  void actViewMeasureMarkersExecute();
  // Whether the track is still in one of the plot's frames (after a nested loop).
  // Runs of the EasterEgg action so far: even runs draw shapes, odd ones the curve.
  int easterEggRuns_ = 0;
  // The properties windows (Unt_mainform_props.cpp).
  void actFoilObjectPropertiesExecute();
  void actFramePropertiesExecute();
  void actTrackPropertiesExecute();
  void ShowPropertiesOf(cls_FoilObject* object);
  // The track transform and about windows (Unt_mainform_transform.cpp).
  void actTrackTransformExecute();
  void actAboutExecute();

  struct st_ActionsDeleter {
    void operator()(st_MainFormActions* actions) const;
  };
  std::unique_ptr<st_MainFormActions, st_ActionsDeleter> wiring_;

  // ---- Export, snapshot, copy cells and printing (Unt_mainform_export.cpp) -------------
public:
  void actExportExecute();
  void actExportFrameToTextExecute();
  void actExportFrameToMatlabExecute();
  void actSnapshotExecute();
  void actCopyGridExecute();
  void actPrintExecute();
  // The export work with the name and filter index it remembers for the run (made at the
  // first use).
  nms_ExportPlot::cls_PlotExport& PlotExport();
  // The Print action's two dialogs and its help; null (the default): Qt's dialogs over
  // this window. Not owned.
  void SetPrintServices(nms_Printer::IPrintServices* services) { printServices_ = services; }

private:
  struct st_MainFormExport;
  std::shared_ptr<st_MainFormExport> export_;
  nms_Printer::IPrintServices* printServices_ = nullptr;
};
