// Values, statistics, transformations, cropping, abscissa tests, text forms and the
// summary text of tracks, against hand-computed results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "platform/StringList.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tracks.h"

using nms_TavCommon::Eps;
using nms_TavCommon::Huge;
using nms_TavCommon::NaN;

namespace {

// Samples go in one at a time through AddSample, in the given order, so tests use the same
// insertion path as loaders; ys must be at least as long as xs.
std::unique_ptr<cls_DataFnTrack> MakeTrack(const std::vector<double>& xs, const std::vector<double>& ys) {
  auto track = std::make_unique<cls_DataFnTrack>("t");
  for (std::size_t i = 0; i < xs.size(); ++i) track->AddSample(xs[i], ys[i]);
  return track;
}

// For these tracks the independent variable's extents are expected to follow the abscissa extents
// exactly.
void ExpectExtents(const cls_Track& t, double xMin, double xMax, double yMin, double yMax) {
  EXPECT_EQ(t.XMin, xMin);
  EXPECT_EQ(t.XMax, xMax);
  EXPECT_EQ(t.IndVarMin, xMin);
  EXPECT_EQ(t.IndVarMax, xMax);
  EXPECT_EQ(t.YMin, yMin);
  EXPECT_EQ(t.YMax, yMax);
}

// Both arrays list the fields in the same order, so a failure message's field index names the same
// field in each.
void ExpectStatistics(const st_TrackStatistics& s, const st_TrackStatistics& e) {
  const double got[] = {s.XSpan, s.XStart, s.XEnd, s.YDelta, s.YRange, s.Count,
                        s.YMax, s.YMin, s.Integral, s.Mean, s.Rms, s.StdDev};
  const double want[] = {e.XSpan, e.XStart, e.XEnd, e.YDelta, e.YRange, e.Count,
                         e.YMax, e.YMin, e.Integral, e.Mean, e.Rms, e.StdDev};
  for (int i = 0; i < 12; ++i) {
    // The undefined value is compared exactly with ==, which the test relies on to hold for it;
    // every other field gets a 1e-12 tolerance.
    if (want[i] == NaN) {
      EXPECT_EQ(got[i], NaN) << "field " << i;
    } else {
      EXPECT_NEAR(got[i], want[i], 1e-12) << "field " << i;
    }
  }
}

TEST(Tracks, ConstructionTakesTheClassWideDefaults) {
  const cls_PlotDefaults defaults;
  // The class-wide statics are set before the track is built and restored right after, so later
  // tests see the defaults again; checking after the restore shows the track kept the values it
  // was built with.
  cls_Track::TrackLineWeight = 3;
  cls_Track::TrackPointStyle = 'x';
  cls_Track::TrackFillAreas = true;
  cls_DataFnTrack track("");
  defaults.Restore();
  // An empty name becomes "y".
  EXPECT_EQ(track.Name, "y");
  EXPECT_EQ(track.LineWeight, 3);
  EXPECT_EQ(track.PointStyle, 'x');
  EXPECT_TRUE(track.FillAreas);
  EXPECT_TRUE(track.StrokeLines);
  EXPECT_EQ(track.LineColor, RGBColor(255, 0, 0));
  EXPECT_EQ(track.AreaStyle, bsClear);
  EXPECT_EQ(track.PenMode, pmCopy);
  EXPECT_EQ(track.MinStep(), Huge);
  EXPECT_EQ(track.PointsCount(), 0);
}

TEST(Tracks, AddingSamplesKeepsExtentsAndTheTrueMinimumStep) {
  struct Case {
    const char* Name;
    std::vector<double> Xs, Ys;
    int Count;
    double MinStep;
  };
  // MinStep is the smallest gap between neighbours in sorted order: 0, 10, 4 sorts to 0, 4, 10,
  // with gaps 4 and 6, so 4 and not the arrival gaps 10 and 6.
  const std::vector<Case> cases = {
      {"in order", {0, 1, 3}, {5, -1, 2}, 3, 1},
      {"0, 10, 5", {0, 10, 5}, {1, 2, 3}, 3, 5},
      // The smallest gap lies between samples that did not arrive one after the other.
      {"0, 10, 4", {0, 10, 4}, {1, 2, 3}, 3, 4},
      // A repeated abscissa is one sample: neighbours 0, 1, 2.
      {"0, 1, 1, 2", {0, 1, 1, 2}, {1, 2, 3, 4}, 3, 1},
      {"single", {7}, {1}, 1, Huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto t = MakeTrack(c.Xs, c.Ys);
    EXPECT_EQ(t->PointsCount(), c.Count);
    EXPECT_EQ(t->MinStep(), c.MinStep);
  }
  auto t = MakeTrack({0, 10, 5}, {5, -1, 3});
  // Extents cover every sample whatever the arrival order: abscissas 0 to 10, ordinates -1 to 5.
  ExpectExtents(*t, 0, 10, -1, 5);
  auto repeated = MakeTrack({0, 1, 1, 2}, {1, 2, 3, 4});
  // The later ordinate, 3, replaces 2 at the repeated abscissa 1.
  EXPECT_EQ(repeated->YValues(), (std::vector<double>{1, 3, 4}));
}

TEST(Tracks, ValueAtIsTheFirstSampleNotBelow) {
  auto t = MakeTrack({1, 2, 4}, {10, 20, 50});
  struct Case {
    double X, Y;
  };
  // The first sample whose abscissa is not below X: 1.5 finds the sample at 2 and gives 20; 4.5 is
  // past the last sample and gives NaN.
  for (const Case& c : std::vector<Case>{{0, 10}, {1, 10}, {1.5, 20}, {4, 50}, {4.5, NaN}}) {
    SCOPED_TRACE(c.X);
    EXPECT_EQ(t->ValueAt(c.X), c.Y);
  }
  cls_DataFnTrack empty("e");
  EXPECT_EQ(empty.ValueAt(0), NaN);
}

TEST(Tracks, ValuesAtReportsTheNextSampleAndItsStep) {
  auto t = MakeTrack({1, 2, 4}, {10, 20, 50});
  struct Case {
    double At;
    st_TrackValues Want;
  };
  // ValuesAt reports the first sample strictly above At (Y, X), its step from the sample before it
  // (Dy, Dx) and Dy / Dx. At 2 the next sample is (4, 50): Dy 30, Dx 2, slope 15. At 0.5 there is
  // no sample before, so the steps are NaN.
  const std::vector<Case> cases = {
      {0.5, {10, 1, NaN, NaN, NaN}},
      {1, {20, 2, 10, 1, 10}},  // equal to a sample: the next one
      {2, {50, 4, 30, 2, 15}},
      {4, {NaN, NaN, NaN, NaN, NaN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.At);
    const st_TrackValues v = t->ValuesAt(c.At);
    EXPECT_EQ(v.Y, c.Want.Y);
    EXPECT_EQ(v.X, c.Want.X);
    EXPECT_EQ(v.Dy, c.Want.Dy);
    EXPECT_EQ(v.Dx, c.Want.Dx);
    EXPECT_EQ(v.Slope, c.Want.Slope);
  }
}

TEST(Tracks, StatisticsOverHalfOpenInterval) {
  auto t = MakeTrack({1, 2, 3}, {1, 2, 3});
  // Only the samples in (1, 3] count, those at 2 and 3. The span, start and end are those of the
  // samples found, 2 to 3. YDelta is last minus first. The integral is 3 * (3 - 2) = 3: each
  // sample after the first times its step from the one before. The mean is 2.5, the Rms is sqrt((4
  // + 9) / 2), and the population deviation is 0.5.
  const st_TrackStatistics want{1, 2, 3, 1, 1, 2, 3, 2, 3, 2.5, std::sqrt(6.5), 0.5};
  {
    SCOPED_TRACE("(1, 3]");
    ExpectStatistics(t->Statistics(1, 3), want);
    EXPECT_EQ(t->LastX, 3);
    EXPECT_EQ(t->LastY, 3);
  }
  {
    SCOPED_TRACE("bounds swapped");
    ExpectStatistics(t->Statistics(3, 1), want);
  }
  {
    SCOPED_TRACE("one sample");
    // A single sample: span, delta, range and integral are all 0, and mean, Rms, minimum and
    // maximum are its ordinate.
    ExpectStatistics(t->Statistics(1.5, 2), {0, 2, 2, 0, 0, 1, 2, 2, 0, 2, 2, 0});
  }
}

TEST(Tracks, StatisticsOfASpreadOfSamples) {
  auto t = MakeTrack({0, 1, 2, 3}, {2, -1, 4, 0});
  // All four samples: integral -1 + 4 + 0 = 3, mean 5 / 4, Rms sqrt(21 / 4), and a variance of
  // 5.25 - 1.5625 = 3.6875.
  ExpectStatistics(t->Statistics(-1, 3), {3, 0, 3, -2, 5, 4, 4, -1, 3, 1.25, std::sqrt(5.25), std::sqrt(3.6875)});
}

TEST(Tracks, StatisticsWithoutSamplesReportTheInterval) {
  auto t = MakeTrack({1, 2, 3}, {1, 2, 3});
  // No sample lies in (10, 20]: the span and bounds then come from the interval itself, put in
  // order, and every ordinate figure is NaN.
  const st_TrackStatistics s = t->Statistics(20, 10);
  EXPECT_EQ(s.XSpan, 10);
  EXPECT_EQ(s.XStart, 10);
  EXPECT_EQ(s.XEnd, 20);
  EXPECT_EQ(s.YDelta, 0);
  EXPECT_EQ(s.YRange, 0);
  EXPECT_EQ(s.Count, 0);
  for (double v : {s.YMax, s.YMin, s.Integral, s.Mean, s.Rms, s.StdDev}) EXPECT_EQ(v, NaN);
}

TEST(Tracks, TransformYRescalesAndRecomputesExtents) {
  auto t = MakeTrack({0, 1, 2}, {1, 2, 3});
  // TransformY(a, b) maps y to a * y + b: -2 * 1 + 1 = -1 and -2 * 3 + 1 = -5, and the extents are
  // taken again from the new ordinates.
  t->TransformY(-2, 1);
  EXPECT_EQ(t->YValues(), (std::vector<double>{-1, -3, -5}));
  ExpectExtents(*t, 0, 2, -5, -1);
}

TEST(Tracks, SmoothAveragesACentredWindow) {
  struct Case {
    const char* Name;
    std::vector<double> Ys;
    int Window;
    std::vector<double> Want;
  };
  // The half-width is window / 2 rounded down, so 2 and 3 both average one neighbour on each side,
  // clipped at the ends: (3 + 6) / 2 = 4.5. With five samples, window 4 averages two on each side:
  // (1 + 2 + 3) / 3 = 2.
  const std::vector<Case> cases = {
      {"even window", {3, 6, 9, 12}, 2, {4.5, 6, 9, 10.5}},
      {"odd window", {3, 6, 9, 12}, 3, {4.5, 6, 9, 10.5}},
      {"too few samples", {3, 6, 9, 12}, 4, {3, 6, 9, 12}},
      {"zero window", {3, 6, 9, 12}, 0, {3, 6, 9, 12}},
      {"window of five", {1, 2, 3, 4, 5}, 4, {2, 2.5, 3, 3.5, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<double> xs;
    for (std::size_t i = 0; i < c.Ys.size(); ++i) xs.push_back(static_cast<double>(i));
    auto t = MakeTrack(xs, c.Ys);
    t->Smooth(c.Window);
    EXPECT_EQ(t->YValues(), c.Want);
    // These outputs ascend, so their first and last are the expected ordinate extents.
    EXPECT_EQ(t->YMin, c.Want.front());
    EXPECT_EQ(t->YMax, c.Want.back());
  }
}

// Against the mean of each clipped window summed directly, for window widths that do and do
// not divide the track's length.
TEST(Tracks, SmoothEqualsTheDirectMeanOfEachWindow) {
  std::vector<double> xs, ys;
  for (int i = 0; i < 23; ++i) {
    xs.push_back(i);
    ys.push_back(std::sin(i * 1.7) * 100 + i);
  }
  for (int window : {1, 2, 3, 5, 8, 11, 21, 22, -3, -60}) {
    SCOPED_TRACE(window);
    auto t = MakeTrack(xs, ys);
    t->Smooth(window);
    // The reference takes the window's magnitude, so negative widths must smooth like positive
    // ones; widths up to 60 exceed the 23 samples and clip on both sides.
    const int n = static_cast<int>(ys.size()), h = std::abs(window) / 2;
    for (int i = 0; i < n; ++i) {
      double sum = 0;
      int count = 0;
      // The window is clipped to the track and count follows the clipped length, so edge outputs
      // divide by fewer than 2h + 1.
      for (int k = std::max(0, i - h); k <= std::min(n - 1, i + h); ++k, ++count) sum += ys[k];
      EXPECT_NEAR(t->YValues()[i], sum / count, 1e-12) << "index " << i;
    }
  }
}

// Each output is the mean of its own window: a huge ordinate (an undefined sample, a spike)
// spoils only the windows that hold it, not every output after it.
TEST(Tracks, SmoothKeepsAHugeOrdinateInItsWindows) {
  struct Case {
    const char* Name;
    double Big;
  };
  for (const Case& c : std::vector<Case>{{"undefined sample", NaN}, {"spike", 1e20}, {"negative spike", -3e25}}) {
    SCOPED_TRACE(c.Name);
    // With window 2 (one neighbour on each side), only outputs 1 to 3 hold index 2.
    auto t = MakeTrack({0, 1, 2, 3, 4, 5, 6, 7}, {1, 1, c.Big, 1, 1, 1, 1, 2});
    t->Smooth(2);
    const std::vector<double>& ys = t->YValues();
    EXPECT_EQ(ys[0], 1);
    // Each of the three windows holding Big averages it with two ones: (Big + 2) / 3.
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(ys[i], (c.Big + 2) / 3) << "index " << i;
    // Exact equality from index 4 on means Big leaves no trace outside its own windows; 6 is (1 +
    // 1 + 2) / 3 and 7 is (1 + 2) / 2.
    EXPECT_EQ(ys[4], 1);
    EXPECT_EQ(ys[5], 1);
    EXPECT_DOUBLE_EQ(ys[6], 4.0 / 3);
    EXPECT_EQ(ys[7], 1.5);
  }
}

TEST(Tracks, SubtractAndSetYValuesNeedEqualSizes) {
  auto a = MakeTrack({0, 1, 2}, {5, 6, 7});
  auto b = MakeTrack({10, 20, 30}, {1, 2, 4});
  auto shorter = MakeTrack({0, 1}, {1, 1});
  // A track of another size is ignored: the ordinates stay as they were.
  a->Subtract(*shorter);
  EXPECT_EQ(a->YValues(), (std::vector<double>{5, 6, 7}));
  a->Subtract(*b);  // pairwise in abscissa order, whatever the abscissas
  EXPECT_EQ(a->YValues(), (std::vector<double>{4, 4, 3}));
  // Only the ordinate extents change (3 to 4); the abscissas are a's own.
  ExpectExtents(*a, 0, 2, 3, 4);
  // SetYValues with the wrong length is ignored too.
  a->SetYValues({1, 2});
  EXPECT_EQ(a->YValues(), (std::vector<double>{4, 4, 3}));
  a->SetYValues({9, 8, 7});
  EXPECT_EQ(a->YValues(), (std::vector<double>{9, 8, 7}));
  ExpectExtents(*a, 0, 2, 7, 9);
}

TEST(Tracks, CropKeepsTheClosedInterval) {
  struct Case {
    const char* Name;
    double X1, X2;
    std::vector<double> Want;
    double MinStep;
  };
  // Crop keeps the closed interval [X1, X2], so a bound that equals an abscissa keeps it; MinStep
  // is found again from what is left.
  const std::vector<Case> cases = {
      {"bounds kept", 0.5, 3, {0.5, 2, 3}, 1},
      {"inside", 1, 5, {2, 3, 4.5}, 1},
      {"everything", -1, 9, {0, 0.5, 2, 3, 4.5}, 0.5},
      {"one abscissa", 2, 2, {2}, Huge},
      {"nothing left", 5, 9, {}, Huge},
      {"reversed bounds keep nothing", 3, 0.5, {}, Huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto t = MakeTrack({0, 0.5, 2, 3, 4.5}, {1, 2, 3, 4, 5});
    double x1 = c.X1, x2 = c.X2;
    t->Crop(x1, x2);
    EXPECT_EQ(t->XValues(), c.Want);
    EXPECT_EQ(t->MinStep(), c.MinStep);
    if (c.Want.empty()) {
      // A crop that leaves nothing sets every extent to NaN.
      ExpectExtents(*t, NaN, NaN, NaN, NaN);
    } else {
      EXPECT_EQ(t->XMin, c.Want.front());
    }
  }
}

TEST(Tracks, AbscissaTests) {
  auto t = MakeTrack({0, 1, 2}, {0, 0, 0});
  // Abscissas within Eps / 2 of each other count as the same; 4 * Eps apart do not, and neither
  // does another length.
  EXPECT_TRUE(t->SameAbscissa({0, 1 + Eps / 2, 2}));
  EXPECT_FALSE(t->SameAbscissa({0, 1 + 4 * Eps, 2}));
  EXPECT_FALSE(t->SameAbscissa({0, 1}));
  // Tiny abscissas compare at their own size.
  auto tiny = MakeTrack({0, 1.3e-256, 1.13e-253}, {0, 0, 0});
  EXPECT_FALSE(tiny->SameAbscissa({0, 1.3e-256, 2.6e-256}));
  EXPECT_TRUE(tiny->SameAbscissa({0, 1.3e-256, 1.13e-253}));
  // A shared column gives its values to every track that uses it: only the very same
  // abscissas, bit for bit, share one (a small first abscissa beside large ones, a zero of
  // the other sign).
  auto small = MakeTrack({1e-20, 0.5, 0.7}, {0, 0, 0});
  EXPECT_FALSE(small->SameAbscissa({2e-20, 0.5, 0.7}));
  EXPECT_FALSE(t->SameAbscissa({-0.0, 1, 2}));

  struct Case {
    const char* Name;
    std::vector<double> Xs;
    double Step, First;
  };
  // With three or more samples, first is the first abscissa and step is 0 when the gaps differ;
  // with two samples neither output is written as a first abscissa.
  const std::vector<Case> cases = {
      {"uniform", {0, 1, 2}, 1, 0},
      {"not uniform", {0, 1, 3}, 0, 0},
      {"two samples", {4, 5}, 0, -99},  // the first abscissa is not written
      {"offset", {10, 10.5, 11, 11.5}, 0.5, 10},
      {"tiny steps that differ", {0, 1.3e-256, 1.13e-253}, 0, 0},
      {"tiny even steps", {0, 1e-300, 2e-300, 3e-300}, 1e-300, 0},
      {"first sample late by a fraction of a tiny step", {2e-16, 1e-12, 2e-12, 3e-12}, 0, 2e-16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto u = MakeTrack(c.Xs, std::vector<double>(c.Xs.size(), 1));
    // The -99 starting values show which outputs UniformStep wrote.
    double step = -99, first = -99;
    u->UniformStep(step, first);
    EXPECT_EQ(step, c.Step);
    EXPECT_EQ(first, c.First);
  }
}

TEST(Tracks, TextFormsAppend) {
  auto t = MakeTrack({0, 0.5, 2}, {1, -2.25, 1e20});
  std::vector<double> values{7};
  // GetXValues appends after what the vector already holds (7); GetYValues then adds three more,
  // for 7 in all.
  t->GetXValues(values);
  EXPECT_EQ(values, (std::vector<double>{7, 0, 0.5, 2}));
  t->GetYValues(values);
  EXPECT_EQ(values.size(), 7u);
  std::string text = "x:";
  // The separator goes only between values, and the text is appended to what the string already
  // holds.
  t->XValuesToText(text, ';');
  EXPECT_EQ(text, "x:0;0.5;2");
  text.clear();
  t->YValuesToText(text, ' ');
  // The exponent is written with a capital E.
  EXPECT_EQ(text, "1 -2.25 1E20");
  TStrings lines;
  lines.Add("head");
  t->ToStrings(lines);
  // ToStrings appends one abscissa, TAB, ordinate line per sample after the lines already there.
  EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"head", "0\t1", "0.5\t-2.25", "2\t1E20"}));
}

// The track data editor: unedited lines read back into exactly the same samples.
TEST(Tracks, ToStringsReadsBackBitForBit) {
  // These values need up to 17 significant digits, or a subnormal or the largest double, to read
  // back unchanged; the undefined value is written and read like any other number.
  const std::vector<double> xs = {-0.0, 0.1 + 0.2, 1.0 / 3, 123456789012345678.0, 1e21};
  const std::vector<double> ys = {5e-324, 1.7976931348623157e308, -1e-7, nms_TavCommon::NaN, 0.1};
  auto t = MakeTrack(xs, ys);
  TStrings lines;
  t->ToStrings(lines);
  EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"-0\t5E-324", "0.30000000000000004\t1.7976931348623157E308",
                                                     "0.3333333333333333\t-1E-7",
                                                     "1.2345678901234568E17\t1.2345678912345678E208", "1E21\t0.1"}));
  // The sample already in back must be replaced, not kept beside the ones read.
  auto back = MakeTrack({9}, {9});
  back->FromStrings(lines);
  EXPECT_EQ(back->XValues(), xs);
  EXPECT_EQ(back->YValues(), ys);
  // Vector equality counts -0 equal to +0, so the sign of the first abscissa is checked on its
  // own.
  EXPECT_TRUE(std::signbit(back->XValues()[0]));
}

TEST(Tracks, FromStringsReplacesTheSamples) {
  auto t = MakeTrack({100, 200}, {1, 2});
  TStrings lines;
  // Blank lines are skipped and blanks around each number are ignored, but "1 2" cannot be read as
  // an abscissa.
  lines.SetText("0\t1\n\n  2 \t 3  \n1\t-4\n1 2\t5\t6\n");
  EXPECT_THROW(t->FromStrings(lines), nms_TavCommon::EParsingError);  // "1 2\t5" is no abscissa
  lines.SetText("0\t1\n\n  2 \t 3  \n1\t-4\n");
  t->FromStrings(lines);
  EXPECT_EQ(t->XValues(), (std::vector<double>{0, 1, 2}));
  // The lines read are sorted by abscissa: 0, 1, 2 with ordinates 1, -4, 3.
  EXPECT_EQ(t->YValues(), (std::vector<double>{1, -4, 3}));
  ExpectExtents(*t, 0, 2, -4, 3);
  EXPECT_EQ(t->MinStep(), 1);
}

// Line and character (both from 1, as the parse-error editor counts them) point at the
// character that stopped the reading.
TEST(Tracks, FromStringsErrorCarriesTheLineAndKeepsTheTrack) {
  struct Case {
    const char* Name;
    const char* Text;
    unsigned Line, Character;
    std::string Conversion;  // the text the conversion failed on
  };
  // Blank lines count toward the line number. The split is at the last TAB, and the character
  // points where the reading stopped: the start of an out-of-range number (" 1e999" gives 2), the
  // stray letter, the blank inside "3 4" (5), the TAB after "1e" (3), or the first non-blank of a
  // line with no TAB (3 on "  1,5").
  const std::vector<Case> cases = {
      {"no TAB: the abscissa is missing where the line begins", "0\t1\n  1,5\n2\t3\n", 2, 3, ""},
      {"bad ordinate", "0\t1\n\n2\tabc\n", 3, 3, "abc"},
      {"split at the last TAB", "1\t2\t3\n", 1, 2, "1\t2"},
      {"letter after digits", "0\t1\n  1.5x\t2\n", 2, 6, "1.5x"},
      {"exponent without digits", "1e\t2\n", 1, 3, "1e"},
      {"blank inside the ordinate", "1\t 3 4\n", 1, 5, "3 4"},
      {"beyond the doubles", "0\t1\n1\t2\n 1e999\t1\n", 3, 2, "1e999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto t = MakeTrack({100, 200}, {1, 2});
    TStrings lines;
    lines.SetText(c.Text);
    try {
      t->FromStrings(lines);
      ADD_FAILURE() << "no error raised";
    } catch (const nms_TavCommon::EParsingError& e) {
      EXPECT_EQ(e.Line, c.Line);
      EXPECT_EQ(e.Character, c.Character);
      EXPECT_EQ(e.Message, "EParserError in Line " + std::to_string(c.Line) + ", Character " +
                               std::to_string(c.Character) + " : '" + c.Conversion +
                               "' is not a valid floating point value");
    }
    // A failed read changes nothing: samples, extents and MinStep stay as they were.
    EXPECT_EQ(t->XValues(), (std::vector<double>{100, 200}));
    ExpectExtents(*t, 100, 200, 1, 2);
    EXPECT_EQ(t->MinStep(), 100);
  }
}

TEST(Tracks, FromStringsWithoutDataLinesEmptiesButKeepsExtents) {
  auto t = MakeTrack({100, 200}, {1, 2});
  TStrings lines;
  lines.SetText("\n  \n");
  // Only blank lines: the samples go, but unlike an emptying crop the extents keep their old
  // values.
  t->FromStrings(lines);
  EXPECT_EQ(t->PointsCount(), 0);
  ExpectExtents(*t, 100, 200, 1, 2);
}

TEST(Tracks, SummaryText) {
  auto t = MakeTrack({0, 2, 4}, {1, 3, 2});
  EXPECT_EQ(t->SummaryText(),
            "  Number of samples: 3\n"
            "  Independent variable range: 4, from 0 to 4\n"
            "  Abscissa range: 4, from 0 to 4\n"
            "  Ordinate range: 2, from 1 to 3\n"
            "  Minimum abscissa increment: 2");
  auto single = MakeTrack({5}, {7});
  // A zero-width range is shown as a small positive width, and the increment of a single sample is
  // the value MinStep gives it; the summary uses fewer digits than ToStrings.
  EXPECT_EQ(single->SummaryText(),
            "  Number of samples: 1\n"
            "  Independent variable range: 2.22044604925031E-16, from 5 to 5\n"
            "  Abscissa range: 2.22044604925031E-16, from 5 to 5\n"
            "  Ordinate range: 2.22044604925031E-16, from 7 to 7\n"
            "  Minimum abscissa increment: 1E200");
}

}  // namespace
