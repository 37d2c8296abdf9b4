// The text data parser: reads data sessions of directives, comments and rows of numbers
// from a byte source into named columns, with positioned parse errors, post-processing
// (split, header declarations, rescale, resample), progress reports and abort.
//
// The lexer (this file's class, Unt_streamparser.cpp), the directives
// (Unt_streamparser_directives.cpp), the session machine with its heading and data loops
// (Unt_streamparser_sessions.cpp) and the post-processing (Unt_streamparser_post.cpp) share
// one state. The bytes come through a window of the source; the character position is
// derived from the read position, so the hot loop updates one pointer per byte.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_importexport.h"
#include "import/Unt_numberreader.h"
#include "import/Unt_streamparser_rows.h"

class cls_Log;

namespace nms_TavCommon {

// A character that the text data grammar does not allow where it stands. Raised only
// through its subclass.
class ESyntaxError : public EParsingError {
public:
  ESyntaxError(std::uint32_t line, std::uint32_t character, char offending);
  ESyntaxError(const ESyntaxError&) = default;
  std::string ClassText() const override;
  char Offending;
};

// "not a valid number in data column " + column.
class EInvalidNumber : public ESyntaxError {
public:
  EInvalidNumber(std::uint32_t line, std::uint32_t character, char offending, std::uint32_t dataColumn);
  EInvalidNumber(const EInvalidNumber&) = default;
  std::string ClassText() const override;
  std::uint32_t DataColumn;
};

// "expected " + count + " data columns".
class EUnmatchingData : public EParsingError {
public:
  EUnmatchingData(std::uint32_t line, std::uint32_t character, std::uint32_t expected);
  EUnmatchingData(const EUnmatchingData&) = default;
  std::string ClassText() const override;
  std::uint32_t Expected;
};

}  // namespace nms_TavCommon

// The text's only character; raises EConvertError "'" + text + "' is not a valid character"
// unless the text has exactly one character.
char StrToChar(const std::string& text);

class cls_StreamParser {
public:
  using ProgressClosure = std::function<void(int percent, bool& abort)>;
  // The end-of-stream mark: stands in Current after the last byte; a 0x04 byte in the
  // stream ends the text as well.
  static constexpr char EndOfStream = 0x04;

  // `log` is not owned and may be null (nothing is logged then).
  explicit cls_StreamParser(cls_Log* log);
  ~cls_StreamParser() = default;
  cls_StreamParser(const cls_StreamParser&) = delete;
  cls_StreamParser& operator=(const cls_StreamParser&) = delete;

  // The tolerant delimiter set: end-of-stream mark, strict delimiter, VT, FF, LF, CR, the
  // given characters, TAB and space.
  void SetDelimiters(const std::string& characters);

  // Reads the source from its start to its end into Result, `addedLines` (lines ended by
  // LF) read as a heading in front of it. True when the parse came to its end, false when
  // aborted through OnProgress. Raises nms_TavCommon::EParsingError (or a subclass) at the
  // position of the fault; a resample index outside a column raises a plain Exception.
  // A failed allocation raises EParsingError "Out of memory" at the position where it
  // failed, the columns of the session being read given up. Result keeps the sessions
  // finished before an error or an abort. A mapped file that shrank while it was read
  // (cls_ByteSource::Changed) raises EParsingError "File changed while reading" where the
  // parse stopped, whatever it made of the missing bytes.
  bool Parse(cls_ByteSource& stream, const std::string& addedLines);

  // Starts reading a source at its start: line 1, character 0, then the first character is
  // read. Parse begins so; the character-level operations below can then be used alone.
  // A UTF-8 byte-order mark at the start is skipped and counts as no character.
  void BeginRead(cls_ByteSource& source);

  // Line and character of the current character (lines and characters from 1).
  std::uint32_t CurrentLine() const { return Line; }
  std::uint32_t CurrentCharacter() const;
  // The read position: bytes of the current source read so far.
  std::uint64_t Position() const { return windowPos_ + static_cast<std::uint64_t>(p_ - window_); }

