// The main window: layout, life cycle, files, application events and status texts (its busy
// state is in Unt_mainform_busy).
#include "shell/main/Unt_mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <unistd.h>

#include "common/Unt_log.h"
#include "common/Unt_quantities.h"
#include "common/Unt_tavcommon.h"
#include "common/Unt_thisexefile.h"
#include "options/Unt_optionsset.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/Resources.h"
#include "platform/ShortCuts.h"
#include "platform/qt/KeyCodes.h"
#include "platform/qt/PlotWidget.h"
#include "platform/SafeFile.h"
#include "plot/Unt_tavrion.h"
#include "shell/help/Unt_htmlhelp.h"
#include "shell/main/Unt_mainform_panes.h"
#include "shell/services/Unt_optionfile.h"
#include "shell/services/Unt_tempfolder.h"

namespace {

// The safe writer's waits for a pipe or device, in the window's busy state.
class TMainFormWriteWait : public IWriteWaitService {
public:
  explicit TMainFormWriteWait(TfrmTavrMain& form) : form_(form) {}
  void Begin() override { form_.BeginWriteWait(); }
  bool Waiting() override { return form_.OnWriteWait(); }
  void End() override { form_.EndWriteWait(); }

private:
  TfrmTavrMain& form_;
};

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// The status bar panels' widths; the last one takes the rest.
constexpr int kPanelWidths[] = {150, 50, 50};
constexpr int kPanelCount = 4;
// The panel of the selection text (names), and the room left on each side of a text.
constexpr int kNamePanel = 1;
constexpr int kPanelPadding = 4;
// The program's help file in the temporary folder.
constexpr const char* kHelpFileName = "Tavrion.chm";
// How often the idle work runs while the window is idle, in milliseconds.
constexpr int kIdleInterval = 250;
// How often queued work looks whether the nested loop that holds it back has ended.
constexpr int kQueueRetryInterval = 20;

}  // namespace

// ---- Construction and destruction ---------------------------------------------------------

// On the application: the plot keys and F1 of every widget of the window, the panes and
// their floating docks included, whatever has the focus, before the widget sees them.
class TfrmTavrMain::TWindowKeyFilter : public QObject {
public:
  explicit TWindowKeyFilter(TfrmTavrMain& form) : QObject(&form), form_(form) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    return (type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType() &&
           form_.RouteWindowKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
  }

private:
  TfrmTavrMain& form_;
};

