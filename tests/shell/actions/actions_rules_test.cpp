// The enabling and checking rules of the main window's actions, as a function of plain
// plot and window states.
#include "shell/actions/Unt_actions_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The index must lie inside ActionTable; the names there carry the "act" prefix.
std::string NameOf(int index) { return ActionTable()[static_cast<std::size_t>(index)].Name; }

// Names of all aiCount actions left disabled, sorted so each case compares sets rather than rule
// order.
std::vector<std::string> Disabled(const st_ActionStates& states) {
  std::vector<std::string> names;
  for (int i = 0; i < aiCount; ++i)
    if (!states.Enabled[static_cast<std::size_t>(i)]) names.push_back(NameOf(i));
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Actions that need a current frame: every one of them is disabled in both no-frame cases.
const std::vector<std::string> kFrameActions = {
    "actRemoveFrame", "actClearFrame",  "actFrameProperties", "actAddMarker", "actExportFrameToText",
    "actExportFrameToMatlab", "actFitToAxes", "actFitToTracks", "actFitToTrack", "actGotoOrigin",
    "actLegendToggle", "actGridToggle", "actGridP", "actGridM", "actZoomP", "actZoomM"};
// Actions that need a current track: every one is disabled until a track is selected.
const std::vector<std::string> kTrackActions = {
    "actRemoveTrack", "actTrackProperties", "actTrackData",      "actMarkPoints",   "actStrokeLines",
    "actFillArea",    "actDrawHistograms",  "actTrackStatistics", "actTrackTransform"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The default state: no frame, no track, no selection, mode 0, nothing busy.
st_ActionState NoFrame() { return {}; }
st_ActionState FrameWithoutTrack() {
  st_ActionState s;
  s.FrameCount = 1;
  s.HasCurrentFrame = true;
  return s;
}
// Two frames, so the rules see more than one frame, with a current track that is also the selected
// object.
st_ActionState TrackSelected() {
  st_ActionState s = FrameWithoutTrack();
  s.FrameCount = 2;
  s.HasCurrentTrack = true;
  s.HasSelectedObject = true;
  return s;
}

TEST(ActionRules, EnablingFollowsThePlotState) {
  struct Case {
    const char* name;
    st_ActionState state;
    std::vector<std::string> disabled;
  };
  st_ActionState develop = FrameWithoutTrack();
  develop.DevelopMode = true;
  st_ActionState developNoFrame;
  developNoFrame.DevelopMode = true;
  st_ActionState logAxes = TrackSelected();
  logAxes.LogX = logAxes.LogY = true;
  st_ActionState busy = TrackSelected();
  busy.Busy = true;
  busy.DevelopMode = true;
  // Save and ExperimentalStuff are disabled in every case outside develop mode; develop mode
  // enables ExperimentalStuff but not Save.
  const std::vector<std::string> always = {"actSave", "actExperimentalStuff"};
  const std::vector<std::string> scales = {"actToggleScaleX", "actToggleScaleY"};
  const std::vector<std::string> locks = {"actLockX", "actLockY"};
  std::vector<std::string> busyDisabled;
  // Every action whose Tag is not agNone; a busy state disables exactly these.
  for (const auto& row : ActionTable())
    if (row.Tag != agNone) busyDisabled.push_back(row.Name);
  const Case cases[] = {
      {"no frame", NoFrame(),
       Join({kFrameActions, kTrackActions, always, scales, locks, {"actClearAll", "actFoilObjectProperties"}})},
      {"frame without track", FrameWithoutTrack(),
       Join({kTrackActions, always, scales, locks, {"actFoilObjectProperties"}})},
      {"track selected in one of two frames", TrackSelected(), Join({always, scales})},
      {"log axes", logAxes, Join({always, scales})},
      {"develop mode", develop, Join({kTrackActions, locks, {"actSave", "actFoilObjectProperties"}})},
      {"develop mode without frame", developNoFrame,
       Join({kFrameActions, kTrackActions, scales, locks, {"actSave", "actClearAll", "actFoilObjectProperties"}})},
      {"busy", busy, busyDisabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Disabled(ComputeActionStates(c.state)), Sorted(c.disabled));
  }
}

TEST(ActionRules, BusyLeavesOnlyTheUngroupedActionsAndChangesNoCheck) {
  st_ActionState s = TrackSelected();
  s.Busy = true;
  s.LogX = true;
  s.SlopeLine = true;
  const st_ActionStates out = ComputeActionStates(s);
  std::vector<std::string> enabled;
  for (int i = 0; i < aiCount; ++i)
    if (out.Enabled[static_cast<std::size_t>(i)]) enabled.push_back(NameOf(i));
  // The six ungrouped actions, in action list order, are all that a busy state leaves enabled.
  EXPECT_EQ(enabled, (std::vector<std::string>{"actAbort", "actAddText", "actEasterEgg", "actExit",
                                               "actTrySomething", "actCopyGrid"}));
  // Busy leaves every check unset (an unset value means the action keeps its own check) and
  // reports no slope-line switch-off, even though LogX and SlopeLine are both set.
  for (const auto& checked : out.Checked) EXPECT_FALSE(checked.has_value());
  EXPECT_FALSE(out.SlopeLineOff);
}

TEST(ActionRules, ModeChecksExactlyItsAction) {
  const int modeActions[] = {aiSelectMode, aiPanMode, aiZoomMode, aiMeasureMode, aiEditMode, aiPenMode};
  // Modes 0 and 7 lie outside the six modes: they still set every mode action's check, all to
  // false.
  for (std::uint8_t mode = 0; mode <= 7; ++mode) {
    SCOPED_TRACE(int(mode));
    st_ActionState s;
    s.Mode = mode;
    const st_ActionStates out = ComputeActionStates(s);
    for (int m = 0; m < 6; ++m) {
      const auto& checked = out.Checked[static_cast<std::size_t>(modeActions[m])];
      ASSERT_TRUE(checked.has_value());
      // Mode m + 1 checks modeActions[m]: 1 select, 2 pan, 3 zoom, 4 measure, 5 edit, 6 pen.
      EXPECT_EQ(*checked, mode == m + 1) << NameOf(modeActions[m]);
    }
  }
}

// The checks that a state sets; actions not listed keep their own check.
TEST(ActionRules, ChecksShowFrameTrackLockMeasureAndPanelStates) {
  struct Case {
    const char* name;
    st_ActionState state;
    std::vector<std::pair<int, bool>> checked;
    std::vector<int> kept;
    bool slopeOff;
  };
  st_ActionState frame = FrameWithoutTrack();
  frame.GridVisible = true;
  frame.LogY = true;
  frame.LockX = true;
  frame.AbscissaLine = true;
  frame.LogVisible = true;
  st_ActionState track = TrackSelected();
  track.LegendVisible = true;
  track.MarkPoints = track.DrawHistograms = true;
  track.SlopeLine = true;
  track.OrdinateLine = true;
  track.LockY = true;
  track.PaneVisible = true;
  st_ActionState logNoFrame;
  logNoFrame.LogX = true;
  logNoFrame.SlopeLine = true;
  logNoFrame.GridVisible = true;
  logNoFrame.MarkPoints = true;
  st_ActionState logSlope = track;
  logSlope.LogX = true;
  const Case cases[] = {
      {"frame", frame,
       {{aiGridToggle, true}, {aiLegendToggle, false}, {aiToggleScaleX, false}, {aiToggleScaleY, true},
        {aiLockX, true}, {aiLockY, false}, {aiMeasureAbscissa, true}, {aiMeasureSlope, false},
        {aiViewLog, true}, {aiShowPane, false}},
       {aiMarkPoints, aiStrokeLines, aiFillArea, aiDrawHistograms, aiStayOnTop, aiViewTree, aiViewMeasureMarkers},
       false},
      {"track", track,
       {{aiGridToggle, false}, {aiLegendToggle, true}, {aiMarkPoints, true}, {aiStrokeLines, false},
        {aiFillArea, false}, {aiDrawHistograms, true}, {aiMeasureSlope, true}, {aiMeasureOrdinate, true},
        {aiLockY, true}, {aiShowPane, true}},
       {aiStayOnTop, aiViewTree, aiViewMeasureMarkers},
       false},
      {"logarithmic axis switches the slope line off", logSlope,
       {{aiToggleScaleX, true}, {aiMeasureSlope, false}, {aiMeasureOrdinate, true}},
       {},
       true},
      {"no frame: frame and track checks stay", logNoFrame,
       {{aiMeasureSlope, true}},
       {aiGridToggle, aiLegendToggle, aiToggleScaleX, aiToggleScaleY, aiMarkPoints, aiStrokeLines, aiFillArea,
        aiDrawHistograms},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const st_ActionStates out = ComputeActionStates(c.state);
    for (const auto& [index, on] : c.checked) {
      const auto& checked = out.Checked[static_cast<std::size_t>(index)];
      ASSERT_TRUE(checked.has_value()) << NameOf(index);
      EXPECT_EQ(*checked, on) << NameOf(index);
    }
    // A kept action must have no value, so applying the states leaves its current check alone.
    for (int index : c.kept) EXPECT_FALSE(out.Checked[static_cast<std::size_t>(index)].has_value()) << NameOf(index);
    EXPECT_EQ(out.SlopeLineOff, c.slopeOff);
  }
}

}  // namespace