  // ---- The parse state (fields of the format's reader) --------------------------------
  cls_Columns Result;
  cls_Log* Log;
  ProgressClosure OnProgress;
  std::uint8_t State = 1;
  std::uint32_t Line = 1;
  std::uint32_t ColumnIndex = 0;
  bool ExpectNumber = true;
  char Current = EndOfStream;
  std::string AddedLines;
  bool AddedLinesDone = false;
  cls_Columns Session;
  double LastNumber = 0;
  std::string Token;
  bool Abort = false;
  std::uint64_t Granularity = 2;
  std::uint64_t ProgressStep = 0;
  cls_DataHeader Header;
  bool Tolerant = false;
  char StrictDelimiter = '\n';
  char DecimalSeparator;
  char ThousandSeparator;  // 0: none
  std::int32_t MaxLines = -1;
  // The most bytes that the columns and samples made by the post-processing of one session
  // (split slices, resampled samples) may take: a session that needs more fails as a failed
  // allocation does, with the parse error "Out of memory". Half the physical memory by
  // default; a small input can ask for far more (20,000 resample intervals of 100,000
  // indexes each are 16 GB of samples).
  std::uint64_t PostProcessLimit;
  // The threads that parse the data part of a large source held in memory (a mapped file,
  // a text): the machine's cores, at least 1; 1 parses on the calling thread alone. The
  // result is the same for any count.
  unsigned ParallelThreads;
  // The bytes of one piece of a data part parsed in parallel (pieces are cut at line
  // starts); a data part shorter than two pieces stays on the calling thread. Small for
  // tests, so that short texts are cut into many pieces.
  std::uint64_t PieceBytes = std::uint64_t{1} << 20;
  // While a parallel round prepares or waits for its pieces longer than this many
  // milliseconds since the last report, OnProgress hears the last percentage again, so that
  // a window answers during a long round; 0: only new percentages are reported.
  std::uint32_t RepeatProgressMs = 0;
  // Outside a parallel round the same holds by the bytes read: after each this many bytes
  // without a new percentage (a large file's step is a hundredth of it), the clock is
  // looked at, and past RepeatProgressMs OnProgress hears the last percentage again, so that
  // an abort is honoured in one immense line too. Small for tests.
  std::uint64_t RepeatCheckBytes = std::uint64_t{1} << 20;
  // Plain rows through the fast row reader (true), or every character of the data part
  // through the general data loop: the reference that tests hold the fast reader to.
  bool FastRows = true;
  nms_TavCommon::numlist SplitFractions;
  nms_TavCommon::cls_IndexSequence Sequence;
  std::string Delimiters;

  // ---- Character level ------------------------------------------------------------------
  // Consumes Current: the next byte becomes current, or the end-of-stream mark. A zero byte
  // is no text: reading one raises EParsingError "Zero byte" at its place. Reaching a
  // progress step reports it, whatever is being read (a heading word, a comment, a number);
  // an abort asked for there ends the parse (Parse returns false).
  void ReadChar() {
    if (p_ < limit_) {
      Current = *p_++;
      return;
    }
    ReadCharSlow();
  }
  // The byte after Current, nothing consumed; the end-of-stream mark at the end.
  char PeekChar() {
    if (p_ != end_) return *p_;
    return PeekCharSlow();
  }
  bool IsDelimiter(char c) const { return (classes_[Byte(c)] & ccDelimiter) != 0; }
  bool IsNumberChar(char c) const { return (classes_[Byte(c)] & ccNumber) != 0; }
  // Called at CR (partner LF) or LF (partner CR). True when the line limit is reached
  // (logged; nothing consumed).
  bool EndOfLine(char partner);
  // At "/": skips a line or block comment; false (nothing consumed) when none starts.
  bool SkipComment();
  void SkipLineComment();
  void SkipBlockComment();
  // A word up to the next blank or line end. Of a longer word the first WordLimit bytes
  // (and the rest of a character begun there) are kept in Token, the rest is read and
  // passed over; WordLength tells the word's length in all.
  std::string ReadWord();
  // The rest of the line before a comment. Of the blanks and control characters before
  // its text (which trimming drops) at most WordLimit are kept; a text longer than
  // ArgumentLimit bytes (blanks and control characters after it aside) is an error at its
  // first byte beyond. `keep` false reads the line without keeping it (the argument of no
  // directive).
  std::string ReadArgument(bool keep = true);
  static constexpr std::size_t WordLimit = 256;
  static constexpr std::size_t ArgumentLimit = std::size_t{16} << 20;
  std::uint64_t WordLength = 0;
  // " (the first n of m bytes)" after a word that was cut, "" after a whole one.
  std::string WordCut() const;
  double ReadNumber();
  void SavePosition();
  void RestorePosition();

