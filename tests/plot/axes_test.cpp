/*
 * Checks how a frame's axes draw and hit-test. The fixture places the base class's frame, sets the
 * foil scale and records the drawing calls of one cls_Axes as text lines, which each test compares
 * whole or filters by canvas operation. The layout cases vary margins, origin offsets, scale and
 * label centring. Other tests cover the arrow size, the pen, brush and font the axes prepare,
 * labels taken from the current track, and IsOver's distance rule. Tests that change class-wide
 * options rely on the fixture's cls_PlotDefaults member to put them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RecordingCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "tests/plot/objects_test_support.h"
#include "tests/support/PlotTestSupport.h"

namespace {

using Trace = std::vector<std::string>;

// A frame at (10, 20), 520 x 320 pixels, with axes drawn on a recording canvas whose texts
// are 6 pixels per character and 13 pixels high.
class AxesTest : public objectstest::FoilObjectTest {
protected:
  // The class-wide defaults the tests change, put back after each.
  cls_PlotDefaults defaults_;
  // Built after the base class, so the frame it is bound to already exists. Declared after
  // defaults_, so that member is constructed first.
  cls_Axes axes{&frame};

  void SetUp() override {
    FoilObjectTest::SetUp();
    // Fixed labels keep the drawn texts independent of any track. An empty label would be taken
    // from the current track instead.
    axes.XLabel = "time";
    axes.YLabel = "volt";
  }

  // Only the margins vary between tests. With margin m the plot area runs from 10 + m to 530 - m
  // across and from 20 + m to 340 - m down, e.g. 20..520 by 30..330 for m = 10.
  void Place(int marginX, int marginY) { tavtest::PlaceFrame(frame, 10, 20, 520, 320, marginX, marginY); }

  // The scale is set on the shared foil before each draw and stays there for later draws until
  // changed again.
  Trace Draw(double scale = 1) {
    foil.Scale = scale;
    return FoilObjectTest::Draw(axes);
  }

  // Appends a sampled track to the frame's list and makes it the current one. Each call adds
  // another track, so the latest one added is current. The frame's list keeps the pointer.
  cls_DataFnTrack* AddCurrentTrack(const std::string& name, const std::string& abscissa, const std::string& yUnit,
                                   const std::string& xUnit) {
    auto* track = new cls_DataFnTrack(name);
    track->AbscissaName = abscissa;
    track->YQuantity.Unit = yUnit;
    track->XQuantity.Unit = xUnit;
    frame.Tracks.push_back(track);
    frame.CurrentTrack = std::prev(frame.Tracks.end());
    return track;
  }
};

}  // namespace

TEST_F(AxesTest, ConstructionTakesTheAxesStyle) {
  EXPECT_EQ(axes.PenMode, pmNotXor);
  EXPECT_EQ(axes.LineWeight, 2);
  EXPECT_EQ(axes.LineColor, cls_Axes::AxesColor);
  EXPECT_EQ(axes.AreaColor, cls_Axes::AxesColor);
  EXPECT_EQ(axes.AreaStyle, bsSolid);
  EXPECT_EQ(axes.ArrowLength, 7);
  EXPECT_EQ(axes.ArrowHalfWidth, 3);
  EXPECT_TRUE(axes.Visible);
}

// Lines through the origin, arrow heads at the plot-area border, labels in the margins.
TEST_F(AxesTest, LayoutOnKnownFrames) {
  // Uncentred, the upward y label starts at the plot top plus its width, 30 + 24 = 54, so it ends
  // at the plot top.
  struct Case {
    const char* name;
    int xOffset, yOffset, margin;
    double scale;
    bool center;
    Trace expected;
  };
  // The y label is written on the side and leaves the pen behind the x label.
  const std::vector<Case> cases = {
      {"origin at the plot area's corner", 0, 0, 10, 1, false,
       {"MoveTo 10,330", "LineTo 520,330", "Polygon 520,332 529,330 520,328", "MoveTo 20,340", "LineTo 20,30",
        "Polygon 18,30 20,21 22,30", "TextOut 496,324 \"time\"", "TextOut 10,54 \"volt\"", "MoveTo 520,324"}},
      {"origin scrolled left of the frame: no vertical axis", -11, 100, 10, 1, false,
       {"MoveTo 10,230", "LineTo 520,230", "Polygon 520,232 529,230 520,228", "TextOut 496,324 \"time\"",
        "TextOut 10,54 \"volt\"", "MoveTo 520,324"}},
      {"origin scrolled below the frame: no horizontal axis", 100, -11, 10, 1, false,
       {"MoveTo 120,340", "LineTo 120,30", "Polygon 118,30 120,21 122,30", "TextOut 496,324 \"time\"",
        "TextOut 10,54 \"volt\"", "MoveTo 520,324"}},
      {"origin on the left and bottom borders", -10, -10, 10, 1, false,
       {"MoveTo 10,340", "LineTo 520,340", "Polygon 520,342 529,340 520,338", "MoveTo 10,340", "LineTo 10,30",
        "Polygon 8,30 10,21 12,30", "TextOut 496,324 \"time\"", "TextOut 10,54 \"volt\"", "MoveTo 520,324"}},
      {"origin on the right and top borders", 510, 310, 10, 1, false,
       {"MoveTo 10,20", "LineTo 520,20", "Polygon 520,22 529,20 520,18", "MoveTo 530,340", "LineTo 530,30",
        "Polygon 528,30 530,21 532,30", "TextOut 496,324 \"time\"", "TextOut 10,54 \"volt\"", "MoveTo 520,324"}},
      {"wide margins cap the arrow at 15 pixels", 0, 0, 40, 1, false,
       {"MoveTo 10,300", "LineTo 490,300", "Polygon 490,304 505,300 490,296", "MoveTo 50,340", "LineTo 50,60",
        "Polygon 46,60 50,45 54,60", "TextOut 466,324 \"time\"", "TextOut 10,84 \"volt\"", "MoveTo 490,324"}},
      // The x label keeps 3 pixels times the scale above the frame's bottom edge.
      {"scale 4 lets the margins decide", 0, 0, 40, 4, false,
       {"MoveTo 10,300", "LineTo 490,300", "Polygon 490,311 528,300 490,289", "MoveTo 50,340", "LineTo 50,60",
        "Polygon 39,60 50,22 61,60", "TextOut 466,315 \"time\"", "TextOut 10,84 \"volt\"", "MoveTo 490,315"}},
      {"centred labels", 0, 0, 10, 1, true,
       {"MoveTo 10,330", "LineTo 520,330", "Polygon 520,332 529,330 520,328", "MoveTo 20,340", "LineTo 20,30",
        "Polygon 18,30 20,21 22,30", "TextOut 258,324 \"time\"", "TextOut 10,192 \"volt\"", "MoveTo 282,324"}},
  };
  // Worked first case: the origin is the plot area's lower left corner (20, 330). The x axis runs
  // from the frame's left edge 10 to the plot right 520, with a head 9 long and 2 half-wide.
  // "time", 4 x 6 = 24 pixels wide, ends at 520 and stands at 340 - 13 - 3 = 324. An x offset of
  // -11 puts the origin at 9, outside the frame; -10 puts it on the left border, where the axis is
  // still drawn.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Place(c.margin, c.margin);
    frame.XOffset = c.xOffset;
    frame.YOffset = c.yOffset;
    // A class-wide switch that defaults_ puts back. Centred, "time" starts at 20 + (500 - 24) / 2
    // = 258 and the upward "volt" at y 30 + (300 + 24) / 2 = 192.
    cls_Axes::CenterAxesLabels = c.center;
    EXPECT_EQ(Draw(c.scale), c.expected);
  }
}

TEST_F(AxesTest, ArrowSizeFollowsMarginsAndScale) {
  struct Case {
    int marginX, marginY;
    double scale;
    int length, halfWidth;
  };
  // Each case gives margins, scale, then the expected length and half-width. The smaller margin
  // limits the head: 40/12 gives 11 where 40/40 gives 15. At scale 4 the length reaches 38, and
  // margins of 1 leave no head at all.
  const Case cases[] = {{10, 10, 1, 9, 2}, {40, 40, 1, 15, 4}, {40, 12, 1, 11, 3},
                        {40, 40, 2, 30, 9}, {40, 40, 4, 38, 11}, {1, 1, 1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.marginX << "/" << c.marginY << " at scale " << c.scale);
    Place(c.marginX, c.marginY);
    Draw(c.scale);
    // The sizes stay on the object after Draw, so they can be read back here.
    EXPECT_EQ(axes.ArrowLength, c.length);
    EXPECT_EQ(axes.ArrowHalfWidth, c.halfWidth);
  }
}

TEST_F(AxesTest, LinesAndArrowsUseThePreparedPenAndBrush) {
  Draw(2);
  const auto lines = canvas.CallsOf(TCanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Pen.Mode, pmNotXor);
  // The line weight 2 doubled by the foil's scale 2.
  EXPECT_EQ(lines[0].Pen.Width, 4);
  const auto heads = canvas.CallsOf(TCanvasOp::Polygon);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[0].Brush.Style, bsSolid);
  EXPECT_EQ(heads[0].Brush.Color, cls_Axes::AxesColor);
}

TEST_F(AxesTest, LabelsAreTransparentAndTheYLabelReadsUpward) {
  Draw();
  const auto texts = canvas.CallsOf(TCanvasOp::TextOut);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Brush.Style, bsClear);
  // Orientation is in tenths of a degree: 900 turns the y label to read upward. The canvas font is
  // back at 0 once drawing ends.
  EXPECT_EQ(texts[0].Font.Orientation, 0);
  EXPECT_EQ(texts[1].Brush.Style, bsClear);
  EXPECT_EQ(texts[1].Font.Orientation, 900);
  EXPECT_EQ(canvas.Font.Orientation, 0);
}

TEST_F(AxesTest, LabelFontShrinksToTheSmallerMargin) {
  struct Case {
    int fontSize, marginX, marginY, drawnSize;
  };
  // The drawn size is the smaller of the font size and the smaller margin: font 12 with margins
  // 30/9 is drawn at 9, while font 8 with margins 10 stays 8.
  const Case cases[] = {{8, 10, 10, 8}, {10, 10, 10, 10}, {12, 10, 10, 10}, {12, 30, 9, 9}, {9, 30, 9, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "font " << c.fontSize << " margins " << c.marginX << "/" << c.marginY);
    axes.Font->Size = c.fontSize;
    Place(c.marginX, c.marginY);
    Draw();
    const auto texts = canvas.CallsOf(TCanvasOp::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Font.Size, c.drawnSize);
    EXPECT_EQ(texts[1].Font.Size, c.drawnSize);
  }
}

TEST_F(AxesTest, EmptyLabelsComeFromTheCurrentTrack) {
  axes.XLabel.clear();
  axes.YLabel.clear();
  Draw();
  Trace texts;
  for (const auto& call : canvas.CallsOf(TCanvasOp::TextOut)) texts.push_back(call.Text);
  // Without a current track both labels are still written, as empty texts.
  EXPECT_EQ(texts, (Trace{"", ""})) << "no current track: empty texts";

  // The blanks around the x unit are dropped, giving "t [s]". The y label is the track's name with
  // its unit.
  AddCurrentTrack("U", "t", "V", " s ");
  Draw();
  texts.clear();
  for (const auto& call : canvas.CallsOf(TCanvasOp::TextOut)) texts.push_back(call.Text);
  EXPECT_EQ(texts, (Trace{"t [s]", "U [V]"}));

  axes.YLabel = "own";
  Draw();
  // A set label replaces the track's default.
  EXPECT_EQ(canvas.CallsOf(TCanvasOp::TextOut)[1].Text, "own");
}

TEST_F(AxesTest, DefaultLabelsAddOnlyANonBlankUnit) {
  struct Case {
    const char* name;
    const char* abscissa;
    const char* yUnit;
    const char* xUnit;
    const char* xLabel;
    const char* yLabel;
  };
  // A unit made only of blanks or tabs adds no bracket, and an empty abscissa name gives an empty
  // x label. Tracks pile up in the frame across cases, which does not matter here because the
  // labels are built from the track passed in.
  const Case cases[] = {
      {"U", "t", "V", "s", "t [s]", "U [V]"},
      {"U", "t", "", "", "t", "U"},
      {"U", "t", " \t", "  ", "t", "U"},
      {"I", "", " mA ", "", "", "I [mA]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::string("/") + c.abscissa + "/" + c.yUnit + "/" + c.xUnit);
    const cls_DataFnTrack* track = AddCurrentTrack(c.name, c.abscissa, c.yUnit, c.xUnit);
    EXPECT_EQ(cls_Axes::DefaultXLabel(*track), c.xLabel);
    EXPECT_EQ(cls_Axes::DefaultYLabel(*track), c.yLabel);
  }
}

// The lines count as unbounded; the distance must be strictly below the line weight.
TEST_F(AxesTest, IsOverNearEitherLine) {
  // The origin moves right by XOffset and up by YOffset from the plot area's corner (20, 330): 20
  // + 100 and 330 - 50.
  frame.XOffset = 100;
  frame.YOffset = 50;  // origin at (120, 280)
  struct Case {
    TPoint p;
    int lineWeight;
    bool over;
  };
  // With weight 2, points 1 pixel off either line count as over and points 2 pixels off do not.
  // The far points show the lines have no ends. With weight 1, even 1 pixel is too far.
  const Case cases[] = {
      {{300, 280}, 2, true},  {{300, 281}, 2, true},  {{300, 279}, 2, true},   {{300, 282}, 2, false},
      {{121, 100}, 2, true},  {{122, 100}, 2, false}, {{118, 100}, 2, false},  {{5000, 280}, 2, true},
      {{120, -900}, 2, true}, {{300, 281}, 1, false}, {{300, 283}, 4, true},   {{300, 284}, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y << " weight " << c.lineWeight);
    axes.LineWeight = c.lineWeight;
    EXPECT_EQ(axes.IsOver(c.p), c.over);
  }
  // IsOver works out the origin itself, with no Draw in this test, and leaves it in OriginX and
  // OriginY.
  EXPECT_EQ(axes.OriginX, 120);
  EXPECT_EQ(axes.OriginY, 280);
}

TEST_F(AxesTest, InvisibleAxesDrawNothing) {
  axes.Visible = false;
  // With Visible off no call reaches the canvas, not even a pen move.
  EXPECT_TRUE(Draw().empty());
}
