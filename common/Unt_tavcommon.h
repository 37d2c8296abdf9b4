// The shared conventions and small helpers of every subsystem: the undefined value and the
// tolerances, number texts and lists, text splitting, style and font texts, system
// services (resources, shell, environment, files) and the base of the parse errors.
//
// Math errors: on this platform the math library shows no message and stops nothing, and
// the floating-point exceptions are masked by default, so doubles flow silently through
// undefined operations; the consumers test for NaN (the undefined value) and Eps.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Graphics.h"

namespace nms_TavCommon {

// ---- Numeric conventions -------------------------------------------------------------

inline constexpr std::int32_t MaxInt = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t MinInt = std::numeric_limits<std::int32_t>::min();
inline constexpr double MaxDouble = std::numeric_limits<double>::max();
// 2^-52: a double counts as zero below it, two doubles as equal when they differ by less
// (always an absolute tolerance).
inline constexpr double Eps = std::numeric_limits<double>::epsilon();
// The smallest value accepted on a logarithmic axis.
inline constexpr double MinLogValue = 100.0 / MaxDouble;
// Stands for an unbounded value.
inline constexpr double Huge = 1e200;
// The undefined value: an ordinary finite double (bit pattern 0x6B233A1250817856), not an
// IEEE not-a-number. Consumers compare with it by exact equality before using a value.
inline constexpr double NaN = 1.2345678912345678e+208;

// A list of doubles (number-list options, tick steps, split arguments).
using numlist = std::vector<double>;

// v itself when |v| >= Eps, otherwise Eps with the sign of v (zero counts as positive):
// the guard of every divisor or span.
double NonZero(double v);

// The rounding of every data-to-pixel mapping: clamps into [MinInt, MaxInt] (an IEEE
// not-a-number gives MaxInt), then rounds half away from zero, exactly.
std::int32_t RoundToInt(double v);

// "NaN" for the undefined value or an IEEE not-a-number, otherwise the general float
// format with `precision` significant digits (held within 2 to 18). `digits` does not
// change the text in this format.
std::string NumberToText(double value, int precision, int digits);

// A number that may be written as a sum of terms ("1+2-0.5" is 2.5; the sign after an
// exponent's "E" belongs to the exponent). Raises EConvertError for a bad or empty term.
double StrToFloatSum(const std::string& text);

// Appends the numbers of `text` to `list`. The separator is the first character that is
// neither part of a number nor a blank or tab ("|" when there is none); every piece is
// trimmed and read with StrToFloatSum. A bad piece raises EConvertError with
// "Invalid number '" + piece + "' in position " + index (from 0); the values before it
// stay appended.
void StrToNumList(numlist& list, const std::string& text);

// Each value as NumberToText(value, 6, 3), joined by `separator`; "" for an empty list.
std::string NumListToStr(const numlist& list, char separator);

// The colon range of the MATLAB writers: "(" + first + ":" + step + ":" + last + ")", each
// number as the shortest text that reads back as the same double, always with "." (MATLAB's
// decimal separator, whatever the program's own is).
std::string RangeToStr(double first, double step, double last);

// "true", "1", "yes" and "false", "0", "no", exactly (case-sensitive, untrimmed). Anything
// else raises EConvertError with "'" + text + "' is not a valid boolean value".
bool StringToBool(const std::string& text);

// A value from lo up to, not including, hi; lo when hi equals lo. For hi < lo the count
// of values is lo - hi as well, counted upward from lo (and never past MaxInt). Seeds
// the generator with the time in seconds on its own first call.
int RandomInt(int hi, int lo);

// One of lo, lo + step, ..., lo + (n - 1) * step with n = |trunc((hi - lo) / step)|; lo when
// n is 0, the step is 0 or the quotient is not finite. Seeds on its own first call.
double RandomDouble(const double& hi, const double& lo, const double& step);

// For tests: forgets that the four random functions have seeded the generator, so the next
// call of each seeds it again from the installed clock's time (a scripted clock makes the
// sequence known), whatever ran before.
void ResetRandomSeeding();

// ---- Text utilities ------------------------------------------------------------------

// Removes leading and trailing blanks and control characters (bytes <= 0x20, unsigned).
std::string Trim(const std::string& text);

// Appends the pieces of `text` between `separator`s: every piece before a separator
// trimmed, the last one as it stands. An empty text gives one empty piece. A zero
// character ends the text.
void SplitText(std::vector<std::string>& list, const std::string& text, char separator);

// Appends the arguments of a command line: blanks and tabs separate, double quotes group
// (and are dropped); empty arguments are never appended.
void SplitArguments(std::vector<std::string>& list, const std::string& text);

// Appends every field enclosed by `left` ... `right` (trimmed) and returns the text before
// the first field. Raises Exception with "Fields enclosed by '" + left + right +
// "' cannot be nested" or "Missing right delimiter " + right; the fields found before
// stay appended.
std::string ExtractDelimitedFields(std::vector<std::string>& list, const std::string& text, char left,
                                   char right);

// Puts a backslash before every character of "[](){}".
std::string EscapeBrackets(const std::string& text);

// Same length; every character that is not a letter A-Z/a-z, "_" or a non-leading digit
// becomes "_".
std::string ToIdentifier(const std::string& text);

// The file name after the last "/", cut before its last "."; the whole name when it has
// no ".".
std::string FileNameWithoutExtension(const std::string& path);

// ---- Style texts, fonts and drawing utilities ----------------------------------------

// "___", "_ _", "...", "_._", "_..", "" and "|_|"; "??" outside the table.
std::string PenStyleToStr(TPenStyle style);
// The trimmed text compared exactly; "" gives psClear. Raises EConvertError with the
// trimmed text + " is not a valid TPenStyle".
TPenStyle StrToPenStyle(const std::string& text);

// "##", "", "==", "||", "\\\\", "//", "++" and "xx"; "??" outside the table.
std::string BrushStyleToStr(TBrushStyle style);
// The trimmed, lower-cased text compared; "" gives bsClear. Raises EConvertError with
// that text + " is not a valid TBrushStyle".
TBrushStyle StrToBrushStyle(const std::string& text);

// name + "," + size + "," + "0x" + colour (upper-case hex, at least six digits) and, when
// the font has a style, "," + the letters of b, i, u, s.
std::string FontToStr(const TFont& font);
// Reads as many of name, size, colour and style letters as the text gives; the missing
// trailing ones leave the font as it was (a colour given clears the style first). Nothing
// happens for a null font. A size or colour that is not an integer raises EConvertError;
// what was set before it stays set.
void StrToFont(const std::string& text, TFont* font);

// True when name (case-sensitive), size, colour, pitch or character set differ; the style
// is not compared.
bool FontsDiffer(const TFont& a, const TFont& b);

// A random colour, pmCopy and a random solid or dashed style for the pen of a canvas.
void RandomPen(TPen& pen);
// A random colour and style (solid or a hatch, never clear) for the brush of a canvas.
void RandomBrush(TBrush& brush);

// ---- System services -----------------------------------------------------------------

// The string resource `id`, cut to 511 characters. When it is missing or empty: a warning
// beep, an error box captioned with the application title, and "".
std::string LoadResString(int id);

// Installs the program's cursor resource `id` as the screen cursor of slot `index`. When
// the resource is missing: the same warning beep and error box, and the slot keeps its
// cursor.
void LoadResCursor(std::int16_t index, int id);

// Opens a file or address with the desktop's default program; "" on success, otherwise
// the sentence of ShellExecuteErrorText.
std::string ShellOpen(const std::string& file, const std::string& parameters);

// "" for codes below 0 or above 32; otherwise the sentence of the shell's result code.
std::string ShellExecuteErrorText(int code);

// Replaces every %NAME% by the value of the environment variable NAME; references to
// undefined variables and a lone "%" stay as they are.
std::string ExpandEnvironment(const std::string& text);

// Deletes the regular files (dot-files included) of `folder`, not of its subfolders, whose
// names match `mask` ("*" and "?"; "*.*" matches every name). Files that cannot be
// deleted are passed over silently; a missing folder deletes nothing.
void DeleteFiles(const std::string& folder, const std::string& mask);

// Appends folder + "/" + name for every entry matching `mask`, in name order (byte order).
// With `descend`, a matching folder is not appended but searched with the same mask, its
// entries appended at that point; a folder already visited (through a link) is not
// searched again. A missing folder appends nothing.
void ListFiles(std::vector<std::string>& list, const std::string& folder, const std::string& mask,
               bool descend);

// ---- Parse error base ----------------------------------------------------------------

// An error at a line and character of a text. Its message reads ClassText() + " in " +
// PositionText() + " : " + text. A subclass overrides ClassText and sets its final
// message in its own constructor with ComposeMessage, so that the text of the most
// derived class appears.
class EParsingError : public Exception {
public:
  EParsingError(const std::string& text, std::uint32_t line, std::uint32_t character);
  EParsingError(const EParsingError&) = default;
  EParsingError& operator=(const EParsingError&) = default;
  ~EParsingError() override = default;

  // "EParserError" for this class.
  virtual std::string ClassText() const;
  // "Line " + Line + ", Character " + Character (unsigned decimals).
  virtual std::string PositionText() const;
  std::string FullMessage(const std::string& text) const;

  std::uint32_t Line = 0;
  std::uint32_t Character = 0;
  // One line that tells the likely cure, where the cause is plain (a character that is no
  // delimiter, a heading line read as data, a row of another field count); empty
  // otherwise. Not part of Message: the reader of the error shows it on a line of its own.
  std::string Hint;

protected:
  // Message := FullMessage(text), with the ClassText of the object as it is now.
  void ComposeMessage(const std::string& text) { Message = FullMessage(text); }
};

}  // namespace nms_TavCommon
