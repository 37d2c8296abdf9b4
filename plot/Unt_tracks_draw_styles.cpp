// Draws the fill lines, bars and point marks of sampled tracks with many samples per pixel
// column: each style is decided per column run from the run's ordinate extremes (the block
// summary), and marks are drawn once per distinct pixel position (marks that paint one
// colour only at the positions that paint what the others leave), so a paint costs what the
// pixel columns and positions cost, not what the samples cost.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_tracks_draw.h"

namespace nms_TrackDrawing {

namespace {

// How far beyond the clip rectangle the band of mark positions reaches at most: a mark's
// half size, held so that the band's rows stay few whatever the line weight.
constexpr std::int64_t MaxMarkReach = 4096;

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
// a mark: positions outside it paint nothing that can be seen. A pen wider than a pixel (a
// printed page scales it beyond the line weight) reaches half its width and a pixel beyond
// the mark's box.
TRect MarkBand(const TCanvas& canvas, const cls_Frame& frame, int lineWeight) {
  TRect clip = canvas.HasClipRect() ? canvas.ClipRect()
                                    : TRect{frame.GetLeft(), frame.GetTop(), frame.GetLeft() + frame.Width,
                                            frame.GetTop() + frame.Height};
  if (clip.Left > clip.Right) std::swap(clip.Left, clip.Right);
  if (clip.Top > clip.Bottom) std::swap(clip.Top, clip.Bottom);
  const std::int64_t pen = canvas.Pen.Width > 1 ? std::int64_t{canvas.Pen.Width} / 2 + 1 : 0;
  const std::int64_t reach = std::min<std::int64_t>(2 * std::int64_t{std::max(lineWeight, 0)} + 3 + pen, MaxMarkReach);
  return {ClampToInt(clip.Left - reach), ClampToInt(clip.Top - reach), ClampToInt(clip.Right + reach),
          ClampToInt(clip.Bottom + reach)};
}

// The pixels of the track's circle marks where the canvas paints each of them in one value
// (a wide pen's ring or disc too, up to 64 pixels across).
st_MarkFootprint MarkFootprint(const cls_DataFnTrack& track, TCanvas& canvas) {
  const std::int64_t half = 2 * std::int64_t{track.LineWeight} + 2;
  st_MarkFootprint footprint;
  TPoint from{0, 0};
  if (track.PointStyle != 'o' || half <= 0 || half > 32 ||
      !canvas.UniformEllipseColumns(static_cast<int>(2 * half), static_cast<int>(2 * half), footprint.Columns, from) ||
      footprint.Columns.size() > 64)
    return {};
  footprint.On = true;
  footprint.Left = from.X - static_cast<int>(half);
  footprint.Top = from.Y - static_cast<int>(half);
  return footprint;
}

// The integer row map of a band: the row index within the band of ordinate v is
// Origin + Sign x RoundHalfAway(Scale x v), for a product within the int range.
struct st_BandRows {
  double Scale, Origin, Sign, Height;
};

// Row indices of the band as BandRows gives them: OutsideRow for a row outside the band,
// UnmappedRow where the product leaves the int range (a not-a-number too), which the row
// map must then take.
constexpr std::int32_t OutsideRow = -1, UnmappedRow = -2;

// The band's row index of one value as BandRows gives it, for the values after the last
// whole vector.
inline std::int32_t BandRow(const st_BandRows& map, double value) {
  constexpr double Low = nms_TavCommon::MinInt, High = nms_TavCommon::MaxInt;
  const double product = map.Scale * value;
  if (!(product > Low && product < High)) return UnmappedRow;
  const double t = static_cast<double>(static_cast<std::int32_t>(product));
  const double fraction = product - t;
  const double rounded = t + (fraction >= 0.5 ? 1.0 : 0.0) - (fraction <= -0.5 ? 1.0 : 0.0);
  const double k = map.Origin + map.Sign * rounded;
  return k >= 0 && k < map.Height ? static_cast<std::int32_t>(k) : OutsideRow;
}

// The band's row index of each of values[0, count), as st_AxisMap::Map (with the band's top
// taken off) gives it for a product within the int range: the rounding half away from zero
// that FastRoundToInt does, in double precision, exact for every such product. One loop the
// compiler vectorises (a variant for the wider vector unit follows). The comparisons of a
// product that is not a number raise no flag anyone reads: without the assumption that they
// might trap, the compiler may make them all, without a branch.
__attribute__((target("default"), optimize("no-trapping-math"))) void BandRows(const st_BandRows& map,
                                                                                const double* values,
                                                                                std::size_t count,
                                                                                std::int32_t* rows) {
  constexpr double Low = nms_TavCommon::MinInt, High = nms_TavCommon::MaxInt;
  const double scale = map.Scale, origin = map.Origin, sign = map.Sign, height = map.Height;
  for (std::size_t i = 0; i < count; ++i) {
    const double product = scale * values[i];
    // Without a branch (& rather than &&), so that the loop has none.
    const bool inRange = (product > Low) & (product < High);
    const double p = inRange ? product : 0.0;
    const double t = static_cast<double>(static_cast<std::int32_t>(p));
    const double fraction = p - t;
    const double rounded = t + (fraction >= 0.5 ? 1.0 : 0.0) - (fraction <= -0.5 ? 1.0 : 0.0);
    const double k = origin + sign * rounded;
    const bool inside = (k >= 0) & (k < height);
    const double row = inside ? k : double{OutsideRow};
    rows[i] = static_cast<std::int32_t>(inRange ? row : double{UnmappedRow});
  }
}

// BandRows where the processor has the wider vector unit (chosen when the program loads):
// four values at a time in vectors of the compiler's own, the comparisons giving lane masks,
// so that there is no branch. A product that is not a number fails both range comparisons.
// The values after the last whole vector go one by one.
__attribute__((target("avx2"))) void BandRows(const st_BandRows& map, const double* values, std::size_t count,
                                              std::int32_t* rows) {
  using Doubles = double __attribute__((vector_size(32)));
  using Ints = std::int32_t __attribute__((vector_size(16)));
  constexpr std::size_t Lanes = 4;
  constexpr double Low = nms_TavCommon::MinInt, High = nms_TavCommon::MaxInt;
  const Doubles scale = Doubles{} + map.Scale, origin = Doubles{} + map.Origin, sign = Doubles{} + map.Sign;
  const Doubles height = Doubles{} + map.Height, one = Doubles{} + 1.0, zero = Doubles{};
  const Doubles low = Doubles{} + Low, high = Doubles{} + High, half = Doubles{} + 0.5;
  const Doubles outside = Doubles{} + double{OutsideRow}, unmapped = Doubles{} + double{UnmappedRow};
  std::size_t i = 0;
  for (; i + Lanes <= count; i += Lanes) {
    Doubles v;
    std::memcpy(&v, values + i, sizeof v);
    const Doubles product = scale * v;
    const auto inRange = (product > low) & (product < high);
    const Doubles p = inRange ? product : zero;
    const Doubles t = __builtin_convertvector(__builtin_convertvector(p, Ints), Doubles);
    const Doubles fraction = p - t;
    const Doubles rounded = t + (fraction >= half ? one : zero) - (fraction <= -half ? one : zero);
    const Doubles k = origin + sign * rounded;
    const Doubles row = (k >= zero) & (k < height) ? k : outside;
    const Ints out = __builtin_convertvector(inRange ? row : unmapped, Ints);
    std::memcpy(rows + i, &out, sizeof out);
  }
  for (; i < count; ++i) rows[i] = BandRow(map, values[i]);
}

}  // namespace

bool LayersKeepPicture(const cls_FunctionTrack& track, const TPen& pen, int halfWidth) {
  if (track.StrokeLines && !SpanReductionKeepsPicture(pen)) return false;
  // Fill lines and bars are 1 pixel wide and keep the line style: a dash pattern starts
  // anew with each of them.
  const bool solid = pen.Style == psSolid || pen.Style == psInsideFrame || pen.Style == psClear;
  if (track.FillAreas && !solid) return false;
  if (track.DrawHistograms && (halfWidth != 0 || !solid || pen.Width > 1 || !RepaintKeepsPixel(pen.Mode)))
    return false;
  return true;
}

cls_MarkPositions::cls_MarkPositions(const cls_DataFnTrack& track, const st_AxisMap& rows, const TRect& band,
                                     st_MarkFootprint footprint)
    : track_(track), rows_(rows), band_(band), footprint_(std::move(footprint)) {
  const auto height = static_cast<std::size_t>(std::max<std::int64_t>(0, std::int64_t{band.Bottom} - band.Top));
  markedIn_.assign(height, 0);
  columnBits_.assign(height / 64 + 1, 0);
  // A row beyond the int range is held at its end, which then must lie outside the band.
  fastRows_ = !rows.Log && rows.HasWholeOrigin && band.Top > nms_TavCommon::MinInt &&
              band.Bottom < nms_TavCommon::MaxInt;
  // On a logarithmic axis the ordinates at or below zero take the far row of small
  // ordinates only under a positive scale; under any other the rows do not follow the
  // ordinates, and no range of them tells which rows its samples mark.
  const int nanRow = rows.Map(std::numeric_limits<double>::quiet_NaN());
  everySample_ = (nanRow >= band.Top && nanRow < band.Bottom) || (rows.Log && !(rows.Scale > 0));
}

void cls_MarkPositions::AddRun(const st_ColumnRun& run, bool continuous) {
  if (run.Column < band_.Left || run.Column >= band_.Right || markedIn_.empty()) return;
  column_ = run.Column;
  ++run_;
  std::fill(columnBits_.begin(), columnBits_.end(), 0);
  synced_ = count_;
  if (everySample_) {
    Scan(run.First, run.Last + 1);
    return;
  }
  // On a linear axis every sample's row lies between those of the run's extremes: once
  // each of those rows within the band is marked, the rest of the run adds nothing.
  columnStart_ = count_;
  columnRows_ = std::numeric_limits<std::size_t>::max();
  if (!rows_.Log && run.Range.Min <= run.Range.Max) {
    int low = 0, high = 0;
    RunRows(rows_, run, low, high);
    const std::int64_t from = std::max<std::int64_t>(low, band_.Top);
    const std::int64_t to = std::min<std::int64_t>(high, std::int64_t{band_.Bottom} - 1);
    columnRows_ = from <= to ? static_cast<std::size_t>(to - from + 1) : 0;
  }
  if (continuous && columnRows_ != std::numeric_limits<std::size_t>::max()) ContinuousWalk(run.First, run.Last);
  else Walk(run.First, run.Last);
}

bool cls_MarkPositions::Continuous(const st_ColumnRun& run) const {
  if (!fastRows_) return false;
  // Every product within the int range, as those of the extremes are: the rows then are the
  // whole origin plus or less the rounded products.
  const double scale = std::fabs(rows_.Scale);
  const auto inRange = [&](double v) { return std::fabs(rows_.Scale * v) < nms_TavCommon::MaxInt; };
  if (!inRange(run.Range.Min) || !inRange(run.Range.Max)) return false;
  // Products less than 1 apart round to rows at most 1 apart; the bound leaves room for the
  // rounding of the products and of the steps.
  constexpr double StepBound = 0.99;
  const double most = StepBound / scale;
  return track_.OrdinateSummary().MaxStep(track_.YValues(), run.First, run.Last, most) < most;
}

namespace {

// The summary entries of units first ... end - 1 (end above first) folded as one range, the
// last one first.
template <typename Entry>
st_OrdinateRange FoldUnits(std::size_t first, std::size_t end, const Entry& entry) {
  st_OrdinateRange range = entry(end - 1);
  for (std::size_t u = first; u + 1 < end; ++u) {
    const st_OrdinateRange& r = entry(u);
    range.Min = r.Min < range.Min ? r.Min : range.Min;
    range.Max = range.Max < r.Max ? r.Max : range.Max;
  }
  return range;
}

// Asks for the memory of values[first, end) ahead of its use.
template <typename T>
void FetchAhead(const T* values, std::size_t first, std::size_t end) {
  constexpr std::size_t Line = 64 / sizeof(T) > 0 ? 64 / sizeof(T) : 1;
  for (std::size_t i = first; i < end; i += Line) __builtin_prefetch(values + i);
  if (first < end) __builtin_prefetch(values + end - 1);
}

}  // namespace

std::span<TPoint> cls_MarkPositions::InDrawingOrder(std::span<const st_ColumnRun> runs) {
  // A run adds at most one position per row of the band and one per sample; Scan writes one
  // beyond the last position found.
  std::size_t most = 1;
  for (const st_ColumnRun& run : runs)
    if (run.Column >= band_.Left && run.Column < band_.Right)
      most += std::min(markedIn_.size(), run.Last - run.First + 1);
  positions_ = std::unique_ptr<TPoint[], st_Release>(std::allocator<TPoint>().allocate(most), st_Release{most});
  count_ = 0;
  // Whether each run moves less than a row per sample (the continuous walk's runs).
  std::vector<char> continuous(runs.size(), 0);
  bool anyOther = false;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    continuous[r] = Continuous(runs[r]) ? 1 : 0;
    anyOther = anyOther || (continuous[r] == 0 && runs[r].Column >= band_.Left && runs[r].Column < band_.Right);
  }
  // Continuous runs find their few rows quickly as they are.
  if (footprint_.On && fastRows_ && !everySample_ && !markedIn_.empty() && anyOther)
    return UnionOrder(runs, continuous);
  const std::vector<double>& ys = track_.YValues();
  const cls_BlockSummary& summary = track_.OrdinateSummary();
  constexpr std::size_t B = cls_BlockSummary::BlockSize, S = B * cls_BlockSummary::StretchBlocks;
  for (std::size_t r = runs.size(); r-- > 0;) {
    // What the walk of the next run reads most is fetched while this one is walked: the
    // samples (but for a continuous walk, which reads few) and summary entries at its two
    // ends.
    if (r > 0 && !ys.empty()) {
      const st_ColumnRun& ahead = runs[r - 1];
      const std::size_t first = ahead.First, end = ahead.Last + 1;
      const std::size_t length = end - first;
      if (continuous[r - 1] == 0) {
        FetchAhead(ys.data(), end - std::min(length, PrefetchSamples), end);
        FetchAhead(ys.data(), first, first + std::min(length, B));
      }
      if (length >= 2 * B) {
        const st_OrdinateRange* blocks = &summary.Block(ys, 0);
        const st_OrdinateRange* stretches = &summary.Stretch(ys, 0);
        FetchAhead(blocks, first / B, std::min(first / B + 2 * cls_BlockSummary::StretchBlocks, end / B));
        FetchAhead(blocks, std::max(end / B, first / B + 2 * cls_BlockSummary::StretchBlocks) -
                               2 * cls_BlockSummary::StretchBlocks,
                   end / B);
        FetchAhead(stretches, first / S, (end + S - 1) / S);
      }
    }
    AddRun(runs[r], continuous[r] != 0);
  }
  std::reverse(positions_.get(), positions_.get() + count_);
  return {positions_.get(), count_};
}

