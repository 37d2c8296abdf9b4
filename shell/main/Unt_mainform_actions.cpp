// The main window's actions, menus and options: makes the action list with its update run,
// the main menu and the context menus, connects the handlers that are built, and lets the
// option applier push the options into the window through a small window adapter.
#include <QAction>
#include <QDockWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "common/Unt_thisexefile.h"
#include "options/Unt_optionsset.h"
#include "platform/Application.h"
#include "platform/AsciiText.h"
#include "platform/Dialogs.h"
#include "plot/Unt_tavrion.h"
#include "shell/actions/Unt_actions.h"
#include "shell/actions/Unt_actions_menus.h"
#include "shell/actions/Unt_actions_update.h"
#include "shell/actions/Unt_applyoptions.h"
#include "shell/help/Unt_htmlhelp.h"
#include "shell/main/Unt_mainform.h"
#include "shell/main/Unt_mainform_panes.h"
#include "shell/services/Unt_windowplace.h"

namespace {

constexpr const char* kNotImplemented = "Not yet implemented, check for updates";

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// 0x00BBGGRR; a system colour (high bit set) has no fixed value here and gives the
// platform's own window colour.
bool ToQColor(TColor color, QColor& result) {
  const auto value = static_cast<std::uint32_t>(color);
  if ((value & 0xFF000000u) != 0) return false;
  result = QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
  return true;
}

}  // namespace

// What applying the options asks of the main window.
class TMainFormOptionsWindow final : public IOptionsWindow {
public:
  explicit TMainFormOptionsWindow(TfrmTavrMain& form) : form_(form) {}

  void ShowMainMenu(bool shown) override { form_.menuBar()->setVisible(shown); }

  void SetFormColor(TColor color) override {
    QPalette palette = form_.palette();
    QColor window;
    palette.setColor(QPalette::Window, ToQColor(color, window) ? window : QPalette().color(QPalette::Window));
    form_.setPalette(palette);
  }

  QToolBar& MainToolbar() override { return *form_.tobMain; }

  void SetContextMenus(const MenuIndices& object, const MenuIndices& frame, const MenuIndices& track) override {
    form_.objectMenuIndices = object;
    form_.frameMenuIndices = frame;
    form_.trackMenuIndices = track;
  }

  int StatusBarPointSize() const override { return form_.statusBar()->font().pointSize(); }

  // The bar is at least that high: a fixed height below the panels' own would cut their
  // texts.
  void SetStatusBarLayout(const st_StatusBarLayout& layout) override {
    form_.statusBar()->setMinimumHeight(layout.Height);
    for (int i = 0; i < 3; ++i) form_.SetPanelWidth(i, layout.Panels[static_cast<std::size_t>(i)]);
  }

  // The window's SetPaneQuantities binds the rows it fills; the binding that applying asks
  // for next is then done already (binding twice would report every unknown name twice).
  void SetPaneQuantities(const std::vector<std::string>& names) override {
    form_.SetPaneQuantities(names);
    justBound_ = true;
  }
  void BindPaneQuantities() override {
    if (justBound_) {
      justBound_ = false;
      return;
    }
    form_.BindPaneQuantities();
  }

private:
  TfrmTavrMain& form_;
  bool justBound_ = false;
};

// Everything the window's actions need, made at the construction step "The action list".
struct st_MainFormActions {
  std::unique_ptr<cls_MainActions> Actions;
  std::unique_ptr<cls_ActionUpdater> Updater;
  std::unique_ptr<cls_ContextMenus> Menus;
  std::unique_ptr<TMainFormOptionsWindow> OptionsWindow;
  std::unique_ptr<cls_OptionsApplier> Applier;
  // The handler of each action; empty: not built yet.
  std::vector<std::function<void()>> Handlers;
  // The log panel and the values pane are placed by their site option at their first use.
  bool LogFirstUse = true;
  bool PaneFirstUse = true;
  // The listeners of the actions on the plot control's events; they go first.
  std::vector<TConnection> PlotEvents;
};

void TfrmTavrMain::st_ActionsDeleter::operator()(st_MainFormActions* actions) const { delete actions; }

cls_MainActions* TfrmTavrMain::Actions() const { return wiring_ ? wiring_->Actions.get() : nullptr; }
cls_ActionUpdater* TfrmTavrMain::ActionUpdater() const { return wiring_ ? wiring_->Updater.get() : nullptr; }
cls_ContextMenus* TfrmTavrMain::ContextMenus() const { return wiring_ ? wiring_->Menus.get() : nullptr; }

// ---- Construction ----------------------------------------------------------------------------

