// Keeps the smallest and largest ordinate of every block of 64 samples of a track, of every
// stretch of 8 blocks and of every group of 64 blocks, so that the ordinate range of any run of samples costs a few
// hundred steps whatever its length (drawing a whole view then costs time per pixel
// column, however many samples each column holds); and the largest step from one ordinate
// to the next in each stretch and group, which tells where a track moves less than a pixel
// row per sample. About 0.30 bytes per sample.
#pragma once
#include <cstddef>
#include <limits>
#include <vector>

// The smallest and the largest ordinate of a run of samples.
struct st_OrdinateRange {
  double Min;
  double Max;
};

// The ordinates' extremes as the drawing takes them: starting from the first ordinate of
// the run, each later one replaces the minimum when it is below it and the maximum when it
// is above it, so a tie keeps the earlier ordinate (-0 against +0). An IEEE not-a-number
// therefore counts only as the first ordinate of a run, and then makes both extremes
// not-a-number; the undefined value is the huge finite number it is and counts as such.
class cls_BlockSummary {
public:
  static constexpr std::size_t BlockSize = 64;
  // Blocks per stretch and per group.
  static constexpr std::size_t StretchBlocks = 8;
  static constexpr std::size_t GroupBlocks = 64;

  // The ordinates changed: the next query builds the summary again.
  void Invalidate() { built_ = false; }
  // Builds the summary of `ys` now unless it is built, so that the next query (the first
  // paint of a large track) finds it ready.
  void Prepare(const std::vector<double>& ys) const {
    if (!built_) Build(ys);
  }

  // The extremes of ys[first] ... ys[last], both included: at most 2 x (BlockSize - 1)
  // ordinates, 2 x (GroupBlocks - 1) block entries and one entry per whole group in
  // between are looked at. `ys` must be the
  // ordinates the summary describes (it is built from them when it is not yet). `last`
  // is held to the final ordinate; a run without ordinates (first above last, or no
  // ordinates at all) gives the undefined value for both extremes.
  st_OrdinateRange Range(const std::vector<double>& ys, std::size_t first, std::size_t last) const;

  // The extremes of block b (ordinates b x BlockSize ... up to BlockSize of them), of
  // stretch s (blocks s x StretchBlocks ...) and of group g (blocks g x GroupBlocks ...), folded from (+infinity, -infinity) as
  // FoldOrdinates folds: not-a-numbers passed over, (+inf, -inf) when there is nothing
  // else. `ys` as for Range; b and g must lie within it.
  const st_OrdinateRange& Block(const std::vector<double>& ys, std::size_t b) const {
    if (!built_) Build(ys);
    return blocks_[b];
  }
  const st_OrdinateRange& Stretch(const std::vector<double>& ys, std::size_t s) const {
    if (!built_) Build(ys);
    return stretches_[s];
  }
  const st_OrdinateRange& Group(const std::vector<double>& ys, std::size_t g) const {
    if (!built_) Build(ys);
    return groups_[g];
  }

  // A bound on the steps |ys[i] - ys[i - 1]| for i in first + 1 ... last (both included): the
  // largest of them and of the steps of the stretches holding those ordinates (whole
  // stretches are looked at). A step from or to a not-a-number (an IEEE one; the undefined
  // value is the huge number it is) or an infinity counts as +infinity. 0 for a run of one
  // ordinate or none. `ys` as for Range. Once the bound passes `enough`, the walk ends early
  // and gives what it has found, which then lies above `enough` too.
  double MaxStep(const std::vector<double>& ys, std::size_t first, std::size_t last,
                 double enough = std::numeric_limits<double>::infinity()) const;

private:
  void Build(const std::vector<double>& ys) const;

  mutable std::vector<st_OrdinateRange> blocks_;
  // The extremes of each stretch's and each group's blocks, folded as the blocks are.
  mutable std::vector<st_OrdinateRange> stretches_;
  mutable std::vector<st_OrdinateRange> groups_;
  // The largest step into each ordinate of a stretch (from the one before it; the first
  // ordinate of the track has none), and of a group's stretches.
  mutable std::vector<double> stretchSteps_;
  mutable std::vector<double> groupSteps_;
  mutable bool built_ = false;
};

// The extremes of values[0, count) folded as above, but from +infinity and -infinity: not-a-
// numbers are passed over, and with nothing else the result stays (+inf, -inf), which
// leaves any extreme it is folded into as it was. One vectorised pass.
st_OrdinateRange FoldOrdinates(const double* values, std::size_t count);
