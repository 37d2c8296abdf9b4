// The lexical layer of the text data parser: reading and counting characters, line ends and
// the line limit, comments, words, directive arguments, the delimiter set, number
// literals, saving the position, and the parse errors.
#include "import/Unt_streamparser.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "common/Unt_log.h"
#include "import/Unt_streamparser_reserve.h"
#include "platform/AsciiText.h"
#include "platform/FormatSettings.h"

namespace nms_TavCommon {

ESyntaxError::ESyntaxError(std::uint32_t line, std::uint32_t character, char offending)
    : EParsingError("Syntax error", line, character), Offending(offending) {
  ComposeMessage("check and fix");
}

std::string ESyntaxError::ClassText() const { return "ESyntaxError"; }

EInvalidNumber::EInvalidNumber(std::uint32_t line, std::uint32_t character, char offending,
                               std::uint32_t dataColumn)
    : ESyntaxError(line, character, offending), DataColumn(dataColumn) {
  ComposeMessage("not a valid number in data column " + std::to_string(dataColumn));
}

std::string EInvalidNumber::ClassText() const { return "EInvalidNumber"; }

EUnmatchingData::EUnmatchingData(std::uint32_t line, std::uint32_t character, std::uint32_t expected)
    : EParsingError("", line, character), Expected(expected) {
  ComposeMessage("expected " + std::to_string(expected) + " data columns");
}

std::string EUnmatchingData::ClassText() const { return "EUnmatchingData"; }

}  // namespace nms_TavCommon

char StrToChar(const std::string& text) {
  if (text.size() != 1) throw EConvertError("'" + text + "' is not a valid character");
  return text[0];
}

namespace {
constexpr char CR = '\r';
constexpr char LF = '\n';
}  // namespace

cls_StreamParser::cls_StreamParser(cls_Log* log)
    : Log(log),
      DecimalSeparator(FormatSettings().DecimalSeparator),
      ThousandSeparator(FormatSettings().ThousandSeparator),
      PostProcessLimit(nms_SessionReserve::DefaultPostProcessLimit()),
      ParallelThreads(std::max(1u, std::thread::hardware_concurrency())) {
  static const char empty = 0;
  window_ = p_ = end_ = reportAt_ = zeroAt_ = limit_ = &empty;
  SetDelimiters(";|");
  // The options refuse a thousand separator that is the decimal one; should the two meet
  // here all the same, no thousand separator is read (it would read 0.5 as 5).
  if (DecimalSeparator == ThousandSeparator) {
    if (Log != nullptr)
      Log->Error("Parser", std::string("Decimal and thousand separators are identical! (") + DecimalSeparator +
                               ") no thousand separator is read");
    ThousandSeparator = '\0';
  }
}

void cls_StreamParser::SetDelimiters(const std::string& characters) {
  Delimiters.clear();
  Delimiters += EndOfStream;
  Delimiters += StrictDelimiter;
  Delimiters += "\v\f\n\r";
  Delimiters += characters;
  Delimiters += "\t ";
  BuildClasses();
}

// The class table follows Delimiters and DecimalSeparator; rebuilt whenever either changes.
void cls_StreamParser::BuildClasses() {
  for (auto& c : classes_) c = 0;
  for (char c = '0'; c <= '9'; ++c) classes_[Byte(c)] |= ccNumber;
  for (char c : {'+', '-', 'E', 'e', DecimalSeparator}) classes_[Byte(c)] |= ccNumber;
  // The end-of-stream mark ends the text; as a number character (a global decimal
  // separator of 0x04) every loop would find a number at the end forever.
  classes_[Byte(EndOfStream)] &= static_cast<std::uint8_t>(~ccNumber);
  for (char c : Delimiters) classes_[Byte(c)] |= ccDelimiter;
  classes_[0] = 0;  // a zero byte is no text: neither number nor delimiter
  for (auto& c : classes_)
    if ((c & (ccDelimiter | ccNumber)) == ccDelimiter) c |= ccSkip;
  for (char c : {EndOfStream, '\r', '\n', '/', '#'}) classes_[Byte(c)] &= static_cast<std::uint8_t>(~ccSkip);
}

std::uint32_t cls_StreamParser::CurrentCharacter() const {
  return static_cast<std::uint32_t>(Position() - lineBase_ + endReads_);
}

void cls_StreamParser::UseSource(cls_ByteSource& source, std::uint64_t position) {
  source_ = &source;
  source.Fetch(position);
  LoadWindow(position);
}

void cls_StreamParser::LoadWindow(std::uint64_t position) {
  const st_ByteWindow& w = source_->Window();
  window_ = w.Begin;
  end_ = w.End;
  windowPos_ = w.Position;
  p_ = window_ + (position - windowPos_);
  SetReportMark();
  SearchZero();
}

void cls_StreamParser::ReadCharSlow() {
  if (p_ >= end_) {
    const std::uint64_t position = Position();
    const bool more = source_ != nullptr && source_->Fetch(position);
    if (source_ != nullptr) LoadWindow(position);
    if (!more) {
      Current = EndOfStream;
      ++endReads_;
      return;
    }
  }
  CheckedRead();
}

