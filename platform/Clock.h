// The clock service: the monotonic high-resolution counter and the local wall time.
// Tests replace it with a scripted clock.
#pragma once
#include <cstdint>
#include "platform/DateTime.h"

class IClock {
public:
  virtual ~IClock() = default;
  // Counts of the monotonic counter.
  virtual std::uint64_t PerformanceCount() = 0;
  // Counts per second, or -1 when there is no such counter.
  virtual double PerformanceFrequency() = 0;
  virtual TDateTimeParts LocalNow() = 0;
};

// The installed clock (the system's by default). SetClock(nullptr) restores the system's.
IClock& Clock();
void SetClock(IClock* clock);
