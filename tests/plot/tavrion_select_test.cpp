// Select mode of the plot control on the scripted window: what a press picks, dragging
// frames, tracks and legends with the drop zone, the release by placement (delete, move,
// merge or swap, hand a track over), and drags that a lost release or a wheel must not
// misdirect. Also edit mode's crop on sampled tracks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_volatiledrawer.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

using tavriontest::ControlTest;

// One mouse event of a scripted sequence.
struct Event {
  char Kind;  // 'd' press, 'm' move, 'u' release
  TMouseButton Button;
  TShiftState Shift;
  TPoint Point;
};

Event Down(TPoint p, TMouseButton b = mbLeft, TShiftState s = ssLeft) { return {'d', b, s, p}; }
Event Move(TPoint p, TShiftState s = ssLeft) { return {'m', mbLeft, s, p}; }
Event Up(TPoint p, TMouseButton b = mbLeft) { return {'u', b, 0, p}; }

// A flat sampled track at ordinate y over abscissas -100 to 100.
cls_DataFnTrack* FlatTrack(const std::string& name, double y) {
  auto* track = new cls_DataFnTrack(name);
  track->AddSample(-100, y);
  track->AddSample(100, y);
  return track;
}

// Three frames on 640 x 480 with a gap of 10 and margins 10, views 0..10 on both axes:
// row 0 holds frame 0 (x 10..315) and frame 1 (x 325..630), both y 10..235; row 1 holds
// frame 2, x 10..630, y 245..470. Frame 0 has the tracks a (y 8) and b (y 2), frame 2 the
// tracks c (y 5) and d (y 8); frame 1 none. Legends are hidden unless a test shows one.
class SelectDragTest : public ControlTest {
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
      names.push_back(f->GetName());
    }
    frames[0]->AddTrack(FlatTrack("a", 8));
    frames[0]->AddTrack(FlatTrack("b", 2));
    frames[2]->AddTrack(FlatTrack("c", 5));
    frames[2]->AddTrack(FlatTrack("d", 8));
  }

  // A new control on the same window, whose records start empty again.
  void Fresh() {
    TearDown();
    frames.clear();
    names.clear();
    window.Boxes.clear();
    window.Beeps.clear();
    window.Answers.clear();
    window.Recording.Clear();
    SetUp();
  }
  void Play(const std::vector<Event>& events) {
    for (const Event& e : events) {
      if (e.Kind == 'd')
        window.Events->WindowMouseDown(e.Button, e.Shift, e.Point.X, e.Point.Y);
      else if (e.Kind == 'm')
        window.Events->WindowMouseMove(e.Shift, e.Point.X, e.Point.Y);
      else
        window.Events->WindowMouseUp(e.Button, e.Shift, e.Point.X, e.Point.Y);
    }
  }
  // The frames in display order, as indexes of the frames made by SetUp.
  std::vector<int> Order() const {
    std::vector<int> order;
    for (cls_Frame* f : control->Frames) {
      int index = -1;
      for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i] == f) index = static_cast<int>(i);
      order.push_back(index);
    }
    return order;
  }
  static std::vector<std::string> TrackNames(const cls_Frame* f) {
    std::vector<std::string> names;
    for (const cls_Track* t : f->Tracks) names.push_back(t->Name);
    return names;
  }
  int CurrentIndex() const {
    for (std::size_t i = 0; i < frames.size(); ++i)
      if (control->GetCurrentFrame() == frames[i]) return static_cast<int>(i);
    return -1;
  }
  // The text with {0}, {1}, {2} replaced by the names of the frames of SetUp.
  std::string Named(std::string text) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string key = "{" + std::to_string(i) + "}";
      for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), names[i]);
    }
    return text;
  }
  // The pixel row of ordinate y in a frame of SetUp.
  int RowOf(std::size_t frame, double y) const { return frames[frame]->YToRow(y); }

  std::vector<cls_Frame*> frames;
  std::vector<std::string> names;  // of the frames, which a drop may delete
};

