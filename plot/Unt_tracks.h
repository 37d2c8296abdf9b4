// The tracks of a frame: the abstract track with its style and extents, the function
// track y = f(x) with its hit test, legend sample and point marks, the sampled track and
// the analytic function tracks, with their values, statistics, transformations and text
// forms.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/Unt_quantities.h"
#include "platform/Graphics.h"
#include "platform/StringList.h"
#include "plot/Unt_tavrionclasses.h"
#include "plot/Unt_tracks_samples.h"

class cls_Frame;

// The values of a track at an abscissa; NaN (the undefined value) where undefined.
struct st_TrackValues {
  double Y;
  double X;
  double Dy;
  double Dx;
  double Slope;
};

// The statistics of a track over an interval; NaN where undefined.
struct st_TrackStatistics {
  double XSpan;
  double XStart;
  double XEnd;
  double YDelta;  // y end minus y start
  double YRange;  // y maximum minus y minimum
  double Count;   // number of samples, held as a double
  double YMax;
  double YMin;
  double Integral;
  double Mean;
  double Rms;
  double StdDev;
};

// One curve of a frame: a named set of abscissa/ordinate pairs or a function of the
// abscissa, drawn inside its frame's plot area in its own style. A track belongs to one
// frame at a time, which deletes it.
class cls_Track : public cls_FrameObject {
public:
  // An empty name becomes "y". `frame` may be null (the track is given to a frame later).
  cls_Track(const std::string& name, cls_Frame* frame);
  ~cls_Track() override;

  // ---- Class-wide defaults, written when the options are applied ----------------------
  static inline int TrackLineWeight = 1;
  // The line colour of a new track and the first automatic colour of a frame.
  static inline TColor TrackLineColorSeed = RGBColor(255, 0, 0);
  static inline TPenStyle TrackLineStyle = psSolid;
  static inline char TrackPointStyle = 'o';
  static inline bool TrackMarkPoints = false;
  static inline bool TrackStrokeLines = true;
  static inline bool TrackFillAreas = false;
  static inline bool TrackDrawHistograms = false;
  // The point-style characters in the order the property page offers them.
  static inline const std::string PointStyles = "o+qx";

  // ---- Drawing and statistics scratch (set before use) --------------------------------
  // The last sample drawn or scanned; the hit test leaves the abscissa under the mouse in
  // LastX.
  double LastY = 0;
  double LastX = 0;
  // Distance of the sample under test to the last drawn one, and the smallest distance
  // that makes it worth drawing: in pixels of the frame's mapping (unrounded), so linear
  // and logarithmic axes undersample alike.
  double Dx = 0;
  double Dy = 0;
  double XThreshold = 0;
  double YThreshold = 0;
  // Pixel position of the last drawn point.
  int Px = 0;
  int Py = 0;

  // ---- Data ---------------------------------------------------------------------------
  // Unique within its frame.
  std::string Name;
  // The abscissa column the track was loaded against; empty for an index.
  std::string AbscissaName;
  cls_Quantity YQuantity;
  cls_Quantity XQuantity;
  // The domain on which the track is defined (InDomain).
  double IndVarMax = 0;
  double IndVarMin = 0;
  // The extent the frame fits its view to.
  double XMax = 0;
  double XMin = 0;
  double YMin = 0;
  double YMax = 0;
  bool MarkPoints = false;
  bool StrokeLines = true;
  bool FillAreas = false;
  bool DrawHistograms = false;
  // 'o' circle, '+' plus, 'q' square, 'x' diagonal cross; any other draws no mark.
  char PointStyle = 'o';

  // ---- Operations ---------------------------------------------------------------------
  void Draw(cls_Foil& foil) override = 0;
  bool IsOver(const TPoint& p) override = 0;
  void Reset() override {}

  // IndVarMin <= x <= IndVarMax.
  virtual bool InDomain(double x) const;
  virtual st_TrackValues ValuesAt(double x);
  virtual st_TrackStatistics Statistics(double x1, double x2);
  virtual void TransformY(double gain, double offset);
  virtual void Smooth(int window);
  // Append to what the vector or text already holds.
  virtual void GetXValues(std::vector<double>& values) const;
  virtual void GetYValues(std::vector<double>& values) const;
  virtual void XValuesToText(std::string& text, char separator) const;
  virtual void YValuesToText(std::string& text, char separator) const;
  virtual void ToStrings(TStrings& lines) const;
  virtual void FromStrings(const TStrings& lines);
  virtual bool SameAbscissa(const std::vector<double>& values) const;
  virtual void UniformStep(double& step, double& firstAbscissa) const;
  virtual void Crop(double& x1, double& x2);
  virtual int PointsCount() const = 0;
  virtual double MinStep() const = 0;

