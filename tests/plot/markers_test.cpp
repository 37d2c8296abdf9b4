/*
 * Tests markers, which draw a line across the plot area at a data value with a prefixed value
 * text, and labels, which draw a text at a data point, as well as the lists that hold both. A
 * marker maps its value through the frame's view to a pixel position and draws only if that
 * position falls inside the frame. It keeps the text rectangle it drew and answers IsOver from the
 * line and that rectangle. Its value comes from Value or, after Link, from the linked double at
 * each draw. The lists delete their elements in insertion order on Clear or destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "platform/RecordingCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "tests/plot/objects_test_support.h"
#include "tests/support/PlotTestSupport.h"

namespace {

using Trace = std::vector<std::string>;
using nms_TavCommon::NaN;

// A frame at (10, 20), 520 x 320 pixels, margins 10, x view 0 to 10 (50 pixels per unit
// from column 20) and y view 0 to 3 (100 pixels per unit up from row 330). Texts on the
// recording canvas are 6 pixels per character and 13 high.
class MarkerTest : public objectstest::FoilObjectTest {
protected:
  void SetUp() override {
    FoilObjectTest::SetUp();
    frame.SetXView(0, 10);
    frame.SetYView(0, 3);
  }
};

// Appends its id to a vector owned by the test when destroyed, so the test can see which markers a
// list deleted and in what order. That vector must outlive every marker.
class CountingMarker : public cls_Marker {
public:
  CountingMarker(cls_Frame* frame, std::vector<int>& deleted, int id) : cls_Marker(frame), deleted_(deleted), id_(id) {}
  ~CountingMarker() override { deleted_.push_back(id_); }

private:
  std::vector<int>& deleted_;
  int id_;
};

}  // namespace

TEST_F(MarkerTest, ConstructionTakesTheClassWideMarkerStyle) {
  cls_Marker marker(&frame);
  EXPECT_EQ(marker.PenMode, pmCopy);
  EXPECT_EQ(marker.LineWeight, cls_Marker::MarkerLineWeight);
  // Pen and brush settings come from the class-wide marker style. A new marker is horizontal,
  // unlinked, at value 0, with an all-zero text rectangle.
  EXPECT_EQ(marker.LineColor, RGBColor(255, 0, 0));
  EXPECT_EQ(marker.LineStyle, psDash);
  EXPECT_EQ(marker.AreaStyle, bsClear);
  EXPECT_FALSE(marker.Vertical);
  EXPECT_FALSE(marker.Linked);
  EXPECT_EQ(marker.Value, 0);
  EXPECT_EQ(marker.TextRect, TRect{});
}

TEST_F(MarkerTest, LayoutOnKnownFrames) {
  struct Case {
    const char* name;
    bool vertical, logX;
    double value;
    Trace expected;
    TRect textRect;  // after the draw (all zero when nothing was drawn)
  };
  // x = 5 gives 20 + 5 x 50 = 270, and y = 2 gives 330 - 2 x 100 = 130. x = -0.2 gives column 10,
  // the frame's left border, and is drawn, while -0.22 gives 9 and is not. y = -0.1 gives row 340,
  // the frame's bottom, while -0.2 gives 350, outside. A horizontal marker's text ends at column
  // 520, so "p -0.1", at 6 x 6 = 36 pixels, starts at 484.
  const std::vector<Case> cases = {
      {"vertical: text to the right of the line at the plot area's top", true, false, 5,
       {"MoveTo 270,330", "LineTo 270,30", "TextOut 270,30 \"p 5\""}, {270, 30, 288, 43}},
      {"horizontal: text right-aligned below the line", false, false, 2,
       {"MoveTo 20,130", "LineTo 520,130", "TextOut 502,130 \"p 2\""}, {502, 130, 520, 143}},
      {"vertical in the left margin still spans the plot area", true, false, -0.1,
       {"MoveTo 15,330", "LineTo 15,30", "TextOut 15,30 \"p -0.1\""}, {15, 30, 51, 43}},
      {"vertical on the frame's left border", true, false, -0.2,
       {"MoveTo 10,330", "LineTo 10,30", "TextOut 10,30 \"p -0.2\""}, {10, 30, 46, 43}},
      {"vertical left of the frame draws nothing", true, false, -0.22, {}, {}},
      {"horizontal below the frame draws nothing", false, false, -0.2, {}, {}},
      {"horizontal on the frame's bottom border", false, false, -0.1,
       {"MoveTo 20,340", "LineTo 520,340", "TextOut 484,340 \"p -0.1\""}, {484, 340, 520, 353}},
      {"vertical at 0 on a logarithmic axis is never drawn", true, true, 0, {}, {}},
      {"undefined value draws nothing", true, false, NaN, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame.LogX = c.logX;
    // The logarithmic case needs a positive start of the view, so there the view runs from 1 to
    // 10.
    frame.SetXView(c.logX ? 1 : 0, 10);
    // A fresh marker is made for each case, so no text rectangle from an earlier case carries
    // over.
    cls_Marker marker(&frame);
    marker.Prefix = "p ";
    marker.Vertical = c.vertical;
    marker.Value = c.value;
    EXPECT_EQ(Draw(marker), c.expected);
    EXPECT_EQ(marker.TextRect, c.textRect);
  }
}

TEST_F(MarkerTest, LinkedMarkerFollowsTheLiveValue) {
  double measured = 2;
  cls_Marker marker(&frame);
  marker.Vertical = true;
  marker.Link(&measured);
  Draw(marker);
  // Position is the value's pixel column: 20 + 2 x 50 = 120, then 20 + 4.5 x 50 = 245 once the
  // linked variable changes, with no second Link call.
  EXPECT_EQ(marker.Position, 120);
  EXPECT_EQ(marker.Text, "2");
  measured = 4.5;
  Draw(marker);
  EXPECT_EQ(marker.Position, 245);
  EXPECT_EQ(marker.Text, "4.5");
  marker.Link(nullptr);
  EXPECT_TRUE(Draw(marker).empty()) << "linked to nothing: no value";
}

TEST_F(MarkerTest, TextIsThePrefixAndThePlotNumberText) {
  // The text follows the host's float precision, so one third prints as 0.333 after the prefix.
  host.FloatPrecision = 3;
  cls_Marker marker(&frame);
  marker.Prefix = "avg = ";
  marker.Value = 1.0 / 3;
  Draw(marker);
  EXPECT_EQ(marker.Text, "avg = 0.333");
}

TEST_F(MarkerTest, UndefinedValueKeepsTheLastText) {
  cls_Marker marker(&frame);
  marker.Vertical = true;
  marker.Value = 5;
  Draw(marker);
  const TRect drawn = marker.TextRect;
  // A NaN value draws nothing and leaves Text and TextRect as they were, yet IsOver answers false
  // until the marker is drawn again.
  marker.Value = NaN;
  EXPECT_TRUE(Draw(marker).empty());
  EXPECT_EQ(marker.Text, "5");
  EXPECT_EQ(marker.TextRect, drawn);
}

TEST_F(MarkerTest, IsOverTheLineOrTheText) {
  struct Case {
    TPoint p;
    int lineWeight;
    bool over;
  };
  // A vertical marker at column 270 with its text "5" in (270, 30) - (276, 43).
  const Case cases[] = {
      {{270, 200}, 1, true},  {{271, 200}, 1, false}, {{269, 200}, 1, false}, {{271, 200}, 2, true},
      {{272, 200}, 2, false}, {{276, 43}, 1, true},   {{273, 35}, 1, true},   {{277, 35}, 1, false},
      {{270, 5000}, 1, true},
  };
  cls_Marker marker(&frame);
  marker.Vertical = true;
  marker.Value = 5;
  Draw(marker);
  // With weight 1 only column 270 hits the line, and weight 2 widens it to 271 but not to 272. The
  // text rectangle includes its right and bottom edges, 276 and 43. The line hit ignores the row,
  // so row 5000 still counts.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y << " weight " << c.lineWeight);
    marker.LineWeight = c.lineWeight;
    EXPECT_EQ(marker.IsOver(c.p), c.over);
  }
}

TEST_F(MarkerTest, MarkerNotDrawnCannotBePicked) {
  struct Case {
    const char* name;
    double valueAfter;  // the value at the second draw
    bool visibleAfter;
  };
  const Case cases[] = {
      {"drawn", 5, true},
      {"value became undefined", NaN, true},
      {"moved left of the frame", -1, true},
      {"made invisible", 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cls_Marker marker(&frame);
    marker.Vertical = true;
    // A marker that was never drawn is not over any point.
    EXPECT_FALSE(marker.IsOver({270, 200})) << "never drawn";
    marker.Value = 5;
    Draw(marker);
    marker.Value = c.valueAfter;
    marker.Visible = c.visibleAfter;
    Draw(marker);
    // Only a second draw that shows the marker keeps both hits. An undefined value, an off-frame
    // value or Visible set to false removes the line hit and the text hit alike.
    const bool drawn = c.valueAfter == 5 && c.visibleAfter;
    EXPECT_EQ(marker.IsOver({270, 200}), drawn);
    EXPECT_EQ(marker.IsOver({273, 35}), drawn);
  }
}

TEST_F(MarkerTest, FindAtReturnsTheFirstMarkerInListOrder) {
  cls_Markers markers;
  // The list deletes the three markers when it is destroyed, so they are not deleted here.
  auto* horizontal = new cls_Marker(&frame);
  horizontal->Value = 2;
  auto* first = new cls_Marker(&frame);
  first->Vertical = true;
  first->Value = 5;
  auto* second = new cls_Marker(&frame);
  second->Vertical = true;
  second->Value = 5;
  markers.Add(horizontal);
  markers.Add(first);
  markers.Add(second);
  // The list draws on the foil directly, so the canvas is cleared by hand first.
  canvas.Clear();
  markers.Draw(foil);
  EXPECT_EQ(canvas.CallsOf(TCanvasOp::LineTo).size(), 3u);
  // Both vertical markers lie at column 270, and the one added earlier wins. The horizontal marker
  // at value 2 lies on row 130.
  EXPECT_EQ(markers.FindAt({270, 200}), first);
  EXPECT_EQ(markers.FindAt({100, 130}), horizontal);
  EXPECT_EQ(markers.FindAt({100, 200}), nullptr);
}

TEST_F(MarkerTest, ListsDrawOnlyVisibleElementsAndDeleteInOrder) {
  std::vector<int> deleted;
  {
    cls_Markers markers;
    for (int id = 1; id <= 3; ++id) {
      auto* marker = new CountingMarker(&frame, deleted, id);
      marker->Vertical = true;
      marker->Value = id;
      markers.Add(marker);
    }
    // At(1) is the second marker, id 2, so only ids 1 and 3 draw their texts, yet Clear still
    // deletes the hidden one.
    markers.At(1)->Visible = false;
    canvas.Clear();
    markers.Draw(foil);
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::TextOut).size(), 2u);
    markers.Clear();
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(markers.Empty());
    // Added after Clear, so the closing check shows that the list's destructor deletes what
    // remains.
    markers.Add(new CountingMarker(&frame, deleted, 4));
  }
  EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3, 4})) << "the list's destructor clears it";
}

// ---- Labels ----------------------------------------------------------------------------

TEST_F(MarkerTest, LabelIsDrawnAtItsDataPositionWithoutContainmentTest) {
  struct Case {
    double x, y;
    Trace expected;
    TRect textRect;
  };
  // Data (5, 2) maps to (270, 130), and (-1, 4) maps to (20 - 50, 330 - 400) = (-30, -70), outside
  // the frame yet still drawn. The text rectangle is 4 x 6 = 24 wide and 13 high.
  const std::vector<Case> cases = {
      {5, 2, {"TextOut 270,130 \"note\""}, {270, 130, 294, 143}},
      {-1, 4, {"TextOut -30,-70 \"note\""}, {-30, -70, -6, -57}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    cls_Label label(&frame);
    label.Text = "note";
    label.X = c.x;
    label.Y = c.y;
    EXPECT_EQ(Draw(label), c.expected);
    EXPECT_EQ(label.TextRect, c.textRect);
    // The bottom-left corner of the rectangle counts as over the label, while one column past its
    // right edge does not.
    EXPECT_TRUE(label.IsOver({c.textRect.Left, c.textRect.Bottom}));
    EXPECT_FALSE(label.IsOver({c.textRect.Right + 1, c.textRect.Top}));
  }
}

TEST_F(MarkerTest, LabelOnALogarithmicAxisAtZeroStaysInRange) {
  frame.LogY = true;
  frame.SetYView(1, 99);
  cls_Label label(&frame);
  label.Text = "n";
  label.X = 5;
  // Y = 0 has no logarithm. The label's rows both become MaxInt, so the 13-pixel height is not
  // added on top, which would overflow an int.
  label.Y = 0;
  Draw(label);
  EXPECT_EQ(label.TextRect.Top, nms_TavCommon::MaxInt);
  EXPECT_EQ(label.TextRect.Bottom, nms_TavCommon::MaxInt);
}

TEST_F(MarkerTest, LabelNotDrawnCannotBePicked) {
  cls_Label label(&frame);
  label.Text = "note";
  EXPECT_FALSE(label.IsOver({0, 0})) << "never drawn";
  Draw(label);
  // A default label at (0, 0) draws "note" from (20, 330), so (22, 330) lies inside its rectangle
  // until the label is made invisible.
  EXPECT_TRUE(label.IsOver({22, 330}));
  label.Visible = false;
  EXPECT_FALSE(label.IsOver({22, 330}));
}

TEST_F(MarkerTest, EmptyLabelListDrawsNothing) {
  cls_Labels labels;
  canvas.Clear();
  // An empty list makes no canvas call at all.
  labels.Draw(foil);
  EXPECT_TRUE(canvas.Calls.empty());
  EXPECT_EQ(labels.Count(), 0u);
}