TEST_F(SelectDragTest, FrameReleasedByPlacement) {
  const TPoint grab1{477, 122};  // frame 1, off every track
  const TPoint grab0{160, 122};  // frame 0, between its tracks
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<int> answers;  // of the merge question
    std::vector<int> order;
    std::vector<std::uint32_t> rows;
    int current;
    const char* logged;  // "" when nothing may be logged under "Edit mode"
    std::vector<std::string> tracksOfFrame0;
  };
  const std::vector<Case> cases = {
      {"outside the control: deleted",
       {Down(grab1), Move({500, 122}), Move({700, 122}), Up({700, 122})},
       {}, {0, 2}, {1, 1}, 2, "Deleting {1}", {"a", "b"}},
      {"back on itself: only logged",
       {Down(grab1), Move({490, 140}), Move({470, 130}), Up({470, 130})},
       {}, {0, 1, 2}, {2, 1}, 1, "End dragging {1}", {"a", "b"}},
      {"on another frame, No: swapped",
       {Down(grab1), Move({300, 122}, ssLeft | ssShift), Move(grab0, ssLeft | ssShift), Up(grab0)},
       {mrNo}, {1, 0, 2}, {2, 1}, 0, "Swapping {1} with {0}", {"a", "b"}},
      {"on another frame, Yes: merged into it",
       {Down(grab1), Move({300, 122}), Move(grab0), Up(grab0)},
       {mrYes}, {0, 2}, {1, 1}, 0, "Merging {1} with {0}", {"a", "b"}},
      {"above the first row: a new top row",
       {Down(grab1), Move({300, 14}), Up({300, 14})},
       {}, {1, 0, 2}, {1, 1, 1}, 1, "Moving {1}", {"a", "b"}},
      {"below all rows: a new bottom row",
       {Down(grab1), Move({300, 475}), Up({300, 475})},
       {}, {0, 2, 1}, {1, 1, 1}, 1, "Moving {1}", {"a", "b"}},
      {"left margin of the bottom frame: into that row before it",
       {Down(grab1), Move({15, 350}), Up({15, 350})},
       {}, {0, 1, 2}, {1, 2}, 1, "Moving {1}", {"a", "b"}},
      {"frame 0 after the last frame of its row",
       {Down(grab0), Move({625, 122}), Up({625, 122})},
       {}, {1, 0, 2}, {2, 1}, 0, "Moving {0}", {"a", "b"}},
      {"within the drag threshold: no drag",
       {Down(grab1), Move({481, 126}), Up({481, 126})},
       {}, {0, 1, 2}, {2, 1}, 1, "", {"a", "b"}},
      {"right button held: no drag",
       {Down(grab1, mbRight, ssRight), Move({300, 475}, ssRight), Up({300, 475}, mbRight)},
       {}, {0, 1, 2}, {2, 1}, 1, "", {"a", "b"}},
      {"middle button held: no drag",
       {Down(grab1, mbMiddle, ssMiddle), Move({700, 122}, ssMiddle), Up({700, 122}, mbMiddle)},
       {}, {0, 1, 2}, {2, 1}, 1, "", {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The frame with the dragged one's tracks shows whether a merge moved them.
    frames[1]->AddTrack(FlatTrack("e", 9));
    frames[1]->AddTrack(FlatTrack("f", 1));
    for (int answer : c.answers) window.Answers.push_back(answer);
    Play(c.events);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(control->Rows, c.rows);
    EXPECT_EQ(CurrentIndex(), c.current);
    EXPECT_FALSE(control->Dragging);
    EXPECT_FALSE(control->ButtonHeld);
    EXPECT_EQ(window.ScreenCursor, 0);
    EXPECT_EQ(control->Drawer->MarkZone, cls_VolatileDrawer::AbsentRect);
    EXPECT_TRUE(window.Warps.empty()) << "select mode never holds the pointer in a frame";
    if (*c.logged != '\0') {
      EXPECT_TRUE(Logged("Edit mode  --  " + Named(c.logged))) << Named(c.logged);
    } else {
      EXPECT_FALSE(Logged("Edit mode"));
    }
    const bool merged = c.answers.size() == 1 && c.answers[0] == mrYes;
    EXPECT_EQ(TrackNames(frames[0]),
              merged ? (std::vector<std::string>{"a", "b", "e", "f"}) : c.tracksOfFrame0);
    // Only a release on another frame asks, with the question's own box.
    ASSERT_EQ(window.Boxes.size(), c.answers.size());
    if (!c.answers.empty()) {
      const auto& box = window.Boxes[0];
      EXPECT_EQ(box.Text, "Do you want to merge these frames?\n\nYes: Merge\nNo: Just swap them");
      EXPECT_EQ(box.Caption, ApplicationTitle());
      EXPECT_EQ(box.Kind, TMsgKind::Confirmation);
      EXPECT_EQ(box.Buttons, TMsgButtons::YesNo);
      EXPECT_EQ(box.DefaultButton, mrNo);
      ASSERT_FALSE(window.Beeps.empty());
      EXPECT_EQ(window.Beeps.back(), TMsgKind::Confirmation);
    }
  }
}

// The merge question's box runs a nested event loop, where other work may add or remove
// frames: the release acts on the frames it grabbed, looked up again after the box, and
// ends when one of them has gone.
TEST_F(SelectDragTest, FramesChangedWhileTheMergeQuestionIsOpen) {
  const TPoint grab1{477, 122};
  const TPoint grab0{160, 122};
  struct Case {
    const char* name;
    std::vector<int> removed;  // frames of SetUp removed inside the box
    bool added;                // a frame appended inside the box
    int answer;
    std::vector<int> order;    // -1: the frame appended inside the box
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"target removed, Yes", {0}, false, mrYes, {1, 2}, "End dragging {1}"},
      {"target removed, No", {0}, false, mrNo, {1, 2}, "End dragging {1}"},
      {"dragged frame removed, Yes", {1}, false, mrYes, {0, 2}, "End dragging {1}"},
      {"both removed, No", {0, 1}, false, mrNo, {2}, "End dragging {1}"},
      {"a frame appended, Yes: merged", {}, true, mrYes, {0, 2, -1}, "Merging {1} with {0}"},
      {"a frame appended, No: swapped", {}, true, mrNo, {1, 0, 2, -1}, "Swapping {1} with {0}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    frames[1]->AddTrack(FlatTrack("e", 9));
    window.Answers.push_back(c.answer);
    window.DuringBox = [&] {
      for (int index : c.removed) control->RemoveFrame(control->FindFrame(frames[static_cast<std::size_t>(index)]));
      if (c.added) control->AddFrame(TPoint{-1, -1});
    };
    Play({Down(grab1), Move({300, 122}), Move(grab0), Up(grab0)});
    window.DuringBox = nullptr;
    ASSERT_EQ(window.Boxes.size(), 1u);
    EXPECT_EQ(Order(), c.order);
    EXPECT_TRUE(Logged("Edit mode  --  " + Named(c.logged))) << Named(c.logged);
    EXPECT_FALSE(control->Dragging);
    std::size_t tracks = 0;
    for (const cls_Frame* f : control->Frames) tracks += f->Tracks.size();
    // Frames 0 and 2 hold two tracks, frame 1 one: what was not removed is there once.
    std::size_t expected = 5;
    for (int index : c.removed) expected -= index == 1 ? 1 : 2;
    EXPECT_EQ(tracks, expected);
    if (c.answer == mrYes && c.removed.empty()) {
      EXPECT_EQ(TrackNames(frames[0]), (std::vector<std::string>{"a", "b", "e"}));
    }
  }
}

TEST_F(SelectDragTest, DropZoneFollowsTheFrameDragAndGoesAtTheRelease) {
  struct Step {
    TPoint point;
    TRect zone;  // what the drawer shows after the move
    int cursor;
    int rectangles;  // drawn on the canvas so far: each move erases the last zone first
  };
  const Step steps[] = {
      {{480, 125}, cls_VolatileDrawer::AbsentRect, 0, 0},  // within the threshold
      {{160, 122}, {147, 111, 178, 134}, 1, 1},            // the middle of frame 0
      {{477, 122}, {462, 111, 493, 134}, 1, 3},            // the middle of frame 1
      {{400, 240}, {0, 235, 640, 245}, 1, 5},              // the gap between the rows
      {{700, 240}, cls_VolatileDrawer::AbsentRect, 3, 6},  // outside: erased, no zone
      {{160, 122}, {147, 111, 178, 134}, 1, 7},
  };
  Play({Down({477, 122})});
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    Play({Move(s.point)});
    EXPECT_EQ(control->Drawer->MarkZone, s.zone);
    EXPECT_EQ(window.ScreenCursor, s.cursor);
    EXPECT_EQ(window.Recording.CallsOf(TCanvasOp::Rectangle).size(), static_cast<std::size_t>(s.rectangles));
  }
  window.Answers.push_back(mrNo);
  Play({Up({160, 122})});
  EXPECT_EQ(control->Drawer->MarkZone, cls_VolatileDrawer::AbsentRect);
  EXPECT_EQ(window.Recording.CallsOf(TCanvasOp::Rectangle).size(), 8u);
}

