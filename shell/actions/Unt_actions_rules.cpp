// The enabling and checking rules of the main window's actions.
#include "shell/actions/Unt_actions_rules.h"

#include <initializer_list>

namespace {

// The actions that are enabled only while there is a current frame. DependsOnPlotContents also
// counts them, so any action added here is let go of when a plot object is deleted.
constexpr std::initializer_list<int> kFrameActions = {
    aiRemoveFrame, aiClearFrame, aiFrameProperties, aiAddMarker, aiExportFrameToText, aiExportFrameToMatlab,
    aiFitToAxes,   aiFitToTracks, aiFitToTrack,     aiGotoOrigin, aiLegendToggle,     aiGridToggle,
    aiGridP,       aiGridM,       aiZoomP,          aiZoomM};
// The actions that are enabled only while the current frame has a current track. No index is in
// both lists.
constexpr std::initializer_list<int> kTrackActions = {
    aiRemoveTrack, aiTrackProperties, aiTrackData,        aiMarkPoints,     aiStrokeLines,
    aiFillArea,    aiDrawHistograms,  aiTrackStatistics, aiTrackTransform};

// A linear scan, enough for lists of a few entries.
bool Contains(std::initializer_list<int> list, int index) {
  for (int i : list)
    if (i == index) return true;
  return false;
}

// The enabled state when not busy.
bool EnabledWhenIdle(int index, const st_ActionState& s) {
  // The two lists are tried before the switch, so an index in either list never reaches a case
  // below.
  if (Contains(kFrameActions, index)) return s.HasCurrentFrame;
  if (Contains(kTrackActions, index)) return s.HasCurrentTrack;
  switch (index) {
    case aiClearAll:
      return s.FrameCount > 0;
    case aiFoilObjectProperties:
      return s.HasSelectedObject;
    case aiLockX:
    case aiLockY:
      // Locking an axis needs frames to lock together: with FrameCount 1 both lock actions are
      // disabled.
      return s.FrameCount > 1;
    case aiToggleScaleX:
    case aiToggleScaleY:
      return s.HasCurrentFrame && s.DevelopMode;
    case aiSave:
      return false;
    case aiExperimentalStuff:
      return s.DevelopMode;
    default:
      // Actions with no rule of their own, such as the modes, are enabled whenever the window is
      // idle.
      return true;
  }
}

}  // namespace

// This must name every index whose EnabledWhenIdle rule reads frames, tracks or the selected
// object, so keep the two in step. Save and Experimental stuff are left out because they do not
// depend on the plot.
bool DependsOnPlotContents(int index) {
  return Contains(kFrameActions, index) || Contains(kTrackActions, index) || index == aiClearAll ||
         index == aiFoilObjectProperties || index == aiLockX || index == aiLockY || index == aiToggleScaleX ||
         index == aiToggleScaleY;
}

st_ActionStates ComputeActionStates(const st_ActionState& s) {
  st_ActionStates out;
  const auto& table = ActionTable();
  for (int i = 0; i < aiCount; ++i) {
    const bool grouped = table[static_cast<std::size_t>(i)].Tag != agNone;
    // An action tagged agNone is enabled in every state. A grouped action is disabled while busy
    // and otherwise follows EnabledWhenIdle.
    out.Enabled[static_cast<std::size_t>(i)] = !grouped || (!s.Busy && EnabledWhenIdle(i, s));
  }
  // While busy, every Checked entry stays empty, so Apply changes no check mark.
  if (s.Busy) return out;

  auto check = [&out](int index, bool on) { out.Checked[static_cast<std::size_t>(index)] = on; };
  // A local copy, so that a slope line switched off in this run also shows as unchecked in the
  // same run.
  bool slopeLine = s.SlopeLine;
  if (s.HasCurrentFrame) {
    // For example, with LogY on and the slope line on, SlopeLineOff is set and aiMeasureSlope is
    // shown unchecked.
    if ((s.LogX || s.LogY) && slopeLine) {
      out.SlopeLineOff = true;
      slopeLine = false;
    }
    check(aiGridToggle, s.GridVisible);
    check(aiLegendToggle, s.LegendVisible);
    check(aiToggleScaleX, s.LogX);
    check(aiToggleScaleY, s.LogY);
  }
  if (s.HasCurrentTrack) {
    check(aiMarkPoints, s.MarkPoints);
    check(aiStrokeLines, s.StrokeLines);
    check(aiFillArea, s.FillAreas);
    check(aiDrawHistograms, s.DrawHistograms);
  }
  // Exactly one mode action is checked when Mode is 1 to 6. Any other value leaves all six
  // unchecked.
  check(aiSelectMode, s.Mode == 1);
  check(aiPanMode, s.Mode == 2);
  check(aiZoomMode, s.Mode == 3);
  check(aiMeasureMode, s.Mode == 4);
  check(aiEditMode, s.Mode == 5);
  check(aiPenMode, s.Mode == 6);
  check(aiLockX, s.LockX);
  check(aiLockY, s.LockY);
  check(aiMeasureAbscissa, s.AbscissaLine);
  check(aiMeasureOrdinate, s.OrdinateLine);
  check(aiMeasureSlope, slopeLine);
  check(aiViewLog, s.LogVisible);
  check(aiShowPane, s.PaneVisible);
  return out;
}
