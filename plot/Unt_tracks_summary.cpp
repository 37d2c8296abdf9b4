// Keeps the smallest and largest ordinate of every block of samples of a track.
#include "plot/Unt_tracks_summary.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/Unt_tavcommon.h"
#include "platform/VectorState.h"

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
// Independent accumulators, so that the compiler keeps them in vector registers.
constexpr std::size_t Lanes = 8;

// One step of the drawing's fold: a value replaces an extreme only when it lies strictly
// beyond it (so neither a tie nor a not-a-number replaces anything).
inline void Take(st_OrdinateRange& r, double v) {
  r.Min = v < r.Min ? v : r.Min;
  r.Max = r.Max < v ? v : r.Max;
}

inline void Take(st_OrdinateRange& r, const st_OrdinateRange& block) {
  r.Min = block.Min < r.Min ? block.Min : r.Min;
  r.Max = r.Max < block.Max ? block.Max : r.Max;
}

// The first zero of values[0, count): of equal extremes the fold keeps the earliest, and
// only zeros (-0 and +0) are equal without being the same value.
double FirstZero(const double* values, std::size_t count) {
  return *std::find(values, values + count, 0.0);
}

// The largest of |values[i] - values[i - 1]| for i in [1, count), +infinity when any of them
// is not a finite number (a not-a-number or an infinity on either side). Independent lanes;
// step x 0 is 0 for a finite step and a not-a-number otherwise, so a lane's sum of them
// tells whether it met one.
double LargestStep(const double* values, std::size_t count) {
  double most[Lanes] = {}, poison[Lanes] = {};
  std::size_t i = 1;
  for (; i + Lanes <= count; i += Lanes) {
#pragma GCC unroll 8
    for (std::size_t k = 0; k < Lanes; ++k) {
      const double step = std::fabs(values[i + k] - values[i + k - 1]);
      most[k] = step > most[k] ? step : most[k];
      poison[k] += step * 0.0;
    }
  }
  double m = 0, p = 0;
  for (std::size_t k = 0; k < Lanes; ++k) {
    m = most[k] > m ? most[k] : m;
    p += poison[k];
  }
  for (; i < count; ++i) {
    const double step = std::fabs(values[i] - values[i - 1]);
    m = step > m ? step : m;
    p += step * 0.0;
  }
  return p == 0 ? m : Infinity;
}

}  // namespace

st_OrdinateRange FoldOrdinates(const double* values, std::size_t count) {
  double low[Lanes], high[Lanes];
  for (std::size_t k = 0; k < Lanes; ++k) {
    low[k] = Infinity;
    high[k] = -Infinity;
  }
  std::size_t i = 0;
  for (; i + Lanes <= count; i += Lanes) {
    const double* v = values + i;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < Lanes; ++k) {
      low[k] = v[k] < low[k] ? v[k] : low[k];
      high[k] = high[k] < v[k] ? v[k] : high[k];
    }
  }
  st_OrdinateRange r{Infinity, -Infinity};
  for (std::size_t k = 0; k < Lanes; ++k) Take(r, st_OrdinateRange{low[k], high[k]});
  for (; i < count; ++i) Take(r, values[i]);
  // The lanes lose the order among equal extremes; for zeros the order tells the sign.
  if (r.Min == 0) r.Min = FirstZero(values, count);
  if (r.Max == 0) r.Max = FirstZero(values, count);
  return r;
}

