// The text utilities: trimming, splitting, command-line arguments, delimited fields,
// escaping, identifiers and file names.
#include <gtest/gtest.h>

#include "common/Unt_tavcommon.h"

using namespace nms_TavCommon;
using Texts = std::vector<std::string>;

// Control characters such as \x01 are stripped like blanks, while bytes above 0x7F, as in UTF-8
// text, are kept.
TEST(TavCommonTrim, RemovesBlanksAndControlCharactersAtBothEnds) {
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xC3\xA4"), "\xC3\xA4");  // bytes above 0x7F are not blanks
}

// The last piece is left untrimmed, so "c " keeps its blank. Empty text still gives one empty
// piece, and a trailing separator gives an empty last piece. An embedded zero ends the text, so
// "c" after it is never read.
TEST(TavCommonSplitText, TrimsEveryPieceButTheLast) {
  struct Case {
    std::string text;
    char separator;
    Texts expected;
  };
  const Case cases[] = {
      {" a , b ,c ", ',', {"a", "b", "c "}},
      {"", ',', {""}},
      {"abc", ',', {"abc"}},
      {"a,", ',', {"a", ""}},
      {",", ',', {"", ""}},
      {std::string("a;b\0;c", 6), ';', {"a", "b"}},  // a zero character ends the text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Texts list;
    SplitText(list, c.text, c.separator);
    EXPECT_EQ(list, c.expected);
  }
}

TEST(TavCommonSplitText, AppendsToTheGivenList) {
  Texts list{"x"};
  SplitText(list, "a|b", '|');
  EXPECT_EQ(list, (Texts{"x", "a", "b"}));
}

// Quotes group blanks and tabs into one argument and are removed, so text next to them joins: x"y
// z"w gives "xy zw". A pair of quotes with nothing between adds no argument, and an unclosed quote
// runs to the end of the text.
TEST(TavCommonSplitArguments, SeparatesAtBlanksAndGroupsInQuotes) {
  struct Case {
    const char* text;
    Texts expected;
  };
  const Case cases[] = {
      {"  a   b\t", {"a", "b"}},
      {"a \"b c\"", {"a", "b c"}},
      {"\"\"", {}},
      {"x\"y z\"w", {"xy zw"}},
      {"", {}},
      {"\"a\tb\" -F", {"a\tb", "-F"}},
      {"\"open", {"open"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Texts list;
    SplitArguments(list, c.text);
    EXPECT_EQ(list, c.expected);
  }
}

// The text before the first left delimiter is returned untrimmed, while each field is trimmed.
// Text after a closing delimiter, such as "y" and "z", is dropped. Without a left delimiter the
// whole text comes back and a stray right delimiter is ignored. An empty field still adds an empty
// entry.
TEST(TavCommonExtractDelimitedFields, ReturnsTheTextBeforeAndAppendsTrimmedFields) {
  struct Case {
    const char* text;
    char left, right;
    const char* before;
    Texts fields;
  };
  const Case cases[] = {
      {"x{ a }y{b}z", '{', '}', "x", {"a", "b"}},
      {" plain } text ", '{', '}', " plain } text ", {}},
      {"t<1>", '<', '>', "t", {"1"}},
      {"[0,10)", '[', ')', "", {"0,10"}},
      {"n{}", '{', '}', "n", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Texts list;
    EXPECT_EQ(ExtractDelimitedFields(list, c.text, c.left, c.right), c.before);
    EXPECT_EQ(list, c.fields);
  }
}

// Fields closed before the error stay in the list, so "{a}{b" leaves "a" behind.
TEST(TavCommonExtractDelimitedFields, RaisesForNestedOrOpenFieldsAndKeepsTheFieldsBefore) {
  struct Case {
    const char* text;
    const char* message;
    Texts fields;
  };
  const Case cases[] = {
      {"x{a", "Missing right delimiter }", {}},
      {"{a{b}}", "Fields enclosed by '{}' cannot be nested", {}},
      {"{a}{b", "Missing right delimiter }", {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Texts list;
    try {
      ExtractDelimitedFields(list, c.text, '{', '}');
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, c.message);
    }
    EXPECT_EQ(list, c.fields);
  }
}

TEST(TavCommonEscapeBrackets, PutsABackslashBeforeEveryBracket) {
  EXPECT_EQ(EscapeBrackets("U[V]"), "U\\[V\\]");
  EXPECT_EQ(EscapeBrackets("f(x){y}"), "f\\(x\\)\\{y\\}");
  EXPECT_EQ(EscapeBrackets("plain"), "plain");
}

// Digits are kept except in first place, so "2nd" becomes "_nd" while "_9" stays. Each byte of a
// multi-byte character is replaced separately, so "\xC3\xA4" becomes two underscores.
TEST(TavCommonToIdentifier, ReplacesEveryOtherCharacterByUnderscore) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"2nd value", "_nd_value"}, {"x_1", "x_1"}, {"", ""}, {"a-b.c", "a_b_c"}, {"\xC3\xA4x", "__x"}, {"_9", "_9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToIdentifier(c.text), c.expected);
  }
}

// Only the part after the last '/' is used, and from it the last dot onwards is cut. A name that
// is only a dot and an extension becomes empty, and a backslash is not a separator.
TEST(TavCommonFileNameWithoutExtension, CutsTheLastExtensionOfTheName) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/run.old.txt", "run.old"},
      {".txt", ""},
      {"/home/u/.txt", ""},
      {"/opt/my.dir/tavrion", "tavrion"},  // a dot of a folder is not an extension
      {"name", "name"},
      {"a\\b.c", "a\\b"},  // a backslash is an ordinary character
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNameWithoutExtension(c.path), c.expected);
  }
}
