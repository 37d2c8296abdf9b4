// The plot control's construction and destruction, its window's input events handed to the
// current mode, its number text, the frame lookup and the plot host its frames talk to.
#include "plot/Unt_tavrion.h"

#include <algorithm>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "common/Unt_timecounter.h"
#include "platform/Cursors.h"
#include "plot/Unt_volatiledrawer.h"

namespace {

constexpr int FirstPlotCursorSlot = 1;
constexpr int PlotCursorCount = 15;
constexpr unsigned PanTimerInterval = 100;
constexpr PlotMode SelectMode = 1;

st_TrackStatistics UndefinedStatistics() {
  const double u = nms_TavCommon::NaN;
  return st_TrackStatistics{u, u, u, u, u, u, u, u, u, u, u, u};
}

}  // namespace

cls_Tavrion::cls_Tavrion(IPlotWindow& window, cls_Log* log)
    : Window(window),
      Log(log),
      IntervalStatistics(UndefinedStatistics()),
      FrameCursor(Frames.end()),
      TreeCursor(Frames.end()),
      CurrentFrame(Frames.end()) {
  // Without a wheel, or without a form to take the wheel events from, the modes' wheel
  // handlers are never called; only the log says so.
  WheelForm = Window.HasOwnerForm();
  if (Log != nullptr) {
    if (!Window.HasMouseWheel())
      Log->Warning("cls_Tavrion::", "Wow, it seems you do not have mouse wheel!");
    else if (!WheelForm)
      Log->Warning("cls_Tavrion::", "Unable to get Form owner, mouse wheel disabled");
  }
  for (int i = 0; i < PlotCursorCount; ++i)
    nms_TavCommon::LoadResCursor(static_cast<std::int16_t>(FirstPlotCursorSlot + i),
                                 TScreenCursors::FirstCursorResource + i);

  ScreenFoil = new cls_Foil;
  ScreenFoil->Canvas = &Window.ScreenCanvas();
  ScreenFoil->Rect = BoundsRect();
  ScreenFoil->Scale = 1;
  ScreenFoil->ScaleFonts = false;
  CurrentFoil = ScreenFoil;
  Counter = new cls_TimeCounter("cls_Tavrion", Window.WindowClock());
  Drawer = new cls_VolatileDrawer(this);

  PanTimer = Window.CreateTimer();
  PanTimer->SetEnabled(false);
  PanTimer->SetInterval(PanTimerInterval);
  PanTimer->OnTimer = [this] { OnPanTimer(); };

  // The first mode switch; the modes install their own handlers when they switch.
  Window.SetEvents(this);
  // The first switch; nothing is painted yet, so there is nothing to invalidate.
  EnterMode(SelectMode);
}

cls_Tavrion::~cls_Tavrion() {
  ClearAll();
  Window.SetEvents(nullptr);
  PanTimer.reset();
  delete Counter;
  delete Drawer;
  delete ScreenFoil;
}

// ---- Number text and lookups ---------------------------------------------------------

std::string cls_Tavrion::FloatToText(double value) const {
  return nms_TavCommon::NumberToText(value, FloatPrecision, FloatDigits);
}

cls_Tavrion::FrameList::iterator cls_Tavrion::FindFrame(const cls_Frame* frame) {
  FrameCursor = std::find(Frames.begin(), Frames.end(), frame);
  return FrameCursor;
}

cls_Frame* cls_Tavrion::GetCurrentFrame() const { return CurrentFrame == Frames.end() ? nullptr : *CurrentFrame; }

void cls_Tavrion::ForgetSelection(const cls_FoilObject* object) {
  if (object == nullptr) return;
  if (SelectedObject != nullptr) {
    bool gone = SelectedObject == object;
    if (!gone) {
      // The objects of a frame go with it.
      const auto* owned = dynamic_cast<const cls_FrameObject*>(SelectedObject);
      gone = owned != nullptr && owned->Frame != nullptr && static_cast<const cls_FoilObject*>(owned->Frame) == object;
    }
    if (gone) {
      SelectedObject = nullptr;
      SelectedKind = fotOther;
    }
  }
  ForgetMeasure(object);
  OnObjectDeleted(object);
}

void cls_Tavrion::Invalidate() { Window.Invalidate(); }

// ---- Plot host -------------------------------------------------------------------------

void cls_Tavrion::FireLayoutChanged() {
  if (LayoutHolds > 0) {
    LayoutPending = true;
    return;
  }
  LayoutPending = false;
  OnLayoutChanged();
}

bool cls_Tavrion::IsCurrentFrame(const cls_Frame* frame) const {
  return frame != nullptr && CurrentFrame != Frames.end() && *CurrentFrame == frame;
}

int cls_Tavrion::ShowMessageBox(const std::string& text, const std::string& caption, TMsgKind kind,
                                TMsgButtons buttons, int defaultButton) {
  Window.Beep(kind);
  return Window.MessageBox(text, caption, kind, buttons, defaultButton);
}

// ---- Window events ---------------------------------------------------------------------

void cls_Tavrion::WindowMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (Painting()) return;
  PointerPoint = TPoint{x, y};
  if (OnMouseDown) OnMouseDown(button, shift, x, y);
}

void cls_Tavrion::WindowMouseMove(TShiftState shift, int x, int y) {
  if (Painting()) return;
  if (OnMouseMove) OnMouseMove(shift, x, y);
}

void cls_Tavrion::WindowMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (Painting()) return;
  PointerPoint = TPoint{x, y};
  if (OnMouseUp) OnMouseUp(button, shift, x, y);
}

void cls_Tavrion::WindowDblClick(TShiftState shift, int x, int y) {
  if (Painting()) return;
  if (OnDblClick) OnDblClick(shift, x, y);
}

bool cls_Tavrion::WindowMouseWheel(TShiftState shift, int steps, int x, int y) {
  // Taken and dropped: a pane under the plot does not scroll instead.
  if (Painting()) return true;
  // Without a form that hands the wheel over, the modes never see it.
  if (!WheelForm || !OnMouseWheel) return false;
  PointerPoint = TPoint{x, y};
  return OnMouseWheel(shift, steps, x, y);
}

void cls_Tavrion::WindowKeyDown(std::uint16_t key, TShiftState shift) {
  if (Painting()) return;
  if (KeyHandler) KeyHandler(key, shift);
}

void cls_Tavrion::WindowKeyUp(std::uint16_t key, TShiftState shift) {
  if (Painting()) return;
  PlotKeyUp(key, shift);
  if (OnKeyUp) OnKeyUp(key, shift);
}

void cls_Tavrion::WindowFocusLost() {
  // A toggle key released in another window never reaches the plot.
  EndTemporaryMode();
  KeyHeld = false;
  if (OnExit) OnExit();
}