namespace {

// Bit k & 63 of word (k >> 6) + 1 for row index k: the word before row 0 is clear, so that
// the words of a span can be shifted by up to 63 rows either way.
inline void SetRow(std::uint64_t* rows, std::size_t k) { rows[(k >> 6) + 1] |= std::uint64_t{1} << (k & 63); }

// Word w of rows seen `by` rows back (0 to 63): bit k of the result is bit k - by of rows.
inline std::uint64_t BackWord(const std::uint64_t* rows, std::size_t w, unsigned by) {
  return (rows[w] << by) | (by != 0 ? rows[w - 1] >> (64 - by) : 0);
}

// A run of a footprint's pixels: rows Row ... Row + Length - 1 (Length 1 to 64) of its
// column Column.
struct st_PixelRun {
  unsigned Column, Row, Length;
};

// The runs of one footprint, column after column, top down.
std::vector<st_PixelRun> PixelRuns(const std::vector<std::uint64_t>& columns) {
  std::vector<st_PixelRun> runs;
  for (std::size_t x = 0; x < columns.size(); ++x)
    for (std::uint64_t bits = columns[x]; bits != 0;) {
      const auto row = static_cast<unsigned>(std::countr_zero(bits));
      const std::uint64_t from = bits >> row;
      const auto length = static_cast<unsigned>(~from == 0 ? 64 : std::countr_one(from));
      runs.push_back({static_cast<unsigned>(x), row, length});
      bits = length + row >= 64 ? 0 : bits & (~std::uint64_t{0} << (row + length));
    }
  return runs;
}

// The 128 bits of rows from bit `by` (0 to 63) of word w on, as one wide word: bit k of the
// result is bit k + by of words w, w + 1 and w + 2 taken as one.
inline unsigned __int128 WideWord(const std::uint64_t* rows, std::size_t w, unsigned by) {
  const unsigned __int128 low = (static_cast<unsigned __int128>(rows[w + 1]) << 64) | rows[w];
  return by == 0 ? low : (low >> by) | (static_cast<unsigned __int128>(rows[w + 2]) << (128 - by));
}

// Bit k of the result for k < 64: whether bits k ... k + length - 1 (1 to 64) of `bits` are
// all set.
inline std::uint64_t AllOfRun(unsigned __int128 bits, unsigned length) {
  unsigned span = 1;
  while (2 * span <= length) {
    bits &= bits >> span;
    span *= 2;
  }
  if (span < length) bits &= bits >> (length - span);
  return static_cast<std::uint64_t>(bits);
}

}  // namespace

