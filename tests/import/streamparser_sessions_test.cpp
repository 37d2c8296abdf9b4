// Data sessions and data rows: the first-row check, delimiters, strict fields, the line
// limit, added lines, progress and abort, and the end of the parse.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/NumberText.h"
#include "tests/import/streamparser_fixture.h"

using namespace nms_TavCommon;
using tavtest::Shown;
using tavtest::StreamParserTest;

TEST_F(StreamParserTest, EmptyStreamHasNoDataColumns) {
  EXPECT_EQ(ErrorOf<EParsingError>(""), "EParserError in Line 1, Character 1 : No data columns found");
  Reset();
  EXPECT_EQ(ErrorOf<EParsingError>("#title t\n\n"), "EParserError in Line 3, Character 1 : No data columns found");
}

TEST_F(StreamParserTest, FinalLineEndIsOptional) {
  for (const char* text : {"1 2\n3 4\n", "1 2\n3 4"}) {
    SCOPED_TRACE(text);
    Reset();
    ASSERT_TRUE(Parse(text));
    EXPECT_EQ(parser->State, 7);
    ASSERT_EQ(Columns(), 2u);
    EXPECT_EQ(Column(0), (std::vector<double>{1, 3}));
    EXPECT_EQ(Column(1), (std::vector<double>{2, 4}));
    EXPECT_EQ(LogCount("Starting a new data session"), 1);
  }
}

TEST_F(StreamParserTest, LongRowRaisesUnmatchingDataAtTheExtraNumber) {
  EXPECT_EQ(ErrorOf<EUnmatchingData>("1 2\n3 4 5\n"), "EUnmatchingData in Line 2, Character 5 : expected 2 data columns");
  // The rows before the error are not a result.
  EXPECT_EQ(Columns(), 0u);
}


TEST_F(StreamParserTest, TolerantDelimitersAndShortRows) {
  parser->SetDelimiters(";|,");
  ASSERT_TRUE(Parse("1 ; ; 2|3\n4,,5\n6\n7-8\n"));
  ASSERT_EQ(Columns(), 3u);
  // A run of delimiters is one separator; a short row's numbers fill from the left, and
  // the columns it does not reach keep its place with the missing value.
  EXPECT_EQ(Shown(Column(0)), "1 4 6 7 ");
  EXPECT_EQ(Shown(Column(1)), "2 5 - -8 ");
  EXPECT_EQ(Shown(Column(2)), "3 - - - ");
}

// Without a strict delimiter a row that stops short gives the columns it did not reach
// the missing value, so that no later value moves to an earlier row; the parse warns once,
// with the count and the first line, and names the directive that keeps empty fields in
// their columns. A column that gets no number at all stays empty.
TEST_F(StreamParserTest, ShortRowsWithoutAStrictDelimiterKeepTheirRows) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Columns;
    const char* Warning;  // nullptr: none
    char Delimiter;       // named in the advice; ' ': the rows are separated by blanks
  };
  const Case cases[] = {
      {"csv with an empty field", "1990,1,5\n1991,,6\n1992,3,7\n", {"1990 1991 1992 ", "1 6 3 ", "5 - 7 "},
       "1 row holds fewer numbers than the 3 columns, the first at line 2: its last columns have no sample in that row",
       ','},
      {"several short rows", "1 2 3\n4 5\n6\n7 8 9\n", {"1 4 6 7 ", "2 5 - 8 ", "3 - - 9 "},
       "2 rows hold fewer numbers than the 3 columns, the first at line 2: their last columns have no sample in those "
       "rows",
       ' '},
      {"semicolons", "1;2;3\n4;;6\n", {"1 4 ", "2 6 ", "3 - "},
       "1 row holds fewer numbers than the 3 columns, the first at line 2", ';'},
      {"last row without line end", "1 2 3\n4 5", {"1 4 ", "2 5 ", "3 - "},
       "1 row holds fewer numbers than the 3 columns, the first at line 2", ' '},
      {"row cut by a directive", "1 2\n3#title t\n4 5\n", {"1 3 ", "2 - ", "4 ", "5 "},
       "1 row holds fewer numbers than the 2 columns, the first at line 2", ' '},
      {"short rows in two sessions", "1 2\n3\n#title t\n4 5\n6\n", {"1 3 ", "2 - ", "4 6 ", "5 - "},
       "2 rows hold fewer numbers than the 2 columns, the first at line 2", ' '},
      {"line limit after a short row", "#maxlines 3\n1 2\n3\n4 5\n", {"1 3 ", "2 - "},
       "1 row holds fewer numbers than the 2 columns, the first at line 3", ' '},
      {"comment after a short row", "1 2 3\n4 // gone\n5 6 7\n", {"1 4 5 ", "2 - 6 ", "3 - 7 "},
       "1 row holds fewer numbers than the 3 columns, the first at line 2", ' '},
      {"column without numbers", "1 2 // 3\n4 5\n", {"1 4 ", "2 5 ", ""},
       "2 rows hold fewer numbers than the 3 columns, the first at line 1", ' '},
      {"rescaled column", "#header <x><y(x)[2+1]><z(x)[10]>\n1 2 3\n4 5\n", {"1 4 ", "5 11 ", "30 - "},
       "1 row holds fewer numbers than the 3 columns, the first at line 3", ' '},
      {"rows in full", "1 2\n3 4\n\n// c\n5 6\n", {"1 3 5 ", "2 4 6 "}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    parser->SetDelimiters(";|,");
    ASSERT_TRUE(Parse(c.Text));
    ASSERT_EQ(Columns(), c.Columns.size());
    for (std::size_t i = 0; i < c.Columns.size(); ++i) EXPECT_EQ(Shown(Column(i)), c.Columns[i]) << i;
    EXPECT_EQ(LogCount("fewer numbers than the"), c.Warning != nullptr ? 1 : 0) << LogText();
    if (c.Warning == nullptr) continue;
    EXPECT_EQ(LogCount(c.Warning), 1) << LogText();
    const std::string read =
        "Without a strict delimiter nothing tells which field was empty, the numbers of a row fill its columns from "
        "the left; ";
    // A blank is no strict delimiter: what works there is a number in the gap or a
    // delimiter that a directive can name.
    const std::string advice =
        c.Delimiter == ' '
            ? read + "a blank or a tab can be no strict delimiter: a number in the empty place, or the file written "
                     "with a comma or ';' between fields and \"#strictdelimiter ,\" or \"#strictdelimiter ;\", keeps "
                     "each field in its own column"
            : read + "\"#strictdelimiter " + c.Delimiter + "\" keeps an empty field in its own column";
    EXPECT_EQ(LogCount(advice), 1) << LogText();
  }
}

