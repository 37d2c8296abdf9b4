// Painting of the plot control: every frame on the current foil within the time budget,
// the paint time and the slow flag, and the paint of one frame or the whole plot on
// another foil (the metafile export, printing).
#include <vector>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "common/Unt_timecounter.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tavrionclasses_objects.h"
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

// Makes another foil current for its lifetime. The legends' boxes, spacings and row heights
// are measured in the pixels of the foil they were last drawn on, and the spacing falls back
// on the previous box when the foil's spacing does not fit in it: so each legend starts from
// its screen box at the foil's scale, and gets its screen box back afterwards. At the end,
// also when a draw raised, the screen foil is current again and the frames are at their
// screen places with the screen's margins.
class cls_Tavrion::OtherFoilPaint {
public:
  OtherFoilPaint(cls_Tavrion& control, cls_Foil& foil) : control_(control) {
    saved_.reserve(control.Frames.size());
    for (cls_Frame* frame : control.Frames) {
      cls_Legend& legend = *frame->Legend;
      saved_.push_back({&legend, legend.Width, legend.Height, legend.MarginX, legend.MarginY, legend.RowHeight});
    }
    for (const SavedLegend& saved : saved_) {
      saved.Legend->Width = nms_PlotPixels::TruncToInt(saved.Width * foil.Scale);
      saved.Legend->Height = nms_PlotPixels::TruncToInt(saved.Height * foil.Scale);
    }
    control.CurrentFoil = &foil;
  }
  ~OtherFoilPaint() {
    control_.RestoreScreenLayout();
    for (const SavedLegend& saved : saved_) {
      saved.Legend->Width = saved.Width;
      saved.Legend->Height = saved.Height;
      saved.Legend->MarginX = saved.MarginX;
      saved.Legend->MarginY = saved.MarginY;
      saved.Legend->RowHeight = saved.RowHeight;
    }
  }
  OtherFoilPaint(const OtherFoilPaint&) = delete;
  OtherFoilPaint& operator=(const OtherFoilPaint&) = delete;

private:
  struct SavedLegend {
    cls_Legend* Legend;
    int Width, Height, MarginX, MarginY, RowHeight;
  };
  cls_Tavrion& control_;
  std::vector<SavedLegend> saved_;
};

class cls_Tavrion::PaintUnderWay {
public:
  explicit PaintUnderWay(cls_Tavrion& control) : control_(control) { ++control_.PaintDepth; }
  ~PaintUnderWay() { --control_.PaintDepth; }
  PaintUnderWay(const PaintUnderWay&) = delete;
  PaintUnderWay& operator=(const PaintUnderWay&) = delete;

private:
  cls_Tavrion& control_;
};

void cls_Tavrion::Paint() {
  const PaintUnderWay underWay(*this);
  Counter->Start(PaintSlot);
  Drawer->Forget();
  const bool onScreen = CurrentFoil == ScreenFoil;
  if (onScreen) {
    PrepareScreen();
    PaintFrames();
  } else {
    // The frames go back to their screen places at the guard's end, so that hit tests
    // after a paint on another foil find them where the screen shows them.
    OtherFoilPaint other(*this, *CurrentFoil);
    ScreenFoil->Rect = TRect{0, 0, 0, 0};
    Gap = nms_PlotPixels::TruncToInt(PlotMargin * CurrentFoil->Scale);
    ArrangeFrames();
    PaintFrames();
  }
  PaintTime = cls_TimeQuantity(PaintElapsed(*Counter));
  Slow = static_cast<double>(LagThreshold) < PaintTime.Value * 1000;
  ++PaintCount;
  CurrentFoil = ScreenFoil;
  // The continuous pan's line goes over the picture that its own pan step asked for.
  if (onScreen && PanState == 4) Drawer->DrawPanLine(PressPoint, CurrentPoint);
  OnPainted();
}

void cls_Tavrion::PrepareScreen() {
  // The back buffer may be a new canvas after a resize.
  ScreenFoil->Canvas = &Window.ScreenCanvas();
  // Gap is the gap of the last screen layout (ArrangeFrames sets it): a new PlotMargin
  // lays the frames out again as a new size does.
  const bool gapChanged = Gap != PlotMargin;
  Gap = PlotMargin;
  if (ScreenFoil->Rect != BoundsRect() || gapChanged) {
    ScreenFoil->Rect = BoundsRect();
    ArrangeFrames();
  }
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
    // A stopped page paints nothing more: the frames after it are not worked out.
    if (CurrentFoil->IsStopped()) break;
    frame->DrawOnFoil(*CurrentFoil);
  }
}

void cls_Tavrion::PaintOnFoil(cls_Frame* frame, cls_Foil* foil) {
  if (foil == nullptr) return;
  if (frame != nullptr) {
    const PaintUnderWay underWay(*this);
    OtherFoilPaint other(*this, *foil);
    frame->SetLeft(foil->Rect.Left);
    frame->SetTop(foil->Rect.Top);
    frame->Width = foil->Rect.Right - frame->GetLeft();
    frame->Height = foil->Rect.Bottom - frame->GetTop();
    frame->DrawOnFoil(*foil);
  } else {
    CurrentFoil = foil;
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
  for (cls_Frame* frame : Frames) SetFoilMargins(*frame, ScreenFoil->TextRoom());
}