void cls_MarkPositions::KnownRows(const st_ColumnRun& run, std::size_t samples, std::size_t unit,
                                  std::uint64_t* known) {
  const double* ys = track_.YValues().data();
  const std::int64_t top = band_.Top, height = static_cast<std::int64_t>(markedIn_.size());
  const st_BandRows map{rows_.Scale, static_cast<double>(rows_.WholeOrigin - top), static_cast<double>(rows_.Sign),
                        static_cast<double>(height)};
  const auto set = [&](const double* values, std::size_t n) {
    std::int32_t k[ScanBatch];
    for (std::size_t at = 0; at < n; at += ScanBatch) {
      const std::size_t m = std::min(ScanBatch, n - at);
      BandRows(map, values + at, m, k);
      for (std::size_t i = 0; i < m; ++i) {
        std::int64_t row = k[i];
        if (row == UnmappedRow) row = std::int64_t{rows_.Map(values[at + i])} - top;
        if (row >= 0 && row < height) SetRow(known, static_cast<std::size_t>(row));
      }
    }
  };
  const std::size_t end = run.Last + 1, length = end - run.First;
  set(ys + end - std::min(length, samples), std::min(length, samples));
  // The extremes of the whole units: rows that some sample of each has.
  const cls_BlockSummary& summary = track_.OrdinateSummary();
  const std::vector<double>& values = track_.YValues();
  double extremes[2 * ScanBatch];
  std::size_t n = 0;
  for (std::size_t u = (run.First + unit - 1) / unit; (u + 1) * unit <= end; ++u) {
    const st_OrdinateRange& range = unit == cls_BlockSummary::BlockSize ? summary.Block(values, u)
                                                                        : summary.Stretch(values, u);
    if (!(range.Min <= range.Max)) continue;
    extremes[n++] = range.Min;
    extremes[n++] = range.Max;
    if (n == 2 * ScanBatch) {
      set(extremes, n);
      n = 0;
    }
  }
  set(extremes, n);
}

