// Turns the tool bar and context-menu declarations of the options (comma-separated action
// short names and grouping keywords) into tool bar buttons and into the index lists the
// context menus are filled from, with a log warning for every piece that is skipped.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class cls_Log;

// The main window's action list as this unit sees it: the number of actions and the action
// at an index, in the list's fixed order (the order the menu declarations store). Each
// action carries its short name in the dynamic property "ShortName".
struct st_ActionList {
  std::function<int()> Count;
  std::function<QAction*(int index)> At;
};

// A menu index list: action indices (0 or greater) and -1 for a separator line, the last
// declared entry first.
using MenuIndices = std::vector<std::int32_t>;

namespace nms_Declarations {

// FindActionIndexByName's answer when no action has the name.
inline constexpr int NoAction = -2;
// A separator line in a menu index list.
inline constexpr std::int32_t MenuSeparator = -1;

// The action's "ShortName" property ("FitToAxes" for actFitToAxes); "" for null.
std::string ShortNameOf(const QAction* action);

// The first action whose short name equals the trimmed text exactly (case-sensitive);
// null when there is none. Actions that are null are passed over.
QAction* FindActionByName(const st_ActionList& actions, std::string_view name);
// The index of that action; NoAction when there is none.
int FindActionIndexByName(const st_ActionList& actions, std::string_view name);

// Whether the short name is one of the six interaction mode actions (SelectMode, EditMode,
// PanMode, ZoomMode, MeasureMode, PenMode), exactly.
bool IsModeAction(std::string_view shortName);

// Removes every entry of the tool bar: the buttons of actions (the actions themselves stay,
// they belong to the window), and the separators, dividers and the mode button group the
// tool bar made, which are deleted.
void ClearToolbar(QToolBar& toolbar);

// Log sub-lines "Deleting toolbar" and "Rebuilding toolbar" around ClearToolbar, then one
// entry per piece of the declaration, shown in declaration order. The pieces are walked from
// the last to the first, so the warnings come in that order:
// - an action: a button bound to it; the six mode actions become checkable and, unless they
//   already belong to a group, join one exclusive group of the tool bar (exactly one mode
//   button is down); a tool bar holds an action once, so one named twice has its button at
//   its first place; EditOptions, ReadOptions and StoreOptions are refused with the warning
//   "Action 'actEditOptions' is not allowed to stay in toolbar" (their component name);
// - "SEP" or "SEPARATOR" (without case): an empty gap of 8 by 8 pixels;
// - "DIV" or "DIVIDER" (without case): a divider line;
// - another text: the warning "Unknown action '" + piece + "', check spell and case";
// - an empty piece: the warning "Ignoring an empty string in toolbar declaration".
// The log may be null.
void BuildToolbar(QToolBar& toolbar, const std::vector<std::string>& declaration, const st_ActionList& actions,
                  cls_Log* log);

// Empties the list, then appends, walking the pieces from the last to the first: -1 for
// "SEP", "DIV", "SEPARATOR" or "DIVIDER" (without case); the index of a named action; for
// an unknown name the warning "Unknown action '" + piece + "', check spell and case" and
// nothing; for an empty piece the warning "Ignoring an empty action name" and nothing.
void ParseMenuDeclaration(const std::vector<std::string>& declaration, MenuIndices& list,
                          const st_ActionList& actions, cls_Log* log);

// Empties the menu (items it owns are deleted), then adds one item per entry of the list,
// walking it from its end to its start so that the items appear in declaration order: a
// separator for -1, the action for an index. An index with no action behind it (the list
// outlived a change of the action list) adds nothing.
void FillPopupMenu(QMenu& menu, const MenuIndices& list, const st_ActionList& actions);

}  // namespace nms_Declarations
