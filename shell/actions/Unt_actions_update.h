// The update run of the main window's actions: reads the plot control and the window's
// state, computes the enabled and checked states by the rules and applies them to the
// actions. It runs from a timer, before each menu it watches shows, after every action, and
// when the plot deletes a frame or a track (which first lets go of the actions that act on
// the plot's contents at once, also in a menu already open).
//
// The main window wires the pieces so: the actions (cls_MainActions) on the window; an
// updater on them and the plot control, told the window's state; the context menus
// (cls_ContextMenus) and the main menu (BuildMainMenu) given the updater; a listener on
// the plot's OnContextPopup calling cls_ContextMenus::Show; the window's UpdateActions hook
// calling Update, and a listener on OnStateChanged calling RequestUpdate (a new selection
// shows at once). The updater goes first when the window closes.
#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

#include "platform/Signal.h"
#include "shell/actions/Unt_actions.h"
#include "shell/actions/Unt_actions_rules.h"

class QMenu;
class cls_Tavrion;

// What the rules need of the main window.
struct st_WindowState {
  bool Busy = false;
  bool DevelopMode = false;
  bool LogVisible = false;
  bool PaneVisible = false;
};

// The state the rules read, from the plot control and the window.
st_ActionState ReadActionState(const cls_Tavrion& plot, const st_WindowState& window);

class cls_ActionUpdater : public QObject {
  Q_OBJECT
public:
  // The interval of the timed run, in milliseconds.
  static constexpr int TimerInterval = 250;

  // Neither `actions` nor `plot` is owned; the updater must go before either of them (its
  // runs read both; it listens to the plot's OnObjectDeleted until it goes). `window` tells
  // the window's state at each run; without it the window counts as idle with the log, the
  // pane and develop mode off.
  cls_ActionUpdater(cls_MainActions& actions, cls_Tavrion& plot, std::function<st_WindowState()> window,
                    QObject* parent = nullptr);
  ~cls_ActionUpdater() override;

  // One update run now.
  void Update();
  // Applies computed states to the actions (and switches the slope line off when told).
  void Apply(const st_ActionStates& states);
  // An update run at the next turn of the event loop; several requests make one run.
  void RequestUpdate();
  // Runs the update before the menu shows.
  void WatchMenu(QMenu* menu);
  // An object of the plot is about to go: disables at once every action that acts on the
  // plot's contents, then requests an update run, which enables what still has its object.
  void LetGo();

  QTimer& Timer() { return timer_; }

private:
  cls_MainActions& actions_;
  cls_Tavrion& plot_;
  std::function<st_WindowState()> window_;
  QTimer timer_;
  bool pending_ = false;
  TConnection objectDeleted_;
};
