#include "shell/actions/Unt_applyoptions.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "options/Unt_inifile.h"
#include "options/Unt_optionsset.h"
#include "platform/AsciiText.h"
#include "platform/FormatSettings.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_volatiledrawer.h"
#include "shell/actions/Unt_applyoptions_keys.h"
#include "shell/actions/Unt_localeseparators.h"

namespace nms_ApplyOptions {

st_StatusBarLayout StatusBarLayoutFor(int pointSize) {
  st_StatusBarLayout layout;
  if (pointSize <= 0) return layout;
  // Whole numbers: 2.2 x s in doubles could land a hair below an integer.
  layout.Height = pointSize * 22 / 10;
  layout.Panels[0] = 22 * pointSize;
  layout.Panels[1] = 20 * pointSize;
  layout.Panels[2] = 9 * pointSize;
  return layout;
}

int ModeOfName(const std::string& shortName) {
  static const std::pair<const char*, int> kModes[] = {{"SelectMode", 1}, {"PanMode", 2},  {"ZoomMode", 3},
                                                       {"MeasureMode", 4}, {"EditMode", 5}, {"PenMode", 6}};
  for (const auto& [name, mode] : kModes)
    if (shortName == name) return mode;
  return 0;
}

namespace {

// The warning of a font text that does not read; `kept` is what stays in force.
void WarnBadFont(cls_Log* log, const std::string& option, const std::string& text, const EConvertError& error,
                 const std::string& kept) {
  if (log != nullptr)
    log->Warning(option, AccentQuoted(text) + " is not a valid font (" + error.Message + "), keeping " +
                             AccentQuoted(kept));
}

}  // namespace

bool ApplyFontText(const std::string& option, const std::string& text, TFont& font, cls_Log* log) {
  TFont read = font;
  try {
    nms_TavCommon::StrToFont(text, &read);
  } catch (const EConvertError& e) {
    WarnBadFont(log, option, text, e, nms_TavCommon::FontToStr(font));
    return false;
  }
  font = read;
  return true;
}

bool ApplyFontOptionText(const std::string& option, const std::string& text, std::string& fontText, cls_Log* log) {
  TFont check;
  try {
    nms_TavCommon::StrToFont(text, &check);
  } catch (const EConvertError& e) {
    WarnBadFont(log, option, text, e, fontText);
    return false;
  }
  fontText = text;
  return true;
}

}  // namespace nms_ApplyOptions

namespace {

std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  nms_TavCommon::SplitText(pieces, text, ',');
  return pieces;
}

// |v|, held within the int range (|MinInt| has no int).
int AbsoluteInt(int v) { return v == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(v); }

// The widest pen the options may set, in pixels: far wider than any sensible line, and even
// at the scale of a print well inside the reach of the raster canvas's line drawing.
constexpr int MaxPenWidth = 1000;

// The largest gap between frames: it leaves a single frame at least one pixel each way on
// the largest screen, where a window at most as large as the screen shows it.
int LargestPlotMargin() {
  int side = 0;
  for (const QScreen* screen : QGuiApplication::screens())
    side = std::max(side, std::min(screen->geometry().width(), screen->geometry().height()));
  if (side <= 0) side = QWIDGETSIZE_MAX;
  return (side - 1) / 2;
}

// The value held within [low, high], with a warning when it was not.
int Bounded(cls_Log* log, const char* option, int value, int low, int high) {
  const int bounded = std::clamp(value, low, high);
  if (bounded != value && log != nullptr)
    log->Warning(option, std::to_string(value) + " is out of range " + std::to_string(low) + ".." +
                             std::to_string(high) + ", using " + std::to_string(bounded));
  return bounded;
}

}  // namespace

cls_OptionsApplier::cls_OptionsApplier(cls_OptionsSet& options, cls_Tavrion& plot, IOptionsWindow& window,
                                       st_ActionList actions, cls_Log* log, std::string exeFolder)
    : options_(options),
      plot_(plot),
      window_(window),
      actions_(std::move(actions)),
      log_(log),
      exeFolder_(std::move(exeFolder)) {}

void cls_OptionsApplier::Attach() {
  options_.OnRead = [this] { ApplyOptions(); };
  options_.OnStore = [this] { BeforeStoreOptions(); };
  options_.OnStored = [this] { AfterStoreOptions(); };
}