std::span<TPoint> cls_MarkPositions::UnionOrder(std::span<const st_ColumnRun> runs, const std::vector<char>& continuous) {
  constexpr std::size_t B = cls_BlockSummary::BlockSize, S = B * cls_BlockSummary::StretchBlocks;
  // How many of a column's last samples are looked at before its units' extremes.
  constexpr std::size_t LastSamples = 16;
  // How many of the last samples of a long column are looked at before it is walked.
  constexpr std::size_t MoreSamples = 512;
  std::vector<std::size_t> inBand;
  int leftmost = std::numeric_limits<int>::max(), rightmost = std::numeric_limits<int>::min();
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (runs[r].Column < band_.Left || runs[r].Column >= band_.Right) continue;
    inBand.push_back(r);
    leftmost = std::min(leftmost, runs[r].Column);
    rightmost = std::max(rightmost, runs[r].Column);
  }
  if (inBand.empty()) return {positions_.get(), 0};
  const std::size_t height = markedIn_.size();
  // The footprint's columns, and the rows they reach (a column is one word).
  const std::size_t size = footprint_.Columns.size(), reach = 64;
  // Per run the rows known to be some sample's (row indices of the band); per pixel column
  // from `leftmost + Left` on, the pixels their marks paint, as rows from Top below the
  // band's top (a mark at row index k paints row k + y of its footprint's row y).
  const std::size_t words = (height + 63) / 64 + 2, paintWords = (height + reach + 63) / 64 + 2;
  std::vector<std::uint64_t> known(inBand.size() * words, 0);
  const auto across = static_cast<std::size_t>(std::int64_t{rightmost} - leftmost) + 1;
  std::vector<std::uint64_t> painted((across + size) * paintWords, 0);
  const std::vector<st_PixelRun> pixels = PixelRuns(footprint_.Columns);
  // The known rows of a run smeared over 1, 2, 4 ... 32 rows further on: spread[j] holds the
  // rows that some known row lies at most 2^j - 1 rows before.
  unsigned longest = 1;
  for (const st_PixelRun& p : pixels) longest = std::max(longest, p.Length);
  std::vector<std::vector<std::uint64_t>> spread(static_cast<std::size_t>(std::bit_width(longest)),
                                                 std::vector<std::uint64_t>(words + 2, 0));
  // The rows between a run's extremes within the band, as word indices from ... to of its
  // rows and the masks of its first and last word; open when those rows are not all known.
  struct st_Span {
    std::size_t From = 1, To = 0;
    std::uint64_t FirstMask = 0, LastMask = 0;
    bool Open = false;
  };
  std::vector<st_Span> spans(inBand.size());
  const auto maskOf = [](const st_Span& span, std::size_t w) {
    return w == span.From ? span.FirstMask : w == span.To ? span.LastMask : ~std::uint64_t{0};
  };
  const auto exactRows = [&](std::size_t c, bool continuous) {
    // The run walked as when order matters; its positions give its rows.
    const std::size_t start = count_;
    AddRun(runs[inBand[c]], continuous);
    std::uint64_t* rows = known.data() + c * words;
    for (std::size_t i = start; i < count_; ++i)
      SetRow(rows, static_cast<std::size_t>(std::int64_t{positions_[i].Y} - band_.Top));
    count_ = start;
  };
  const auto stamp = [&](std::size_t c) {
    const std::uint64_t* rows = known.data() + c * words;
    std::size_t from = words, to = 0;
    for (std::size_t w = 1; w + 1 < words; ++w)
      if (rows[w] != 0) {
        from = std::min(from, w);
        to = w;
      }
    if (from > to) return;
    const auto column = static_cast<std::size_t>(std::int64_t{runs[inBand[c]].Column} - leftmost);
    // A run of pixels paints the known rows smeared over its length, moved to its first row:
    // words from ... to + 1 of the smears, their rows at most 63 beyond the known ones.
    for (std::size_t j = 0; j < spread.size(); ++j) {
      std::vector<std::uint64_t>& level = spread[j];
      std::fill(level.begin(), level.end(), 0);
      const unsigned by = j == 0 ? 0 : 1u << (j - 1);
      for (std::size_t w = from; w <= to + 1; ++w)
        level[w] = j == 0 ? rows[w] : spread[j - 1][w] | BackWord(spread[j - 1].data(), w, by);
    }
    for (const st_PixelRun& p : pixels) {
      const auto j = static_cast<std::size_t>(std::bit_width(p.Length) - 1);
      const std::uint64_t* level = spread[j].data();
      const unsigned rest = p.Length - (1u << j);
      std::uint64_t* into = painted.data() + (column + p.Column) * paintWords;
      std::uint64_t before = 0;
      for (std::size_t w = from; w <= to + 2; ++w) {
        const std::uint64_t smear = level[w] | BackWord(level, w, rest);
        into[w] |= (smear << p.Row) | (p.Row != 0 ? before >> (64 - p.Row) : 0);
        before = smear;
      }
    }
  };
  const std::vector<double>& ys = track_.YValues();
  const cls_BlockSummary& summary = track_.OrdinateSummary();
  const auto unitOf = [&](const st_ColumnRun& run) { return run.Last - run.First + 1 >= 8 * S ? S : B; };
  for (std::size_t c = 0; c < inBand.size(); ++c) {
    const st_ColumnRun& run = runs[inBand[c]];
    const bool walk = continuous[inBand[c]] != 0;
    if (c + 1 < inBand.size() && continuous[inBand[c + 1]] == 0) {
      // What the next run's rows are found from is fetched while this one's are.
      const st_ColumnRun& ahead = runs[inBand[c + 1]];
      const std::size_t end = ahead.Last + 1, unit = unitOf(ahead);
      FetchAhead(ys.data(), end - std::min(end - ahead.First, LastSamples), end);
      if (end - ahead.First >= unit) {
        const st_OrdinateRange* entries = unit == B ? &summary.Block(ys, 0) : &summary.Stretch(ys, 0);
        FetchAhead(entries, (ahead.First + unit - 1) / unit, end / unit);
      }
    }
    if (walk || !(run.Range.Min <= run.Range.Max)) {
      exactRows(c, walk);
      continue;
    }
    int low = 0, high = 0;
    RunRows(rows_, run, low, high);
    const std::int64_t from = std::max<std::int64_t>(low, band_.Top) - band_.Top;
    const std::int64_t to = std::min<std::int64_t>(high, std::int64_t{band_.Bottom} - 1) - band_.Top;
    if (from > to) continue;  // no row within the band
    std::uint64_t* rows = known.data() + c * words;
    // The extremes' rows are certainly some sample's.
    if (low >= band_.Top) SetRow(rows, static_cast<std::size_t>(from));
    if (high < band_.Bottom) SetRow(rows, static_cast<std::size_t>(to));
    KnownRows(run, LastSamples, unitOf(run), rows);
    st_Span& span = spans[c];
    span.From = (static_cast<std::size_t>(from) >> 6) + 1;
    span.To = (static_cast<std::size_t>(to) >> 6) + 1;
    span.FirstMask = ~std::uint64_t{0} << (from & 63);
    span.LastMask = ~std::uint64_t{0} >> (63 - (to & 63));
    if (span.From == span.To) span.FirstMask = span.LastMask = span.FirstMask & span.LastMask;
    for (std::size_t w = span.From; w <= span.To && !span.Open; ++w) {
      span.Open = (~rows[w] & maskOf(span, w)) != 0;
    }
  }
  for (std::size_t c = 0; c < inBand.size(); ++c) stamp(c);
  // A run whose unknown rows' marks would paint a pixel that the known marks leave unpainted
  // is given the extremes of its blocks next, where it gave those of its stretches, and is
  // walked where that is not enough; its rows then are all known, and their marks join the
  // painted pixels.
  for (std::size_t c = 0; c < inBand.size(); ++c) {
    const st_Span& span = spans[c];
    if (!span.Open) continue;
    std::uint64_t* rows = known.data() + c * words;
    const auto column = static_cast<std::size_t>(std::int64_t{runs[inBand[c]].Column} - leftmost);
    const auto adds = [&] {
      for (std::size_t w = span.From; w <= span.To; ++w) {
        // The unknown rows whose marks paint only pixels painted already.
        const std::uint64_t unknown = ~rows[w] & maskOf(span, w);
        std::uint64_t hidden = unknown;
        for (auto p = pixels.begin(); p != pixels.end() && hidden != 0; ++p)
          hidden &= AllOfRun(WideWord(painted.data() + (column + p->Column) * paintWords, w, p->Row), p->Length);
        if (hidden != unknown) return true;
      }
      return false;
    };
    if (!adds()) continue;
    // A run that gave the extremes of its stretches gives those of its blocks next.
    const st_ColumnRun& run = runs[inBand[c]];
    if (unitOf(run) == S) {
      KnownRows(run, 0, B, rows);
      stamp(c);
      if (!adds()) continue;
    }
    // Then a long run gives the rows of its last samples: once the rows its samples often
    // hit are known, the others seldom add a pixel, and the walk, which must go on until it
    // has met every row, each rare one too, is spared.
    if (run.Last - run.First + 1 > 2 * MoreSamples) {
      KnownRows(run, MoreSamples, B, rows);
      stamp(c);
      if (!adds()) continue;
    }
    exactRows(c, false);
    stamp(c);
  }
  count_ = 0;
  for (std::size_t c = 0; c < inBand.size(); ++c) {
    const std::uint64_t* rows = known.data() + c * words;
    const int column = runs[inBand[c]].Column;
    for (std::size_t w = 1; w + 1 < words; ++w)
      for (std::uint64_t bits = rows[w]; bits != 0; bits &= bits - 1)
        positions_[count_++] = {column, static_cast<int>(band_.Top + static_cast<std::int64_t>(((w - 1) << 6) +
                                                                                          static_cast<std::size_t>(std::countr_zero(bits))))};
  }
  return {positions_.get(), count_};
}

