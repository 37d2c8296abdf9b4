/*
 * Checks cls_Frame's option handling, layout and drawing, using the frametest fixture's frame and
 * host with test tracks that count their draws. ApplyOptions and construction copy the class-wide
 * frame, track and object defaults into the frame and into its axes, grid, legend, markers and
 * tracks. Each fixture that changes those defaults holds a cls_PlotDefaults member that puts them
 * back. The drawing tests vary foil scale and frame size to pin down the margins, the scales kept
 * between draws, which tracks draw and with what pen. A whole frame is then recorded to check the
 * clip, the rectangles, the title and the order of the parts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Unt_colors.h"
#include "common/Unt_tavcommon.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "platform/RecordingCanvas.h"
#include "tests/plot/frames_test_support.h"

using frametest::ExtentTrack;
using frametest::FrameTest;

// ---- Options ---------------------------------------------------------------------------

namespace {

// The class-wide defaults are shared by the whole program: each test puts them back.
class FrameOptions : public FrameTest {
protected:
  // Constructed after the base and destroyed before it, so options changed in a test are put back
  // at its end.
  cls_PlotDefaults defaults_;
};

}  // namespace

TEST_F(FrameOptions, ApplyOptionsCopiesTheClassDefaultsIntoFrameAndTracks) {
  ExtentTrack* track = AddExtent(0, 1, 0, 1);
  track->LineColor = clBlue;
  track->PointStyle = 'x';
  cls_Frame::FrameMarginX = 60;
  cls_Frame::FrameMarginY = 35;
  cls_Frame::FrameBorder = 2;
  cls_Frame::FrameColor = RGBColor(237, 234, 240);
  cls_Track::TrackLineColorSeed = RGBColor(0, 0, 255);
  cls_Track::TrackLineWeight = 3;
  host.Font.Name = "Verdana";
  host.Font.Size = 10;
  host.SampPerPix = 32;

  // Copies the defaults just set into the frame and into every track it holds. The host supplies
  // the font and the samples per pixel.
  frame.ApplyOptions();

  EXPECT_EQ(frame.BaseMarginX, 60);
  EXPECT_EQ(frame.BaseMarginY, 35);
  EXPECT_EQ(frame.LineWeight, 2);
  EXPECT_EQ(frame.AreaColor, RGBColor(237, 234, 240));
  // The border colour is the area colour with its lightness changed by 20, so it differs from the
  // area colour.
  EXPECT_EQ(frame.LineColor, ChangeLightness(RGBColor(237, 234, 240), 20));
  EXPECT_NE(frame.LineColor, frame.AreaColor);
  EXPECT_EQ(frame.Font->Name, "Verdana");
  EXPECT_EQ(frame.Font->Size, 10);
  EXPECT_EQ(frame.SampPerPix, 32);
  // The automatic colours start from the track colour seed; blue has hue 240.
  EXPECT_EQ(frame.AutoColor.Color, RGBColor(0, 0, 255));
  EXPECT_DOUBLE_EQ(frame.AutoColor.H, 240);
  // Tracks get the frame font and the line weight, and keep the rest of their style.
  EXPECT_EQ(track->Font->Name, "Verdana");
  EXPECT_EQ(track->LineWeight, 3);
  EXPECT_EQ(track->LineColor, clBlue);
  EXPECT_EQ(track->PointStyle, 'x');
}

TEST_F(FrameOptions, ConstructionAppliesTheDefaults) {
  cls_Frame::FrameMarginX = 60;
  cls_Frame::FrameColor = RGBColor(237, 234, 240);
  // A frame built after the statics change takes them at construction, without an ApplyOptions
  // call.
  cls_Frame other(&host);
  EXPECT_EQ(other.BaseMarginX, 60);
  EXPECT_EQ(other.AreaColor, RGBColor(237, 234, 240));
  EXPECT_EQ(other.AutoColor.Color, cls_Track::TrackLineColorSeed);
}

namespace {

// The class-wide defaults of the frame objects, put back after each test.
class ObjectOptions : public FrameTest {
protected:
  cls_PlotDefaults defaults_;
};

}  // namespace

TEST_F(ObjectOptions, ConstructionMakesTheObjectsOfTheFrame) {
  ASSERT_NE(frame.Axes, nullptr);
  ASSERT_NE(frame.Grid, nullptr);
  ASSERT_NE(frame.Legend, nullptr);
  EXPECT_EQ(frame.Axes->Frame, &frame);
  EXPECT_EQ(frame.Grid->Frame, &frame);
  EXPECT_EQ(frame.Legend->Frame, &frame);
  // The legend also keeps the frame through its cls_SizedObject base.
  EXPECT_EQ(frame.Legend->FrameBox, static_cast<cls_SizedObject*>(&frame));
  EXPECT_TRUE(frame.Markers.Empty());
  EXPECT_TRUE(frame.Labels.Empty());
}

TEST_F(ObjectOptions, ApplyOptionsCopiesTheObjectDefaults) {
  auto* marker = new cls_Marker(&frame);
  frame.Markers.Add(marker);
  host.Font.Color = clNavy;
  cls_Axes::AxesColor = clMaroon;
  cls_Grid::GridColor = clTeal;
  cls_Grid::GridLinesStyle = psDashDot;
  cls_Grid::VGridDist = 0;
  cls_Grid::HGridDist = 50;
  cls_Grid::VGridDivs = "1|2|5";
  // Reading stops at "x", so the 5 after it is dropped as well.
  cls_Grid::HGridDivs = "2|x|5";
  // Name, size, colour and style, separated by commas.
  cls_Grid::LabelFont = "Courier New,9,0x00FF00,b";
  cls_Legend::LegendColor = clNavy;  // the font colour: no fill
  cls_Legend::LegendSpacing = 7;
  cls_Legend::LegendStrokeLength = 25;
  cls_Marker::MarkerLineWeight = 3;
  cls_Marker::MarkerLineColor = clLime;
  cls_Marker::MarkerLineStyle = psDot;
  cls_Frame::FrameBorder = 2;

  frame.ApplyOptions();

  const cls_Axes& axes = *frame.Axes;
  EXPECT_EQ(axes.LineColor, clMaroon);
  EXPECT_EQ(axes.AreaColor, clMaroon);
  EXPECT_EQ(axes.Font->Color, clNavy);
  const cls_Grid& grid = *frame.Grid;
  EXPECT_EQ(grid.LineColor, clTeal);
  EXPECT_EQ(grid.LineStyle, psDashDot);
  EXPECT_EQ(grid.Vertical.Distance, 1);  // raised to 1
  EXPECT_EQ(grid.Horizontal.Distance, 50);
  EXPECT_EQ(grid.Vertical.Divisions, (std::vector<double>{1, 2, 5}));
  EXPECT_EQ(grid.Horizontal.Divisions, (std::vector<double>{2}));  // the numbers before the bad one
  EXPECT_EQ(grid.Font->Name, "Courier New");
  EXPECT_EQ(grid.Font->Size, 9);
  EXPECT_EQ(grid.Font->Color, RGBColor(0, 255, 0));
  const cls_Legend& legend = *frame.Legend;
  // The legend's line weight follows FrameBorder, and its line colour follows the frame's.
  EXPECT_EQ(legend.LineWeight, 2);
  EXPECT_EQ(legend.LineColor, frame.LineColor);
  EXPECT_EQ(legend.AreaColor, clNavy);
  EXPECT_EQ(legend.AreaStyle, bsClear);
  // LegendSpacing sets both base margins.
  EXPECT_EQ(legend.BaseMarginX, 7);
  EXPECT_EQ(legend.BaseMarginY, 7);
  EXPECT_EQ(legend.StrokeLength, 25);
  EXPECT_EQ(legend.Font->Color, clNavy);
  EXPECT_EQ(marker->LineWeight, 3);
  EXPECT_EQ(marker->LineColor, clLime);
  EXPECT_EQ(marker->LineStyle, psDot);

  // A legend colour other than the font colour makes the legend filled again.
  cls_Legend::LegendColor = clWhite;
  frame.ApplyOptions();
  EXPECT_EQ(frame.Legend->AreaStyle, bsSolid);
}

TEST_F(ObjectOptions, AFontTextThatDoesNotReadKeepsWhatItSet) {
  // The size part does not read, and the name read before it is kept.
  cls_Grid::LabelFont = "Courier New,big";
  frame.ApplyOptions();
  EXPECT_EQ(frame.Grid->Font->Name, "Courier New");
}

TEST_F(ObjectOptions, GridStepsFollowEveryViewAndScaleChange) {
  // Divisions "1" leave only powers of ten as steps, each step the smallest one at or above the
  // units that 100 pixels cover.
  cls_Grid::VGridDist = cls_Grid::HGridDist = 100;
  cls_Grid::VGridDivs = cls_Grid::HGridDivs = "1";
  frame.ApplyOptions();
  // Plot area 500 x 300: 100 pixels are 200 units, then 2 units, then 20 / 3 units.
  frame.SetXView(0, 1000);
  EXPECT_DOUBLE_EQ(frame.Grid->Vertical.Step(), 1000);
  frame.SetXView(0, 10);
  EXPECT_DOUBLE_EQ(frame.Grid->Vertical.Step(), 10);
  frame.SetYView(0, 20);
  EXPECT_DOUBLE_EQ(frame.Grid->Horizontal.Step(), 10);
  // At 0.5 pixels per unit, 100 pixels are 200 units again, so the step goes back to 1000.
  frame.SetXScale(0.5, 0);
  EXPECT_DOUBLE_EQ(frame.Grid->Vertical.Step(), 1000);
  // At 300 pixels per unit, 100 pixels are a third of a unit, which rounds up to a step of 1.
  frame.SetYScale(300, 0);
  EXPECT_DOUBLE_EQ(frame.Grid->Horizontal.Step(), 1);
}

TEST_F(ObjectOptions, ResetLaysOutAndResetsTheObjects) {
  frame.Grid->Vertical.DensityOffset = 2;
  frame.Grid->Horizontal.DensityOffset = -1;
  frame.Legend->RelativeLeft = 0.7f;
  // Reset asks the host to arrange once, clears both grid density offsets and places the legend
  // again.
  frame.Reset();
  EXPECT_EQ(host.ArrangeCount, 1);
  EXPECT_EQ(frame.Grid->Vertical.DensityOffset, 0);
  EXPECT_EQ(frame.Grid->Horizontal.DensityOffset, 0);
  // The expected position works out to 12 / 520, about 0.023 of the frame's width.
  EXPECT_FLOAT_EQ(frame.Legend->RelativeLeft, static_cast<float>(10 * 1.2 / 520));
}

// ---- Drawing ---------------------------------------------------------------------------

using FrameDraw = FrameTest;

TEST_F(FrameDraw, MarginsFollowTheFoilAndFallBackToASixthOfTheFrame) {
  struct Case {
    const char* name;
    int width, height;
    double scale;
    int marginX, marginY;
    bool draws;
  };
  // Base margins 10 x 10.
  const Case cases[] = {
      {"screen", 520, 320, 1, 10, 10, true},
      {"15 pixels wide", 15, 320, 1, 2, 10, true},
      {"10 pixels wide", 10, 320, 1, 1, 10, true},
      {"5 pixels high", 520, 5, 1, 10, 0, true},
      {"zero width", 0, 320, 1, 0, 10, false},
      {"zero height", 520, 0, 1, 10, 0, false},
      {"scale 4", 520, 320, 4, 40, 40, true},
      {"scale 1.5 truncates", 520, 320, 1.5, 15, 15, true},
      {"fallback on a scaled foil is not scaled again", 60, 320, 4, 10, 40, true},
  };
  // Margins are the base margins times the foil scale, truncated: 10 x 1.5 gives 15. When the
  // scaled margin leaves no room in the frame, a sixth of the frame's size is used instead: 15 / 6
  // = 2, and 60 / 6 = 10, unscaled even on a scale-4 foil. A frame with no width or no height
  // draws no track.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with only the stack track in the frame.
    frame.Tracks.clear();
    ExtentTrack track(0, 1, 0, 1);
    frame.Tracks.push_back(&track);
    frame.BaseMarginX = frame.BaseMarginY = 10;
    // Zero margins are passed here, because DrawOnFoil derives the margins from the base margins
    // itself.
    tavtest::PlaceFrame(frame, 10, 20, c.width, c.height, 0, 0);
    TRecordingCanvas canvas;
    // The foil's scale is the factor the base margins are multiplied by.
    cls_Foil foil{&canvas, TRect{0, 0, 1000, 1000}, c.scale, false};
    frame.DrawOnFoil(foil);
    EXPECT_EQ(frame.MarginX, c.marginX);
    EXPECT_EQ(frame.MarginY, c.marginY);
    EXPECT_EQ(track.Draws, c.draws ? 1 : 0);
    frame.Tracks.clear();  // the track lives on the stack
  }
}

// Margin options far beyond any frame, on a scaled foil: the scaled margins are held within
// the int range and fall back to a sixth of the size (the sanitizer build checks for the
// overflow that the plot-area width would otherwise run into).
TEST_F(FrameDraw, HugeBaseMarginsOnAScaledFoilFallBackWithoutOverflow) {
  // Times 4, these exceed the largest int, about 2.1e9.
  frame.BaseMarginX = frame.BaseMarginY = 1500000000;
  frame.Legend->BaseMarginX = frame.Legend->BaseMarginY = 1500000000;
  frame.Legend->Reset();
  tavtest::PlaceFrame(frame, 10, 20, 520, 320, 0, 0);
  frame.AddTrack(new ExtentTrack(0, 1, 0, 1));
  TRecordingCanvas canvas;
  cls_Foil foil{&canvas, TRect{0, 0, 1000, 1000}, 4, false};
  frame.DrawOnFoil(foil);
  // The fallback gives a sixth of 520 and of 320, truncated to 86 and 53, for the legend as for
  // the frame.
  EXPECT_EQ(frame.MarginX, 520 / 6);
  EXPECT_EQ(frame.MarginY, 320 / 6);
  EXPECT_EQ(frame.Legend->MarginX, 520 / 6);
  EXPECT_EQ(frame.Legend->MarginY, 320 / 6);
}

TEST_F(FrameDraw, ScalesFollowAChangedPlotAreaOnly) {
  frame.BaseMarginX = frame.BaseMarginY = 10;
  TRecordingCanvas canvas;
  cls_Foil foil{&canvas, TRect{0, 0, 1000, 1000}, 1, false};
  frame.Draw(foil);
  // The first draw records the 500 x 300 plot area and sets the scales from it, 50 and 30 pixels
  // per unit.
  EXPECT_EQ(frame.LastPlotWidth, 500);
  EXPECT_EQ(frame.LastPlotHeight, 300);
  EXPECT_DOUBLE_EQ(frame.XScale, 50);
  EXPECT_DOUBLE_EQ(frame.YScale, 30);
  // Scales set by hand survive a redraw as long as the plot area keeps its size.
  frame.XScale = 7;
  frame.YScale = 8;
  frame.Draw(foil);
  EXPECT_EQ(frame.XScale, 7);
  EXPECT_EQ(frame.YScale, 8);
  frame.Width = 1020;
  frame.Draw(foil);
  // A width of 1020 gives a 1000-pixel plot area. The x scale is worked out anew from the view,
  // 100, not grown from the hand-set 7, and the unchanged height leaves the y scale at 8.
  EXPECT_DOUBLE_EQ(frame.XScale, 100);
  EXPECT_EQ(frame.YScale, 8);
  EXPECT_EQ(frame.LastPlotWidth, 1000);
}

TEST_F(FrameDraw, DrawsEachVisibleTrackPreparedWithItsOwnStyle) {
  frame.BaseMarginX = frame.BaseMarginY = 10;
  ExtentTrack* hidden = AddExtent(0, 1, 0, 1);
  ExtentTrack* shown = AddExtent(0, 1, 0, 1);
  hidden->Visible = false;
  shown->LineWeight = 2;
  shown->LineColor = clGreen;
  TRecordingCanvas canvas;
  // Scale 1.5 turns the shown track's weight 2 into a pen 3 wide.
  cls_Foil foil{&canvas, TRect{0, 0, 1000, 1000}, 1.5, false};
  frame.DrawOnFoil(foil);
  EXPECT_EQ(hidden->Draws, 0);
  // A hidden track is never handed the canvas.
  EXPECT_EQ(hidden->Canvas, nullptr);
  EXPECT_EQ(shown->Draws, 1);
  EXPECT_EQ(shown->Canvas, &canvas);
  EXPECT_EQ(shown->DrawnPen.Width, 3);
  EXPECT_EQ(shown->DrawnPen.Color, clGreen);
}

TEST_F(FrameDraw, IsOverIncludesTheRightAndBottomEdges) {
  EXPECT_TRUE(frame.IsOver({10, 20}));
  // The frame spans 10..530 by 20..340, and both far edges count as inside.
  EXPECT_TRUE(frame.IsOver({530, 340}));
  EXPECT_FALSE(frame.IsOver({531, 340}));
  EXPECT_FALSE(frame.IsOver({530, 341}));
  // The same answer comes through the cls_SizedObject base.
  cls_SizedObject& box = frame;
  EXPECT_TRUE(box.IsOver({530, 340}));
}

TEST_F(FrameDraw, ResetAsksTheOwnerToLayTheFramesOut) {
  frame.Reset();
  EXPECT_EQ(host.ArrangeCount, 1);
}

// ---- The whole frame on a recording canvas ---------------------------------------------

namespace {

// A track that writes its name where it draws, so its place among the frame's drawing
// calls can be found.
class NamedTrack : public ExtentTrack {
public:
  explicit NamedTrack(const std::string& name) : ExtentTrack(0, 10, 0, 10) { Name = name; }
  void Draw(cls_Foil& foil) override {
    ExtentTrack::Draw(foil);
    // Written at (0, 0) on the track's canvas; only its place among the recorded calls matters.
    Canvas->TextOut(0, 0, "drawn " + Name);
  }
};

class WholeFrame : public FrameTest {
protected:
  TRecordingCanvas canvas;
  cls_Foil foil{&canvas, TRect{0, 0, 1000, 1000}, 1, false};
  // Declared after the canvas and foil; it puts back TitleMag, CenterTitle and the other
  // class-wide options the tests set.
  cls_PlotDefaults defaults_;

  void SetUp() override {
    FrameTest::SetUp();
    frame.BaseMarginX = frame.BaseMarginY = 10;
    frame.Font->Size = 10;
    canvas.CharWidth = 6;
    canvas.LineHeight = 13;
  }
  // The position of the first call that satisfies `match`; -1 when there is none.
  template <class Match>
  int Find(Match match) const {
    // Scans the recorded calls from the first, so the earliest match wins.
    for (std::size_t i = 0; i < canvas.Calls.size(); ++i)
      if (match(canvas.Calls[i])) return static_cast<int>(i);
    return -1;
  }
  int FindText(const std::string& text) const {
    return Find([&](const TCanvasCall& c) { return c.Op == TCanvasOp::TextOut && c.Text == text; });
  }
  // The calls 1 and 2: the frame rectangle and the plot-area rectangle.
  const TCanvasCall& FrameRect() const { return canvas.Calls.at(1); }
  // Call 0 is the clip. at() makes a short recording fail the test instead of reading past its
  // end.
  const TCanvasCall& PlotRect() const { return canvas.Calls.at(2); }
};

}  // namespace

TEST_F(WholeFrame, DrawsEveryPartInTheStackingOrder) {
  frame.AddTrack(new NamedTrack("trk"));
  frame.Title = "Run";
  auto* marker = new cls_Marker(&frame);
  marker->Prefix = "M=";
  marker->Vertical = true;
  marker->Value = 5;
  frame.Markers.Add(marker);
  auto* label = new cls_Label(&frame);
  label->Text = "label";
  label->X = label->Y = 5;
  frame.Labels.Add(label);
  // Fits the view to the track without the origin before drawing.
  frame.Fit(false);
  frame.DrawOnFoil(foil);

  ASSERT_GE(canvas.Calls.size(), 3u);
  // The clip is the frame's rectangle, 10,20 to 530,340. The plot area inside margins of 10 is
  // 20,30 to 520,330.
  EXPECT_EQ(TRecordingCanvas::Describe(canvas.Calls[0]), "SetClipRect 10,20,530,340");
  EXPECT_EQ(TRecordingCanvas::Describe(FrameRect()), "Rectangle 10,20,530,340");
  EXPECT_EQ(TRecordingCanvas::Describe(PlotRect()), "Rectangle 20,30,520,330");
  const int title = FindText("Run");
  // The axes are found as the first call with the not-xor pen, and the grid as the first call with
  // the grid line style.
  const int axes = Find([](const TCanvasCall& c) { return c.Pen.Mode == pmNotXor; });
  const int grid = Find([](const TCanvasCall& c) { return c.Pen.Style == cls_Grid::GridLinesStyle; });
  const int track = FindText("drawn trk");
  const int markerText = Find([](const TCanvasCall& c) { return c.Op == TCanvasOp::TextOut && c.Text.rfind("M=", 0) == 0; });
  const int labelText = FindText("label");
  // The axes write the track's name as their y label as well: the legend's is the last.
  int legend = -1;
  for (std::size_t i = 0; i < canvas.Calls.size(); ++i)
    if (canvas.Calls[i].Op == TCanvasOp::TextOut && canvas.Calls[i].Text == "trk") legend = static_cast<int>(i);
  // Position 2 is the plot-area rectangle; each later part must start after the one before it.
  const std::vector<int> order = {2, title, axes, grid, track, markerText, labelText, legend};
  for (std::size_t i = 1; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(order[i], order[i - 1]);
  }
  EXPECT_EQ(canvas.Calls.back().Op, TCanvasOp::ClearClipRect);
  // Everything between is clipped to the frame.
  for (std::size_t i = 1; i + 1 < canvas.Calls.size(); ++i) EXPECT_TRUE(canvas.Calls[i].HasClip);
  // After drawing, the canvas is left without a clip.
  EXPECT_FALSE(canvas.HasClipRect());
}

TEST_F(WholeFrame, FrameRectanglesUseTheFrameStyle) {
  frame.LineWeight = 2;
  frame.DrawOnFoil(foil);
  EXPECT_EQ(FrameRect().Pen.Color, frame.LineColor);
  EXPECT_EQ(FrameRect().Pen.Width, 2);
  EXPECT_EQ(FrameRect().Brush.Color, frame.AreaColor);
  EXPECT_EQ(FrameRect().Brush.Style, bsSolid);
  EXPECT_EQ(PlotRect().Pen.Color, frame.LineColor);
  EXPECT_EQ(PlotRect().Brush.Style, bsClear);
  canvas.Clear();
  // Scale 4 on a frame four times the size: margins of 40 put the plot area at 10 + 40 = 50 and 20
  // + 40 = 60, and the border pen 2 becomes 8.
  cls_Foil scaled{&canvas, TRect{0, 0, 4000, 4000}, 4, false};
  tavtest::PlaceFrame(frame, 10, 20, 2080, 1280, 0, 0);
  frame.DrawOnFoil(scaled);
  EXPECT_EQ(FrameRect().Pen.Width, 8);
  EXPECT_EQ(TRecordingCanvas::Describe(PlotRect()), "Rectangle 50,60,2050,1260");
}

TEST_F(WholeFrame, BackgroundIsLeftOutWhilePrintingOrWhenTextWouldVanish) {
  struct Case {
    const char* name;
    bool noBackground;
    bool fontInBackgroundColour;
    TBrushStyle expected;
  };
  // When printing, the host asks for no background. A font in the area colour would vanish on a
  // filled frame. Both cases leave the frame unfilled.
  const Case cases[] = {{"screen", false, false, bsSolid},
                        {"printing", true, false, bsClear},
                        {"font colour equals background", false, true, bsClear}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Clear();
    host.NoBackground = c.noBackground;
    frame.Font->Color = c.fontInBackgroundColour ? frame.AreaColor : clBlack;
    frame.DrawOnFoil(foil);
    EXPECT_EQ(FrameRect().Brush.Style, c.expected);
    // Border and plot area are drawn in every case.
    EXPECT_EQ(PlotRect().Op, TCanvasOp::Rectangle);
  }
}

TEST_F(WholeFrame, TheCurrentFrameHasItsBorderInTheAxesColour) {
  frame.Axes->LineColor = clPurple;
  struct Case {
    const char* name;
    bool current, mark;
    TColor expected;
  };
  // Only the current frame with marking on has its border in the axes' line colour. The plot-area
  // rectangle keeps the frame colour in every case.
  const Case cases[] = {{"current and marked", true, true, clPurple},
                        {"current, marking off", true, false, frame.LineColor},
                        {"another frame", false, true, frame.LineColor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Clear();
    host.CurrentFrame = c.current ? &frame : nullptr;
    host.MarkCurrentFrame = c.mark;
    frame.DrawOnFoil(foil);
    EXPECT_EQ(FrameRect().Pen.Color, c.expected);
    EXPECT_EQ(PlotRect().Pen.Color, frame.LineColor);
  }
}

TEST_F(WholeFrame, TitleIsBoldMagnifiedButNoTallerThanTheMargin) {
  frame.Title = "Run";
  frame.Axes->Visible = frame.Grid->Visible = frame.Legend->Visible = false;
  struct Case {
    const char* name;
    int margin, mag;
    bool centred;
    int size, x;
  };
  // Font size 10; the frame is 520 wide at left 10; "Run" is 18 pixels wide.
  const Case cases[] = {{"magnified", 20, 110, false, 11, 30},
                        {"held to the margin", 10, 110, false, 10, 20},
                        {"integer division", 20, 115, false, 11, 30},
                        {"centred", 20, 110, true, 11, 10 + (520 - 18) / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Clear();
    frame.BaseMarginX = frame.BaseMarginY = c.margin;
    // The title size is the font size times TitleMag / 100 in whole steps: 10 x 110 / 100 = 11,
    // and 10 x 115 / 100 = 11.5 gives 11. A 10-pixel margin holds it to 10.
    cls_Frame::TitleMag = c.mag;
    cls_Frame::CenterTitle = c.centred;
    frame.DrawOnFoil(foil);
    const int title = FindText("Run");
    ASSERT_GE(title, 0);
    const TCanvasCall& call = canvas.Calls[title];
    EXPECT_EQ(call.Font.Size, c.size);
    EXPECT_TRUE(call.Font.Style & fsBold);
    // The title is left-aligned at the plot area's left, frame left plus margin (10 + 20 = 30), 1
    // pixel below the frame top 20. Centred, it is placed across the whole frame width.
    EXPECT_EQ(call.Points.at(0), (TPoint{c.x, 21}));
    // The font is as before for what follows (nothing else is drawn here, so the next call
    // is the clip's removal).
    EXPECT_EQ(canvas.Calls.at(title + 1).Op, TCanvasOp::ClearClipRect);
    EXPECT_EQ(canvas.Calls.at(title + 1).Font.Size, 10);
    EXPECT_FALSE(canvas.Calls.at(title + 1).Font.Style & fsBold);
  }
}

TEST_F(WholeFrame, AnOuterClipIsPutBack) {
  canvas.SetClipRect(TRect{0, 0, 300, 300});
  // Clear drops the recorded calls but leaves the clip in place.
  canvas.Clear();
  frame.DrawOnFoil(foil);
  EXPECT_TRUE(canvas.HasClipRect());
  // The frame's own clip is replaced by the one found on entry.
  EXPECT_EQ(TRecordingCanvas::Describe(canvas.Calls.back()), "SetClipRect 0,0,300,300");
}

TEST_F(WholeFrame, AFrameWithoutPlotAreaDrawsNothing) {
  frame.AddTrack(new NamedTrack("trk"));
  // A zero width leaves no plot area.
  tavtest::PlaceFrame(frame, 10, 20, 0, 320, 0, 0);
  frame.DrawOnFoil(foil);
  // Not even the clip is set.
  EXPECT_TRUE(canvas.Calls.empty());
}
