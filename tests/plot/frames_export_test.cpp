// Building columns from tracks, and the text and MATLAB exports of a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "import/Unt_importexport.h"
#include "platform/Exceptions.h"
#include "platform/FileNames.h"
#include "platform/FormatSettings.h"
#include "platform/StringList.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"
#include "tests/import/columns_test_support.h"
#include "tests/support/PlotTestSupport.h"
#include "tests/support/TestSupport.h"

using nms_ImportExport::ctIndependent;
using nms_ImportExport::ctOrdinate;
using tavtest::ScopedDecimalSeparator;

namespace {

using Values = std::vector<double>;
using Lines = std::vector<std::string>;

// Fixture for every case below. Members are built in declaration order, so the host must come
// before the frame that takes its address, and the clock before the ScopedClock that refers to it;
// reordering them would hand either a pointer to an unbuilt object. The temporary folder is opened
// to other users because some cases run the export as an unprivileged user.
class FrameExport : public ::testing::Test {
protected:
  tavtest::ScriptedPlotHost host;
  cls_Frame frame{&host};
  tavtest::ScriptedClock clock;
  // Installs the scripted clock for the fixture's lifetime and is destroyed before it. The full
  // m-file comparison can then expect a fixed time stamp line.
  tavtest::ScopedClock scopedClock{clock};
  // Some cases let an ordinary user into it.
  tavtest::TempDir dir{tavtest::TempDir::Reach::OtherUsers};

  // Builds a track sample by sample and gives it to the frame. The returned pointer stays usable,
  // so a case can change units or the name after adding and TracksToColumns still sees the change.
  // ys is indexed by the positions of xs, so it must hold at least as many values; extra values
  // are ignored. An empty abscissa name leaves the track without a named abscissa.
  cls_DataFnTrack* Add(const std::string& name, const Values& xs, const Values& ys, const std::string& abscissa = "") {
    auto* track = new cls_DataFnTrack(name);
    for (std::size_t i = 0; i < xs.size(); ++i) track->AddSample(xs[i], ys[i]);
    track->AbscissaName = abscissa;
    frame.AddTrack(track);
    return track;
  }
  // Converts a copy of the frame's current track list, in track order, so the columns reflect
  // every Add and later edit made before the call.
  void Columns(cls_Columns& columns) {
    cls_Frame::TrackList tracks;
    frame.CopyTrackList(tracks);
    frame.TracksToColumns(tracks, columns);
  }
  // Splits a file into lines through TStringList. Blank lines, such as the one closing each
  // session of a delimiter-less export, stay in the list as empty strings.
  static Lines LinesOf(const std::string& path) {
    TStringList lines;
    lines.SetText(tavtest::ReadFile(path));
    return lines.Lines();
  }
  // The names of the files in the temporary folder.
  std::vector<std::string> FilesInDir() const {
    // directory_iterator gives no defined order, so callers compare against a single expected name
    // or sort first.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      names.push_back(entry.path().filename().string());
    return names;
  }
};

}  // namespace

// ---- Building columns ------------------------------------------------------------------

TEST_F(FrameExport, TracksOnOneAbscissaShareOneAbscissaColumn) {
  // Both tracks have the same x values and the same abscissa name, so they share one independent
  // column. That gives three columns, not four: t, a, b.
  cls_DataFnTrack* a = Add("a", {0, 1, 3, 7}, {1, 2, 3, 4}, "t");
  Add("b", {0, 1, 3, 7}, {5, 6, 7, 8}, "t");
  // The unit is padded on purpose: the column unit comes back trimmed, " s " becoming "s".
  a->XQuantity.Unit = " s ";
  a->YQuantity.Unit = "V";
  cls_Columns columns;
  Columns(columns);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0]->Name, "t");
  EXPECT_EQ(columns[0]->Type, ctIndependent);
  EXPECT_EQ(columns[0]->ValueScale.Unit, "s");  // trimmed
  EXPECT_EQ(columns[0]->Samples(), (Values{0, 1, 3, 7}));
  // Both ordinates refer to column 0 by position and by label rather than carrying an index axis.
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(columns[i]->Type, ctOrdinate);
    EXPECT_FALSE(columns[i]->Abscissa.Indexed);
    EXPECT_EQ(columns[i]->Abscissa.Label, "t");
    EXPECT_EQ(columns[i]->Abscissa.Column, 0);
  }
  EXPECT_EQ(columns[1]->ValueScale.Unit, "V");
  EXPECT_EQ(columns[2]->Samples(), (Values{5, 6, 7, 8}));
}

TEST_F(FrameExport, AUniformTrackIsPlottedByIndex) {
  // x values 0, 1, 2, 3 are evenly spaced from 0 by 1, so no abscissa column is built. The
  // ordinate carries an index scale instead: Scale 1, Offset 0, giving the value at index k as 0 +
  // 1·k. Column stays -1 and the x unit moves onto the index scale.
  cls_DataFnTrack* a = Add("a", {0, 1, 2, 3}, {4, 3, 2, 1}, "n");
  a->XQuantity.Unit = "ms";
  cls_Columns columns;
  Columns(columns);
  ASSERT_EQ(columns.size(), 1u);
  const cls_Column& c = *columns[0];
  EXPECT_TRUE(c.Abscissa.Indexed);
  EXPECT_EQ(c.Abscissa.Column, -1);
  EXPECT_EQ(c.Abscissa.Label, "n");
  EXPECT_DOUBLE_EQ(c.Abscissa.IndexScale.Scale, 1);
  EXPECT_DOUBLE_EQ(c.Abscissa.IndexScale.Offset, 0);
  EXPECT_EQ(c.Abscissa.IndexScale.Unit, "ms");
  EXPECT_EQ(c.Samples(), (Values{4, 3, 2, 1}));
}

TEST_F(FrameExport, AnUnnamedAbscissaIsNamedAfterItsTrackAndComesJustBeforeIt) {
  // u's abscissa is evenly spaced and becomes an index axis, so u gets no "u_x" column. v and w(1)
  // are unevenly spaced and each gets a column named after the track, placed just before it.
  Add("u", {0, 1, 2}, {0, 0, 0});  // uniform
  Add("v", {0, 1, 3}, {1, 2, 3});
  Add("w(1)", {0, 2, 3}, {1, 2, 3});
  cls_Columns columns;
  Columns(columns);
  std::vector<std::string> names;
  for (const cls_Column* c : columns) names.push_back(c->Name);
  // The abscissa of w(1) becomes a label in the header, which holds no brackets.
  EXPECT_EQ(names, (std::vector<std::string>{"u", "v_x", "v", "w_1__x", "w\\(1\\)"}));
  EXPECT_EQ(columns[2]->Abscissa.Label, "v_x");
  EXPECT_EQ(columns[4]->Abscissa.Label, "w_1__x");
}

TEST_F(FrameExport, AbscissasOfOneNameButOtherValuesGetNamesOfTheirOwn) {
  // a claims "t" first. b's abscissa has the same name but other values, so it becomes "t_2". c's
  // abscissa is named "b", which the track b already holds as a column name, so it becomes "b_2".
  // Each ordinate's label follows its renamed column.
  Add("a", {0, 1, 3}, {1, 2, 3}, "t");
  Add("b", {0, 2, 3}, {1, 2, 3}, "t");
  Add("c", {0, 2, 9}, {1, 2, 3}, "b");
  cls_Columns columns;
  Columns(columns);
  std::vector<std::string> names, labels;
  for (const cls_Column* c : columns) {
    names.push_back(c->Name);
    labels.push_back(c->Abscissa.Label);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"t", "a", "t_2", "b", "b_2", "c"}));
  EXPECT_EQ(labels[3], "t_2");
  EXPECT_EQ(labels[5], "b_2");
}