void cls_OptionsApplier::ApplyOptions() {
  ApplyDefaultFolder();
  ApplySeparators();
  ApplyFirstMode();
  window_.ShowMainMenu(options_.EnableMainMenu.Value);
  window_.SetFormColor(options_.FormColor.Value);
  ApplyToolbar();
  ApplyContextMenus();
  ApplyStatusBar();
  plot_.FloatPrecision = options_.FloatPrecision.Value;
  plot_.FloatDigits = options_.FloatDigits.Value;
  ApplyExperimental();
  ApplyPane();
  ApplyPlotControl();
  ApplyFrameDefaults();
  ApplyObjectDefaults();
  ApplyGridDefaults();
  ApplyTrackDefaults();
  ApplyMarkerOverlay();
  ApplyPanZoom();
  ApplyDrawer();
  ApplyPlotKeys();
  ApplyShortCuts();
  plot_.ApplyOptionsToFrames();
  plot_.Invalidate();
}

void cls_OptionsApplier::BeforeStoreOptions() {
  storingExe_ = options_.DefaultDir.ToString() == exeFolder_;
  if (storingExe_) options_.DefaultDir.FromString("exe");
}

void cls_OptionsApplier::AfterStoreOptions() {
  if (storingExe_ && options_.DefaultDir.ToString() == "exe") options_.DefaultDir.FromString(exeFolder_);
  storingExe_ = false;
}

void cls_OptionsApplier::ApplyDefaultFolder() {
  if (LowerAscii(nms_TavCommon::Trim(options_.DefaultDir.ToString())) == "exe")
    options_.DefaultDir.FromString(exeFolder_);
}

// "?" takes the system locale's separator where a data file can use it (the log says
// which it took, and why not when it did not). No settings announcement tells of a change
// of the locale here: "?" stands for the locale the program started in. An explicit
// separator beside a "?" stays in force.
void cls_OptionsApplier::ApplySeparators() {
  const char decimal = options_.DecimalSeparator.Value, thousand = options_.ThousandSeparator.Value;
  TFormatSettings system;
  if (decimal == '?' || thousand == '?') {
    const nms_LocaleSeparators::st_Choice choice =
        nms_LocaleSeparators::Choose(LocaleNumbers ? LocaleNumbers() : nms_LocaleSeparators::SystemLocaleNumbers(),
                                     decimal, thousand, options_.ExpectedDelimiters.Value);
    system = choice.Separators;
    if (log_ != nullptr) {
      for (const nms_LocaleSeparators::st_Choice::st_Line& line : choice.Lines) {
        if (line.Warning)
          log_->Warning(line.Text, "");
        else
          log_->SubEntry(line.Text, 0);
      }
    }
  }
  ::ApplySeparators(decimal, thousand, system);
  // A thousand separator that is the decimal one would read 0.5 as 5: ThousandSeparator,
  // the second of the two, is refused, and numbers are read without thousand separator.
  TFormatSettings& s = FormatSettings();
  if (s.DecimalSeparator == s.ThousandSeparator) {
    if (log_ != nullptr)
      log_->Error("Decimal and thousand separators are identical! (" + std::string(1, s.DecimalSeparator) +
                  ") ThousandSeparator is refused: numbers are read without thousand separator");
    s.ThousandSeparator = '\0';
  }
}

// Only the six modes: running any other action from here would run it while the window is
// still being built, and the option actions would read the options again from inside
// their own application, without end.
void cls_OptionsApplier::ApplyFirstMode() {
  const std::string text = options_.FirstMode.ToString();
  const int mode = nms_ApplyOptions::ModeOfName(nms_TavCommon::Trim(text));
  if (mode == 0) {
    if (log_ != nullptr) log_->Warning("FirstMode '" + text + "' is not a valid mode");
    return;
  }
  plot_.SetMode(static_cast<PlotMode>(mode));
}

void cls_OptionsApplier::ApplyToolbar() {
  QToolBar& toolbar = window_.MainToolbar();
  toolbar.hide();
  nms_Declarations::BuildToolbar(toolbar, Pieces(options_.Toolbar.ToString()), actions_, log_);
  toolbar.setVisible(options_.EnableToolbar.Value);
}

void cls_OptionsApplier::ApplyContextMenus() {
  MenuIndices object, frame, track;
  nms_Declarations::ParseMenuDeclaration(Pieces(options_.ObjectMenu.ToString()), object, actions_, log_);
  nms_Declarations::ParseMenuDeclaration(Pieces(options_.FrameMenu.ToString()), frame, actions_, log_);
  nms_Declarations::ParseMenuDeclaration(Pieces(options_.TrackMenu.ToString()), track, actions_, log_);
  window_.SetContextMenus(object, frame, track);
}

