// The sampled track's data operations: adding samples and keeping the extents, point
// values, interval statistics, transformations, cropping, abscissa tests and text forms.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <utility>

#include "common/Unt_tavcommon.h"
#include "import/Unt_importexport.h"
#include "platform/FormatSettings.h"
#include "platform/NumberText.h"
#include "plot/Unt_tracks.h"

using nms_TavCommon::Eps;
using nms_TavCommon::Huge;
using nms_TavCommon::NaN;

cls_DataFnTrack::cls_DataFnTrack(const std::string& name) : cls_FunctionTrack(name, nullptr) {}

// ---- Samples and extents ---------------------------------------------------------------

// An IEEE not-a-number abscissa has no place in the order: such a sample is not taken.
void cls_DataFnTrack::AddSample(double x, double y) {
  if (std::isnan(x)) return;
  UpdateExtents(y, x);
  samples_.Set(x, y);
}

void cls_DataFnTrack::Reserve(std::size_t count) { samples_.Reserve(count); }

// Ascending abscissas give the extents of adding the samples one by one: the abscissa
// extents are the ends, and the ordinate extents the fold that UpdateExtents performs,
// from the first ordinate (a first IEEE not-a-number stays in both, later ones are passed
// over, of equal extremes the first stays). The block summary is left to the first query.
void cls_DataFnTrack::TakeSamples(cls_SampleMap::SharedValues x, const st_AbscissaScan& scan,
                                  std::vector<double> y) {
  if (x == nullptr) return;
  const std::size_t n = std::min(x->size(), y.size());
  if (!samples_.Empty() || !scan.Ascending || x->size() != y.size()) {
    const std::size_t before = samples_.Size();
    samples_.Reserve(before + n);
    std::size_t added = 0;
    for (std::size_t i = 0; i < n; ++i) {
      added += !std::isnan((*x)[i]);
      AddSample((*x)[i], y[i]);
    }
    // Rows merged into an abscissa of an earlier row left their ordinates in the extents:
    // the extents are those of the samples kept.
    if (samples_.Size() != before + added) UpdateAllExtents();
    return;
  }
  if (n == 0) return;
  IndVarMin = XMin = x->front();
  IndVarMax = XMax = x->back();
  const double first = y.front();
  const st_OrdinateRange rest = FoldOrdinates(y.data() + 1, n - 1);
  YMin = rest.Min < first ? rest.Min : first;
  YMax = first < rest.Max ? rest.Max : first;
  samples_.Adopt(std::move(x), scan, std::move(y));
}

void cls_DataFnTrack::UpdateExtents(double y, double x) {
  if (samples_.Empty()) {
    IndVarMin = IndVarMax = XMin = XMax = x;
    YMin = YMax = y;
    return;
  }
  if (x < IndVarMin) IndVarMin = XMin = x;
  else if (x > IndVarMax) IndVarMax = XMax = x;
  if (y < YMin) YMin = y;
  else if (y > YMax) YMax = y;
}

void cls_DataFnTrack::UpdateAllExtents() {
  const std::vector<double>& xs = samples_.X();
  const std::vector<double>& ys = samples_.Y();
  if (xs.empty()) {
    IndVarMin = IndVarMax = XMin = XMax = YMin = YMax = NaN;
    return;
  }
  IndVarMin = XMin = xs.front();
  IndVarMax = XMax = xs.back();
  const auto [low, high] = std::minmax_element(ys.begin(), ys.end());
  YMin = *low;
  YMax = *high;
}

int cls_DataFnTrack::PointsCount() const {
  return static_cast<int>(std::min<std::size_t>(samples_.Size(), INT_MAX));
}

double cls_DataFnTrack::MinStep() const { return samples_.MinGap(); }

// ---- Values and statistics -------------------------------------------------------------

double cls_DataFnTrack::ValueAt(double x) {
  const std::size_t i = samples_.LowerBound(x);
  return i < samples_.Size() ? samples_.Y()[i] : NaN;
}

st_TrackValues cls_DataFnTrack::ValuesAt(double x) {
  st_TrackValues v{NaN, NaN, NaN, NaN, NaN};
  const std::size_t i = samples_.UpperBound(x);
  if (i >= samples_.Size()) return v;
  const std::vector<double>& xs = samples_.X();
  const std::vector<double>& ys = samples_.Y();
  v.Y = ys[i];
  v.X = xs[i];
  if (i == 0) return v;
  v.Dy = ys[i] - ys[i - 1];
  v.Dx = xs[i] - xs[i - 1];
  v.Slope = std::fabs(v.Dx) < Eps ? NaN : v.Dy / v.Dx;
  return v;
}