void TfrmTavrMain::BuildActions() {
  wiring_.reset(new st_MainFormActions);
  st_MainFormActions& w = *wiring_;
  w.Actions = std::make_unique<cls_MainActions>(this);
  w.Updater = std::make_unique<cls_ActionUpdater>(*w.Actions, *plot, [this] {
    st_WindowState state;
    state.Busy = IsBusy();
    state.DevelopMode = options_->DevelopMode.Value;
    state.LogVisible = !ctrLog->isHidden();
    state.PaneVisible = !ctrPane->isHidden();
    return state;
  });
  BuildMainMenu(*menuBar(), *w.Actions, w.Updater.get());
  w.Menus = std::make_unique<cls_ContextMenus>(*w.Actions, this, w.Updater.get());
  popPaneGrid = w.Menus->PaneGridMenu();
  w.PlotEvents.push_back(plot->OnContextPopup.Connect([this](const TPoint& screenPoint) {
    wiring_->Menus->Show(*plot, screenPoint, st_MenuIndices{objectMenuIndices, frameMenuIndices, trackMenuIndices});
  }));
  // A new selection or mode shows in the actions at once, not at the next timed run (after
  // the window's status bar and values pane).
  w.PlotEvents.push_back(plot->OnStateChanged.Connect([this] {
    if (wiring_ && wiring_->Updater) wiring_->Updater->RequestUpdate();
  }));
  ConnectActionHandlers();
  // A double click on a plot object or a tree node: its properties, once the click is over.
  w.PlotEvents.push_back(plot->OnObjectDblClick.Connect(
      [this](cls_Tavrion&) { QTimer::singleShot(0, this, [this] { RunAction(aiFoilObjectProperties); }); }));
  // The log panel and the values pane open at their first use, where their site option
  // puts them.
  ctrLog->hide();
  ctrPane->hide();
  w.OptionsWindow = std::make_unique<TMainFormOptionsWindow>(*this);
  cls_MainActions* actions = w.Actions.get();
  st_ActionList list{[actions] { return actions->Count(); }, [actions](int index) { return actions->Action(index); }};
  w.Applier = std::make_unique<cls_OptionsApplier>(*options_, *plot, *w.OptionsWindow, std::move(list), log_.get(),
                                                   exeStandIn_);
  w.Applier->Attach();
  // Reading goes through the window's hook, which also shows the new states at once.
  options_->OnRead = [this] { ApplyOptions(); };
}

void TfrmTavrMain::ReleaseActions() {
  if (!wiring_) return;
  wiring_->Updater.reset();
  wiring_->PlotEvents.clear();
  if (options_) {
    options_->OnRead = nullptr;
    options_->OnStore = nullptr;
    options_->OnStored = nullptr;
  }
  wiring_->Applier.reset();
}

bool TfrmTavrMain::RunActionUpdate() {
  if (!wiring_ || !wiring_->Updater) return false;
  wiring_->Updater->Update();
  return true;
}

bool TfrmTavrMain::RunOptionsApplier() {
  if (!wiring_ || !wiring_->Applier) return false;
  wiring_->Applier->ApplyOptions();
  // The first mode and the enabled experimental action show at once.
  if (wiring_->Updater) wiring_->Updater->RequestUpdate();
  return true;
}

// ---- Handlers --------------------------------------------------------------------------------

