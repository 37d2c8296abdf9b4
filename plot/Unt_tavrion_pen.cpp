// Pen mode of the plot control: the pencil with the left button and the highlighter with
// the right one, drawn on the back buffer only (nothing is stored in the frames, so the
// next repaint removes the strokes). Release is edit mode's; wheel and keys are pan mode's.
#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"

namespace {

constexpr int PencilCursor = 14;
constexpr int HighlighterCursor = 15;

}  // namespace

void cls_Tavrion::PenMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!PressSteps(x, y)) return;
  if (button == mbLeft && (shift & ssDouble) == 0) {
    Window.SetScreenCursor(PencilCursor);
    ButtonHeld = true;
    Drawer->PreparePencil();
  } else if (button == mbRight) {
    Window.SetScreenCursor(HighlighterCursor);
    ButtonHeld = true;
    Drawer->PrepareHighlighter();
  } else {
    // The repaint removes every stroke.
    Invalidate();
  }
}

void cls_Tavrion::PenMouseMove(TShiftState shift, int x, int y) {
  const bool held = ButtonHeld;
  MoveSteps(shift, x, y, true);
  // The release went elsewhere: the stroke has ended.
  if (held && !ButtonHeld) Window.SetScreenCursor(0);
  // A point held back at the frame's border is not stroked again: a second highlighter dot
  // at the same place would xor the first one away.
  if (ButtonHeld && InFrame && CurrentPoint != PreviousPoint) Drawer->StrokeTo(PreviousPoint, CurrentPoint);
  FireStateChanged();
}
