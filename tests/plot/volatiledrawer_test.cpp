// The overlay drawer on a recording canvas: the tools of each figure, the stamp rule, the
// measure crosses with their slope segments and read-outs, and the pen strokes.
#include <gtest/gtest.h>

#include "common/Unt_colors.h"
#include "common/Unt_tavcommon.h"
#include "plot/Unt_volatiledrawer.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

// One frame at (10, 10), 620 x 460 with margins 10: the plot area spans columns 20 to 620
// and rows 20 to 460, one pixel per unit, so abscissa x lies at column 20 + x and
// ordinate y at row 460 - y.
class DrawerTest : public tavriontest::ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    MakeRows({1}, 10);
    frame = FrameAt(0);
    // The views match the plot area's 600 by 440 pixels, which gives the one pixel per unit that
    // every expected column and row below relies on.
    frame->SetXView(0, 600);
    frame->SetYView(0, 440);
    frame->XPrecision = frame->YPrecision = 6;
    drawer = control->Drawer;
    // Clearing here means each test checks only the calls made after setup.
    calls().clear();
  }
  std::vector<TCanvasCall>& calls() { return window.Recording.Calls; }
  // Filters the recording by operation and keeps the calls in the order they were made, so index 0
  // is the first such call.
  std::vector<TCanvasCall> Of(TCanvasOp op) {
    std::vector<TCanvasCall> found;
    for (const TCanvasCall& c : calls())
      if (c.Op == op) found.push_back(c);
    return found;
  }
  // The track values take the ordinate before the abscissa; a slope left at NaN means no slope,
  // and the cross then gets no slope segment.
  void Measure(double x, double y, double slope = nms_TavCommon::NaN) {
    control->PointValues = st_TrackValues{y, x, 0, 0, slope};
  }

  cls_Frame* frame = nullptr;
  cls_VolatileDrawer* drawer = nullptr;
};

TEST_F(DrawerTest, Defaults) {
  EXPECT_EQ(drawer->ShadePercent, 90);
  EXPECT_EQ(drawer->MarkZoneStyle, bsDiagCross);
  EXPECT_EQ(drawer->MarkColor, RGBColor(132, 156, 132));
  EXPECT_EQ(drawer->SelRectLineStyle, psDot);
  EXPECT_EQ(drawer->MeasureLinesColor, RGBColor(132, 25, 233));
  EXPECT_EQ(drawer->MeasureAColor, ChangeSaturation(RGBColor(132, 25, 233), 90));
  EXPECT_EQ(drawer->MeasureLinesStyle, psDashDot);
  EXPECT_EQ(drawer->HighlighterRadius, 10);
  EXPECT_EQ(drawer->Stamp, 0u);
  EXPECT_EQ(drawer->PointA, cls_VolatileDrawer::Absent);
  // An X of -1 marks a read-out not yet placed, and its margin is half the control's font size.
  EXPECT_EQ(drawer->TextX->X, -1);
  EXPECT_EQ(drawer->TextX->Margin, control->Font.Size / 2);
}

// Integer halving: size 9 gives a margin of 4, the same for all three read-outs, which also take
// the font's face.
TEST_F(DrawerTest, SetFontGivesHalfTheSizeAsMargin) {
  TFont font;
  font.Size = 9;
  font.Name = "Courier New";
  drawer->SetFont(font);
  for (cls_VolatileText* t : {drawer->TextX, drawer->TextY, drawer->TextSlope}) {
    EXPECT_EQ(t->Margin, 4);
    EXPECT_EQ(t->Font->Name, "Courier New");
  }
}

