// The frame: one cartesian region of the plot with its own view of the data (start and
// span of each axis), scales and pixel offsets on linear or decimal-logarithmic axes, the
// tracks it owns and the objects drawn around them. The unit's files: the model (this
// header's Unt_frames.cpp), the track list (Unt_frames_tracklist.cpp), drawing
// (Unt_frames_draw.cpp), loading from and export to columns (Unt_frames_export.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "plot/Unt_plothost.h"
#include "plot/Unt_tavrionclasses.h"
#include "plot/Unt_tavrionclasses_objects.h"

class cls_Track;
class TStrings;
namespace nms_ImportExport {
class cls_Columns;
}

// A colour kept with its hue in degrees and its saturation and lightness from 0 to 1.
struct st_HslColor {
  TColor Color = 0;
  double H = 0;
  double S = 0;
  double L = 0;
  // Recomputes hue, saturation and lightness from Color and returns the hue.
  double Hue();
};

// Abscissa and ordinate extent of tracks (GetTracksExtent).
struct st_TracksExtent {
  double XMin = 0;
  double XMax = 0;
  double YMin = 0;
  double YMax = 0;
};

// Deleted as a frame by the plot control (the foil object base has no virtual destructor),
// hence final.
class cls_Frame final : public cls_FoilObject, public cls_SizedObject {
public:
  using TrackList = std::list<cls_Track*>;

  // `owner` may be null (a frame outside any plot control keeps its font and undersampling).
  // Creates the axes, the grid and the legend, then applies the options.
  explicit cls_Frame(cls_PlotHost* owner);
  // Deletes the tracks (each announced to the owner, no layout event), the objects, markers
  // and labels.
  ~cls_Frame();

  // ---- Class-wide defaults, written when the options are applied ----------------------
  // Tracks are drawn across the whole frame width, margins included.
  static inline bool PlotAlsoOnMargins = false;
  static inline bool CenterTitle = false;
  // Title font magnification in percent.
  static inline int TitleMag = 110;
  // Border width in pixels.
  static inline int FrameBorder = 1;
  // Margins in pixels at foil scale 1.
  static inline int FrameMarginX = 10;
  static inline int FrameMarginY = 10;
  // Background colour.
  static inline TColor FrameColor = RGBColor(255, 255, 0);

  // The default view, used by a new frame and by fits that have nothing to fit.
  static constexpr double DefaultXStart = 0.1;
  static constexpr double DefaultXSpan = 10;
  static constexpr double DefaultYStart = 0.1;
  static constexpr double DefaultYSpan = 10;

  // ---- Data -------------------------------------------------------------------------
  cls_PlotHost* Owner = nullptr;
  // The tracks in display order (drawing and legend order); owned.
  TrackList Tracks;
  // Scratch position of the walks over the list (TrackAt leaves its result here).
  TrackList::iterator TrackCursor;
  // Owned frame objects, made by the constructor; never null afterwards.
  cls_Axes* Axes = nullptr;
  cls_Grid* Grid = nullptr;
  cls_Legend* Legend = nullptr;
  // Owned marker lines and text labels, in drawing order.
  cls_Markers Markers;
  cls_Labels Labels;
  // Pixels per unit; on a logarithmic axis pixels per decade.
  double XScale = 1.0;
  double YScale = 1.0;
  // Pixel shifts of the mappings: whole numbers of pixels, kept in double precision so that
  // a view far from zero keeps its place (its shift may lie far beyond the int range).
  double XOffset = 0;
  double YOffset = 0;
  // The view in data units, also on logarithmic axes: the start at the plot area's left
  // (bottom) edge and the range up to its right (top) edge.
  double YSpan = DefaultYSpan;
  double XSpan = DefaultXSpan;
  double YStart = DefaultYStart;
  double XStart = DefaultXStart;
  // The plot-area size the scales were last computed for (0 at first).
  int LastPlotWidth = 0;
  int LastPlotHeight = 0;
  // Significant and exponent digits of the abscissa and ordinate texts.
  int XPrecision = 12;
  int XDigits = 3;
  int YPrecision = 12;
  int YDigits = 3;
  std::string Title;
  // The current track, or Tracks.end() when there is none.
  TrackList::iterator CurrentTrack;
  // The next automatic track colour.
  st_HslColor AutoColor;
  // Undersampling of drawn tracks: samples per pixel.
  int SampPerPix = 1;
  bool LogX = false;
  bool LogY = false;
  // The longest track name (kept by the track list, read by the legend).
  std::string LongestName;
  // A new number, unique among all frames of the run, at every change of the track list
  // (addition, removal, move, hand-over): a walk that runs events between its steps sees by
  // it whether the positions it holds are still the list's.
  std::uint64_t TrackListVersion = 0;
  // The layout row the plot control placed the frame in.
  int Row = 0;
  // From a class-wide counter of every frame ever constructed; the first frame has 1.
  int Serial = 0;