TfrmTavrMain::TfrmTavrMain(const st_MainFormSettings& settings, QWidget* parent)
    : QMainWindow(parent), settings_(settings) {
  // Steps 1 and 2: the layout, the fields at their start values.
  setObjectName("TfrmTavrMain");
  BuildLayout();
  thisExe_ = settings_.ThisExe;
  if (thisExe_ == nullptr) {
    ownThisExe_ = std::make_unique<cls_ThisExeFile>();
    thisExe_ = ownThisExe_.get();
  }
  // Step 3: the log, writing into the memo's line store.
  logObserver_ = std::make_unique<TLogMemoObserver>(*memLog);
  // The lines go into the memo in batches, when the event loop runs.
  logObserver_->Hold(true);
  logLines_.SetObserver(logObserver_.get());
  log_ = std::make_unique<cls_Log>(thisExe_->ProgramName, &logLines_);
  log_->OnEntry = [this](const std::string& detail) { OnLogEntry(detail); };
  try {
    log_->Entry("Init", "Log ready, prosecuting initializations");
    cls_Log::Tic(0);
    // Step 4: the resource texts.
    LoadStringResource(resYear, thisExe_->Year);
    if (!LoadStringResource(resContactAddress, thisExe_->ContactAddress)) thisExe_->ContactAddress = "??";
    if (!LoadStringResource(resWebPage, thisExe_->WebPage)) thisExe_->WebPage = "??";
    log_->SubEntry("Resources loaded in " + cls_Log::Toc(0), 0);
    cls_Log::Tic(1);
    // Steps 6 and 7: the help viewer; the help contexts.
    ReportHelpViewer();
    setProperty("HelpContext", static_cast<int>(hcMainWindow));
    tobMain->setProperty("HelpContext", static_cast<int>(hcToolbar));
    memLog->setProperty("HelpContext", static_cast<int>(hcLog));
    grdPane->setProperty("HelpContext", static_cast<int>(hcValuesPane));
    // The panes' own contexts hold on their docks too, floating ones included.
    ctrLog->setProperty("HelpContext", static_cast<int>(hcLog));
    ctrPane->setProperty("HelpContext", static_cast<int>(hcValuesPane));
    // Step 8: the option set.
    options_ = std::make_unique<cls_OptionsSet>(log_.get());
    options_->OnRead = [this] { ApplyOptions(); };
    options_->OnStore = [this] { OnBeforeStoreOptions(); };
    // Step 9: the plot control on its widget in the plot panel.
    plot = new cls_Tavrion(*plotWidget, log_.get());
    WirePlotControl();
    keyFilter_ = new TWindowKeyFilter(*this);
    QApplication::instance()->installEventFilter(keyFilter_);
    log_->SubEntry("Classes instanced in " + cls_Log::Toc(1), 0);
    road_ = std::make_unique<cls_DataFileRoad>(static_cast<IDataFileHost&>(*this));

    // ---- The action list ------------------------------------------------------------
    // Here the action list (cls_MainActions of Unt_actions.h) is created with this window
    // as its owner, and the tool bar and the menus are filled from it, before the option
    // file is read: reading it applies the tool bar and menu declarations and the
    // shortcuts to the actions. Each action's hint then gets its short name in front.
    // ----------------------------------------------------------------------------------
    // The option file's place decides what DefaultDir's "exe" stands for, which the
    // actions' option applier needs.
    ChooseIniFilePath();
    BuildActions();

    // Step 11: the option file.
    ReadOptionFile();
    // Step 12: the caption.
    setWindowTitle(FromUtf8(thisExe_->ProgramName + " " + thisExe_->Version));
    // Step 14: the values pane draws with the window's font.
    grdPane->setFont(font());
    // Step 15: dropped files and folders.
    setAcceptDrops(true);
    log_->Entry("Init", "End initialization in " + cls_Log::Toc(0));
  } catch (const std::exception& e) {
    log_->Error("Init", std::string("The main window cannot be built: ") + e.what());
    ReleaseActions();
    delete plot;
    plot = nullptr;
    throw;
  }
  writeWait_ = std::make_unique<TMainFormWriteWait>(*this);
  SetWriteWaitService(writeWait_.get());
  queueTimer_ = new QTimer(this);
  queueTimer_->setSingleShot(true);
  queueTimer_->setInterval(kQueueRetryInterval);
  connect(queueTimer_, &QTimer::timeout, this, [this] { RunQueuedWork(); });
  // The first idle moment, once the event loop runs.
  QTimer::singleShot(0, this, [this] { IdleWork(); });
  auto* idle = new QTimer(this);
  idle->setInterval(kIdleInterval);
  connect(idle, &QTimer::timeout, this, [this] { IdleWork(); });
  idle->start();
}

TfrmTavrMain::~TfrmTavrMain() {
  // The writes of what goes now wait without the window.
  if (WriteWaitService() == writeWait_.get()) SetWriteWaitService(nullptr);
  // No key reaches the window's parts while they go.
  delete keyFilter_;
  keyFilter_ = nullptr;
  // The actions go first: nothing updates them, and they hear nothing of the plot, while
  // the window's parts go.
  ReleaseActions();
  // Step 1: the plot tree is no longer refilled.
  closing_ = true;
  // Step 2: the memo goes with the window.
  log_->CreateOwnLines();
  logLines_.SetObserver(nullptr);
  // Step 3: the temporary folder's files.
  try {
    if (options_ && options_->DeleteTemp.Value) TempFolderOfRun().DeleteFiles(options_->TempDir.Value);
  } catch (const std::exception& e) {
    log_->Error("GetTmpDirPath", e.what());
  }
  TempFolderOfRun().SetLog(nullptr);
  // Step 5: the plot control (its widget goes with the window), the option set, the log.
  road_.reset();
  delete plot;
  plot = nullptr;
  treeSink_.reset();
  options_.reset();
  log_.reset();
}

