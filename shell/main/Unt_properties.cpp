// The properties window: its layout, the plot tree with its drags, the pages of the chosen
// object, and the answers to its caller.
#include "shell/main/Unt_properties.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidgetItemIterator>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/Unt_log.h"
#include "options/Unt_optionsset.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "shell/main/Unt_mainform_panes.h"

namespace {

TPropertiesRunner g_runner;

// Keeps an option's value to put it back later.
template <class T>
std::function<void()> Keep(T& option) {
  return [&option, value = option.Value] { option.Value = value; };
}

std::vector<std::function<void()>> KeepDefaults(cls_OptionsSet& o) {
  return {Keep(o.FrameBorder),      Keep(o.FrameMarginX),       Keep(o.FrameMarginY),      Keep(o.PlotFont),
          Keep(o.FrameColor),       Keep(o.AxesColor),          Keep(o.GridColor),         Keep(o.GridLinesStyle),
          Keep(o.LabelFont),        Keep(o.LegendSpacing),      Keep(o.SampPerPix),        Keep(o.TrackLineWeight),
          Keep(o.TrackLineColorSeed), Keep(o.TrackLineStyle),   Keep(o.TrackPointStyle),   Keep(o.TrackMarkPoints),
          Keep(o.TrackStrokeLines), Keep(o.TrackFillAreas),     Keep(o.TrackDrawHistograms), Keep(o.VGridDist),
          Keep(o.HGridDist),        Keep(o.VGridDivs),          Keep(o.HGridDivs),         Keep(o.LegendColor),
          Keep(o.LegendStrokeLength)};
}

}  // namespace

int RunPropertiesWindow(TfrmProperties& window) { return g_runner ? g_runner(window) : window.ShowModal(); }

void SetPropertiesRunner(TPropertiesRunner runner) { g_runner = std::move(runner); }

TfrmProperties::TfrmProperties(QWidget* owner, cls_FoilObject* object, cls_Tavrion* plotControl, cls_OptionsSet* options)
    : QDialog(owner), plot(plotControl), options_(options) {
  if (options_ != nullptr) restoreOptions_ = KeepDefaults(*options_);
  BuildLayout();
  if (plot != nullptr)
    objectDeleted_ = plot->OnObjectDeleted.Connect([this](const cls_FoilObject* gone) { ObjectDeleted(gone); });
  FillTree(object);
}

TfrmProperties::~TfrmProperties() {
  objectDeleted_.Disconnect();
  // Nothing may escape the destruction. Pages still open after a failed Apply are applied
  // only when every field passes now; otherwise the log says why nothing was applied.
  try {
    if (applyOnClose && !pages.empty()) {
      try {
        for (auto& page : pages) page->Check();
        for (auto& page : pages) page->Apply();
      } catch (const Exception& e) {
        if (plot != nullptr && plot->Log != nullptr) plot->Log->Warning("Properties not applied", e.Message);
      }
    }
  } catch (...) {
  }
  pages.clear();
  // The defaults of a window left without an answer are not kept.
  if (!answered_)
    for (auto& restore : restoreOptions_) restore();
  if (plot != nullptr) plot->Invalidate();
}

void TfrmProperties::BuildLayout() {
  setObjectName(QStringLiteral("frmProperties"));
  setWindowTitle(QStringLiteral("frmProperties"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  resize(488, 377);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  splVertical = new QSplitter(Qt::Horizontal, this);
  splVertical->setHandleWidth(3);
  splVertical->setChildrenCollapsible(false);
  treePlot = new TPlotTreeWidget(splVertical);
  treePlot->setMinimumWidth(60);
  pagMain = new QTabWidget(splVertical);
  pagMain->setMinimumSize(300, 300);
  splVertical->addWidget(treePlot);
  splVertical->addWidget(pagMain);
  splVertical->setStretchFactor(1, 1);
  splVertical->setSizes({177, 308});
  outer->addWidget(splVertical, 1);

  pnlBottom = new QWidget(this);
  pnlBottom->setFixedHeight(43);
  auto* bottom = new QHBoxLayout(pnlBottom);
  chkAutoApply = new QCheckBox(QStringLiteral("Apply when leave"), pnlBottom);
  chkAutoApply->setToolTip(QStringLiteral("Apply changes when leaving object"));
  chkAutoApply->setChecked(true);
  chkSetAsDefault = new QCheckBox(QStringLiteral("Set as default"), pnlBottom);
  chkSetAsDefault->setToolTip(QStringLiteral("Store in option file"));
  btnApply = new QPushButton(QStringLiteral("Apply"), pnlBottom);
  btnApply->setToolTip(QStringLiteral("Apply changes"));
  btnApply->setAutoDefault(false);
  btnDiscard = new QPushButton(QStringLiteral("Discard"), pnlBottom);
  btnDiscard->setToolTip(QStringLiteral("Discard changes"));
  btnDiscard->setDefault(true);
  bottom->addWidget(chkAutoApply);
  bottom->addWidget(chkSetAsDefault);
  bottom->addStretch(1);
  bottom->addWidget(btnApply);
  bottom->addWidget(btnDiscard);
  outer->addWidget(pnlBottom);

  treeSink_ = std::make_unique<TPlotTreeWidgetSink>(*treePlot);
  treePlot->setIndentation(19);
  treePlot->CanDrop = [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
    return treePlotDragOver(dragged, target);
  };
  treePlot->Drop = [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) { treePlotDragDrop(dragged, target); };
  connect(treePlot, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { treePlotChange(current, previous); });
  connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
  connect(btnDiscard, &QPushButton::clicked, this, [this] { btnDiscardClick(); });
  // The sheets take their size from the window's layout before the first pages are built.
  layout()->activate();
}

int TfrmProperties::ShowModal() {
  TModalLoop loop;
  const int result = exec();
  return result == QDialog::Rejected ? mrCancel : result;
}

void TfrmProperties::closeEvent(QCloseEvent* event) {
  // The title bar's close: no answer, nothing stored.
  QDialog::closeEvent(event);
}

// ---- Tree ----------------------------------------------------------------------------------

cls_FoilObject* TfrmProperties::ObjectOf(const QTreeWidgetItem* node) const {
  // A node outlives its object until the tree is filled again.
  cls_FoilObject* object = treeSink_->ObjectOf(node).Object;
  return plot != nullptr && plot->InPlot(object) ? object : nullptr;
}

void TfrmProperties::ObjectDeleted(const cls_FoilObject* object) {
  if (pagesObject_ != nullptr) {
    const auto* owned = dynamic_cast<const cls_FrameObject*>(pagesObject_);
    if (object == pagesObject_ ||
        (owned != nullptr && static_cast<const cls_FoilObject*>(owned->Frame) == object))
      DropPages();
  }
  // Shown again once the plot's lists are consistent, not in the middle of the deletion;
  // pages still open stay as they are, edits and all.
  if (refillQueued_) return;
  refillQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    refillQueued_ = false;
    ShowTree(pagesObject_);
  });
}

