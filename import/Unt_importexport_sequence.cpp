// The index sequences of the resample directive: their texts, their stretching to a
// column length and the indexes they yield.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "common/Unt_tavcommon.h"
#include "import/Unt_importexport.h"
#include "platform/NumberText.h"

namespace nms_TavCommon {

namespace {

// A zero step yields like a step of 1 (resampling replaces it so); all arithmetic in 64 bits,
// since spans and steps of 32-bit bounds overflow 32 bits.
std::int64_t EffectiveStep(std::int32_t step) { return step == 0 ? 1 : step; }

// The index of `k` steps after the start.
std::int64_t IndexAt(const cls_SimpleIndexSequence& s, std::int64_t k) {
  // The start is widened before the multiplication, so k times the step and the sum stay in 64
  // bits; with Step 0, start 2 and k 3 give 5.
  return static_cast<std::int64_t>(s.Start) + k * EffectiveStep(s.Step);
}

}  // namespace

// Two numbers are start and end, three are start, step and end. The step's sign always follows the
// direction from start to end, and only the magnitude of the middle number counts: 10, 3, 2 and
// 10, -3, 2 both give Start 10, Step -3, End 2.
void cls_SimpleIndexSequence::Parse(const std::string& text) {
  numlist numbers;
  StrToNumList(numbers, text);
  if (numbers.size() != 2 && numbers.size() != 3)
    throw EConvertError("Invalid sequence (declared with " + IntToStr(static_cast<long long>(numbers.size())) +
                        " numbers)");
  const std::int32_t start = RoundToInt(numbers.front());
  const std::int32_t end = RoundToInt(numbers.back());
  // The difference is taken in 64 bits, since end minus start of two 32-bit bounds can overflow.
  const bool descending = static_cast<std::int64_t>(end) - start < 0;
  std::int64_t magnitude = 1;
  // Capping the magnitude at MaxInt keeps its negation and the cast back to 32 bits in range; a
  // zero step stays zero here.
  if (numbers.size() == 3) magnitude = std::min<std::int64_t>(std::llabs(RoundToInt(numbers[1])), MaxInt);
  Start = start;
  End = end;
  Step = static_cast<std::int32_t>(descending ? -magnitude : magnitude);
}

std::string cls_SimpleIndexSequence::ToString() const {
  // The text is the half-open form "[start:step:end)" that cls_IndexSequence::Parse splits on '['
  // and ')'.
  return "[" + IntToStr(Start) + ":" + IntToStr(Step) + ":" + IntToStr(End) + ")";
}

// Counts the indexes of the half-open interval, rounding up: Start 0, End 10, Step 3 give (10 + 2)
// / 3 = 4, the indexes 0, 3, 6, 9. Zero when the span is empty or runs against the step's sign.
std::int64_t cls_SimpleIndexSequence::Yield() const {
  const std::int64_t step = EffectiveStep(Step);
  const std::int64_t span = static_cast<std::int64_t>(End) - Start;
  if (span == 0 || (span > 0) != (step > 0)) return 0;
  const std::int64_t distance = std::llabs(span);
  const std::int64_t stride = std::llabs(step);
  return (distance + stride - 1) / stride;
}

void cls_SimpleIndexSequence::AppendIndexes(std::vector<std::int64_t>& indexes) const {
  const std::int64_t count = Yield();
  for (std::int64_t k = 0; k < count; ++k) indexes.push_back(IndexAt(*this, k));
}

void cls_IndexSequence::Parse(const std::string& text) {
  std::vector<std::string> fields;
  ExtractDelimitedFields(fields, text, '[', ')');
  for (const std::string& field : fields) {
    cls_SimpleIndexSequence interval;
    interval.Parse(field);
    push_back(interval);
  }
}

std::string cls_IndexSequence::ToString() const {
  std::string text;
  for (const cls_SimpleIndexSequence& interval : *this) text += interval.ToString();
  return text;
}

void cls_IndexSequence::Assign(const cls_IndexSequence& other) {
  if (&other != this) assign(other.begin(), other.end());
}

std::int32_t cls_IndexSequence::MaxIndex() const {
  if (empty()) return -1;
  std::int32_t largest = MinInt;
  // The largest of every start and end, whichever way an interval runs.
  for (const cls_SimpleIndexSequence& interval : *this) largest = std::max({largest, interval.Start, interval.End});
  return largest;
}

// Scales every bound so that the largest becomes `size`, leaving steps as they are: bounds 0 and
// 50 with size 200 give the factor 4 and End 200. Nothing changes when the sequence is empty or no
// bound is positive.
void cls_IndexSequence::Rescale(std::size_t size) {
  const std::int32_t largest = MaxIndex();
  if (largest <= 0) return;
  const double factor = static_cast<double>(size) / largest;
  for (cls_SimpleIndexSequence& interval : *this) {
    interval.Start = RoundToInt(interval.Start * factor);
    interval.End = RoundToInt(interval.End * factor);
  }
}

// Each interval adds its span divided by the step magnitude, rounded down, whatever the step's
// sign: span 10 with step 3 adds 3.
std::int64_t cls_IndexSequence::Count() const {
  std::int64_t count = 0;
  for (const cls_SimpleIndexSequence& interval : *this) {
    const std::int64_t span = std::llabs(static_cast<std::int64_t>(interval.End) - interval.Start);
    count += span / std::llabs(EffectiveStep(interval.Step));
  }
  return count;
}

std::vector<std::int64_t> cls_IndexSequence::Indexes() const {
  std::vector<std::int64_t> indexes;
  for (const cls_SimpleIndexSequence& interval : *this) interval.AppendIndexes(indexes);
  return indexes;
}

// Returns the position of the first interval reaching outside `source`, or -1; only the intervals
// before it are appended. Within an interval the indexes are monotonic, so its first and last
// index bound all of them.
std::ptrdiff_t cls_IndexSequence::Gather(const std::vector<double>& source, std::vector<double>& target,
                                         std::uint64_t maxSamples) const {
  // Checks each interval's first and last index before it takes anything, so that the room
  // reserved never exceeds the samples actually appended (a bad interval may span 2^32).
  const auto size = static_cast<std::int64_t>(source.size());
  auto within = [size](std::int64_t index) { return index >= 0 && index < size; };
  std::int64_t valid = 0;
  std::ptrdiff_t bad = -1;
  for (std::size_t p = 0; p < this->size(); ++p) {
    const cls_SimpleIndexSequence& interval = (*this)[p];
    const std::int64_t count = interval.Yield();
    if (count > 0 && !(within(IndexAt(interval, 0)) && within(IndexAt(interval, count - 1)))) {
      bad = static_cast<std::ptrdiff_t>(p);
      break;
    }
    valid += count;
  }
  // The limit is tested before the reservation, so an oversized request throws without allocating.
  if (static_cast<std::uint64_t>(valid) > maxSamples) throw std::bad_alloc();
  target.reserve(target.size() + static_cast<std::size_t>(valid));
  const std::size_t end = bad < 0 ? this->size() : static_cast<std::size_t>(bad);
  for (std::size_t p = 0; p < end; ++p) {
    const cls_SimpleIndexSequence& interval = (*this)[p];
    const std::int64_t count = interval.Yield();
    for (std::int64_t k = 0; k < count; ++k) target.push_back(source[static_cast<std::size_t>(IndexAt(interval, k))]);
  }
  return bad;
}

}  // namespace nms_TavCommon
