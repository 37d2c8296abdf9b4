// The block summary of a sampled track gives the ordinate range of any run of samples
// exactly as the drawing's scan over that run finds it, after every kind of change.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "platform/StringList.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_tracks_summary.h"

using nms_TavCommon::NaN;

namespace {

constexpr double QuietNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// What the drawing does over the samples of one pixel column: start from the first
// ordinate, then std::min / std::max with each later one.
st_OrdinateRange ScanRange(const std::vector<double>& ys, std::size_t first, std::size_t last) {
  st_OrdinateRange r{ys[first], ys[first]};
  for (std::size_t i = first + 1; i <= last; ++i) {
    r.Min = std::min(r.Min, ys[i]);
    r.Max = std::max(r.Max, ys[i]);
  }
  return r;
}

// Equal down to the bit: -0 is not +0, and a not-a-number equals a not-a-number.
::testing::AssertionResult SameBits(double got, double want) {
  if (std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

void ExpectRange(const st_OrdinateRange& got, const st_OrdinateRange& want) {
  EXPECT_TRUE(SameBits(got.Min, want.Min)) << "minimum";
  EXPECT_TRUE(SameBits(got.Max, want.Max)) << "maximum";
}

// Mostly ordinary ordinates, with now and then the undefined value, an IEEE not-a-number,
// a zero of either sign or an infinity.
double RandomOrdinate(std::mt19937& random) {
  const int pick = std::uniform_int_distribution<int>(0, 99)(random);
  switch (pick) {
    case 0: return NaN;
    case 1: return QuietNaN;
    case 2: return 0.0;
    case 3: return -0.0;
    case 4: return Inf;
    case 5: return -Inf;
    default: return std::uniform_real_distribution<double>(-100, 100)(random);
  }
}

// 300 runs between random samples of n added to `runs`.
void AddRandomRuns(std::vector<std::pair<std::size_t, std::size_t>>& runs, std::size_t n, std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> index(0, n - 1);
  for (int k = 0; k < 300; ++k) {
    std::size_t a = index(random), b = index(random);
    if (a > b) std::swap(a, b);
    runs.push_back({a, b});
  }
}

// Random runs (short ones, ones across many blocks, ones on block edges, the whole track)
// against the scan.
void ExpectRangesMatchScan(const cls_DataFnTrack& track, std::mt19937& random) {
  const std::vector<double>& ys = track.YValues();
  ASSERT_FALSE(ys.empty());
  const std::size_t n = ys.size();
  std::vector<std::pair<std::size_t, std::size_t>> runs = {{0, n - 1}, {0, 0}, {n - 1, n - 1}};
  for (std::size_t edge = 63; edge + 66 < n; edge += 640) runs.push_back({edge, edge + 65});
  std::uniform_int_distribution<std::size_t> index(0, n - 1), width(0, 200);
  for (int k = 0; k < 300; ++k) {
    std::size_t a = index(random), b = k % 2 == 0 ? std::min(n - 1, a + width(random)) : index(random);
    if (a > b) std::swap(a, b);
    runs.push_back({a, b});
  }
  for (const auto& [first, last] : runs) {
    SCOPED_TRACE("run " + std::to_string(first) + " ... " + std::to_string(last));
    ExpectRange(track.OrdinateRange(first, last), ScanRange(ys, first, last));
  }
}

TEST(BlockSummary, RangeMatchesTheScanAfterEveryKindOfChange) {
  std::mt19937 random(11);
  auto track = std::make_unique<cls_DataFnTrack>("t");
  for (int i = 0; i < 5000; ++i) track->AddSample(i, RandomOrdinate(random));
  cls_DataFnTrack other("o");
  struct Case {
    const char* Change;
    std::function<void(cls_DataFnTrack&)> Apply;
  };
  const std::vector<Case> cases = {
      {"loaded in order", [](cls_DataFnTrack&) {}},
      {"appended in order",
       [&](cls_DataFnTrack& t) {
         for (int i = 5000; i < 5300; ++i) t.AddSample(i, RandomOrdinate(random));
       }},
      {"inserted out of order",
       [&](cls_DataFnTrack& t) {
         for (int i = 0; i < 400; ++i) t.AddSample(std::uniform_real_distribution<double>(-50, 5300)(random) + 0.5,
                                                   RandomOrdinate(random));
       }},
      {"repeated abscissas overwritten",
       [&](cls_DataFnTrack& t) {
         std::uniform_int_distribution<int> taken(0, 5299);
         for (int i = 0; i < 400; ++i) t.AddSample(taken(random), RandomOrdinate(random));
       }},
      {"cropped",
       [](cls_DataFnTrack& t) {
         double x1 = 100.5, x2 = 5000;
         t.Crop(x1, x2);
       }},
      {"transformed", [](cls_DataFnTrack& t) { t.TransformY(-2, 3); }},
      {"subtracted",
       [&](cls_DataFnTrack& t) {
         const std::vector<double> xs = t.XValues();
         for (double x : xs) other.AddSample(x, RandomOrdinate(random));
         t.Subtract(other);
       }},
      {"smoothed", [](cls_DataFnTrack& t) { t.Smooth(6); }},
      {"ordinates set",
       [&](cls_DataFnTrack& t) {
         std::vector<double> ys(t.YValues().size());
         for (double& y : ys) y = RandomOrdinate(random);
         t.SetYValues(ys);
       }},
      {"read from text",
       [](cls_DataFnTrack& t) {
         TStringList lines;
         for (int i = 0; i < 700; ++i) lines.Add(std::to_string(700 - i) + "\t" + std::to_string(i % 37 - 18));
         t.FromStrings(lines);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Change);
    c.Apply(*track);
    ExpectRangesMatchScan(*track, random);
  }
}

// Long runs go over groups of 64 blocks: runs from and to group edges and over many
// groups, a group of not-a-numbers, zeros of both signs in different blocks of a group,
// and special values in a group's first and last blocks.
TEST(BlockSummary, RangeOverGroupsMatchesTheScan) {
  constexpr std::size_t Group = cls_BlockSummary::BlockSize * cls_BlockSummary::GroupBlocks;
  std::mt19937 random(5);
  const std::size_t n = 12 * Group + 777;
  std::vector<double> ys(n);
  for (double& y : ys) y = std::uniform_real_distribution<double>(-100, 100)(random);
  std::fill(ys.begin() + 3 * Group, ys.begin() + 4 * Group, QuietNaN);
  std::fill(ys.begin() + 5 * Group - 1, ys.begin() + 6 * Group + 1, 1.0);
  ys[5 * Group + 100] = 0.0;  // the group's minimum, once in each sign, the positive first
  ys[5 * Group + 3000] = -0.0;
  ys[7 * Group + 2000] = NaN;
  ys[9 * Group - 10] = Inf;  // in the group's last block
  ys[9 * Group + 5] = -Inf;  // in the next group's first block
  cls_DataFnTrack track("t");
  for (std::size_t i = 0; i < n; ++i) track.AddSample(static_cast<double>(i), ys[i]);
  std::vector<std::pair<std::size_t, std::size_t>> runs = {
      {0, n - 1}, {Group, 2 * Group - 1}, {Group - 1, 9 * Group}, {Group + 1, 9 * Group + 64},
      {3 * Group - 5, 4 * Group + 5}, {3 * Group, 4 * Group - 1}, {5 * Group - 1, 6 * Group},
      {4 * Group + 1, 7 * Group - 1}, {8 * Group - 1, 10 * Group}, {11 * Group + 3, n - 1}};
  AddRandomRuns(runs, n, random);
  for (const auto& [first, last] : runs) {
    SCOPED_TRACE("run " + std::to_string(first) + " ... " + std::to_string(last));
    ExpectRange(track.OrdinateRange(first, last), ScanRange(ys, first, last));
  }
  ExpectRange(track.OrdinateRange(5 * Group - 1, 6 * Group), {0.0, 1.0});
  ExpectRange(track.OrdinateRange(8 * Group - 1, 10 * Group), {-Inf, Inf});
}

// The table pins what the scan makes of the special values, and that the blocks keep it.
TEST(BlockSummary, SpecialOrdinatesCountAsTheDrawingCountsThem) {
  // 64 ordinates 10 .. 73, so that a block is all ordinary.
  auto ramp = [](std::vector<std::pair<std::size_t, double>> changes) {
    std::vector<double> ys(200);
    for (std::size_t i = 0; i < ys.size(); ++i) ys[i] = 10.0 + static_cast<double>(i);
    for (const auto& [i, v] : changes) ys[i] = v;
    return ys;
  };
  struct Case {
    const char* Name;
    std::vector<double> Ys;
    std::size_t First, Last;
    double Min, Max;
  };
  const std::vector<Case> cases = {
      {"plain run", {3, 1, 2}, 0, 2, 1, 3},
      {"the undefined value is a huge ordinate", {1, NaN, 2}, 0, 2, 1, NaN},
      {"a not-a-number first spoils the run", {QuietNaN, 1, 2}, 0, 2, QuietNaN, QuietNaN},
      {"a not-a-number later is passed over", {1, QuietNaN, 2}, 0, 2, 1, 2},
      {"of two zeros the first counts", {0.0, -0.0, 5}, 0, 2, 0.0, 5},
      {"of two zeros the first counts, negative", {-0.0, 0.0, -5}, 0, 2, -5, -0.0},
      {"a run within one block", ramp({}), 70, 80, 80, 90},
      {"a run over whole blocks", ramp({}), 5, 190, 15, 200},
      {"a whole block of not-a-numbers", ramp({}), 63, 128, 73, 138},
      {"zeros in different lanes of one block: the earlier", ramp({{65, 0.0}, {72, -0.0}}), 63, 130, 0.0, 140},
      {"zeros in different lanes of one block: negative first", ramp({{65, -0.0}, {72, 0.0}}), 63, 130, -0.0, 140},
      {"a not-a-number at a block's start", ramp({{64, QuietNaN}}), 63, 140, 73, 150},
      {"the undefined value inside a block", ramp({{100, NaN}}), 0, 199, 10, NaN},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.Name);
    if (std::string(c.Name) == "a whole block of not-a-numbers")
      std::fill(c.Ys.begin() + 64, c.Ys.begin() + 128, QuietNaN);
    cls_DataFnTrack track("t");
    for (std::size_t i = 0; i < c.Ys.size(); ++i) track.AddSample(static_cast<double>(i), c.Ys[i]);
    ExpectRange(track.OrdinateRange(c.First, c.Last), {c.Min, c.Max});
    ExpectRange(ScanRange(c.Ys, c.First, c.Last), {c.Min, c.Max});
  }
}

TEST(BlockSummary, RunsWithoutOrdinatesAreUndefined) {
  cls_DataFnTrack track("t");
  ExpectRange(track.OrdinateRange(0, 0), {NaN, NaN});
  for (int i = 0; i < 100; ++i) track.AddSample(i, i);
  ExpectRange(track.OrdinateRange(5, 4), {NaN, NaN});
  ExpectRange(track.OrdinateRange(120, 130), {NaN, NaN});
  // A last index past the end is held to the final sample.
  ExpectRange(track.OrdinateRange(90, 1000), {90, 99});
}

// The step bound covers the whole stretches of a run's ordinates: every step into an ordinate
// of those stretches counts, whether within the run or beside it, and no other; a step from or to
// a not-a-number or an infinity counts as +infinity, the undefined value as the number it is.
TEST(BlockSummary, MaxStepIsTheLargestStepOfTheRunsStretches) {
  constexpr std::size_t S = cls_BlockSummary::BlockSize * cls_BlockSummary::StretchBlocks,
                        G = cls_BlockSummary::BlockSize * cls_BlockSummary::GroupBlocks;
  const std::size_t n = 3 * G + 2 * S + 100;
  std::mt19937 random(11);
  std::vector<double> ys(n);
  for (std::size_t i = 0; i < n; ++i)
    ys[i] = std::sin(static_cast<double>(i) / 500) + 1e-4 * static_cast<double>(random() % 7);
  ys[G - 1] = 5;        // a spike at a group's last ordinate: steps into it and out of it
  ys[G + S + 3] = QuietNaN;
  ys[2 * G + 10] = Inf;
  ys[2 * G + S] = NaN;  // the undefined value: a huge but finite step
  cls_DataFnTrack track("t");
  for (std::size_t i = 0; i < n; ++i) track.AddSample(static_cast<double>(i), ys[i]);
  const cls_BlockSummary& summary = track.OrdinateSummary();
  const auto expected = [&](std::size_t first, std::size_t last) {
    double m = 0;
    const std::size_t from = std::max<std::size_t>(1, (first + 1) / S * S), to = std::min(n, (last / S + 1) * S);
    for (std::size_t i = from; i < to; ++i) {
      const double step = std::fabs(ys[i] - ys[i - 1]);
      if (!std::isfinite(step)) return Inf;
      m = std::max(m, step);
    }
    return m;
  };
  std::vector<std::pair<std::size_t, std::size_t>> runs = {
      {0, n - 1},          {0, 0},
      {5, 5},              {0, 1},
      {G - 2, G - 1},      {G - 1, G},          // the spike's two steps, in two stretches
      {0, G - S - 1},      {S, G - S - 1},      // all but the spike's stretch of the group
      {G, 2 * G - 1},      {G + 1, G + S - 1},  // the step out of the spike, in the next stretch
      {G + 2 * S, 2 * G - 1},                   // no spike, no not-a-number
      {G + S, G + S + 3},  {2 * G + 11, 2 * G + S - 1},
      {2 * G, 2 * G + 9},  {2 * G + S - 1, 2 * G + S},
      {3 * G, n - 1},      {n - 1, n - 1},
  };
  AddRandomRuns(runs, n, random);
  for (const auto& [first, last] : runs) {
    SCOPED_TRACE("run " + std::to_string(first) + " ... " + std::to_string(last));
    EXPECT_TRUE(SameBits(summary.MaxStep(ys, first, last), first == last ? 0.0 : expected(first, last)));
  }
  EXPECT_EQ(summary.MaxStep(ys, 2 * G, 2 * G + 9), Inf);
  EXPECT_EQ(summary.MaxStep(ys, 2 * G + S - 1, 2 * G + S), std::fabs(NaN - ys[2 * G + S - 1]));
  EXPECT_LT(summary.MaxStep(ys, G + 2 * S, G + 3 * S - 1), 0.01);
  EXPECT_EQ(summary.MaxStep(ys, G + 1, G + S - 1), std::fabs(ys[G] - 5));
  // Ended early once past the bound asked for: above it, and no more than the whole bound.
  const double whole = summary.MaxStep(ys, 0, n - 1), early = summary.MaxStep(ys, 0, n - 1, 1.0);
  EXPECT_GT(early, 1.0);
  EXPECT_LE(early, whole);
  EXPECT_EQ(summary.MaxStep(ys, G + 2 * S, G + 3 * S - 1, 1.0), summary.MaxStep(ys, G + 2 * S, G + 3 * S - 1));
  const std::vector<double> none;
  EXPECT_EQ(cls_BlockSummary().MaxStep(none, 0, 5), 0.0);
}

}  // namespace
