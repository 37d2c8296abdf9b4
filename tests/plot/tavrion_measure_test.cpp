// Measure mode of the plot control on the scripted window: the point values and interval
// statistics of the current track, the two crosses the overlay drawer draws and erases,
// the current frame that follows the pointer, the legend's temporary select mode, the
// context menu, and the held button checked against the real buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_volatiledrawer.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

using tavriontest::ControlTest;

constexpr double U = nms_TavCommon::NaN;

// Two frames side by side on 640 x 480 with a gap of 10; margins 10. The right frame
// (current) spans x 325..630: its plot area starts at column 335 with 10 pixels per unit
// of abscissa and ends at row 460 with one pixel per unit of ordinate, so (x, y) lies at
// column 335 + 10 x, row 460 - y. It holds the track "squares" (x = 0 .. 10, y = x * x);
// the left frame holds no track. Legends are hidden unless a test shows one.
class MeasureTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    MakeRows({2}, 10);
    for (cls_Frame* f : control->Frames) {
      f->SetXView(0, f->PlotWidth() / 10.0);
      f->SetYView(0, f->PlotHeight());
      f->XPrecision = f->YPrecision = 6;
      f->Legend->Visible = false;
    }
    left = FrameAt(0);
    right = FrameAt(1);
    auto* track = new cls_DataFnTrack("squares");
    for (int x = 0; x <= 10; ++x) track->AddSample(x, x * x);
    right->AddTrack(track);
    drawer = control->Drawer;
    drawer->ViewAbscissaLine = drawer->ViewOrdinateLine = true;
    control->SetMode(4);
    listening.push_back(control->OnStateChanged.Connect([this] { ++stateChanges; }));
    listening.push_back(control->OnContextPopup.Connect([this](const TPoint& p) { popups.push_back(p); }));
    window.Recording.Clear();
  }

  TPoint At(cls_Frame* f, double x, double y) { return {f->XToCol(x), f->YToRow(y)}; }
  void Move(const TPoint& p, TShiftState held = 0) { window.Events->WindowMouseMove(held, p.X, p.Y); }
  void Down(TMouseButton b, const TPoint& p, TShiftState shift) { window.Events->WindowMouseDown(b, shift, p.X, p.Y); }
  void Up(TMouseButton b, const TPoint& p) { window.Events->WindowMouseUp(b, 0, p.X, p.Y); }

  // The cross lines drawn since the last call, as "A|column" (vertical) or "B-row"
  // (horizontal) with A and B told apart by their colours; the record is emptied.
  std::vector<std::string> CrossLines() {
    std::vector<std::string> lines;
    for (const TCanvasCall& c : window.Recording.Calls) {
      if (c.Op != TCanvasOp::LineTo) continue;
      const std::string who = c.Pen.Color == drawer->MeasureAColor      ? "A"
                              : c.Pen.Color == drawer->MeasureLinesColor ? "B"
                                                                         : "?";
      const TPoint to = c.Points.at(0);
      lines.push_back(who + (c.From.X == to.X ? "|" + std::to_string(to.X) : "-" + std::to_string(to.Y)));
    }
    return lines;
  }
  std::vector<std::string> ReadOuts() {
    std::vector<std::string> texts;
    for (const TCanvasCall& c : window.Recording.CallsOf(TCanvasOp::TextPath)) texts.push_back(c.Text);
    return texts;
  }
  std::size_t CurrentIndex() { return IndexOfCurrent(); }

  cls_Frame* left = nullptr;
  cls_Frame* right = nullptr;
  cls_VolatileDrawer* drawer = nullptr;
  int stateChanges = 0;
  std::vector<TPoint> popups;
  std::vector<TConnection> listening;
};

void ExpectValues(const st_TrackValues& v, const st_TrackValues& e) {
  EXPECT_EQ(v.Y, e.Y);
  EXPECT_EQ(v.X, e.X);
  EXPECT_EQ(v.Dy, e.Dy);
  EXPECT_EQ(v.Dx, e.Dx);
  EXPECT_EQ(v.Slope, e.Slope);
}