void TfrmTavrMain::BuildLayout() {
  setMinimumSize(200, 250);
  tobMain = addToolBar("Main");
  tobMain->setObjectName("tobMain");
  // The plot panel: the plot tree at the left of the plot control, the progress bar below.
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  splLeft = new QSplitter(Qt::Horizontal, central);
  splLeft->setObjectName("splLeft");
  auto* tree = new TPlotTreeWidget(splLeft);
  tree->CanDrop = [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
    return TreeDropAllowed(TPlotTreeWidgetSink::LevelOf(dragged), TPlotTreeWidgetSink::LevelOf(target)) &&
           dragged != nullptr && target != nullptr;
  };
  tree->Drop = [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) { TreeDrop(dragged, target); };
  treePlot = tree;
  treePlot->setObjectName("treePlot");
  treePlot->hide();
  treePlot->viewport()->installEventFilter(this);
  treeSink_ = std::make_unique<TPlotTreeWidgetSink>(*treePlot);
  pnlPlotArea = new QWidget(splLeft);
  pnlPlotArea->setObjectName("pnlPlotArea");
  auto* plotLayout = new QVBoxLayout(pnlPlotArea);
  plotLayout->setContentsMargins(0, 0, 0, 0);
  plotWidget = new TPlotWidget(pnlPlotArea);
  plotWidget->setObjectName("plotControl");
  plotWidget->installEventFilter(this);
  plotLayout->addWidget(plotWidget);
  // The tree keeps its width when the window grows; the plot takes the rest.
  splLeft->setStretchFactor(0, 0);
  splLeft->setStretchFactor(1, 1);
  splLeft->setSizes({180, 620});
  layout->addWidget(splLeft, 1);
  barProgress = new QProgressBar(central);
  barProgress->setObjectName("barProgress");
  barProgress->setRange(0, 100);
  barProgress->setValue(0);
  barProgress->hide();
  layout->addWidget(barProgress);
  setCentralWidget(central);
  BuildStatusBar();
  BuildDockSites();
}

void TfrmTavrMain::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("barStatus");
  bar->installEventFilter(this);
  for (int i = 0; i < kPanelCount; ++i) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QString("barStatusPanel%1").arg(i));
    if (i < kPanelCount - 1) {
      panel->setAlignment(Qt::AlignCenter);
      bar->addWidget(panel);
    } else {
      bar->addWidget(panel, 1);
    }
    panel->installEventFilter(this);
    barStatus.push_back(panel);
  }
  for (int i = 0; i < kPanelCount - 1; ++i) SetPanelWidth(i, kPanelWidths[i]);
}

void TfrmTavrMain::BuildDockSites() {
  ctrPane = new QDockWidget("Values", this);
  ctrPane->setObjectName("ctrPane");
  grdPane = new QTableWidget(1, 2, ctrPane);
  grdPane->setObjectName("grdPane");
  grdPane->horizontalHeader()->hide();
  grdPane->verticalHeader()->hide();
  grdPane->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdPane->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdPane->setItemDelegate(new TPaneCellDelegate(grdPane));
  grdPane->viewport()->installEventFilter(this);
  ctrPane->setWidget(grdPane);
  addDockWidget(Qt::RightDockWidgetArea, ctrPane);
  ctrLog = new QDockWidget("Log", this);
  ctrLog->setObjectName("ctrLog");
  memLog = new QPlainTextEdit(ctrLog);
  memLog->setObjectName("memLog");
  memLog->setReadOnly(true);
  memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  memLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memLog->setStyleSheet("QPlainTextEdit { color: lime; background: black; }");
  ctrLog->setWidget(memLog);
  addDockWidget(Qt::BottomDockWidgetArea, ctrLog);
  // A dock dropped on a site opens it at a quarter of the window.
  for (QDockWidget* dock : {ctrPane, ctrLog})
    connect(dock, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) { ShowDockSite(area); });
}

