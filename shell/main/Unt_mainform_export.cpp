// The main window's export, snapshot, copy-cells and print actions: hands the window's
// options, busy state, progress and back buffer to the export and print units, which do
// the work.
#include <QTableWidget>
#include <algorithm>

#include "common/Unt_log.h"
#include "common/Unt_thisexefile.h"
#include "options/Unt_optionsset.h"
#include "platform/qt/PlotWidget.h"
#include "platform/qt/QtTextMeasurer.h"
#include "plot/Unt_tavrion.h"
#include "shell/export/Unt_exportplot.h"
#include "shell/help/Unt_htmlhelp.h"
#include "shell/main/Unt_mainform.h"
#include "shell/export/Unt_printer.h"

namespace {

// The window as the exports see it: the options read at each use.
class TMainFormExportHost final : public nms_ExportPlot::IExportHost {
public:
  TMainFormExportHost(TfrmTavrMain& form, const cls_OptionsSet& options, std::string exeFolder)
      : form_(form), options_(options), exeFolder_(std::move(exeFolder)) {}

  nms_ExportPlot::st_ExportSettings Settings() const override {
    nms_ExportPlot::st_ExportSettings settings;
    settings.DefaultDir = options_.DefaultDir.Value;
    settings.ExeFolder = exeFolder_;
    settings.DataDelimiter = options_.DataDelimiter.Value;
    settings.PromptOverwrite = options_.PromptOverwrite.Value;
    settings.MetafileMagnification = options_.MetafileMagnification.Value;
    settings.SnapshotAction = options_.SnapshotAction.Value;
    return settings;
  }
  void SetBusy(bool on) override { form_.SetBusy(on); }
  void OnGraphicProgress(int stage, int percent, const std::string& message) override {
    form_.OnGraphicProgress(stage, percent, message);
  }
  void PaintPending() override {
    if (form_.plotWidget != nullptr) form_.plotWidget->PaintPending();
  }

private:
  TfrmTavrMain& form_;
  const cls_OptionsSet& options_;
  std::string exeFolder_;
};

}  // namespace

struct TfrmTavrMain::st_MainFormExport {
  st_MainFormExport(TfrmTavrMain& form, cls_OptionsSet& options, const std::string& exeFolder)
      : Host(form, options, exeFolder), Export(*form.plot, form.Log(), Host, Clipboard, Measurer) {}

  TMainFormExportHost Host;
  nms_ExportPlot::TQtClipboardService Clipboard;
  TQtTextMeasurer Measurer;
  nms_ExportPlot::cls_PlotExport Export;
};

nms_ExportPlot::cls_PlotExport& TfrmTavrMain::PlotExport() {
  if (!export_) export_ = std::make_shared<st_MainFormExport>(*this, *options_, exeStandIn_);
  return export_->Export;
}

void TfrmTavrMain::actExportExecute() { PlotExport().ExportAction(); }

void TfrmTavrMain::actExportFrameToTextExecute() { PlotExport().ExportFrameToText(); }

void TfrmTavrMain::actExportFrameToMatlabExecute() { PlotExport().ExportFrameToMatlab(); }

void TfrmTavrMain::actSnapshotExecute() { PlotExport().Snapshot(); }

// The rows of the grid's selection, from the top of its first selected row to the bottom
// of its last; without a selection the current row.
void TfrmTavrMain::actCopyGridExecute() {
  std::vector<nms_ExportPlot::st_GridRow> rows(static_cast<std::size_t>(std::max(0, grdPane->rowCount())));
  for (int row = 0; row < grdPane->rowCount(); ++row) {
    const QTableWidgetItem* name = grdPane->item(row, 0);
    const QTableWidgetItem* value = grdPane->item(row, 1);
    if (name != nullptr) rows[static_cast<std::size_t>(row)].Name = name->text().toUtf8().toStdString();
    if (value != nullptr) rows[static_cast<std::size_t>(row)].Value = value->text().toUtf8().toStdString();
  }
  int top = -1, bottom = -1;
  for (const QTableWidgetSelectionRange& range : grdPane->selectedRanges()) {
    top = top < 0 ? range.topRow() : std::min(top, range.topRow());
    bottom = std::max(bottom, range.bottomRow());
  }
  PlotExport();  // makes the clipboard service with the export work at the first use
  nms_ExportPlot::CopyCells(rows, top, bottom, grdPane->currentRow(), export_->Clipboard);
}

// The screen bitmap is what the screen shows: a pending picture is painted first. The
// dialogs run nested event loops; the print unit keeps nothing of the plot across them but
// the control, which lives as long as the window.
void TfrmTavrMain::actPrintExecute() {
  nms_Printer::TQtPrintServices qtServices(this, [this] { ShowHelpTopic(hcPrintMode); });
  nms_Printer::st_PrintJob job;
  job.Plot = plot;
  job.Log = log_.get();
  job.Services = printServices_ != nullptr ? printServices_ : &qtServices;
  job.PrintMargin = options_->PrintMargin.Value;
  job.PrintInfoText = options_->PrintInfoText.Value;
  job.SetBusy = [this](bool on) { SetBusy(on); };
  job.Progress = [this](int percent, bool& abort) { OnProgress(percent, abort); };
  job.PaintPending = [this] {
    if (plotWidget != nullptr) plotWidget->PaintPending();
  };
  nms_Printer::PrintPlot(job);
}
