// Edit mode of the plot control: the rubber-band rectangle, and the crop of the current
// frame's tracks by a double click inside it.
#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"

void cls_Tavrion::EditMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!PressSteps(x, y)) return;
  if (button == mbLeft) {
    if (!SelRectShown()) {
      ButtonHeld = true;
    } else if (InSelRect(CurrentPoint)) {
      if ((shift & ssDouble) != 0) {
        const TRect rect = Drawer->SelRect;
        CropToRect(rect);
        Drawer->EraseSelRect();
      }
    } else {
      Drawer->EraseSelRect();
    }
  } else if (button == mbRight) {
    ButtonHeld = false;
    if (SelRectShown())
      Drawer->EraseSelRect();
    else
      OnContextPopup(Window.ClientToScreen(CurrentPoint));
  }
  FireStateChanged();
}

void cls_Tavrion::EditMouseMove(TShiftState shift, int x, int y) { RubberBandMove(shift, x, y, 13, 13, 12); }

void cls_Tavrion::EditMouseUp(TMouseButton, TShiftState, int x, int y) {
  CurrentPoint = TPoint{x, y};
  ButtonHeld = false;
  Window.SetScreenCursor(0);
  FireStateChanged();
}
