// Turns track samples and a frame's mapping into pixel geometry, and paints that geometry:
// the shared drawing steps of the sampled and the analytic tracks. Internal to the track
// units.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "platform/Canvas.h"
#include "plot/Unt_tavrionclasses.h"
#include "plot/Unt_tracks_summary.h"

class cls_DataFnTrack;
class cls_Frame;
class cls_FunctionTrack;

namespace nms_TrackDrawing {

// The shared pixel helpers (see nms_PlotPixels).
using nms_PlotPixels::ClampToInt;
using nms_PlotPixels::FastRoundToInt;

// One axis of a frame's data-to-pixel rule, captured once per draw: the pixel of v is
// edge + sign x (offset + RoundHalfAway(scale x v)) in double precision, with log10 v in
// place of v on a logarithmic axis, where v <= 0 gives the far position (column -MaxInt,
// row MaxInt); only the result is held within the int range. It is the frame's XToCol /
// YToRow, unrolled for speed.
struct st_AxisMap {
  // The plot area's left column or bottom row, and the frame's offset of that axis.
  double Edge = 0;
  double Offset = 0;
  double Scale = 1;
  int Sign = 1;  // +1 for columns, -1 for rows (rows grow downwards)
  bool Log = false;
  // Edge + sign x offset as an integer, when the offset is a whole number within the int
  // range (every view but those far from zero). A product within the int range then takes
  // the integer path: the same pixel, at half the cost of the double-precision sum.
  std::int64_t WholeOrigin = 0;
  bool HasWholeOrigin = false;

  static st_AxisMap Columns(const cls_Frame& frame);
  static st_AxisMap Rows(const cls_Frame& frame);

  int Map(double v) const {
    if (Log) {
      if (v <= 0) return Sign > 0 ? -nms_TavCommon::MaxInt : nms_TavCommon::MaxInt;
      v = std::log10(v);
    }
    const double product = Scale * v;
    if (HasWholeOrigin && product > nms_TavCommon::MinInt && product < nms_TavCommon::MaxInt)
      return ClampToInt(WholeOrigin + Sign * static_cast<std::int64_t>(FastRoundToInt(product)));
    return nms_PlotPixels::MapToPixel(Edge, Sign, Offset, product);
  }

private:
  static st_AxisMap Make(double edge, double offset, double scale, int sign, bool log);
};

// What a drawn sample needs besides its position: the zero row, the pen width the frame
// set, and the histogram half width.
struct st_SamplePaint {
  int ZeroRow = 0;
  int PenWidth = 1;
  int HalfWidth = 0;
};

// The histogram half width of a track in its frame: RoundToInt(x scale x min step / 2)
// (log10 of the half step on a logarithmic axis) less the line weight, never negative.
int HistogramHalfWidth(const cls_Frame& frame, double minStep, int lineWeight);

// Draws one sample at (px, py) as the track's flags ask: the fill line from the zero row,
// the histogram bar, the stroke to it (or a move), the point mark. The fill line leaves
// the pen position where it was, so strokes join the samples with fills on as well.
void PaintDrawnSample(cls_FunctionTrack& track, TCanvas& canvas, const st_SamplePaint& paint, int px, int py);

// True when drawing the samples of one pixel column as the vertical span they cover gives
// the very pixels of drawing every segment: a solid line (or one too wide to be styled,
// or none at all), and a pen mode under which painting a pixel twice equals painting it
// once.
bool SpanReductionKeepsPicture(const TPen& pen);

// Collects the column-span polyline of a run of samples: per pixel column the first row,
// the far extreme, the near extreme and the last row, consecutive repeats dropped, and
// paints it in batches (each batch starts where the previous ended, so the joints are
// painted exactly once, as by a single polyline). A batch ends at BatchSize points, or once
// its segments cover about `callPixels` pixels with the canvas's pen when that is above 0
// (each segment counted as its longer side, at most SegmentReach, plus the pen width, times
// the pen width; see cls_Foil::CallPixels). Once `stopped` (when given) answers true after a
// batch, nothing more is painted.
class cls_SpanPolyline {
public:
  explicit cls_SpanPolyline(TCanvas& canvas, double callPixels = 0, const std::function<bool()>* stopped = nullptr)
      : canvas_(canvas), pen_(std::max(canvas.Pen.Width, 1)), callPixels_(callPixels > 0 ? callPixels : 0),
        stopQuery_(stopped) {
    points_.reserve(BatchSize);
  }
  // One pixel column's run: the rows of its first and last sample and its row range.
  void AddColumn(int column, int firstRow, int lastRow, int minRow, int maxRow);
  // Paints what is left; the pen position ends on the last point.
  void Finish();