TEST_F(StreamParserTest, StrictFields) {
  ASSERT_TRUE(Parse("#strictdelimiter ;\n1;;3\n ; 5 ;6\n"));
  ASSERT_EQ(Columns(), 3u);
  // An empty field keeps its row's place: the values after it stay with their rows.
  EXPECT_EQ(Shown(Column(0)), "1 - ");
  EXPECT_EQ(Shown(Column(1)), "- 5 ");
  EXPECT_EQ(Shown(Column(2)), "3 6 ");
  Reset();
  EXPECT_EQ(ErrorOf<EInvalidNumber>("#strictdelimiter ;\n1;2\n3 4;5\n"),
            "EInvalidNumber in Line 3, Character 4 : not a valid number in data column 0");
  Reset();
  EXPECT_EQ(ErrorOf<EUnmatchingData>("#strictdelimiter ;\n1;2\n3;4;5\n"),
            "EUnmatchingData in Line 3, Character 5 : expected 2 data columns");
  Reset();
  EXPECT_EQ(ErrorOf<EInvalidNumber>("#strictdelimiter ;\n1;2\n3x4\n"),
            "EInvalidNumber in Line 3, Character 2 : not a valid number in data column 0");
}

// Every row of a strict file gives every column one sample: an empty field, and the fields
// a short row does not reach, the missing value. A column without any number, and lines of
// blanks alone, give nothing; so does a field beyond the last column.
TEST_F(StreamParserTest, StrictMissingFieldsKeepTheirRows) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Columns;
  };
  const Case cases[] = {
      {"csv with missing values", "#strictdelimiter ,\n1990,,5.3\n1991,2.5,\n1992,3,7\n",
       {"1990 1991 1992 ", "- 2.5 3 ", "5.3 - 7 "}},
      {"short row", "#strictdelimiter ,\n1,2,3\n4,5\n6\n7,8,9\n", {"1 4 6 7 ", "2 5 - 8 ", "3 - - 9 "}},
      {"first field empty", "#strictdelimiter ;\n1;2\n;3\n4;5\n", {"1 - 4 ", "2 3 5 "}},
      {"row of empty fields", "#strictdelimiter ;\n1;2\n;\n3;4\n", {"1 - 3 ", "2 - 4 "}},
      {"line of blanks", "#strictdelimiter ;\n1;2\n   \n3;4\n", {"1 3 ", "2 4 "}},
      {"last row without line end", "#strictdelimiter ;\n1;2;3\n4;;", {"1 4 ", "2 - ", "3 - "}},
      {"row cut by a directive", "#strictdelimiter ;\n1;2;3\n4;5#title t\n7;8;9\n",
       {"1 4 ", "2 5 ", "3 - ", "7 ", "8 ", "9 "}},
      {"column without numbers", "#strictdelimiter ,\n1,2,\n3,4,\n", {"1 3 ", "2 4 ", ""}},
      {"fields beyond the last column", "#strictdelimiter ,\n1,2\n3,,,,\n", {"1 3 ", "2 - "}},
      {"rescaled column", "#strictdelimiter ,\n#header <x><y(x)[2+1]>\n1,\n2,3\n", {"1 2 ", "- 7 "}},
      {"comment after a short row", "#strictdelimiter ,\n1,2,3\n4 // no more\n5,6,7\n", {"1 4 5 ", "2 - 6 ", "3 - 7 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    ASSERT_TRUE(Parse(c.Text));
    ASSERT_EQ(Columns(), c.Columns.size());
    for (std::size_t i = 0; i < c.Columns.size(); ++i) EXPECT_EQ(Shown(Column(i)), c.Columns[i]) << i;
  }
}

// The file line of each sample, where every row gave the column one: lines without a
// sample (empty lines, comments, blanks) are passed over, and a short row gives every
// column its row; a block comment over several lines, split and resample leave the lines
// unknown (0).
TEST_F(StreamParserTest, ColumnsKnowTheLinesOfTheirRows) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::vector<std::uint32_t>> Lines;  // of rows 0, 1, ...
  };
  const Case cases[] = {
      {"plain rows", "#title t\n1 2\n3 4\n", {{2, 3}, {2, 3}}},
      {"empty line and comment", "1 2\n\n3 4\n// c\n  \n5 6\n", {{1, 3, 6}, {1, 3, 6}}},
      {"strict with empty fields", "#strictdelimiter ;\n1;2\n\n;3\n4\n", {{2, 4, 5}, {2, 4, 5}}},
      {"short row", "1 2\n3\n4 5\n", {{1, 2, 3}, {1, 2, 3}}},
      {"block comment over lines", "1 2\n/*\n*/\n3 4\n", {{0, 0}, {0, 0}}},
      {"second session", "1\n#title u\n2\n\n3\n", {{1}, {3, 5}}},
      {"resampled", "#resample [0:2:4)\n1\n2\n3\n4\n", {{0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    ASSERT_TRUE(Parse(c.Text));
    ASSERT_EQ(Columns(), c.Lines.size());
    for (std::size_t i = 0; i < c.Lines.size(); ++i)
      for (std::size_t row = 0; row < c.Lines[i].size(); ++row)
        EXPECT_EQ(parser->Result[i]->LineOfRow(row), c.Lines[i][row]) << i << " " << row;
  }
}

TEST_F(StreamParserTest, StrictHeadingWithoutDataGivesOneEmptyColumn) {
  ASSERT_TRUE(Parse("#strictdelimiter ;\n"));
  ASSERT_EQ(Columns(), 1u);
  EXPECT_TRUE(Column(0).empty());
}

TEST_F(StreamParserTest, WordInHeadingEndsItAtItsNumberCharacter) {
  // Tolerant, the "e" reads as 1 into column 0 and the "x" fails in column 1.
  for (bool tolerant : {false, true}) {
    SCOPED_TRACE(tolerant);
    Reset();
    parser->Tolerant = tolerant;
    EXPECT_EQ(ErrorOf<EInvalidNumber>("example\n"), std::string("EInvalidNumber in Line 1, Character 2 : not a valid "
                                                                "number in data column ") +
                                                        (tolerant ? "1" : "0"));
  }
}

TEST_F(StreamParserTest, DataSessionsFollowOneAnother) {
  ASSERT_TRUE(Parse("1 2\n3 4\n#title second\n5\n6\n7\n"));
  ASSERT_EQ(Columns(), 3u);
  EXPECT_EQ(Column(2), (std::vector<double>{5, 6, 7}));
  EXPECT_EQ(LogCount("Starting a new data session"), 2);
  EXPECT_EQ(parser->Result.Title, "second");
}

// A directive after the last data rows starts a session without data; the rows before
// stay the result.
TEST_F(StreamParserTest, DirectiveAfterTheLastRowsKeepsTheFile) {
  for (const char* text : {"1 2\n#title late\n", "1 2\n#title late", "1\n#header <a>\n// end\n"}) {
    SCOPED_TRACE(text);
    Reset();
    ASSERT_TRUE(Parse(text));
    ASSERT_EQ(Columns(), text[1] == '\n' ? 1u : 2u);
    EXPECT_EQ(Column(0), std::vector<double>{1});
    EXPECT_TRUE(LogHas("No data after the heading part at line"));
  }
}

TEST_F(StreamParserTest, LineLimit) {
  struct Case {
    const char* text;
    std::vector<double> values;
    bool warned;
  };
  const Case cases[] = {
      // Limit reached inside the data part: the rows read so far are kept.
      {"#maxlines 3\n1\n2\n3\n4\n", {1, 2}, true},
      {"#maxlines 3\n1\n/* two\nlines */ 2\n3\n", {1}, true},
      {"#maxlines -1\n1\n2\n3\n", {1, 2, 3}, false},
      {"#maxlines -7\n1\n2\n3\n", {1, 2, 3}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Reset();
    ASSERT_TRUE(Parse(c.text));
    EXPECT_EQ(Column(0), c.values);
    EXPECT_EQ(LogHas("MaxLine reached, ending parse"), c.warned);
    if (c.warned) {
      EXPECT_TRUE(LogHas("Data ended, postprocessing..."));
    }
  }
}

TEST_F(StreamParserTest, LineLimitInHeadingLosesNothing) {
  ASSERT_TRUE(Parse("1\n2\n#maxlines 4\n\n\n3\n"));
  EXPECT_EQ(Column(0), (std::vector<double>{1, 2}));
  EXPECT_EQ(Columns(), 1u);
}

TEST_F(StreamParserTest, AddedLinesActAsAHeading) {
  ASSERT_TRUE(Parse("1 2\n3 4\n", "#title front\n#header <a><b>\n#end\n#xlabel never\n"));
  EXPECT_EQ(parser->Result.Title, "front");
  EXPECT_TRUE(parser->Result.XLabel.empty());
  ASSERT_EQ(Columns(), 2u);
  EXPECT_EQ(parser->Result[0]->Name, "a");
  EXPECT_EQ(Column(1), (std::vector<double>{2, 4}));
  EXPECT_TRUE(LogHas("Parsing external added lines"));
  EXPECT_TRUE(LogHas("Parsed 8 chars (3 lines)"));
}

TEST_F(StreamParserTest, AddedLinesStopAtANumberAndTheirErrorsAreLogged) {
  ASSERT_TRUE(Parse("#title own\n5\n", "#xlabel x\n7 8\n#ylabel never\n"));
  EXPECT_EQ(parser->Result.XLabel, "x");
  EXPECT_TRUE(parser->Result.YLabel.empty());
  EXPECT_EQ(Column(0), std::vector<double>{5});
  Reset();
  ASSERT_TRUE(Parse("1\n", "#bogus\n#title never\n"));
  EXPECT_TRUE(LogHas("Invalid added lines: EParserError in Line 1, Character 1 : Unknown directive"));
  EXPECT_TRUE(LogHas("'bogus' is no directive: the directives are header, resample, split, title, xlabel, ylabel, "
                     "xmarker, ymarker, tolerant, decimalseparator, thousandseparator, strictdelimiter, maxlines and "
                     "end; comment lines begin with //"))
      << LogText();
  EXPECT_TRUE(parser->Result.Title.empty());
  EXPECT_EQ(Column(0), std::vector<double>{1});
}

TEST_F(StreamParserTest, ProgressIsReportedInSteps) {
  std::string text;
  while (text.size() < 10000) text += "1.5 2.5\n";
  std::vector<int> reports;
  parser->OnProgress = [&reports](int percent, bool&) { reports.push_back(percent); };
  ASSERT_TRUE(Parse(text));
  ASSERT_GE(reports.size(), 90u);
  EXPECT_LE(reports.size(), 102u);
  EXPECT_EQ(reports.front(), 0);
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i], reports[i - 1]);
  EXPECT_LE(reports.back(), 100);
}

// Progress and abort follow the bytes read, whatever the lines: one immense line of a
// heading word, a comment, a directive argument or a number reports every step, and an
// abort asked for in it ends the parse there.
TEST_F(StreamParserTest, ProgressAndAbortFollowTheBytesInOneImmenseLine) {
  const std::string long_(1 << 20, 'x');
  const std::string digits(1 << 20, '7');
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"heading word", long_},
      {"line comment", "//" + long_},
      {"block comment", "/*" + long_ + "*/\n1\n"},
      {"directive argument", "#title " + long_ + "\n1\n"},
      {"number", digits + " 1\n"},
      {"strict field", "#strictdelimiter ;\n1;" + digits + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> reports;
    Reset();
    parser->OnProgress = [&reports](int percent, bool&) { reports.push_back(percent); };
    try {
      Parse(c.text);
    } catch (const EParsingError&) {
      // a heading word or a comment alone is no data: what matters here is the progress
    }
    ASSERT_GE(reports.size(), 95u);
    for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i], reports[i - 1]);
    reports.clear();
    Reset();
    parser->OnProgress = [&reports](int percent, bool& abort) {
      reports.push_back(percent);
      abort = percent >= 30;
    };
    EXPECT_FALSE(Parse(c.text));
    EXPECT_EQ(reports.back(), 30);
    EXPECT_TRUE(LogHas("Parsing aborted by user"));
    EXPECT_EQ(Columns(), 0u);
  }
}

