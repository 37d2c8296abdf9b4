// Keeps the samples of a sampled track: an ordered map from abscissa to ordinate (unique
// abscissas, ascending order, a repeated abscissa keeps the last ordinate given for it),
// stored as two sorted flat arrays, with the block summary of the ordinates beside them.
//
// Samples that arrive in ascending order are appended in O(1). A sample that arrives out
// of order is parked behind the sorted part; the first read afterwards sorts and
// deduplicates once (O(n log n)), so a reversed or shuffled load costs one sort instead of
// one shift per sample. Every read settles first, so callers only ever see the map.
//
// The abscissa array may be held together with other maps (tracks loaded against one
// abscissa column): it is then shared, and copied the first time this map changes it. The
// ordinates are always the map's own. So three tracks against one abscissa hold
// 8 + 8 / 3 bytes per sample, and a track alone 16.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "plot/Unt_tracks_summary.h"

// What one pass over an abscissa array tells: whether it is strictly ascending (no
// repeated abscissa, no IEEE not-a-number), so that a map can take it as it is, and then
// its smallest gap between neighbours (Huge with fewer than two abscissas).
struct st_AbscissaScan {
  bool Ascending = true;
  double MinGap = nms_TavCommon::Huge;
};

// Vectorised.
st_AbscissaScan ScanAbscissas(const std::vector<double>& x);

class cls_SampleMap {
public:
  // An abscissa array that several maps may hold; it never changes while shared.
  using SharedValues = std::shared_ptr<const std::vector<double>>;

  bool Empty() const { return Count() == 0; }
  std::size_t Size() const;
  void Reserve(std::size_t count);
  void Clear();

  // Creates the sample at x, or replaces its ordinate when x is already there. An IEEE
  // not-a-number abscissa has no place in an order and is ignored.
  void Set(double x, double y);

  // Replaces the samples by the abscissas `x` and the ordinates `y`, without copying
  // either. `x` must be as `scan` describes it, strictly ascending, and as long as `y`;
  // the map shares it with whoever else holds it and never changes it in place while it
  // does.
  void Adopt(SharedValues x, const st_AbscissaScan& scan, std::vector<double> y);

  // The abscissas and ordinates in ascending order of abscissa.
  const std::vector<double>& X() const;
  const std::vector<double>& Y() const;
  // The ordinates for rewriting in place; the abscissas stay as they are. The block
  // summary is built again at the first query after this call, so no query may come
  // between this call and the last write through the reference.
  std::vector<double>& MutableY();

  // Index of the first sample whose abscissa is not below x / strictly above x; Size()
  // when there is none.
  std::size_t LowerBound(double x) const;
  std::size_t UpperBound(double x) const;

  // Keeps only the samples [first, last) (indexes into the settled arrays).
  void KeepRange(std::size_t first, std::size_t last);

  // The smallest gap between two neighbouring abscissas; Huge with fewer than two samples.
  double MinGap() const;

  // The smallest and largest ordinate of the samples first ... last (both included), as
  // cls_BlockSummary takes them: O((last - first) / 64 + 128).
  st_OrdinateRange OrdinateRange(std::size_t first, std::size_t last) const;
  // The block summary of the settled ordinates, for queries of whole blocks and groups.
  const cls_BlockSummary& Summary() const {
    Settle();
    return summary_;
  }

  // Does now what the first read after a load would do (the sort of samples that came out
  // of order, the block summary), so that it does not fall on the first paint.
  void Prepare() const;

private:
  std::size_t Count() const { return x_ ? x_->size() : 0; }
  // Whether the abscissa array may be changed in place: made by this map and held by no
  // one else.
  bool XIsOwn() const { return x_ && writableX_ && x_.use_count() == 1; }
  // The abscissas for changing: copied into an array of this map's own first unless they
  // are in one already.
  std::vector<double>& OwnX() const;
  void Settle() const;
  void RecomputeMinGap() const;

  // (*x_)[0, sorted_) is strictly ascending; (*x_)[sorted_, size) arrived out of order
  // (only ever in an own array). No array at all while there are no abscissas.
  mutable SharedValues x_;
  // x_ points to an array this map made (not const, so it may be changed when unique).
  mutable bool writableX_ = false;
  mutable std::vector<double> y_;
  mutable std::size_t sorted_ = 0;
  mutable double minGap_ = nms_TavCommon::Huge;
  mutable cls_BlockSummary summary_;
};
