// The fixed table from Qt's key codes to the virtual-key codes of the plot keys and the
// shortcuts, so that option files read the same on every machine.
#include "platform/qt/KeyCodes.h"

namespace {

// Pairs a Qt key code with the virtual-key code it stands for; several rows may share one code.
struct KeyRow {
  int Qt;
  std::uint16_t Vk;
};

// Searched in order and the first match wins. A shifted and an unshifted punctuation key give the
// same code, and each shifted digit symbol gives its digit's code.
constexpr KeyRow kKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09},   {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},    {Qt::Key_Enter, 0x0D},    {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},       {Qt::Key_AltGr, 0x12},    {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},    {Qt::Key_Space, 0x20},    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},       {Qt::Key_Home, 0x24},     {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},     {Qt::Key_Print, 0x2C},     {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},    {Qt::Key_Help, 0x2F},     {Qt::Key_Meta, 0x5B},      {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},   {Qt::Key_ScrollLock, 0x91},
    // Punctuation of the US layout, shifted or not.
    {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Colon, 0xBA},    {Qt::Key_Equal, 0xBB},     {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},     {Qt::Key_Less, 0xBC},     {Qt::Key_Minus, 0xBD},     {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},    {Qt::Key_Greater, 0xBE},  {Qt::Key_Slash, 0xBF},     {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC}, {Qt::Key_Bar, 0xDC},      {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_QuoteDbl, 0xDE},
    // Shifted digits.
    {Qt::Key_Exclam, '1'},     {Qt::Key_At, '2'},        {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},  {Qt::Key_ParenRight, '0'},
};

// Keys of the numeric pad that have codes of their own there.
std::uint16_t KeypadKeyOf(int key) {
  // Qt's digit keys are consecutive, so Key_7 becomes VK_NUMPAD0 + 7.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<std::uint16_t>(VK_NUMPAD0 + (key - Qt::Key_0));
  switch (key) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period:
    // Both the period and the comma of the pad give the decimal key.
    case Qt::Key_Comma: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    // 0 tells VirtualKeyOf to go on with the ordinary keys; the pad's Enter, for one, then finds
    // 0x0D in kKeys.
    default: return 0;
  }
}

}  // namespace

std::uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  // The pad is checked first, so its digits get the numpad codes rather than the digit codes
  // below.
  if (modifiers.testFlag(Qt::KeypadModifier)) {
    if (const std::uint16_t pad = KeypadKeyOf(qtKey); pad != 0) return pad;
  }
  // For these keys Qt's codes are the ASCII capitals and digits, the same as the virtual keys;
  // Key_A is 0x41 in both.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return static_cast<std::uint16_t>(qtKey);
  // Both sets of function keys run in one sequence, so Key_F5 becomes VK_F1 + 4.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<std::uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
  for (const KeyRow& row : kKeys)
    if (row.Qt == qtKey) return row.Vk;
  // 0 marks a key that is in no range and no row.
  return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  // Each flag is tested on its own, so Shift with the left button held gives ssShift | ssLeft; any
  // other buttons add nothing.
  TShiftState state = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) state |= ssShift;
  if (modifiers.testFlag(Qt::ControlModifier)) state |= ssCtrl;
  if (modifiers.testFlag(Qt::AltModifier)) state |= ssAlt;
  if (buttons.testFlag(Qt::LeftButton)) state |= ssLeft;
  if (buttons.testFlag(Qt::RightButton)) state |= ssRight;
  if (buttons.testFlag(Qt::MiddleButton)) state |= ssMiddle;
  return state;
}
