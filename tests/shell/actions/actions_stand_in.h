// Stand-ins of the main window's pieces for the declaration and option tests: the 72
// actions as plain QActions with their "Tag" and "ShortName" properties in the action
// list's order, a main window with a tool bar that records what applying the options asks
// of it, and the warnings a log received.
#pragma once
#include <QAction>
#include <QMainWindow>
#include <QToolBar>
#include <string>
#include <utility>
#include <vector>

#include "common/Unt_log.h"
#include "shell/actions/Unt_applyoptions.h"
#include "shell/actions/Unt_declarations.h"

namespace shelltest {

// Short names and Tags in the order of the action list.
inline const std::vector<std::pair<const char*, int>>& ActionTable() {
  static const std::vector<std::pair<const char*, int>> table = {
      {"StayOnTop", 4},         {"Refresh", 4},          {"Abort", 0},              {"ViewLog", 3},
      {"Snapshot", 4},          {"AddFrame", 5},         {"RemoveFrame", 5},        {"ClearFrame", 5},
      {"FrameProperties", 5},   {"AddMarker", 5},        {"AddText", 0},            {"FoilObjectProperties", 4},
      {"LockX", 4},             {"LockY", 4},            {"ViewTree", 4},           {"ClearAll", 4},
      {"Update", 2},            {"Demo", 2},             {"ExperimentalStuff", 2},  {"Open", 1},
      {"Save", 1},              {"Export", 1},           {"AddTrack", 6},           {"RemoveTrack", 6},
      {"Print", 1},             {"ExportFrameToText", 5}, {"HelpContents", 2},      {"About", 2},
      {"TrackProperties", 6},   {"TrackData", 6},        {"ExportFrameToMatlab", 5}, {"EditOptions", 1},
      {"GotoOrigin", 5},        {"FitToAxes", 5},        {"FitToTracks", 5},        {"FitToTrack", 5},
      {"ToggleScaleX", 5},      {"ToggleScaleY", 5},     {"LegendToggle", 5},       {"GridToggle", 5},
      {"GridP", 5},             {"GridM", 5},            {"SelectMode", 4},         {"EditMode", 4},
      {"PanMode", 4},           {"ZoomMode", 4},         {"MeasureMode", 4},        {"TrackStatistics", 6},
      {"PenMode", 4},           {"Compute", 3},          {"ReadOptions", 1},        {"StoreOptions", 1},
      {"SetDefaults", 1},       {"EasterEgg", 0},        {"ZoomP", 5},              {"ZoomM", 5},
      {"TrackTransform", 6},    {"MarkPoints", 6},       {"StrokeLines", 6},        {"FillArea", 6},
      {"DrawHistograms", 6},    {"MeasureAbscissa", 4},  {"MeasureOrdinate", 4},    {"MeasureSlope", 4},
      {"ShowPane", 3},          {"TextEditor", 3},       {"SetStylePlain", 1},      {"SetStylePSpice", 1},
      {"Exit", 0},              {"ViewMeasureMarkers", 4}, {"TrySomething", 0},     {"CopyGrid", 0},
  };
  return table;
}

// The actions, children of the owner, with a count of how often each was triggered.
class StandInActions {
public:
  explicit StandInActions(QObject* owner) {
    for (const auto& [name, tag] : ActionTable()) {
      auto* action = new QAction(QString::fromUtf8(name), owner);
      action->setObjectName(QString("act") + name);
      action->setProperty("Tag", tag);
      action->setProperty("ShortName", QString::fromUtf8(name));
      QObject::connect(action, &QAction::triggered, [this, name = std::string(name)] { Triggered.push_back(name); });
      actions.push_back(action);
    }
  }
  st_ActionList List() const {
    return {[this] { return static_cast<int>(actions.size()); },
            [this](int i) { return i >= 0 && i < static_cast<int>(actions.size()) ? actions[i] : nullptr; }};
  }
  QAction* operator[](const std::string& name) const {
    for (QAction* a : actions)
      if (a->property("ShortName").toString().toStdString() == name) return a;
    return nullptr;
  }
  int IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < actions.size(); ++i)
      if (actions[i]->property("ShortName").toString().toStdString() == name) return static_cast<int>(i);
    return -99;
  }

  std::vector<QAction*> actions;
  std::vector<std::string> Triggered;
};

// A main window that keeps what the options pushed into it.
class StandInWindow : public QMainWindow, public IOptionsWindow {
public:
  StandInWindow() : Toolbar(addToolBar("tobMain")), Actions(this) {}

  void ShowMainMenu(bool shown) override { MenuShown = shown; }
  void SetFormColor(TColor color) override { FormColor = color; }
  QToolBar& MainToolbar() override { return *Toolbar; }
  void SetContextMenus(const MenuIndices& object, const MenuIndices& frame, const MenuIndices& track) override {
    ObjectMenu = object;
    FrameMenu = frame;
    TrackMenu = track;
    Calls.push_back("SetContextMenus");
  }
  int StatusBarPointSize() const override { return PointSize; }
  void SetStatusBarLayout(const st_StatusBarLayout& layout) override {
    StatusBar = layout;
    Calls.push_back("SetStatusBarLayout");
  }
  void SetPaneQuantities(const std::vector<std::string>& names) override {
    PaneNames = names;
    Calls.push_back("SetPaneQuantities");
  }
  void BindPaneQuantities() override { Calls.push_back("BindPaneQuantities"); }

  QToolBar* Toolbar;
  StandInActions Actions;
  bool MenuShown = false;
  TColor FormColor = 0;
  MenuIndices ObjectMenu, FrameMenu, TrackMenu;
  int PointSize = 8;
  st_StatusBarLayout StatusBar;
  std::vector<std::string> PaneNames;
  std::vector<std::string> Calls;
};

// The texts of the log's entries of one kind in order ("(!) " warnings, "(X) " errors): a
// sub-line's text, or a main entry's caption, "  --  " and detail.
inline std::vector<std::string> EntriesMarked(const cls_Log& log, const std::string& mark) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < log.Lines->Count(); ++i) {
    const std::string& line = (*log.Lines)[i];
    const std::size_t at = line.find(mark);
    if (at == std::string::npos) continue;
    std::string text = line.substr(at + mark.size());
    if (text.rfind("  --  ", 0) == 0) text.erase(0, 6);
    found.push_back(text);
  }
  return found;
}

inline std::vector<std::string> Warnings(const cls_Log& log) { return EntriesMarked(log, "(!) "); }
inline std::vector<std::string> Errors(const cls_Log& log) { return EntriesMarked(log, "(X) "); }

}  // namespace shelltest