  // The body of the track statistics box: sample count, domain, extents and minimum step.
  std::string SummaryText() const;
};

// A track that is a function y = f(x): ordinate lookup, hit test, legend sample and point
// marks for all of them.
class cls_FunctionTrack : public cls_Track {
public:
  using cls_Track::cls_Track;

  // Over the track when the curve's row at the abscissa under p lies within
  // LineWeight + 5 pixels of p (unscaled); the abscissa is left in LastX.
  bool IsOver(const TPoint& p) override;
  // The ordinate at x; NaN where the function has none.
  virtual double ValueAt(double x) = 0;

  // What the track looks like between two pixel points (the legend's stroke): hatch,
  // stroke and marks, on the foil's canvas prepared with the track's style.
  void DrawLegendSample(cls_Foil& foil, const TPoint& p1, const TPoint& p2);
  // One point mark at (x, y) with the canvas's current pen and brush; the ellipse and the
  // square leave the pen position as it was, '+' and 'x' put it back on (x, y).
  void DrawPointMark(int x, int y);
  // The marks of the positions in order, as DrawPointMark draws each; the positions may be
  // overwritten (circles sent together turn them into their boxes' corners). Circles go to
  // the canvas in batches of MarkBatch marks, one drawing call each, until the drawing is
  // stopped.
  void DrawPointMarks(std::span<TPoint> positions);
  // How many circles of a box side of `boxSize` pixels drawn with a pen `penWidth` wide go
  // to the canvas in one call: as many as cover about `callPixels` pixels with their boxes
  // widened by the pen, at least one; all of them for a bound of 0 or less.
  static std::size_t MarkBatch(int boxSize, int penWidth, double callPixels);
  // The foil's CallPixels and Stopped while the track is drawn on it (0 and none otherwise).
  double CallPixels = 0;
  std::function<bool()> StopQuery;
  // Whether the drawing on the foil was stopped: no further batch of the track is drawn.
  bool DrawingStopped() const { return StopQuery && StopQuery(); }
};

// The track of measured data: samples (abscissa, ordinate) in ascending order of abscissa,
// at most one ordinate per abscissa.
class cls_DataFnTrack : public cls_FunctionTrack {
public:
  explicit cls_DataFnTrack(const std::string& name);

  // ---- Samples ------------------------------------------------------------------------
  // The way every loader adds a sample: extents first, then the sample; a repeated
  // abscissa keeps the last ordinate given for it. Samples in ascending order cost O(1);
  // others are sorted in once, at the next read. An IEEE not-a-number abscissa is ignored.
  void AddSample(double x, double y);
  // Room for `count` samples, so a loader that knows its length keeps 16 bytes per sample.
  void Reserve(std::size_t count);
  // Gives a track without samples the samples (x[i], y[i]) with the result of adding them
  // in that order. When `scan` (of `x`) found the abscissas strictly ascending and the two
  // arrays are equally long, the track takes them as they are: the ordinates as its own,
  // the abscissas shared with whoever else holds them; the extents then cost one pass over
  // the ordinates. Otherwise (and for a track that has samples) the pairs are added one by
  // one, as far as both arrays reach, into arrays of the track's own; when pairs repeat an
  // abscissa, the extents are then those of the samples kept (the later ordinates).
  void TakeSamples(cls_SampleMap::SharedValues x, const st_AbscissaScan& scan, std::vector<double> y);
  // Abscissas and ordinates in ascending order of abscissa.
  const std::vector<double>& XValues() const { return samples_.X(); }
  const std::vector<double>& YValues() const { return samples_.Y(); }
  // The smallest and largest ordinate of the samples first ... last (indexes into
  // XValues / YValues, both included), from the block summary: time per 64 samples, as
  // cls_BlockSummary::Range describes.
  st_OrdinateRange OrdinateRange(std::size_t first, std::size_t last) const {
    return samples_.OrdinateRange(first, last);
  }
  // The block summary of the ordinates (YValues), for the extremes of whole blocks.
  const cls_BlockSummary& OrdinateSummary() const { return samples_.Summary(); }
  // The samples made ready for drawing now (see cls_SampleMap::Prepare).
  void PrepareSamples() const { samples_.Prepare(); }

