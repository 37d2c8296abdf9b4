/*
 * Serves time through a replaceable clock: the system clock reads the steady clock in nanoseconds
 * and the wall time as local calendar parts. Clock() hands it out until SetClock installs another,
 * and Now() asks whichever is installed.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace {

class SystemClock final : public IClock {
public:
  std::uint64_t PerformanceCount() override {
    auto t = std::chrono::steady_clock::now().time_since_epoch();
    // Counts are nanoseconds, which is why the frequency is 1e9.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(t).count());
  }
  double PerformanceFrequency() override { return 1e9; }
  TDateTimeParts LocalNow() override {
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&secs, &tm);
    TDateTimeParts p;
    p.Year = tm.tm_year + 1900;
    p.Month = tm.tm_mon + 1;
    p.Day = tm.tm_mday;
    p.Hour = tm.tm_hour;
    p.Minute = tm.tm_min;
    p.Second = tm.tm_sec;
    // Before the epoch the remainder is negative, e.g. -250 becomes 750.
    p.Millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
    return p;
  }
};

SystemClock& SystemInstance() {
  static SystemClock clock;
  return clock;
}

IClock* g_clock = nullptr;

}  // namespace

IClock& Clock() { return g_clock ? *g_clock : SystemInstance(); }

void SetClock(IClock* clock) { g_clock = clock; }

TDateTimeParts Now() { return Clock().LocalNow(); }
