/*
 * Tests that cls_PlotDefaults takes a snapshot of every changeable class-wide setting of the plot
 * classes and of FormatSettings, and puts each one back both on Restore and in its destructor.
 * AllDefaults builds a table in which each row pairs a name with a lambda that writes an unusual
 * value and a lambda that reads the current value as a string, so values of every type compare the
 * same way. A third test scans the plot headers for `static inline` members that are not const and
 * fails if one of them has no row in the table and is not listed as excluded.
 */
#include "plot/Unt_plotdefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/FormatSettings.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"

namespace {

// The number the next frame made gets; read under a snapshot of its own, so that reading
// moves nothing.
int NextFrameNumber() {
  // Declaration order matters: the frame is destroyed first and the probe second, so the probe's
  // destructor puts the serial counter back after the frame has taken its number.
  cls_PlotDefaults probe;
  cls_Frame frame(nullptr);
  return frame.Serial;
}

// Read returns a string so that bools, ints, colours, chars, pen styles and strings can all sit in
// one vector and be compared with EXPECT_EQ.
struct Case {
  std::string Name;
  // Sets the value to one no option and no start gives it.
  std::function<void()> Change;
  std::function<std::string()> Read;
};

// The lambdas hold a reference to the setting itself and a copy of the strange value. Every
// non-string value reads as its integer text, so a bool that is set reads "1".
template <typename T>
Case Value(std::string name, T& value, T strange) {
  return {std::move(name), [&value, strange] { value = strange; },
          [&value] {
            // if constexpr keeps the static_cast branch from being instantiated for std::string,
            // where it would not compile.
            if constexpr (std::is_same_v<T, std::string>)
              return value;
            else
              return std::to_string(static_cast<long long>(value));
          }};
}

// Each bool is negated from its current value, so its strange value differs whatever the start.
// FormatSettings() has to yield an lvalue, because Value binds a reference to the field.
std::vector<Case> AllDefaults() {
  return {
      Value("cls_Frame::PlotAlsoOnMargins", cls_Frame::PlotAlsoOnMargins, !cls_Frame::PlotAlsoOnMargins),
      Value("cls_Frame::CenterTitle", cls_Frame::CenterTitle, !cls_Frame::CenterTitle),
      Value("cls_Frame::TitleMag", cls_Frame::TitleMag, 377),
      Value("cls_Frame::FrameBorder", cls_Frame::FrameBorder, 17),
      Value("cls_Frame::FrameMarginX", cls_Frame::FrameMarginX, 71),
      Value("cls_Frame::FrameMarginY", cls_Frame::FrameMarginY, 73),
      Value("cls_Frame::FrameColor", cls_Frame::FrameColor, TColor{0x123456}),
      {"cls_Frame::SerialCounter",
       [] {
         // The counter cannot be set directly, so three frames are made to move it on. The frames
         // die at the end of the lambda, but the counter stays moved, which Read then sees.
         cls_Frame a(nullptr), b(nullptr), c(nullptr);
       },
       [] { return std::to_string(NextFrameNumber()); }},
      Value("cls_Track::TrackLineWeight", cls_Track::TrackLineWeight, 9),
      Value("cls_Track::TrackLineColorSeed", cls_Track::TrackLineColorSeed, TColor{0x654321}),
      Value("cls_Track::TrackLineStyle", cls_Track::TrackLineStyle, psDashDotDot),
      Value("cls_Track::TrackPointStyle", cls_Track::TrackPointStyle, 'q'),
      Value("cls_Track::TrackMarkPoints", cls_Track::TrackMarkPoints, !cls_Track::TrackMarkPoints),
      Value("cls_Track::TrackStrokeLines", cls_Track::TrackStrokeLines, !cls_Track::TrackStrokeLines),
      Value("cls_Track::TrackFillAreas", cls_Track::TrackFillAreas, !cls_Track::TrackFillAreas),
      Value("cls_Track::TrackDrawHistograms", cls_Track::TrackDrawHistograms, !cls_Track::TrackDrawHistograms),
      Value("cls_AnalyticFnTrack::LineBroken", cls_AnalyticFnTrack::LineBroken, !cls_AnalyticFnTrack::LineBroken),
      Value("cls_Axes::CenterAxesLabels", cls_Axes::CenterAxesLabels, !cls_Axes::CenterAxesLabels),
      Value("cls_Axes::AxesColor", cls_Axes::AxesColor, TColor{0x0A0B0C}),
      Value("cls_Grid::VGridDist", cls_Grid::VGridDist, 37),
      Value("cls_Grid::HGridDist", cls_Grid::HGridDist, 39),
      Value("cls_Grid::VGridDivs", cls_Grid::VGridDivs, std::string("2 5")),
      Value("cls_Grid::HGridDivs", cls_Grid::HGridDivs, std::string("4")),
      Value("cls_Grid::GridLinesStyle", cls_Grid::GridLinesStyle, psDashDot),
      Value("cls_Grid::GridColor", cls_Grid::GridColor, TColor{0x0D0E0F}),
      Value("cls_Grid::LabelFont", cls_Grid::LabelFont, std::string("Courier New,7,[fsBold]")),
      Value("cls_Legend::LegendSpacing", cls_Legend::LegendSpacing, 23),
      Value("cls_Legend::LegendStrokeLength", cls_Legend::LegendStrokeLength, 57),
      Value("cls_Legend::LegendColor", cls_Legend::LegendColor, TColor{0x102030}),
      Value("cls_Marker::MarkerLineWeight", cls_Marker::MarkerLineWeight, 6),
      Value("cls_Marker::MarkerLineColor", cls_Marker::MarkerLineColor, TColor{0x405060}),
      Value("cls_Marker::MarkerLineStyle", cls_Marker::MarkerLineStyle, psClear),
      Value("FormatSettings().DecimalSeparator", FormatSettings().DecimalSeparator, ','),
      Value("FormatSettings().ThousandSeparator", FormatSettings().ThousandSeparator, '\''),
  };
}

// The order of steps is: read every value, take the snapshot, change every value, and check that
// each change shows. Then Restore and check the values again, change them a second time, and let
// the destructor restore them.
TEST(PlotDefaults, RestoreAndTheDestructorPutEveryValueBack) {
  const std::vector<Case> cases = AllDefaults();
  std::vector<std::string> before;
  for (const Case& c : cases) before.push_back(c.Read());
  {
    cls_PlotDefaults defaults;
    for (const Case& c : cases) c.Change();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].Name);
      // ASSERT rather than EXPECT: a strange value that equals the starting one would make the
      // later equality checks pass without proving anything.
      ASSERT_NE(cases[i].Read(), before[i]) << "the change must be seen before it is put back";
    }
    defaults.Restore();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].Name);
      EXPECT_EQ(cases[i].Read(), before[i]);
    }
    // The snapshot stays: changed again, the destructor puts the same values back.
    for (const Case& c : cases) c.Change();
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    EXPECT_EQ(cases[i].Read(), before[i]);
  }
}

