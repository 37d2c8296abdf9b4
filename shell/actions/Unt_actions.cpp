// The action list of the main window: the table of the 72 actions and the QActions made
// from it.
#include "shell/actions/Unt_actions.h"

#include <QAction>
#include <QActionGroup>
#include <QWidget>

#include "platform/AsciiText.h"
#include "shell/actions/Unt_actions_icons.h"

namespace {

// clang-format off
const std::array<st_ActionDeclaration, aiCount> kTable = {{
    {"actStayOnTop", agPlot, "Plot", "Stay on top", "Force form in foreground", true},
    {"actRefresh", agPlot, "Plot", "Refresh", "Refresh", false},
    {"actAbort", agNone, "", "Abort", "Abort a lengthy operation (typically reading files)", false},
    {"actViewLog", agTools, "Tools", "Log", "Toggle Log window", true},
    {"actSnapshot", agPlot, "Plot", "Snapshot", "Take quickly a plot image", false},
    {"actAddFrame", agFrame, "Frame", "Add frame", "Add frame", false},
    {"actRemoveFrame", agFrame, "Frame", "Remove frame", "Remove frame", false},
    {"actClearFrame", agFrame, "Frame", "Clear frame", "Remove all contained tracks in current frame", false},
    {"actFrameProperties", agFrame, "Frame", "Frame properties", "Edit frame properties", false},
    {"actAddMarker", agFrame, "Frame", "Add marker", "Add a line passing through a given value", false},
    {"actAddText", agNone, "Frame", "Add text", "Add a text label in a given position", false},
    {"actFoilObjectProperties", agPlot, "Plot", "Object properties", "Open foil object properties", false},
    {"actLockX", agPlot, "Plot", "Lock x axes", "Synchronize x axes", true},
    {"actLockY", agPlot, "Plot", "Lock y axes", "Synchronize y axes", true},
    {"actViewTree", agPlot, "Plot", "Plot tree", "Plot frames and tracks tree", true},
    {"actClearAll", agPlot, "Plot", "Clear All", "Clear all tracks", false},
    {"actUpdate", agHelp, "Help", "Update", "Check for updates", false},
    {"actDemo", agHelp, "Help", "Demo", "A demonstration of Tavrion", false},
    {"actExperimentalStuff", agHelp, "Help", "Experimental stuff", "Experimental stuff", false},
    {"actOpen", agFile, "File", "Open", "Browse for a plot or data file", false},
    {"actSave", agFile, "File", "Save as...", "Save current plot as...", false},
    {"actExport", agFile, "File", "Export", "Export plot to...", false},
    {"actAddTrack", agTrack, "Track", "Add track", "Add track", false},
    {"actRemoveTrack", agTrack, "Track", "Remove track", "Remove track", false},
    {"actPrint", agFile, "File", "Print", "Print current plot", false},
    {"actExportFrameToText", agFrame, "", "Plain text", "Export frame data to ASCII text", false},
    {"actHelpContents", agHelp, "Help", "Contents", "Open help", false},
    {"actAbout", agHelp, "Help", "About", "Informations about this program", false},
    {"actTrackProperties", agTrack, "Track", "Track properties", "Edit track properties", false},
    {"actTrackData", agTrack, "Track", "Edit track data", "Edit track data", false},
    {"actExportFrameToMatlab", agFrame, "", "Matlab", "Pass current frame to Matlab", false},
    {"actEditOptions", agFile, "File", "Edit Options", "Edit options", false},
    {"actGotoOrigin", agFrame, "Frame", "Go to origin", "Return to axes origin", false},
    {"actFitToAxes", agFrame, "Frame", "Fit to tracks and axes", "Change scale to fit contained tracks and axes", false},
    {"actFitToTracks", agFrame, "Frame", "Fit to tracks", "Change scale to fit contained tracks", false},
    {"actFitToTrack", agFrame, "Frame", "Fit to track", "Change scale to fit current track", false},
    {"actToggleScaleX", agFrame, "Frame", "X logarithmic scale", "Toggle linear/logarithmic scale for X", true},
    {"actToggleScaleY", agFrame, "Frame", "Y logarithmic scale", "Toggle linear/logarithmic scale for Y", true},
    {"actLegendToggle", agFrame, "Frame", "Toggle legend", "Toggle frame legend", true},
    {"actGridToggle", agFrame, "Frame", "Toggle grid", "Toggle grid (frame)", true},
    {"actGridP", agFrame, "Frame", "Grid +", "Shrink grid lines", false},
    {"actGridM", agFrame, "Frame", "Grid -", "Expand grid lines", false},
    {"actSelectMode", agPlot, "Plot", "Select mode", "Select frame and tracks, edit style and layout", true},
    {"actEditMode", agPlot, "Plot", "Edit mode", "Edit data and crop tool", true},
    {"actPanMode", agPlot, "Plot", "Pan mode", "Translate plot origin", true},
    {"actZoomMode", agPlot, "Plot", "Zoom mode", "Change axes scale", true},
    {"actMeasureMode", agPlot, "Plot", "Measure mode", "Measure selected track quantities", true},
    {"actTrackStatistics", agTrack, "Track", "Statistics", "Calculate statistics for this viewed interval", false},
    {"actPenMode", agPlot, "Plot", "Pen Mode", "A pencil to scribble on plot", true},
    {"actCompute", agTools, "Tools", "Compute", "Elaborate existing tracks", false},
    {"actReadOptions", agFile, "File", "Read options", "Reload options from Tavrion ini file", false},
    {"actStoreOptions", agFile, "File", "Store options", "Save options in Tavrion ini file", false},
    {"actSetDefaults", agFile, "File", "Set defaults", "Back to default options", false},
    {"actEasterEgg", agNone, "", "EasterEgg", "Hello!", false},
    {"actZoomP", agFrame, "Frame", "Zoom+", "Better use zoom mode) mouse wheel, mouse left double click or mouse center click", false},
    {"actZoomM", agFrame, "Frame", "Zoom-", "Better use zoom mode mouse wheel or mouse right click", false},
    {"actTrackTransform", agTrack, "Track", "Transform track", "Elaborate current track", false},
    {"actMarkPoints", agTrack, "Track", "Mark Points", "View track points", true},
    {"actStrokeLines", agTrack, "Track", "Stroke track lines", "Draw linear interpolation of track points", true},
    {"actFillArea", agTrack, "Track", "Fill area", "Hatch track area", true},
    {"actDrawHistograms", agTrack, "Track", "Draw histograms", "Draw histograms for each track point", true},
    {"actMeasureAbscissa", agPlot, "Plot", "Measure abscissa", "View abscissa line in measure mode", true},
    {"actMeasureOrdinate", agPlot, "Plot", "Measure ordinate", "Measure track ordinate", true},
    {"actMeasureSlope", agPlot, "Plot", "Measure slope", "Enable track slope measure", true},
    {"actShowPane", agTools, "Tools", "Show pane", "Show/hide values pane", true},
    {"actTextEditor", agTools, "Tools", "TextEditor", "Open the text editor", false},
    {"actSetStylePlain", agFile, "File", "Plain style", "Set plain plot style, good for printing", false},
    {"actSetStylePSpice", agFile, "File", "PSpice style", "An example of plot customization, store and see ini file", false},
    {"actExit", agNone, "", "Exit", "Quit program", false},
    {"actViewMeasureMarkers", agPlot, "Plot", "View measure markers", "Create measure markers", true},
    {"actTrySomething", agNone, "", "Try something", "An auxiliary action", false},
    {"actCopyGrid", agNone, "Edit", "Copy cells", "Copy selected grid quantities to clipboard", false},
}};
// clang-format on

constexpr char kPrefix[] = "act";

// Every byte up to 0x20 counts as a blank, control bytes included; the cast to unsigned char keeps
// bytes of 0x80 and above from reading as negative and being trimmed.
std::string_view Trimmed(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 0x20) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 0x20) --last;
  return text.substr(first, last - first);
}

