// Keyboard shortcuts and their texts: a 16-bit value of a Windows virtual-key code and
// modifier bits, written and read with one fixed English key-name table so that option
// files read the same on every machine and in every language.
#pragma once
#include <cstdint>
#include <string>

// Low byte: the virtual-key code (0x08 backspace, 0x41 'A', 0x70 F1, ...); high bits:
// the modifiers. 0 means no shortcut.
using TShortCut = std::uint16_t;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

constexpr TShortCut ShortCut(std::uint8_t key, TShortCut modifiers) {
  return static_cast<TShortCut>(key | (modifiers & (scShift | scCtrl | scAlt)));
}
constexpr std::uint8_t ShortCutKey(TShortCut shortCut) { return static_cast<std::uint8_t>(shortCut & 0xFF); }

// The name of a key code in the table ("BkSp", "PgDn", "A", "F12", "Num +", "Num 0", ...).
// Every code from 0x01 to 0xFF has a distinct name; codes without a key of their own are
// named "Key 0x" + two hexadecimal digits. Code 0 has no name ("").
std::string KeyName(std::uint8_t key);

// "Shift+", "Ctrl+" and "Alt+", in this order, for the modifiers set, then the key's
// name. "" when the key has no name (so 0 and a modifier without a key give "").
std::string ShortCutToText(TShortCut shortCut);

// Strips leading modifier prefixes compared without case ("Shift+", "Ctrl+", "^" for
// Ctrl, "Alt+"; in any order, repeated), then finds the key whose name equals the rest
// without case. An empty rest or an unknown name gives 0; this never fails.
// TextToShortCut(ShortCutToText(s)) == s for every key code 1 to 255 and any modifiers.
TShortCut TextToShortCut(const std::string& text);
