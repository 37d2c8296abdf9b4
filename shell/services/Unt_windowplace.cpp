// Moves the windows the program places onto the screen of its main window.
#include "shell/services/Unt_windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace nms_WindowPlace {

namespace {

// The start of a span of `length` moved into [low, high) with the least shift; a span
// longer than the room starts at `low`.
long long MoveIn(long long start, long long length, long long low, long long high) {
  // Shifts the span into the room with the least move: start 900, length 300, room [0, 1000) gives
  // min(900, 700) = 700; length 1200 gives min(900, -200) = -200, then max with 0 gives 0.
  return std::max(low, std::min(start, high - length));
}

}  // namespace

QRect OnScreen(const QRect& window, const QRect& screen, const QMargins& frame) {
  if (screen.isEmpty()) return window;
  using ll = long long;
  // Sums and differences are taken in long long so large coordinates and margins cannot overflow
  // int.
  const ll frameWidth = ll{frame.left()} + frame.right(), frameHeight = ll{frame.top()} + frame.bottom();
  // The client width is kept within 1 and the screen width less the frame: for a 1920 screen and
  // an 8 + 8 frame, the most is 1904.
  const ll width = std::clamp<ll>(window.width(), 1, std::max<ll>(1, screen.width() - frameWidth));
  const ll height = std::clamp<ll>(window.height(), 1, std::max<ll>(1, screen.height() - frameHeight));
  // The outer rectangle (client plus frame) is moved, and then the frame is added back: left 1800,
  // width 400, frame 8 + 8 on 0..1920 gives outer start min(1792, 1504) = 1504, so the client left
  // becomes 1512.
  const ll left = MoveIn(ll{window.left()} - frame.left(), width + frameWidth, screen.left(),
                         ll{screen.left()} + screen.width()) + frame.left();
  const ll top = MoveIn(ll{window.top()} - frame.top(), height + frameHeight, screen.top(),
                        ll{screen.top()} + screen.height()) + frame.top();
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height));
}

QRect ScreenArea(const QWidget* mainWindow) {
  const QScreen* screen = mainWindow != nullptr ? mainWindow->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

QMargins FrameOf(const QWidget* mainWindow) {
  // A hidden or absent main window gives zero margins, so placement then treats windows as
  // frameless.
  if (mainWindow == nullptr || !mainWindow->isVisible()) return {};
  const QRect outer = mainWindow->frameGeometry(), inner = mainWindow->geometry();
  // Each side is clamped at zero so an odd frame geometry never yields a negative margin.
  return QMargins(std::max(0, inner.left() - outer.left()), std::max(0, inner.top() - outer.top()),
                  std::max(0, outer.right() - inner.right()), std::max(0, outer.bottom() - inner.bottom()));
}

void PlaceOnScreen(QWidget& window, const QRect& rect, const QWidget* mainWindow) {
  window.setGeometry(OnScreen(rect, ScreenArea(mainWindow), FrameOf(mainWindow)));
}

}  // namespace nms_WindowPlace
