// The plot control's interaction modes as a whole: the switch between modes with what each
// leaves behind, the temporary modes, the common key steps, and the first steps that every
// mode's press, move and wheel handlers share (the hit test, the data point under the
// pointer, its text, the pointer kept inside the current frame).
#include <cstdlib>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"

namespace {

constexpr PlotMode SelectMode = 1;
constexpr PlotMode PanMode = 2;
constexpr PlotMode ZoomMode = 3;
constexpr PlotMode MeasureMode = 4;
constexpr PlotMode EditMode = 5;
constexpr PlotMode PenMode = 6;

// The cursor slot of each mode 1 to 6.
constexpr int ModeCursor[] = {0, 4, 5, 7, 10, 12, 14};

constexpr TShiftState AnyButton = ssLeft | ssRight | ssMiddle;

}  // namespace

// ---- Mode switch ---------------------------------------------------------------------------

void cls_Tavrion::SetMode(PlotMode mode) {
  if (TemporaryMode) {
    if (Log != nullptr) Log->Warning("Unable to change mode because is temporarily toggled", "");
    return;
  }
  switch (Mode) {
    case SelectMode: Drawer->EraseMarkZone(); break;
    case PanMode:
      PanSpeedX = PanSpeedY = 0;
      PanState = 0;
      Drawer->ErasePanLine();
      break;
    case ZoomMode: Drawer->EraseSelRect(); break;
    case MeasureMode:
      Drawer->EraseMeasureA();
      Drawer->EraseMeasureB();
      break;
    default: break;
  }
  // A release that a modal window swallowed, or a drag begun in the mode left, must not
  // turn the next move of the new mode into a drag.
  ButtonHeld = false;
  Dragging = false;
  if (mode < SelectMode || mode > PenMode) {
    Window.Beep(TMsgKind::Warning);
    Window.MessageBox("Gassp! An invalid mode??", "cls_Tavrion", TMsgKind::Error, TMsgButtons::Ok, mrOk);
    return;
  }
  EnterMode(mode);
  Invalidate();
}

void cls_Tavrion::EnterMode(PlotMode mode) {
  Window.SetScreenCursor(ModeCursor[mode]);
  Window.SetControlCursor(ModeCursor[mode]);
  Window.SetScreenCursor(0);
  InstallHandlers(mode);
  PreviousMode = Mode;
  Mode = mode;
}

void cls_Tavrion::InstallHandlers(PlotMode mode) {
  auto press = [this](void (cls_Tavrion::*h)(TMouseButton, TShiftState, int, int)) -> MouseEvent {
    return [this, h](TMouseButton b, TShiftState s, int x, int y) { (this->*h)(b, s, x, y); };
  };
  auto move = [this](void (cls_Tavrion::*h)(TShiftState, int, int)) -> MoveEvent {
    return [this, h](TShiftState s, int x, int y) { (this->*h)(s, x, y); };
  };
  auto wheel = [this](bool (cls_Tavrion::*h)(TShiftState, int, int, int)) -> WheelEvent {
    return [this, h](TShiftState s, int steps, int x, int y) { return (this->*h)(s, steps, x, y); };
  };
  auto key = [this](void (cls_Tavrion::*h)(std::uint16_t, TShiftState)) -> KeyEvent {
    // The main window hands its keys on here too: none moves a view a page is drawn from.
    return [this, h](std::uint16_t k, TShiftState s) {
      if (!Painting()) (this->*h)(k, s);
    };
  };
  // Select's wheel and keys serve measure and edit mode too; pan's serve pen mode.
  OnMouseDown = press(&cls_Tavrion::SelectMouseDown);
  OnMouseMove = move(&cls_Tavrion::SelectMouseMove);
  OnMouseUp = press(&cls_Tavrion::SelectMouseUp);
  OnMouseWheel = wheel(&cls_Tavrion::SelectMouseWheel);
  KeyHandler = key(&cls_Tavrion::SelectKeyDown);
  if (mode == PanMode) {
    OnMouseDown = press(&cls_Tavrion::PanMouseDown);
    OnMouseMove = move(&cls_Tavrion::PanMouseMove);
    OnMouseUp = press(&cls_Tavrion::PanMouseUp);
  }
  if (mode == PanMode || mode == PenMode) {
    OnMouseWheel = wheel(&cls_Tavrion::PanMouseWheel);
    KeyHandler = key(&cls_Tavrion::PanKeyDown);
  }
  if (mode == EditMode) {
    OnMouseDown = press(&cls_Tavrion::EditMouseDown);
    OnMouseMove = move(&cls_Tavrion::EditMouseMove);
  }
  if (mode == EditMode || mode == PenMode) OnMouseUp = press(&cls_Tavrion::EditMouseUp);
  if (mode == MeasureMode) {
    OnMouseDown = press(&cls_Tavrion::MeasureMouseDown);
    OnMouseMove = move(&cls_Tavrion::MeasureMouseMove);
    OnMouseUp = press(&cls_Tavrion::MeasureMouseUp);
  }
  if (mode == PenMode) {
    OnMouseDown = press(&cls_Tavrion::PenMouseDown);
    OnMouseMove = move(&cls_Tavrion::PenMouseMove);
  }
  if (mode == ZoomMode) {
    OnMouseDown = press(&cls_Tavrion::ZoomMouseDown);
    OnMouseMove = move(&cls_Tavrion::ZoomMouseMove);
    OnMouseUp = press(&cls_Tavrion::ZoomMouseUp);
    OnMouseWheel = wheel(&cls_Tavrion::ZoomMouseWheel);
    KeyHandler = key(&cls_Tavrion::ZoomKeyDown);
  }
}

