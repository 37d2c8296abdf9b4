// The numeric conventions: constants, zero guard, pixel rounding, number texts and lists,
// the boolean text and the random functions.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "common/Unt_tavcommon.h"
#include "platform/FormatSettings.h"
#include "tests/support/TestSupport.h"

using namespace nms_TavCommon;

namespace {

// Restores the global decimal separator a test changes.
class SeparatorGuard {
public:
  // Copies all format settings on construction and writes them back on destruction, so a failing
  // assertion still restores them.
  SeparatorGuard() : saved_(FormatSettings()) {}
  ~SeparatorGuard() { FormatSettings() = saved_; }

private:
  TFormatSettings saved_;
};

// Returns the EConvertError message, or a text that fails the comparison when nothing is thrown;
// other exceptions pass through.
std::string ConvertMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const EConvertError& e) {
    return e.Message;
  }
  return "<no EConvertError>";
}

}  // namespace

TEST(TavCommonConstants, HoldTheirValues) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(NaN), 0x6B233A1250817856u);
  // The undefined marker NaN is a finite double, so unlike an IEEE NaN it equals itself.
  EXPECT_TRUE(std::isfinite(NaN));
  EXPECT_EQ(Eps, std::ldexp(1.0, -52));
  EXPECT_EQ(MaxInt, 2147483647);
  EXPECT_EQ(MinInt, -2147483647 - 1);
  EXPECT_EQ(MaxDouble, 1.7976931348623157e308);
  EXPECT_EQ(MinLogValue, 100.0 / MaxDouble);
  EXPECT_EQ(Huge, 1e200);
}

TEST(TavCommonNonZero, ReplacesTinyValuesBySignedEps) {
  struct Case {
    double v, expected;
  };
  // Magnitudes below Eps become Eps with the value's sign, but both zeros give +Eps; Eps itself
  // and 1e-15 stay unchanged.
  const Case cases[] = {
      {0.0, Eps}, {-0.0, Eps}, {-1e-17, -Eps}, {1e-17, Eps}, {1e-15, 1e-15}, {-3.5, -3.5}, {Eps, Eps},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(NonZero(c.v), c.expected);
  }
}

