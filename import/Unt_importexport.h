// The column model of the text data import and export: scale maps, column declarations
// with their "#header" grammar, the columns of a parse with their links, the index
// sequences that drive resampling, and the writers of columns as text data and as
// MATLAB vectors.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"

class cls_Log;
class TStrings;

namespace nms_TavCommon {

// A linear map with a unit: a value v stands for Scale * v + Offset, measured in Unit.
// Copied member by member.
class cls_ScaleUnitOffset {
public:
  cls_ScaleUnitOffset() = default;
  cls_ScaleUnitOffset(double scale, std::string unit, double offset)
      : Scale(scale), Unit(std::move(unit)), Offset(offset) {}
  cls_ScaleUnitOffset(const cls_ScaleUnitOffset&) = default;
  cls_ScaleUnitOffset& operator=(const cls_ScaleUnitOffset&) = default;
  virtual ~cls_ScaleUnitOffset() = default;

  // Sets all three fields from a scale text: scale, unit and offset, each possibly empty
  // ("0.5ms+100", "10A-0.7", "ms", "-3", "2 eV"). The scale is the leading run of number
  // characters (a sign ends it unless it comes first or follows an exponent letter), the
  // unit runs up to the next sign, the offset is the rest. Numbers use the global decimal
  // separator. Raises EConvertError for a scale or offset that is no number; the fields
  // then keep their former values.
  void Parse(const std::string& text);

  // "" for a default map without unit; otherwise Scale, Unit and, when the offset is not
  // zero, the signed Offset; the numbers as the shortest texts that read back as the same
  // doubles. The unit is trimmed and what a scale text cannot carry in it (a sign, ")",
  // "]", braces, angle brackets) becomes "_"; a unit that begins with a number character
  // is set off from the scale by a blank. The text reads back to the same map.
  virtual std::string ToString() const;

  // |Scale - 1| < Eps and |Offset| < Eps; the unit is not looked at.
  bool IsDefault() const;

  double Scale = 1;
  std::string Unit;
  double Offset = 0;
};

// One index interval of a resample sequence: Start, Start + Step, ... while before End
// (End is not included). Parse gives the step the sign of the direction from Start to End.
class cls_SimpleIndexSequence {
public:
  // Two numbers "start:end" or three "start:step:end" (any number-list separator, items
  // may be sums), each rounded to a 32-bit integer. Raises EConvertError with
  // "Invalid sequence (declared with " + count + " numbers)" for other counts, and the
  // number list's own message for a bad number.
  void Parse(const std::string& text);
  // "[" + Start + ":" + Step + ":" + End + ")".
  std::string ToString() const;

  // The number of indexes the interval yields: ceil(|End - Start| / |Step|) for a step
  // that points from Start to End, 0 otherwise. A zero step counts as 1 (resampling
  // replaces it by 1).
  std::int64_t Yield() const;
  // Appends every index of the interval in order (a zero step counts as 1).
  void AppendIndexes(std::vector<std::int64_t>& indexes) const;

  std::int32_t Start = 0;
  std::int32_t End = 0;
  std::int32_t Step = 1;
};

// The intervals of the resample directives of one data session, in the order given. The
// sequence is written for one column length (its largest index) and stretched to each
// column's length by Rescale.
class cls_IndexSequence : public std::vector<cls_SimpleIndexSequence> {
public:
  // Appends one interval for every field enclosed by "[" and ")"; text outside them is
  // ignored ("[20:30)[0:20)[30:2:100)"). Raises the interval's and the field extraction's
  // errors; the intervals before the failing one stay appended.
  void Parse(const std::string& text);
  // The interval texts one after the other.
  std::string ToString() const;
  // Replaces the intervals by copies of the other's.
  void Assign(const cls_IndexSequence& other);
  // The largest Start or End of all intervals; -1 for an empty sequence.
  std::int32_t MaxIndex() const;
  // Stretches the sequence to a column of `size` samples: every Start and End becomes
  // RoundToInt(itself * size / MaxIndex()); the steps stay. A sequence whose largest
  // index is 0 or less has no length to stretch and stays as it is (the resample
  // directive refuses such sequences).
  void Rescale(std::size_t size);
  // The sum of |End - Start| / |Step| over the intervals, in integer division (an interval
  // whose span is not a multiple of its step yields one index more than it counts). A zero
  // step counts as 1.
  std::int64_t Count() const;
  // All indexes in order: each interval from Start while below End (positive step) or
  // above End (negative step). As many entries as the intervals yield.
  std::vector<std::int64_t> Indexes() const;

