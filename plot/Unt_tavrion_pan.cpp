// Pan mode of the plot control and its timer: the left drag with coasting after the
// release, the continuous pan of the right drag, the wheel and the keys (also pen mode's).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/Unt_tavcommon.h"
#include "common/Unt_timecounter.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"

namespace {

constexpr int SpeedSlot = 1;
constexpr unsigned MinTimerInterval = 30;
constexpr int DragCursor = 6;
constexpr int SizeAllCursor = -1;

}  // namespace

void cls_Tavrion::PanBy(int dx, int dy) {
  if (cls_Frame* current = GetCurrentFrame()) {
    current->Pan(dx, dy);
    // The same view, not the same pixel count: frames of other widths would drift apart.
    PropagateViews();
  }
  FireStateChanged();
  Invalidate();
}

void cls_Tavrion::UpdatePanSpeed(int dx, int dy) {
  const double dt = Counter->Elapsed(SpeedSlot);
  if (!(dt > 0)) return;  // two updates within one count of the clock
  PanSpeedX = dx / dt;
  PanSpeedY = dy / dt;
  Counter->Start(SpeedSlot);
}

void cls_Tavrion::TrackContinuousPanSpeed() {
  const cls_Frame* f = GetCurrentFrame();
  if (f == nullptr) return;
  const TPoint origin{nms_TavCommon::RoundToInt(f->PlotLeft() + f->XOffset),
                      nms_TavCommon::RoundToInt(f->PlotBottom() - f->YOffset)};
  if (!PanOriginKnown) {
    PanOrigin = origin;
    PanOriginKnown = true;
  }
  // Far from zero the origin is held at the ends of the pixel range, so that a jump of the
  // view (the origin key) reaches across all of it.
  const auto step = [](int to, int from) {
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{to} - from, -nms_TavCommon::MaxInt, nms_TavCommon::MaxInt));
  };
  UpdatePanSpeed(step(origin.X, PanOrigin.X), step(origin.Y, PanOrigin.Y));
  PanOrigin = origin;
}

void cls_Tavrion::OnPanTimer() {
  // A tick during a page's paint would move a view that is being drawn.
  if (Painting()) return;
  const double dt = PanTimer->Interval() * 0.001;
  if (GetCurrentFrame() != nullptr) {
    switch (PanState) {
      case 2:
        CoastTime = 0;
        // A constant of zero or below means no coasting.
        PanState = CoastingTau >= nms_TavCommon::Eps ? 3 : 0;
        break;
      case 3: {
        const double k = std::exp(-CoastTime / CoastingTau);
        const double vx = PanSpeedX * k, vy = PanSpeedY * k;
        if (Slow) {
          PanState = 0;
        } else if (std::fabs(vx) >= 1 || std::fabs(vy) >= 1) {
          PanBy(nms_TavCommon::RoundToInt(vx * dt), nms_TavCommon::RoundToInt(vy * dt));
          CoastTime += dt;
        } else {
          PanState = 0;
        }
        break;
      }
      case 4:
        TrackContinuousPanSpeed();
        // The line follows in Paint, after the repaint that this step asks for.
        PanBy(nms_TavCommon::RoundToInt((CurrentPoint.X - PressPoint.X) * ContinuousPan),
              nms_TavCommon::RoundToInt((CurrentPoint.Y - PressPoint.Y) * ContinuousPan));
        break;
      default: PanTimer->SetEnabled(false); break;
    }
  }
  const int next = nms_TavCommon::RoundToInt(PaintTime.Value * 1200);
  PanTimer->SetInterval(std::max(MinTimerInterval, static_cast<unsigned>(std::max(next, 0))));
}

void cls_Tavrion::PanMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The speed belongs to this movement only; also a press outside every frame forgets it,
  // or its release would coast on with the speed of an earlier drag.
  PanSpeedX = PanSpeedY = 0;
  if (!PressSteps(x, y)) return;
  Counter->Start(SpeedSlot);
  if (button == mbLeft && (shift & ssDouble) == 0) {
    ButtonHeld = true;
    PanState = 1;
    Window.SetScreenCursor(DragCursor);
  } else if (button == mbRight) {
    ButtonHeld = true;
    PanState = 4;
    PanOriginKnown = false;
    PanTimer->SetEnabled(true);
    Window.SetScreenCursor(SizeAllCursor);
  } else {
    PanState = 0;
    GotoOrigin();
  }
}

void cls_Tavrion::PanMouseMove(TShiftState shift, int x, int y) {
  const TPoint previous = PointerPoint;
  const bool held = ButtonHeld;
  MoveSteps(shift, x, y, true);
  if (held && !ButtonHeld && (PanState == 1 || PanState == 4)) {
    // The release went elsewhere, at a moment unknown: the motion stops without coasting,
    // and a continuous pan does not go on by itself.
    if (PanState == 4) Drawer->ErasePanLine();
    PanState = 0;
    PanSpeedX = PanSpeedY = 0;
    Window.SetScreenCursor(0);
  }
  if (InFrame && PanState == 1 && ButtonHeld) {
    // The motion of the pointer itself, from where it really was to where it is reported,
    // before confinement puts it back.
    const int dx = x - previous.X, dy = y - previous.Y;
    UpdatePanSpeed(dx, dy);
    PanBy(dx, dy);
  } else if (InFrame && PanState == 4) {
    Drawer->ErasePanLine();
    Drawer->DrawPanLine(PressPoint, CurrentPoint);
  }
  FireStateChanged();
}

void cls_Tavrion::PanMouseUp(TMouseButton, TShiftState, int x, int y) {
  if (PanState == 4) Drawer->ErasePanLine();
  if (PanState == 1 && CoastingTau >= nms_TavCommon::Eps) {
    // Holding still before the release: the speed decays over the pause.
    const double pause = Counter->Elapsed(SpeedSlot);
    if (pause > 0) {
      const double k = std::exp(-pause / CoastingTau);
      PanSpeedX *= k;
      PanSpeedY *= k;
    }
  }
  PanState = 2;
  PanTimer->SetEnabled(true);
  CurrentPoint = TPoint{x, y};
  ButtonHeld = false;
  Window.SetScreenCursor(0);
  FireStateChanged();
}

bool cls_Tavrion::PanMouseWheel(TShiftState shift, int steps, int x, int y) {
  WheelSteps(x, y);
  if (InCurrentFrame) {
    const int delta = steps * 120;
    if ((shift & ssRight) != 0)
      PanBy(0, -delta);
    else
      PanBy(delta, 0);
  }
  return true;
}

void cls_Tavrion::PanKeyDown(std::uint16_t key, TShiftState shift) {
  if (!KeyDispatch(key, shift)) return;
  cls_Frame* f = GetCurrentFrame();
  if (f == nullptr) return;
  const int w = f->PlotWidth(), h = f->PlotHeight();
  // A default pan of 0 (or less) steps by the whole plot area.
  const int steps = DefaultPan > 0 ? DefaultPan : 1;
  if (key == Reset || key == Do)
    GotoOrigin();
  else if (key == Minus)
    PanBy(w, 0);
  else if (key == Plus)
    PanBy(-w, 0);
  else if (key == Start) {
    f->SelectFirstTrack();
    Invalidate();
  } else if (key == End) {
    f->SelectLastTrack();
    Invalidate();
  } else if (key == Up)
    PanBy(0, h / steps);
  else if (key == Down)
    PanBy(0, -h / steps);
  else if (key == Left)
    PanBy(w / steps, 0);
  else if (key == Right)
    PanBy(-w / steps, 0);
}