  // ---- Directives ---------------------------------------------------------------------
  void ReadDirective();
  void ProcessDirective(const std::string& keyword, const std::string& argument);

  // ---- Sessions -----------------------------------------------------------------------
  // What ParseData returns besides a state: it stands at the start of a line at the
  // position ResyncAt (a piece of the parallel data part begins there).
  static constexpr std::uint8_t AtResync = 8;
  void Step();
  std::uint8_t ParseHeading();
  void CheckFirstRow();
  bool SkipField();
  void SkipNumberRun();
  std::uint8_t ParseData();
  // The data part on every core when the source and the part are large enough; otherwise,
  // or where the pieces meet what only the data loop handles, ParseData. Same result.
  std::uint8_t ParseDataParallel();
  void LogStatistics(std::uint64_t endPosition);

  // ---- Post-processing ----------------------------------------------------------------
  void Split();
  void Resample();

  // True once the line limit has stopped the parse (also inside a block comment).
  bool LineLimitReached() const { return lineLimit_; }

private:
  // ccSkip: a delimiter that the tolerant data loop consumes (not the end mark, a line end,
  // "/" or "#", which that loop treats first).
  enum : std::uint8_t { ccNumber = 1, ccDelimiter = 2, ccSkip = 4 };
  static unsigned Byte(char c) { return static_cast<unsigned char>(c); }
  static bool IsDigit(char c) { return static_cast<unsigned>(c - '0') < 10u; }

  // What SavePosition keeps: the source, the read position and the counters.
  struct st_Saved {
    cls_ByteSource* Source = nullptr;
    std::uint64_t Position = 0;
    std::uint32_t Line = 0;
    std::uint64_t LineBase = 0;
    std::uint64_t EndReads = 0;
    std::uint32_t ColumnIndex = 0;
    char Current = EndOfStream;
  };

  void ReadCharSlow();
  char PeekCharSlow();
  // What ReadChar checks in its slow path: the progress mark and the zero bytes ahead.
  void CheckedRead();
  void SearchZero();
  void SetLimit() { limit_ = reportAt_ < zeroAt_ ? reportAt_ : zeroAt_; }
  [[noreturn]] void ZeroByte() const;
  // The hint of an error, read while no progress is reported and a zero byte is read as
  // any other byte; "" when reading it fails.
  std::string HintAfter(const nms_TavCommon::EParsingError& error);
  void UseSource(cls_ByteSource& source, std::uint64_t position);
  static bool StartsWithByteOrderMark(cls_ByteSource& source);
  void LoadWindow(std::uint64_t position);
  void StartLine();
  void BuildClasses();
  void InvalidNumber() const;
  // A thousand separator at `character` of the current line that groups no digits.
  [[noreturn]] void UngroupedSeparator(std::uint32_t character) const;
  double NumberValue(bool digits, bool expDigits, bool sawE, bool negative, std::int64_t exponent) const;