void cls_MarkPositions::SyncColumnBits() {
  for (; synced_ < count_; ++synced_) {
    const auto u = static_cast<std::size_t>(std::int64_t{positions_[synced_].Y} - band_.Top);
    columnBits_[u >> 6] |= std::uint64_t{1} << (u & 63);
  }
}

std::uint64_t cls_MarkPositions::UnmarkedWindow(std::size_t k, std::size_t n) {
  SyncColumnBits();
  const std::size_t w = k >> 6, shift = k & 63;
  std::uint64_t marked = columnBits_[w] >> shift;
  if (shift != 0 && w + 1 < columnBits_.size()) marked |= columnBits_[w + 1] << (64 - shift);
  return ~marked & (n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1);
}

std::size_t cls_MarkPositions::FirstUnmarked(std::size_t k) {
  SyncColumnBits();
  const std::size_t height = markedIn_.size();
  if (k >= height) return height;
  std::size_t w = k >> 6;
  std::uint64_t open = ~columnBits_[w] & (~std::uint64_t{0} << (k & 63));
  while (open == 0) {
    if (++w >= columnBits_.size()) return height;
    open = ~columnBits_[w];
  }
  return std::min(height, (w << 6) + static_cast<std::size_t>(std::countr_zero(open)));
}

void cls_MarkPositions::Take(int row) {
  if (row < band_.Top || row >= band_.Bottom) return;
  const auto k = static_cast<std::size_t>(std::int64_t{row} - band_.Top);
  if (markedIn_[k] == run_) return;
  markedIn_[k] = run_;
  positions_[count_++] = {column_, row};
}

