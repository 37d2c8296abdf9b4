// The frames of the plot control in rows: the geometry, the layout check and its box,
// where points lie among the rows, the drop zones, and every operation on the frame list
// with the current frame after it.
#include <gtest/gtest.h>

#include "plot/Unt_tavrionclasses_objects.h"
#include "tests/plot/frames_test_support.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

using tavriontest::ControlTest;

struct Box {
  int left, top, width, height;
  friend bool operator==(const Box&, const Box&) = default;
};

Box BoxOf(const cls_Frame& f) { return Box{f.GetLeft(), f.GetTop(), f.Width, f.Height}; }

TEST_F(ControlTest, ArrangeFramesInRows) {
  struct Case {
    const char* name;
    int width, height, gap;
    std::vector<std::uint32_t> rows;
    std::vector<Box> boxes;
  } cases[] = {
      // H = (480 - 3 x 5) / 2 = 232; top row W = (640 - 4 x 5) / 3 = 206, bottom row 630.
      {"640x480 gap 5 rows (3,1)", 640, 480, 5, {3, 1},
       {{5, 5, 206, 232}, {216, 5, 206, 232}, {427, 5, 206, 232}, {5, 242, 630, 232}}},
      {"500x400 gap 10 rows (2,1)", 500, 400, 10, {2, 1}, {{10, 10, 235, 185}, {255, 10, 235, 185}, {10, 205, 480, 185}}},
      // A foil smaller than its gaps gives frames of no size.
      {"8x8 gap 5 rows (2)", 8, 8, 5, {2}, {{5, 5, 0, 0}, {10, 5, 0, 0}}},
      // A gap of the int range: the places it gives are held within the range.
      {"640x480 gap MaxInt rows (1,2)", 640, 480, 2147483647, {1, 2},
       {{2147483647, 2147483647, 0, 0}, {2147483647, 2147483647, 0, 0}, {2147483647, 2147483647, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->ClearAll();
    window.Client = TRect{0, 0, c.width, c.height};
    control->ScreenFoil->Rect = window.Client;
    MakeRows(c.rows, c.gap);
    ASSERT_EQ(control->Frames.size(), c.boxes.size());
    std::vector<int> rowsOf;
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(BoxOf(*FrameAt(i)), c.boxes[i]) << "frame " << i;
      rowsOf.push_back(FrameAt(i)->Row);
    }
    std::vector<int> expectedRows;
    for (std::size_t m = 0; m < c.rows.size(); ++m) expectedRows.insert(expectedRows.end(), c.rows[m], static_cast<int>(m));
    EXPECT_EQ(rowsOf, expectedRows);
  }
}

TEST_F(ControlTest, CheckLayoutDropsEmptyRowsAndWarns) {
  MakeRows({2, 1}, 10);
  control->Rows = {0, 2, 0, 1};
  int changed = 0;
  const TConnection listening = control->OnLayoutChanged.Connect([&] { ++changed; });
  control->CheckLayout();
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{2, 1}));
  EXPECT_TRUE(window.Boxes.empty());
  EXPECT_EQ(changed, 1);

  control->Rows = {1, 1};
  control->CheckLayout();
  ASSERT_EQ(window.Boxes.size(), 1u);
  EXPECT_EQ(window.Boxes[0].Text, "Warning: inconsistent Layout!\nThere are 3 frames with Layout: | 1 | 1 | = 2");
  EXPECT_EQ(window.Boxes[0].Caption, "cls_Tavrion");
  EXPECT_EQ(window.Boxes[0].Kind, TMsgKind::Error);
  EXPECT_EQ(window.Beeps, std::vector<TMsgKind>{TMsgKind::Warning});
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{1, 1}));  // not repaired
  EXPECT_EQ(changed, 2);
}

// Layout (3, 1) on 640 x 480 with gap 5 and margins 10 (see ArrangeFramesInRows).
TEST_F(ControlTest, PlacementAt) {
  MakeRows({3, 1}, 5);
  struct Case {
    TPoint p;
    int kind;
    int target;  // frame index, -1 for the end
  } cases[] = {
      {{-1, 10}, 0, -1},   {{641, 10}, 0, -1},   {{100, 481}, 0, -1},  // outside
      {{640, 480}, 5, -1},                                            // both borders are inside
      {{100, 3}, 2, 0},    {{100, 14}, 2, 0},    {{100, 15}, 1, 0},    // above row 0 / on frame 0
      {{10, 100}, 3, 0},   {{205, 100}, 3, 1},   {{300, 100}, 1, 1},   // left margins
      {{630, 100}, 4, 2},                                              // after the row's last frame
      {{100, 226}, 1, 0},  {{100, 227}, 2, 3},   {{100, 251}, 2, 3},   // between the rows
      {{100, 300}, 1, 3},  {{639, 300}, 4, 3},   {{100, 464}, 5, -1},  // the bottom row, below it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.p.X << ", " << c.p.Y << ")");
    const FramePlacement at = control->PlacementAt(c.p);
    EXPECT_EQ(at.Kind, c.kind);
    if (c.kind != 0) {
      EXPECT_TRUE(at.Target == (c.target < 0 ? control->Frames.end() : PositionOf(c.target)));
    }
  }
}

