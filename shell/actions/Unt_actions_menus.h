// The menus of the main window's actions: the context menu that a right click opens, chosen
// by the plot's mode and the selected object's kind, and the main menu with its fixed
// structure. Menu items are the actions themselves, so they show the actions' captions,
// hints and states, also while a menu is open.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Graphics.h"
#include "plot/Unt_tavrionclasses.h"

class QMenu;
class QMenuBar;
class QWidget;
class cls_MainActions;
class cls_ActionUpdater;
class cls_Tavrion;

// The three context-menu declarations of the select mode as they are kept: action indices
// and -1 for a separator, the last declared entry first.
struct st_MenuIndices {
  std::vector<std::int32_t> Object;
  std::vector<std::int32_t> Frame;
  std::vector<std::int32_t> Track;
};

enum class ContextMenuKind : std::uint8_t { None, Object, Frame, Track, Measure, Edit };

// The context menu of a mode (1 select, 4 measure, 5 edit; the others have none) and, in
// select mode, of the selected object's kind (frame, track, any other kind).
ContextMenuKind ChooseContextMenu(std::uint8_t mode, FoilObjectType selectedKind);

// The items of a menu in display order, read from a kept declaration (last entry first):
// action indices, -1 for a separator. Entries that are neither (below -1, or past the
// action list) are dropped.
std::vector<int> MenuItems(const std::vector<std::int32_t>& kept);

// The items of the two fixed menus in display order (-1 a separator).
const std::vector<int>& MeasureMenuItems();
const std::vector<int>& EditMenuItems();

class cls_ContextMenus {
public:
  // Makes the menus popFoilObject, popMeasure, popEdit and popPaneGrid as children of
  // `owner`. When `updater` is given, each menu runs the update before it shows.
  cls_ContextMenus(cls_MainActions& actions, QWidget* owner, cls_ActionUpdater* updater);

  // Refills popFoilObject, when the kind asks for it, and returns the menu for the kind;
  // null for ContextMenuKind::None.
  QMenu* Prepare(ContextMenuKind kind, const st_MenuIndices& indices);
  // The right click: the menu that the plot's mode and selected object choose pops up at
  // the screen point, after any of these menus still open has closed; false when the mode
  // has none. Exactly one menu is open afterwards.
  bool Show(const cls_Tavrion& plot, const TPoint& screenPoint, const st_MenuIndices& indices);

  QMenu* FoilObjectMenu() const { return foilObject_; }
  QMenu* MeasureMenu() const { return measure_; }
  QMenu* EditMenu() const { return edit_; }
  QMenu* PaneGridMenu() const { return paneGrid_; }

private:
  void Fill(QMenu* menu, const std::vector<int>& items);
  cls_MainActions& actions_;
  QMenu* foilObject_ = nullptr;
  QMenu* measure_ = nullptr;
  QMenu* edit_ = nullptr;
  QMenu* paneGrid_ = nullptr;
};

// Builds the main menu (File, Plot, Frame, Track, Tools, Help with their submenus) into the
// menu bar, after whatever it holds. When `updater` is given, every menu and submenu runs
// the update before it shows.
void BuildMainMenu(QMenuBar& bar, cls_MainActions& actions, cls_ActionUpdater* updater);
