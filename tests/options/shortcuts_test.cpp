// Shortcut texts with the fixed English key-name table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/AsciiText.h"
#include "platform/ShortCuts.h"

namespace {

// Modifiers are written in the order Shift, Ctrl, Alt before the key. A key with no name is
// written as "Key 0x" and two uppercase hex digits, and modifiers without a key give an empty
// text.
TEST(ShortCuts, TextOfKeysAndModifiers) {
  struct Case {
    TShortCut Value;
    const char* Text;
  };
  const Case cases[] = {
      {0, ""},
      {scShift | scAlt, ""},  // modifiers without a key
      {ShortCut('A', scShift | scCtrl | scAlt), "Shift+Ctrl+Alt+A"},
      {ShortCut('E', scAlt), "Alt+E"},
      {ShortCut(0x2E, scAlt), "Alt+Del"},
      {ShortCut(0x08, 0), "BkSp"},
      {ShortCut(0x09, 0), "Tab"},
      {ShortCut(0x0D, 0), "Enter"},
      {ShortCut(0x1B, 0), "Esc"},
      {ShortCut(0x20, 0), "Space"},
      {ShortCut(0x21, 0), "PgUp"},
      {ShortCut(0x22, 0), "PgDn"},
      {ShortCut(0x23, 0), "End"},
      {ShortCut(0x24, 0), "Home"},
      {ShortCut(0x25, scCtrl), "Ctrl+Left"},
      {ShortCut(0x26, 0), "Up"},
      {ShortCut(0x27, 0), "Right"},
      {ShortCut(0x28, 0), "Down"},
      {ShortCut(0x2D, 0), "Ins"},
      {ShortCut('0', 0), "0"},
      {ShortCut('9', 0), "9"},
      {ShortCut('Z', 0), "Z"},
      {ShortCut(0x60, 0), "Num 0"},
      {ShortCut(0x69, scCtrl), "Ctrl+Num 9"},
      {ShortCut(0x6B, 0), "Num +"},
      {ShortCut(0x6D, 0), "Num -"},
      {ShortCut(0x10, 0), "Shift"},
      {ShortCut(0x11, 0), "Ctrl"},
      {ShortCut(0x70, 0), "F1"},
      {ShortCut(0x87, scShift), "Shift+F24"},
      {ShortCut(0xBA, scCtrl), "Ctrl+;"},
      {ShortCut(0x07, 0), "Key 0x07"},
      {ShortCut(0xE8, scAlt), "Alt+Key 0xE8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ShortCutToText(c.Value), c.Text);
  }
}

// Key and modifier names match whatever their case. "^" stands for Ctrl, a repeated modifier
// counts once, and any text that cannot be parsed, blanks included, gives 0.
TEST(ShortCuts, TextsReadWithoutCase) {
  struct Case {
    const char* Text;
    TShortCut Value;
  };
  const Case cases[] = {
      {"ctrl+shift+a", ShortCut('A', scShift | scCtrl)},
      {"^A", ShortCut('A', scCtrl)},
      {"Alt+Alt+x", ShortCut('X', scAlt)},
      {"ALT+CTRL+SHIFT+DEL", ShortCut(0x2E, scShift | scCtrl | scAlt)},
      {"pgdn", ShortCut(0x22, 0)},
      {"num +", ShortCut(0x6B, 0)},
      {"Shift", ShortCut(0x10, 0)},
      {"Shift+Shift", ShortCut(0x10, scShift)},
      {"f10", ShortCut(0x79, 0)},
      {"key 0xe8", ShortCut(0xE8, 0)},
      {"Shift+", 0},
      {"", 0},
      {"Alt+NoSuchKey", 0},
      {" A", 0},  // blanks are not trimmed
      {"Ctrl-A", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TextToShortCut(c.Text), c.Value);
  }
}

// Every key keeps its binding over a text and back, keypad digits and keys without a key
// of their own included.
TEST(ShortCuts, EveryKeyAndModifierRoundTrips) {
  // Covers no modifier, each one alone, and all three together.
  const TShortCut modifiers[] = {0, scShift, scCtrl, scAlt, scShift | scCtrl | scAlt};
  // Key 0 is left out: with no key the text is empty, and an empty text reads back as 0.
  for (int key = 1; key < 256; ++key) {
    for (TShortCut m : modifiers) {
      TShortCut s = ShortCut(static_cast<std::uint8_t>(key), m);
      // ASSERT stops at the first key that does not read back, instead of reporting up to 1275
      // failures.
      ASSERT_EQ(TextToShortCut(ShortCutToText(s)), s) << ShortCutToText(s);
    }
  }
}

// The reading ignores case, so two names that differed only in case could not both be read back.
TEST(ShortCuts, NamesAreDistinctWithoutCase) {
  std::set<std::string> seen;
  for (int key = 1; key < 256; ++key) {
    std::string name = KeyName(static_cast<std::uint8_t>(key));
    ASSERT_FALSE(name.empty()) << key;
    EXPECT_TRUE(seen.insert(LowerAscii(name)).second) << name;
  }
  // Only key 0 has no name.
  EXPECT_EQ(KeyName(0), "");
}

}  // namespace
