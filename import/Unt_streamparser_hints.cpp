// The hints of the text data parser's errors: one line that tells the likely cure of an
// error of the data part, where its cause is plain. The error's own message stays as it
// is; whoever shows the error shows the hint on a line of its own.
#include <string>

#include "import/Unt_streamparser.h"
#include "platform/AsciiText.h"

namespace {
constexpr char CR = '\r';
constexpr char LF = '\n';
std::string Num(std::uint64_t n) { return std::to_string(n); }

// Printable ASCII that is neither a letter nor a digit.
bool IsPunctuation(char c) {
  const unsigned u = static_cast<unsigned char>(c);
  const bool digit = u - '0' < 10u;
  return u > 0x20 && u < 0x7F && !IsAsciiLetter(c) && !digit;
}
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
  // A heading line that began with a number character (a version, a dash, a word with an
  // "e") became the first data row: its letters fail, or its count misleads every row.
  if (firstRowLetters_)
    return "The data part began at line " + Num(dataFirstLine_) +
           ", which holds letters: it was taken as the first data row (comment lines begin with //)";
  if (invalid != nullptr) {
    const char c = invalid->Offending;
    // A "/" starts comments and can be no delimiter; a point is a decimal separator of
    // another convention rather than a delimiter.
    const bool decimalPoint = c == '.' && DecimalSeparator != '.';
    if (strict || !IsPunctuation(c) || c == '/' || c == '#' || decimalPoint) return "";
    const std::string shown(1, c);
    return "The character '" + shown + "' is no delimiter: \"#strictdelimiter " + shown +
           "\" in the file, or '" + shown + "' among the ExpectedDelimiters option, makes it one";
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

// The words that other programs write for a value that is not a number or is infinite,
// with a sign or not, in any case: the error stands at the first letter of the word.
std::string cls_StreamParser::NonNumberWordHint() {
  // The byte before Current, where the window still holds it: a sign the number reader took.
  const char before = p_ - window_ >= 2 ? p_[-2] : '\0';
  const char sign = before == '+' || before == '-' ? before : '\0';
  std::string word;
  while (word.size() < 4 && IsAsciiLetter(Current)) {
    word += Current;
    ReadChar();
  }
  if (IsAsciiLetter(Current) || IsDigit(Current)) return "";
  std::string lower;
  for (char c : word) lower += static_cast<char>(c | 0x20);
  if (lower != "nan" && lower != "inf") return "";
  if (sign != '\0') word.insert(word.begin(), sign);
  return "'" + word +
         "' is no number: the program reads no NaN or Inf; under #strictdelimiter an empty field in its place leaves "
         "that row out of its track";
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
