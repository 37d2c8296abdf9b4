// The stopwatch: seconds on the clock service's high-resolution counter, with four start
// slots.
#pragma once
#include <string>

class IClock;

class cls_TimeCounter {
public:
  static constexpr int SlotCount = 4;

  // Reads the counter frequency from the installed clock; a clock without a usable
  // counter (frequency not above 0) gives -1, so that Now() stays finite (its times are
  // then meaningless: minus the count).
  explicit cls_TimeCounter(const std::string& name);
  // The same on a given clock (not owned; it must outlive the counter), such as a window's.
  cls_TimeCounter(const std::string& name, IClock& clock);

  // The counter's count / Frequency, in seconds.
  double Now() const;
  // Stores Now() in the slot. A slot outside 0 to 3 is a caller error: nothing is written.
  void Start(int slot);
  // Now() minus the slot's start; 0 for a slot outside 0 to 3. A slot never started gives
  // the time since the counter's origin, which means nothing.
  double Elapsed(int slot) const;

  std::string Name;
  double StartTimes[SlotCount] = {0, 0, 0, 0};
  double Frequency = -1;

private:
  IClock* clock_ = nullptr;
};
