// Small text functions shared by the subsystems: trimming, splitting at a separator or
// into command-line arguments, delimited fields, escaping, identifiers and file names.
#include "common/Unt_tavcommon.h"

#include "platform/AsciiText.h"
#include "platform/FileNames.h"

namespace nms_TavCommon {

// Only characters at the two ends are cut; inner spaces and control characters stay, and a text of
// nothing else gives "".
std::string Trim(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsControlOrSpace(text[first])) ++first;
  while (last > first && IsControlOrSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Appends to `list` without clearing it and stops at the first '\0'. Pieces ended by a separator
// are trimmed, so "a, b" with ',' gives "a" then " b" as the last piece. An empty text still adds
// one empty piece.
void SplitText(std::vector<std::string>& list, const std::string& text, char separator) {
  std::string piece;
  for (char c : text) {
    if (c == '\0') break;
    if (c == separator) {
      list.push_back(Trim(piece));
      piece.clear();
    } else {
      piece += c;
    }
  }
  list.push_back(piece);
}

// Quotes toggle a quoted run and are dropped, and blanks outside quotes end an argument, so `a  "b
// c" d` gives a, b c, d. Runs of blanks add no empty arguments, and an unclosed quote makes the
// rest one argument.
void SplitArguments(std::vector<std::string>& list, const std::string& text) {
  std::string argument;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && IsSpaceOrTab(c)) {
      if (!argument.empty()) list.push_back(argument);
      argument.clear();
    } else {
      argument += c;
    }
  }
  if (!argument.empty()) list.push_back(argument);
}

// Returns only the text before the first left delimiter, drops text between and after fields, and
// appends each field trimmed: "x [a] y [ b ]" with '[' ']' returns "x " and adds "a", "b". Throws
// on a nested left delimiter or an unclosed field.
std::string ExtractDelimitedFields(std::vector<std::string>& list, const std::string& text, char left,
                                   char right) {
  std::string before, field;
  bool inField = false, fieldSeen = false;
  for (char c : text) {
    if (inField) {
      // The right delimiter is looked for first, so a pair of equal delimiters still works.
      if (c == right) {
        list.push_back(Trim(field));
        inField = false;
      } else if (c == left) {
        throw Exception(std::string("Fields enclosed by '") + left + right + "' cannot be nested");
      } else {
        field += c;
      }
    } else if (c == left) {
      inField = fieldSeen = true;
      field.clear();
    } else if (!fieldSeen) {
      before += c;
    }
  }
  if (inField) throw Exception(std::string("Missing right delimiter ") + right);
  return before;
}

// Puts a backslash before each of the six bracket characters, so "f(x)" becomes "f\(x\)".
std::string EscapeBrackets(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (std::string_view("[](){}").find(c) != std::string_view::npos) result += '\\';
    result += c;
  }
  return result;
}

// Keeps the length and replaces, one for one with '_', every character that is not an ASCII
// letter, '_' or a digit past the first place: "3d-x" gives "_d_x".
std::string ToIdentifier(const std::string& text) {
  std::string result = text;
  for (std::size_t i = 0; i < result.size(); ++i) {
    const char c = result[i];
    const bool digit = c >= '0' && c <= '9';
    if (!(IsAsciiLetter(c) || c == '_' || (digit && i > 0))) result[i] = '_';
  }
  return result;
}

std::string FileNameWithoutExtension(const std::string& path) { return WithoutExtension(FileNameOfPath(path)); }

}  // namespace nms_TavCommon
