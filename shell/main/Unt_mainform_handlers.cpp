// The handlers of the main window's plot, frame, track, option and tool actions: most
// forward to the plot control or the option set; Open, the option actions, the two style
// presets, the track-data editor and the measure markers carry their own steps.
#include <QAction>
#include <QPlainTextEdit>
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "common/Unt_thisexefile.h"
#include "options/Unt_optionsset.h"
#include "platform/Dialogs.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_volatiledrawer.h"
#include "shell/actions/Unt_actions.h"
#include "shell/services/Unt_filedialog.h"
#include "shell/main/Unt_mainform.h"
#include "shell/editor/Unt_syneditor.h"

namespace {

constexpr const char* kOpenFilter =
    "All files|*"
    "|Tavrion files (.tvx,.tvxz)|*.tvx;*.tvxz"
    "|All data files (.tvl,.tvlz,.txt,.out,.dat)|*.tvl;*.tvlz;*.txt;*.out;*.dat";

// The names of a comma-separated list, each trimmed.
std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    names.push_back(nms_TavCommon::Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

// Time-like results ("tmin", "tmax") and the abscissa "x" lie on the x axis: a vertical line.
bool IsAbscissaQuantity(const std::string& name) { return name == "x" || (!name.empty() && name[0] == 't'); }

}  // namespace

// ---- Forwarding --------------------------------------------------------------------------

void TfrmTavrMain::actClearFrameExecute() {
  if (cls_Frame* frame = plot->GetCurrentFrame()) frame->ClearTracks();
  plot->Invalidate();
}
void TfrmTavrMain::actToggleScaleXExecute() { plot->ToggleScaleX(); }
void TfrmTavrMain::actToggleScaleYExecute() { plot->ToggleScaleY(); }
void TfrmTavrMain::actLegendToggleExecute() { plot->ToggleLegend(); }
void TfrmTavrMain::actGridToggleExecute() { plot->ToggleGrid(); }
// -1 more lines, +1 fewer.
void TfrmTavrMain::actGridPExecute() { plot->StepGrid(-1); }
void TfrmTavrMain::actGridMExecute() { plot->StepGrid(+1); }
void TfrmTavrMain::actZoomPExecute() { plot->DefaultZoom(true); }
void TfrmTavrMain::actZoomMExecute() { plot->DefaultZoom(false); }
void TfrmTavrMain::actRemoveTrackExecute() { plot->RemoveCurrentTrack(); }
void TfrmTavrMain::actMarkPointsExecute() { plot->ToggleMarkPoints(); }
void TfrmTavrMain::actStrokeLinesExecute() { plot->ToggleStrokeLines(); }
void TfrmTavrMain::actFillAreaExecute() { plot->ToggleFillArea(); }
void TfrmTavrMain::actDrawHistogramsExecute() { plot->ToggleDrawHistograms(); }
void TfrmTavrMain::actTrackStatisticsExecute() { plot->ShowTrackStatistics(); }

void TfrmTavrMain::actMeasureAbscissaExecute() {
  plot->Drawer->ViewAbscissaLine = !plot->Drawer->ViewAbscissaLine;
  plot->Invalidate();
}
void TfrmTavrMain::actMeasureOrdinateExecute() {
  plot->Drawer->ViewOrdinateLine = !plot->Drawer->ViewOrdinateLine;
  plot->Invalidate();
}
void TfrmTavrMain::actMeasureSlopeExecute() {
  plot->Drawer->ViewSlopeLine = !plot->Drawer->ViewSlopeLine;
  plot->Invalidate();
}

void TfrmTavrMain::actDemoExecute() {
  log_->Entry("Action", "Demo requested");
  plot->Demo();
}
void TfrmTavrMain::actExperimentalStuffExecute() { plot->ExperimentalStuff(); }
void TfrmTavrMain::actTrySomethingExecute() { plot->TrySomething(); }

void TfrmTavrMain::actEasterEggExecute() {
  if (easterEggRuns_++ % 2 == 0)
    plot->EasterEggShapes(100);
  else
    plot->EasterEggCurve(100);
}

void TfrmTavrMain::actUpdateExecute() {
  const std::string error = nms_TavCommon::ShellOpen(thisExe_->WebPage, "");
  if (!error.empty()) log_->Error(error, "");
}

// Owned by this window: it goes with it, and closing it with unsaved text asks first.
void TfrmTavrMain::actTextEditorExecute() {
  auto* editor = new TfrmSynEditor(this);
  editor->ShowModeless();
}

// ---- Open --------------------------------------------------------------------------------

void TfrmTavrMain::actOpenExecute() {
  cls_FileDialog dialog;
  dialog.Parent = this;
  dialog.Options.set(ofAllowMultiSelect);
  dialog.Filter = kOpenFilter;
  dialog.FilterIndex = 1;
  dialog.FileName.clear();
  dialog.InitialDir = options_->DefaultDir.Value;
  bool chosen = false;
  {
    TModalLoop modal;
    chosen = dialog.ExecuteOpen();
  }
  if (!chosen) {
    log_->Entry("FileDialog", dialog.ErrorText);
    return;
  }
  const std::vector<std::string> files = dialog.Files->Lines();
  // An Abort pressed while nothing ran belongs to no work: it must not stop this list.
  abortRequest_ = false;
  RunWork([&] {
    for (const std::string& file : files) {
      if (TakeAbortRequest()) {
        log_->Warning("UserAbort", "Operation aborted by user");
        return;
      }
      ProcessFiles(file, "", false);
    }
  });
}

// ---- Options -----------------------------------------------------------------------------

void TfrmTavrMain::actReadOptionsExecute() { options_->Read(options_->List, GetIniFilePath()); }

void TfrmTavrMain::actStoreOptionsExecute() {
  options_->Store(options_->List, GetIniFilePath());
  options_->Read(options_->List, GetIniFilePath());
}

void TfrmTavrMain::actSetDefaultsExecute() {
  options_->SetDefaults(options_->List);
  ApplyOptions();
  ApplyDockSites();
}

void TfrmTavrMain::actEditOptionsExecute() {
  const std::string path = GetIniFilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    log_->Warning("Edit options", "INI file does not exists, I'll create a new one");
    actStoreOptionsExecute();
  }
  int answer = mrCancel;
  {
    TfrmSynEditor editor(this);
    editor.LoadFromFile(path);
    TModalLoop modal;
    answer = editor.ShowModal();
  }
  if (answer == mrYes) actReadOptionsExecute();
}

