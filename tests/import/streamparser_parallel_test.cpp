// The data part read by the fast row reader and in parallel pieces gives what the general
// data loop gives alone: every value bit for bit, the log, the error's class, message, line,
// character and hint, the progress and the abort. Small pieces cut the short texts here into
// many, so that every kind of line meets a piece boundary somewhere.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"

namespace {

struct st_Outcome {
  bool Parsed = false;
  std::vector<std::vector<std::uint64_t>> Columns;  // the bits of every sample
  std::vector<std::string> Names;
  std::vector<std::string> Log;
  std::string Error;  // class, message, line and character; empty without one
  std::vector<int> Progress;
};

struct st_Setup {
  unsigned Threads = 1;
  std::uint64_t PieceBytes = 1 << 20;
  bool FastRows = true;
  int AbortAt = -1;  // the percentage from which the progress closure asks to abort
  std::uint32_t RepeatMs = 0;  // RepeatProgressMs
  int SleepMs = 0;             // how long the progress closure takes
};

// The log without the time of day of an entry and the duration of the parse.
std::vector<std::string> LogWithoutTimes(const cls_Log& log) {
  std::vector<std::string> lines = log.Lines->Lines();
  for (std::string& line : lines) {
    const std::size_t at = line.find("lines) in ");
    if (at != std::string::npos) line.erase(at);
    std::size_t clock = 0;
    while (clock < line.size() && (line[clock] == ' ' || line[clock] == ':' || line[clock] == '.' ||
                                   (line[clock] >= '0' && line[clock] <= '9')))
      ++clock;
    if (clock > 8) line.erase(0, clock);
  }
  return lines;
}

st_Outcome Parsed(const std::string& text, const st_Setup& setup) {
  cls_Log::ResetForTests();
  cls_Log log("Test", nullptr);
  cls_StreamParser parser(&log);
  parser.ParallelThreads = setup.Threads;
  parser.PieceBytes = setup.PieceBytes;
  parser.FastRows = setup.FastRows;
  st_Outcome outcome;
  parser.RepeatProgressMs = setup.RepeatMs;
  parser.OnProgress = [&outcome, &setup](int percent, bool& abort) {
    if (setup.SleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(setup.SleepMs));
    outcome.Progress.push_back(percent);
    if (setup.AbortAt >= 0 && percent >= setup.AbortAt) abort = true;
  };
  std::unique_ptr<cls_ByteSource> source = cls_ByteSource::FromText(text);
  try {
    outcome.Parsed = parser.Parse(*source, "");
  } catch (const nms_TavCommon::EParsingError& e) {
    outcome.Error = e.ClassText() + " | " + e.Message + " | " + std::to_string(e.Line) + ":" +
                    std::to_string(e.Character) + " | " + e.Hint;
  }
  for (const cls_Column* column : parser.Result) {
    std::vector<std::uint64_t> bits;
    for (double v : column->Samples()) {
      std::uint64_t b;
      std::memcpy(&b, &v, sizeof b);
      bits.push_back(b);
    }
    outcome.Columns.push_back(bits);
    outcome.Names.push_back(column->Name);
  }
  outcome.Log = LogWithoutTimes(log);
  return outcome;
}

// Rows of `columns` numbers of many shapes: signs, fractions, exponents, leading zeros,
// more digits than a 64-bit mantissa holds, huge and tiny exponents.
std::string Rows(int count, int columns, const std::string& lineEnd, int seed = 0) {
  static const char* shapes[] = {"1",        "-2.5",      "+3.25e2",    "0.000123", "1e-5",
                                 "007",      "-0",        "6.02E23",    "1.7976931348623157e308",
                                 "4.9e-324", "2.5e-330",  "1e400",      "123456789012345678901234567890",
                                 "0.1",      "-.5",       "5.",         "12345678901234567890",
                                 "9007199254740993", "1e22", "1e23"};
  constexpr int Shapes = sizeof shapes / sizeof shapes[0];
  std::string text;
  for (int r = 0; r < count; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (c > 0) text += (r + c) % 3 == 0 ? "\t" : (r % 5 == 0 ? " ; " : " ");
      text += shapes[(r * 7 + c * 3 + seed) % Shapes];
    }
    text += lineEnd;
  }
  return text;
}