void TfrmTavrMain::WirePlotControl() {
  // These may run inside a nested event loop (a paint or a state change while a box is
  // open): they only show texts and refill the tree from the lists as they stand.
  plotEvents_.push_back(plot->OnStateChanged.Connect([this] { UpdatePlotInfo(); }));
  plotEvents_.push_back(plot->OnLayoutChanged.Connect([this] {
    RefreshPlotTree();
    ShowPaneValues();
  }));
  plotEvents_.push_back(plot->OnPainted.Connect([this] { UpdatePaintTime(); }));
  // A frame's long work (an export) runs events only inside the busy state, where
  // hand-overs and drops are queued.
  plotEvents_.push_back(plot->OnWorkProgress.Connect([this](int percent, bool& abort) {
    if (IsBusy()) OnProgress(percent, abort);
  }));
  // The context menus and the Object properties action belong to the action list, which
  // listens to OnContextPopup and OnObjectDblClick while it is there.
}

void TfrmTavrMain::ReportHelpViewer() {
  if (settings_.Help == nullptr) return;
  const std::string status = HtmlHelpStatus();
  if (!status.empty()) {
    log_->Error("Help viewer not ready: " + status, "");
    if (settings_.Help->Library == nullptr) {
      log_->Warning("Help viewer not available: help opens through the desktop", "");
      log_->AddText(cls_HtmlHelp::GetTroubleshootingText(), "\t| ");
    }
  } else {
    log_->Success("Help viewer ready");
  }
}

std::string TfrmTavrMain::GetIniFilePath() const { return iniFilePath_; }

void TfrmTavrMain::ChooseIniFilePath() {
  // An installation that is not the user's own (read-only, or writable by other users)
  // gets neither the option file nor the exports: "exe" then stands for the home folder.
  const st_ExeFolderVerdict verdict = JudgeExeFolder(thisExe_->Folder);
  exeStandIn_ = verdict.Own() ? thisExe_->Folder : UserHomeFolder();
  if (!settings_.OptionFile.empty()) {
    iniFilePath_ = settings_.OptionFile;
    log_->SubEntry("Option file given at start: " + iniFilePath_, 0);
  } else {
    const st_OptionFilePlace place = ChooseOptionFile(thisExe_->Folder, UserConfigFolder());
    iniFilePath_ = place.Path;
    log_->SubEntry(place.LogText(), 0);
  }
  if (!verdict.Own())
    log_->SubEntry(verdict.Why + ": DefaultDir `exe\u00b4 stands for the home folder " + exeStandIn_, 0);
}

void TfrmTavrMain::ReadOptionFile() {
  try {
    options_->Read(options_->List, GetIniFilePath());
  } catch (const Exception& e) {
    // No option file yet (the first run), or one that cannot be read: the defaults apply
    // and the program starts.
    log_->Warning("Read options", e.Message);
    ApplyOptions();
  }
}

void TfrmTavrMain::ApplyOptions() {
  if (RunOptionsApplier()) return;
  std::vector<std::string> names;
  const std::string& text = options_->PaneQuantities.Value;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string name = nms_TavCommon::Trim(text.substr(start, comma - start));
    if (!name.empty()) names.push_back(name);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  SetPaneQuantities(names);
}

// ---- Command line, files, drops -------------------------------------------------------------

void TfrmTavrMain::HandOverArguments(const std::vector<std::string>& arguments) {
  if (firstIdle_) {
    startArguments_.push_back(arguments);
  } else if (MustQueue()) {
    Queue([this, arguments] { ProcessArgs(arguments); });
  } else {
    ProcessArgs(arguments);
  }
}

void TfrmTavrMain::ProcessArgs(const std::vector<std::string>& arguments) {
  RunWork([&] { road_->ProcessArgs(arguments); });
}

void TfrmTavrMain::ProcessFiles(const std::string& path, const std::string& addedLines, bool intoCurrentFrame) {
  road_->ProcessFiles(path, addedLines, intoCurrentFrame);
}

void TfrmTavrMain::DropFiles(const std::vector<std::string>& paths, const TPoint& clientPoint) {
  if (MustQueue()) {
    Queue([this, paths, clientPoint] { DropNow(paths, clientPoint); });
    return;
  }
  DropNow(paths, clientPoint);
}