TEST_F(DrawerTest, FigureTools) {
  drawer->DrawMarkZone(TRect{1, 2, 30, 40});
  auto rects = Of(TCanvasOp::Rectangle);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].Pen.Style, psClear);
  EXPECT_EQ(rects[0].Pen.Mode, pmNotXor);
  EXPECT_EQ(rects[0].Brush, (TBrush{RGBColor(132, 156, 132), bsDiagCross}));

  // The outline is one closed chain through the rectangle's outer pixels; the filled band
  // a rectangle.
  calls().clear();
  // Corners given in reverse are put in order, and right and bottom are exclusive: {5, 6, 50, 60}
  // outlines columns 5 to 49 and rows 6 to 59.
  drawer->DrawSelRect(TRect{50, 60, 5, 6});
  const auto chains = Of(TCanvasOp::Polyline);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains[0].Points, (std::vector<TPoint>{{5, 6}, {49, 6}, {49, 59}, {5, 59}, {5, 6}}));
  EXPECT_EQ(chains[0].Pen, (TPen{RGBColor(132, 123, 167), 1, psDot, pmNotXor}));
  EXPECT_EQ(chains[0].Brush.Style, bsClear);
  // With no area colour only the outline is drawn; once one is set, a filled rectangle with the
  // same dotted pen replaces the chain.
  EXPECT_TRUE(Of(TCanvasOp::Rectangle).empty());
  calls().clear();
  drawer->SelRectAreaColor = clRed;
  drawer->DrawSelRect(TRect{5, 6, 50, 60});
  rects = Of(TCanvasOp::Rectangle);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].Rect, (TRect{5, 6, 50, 60}));
  EXPECT_EQ(rects[0].Pen, (TPen{RGBColor(132, 123, 167), 1, psDot, pmNotXor}));
  EXPECT_EQ(rects[0].Brush, (TBrush{clRed, bsSolid}));

  calls().clear();
  // A pan line is one dotted segment plus a solid ring of radius 4 at its start: centre (100, 100)
  // gives the ellipse box 96 to 104.
  drawer->DrawPanLine(TPoint{100, 100}, TPoint{150, 120});
  ASSERT_EQ(Of(TCanvasOp::LineTo).size(), 1u);
  EXPECT_EQ(Of(TCanvasOp::LineTo)[0].Pen, (TPen{RGBColor(132, 123, 167), 1, psDot, pmNotXor}));
  ASSERT_EQ(Of(TCanvasOp::Ellipse).size(), 1u);
  EXPECT_EQ(Of(TCanvasOp::Ellipse)[0].Rect, (TRect{96, 96, 104, 104}));
  EXPECT_EQ(Of(TCanvasOp::Ellipse)[0].Pen.Style, psSolid);
  // The figures are drawn straight onto the overlay, and the window is never invalidated.
  EXPECT_GE(window.OverlayCount, 4);
  EXPECT_EQ(window.InvalidateCount, 0);
}

TEST_F(DrawerTest, EraseRedrawsOnlyWhileNoPaintHappened) {
  drawer->DrawSelRect(TRect{5, 6, 50, 60});
  drawer->EraseSelRect();
  // Erasing draws the outline a second time in not-xor mode, which cancels the first drawing, so
  // there are two polylines in all.
  EXPECT_EQ(Of(TCanvasOp::Polyline).size(), 2u);
  EXPECT_EQ(drawer->SelRect, cls_VolatileDrawer::AbsentRect);

  calls().clear();
  drawer->DrawSelRect(TRect{5, 6, 50, 60});
  // Once the paint count has moved since the drawing, erasing only forgets the figure; a second
  // not-xor drawing would bring it back on the repainted surface.
  control->PaintCount += 1;  // a paint has wiped it
  drawer->EraseSelRect();
  EXPECT_EQ(Of(TCanvasOp::Polyline).size(), 1u);
  EXPECT_EQ(drawer->SelRect, cls_VolatileDrawer::AbsentRect);
}

TEST_F(DrawerTest, ErasingWhatIsNotDrawnDrawsNothing) {
  drawer->EraseMarkZone();
  drawer->ErasePanLine();
  drawer->EraseSelRect();
  drawer->EraseMeasureA();
  drawer->EraseMeasureB();
  // On a fresh drawer every figure is absent, so no erase emits a call.
  EXPECT_TRUE(calls().empty());
  // Nor twice.
  drawer->DrawPanLine(TPoint{100, 100}, TPoint{150, 120});
  drawer->ErasePanLine();
  const std::size_t drawn = calls().size();
  drawer->ErasePanLine();
  EXPECT_EQ(calls().size(), drawn);
}