TEST_F(MeasureTest, MoveMeasuresTheCurrentTrackAtThePointer) {
  struct Case {
    double x;
    st_TrackValues values;  // of the first sample right of the pointer
    const char* text;
  };
  const Case cases[] = {
      {2.5, {9, 3, 5, 1, 5}, "120 ; 2.5"},
      {2, {9, 3, 5, 1, 5}, "120 ; 2"},  // a sample exactly under the pointer is passed
      {0.5, {1, 1, 1, 1, 1}, "120 ; 0.5"},
      {-0.5, {0, 0, U, U, U}, "120 ; -0.5"},  // the first sample has no predecessor
      {10, {U, U, U, U, U}, "120 ; 10"},      // no sample to the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    stateChanges = 0;
    Move(At(right, c.x, 120));
    ExpectValues(control->PointValues, c.values);
    EXPECT_EQ(control->PointText, c.text);
    EXPECT_EQ(stateChanges, 1);
  }
  // Without a current track every value is undefined.
  right->CurrentTrack = right->Tracks.end();
  Move(At(right, 2.5, 120));
  ExpectValues(control->PointValues, {U, U, U, U, U});
}

TEST_F(MeasureTest, LeftDragMeasuresTheIntervalInEitherDirection) {
  const double sq = 9 * 9 + 16 * 16 + 25 * 25;
  const st_TrackStatistics three{2, 3, 5, 16, 16, 3, 25, 9, 41, 50.0 / 3, std::sqrt(sq / 3), std::sqrt(sq / 3 - 2500.0 / 9)};
  struct Case {
    double from, to;
    st_TrackStatistics stats;
  };
  const Case cases[] = {
      {2, 5, three},
      {5, 2, three},
      // No sample in the interval: the bounds in order, count 0, nothing else defined.
      {2.2, 2.7, {0.5, 2.2, 2.7, 0, 0, 0, U, U, U, U, U, U}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    Move(At(right, c.from, 50));
    Down(mbLeft, At(right, c.from, 50), ssLeft);
    EXPECT_EQ(window.ScreenCursor, 11);
    Move(At(right, (c.from + c.to) / 2, 50), ssLeft);
    Move(At(right, c.to, 50), ssLeft);
    Up(mbLeft, At(right, c.to, 50));
    EXPECT_EQ(window.ScreenCursor, 0);
    // The results stay after the release.
    Move(At(right, 8.5, 50));
    const st_TrackStatistics& s = control->IntervalStatistics;
    const st_TrackStatistics& e = c.stats;
    EXPECT_NEAR(s.XSpan, e.XSpan, 1e-12);
    EXPECT_NEAR(s.XStart, e.XStart, 1e-12);
    EXPECT_NEAR(s.XEnd, e.XEnd, 1e-12);
    EXPECT_EQ(s.YDelta, e.YDelta);
    EXPECT_EQ(s.YRange, e.YRange);
    EXPECT_EQ(s.Count, e.Count);
    EXPECT_EQ(s.YMax, e.YMax);
    EXPECT_EQ(s.YMin, e.YMin);
    EXPECT_EQ(s.Integral, e.Integral);
    if (e.Count > 0) {
      EXPECT_NEAR(s.Mean, e.Mean, 1e-12);
      EXPECT_NEAR(s.Rms, e.Rms, 1e-12);
      EXPECT_NEAR(s.StdDev, e.StdDev, 1e-9);
    } else {
      EXPECT_EQ(s.Mean, U);
      EXPECT_EQ(s.Rms, U);
      EXPECT_EQ(s.StdDev, U);
    }
    EXPECT_EQ(*control->MeasureQuantity("n"), e.Count);
  }
}

// The results belong to the measured track: they stay while it and its frame do, and go
// back to undefined (nothing measured) when either goes; another track's removal keeps them.
TEST_F(MeasureTest, ResultsOfATrackOrFrameThatIsGoneAreForgotten) {
  enum class Gone { OtherTrack, Track, Frame, All };
  const std::pair<Gone, const char*> cases[] = {
      {Gone::OtherTrack, "another track"}, {Gone::Track, "the track"}, {Gone::Frame, "its frame"}, {Gone::All, "Clear All"}};
  for (const auto& [gone, what] : cases) {
    SCOPED_TRACE(what);
    control->ClearAll();
    MakeRows({1}, 10);
    cls_Frame* frame = FrameAt(0);
    frame->SetXView(0, frame->PlotWidth() / 10.0);
    frame->SetYView(0, frame->PlotHeight());
    auto* other = new cls_DataFnTrack("other");
    other->AddSample(0, 1);
    frame->AddTrack(other);
    auto* track = new cls_DataFnTrack("squares");
    for (int x = 0; x <= 10; ++x) track->AddSample(x, x * x);
    frame->AddTrack(track);
    ASSERT_EQ(*frame->CurrentTrack, track);
    const TPoint from = At(frame, 2, 50), to = At(frame, 5, 50);
    Move(from);
    Down(mbLeft, from, ssLeft);
    Move(to, ssLeft);
    Up(mbLeft, to);
    ASSERT_EQ(control->MeasuredTrack, track);
    ASSERT_EQ(*control->MeasureQuantity("n"), 3);
    ASSERT_EQ(*control->MeasureQuantity("y"), 36);
    switch (gone) {
      case Gone::OtherTrack: frame->RemoveTrack(frame->FindTrack(other)); break;
      case Gone::Track: frame->RemoveTrack(frame->FindTrack(track)); break;
      case Gone::Frame: control->RemoveFrame(control->Frames.begin()); break;
      case Gone::All: control->ClearAll(); break;
    }
    if (gone == Gone::OtherTrack) {
      EXPECT_EQ(control->MeasuredTrack, track);
      EXPECT_EQ(*control->MeasureQuantity("n"), 3);
      EXPECT_EQ(*control->MeasureQuantity("y"), 36);
      continue;
    }
    EXPECT_EQ(control->MeasuredTrack, nullptr);
    EXPECT_EQ(control->MeasuredFrame, nullptr);
    for (const char* name : {"y", "x", "dydx", "n", "Dt", "ymax", "avg", "std"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(*control->MeasureQuantity(name), U);
    }
  }
}

// Sequences of events with the crosses drawn and erased at each step, the read-outs, the
// current frame and the measured abscissa.
struct Step {
  const char* what;
  enum Kind { MoveTo, Press, Release, Paint } kind;
  TMouseButton button;
  TShiftState shift;
  int frame;  // 0 or 1: (x, y) are data of that frame; -1: (x, y) is a pixel
  double x, y;
  std::vector<std::string> lines;
  std::vector<std::string> texts;  // checked unless it holds the one item "*"
  std::size_t current;
  double measuredX;
};

class MeasureSequenceTest : public MeasureTest {
protected:
  void Run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      const TPoint p = s.frame < 0 ? TPoint{static_cast<int>(s.x), static_cast<int>(s.y)}
                                   : At(FrameAt(static_cast<std::size_t>(s.frame)), s.x, s.y);
      window.Recording.Clear();
      switch (s.kind) {
        case Step::MoveTo: Move(p, s.shift); break;
        case Step::Press: Down(s.button, p, s.shift); break;
        case Step::Release: Up(s.button, p); break;
        case Step::Paint: window.PaintNow(); break;
      }
      if (s.kind != Step::Paint) {
        EXPECT_EQ(CrossLines(), s.lines);
        if (!(s.texts.size() == 1 && s.texts[0] == "*")) {
          EXPECT_EQ(ReadOuts(), s.texts);
        }
      }
      EXPECT_EQ(CurrentIndex(), s.current);
      EXPECT_EQ(control->PointValues.X, s.measuredX);
    }
  }
};

