// The hints of the text data parser's errors: one line that tells the likely cure of an
// error of the data part (or of a file read as heading text alone), where its cause is
// plain, and the advice under the short rows' warning. A hint names only a cure that reads
// the file right: none that a blank-separated file cannot follow, no strict delimiter that
// is a sign, a quote or a separator. The error's own message stays as it is; whoever shows
// the error shows the hint on a line of its own.
#include <string>
#include <string_view>

#include "import/Unt_streamparser.h"
#include "platform/AsciiText.h"

namespace {
constexpr char CR = '\r';
constexpr char LF = '\n';
std::string Num(std::uint64_t n) { return std::to_string(n); }

// What a comma between digits stands for in the lines looked at so far; Grouping: inside
// fields, beside a decimal point or another comma (1,234.5), where neither cure reads it.
enum class ECommaUse { Unknown, Fields, Decimal, Grouping };

// The separators under which every number of the lines looked at reads whole, where the
// comma groups digits: Thousands, the comma as the thousand separator beside the decimal
// separator (1,234.5); DecimalGroups, the comma as the decimal separator after digits that
// the decimal separator of now groups (1.234,56).
enum class EGroupCure { None, Thousands, DecimalGroups };

// Whether `field` reads whole as one number under `decimal` and `thousand`, as the number
// reader reads a thousand separator: after a first group of 1 to 3 digits that does not
// begin with 0, groups of 2 or 3 digits, the last of exactly 3. `grouped` and `fraction`
// tell whether it holds a thousand separator and a decimal separator.
bool ReadsWhole(std::string_view field, char decimal, char thousand, bool& grouped, bool& fraction) {
  std::size_t i = 0;
  auto digit = [&field](std::size_t k) { return k < field.size() && field[k] >= '0' && field[k] <= '9'; };
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
  const bool zeroFirst = i < field.size() && field[i] == '0';
  bool digits = false;
  grouped = fraction = false;
  int group = 0;
  while (digit(i)) {
    digits = true;
    if (++group > 3 && grouped) return false;
    ++i;
    if (i < field.size() && field[i] == thousand) {
      if (!grouped && (group > 3 || zeroFirst)) return false;
      if (grouped && group < 2) return false;
      grouped = true;
      group = 0;
      ++i;
    }
  }
  if (grouped && group != 3) return false;
  if (i < field.size() && field[i] == decimal) {
    fraction = true;
    for (++i; digit(i); ++i) digits = true;
  }
  if (!digits) return false;
  if (i < field.size() && (field[i] == 'E' || field[i] == 'e')) {
    ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  return i == field.size();
}

std::string NoDelimiterHint(char c) {
  const std::string shown(1, c);
  return "The character '" + shown + "' is no delimiter: \"#strictdelimiter " + shown + "\" in the file, or '" + shown +
         "' among the ExpectedDelimiters option, makes it one";
}

// The bytes of a line that the comma hint looks at, before and after the comma.
constexpr std::size_t LineLimit = 4096;
// The bytes of the rows after the comma's that the hint reads while they tell nothing.
constexpr std::uint64_t LaterBytes = 1 << 16;
}  // namespace

std::string cls_StreamParser::HintFor(const nms_TavCommon::EParsingError& error) {
  if (unknownDirective_) return DirectiveHint();
  if (State != 5) return "";
  const auto* invalid = dynamic_cast<const nms_TavCommon::EInvalidNumber*>(&error);
  const auto* unmatching = dynamic_cast<const nms_TavCommon::EUnmatchingData*>(&error);
  if (invalid == nullptr && unmatching == nullptr) return "";
  const bool strict = StrictDelimiter != LF;
  if (invalid != nullptr) {
    std::string word = NonNumberWordHint();
    if (!word.empty()) return word;
  }
  // A heading line that began with a number character but no number (a line of dashes, a
  // word with an "e") became the first data row. A row that begins with a number is data:
  // commenting it out would move the same fault to the next row. Signs and points alone
  // that the tolerant reader took as numbers are told by their count below.
  if (firstRowText_ && (firstRowLetters_ || invalid != nullptr))
    return "The data part began at line " + Num(dataFirstLine_) +
           (firstRowLetters_ ? ", which holds letters" : ", which begins with no number") +
           ": it was taken as the first data row (comment lines begin with //)";
  if (invalid != nullptr) {
    const char c = invalid->Offending;
    const char before = p_ - window_ >= 2 ? p_[-2] : '\0';
    if (c == ',' && IsDigit(before) && IsDigit(PeekChar()) && ThousandSeparator != ',') return CommaHint();
    // A point is a decimal separator of another convention rather than a delimiter.
    const bool decimalPoint = c == '.' && DecimalSeparator != '.';
    if (strict || !CanBeStrictDelimiter(c) || decimalPoint) return "";
    return NoDelimiterHint(c);
  }
  const std::uint64_t expected = unmatching->Expected;
  const std::uint64_t fields = ColumnIndex + (strict ? 1 : 0) + FieldsLeftInRow();
  const char* what = strict ? " fields" : " numbers";
  // The first row's fields are its runs of number characters, which the data loop may
  // read as more numbers than one each (a date 2026-12-17, a version 0.5.2).
  if (error.Line == dataFirstLine_)
    return "This row reads as " + Num(fields) + what + " in " + Num(expected) + (expected == 1 ? " field" : " fields") +
           ": a sign or a second decimal separator inside a field begins a new number";
  return "This row has " + Num(fields) + what + ", the first data row (line " + Num(dataFirstLine_) + ") has " +
         Num(expected);
}

// Data files of another program begin with remarks after a "#" ("# Created by ...").
std::string cls_StreamParser::DirectiveHint() const {
  using namespace nms_ImportExport;
  std::string list;
  for (std::size_t i = 0; i < std::size(DirectiveKeys); ++i) {
    if (i > 0) list += i + 1 == std::size(DirectiveKeys) ? " and " : ", ";
    list += DirectiveKeys[i];
  }
  const std::string read =
      unknownKeyword_.empty() ? "No keyword follows the '#'" : "'" + unknownKeyword_ + "' is no directive";
  return read + ": the directives are " + list + "; comment lines begin with //";
}

// The words that other programs write for a value that is not a number or is infinite
// (R's NA, JavaScript's Infinity), with a sign or not, in any case: the error stands at the
// first letter of the word.
std::string cls_StreamParser::NonNumberWordHint() {
  // The byte before Current, where the window still holds it: a sign the number reader took.
  const char before = p_ - window_ >= 2 ? p_[-2] : '\0';
  const char sign = before == '+' || before == '-' ? before : '\0';
  std::string word;
  while (word.size() < 8 && IsAsciiLetter(Current)) {
    word += Current;
    ReadChar();
  }
  if (IsAsciiLetter(Current) || IsDigit(Current)) return "";
  const std::string lower = LowerAscii(word);
  if (lower != "nan" && lower != "inf" && lower != "na" && lower != "infinity") return "";
  if (sign != '\0') word.insert(word.begin(), sign);
  const std::string read = "'" + word + "' is no number: the program reads no NaN or Inf; ";
  if (StrictDelimiter != LF || RowHasStrictDelimiterCandidate())
    return read + "under #strictdelimiter an empty field in its place leaves that row out of its track";
  // Blanks and tabs between the fields: none of them can be a strict delimiter.
  return read +
         "a number in its place reads the row; or, with a comma or ';' written between the fields, an empty field in "
         "its place under #strictdelimiter leaves that row out of its track";
}

// The added lines are read from a text of their own, gone when the file is read.
void cls_StreamParser::NoteHeadingText() {
  if (State != 3) headingText_ = {source_, Position() - 1};
}

// At the first character of the data part: a sign, a decimal separator or an "E" that no
// digit follows begins no number.
bool cls_StreamParser::BeginsWithText() {
  const char c = Current;
  if (IsDigit(c) || !IsNumberChar(c)) return false;
  const char next = PeekChar();
  if (c == DecimalSeparator) return !IsDigit(next);
  if (c == '+' || c == '-') return !IsDigit(next) && next != DecimalSeparator;
  return !IsDigit(next) && next != '+' && next != '-';  // E or e
}

std::string cls_StreamParser::NoColumnsHint() const {
  if (headingTextLines_ == 0) return "";
  return "Every line was read as heading text: the data part begins at a line that begins with a number, and quoted "
         "fields are not read";
}

std::string cls_StreamParser::ShortRowsHint() const {
  const std::string read =
      "Without a strict delimiter nothing tells which field was empty, the numbers of a row fill its columns from "
      "the left; ";
  const char d = shortRows_.Delimiter;
  if (CanBeStrictDelimiter(d))
    return read + "\"#strictdelimiter " + std::string(1, d) + "\" keeps an empty field in its own column";
  return read +
         "a blank or a tab can be no strict delimiter: a number in the empty place, or the file written with a comma "
         "or ';' between fields and \"#strictdelimiter ,\" or \"#strictdelimiter ;\", keeps each field in its own "
         "column";
}

bool cls_StreamParser::CanBeStrictDelimiter(char c) const {
  const unsigned u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u >= 0x7F || IsAsciiLetter(c) || IsDigit(c)) return false;
  if (c == '+' || c == '-' || c == '"' || c == '\'' || c == '/' || c == '#') return false;
  return c != DecimalSeparator && c != ThousandSeparator;
}

