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
#include "options/Unt_optionranges.h"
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

using nms_OptionRanges::st_Range;
constexpr int MaxInt = std::numeric_limits<int>::max();

// The ranges of the options that no property page edits: each keeps the plot drawable and
// its value meaningful (those a page edits are in nms_OptionRanges).
// The precision the general number format takes (it would hold any other to these), and
// digits of a number text up to as many as that precision.
constexpr st_Range FloatPrecisionRange{2, 18};
constexpr st_Range FloatDigitsRange{0, 18};
// Milliseconds; the plot keeps them unsigned, where a negative one would wrap round.
constexpr st_Range LagThresholdRange{0, MaxInt};
// Seconds; at 0 every paint of the screen would end before its first frame.
constexpr st_Range TimeoutRange{1, MaxInt};
// Percent of the plot font's size: at 0 or below the title would have no size, and it never
// grows past its margin.
constexpr st_Range TitleMagRange{1, 1000};
// The grid's distances in pixels, asked of the values with their signs dropped (a negative
// distance stands for its size): 0 is no distance at all, which the grid page applies as 1.
constexpr st_Range GridDistRange{1, MaxInt};
// Cursor-key steps (0 steps by the whole plot area), a time constant in milliseconds
// (0 coasts not at all) and a factor of the mouse's displacement: below 0 none has a meaning.
constexpr st_Range DefaultPanRange{0, MaxInt};
constexpr st_Range CoastingTauRange{0, MaxInt};
constexpr st_Range ContinuousPanRange{0, MaxInt};
// Percent: zooming in by 100 or more would shrink the view to a point or turn it inside
// out, and at 0 the zoom keys and the wheel would do nothing.
constexpr st_Range ZoomPercRange{1, 99};
// The widest pen the options may set, in pixels: far wider than any sensible line, and even
// at the scale of a print well inside the reach of the raster canvas's line drawing; the
// highlighter's size may be negative, its radius taking the sign.
constexpr int MaxPenWidth = 1000;
constexpr st_Range PencilSizeRange{0, MaxPenWidth};
constexpr st_Range HighlighterSizeRange{-MaxPenWidth, MaxPenWidth};

// The range of the gap between frames: the largest leaves a single frame at least one pixel
// each way on the largest screen, where a window at most as large as the screen shows it.
st_Range PlotMarginRange() {
  int side = 0;
  for (const QScreen* screen : QGuiApplication::screens())
    side = std::max(side, std::min(screen->geometry().width(), screen->geometry().height()));
  if (side <= 0) side = QWIDGETSIZE_MAX;
  return {0, (side - 1) / 2};
}

// `value` (the option's value, or what the receiver takes of it) when the range holds it;
// otherwise the option's default, with a warning that names the option, the value and the
// range. A default outside the range (the gap on a screen of a few pixels) is held within it.
int Ranged(cls_Log* log, const cls_OptionInt& option, st_Range range, int value) {
  if (range.Holds(value)) return value;
  const int fallback = std::clamp(option.Default, range.Low, range.High);
  if (log != nullptr)
    log->Warning(option.Key, std::to_string(value) + " is out of range " + std::to_string(range.Low) + ".." +
                                 std::to_string(range.High) + ", using the default " + std::to_string(fallback));
  return fallback;
}

int Ranged(cls_Log* log, const cls_OptionInt& option, st_Range range) {
  return Ranged(log, option, range, option.Value);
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
  plot_.FloatPrecision = Ranged(log_, options_.FloatPrecision, FloatPrecisionRange);
  plot_.FloatDigits = Ranged(log_, options_.FloatDigits, FloatDigitsRange);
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
  plot_.SampPerPix = Ranged(log_, options_.SampPerPix, nms_OptionRanges::SampPerPix);
  nms_ApplyOptions::ApplyFontText("PlotFont", options_.PlotFont.ToString(), plot_.Font, log_);
  // A negative gap would let the frames overlap and leave the control; a huge one leaves
  // them no pixel.
  plot_.PlotMargin = Ranged(log_, options_.PlotMargin, PlotMarginRange());
  plot_.LagThreshold = static_cast<std::uint32_t>(Ranged(log_, options_.LagThreshold, LagThresholdRange));
  plot_.Timeout = static_cast<std::uint32_t>(Ranged(log_, options_.Timeout, TimeoutRange));
}

