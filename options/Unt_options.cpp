/*
 * Converts option values to and from their text in the option file, and reads, stores or resets a
 * list of options that ends at its first null pointer (a null list holds none). Each option class
 * parses text into its typed Value with FromString and writes it back with Text. String values are
 * quoted and escaped only when they would not read back as themselves. Read uses a reading pass
 * and falls back to an option's default, with a warning, when its key is missing or its text does
 * not convert. Store keeps every line the user wrote, rewrites each key and saves, calling OnStore
 * before and OnStored after, on failure as well.
 */
#include "options/Unt_options.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/Unt_log.h"
#include "options/Unt_inifile.h"
#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/FileNames.h"
#include "platform/NumberText.h"

namespace {

constexpr char kQuote = '"';

// The escapes of a quoted text, in the order in which they are applied.
struct st_Escape {
  char Character;
  char Letter;
};
// Each pair turns a character into a backslash and a letter, so a tab becomes "\t". QuoteEscaped
// applies the pairs in this order and UnquoteEscaped reverses them in the same order.
constexpr st_Escape kEscapes[] = {{' ', ' '},  {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'},
                                  {'\v', 'v'}, {'\f', 'f'}, {'\b', 'b'}, {'\a', 'a'}};

// The search resumes after each inserted replacement, so a `to` that holds `from` is not scanned
// again: replacing "a" with "aa" in "ab" gives "aab".
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0, at;
  while ((at = text.find(from, start)) != std::string::npos) {
    out.append(text, start, at - start);
    out += to;
    start = at + from.size();
  }
  out.append(text, start, std::string::npos);
  text.swap(out);
}

// The platform integer conversion; nothing may follow the digits.
std::int32_t ParseInt(const std::string& text) {
  int value = 0;
  // A trailing blank or control character is refused before conversion, so "12 " fails just as
  // "12x" does.
  bool trailingBlank = !text.empty() && IsControlOrSpace(text.back());
  if (trailingBlank || !TryStrToInt(text, value))
    throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

// A text needs quotes when it would not read back as itself: a control character would
// break or change its line, or reading would strip its enclosing quotes.
bool NeedsQuotes(const std::string& text) {
  // A lone quote is both first and last character, so `"` counts as quoted and is written as
  // `""""`.
  bool looksQuoted = !text.empty() && text.front() == kQuote && text.back() == kQuote;
  return looksQuoted || cls_Log::HasControlChars(text);
}

std::string IniText(const std::string& text) { return NeedsQuotes(text) ? QuoteEscaped(text) : text; }

}  // namespace

// ---- Texts of option values ----------------------------------------------------------

std::string BoolToString(bool value) { return value ? "true" : "false"; }

// Each channel is written in decimal, e.g. pure red gives "(255,0,0)".
std::string ColorToString(TColor color) {
  return "(" + IntToStr(GetRValue(color)) + "," + IntToStr(GetGValue(color)) + "," + IntToStr(GetBValue(color)) +
         ")";
}

TColor StringToColor(const std::string& text) {
  try {
    // Each trimmed piece is masked to its low 8 bits, so 256 reads as 0 and -1 as 255. Any
    // EConvertError on this path drops the whole triple attempt.
    const std::string bracketed = ExtractBracketed(text);
    std::vector<std::string> pieces;
    nms_TavCommon::SplitText(pieces, bracketed, ',');
    if (pieces.size() != 3) throw EConvertError("'" + bracketed + "' is not a valid RGB string");
    std::int32_t rgb[3];
    for (int i = 0; i < 3; ++i) rgb[i] = ParseInt(nms_TavCommon::Trim(pieces[i])) & 0xFF;
    return RGBColor(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                    static_cast<std::uint8_t>(rgb[2]));
  } catch (const EConvertError&) {
    // Not a triple: the whole text as a colour number, whose error reaches the caller.
  }
  // "(1,2)" fails the triple path, and then this call throws on the whole text.
  return ParseInt(text);
}

char StringToChar(const std::string& text) {
  // Exactly one byte is accepted, so a multi-byte UTF-8 character is refused.
  if (text.size() != 1) throw EConvertError("Invalid char: " + text);
  return text[0];
}

nms_TavCommon::numlist StringToNumlist(const std::string& text) {
  nms_TavCommon::numlist list;
  nms_TavCommon::StrToNumList(list, text);
  return list;
}

// Quotes inside the text are doubled first, then the whole is wrapped, then the escapes apply: a"b
// followed by a tab becomes "a""b\t".
std::string QuoteEscaped(const std::string& text) {
  std::string quoted(1, kQuote);
  for (char c : text) {
    quoted += c;
    if (c == kQuote) quoted += kQuote;
  }
  quoted += kQuote;
  for (const st_Escape& e : kEscapes) ReplaceAll(quoted, std::string(1, e.Character), std::string{'\\', e.Letter});
  return quoted;
}

std::string UnquoteEscaped(const std::string& text) {
  std::string plain;
  // Text not opening with a quote gives "". Reading stops at the first lone quote, so anything
  // after the closing quote is dropped.
  if (text.empty() || text[0] != kQuote) return plain;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == kQuote) {
      // A doubled quote adds one quote and skips its partner.
      if (i + 1 >= text.size() || text[i + 1] != kQuote) break;
      ++i;
    }
    plain += text[i];
  }
  for (const st_Escape& e : kEscapes) ReplaceAll(plain, std::string{'\\', e.Letter}, std::string(1, e.Character));
  return plain;
}

