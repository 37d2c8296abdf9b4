#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void TrimBounds(const std::string& text, std::size_t& b, std::size_t& e) {
  b = 0;
  e = text.size();
  while (b < e && IsControlOrSpace(text[b])) ++b;
  while (e > b && IsControlOrSpace(text[e - 1])) --e;
}

// Copies a decimal number into `out` with "." as separator, checking the grammar:
// [sign] digits [sep digits] [(E|e) [sign] digits], at least one mantissa digit.
// Also returns the decimal magnitude estimate (position of the first significant digit
// relative to the point, plus the exponent) used to tell overflow from underflow.
bool NormaliseFloat(const std::string& text, char sep, std::string& out, long long& magnitude) {
  std::size_t b, e;
  TrimBounds(text, b, e);
  out.clear();
  std::size_t i = b;
  if (i < e && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out += '-';
    ++i;
  }
  int mantissaDigits = 0;
  long long firstSignificant = std::numeric_limits<long long>::min();  // relative to the point
  long long intDigits = 0;
  for (; i < e && IsDigit(text[i]); ++i, ++mantissaDigits, ++intDigits) {
    if (text[i] != '0' && firstSignificant == std::numeric_limits<long long>::min()) firstSignificant = intDigits;
    out += text[i];
  }
  if (i < e && text[i] == sep) {
    out += '.';
    ++i;
    long long frac = 0;
    for (; i < e && IsDigit(text[i]); ++i, ++mantissaDigits) {
      ++frac;
      if (text[i] != '0' && firstSignificant == std::numeric_limits<long long>::min()) firstSignificant = intDigits + frac - 1;
      out += text[i];
    }
  }
  if (mantissaDigits == 0) return false;
  long long exponent = 0;
  if (i < e && (text[i] == 'E' || text[i] == 'e')) {
    out += 'e';
    ++i;
    bool negative = false;
    if (i < e && (text[i] == '+' || text[i] == '-')) {
      negative = text[i] == '-';
      if (negative) out += '-';
      ++i;
    }
    int expDigits = 0;
    for (; i < e && IsDigit(text[i]); ++i, ++expDigits) {
      out += text[i];
      if (exponent < 1000000000LL) exponent = exponent * 10 + (text[i] - '0');
    }
    if (expDigits == 0) return false;
    if (negative) exponent = -exponent;
  }
  if (i != e) return false;
  magnitude = firstSignificant == std::numeric_limits<long long>::min()
                  ? std::numeric_limits<long long>::min()
                  : intDigits - firstSignificant + exponent;
  return true;
}

[[noreturn]] void InvalidFloat(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid floating point value");
}

[[noreturn]] void InvalidInteger(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid integer value");
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Significant digits of |value| (d1 not zero) and the exponent e with value = 0.d1d2... x 10^e,
// rounded to `precision` digits half away from zero on the exact binary value.
struct Decimal {
  char Digits[24];
  int Count;  // significant digits kept, trailing zeros dropped
  int Exp;
};

// Parses the output of to_chars(scientific): "d.ddddde[+-]xx" into digits and exponent.
int SplitScientific(const char* b, const char* e, char* digits, int& sciExp) {
  int n = 0;
  const char* p = b;
  for (; p < e && *p != 'e'; ++p)
    if (IsDigit(*p)) digits[n++] = *p;
  int ex = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), e, ex);
  sciExp = ex;
  return n;
}

// True when the digits after `precision` in the exact expansion are exactly "5000...".
int CompareExactTail(double magnitude, int precision) {
  static thread_local char buf[1100];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 800);
  static thread_local char digits[1000];
  int sciExp = 0;
  int n = SplitScientific(buf, r.ptr, digits, sciExp);
  if (precision >= n) return -1;
  if (digits[precision] != '5') return digits[precision] < '5' ? -1 : 1;
  for (int i = precision + 1; i < n; ++i)
    if (digits[i] != '0') return 1;
  return 0;
}

Decimal RoundToDecimal(double magnitude, int precision) {
  Decimal d{};
  // Fast path: the shortest text that reads back is the correctly rounded result whenever it
  // has no more digits than asked and the precision is below a double's resolution (normal
  // numbers only: a subnormal's spacing is far coarser).
  char buf[64];
  if (precision <= 15 && magnitude >= std::numeric_limits<double>::min()) {
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    int sciExp = 0;
    char digits[32];
    int n = SplitScientific(buf, r.ptr, digits, sciExp);
    if (n <= precision) {
      std::memcpy(d.Digits, digits, static_cast<std::size_t>(n));
      d.Count = n;
      d.Exp = sciExp + 1;
      while (d.Count > 1 && d.Digits[d.Count - 1] == '0') --d.Count;
      return d;
    }
  }
  // General path: precision + 25 correctly rounded digits decide the rounding, unless they
  // show a possible tie, which the exact expansion settles.
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, precision + 24);
  char digits[64];
  int sciExp = 0;
  int n = SplitScientific(buf, r.ptr, digits, sciExp);
  bool up;
  bool tieLike = digits[precision] == '5';
  for (int i = precision + 1; tieLike && i < n; ++i) tieLike = digits[i] == '0';
  if (tieLike)
    up = CompareExactTail(magnitude, precision) >= 0;  // a true tie rounds away from zero
  else
    up = digits[precision] >= '5';
  int count = precision;
  if (up) {
    int i = count - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      for (int k = 1; k < count; ++k) digits[k] = '0';
      ++sciExp;
    }
  }
  while (count > 1 && digits[count - 1] == '0') --count;
  std::memcpy(d.Digits, digits, static_cast<std::size_t>(count));
  d.Count = count;
  d.Exp = sciExp + 1;
  return d;
}

}  // namespace

