// Post-processing of a data session: split, header declarations, rescale and resample.
#include <limits>
#include <numeric>

#include "tests/import/streamparser_fixture.h"

using namespace nms_TavCommon;
using tavtest::StreamParserTest;

namespace {

// One column 0, 1, ..., n-1 under the given directives.
std::string Ramp(const std::string& heading, int n) {
  std::string text = heading;
  for (int i = 0; i < n; ++i) text += std::to_string(i) + "\n";
  return text;
}

std::vector<double> Values(std::initializer_list<double> v) { return v; }

std::vector<std::size_t> Sizes(const cls_Columns& columns) {
  std::vector<std::size_t> sizes;
  for (const cls_Column* c : columns) sizes.push_back(c->size());
  return sizes;
}

}  // namespace

TEST_F(StreamParserTest, SplitSlicesFollowTheFractions) {
  struct Case {
    const char* split;
    int n;
    std::vector<std::size_t> sizes;
    int forced;  // warnings "is forced to"
  };
  const Case cases[] = {
      {"1|1|1", 10, {3, 3, 3}, 3},
      {"1|1|1", 11, {4, 4, 3}, 3},
      {"1|2|1", 8, {2, 4, 2}, 0},
      {"1|0|1", 4, {2, 0, 2}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.split) + " on " + std::to_string(c.n));
    Reset();
    ASSERT_TRUE(Parse(Ramp(std::string("#split ") + c.split + "\n", c.n)));
    EXPECT_EQ(Sizes(parser->Result), c.sizes);
    EXPECT_EQ(LogCount("is forced to"), c.forced);
    EXPECT_EQ(LogCount("is perfectly"), c.forced == 0 ? 3 : 0);
  }
}

TEST_F(StreamParserTest, SplitHandsOutConsecutiveSamplesColumnByColumn) {
  ASSERT_TRUE(Parse("#split 1|1\n1 10\n2 20\n3 30\n4 40\n"));
  ASSERT_EQ(Columns(), 4u);
  EXPECT_EQ(Column(0), Values({1, 2}));
  EXPECT_EQ(Column(1), Values({3, 4}));
  EXPECT_EQ(Column(2), Values({10, 20}));
  EXPECT_EQ(Column(3), Values({30, 40}));
  EXPECT_TRUE(LogHas("Splitting according to these fractions: 0.5|0.5"));
  EXPECT_EQ(LogCount("-- Splitting a column sized 4"), 2);
}

TEST_F(StreamParserTest, ForcedSplitSizesAreExplained) {
  ASSERT_TRUE(Parse(Ramp("#split 1|1|1\n", 10)));
  EXPECT_TRUE(LogHas("Size of split 0 is forced to 3 instead of 3.33333333333333"));
  EXPECT_EQ(LogCount("It seems that total samples number is not divisible in the indicated parts"), 3);
  // The tenth sample is dropped.
  EXPECT_EQ(Column(2), Values({6, 7, 8}));
}

TEST_F(StreamParserTest, HeaderAfterSplitMustMatchTheColumns) {
  EXPECT_EQ(ErrorOf<EParsingError>("#split 1|1\n#header <a><b>\n1 2\n3 4\n"),
            "EParserError in Line 5, Character 1 : Declared columns (2) does not match actual colums after split (4)");
}

TEST_F(StreamParserTest, ResampleReordersAndUndersamples) {
  struct Case {
    const char* sequence;
    int n;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"[5:10)[0:5)", 10, {5, 6, 7, 8, 9, 0, 1, 2, 3, 4}},
      {"[0:2:10)", 10, {0, 2, 4, 6, 8}},
      {"[10:10)[9:-1)", 10, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"[0:2:10)", 20, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
      {"[0:3:10)", 10, {0, 3, 6, 9}},
      {"[0:0.4:10)", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"[0:1)", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sequence) + " on " + std::to_string(c.n));
    Reset();
    // An empty column needs a strict session to exist.
    const std::string heading = std::string("#resample ") + c.sequence + "\n" + (c.n == 0 ? "#strictdelimiter ;\n" : "");
    ASSERT_TRUE(Parse(Ramp(heading, c.n)));
    EXPECT_EQ(Column(0), c.values);
    // Rescaling is announced, but an empty column or a length that divides is no warning;
    // only the fractional step is.
    EXPECT_EQ(LogCount("(!)"), std::string(c.sequence).find("0.4") != std::string::npos ? 1 : 0) << LogText();
  }
}

