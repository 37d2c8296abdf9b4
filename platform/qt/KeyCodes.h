// Qt's keys, modifiers and buttons as the platform's events carry them: Windows virtual-key
// codes and shift states, on a US keyboard layout for the punctuation keys.
#pragma once
#include <Qt>
#include <cstdint>

#include "platform/PlotWindow.h"

// The virtual-key code of a Qt key; keys of the numeric pad (KeypadModifier) get the pad's
// codes. 0 for a key without one.
std::uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// ssShift, ssCtrl and ssAlt from the modifiers, ssLeft, ssRight and ssMiddle from the
// buttons held.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
