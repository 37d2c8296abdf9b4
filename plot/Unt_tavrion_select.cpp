// Select mode of the plot control: picking the object under a press, the context menu, the
// wheel that steps through tracks and frames, and the keys that step through tracks. Also
// the key table that measure and edit mode share.
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_volatiledrawer.h"

void cls_Tavrion::SelectMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!PressSteps(x, y)) return;
  cls_Frame* frame = *CurrentFrame;
  const TPoint p{x, y};
  // Later tests win: a legend over a track, a track over the frame.
  SelectedKind = fotFrame;
  SelectedObject = frame;
  for (auto it = frame->Tracks.begin(); it != frame->Tracks.end(); ++it)
    if ((*it)->IsOver(p)) {
      SelectedKind = fotTrack;
      SelectedObject = *it;
      frame->CurrentTrack = it;
      break;
    }
  if (frame->Legend != nullptr && frame->Legend->IsOver(p)) {
    SelectedKind = fotLegend;
    SelectedObject = frame->Legend;
  }
  if (button == mbLeft) {
    ButtonHeld = true;
    if (SelectedKind == fotLegend) {
      frame->Legend->SelectTrackAt(p);
      frame->Legend->GrabX = x - frame->Legend->GetLeft();
      frame->Legend->GrabY = y - frame->Legend->GetTop();
    }
    if ((shift & ssDouble) != 0 && OnObjectDblClick) OnObjectDblClick(*this);
  } else if (button == mbRight) {
    // The one context menu of a right click: the release opens none.
    if (OnContextPopup) OnContextPopup(Window.ClientToScreen(p));
  }
  Invalidate();
  FireStateChanged();
}

void cls_Tavrion::SelectMouseMove(TShiftState shift, int x, int y) {
  MoveSteps(shift, x, y, false);
  cls_Frame* frame = GetCurrentFrame();
  if (InCurrentFrame && !(frame->Legend != nullptr && frame->Legend->IsOver(CurrentPoint)) && EndTemporaryMode())
    return;
  if (ButtonHeld && MovedBeyondThreshold() && SelectedKind == fotLegend && frame != nullptr &&
      frame->Legend != nullptr) {
    frame->Legend->Drag(CurrentPoint);
    Invalidate();
  }
  FireStateChanged();
}

void cls_Tavrion::SelectMouseUp(TMouseButton, TShiftState, int x, int y) {
  Dragging = false;
  CurrentPoint = TPoint{x, y};
  ButtonHeld = false;
  Window.SetScreenCursor(0);
  FireStateChanged();
  Invalidate();
}

bool cls_Tavrion::SelectMouseWheel(TShiftState, int steps, int x, int y) {
  WheelSteps(x, y);
  if (InCurrentFrame) {
    if (steps < 0)
      (*CurrentFrame)->SelectNextTrack(false);
    else
      (*CurrentFrame)->SelectPrevTrack(false);
  } else if (!InFrame) {
    if (steps < 0)
      NextFrame();
    else
      PrevFrame();
  }
  FireStateChanged();
  return true;
}

void cls_Tavrion::SelectKeyDown(std::uint16_t key, TShiftState shift) {
  if (!KeyDispatch(key, shift)) return;
  cls_Frame* frame = GetCurrentFrame();
  void (cls_Frame::*step)() = nullptr;
  int direction = 0;  // -1 previous, +1 next
  if (key == Reset || key == Start)
    step = &cls_Frame::SelectFirstTrack;
  else if (key == End)
    step = &cls_Frame::SelectLastTrack;
  else if (key == Do || key == Plus || key == Down || key == Right)
    direction = 1;
  else if (key == Minus || key == Up || key == Left)
    direction = -1;
  else
    return;
  if (frame != nullptr) {
    if (step != nullptr)
      (frame->*step)();
    else if (direction > 0)
      frame->SelectNextTrack(false);
    else
      frame->SelectPrevTrack(false);
  }
  Invalidate();
}
