// Loading parsed data files and hand-made columns into frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "import/Unt_importexport.h"
#include "platform/Exceptions.h"
#include "platform/StringList.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"
#include "tests/import/columns_test_support.h"
#include "tests/support/PlotTestSupport.h"
#include "tests/support/TestSupport.h"

using nms_ImportExport::ctIndependent;
using nms_ImportExport::ctOrdinate;
using nms_TavCommon::NaN;
using tavtest::AddColumn;

namespace {

using Values = std::vector<double>;

class FrameLoad : public ::testing::Test {
protected:
  tavtest::ScriptedPlotHost host;
  cls_Frame frame{&host};

  void SetUp() override { tavtest::PlaceFrame(frame, 0, 0, 520, 320, 10, 10); }
  void Load(const std::string& file) { tavtest::LoadDataFile(frame, tavtest::DataPath("data/" + file)); }
  const cls_DataFnTrack& Track(int n) { return dynamic_cast<const cls_DataFnTrack&>(**frame.TrackAt(n)); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const cls_Track* t : frame.Tracks) names.push_back(t->Name);
    return names;
  }
};

}  // namespace

TEST_F(FrameLoad, PlainColumnsArePlottedByIndexAndTheEmptyFrameFitsWithTheOrigin) {
  Load("plain_two_columns.txt");
  ASSERT_EQ(Names(), (std::vector<std::string>{"y", "y (2)"}));
  EXPECT_EQ(Track(0).XValues(), (Values{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Track(0).YValues(), Track(0).XValues());
  EXPECT_EQ(Track(1).YValues(), Values(11, 2));
  EXPECT_EQ(frame.CurrentTrack, frame.Tracks.begin());
  EXPECT_DOUBLE_EQ(frame.XStart, 0);
  EXPECT_DOUBLE_EQ(frame.XSpan, 10);
  EXPECT_DOUBLE_EQ(frame.YStart, 0);
  EXPECT_DOUBLE_EQ(frame.YSpan, 10);
  EXPECT_EQ(frame.Title, "");
}

TEST_F(FrameLoad, HeaderGivesNamesUnitsTitleAndLabels) {
  Load("header_with_units.txt");
  ASSERT_EQ(Names(), (std::vector<std::string>{"speed"}));
  const cls_DataFnTrack& speed = Track(0);
  EXPECT_EQ(speed.XValues(), (Values{0, 1, 2, 3, 4}));
  EXPECT_EQ(speed.YValues(), (Values{0, 20, 40, 60, 80}));  // value scale 2
  EXPECT_EQ(speed.YQuantity.Unit, "rpm");
  EXPECT_EQ(speed.XQuantity.Unit, "ms");
  EXPECT_EQ(speed.AbscissaName, "t");
  EXPECT_EQ(frame.Title, "Motor run");
  EXPECT_EQ(frame.Axes->XLabel, "time");
  EXPECT_EQ(frame.Axes->YLabel, "speed");
}

TEST_F(FrameLoad, SeveralOrdinatesAgainstOneAbscissa) {
  Load("several_ordinates.txt");
  ASSERT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
  const char* units[] = {"V", "A", ""};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Track(i).XValues(), (Values{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Track(i).YQuantity.Unit, units[i]);
    EXPECT_EQ(Track(i).XQuantity.Unit, "s");
    EXPECT_EQ(Track(i).AbscissaName, "t");
  }
  EXPECT_EQ(Track(1).YValues(), (Values{-1, -2, -3, -4, -5, -6}));
  // Each track got its own automatic colour.
  EXPECT_NE(Track(0).LineColor, Track(1).LineColor);
  EXPECT_NE(Track(1).LineColor, Track(2).LineColor);
}

TEST_F(FrameLoad, MarkerDirectivesBecomeMarkers) {
  Load("markers.txt");
  ASSERT_EQ(frame.Markers.Count(), 2u);
  const cls_Marker& x = *frame.Markers.At(0);
  const cls_Marker& y = *frame.Markers.At(1);
  EXPECT_DOUBLE_EQ(x.Value, 2.5);
  EXPECT_TRUE(x.Vertical);
  EXPECT_FALSE(x.Linked);
  EXPECT_DOUBLE_EQ(y.Value, -1);
  EXPECT_FALSE(y.Vertical);
  EXPECT_EQ(x.Frame, &frame);
  EXPECT_EQ(Names(), (std::vector<std::string>{"y"}));
}

TEST_F(FrameLoad, ComplexColumnsAreSkippedWithAWarning) {
  TStringList lines;
  cls_Log::ResetForTests();
  cls_Log log("Test", &lines);
  host.Log = &log;
  Load("complex_columns.txt");
  EXPECT_EQ(Names(), (std::vector<std::string>{"m"}));
  int warnings = 0;
  for (const std::string& line : lines.Lines())
    if (line.find("Complex tracks not yet supported, skipping") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);  // the real part warns, the imaginary part is silent
}

TEST_F(FrameLoad, AnIndexedColumnMapsTheIndexThroughItsScale) {
  Load("indexed_with_scale.txt");
  ASSERT_EQ(frame.Tracks.size(), 1u);
  EXPECT_EQ(Track(0).XValues(), (Values{10, 10.5, 11, 11.5}));
  EXPECT_EQ(Track(0).YValues(), (Values{3, 4, 5, 6}));
  EXPECT_EQ(Track(0).XQuantity.Unit, "s");
  EXPECT_EQ(Track(0).YQuantity.Unit, "V");
  EXPECT_EQ(Track(0).AbscissaName, "n");
}

TEST_F(FrameLoad, LoadingIntoAFrameWithContentKeepsTitleLabelsAndView) {
  Load("plain_two_columns.txt");
  frame.Title = "Mine";
  frame.Axes->XLabel = "my x";
  frame.Axes->YLabel = "";
  frame.SetXView(1, 2);
  frame.SetYView(3, 4);
  Load("header_with_units.txt");
  EXPECT_EQ(frame.Title, "Mine");
  EXPECT_EQ(frame.Axes->XLabel, "my x");
  EXPECT_EQ(frame.Axes->YLabel, "speed");  // only the empty label is taken
  EXPECT_DOUBLE_EQ(frame.XStart, 1);
  EXPECT_DOUBLE_EQ(frame.YSpan, 4);
  EXPECT_EQ(Names(), (std::vector<std::string>{"y", "y (2)", "speed"}));
  EXPECT_EQ(frame.CurrentTrack, frame.Tracks.begin());
}

TEST_F(FrameLoad, AnOrdinateLongerThanItsAbscissaStopsWithTheAbscissa) {
  cls_Columns columns;
  AddColumn(columns, "x", {0, 1, 2});
  AddColumn(columns, "y(x)", {5, 6, 7, 8, 9});
  columns.ResolveLinks(nullptr);
  ASSERT_EQ(columns[0]->Type, ctIndependent);
  EXPECT_TRUE(frame.LoadColumns(columns));
  EXPECT_EQ(Track(0).XValues(), (Values{0, 1, 2}));
  EXPECT_EQ(Track(0).YValues(), (Values{5, 6, 7}));
}

TEST_F(FrameLoad, ARepeatedAbscissaKeepsTheLaterOrdinate) {
  cls_Columns columns;
  AddColumn(columns, "x", {0, 1, 1, 2});
  AddColumn(columns, "y(x)", {5, 6, 7, 8});
  columns.ResolveLinks(nullptr);
  frame.LoadColumns(columns);
  EXPECT_EQ(Track(0).XValues(), (Values{0, 1, 2}));
  EXPECT_EQ(Track(0).YValues(), (Values{5, 7, 8}));
}

TEST_F(FrameLoad, AnAbscissaIndexOutsideTheColumnsRaisesAndKeepsTheTracksBefore) {
  cls_Columns columns;
  AddColumn(columns, "a([])", {1, 2});
  AddColumn(columns, "b(x)", {1, 2})->Abscissa.Column = 7;
  AddColumn(columns, "c([])", {1, 2});
  try {
    frame.LoadColumns(columns);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message, "List index out of bounds (7)");
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
}

namespace {

constexpr double QuietNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

::testing::AssertionResult SameValues(const Values& got, const Values& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " values, want " << want.size();
  for (std::size_t i = 0; i < got.size(); ++i)
    if (!SameBits(got[i], want[i]))
      return ::testing::AssertionFailure() << "value " << i << " is " << got[i] << ", want " << want[i];
  return ::testing::AssertionSuccess();
}

// The track of an ordinate column built by adding its samples one at a time: sample i is
// (abscissa i, ordinate i) while both columns reach, or (i x scale + offset, ordinate i).
// Where rows merged into an earlier abscissa, the extents are those of the samples kept.
std::unique_ptr<cls_DataFnTrack> AddedOneByOne(const cls_Columns& columns, std::size_t index) {
  const cls_Column& y = *columns[index];
  auto track = std::make_unique<cls_DataFnTrack>(y.Name);
  int added = 0;
  auto add = [&](double x, double v) {
    added += !std::isnan(x);
    track->AddSample(x, v);
  };
  if (y.Abscissa.Column < 0) {
    const auto& map = y.Abscissa.IndexScale;
    for (std::size_t i = 0; i < y.size(); ++i) add(static_cast<double>(i) * map.Scale + map.Offset, y[i]);
  } else {
    const cls_Column& x = *columns[y.Abscissa.Column];
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) add(x[i], y[i]);
  }
  if (track->PointsCount() != added) track->UpdateAllExtents();
  return track;
}

void ExpectSameTrack(const cls_DataFnTrack& got, const cls_DataFnTrack& want) {
  EXPECT_TRUE(SameValues(got.XValues(), want.XValues())) << "abscissas";
  EXPECT_TRUE(SameValues(got.YValues(), want.YValues())) << "ordinates";
  const double gotExtents[] = {got.XMin, got.XMax, got.IndVarMin, got.IndVarMax, got.YMin, got.YMax, got.MinStep()};
  const double wantExtents[] = {want.XMin,      want.XMax, want.IndVarMin, want.IndVarMax,
                                want.YMin,      want.YMax, want.MinStep()};
  for (int i = 0; i < 7; ++i)
    EXPECT_TRUE(SameBits(gotExtents[i], wantExtents[i]))
        << "extent " << i << " is " << gotExtents[i] << ", want " << wantExtents[i];
  EXPECT_EQ(got.PointsCount(), want.PointsCount());
}

}  // namespace

// Handing columns over moves their samples and copying them copies in bulk; both must give
// exactly the tracks of adding every sample in column order, whatever the abscissas.
TEST_F(FrameLoad, BulkLoadEqualsAddingEverySample) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, Values>> Columns;
  };
  // Long enough for the vectorised passes: zeros of both signs, the later one in an earlier
  // lane (the first one counts), a not-a-number and the undefined value inside.
  Values t(100), up(100), down(100);
  for (std::size_t i = 0; i < t.size(); ++i) {
    t[i] = static_cast<double>(i) / 8;
    up[i] = 1 + static_cast<double>(i % 13);
    down[i] = -up[i];
  }
  up[16] = 0.0;
  up[18] = -0.0;
  up[40] = QuietNaN;
  down[16] = -0.0;
  down[18] = 0.0;
  down[41] = NaN;
  Values repeatedLate = t, notANumberLate = t;
  repeatedLate[90] = repeatedLate[89];
  notANumberLate[70] = QuietNaN;
  const std::vector<Case> cases = {
      {"long, vectorised", {{"t", t}, {"up(t)", up}, {"down(t)", down}}},
      {"long, repeated late", {{"t", repeatedLate}, {"up(t)", up}}},
      {"long, a not-a-number abscissa late", {{"t", notANumberLate}, {"up(t)", up}}},
      {"ascending, shared", {{"t", {0, 1, 2.5, 3}}, {"a(t)", {1, 2, 3, 4}}, {"b(t)", {4, -3, 2, 1}}}},
      {"unsorted with a repeated abscissa", {{"t", {3, 1, 2, 1}}, {"a(t)", {1, 2, 3, 4}}, {"b(t)", {5, 6, 7, 8}}}},
      {"descending", {{"t", {3, 2, 1, 0}}, {"a(t)", {1, 2, 3, 4}}}},
      {"repeated at the end", {{"t", {0, 1, 2, 2}}, {"a(t)", {1, 2, 3, 4}}}},
      {"a not-a-number abscissa", {{"t", {0, QuietNaN, 2}}, {"a(t)", {1, 2, 3}}}},
      {"a not-a-number abscissa first", {{"t", {QuietNaN, 1, 2}}, {"a(t)", {1, 2, 3}}}},
      {"infinite abscissas", {{"t", {-Inf, 0, Inf}}, {"a(t)", {1, 2, 3}}}},
      {"ordinate longer than its abscissa", {{"t", {0, 1, 2}}, {"a(t)", {5, 6, 7, 8, 9}}}},
      {"abscissa longer than its ordinates",
       {{"t", {0, 1, 2, 3, 4}}, {"a(t)", {5, 6}}, {"b(t)", {7, 8}}, {"c(t)", {1, 2, 3, 4, 5}}}},
      {"an ordinate that is another's abscissa", {{"t", {0, 1, 2}}, {"a(t)", {5, 7, 6}}, {"b(a)", {1, 2, 3}}}},
      {"special ordinates", {{"t", {0, 1, 2, 3}}, {"a(t)", {QuietNaN, 1, 2, 0}}, {"b(t)", {-0.0, 0.0, NaN, -Inf}}}},
      {"empty columns", {{"t", {}}, {"a(t)", {}}}},
      {"indexed, shared", {{"a(n[0.5s+10])", {3, 4, 5}}, {"b(n[0.5s+10])", {1, 2, 3}}, {"c(n[0.5s+10])", {1}}}},
      {"indexed with scale 0", {{"a(n[0s+10])", {3, 4, 5}}}},
      {"indexed with a negative scale", {{"a(n[-2s+1])", {3, 4, 5}}}},
      {"indexed, offset swallows the index", {{"a(n[1s+1e20])", {3, 4, 5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    cls_Columns reference, copied, handed;
    for (cls_Columns* columns : {&reference, &copied, &handed}) {
      for (const auto& [declaration, samples] : c.Columns) AddColumn(*columns, declaration, samples);
      columns->ResolveLinks(nullptr);
    }
    cls_Frame copiedFrame(&host), handedFrame(&host);
    copiedFrame.LoadColumns(copied);
    handedFrame.LoadColumns(std::move(handed));
    std::size_t track = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
      if (reference[i]->Type != ctOrdinate) continue;
      SCOPED_TRACE(reference[i]->Name);
      std::unique_ptr<cls_DataFnTrack> want = AddedOneByOne(reference, i);
      if (want->PointsCount() == 0) continue;  // a column without a sample makes no track
      ASSERT_LT(track, copiedFrame.Tracks.size());
      ExpectSameTrack(dynamic_cast<const cls_DataFnTrack&>(**copiedFrame.TrackAt(track)), *want);
      ExpectSameTrack(dynamic_cast<const cls_DataFnTrack&>(**handedFrame.TrackAt(track)), *want);
      ++track;
    }
    EXPECT_EQ(copiedFrame.Tracks.size(), track);
    EXPECT_EQ(handedFrame.Tracks.size(), track);
    for (std::size_t i = 0; i < copied.size(); ++i)
      EXPECT_TRUE(SameValues(copied[i]->Samples(), reference[i]->Samples())) << "copied column " << i;
  }
}

// Three tracks against one abscissa hold it once; a track that changes its abscissas gets
// its own copy, and the others keep theirs.
TEST_F(FrameLoad, TracksShareAnAbscissaColumnUntilOneChangesIt) {
  cls_Columns columns;
  Values t(1000), a(1000), b(1000), c(1000);
  for (std::size_t i = 0; i < t.size(); ++i) {
    t[i] = 0.5 * static_cast<double>(i);
    a[i] = static_cast<double>(i % 7);
    b[i] = -static_cast<double>(i);
    c[i] = 1;
  }
  const Values wantX = t;
  const double* tData = t.data();
  const double* aData = a.data();
  AddColumn(columns, "t", std::move(t));
  AddColumn(columns, "a(t)", std::move(a));
  AddColumn(columns, "b(t)", std::move(b));
  AddColumn(columns, "c(t)", std::move(c));
  columns.ResolveLinks(nullptr);
  frame.LoadColumns(std::move(columns));
  for (const cls_Column* column : columns) EXPECT_TRUE(column->empty()) << column->Name;
  auto track = [&](int n) -> cls_DataFnTrack& { return dynamic_cast<cls_DataFnTrack&>(**frame.TrackAt(n)); };
  EXPECT_EQ(track(0).XValues().data(), tData);  // moved, not copied
  EXPECT_EQ(track(0).YValues().data(), aData);
  EXPECT_EQ(&track(1).XValues(), &track(0).XValues());
  EXPECT_EQ(&track(2).XValues(), &track(0).XValues());
  EXPECT_EQ(track(1).MinStep(), 0.5);
  EXPECT_EQ(track(1).XMax, 499.5);
  EXPECT_EQ(track(1).YMin, -999);

  double x1 = 100, x2 = 200;
  track(0).Crop(x1, x2);
  EXPECT_EQ(track(0).XValues(), Values(wantX.begin() + 200, wantX.begin() + 401));
  track(1).AddSample(600, 5);
  track(1).AddSample(-1, 5);
  EXPECT_EQ(track(1).PointsCount(), 1002);
  EXPECT_EQ(track(1).XValues().front(), -1);
  EXPECT_EQ(&track(2).XValues().front(), tData);
  EXPECT_EQ(track(2).XValues(), wantX);
  EXPECT_EQ(track(2).PointsCount(), 1000);
}

namespace {

// The log lines that hold `text`.
int CountLines(const TStringList& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.Lines().begin(), lines.Lines().end(),
                                        [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

}  // namespace

// Each value stays with its row: a track leaves out the rows whose abscissa or ordinate
// field was empty, says so, and takes its extents from what it kept.
TEST_F(FrameLoad, EmptyFieldsOfACsvLeaveOutTheirRowsWithAWarning) {
  TStringList lines;
  cls_Log::ResetForTests();
  cls_Log log("Test", &lines);
  host.Log = &log;
  Load("csv_missing_values.txt");
  ASSERT_EQ(Names(), (std::vector<std::string>{"rain", "snow"}));
  EXPECT_EQ(Track(0).XValues(), (Values{1991, 1992, 1994}));
  EXPECT_EQ(Track(0).YValues(), (Values{2.5, 3, 5}));
  EXPECT_EQ(Track(1).XValues(), (Values{1990, 1992, 1994}));
  EXPECT_EQ(Track(1).YValues(), (Values{5.3, 7, 9}));
  EXPECT_EQ(CountLines(lines, "Track rain: left out 2 of 5 rows with an empty field"), 1);
  EXPECT_EQ(CountLines(lines, "Track snow: left out 2 of 5 rows with an empty field"), 1);
  EXPECT_EQ(Track(0).XMin, 1991);
  EXPECT_EQ(Track(0).XMax, 1994);
  EXPECT_EQ(Track(0).YMin, 2.5);
  EXPECT_EQ(Track(1).YMax, 9);
}

// A file without a header (pandas' to_csv without header and index, a strict delimiter
// in front): the warnings of rows left out name each track as the legend and the plot
// tree show it, also when the frame has tracks of those names already.
TEST_F(FrameLoad, LeftOutRowsOfUnnamedColumnsNameTheTracksAsShown) {
  TStringList lines;
  cls_Log::ResetForTests();
  cls_Log log("Test", &lines);
  host.Log = &log;
  Load("strict_csv_without_header.txt");
  ASSERT_EQ(Names(), (std::vector<std::string>{"y", "y (2)", "y 3"}));
  EXPECT_EQ(Track(0).XValues(), (Values{0, 1, 2}));
  EXPECT_EQ(Track(0).YValues(), (Values{0, 1, 2}));
  EXPECT_EQ(Track(1).XValues(), (Values{0, 2}));
  EXPECT_EQ(Track(1).YValues(), (Values{1.5, 3}));
  EXPECT_EQ(Track(2).XValues(), (Values{1, 2}));
  EXPECT_EQ(Track(2).YValues(), (Values{2.5, 3.5}));
  Load("strict_csv_without_header.txt");
  ASSERT_EQ(Names(), (std::vector<std::string>{"y", "y (2)", "y 3", "y 4", "y 5", "y 6"}));
  std::vector<std::string> warnings;
  for (const std::string& line : lines.Lines())
    if (line.find("rows with an empty field") != std::string::npos) warnings.push_back(line.substr(line.find("(!) ")));
  EXPECT_EQ(warnings, (std::vector<std::string>{"(!)   --  Track y (2): left out 1 of 3 rows with an empty field",
                                                "(!)   --  Track y 3: left out 1 of 3 rows with an empty field",
                                                "(!)   --  Track y 5: left out 1 of 3 rows with an empty field",
                                                "(!)   --  Track y 6: left out 1 of 3 rows with an empty field"}));
}

// A measured track keeps one ordinate per abscissa in ascending order; merging and
// sorting rows is said in the log with the first row where it happened (columns made by
// hand have no lines), and rows in order say nothing.
TEST_F(FrameLoad, RepeatedAndFallingAbscissasAreMergedAndSortedWithAWarning) {
  struct Case {
    const char* Name;
    Values Xs;
    const char* Warning;
    // Where rows merged and the abscissa went back, the line under the warning.
    const char* Runs;
  };
  const Case cases[] = {
      {"repeated and falling", {0, 1, 2, 2, 3, 1, 2, 4, 5},
       "Track v: 3 rows merged into an abscissa of an earlier row, rows sorted by abscissa, first at row 4 (abscissa 2)",
       "The abscissa goes back 1 time, first at row 6 (from 3 to 1): a #header line with column names of their own "
       "before each later run keeps every run as a track of its own"},
      {"repeated only", {0, 1, 1, 2}, "Track v: 1 rows merged into an abscissa of an earlier row, first at row 3 (abscissa 1)",
       nullptr},
      {"falling only", {0, 2, 1, 3}, "Track v: rows sorted by abscissa, first at row 3 (abscissa 1)", nullptr},
      {"in order", {0, 1, 2, 3}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TStringList lines;
    cls_Log::ResetForTests();
    cls_Log log("Test", &lines);
    host.Log = &log;
    cls_Frame target(&host);
    cls_Columns columns;
    AddColumn(columns, "t", c.Xs);
    AddColumn(columns, "v(t)", Values(c.Xs.size(), 1));
    columns.ResolveLinks(nullptr);
    target.LoadColumns(columns);
    EXPECT_EQ(CountLines(lines, "Track v: "), c.Warning != nullptr ? 1 : 0);
    if (c.Warning != nullptr) {
      EXPECT_EQ(CountLines(lines, c.Warning), 1);
    }
    EXPECT_EQ(CountLines(lines, "The abscissa goes back"), c.Runs != nullptr ? 1 : 0);
    if (c.Runs != nullptr) {
      EXPECT_EQ(CountLines(lines, c.Runs), 1);
    }
  }
}

TEST_F(FrameLoad, AFileWithRepeatedAndFallingTimesKeepsOneSamplePerTime) {
  TStringList lines;
  cls_Log::ResetForTests();
  cls_Log log("Test", &lines);
  host.Log = &log;
  Load("repeated_and_falling_times.txt");
  ASSERT_EQ(frame.Tracks.size(), 1u);
  EXPECT_EQ(Track(0).XValues(), (Values{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Track(0).YValues(), (Values{1, 6, 7, 5, 8, 9}));
  EXPECT_EQ(CountLines(lines, "Track v: 3 rows merged into an abscissa of an earlier row, rows sorted by abscissa, "
                              "first at line 6 (abscissa 2)"),
            1);
}

namespace {

// Parses a data file with `delimiters` among the tolerant delimiters (as the
// ExpectedDelimiters option gives them) and loads it into the frame.
void LoadWithDelimiters(cls_Frame& frame, const std::string& file, const std::string& delimiters, cls_Log& log) {
  std::unique_ptr<cls_ByteSource> source = cls_ByteSource::OpenFile(tavtest::DataPath("data/" + file));
  cls_StreamParser parser(&log);
  parser.SetDelimiters(delimiters);
  ASSERT_TRUE(parser.Parse(*source, ""));
  frame.LoadColumns(std::move(parser.Result));
}

}  // namespace

// A comma-separated file whose empty field closes a row, read with "," as a tolerant
// delimiter: the short row keeps its place, so every later value stays on its own week;
// the parse says how many rows were short and how to keep an empty field in its column.
TEST_F(FrameLoad, AShortRowWithoutAStrictDelimiterMovesNoLaterValue) {
  TStringList lines;
  cls_Log::ResetForTests();
  cls_Log log("Test", &lines);
  host.Log = &log;
  LoadWithDelimiters(frame, "csv_empty_last_field_loose.txt", ";|,", log);
  ASSERT_EQ(Names(), (std::vector<std::string>{"co2", "trend"}));
  EXPECT_EQ(Track(0).XValues(), (Values{1, 2, 3, 4}));
  EXPECT_EQ(Track(0).YValues(), (Values{315.7, 316.0, 316.2, 316.5}));
  EXPECT_EQ(Track(1).XValues(), (Values{1, 3, 4}));
  EXPECT_EQ(Track(1).YValues(), (Values{315.0, 315.2, 315.3}));
  EXPECT_EQ(Track(1).XMin, 1);
  EXPECT_EQ(Track(1).XMax, 4);
  EXPECT_EQ(Track(1).YMin, 315.0);
  EXPECT_EQ(Track(1).YMax, 315.3);
  EXPECT_EQ(CountLines(lines, "1 row holds fewer numbers than the 3 columns, the first at line 3: its last columns "
                              "have no sample in that row"),
            1);
  EXPECT_EQ(CountLines(lines, "\"#strictdelimiter ,\" keeps an empty field in its own column"), 1);
  EXPECT_EQ(CountLines(lines, "Track trend: left out 1 of 4 rows with an empty field"), 1);
  EXPECT_EQ(CountLines(lines, "Track co2:"), 0);
}

// Four rows a year plotted against the year keep the last ordinate of each year, and the
// extents (the Statistics text, the fit, the autoscale) describe those samples only.
TEST_F(FrameLoad, MergedRowsLeaveNoTraceInTheExtents) {
  TStringList lines;
  cls_Log::ResetForTests();
  cls_Log log("Test", &lines);
  host.Log = &log;
  Load("quarters_repeat_the_year.txt");
  ASSERT_EQ(Names(), (std::vector<std::string>{"q", "v"}));
  EXPECT_EQ(Track(0).XValues(), (Values{2001, 2002}));
  EXPECT_EQ(Track(0).YValues(), (Values{4, 4}));
  EXPECT_EQ(Track(0).SummaryText(),
            "  Number of samples: 2\n"
            "  Independent variable range: 1, from 2001 to 2002\n"
            "  Abscissa range: 1, from 2001 to 2002\n"
            "  Ordinate range: 2.22044604925031E-16, from 4 to 4\n"
            "  Minimum abscissa increment: 1");
  EXPECT_EQ(Track(1).YValues(), (Values{40, 80}));
  EXPECT_EQ(Track(1).YMin, 40);
  EXPECT_EQ(Track(1).YMax, 80);
  EXPECT_EQ(CountLines(lines, "Track q: 6 rows merged into an abscissa of an earlier row, first at line 4 (abscissa "
                              "2001)"),
            1);
}

// A header link that names no column: the track is plotted against the row index and the
// log says so; where the header passed over parentheses, it tells how a backslash keeps
// them in the name.
TEST_F(FrameLoad, AHeaderLinkThatNamesNoColumnIsReported) {
  TStringList lines;
  cls_Log::ResetForTests();
  cls_Log log("Test", &lines);
  host.Log = &log;
  tavtest::LoadDataFile(frame, tavtest::DataPath("data/header_parentheses_in_names.txt"), &log);
  ASSERT_EQ(Names(), (std::vector<std::string>{"v", "i(V1)"}));
  EXPECT_EQ(Track(0).XValues(), (Values{0, 1, 2}));
  EXPECT_EQ(Track(0).YValues(), (Values{1, 2, 3}));
  EXPECT_EQ(Track(0).AbscissaName, "in");
  EXPECT_EQ(Track(1).XValues(), (Values{0, 1, 2}));
  EXPECT_EQ(Track(1).YValues(), (Values{0.1, 0.2, 0.3}));
  EXPECT_EQ(Track(1).AbscissaName, "time");
  EXPECT_EQ(CountLines(lines, "(!)   --  Track v: no column is named 'in', so it is plotted against the row index; a "
                              "backslash keeps parentheses in a name: v\\(in\\)"),
            1);
  EXPECT_EQ(CountLines(lines, "Track i(V1):"), 0);
}

// A strict file whose every first field is empty reads its rows; the abscissa column got
// no number, so its ordinates give no sample and make no track, and the log says why.
TEST_F(FrameLoad, OrdinatesBeyondTheirAbscissaColumnAreReported) {
  TStringList lines;
  cls_Log::ResetForTests();
  cls_Log log("Test", &lines);
  host.Log = &log;
  tavtest::LoadDataFile(frame, tavtest::DataPath("data/strict_first_fields_empty.txt"), &log);
  EXPECT_EQ(Names(), (std::vector<std::string>{}));
  EXPECT_EQ(CountLines(lines, "Track a: its abscissa column t has 0 samples, so 2 of its 2 rows are left out and no "
                              "track is made"),
            1);
  EXPECT_EQ(CountLines(lines, "Track b: its abscissa column t has 0 samples, so 2 of its 2 rows are left out and no "
                              "track is made"),
            1);
  EXPECT_EQ(CountLines(lines, "no track is made"), 2);
  EXPECT_EQ(CountLines(lines, "Misplaced text"), 0);
}

namespace {

// Parses a text as a data file and loads it into the frame; whether the parse succeeded.
bool LoadText(cls_Frame& frame, const std::string& text, cls_Log& log) {
  std::unique_ptr<cls_ByteSource> source = cls_ByteSource::FromText(text);
  cls_StreamParser parser(&log);
  const bool parsed = parser.Parse(*source, "");
  frame.LoadColumns(std::move(parser.Result));
  return parsed;
}

// The text with `line` put in before line `before` (from 1).
std::string InsertLine(const std::string& text, std::size_t before, const std::string& line) {
  std::size_t at = 0;
  for (std::size_t n = 1; n < before; ++n) at = text.find('\n', at) + 1;
  return text.substr(0, at) + line + "\n" + text.substr(at);
}

}  // namespace

// A table of several runs under one header (gnuplot's blocks, a simulator's stepped runs)
// keeps one sample per abscissa; the warning names where the abscissa first went back and
// how each run keeps a track of its own. That cure, applied to the file, gives one track
// per run with its own values and no warning.
TEST_F(FrameLoad, RunsMergedUnderOneHeaderAreToldHowToStayApart) {
  struct Run {
    std::size_t Line;    // where the run begins: its header goes in front
    std::string Header;  // the cure's header line, names of its own
    std::string Name;
    Values Xs, Ys;
  };
  struct Case {
    const char* Name;
    const char* File;
    const char* Warning;
    const char* Hint;
    std::vector<Run> LaterRuns;
    Values FirstXs, FirstYs;  // the first run, under the file's own header
  };
  const Values x21 = {0,   0.05, 0.1,  0.15, 0.2,  0.25, 0.3,  0.35, 0.4,  0.45, 0.5,
                      0.55, 0.6, 0.65, 0.7,  0.75, 0.8,  0.85, 0.9,  0.95, 1};
  const Values time = {0, 1e-6, 2e-6, 3e-6, 4e-6};
  const std::vector<Case> cases = {
      {"gnuplot table of two curves",
       "gnuplot_table_two_blocks.txt",
       "Track y: 21 rows merged into an abscissa of an earlier row, rows sorted by abscissa, first at line 25 "
       "(abscissa 0)",
       "The abscissa goes back 1 time, first at line 25 (from 1 to 0): a #header line with column names of their "
       "own before each later run keeps every run as a track of its own",
       {{25, "#header <x2><y2(x2)>", "y2", x21,
         {1,         0.951057,  0.809017,  0.587785, 0.309017, 6.12323e-17, -0.309017,
          -0.587785, -0.809017, -0.951057, -1,       -0.951057, -0.809017,  -0.587785,
          -0.309017, -1.83697e-16, 0.309017, 0.587785, 0.809017, 0.951057, 1}}},
       x21,
       {0,         0.309017,  0.587785,  0.809017, 0.951057, 1,        0.951057,
        0.809017,  0.587785,  0.309017,  1.22465e-16, -0.309017, -0.587785, -0.809017,
        -0.951057, -1,        -0.951057, -0.809017, -0.587785, -0.309017, -2.44929e-16}},
      {"simulator, three stepped runs",
       "simulator_stepped_runs.txt",
       "Track vout: 10 rows merged into an abscissa of an earlier row, rows sorted by abscissa, first at line 7 "
       "(abscissa 0)",
       "The abscissa goes back 2 times, first at line 7 (from 4E-6 to 0): a #header line with column names of "
       "their own before each later run keeps every run as a track of its own",
       {{7, "#header <time2><vout2(time2)>", "vout2", time, {0, 0.39346934, 0.632120559, 0.77686984, 0.864664717}},
        {12, "#header <time3><vout3(time3)>", "vout3", time, {0, 0.221199217, 0.39346934, 0.527633447, 0.632120559}}},
       time,
       {0, 0.632120559, 0.864664717, 0.950212932, 0.981684361}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string text = tavtest::ReadFile(tavtest::DataPath(std::string("data/") + c.File));
    {
      TStringList lines;
      cls_Log::ResetForTests();
      cls_Log log("Test", &lines);
      host.Log = &log;
      cls_Frame merged(&host);
      ASSERT_TRUE(LoadText(merged, text, log));
      ASSERT_EQ(merged.Tracks.size(), 1u);
      EXPECT_EQ(CountLines(lines, c.Warning), 1) << lines.Text("\n");
      EXPECT_EQ(CountLines(lines, c.Hint), 1);
      // The hint is a line of its own, just under the warning.
      const std::vector<std::string>& all = lines.Lines();
      const auto warning = std::find_if(all.begin(), all.end(),
                                        [&](const std::string& l) { return l.find(c.Warning) != std::string::npos; });
      ASSERT_NE(warning, all.end());
      ASSERT_NE(warning + 1, all.end());
      EXPECT_NE((warning + 1)->find(c.Hint), std::string::npos);
    }
    // The cure: a header with names of its own in front of every later run.
    std::string cured = text;
    for (auto run = c.LaterRuns.rbegin(); run != c.LaterRuns.rend(); ++run)
      cured = InsertLine(cured, run->Line, run->Header);
    TStringList lines;
    cls_Log::ResetForTests();
    cls_Log log("Test", &lines);
    host.Log = &log;
    cls_Frame apart(&host);
    ASSERT_TRUE(LoadText(apart, cured, log)) << cured;
    ASSERT_EQ(apart.Tracks.size(), c.LaterRuns.size() + 1);
    const auto& first = dynamic_cast<const cls_DataFnTrack&>(**apart.TrackAt(0));
    EXPECT_EQ(first.XValues(), c.FirstXs);
    EXPECT_EQ(first.YValues(), c.FirstYs);
    for (std::size_t r = 0; r < c.LaterRuns.size(); ++r) {
      SCOPED_TRACE(c.LaterRuns[r].Name);
      const auto& track = dynamic_cast<const cls_DataFnTrack&>(**apart.TrackAt(static_cast<int>(r + 1)));
      EXPECT_EQ(track.Name, c.LaterRuns[r].Name);
      EXPECT_EQ(track.XValues(), c.LaterRuns[r].Xs);
      EXPECT_EQ(track.YValues(), c.LaterRuns[r].Ys);
    }
    EXPECT_EQ(CountLines(lines, "(!)   --  Track "), 0) << lines.Text("\n");
  }
}

// An oscilloscope's CSV closes every row with a comma: under the strict delimiter that is
// a last column of empty fields, which makes no track (no sample to show in the legend);
// the log says so.
TEST_F(FrameLoad, AnAllEmptyColumnMakesNoTrack) {
  TStringList lines;
  cls_Log::ResetForTests();
  cls_Log log("Test", &lines);
  host.Log = &log;
  tavtest::LoadDataFile(frame, tavtest::DataPath("data/oscilloscope_trailing_commas.csv"), &log);
  ASSERT_EQ(Names(), (std::vector<std::string>{"y", "y (2)"}));
  EXPECT_EQ(Track(0).YValues(), (Values{0, 1, 2, 3}));
  EXPECT_EQ(Track(1).YValues(), (Values{0.02, 0.024, 0.028, 0.032}));
  EXPECT_EQ(CountLines(lines, "(!)   --  Track y 3: its column holds no number, so no track is made"), 1);
  EXPECT_EQ(CountLines(lines, "no track is made"), 1);
}

// Rows left out one by one until none is left, and a column with no row at all: no track,
// one line in the log each, and the tracks around them keep their names.
TEST_F(FrameLoad, ColumnsThatGiveNoSampleMakeNoTrack) {
  TStringList lines;
  cls_Log::ResetForTests();
  cls_Log log("Test", &lines);
  host.Log = &log;
  cls_Columns columns;
  const double missing = nms_ImportExport::MissingValue;
  AddColumn(columns, "t", {0, missing, 2});
  AddColumn(columns, "a(t)", {1, 2, 3});
  AddColumn(columns, "b(t)", {missing, 5, missing});
  AddColumn(columns, "c([])", {});
  AddColumn(columns, "d([])", {7});
  columns.ResolveLinks(nullptr);
  frame.LoadColumns(columns);
  ASSERT_EQ(Names(), (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(Track(0).XValues(), (Values{0, 2}));
  EXPECT_EQ(CountLines(lines, "Track b: left out 3 of 3 rows with an empty field, so no track is made"), 1);
  EXPECT_EQ(CountLines(lines, "Track c: its column holds no number, so no track is made"), 1);
  EXPECT_EQ(CountLines(lines, "no track is made"), 2);
}
