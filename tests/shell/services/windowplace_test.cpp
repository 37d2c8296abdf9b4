#include "shell/services/Unt_windowplace.h"

#include <gtest/gtest.h>

#include <QRect>

namespace {

// A title bar of 24 pixels and borders of 4, as a window manager draws them.
const QMargins kFrame(4, 24, 4, 4);

}  // namespace

// The windows the program places (the floating log from the main window's centre to 6/5 of
// its size, the floating pane right of it, the help viewer over it) come back wholly on the
// screen, moved the least, and shrunk only when larger than the screen.
TEST(WindowPlace, RectanglesMoveWhollyOntoTheScreen) {
  const QRect wide(0, 0, 1600, 1000), small(0, 0, 1024, 768), second(1600, 0, 1024, 768);
  struct Case {
    const char* what;
    QRect screen, window;
    QMargins frame;
    QRect placed;
  };
  const Case cases[] = {
      {"floating log of a 1280 x 800 window at 100,100", wide, {740, 500, 896, 560}, kFrame, {700, 436, 896, 560}},
      {"floating pane right of a window at the right edge", wide, {1700, 300, 200, 600}, kFrame, {1396, 300, 200, 600}},
      {"help viewer over a window in the corner", small, {700, 500, 760, 560}, kFrame, {260, 204, 760, 560}},
      {"already on the screen", small, {100, 100, 300, 200}, kFrame, {100, 100, 300, 200}},
      {"above and left of the screen", small, {-100, -50, 400, 300}, kFrame, {4, 24, 400, 300}},
      {"larger than the screen", small, {50, 50, 1200, 900}, kFrame, {4, 24, 1016, 740}},
      {"without a frame, flush with the corner", small, {900, 700, 300, 200}, QMargins(), {724, 568, 300, 200}},
      {"the screen right of the primary one", second, {100, 100, 300, 200}, kFrame, {1604, 100, 300, 200}},
      {"no screen", QRect(), {-100, -50, 400, 300}, kFrame, {-100, -50, 400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect placed = nms_WindowPlace::OnScreen(c.window, c.screen, c.frame);
    EXPECT_EQ(placed, c.placed);
    if (c.screen.isEmpty()) continue;
    EXPECT_TRUE(c.screen.contains(placed.marginsAdded(c.frame))) << "wholly on the screen";
  }
}