  // Sessions and progress (Unt_streamparser_sessions.cpp).
  bool ProgressDue() const { return p_ >= reportAt_; }
  bool ReportProgress();
  // As ReportProgress, for a read position other than the lexer's (the parallel pieces').
  bool ReportProgressAt(std::uint64_t position);
  void SetReportMark();
  void ReadAddedLines();
  void StartSession();
  void EndOfParse();
  std::uint64_t Remaining() const;
  std::size_t EstimateRows() const;
  void ReserveSession(std::size_t rows);
  void GrowColumn(cls_Column& column);
  // The row syntax of the current settings; false when the fast row reader does not take
  // them (separators or a strict delimiter that the data loop reads in ways of its own).
  bool MakeRowSyntax(nms_RowReader::st_RowSyntax& syntax) const;
  // At a line start of the data part: reads the plain rows ahead into the session, up to
  // the next progress report, the line limit or ResyncAt. True when it read any.
  bool ReadPlainRows(const nms_RowReader::st_RowSyntax& syntax);
  // Line ends still allowed before the line limit.
  std::uint32_t LinesAllowed() const;
  // Makes the line start at `at` (a byte of the window) the current position, on `line`.
  void GoToLineStart(const char* at, std::uint32_t line);
  // True at a line start at ResyncAt; moves ResyncAt on when the data loop passed it.
  bool ResyncDue();
  std::uint8_t DataLineEnd();
  std::uint8_t DataComment();
  void AppendValue(double value) {
    cls_Column& column = *Session[ColumnIndex];
    if (column.size() == column.capacity()) GrowColumn(column);
    column.push_back(value);
  }
  // `empty`: the data part holds nothing (the first row is the end of the text).
  void CheckHeaderCount(std::int64_t count, bool empty);
  // With a strict delimiter: a field left empty, and at the end of a row that has begun,
  // the fields it did not reach, keep their rows' places with the missing value.
  void AppendMissing(std::uint32_t column);
  void EndStrictRow();
  // Without a strict delimiter: a row that stopped short of the session's columns (ended
  // on `line`) gives the columns it did not reach the missing value, so that no later
  // value moves to an earlier row; counted for the warning at the end of the parse.
  void EndLooseRow(std::uint32_t line);
  // The short rows of a finished session count for the parse; the one warning of a parse
  // that met short rows.
  void CountShortRows();
  void LogShortRows();
  // After the last row: a column that received no number at all stays without samples.
  void EmptyUnfilledColumns();
  // The hint of a parse error of the data part, where its cause is plain; "" otherwise.
  // May read on from the error's position (the parse ends there).
  std::string HintFor(const nms_TavCommon::EParsingError& error);
  // The fields of the current row from Current to its end (a line end, a comment, a
  // directive or the end of the text), as the first-row check counts them.
  std::uint64_t FieldsLeftInRow();

  // Post-processing (Unt_streamparser_post.cpp).
  void PostProcess();
  void DiscardSession();
  void AssignHeader();
  void RescaleColumns();
  static void SaturateColumn(cls_Column& column);
  void MoveSessionToResult();
  void TrimSession();

  // Directives (Unt_streamparser_directives.cpp).
  void ApplyDirective(const std::string& keyword, const std::string& argument);
  void AddSplitFractions(const std::string& argument);
  void AddResampleSequence(const std::string& argument);
  void AddMarker(const std::string& argument, bool vertical);