bool TryStrToFloat(const std::string& text, double& value) {
  std::string normal;
  long long magnitude = 0;
  if (!NormaliseFloat(text, FormatSettings().DecimalSeparator, normal, magnitude)) return false;
  double v = 0;
  auto r = std::from_chars(normal.data(), normal.data() + normal.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    if (magnitude > 0) return false;  // beyond the largest double
    v = normal[0] == '-' ? -0.0 : 0.0;  // below the smallest: reads as zero
  } else if (r.ec != std::errc() || r.ptr != normal.data() + normal.size()) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

double StrToFloat(const std::string& text) {
  double v = 0;
  if (!TryStrToFloat(text, v)) InvalidFloat(text);
  return v;
}

bool TryStrToInt(const std::string& text, int& value) {
  std::size_t b, e;
  TrimBounds(text, b, e);
  std::size_t i = b;
  bool negative = false;
  const bool sign = i < e && (text[i] == '+' || text[i] == '-');
  if (sign) negative = text[i++] == '-';
  bool hex = false;
  if (i < e && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < e && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  } else if (i < e && (text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  }
  if (i == e) return false;
  if (hex) {
    // A sign belongs to decimal digits only; leading zeros count among the eight digits.
    if (sign || e - i > 8) return false;
    std::uint32_t u = 0;
    for (; i < e; ++i) {
      const int h = HexValue(text[i]);
      if (h < 0) return false;
      u = u * 16 + static_cast<unsigned>(h);
    }
    value = static_cast<int>(u);
    return true;
  }
  std::int64_t v = 0;
  for (; i < e; ++i) {
    if (!IsDigit(text[i])) return false;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  value = static_cast<int>(v);
  return true;
}

int StrToInt(const std::string& text) {
  int v = 0;
  if (!TryStrToInt(text, v)) InvalidInteger(text);
  return v;
}

std::string IntToStr(long long value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string IntToHex(std::uint32_t value, int digits) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, value, 16);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  if (digits > 0 && s.size() < static_cast<std::size_t>(digits)) s.insert(0, digits - s.size(), '0');
  return s;
}

namespace {

// Lays out rounded digits in the general format: fixed notation for -3 <= Exp <= precision,
// otherwise d.dddE[-]x.
std::string LayOutGeneral(const Decimal& d, bool negative, int precision, char decimalSeparator) {
  std::string out;
  out.reserve(32);
  if (negative) out += '-';
  if (d.Exp >= -3 && d.Exp <= precision) {
    if (d.Exp <= 0) {
      out += '0';
      out += decimalSeparator;
      out.append(static_cast<std::size_t>(-d.Exp), '0');
      out.append(d.Digits, static_cast<std::size_t>(d.Count));
    } else {
      int intDigits = d.Exp;
      for (int k = 0; k < intDigits; ++k) out += k < d.Count ? d.Digits[k] : '0';
      if (d.Count > intDigits) {
        out += decimalSeparator;
        out.append(d.Digits + intDigits, static_cast<std::size_t>(d.Count - intDigits));
      }
    }
    return out;
  }
  out += d.Digits[0];
  if (d.Count > 1) {
    out += decimalSeparator;
    out.append(d.Digits + 1, static_cast<std::size_t>(d.Count - 1));
  }
  out += 'E';
  int x = d.Exp - 1;
  if (x < 0) {
    out += '-';
    x = -x;
  }
  char buf[8];
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  out.append(buf, r.ptr);
  return out;
}

// The fewest significant digits that read back as exactly the same double (at most 17).
Decimal ShortestDecimal(double magnitude) {
  Decimal d{};
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  int sciExp = 0;
  char digits[32];
  d.Count = SplitScientific(buf, r.ptr, digits, sciExp);
  std::memcpy(d.Digits, digits, static_cast<std::size_t>(d.Count));
  while (d.Count > 1 && d.Digits[d.Count - 1] == '0') --d.Count;
  d.Exp = sciExp + 1;
  return d;
}

}  // namespace

std::string FormatGeneral(double value, int precision, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  if (precision < 2) precision = 2;
  if (precision > 18) precision = 18;
  return LayOutGeneral(RoundToDecimal(std::fabs(value), precision), value < 0, precision, decimalSeparator);
}

std::string FormatRoundTrip(double value, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  return LayOutGeneral(ShortestDecimal(std::fabs(value)), value < 0, 15, decimalSeparator);
}

std::string FormatRoundTrip(double value) { return FormatRoundTrip(value, FormatSettings().DecimalSeparator); }

std::string FormatGeneral(double value, int precision) {
  return FormatGeneral(value, precision, FormatSettings().DecimalSeparator);
}

std::string FloatToStr(double value) { return FormatGeneral(value, 15); }
