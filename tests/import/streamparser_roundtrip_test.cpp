// Columns written as text data read back into the same columns: delimited rows, columns of
// different lengths, and one data session per column.
#include "common/Unt_tavcommon.h"
#include "platform/StringList.h"
#include "tests/import/streamparser_fixture.h"

using tavtest::StreamParserTest;

namespace {

cls_Column* MakeColumn(const std::string& name, ColumnType type, const std::string& label,
                       const std::vector<double>& samples, const std::string& unit = "") {
  auto* column = new cls_Column(samples.size());
  column->Name = name;
  column->Type = type;
  column->Abscissa.Label = label;
  column->Abscissa.Indexed = label.empty();
  column->ValueScale.Unit = unit;
  column->Samples() = samples;
  return column;
}

// t (an independent variable in s), y against t in V, i plotted by index.
void FillColumns(cls_Columns& columns, std::size_t shorter) {
  const std::vector<double> t = {0, 0.5, 1, 1.5};
  std::vector<double> y = {-1.25, nms_TavCommon::NaN, 1e-300, 123456789012345};
  std::vector<double> i = {0.1, 2e300, -7, 3};
  y.resize(y.size() - shorter);
  columns.push_back(MakeColumn("t", nms_ImportExport::ctIndependent, "", t, "s"));
  columns.push_back(MakeColumn("y", nms_ImportExport::ctOrdinate, "t", y, "V"));
  columns.push_back(MakeColumn("i", nms_ImportExport::ctOrdinate, "", i));
  columns.Title = "Round trip";
  columns.XLabel = "time";
  columns.YLabel = "volts";
  columns.Markers.push_back({2.5, true});
  columns.Markers.push_back({-1, false});
}

}  // namespace

TEST_F(StreamParserTest, WrittenColumnsReadBack) {
  struct Case {
    const char* name;
    char delimiter;
    std::size_t shorter;  // samples taken off column y
  };
  const Case cases[] = {
      {"tab rows", '\t', 0},         {"semicolon rows", ';', 0},        {"tab rows, y shorter", '\t', 1},
      {"tab rows, y empty", '\t', 4}, {"one session per column", '\0', 0}, {"sessions, y empty", '\0', 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cls_Columns written;
    FillColumns(written, c.shorter);
    TStrings lines;
    written.ToStrings(lines, c.delimiter);
    Reset();
    ASSERT_TRUE(Parse(lines.Text("\n"))) << lines.Text("\n");
    const cls_Columns& read = parser->Result;
    EXPECT_EQ(read.Title, written.Title);
    EXPECT_EQ(read.XLabel, written.XLabel);
    EXPECT_EQ(read.YLabel, written.YLabel);
    ASSERT_EQ(read.Markers.size(), 2u);
    EXPECT_EQ(read.Markers[0].Value, 2.5);
    EXPECT_TRUE(read.Markers[0].Vertical);
    // A column without samples is not written: the others read back as they were.
    std::vector<const cls_Column*> kept;
    for (const cls_Column* column : written)
      if (!column->empty()) kept.push_back(column);
    ASSERT_EQ(read.size(), kept.size()) << lines.Text("\n");
    for (std::size_t k = 0; k < read.size(); ++k) {
      SCOPED_TRACE(kept[k]->Name);
      EXPECT_EQ(read[k]->Name, kept[k]->Name);
      EXPECT_EQ(read[k]->Type, kept[k]->Type);
      EXPECT_EQ(read[k]->ValueScale.Unit, kept[k]->ValueScale.Unit);
      EXPECT_EQ(read[k]->Samples(), kept[k]->Samples());
    }
    if (kept.size() == 3) {
      EXPECT_EQ(read[1]->Abscissa.Column, 0);
    }
    EXPECT_TRUE(read.back()->Abscissa.Indexed);
  }
}