// Take for the samples stop ... end - 1, from the last back, without a branch on whether a
// row is new: in a noisy column that is a coin toss. The rows of a batch of samples are
// mapped first (BandRows) and then marked.
void cls_MarkPositions::Scan(std::size_t stop, std::size_t end) {
  const double* ys = track_.YValues().data();
  const std::int64_t top = band_.Top, height = static_cast<std::int64_t>(markedIn_.size());
  const std::uint32_t run = run_;
  const int column = column_;
  std::uint32_t* markedIn = markedIn_.data();
  TPoint* positions = positions_.get();
  std::size_t count = count_;
  const auto mark = [&](std::int64_t k) {
    const auto u = static_cast<std::size_t>(k);
    const bool fresh = markedIn[u] != run;
    markedIn[u] = run;
    positions[count] = {column, static_cast<int>(top + k)};
    count += static_cast<std::size_t>(fresh);
  };
  if (!fastRows_) {
    while (end > stop) {
      const std::int64_t k = std::int64_t{rows_.Map(ys[--end])} - top;
      if (k >= 0 && k < height) mark(k);
    }
    count_ = count;
    return;
  }
  std::int32_t k[ScanBatch];
  const st_BandRows map{rows_.Scale, static_cast<double>(rows_.WholeOrigin - top), static_cast<double>(rows_.Sign),
                        static_cast<double>(height)};
  while (end > stop) {
    const std::size_t n = std::min<std::size_t>(ScanBatch, end - stop);
    const double* batch = ys + end - n;
    BandRows(map, batch, n, k);
    for (std::size_t i = n; i-- > 0;) {
      std::int64_t row = k[i];
      if (row < 0) {
        if (row != UnmappedRow) continue;
        row = std::int64_t{rows_.Map(batch[i])} - top;
        if (row < 0 || row >= height) continue;
      }
      mark(row);
    }
    end -= n;
  }
  count_ = count;
}

