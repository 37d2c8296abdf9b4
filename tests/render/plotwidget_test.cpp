// The plot window on Qt's offscreen platform: mouse, double click, wheel and key events
// reach the plot control with their coordinates and codes, and a paint request paints the
// back buffer only when it is dirty.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "platform/Cursors.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/KeyCodes.h"
#include "platform/qt/PlotWidget.h"
#include "plot/Unt_tavrion.h"

namespace {

// Fixture for a shown 320 x 240 plot window with a control bound to it: every handler the control
// offers appends one line to `seen`, so a test checks the whole ordered sequence of calls at once.
class PlotWidgetTest : public ::testing::Test {
protected:
  // Qt refuses to create a widget before a QApplication exists, and the constructor runs before
  // SetUp makes the widget.
  PlotWidgetTest() { EnsureGuiApplication(); }
  void SetUp() override {
    widget = std::make_unique<TPlotWidget>();
    widget->resize(320, 240);
    widget->show();
    // The control is built on `*widget`, so TearDown destroys it before the widget.
    control = std::make_unique<cls_Tavrion>(*widget, nullptr);
    // `paints` counts each paint the control reports; `painted` holds the connection for the
    // fixture's lifetime.
    painted = control->OnPainted.Connect([this] { ++paints; });
    control->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { Seen("down", b, s, x, y); };
    control->OnMouseMove = [this](TShiftState s, int x, int y) { Seen("move", 0, s, x, y); };
    control->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) { Seen("up", b, s, x, y); };
    control->OnDblClick = [this](TShiftState s, int x, int y) { Seen("dbl", 0, s, x, y); };
    // The step count goes in the number slot, so Ctrl plus one step records "wheel 1 4 100,110".
    control->OnMouseWheel = [this](TShiftState s, int steps, int x, int y) {
      Seen("wheel", steps, s, x, y);
      return true;
    };
    control->KeyHandler = [this](std::uint16_t k, TShiftState s) { Seen("key", k, s, 0, 0); };
    control->OnKeyUp = [this](std::uint16_t k, TShiftState s) { Seen("keyup", k, s, 0, 0); };
  }
  void TearDown() override {
    control.reset();
    widget.reset();
  }
  // For example, Seen("down", 0, 9, 30, 40) records "down 0 9 30,40": what, number, shift state,
  // then x,y.
  void Seen(const char* what, int a, TShiftState s, int x, int y) {
    seen.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(s) + " " + std::to_string(x) +
                   "," + std::to_string(y));
  }
  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The global position is mapped from the local one so both describe the same point on the
    // screen.
    QMouseEvent event(type, QPointF(p), QPointF(widget->mapToGlobal(p)), button, buttons, modifiers);
    QApplication::sendEvent(widget.get(), &event);
  }
  void Wheel(QPoint p, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Only the vertical angle delta is set. Qt reports 120 units per wheel notch, so the expected
    // steps are delta / 120 once enough has accumulated.
    QWheelEvent event(QPointF(p), QPointF(widget->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &event);
  }
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) {
    // The empty text leaves only the key code and modifiers for the window to translate.
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(widget.get(), &event);
  }

  std::unique_ptr<TPlotWidget> widget;
  std::unique_ptr<cls_Tavrion> control;
  std::vector<std::string> seen;
  int paints = 0;
  TConnection painted;
};