TEST_F(MeasureSequenceTest, DragAnchorsCrossAAndReadsDifferences) {
  Run({
      {"move", Step::MoveTo, mbLeft, 0, 1, 2.5, 50, {"B|365", "B-451"}, {"x: 3", "y: 9"}, 1, 3},
      {"press", Step::Press, mbLeft, ssLeft, 1, 2.5, 50, {"A|365", "A-451"}, {"x: 3", "y: 9"}, 1, 3},
      {"drag",
       Step::MoveTo,
       mbLeft,
       ssLeft,
       1,
       4.5,
       50,
       {"B|365", "B-451", "B|385", "B-435"},
       {"x: 3", "y: 9", "Dx: 2", "Dy: 16"},
       1,
       5},
      {"release", Step::Release, mbLeft, 0, 1, 4.5, 50, {"A|365", "A-451"}, {"*"}, 1, 5},
      {"repaint", Step::Paint, mbLeft, 0, 1, 0, 0, {}, {}, 1, 5},
      // After the repaint nothing is left to erase; the read-outs are absolute again.
      {"move again", Step::MoveTo, mbLeft, 0, 1, 6.5, 50, {"B|405", "B-411"}, {"x: 7", "y: 49"}, 1, 7},
      // The left frame becomes current; this move measures nothing and erases cross B
      // where it was drawn in the right frame.
      {"into the left frame", Step::MoveTo, mbLeft, 0, 0, 5, 50, {"B|405", "B-411"}, {"*"}, 0, 7},
      // The left frame has no track: nothing to draw.
      {"in the left frame", Step::MoveTo, mbLeft, 0, 0, 6, 50, {}, {}, 0, U},
      {"out of every frame", Step::MoveTo, mbLeft, 0, -1, 320, 200, {}, {}, 0, U},
      {"back to the right frame", Step::MoveTo, mbLeft, 0, 1, 2.5, 50, {}, {}, 1, U},
      {"measured there", Step::MoveTo, mbLeft, 0, 1, 2.5, 50, {"B|365", "B-451"}, {"x: 3", "y: 9"}, 1, 3},
  });
}

