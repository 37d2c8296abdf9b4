// The plot control's services for the main window. Its jobs:
// - the frame list: each frame's display name, in display order;
// - the plot tree, in full (each frame's axes, grid, legend, markers, labels and tracks in
//   groups) or short (the tracks only, all expanded), and the marker node texts;
// - the export of every frame as text data or MATLAB m-file: one frame to the path, several
//   into a folder named after it, one file each;
// - the crop of the current frame's tracks (with locked abscissas, every frame's) to the
//   abscissas of the edit rectangle;
// - the measure results looked up by name, for the values pane;
// - the snapshot of the plot or of one frame from the back buffer.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "platform/Exceptions.h"
#include "platform/FileNames.h"
#include "platform/NumberText.h"
#include "platform/StringList.h"
#include "plot/Unt_plottree.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"

// ---- Frame list and plot tree ----------------------------------------------------------

void cls_Tavrion::ListFrames(TStrings& names, std::vector<cls_Frame*>& frames) const {
  for (cls_Frame* frame : Frames) {
    names.Add(frame->GetName());
    frames.push_back(frame);
  }
}

std::string cls_Tavrion::MarkerNodeText(const cls_Marker& marker) const {
  // A linked value may be undefined (and CurrentValue is undefined for a marker linked to
  // nothing): it reads "NaN", not the large number that stands for it.
  const double value = marker.CurrentValue();
  const bool undefined = value == nms_TavCommon::NaN || std::isnan(value);
  return marker.Prefix + (marker.Vertical ? "x" : "y") + "=" + (undefined ? std::string("NaN") : FloatToStr(value));
}

namespace {

// The image indices of the full form: a node's image is its kind's level in the tree.
enum : int { imgPlot, imgFrame, imgAxes, imgGrid, imgLegend, imgMarkers, imgLabels, imgTracks };

IPlotTreeSink::Node AddItem(IPlotTreeSink& tree, IPlotTreeSink::Node parent, const std::string& text,
                            cls_FoilObject* object, int image) {
  return tree.AddNode(parent, text, st_PlotTreeObject{nullptr, object}, image, image);
}

void AddFullFrame(IPlotTreeSink& tree, IPlotTreeSink::Node node, const cls_Tavrion& control, cls_Frame& frame) {
  AddItem(tree, node, "Axes", frame.Axes, imgAxes);
  AddItem(tree, node, "Grid", frame.Grid, imgGrid);
  AddItem(tree, node, "Legend", frame.Legend, imgLegend);
  const IPlotTreeSink::Node markers = AddItem(tree, node, "Markers", nullptr, imgMarkers);
  for (cls_Marker* marker : frame.Markers) AddItem(tree, markers, control.MarkerNodeText(*marker), marker, imgMarkers);
  const IPlotTreeSink::Node labels = AddItem(tree, node, "Labels", nullptr, imgLabels);
  for (cls_Label* label : frame.Labels) AddItem(tree, labels, label->Text, label, imgLabels);
  const IPlotTreeSink::Node tracks = AddItem(tree, node, "Tracks", nullptr, imgTracks);
  for (cls_Track* track : frame.Tracks) AddItem(tree, tracks, track->Name, track, imgTracks);
}

}  // namespace

void cls_Tavrion::FillTree(IPlotTreeSink& tree, bool full) const {
  tree.Clear();
  tree.BeginUpdate();
  const IPlotTreeSink::Node root =
      tree.AddNode(IPlotTreeSink::NoNode, "Plot", st_PlotTreeObject{const_cast<cls_Tavrion*>(this), nullptr},
                   imgPlot, imgPlot);
  for (cls_Frame* frame : Frames) {
    const IPlotTreeSink::Node node = AddItem(tree, root, frame->GetName(), frame, imgFrame);
    if (full) {
      AddFullFrame(tree, node, *this, *frame);
    } else {
      for (cls_Track* track : frame->Tracks) AddItem(tree, node, track->Name, track, imgFrame + 1);
    }
  }
  if (!full) tree.ExpandAll();
  tree.EndUpdate();
}

// ---- Export of every frame -------------------------------------------------------------