  static constexpr std::size_t BatchSize = 8192;
  static constexpr double SegmentReach = 1 << 16;

private:
  void Add(int x, int y);
  void Flush();

  TCanvas& canvas_;
  double pen_;
  double callPixels_;
  const std::function<bool()>* stopQuery_;
  bool stopped_ = false;
  std::vector<TPoint> points_;
  // The pixels the segments of the batch cover.
  double pixels_ = 0;
  bool any_ = false;
  TPoint last_;
};

// ---- Column runs of a solid stroke ------------------------------------------------------

// The samples First ... Last (both included) of a track: a longest run of consecutive
// samples whose abscissas map to one pixel column, with the extremes of their ordinates
// as the drawing folds them (from the first, a later one replacing an extreme only when it
// lies strictly beyond it; see cls_BlockSummary).
struct st_ColumnRun {
  int Column = 0;
  std::size_t First = 0;
  std::size_t Last = 0;
  st_OrdinateRange Range{0, 0};
};

using ColumnRunSink = std::function<void(const st_ColumnRun&)>;

// Whether the runs can be found by search on the sorted abscissas: the column must then be
// a monotonic function of the abscissa, which it is for every finite, non-zero scale (on a
// logarithmic axis the abscissas at or below zero, which all lie in the far column, are
// searched apart from the others). Under a zero or non-finite scale the product of an
// infinite abscissa, or of the origin, is a not-a-number, and the order no longer follows
// from the mapping: such scales keep the scan.
bool ColumnsBySearch(const st_AxisMap& columns);

// The runs of the track's samples [first, end) in order (none when first >= end), by
// mapping every abscissa: time per sample. The reference the search must equal, and the way for the scales it cannot
// take.
void ScanColumnRuns(const cls_DataFnTrack& track, const st_AxisMap& columns, std::size_t first, std::size_t end,
                    const ColumnRunSink& sink);

// The same runs, bit for bit, at a cost per pixel column instead of per sample: each run's
// end is found by search with the mapping itself as the predicate (so every boundary falls
// where the rounding of each sample puts it), starting from the length of the run before;
// the extremes of a long run come from the track's block summary. Requires
// ColumnsBySearch(columns).
void SearchColumnRuns(const cls_DataFnTrack& track, const st_AxisMap& columns, std::size_t first, std::size_t end,
                      const ColumnRunSink& sink);

// The column runs of the track's samples [first, end), by search where the scale allows,
// otherwise by mapping every sample (see SearchColumns).
void ColumnRuns(const cls_DataFnTrack& track, const st_AxisMap& columns, std::size_t first, std::size_t end,
                const ColumnRunSink& sink);

// A solid stroke over the samples [first, end) as the column-span polyline: the picture of
// drawing every segment. The pen position ends on the last sample, which the track keeps as
// its last drawn one.
void DrawColumnSpans(cls_DataFnTrack& track, TCanvas& canvas, const cls_Frame& frame, std::size_t first,
                     std::size_t end);

// ---- Styles of dense tracks, layer by layer ----------------------------------------------

// Whether a track with more visible samples than the plot area has pixel columns is drawn
// style by style from its column runs (fill lines, then bars, then the stroke, then the
// marks) instead of sample by sample: where each layer alone paints what one figure per
// sample paints. The stroke needs SpanReductionKeepsPicture; bars a half width of 0 (each
// then covers its column from its row to the zero row, so a column's bars cover the span
// of its extreme rows) and a pen under which that span looks like the bars it stands for.
// Fill lines need a pen that is not dashed (they keep the line style); marks always can.
// A column's fill is painted once over the rows its samples' fill lines cover (in the
// not-xor mode, fill lines painted over each other would cancel, leaving stripes), and a
// mark is drawn once per distinct position. With several styles on, a layer covers the
// ones before it where one figure per sample would interleave them.
bool LayersKeepPicture(const cls_FunctionTrack& track, const TPen& pen, int halfWidth);

// Draws the samples [first, end) layer by layer (see LayersKeepPicture); the pen position
// ends on the last sample, which the track keeps as its last drawn one.
void DrawStyleLayers(cls_DataFnTrack& track, TCanvas& canvas, const cls_Frame& frame, std::size_t first,
                     std::size_t end, const st_SamplePaint& paint);

// The pixels of a point mark where a canvas paints every mark's pixels in one value whatever
// lay beneath (TCanvas::UniformEllipseColumns): a set of marks then paints the union of their
// pixels, in any order. Columns[x] holds bit y for the pixel (x + Left, y + Top) from the
// mark's position (a wide pen's outline reaches beyond the mark's box); off where the
// canvas does not tell them so.
struct st_MarkFootprint {
  bool On = false;
  int Left = 0, Top = 0;
  std::vector<std::uint64_t> Columns;
};

// The distinct pixel positions of a track's point marks, column run by column run, at a cost
// per distinct position rather than per sample: each run is walked from its last sample back
// to its first, and a stretch of samples whose row range (from the block summary) holds no
// row not yet marked in its column adds nothing. The positions are found in the reverse of
// the order of their last samples and handed out in that order, so drawing them paints
// every pixel as the marks of all samples in order would under a pen mode in which a pixel painted again takes
// the latest figure or the same value (copy, merge, mask and their kin); a position whose
// mark cannot reach the band (the clip rectangle widened by a mark's half size) is left out.
//
// With a footprint that is on, only the union of the marks' pixels matters. Where some run
// is not continuous (see Continuous), such a run's rows are then found from its last
// samples, its extremes and those of its blocks (of its stretches, when it has 8 or more,
// and then of its blocks too where those leave a pixel open; then, for a run of more than
// 1,024 samples, the rows of its last 512 too) alone, where the marks of
// those rows, in its column and the columns beside, already paint every pixel that any
// other row between the run's extremes would: the other rows' marks add nothing, whether
// any sample has them or not. A run where they would, and every continuous run, is walked
// as above; the positions come column by column.
class cls_MarkPositions {
public:
  cls_MarkPositions(const cls_DataFnTrack& track, const st_AxisMap& rows, const TRect& band,
                    st_MarkFootprint footprint = {});
  // The positions of the samples of `runs` (in the order of their samples), in the order to
  // draw them; they live as long as the finder, which is spent.
  std::span<TPoint> InDrawingOrder(std::span<const st_ColumnRun> runs);

private:
  // The samples First ... Last of one run, their positions added in drawing order (the
  // runs come from the last one back where the order matters). `continuous` is
  // Continuous(run).
  void AddRun(const st_ColumnRun& run, bool continuous);
  // InDrawingOrder with the footprint on; `continuous` holds Continuous of each run.
  std::span<TPoint> UnionOrder(std::span<const st_ColumnRun> runs, const std::vector<char>& continuous);
  // The row indices of the run's last samples (up to `samples` of them) and of the extremes
  // of its whole units of `unit` samples, set in `known` (row index k as bit k & 63 of word
  // (k >> 6) + 1).
  void KnownRows(const st_ColumnRun& run, std::size_t samples, std::size_t unit, std::uint64_t* known);
  void Walk(std::size_t first, std::size_t last);
  // Where the run moves less than a row from each sample to the next (the steps of its
  // stretches against the row scale), the rows its samples mark from the last back are
  // always one unbroken span, low_ ... high_, and a stretch of samples can only widen it by
  // rows met one after the other on the side it reaches beyond: those rows are taken in
  // that order from the stretch's range alone. A stretch reaching beyond both sides is
  // looked at by its smaller parts, at last sample by sample.
  bool Continuous(const st_ColumnRun& run) const;
  void ContinuousWalk(std::size_t first, std::size_t last);
  // The whole units of a level (0 blocks, 1 stretches, 2 groups) from end_ back to stop,
  // first tried together when `together` (a unit looked at by its parts has been tried).
  void ContinuousUnits(std::size_t stop, int level, bool together = true);
  // Takes the rows the range adds to low_ ... high_ when they lie on one side; false (and
  // nothing taken) when they lie on both.
  bool Extend(const st_OrdinateRange& range);
  // The samples stop ... end_ - 1 one by one, the span widened to their range.
  void ScanWidening(std::size_t stop, const st_OrdinateRange& range);
  bool Settled(const st_OrdinateRange& range);
  void Take(int row);
  void Scan(std::size_t stop, std::size_t end);
  // The first row index at or after k not marked in this run's column; the band's height
  // when there is none.
  std::size_t FirstUnmarked(std::size_t k);
  // The rows k ... k + n - 1 (n at most 64, all within the band) not marked in this run's
  // column, as the bits of one word from bit 0 for row k.
  std::uint64_t UnmarkedWindow(std::size_t k, std::size_t n);
  // The rows of the positions found since the last call join the column's bits.
  void SyncColumnBits();