  // The window of the current source: p_ is the next byte to read (Current came before it).
  cls_ByteSource* source_ = nullptr;
  const char* window_ = nullptr;
  const char* p_ = nullptr;
  const char* end_ = nullptr;
  std::uint64_t windowPos_ = 0;
  // Character = Position() - lineBase_ + endReads_ (reads that found no byte count too).
  std::uint64_t lineBase_ = 0;
  std::uint64_t endReads_ = 0;
  // Progress: the read position of the next report and its pointer in the window.
  std::uint64_t nextReport_ = 0;
  const char* reportAt_ = nullptr;
  // The window's bytes up to zeroAt_ hold no zero byte; it is the zero byte itself, or
  // where the search stopped (a stretch at a time, so that no long window is searched at
  // once). ReadChar takes its fast path below limit_, the nearer of zeroAt_ and reportAt_.
  const char* zeroAt_ = nullptr;
  const char* limit_ = nullptr;
  // When OnProgress was last called (RepeatProgressMs).
  std::chrono::steady_clock::time_point reported_{};
  // While a hint is read after an error: no reports, and a zero byte is a byte.
  bool hinting_ = false;
  // Thrown by ReadChar when the progress closure asked to abort; caught by Parse.
  struct st_Aborted {};
  bool lineLimit_ = false;
  st_Saved saved_;
  std::uint8_t classes_[256] = {};
  cls_DecimalDigits digits_;
  // Reservation: where the data part of the session began.
  std::uint64_t sessionStart_ = 0;
  // The parallel data part: the piece starts at which the data loop, taking over a piece,
  // hands back (ascending; the last is the end of the pieces), the next of them, and
  // whether the session's columns are the small aside ones of such a take-over.
  std::vector<std::uint64_t> resyncPoints_;
  std::uint64_t resyncAt_ = UINT64_MAX;
  bool aside_ = false;
  friend class cls_ParallelData;
  int sessionsDone_ = 0;
  // Missing values appended in the session being read.
  std::uint64_t missing_ = 0;
  // The lines of the session's data part: its first line, the lines in it that gave no
  // sample, and whether that tells each row's line (not when a block comment spans lines).
  std::uint32_t dataFirstLine_ = 0;
  std::vector<std::uint32_t> gapLines_;
  bool linesKnown_ = true;
  // Rows without a strict delimiter that stopped short of the columns: how many, the line
  // of the first, its session's column count and the last delimiter other than a blank it
  // held (0: none). Those of the session being read join those of the finished sessions
  // when it is post-processed.
  struct st_ShortRows {
    std::uint64_t Count = 0;
    std::uint32_t FirstLine = 0;
    std::uint32_t Columns = 0;
    char Delimiter = 0;
  };
  st_ShortRows sessionShortRows_;
  st_ShortRows shortRows_;
  // The last delimiter other than a blank in the row being read.
  char rowDelimiter_ = 0;
  // Whether the first row of the session's data part held letters, and whether it began
  // with no number (a line of dashes, a word with an "e"): a heading line read as data.
  bool firstRowLetters_ = false;
  bool firstRowText_ = false;
  bool BeginsWithText();
  // A heading line that begins with other text is heading to its end: the line of such
  // text (0: none yet), and whether the one hint of the parse about such lines was logged.
  std::uint32_t textLine_ = 0;
  bool textLineHinted_ = false;
  void HintTextLine();
  // The heading lines of the session that began with text, and where the last of them
  // began (at Current): the names of the columns, as a rule.
  std::uint32_t headingTextLines_ = 0;
  struct st_HeadingText {
    const cls_ByteSource* Source = nullptr;
    std::uint64_t Position = 0;
  };
  st_HeadingText headingText_;
  void NoteHeadingText();
  // The "#" of the directive being read (line 0: a directive that no "#" of the text
  // began), and the keyword as it was written when it is no directive.
  std::uint32_t directiveLine_ = 0;
  std::uint32_t directiveCharacter_ = 0;
  bool unknownDirective_ = false;
  std::string unknownKeyword_;
  // The "#" of the current session's header directive in the file (0: none, or one of
  // the added lines); the session's columns carry it.
  std::uint32_t headerLine_ = 0;
  std::uint32_t headerCharacter_ = 0;
  // The hints of errors outside the data part; "" where the cause is not plain.
  std::string DirectiveHint() const;
  std::string NonNumberWordHint();
  // "No data columns found" after a heading whose lines began with text.
  std::string NoColumnsHint() const;
  // The advice under the short rows' warning.
  std::string ShortRowsHint() const;
  // A character that a "#strictdelimiter" directive can make the delimiter of these rows:
  // printable, no letter, digit, sign, quote, comment or directive mark, nor a separator.
  bool CanBeStrictDelimiter(char c) const;
  // Whether the row being read separates its fields by such a character; reads on to the
  // row's end.
  bool RowHasStrictDelimiterCandidate();
  // At a comma that is no delimiter and stands between digits: the cure of a decimal
  // comma, of a comma between fields, or of either; "" where neither reads the file.
  // Reads on from the comma.
  std::string CommaHint();
  // Gives the session's columns whose every sample is a row of their own the lines.
  void KeepRowLines();
};