// A byte of the window is next: the progress step it reaches is reported first, then it is
// read unless it is a zero byte.
void cls_StreamParser::CheckedRead() {
  if (p_ >= reportAt_ && !hinting_ && ReportProgress()) throw st_Aborted{};
  if (p_ >= zeroAt_) SearchZero();
  Current = *p_++;
  if (Current == '\0' && !hinting_) ZeroByte();
}

void cls_StreamParser::SearchZero() {
  constexpr std::ptrdiff_t Stretch = 1 << 16;
  const char* to = end_ - p_ > Stretch ? p_ + Stretch : end_;
  const void* zero = p_ < to ? std::memchr(p_, 0, static_cast<std::size_t>(to - p_)) : nullptr;
  zeroAt_ = zero != nullptr ? static_cast<const char*>(zero) : to;
  SetLimit();
}

// A text holds no zero byte: a file of another kind (a UTF-16 text, binary data, a sparse
// file's hole) stops the parse at its first one, which is current.
void cls_StreamParser::ZeroByte() const {
  nms_TavCommon::EParsingError error("Zero byte: no character of a text", Line, CurrentCharacter());
  error.Hint =
      "A text data file holds no zero bytes: a spreadsheet's \"Unicode text\" (UTF-16) reads once it is saved as "
      "UTF-8 or plain text; other files with zero bytes hold no text data";
  throw error;
}

char cls_StreamParser::PeekCharSlow() {
  const std::uint64_t position = Position();
  const bool more = source_ != nullptr && source_->Fetch(position);
  if (source_ != nullptr) LoadWindow(position);
  return more ? *p_ : EndOfStream;
}

// The first character of a new line is current: Character 1.
void cls_StreamParser::StartLine() {
  lineBase_ = Position() - 1;
  endReads_ = 0;
  if (StrictDelimiter != LF)
    EndStrictRow();
  else if (ColumnIndex != 0)
    EndLooseRow(Line - 1);
  ColumnIndex = 0;
  rowDelimiter_ = 0;
}

bool cls_StreamParser::EndOfLine(char partner) {
  ++Line;
  if (static_cast<std::uint32_t>(MaxLines) < Line) {
    if (Log != nullptr) Log->Warning("MaxLine reached, ending parse", "");
    lineLimit_ = true;
    return true;
  }
  // The byte after the line end is character 1 of the new line, a zero byte there too.
  lineBase_ = Position();
  ReadChar();
  if (Current == partner) {
    lineBase_ = Position();
    ReadChar();
  }
  StartLine();
  return false;
}

bool cls_StreamParser::SkipComment() {
  const char next = PeekChar();
  if (next == '/') {
    ReadChar();
    SkipLineComment();
    return true;
  }
  if (next == '*') {
    ReadChar();
    SkipBlockComment();
    return true;
  }
  return false;
}

void cls_StreamParser::SkipLineComment() {
  while (Current != EndOfStream && Current != CR && Current != LF) ReadChar();
}

// Entered with the opening "*" current. A line limit met inside ends the parse: the
// limit flag is set and the line end stays current.
void cls_StreamParser::SkipBlockComment() {
  for (;;) {
    switch (Current) {
      case EndOfStream:
        return;
      case '*':
        ReadChar();
        if (Current == '/') {
          ReadChar();
          return;
        }
        break;
      case CR:
        if (EndOfLine(LF)) return;
        break;
      case LF:
        if (EndOfLine(CR)) return;
        break;
      default:
        ReadChar();
    }
  }
}

std::string cls_StreamParser::ReadWord() {
  Token.clear();
  WordLength = 0;
  while (IsSpaceOrTab(Current)) ReadChar();
  while (Current != EndOfStream && !IsSpaceOrTab(Current) && Current != CR && Current != LF) {
    // The text kept ends with a whole UTF-8 character.
    const bool continuation = (static_cast<unsigned char>(Current) & 0xC0) == 0x80;
    if (Token.size() < WordLimit || (continuation && WordLength == Token.size() && Token.size() < WordLimit + 3))
      Token += Current;
    ++WordLength;
    ReadChar();
  }
  return Token;
}

std::string cls_StreamParser::WordCut() const {
  if (WordLength == Token.size()) return "";
  return "... (the first " + std::to_string(Token.size()) + " of " + std::to_string(WordLength) + " bytes)";
}

std::string cls_StreamParser::ReadArgument(bool keep) {
  Token.clear();
  // The blanks and control characters before the text, which trimming drops: counted
  // apart, and kept up to WordLimit.
  std::size_t lead = 0;
  while (Current != EndOfStream && Current != CR && Current != LF) {
    if (Current == '/' && SkipComment()) break;
    if (keep) {
      const bool blank = IsControlOrSpace(Current);
      if (Token.size() == lead && blank) {
        if (lead < WordLimit) {
          Token += Current;
          ++lead;
        }
      } else if (Token.size() - lead < ArgumentLimit) {
        Token += Current;
      } else if (!blank) {
        throw nms_TavCommon::EParsingError("Directive argument longer than " + std::to_string(ArgumentLimit >> 20) +
                                               " MiB (" + std::to_string(ArgumentLimit) + " bytes)",
                                           Line, CurrentCharacter());
      }
    }
    ReadChar();
  }
  return Token;
}

