// The lexer of the text data parser: number literals, separators, tolerance, line ends,
// character positions, comments, words and arguments, and the parse error texts.
#include <cmath>
#include <limits>

#include "tests/import/streamparser_fixture.h"

using namespace nms_TavCommon;
using tavtest::ScopedSeparators;
using tavtest::StreamParserTest;

namespace {
constexpr double Max = std::numeric_limits<double>::max();
}

TEST_F(StreamParserTest, NumberLiteralsReadAsTheNearestDouble) {
  struct Case {
    const char* text;
    double value;
    char rest;  // the character left current
  };
  const Case cases[] = {
      {"0.3", 0.3, cls_StreamParser::EndOfStream},
      {"-.5E+2", -50, cls_StreamParser::EndOfStream},
      {".5", 0.5, cls_StreamParser::EndOfStream},
      {"1.", 1, cls_StreamParser::EndOfStream},
      {"E3", 1000, cls_StreamParser::EndOfStream},
      {"-E3", -1000, cls_StreamParser::EndOfStream},
      {"+5;", 5, ';'},
      {"1-2", 1, '-'},
      {"12e-1x", 1.2, 'x'},
      {"0001.2500", 1.25, cls_StreamParser::EndOfStream},
      {"123456789012345678901234567890", 1.2345678901234568e29, cls_StreamParser::EndOfStream},
      {"0.1000000000000000055511151231257827021181583404541015625", 0.1, cls_StreamParser::EndOfStream},
      {"2.2250738585072011e-308", 2.2250738585072011e-308, cls_StreamParser::EndOfStream},
      {"9007199254740993", 9007199254740992.0, cls_StreamParser::EndOfStream},
      {"4.9e-324", 4.9e-324, cls_StreamParser::EndOfStream},
      {"1.7976931348623157e308", Max, cls_StreamParser::EndOfStream},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Begin(c.text);
    EXPECT_EQ(parser->ReadNumber(), c.value);
    EXPECT_EQ(parser->Current, c.rest);
  }
}

// Exponents saturate: no infinity and no IEEE not-a-number ever reaches a column.
TEST_F(StreamParserTest, ExponentsBeyondTheDoubleRangeSaturate) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"1e400", Max},     {"-1e400", -Max},  {"E400", Max},     {"0e5000", 0},
      {"1e-400", 0},      {"-1e-400", -0.0}, {"0.0e-999999", 0}, {"1e99999999999999999999", Max},
      {"1.8e308", Max},   {"1e-99999999999999999999", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Begin(c.text);
    const double v = parser->ReadNumber();
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(v, c.value);
  }
}

TEST_F(StreamParserTest, ManyDigitsKeepTheNearestDouble) {
  // 800 significant digits and more: the digits beyond only decide the rounding.
  const std::string half = "9007199254740993" + std::string(900, '0');  // 2^53 + 1, times 10^900
  Begin("0." + std::string(400, '0') + "1");
  EXPECT_EQ(parser->ReadNumber(), 0.0);
  Begin("9007199254740993" + std::string(1000, '0') + "1e-1001");
  EXPECT_EQ(parser->ReadNumber(), 9007199254740994.0);  // just above the halfway point
  Begin(half + "e-900");
  EXPECT_EQ(parser->ReadNumber(), 9007199254740992.0);  // the halfway point rounds to even
}

