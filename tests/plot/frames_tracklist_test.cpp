/*
 * Tests of a frame's track list: naming on addition, the current track, the longest name,
 * automatic colours, finding, removing, handing tracks to another frame, moving, rotating,
 * selecting, cropping, statistics and a few text helpers. The TrackList fixture places a 520 x 320
 * frame and adds tracks through AddTrack, so each addition goes through the frame's naming,
 * colouring and selection. CountedTrack bumps a shared counter when destroyed, which lets a test
 * tell a removal that deletes a track from one that hands it over. Tests read the host's
 * LayoutChangedCount before and after an operation to check whether the frame told the host once
 * or not at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/Unt_colors.h"
#include "platform/Application.h"
#include "platform/StringList.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"
#include "tests/support/PlotTestSupport.h"

namespace {

using NameList = std::vector<std::string>;

// A sampled track that tells when it is deleted.
class CountedTrack : public cls_DataFnTrack {
public:
  // The counter pointer may be null, and then the destructor counts nothing.
  CountedTrack(const std::string& name, int* deletions) : cls_DataFnTrack(name), deletions_(deletions) {}
  // Each destruction adds one, so a test can compare the counter with the number of tracks the
  // frame should have deleted.
  ~CountedTrack() override {
    if (deletions_ != nullptr) ++*deletions_;
  }

private:
  // Not owned; it points at the fixture's counter.
  int* deletions_;
};

// Fixture whose frame sits at the origin, 520 x 320 with margins 10, so the plot area spans rows
// 10 to 310.
class TrackList : public ::testing::Test {
protected:
  tavtest::ScriptedPlotHost host;
  cls_Frame frame{&host};
  int deletions = 0;

  void SetUp() override { tavtest::PlaceFrame(frame, 0, 0, 520, 320, 10, 10); }

  // Goes through AddTrack, unlike a plain push into Tracks, so the frame may rename the track,
  // colour it, make it current and tell the host; the frame owns the returned track.
  cls_Track* Add(const std::string& name) {
    auto* track = new CountedTrack(name, &deletions);
    frame.AddTrack(track);
    return track;
  }
  // t1 ... tn.
  void AddNumbered(int n) {
    for (int i = 1; i <= n; ++i) Add("t" + std::to_string(i));
  }
  // Names in display order, read from the list as it is now, so renames done through the pointer
  // show up.
  static std::vector<std::string> Names(const cls_Frame& f) {
    std::vector<std::string> names;
    for (const cls_Track* t : f.Tracks) names.push_back(t->Name);
    return names;
  }
  // Gives "(none)" when there is no current track, so a comparison never dereferences the list
  // end.
  static std::string Current(const cls_Frame& f) {
    return f.CurrentTrack == f.Tracks.end() ? "(none)" : (*f.CurrentTrack)->Name;
  }
  // Uses TrackAt, which returns the list end for an index out of range and also moves TrackCursor.
  cls_Frame::TrackList::iterator At(int n) { return frame.TrackAt(n); }
};


}  // namespace

// ---- Adding ----------------------------------------------------------------------------

TEST_F(TrackList, AddingMakesNamesUnique) {
  struct Case {
    const char* name;
    NameList added, expected;
  };
  // The rule as pinned here: a clashing name first gets " (2)", further clashes try " 3", " 4" and
  // so on, taking the first that no track has; names compare exactly and an empty name becomes
  // "y". For example, with "y", "y (2)" and "y 5" present, three more "y" become "y 3", "y 4" and
  // "y 6".
  const Case cases[] = {
      {"three of one name", {"y", "y", "y"}, {"y", "y (2)", "y 3"}},
      {"a renamed name clashes again", {"y (2)", "y (2)"}, {"y (2)", "y (2) (2)"}},
      {"counting goes on while the name is taken", {"a", "b", "a", "a", "a"}, {"a", "b", "a (2)", "a 3", "a 4"}},
      {"each addition counts from 2 again", {"a", "a", "b", "b"}, {"a", "a (2)", "b", "b (2)"}},
      {"names are compared exactly", {"Volt", "volt", "volt "}, {"Volt", "volt", "volt "}},
      {"an empty name is y", {"", ""}, {"y", "y (2)"}},
      {"a name with blanks keeps them", {"a b", "a b", "a b", " y", " y"}, {"a b", "a b (2)", "a b 3", " y", " y (2)"}},
      {"a free second name comes before the numbers", {"y", "y 3", "y"}, {"y", "y 3", "y (2)"}},
      {"the first free number wins", {"y", "y (2)", "y 5", "y", "y", "y"}, {"y", "y (2)", "y 5", "y 3", "y 4", "y 6"}},
      {"look-alikes take no number",
       {"y", "y (2)", "y 03", "y 3x", "y (3)", "y2", "y"},
       {"y", "y (2)", "y 03", "y 3x", "y (3)", "y2", "y 3"}},
      {"a numbered name clashes as a whole", {"y", "y", "y", "y 3"}, {"y", "y (2)", "y 3", "y 3 (2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty list, which also resets the colour sequence.
    frame.ClearTracks();
    // These are plain cls_DataFnTrack objects, so the fixture's deletion counter is not involved.
    for (const std::string& name : c.added) EXPECT_TRUE(frame.AddTrack(new cls_DataFnTrack(name)));
    EXPECT_EQ(Names(frame), c.expected);
  }
}

// The names are looked up in the list as it is now: a name freed by a removal or a rename
// is given again, and a long run of one name keeps counting.
TEST_F(TrackList, AddingFindsNamesFreedSinceAndCountsOnAndOn) {
  for (int i = 0; i < 3; ++i) Add("y");
  // Three "y" gave "y", "y (2)" and "y 3"; removing "y (2)" frees it, so the next "y" takes it
  // again and the one after skips to "y 4".
  frame.RemoveTrack(frame.FindTrackByName("y (2)"));
  Add("y");
  Add("y");
  EXPECT_EQ(Names(frame), (NameList{"y", "y 3", "y (2)", "y 4"}));
  (*frame.FindTrackByName("y 3"))->Name = "speed";
  // The rename freed "y 3", and it is reused because the lookup reads the current names.
  Add("y");
  EXPECT_EQ(Names(frame).back(), "y 3");
  frame.ClearTracks();
  // Sixty equal names end at "y 60": the count keeps going with no limit at this size.
  for (int i = 0; i < 60; ++i) Add("y");
  EXPECT_EQ(Names(frame)[1], "y (2)");
  EXPECT_EQ(Names(frame)[59], "y 60");
}

TEST_F(TrackList, AddingTakesOwnershipMakesCurrentAndTells) {
  // Baseline taken here, so only the two additions below are counted.
  const int before = host.LayoutChangedCount;
  host.Font.Name = "Verdana";
  // Copies the host's font into the frame, so tracks added afterwards get the new font.
  frame.ApplyOptions();
  cls_Track* a = Add("a");
  EXPECT_EQ(a->Frame, &frame);
  EXPECT_EQ(a->Font->Name, "Verdana");
  cls_Track* b = Add("bb");
  EXPECT_EQ(*frame.CurrentTrack, b);
  EXPECT_EQ(frame.LongestName, "bb");
  EXPECT_EQ(host.LayoutChangedCount, before + 2);
  // Deletes both owned tracks, puts the current track at the list end and clears the longest name.
  frame.ClearTracks();
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(frame.CurrentTrack, frame.Tracks.end());
  EXPECT_EQ(frame.LongestName, "");
}

TEST_F(TrackList, LongestNameIsTheFirstOfTheGreatestLength) {
  Add("ab");
  Add("cd");
  Add("e");
  EXPECT_EQ(frame.LongestName, "ab");
  // Removal walks the list again: "cd" is now the first name of length 2, ahead of "e".
  frame.RemoveTrack(frame.FindTrackByName("ab"));
  EXPECT_EQ(frame.LongestName, "cd");
}

// An addition ends without walking the list: the longest name follows the new track only
// when it is longer, and a rename told to the list counts from then on.
TEST_F(TrackList, LongestNameFollowsAdditionsAndToldRenames) {
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* longest;
  };
  // An addition only compares the new name, replacing the longest one when it is strictly longer,
  // so "mnopq" leaves "hijkl" in place. A rename done through the pointer counts only after
  // TidyTrackList walks the list again.
  const Step steps[] = {
      {"first", [&] { Add("ab"); }, "ab"},
      {"as long", [&] { Add("cd"); }, "ab"},
      {"longer", [&] { Add("efg"); }, "efg"},
      {"renamed shorter and told", [&] {
         (*frame.FindTrackByName("efg"))->Name = "e";
         frame.TidyTrackList();
       }, "ab"},
      {"shorter", [&] { Add("h"); }, "ab"},
      {"renamed longer and told", [&] {
         (*frame.FindTrackByName("h"))->Name = "hijkl";
         frame.TidyTrackList();
       }, "hijkl"},
      {"as long again", [&] { Add("mnopq"); }, "hijkl"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(frame.LongestName, step.longest);
  }
}

// The automatic hue advances 82.944 degrees per addition, wrapping at 360: five steps give 414.72,
// which becomes 54.72. Each area colour is the line colour passed through ChangeLightness with
// -15.
TEST_F(TrackList, SeedColouredTracksGetSuccessiveAutomaticColours) {
  const TColor seed = cls_Track::TrackLineColorSeed;
  // The expected hues start from 0, so the seed must be pure red.
  ASSERT_EQ(seed, RGBColor(255, 0, 0));
  const double hues[] = {0, 82.944, 165.888, 248.832, 331.776, 54.72};
  std::vector<TColor> colours;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(frame.AutoColor.H, hues[i], 1e-9);
    cls_Track* t = Add("t");
    colours.push_back(t->LineColor);
    EXPECT_EQ(t->AreaColor, ChangeLightness(t->LineColor, -15));
  }
  EXPECT_EQ(colours[0], seed);
  for (int i = 1; i < 6; ++i) {
    SCOPED_TRACE(i);
    std::uint8_t r, g, b;
    // Colours after the first are the hue at saturation 1 and lightness 0.5.
    HSLToRGB(hues[i], 1, 0.5, r, g, b);
    EXPECT_EQ(colours[i], RGBColor(r, g, b));
  }
}

TEST_F(TrackList, ATrackInItsOwnColourKeepsItAndLeavesTheSequence) {
  Add("first");
  auto* own = new cls_DataFnTrack("own");
  own->LineColor = clBlue;
  own->AreaColor = clGreen;
  // The track comes with colours other than the seed, so it keeps them and does not use up a hue.
  frame.AddTrack(own);
  EXPECT_EQ(own->LineColor, clBlue);
  EXPECT_EQ(own->AreaColor, clGreen);
  cls_Track* next = Add("next");
  std::uint8_t r, g, b;
  HSLToRGB(82.944, 1, 0.5, r, g, b);
  // The next track gets the second hue, as if the own-coloured track had not been added.
  EXPECT_EQ(next->LineColor, RGBColor(r, g, b));
}

TEST_F(TrackList, EmptyingAFrameStartsTheColoursFromTheSeedAgain) {
  Add("a");
  Add("b");
  frame.ClearTracks();
  EXPECT_EQ(frame.AutoColor.Color, cls_Track::TrackLineColorSeed);
  EXPECT_EQ(Add("c")->LineColor, cls_Track::TrackLineColorSeed);
  // Removing the only track empties the list, which restarts the sequence just as ClearTracks
  // does.
  frame.RemoveTrack(frame.Tracks.begin());
  EXPECT_EQ(Add("d")->LineColor, cls_Track::TrackLineColorSeed);
}

// ---- Finding and removing --------------------------------------------------------------

TEST_F(TrackList, FindByPointerAndByName) {
  cls_Track* a = Add("a");
  Add("b");
  // Same name as a listed track but not in the list: FindTrack compares pointers, not names.
  cls_DataFnTrack stranger("a");
  EXPECT_EQ(*frame.FindTrack(a), a);
  EXPECT_EQ(frame.FindTrack(&stranger), frame.Tracks.end());
  EXPECT_EQ(*frame.FindTrackByName("b"), *std::next(frame.Tracks.begin()));
  // Lookup by name is case-sensitive.
  EXPECT_EQ(frame.FindTrackByName("B"), frame.Tracks.end());
}

TEST_F(TrackList, FindTrackAtTakesTheFirstTrackUnderThePoint) {
  // Frame 520 x 320 with margins 10: plot area rows 10 to 310; view 0..10 on both axes.
  frame.SetXView(0, 10);
  frame.SetYView(0, 10);
  // Adds a horizontal track across the whole view at height y.
  const auto flat = [&](const std::string& name, double y) {
    auto* track = new CountedTrack(name, &deletions);
    track->AddSample(0, y);
    track->AddSample(10, y);
    frame.AddTrack(track);
    return track;
  };
  cls_Track* low = flat("low", 2);
  cls_Track* first = flat("first", 6);
  flat("second", 6);
  // Rows come from the frame's own mapping; at 30 rows per unit, rows 6 and 2 lie 120 pixels
  // apart, so the midpoint is 60 pixels from either line.
  const int row6 = frame.YToRow(6), row2 = frame.YToRow(2);
  struct Case {
    TPoint point;
    cls_Track* found;  // null: the list end
  };
  const Case cases[] = {
      {{200, row6}, first},      // two tracks there: the first in display order
      {{200, row6 + 6}, first},  // within line weight 1 + 5 pixels
      {{200, row6 + 7}, nullptr},
      {{200, row2 - 3}, low},
      {{200, (row6 + row2) / 2}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.Y);
    const auto it = frame.FindTrackAt(c.point);
    if (c.found == nullptr)
      EXPECT_TRUE(it == frame.Tracks.end());
    else
      EXPECT_EQ(it == frame.Tracks.end() ? nullptr : *it, c.found);
  }
}

// Removing at index 4, the list end, deletes nothing yet still tells the host and selects the
// first track; removing the last track also makes the first one current.
TEST_F(TrackList, RemovingMakesTheFollowingTrackCurrent) {
  struct Case {
    const char* name;
    int removed;  // index; 4 is the list end
    NameList left;
    std::string current;
    int deleted;
  };
  const Case cases[] = {
      {"middle", 1, {"t1", "t3", "t4"}, "t3", 1},
      {"first", 0, {"t2", "t3", "t4"}, "t2", 1},
      {"last gives the first", 3, {"t1", "t2", "t3"}, "t1", 1},
      {"list end deletes nothing and selects the first", 4, {"t1", "t2", "t3", "t4"}, "t1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.ClearTracks();
    deletions = 0;
    AddNumbered(4);
    const int told = host.LayoutChangedCount;
    frame.RemoveTrack(At(c.removed));
    EXPECT_EQ(Names(frame), c.left);
    EXPECT_EQ(Current(frame), c.current);
    EXPECT_EQ(deletions, c.deleted);
    // Every case tells the host exactly once, including the list-end case.
    EXPECT_EQ(host.LayoutChangedCount, told + 1);
  }
  frame.ClearTracks();
  Add("only");
  // Removing the only track leaves no current track.
  frame.RemoveTrack(frame.Tracks.begin());
  EXPECT_EQ(frame.CurrentTrack, frame.Tracks.end());
}

// A destructor fires no event: a handler walking the owner's frames would reach the frame
// being deleted. The owner unlists the frame and tells once its lists are consistent.
TEST_F(TrackList, DestructionDeletesTheTracksWithoutALayoutEvent) {
  // Built on the heap so that it can be deleted while the fixture's frame stays alive.
  auto* other = new cls_Frame(&host);
  other->AddTrack(new CountedTrack("a", &deletions));
  other->AddTrack(new CountedTrack("b", &deletions));
  const int told = host.LayoutChangedCount;
  delete other;
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(host.LayoutChangedCount, told);
}

// ---- Handing over ----------------------------------------------------------------------

TEST_F(TrackList, HandingTheLastTrackOverSelectsTheNewLastTrack) {
  cls_Frame target(&host);
  target.AddTrack(new cls_DataFnTrack("t4"));
  AddNumbered(4);
  cls_Track* handed = *At(3);
  // The handed track leaves the source undeleted and the source's current becomes its new last
  // track.
  frame.TransferTrack(At(3), &target);
  EXPECT_EQ(Names(frame), (NameList{"t1", "t2", "t3"}));
  EXPECT_EQ(Current(frame), "t3");
  // The target's naming rule applies, and the track is current there.
  EXPECT_EQ(Names(target), (NameList{"t4", "t4 (2)"}));
  EXPECT_EQ(*target.CurrentTrack, handed);
  EXPECT_EQ(handed->Frame, &target);
  EXPECT_EQ(deletions, 0);
}

TEST_F(TrackList, HandingOverToItselfOrFromTheEndDoesNothing) {
  AddNumbered(2);
  const int told = host.LayoutChangedCount;
  // Handing to the same frame and handing the list end both do nothing, and the host is not told.
  frame.TransferTrack(frame.Tracks.begin(), &frame);
  cls_Frame target(&host);
  frame.TransferTrack(frame.Tracks.end(), &target);
  EXPECT_EQ(Names(frame), (NameList{"t1", "t2"}));
  EXPECT_TRUE(target.Tracks.empty());
  EXPECT_EQ(host.LayoutChangedCount, told);
}

TEST_F(TrackList, TransferAllTracksKeepsTheOrder) {
  cls_Frame target(&host);
  target.AddTrack(new cls_DataFnTrack("t0"));
  AddNumbered(3);
  // Tracks are appended to the target in their order; the source ends empty with no current track.
  frame.TransferAllTracks(&target);
  EXPECT_TRUE(frame.Tracks.empty());
  EXPECT_EQ(frame.CurrentTrack, frame.Tracks.end());
  EXPECT_EQ(Names(target), (NameList{"t0", "t1", "t2", "t3"}));
  EXPECT_EQ(Current(target), "t3");
  EXPECT_EQ(deletions, 0);
}

// ---- Moving, rotating, selecting -------------------------------------------------------

TEST_F(TrackList, MoveTrackPutsItBeforeAnotherAndMakesItCurrent) {
  AddNumbered(4);
  frame.SelectFirstTrack();
  // MoveTrack puts the first track before the second and makes it current: t3 moved before t1
  // gives t3, t1, t2, t4.
  frame.MoveTrack(At(2), At(0));
  EXPECT_EQ(Names(frame), (NameList{"t3", "t1", "t2", "t4"}));
  EXPECT_EQ(Current(frame), "t3");
  // Moving t3 before t4 restores the first order and leaves t3 current.
  frame.MoveTrack(At(0), At(3));
  EXPECT_EQ(Names(frame), (NameList{"t1", "t2", "t3", "t4"}));
  // The list end as either position does nothing.
  const int told = host.LayoutChangedCount;
  frame.MoveTrack(At(1), frame.Tracks.end());
  frame.MoveTrack(frame.Tracks.end(), At(1));
  EXPECT_EQ(Names(frame), (NameList{"t1", "t2", "t3", "t4"}));
  EXPECT_EQ(Current(frame), "t3");
  EXPECT_EQ(host.LayoutChangedCount, told);
}

// Rotation moves the first track to the end while the current position stays first, so the current
// track becomes t2.
TEST_F(TrackList, RotateTracksKeepsThePositions) {
  AddNumbered(3);
  frame.SelectFirstTrack();
  frame.RotateTracks();
  EXPECT_EQ(Names(frame), (NameList{"t2", "t3", "t1"}));
  // The current position is still the first one, which now holds t2.
  EXPECT_EQ(Current(frame), "t2");
}

TEST_F(TrackList, RotateToCurrentBringsTheCurrentTrackToTheFront) {
  AddNumbered(4);
  frame.CurrentTrack = At(2);
  // Rotates until the current track is at the front: t3 was third, giving t3, t4, t1, t2.
  frame.RotateToCurrent();
  EXPECT_EQ(Names(frame), (NameList{"t3", "t4", "t1", "t2"}));
  EXPECT_EQ(Current(frame), "t3");
  EXPECT_EQ(frame.CurrentTrack, frame.Tracks.begin());
}

// With no current track, next picks the first and previous picks the last; both wrap at the ends.
TEST_F(TrackList, SelectNextAndPreviousWrapAround) {
  AddNumbered(3);
  struct Case {
    const char* name;
    int from;  // 3 is no current track
    bool next;
    std::string expected;
  };
  const Case cases[] = {
      {"next from the last", 2, true, "t1"},     {"next from the first", 0, true, "t2"},
      {"next from none", 3, true, "t1"},         {"previous from the first", 0, false, "t3"},
      {"previous from the middle", 1, false, "t1"}, {"previous from none", 3, false, "t3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.CurrentTrack = At(c.from);
    if (c.next)
      frame.SelectNextTrack(false);
    else
      frame.SelectPrevTrack(false);
    EXPECT_EQ(Current(frame), c.expected);
  }
  frame.SelectLastTrack();
  EXPECT_EQ(Current(frame), "t3");
  frame.ClearTracks();
  // On an empty list no track becomes current, and the fit falls back to the default view.
  frame.SelectNextTrack(true);
  EXPECT_EQ(frame.CurrentTrack, frame.Tracks.end());
  // Fitting to no track gives the default view.
  EXPECT_DOUBLE_EQ(frame.XStart, cls_Frame::DefaultXStart);
  frame.SelectLastTrack();
  EXPECT_EQ(frame.CurrentTrack, frame.Tracks.end());
}

TEST_F(TrackList, SelectingWithFitViewsTheNewCurrentTrack) {
  auto* a = new cls_DataFnTrack("a");
  a->AddSample(0, 0);
  a->AddSample(10, 5);
  auto* b = new cls_DataFnTrack("b");
  b->AddSample(100, -1);
  b->AddSample(300, 1);
  frame.AddTrack(a);
  frame.AddTrack(b);
  // After two additions b is current, so next wraps to a; fitting then uses a's extent, x from 0
  // to 10.
  frame.SelectNextTrack(true);  // from b to a
  EXPECT_DOUBLE_EQ(frame.XStart, 0);
  EXPECT_DOUBLE_EQ(frame.XSpan, 10);
  frame.SelectPrevTrack(true);  // back to b
  EXPECT_DOUBLE_EQ(frame.XStart, 100);
  EXPECT_DOUBLE_EQ(frame.XSpan, 200);
  EXPECT_DOUBLE_EQ(frame.YStart, -1);
}

// TrackAt gives the list end for an index equal to the size, past it or negative, and leaves
// TrackCursor on what it returned.
TEST_F(TrackList, TrackAtStopsAtTheEnd) {
  AddNumbered(2);
  EXPECT_EQ((*frame.TrackAt(1))->Name, "t2");
  EXPECT_EQ(frame.TrackCursor, At(1));
  EXPECT_EQ(frame.TrackAt(2), frame.Tracks.end());
  EXPECT_EQ(frame.TrackAt(50), frame.Tracks.end());
  EXPECT_EQ(frame.TrackAt(-1), frame.Tracks.end());
}

// ---- Whole list ------------------------------------------------------------------------

TEST_F(TrackList, CropListAndStatistics) {
  auto* a = new cls_DataFnTrack("a");
  for (int i = 0; i < 10; ++i) a->AddSample(i, i);
  frame.AddTrack(a);
  Add("b");
  // Keeps the samples with x from 2 to 5, both ends included: 2, 3, 4 and 5 of a's ten.
  frame.CropTracks(2, 5);
  EXPECT_EQ(a->PointsCount(), 4);

  TStringList names;
  std::vector<cls_Track*> tracks;
  // Fills names and pointers in display order.
  frame.ListTracks(names, tracks);
  ASSERT_EQ(names.Count(), 2u);
  EXPECT_EQ(names[0], "a");
  EXPECT_EQ(tracks, (std::vector<cls_Track*>{a, *At(1)}));

  // The title is saved and restored around the call, because the message box takes its caption
  // from it.
  const std::string title = ApplicationTitle();
  ApplicationTitle() = "Tavrion";
  frame.CurrentTrack = frame.Tracks.begin();
  frame.ShowTrackStatistics();
  ApplicationTitle() = title;
  ASSERT_EQ(host.Boxes.size(), 1u);
  EXPECT_EQ(host.Boxes[0].Text, "Overall statistics of track a\n\n" + a->SummaryText());
  EXPECT_EQ(host.Boxes[0].Caption, "Tavrion");
  EXPECT_EQ(host.Boxes[0].Kind, TMsgKind::Information);
  EXPECT_EQ(host.Boxes[0].Buttons, TMsgButtons::Ok);

  // With no tracks, no box is shown, so the count stays at one.
  frame.ClearTracks();
  frame.ShowTrackStatistics();
  EXPECT_EQ(host.Boxes.size(), 1u);
}

TEST(FrameTexts, TextBeforeAndUnitText) {
  struct Case {
    std::string text, delimiters, expected;
  };
  const Case cases[] = {{"volt (2)", " ", "volt"},
                        {"a b c", " ", "a b"},
                        {"none", " ", ""},
                        {"x/y.z", "/.", "x/y"},
                        {"", " ", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Returns the text before the last character found in the delimiter set, or empty when none
    // occurs: "x/y.z" with "/." gives "x/y".
    EXPECT_EQ(TextBeforeLastDelimiter(c.text, c.delimiters), c.expected);
  }
  // TextBefore keeps the characters before the given 1-based position: 3 keeps "ab", and a
  // position of 1 or below keeps nothing.
  EXPECT_EQ(TextBefore("abcdef", 3), "ab");
  EXPECT_EQ(TextBefore("ab", 10), "ab");
  EXPECT_EQ(TextBefore("ab", 1), "");
  EXPECT_EQ(TextBefore("ab", -4), "");
  EXPECT_EQ(UnitText("V"), "[V]");
  EXPECT_EQ(UnitText(""), "");
}
