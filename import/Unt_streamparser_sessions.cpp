// The session machine of the text data parser: the parse driver, the added lines, the
// heading and data loops, the first-row check, progress reports and abort, and the end of
// the parse. How much room the session's columns get is Unt_streamparser_reserve's.
#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "common/Unt_log.h"
#include "import/Unt_streamparser.h"
#include "import/Unt_streamparser_reserve.h"
#include "platform/AsciiText.h"
#include "platform/VectorState.h"

namespace {
constexpr char CR = '\r';
constexpr char LF = '\n';
std::string Num(std::uint64_t n) { return std::to_string(n); }
// The parse error of a mapped file that shrank while it was read.
constexpr const char* FileChangedText = "File changed while reading";
}  // namespace

bool cls_StreamParser::Parse(cls_ByteSource& stream, const std::string& addedLines) {
  ClearUpperVectorState();
  AddedLines = addedLines;
  AddedLinesDone = false;
  State = 1;
  Granularity = stream.SizeKnown() ? stream.Size() / 100 : std::uint64_t{1} << 20;
  if (Granularity == 0) Granularity = 2;
  ProgressStep = 0;  // the read position before the first character, divided
  nextReport_ = (ProgressStep + 1) * Granularity;
  cls_Log::Tic(0);
  try {
    try {
      BeginRead(stream);  // its first byte may be a zero byte already
      reported_ = std::chrono::steady_clock::now();
      if (OnProgress) OnProgress(static_cast<int>(ProgressStep), Abort);
      SearchZero();  // a mapped file cut meanwhile reads as zeros from its new end on
      while (State != 0 && State != 7) Step();
    } catch (nms_TavCommon::EParsingError& e) {
      // What the parser made of the zeros in place of a shrunk file's bytes is not the
      // file's fault: the change is the error, where the parse stopped.
      if (stream.Changed()) throw nms_TavCommon::EParsingError(FileChangedText, e.Line, e.Character);
      if (e.Hint.empty()) e.Hint = HintAfter(e);
      throw;
    } catch (const st_Aborted&) {
      // Asked for while a byte was read: the state of the loop that read it ends as an
      // abort between two steps does.
      State = 0;
    }
    if (stream.Changed()) throw nms_TavCommon::EParsingError(FileChangedText, Line, CurrentCharacter());
    if (State == 7) {
      EndOfParse();
      return true;
    }
  } catch (const std::bad_alloc&) {
    DiscardSession();
    throw nms_TavCommon::EParsingError("Out of memory", Line, CurrentCharacter());
  }
  LogShortRows();
  if (Log != nullptr) Log->Warning("Parsing aborted by user", "");
  return false;
}

// A UTF-8 byte-order mark before the first byte is no part of the text: editors that write
// it do not show it, so the character after it is character 1 of line 1.
void cls_StreamParser::BeginRead(cls_ByteSource& source) {
  Line = 1;
  UseSource(source, StartsWithByteOrderMark(source) ? 3 : 0);
  lineBase_ = Position();  // Character 0 before the first read
  endReads_ = 0;
  ReadChar();
}

bool cls_StreamParser::StartsWithByteOrderMark(cls_ByteSource& source) {
  source.Mark(0);  // keeps the first bytes of a source read in chunks
  const bool three = source.Fetch(2);
  const st_ByteWindow& w = source.Window();
  const bool mark = three && w.Position == 0 && w.End - w.Begin >= 3 && w.Begin[0] == '\xEF' &&
                    w.Begin[1] == '\xBB' && w.Begin[2] == '\xBF';
  source.Unmark();
  return mark;
}