void cls_OptionsApplier::ApplyFrameDefaults() {
  cls_Frame::PlotAlsoOnMargins = options_.PlotAlsoOnMargins.Value;
  cls_Frame::CenterTitle = options_.CenterTitle.Value;
  cls_Frame::TitleMag = Ranged(log_, options_.TitleMag, TitleMagRange);
  cls_Frame::FrameBorder = Ranged(log_, options_.FrameBorder, nms_OptionRanges::LineWeight);
  cls_Frame::FrameMarginX = Ranged(log_, options_.FrameMarginX, nms_OptionRanges::Margin);
  cls_Frame::FrameMarginY = Ranged(log_, options_.FrameMarginY, nms_OptionRanges::Margin);
  cls_Frame::FrameColor = options_.FrameColor.Value;
}

void cls_OptionsApplier::ApplyObjectDefaults() {
  cls_Axes::CenterAxesLabels = options_.CenterAxesLabels.Value;
  cls_Axes::AxesColor = options_.AxesColor.Value;
  cls_Legend::LegendSpacing = Ranged(log_, options_.LegendSpacing, nms_OptionRanges::Margin);
  cls_Legend::LegendStrokeLength = Ranged(log_, options_.LegendStrokeLength, nms_OptionRanges::StrokeLength);
  cls_Legend::LegendColor = options_.LegendColor.Value;
}

void cls_OptionsApplier::ApplyGridDefaults() {
  cls_Grid::VGridDist = Ranged(log_, options_.VGridDist, GridDistRange, AbsoluteInt(options_.VGridDist.Value));
  cls_Grid::HGridDist = Ranged(log_, options_.HGridDist, GridDistRange, AbsoluteInt(options_.HGridDist.Value));
  cls_Grid::VGridDivs = options_.VGridDivs.ToString();
  cls_Grid::HGridDivs = options_.HGridDivs.ToString();
  cls_Grid::GridLinesStyle = options_.GridLinesStyle.Value;
  cls_Grid::GridColor = options_.GridColor.Value;
  // The frames read the text again for every grid: one that does not read in full is not
  // handed on, so that every frame keeps its label font.
  nms_ApplyOptions::ApplyFontOptionText("LabelFont", options_.LabelFont.ToString(), cls_Grid::LabelFont, log_);
}

void cls_OptionsApplier::ApplyTrackDefaults() {
  cls_Track::TrackLineWeight = Ranged(log_, options_.TrackLineWeight, nms_OptionRanges::LineWeight);
  cls_Track::TrackLineColorSeed = options_.TrackLineColorSeed.Value;
  cls_Track::TrackLineStyle = options_.TrackLineStyle.Value;
  cls_Track::TrackPointStyle = options_.TrackPointStyle.Value;
  cls_Track::TrackMarkPoints = options_.TrackMarkPoints.Value;
  cls_Track::TrackStrokeLines = options_.TrackStrokeLines.Value;
  cls_Track::TrackFillAreas = options_.TrackFillAreas.Value;
  cls_Track::TrackDrawHistograms = options_.TrackDrawHistograms.Value;
  cls_Marker::MarkerLineWeight = Ranged(log_, options_.MarkerLineWeight, nms_OptionRanges::LineWeight);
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
  plot_.DefaultPan = Ranged(log_, options_.DefaultPan, DefaultPanRange);
  plot_.CoastingTau = Ranged(log_, options_.CoastingTau, CoastingTauRange) * 0.001;
  plot_.ContinuousPan = Ranged(log_, options_.ContinuousPan, ContinuousPanRange) * 0.03;
  plot_.SuddenZoom = options_.SuddenZoom.Value;
  plot_.ZoomPerc = Ranged(log_, options_.ZoomPerc, ZoomPercRange);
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
  drawer.PencilSize = Ranged(log_, options_.PencilSize, PencilSizeRange);
  // Integer division rounds toward zero: 31 gives 15 and -31 gives -15.
  drawer.HighlighterRadius = Ranged(log_, options_.HighlighterSize, HighlighterSizeRange) / 2;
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
