// Columns written by the column writers read back through the stream parser into the
// same columns: delimited rows and one data session per column.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_importexport.h"
#include "import/Unt_streamparser.h"
#include "platform/FormatSettings.h"
#include "platform/StringList.h"
#include "tests/import/columns_test_support.h"

using nms_ImportExport::ctImaginaryPart;
using nms_ImportExport::ctIndependent;
using nms_ImportExport::ctOrdinate;
using nms_ImportExport::ctRealPart;
using nms_TavCommon::cls_ScaleUnitOffset;
using tavtest::AddColumn;
using tavtest::ScopedDecimalSeparator;

namespace {

std::string WrittenText(const cls_Columns& columns, char delimiter) {
  TStrings lines;
  columns.ToStrings(lines, delimiter);
  return lines.Text("\n");
}

void ExpectSameScale(const cls_ScaleUnitOffset& actual, const cls_ScaleUnitOffset& expected) {
  EXPECT_DOUBLE_EQ(actual.Scale, expected.Scale);
  EXPECT_EQ(actual.Unit, expected.Unit);
  EXPECT_DOUBLE_EQ(actual.Offset, expected.Offset);
}

// Same names, kinds, abscissas, value units and samples, in the same order. The samples
// were mapped already, so the read columns carry the unit with a default value map.
void ExpectSameColumns(const cls_Columns& actual, const cls_Columns& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("column " + std::to_string(i));
    const cls_Column& a = *actual[i];
    const cls_Column& e = *expected[i];
    EXPECT_EQ(a.Name, e.Name);
    EXPECT_EQ(a.Type, e.Type);
    EXPECT_EQ(a.Abscissa.Label, e.Abscissa.Label);
    EXPECT_EQ(a.Abscissa.Indexed, e.Abscissa.Indexed);
    ExpectSameScale(a.Abscissa.IndexScale, e.Abscissa.IndexScale);
    ExpectSameScale(a.ValueScale, cls_ScaleUnitOffset(1, e.ValueScale.Unit, 0));
    EXPECT_EQ(a.Samples(), e.Samples());
  }
  EXPECT_EQ(actual.Title, expected.Title);
  EXPECT_EQ(actual.XLabel, expected.XLabel);
  EXPECT_EQ(actual.YLabel, expected.YLabel);
  ASSERT_EQ(actual.Markers.size(), expected.Markers.size());
  for (std::size_t m = 0; m < expected.Markers.size(); ++m) {
    EXPECT_EQ(actual.Markers[m].Value, expected.Markers[m].Value);
    EXPECT_EQ(actual.Markers[m].Vertical, expected.Markers[m].Vertical);
  }
}

// Writes the columns with each delimiter, parses the text back and compares.
void ExpectRoundTrip(const cls_Columns& columns, std::initializer_list<char> delimiters) {
  for (const char delimiter : delimiters) {
    const std::string text = WrittenText(columns, delimiter);
    SCOPED_TRACE(text);
    auto source = cls_ByteSource::FromText(text);
    cls_StreamParser parser(nullptr);
    ASSERT_TRUE(parser.Parse(*source, ""));
    ExpectSameColumns(parser.Result, columns);
  }
}

constexpr char kSessions = 0;

}  // namespace

TEST(RoundTrip, EqualColumnsWithHeadingLines) {
  cls_Columns columns;
  columns.Title = "Servo run 3";
  columns.XLabel = "time";
  columns.YLabel = "speed";
  columns.Markers = {{2.5, true}, {-0.125, false}};
  AddColumn(columns, "t[s]", {0, 0.5, 1, 1.5});
  AddColumn(columns, "n(t)[rpm]", {1500.25, -3, 1e-20, 123456789.123});
  AddColumn(columns, "i(t)[A]", {0.1, 0.2, 0.3, -7e12});
  ExpectRoundTrip(columns, {'\t', ';', ' ', kSessions});
}

TEST(RoundTrip, ColumnsOfDifferentLengthsStayInTheirColumns) {
  cls_Columns columns;
  AddColumn(columns, "a()", {1, 2, 3});
  AddColumn(columns, "b()", {4, 5});
  AddColumn(columns, "c()", {6, 7, 8});
  AddColumn(columns, "d([2ms])", {9});
  ExpectRoundTrip(columns, {'\t', ';', kSessions});
}

