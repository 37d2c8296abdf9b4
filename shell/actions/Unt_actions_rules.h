// The enabling and checking rules of the main window's actions: a pure function from a
// plain description of the plot and the window to the enabled and checked state of every
// action, so the rules are tested without a window.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "shell/actions/Unt_actions.h"

// What the rules look at. Frame fields count only with a current frame, track fields only
// with a current track.
struct st_ActionState {
  // The main window.
  bool Busy = false;
  bool DevelopMode = false;
  bool LogVisible = false;
  bool PaneVisible = false;
  // The plot control.
  int FrameCount = 0;
  bool HasCurrentFrame = false;
  bool HasCurrentTrack = false;
  bool HasSelectedObject = false;
  std::uint8_t Mode = 1;  // 1 select, 2 pan, 3 zoom, 4 measure, 5 edit, 6 pen
  bool LockX = false;
  bool LockY = false;
  // The current frame.
  bool LogX = false;
  bool LogY = false;
  bool GridVisible = false;
  bool LegendVisible = false;
  // The current track's drawing style.
  bool MarkPoints = false;
  bool StrokeLines = false;
  bool FillAreas = false;
  bool DrawHistograms = false;
  // The overlay drawer's measure lines.
  bool AbscissaLine = false;
  bool OrdinateLine = false;
  bool SlopeLine = false;
};

struct st_ActionStates {
  std::array<bool, aiCount> Enabled{};
  // The checked state to set; none leaves the action's own (the handler owns it, or the
  // rule does not apply in this state).
  std::array<std::optional<bool>, aiCount> Checked{};
  // The slope line must be switched off: a logarithmic axis has no straight slope.
  bool SlopeLineOff = false;
};

// The rules:
// - busy: every grouped action is disabled and no check changes; actions of no group stay
//   enabled;
// - otherwise the actions that act on the plot's contents follow it (Clear All: a frame;
//   Object properties: a selected object; Lock x/y: more than one frame; the frame
//   commands: a current frame; the logarithmic scale toggles: a current frame and develop
//   mode; the track commands: a current track), Save stays disabled (not built yet),
//   Experimental stuff follows develop mode, and every other action is enabled;
// - with a current frame the grid, legend and scale toggles show its state, and a
//   logarithmic axis switches the slope line off; with a current track its four style
//   toggles show its style; the mode, lock, measure-line, log and pane actions always show
//   their state. The checks of Stay on top, Plot tree and View measure markers are their
//   handlers'.
st_ActionStates ComputeActionStates(const st_ActionState& state);

// Whether an action's enabling depends on the plot's frames, tracks or selected object: the
// actions that a deletion can leave without their object.
bool DependsOnPlotContents(int index);