void cls_Tavrion::BeginTemporaryMode(PlotMode mode) {
  if (TemporaryMode) return;
  SetMode(mode);
  TemporaryMode = true;
}

bool cls_Tavrion::EndTemporaryMode() {
  if (!TemporaryMode) return false;
  TemporaryMode = false;
  SetMode(PreviousMode);
  return true;
}

void cls_Tavrion::PlotKeyUp(std::uint16_t key, TShiftState) {
  if (Painting()) return;
  if (key == ShortCutKey(ZoomToggle) || key == ShortCutKey(PanToggle)) EndTemporaryMode();
  KeyHeld = false;
  FireStateChanged();
}

std::string cls_Tavrion::SelectionText() const {
  const cls_Frame* frame = GetCurrentFrame();
  if (frame == nullptr) return "No selection";
  std::string text = frame->GetName();
  if (const cls_Track* track = frame->GetCurrentTrack()) text += "." + track->Name;
  return text;
}

void cls_Tavrion::FireStateChanged() {
  OnStateChanged();
}

// ---- Keys ----------------------------------------------------------------------------------

bool cls_Tavrion::KeyDispatch(std::uint16_t key, TShiftState shift) {
  TShortCut modifiers = 0;
  if ((shift & ssShift) != 0) modifiers |= scShift;
  if ((shift & ssCtrl) != 0) modifiers |= scCtrl;
  if ((shift & ssAlt) != 0) modifiers |= scAlt;
  CurrentShortCut = ShortCut(static_cast<std::uint8_t>(key), modifiers);
  if (KeyHeld && CurrentShortCut == LastShortCut) return false;
  LastShortCut = CurrentShortCut;
  KeyHeld = true;
  // A plot key matches by its whole stored value: one bound with modifiers never does.
  cls_Frame* frame = GetCurrentFrame();
  if (key == ZoomToggle) {
    BeginTemporaryMode(ZoomMode);
  } else if (key == PanToggle) {
    BeginTemporaryMode(PanMode);
  } else if (key == Cycle) {
    if (frame != nullptr) {
      frame->SelectNextTrack(true);
      frame->RotateToCurrent();
    }
    Invalidate();
  } else if (key == Prior) {
    if (frame != nullptr) frame->SelectPrevTrack(true);
    Invalidate();
  } else if (key == Next) {
    if (frame != nullptr) frame->SelectNextTrack(true);
    Invalidate();
  } else {
    return true;
  }
  return false;
}

// ---- Shared mouse steps --------------------------------------------------------------------

void cls_Tavrion::HitTest(const TPoint& p) {
  FrameChanged = false;
  FindFrameAt(p);
  InFrame = FrameCursor != Frames.end();
  InCurrentFrame = InFrame && FrameCursor == CurrentFrame;
}

