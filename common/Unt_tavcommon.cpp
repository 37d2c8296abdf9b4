// Numeric conventions of the program: the zero guard, the pixel rounding, number texts and
// lists, the boolean text, and the random numbers (also of the random pen and brush).
#include "common/Unt_tavcommon.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include "platform/NumberText.h"

namespace nms_TavCommon {

double NonZero(double v) {
  if (std::fabs(v) >= Eps) return v;
  // Both zeros count as positive: -0.0 gives +Eps as 0.0 does.
  return v < 0 ? -Eps : Eps;
}

std::int32_t RoundToInt(double v) {
  if (v < MinInt) return MinInt;
  if (!(v <= MaxInt)) return MaxInt;  // also an IEEE not-a-number
  // The fraction v - trunc(v) is exact in binary floating point, so comparing it with 0.5
  // rounds exactly where v + 0.5 would round the sum first (0.49999999999999994 gives 0).
  const double whole = std::trunc(v);
  const auto result = static_cast<std::int64_t>(whole);
  if (v > 0) return static_cast<std::int32_t>(v - whole >= 0.5 ? result + 1 : result);
  return static_cast<std::int32_t>(whole - v >= 0.5 ? result - 1 : result);
}

std::string NumberToText(double value, int precision, int /*digits*/) {
  if (value == NaN || std::isnan(value)) return "NaN";
  return FormatGeneral(value, precision);
}

namespace {

// A sign ends the current term unless it opens the text or belongs to an exponent.
bool SignEndsTerm(const std::string& text, std::size_t i) {
  if (text[i] != '+' && text[i] != '-') return false;
  if (i == 0) return false;
  return text[i - 1] != 'E' && text[i - 1] != 'e';
}

bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == FormatSettings().DecimalSeparator || c == '+' || c == '-' ||
         c == 'E' || c == 'e';
}

char NumListSeparator(const std::string& text) {
  for (char c : text) {
    if (!IsNumberCharacter(c) && c != ' ' && c != '\t') return c;
  }
  return '|';
}

}  // namespace

double StrToFloatSum(const std::string& text) {
  double sum = 0;
  std::string term;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (SignEndsTerm(text, i)) {
      sum += StrToFloat(Trim(term));
      term.clear();
    }
    term += text[i];
  }
  return sum + StrToFloat(Trim(term));
}

void StrToNumList(numlist& list, const std::string& text) {
  std::vector<std::string> pieces;
  SplitText(pieces, text, NumListSeparator(text));
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // Every piece is trimmed, the last one too, so "1; -3" reads 1 and -3.
    const std::string piece = Trim(pieces[i]);
    try {
      list.push_back(StrToFloatSum(piece));
    } catch (const EConvertError&) {
      throw EConvertError("Invalid number '" + piece + "' in position " + IntToStr(static_cast<long long>(i)));
    }
  }
}

std::string NumListToStr(const numlist& list, char separator) {
  std::string text;
  for (double v : list) {
    text += NumberToText(v, 6, 3);
    text += separator;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string RangeToStr(double first, double step, double last) {
  return "(" + FormatRoundTrip(first, '.') + ":" + FormatRoundTrip(step, '.') + ":" + FormatRoundTrip(last, '.') + ")";
}

bool StringToBool(const std::string& text) {
  if (text == "true" || text == "1" || text == "yes") return true;
  if (text == "false" || text == "0" || text == "no") return false;
  throw EConvertError("'" + text + "' is not a valid boolean value");
}

// ---- Random functions ------------------------------------------------------------------

namespace {

// One generator for the four random functions; each seeds it on its own first call.
struct TRandomState {
  std::mt19937 Generator;
  bool IntSeeded = false, DoubleSeeded = false, PenSeeded = false, BrushSeeded = false;
};

TRandomState& RandomState() {
  static TRandomState state;
  return state;
}

// The current time in seconds (of the clock service, so tests can fix it).
unsigned TimeSeed() {
  const TDateTimeParts t = Clock().LocalNow();
  const long long days = (static_cast<long long>(t.Year) * 12 + t.Month) * 31 + t.Day;
  return static_cast<unsigned>(((days * 24 + t.Hour) * 60 + t.Minute) * 60 + t.Second);
}

void SeedOnce(bool& seeded) {
  if (seeded) return;
  RandomState().Generator.seed(TimeSeed());
  seeded = true;
}

// A non-negative draw, 0 to 2^31 - 1.
std::int64_t Draw() { return static_cast<std::int64_t>(RandomState().Generator() >> 1); }

}  // namespace

void ResetRandomSeeding() {
  TRandomState& s = RandomState();
  s.IntSeeded = s.DoubleSeeded = s.PenSeeded = s.BrushSeeded = false;
}

int RandomInt(int hi, int lo) {
  SeedOnce(RandomState().IntSeeded);
  if (hi == lo) return lo;
  // 64-bit: hi - lo may leave the 32-bit range. For hi < lo the remainder of a positive
  // draw is still not negative, so the values count upward from lo; they stop at MaxInt.
  std::int64_t count = static_cast<std::int64_t>(hi) - lo;
  if (count < 0) count = std::min<std::int64_t>(-count, static_cast<std::int64_t>(MaxInt) - lo + 1);
  return static_cast<int>(lo + Draw() % count);
}

double RandomDouble(const double& hi, const double& lo, const double& step) {
  SeedOnce(RandomState().DoubleSeeded);
  if (step == 0) return lo;
  const double quotient = (hi - lo) / step;
  if (!std::isfinite(quotient)) return lo;
  // |n| held within the 32-bit range: converting a larger double to an integer is undefined.
  const double n = std::min(std::fabs(std::trunc(quotient)), static_cast<double>(MaxInt));
  const auto count = static_cast<std::int64_t>(n);
  const std::int64_t k = count == 0 ? 0 : Draw() % count;
  return lo + static_cast<double>(k) * step;
}

void RandomPen(TPen& pen) {
  SeedOnce(RandomState().PenSeeded);
  pen.Color = static_cast<TColor>(Draw() % 0xFFFFFF);
  pen.Mode = pmCopy;
  static constexpr TPenStyle styles[6] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psSolid};
  pen.Style = styles[Draw() % 6];
}

void RandomBrush(TBrush& brush) {
  SeedOnce(RandomState().BrushSeeded);
  brush.Color = static_cast<TColor>(Draw() % 0xFFFFFF);
  static constexpr TBrushStyle styles[7] = {bsSolid,      bsCross,     bsDiagCross, bsBDiagonal,
                                            bsHorizontal, bsFDiagonal, bsVertical};
  brush.Style = styles[Draw() % 7];
}

}  // namespace nms_TavCommon
