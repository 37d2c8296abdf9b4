// Texts of numbers: reading and writing integers and doubles under our own grammar.
// Never goes through printf, strtod or streams (they follow the C locale, which Qt sets
// from the environment); uses std::to_chars/std::from_chars.
#pragma once
#include <cstdint>
#include <string>

// Text to double with the global decimal separator: optional blanks around, optional
// sign, digits with at most one decimal separator, optional exponent "E"/"e" with sign.
// The result is the nearest double. Raises EConvertError for any other text and for a
// value outside the finite range.
double StrToFloat(const std::string& text);
bool TryStrToFloat(const std::string& text, double& value);

// Text to 32-bit integer: optional blanks around, then an optional sign and decimal digits,
// or one to eight hexadecimal digits (leading zeros count) after "0x", "0X", "x", "X" or
// "$", without a sign. Raises EConvertError when the text is not of that form or a decimal
// value leaves the 32-bit range (hexadecimal texts wrap into the signed range, so
// "0xFFFFFFFF" is -1).
int StrToInt(const std::string& text);
bool TryStrToInt(const std::string& text, int& value);

std::string IntToStr(long long value);
// Upper-case hexadecimal with at least `digits` digits; the 32 bits of the value as unsigned.
std::string IntToHex(std::uint32_t value, int digits);

// The general float format: `precision` significant digits (held within 2 to 18), the
// exact decimal expansion rounded half away from zero, trailing zeros dropped; fixed
// notation for 1e-4 <= |v| < 10^precision, otherwise d.dddE[-]x. Zero is "0", infinities
// "INF" and "-INF", an IEEE not-a-number "NAN". Uses the global decimal separator.
std::string FormatGeneral(double value, int precision);
// The same with a given decimal separator (writers of formats that always use ".").
std::string FormatGeneral(double value, int precision, char decimalSeparator);

// The shortest text that reads back as exactly the same double: the fewest significant
// digits that do (at most 17), laid out as FormatGeneral lays out precision 15 (fixed
// notation for 1e-4 <= |v| < 1e15, otherwise d.dddE[-]x). Negative zero is "-0", so that
// it reads back with its sign. Texts of data that are read again use it; display texts
// keep FormatGeneral and its precision.
std::string FormatRoundTrip(double value, char decimalSeparator);
// The same with the global decimal separator.
std::string FormatRoundTrip(double value);

// The platform's plain float-to-text: the general format with precision 15.
std::string FloatToStr(double value);
