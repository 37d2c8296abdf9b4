// The column model: scale maps and their texts, columns, the column list with its link
// resolution, and the log summaries of declarations and columns.
#include "import/Unt_importexport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "platform/FormatSettings.h"
#include "platform/NumberText.h"

namespace nms_TavCommon {

namespace {

// A character that may stand in a number literal of a scale text.
bool IsNumberChar(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) || c == FormatSettings().DecimalSeparator || c == '+' ||
         c == '-' || c == 'E' || c == 'e';
}

bool IsSign(char c) { return c == '+' || c == '-'; }

// The unit as a scale text carries it: a sign would start the offset, ")" or "]" would end
// the index or value part, a brace or angle bracket would end the declaration; each becomes
// "_". The ends are trimmed, as the reader trims them.
std::string CarriedUnit(const std::string& unit) {
  std::string carried = Trim(unit);
  for (char& c : carried)
    if (std::string_view("+-)]{}<>").find(c) != std::string_view::npos) c = '_';
  return carried;
}

// Empty text gives `empty`, anything else the platform's conversion (EConvertError).
double NumberOrDefault(const std::string& text, double empty) { return text.empty() ? empty : StrToFloat(text); }

}  // namespace

void cls_ScaleUnitOffset::Parse(const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsNumberChar(text[pos])) {
    const bool signEndsScale = IsSign(text[pos]) && pos > 0 && text[pos - 1] != 'E' && text[pos - 1] != 'e';
    if (signEndsScale) break;
    ++pos;
  }
  const std::string scaleText = Trim(text.substr(0, pos));
  const std::size_t unitEnd = std::min(text.find_first_of("+-", pos), text.size());
  const std::string unitText = Trim(text.substr(pos, unitEnd - pos));
  const std::string offsetText = Trim(text.substr(unitEnd));

  const double scale = NumberOrDefault(scaleText, 1);
  const double offset = NumberOrDefault(offsetText, 0);
  Scale = scale;
  Unit = unitText;
  Offset = offset;
}

std::string cls_ScaleUnitOffset::ToString() const {
  const std::string unit = CarriedUnit(Unit);
  if (unit.empty() && IsDefault()) return "";
  std::string text = FormatRoundTrip(Scale);
  // A unit that begins like a number would be read as part of the scale ("1" + "eV" is the
  // bad number "1e"); the blank ends the scale and is trimmed away when read.
  if (!unit.empty() && IsNumberChar(unit.front())) text += ' ';
  text += unit;
  if (std::fabs(Offset) >= Eps) {
    if (Offset > 0) text += '+';
    text += FormatRoundTrip(Offset);
  }
  return text;
}

bool cls_ScaleUnitOffset::IsDefault() const { return std::fabs(Scale - 1) < Eps && std::fabs(Offset) < Eps; }

}  // namespace nms_TavCommon