void TfrmTavrMain::actSetStylePlainExecute() {
  SetPlainStyle(*options_);
  ApplyOptions();
  ApplyDockSites();
}

void TfrmTavrMain::actSetStylePSpiceExecute() {
  SetPSpiceStyle(*options_);
  ApplyOptions();
  ApplyDockSites();
}

// ---- Track data --------------------------------------------------------------------------

namespace {

// A text whose every line is blank would leave the track without a sample.
bool HasSampleLine(const TStrings& lines) {
  return std::any_of(lines.Lines().begin(), lines.Lines().end(),
                     [](const std::string& line) { return !nms_TavCommon::Trim(line).empty(); });
}

// Two lines of the message pane, each short enough to be read without scrolling.
const char* const kNoSampleLine[] = {
    "Apply refused: the text holds no sample line, and the track keeps its samples.",
    "Write one line per sample (abscissa, TAB, ordinate), or use Remove track to remove the track."};

// The editor's message pane holds these messages alone, at one position.
void ShowOnlyMessages(TfrmSynEditor& editor, std::initializer_list<std::string> texts, std::uint32_t line,
                      std::uint32_t character) {
  editor.ctrMemo->clear();
  editor.MessagePositions.clear();
  for (const std::string& text : texts) editor.AddMessage(text, line, character);
}

}  // namespace

