// The main window's busy state: the count that brackets long work, the actions it disables,
// the progress bar and its reports, the pending events run during the work, the queue of
// work that waits for the busy state and nested loops to end, and the abort request.
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <exception>

#include "common/Unt_log.h"
#include "options/Unt_optionsset.h"
#include "platform/Dialogs.h"
#include "platform/SafeFile.h"
#include "platform/ShortCuts.h"
#include "plot/Unt_tavrion.h"
#include "shell/main/Unt_mainform.h"

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// How often pending events run during long work that reports progress, in milliseconds;
// after a run that took long, how many times its duration the next one waits, and the most
// it waits (an Abort pressed meanwhile is heard that late at worst).
constexpr int kProgressEventsMs = 50;
constexpr int kSlowEventsWait = 4;
constexpr int kSlowEventsCeilingMs = 250;

int TagOf(const QAction* action) { return action->property("Tag").toInt(); }

// QProgressBar repaints at once on a change, and a repaint paints whatever else of the
// window waits to be painted (the plot with the tracks of a file just read): the bar's value
// is set quietly and the bar painted when the events run.
void SetBarValue(QProgressBar* bar, int percent) {
  bar->setUpdatesEnabled(false);
  bar->setValue(std::clamp(percent, 0, 100));
  bar->setUpdatesEnabled(true);
}

}  // namespace

void TfrmTavrMain::SetBusy(bool on) {
  if (on) {
    if (++busyCount_ == 1) EnterBusy();
    return;
  }
  if (busyCount_ == 0) return;
  if (--busyCount_ == 0) LeaveBusy();
}

void TfrmTavrMain::EnterBusy() {
  // At once, before any pending event can run: a click on a tagged action during the
  // work must find it disabled.
  // The action list makes its actions as the window's own children: a walk over them alone
  // leaves out what piles up under the bars during long work (their layout animations, gone
  // only when the work returns to the event loop), which made each entry slower than the last.
  enabledAtEntry_.clear();
  for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
    if (TagOf(action) == 0) continue;
    enabledAtEntry_.emplace_back(QPointer<QAction>(action), action->isEnabled());
    action->setEnabled(false);
  }
  SetBarValue(barProgress, 0);
  barProgress->setToolTip(FromUtf8(log_->Line));
  barProgress->show();
  log_->Entry("Busy", "To Abort press " + ShortCutToText(options_->Abort.Value));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The window shows the busy state before the work begins. Busy periods that follow each
  // other closely (a list of files, one period each) repaint only when the events are due,
  // as the progress reports do: a repaint at every entry would draw the whole plot once per
  // file, which grows with the tracks of the files before.
  RunEventsWhenDue(true);
}

void TfrmTavrMain::LeaveBusy() {
  // Quietly: a repaint here would paint the whole window at the end of every file of a list.
  SetBarValue(barProgress, 0);
  barProgress->setToolTip(FromUtf8(log_->Line));
  barProgress->hide();
  if (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  UpdateActions();
  enabledAtEntry_.clear();
  if (plot != nullptr) plot->Invalidate();
  // A request that the work did not take is dropped with it; a list of paths under way
  // still sees it before its next path.
  if (workDepth_ == 0) abortRequest_ = false;
  RunQueuedWork();
  if (closePending_ && !IsBusy()) {
    closePending_ = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

void TfrmTavrMain::UpdateActions() {
  for (const auto& [action, enabled] : enabledAtEntry_)
    if (action != nullptr) action->setEnabled(enabled);
  // The action list's own states follow its rules.
  RunActionUpdate();
}

bool TfrmTavrMain::InNestedLoop() const {
  return TModalLoop::Depth() > 0 || QThread::currentThread()->loopLevel() > 1 ||
         QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

bool TfrmTavrMain::MustQueue() const { return IsBusy() || runningQueue_ || InNestedLoop(); }

void TfrmTavrMain::Queue(std::function<void()> work) {
  queued_.push_back(std::move(work));
  // While busy the last leave runs it; otherwise the timer, once no nested loop holds it.
  if (!IsBusy() && !runningQueue_) queueTimer_->start();
}

void TfrmTavrMain::RunQueuedWork() {
  if (runningQueue_) return;
  runningQueue_ = true;
  while (!queued_.empty() && !IsBusy() && !InNestedLoop()) {
    std::function<void()> work = std::move(queued_.front());
    queued_.pop_front();
    try {
      work();
    } catch (const std::exception& e) {
      HandleException(e.what(), false);
    }
  }
  runningQueue_ = false;
  if (!queued_.empty() && !IsBusy()) queueTimer_->start();
}

void TfrmTavrMain::OnProgress(int percent, bool& abort) {
  SetBarValue(barProgress, percent);
  // Runs inside the parser's and the plot's long work: the events (a paint of the bar, a
  // menu, a drop to queue) run at most every kProgressEventsMs, so that a short read is not
  // slowed by them and a long one still answers.
  RunEventsWhenDue();
  if (abortRequest_) {
    abort = true;
    abortRequest_ = false;
  }
}

void TfrmTavrMain::RunEventsWhenDue(bool repaintWindow) {
  const auto now = std::chrono::steady_clock::now();
  if (now - eventsRun_ < EventsInterval(eventsTook_)) return;
  if (repaintWindow) repaint();
  QApplication::processEvents();
  eventsRun_ = std::chrono::steady_clock::now();
  eventsTook_ = eventsRun_ - now;
}

std::chrono::steady_clock::duration TfrmTavrMain::EventsInterval(std::chrono::steady_clock::duration lastRun) {
  // A run that took long (a paint of many tracks) makes the next one wait four times as
  // long: long work then spends at most about a fifth of its time on the events, and a list
  // of files is not slowed by a paint per file that grows with the tracks before. The
  // ceiling keeps the window answering after a run of seconds (a repaint of a heavy plot).
  const std::chrono::steady_clock::duration floor = std::chrono::milliseconds(kProgressEventsMs);
  const std::chrono::steady_clock::duration ceiling = std::chrono::milliseconds(kSlowEventsCeilingMs);
  return std::clamp<std::chrono::steady_clock::duration>(kSlowEventsWait * lastRun, floor, ceiling);
}

void TfrmTavrMain::RequestAbort() {
  if (IsBusy() || workDepth_ > 0) abortRequest_ = true;
}

void TfrmTavrMain::RunWork(const std::function<void()>& work) {
  struct Depth {
    TfrmTavrMain& form;
    explicit Depth(TfrmTavrMain& f) : form(f) { ++form.workDepth_; }
    ~Depth() {
      if (--form.workDepth_ == 0 && !form.IsBusy()) form.abortRequest_ = false;
    }
  } depth(*this);
  work();
}

bool TfrmTavrMain::TakeAbortRequest() {
  if (!abortRequest_) return false;
  abortRequest_ = false;
  return true;
}

void TfrmTavrMain::BeginWriteWait() { SetBusy(true); }

bool TfrmTavrMain::OnWriteWait() {
  RunEventsWhenDue();
  return !TakeAbortRequest();
}

void TfrmTavrMain::EndWriteWait() {
  QTimer::singleShot(0, this, [this] { SetBusy(false); });
}

void TfrmTavrMain::OnGraphicProgress(int stage, int percent, const std::string& message) {
  SetBarValue(barProgress, stage == 2 ? 0 : percent);
  if (!message.empty()) SetStatusText(message, -1);
  // Pictures are saved inside the busy state, where the events may run.
  if (IsBusy()) RunEventsWhenDue();
}