void cls_OptionsApplier::ApplyStatusBar() {
  const int pointSize = window_.StatusBarPointSize();
  if (pointSize > 0) window_.SetStatusBarLayout(nms_ApplyOptions::StatusBarLayoutFor(pointSize));
}

void cls_OptionsApplier::ApplyExperimental() {
  if (QAction* action = nms_Declarations::FindActionByName(actions_, "ExperimentalStuff"))
    action->setEnabled(options_.DevelopMode.Value);
}

void cls_OptionsApplier::ApplyPane() {
  window_.SetPaneQuantities(Pieces(options_.PaneQuantities.ToString()));
  window_.BindPaneQuantities();
}

void cls_OptionsApplier::ApplyPlotControl() {
  plot_.SampPerPix = options_.SampPerPix.Value;
  nms_ApplyOptions::ApplyFontText("PlotFont", options_.PlotFont.ToString(), plot_.Font, log_);
  // A negative gap would let the frames overlap and leave the control; a huge one leaves
  // them no pixel.
  plot_.PlotMargin = Bounded(log_, "PlotMargin", options_.PlotMargin.Value, 0, LargestPlotMargin());
  plot_.LagThreshold = static_cast<std::uint32_t>(options_.LagThreshold.Value);
  plot_.Timeout = static_cast<std::uint32_t>(options_.Timeout.Value);
}

void cls_OptionsApplier::ApplyFrameDefaults() {
  cls_Frame::PlotAlsoOnMargins = options_.PlotAlsoOnMargins.Value;
  cls_Frame::CenterTitle = options_.CenterTitle.Value;
  cls_Frame::TitleMag = options_.TitleMag.Value;
  cls_Frame::FrameBorder = options_.FrameBorder.Value;
  cls_Frame::FrameMarginX = options_.FrameMarginX.Value;
  cls_Frame::FrameMarginY = options_.FrameMarginY.Value;
  cls_Frame::FrameColor = options_.FrameColor.Value;
}

void cls_OptionsApplier::ApplyObjectDefaults() {
  cls_Axes::CenterAxesLabels = options_.CenterAxesLabels.Value;
  cls_Axes::AxesColor = options_.AxesColor.Value;
  cls_Legend::LegendSpacing = options_.LegendSpacing.Value;
  cls_Legend::LegendStrokeLength = options_.LegendStrokeLength.Value;
  cls_Legend::LegendColor = options_.LegendColor.Value;
}

void cls_OptionsApplier::ApplyGridDefaults() {
  cls_Grid::VGridDist = AbsoluteInt(options_.VGridDist.Value);
  cls_Grid::HGridDist = AbsoluteInt(options_.HGridDist.Value);
  cls_Grid::VGridDivs = options_.VGridDivs.ToString();
  cls_Grid::HGridDivs = options_.HGridDivs.ToString();
  cls_Grid::GridLinesStyle = options_.GridLinesStyle.Value;
  cls_Grid::GridColor = options_.GridColor.Value;
  // The frames read the text again for every grid: one that does not read in full is not
  // handed on, so that every frame keeps its label font.
  nms_ApplyOptions::ApplyFontOptionText("LabelFont", options_.LabelFont.ToString(), cls_Grid::LabelFont, log_);
}

void cls_OptionsApplier::ApplyTrackDefaults() {
  cls_Track::TrackLineWeight = options_.TrackLineWeight.Value;
  cls_Track::TrackLineColorSeed = options_.TrackLineColorSeed.Value;
  cls_Track::TrackLineStyle = options_.TrackLineStyle.Value;
  cls_Track::TrackPointStyle = options_.TrackPointStyle.Value;
  cls_Track::TrackMarkPoints = options_.TrackMarkPoints.Value;
  cls_Track::TrackStrokeLines = options_.TrackStrokeLines.Value;
  cls_Track::TrackFillAreas = options_.TrackFillAreas.Value;
  cls_Track::TrackDrawHistograms = options_.TrackDrawHistograms.Value;
  cls_Marker::MarkerLineWeight = options_.MarkerLineWeight.Value;
  cls_Marker::MarkerLineColor = options_.MarkerLineColor.Value;
  cls_Marker::MarkerLineStyle = options_.MarkerLineStyle.Value;
}

