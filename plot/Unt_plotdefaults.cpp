// Takes and puts back the plot's class-wide values.
#include "plot/Unt_plotdefaults.h"

#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"

// Snapshots every class-wide plot value, from frame, track, axes, grid, legend and marker settings
// to the number format settings, so that one object on the stack can later put all of them back at
// once.
cls_PlotDefaults::cls_PlotDefaults()
    : PlotAlsoOnMargins_(cls_Frame::PlotAlsoOnMargins),
      CenterTitle_(cls_Frame::CenterTitle),
      TitleMag_(cls_Frame::TitleMag),
      FrameBorder_(cls_Frame::FrameBorder),
      FrameMarginX_(cls_Frame::FrameMarginX),
      FrameMarginY_(cls_Frame::FrameMarginY),
      FrameColor_(cls_Frame::FrameColor),
      SerialCounter_(cls_Frame::SerialCounter),
      TrackLineWeight_(cls_Track::TrackLineWeight),
      TrackLineColorSeed_(cls_Track::TrackLineColorSeed),
      TrackLineStyle_(cls_Track::TrackLineStyle),
      TrackPointStyle_(cls_Track::TrackPointStyle),
      TrackMarkPoints_(cls_Track::TrackMarkPoints),
      TrackStrokeLines_(cls_Track::TrackStrokeLines),
      TrackFillAreas_(cls_Track::TrackFillAreas),
      TrackDrawHistograms_(cls_Track::TrackDrawHistograms),
      LineBroken_(cls_AnalyticFnTrack::LineBroken),
      CenterAxesLabels_(cls_Axes::CenterAxesLabels),
      AxesColor_(cls_Axes::AxesColor),
      VGridDist_(cls_Grid::VGridDist),
      HGridDist_(cls_Grid::HGridDist),
      VGridDivs_(cls_Grid::VGridDivs),
      HGridDivs_(cls_Grid::HGridDivs),
      GridLinesStyle_(cls_Grid::GridLinesStyle),
      GridColor_(cls_Grid::GridColor),
      LabelFont_(cls_Grid::LabelFont),
      LegendSpacing_(cls_Legend::LegendSpacing),
      LegendStrokeLength_(cls_Legend::LegendStrokeLength),
      LegendColor_(cls_Legend::LegendColor),
      MarkerLineWeight_(cls_Marker::MarkerLineWeight),
      MarkerLineColor_(cls_Marker::MarkerLineColor),
      MarkerLineStyle_(cls_Marker::MarkerLineStyle),
      Separators_(FormatSettings()) {}

// Putting the values back here makes the object a scope guard: changes made to the class-wide
// values while it lives are undone when it leaves scope, on an exception as well.
cls_PlotDefaults::~cls_PlotDefaults() { Restore(); }

// The same snapshot can be written back as often as needed; changes made after an early call are
// still undone by the destructor.
void cls_PlotDefaults::Restore() const {
  cls_Frame::PlotAlsoOnMargins = PlotAlsoOnMargins_;
  cls_Frame::CenterTitle = CenterTitle_;
  cls_Frame::TitleMag = TitleMag_;
  cls_Frame::FrameBorder = FrameBorder_;
  cls_Frame::FrameMarginX = FrameMarginX_;
  cls_Frame::FrameMarginY = FrameMarginY_;
  cls_Frame::FrameColor = FrameColor_;
  // The counter goes back as well, so any count it reached since the snapshot is lost.
  cls_Frame::SerialCounter = SerialCounter_;
  cls_Track::TrackLineWeight = TrackLineWeight_;
  // The seed also decides what AddTrack treats as a track without a colour of its own: only a
  // track whose line colour equals the seed gets an automatic one. TidyTrackList also restarts the
  // automatic colours from the seed.
  cls_Track::TrackLineColorSeed = TrackLineColorSeed_;
  cls_Track::TrackLineStyle = TrackLineStyle_;
  cls_Track::TrackPointStyle = TrackPointStyle_;
  cls_Track::TrackMarkPoints = TrackMarkPoints_;
  cls_Track::TrackStrokeLines = TrackStrokeLines_;
  cls_Track::TrackFillAreas = TrackFillAreas_;
  cls_Track::TrackDrawHistograms = TrackDrawHistograms_;
  cls_AnalyticFnTrack::LineBroken = LineBroken_;
  cls_Axes::CenterAxesLabels = CenterAxesLabels_;
  cls_Axes::AxesColor = AxesColor_;
  cls_Grid::VGridDist = VGridDist_;
  cls_Grid::HGridDist = HGridDist_;
  cls_Grid::VGridDivs = VGridDivs_;
  cls_Grid::HGridDivs = HGridDivs_;
  cls_Grid::GridLinesStyle = GridLinesStyle_;
  cls_Grid::GridColor = GridColor_;
  cls_Grid::LabelFont = LabelFont_;
  cls_Legend::LegendSpacing = LegendSpacing_;
  cls_Legend::LegendStrokeLength = LegendStrokeLength_;
  cls_Legend::LegendColor = LegendColor_;
  cls_Marker::MarkerLineWeight = MarkerLineWeight_;
  cls_Marker::MarkerLineColor = MarkerLineColor_;
  cls_Marker::MarkerLineStyle = MarkerLineStyle_;
  // The format settings captured whole at construction are assigned back last.
  FormatSettings() = Separators_;
}
