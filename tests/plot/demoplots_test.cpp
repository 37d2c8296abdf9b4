// The demonstration plots: the frames they build with their titles, tracks, styles, views
// and grids, and the scribbles on the back buffer (random shapes, the Bezier chain, the
// colour strokes).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tracks.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

using tavriontest::ControlTest;

// The names of the frame's tracks in list order, for comparing whole sequences.
std::vector<std::string> TrackNames(const cls_Frame& frame) {
  std::vector<std::string> names;
  for (const cls_Track* t : frame.Tracks) names.push_back(t->Name);
  return names;
}

// Views a track as the sampled-data kind, adding a test failure when it is of another kind.
const cls_DataFnTrack& Sampled(const cls_Track* track) {
  const auto* sampled = dynamic_cast<const cls_DataFnTrack*>(track);
  EXPECT_NE(sampled, nullptr);
  return *sampled;
}

TEST_F(ControlTest, DemoBuildsSomeFunctionsAndThreePhase) {
  // Demo adds two frames, the analytic functions first and the three-phase voltages second, and
  // makes the first track of each current.
  control->Demo();
  ASSERT_EQ(control->Frames.size(), 2u);
  const cls_Frame& functions = *FrameAt(0);
  cls_Frame& phases = *FrameAt(1);
  EXPECT_EQ(functions.Title, "Some functions");
  EXPECT_EQ(TrackNames(functions), (std::vector<std::string>{"x^2", "sin(x)", "e^x", "1/x"}));
  EXPECT_TRUE(functions.CurrentTrack == functions.Tracks.begin());
  EXPECT_EQ(functions.XStart, cls_Frame::DefaultXStart);
  EXPECT_EQ(functions.XSpan, cls_Frame::DefaultXSpan);
  EXPECT_EQ(functions.YStart, cls_Frame::DefaultYStart);
  // The extents of each analytic function.
  struct Extent {
    double XMin, XMax, YMin, YMax;
  };
  const Extent extents[] = {{0, 10, 0, 10}, {-3.14, 6.28, -1.1, 1.1}, {-10, 10, -10, 20}, {-10, 10, -10, 10}};
  auto it = functions.Tracks.begin();
  for (const Extent& e : extents) {
    SCOPED_TRACE((*it)->Name);
    EXPECT_EQ((*it)->XMin, e.XMin);
    EXPECT_EQ((*it)->XMax, e.XMax);
    EXPECT_EQ((*it)->YMin, e.YMin);
    EXPECT_EQ((*it)->YMax, e.YMax);
    EXPECT_EQ((*it)->IndVarMin, -nms_TavCommon::Huge);
    ++it;
  }

  EXPECT_EQ(phases.Title, "Three-phase");
  EXPECT_EQ(TrackNames(phases), (std::vector<std::string>{"V_1", "V_2", "V_3"}));
  EXPECT_TRUE(phases.CurrentTrack == phases.Tracks.begin());
  // The phases of V_1, V_2 and V_3 in radians: 0, +120 and -120 degrees.
  const double phase[] = {0, 2 * std::numbers::pi / 3, -2 * std::numbers::pi / 3};
  int i = 0;
  for (const cls_Track* t : phases.Tracks) {
    SCOPED_TRACE(t->Name);
    const cls_DataFnTrack& track = Sampled(t);
    // One sample per degree from -360 to 1079 gives 1440 values. Index 360 is x = 0, and index 450
    // is x = 90, where the sine reads sin(pi/2 + phase).
    ASSERT_EQ(track.XValues().size(), 1440u);
    EXPECT_EQ(track.XValues().front(), -360);
    EXPECT_EQ(track.XValues().back(), 1079);
    EXPECT_NEAR(track.YValues()[360], std::sin(phase[i]), 1e-12);  // x = 0
    EXPECT_NEAR(track.YValues()[450], std::sin(std::numbers::pi / 2 + phase[i]), 1e-12);
    EXPECT_EQ(track.XMin, -360);
    EXPECT_EQ(track.XMax, 1079);
    ++i;
  }
  EXPECT_EQ(phases.Grid->Vertical.Divisions, (std::vector<double>{30, 60, 90, 120, 180, 360}));
  EXPECT_EQ(phases.Grid->Horizontal.Distance, 20);
  EXPECT_LT(phases.Grid->Vertical.DensityOffset, 0);
  // Fitted to all three tracks with the origin: fitting again changes nothing.
  const double xStart = phases.XStart, xSpan = phases.XSpan, yStart = phases.YStart, ySpan = phases.YSpan;
  // The view covers at least every abscissa of the tracks.
  EXPECT_LE(xStart, -360);
  EXPECT_GE(xStart + xSpan, 1079);
  // Fit(true) takes in the origin as well. The demo's view must already be exactly the fitted one
  // for all four values to stay equal.
  phases.Fit(true);
  EXPECT_EQ(phases.XStart, xStart);
  EXPECT_EQ(phases.XSpan, xSpan);
  EXPECT_EQ(phases.YStart, yStart);
  EXPECT_EQ(phases.YSpan, ySpan);
}