void cls_OptionsApplier::ApplyMarkerOverlay() {
  plot_.Drawer->MarkColor = options_.MarkColor.Value;
  plot_.Drawer->MarkZoneStyle = options_.MarkZoneStyle.Value;
}

// The options are in milliseconds and in percent of a displacement per tick; the plot
// control counts in seconds and in a factor.
void cls_OptionsApplier::ApplyPanZoom() {
  plot_.DefaultPan = options_.DefaultPan.Value;
  plot_.CoastingTau = options_.CoastingTau.Value * 0.001;
  plot_.ContinuousPan = options_.ContinuousPan.Value * 0.03;
  plot_.SuddenZoom = options_.SuddenZoom.Value;
  plot_.ZoomPerc = options_.ZoomPerc.Value;
}

void cls_OptionsApplier::ApplyDrawer() {
  cls_VolatileDrawer& drawer = *plot_.Drawer;
  drawer.SelRectLineStyle = options_.SelRectLineStyle.Value;
  drawer.SelRectLineColor = options_.SelRectLineColor.Value;
  drawer.SelRectAreaColor = options_.SelRectAreaColor.Value;
  drawer.SetMeasureLinesColor(options_.MeasureLinesColor.Value);
  drawer.MeasureLinesStyle = options_.MeasureLinesStyle.Value;
  drawer.ViewAbscissaLine = options_.ViewAbscissaLine.Value;
  drawer.ViewOrdinateLine = options_.ViewOrdinateLine.Value;
  drawer.ViewSlopeLine = options_.ViewSlopeLine.Value;
  TFont font = *drawer.Font;
  if (nms_ApplyOptions::ApplyFontText("VolatileFont", options_.VolatileFont.ToString(), font, log_))
    drawer.SetFont(font);
  drawer.PencilColor = options_.PencilColor.Value;
  drawer.PencilSize = Bounded(log_, "PencilSize", options_.PencilSize.Value, 0, MaxPenWidth);
  // Integer division rounds toward zero: 31 gives 15 and -31 gives -15.
  drawer.HighlighterRadius =
      Bounded(log_, "HighlighterSize", options_.HighlighterSize.Value, -MaxPenWidth, MaxPenWidth) / 2;
  drawer.HighlighterColor = options_.HighlighterColor.Value;
}

void cls_OptionsApplier::ApplyPlotKeys() {
  plot_.ZoomToggle = options_.ZoomToggle.Value;
  plot_.PanToggle = options_.PanToggle.Value;
  plot_.Reset = options_.Reset.Value;
  plot_.Do = options_.Do.Value;
  plot_.Cycle = options_.Cycle.Value;
  plot_.Prior = options_.Prior.Value;
  plot_.Next = options_.Next.Value;
  plot_.Minus = options_.Minus.Value;
  plot_.Plus = options_.Plus.Value;
  plot_.Start = options_.Start.Value;
  plot_.End = options_.End.Value;
  plot_.Up = options_.Up.Value;
  plot_.Down = options_.Down.Value;
  plot_.Left = options_.Left.Value;
  plot_.Right = options_.Right.Value;
}

// The section's keys in their order, then the three fixed shortcuts. ToggleLockAxes is
// one key for both lock actions; two actions cannot share a key on Qt (it would fire
// neither), so the x lock, the first of the two in the action list, takes it.
void cls_OptionsApplier::ApplyShortCuts() {
  using nms_ApplyOptions::st_ShortCutAssignment;
  std::vector<st_ShortCutAssignment> list;
  auto add = [&](const std::string& name, TShortCut value, bool sharesPrevious = false) {
    list.push_back({name, nms_Declarations::FindActionByName(actions_, name), value, sharesPrevious});
  };
  for (cls_OptionValue* const* option = options_.List; *option != nullptr; ++option) {
    if ((*option)->Section != "ShortCuts") continue;
    const auto* shortCut = dynamic_cast<const cls_OptionTShortCut*>(*option);
    if (shortCut == nullptr) continue;
    const TShortCut value = shortCut->Value;
    if ((*option)->Key == "ToggleLockAxes") {
      add("LockX", value);
      add("LockY", value, true);
    } else {
      add((*option)->Key, value);
    }
  }
  add("TrySomething", ShortCut(VK_SPACE, scAlt));
  add("EasterEgg", ShortCut(0x5B, scAlt));
  add("Print", ShortCut(0x2A, 0));
  nms_ApplyOptions::AssignShortCuts(list, log_);
}
