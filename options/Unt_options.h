// Typed option values and their texts in the option file, and the reading, storing and
// resetting of a list of them (warnings and defaults for every missing or bad value).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/Unt_tavcommon.h"
#include "platform/Graphics.h"
#include "platform/ShortCuts.h"

class cls_IniFile;
class cls_Log;

// One option: where it lives in the option file, what it means, the name of its type
// (shown in the invalid-value warning) and the five conversions. `Value` and `Default`
// belong to the value classes. Options are plain members of their owner, never deleted
// through this base (hence the protected destructor).
class cls_OptionValue {
public:
  cls_OptionValue(const std::string& section, const std::string& key, const std::string& description,
                  const std::string& typeText);
  cls_OptionValue(const cls_OptionValue&) = delete;
  cls_OptionValue& operator=(const cls_OptionValue&) = delete;

  // Value := a copy of Default.
  virtual void Reset() = 0;
  // Default in the option-file form.
  virtual std::string DefaultToString() = 0;
  // Parses the text into Value. A bad text raises EConvertError and leaves Value
  // unspecified; the caller then calls Reset.
  virtual void FromString(const std::string& text) = 0;
  // Value in plain form.
  virtual std::string ToString() = 0;
  // Value in the option-file form: ToString, except for text options.
  virtual std::string ToIniString();

  std::string Section;
  std::string Key;
  std::string Description;  // "" writes no comment
  std::string TypeText;

protected:
  ~cls_OptionValue() = default;
};

// The typed Value and Default shared by the nine value classes.
template <class T>
class cls_TypedOption : public cls_OptionValue {
public:
  cls_TypedOption(const std::string& section, const std::string& key, const std::string& description,
                  const std::string& typeText, const T& defaultValue)
      : cls_OptionValue(section, key, description, typeText), Value(defaultValue), Default(defaultValue) {}
  void Reset() override { Value = Default; }
  std::string DefaultToString() override { return Text(Default); }
  std::string ToString() override { return Text(Value); }

  T Value;
  T Default;

protected:
  ~cls_TypedOption() = default;
  virtual std::string Text(const T& value) const = 0;
};

// "String": read unquoted when quoted; written quoted when it holds a control character
// or would otherwise be taken for a quoted text on reading.
class cls_OptionString : public cls_TypedOption<std::string> {
public:
  cls_OptionString(const std::string& section, const std::string& key, const std::string& description,
                   const std::string& defaultValue);
  std::string DefaultToString() override;
  void FromString(const std::string& text) override;
  std::string ToIniString() override;

protected:
  std::string Text(const std::string& value) const override;
};

// "bool": "true"/"false"; reads "true", "1", "yes", "false", "0", "no" exactly.
class cls_OptionBool : public cls_TypedOption<bool> {
public:
  cls_OptionBool(const std::string& section, const std::string& key, const std::string& description,
                 bool defaultValue);
  void FromString(const std::string& text) override;

protected:
  std::string Text(const bool& value) const override;
};

// "int": decimal text; reads decimal or hexadecimal ("$", "x", "0x").
class cls_OptionInt : public cls_TypedOption<std::int32_t> {
public:
  cls_OptionInt(const std::string& section, const std::string& key, const std::string& description,
                std::int32_t defaultValue);
  void FromString(const std::string& text) override;

protected:
  std::string Text(const std::int32_t& value) const override;
};

// "TColor": "(r,g,b)"; reads bracketed triples or a plain colour number.
class cls_OptionTColor : public cls_TypedOption<TColor> {
public:
  cls_OptionTColor(const std::string& section, const std::string& key, const std::string& description,
                   TColor defaultValue);
  void FromString(const std::string& text) override;

protected:
  std::string Text(const TColor& value) const override;
};

// "char": one character, written raw even when it is a control character.
class cls_OptionChar : public cls_TypedOption<char> {
public:
  cls_OptionChar(const std::string& section, const std::string& key, const std::string& description,
                 char defaultValue);
  void FromString(const std::string& text) override;

protected:
  std::string Text(const char& value) const override;
};

// "tav::numlist": numbers joined by "|"; reads any separator StrToNumList accepts.
class cls_OptionNumlist : public cls_TypedOption<nms_TavCommon::numlist> {
public:
  cls_OptionNumlist(const std::string& section, const std::string& key, const std::string& description,
                    const nms_TavCommon::numlist& defaultValue);
  // Value is emptied first; on a bad item it keeps the numbers before it.
  void FromString(const std::string& text) override;

protected:
  std::string Text(const nms_TavCommon::numlist& value) const override;
};