TEST_F(MeasureSequenceTest, MiddleClickLeavesTheCrossesAndStartsAfresh) {
  Run({
      {"move", Step::MoveTo, mbLeft, 0, 1, 2.5, 50, {"B|365", "B-451"}, {"x: 3", "y: 9"}, 1, 3},
      {"middle press", Step::Press, mbMiddle, ssMiddle, 1, 2.5, 50, {"A|365", "A-451"}, {"x: 3", "y: 9"}, 1, 3},
      {"middle release", Step::Release, mbMiddle, 0, 1, 2.5, 50, {}, {}, 1, 3},
      // Neither cross is erased: both stay until the next paint; the read-outs are absolute.
      {"move", Step::MoveTo, mbLeft, 0, 1, 4.5, 50, {"B|385", "B-435"}, {"x: 5", "y: 25"}, 1, 5},
  });
}

TEST_F(MeasureTest, MovingOutOfEveryFrameErasesBothCrossesAndRepaints) {
  Move(At(right, 2.5, 50));
  Down(mbMiddle, At(right, 2.5, 50), ssMiddle);  // leaves the crosses, forgotten
  Up(mbMiddle, At(right, 2.5, 50));
  Move(At(right, 4.5, 50));
  const int before = window.InvalidateCount;
  window.Recording.Clear();
  Move({320, 200});
  EXPECT_EQ(CrossLines(), (std::vector<std::string>{"B|385", "B-435"}));
  EXPECT_EQ(drawer->PointB, cls_VolatileDrawer::Absent);
  EXPECT_EQ(window.InvalidateCount, before + 1);
  EXPECT_EQ(control->PointText, "NaN;NaN");
}

TEST_F(MeasureTest, DoubleClickAppendsThePointTextToTheLog) {
  const TPoint p = At(right, 1.5, 35);
  Move(p);
  Down(mbLeft, p, ssLeft);
  Up(mbLeft, p);
  Down(mbLeft, p, ssLeft | ssDouble);
  Up(mbLeft, p);
  ASSERT_GT(log->Lines->Count(), 0u);
  EXPECT_EQ((*log->Lines)[log->Lines->Count() - 1], "35 ; 1.5");
  EXPECT_FALSE(control->ButtonHeld);
}

TEST_F(MeasureTest, PressMeasuresThePointUnderIt) {
  // A press without a move before it: cross A and the interval start at the press.
  Move(At(right, 8.5, 50));
  Down(mbLeft, At(right, 2.5, 50), ssLeft);
  EXPECT_EQ(control->PointValues.X, 3);
  EXPECT_EQ(drawer->RefX, 3);
  EXPECT_EQ(drawer->PointA, (TPoint{365, 451}));
  EXPECT_EQ(control->PointText, "50 ; 2.5");
}

