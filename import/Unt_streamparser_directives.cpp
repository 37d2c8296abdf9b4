// The directives of the text data format: reading a "#" line's keyword and argument and
// applying it to the parse, the current data session or the result.
#include <cmath>

#include "common/Unt_log.h"
#include "import/Unt_streamparser.h"
#include "platform/AsciiText.h"
#include "platform/NumberText.h"

namespace {

// A strict delimiter that is also the decimal or the thousand separator gives fields and
// numbers that no one can tell apart: the second of the two settings is refused, whichever
// came first (a separator of the options counts as set before the file). LF is no strict
// delimiter, NUL no thousand separator.
void RefuseSharedCharacter(char strict, char decimal, char thousand) {
  if (strict == '\n') return;
  const std::string shown = "! (" + std::string(1, strict) + ") fields and numbers cannot be told apart: ";
  if (strict == decimal)
    throw Exception("Strict delimiter and decimal separator are identical" + shown +
                    "choose another strict delimiter or decimal separator (#decimalseparator)");
  if (thousand != '\0' && strict == thousand)
    throw Exception("Strict delimiter and thousand separator are identical" + shown +
                    "choose another strict delimiter, or no thousand separator (#thousandseparator without "
                    "argument)");
}

// A thousand separator that is the decimal separator reads 0.5 as 5: the second of the two
// settings is refused, whichever came first (those of the options count as set before the
// file). NUL is no thousand separator.
void RefuseSameSeparators(char decimal, char thousand, bool decimalSecond) {
  if (thousand == '\0' || decimal != thousand) return;
  const std::string shown = "Decimal and thousand separators are identical! (" + std::string(1, decimal) +
                            ") numbers cannot be read: ";
  if (decimalSecond)
    throw Exception(shown + "\"#thousandseparator\" without argument before it leaves no thousand separator");
  throw Exception(shown + "choose another thousand separator, or none (#thousandseparator without argument)");
}

}  // namespace

void cls_StreamParser::ReadDirective() {
  struct st_Forget {
    std::uint32_t& Line;
    ~st_Forget() { Line = 0; }
  } forget{directiveLine_};
  directiveLine_ = Line;
  directiveCharacter_ = CurrentCharacter();
  ReadChar();  // the "#"
  unknownKeyword_ = nms_TavCommon::Trim(ReadWord());
  if (WordLength != Token.size()) unknownKeyword_ += "...";
  const std::string keyword = LowerAscii(unknownKeyword_);
  // The rest of a line that is no directive (a remark of another program) is not kept.
  bool known = false;
  for (std::string_view k : nms_ImportExport::DirectiveKeys) known = known || keyword == k;
  const std::string argument = nms_TavCommon::Trim(ReadArgument(known));
  ProcessDirective(keyword, argument);
}

void cls_StreamParser::ProcessDirective(const std::string& keyword, const std::string& argument) {
  using namespace nms_ImportExport;
  bool isKnown = false;
  for (std::string_view k : DirectiveKeys) isKnown = isKnown || keyword == k;
  if (!isKnown) {
    // At the "#": a remark line of another program ("# Created by ...") is long, and the
    // editor opened at its end would hide where it begins.
    unknownDirective_ = true;
    if (directiveLine_ == 0) unknownKeyword_ = keyword;
    throw nms_TavCommon::EParsingError("Unknown directive", directiveLine_ != 0 ? directiveLine_ : Line,
                                       directiveLine_ != 0 ? directiveCharacter_ : CurrentCharacter());
  }
  try {
    ApplyDirective(keyword, argument);
  } catch (const Exception& e) {
    throw nms_TavCommon::EParsingError("Invalid directive argument: " + e.Message, Line, CurrentCharacter());
  }
}

