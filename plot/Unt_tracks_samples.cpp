// Keeps the samples of a sampled track as an ordered map in two sorted flat arrays.
#include "plot/Unt_tracks_samples.h"

#include <algorithm>
#include <cmath>
#include <utility>

using nms_TavCommon::Huge;

namespace {

const std::vector<double> NoValues;
// Independent accumulators, so that the compiler keeps them in vector registers.
constexpr std::size_t Lanes = 8;

}  // namespace

// d > 0 for every neighbouring pair is the same as strictly ascending: the difference of
// two different doubles is never 0 (gradual underflow), and a not-a-number abscissa, or
// two equal infinities, make it not-a-number.
st_AbscissaScan ScanAbscissas(const std::vector<double>& x) {
  st_AbscissaScan scan;
  const std::size_t n = x.size();
  if (n == 1) scan.Ascending = !std::isnan(x[0]);
  if (n < 2) return scan;
  double gap[Lanes], ascending[Lanes];
  for (std::size_t k = 0; k < Lanes; ++k) {
    gap[k] = Huge;
    ascending[k] = 1;
  }
  std::size_t i = 1;
  for (; i + Lanes <= n; i += Lanes) {
    // From the sample before the block: an index below the array's start is undefined.
    const double* p = x.data() + (i - 1);
#pragma GCC unroll 8
    for (std::size_t k = 0; k < Lanes; ++k) {
      const double d = p[k + 1] - p[k];
      gap[k] = d < gap[k] ? d : gap[k];
      ascending[k] = d > 0 ? ascending[k] : 0.0;
    }
  }
  for (std::size_t k = 0; k < Lanes; ++k) {
    scan.MinGap = std::min(scan.MinGap, gap[k]);
    if (ascending[k] == 0) scan.Ascending = false;
  }
  for (; i < n; ++i) {
    const double d = x[i] - x[i - 1];
    scan.MinGap = std::min(scan.MinGap, d);
    if (!(d > 0)) scan.Ascending = false;
  }
  return scan;
}

std::size_t cls_SampleMap::Size() const {
  Settle();
  return Count();
}

void cls_SampleMap::Reserve(std::size_t count) {
  if (count > Count()) OwnX().reserve(count);
  y_.reserve(count);
}

void cls_SampleMap::Clear() {
  x_.reset();
  writableX_ = false;
  y_.clear();
  sorted_ = 0;
  minGap_ = Huge;
  summary_.Invalidate();
}

void cls_SampleMap::Set(double x, double y) {
  if (std::isnan(x)) return;
  summary_.Invalidate();
  const std::size_t n = Count();
  const bool settled = sorted_ == n;
  if (settled && n > 0 && x == x_->back()) {
    y_.back() = y;
    return;
  }
  std::vector<double>& xs = OwnX();
  if (settled && (n == 0 || x > xs.back())) {
    if (n > 0) minGap_ = std::min(minGap_, x - xs.back());
    xs.push_back(x);
    y_.push_back(y);
    sorted_ = xs.size();
    return;
  }
  // Out of order (or behind samples already parked): settled by the next read.
  xs.push_back(x);
  y_.push_back(y);
}

void cls_SampleMap::Adopt(SharedValues x, const st_AbscissaScan& scan, std::vector<double> y) {
  x_ = std::move(x);
  writableX_ = false;
  y_ = std::move(y);
  sorted_ = Count();
  minGap_ = scan.MinGap;
  summary_.Invalidate();
}

const std::vector<double>& cls_SampleMap::X() const {
  Settle();
  return x_ ? *x_ : NoValues;
}

const std::vector<double>& cls_SampleMap::Y() const {
  Settle();
  return y_;
}

std::vector<double>& cls_SampleMap::MutableY() {
  Settle();
  summary_.Invalidate();
  return y_;
}

std::size_t cls_SampleMap::LowerBound(double x) const {
  const std::vector<double>& xs = X();
  return static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
}

std::size_t cls_SampleMap::UpperBound(double x) const {
  const std::vector<double>& xs = X();
  return static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
}

// A shared abscissa array stays as it is for the others: the kept part becomes an array
// of this map's own.
void cls_SampleMap::KeepRange(std::size_t first, std::size_t last) {
  Settle();
  summary_.Invalidate();
  last = std::min(last, Count());
  first = std::min(first, last);
  const auto from = static_cast<std::ptrdiff_t>(first), to = static_cast<std::ptrdiff_t>(last);
  if (XIsOwn()) {
    std::vector<double>& xs = OwnX();
    xs.erase(xs.begin() + to, xs.end());
    xs.erase(xs.begin(), xs.begin() + from);
  } else if (x_) {
    x_ = std::make_shared<std::vector<double>>(x_->begin() + from, x_->begin() + to);
    writableX_ = true;
  }
  y_.erase(y_.begin() + to, y_.end());
  y_.erase(y_.begin(), y_.begin() + from);
  sorted_ = Count();
  RecomputeMinGap();
}

double cls_SampleMap::MinGap() const {
  Settle();
  return minGap_;
}

st_OrdinateRange cls_SampleMap::OrdinateRange(std::size_t first, std::size_t last) const {
  Settle();
  return summary_.Range(y_, first, last);
}

void cls_SampleMap::Prepare() const {
  Settle();
  summary_.Prepare(y_);
}

std::vector<double>& cls_SampleMap::OwnX() const {
  if (!XIsOwn()) {
    x_ = x_ ? std::make_shared<std::vector<double>>(*x_) : std::make_shared<std::vector<double>>();
    writableX_ = true;
  }
  // Made by this map as a changeable array and held by no one else.
  return const_cast<std::vector<double>&>(*x_);
}

// The parked samples are sorted stably (equal abscissas stay in arrival order), reduced to
// the last of each abscissa, then merged with the sorted part; on equal abscissas the
// parked sample wins, since it arrived later. Samples are parked only in an own array.
void cls_SampleMap::Settle() const {
  if (sorted_ == Count()) return;
  std::vector<double>& xs = OwnX();
  std::vector<std::pair<double, double>> parked;
  parked.reserve(xs.size() - sorted_);
  for (std::size_t i = sorted_; i < xs.size(); ++i) parked.emplace_back(xs[i], y_[i]);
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
    if (j == kept || (i < sorted_ && xs[i] < parked[j].first)) {
      x.push_back(xs[i]);
      y.push_back(y_[i++]);
      continue;
    }
    if (i < sorted_ && xs[i] == parked[j].first) ++i;
    x.push_back(parked[j].first);
    y.push_back(parked[j++].second);
  }
  xs.swap(x);
  y_.swap(y);
  sorted_ = xs.size();
  summary_.Invalidate();
  RecomputeMinGap();
}

void cls_SampleMap::RecomputeMinGap() const { minGap_ = x_ ? ScanAbscissas(*x_).MinGap : Huge; }