TEST_F(FrameExport, TitleLabelsAndVisibleMarkers) {
  frame.Title = "Run";
  frame.Axes->XLabel = "time";
  frame.Axes->YLabel = "volt";
  const double live = 7.5;
  // Three markers: one with its own value, one hidden, one linked to a live value. The linked
  // marker reports the live 7.5, not its own Value of 1. The hidden one is left out, so only two
  // markers reach the columns.
  auto* own = new cls_Marker(&frame);
  own->Value = 2;
  own->Vertical = true;
  auto* hidden = new cls_Marker(&frame);
  hidden->Visible = false;
  auto* linked = new cls_Marker(&frame);
  linked->Value = 1;
  linked->Link(&live);
  frame.Markers.Add(own);
  frame.Markers.Add(hidden);
  frame.Markers.Add(linked);
  cls_Columns columns;
  Columns(columns);
  EXPECT_EQ(columns.Title, "Run");
  EXPECT_EQ(columns.XLabel, "time");
  EXPECT_EQ(columns.YLabel, "volt");
  ASSERT_EQ(columns.Markers.size(), 2u);
  EXPECT_DOUBLE_EQ(columns.Markers[0].Value, 2);
  EXPECT_TRUE(columns.Markers[0].Vertical);
  EXPECT_DOUBLE_EQ(columns.Markers[1].Value, 7.5);
  EXPECT_FALSE(columns.Markers[1].Vertical);
  // With no tracks the column list is empty, but title, axis labels and markers are still carried.
  EXPECT_TRUE(columns.empty());
}

// ---- Text export -----------------------------------------------------------------------

TEST_F(FrameExport, TextExportWritesTheColumns) {
  frame.Title = "Run";
  // v's abscissa is unevenly spaced and gets the column v_x; u's is evenly spaced and shows up
  // only as the index axis "n[]" inside u's header entry. Both have three samples, so row k holds
  // v_x, v and u at position k, for example "3\t3\t7" for k = 2.
  Add("v", {0, 1, 3}, {1, 2, 3});
  Add("u", {0, 1, 2}, {5, 6, 7}, "n");
  const std::string path = dir.File("frame.txt");
  EXPECT_TRUE(frame.ExportToText(path, '\t'));
  EXPECT_EQ(LinesOf(path), (Lines{"#title Run", "#header <v_x><v(v_x)><u(n[])>", "0\t1\t5", "1\t2\t6", "3\t3\t7"}));
  // It reads back into the same tracks.
  cls_Frame copy(&host);
  // Reading the file back must rebuild both tracks with their samples, names and the title, so the
  // header carries everything needed to undo the export.
  tavtest::LoadDataFile(copy, path);
  ASSERT_EQ(copy.Tracks.size(), 2u);
  const auto& v = dynamic_cast<const cls_DataFnTrack&>(*copy.Tracks.front());
  EXPECT_EQ(v.XValues(), (Values{0, 1, 3}));
  EXPECT_EQ(v.YValues(), (Values{1, 2, 3}));
  EXPECT_EQ(copy.Tracks.back()->Name, "u");
  EXPECT_EQ(copy.Title, "Run");
}

TEST_F(FrameExport, TextExportOfBracketedNamesReadsBackIntoTheSameTracks) {
  struct Case {
    const char* name;
    std::string track, abscissa;
    Values xs;
    std::string abscissaAfter;
  };
  // Each case writes a bracketed track name or abscissa name. The track name survives (escaped in
  // the header). The abscissa name survives with every bracket turned into "_": "t(s)" becomes
  // "t_s_", and "n[1]" on an evenly spaced track becomes "n_1_".
  const Case cases[] = {
      {"abscissa column named after the track", "w(1)", "", {0, 1, 3}, "w_1__x"},
      {"abscissa column of a bracketed name", "U[V]", "t(s)", {0, 1, 3}, "t_s_"},
      {"index axis of a bracketed name", "speed (rpm)", "n[1]", {0, 1, 2}, "n_1_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the frame so each case exports exactly one track into the same, overwritten file.
    frame.ClearTracks();
    Add(c.track, c.xs, {1, 2, 3}, c.abscissa);
    const std::string path = dir.File("frame.txt");
    frame.ExportToText(path, '\t');
    cls_Frame copy(&host);
    tavtest::LoadDataFile(copy, path);
    ASSERT_EQ(copy.Tracks.size(), 1u);
    const auto& t = dynamic_cast<const cls_DataFnTrack&>(*copy.Tracks.front());
    EXPECT_EQ(t.Name, c.track);
    EXPECT_EQ(t.AbscissaName, c.abscissaAfter);
    EXPECT_EQ(t.XValues(), c.xs);
    EXPECT_EQ(t.YValues(), (Values{1, 2, 3}));
  }
}

// Samples read back bit for bit, in rows and in one session per column.
TEST_F(FrameExport, TextExportReadsBackBitForBit) {
  // Extreme doubles: the largest finite value and its negative, a negative zero, the smallest
  // subnormal, 0.1 + 0.2 (which is not 0.3), 1/3, an integer above 2^53, and 1e21. These fail
  // unless each value is written with enough digits to read back unchanged.
  const Values xs = {-1.7976931348623157e308, -0.0, 5e-324, 1e-7, 0.1 + 0.2, 1.0 / 3, 123456789012345678.0, 1e21,
                     1.7976931348623157e308};
  const Values ys = {1.0 / 3, 0.1 + 0.2, nms_TavCommon::NaN, -0.0, 1e21, 1e-7, 123456789012345678.0, 5e-324, -2.5};
  Add("a", xs, ys);
  // Compares bit patterns rather than doubles, because == treats -0.0 as equal to 0.0 and a NaN as
  // unequal to itself.
  auto bits = [](const Values& values) {
    std::vector<std::uint64_t> out;
    for (double v : values) out.push_back(std::bit_cast<std::uint64_t>(v));
    return out;
  };
  // A tab gives one table of rows; '\0' gives one session per column. Both layouts must keep every
  // bit.
  for (const char delimiter : {'\t', '\0'}) {
    SCOPED_TRACE(static_cast<int>(delimiter));
    const std::string path = dir.File("frame.txt");
    frame.ExportToText(path, delimiter);
    cls_Frame copy(&host);
    tavtest::LoadDataFile(copy, path);
    ASSERT_EQ(copy.Tracks.size(), 1u);
    const auto& t = dynamic_cast<const cls_DataFnTrack&>(*copy.Tracks.front());
    EXPECT_EQ(bits(t.XValues()), bits(xs));
    EXPECT_EQ(bits(t.YValues()), bits(ys));
  }
}

// Names and titles that the format cannot carry as they stand are written so that they
// read back as written; a second export of what was read is the same file.
TEST_F(FrameExport, TextExportOfAwkwardNamesAndTitlesReadsBackAsWritten) {
  struct Case {
    std::string track, abscissa;          // as given
    std::string trackRead, abscissaRead;  // as read back
  };
  const std::vector<Case> cases = {
      {"a//b", "t//s", "a_/b", "t_/s"},
      {"a/*b*/c", "/*", "a_*b*/c", "_*"},
      {"#1", "#", "#1", "#"},
      {"<a>", "<t>", "_a_", "_t_"},
      {"f(x)[1]", "t(s)", "f(x)[1]", "t_s_"},
      {"{z}", "{u}", "_z_", "_u_"},
      {"a\\b", "t\\s", "a_b", "t_s"},
      {"say \"hi\" 'x'", "'t'", "say \"hi\" 'x'", "'t'"},
      {"  padded  ", "  t  ", "padded", "t"},
      {"\xCE\xA9 \xC2\xB5s", "\xC2\xB5s", "\xCE\xA9 \xC2\xB5s", "\xC2\xB5s"},
      {"two\nlines", "t\r\nu", "two lines", "t  u"},
  };
  // The last x value, 3 + k, differs in every case, so no two tracks share abscissa values, and
  // the read-back x values show which case landed in which position.
  for (std::size_t k = 0; k < cases.size(); ++k)
    Add(cases[k].track, {0, 1, 3 + static_cast<double>(k)}, {1, 2, 3}, cases[k].abscissa);
  frame.Title = "Run // 3 /* final */";
  frame.Axes->XLabel = "time\n[s]";
  frame.Axes->YLabel = "  <U> (V) \\ #  ";
  const std::string path = dir.File("frame.txt");
  frame.ExportToText(path, '\t');
  cls_Frame copy(&host);
  tavtest::LoadDataFile(copy, path);
  EXPECT_EQ(copy.Title, "Run _/ 3 _* final */");
  EXPECT_EQ(copy.Axes->XLabel, "time [s]");
  EXPECT_EQ(copy.Axes->YLabel, "<U> (V) \\ #");
  ASSERT_EQ(copy.Tracks.size(), cases.size());
  auto track = copy.Tracks.begin();
  for (std::size_t k = 0; k < cases.size(); ++k, ++track) {
    SCOPED_TRACE(cases[k].track);
    const auto& t = dynamic_cast<const cls_DataFnTrack&>(**track);
    EXPECT_EQ(t.Name, cases[k].trackRead);
    EXPECT_EQ(t.AbscissaName, cases[k].abscissaRead);
    EXPECT_EQ(t.XValues(), (Values{0, 1, 3 + static_cast<double>(k)}));
    EXPECT_EQ(t.YValues(), (Values{1, 2, 3}));
  }
  // Exporting what was read must give the identical file. The rewritten names are therefore
  // already in a form the exporter leaves alone, so repeated round trips do not keep changing
  // them.
  const std::string again = dir.File("again.txt");
  copy.ExportToText(again, '\t');
  EXPECT_EQ(tavtest::ReadFile(again), tavtest::ReadFile(path));
}

// Names that differ only in what the format does not carry, and a name of blanks, export
// into a file that reads: every column has a name of its own.
TEST_F(FrameExport, TextExportOfNamesThatCarryAlikeReads) {
  // "y " trims to "y", so the second track becomes "y_2". That collides with the third track's own
  // name, which is pushed on to "y_2_2". The track renamed to a blank reads back as "y_3". The
  // first two share evenly spaced x values, so they read back with no abscissa name. The last two
  // share the same uneven values and a blank abscissa name, so one column "y_2_x" serves both.
  Add("y", {0, 1, 2}, {1, 2, 3});
  Add("y ", {0, 1, 2}, {4, 5, 6});
  Add("y_2", {0, 1, 3}, {7, 8, 9}, "   ");
  Add("z", {0, 1, 3}, {1, 1, 1})->Name = " ";
  for (const char delimiter : {'\t', '\0'}) {
    SCOPED_TRACE(static_cast<int>(delimiter));
    const std::string path = dir.File("frame.txt");
    frame.ExportToText(path, delimiter);
    cls_Frame copy(&host);
    tavtest::LoadDataFile(copy, path);
    std::vector<std::string> names, abscissas;
    for (const cls_Track* t : copy.Tracks) {
      names.push_back(t->Name);
      abscissas.push_back(t->AbscissaName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"y", "y_2", "y_2_2", "y_3"}));
    EXPECT_EQ(abscissas, (std::vector<std::string>{"", "", "y_2_x", "y_2_x"}));
    // The last track's values {1, 1, 1} show that the track with the blank name came back and was
    // not dropped.
    EXPECT_EQ(dynamic_cast<const cls_DataFnTrack&>(*copy.Tracks.back()).YValues(), (Values{1, 1, 1}));
  }
}

