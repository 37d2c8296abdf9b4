// Keeps the samples of a sampled track: an ordered map from abscissa to ordinate (unique
// abscissas, ascending order, a repeated abscissa keeps the last ordinate given for it),
// stored as two sorted flat arrays, 16 bytes per sample.
//
// Samples that arrive in ascending order are appended in O(1). A sample that arrives out
// of order is parked behind the sorted part; the first read afterwards sorts and
// deduplicates once (O(n log n)), so a reversed or shuffled load costs one sort instead of
// one shift per sample. Every read settles first, so callers only ever see the map.
#pragma once
#include <cstddef>
#include <vector>

#include "common/Unt_tavcommon.h"

class cls_SampleMap {
public:
  bool Empty() const { return x_.empty(); }
  std::size_t Size() const;
  void Reserve(std::size_t count);
  void Clear();

  // Creates the sample at x, or replaces its ordinate when x is already there. An IEEE
  // not-a-number abscissa has no place in an order and is ignored.
  void Set(double x, double y);

  // The abscissas and ordinates in ascending order of abscissa.
  const std::vector<double>& X() const;
  const std::vector<double>& Y() const;
  // The ordinates for rewriting in place; the abscissas stay as they are.
  std::vector<double>& MutableY();

  // Index of the first sample whose abscissa is not below x / strictly above x; Size()
  // when there is none.
  std::size_t LowerBound(double x) const;
  std::size_t UpperBound(double x) const;

  // Keeps only the samples [first, last) (indexes into the settled arrays).
  void KeepRange(std::size_t first, std::size_t last);

  // The smallest gap between two neighbouring abscissas; Huge with fewer than two samples.
  double MinGap() const;

private:
  void Settle() const;
  void RecomputeMinGap() const;

  // x_[0, sorted_) is strictly ascending; x_[sorted_, size) arrived out of order.
  mutable std::vector<double> x_, y_;
  mutable std::size_t sorted_ = 0;
  mutable double minGap_ = nms_TavCommon::Huge;
};
