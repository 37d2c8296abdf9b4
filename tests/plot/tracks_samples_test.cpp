// The sample store behaves as an ordered map with unique abscissas, whatever the order in
// which the samples arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_tracks_samples.h"

using nms_TavCommon::Huge;

namespace {

// One abscissa and its ordinate, fed to the store in the order they appear in a case's list.
struct Sample {
  double X, Y;
};

// What the store must equal: a std::map fed the same samples in the same order.
void ExpectSameAsMap(const std::vector<Sample>& input) {
  cls_SampleMap store;
  std::map<double, double> reference;
  for (const Sample& s : input) {
    store.Set(s.X, s.Y);
    reference[s.X] = s.Y;
  }
  // Asserted rather than expected: if the sizes differ, the loop below would index the store's
  // arrays past their end.
  ASSERT_EQ(store.Size(), reference.size());
  std::size_t i = 0;
  // The gap starts at Huge, so an empty or one-sample input expects MinGap to be Huge; previous is
  // only read once i > 0, after it has been set.
  double gap = Huge, previous = 0;
  for (const auto& [x, y] : reference) {
    // The map iterates in ascending key order, so position i of X() must hold the i-th distinct
    // abscissa and Y() the ordinate written last for it.
    EXPECT_EQ(store.X()[i], x) << "index " << i;
    EXPECT_EQ(store.Y()[i], y) << "index " << i;
    if (i > 0) gap = std::min(gap, x - previous);
    previous = x;
    ++i;
  }
  EXPECT_EQ(store.MinGap(), gap);
}

TEST(TrackSamples, BehavesAsOrderedMap) {
  struct Case {
    const char* Name;
    std::vector<Sample> Input;
  };
  // Each case drives a different path into the store: appends, overwrites of the last sample,
  // inserts before it, and a repeat of an already sorted abscissa after an out-of-order one.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"one", {{3, 1}}},
      {"ascending", {{0, 1}, {1, 2}, {2, 3}}},
      {"repeated abscissa keeps the last", {{0, 1}, {1, 2}, {1, 7}, {2, 3}}},
      {"descending", {{5, 1}, {4, 2}, {3, 3}, {-1, 4}}},
      {"out of order with duplicates", {{0, 1}, {10, 2}, {5, 3}, {10, 4}, {5, 5}, {0, 6}, {7, 7}}},
      {"duplicate of a sorted sample after an out-of-order one", {{1, 1}, {2, 2}, {0, 3}, {2, 9}}},
      {"in order again after a reversal", {{0, 1}, {-1, 2}, {3, 3}, {4, 4}}},
  };
  for (const Case& c : cases) {
    // The same helper runs every case, so the trace is what tells the failing case apart.
    SCOPED_TRACE(c.Name);
    ExpectSameAsMap(c.Input);
  }
}

TEST(TrackSamples, ShuffledLoadEqualsMap) {
  std::vector<Sample> input;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 500);
  // 3000 draws from 501 integers, divided by 4, give abscissas 0 to 125 in steps of 0.25 with many
  // repeats; ordinate i makes "last write wins" visible on each repeat.
  for (int i = 0; i < 3000; ++i) input.push_back({static_cast<double>(pick(random)) / 4, static_cast<double>(i)});
  ExpectSameAsMap(input);
}