  // "Frame" + the serial number.
  std::string GetName() const;
  // The next frame constructed gets the number 1 again (the plot control empties).
  static void RestartNumbering() { SerialCounter = 0; }

  // The number texts of this frame's read-outs, grid labels and markers: abscissas and
  // ordinates with the axis precision, and the plot control's own number text (precision
  // 12 without an owner).
  std::string FormatAbscissa(double value) const;
  std::string FormatOrdinate(double value) const;
  // A grid label at a step other than the grid's own (a denser one that a small plot area
  // takes): the axis precision, raised to the digits that the step's values need.
  std::string FormatAbscissa(double value, double step) const;
  std::string FormatOrdinate(double value, double step) const;
  std::string FloatToText(double value) const;
  // The Scale of the foil the plot is being drawn on; 1 without an owner.
  double FoilScale() const;

  // ---- Plot area ----------------------------------------------------------------------
  // Width - 2 x MarginX and Height - 2 x MarginY, held within the int range; may be zero or
  // negative.
  int PlotWidth() const;
  int PlotHeight() const;
  // GetLeft() + MarginX and GetLeft() + Width - MarginX.
  int PlotLeft() const;
  int PlotRight() const;
  // GetTop() + MarginY and GetTop() + Height - MarginY.
  int PlotTop() const;
  int PlotBottom() const;
  // The row of ordinate 0 (1 on a logarithmic y axis): PlotBottom() - YOffset, held
  // within the int range.
  int ZeroRow() const;

  // ---- Mappings -----------------------------------------------------------------------
  // Data to pixel: PlotLeft() + XOffset + the product XScale x x rounded half away from
  // zero, with log10 x in place of x on a logarithmic axis, where x <= 0 maps to -MaxInt.
  // Summed in double precision; only the result is held within the int range. YToRow
  // likewise from PlotBottom() - YOffset upwards; y <= 0 on a logarithmic axis maps to
  // MaxInt.
  int XToCol(double x) const;
  int YToRow(double y) const;
  // The same positions unrounded: the coordinates to compare when deciding whether two
  // samples fall within one pixel (linear and logarithmic alike). Non-positive values on a
  // logarithmic axis give -MaxInt and MaxInt as above.
  double XToColExact(double x) const;
  double YToRowExact(double y) const;
  // Pixel to data, the inverse without rounding (10 raised to it on a logarithmic axis);
  // a zero scale counts as Eps, any other scale is used as it is.
  double ColToX(int col) const;
  double RowToY(int row) const;
  // The data width of one pixel: 1 on a logarithmic axis, else 1 / scale, or Huge when
  // the scale is zero (only then).
  double XUnitsPerPixel() const;
  double YUnitsPerPixel() const;