TEST_F(SelectDragTest, TrackReleasedByPlacement) {
  const TPoint onA{60, RowOf(0, 8)};
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<std::vector<std::string>> tracks;  // of frames 0, 1, 2
    const char* logged;
    int cursorBeforeRelease;
  };
  const std::vector<Case> cases = {
      {"on a frame without tracks: handed over",
       {Down(onA), Move({100, onA.Y}), Move({477, 122})},
       {{"b"}, {"a"}, {"c", "d"}}, "Moving Track a from {0} to {1}", 2},
      {"on a track of another frame: handed over and placed before it",
       {Down(onA), Move({100, onA.Y}), Move({300, RowOf(2, 8)})},
       {{"b"}, {}, {"c", "a", "d"}}, "Moving Track a from {0} to {2}", 2},
      {"on the first track of another frame: placed first",
       {Down(onA), Move({100, onA.Y}), Move({300, RowOf(2, 5)})},
       {{"b"}, {}, {"a", "c", "d"}}, "Moving Track a from {0} to {2}", 2},
      {"on its own frame: only logged",
       {Down(onA), Move({200, RowOf(0, 2)})},
       {{"a", "b"}, {}, {"c", "d"}}, "Track 'a' released on its same frame: I'll do nothing", 2},
      {"on the gap between frames: only logged",
       {Down(onA), Move({320, 122})},
       {{"a", "b"}, {}, {"c", "d"}}, "Track 'a' released on plot border: I'll do nothing", 2},
      {"outside the control: deleted",
       {Down(onA), Move({100, onA.Y}), Move({60, -5})},
       {{"b"}, {}, {"c", "d"}}, "Deleting Track a", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Play(c.events);
    EXPECT_TRUE(control->Dragging);
    EXPECT_EQ(window.ScreenCursor, c.cursorBeforeRelease);
    EXPECT_EQ(control->Drawer->MarkZone, cls_VolatileDrawer::AbsentRect) << "a track drag marks no zone";
    Play({Up(control->CurrentPoint)});
    for (std::size_t f = 0; f < 3; ++f) EXPECT_EQ(TrackNames(frames[f]), c.tracks[f]) << "frame " << f;
    EXPECT_TRUE(Logged("Edit mode  --  " + Named(c.logged))) << Named(c.logged);
    EXPECT_EQ(window.ScreenCursor, 0);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(CurrentIndex(), 0);
  }
}

