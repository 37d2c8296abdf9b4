// Reads plain rows of a data part at full speed: lines of exactly the session's count of
// short numbers between delimiters, each line ended by CR, LF, CR LF or LF CR. It stops,
// consuming nothing of it, at the start of the first line that holds anything else (a
// comment, a directive, an empty line, a short or long row, a number of more than 19
// digits or without any, a character of no number, the end of the bytes), so
// that the data loop of the parser, which knows every rule, takes that line from its start.
// What it reads it reads exactly as that loop does: the same numbers, the same doubles
// (the number reader's), the same line ends. Runs on any thread: it touches only its
// arguments.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "import/Unt_numberreader.h"

namespace nms_RowReader {

// The syntax of the rows, taken from the parser's settings.
struct st_RowSyntax {
  // Per byte: ccNumber (a number begins or goes on), ccSkip (a delimiter that the loose
  // data loop passes over), as the parser's class table has them.
  const std::uint8_t* Classes = nullptr;
  std::uint8_t NumberClass = 0;
  std::uint8_t SkipClass = 0;
  char Decimal = '.';
  // The thousand separator as an unsigned byte; 256 when there is none.
  unsigned Thousand = 256;
  // The strict delimiter; 0 for loose rows (any run of delimiters between numbers).
  char Strict = 0;
  std::uint32_t Columns = 1;
};

// Where the reading stopped: the start of a line (its first character and the byte after
// it), after `Rows` complete lines.
struct st_RowsRead {
  std::size_t Rows = 0;
  char Current = 0;
  const char* Next = nullptr;
};

namespace detail {

constexpr char CR = '\r';
constexpr char LF = '\n';
// Stands for "no byte": the bytes ended. Also what the parser takes for the end of the text.
constexpr char NoByte = 0x04;

// The steps below are inlined into the row loop: its state then stays in registers.

inline bool IsDigit(char c) { return static_cast<unsigned>(c - '0') < 10u; }

[[gnu::always_inline]] inline void Advance(char& c, const char*& p, const char* end) { c = p != end ? *p++ : NoByte; }

// The bytes at p as one little-endian word.
[[gnu::always_inline]] inline std::uint64_t Load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// How many of the word's bytes, from its first, are digits (0 to 8).
[[gnu::always_inline]] inline int DigitRun(std::uint64_t v) {
  const std::uint64_t high = (v & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u;
  const std::uint64_t low = ((v & 0x0F0F0F0F0F0F0F0Fu) + 0x0606060606060606u) & 0x1010101010101010u;
  const std::uint64_t other = high | low;  // not zero in every byte that is no digit
  return other == 0 ? 8 : __builtin_ctzll(other) / 8;
}

// The value of the word's first `n` (1 to 8) bytes, all digits.
[[gnu::always_inline]] inline std::uint64_t DigitsValue(std::uint64_t v, int n) {
  v = (v - 0x3030303030303030u) << (8 * (8 - n));  // leading zeros in front
  v = v * 10 + (v >> 8);
  return (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
          (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
         32;
}

constexpr std::uint64_t Pow10u[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Digits from `c` on into the mantissa, eight at a time where eight bytes are there to
// look at; `count` counts every digit, leading zeros too. False past 19 digits (a zero
// run at the front of a longer number included: left to the number reader).
[[gnu::always_inline]] inline bool ReadDigits(char& c, const char*& p, const char* end, std::uint64_t& mantissa, int& count, int& digits) {
  digits = 0;
  while (IsDigit(c)) {
    if (count == 19) return false;
    mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
    ++count;
    ++digits;
    while (end - p >= 8) {
      const std::uint64_t v = Load8(p);
      const int n = DigitRun(v);
      if (n == 0) break;
      if (count + n > 19) return false;
      mantissa = mantissa * Pow10u[n] + DigitsValue(v, n);
      count += n;
      digits += n;
      p += n;
      if (n < 8) break;
    }
    Advance(c, p, end);
  }
  return true;
}

// The number that begins at `c`, as the parser's number reader takes it: sign, integer
// digits with thousand separators where they group them, decimal separator and fraction,
// exponent (its digits capped as the reader caps them). True with the value when it fits
// this reader (digits, at most 19 of them, an exponent mark followed by digits); `c` and
// `p` then stand at the first character after it.
[[gnu::always_inline]] inline bool ReadNumber(const st_RowSyntax& s, char& c, const char*& p, const char* end, double& value) {
  bool negative = false;
  if (c == '-') {
    negative = true;
    Advance(c, p, end);
  } else if (c == '+') {
    Advance(c, p, end);
  }
  std::uint64_t mantissa = 0;
  int count = 0;
  int run = 0;
  std::int64_t x = 0;
  if (s.Thousand == 256) {
    if (!ReadDigits(c, p, end, mantissa, count, run)) return false;
  } else {
    // Separators only where they group digits, as the number reader has them; anywhere
    // else the number is left to that reader, which raises its error.
    const bool zeroFirst = c == '0';
    bool separated = false;
    int group = 0;
    while (IsDigit(c)) {
      if (count == 19) return false;
      if (++group > 3 && separated) return false;
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      ++count;
      Advance(c, p, end);
      if (static_cast<unsigned char>(c) == s.Thousand) {
        if (separated ? group < 2 : group > 3 || zeroFirst) return false;
        separated = true;
        group = 0;
        Advance(c, p, end);
      }
    }
    if (separated && group != 3) return false;
  }
  if (c == s.Decimal) {
    Advance(c, p, end);
    if (!ReadDigits(c, p, end, mantissa, count, run)) return false;
    x = -run;
  }
  if (c == 'E' || c == 'e') {
    Advance(c, p, end);
    bool expNegative = false;
    if (c == '-') {
      expNegative = true;
      Advance(c, p, end);
    } else if (c == '+') {
      Advance(c, p, end);
    }
    if (!IsDigit(c)) return false;
    std::int64_t exponent = 0;
    while (IsDigit(c)) {
      if (exponent < 1000000000) exponent = exponent * 10 + (c - '0');
      Advance(c, p, end);
    }
    x += expNegative ? -exponent : exponent;
  }
  if (count == 0) return false;
  value = cls_DecimalDigits::ShortValue(negative, mantissa, x);
  return true;
}

// The line end at `c` (CR or LF, with its partner after it) and the first character of the
// next line; false when the bytes end before that character.
[[gnu::always_inline]] inline bool LineEnd(char& c, const char*& p, const char* end) {
  const char partner = c == CR ? LF : CR;
  if (p == end) return false;
  if (*p == partner && ++p == end) return false;
  c = *p++;
  return true;
}

}  // namespace detail

// Reads complete plain lines from the line start `current` (its byte) and `next` (the
// byte after it) on, the bytes ending at `end`, at most `maxRows` of them, and no line that
// begins at or after `stopAt`. Every value goes to sink.Put(column, value); sink.EndRow()
// after each line; sink.Drop(count) takes back the values put for a line that turns out
// not to be plain. A line that begins with CR or LF (an empty one) is not read.
template <class Sink>
st_RowsRead ReadRows(const st_RowSyntax& s, char current, const char* next, const char* end, const char* stopAt,
                     std::size_t maxRows, Sink& sink) {
  using namespace detail;
  st_RowsRead done{0, current, next};
  char c = current;
  const char* p = next;
  const std::uint8_t* classes = s.Classes;
  auto is = [classes](char ch, std::uint8_t cls) { return (classes[static_cast<unsigned char>(ch)] & cls) != 0; };
  while (done.Rows < maxRows && c != CR && c != LF) {
    std::uint32_t column = 0;
    if (s.Strict == 0) {
      for (;;) {
        if (is(c, s.NumberClass)) {
          double value;
          if (column == s.Columns || !ReadNumber(s, c, p, end, value)) break;
          sink.Put(column++, value);
        } else if (is(c, s.SkipClass)) {
          Advance(c, p, end);
        } else {
          break;
        }
      }
    } else {
      for (;;) {
        while (c == ' ' || c == '\t') Advance(c, p, end);
        double value;
        if (!is(c, s.NumberClass) || !ReadNumber(s, c, p, end, value)) break;
        sink.Put(column++, value);
        while (c == ' ' || c == '\t') Advance(c, p, end);
        if (column == s.Columns || c != s.Strict) break;
        Advance(c, p, end);
      }
    }
    if (column != s.Columns || (c != CR && c != LF) || !LineEnd(c, p, end)) {
      sink.Drop(column);
      break;
    }
    sink.EndRow();
    ++done.Rows;
    done.Current = c;
    done.Next = p;
    if (p - 1 >= stopAt) break;
  }
  return done;
}

}  // namespace nms_RowReader
