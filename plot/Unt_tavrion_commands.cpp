// The plot commands of the plot control: origin, scales, legend and grid, zooms and fits on
// the current frame with the lock propagation to the other frames, the current track's
// removal, drawing flags and statistics, and the frame under a point.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "common/Unt_tavcommon.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"

// ---- Lock propagation ------------------------------------------------------------------

void cls_Tavrion::ForOtherFrames(FrameAction action) {
  cls_Frame* current = GetCurrentFrame();
  if (current == nullptr) return;
  for (cls_Frame* frame : Frames)
    if (frame != current) action(*current, *frame);
}

// Always copied from the current frame after it changed: x views first, then y views.
void cls_Tavrion::PropagateViews() {
  if (LockX) ForOtherFrames([](cls_Frame& current, cls_Frame& other) { other.CopyXView(&current); });
  if (LockY) ForOtherFrames([](cls_Frame& current, cls_Frame& other) { other.CopyYView(&current); });
}

// ---- Frame commands --------------------------------------------------------------------

void cls_Tavrion::GotoOrigin() {
  if (cls_Frame* current = GetCurrentFrame()) {
    current->ResetOffsets();
    if (LockX) ForOtherFrames([](cls_Frame&, cls_Frame& other) { other.ResetXOffset(); });
    if (LockY) ForOtherFrames([](cls_Frame&, cls_Frame& other) { other.ResetYOffset(); });
  }
  Invalidate();
}

void cls_Tavrion::ToggleScaleX() {
  cls_Frame* current = GetCurrentFrame();
  if (LockX) {
    const bool log = current != nullptr && !current->LogX;
    for (cls_Frame* frame : Frames) frame->SetLogX(log);
  } else if (current != nullptr) {
    current->SetLogX(!current->LogX);
  }
  Invalidate();
}

void cls_Tavrion::ToggleScaleY() {
  cls_Frame* current = GetCurrentFrame();
  if (LockY) {
    const bool log = current != nullptr && !current->LogY;
    for (cls_Frame* frame : Frames) frame->SetLogY(log);
  } else if (current != nullptr) {
    current->SetLogY(!current->LogY);
  }
  Invalidate();
}

namespace {

void ShowObject(cls_FoilObject& object, bool visible) {
  object.Visible = visible;
  if (visible) object.Reset();
}

}  // namespace

void cls_Tavrion::ToggleLegend() {
  cls_Frame* current = GetCurrentFrame();
  if (LockX || LockY) {
    const bool visible = current != nullptr && !current->Legend->Visible;
    for (cls_Frame* frame : Frames) ShowObject(*frame->Legend, visible);
  } else if (current != nullptr) {
    ShowObject(*current->Legend, !current->Legend->Visible);
  }
  Invalidate();
}

void cls_Tavrion::ToggleGrid() {
  cls_Frame* current = GetCurrentFrame();
  if (LockX || LockY) {
    const bool visible = current != nullptr && !current->Grid->Visible;
    for (cls_Frame* frame : Frames) ShowObject(*frame->Grid, visible);
  } else if (current != nullptr) {
    ShowObject(*current->Grid, !current->Grid->Visible);
  }
  Invalidate();
}

void cls_Tavrion::StepGrid(int delta) {
  if (LockX || LockY) {
    for (cls_Frame* frame : Frames) frame->Grid->ChangeDensity(delta);
  } else if (cls_Frame* current = GetCurrentFrame()) {
    current->Grid->ChangeDensity(delta);
  }
  Invalidate();
}

// ---- Hit test and zooms ----------------------------------------------------------------

cls_Tavrion::FrameList::iterator cls_Tavrion::FindFrameAt(const TPoint& p) {
  FrameCursor = Frames.begin();
  while (FrameCursor != Frames.end() && !(*FrameCursor)->IsOver(p)) ++FrameCursor;
  return FrameCursor;
}