// A large file's percentage moves seldom: within one immense line the last percentage is
// heard again once RepeatProgressMs have passed since the last report, and an abort asked
// for then ends the parse.
TEST_F(StreamParserTest, ImmenseLineRepeatsTheLastPercentageAndHonoursAnAbortThere) {
  const std::string text = "#title " + std::string(1 << 16, 'x') + "\n1\n";
  for (const bool abortOnRepeat : {false, true}) {
    SCOPED_TRACE(abortOnRepeat ? "abort on a repeat" : "no abort");
    Reset();
    parser->RepeatProgressMs = 1;
    parser->RepeatCheckBytes = 200;
    std::vector<int> reports;
    parser->OnProgress = [&](int percent, bool& abort) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // longer than RepeatProgressMs
      abort = abortOnRepeat && !reports.empty() && reports.back() == percent && percent > 0;
      reports.push_back(percent);
    };
    EXPECT_EQ(Parse(text), !abortOnRepeat);
    // 65,548 bytes, a step of 655 bytes: each percentage is heard at its step and at the
    // three checks after it.
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports[0], 0);
    if (abortOnRepeat) {
      EXPECT_EQ(reports, (std::vector<int>{0, 0, 0, 0, 1, 1}));
      EXPECT_TRUE(LogHas("Parsing aborted by user"));
    } else {
      EXPECT_EQ(std::count(reports.begin(), reports.end(), 50), 4);
      EXPECT_EQ(reports.back(), 100);
    }
  }
}