  // Widens the six extents by a sample about to be stored; a track without samples takes
  // the sample as its extent.
  void UpdateExtents(double y, double x);
  // The extents of the stored samples; NaN when there are none.
  void UpdateAllExtents();

  // ---- Operations ---------------------------------------------------------------------
  void Draw(cls_Foil& foil) override;
  st_TrackValues ValuesAt(double x) override;
  // Over the samples with a < abscissa <= b, the bounds in ascending order.
  st_TrackStatistics Statistics(double x1, double x2) override;
  // y := gain x y + offset.
  void TransformY(double gain, double offset) override;
  // Centred moving average of |window| / 2 samples on each side; nothing with fewer than
  // window + 1 samples.
  void Smooth(int window) override;
  // Pairwise difference of the ordinates in abscissa order; nothing when the counts differ.
  void Subtract(const cls_DataFnTrack& other);
  // Replaces the ordinates in abscissa order; nothing when the sizes differ.
  void SetYValues(const std::vector<double>& values);
  void GetXValues(std::vector<double>& values) const override;
  void GetYValues(std::vector<double>& values) const override;
  void XValuesToText(std::string& text, char separator) const override;
  void YValuesToText(std::string& text, char separator) const override;
  // Appends one line per sample: abscissa, TAB, ordinate, each as the shortest text that
  // reads back as the same double, so that FromStrings of unedited lines changes nothing.
  void ToStrings(TStrings& lines) const override;
  // Replaces the samples by the lines "abscissa TAB ordinate" (blank lines skipped). A line
  // that does not read raises EParsingError at that line (from 0), character 0, with the
  // conversion's message, and leaves the track as it was.
  void FromStrings(const TStrings& lines) override;
  // Whether the values are exactly the track's abscissas, bit for bit.
  bool SameAbscissa(const std::vector<double>& values) const override;
  // The step of uniformly spaced abscissas, or 0; the first abscissa is written only with
  // at least three samples. A step is found only where an index map of that step and the
  // first abscissa gives back every abscissa bit for bit (IndexMapGivesTheSamples).
  void UniformStep(double& step, double& firstAbscissa) const override;
  // Keeps the samples with x1 <= abscissa <= x2.
  void Crop(double& x1, double& x2) override;
  // The number of samples (held within the int range).
  int PointsCount() const override;
  // The smallest gap between neighbouring abscissas; Huge with fewer than two samples.
  double MinStep() const override;
  // The ordinate of the first sample whose abscissa is not below x; NaN when none.
  double ValueAt(double x) override;

private:
  cls_SampleMap samples_;
};

// A track that computes y = F(x), evaluated once per pixel column of its frame.
class cls_AnalyticFnTrack : public cls_FunctionTrack {
public:
  // Defined everywhere (domain -Huge to Huge) unless InDomain says otherwise; extents
  // 0 to 10 on both axes; no frame.
  explicit cls_AnalyticFnTrack(const std::string& name);

  // Set while a curve is interrupted by undefined values during a Draw.
  static inline bool LineBroken = false;

  void Draw(cls_Foil& foil) override;
  st_TrackValues ValuesAt(double x) override;
  // Not offered for functions: count 0, everything else NaN.
  st_TrackStatistics Statistics(double x1, double x2) override;
  // The number of pixel columns the abscissa extent covers, held within the int range.
  int PointsCount() const override;
  // The abscissa width of one pixel of the frame; Huge without a frame.
  double MinStep() const override;
  // F(x) inside the domain, else NaN.
  double ValueAt(double x) override;
  virtual double F(double x) = 0;
};

// 1 / x, defined for |x| > Eps.
class cls_HyperbolaTrack : public cls_AnalyticFnTrack {
public:
  using cls_AnalyticFnTrack::cls_AnalyticFnTrack;
  bool InDomain(double x) const override;
  double F(double x) override;
};

// e raised to x, defined for |x| < ln(MaxDouble).
class cls_ExponentialTrack : public cls_AnalyticFnTrack {
public:
  using cls_AnalyticFnTrack::cls_AnalyticFnTrack;
  bool InDomain(double x) const override;
  double F(double x) override;
};

// sin x, x in radians.
class cls_HarmonicTrack : public cls_AnalyticFnTrack {
public:
  using cls_AnalyticFnTrack::cls_AnalyticFnTrack;
  double F(double x) override;
};

// x x x - x.
class cls_PolynomialTrack : public cls_AnalyticFnTrack {
public:
  using cls_AnalyticFnTrack::cls_AnalyticFnTrack;
  double F(double x) override;
};