TEST_F(SelectDragTest, HandedOverTrackBecomesCurrentInItsNewFrame) {
  const TPoint onA{60, RowOf(0, 8)};
  Play({Down(onA), Move({100, onA.Y}), Move({300, RowOf(2, 8)}), Up({300, RowOf(2, 8)})});
  ASSERT_NE(frames[2]->CurrentTrack, frames[2]->Tracks.end());
  EXPECT_EQ((*frames[2]->CurrentTrack)->Name, "a");
  EXPECT_EQ((*frames[2]->CurrentTrack)->Frame, frames[2]);
  ASSERT_NE(frames[0]->CurrentTrack, frames[0]->Tracks.end());
  EXPECT_EQ((*frames[0]->CurrentTrack)->Name, "b");
}

TEST_F(SelectDragTest, ReleaseSwallowedByAModalWindowEndsTheDrag) {
  // The release went to a box: the next move shows no button held.
  Play({Down({477, 122}), Move({160, 122})});
  ASSERT_TRUE(control->Dragging);
  ASSERT_NE(control->Drawer->MarkZone, cls_VolatileDrawer::AbsentRect);
  Play({Move({170, 130}, 0)});
  EXPECT_FALSE(control->Dragging);
  EXPECT_FALSE(control->ButtonHeld);
  EXPECT_EQ(control->Drawer->MarkZone, cls_VolatileDrawer::AbsentRect);
  EXPECT_EQ(window.Recording.CallsOf(TCanvasOp::Rectangle).size(), 2u) << "the zone was erased";
  EXPECT_EQ(window.ScreenCursor, 0);
  // Later moves with the button down (say, over a scroll bar's drag) start nothing, and the
  // late release places nothing.
  Play({Move({700, 130}), Up({700, 130})});
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{2, 1}));
  EXPECT_FALSE(Logged("Edit mode"));
  EXPECT_TRUE(window.Boxes.empty());
}