namespace nms_ImportExport {

using nms_TavCommon::NaN;

void cls_Column::Rescale() {
  const double scale = ValueScale.Scale;
  const double offset = ValueScale.Offset;
  // The undefined value stays undefined, and an empty field empty: a mapped marker would
  // become an ordinary number.
  for (double& v : Samples())
    if (v != NaN && !nms_ImportExport::IsMissing(v)) v = scale * v + offset;
}

std::uint32_t cls_Column::LineOfRow(std::size_t row) const {
  if (FirstLine == 0) return 0;
  std::uint64_t line = FirstLine + static_cast<std::uint64_t>(row);
  if (GapLines)
    for (const std::uint32_t gap : *GapLines) {
      if (gap > line) break;
      ++line;
    }
  return line > UINT32_MAX ? 0 : static_cast<std::uint32_t>(line);
}

cls_Columns::~cls_Columns() {
  for (cls_Column* column : *this) delete column;
}

namespace {

bool IsComplexPart(const cls_ColumnDeclaration& d) { return d.Type == ctRealPart || d.Type == ctImaginaryPart; }

// The name a column links to: a real part its imaginary partner (same name), an ordinate
// against a named abscissa that abscissa; nothing (false) for a column plotted by index.
bool LinkTarget(const cls_ColumnDeclaration& d, std::string& target) {
  if (d.Type == ctRealPart) {
    target = d.Name;
    return true;
  }
  if (d.Abscissa.Indexed) return false;
  target = d.Abscissa.Label;
  return true;
}

// An ordinate whose abscissa names no column is plotted against the row index: the log
// says so, and where the header passed over parentheses after the abscissa part
// (v(in)(time)), how a backslash keeps them in the name.
void WarnUnlinked(const cls_Column& column, bool itself, cls_Log* log) {
  if (log == nullptr) return;
  std::string text = "Track " + column.Name + ": no " + (itself ? "other " : "") + "column is named '" +
                     column.Abscissa.Label + "', so it is plotted against the row index";
  if (column.ParenthesesPassed)
    text += "; a backslash keeps parentheses in a name: " +
            nms_TavCommon::EscapeBrackets(column.Name + "(" + column.Abscissa.Label + ")");
  log->Warning(text, "");
}

}  // namespace

// The later of the two declarations that clash with column i's name: i itself when a
// column before it has the name, otherwise the next column after it that has it.
std::size_t cls_Columns::RepeatOf(std::size_t i) const {
  const std::string& name = (*this)[i]->Name;
  for (std::size_t j = 0; j < i; ++j)
    if ((*this)[j]->Name == name) return i;
  for (std::size_t j = i + 1; j < size(); ++j)
    if ((*this)[j]->Name == name) return j;
  return i;
}

void cls_Columns::ResolveLinks(cls_Log* log) {
  const bool allIndependent =
      std::all_of(begin(), end(), [](const cls_Column* c) { return c->Type == ctIndependent; });
  if (allIndependent) {
    if (log) log->Warning("No ordinate declared, I'll plot all by index", "");
    for (cls_Column* column : *this) column->Type = ctOrdinate;
    return;
  }
  if (log) log->SubEntry("Resolving ordinate-abscissa links...", 0);
  // Every column against every other, by name: the last two positions of each name give
  // the last match other than the column itself, so a plot file of many columns is
  // resolved in linear time.
  struct st_Positions {
    std::size_t Count = 0;
    std::size_t Last = 0;
    std::size_t BeforeLast = 0;
  };
  std::unordered_map<std::string, st_Positions> named;
  for (std::size_t j = 0; j < size(); ++j) {
    const std::string& name = (*this)[j]->Name;
    if (name.empty()) continue;
    st_Positions& p = named[name];
    p.BeforeLast = p.Last;
    p.Last = j;
    ++p.Count;
  }
  for (std::size_t i = 0; i < size(); ++i) {
    cls_Column& column = *(*this)[i];
    if (column.Name.empty()) continue;
    if (!IsComplexPart(column) && named[column.Name].Count > 1) throw EDuplicateName(column.Name, RepeatOf(i));
    std::string target;
    if (!LinkTarget(column, target)) continue;
    const auto match = named.find(target);
    if (match != named.end()) {
      const st_Positions& p = match->second;
      if (p.Last != i)
        column.Abscissa.Column = static_cast<std::int32_t>(p.Last);
      else if (p.Count > 1)
        column.Abscissa.Column = static_cast<std::int32_t>(p.BeforeLast);
    }
    if (column.Abscissa.Column < 0 && column.Type == ctOrdinate) WarnUnlinked(column, match != named.end(), log);
  }
}

void cls_Columns::LogSummary(cls_Log* log) const {
  if (!log) return;
  log->SubEntry("Overall columns summary:", 0);
  for (std::size_t n = 0; n < size(); ++n) {
    log->SubEntry("-- Column " + IntToStr(static_cast<long long>(n)), 0);
    (*this)[n]->LogSummary(log);
  }
}

std::size_t cls_Columns::LongestSize() const {
  std::size_t longest = 0;
  for (const cls_Column* column : *this) longest = std::max(longest, column->size());
  return longest;
}

// ---- Summaries ---------------------------------------------------------------------------

namespace {

std::string PlottingText(const cls_IndependentVariable& a) {
  if (a.Indexed) return " plotted by index";
  const std::string position =
      a.Column < 0 ? std::string(" (not yet resolved)") : " (col " + IntToStr(a.Column) + ")";
  return " plotted respect '" + a.Label + "'" + position;
}

std::string MeasureText(const nms_TavCommon::cls_ScaleUnitOffset& s) {
  return s.Unit.empty() ? std::string() : ", measured in " + s.Unit;
}

std::string ScaledWith(const nms_TavCommon::cls_ScaleUnitOffset& s) {
  return "scaled with " + FloatToStr(s.Scale) + " and shifted by " + FloatToStr(s.Offset) + s.Unit;
}

std::string ScalingText(const nms_TavCommon::cls_ScaleUnitOffset& s) {
  return s.IsDefault() ? std::string() : ", " + ScaledWith(s);
}

std::string IndexText(const cls_IndependentVariable& a) {
  if (!a.Indexed) return "";
  const nms_TavCommon::cls_ScaleUnitOffset& s = a.IndexScale;
  std::string text = s.Unit.empty() ? std::string(", index is ") : ", index is measured in " + s.Unit + ", ";
  return text + (s.IsDefault() ? std::string("not scaled") : ScaledWith(s));
}

}  // namespace

void cls_ColumnDeclaration::LogSummary(cls_Log* log) const {
  if (!log) return;
  const std::string quoted = "'" + Name + "'";
  const std::string plotted = PlottingText(Abscissa) + MeasureText(ValueScale) + ScalingText(ValueScale) +
                              IndexText(Abscissa);
  std::string line;
  switch (Type) {
    case ctIndependent:
      line = quoted + " is an independent variable (not plotted)" + MeasureText(ValueScale) + ScalingText(ValueScale);
      break;
    case ctOrdinate: line = quoted + " is an ordinate" + plotted; break;
    case ctRealPart: line = "is the real part of complex " + Name + plotted; break;
    case ctImaginaryPart: line = "is the imaginary part of complex " + Name + plotted; break;
    default: line = quoted + " is an unknown type and will be ignored"; break;
  }
  log->SubEntry(line, 1);
}

}  // namespace nms_ImportExport
