// The column model: scale texts, the declaration and header grammar, link resolution and
// the log summaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "import/Unt_importexport.h"
#include "platform/Exceptions.h"

using nms_ImportExport::ctImaginaryPart;
using nms_ImportExport::ctIndependent;
using nms_ImportExport::ctOrdinate;
using nms_ImportExport::ctRealPart;
using nms_TavCommon::cls_ScaleUnitOffset;

namespace {

// Expected scale, unit and offset of a cls_ScaleUnitOffset, written as brace lists in the case
// tables and checked field by field by ExpectMap.
struct Map {
  double Scale;
  std::string Unit;
  double Offset;
};

// Scale and offset are compared with EXPECT_DOUBLE_EQ, which allows a few units in the last place,
// so a scale read from "1E-3s" matches the literal 0.001; the unit must match exactly.
void ExpectMap(const cls_ScaleUnitOffset& actual, const Map& expected) {
  EXPECT_DOUBLE_EQ(actual.Scale, expected.Scale);
  EXPECT_EQ(actual.Unit, expected.Unit);
  EXPECT_DOUBLE_EQ(actual.Offset, expected.Offset);
}

// The message of the Exception (or subclass) that `f` raises; "" when it raises none.
template <class F>
std::string MessageOf(F f) {
  // Only Exception and its subclasses are caught, so anything else thrown by f escapes and fails
  // the test on its own.
  try {
    f();
  } catch (const Exception& e) {
    return e.Message;
  }
  // Reached only when f returns normally, so a case expecting "" asserts that no Exception was
  // raised.
  return "";
}

// A log writing into a store of its own, emptied of the header the first log writes.
class ColumnModelLog : public ::testing::Test {
protected:
  // Runs after the members are built, so it also drops whatever the log's constructor wrote into
  // the store; each case then clears it again before checking Lines().
  void SetUp() override { lines.Clear(); }
  const std::vector<std::string>& Lines() const { return lines.Lines(); }

  // Declared before log on purpose: members are built in declaration order, so the store exists
  // before the log is given its address.
  TStrings lines;
  cls_Log log{"Test", &lines};
};

// Parse is called through a cls_ColumnDeclaration reference, so the declaration part of the column
// is parsed; the raw pointer is pushed into a cls_Columns set, which owns it as with AddColumn.
cls_Column* NewColumn(const std::string& declaration) {
  auto* column = new cls_Column();
  cls_ColumnDeclaration& d = *column;
  d.Parse(declaration);
  return column;
}

}  // namespace

// ---- Scale texts ---------------------------------------------------------------------------