void cls_BlockSummary::Build(const std::vector<double>& ys) const {
  ClearUpperVectorState();
  const std::size_t n = ys.size();
  blocks_.resize((n + BlockSize - 1) / BlockSize);
  blocks_.shrink_to_fit();  // a cropped track gives back what it no longer needs
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    const std::size_t start = b * BlockSize;
    blocks_[b] = FoldOrdinates(ys.data() + start, std::min(BlockSize, n - start));
  }
  // A stretch's and a group's extremes are their blocks' folded in order from (+inf, -inf):
  // they then stand for their blocks in any fold, as a block stands for its ordinates.
  const auto foldBlocks = [&](std::vector<st_OrdinateRange>& into, std::size_t blocks) {
    into.resize((blocks_.size() + blocks - 1) / blocks);
    into.shrink_to_fit();
    for (std::size_t g = 0; g < into.size(); ++g) {
      st_OrdinateRange r{Infinity, -Infinity};
      const std::size_t end = std::min(blocks_.size(), (g + 1) * blocks);
      for (std::size_t b = g * blocks; b < end; ++b) Take(r, blocks_[b]);
      into[g] = r;
    }
  };
  foldBlocks(stretches_, StretchBlocks);
  foldBlocks(groups_, GroupBlocks);
  // A stretch's steps lead into each of its ordinates, the first from the stretch before; a
  // group's are its stretches'.
  constexpr std::size_t StretchSize = BlockSize * StretchBlocks;
  stretchSteps_.resize(stretches_.size());
  stretchSteps_.shrink_to_fit();
  for (std::size_t t = 0; t < stretchSteps_.size(); ++t) {
    const std::size_t start = t == 0 ? 0 : t * StretchSize - 1;
    stretchSteps_[t] = LargestStep(ys.data() + start, std::min((t + 1) * StretchSize, n) - start);
  }
  constexpr std::size_t GroupStretches = GroupBlocks / StretchBlocks;
  groupSteps_.resize(groups_.size());
  groupSteps_.shrink_to_fit();
  for (std::size_t g = 0; g < groupSteps_.size(); ++g) {
    const std::size_t end = std::min(stretchSteps_.size(), (g + 1) * GroupStretches);
    groupSteps_[g] = *std::max_element(stretchSteps_.begin() + static_cast<std::ptrdiff_t>(g * GroupStretches),
                                       stretchSteps_.begin() + static_cast<std::ptrdiff_t>(end));
  }
  built_ = true;
}

double cls_BlockSummary::MaxStep(const std::vector<double>& ys, std::size_t first, std::size_t last,
                                 double enough) const {
  if (ys.empty()) return 0;
  last = std::min(last, ys.size() - 1);
  if (first >= last) return 0;
  if (!built_) Build(ys);
  double m = 0;
  // The stretches of the ordinates first + 1 ... last: those up to the next group boundary,
  // the whole groups, then the stretches after them.
  constexpr std::size_t StretchSize = BlockSize * StretchBlocks, GroupStretches = GroupBlocks / StretchBlocks;
  const std::size_t end = last / StretchSize + 1;
  std::size_t t = (first + 1) / StretchSize;
  for (; t < end && t % GroupStretches != 0 && m <= enough; ++t) m = std::max(m, stretchSteps_[t]);
  for (; t + GroupStretches <= end && m <= enough; t += GroupStretches)
    m = std::max(m, groupSteps_[t / GroupStretches]);
  for (; t < end && m <= enough; ++t) m = std::max(m, stretchSteps_[t]);
  return m;
}

st_OrdinateRange cls_BlockSummary::Range(const std::vector<double>& ys, std::size_t first, std::size_t last) const {
  if (ys.empty()) return {nms_TavCommon::NaN, nms_TavCommon::NaN};
  last = std::min(last, ys.size() - 1);
  if (first > last) return {nms_TavCommon::NaN, nms_TavCommon::NaN};
  if (!built_) Build(ys);
  st_OrdinateRange r{ys[first], ys[first]};
  const std::size_t end = last + 1;
  std::size_t i = first + 1;
  // The ordinates up to the next block boundary, the whole blocks up to the next group
  // boundary, the whole groups, the whole blocks after them, then the rest.
  constexpr std::size_t GroupSize = BlockSize * GroupBlocks;
  const std::size_t headEnd = std::min(end, (i + BlockSize - 1) / BlockSize * BlockSize);
  for (; i < headEnd; ++i) Take(r, ys[i]);
  for (; i % GroupSize != 0 && i + BlockSize <= end; i += BlockSize) Take(r, blocks_[i / BlockSize]);
  for (; i + GroupSize <= end; i += GroupSize) Take(r, groups_[i / GroupSize]);
  for (; i + BlockSize <= end; i += BlockSize) Take(r, blocks_[i / BlockSize]);
  for (; i < end; ++i) Take(r, ys[i]);
  return r;
}
