// The plot control's layout event reaches only objects that are alive and listed: frames and
// tracks are unlisted before they are deleted, and a change of several steps fires once,
// after its lists are consistent. The handler walks every frame and track as the main
// window's plot tree refill does (under the sanitizer build a walk into a deleted frame is
// a use-after-free).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "plot/Unt_tracks.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

using tavriontest::ControlTest;

class LayoutEventsTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    MakeRows({2, 1}, 10);
    for (std::size_t i = 0; i < control->Frames.size(); ++i) {
      AddTrack(FrameAt(i), "a");
      AddTrack(FrameAt(i), "b");
    }
    control->CurrentFrame = control->Frames.begin();
    listening.push_back(
        control->OnObjectDeleted.Connect([this](const cls_FoilObject* object) { deleted.insert(object); }));
    listening.push_back(control->OnLayoutChanged.Connect([this] { Walk(); }));
  }
  void TearDown() override {
    listening.clear();
    ControlTest::TearDown();
  }
  static void AddTrack(cls_Frame* frame, const std::string& name) {
    auto* track = new cls_DataFnTrack(name);
    track->AddSample(0, 1);
    track->AddSample(1, 2);
    frame->AddTrack(track);
  }
  // What the tree refill and the status bar read: every frame's name and its tracks'
  // names, the current frame and its current track.
  void Walk() {
    ++events;
    std::size_t listed = 0;
    for (cls_Frame* frame : control->Frames) {
      ++listed;
      EXPECT_EQ(deleted.count(frame), 0u) << "a deleted frame is listed";
      names += frame->GetName() + ":";
      for (cls_Track* track : frame->Tracks) {
        EXPECT_EQ(deleted.count(track), 0u) << "a deleted track is listed";
        EXPECT_EQ(track->Frame, frame);
        names += track->Name + ",";
      }
    }
    std::uint32_t rows = 0;
    for (std::uint32_t count : control->Rows) rows += count;
    EXPECT_EQ(rows, listed) << "rows and frames disagree";
    names += control->SelectionText() + ";";
  }

  std::set<const cls_FoilObject*> deleted;
  int events = 0;
  std::string names;
  std::vector<TConnection> listening;
};

TEST_F(LayoutEventsTest, DeletionsFireOnceWithConsistentLists) {
  struct Case {
    const char* name;
    std::function<void()> act;
    int events;
    std::size_t frames;
  };
  const std::vector<Case> cases = {
      {"clear all", [this] { control->ClearAll(); }, 1, 0},
      {"remove frame", [this] { control->RemoveFrame(control->Frames.begin()); }, 1, 2},
      {"merge frames", [this] { control->MergeFrames(PositionOf(2), PositionOf(0)); }, 1, 2},
      {"remove current track", [this] { control->RemoveCurrentTrack(); }, 1, 3},
      {"clear a frame's tracks", [this] { FrameAt(1)->ClearTracks(); }, 1, 3},
      {"hand a track over", [this] { FrameAt(0)->TransferTrack(FrameAt(0)->Tracks.begin(), FrameAt(2)); }, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    events = 0;
    c.act();
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(control->Frames.size(), c.frames);
  }
}

TEST_F(LayoutEventsTest, MergedTracksAreListedOnceInTheTarget) {
  control->MergeFrames(PositionOf(2), PositionOf(0));
  EXPECT_EQ(names, "Frame2:a,b,Frame3:a,b,a (2),b (2),Frame3.b (2);");
  EXPECT_EQ(FrameAt(1)->Tracks.size(), 4u);
}

TEST_F(LayoutEventsTest, DeletingAFrameOutsideTheControlFiresNothing) {
  // A frame's destructor deletes its tracks without a layout event.
  auto* frame = new cls_Frame(control.get());
  AddTrack(frame, "x");
  events = 0;
  delete frame;
  EXPECT_EQ(events, 0);
}

}  // namespace
