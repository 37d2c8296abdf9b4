// The recording canvas: calls in order with the tools, pen position and clip each found.
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RecordingCanvas, RecordsEveryCallInOrderWithTheToolsItFound) {
  TRecordingCanvas canvas;
  // Each call records a copy of the pen and brush in force when it was made.
  canvas.Pen = {clRed, 2, psDot, pmNotXor};
  canvas.MoveTo(1, 2);
  canvas.LineTo(3, 4);
  canvas.Brush = {clBlue, bsCross};
  // Coordinates are recorded as given: a reversed rectangle is not normalized.
  canvas.Rectangle(10, 20, 0, 5);
  const std::vector<TPoint> points = {{0, 0}, {5, 5}, {9, 2}};
  canvas.Polyline(points);
  canvas.Polygon(points);
  canvas.PolyBezier({{{0, 0}, {1, 1}, {2, 2}, {3, 3}}});
  canvas.Ellipse(1, 1, 5, 5);
  canvas.RoundRect(0, 0, 8, 6, 3, 2);
  canvas.Arc({0, 0, 10, 10}, 10, 5, 5, 0);
  canvas.FillRect({2, 2, 4, 4});
  canvas.TextPath(7, 8, "A");
  canvas.Draw({0, 0, 2, 2}, TPixelImage{});

  // Points are separated by spaces and rectangle coordinates by commas, and text is quoted.
  const std::vector<std::string> expected = {
      "MoveTo 1,2",          "LineTo 3,4",          "Rectangle 10,20,0,5", "Polyline 0,0 5,5 9,2",
      "Polygon 0,0 5,5 9,2", "PolyBezier 0,0 1,1 2,2 3,3", "Ellipse 1,1,5,5", "RoundRect 0,0,8,6 3,2",
      "Arc 0,0,10,10 10,5 5,0", "FillRect 2,2,4,4",   "TextPath 7,8 \"A\"",  "Draw 0,0,2,2",
  };
  EXPECT_EQ(canvas.Trace(), expected);

  const TCanvasCall& line = canvas.Calls[1];
  // From is the pen position before the call: (1, 2), left by MoveTo.
  EXPECT_EQ(line.From, (TPoint{1, 2}));
  EXPECT_EQ(line.Pen, (TPen{clRed, 2, psDot, pmNotXor}));
  // The brush is still the default because it was set after the line.
  EXPECT_EQ(line.Brush, TBrush{});
  EXPECT_EQ(canvas.Calls[2].Brush, (TBrush{clBlue, bsCross}));
  EXPECT_EQ(canvas.Calls[2].From, (TPoint{3, 4}));
  // Figures and polylines leave the pen position alone.
  EXPECT_EQ(canvas.PenPos(), (TPoint{3, 4}));
  EXPECT_EQ(canvas.CallsOf(TCanvasOp::Polygon).size(), 1u);
  canvas.Clear();
  EXPECT_TRUE(canvas.Calls.empty());
}