// Row pitch (480 - 5) / 2 = 237; column pitch of the top row (640 - 5) / 3 = 211.
TEST_F(ControlTest, DropZoneAt) {
  MakeRows({3, 1}, 5);
  struct Case {
    TPoint p;
    TRect zone;
    int kind;  // what PlacementAt decides there
  } cases[] = {
      {{100, 14}, {0, 0, 640, 5}, 2},          // the gap above row 0
      {{100, 15}, {97, 109, 119, 133}, 1},     // the first row of frame 0: its middle
      {{100, 227}, {0, 237, 640, 242}, 2},     // from the bottom margin on: below row 0
      {{205, 100}, {211, 5, 216, 237}, 3},     // right of column 0
      {{225, 100}, {211, 5, 216, 237}, 3},     // left margin of column 1
      {{226, 100}, {308, 109, 330, 133}, 1},   // frame 1
      {{630, 100}, {633, 5, 638, 237}, 4},     // right of the last column
      {{100, 480}, {0, 474, 640, 479}, 5},     // the remainder below the last row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.p.X << ", " << c.p.Y << ")");
    EXPECT_EQ(control->DropZoneAt(c.p), c.zone);
    EXPECT_EQ(control->PlacementAt(c.p).Kind, c.kind);
  }
}

TEST_F(ControlTest, DropZoneWithoutRoomIsEmpty) {
  struct Case {
    int width, height;
    TPoint p;
  } cases[] = {{640, 3, {2, 2}}, {640, 6, {2, 2}}, {6, 480, {2, 100}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    control->ClearAll();
    window.Client = TRect{0, 0, c.width, c.height};
    control->ScreenFoil->Rect = window.Client;
    MakeRows({2, 1}, 5);
    EXPECT_EQ(control->DropZoneAt(c.p), TRect{});
  }
  control->ClearAll();
  EXPECT_EQ(control->DropZoneAt(TPoint{2, 2}), TRect{});
}

TEST_F(ControlTest, PointsAmongFramesPlacedAtTheEndOfTheIntRange) {
  MakeRows({1, 1}, 2147483647);
  // Everything lies above the first row, whose frame is at the end of the range.
  const FramePlacement placement = control->PlacementAt(TPoint{100, 100});
  EXPECT_EQ(placement.Kind, 2);
  EXPECT_TRUE(placement.Target == control->Frames.begin());
  EXPECT_EQ(control->DropZoneAt(TPoint{100, 100}), TRect{});
}

TEST(ControlLayout, InsetZone) {
  EXPECT_EQ(cls_Tavrion::InsetZone(TRect{0, 0, 200, 100}, 90), (TRect{90, 45, 110, 55}));
  EXPECT_EQ(cls_Tavrion::InsetZone(TRect{10, 20, 30, 40}, 0), (TRect{10, 20, 30, 40}));
}

TEST_F(ControlTest, AddFrameOutsideAppendsRows) {
  for (int i = 0; i < 3; ++i) control->AddFrame(TPoint{-1, -1});
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{1, 1, 1}));
  EXPECT_EQ(FrameNames(), (std::vector<std::string>{"Frame1", "Frame2", "Frame3"}));
  // H = (480 - 4 x 10) / 3 = 146, full width 620.
  EXPECT_EQ(BoxOf(*FrameAt(0)), (Box{10, 10, 620, 146}));
  EXPECT_EQ(BoxOf(*FrameAt(2)), (Box{10, 322, 620, 146}));
  EXPECT_EQ(IndexOfCurrent(), 2u);
  EXPECT_TRUE(Logged("Frame3 ready"));
  EXPECT_GE(window.InvalidateCount, 3);
}