// The text rectangles of the labels a frame's grid writes on the screen foil, those below
// the plot area apart from those left of it, with the width of a blank in the grid font.
struct GridLabelBoxes {
  // Abscissa labels stand below the plot area; ordinate labels stand to its left.
  std::vector<TRect> Below, Left;
  int Blank = 0;
};

// The canvas must be the one the control's screen foil draws on, since only its recorded TextOut
// calls are read back. It is cleared first so that only this grid's labels are counted.
GridLabelBoxes DrawGridLabels(cls_Tavrion& control, TRecordingCanvas& canvas, cls_Frame& frame) {
  canvas.Clear();
  frame.Grid->DrawOnFoil(*control.ScreenFoil);
  GridLabelBoxes boxes;
  // The smallest gap allowed between neighbouring labels.
  boxes.Blank = canvas.TextWidth(" ");
  for (const auto& call : canvas.CallsOf(TCanvasOp::TextOut)) {
    const TSize size = canvas.TextExtent(call.Text);
    // The box starts at the text's drawn point and spans the text's extent as measured on this
    // canvas.
    const TRect box{call.Points[0].X, call.Points[0].Y, call.Points[0].X + size.cx, call.Points[0].Y + size.cy};
    (call.Points[0].Y > frame.PlotBottom() ? boxes.Below : boxes.Left).push_back(box);
  }
  return boxes;
}

// Every label whole inside the frame, and each at least a blank apart from the one before
// it on its axis.
void ExpectReadableLabels(const cls_Frame& frame, const GridLabelBoxes& boxes) {
  EXPECT_GE(boxes.Below.size(), 2u);
  EXPECT_GE(boxes.Left.size(), 2u);
  // Every box must lie inside the frame's outer rectangle, edges included.
  for (const auto* set : {&boxes.Below, &boxes.Left})
    for (const TRect& box : *set) {
      EXPECT_GE(box.Left, frame.GetLeft());
      EXPECT_GE(box.Top, frame.GetTop());
      EXPECT_LE(box.Right, frame.GetLeft() + frame.Width);
      EXPECT_LE(box.Bottom, frame.GetTop() + frame.Height);
    }
  // Abscissa labels are expected in left-to-right order, so each must start at least a blank after
  // the previous one ends.
  for (std::size_t i = 1; i < boxes.Below.size(); ++i)
    EXPECT_GE(boxes.Below[i].Left - boxes.Below[i - 1].Right, boxes.Blank) << "abscissa label " << i;
  // Ordinate labels are expected from the bottom up, so each must end at least a blank above the
  // previous one's top.
  for (std::size_t i = 1; i < boxes.Left.size(); ++i)
    EXPECT_GE(boxes.Left[i - 1].Top - boxes.Left[i].Bottom, boxes.Blank) << "ordinate label " << i;
}

