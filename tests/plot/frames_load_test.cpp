// Loading parsed data files and hand-made columns into frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Unt_log.h"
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