TEST_F(ControlTest, AddFrameAtADropPoint) {
  struct Case {
    const char* name;
    TPoint p;
    std::vector<std::uint32_t> rows;
    std::vector<std::string> names;
    std::size_t current;
  } cases[] = {
      {"left margin of the only frame", {12, 200}, {2}, {"Frame2", "Frame1"}, 0},
      {"top margin of the first row", {200, 12}, {1, 1}, {"Frame2", "Frame1"}, 0},
      {"right margin", {625, 200}, {2}, {"Frame1", "Frame2"}, 1},
      {"on the frame", {300, 200}, {1}, {"Frame1"}, 0},
      {"below the rows", {300, 475}, {1, 1}, {"Frame1", "Frame2"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->ClearAll();
    control->AddFrame(TPoint{-1, -1});
    control->AddFrame(c.p);
    EXPECT_EQ(control->Rows, c.rows);
    EXPECT_EQ(FrameNames(), c.names);
    EXPECT_EQ(IndexOfCurrent(), c.current);
  }
}

TEST_F(ControlTest, CreationRefusedWhenTooDense) {
  control->AppendFrame();
  cls_Frame* last = FrameAt(0);
  struct Case {
    int width, height;
    bool refused;
  } cases[] = {{40, 400, true}, {41, 400, false}, {400, 40, true}, {400, 41, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    last->Width = c.width;
    last->Height = c.height;
    last->MarginX = last->MarginY = 10;
    log->Lines->Clear();
    const std::size_t before = control->Frames.size();
    FramePlacement atEnd;
    atEnd.Kind = 5;
    atEnd.Target = control->Frames.end();
    cls_Frame* made = control->CreateFrameAt(atEnd);
    EXPECT_EQ(made == nullptr, c.refused);
    EXPECT_EQ(Logged("I will not create a new frame: too much density"), c.refused);
    if (made != nullptr) control->RemoveFrame(control->FindFrame(made));
    EXPECT_EQ(control->Frames.size(), before);
    last = control->Frames.back();
  }
}

TEST_F(ControlTest, NewFrameGetsScreenMargins) {
  cls_Frame* frame = control->AppendFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->MarginX, 10);
  EXPECT_EQ(frame->MarginY, 10);
  EXPECT_TRUE(control->IsCurrentFrame(frame));
  // Margins that leave no room fall back to a sixth of the size.
  control->ClearAll();
  window.Client = TRect{0, 0, 35, 600};
  control->ScreenFoil->Rect = window.Client;
  frame = control->AppendFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Width, 15);
  EXPECT_EQ(frame->MarginX, 2);
  EXPECT_EQ(frame->MarginY, 10);
}

// A frame laid out again when another is appended below it: at the next paint its scales
// and its grid steps follow its new plot area, and its grid draws its lines there. On 200 x
// 200 with gaps of 10 the frame's plot area goes from 180 - 20 to 85 - 20 rows, so the view
// of 10 goes from 16 to 6.5 pixels a unit and 50 pixels from 3.125 to 7.7 units: steps of 5,
// then of 10 (the line at 0 is the axis's), whose one value beside the axis leaves the
// lines at the next smaller step, 5, in a plot area of 65 pixels.
TEST_F(ControlTest, AppendedFrameLeavesTheOthersScalesAndGridFollowingTheirPlotArea) {
  window.Client = TRect{0, 0, 200, 200};
  control->ScreenFoil->Rect = window.Client;
  cls_Frame* first = control->AppendFrame();
  ASSERT_NE(first, nullptr);
  first->Grid->Horizontal.Distance = 50;
  first->Grid->Horizontal.SetDivisionsFromText("1|2|5");
  // A left margin with room for the label 10.
  first->BaseMarginX = 30;
  first->SetYView(0, 10);
  // The rows of the frame's horizontal grid lines (dotted, across its plot area) in a paint.
  const auto gridRows = [&] {
    window.Recording.Clear();
    control->Paint();
    std::vector<int> rows;
    for (const TCanvasCall& call : window.Recording.CallsOf(TCanvasOp::LineTo))
      if (call.Pen.Style == psDot && call.From.X == first->PlotLeft() && call.Points[0].X == first->PlotRight() &&
          call.From.Y == call.Points[0].Y && first->PlotTop() <= call.From.Y && call.From.Y <= first->PlotBottom())
        rows.push_back(call.From.Y);
    return rows;
  };
  EXPECT_EQ(gridRows(), (std::vector<int>{100, 20}));
  EXPECT_EQ(first->PlotHeight(), 160);
  EXPECT_DOUBLE_EQ(first->YScale, 16);
  EXPECT_DOUBLE_EQ(first->Grid->Horizontal.Step(), 5);

  ASSERT_NE(control->AppendFrame(), nullptr);
  EXPECT_EQ(gridRows(), (std::vector<int>{52, 20}));
  EXPECT_EQ(first->PlotHeight(), 65);
  EXPECT_DOUBLE_EQ(first->YScale, 6.5);
  EXPECT_DOUBLE_EQ(first->Grid->Horizontal.Step(), 10);
  EXPECT_DOUBLE_EQ(first->YStart, 0);
  EXPECT_DOUBLE_EQ(first->YSpan, 10);
}

TEST_F(ControlTest, PlaceFrameKindZeroDoesNothing) {
  MakeRows({2, 1}, 10);
  FramePlacement outside;
  outside.Kind = 0;
  outside.Target = control->Frames.end();
  control->PlaceFrame(FrameAt(0), outside);
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(control->Frames.size(), 3u);
  EXPECT_TRUE(window.Boxes.empty());
}

TEST_F(ControlTest, PlaceFrameMovesAListedFrame) {
  struct Case {
    const char* name;
    std::size_t frame;
    std::uint8_t kind;
    int target;  // -1: the end
    std::vector<std::uint32_t> rows;
    std::vector<std::string> order;
  } cases[] = {
      {"only frame of a row into another row", 2, 3, 0, {3}, {"Frame3", "Frame1", "Frame2"}},
      {"to its own row's end", 0, 4, 1, {2, 1}, {"Frame2", "Frame1", "Frame3"}},
      {"above the first row", 1, 2, 0, {1, 1, 1}, {"Frame2", "Frame1", "Frame3"}},
      {"below all rows", 0, 5, -1, {1, 1, 1}, {"Frame2", "Frame3", "Frame1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->ClearAll();
    MakeRows({2, 1}, 10);
    cls_Frame* moved = FrameAt(c.frame);
    FramePlacement to;
    to.Kind = c.kind;
    to.Target = c.target < 0 ? control->Frames.end() : PositionOf(static_cast<std::size_t>(c.target));
    control->PlaceFrame(moved, to);
    EXPECT_EQ(control->Rows, c.rows);
    EXPECT_EQ(FrameNames(), c.order);
    EXPECT_TRUE(control->IsCurrentFrame(moved));
    EXPECT_TRUE(window.Boxes.empty());
  }
}

TEST_F(ControlTest, RemoveFrame) {
  MakeRows({2, 1}, 10);
  control->CurrentFrame = PositionOf(0);
  control->RemoveFrame(control->CurrentFrame);  // the right neighbour takes over
  EXPECT_EQ(FrameNames(), (std::vector<std::string>{"Frame2", "Frame3"}));
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{1, 1}));
  EXPECT_EQ((*control->CurrentFrame)->GetName(), "Frame2");
  control->RemoveFrame(PositionOf(1));  // the single frame of a row takes its row along
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(BoxOf(*FrameAt(0)), (Box{10, 10, 620, 460}));
  control->CurrentFrame = PositionOf(0);
  control->RemoveFrame(PositionOf(0));
  EXPECT_TRUE(control->Rows.empty());
  EXPECT_TRUE(control->CurrentFrame == control->Frames.end());
  // The numbering restarts.
  EXPECT_EQ(control->AppendFrame()->GetName(), "Frame1");
  log->Lines->Clear();
  control->RemoveFrame(control->Frames.end());
  EXPECT_TRUE(Logged("(!) RemoveFrame  --  Attempt to remove a null pointer"));
  EXPECT_EQ(control->Frames.size(), 1u);
}

TEST_F(ControlTest, RemovingTheLastFrameMakesTheFirstCurrent) {
  MakeRows({3}, 10);
  control->RemoveFrame(control->CurrentFrame);
  EXPECT_EQ(IndexOfCurrent(), 0u);
}

TEST_F(ControlTest, MergeFrames) {
  MakeRows({2, 1}, 10);
  FrameAt(0)->AddTrack(new frametest::ExtentTrack(0, 1, 0, 1));
  FrameAt(2)->AddTrack(new frametest::ExtentTrack(0, 1, 0, 1));
  FrameAt(2)->AddTrack(new frametest::ExtentTrack(0, 1, 0, 1));
  control->MergeFrames(PositionOf(0), PositionOf(2));
  EXPECT_EQ(FrameNames(), (std::vector<std::string>{"Frame1", "Frame2"}));
  EXPECT_EQ(FrameAt(0)->Tracks.size(), 3u);
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(IndexOfCurrent(), 0u);
}

// Merging a frame into itself, or with no frame, would delete the target: nothing happens.
TEST_F(ControlTest, MergeFramesNeedsTwoFrames) {
  MakeRows({2}, 10);
  FrameAt(0)->AddTrack(new frametest::ExtentTrack(0, 1, 0, 1));
  control->MergeFrames(PositionOf(0), PositionOf(0));
  control->MergeFrames(PositionOf(0), control->Frames.end());
  control->MergeFrames(control->Frames.end(), PositionOf(1));
  EXPECT_EQ(FrameNames(), (std::vector<std::string>{"Frame1", "Frame2"}));
  EXPECT_EQ(FrameAt(0)->Tracks.size(), 1u);
  EXPECT_EQ(IndexOfCurrent(), 1u);
}

TEST_F(ControlTest, SwapFramesKeepsTheCurrentPosition) {
  MakeRows({2, 1}, 10);
  control->CurrentFrame = PositionOf(0);
  control->SwapFrames(PositionOf(0), PositionOf(2));
  EXPECT_EQ(FrameNames(), (std::vector<std::string>{"Frame3", "Frame2", "Frame1"}));
  EXPECT_EQ((*control->CurrentFrame)->GetName(), "Frame3");
  EXPECT_EQ(BoxOf(*FrameAt(0)), (Box{10, 10, 305, 225}));
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{2, 1}));
  control->SwapFrames(PositionOf(0), control->Frames.end());
  EXPECT_EQ(FrameNames(), (std::vector<std::string>{"Frame3", "Frame2", "Frame1"}));
}

