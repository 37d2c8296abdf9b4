#include "platform/DateTime.h"

#include "platform/AsciiText.h"
#include "platform/NumberText.h"

namespace {

void AppendNumber(std::string& out, int value, int width) {
  // The magnitude in 64 bits: the negation of the smallest int does not fit an int.
  const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  const std::string digits = IntToStr(magnitude);
  if (value < 0) out += '-';
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  out += digits;
}

// A field written with one digit ("d") or at least two ("dd"); a longer run of the letter
// takes two of its characters, the rest starts the next field.
void TwoDigitField(std::string& out, int value, std::size_t& runLength) {
  AppendNumber(out, value, runLength >= 2 ? 2 : 1);
  if (runLength > 2) runLength = 2;
}

// Length of the run of `c` (case-insensitive) starting at i.
std::size_t RunLength(const std::string& p, std::size_t i) {
  const char c = LowerAscii(p[i]);
  std::size_t n = 0;
  while (i + n < p.size() && LowerAscii(p[i + n]) == c) ++n;
  return n;
}

}  // namespace

std::string FormatDateTime(const std::string& pattern, const TDateTimeParts& when) {
  std::string out;
  bool lastWasHour = false;
  for (std::size_t i = 0; i < pattern.size();) {
    char raw = pattern[i];
    if (raw == '\'' || raw == '"') {
      std::size_t close = pattern.find(raw, i + 1);
      if (close == std::string::npos) close = pattern.size();
      out.append(pattern, i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    char c = LowerAscii(raw);
    std::size_t n = RunLength(pattern, i);
    bool hourToken = false;
    switch (c) {
      case 'y':
        if (n <= 2) AppendNumber(out, when.Year % 100, 2);
        else AppendNumber(out, when.Year, 4);
        break;
      case 'm':
        TwoDigitField(out, lastWasHour ? when.Minute : when.Month, n);
        break;
      case 'd':
        TwoDigitField(out, when.Day, n);
        break;
      case 'h':
        TwoDigitField(out, when.Hour, n);
        hourToken = true;
        break;
      case 'n':
        TwoDigitField(out, when.Minute, n);
        break;
      case 's':
        TwoDigitField(out, when.Second, n);
        break;
      case 'z':
        AppendNumber(out, when.Millisecond, n >= 3 ? 3 : 1);
        n = n >= 3 ? 3 : 1;
        break;
      default:
        out += raw;
        n = 1;
        // Separators between an hour and "mm" keep "mm" meaning minutes.
        if (c == ':' || c == ' ' || c == '.') hourToken = lastWasHour;
        break;
    }
    lastWasHour = hourToken;
    i += n;
  }
  return out;
}