std::string QuoteIfControlChars(const std::string& text) {
  // Unlike IniText, text that merely looks quoted is left as it is.
  return cls_Log::HasControlChars(text) ? QuoteEscaped(text) : text;
}

std::string UnquoteIfQuoted(const std::string& text) {
  bool quoted = !text.empty() && text.front() == kQuote && text.back() == kQuote;
  return quoted ? UnquoteEscaped(text) : text;
}

// The opening character chooses the closer. The result lies between the opening character and the
// last closer: "(1,2,3)" gives a last closer at 7, and CopyRange(…, 2, 7) yields "1,2,3". Without
// a closer, or for any other first character, the result is "".
std::string ExtractBracketed(const std::string& text) {
  const std::string trimmed = nms_TavCommon::Trim(text);
  if (trimmed.empty()) return "";
  char closer;
  switch (trimmed[0]) {
    case '(': closer = ')'; break;
    case '[': closer = ']'; break;
    case '{': closer = '}'; break;
    default: return "";
  }
  return CopyRange(trimmed, 2, FindLastChar(trimmed, closer));
}

// The position is 1-based, matching CopyRange, and -1 means the character is absent.
int FindLastChar(const std::string& text, char c) {
  std::size_t at = text.find_last_of(c);
  return at == std::string::npos ? -1 : static_cast<int>(at) + 1;
}

// `from` is 1-based and inclusive, `to` is exclusive, and both are clamped to the length. A `from`
// of zero or less, or one not below `to`, gives "". Example: "abcdef" with 2 and 4 gives "bc".
std::string CopyRange(const std::string& text, int from, int to) {
  const long long length = static_cast<long long>(text.size());
  const long long f = std::min<long long>(from, length);
  const long long t = std::min<long long>(to, length);
  if (f <= 0 || f >= t) return "";
  return text.substr(static_cast<std::size_t>(f - 1), static_cast<std::size_t>(t - f));
}

// ---- Option values -------------------------------------------------------------------

cls_OptionValue::cls_OptionValue(const std::string& section, const std::string& key,
                                 const std::string& description, const std::string& typeText)
    : Section(section), Key(key), Description(description), TypeText(typeText) {}

// Only string options override this to add quoting.
std::string cls_OptionValue::ToIniString() { return ToString(); }

cls_OptionString::cls_OptionString(const std::string& section, const std::string& key,
                                   const std::string& description, const std::string& defaultValue)
    : cls_TypedOption(section, key, description, "String", defaultValue) {}
