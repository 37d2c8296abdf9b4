// Where the program puts the windows it places itself (the floating log and values pane,
// the help viewer): wholly on the screen that shows the main window.
#pragma once
#include <QMargins>
#include <QRect>

class QWidget;

namespace nms_WindowPlace {

// The rectangle (the window's client area) moved the least distance that puts it, with its
// frame of `frame` pixels around it, wholly inside `screen`; a window larger than the
// screen is first made as small as the screen allows. An empty screen leaves it as it is.
QRect OnScreen(const QRect& window, const QRect& screen, const QMargins& frame);

// The free area of the screen that shows `mainWindow` (the primary screen when it is null
// or shows on none); empty without a screen.
QRect ScreenArea(const QWidget* mainWindow);

// The window manager's frame around `mainWindow` once it is shown, as the estimate for
// other windows; none before.
QMargins FrameOf(const QWidget* mainWindow);

// `window` placed at `rect`, moved onto the screen of `mainWindow`.
void PlaceOnScreen(QWidget& window, const QRect& rect, const QWidget* mainWindow);

}  // namespace nms_WindowPlace