  const cls_DataFnTrack& track_;
  const st_AxisMap& rows_;
  TRect band_;
  st_MarkFootprint footprint_;
  int column_ = 0;
  // Per row of the band: the run that marked it.
  std::vector<std::uint32_t> markedIn_;
  // The rows marked in the run's column, a bit each, as of the first synced_ positions.
  std::vector<std::uint64_t> columnBits_;
  std::size_t synced_ = 0;
  std::uint32_t run_ = 0;
  // Whether Scan may map rows in batches, by the integer origin of the row map.
  bool fastRows_ = false;
  // Whether every sample must be looked at: a not-a-number ordinate maps to the row of the
  // int range's end, far beyond the band but in a view whose rows reach that end, and summary
  // ranges pass over it; or the rows do not follow the ordinates.
  bool everySample_ = false;
  // Where the positions of the run's column start, and how many rows of the band its
  // samples can mark at most (the maximum of size_t when that is not known).
  std::size_t columnStart_ = 0;
  std::size_t columnRows_ = 0;
  // The continuous walk: the samples before end_ are yet to be walked; low_ ... high_ the
  // rows (within the band or not) of those after it.
  std::size_t end_ = 0;
  int low_ = 0, high_ = 0;
  static constexpr std::size_t ScanBatch = 64;
  // How many samples at the end of the next run are fetched ahead.
  static constexpr std::size_t PrefetchSamples = 512;
  // The positions found are the first count_, in room for one more than the runs can hold
  // (a row of the band per sample at most), the rest left unwritten: a paint touches only
  // the memory of the positions it finds.
  struct st_Release {
    std::size_t Capacity;
    void operator()(TPoint* p) const { std::allocator<TPoint>().deallocate(p, Capacity); }
  };
  std::unique_ptr<TPoint[], st_Release> positions_{nullptr, st_Release{0}};
  std::size_t count_ = 0;
};

// Whether a solid stroke finds its column runs by search (where ColumnsBySearch allows) or
// by mapping every sample. On, but for tests and the benchmark, which compare the two.
inline bool SearchColumns = true;

}  // namespace nms_TrackDrawing
