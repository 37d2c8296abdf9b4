/*
 * Checks cls_TimeCounter against a scripted clock installed for each test. The counter reads the
 * clock frequency once at construction, and Now divides the current count by it. Start saves Now
 * in one of four slots, and Elapsed subtracts that start from Now. Slots outside 0 to 3 are
 * ignored, and a frequency that is not positive, or is NaN, is stored as -1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/Unt_timecounter.h"
#include "tests/support/TestSupport.h"

namespace {

class TimeCounterTest : public testing::Test {
protected:
  tavtest::ScriptedClock clock;
  tavtest::ScopedClock installed{clock};
};

// 2500 counts at 1000 per second give 2.5 seconds.
TEST_F(TimeCounterTest, NowIsTheCountOverTheFrequency) {
  clock.Frequency = 1000;
  clock.Count = 2500;
  const cls_TimeCounter counter("Performance Counter");
  EXPECT_EQ(counter.Name, "Performance Counter");
  EXPECT_DOUBLE_EQ(counter.Frequency, 1000);
  EXPECT_DOUBLE_EQ(counter.Now(), 2.5);
}

// The stored frequency stays 1000, so 3000 counts read as 3 seconds, not 3000.
TEST_F(TimeCounterTest, FrequencyIsReadOnceWhenConstructed) {
  clock.Frequency = 1000;
  const cls_TimeCounter counter("c");
  clock.Frequency = 1;
  clock.Count = 3000;
  EXPECT_DOUBLE_EQ(counter.Now(), 3);
}

// Slot 0 starts at 1 s and slot 3 at 1.5 s, so at 4 s they show 3 and 2.5 elapsed.
TEST_F(TimeCounterTest, SlotsKeepTheirOwnStart) {
  clock.Frequency = 1e6;
  cls_TimeCounter counter("c");
  clock.Count = 1'000'000;
  counter.Start(0);
  clock.Count = 1'500'000;
  counter.Start(3);
  clock.Count = 4'000'000;
  EXPECT_DOUBLE_EQ(counter.StartTimes[0], 1);
  EXPECT_DOUBLE_EQ(counter.StartTimes[3], 1.5);
  EXPECT_DOUBLE_EQ(counter.Elapsed(0), 3);
  EXPECT_DOUBLE_EQ(counter.Elapsed(3), 2.5);
}

TEST_F(TimeCounterTest, SlotsOutsideTheFourWriteNothingAndGiveZero) {
  cls_TimeCounter counter("c");
  clock.Count = 7'000'000;
  for (int slot : {-1, 4, 1000}) {
    SCOPED_TRACE(slot);
    counter.Start(slot);
    EXPECT_DOUBLE_EQ(counter.Elapsed(slot), 0);
  }
  for (double start : counter.StartTimes) EXPECT_DOUBLE_EQ(start, 0);
}

// With the frequency stored as -1, a count of 30 gives Now = -30. Elapsed never divides by zero or
// yields NaN.
TEST_F(TimeCounterTest, ClockWithoutCounterGivesFrequencyMinusOneAndFiniteTimes) {
  const double frequencies[] = {-1, 0, std::numeric_limits<double>::quiet_NaN()};
  for (double f : frequencies) {
    SCOPED_TRACE(f);
    clock.Frequency = f;
    clock.Count = 10;
    cls_TimeCounter counter("c");
    EXPECT_DOUBLE_EQ(counter.Frequency, -1);
    counter.Start(0);
    clock.Count = 30;
    EXPECT_DOUBLE_EQ(counter.Now(), -30);
    EXPECT_TRUE(std::isfinite(counter.Elapsed(0)));
  }
}

}  // namespace