  // Appends source[i] to `target` for every index i, interval by interval, after
  // reserving room for them. Returns -1 when every index lies within the source;
  // otherwise the position of the first interval that reaches below 0 or past the end of
  // the source, `target` then holding the samples of the intervals before it. A zero step
  // counts as 1. Room for more than `maxSamples` samples is refused as a failed allocation
  // is: std::bad_alloc, before anything is taken.
  std::ptrdiff_t Gather(const std::vector<double>& source, std::vector<double>& target,
                        std::uint64_t maxSamples = UINT64_MAX) const;
};

}  // namespace nms_TavCommon

namespace nms_ImportExport {

class cls_WriteProgress;

// The directive keywords of the text data format (compared after lower-casing) and the
// prefixes of the complex column parts.
inline constexpr std::string_view KeyHeader = "header";
inline constexpr std::string_view KeyResample = "resample";
inline constexpr std::string_view KeySplit = "split";
inline constexpr std::string_view KeyTitle = "title";
inline constexpr std::string_view KeyXLabel = "xlabel";
inline constexpr std::string_view KeyYLabel = "ylabel";
inline constexpr std::string_view KeyXMarker = "xmarker";
inline constexpr std::string_view KeyYMarker = "ymarker";
inline constexpr std::string_view KeyTolerant = "tolerant";
inline constexpr std::string_view KeyDecimalSeparator = "decimalseparator";
inline constexpr std::string_view KeyThousandSeparator = "thousandseparator";
inline constexpr std::string_view KeyStrictDelimiter = "strictdelimiter";
inline constexpr std::string_view KeyMaxLines = "maxlines";
inline constexpr std::string_view KeyEnd = "end";
// Every keyword, in the order the directives are tried.
inline constexpr std::string_view DirectiveKeys[] = {
    KeyHeader, KeyResample, KeySplit,   KeyTitle,  KeyXLabel, KeyYLabel,   KeyXMarker,
    KeyYMarker, KeyTolerant, KeyDecimalSeparator, KeyThousandSeparator, KeyStrictDelimiter, KeyMaxLines, KeyEnd};
inline constexpr std::string_view PrefixReal = "Re";
inline constexpr std::string_view PrefixImaginary = "Im";

// What a column is. One byte; values beyond 3 are kept (and ignored by the plot).
enum ColumnType : std::uint8_t {
  ctIndependent = 0,  // an independent variable (an abscissa, not plotted)
  ctOrdinate = 1,
  ctRealPart = 2,
  ctImaginaryPart = 3,
};

// The abscissa part of a declaration.
class cls_IndependentVariable {
public:
  // Plotted against the sample index.
  bool Indexed = true;
  // The abscissa column's name; for an indexed ordinate, the name of its index axis.
  std::string Label;
  // Position of the linked column in the owning cls_Columns after ResolveLinks (the
  // abscissa of an ordinate, the imaginary partner of a real part); -1 for none.
  std::int32_t Column = -1;
  // Maps the sample index i to the abscissa Scale * i + Offset in Unit.
  nms_TavCommon::cls_ScaleUnitOffset IndexScale;
};

// One column declaration of a "#header" directive. Copied member by member.
class cls_ColumnDeclaration {
public:
  // Fills a freshly constructed declaration from the text between "<" and ">":
  // [prefix "{"] name ["(" label ["[" index scale "]"] ")"] ["[" value scale "]"] ["}"].
  // Raises Exception ("Too many fields enclosed by {}", "Empty prefix of argument enclosed
  // by {}", "Empty column label", "Unknown prefix '...'") or EConvertError (scale texts).
  void Parse(const std::string& text);
  // The declaration text including "<" and ">", readable again by cls_DataHeader::Parse.
  std::string ToString() const;
  // One sub-line of level 1 that says what the column is.
  void LogSummary(cls_Log* log) const;

