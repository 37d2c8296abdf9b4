/*
 * Tests the plot's base objects and their shared helpers: copying and comparing the drawing style
 * of foil objects, preparing a canvas from style and foil before a draw, hit testing of sized
 * rectangles, placement and dragging of draggable frame objects by fractions of their frame, the
 * kind tags by dynamic type, the counted start and end of the classes unit, and the rounding used
 * to map values to pixels. Probe draws one line so that the recording canvas logs the pen, brush
 * and font that Draw found. DragProbe leaves placement, dragging and hit testing to its base
 * class.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/Unt_tavcommon.h"
#include "platform/RecordingCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tavrionclasses.h"
#include "plot/Unt_tracks.h"
#include "tests/support/PlotTestSupport.h"

namespace {

// A frame object that draws one line, so the recording shows the canvas state Draw found.
class Probe : public cls_FrameObject {
public:
  // Without a frame the probe keeps the base defaults checked in WithoutFrameKeepsTheDefaults.
  explicit Probe(cls_Frame* frame = nullptr) : cls_FrameObject(frame) {}
  int Draws = 0;
  void Draw(cls_Foil& foil) override {
    ++Draws;
    // The single recorded call carries the pen, brush and font that DrawOnFoil set up before
    // calling Draw.
    foil.Canvas->LineTo(5, 5);
  }
  bool IsOver(const TPoint&) override { return false; }
  void Reset() override {}
};

// Only drawing and reset are overridden, so position, drag and hit tests are the base class's own.
class DragProbe : public cls_FrameDraggableObject {
public:
  using cls_FrameDraggableObject::cls_FrameDraggableObject;
  void Draw(cls_Foil&) override {}
  void Reset() override {}
};

// The fields are set directly, so a width or height may be negative.
struct Box : cls_SizedObject {
  Box(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
  }
};

// A style unlike every default, to copy from.
void GiveDistinctStyle(cls_FoilObject& o) {
  // Every value differs from the defaults that a frameless object starts with.
  o.PenMode = pmXor;
  o.LineWeight = 3;
  o.LineColor = RGBColor(1, 2, 3);
  o.LineStyle = psDash;
  o.AreaColor = RGBColor(40, 50, 60);
  o.AreaStyle = bsCross;
  o.Font->Name = "Liberation Sans";
  o.Font->Size = 13;
  o.Font->Color = RGBColor(9, 8, 7);
}

}  // namespace

// ---- Style copy and compare --------------------------------------------------------------

TEST(FoilObject, AssignNullChangesNothing) {
  Probe object;
  GiveDistinctStyle(object);
  object.Visible = false;
  // Assigning from null leaves every field, visibility included, as it was.
  object.Assign(nullptr);
  EXPECT_FALSE(object.Visible);
  EXPECT_EQ(object.PenMode, pmXor);
  EXPECT_EQ(object.LineWeight, 3);
  EXPECT_EQ(object.LineColor, RGBColor(1, 2, 3));
  EXPECT_EQ(object.LineStyle, psDash);
  EXPECT_EQ(object.AreaColor, RGBColor(40, 50, 60));
  EXPECT_EQ(object.AreaStyle, bsCross);
  EXPECT_EQ(object.Font->Name, "Liberation Sans");
}

TEST(FoilObject, AssignCopiesStyleWithLineColourAsAreaAndKeepsVisibility) {
  Probe source, target;
  GiveDistinctStyle(source);
  source.Visible = true;
  target.Visible = false;
  // Assign copies the style but not Visible, and leaves Canvas null. The source's line colour (1,
  // 2, 3) becomes both the line and the area colour, not its area colour (40, 50, 60).
  target.Assign(&source);
  EXPECT_FALSE(target.Visible);
  EXPECT_EQ(target.Canvas, nullptr);
  EXPECT_EQ(target.AreaColor, source.LineColor);
  EXPECT_EQ(target.LineColor, source.LineColor);
  EXPECT_EQ(target.LineWeight, 3);
  EXPECT_EQ(target.PenMode, pmXor);
  EXPECT_EQ(target.LineStyle, psDash);
  EXPECT_EQ(target.AreaStyle, bsCross);
  EXPECT_EQ(target.Font->Name, "Liberation Sans");
  EXPECT_EQ(target.Font->Size, 13);
  EXPECT_FALSE(target.Differs(source));
}

TEST(FoilObject, DiffersOnEachStyleFieldButNotOnFontStyleOrVisibility) {
  struct Case {
    const char* name;
    std::function<void(cls_FoilObject&)> change;
    bool differs;
  };
  // Differs compares this object's area colour with the other's line colour. That is why the case
  // setting the area colour equal to the other's area colour counts as different, while an
  // unchanged copy does not.
  const Case cases[] = {
      {"nothing", [](cls_FoilObject&) {}, false},
      {"line weight", [](cls_FoilObject& o) { o.LineWeight = 4; }, true},
      {"line colour", [](cls_FoilObject& o) { o.LineColor = clRed; }, true},
      {"area colour", [](cls_FoilObject& o) { o.AreaColor = clRed; }, true},
      {"area colour equal to the other's area colour",
       [](cls_FoilObject& o) { o.AreaColor = RGBColor(40, 50, 60); }, true},
      {"pen mode", [](cls_FoilObject& o) { o.PenMode = pmCopy; }, true},
      {"area style", [](cls_FoilObject& o) { o.AreaStyle = bsSolid; }, true},
      {"line style", [](cls_FoilObject& o) { o.LineStyle = psDot; }, true},
      {"font name", [](cls_FoilObject& o) { o.Font->Name = "DejaVu Sans"; }, true},
      {"font size", [](cls_FoilObject& o) { o.Font->Size = 14; }, true},
      {"font colour", [](cls_FoilObject& o) { o.Font->Color = clRed; }, true},
      {"font style only", [](cls_FoilObject& o) { o.Font->Style = fsBold | fsItalic; }, false},
      {"visibility", [](cls_FoilObject& o) { o.Visible = false; }, false},
  };
  Probe other;
  GiveDistinctStyle(other);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh probe assigned from the same source in each case, so only the one change separates
    // the two.
    Probe object;
    object.Assign(&other);
    c.change(object);
    EXPECT_EQ(object.Differs(other), c.differs);
  }
}

// An object built on a frame takes the frame's line weight, its line colour (also as area colour)
// and its area style, plus the font name set on the host.
TEST(FrameObject, StartsWithItsFramesStyle) {
  tavtest::ScriptedPlotHost host;
  host.Font.Name = "DejaVu Sans";
  cls_Frame frame(&host);
  Probe object(&frame);
  EXPECT_EQ(object.Frame, &frame);
  EXPECT_EQ(object.LineWeight, frame.LineWeight);
  EXPECT_EQ(object.LineColor, frame.LineColor);
  EXPECT_EQ(object.AreaColor, frame.LineColor);
  EXPECT_EQ(object.AreaStyle, frame.AreaStyle);
  EXPECT_EQ(object.Font->Name, "DejaVu Sans");
}

TEST(FrameObject, WithoutFrameKeepsTheDefaults) {
  Probe object;
  EXPECT_EQ(object.Frame, nullptr);
  EXPECT_TRUE(object.Visible);
  EXPECT_EQ(object.PenMode, pmCopy);
  EXPECT_EQ(object.LineWeight, 1);
  EXPECT_EQ(object.LineColor, clBlack);
  EXPECT_EQ(object.LineStyle, psSolid);
  EXPECT_EQ(object.AreaColor, RGBColor(255, 255, 255));
  EXPECT_EQ(object.AreaStyle, bsClear);
  ASSERT_NE(object.Font, nullptr);
}

// ---- Canvas preparation ------------------------------------------------------------------

TEST(FoilObject, DrawOnFoilPreparesTheCanvasFromTheStyleAndTheFoil) {
  struct Case {
    int lineWeight;
    double scale;
    bool scaleFonts;
    int penWidth;
    int pixelsPerInch;
    // Defaults to the screen's resolution; the expected 96 in these cases is that resolution.
    int foilPixelsPerInch = ScreenPixelsPerInch;
  };
  // Pen width is line weight times scale, rounded half away from zero: 3 × 0.5 = 1.5 gives 2, and
  // 1 × 8.4 gives 8. With font scaling, the font resolution is 96 times the scale: 96 × 1.3 =
  // 124.8 gives 125. A scale of 0 falls back to 96. Without font scaling, the foil's own
  // resolution is used, and 0 means the screen's.
  const Case cases[] = {
      {1, 1.0, false, 1, 96},  {2, 1.5, false, 3, 96}, {3, 0.5, false, 2, 96},  // 1.5 rounds away from 0
      // Fonts that scale grow with the foil: 96 ppi times the scale, rounded.
      {2, 4.0, false, 8, 96},  {1, 5.0, true, 5, 480}, {1, 2.5, true, 3, 240}, {1, 1.3, true, 1, 125},
      {0, 3.0, true, 0, 288},  {1, 1.0, true, 1, 96},  {2, 0.0, true, 0, 96},   // no scale: screen ppi
      // A printed page: fonts keep their point size at the printer's resolution, lines scale.
      {1, 8.4, false, 8, 300, 300}, {2, 3.0, false, 6, 600, 600},
      {1, 2.0, false, 2, 96, 0},  // no resolution: the screen's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weight " << c.lineWeight << " scale " << c.scale << " scaleFonts "
                                    << c.scaleFonts << " foil ppi " << c.foilPixelsPerInch);
    TRecordingCanvas canvas;
    cls_Foil foil{&canvas, TRect{0, 0, 100, 100}, c.scale, c.scaleFonts, c.foilPixelsPerInch};
    Probe object;
    GiveDistinctStyle(object);
    object.LineWeight = c.lineWeight;
    // DrawOnFoil stores the canvas in the object, sets pen, brush and font from the style and the
    // foil, then calls Draw once.
    object.DrawOnFoil(foil);
    ASSERT_EQ(object.Draws, 1);
    EXPECT_EQ(object.Canvas, &canvas);
    ASSERT_EQ(canvas.Calls.size(), 1u);
    const TCanvasCall& call = canvas.Calls[0];
    EXPECT_EQ(call.Pen.Width, c.penWidth);
    EXPECT_EQ(call.Pen.Color, RGBColor(1, 2, 3));
    EXPECT_EQ(call.Pen.Mode, pmXor);
    EXPECT_EQ(call.Pen.Style, psDash);
    EXPECT_EQ(call.Brush.Color, RGBColor(40, 50, 60));
    EXPECT_EQ(call.Brush.Style, bsCross);
    EXPECT_EQ(call.Font.Name, "Liberation Sans");
    EXPECT_EQ(call.Font.Size, 13);
    EXPECT_EQ(call.Font.PixelsPerInch, c.pixelsPerInch);
    // The resolution is stored in the object's own font as well as on the canvas.
    EXPECT_EQ(object.Font->PixelsPerInch, c.pixelsPerInch);
  }
}

TEST(FoilObject, DrawOnFoilOfAnInvisibleObjectTouchesNothing) {
  TRecordingCanvas canvas;
  canvas.Pen.Width = 7;
  // This foil gives no resolution, so the default applies.
  cls_Foil foil{&canvas, TRect{0, 0, 100, 100}, 2.0, false};
  Probe object;
  object.Visible = false;
  // An invisible object is never drawn: Canvas stays null and the canvas pen keeps its width of 7.
  object.DrawOnFoil(foil);
  EXPECT_EQ(object.Draws, 0);
  EXPECT_EQ(object.Canvas, nullptr);
  EXPECT_EQ(canvas.Pen.Width, 7);
  EXPECT_TRUE(canvas.Calls.empty());
}

TEST(FoilObject, DrawOnFoilWithoutCanvasDoesNotDraw) {
  // A default foil has no canvas, so Draw is never called.
  cls_Foil foil;
  Probe object;
  object.DrawOnFoil(foil);
  EXPECT_EQ(object.Draws, 0);
}

// ---- Rectangles --------------------------------------------------------------------------

TEST(SizedObject, IsOverIncludesAllBordersWhateverTheSignOfTheSize) {
  struct Case {
    Box box;
    TPoint p;
    bool over;
  };
  // Box (10, 20, 30, 40) covers columns 10 to 40 and rows 20 to 60, borders included. A width of
  // -5 covers columns 5 to 10, and a height of -10 covers rows 10 to 20.
  const Case cases[] = {
      {Box(10, 20, 30, 40), {10, 20}, true},  {Box(10, 20, 30, 40), {40, 20}, true},
      {Box(10, 20, 30, 40), {10, 60}, true},  {Box(10, 20, 30, 40), {40, 60}, true},
      {Box(10, 20, 30, 40), {25, 40}, true},  {Box(10, 20, 30, 40), {9, 40}, false},
      {Box(10, 20, 30, 40), {41, 40}, false}, {Box(10, 20, 30, 40), {25, 19}, false},
      {Box(10, 20, 30, 40), {25, 61}, false}, {Box(10, 20, -5, 40), {5, 30}, true},
      {Box(10, 20, -5, 40), {10, 30}, true},  {Box(10, 20, -5, 40), {4, 30}, false},
      {Box(10, 20, 30, -10), {20, 10}, true}, {Box(10, 20, 30, -10), {20, 21}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "box " << c.box.Left << "," << c.box.Top << " " << c.box.Width << "x"
                                    << c.box.Height << " point " << c.p.X << "," << c.p.Y);
    Box box = c.box;
    EXPECT_EQ(box.IsOver(c.p), c.over);
  }
}

// ContainsX and ContainsY test Left to Left + Width inclusive without reordering, unlike IsOver.
// With a negative size, as in the loop below, no value is contained.
TEST(SizedObject, ContainsDoesNotReorderANegativeSize) {
  const Box box(10, 20, 30, 40);
  EXPECT_TRUE(box.ContainsX(10));
  EXPECT_TRUE(box.ContainsX(40));
  EXPECT_FALSE(box.ContainsX(41));
  EXPECT_TRUE(box.ContainsY(60));
  EXPECT_FALSE(box.ContainsY(19));
  const Box negative(10, 20, -5, -5);
  for (int v = 0; v <= 25; ++v) {
    SCOPED_TRACE(v);
    EXPECT_FALSE(negative.ContainsX(v));
    EXPECT_FALSE(negative.ContainsY(v));
  }
}

// ---- Draggable objects -------------------------------------------------------------------

class DraggableTest : public ::testing::Test {
protected:
  tavtest::ScriptedPlotHost host;
  cls_Frame frame{&host};
  DragProbe object{&frame};
  void SetUp() override {
    // The frame spans columns 100 to 500 and rows 50 to 250. The object is 49 x 19 pixels.
    tavtest::PlaceFrame(frame, 100, 50, 400, 200, 10, 10);
    object.Width = 49;
    object.Height = 19;
  }
};

// A new object sits at a tenth of its frame: top = 50 + 0.1 × 200 = 70, and left = 100 + 0.1 × 400
// = 140.
TEST_F(DraggableTest, StartsAtATenthOfItsFrame) {
  EXPECT_EQ(object.FrameBox, static_cast<cls_SizedObject*>(&frame));
  EXPECT_FLOAT_EQ(object.RelativeTop, 0.1f);
  EXPECT_FLOAT_EQ(object.RelativeLeft, 0.1f);
  EXPECT_EQ(object.GetTop(), 70);
  EXPECT_EQ(object.GetLeft(), 140);
  EXPECT_EQ(object.GrabX, 0);
  EXPECT_EQ(object.GrabY, 0);
}

TEST_F(DraggableTest, PositionIsAFractionThatFollowsTheFrame) {
  // The setters store fractions: (150 − 50) / 200 = 0.5 and (300 − 100) / 400 = 0.5. After the
  // frame moves to (600, 300), top becomes 300 + 0.5 × 200 = 400 and left becomes 600 + 0.5 × 400
  // = 800.
  object.SetTop(150);
  object.SetLeft(300);
  EXPECT_FLOAT_EQ(object.RelativeTop, 0.5f);
  EXPECT_FLOAT_EQ(object.RelativeLeft, 0.5f);
  tavtest::PlaceFrame(frame, 600, 300, 400, 200, 10, 10);
  EXPECT_EQ(object.GetTop(), 400);
  EXPECT_EQ(object.GetLeft(), 800);
  // The base part's fields are not used.
  EXPECT_EQ(object.Top, 0);
  EXPECT_EQ(object.Left, 0);
}

// A frame of zero size would divide by zero, so the setters leave the fractions at 0.1.
TEST_F(DraggableTest, ASizelessFrameLeavesTheFractionUnchanged) {
  frame.Height = 0;
  frame.Width = 0;
  object.SetTop(150);
  object.SetLeft(300);
  EXPECT_FLOAT_EQ(object.RelativeTop, 0.1f);
  EXPECT_FLOAT_EQ(object.RelativeLeft, 0.1f);
}

// The target position is the point minus the grab offset: 210 − 10 = 200. An axis moves only if
// the whole object stays strictly inside the frame. Left 450 plus width 49 gives 499, which is
// accepted; 451 reaches the border at 500 and is refused. Top 231 plus 19 reaches 250 and is
// refused.
TEST_F(DraggableTest, DragMovesEachAxisOnlyWhileStrictlyInsideTheFrame) {
  struct Case {
    const char* name;
    TPoint p;
    int grabX, grabY;
    int left, top;  // afterwards
  };
  // Frame: columns 100 to 500, rows 50 to 250; the object is 49 x 19 pixels at (140, 70).
  const Case cases[] = {
      {"inside", {200, 100}, 0, 0, 200, 100},
      {"grab offset", {210, 105}, 10, 5, 200, 100},
      {"right edge one pixel inside", {450, 200}, 0, 0, 450, 200},
      {"right edge on the border", {451, 200}, 0, 0, 140, 200},
      {"left border", {100, 100}, 0, 0, 140, 100},
      {"bottom edge on the border", {200, 231}, 0, 0, 200, 70},
      {"top border", {200, 50}, 0, 0, 200, 70},
      {"outside on both axes", {600, 300}, 0, 0, 140, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drag changes the fractions, so each case starts again from 0.1.
    object.RelativeLeft = object.RelativeTop = 0.1f;
    object.GrabX = c.grabX;
    object.GrabY = c.grabY;
    object.Drag(c.p);
    EXPECT_EQ(object.GetLeft(), c.left);
    EXPECT_EQ(object.GetTop(), c.top);
  }
}

// The rectangle is computed from the fractions: columns 140 to 189 and rows 70 to 89 inclusive. An
// invisible object is never hit.
TEST_F(DraggableTest, IsOverTestsTheComputedRectangleAndNeverHitsWhenInvisible) {
  EXPECT_TRUE(object.IsOver({140, 70}));
  EXPECT_TRUE(object.IsOver({189, 89}));
  EXPECT_FALSE(object.IsOver({190, 70}));
  EXPECT_TRUE(object.ContainsX(189));
  EXPECT_FALSE(object.ContainsY(69));
  object.Visible = false;
  EXPECT_FALSE(object.IsOver({140, 70}));
}

// Without a frame the object stays at the origin, and neither SetTop nor Drag changes its fraction
// of 0.1.
TEST(FrameDraggableObject, WithoutFrameStaysAtTheOrigin) {
  DragProbe object(nullptr);
  EXPECT_EQ(object.FrameBox, nullptr);
  EXPECT_EQ(object.GetTop(), 0);
  object.SetTop(10);
  object.Drag({20, 20});
  EXPECT_FLOAT_EQ(object.RelativeTop, 0.1f);
}

// ---- Kinds -------------------------------------------------------------------------------

TEST(FoilObjectType, FollowsTheDynamicType) {
  tavtest::ScriptedPlotHost host;
  cls_Frame frame(&host);
  cls_DataFnTrack sampled("s");
  cls_HarmonicTrack harmonic("h");
  Probe other;
  EXPECT_EQ(GetFoilObjectType(nullptr), fotOther);
  EXPECT_EQ(GetFoilObjectType(&frame), fotFrame);
  EXPECT_EQ(GetFoilObjectType(&sampled), fotTrack);
  EXPECT_EQ(GetFoilObjectType(&harmonic), fotTrack);
  EXPECT_EQ(GetFoilObjectType(&other), fotOther);
  // The objects the frame made itself, and a marker and a label of it.
  EXPECT_EQ(GetFoilObjectType(frame.Legend), fotLegend);
  EXPECT_EQ(GetFoilObjectType(frame.Grid), fotGrid);
  EXPECT_EQ(GetFoilObjectType(frame.Axes), fotAxes);
  cls_Marker marker(&frame);
  cls_Label label(&frame);
  EXPECT_EQ(GetFoilObjectType(&marker), fotMarker);
  EXPECT_EQ(GetFoilObjectType(&label), fotLabel);
}

TEST(TavrionClassesUnit, OnlyTheFirstStartAndTheLastEndAct) {
  // Held for the whole test, as in ControlTest, so the grid texts changed below are put back.
  const cls_PlotDefaults defaults;
  cls_Grid::VGridDivs = "1|2|5";
  // Only the first start sets the grid texts. Later starts are merely counted, so the value set
  // below survives until the last end clears it.
  Unt_tavrionclasses::Initialize();
  EXPECT_EQ(cls_Grid::VGridDivs, "1");
  EXPECT_EQ(cls_Grid::HGridDivs, "1");
  EXPECT_EQ(cls_Grid::LabelFont, "Microsoft Sans Serif");
  cls_Grid::VGridDivs = "1|2|5";
  Unt_tavrionclasses::Initialize();  // counted only
  EXPECT_EQ(cls_Grid::VGridDivs, "1|2|5");
  Unt_tavrionclasses::Finalize();
  EXPECT_EQ(cls_Grid::VGridDivs, "1|2|5");
  Unt_tavrionclasses::Finalize();  // the last end releases the texts
  EXPECT_EQ(cls_Grid::VGridDivs, "");
  EXPECT_EQ(cls_Grid::LabelFont, "");
  Unt_tavrionclasses::Finalize();  // one end too many does nothing
}

// The mapping's rounding: half away from zero as RoundToInt, but without its range limit,
// so that a product far beyond the int range keeps its exact whole value; the final pixel
// alone is held within the int range.
TEST(PlotPixels, MappingRoundsWithoutALimitAndClampsOnlyThePixel) {
  // Rounds half away from zero: 0.49999999999999994 (the largest double below 0.5) gives 0, and
  // ±0.5 gives ±1. Values beyond the int range keep their exact whole value, infinities pass
  // through, and NaN gives 2147483647.
  struct Case {
    double value;
    double rounded;
  };
  const Case cases[] = {
      {0.49999999999999994, 0},
      {0.5, 1},
      {-0.5, -1},
      {2.5, 3},
      {-2.4999, -2},
      {3e9 + 0.5, 3000000001.0},
      {-8.84e9 - 0.5, -8840000001.0},
      {1e15 + 0.5, 1e15 + 1},
      {1e300, 1e300},
      {-HUGE_VAL, -HUGE_VAL},
      {std::nan(""), 2147483647.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(nms_PlotPixels::RoundHalfAway(c.value), c.rounded);
  }
  struct Pixel {
    double edge;
    int sign;
    double offset, product;
    int pixel;
  };
  // The cases fit edge plus sign times the rounded sum of offset and product. For example, 20 +
  // round(−8.84e9 + 8.84e9 + 5.2) = 25, and 330 − round(7.5) = 322. Only the final pixel is
  // clamped to the int range.
  const Pixel pixels[] = {
      // Offset and product cancel first (Unix times on 520 pixels).
      {20, 1, -8.84e9, 8.84e9 + 5.2, 25},
      {330, -1, -4.5e15, 4.5e15 + 7.5, 322},
      // Only the pixel is clamped.
      {20, 1, 0, 3e9, 2147483647},
      {20, -1, 0, 3e9, -2147483647 - 1},
      // As with RoundToInt, a not-a-number product counts as MaxInt.
      {20, 1, -5, std::nan(""), 2147483647},
  };
  for (const Pixel& p : pixels) {
    SCOPED_TRACE(testing::Message() << p.offset << " + " << p.product);
    EXPECT_EQ(nms_PlotPixels::MapToPixel(p.edge, p.sign, p.offset, p.product), p.pixel);
  }
}
