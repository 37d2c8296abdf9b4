// The main window's track transform and about actions: each opens its window, waits for
// it and deletes it. Nothing of the plot is kept across their event loops but the control.
#include <QPointer>

#include "plot/Unt_tavrion.h"
#include "shell/windows/Unt_about.h"
#include "shell/main/Unt_mainform.h"
#include "shell/windows/Unt_tracktransform.h"

namespace {

// Leaves the busy state also when the window raised.
class TBusyScope {
public:
  explicit TBusyScope(TfrmTavrMain& form) : form_(form) { form_.SetBusy(true); }
  ~TBusyScope() { form_.SetBusy(false); }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

private:
  TfrmTavrMain& form_;
};

}  // namespace

void TfrmTavrMain::actTrackTransformExecute() {
  {
    TBusyScope busy(*this);
    // Guarded: closing the program while the window is open deletes it with this one.
    QPointer<TfrmTrackTransform> form = new TfrmTrackTransform(
        this, plot, [this](unsigned command, std::uint32_t data) { HelpRequest(command, data); });
    form->exec();
    delete form.data();
  }
  plot->Invalidate();
}

void TfrmTavrMain::actAboutExecute() {
  QPointer<TfrmAbout> about = new TfrmAbout(this, thisExe_);
  about->FadeIn(200);
  if (about) about->WaitForClose();
  delete about.data();
}