  std::string Name;
  cls_IndependentVariable Abscissa;
  nms_TavCommon::cls_ScaleUnitOffset ValueScale;
  ColumnType Type = ctOrdinate;
  // Parse passed over a "(" between the abscissa part and the value part, as in
  // v(in)(time): a name that holds parentheses without the backslashes that keep them.
  bool ParenthesesPassed = false;
  // State of Parse while it runs (1 name, 2 abscissa part, 3 between parts, 4 value
  // part); no meaning afterwards.
  std::uint8_t ParseState = 0;
};

// The declarations of one "#header" directive, by value.
class cls_DataHeader : public std::vector<cls_ColumnDeclaration> {
public:
  cls_DataHeader() { Clear(); }
  // Appends one declaration per "<" ... ">" field of a "#header" argument and sets Given.
  // Raises Exception ("Header declares no columns, enclose them with <>", "Two or more
  // columns have the same name " + name, and the declaration's errors); a failing header
  // keeps the declarations before the failing one and Given stays false.
  void Parse(const std::string& text);
  void Clear();
  // "Header summary:" and one summary per declaration.
  void LogSummary(cls_Log* log) const;
  // The split argument that divides one data column among the declared columns: 1 / index
  // scale of each, joined by "|". Raises Exception "Column to be splitted must be indexed
  // ordinates" unless every declaration is an unlinked ordinate.
  std::string SplitArgument() const;

  // A header has been read.
  bool Given = false;
};

// The sample of a row whose field was empty (a strict delimiter with nothing before the
// next): it keeps the row's place in its column, so that the values after it stay with
// their rows. An IEEE not-a-number of its own bit pattern, which no number text reads as
// (the undefined value of the common services is an ordinary number that a file may hold,
// and columns made by hand may hold other not-a-numbers as ordinates); rescaling passes
// it over, resampling moves it with its row, and a track leaves its row out.
inline constexpr std::uint64_t MissingBits = 0x7FF800000000004Dull;
inline constexpr double MissingValue = std::bit_cast<double>(MissingBits);
inline bool IsMissing(double v) { return std::bit_cast<std::uint64_t>(v) == MissingBits; }

// One data column: its samples and its declaration. The samples are the vector base, so
// the parser appends with push_back, reserves ahead and trims with ShrinkToFit.
class cls_Column : public std::vector<double>, public cls_ColumnDeclaration {
public:
  // Default declaration; room reserved for `capacity` samples.
  explicit cls_Column(std::size_t capacity = 0) { reserve(capacity); }

  std::vector<double>& Samples() { return *this; }
  const std::vector<double>& Samples() const { return *this; }
  // Gives back the room reserved beyond the samples.
  void ShrinkToFit() { shrink_to_fit(); }
  // Replaces every sample v by ValueScale.Scale * v + ValueScale.Offset (unit untouched).
  void Rescale();

  // The file line of sample `row`, from 1; 0 when the parser did not keep the lines (a
  // column made otherwise, split or resampled, shorter than its session's rows, or read
  // across a block comment of several lines). The lines stay with the column when its
  // samples are moved out.
  std::uint32_t LineOfRow(std::size_t row) const;