// A zero byte is no text: wherever it stands, the parse stops at the first one, at its
// place; in the added lines it ends only them. After the end directive nothing is read.
TEST_F(StreamParserTest, ZeroByteStopsTheParseAtItsPlace) {
  struct Case {
    const char* name;
    std::string text;
    const char* position;  // "" : the text parses
  };
  const Case cases[] = {
      {"heading word", std::string("ab\0c\n1\n", 7), "Line 1, Character 3"},
      {"line comment", std::string("// a\0\n1\n", 8), "Line 1, Character 5"},
      {"block comment", std::string("/* \n \0 */\n1\n", 12), "Line 2, Character 2"},
      {"directive argument", std::string("#title a\0b\n1\n", 13), "Line 1, Character 9"},
      {"first row", std::string("1 \0 2\n", 6), "Line 1, Character 3"},
      {"data row", std::string("1 2\n3 \0\n", 8), "Line 2, Character 3"},
      {"line start of a data row", std::string("1 2\n\0 3\n", 8), "Line 2, Character 1"},
      {"after the last line end", std::string("1 2\r\n3 4\r\n\0", 11), "Line 3, Character 1"},
      {"after a CR", std::string("1 2\r\0", 5), "Line 2, Character 1"},
      {"strict field", std::string("#strictdelimiter ;\n1;\0\n", 23), "Line 2, Character 3"},
      {"after the end directive", std::string("1\n#end\n\0", 9), ""},
  };
  for (const Case& c : cases) {
    for (const bool fastRows : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (fastRows ? "" : ", the data loop alone"));
      Reset();
      parser->FastRows = fastRows;
      if (*c.position == '\0') {
        EXPECT_TRUE(Parse(c.text));
        continue;
      }
      EXPECT_EQ(ErrorOf<EParsingError>(c.text),
                std::string("EParserError in ") + c.position + " : Zero byte: no character of a text");
    }
  }
  Reset();
  ASSERT_TRUE(Parse("1\n", std::string("#title a\0b\n", 11)));
  EXPECT_TRUE(LogHas("Invalid added lines: EParserError in Line 1, Character 9 : Zero byte: no character of a text"))
      << LogText();
  EXPECT_EQ(Column(0), std::vector<double>{1});
}