void cls_StreamParser::Step() {
  switch (State) {
    case 1:
      StartSession();
      State = !AddedLines.empty() && !AddedLinesDone ? 3 : 2;
      break;
    case 2:
      State = ParseHeading();
      break;
    case 3:
      ReadAddedLines();
      State = 2;
      break;
    case 4:
      // Directives after the last data rows: the session has no data, the file is done.
      if (Current == EndOfStream && sessionsDone_ > 0) {
        if (Log != nullptr) Log->Warning("No data after the heading part at line " + Num(Line) + ", ending parse", "");
        State = 7;
        break;
      }
      CheckFirstRow();
      State = 5;
      break;
    case 5:
      if (Log != nullptr) Log->SubEntry("Parsing data part", 0);
      ColumnIndex = 0;
      ExpectNumber = true;
      dataFirstLine_ = Line;
      gapLines_.clear();
      linesKnown_ = true;
      State = ParseDataParallel();
      break;
    case 6:
      PostProcess();
      State = lineLimit_ || Current == EndOfStream ? 7 : 1;
      break;
    default:
      State = 0;
  }
}

void cls_StreamParser::StartSession() {
  if (Log != nullptr) {
    Log->SubEntry("", 0);
    Log->SubEntry(" =========== Starting a new data session", 0);
  }
  Header.Clear();
  headingTextLines_ = 0;
  headingText_ = {};
  headerLine_ = 0;
  headerCharacter_ = 0;
  Sequence.clear();
  SplitFractions.clear();
}