  // Where the samples came from: the line of sample 0 (0: not known) and the lines of the
  // data part, ascending, that held no sample (empty lines, comments), shared by the
  // columns of a session.
  std::uint32_t FirstLine = 0;
  std::shared_ptr<const std::vector<std::uint32_t>> GapLines;
  // Where the header directive that declared the column stands in the file: the line and
  // character of its "#" (0: not declared by a header of the file itself).
  std::uint32_t HeaderLine = 0;
  std::uint32_t HeaderCharacter = 0;
};

// "Two or more columns have the same name " + name, raised by cls_Columns::ResolveLinks:
// `Column` is the position of the declaration that repeated the name (the later of the
// two that clash).
class EDuplicateName : public Exception {
public:
  EDuplicateName(const std::string& name, std::size_t column)
      : Exception("Two or more columns have the same name " + name), Column(column) {}
  std::size_t Column;
};

// A marker line: vertical at an abscissa (xmarker) or horizontal at an ordinate (ymarker).
struct st_Marker {
  double Value = 0;
  bool Vertical = false;
};

// The result of a parse and the source of the exports: the owned columns in order, the
// plot title, axis labels and marker lines.
class cls_Columns : public std::vector<cls_Column*> {
public:
  cls_Columns() = default;
  cls_Columns(const cls_Columns&) = delete;
  cls_Columns& operator=(const cls_Columns&) = delete;
  // Deletes every column still held.
  ~cls_Columns();

  // Sets the abscissa Column of every named column by the names (an ordinate's label, a
  // real part's own name for its imaginary partner). When no column is an ordinate, logs
  // "No ordinate declared, I'll plot all by index" and makes every column an ordinate.
  // Raises EDuplicateName "Two or more columns have the same name " + name.
  void ResolveLinks(cls_Log* log);
  // The position of the later of the two declarations that clash with column i's name.
  std::size_t RepeatOf(std::size_t i) const;
  // "Overall columns summary:" and one summary per column.
  void LogSummary(cls_Log* log) const;
  // The largest sample count of all columns; 0 without columns.
  std::size_t LongestSize() const;

  // The "#header" directive line of all columns, each declaration as it stands.
  std::string HeaderText() const;
  // Appends the whole text data: title, labels and marker lines, then the columns. The
  // delimiter 0 writes one data session per column. Any other delimiter writes delimited
  // rows under one header; columns of different lengths go to consecutive data sessions
  // of equal-length columns, so that no value moves into another column. A column without
  // samples has no row to stand in and is left out, and so are an ordinate whose abscissa
  // column is one of them (none of its rows has an abscissa) and an abscissa column whose
  // ordinates are all left out; no value is made up. The
  // declarations carry the value unit but not the value scale: the samples hold mapped
  // values already. Every number is the shortest text that reads back as exactly the same
  // double.
  // `progress` (may be null) counts every value written.
  void ToStrings(TStrings& target, char delimiter, cls_WriteProgress* progress = nullptr) const;

