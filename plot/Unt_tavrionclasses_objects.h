// The objects a frame draws around and over its tracks: the axes through the data origin,
// the grid of nice values with its labels, the legend of the tracks, and the marker lines
// and text labels with the lists that own them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "plot/Unt_tavrionclasses.h"

class cls_Track;

// ---- Axes ------------------------------------------------------------------------------

// The two lines through the data origin (x = 0 and y = 0; 1 on a logarithmic axis) with
// filled arrow heads at the plot-area border, the x label along the frame's bottom edge and
// the y label reading upward along its left edge. An empty label is made from the frame's
// current track when drawn.
class cls_Axes : public cls_FrameObject {
public:
  // Not-xor lines of weight 2 in AxesColor, so the axes invert what lies under them.
  explicit cls_Axes(cls_Frame* frame);

  // ---- Class-wide defaults, written when the options are applied ----------------------
  static inline bool CenterAxesLabels = false;
  static inline TColor AxesColor = clBlack;

  // Pixel position of the data origin, recomputed by every Draw and IsOver.
  int OriginX = 0;
  int OriginY = 0;
  std::string XLabel;
  std::string YLabel;
  // Length and half width of an arrow head in pixels of the last foil drawn on.
  int ArrowLength = 7;
  int ArrowHalfWidth = 3;
  // The text cells of the x label and of the turned y label as the last Draw wrote them
  // (right and bottom exclusive); empty for an empty text. The grid keeps its labels off
  // them.
  TRect XLabelBox;
  TRect YLabelBox;

  void Draw(cls_Foil& foil) override;
  // Within LineWeight (exclusive) of either line; the lines are taken as unbounded.
  bool IsOver(const TPoint& p) override;
  void Reset() override {}

  // The track's abscissa name, with " [unit]" when its abscissa unit is not blank.
  static std::string DefaultXLabel(const cls_Track& track);
  // The track's name, with " [unit]" when its ordinate unit is not blank.
  static std::string DefaultYLabel(const cls_Track& track);

private:
  void ComputeOrigin();
  void ComputeArrowSize(const cls_Foil& foil);
  void DrawHorizontalAxis();
  void DrawVerticalAxis();
  void DrawLabels(const cls_Foil& foil);
};

// ---- Grid ------------------------------------------------------------------------------

// One set of parallel grid lines: the mantissas of its nice steps and where the current
// step stands in their sequence. The step is 10^decade x Divisions[index] with
// p = Exponent x Count + MantissaIndex + DensityOffset, decade = floor(p / Count) and
// index = p - decade x Count; so p walks ..., 1, 2, 5, 10, 20, 50, ... for divisions 1, 2, 5.
struct cls_GridLines {
  // The mantissas in increasing order (normally within 1 to 10); never empty once set.
  std::vector<double> Divisions;
  // The number of divisions (Divisions.size()), the divisor of every step computation.
  int Count = 0;
  // Desired distance between lines in pixels at foil scale 1.
  int Distance = 20;
  // Position of the step within a decade, 0 to Count.
  int MantissaIndex = 0;
  // The user's shift along the sequence of nice steps (negative: denser).
  int DensityOffset = 0;
  // Decade of the step.
  int Exponent = 0;
  // How many positions along the sequence the grid's last Draw went below the step to
  // label at least two values of a small plot area (0 or negative; see cls_Grid::Draw).
  int AutoOffset = 0;
  // True once the user's Grid + or Grid - changed this set: the lines then keep the
  // chosen density, however few labels it leaves. Cleared with the density offset.
  bool DensityChosen = false;

  // Stores a copy of the values. An empty list falls back to the single division 1: every
  // step computation divides by Count.
  void SetDivisions(const std::vector<double>& values);
  // The divisions of a number-list text (the option texts). A text that does not read in
  // full keeps the numbers before the bad one, and none gives the single division 1: an
  // option text must not stop a frame from being made.
  void SetDivisionsFromText(const std::string& text);
  // The first nice step strictly greater than `raw` (|raw| counts). On a logarithmic axis
  // the step is the first division times the power of ten at or below raw, and the
  // density offset goes back to 0;
  // on a linear one the user's density offset is kept.
  void SetStep(double raw, bool log);
  // The current step: 10^decade x Divisions[index]; 1 while there are no divisions.
  double Step() const { return StepAt(0); }
  // The step `shift` positions along the sequence from the current one (negative: smaller).
  double StepAt(int shift) const;
  // The step the lines were last drawn with: AutoOffset positions from the current one.
  double ShownStep() const { return StepAt(AutoOffset); }
};

