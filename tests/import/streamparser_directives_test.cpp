// The directives of the text data format: keywords, arguments, their effects, their log
// texts and their failures.
#include "tests/import/streamparser_fixture.h"

using namespace nms_TavCommon;
using tavtest::ScopedSeparators;
using tavtest::StreamParserTest;

TEST_F(StreamParserTest, TextDirectivesAndMarkers) {
  ASSERT_TRUE(Parse("#TITLE Plot 1\n#  xlabel  time s // unit\n#ylabel a /* b */\n"
                    "#xmarker 2.5\n#ymarker -1\n#title Plot 2\n1\n#xmarker 3\n4\n"));
  EXPECT_EQ(parser->Result.Title, "Plot 2");
  EXPECT_EQ(parser->Result.XLabel, "time s");
  EXPECT_EQ(parser->Result.YLabel, "a");
  ASSERT_EQ(parser->Result.Markers.size(), 3u);
  EXPECT_EQ(parser->Result.Markers[0].Value, 2.5);
  EXPECT_TRUE(parser->Result.Markers[0].Vertical);
  EXPECT_EQ(parser->Result.Markers[1].Value, -1);
  EXPECT_FALSE(parser->Result.Markers[1].Vertical);
  EXPECT_EQ(parser->Result.Markers[2].Value, 3);
  // Each directive logs its trimmed argument under a fixed text.
  for (const char* line : {"Setting title: Plot 1", "Setting x label: time s", "Setting y label: a",
                           "Setting x marker: 2.5", "Setting y marker: -1"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(LogHas(line));
  }
}

// The settings are stored in the parser's own fields and then govern the data row. With ',' as
// decimal and '.' as thousand separator, "1.000,5" reads as 1000.5.
TEST_F(StreamParserTest, ParseSettingsDirectives) {
  ASSERT_TRUE(Parse("#tolerant yes\n#decimalseparator ,\n#thousandseparator .\n#strictdelimiter ;\n"
                    "#maxlines 100\n1.000,5;e; -;\n"));
  EXPECT_TRUE(parser->Tolerant);
  EXPECT_EQ(parser->DecimalSeparator, ',');
  EXPECT_EQ(parser->ThousandSeparator, '.');
  EXPECT_EQ(parser->StrictDelimiter, ';');
  EXPECT_EQ(parser->MaxLines, 100);
  // The strict delimiter ';' cuts the row into four fields. Tolerance reads "e" as 1 and " -" as
  // 0. The field after the last ';' opens a fourth column that gets no sample.
  ASSERT_EQ(Columns(), 4u);
  EXPECT_EQ(Column(0), std::vector<double>{1000.5});
  EXPECT_EQ(Column(1), std::vector<double>{1});
  EXPECT_EQ(Column(2), std::vector<double>{0});
  EXPECT_TRUE(Column(3).empty());
  for (const char* line : {"Setting tolerant flag: yes", "Setting decimal separator: ,", "Setting thousand separator: .",
                           "Setting strict delimiter: ;", "Setting maximum lines: 100"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(LogHas(line));
  }
}

TEST_F(StreamParserTest, ThousandSeparatorWithoutArgumentSwitchesItOff) {
  // The separators must be set before Reset, since the parser takes the global separators when it
  // is made.
  ScopedSeparators separators('.', ',');
  Reset();
  parser->SetDelimiters(",");
  // With no argument the thousand separator becomes '\0', so the ',' in "1,5" is left to the
  // delimiters and the row gives two fields.
  ASSERT_TRUE(Parse("#thousandseparator\n1,5\n"));
  EXPECT_EQ(parser->ThousandSeparator, '\0');
  EXPECT_EQ(Column(0), std::vector<double>{1});
  EXPECT_EQ(Column(1), std::vector<double>{5});
}

TEST_F(StreamParserTest, DirectiveFailuresArePositioned) {
  struct Case {
    const char* text;
    const char* message;
  };
  // For an invalid argument, Character is just past the line's last byte. "#strictdelimiter" is 16
  // bytes, giving 17, and "#ymarker 1,5 // comma" is 21 bytes, giving 22, so the comment counts
  // too. In "#split 1|x" the item position is counted from 0.
  const Case cases[] = {
      // An unknown keyword stands at its "#"; an invalid argument at the line end after it.
      {"#remark here\n1\n", "EParserError in Line 1, Character 1 : Unknown directive"},
      {"#\n1\n", "EParserError in Line 1, Character 1 : Unknown directive"},
      {"#titlex a\n1\n", "EParserError in Line 1, Character 1 : Unknown directive"},
      {"#title t\n  \t# remark\n1\n", "EParserError in Line 2, Character 4 : Unknown directive"},
      {"#strictdelimiter\n1\n",
       "EParserError in Line 1, Character 17 : Invalid directive argument: '' is not a valid character"},
      // The argument is trimmed: TAB or space can never be the strict delimiter.
      {"#strictdelimiter \t\n1\n",
       "EParserError in Line 1, Character 19 : Invalid directive argument: '' is not a valid character"},
      {"#xmarker abc\n1\n",
       "EParserError in Line 1, Character 13 : Invalid directive argument: 'abc' is not a valid floating point "
       "value"},
      {"#ymarker 1,5 // comma\n1\n",
       "EParserError in Line 1, Character 22 : Invalid directive argument: '1,5' is not a valid floating point "
       "value"},
      {"#maxlines 1.5\n1\n",
       "EParserError in Line 1, Character 14 : Invalid directive argument: '1.5' is not a valid integer value"},
      {"#decimalseparator \t\n1\n",
       "EParserError in Line 1, Character 20 : Invalid directive argument: '' is not a valid character"},
      {"#decimalseparator ab\n1\n",
       "EParserError in Line 1, Character 21 : Invalid directive argument: 'ab' is not a valid character"},
      {"#tolerant maybe\n1\n",
       "EParserError in Line 1, Character 16 : Invalid directive argument: 'maybe' is not a valid boolean value"},
      {"#split 1|x\n1\n",
       "EParserError in Line 1, Character 11 : Invalid directive argument: Invalid number 'x' in position 1"},
      {"#header a\n1\n",
       "EParserError in Line 1, Character 10 : Invalid directive argument: Header declares no columns, enclose "
       "them with <>"},
      {"#resample [0:1:2:3)\n1\n",
       "EParserError in Line 1, Character 20 : Invalid directive argument: Invalid sequence (declared with 4 "
       "numbers)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh parser for each case, so no setting carries over from the case before.
    Reset();
    EXPECT_EQ(ErrorOf<EParsingError>(c.text), c.message);
  }
}

TEST_F(StreamParserTest, NumberArgumentsUseThePlatformConversion) {
  Reset();
  const std::string xmarker = ErrorOf<EParsingError>("#xmarker abc\n1\n");
  // Only the position and the message prefix are pinned; the words after the prefix are left to
  // the number conversion.
  EXPECT_EQ(xmarker.rfind("EParserError in Line 1, Character 13 : Invalid directive argument: ", 0), 0u) << xmarker;
  Reset();
  const std::string maxlines = ErrorOf<EParsingError>("#maxlines 1.5\n1\n");
  EXPECT_EQ(maxlines.rfind("EParserError in Line 1, Character 14 : Invalid directive argument: ", 0), 0u) << maxlines;
}

TEST_F(StreamParserTest, TheArgumentIsLoggedBeforeItFails) {
  // The "Setting ..." line is written before the argument is converted, so a failing directive
  // still leaves it in the log.
  EXPECT_FALSE(ErrorOf<EParsingError>("#tolerant maybe\n").empty());
  EXPECT_TRUE(LogHas("Setting tolerant flag: maybe"));
}

TEST_F(StreamParserTest, SecondHeaderOfASessionIsIgnored) {
  // Only the first header of a session names columns, and a second one before data is logged and
  // skipped. The header after the row "1 2" belongs to a new session, whose column follows the two
  // earlier ones: 2 + 1 = 3 columns.
  ASSERT_TRUE(Parse("#header <a><b>\n#header <c>\n1 2\n#header <d>\n3\n"));
  EXPECT_TRUE(LogHas("Ignoring multiple header <c>"));
  ASSERT_EQ(Columns(), 3u);
  EXPECT_EQ(parser->Result[0]->Name, "a");
  EXPECT_EQ(parser->Result[1]->Name, "b");
  EXPECT_EQ(parser->Result[2]->Name, "d");
}

TEST_F(StreamParserTest, EndDirectiveEndsTheParse) {
  // Reading stops at #end: the row "3 4" and the later title are never seen.
  ASSERT_TRUE(Parse("1 2\n#end\n3 4\n#title never\n"));
  EXPECT_EQ(Columns(), 2u);
  EXPECT_EQ(Column(0), std::vector<double>{1});
  EXPECT_TRUE(parser->Result.Title.empty());
  EXPECT_TRUE(LogHas("End directive encountered"));
}

TEST_F(StreamParserTest, SplitFractionsAccumulateWithinASession) {
  // Fractions are divided by their sum: 1|2|1 sums to 4, giving 0.25, 0.5 and 0.25.
  ASSERT_TRUE(Parse("#split 1|2|1\n1\n"));
  EXPECT_TRUE(LogHas("Found split directive: 1|2|1"));
  Reset();
  // Begin starts the lexer on an empty text so ProcessDirective can be called without the parse
  // loop.
  Begin("");
  parser->ProcessDirective("split", "1|2|1");
  EXPECT_EQ(parser->SplitFractions, (numlist{0.25, 0.5, 0.25}));
  Reset();
  Begin("");
  // Two splits in one session append their items, and the sum 2 gives 0.5 each.
  parser->ProcessDirective("split", "1");
  parser->ProcessDirective("split", "1");
  EXPECT_EQ(parser->SplitFractions, (numlist{0.5, 0.5}));
}

// Negative fractions or a sum of zero would make slices of negative or unbounded size.
TEST_F(StreamParserTest, SplitFractionsThatCannotCutAreRefused) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The position is again just past the line: "#split 1|-1|1" is 13 bytes, giving 14.
  const Case cases[] = {
      {"#split 1|-1|1\n1\n",
       "EParserError in Line 1, Character 14 : Invalid directive argument: Split fractions must not be negative"},
      {"#split 0|0\n1\n",
       "EParserError in Line 1, Character 11 : Invalid directive argument: Split fractions must add up to more than "
       "0"},
      // A sum of items beyond the double range, or fractions whose sum is.
      {"#split 1e308+1e308|1\n1\n",
       "EParserError in Line 1, Character 21 : Invalid directive argument: Split fractions must be finite"},
      {"#split 1e308|1e308\n1\n",
       "EParserError in Line 1, Character 19 : Invalid directive argument: Split fractions must be finite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Reset();
    EXPECT_EQ(ErrorOf<EParsingError>(c.text), c.message);
  }
}

TEST_F(StreamParserTest, ResampleSequenceWithoutLengthIsRefused) {
  // Both ranges end at 0 or below, so they hold no index. Only the message text is checked, not
  // its position.
  for (const char* text : {"#resample [0:0)\n1\n", "#resample [-5:-1)\n1\n"}) {
    SCOPED_TRACE(text);
    Reset();
    const std::string message = ErrorOf<EParsingError>(text);
    EXPECT_NE(message.find(" : Invalid directive argument: Resample sequence must reach an index above 0"),
              std::string::npos)
        << message;
  }
}

TEST_F(StreamParserTest, IdenticalSeparatorsAreReportedAtConstruction) {
  {
    // The options are restored when the block closes, but the parser made inside it keeps its
    // thousand separator switched off.
    tavtest::ScopedSeparators separators('.', '.');
    Reset();
  }
  EXPECT_TRUE(LogHas("(X) Parser  --  Decimal and thousand separators are identical! (.) no thousand separator is read"))
      << LogText();
  EXPECT_EQ(parser->ThousandSeparator, '\0');
  // Under the default separators a fresh parser and log show no such warning.
  Reset();
  EXPECT_FALSE(LogHas("are identical"));
}

// A strict delimiter that is also the decimal or the thousand separator leaves fields and
// numbers that no one can tell apart ("0,0,12,5"): the second of the two settings fails at
// its line, whichever came first; the separators of the options count as set before.
TEST_F(StreamParserTest, StrictDelimiterMayNotBeASeparator) {
  // The two messages differ in the cure they name: another decimal separator, or no thousand
  // separator at all.
  const std::string decimal =
      "Invalid directive argument: Strict delimiter and decimal separator are identical! (,) fields and numbers "
      "cannot be told apart: choose another strict delimiter or decimal separator (#decimalseparator)";
  const std::string thousand =
      "Invalid directive argument: Strict delimiter and thousand separator are identical! (,) fields and numbers "
      "cannot be told apart: choose another strict delimiter, or no thousand separator (#thousandseparator without "
      "argument)";
  struct Case {
    const char* name;
    char optionDecimal, optionThousand;
    const char* text;
    std::string message;
  };
  const Case cases[] = {
      {"decimal, then strict", '.', '\0', "#decimalseparator ,\n#strictdelimiter ,\n0,0,12,5\n",
       "EParserError in Line 2, Character 19 : " + decimal},
      {"strict, then decimal", '.', '\0', "#strictdelimiter ,\n#decimalseparator ,\n0,0,12,5\n",
       "EParserError in Line 2, Character 20 : " + decimal},
      {"thousand, then strict", '.', '\0', "#thousandseparator ,\n#strictdelimiter ,\n1,2\n",
       "EParserError in Line 2, Character 19 : " + thousand},
      {"strict, then thousand", '.', '\0', "// rain\n#strictdelimiter ,\n#thousandseparator ,\n1,2\n",
       "EParserError in Line 3, Character 21 : " + thousand},
      {"decimal of the options", ',', '\0', "#strictdelimiter ,\n1,2\n",
       "EParserError in Line 1, Character 19 : " + decimal},
      {"thousand of the options", '.', ',', "#title t\n#strictdelimiter ,\n1,2\n",
       "EParserError in Line 2, Character 19 : " + thousand},
      {"the default decimal point", '.', '\0', "#strictdelimiter .\n1.2\n",
       "EParserError in Line 1, Character 19 : Invalid directive argument: Strict delimiter and decimal separator are "
       "identical! (.) fields and numbers cannot be told apart: choose another strict delimiter or decimal separator "
       "(#decimalseparator)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedSeparators separators(c.optionDecimal, c.optionThousand);
    Reset();
    EXPECT_EQ(ErrorOf<EParsingError>(c.text), c.message);
  }
}

// The cures the error names read the file; a refused directive in the added lines is
// logged and leaves the delimiter as it was.
TEST_F(StreamParserTest, StrictDelimiterBesideOtherSeparatorsReads) {
  // Parse's second argument is the added lines. A directive refused there is logged as "Invalid
  // added lines", and the file is still read.
  struct Case {
    const char* name;
    char optionDecimal, optionThousand;
    const char* added;
    const char* text;
    std::vector<std::vector<double>> columns;
    const char* logged;
  };
  // Switching the thousand separator off, or choosing another decimal separator, frees ',' for the
  // strict delimiter.
  const Case cases[] = {
      {"thousand switched off", '.', ',', "", "#thousandseparator\n#strictdelimiter ,\n1,2\n", {{1}, {2}}, nullptr},
      {"another decimal", ',', '\0', "", "#decimalseparator .\n#strictdelimiter ,\n0,12.5\n", {{0}, {12.5}}, nullptr},
      {"refused in the added lines", '.', '\0', "#strictdelimiter .\n", "1 2.5\n", {{1}, {2.5}},
       "(X)   --  Invalid added lines: EParserError in Line 1, Character 19 : Invalid directive argument: Strict "
       "delimiter and decimal separator are identical! (.)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedSeparators separators(c.optionDecimal, c.optionThousand);
    Reset();
    ASSERT_TRUE(Parse(c.text, c.added));
    ASSERT_EQ(Columns(), c.columns.size());
    for (std::size_t i = 0; i < c.columns.size(); ++i) EXPECT_EQ(Column(i), c.columns[i]);
    if (c.logged != nullptr) {
      EXPECT_TRUE(LogHas(c.logged)) << LogText();
      // The refused "#strictdelimiter ." leaves the delimiter at the '\n' it held, so "1 2.5"
      // reads with '.' as the decimal point.
      EXPECT_EQ(parser->StrictDelimiter, '\n');
    }
  }
}

// A thousand separator that is the decimal one reads 0.5 as 5: the second of the two
// settings fails at its line, whichever came first; the separators of the options count as
// set before. The cure the error names reads the file.
TEST_F(StreamParserTest, DecimalAndThousandSeparatorsMayNotBeTheSame) {
  // The message depends on which setting came second. A thousand separator set second gets
  // "another or none"; a decimal separator set second is told to switch the thousand separator off
  // before it.
  const std::string thousandSecond =
      "Invalid directive argument: Decimal and thousand separators are identical! (.) numbers cannot be read: "
      "choose another thousand separator, or none (#thousandseparator without argument)";
  const std::string decimalSecond =
      "Invalid directive argument: Decimal and thousand separators are identical! (.) numbers cannot be read: "
      "\"#thousandseparator\" without argument before it leaves no thousand separator";
  struct Case {
    const char* name;
    char optionDecimal, optionThousand;
    const char* text;
    std::string message;
  };
  // In "decimal, then thousand" the ',' decimal and '.' thousand agree, and only the third
  // directive clashes. In the last case the row "1" ends the first session, but the '.' decimal
  // point still stands for the next.
  const Case cases[] = {
      {"thousand under the default decimal point", '.', '\0', "#thousandseparator .\n0.5 1.25\n",
       "EParserError in Line 1, Character 21 : " + thousandSecond},
      {"decimal under the German thousand point", ',', '.', "// spice\n#decimalseparator .\n0.01\n",
       "EParserError in Line 2, Character 20 : " + decimalSecond},
      {"decimal, then thousand", '.', '\0', "#decimalseparator ,\n#thousandseparator .\n#decimalseparator .\n1\n",
       "EParserError in Line 3, Character 20 : " + decimalSecond},
      {"thousand of a later session", '.', '\0', "1\n#thousandseparator .\n2\n",
       "EParserError in Line 2, Character 21 : " + thousandSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedSeparators separators(c.optionDecimal, c.optionThousand);
    Reset();
    EXPECT_EQ(ErrorOf<EParsingError>(c.text), c.message);
  }
  // The cure under the German separators, in the file; refused in the added lines, the
  // separators stay as they were.
  {
    // Under the German options, switching the thousand separator off first lets "#decimalseparator
    // ." pass. "0.01" then reads as 0.01 instead of failing at the '.'.
    ScopedSeparators german(',', '.');
    Reset();
    ASSERT_TRUE(Parse("#thousandseparator\n#decimalseparator .\n0.01 1.5\n"));
    EXPECT_EQ(Column(0), std::vector<double>{0.01});
    EXPECT_EQ(Column(1), std::vector<double>{1.5});
  }
  Reset();
  // The error's position is counted in the added lines. ThousandSeparator stays '\0', so "0.5"
  // reads as 0.5, not 5.
  ASSERT_TRUE(Parse("0.5 1.25\n", "#thousandseparator .\n"));
  EXPECT_TRUE(LogHas("(X)   --  Invalid added lines: EParserError in Line 1, Character 21 : " + thousandSecond))
      << LogText();
  EXPECT_EQ(parser->ThousandSeparator, '\0');
  EXPECT_EQ(Column(0), std::vector<double>{0.5});
  EXPECT_EQ(Column(1), std::vector<double>{1.25});
}
