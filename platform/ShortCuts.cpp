/*
 * Builds one table of 256 key names on first use and converts shortcuts to and from text through
 * it. BuildNames gives every code from 1 to 255 a generic hexadecimal name, then overwrites the
 * digits, the letters, F1 to F24 and the named keys. ShortCutToText joins the modifier prefixes to
 * that name. TextToShortCut strips the prefixes with TakeModifier and searches the same table
 * without case, so writing and reading agree. Code 0 keeps an empty name.
 */
#include "platform/ShortCuts.h"

#include <array>
#include <cstddef>

#include "platform/AsciiText.h"
#include "platform/NumberText.h"

namespace {

struct NamedKey {
  std::uint8_t Code;
  const char* Name;
};

// Keys whose names are not generated below (digits, letters, F1 to F24). No name starts
// with a modifier prefix, and every name is unique without case, so that reading a
// written text finds its own key again.
constexpr NamedKey kNamedKeys[] = {
    {0x01, "LButton"}, {0x02, "RButton"}, {0x03, "Cancel"}, {0x04, "MButton"},
    {0x05, "XButton1"}, {0x06, "XButton2"}, {0x08, "BkSp"}, {0x09, "Tab"},
    {0x0C, "Clear"}, {0x0D, "Enter"}, {0x10, "Shift"}, {0x11, "Ctrl"},
    {0x12, "Alt"}, {0x13, "Pause"}, {0x14, "Caps Lock"}, {0x15, "Kana"},
    {0x17, "Junja"}, {0x18, "Final"}, {0x19, "Kanji"}, {0x1B, "Esc"},
    {0x1C, "Convert"}, {0x1D, "NonConvert"}, {0x1E, "Accept"}, {0x1F, "ModeChange"},
    {0x20, "Space"}, {0x21, "PgUp"}, {0x22, "PgDn"}, {0x23, "End"},
    {0x24, "Home"}, {0x25, "Left"}, {0x26, "Up"}, {0x27, "Right"},
    {0x28, "Down"}, {0x29, "Select"}, {0x2A, "Print"}, {0x2B, "Execute"},
    {0x2C, "Print Screen"}, {0x2D, "Ins"}, {0x2E, "Del"}, {0x2F, "Help"},
    {0x5B, "Left Win"}, {0x5C, "Right Win"}, {0x5D, "Apps"}, {0x5F, "Sleep"},
    {0x60, "Num 0"}, {0x61, "Num 1"}, {0x62, "Num 2"}, {0x63, "Num 3"},
    {0x64, "Num 4"}, {0x65, "Num 5"}, {0x66, "Num 6"}, {0x67, "Num 7"},
    {0x68, "Num 8"}, {0x69, "Num 9"}, {0x6A, "Num *"}, {0x6B, "Num +"},
    {0x6C, "Num Sep"}, {0x6D, "Num -"}, {0x6E, "Num ."}, {0x6F, "Num /"},
    {0x90, "Num Lock"}, {0x91, "Scroll Lock"}, {0xA0, "Left Shift"}, {0xA1, "Right Shift"},
    {0xA2, "Left Ctrl"}, {0xA3, "Right Ctrl"}, {0xA4, "Left Alt"}, {0xA5, "Right Alt"},
    {0xA6, "Browser Back"}, {0xA7, "Browser Forward"}, {0xA8, "Browser Refresh"},
    {0xA9, "Browser Stop"}, {0xAA, "Browser Search"}, {0xAB, "Browser Favorites"},
    {0xAC, "Browser Home"}, {0xAD, "Volume Mute"}, {0xAE, "Volume Down"}, {0xAF, "Volume Up"},
    {0xB0, "Media Next"}, {0xB1, "Media Previous"}, {0xB2, "Media Stop"}, {0xB3, "Media Play"},
    {0xB4, "Mail"}, {0xB5, "Media Select"}, {0xB6, "App 1"}, {0xB7, "App 2"},
    {0xBA, ";"}, {0xBB, "="}, {0xBC, ","}, {0xBD, "-"},
    {0xBE, "."}, {0xBF, "/"}, {0xC0, "`"}, {0xDB, "["},
    {0xDC, "\\"}, {0xDD, "]"}, {0xDE, "'"}, {0xE2, "<>"},
    {0xE5, "Process"}, {0xF6, "Attn"}, {0xF7, "CrSel"}, {0xF8, "ExSel"},
    {0xF9, "Erase EOF"}, {0xFA, "Play"}, {0xFB, "Zoom"}, {0xFD, "PA1"},
    {0xFE, "OEM Clear"},
};

// Two uppercase hexadecimal digits, high nibble first: 0x6F gives "6F".
std::string HexByte(std::uint8_t value) {
  const char* digits = "0123456789ABCDEF";
  return std::string{digits[value >> 4], digits[value & 0xF]};
}

std::array<std::string, 256> BuildNames() {
  std::array<std::string, 256> names;
  // Code 0 is skipped and keeps the empty string; a code with no other name, such as 0x07, ends up
  // as "Key 0x07".
  for (int code = 1; code < 256; ++code) names[code] = "Key 0x" + HexByte(static_cast<std::uint8_t>(code));
  for (char c = '0'; c <= '9'; ++c) names[static_cast<unsigned char>(c)] = std::string(1, c);
  for (char c = 'A'; c <= 'Z'; ++c) names[static_cast<unsigned char>(c)] = std::string(1, c);
  // F1 lands on 0x70, so F24 lands on 0x87.
  for (int f = 1; f <= 24; ++f) names[0x6F + f] = "F" + IntToStr(f);
  // Runs last, so these names replace the generic ones set above.
  for (const NamedKey& k : kNamedKeys) names[k.Code] = k.Name;
  return names;
}

const std::array<std::string, 256>& Names() {
  // Built once on the first call; every later call shares the same array.
  static const std::array<std::string, 256> names = BuildNames();
  return names;
}

bool EqualNoCase(const std::string& a, std::size_t from, const std::string& b) {
  // Callers keep from at or below a.size(). The lengths must match exactly, so "Num" never matches
  // the rest "Num 0".
  if (a.size() - from != b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (LowerAscii(a[from + i]) != LowerAscii(b[i])) return false;
  return true;
}

bool StartsWithNoCase(const std::string& text, std::size_t from, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i)
    if (from + i >= text.size() || LowerAscii(text[from + i]) != LowerAscii(prefix[i])) return false;
  return true;
}

// Consumes one modifier prefix at `pos`; false when none stands there.
bool TakeModifier(const std::string& text, std::size_t& pos, TShortCut& modifiers) {
  struct Prefix {
    const char* Text;
    TShortCut Bit;
  };
  // Tried in this order at each position; "^" is a one-character alias for "Ctrl+".
  static constexpr Prefix prefixes[] = {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"^", scCtrl}, {"Alt+", scAlt}};
  for (const Prefix& p : prefixes) {
    if (StartsWithNoCase(text, pos, p.Text)) {
      // Moves past the matched prefix, for example by 5 for "Ctrl+".
      pos += std::char_traits<char>::length(p.Text);
      // OR-ing makes a repeated modifier harmless: "Ctrl+^A" sets scCtrl twice and leaves "A".
      modifiers |= p.Bit;
      return true;
    }
  }
  return false;
}

}  // namespace