void TfrmProperties::DropPages() {
  pages.clear();
  pagesObject_ = nullptr;
  while (pagMain->count() > 0) {
    QWidget* sheet = pagMain->widget(0);
    pagMain->removeTab(0);
    delete sheet;
  }
}

int TfrmProperties::LevelOf(const QTreeWidgetItem* node) { return TPlotTreeWidgetSink::LevelOf(node); }

void TfrmProperties::FillTree(cls_FoilObject* object) {
  // The pages of the nodes about to go close as when leaving them.
  if (!ClosePages(chkAutoApply->isChecked())) return;
  QTreeWidgetItem* node = ShowTree(object);
  if (node != nullptr) OpenPages(ObjectOf(node));
}

QTreeWidgetItem* TfrmProperties::ShowTree(const cls_FoilObject* object) {
  {
    // The old nodes go without a change of selection: the pages are not the tree's business here.
    const QSignalBlocker blocker(treePlot);
    if (plot != nullptr) plot->FillTree(*treeSink_, true);
    treePlot->collapseAll();
  }
  QTreeWidgetItem* node = FindNode(object);
  if (node == nullptr) return nullptr;
  {
    const QSignalBlocker blocker(treePlot);
    treePlot->setCurrentItem(node);
  }
  treePlot->scrollToItem(node);
  return node;
}

QTreeWidgetItem* TfrmProperties::FindNode(const cls_FoilObject* object) const {
  if (object == nullptr) return nullptr;
  for (QTreeWidgetItemIterator it(treePlot); *it != nullptr; ++it)
    if (ObjectOf(*it) == object) return *it;
  return nullptr;
}

void TfrmProperties::treePlotChange(QTreeWidgetItem* node, QTreeWidgetItem* previous) {
  if (!ClosePages(chkAutoApply->isChecked())) {
    // The pages stay open on their object, so the user can correct the field.
    const QSignalBlocker blocker(treePlot);
    treePlot->setCurrentItem(previous);
    return;
  }
  if (node == nullptr || LevelOf(node) == 0) return;
  OpenPages(ObjectOf(node));
}

bool TfrmProperties::treePlotDragOver(QTreeWidgetItem* dragged, QTreeWidgetItem* target) const {
  if (dragged == nullptr || target == nullptr) return false;
  // Levels: 0 the plot, 1 frames, 2 the groups and axes, grid, legend, 3 markers, labels
  // and tracks. Markers and labels stay where they are.
  const FoilObjectType from = GetFoilObjectType(ObjectOf(dragged));
  const FoilObjectType to = GetFoilObjectType(ObjectOf(target));
  const int a = LevelOf(dragged), b = LevelOf(target);
  if (a == 1 && b == 1) return from == fotFrame && to == fotFrame;
  if (a == 3 && b == 1) return from == fotTrack && to == fotFrame;
  if (a == 3 && b == 3) return from == fotTrack && to == fotTrack;
  return false;
}