TEST_F(SelectDragTest, WheelDuringADragKeepsTheDraggedObject) {
  // A wheel turn makes the frame under it current and steps its tracks; the drop still
  // applies to what the press picked.
  const TPoint onA{60, RowOf(0, 8)};
  Play({Down(onA), Move({100, onA.Y})});
  window.Events->WindowMouseWheel(ssLeft, -1, 100, onA.Y);
  ASSERT_EQ((*frames[0]->CurrentTrack)->Name, "b");
  Play({Move({477, 122}), Up({477, 122})});
  EXPECT_EQ(TrackNames(frames[0]), (std::vector<std::string>{"b"}));
  EXPECT_EQ(TrackNames(frames[1]), (std::vector<std::string>{"a"}));

  Play({Down({477, 122}), Move({400, 122})});
  window.Events->WindowMouseWheel(ssLeft, -1, 300, 350);  // frame 2 becomes current
  ASSERT_EQ(CurrentIndex(), 2);
  Play({Move({300, 475}), Up({300, 475})});
  EXPECT_EQ(Order(), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{1, 1, 1}));

  // Frame 0 (the top row now, x 10..630, y 10..155) has its legend grabbed.
  cls_Legend* grabbed = frames[0]->Legend;
  grabbed->Visible = frames[2]->Legend->Visible = true;
  grabbed->Width = grabbed->Height = frames[2]->Legend->Width = frames[2]->Legend->Height = 20;
  grabbed->SetLeft(400);
  grabbed->SetTop(100);
  const int otherLeft = frames[2]->Legend->GetLeft();
  Play({Down({405, 105}), Move({420, 105})});
  window.Events->WindowMouseWheel(ssLeft, -1, 300, 250);  // frame 2 becomes current
  ASSERT_EQ(CurrentIndex(), 2);
  Play({Move({440, 105}), Up({440, 105})});
  EXPECT_NEAR(grabbed->GetLeft(), 435, 1);
  EXPECT_EQ(frames[2]->Legend->GetLeft(), otherLeft);
}

