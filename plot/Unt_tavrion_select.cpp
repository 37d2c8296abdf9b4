// Select mode of the plot control: picking the object under a press, dragging frames,
// tracks and legends and releasing them by their placement, the context menu, the wheel
// that steps through tracks and frames, and the keys that step through tracks. Also the
// key table that measure and edit mode share.
#include "common/Unt_log.h"
#include "platform/Application.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_volatiledrawer.h"

namespace {

// Screen cursor slots of a drag: a frame over the control, a track over it, either outside.
constexpr int FrameDragCursor = 1;
constexpr int TrackDragCursor = 2;
constexpr int OutsideDragCursor = 3;

// The caption of the drag and drop entries in the log.
constexpr const char* DropCaption = "Edit mode";

}  // namespace

// ---- Press -------------------------------------------------------------------------------

void cls_Tavrion::PickObjectAt(cls_Frame& frame, const TPoint& p) {
  cls_FoilObject* picked = &frame;
  const auto track = frame.FindTrackAt(p);
  if (track != frame.Tracks.end()) picked = *track;
  if (frame.Legend != nullptr && frame.Legend->IsOver(p)) picked = frame.Legend;
  if (cls_Marker* marker = frame.Markers.FindAt(p)) picked = marker;
  SelectObject(picked);
  // Only a track that stays picked becomes current: a legend row picks its own.
  if (SelectedKind == fotTrack) frame.CurrentTrack = track;
}

void cls_Tavrion::SelectMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  DragStarted = false;
  if (!PressSteps(x, y)) return;
  cls_Frame* frame = *CurrentFrame;
  const TPoint p{x, y};
  PickObjectAt(*frame, p);
  if (button == mbLeft) {
    ButtonHeld = true;
    if (SelectedKind == fotLegend) {
      frame->Legend->SelectTrackAt(p);
      frame->Legend->GrabX = x - frame->Legend->GetLeft();
      frame->Legend->GrabY = y - frame->Legend->GetTop();
    }
    if ((shift & ssDouble) != 0) OnObjectDblClick(*this);
  } else if (button == mbRight) {
    // The one context menu of a right click: the release opens none.
    OnContextPopup(Window.ClientToScreen(p));
  }
  Invalidate();
  FireStateChanged();
}

// ---- Move --------------------------------------------------------------------------------

bool cls_Tavrion::InBounds(const TPoint& p) const {
  const TRect b = BoundsRect();
  return b.Left <= p.X && p.X <= b.Right && b.Top <= p.Y && p.Y <= b.Bottom;
}

void cls_Tavrion::AbandonDrag() {
  Drawer->EraseMarkZone();
  Window.SetScreenCursor(0);
}

void cls_Tavrion::DragSelected() {
  const bool inside = InBounds(CurrentPoint);
  switch (SelectedKind) {
    case fotFrame:
      Dragging = true;
      Drawer->EraseMarkZone();
      if (inside) {
        Window.SetScreenCursor(FrameDragCursor);
        Drawer->DrawMarkZone(DropZoneAt(CurrentPoint));
      } else {
        Window.SetScreenCursor(OutsideDragCursor);
      }
      break;
    case fotTrack:
      Dragging = true;
      Window.SetScreenCursor(inside ? TrackDragCursor : OutsideDragCursor);
      break;
    case fotLegend:
      // The legend grabbed at the press, though a wheel turned meanwhile made another
      // frame current.
      if (auto* legend = dynamic_cast<cls_Legend*>(SelectedObject)) {
        legend->Drag(CurrentPoint);
        Invalidate();
      }
      break;
    default: break;
  }
}

void cls_Tavrion::SelectMouseMove(TShiftState shift, int x, int y) {
  const bool wasDragging = Dragging;
  // The shared steps forget a drag whose release a modal window swallowed.
  MoveSteps(shift, x, y, false);
  if (wasDragging && !Dragging) AbandonDrag();
  // The temporary mode over the legend ends as soon as the pointer is off it, also when one
  // move took it out of the frame or out of the control.
  cls_Frame* frame = GetCurrentFrame();
  const bool overLegend =
      InCurrentFrame && frame->Legend != nullptr && frame->Legend->IsOver(CurrentPoint);
  if (!overLegend && EndTemporaryMode()) return;
  // The threshold only starts a drag: one under way follows the pointer back to where it
  // began, so the zone marks where a release would place the frame, and a legend comes
  // back to its place.
  if (ButtonHeld && (DragStarted || MovedBeyondThreshold())) {
    DragStarted = true;
    DragSelected();
  }
  FireStateChanged();
}