void TfrmProperties::treePlotDragDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
  if (plot == nullptr || !treePlotDragOver(dragged, target)) return;
  cls_FoilObject* source = ObjectOf(dragged);
  cls_FoilObject* destination = ObjectOf(target);
  // The kinds are read while both objects are known to be alive.
  const FoilObjectType from = GetFoilObjectType(source);
  const FoilObjectType to = GetFoilObjectType(destination);
  // The open pages close first (applied with "Apply when leave"); when they cannot, the
  // drop waits for the field to be corrected. Closing lets other work run: the commands
  // look both objects up again, and move nothing when either has gone.
  if (!ClosePages(chkAutoApply->isChecked())) return;
  if (from == fotFrame)
    plot->MoveFrameBefore(static_cast<cls_Frame*>(source), static_cast<cls_Frame*>(destination));
  else if (to == fotTrack)
    // Onto a track, also of another frame: put in its place, as in the main window's tree.
    plot->MoveTrackBefore(static_cast<cls_Track*>(source), static_cast<cls_Track*>(destination));
  else
    plot->MoveTrackInto(static_cast<cls_Track*>(source), static_cast<cls_Frame*>(destination));
  // Also after a drop that moved nothing: the dragged object's pages open again.
  plot->Invalidate();
  FillTree(source);
}

// ---- Pages ---------------------------------------------------------------------------------

QWidget* TfrmProperties::NewSheet() const {
  // The sheet's size as the tab widget will give it, so the pages lay out to its width. It
  // joins the tab widget once its controls are built, so they show with it.
  auto* sheet = new QWidget;
  const QRect area = pagMain->contentsRect();
  const int tabs = pagMain->tabBar()->sizeHint().height();
  sheet->resize(std::max(1, area.width() - 4), std::max(1, area.height() - tabs - 4));
  return sheet;
}

void TfrmProperties::OpenPages(cls_FoilObject* object) {
  if (object == nullptr) return;
  QWidget* specific = NewSheet();
  std::unique_ptr<cls_PropertiesInterface> page;
  switch (GetFoilObjectType(object)) {
    case fotFrame: page = std::make_unique<cls_FrameEdit>(specific, static_cast<cls_Frame*>(object)); break;
    case fotTrack: page = std::make_unique<cls_TrackEdit>(specific, static_cast<cls_Track*>(object)); break;
    case fotLegend: page = std::make_unique<cls_LegendEdit>(specific, static_cast<cls_Legend*>(object)); break;
    case fotGrid: page = std::make_unique<cls_GridEdit>(specific, static_cast<cls_Grid*>(object)); break;
    case fotAxes: page = std::make_unique<cls_AxesEdit>(specific, static_cast<cls_Axes*>(object)); break;
    case fotMarker: page = std::make_unique<cls_MarkerEdit>(specific, static_cast<cls_Marker*>(object)); break;
    case fotLabel: page = std::make_unique<cls_LabelEdit>(specific, static_cast<cls_Label*>(object)); break;
    default: break;
  }
  if (page) {
    pagMain->addTab(specific, QStringLiteral("Specific"));
    pages.push_back(std::move(page));
  } else {
    delete specific;
  }
  QWidget* style = NewSheet();
  pages.push_back(std::make_unique<cls_FoilObjectEdit>(style, object));
  pagMain->addTab(style, QStringLiteral("Style"));
  pagesObject_ = object;
}

void TfrmProperties::ShowFieldError(const EPropertyFieldError& error) {
  if (plot != nullptr && plot->Log != nullptr) plot->Log->Error(error.Message, "");
  MessageService().Beep(TMsgKind::Warning);
  MessageService().MessageBox(error.Message, ApplicationTitle(), TMsgKind::Error, TMsgButtons::Ok, mrOk);
  // The box ran a nested loop: the field may have gone with its page meanwhile.
  if (QWidget* control = error.Control.data()) {
    // The field's tab comes forward and the field gets the focus with its whole text
    // selected, so that typing replaces it.
    for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
      const int index = pagMain->indexOf(w);
      if (index >= 0) {
        pagMain->setCurrentIndex(index);
        break;
      }
    }
    control->setFocus(Qt::OtherFocusReason);
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(control)) edit = combo->lineEdit();
    if (edit != nullptr) edit->selectAll();
  }
}

bool TfrmProperties::ClosePages(bool apply) {
  if (apply) {
    try {
      for (auto& page : pages) page->Check();
      for (auto& page : pages) page->Apply();
    } catch (const EPropertyFieldError& error) {
      ShowFieldError(error);
      return false;
    }
  }
  // The defaults are read from the objects once every page has applied.
  if (chkSetAsDefault->isChecked() && options_ != nullptr)
    for (auto& page : pages) page->SetAsDefault(*options_);
  DropPages();
  // The plot shows the applied values at its next paint; no other work runs here.
  if (plot != nullptr) plot->Invalidate();
  return true;
}

// ---- Buttons -------------------------------------------------------------------------------

void TfrmProperties::Answer() {
  answered_ = true;
  done(chkSetAsDefault->isChecked() ? mrYes : mrNo);
}

void TfrmProperties::btnApplyClick() {
  applyOnClose = true;
  if (!ClosePages(true)) return;
  Answer();
}

void TfrmProperties::btnDiscardClick() {
  applyOnClose = false;
  ClosePages(false);
  Answer();
}
