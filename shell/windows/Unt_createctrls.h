// The small factory of the property pages: labels, check boxes, shapes, edits and combo
// boxes made on a parent at a rectangle, or placed beside a control already there, so that
// a page is laid out as a chain of controls each placed relative to the previous one.
// Every control is owned by the widget it is created on, which is also its parent:
// deleting that widget deletes the control.
#pragma once
#include <functional>

#include <QWidget>

#include "platform/Graphics.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// A rectangle filled with one colour and outlined in black (the colour fields of a page).
class TShape final : public QWidget {
public:
  explicit TShape(QWidget* parent);
  TColor FillColor() const { return fill_; }
  void SetFillColor(TColor color);
  // A mouse button pressed on the shape.
  std::function<void()> OnMouseDown;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  TColor fill_ = clWhite;
};

// Where PlaceBeside puts a control. Auto follows the signs of gap and width: a width of 0
// or less puts it below the reference (positive gap) or above it (gap 0 or less), with the
// reference's width; a positive width puts it right of the reference (positive gap) or left
// of it (gap 0 or less), centred vertically. The explicit sides say the same where the signs
// cannot (a control below another with a width of its own); they take the gap's magnitude as
// the distance, and below or above a positive width is the control's width.
enum class TPlaceSide { Auto, Below, Above, Right, Left };

// Creation at a rectangle in the owner's client coordinates: Top, Left and Width from it,
// Height only when bottom - top is positive (else the control's own height, from its size
// hint). An all-zero rectangle leaves the control at its default position and size.
QLabel* CreateLabel(QWidget* owner, const TRect& rect);
QCheckBox* CreateCheckBox(QWidget* owner, const TRect& rect);
TShape* CreateShape(QWidget* owner, const TRect& rect);
QLineEdit* CreateEdit(QWidget* owner, const TRect& rect);
QComboBox* CreateComboBox(QWidget* owner, const TRect& rect);

// Creation on the reference's parent, then PlaceBeside with the reference.
QLabel* CreateLabelBeside(QWidget* reference, int gap, int width, TPlaceSide side = TPlaceSide::Auto);
QCheckBox* CreateCheckBoxBeside(QWidget* reference, int gap, int width, TPlaceSide side = TPlaceSide::Auto);
TShape* CreateShapeBeside(QWidget* reference, int gap, int width, TPlaceSide side = TPlaceSide::Auto);
QLineEdit* CreateEditBeside(QWidget* reference, int gap, int width, TPlaceSide side = TPlaceSide::Auto);
QComboBox* CreateComboBoxBeside(QWidget* reference, int gap, int width, TPlaceSide side = TPlaceSide::Auto);

// Places the control relative to the reference (both on one parent). A shape first becomes
// 2 x |gap| high. Beside the reference a label keeps its own width (as it has it now); any
// other control takes `width`. Sums are taken in 64 bits and held within the int range.
void PlaceBeside(QWidget* control, const QWidget* reference, int gap, int width, TPlaceSide side = TPlaceSide::Auto);

// Keeps the control's distance from its parent's right edge when the parent is resized
// (the control is anchored to the left, top and right edges).
void AnchorRight(QWidget* control);