// ---- Release -----------------------------------------------------------------------------

void cls_Tavrion::DropFrame(const FramePlacement& placement) {
  Drawer->EraseMarkZone();
  // The frame picked at the press, though a wheel turned meanwhile made another current.
  const auto dragged = FindFrame(dynamic_cast<cls_Frame*>(SelectedObject));
  if (dragged == Frames.end()) return;
  const std::string name = (*dragged)->GetName();
  const auto entry = [this](const std::string& text) {
    if (Log != nullptr) Log->Entry(DropCaption, text);
  };
  switch (placement.Kind) {
    case 0:
      entry("Deleting " + name);
      RemoveFrame(dragged);
      break;
    case 1: {
      if (placement.Target == dragged) {
        entry("End dragging " + name);
        break;
      }
      cls_Frame* const draggedFrame = *dragged;
      cls_Frame* const targetFrame = *placement.Target;
      const std::string other = targetFrame->GetName();
      // The box runs a nested event loop, where other work may add or remove frames: the
      // positions are looked up again after it, and a frame gone meanwhile ends the drop.
      const int answer = ShowMessageBox("Do you want to merge these frames?\n\nYes: Merge\nNo: Just swap them",
                                        ApplicationTitle(), TMsgKind::Confirmation, TMsgButtons::YesNo, mrNo);
      const auto source = FindFrame(draggedFrame);
      const auto target = FindFrame(targetFrame);
      if (source == Frames.end() || target == Frames.end()) {
        entry("End dragging " + name);
      } else if (answer == mrYes) {
        entry("Merging " + name + " with " + other);
        MergeFrames(target, source);
      } else {
        entry("Swapping " + name + " with " + other);
        SwapFrames(source, target);
      }
      break;
    }
    default:
      entry("Moving " + name);
      PlaceFrame(*dragged, placement);
      break;
  }
}

void cls_Tavrion::DropTrack(const FramePlacement& placement) {
  // The track picked at the press, in whichever frame holds it now.
  auto* track = dynamic_cast<cls_Track*>(SelectedObject);
  if (!TrackListed(track)) return;
  cls_Frame* source = track->Frame;
  const std::string name = track->Name;
  const auto entry = [this](const std::string& text) {
    if (Log != nullptr) Log->Entry(DropCaption, text);
  };
  if (placement.Kind == 0) {
    entry("Deleting Track " + name);
    source->RemoveTrack(source->FindTrack(track));
  } else if (placement.Kind != 1) {
    entry("Track '" + name + "' released on plot border: I'll do nothing");
  } else if (*placement.Target == source) {
    entry("Track '" + name + "' released on its same frame: I'll do nothing");
  } else {
    cls_Frame* target = *placement.Target;
    entry("Moving Track " + name + " from " + source->GetName() + " to " + target->GetName());
    // Dropped on a track of the other frame, it takes that track's place in the order.
    const auto before = target->FindTrackAt(CurrentPoint);
    if (before != target->Tracks.end())
      MoveTrackBefore(track, *before);
    else
      MoveTrackInto(track, target);
  }
}

void cls_Tavrion::SelectMouseUp(TMouseButton, TShiftState, int x, int y) {
  if (Dragging) {
    Dragging = false;
    // Placed where the last move was; a release elsewhere moves nothing further.
    const FramePlacement placement = PlacementAt(CurrentPoint);
    if (SelectedKind == fotFrame)
      DropFrame(placement);
    else if (SelectedKind == fotTrack)
      DropTrack(placement);
    Window.SetScreenCursor(0);
  }
  CurrentPoint = TPoint{x, y};
  ButtonHeld = false;
  Window.SetScreenCursor(0);
  FireStateChanged();
  Invalidate();
}

// ---- Wheel and keys ----------------------------------------------------------------------

bool cls_Tavrion::SelectMouseWheel(TShiftState, int steps, int x, int y) {
  WheelSteps(x, y);
  if (InCurrentFrame) {
    if (steps < 0)
      (*CurrentFrame)->SelectNextTrack(false);
    else
      (*CurrentFrame)->SelectPrevTrack(false);
  } else if (!InFrame) {
    const FrameList::iterator before = CurrentFrame;
    if (steps < 0)
      NextFrame();
    else
      PrevFrame();
    if (CurrentFrame != before) Invalidate();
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