void cls_Tavrion::DefaultZoom(bool zoomIn) {
  const double sign = zoomIn ? -1 : 1;
  FrameChanged = false;
  const FrameList::iterator found = FindFrameAt(CurrentPoint);
  InFrame = found != Frames.end();
  InCurrentFrame = InFrame && found == CurrentFrame;
  if (InFrame && found != CurrentFrame) {
    CurrentFrame = found;
    FrameChanged = true;
    InCurrentFrame = true;
  }
  cls_Frame* current = GetCurrentFrame();
  if (current == nullptr) return;
  TPoint centre = CurrentPoint;
  if (!InCurrentFrame) centre = TPoint{current->GetLeft() + current->Width / 2, current->GetTop() + current->Height / 2};
  ZoomAbout(current, centre, sign * ZoomPerc * 0.01);
}

void cls_Tavrion::ZoomToRect(const TRect& rect) {
  if (cls_Frame* current = GetCurrentFrame()) {
    // At least one pixel each way, as a click zoom has: a flat rubber band would collapse
    // the view to a line.
    TRect band = rect;
    const auto widen = [](int& low, int& high) {
      if (low != high) return;
      if (high < nms_TavCommon::MaxInt) ++high;
      else --low;
    };
    widen(band.Left, band.Right);
    widen(band.Top, band.Bottom);
    current->ZoomToRect(band);
    PropagateViews();
  }
  OnStateChanged();
  Invalidate();
}

void cls_Tavrion::ZoomAbout(cls_Frame* frame, const TPoint& p, double f) {
  if (frame == nullptr) return;
  // A zoom in by 100 % or more would shrink the rectangle to a point or turn it inside out.
  constexpr double DeepestZoomIn = -0.99;
  if (f < DeepestZoomIn) f = DeepestZoomIn;
  const double c = (f + 1) / 2;
  // At least one pixel each way: a half size rounded to 0 would collapse the view to a point
  // on a plot area narrower than the rounding. The corners may come in either order.
  const auto half = [c](double size) {
    return std::max<std::int64_t>(1, std::llabs(nms_TavCommon::RoundToInt(c * size)));
  };
  const std::int64_t hw = half(static_cast<double>(frame->Width) - 2.0 * frame->MarginX);
  const std::int64_t hh = half(static_cast<double>(frame->Height) - 2.0 * frame->MarginY);
  // A large zoom out reaches past the pixel range: its corners are held within it.
  const auto corner = [](std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -nms_TavCommon::MaxInt, nms_TavCommon::MaxInt));
  };
  ZoomToRect(TRect{corner(p.X - hw), corner(p.Y - hh), corner(p.X + hw), corner(p.Y + hh)});
  const TPoint centre{frame->GetLeft() + frame->Width / 2, frame->GetTop() + frame->Height / 2};
  if (Window.WarpPointer(Window.ClientToScreen(centre))) PointerPoint = centre;
  // The repaint that follows removes the rectangle from the screen.
  Drawer->Forget();
}

void cls_Tavrion::FitFrame(bool allTracks, bool withOrigin) {
  if (cls_Frame* current = GetCurrentFrame()) {
    if (allTracks)
      current->Fit(withOrigin);
    else
      current->FitToTrack(current->GetCurrentTrack());
    PropagateViews();
  }
  Invalidate();
}

// ---- Track commands --------------------------------------------------------------------

void cls_Tavrion::RemoveCurrentTrack() {
  cls_Frame* current = GetCurrentFrame();
  if (current == nullptr) return;
  if (current->CurrentTrack != current->Tracks.end()) current->RemoveTrack(current->CurrentTrack);
  Invalidate();
}

void cls_Tavrion::ToggleTrackFlag(bool cls_Track::*flag) {
  cls_Track* current = GetCurrentTrack();
  if (current == nullptr) return;
  cls_Track& track = *current;
  track.*flag = !(track.*flag);
  Invalidate();
}

void cls_Tavrion::ToggleMarkPoints() { ToggleTrackFlag(&cls_Track::MarkPoints); }
void cls_Tavrion::ToggleStrokeLines() { ToggleTrackFlag(&cls_Track::StrokeLines); }
void cls_Tavrion::ToggleFillArea() { ToggleTrackFlag(&cls_Track::FillAreas); }
void cls_Tavrion::ToggleDrawHistograms() { ToggleTrackFlag(&cls_Track::DrawHistograms); }

void cls_Tavrion::ShowTrackStatistics() {
  if (cls_Frame* current = GetCurrentFrame()) current->ShowTrackStatistics();
}