// "TPenStyle": "___", "_ _", "...", "_._", "_..", "" and "|_|".
class cls_OptionTPenStyle : public cls_TypedOption<TPenStyle> {
public:
  cls_OptionTPenStyle(const std::string& section, const std::string& key, const std::string& description,
                      TPenStyle defaultValue);
  void FromString(const std::string& text) override;

protected:
  std::string Text(const TPenStyle& value) const override;
};

// "TBrushStyle": "##", "", "==", "||", two backslashes, "//", "++" and "xx".
class cls_OptionTBrushStyle : public cls_TypedOption<TBrushStyle> {
public:
  cls_OptionTBrushStyle(const std::string& section, const std::string& key, const std::string& description,
                        TBrushStyle defaultValue);
  void FromString(const std::string& text) override;

protected:
  std::string Text(const TBrushStyle& value) const override;
};

// "TShortCut": the shortcut text ("Alt+E"); an unknown text reads as no shortcut.
class cls_OptionTShortCut : public cls_TypedOption<TShortCut> {
public:
  cls_OptionTShortCut(const std::string& section, const std::string& key, const std::string& description,
                      TShortCut defaultValue);
  void FromString(const std::string& text) override;

protected:
  std::string Text(const TShortCut& value) const override;
};

// ---- Texts of option values ----------------------------------------------------------

// "true" or "false".
std::string BoolToString(bool value);
// "(" + red + "," + green + "," + blue + ")", each byte in decimal.
std::string ColorToString(TColor color);
// A bracketed triple "(r,g,b)", "[r,g,b]" or "{r,g,b}" (each piece an integer, taken modulo
// 256), otherwise the whole text as a colour number. Raises EConvertError with
// "'" + text + "' is not a valid integer value".
TColor StringToColor(const std::string& text);
// The character of a one-character text; raises EConvertError "Invalid char: " + text.
char StringToChar(const std::string& text);
// A new list filled by StrToNumList.
nms_TavCommon::numlist StringToNumlist(const std::string& text);

// Encloses the text in double quotes (doubling those inside), then escapes space, LF, CR,
// TAB, VT, FF, BS and BEL as backslash + " ", "n", "r", "t", "v", "f", "b", "a".
std::string QuoteEscaped(const std::string& text);
// The reverse: the text between the opening quote and the first quote that is not
// doubled ("" when the text does not begin with a quote), escapes replaced back.
std::string UnquoteEscaped(const std::string& text);
// QuoteEscaped when the text holds one of LF, CR, TAB, VT, FF, BS, BEL; else the text.
std::string QuoteIfControlChars(const std::string& text);
// UnquoteEscaped when the text begins and ends with a double quote (a lone quote counts).
std::string UnquoteIfQuoted(const std::string& text);

// The text between a leading "(", "[" or "{" of the trimmed text and the last matching
// closer; "" when there is no opener or no closer after it.
std::string ExtractBracketed(const std::string& text);
// 1-based position of the last occurrence of `c`; -1 when absent.
int FindLastChar(const std::string& text, char c);
// Characters from position `from` (1-based, inclusive) to `to` (exclusive), both first
// lowered to the text length; "" unless 0 < from < to.
std::string CopyRange(const std::string& text, int from, int to);

// ---- Reading and storing a list of options -------------------------------------------

// Reads, stores and resets a null-terminated list of options in an option file, logging
// every missing or bad value and falling back to the option's default.
class cls_Options {
public:
  using Event = std::function<void()>;

  // The log is not owned and must outlive the object.
  explicit cls_Options(cls_Log* log);
  cls_Options(const cls_Options&) = delete;
  cls_Options& operator=(const cls_Options&) = delete;

  // Every option takes the file's value or, when the value is missing or invalid, its
  // default (with a warning). Fires OnRead once the file was loaded. An unreadable file
  // raises Exception "Unable to read " + file name and leaves every option untouched.
  void Read(cls_OptionValue* const* list, const std::string& path);
  // Fires OnStore, then writes every option into the file, keeping what else it holds,
  // then fires OnStored (also when the store failed, before the error goes on). Raises
  // Exception when the file cannot be read, EInOutError when it cannot be written (the
  // file stays as it was then).
  void Store(cls_OptionValue* const* list, const std::string& path);
  // Reset of every option; no event, no log entry.
  void SetDefaults(cls_OptionValue* const* list);

  Event OnStore;
  Event OnStored;
  Event OnRead;
  cls_Log* Log;

private:
  void ReadOption(cls_IniFile& ini, cls_OptionValue& option);
};