TEST_F(StreamParserTest, ResampleLogsRescalingAndSizeChanges) {
  ASSERT_TRUE(Parse(Ramp("#resample [0:2:10)\n", 25)));
  EXPECT_TRUE(LogHas("Resample sequence must be rescaled for this column"));
  EXPECT_TRUE(LogHas("Rescaled sequence is [0:2:25)"));
  EXPECT_TRUE(LogHas("This column is sized 25, not divisible by 10, so rounding errors on indexes may occur"));
  EXPECT_TRUE(LogHas("had change its size to 13"));
  Reset();
  ASSERT_TRUE(Parse(Ramp("#resample [0:3:10)\n", 10)));
  EXPECT_FALSE(LogHas("must be rescaled"));
  EXPECT_TRUE(LogHas("had change its size to 4"));
  Reset();
  ASSERT_TRUE(Parse(Ramp("#resample [0:0.4:10)\n", 10)));
  EXPECT_EQ(LogCount("Fractional steps not allowed"), 1);
}

// The failure of resampling is a plain Exception, not a parse error.
TEST_F(StreamParserTest, ResampleIndexOutsideTheColumnFails) {
  for (const char* sequence : {"[9:-1)", "[0:5)[-3:10)"}) {
    SCOPED_TRACE(sequence);
    Reset();
    try {
      Parse(Ramp(std::string("#header <v()>\n#resample ") + sequence + "\n", 10));
      ADD_FAILURE() << "no error";
    } catch (const EParsingError& e) {
      ADD_FAILURE() << "a parse error: " << e.Message;
    } catch (const Exception& e) {
      const std::string interval = sequence[1] == '9' ? "0" : "1";
      EXPECT_EQ(e.Message, "In reordering column 'v' at interval " + interval + " found an invalid index: check order sequence");
    }
  }
}

TEST_F(StreamParserTest, ResampleAppliesToTheSessionOnly) {
  ASSERT_TRUE(Parse("#resample [1:2)\n1\n2\n#title next\n3\n4\n"));
  EXPECT_EQ(Column(0), Values({2}));
  EXPECT_EQ(Column(1), Values({3, 4}));
}

// Values that a scale carries beyond the double range saturate, as literals do.
TEST_F(StreamParserTest, RescaleSaturatesAtTheLargestDouble) {
  ASSERT_TRUE(Parse("#header <v[1e300+1]>\n1e300\n-1e300\n2\n"));
  const double max = std::numeric_limits<double>::max();
  EXPECT_EQ(Column(0), Values({max, -max, 2e300 + 1}));
}

// A post-processing that needs more memory than the parser's limit fails as a failed
// allocation does: the parse error "Out of memory" where the session ended, none of the
// session's columns left behind, the sessions before it kept. A small text can ask for far
// more samples than it holds (each interval repeats the whole column).
TEST_F(StreamParserTest, PostProcessingBeyondTheMemoryLimitIsAParseError) {
  std::string repeated;
  for (int i = 0; i < 1000; ++i) repeated += "[0:4)";
  std::string fractions = "1";
  for (int i = 1; i < 100; ++i) fractions += "|1";
  const std::string first = "5\n6\n#title second\n";
  struct Case {
    const char* Name;
    std::string Text;
    std::uint64_t Limit;
    std::string Error;  // "" for a parse that ends well
  };
  const Case cases[] = {
      {"4000 samples in 32000 bytes", first + "#resample " + repeated + "\n0\n1\n2\n3\n", 32000, ""},
      {"4000 samples in 31999 bytes", first + "#resample " + repeated + "\n0\n1\n2\n3\n", 31999,
       "EParserError in Line 9, Character 1 : Out of memory"},
      {"the session's columns together", first + "#resample " + repeated + "\n0 0\n1 1\n2 2\n3 3\n#title third\n9\n",
       32000, "EParserError in Line 9, Character 1 : Out of memory"},
      {"two columns in 64000 bytes", first + "#resample " + repeated + "\n0 0\n1 1\n2 2\n3 3\n", 64000, ""},
      {"100 slices", first + "#split " + fractions + "\n1\n2\n", 1000, "EParserError in Line 7, Character 1 : Out of memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    parser->PostProcessLimit = c.Limit;
    if (c.Error.empty()) {
      ASSERT_TRUE(Parse(c.Text));
      ASSERT_GE(Columns(), 2u);
      EXPECT_EQ(Column(1).size(), c.Text.find("#split") == std::string::npos ? 4000u : 0u);
      continue;
    }
    EXPECT_EQ(ErrorOf<EParsingError>(c.Text), c.Error);
    ASSERT_EQ(Columns(), 1u);
    EXPECT_EQ(Column(0), Values({5, 6}));
    EXPECT_TRUE(parser->Session.empty());
  }
}

// The default limit lets an ordinary resample through: it is half the physical memory.
TEST_F(StreamParserTest, DefaultMemoryLimitLetsOrdinaryFilesThrough) {
  EXPECT_GE(parser->PostProcessLimit, std::uint64_t{256} << 20);
  ASSERT_TRUE(Parse(Ramp("#resample [0:2:100)[0:100)\n", 1000)));
  EXPECT_EQ(Column(0).size(), 1500u);
}