st_TrackStatistics cls_DataFnTrack::Statistics(double x1, double x2) {
  if (x1 > x2) std::swap(x1, x2);
  const std::size_t first = samples_.UpperBound(x1), end = samples_.UpperBound(x2);
  if (first >= end) return {x2 - x1, x1, x2, 0, 0, 0, NaN, NaN, NaN, NaN, NaN, NaN};
  const std::vector<double>& xs = samples_.X();
  const std::vector<double>& ys = samples_.Y();
  const double n = static_cast<double>(end - first);
  double yMax = ys[first], yMin = ys[first], integral = 0, sum = 0, sumSquares = 0;
  for (std::size_t i = first; i < end; ++i) {
    const double y = ys[i];
    if (y > yMax) yMax = y;
    else if (y < yMin) yMin = y;
    if (i > first) integral += y * (xs[i] - xs[i - 1]);
    sum += y;
    sumSquares += y * y;
  }
  LastX = xs[end - 1];
  LastY = ys[end - 1];
  const double mean = sum / n, rms = std::sqrt(sumSquares / n);
  return {xs[end - 1] - xs[first], xs[first], xs[end - 1], ys[end - 1] - ys[first], yMax - yMin, n, yMax, yMin,
          integral, mean, rms, std::sqrt(std::fabs(rms * rms - mean * mean))};
}

// ---- Transformations -------------------------------------------------------------------

void cls_DataFnTrack::TransformY(double gain, double offset) {
  for (double& y : samples_.MutableY()) y = gain * y + offset;
  UpdateAllExtents();
}

// Each output sums its own window from scratch, so a huge or undefined ordinate spoils only
// the windows that hold it (a running sum would carry its rounding into every later output).
// The ordinates, padded with h zeros at both ends, are cut into blocks as wide as the window:
// the window that starts at offset j of a block is that block's tail from j plus the next
// block's first j values, and both are summed once per block, so the whole pass is O(n).
void cls_DataFnTrack::Smooth(int window) {
  const std::size_t n = samples_.Size();
  if (static_cast<long long>(n) < static_cast<long long>(window) + 1) return;
  // A half width past the track's length (a negative window) gives the same windows as
  // n - 1, to which it is held so the blocks stay as short as the track.
  const auto h = std::min<std::size_t>(static_cast<std::size_t>(std::llabs(static_cast<long long>(window)) / 2),
                                       n > 0 ? n - 1 : 0);
  const std::size_t width = 2 * h + 1;
  const std::vector<double>& ys = samples_.Y();
  const auto padded = [&](std::size_t p) { return p >= h && p - h < n ? static_cast<long double>(ys[p - h]) : 0.0L; };
  std::vector<double> smoothed(n);
  std::vector<long double> tail(width), head(width);
  for (std::size_t start = 0; start < n; start += width) {
    long double sum = 0;
    for (std::size_t j = width; j-- > 0;) tail[j] = sum += padded(start + j);
    sum = 0;
    for (std::size_t j = 0; j < width; ++j) {
      head[j] = sum;
      sum += padded(start + width + j);
    }
    for (std::size_t j = 0; j < width && start + j < n; ++j) {
      const std::size_t i = start + j;
      const std::size_t count = std::min(n, i + h + 1) - (i >= h ? i - h : 0);
      smoothed[i] = static_cast<double>((tail[j] + head[j]) / static_cast<long double>(count));
    }
  }
  SetYValues(smoothed);
}

void cls_DataFnTrack::Subtract(const cls_DataFnTrack& other) {
  if (other.samples_.Size() != samples_.Size()) return;
  const std::vector<double>& theirs = other.samples_.Y();
  std::vector<double>& ours = samples_.MutableY();
  for (std::size_t i = 0; i < ours.size(); ++i) ours[i] -= theirs[i];
  UpdateAllExtents();
}

void cls_DataFnTrack::SetYValues(const std::vector<double>& values) {
  if (values.size() != samples_.Size()) return;
  samples_.MutableY() = values;
  UpdateAllExtents();
}

void cls_DataFnTrack::Crop(double& x1, double& x2) {
  const std::size_t first = samples_.LowerBound(x1);
  const std::size_t end = std::max(first, samples_.UpperBound(x2));
  samples_.KeepRange(first, end);
  UpdateAllExtents();
}

// ---- Abscissa tests --------------------------------------------------------------------

// What an export writes as a shared column or a range must read back as these abscissas,
// bit for bit: a shared column holds another track's abscissas, so they must be these.
bool cls_DataFnTrack::SameAbscissa(const std::vector<double>& values) const {
  const std::vector<double>& xs = samples_.X();
  if (values.size() != xs.size()) return false;
  for (std::size_t i = 0; i < xs.size(); ++i)
    if (std::bit_cast<std::uint64_t>(values[i]) != std::bit_cast<std::uint64_t>(xs[i])) return false;
  return true;
}

void cls_DataFnTrack::UniformStep(double& step, double& firstAbscissa) const {
  step = 0;
  const std::vector<double>& xs = samples_.X();
  if (xs.size() < 3) return;
  firstAbscissa = xs[0];
  const double tolerance = nms_ImportExport::SpacingTolerance(xs);
  const double common = xs[1] - xs[0];
  for (std::size_t i = 2; i < xs.size(); ++i)
    if (!(std::fabs(xs[i] - xs[i - 1] - common) < tolerance)) return;
  if (nms_ImportExport::IndexMapGivesTheSamples(xs, firstAbscissa, common)) step = common;
}