// Long added lines in front of a short file: the percentages stay those of the file.
TEST_F(StreamParserTest, AddedLinesReportNoProgress) {
  std::vector<int> reports;
  parser->OnProgress = [&reports](int percent, bool&) { reports.push_back(percent); };
  ASSERT_TRUE(Parse("1\n2\n3\n4\n", std::string(5000, '\n')));
  ASSERT_FALSE(reports.empty());
  EXPECT_LE(reports.size(), 6u);
  EXPECT_LE(reports.back(), 4);
}

TEST_F(StreamParserTest, AbortKeepsTheFinishedSessions) {
  std::string text = "1\n2\n#title second\n";
  while (text.size() < 10000) text += "3 4\n";
  parser->OnProgress = [](int percent, bool& abort) { abort = percent >= 50; };
  EXPECT_FALSE(Parse(text));
  EXPECT_TRUE(LogHas("Parsing aborted by user"));
  ASSERT_EQ(Columns(), 1u);
  EXPECT_EQ(Column(0), (std::vector<double>{1, 2}));
  EXPECT_FALSE(LogHas("Parsing ended successfully"));
}

// An aborted parse resolves no links: the finished session's ordinate keeps Column -1.
TEST_F(StreamParserTest, AbortLeavesTheLinksUnresolved) {
  std::string text = "#header <x><y(x)>\n1 2\n#title second\n";
  while (text.size() < 10000) text += "3 4\n";
  parser->OnProgress = [](int percent, bool& abort) { abort = percent >= 50; };
  EXPECT_FALSE(Parse(text));
  ASSERT_EQ(Columns(), 2u);
  EXPECT_EQ(parser->Result[1]->Name, "y");
  EXPECT_EQ(parser->Result[1]->Abscissa.Column, -1);
  EXPECT_FALSE(LogHas("Resolving ordinate-abscissa links..."));
}

