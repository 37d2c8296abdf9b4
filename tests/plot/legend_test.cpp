/*
 * Tests the legend box drawn on a foil: its size and rows from the spacing, stroke length, text
 * extents and foil scale, how it samples each track's pen and marks the current track, how a point
 * on a row picks that track, and how Reset and construction set its place and size. Each test adds
 * tracks through AddTrack, draws through Draw, which sets the foil scale and returns the canvas
 * trace, and then checks the trace or the legend's fields. Drawing writes the margins, row height
 * and box size back into the legend, so later draws and SelectTrackAt depend on the last draw.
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

// Texts of a proportional font: "W" 12 pixels wide, every other character 4; 13 high.
class ProportionalCanvas : public TRecordingCanvas {
public:
  // Replaces the fixed 6 pixels per character so that a name with fewer characters can still be
  // wider in pixels: "iiiii" gives 20 and "WW" gives 24.
  TSize TextExtent(std::string_view text) override {
    int width = 0;
    for (char ch : text) width += ch == 'W' ? 12 : 4;
    return {width, 13};
  }
};

// A frame at (10, 20), 520 x 320 pixels, margins 10, and its legend placed with its corner
// at (140, 100). Texts on the recording canvas are 6 pixels per character and 13 high.
class LegendTest : public objectstest::FoilObjectTest {
protected:
  // Built on the fixture's frame; SetUp then overrides its spacing, stroke and placement so the
  // expected numbers do not depend on class-wide defaults.
  cls_Legend legend{&frame};

  void SetUp() override {
    FoilObjectTest::SetUp();
    legend.BaseMarginX = legend.BaseMarginY = 10;
    legend.StrokeLength = 30;
    // A quarter of the frame's 520 x 320 from (10, 20) puts the box corner at (10 + 130, 20 + 80)
    // = (140, 100).
    legend.RelativeTop = 0.25f;
    legend.RelativeLeft = 0.25f;
    // Drawing resizes the box, and the spacing fallback looks at the size before drawing, so every
    // test starts from 100 x 100.
    legend.Width = legend.Height = 100;
  }

  // Only line strokes are enabled, so each row's sample is one MoveTo/LineTo pair, which the
  // expected traces rely on. The track goes into frame.Tracks as a raw pointer.
  cls_DataFnTrack* AddTrack(const std::string& name) {
    auto* track = new cls_DataFnTrack(name);
    track->StrokeLines = true;
    track->MarkPoints = false;
    track->FillAreas = false;
    track->DrawHistograms = false;
    frame.Tracks.push_back(track);
    return track;
  }
  // Points the frame's current-track iterator at the track with that index; the index must be
  // below the track count.
  void MakeCurrent(int index) { frame.CurrentTrack = std::next(frame.Tracks.begin(), index); }

  Trace Draw(double scale = 1) {
    foil.Scale = scale;
    return FoilObjectTest::Draw(legend);
  }
};

}  // namespace

TEST_F(LegendTest, RowsOnKnownFrames) {
  struct Case {
    const char* name;
    std::vector<std::string> tracks;
    double scale;
    Trace expected;
  };
  // Spacing 10, stroke 30, text height 13: rows of 23 pixels, samples 11 below a row's top.
  const std::vector<Case> cases = {
      {"no tracks: an empty box of twice the spacing plus one", {}, 1, {"Rectangle 140,100,200,121"}},
      {"two tracks, sized to the longest name",
       {"U1", "Current"},
       1,
       {"Rectangle 140,100,242,167", "MoveTo 150,121", "LineTo 180,121", "TextOut 190,114 \"U1\"", "MoveTo 150,144",
        "LineTo 180,144", "TextOut 190,137 \"Current\""}},
      {"scale 4: spacing and stroke grow, the row follows the text height",
       {"U1", "Current"},
       4,
       {"Rectangle 140,100,422,287", "MoveTo 180,166", "LineTo 300,166", "TextOut 340,149 \"U1\"", "MoveTo 180,219",
        "LineTo 300,219", "TextOut 340,202 \"Current\""}},
  };
  // For two names at scale 1 the width is 3 x 10 + 30 + 7 x 6 = 102 and the height is 2 x 10 + 2 x
  // 23 + 1 = 67. The first row starts at 110, and its stroke runs from 150 to 180 at row 110 + 11
  // = 121. At scale 4 the spacing is 40 and the stroke 120, so rows are 40 + 13 = 53 high and the
  // box is 282 x 187.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tracks are deleted before the list is cleared. CurrentTrack is reset to end because its
    // old iterator no longer points into the list.
    for (cls_Track* track : frame.Tracks) delete track;
    frame.Tracks.clear();
    frame.CurrentTrack = frame.Tracks.end();
    for (const auto& name : c.tracks) AddTrack(name);
    // The previous case's draw resized the box, so the size is set again.
    legend.Width = legend.Height = 100;
    EXPECT_EQ(Draw(c.scale), c.expected);
  }
}

TEST_F(LegendTest, SpacingAndSizeAfterDrawing) {
  struct Case {
    const char* name;
    int widthBefore, heightBefore;
    double scale;
    int marginX, marginY, width, height, rowHeight;
  };
  // Row height is the vertical spacing plus the 13-pixel text height. Width is three horizontal
  // spacings plus the stroke plus 42 for "Current". Height is two spacings plus two rows plus one.
  // In the narrow case the spacing is 15 / 6 = 2 while the stroke is scaled to 120, giving 6 + 120
  // + 42 = 168. The vertical spacing of 40 gives rows of 53 and a height of 80 + 106 + 1 = 187.
  const Case cases[] = {
      {"the spacing from the options", 100, 100, 1, 10, 10, 102, 67, 23},
      {"scaled spacing", 200, 300, 2, 20, 20, 162, 107, 33},
      // A legend sized by a tiny frame: a sixth of its size, already in pixels of the foil,
      // is not multiplied by the scale once more.
      {"a narrow legend falls back to a sixth of its width", 15, 100, 4, 2, 40, 168, 187, 53},
      {"a low legend falls back to a sixth of its height", 100, 20, 1, 10, 3, 102, 39, 16},
      {"after a draw the box itself is the size tested", 102, 67, 1, 10, 10, 102, 67, 23},
  };
  AddTrack("U1");
  AddTrack("Current");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    legend.Width = c.widthBefore;
    legend.Height = c.heightBefore;
    // Draw writes MarginX, MarginY, Width, Height and RowHeight back into the legend, and the case
    // reads them from there.
    Draw(c.scale);
    EXPECT_EQ(legend.MarginX, c.marginX);
    EXPECT_EQ(legend.MarginY, c.marginY);
    EXPECT_EQ(legend.Width, c.width);
    EXPECT_EQ(legend.Height, c.height);
    EXPECT_EQ(legend.RowHeight, c.rowHeight);
  }
}

TEST_F(LegendTest, WidthFollowsTheWidestNameInPixels) {
  ProportionalCanvas proportional;
  foil.Canvas = &proportional;
  AddTrack("iiiii");  // five characters, 20 pixels
  AddTrack("WW");     // two characters, 24 pixels
  // Draws directly, not through the fixture's Draw, so the foil scale stays as the fixture left
  // it.
  legend.DrawOnFoil(foil);
  EXPECT_EQ(legend.Width, 24 + 3 * 10 + 30);
}

TEST_F(LegendTest, CurrentTrackNameIsUnderlined) {
  AddTrack("a");
  AddTrack("b");
  AddTrack("c");
  MakeCurrent(1);
  // Italic is set on both the legend and the tracks, so the checks show that underline is added to
  // the existing style and does not replace it.
  legend.Font->Style = fsItalic;
  for (cls_Track* track : frame.Tracks) track->Font->Style = fsItalic;
  Draw();
  const auto texts = canvas.CallsOf(TCanvasOp::TextOut);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].Font.Style, fsItalic);
  EXPECT_EQ(texts[1].Font.Style, fsItalic | fsUnderline);
  EXPECT_EQ(texts[2].Font.Style, fsItalic);
  // After the draw the canvas font carries no underline, so the style does not reach later drawing
  // on the same canvas.
  EXPECT_EQ(canvas.Font.Style & fsUnderline, 0);
}

TEST_F(LegendTest, BoxUsesThePreparedPenAndBrushAndSamplesTheTrackStyle) {
  legend.LineColor = RGBColor(1, 2, 3);
  legend.AreaColor = RGBColor(240, 238, 242);
  legend.AreaStyle = bsSolid;
  cls_DataFnTrack* track = AddTrack("U1");
  track->LineColor = RGBColor(200, 0, 0);
  track->LineStyle = psDash;
  Draw();
  // The box is the single Rectangle call, drawn with the legend's line and area settings, while
  // the stroke takes the track's own color and style.
  const auto box = canvas.CallsOf(TCanvasOp::Rectangle);
  ASSERT_EQ(box.size(), 1u);
  EXPECT_EQ(box[0].Pen.Color, RGBColor(1, 2, 3));
  EXPECT_EQ(box[0].Brush.Color, RGBColor(240, 238, 242));
  EXPECT_EQ(box[0].Brush.Style, bsSolid);
  const auto stroke = canvas.CallsOf(TCanvasOp::LineTo);
  ASSERT_EQ(stroke.size(), 1u);
  EXPECT_EQ(stroke[0].Pen.Color, RGBColor(200, 0, 0));
  EXPECT_EQ(stroke[0].Pen.Style, psDash);
}

TEST_F(LegendTest, ShortStrokeStillDrawsEveryRow) {
  // Area filling is also enabled on the tracks; even with a 2-pixel stroke, each row must still
  // produce its name.
  legend.StrokeLength = 2;
  AddTrack("a")->FillAreas = true;
  AddTrack("b")->FillAreas = true;
  Draw();
  EXPECT_EQ(canvas.CallsOf(TCanvasOp::TextOut).size(), 2u);
}

// Rows of 23 pixels starting 10 below the box's top at 100.
TEST_F(LegendTest, SelectTrackAtPicksTheRowUnderThePoint) {
  struct Case {
    int y;
    bool picked;
    int current;  // index of the current track afterwards; -1 none
  };
  // Rows span 110 to 132 and 133 to 155. A point in the box's top margin at 100 still picks the
  // first row, while 86 above the box and 156 below the last row pick nothing.
  const Case cases[] = {
      {110, true, 0}, {100, true, 0}, {132, true, 0}, {133, true, 1}, {155, true, 1},
      {156, false, -1}, {400, false, -1}, {86, false, -1}, {-5000, false, -1},
  };
  AddTrack("U1");
  AddTrack("Current");
  Draw();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y);
    // Cleared before each probe, so a miss can be told apart from a hit that left an earlier
    // selection in place.
    frame.CurrentTrack = frame.Tracks.end();
    EXPECT_EQ(legend.SelectTrackAt({150, c.y}), c.picked);
    const int current = frame.CurrentTrack == frame.Tracks.end()
                            ? -1
                            : static_cast<int>(std::distance(frame.Tracks.begin(), frame.CurrentTrack));
    EXPECT_EQ(current, c.current);
  }
}

TEST_F(LegendTest, SelectTrackAtBelowTheRowsKeepsTheCurrentTrack) {
  AddTrack("U1");
  AddTrack("Current");
  MakeCurrent(1);
  Draw();
  // A miss returns false without clearing the current track; the hit at 112 then moves it from the
  // second track to the first.
  EXPECT_FALSE(legend.SelectTrackAt({150, 160}));
  EXPECT_EQ(*frame.CurrentTrack, frame.Tracks.back());
  EXPECT_TRUE(legend.SelectTrackAt({150, 112}));
  EXPECT_EQ(*frame.CurrentTrack, frame.Tracks.front());
}

TEST_F(LegendTest, ResetPutsTheLegendInTheDefaultCorner) {
  struct Case {
    int width, height, marginX, marginY;
    float relativeTop, relativeLeft;
  };
  // The expected values put the box half the vertical margin below the frame's top and 1.2 times
  // the horizontal margin in from its left: 20 / 200 = 0.1 and 72 / 600 = 0.12; with margins of
  // 10, 5 / 320 and 12 / 520. A frame of zero size gives 0.1 for both. The box takes the frame's
  // full width and height.
  const Case cases[] = {
      {600, 200, 60, 40, 0.1f, 0.12f},
      {520, 320, 10, 10, 0.015625f, static_cast<float>(12.0 / 520)},
      {0, 0, 10, 10, 0.1f, 0.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    tavtest::PlaceFrame(frame, 10, 20, c.width, c.height, c.marginX, c.marginY);
    legend.Reset();
    EXPECT_FLOAT_EQ(legend.RelativeTop, c.relativeTop);
    EXPECT_FLOAT_EQ(legend.RelativeLeft, c.relativeLeft);
    EXPECT_EQ(legend.Width, c.width);
    EXPECT_EQ(legend.Height, c.height);
  }
  tavtest::PlaceFrame(frame, 10, 20, 600, 200, 50, 40);
  legend.Reset();
  // With margins 50 and 40, the corner lands 40 / 2 = 20 below and 50 x 1.2 = 60 right of the
  // frame's corner (10, 20).
  EXPECT_EQ(legend.GetTop(), 20 + 20);
  EXPECT_EQ(legend.GetLeft(), 10 + 60);
}

TEST_F(LegendTest, ConstructionTakesTheClassWideStroke) {
  // Snapshots the class-wide defaults before the stroke length is changed. Restore puts them back
  // right after the construction so other tests are unaffected, while the legend already built
  // keeps 44.
  const cls_PlotDefaults defaults;
  cls_Legend::LegendStrokeLength = 44;
  cls_Legend other(&frame);
  defaults.Restore();
  EXPECT_EQ(other.StrokeLength, 44);
  EXPECT_EQ(other.RowHeight, 10);
  EXPECT_TRUE(other.Visible);
  EXPECT_EQ(other.Width, frame.Width);
}

TEST_F(LegendTest, InvisibleLegendIsNeitherDrawnNorHit) {
  AddTrack("U1");
  Draw();
  // The point lies inside the drawn box. Once the legend is invisible, it draws nothing and no
  // longer reports the point as over it.
  EXPECT_TRUE(legend.IsOver({150, 110}));
  legend.Visible = false;
  EXPECT_TRUE(Draw().empty());
  EXPECT_FALSE(legend.IsOver({150, 110}));
}
