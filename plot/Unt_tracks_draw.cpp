// Draws sampled tracks: picks the visible samples, reduces them to the pixel grid (column
// spans for solid lines, each column's samples found by search and their extremes taken
// from the block summary; the other styles of dense tracks layer by layer from the same
// column runs, see Unt_tracks_draw_styles.cpp; undersampling where dashes, or the styles of
// a sparse track, depend on which samples are drawn) and paints the result; also the steps
// shared with analytic tracks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/VectorState.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_tracks_draw.h"

using nms_TavCommon::MaxInt;
using nms_TavCommon::MinInt;
using nms_TavCommon::RoundToInt;

namespace nms_TrackDrawing {

st_AxisMap st_AxisMap::Make(double edge, double offset, double scale, int sign, bool log) {
  st_AxisMap map;
  map.Edge = edge;
  map.Offset = offset;
  map.Scale = scale;
  map.Sign = sign;
  map.Log = log;
  map.HasWholeOrigin = std::fabs(offset) <= MaxInt && offset == std::trunc(offset);
  if (map.HasWholeOrigin)
    map.WholeOrigin = static_cast<std::int64_t>(edge) + sign * static_cast<std::int64_t>(offset);
  return map;
}

st_AxisMap st_AxisMap::Columns(const cls_Frame& frame) {
  return Make(frame.PlotLeft(), frame.XOffset, frame.XScale, 1, frame.LogX);
}

st_AxisMap st_AxisMap::Rows(const cls_Frame& frame) {
  return Make(frame.PlotBottom(), frame.YOffset, frame.YScale, -1, frame.LogY);
}

int HistogramHalfWidth(const cls_Frame& frame, double minStep, int lineWeight) {
  double half = frame.LogX ? frame.XScale * std::log10(minStep / 2) : frame.XScale * minStep / 2;
  if (std::isnan(half)) half = 0;
  return ClampToInt(std::max<std::int64_t>(0, static_cast<std::int64_t>(RoundToInt(half)) - lineWeight));
}

void PaintDrawnSample(cls_FunctionTrack& track, TCanvas& canvas, const st_SamplePaint& paint, int px, int py) {
  if (track.FillAreas) {
    const TPoint from = canvas.PenPos();
    canvas.Pen.Mode = pmNotXor;
    canvas.Pen.Width = 1;
    canvas.Pen.Color = track.AreaColor;
    canvas.MoveTo(px, paint.ZeroRow);
    canvas.LineTo(px, ClampToInt(static_cast<std::int64_t>(py) + track.LineWeight));
    canvas.Pen.Width = paint.PenWidth;
    canvas.Pen.Color = track.LineColor;
    canvas.Pen.Mode = track.PenMode;
    canvas.MoveTo(from.X, from.Y);
  }
  if (track.DrawHistograms) {
    // Every bar covers at least its sample's column: with a half width of 0 (samples a few
    // pixels apart, or a logarithmic step below 2) the rectangle would be empty.
    const std::int64_t w = paint.HalfWidth;
    canvas.Rectangle(ClampToInt(px - w), py, ClampToInt(px + std::max<std::int64_t>(w, 1)), paint.ZeroRow);
  }
  if (track.StrokeLines) canvas.LineTo(px, py);
  else canvas.MoveTo(px, py);
  if (track.MarkPoints) track.DrawPointMark(px, py);
}

bool SpanReductionKeepsPicture(const TPen& pen) {
  // inverting and xor-ing modes: a pixel painted twice differs
  if (!RepaintKeepsPixel(pen.Mode)) return false;
  return pen.Style == psSolid || pen.Style == psInsideFrame || pen.Style == psClear || pen.Width > 1;
}

void cls_SpanPolyline::AddColumn(int column, int firstRow, int lastRow, int minRow, int maxRow) {
  Add(column, firstRow);
  if (minRow != maxRow) {
    // The far extreme first, then the near one: the path covers the whole span and
    // reaches the last row from the shorter side.
    const bool minIsNear = std::abs(static_cast<std::int64_t>(lastRow) - minRow) <=
                           std::abs(static_cast<std::int64_t>(lastRow) - maxRow);
    Add(column, minIsNear ? maxRow : minRow);
    Add(column, minIsNear ? minRow : maxRow);
  }
  Add(column, lastRow);
}

void cls_SpanPolyline::Finish() {
  if (points_.size() >= 2 && !stopped_) canvas_.Polyline(points_);
  points_.clear();
  if (any_) canvas_.MoveTo(last_.X, last_.Y);
}

void cls_SpanPolyline::Add(int x, int y) {
  const TPoint p{x, y};
  if (stopped_ || (any_ && p == last_)) return;
  if (any_ && callPixels_ > 0) {
    // In double: the points may lie at the ends of the int range.
    const double side =
        std::max(std::abs(static_cast<double>(p.X) - last_.X), std::abs(static_cast<double>(p.Y) - last_.Y));
    pixels_ += (std::min(side, SegmentReach) + pen_) * pen_;
  }
  any_ = true;
  last_ = p;
  points_.push_back(p);
  if (points_.size() == BatchSize || (callPixels_ > 0 && pixels_ >= callPixels_)) Flush();
}

void cls_SpanPolyline::Flush() {
  canvas_.Polyline(points_);
  points_.clear();
  points_.push_back(last_);
  pixels_ = 0;
  stopped_ = stopQuery_ != nullptr && *stopQuery_ && (*stopQuery_)();
}

bool ColumnsBySearch(const st_AxisMap& columns) { return std::isfinite(columns.Scale) && columns.Scale != 0; }

void ScanColumnRuns(const cls_DataFnTrack& track, const st_AxisMap& columns, std::size_t first, std::size_t end,
                    const ColumnRunSink& sink) {
  const std::vector<double>& xs = track.XValues();
  const std::vector<double>& ys = track.YValues();
  end = std::min(end, xs.size());
  if (first >= end) return;
  st_ColumnRun run{columns.Map(xs[first]), first, first, {ys[first], ys[first]}};
  for (std::size_t i = first + 1; i < end; ++i) {
    const int c = columns.Map(xs[i]);
    const double y = ys[i];
    if (c == run.Column) {
      run.Last = i;
      run.Range.Min = std::min(run.Range.Min, y);
      run.Range.Max = std::max(run.Range.Max, y);
      continue;
    }
    sink(run);
    run = {c, i, i, {y, y}};
  }
  sink(run);
}

namespace {

// Runs up to this length fold their ordinates directly; longer ones ask the block summary.
constexpr std::size_t DirectFold = 2 * cls_BlockSummary::BlockSize;

// The first index of (i, limit) whose abscissa maps to another column than `column`, the
// column of xs[i]; limit when there is none. The columns of [i, limit) must be monotonic,
// so that the run is a prefix of it. The first probe is where a run of `expected` samples
// would end; from there the step doubles until the end is bracketed, which is then halved.
std::size_t RunEnd(const st_AxisMap& columns, const double* xs, std::size_t i, std::size_t limit, int column,
                   std::size_t expected) {
  const auto inRun = [&](std::size_t k) { return columns.Map(xs[k]) == column; };
  std::size_t in = i, out = limit;  // in lies in the run; out does not, or is the limit
  const std::size_t guess = i + std::max<std::size_t>(expected, 1);
  if (guess < limit) {
    if (inRun(guess)) {
      in = guess;
      for (std::size_t step = 1; step < limit - in; step *= 2) {
        if (!inRun(in + step)) {
          out = in + step;
          break;
        }
        in += step;
      }
    } else {
      out = guess;
      for (std::size_t step = 1; step < out - in; step *= 2) {
        if (inRun(out - step)) {
          in = out - step;
          break;
        }
        out -= step;
      }
    }
  }
  while (out - in > 1) {
    const std::size_t middle = in + (out - in) / 2;
    if (inRun(middle)) in = middle;
    else out = middle;
  }
  return out;
}

st_ColumnRun MakeRun(const cls_DataFnTrack& track, int column, std::size_t first, std::size_t last) {
  const std::vector<double>& ys = track.YValues();
  st_ColumnRun run{column, first, last, {ys[first], ys[first]}};
  if (last - first >= DirectFold) {
    run.Range = track.OrdinateRange(first, last);
    return run;
  }
  for (std::size_t i = first + 1; i <= last; ++i) {
    run.Range.Min = std::min(run.Range.Min, ys[i]);
    run.Range.Max = std::max(run.Range.Max, ys[i]);
  }
  return run;
}

}  // namespace

void SearchColumnRuns(const cls_DataFnTrack& track, const st_AxisMap& columns, std::size_t first, std::size_t end,
                      const ColumnRunSink& sink) {
  const double* xs = track.XValues().data();
  end = std::min(end, track.XValues().size());
  // On a logarithmic axis the abscissas at or below zero (at the front, as they are
  // sorted) all go to the far column, which the smallest positive ones may pass: each
  // part is searched on its own, and a run may go on from one into the other.
  std::size_t split = first;
  if (columns.Log) split = static_cast<std::size_t>(std::upper_bound(xs + first, xs + end, 0.0) - xs);
  std::size_t expected = 1;
  for (std::size_t i = first; i < end;) {
    const int column = columns.Map(xs[i]);
    std::size_t next = RunEnd(columns, xs, i, i < split ? split : end, column, expected);
    if (next == split && next < end && columns.Map(xs[next]) == column)
      next = RunEnd(columns, xs, next, end, column, 1);
    sink(MakeRun(track, column, i, next - 1));
    expected = next - i;
    i = next;
  }
}

void ColumnRuns(const cls_DataFnTrack& track, const st_AxisMap& columns, std::size_t first, std::size_t end,
                const ColumnRunSink& sink) {
  if (SearchColumns && ColumnsBySearch(columns)) SearchColumnRuns(track, columns, first, end, sink);
  else ScanColumnRuns(track, columns, first, end, sink);
}

namespace {

void AddColumnRun(cls_SpanPolyline& line, const st_AxisMap& rows, int column, double yFirst, double yLast,
                  double yMin, double yMax) {
  const int r1 = rows.Map(yMin), r2 = rows.Map(yMax);
  line.AddColumn(column, rows.Map(yFirst), rows.Map(yLast), std::min(r1, r2), std::max(r1, r2));
}

}  // namespace

// A solid stroke: every run of samples within one pixel column becomes the vertical span
// it covers, so the picture is that of drawing every segment at a few points per column.
// The rows are monotonic in the ordinate, so each run maps only its four ordinates.
void DrawColumnSpans(cls_DataFnTrack& track, TCanvas& canvas, const cls_Frame& frame, std::size_t first,
                     std::size_t end) {
  const std::vector<double>& xs = track.XValues();
  const std::vector<double>& ys = track.YValues();
  const st_AxisMap cols = st_AxisMap::Columns(frame), rows = st_AxisMap::Rows(frame);
  cls_SpanPolyline line(canvas, track.CallPixels, &track.StopQuery);
  int column = 0;
  const ColumnRunSink add = [&](const st_ColumnRun& run) {
    AddColumnRun(line, rows, run.Column, ys[run.First], ys[run.Last], run.Range.Min, run.Range.Max);
    column = run.Column;
  };
  ColumnRuns(track, cols, first, end, add);
  line.Finish();
  track.LastX = xs[end - 1];
  track.LastY = ys[end - 1];
  track.Px = column;
  track.Py = rows.Map(ys[end - 1]);
}

}  // namespace nms_TrackDrawing

