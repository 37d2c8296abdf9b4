// The window of the plot control, as the control sees it: its client rectangle and back
// buffer, repaint and overlay requests, coordinates, cursors, pointer, timer, clock, beeps
// and boxes, and the input events it delivers. Plain C++: the Qt widget of
// platform/qt/PlotWidget.h implements it on the screen, a scripted window in the tests.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"

// The mouse buttons of the platform's mouse events.
enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// Shift state of an input event: the modifier keys and mouse buttons held, and the double
// click flag, as the platform's bit set.
enum TShiftFlag : std::uint16_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using TShiftState = std::uint16_t;

// Windows virtual-key codes of the keys the plot uses by default; letters and digits are
// their upper-case ASCII codes.
enum : std::uint16_t {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
  VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
  VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
  VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70
};

// What the window delivers to its control. Client coordinates in pixels; the wheel in whole
// steps of 120 units (positive: away from the user).
class IPlotWindowEvents {
public:
  virtual ~IPlotWindowEvents() = default;
  virtual void WindowMouseDown(TMouseButton button, TShiftState shift, int x, int y) = 0;
  virtual void WindowMouseMove(TShiftState shift, int x, int y) = 0;
  virtual void WindowMouseUp(TMouseButton button, TShiftState shift, int x, int y) = 0;
  // A double click of the left button; the press that starts it came as a mouse down before.
  virtual void WindowDblClick(TShiftState shift, int x, int y) = 0;
  // True when the control used the wheel (a scrolling pane under it then does not).
  virtual bool WindowMouseWheel(TShiftState shift, int steps, int x, int y) = 0;
  // Key presses (auto-repeat included) and releases (auto-repeat releases are dropped).
  virtual void WindowKeyDown(std::uint16_t key, TShiftState shift) = 0;
  virtual void WindowKeyUp(std::uint16_t key, TShiftState shift) = 0;
  // The window lost the keyboard focus: temporary modes end.
  virtual void WindowFocusLost() = 0;
  // The back buffer is dirty: draw the whole picture on the window's canvas.
  virtual void WindowPaint() = 0;
};

// A message timer of the window: ticks on the user-interface thread while enabled.
class IPlotTimer {
public:
  virtual ~IPlotTimer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  // Milliseconds between ticks; a change restarts a running timer.
  virtual void SetInterval(unsigned milliseconds) = 0;
  virtual unsigned Interval() const = 0;
  // Called at every tick; unassigned does nothing.
  std::function<void()> OnTimer;
};

class IPlotWindow {
public:
  // The one drag threshold of the program, in pixels.
  static constexpr int DragThreshold = 4;

  virtual ~IPlotWindow() = default;

  // The control that receives the events; null stops the delivery.
  virtual void SetEvents(IPlotWindowEvents* events) = 0;

  // (0, 0, width, height) of the client area.
  virtual TRect ClientRect() const = 0;
  // The back buffer, as large as the client area. Valid until the next resize.
  virtual TCanvas& ScreenCanvas() = 0;
  // Marks the back buffer dirty and asks for a repaint: WindowPaint runs at the next
  // occasion, then the buffer reaches the screen.
  virtual void Invalidate() = 0;
  // Copies the back buffer to the screen without painting it again (figures drawn over it).
  virtual void UpdateOverlay() = 0;

  virtual TPoint ClientToScreen(const TPoint& p) const = 0;
  virtual TPoint ScreenToClient(const TPoint& p) const = 0;

  // The control's own cursor: one of the screen cursor slots (0 the default arrow, 1 to 15
  // the plot cursors, -1 the four-way size cursor).
  virtual void SetControlCursor(int slot) = 0;
  // A screen-wide cursor over every window, one level deep: setting replaces the previous
  // one, 0 clears it.
  virtual void SetScreenCursor(int slot) = 0;
  // Moves the mouse pointer to a screen point; does nothing where the window system forbids
  // it. True when the pointer is at that point afterwards, false when it stayed where it
  // was.
  virtual bool WarpPointer(const TPoint& screenPoint) = 0;

  // A new timer of this window, disabled, interval 1000 ms.
  virtual std::unique_ptr<IPlotTimer> CreateTimer() = 0;
  virtual IClock& WindowClock() = 0;
  // The platform's beep, and its box captioned `caption` (answers as TMsgAnswer).
  virtual void Beep(TMsgKind kind) = 0;
  virtual int MessageBox(const std::string& text, const std::string& caption, TMsgKind kind,
                         TMsgButtons buttons, int defaultButton) = 0;

  // Whether the system has a mouse wheel, and whether the window belongs to a form that can
  // hand its wheel events to the plot.
  virtual bool HasMouseWheel() const = 0;
  virtual bool HasOwnerForm() const = 0;
};
