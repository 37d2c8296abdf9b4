// Keeps the samples of a sampled track as an ordered map in two sorted flat arrays.
#include "plot/Unt_tracks_samples.h"

#include <algorithm>
#include <cmath>
#include <utility>

using nms_TavCommon::Huge;

std::size_t cls_SampleMap::Size() const {
  Settle();
  return x_.size();
}

void cls_SampleMap::Reserve(std::size_t count) {
  x_.reserve(count);
  y_.reserve(count);
}

void cls_SampleMap::Clear() {
  x_.clear();
  y_.clear();
  sorted_ = 0;
  minGap_ = Huge;
}

void cls_SampleMap::Set(double x, double y) {
  if (std::isnan(x)) return;
  const bool settled = sorted_ == x_.size();
  if (settled && !x_.empty() && x == x_.back()) {
    y_.back() = y;
    return;
  }
  if (settled && (x_.empty() || x > x_.back())) {
    if (!x_.empty()) minGap_ = std::min(minGap_, x - x_.back());
    x_.push_back(x);
    y_.push_back(y);
    sorted_ = x_.size();
    return;
  }
  // Out of order (or behind samples already parked): settled by the next read.
  x_.push_back(x);
  y_.push_back(y);
}

const std::vector<double>& cls_SampleMap::X() const {
  Settle();
  return x_;
}

const std::vector<double>& cls_SampleMap::Y() const {
  Settle();
  return y_;
}

std::vector<double>& cls_SampleMap::MutableY() {
  Settle();
  return y_;
}

std::size_t cls_SampleMap::LowerBound(double x) const {
  Settle();
  return static_cast<std::size_t>(std::lower_bound(x_.begin(), x_.end(), x) - x_.begin());
}

std::size_t cls_SampleMap::UpperBound(double x) const {
  Settle();
  return static_cast<std::size_t>(std::upper_bound(x_.begin(), x_.end(), x) - x_.begin());
}

void cls_SampleMap::KeepRange(std::size_t first, std::size_t last) {
  Settle();
  last = std::min(last, x_.size());
  first = std::min(first, last);
  x_.erase(x_.begin() + static_cast<std::ptrdiff_t>(last), x_.end());
  y_.erase(y_.begin() + static_cast<std::ptrdiff_t>(last), y_.end());
  x_.erase(x_.begin(), x_.begin() + static_cast<std::ptrdiff_t>(first));
  y_.erase(y_.begin(), y_.begin() + static_cast<std::ptrdiff_t>(first));
  sorted_ = x_.size();
  RecomputeMinGap();
}

double cls_SampleMap::MinGap() const {
  Settle();
  return minGap_;
}

// The parked samples are sorted stably (equal abscissas stay in arrival order), reduced to
// the last of each abscissa, then merged with the sorted part; on equal abscissas the
// parked sample wins, since it arrived later.
void cls_SampleMap::Settle() const {
  if (sorted_ == x_.size()) return;
  std::vector<std::pair<double, double>> parked;
  parked.reserve(x_.size() - sorted_);
  for (std::size_t i = sorted_; i < x_.size(); ++i) parked.emplace_back(x_[i], y_[i]);
  std::stable_sort(parked.begin(), parked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < parked.size(); ++i) {
    if (i + 1 < parked.size() && parked[i + 1].first == parked[i].first) continue;
    parked[kept++] = parked[i];
  }
  parked.resize(kept);

  std::vector<double> x, y;
  x.reserve(sorted_ + kept);
  y.reserve(sorted_ + kept);
  std::size_t i = 0, j = 0;
  while (i < sorted_ || j < kept) {
    if (j == kept || (i < sorted_ && x_[i] < parked[j].first)) {
      x.push_back(x_[i]);
      y.push_back(y_[i++]);
      continue;
    }
    if (i < sorted_ && x_[i] == parked[j].first) ++i;
    x.push_back(parked[j].first);
    y.push_back(parked[j++].second);
  }
  x_.swap(x);
  y_.swap(y);
  sorted_ = x_.size();
  RecomputeMinGap();
}

void cls_SampleMap::RecomputeMinGap() const {
  minGap_ = Huge;
  for (std::size_t i = 1; i < x_.size(); ++i) minGap_ = std::min(minGap_, x_[i] - x_[i - 1]);
}