bool cls_Tavrion::PressSteps(int x, int y) {
  PressPoint = CurrentPoint = TPoint{x, y};
  HitTest(CurrentPoint);
  if (InFrame && !InCurrentFrame) ChangeCurrentFrame();
  if (!InCurrentFrame) return false;
  const cls_Frame* frame = *CurrentFrame;
  PressY = frame->RowToY(y);
  PressX = frame->ColToX(x);
  return true;
}

void cls_Tavrion::MoveSteps(TShiftState shift, int x, int y, bool confine) {
  // The real button state wins over a release that never arrived.
  if (ButtonHeld && (shift & AnyButton) == 0) {
    ButtonHeld = false;
    Dragging = false;
  }
  PreviousPoint = CurrentPoint;
  CurrentPoint = PointerPoint = TPoint{x, y};
  cls_Frame* current = GetCurrentFrame();
  if (confine && current != nullptr && ButtonHeld &&
      !(current->ContainsX(CurrentPoint.X) && current->ContainsY(CurrentPoint.Y))) {
    CurrentPoint = PreviousPoint;
    // Where the window system refuses, the pointer stays outside, and the next motion
    // counts from there.
    if (Window.WarpPointer(Window.ClientToScreen(CurrentPoint))) PointerPoint = CurrentPoint;
    const TRect bounds = BoundsRect();
    if (CurrentPoint.X < bounds.Left || CurrentPoint.X > bounds.Right || CurrentPoint.Y < bounds.Top ||
        CurrentPoint.Y > bounds.Bottom)
      Window.SetScreenCursor(0);
  }
  HitTest(CurrentPoint);
  if (InCurrentFrame) {
    CurrentY = current->RowToY(CurrentPoint.Y);
    CurrentX = current->ColToX(CurrentPoint.X);
    if (!ButtonHeld) {
      PressX = CurrentX;
      PressY = CurrentY;
    }
    PointText = current->FormatOrdinate(CurrentY) + " ; " + current->FormatAbscissa(CurrentX);
  } else {
    PressX = CurrentX = PressY = CurrentY = nms_TavCommon::NaN;
    PointText = "NaN;NaN";
  }
}

void cls_Tavrion::WheelSteps(int x, int y) {
  CurrentPoint = TPoint{x, y};
  HitTest(CurrentPoint);
  if (InFrame && !InCurrentFrame) ChangeCurrentFrame();
}

// The frame under the pointer becomes current; the mark of the current frame moves with
// the next paint.
void cls_Tavrion::ChangeCurrentFrame() {
  CurrentFrame = FrameCursor;
  FrameChanged = true;
  InCurrentFrame = true;
  Invalidate();
}

bool cls_Tavrion::MovedBeyondThreshold() const {
  return std::abs(CurrentPoint.X - PressPoint.X) > IPlotWindow::DragThreshold ||
         std::abs(CurrentPoint.Y - PressPoint.Y) > IPlotWindow::DragThreshold;
}

bool cls_Tavrion::SelRectShown() const { return Drawer->SelRect.Bottom >= 1; }

bool cls_Tavrion::InSelRect(const TPoint& p) const {
  const TRect& r = Drawer->SelRect;
  const auto within = [](int v, int a, int b) { return a <= b ? (a <= v && v <= b) : (b <= v && v <= a); };
  return within(p.X, r.Left, r.Right) && within(p.Y, r.Top, r.Bottom);
}

void cls_Tavrion::RubberBandMove(TShiftState shift, int x, int y, int dragCursor, int insideCursor,
                                 int frameCursor) {
  MoveSteps(shift, x, y, true);
  if (InFrame && ButtonHeld && MovedBeyondThreshold()) {
    if (dragCursor >= 0) Window.SetScreenCursor(dragCursor);
    Drawer->EraseSelRect();
    Drawer->DrawSelRect(TRect{PressPoint.X, PressPoint.Y, CurrentPoint.X, CurrentPoint.Y});
    FireStateChanged();
    return;
  }
  if (InFrame && SelRectShown()) {
    const cls_Frame* frame = GetCurrentFrame();
    if (InSelRect(CurrentPoint)) {
      Window.SetScreenCursor(insideCursor);
    } else if (frame != nullptr && frame->ContainsX(CurrentPoint.X) && frame->ContainsY(CurrentPoint.Y)) {
      Window.SetScreenCursor(frameCursor);
    } else {
      Window.SetScreenCursor(0);
      Drawer->EraseSelRect();
    }
  }
  FireStateChanged();
}
