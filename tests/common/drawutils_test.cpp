/*
 * Checks that TextOutRotated draws the text once at the given point with a turned copy of the
 * canvas font, leaving the canvas font unturned and the pen where it was.
 */
#include <gtest/gtest.h>

#include "common/Unt_drawutils.h"
#include "platform/RecordingCanvas.h"

TEST(TavCommonTextOutRotated, WritesWithATurnedCopyAndKeepsTheCanvasFontAndPen) {
  struct Case {
    int angle;
    int orientation;  // tenths of a degree the text was written with
  } cases[] = {{90, 900}, {0, 0}, {-90, -900}, {450, 900}, {720, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    TRecordingCanvas canvas;
    canvas.Font.Name = "Arial";
    canvas.Font.Size = 10;
    canvas.MoveTo(5, 6);
    nms_TavCommon::TextOutRotated(canvas, 12, 34, "speed [rpm]", c.angle);
    EXPECT_EQ(canvas.PenPos(), (TPoint{5, 6}));
    auto texts = canvas.CallsOf(TCanvasOp::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Points.at(0), (TPoint{12, 34}));
    EXPECT_EQ(texts[0].Text, "speed [rpm]");
    EXPECT_EQ(texts[0].Font.Orientation, c.orientation);
    EXPECT_EQ(texts[0].Font.Size, 10);
    EXPECT_EQ(canvas.Font.Orientation, 0);
    EXPECT_EQ(canvas.Font.Name, "Arial");
  }
}