// Vertical lines at nice abscissa values and horizontal lines at nice ordinate values across
// the plot area, each labelled with its value in the frame's margin. Never picked.
class cls_Grid : public cls_FrameObject {
public:
  explicit cls_Grid(cls_Frame* frame);

  // ---- Class-wide defaults, written when the options are applied ----------------------
  // Desired line distances in pixels.
  static inline int VGridDist = 100;
  static inline int HGridDist = 100;
  // Number lists of the divisions (increasing order).
  static inline std::string VGridDivs = "1";
  static inline std::string HGridDivs = "1";
  static inline TPenStyle GridLinesStyle = psDot;
  static inline TColor GridColor = RGBColor(0, 0, 255);
  // Font text of the number labels.
  static inline std::string LabelFont = "Microsoft Sans Serif";

  // Lines placed at abscissa values, and at ordinate values.
  cls_GridLines Vertical;
  cls_GridLines Horizontal;

  // The steps for the frame's present x (y) view and scale; the frame calls them after
  // every change of either.
  void SetVerticalStep();
  void SetHorizontalStep();
  // -1 makes both sets denser, +1 sparser, each by one nice step from the step drawn last,
  // within limits: never denser than about two font sizes, never sparser than the whole
  // view. A set so changed keeps the chosen density until Reset.
  void ChangeDensity(int delta);
  void ChangeVerticalDensity(int delta);

  // The lines and their labels. Where a plot area holds at least three label heights
  // along an axis but fewer than two of its values get a label at the set's step (a small
  // frame, whose one value may lie on the axis), the set takes the next smaller steps of
  // its sequence until two do, unless the user chose its density.
  void Draw(cls_Foil& foil) override;
  bool IsOver(const TPoint&) override { return false; }
  // Both density offsets back to 0, and the sets' densities no longer the user's choice.
  void Reset() override;

  // The shorter exact form of a label in the general number format: a whole number whose
  // trailing zeros make it longer than mantissa and exponent is written so ("-50000000"
  // as "-5E7", "47500000" as "4.75E7"); any other text stays as it is.
  static std::string ShortForm(const std::string& label);

private:
  void ChangeSetDensity(cls_GridLines& lines, int delta, double unitsPerPixel, double viewSpan);
  void DrawVerticalLines(const cls_Foil& foil);
  void DrawHorizontalLines(const cls_Foil& foil);
};

// ---- Legend ----------------------------------------------------------------------------

// A box inside the frame with one row per track: a sample of how the track is drawn and
// its name, the current track's name underlined. It sizes itself at every draw and keeps
// its position relative to the frame.
class cls_Legend : public cls_FrameDraggableObject {
public:
  explicit cls_Legend(cls_Frame* frame);

  // ---- Class-wide defaults, written when the options are applied ----------------------
  // Spacing between border, sample, name and rows in pixels.
  static inline int LegendSpacing = 10;
  // Length of the track sample in pixels.
  static inline int LegendStrokeLength = 30;
  // Background; equal to the plot font's colour it means no fill.
  static inline TColor LegendColor = clWhite;

  // Height of one row in pixels, set by every Draw.
  int RowHeight = 10;
  // Length of the sample stroke in pixels at foil scale 1.
  int StrokeLength = 30;

  void Draw(cls_Foil& foil) override;
  // Back to the default corner (half a margin below the frame's top, 1.2 margins right of
  // its left edge), sized as the frame until the next Draw.
  void Reset() override;
  // Makes the track of the row under p the frame's current track; false (nothing changed)
  // below the last row or when no row has been laid out.
  bool SelectTrackAt(const TPoint& p);

  // The width in pixels of the widest track name in the canvas's font (0 without tracks);
  // needs the canvas of a draw. Each name is measured once for a canvas and font: a paint of
  // many tracks looks the widths up.
  int LongestNameWidth();

private:
  // The widths of names as measured on the canvas with this serial in this font; dropped
  // when either differs at the next measurement.
  std::uint64_t widthsCanvas_ = 0;
  TFont widthsFont_;
  std::unordered_map<std::string, int> nameWidths_;

  void ComputeSpacing(const cls_Foil& foil);
  // The box's top left corner on the foil.
  TPoint Corner(const cls_Foil& foil) const;
  void DrawRow(cls_Foil& foil, cls_Track& track, int index, int stroke, int half, TPoint corner);
};

// ---- Markers and labels ----------------------------------------------------------------

