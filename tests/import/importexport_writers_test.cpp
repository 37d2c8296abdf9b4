// The column writers: the exact text data of small column sets and the MATLAB vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "import/Unt_importexport.h"
#include "platform/FormatSettings.h"
#include "platform/StringList.h"
#include "tests/import/columns_test_support.h"

using nms_ImportExport::FindStep;
using nms_ImportExport::ToMatlabVector;
using tavtest::AddColumn;
using tavtest::ScopedDecimalSeparator;

namespace {

std::vector<std::string> Written(const cls_Columns& columns, char delimiter) {
  TStrings target;
  columns.ToStrings(target, delimiter);
  return target.Lines();
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(ColumnWriters, DirectiveLine) {
  EXPECT_EQ(MakeDirectiveLine(nms_ImportExport::KeyTitle, "Plot 1"), "#title Plot 1");
  EXPECT_EQ(MakeDirectiveLine(nms_ImportExport::KeyTitle, ""), "#title ");
}

TEST(ColumnWriters, HeaderTextJoinsTheDeclarations) {
  cls_Columns columns;
  AddColumn(columns, "x[s]", {});
  AddColumn(columns, "y(x)[2V+1]", {});
  EXPECT_EQ(columns.HeaderText(), "#header <x[1s]><y(x)[2V+1]>");
}

TEST(ColumnWriters, EmptyColumnsGiveTheTitleLineOnly) {
  cls_Columns columns;
  EXPECT_EQ(Written(columns, '\t'), Lines{"#title "});
  EXPECT_EQ(Written(columns, 0), Lines{"#title "});
}

TEST(ColumnWriters, HeadingLinesCarryTitleLabelsAndMarkers) {
  cls_Columns columns;
  columns.Title = "Run 3";
  columns.XLabel = "time";
  columns.Markers = {{2.5, true}, {-1, false}};
  EXPECT_EQ(Written(columns, '\t'), (Lines{"#title Run 3", "#xlabel time", "#xmarker 2.5", "#ymarker -1"}));
  columns.XLabel.clear();
  columns.YLabel = "speed";
  EXPECT_EQ(Written(columns, '\t'), (Lines{"#title Run 3", "#ylabel speed", "#xmarker 2.5", "#ymarker -1"}));
}

TEST(ColumnWriters, EqualColumnsShareOneHeaderAndRows) {
  cls_Columns columns;
  AddColumn(columns, "t[s]", {0, 0.5, 1});
  AddColumn(columns, "y(t)[V]", {1.25, -3, 1e-20});
  EXPECT_EQ(Written(columns, '\t'), (Lines{
                                        "#title ",
                                        "#header <t[1s]><y(t)[1V]>",
                                        "0\t1.25",
                                        "0.5\t-3",
                                        "1\t1E-20",
                                    }));
  EXPECT_EQ(Written(columns, ';')[2], "0;1.25");
}

TEST(ColumnWriters, ColumnsOfDifferentLengthsGoToSessionsOfTheirOwn) {
  // Rows under one header would move the third column's last value into the second field.
  cls_Columns columns;
  AddColumn(columns, "a()", {1, 2, 3});
  AddColumn(columns, "b()", {4, 5});
  AddColumn(columns, "c()", {6, 7, 8});
  AddColumn(columns, "d()", {9, 10, 11});
  EXPECT_EQ(Written(columns, '\t'), (Lines{
                                        "#title ",
                                        "#header <a([])>",
                                        "1",
                                        "2",
                                        "3",
                                        "#header <b([])>",
                                        "4",
                                        "5",
                                        "#header <c([])><d([])>",
                                        "6\t9",
                                        "7\t10",
                                        "8\t11",
                                    }));
}

// A column without samples has no row to stand in: it is left out, with the ordinates that
// have no abscissa through it and an abscissa column whose ordinates are all left out. No
// placeholder value is written (every other program would read it as data).
TEST(ColumnWriters, ColumnsWithoutSamplesAreLeftOutAndNoValueIsMadeUp) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, std::vector<double>>> Columns;
    Lines Rows, Sessions;
  };
  const std::vector<Case> cases = {
      {"indexed",
       {{"a()", {1, 2}}, {"e()", {}}, {"f()", {}}},
       {"#title ", "#header <a([])>", "1", "2"},
       {"#title ", "#header <a([])>", "1", "2", ""}},
      {"an ordinate of an empty abscissa column, between",
       {{"t", {}}, {"u(t)", {7, 8}}, {"s", {0, 1}}, {"v(s)", {3, 4}}},
       {"#title ", "#header <s><v(s)>", "0\t3", "1\t4"},
       {"#title ", "#header <s>", "0", "1", "", "#header <v(s)>", "3", "4", ""}},
      {"an abscissa column whose ordinates are all empty",
       {{"t", {0, 1, 2}}, {"u(t)", {}}, {"w()", {5}}},
       {"#title ", "#header <w([])>", "5"},
       {"#title ", "#header <w([])>", "5", ""}},
      {"only empty columns", {{"e()", {}}}, {"#title "}, {"#title "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    cls_Columns columns;
    for (const auto& [declaration, samples] : c.Columns) AddColumn(columns, declaration, samples);
    columns.ResolveLinks(nullptr);
    EXPECT_EQ(Written(columns, '\t'), c.Rows);
    EXPECT_EQ(Written(columns, 0), c.Sessions);
  }
}

TEST(ColumnWriters, OneSessionPerColumn) {
  cls_Columns columns;
  columns.Markers = {{2.5, true}};
  AddColumn(columns, "x[mm]", {1, 2});
  AddColumn(columns, "y(x)", {3});
  EXPECT_EQ(Written(columns, 0), (Lines{
                                     "#title ",
                                     "#xmarker 2.5",
                                     "#header <x[1mm]>",
                                     "1",
                                     "2",
                                     "",
                                     "#header <y(x)>",
                                     "3",
                                     "",
                                 }));
}

TEST(ColumnWriters, ValueScaleIsNotWrittenAgainAboveMappedSamples) {
  cls_Columns columns;
  AddColumn(columns, "y()[2V+1]", {3});
  AddColumn(columns, "z()[2]", {5});
  EXPECT_EQ(Written(columns, '\t')[1], "#header <y([])[1V]><z([])>");
  EXPECT_EQ(Written(columns, 0)[1], "#header <y([])[1V]>");
}

TEST(ColumnWriters, UndefinedValueIsWrittenWithAllItsDigits) {
  cls_Columns columns;
  columns.Markers = {{nms_TavCommon::NaN, false}};
  AddColumn(columns, "y()", {nms_TavCommon::NaN, 0.1});
  const Lines lines = Written(columns, '\t');
  EXPECT_EQ(lines[1], "#ymarker 1.2345678912345678E208");
  EXPECT_EQ(lines[3], "1.2345678912345678E208");
  EXPECT_EQ(lines[4], "0.1");
  std::string matlab;
  ToMatlabVector(columns[0]->Samples(), matlab, ';');
  EXPECT_EQ(matlab, "[1.2345678912345678E208;0.1]");
}

TEST(ColumnWriters, TextDataUsesTheProgramsDecimalSeparator) {
  const ScopedDecimalSeparator comma(',');
  cls_Columns columns;
  columns.Markers = {{0.5, true}};
  AddColumn(columns, "y()", {1.5, 2});
  EXPECT_EQ(Written(columns, '\t'), (Lines{"#title ", "#xmarker 0,5", "#header <y([])>", "1,5", "2"}));
}

TEST(MatlabVector, RangesAndLists) {
  struct Case {
    std::vector<double> Samples;
    char Separator;
    std::string Text;
  } cases[] = {
      {{0, 0.5, 1, 1.5}, ';', "(0:0.5:1.5)'"},
      {{1, 2, 4}, ';', "[1;2;4]"},
      {{1, 2}, ';', "[1;2]"},
      {{7}, ',', "[7]"},
      {{}, ';', "[]"},
      {{3, 3, 3}, ' ', "[3 3 3]"},
      {{-1, -2, -3}, ';', "(-1:-1:-3)'"},
      // MATLAB takes the third from the end, as 0.3 - 0.1: 0.19999999999999998.
      {{0, 0.1, 0.2, 0.3}, ';', "[0;0.1;0.2;0.3]"},
      {{-2, -1.75, -1.5, -1.25, -1}, ';', "(-2:0.25:-1)'"},
      // Both take the first element as -0 + 0 x 1 or as -0: no range.
      {{-0.0, 1, 2}, ';', "[-0;1;2]"},
      // Within Eps of evenly spaced, but a range would give other values, or fewer.
      {{0, 1e-17, 0}, ';', "[0;1E-17;0]"},
      {{1e-17, 2e-17, 1e-17}, ';', "[1E-17;2E-17;1E-17]"},
      {{1e-20, 2e-20, 3.5e-20}, ';', "[1E-20;2E-20;3.5E-20]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    std::string text = "v = ";
    ToMatlabVector(c.Samples, text, c.Separator);
    EXPECT_EQ(text, "v = " + c.Text);
  }
}

TEST(MatlabVector, NumbersUseAPointWhateverTheProgramsSeparator) {
  const ScopedDecimalSeparator comma(',');
  std::string list, range;
  ToMatlabVector({0.5, 1.5, 4}, list, ';');
  ToMatlabVector({0, 0.25, 0.5}, range, ';');
  EXPECT_EQ(list, "[0.5;1.5;4]");
  EXPECT_EQ(range, "(0:0.25:0.5)'");
}

// An index map stands for samples only where the numbers its text carries give every
// sample back bit for bit, as the reader computes it: k x scale + offset.
TEST(ColumnWriters, AnIndexMapStandsForSamplesOnlyWhereItGivesThemBackExactly) {
  const double belowOne = std::nextafter(1.0, 0.0);
  struct Case {
    const char* Name;
    std::vector<double> Samples;
    double First, Step;
    bool Gives;
  };
  const std::vector<Case> cases = {
      {"quarters", {-2, -1.75, -1.5, -1.25}, -2, 0.25, true},
      {"tenths as written, 0.3 is not 3 x 0.1", {0, 0.1, 0.2, 0.3}, 0, 0.1, false},
      {"tenths as computed", {0, 0.1, 0.2, 0.30000000000000004}, 0, 0.1, true},
      {"a first zero of the other sign", {-0.0, 1, 2}, -0.0, 1, false},
      // A map this close to the identity is not written: it reads back as 1 and 0.
      {"a step just below 1", {0, belowOne, 2 * belowOne}, 0, belowOne, false},
      {"an offset below the epsilon", {1e-20, 1 + 1e-20, 2 + 1e-20}, 1e-20, 1, false},
      {"no samples", {}, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(nms_ImportExport::IndexMapGivesTheSamples(c.Samples, c.First, c.Step), c.Gives);
  }
}

// A range stands for the samples only where it gives every one of them back bit for bit,
// and as many: as Octave computes it (first + k x step, the last one the limit where that
// passes it) and as MATLAB does (the second half from the limit back, the middle one of an
// odd count halfway between the ends).
TEST(MatlabVector, ARangeStandsForSamplesOnlyWhereOctaveAndMatlabGiveThemBack) {
  std::vector<double> twentieths(21), computed(21);
  for (std::size_t k = 0; k < twentieths.size(); ++k) {
    twentieths[k] = static_cast<double>(k) / 20;  // as a table prints them: 0.15, 0.3, ...
    computed[k] = static_cast<double>(k) * 0.05;  // 0.15000000000000002, 0.30000000000000004, ...
  }
  struct Case {
    const char* Name;
    std::vector<double> Samples;
    double First, Step;
    bool Gives;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {"quarters", {-2, -1.75, -1.5, -1.25}, -2, 0.25, true},
      {"an odd count, its middle halfway", {0, 0.5, 1}, 0, 0.5, true},
      {"falling integers", {3, 2, 1, 0}, 3, -1, true},
      {"a large offset in halves", {1e6, 1e6 + 0.5, 1e6 + 1, 1e6 + 1.5, 1e6 + 2}, 1e6, 0.5, true},
      {"two samples", {0, 1}, 0, 1, true},
      {"twentieths as written: 0.15 is not 3 x 0.05", twentieths, 0, 0.05, false},
      {"twentieths as computed: 0.95 is not 1 - 0.05", computed, 0, 0.05, false},
      {"tenths as written: 0.2 is not 0.3 - 0.1", {0, 0.1, 0.2, 0.3}, 0, 0.1, false},
      {"a last sample past the count's end: Octave ends at 1.5",
       {0, 0.5, 1, std::nextafter(1.5, 2.0)}, 0, 0.5, false},
      {"a large offset in tenths: MATLAB's third is 1000000.2000000001",
       {1e6, 1e6 + 0.1, 1e6 + 0.2, 1e6 + 0.30000000000000004}, 1e6, 0.1, false},
      {"a first zero of the other sign", {-0.0, 1, 2}, -0.0, 1, false},
      {"a step of 0", {1, 1, 1}, 1, 0, false},
      {"an infinite last sample", {0, 1, inf}, 0, 1, false},
      {"one sample", {5}, 5, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(nms_ImportExport::MatlabRangeGivesTheSamples(c.Samples, c.First, c.Step), c.Gives);
  }
  // What is no range is written value by value, evenly spaced or not.
  std::string text;
  ToMatlabVector(computed, text, ';');
  EXPECT_EQ(text.substr(0, 36), "[0;0.05;0.1;0.15000000000000002;0.2;");
}

TEST(MatlabVector, FindStep) {
  struct Case {
    std::vector<double> Samples;
    double Step;
    double First;
  } cases[] = {
      {{}, 0, 99},
      {{1, 2}, 0, 99},
      {{1, 2, 3}, 1, 1},
      {{5, 5, 5}, 0, 5},
      {{0, 1, 3}, 0, 0},
      {{0, 0.1, 0.2, 0.3}, 0.1, 0},
      {{0, 1, 2, 3, 4, 6}, 0, 0},
      // The tolerance follows the samples' size: tiny steps that differ are no range.
      {{0, 1.3e-256, 1.13e-253}, 0, 0},
      {{0, 1e-300, 2e-300, 3e-300}, 1e-300, 0},
      {{2e-16, 1e-12, 2e-12, 3e-12}, 0, 2e-16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Samples));
    double step = 42, first = 99;
    FindStep(c.Samples, step, first);
    EXPECT_DOUBLE_EQ(step, c.Step);
    EXPECT_EQ(first, c.First);
  }
}

// A long write tells its progress after every 65536 values, rising, and writes the same
// text as without; an evenly spaced MATLAB vector is a range and counts nothing.
TEST(ColumnWriters, ProgressFollowsTheValuesWrittenAndChangesNoText) {
  const std::size_t rows = 100000;
  std::vector<double> x(rows), y(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    x[i] = static_cast<double>(i) * 0.5;
    y[i] = static_cast<double>(i % 7) - 3.25;
  }
  cls_Columns columns;
  AddColumn(columns, "x", x);
  AddColumn(columns, "y(x)", y);
  struct Case {
    char Delimiter;
    std::vector<int> Reports;  // 65536 values of 200000, 131072, 196608
  };
  for (const Case& c : {Case{'\0', {32, 65, 98}}, Case{'\t', {32, 65, 98}}}) {
    SCOPED_TRACE(c.Delimiter == 0 ? "column sessions" : "rows");
    std::vector<int> reports;
    nms_ImportExport::cls_WriteProgress progress([&](int percent) { reports.push_back(percent); }, 2 * rows);
    TStrings target;
    columns.ToStrings(target, c.Delimiter, &progress);
    EXPECT_EQ(target.Lines(), Written(columns, c.Delimiter));
    EXPECT_EQ(reports, c.Reports);
  }
  std::vector<int> reports;
  nms_ImportExport::cls_WriteProgress progress([&](int percent) { reports.push_back(percent); }, 2 * rows);
  std::string list, range, plainList, plainRange;
  ToMatlabVector(y, list, ';', &progress);
  ToMatlabVector(x, range, ';', &progress);
  ToMatlabVector(y, plainList, ';');
  ToMatlabVector(x, plainRange, ';');
  EXPECT_EQ(list, plainList);
  EXPECT_EQ(range, plainRange);
  EXPECT_EQ(reports, (std::vector<int>{32}));
}
