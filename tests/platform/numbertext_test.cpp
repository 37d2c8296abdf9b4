/*
 * Tests the text conversions of numbers: FormatGeneral at a given precision, the shortest
 * FormatRoundTrip text, StrToFloat and StrToInt with their Try forms and exceptions, and IntToHex.
 * It also covers how ApplySeparators fills the global FormatSettings that formatting and parsing
 * read when no separator is passed. Tests that change those settings hold a SeparatorGuard. Two
 * randomized tests use a fixed-seed xorshift generator. One compares FormatGeneral with a
 * reference rounding of the exact decimal expansion, and the other checks that FormatRoundTrip
 * text parses back through StrToFloat to the same bits.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/NumberText.h"

namespace {

// Restores the global separators after a test changes them.
struct SeparatorGuard {
  // Copied when the guard is built, so the destructor restores the settings from before the test's
  // ApplySeparators calls, even when an assertion ends the test early.
  TFormatSettings saved = FormatSettings();
  ~SeparatorGuard() { FormatSettings() = saved; }
};

TEST(NumberText, FormatGeneralTable) {
  // The table shows the layout rule: fixed notation while the decimal exponent is at least -4 and
  // below the precision, otherwise E notation with no plus sign or padded exponent, and trailing
  // zeros dropped in both (10000 at precision 4 has exponent 4, so "1E4").
  struct Case {
    double value;
    int precision;
    const char* text;
  } cases[] = {
      {3.14159265, 6, "3.14159"},
      {1.234567e6, 6, "1.23457E6"},
      {0.00001234, 6, "1.234E-5"},
      {0.001234, 6, "0.001234"},
      {100, 6, "100"},
      {0, 6, "0"},
      {-0.0, 6, "0"},
      {1e20, 6, "1E20"},
      {-0.00012345678, 6, "-0.000123457"},
      {0.0001, 15, "0.0001"},
      {0.00009999, 15, "9.999E-5"},
      {999999.5, 6, "1E6"},       // rounding carries into the next exponent
      {123456, 6, "123456"},
      {1234567, 7, "1234567"},
      {12345678, 7, "1.234568E7"},
      {0.3, 15, "0.3"},
      {0.3, 17, "0.29999999999999999"},
      {0.1 + 0.2, 15, "0.3"},
      {0.1 + 0.2, 17, "0.30000000000000004"},
      {2.5, 2, "2.5"},
      {0.125, 2, "0.13"},         // an exact tie rounds away from zero
      {-0.125, 2, "-0.13"},
      {0.375, 2, "0.38"},
      {2.675, 3, "2.67"},         // 2.675 is below the tie in binary
      {1.5, 1, "1.5"},            // precision held at 2 at least
      {1.7976931348623157e308, 15, "1.79769313486232E308"},
      {5e-324, 15, "4.94065645841247E-324"},
      {1.2345678912345678e+208, 4, "1.235E208"},
      {12.3, 4, "12.3"},
      {1000, 4, "1000"},
      {10000, 4, "1E4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The explicit '.' keeps the table independent of the global decimal separator.
    EXPECT_EQ(FormatGeneral(c.value, c.precision, '.'), c.text);
  }
}

TEST(NumberText, FormatGeneralSpecialValues) {
  EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::infinity(), 6), "INF");
  EXPECT_EQ(FormatGeneral(-std::numeric_limits<double>::infinity(), 6), "-INF");
  EXPECT_EQ(FormatGeneral(std::nan(""), 6), "NAN");
}

TEST(NumberText, FormatGeneralUsesTheGlobalDecimalSeparator) {
  SeparatorGuard guard;
  // With ',' as the decimal separator, calls without a separator argument and FloatToStr write a
  // comma, while an explicit argument still wins.
  ApplySeparators(',', '?');
  EXPECT_EQ(FormatGeneral(1.5, 15), "1,5");
  EXPECT_EQ(FloatToStr(0.001), "0,001");
  EXPECT_EQ(FormatGeneral(1.5, 15, '.'), "1.5");
}

TEST(NumberText, ApplySeparatorsQuestionMarkTakesTheSystemsOrPointAndNoGrouping) {
  SeparatorGuard guard;
  ApplySeparators('?', '?');
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(FormatSettings().ThousandSeparator, 0);
  struct Case {
    char decimal, thousand;
    char appliedDecimal, appliedThousand;
  };
  // Each case passes {',', '.'} as the system values: '?' takes the system's character, a zero
  // decimal separator becomes '.', and any other character is kept as given.
  const Case cases[] = {{'?', '?', ',', '.'}, {'?', '\a', ',', '\a'}, {';', '?', ';', '.'}, {0, '?', '.', '.'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.decimal) + c.thousand);
    ApplySeparators(c.decimal, c.thousand, TFormatSettings{',', '.'});
    EXPECT_EQ(FormatSettings().DecimalSeparator, c.appliedDecimal);
    EXPECT_EQ(FormatSettings().ThousandSeparator, c.appliedThousand);
  }
}

TEST(NumberText, StrToFloatAcceptsTheGrammar) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"0.3", 0.3}, {" 12 ", 12}, {"-1.5e3", -1500}, {"+2E-3", 0.002}, {".5", 0.5},
      {"5.", 5},    {"1e-400", 0}, {"\t7\n", 7},     {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Exact equality, so each text must parse to the nearest double. "1e-400" underflows to 0 and
    // is accepted, while "1e400" overflows and is rejected below.
    EXPECT_EQ(StrToFloat(c.text), c.value);
  }
}

TEST(NumberText, StrToFloatRejectsOtherTexts) {
  for (const char* text : {"", " ", "1 2", "1e", "e5", "1.2.3", "0x10", "1e400", "inf", "nan", "1,5", "--1", "+"}) {
    SCOPED_TRACE(text);
    double v = 0;
    // The Try form reports failure by returning false; StrToFloat throws EConvertError with the
    // text quoted in the message.
    EXPECT_FALSE(TryStrToFloat(text, v));
  }
  try {
    StrToFloat("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'abc' is not a valid floating point value");
  }
}

TEST(NumberText, StrToFloatFollowsTheDecimalSeparator) {
  SeparatorGuard guard;
  // Only the current decimal separator is accepted, so "1.25" fails once it is ','.
  ApplySeparators(',', 0);
  EXPECT_EQ(StrToFloat("1,25"), 1.25);
  double v = 0;
  EXPECT_FALSE(TryStrToFloat("1.25", v));
}

TEST(NumberText, StrToIntTable) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"0", 0},          {" 42 ", 42},       {"-17", -17},        {"+5", 5},
      {"0x1F", 31},      {"0XfF", 255},      {"x10", 16},         {"$FF", 255},
      {"0xFFFFFFFF", -1}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"0x80000000", -2147483647 - 1},      {"$00000010", 16},   {"0x0000000F", 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToInt(c.text), c.value);
  }
}

TEST(NumberText, StrToIntRejectsOtherTexts) {
  for (const char* text : {"", "0x", "$", "1.0", "12a", "2147483648", "-2147483649", "0x100000000", "1 2", "-$A",
                           "+$A", "-0x10", "+x10", "0x000000003", "$000000000"}) {
    SCOPED_TRACE(text);
    int v = 0;
    EXPECT_FALSE(TryStrToInt(text, v));
  }
  try {
    StrToInt("ten");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'ten' is not a valid integer value");
  }
}

TEST(NumberText, IntToHexPadsToTheDigits) {
  EXPECT_EQ(IntToHex(0xFF, 6), "0000FF");
  // The digit count is a minimum width: a value needing eight digits keeps all of them.
  EXPECT_EQ(IntToHex(0x80000005u, 6), "80000005");
  EXPECT_EQ(IntToStr(-12), "-12");
}

}  // namespace

namespace {

// Reference: the digits of the exact decimal expansion rounded half away from zero.
std::string ReferenceDigits(double magnitude, int precision, int& exp10) {
  char buf[1100];
  // 800 fraction digits in scientific form exceed the significant digits of any double's exact
  // expansion, so the text is exact and digits[precision] is the true next digit.
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 800);
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int sciExp = 0;
  // Steps over a '+' after the 'e', which from_chars does not take.
  std::from_chars(p + 1 + (p[1] == '+'), r.ptr, sciExp);
  std::string kept = digits.substr(0, static_cast<std::size_t>(precision));
  // Half away from zero on the exact expansion: 0.125 at precision 2 keeps "12", and the next
  // digit '5' makes "13". 2.675 is stored as 2.67499…, so its next digit is '4' and it stays
  // "267".
  if (digits[static_cast<std::size_t>(precision)] >= '5') {
    int i = precision - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    // A carry through all nines adds a digit in front and drops the last one: 999999.5 at
    // precision 6 gives "100000" with the exponent raised from 5 to 6, matching "1E6".
    if (i < 0) {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++sciExp;
    } else {
      ++kept[static_cast<std::size_t>(i)];
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  exp10 = sciExp;
  return kept;
}

}  // namespace

TEST(NumberText, FormatGeneralMatchesTheExactExpansionRoundedHalfAway) {
  // A fixed seed makes every run test the same values.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int n = 0; n < 20000; ++n) {
    std::uint64_t bits = next();
    double v;
    if (n % 3 == 0) {
      // Short decimals and exact binary ties such as k/2^m stress the rounding.
      v = static_cast<double>(next() % 100000) / static_cast<double>(1ull << (next() % 20));
    } else {
      // Random bit patterns cover every exponent, subnormals included; infinities, NaNs and zeros
      // are skipped below.
      std::memcpy(&v, &bits, sizeof v);
    }
    if (!std::isfinite(v) || v == 0) continue;
    // Precision runs from 2 to 18.
    int precision = 2 + static_cast<int>(next() % 17);
    int exp10 = 0;
    // The reference takes the magnitude, so only digits and exponent are compared, not the sign.
    std::string digits = ReferenceDigits(std::fabs(v), precision, exp10);
    std::string text = FormatGeneral(v, precision, '.');
    // Pull the significant digits and the exponent back out of the text.
    std::string got;
    int firstPos = -1, pointPos = -1, expPart = 0;
    std::size_t ePos = text.find('E');
    std::string mant = text.substr(0, ePos);
    for (std::size_t i = 0; i < mant.size(); ++i) {
      char c = mant[i];
      if (c == '.') pointPos = static_cast<int>(i);
      // firstPos marks the first nonzero digit, so leading zeros such as those in "0.00123" are
      // not collected.
      if (c >= '1' && c <= '9' && firstPos < 0) firstPos = static_cast<int>(i);
      if (c >= '0' && c <= '9' && firstPos >= 0) got += c;
    }
    while (got.size() > 1 && got.back() == '0') got.pop_back();
    if (ePos != std::string::npos) {
      std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '-'), text.data() + text.size(), expPart);
      if (text[ePos + 1] == '-') expPart = -expPart;
    } else {
      // Fixed notation: the exponent follows from where the first digit stands.
      int intEnd = pointPos < 0 ? static_cast<int>(mant.size()) : pointPos;
      // Example: for "0.00123", intEnd is 1 and firstPos is 4, giving -(4-1) = -3. For "123.4",
      // intEnd is 3 and firstPos is 0, giving 2.
      expPart = firstPos < intEnd ? intEnd - firstPos - 1 : -(firstPos - intEnd);
    }
    SCOPED_TRACE(text);
    // ASSERT stops at the first mismatch instead of reporting thousands.
    ASSERT_EQ(got, digits);
    ASSERT_EQ(expPart, exp10);
  }
}

TEST(NumberText, FormatRoundTripWritesTheShortestTextInTheGeneralLayout) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1.0 / 3, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.3, "0.3"},
      {0.1, "0.1"},
      {100, "100"},
      {-2.5, "-2.5"},
      {0, "0"},
      {-0.0, "-0"},
      {5e-324, "5E-324"},
      {1.7976931348623157e308, "1.7976931348623157E308"},
      {-1.7976931348623157e308, "-1.7976931348623157E308"},
      {1e21, "1E21"},
      {1e-7, "1E-7"},
      {123456789012345678.0, "1.2345678901234568E17"},
      {1.2345678912345678e208, "1.2345678912345678E208"},
      // The layout of precision 15: fixed from 1e-4 up to below 1e15.
      {0.0001, "0.0001"},
      {0.00012345678901234567, "0.00012345678901234567"},
      {9.999e-5, "9.999E-5"},
      {999999999999999.9, "999999999999999.9"},
      {100000000000000.0, "100000000000000"},
      {1e15, "1E15"},
      {1234567890123456.0, "1.234567890123456E15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatRoundTrip(c.value, '.'), c.text);
  }
  EXPECT_EQ(FormatRoundTrip(std::numeric_limits<double>::infinity(), '.'), "INF");
  EXPECT_EQ(FormatRoundTrip(-std::numeric_limits<double>::infinity(), '.'), "-INF");
}

TEST(NumberText, FormatRoundTripUsesTheGivenOrTheGlobalSeparator) {
  SeparatorGuard guard;
  ApplySeparators(',', '?');
  // Without an argument the global separator is used, in E notation too.
  EXPECT_EQ(FormatRoundTrip(0.1 + 0.2), "0,30000000000000004");
  EXPECT_EQ(FormatRoundTrip(1.5e-9), "1,5E-9");
  EXPECT_EQ(FormatRoundTrip(0.1 + 0.2, '.'), "0.30000000000000004");
}

// Every finite double, written and read with either separator, comes back bit for bit.
TEST(NumberText, FormatRoundTripReadsBackBitForBit) {
  SeparatorGuard guard;
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  // Writer and reader both use the global separator, so each pass sets it once.
  for (const char separator : {'.', ','}) {
    ApplySeparators(separator, '?');
    for (int n = 0; n < 20000; ++n) {
      std::uint64_t bits = next();
      // The mask clears the exponent bits and keeps sign and mantissa, giving subnormals, or ±0
      // when the mantissa is zero.
      if (n % 4 == 0) bits &= 0x800FFFFFFFFFFFFFull;  // subnormals
      double v;
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v)) continue;
      const std::string text = FormatRoundTrip(v);
      const double back = StrToFloat(text);
      std::uint64_t backBits;
      std::memcpy(&backBits, &back, sizeof back);
      ASSERT_EQ(backBits, bits) << text;
      // 24 characters is the longest possible text, for example "-1.2345678901234567E-308": sign,
      // 17 digits, separator and a five-character exponent.
      ASSERT_LE(text.size(), 24u) << text;
    }
  }
}
