// The "#header" grammar: reading and writing one column declaration, reading a whole
// header, and the split argument a header gives to a single data column.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "import/Unt_importexport.h"
#include "platform/NumberText.h"

namespace nms_ImportExport {

namespace {

enum : std::uint8_t { psName = 1, psAbscissa = 2, psBetween = 3, psValue = 4 };

// The texts a declaration body splits into while it is read character by character.
struct st_DeclarationParts {
  std::string Name;
  std::string Label;
  std::string IndexText;
  std::string ValueText;
  bool IndexGiven = false;
  bool InIndex = false;  // inside the "[" ... of the abscissa part
  bool Escaped = false;  // a backslash came before the current character of the name
};

// Name state: "(" starts the abscissa part (and makes an ordinate), "[" the value part;
// a backslash is dropped and takes the next character literally.
void ReadNameChar(char c, st_DeclarationParts& parts, cls_ColumnDeclaration& d) {
  if (c == '(' && !parts.Escaped) {
    d.Type = ctOrdinate;
    d.ParseState = psAbscissa;
  } else if (c == '[' && !parts.Escaped) {
    d.ParseState = psValue;
  } else if (c == '\\') {
    parts.Escaped = true;
  } else {
    parts.Name += c;
    parts.Escaped = false;
  }
}

// Abscissa state: the label up to ")" or "[", then the index text up to ")" or "]".
void ReadAbscissaChar(char c, st_DeclarationParts& parts, cls_ColumnDeclaration& d) {
  if (!parts.InIndex) {
    if (c == ')') {
      d.ParseState = psBetween;
    } else if (c == '[') {
      parts.IndexGiven = true;
      parts.InIndex = true;
    } else {
      parts.Label += c;
    }
  } else if (c == ')' || c == ']') {
    d.ParseState = psBetween;
  } else {
    parts.IndexText += c;
  }
}

void ReadBody(const std::string& body, st_DeclarationParts& parts, cls_ColumnDeclaration& d) {
  d.ParseState = psName;
  for (const char c : body) {
    switch (d.ParseState) {
      case psName: ReadNameChar(c, parts, d); break;
      case psAbscissa: ReadAbscissaChar(c, parts, d); break;
      case psBetween:
        if (c == '[') d.ParseState = psValue;
        if (c == '(') d.ParenthesesPassed = true;
        break;
      default:
        if (c != ']') parts.ValueText += c;
        break;
    }
  }
}

// The prefix before a "{...}" body and the body; no prefix (false) without braces.
bool SplitPrefix(const std::string& text, std::string& prefix, std::string& body) {
  std::vector<std::string> fields;
  prefix = nms_TavCommon::ExtractDelimitedFields(fields, text, '{', '}');
  if (fields.size() >= 2) throw Exception("Too many fields enclosed by {}");
  if (fields.empty()) {
    body = text;
    return false;
  }
  if (prefix.empty()) throw Exception("Empty prefix of argument enclosed by {}");
  body = fields.front();
  return true;
}

// Each character of `set` in the text becomes "_".
std::string Replaced(const std::string& text, std::string_view set) {
  std::string out = text;
  for (char& c : out)
    if (set.find(c) != std::string_view::npos) c = '_';
  return out;
}

}  // namespace

std::string NameText(const std::string& name) {
  return nms_TavCommon::EscapeBrackets(ArgumentText(Replaced(name, "\\{}<>")));
}

std::string LabelText(const std::string& label) { return ArgumentText(Replaced(label, "()[]{}<>\\")); }

void cls_ColumnDeclaration::Parse(const std::string& text) {
  std::string prefix, body;
  const bool hasPrefix = SplitPrefix(text, prefix, body);
  Type = ctIndependent;
  ParenthesesPassed = false;
  st_DeclarationParts parts;
  ReadBody(body, parts, *this);

  prefix = nms_TavCommon::Trim(prefix);
  Name = nms_TavCommon::Trim(parts.Name);
  Abscissa.Label = nms_TavCommon::Trim(parts.Label);
  const std::string valueText = nms_TavCommon::Trim(parts.ValueText);
  if (Name.empty()) throw Exception("Empty column label");

  if (hasPrefix) {
    if (prefix == PrefixReal)
      Type = ctRealPart;
    else if (prefix == PrefixImaginary)
      Type = ctImaginaryPart;
    else
      throw Exception("Unknown prefix '" + prefix + "'");
  } else if (Type == ctOrdinate) {
    Abscissa.Indexed = parts.IndexGiven || Abscissa.Label.empty();
    if (parts.IndexGiven) Abscissa.IndexScale.Parse(parts.IndexText);
  }
  ValueScale.Parse(valueText);
}

std::string cls_ColumnDeclaration::ToString() const {
  const bool complexPart = Type == ctRealPart || Type == ctImaginaryPart;
  std::string text = "<";
  if (complexPart) text += std::string(Type == ctRealPart ? PrefixReal : PrefixImaginary) + "{";
  text += Name;
  if (Type != ctIndependent) {
    text += "(" + Abscissa.Label;
    if (Abscissa.Indexed) text += "[" + Abscissa.IndexScale.ToString() + "]";
    text += ")";
  }
  if (!ValueScale.IsDefault() || !ValueScale.Unit.empty()) text += "[" + ValueScale.ToString() + "]";
  if (complexPart) text += "}";
  return text + ">";
}

void cls_DataHeader::Parse(const std::string& text) {
  std::vector<std::string> fields;
  nms_TavCommon::ExtractDelimitedFields(fields, text, '<', '>');
  if (fields.empty()) throw Exception("Header declares no columns, enclose them with <>");
  // The names of all declarations so far, complex parts included: a header of many
  // columns is checked in linear time.
  std::unordered_set<std::string> names;
  for (const cls_ColumnDeclaration& earlier : *this) names.insert(earlier.Name);
  for (const std::string& field : fields) {
    cls_ColumnDeclaration declaration;
    declaration.Parse(field);
    const bool complexPart = declaration.Type == ctRealPart || declaration.Type == ctImaginaryPart;
    if (!complexPart && names.count(declaration.Name) != 0)
      throw Exception("Two or more columns have the same name " + declaration.Name);
    names.insert(declaration.Name);
    push_back(declaration);
  }
  Given = true;
}

void cls_DataHeader::Clear() {
  clear();
  Given = false;
}

void cls_DataHeader::LogSummary(cls_Log* log) const {
  if (!log) return;
  log->SubEntry("Header summary:", 0);
  for (std::size_t n = 0; n < size(); ++n) {
    log->SubEntry("-- Column " + IntToStr(static_cast<long long>(n)), 0);
    (*this)[n].LogSummary(log);
  }
}

std::string cls_DataHeader::SplitArgument() const {
  nms_TavCommon::numlist fractions;
  for (const cls_ColumnDeclaration& d : *this) {
    if (d.Type != ctOrdinate || d.Abscissa.Column != -1)
      throw Exception("Column to be splitted must be indexed ordinates");
    fractions.push_back(1 / d.Abscissa.IndexScale.Scale);
  }
  return nms_TavCommon::NumListToStr(fractions, '|');
}

}  // namespace nms_ImportExport
