// A plot control on a scripted window with the main window's actions, their update run and
// their menus on a plain widget, for the tests of the shell's actions.
#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "platform/qt/GuiApplication.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "shell/actions/Unt_actions.h"
#include "shell/actions/Unt_actions_menus.h"
#include "shell/actions/Unt_actions_update.h"
#include "tests/support/ScriptedPlotWindow.h"

namespace actionstest {

class ActionsFixture : public ::testing::Test {
public:
  void SetUp() override {
    EnsureGuiApplication();
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("test", nullptr);
    control = std::make_unique<cls_Tavrion>(window, log.get());
    owner = std::make_unique<QWidget>();
    actions = std::make_unique<cls_MainActions>(owner.get());
    updater = std::make_unique<cls_ActionUpdater>(*actions, *control, [this] { return windowState; });
    menus = std::make_unique<cls_ContextMenus>(*actions, owner.get(), updater.get());
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(w)) menu->hide();
    menus.reset();
    updater.reset();
    actions.reset();
    owner.reset();
    control.reset();
    QApplication::processEvents();
  }

  // Two frames in one row, the first current with the tracks "a" and "b" ("a" current),
  // the second with "c".
  void TwoFrames() {
    for (int i = 0; i < 2; ++i) {
      auto* frame = new cls_Frame(control.get());
      control->Frames.push_back(frame);
    }
    control->Rows = {2};
    control->CurrentFrame = control->Frames.begin();
    control->ArrangeFrames();
    AddTrack(Frame(0), "a");
    AddTrack(Frame(0), "b");
    AddTrack(Frame(1), "c");
    Frame(0)->CurrentTrack = Frame(0)->Tracks.begin();
  }
  cls_Frame* Frame(std::size_t index) {
    auto it = control->Frames.begin();
    std::advance(it, index);
    return *it;
  }
  static cls_DataFnTrack* AddTrack(cls_Frame* frame, const std::string& name) {
    auto* track = new cls_DataFnTrack(name);
    track->AddSample(0, 1);
    track->AddSample(1, 3);
    frame->AddTrack(track);
    return track;
  }
  void SelectCurrentTrack() {
    cls_Frame* frame = control->GetCurrentFrame();
    control->SelectedObject = *frame->CurrentTrack;
    control->SelectedKind = fotTrack;
  }
  bool Enabled(int index) const { return actions->Action(index)->isEnabled(); }
  bool Checked(int index) const { return actions->Action(index)->isChecked(); }

  // A declaration as the menus keep it (last entry first) from short names; "-" is a
  // separator.
  static std::vector<std::int32_t> Kept(const std::vector<std::string>& names) {
    std::vector<std::int32_t> kept;
    for (auto it = names.rbegin(); it != names.rend(); ++it) kept.push_back(*it == "-" ? -1 : FindActionIndex(*it));
    return kept;
  }
  // The items of a menu: the actions' short names, "-" for separators, ">" + title for a
  // submenu.
  static std::vector<std::string> ItemsOf(const QMenu* menu) {
    std::vector<std::string> items;
    for (const QAction* a : menu->actions()) {
      if (a->isSeparator())
        items.push_back("-");
      else if (a->menu() != nullptr)
        items.push_back(">" + a->text().toStdString());
      else
        items.push_back(a->property("ShortName").toString().toStdString());
    }
    return items;
  }

  tavtest::ScriptedPlotWindow window;
  std::unique_ptr<cls_Log> log;
  std::unique_ptr<cls_Tavrion> control;
  std::unique_ptr<QWidget> owner;
  std::unique_ptr<cls_MainActions> actions;
  std::unique_ptr<cls_ActionUpdater> updater;
  std::unique_ptr<cls_ContextMenus> menus;
  st_WindowState windowState;
};

}  // namespace actionstest