// Column 20 + x and row 460 - y: (100, 200) gives (120, 260). An undefined coordinate, or a row
// outside 20 to 460 (ordinate -50 gives 510, ordinate 460 gives 0), becomes -1, and a vector of
// (-1, -1) means no slope segment.
TEST_F(DrawerTest, ComputeCross) {
  struct Case {
    const char* name;
    double x, y, slope;
    TPoint point, vector;
  } cases[] = {
      {"inside", 100, 200, nms_TavCommon::NaN, {120, 260}, {-1, -1}},
      {"undefined abscissa", nms_TavCommon::NaN, 200, nms_TavCommon::NaN, {-1, 260}, {-1, -1}},
      {"ordinate below the frame", 100, -50, 1, {120, -1}, {-1, -1}},
      {"ordinate above the frame", 100, 460, 1, {120, -1}, {-1, -1}},
      // 10 pixels from the frame's left border, 230 from the top and the bottom.
      {"slope 1", 0, 220, 1, {20, 240}, {7, 7}},
      {"slope 0", 0, 220, 0, {20, 240}, {10, 0}},
      {"slope -1", 0, 220, -1, {20, 240}, {7, -7}},
      {"undefined slope", 0, 220, nms_TavCommon::NaN, {20, 240}, {-1, -1}},
  };
  drawer->ViewSlopeLine = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Measure(c.x, c.y, c.slope);
    TPoint point, vector;
    // The vector has length about 10 and its y points up the ordinate: slope 1 gives 10 cos 45° ≈
    // 7.07, kept as 7, and slope -1 gives (7, -7).
    drawer->ComputeCross(point, vector);
    EXPECT_EQ(point, c.point);
    EXPECT_EQ(vector, c.vector);
  }
}

TEST_F(DrawerTest, SlopeScalesOnLinearAxesOnly) {
  drawer->ViewSlopeLine = true;
  frame->XScale = 3;
  frame->YScale = 0.5;
  frame->XOffset = frame->YOffset = 0;
  Measure(0, 20, 1);  // column 20, row 450: 10 pixels from the left, 20 from the bottom
  TPoint point, vector;
  drawer->ComputeCross(point, vector);
  EXPECT_EQ(point, (TPoint{20, 450}));
  // 10 cos(atan(1/6)) ≈ 9.86 and 10 sin(atan(1/6)) ≈ 1.64 become 9 and 1, so the components are
  // truncated, not rounded.
  EXPECT_EQ(vector, (TPoint{9, 1}));  // atan(1 x (1/3) / 2)
  // On logarithmic axes the scales leave the angle alone, so slope 1 gives the same 45° vector as
  // in an unscaled frame.
  frame->LogX = frame->LogY = true;
  Measure(1, 1, 1);  // log10 1 = 0: column 20, row 460
  drawer->ComputeCross(point, vector);
  EXPECT_EQ(point, (TPoint{20, 460}));
  EXPECT_EQ(vector, (TPoint{7, 7}));  // atan(1)
}

TEST_F(DrawerTest, CrossLinesAndReadOuts) {
  drawer->ViewAbscissaLine = drawer->ViewOrdinateLine = true;
  Measure(100, 200);
  drawer->DrawMeasureB();
  const auto lines = Of(TCanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 2u);
  // The vertical line runs from the plot bottom at row 460 up to row 20, and the horizontal line
  // from column 20 to 620, both through (120, 260).
  EXPECT_EQ(lines[0].From, (TPoint{120, 460}));
  EXPECT_EQ(lines[0].Points[0], (TPoint{120, 20}));
  EXPECT_EQ(lines[1].From, (TPoint{20, 260}));
  EXPECT_EQ(lines[1].Points[0], (TPoint{620, 260}));
  EXPECT_EQ(lines[0].Pen, (TPen{RGBColor(132, 25, 233), 1, psDashDot, pmNotXor}));
  const auto texts = Of(TCanvasOp::TextPath);
  ASSERT_EQ(texts.size(), 2u);
  // Font size 8: margin 4; the x read-out 8 + 5 pixels below the point.
  EXPECT_EQ(texts[0].Text, "x: 100");
  // The margin of 4 to the right of column 120 gives 124. The y read-out sits the margin below row
  // 260, at 264, and the x read-out 13 rows further down, at 277.
  EXPECT_EQ(texts[0].Points[0], (TPoint{124, 277}));
  EXPECT_EQ(texts[1].Text, "y: 200");
  EXPECT_EQ(texts[1].Points[0], (TPoint{124, 264}));
  // Read-outs are filled boxes in the measure colour with no outline, drawn in not-xor mode like
  // the lines.
  EXPECT_EQ(texts[1].Brush, (TBrush{RGBColor(132, 25, 233), bsSolid}));
  EXPECT_EQ(texts[1].Pen.Style, psClear);
  EXPECT_EQ(texts[1].Pen.Mode, pmNotXor);
}

