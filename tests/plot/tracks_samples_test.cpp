// The sample store behaves as an ordered map with unique abscissas, whatever the order in
// which the samples arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_tracks_samples.h"

using nms_TavCommon::Huge;

namespace {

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
  ASSERT_EQ(store.Size(), reference.size());
  std::size_t i = 0;
  double gap = Huge, previous = 0;
  for (const auto& [x, y] : reference) {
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
    SCOPED_TRACE(c.Name);
    ExpectSameAsMap(c.Input);
  }
}

TEST(TrackSamples, ShuffledLoadEqualsMap) {
  std::vector<Sample> input;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 500);
  for (int i = 0; i < 3000; ++i) input.push_back({static_cast<double>(pick(random)) / 4, static_cast<double>(i)});
  ExpectSameAsMap(input);
}

TEST(TrackSamples, ReadsBetweenWritesSeeTheMap) {
  cls_SampleMap store;
  store.Set(2, 20);
  store.Set(1, 10);
  EXPECT_EQ(store.LowerBound(1.5), 1u);
  store.Set(0, 0);
  store.Set(1, 11);
  EXPECT_EQ(store.X(), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(store.Y(), (std::vector<double>{0, 11, 20}));
  EXPECT_EQ(store.UpperBound(1), 2u);
  EXPECT_EQ(store.UpperBound(2), 3u);
}

TEST(TrackSamples, NotANumberAbscissaIsIgnored) {
  cls_SampleMap store;
  store.Set(1, 1);
  store.Set(std::nan(""), 5);
  store.Set(0, 2);
  EXPECT_EQ(store.X(), (std::vector<double>{0, 1}));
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
  EXPECT_EQ(store.MinGap(), 0.5);
  store.KeepRange(2, 5);
  EXPECT_EQ(store.X(), (std::vector<double>{2, 3, 4.5}));
  EXPECT_EQ(store.MinGap(), 1);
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
  EXPECT_EQ(track.XValues().capacity() + track.YValues().capacity(), 2 * n);
}

}  // namespace