TEST_F(StreamParserTest, HeaderCountMustMatchTheFirstRow) {
  ASSERT_TRUE(Parse("#header <x><y(x)>\n1 2\n"));
  EXPECT_TRUE(LogHas("Found 2 data columns as expected"));
  EXPECT_EQ(parser->Result[1]->Abscissa.Column, 0);
  Reset();
  EXPECT_EQ(ErrorOf<EUnmatchingData>("#header <a><b><c>\n1 2\n"),
            "EUnmatchingData in Line 2, Character 4 : expected 3 data columns");
  EXPECT_TRUE(LogHas("Found 2 columns, while Header declares 3"));
}

TEST_F(StreamParserTest, SingleColumnIsSplitAmongTheHeader) {
  ASSERT_TRUE(Parse("#header <a()><b([2ms])>\n1\n2\n3\n4\n5\n6\n"));
  EXPECT_TRUE(LogHas("This single column will be splitted according to Header: 1|0.5"));
  ASSERT_EQ(Columns(), 2u);
  EXPECT_EQ(Column(0), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(Column(1), (std::vector<double>{5, 6}));
  EXPECT_EQ(parser->Result[1]->Name, "b");
}

// One data column against a header that cannot be split into it: the error says what is
// wrong with the data (a field count, or no data at all), not how the split failed.
TEST_F(StreamParserTest, SingleColumnThatTheHeaderCannotSplitIsTheDataError) {
  struct Case {
    const char* Name;
    std::string Text;
    const char* Error;
  };
  const Case cases[] = {
      {"one field a row", "#header <x><y(x)>\n1\n", "EUnmatchingData in Line 2, Character 2 : expected 2 data columns"},
      {"strict, no delimiter in the row", "#strictdelimiter ,\n#header <t><a(t)><b(t)>\n5\n6\n",
       "EUnmatchingData in Line 3, Character 2 : expected 3 data columns"},
      {"strict, no data", "#strictdelimiter ,\n#header <t><a(t)><b(t)>\n",
       "EParserError in Line 3, Character 1 : No data columns found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    try {
      Parse(c.Text);
      ADD_FAILURE() << "no error";
    } catch (const EParsingError& e) {
      EXPECT_EQ(e.Message, c.Error);
    }
    EXPECT_FALSE(LogHas("splitted")) << LogText();
  }
}

// Under a strict delimiter a line that begins with the delimiter (after blanks or not) is
// a row whose first field is empty: it begins the data part and keeps its values. A
// delimiter after other text of a heading line stays heading text.
TEST_F(StreamParserTest, StrictRowBeginningWithTheDelimiterBeginsTheDataPart) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Columns;
    int Misplaced;  // "Misplaced text in heading part" warnings
  };
  const Case cases[] = {
      {"first field empty", "#strictdelimiter ,\n,1,2\n3,4,5\n6,7,8\n", {"- 3 6 ", "1 4 7 ", "2 5 8 "}, 0},
      {"blanks before the delimiter", "#strictdelimiter ;\n \t;1;2\n3;4;5\n", {"- 3 ", "1 4 ", "2 5 "}, 0},
      {"every first field empty under a header", "#strictdelimiter ,\n#header <t><a(t)><b(t)>\n,1,2\n,3,4\n",
       {"", "1 3 ", "2 4 "}, 0},
      {"after a comment line", "#strictdelimiter ,\n// c\n,,2\n1,2,3\n", {"- 1 ", "- 2 ", "2 3 "}, 0},
      {"delimiter after heading text", "#strictdelimiter ,\nnote ,x\n1,2\n", {"1 ", "2 "}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    ASSERT_TRUE(Parse(c.Text));
    ASSERT_EQ(Columns(), c.Columns.size());
    for (std::size_t i = 0; i < c.Columns.size(); ++i) EXPECT_EQ(Shown(Column(i)), c.Columns[i]) << i;
    EXPECT_EQ(LogCount("Misplaced text in heading part"), c.Misplaced) << LogText();
  }
}