void TfrmTavrMain::DropNow(const std::vector<std::string>& paths, const TPoint& clientPoint) {
  const bool inside = rect().contains(QPoint(clientPoint.X, clientPoint.Y));
  dropPoint_ = inside ? clientPoint : TPoint{-1, -1};
  RunWork([&] { road_->ProcessDropped(paths, dropPoint_); });
  ResetDropPoint();
}

TPoint TfrmTavrMain::DropPointInPlot() const {
  // Without a drop point the point lies outside the control: a new last row.
  if (dropPoint_ == TPoint{-1, -1}) return TPoint{-1, -1};
  const QPoint global = mapToGlobal(QPoint(dropPoint_.X, dropPoint_.Y));
  const QPoint local = plotWidget->mapFromGlobal(global);
  return TPoint{local.x(), local.y()};
}

IParseErrorEditor& TfrmTavrMain::ParseErrorEditor() {
  if (settings_.ParseErrorEditor != nullptr) return *settings_.ParseErrorEditor;
  if (!ownEditor_) ownEditor_ = std::make_unique<TParseErrorEditorDialog>(this, log_.get());
  return *ownEditor_;
}

// One temporary folder serves the whole program: the run's own unless the settings give one.
cls_TempFolder& TfrmTavrMain::TempFolderOfRun() {
  if (settings_.TempFolder != nullptr) {
    settings_.TempFolder->SetLog(log_.get());
    return *settings_.TempFolder;
  }
  return RunTempFolder(log_.get());
}

std::string TfrmTavrMain::GetTmpDirPath() {
  const bool deleteTemp = options_ && options_->DeleteTemp.Value;
  return TempFolderOfRun().Path(options_ ? options_->TempDir.Value : std::string("sys"), deleteTemp);
}

std::string TfrmTavrMain::GetHelpFilePath() { return GetTmpDirPath() + kHelpFileName; }

std::string TfrmTavrMain::EnsureHelpFile(const std::string& path) { return ::EnsureHelpFile(path, log_.get()); }

// Written through the temporary folder's descriptor, which the folder keeps open: the
// folder's path and descriptor are had together, so an exchange of the folder after its
// check never redirects the write.
std::string TfrmTavrMain::EnsureHelpFileOfRun() {
  cls_TempFolder& folder = TempFolderOfRun();
  const bool deleteTemp = options_ && options_->DeleteTemp.Value;
  const int fd = folder.Descriptor(options_ ? options_->TempDir.Value : std::string("sys"), deleteTemp);
  return ::EnsureHelpFileAt(fd, folder.Kept() + kHelpFileName, log_.get());
}

void TfrmTavrMain::ShowHelpTopic(std::uint32_t context) {
  if (settings_.Help == nullptr) return;
  settings_.Help->ShowTopic(EnsureHelpFileOfRun(), context, "");
}

bool TfrmTavrMain::StayOnTop() const {
  if (QAction* action = FindActionByShortName("StayOnTop")) return action->isChecked();
  return stayOnTop_;
}

void TfrmTavrMain::SetStayOnTop(bool on) {
  stayOnTop_ = on;
  if (QAction* action = FindActionByShortName("StayOnTop")) {
    action->setCheckable(true);
    action->setChecked(on);
  }
}

QAction* TfrmTavrMain::FindActionByShortName(const std::string& name) const {
  const QString wanted = FromUtf8(nms_TavCommon::Trim(name));
  for (QAction* action : findChildren<QAction*>()) {
    const QString shortName = action->property("ShortName").toString().trimmed();
    if (!shortName.isEmpty() && shortName.compare(wanted, Qt::CaseInsensitive) == 0) return action;
  }
  return nullptr;
}

// ---- Application events ---------------------------------------------------------------------

void TfrmTavrMain::IdleWork() {
  if (firstIdle_) {
    // Cleared first: arguments that fail are not processed again at the next idle moment.
    firstIdle_ = false;
    repaint();
    std::vector<std::vector<std::string>> lists = std::move(startArguments_);
    startArguments_.clear();
    if (lists.empty()) lists.emplace_back();
    for (const auto& arguments : lists) HandOverArguments(arguments);
  }
  if (plot != nullptr) SetStatusText(plot->SelectionText(), 1);
  for (Qt::DockWidgetArea site : {Qt::RightDockWidgetArea, Qt::BottomDockWidgetArea}) {
    bool shown = false;
    for (QDockWidget* dock : {ctrPane, ctrLog})
      if (dockWidgetArea(dock) == site && dock->isVisible() && !dock->isFloating()) shown = true;
    if (!shown) HideDockSite(site);
  }
}

