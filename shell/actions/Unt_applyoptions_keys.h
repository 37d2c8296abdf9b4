// The keyboard shortcuts of the actions: the shortcut values of the options (Windows
// virtual-key codes with modifier bits, platform/ShortCuts.h) turned into the key sequences
// Qt delivers on this desktop, and given to the actions with every clash reported.
#pragma once
#include <QKeySequence>
#include <string>
#include <vector>

#include "platform/ShortCuts.h"

class QAction;
class cls_Log;
struct st_ActionList;

namespace nms_ApplyOptions {

// The key sequence of a shortcut value; empty for 0 and for keys Qt cannot deliver as a
// shortcut (modifier and lock keys alone, mouse buttons, codes without a key). Keys the
// desktop keeps for itself, or that are named differently here, take the nearest key that
// reaches the program:
// - Alt+Space (the window menu of every Linux desktop) becomes Ctrl+Alt+Space;
// - the left and right Windows keys (the desktop's own Super key, which Qt never hands to a
//   shortcut) become the Menu key, with the same modifiers;
// - the Print key (code 0x2A, absent from PC keyboards) becomes the Print Screen key, the
//   one Linux calls Print.
QKeySequence KeySequenceOf(TShortCut shortCut);

// One shortcut to give: the action's short name as the option file names it, the action
// (null when the window has none of that name) and the value.
struct st_ShortCutAssignment {
  std::string Name;
  QAction* Action = nullptr;
  TShortCut Value = 0;
  // When set, the value is the one of the assignment before and a clash with it is meant
  // (one option for two actions): this action goes without the key, silently.
  bool SharesPrevious = false;
};

// Gives each action its key sequence, in the order of the list; 0 removes the action's
// shortcut. Two actions never share a key sequence (Qt would fire neither): the first in
// the list keeps it and each later one is left without a shortcut, with the warning
// "ShortCuts" -- "Shortcut `key´ of `later´ is already taken by `first´, ignored". A value
// without a key here leaves the action without a shortcut, with the warning "ShortCuts" --
// "Shortcut `key´ of `name´ has no key on this desktop, ignored"; a name without an action
// warns "ShortCuts" -- "No action `name´ for its shortcut". The log may be null.
// An action's hint (tool tip and status tip) shows the key it was given, after its "Hint"
// property: "FitToAxes: Change scale to fit contained tracks and axes (F6)".
void AssignShortCuts(const std::vector<st_ShortCutAssignment>& list, cls_Log* log);

}  // namespace nms_ApplyOptions