// The whole text is read before any sample changes; a line that does not read keeps the
// editor open at that line with the error, the track and the edits as they were. A text
// without any sample line is refused while the editor stays open: emptying the track that
// way could not be undone, and Remove track is the way to remove one.
void TfrmTavrMain::actTrackDataExecute() {
  // The enabled state may lag behind a track just removed.
  cls_Track* track = plot->GetCurrentTrack();
  if (track == nullptr) return;
  TfrmSynEditor editor(this);
  {
    TStrings lines;
    track->ToStrings(lines);
    editor.SetLines(lines);
  }
  editor.OnApplyQuery = [&editor] {
    TStrings lines;
    editor.GetLines(lines);
    if (HasSampleLine(lines)) return true;
    ShowOnlyMessages(editor, {kNoSampleLine[0], kNoSampleLine[1]}, 1, 1);
    editor.GotoPosition(editor.MessagePositions.front());
    editor.synEditor->setFocus();
    return false;
  };
  for (;;) {
    int answer = mrCancel;
    {
      TModalLoop modal;
      answer = editor.ShowModal();
    }
    // The nested loop may have run work that removed the track.
    if (answer != mrYes || !plot->TrackListed(track)) break;
    TStrings lines;
    editor.GetLines(lines);
    try {
      track->FromStrings(lines);
      break;
    } catch (const nms_TavCommon::EParsingError& e) {
      log_->Error("Track data", e.Message);
      ShowOnlyMessages(editor, {e.Message}, e.Line, e.Character);
    }
  }
  plot->Invalidate();
}

// ---- Measure markers ---------------------------------------------------------------------

int TfrmTavrMain::RemoveMeasureMarkers(cls_Markers& markers) {
  const std::vector<cls_Marker*> taken = markers.Extract([](const cls_Marker& m) { return m.MeasureMarker; });
  // Unlisted first, so the selection and the tree let go of a consistent list.
  for (cls_Marker* marker : taken) plot->ForgetSelection(marker);
  for (cls_Marker* marker : taken) delete marker;
  return static_cast<int>(taken.size());
}

// Qt has flipped the check already: checked now means the markers are asked for.
void TfrmTavrMain::actViewMeasureMarkersExecute() {
  QAction* action = Actions()->Action(aiViewMeasureMarkers);
  if (!action->isChecked()) {
    // Every frame's, also those made while another frame was current.
    TStrings names;
    std::vector<cls_Frame*> frames;
    plot->ListFrames(names, frames);
    for (cls_Frame* frame : frames) RemoveMeasureMarkers(frame->Markers);
    RefreshPlotTree();
    plot->Invalidate();
    return;
  }
  cls_Frame* frame = plot->GetCurrentFrame();
  if (frame == nullptr) {
    action->setChecked(false);
    plot->Invalidate();
    return;
  }
  for (const std::string& name : SplitNames(options_->MeasureMarkers.Value)) {
    double* result = plot->MeasureQuantity(name);
    if (result == nullptr) {
      log_->Error("MeasureMarkers", "Unknown quantity " + name);
      continue;
    }
    auto* marker = new cls_Marker(frame);
    marker->MeasureMarker = true;
    marker->Link(result);
    marker->Vertical = IsAbscissaQuantity(name);
    marker->Prefix = name + ": ";
    frame->Markers.Add(marker);
  }
  RefreshPlotTree();
  plot->Invalidate();
}

// ---- Style presets -----------------------------------------------------------------------

namespace {

// The settings both presets share.
void SetCommonStyle(cls_OptionsSet& o) {
  o.FloatPrecision.Value = 12;
  o.FloatDigits.Value = 2;
  o.FormColor.Value = 0xD8E9EC;
  o.EnableToolbar.Value = true;
  o.PlotMargin.Value = 5;
  o.FrameBorder.Value = 1;
  o.LegendSpacing.Value = 5;
  o.LegendStrokeLength.Value = 30;
  o.VGridDivs.FromString("1\f2\f5");
  o.HGridDivs.FromString("1\f2\f5");
  o.GridLinesStyle.FromString("...");
  o.TrackLineWeight.Value = 1;
  o.TrackLineStyle.FromString("___");
  o.TrackMarkPoints.Value = false;
  o.TrackStrokeLines.Value = true;
  o.TrackFillAreas.Value = false;
  o.TrackDrawHistograms.Value = false;
  o.MarkZoneStyle.FromString("xx");
  o.DefaultPan.Value = 10;
  o.CoastingTau.Value = 0;
  o.ContinuousPan.Value = 0;
  o.ZoomPerc.Value = 50;
  o.SelRectLineStyle.FromString("...");
  o.ViewAbscissaLine.Value = true;
  o.ViewOrdinateLine.Value = true;
  o.ViewSlopeLine.Value = false;
  o.MeasureLinesStyle.FromString("_ _");
  o.VolatileFont.FromString("Verdana,12,0x0,b");
}

}  // namespace