// The error stands at the "#" of the header that repeated the name (the later of the two
// that clash), where the editor opens. A header of the added lines, which has no line of
// the file, is always the earlier one: it declares the first session.
TEST_F(StreamParserTest, DuplicateNamesAcrossSessionsFailAtTheLaterHeader) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Added;
    const char* Message;
  };
  const Case cases[] = {
      {"two sessions", "#header <a()>\n1\n#header <a()>\n2\n", "",
       "EParserError in Line 3, Character 1 : Two or more columns have the same name a"},
      {"three sessions: the first repeat", "#header <a()>\n1\n\n  #header <b()>\n2\n#header <a()>\n3\n#header <a()>\n4\n",
       "", "EParserError in Line 6, Character 1 : Two or more columns have the same name a"},
      {"blanks before the hash", "#header <t><a(t)>\n1 2\n \t#header <t><b(t)>\n3 4\n", "",
       "EParserError in Line 3, Character 3 : Two or more columns have the same name t"},
      {"a plain column after complex parts", "#header <Re{z}><Im{z}>\n1 2\n#header <z()>\n3\n", "",
       "EParserError in Line 3, Character 1 : Two or more columns have the same name z"},
      {"the later in the file, the first in the added lines", "1\n#header <a()>\n2\n", "#header <a()>\n",
       "EParserError in Line 2, Character 1 : Two or more columns have the same name a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    EXPECT_EQ(ErrorOf<EParsingError>(c.Text, c.Added), c.Message);
  }
}

TEST_F(StreamParserTest, EndStatisticsAndSummary) {
  ASSERT_TRUE(Parse("#header <t><v(t)[2V]>\n0 1\n1 2\n"));
  EXPECT_TRUE(LogHas("Overall columns summary:"));
  EXPECT_TRUE(LogHas("Rescaling column v"));
  EXPECT_EQ(Column(1), (std::vector<double>{2, 4}));
  EXPECT_TRUE(LogHas("Nothing more to do"));
  EXPECT_TRUE(LogHas("Parsing ended successfully  --  Parsed 30 chars (4 lines) in "));
}

// A refused directive in the added lines leaves nothing half applied for the file.
TEST_F(StreamParserTest, RefusedAddedLinesChangeNothing) {
  ASSERT_TRUE(Parse("#header <p()>\n1\n2\n3\n", "#split 1e20|x\n#resample [0:3)[-9:0)x\n#header <a()><a()>\n"));
  EXPECT_EQ(LogCount("Invalid added lines: "), 1);
  ASSERT_EQ(Columns(), 1u);
  EXPECT_EQ(parser->Result[0]->Name, "p");
  EXPECT_EQ(Column(0), (std::vector<double>{1, 2, 3}));
  for (const char* added : {"#resample [-9:0)\n", "#header <a()><a()>\n"}) {
    SCOPED_TRACE(added);
    Reset();
    ASSERT_TRUE(Parse("#header <p()>\n1\n2\n3\n", added));
    EXPECT_EQ(LogCount("Invalid added lines: "), 1);
    EXPECT_EQ(Column(0), (std::vector<double>{1, 2, 3}));
  }
}

// Each session reserves for the rows ahead of it, not for the whole file, and gives back
// what it did not use: a plot file of many one-column sessions holds little spare room.
TEST_F(StreamParserTest, ColumnsHoldLittleMoreThanTheirSamples) {
  std::string plot;
  for (int c = 0; c < 100; ++c) {
    plot += "#header <c" + std::to_string(c) + "()>\n";
    for (int i = 0; i < 1000; ++i) plot += std::to_string(i * 0.001 + c) + "\n";
    plot += "\n";
  }
  std::string rows;
  for (int i = 0; i < 50000; ++i) rows += std::to_string(i) + "\t" + std::to_string(i * 1e-7) + "\n";
  for (const std::string* text : {&plot, &rows}) {
    Reset();
    ASSERT_TRUE(Parse(*text));
    for (const cls_Column* column : parser->Result) {
      SCOPED_TRACE(column->Name);
      EXPECT_LE(column->capacity(), column->size() + column->size() / 16 + 64);
    }
  }
  EXPECT_EQ(Column(1).size(), 50000u);
}

// A single row of many numbers is as many columns of one sample: together they reserve
// no more values than the text has bytes.
TEST_F(StreamParserTest, WideRowReservesNoMoreThanItsBytes) {
  std::string row;
  for (int i = 0; i < 20000; ++i) row += "1 ";
  ASSERT_TRUE(Parse(row));
  ASSERT_EQ(Columns(), 20000u);
  std::size_t reserved = 0;
  for (const cls_Column* column : parser->Result) reserved += column->capacity();
  EXPECT_LE(reserved, row.size());
}

TEST(StreamParser, ParsesWithoutALog) {
  cls_StreamParser parser(nullptr);
  auto source = cls_ByteSource::FromText("#header <t><v(t)[2]>\n#split 1\n#resample [0:2)\n0 1\n1 2\n");
  ASSERT_TRUE(parser.Parse(*source, "#title t\n"));
  ASSERT_EQ(parser.Result.size(), 2u);
  EXPECT_EQ(parser.Result[1]->Samples(), (std::vector<double>{2, 4}));
}