TEST_F(FrameExport, TextExportWithoutDelimiterWritesOneSessionPerColumn) {
  Add("v", {0, 1, 3}, {1, 2, 3});
  const std::string path = dir.File("frame.txt");
  // Delimiter 0 writes each column as its own session, with its own header and a closing blank
  // line, after one "#title " line that is written even when the title is empty.
  frame.ExportToText(path, 0);
  EXPECT_EQ(LinesOf(path), (Lines{"#title ", "#header <v_x>", "0", "1", "3", "", "#header <v(v_x)>", "1", "2", "3", ""}));
}

TEST_F(FrameExport, AFailedWriteRaisesAndLeavesNoFileBehind) {
  Add("v", {0, 1, 3}, {1, 2, 3});
  struct Case {
    const char* name;
    std::string path;
  };
  // Two ways for creation to fail: a parent folder that does not exist, and a path that names an
  // existing folder.
  std::filesystem::create_directory(dir.File("folder"));
  const Case cases[] = {{"missing folder", dir.File("missing/frame.txt")}, {"a folder in the way", dir.File("folder")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool matlab : {false, true}) {
      // ADD_FAILURE is reached only if the export returned normally. Any exception other than
      // EInOutError escapes and fails the case on its own.
      try {
        if (matlab)
          frame.ExportToMatlab(c.path);
        else
          frame.ExportToText(c.path, '\t');
        ADD_FAILURE() << "no error";
      } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message, "Cannot create file \"" + c.path + "\"");
      }
    }
  }
  // After all four failed exports the folder still holds only the folder made above, still a
  // folder. No partial or temporary file is left behind, and the folder in the way is not
  // replaced.
  EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"folder"}));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
}

TEST_F(FrameExport, AnExportThroughALinkReplacesTheLinkedFile) {
  // The link points at an existing file with content "old", so the export has to write through the
  // link and not over it.
  const std::string target = dir.Write("target.txt", "old");
  const std::string link = dir.File("link.txt");
  std::filesystem::create_symlink(target, link);
  Add("v", {0, 1, 3}, {1, 2, 3});
  frame.ExportToText(link, '\t');
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // Five lines (title, header, three rows) land in the target file, while the link remains a link
  // and no third file appears beside them.
  EXPECT_EQ(LinesOf(target).size(), 5u);
  std::vector<std::string> files = FilesInDir();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"link.txt", "target.txt"}));
}

TEST_F(FrameExport, AnExportReplacesAnOlderFileWhole) {
  // The old file is 10000 bytes, far longer than the export. Exactly five lines afterwards shows
  // nothing of the old tail survives, which an in-place write that did not truncate would leave.
  const std::string path = dir.Write("frame.txt", std::string(10000, 'x'));
  Add("v", {0, 1, 3}, {1, 2, 3});
  frame.ExportToText(path, '\t');
  EXPECT_EQ(LinesOf(path).size(), 5u);
  EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"frame.txt"}));
}

namespace {

// "ok", or the message of the error the export raised.
std::string ExportOutcome(cls_Frame& frame, const std::string& path, bool matlab) {
  // Only EInOutError is turned into its message, so an unexpected exception type still fails the
  // calling case.
  try {
    if (matlab)
      frame.ExportToMatlab(path);
    else
      frame.ExportToText(path, '\t');
    return "ok";
  } catch (const EInOutError& e) {
    return e.Message;
  }
}

// The bytes of the same export into a new plain file of the same name (an m-file's
// function is named after its file), in a folder of this process's own: the test's folder
// may be the unprivileged user's by then, which the writer refuses to enter for another
// user in a shared temporary folder.
std::string PlainExport(cls_Frame& frame, bool matlab, const std::string& name) {
  // A fresh folder owned by this process, removed when the function returns after the bytes are
  // read. Keeping the caller's file name matters because the m-file's function name is taken from
  // it.
  const tavtest::TempDir plain;
  const std::string path = plain.File(name);
  EXPECT_EQ(ExportOutcome(frame, path, matlab), "ok");
  return tavtest::ReadFile(path);
}

}  // namespace

