// The sample data file that scripts/run opens, read with the program's parser: its columns,
// units, row count, labels and markers are what the file promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "common/Unt_log.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"

namespace {

// The parser reads the sample file under its source-tree path with no added lines; the result is
// checked as a table of expected columns, then for the speed extremes, the labels and the markers.
TEST(ServoDriveExample, ParsesIntoFourNamedColumnsWithUnits) {
  cls_Log::ResetForTests();
  cls_Log log("Test", nullptr);
  std::unique_ptr<cls_ByteSource> source =
      cls_ByteSource::OpenFile(std::string(TAV_SOURCE_DIR) + "/examples/servo-drive.txt");
  cls_StreamParser parser(&log);
  ASSERT_TRUE(parser.Parse(*source, ""));
  const cls_Columns& columns = parser.Result;

  struct Case {
    const char* Name;
    const char* Unit;
    ColumnType Type;
    int Abscissa;
    double First, Last;
  };
  // Abscissa -1 marks the time column as having none; each other column is plotted against column
  // 0. First and Last are the first and last samples.
  const Case cases[] = {
      {"t", "s", nms_ImportExport::ctIndependent, -1, 0.0, 3.999},
      {"speed", "rpm", nms_ImportExport::ctOrdinate, 0, 0.4, 1.1},
      {"current", "A", nms_ImportExport::ctOrdinate, 0, -0.008, -0.016},
      {"position", "rev", nms_ImportExport::ctOrdinate, 0, 0.0, 0.0},
  };
  ASSERT_EQ(columns.size(), std::size(cases));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.Name);
    const cls_Column& column = *columns[i];
    EXPECT_EQ(column.Name, c.Name);
    EXPECT_EQ(column.ValueScale.Unit, c.Unit);
    EXPECT_EQ(column.Type, c.Type);
    EXPECT_EQ(column.Abscissa.Column, c.Abscissa);
    // 4000 rows from 0.0 to 3.999 s gives a step of 0.001 s if the rows are evenly spaced.
    ASSERT_EQ(column.size(), 4000u);
    EXPECT_EQ(column.front(), c.First);
    EXPECT_EQ(column.back(), c.Last);
  }
  // The forward move reaches the rated speed and the reverse move its negative.
  double fastest = 0, slowest = 0;
  // Column 1 is speed. Both extremes start at 0, so they only move if the data goes past 0 on that
  // side.
  for (double v : *columns[1]) {
    fastest = std::max(fastest, v);
    slowest = std::min(slowest, v);
  }
  EXPECT_GT(fastest, 1500.0);
  EXPECT_LT(fastest, 1510.0);
  EXPECT_LT(slowest, -1500.0);
  EXPECT_GT(slowest, -1510.0);

  EXPECT_EQ(columns.Title, "Servo drive DR-400: speed step response");
  EXPECT_EQ(columns.XLabel, "time");
  EXPECT_EQ(columns.YLabel, "speed, current, position");
  // The x marker (vertical) is at 0.5 s and the y marker (horizontal) at 1500 rpm.
  ASSERT_EQ(columns.Markers.size(), 2u);
  EXPECT_EQ(columns.Markers[0].Value, 0.5);
  EXPECT_TRUE(columns.Markers[0].Vertical);
  EXPECT_EQ(columns.Markers[1].Value, 1500.0);
  EXPECT_FALSE(columns.Markers[1].Vertical);
}

}  // namespace
