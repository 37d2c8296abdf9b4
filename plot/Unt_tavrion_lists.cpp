// The plot control's lists by name: whether a frame, a track or any plot object is still
// the plot's, the current track, the selection, and the moves of frames and tracks that the
// windows' trees and the select drag ask for, each one change with one layout event.
#include <algorithm>

#include "plot/Unt_tavrion.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"

namespace {

// The listed frame whose track list holds the track, or null; pointers are compared only.
cls_Frame* HolderOf(const cls_Tavrion::FrameList& frames, const cls_Track* track) {
  if (track == nullptr) return nullptr;
  for (cls_Frame* frame : frames)
    if (std::find(frame->Tracks.begin(), frame->Tracks.end(), track) != frame->Tracks.end()) return frame;
  return nullptr;
}

template <class List>
bool Holds(const List& list, const cls_FoilObject* object) {
  return std::any_of(list.begin(), list.end(), [object](const auto* item) { return item == object; });
}

}  // namespace

// ---- Queries ---------------------------------------------------------------------------

bool cls_Tavrion::FrameListed(const cls_Frame* frame) const {
  return frame != nullptr && std::find(Frames.begin(), Frames.end(), frame) != Frames.end();
}

bool cls_Tavrion::TrackListed(const cls_Track* track) const { return HolderOf(Frames, track) != nullptr; }

bool cls_Tavrion::InPlot(const cls_FoilObject* object) const {
  if (object == nullptr) return false;
  for (const cls_Frame* frame : Frames) {
    if (object == frame || object == frame->Axes || object == frame->Grid || object == frame->Legend) return true;
    if (Holds(frame->Tracks, object) || Holds(frame->Markers, object) || Holds(frame->Labels, object)) return true;
  }
  return false;
}

cls_Track* cls_Tavrion::GetCurrentTrack() const {
  const cls_Frame* frame = GetCurrentFrame();
  return frame != nullptr ? frame->GetCurrentTrack() : nullptr;
}

// ---- Commands --------------------------------------------------------------------------

void cls_Tavrion::SelectObject(cls_FoilObject* object) {
  // The kind is read only of an object known to be alive.
  const bool listed = InPlot(object);
  SelectedObject = listed ? object : nullptr;
  SelectedKind = listed ? GetFoilObjectType(object) : fotOther;
}

bool cls_Tavrion::MoveFrameBefore(const cls_Frame* frame, const cls_Frame* before) {
  if (frame == before || !FrameListed(frame) || !FrameListed(before)) return false;
  MoveFrame(FindFrame(frame), FindFrame(before));
  return true;
}

bool cls_Tavrion::MoveTrackBefore(cls_Track* track, const cls_Track* before) {
  if (track == before) return false;
  cls_Frame* source = HolderOf(Frames, track);
  cls_Frame* target = HolderOf(Frames, before);
  if (source == nullptr || target == nullptr) return false;
  // The hand-over and the move are one change: the handlers see the track in its place.
  LayoutBatch batch(*this);
  if (target != source) source->TransferTrack(source->FindTrack(track), target);
  target->MoveTrack(target->FindTrack(track), target->FindTrack(before));
  batch.Close();
  return true;
}

bool cls_Tavrion::MoveTrackInto(cls_Track* track, cls_Frame* frame) {
  cls_Frame* source = HolderOf(Frames, track);
  if (source == nullptr || source == frame || !FrameListed(frame)) return false;
  source->TransferTrack(source->FindTrack(track), frame);
  return true;
}

bool cls_Tavrion::RemoveFrameIfEmpty(cls_Frame* frame) {
  if (!FrameListed(frame) || !frame->Tracks.empty()) return false;
  RemoveFrame(FindFrame(frame));
  return true;
}