// The default is written with the same quoting as the value, for the comment block's {default:…}
// part.
std::string cls_OptionString::DefaultToString() { return IniText(Default); }
// A value written as `"x"` is stored as `"""x"""` and reads back as `"x"`, quotes included.
void cls_OptionString::FromString(const std::string& text) { Value = UnquoteIfQuoted(text); }
std::string cls_OptionString::ToIniString() { return IniText(Value); }
std::string cls_OptionString::Text(const std::string& value) const { return value; }

cls_OptionBool::cls_OptionBool(const std::string& section, const std::string& key, const std::string& description,
                               bool defaultValue)
    : cls_TypedOption(section, key, description, "bool", defaultValue) {}
void cls_OptionBool::FromString(const std::string& text) { Value = nms_TavCommon::StringToBool(text); }
std::string cls_OptionBool::Text(const bool& value) const { return BoolToString(value); }

cls_OptionInt::cls_OptionInt(const std::string& section, const std::string& key, const std::string& description,
                             std::int32_t defaultValue)
    : cls_TypedOption(section, key, description, "int", defaultValue) {}
// ParseInt's EConvertError reaches ReadOption, which then restores the default.
void cls_OptionInt::FromString(const std::string& text) { Value = ParseInt(text); }
std::string cls_OptionInt::Text(const std::int32_t& value) const { return IntToStr(value); }

cls_OptionTColor::cls_OptionTColor(const std::string& section, const std::string& key,
                                   const std::string& description, TColor defaultValue)
    : cls_TypedOption(section, key, description, "TColor", defaultValue) {}
void cls_OptionTColor::FromString(const std::string& text) { Value = StringToColor(text); }
std::string cls_OptionTColor::Text(const TColor& value) const { return ColorToString(value); }

cls_OptionChar::cls_OptionChar(const std::string& section, const std::string& key, const std::string& description,
                               char defaultValue)
    : cls_TypedOption(section, key, description, "char", defaultValue) {}
void cls_OptionChar::FromString(const std::string& text) { Value = StringToChar(text); }
std::string cls_OptionChar::Text(const char& value) const { return std::string(1, value); }

cls_OptionNumlist::cls_OptionNumlist(const std::string& section, const std::string& key,
                                     const std::string& description, const nms_TavCommon::numlist& defaultValue)
    : cls_TypedOption(section, key, description, "tav::numlist", defaultValue) {}
void cls_OptionNumlist::FromString(const std::string& text) {
  // Value is emptied before StrToNumList fills it, just as StringToNumlist starts from a fresh
  // list.
  Value.clear();
  nms_TavCommon::StrToNumList(Value, text);
}
std::string cls_OptionNumlist::Text(const nms_TavCommon::numlist& value) const {
  // The list is written with '|' between its numbers.
  return nms_TavCommon::NumListToStr(value, '|');
}

cls_OptionTPenStyle::cls_OptionTPenStyle(const std::string& section, const std::string& key,
                                         const std::string& description, TPenStyle defaultValue)
    : cls_TypedOption(section, key, description, "TPenStyle", defaultValue) {}
void cls_OptionTPenStyle::FromString(const std::string& text) { Value = nms_TavCommon::StrToPenStyle(text); }
std::string cls_OptionTPenStyle::Text(const TPenStyle& value) const { return nms_TavCommon::PenStyleToStr(value); }

cls_OptionTBrushStyle::cls_OptionTBrushStyle(const std::string& section, const std::string& key,
                                             const std::string& description, TBrushStyle defaultValue)
    : cls_TypedOption(section, key, description, "TBrushStyle", defaultValue) {}
void cls_OptionTBrushStyle::FromString(const std::string& text) { Value = nms_TavCommon::StrToBrushStyle(text); }
std::string cls_OptionTBrushStyle::Text(const TBrushStyle& value) const {
  return nms_TavCommon::BrushStyleToStr(value);
}

cls_OptionTShortCut::cls_OptionTShortCut(const std::string& section, const std::string& key,
                                         const std::string& description, TShortCut defaultValue)
    : cls_TypedOption(section, key, description, "TShortCut", defaultValue) {}