// Unequal lengths fail at once; otherwise the bytes are compared after lowering ASCII letters
// only.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// These six actions are placed in the exclusive group, so checking one of them unchecks whichever
// mode was checked before.
bool IsModeAction(int index) {
  return index == aiSelectMode || index == aiEditMode || index == aiPanMode || index == aiZoomMode ||
         index == aiMeasureMode || index == aiPenMode;
}

}  // namespace

// The position of a row is the action's index: the ai constants index both this table and the
// QActions built from it. Moving a row therefore changes which action every constant names.
const std::array<st_ActionDeclaration, aiCount>& ActionTable() { return kTable; }

// The first three characters are dropped without checking that they really are "act", and a name
// of three characters or fewer gives an empty view. The view points into the row's string literal,
// so it stays valid for the whole run; for example, "actOpen" gives "Open".
std::string_view ActionShortName(std::string_view componentName) {
  constexpr std::size_t prefixLength = sizeof(kPrefix) - 1;
  return componentName.size() > prefixLength ? componentName.substr(prefixLength) : std::string_view{};
}

// The search is linear, ignores case and blanks at either end, and returns the first row that
// matches. For example, " open " is trimmed to "open", matches "Open" and gives 19. Blank input or
// no match gives -1.
int FindActionIndex(std::string_view shortName) {
  const std::string_view wanted = Trimmed(shortName);
  if (wanted.empty()) return -1;
  for (int i = 0; i < aiCount; ++i)
    if (EqualNoCase(ActionShortName(kTable[static_cast<std::size_t>(i)].Name), wanted)) return i;
  return -1;
}