TEST(TavCommonRoundToInt, ClampsThenRoundsHalfAwayFromZeroExactly) {
  struct Case {
    double v;
    std::int32_t expected;
  };
  // 0.49999999999999994 is the largest double below 0.5 and must give 0, which adding 0.5 and
  // flooring would not. Values past the int range, infinities and NaN clamp, NaN to MaxInt.
  const Case cases[] = {
      {0.49999999999999994, 0},
      {-0.49999999999999994, 0},
      {0.5, 1},
      {-0.5, -1},
      {2.5, 3},
      {-2.5, -3},
      {2.4999, 2},
      {0.0, 0},
      {4503599627370495.5, MaxInt},
      {2147483646.5, MaxInt},
      {-2147483647.5, MinInt},
      {3e9, MaxInt},
      {-3e9, MinInt},
      {1e300, MaxInt},
      {-1e300, MinInt},
      {std::numeric_limits<double>::infinity(), MaxInt},
      {-std::numeric_limits<double>::infinity(), MinInt},
      {std::numeric_limits<double>::quiet_NaN(), MaxInt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(RoundToInt(c.v), c.expected);
  }
}

TEST(TavCommonNumberToText, PrintsTheUndefinedValueAndTheGeneralFormat) {
  struct Case {
    double v;
    int precision;
    const char* expected;
  };
  // Both the marker and a real NaN print "NaN" at any precision. Other values use the general
  // format with that many significant digits, write an exponent as "E20" and infinity as "INF".
  const Case cases[] = {
      {NaN, 6, "NaN"},
      {NaN, 2, "NaN"},
      {NaN, 18, "NaN"},
      {std::numeric_limits<double>::quiet_NaN(), 6, "NaN"},
      {0.0, 6, "0"},
      {1e20, 6, "1E20"},
      {-0.00012345678, 6, "-0.000123457"},
      {3.14159265, 6, "3.14159"},
      {std::numeric_limits<double>::infinity(), 6, "INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(NumberToText(c.v, c.precision, 3), c.expected);
  }
}

TEST(TavCommonStrToFloatSum, AddsTheTermsOfASum) {
  struct Case {
    const char* text;
    double expected;
  };
  // Terms are split at each + or - that does not follow an exponent E, so "2E-3+1" is 0.002 + 1;
  // blanks around the whole text are trimmed, and a leading + is allowed.
  const Case cases[] = {
      {"1+2-0.5", 2.5}, {"2E-3+1", 1.002}, {"-1-1", -2.0}, {"1e+2+1", 101.0}, {" 4 ", 4.0}, {"+3", 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(StrToFloatSum(c.text), c.expected);
  }
}

TEST(TavCommonStrToFloatSum, BadOrEmptyTermsRaise) {
  // An empty term, a doubled sign, a trailing sign, blanks inside the sum and anything not numeric
  // all raise.
  for (const char* text : {"", "1+-2", "3+", "1 + 2", "x", "1+y"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(StrToFloatSum(text), EConvertError);
  }
}

TEST(TavCommonStrToNumList, AppendsThePiecesAtTheFoundSeparator) {
  struct Case {
    const char* text;
    numlist expected;
  };
  // Pieces are trimmed and each is read as a sum, so "1+1" gives 2; in "1\t,\t2" the comma is
  // found and the tabs around it are trimmed.
  const Case cases[] = {
      {"1|2|3", {1, 2, 3}},
      {"1; 2 ;3", {1, 2, 3}},
      {"1+1|2e-1", {2, 0.2}},
      {"1; -3", {1, -3}},   // the last piece is trimmed too
      {"1 ;2 ", {1, 2}},
      {"7", {7}},
      {"1\t,\t2", {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    numlist list;
    StrToNumList(list, c.text);
    ASSERT_EQ(list.size(), c.expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_DOUBLE_EQ(list[i], c.expected[i]);
  }
}

TEST(TavCommonStrToNumList, AppendsWithoutEmptyingTheList) {
  numlist list{9};
  StrToNumList(list, "1|2");
  EXPECT_EQ(list, (numlist{9, 1, 2}));
}

TEST(TavCommonStrToNumList, BadPieceRaisesWithItsPositionAndKeepsTheValuesBefore) {
  struct Case {
    const char* text;
    const char* message;
    std::size_t appended;
  };
  // The position is the piece's index, and pieces before the bad one stay appended. "1 2 3" has no
  // separator, so the whole text is one bad piece at 0; "1;2;" ends with an empty piece at 2.
  const Case cases[] = {
      {"", "Invalid number '' in position 0", 0},
      {"1|x|3", "Invalid number 'x' in position 1", 1},
      {"1 2 3", "Invalid number '1 2 3' in position 0", 0},
      {"1;2;", "Invalid number '' in position 2", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    numlist list;
    EXPECT_EQ(ConvertMessage([&] { StrToNumList(list, c.text); }), c.message);
    EXPECT_EQ(list.size(), c.appended);
  }
}

TEST(TavCommonStrToNumList, CommaSeparatesOnlyWhenNotTheDecimalSeparator) {
  SeparatorGuard guard;
  FormatSettings().DecimalSeparator = ',';
  numlist list;
  // With ',' as the decimal separator the comma belongs to the number and ';' separates, so
  // "1,5;2" gives 1.5 and 2.
  StrToNumList(list, "1,5;2");
  EXPECT_EQ(list, (numlist{1.5, 2}));
}

TEST(TavCommonNumListToStr, JoinsWithTheSeparator) {
  EXPECT_EQ(NumListToStr({}, '|'), "");
  // Values print with six significant digits and the marker as "NaN"; an empty list gives an empty
  // text.
  EXPECT_EQ(NumListToStr({1, 2.5, NaN}, '|'), "1|2.5|NaN");
  EXPECT_EQ(NumListToStr({3.14159265}, ';'), "3.14159");
}

TEST(TavCommonRangeToStr, WritesTheColonRange) {
  EXPECT_EQ(RangeToStr(0, 0.001, 1.999), "(0:0.001:1.999)");
  EXPECT_EQ(RangeToStr(-1, 0.5, 2), "(-1:0.5:2)");
}

// The MATLAB range reads back exactly and always uses MATLAB's ".".
TEST(TavCommonRangeToStr, WritesTheShortestExactNumbersWithAPoint) {
  SeparatorGuard guard;
  FormatSettings().DecimalSeparator = ',';
  // Each number is the shortest text that reads back to the same double, such as
  // 0.30000000000000004 for 0.1 + 0.2, and is written with "." although the separator is ","; the
  // marker prints as a plain number, not "NaN".
  EXPECT_EQ(RangeToStr(1.0 / 3, 0.1 + 0.2, NaN), "(0.3333333333333333:0.30000000000000004:1.2345678912345678E208)");
  EXPECT_EQ(RangeToStr(-0.0, 1e-7, 123456789012345678.0), "(-0:1E-7:1.2345678901234568E17)");
}

TEST(TavCommonStringToBool, AcceptsExactlyTheSixTexts) {
  struct Case {
    const char* text;
    bool expected;
  };
  // Matching is exact: other case, blanks or other words raise, with the text quoted in the
  // message.
  const Case cases[] = {{"true", true}, {"1", true}, {"yes", true}, {"false", false}, {"0", false}, {"no", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StringToBool(c.text), c.expected);
  }
  for (const char* bad : {"True", " true", "on", "", "yes "}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ConvertMessage([&] { StringToBool(bad); }), std::string("'") + bad + "' is not a valid boolean value");
  }
}

// The random functions seed from the installed clock, so a scripted clock and a reset make
// the sequences known.
class TavCommonRandom : public ::testing::Test {
protected:
  // Resetting before and after makes each test seed afresh from the scripted clock's fixed time,
  // so the sequences repeat and no seeding carries into other tests.
  void SetUp() override { ResetRandomSeeding(); }
  void TearDown() override { ResetRandomSeeding(); }
  tavtest::ScriptedClock clock_;
  tavtest::ScopedClock scoped_{clock_};
};

TEST_F(TavCommonRandom, RandomIntStaysWithinItsRange) {
  struct Case {
    int hi, lo, min, max;
  };
  // For hi above lo the result lies in [lo, hi): 10 and 0 give 0 to 9, 1 and 0 always give 0, and
  // the full int span reaches MaxInt - 1.
  const Case cases[] = {
      {10, 0, 0, 9},
      {-5, -8, -8, -6},
      {1, 0, 0, 0},
      {MaxInt, MinInt, MinInt, MaxInt - 1},
      {0, 5, 5, 9},                    // hi < lo: lo - hi values counted upward from lo
      {MinInt, MaxInt - 2, MaxInt - 2, MaxInt},  // ... never past MaxInt
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hi << " " << c.lo);
    for (int i = 0; i < 200; ++i) {
      const int v = RandomInt(c.hi, c.lo);
      EXPECT_GE(v, c.min);
      EXPECT_LE(v, c.max);
    }
  }
}

TEST_F(TavCommonRandom, RandomIntOfAnEmptyRangeLeavesTheGeneratorAlone) {
  const int first = RandomInt(MaxInt, 0);
  const int second = RandomInt(MaxInt, 0);
  ResetRandomSeeding();
  EXPECT_EQ(RandomInt(MaxInt, 0), first);  // seeded again from the same time
  // An empty range returns its bound without drawing, so the next draw is still the second one of
  // the sequence.
  EXPECT_EQ(RandomInt(7, 7), 7);
  EXPECT_EQ(RandomInt(MaxInt, 0), second);
}

TEST_F(TavCommonRandom, RandomDoubleGivesAStepOfTheRangeAndNeverDividesByZero) {
  struct Case {
    double hi, lo, step;
    bool onlyLo;
  };
  // The result is lo plus a whole number of steps below hi - lo. When no whole step fits, the step
  // is 0 or the span is not finite, lo comes back.
  const Case cases[] = {
      {1, 0, 0.25, false},
      {0.1, 0, 0.25, true},  // hi - lo below step
      {1, 0, 0, true},       // step 0
      {0, 0, 0, true},       // 0 / 0
      {5, 5, 1, true},
      {1e10, 0, 1e-10, false},         // quotient beyond every 32-bit integer
      {1e308, -1e308, 1, true},        // span not finite
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hi << " " << c.lo << " " << c.step);
    for (int i = 0; i < 100; ++i) {
      const double v = RandomDouble(c.hi, c.lo, c.step);
      if (c.onlyLo) {
        EXPECT_EQ(v, c.lo);
      } else {
        EXPECT_GE(v, c.lo);
        EXPECT_LT(v, c.hi);
      }
    }
  }
}

TEST_F(TavCommonRandom, RandomDoubleNeverReachesHi) {
  std::set<double> seen;
  for (int i = 0; i < 400; ++i) seen.insert(RandomDouble(1, 0, 0.25));
  // 0.75 is the last whole step below 1, so hi itself never appears.
  EXPECT_EQ(seen, (std::set<double>{0, 0.25, 0.5, 0.75}));
}

TEST_F(TavCommonRandom, EachFunctionSeedsOnItsOwnFirstCall) {
  const int a = RandomInt(MaxInt, 0);
  ResetRandomSeeding();
  RandomInt(MaxInt, 0);
  // RandomDouble seeds again from the same time: its first draw repeats RandomInt's.
  const double d = RandomDouble(MaxInt, 0, 1);
  EXPECT_EQ(d, static_cast<double>(a));
}

TEST_F(TavCommonRandom, RandomPenAndBrushPickCopyModeAndTableStyles) {
  std::set<int> penStyles, brushStyles;
  // RandomPen sets pmCopy over pmXor. Colours stay below 0xFFFFFF, pen styles cover the five
  // listed, and brush styles take seven values, never bsClear.
  for (int i = 0; i < 300; ++i) {
    TPen pen;
    pen.Mode = pmXor;
    RandomPen(pen);
    EXPECT_EQ(pen.Mode, pmCopy);
    EXPECT_GE(pen.Color, 0);
    EXPECT_LT(pen.Color, 0xFFFFFF);
    penStyles.insert(pen.Style);
    TBrush brush;
    RandomBrush(brush);
    EXPECT_GE(brush.Color, 0);
    EXPECT_LT(brush.Color, 0xFFFFFF);
    brushStyles.insert(brush.Style);
  }
  EXPECT_EQ(penStyles, (std::set<int>{psSolid, psDash, psDot, psDashDot, psDashDotDot}));
  EXPECT_EQ(brushStyles.size(), 7u);
  EXPECT_EQ(brushStyles.count(bsClear), 0u);
}
