// The context menus and the main menu of the main window's actions.
#include "shell/actions/Unt_actions_menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "plot/Unt_tavrion.h"
#include "shell/actions/Unt_actions.h"
#include "shell/actions/Unt_actions_update.h"

namespace {

// Marks a separator in an item list; submenu references in the main menu are encoded as values
// below it, starting at -2.
constexpr int kSeparator = -1;

// The menu is a child of `owner`, which therefore deletes it. Watching lets the updater refresh
// the actions' states before the menu shows.
QMenu* MakeMenu(QWidget* owner, const char* name, const char* title, cls_ActionUpdater* updater) {
  auto* menu = new QMenu(QString::fromUtf8(title), owner);
  menu->setObjectName(QString::fromUtf8(name));
  if (updater != nullptr) updater->WatchMenu(menu);
  return menu;
}

// One menu of the main menu: action indices, kSeparator, or a submenu given by its index
// into the submenu table (encoded below kSeparator).
struct st_SubMenu {
  const char* Name;
  const char* Title;
  std::vector<int> Items;
};

// Encodes an index into the submenu table as an item below kSeparator: 0 gives -2 and 6 gives -8.
// FillMain undoes this with -2 - item.
constexpr int SubMenuEntry(int n) { return -2 - n; }

// Works recursively: indices of zero or more become the shared actions, and Action returns null
// past the list, so such items are skipped. Encoded entries build a child menu from the submenu
// table and fill it the same way.
void FillMain(QMenu* menu, const std::vector<int>& items, const std::vector<st_SubMenu>& subMenus,
              cls_MainActions& actions, cls_ActionUpdater* updater) {
  for (int item : items) {
    if (item == kSeparator) {
      menu->addSeparator();
    } else if (item >= 0) {
      if (QAction* action = actions.Action(item)) menu->addAction(action);
    } else {
      // Item -4 decodes to submenu table index 2.
      const st_SubMenu& sub = subMenus[static_cast<std::size_t>(-2 - item)];
      QMenu* child = MakeMenu(menu, sub.Name, sub.Title, updater);
      FillMain(child, sub.Items, subMenus, actions, updater);
      menu->addMenu(child);
    }
  }
}

}  // namespace

// Only modes 1, 4 and 5 have a context menu. In mode 1, frames and tracks get their own menus and
// every other kind of object gets the object menu.
ContextMenuKind ChooseContextMenu(std::uint8_t mode, FoilObjectType selectedKind) {
  switch (mode) {
    case 1:
      if (selectedKind == fotFrame) return ContextMenuKind::Frame;
      if (selectedKind == fotTrack) return ContextMenuKind::Track;
      return ContextMenuKind::Object;
    case 4:
      return ContextMenuKind::Measure;
    case 5:
      return ContextMenuKind::Edit;
    default:
      return ContextMenuKind::None;
  }
}

// Reads the kept list backwards because it stores the last declared entry first: kept {5, -1, 9}
// gives {9, -1, 5}. Entries such as -5 or aiCount are dropped.
std::vector<int> MenuItems(const std::vector<std::int32_t>& kept) {
  std::vector<int> items;
  items.reserve(kept.size());
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    if (*it == kSeparator || (*it >= 0 && *it < aiCount)) items.push_back(*it);
  return items;
}

// The function-local static is built once, on the first call, and later calls return the same
// list.
const std::vector<int>& MeasureMenuItems() {
  static const std::vector<int> items = {aiMeasureAbscissa, aiMeasureOrdinate, aiMeasureSlope, kSeparator,
                                         aiViewMeasureMarkers};
  return items;
}

const std::vector<int>& EditMenuItems() {
  static const std::vector<int> items = {aiCompute, aiTrackTransform};
  return items;
}

// The foil-object menu is left empty here, because Prepare refills it on each right click; the
// other three menus get their fixed items once.
cls_ContextMenus::cls_ContextMenus(cls_MainActions& actions, QWidget* owner, cls_ActionUpdater* updater)
    : actions_(actions) {
  foilObject_ = MakeMenu(owner, "popFoilObject", "", updater);
  measure_ = MakeMenu(owner, "popMeasure", "", updater);
  edit_ = MakeMenu(owner, "popEdit", "", updater);
  paneGrid_ = MakeMenu(owner, "popPaneGrid", "", updater);
  Fill(measure_, MeasureMenuItems());
  Fill(edit_, EditMenuItems());
  Fill(paneGrid_, {aiCopyGrid});
}

// Adds the window's own QAction objects, so one action can appear in several menus and the main
// menu at once; indices past the list are skipped.
void cls_ContextMenus::Fill(QMenu* menu, const std::vector<int>& items) {
  for (int item : items) {
    if (item == kSeparator)
      menu->addSeparator();
    else if (QAction* action = actions_.Action(item))
      menu->addAction(action);
  }
}

