// Zoom mode of the plot control: the rectangle drawn with the left button, the click and
// the right click about the pointer, the wheel, the keys, and the middle button's fit.
#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"

void cls_Tavrion::ZoomMouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (!PressSteps(x, y)) return;
  if (button == mbLeft) {
    if (!SelRectShown()) {
      ButtonHeld = true;
    } else {
      const TRect rect = Drawer->SelRect;
      if (InSelRect(CurrentPoint)) ZoomToRect(rect);
      Drawer->EraseSelRect();
      ButtonHeld = false;
    }
  } else if (button == mbRight) {
    ButtonHeld = false;
    if (!SelRectShown())
      ZoomAbout(*CurrentFrame, CurrentPoint, ZoomPerc * 0.01);
    else
      Drawer->EraseSelRect();
  } else {
    FitFrame(true, true);
  }
  FireStateChanged();
}

void cls_Tavrion::ZoomMouseMove(TShiftState shift, int x, int y) { RubberBandMove(shift, x, y, -1, 8, 9); }

void cls_Tavrion::ZoomMouseUp(TMouseButton button, TShiftState, int x, int y) {
  if (button == mbLeft) {
    if (SelRectShown() && SuddenZoom) {
      ZoomToRect(Drawer->SelRect);
      Drawer->EraseSelRect();
    } else if (!SelRectShown() && ButtonHeld && GetCurrentFrame() != nullptr) {
      ZoomAbout(*CurrentFrame, CurrentPoint, -ZoomPerc * 0.01);
    }
  }
  CurrentPoint = TPoint{x, y};
  ButtonHeld = false;
  Window.SetScreenCursor(0);
  FireStateChanged();
}

bool cls_Tavrion::ZoomMouseWheel(TShiftState, int steps, int x, int y) {
  WheelSteps(x, y);
  // A delta of 0 has no direction and does nothing.
  if (InCurrentFrame && steps != 0)
    ZoomAbout(*CurrentFrame, CurrentPoint, ZoomPerc * 0.01 * 0.5 * (steps > 0 ? 1 : -1));
  return true;
}

void cls_Tavrion::ZoomKeyDown(std::uint16_t key, TShiftState shift) {
  if (!KeyDispatch(key, shift)) return;
  if (key == Reset || key == Start || key == End)
    FitFrame(true, true);
  else if (key == Do || key == Plus || key == Down || key == Right)
    DefaultZoom(true);
  else if (key == Minus || key == Up || key == Left)
    DefaultZoom(false);
}