// ---- Text forms ------------------------------------------------------------------------

void cls_DataFnTrack::GetXValues(std::vector<double>& values) const {
  values.insert(values.end(), samples_.X().begin(), samples_.X().end());
}

void cls_DataFnTrack::GetYValues(std::vector<double>& values) const {
  values.insert(values.end(), samples_.Y().begin(), samples_.Y().end());
}

namespace {

void AppendValues(std::string& text, const std::vector<double>& values, char separator) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += separator;
    text += FloatToStr(values[i]);
  }
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// The bounds [Begin, End) of a field of a line, without the bytes <= 0x20 around it.
struct st_Field {
  std::size_t Begin = 0, End = 0;
  st_Field Trimmed(const std::string& line) const {
    st_Field f = *this;
    while (f.Begin < f.End && static_cast<unsigned char>(line[f.Begin]) <= 0x20) ++f.Begin;
    while (f.End > f.Begin && static_cast<unsigned char>(line[f.End - 1]) <= 0x20) --f.End;
    return f;
  }
};

// The abscissa field (before the last TAB; empty without one) and the ordinate field (after
// it) of a line.
void SplitSampleLine(const std::string& line, st_Field& x, st_Field& y) {
  const st_Field all = st_Field{0, line.size()}.Trimmed(line);
  std::size_t tab = std::string::npos;
  for (std::size_t i = all.Begin; i < all.End; ++i)
    if (line[i] == '\t') tab = i;
  x = tab == std::string::npos ? st_Field{all.Begin, all.Begin} : st_Field{all.Begin, tab}.Trimmed(line);
  y = tab == std::string::npos ? all : st_Field{tab + 1, all.End}.Trimmed(line);
}

// Where the number text of a field stops reading, as an offset in the line: the first
// character that continues no number, the character after a text that ends too early
// ("1e", "-", an empty field), or the field's first character for a number beyond the
// doubles.
std::size_t NumberStop(const std::string& line, const st_Field& f, char separator) {
  std::size_t i = f.Begin;
  if (i < f.End && (line[i] == '+' || line[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < f.End && IsDigitChar(line[i]); ++i) ++digits;
  if (i < f.End && line[i] == separator)
    for (++i; i < f.End && IsDigitChar(line[i]); ++i) ++digits;
  if (digits == 0) return i;
  if (i < f.End && (line[i] == 'E' || line[i] == 'e')) {
    ++i;
    if (i < f.End && (line[i] == '+' || line[i] == '-')) ++i;
    std::size_t exponent = 0;
    for (; i < f.End && IsDigitChar(line[i]); ++i) ++exponent;
    if (exponent == 0) return i;
  }
  return i < f.End ? i : f.Begin;
}

// One line of pasted samples: abscissa text before the last TAB, ordinate text after it.
// False for a blank line. A field that does not read raises EParsingError with the
// conversion's message at `lineIndex` + 1 and the character (from 1) that stopped it.
bool ReadSampleLine(const std::string& line, std::size_t lineIndex, double& x, double& y) {
  st_Field xField, yField;
  SplitSampleLine(line, xField, yField);
  if (yField.Begin == yField.End) return false;
  for (const auto& [field, value] : {std::pair{xField, &x}, std::pair{yField, &y}}) {
    try {
      *value = StrToFloat(line.substr(field.Begin, field.End - field.Begin));
    } catch (const Exception& e) {
      const std::size_t stop = NumberStop(line, field, FormatSettings().DecimalSeparator);
      throw nms_TavCommon::EParsingError(e.Message, static_cast<std::uint32_t>(lineIndex + 1),
                                         static_cast<std::uint32_t>(stop + 1));
    }
  }
  return true;
}

}  // namespace

void cls_DataFnTrack::XValuesToText(std::string& text, char separator) const {
  AppendValues(text, samples_.X(), separator);
}

void cls_DataFnTrack::YValuesToText(std::string& text, char separator) const {
  AppendValues(text, samples_.Y(), separator);
}

void cls_DataFnTrack::ToStrings(TStrings& lines) const {
  const std::vector<double>& xs = samples_.X();
  const std::vector<double>& ys = samples_.Y();
  for (std::size_t i = 0; i < xs.size(); ++i) lines.Add(FormatRoundTrip(xs[i]) + "\t" + FormatRoundTrip(ys[i]));
}

// The whole text is read before anything changes: a line that does not read leaves the
// samples, the extents and the minimum step as they were.
void cls_DataFnTrack::FromStrings(const TStrings& lines) {
  std::vector<std::pair<double, double>> read;
  read.reserve(lines.Count());
  for (std::size_t i = 0; i < lines.Count(); ++i) {
    double x = 0, y = 0;
    if (ReadSampleLine(lines[i], i, x, y)) read.emplace_back(x, y);
  }
  samples_.Clear();
  samples_.Reserve(read.size());
  for (const auto& [x, y] : read) AddSample(x, y);
}