void cls_StreamParser::InvalidNumber() const {
  // A line start that the row reader left current is read without ReadChar.
  if (Current == '\0') ZeroByte();
  throw nms_TavCommon::EInvalidNumber(Line, CurrentCharacter(), Current, ColumnIndex);
}

void cls_StreamParser::UngroupedSeparator(std::uint32_t character) const {
  const std::string t(1, ThousandSeparator);
  nms_TavCommon::EInvalidNumber error(Line, character, ThousandSeparator, ColumnIndex);
  // The decimal separator directive follows the one that frees the character: a decimal
  // separator equal to the thousand separator is refused. A character of a number, a
  // blank or a control character can be no decimal separator.
  const auto u = static_cast<unsigned char>(ThousandSeparator);
  const bool decimal = u > 0x20 && u != 0x7F && !IsNumberChar(ThousandSeparator) && ThousandSeparator != '#' &&
                       ThousandSeparator != '/';
  error.Hint = "'" + t + "' is the thousand separator, but groups no digits here: \"#thousandseparator\" without "
               "argument reads numbers without it" +
               (decimal ? ", and \"#decimalseparator " + t + "\" after it makes '" + t + "' the decimal separator" : "");
  throw error;
}

// Sign, integer digits, fraction, exponent; stops at the first character that fits no
// step, which stays current. A thousand separator in the integer part must group its
// digits: after a first group of 1 to 3 digits that does not begin with 0, groups of 2
// or 3 digits, the last of exactly 3 (1.234.567 and 12,34,567 read so); anywhere else
// the number is invalid at the first separator that groups no digits.
double cls_StreamParser::ReadNumber() {
  bool negative = false;
  if (Current == '-') {
    negative = true;
    ReadChar();
  } else if (Current == '+') {
    ReadChar();
  }
  digits_.Reset();
  bool digits = false;
  // NUL is no separator; nor is the end-of-stream mark, which stays current at the end.
  const bool grouping = ThousandSeparator != '\0' && ThousandSeparator != EndOfStream;
  const bool zeroFirst = Current == '0';
  bool separated = false;       // a separator was read
  std::uint32_t separator = 0;  // the character of the last one
  int group = 0;                // digits since it, or since the number began
  while (IsDigit(Current)) {
    digits = true;
    if (++group > 3 && separated) UngroupedSeparator(separator);
    digits_.IntegerDigit(static_cast<unsigned>(Current - '0'));
    ReadChar();
    if (grouping && Current == ThousandSeparator) {
      if (!separated && (group > 3 || zeroFirst)) UngroupedSeparator(CurrentCharacter());
      if (separated && group < 2) UngroupedSeparator(separator);
      separated = true;
      separator = CurrentCharacter();
      group = 0;
      ReadChar();
    }
  }
  if (separated && group != 3) UngroupedSeparator(separator);
  if (Current == DecimalSeparator && Current != EndOfStream) {
    ReadChar();
    while (IsDigit(Current)) {
      digits = true;
      digits_.FractionDigit(static_cast<unsigned>(Current - '0'));
      ReadChar();
    }
  }
  bool sawE = false, expDigits = false, expNegative = false;
  std::int64_t exponent = 0;
  if (Current == 'E' || Current == 'e') {
    sawE = true;
    ReadChar();
    if (Current == '-') {
      expNegative = true;
      ReadChar();
    } else if (Current == '+') {
      ReadChar();
    }
    // Saturates: any exponent beyond 10^9 gives the same saturated value.
    while (IsDigit(Current)) {
      expDigits = true;
      if (exponent < 1000000000) exponent = exponent * 10 + (Current - '0');
      ReadChar();
    }
  }
  return NumberValue(digits, expDigits, sawE, negative, expNegative ? -exponent : exponent);
}

double cls_StreamParser::NumberValue(bool digits, bool expDigits, bool sawE, bool negative,
                                     std::int64_t exponent) const {
  if (digits) {
    if (expDigits) return digits_.Value(negative, exponent);
    if (sawE && !Tolerant) InvalidNumber();
    return digits_.Value(negative, 0);
  }
  if (expDigits) {
    cls_DecimalDigits one;
    one.IntegerDigit(1);
    return one.Value(negative, exponent);
  }
  if (!Tolerant) InvalidNumber();
  return sawE ? 1.0 : 0.0;
}

void cls_StreamParser::SavePosition() {
  saved_ = {source_, Position(), Line, lineBase_, endReads_, ColumnIndex, Current};
  if (source_ != nullptr) source_->Mark(saved_.Position);
}

void cls_StreamParser::RestorePosition() {
  if (saved_.Source != nullptr) {
    UseSource(*saved_.Source, saved_.Position);
    saved_.Source->Unmark();
  }
  Line = saved_.Line;
  lineBase_ = saved_.LineBase;
  endReads_ = saved_.EndReads;
  ColumnIndex = saved_.ColumnIndex;
  Current = saved_.Current;
}