// The measure and edit menus are returned as built. For the three select-mode kinds the matching
// kept list is chosen and popFoilObject is rebuilt from it.
QMenu* cls_ContextMenus::Prepare(ContextMenuKind kind, const st_MenuIndices& indices) {
  const std::vector<std::int32_t>* kept = nullptr;
  switch (kind) {
    case ContextMenuKind::None:
      return nullptr;
    case ContextMenuKind::Measure:
      return measure_;
    case ContextMenuKind::Edit:
      return edit_;
    case ContextMenuKind::Object:
      kept = &indices.Object;
      break;
    case ContextMenuKind::Frame:
      kept = &indices.Frame;
      break;
    case ContextMenuKind::Track:
      kept = &indices.Track;
      break;
  }
  // The menu's own separators go with clear(); the actions stay the window's.
  foilObject_->clear();
  Fill(foilObject_, MenuItems(*kept));
  return foilObject_;
}

// Closes any of the four menus still open before choosing the new one. It returns false both for a
// mode without a menu and for an empty menu, for example a declaration whose entries were all
// dropped, and in that case nothing pops up.
bool cls_ContextMenus::Show(const cls_Tavrion& plot, const TPoint& screenPoint, const st_MenuIndices& indices) {
  for (QMenu* menu : {foilObject_, measure_, edit_, paneGrid_})
    if (menu->isVisible()) menu->hide();
  QMenu* menu = Prepare(ChooseContextMenu(plot.Mode, plot.SelectedKind), indices);
  if (menu == nullptr || menu->isEmpty()) return false;
  menu->popup(QPoint(screenPoint.X, screenPoint.Y));
  return true;
}

// Top menus refer to submenus only by their position in this table through SubMenuEntry, so
// changing the table's order changes which submenu appears where.
void BuildMainMenu(QMenuBar& bar, cls_MainActions& actions, cls_ActionUpdater* updater) {
  constexpr int S = kSeparator;
  const std::vector<st_SubMenu> subMenus = {
      {"mnuSetStyles", "Set styles", {aiSetDefaults, aiSetStylePlain, aiSetStylePSpice}},
      {"mnuMode", "Mode", {aiSelectMode, aiPanMode, aiZoomMode, aiMeasureMode, aiPenMode}},
      {"mnuMeasureLines", "Measure lines", {aiMeasureAbscissa, aiMeasureOrdinate, aiMeasureSlope, aiViewMeasureMarkers}},
      {"mnuPlotAdd", "Add", {aiAddFrame}},
      {"mnuFrameAdd", "Add", {aiAddMarker, aiAddText, aiAddTrack}},
      {"mnuExportTo", "Export to", {aiExportFrameToText, aiExportFrameToMatlab}},
      {"mnuPlottingStyle", "Plotting style", {aiMarkPoints, aiStrokeLines, aiFillArea, aiDrawHistograms}},
  };
  // For example, SubMenuEntry(0) in File is "Set styles", and SubMenuEntry(1) and (2) in Plot are
  // "Mode" and "Measure lines".
  const std::vector<st_SubMenu> topMenus = {
      {"mnuFile",
       "File",
       {aiOpen, aiSave, aiExport, aiPrint, S, aiEditOptions, aiReadOptions, aiStoreOptions, SubMenuEntry(0), S,
        aiExit}},
      {"mnuPlot",
       "Plot",
       {SubMenuEntry(1), SubMenuEntry(2), aiClearAll, S, SubMenuEntry(3), aiSnapshot, aiViewTree, S, aiLockX, aiLockY,
        S, aiStayOnTop, aiFoilObjectProperties, aiRefresh}},
      {"mnuFrame",
       "Frame",
       {aiAddFrame, aiRemoveFrame, aiFrameProperties, aiClearFrame, S, SubMenuEntry(4), SubMenuEntry(5), S,
        aiGotoOrigin, aiFitToAxes, aiFitToTracks, aiFitToTrack, S, aiZoomP, aiZoomM, S, aiLegendToggle, aiGridToggle,
        aiGridP, aiGridM, S, aiToggleScaleX, aiToggleScaleY}},
      {"mnuTrack",
       "Track",
       {aiAddTrack, aiRemoveTrack, aiTrackProperties, SubMenuEntry(6), S, aiTrackData, aiTrackTransform, S,
        aiTrackStatistics}},
      {"mnuTools", "Tools", {aiViewLog, aiShowPane, aiTextEditor, aiCompute, S, aiAbort}},
      {"mnuHelp", "Help", {aiDemo, aiExperimentalStuff, aiUpdate, S, aiHelpContents, aiAbout}},
  };
  // Each top menu is a child of the bar and is appended after the menus the bar already holds.
  for (const st_SubMenu& top : topMenus) {
    QMenu* menu = MakeMenu(&bar, top.Name, top.Title, updater);
    FillMain(menu, top.Items, subMenus, actions, updater);
    bar.addMenu(menu);
  }
}