// Code 0 gives "", and every other code gives a non-empty name.
std::string KeyName(std::uint8_t key) { return Names()[key]; }

std::string ShortCutToText(TShortCut shortCut) {
  std::string name = KeyName(ShortCutKey(shortCut));
  // Only key 0 has an empty name, so a shortcut made of modifiers alone gives "".
  if (name.empty()) return "";
  std::string text;
  // The prefixes always come out in the order Shift, Ctrl, Alt, whatever order the text was read
  // in.
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scAlt) text += "Alt+";
  return text + name;
}

TShortCut TextToShortCut(const std::string& text) {
  TShortCut modifiers = 0;
  std::size_t pos = 0;
  // Takes as many prefixes as stand at the front, in any order.
  while (TakeModifier(text, pos, modifiers)) {
  }
  // An empty text, or one made only of prefixes, gives 0.
  if (pos >= text.size()) return 0;
  const auto& names = Names();
  // A linear search over codes 1 to 255. Names are unique without case, so the first match is the
  // only one: "shift+pgdn" gives ShortCut(0x22, scShift).
  for (int code = 1; code < 256; ++code)
    if (EqualNoCase(text, pos, names[code])) return ShortCut(static_cast<std::uint8_t>(code), modifiers);
  // No name matched, as for "Ctrl+Foo".
  return 0;
}
