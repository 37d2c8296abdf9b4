// What "?" as DecimalSeparator or ThousandSeparator stands for: the number separators of
// the system locale, made out as characters of a data file, with the log lines that say
// which were taken and why one was not.
#pragma once
#include <string>
#include <vector>

#include "platform/FormatSettings.h"

namespace nms_LocaleSeparators {

// A locale's numbers as it writes them: its separators as UTF-8 texts (a separator may be
// more than one byte); `Group` is empty for a locale that groups no digits.
struct st_LocaleNumbers {
  std::string Name;  // as the environment names it ("de_DE.UTF-8"; "C" when none does)
  std::string Decimal;
  std::string Group;
};

// The numbers of QLocale::system(), which reads LC_ALL, LC_NUMERIC and LANG in this order
// (the first one set) and needs no generated C library locale. The C locale groups no
// digits. Qt reads the environment once, when the system locale is first used.
st_LocaleNumbers SystemLocaleNumbers();

struct st_Choice {
  // What "?" stands for: a separator of `locale` where it can be one, "." and none otherwise.
  TFormatSettings Separators;
  // One log line per "?" option, DecimalSeparator's first: a sub-line where the locale's
  // separator was taken (or the locale has none), a warning where it could not be.
  struct st_Line {
    bool Warning = false;
    std::string Text;
  };
  std::vector<st_Line> Lines;
};

// The separators "?" stands for, for the options `decimal` and `thousand` ("?" or a
// character). A data file is read byte by byte, so a separator of more than one byte is
// none. A grouping character that is a blank, one of `delimiters` (ExpectedDelimiters)
// or the decimal separator in force would join the fields of a row into one number
// ("1,2,3" reading 123): no thousand separator then. Lines only for options that are "?".
st_Choice Choose(const st_LocaleNumbers& locale, char decimal, char thousand, const std::string& delimiters);

}  // namespace nms_LocaleSeparators
