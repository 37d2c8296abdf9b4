#include "shell/actions/Unt_declarations.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "platform/AsciiText.h"

namespace nms_Declarations {

namespace {

// Object names of what the tool bar makes itself, so that clearing finds it again.
const char* const kGapName = "tobGap";
const char* const kDividerName = "tobDivider";
const char* const kModeGroupName = "tobModeGroup";
// Length of a separator gap, in pixels.
constexpr int kGapWidth = 8;

bool IsSeparatorWord(const std::string& lowered) { return lowered == "sep" || lowered == "separator"; }
bool IsDividerWord(const std::string& lowered) { return lowered == "div" || lowered == "divider"; }

void Warn(cls_Log* log, const std::string& text) {
  if (log != nullptr) log->Warning(text);
}

std::string UnknownActionText(const std::string& piece) {
  return "Unknown action '" + piece + "', check spell and case";
}

// The option actions would let a click on the tool bar rewrite or reload the very
// declaration that made it.
bool IsRefusedOnToolbar(const std::string& shortName) {
  return shortName == "EditOptions" || shortName == "ReadOptions" || shortName == "StoreOptions";
}

QActionGroup* ModeGroup(QToolBar& toolbar) {
  if (auto* group = toolbar.findChild<QActionGroup*>(kModeGroupName, Qt::FindDirectChildrenOnly)) return group;
  auto* group = new QActionGroup(&toolbar);
  group->setObjectName(kModeGroupName);
  group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  return group;
}

// Inserts the entry before `before` (null: at the end) and returns the action that stands
// for it on the tool bar, or null when the piece made none.
QAction* InsertPiece(QToolBar& toolbar, QAction* before, const std::string& piece, const st_ActionList& actions,
                     cls_Log* log) {
  if (QAction* action = FindActionByName(actions, piece)) {
    const std::string name = ShortNameOf(action);
    if (IsRefusedOnToolbar(name)) {
      Warn(log, "Action 'act" + name + "' is not allowed to stay in toolbar");
      return nullptr;
    }
    if (IsModeAction(name)) {
      action->setCheckable(true);
      if (action->actionGroup() == nullptr) ModeGroup(toolbar)->addAction(action);
    }
    toolbar.insertAction(before, action);
    return action;
  }
  const std::string lowered = LowerAscii(piece);
  if (IsSeparatorWord(lowered)) {
    auto* gap = new QWidget(&toolbar);
    gap->setObjectName(kGapName);
    // Square, so that the gap is as long in a tool bar docked upright.
    gap->setFixedSize(kGapWidth, kGapWidth);
    QAction* entry = toolbar.insertWidget(before, gap);
    entry->setObjectName(kGapName);
    return entry;
  }
  if (IsDividerWord(lowered)) {
    QAction* entry = toolbar.insertSeparator(before);
    entry->setObjectName(kDividerName);
    return entry;
  }
  Warn(log, piece.empty() ? std::string("Ignoring an empty string in toolbar declaration") : UnknownActionText(piece));
  return nullptr;
}

}  // namespace

std::string ShortNameOf(const QAction* action) {
  if (action == nullptr) return {};
  return action->property("ShortName").toString().toStdString();
}

int FindActionIndexByName(const st_ActionList& actions, std::string_view name) {
  if (!actions.Count || !actions.At) return NoAction;
  const std::string wanted = nms_TavCommon::Trim(std::string(name));
  const int count = actions.Count();
  for (int i = 0; i < count; ++i) {
    const QAction* action = actions.At(i);
    if (action != nullptr && ShortNameOf(action) == wanted) return i;
  }
  return NoAction;
}

QAction* FindActionByName(const st_ActionList& actions, std::string_view name) {
  const int index = FindActionIndexByName(actions, name);
  return index == NoAction ? nullptr : actions.At(index);
}

bool IsModeAction(std::string_view shortName) {
  return shortName == "SelectMode" || shortName == "EditMode" || shortName == "PanMode" ||
         shortName == "ZoomMode" || shortName == "MeasureMode" || shortName == "PenMode";
}

void ClearToolbar(QToolBar& toolbar) {
  const QList<QAction*> entries = toolbar.actions();
  for (QAction* entry : entries) {
    toolbar.removeAction(entry);
    // Gaps and dividers belong to the tool bar: removing them alone would keep them alive
    // until the window goes, one more set at every application of the options.
    if (entry->parent() == &toolbar) delete entry;
  }
  // The group only ties the mode buttons together; deleting it leaves the actions alone.
  delete toolbar.findChild<QActionGroup*>(kModeGroupName, Qt::FindDirectChildrenOnly);
  for (QWidget* gap : toolbar.findChildren<QWidget*>(kGapName, Qt::FindDirectChildrenOnly)) delete gap;
}

void BuildToolbar(QToolBar& toolbar, const std::vector<std::string>& declaration, const st_ActionList& actions,
                  cls_Log* log) {
  if (log != nullptr) log->SubEntry("Deleting toolbar");
  ClearToolbar(toolbar);
  if (log != nullptr) log->SubEntry("Rebuilding toolbar");
  QAction* first = nullptr;
  for (auto piece = declaration.rbegin(); piece != declaration.rend(); ++piece) {
    if (QAction* entry = InsertPiece(toolbar, first, nms_TavCommon::Trim(*piece), actions, log)) first = entry;
  }
}

void ParseMenuDeclaration(const std::vector<std::string>& declaration, MenuIndices& list,
                          const st_ActionList& actions, cls_Log* log) {
  list.clear();
  for (auto it = declaration.rbegin(); it != declaration.rend(); ++it) {
    const std::string piece = nms_TavCommon::Trim(*it);
    const std::string lowered = LowerAscii(piece);
    if (IsSeparatorWord(lowered) || IsDividerWord(lowered)) {
      list.push_back(MenuSeparator);
    } else if (piece.empty()) {
      Warn(log, "Ignoring an empty action name");
    } else if (const int index = FindActionIndexByName(actions, piece); index >= 0) {
      list.push_back(index);
    } else {
      Warn(log, UnknownActionText(piece));
    }
  }
}

void FillPopupMenu(QMenu& menu, const MenuIndices& list, const st_ActionList& actions) {
  menu.clear();
  const int count = actions.Count ? actions.Count() : 0;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it == MenuSeparator) {
      menu.addSeparator();
    } else if (*it >= 0 && *it < count) {
      if (QAction* action = actions.At(*it)) menu.addAction(action);
    }
  }
}

}  // namespace nms_Declarations