// The group and every action are Qt children of `owner`, so the owner's deletion removes them;
// `actions_` only holds their pointers. A null owner still builds every action but adds none of
// them to a widget.
cls_MainActions::cls_MainActions(QWidget* owner) {
  modeGroup_ = new QActionGroup(owner);
  modeGroup_->setExclusive(true);
  actions_.reserve(aiCount);
  for (int i = 0; i < aiCount; ++i) {
    const st_ActionDeclaration& row = kTable[static_cast<std::size_t>(i)];
    auto* action = new QAction(QString::fromUtf8(row.Caption), owner);
    // The short name is a view with no terminating zero, so its length is passed along with its
    // data.
    const QString shortName = QString::fromUtf8(ActionShortName(row.Name).data(),
                                                static_cast<qsizetype>(ActionShortName(row.Name).size()));
    action->setObjectName(QString::fromUtf8(row.Name));
    action->setProperty("Tag", static_cast<int>(row.Tag));
    action->setProperty("ShortName", shortName);
    action->setProperty("Category", QString::fromUtf8(row.Category));
    // For example, "Open: Browse for a plot or data file", which serves as the tooltip, the status
    // tip and the stored Hint.
    const QString hint = shortName + QStringLiteral(": ") + QString::fromUtf8(row.Hint);
    // The hint without a key: the shortcuts given from the options add theirs to it.
    action->setProperty("Hint", hint);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setCheckable(row.Checkable);
    // The icon is chosen by row index, so it follows the table order as well.
    action->setIcon(ActionIcon(i));
    if (IsModeAction(i)) modeGroup_->addAction(action);
    if (owner != nullptr) owner->addAction(action);
    actions_.push_back(action);
  }
  // Save is not built yet: it starts disabled and nothing enables it.
  actions_[aiSave]->setEnabled(false);
}

// The bounds check turns the -1 that a failed lookup gives into nullptr, which lets
// FindByShortName pass the lookup straight through.
QAction* cls_MainActions::Action(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return actions_[static_cast<std::size_t>(index)];
}

QAction* cls_MainActions::FindByShortName(std::string_view shortName) const {
  return Action(FindActionIndex(shortName));
}

// Compares pointers only, so null or an action not made here gives -1.
int cls_MainActions::IndexOf(const QAction* action) const {
  for (int i = 0; i < Count(); ++i)
    if (actions_[static_cast<std::size_t>(i)] == action) return i;
  return -1;
}

// Using the action as the connection's context ends the connection when the action is deleted. The
// checked flag that triggered carries is dropped, and each successful call adds one more handler,
// so all of them run. It fails on a bad index or an empty handler.
bool cls_MainActions::Connect(int index, std::function<void()> handler) {
  QAction* action = Action(index);
  if (action == nullptr || !handler) return false;
  QObject::connect(action, &QAction::triggered, action, [handler = std::move(handler)](bool) { handler(); });
  return true;
}

// The name is resolved through FindActionIndex, so trimming, case and the -1 for an unknown name
// apply here too.
bool cls_MainActions::Connect(std::string_view shortName, std::function<void()> handler) {
  return Connect(FindActionIndex(shortName), std::move(handler));
}
