// The option applier on stand-ins, for the tests of applying the options and the shortcuts:
// a plot control on a scripted window, an option set with its defaults, the stand-in main
// window with its 72 actions, all on one log.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "options/Unt_optionsset.h"
#include "platform/qt/GuiApplication.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrion.h"
#include "shell/actions/Unt_applyoptions.h"
#include "tests/shell/actions/actions_stand_in.h"
#include "tests/support/ScriptedPlotWindow.h"

namespace shelltest {

class OptionsApplierTest : public ::testing::Test {
protected:
  explicit OptionsApplierTest(const std::string& exeFolder) {
    EnsureGuiApplication();
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("test", nullptr);
    plot = std::make_unique<cls_Tavrion>(plotWindow, log.get());
    options = std::make_unique<cls_OptionsSet>(log.get());
    window = std::make_unique<StandInWindow>();
    applier = std::make_unique<cls_OptionsApplier>(*options, *plot, *window, window->Actions.List(), log.get(),
                                                   exeFolder);
  }
  // Applies on a fresh log, so that the warnings are those of this application.
  void Apply() {
    log->Clear();
    applier->ApplyOptions();
  }
  std::vector<std::string> Warnings() const { return shelltest::Warnings(*log); }

  // Taken before anything is made and put back after everything is gone: applying the
  // options writes the class-wide defaults and the number separators.
  cls_PlotDefaults defaults;
  tavtest::ScriptedPlotWindow plotWindow;
  std::unique_ptr<cls_Log> log;
  std::unique_ptr<cls_Tavrion> plot;
  std::unique_ptr<cls_OptionsSet> options;
  std::unique_ptr<StandInWindow> window;
  std::unique_ptr<cls_OptionsApplier> applier;
};

}  // namespace shelltest