TEST(TrackSamples, ReadsBetweenWritesSeeTheMap) {
  cls_SampleMap store;
  store.Set(2, 20);
  store.Set(1, 10);
  // LowerBound gives the first index whose abscissa is not below the argument: with {1, 2}, 1.5
  // gives index 1.
  EXPECT_EQ(store.LowerBound(1.5), 1u);
  store.Set(0, 0);
  store.Set(1, 11);
  EXPECT_EQ(store.X(), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(store.Y(), (std::vector<double>{0, 11, 20}));
  // UpperBound gives the first index whose abscissa is above the argument, which is the size (3)
  // when none is.
  EXPECT_EQ(store.UpperBound(1), 2u);
  EXPECT_EQ(store.UpperBound(2), 3u);
}

TEST(TrackSamples, NotANumberAbscissaIsIgnored) {
  cls_SampleMap store;
  store.Set(1, 1);
  store.Set(std::nan(""), 5);
  store.Set(0, 2);
  EXPECT_EQ(store.X(), (std::vector<double>{0, 1}));
  // The track's own AddSample path drops the not-a-number too, so only the sample at 2 reaches the
  // count and the extents.
  cls_DataFnTrack track("t");
  track.AddSample(std::nan(""), 1);
  track.AddSample(2, 3);
  EXPECT_EQ(track.PointsCount(), 1);
  EXPECT_EQ(track.XMin, 2);
  EXPECT_EQ(track.YMax, 3);
}

TEST(TrackSamples, KeepRangeRecomputesTheGap) {
  cls_SampleMap store;
  for (double x : {0.0, 0.5, 2.0, 3.0, 4.5}) store.Set(x, x);
  // The smallest gap here is 0 to 0.5; once those samples go, the gap must be found again from
  // what is left.
  EXPECT_EQ(store.MinGap(), 0.5);
  // KeepRange keeps the half-open range [2, 5), which here is 2, 3 and 4.5, with new gap 1 (2 to
  // 3).
  store.KeepRange(2, 5);
  EXPECT_EQ(store.X(), (std::vector<double>{2, 3, 4.5}));
  EXPECT_EQ(store.MinGap(), 1);
  // An empty range keeps nothing, and MinGap of an empty store returns to Huge.
  store.KeepRange(1, 1);
  EXPECT_TRUE(store.Empty());
  EXPECT_EQ(store.MinGap(), Huge);
}

// Loaders reserve the length they know: the store then holds 16 bytes per sample.
TEST(TrackSamples, ReservedInOrderLoadKeepsSixteenBytesPerSample) {
  cls_DataFnTrack track("v");
  const std::size_t n = 100000;
  track.Reserve(n);
  for (std::size_t i = 0; i < n; ++i) track.AddSample(static_cast<double>(i), 1);
  // Capacities summing to exactly 2n show that in-order appends after Reserve never grow either
  // array beyond the reserved length.
  EXPECT_EQ(track.XValues().capacity() + track.YValues().capacity(), 2 * n);
}

// A shared abscissa array never changes under the others: every change of one holder
// copies it first (or, for a crop, takes the kept part into an array of its own).
TEST(TrackSamples, SharedAbscissasAreCopiedOnChange) {
  const std::vector<double> xs = {0, 1, 2, 3, 4};
  struct Case {
    const char* Change;
    std::function<void(cls_SampleMap&)> Apply;
    std::vector<double> WantX, WantY;
  };
  const std::vector<Case> cases = {
      {"append in order", [](cls_SampleMap& m) { m.Set(5, 50); }, {0, 1, 2, 3, 4, 5}, {0, 10, 20, 30, 40, 50}},
      {"insert out of order", [](cls_SampleMap& m) { m.Set(1.5, 15); }, {0, 1, 1.5, 2, 3, 4}, {0, 10, 15, 20, 30, 40}},
      {"overwrite the last", [](cls_SampleMap& m) { m.Set(4, -4); }, {0, 1, 2, 3, 4}, {0, 10, 20, 30, -4}},
      {"overwrite inside", [](cls_SampleMap& m) { m.Set(2, -2); }, {0, 1, 2, 3, 4}, {0, 10, -2, 30, 40}},
      {"keep a range", [](cls_SampleMap& m) { m.KeepRange(1, 3); }, {1, 2}, {10, 20}},
      {"reserve, then append", [](cls_SampleMap& m) { m.Reserve(100); m.Set(9, 90); }, {0, 1, 2, 3, 4, 9},
       {0, 10, 20, 30, 40, 90}},
      {"clear, then set", [](cls_SampleMap& m) { m.Clear(); m.Set(7, 70); }, {7}, {70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Change);
    // Each case gets a fresh shared array, so a change made by one case cannot show up in the
    // next.
    auto shared = std::make_shared<const std::vector<double>>(xs);
    cls_SampleMap a, b;
    a.Adopt(shared, ScanAbscissas(*shared), {0, 10, 20, 30, 40});
    b.Adopt(shared, ScanAbscissas(*shared), {0, -10, -20, -30, -40});
    // Before any change, a reads the shared array itself, at the very same address.
    EXPECT_EQ(&a.X(), shared.get());
    c.Apply(a);
    EXPECT_EQ(a.X(), c.WantX);
    EXPECT_EQ(a.Y(), c.WantY);
    // The shared contents are unchanged, whatever a did.
    EXPECT_EQ(*shared, xs);
    EXPECT_EQ(&b.X(), shared.get());
    EXPECT_EQ(b.Y(), (std::vector<double>{0, -10, -20, -30, -40}));
    // The map that changed is its own again: a second change does not touch b either.
    a.Set(100, 1);
    EXPECT_EQ(&b.X(), shared.get());
    EXPECT_EQ(*shared, xs);
  }
}

TEST(TrackSamples, ScanTellsWhetherAbscissasCanBeTakenAsTheyAre) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  struct Case {
    const char* Name;
    std::vector<double> X;
    bool Ascending;
    double MinGap;
  };
  // Squares 0, 1, 4, 9, ...: the gaps are the odd numbers 1, 3, 5, ..., so the smallest is 1,
  // between the first two.
  std::vector<double> long_(100);
  for (std::size_t i = 0; i < long_.size(); ++i) long_[i] = static_cast<double>(i * i);
  std::vector<double> longRepeated = long_;
  // Copying index 76 into 77 makes one zero gap, enough to make the whole array not strictly
  // ascending.
  longRepeated[77] = longRepeated[76];
  std::vector<double> longNaN = long_;
  longNaN[50] = nan;
  const std::vector<Case> cases = {
      {"empty", {}, true, Huge},
      {"one", {3}, true, Huge},
      {"one not-a-number", {nan}, false, Huge},
      {"ascending", {0, 1, 3, 3.5}, true, 0.5},
      {"repeated", {0, 1, 1, 2}, false, 0},
      {"descending", {2, 1}, false, -1},
      {"not-a-number last", {0, 1, nan}, false, 1},
      {"infinite ends", {-inf, 0, 1, inf}, true, 1},
      {"twice the same infinity", {0, inf, inf}, false, inf},
      {"gaps beyond Huge", {-1e300, 1e300}, true, Huge},
      {"one block of eight differences", {0, 1, 3, 6, 10, 15, 21, 28, 36}, true, 1},
      {"long, smallest gap in the vectorised part", long_, true, 1},
      {"long with a repeat", longRepeated, false, 0},
      {"long with a not-a-number", longNaN, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const st_AbscissaScan scan = ScanAbscissas(c.X);
    EXPECT_EQ(scan.Ascending, c.Ascending);
    // MinGap is only pinned for ascending inputs; the values listed for the other cases are never
    // compared. The "gaps beyond Huge" case shows that a gap of 2e300 is reported as Huge, and
    // infinite ends do not lower a finite gap of 1.
    if (c.Ascending) {
      EXPECT_EQ(scan.MinGap, c.MinGap);
    }
  }
}

}  // namespace
