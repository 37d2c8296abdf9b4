/*
 * Checks the ASCII-only letter test and case changes, first over all 256 byte values and then over
 * whole texts, where bytes above 0x7F, alone or inside multi-byte sequences, pass through
 * unchanged.
 */
#include "platform/AsciiText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every byte: only A-Z and a-z are letters and change case, whatever the C library's locale
// would make of the bytes above 0x7F.
TEST(AsciiText, OnlyTheAsciiLettersAreLettersAndChangeCase) {
  int letters = 0, lowered = 0, raised = 0;
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    SCOPED_TRACE(i);
    const bool upper = i >= 'A' && i <= 'Z', lower = i >= 'a' && i <= 'z';
    EXPECT_EQ(IsAsciiLetter(c), upper || lower);
    // Upper and lower ASCII letters differ by 32: 'A' (65) lowers to 'a' (97), and 'a' raises to
    // 'A'.
    EXPECT_EQ(LowerAscii(c), upper ? static_cast<char>(i + 32) : c);
    EXPECT_EQ(UpperAscii(c), lower ? static_cast<char>(i - 32) : c);
    letters += IsAsciiLetter(c);
    lowered += LowerAscii(c) != c;
    raised += UpperAscii(c) != c;
  }
  // 26 upper plus 26 lower letters, each changing case in exactly one direction.
  EXPECT_EQ(letters, 52);
  EXPECT_EQ(lowered, 26);
  EXPECT_EQ(raised, 26);
}

TEST(AsciiText, TextsChangeCaseByteByByte) {
  struct Case {
    std::string text, lower, upper;
  };
  const Case cases[] = {
      {"Tavrion.INI", "tavrion.ini", "TAVRION.INI"},
      {"", "", ""},
      {"\xC4rger \xE9t\xE9 1-Z", "\xC4rger \xE9t\xE9 1-z", "\xC4RGER \xE9T\xE9 1-Z"},
      {"Ma\xC3\x9F", "ma\xC3\x9F", "MA\xC3\x9F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LowerAscii(c.text), c.lower);
    EXPECT_EQ(UpperAscii(c.text), c.upper);
  }
}

}  // namespace
