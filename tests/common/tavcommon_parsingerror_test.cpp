// The base of the parse errors: its message form, its position and its copies.
#include <gtest/gtest.h>

#include <limits>

#include "common/Unt_tavcommon.h"

using nms_TavCommon::EParsingError;

namespace {

// A subclass as the parser derives them: its own class text, its final message set in its
// own constructor.
class ETestError : public EParsingError {
public:
  // The base constructor has already composed a message, but with the base class text. Calling
  // ComposeMessage again here, once the object is an ETestError, makes the message take this
  // class's ClassText. The test at ASubclassMessageCarriesItsOwnClassText depends on this call.
  ETestError(const std::string& text, std::uint32_t line, std::uint32_t character)
      : EParsingError(text, line, character) {
    ComposeMessage(text);
  }
  std::string ClassText() const override { return "ETestError"; }
};

}  // namespace

// The cases cover ordinary text and empty text, where the message ends in " : ". They also cover
// position zero and the largest uint32 position, which must print in full decimal with no sign or
// truncation. what() must give exactly the same text as Message.
TEST(TavCommonParsingError, ComposesClassPositionAndText) {
  struct Case {
    std::string text;
    std::uint32_t line, character;
    std::string expected;
  };
  // 4294967295, the top of the unsigned 32-bit range that Line and Character hold.
  const std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
  const Case cases[] = {
      {"Unknown directive", 12, 1, "EParserError in Line 12, Character 1 : Unknown directive"},
      {"", 3, 4, "EParserError in Line 3, Character 4 : "},
      {"x", 0, 0, "EParserError in Line 0, Character 0 : x"},
      {"x", max, max, "EParserError in Line 4294967295, Character 4294967295 : x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const EParsingError e(c.text, c.line, c.character);
    EXPECT_EQ(e.Message, c.expected);
    EXPECT_STREQ(e.what(), c.expected.c_str());
    EXPECT_EQ(e.Line, c.line);
    EXPECT_EQ(e.Character, c.character);
  }
}

TEST(TavCommonParsingError, ASubclassMessageCarriesItsOwnClassText) {
  const ETestError e("Bad", 2, 5);
  EXPECT_EQ(e.Message, "ETestError in Line 2, Character 5 : Bad");
  // PositionText gives only the "Line n, Character m" part, without the class text or the error
  // text.
  EXPECT_EQ(e.PositionText(), "Line 2, Character 5");
}

// HelpContext is set after construction, so the copy must take it from the object and not
// recompute it from the constructor arguments.
TEST(TavCommonParsingError, CopiesKeepMessageHelpContextAndPosition) {
  EParsingError e("Bad", 7, 9);
  e.HelpContext = 42;
  const EParsingError copy(e);
  EXPECT_EQ(copy.Message, e.Message);
  EXPECT_EQ(copy.HelpContext, 42);
  EXPECT_EQ(copy.Line, 7u);
  EXPECT_EQ(copy.Character, 9u);
}

// Catching by base reference keeps the thrown object whole: ClassText dispatches to the subclass,
// and Message keeps the subclass's class text.
TEST(TavCommonParsingError, IsCaughtAsTheBaseWithTheRaisedClassText) {
  try {
    throw ETestError("Oops", 1, 2);
  } catch (const EParsingError& e) {
    EXPECT_EQ(e.ClassText(), "ETestError");
    EXPECT_EQ(e.Message, "ETestError in Line 1, Character 2 : Oops");
  }
}