TEST_F(MeasureTest, OneContextMenuPerRightClick) {
  struct Case {
    const char* what;
    TPoint at;
    std::size_t popups;
    bool forgotten;  // the crosses are forgotten and the control repaints
  };
  const Case cases[] = {
      {"in the frame: the press opens it", At(right, 2.5, 50), 1, true},
      {"outside every frame: the release opens it", {320, 200}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Move(At(right, 4.5, 50));
    ASSERT_NE(drawer->PointB, cls_VolatileDrawer::Absent);
    popups.clear();
    const int before = window.InvalidateCount;
    Down(mbRight, c.at, ssRight);
    EXPECT_EQ(drawer->PointB == cls_VolatileDrawer::Absent, c.forgotten);
    EXPECT_EQ(window.InvalidateCount > before, c.forgotten);
    Up(mbRight, c.at);
    ASSERT_EQ(popups.size(), c.popups);
    EXPECT_EQ(popups[0], window.ClientToScreen(c.at));
  }
}

TEST_F(MeasureTest, LegendGivesATemporarySelectModeWhoseClickPicksATrack) {
  auto* second = new cls_DataFnTrack("second");
  second->AddSample(0, 2);
  right->AddTrack(second);  // current
  cls_Legend& legend = *right->Legend;
  legend.Visible = true;
  legend.RelativeLeft = 0.6f;
  legend.RelativeTop = 0.1f;
  legend.Width = 60;
  legend.Height = 40;
  // The middle of the first row, the one of "squares".
  const TPoint firstRow{legend.GetLeft() + 10, legend.GetTop() + legend.MarginY + legend.RowHeight / 2};
  Move(At(right, 2.5, 50));
  stateChanges = 0;
  Move(firstRow);
  EXPECT_EQ(control->Mode, 1);
  EXPECT_TRUE(control->TemporaryMode);
  EXPECT_EQ(stateChanges, 0);
  // The crosses went with measure mode.
  EXPECT_EQ(drawer->PointB, cls_VolatileDrawer::Absent);
  Down(mbLeft, firstRow, ssLeft);
  Up(mbLeft, firstRow);
  EXPECT_EQ((*right->CurrentTrack)->Name, "squares");
  EXPECT_EQ(control->SelectedKind, fotLegend);
  Move(At(right, 4.5, 50));
  EXPECT_EQ(control->Mode, 4);
  EXPECT_FALSE(control->TemporaryMode);
  Move(At(right, 4.5, 50));
  EXPECT_EQ(control->PointValues.X, 5);
}

TEST_F(MeasureTest, TemporarySelectModeEndsHoweverThePointerLeavesTheLegend) {
  cls_Legend& legend = *right->Legend;
  legend.Visible = true;
  legend.RelativeLeft = 0.6f;
  legend.RelativeTop = 0.02f;
  legend.Width = 60;
  legend.Height = 40;
  const TPoint overLegend{legend.GetLeft() + 10, legend.GetTop() + 10};
  struct Case {
    const char* name;
    TPoint to;  // reached in one move from the legend
  };
  const Case cases[] = {
      {"across the strip above the legend, out of the control", {overLegend.X, -5}},
      {"onto the other frame", At(left, 5, 200)},
      {"into the gap between the frames", {320, 200}},
      {"off the legend inside its frame", At(right, 2.5, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->CurrentFrame = PositionOf(1);
    Move(At(right, 2.5, 50));
    Move(overLegend);
    ASSERT_EQ(control->Mode, 1);
    ASSERT_TRUE(control->TemporaryMode);
    Move(c.to);
    EXPECT_EQ(control->Mode, 4);
    EXPECT_FALSE(control->TemporaryMode);
    // Nothing holds the mode any more: a mode switch is taken.
    control->SetMode(3);
    EXPECT_EQ(control->Mode, 3);
    EXPECT_FALSE(Logged("Unable to change mode"));
    control->SetMode(4);
  }
  // Back in measure mode the next move over the other frame follows it and measures there.
  Move(At(left, 5, 200));
  Move(At(left, 5, 200));
  EXPECT_EQ(CurrentIndex(), 0u);
}

TEST_F(MeasureTest, CrossOfAFarAwaySampleDrawsNothingBeyondTheFrame) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> samples;
    double xStart, xSpan;  // the view of the abscissas
    std::vector<std::string> lines;
  };
  // The measured sample (the first right of the pointer) maps to a column far beyond the
  // int range: only its row is drawn.
  const Case cases[] = {
      {"samples at 0 and 1e10 in a view of 0 .. 100", {{0, 0}, {1e10, 100}}, 0, 100, {"B-360"}},
      {"a view 1e-8 wide between two samples", {{2, 4}, {3, 9}}, 2.5, 1e-8, {"B-451"}},
  };
  drawer->ViewSlopeLine = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* track = new cls_DataFnTrack("far");
    for (const auto& [x, y] : c.samples) track->AddSample(x, y);
    right->AddTrack(track);  // current
    right->SetXView(c.xStart, c.xSpan);
    window.PaintNow();
    const TPoint p{right->PlotLeft() + 100, right->YToRow(50)};
    window.Recording.Clear();
    Move(p);
    // Cross A where the press was, then cross B with the differences.
    Down(mbLeft, p, ssLeft);
    Move({p.X + 20, p.Y}, ssLeft);
    Up(mbLeft, {p.X + 20, p.Y});
    const int left = right->GetLeft(), top = right->GetTop();
    const int rightEdge = left + right->Width, bottom = top + right->Height;
    const auto inside = [&](const TPoint& q) {
      return left <= q.X && q.X <= rightEdge && top <= q.Y && q.Y <= bottom;
    };
    for (const TCanvasCall& call : window.Recording.Calls) {
      if (call.Op != TCanvasOp::LineTo) continue;
      EXPECT_TRUE(inside(call.From)) << call.From.X << "," << call.From.Y;
      EXPECT_TRUE(inside(call.Points.at(0))) << call.Points.at(0).X << "," << call.Points.at(0).Y;
    }
    // A read-out belongs to its column: a column off the frame shows none.
    EXPECT_TRUE(ReadOuts().empty());
    window.PaintNow();
    window.Recording.Clear();
    Move(p);
    EXPECT_EQ(CrossLines(), c.lines);
    right->RemoveTrack(right->CurrentTrack);
  }
}