  // ---- View, scales and offsets -------------------------------------------------------
  // Stores the view and computes scale, offset and number precision of that axis, so that
  // start lands on the plot area's left (bottom) edge and start + span on its right (top)
  // edge. Any span but zero (which counts as Eps) is used as it is, however narrow.
  void SetXView(double start, double span);
  void SetYView(double start, double span);
  // The same from the stored view (after the plot-area size changed).
  void RecalcXScale();
  void RecalcYScale();
  // Stores scale and offset and computes the view from them.
  void SetXScale(double scale, double offset);
  void SetYScale(double scale, double offset);
  // Puts abscissa 0 (1 on a logarithmic axis) at the plot area's left edge, ordinate 0 (1)
  // at its bottom edge, or both.
  void ResetXOffset();
  void ResetYOffset();
  void ResetOffsets();
  // The other frame's view of that axis, or the default view when there is none.
  void CopyXView(const cls_Frame* other);
  void CopyYView(const cls_Frame* other);

  // ---- Fitting, panning, zooming ------------------------------------------------------
  // The union of the extents of the tracks that have samples (a sampled track without any,
  // say after a crop, has undefined extents and takes no part); false (and `extent`
  // untouched) when no track takes part.
  bool GetTracksExtent(st_TracksExtent& extent) const;
  // The view of all tracks (a degenerate range becomes the default span around it),
  // optionally widened to contain the origin. Without tracks (or with none that has
  // samples) the default view.
  void Fit(bool includeOrigin);
  // The view of one track, or the default view without one or for a sampled track without
  // samples.
  void FitToTrack(const cls_Track* track);
  void FitXToTrack(const cls_Track* track);
  void FitYToTrack(const cls_Track* track);
  // Moves the data by (dx, dy) pixels (dy positive downwards): a linear view by dx / scale.
  void Pan(int dx, int dy);
  // The view of a pixel rectangle whose corners may come in any order. The view stays
  // finite, and positive on a logarithmic axis: it reaches at most from 1e-306 to 1e308 on
  // a logarithmic axis, from -1e307 to 1e307 on a linear one.
  void ZoomToRect(const TRect& rect);
  // Switches an axis to or from logarithmic; a start below MinLogValue becomes 0.001.
  void SetLogX(bool on);
  void SetLogY(bool on);
  // Works out the number precision of both axes again from the view and the grid steps,
  // as every view change does.
  void UpdatePrecision();

  // Copies the class-wide defaults into the frame and its objects.
  void ApplyOptions();

  // ---- Track list ---------------------------------------------------------------------
  // Takes ownership of the track and appends it as the current track. A name already in
  // the list is made unique first (y, y (2), y 3, ...); a track still in the seed colour
  // gets the next automatic colour. Always true.
  bool AddTrack(cls_Track* track);
  // The name itself when no track has it, otherwise the first of name (2), name 3,
  // name 4, ... that no track has: the name AddTrack gives a track of that name.
  std::string UniqueTrackName(const std::string& name) const;
  // The position of that track pointer, or of the first track of exactly that name; the
  // list end when there is none.
  TrackList::iterator FindTrack(const cls_Track* track);
  TrackList::iterator FindTrackByName(const std::string& name);
  // The first track in display order that the pixel point is over (cls_Track::IsOver), or
  // the list end.
  TrackList::iterator FindTrackAt(const TPoint& p);
  // The current track, or null when there is none.
  cls_Track* GetCurrentTrack() const;
  // Deletes the track at the position (nothing at the list end); the one after it becomes
  // current, or the first when it was the last.
  void RemoveTrack(TrackList::iterator position);
  // Deletes every track.
  void ClearTracks();
  // Hands the track over to another frame (which adds it as its current track) without
  // deleting it; nothing at the list end or for this frame itself.
  void TransferTrack(TrackList::iterator position, cls_Frame* other);
  void TransferAllTracks(cls_Frame* other);
  // Moves the track before `before` and makes it current; nothing when either is the end.
  void MoveTrack(TrackList::iterator position, TrackList::iterator before);
  // t1, t2, ..., tn becomes t2, ..., tn, t1; the current position then holds another track.
  void RotateTracks();
  // Rotates until the current track is the first.
  void RotateToCurrent();
  void SelectFirstTrack();
  void SelectLastTrack();
  // Next (previous) track, wrapping around; optionally the view fits the new current track.
  void SelectNextTrack(bool fit);
  void SelectPrevTrack(bool fit);
  // Crops every track to x1 <= abscissa <= x2.
  void CropTracks(double x1, double x2);
  // Appends each track's name to `names` and the track to `tracks`, in list order.
  void ListTracks(TStrings& names, std::vector<cls_Track*>& tracks) const;
  // The statistics box of the current track; nothing without one.
  void ShowTrackStatistics();
  // The automatic colour, which then turns its hue by 82.944 degrees.
  TColor NextTrackColor();
  // Ends every change of the list: TidyTrackList, then the owner's layout-changed event.
  // AddTrack ends its own the same way, without the walk (the list was tidy before). A
  // track renamed while listed is followed by TidyTrackList, which finds the longest name.
  void TracksChanged();
  // The longest name, a current track that still exists and the seed colour for an empty
  // list, without telling anyone.
  void TidyTrackList();
  // The first track advanced n times, stopping at the list end (a negative n gives the
  // end); left in TrackCursor as well.
  TrackList::iterator TrackAt(std::int64_t n);