void TfrmTavrMain::ConnectActionHandlers() {
  cls_MainActions& actions = *wiring_->Actions;
  std::vector<std::function<void()>>& handlers = wiring_->Handlers;
  handlers.assign(static_cast<std::size_t>(actions.Count()), nullptr);
  auto set = [&handlers](int index, std::function<void()> handler) {
    handlers[static_cast<std::size_t>(index)] = std::move(handler);
  };
  set(aiAbort, [this] { RequestAbort(); });
  // Long work sees the request and ends; a close asked for meanwhile waits for its end.
  // At rest no request is left behind, and the close ends the program.
  set(aiExit, [this] {
    RequestAbort();
    close();
  });
  set(aiRefresh, [this] {
    plot->Invalidate();
    UpdatePlotInfo();
    RefreshPlotTree();
  });
  // Checking is the whole of its work: the window follows it when the application is
  // next deactivated.
  set(aiStayOnTop, [] {});
  const std::pair<int, int> modes[] = {{aiSelectMode, 1}, {aiPanMode, 2},  {aiZoomMode, 3},
                                       {aiMeasureMode, 4}, {aiEditMode, 5}, {aiPenMode, 6}};
  for (const auto& [index, mode] : modes) set(index, [this, mode = mode] { SetModeAction(mode); });
  set(aiLockX, [this] { plot->SetLockX(!plot->LockX); });
  set(aiLockY, [this] { plot->SetLockY(!plot->LockY); });
  set(aiViewLog, [this] { ToggleLogPanel(); });
  set(aiShowPane, [this] { TogglePane(); });
  set(aiViewTree, [this] { TogglePlotTree(); });
  set(aiClearAll, [this] { plot->ClearAll(); });
  // The point (-1, -1) lies outside the control: a new frame as the last row.
  set(aiAddFrame, [this] { plot->AddFrame(TPoint{-1, -1}); });
  set(aiRemoveFrame, [this] {
    if (cls_Frame* frame = plot->GetCurrentFrame()) plot->RemoveFrame(plot->FindFrame(frame));
  });
  set(aiGotoOrigin, [this] { plot->GotoOrigin(); });
  set(aiFitToAxes, [this] { plot->FitFrame(true, true); });
  set(aiFitToTracks, [this] { plot->FitFrame(true, false); });
  set(aiFitToTrack, [this] { plot->FitFrame(false, false); });
  set(aiHelpContents, [this] { HelpRequest(1, hcMainWindow); });
  set(aiExport, [this] { actExportExecute(); });
  set(aiExportFrameToText, [this] { actExportFrameToTextExecute(); });
  set(aiExportFrameToMatlab, [this] { actExportFrameToMatlabExecute(); });
  set(aiSnapshot, [this] { actSnapshotExecute(); });
  set(aiCopyGrid, [this] { actCopyGridExecute(); });
  set(aiPrint, [this] { actPrintExecute(); });
  set(aiClearFrame, [this] { actClearFrameExecute(); });
  set(aiToggleScaleX, [this] { actToggleScaleXExecute(); });
  set(aiToggleScaleY, [this] { actToggleScaleYExecute(); });
  set(aiLegendToggle, [this] { actLegendToggleExecute(); });
  set(aiGridToggle, [this] { actGridToggleExecute(); });
  set(aiGridP, [this] { actGridPExecute(); });
  set(aiGridM, [this] { actGridMExecute(); });
  set(aiZoomP, [this] { actZoomPExecute(); });
  set(aiZoomM, [this] { actZoomMExecute(); });
  set(aiRemoveTrack, [this] { actRemoveTrackExecute(); });
  set(aiMarkPoints, [this] { actMarkPointsExecute(); });
  set(aiStrokeLines, [this] { actStrokeLinesExecute(); });
  set(aiFillArea, [this] { actFillAreaExecute(); });
  set(aiDrawHistograms, [this] { actDrawHistogramsExecute(); });
  set(aiTrackStatistics, [this] { actTrackStatisticsExecute(); });
  set(aiMeasureAbscissa, [this] { actMeasureAbscissaExecute(); });
  set(aiMeasureOrdinate, [this] { actMeasureOrdinateExecute(); });
  set(aiMeasureSlope, [this] { actMeasureSlopeExecute(); });
  set(aiDemo, [this] { actDemoExecute(); });
  set(aiExperimentalStuff, [this] { actExperimentalStuffExecute(); });
  set(aiTrySomething, [this] { actTrySomethingExecute(); });
  set(aiEasterEgg, [this] { actEasterEggExecute(); });
  set(aiUpdate, [this] { actUpdateExecute(); });
  set(aiTextEditor, [this] { actTextEditorExecute(); });
  set(aiOpen, [this] { actOpenExecute(); });
  set(aiReadOptions, [this] { actReadOptionsExecute(); });
  set(aiStoreOptions, [this] { actStoreOptionsExecute(); });
  set(aiSetDefaults, [this] { actSetDefaultsExecute(); });
  set(aiEditOptions, [this] { actEditOptionsExecute(); });
  set(aiSetStylePlain, [this] { actSetStylePlainExecute(); });
  set(aiSetStylePSpice, [this] { actSetStylePSpiceExecute(); });
  set(aiTrackData, [this] { actTrackDataExecute(); });
  set(aiViewMeasureMarkers, [this] { actViewMeasureMarkersExecute(); });
  for (int index : {aiSave, aiAddMarker, aiAddText, aiAddTrack, aiCompute}) set(index, [this] { NotImplemented(); });
  set(aiFoilObjectProperties, [this] { actFoilObjectPropertiesExecute(); });
  set(aiFrameProperties, [this] { actFramePropertiesExecute(); });
  set(aiTrackProperties, [this] { actTrackPropertiesExecute(); });
  set(aiTrackTransform, [this] { actTrackTransformExecute(); });
  set(aiAbout, [this] { actAboutExecute(); });
  for (int i = 0; i < actions.Count(); ++i)
    connect(actions.Action(i), &QAction::triggered, this, [this, i] { RunAction(i); });
}

void TfrmTavrMain::RunAction(int index) {
  if (!wiring_ || index < 0 || static_cast<std::size_t>(index) >= wiring_->Handlers.size()) return;
  // While a page is drawn, its progress lets the events run: only Abort and Exit (whose close
  // waits for the work's end) act then; the others would change what is being drawn.
  if (plot != nullptr && plot->Painting() && index != aiAbort && index != aiExit) return;
  const std::function<void()> handler = wiring_->Handlers[static_cast<std::size_t>(index)];
  try {
    if (handler)
      handler();
    else
      NotImplemented();
  } catch (const std::exception& e) {
    // Nothing may leave a Qt slot: the error goes to the log, as any escaped exception.
    HandleException(e.what(), false);
  }
}