void ExpectSame(const st_Outcome& expected, const st_Outcome& got) {
  EXPECT_EQ(got.Parsed, expected.Parsed);
  EXPECT_EQ(got.Error, expected.Error);
  EXPECT_EQ(got.Names, expected.Names);
  ASSERT_EQ(got.Columns.size(), expected.Columns.size());
  for (std::size_t c = 0; c < expected.Columns.size(); ++c) {
    SCOPED_TRACE("column " + std::to_string(c));
    EXPECT_EQ(got.Columns[c], expected.Columns[c]);
  }
  EXPECT_EQ(got.Log, expected.Log);
}

// The general data loop alone against the row reader on one thread and in pieces of many
// sizes on several threads.
void ExpectSameEverywhere(const std::string& text) {
  const st_Outcome reference = Parsed(text, {1, 1 << 20, false, -1});
  {
    SCOPED_TRACE("row reader, one thread");
    ExpectSame(reference, Parsed(text, {1, 1 << 20, true, -1}));
  }
  for (unsigned threads : {2u, 4u}) {
    for (std::uint64_t piece : {1u, 2u, 5u, 13u, 40u, 200u}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, pieces of " + std::to_string(piece) + " bytes");
      const st_Outcome parallel = Parsed(text, {threads, piece, true, -1});
      ExpectSame(reference, parallel);
      for (std::size_t i = 1; i < parallel.Progress.size(); ++i) EXPECT_LE(parallel.Progress[i - 1], parallel.Progress[i]);
      // The pieces report at their ends, the data loop wherever it checks: a step apart.
      if (!reference.Progress.empty() && !parallel.Progress.empty()) {
        EXPECT_NEAR(parallel.Progress.back(), reference.Progress.back(), 1);
      }
    }
  }
}

}  // namespace