// A straight line across the plot area at one abscissa (vertical) or ordinate (horizontal)
// with the text Prefix + value. The value is its own, or a live double owned elsewhere.
class cls_Marker : public cls_FrameObject {
public:
  // Not linked, horizontal, value 0, in the class-wide marker style.
  explicit cls_Marker(cls_Frame* frame);

  // ---- Class-wide defaults, written when the options are applied ----------------------
  static inline int MarkerLineWeight = 1;
  static inline TColor MarkerLineColor = RGBColor(255, 0, 0);
  static inline TPenStyle MarkerLineStyle = psDash;

  // Pixel column (vertical) or row (horizontal) of the line, set by every Draw.
  int Position = 0;
  // Prefix + the value's text, set by every Draw that has a value.
  std::string Text;
  // Where the text was drawn last.
  TRect TextRect;
  // The own value, used when not Linked.
  double Value = 0;
  // The live value, used when Linked; not owned, and must outlive the marker.
  const double* LinkedValue = nullptr;
  bool Vertical = false;
  bool Linked = false;
  std::string Prefix;
  // True when the last Draw drew the line and text; only then can the marker be picked.
  bool Drawn = false;
  // Made by the main window's measure-marker action (linked to a measure result); those
  // markers are removed together when the action is unchecked.
  bool MeasureMarker = false;

  // Follows `value` from now on (null: the marker has no value and draws nothing).
  void Link(const double* value);
  // The linked double, or Value; the undefined value when linked to nothing.
  double CurrentValue() const;

  void Draw(cls_Foil& foil) override;
  // Over the text last drawn, or within LineWeight (exclusive) of the line; never for a
  // marker that is invisible or was not drawn by the last Draw.
  bool IsOver(const TPoint& p) override;
  void Reset() override {}

private:
  void DrawVerticalLine(const std::string& text);
  void DrawHorizontalLine(const std::string& text);
};

// A text whose upper-left corner sits at a data position. Nothing in the program creates
// one yet; the frames own, draw and clear an always empty list of them.
class cls_Label : public cls_FrameObject {
public:
  // Empty text at the origin, text background transparent.
  explicit cls_Label(cls_Frame* frame);

  std::string Text;
  // Data position of the text's upper-left corner.
  double X = 0;
  double Y = 0;
  // Where the text was drawn last.
  TRect TextRect;
  // True once drawn; an invisible or never drawn label cannot be picked.
  bool Drawn = false;

  void Draw(cls_Foil& foil) override;
  // Within the text last drawn, bounds included.
  bool IsOver(const TPoint& p) override;
  void Reset() override {}
};

// An owning list of frame objects in drawing order; its elements are deleted through their
// virtual destructors by Clear and by the list's destructor.
template <class T>
class cls_FrameObjectList {
public:
  cls_FrameObjectList() = default;
  cls_FrameObjectList(const cls_FrameObjectList&) = delete;
  cls_FrameObjectList& operator=(const cls_FrameObjectList&) = delete;
  ~cls_FrameObjectList() { Clear(); }

  // Takes ownership of `item` (null is ignored).
  void Add(T* item) {
    if (item != nullptr) Items.push_back(item);
  }
  // Deletes every element in list order and empties the list.
  void Clear() {
    for (T* item : Items) delete item;
    Items.clear();
  }
  // Every visible element through cls_FoilObject::DrawOnFoil, in list order.
  void Draw(cls_Foil& foil) {
    for (T* item : Items) item->DrawOnFoil(foil);
  }
  std::size_t Count() const { return Items.size(); }
  bool Empty() const { return Items.empty(); }
  // Unlists every element for which `take` holds and hands them to the caller, who then
  // owns them; the others keep their order.
  template <class Pred>
  std::vector<T*> Extract(Pred take) {
    std::vector<T*> taken, kept;
    for (T* item : Items) (take(*item) ? taken : kept).push_back(item);
    Items.swap(kept);
    return taken;
  }
  // Bounds-checked: raises std::out_of_range past the end.
  T* At(std::size_t index) const { return Items.at(index); }
  typename std::vector<T*>::const_iterator begin() const { return Items.begin(); }
  typename std::vector<T*>::const_iterator end() const { return Items.end(); }

protected:
  std::vector<T*> Items;
};

class cls_Markers : public cls_FrameObjectList<cls_Marker> {
public:
  // The first marker in list order that p is over, or null.
  cls_Marker* FindAt(const TPoint& p) const;
};

class cls_Labels : public cls_FrameObjectList<cls_Label> {};
