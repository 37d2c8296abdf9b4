// The plot window on Qt: back buffer, paint only when dirty, and the event translation
// (buttons, double clicks as the platform reports them, wheel steps of 120, virtual keys,
// auto-repeat releases dropped).
#include "platform/qt/PlotWidget.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWheelEvent>
#include <map>
#include <optional>

#include "platform/CursorImages.h"
#include "platform/Cursors.h"
#include "platform/qt/KeyCodes.h"

namespace {

constexpr int WheelStep = 120;
// Cursor images are drawn at twice their size, for today's screens.
constexpr int CursorZoom = 2;

QCursor CursorFromImage(const TCursorImage& image) {
  const int size = TCursorImage::Size * CursorZoom;
  QImage pixels(size, size, QImage::Format_ARGB32);
  pixels.fill(Qt::transparent);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const char c = image.Rows[y / CursorZoom][x / CursorZoom];
      if (c == '#') pixels.setPixel(x, y, qRgba(0, 0, 0, 255));
      if (c == '+') pixels.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
  return QCursor(QPixmap::fromImage(pixels), image.HotX * CursorZoom + CursorZoom / 2,
                 image.HotY * CursorZoom + CursorZoom / 2);
}

std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return std::nullopt;
  }
}

TShiftState ShiftOf(const QInputEvent& event, Qt::MouseButtons buttons) {
  return ShiftStateOf(event.modifiers(), buttons);
}

class QtPlotTimer final : public IPlotTimer {
public:
  QtPlotTimer() {
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (OnTimer) OnTimer();
    });
  }
  void SetEnabled(bool enabled) override { enabled ? timer_.start() : timer_.stop(); }
  bool Enabled() const override { return timer_.isActive(); }
  void SetInterval(unsigned milliseconds) override { timer_.setInterval(static_cast<int>(milliseconds)); }
  unsigned Interval() const override { return static_cast<unsigned>(timer_.interval()); }

private:
  QTimer timer_;
};

}  // namespace

QCursor CursorOfSlot(int slot) {
  if (slot == -1) return QCursor(Qt::SizeAllCursor);
  if (slot < 1 || slot > 15) return QCursor(Qt::ArrowCursor);
  // The slot's resource, as the cursor service installed it (the default service knows it).
  auto* screen = dynamic_cast<TScreenCursors*>(&CursorService());
  const int resource = screen != nullptr ? screen->ResourceOf(static_cast<std::int16_t>(slot)) : 0;
  const TCursorImage* image = FindCursorImage(resource);
  if (image == nullptr) return QCursor(Qt::ArrowCursor);
  // Made once per resource.
  static std::map<int, QCursor> made;
  auto found = made.find(resource);
  if (found == made.end()) found = made.emplace(resource, CursorFromImage(*image)).first;
  return found->second;
}

TPlotWidget::TPlotWidget(QWidget* parent) : QWidget(parent), buffer_(0, 0) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The plot control opens its own menu from the right press; the window's context-menu
  // event must not travel on to the window around it, which would open a second menu.
  setContextMenuPolicy(Qt::PreventContextMenu);
  buffer_.Resize(width(), height(), Background);
}

TPlotWidget::~TPlotWidget() {
  if (screenCursor_) QApplication::restoreOverrideCursor();
}

void TPlotWidget::Invalidate() {
  dirty_ = true;
  update();
}

TPoint TPlotWidget::ClientToScreen(const TPoint& p) const {
  const QPoint q = mapToGlobal(QPoint(p.X, p.Y));
  return TPoint{q.x(), q.y()};
}

TPoint TPlotWidget::ScreenToClient(const TPoint& p) const {
  const QPoint q = mapFromGlobal(QPoint(p.X, p.Y));
  return TPoint{q.x(), q.y()};
}

void TPlotWidget::SetScreenCursor(int slot) {
  if (screenCursor_) QApplication::restoreOverrideCursor();
  screenCursor_ = slot != 0;
  if (screenCursor_) QApplication::setOverrideCursor(CursorOfSlot(slot));
}

// Where the window system forbids warping (Wayland), setPos does nothing and the pointer
// stays where its last event put it.
bool TPlotWidget::WarpPointer(const TPoint& screenPoint) {
  const QPoint target(screenPoint.X, screenPoint.Y);
  QCursor::setPos(target);
  return QCursor::pos() == target;
}