TEST_F(StreamParserTest, ThousandAndDecimalSeparators) {
  struct Case {
    char decimal, thousand;
    const char* text;
    double value;
  };
  const Case cases[] = {
      {'.', ',', "1,234.5", 1234.5}, {'.', '.', "1.5", 1.5},  {'.', '.', ".5", 0.5},
      {',', 0, "2,5", 2.5},          {'.', ',', "1.2,3", 1.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScopedSeparators separators(c.decimal, c.thousand);
    Reset();
    Begin(c.text);
    EXPECT_EQ(parser->ReadNumber(), c.value);
  }
  // Without a thousand separator a NUL byte is no separator: it is no text at all.
  Begin(std::string("1\0" "2", 3));
  try {
    parser->ReadNumber();
    ADD_FAILURE() << "a zero byte was read";
  } catch (const nms_TavCommon::EParsingError& e) {
    EXPECT_EQ(e.Message, "EParserError in Line 1, Character 2 : Zero byte: no character of a text");
  }
}

// A thousand separator is read only where it groups digits: a first group of 1 to 3 digits
// that does not begin with 0, later groups of 2 or 3, the last before the decimal separator
// (or the number's end) of exactly 3. Anywhere else the number is invalid at the first
// separator that groups none, tolerant or not: a decimal point read as a thousand separator
// made 0.5 read as 5 and 1e-6 as about 1e9.
TEST_F(StreamParserTest, ThousandSeparatorIsReadOnlyWhereItGroupsDigits) {
  struct Case {
    char decimal, thousand;
    const char* text;
    double value;             // when it reads
    std::uint32_t character;  // of the error; 0: it reads
  };
  const Case cases[] = {
      {',', '.', "1.234.567,5", 1234567.5, 0},
      {'.', ',', "12,34,567.5", 1234567.5, 0},
      {'.', ',', "-1,234e3", -1234000, 0},
      {'.', ',', "999,000", 999000, 0},
      {'.', ',', "1,234 5", 1234, 0},
      {'.', ',', "0.5", 0.5, 0},
      // German separators on numbers written with a decimal point.
      {',', '.', "0.5", 0, 2},
      {',', '.', "0.001", 0, 2},
      {',', '.', "0.0313793640", 0, 2},
      {',', '.', "12.5", 0, 3},
      {',', '.', "1.000000e-006", 0, 2},
      {',', '.', "-12.50", 0, 4},
      {'.', ',', "1,,2", 0, 2},
      {'.', ',', "1, 2", 0, 2},
      {'.', ',', "1234,567", 0, 5},
      {'.', ',', "01,234", 0, 3},
      {'.', ',', "1,2345", 0, 2},
      {'.', ',', "1,234,56", 0, 6},
      {'.', ',', "1,2,345", 0, 2},
      {'.', ',', "1,234.5,678", 1234.5, 0},  // no separator after the decimal one
  };
  for (const Case& c : cases) {
    for (const bool tolerant : {false, true}) {
      SCOPED_TRACE(std::string(c.text) + (tolerant ? ", tolerant" : ""));
      ScopedSeparators separators(c.decimal, c.thousand);
      Reset();
      parser->Tolerant = tolerant;
      Begin(c.text);
      if (c.character == 0) {
        EXPECT_EQ(parser->ReadNumber(), c.value);
        continue;
      }
      try {
        parser->ReadNumber();
        ADD_FAILURE() << "no error";
      } catch (const EInvalidNumber& e) {
        EXPECT_EQ(e.Message, "EInvalidNumber in Line 1, Character " + std::to_string(c.character) +
                                 " : not a valid number in data column 0");
        EXPECT_EQ(e.Offending, c.thousand);
      }
    }
  }
}

// The hint names the separator and both cures, the decimal one after the directive that
// frees the character; a separator that can be no decimal separator gets the one cure.
TEST_F(StreamParserTest, UngroupedThousandSeparatorNamesItsCures) {
  struct Case {
    char decimal, thousand;
    const char* text;
    const char* hint;
  };
  const Case cases[] = {
      {',', '.', "0.5",
       "'.' is the thousand separator, but groups no digits here: \"#thousandseparator\" without argument reads "
       "numbers without it, and \"#decimalseparator .\" after it makes '.' the decimal separator"},
      {'.', '5', "15",
       "'5' is the thousand separator, but groups no digits here: \"#thousandseparator\" without argument reads "
       "numbers without it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScopedSeparators separators(c.decimal, c.thousand);
    Reset();
    Begin(c.text);
    try {
      parser->ReadNumber();
      ADD_FAILURE() << "no error";
    } catch (const EInvalidNumber& e) {
      EXPECT_EQ(e.Hint, c.hint);
    }
  }
}

TEST_F(StreamParserTest, IncompleteLiteralsNeedTolerance) {
  struct Case {
    const char* text;
    double tolerantValue;
    const char* message;
  };
  const Case cases[] = {
      {"1e", 1, "EInvalidNumber in Line 1, Character 3 : not a valid number in data column 0"},
      {"e", 1, "EInvalidNumber in Line 1, Character 2 : not a valid number in data column 0"},
      {"-", 0, "EInvalidNumber in Line 1, Character 2 : not a valid number in data column 0"},
      {".", 0, "EInvalidNumber in Line 1, Character 2 : not a valid number in data column 0"},
      {"-E", 1, "EInvalidNumber in Line 1, Character 3 : not a valid number in data column 0"},
      {"1e+;", 1, "EInvalidNumber in Line 1, Character 4 : not a valid number in data column 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Begin(c.text);
    try {
      parser->ReadNumber();
      ADD_FAILURE() << "no error";
    } catch (const EInvalidNumber& e) {
      EXPECT_EQ(e.Message, c.message);
      EXPECT_EQ(e.Line, 1u);
      EXPECT_EQ(e.DataColumn, 0u);
    }
    parser->Tolerant = true;
    Begin(c.text);
    EXPECT_EQ(parser->ReadNumber(), c.tolerantValue);
    parser->Tolerant = false;
  }
}

TEST_F(StreamParserTest, ParseErrorTextsCarryTheirClassAndPosition) {
  const EInvalidNumber invalid(4, 9, 'x', 2);
  EXPECT_EQ(invalid.Message, "EInvalidNumber in Line 4, Character 9 : not a valid number in data column 2");
  EXPECT_EQ(invalid.Offending, 'x');
  const EUnmatchingData unmatching(3, 7, 2);
  EXPECT_EQ(unmatching.Message, "EUnmatchingData in Line 3, Character 7 : expected 2 data columns");
  const ESyntaxError syntax(1, 2, '?');
  EXPECT_EQ(syntax.Message, "ESyntaxError in Line 1, Character 2 : check and fix");
  const EInvalidNumber copy(invalid);
  EXPECT_EQ(copy.Message, invalid.Message);
  EXPECT_EQ(copy.DataColumn, 2u);
  EXPECT_EQ(copy.Line, 4u);
  EXPECT_EQ(copy.Character, 9u);
  const EParsingError& base = copy;
  EXPECT_EQ(base.ClassText(), "EInvalidNumber");
}

TEST_F(StreamParserTest, StrToCharNeedsExactlyOneCharacter) {
  EXPECT_EQ(StrToChar(";"), ';');
  for (const char* text : {"", "ab"}) {
    SCOPED_TRACE(text);
    try {
      StrToChar(text);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message, std::string("'") + text + "' is not a valid character");
    }
  }
}

TEST_F(StreamParserTest, LineEndsAndTheFirstCharacterOfEachLine) {
  struct Case {
    const char* name;
    std::string text;
    std::uint32_t line;  // of the "x" that raises the error, always at character 1
  };
  const Case cases[] = {
      {"LF", "1\n2\nx", 3},           {"CR LF", "1\r\n2\r\nx", 3}, {"LF CR", "1\n\r2\n\rx", 3},
      {"CR", "1\r2\rx", 3},           {"CR CR", "1\r\rx", 3},      {"LF LF", "1\n\n\nx", 4},
      {"CR LF LF", "1\r\n\nx", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    try {
      Parse(c.text);
      ADD_FAILURE() << "no error";
    } catch (const EInvalidNumber& e) {
      EXPECT_EQ(e.Line, c.line);
      EXPECT_EQ(e.Character, 1u);
    }
  }
}

TEST_F(StreamParserTest, LineEndsCountInTheStatistics) {
  ASSERT_TRUE(Parse("1\r\n2\n\r3\r\r4"));
  EXPECT_EQ(Column(0), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_TRUE(LogHas("Line 4 in data part is empty"));
  EXPECT_TRUE(LogHas("Parsing ended successfully  --  Parsed 10 chars (5 lines) in "));
}

TEST_F(StreamParserTest, CommentsInHeadingAndData) {
  ASSERT_TRUE(Parse("// heading 1 2\n/* block\n 3 */ 1 2 // 4 5\n/*/6 7\n1 /* to the end"));
  // The first row's line comment holds two more runs of number characters.
  ASSERT_EQ(Columns(), 4u);
  EXPECT_EQ(Column(0), (std::vector<double>{1, 6, 1}));
  // The short last row keeps its place; the columns that got no number stay empty.
  EXPECT_EQ(tavtest::Shown(Column(1)), "2 7 - ");
  EXPECT_TRUE(Column(2).empty());
  EXPECT_TRUE(Column(3).empty());
  EXPECT_EQ(LogCount("Found a comment in data part"), 3);
  EXPECT_TRUE(LogHas("(5 lines)"));
}

TEST_F(StreamParserTest, SingleCommentCharacter) {
  ASSERT_TRUE(Parse("/ x\n1\n"));
  EXPECT_EQ(LogCount("Single comment char at line 1, char 1"), 1);
  EXPECT_EQ(LogCount("Misplaced text in heading part: x"), 1);
  Reset();
  EXPECT_EQ(ErrorOf<EInvalidNumber>("1 / 2\n"),
            "EInvalidNumber in Line 1, Character 3 : not a valid number in data column 1");
}

TEST_F(StreamParserTest, WordsAndArguments) {
  Begin("  key  rest of / line // comment\nnext");
  EXPECT_EQ(parser->ReadWord(), "key");
  EXPECT_EQ(parser->ReadArgument(), "  rest of / line ");
  EXPECT_EQ(parser->Current, '\n');
  // A "/" as the last byte is kept: the peek finds the end of the stream.
  Begin("a/");
  EXPECT_EQ(parser->ReadArgument(), "a/");
  EXPECT_EQ(parser->Current, cls_StreamParser::EndOfStream);
  // After a closing "*/" the rest of the line stays in the stream.
  Begin("a /* c */ b\n");
  EXPECT_EQ(parser->ReadArgument(), "a ");
  EXPECT_EQ(parser->Current, ' ');
}

TEST_F(StreamParserTest, PeekAndSavedPositions) {
  Begin("ab\ncd");
  EXPECT_EQ(parser->PeekChar(), 'b');
  EXPECT_EQ(parser->Current, 'a');
  parser->ReadChar();
  parser->ReadChar();
  ASSERT_FALSE(parser->EndOfLine('\r'));
  parser->SavePosition();
  parser->ReadChar();
  parser->ReadChar();
  EXPECT_EQ(parser->Current, cls_StreamParser::EndOfStream);
  EXPECT_EQ(parser->PeekChar(), cls_StreamParser::EndOfStream);
  EXPECT_EQ(parser->CurrentCharacter(), 3u);
  parser->RestorePosition();
  EXPECT_EQ(parser->Current, 'c');
  EXPECT_EQ(parser->CurrentLine(), 2u);
  EXPECT_EQ(parser->CurrentCharacter(), 1u);
}

TEST_F(StreamParserTest, AByte04EndsTheText) {
  ASSERT_TRUE(Parse(std::string("1 2\n3 4\x04 5 6 garbage")));
  EXPECT_EQ(Column(0), (std::vector<double>{1, 3}));
  EXPECT_EQ(Column(1), (std::vector<double>{2, 4}));
  EXPECT_TRUE(LogHas("Parsed 8 chars (2 lines)"));
}

// A global separator that is the end-of-stream mark (0x04, which ends the text) separates
// nothing: the number at the very end still ends, and the row ends with the text.
TEST_F(StreamParserTest, EndOfStreamMarkIsNeverASeparator) {
  struct Case {
    char decimal, thousand;
    const char* text;
    const char *first, *second;
  };
  const Case cases[] = {
      {'.', cls_StreamParser::EndOfStream, "1 2\n3", "1 3 ", "2 - "},
      {cls_StreamParser::EndOfStream, 0, "1 2", "1 ", "2 "},
      {cls_StreamParser::EndOfStream, 0, "1 2\n3 4", "1 3 ", "2 4 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScopedSeparators separators(c.decimal, c.thousand);
    Reset();
    ASSERT_TRUE(Parse(c.text));
    EXPECT_EQ(tavtest::Shown(Column(0)), c.first);
    EXPECT_EQ(tavtest::Shown(Column(1)), c.second);
    EXPECT_TRUE(LogHas(std::string("Parsed ") + std::to_string(std::string(c.text).size()) + " chars"));
  }
}

namespace {
constexpr std::size_t MiB = std::size_t{1} << 20;
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

// A heading word of any length is read and passed over: its warning keeps its first 256
// bytes, ended with a whole character, and tells its length; the parse goes on the same
// whichever way the data part is read.
TEST_F(StreamParserTest, ImmenseHeadingWordIsWarnedCut) {
  const std::string text = std::string(64 * MiB, 'w') + "\n1 2\n";
  const std::string warning =
      "Misplaced text in heading part: " + std::string(256, 'w') + "... (the first 256 of 67108864 bytes)";
  ForEachWayOfReading(2, "", [&] {
    source = cls_ByteSource::FromMemory(text.data(), text.size());
    ASSERT_TRUE(parser->Parse(*source, ""));
    ASSERT_EQ(Columns(), 2u);
    EXPECT_EQ(tavtest::Shown(Column(0)), "1 ");
    EXPECT_EQ(tavtest::Shown(Column(1)), "2 ");
    int warned = 0;
    std::size_t longest = 0;
    for (const std::string& line : LogLines()) {
      longest = std::max(longest, line.size());
      warned += EndsWith(line, warning);
    }
    EXPECT_EQ(warned, 1);
    EXPECT_LT(longest, 1024u);
    EXPECT_LT(parser->Token.capacity(), 1024u);
  });
}

TEST_F(StreamParserTest, LongHeadingWordsAreCutAtAWholeCharacter) {
  struct Case {
    const char* Name;
    std::string Word;
    std::string Warned;  // after "Misplaced text in heading part: "
  };
  const std::string a254(254, 'a'), a255(255, 'a'), a256(256, 'a');
  const Case cases[] = {
      {"at the limit", a256, a256},
      {"a byte beyond", a256 + "x", a256 + "... (the first 256 of 257 bytes)"},
      {"two-byte character across the limit", a255 + "\xC3\xA9" + "bbb",
       a255 + "\xC3\xA9... (the first 257 of 260 bytes)"},
      {"three-byte character across the limit", a254 + "\xE2\x82\xAC" + "x",
       a254 + "\xE2\x82\xAC... (the first 257 of 258 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    ASSERT_TRUE(Parse(c.Word + " rest\n1\n"));
    int exact = 0;
    for (const std::string& line : LogLines()) exact += EndsWith(line, "Misplaced text in heading part: " + c.Warned);
    EXPECT_EQ(exact, 1);
    EXPECT_EQ(LogCount("Misplaced text in heading part: rest"), 1);
  }
}

// A keyword or a remark of any length is read without being kept whole; a directive's
// argument is kept up to 16 MiB, blanks after it aside, and beyond that is an error at its
// first byte beyond.
TEST_F(StreamParserTest, ImmenseDirectivesEndAtTheirBound) {
  const std::string directives =
      ": the directives are header, resample, split, title, xlabel, ylabel, xmarker, ymarker, tolerant, "
      "decimalseparator, thousandseparator, strictdelimiter, maxlines and end; comment lines begin with //";
  struct Case {
    const char* Name;
    std::string Text;
    std::string Outcome;  // the error's message, or "" when it parses
    std::string Hint;
    std::string cls_Columns::*Kept;  // the text the directive sets, when it parses
    std::string Value;
  };
  const std::string limit(16 * MiB, 'a');
  const Case cases[] = {
      {"immense keyword", "#" + std::string(64 * MiB, 'k') + "\n1\n",
       "EParserError in Line 1, Character 1 : Unknown directive",
       "'" + std::string(256, 'k') + "...' is no directive" + directives, nullptr, ""},
      {"immense remark", "# Created by " + std::string(64 * MiB, 'r') + "\n1\n",
       "EParserError in Line 1, Character 1 : Unknown directive", "'Created' is no directive" + directives, nullptr,
       ""},
      {"title at the bound, blanks after it", "#title " + limit + " \t \n1\n", "", "", &cls_Columns::Title, limit},
      {"title a byte beyond", "#title " + limit + "a\n1\n",
       "EParserError in Line 1, Character 16777224 : Directive argument longer than 16 MiB (16777216 bytes)", "",
       nullptr, ""},
      {"immense header", "#header " + std::string(17 * MiB, '<') + "\n1\n",
       "EParserError in Line 1, Character 16777225 : Directive argument longer than 16 MiB (16777216 bytes)", "",
       nullptr, ""},
      {"immense blanks before a label", "#xlabel" + std::string(17 * MiB, ' ') + "x\n1\n", "", "",
       &cls_Columns::XLabel, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    source = cls_ByteSource::FromMemory(c.Text.data(), c.Text.size());
    try {
      EXPECT_TRUE(parser->Parse(*source, ""));
      EXPECT_EQ("", c.Outcome);
      if (c.Kept != nullptr) {
        const std::string& kept = parser->Result.*c.Kept;
        EXPECT_EQ(kept.size(), c.Value.size());
        EXPECT_TRUE(kept == c.Value);
      }
    } catch (const EParsingError& e) {
      EXPECT_EQ(e.Message, c.Outcome);
      EXPECT_EQ(e.Hint, c.Hint);
    }
    EXPECT_LE(parser->Token.capacity(), 32 * MiB);
  }
}
