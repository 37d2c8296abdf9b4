// The main window's tests: a window on an option file and a temporary folder of the test's
// own, with scripted message boxes. Tests that need more set it in their SetUp before
// MakeForm and undo it in their TearDown after the base's.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

#include "common/Unt_log.h"
#include "platform/qt/GuiApplication.h"
#include "plot/Unt_plotdefaults.h"
#include "shell/main/Unt_mainform.h"
#include "tests/shell/services/tempfolder_fixture.h"
#include "tests/support/TestSupport.h"

namespace tavtest {

class MainFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiApplication();
    cls_Log::ResetForTests();
    // Frames are numbered from 1, as in a program just started (the snapshot puts the count back).
    cls_Frame::RestartNumbering();
    settings.OptionFile = dir.File("Tavrion.ini");
    tempFolder = TestTempFolder(dir.Path());
    settings.TempFolder = tempFolder.get();
  }
  // The window goes first, then the events it left.
  void TearDown() override {
    form.reset();
    QApplication::processEvents();
  }
  void MakeForm() {
    form = std::make_unique<TfrmTavrMain>(settings);
    form->resize(800, 600);
  }
  // Whether a line of the window's log holds `part`.
  bool LogHas(const std::string& part) const {
    for (const std::string& line : form->Log()->Lines->Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  // Taken first and put back last: every window applies its option file to the class-wide
  // defaults and the number separators.
  cls_PlotDefaults defaults;
  TempDir dir;
  std::unique_ptr<cls_TempFolder> tempFolder;
  ScriptedMessageService messages;
  ScopedMessageService scopedMessages{messages};
  st_MainFormSettings settings;
  std::unique_ptr<TfrmTavrMain> form;
};

}  // namespace tavtest