TEST(ScaleUnitOffset, ParsesScaleUnitAndOffset) {
  // Worked cases: "2+3" is scale 2 and offset 3 with no unit; "+4 K" reads the sign as part of the
  // scale; "1 2ms" takes everything after the blank as the unit even though it starts with a
  // digit; "" is the default 1, "", 0.
  struct Case {
    std::string Text;
    Map Expected;
  } cases[] = {
      {"0.5ms+100", {0.5, "ms", 100}}, {"10A-0.7", {10, "A", -0.7}}, {"ms", {1, "ms", 0}},
      {"-3", {-3, "", 0}},             {"2 eV", {2, "eV", 0}},        {"", {1, "", 0}},
      {"1E-3s", {0.001, "s", 0}},      {"1e+3V", {1000, "V", 0}},     {"2+3", {2, "", 3}},
      {"2 ms +1", {2, "ms", 1}},       {"+4 K", {4, "K", 0}},         {"1 2ms", {1, "2ms", 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // A fresh map per case, so no field is left over from the previous text.
    cls_ScaleUnitOffset map;
    map.Parse(c.Text);
    ExpectMap(map, c.Expected);
  }
}

// "2eV" fails because the unit follows the number with no blank and starts like an exponent; the
// writing test below puts such units after a blank. Every bad text must leave the earlier map 3,
// "V", 4 untouched, so Parse may not assign any field before the whole text has been read.
TEST(ScaleUnitOffset, BadNumberRaisesConvertErrorAndKeepsTheMap) {
  for (const std::string text : {"2eV", "1ms+x", "1ms+", "1.2.3"}) {
    SCOPED_TRACE(text);
    cls_ScaleUnitOffset map(3, "V", 4);
    EXPECT_THROW(map.Parse(text), EConvertError);
    ExpectMap(map, {3, "V", 4});
  }
}

// ToString must give text that Parse turns back into the same scale, unit and offset; a scale of 1
// is still written when a unit or offset follows, as in "1ms" and "1+100".
TEST(ScaleUnitOffset, WritesTextThatReadsBackToTheSameMap) {
  struct Case {
    Map Value;
    std::string Text;
  } cases[] = {
      {{1, "", 0}, ""},
      {{1, "ms", 0}, "1ms"},
      {{2, "A", 3}, "2A+3"},
      {{2, "A", -0.5}, "2A-0.5"},
      {{0.5, "", 0}, "0.5"},
      {{1, "", 100}, "1+100"},
      {{1e-20, "s", 0}, "1E-20s"},
      // A unit that begins like a number is set off by a blank.
      {{1, "eV", 0}, "1 eV"},
      {{1, "2ms", 0}, "1 2ms"},
      {{0.5, "E", 2}, "0.5 E+2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const cls_ScaleUnitOffset map(c.Value.Scale, c.Value.Unit, c.Value.Offset);
    EXPECT_EQ(map.ToString(), c.Text);
    // The default map writes as the empty text, whose reading is already checked by the first
    // test.
    if (c.Text.empty()) continue;
    cls_ScaleUnitOffset back;
    back.Parse(map.ToString());
    ExpectMap(back, c.Value);
  }
}

// IsDefault allows scale and offset within Eps of 1 and 0, and the unit plays no part ("V" still
// counts as default); 2·Eps away from 1 is outside the tolerance, and so is an offset of 1e-15.
TEST(ScaleUnitOffset, DefaultWithinEps) {
  EXPECT_TRUE(cls_ScaleUnitOffset(1 + nms_TavCommon::Eps / 2, "V", -nms_TavCommon::Eps / 2).IsDefault());
  EXPECT_FALSE(cls_ScaleUnitOffset(1 + 2 * nms_TavCommon::Eps, "", 0).IsDefault());
  EXPECT_FALSE(cls_ScaleUnitOffset(1, "", 1e-15).IsDefault());
}

// ---- Declarations ---------------------------------------------------------------------------

namespace {

// Expected result of parsing Text; Type is an int so the ColumnType constants and the parsed type
// compare by value.
struct DeclarationCase {
  std::string Text;
  std::string Name;
  int Type;
  std::string Label;
  bool Indexed;
  Map Index;
  Map Value;
};

// Abscissa.Column must be -1 after any parse: a declaration never resolves its label to a column,
// which only cls_Columns::ResolveLinks does.
void ExpectDeclaration(const cls_ColumnDeclaration& d, const DeclarationCase& c) {
  EXPECT_EQ(d.Name, c.Name);
  EXPECT_EQ(static_cast<int>(d.Type), c.Type);
  EXPECT_EQ(d.Abscissa.Label, c.Label);
  EXPECT_EQ(d.Abscissa.Indexed, c.Indexed);
  EXPECT_EQ(d.Abscissa.Column, -1);
  ExpectMap(d.Abscissa.IndexScale, c.Index);
  ExpectMap(d.ValueScale, c.Value);
}

// The map an absent scale text gives.
const Map kDefault{1, "", 0};

}  // namespace

// Without parentheses a column is ctIndependent and Indexed; a label inside the parentheses with
// no "[...]" gives a non-indexed ordinate, while "y()" or a label with an index scale gives an
// indexed one. The C++ literal "y\\(x\\)(z)" is the text y\(x\)(z), whose escaped parentheses stay
// in the name.
TEST(ColumnDeclaration, ParsesTheGrammar) {
  const DeclarationCase cases[] = {
      {"T(w)[0.1Nm]", "T", ctOrdinate, "w", false, kDefault, {0.1, "Nm", 0}},
      {"w[rpm]", "w", ctIndependent, "", true, kDefault, {1, "rpm", 0}},
      {"i([0.5ms])[10A]", "i", ctOrdinate, "", true, {0.5, "ms", 0}, {10, "A", 0}},
      {"i(t[0.5ms+100])[10A-0.7]", "i", ctOrdinate, "t", true, {0.5, "ms", 100}, {10, "A", -0.7}},
      {"y\\(x\\)(z)", "y(x)", ctOrdinate, "z", false, kDefault, kDefault},
      {"y()", "y", ctOrdinate, "", true, kDefault, kDefault},
      {"Re{z(x)}", "z", ctRealPart, "x", true, kDefault, kDefault},
      {"Im{ z }", "z", ctImaginaryPart, "", true, kDefault, kDefault},
      {"t ( x ) [ 2 ms +1 ]", "t", ctOrdinate, "x", false, kDefault, {2, "ms", 1}},
      // A run of backslashes is dropped whole; the next character is taken literally.
      {"a\\\\\\[b", "a[b", ctIndependent, "", true, kDefault, kDefault},
      // "]" before any "[" belongs to the label; a second "[" to the index text.
      {"x(a]b)", "x", ctOrdinate, "a]b", false, kDefault, kDefault},
      {"x(t[2s[)", "x", ctOrdinate, "t", true, {2, "s[", 0}, kDefault},
      // Text between the parts is skipped; text after the value's "]" belongs to it.
      {"y(x)junk[2V]", "y", ctOrdinate, "x", false, kDefault, {2, "V", 0}},
      {"y[2V]x", "y", ctIndependent, "", true, kDefault, {2, "Vx", 0}},
      {"y(t[])", "y", ctOrdinate, "t", true, kDefault, kDefault},
  };
  for (const DeclarationCase& c : cases) {
    SCOPED_TRACE(c.Text);
    cls_ColumnDeclaration d;
    d.Parse(c.Text);
    ExpectDeclaration(d, c);
  }
}

// Messages are compared exactly; "re" fails like "a", so the Re and Im prefixes are
// case-sensitive, and leading blanks before "[V]" still leave the label empty.
TEST(ColumnDeclaration, GrammarFailuresCarryTheirMessages) {
  struct Case {
    std::string Text;
    std::string Message;
  } cases[] = {
      {"{z}", "Empty prefix of argument enclosed by {}"},
      {"a{z}", "Unknown prefix 'a'"},
      {"re{z}", "Unknown prefix 're'"},
      {"(x)", "Empty column label"},
      {"  [V]", "Empty column label"},
      {"Re{a}{b}", "Too many fields enclosed by {}"},
      {"Re{z", "Missing right delimiter }"},
      {"Re{{z}}", "Fields enclosed by '{}' cannot be nested"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    cls_ColumnDeclaration d;
    EXPECT_EQ(MessageOf([&] { d.Parse(c.Text); }), c.Message);
  }
  // A bad number in a scale is not turned into a grammar message: the scale parser's EConvertError
  // comes through as it is.
  cls_ColumnDeclaration d;
  EXPECT_THROW(d.Parse("y[2eV]"), EConvertError);
}

// Each declaration is written inside "<>"; an ordinate always gets parentheses, so an indexed one
// without label shows "([])" even with a default index scale, a default value scale is left out,
// and the unknown type 7 is written like a plain ordinate.
TEST(ColumnDeclaration, WritesDeclarationTexts) {
  struct Case {
    std::string Name;
    ColumnType Type;
    std::string Label;
    bool Indexed;
    Map Index;
    Map Value;
    std::string Text;
  } cases[] = {
      {"y", ctOrdinate, "", true, kDefault, kDefault, "<y([])>"},
      {"y", ctOrdinate, "x", false, kDefault, {1, "V", 0}, "<y(x)[1V]>"},
      {"w", ctIndependent, "", true, kDefault, {1, "rpm", 0}, "<w[1rpm]>"},
      {"z", ctRealPart, "", true, kDefault, kDefault, "<Re{z([])}>"},
      {"z", ctImaginaryPart, "x", false, kDefault, {2, "", 0}, "<Im{z(x)[2]}>"},
      {"i", ctOrdinate, "t", true, {0.5, "ms", 100}, {10, "A", -0.7}, "<i(t[0.5ms+100])[10A-0.7]>"},
      {"q", ColumnType(7), "", true, kDefault, kDefault, "<q([])>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    cls_ColumnDeclaration d;
    d.Name = c.Name;
    d.Type = c.Type;
    d.Abscissa.Label = c.Label;
    d.Abscissa.Indexed = c.Indexed;
    d.Abscissa.IndexScale = cls_ScaleUnitOffset(c.Index.Scale, c.Index.Unit, c.Index.Offset);
    d.ValueScale = cls_ScaleUnitOffset(c.Value.Scale, c.Value.Unit, c.Value.Offset);
    EXPECT_EQ(d.ToString(), c.Text);
  }
}

// Read back through cls_DataHeader because ToString adds the angle brackets that only the header
// grammar accepts; Text is unused here.
TEST(ColumnDeclaration, WrittenTextReadsBackToTheSameDeclaration) {
  const DeclarationCase cases[] = {
      {"", "y", ctOrdinate, "", true, kDefault, kDefault},
      {"", "T", ctOrdinate, "w", false, kDefault, {0.1, "Nm", 0}},
      {"", "w", ctIndependent, "", true, kDefault, {1, "rpm", 0}},
      {"", "i", ctOrdinate, "t", true, {0.5, "ms", 100}, {10, "A", -0.7}},
      {"", "v", ctOrdinate, "t", true, {1e-3, "eV", -2}, {3, "1/s", 0}},
      {"", "z", ctRealPart, "x", true, kDefault, {1, "V", 0}},
      {"", "z", ctImaginaryPart, "", true, kDefault, kDefault},
      {"", nms_TavCommon::EscapeBrackets("a(b)[c]"), ctOrdinate, "x", false, kDefault, kDefault},
  };
  for (const DeclarationCase& c : cases) {
    cls_ColumnDeclaration d;
    d.Name = c.Name;
    d.Type = ColumnType(c.Type);
    d.Abscissa.Label = c.Label;
    d.Abscissa.Indexed = c.Indexed;
    d.Abscissa.IndexScale = cls_ScaleUnitOffset(c.Index.Scale, c.Index.Unit, c.Index.Offset);
    d.ValueScale = cls_ScaleUnitOffset(c.Value.Scale, c.Value.Unit, c.Value.Offset);
    // The written text is traced, since these cases have no text of their own.
    SCOPED_TRACE(d.ToString());
    cls_DataHeader header;
    header.Parse(d.ToString());
    ASSERT_EQ(header.size(), 1u);
    DeclarationCase expected = c;
    // The name was written with EscapeBrackets' backslashes, and reading drops them, so the
    // expected name is the unescaped one.
    if (c.Name.find('\\') != std::string::npos) expected.Name = "a(b)[c]";
    ExpectDeclaration(header[0], expected);
  }
}

// ---- Headers --------------------------------------------------------------------------------

TEST(DataHeader, ReadsOneDeclarationPerAngleBracketField) {
  // Given stays false until a parse succeeds; text outside "<>" is ignored, blanks inside a field
  // are trimmed, and Clear empties the list and resets Given.
  cls_DataHeader header;
  EXPECT_FALSE(header.Given);
  header.Parse("junk <a(x)> between < x [s] > after");
  EXPECT_TRUE(header.Given);
  ASSERT_EQ(header.size(), 2u);
  ExpectDeclaration(header[0], {"", "a", ctOrdinate, "x", false, kDefault, kDefault});
  ExpectDeclaration(header[1], {"", "x", ctIndependent, "", true, kDefault, {1, "s", 0}});
  header.Clear();
  EXPECT_TRUE(header.empty());
  EXPECT_FALSE(header.Given);
}

// A plain column followed by its real and imaginary parts is no repeated name; the failure cases
// below show the reverse order is refused.
TEST(DataHeader, ComplexPartsMayShareANameWithEarlierColumns) {
  cls_DataHeader header;
  header.Parse("<z><Re{z}><Im{z}>");
  EXPECT_EQ(header.size(), 3u);
}

// Parsing stops at the first failure: declarations stored before it are kept (Kept) but Given
// stays false. "<a><b" keeps none, so an unclosed field is found before any declaration is stored,
// whereas a repeated name or a bad declaration keeps those before it.
TEST(DataHeader, FailuresKeepTheDeclarationsBeforeAndLeaveGivenFalse) {
  struct Case {
    std::string Text;
    std::string Message;
    std::size_t Kept;
  } cases[] = {
      {"a b c", "Header declares no columns, enclose them with <>", 0},
      {"", "Header declares no columns, enclose them with <>", 0},
      {"<a><a()>", "Two or more columns have the same name a", 1},
      {"<Re{z}><z>", "Two or more columns have the same name z", 1},
      {"<a><b><{c}>", "Empty prefix of argument enclosed by {}", 2},
      {"<a><b", "Missing right delimiter >", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    cls_DataHeader header;
    EXPECT_EQ(MessageOf([&] { header.Parse(c.Text); }), c.Message);
    EXPECT_EQ(header.size(), c.Kept);
    EXPECT_FALSE(header.Given);
  }
}

// Each field is 1 divided by that column's index scale, joined by "|": scales 0.5 and 1 give
// "2|1", 4 and 0.25 give "0.25|4"; units and offsets such as "+3" play no part, and an unscaled
// index gives 1.
TEST(DataHeader, SplitArgumentSharesByIndexScale) {
  struct Case {
    std::string Header;
    std::string Argument;
  } cases[] = {
      {"<a([0.5ms])><b([1ms])>", "2|1"},
      {"<a()><b()><c()>", "1|1|1"},
      {"<a([4])><b(t[0.25s+3])>", "0.25|4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Header);
    cls_DataHeader header;
    header.Parse(c.Header);
    EXPECT_EQ(header.SplitArgument(), c.Argument);
  }
  // One independent column or one complex part is enough to refuse the split.
  for (const std::string text : {"<a()><b>", "<Re{z}>"}) {
    SCOPED_TRACE(text);
    cls_DataHeader header;
    header.Parse(text);
    EXPECT_EQ(MessageOf([&] { header.SplitArgument(); }), "Column to be splitted must be indexed ordinates");
  }
}

// ---- Columns and links ----------------------------------------------------------------------

TEST(Column, ReservesTheCapacityHint) {
  // The constructor argument only reserves capacity; the column starts empty, unnamed and
  // ctOrdinate, and ShrinkToFit trims capacity to the one sample held.
  cls_Column column(1000);
  EXPECT_TRUE(column.empty());
  EXPECT_GE(column.capacity(), 1000u);
  EXPECT_EQ(column.Name, "");
  EXPECT_EQ(column.Type, ctOrdinate);
  column.push_back(1);
  column.ShrinkToFit();
  EXPECT_EQ(column.capacity(), 1u);
}

// Each sample v becomes scale·v + offset, here 2v + 1: 1 gives 3, -2 gives -3, 0 gives 1; the
// undefined value stays as it was and the unit is kept.
TEST(Column, RescaleMapsEverySampleButTheUndefinedValue) {
  cls_Column column;
  column.Samples() = {1, -2, nms_TavCommon::NaN, 0};
  column.ValueScale = cls_ScaleUnitOffset(2, "V", 1);
  column.Rescale();
  EXPECT_EQ(column.Samples(), (std::vector<double>{3, -3, nms_TavCommon::NaN, 1}));
  EXPECT_EQ(column.ValueScale.Unit, "V");
}

// The size of the longest column, 0 for an empty set; an empty column among others does not
// matter.
TEST(Columns, LongestSize) {
  cls_Columns columns;
  EXPECT_EQ(columns.LongestSize(), 0u);
  for (std::size_t n : {3u, 0u, 5u, 2u}) {
    columns.push_back(new cls_Column());
    columns.back()->resize(n);
  }
  EXPECT_EQ(columns.LongestSize(), 5u);
}

namespace {

// Columns from declaration texts; "" makes a column without name (data without header).
void Fill(cls_Columns& columns, const std::vector<std::string>& declarations) {
  // Columns go in by raw pointer, as the owning set expects.
  for (const std::string& text : declarations) columns.push_back(text.empty() ? new cls_Column() : NewColumn(text));
}

// The resolved abscissa column index of each column, -1 where none was found.
std::vector<int> Links(const cls_Columns& columns) {
  std::vector<int> links;
  for (const cls_Column* c : columns) links.push_back(c->Abscissa.Column);
  return links;
}

}  // namespace

// Every call first logs the "Resolving" line, then one warning per label it could not resolve. In
// "x", "a(x)", "b(x)", "c()" both labelled ordinates point at column 0, while the indexed "c()"
// stays -1.
TEST_F(ColumnModelLog, ResolveLinksByName) {
  struct Case {
    std::vector<std::string> Declarations;
    std::vector<int> Links;
    std::vector<std::string> Warnings;  // the log lines after "Resolving ..."
  } cases[] = {
      {{"a(x)", "x"}, {1, -1}, {}},
      {{"x", "a(x)", "b(x)", "c()"}, {-1, 0, 0, -1}, {}},
      // A real part links to its imaginary partner; an ordinate to the later of two matches.
      {{"Re{z}", "Im{z}", "y(z)"}, {1, -1, 1}, {}},
      {{"Im{z}", "Re{z}"}, {-1, 0}, {}},
      // The last partner before a real part that comes last of its name.
      {{"Im{z}", "Im{z}", "Re{z}", "y(z)"}, {-1, -1, 1, 2}, {}},
      // A label that names no column stays unresolved, and the log says so.
      {{"a(nothing)", "x"},
       {-1, -1},
       {"\t . (!)   --  Track a: no column is named 'nothing', so it is plotted against the row index"}},
      {{"a(a)"},
       {-1},
       {"\t . (!)   --  Track a: no other column is named 'a', so it is plotted against the row index"}},
      // Parentheses in a simulator's column name: the first pair was taken for the link.
      {{"time[s]", "v(in)(time)[V]", "i\\(V1\\)(time)[A]"},
       {-1, -1, 0},
       {"\t . (!)   --  Track v: no column is named 'in', so it is plotted against the row index; a backslash keeps "
        "parentheses in a name: v\\(in\\)"}},
      // A real part without its partner is no track: nothing to say here.
      {{"Re{z}", "x"}, {-1, -1}, {}},
      // Unnamed columns take no part, and an indexed ordinate is not linked to them.
      {{"", "", "y()"}, {-1, -1, -1}, {}},
  };
  for (const Case& c : cases) {
    // Traces the declaration list so a failing case can be told apart.
    SCOPED_TRACE(::testing::PrintToString(c.Declarations));
    lines.Clear();
    cls_Columns columns;
    Fill(columns, c.Declarations);
    columns.ResolveLinks(&log);
    EXPECT_EQ(Links(columns), c.Links);
    std::vector<std::string> expected{"\t . Resolving ordinate-abscissa links..."};
    expected.insert(expected.end(), c.Warnings.begin(), c.Warnings.end());
    EXPECT_EQ(Lines(), expected);
  }
}

// With no ordinate, even in an empty set, every column is turned into ctOrdinate and only the
// warning is logged, not the "Resolving" line.
TEST_F(ColumnModelLog, ResolveLinksWithoutOrdinatePlotsAllByIndex) {
  for (const std::vector<std::string>& declarations : {std::vector<std::string>{}, {"x", "w[rpm]"}}) {
    lines.Clear();
    cls_Columns columns;
    Fill(columns, declarations);
    columns.ResolveLinks(&log);
    for (const cls_Column* c : columns) EXPECT_EQ(c->Type, ctOrdinate);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"\t . (!)   --  No ordinate declared, I'll plot all by index"}));
  }
}

// A repeated name throws even though the repeat is an indexed ordinate; unnamed columns may repeat
// freely.
TEST_F(ColumnModelLog, ResolveLinksRefusesRepeatedNames) {
  cls_Columns columns;
  Fill(columns, {"a", "b(a)", "a()"});
  EXPECT_EQ(MessageOf([&] { columns.ResolveLinks(&log); }), "Two or more columns have the same name a");
  cls_Columns unnamed;
  Fill(unnamed, {"", "", "y()"});
  EXPECT_NO_THROW(unnamed.ResolveLinks(&log));
}

// ---- Summaries ------------------------------------------------------------------------------

TEST_F(ColumnModelLog, DeclarationSummaries) {
  struct Case {
    std::string Declaration;
    std::string Line;
  } cases[] = {
      {"w[rpm]", "'w' is an independent variable (not plotted), measured in rpm"},
      {"w[2rpm+1]", "'w' is an independent variable (not plotted), measured in rpm, scaled with 2 and shifted by 1rpm"},
      {"T(w)", "'T' is an ordinate plotted respect 'w' (not yet resolved)"},
      {"y()", "'y' is an ordinate plotted by index, index is not scaled"},
      {"i(t[0.5ms+100])[10A-0.7]",
       "'i' is an ordinate plotted by index, measured in A, scaled with 10 and shifted by -0.7A, index is measured "
       "in ms, scaled with 0.5 and shifted by 100ms"},
      {"i([ms])", "'i' is an ordinate plotted by index, index is measured in ms, not scaled"},
      {"Re{z}", "is the real part of complex z plotted by index, index is not scaled"},
      {"Im{z(x)[V]}", "is the imaginary part of complex z plotted by index, measured in V, index is not scaled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Declaration);
    lines.Clear();
    cls_ColumnDeclaration d;
    d.Parse(c.Declaration);
    d.LogSummary(&log);
    EXPECT_EQ(Lines(), std::vector<std::string>{"\t\t . " + c.Line});
  }
  lines.Clear();
  cls_ColumnDeclaration unknown;
  unknown.Name = "q";
  unknown.Type = ColumnType(7);
  unknown.LogSummary(&log);
  EXPECT_EQ(Lines(), std::vector<std::string>{"\t\t . 'q' is an unknown type and will be ignored"});
}

// The header lists each column under "-- Column n", and a header never shows resolved links; after
// ResolveLinks the columns' summary names the abscissa's index instead of "(not yet resolved)".
TEST_F(ColumnModelLog, HeaderAndColumnsSummaries) {
  cls_DataHeader header;
  header.Parse("<T(w)><w>");
  header.LogSummary(&log);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "\t . Header summary:",
                         "\t . -- Column 0",
                         "\t\t . 'T' is an ordinate plotted respect 'w' (not yet resolved)",
                         "\t . -- Column 1",
                         "\t\t . 'w' is an independent variable (not plotted)",
                     }));
  lines.Clear();
  cls_Columns columns;
  Fill(columns, {"T(w)", "w"});
  columns.ResolveLinks(&log);
  // Drops the "Resolving" line so only the summary is checked.
  lines.Clear();
  columns.LogSummary(&log);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "\t . Overall columns summary:",
                         "\t . -- Column 0",
                         "\t\t . 'T' is an ordinate plotted respect 'w' (col 1)",
                         "\t . -- Column 1",
                         "\t\t . 'w' is an independent variable (not plotted)",
                     }));
}