// One directive of a known keyword; logs it before its argument is used.
void cls_StreamParser::ApplyDirective(const std::string& keyword, const std::string& argument) {
  using namespace nms_ImportExport;
  auto note = [this, &argument](const char* text) {
    if (Log != nullptr) Log->SubEntry(text + argument, 0);
  };
  if (keyword == KeyHeader) {
    if (Header.Given) {
      if (Log != nullptr) Log->Warning("Ignoring multiple header " + argument, "");
      return;
    }
    note("Processing header: ");
    // Read aside: a header that fails inside the added lines must not leave half of its
    // declarations for the file's own header to add to.
    cls_DataHeader header;
    header.Parse(argument);
    Header = header;
    const bool inFile = State != 3 && directiveLine_ != 0;
    headerLine_ = inFile ? directiveLine_ : 0;
    headerCharacter_ = inFile ? directiveCharacter_ : 0;
    if (Log != nullptr) Header.LogSummary(Log);
  } else if (keyword == KeyResample) {
    note("Found resample directive: ");
    AddResampleSequence(argument);
  } else if (keyword == KeySplit) {
    note("Found split directive: ");
    AddSplitFractions(argument);
  } else if (keyword == KeyTitle) {
    note("Setting title: ");
    Result.Title = argument;
  } else if (keyword == KeyXLabel) {
    note("Setting x label: ");
    Result.XLabel = argument;
  } else if (keyword == KeyYLabel) {
    note("Setting y label: ");
    Result.YLabel = argument;
  } else if (keyword == KeyXMarker) {
    note("Setting x marker: ");
    AddMarker(argument, true);
  } else if (keyword == KeyYMarker) {
    note("Setting y marker: ");
    AddMarker(argument, false);
  } else if (keyword == KeyTolerant) {
    note("Setting tolerant flag: ");
    Tolerant = nms_TavCommon::StringToBool(argument);
  } else if (keyword == KeyDecimalSeparator) {
    note("Setting decimal separator: ");
    const char decimal = StrToChar(argument);
    RefuseSameSeparators(decimal, ThousandSeparator, true);
    RefuseSharedCharacter(StrictDelimiter, decimal, ThousandSeparator);
    DecimalSeparator = decimal;
    BuildClasses();
  } else if (keyword == KeyThousandSeparator) {
    note("Setting thousand separator: ");
    const char thousand = argument.empty() ? '\0' : StrToChar(argument);
    RefuseSameSeparators(DecimalSeparator, thousand, false);
    RefuseSharedCharacter(StrictDelimiter, DecimalSeparator, thousand);
    ThousandSeparator = thousand;
  } else if (keyword == KeyStrictDelimiter) {
    note("Setting strict delimiter: ");
    const char strict = StrToChar(argument);
    RefuseSharedCharacter(strict, DecimalSeparator, ThousandSeparator);
    StrictDelimiter = strict;
  } else if (keyword == KeyMaxLines) {
    note("Setting maximum lines: ");
    MaxLines = StrToInt(argument);
  } else {  // end
    if (Log != nullptr) Log->SubEntry("End directive encountered", 0);
    State = 7;
  }
}

// Appends the fractions and divides all of the session's by their sum. Fractions that
// are negative or not finite, or a sum that is not above zero, would give slices of
// negative or unbounded size: refused, each with its own reason. A refused argument
// changes nothing (the added lines go on after a failure).
void cls_StreamParser::AddSplitFractions(const std::string& argument) {
  nms_TavCommon::numlist fractions = SplitFractions;
  nms_TavCommon::StrToNumList(fractions, argument);
  double sum = 0;
  for (double f : fractions) {
    if (!std::isfinite(f)) throw Exception("Split fractions must be finite");
    if (f < 0) throw Exception("Split fractions must not be negative");
    sum += f;
  }
  if (!std::isfinite(sum)) throw Exception("Split fractions must be finite");
  if (!(sum > 0)) throw Exception("Split fractions must add up to more than 0");
  for (double& f : fractions) f /= sum;
  SplitFractions = std::move(fractions);
}

// Appends the intervals. A sequence whose largest index is 0 or less has no length to be
// stretched to a column: refused. A refused argument changes nothing.
void cls_StreamParser::AddResampleSequence(const std::string& argument) {
  nms_TavCommon::cls_IndexSequence sequence;
  sequence.Assign(Sequence);
  sequence.Parse(argument);
  if (sequence.MaxIndex() <= 0)
    throw Exception("Resample sequence must reach an index above 0 (largest index " +
                    std::to_string(sequence.MaxIndex()) + ")");
  Sequence.Assign(sequence);
}

void cls_StreamParser::AddMarker(const std::string& argument, bool vertical) {
  st_Marker marker;
  marker.Value = StrToFloat(argument);
  marker.Vertical = vertical;
  Result.Markers.push_back(marker);
}