// Worked count: after the restart, first and second take Frame1 and Frame2, leaving the counter at
// 3. Inside the snapshot the restart gives Frame1 again. Once the snapshot is destroyed the
// counter is back at 3, so the frame after it is Frame3.
TEST(PlotDefaults, TheNumberingCountsOnFromWhereItWasTaken) {
  cls_Frame::RestartNumbering();
  cls_Frame first(nullptr), second(nullptr);
  {
    cls_PlotDefaults defaults;
    cls_Frame::RestartNumbering();
    cls_Frame inside(nullptr);
    EXPECT_EQ(inside.GetName(), "Frame1");
  }
  cls_Frame after(nullptr);
  EXPECT_EQ(after.GetName(), "Frame3");
}

// Every class-wide value declared in the plot's headers, as "Class::Name": a changeable static
// data member is one declared `static inline` that is neither const nor constexpr.
std::set<std::string> DeclaredClassWideValues() {
  // classLine skips lines that contain a ';', so forward declarations do not change the owner. In
  // staticLine the lookahead `(?!const)` rules out both const and constexpr. The match stops
  // before '(', so methods do not match. The last identifier before '=', ';' or '{' is captured.
  const std::regex classLine(R"(^(?:class|struct) (cls_[A-Za-z]+)\b[^;]*$)");
  const std::regex staticLine(R"(^\s*static inline (?!const)[^(=;]*?\b([A-Za-z_][A-Za-z0-9_]*)\s*[=;{])");
  std::set<std::string> names;
  // directory_iterator is not recursive, so only the .h files directly in the plot directory are
  // read.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TAV_SOURCE_DIR) + "/plot")) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::string line, owner;
    while (std::getline(in, line)) {
      std::smatch m;
      // Each static is given to the most recent class line seen in the file. A static that comes
      // before any class line gets an empty owner.
      if (std::regex_search(line, m, classLine)) owner = m[1];
      else if (std::regex_search(line, m, staticLine)) names.insert(owner + "::" + std::string(m[1]));
    }
  }
  return names;
}

// This checks only one direction: every declared value must be kept. Rows such as the serial
// counter and the FormatSettings fields do not need to be found by the scan.
TEST(PlotDefaults, KeepsEveryClassWideValueThePlotDeclares) {
  // Track-list versions only ever grow: putting them back would let a walk take a changed
  // list for the one it saw.
  const std::set<std::string> notKept = {"cls_Frame::TrackListVersions"};
  std::set<std::string> kept;
  for (const Case& c : AllDefaults()) kept.insert(c.Name);
  const std::set<std::string> declared = DeclaredClassWideValues();
  // The lower bound catches a scan that found nothing or almost nothing, for example a wrong
  // source path, which would leave the loop below with nothing to check.
  ASSERT_GE(declared.size(), 31u) << "the scan of the plot's headers found too little";
  for (const std::string& name : declared) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(kept.count(name) == 1 || notKept.count(name) == 1)
        << "a class-wide value the snapshot does not keep (and this test does not change)";
  }
}

}  // namespace