bool cls_StreamParser::RowHasStrictDelimiterCandidate() {
  if (CanBeStrictDelimiter(rowDelimiter_)) return true;
  for (;;) {
    const char c = Current;
    if (c == EndOfStream || c == CR || c == LF) return false;
    if (IsDelimiter(c) && CanBeStrictDelimiter(c)) return true;
    ReadChar();
  }
}

std::string cls_StreamParser::CommaHint() {
  const bool strict = StrictDelimiter != LF;
  bool semicolon = false;
  // One line's use of its commas. A comma beside other than a digit separates fields. In
  // fields that blanks, tabs or ';' separate, commas are decimal ones, or group digits
  // where a field holds two or a decimal point too; in a line of one field such a field is
  // a row of a comma separated file; a line of one field "10,08" or "1,2" tells nothing.
  auto separates = [this](char c) { return c != ',' && (c == ';' || IsDelimiter(c) || c == StrictDelimiter); };
  auto use = [this, &semicolon, &separates](const std::string& line) {
    bool beside = false, grouping = false, commaField = false;
    std::size_t numbers = 0;  // fields that hold a digit
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && separates(line[i])) {
        semicolon = semicolon || line[i] == ';';
        ++i;
      }
      const std::size_t start = i;
      while (i < line.size() && !separates(line[i])) ++i;
      int commas = 0;
      bool digit = false, point = false;
      for (std::size_t k = start; k < i; ++k) {
        const char c = line[k];
        digit = digit || IsDigit(c);
        point = point || c == DecimalSeparator;
        if (c != ',') continue;
        ++commas;
        beside = beside || k == start || k + 1 == i || !IsDigit(line[k - 1]) || !IsDigit(line[k + 1]);
      }
      grouping = grouping || commas > 1 || (commas == 1 && point);
      commaField = commaField || commas > 0;
      numbers += digit ? 1 : 0;
    }
    if (beside) return ECommaUse::Fields;
    if (numbers >= 2 && commaField) return grouping ? ECommaUse::Grouping : ECommaUse::Decimal;
    return grouping ? ECommaUse::Fields : ECommaUse::Unknown;
  };
  // Whether every field of a line reads whole under the cure's separators, and whether one
  // of them holds both a thousand and a decimal separator (the sign that the cure is meant).
  auto fits = [this, &separates](const std::string& line, EGroupCure cure, bool& both) {
    const char decimal = cure == EGroupCure::Thousands ? DecimalSeparator : ',';
    const char thousand = cure == EGroupCure::Thousands ? ',' : DecimalSeparator;
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && separates(line[i])) ++i;
      const std::size_t start = i;
      while (i < line.size() && !separates(line[i])) ++i;
      if (i == start) break;
      bool grouped = false, fraction = false;
      if (!ReadsWhole(std::string_view(line).substr(start, i - start), decimal, thousand, grouped, fraction))
        return false;
      both = both || (grouped && fraction);
    }
    return true;
  };
  // The group cure a line shows: the one under which its fields read whole and one of them
  // holds both separators.
  auto groupCure = [&fits](const std::string& line) {
    for (const EGroupCure cure : {EGroupCure::Thousands, EGroupCure::DecimalGroups}) {
      bool both = false;
      if (fits(line, cure, both) && both) return cure;
    }
    return EGroupCure::None;
  };
  // The comma's line: the bytes before it that the window still holds, and its rest.
  const char* comma = p_ - 1;
  const char* start = comma;
  while (start > window_ && start[-1] != CR && start[-1] != LF && static_cast<std::size_t>(comma - start) < LineLimit)
    --start;
  std::string line(start, comma);
  // The line's start lies before the bytes kept where neither a line end nor the stream's
  // start stands before them.
  const bool headCut = start == window_ ? windowPos_ != 0 : start[-1] != CR && start[-1] != LF;
  // True where the line went on beyond the bytes kept.
  auto readLine = [this](std::string& text) {
    bool cut = false;
    while (Current != EndOfStream && Current != CR && Current != LF) {
      if (text.size() < 2 * LineLimit)
        text += Current;
      else
        cut = true;
      ReadChar();
    }
    return cut;
  };
  // The fields of a line that were kept whole: a field cut at either end may read as
  // another number.
  auto wholeFields = [&separates](const std::string& text, bool head, bool tail) {
    std::size_t from = 0, to = text.size();
    if (head)
      while (from < to && !separates(text[from])) ++from;
    if (tail)
      while (to > from && !separates(text[to - 1])) --to;
    return text.substr(from, to - from);
  };
  // The heading's last line of text, which names the columns: read before the window
  // moves on.
  std::string names;
  if (headingText_.Source == source_ && source_ != nullptr && headingText_.Position >= windowPos_ &&
      headingText_.Position - windowPos_ < static_cast<std::uint64_t>(end_ - window_)) {
    for (const char* b = window_ + (headingText_.Position - windowPos_);
         b != end_ && *b != CR && *b != LF && names.size() < LineLimit; ++b)
      names += *b;
  }
  const bool tailCut = readLine(line);
  ECommaUse found = use(line);
  EGroupCure groups = groupCure(wholeFields(line, headCut, tailCut));
  // A row of one field under names with a comma between them is a row of a comma
  // separated file (time,value over 1,234.5).
  std::size_t lineFields = 0;
  for (std::size_t i = 0; i < line.size();) {
    while (i < line.size() && separates(line[i])) ++i;
    if (i < line.size()) ++lineFields;
    while (i < line.size() && !separates(line[i])) ++i;
  }
  if (lineFields == 1 && names.find(',') != std::string::npos) groups = EGroupCure::None;
  // Later rows of numbers, until one tells; where the comma groups digits, until one reads
  // otherwise under the group cure.
  const std::uint64_t stop = Position() + LaterBytes;
  while ((found == ECommaUse::Unknown || groups != EGroupCure::None) && Position() < stop) {
    while ((Current == CR || Current == LF) && Position() < stop) ReadChar();
    if (Current == EndOfStream || Current == '#' || Position() >= stop) break;
    line.clear();
    const bool cut = readLine(line);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || !IsNumberChar(line[first])) continue;
    if (found == ECommaUse::Unknown) found = use(line);
    bool both = false;
    if (groups != EGroupCure::None && !fits(wholeFields(line, false, cut), groups, both)) groups = EGroupCure::None;
  }
  // Rows of one field each: the names tell, by a comma or ';' between them, or by being one.
  if (found == ECommaUse::Unknown && !names.empty()) {
    const std::size_t last = names.find_last_not_of(" \t");
    const std::string trimmed = names.substr(0, last == std::string::npos ? 0 : last + 1);
    if (trimmed.find(',') != std::string::npos) {
      found = ECommaUse::Fields;
    } else if (trimmed.find(';') != std::string::npos) {
      found = ECommaUse::Decimal;
      semicolon = true;
    } else if (trimmed.find_first_of(" \t") == std::string::npos) {
      found = ECommaUse::Decimal;
    }
  }
  const std::string withSemicolon = semicolon && !strict ? " with \"#strictdelimiter ;\"" : "";
  const std::string inFields = semicolon && !strict ? " in fields separated by ';'" : "";
  if (groups == EGroupCure::Thousands)
    return "The character ',' groups digits: \"#thousandseparator ,\"" + withSemicolon +
           " in the file reads it as a thousand separator" + inFields;
  if (groups == EGroupCure::DecimalGroups) {
    const std::string d(1, DecimalSeparator);
    return "The character ',' stands after digits that '" + d + "' groups: \"#decimalseparator ,\" and then \"" +
           "#thousandseparator " + d + "\"" + withSemicolon + " in the file read it as a decimal comma and '" + d +
           "' as the thousand separator" + inFields;
  }
  if (found == ECommaUse::Grouping) return "";
  if (found == ECommaUse::Fields) return strict ? "" : NoDelimiterHint(',');
  std::string hint = "The character ',' stands between digits: \"#decimalseparator ,\"";
  if (semicolon && !strict)
    hint += " with \"#strictdelimiter ;\" in the file reads it as a decimal comma in fields separated by ';'";
  else
    hint += " in the file reads it as a decimal comma";
  if (found == ECommaUse::Unknown && !strict)
    hint += "; where it separates fields, \"#strictdelimiter ,\" in the file, or ',' among the ExpectedDelimiters "
            "option, makes it a delimiter";
  return hint;
}

std::uint64_t cls_StreamParser::FieldsLeftInRow() {
  const bool strict = StrictDelimiter != LF;
  std::uint64_t count = 0;
  for (;;) {
    const char c = Current;
    if (c == EndOfStream || c == CR || c == LF || c == '#') return count;
    if (c == '/') {
      const char next = PeekChar();
      if (next == '/' || next == '*') return count;
    }
    if (strict) {
      count += c == StrictDelimiter;
      ReadChar();
    } else if (IsNumberChar(c)) {
      // Numbers as the data loop reads them; a broken one counts as none.
      const std::uint64_t before = Position();
      try {
        ReadNumber();
        ++count;
      } catch (const nms_TavCommon::EParsingError&) {
        if (Position() == before) ReadChar();
      }
    } else {
      ReadChar();
    }
  }
}