// Root may write into write-protected files: the export runs as an ordinary user.
TEST_F(FrameExport, AWriteProtectedFileIsRefusedAndKept) {
  Add("v", {0, 1, 3}, {1, 2, 3});
  // Mode 0444 is read-only for owner, group and others. Root ignores it, which is why the export
  // below runs as the unprivileged user.
  const std::string path = dir.Write("frame.txt", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // The user now owns the folder and could create or rename entries there, so the refusal has to
  // come from the file's own mode rather than from the folder.
  tavtest::GiveToUnprivilegedUser(dir.Path());
  for (bool matlab : {false, true}) {
    SCOPED_TRACE(matlab ? "m-file" : "text");
    EXPECT_EQ(tavtest::AsUnprivilegedUser([&] { return ExportOutcome(frame, path, matlab); }),
              "Cannot create file \"" + path + "\"");
    // Each failed export leaves both the content "old" and the mode 0444 in place. The folder
    // listing afterwards shows no stray temporary file.
    EXPECT_EQ(tavtest::ReadFile(path), "old");
    EXPECT_EQ(tavtest::ModeOf(path), 0444);
  }
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), Lines{"frame.txt"});
}

// A folder that takes no new file still lets the user write a file of his in it.
TEST_F(FrameExport, AFileInAFolderThatTakesNoNewFileIsWritten) {
  Add("v", {0, 1, 3}, {1, 2, 3});
  // The target file is written while the folder is still open, so it exists before the folder is
  // closed.
  std::filesystem::create_directory(dir.File("closed"));
  const std::string path = dir.Write("closed/frame.txt", "old");
  tavtest::GiveToUnprivilegedUser(dir.Path());
  // Mode 0555 lets the folder be read and entered but not changed: no entry can be created,
  // renamed or removed in it. An export that needed a new entry beside the target would fail here.
  ASSERT_EQ(::chmod(dir.File("closed").c_str(), 0555), 0);
  for (bool matlab : {false, true}) {
    SCOPED_TRACE(matlab ? "m-file" : "text");
    EXPECT_EQ(tavtest::AsUnprivilegedUser([&] { return ExportOutcome(frame, path, matlab); }), "ok");
    // Success alone is not enough: the bytes must equal an export into a brand-new file, so
    // nothing of "old" may remain.
    EXPECT_EQ(tavtest::ReadFile(path), PlainExport(frame, matlab, "frame.txt"));
  }
  EXPECT_EQ(tavtest::FilesIn(dir.File("closed")), Lines{"frame.txt"});
  // Gives the folder its write permission back so its contents can be removed afterwards.
  ASSERT_EQ(::chmod(dir.File("closed").c_str(), 0755), 0);
}

TEST_F(FrameExport, AFifoStaysAFifo) {
  Add("v", {0, 1, 3}, {1, 2, 3});
  const std::string path = dir.File("pipe");
  // Mode 0600 lets the owner read and write the FIFO.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // A reader that is there already: the export's open does not wait.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(ExportOutcome(frame, path, false), "ok");
  // The buffer is zeroed, and a failed or empty read (n <= 0) turns into an empty string instead
  // of reading garbage. One 256-byte read suffices for this three-row export.
  char buffer[256] = {};
  const ssize_t n = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  // The export must write into the FIFO, leaving it a FIFO, rather than replacing it with a
  // regular file of the same name.
  EXPECT_TRUE(std::filesystem::is_fifo(path));
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), Lines{"pipe"});
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), PlainExport(frame, false, "pipe"));
}

TEST_F(FrameExport, ANameOf250BytesIsWritten) {
  Add("v", {0, 1, 3}, {1, 2, 3});
  // 248 characters plus ".m" make 250 bytes, just under the usual 255-byte file name limit. Any
  // longer name the export derived from it in the same folder would not fit.
  const std::string name = std::string(248, 'f') + ".m";
  for (bool matlab : {false, true}) {
    SCOPED_TRACE(matlab ? "m-file" : "text");
    EXPECT_EQ(ExportOutcome(frame, dir.File(name), matlab), "ok");
    EXPECT_EQ(tavtest::ReadFile(dir.File(name)), PlainExport(frame, matlab, name));
  }
  // Both exports wrote over the same name, and nothing else is left in the folder.
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), Lines{name});
}

// ---- MATLAB export ---------------------------------------------------------------------

TEST_F(FrameExport, MatlabFileOfASmallFrame) {
  frame.Title = "Bob's run";
  frame.Axes->XLabel = "time";
  // a's x values 0 to 1.5 in steps of 0.5 are evenly spaced, so its abscissa field is written as
  // the range (0:0.5:1.5)'. b's 0, 1, 3 are not, so b_x is a column vector. a's header line cites
  // its abscissa name "n", while b's cites its generated field b_x.
  cls_DataFnTrack* a = Add("a", {0, 0.5, 1, 1.5}, {1, 2, 3, 5}, "n");
  a->XQuantity.Unit = "s";
  a->YQuantity.Unit = "V";
  Add("b", {0, 1, 3}, {0, 1, 0});
  const std::string path = dir.File("frame.m");
  EXPECT_TRUE(frame.ExportToMatlab(path));
  // S is the struct name, taken from the frame's name; F is the function name, taken from the file
  // name. N, the frame's serial, is the default figure handle.
  const std::string S = frame.GetName(), F = "frame", N = std::to_string(frame.Serial);
  // The banner lines are 59 "%" signs. The section separators are "%" followed by 58 dashes, so
  // both are 59 characters long.
  const std::string percent(59, '%'), dashes = "%" + std::string(58, '-');
  // The apostrophe in the title stays single in the comment header but is doubled inside the
  // title() call, because a single-quoted MATLAB string needs '' for each quote.
  const Lines expected = {
      percent,
      "%",
      "% Tavrion auto-generated m-file (16.12.2026 - 14:03:07.123)",
      "% This function loads in workspace " + S + " tracks data",
      "% Frame title is: Bob's run",
      "% Input: a figure handle, put 0 to disable plot",
      "% Output: a struct containing data",
      "%",
      "% Usage:",
      "% >>" + S + " = " + F + "();",
      "% Specifying an existing figure handle for plot:",
      "% >>" + S + " = " + F + "(2);",
      "% To disable plot:",
      "% >>" + S + " = " + F + "(0);",
      "% Access data through struct syntax '" + S + ".fieldname'",
      "% >> myvar = " + S + ".a;",
      "% >> plot(" + S + ".a_x, " + S + ".a);",
      "% To see actual available fields, just type:",
      "% >> " + S,
      "%",
      percent,
      "function " + S + " = " + F + "(figID)",
      "",
      dashes,
      "% -- Input arguments, default values",
      "if ( nargin < 1 ) figID = " + N + ";",
      "elseif ( nargin > 1 )",
      "    disp('Usage: " + S + " = " + F + "(figID)');",
      "    return",
      "end",
      "",
      dashes,
      "% -- Data section",
      "disp('Loading Tavrion " + S + " datas...')",
      "",
      "% This is the independent variable of " + S + ".a [s]",
      S + ".a_x = (0:0.5:1.5)';",
      "% This is the track a [V] linked to n",
      S + ".a = [1;2;3;5];",
      "",
      "% This is an independent variable ",
      S + ".b_x = [0;1;3];",
      "",
      "% This is the track b  linked to b_x",
      S + ".b = [0;1;0];",
      "",
      "disp('...Done')",
      "",
      dashes,
      "% -- Plot section",
      "if ( figID > 0 )",
      "    disp('Preparing plots...')",
      "    figure(figID);",
      "    grid on;",
      "    hold on;",
      "    plot(" + S + ".a_x," + S + ".a," + S + ".b_x," + S + ".b);",
      "    h = legend('a','b');",
      "    set(h,'Interpreter','none');",
      "    h = title('" + S + " (Bob''s run)');",
      "    set(h,'Interpreter','none');",
      "    xlabel('time');",
      "    hold off;",
      "    disp('...Done')",
      "end",
  };
  // A whole-file comparison: order, blank lines and the time stamp line all count. The stamp is
  // fixed only because the fixture's scripted clock supplies the time.
  EXPECT_EQ(LinesOf(path), expected);
}

