// The update run of the main window's actions.
#include "shell/actions/Unt_actions_update.h"

#include <QAction>
#include <QMenu>

#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"

// Frame and track fields keep their defaults (false) when there is no current frame or track, as
// the rules expect.
st_ActionState ReadActionState(const cls_Tavrion& plot, const st_WindowState& window) {
  st_ActionState s;
  s.Busy = window.Busy;
  s.DevelopMode = window.DevelopMode;
  s.LogVisible = window.LogVisible;
  s.PaneVisible = window.PaneVisible;
  s.FrameCount = static_cast<int>(plot.FrameCount());
  s.HasSelectedObject = plot.SelectedObject != nullptr;
  s.Mode = plot.Mode;
  s.LockX = plot.LockX;
  s.LockY = plot.LockY;
  // Without a drawer, all three measure lines read as off.
  if (const cls_VolatileDrawer* drawer = plot.Drawer) {
    s.AbscissaLine = drawer->ViewAbscissaLine;
    s.OrdinateLine = drawer->ViewOrdinateLine;
    s.SlopeLine = drawer->ViewSlopeLine;
  }
  const cls_Frame* frame = plot.GetCurrentFrame();
  if (frame == nullptr) return s;
  s.HasCurrentFrame = true;
  s.LogX = frame->LogX;
  s.LogY = frame->LogY;
  // A frame with no grid or legend reads as hidden.
  s.GridVisible = frame->Grid != nullptr && frame->Grid->Visible;
  s.LegendVisible = frame->Legend != nullptr && frame->Legend->Visible;
  const cls_Track* current = frame->GetCurrentTrack();
  if (current == nullptr) return s;
  const cls_Track& track = *current;
  s.HasCurrentTrack = true;
  s.MarkPoints = track.MarkPoints;
  s.StrokeLines = track.StrokeLines;
  s.FillAreas = track.FillAreas;
  s.DrawHistograms = track.DrawHistograms;
  return s;
}

cls_ActionUpdater::cls_ActionUpdater(cls_MainActions& actions, cls_Tavrion& plot,
                                     std::function<st_WindowState()> window, QObject* parent)
    : QObject(parent), actions_(actions), plot_(plot), window_(std::move(window)) {
  // Every action asks for a run after it fires, so its effects show once its handler returns.
  for (int i = 0; i < actions_.Count(); ++i)
    connect(actions_.Action(i), &QAction::triggered, this, [this] { RequestUpdate(); });
  objectDeleted_ = plot_.OnObjectDeleted.Connect([this](const cls_FoilObject*) { LetGo(); });
  // The timed run catches changes that no signal reports, every TimerInterval milliseconds.
  connect(&timer_, &QTimer::timeout, this, [this] { Update(); });
  timer_.start(TimerInterval);
}

cls_ActionUpdater::~cls_ActionUpdater() = default;

void cls_ActionUpdater::Update() {
  // With no window callback, a default state is used: idle, with develop mode, the log and the
  // pane off.
  const st_WindowState window = window_ ? window_() : st_WindowState{};
  // While busy the plot may be in the middle of the work (a file loading into a frame), and
  // nothing of it counts: it is not read.
  if (window.Busy) {
    // Only Busy is set. ComputeActionStates then disables every grouped action and returns before
    // any check is computed.
    st_ActionState busy;
    busy.Busy = true;
    Apply(ComputeActionStates(busy));
    return;
  }
  Apply(ComputeActionStates(ReadActionState(plot_, window)));
}

void cls_ActionUpdater::Apply(const st_ActionStates& states) {
  // The drawer itself is changed, so the next ReadActionState reads the slope line as off.
  if (states.SlopeLineOff && plot_.Drawer != nullptr) plot_.Drawer->ViewSlopeLine = false;
  // The loop is bounded by both counts, so the aiCount-sized arrays are never overrun.
  for (int i = 0; i < actions_.Count() && i < aiCount; ++i) {
    QAction* action = actions_.Action(i);
    const auto index = static_cast<std::size_t>(i);
    action->setEnabled(states.Enabled[index]);
    if (states.Checked[index].has_value()) action->setChecked(*states.Checked[index]);
  }
}

void cls_ActionUpdater::RequestUpdate() {
  // Requests made before the queued run collapse into one run.
  if (pending_) return;
  pending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag is cleared before Update runs, so a request made during that run schedules
        // another run.
        pending_ = false;
        Update();
      },
      Qt::QueuedConnection);
}

void cls_ActionUpdater::WatchMenu(QMenu* menu) {
  if (menu != nullptr) connect(menu, &QMenu::aboutToShow, this, [this] { Update(); });
}

void cls_ActionUpdater::LetGo() {
  for (int i = 0; i < actions_.Count() && i < aiCount; ++i)
    if (DependsOnPlotContents(i)) actions_.Action(i)->setEnabled(false);
  RequestUpdate();
}
