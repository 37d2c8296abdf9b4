// The controls of the property pages made at a rectangle or beside another control.
#include "shell/windows/Unt_createctrls.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Clamps a 64-bit sum into the int range, so coordinates computed in 64 bits never wrap when
// narrowed. For example, INT_MAX + 10 gives INT_MAX.
int Held(std::int64_t v) {
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// The control at its own size (its size hint), then at the rectangle.
template <class T>
T* MakeAt(QWidget* owner, const TRect& rect) {
  // The owner becomes the control's parent and owner. The control is sized to its size hint first,
  // so a control given an all-zero rectangle keeps its natural size, and the height fallback below
  // uses the hint's height.
  auto* control = new T(owner);
  control->resize(control->sizeHint());
  // An all-zero rectangle leaves the control at the position it was created at. MakeBeside relies
  // on this by passing TRect{} and then positioning the control itself.
  if (rect.Left == 0 && rect.Top == 0 && rect.Right == 0 && rect.Bottom == 0) return control;
  // A negative width becomes 0. For example, TRect{150, 8, 292, 0} gives width 142, and since
  // bottom - top is -8 the control keeps its hint height.
  const int width = Held(static_cast<std::int64_t>(rect.Right) - rect.Left);
  const std::int64_t height = static_cast<std::int64_t>(rect.Bottom) - rect.Top;
  control->setGeometry(rect.Left, rect.Top, width < 0 ? 0 : width,
                       height > 0 ? Held(height) : control->height());
  return control;
}

template <class T>
T* MakeBeside(QWidget* reference, int gap, int width, TPlaceSide side) {
  // The control is created on the reference's parent so that both share one coordinate system, as
  // PlaceBeside needs. The reference must therefore not be null here.
  T* control = MakeAt<T>(reference->parentWidget(), TRect{});
  PlaceBeside(control, reference, gap, width, side);
  return control;
}

// The RGB value is unpacked with red in the low byte, then green, then blue.
QColor ToQColor(TColor color) {
  const auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

// Keeps a control's gap to its parent's right edge as the parent is resized.
class TRightAnchor final : public QObject {
public:
  // The anchor is a child of the control, so it is deleted with the control. It filters the
  // parent's events, which requires the control to have a parent.
  TRightAnchor(QWidget* control, int rightGap) : QObject(control), control_(control), gap_(rightGap) {
    control->parentWidget()->installEventFilter(this);
  }
  // On each parent resize the width becomes parent width - gap - x, held at 0 or more. For
  // example, parent 400, gap 10 and x 100 give 290. Returning false lets the parent still handle
  // its resize.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == control_->parentWidget()) {
      const std::int64_t width = static_cast<std::int64_t>(control_->parentWidget()->width()) - gap_ - control_->x();
      control_->resize(width < 0 ? 0 : Held(width), control_->height());
    }
    return false;
  }

private:
  QWidget* control_;
  int gap_;
};

}  // namespace

TShape::TShape(QWidget* parent) : QWidget(parent) {}

void TShape::SetFillColor(TColor color) {
  fill_ = color;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setBrush(ToQColor(fill_));
  // The rectangle ends one pixel short of the size, so the outline's right and bottom edges fall
  // inside the widget.
  painter.drawRect(0, 0, width() - 1, height() - 1);
}

// Accepting the press keeps it from reaching the parent. An empty callback is skipped.
void TShape::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (OnMouseDown) OnMouseDown();
}

QLabel* CreateLabel(QWidget* owner, const TRect& rect) { return MakeAt<QLabel>(owner, rect); }
QCheckBox* CreateCheckBox(QWidget* owner, const TRect& rect) { return MakeAt<QCheckBox>(owner, rect); }
TShape* CreateShape(QWidget* owner, const TRect& rect) { return MakeAt<TShape>(owner, rect); }
QLineEdit* CreateEdit(QWidget* owner, const TRect& rect) { return MakeAt<QLineEdit>(owner, rect); }
QComboBox* CreateComboBox(QWidget* owner, const TRect& rect) { return MakeAt<QComboBox>(owner, rect); }

QLabel* CreateLabelBeside(QWidget* reference, int gap, int width, TPlaceSide side) {
  return MakeBeside<QLabel>(reference, gap, width, side);
}
QCheckBox* CreateCheckBoxBeside(QWidget* reference, int gap, int width, TPlaceSide side) {
  return MakeBeside<QCheckBox>(reference, gap, width, side);
}
TShape* CreateShapeBeside(QWidget* reference, int gap, int width, TPlaceSide side) {
  return MakeBeside<TShape>(reference, gap, width, side);
}
QLineEdit* CreateEditBeside(QWidget* reference, int gap, int width, TPlaceSide side) {
  return MakeBeside<QLineEdit>(reference, gap, width, side);
}
QComboBox* CreateComboBoxBeside(QWidget* reference, int gap, int width, TPlaceSide side) {
  return MakeBeside<QComboBox>(reference, gap, width, side);
}

void PlaceBeside(QWidget* control, const QWidget* reference, int gap, int width, TPlaceSide side) {
  if (control == nullptr || reference == nullptr) return;
  // The magnitude is taken in long long, so a gap of INT_MIN does not overflow.
  const std::int64_t distance = std::llabs(static_cast<long long>(gap));
  // A negative gap (above, left of) must not give a negative height.
  if (dynamic_cast<TShape*>(control) != nullptr) control->resize(control->width(), Held(2 * distance));
  // Auto resolution: gap 5 with width -1 gives Below, gap -5 with width 1 gives Left. A gap of 0
  // always resolves to Above or Left.
  if (side == TPlaceSide::Auto) {
    if (width <= 0)
      side = gap > 0 ? TPlaceSide::Below : TPlaceSide::Above;
    else
      side = gap > 0 ? TPlaceSide::Right : TPlaceSide::Left;
  }
  const std::int64_t refLeft = reference->x(), refTop = reference->y();
  const std::int64_t refWidth = reference->width(), refHeight = reference->height();
  // Both vertical sides align the control's left edge with the reference and keep the control's
  // current height. Above subtracts the control's own height as well as the distance.
  if (side == TPlaceSide::Below || side == TPlaceSide::Above) {
    const int newWidth = width > 0 ? width : reference->width();
    const std::int64_t top =
        side == TPlaceSide::Below ? refTop + refHeight + distance : refTop - control->height() - distance;
    control->setGeometry(reference->x(), Held(top), newWidth, control->height());
    return;
  }
  // The vertical centring works like this: a reference at top 10 and height 20 with a control 14
  // high gives 10 + 10 - 7 = 13. For Left, a reference at 100 with newWidth 60 and distance 5 puts
  // the control's left at 35.
  const int newWidth = dynamic_cast<QLabel*>(control) != nullptr ? control->width() : (width > 0 ? width : 0);
  const std::int64_t top = refTop + refHeight / 2 - control->height() / 2;
  const std::int64_t left = side == TPlaceSide::Right ? refLeft + refWidth + distance : refLeft - newWidth - distance;
  control->setGeometry(Held(left), Held(top), newWidth, control->height());
}

void AnchorRight(QWidget* control) {
  if (control == nullptr || control->parentWidget() == nullptr) return;
  // The gap is measured from the current layout, so call this after the control is placed and the
  // parent sized. A control overhanging the right edge gives a negative gap.
  const int gap = control->parentWidget()->width() - control->x() - control->width();
  new TRightAnchor(control, gap);
}
