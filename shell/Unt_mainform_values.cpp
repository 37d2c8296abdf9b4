// The main window's values pane and plot tree: binding pane rows to measure results, the
// pane's column sizing and menu, refilling the plot tree and selecting from it.
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QTableWidget>
#include <QTreeWidget>

#include "common/Unt_log.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tavrionclasses.h"
#include "shell/Unt_mainform.h"
#include "shell/Unt_mainform_panes.h"

namespace {

// Passes the byte count, so a string holding zero bytes is converted whole instead of stopping at
// the first zero.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Column 0 gets one name per row, then every row is rebound; an empty list still leaves one row,
// which binds to nothing.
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
  // Every slot starts null, so a row with no name or a failed lookup stays unbound, and the vector
  // always has one slot per grid row.
  paneResults_.assign(static_cast<std::size_t>(rows), nullptr);
  for (int row = 0; row < rows; ++row) {
    // Values shown under the previous binding are blanked.
    if (QTableWidgetItem* value = grdPane->item(row, 1)) value->setText(QString());
    QTableWidgetItem* nameItem = grdPane->item(row, 0);
    const std::string name = nameItem != nullptr ? nameItem->text().toUtf8().toStdString() : std::string();
    // Without a plot, every named row stays unbound and is logged as invalid.
    double* result = plot != nullptr && !name.empty() ? plot->MeasureQuantity(name) : nullptr;
    // Empty names are unbound silently; only a named row that resolves to nothing is logged.
    if (result == nullptr && !name.empty()) log_->Error("Pane grid", "Invalid quantity " + name);
    paneResults_[static_cast<std::size_t>(row)] = result;
    // Tells the cell delegate whether to draw this name as unbound.
    if (nameItem != nullptr) nameItem->setData(TPaneCellDelegate::UnboundRole, result == nullptr);
  }
  grdPane->viewport()->update();
}

// False for any row outside the bound list, such as -1, and for a row whose result is null.
bool TfrmTavrMain::PaneRowBound(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < paneResults_.size() &&
         paneResults_[static_cast<std::size_t>(row)] != nullptr;
}

void TfrmTavrMain::PaneMouseDown(Qt::MouseButton button, const QPoint& position) {
  // The name column fits "DYmax" plus 15 pixels, and the value column takes the rest less 8, never
  // below zero: a 200-pixel grid with a 60-pixel name column gives 132.
  const int nameWidth = QFontMetrics(grdPane->font()).horizontalAdvance("DYmax") + 15;
  grdPane->setColumnWidth(0, nameWidth);
  grdPane->setColumnWidth(1, std::max(0, grdPane->width() - nameWidth - 8));
  if (button == Qt::RightButton && popPaneGrid != nullptr)
    popPaneGrid->popup(grdPane->viewport()->mapToGlobal(position));
}

void TfrmTavrMain::RefreshPlotTree() {
  // Nothing is refilled while closing, without a plot, or while the tree is hidden.
  if (closing_ || plot == nullptr || !treePlot->isVisible()) return;
  plot->FillTree(*treeSink_, false);
}

void TfrmTavrMain::TreeMouseDown(Qt::MouseButton button, bool doubleClick, const QPoint& position) {
  if (plot == nullptr) return;
  QTreeWidgetItem* item = treePlot->itemAt(position);
  // A click beside every item selects the tree's current item instead.
  if (item == nullptr) item = treePlot->currentItem();
  if (item != nullptr) {
    const st_PlotTreeObject object = treeSink_->ObjectOf(item);
    plot->SelectedObject = object.Object;
    plot->SelectedKind = GetFoilObjectType(object.Object);
  }
  // The popup opens at the click in screen coordinates, even when no item was found to select.
  if (button == Qt::RightButton && plot->OnContextPopup) {
    const QPoint global = treePlot->viewport()->mapToGlobal(position);
    plot->OnContextPopup(TPoint{global.x(), global.y()});
  } else if (button == Qt::LeftButton && doubleClick && plot->OnObjectDblClick) {
    plot->OnObjectDblClick(*plot);
  }
}