using namespace nms_TrackDrawing;

namespace {

// The samples Draw touches: from the one before the first visible abscissa to the first
// one at or past the view's end, so lines leave the plot area towards them. False when
// every sample lies before the view.
bool VisibleRange(const cls_Frame& frame, const std::vector<double>& xs, std::size_t& first, std::size_t& end) {
  double start = frame.XStart, stop = frame.XStart + frame.XSpan;
  if (cls_Frame::PlotAlsoOnMargins) {
    start = frame.ColToX(frame.GetLeft());
    stop = frame.ColToX(frame.GetLeft() + frame.Width);
  }
  if (stop < start) std::swap(start, stop);  // a reversed view shows the same abscissas
  first = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), start) - xs.begin());
  if (first == xs.size()) return false;
  if (first > 0) --first;
  const auto last = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), stop) - xs.begin());
  end = last == xs.size() ? last : last + 1;
  return true;
}

constexpr std::size_t DrawnChunk = 4096;

// The samples worth drawing from `i` on, at most DrawnChunk of them: those at least a
// threshold (a fraction of a pixel, in mapped coordinates, so logarithmic axes too) from
// the last drawn sample in either direction. Returns where the next chunk starts.
std::size_t CollectDrawnSamples(cls_DataFnTrack& track, const cls_Frame& frame, std::size_t i, std::size_t end,
                                std::vector<TPoint>& drawn) {
  const std::vector<double>& xs = track.XValues();
  const std::vector<double>& ys = track.YValues();
  const st_AxisMap cols = st_AxisMap::Columns(frame), rows = st_AxisMap::Rows(frame);
  double lastCol = frame.XToColExact(track.LastX), lastRow = frame.YToRowExact(track.LastY);
  for (; i < end && drawn.size() < DrawnChunk; ++i) {
    const double col = frame.XToColExact(xs[i]), row = frame.YToRowExact(ys[i]);
    track.Dx = col - lastCol;
    track.Dy = row - lastRow;
    if (std::fabs(track.Dx) < track.XThreshold && std::fabs(track.Dy) < track.YThreshold) continue;
    lastCol = col;
    lastRow = row;
    track.LastX = xs[i];
    track.LastY = ys[i];
    drawn.push_back({cols.Map(xs[i]), rows.Map(ys[i])});
  }
  return i;
}

