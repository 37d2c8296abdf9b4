// Turns the digits of a decimal number literal, fed one at a time, into the nearest double.
// The reader of the data parser scans its own grammar (signs, separators, tolerance) and
// hands the digits and the exponent here; the value never is an infinity or an IEEE
// not-a-number: magnitudes beyond the largest double saturate at the largest double, those
// below the smallest subnormal at zero.
#pragma once
#include <cstdint>
#include <string>

class cls_DecimalDigits {
public:
  // Digits kept exactly; later ones only decide the rounding (a correctly rounded double
  // needs at most 768 significant digits).
  static constexpr int MaxKept = 800;

  void Reset() {
    mantissa_ = 0;
    kept_ = 0;
    exponent_ = 0;
    sticky_ = false;
    extra_.clear();
  }

  // A digit 0-9 before the decimal separator.
  void IntegerDigit(unsigned digit) {
    if (kept_ == 0 && digit == 0) return;  // leading zero
    if (kept_ < 19) {
      mantissa_ = mantissa_ * 10 + digit;
      ++kept_;
      return;
    }
    MoreIntegerDigit(digit);
  }
  // A digit 0-9 after the decimal separator.
  void FractionDigit(unsigned digit) {
    --exponent_;
    if (kept_ == 0 && digit == 0) return;  // zero before the first significant digit
    if (kept_ < 19) {
      mantissa_ = mantissa_ * 10 + digit;
      ++kept_;
      return;
    }
    MoreFractionDigit(digit);
  }

  // The nearest double to (negative ? -1 : 1) * digits * 10^exponent10, saturated.
  // `exponent10` stays within +-2e9 (the reader caps its exponent digits).
  double Value(bool negative, std::int64_t exponent10) const {
    const std::int64_t x = exponent_ + exponent10;
    if (kept_ <= 19) return ShortValue(negative, mantissa_, x);  // kept_ digits, the first not 0
    return SlowValue(negative, x);
  }

  // What Value gives for digits that fit the first 19: `mantissa` holds all significant
  // digits (at most 19; none when it is 0), the value is +-mantissa * 10^x. For readers that
  // scan short numbers themselves (the data parser's row reader).
  static double ShortValue(bool negative, std::uint64_t mantissa, std::int64_t x) {
    // Exact mantissa and exact power of ten: one correctly rounded operation.
    if (mantissa <= (std::uint64_t{1} << 53) && x >= -22 && x <= 22) {
      const double m = static_cast<double>(mantissa);
      const double v = x >= 0 ? m * Pow10[x] : m / Pow10[-x];
      return negative ? -v : v;
    }
    int kept = 0;
    for (std::uint64_t m = mantissa; m != 0; m /= 10) ++kept;
    return TextValue(negative, mantissa, "", false, kept, x);
  }

private:
  static constexpr double Pow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  void MoreIntegerDigit(unsigned digit);
  void MoreFractionDigit(unsigned digit);
  double SlowValue(bool negative, std::int64_t x) const;
  // The nearest double to the digits of `mantissa`, then `extra`, then a 1 when `sticky`,
  // times 10^x; `kept` digits in all before the sticky one.
  static double TextValue(bool negative, std::uint64_t mantissa, const std::string& extra, bool sticky, int kept,
                          std::int64_t x);

  std::uint64_t mantissa_ = 0;  // the first (up to 19) significant digits
  int kept_ = 0;                // significant digits kept: mantissa_ and extra_
  std::int64_t exponent_ = 0;   // value = kept digits * 10^exponent_
  bool sticky_ = false;         // a non-zero digit beyond MaxKept
  std::string extra_;           // kept digits after the 19th (capacity reused)
};
