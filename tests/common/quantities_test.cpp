/*
 * Tests the quantity texts. cls_Quantity picks a row of a multiples or submultiples table by the
 * size of the value. It prints the value in that row's unit with Precision significant digits,
 * followed by the row's name and the unit. cls_TimeQuantity works the same way with time tables
 * and the unit "s". Each table starts with a factor-1 row and ends with a zero-factor row.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "common/Unt_quantities.h"
#include "common/Unt_tavcommon.h"

namespace {

TEST(Quantities, TimeQuantityTexts) {
  struct Case {
    double Seconds;
    const char* Text;
  };
  // 100000 s is 100000 / 86400 = 1.157 days, and 1e12 s, past the last row, stays in centuries.
  // 1e-16 gives "0" while 3e-16 still prints "300 as", so the cutoff for "0" lies between them.
  const Case cases[] = {
      {0.0123, "12.3 ms"},    {90, "1.5 min"},        {2, "2 s"},           {1, "1 s"},
      {1e-15, "1 fs"},        {-0.5, "-500 ms"},      {100000, "1.157 days"}, {4e10, "12.68 centuries"},
      {3600, "1 h"},          {59.99, "59.99 s"},     {2592000, "1 months"}, {31536000, "1 years"},
      {1e-16, "0"},           {0, "0"},               {2.5e-7, "250 ns"},   {3e-16, "300 as"},
      {1e12, "317.1 centuries"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Seconds);
    EXPECT_EQ(cls_TimeQuantity(c.Seconds).ToString(), c.Text);
  }
}

TEST(Quantities, SIQuantityTexts) {
  struct Case {
    double Value;
    const char* Unit;
    const char* Text;
  };
  // 999.99 A gets no prefix, being below 1000, and rounding to four significant digits then gives
  // "1000 A". 1e15 W and 1e-15 F stay in the end rows T and p. An empty unit still leaves the
  // space, and " Hz\t" is trimmed.
  const Case cases[] = {
      {0.0125, "V", "12.5 mV"},     {1500, "rpm", "1.5 Krpm"},   {3, "", "3 "},
      {1, "A", "1 A"},              {1000, "A", "1 KA"},         {999.99, "A", "1000 A"},
      {999, "A", "999 A"},          {1e15, "W", "1000 TW"},      {1e-15, "F", "0.001 pF"},
      {0.5, "m", "500 mm"},         {2e-4, "A", "200 uA"},       {1e-16, "V", "0"},
      {-1500, "N", "-1.5 KN"},      {2e6, " Hz\t", "2 MHz"},     {12345678, "B", "12.35 MB"},
      {nms_TavCommon::NaN, "V", "NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Value << " " << c.Unit);
    EXPECT_EQ(cls_Quantity(c.Value, c.Unit, 1).ToString(), c.Text);
  }
}

TEST(Quantities, FindPrefixWalksTheTables) {
  struct Case {
    double Value;
    const st_UnitPrefix* Table;
    const char* Name;
  };
  const Case cases[] = {
      {1500, SIMultiples, "K"},   {999, SIMultiples, ""},      {1000, SIMultiples, "K"},
      {1e15, SIMultiples, "T"},   {1, SISubmultiples, ""},     {0.5, SISubmultiples, "m"},
      {2e-4, SISubmultiples, "u"}, {1e-15, SISubmultiples, "p"}, {-0.001, SISubmultiples, "m"},
      {std::numeric_limits<double>::infinity(), SIMultiples, "T"},
  };
  // FindPrefix judges by magnitude, so -0.001 still gets "m": magnitudes above 1 use the multiples
  // table, and 1 and below use the submultiples. Both tables start with a factor-1 row, so 999 and
  // 1 get an empty name. The row comes back through the reference argument, and infinity clamps to
  // the last row.
  const cls_Quantity q;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    int row = -1;
    const st_UnitPrefix* table = q.FindPrefix(c.Value, row);
    ASSERT_EQ(table, c.Table);
    EXPECT_STREQ(table[row].Name, c.Name);
  }
  int row = -1;
  EXPECT_EQ(q.FindPrefix(1e-16, row), nullptr);
  EXPECT_EQ(q.FindPrefix(0, row), nullptr);
}

TEST(Quantities, FindPrefixWithoutUsableTableGivesNoPrefix) {
  static const st_UnitPrefix empty[] = {{0, ""}};
  cls_Quantity q(5, "V", 1);
  int row = -1;
  q.Multiples = empty;
  // A table with only its end row, or no submultiples table, gives no prefix, and without a prefix
  // ToString prints "0" even for 5 V.
  EXPECT_EQ(q.FindPrefix(5, row), nullptr);
  q.Submultiples = nullptr;
  EXPECT_EQ(q.FindPrefix(0.5, row), nullptr);
  EXPECT_EQ(q.ToString(), "0");
}

TEST(Quantities, ConstructorsSetScaleUnitAndFormat) {
  // Scale takes the magnitude of the third argument, and Value is the first argument times it: 2 *
  // 1000 = 2000.
  const cls_Quantity si(2, "V", -1000);
  EXPECT_EQ(si.Multiples, SIMultiples);
  EXPECT_EQ(si.Submultiples, SISubmultiples);
  EXPECT_DOUBLE_EQ(si.Scale, 1000);  // never negative
  EXPECT_DOUBLE_EQ(si.Value, 2000);
  EXPECT_EQ(si.Unit, "V");
  EXPECT_EQ(si.Precision, 4);
  EXPECT_EQ(si.Digits, 3);

  const cls_TimeQuantity t(42);
  EXPECT_EQ(t.Multiples, TimeMultiples);
  EXPECT_EQ(t.Submultiples, TimeSubmultiples);
  EXPECT_DOUBLE_EQ(t.Scale, 1);
  EXPECT_DOUBLE_EQ(t.Value, 42);
  EXPECT_EQ(t.Unit, "s");
}

TEST(Quantities, SecondConstructorNormalisesTheScaleBeforeTheValue) {
  struct Case {
    double Scale;
    double RowFactor;
    const char* Unit;
  };
  const Case cases[] = {{1500, 1000, "K"}, {0.002, 0.001, "m"}, {-3e6, 1e6, "M"}, {1, 1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Scale);
    // The scale moves to its prefix row and Unit takes the row's name: 1500 falls in row K, so
    // Scale becomes 1000 and Value becomes 7 * 1000.
    const cls_Quantity q(7, c.Scale, SISubmultiples, SIMultiples);
    EXPECT_DOUBLE_EQ(q.Scale, c.RowFactor);
    EXPECT_DOUBLE_EQ(q.Value, 7 * c.RowFactor);
    EXPECT_EQ(q.Unit, c.Unit);
  }
  const cls_Quantity tiny(7, 1e-20, SISubmultiples, SIMultiples);  // no prefix: nothing moves
  EXPECT_DOUBLE_EQ(tiny.Scale, 1e-20);
  EXPECT_EQ(tiny.Unit, "");
}

TEST(Quantities, NormalizeMovesTheValueWithTheScale) {
  cls_Quantity q(0, "", 1);
  q.Scale = 2500;
  q.Value = 4;
  // 2500 falls in row K, and Value is multiplied by 2500 / 1000, so 4 becomes 10 and Value times
  // Scale stays 10000.
  q.Normalize();
  EXPECT_DOUBLE_EQ(q.Scale, 1000);
  EXPECT_DOUBLE_EQ(q.Value, 10);
  EXPECT_EQ(q.Unit, "K");
}

TEST(Quantities, SetScaleResetsTheFormatAndPrecisionShapesTheText) {
  cls_Quantity q(1.23456, "V", 1);
  q.SetFormat(6, 1);
  EXPECT_EQ(q.ToString(), "1.23456 V");
  // SetScale takes the magnitude and puts Precision and Digits back to 4 and 3, so the text drops
  // to four significant digits.
  q.SetScale(-2);
  EXPECT_EQ(q.Precision, 4);
  EXPECT_EQ(q.Digits, 3);
  EXPECT_DOUBLE_EQ(q.Scale, 2);
  EXPECT_EQ(q.ToString(), "1.235 V");
}

TEST(Quantities, TrimmedUnitDropsBlanksAndControlCharacters) {
  struct Case {
    const char* Unit;
    const char* Trimmed;
  };
  // Leading and trailing blanks and control characters go; an inner space stays.
  const Case cases[] = {{"", ""}, {"  mm\r\n", "mm"}, {"\tkg m", "kg m"}, {"V", "V"}, {" \x01 ", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Unit);
    EXPECT_EQ(TrimmedUnit(cls_Quantity(1, c.Unit, 1)), c.Trimmed);
  }
}

TEST(Quantities, TablesEndWithAZeroFactorRow) {
  struct Case {
    const st_UnitPrefix* Table;
    int Rows;
    const char* Last;
  };
  const Case cases[] = {{SIMultiples, 5, "T"},
                        {SISubmultiples, 5, "p"},
                        {TimeSubmultiples, 7, "as"},
                        {TimeMultiples, 7, "centuries"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Last);
    EXPECT_DOUBLE_EQ(c.Table[0].Factor, 1);
    EXPECT_STREQ(c.Table[c.Rows - 1].Name, c.Last);
    EXPECT_EQ(c.Table[c.Rows].Factor, 0);
  }
  // The century row is 100 years of 365 days, in seconds.
  EXPECT_DOUBLE_EQ(TimeMultiples[6].Factor, 100 * 365 * 86400.0);
}

}  // namespace