TEST_F(MeasureTest, ButtonHeldIntoTheLegendNeverMeasuresOrDeletesLater) {
  right->Legend->Visible = true;
  right->Legend->RelativeLeft = 0.6f;
  right->Legend->RelativeTop = 0.1f;
  right->Legend->Width = 60;
  right->Legend->Height = 40;
  const TPoint overLegend{right->Legend->GetLeft() + 10, right->Legend->GetTop() + 10};
  Move(At(right, 2.5, 50));
  Down(mbLeft, At(right, 2.5, 50), ssLeft);
  Move(overLegend, ssLeft);  // temporary select mode, button still down
  ASSERT_EQ(control->Mode, 1);
  EXPECT_FALSE(control->ButtonHeld);
  Move({700, 200}, ssLeft);  // out of the control, still held: off the legend
  ASSERT_EQ(control->Mode, 4);
  Move(At(right, 4.5, 50), ssLeft);
  control->IntervalStatistics.Count = -1;
  window.Recording.Clear();
  Move(At(right, 6.5, 50), ssLeft);
  // A point measure with absolute read-outs, no interval, no cross A: cross B moves from
  // 5 to 7.
  EXPECT_EQ(control->IntervalStatistics.Count, -1);
  EXPECT_EQ(control->PointValues.X, 7);
  EXPECT_EQ(ReadOuts(), (std::vector<std::string>{"x: 5", "y: 25", "x: 7", "y: 49"}));
  EXPECT_EQ(drawer->PointA, cls_VolatileDrawer::Absent);
  Up(mbLeft, At(right, 6.5, 50));
  EXPECT_EQ(control->Frames.size(), 2u);
  EXPECT_EQ(right->Tracks.size(), 1u);
}

TEST_F(MeasureTest, LostReleaseEndsTheInterval) {
  Move(At(right, 2.5, 50));
  Down(mbLeft, At(right, 2.5, 50), ssLeft);
  ASSERT_EQ(drawer->PointA, (TPoint{365, 451}));
  control->IntervalStatistics.Count = -1;
  window.Recording.Clear();
  const int before = window.InvalidateCount;
  Move(At(right, 4.5, 50), 0);  // the release went to another window
  EXPECT_FALSE(control->ButtonHeld);
  EXPECT_EQ(control->IntervalStatistics.Count, -1);
  EXPECT_EQ(drawer->PointA, cls_VolatileDrawer::Absent);
  EXPECT_EQ(window.ScreenCursor, 0);
  EXPECT_GT(window.InvalidateCount, before);
  const std::vector<std::string> lines = CrossLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "A|365");
  EXPECT_EQ(lines[1], "A-451");
}

TEST_F(MeasureTest, ModeSwitchForgetsTheHeldButton) {
  Move(At(right, 2.5, 50));
  Down(mbLeft, At(right, 2.5, 50), ssLeft);
  control->SetMode(4);
  EXPECT_EQ(drawer->PointA, cls_VolatileDrawer::Absent);
  control->IntervalStatistics.Count = -1;
  Move(At(right, 4.5, 50), ssLeft);
  EXPECT_EQ(control->IntervalStatistics.Count, -1);
  EXPECT_EQ(control->PointValues.X, 5);
}

TEST_F(MeasureTest, WheelAndKeysAreSelectModes) {
  auto* second = new cls_DataFnTrack("second");
  second->AddSample(0, 2);
  right->AddTrack(second);  // current
  // Toward the user: the next track, wrapping to the first.
  EXPECT_TRUE(window.Events->WindowMouseWheel(0, -1, 400, 200));
  EXPECT_EQ((*right->CurrentTrack)->Name, "squares");
  window.Events->WindowKeyDown(VK_END, 0);
  EXPECT_EQ((*right->CurrentTrack)->Name, "second");
  EXPECT_DOUBLE_EQ(right->XStart, 0);  // no pan, no zoom
}

}  // namespace