TEST(StreamParserParallel, PlainRowsAreReadAsTheDataLoopReadsThem) {
  struct Case {
    const char* Name;
    std::string Text;
  };
  const std::vector<Case> cases = {
      {"LF", "#header <a><b><c>\n" + Rows(120, 3, "\n")},
      {"CR LF", Rows(120, 2, "\r\n")},
      {"CR only", Rows(120, 4, "\r")},
      {"LF CR", Rows(60, 2, "\n\r")},
      {"last line without line end", Rows(80, 3, "\n") + "1 2 3"},
      {"last line ends in CR", Rows(80, 2, "\n") + "4 5\r"},
      {"one column", Rows(200, 1, "\n")},
      {"data begins inside a line", "  \t" + Rows(100, 2, "\n")},
      {"empty lines", Rows(30, 2, "\n") + "\n\n" + Rows(30, 2, "\r\n") + "\r\n\r\n" + Rows(30, 2, "\n")},
      {"short rows", Rows(30, 3, "\n") + "1 2\n3\n" + Rows(30, 3, "\n")},
      {"numbers run into each other", Rows(20, 3, "\n") + "1-2+3\n4.5.6\n" + Rows(20, 3, "\n")},
      {"comments", Rows(30, 2, "\n") + "// line comment\n1 2 // after a row\n/* block\nover\nlines */ 3 4\n" +
                       "5 /* inside */ 6\n" + Rows(30, 2, "\n")},
      {"block comment across many lines", Rows(20, 2, "\n") + "/*" + Rows(40, 2, "\n") + "*/\n" + Rows(20, 2, "\n")},
      {"directives between sessions",
       "#title one\n" + Rows(50, 2, "\n") + "#header <x><y(x)>\n#xlabel X\n" + Rows(50, 2, "\n", 3) +
           "#resample {1:1:10}\n" + Rows(40, 1, "\n", 5)},
      {"directive inside a row", Rows(40, 2, "\n") + "1 #title late\n" + Rows(40, 2, "\n")},
      {"maxlines inside the data part", Rows(40, 2, "\n") + "#maxlines 70\n" + Rows(60, 2, "\n")},
      {"maxlines reached in a block comment", "#maxlines 45\n" + Rows(40, 2, "\n") + "/*\n\n\n\n\n\n\n*/\n" +
                                                  Rows(10, 2, "\n")},
      {"tolerant", "#tolerant 1\n" + Rows(30, 2, "\n") + "1e 2\n- 3\n+ e\n" + Rows(30, 2, "\n")},
      {"thousand separator", "#thousandseparator ,\n" + Rows(30, 2, "\n") + "1,000 2,5,,0\n-1,234.5 7\n" +
                                 Rows(30, 2, "\n")},
      {"thousand separator that is a delimiter", "#thousandseparator ;\n" + Rows(60, 2, "\n")},
      {"thousand separators that group", "#thousandseparator ,\n" + Rows(30, 2, "\n") + "1,000 2,345,678\n" +
                                             "-1,234.5 12,34,567e-3\n" + Rows(30, 2, "\n")},
      {"decimal comma", "#decimalseparator ,\n1,5 2,25\n" + std::string("-0,125 3e2\n") + "7,5\t8,\n" +
                            Rows(40, 1, "\n")},
      {"strict delimiter", "#strictdelimiter ,\n1,2,3\n4 , 5 ,\t6\n7,,9\n1.5,2,3,\n" + std::string("8,9,10\n") +
                               "-1,+2,3e1\n"},
      {"end mark inside", Rows(40, 2, "\n") + "1 2\x04" + Rows(10, 2, "\n")},
      {"NUL byte", Rows(40, 2, "\n") + std::string("1 \0 2\n", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectSameEverywhere(c.Text);
  }
}

// Every kind of error of the data part, alone or several of them in one text: the first in
// file order is raised, at its line and character, whichever piece it lies in.
TEST(StreamParserParallel, FirstErrorInFileOrderWins) {
  struct Case {
    const char* Name;
    std::string Text;
    const char* ErrorClass;
  };
  const std::string rows = Rows(60, 2, "\n");
  const std::vector<Case> cases = {
      {"invalid number", rows + "1 x\n" + rows, "EInvalidNumber"},
      {"too many values", rows + "1 2 3\n" + rows, "EUnmatchingData"},
      {"exponent without digits", rows + "1 2e\n" + rows, "EInvalidNumber"},
      {"sign alone", rows + "- 1\n" + rows, "EInvalidNumber"},
      {"single slash", rows + "1 / 2\n" + rows, "EInvalidNumber"},
      {"strict: two numbers in a field", "#strictdelimiter ;\n" + Rows(50, 1, "\n") + "1 2\n", "EInvalidNumber"},
      {"invalid before too many", rows + "1 y\n" + rows + "1 2 3\n" + rows, "EInvalidNumber"},
      {"too many before invalid", rows + "1 2 3\n" + rows + "1 y\n" + rows, "EUnmatchingData"},
      {"two invalid numbers", rows + "1 2\n3 z\n" + rows + "q 1\n", "EInvalidNumber"},
      {"error on the last line without line end", rows + "1 2 3", "EUnmatchingData"},
      {"error in a CR file", Rows(60, 2, "\r") + "1\r2 3 4\r" + Rows(20, 2, "\r"), "EUnmatchingData"},
      {"error after a comment", rows + "/* \n\n */ 1 2\n 3 4 5\n" + rows, "EUnmatchingData"},
      {"comma that is no delimiter", rows + "1,2\n" + rows, "EInvalidNumber"},
      {"thousand separator that groups no digits", "#thousandseparator ,\n" + rows + "1,234 2\n1,23 4\n" + rows,
       "EInvalidNumber"},
      {"zero byte", rows + std::string("1 \0\n", 4) + rows, "EParserError"},
      {"zero byte at a line start", rows + std::string("\0 1\n", 4) + rows + std::string("1 \0\n", 4), "EParserError"},
      {"short rows before an error", rows + "1\n" + rows + "2\n" + rows + "3 4 5 // 6\n", "EUnmatchingData"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const st_Outcome reference = Parsed(c.Text, {1, 1 << 20, false, -1});
    EXPECT_EQ(reference.Error.substr(0, std::strlen(c.ErrorClass)), c.ErrorClass) << reference.Error;
    ExpectSameEverywhere(c.Text);
  }
}

// A parse aborted through the progress closure ends as the sequential one does: Parse
// false, no columns, the same log; progress never goes back.
TEST(StreamParserParallel, AbortEndsAsTheSequentialAbort) {
  const std::string text = "#header <t><u(t)>\n" + Rows(3000, 2, "\n");
  for (int abortAt : {0, 1, 30, 99}) {
    SCOPED_TRACE("abort at " + std::to_string(abortAt) + "%");
    const st_Outcome reference = Parsed(text, {1, 1 << 20, false, abortAt});
    ASSERT_FALSE(reference.Parsed);
    for (std::uint64_t piece : {7u, 300u}) {
      const st_Outcome parallel = Parsed(text, {4, piece, true, abortAt});
      EXPECT_FALSE(parallel.Parsed);
      EXPECT_TRUE(parallel.Columns.empty());
      EXPECT_EQ(parallel.Log, reference.Log);
      EXPECT_GE(parallel.Progress.back(), abortAt);
      for (std::size_t i = 1; i < parallel.Progress.size(); ++i) EXPECT_LE(parallel.Progress[i - 1], parallel.Progress[i]);
    }
  }
}

// While the pieces of a large text are counted and the columns sized, the closure is
// called by the parsing thread (the other threads do that work); an abort asked for there
// or later ends as the sequential abort does, and a parse not aborted keeps its values.
TEST(StreamParserParallel, ReportsWhileCountingAndKeepsTheResult) {
  const std::string text = "#header <t><u(t)><v(t)>\n" + Rows(120000, 3, "\n");
  struct Case {
    int AbortAt;
    std::uint64_t Piece;
  };
  const Case cases[] = {{-1, 4096}, {0, 4096}, {0, 1 << 16}, {40, 1 << 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE("abort at " + std::to_string(c.AbortAt) + "%, pieces of " + std::to_string(c.Piece));
    const st_Outcome reference = Parsed(text, {1, 1 << 20, false, c.AbortAt});
    const st_Outcome parallel = Parsed(text, {4, c.Piece, true, c.AbortAt, 1, 0});
    EXPECT_EQ(parallel.Parsed, reference.Parsed);
    EXPECT_EQ(parallel.Columns, reference.Columns);
    EXPECT_EQ(parallel.Log, reference.Log);
    ASSERT_FALSE(parallel.Progress.empty());
    for (std::size_t i = 1; i < parallel.Progress.size(); ++i) EXPECT_LE(parallel.Progress[i - 1], parallel.Progress[i]);
    if (c.AbortAt >= 0) {
      EXPECT_TRUE(parallel.Columns.empty());
    }
  }
}

// Progress rises to the end of a large text read in pieces as it does sequentially.
TEST(StreamParserParallel, ProgressRisesToTheEnd) {
  const std::string text = Rows(5000, 3, "\n");
  const st_Outcome reference = Parsed(text, {1, 1 << 20, false, -1});
  const st_Outcome parallel = Parsed(text, {4, 64, true, -1});
  ASSERT_TRUE(parallel.Parsed);
  ASSERT_GE(parallel.Progress.size(), 50u);
  EXPECT_EQ(parallel.Progress.front(), 0);
  EXPECT_NEAR(parallel.Progress.back(), reference.Progress.back(), 1);
  EXPECT_GE(parallel.Progress.back(), 99);
  for (std::size_t i = 1; i < parallel.Progress.size(); ++i) EXPECT_LT(parallel.Progress[i - 1], parallel.Progress[i]);
}

namespace {

// A closure slower than RepeatProgressMs hears the last percentage again between new ones;
// the percentages never fall, the values are those of the sequential read, and an abort
// ends as the sequential one does.
TEST(StreamParserParallel, RepeatedProgressKeepsTheResult) {
  const std::string text = Rows(400, 3, "\n");
  const st_Outcome reference = Parsed(text, {1, 1 << 20, false, -1});
  const st_Outcome parallel = Parsed(text, {4, 64, true, -1, 1, 2});
  ASSERT_TRUE(parallel.Parsed);
  EXPECT_EQ(parallel.Columns, reference.Columns);
  bool repeated = false;
  for (std::size_t i = 1; i < parallel.Progress.size(); ++i) {
    EXPECT_LE(parallel.Progress[i - 1], parallel.Progress[i]);
    repeated |= parallel.Progress[i - 1] == parallel.Progress[i];
  }
  EXPECT_TRUE(repeated);
  EXPECT_GE(parallel.Progress.back(), 99);
  const st_Outcome abortedReference = Parsed(text, {1, 1 << 20, false, 30});
  const st_Outcome aborted = Parsed(text, {4, 64, true, 30, 1, 2});
  EXPECT_FALSE(aborted.Parsed);
  EXPECT_TRUE(aborted.Columns.empty());
  EXPECT_EQ(aborted.Log, abortedReference.Log);
  EXPECT_GE(aborted.Progress.back(), 30);
  EXPECT_LT(aborted.Progress.back(), 99);
}

}  // namespace
