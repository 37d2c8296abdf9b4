// The stopwatch on the clock service's high-resolution counter, with four start slots.
#include "common/Unt_timecounter.h"

#include "platform/Clock.h"

namespace {
// Valid slots are 0 to SlotCount - 1, that is 0 to 3.
bool ValidSlot(int slot) { return slot >= 0 && slot < cls_TimeCounter::SlotCount; }
}  // namespace

cls_TimeCounter::cls_TimeCounter(const std::string& name) : Name(name) {
  const double f = Clock().PerformanceFrequency();
  // -1 instead of 0 keeps the division in Now() finite.
  Frequency = f > 0 ? f : -1;
}

cls_TimeCounter::cls_TimeCounter(const std::string& name, IClock& clock) : Name(name), clock_(&clock) {
  const double f = clock.PerformanceFrequency();
  Frequency = f > 0 ? f : -1;
}

double cls_TimeCounter::Now() const {
  // Without a given clock, the installed one is looked up on each call.
  IClock& clock = clock_ != nullptr ? *clock_ : Clock();
  return static_cast<double>(clock.PerformanceCount()) / Frequency;
}

void cls_TimeCounter::Start(int slot) {
  if (ValidSlot(slot)) StartTimes[slot] = Now();
}

double cls_TimeCounter::Elapsed(int slot) const {
  if (!ValidSlot(slot)) return 0;
  return Now() - StartTimes[slot];
}