  std::string Title;
  std::string XLabel;
  std::string YLabel;
  std::vector<st_Marker> Markers;
  // Parser only: the number of data columns of the current data session's first row.
  std::int32_t ExpectedColumns = 0;
};

// "#" + keyword + " " + ArgumentText(value).
std::string MakeDirectiveLine(std::string_view keyword, const std::string& value);

// Texts that the parser reads back as exactly what was written. What the grammar cannot
// carry is replaced: a line end or the end-of-stream mark becomes a blank, and a "/" that
// would open a comment ("//" or "/*") becomes "_"; blanks and control characters at both
// ends are removed (the parser trims arguments).
std::string ArgumentText(const std::string& text);
// A column name as it stands in a declaration, read back as the name with its escapes
// removed: ArgumentText, and before it the characters that no declaration name carries (a
// backslash, which the grammar drops, the braces and the angle brackets, which delimit
// declarations) become "_"; then every bracket "(", ")", "[", "]" gets its backslash. ""
// when nothing is left.
std::string NameText(const std::string& name);
// An abscissa label, and the name of the column it refers to: the label part of a
// declaration ends at the first bracket and has no escape, so every bracket, brace, angle
// bracket and backslash becomes "_" (then ArgumentText). The text is the same in both
// places, so the link survives.
std::string LabelText(const std::string& label);

// Whether the samples are evenly spaced: `step` is the common difference, 0 when they are
// not or when there are fewer than 3 samples (then `first` is not set); otherwise `first`
// is sample 0. Neighbouring differences agree within SpacingTolerance, and every sample k
// is first + k * step within RangeNearTheSamples' few units in the last place. Whether a
// range written for them reads back as the samples is MatlabRangeGivesTheSamples'.
void FindStep(const std::vector<double>& samples, double& step, double& first);
bool RangeNearTheSamples(const std::vector<double>& samples, double first, double step);
// Whether the colon range (first:step:last), last being the final sample, gives back every
// sample bit for bit, their count too, both as Octave and as MATLAB evaluate it. Octave
// takes element k as first + k * step and the last one as the limit where that passes it;
// MATLAB takes the first half of them so, the second half from the limit back as
// last - (n - 1 - k) * step, and the middle one of an odd count as (first + last) / 2. A
// range is kept only where every one of these gives the sample: 0.3 against 6 x 0.05, or
// 0.95 against 1 - 0.05, would move a value. False for fewer than two samples, numbers that
// are not finite and a step of 0.
bool MatlabRangeGivesTheSamples(const std::vector<double>& samples, double first, double step);

// Abscissa k of a column plotted by index: k x scale + offset, as the frame computes it
// when it loads the column.
inline double IndexedAbscissa(std::size_t k, const nms_TavCommon::cls_ScaleUnitOffset& map) {
  return static_cast<double>(k) * map.Scale + map.Offset;
}
// Whether an index map of scale `step` and offset `first`, as its text carries the two
// numbers (cls_ScaleUnitOffset::ToString, read back with Parse), gives back every sample
// bit for bit through IndexedAbscissa. A map a few units in the last place off a sample
// (0.3 against 6 x 0.05) would move that value in a written file.
bool IndexMapGivesTheSamples(const std::vector<double>& samples, double first, double step);

// The tolerance of "the same abscissa" and "the same step" for these samples: the double
// epsilon, scaled down to the largest magnitude below 1 (a fixed tolerance of 2.2e-16
// would take tiny abscissas such as 1e-256 and 1e-253 for equal).
double SpacingTolerance(const std::vector<double>& samples);

// Appends the MATLAB text of a column: "(first:step:last)'" for evenly spaced samples
// (FindStep finds a step) that the range gives back exactly (MatlabRangeGivesTheSamples),
// otherwise
// "[" + the samples separated by `separator` + "]" ("[]" without samples). Numbers are the
// shortest texts that read back as the same doubles, always with "." as MATLAB reads them.
void ToMatlabVector(const std::vector<double>& samples, std::string& text, char separator,
                    cls_WriteProgress* progress = nullptr);

// Counts the values a long write has written and tells the percentage of `total` done
// after every 65536 of them (a large export then lets the window answer). The closure may
// be empty.
class cls_WriteProgress {
public:
  using Closure = std::function<void(int percent)>;
  static constexpr std::size_t Step = 65536;
  cls_WriteProgress(Closure closure, std::size_t total) : closure_(std::move(closure)), total_(total) {}
  void Count(std::size_t values) {
    done_ += values;
    if (done_ >= next_) Report();
  }

private:
  void Report();
  Closure closure_;
  std::size_t total_;
  std::size_t done_ = 0;
  std::size_t next_ = Step;
};

}  // namespace nms_ImportExport

// The column model is used unqualified throughout the program.
using nms_ImportExport::cls_Column;
using nms_ImportExport::cls_ColumnDeclaration;
using nms_ImportExport::cls_Columns;
using nms_ImportExport::cls_DataHeader;
using nms_ImportExport::ColumnType;
using nms_ImportExport::MakeDirectiveLine;
using nms_ImportExport::st_Marker;