TEST(RecordingCanvas, TextOutMovesThePenAfterTheTextByFixedMetrics) {
  TRecordingCanvas canvas;
  canvas.Font.Size = 9;  // 12 pixels at 96 pixels per inch
  struct Case {
    const char* text;
    int charWidth, lineHeight;
    TSize extent;
  };
  // With CharWidth and LineHeight at 0, a 12-pixel font gives 6 pixels per character, so "abc"
  // measures 18 by 12. Characters are counted as UTF-8 code points, not bytes. Nonzero CharWidth
  // and LineHeight replace these metrics: 3 × 4 = 12 by 10.
  const Case cases[] = {
      {"abc", 0, 0, {18, 12}},
      {"\xC2\xB5" "A", 0, 0, {12, 12}},  // two characters, three bytes
      {"", 0, 0, {0, 12}},
      {"abc", 4, 10, {12, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    canvas.CharWidth = c.charWidth;
    canvas.LineHeight = c.lineHeight;
    EXPECT_EQ(canvas.TextExtent(c.text), c.extent);
    canvas.TextOut(5, 6, c.text);
    // Only x advances, by the text's width.
    EXPECT_EQ(canvas.PenPos(), (TPoint{5 + c.extent.cx, 6}));
    EXPECT_EQ(canvas.Calls.back().Text, c.text);
  }
  canvas.Font.Size = 1;  // below one pixel per character: still 1
  canvas.CharWidth = 0;
  EXPECT_EQ(canvas.TextWidth("ab"), 2);
}

TEST(RecordingCanvas, RotatedTextWritesWithATurnedCopyOfTheFont) {
  struct Case {
    int angle, orientation;
  };
  // The orientation is in tenths of a degree, after the angle is reduced by C++ % 360, which keeps
  // its sign. So 450 gives 900, -90 gives -900, and 2147483647 % 360 = 127 gives 1270, reduced
  // before the multiplication.
  const Case cases[] = {{90, 900}, {0, 0}, {-90, -900}, {450, 900}, {2147483647, 1270}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    TRecordingCanvas canvas;
    canvas.Font.Name = "Courier New";
    canvas.Font.Style = fsBold;
    canvas.TextOutRotated(3, 40, "y label", c.angle);
    ASSERT_EQ(canvas.Calls.size(), 1u);
    const TCanvasCall& call = canvas.Calls[0];
    EXPECT_EQ(call.Op, TCanvasOp::TextOut);
    EXPECT_EQ(call.Points, (std::vector<TPoint>{{3, 40}}));
    EXPECT_EQ(call.Font.Orientation, c.orientation);
    EXPECT_EQ(call.Font.Name, "Courier New");
    EXPECT_EQ(call.Font.Style, fsBold);
    // The rotation goes only into the recorded copy; the canvas font is unchanged.
    EXPECT_EQ(canvas.Font.Orientation, 0);
  }
}

TEST(RecordingCanvas, ClipRectangleIsPartOfTheRecordedState) {
  TRecordingCanvas canvas;
  // SetClipRect is recorded as its own call carrying the rectangle, and later calls carry HasClip
  // and Clip.
  canvas.SetClipRect({1, 2, 30, 40});
  canvas.LineTo(5, 5);
  canvas.ClearClipRect();
  canvas.LineTo(6, 6);
  ASSERT_EQ(canvas.Calls.size(), 4u);
  EXPECT_EQ(canvas.Calls[0].Rect, (TRect{1, 2, 30, 40}));
  EXPECT_TRUE(canvas.Calls[1].HasClip);
  EXPECT_EQ(canvas.Calls[1].Clip, (TRect{1, 2, 30, 40}));
  EXPECT_EQ(canvas.Calls[2].Op, TCanvasOp::ClearClipRect);
  EXPECT_FALSE(canvas.Calls[3].HasClip);
  EXPECT_FALSE(canvas.HasClipRect());
}

TEST(RecordingCanvas, KeepsNoPixels) {
  TRecordingCanvas canvas;
  // The copy is a white image sized from the rectangle, 4 by 2. At returns clNone outside it, so x
  // = 4 is already out. A reversed rectangle gives no pixels.
  const TPixelImage copy = canvas.CopyToImage({2, 3, 6, 5});
  EXPECT_EQ(copy.Width, 4);
  EXPECT_EQ(copy.Height, 2);
  EXPECT_EQ(copy.At(3, 1), clWhite);
  EXPECT_EQ(copy.At(4, 1), clNone);
  EXPECT_EQ(canvas.CopyToImage({6, 5, 2, 3}).Pixels.size(), 0u);
  EXPECT_EQ(canvas.Pixel(0, 0), clNone);
  // Reads are recorded in the trace like drawing calls.
  EXPECT_EQ(canvas.Trace(), (std::vector<std::string>{"CopyToImage 2,3,6,5", "CopyToImage 6,5,2,3"}));
}

}  // namespace