// Releases report shift 0 because no button is held any more, and the double click arrives as
// "dbl" followed by a "down", both with shift 72.
TEST_F(PlotWidgetTest, MouseAndWheelReachTheControl) {
  Mouse(QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  Mouse(QEvent::MouseMove, {35, 47}, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
  Mouse(QEvent::MouseButtonRelease, {36, 48}, Qt::LeftButton, Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, {50, 60}, Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
  Mouse(QEvent::MouseButtonRelease, {50, 60}, Qt::RightButton, Qt::NoButton, Qt::ControlModifier);
  Mouse(QEvent::MouseButtonDblClick, {70, 80}, Qt::LeftButton, Qt::LeftButton);
  Wheel({100, 110}, 60);  // half a step: nothing yet
  // This half step completes 120 units, so one step is reported, with this event's Ctrl state (4).
  Wheel({100, 110}, 60, Qt::ControlModifier);
  // -240 is two whole notches downward: -2 steps with no modifier.
  Wheel({100, 110}, -240);
  const std::vector<std::string> expected = {
      "down 0 9 30,40",  // mbLeft, ssShift | ssLeft
      "move 0 9 35,47",
      "up 0 0 36,48",
      "down 1 20 50,60",  // mbRight, ssCtrl | ssRight
      "up 1 4 50,60",
      "dbl 0 72 70,80",   // ssLeft | ssDouble
      "down 0 72 70,80",
      "wheel 1 4 100,110",
      "wheel -2 0 100,110",
  };
  EXPECT_EQ(seen, expected);
}

// Left arrow becomes virtual key 37 with Ctrl as 4. The auto-repeated press is still reported,
// keypad plus becomes 107 with no shift bit, and Tab becomes 9.
TEST_F(PlotWidgetTest, KeysArriveAsVirtualKeys) {
  Key(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier);
  Key(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier, true);
  Key(QEvent::KeyRelease, Qt::Key_Left, Qt::ControlModifier, true);  // auto-repeat release: dropped
  Key(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
  Key(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier);
  Key(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  const std::vector<std::string> expected = {"key 37 4 0,0", "key 37 4 0,0", "keyup 37 0 0,0", "key 107 0 0,0",
                                             "key 9 0 0,0"};
  EXPECT_EQ(seen, expected);
}

TEST_F(PlotWidgetTest, PaintsOnlyWhenDirty) {
  // Dirty since it was sized: the first paint of the shown window paints the buffer.
  for (int i = 0; i < 50 && paints == 0; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // The event loop above has delivered the first paint, so this repaint must not paint again; the
  // count stays at 1.
  widget->repaint();
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(widget->Dirty());
  widget->repaint();
  // Repainting the overlay leaves the buffer clean, so none of these calls raises `paints`.
  widget->UpdateOverlay();
  QApplication::processEvents();
  widget->repaint();
  EXPECT_EQ(paints, 1);
  // Invalidate marks the buffer dirty, so exactly one more paint follows the next repaint.
  control->Invalidate();
  EXPECT_TRUE(widget->Dirty());
  widget->repaint();
  EXPECT_EQ(paints, 2);
  // Resizing dirties the buffer again, and the screen foil's rectangle takes the new size.
  widget->resize(200, 100);
  widget->repaint();
  EXPECT_EQ(paints, 3);
  EXPECT_EQ(control->ScreenFoil->Rect, (TRect{0, 0, 200, 100}));
}

// The control counts a drag's motion from where the pointer is after a warp: the window
// says whether the pointer went there.
TEST_F(PlotWidgetTest, WarpSaysWhetherThePointerWentThere) {
  // WarpPointer takes screen coordinates, so the widget point is mapped to global first.
  const QPoint target = widget->mapToGlobal(QPoint(40, 30));
  EXPECT_TRUE(widget->WarpPointer(TPoint{target.x(), target.y()}));
  EXPECT_EQ(QCursor::pos(), target);
}

// VirtualKeyOf takes the modifiers into account. The keypad modifier turns 7 into 0x67 and minus
// into 0x6D, but Home keeps 0x24. Shift with an exclamation mark yields the code of the 1 key, and
// an unknown key yields 0.
TEST(PlotKeyCodes, Table) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::uint16_t vk;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, 0x41},        {Qt::Key_7, Qt::NoModifier, 0x37},
      {Qt::Key_7, Qt::KeypadModifier, 0x67},    {Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
      {Qt::Key_Minus, Qt::NoModifier, 0xBD},    {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
      {Qt::Key_Home, Qt::KeypadModifier, 0x24}, {Qt::Key_F1, Qt::NoModifier, 0x70},
      {Qt::Key_F12, Qt::NoModifier, 0x7B},      {Qt::Key_Space, Qt::NoModifier, 0x20},
      {Qt::Key_Return, Qt::NoModifier, 0x0D},   {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},
      {Qt::Key_PageUp, Qt::NoModifier, 0x21},   {Qt::Key_PageDown, Qt::NoModifier, 0x22},
      {Qt::Key_Shift, Qt::ShiftModifier, 0x10}, {Qt::Key_Control, Qt::ControlModifier, 0x11},
      {Qt::Key_Down, Qt::NoModifier, 0x28},     {Qt::Key_Exclam, Qt::ShiftModifier, 0x31},
      {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(VirtualKeyOf(c.key, c.modifiers), c.vk);
  }
  // ShiftStateOf merges keyboard modifiers and mouse buttons into one shift state.
  EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::AltModifier, Qt::MiddleButton), ssShift | ssAlt | ssMiddle);
}

}  // namespace

namespace {

// Slot 10 gets an installed image; the empty slot 11 and slot 0 give the arrow, and slot -1 gives
// the size-all cursor.
TEST(PlotCursors, SlotsShowTheInstalledImages) {
  EnsureGuiApplication();
  TScreenCursors cursors;
  SetCursorService(&cursors);
  cursors.LoadFromResource(10, 1009);  // the measure cross-hair, hotspot (8, 7)
  const QCursor cross = CursorOfSlot(10);
  EXPECT_EQ(cross.shape(), Qt::BitmapCursor);
  EXPECT_EQ(cross.pixmap().size(), QSize(32, 32));
  EXPECT_EQ(cross.hotSpot(), QPoint(17, 15));
  EXPECT_EQ(cross.pixmap().toImage().pixelColor(16, 0), QColor(0, 0, 0));
  EXPECT_EQ(CursorOfSlot(11).shape(), Qt::ArrowCursor);  // nothing installed there
  EXPECT_EQ(CursorOfSlot(-1).shape(), Qt::SizeAllCursor);
  EXPECT_EQ(CursorOfSlot(0).shape(), Qt::ArrowCursor);
  // The service is a local object, so it is unset before it goes out of scope.
  SetCursorService(nullptr);
}

}  // namespace
