// Painting of the plot control: every frame on the current foil within the time budget,
// the paint time and the slow flag, and the paint of one frame or the whole plot on
// another foil (the metafile export, printing).
#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "common/Unt_timecounter.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"

namespace {

constexpr int PaintSlot = 0;

// Seconds since the paint started; 0 without a usable counter (its times mean nothing, so
// the budget then never cuts a paint short and every paint lasts 0 s).
double PaintElapsed(const cls_TimeCounter& counter) {
  if (counter.Frequency <= 0) return 0;
  return counter.Elapsed(PaintSlot);
}

}  // namespace

void cls_Tavrion::Paint() {
  Counter->Start(PaintSlot);
  Drawer->Forget();
  const bool onScreen = CurrentFoil == ScreenFoil;
  if (onScreen) {
    // The back buffer may be a new canvas after a resize.
    ScreenFoil->Canvas = &Window.ScreenCanvas();
    Gap = PlotMargin;
    if (ScreenFoil->Rect != BoundsRect()) {
      ScreenFoil->Rect = BoundsRect();
      ArrangeFrames();
    }
  } else {
    ScreenFoil->Rect = TRect{0, 0, 0, 0};
    Gap = nms_PlotPixels::TruncToInt(PlotMargin * CurrentFoil->Scale);
    ArrangeFrames();
  }
  PaintFrames();
  PaintTime = cls_TimeQuantity(PaintElapsed(*Counter));
  Slow = static_cast<double>(LagThreshold) < PaintTime.Value * 1000;
  ++PaintCount;
  CurrentFoil = ScreenFoil;
  // The frames go back to their screen places at once, so that hit tests after a paint on
  // another foil find them where the screen shows them.
  if (!onScreen) RestoreScreenLayout();
  // The continuous pan's line goes over the picture that its own pan step asked for.
  if (onScreen && PanState == 4) Drawer->DrawPanLine(PressPoint, CurrentPoint);
  if (OnPainted) OnPainted();
}

// Only the screen's paint keeps to the budget: it comes again at the next change, while a
// metafile or a printed page that left out frames would be lost work reported as done.
void cls_Tavrion::PaintFrames() {
  const bool budgeted = CurrentFoil == ScreenFoil;
  for (cls_Frame* frame : Frames) {
    if (budgeted && PaintElapsed(*Counter) >= Timeout) {
      if (Log != nullptr) Log->Warning("Forcing draw termination, too much time!", "");
      break;
    }
    frame->DrawOnFoil(*CurrentFoil);
  }
}

void cls_Tavrion::PaintOnFoil(cls_Frame* frame, cls_Foil* foil) {
  if (foil == nullptr) return;
  CurrentFoil = foil;
  if (frame != nullptr) {
    frame->SetLeft(foil->Rect.Left);
    frame->SetTop(foil->Rect.Top);
    frame->Width = foil->Rect.Right - frame->GetLeft();
    frame->Height = foil->Rect.Bottom - frame->GetTop();
    frame->DrawOnFoil(*foil);
    CurrentFoil = ScreenFoil;
    RestoreScreenLayout();
  } else {
    Paint();
  }
  CurrentFoil = ScreenFoil;
  Invalidate();
}

void cls_Tavrion::RestoreScreenLayout() {
  CurrentFoil = ScreenFoil;
  Gap = PlotMargin;
  ScreenFoil->Rect = BoundsRect();
  ArrangeFrames();
  // The margins the other foil's draw computed give way to the screen's.
  for (cls_Frame* frame : Frames) SetFoilMargins(*frame, ScreenFoil->Scale);
}