bool cls_Tavrion::ExportFrames(const std::string& path,
                               const std::function<bool(cls_Frame&, const std::string&)>& write) {
  if (Frames.size() == 1) return write(*Frames.front(), path);
  const std::string name = nms_TavCommon::FileNameWithoutExtension(path);
  const std::string extension = ExtensionOf(path);
  const std::string folder = FolderOfPath(path) + name + "/";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder)) {
    if (Log != nullptr) Log->Error("Cannot create folder \"" + folder + "\"", error.message());
    return false;
  }
  bool all = true;
  // A frame's export reports its progress, and the window's events run there: the frames
  // are taken from a copy of the list, each looked up again before its turn.
  const std::vector<cls_Frame*> frames(Frames.begin(), Frames.end());
  for (cls_Frame* frame : frames) {
    if (!FrameListed(frame)) continue;
    const std::string name = frame->GetName();
    const std::string target = folder + name + extension;
    // Every file goes through the safe writer: a failure leaves no partial file, is logged
    // and does not stop the other frames.
    try {
      if (!write(*frame, target)) all = false;
    } catch (const Exception& e) {
      all = false;
      if (Log != nullptr) Log->Error("Unable to export " + name + ": " + e.Message, target);
    }
  }
  return all;
}

bool cls_Tavrion::ExportFramesToText(const std::string& path, char delimiter) {
  return ExportFrames(path, [delimiter](cls_Frame& f, const std::string& p) { return f.ExportToText(p, delimiter); });
}

bool cls_Tavrion::ExportFramesToMfile(const std::string& path) {
  return ExportFrames(path, [](cls_Frame& f, const std::string& p) { return f.ExportToMatlab(p); });
}

// ---- Crop ------------------------------------------------------------------------------

void cls_Tavrion::CropToRect(const TRect& rect) {
  if (cls_Frame* current = GetCurrentFrame()) {
    if (Log != nullptr) Log->Entry("Cropping", "Cropping all data tracks to current rectangle abscissa domain");
    // An edit rectangle dragged right to left has its edges swapped; the range is the same.
    const int left = std::min(rect.Left, rect.Right);
    const int right = std::max(rect.Left, rect.Right);
    const double x1 = current->ColToX(left);
    const double x2 = current->ColToX(right);
    current->CropTracks(x1, x2);
    if (LockX)
      for (cls_Frame* frame : Frames)
        if (frame != current) frame->CropTracks(x1, x2);
  }
  FitFrame(false, true);
}

// ---- Measure results -------------------------------------------------------------------

double* cls_Tavrion::MeasureQuantity(const std::string& name) {
  st_TrackValues& v = PointValues;
  st_TrackStatistics& s = IntervalStatistics;
  const struct {
    const char* Name;
    double* Result;
  } table[] = {{"y", &v.Y},          {"x", &v.X},         {"dy", &v.Dy},       {"dx", &v.Dx},
               {"dydx", &v.Slope},   {"n", &s.Count},     {"Dt", &s.XSpan},    {"tmin", &s.XStart},
               {"tmax", &s.XEnd},    {"Dy", &s.YDelta},   {"Dymax", &s.YRange}, {"ymin", &s.YMin},
               {"ymax", &s.YMax},    {"Sy", &s.Integral}, {"avg", &s.Mean},    {"rms", &s.Rms},
               {"std", &s.StdDev}};
  for (const auto& entry : table)
    if (name == entry.Name) return entry.Result;
  return nullptr;
}

// ---- Snapshot --------------------------------------------------------------------------

void cls_Tavrion::Snapshot(TPixelImage& picture, const cls_Frame* frame) {
  try {
    TRect source = BoundsRect();
    if (frame != nullptr) source = TRect{frame->GetLeft(), frame->GetTop(), frame->GetLeft() + frame->Width,
                                         frame->GetTop() + frame->Height};
    picture = Window.ScreenCanvas().CopyToImage(source);
  } catch (const Exception& e) {
    if (Log != nullptr) Log->Error("Unable to get canvas bitmap: " + e.Message, "");
  }
}
