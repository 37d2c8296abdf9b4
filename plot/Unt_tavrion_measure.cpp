// Measure mode of the plot control: the values of the current track at the pointer, the
// statistics of the interval dragged with the left button, the two measure crosses of the
// overlay drawer, the current frame that follows the pointer, and the temporary select mode
// over the legend. Wheel and keys are select mode's.
#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_volatiledrawer.h"

namespace {

constexpr PlotMode SelectMode = 1;
constexpr int HeldCursor = 11;

}  // namespace

void cls_Tavrion::MeasurePoint() {
  const double u = nms_TavCommon::NaN;
  PointValues = st_TrackValues{u, u, u, u, u};
  cls_Track* track = GetCurrentTrack();
  if (track != nullptr) PointValues = track->ValuesAt(CurrentX);
  MeasuredTrack = track;
  MeasuredFrame = track != nullptr ? GetCurrentFrame() : nullptr;
}

void cls_Tavrion::MeasureInterval() {
  const double u = nms_TavCommon::NaN;
  IntervalStatistics = st_TrackStatistics{u, u, u, u, u, 0, u, u, u, u, u, u};
  cls_Track* track = GetCurrentTrack();
  if (track != nullptr) IntervalStatistics = track->Statistics(CurrentX, PressX);
  MeasuredTrack = track;
  MeasuredFrame = track != nullptr ? GetCurrentFrame() : nullptr;
}

void cls_Tavrion::ForgetMeasure(const cls_FoilObject* gone) {
  if (MeasuredTrack == nullptr) return;
  if (gone != static_cast<const cls_FoilObject*>(MeasuredTrack) &&
      gone != static_cast<const cls_FoilObject*>(MeasuredFrame))
    return;
  const double u = nms_TavCommon::NaN;
  PointValues = st_TrackValues{u, u, u, u, u};
  IntervalStatistics = st_TrackStatistics{u, u, u, u, u, u, u, u, u, u, u, u};
  MeasuredTrack = nullptr;
  MeasuredFrame = nullptr;
}

void cls_Tavrion::MeasureAtPress() {
  const cls_Frame* frame = *CurrentFrame;
  CurrentX = PressX;
  CurrentY = PressY;
  PointText = frame->FormatOrdinate(CurrentY) + " ; " + frame->FormatAbscissa(CurrentX);
  MeasurePoint();
}

void cls_Tavrion::ForgetCrosses() {
  Drawer->PointA = Drawer->SlopeA = Drawer->PointB = Drawer->SlopeB = cls_VolatileDrawer::Absent;
  for (cls_VolatileText* text : {Drawer->TextX, Drawer->TextY, Drawer->TextSlope}) text->Clear();
}

void cls_Tavrion::MeasureMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  PopupAtPress = false;
  if (!PressSteps(x, y)) return;
  if (button == mbLeft && (shift & ssDouble) != 0) {
    // Collects points in the log, one plain line each.
    MeasureAtPress();
    if (Log != nullptr) Log->AddLines(std::vector<std::string>{PointText});
  } else if (button == mbLeft) {
    ButtonHeld = true;
    Window.SetScreenCursor(HeldCursor);
    MeasureAtPress();
    Drawer->SetMeasureA(false);
  } else if (button == mbMiddle) {
    // Cross A stays on the screen until the next paint; new read-outs are absolute.
    MeasureAtPress();
    Drawer->SetMeasureA(true);
  } else {
    PopupAtPress = !OnContextPopup.Empty();
    OnContextPopup(Window.ClientToScreen(PressPoint));
    ForgetCrosses();
    Invalidate();
  }
}

void cls_Tavrion::MeasureMouseMove(TShiftState shift, int x, int y) {
  const bool held = ButtonHeld;
  MoveSteps(shift, x, y, true);
  if (held && !ButtonHeld) {
    // The release went elsewhere: the interval ends here, as the release would end it.
    Drawer->EraseMeasureA();
    Window.SetScreenCursor(0);
    Invalidate();
  }
  if (InFrame && !InCurrentFrame) {
    // The current frame follows the pointer. The values of this move belong to no frame,
    // so nothing is measured before the next move; the crosses of the old frame go first.
    Drawer->EraseMeasureB();
    Drawer->EraseMeasureA();
    CurrentFrame = FrameCursor;
    Invalidate();
  } else if (InFrame) {
    if (ButtonHeld) MeasureInterval();
    cls_Frame* frame = *CurrentFrame;
    if (frame->Legend != nullptr && frame->Legend->IsOver(CurrentPoint)) {
      // A click on a legend row then selects that track.
      BeginTemporaryMode(SelectMode);
      return;
    }
    MeasurePoint();
    Drawer->EraseMeasureB();
    Drawer->DrawMeasureB();
  } else {
    Drawer->EraseMeasureA();
    Drawer->EraseMeasureB();
    Invalidate();
  }
  FireStateChanged();
}

void cls_Tavrion::MeasureMouseUp(TMouseButton button, TShiftState, int x, int y) {
  HitTest(CurrentPoint);
  if (button == mbLeft) {
    if (ButtonHeld) {
      if (InCurrentFrame) Drawer->EraseMeasureA();
      Window.SetScreenCursor(0);
    }
    Invalidate();
  } else if (button == mbRight) {
    // One context menu per right click: the press's, or this one after a press outside
    // every frame.
    if (!PopupAtPress) OnContextPopup(Window.ClientToScreen(PressPoint));
    PopupAtPress = false;
    Invalidate();
  }
  CurrentPoint = TPoint{x, y};
  ButtonHeld = false;
  Window.SetScreenCursor(0);
  FireStateChanged();
}