void TfrmTavrMain::SetPlainStyle(cls_OptionsSet& o) {
  SetCommonStyle(o);
  o.EnableMainMenu.Value = false;
  o.Toolbar.FromString("Open,Export,Print,SEP,SEP,FitToAxes,SEP,SEP,PanMode,ZoomMode,MeasureMode,SEP,SEP,StayOnTop,Exit");
  o.LogSite.FromString("Bottom");
  o.PaneSite.FromString("Right");
  o.AutoPane.Value = false;
  o.PrintMargin.Value = 3;
  o.FirstMode.FromString("ZoomMode");
  o.PlotFont.FromString("Verdana,12,0x0");
  o.PlotAlsoOnMargins.Value = false;
  o.CenterTitle.Value = true;
  o.TitleMag.Value = 120;
  o.FrameMarginX.Value = 70;
  o.FrameMarginY.Value = 40;
  o.FrameColor.Value = 0xFFFFFF;
  o.AxesColor.Value = 0x000000;
  o.CenterAxesLabels.Value = true;
  o.LegendColor.Value = 0xFFFFFF;
  o.VGridDist.Value = 40;
  o.HGridDist.Value = 25;
  o.GridColor.Value = 0x808080;
  o.LabelFont.FromString("Small Fonts,6,0x0");
  o.TrackLineColorSeed.Value = 0x0000FF;
  o.TrackPointStyle.FromString("+");
  o.MarkColor.Value = 0x808080;
  o.SuddenZoom.Value = false;
  o.SelRectLineColor.Value = 0x808080;
  o.SelRectAreaColor.Value = 0x808080;
  o.MeasureMarkers.FromString("ymin,ymax,avg");
  o.MeasureLinesColor.Value = 0x808080;
  o.PencilColor.Value = 0x808080;
  o.PencilSize.Value = 1;
  o.HighlighterColor.Value = 0x00FFFF;
  o.HighlighterSize.Value = 40;
}

// PlotAlsoOnMargins, CenterTitle, TitleMag and CenterAxesLabels stay as they are.
void TfrmTavrMain::SetPSpiceStyle(cls_OptionsSet& o) {
  SetCommonStyle(o);
  o.EnableMainMenu.Value = true;
  o.Toolbar.FromString(
      "Open,Export,Print,SEP,SEP,SEP,LockX,LockY,FitToAxes,SEP,SEP,SEP,SelectMode,EditMode,PanMode,ZoomMode,"
      "MeasureMode,PenMode");
  o.LogSite.FromString("Right");
  o.PaneSite.FromString("Bottom");
  o.AutoPane.Value = true;
  o.PrintMargin.Value = 5;
  o.FirstMode.FromString("PanMode");
  o.PlotFont.FromString("Fixedsys,8,0xADAAAD");
  o.FrameMarginX.Value = 30;
  o.FrameMarginY.Value = 20;
  o.FrameColor.Value = 0x000000;
  o.AxesColor.Value = 0x525552;
  o.LegendColor.Value = 0xADAAAD;
  o.VGridDist.Value = 30;
  o.HGridDist.Value = 15;
  o.GridColor.Value = 0xADAAAD;
  o.LabelFont.FromString("Fixedsys,8,0xADAAAD");
  o.TrackLineColorSeed.Value = 0x5255FF;
  o.TrackPointStyle.FromString("q");
  o.MarkColor.Value = 0x849C84;
  o.SuddenZoom.Value = true;
  o.SelRectLineColor.Value = 0xA77B84;
  o.SelRectAreaColor.Value = 0xC6F0F0;
  o.MeasureMarkers.FromString("tmin,tmax,avg,rms");
  o.MeasureLinesColor.Value = 0xE91984;
  o.PencilColor.Value = 0x00FFFF;
  o.PencilSize.Value = 3;
  o.HighlighterColor.Value = 0xFFA5A5;
  o.HighlighterSize.Value = 50;
}