TEST_F(FrameExport, MatlabNumbersUseAPointWhateverTheDecimalSeparator) {
  // The decimal separator is a comma while this guard lives, yet every number in the m-file must
  // still use a point, or MATLAB would read the commas as element separators.
  ScopedDecimalSeparator comma(',');
  Add("a", {0, 0.25, 0.5, 0.75}, {1.5, 2, 3, 5});
  Add("b", {0, 1.5, 3.25}, {0.125, 1, 0});
  const std::string path = dir.File("frame.m");
  frame.ExportToMatlab(path);
  const std::string S = frame.GetName();
  const Lines lines = LinesOf(path);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  // 0, 0.25, 0.5, 0.75 are exactly first + k·step in binary, so a's abscissa is still written as a
  // range.
  EXPECT_TRUE(has(S + ".a_x = (0:0.25:0.75)';"));
  EXPECT_TRUE(has(S + ".a = [1.5;2;3;5];"));
  EXPECT_TRUE(has(S + ".b_x = [0;1.5;3.25];"));
  EXPECT_TRUE(has(S + ".b = [0.125;1;0];"));
}

// Samples and the index range are the shortest texts that read back as the same doubles;
// the undefined value is a number like any other.
TEST_F(FrameExport, MatlabNumbersAreExact) {
  // a's x values look evenly spaced, but 0.30000000000000004 is not what the range would produce,
  // so they must be written one by one. The y values mix 1/3, 0.1 + 0.2, the frame's undefined
  // value and a negative zero.
  Add("a", {0, 0.1, 0.2, 0.30000000000000004}, {1.0 / 3, 0.1 + 0.2, nms_TavCommon::NaN, -0.0});
  Add("b", {0, 1e21, 1.7976931348623157e308}, {5e-324, 1e-7, 123456789012345678.0});
  const std::string path = dir.File("frame.m");
  frame.ExportToMatlab(path);
  const std::string S = frame.GetName();
  const Lines lines = LinesOf(path);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  // 0.2 is not 0.30000000000000004 - 0.1, as MATLAB takes it: no range.
  EXPECT_TRUE(has(S + ".a_x = [0;0.1;0.2;0.30000000000000004];"));
  // Numbers use the shortest form that reads back to the same double. Negative zero keeps its sign
  // as "-0". The undefined value is written as the ordinary number it is.
  EXPECT_TRUE(has(S + ".a = [0.3333333333333333;0.30000000000000004;1.2345678912345678E208;-0];"));
  // Exponents use an upper-case "E". The largest double is written with all 17 significant digits
  // it needs.
  EXPECT_TRUE(has(S + ".b_x = [0;1E21;1.7976931348623157E308];"));
  EXPECT_TRUE(has(S + ".b = [5E-324;1E-7;1.2345678901234568E17];"));
}

TEST_F(FrameExport, MatlabFieldsAreDistinctWhenNamesMapToOneIdentifier) {
  // "a b" and "a_b" both turn into the identifier a_b, so the second gets a_b_2. Both have x
  // values 0, 1, 3, so they share the field a_b_x.
  Add("a b", {0, 1, 3}, {1, 2, 4});
  Add("a_b", {0, 1, 3}, {4, 5, 7});
  Add("c", {0, 1, 2}, {0, 0, 0});
  Add("c_x", {0, 1, 2}, {1, 1, 1});
  const std::string path = dir.File("frame.m");
  frame.ExportToMatlab(path);
  const std::string S = frame.GetName();
  const Lines lines = LinesOf(path);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has(S + ".a_b_x = [0;1;3];"));
  EXPECT_TRUE(has(S + ".a_b = [1;2;4];"));
  EXPECT_TRUE(has(S + ".a_b_2 = [4;5;7];"));
  // The indexed c claims c_x for its abscissa, so the track named c_x gets c_x_2.
  EXPECT_TRUE(has(S + ".c_x = (0:1:2)';"));
  EXPECT_TRUE(has(S + ".c_x_2_x = (0:1:2)';"));
  EXPECT_TRUE(has(S + ".c_x_2 = [1;1;1];"));
  // The plot call pairs each track with its own abscissa field, in track order: the two a_b tracks
  // both use a_b_x, while c and c_x_2 each use their own range.
  EXPECT_TRUE(has("    plot(" + S + ".a_b_x," + S + ".a_b," + S + ".a_b_x," + S + ".a_b_2," + S + ".c_x," + S + ".c," +
                  S + ".c_x_2_x," + S + ".c_x_2);"));
  // The legend keeps the tracks' real names, not their field names.
  EXPECT_TRUE(has("    h = legend('a b','a_b','c','c_x');"));
}

// Every field is a valid MATLAB identifier: a letter first, then letters, digits and "_", at
// most 63 characters, no keyword, none twice.
TEST_F(FrameExport, MatlabFieldsAreValidIdentifiers) {
  const std::string long70(70, 'a');
  // Ten names, each breaking a rule for MATLAB identifiers: a leading digit, non-ASCII bytes, a
  // leading "_", the keywords "end" and "for", and two names longer than 63 characters. "End" is
  // included because keywords are case-sensitive, so it needs no change.
  const std::vector<std::string> tracks = {"2nd run", "\xCE\xA9", "\xCE\xA9\xCE\xA9", "_a",          "end",
                                           "for",     "End",      "w(1)",             long70 + "b", long70 + "c"};
  // "for" and the second long name get evenly spaced x values, so each also gets an index-range
  // abscissa field. The others share the single abscissa column "t".
  for (const std::string& name : tracks)
    if (name == "for" || name == long70 + "c")
      Add(name, {0, 1, 2}, {1, 1, 1});  // indexed: it has an _x field too
    else
      Add(name, {0, 1, 3}, {1, 1, 1}, "t");
  const std::string path = dir.File("frame.m");
  frame.ExportToMatlab(path);
  const std::string S = frame.GetName();
  const Lines lines = LinesOf(path);
  std::vector<std::string> fields;
  for (const std::string& line : lines)
    if (line.rfind(S + ".", 0) == 0) fields.push_back(line.substr(S.size() + 1, line.find(" = ") - S.size() - 1));
  const std::string a61(61, 'a');
  // "t" comes first, written once for every track that shares it. A name with a bad first
  // character gets an "x" in front ("x2nd_run", "xend"), and other bad characters become "_". The
  // first long name is cut to 63 a's; the second, which collides with it, ends up with 61 a's,
  // plus "_x" for its abscissa.
  EXPECT_EQ(fields, (std::vector<std::string>{"t", "x2nd_run", "x_", "x__", "x_a", "xend", "xfor_x", "xfor", "End",
                                              "w_1_", std::string(63, 'a'), a61 + "_x", a61}));
  std::set<std::string> distinct(fields.begin(), fields.end());
  EXPECT_EQ(distinct.size(), fields.size());
  for (const std::string& f : fields) {
    SCOPED_TRACE(f);
    EXPECT_LE(f.size(), 63u);
    ASSERT_FALSE(f.empty());
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(f.front())));
    EXPECT_EQ(f.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"), std::string::npos);
  }
  // The legend shows the names themselves.
  std::string legend = "    h = legend(";
  for (const std::string& name : tracks) legend += "'" + name + "',";
  // Turns the last comma into the closing bracket, so the ten names read 'n1',...,'n10').
  legend.back() = ')';
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), legend + ";") != lines.end());
}