namespace {

const std::string Bom = "\xEF\xBB\xBF";

// Writes the bytes into a pipe in three writes a little apart, so that the reader's first
// chunk may hold only the first byte.
std::thread WriteInPieces(int fd, const std::string& bytes) {
  return std::thread([fd, bytes] {
    const std::size_t cuts[] = {0, 1, 3, bytes.size()};
    for (int k = 0; k < 3; ++k) {
      if (k > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (::write(fd, bytes.data() + cuts[k], cuts[k + 1] - cuts[k]) < 0) break;
    }
    ::close(fd);
  });
}

}  // namespace

// An editor that marks the file as UTF-8 puts a byte-order mark before the first line and
// does not show it: the first item is read, and positions on line 1 count from the
// character after the mark.
TEST_F(StreamParserTest, ByteOrderMarkAtTheStartIsNoCharacter) {
  ASSERT_TRUE(Parse(Bom + "#title On the first line\n1 2\n3 4\n"));
  EXPECT_EQ(parser->Result.Title, "On the first line");
  EXPECT_EQ(LogCount("Misplaced text"), 0);
  ASSERT_EQ(Columns(), 2u);
  EXPECT_EQ(Column(0), (std::vector<double>{1, 3}));
  Reset();
  ASSERT_TRUE(Parse(Bom + "5 6\n"));
  EXPECT_EQ(Column(0), (std::vector<double>{5}));
  EXPECT_TRUE(LogHas("Parsed 7 chars (2 lines)"));

  struct Case {
    const char* Name;
    std::string Text;
    std::string Message;
  };
  const Case cases[] = {
      {"mark alone", Bom, "EParserError in Line 1, Character 1 : No data columns found"},
      {"bad number on line 1", Bom + "1 x\n", "EInvalidNumber in Line 1, Character 3 : not a valid number in data column 1"},
      {"unknown directive on line 1", Bom + "#tilte t\n", "EParserError in Line 1, Character 1 : Unknown directive"},
      {"a mark on line 2 is text", "1\n" + Bom + "2\n",
       "EInvalidNumber in Line 2, Character 1 : not a valid number in data column 0"},
      {"a mark after the first byte is text", " " + Bom + "1\n", "EParserError in Line 2, Character 1 : No data columns found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    EXPECT_EQ(ErrorOf<EParsingError>(c.Text), c.Message);
  }
}

// Read in chunks, the mark may arrive in pieces: it is skipped all the same.
TEST_F(StreamParserTest, ByteOrderMarkOfAPipeIsSkipped) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::thread writer = WriteInPieces(fds[1], Bom + "#title piped\n7 8\n");
  auto piped = cls_ByteSource::FromDescriptor(fds[0]);
  const bool ok = parser->Parse(*piped, "");
  writer.join();
  ::close(fds[0]);
  ASSERT_TRUE(ok);
  EXPECT_EQ(parser->Result.Title, "piped");
  ASSERT_EQ(Columns(), 2u);
  EXPECT_EQ(Column(1), (std::vector<double>{8}));
}

// A thousand separator after a digit of an integer part belongs to the number when the
// fields of the first row are counted, as it does when they are read.
TEST_F(StreamParserTest, ThousandSeparatorsInTheFirstRow) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::vector<double>> Columns;
  };
  const Case cases[] = {
      {"header of two", "#thousandseparator ,\n#header <x><y(x)>\n1,234 5\n2,000,000 6\n", {{1234, 2000000}, {5, 6}}},
      {"decimal comma and thousand dot", "#decimalseparator ,\n#thousandseparator .\n#header <x><y(x)>\n1.234,5 -2.000\n",
       {{1234.5}, {-2000}}},
      {"single column split over the header", "#thousandseparator ,\n#header <a()><b()>\n1,000\n2,000\n3,000\n4,000\n",
       {{1000, 2000}, {3000, 4000}}},
      {"strict fields", "#thousandseparator ,\n#strictdelimiter ;\n1,234;5\n", {{1234}, {5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    ASSERT_TRUE(Parse(c.Text));
    ASSERT_EQ(Columns(), c.Columns.size());
    for (std::size_t i = 0; i < c.Columns.size(); ++i) EXPECT_EQ(Column(i), c.Columns[i]) << i;
  }
}

// After a fraction or an exponent a thousand separator is no part of the number, in the
// count as in the reading: with it among the delimiters it separates two fields.
TEST_F(StreamParserTest, ThousandSeparatorAfterAFractionSeparatesFields) {
  parser->SetDelimiters(",");
  ASSERT_TRUE(Parse("#thousandseparator ,\n1.5,2\n1e3,4\n"));
  ASSERT_EQ(Columns(), 2u);
  EXPECT_EQ(Column(0), (std::vector<double>{1.5, 1000}));
  EXPECT_EQ(Column(1), (std::vector<double>{2, 4}));
}
