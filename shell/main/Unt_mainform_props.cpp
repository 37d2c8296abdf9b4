// The main window's properties actions: the properties window on the selected object, the
// current frame or the current track, and the option file stored when it answers Yes.
#include <memory>

#include "options/Unt_optionsset.h"
#include "platform/Dialogs.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "shell/main/Unt_mainform.h"
#include "shell/main/Unt_properties.h"

void TfrmTavrMain::actFoilObjectPropertiesExecute() {
  if (plot->SelectedObject != nullptr) ShowPropertiesOf(plot->SelectedObject);
}

void TfrmTavrMain::actFramePropertiesExecute() { ShowPropertiesOf(plot->GetCurrentFrame()); }

void TfrmTavrMain::actTrackPropertiesExecute() {
  ShowPropertiesOf(plot->GetCurrentTrack());
}

void TfrmTavrMain::ShowPropertiesOf(cls_FoilObject* object) {
  // Neither the object nor anything of the plot but the control itself is used once the
  // window has run: its loop may have run other work.
  auto window = std::make_unique<TfrmProperties>(this, object, plot, options_.get());
  const int answer = RunPropertiesWindow(*window);
  try {
    // "Set as default" was checked: the option file receives the defaults just written.
    if (answer == mrYes) options_->Store(options_->List, GetIniFilePath());
  } catch (...) {
    window.reset();
    plot->Invalidate();
    throw;
  }
  window.reset();
  plot->Invalidate();
  RefreshPlotTree();
}