std::unique_ptr<IPlotTimer> TPlotWidget::CreateTimer() { return std::make_unique<QtPlotTimer>(); }

// ---- Painting --------------------------------------------------------------------------

void TPlotWidget::resizeEvent(QResizeEvent* event) {
  buffer_.Resize(width(), height(), Background);
  dirty_ = true;
  QWidget::resizeEvent(event);
}

// The parent's background first, as a paint starts on an erased surface; then the control.
void TPlotWidget::PaintBuffer() {
  dirty_ = false;
  const TBrush brush = buffer_.Brush;
  buffer_.Brush = TBrush{Background, bsSolid};
  buffer_.FillRect(TRect{0, 0, buffer_.Width(), buffer_.Height()});
  buffer_.Brush = brush;
  if (events_ != nullptr) events_->WindowPaint();
}

void TPlotWidget::PaintPending() {
  if (!dirty_) return;
  PaintBuffer();
  // The screen is behind the buffer until the next paint event copies it.
  update();
}

void TPlotWidget::paintEvent(QPaintEvent* event) {
  if (dirty_) PaintBuffer();
  QPainter painter(this);
  painter.drawImage(event->rect(), buffer_.Image(), event->rect());
}

// ---- Mouse -----------------------------------------------------------------------------

void TPlotWidget::mousePressEvent(QMouseEvent* event) {
  const auto button = ButtonOf(event->button());
  if (!button || events_ == nullptr) return;
  const QPoint p = event->position().toPoint();
  events_->WindowMouseDown(*button, ShiftOf(*event, event->buttons()), p.x(), p.y());
}

void TPlotWidget::mouseMoveEvent(QMouseEvent* event) {
  if (events_ == nullptr) return;
  const QPoint p = event->position().toPoint();
  events_->WindowMouseMove(ShiftOf(*event, event->buttons()), p.x(), p.y());
}

void TPlotWidget::mouseReleaseEvent(QMouseEvent* event) {
  const auto button = ButtonOf(event->button());
  if (!button || events_ == nullptr) return;
  const QPoint p = event->position().toPoint();
  events_->WindowMouseUp(*button, ShiftOf(*event, event->buttons()), p.x(), p.y());
}

// Qt reports a double click in place of the second press; the platform reports the double
// click, then that press with the double flag.
void TPlotWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  const auto button = ButtonOf(event->button());
  if (!button || events_ == nullptr) return;
  const QPoint p = event->position().toPoint();
  const TShiftState shift = ShiftOf(*event, event->buttons()) | ssDouble;
  if (*button == mbLeft) events_->WindowDblClick(shift, p.x(), p.y());
  if (events_ != nullptr) events_->WindowMouseDown(*button, shift, p.x(), p.y());
}

void TPlotWidget::wheelEvent(QWheelEvent* event) {
  wheelRemainder_ += event->angleDelta().y();
  const int steps = wheelRemainder_ / WheelStep;
  wheelRemainder_ %= WheelStep;
  bool used = false;
  if (steps != 0 && events_ != nullptr) {
    const QPoint p = event->position().toPoint();
    used = events_->WindowMouseWheel(ShiftOf(*event, event->buttons()), steps, p.x(), p.y());
  }
  event->setAccepted(used || steps == 0);
}

// ---- Keys and focus --------------------------------------------------------------------

bool TPlotWidget::event(QEvent* event) {
  // Tab is a plot key here, not a move of the focus.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(event);
}

void TPlotWidget::keyPressEvent(QKeyEvent* event) {
  const std::uint16_t key = VirtualKeyOf(event->key(), event->modifiers());
  if (key == 0 || events_ == nullptr) {
    event->ignore();
    return;
  }
  events_->WindowKeyDown(key, ShiftOf(*event, QApplication::mouseButtons()));
}

void TPlotWidget::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;
  const std::uint16_t key = VirtualKeyOf(event->key(), event->modifiers());
  if (key == 0 || events_ == nullptr) {
    event->ignore();
    return;
  }
  events_->WindowKeyUp(key, ShiftOf(*event, QApplication::mouseButtons()));
}

void TPlotWidget::focusOutEvent(QFocusEvent* event) {
  if (events_ != nullptr) events_->WindowFocusLost();
  QWidget::focusOutEvent(event);
}
