// Every class-wide value of the plot, taken at once and put back at once: the style defaults
// of frames, tracks and frame objects that applying the options writes, the frame numbering,
// the analytic tracks' broken-line flag and the number separators. Code that changes them for
// a while (a test, an option applier on trial) holds one, so that what runs after it finds
// them as they were. A class-wide value added to the plot is added here as well.
#pragma once
#include <string>

#include "platform/FormatSettings.h"
#include "platform/Graphics.h"

class cls_PlotDefaults {
public:
  // Takes every value as it stands now.
  cls_PlotDefaults();
  // Puts every value back.
  ~cls_PlotDefaults();
  cls_PlotDefaults(const cls_PlotDefaults&) = delete;
  cls_PlotDefaults& operator=(const cls_PlotDefaults&) = delete;

  // Puts every value back as it was taken; the snapshot stays and can be put back again.
  // The numbering goes back too: a frame made after it may get the number of a frame made
  // since the snapshot and still there.
  void Restore() const;

private:
  // cls_Frame
  bool PlotAlsoOnMargins_, CenterTitle_;
  int TitleMag_, FrameBorder_, FrameMarginX_, FrameMarginY_;
  TColor FrameColor_;
  // The number the next frame constructed counts from. The frames' track-list versions are
  // not kept: they only ever grow, so that a version once seen is never seen again.
  int SerialCounter_;
  // cls_Track, cls_AnalyticFnTrack
  int TrackLineWeight_;
  TColor TrackLineColorSeed_;
  TPenStyle TrackLineStyle_;
  char TrackPointStyle_;
  bool TrackMarkPoints_, TrackStrokeLines_, TrackFillAreas_, TrackDrawHistograms_;
  bool LineBroken_;
  // cls_Axes
  bool CenterAxesLabels_;
  TColor AxesColor_;
  // cls_Grid
  int VGridDist_, HGridDist_;
  std::string VGridDivs_, HGridDivs_;
  TPenStyle GridLinesStyle_;
  TColor GridColor_;
  std::string LabelFont_;
  // cls_Legend
  int LegendSpacing_, LegendStrokeLength_;
  TColor LegendColor_;
  // cls_Marker
  int MarkerLineWeight_;
  TColor MarkerLineColor_;
  TPenStyle MarkerLineStyle_;
  // The decimal and thousand separators.
  TFormatSettings Separators_;
};