// Long names that agree in their first 63 characters still get fields of their own.
TEST_F(FrameExport, MatlabFieldsOfLongNamesStayDistinct) {
  const std::string long70(70, 'a');
  Add(long70 + "1", {0, 1, 3}, {1, 2, 4}, "t");
  Add(long70 + "2", {0, 1, 3}, {4, 5, 7}, "t");
  Add(long70 + "3", {0, 1, 3}, {7, 8, 10}, "t");
  const std::string path = dir.File("frame.m");
  frame.ExportToMatlab(path);
  const std::string S = frame.GetName();
  const Lines lines = LinesOf(path);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has(S + "." + std::string(63, 'a') + " = [1;2;4];"));
  EXPECT_TRUE(has(S + "." + std::string(61, 'a') + "_2 = [4;5;7];"));
  EXPECT_TRUE(has(S + "." + std::string(61, 'a') + "_3 = [7;8;10];"));
}

// Even with no tracks the file must define the function, set the default figure handle and create
// an empty struct, so a caller gets a struct back.
TEST_F(FrameExport, MatlabFileOfAnEmptyFrameStillRuns) {
  const std::string path = dir.File("frame.m");
  frame.ExportToMatlab(path);
  const std::string S = frame.GetName();
  const Lines lines = LinesOf(path);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("function " + S + " = frame(figID)"));
  EXPECT_TRUE(has("if ( nargin < 1 ) figID = " + std::to_string(frame.Serial) + ";"));
  EXPECT_TRUE(has(S + " = struct();"));
  for (const std::string& line : lines) {
    // The only "plot(" allowed is in a usage comment "% >> plot(", where it starts at position 5
    // after the 5 characters "% >> ". Any other line must hold no plot call, since there is
    // nothing to plot.
    EXPECT_EQ(line.find("plot("), line.find("% >> plot(") == std::string::npos ? std::string::npos : 5u) << line;
    EXPECT_EQ(line.find("legend("), std::string::npos) << line;
  }
  // With an empty title the plot title is the struct name alone, with no bracketed title after it.
  EXPECT_TRUE(has("    h = title('" + S + "');"));
}

namespace {

// The path of a program found on PATH, or "".
std::string FindProgram(const std::string& name) {
  // Without PATH nothing can be found and the result is "".
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  std::vector<std::string> folders;
  // Splits PATH on ":" and checks each folder for a regular file of that name. Empty entries are
  // skipped, and the error_code form keeps an unreadable folder from throwing. The executable bit
  // is not checked.
  nms_TavCommon::SplitText(folders, path, ':');
  for (const std::string& folder : folders) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_regular_file(candidate, error)) return candidate.string();
  }
  return "";
}

}  // namespace

// The lines of an m-file's header that show how to call it, without their "% >>".
std::vector<std::string> UsageLines(const Lines& lines) {
  // Keeps every header line that starts with "% >>", drops those four characters and trims. For
  // the small-frame layout above this gives six lines, from "S = F();" to "S".
  std::vector<std::string> usage;
  for (const std::string& line : lines)
    if (line.rfind("% >>", 0) == 0) usage.push_back(nms_TavCommon::Trim(line.substr(4)));
  return usage;
}

// Every usage line of the header runs in Octave as it stands, plots included (on a virtual
// screen, with invisible figures), for the file of a quick export (named after the frame)
// and for a file named in the export dialog.
TEST_F(FrameExport, MatlabFileRunsInOctave) {
  // Both programs are required. A missing one fails the case with a hint instead of skipping it.
  const std::string octave = FindProgram("octave-cli"), xvfb = FindProgram("xvfb-run");
  ASSERT_FALSE(octave.empty()) << "octave-cli is missing: scripts/setup installs it (package octave)";
  ASSERT_FALSE(xvfb.empty()) << "xvfb-run is missing: scripts/setup installs it (package xvfb)";
  frame.Title = "It's a test";
  Add("a b", {0, 0.5, 1, 1.5}, {1, 2, 3, 5});
  Add("a_b", {0, 1, 3}, {0.25, 1, 0});
  // Figures are created invisible, so the plotting usage lines run under the virtual screen
  // without showing anything.
  std::string script = "set(0, 'defaultfigurevisible', 'off');\n";
  int usageLines = 0;
  // Two exports: one named after the frame's name, and one with an unrelated name. The usage lines
  // must call whatever function each file actually defines.
  for (const std::string& file : {frame.GetName() + ".m", std::string("servo_run.m")}) {
    const std::string folder = dir.File(file + ".d");
    std::filesystem::create_directory(folder);
    frame.ExportToMatlab(folder + "/" + file);
    const std::vector<std::string> usage = UsageLines(LinesOf(folder + "/" + file));
    ASSERT_FALSE(usage.empty());
    // The struct variable is the first word of the first usage line, for example "S" in "S =
    // F();".
    const std::string s = usage.front().substr(0, usage.front().find(' '));
    script += "cd('" + folder + "');\n";
    for (const std::string& line : usage) script += line + "\n";
    // Prints values that show the fields hold the right data. "a b" has an evenly spaced abscissa,
    // so a_b_x(2) is 0.5; a_b(4) is 5; a_b_2(1) is 0.25. The four fields are a_b_x, a_b, a_b_2_x
    // and a_b_2.
    script += "printf('%s %g %g %g %d\\n', '" + file + "', " + s + ".a_b(4), " + s + ".a_b_2(1), " + s +
              ".a_b_x(2), numel(fieldnames(" + s + ")));\n";
    usageLines += static_cast<int>(usage.size());
  }
  // Each file has six usage lines, as counted by UsageLines.
  EXPECT_EQ(usageLines, 2 * 6);
  const std::string scriptPath = dir.Write("usage.m", script);
  const std::string out = dir.File("out.txt");
  // timeout stops a hung Octave after 120 seconds. xvfb-run -a picks a free display. Both output
  // streams go to out.txt, so a failure shows the script and everything Octave printed.
  const std::string command = "timeout 120 '" + xvfb + "' -a '" + octave + "' --no-gui --norc --quiet '" + scriptPath +
                              "' > '" + out + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << script << tavtest::ReadFile(out);
  const std::string output = tavtest::ReadFile(out);
  EXPECT_NE(output.find(frame.GetName() + ".m 5 0.25 0.5 4"), std::string::npos) << output;
  EXPECT_NE(output.find("servo_run.m 5 0.25 0.5 4"), std::string::npos) << output;
  // Octave reports an unknown variable or function as "undefined". Its absence shows that every
  // usage line referred to a name the file really defines.
  EXPECT_EQ(output.find("undefined"), std::string::npos) << output;
}