// The Three-phase frame's dense abscissa (a step of 60 over 1440 degrees) and a frame whose
// grid was made denser five times with short line distances: the labels that are written
// stand apart, the others are left out. The frames have the margins of the option defaults.
TEST_F(ControlTest, DemoLabelsStandApartAlsoAfterFiveGridPlus) {
  {
    // Destroyed at the end of the block, it puts the class-wide margins back once Demo has built
    // its frames with 60 x 35.
    const cls_PlotDefaults before;
    cls_Frame::FrameMarginX = 60;
    cls_Frame::FrameMarginY = 35;
    control->Demo();
  }
  control->Paint();
  cls_Frame& functions = *FrameAt(0);
  cls_Frame& phases = *FrameAt(1);
  {
    SCOPED_TRACE("Three-phase");
    ExpectReadableLabels(phases, DrawGridLabels(*control, window.Recording, phases));
  }
  // Short line distances in pixels, so that five steps toward density offer more candidate labels
  // than can stand apart.
  functions.Grid->Vertical.Distance = 30;
  functions.Grid->Horizontal.Distance = 15;
  // StepGrid acts on the current frame, so the functions frame is made current first; each -1 step
  // is one "Grid +" of the trace below.
  control->CurrentFrame = PositionOf(0);
  for (int i = 0; i < 5; ++i) control->StepGrid(-1);
  control->Paint();
  SCOPED_TRACE("five Grid +");
  ExpectReadableLabels(functions, DrawGridLabels(*control, window.Recording, functions));
}

TEST_F(ControlTest, DemoTwiceKeepsTheTrackNamesOfEachFrame) {
  control->Demo();
  control->Demo();
  // A second Demo appends two more frames after the first two instead of replacing them. Their
  // tracks carry the same names as the first set.
  ASSERT_EQ(control->Frames.size(), 4u);
  EXPECT_EQ(FrameAt(2)->Title, "Some functions");
  EXPECT_EQ(TrackNames(*FrameAt(2)), (std::vector<std::string>{"x^2", "sin(x)", "e^x", "1/x"}));
  EXPECT_EQ(TrackNames(*FrameAt(3)), (std::vector<std::string>{"V_1", "V_2", "V_3"}));
}