  // ---- Loading and export -------------------------------------------------------------
  // Markers and one sampled track per ordinate column that gives a sample (one without any
  // makes no track, and the log says so); title and axis labels only where
  // the frame has none; the first track becomes current, and an empty frame fits its view
  // with the origin. An abscissa index outside the columns raises EListError (the tracks
  // before stay). Always true. Columns handed over are left without samples: theirs have
  // moved into the tracks; from the others the samples are copied in bulk.
  bool LoadColumns(const nms_ImportExport::cls_Columns& columns);
  bool LoadColumns(nms_ImportExport::cls_Columns&& columns);
  // Appends the track pointers in list order (the tracks stay owned by the frame).
  void CopyTrackList(TrackList& target) const;
  // Fills an empty column set from the tracks: an ordinate column per track, preceded by
  // an abscissa column when the track is not uniformly sampled and no earlier abscissa
  // column holds the same abscissas. Abscissa names go into the header as labels, which
  // cannot carry brackets: there each bracket character becomes "_".
  void TracksToColumns(const TrackList& tracks, nms_ImportExport::cls_Columns& columns) const;
  // The frame's tracks as a text data file (delimiter 0: one data session per column), and
  // as a MATLAB function m-file. The file is written in full beside its final place and
  // then put there, so a failure leaves a file already there as it was; the failure
  // raises EInOutError. True otherwise.
  bool ExportToText(const std::string& path, char delimiter);
  bool ExportToMatlab(const std::string& path);

  // ---- Foil object --------------------------------------------------------------------
  // Computes the margins for the foil, keeps the scales in step with the plot-area size and
  // draws, clipped to the frame rectangle: the frame and plot-area rectangles, the title,
  // the axes, the grid, the visible tracks, the markers, the labels and the legend. A plot
  // area without width or height draws nothing; a clip the canvas had before is put back.
  void Draw(cls_Foil& foil) override;
  // Within the frame rectangle, borders included.
  bool IsOver(const TPoint& p) override;
  // The owner lays all its frames out again; then the axes, the grid and the legend reset.
  void Reset() override;

private:
  // Takes and puts back the numbering with the class-wide defaults.
  friend class cls_PlotDefaults;
  static inline int SerialCounter = 0;
  static inline std::uint64_t TrackListVersions = 0;

  // Unlists every track, then announces and deletes each; fires no layout event (the
  // destructor uses it).
  void DeleteTracks();

  void UpdateXPrecision();
  void UpdateYPrecision();
  void ApplyOptionsToObjects();
  void ComputeMargins(const cls_Foil& foil);
  void UpdateScales();
  void DrawBox(TCanvas& canvas);
  void DrawTitle(TCanvas& canvas, double room);
  void DrawContents(cls_Foil& foil);
};

// The part of the text before the last occurrence of any of the delimiter characters;
// "" when none occurs.
std::string TextBeforeLastDelimiter(const std::string& text, const std::string& delimiters);
// The first n - 1 characters of the text (all of it when shorter, "" for n below 2).
std::string TextBefore(const std::string& text, int n);
// "[" + unit + "]", or "" for an empty unit.
std::string UnitText(const std::string& unit);