bool TfrmTavrMain::HelpRequest(unsigned command, std::uint32_t data) {
  if (closing_ || QCoreApplication::closingDown() || settings_.Help == nullptr) return true;
  if (command == 1) {
    ShowHelpTopic(data);
  } else if (command == 8) {
    settings_.Help->ShowPopup(EnsureHelpFileOfRun(), data);
  } else {
    ShowHelpTopic(hcMainWindow);
  }
  return true;
}

void TfrmTavrMain::ApplicationDeactivated() {
  const bool onTop = StayOnTop();
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const QRect geometry = this->geometry();
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  setGeometry(geometry);
  if (visible) show();
}

void TfrmTavrMain::HandleException(const std::string& message, bool terminating) {
  if (!log_) return;
  log_->Error(message, "");
  if (!terminating) return;
  try {
    log_->SaveToFile(log_->Folder);
  } catch (const std::exception&) {
    // Nowhere left to report it: the program is ending.
  }
}

void TfrmTavrMain::ShowHint(const std::string& hint) {
  const std::size_t bar = hint.find('|');
  SetStatusText(bar == std::string::npos ? hint : hint.substr(bar + 1), -1);
  if (plot != nullptr) SetStatusText(plot->SelectionText(), 1);
}

bool TfrmTavrMain::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::StatusTip:
      ShowHint(ToUtf8(static_cast<QStatusTipEvent*>(event)->tip()));
      return true;
    case QEvent::WindowDeactivate:
      if (plot != nullptr) plot->Invalidate();
      break;
    case QEvent::ApplicationDeactivate:
      ApplicationDeactivated();
      break;
    default:
      break;
  }
  return QMainWindow::event(event);
}

bool TfrmTavrMain::OwnsWidget(const QWidget* widget) const {
  if (widget == nullptr) return false;
  const QWidget* top = widget->window();
  if (top == this) return true;
  // A floating dock is a window of its own, still a child of this one.
  const auto* dock = qobject_cast<const QDockWidget*>(top);
  return dock != nullptr && dock->parentWidget() == this;
}

bool TfrmTavrMain::IsPlotKey(std::uint16_t key) const {
  if (key == 0 || plot == nullptr) return false;
  const TShortCut keys[] = {plot->PanToggle, plot->ZoomToggle, plot->Reset, plot->Do,    plot->Cycle,
                            plot->Prior,     plot->Next,       plot->Minus, plot->Plus,  plot->Start,
                            plot->End,       plot->Up,         plot->Down,  plot->Left,  plot->Right};
  return std::find(std::begin(keys), std::end(keys), static_cast<TShortCut>(key)) != std::end(keys);
}

bool TfrmTavrMain::RouteWindowKey(QWidget* receiver, QKeyEvent* event) {
  // The plot control takes its own keys; other windows (boxes, dialogs, menus) keep theirs.
  if (!OwnsWidget(receiver) || receiver == plotWidget || plotWidget->isAncestorOf(receiver)) return false;
  const bool press = event->type() == QEvent::KeyPress;
  if (press && event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    HelpRequest(1, HelpContextOf(receiver));
    return true;
  }
  const std::uint16_t key = VirtualKeyOf(event->key(), event->modifiers());
  if (!IsPlotKey(key)) return false;
  const TShiftState shift = ShiftStateOf(event->modifiers(), QApplication::mouseButtons());
  if (press) {
    if (plot->KeyHandler) plot->KeyHandler(key, shift);
  } else if (!event->isAutoRepeat()) {
    plot->PlotKeyUp(key, shift);
  }
  return true;
}