// Whether the samples whose ordinates the range folds need not be looked at one by one.
// Their rows lie between the rows of the two extremes, and those two rows are certainly
// some sample's: so they add nothing when every row of that span within the band is marked
// already, and add exactly one position when a single row of the span is unmarked and it is
// one of the two ends (taken here). A range without extremes (nothing but not-a-numbers)
// settles nothing. (A not-a-number ordinate, which the range passes over, maps to a row
// beyond the band: AddRun walks no summary otherwise.)
bool cls_MarkPositions::Settled(const st_OrdinateRange& range) {
  if (!(range.Min <= range.Max)) return false;
  const int a = rows_.Map(range.Min), b = rows_.Map(range.Max);
  const int low = std::min(a, b), high = std::max(a, b);
  if (high < band_.Top || low >= band_.Bottom) return true;
  const auto from = static_cast<std::size_t>(std::max<std::int64_t>(low, band_.Top) - band_.Top);
  const auto to = static_cast<std::size_t>(std::min<std::int64_t>(high, std::int64_t{band_.Bottom} - 1) - band_.Top);
  if (to - from < 64) {
    // The span's unmarked rows as the bits of one word, from bit 0 for `from`.
    const std::uint64_t open = UnmarkedWindow(from, to - from + 1);
    if (open == 0) return true;
    if ((open & (open - 1)) != 0) return false;
    const std::int64_t row = std::int64_t{band_.Top} + static_cast<std::int64_t>(from) + std::countr_zero(open);
    if (row != low && row != high) return false;
    Take(static_cast<int>(row));
    return true;
  }
  const std::size_t unmarked = FirstUnmarked(from);
  if (unmarked > to) return true;
  const std::int64_t row = std::int64_t{band_.Top} + static_cast<std::int64_t>(unmarked);
  if ((row != low && row != high) || FirstUnmarked(unmarked + 1) <= to) return false;
  Take(static_cast<int>(row));
  return true;
}

// The samples first ... last, from the last back: whole groups, stretches and blocks of the
// summary that are settled are passed over, the others looked at stretch by stretch, block
// by block and then sample by sample; the partial blocks at the ends sample by sample. The
// whole stretches before a group boundary, and the whole blocks before a stretch boundary,
// are first tried together, as one range. The walk ends once the run's column holds every
// row its samples can mark.
void cls_MarkPositions::Walk(std::size_t first, std::size_t last) {
  const std::vector<double>& ys = track_.YValues();
  const cls_BlockSummary& summary = track_.OrdinateSummary();
  constexpr std::size_t B = cls_BlockSummary::BlockSize, S = B * cls_BlockSummary::StretchBlocks,
                        G = B * cls_BlockSummary::GroupBlocks;
  std::size_t end = last + 1;
  const auto complete = [&] { return count_ - columnStart_ == columnRows_; };
  const auto scanTo = [&](std::size_t stop) {
    Scan(stop, end);
    end = stop;
  };
  const auto block = [&] {
    if (Settled(summary.Block(ys, end / B - 1))) end -= B;
    else scanTo(end - B);
  };
  const auto stretch = [&] {
    if (Settled(summary.Stretch(ys, end / S - 1))) end -= S;
    else
      for (const std::size_t start = end - S; end > start && !complete();) block();
  };
  // The units of `size` samples from `end` back to `stop` (a multiple of size, below end):
  // first as one range when there are several, then one by one.
  const auto units = [&](std::size_t size, std::size_t stop, const auto& one, const auto& entry) {
    if (end - stop > size) {
      if (Settled(FoldUnits(stop / size, end / size, entry))) {
        end = stop;
        return;
      }
    }
    while (end > stop && !complete()) one();
  };
  const auto blockEntry = [&](std::size_t b) -> const st_OrdinateRange& { return summary.Block(ys, b); };
  const auto stretchEntry = [&](std::size_t t) -> const st_OrdinateRange& { return summary.Stretch(ys, t); };
  const auto roundUp = [](std::size_t v, std::size_t to) { return (v + to - 1) / to * to; };
  while (end > first && !complete()) {
    if (end % G == 0 && end - first >= G) {
      if (Settled(summary.Group(ys, end / G - 1))) {
        end -= G;
        continue;
      }
      for (const std::size_t groupStart = end - G; end > groupStart && !complete();) stretch();
    } else if (end % S == 0 && end - first >= S) {
      units(S, std::max((end - 1) / G * G, roundUp(first, S)), stretch, stretchEntry);
    } else if (end % B == 0 && end - first >= B) {
      units(B, std::max((end - 1) / S * S, roundUp(first, B)), block, blockEntry);
    } else {
      scanTo(std::max(first, end % B == 0 ? end - B : end / B * B));
    }
  }
}