void cls_OptionTShortCut::FromString(const std::string& text) { Value = TextToShortCut(text); }
std::string cls_OptionTShortCut::Text(const TShortCut& value) const { return ShortCutToText(value); }

// ---- Reading and storing -------------------------------------------------------------

namespace {

// A value as the log shows it: a lone control character (the default thousand separator BEL,
// the default data delimiter TAB) reads as its ASCII name, which the log font would otherwise
// draw as a stray glyph or as blank space. The option file keeps the character itself.
std::string ShownValue(const std::string& text) {
  // The table is indexed by the character's code, 0 to 31.
  static const char* const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                                        "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  // Only a single-character value is named: "\t" shows as "TAB", while "a\t" is shown unchanged.
  if (text.size() != 1) return text;
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x20) return names[c];
  return c == 0x7F ? "DEL" : text;
}

}  // namespace

cls_Options::cls_Options(cls_Log* log) : Log(log) {}

void cls_Options::Read(cls_OptionValue* const* list, const std::string& path) {
  if (Log) Log->Entry("I/O", "Reading options from " + FileNameOfPath(path));
  // Timer slot 2 is paired with the Toc(2) in the closing log line.
  cls_Log::Tic(2);
  // The reading pass keeps only key lines. An unreadable file throws here, so OnRead is not
  // called.
  auto ini = std::make_unique<cls_IniFile>(Log, path, true);
  for (cls_OptionValue* const* option = list; option && *option; ++option) ReadOption(*ini, **option);
  if (OnRead) OnRead();
  if (Log) Log->SubEntry("Options parsed in " + cls_Log::Toc(2));
}

void cls_Options::ReadOption(cls_IniFile& ini, cls_OptionValue& option) {
  // HasKey is checked first because GetValue gives "" for a missing key as well as for an empty
  // value. A missing section is also warned about by HasKey.
  if (!ini.HasKey(option.Section, option.Key)) {
    if (Log)
      Log->Warning("Value " + AccentQuoted(option.Key) + " in section " + AccentQuoted(option.Section) +
                   " is missing, using default: " + AccentQuoted(ShownValue(option.DefaultToString())));
    option.Reset();
    return;
  }
  const std::string text = ini.GetValue(option.Section, option.Key);
  try {
    // Only EConvertError falls back to the default; other exceptions reach the caller.
    option.FromString(text);
  } catch (const EConvertError&) {
    if (Log)
      Log->Warning(option.Key + ": invalid " + option.TypeText + " " + AccentQuoted(text) +
                   ", using default: " + AccentQuoted(ShownValue(option.DefaultToString())));
    option.Reset();
  }
}

void cls_Options::Store(cls_OptionValue* const* list, const std::string& path) {
  if (Log) Log->Entry("I/O", "Storing options in " + FileNameOfPath(path));
  // OnStore runs before the file is opened, so its changes to the options go into the file.
  if (OnStore) OnStore();
  try {
    // The storing pass keeps every line of the existing file, so user comments and unknown keys
    // survive the rewrite.
    auto ini = std::make_unique<cls_IniFile>(Log, path, false);
    for (cls_OptionValue* const* option = list; option && *option; ++option) {
      cls_OptionValue& o = **option;
      // With overwrite set, existing keys are rewritten in place. New keys are appended after a
      // comment block, and consecutive options with the same description share one block, because
      // LastDescription lives on this file object across sections.
      ini->SetValue(o.Section, o.Key, o.DefaultToString(), o.Description, true, o.ToIniString());
    }
    ini->Save();
  } catch (...) {
    // What OnStore changed for the file is undone in memory before the error goes on.
    if (OnStored) OnStored();
    // Each Store calls OnStored exactly once: here before rethrowing, or after the success log
    // line.
    throw;
  }
  if (Log) Log->SubEntry("Options stored in " + FileNameOfPath(path));
  if (OnStored) OnStored();
}

void cls_Options::SetDefaults(cls_OptionValue* const* list) {
  // Uses the same null-terminated walk as Read and Store.
  for (cls_OptionValue* const* option = list; option && *option; ++option) (*option)->Reset();
}