bool TfrmTavrMain::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                     type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove || type == QEvent::Wheel;
  if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && watched == plotWidget) {
    HelpRequest(1, HelpContextOf(plotWidget));
    return true;
  }
  if (watched == plotWidget) {
    // While busy the plot takes no mouse input: a drag must not move or drop a frame that
    // is being filled.
    return mouse && IsBusy();
  }
  if (grdPane != nullptr && watched == grdPane->viewport() && type == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    PaneMouseDown(press->button(), press->position().toPoint());
    return press->button() == Qt::RightButton;
  }
  if (treePlot != nullptr && watched == treePlot->viewport() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
    auto* press = static_cast<QMouseEvent*>(event);
    TreeMouseDown(press->button(), type == QEvent::MouseButtonDblClick, press->position().toPoint());
    return false;
  }
  if (type == QEvent::MouseButtonPress && !barStatus.empty() && (watched == statusBar() || std::find(barStatus.begin(), barStatus.end(),
                                                                              watched) != barStatus.end())) {
    // Taken here: a click on a panel would reach the bar beneath it a second time.
    if (QAction* action = FindActionByShortName("ViewLog")) action->trigger();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfrmTavrMain::closeEvent(QCloseEvent* event) {
  if (IsBusy()) {
    // Closing waits until the work ends: the frames and the parser are in use.
    closePending_ = true;
    log_->Warning("Close", "Busy: the window closes when the work ends");
    event->ignore();
    return;
  }
  // The program ends with its main window: the help viewer, editors and other windows
  // close with it, and a window that refuses (unsaved text) keeps this one open too.
  if (!CloseOtherWindows()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

bool TfrmTavrMain::CloseOtherWindows() {
  bool closed = true;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == this || !window->isWindow() || !window->isVisible()) continue;
    // A floating pane of this window goes with it as it is.
    if (qobject_cast<QDockWidget*>(window) != nullptr && isAncestorOf(window)) continue;
    if (!window->close()) closed = false;
  }
  return closed;
}

std::uint32_t TfrmTavrMain::HelpContextOf(const QWidget* widget) const {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    bool ok = false;
    const int context = w->property("HelpContext").toInt(&ok);
    if (ok && context > 0) return static_cast<std::uint32_t>(context);
  }
  return hcMainWindow;
}

void TfrmTavrMain::keyPressEvent(QKeyEvent* event) {
  // F1: the help topic of the widget with the focus (or of the nearest parent that has one).
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    HelpRequest(1, HelpContextOf(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : this));
    return;
  }
  const std::uint16_t key = VirtualKeyOf(event->key(), event->modifiers());
  if (key != 0 && plot != nullptr && plot->KeyHandler && isActiveWindow()) {
    plot->KeyHandler(key, ShiftStateOf(event->modifiers(), QApplication::mouseButtons()));
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void TfrmTavrMain::keyReleaseEvent(QKeyEvent* event) {
  const std::uint16_t key = VirtualKeyOf(event->key(), event->modifiers());
  if (!event->isAutoRepeat() && key != 0 && plot != nullptr && isActiveWindow()) {
    plot->PlotKeyUp(key, ShiftStateOf(event->modifiers(), QApplication::mouseButtons()));
    return;
  }
  QMainWindow::keyReleaseEvent(event);
}

void TfrmTavrMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmTavrMain::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  if (paths.empty()) return;
  event->acceptProposedAction();
  const QPoint point = event->position().toPoint();
  DropFiles(paths, TPoint{point.x(), point.y()});
}

// ---- Status bar -----------------------------------------------------------------------------

// Panel 1 holds names (frame and track), elided in the middle to the panel's width; the
// others hold numbers, never cut: the point and paint-time panels grow to their text
// beyond the width the options give them, the last panel takes the rest of the bar.
void TfrmTavrMain::SetStatusText(const std::string& text, int index) {
  if (index < 0 || index >= static_cast<int>(barStatus.size())) index = static_cast<int>(barStatus.size()) - 1;
  QLabel* panel = barStatus[static_cast<std::size_t>(index)];
  const QString full = FromUtf8(text);
  panel->setProperty("FullText", full);
  const int base = panel->property("BaseWidth").toInt();
  if (index == kNamePanel) {
    const int room = std::max(0, base - 2 * kPanelPadding);
    panel->setText(panel->fontMetrics().elidedText(full, Qt::ElideMiddle, room));
    panel->setToolTip(panel->text() != full ? full : QString());
  } else {
    panel->setText(full);
    if (index < kPanelCount - 1)
      panel->setMinimumWidth(std::max(base, panel->fontMetrics().horizontalAdvance(full) + 2 * kPanelPadding));
  }
}