// The read-outs are volatile texts, so the canvas may take its fast way for them; the lines
// of the cross are not, and the canvas is back to ordinary texts afterwards.
TEST_F(DrawerTest, ReadOutsAloneAreVolatileTexts) {
  drawer->ViewAbscissaLine = drawer->ViewOrdinateLine = drawer->ViewSlopeLine = true;
  Measure(100, 200, 1);
  drawer->SetMeasureA(false);
  drawer->DrawMeasureB();
  drawer->EraseMeasureB();
  ASSERT_EQ(Of(TCanvasOp::TextPath).size(), 6u);
  for (const TCanvasCall& c : calls()) {
    SCOPED_TRACE(TRecordingCanvas::Describe(c));
    // A call is flagged volatile exactly when it is a text path, so the lines drawn in the same
    // pass are not; the flag is off on the canvas afterwards.
    EXPECT_EQ(c.VolatileTexts, c.Op == TCanvasOp::TextPath);
  }
  EXPECT_FALSE(window.Recording.VolatileTexts);
}

TEST_F(DrawerTest, ReadOutsRelativeToTheReference) {
  drawer->ViewAbscissaLine = drawer->ViewOrdinateLine = drawer->ViewSlopeLine = true;
  Measure(100, 200, 2);
  drawer->SetMeasureA(false);
  // Fixing the reference at (100, 200), slope 2, stores its pixel. The next point, (150, 260) with
  // slope 0.5, then reads 150 - 100 = 50, 260 - 200 = 60 and 0.5 - 2 = -1.5.
  EXPECT_EQ(drawer->PointA, (TPoint{120, 260}));
  Measure(150, 260, 0.5);
  drawer->EraseMeasureB();
  drawer->DrawMeasureB();
  EXPECT_EQ(drawer->TextX->Prefix + drawer->TextX->ValueText, "Dx: 50");
  EXPECT_EQ(drawer->TextY->Prefix + drawer->TextY->ValueText, "Dy: 60");
  EXPECT_EQ(drawer->TextSlope->Prefix + drawer->TextSlope->ValueText, "Dy\xE2\x80\x99: -1.5");
  // Forgetting the reference makes the next read-outs absolute.
  drawer->SetMeasureA(true);
  EXPECT_EQ(drawer->PointA, cls_VolatileDrawer::Absent);
  // Forgetting also unplaces the read-outs, so the next draw shows plain values of the current
  // point.
  EXPECT_EQ(drawer->TextX->X, -1);
  drawer->DrawMeasureB();
  EXPECT_EQ(drawer->TextX->Prefix + drawer->TextX->ValueText, "x: 150");
  EXPECT_EQ(drawer->TextY->Prefix + drawer->TextY->ValueText, "y: 260");
  EXPECT_EQ(drawer->TextSlope->Prefix + drawer->TextSlope->ValueText, "y\xE2\x80\x99: 0.5");
}

