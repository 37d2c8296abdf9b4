/*
 * Works out what "?" means for the two separator options. SystemLocaleNumbers gathers the locale's
 * name from the environment and its decimal and group separators from QLocale; Choose then checks
 * each separator whose option is "?" against how a data file is read byte by byte, filling
 * st_Choice with the separators taken and one log line per such option. The decimal decision comes
 * first because the thousand check compares against the decimal separator in force.
 */
#include "shell/actions/Unt_localeseparators.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <cstdint>

#include "options/Unt_inifile.h"

namespace nms_LocaleSeparators {

st_LocaleNumbers SystemLocaleNumbers() {
  st_LocaleNumbers numbers;
  // The name only serves the log: the first of the three variables that is set and non-empty, "C"
  // when none is; the separators come from QLocale either way.
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const QByteArray value = qgetenv(variable);
    if (!value.isEmpty()) {
      numbers.Name = value.toStdString();
      break;
    }
  }
  if (numbers.Name.empty()) numbers.Name = "C";
  const QLocale system = QLocale::system();
  numbers.Decimal = system.decimalPoint().toStdString();
  // The C locale and a locale that omits group separators leave Group empty, which Choose reports
  // as grouping no digits.
  if (system.language() != QLocale::C && !system.numberOptions().testFlag(QLocale::OmitGroupSeparator))
    numbers.Group = system.groupSeparator().toStdString();
  return numbers;
}

namespace {

// The code points of a UTF-8 text as "U+202F", several joined by blanks (a separator that
// is a space of some kind shows nothing in the log).
std::string CodePoints(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string shown;
  for (const auto code : QString::fromStdString(text).toUcs4()) {
    std::string digits;
    // Upper-case hex with at least four digits: 0xA0 gives "U+00A0", 0x202F "U+202F", 0x1F600
    // "U+1F600"; the loop stops once the value is used up and four digits stand.
    for (auto rest = static_cast<std::uint32_t>(code); rest != 0 || digits.size() < 4; rest >>= 4)
      digits.insert(digits.begin(), hex[rest & 0xF]);
    shown += (shown.empty() ? "U+" : " U+") + digits;
  }
  return shown;
}

// A character that a data file gives another meaning: digits, signs and exponent letters
// belong to numbers, "#" begins a directive, "/" a comment; control characters and blanks
// end lines or delimit fields.
bool OtherMeaning(char c) {
  // u >= 0x7F takes in DEL and every non-ASCII byte.
  const auto u = static_cast<unsigned char>(c);
  return u <= 0x20 || u >= 0x7F || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E' || c == 'e' ||
         c == '#' || c == '/';
}

std::string Shown(char c) { return AccentQuoted(std::string(1, c)); }

}  // namespace

st_Choice Choose(const st_LocaleNumbers& locale, char decimal, char thousand, const std::string& delimiters) {
  st_Choice choice;
  auto take = [&choice](const std::string& text) { choice.Lines.push_back({false, text}); };
  auto refuse = [&choice](const std::string& text) { choice.Lines.push_back({true, text}); };
  const std::string from = "the system locale " + locale.Name;
  // A refusal leaves Separators.DecimalSeparator untouched, and its warning names "." as what is
  // taken.
  if (decimal == '?') {
    const std::string prefix = "DecimalSeparator " + AccentQuoted("?") + " takes ";
    if (locale.Decimal.size() != 1)
      refuse(prefix + Shown('.') + ": the decimal separator of " + from + ", " +
                               CodePoints(locale.Decimal) + ", is more than one byte");
    else if (OtherMeaning(locale.Decimal[0]))
      refuse(prefix + Shown('.') + ": the decimal separator of " + from + ", " +
                               Shown(locale.Decimal[0]) + ", has another meaning in data files");
    else {
      choice.Separators.DecimalSeparator = locale.Decimal[0];
      take(prefix + Shown(locale.Decimal[0]) + " from " + from);
    }
  }
  if (thousand == '?') {
    const std::string prefix = "ThousandSeparator " + AccentQuoted("?") + " takes ";
    // The decimal the thousand separator must differ from: the option's own character, "." for 0,
    // or for "?" what was just chosen. With a locale of decimal "," and group ".", two "?" options
    // give "," and "."; an option decimal "." with that locale makes the group equal to it,
    // refused.
    const char inForce = decimal == '?' ? choice.Separators.DecimalSeparator : decimal == 0 ? '.' : decimal;
    const std::string groups = ": " + from + " groups digits with ";
    // A locale that groups no digits gives a sub-line, not a warning, and no thousand separator.
    if (locale.Group.empty()) {
      take(prefix + "none: " + from + " groups no digits");
    } else if (locale.Group.size() != 1) {
      refuse(prefix + "none" + groups + CodePoints(locale.Group) + ", more than one byte");
    } else {
      const char group = locale.Group[0];
      const auto u = static_cast<unsigned char>(group);
      // Checks in this order: blank or delimiter, then the decimal in force, then other meanings;
      // a "," group with "," among the delimiters is reported as a delimiter.
      if (u <= 0x20 || delimiters.find(group) != std::string::npos)
        refuse(prefix + "none" + groups + Shown(group) +
                                 ", a data delimiter (ExpectedDelimiters or a blank)");
      else if (group == inForce)
        refuse(prefix + "none" + groups + Shown(group) + ", the decimal separator");
      else if (OtherMeaning(group))
        refuse(prefix + "none" + groups + Shown(group) + ", which has another meaning in data files");
      else {
        choice.Separators.ThousandSeparator = group;
        take(prefix + Shown(group) + " from " + from);
      }
    }
  }
  return choice;
}

}  // namespace nms_LocaleSeparators