// Columns without samples are not written (no row could hold them): the others read back
// as they were, also when an empty column stood between them.
TEST(RoundTrip, ColumnsWithoutSamplesLeaveTheOthersAsTheyWere) {
  cls_Columns columns, kept;
  AddColumn(columns, "a()", {1, 2});
  AddColumn(columns, "e()", {});
  AddColumn(columns, "f([s])", {});
  AddColumn(columns, "g()", {3, 4});
  AddColumn(kept, "a()", {1, 2});
  AddColumn(kept, "g()", {3, 4});
  for (const char delimiter : {'\t', kSessions}) {
    const std::string text = WrittenText(columns, delimiter);
    SCOPED_TRACE(text);
    auto source = cls_ByteSource::FromText(text);
    cls_StreamParser parser(nullptr);
    ASSERT_TRUE(parser.Parse(*source, ""));
    ExpectSameColumns(parser.Result, kept);
  }
}

TEST(RoundTrip, LinksResolveToTheSamePositions) {
  cls_Columns columns;
  AddColumn(columns, "x[mm]", {0, 1, 3});
  AddColumn(columns, "y(x)[N]", {5, 6, 7});
  AddColumn(columns, "Re{z}", {1, 2, 3});
  AddColumn(columns, "Im{z}", {4, 5, 6});
  for (const char delimiter : {'\t', kSessions}) {
    auto source = cls_ByteSource::FromText(WrittenText(columns, delimiter));
    cls_StreamParser parser(nullptr);
    ASSERT_TRUE(parser.Parse(*source, ""));
    ExpectSameColumns(parser.Result, columns);
    EXPECT_EQ(parser.Result[1]->Abscissa.Column, 0);
    EXPECT_EQ(parser.Result[2]->Abscissa.Column, 3);
  }
}

TEST(RoundTrip, UnitsThatBeginLikeNumbers) {
  cls_Columns columns;
  cls_Column* t = AddColumn(columns, "t()", {1, 2, 3});
  t->Abscissa.Label = "time";
  t->Abscissa.IndexScale = cls_ScaleUnitOffset(0.5, "2ms", -4);
  t->ValueScale.Unit = "eV";
  cls_Column* u = AddColumn(columns, "u()", {4, 5, 6});
  u->Abscissa.IndexScale = cls_ScaleUnitOffset(1, "E", 0);
  u->ValueScale.Unit = ".5V";
  ExpectRoundTrip(columns, {'\t', kSessions});
}

TEST(RoundTrip, MappedSamplesAreNotMappedAgain) {
  cls_Columns columns;
  AddColumn(columns, "y()[2V+1]", {3, 5});
  ExpectRoundTrip(columns, {'\t', kSessions});
}

TEST(RoundTrip, UndefinedValueStaysUndefined) {
  cls_Columns columns;
  columns.Markers = {{nms_TavCommon::NaN, true}};
  AddColumn(columns, "y()", {1, nms_TavCommon::NaN, 3});
  AddColumn(columns, "z()[V]", {nms_TavCommon::NaN, 0.1, 0.3});
  ExpectRoundTrip(columns, {'\t', kSessions});
}

TEST(RoundTrip, CommaAsDecimalSeparator) {
  const ScopedDecimalSeparator comma(',');
  cls_Columns columns;
  columns.Markers = {{0.5, true}};
  AddColumn(columns, "t([0,001s+0,5])", {0.25, 1.5});
  AddColumn(columns, "y()[2,5V]", {-0.75, 1e-7});
  ExpectRoundTrip(columns, {'\t', ';', kSessions});
}

TEST(RoundTrip, EscapedBracketsInNamesReadBackUnescaped) {
  // The frame export escapes the brackets of track names that become column names.
  cls_Columns columns;
  AddColumn(columns, "f()", {2, 3})->Name = nms_TavCommon::EscapeBrackets("f(x)[1]");
  AddColumn(columns, "g()", {4})->Name = nms_TavCommon::EscapeBrackets("g(x)");
  for (const char delimiter : {'\t', kSessions}) {
    auto source = cls_ByteSource::FromText(WrittenText(columns, delimiter));
    cls_StreamParser parser(nullptr);
    ASSERT_TRUE(parser.Parse(*source, ""));
    ASSERT_EQ(parser.Result.size(), 2u);
    EXPECT_EQ(parser.Result[0]->Name, "f(x)[1]");
    EXPECT_EQ(parser.Result[0]->Samples(), (std::vector<double>{2, 3}));
    EXPECT_EQ(parser.Result[1]->Name, "g(x)");
  }
}