void TfrmTavrMain::NotImplemented() {
  MessageService().Beep(TMsgKind::Information);
  MessageService().MessageBox(kNotImplemented, ApplicationTitle(), TMsgKind::Information, TMsgButtons::Ok, mrOk);
}

void TfrmTavrMain::SetModeAction(int mode) {
  plot->SetMode(static_cast<PlotMode>(mode));
  if (!options_->AutoPane.Value) return;
  // The measure mode shows the values pane, every other mode hides it.
  const bool shown = !ctrPane->isHidden();
  if (mode == 4 ? !shown : shown) TogglePane();
}

void TfrmTavrMain::DockByOption(QDockWidget* dock, const std::string& site, const QRect& floating) {
  const std::string where = LowerAscii(nms_TavCommon::Trim(site));
  if (where == "bottom" || where == "right") {
    const Qt::DockWidgetArea area = where == "bottom" ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea;
    dock->setFloating(false);
    addDockWidget(area, dock);
    dock->show();
    ShowDockSite(area);
    return;
  }
  dock->setFloating(true);
  nms_WindowPlace::PlaceOnScreen(*dock, floating, this);
  dock->show();
}

QRect TfrmTavrMain::LogFloatingRect() const {
  const QRect window = geometry();
  const QPoint centre(window.left() + window.width() / 2, window.top() + window.height() / 2);
  const QPoint corner(window.left() + window.width() * 6 / 5, window.top() + window.height() * 6 / 5);
  return QRect(centre, QSize(corner.x() - centre.x(), corner.y() - centre.y()));
}

QRect TfrmTavrMain::PaneFloatingRect() const {
  const QRect window = geometry();
  const int right = window.left() + window.width() / 4 * 5;
  return QRect(window.left() + window.width(), window.top(), right - window.left() - window.width(), window.height());
}

void TfrmTavrMain::ApplyDockSites() {
  const auto apply = [this](bool firstUse, QDockWidget* dock, const std::string& site, const QRect& floating) {
    if (firstUse) return;
    const std::string where = LowerAscii(nms_TavCommon::Trim(site));
    // A floating window stays where the user put it when the site says floating too.
    if (where != "bottom" && where != "right" && dock->isFloating()) return;
    const bool shown = !dock->isHidden();
    DockByOption(dock, site, floating);
    if (!shown) dock->hide();
  };
  apply(wiring_->LogFirstUse, ctrLog, options_->LogSite.Value, LogFloatingRect());
  apply(wiring_->PaneFirstUse, ctrPane, options_->PaneSite.Value, PaneFloatingRect());
}

void TfrmTavrMain::ToggleLogPanel() {
  if (wiring_->LogFirstUse) {
    wiring_->LogFirstUse = false;
    ctrLog->setWindowTitle(FromUtf8(log_->Title.empty() ? std::string("Log") : log_->Title));
    DockByOption(ctrLog, options_->LogSite.Value, LogFloatingRect());
    return;
  }
  const bool show = ctrLog->isHidden();
  ctrLog->setVisible(show);
  if (show && !ctrLog->isFloating()) ShowDockSite(dockWidgetArea(ctrLog));
}

void TfrmTavrMain::TogglePane() {
  if (wiring_->PaneFirstUse) {
    wiring_->PaneFirstUse = false;
    DockByOption(ctrPane, options_->PaneSite.Value, PaneFloatingRect());
    return;
  }
  const int nameWidth = QFontMetrics(grdPane->font()).horizontalAdvance("DYmax") + 15;
  grdPane->setColumnWidth(0, nameWidth);
  grdPane->setColumnWidth(1, std::max(0, grdPane->width() - nameWidth - 8));
  const bool show = ctrPane->isHidden();
  ctrPane->setVisible(show);
  if (show) {
    if (!ctrPane->isFloating()) ShowDockSite(dockWidgetArea(ctrPane));
    BindPaneQuantities();
    return;
  }
  for (int row = 0; row < grdPane->rowCount(); ++row)
    if (QTableWidgetItem* value = grdPane->item(row, 1)) value->setText(QString());
}

void TfrmTavrMain::TogglePlotTree() {
  if (treePlot->isHidden()) {
    plot->FillTree(*treeSink_, false);
    treePlot->show();
  } else {
    treePlot->hide();
  }
  if (QAction* action = wiring_->Actions->Action(aiViewTree)) action->setChecked(!treePlot->isHidden());
}