// Dashes, marks, fills and bars depend on which samples are drawn: every sample that
// moves at least 1 / samples-per-pixel of a pixel from the last drawn one is painted.
void DrawUndersampled(cls_DataFnTrack& track, TCanvas& canvas, const cls_Frame& frame, std::size_t first,
                      std::size_t end, const st_SamplePaint& paint) {
  std::vector<TPoint> drawn;
  drawn.reserve(DrawnChunk);
  for (std::size_t i = first; i < end && !track.DrawingStopped();) {
    drawn.clear();
    i = CollectDrawnSamples(track, frame, i, end, drawn);
    for (const TPoint& p : drawn) {
      track.Px = p.X;
      track.Py = p.Y;
      PaintDrawnSample(track, canvas, paint, p.X, p.Y);
    }
  }
}

// The foil's bound of the drawing calls and its stop, held by the track while it draws on
// it: the stop refers to the foil's canvas, which may be gone afterwards.
class FoilCalls {
public:
  FoilCalls(cls_FunctionTrack& track, const cls_Foil& foil) : track_(track) {
    track_.CallPixels = foil.CallPixels;
    track_.StopQuery = foil.Stopped;
  }
  ~FoilCalls() {
    track_.CallPixels = 0;
    track_.StopQuery = nullptr;
  }
  FoilCalls(const FoilCalls&) = delete;
  FoilCalls& operator=(const FoilCalls&) = delete;

private:
  cls_FunctionTrack& track_;
};

}  // namespace

