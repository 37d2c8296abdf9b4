// The main window's Track transform and About actions: the window opened over the busy
// state and deleted afterwards, and the about window's wait ended by Exit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "platform/qt/GuiApplication.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "shell/windows/Unt_about.h"
#include "shell/actions/Unt_actions.h"
#include "shell/main/Unt_mainform.h"
#include "shell/windows/Unt_tracktransform.h"
#include "tests/shell/main/mainform_fixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Collects every top-level widget that casts to T, in the order QApplication lists them; an empty
// vector means no such window exists at that moment.
template <class T>
std::vector<T*> WindowsOf() {
  std::vector<T*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<T*>(w)) found.push_back(window);
  return found;
}

// Runs `work` on the window once it is open and `ready` (the busy state and the fade let
// events run before that), looking every 10 ms, at most 500 times.
template <class T>
void WhenOpen(QObject* context, std::function<void(T*)> work, std::function<bool(T*)> ready = {}) {
  auto* poll = new QTimer(context);
  // The count lives in shared storage because the slot lambda is not mutable and is called once
  // per timeout; each miss adds one, and 500 misses at 10 ms, about 5 s, delete the timer without
  // ever running work.
  auto tries = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, context, [poll, tries, work, ready] {
    const std::vector<T*> open = WindowsOf<T>();
    // A window that exists but is not yet visible, or whose ready check fails, counts as a miss;
    // only the first window found is looked at.
    if (open.empty() || !open[0]->isVisible() || (ready && !ready(open[0]))) {
      if (++*tries >= 500) poll->deleteLater();
      return;
    }
    // Stopping before work matters: work may close the window or run another action, and any event
    // loop it spins would otherwise fire this slot again.
    poll->stop();
    poll->deleteLater();
    work(open[0]);
  });
  poll->start(10);
}

// Used as the ready check so the about tests act only once the window has entered its wait.
bool AboutWaits(TfrmAbout* about) { return about->Waiting(); }

class MainFormTransformTest : public tavtest::MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    MakeForm();
  }
};

TEST_F(MainFormTransformTest, TrackTransformRunsOverTheBusyStateAndIsDeleted) {
  cls_Frame* frame = form->Plot()->AppendFrame();
  auto* track = new cls_DataFnTrack("speed");
  for (int i = 0; i < 3; ++i) track->AddSample(i, i);
  frame->AddTrack(track);
  bool busyInside = false, actionsOffInside = false;
  std::string status;
  // The check runs from inside RunAction below, while its window is open; results are copied out
  // and checked only after RunAction returns.
  WhenOpen<TfrmTrackTransform>(form.get(), [&](TfrmTrackTransform* transform) {
    EXPECT_EQ(WindowsOf<TfrmTrackTransform>().size(), 1u);
    EXPECT_TRUE(transform->isModal());
    EXPECT_EQ(transform->parentWidget(), form.get());
    busyInside = form->IsBusy();
    actionsOffInside = !form->Actions()->Action(aiFitToAxes)->isEnabled();
    transform->pagOperations->setCurrentIndex(0);
    transform->edtScale->setText("3");
    transform->btnDoClick();
    status = transform->StatusText();
    transform->close();
  });
  form->RunAction(aiTrackTransform);
  EXPECT_TRUE(busyInside);
  EXPECT_TRUE(actionsOffInside);
  EXPECT_EQ(status, "Done");
  EXPECT_FALSE(form->IsBusy());
  // Scale 3 on the samples 0, 1, 2 gives 0, 3, 6.
  EXPECT_EQ(track->YValues(), (std::vector<double>{0, 3, 6}));
  // Lets queued deletions run before the open windows are counted.
  QApplication::processEvents();
  EXPECT_TRUE(WindowsOf<TfrmTrackTransform>().empty());
}

TEST_F(MainFormTransformTest, ExitWhileTheAboutWindowWaitsEndsTheWait) {
  bool waiting = false;
  WhenOpen<TfrmAbout>(form.get(), [&](TfrmAbout* about) {
    // Read before Exit is run, since Exit ends the wait.
    waiting = about->Waiting() && about->Alpha() == TfrmAbout::MaxAlpha;
    EXPECT_EQ(about->parentWidget(), form.get());
    form->RunAction(aiExit);
  }, AboutWaits);
  form->RunAction(aiAbout);  // returns: the wait has ended
  EXPECT_TRUE(waiting);
  QApplication::processEvents();
  EXPECT_TRUE(WindowsOf<TfrmAbout>().empty());
}

TEST_F(MainFormTransformTest, ClickClosesTheAboutWindowAndTheActionDeletesIt) {
  // A click on the background ends the wait, so RunAction below returns.
  WhenOpen<TfrmAbout>(form.get(), [](TfrmAbout* about) { about->pbxBackgroundClick(); }, AboutWaits);
  form->RunAction(aiAbout);
  QApplication::processEvents();
  EXPECT_TRUE(WindowsOf<TfrmAbout>().empty());
  EXPECT_TRUE(messages.Boxes.empty());  // a built action: no "Not yet implemented" box
}

}  // namespace
