// The plot control announces every frame and track it deletes, after the selection has let
// go of it, so the main window can let go of it too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plot/Unt_tracks.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

using tavriontest::ControlTest;

// Each case below rebuilds this fixture, selects track a, runs one deleting action and compares
// what was announced with the expected names.
class ObjectDeletedTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Per the pan test's layout, {2} gives one row of two frames, FrameAt(0) and FrameAt(1).
    MakeRows({2}, 10);
    control->CurrentFrame = control->Frames.begin();
    a = AddTrack(FrameAt(0), "a");
    b = AddTrack(FrameAt(0), "b");
    c = AddTrack(FrameAt(1), "c");
    // Track a becomes the current track, so "remove current track" deletes a.
    FrameAt(0)->CurrentTrack = FrameAt(0)->Tracks.begin();
    // The handler names frames by comparing pointers with this copy, because a frame has already
    // left control->Frames when it is announced.
    frames = {FrameAt(0), FrameAt(1)};
    listening = control->OnObjectDeleted.Connect([this](const cls_FoilObject* object) {
      announced.push_back(NameOf(object));
      // Records, for each announcement, that the selection no longer points at the announced
      // object; the test requires every entry to be true.
      selectionGoneFirst.push_back(control->SelectedObject != object);
    });
  }
  void TearDown() override {
    // Disconnected before the base teardown, so no announcement made during it reaches this
    // handler.
    listening.Disconnect();
    ControlTest::TearDown();
  }
  static cls_DataFnTrack* AddTrack(cls_Frame* frame, const std::string& name) {
    auto* track = new cls_DataFnTrack(name);
    track->AddSample(0, 1);
    track->AddSample(1, 2);
    frame->AddTrack(track);
    return track;
  }
  // Names recorded while the objects still exist.
  std::string NameOf(const cls_FoilObject* object) {
    if (object == a) return "a";
    if (object == b) return "b";
    if (object == c) return "c";
    // Frames by the positions they had: a frame is unlisted before it is announced.
    for (std::size_t i = 0; i < frames.size(); ++i)
      if (object == frames[i]) return "frame" + std::to_string(i);
    // Any object that is none of the recorded ones shows up as "?" and fails the comparison.
    return "?";
  }
  cls_Track* a = nullptr;
  cls_Track* b = nullptr;
  cls_Track* c = nullptr;
  std::vector<cls_Frame*> frames;
  std::vector<std::string> announced;
  std::vector<bool> selectionGoneFirst;
  TConnection listening;
};

TEST_F(ObjectDeletedTest, EveryDeletedFrameAndTrackIsAnnounced) {
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  // Expected order: a frame comes before its own tracks, in list order, frame by frame.
  const std::vector<Case> cases = {
      {"remove current track", [this] { control->RemoveCurrentTrack(); }, {"a"}},
      {"clear frame", [this] { FrameAt(0)->ClearTracks(); }, {"a", "b"}},
      {"remove frame",
       [this] { control->RemoveFrame(control->Frames.begin()); },
       {"frame0", "a", "b"}},
      {"clear all", [this] { control->ClearAll(); }, {"frame0", "a", "b", "frame1", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TearDown then SetUp gives each case a fresh control and listener, including the first case.
    TearDown();
    SetUp();
    // The recorded lists are members, and SetUp does not empty them, so earlier cases' entries
    // would remain.
    announced.clear();
    selectionGoneFirst.clear();
    // Selecting a every time means each action deletes the selected object.
    control->SelectedObject = a;
    control->SelectedKind = fotTrack;
    c.act();
    EXPECT_EQ(announced, c.expected);
    EXPECT_EQ(control->SelectedObject, nullptr);
    EXPECT_EQ(control->SelectedKind, fotOther);
    for (bool gone : selectionGoneFirst) EXPECT_TRUE(gone);
  }
}

}  // namespace