void cls_DataFnTrack::Draw(cls_Foil& foil) {
  const FoilCalls calls(*this, foil);
  if (Frame == nullptr || Canvas == nullptr) return;
  ClearUpperVectorState();
  const cls_Frame& frame = *Frame;
  TCanvas& canvas = *Canvas;
  LastY = LastX = Dx = Dy = 0;
  // In pixels: below one sample per pixel there is nothing to undersample.
  XThreshold = YThreshold = 1.0 / std::max(1, frame.SampPerPix);
  std::size_t first = 0, end = 0;
  if (!VisibleRange(frame, samples_.X(), first, end)) return;
  const std::vector<double>& xs = samples_.X();
  const std::vector<double>& ys = samples_.Y();
  const st_AxisMap cols = st_AxisMap::Columns(frame), rows = st_AxisMap::Rows(frame);
  canvas.MoveTo(cols.Map(xs[first]), rows.Map(ys[first]));
  const bool onlyStroke = StrokeLines && !MarkPoints && !FillAreas && !DrawHistograms;
  if (onlyStroke && SpanReductionKeepsPicture(canvas.Pen)) {
    DrawColumnSpans(*this, canvas, frame, first, end);
    return;
  }
  const int halfWidth = DrawHistograms ? HistogramHalfWidth(frame, MinStep(), LineWeight) : 0;
  const st_SamplePaint paint{frame.ZeroRow(), canvas.Pen.Width, halfWidth};
  const bool dense = end - first > static_cast<std::size_t>(std::max(frame.PlotWidth(), 0));
  if (dense && LayersKeepPicture(*this, canvas.Pen, halfWidth)) DrawStyleLayers(*this, canvas, frame, first, end, paint);
  else DrawUndersampled(*this, canvas, frame, first, end, paint);
}
