// The plot control's lists by name: which objects are still the plot's (also for pointers
// to objects gone meanwhile), the current track, the selection, and the moves of frames and
// tracks with what each refuses and the one layout event each fires, seen with consistent
// lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

using tavriontest::ControlTest;

// A flat sampled track at ordinate y over abscissas -100 to 100.
cls_DataFnTrack* FlatTrack(const std::string& name, double y) {
  auto* track = new cls_DataFnTrack(name);
  track->AddSample(-100, y);
  track->AddSample(100, y);
  return track;
}

// Three frames on 640 x 480 with a gap of 10, views 0..10 on both axes: row 0 holds frame 0
// (x 10..315) and frame 1 (x 325..630), row 1 frame 2. Frame 0 has the tracks a (y 8) and
// b (y 2), frame 2 the tracks c (y 5) and d (y 8); frame 1 none. Frame 0 is current, with
// a as its current track. Each layout event records the lists as the handlers see them.
class PlotListsTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    MakeRows({2, 1}, 10);
    for (std::size_t i = 0; i < 3; ++i) {
      cls_Frame* f = FrameAt(i);
      f->SetXView(0, 10);
      f->SetYView(0, 10);
      f->Legend->Visible = false;
      frames.push_back(f);
    }
    a = Add(0, "a", 8);
    b = Add(0, "b", 2);
    c = Add(2, "c", 5);
    d = Add(2, "d", 8);
    frames[0]->CurrentTrack = frames[0]->Tracks.begin();
    control->CurrentFrame = control->Frames.begin();
    layout = control->OnLayoutChanged.Connect([this] { seen.push_back(Lists()); });
  }
  void TearDown() override {
    layout.Disconnect();
    ControlTest::TearDown();
  }
  cls_Track* Add(std::size_t frame, const std::string& name, double y) {
    cls_Track* track = FlatTrack(name, y);
    frames[frame]->AddTrack(track);
    return track;
  }
  // The frames in display order by their index in `frames`, each with its tracks (the
  // current one starred, its owner checked), e.g. "0:a*,b|1:|2:c,d*".
  std::string Lists() const {
    std::string text;
    for (const cls_Frame* f : control->Frames) {
      if (!text.empty()) text += "|";
      int index = -1;
      for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i] == f) index = static_cast<int>(i);
      text += std::to_string(index) + ":";
      bool first = true;
      for (const cls_Track* t : f->Tracks) {
        text += (first ? "" : ",") + t->Name + (f->GetCurrentTrack() == t ? "*" : "");
        if (t->Frame != f) text += "(owner?)";
        first = false;
      }
    }
    return text;
  }

  std::vector<cls_Frame*> frames;
  cls_Track* a = nullptr;
  cls_Track* b = nullptr;
  cls_Track* c = nullptr;
  cls_Track* d = nullptr;
  std::vector<std::string> seen;
  TConnection layout;
};