// The added lines are a heading in front of the first session; whatever ends their
// reading (a number, the end directive, the line limit, an error) ends only them. They
// report no progress: their positions are no part of the stream's percentage.
void cls_StreamParser::ReadAddedLines() {
  if (Log != nullptr) Log->SubEntry("Parsing external added lines", 0);
  SavePosition();
  std::unique_ptr<cls_ByteSource> text = cls_ByteSource::FromText(AddedLines);
  const std::uint64_t nextReport = nextReport_;
  nextReport_ = std::numeric_limits<std::uint64_t>::max();
  auto finish = [this, nextReport] {
    AddedLinesDone = true;
    lineLimit_ = false;
    nextReport_ = nextReport;
    RestorePosition();
  };
  try {
    BeginRead(*text);
    ParseHeading();
  } catch (const nms_TavCommon::EParsingError& e) {
    if (Log != nullptr) {
      Log->Error("Invalid added lines: " + e.Message, "");
      const std::string hint = e.Hint.empty() ? HintAfter(e) : e.Hint;
      if (!hint.empty()) Log->SubEntry(hint, 1);
    }
    unknownDirective_ = false;
  } catch (const Exception& e) {
    if (Log != nullptr) Log->Error("Invalid added lines: " + e.Message, "");
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// A line that begins with a number character starts the data part; a line whose text
// comes first (a remark such as "; Sample Rate 8000") is heading to its end, its numbers
// warned as misplaced text like its words. Comments and directives keep their meaning.
std::uint8_t cls_StreamParser::ParseHeading() {
  if (Log != nullptr) Log->SubEntry("Parsing heading part", 0);
  // Nothing but blanks so far on the current line.
  bool lineBlank = CurrentCharacter() <= 1;
  textLine_ = 0;
  auto done = [this](std::uint8_t state) {
    HintTextLine();
    return state;
  };
  for (;;) {
    const char c = Current;
    if (textLine_ != 0 && textLine_ != Line) HintTextLine();  // a block comment ended the line
    const bool text = textLine_ == Line;
    if (c == EndOfStream || (IsNumberChar(c) && !text)) return done(4);
    if (c == '#') {
      ReadDirective();
      if (State == 7 || lineLimit_) return done(7);
    } else if (lineBlank && c == StrictDelimiter && StrictDelimiter != LF && c != '/' && !IsSpaceOrTab(c)) {
      // A row whose first field is empty: the data part begins with it.
      return 4;
    } else if (IsSpaceOrTab(c)) {
      ReadChar();
    } else if (c == '/') {
      if (!SkipComment()) {
        if (Log != nullptr)
          Log->Warning("Single comment char at line " + Num(Line) + ", char " + Num(CurrentCharacter()), "");
        ReadChar();
        textLine_ = Line;
      }
      if (lineLimit_) return done(7);
    } else if (c == CR || c == LF) {
      HintTextLine();
      if (EndOfLine(c == CR ? LF : CR)) return 7;
    } else {
      if (textLine_ != Line) NoteHeadingText();
      textLine_ = Line;
      ReadWord();
      if (Log != nullptr) Log->Warning("Misplaced text in heading part: " + Token + WordCut(), "");
    }
    if (c == CR || c == LF)
      lineBlank = true;
    else if (!IsSpaceOrTab(c))
      lineBlank = false;
    if (ProgressDue() && ReportProgress()) return done(0);
  }
}

std::string cls_StreamParser::HintAfter(const nms_TavCommon::EParsingError& error) {
  struct st_Hinting {
    bool& Flag;
    ~st_Hinting() { Flag = false; }
  } hinting{hinting_};
  hinting_ = true;
  try {
    return HintFor(error);
  } catch (const Exception&) {
    return "";
  }
}

// Once a parse, after the first heading line that began with other text.
void cls_StreamParser::HintTextLine() {
  if (textLine_ == 0) return;
  const std::uint32_t line = textLine_;
  textLine_ = 0;
  ++headingTextLines_;
  if (textLineHinted_) return;
  textLineHinted_ = true;
  if (Log != nullptr)
    Log->Warning("Line " + Num(line) +
                     " begins with text: it is heading to its end, and numbers in it are no data (comment lines "
                     "begin with //)",
                 "");
}

// Reports when the read position has reached the next step; true when the closure asks
// to abort.
bool cls_StreamParser::ReportProgress() { return ReportProgressAt(Position()); }

bool cls_StreamParser::ReportProgressAt(std::uint64_t position) {
  if (position < nextReport_) {
    SetReportMark();
    const auto now = std::chrono::steady_clock::now();
    if (!OnProgress || RepeatProgressMs == 0 || now - reported_ < std::chrono::milliseconds(RepeatProgressMs))
      return false;
  } else {
    ProgressStep = position / Granularity;
    nextReport_ = (ProgressStep + 1) * Granularity;
    SetReportMark();
  }
  if (OnProgress) {
    reported_ = std::chrono::steady_clock::now();
    OnProgress(static_cast<int>(ProgressStep), Abort);
    SearchZero();  // a mapped file cut meanwhile reads as zeros from its new end on
  }
  return Abort;
}

// The pointer of the window at which the next report falls due, or the clock is to be
// looked at (RepeatProgressMs); the window's end when it lies beyond (ReportProgress then
// looks again). No repeats where no report is due at all (the added lines).
void cls_StreamParser::SetReportMark() {
  std::uint64_t due = nextReport_;
  if (RepeatProgressMs != 0 && due != std::numeric_limits<std::uint64_t>::max()) {
    const std::uint64_t check = Position() + std::max<std::uint64_t>(RepeatCheckBytes, 1);
    if (check < due) due = check;
  }
  if (due <= windowPos_) {
    reportAt_ = window_;
  } else {
    const std::uint64_t offset = due - windowPos_;
    reportAt_ = offset < static_cast<std::uint64_t>(end_ - window_) ? window_ + offset : end_;
  }
  SetLimit();
}

// Counts the fields of the first row, checks them against the header and makes the
// session's columns; the data loop then reads the row again.
void cls_StreamParser::CheckFirstRow() {
  SavePosition();
  firstRowLetters_ = false;
  firstRowText_ = BeginsWithText();
  const bool empty = Current == EndOfStream;
  std::uint64_t count = 0;
  while (SkipField()) ++count;
  if (StrictDelimiter != LF) ++count;
  if (count == 0) {
    nms_TavCommon::EParsingError error("No data columns found", Line, CurrentCharacter());
    error.Hint = NoColumnsHint();
    throw error;
  }
  if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
    throw nms_TavCommon::EParsingError("Too many data columns (" + Num(count) + ")", Line, CurrentCharacter());
  Session.ExpectedColumns = static_cast<std::int32_t>(count);
  if (Header.Given) CheckHeaderCount(static_cast<std::int64_t>(count), empty);
  RestorePosition();
  // Every value takes a byte at least: all columns together never reserve for more values
  // than bytes remain (a row of a million numbers is a million columns of one sample).
  ReserveSession(std::min<std::uint64_t>(EstimateRows(), std::max<std::uint64_t>(Remaining() / count, 1)));
}

void cls_StreamParser::CheckHeaderCount(std::int64_t count, bool empty) {
  const std::uint64_t declared = Header.size();
  if (static_cast<std::uint64_t>(count) == declared) {
    if (Log != nullptr) Log->Success("Found " + Num(declared) + " data columns as expected", "");
    return;
  }
  if (Log != nullptr)
    Log->Warning("Found " + Num(static_cast<std::uint64_t>(count)) + " columns, while Header declares " +
                     Num(declared),
                 "");
  if (count != 1)
    throw nms_TavCommon::EUnmatchingData(Line, CurrentCharacter(), static_cast<std::uint32_t>(declared));
  // A header that no single column can be split into: what is wrong is the data, which
  // has no rows at all or one field where the header declares more.
  const bool splittable = std::all_of(Header.begin(), Header.end(), [](const cls_ColumnDeclaration& d) {
    return d.Type == nms_ImportExport::ctOrdinate && d.Abscissa.Column == -1;
  });
  if (!splittable) {
    if (empty) {
      nms_TavCommon::EParsingError error("No data columns found", Line, CurrentCharacter());
      error.Hint = NoColumnsHint();
      throw error;
    }
    throw nms_TavCommon::EUnmatchingData(Line, CurrentCharacter(), static_cast<std::uint32_t>(declared));
  }
  try {
    const std::string argument = Header.SplitArgument();
    if (Log != nullptr) Log->SubEntry("This single column will be splitted according to Header: " + argument, 0);
    ProcessDirective(std::string(nms_ImportExport::KeySplit), argument);
  } catch (const nms_TavCommon::EParsingError&) {
    throw;  // already positioned, with its own message
  } catch (const Exception& e) {
    throw nms_TavCommon::EParsingError(e.Message, Line, CurrentCharacter());
  }
}

bool cls_StreamParser::SkipField() {
  if (StrictDelimiter != LF) {
    for (;;) {
      if (Current == EndOfStream || Current == CR || Current == LF) return false;
      if (Current == StrictDelimiter) {
        ReadChar();
        return true;
      }
      if (IsAsciiLetter(Current) && !IsNumberChar(Current)) firstRowLetters_ = true;
      ReadChar();
    }
  }
  while (!IsNumberChar(Current)) {
    if (Current == EndOfStream || Current == CR || Current == LF) return false;
    if (IsAsciiLetter(Current)) firstRowLetters_ = true;
    ReadChar();
  }
  SkipNumberRun();
  return true;
}

// A run of number characters, with the thousand separators that the number reader takes
// as part of a number: any run of them after a digit of an integer part.
void cls_StreamParser::SkipNumberRun() {
  const bool separator = ThousandSeparator != '\0' && !IsNumberChar(ThousandSeparator);
  bool integerPart = true;  // no decimal separator or exponent since the number began
  char previous = '\0';
  for (;;) {
    const char c = Current;
    if (separator && c == ThousandSeparator && c != EndOfStream) {
      if (!integerPart || !(IsDigit(previous) || previous == ThousandSeparator)) return;
    } else if (!IsNumberChar(c)) {
      return;
    } else if (c == DecimalSeparator || c == 'E' || c == 'e') {
      integerPart = false;
    } else if ((c == '+' || c == '-') && previous != 'E' && previous != 'e') {
      integerPart = true;  // a sign that is no exponent's begins the next number
    }
    previous = c;
    ReadChar();
  }
}

std::uint64_t cls_StreamParser::Remaining() const {
  const std::uint64_t position = Position();
  if (source_ != nullptr && source_->SizeKnown()) {
    const std::uint64_t size = source_->Size();
    return size > position ? size - position : 0;
  }
  return static_cast<std::uint64_t>(end_ - p_);
}

// The rows ahead of Current, estimated from the bytes of the window.
std::size_t cls_StreamParser::EstimateRows() const {
  const char* begin = p_ > window_ ? p_ - 1 : p_;  // Current's byte
  return nms_SessionReserve::EstimateRows(begin, end_, Remaining());
}

void cls_StreamParser::ReserveSession(std::size_t rows) {
  nms_SessionReserve::MakeColumns(Session, static_cast<std::size_t>(Session.ExpectedColumns), rows);
  missing_ = 0;
  sessionShortRows_ = {};
  sessionStart_ = Position();
}

void cls_StreamParser::GrowColumn(cls_Column& column) {
  if (aside_) {
    // A take-over of a piece: its values are few, the part's density says nothing of them.
    column.reserve(column.size() * 2 + 1024);
    return;
  }
  const std::uint64_t position = Position();
  const std::uint64_t consumed = position > sessionStart_ ? position - sessionStart_ : 0;
  column.reserve(column.size() + nms_SessionReserve::Growth(column.size(), consumed, Remaining()));
  nms_SessionReserve::AdviseHugePages(column.data(), column.capacity() * sizeof(double));
}

std::uint8_t cls_StreamParser::ParseData() {
  const bool strict = StrictDelimiter != LF;
  nms_RowReader::st_RowSyntax syntax;
  const bool fast = FastRows && MakeRowSyntax(syntax);
  bool lineStart = true;  // the data part begins as a line does: no value yet
  for (;;) {
    if (lineStart) {
      lineStart = false;
      if (fast && ReadPlainRows(syntax)) {
        if (ProgressDue() && ReportProgress()) return 0;
        if (Position() > resyncAt_ && ResyncDue()) return AtResync;
        lineStart = Current != CR && Current != LF;  // stopped for a report or the resync point
        continue;
      }
    }
    const char c = Current;
    if (IsNumberChar(c)) {
      if (ColumnIndex >= static_cast<std::uint32_t>(Session.ExpectedColumns))
        throw nms_TavCommon::EUnmatchingData(Line, CurrentCharacter(),
                                             static_cast<std::uint32_t>(Session.ExpectedColumns));
      LastNumber = ReadNumber();
      if (!strict) {
        AppendValue(LastNumber);
        ++ColumnIndex;
      } else {
        if (!ExpectNumber) InvalidNumber();
        ExpectNumber = false;
        AppendValue(LastNumber);
      }
    } else if (!strict && (classes_[Byte(c)] & ccSkip) != 0) {
      if (!IsSpaceOrTab(c)) rowDelimiter_ = c;
      ReadChar();
    } else if (c == EndOfStream || c == '#') {
      return 6;
    } else if (c == CR || c == LF) {
      if (ColumnIndex == 0 && (!strict || ExpectNumber)) gapLines_.push_back(Line);
      if (DataLineEnd()) return 6;
      if (Position() > resyncAt_ && ResyncDue()) return AtResync;
      lineStart = true;
    } else if (c == '/') {
      if (DataComment()) return 6;
    } else if (strict && c == StrictDelimiter) {
      ReadChar();
      if (ExpectNumber) AppendMissing(ColumnIndex);
      ++ColumnIndex;
      ExpectNumber = true;
    } else if (strict && IsSpaceOrTab(c)) {
      ReadChar();
    } else {
      InvalidNumber();
    }
    if (ProgressDue() && ReportProgress()) return 0;
  }
}

bool cls_StreamParser::MakeRowSyntax(nms_RowReader::st_RowSyntax& syntax) const {
  // Characters that the data loop gives a meaning of their own before it looks at numbers
  // or delimiters; a separator or strict delimiter among them is left to that loop.
  auto special = [](char c) { return c == CR || c == LF || c == EndOfStream || c == '#' || c == '/'; };
  if (special(DecimalSeparator) || IsDigit(DecimalSeparator) || DecimalSeparator == '+' || DecimalSeparator == '-' ||
      DecimalSeparator == 'E' || DecimalSeparator == 'e')
    return false;
  const bool thousand = ThousandSeparator != '\0' && ThousandSeparator != EndOfStream;
  if (thousand && (IsNumberChar(ThousandSeparator) || ThousandSeparator == CR || ThousandSeparator == LF)) return false;
  const bool strict = StrictDelimiter != LF;
  if (strict && (special(StrictDelimiter) || IsNumberChar(StrictDelimiter) || IsSpaceOrTab(StrictDelimiter)))
    return false;
  if (Session.ExpectedColumns <= 0) return false;
  syntax.Classes = classes_;
  syntax.NumberClass = ccNumber;
  syntax.SkipClass = ccSkip;
  syntax.Decimal = DecimalSeparator;
  syntax.Thousand = thousand ? static_cast<unsigned char>(ThousandSeparator) : 256u;
  syntax.Strict = strict ? StrictDelimiter : '\0';
  syntax.Columns = static_cast<std::uint32_t>(Session.ExpectedColumns);
  return true;
}

std::uint32_t cls_StreamParser::LinesAllowed() const {
  const auto limit = static_cast<std::uint32_t>(MaxLines);
  return limit > Line ? limit - Line : 0;
}

bool cls_StreamParser::ReadPlainRows(const nms_RowReader::st_RowSyntax& syntax) {
  if (ColumnIndex != 0 || p_ == end_) return false;
  // Appends to the session's columns as the data loop does; a line taken back is popped.
  struct st_Append {
    cls_StreamParser& Parser;
    cls_Column* const* Columns;
    double Last = 0;
    double RowLast = 0;
    bool Any = false;
    void Put(std::uint32_t column, double value) {
      cls_Column& target = *Columns[column];
      if (target.size() == target.capacity()) Parser.GrowColumn(target);
      target.push_back(value);
      Last = value;
    }
    void EndRow() {
      RowLast = Last;
      Any = true;
    }
    void Drop(std::uint32_t count) {
      for (std::uint32_t column = 0; column < count; ++column) Columns[column]->pop_back();
    }
  } sink{*this, Session.data()};
  const char* stopAt = reportAt_;
  if (resyncAt_ != UINT64_MAX && resyncAt_ >= windowPos_ &&
      resyncAt_ - windowPos_ < static_cast<std::uint64_t>(stopAt - window_))
    stopAt = window_ + (resyncAt_ - windowPos_);
  const nms_RowReader::st_RowsRead done =
      nms_RowReader::ReadRows(syntax, Current, p_, end_, stopAt, LinesAllowed(), sink);
  if (done.Rows == 0) return false;
  GoToLineStart(done.Next - 1, Line + static_cast<std::uint32_t>(done.Rows));
  LastNumber = sink.RowLast;
  return true;
}

void cls_StreamParser::GoToLineStart(const char* at, std::uint32_t line) {
  p_ = at + 1;
  SearchZero();  // from the new position on: the rows passed over held none
  Current = *at;
  Line = line;
  StartLine();
}

bool cls_StreamParser::ResyncDue() {
  const std::uint64_t at = Position() - 1;
  const auto next = std::lower_bound(resyncPoints_.begin(), resyncPoints_.end(), at);
  resyncAt_ = next == resyncPoints_.end() ? UINT64_MAX : *next;
  return resyncAt_ == at;
}

void cls_StreamParser::AppendMissing(std::uint32_t column) {
  if (column >= static_cast<std::uint32_t>(Session.ExpectedColumns) || column >= Session.size()) return;
  cls_Column& target = *Session[column];
  if (target.size() == target.capacity()) GrowColumn(target);
  target.push_back(nms_ImportExport::MissingValue);
  ++missing_;
}

// A line of blanks alone has begun no row.
void cls_StreamParser::EndStrictRow() {
  if (ColumnIndex == 0 && ExpectNumber) return;
  for (std::uint32_t column = ExpectNumber ? ColumnIndex : ColumnIndex + 1;
       column < static_cast<std::uint32_t>(Session.ExpectedColumns) && column < Session.size(); ++column)
    AppendMissing(column);
  ColumnIndex = 0;
  ExpectNumber = true;
}

void cls_StreamParser::EndLooseRow(std::uint32_t line) {
  const auto expected = static_cast<std::uint32_t>(std::max(Session.ExpectedColumns, 0));
  const std::uint32_t columns = std::min(expected, static_cast<std::uint32_t>(Session.size()));
  if (ColumnIndex != 0 && ColumnIndex < columns) {
    if (sessionShortRows_.Count++ == 0) sessionShortRows_ = {1, line, columns, rowDelimiter_};
    for (std::uint32_t column = ColumnIndex; column < columns; ++column) AppendMissing(column);
  }
  ColumnIndex = 0;
}

void cls_StreamParser::CountShortRows() {
  if (sessionShortRows_.Count == 0) return;
  if (shortRows_.Count == 0) {
    shortRows_ = sessionShortRows_;
  } else {
    shortRows_.Count += sessionShortRows_.Count;
  }
  sessionShortRows_ = {};
}

void cls_StreamParser::LogShortRows() {
  if (shortRows_.Count == 0 || Log == nullptr) return;
  const bool one = shortRows_.Count == 1;
  Log->Warning(Num(shortRows_.Count) + (one ? " row holds" : " rows hold") + " fewer numbers than the " +
                   Num(shortRows_.Columns) + " columns, the first at line " + Num(shortRows_.FirstLine) + ": " +
                   (one ? "its" : "their") +
                   " last columns have no sample in " + (one ? "that row" : "those rows"),
               "");
  Log->SubEntry(ShortRowsHint(), 1);
}

void cls_StreamParser::EmptyUnfilledColumns() {
  if (missing_ == 0) return;
  missing_ = 0;
  for (cls_Column* column : Session)
    if (std::all_of(column->begin(), column->end(), nms_ImportExport::IsMissing)) column->clear();
}

// True when the line limit ends the data part.
std::uint8_t cls_StreamParser::DataLineEnd() {
  if (CurrentCharacter() == 1 && Log != nullptr) Log->Warning("Line " + Num(Line) + " in data part is empty", "");
  return EndOfLine(Current == CR ? LF : CR) ? 1 : 0;
}

// True when the line limit, met inside a block comment, ends the data part.
std::uint8_t cls_StreamParser::DataComment() {
  const std::uint32_t line = Line;
  if (!SkipComment()) InvalidNumber();
  if (Line != line) linesKnown_ = false;
  if (Log != nullptr) Log->Warning("Found a comment in data part", "");
  return lineLimit_ ? 1 : 0;
}

void cls_StreamParser::EndOfParse() {
  try {
    Result.ResolveLinks(Log);
    if (Log != nullptr) Result.LogSummary(Log);
  } catch (const nms_ImportExport::EDuplicateName& e) {
    // At the header that repeated the name, where the editor can mend it.
    const cls_Column& repeat = *Result.at(e.Column);
    if (repeat.HeaderLine == 0) throw nms_TavCommon::EParsingError(e.Message, Line, CurrentCharacter());
    throw nms_TavCommon::EParsingError(e.Message, repeat.HeaderLine, repeat.HeaderCharacter);
  } catch (const Exception& e) {
    throw nms_TavCommon::EParsingError(e.Message, Line, CurrentCharacter());
  }
  LogShortRows();
  if (Log != nullptr) Log->SubEntry("Nothing more to do", 0);
  LogStatistics(Position());
}

void cls_StreamParser::LogStatistics(std::uint64_t endPosition) {
  if (Log == nullptr) return;
  Log->Entry("Parsing ended successfully",
             "Parsed " + Num(endPosition) + " chars (" + Num(Line) + " lines) in " + cls_Log::Toc(0));
}
