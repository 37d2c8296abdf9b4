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
  return TextValue(negative, mantissa_, extra_, sticky_, kept_, x);
}

double cls_DecimalDigits::TextValue(bool negative, std::uint64_t mantissa, const std::string& extra, bool sticky,
                                    int kept, std::int64_t x) {
  constexpr double Max = std::numeric_limits<double>::max();
  if (kept == 0) return negative ? -0.0 : 0.0;
  // The value lies in [10^(order-1), 10^order).
  const std::int64_t order = kept + x;
  if (order > 310) return negative ? -Max : Max;
  if (order < -330) return negative ? -0.0 : 0.0;
  // digits, the sticky digit standing for "a little more", "e" and the exponent.
  char text[MaxKept + 48];
  char* end = text;
  if (negative) *end++ = '-';
  end = std::to_chars(end, text + sizeof text, mantissa).ptr;
  extra.copy(end, extra.size());
  end += extra.size();
  std::int64_t exponent = x;
  if (sticky) {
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