TEST_F(SelectDragTest, PressPicksMarkerOverLegendOverTrackOverFrame) {
  cls_Frame* f = frames[0];
  const int rowA = RowOf(0, 8);
  f->Legend->Visible = true;
  // The legend spans columns 70 to 150 and rows 51 to 81, over track a (row 61).
  f->Legend->Width = 80;
  f->Legend->Height = 30;
  f->Legend->SetLeft(70);
  f->Legend->SetTop(rowA - 10);
  auto* marker = new cls_Marker(f);
  marker->Vertical = true;
  marker->Value = 2;  // column 20 + 2 x 28.5, through the legend and the track
  f->Markers.Add(marker);
  f->Markers.Draw(*control->ScreenFoil);
  const int markerColumn = marker->Position;
  ASSERT_EQ(markerColumn, 77);
  ASSERT_EQ(rowA, 61);
  cls_Track* a = *f->FindTrackByName("a");
  struct Case {
    const char* name;
    TPoint point;
    FoilObjectType kind;
    cls_FoilObject* object;
    const char* currentTrack;  // after the press; b was current before it
  };
  const Case cases[] = {
      {"plot area", {200, 122}, fotFrame, f, "b"},
      {"track", {40, rowA + 3}, fotTrack, a, "a"},
      {"legend over the track", {140, rowA}, fotLegend, f->Legend, "b"},
      {"marker line over the legend and the track", {markerColumn, rowA}, fotMarker, marker, "b"},
      {"marker line over the legend", {markerColumn, rowA + 15}, fotMarker, marker, "b"},
      {"marker line alone", {markerColumn, 200}, fotMarker, marker, "b"},
      {"marker text, off its line", {markerColumn + 4, f->PlotTop() + 2}, fotMarker, marker, "b"},
      {"one pixel beside the marker line", {markerColumn + 1, 122}, fotFrame, f, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f->CurrentTrack = f->FindTrackByName("b");
    Play({Down(c.point, mbMiddle, ssMiddle), Up(c.point, mbMiddle)});
    EXPECT_EQ(control->SelectedKind, c.kind);
    EXPECT_EQ(control->SelectedObject, c.object);
    EXPECT_EQ((*f->CurrentTrack)->Name, c.currentTrack);
  }
}

TEST_F(SelectDragTest, DoubleClickReportsThePickedObjectOnceAndMovesNothing) {
  std::vector<cls_FoilObject*> reported;
  const TConnection listening =
      control->OnObjectDblClick.Connect([&](cls_Tavrion& c) { reported.push_back(c.SelectedObject); });
  const TPoint onD{300, RowOf(2, 8)};
  Play({Down(onD), Up(onD), Down(onD, mbLeft, ssLeft | ssDouble), Up(onD)});
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], *frames[2]->FindTrackByName("d"));
  EXPECT_EQ((*frames[2]->CurrentTrack)->Name, "d");
  // A press outside every frame keeps the selection.
  Play({Down({320, 240}, mbLeft, ssLeft | ssDouble), Up({320, 240})});
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(control->SelectedObject, *frames[2]->FindTrackByName("d"));
  EXPECT_EQ(TrackNames(frames[2]), (std::vector<std::string>{"c", "d"}));
  EXPECT_FALSE(Logged("Edit mode"));
}

TEST_F(SelectDragTest, LegendFollowsTheDragWithoutADrop) {
  cls_Frame* f = frames[1];
  f->Legend->Visible = true;
  f->Legend->Width = 60;
  f->Legend->Height = 30;
  f->Legend->SetLeft(400);
  f->Legend->SetTop(50);
  struct Step {
    TPoint point;
    int left, top;
  };
  const Step steps[] = {
      {{413, 62}, 400, 50},   // within the threshold: stays
      {{460, 100}, 450, 88},  // follows the grab point
      {{412, 63}, 402, 51},   // back within the threshold of the press: still follows
      {{460, 100}, 450, 88},
      {{700, 120}, 450, 108}, // past the frame's right border: only the top follows
  };
  Play({Down({410, 62})});
  EXPECT_EQ(control->SelectedKind, fotLegend);
  EXPECT_EQ(f->Legend->GrabX, 410 - f->Legend->GetLeft());
  EXPECT_EQ(f->Legend->GrabY, 62 - f->Legend->GetTop());
  for (const Step& s : steps) {
    SCOPED_TRACE(s.point.X);
    Play({Move(s.point)});
    EXPECT_FALSE(control->Dragging);
    EXPECT_NEAR(f->Legend->GetLeft(), s.left, 1);
    EXPECT_NEAR(f->Legend->GetTop(), s.top, 1);
  }
  Play({Up({700, 120})});
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(Logged("Edit mode"));
}

