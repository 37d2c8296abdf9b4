// The main window's properties actions: the window on the selected object, the current
// frame or track, the option file stored only on Yes, and the double click that opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/Unt_log.h"
#include "options/Unt_optionsset.h"
#include "platform/qt/GuiApplication.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "shell/actions/Unt_actions.h"
#include "shell/actions/Unt_actions_update.h"
#include "shell/main/Unt_mainform.h"
#include "shell/main/Unt_mainform_panes.h"
#include "shell/main/Unt_properties.h"
#include "tests/shell/main/mainform_fixture.h"
#include "tests/support/PlotTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// What the scripted run of the window saw.
struct st_Seen {
  int Runs = 0;
  std::string Node;  // the selected node's text, "" for none
  std::size_t Pages = 0;
  int Nodes = 0;
};

class MainFormPropsTest : public tavtest::MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    cls_Frame::RestartNumbering();
    MakeForm();
  }
  void TearDown() override {
    SetPropertiesRunner(nullptr);
    MainFormTest::TearDown();
  }
  cls_Frame* AddFrame() {
    cls_Frame* frame = form->Plot()->AppendFrame();
    tavtest::LoadDataFile(*frame, tavtest::DataPath("data/several_ordinates.txt"));
    return frame;
  }
  // Runs the window by `script`, noting what it opened on.
  void Script(std::function<int(TfrmProperties&)> script) {
    SetPropertiesRunner([this, script](TfrmProperties& window) {
      ++seen.Runs;
      QTreeWidgetItem* node = window.treePlot->currentItem();
      seen.Node = node != nullptr ? node->text(0).toStdString() : "";
      seen.Pages = window.pages.size();
      int count = 0;
      for (QTreeWidgetItemIterator it(window.treePlot); *it != nullptr; ++it) ++count;
      seen.Nodes = count;
      return script(window);
    });
  }
  std::string IniText() const {
    std::ifstream in(settings.OptionFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  st_Seen seen;
};

TEST_F(MainFormPropsTest, ActionsOpenTheWindowOnTheirObject) {
  Script([](TfrmProperties& w) {
    w.btnDiscard->click();
    return w.result();
  });
  // Without a frame: only the plot node, no pages.
  form->RunAction(aiTrackProperties);
  EXPECT_EQ(seen.Runs, 1);
  EXPECT_EQ(seen.Node, "");
  EXPECT_EQ(seen.Nodes, 1);
  EXPECT_EQ(seen.Pages, 0u);

  cls_Frame* frame = AddFrame();
  frame->CurrentTrack = frame->FindTrackByName("b");
  struct Case {
    int action;
    const char* node;
  } cases[] = {{aiFrameProperties, "Frame1"}, {aiTrackProperties, "b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    form->RunAction(c.action);
    EXPECT_EQ(seen.Node, c.node);
    EXPECT_EQ(seen.Pages, 2u);
  }
  // Nothing selected: no window.
  const int runs = seen.Runs;
  form->Plot()->SelectedObject = nullptr;
  form->RunAction(aiFoilObjectProperties);
  EXPECT_EQ(seen.Runs, runs);
  form->Plot()->SelectedObject = frame->Legend;
  form->RunAction(aiFoilObjectProperties);
  EXPECT_EQ(seen.Runs, runs + 1);
  EXPECT_EQ(seen.Node, "Legend");
  // Answered No: nothing stored.
  EXPECT_FALSE(std::filesystem::exists(settings.OptionFile));
  EXPECT_TRUE(messages.Boxes.empty());
}

TEST_F(MainFormPropsTest, DoubleClickOpensTheSelectedObjectOnceTheClickIsOver) {
  cls_Frame* frame = AddFrame();
  Script([](TfrmProperties& w) {
    w.btnDiscard->click();
    return w.result();
  });
  form->Plot()->SelectedObject = frame->Grid;
  ASSERT_FALSE(form->Plot()->OnObjectDblClick.Empty());
  form->Plot()->OnObjectDblClick(*form->Plot());
  EXPECT_EQ(seen.Runs, 0);
  QApplication::processEvents();
  EXPECT_EQ(seen.Runs, 1);
  EXPECT_EQ(seen.Node, "Grid");
}

// The actions and an open properties window both hear the plot delete a frame; once the
// window has gone, the actions still hear the next deletion.
TEST_F(MainFormPropsTest, TheActionsAndAnOpenWindowBothHearADeletion) {
  cls_Frame* first = AddFrame();
  cls_Frame* second = AddFrame();
  cls_Tavrion& plot = *form->Plot();
  QAction* removeFrame = form->Actions()->Action(aiRemoveFrame);
  plot.CurrentFrame = plot.FindFrame(first);
  const std::size_t listeners = plot.OnObjectDeleted.Count();
  Script([&](TfrmProperties& w) {
    EXPECT_EQ(plot.OnObjectDeleted.Count(), listeners + 1);
    form->ActionUpdater()->Update();
    EXPECT_TRUE(removeFrame->isEnabled());
    plot.RemoveFrame(plot.FindFrame(first));
    // Both at once: the frame's pages closed, the actions on the plot's contents let go.
    EXPECT_TRUE(w.pages.empty());
    EXPECT_FALSE(removeFrame->isEnabled());
    w.btnDiscard->click();
    return w.result();
  });
  form->RunAction(aiFrameProperties);
  ASSERT_EQ(seen.Runs, 1);
  EXPECT_EQ(seen.Node, "Frame1");
  EXPECT_EQ(seen.Pages, 2u);
  EXPECT_EQ(plot.OnObjectDeleted.Count(), listeners);
  form->ActionUpdater()->Update();
  ASSERT_TRUE(removeFrame->isEnabled());
  plot.RemoveFrame(plot.FindFrame(second));
  EXPECT_FALSE(removeFrame->isEnabled());
}

TEST_F(MainFormPropsTest, YesStoresTheDefaultsInTheOptionFile) {
  cls_Frame* frame = AddFrame();
  Script([](TfrmProperties& w) {
    auto* style = dynamic_cast<cls_FoilObjectEdit*>(w.pages.at(1).get());
    style->cbxLineWeight->setEditText("3");
    w.chkSetAsDefault->setChecked(true);
    w.btnApply->click();
    return w.result();
  });
  form->RunAction(aiFrameProperties);
  EXPECT_EQ(frame->LineWeight, 3);
  EXPECT_EQ(form->OptionSet()->FrameBorder.Value, 3);
  EXPECT_NE(IniText().find("FrameBorder=3"), std::string::npos);
}

TEST_F(MainFormPropsTest, AWindowClosedByItsTitleBarStoresNothing) {
  AddFrame();
  const int border = form->OptionSet()->FrameBorder.Value;
  Script([](TfrmProperties& w) {
    auto* style = dynamic_cast<cls_FoilObjectEdit*>(w.pages.at(1).get());
    style->cbxLineWeight->setEditText("4");
    w.chkSetAsDefault->setChecked(true);
    // Leaving the frame applies it and writes its defaults, for as long as the window is open.
    QTreeWidgetItem* axes = nullptr;
    for (QTreeWidgetItemIterator it(w.treePlot); *it != nullptr; ++it)
      if ((*it)->text(0) == "Axes") axes = *it;
    w.treePlot->setCurrentItem(axes);
    return static_cast<int>(mrCancel);
  });
  form->RunAction(aiFrameProperties);
  EXPECT_EQ(form->OptionSet()->FrameBorder.Value, border);
  EXPECT_FALSE(std::filesystem::exists(settings.OptionFile));
}

}  // namespace