bool cls_MarkPositions::Extend(const st_OrdinateRange& range) {
  const int a = rows_.Map(range.Min), b = rows_.Map(range.Max);
  const int low = std::min(a, b), high = std::max(a, b);
  if (low < low_ && high > high_) return false;
  if (low < low_) {
    // Met from the row next to the found ones outwards.
    const std::int64_t from = std::min<std::int64_t>(std::int64_t{low_} - 1, std::int64_t{band_.Bottom} - 1);
    const std::int64_t to = std::max(low, band_.Top);
    for (std::int64_t row = from; row >= to; --row) Take(static_cast<int>(row));
    low_ = low;
  } else if (high > high_) {
    const std::int64_t from = std::max<std::int64_t>(std::int64_t{high_} + 1, band_.Top);
    const std::int64_t to = std::min(high, band_.Bottom - 1);
    for (std::int64_t row = from; row <= to; ++row) Take(static_cast<int>(row));
    high_ = high;
  }
  return true;
}

void cls_MarkPositions::ScanWidening(std::size_t stop, const st_OrdinateRange& range) {
  Scan(stop, end_);
  end_ = stop;
  const int a = rows_.Map(range.Min), b = rows_.Map(range.Max);
  low_ = std::min({low_, a, b});
  high_ = std::max({high_, a, b});
}

void cls_MarkPositions::ContinuousUnits(std::size_t stop, int level, bool together) {
  const std::vector<double>& ys = track_.YValues();
  const cls_BlockSummary& summary = track_.OrdinateSummary();
  constexpr std::size_t Sizes[] = {cls_BlockSummary::BlockSize,
                                   cls_BlockSummary::BlockSize * cls_BlockSummary::StretchBlocks,
                                   cls_BlockSummary::BlockSize * cls_BlockSummary::GroupBlocks};
  const std::size_t size = Sizes[level];
  const auto entry = [&](std::size_t u) -> const st_OrdinateRange& {
    return level == 0 ? summary.Block(ys, u) : level == 1 ? summary.Stretch(ys, u) : summary.Group(ys, u);
  };
  if (together && end_ - stop > size) {
    if (Extend(FoldUnits(stop / size, end_ / size, entry))) {
      end_ = stop;
      return;
    }
  }
  while (end_ > stop && count_ - columnStart_ != columnRows_) {
    const st_OrdinateRange& range = entry(end_ / size - 1);
    if (Extend(range)) end_ -= size;
    else if (level > 0) ContinuousUnits(end_ - size, level - 1, false);
    else ScanWidening(end_ - size, range);
  }
}

void cls_MarkPositions::ContinuousWalk(std::size_t first, std::size_t last) {
  const std::vector<double>& ys = track_.YValues();
  constexpr std::size_t B = cls_BlockSummary::BlockSize, S = B * cls_BlockSummary::StretchBlocks,
                        G = B * cls_BlockSummary::GroupBlocks;
  const auto roundUp = [](std::size_t v, std::size_t to) { return (v + to - 1) / to * to; };
  end_ = last + 1;
  low_ = high_ = rows_.Map(ys[last]);
  Scan(last, end_);
  end_ = last;
  while (end_ > first && count_ - columnStart_ != columnRows_) {
    if (end_ % G == 0 && end_ - first >= G) {
      ContinuousUnits(roundUp(first, G), 2);
    } else if (end_ % S == 0 && end_ - first >= S) {
      ContinuousUnits(std::max((end_ - 1) / G * G, roundUp(first, S)), 1);
    } else if (end_ % B == 0 && end_ - first >= B) {
      ContinuousUnits(std::max((end_ - 1) / S * S, roundUp(first, B)), 0);
    } else {
      const std::size_t stop = std::max(first, end_ % B == 0 ? end_ - B : end_ / B * B);
      const st_OrdinateRange range = FoldOrdinates(ys.data() + stop, end_ - stop);
      if (Extend(range)) end_ = stop;
      else ScanWidening(stop, range);
    }
  }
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
  // The marks' positions take long on a long track: none are looked for once stopped.
  if (track.MarkPoints && !track.DrawingStopped()) {
    cls_MarkPositions marks(track, rows, MarkBand(canvas, frame, track.LineWeight), MarkFootprint(track, canvas));
    track.DrawPointMarks(marks.InDrawingOrder(runs));
  }
  canvas.MoveTo(last.X, last.Y);
  track.LastX = xs[end - 1];
  track.LastY = ys[end - 1];
  track.Px = last.X;
  track.Py = last.Y;
}

}  // namespace nms_TrackDrawing