TEST_F(ControlTest, MoveFrameKeepsTheCurrentFrame) {
  MakeRows({2, 1}, 10);
  control->CurrentFrame = PositionOf(2);
  control->MoveFrame(PositionOf(2), PositionOf(0));
  EXPECT_EQ(FrameNames(), (std::vector<std::string>{"Frame3", "Frame1", "Frame2"}));
  EXPECT_EQ((*control->CurrentFrame)->GetName(), "Frame3");
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(BoxOf(*FrameAt(2)), (Box{10, 245, 620, 225}));
}

TEST_F(ControlTest, NextAndPreviousFrameWrap) {
  control->NextFrame();
  EXPECT_TRUE(control->CurrentFrame == control->Frames.end());
  MakeRows({3}, 10);
  struct Step {
    bool next;
    std::size_t current;
  } steps[] = {{true, 0}, {true, 1}, {false, 0}, {false, 2}, {true, 0}};
  for (const Step& s : steps) {
    s.next ? control->NextFrame() : control->PrevFrame();
    EXPECT_EQ(IndexOfCurrent(), s.current);
  }
  control->CurrentFrame = control->Frames.end();
  control->PrevFrame();
  EXPECT_EQ(IndexOfCurrent(), 2u);
}

TEST_F(ControlTest, EnsureCurrentFrame) {
  control->EnsureCurrentFrame();
  ASSERT_EQ(control->Frames.size(), 1u);
  EXPECT_TRUE(Logged("Frame1 ready"));
  control->AppendFrame();
  control->CurrentFrame = control->Frames.end();
  control->EnsureCurrentFrame();
  EXPECT_EQ(control->Frames.size(), 2u);
  EXPECT_EQ(IndexOfCurrent(), 1u);
}

TEST_F(ControlTest, ClearAll) {
  MakeRows({2, 1}, 10);
  int changed = 0;
  const TConnection listening = control->OnLayoutChanged.Connect([&] { ++changed; });
  const int invalidated = window.InvalidateCount;
  control->ClearAll();
  EXPECT_TRUE(control->Frames.empty());
  EXPECT_TRUE(control->Rows.empty());
  EXPECT_TRUE(control->CurrentFrame == control->Frames.end());
  EXPECT_GE(changed, 1);
  EXPECT_EQ(window.InvalidateCount, invalidated + 1);
  EXPECT_EQ(control->AppendFrame()->GetName(), "Frame1");
}

TEST_F(ControlTest, BadRowIndexRaisesAndChangesNothing) {
  MakeRows({2, 1}, 10);
  FrameAt(0)->Row = 7;
  FramePlacement to;
  to.Kind = 1;
  to.Target = PositionOf(2);
  EXPECT_THROW(control->PlaceFrame(FrameAt(0), to), EListError);
  EXPECT_EQ(control->Rows, (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(control->Frames.size(), 3u);
  FrameAt(0)->Row = 0;
}

}  // namespace
