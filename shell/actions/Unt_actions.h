// The action list of the main window: the 72 user commands in their fixed order, each a
// QAction child of the window with its component name, short name, group, category,
// caption and hint. Menus, the tool bar, the context menus and the shortcuts all invoke
// these actions; what an action does is connected from outside (by index or short name).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class QAction;
class QActionGroup;
class QWidget;

// The index of every action in the list; the context-menu declarations store these.
enum ActionIndex : int {
  aiStayOnTop = 0,
  aiRefresh,
  aiAbort,
  aiViewLog,
  aiSnapshot,
  aiAddFrame,
  aiRemoveFrame,
  aiClearFrame,
  aiFrameProperties,
  aiAddMarker,
  aiAddText,  // 10
  aiFoilObjectProperties,
  aiLockX,
  aiLockY,
  aiViewTree,
  aiClearAll,
  aiUpdate,
  aiDemo,
  aiExperimentalStuff,
  aiOpen,
  aiSave,  // 20
  aiExport,
  aiAddTrack,
  aiRemoveTrack,
  aiPrint,
  aiExportFrameToText,
  aiHelpContents,
  aiAbout,
  aiTrackProperties,
  aiTrackData,
  aiExportFrameToMatlab,  // 30
  aiEditOptions,
  aiGotoOrigin,
  aiFitToAxes,
  aiFitToTracks,
  aiFitToTrack,
  aiToggleScaleX,
  aiToggleScaleY,
  aiLegendToggle,
  aiGridToggle,
  aiGridP,  // 40
  aiGridM,
  aiSelectMode,
  aiEditMode,
  aiPanMode,
  aiZoomMode,
  aiMeasureMode,
  aiTrackStatistics,
  aiPenMode,
  aiCompute,
  aiReadOptions,  // 50
  aiStoreOptions,
  aiSetDefaults,
  aiEasterEgg,
  aiZoomP,
  aiZoomM,
  aiTrackTransform,
  aiMarkPoints,
  aiStrokeLines,
  aiFillArea,
  aiDrawHistograms,  // 60
  aiMeasureAbscissa,
  aiMeasureOrdinate,
  aiMeasureSlope,
  aiShowPane,
  aiTextEditor,
  aiSetStylePlain,
  aiSetStylePSpice,
  aiExit,
  aiViewMeasureMarkers,
  aiTrySomething,  // 70
  aiCopyGrid,
  aiCount
};

// The group of an action (its "Tag"): every group but agNone is disabled while the program
// is busy.
enum ActionGroup : std::uint8_t { agNone = 0, agFile = 1, agHelp = 2, agTools = 3, agPlot = 4, agFrame = 5, agTrack = 6 };

// One row of the action table. Texts are UTF-8; an empty category means none.
struct st_ActionDeclaration {
  const char* Name;  // component name, "act" + short name
  ActionGroup Tag;
  const char* Category;
  const char* Caption;
  const char* Hint;  // without the short-name prefix
  bool Checkable;
};

// The table in list order (aiCount rows).
const std::array<st_ActionDeclaration, aiCount>& ActionTable();

// The short name of a component name: without its first three characters ("actFitToAxes"
// gives "FitToAxes"); empty for names of three characters or fewer.
std::string_view ActionShortName(std::string_view componentName);

// The index of the first action whose short name equals the text, both trimmed of bytes
// <= 0x20 and compared without case (ASCII); -1 when there is none.
int FindActionIndex(std::string_view shortName);

class cls_MainActions {
public:
  // Creates the actions in list order as children of `owner` (which must outlive the use
  // of this object) and adds them to it, so their shortcuts work without a visible menu.
  // Each action has: objectName the component name; dynamic properties "Tag" (int),
  // "ShortName" and "Category" (QString); text the caption; tool tip and status tip the
  // short name + ": " + hint; an icon (theme icon or our own). Checkable actions toggle their
  // checked state when triggered, as Qt does; the update run sets them back from the plot.
  // The six mode actions form an exclusive group. actSave starts disabled. Needs a Qt GUI
  // application.
  explicit cls_MainActions(QWidget* owner);
  cls_MainActions(const cls_MainActions&) = delete;
  cls_MainActions& operator=(const cls_MainActions&) = delete;

  int Count() const { return static_cast<int>(actions_.size()); }
  // The action at a list index; null outside 0 .. Count() - 1.
  QAction* Action(int index) const;
  // Trimmed, case-insensitive look-up of a short name; null when none matches.
  QAction* FindByShortName(std::string_view shortName) const;
  // The list index of an action of this list; -1 for any other.
  int IndexOf(const QAction* action) const;
  // The exclusive group of the six mode actions (owned by the owner widget).
  QActionGroup* ModeGroup() const { return modeGroup_; }

  // Connects a handler to an action's triggered signal; false (nothing connected) for an
  // index outside the list or an unknown short name. The connection lives with the action.
  bool Connect(int index, std::function<void()> handler);
  bool Connect(std::string_view shortName, std::function<void()> handler);

private:
  std::vector<QAction*> actions_;
  QActionGroup* modeGroup_ = nullptr;
};
