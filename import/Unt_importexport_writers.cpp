// The column writers: columns as text data that the stream parser reads back (delimited
// rows, or one data session per column) and a column as a MATLAB vector expression.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "import/Unt_importexport.h"
#include "import/Unt_streamparser.h"
#include "platform/NumberText.h"
#include "platform/StringList.h"

namespace nms_ImportExport {

namespace {

// A sample or marker: the shortest text that reads back as exactly the same double (the
// undefined value included), with the program's decimal separator.
std::string NumberText(double value) { return FormatRoundTrip(value); }

// The declaration as the header of written samples: the samples already hold mapped values
// (the parser applies the value scale when it reads), so only the value unit is written;
// writing the scale again would map them a second time when they are read back.
std::string WrittenDeclaration(const cls_ColumnDeclaration& d) {
  cls_ColumnDeclaration written = d;
  written.ValueScale.Scale = 1;
  written.ValueScale.Offset = 0;
  return written.ToString();
}

// The header line above written samples.
std::string HeaderLine(const std::vector<const cls_Column*>& columns) {
  std::string declarations;
  for (const cls_Column* column : columns) declarations += WrittenDeclaration(*column);
  return MakeDirectiveLine(KeyHeader, declarations);
}

// Title, axis labels and marker lines.
void AddHeadingLines(const cls_Columns& columns, TStrings& target) {
  target.Add(MakeDirectiveLine(KeyTitle, columns.Title));
  if (!columns.XLabel.empty()) target.Add(MakeDirectiveLine(KeyXLabel, columns.XLabel));
  if (!columns.YLabel.empty()) target.Add(MakeDirectiveLine(KeyYLabel, columns.YLabel));
  for (const st_Marker& marker : columns.Markers)
    target.Add(MakeDirectiveLine(marker.Vertical ? KeyXMarker : KeyYMarker, NumberText(marker.Value)));
}

// A data session holds at least one row, or its header would meet the next directive in
// the same heading part: a column without samples has nothing to stand in a row and is not
// written (a placeholder value would be read by every other program). Neither is an
// ordinate whose abscissa column is such a column (none of its rows has an abscissa), nor
// an abscissa column whose ordinates are all left out (read back alone, it would be
// plotted by index as a track of its own).
std::vector<const cls_Column*> WrittenColumns(const cls_Columns& columns) {
  const auto abscissaOf = [&](const cls_Column& column) -> const cls_Column* {
    const std::int32_t a = column.Abscissa.Column;
    if (column.Type != ctOrdinate || a < 0 || static_cast<std::size_t>(a) >= columns.size()) return nullptr;
    return columns[a];
  };
  const auto ordinateWritten = [&](const cls_Column& column) {
    const cls_Column* abscissa = abscissaOf(column);
    return !column.empty() && (abscissa == nullptr || !abscissa->empty());
  };
  std::vector<const cls_Column*> written;
  for (const cls_Column* column : columns) {
    bool referred = false, kept = false;
    if (column->Type == ctIndependent)
      for (const cls_Column* other : columns)
        if (abscissaOf(*other) == column) {
          referred = true;
          kept = kept || ordinateWritten(*other);
        }
    if (!column->empty() && (!referred || kept) && (column->Type != ctOrdinate || ordinateWritten(*column)))
      written.push_back(column);
  }
  return written;
}

// One data session: the header of the group, then rows of `delimiter`-separated values.
// Every column of the group has the same length.
void AddSession(const std::vector<const cls_Column*>& group, char delimiter, TStrings& target,
                cls_WriteProgress* progress) {
  target.Add(HeaderLine(group));
  const std::size_t rows = group.front()->size();
  for (std::size_t i = 0; i < rows; ++i) {
    std::string row;
    for (const cls_Column* column : group) {
      if (!row.empty()) row += delimiter;
      row += NumberText((*column)[i]);
    }
    target.Add(row);
    if (progress != nullptr) progress->Count(group.size());
  }
}

// One data session per column, each followed by an empty line.
void AddColumnSessions(const std::vector<const cls_Column*>& columns, TStrings& target, cls_WriteProgress* progress) {
  for (const cls_Column* column : columns) {
    target.Add(MakeDirectiveLine(KeyHeader, WrittenDeclaration(*column)));
    for (const double v : *column) {
      target.Add(NumberText(v));
      if (progress != nullptr) progress->Count(1);
    }
    target.Add("");
  }
}

// Delimited rows. Rows hold one value of every column, so consecutive columns of equal
// length share a data session; where the length changes, the next session begins.
void AddRowSessions(const std::vector<const cls_Column*>& columns, char delimiter, TStrings& target,
                    cls_WriteProgress* progress) {
  std::vector<const cls_Column*> group;
  for (const cls_Column* column : columns) {
    if (!group.empty() && group.front()->size() != column->size()) {
      AddSession(group, delimiter, target, progress);
      group.clear();
    }
    group.push_back(column);
  }
  if (!group.empty()) AddSession(group, delimiter, target, progress);
}

}  // namespace

std::string MakeDirectiveLine(std::string_view keyword, const std::string& value) {
  return "#" + std::string(keyword) + " " + ArgumentText(value);
}

std::string ArgumentText(const std::string& text) {
  std::string carried = text;
  for (char& c : carried)
    if (c == '\r' || c == '\n' || c == cls_StreamParser::EndOfStream) c = ' ';
  for (std::size_t i = 0; i + 1 < carried.size(); ++i)
    if (carried[i] == '/' && (carried[i + 1] == '/' || carried[i + 1] == '*')) carried[i] = '_';
  return nms_TavCommon::Trim(carried);
}

std::string cls_Columns::HeaderText() const {
  std::string declarations;
  for (const cls_Column* column : *this) declarations += column->ToString();
  return MakeDirectiveLine(KeyHeader, declarations);
}

void cls_Columns::ToStrings(TStrings& target, char delimiter, cls_WriteProgress* progress) const {
  AddHeadingLines(*this, target);
  const std::vector<const cls_Column*> written = WrittenColumns(*this);
  if (delimiter == 0)
    AddColumnSessions(written, target, progress);
  else
    AddRowSessions(written, delimiter, target, progress);
}

void cls_WriteProgress::Report() {
  next_ = done_ + Step;
  if (!closure_ || total_ == 0) return;
  closure_(static_cast<int>(std::min<std::size_t>(done_, total_) * 100 / total_));
}

namespace {

double LargestMagnitude(const std::vector<double>& samples) {
  double largest = 0;
  for (const double v : samples) largest = std::max(largest, std::fabs(v));
  return largest;
}

}  // namespace

double SpacingTolerance(const std::vector<double>& samples) {
  return nms_TavCommon::Eps * std::min(1.0, LargestMagnitude(samples));
}

// A range stands for the samples when each of them is first + k * step up to the rounding
// of the arithmetic (a few units in the last place of the largest sample). A test of
// neighbouring differences alone lets a small error of the step grow along the samples.
bool RangeNearTheSamples(const std::vector<double>& samples, double first, double step) {
  const double tolerance = 4 * nms_TavCommon::Eps * LargestMagnitude(samples);
  for (std::size_t k = 0; k < samples.size(); ++k)
    if (!(std::fabs(samples[k] - (first + static_cast<double>(k) * step)) <= tolerance)) return false;
  return true;
}

namespace {

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

// Both programs count the elements of a range with a tolerance of their own (Octave rounds
// (last - first) / step down, MATLAB to the nearest): the count is taken only where that
// quotient lies from the epsilon (relative) below n - 1, well inside either tolerance, to a
// quarter above it, and first + (n - 1) x step within the epsilon of the larger end (beyond
// its tolerance MATLAB counts one element less, or ends the range elsewhere than at last).
// Octave's first element is `first` itself, so a first zero of the other sign is caught by
// MATLAB's first + 0 x step.
bool MatlabRangeGivesTheSamples(const std::vector<double>& samples, double first, double step) {
  if (samples.size() < 2) return false;
  const double last = samples.back();
  if (!std::isfinite(first) || !std::isfinite(step) || !std::isfinite(last) || step == 0) return false;
  const std::size_t intervals = samples.size() - 1;
  const double count = static_cast<double>(intervals);
  const double quotient = (last - first) / step;
  if (!(quotient >= count - nms_TavCommon::Eps * count && quotient <= count + 0.25)) return false;
  const double reached = first + count * step;
  if (!(std::fabs(reached - last) <= nms_TavCommon::Eps * std::max(std::fabs(first), std::fabs(last)))) return false;
  const auto fromStart = [&](std::size_t k) { return first + static_cast<double>(k) * step; };
  const auto fromEnd = [&](std::size_t k) { return last - static_cast<double>(intervals - k) * step; };
  for (std::size_t k = 0; k < intervals; ++k)
    if (!SameBits(fromStart(k), samples[k])) return false;
  // Octave's last element: first + (n - 1) x step, or the limit where that passes it.
  const bool passes = step > 0 ? reached > last : reached < last;
  if (!SameBits(passes ? last : reached, last)) return false;
  // MATLAB's second half, from the limit back, and its middle element of an odd count.
  for (std::size_t k = intervals - intervals / 2; k <= intervals; ++k)
    if (!SameBits(fromEnd(k), samples[k])) return false;
  return intervals % 2 != 0 || SameBits((first + last) / 2, samples[intervals / 2]);
}

// Our own reader builds abscissa k of a column plotted by index from the numbers of the
// index map alone, as they read back from the written text, so the map stands for the
// samples only when each of them comes back exactly, its sign of zero too.
bool IndexMapGivesTheSamples(const std::vector<double>& samples, double first, double step) {
  nms_TavCommon::cls_ScaleUnitOffset map;
  try {
    map.Parse(nms_TavCommon::cls_ScaleUnitOffset(step, "", first).ToString());
  } catch (const EConvertError&) {
    return false;
  }
  for (std::size_t k = 0; k < samples.size(); ++k)
    if (std::bit_cast<std::uint64_t>(IndexedAbscissa(k, map)) != std::bit_cast<std::uint64_t>(samples[k])) return false;
  return true;
}

void FindStep(const std::vector<double>& samples, double& step, double& first) {
  step = 0;
  if (samples.size() < 3) return;
  first = samples[0];
  const double tolerance = SpacingTolerance(samples);
  const long double common = static_cast<long double>(samples[1]) - samples[0];
  for (std::size_t k = 1; k + 1 < samples.size(); ++k) {
    const long double difference = static_cast<long double>(samples[k + 1]) - samples[k];
    if (!(std::fabs(common - difference) < tolerance)) return;
  }
  if (RangeNearTheSamples(samples, first, static_cast<double>(common))) step = static_cast<double>(common);
}

void ToMatlabVector(const std::vector<double>& samples, std::string& text, char separator,
                    cls_WriteProgress* progress) {
  double step = 0, first = 0;
  FindStep(samples, step, first);
  if (step != 0 && MatlabRangeGivesTheSamples(samples, first, step)) {
    text += nms_TavCommon::RangeToStr(first, step, samples.back()) + "'";
    return;
  }
  if (samples.empty()) {
    text += "[]";
    return;
  }
  text += "[";
  for (const double v : samples) {
    text += FormatRoundTrip(v, '.') + separator;
    if (progress != nullptr) progress->Count(1);
  }
  text.back() = ']';
}

}  // namespace nms_ImportExport