// A file name that MATLAB cannot call keeps the frame's function name, and the log says
// how to call it; the usage lines name the function the file holds.
TEST_F(FrameExport, MatlabFileOfANameNoFunctionTakesSaysHowToCallIt) {
  TStringList lines;
  // Resets the log's shared state and routes this log into lines, so the warnings of each export
  // can be searched.
  cls_Log::ResetForTests();
  cls_Log log("Test", &lines);
  host.Log = &log;
  Add("v", {0, 1, 3}, {1, 2, 3});
  struct Case {
    const char* File;
    std::string Function, Struct;
    bool Warned;
  };
  const std::string name = frame.GetName();
  // "run_2" is a valid function name and is used as is. A space, a leading digit or the keyword
  // "end" make the file name unusable. Those files define "Load" + the frame's name and log a
  // warning naming that file to rename to. The struct name always stays the frame's name.
  const Case cases[] = {
      {"run_2.m", "run_2", name, false},
      {"my run.m", "Load" + name, name, true},
      {"2nd.m", "Load" + name, name, true},
      {"end.m", "Load" + name, name, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    // Cleared before each export, so a warning found belongs to this case's export alone.
    lines.Clear();
    const std::string path = dir.File(c.File);
    frame.ExportToMatlab(path);
    const Lines m = LinesOf(path);
    EXPECT_NE(std::find(m.begin(), m.end(), "function " + c.Struct + " = " + c.Function + "(figID)"), m.end());
    EXPECT_NE(std::find(m.begin(), m.end(), "% >>" + c.Struct + " = " + c.Function + "();"), m.end());
    // The warning names the file without ".m", for example "my run" for "my run.m".
    const std::string warning = "The m-file name " + WithoutExtension(std::string(c.File)) +
                                " is not a valid function name";
    const bool warned = std::any_of(lines.Lines().begin(), lines.Lines().end(), [&](const std::string& l) {
      return l.find(warning) != std::string::npos && l.find("rename the file to Load" + name + ".m") != std::string::npos;
    });
    EXPECT_EQ(warned, c.Warned);
  }
}

// A file with empty fields exports what its tracks kept, each value against its own
// abscissa, and reads back into the same tracks.
TEST_F(FrameExport, ACsvWithMissingValuesExportsAndReadsBackItsRows) {
  // Rows with empty fields leave each track with only its own samples, so the two tracks end up
  // with different abscissas.
  tavtest::LoadDataFile(frame, tavtest::DataPath("data/csv_missing_values.txt"));
  ASSERT_EQ(frame.Tracks.size(), 2u);
  for (const char delimiter : {'\t', '\0'}) {
    SCOPED_TRACE(static_cast<int>(delimiter));
    const std::string path = dir.File("frame.txt");
    frame.ExportToText(path, delimiter);
    cls_Frame copy(&host);
    tavtest::LoadDataFile(copy, path);
    ASSERT_EQ(copy.Tracks.size(), 2u);
    const auto& rain = dynamic_cast<const cls_DataFnTrack&>(*copy.Tracks.front());
    const auto& snow = dynamic_cast<const cls_DataFnTrack&>(*copy.Tracks.back());
    // rain and snow keep different x values after the round trip. Each is written against its own
    // abscissa rather than forced onto one shared set of rows.
    EXPECT_EQ(rain.XValues(), (Values{1991, 1992, 1994}));
    EXPECT_EQ(rain.YValues(), (Values{2.5, 3, 5}));
    EXPECT_EQ(snow.XValues(), (Values{1990, 1992, 1994}));
    EXPECT_EQ(snow.YValues(), (Values{5.3, 7, 9}));
  }
}

// Abscissas written as a range or a shared column read back as they were, whatever their
// size: a 1 ps track whose first sample is 0.2 fs late, and tiny abscissas whose steps
// differ by far less than 2.2e-16.
TEST_F(FrameExport, TinyStepsReadBackThroughTextAndMatlab) {
  // ps holds 100001 abscissas k·1e-12, except the first, which is 2e-16 instead of 0. So the
  // series is not first + k·step and must not be written as a range.
  Values ps(100001), ones(100001, 1);
  for (std::size_t k = 1; k < ps.size(); ++k) ps[k] = static_cast<double>(k) * 1e-12;
  ps[0] = 2e-16;
  struct Case {
    const char* Name;
    std::vector<std::pair<Values, Values>> Tracks;
    const char* MatlabLine;  // the first track's abscissas in the m-file
  };
  const Case cases[] = {
      {"late first sample", {{ps, ones}}, "[2E-16;1E-12;2E-12;"},
      {"tiny steps", {{{0, 1.3e-256, 2.6e-256}, {1, 2, 3}}, {{0, 1.3e-256, 1.13e-253}, {4, 5, 6}}},
       "[0;1.3E-256;1.13E-253];"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    cls_Frame source(&host);
    for (const auto& [xs, ys] : c.Tracks) {
      // Every track is named "t". Only x values are compared after reading back, so the renaming
      // that the duplicate names cause does not matter here.
      auto* track = new cls_DataFnTrack("t");
      for (std::size_t i = 0; i < xs.size(); ++i) track->AddSample(xs[i], ys[i]);
      source.AddTrack(track);
    }
    const std::string path = dir.File("tiny.txt");
    source.ExportToText(path, '\t');
    cls_Frame copy(&host);
    tavtest::LoadDataFile(copy, path);
    ASSERT_EQ(copy.Tracks.size(), c.Tracks.size());
    for (std::size_t i = 0; i < c.Tracks.size(); ++i) {
      // TrackAt returns an iterator-like handle, dereferenced twice to reach the track at position
      // i.
      const auto& t = dynamic_cast<const cls_DataFnTrack&>(**copy.TrackAt(static_cast<int>(i)));
      EXPECT_EQ(t.XValues(), c.Tracks[i].first) << i;
    }
    const std::string mfile = dir.File("tiny.m");
    source.ExportToMatlab(mfile);
    EXPECT_NE(tavtest::ReadFile(mfile).find(c.MatlabLine), std::string::npos);
  }
}

// An oscilloscope's CSV with a comma closing every row loads without the empty column, and
// the export writes only what was read: no placeholder row, no value made up. A track that
// lost every sample (cropped to nothing) has no row to be written in: the file holds no
// column of it, and the log says so.
TEST_F(FrameExport, TheTextExportWritesNoValueThatWasNeverRead) {
  TStringList lines;
  cls_Log::ResetForTests();
  cls_Log log("Test", &lines);
  host.Log = &log;
  tavtest::LoadDataFile(frame, tavtest::DataPath("data/oscilloscope_trailing_commas.csv"));
  ASSERT_EQ(frame.Tracks.size(), 2u);
  // e's x values run from 0.5 to 2.5, so cropping to [5, 6] removes every sample.
  cls_DataFnTrack* empty = Add("e", {0.5, 1.5, 2.5}, {1, 2, 3});
  double x1 = 5, x2 = 6;
  // Crop takes its bounds as non-const references, which is why they are named variables.
  empty->Crop(x1, x2);
  ASSERT_EQ(empty->PointsCount(), 0);
  struct Case {
    char Delimiter;
    Lines Want;
  };
  const Case cases[] = {
      {'\t', {"#title ", "#header <y([])><y \\(2\\)([])>", "0\t0.02", "1\t0.024", "2\t0.028", "3\t0.032"}},
      {'\0', {"#title ", "#header <y([])>", "0", "1", "2", "3", "", "#header <y \\(2\\)([])>", "0.02", "0.024", "0.028",
              "0.032", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Delimiter));
    lines.Clear();
    const std::string path = dir.File("scope.txt");
    frame.ExportToText(path, c.Delimiter);
    EXPECT_EQ(LinesOf(path), c.Want);
    // Exactly one log line per export, not one per row or per session, says that e was left out.
    EXPECT_EQ(std::count_if(lines.Lines().begin(), lines.Lines().end(),
                            [](const std::string& line) {
                              return line.find("(!)   --  Track e has no sample, so the file holds no column of it") !=
                                     std::string::npos;
                            }),
              1)
        << lines.Text("\n");
  }
}

namespace {

// Same bit-pattern view as the lambda above: -0.0 stays distinct from 0.0, and NaN stays
// comparable.
std::vector<std::uint64_t> BitsOf(const Values& values) {
  std::vector<std::uint64_t> out;
  for (double v : values) out.push_back(std::bit_cast<std::uint64_t>(v));
  return out;
}

}  // namespace

// Abscissas that look evenly spaced but are not first + k x step exactly (gnuplot's 21
// samples over [0, 1], a simulator's 2,001 times in steps of 1 us, both as the tools print
// them) are written as values; abscissas that are exactly so are still written as a range.
// Read back with our own parser, every abscissa is the one exported, bit for bit.
TEST_F(FrameExport, AbscissasAreWrittenAsARangeOnlyWhereItGivesThemBackExactly) {
  std::string times = "#header <time><v(time)>\n";
  for (int k = 0; k <= 2000; ++k) {
    char row[64];
    // %.15e prints 16 significant digits, the way such tools do. Each value read back is close to,
    // but not always exactly, k·1e-6.
    std::snprintf(row, sizeof row, "%.15e\t%d\n", k * 1e-6, k % 7);
    times += row;
  }
  std::string binary = "#header <t><v(t)>\n";
  // k·0.25 − 2 is exact in binary, and std::to_string prints it exactly with six decimals, for
  // example "-2.000000". These 40 values are exactly first + k·step.
  for (int k = 0; k < 40; ++k) binary += std::to_string(k * 0.25 - 2) + " 1\n";
  struct Case {
    const char* Name;
    std::string Text;
    std::string Header;  // the exported header line
    std::size_t Samples;
  };
  const Case cases[] = {
      {"gnuplot table", tavtest::ReadFile(tavtest::DataPath("data/gnuplot_table_two_blocks.txt")),
       "#header <x><y(x)>", 21},
      {"simulator times", times, "#header <time><v(time)>", 2001},
      {"steps of a quarter", binary, "#header <v(t[0.25-2])>", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string source = dir.File("source.txt");
    {
      // The source text is saved through TStringList, so it is read with the same line handling as
      // an exported file.
      TStringList text;
      text.SetText(c.Text);
      text.SaveToFile(source);
    }
    cls_Frame loaded(&host);
    tavtest::LoadDataFile(loaded, source);
    ASSERT_EQ(loaded.Tracks.size(), 1u);
    const auto& track = dynamic_cast<const cls_DataFnTrack&>(*loaded.Tracks.front());
    ASSERT_EQ(track.XValues().size(), c.Samples);
    // They pass for evenly spaced within a few units in the last place.
    double step = 0, first = 0;
    // FindStep accepts all three abscissas as evenly spaced, so its tolerance cannot decide the
    // layout alone. The exporter must still write the first two as values.
    nms_ImportExport::FindStep(track.XValues(), step, first);
    EXPECT_NE(step, 0);
    for (const char delimiter : {'\t', '\0'}) {
      SCOPED_TRACE(static_cast<int>(delimiter));
      const std::string path = dir.File("exported.txt");
      loaded.ExportToText(path, delimiter);
      const Lines written = LinesOf(path);
      ASSERT_GE(written.size(), 2u);
      // The header is checked only for the tab layout. Without a delimiter each column gets its
      // own session with its own header line.
      if (delimiter == '\t') {
        EXPECT_EQ(written[1], c.Header);
      }
      cls_Frame copy(&host);
      tavtest::LoadDataFile(copy, path);
      ASSERT_EQ(copy.Tracks.size(), 1u);
      const auto& back = dynamic_cast<const cls_DataFnTrack&>(*copy.Tracks.front());
      EXPECT_EQ(BitsOf(back.XValues()), BitsOf(track.XValues()));
      EXPECT_EQ(BitsOf(back.YValues()), BitsOf(track.YValues()));
    }
  }
}

// The m-file writes an abscissa as a range only where Octave and MATLAB both give back every
// abscissa from it: gnuplot's 21 samples over [0, 1] and a simulator's 2,001 times as the
// tools print them, and twentieths as computed (k x 0.05), are written value by value;
// quarters stay a range. Read back with Octave, every abscissa and value (the smallest and
// the largest double too) is the exported one, bit for bit.
TEST_F(FrameExport, MatlabAbscissasReadBackInOctaveBitForBit) {
  const std::string octave = FindProgram("octave-cli");
  // Unlike the run test above, a missing Octave skips this case instead of failing it.
  if (octave.empty()) GTEST_SKIP() << "octave-cli is missing: scripts/setup installs it (package octave)";
  std::string times = "#header <time><v(time)>\n";
  for (int k = 0; k <= 2000; ++k) {
    char row[64];
    std::snprintf(row, sizeof row, "%.15e\t%d\n", k * 1e-6, k % 7);
    times += row;
  }
  // Loads the gnuplot table (21 samples) and then the simulator times (2001 samples) into the same
  // frame. They become tracks 0 and 1.
  tavtest::LoadDataFile(frame, tavtest::DataPath("data/gnuplot_table_two_blocks.txt"));
  tavtest::LoadDataFile(frame, dir.Write("times.txt", times));
  Values twentieths(21), quarters(40), ys(40);
  for (std::size_t k = 0; k < quarters.size(); ++k) {
    // k·0.05 is not always the value the colon range would give. For k = 3 it is
    // 0.15000000000000002, so c's abscissa must be written value by value.
    if (k < twentieths.size()) twentieths[k] = static_cast<double>(k) * 0.05;
    // -2 + 39·0.25 = 7.75, so the 40 quarters are exactly the range (-2:0.25:7.75).
    quarters[k] = static_cast<double>(k) * 0.25 - 2;
    ys[k] = 1.0 / static_cast<double>(k + 3);
  }
  // Add loops over the 21 twentieths, so c takes only the first 21 of the 40 ys.
  Add("c", twentieths, ys);
  Add("q", quarters, ys);
  // Numbers at the ends of the double's range, and a zero of the other sign.
  Add("e", {5e-324, 1e21, 1.7976931348623157e308}, {-0.0, 1.0 / 3, 123456789012345678.0});
  ASSERT_EQ(frame.Tracks.size(), 5u);
  const std::string folder = dir.File("mfile");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/frame.m";
  frame.ExportToMatlab(path);
  const std::string S = frame.GetName();
  struct Field {
    const char* Name;
    const char* Start;  // how the m-file writes it
    Values Want;
  };
  // The abscissa fields of the tracks, in their order.
  const std::pair<const char*, const char*> abscissas[] = {{"x", "[0;0.05;0.1;0.15;0.2;"},
                                                          {"time", "[0;1E-6;2E-6;3E-6;"},
                                                          {"c_x", "[0;0.05;0.1;0.15000000000000002;"},
                                                          {"q_x", "(-2:0.25:7.75)'"},
                                                          {"e_x", "[5E-324;1E21;1.7976931348623157E308]"}};
  std::vector<Field> fields;
  // Each track contributes two fields: its abscissa, whose line start is given above, and its
  // values, always written as a vector starting with "[". The track name is used directly as the
  // field name.
  for (int i = 0; i < 5; ++i) {
    const auto& track = dynamic_cast<const cls_DataFnTrack&>(**frame.TrackAt(i));
    fields.push_back({abscissas[i].first, abscissas[i].second, track.XValues()});
    fields.push_back({track.Name.c_str(), "[", track.YValues()});
  }
  ASSERT_EQ(fields[0].Want.size(), 21u);
  ASSERT_EQ(fields[2].Want.size(), 2001u);
  const Lines lines = LinesOf(path);
  // frame(0) loads the data without plotting. Each field is then printed as its name, its element
  // count and the hex bit pattern of every element.
  std::string script = "cd('" + folder + "');\ns = frame(0);\n";
  for (const Field& f : fields) {
    SCOPED_TRACE(f.Name);
    const std::string line = S + "." + f.Name + " = " + f.Start;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; }));
    script += std::string("v = s.") + f.Name + "; printf('" + f.Name +
              " %d', numel(v)); for k = 1:numel(v) printf(' %s', num2hex(v(k))); end; printf('\\n');\n";
  }
  const std::string out = dir.File("out.txt");
  const std::string command = "timeout 120 '" + octave + "' --no-gui --norc --quiet '" + dir.Write("read.m", script) +
                              "' > '" + out + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << script << tavtest::ReadFile(out);
  TStringList output;
  output.SetText(tavtest::ReadFile(out));
  for (const Field& f : fields) {
    SCOPED_TRACE(f.Name);
    std::string want = std::string(f.Name) + " " + std::to_string(f.Want.size());
    for (const double v : f.Want) {
      char hex[32];
      // Builds the same hex bit pattern on the C++ side. The expected line matches only if Octave
      // read every value to exactly the same double that was exported.
      std::snprintf(hex, sizeof hex, " %016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
      want += hex;
    }
    EXPECT_TRUE(std::find(output.Lines().begin(), output.Lines().end(), want) != output.Lines().end())
        << output.Text("\n").substr(0, 2000);
  }
}