// ---- Edit mode's crop on sampled tracks -------------------------------------------------

// One frame x 10..630 on 640 x 480, plot area from column 20 at 60 pixels per unit (view
// 0..10), holding p: y = x^2 at x 0, 1, ..., 10 and q: y = 2x at x 0, 0.5, ..., 10.
class EditCropTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    MakeRows({1}, 10);
    frame = FrameAt(0);
    frame->Legend->Visible = false;
    auto* p = new cls_DataFnTrack("p");
    for (int i = 0; i <= 10; ++i) p->AddSample(i, i * i);
    auto* q = new cls_DataFnTrack("q");
    for (int i = 0; i <= 20; ++i) q->AddSample(i * 0.5, i * 1.0);
    frame->AddTrack(p);
    frame->AddTrack(q);
    frame->SetXView(0, 10);
    frame->SetYView(0, 100);
    control->SetMode(5);
  }
  cls_DataFnTrack& Track(const char* name) { return dynamic_cast<cls_DataFnTrack&>(**frame->FindTrackByName(name)); }
  void Send(char kind, TShiftState shift, int x, int y) {
    if (kind == 'd')
      window.Events->WindowMouseDown(mbLeft, shift, x, y);
    else if (kind == 'm')
      window.Events->WindowMouseMove(shift, x, y);
    else
      window.Events->WindowMouseUp(mbLeft, shift, x, y);
  }
  // The rubber band from abscissa 2.25 (column 155) to 6.25 (column 395), then a double
  // click as the window delivers it: press, release, press marked double, release.
  void DrawBandAndDoubleClick(TPoint click) {
    Send('d', ssLeft, 395, 300);
    Send('m', ssLeft, 300, 200);
    Send('m', ssLeft, 155, 100);
    Send('u', 0, 155, 100);
    ASSERT_EQ(control->Drawer->SelRect, (TRect{395, 300, 155, 100}));
    Send('d', ssLeft, click.X, click.Y);
    Send('u', 0, click.X, click.Y);
    Send('d', ssLeft | ssDouble, click.X, click.Y);
    Send('u', 0, click.X, click.Y);
  }
  cls_Frame* frame = nullptr;
};

TEST_F(EditCropTest, DoubleClickInsideCropsEverySampledTrack) {
  DrawBandAndDoubleClick({250, 150});
  struct Expect {
    const char* track;
    std::size_t count;
    double firstX, lastX, firstY, lastY;
  };
  const Expect expects[] = {{"p", 4, 3, 6, 9, 36}, {"q", 8, 2.5, 6, 5, 12}};
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.track);
    const cls_DataFnTrack& t = Track(e.track);
    ASSERT_EQ(t.XValues().size(), e.count);
    EXPECT_EQ(t.PointsCount(), static_cast<int>(e.count));
    EXPECT_DOUBLE_EQ(t.XValues().front(), e.firstX);
    EXPECT_DOUBLE_EQ(t.XValues().back(), e.lastX);
    EXPECT_DOUBLE_EQ(t.YValues().front(), e.firstY);
    EXPECT_DOUBLE_EQ(t.YValues().back(), e.lastY);
  }
  EXPECT_EQ(control->Drawer->SelRect, cls_VolatileDrawer::AbsentRect);
  // The view fits the current track's samples afterwards.
  EXPECT_LE(frame->XStart, 2.5);
  EXPECT_GE(frame->XStart + frame->XSpan, 6);
  EXPECT_LT(frame->XSpan, 10);
}

TEST_F(EditCropTest, DoubleClickOutsideTheBandDoesNotCrop) {
  DrawBandAndDoubleClick({500, 150});  // inside the frame, right of the band
  EXPECT_EQ(Track("p").XValues().size(), 11u);
  EXPECT_EQ(Track("q").XValues().size(), 21u);
  EXPECT_DOUBLE_EQ(Track("q").XValues().back(), 10);
  EXPECT_DOUBLE_EQ(frame->XSpan, 10);
  EXPECT_FALSE(Logged("Cropping"));
}

}  // namespace