namespace {

std::uint64_t Bits(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Doubles that 15 significant digits, or a layout without a sign for zero, would change.
const std::vector<double> kAwkwardNumbers = {
    1.0 / 3, 0.1 + 0.2, 5e-324, 1.7976931348623157e308, -1.7976931348623157e308, -0.0, 1e21, 1e-7,
    123456789012345678.0, nms_TavCommon::NaN, 2.2250738585072014e-308, -2.0 / 3, 0.1, 100,
};

}  // namespace

// Samples, markers and index maps come back bit for bit, in every layout and with either
// decimal separator.
TEST(RoundTrip, NumbersReadBackBitForBit) {
  for (const char separator : {'.', ','}) {
    const ScopedDecimalSeparator decimal(separator);
    cls_Columns columns;
    for (double v : kAwkwardNumbers) columns.Markers.push_back({v, v > 0});
    AddColumn(columns, "y()", kAwkwardNumbers);
    // Offsets below Eps count as none and are not written.
    for (double v : kAwkwardNumbers)
      if (std::fabs(v) >= nms_TavCommon::Eps)
        AddColumn(columns, "i" + std::to_string(columns.size()) + "()", {v})->Abscissa.IndexScale =
            cls_ScaleUnitOffset(v, "s", v);
    for (const char delimiter : {'\t', ';', kSessions}) {
      const std::string text = WrittenText(columns, delimiter);
      SCOPED_TRACE(text);
      auto source = cls_ByteSource::FromText(text);
      cls_StreamParser parser(nullptr);
      ASSERT_TRUE(parser.Parse(*source, ""));
      const cls_Columns& read = parser.Result;
      ASSERT_EQ(read.size(), columns.size());
      ASSERT_EQ(read.Markers.size(), kAwkwardNumbers.size());
      ASSERT_EQ(read[0]->size(), kAwkwardNumbers.size());
      for (std::size_t k = 0; k < kAwkwardNumbers.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Bits((*read[0])[k]), Bits(kAwkwardNumbers[k]));
        EXPECT_EQ(Bits(read.Markers[k].Value), Bits(kAwkwardNumbers[k]));
      }
      for (std::size_t c = 1; c < columns.size(); ++c) {
        SCOPED_TRACE(columns[c]->Name);
        EXPECT_EQ(Bits(read[c]->Abscissa.IndexScale.Scale), Bits(columns[c]->Abscissa.IndexScale.Scale));
        EXPECT_EQ(Bits(read[c]->Abscissa.IndexScale.Offset), Bits(columns[c]->Abscissa.IndexScale.Offset));
        EXPECT_EQ(read[c]->Abscissa.IndexScale.Unit, "s");
      }
    }
  }
}

namespace {

// Parses written text; fails the test when it does not read.
void ParseWritten(const std::string& text, cls_StreamParser& parser) {
  auto source = cls_ByteSource::FromText(text);
  ASSERT_TRUE(parser.Parse(*source, ""));
}

}  // namespace