TEST_F(DrawerTest, ReadOutsOfAnOrdinateOffTheFrameStayInside) {
  drawer->ViewAbscissaLine = drawer->ViewOrdinateLine = drawer->ViewSlopeLine = true;
  Measure(100, -50, 1);
  drawer->DrawMeasureB();
  // The vertical line alone, and the x read-out at the top of the plot area.
  ASSERT_EQ(Of(TCanvasOp::LineTo).size(), 1u);
  const auto texts = Of(TCanvasOp::TextPath);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "x: 100");
  // Ordinate -50 has no row, so the horizontal line and slope segment are skipped, and TextY and
  // TextSlope stay unplaced. The x read-out sits the margin below the plot top: 20 + 4 = 24.
  EXPECT_EQ(texts[0].Points[0], (TPoint{124, 24}));
  EXPECT_EQ(drawer->TextY->X, -1);
  EXPECT_EQ(drawer->TextSlope->X, -1);
}

TEST_F(DrawerTest, SlopeSegmentAndItsReadOut) {
  drawer->ViewSlopeLine = true;
  Measure(0, 220, 1);
  drawer->DrawMeasureB();
  const auto lines = Of(TCanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 1u);
  // The segment runs from the point minus the vector to the point plus the vector, with rows
  // flipped: (20 - 7, 240 + 7) = (13, 247) to (27, 233).
  EXPECT_EQ(lines[0].From, (TPoint{13, 247}));
  EXPECT_EQ(lines[0].Points[0], (TPoint{27, 233}));
  const auto texts = Of(TCanvasOp::TextPath);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "y\xE2\x80\x99: 1");
  // The slope read-out sits the margin right of and below the segment's upper end: (27 + 4, 233 +
  // 4).
  EXPECT_EQ(texts[0].Points[0], (TPoint{31, 237}));
}

TEST_F(DrawerTest, PenStrokes) {
  drawer->HighlighterRadius = 10;
  drawer->PrepareHighlighter();
  // Whatever drew in between (a paint) leaves the highlighter chosen at the press.
  window.Recording.Pen.Style = psSolid;
  drawer->StrokeTo(TPoint{0, 0}, TPoint{50, 60});
  auto dots = Of(TCanvasOp::Ellipse);
  ASSERT_EQ(dots.size(), 1u);
  // The highlighter dot is centred on the end point only: (50, 60) with radius 10 gives the box 40
  // to 60 by 50 to 70.
  EXPECT_EQ(dots[0].Rect, (TRect{40, 50, 60, 70}));
  EXPECT_EQ(dots[0].Pen.Style, psClear);
  EXPECT_EQ(dots[0].Pen.Mode, pmNotXor);
  EXPECT_EQ(dots[0].Brush, (TBrush{clYellow, bsSolid}));
  EXPECT_TRUE(Of(TCanvasOp::LineTo).empty());

  calls().clear();
  drawer->PencilSize = 3;
  drawer->PreparePencil();
  window.Recording.Pen.Style = psClear;
  drawer->StrokeTo(TPoint{1, 2}, TPoint{30, 40});
  const auto lines = Of(TCanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].From, (TPoint{1, 2}));
  // The pencil draws a plain line from the start point in copy mode, solid and 3 wide, whatever
  // pen style the canvas held after preparing.
  EXPECT_EQ(lines[0].Pen, (TPen{RGBColor(128, 128, 128), 3, psSolid, pmCopy}));
  EXPECT_TRUE(Of(TCanvasOp::Ellipse).empty());
}

TEST_F(DrawerTest, ForgetMakesEverythingAbsentWithoutDrawing) {
  drawer->ViewAbscissaLine = true;
  Measure(100, 200);
  drawer->DrawMeasureB();
  drawer->DrawMarkZone(TRect{1, 2, 3, 4});
  drawer->DrawPanLine(TPoint{5, 5}, TPoint{9, 9});
  calls().clear();
  drawer->Forget();
  // Forget clears the cross, the mark zone, the pan start and the read-outs' placement and prefix
  // without a single canvas call, unlike the erase methods, which redraw to remove.
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(drawer->PointB, cls_VolatileDrawer::Absent);
  EXPECT_EQ(drawer->MarkZone, cls_VolatileDrawer::AbsentRect);
  EXPECT_EQ(drawer->PanStart, cls_VolatileDrawer::Absent);
  EXPECT_EQ(drawer->TextX->X, -1);
  EXPECT_TRUE(drawer->TextX->Prefix.empty());
}

}  // namespace