TEST_F(ControlTest, ExperimentalStuffBuildsPointsAndAreas) {
  control->ExperimentalStuff();
  ASSERT_EQ(control->Frames.size(), 2u);
  const cls_Frame& points = *FrameAt(0);
  const cls_Frame& areas = *FrameAt(1);
  EXPECT_EQ(points.Title, "Points");
  EXPECT_EQ(TrackNames(points), (std::vector<std::string>{"histograms", "graph", "somepoints"}));
  EXPECT_TRUE(points.CurrentTrack == points.Tracks.begin());
  // The random ordinates: low, low + step, ... below high.
  struct Values {
    double Low, High, Step;
  };
  // Low, high and step of the three tracks in order: histograms from 1 to 4.5 in halves, graph
  // from -5 to 9, and somepoints from 1 to 9.
  const Values ranges[] = {{1, 4.5, 0.5}, {-5, 9, 1}, {1, 9, 1}};
  auto it = points.Tracks.begin();
  for (const Values& r : ranges) {
    SCOPED_TRACE((*it)->Name);
    const cls_DataFnTrack& track = Sampled(*it++);
    EXPECT_EQ(track.XValues(), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (double y : track.YValues()) {
      EXPECT_GE(y, r.Low);
      EXPECT_LE(y, r.High);
      // An exact zero remainder means every ordinate is low plus a whole number of steps, e.g. 2.5
      // = 1 + 3 x 0.5.
      EXPECT_EQ(std::fmod(y - r.Low, r.Step), 0) << y;
    }
  }
  const cls_Track& histograms = **points.Tracks.begin();
  EXPECT_EQ(histograms.LineColor, RGBColor(255, 0, 255));
  EXPECT_EQ(histograms.AreaColor, RGBColor(191, 214, 247));
  EXPECT_EQ(histograms.AreaStyle, bsSolid);
  EXPECT_EQ(histograms.LineWeight, 4);
  EXPECT_TRUE(histograms.DrawHistograms && !histograms.StrokeLines && !histograms.MarkPoints);
  const cls_Track& some = **std::prev(points.Tracks.end());
  EXPECT_EQ(some.LineColor, RGBColor(25, 205, 193));
  EXPECT_TRUE(some.MarkPoints && !some.StrokeLines && !some.DrawHistograms);
  EXPECT_EQ(some.PointStyle, 'o');

  EXPECT_EQ(areas.Title, "Areas");
  EXPECT_EQ(areas.Row, points.Row);  // beside "Points", in its row
  EXPECT_TRUE(areas.LogY);
  EXPECT_FALSE(areas.LogX);
  EXPECT_EQ(TrackNames(areas), (std::vector<std::string>{"1/x", "e^x", "x^2", "sin(x)"}));
  EXPECT_TRUE(areas.CurrentTrack == areas.Tracks.begin());
  struct Style {
    TPenStyle Line;
    bool Fill;
  };
  const Style styles[] = {{psSolid, true}, {psDashDot, false}, {psDash, true}, {psDot, true}};
  // An ownerless frame used only for its automatic colour sequence. Each NextTrackColor call
  // yields the next colour, compared with the tracks in order.
  cls_Frame colours(nullptr);
  it = areas.Tracks.begin();
  for (const Style& s : styles) {
    SCOPED_TRACE((*it)->Name);
    EXPECT_EQ((*it)->LineStyle, s.Line);
    EXPECT_EQ((*it)->FillAreas, s.Fill);
    // Still in the seed colour when handed over, each track took the frame's automatic
    // colours, which replace the area colour too.
    EXPECT_EQ((*it)->LineColor, colours.NextTrackColor());
    ++it;
  }
  EXPECT_EQ((*areas.Tracks.begin())->LineWeight, 2);
}

// ---- Scribbles -------------------------------------------------------------------------

int ShapeCount(const TRecordingCanvas& canvas) {
  // Sums the three shape kinds the scribble draws.
  return static_cast<int>(canvas.CallsOf(TCanvasOp::Rectangle).size() + canvas.CallsOf(TCanvasOp::RoundRect).size() +
                          canvas.CallsOf(TCanvasOp::Ellipse).size());
}

TEST_F(ControlTest, EasterEggShapesStayInsideTheControl) {
  // The return value is the number of shapes drawn, here all 40.
  EXPECT_EQ(control->EasterEggShapes(40), 40);
  EXPECT_EQ(ShapeCount(window.Recording), 40);
  for (TCanvasOp op : {TCanvasOp::Rectangle, TCanvasOp::RoundRect, TCanvasOp::Ellipse})
    for (const TCanvasCall& call : window.Recording.CallsOf(op)) {
      EXPECT_GE(call.Rect.Left, 0);
      EXPECT_GE(call.Rect.Top, 0);
      // The fixture's control is 640 x 480. Every shape must stay within it and be smaller than a
      // third of each side.
      EXPECT_LE(call.Rect.Right, 640);
      EXPECT_LE(call.Rect.Bottom, 480);
      EXPECT_LT(call.Rect.Right - call.Rect.Left, 640 / 3);
      EXPECT_LT(call.Rect.Bottom - call.Rect.Top, 480 / 3);
    }
  // The shapes go to the overlay once, and the control is not invalidated.
  EXPECT_EQ(window.OverlayCount, 1);
  EXPECT_EQ(window.InvalidateCount, 0);
}

class NarrowControlTest : public ControlTest {
protected:
  // A control 2 pixels wide and 90 high.
  NarrowControlTest() : ControlTest(2, 90) {}
};

TEST_F(NarrowControlTest, EasterEggShapesHaveZeroWidth) {
  control->EasterEggShapes(10);
  EXPECT_EQ(ShapeCount(window.Recording), 10);
  for (TCanvasOp op : {TCanvasOp::Rectangle, TCanvasOp::RoundRect, TCanvasOp::Ellipse})
    for (const TCanvasCall& call : window.Recording.CallsOf(op)) {
      // With no room for any width, every shape has equal left and right edges within the two
      // columns.
      EXPECT_EQ(call.Rect.Left, call.Rect.Right);
      EXPECT_LT(call.Rect.Left, 2);
    }
}

TEST_F(ControlTest, EasterEggCurveDrawsOnlyWholeBezierChains) {
  struct Case {
    int Count;
    bool Drawn;
  };
  // A chain of n Bezier segments needs 3n + 1 points: 4 points make one segment and 100 make 33,
  // while 99 and 101 fit no chain. One point would be a chain without a segment and is not drawn
  // either.
  const Case cases[] = {{100, true}, {4, true}, {99, false}, {101, false}, {1, false}, {0, false}, {-2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Count);
    window.Recording.Clear();
    control->EasterEggCurve(c.Count);
    const auto curves = window.Recording.CallsOf(TCanvasOp::PolyBezier);
    ASSERT_EQ(curves.size(), c.Drawn ? 1u : 0u);
    if (!c.Drawn) continue;
    // All the requested points go into the one PolyBezier call.
    EXPECT_EQ(curves[0].Points.size(), static_cast<std::size_t>(c.Count));
    for (const TPoint& p : curves[0].Points) {
      EXPECT_TRUE(p.X >= 0 && p.X < 640 && p.Y >= 0 && p.Y < 480);
    }
  }
}

TEST_F(ControlTest, TrySomethingStrokesTheAutomaticColours) {
  control->TrySomething();
  ASSERT_EQ(control->Frames.size(), 1u);
  cls_Frame& frame = *FrameAt(0);
  const auto lines = window.Recording.CallsOf(TCanvasOp::LineTo);
  // Strokes run every 30 pixels from the plot area's left edge to its right edge, both included. A
  // span of 450 pixels would give 450 / 30 + 1 = 16 strokes.
  const int first = frame.GetLeft() + frame.MarginX;
  const int right = frame.GetLeft() + frame.Width - frame.MarginX;
  const std::size_t strokes = static_cast<std::size_t>((right - first) / 30 + 1);
  ASSERT_EQ(lines.size(), strokes);
  // A fresh frame yields the same automatic colour sequence from its start.
  cls_Frame reference(nullptr);
  for (std::size_t i = 0; i < strokes; ++i) {
    SCOPED_TRACE(i);
    // Each stroke starts on the plot area's bottom edge, frame bottom minus MarginY.
    EXPECT_EQ(lines[i].Points[0], (TPoint{first + static_cast<int>(i) * 30, frame.GetTop() + frame.Height - frame.MarginY}));
    EXPECT_EQ(lines[i].Pen.Color, reference.NextTrackColor());
    // The pen is as wide as the 30-pixel step and draws in copy mode.
    EXPECT_EQ(lines[i].Pen.Width, 30);
    EXPECT_EQ(lines[i].Pen.Mode, pmCopy);
  }
  // The next track takes the colour after the last stroke's.
  auto* track = new cls_DataFnTrack("t");
  frame.AddTrack(track);
  // The frame's sequence went on past every stroke colour, so a track added now takes the colour
  // after the last stroke's.
  EXPECT_EQ(track->LineColor, reference.NextTrackColor());
  EXPECT_GE(window.OverlayCount, 1);
}

}  // namespace
