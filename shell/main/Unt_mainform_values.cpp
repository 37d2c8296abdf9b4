// The main window's values pane and plot tree: binding pane rows to measure results, the
// pane's column sizing and menu, refilling the plot tree and selecting from it.
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QTableWidget>
#include <QTreeWidget>

#include "common/Unt_log.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_tavrionclasses.h"
#include "shell/main/Unt_mainform.h"
#include "shell/main/Unt_mainform_panes.h"

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void TfrmTavrMain::SetPaneQuantities(const std::vector<std::string>& names) {
  grdPane->clearContents();
  // The grid keeps at least one row, as at start.
  grdPane->setRowCount(std::max<int>(1, static_cast<int>(names.size())));
  for (std::size_t row = 0; row < names.size(); ++row)
    grdPane->setItem(static_cast<int>(row), 0, new QTableWidgetItem(FromUtf8(names[row])));
  BindPaneQuantities();
}

void TfrmTavrMain::BindPaneQuantities() {
  const int rows = grdPane->rowCount();
  paneResults_.assign(static_cast<std::size_t>(rows), nullptr);
  for (int row = 0; row < rows; ++row) {
    if (QTableWidgetItem* value = grdPane->item(row, 1)) value->setText(QString());
    QTableWidgetItem* nameItem = grdPane->item(row, 0);
    const std::string name = nameItem != nullptr ? nameItem->text().toUtf8().toStdString() : std::string();
    double* result = plot != nullptr && !name.empty() ? plot->MeasureQuantity(name) : nullptr;
    if (result == nullptr && !name.empty()) log_->Error("Pane grid", "Invalid quantity " + name);
    paneResults_[static_cast<std::size_t>(row)] = result;
    if (nameItem != nullptr) nameItem->setData(TPaneCellDelegate::UnboundRole, result == nullptr);
  }
  grdPane->viewport()->update();
}

bool TfrmTavrMain::PaneRowBound(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < paneResults_.size() &&
         paneResults_[static_cast<std::size_t>(row)] != nullptr;
}

// The name column is as wide as "DYmax" plus 15 pixels and the value column takes the rest
// of the grid less 8 pixels, each widened to its widest text (drawn 4 pixels right of the
// cell's edge) so that no value is cut.
void TfrmTavrMain::FitPaneColumns() {
  const QFontMetrics metrics(grdPane->font());
  int names = metrics.horizontalAdvance("DYmax") + 15;
  int values = 0;
  for (int row = 0; row < grdPane->rowCount(); ++row) {
    if (const QTableWidgetItem* name = grdPane->item(row, 0))
      names = std::max(names, metrics.horizontalAdvance(name->text()) + 15);
    if (const QTableWidgetItem* value = grdPane->item(row, 1))
      values = std::max(values, metrics.horizontalAdvance(value->text()) + 8);
  }
  grdPane->setColumnWidth(0, names);
  grdPane->setColumnWidth(1, std::max(values, grdPane->width() - names - 8));
}

void TfrmTavrMain::PaneMouseDown(Qt::MouseButton button, const QPoint& position) {
  FitPaneColumns();
  if (button == Qt::RightButton && popPaneGrid != nullptr)
    popPaneGrid->popup(grdPane->viewport()->mapToGlobal(position));
}

void TfrmTavrMain::RefreshPlotTree() {
  if (closing_ || plot == nullptr || !treePlot->isVisible()) return;
  plot->FillTree(*treeSink_, false);
}

// While a page is drawn (its progress lets these events run) the tree neither selects nor
// moves what is being drawn.
void TfrmTavrMain::TreeMouseDown(Qt::MouseButton button, bool doubleClick, const QPoint& position) {
  if (plot == nullptr || plot->Painting()) return;
  QTreeWidgetItem* item = treePlot->itemAt(position);
  if (item == nullptr) item = treePlot->currentItem();
  if (item != nullptr) {
    // A node of an object gone since the tree was filled selects nothing.
    plot->SelectObject(treeSink_->ObjectOf(item).Object);
  }
  if (button == Qt::RightButton) {
    const QPoint global = treePlot->viewport()->mapToGlobal(position);
    plot->OnContextPopup(TPoint{global.x(), global.y()});
  } else if (button == Qt::LeftButton && doubleClick) {
    plot->OnObjectDblClick(*plot);
  }
}

bool TfrmTavrMain::TreeDropAllowed(int draggedLevel, int targetLevel) {
  return (draggedLevel == 1 && targetLevel == 1) || (draggedLevel == 2 && (targetLevel == 1 || targetLevel == 2));
}

void TfrmTavrMain::TreeDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
  if (plot == nullptr || plot->Painting() || dragged == nullptr || target == nullptr) return;
  const int from = TPlotTreeWidgetSink::LevelOf(dragged);
  const int to = TPlotTreeWidgetSink::LevelOf(target);
  if (!TreeDropAllowed(from, to)) return;
  cls_FoilObject* source = treeSink_->ObjectOf(dragged).Object;
  cls_FoilObject* destination = treeSink_->ObjectOf(target).Object;
  if (source == nullptr || destination == nullptr || source == destination) return;
  // The tree may show objects that have gone since it was filled: their kinds are not read.
  if (!plot->InPlot(source) || !plot->InPlot(destination)) return;
  // The node levels of the short form: frames at level 1, tracks at level 2.
  if (GetFoilObjectType(source) != (from == 1 ? fotFrame : fotTrack)) return;
  if (GetFoilObjectType(destination) != (to == 1 ? fotFrame : fotTrack)) return;
  if (from == 1) {
    plot->MoveFrameBefore(static_cast<cls_Frame*>(source), static_cast<cls_Frame*>(destination));
  } else if (to == 2) {
    // Onto a track, also of another frame: put in the place of the track it was dropped
    // on, as a track dragged in the plot itself.
    plot->MoveTrackBefore(static_cast<cls_Track*>(source), static_cast<cls_Track*>(destination));
  } else {
    plot->MoveTrackInto(static_cast<cls_Track*>(source), static_cast<cls_Frame*>(destination));
  }
  plot->Invalidate();
  if (!closing_ && treePlot->isVisible()) plot->FillTree(*treeSink_, false);
}
