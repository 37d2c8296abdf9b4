#include "import/Unt_numberreader.h"

#include <charconv>
#include <limits>
#include <system_error>

void cls_DecimalDigits::MoreIntegerDigit(unsigned digit) {
  if (kept_ < MaxKept) {
    extra_ += static_cast<char>('0' + digit);
    ++kept_;
    return;
  }
  ++exponent_;  // a dropped digit still counts for the magnitude
  if (digit != 0) sticky_ = true;
}

void cls_DecimalDigits::MoreFractionDigit(unsigned digit) {
  if (kept_ < MaxKept) {
    extra_ += static_cast<char>('0' + digit);
    ++kept_;
    return;
  }
  ++exponent_;  // undoes the step of FractionDigit: a dropped digit moves nothing
  if (digit != 0) sticky_ = true;
}

double cls_DecimalDigits::SlowValue(bool negative, std::int64_t x) const {
  constexpr double Max = std::numeric_limits<double>::max();
  if (kept_ == 0) return negative ? -0.0 : 0.0;
  // The value lies in [10^(order-1), 10^order).
  const std::int64_t order = kept_ + x;
  if (order > 310) return negative ? -Max : Max;
  if (order < -330) return negative ? -0.0 : 0.0;
  // digits, the sticky digit standing for "a little more", "e" and the exponent.
  char text[MaxKept + 48];
  char* end = text;
  if (negative) *end++ = '-';
  end = std::to_chars(end, text + sizeof text, mantissa_).ptr;
  extra_.copy(end, extra_.size());
  end += extra_.size();
  std::int64_t exponent = x;
  if (sticky_) {
    *end++ = '1';
    --exponent;
  }
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, exponent).ptr;
  double value = 0;
  const auto result = std::from_chars(text, end, value);
  if (result.ec == std::errc::result_out_of_range) {
    if (order > 0) return negative ? -Max : Max;
    return negative ? -0.0 : 0.0;
  }
  return value;
}
