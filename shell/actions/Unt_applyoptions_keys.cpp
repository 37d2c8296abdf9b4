/*
 * Turns the options' shortcut values into Qt key sequences and gives them to the actions.
 * KeySequenceOf splits a value into its key code and modifier bits, looks the code up first among
 * the keys Qt has a code of its own for (QtKeyOf) and then among the numeric pad (KeypadKeyOf).
 * AssignShortCuts walks the assignment list once, clearing each action's key and hint before
 * giving it anew, and keeps a map of the sequences already given so that any later clash loses.
 */
#include "shell/actions/Unt_applyoptions_keys.h"

#include <QAction>
#include <QVariant>
#include <map>

#include "common/Unt_log.h"
#include "options/Unt_inifile.h"

namespace nms_ApplyOptions {

namespace {

// One row of the lookup: a virtual-key code and the Qt key it becomes; several codes may share one
// Qt key.
struct KeyRow {
  std::uint8_t Vk;
  int Qt;
};

// Virtual-key codes with a key of their own (letters, digits, F keys and the numeric pad
// are computed). The punctuation codes are those of the US layout, as the key events read.
constexpr KeyRow kKeys[] = {
    {0x08, Qt::Key_Backspace},  {0x09, Qt::Key_Tab},        {0x0C, Qt::Key_Clear},
    {0x0D, Qt::Key_Return},     {0x13, Qt::Key_Pause},      {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},      {0x21, Qt::Key_PageUp},     {0x22, Qt::Key_PageDown},
    {0x23, Qt::Key_End},        {0x24, Qt::Key_Home},       {0x25, Qt::Key_Left},
    {0x26, Qt::Key_Up},         {0x27, Qt::Key_Right},      {0x28, Qt::Key_Down},
    {0x29, Qt::Key_Select},     {0x2A, Qt::Key_Print},      {0x2B, Qt::Key_Execute},
    {0x2C, Qt::Key_Print},      {0x2D, Qt::Key_Insert},     {0x2E, Qt::Key_Delete},
    {0x2F, Qt::Key_Help},       {0x5B, Qt::Key_Menu},       {0x5C, Qt::Key_Menu},
    {0x5D, Qt::Key_Menu},       {0x5F, Qt::Key_Sleep},      {0xA6, Qt::Key_Back},
    {0xA7, Qt::Key_Forward},    {0xA8, Qt::Key_Refresh},    {0xA9, Qt::Key_Stop},
    {0xAA, Qt::Key_Search},     {0xAB, Qt::Key_Favorites},  {0xAC, Qt::Key_HomePage},
    {0xAD, Qt::Key_VolumeMute}, {0xAE, Qt::Key_VolumeDown}, {0xAF, Qt::Key_VolumeUp},
    {0xB0, Qt::Key_MediaNext},  {0xB1, Qt::Key_MediaPrevious}, {0xB2, Qt::Key_MediaStop},
    {0xB3, Qt::Key_MediaTogglePlayPause}, {0xB4, Qt::Key_LaunchMail}, {0xB5, Qt::Key_LaunchMedia},
    {0xB6, Qt::Key_Launch0},    {0xB7, Qt::Key_Launch1},    {0xBA, Qt::Key_Semicolon},
    {0xBB, Qt::Key_Equal},      {0xBC, Qt::Key_Comma},      {0xBD, Qt::Key_Minus},
    {0xBE, Qt::Key_Period},     {0xBF, Qt::Key_Slash},      {0xC0, Qt::Key_QuoteLeft},
    {0xDB, Qt::Key_BracketLeft}, {0xDC, Qt::Key_Backslash}, {0xDD, Qt::Key_BracketRight},
    {0xDE, Qt::Key_Apostrophe}, {0xE2, Qt::Key_Less},       {0xFA, Qt::Key_Play},
    {0xFB, Qt::Key_Zoom},
};

// The keys of the numeric pad: Qt tells them apart by the keypad modifier.
int KeypadKeyOf(std::uint8_t vk) {
  // Codes 0x60 through 0x69 map to Qt::Key_0 through Qt::Key_9 in order, so 0x63 gives Key_3; 0
  // means the code is no pad key.
  if (vk >= 0x60 && vk <= 0x69) return Qt::Key_0 + (vk - 0x60);
  switch (vk) {
    case 0x6A: return Qt::Key_Asterisk;
    case 0x6B: return Qt::Key_Plus;
    case 0x6C: return Qt::Key_Comma;
    case 0x6D: return Qt::Key_Minus;
    case 0x6E: return Qt::Key_Period;
    case 0x6F: return Qt::Key_Slash;
    default: return 0;
  }
}

int QtKeyOf(std::uint8_t vk) {
  // Qt's codes for the digits and capital letters equal their ASCII codes, so these virtual-key
  // codes pass through unchanged.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  // F1 at 0x70 up to F24 at 0x87 (0x87 - 0x70 = 23 keys past F1); anything else is searched in the
  // table, 0 when absent.
  if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + (vk - 0x70);
  for (const KeyRow& row : kKeys)
    if (row.Vk == vk) return row.Qt;
  return 0;
}

// The shortcut's text in accent quotes, as the warnings show it.
std::string KeyText(TShortCut value) { return AccentQuoted(ShortCutToText(value)); }

// The action's hint (its "Hint" property, set where the action is made) with the key it
// answers to in parentheses, or alone without a key. An action without that property keeps
// its texts.
void ShowKeyInHint(QAction* action, TShortCut value) {
  // Without a "Hint" property tool tip and status tip stay as they are; a value of 0 writes the
  // bare hint, which is how AssignShortCuts wipes a key shown earlier.
  const QVariant base = action->property("Hint");
  if (!base.isValid()) return;
  QString hint = base.toString();
  if (value != 0) hint += QStringLiteral(" (") + QString::fromUtf8(ShortCutToText(value)) + QStringLiteral(")");
  action->setToolTip(hint);
  action->setStatusTip(hint);
}

}  // namespace

QKeySequence KeySequenceOf(TShortCut shortCut) {
  const std::uint8_t vk = ShortCutKey(shortCut);
  Qt::KeyboardModifiers modifiers;
  if (shortCut & scShift) modifiers |= Qt::ShiftModifier;
  if (shortCut & scCtrl) modifiers |= Qt::ControlModifier;
  if (shortCut & scAlt) modifiers |= Qt::AltModifier;
  // The ordinary keys first; only a code they lack is tried as a pad key, which adds the keypad
  // modifier so Qt matches the pad's key and not the main one. Neither gives an empty sequence,
  // reported by AssignShortCuts as having no key.
  int key = QtKeyOf(vk);
  if (key == 0) {
    key = KeypadKeyOf(vk);
    if (key == 0) return {};
    modifiers |= Qt::KeypadModifier;
  }
  // Only plain Alt+Space moves; Shift+Alt+Space or Ctrl+Alt+Space keep their modifiers.
  if (key == Qt::Key_Space && modifiers == Qt::AltModifier) modifiers |= Qt::ControlModifier;
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

void AssignShortCuts(const std::vector<st_ShortCutAssignment>& list, cls_Log* log) {
  auto warn = [log](const std::string& detail) {
    if (log != nullptr) log->Warning("ShortCuts", detail);
  };
  // Who holds each key sequence so far.
  std::map<int, std::string> holders;
  for (const st_ShortCutAssignment& entry : list) {
    if (entry.Action == nullptr) {
      warn("No action " + AccentQuoted(entry.Name) + " for its shortcut");
      continue;
    }
    // Clearing first matters: an action whose new value is 0, has no key or loses a clash must not
    // keep the key and hint of the previous application.
    entry.Action->setShortcut(QKeySequence());
    ShowKeyInHint(entry.Action, 0);
    if (entry.Value == 0) continue;
    const QKeySequence keys = KeySequenceOf(entry.Value);
    if (keys.isEmpty()) {
      warn("Shortcut " + KeyText(entry.Value) + " of " + AccentQuoted(entry.Name) + " has no key on this desktop, ignored");
      continue;
    }
    // Clashes compare the first key's combined code, which includes the modifiers, so Ctrl+A and
    // Shift+A have different holders.
    const int code = keys[0].toCombined();
    if (auto holder = holders.find(code); holder != holders.end()) {
      // A SharesPrevious entry loses like any other, only without the warning.
      if (!entry.SharesPrevious)
        warn("Shortcut " + KeyText(entry.Value) + " of " + AccentQuoted(entry.Name) + " is already taken by " +
             AccentQuoted(holder->second) + ", ignored");
      continue;
    }
    // The first assignment of a sequence holds it for the rest of the list.
    holders.emplace(code, entry.Name);
    entry.Action->setShortcut(keys);
    ShowKeyInHint(entry.Action, entry.Value);
  }
}

}  // namespace nms_ApplyOptions