TEST_F(PlotListsTest, InPlotKnowsEveryListedObjectAndNothingElse) {
  auto* marker = new cls_Marker(frames[2]);
  frames[2]->Markers.Add(marker);
  auto* label = new cls_Label(frames[1]);
  frames[1]->Labels.Add(label);
  // A frame the plot does not list, with objects of its own.
  cls_Frame stranger(nullptr);
  auto* strangerTrack = FlatTrack("s", 1);
  stranger.AddTrack(strangerTrack);
  // A frame and a track deleted meanwhile: their pointers are compared, never followed.
  const cls_Frame* removedFrame = frames[1];
  const cls_FoilObject* removedLabel = label;
  const cls_Track* removedTrack = b;
  frames[0]->RemoveTrack(frames[0]->FindTrack(b));
  control->RemoveFrame(control->FindFrame(frames[1]));
  struct Case {
    const char* name;
    const cls_FoilObject* object;
    bool inPlot;
  } cases[] = {
      {"frame", frames[0], true},
      {"axes", frames[0]->Axes, true},
      {"grid", frames[2]->Grid, true},
      {"legend", frames[2]->Legend, true},
      {"marker", marker, true},
      {"track", d, true},
      {"null", nullptr, false},
      {"frame not listed", &stranger, false},
      {"legend of a frame not listed", stranger.Legend, false},
      {"track of a frame not listed", strangerTrack, false},
      {"removed frame", removedFrame, false},
      {"label of a removed frame", removedLabel, false},
      {"removed track", removedTrack, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(control->InPlot(k.object), k.inPlot);
  }
  EXPECT_TRUE(control->FrameListed(frames[2]));
  EXPECT_FALSE(control->FrameListed(&stranger));
  EXPECT_FALSE(control->FrameListed(removedFrame));
  EXPECT_FALSE(control->FrameListed(nullptr));
  EXPECT_TRUE(control->TrackListed(a));
  EXPECT_FALSE(control->TrackListed(strangerTrack));
  EXPECT_FALSE(control->TrackListed(removedTrack));
  EXPECT_FALSE(control->TrackListed(nullptr));
  EXPECT_EQ(control->FrameCount(), 2u);
}

TEST_F(PlotListsTest, CurrentTrackOfTheCurrentFrameOrNone) {
  EXPECT_EQ(control->GetCurrentTrack(), a);
  EXPECT_EQ(frames[2]->GetCurrentTrack(), d);
  // A current frame without tracks.
  control->CurrentFrame = std::next(control->Frames.begin());
  EXPECT_EQ(frames[1]->GetCurrentTrack(), nullptr);
  EXPECT_EQ(control->GetCurrentTrack(), nullptr);
  // No current frame at all.
  control->CurrentFrame = control->Frames.end();
  EXPECT_EQ(control->GetCurrentTrack(), nullptr);
  control->ClearAll();
  EXPECT_EQ(control->GetCurrentTrack(), nullptr);
}

TEST_F(PlotListsTest, SelectObjectTakesOnlyObjectsOfThePlot) {
  auto* marker = new cls_Marker(frames[0]);
  frames[0]->Markers.Add(marker);
  cls_Frame stranger(nullptr);
  struct Case {
    const char* name;
    cls_FoilObject* object;
    cls_FoilObject* selected;
    FoilObjectType kind;
  } cases[] = {
      {"frame", frames[1], frames[1], fotFrame},
      {"track", c, c, fotTrack},
      {"legend", frames[0]->Legend, frames[0]->Legend, fotLegend},
      {"axes", frames[2]->Axes, frames[2]->Axes, fotAxes},
      {"grid", frames[2]->Grid, frames[2]->Grid, fotGrid},
      {"marker", marker, marker, fotMarker},
      {"null", nullptr, nullptr, fotOther},
      {"frame not listed", &stranger, nullptr, fotOther},
      {"legend of a frame not listed", stranger.Legend, nullptr, fotOther},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Something else was selected before.
    control->SelectedObject = b;
    control->SelectedKind = fotTrack;
    control->SelectObject(k.object);
    EXPECT_EQ(control->SelectedObject, k.selected);
    EXPECT_EQ(control->SelectedKind, k.kind);
  }
  // Selecting moves nothing and fires nothing.
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(Lists(), "0:a*,b|1:|2:c,d*");
}

TEST_F(PlotListsTest, MovesAndRefusals) {
  cls_Frame stranger(nullptr);
  cls_Track* strangerTrack = FlatTrack("s", 1);
  stranger.AddTrack(strangerTrack);
  struct Case {
    const char* name;
    std::function<bool()> act;
    bool done;
    const char* lists;  // after the command, and as the one layout event saw them
  } cases[] = {
      {"frame before another", [&] { return control->MoveFrameBefore(frames[2], frames[0]); }, true,
       "2:c,d*|0:a*,b|1:"},
      {"frame before the next one: stays", [&] { return control->MoveFrameBefore(frames[0], frames[1]); }, true,
       "0:a*,b|1:|2:c,d*"},
      {"frame onto itself", [&] { return control->MoveFrameBefore(frames[1], frames[1]); }, false, ""},
      {"frame not listed", [&] { return control->MoveFrameBefore(&stranger, frames[0]); }, false, ""},
      {"frame before one not listed", [&] { return control->MoveFrameBefore(frames[0], &stranger); }, false, ""},
      {"track before another of its frame", [&] { return control->MoveTrackBefore(b, a); }, true,
       "0:b*,a|1:|2:c,d*"},
      {"track before a track of another frame", [&] { return control->MoveTrackBefore(a, d); }, true,
       "0:b*|1:|2:c,a*,d"},
      {"track before the first track of another frame", [&] { return control->MoveTrackBefore(b, c); }, true,
       "0:a*|1:|2:b*,c,d"},
      {"track onto itself", [&] { return control->MoveTrackBefore(a, a); }, false, ""},
      {"track not listed", [&] { return control->MoveTrackBefore(strangerTrack, a); }, false, ""},
      {"track before one not listed", [&] { return control->MoveTrackBefore(a, strangerTrack); }, false, ""},
      {"track into a frame without tracks", [&] { return control->MoveTrackInto(a, frames[1]); }, true,
       "0:b*|1:a*|2:c,d*"},
      {"track into a frame with tracks: appended", [&] { return control->MoveTrackInto(c, frames[0]); }, true,
       "0:a,b,c*|1:|2:d*"},
      {"track into its own frame", [&] { return control->MoveTrackInto(b, frames[0]); }, false, ""},
      {"track into a frame not listed", [&] { return control->MoveTrackInto(a, &stranger); }, false, ""},
      {"track not listed into a frame", [&] { return control->MoveTrackInto(strangerTrack, frames[1]); }, false,
       ""},
      {"track into null", [&] { return control->MoveTrackInto(a, nullptr); }, false, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    frames.clear();
    seen.clear();
    SetUp();
    const bool done = k.act();
    EXPECT_EQ(done, k.done);
    if (k.done) {
      EXPECT_EQ(Lists(), k.lists);
      EXPECT_EQ(seen, std::vector<std::string>{k.lists});
    } else {
      EXPECT_EQ(Lists(), "0:a*,b|1:|2:c,d*");
      EXPECT_TRUE(seen.empty());
    }
    EXPECT_EQ(stranger.Tracks.size(), 1u);
    EXPECT_EQ(strangerTrack->Frame, &stranger);
  }
}

TEST_F(PlotListsTest, MovedFramesKeepTheirRowsAndTheCurrentFrame) {
  ASSERT_TRUE(control->MoveFrameBefore(frames[2], frames[0]));
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(control->GetCurrentFrame(), frames[0]);
  // The frame first in order now takes the first row's left place.
  EXPECT_EQ(frames[2]->GetLeft(), 10);
  EXPECT_EQ(frames[2]->GetTop(), 10);
}

TEST_F(PlotListsTest, RemoveFrameIfEmptyRemovesOnlyAnEmptyListedFrame) {
  cls_Frame stranger(nullptr);
  struct Case {
    const char* name;
    std::size_t frame;  // of `frames`; 3 the stranger
    bool removed;
    const char* lists;
  } cases[] = {
      {"frame without tracks", 1, true, "0:a*,b|2:c,d*"},
      {"frame with tracks", 0, false, "0:a*,b|1:|2:c,d*"},
      {"frame not listed", 3, false, "0:a*,b|1:|2:c,d*"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    frames.clear();
    seen.clear();
    SetUp();
    cls_Frame* frame = k.frame < 3 ? frames[k.frame] : &stranger;
    EXPECT_EQ(control->RemoveFrameIfEmpty(frame), k.removed);
    EXPECT_EQ(Lists(), k.lists);
    EXPECT_EQ(seen, k.removed ? std::vector<std::string>{k.lists} : std::vector<std::string>{});
  }
  EXPECT_FALSE(control->RemoveFrameIfEmpty(nullptr));
}

// The select drag moves a track with the same commands: onto a track of another frame it
// is handed over and placed before that track in one change.
TEST_F(PlotListsTest, TrackDraggedOntoATrackOfAnotherFrameFiresOneLayoutEvent) {
  const TPoint onA{60, frames[0]->YToRow(8)};
  const TPoint onD{300, frames[2]->YToRow(8)};
  window.Events->WindowMouseDown(mbLeft, ssLeft, onA.X, onA.Y);
  window.Events->WindowMouseMove(ssLeft, 100, onA.Y);
  window.Events->WindowMouseMove(ssLeft, onD.X, onD.Y);
  window.Events->WindowMouseUp(mbLeft, 0, onD.X, onD.Y);
  EXPECT_EQ(Lists(), "0:b*|1:|2:c,a*,d");
  EXPECT_EQ(seen, std::vector<std::string>{"0:b*|1:|2:c,a*,d"});
}

}  // namespace
