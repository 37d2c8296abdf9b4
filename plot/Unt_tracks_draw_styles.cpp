// Draws the fill lines, bars and point marks of sampled tracks with many samples per pixel
// column: each style is decided per column run from the run's ordinate extremes (the block
// summary), and marks are drawn once per distinct pixel position, so a paint costs what the
// pixel columns and positions cost, not what the samples cost.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_tracks_draw.h"

namespace nms_TrackDrawing {

namespace {

// Runs of up to this many samples are looked at sample by sample.
constexpr std::size_t MarkLeaf = 64;
// How far beyond the clip rectangle the band of mark positions reaches at most: a mark's
// half size, held so that the band's rows stay few whatever the line weight.
constexpr std::int64_t MaxMarkReach = 4096;

// The pen modes under which painting a pixel again with the same colour leaves it as painted
// once, and a later figure's colour replaces or combines with an earlier one's the same way
// whatever came between.
bool RepaintKeepsPixel(TPenMode mode) {
  switch (mode) {
    case pmBlack:
    case pmWhite:
    case pmNop:
    case pmCopy:
    case pmNotCopy:
    case pmMergeNotPen:
    case pmMaskNotPen:
    case pmMerge:
    case pmMask:
      return true;
    default:
      return false;
  }
}

// The rows of one column's samples: the ordinate extremes mapped (rows fall as ordinates
// rise), smallest row first.
void RunRows(const st_AxisMap& rows, const st_ColumnRun& run, int& low, int& high) {
  const int a = rows.Map(run.Range.Min), b = rows.Map(run.Range.Max);
  low = std::min(a, b);
  high = std::max(a, b);
}

// One column's fill: every sample's fill line runs from the zero row towards one line weight
// below its row, that end excluded, so together they cover the rows from just past the
// highest end to the zero row and from the zero row to just before the lowest end. Painted
// once, in not-xor, 1 pixel wide, in the area colour.
void FillColumn(TCanvas& canvas, const st_ColumnRun& run, const st_AxisMap& rows, int zeroRow, int lineWeight) {
  int low = 0, high = 0;
  RunRows(rows, run, low, high);
  const std::int64_t top = std::int64_t{low} + lineWeight, bottom = std::int64_t{high} + lineWeight;
  if (top >= zeroRow && bottom <= zeroRow) return;  // every end on the zero row: no pixel
  const std::int64_t from = top < zeroRow ? top + 1 : zeroRow;
  const std::int64_t to = bottom > zeroRow ? bottom : std::int64_t{zeroRow} + 1;
  canvas.MoveTo(run.Column, ClampToInt(from));
  canvas.LineTo(run.Column, ClampToInt(to));
}

void DrawFills(cls_DataFnTrack& track, TCanvas& canvas, const std::vector<st_ColumnRun>& runs,
               const st_AxisMap& rows, const st_SamplePaint& paint) {
  canvas.Pen.Mode = pmNotXor;
  canvas.Pen.Width = 1;
  canvas.Pen.Color = track.AreaColor;
  for (const st_ColumnRun& run : runs) FillColumn(canvas, run, rows, paint.ZeroRow, track.LineWeight);
  canvas.Pen.Width = paint.PenWidth;
  canvas.Pen.Color = track.LineColor;
  canvas.Pen.Mode = track.PenMode;
}

// With a half width of 0 each bar is the column from its row to the zero row (the zero row
// itself below it, not above), a box 1 pixel wide whose outline covers it whole; only a bar
// 1 pixel high has no outline and so, with a pen, paints nothing. A column's bars together
// cover the span from the farthest bar above the zero row to the farthest below it.
void DrawBars(TCanvas& canvas, const std::vector<st_ColumnRun>& runs, const st_AxisMap& rows, int zeroRow) {
  const std::int64_t shortest = canvas.Pen.Style == psClear ? 1 : 2;
  const std::int64_t zero = zeroRow;
  for (const st_ColumnRun& run : runs) {
    int low = 0, high = 0;
    RunRows(rows, run, low, high);
    const int top = zero - low >= shortest ? low : zeroRow;
    const int bottom = high - zero >= shortest ? high : zeroRow;
    if (top != bottom) canvas.Rectangle(run.Column, top, ClampToInt(std::int64_t{run.Column} + 1), bottom);
  }
}

// The clip rectangle (the frame's rectangle when the canvas has none) widened by the reach of
// a mark: positions outside it paint nothing that can be seen.
TRect MarkBand(const TCanvas& canvas, const cls_Frame& frame, int lineWeight) {
  TRect clip = canvas.HasClipRect() ? canvas.ClipRect()
                                    : TRect{frame.GetLeft(), frame.GetTop(), frame.GetLeft() + frame.Width,
                                            frame.GetTop() + frame.Height};
  if (clip.Left > clip.Right) std::swap(clip.Left, clip.Right);
  if (clip.Top > clip.Bottom) std::swap(clip.Top, clip.Bottom);
  const std::int64_t reach = std::min<std::int64_t>(2 * std::int64_t{std::max(lineWeight, 0)} + 3, MaxMarkReach);
  return {ClampToInt(clip.Left - reach), ClampToInt(clip.Top - reach), ClampToInt(clip.Right + reach),
          ClampToInt(clip.Bottom + reach)};
}

}  // namespace

bool LayersKeepPicture(const cls_FunctionTrack& track, const TPen& pen, int halfWidth) {
  if (track.StrokeLines && !SpanReductionKeepsPicture(pen)) return false;
  if (track.DrawHistograms) {
    const bool solid = pen.Style == psSolid || pen.Style == psInsideFrame || pen.Style == psClear;
    if (halfWidth != 0 || !solid || pen.Width > 1 || !RepaintKeepsPixel(pen.Mode)) return false;
  }
  return true;
}

cls_MarkPositions::cls_MarkPositions(const cls_DataFnTrack& track, const st_AxisMap& rows, const TRect& band)
    : track_(track), rows_(rows), band_(band) {
  const auto height = static_cast<std::size_t>(std::max<std::int64_t>(0, std::int64_t{band.Bottom} - band.Top));
  markedIn_.assign(height, 0);
  next_.assign(height, 0);
}

void cls_MarkPositions::AddRun(const st_ColumnRun& run) {
  if (run.Column < band_.Left || run.Column >= band_.Right || markedIn_.empty()) return;
  column_ = run.Column;
  ++run_;
  Visit(run.First, run.Last);
}

std::size_t cls_MarkPositions::FirstUnmarked(std::size_t k) {
  std::size_t end = k;
  while (end < markedIn_.size() && markedIn_[end] == run_) end = next_[end];
  // Every marked row passed on the way now leads straight to it.
  while (k < markedIn_.size() && markedIn_[k] == run_ && next_[k] != end) {
    const std::size_t after = next_[k];
    next_[k] = end;
    k = after;
  }
  return end;
}

void cls_MarkPositions::Take(int row) {
  if (row < band_.Top || row >= band_.Bottom) return;
  const auto k = static_cast<std::size_t>(std::int64_t{row} - band_.Top);
  if (markedIn_[k] == run_) return;
  markedIn_[k] = run_;
  next_[k] = k + 1;
  positions_.push_back({column_, row});
}

// The samples first ... last, from the last back. Their rows lie between the rows of their
// ordinate extremes, and those two rows are certainly some sample's. So a stretch adds
// nothing when every row of that span within the band is marked already, and adds exactly
// one position when a single row of the span is unmarked and it is one of the two ends;
// otherwise its halves are looked at, the later one first. (A not-a-number ordinate first in
// a stretch leaves its extremes unknown: it is halved down to single samples.)
void cls_MarkPositions::Visit(std::size_t first, std::size_t last) {
  const std::vector<double>& ys = track_.YValues();
  if (last - first < MarkLeaf) {
    for (std::size_t i = last + 1; i-- > first;) Take(rows_.Map(ys[i]));
    return;
  }
  const st_OrdinateRange range = track_.OrdinateRange(first, last);
  if (!std::isnan(range.Min) && !std::isnan(range.Max)) {
    const int a = rows_.Map(range.Min), b = rows_.Map(range.Max);
    const int low = std::min(a, b), high = std::max(a, b);
    if (high < band_.Top || low >= band_.Bottom) return;
    const auto from = static_cast<std::size_t>(std::max<std::int64_t>(low, band_.Top) - band_.Top);
    const auto to = static_cast<std::size_t>(std::min<std::int64_t>(high, std::int64_t{band_.Bottom} - 1) - band_.Top);
    const std::size_t unmarked = FirstUnmarked(from);
    if (unmarked > to) return;
    const std::int64_t row = std::int64_t{band_.Top} + static_cast<std::int64_t>(unmarked);
    if ((row == low || row == high) && FirstUnmarked(unmarked + 1) > to) {
      Take(static_cast<int>(row));
      return;
    }
  }
  const std::size_t middle = first + (last - first) / 2;
  Visit(middle + 1, last);
  Visit(first, middle);
}

void DrawStyleLayers(cls_DataFnTrack& track, TCanvas& canvas, const cls_Frame& frame, std::size_t first,
                     std::size_t end, const st_SamplePaint& paint) {
  const std::vector<double>& xs = track.XValues();
  const std::vector<double>& ys = track.YValues();
  const st_AxisMap cols = st_AxisMap::Columns(frame), rows = st_AxisMap::Rows(frame);
  std::vector<st_ColumnRun> runs;
  ColumnRuns(track, cols, first, end, [&](const st_ColumnRun& run) { runs.push_back(run); });
  if (track.FillAreas) DrawFills(track, canvas, runs, rows, paint);
  if (track.DrawHistograms) DrawBars(canvas, runs, rows, paint.ZeroRow);
  const TPoint start{cols.Map(xs[first]), rows.Map(ys[first])};
  const TPoint last{cols.Map(xs[end - 1]), rows.Map(ys[end - 1])};
  if (track.StrokeLines) {
    canvas.MoveTo(start.X, start.Y);
    DrawColumnSpans(track, canvas, frame, first, end);
  }
  if (track.MarkPoints) {
    cls_MarkPositions marks(track, rows, MarkBand(canvas, frame, track.LineWeight));
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) marks.AddRun(*run);
    const std::vector<TPoint>& positions = marks.Positions();
    for (auto p = positions.rbegin(); p != positions.rend(); ++p) track.DrawPointMark(p->X, p->Y);
  }
  canvas.MoveTo(last.X, last.Y);
  track.LastX = xs[end - 1];
  track.LastY = ys[end - 1];
  track.Px = last.X;
  track.Py = last.Y;
}

}  // namespace nms_TrackDrawing