std::string TfrmTavrMain::StatusText(int index) const {
  if (index < 0 || index >= static_cast<int>(barStatus.size())) index = static_cast<int>(barStatus.size()) - 1;
  return ToUtf8(barStatus[static_cast<std::size_t>(index)]->property("FullText").toString());
}

void TfrmTavrMain::SetPanelWidth(int index, int width) {
  if (index < 0 || index >= kPanelCount - 1) return;
  QLabel* panel = barStatus[static_cast<std::size_t>(index)];
  panel->setProperty("BaseWidth", width);
  panel->setMaximumWidth(index == kNamePanel ? width : QWIDGETSIZE_MAX);
  panel->setMinimumWidth(width);
  SetStatusText(StatusText(index), index);
}

void TfrmTavrMain::OnLogEntry(const std::string& detail) { SetStatusText(detail, -1); }

void TfrmTavrMain::UpdatePlotInfo() {
  if (plot == nullptr) return;
  SetStatusText(plot->SelectionText(), 1);
  SetStatusText(plot->Mode == 3 ? ScaleFactorsText() : plot->PointText, 0);
  ShowPaneValues();
}

void TfrmTavrMain::ShowPaneValues() {
  if (closing_ || plot == nullptr) return;
  const bool measured = plot->MeasuredTrack != nullptr;
  for (int row = 0; row < grdPane->rowCount(); ++row) {
    const double* result = static_cast<std::size_t>(row) < paneResults_.size()
                               ? paneResults_[static_cast<std::size_t>(row)]
                               : nullptr;
    auto* item = grdPane->item(row, 1);
    if (item == nullptr) {
      item = new QTableWidgetItem;
      grdPane->setItem(row, 1, item);
    }
    item->setText(measured && result != nullptr ? FromUtf8(plot->FloatToText(*result)) : QString());
  }
  FitPaneColumns();
}

std::string TfrmTavrMain::ScaleFactorsText() const {
  const cls_Frame* frame = plot != nullptr ? plot->GetCurrentFrame() : nullptr;
  if (frame == nullptr) return "NaN ; NaN";
  auto factor = [](bool logarithmic, double scale) {
    if (logarithmic) return 1.0;
    return scale != 0 ? 1.0 / scale : nms_TavCommon::Huge;
  };
  return plot->FloatToText(factor(frame->LogX, frame->XScale)) + " ; " +
         plot->FloatToText(factor(frame->LogY, frame->YScale));
}

void TfrmTavrMain::UpdatePaintTime() {
  if (plot == nullptr) return;
  SetStatusText(plot->PaintTime.ToString(), 2);
  // The warning tells of the last paint: a fast paint takes back what a slow one wrote
  // (a hint or a log detail written since stays).
  static const std::string slow = "Paint is slow: try to reduce plotted tracks!";
  if (plot->Slow)
    SetStatusText(slow, 3);
  else if (StatusText(3) == slow)
    SetStatusText("", 3);
}

// ---- Dock sites -----------------------------------------------------------------------------

void TfrmTavrMain::ShowDockSite(Qt::DockWidgetArea site) {
  // Only the window's own docks: a child window (the text editor) has docks of its own.
  std::vector<QDockWidget*> docks;
  for (QDockWidget* dock : {ctrPane, ctrLog})
    if (dockWidgetArea(dock) == site && !dock->isFloating()) docks.push_back(dock);
  if (docks.empty()) return;
  const bool right = site == Qt::RightDockWidgetArea;
  QList<QDockWidget*> list(docks.begin(), docks.end());
  QList<int> sizes(list.size(), (right ? width() : height()) / 4);
  resizeDocks(list, sizes, right ? Qt::Horizontal : Qt::Vertical);
}

void TfrmTavrMain::HideDockSite(Qt::DockWidgetArea site) {
  // Qt collapses a dock area without visible docks by itself; nothing is left to size.
  (void)site;
}