// Titles and axis labels read back as the writer wrote them: what a directive argument
// cannot carry is replaced, never read as a comment or a line of its own.
TEST(RoundTrip, AwkwardTitlesReadBackAsWritten) {
  struct Case {
    std::string text, read;
  } cases[] = {
      {"a // b", "a _/ b"},
      {"/* c */ d", "_* c */ d"},
      {"e */ f", "e */ f"},
      {"///", "__/"},
      {"ends in /", "ends in /"},
      {"#title x", "#title x"},
      {"<x> [y] (z) {w}", "<x> [y] (z) {w}"},
      {"back\\slash\\", "back\\slash\\"},
      {"\"q\" 'r'", "\"q\" 'r'"},
      {"  padded\t ", "padded"},
      {"\xCE\xA9 \xC2\xB5s", "\xCE\xA9 \xC2\xB5s"},
      {"two\nlines\r\nthree", "two lines  three"},
      {std::string("end\x04mark"), "end mark"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(nms_ImportExport::ArgumentText(c.text), c.read);
    EXPECT_EQ(nms_ImportExport::ArgumentText(c.read), c.read);
    cls_Columns columns;
    columns.Title = columns.XLabel = columns.YLabel = c.text;
    AddColumn(columns, "y()", {1, 2});
    for (const char delimiter : {'\t', kSessions}) {
      cls_StreamParser parser(nullptr);
      ParseWritten(WrittenText(columns, delimiter), parser);
      EXPECT_EQ(parser.Result.Title, c.read);
      // Empty labels are not written.
      EXPECT_EQ(parser.Result.XLabel, c.read);
      EXPECT_EQ(parser.Result.YLabel, c.read);
      ASSERT_EQ(parser.Result.size(), 1u);
      EXPECT_EQ(parser.Result[0]->Samples(), (std::vector<double>{1, 2}));
    }
  }
}

// A column name as NameText writes it and an abscissa label as LabelText writes it (also
// as the name of the column it refers to) read back as the carried texts, and the link holds.
TEST(RoundTrip, AwkwardNamesAndLabelsReadBackAsCarried) {
  struct Case {
    std::string text, name, label;  // the raw text, as a name and as a label read back
  } cases[] = {
      {"a//b", "a_/b", "a_/b"},
      {"a/*b*/c", "a_*b*/c", "a_*b*/c"},
      {"#1", "#1", "#1"},
      {"<a>", "_a_", "_a_"},
      {"f(x)[1]", "f(x)[1]", "f_x__1_"},
      {"(", "(", "_"},
      {"Re{z}", "Re_z_", "Re_z_"},
      {"a\\b", "a_b", "a_b"},
      {"\\(", "_(", "__"},
      {"say \"hi\" 'x'", "say \"hi\" 'x'", "say \"hi\" 'x'"},
      {"  padded  ", "padded", "padded"},
      {"\xCE\xA9 \xC2\xB5s", "\xCE\xA9 \xC2\xB5s", "\xCE\xA9 \xC2\xB5s"},
      {"two\nlines", "two lines", "two lines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The name, and the label as the name of an index axis.
    cls_Columns named;
    cls_Column* y = AddColumn(named, "y()", {5, 6, 7});
    y->Name = nms_ImportExport::NameText(c.text);
    y->Abscissa.Label = nms_ImportExport::LabelText(c.text);
    // The label as the name of an abscissa column and as the link to it.
    cls_Columns linked;
    cls_Column* x = AddColumn(linked, "x", {1, 2, 4});
    x->Name = nms_ImportExport::LabelText(c.text);
    AddColumn(linked, "z(x)", {8, 9, 10})->Abscissa.Label = x->Name;
    for (const char delimiter : {'\t', kSessions}) {
      cls_StreamParser first(nullptr), second(nullptr);
      ParseWritten(WrittenText(named, delimiter), first);
      ParseWritten(WrittenText(linked, delimiter), second);
      ASSERT_EQ(first.Result.size(), 1u);
      EXPECT_EQ(first.Result[0]->Name, c.name);
      EXPECT_EQ(first.Result[0]->Abscissa.Label, c.label);
      EXPECT_EQ(first.Result[0]->Samples(), (std::vector<double>{5, 6, 7}));
      ASSERT_EQ(second.Result.size(), 2u);
      EXPECT_EQ(second.Result[0]->Name, c.label);
      EXPECT_EQ(second.Result[1]->Abscissa.Label, c.label);
      EXPECT_EQ(second.Result[1]->Abscissa.Column, 0);
      EXPECT_EQ(second.Result[0]->Samples(), (std::vector<double>{1, 2, 4}));
    }
  }
}

// A unit that a scale text cannot carry is written with "_" in place of what it cannot
// carry: a sign must not become an offset that moves the samples when they are read back.
TEST(RoundTrip, AwkwardUnitsNeverMoveTheSamples) {
  struct Case {
    std::string unit, read;
  } cases[] = {
      {"m-1", "m_1"},       {"s^+2", "s^_2"},       {"1/(s)", "1/(s_"},  {"[V]", "[V_"},
      {"<{A}>", "__A__"},   {"  ms ", "ms"},        {"m//s", "m_/s"},    {"\xC2\xB5s", "\xC2\xB5s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    cls_Columns columns;
    cls_Column* y = AddColumn(columns, "y()", {1, 2, 3});
    y->ValueScale.Unit = c.unit;
    y->Abscissa.IndexScale = cls_ScaleUnitOffset(0.5, c.unit, 0);
    for (const char delimiter : {'\t', kSessions}) {
      cls_StreamParser parser(nullptr);
      ParseWritten(WrittenText(columns, delimiter), parser);
      ASSERT_EQ(parser.Result.size(), 1u);
      const cls_Column& read = *parser.Result[0];
      ExpectSameScale(read.ValueScale, cls_ScaleUnitOffset(1, c.read, 0));
      ExpectSameScale(read.Abscissa.IndexScale, cls_ScaleUnitOffset(0.5, c.read, 0));
      EXPECT_EQ(read.Samples(), (std::vector<double>{1, 2, 3}));
    }
  }
}
