// The text editor's three highlighters: the general one for data files (block and line
// comments, strings in double quotes, "#" directive lines, numbers) as a lexer of our own,
// and QScintilla's INI and XML lexers under the names the editor shows.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <Qsci/qscilexercustom.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerxml.h>

// Styles of the general highlighter.
enum TGeneralStyle : std::uint8_t {
  gsDefault = 0,     // identifiers and symbols: every printable character from "!" on
  gsComment = 1,     // "//" to the line end, "/*" to "*/"
  gsString = 2,      // between double quotes, on one line
  gsDirective = 3,   // a line whose first non-blank character is "#"
  gsNumber = 4,      // a run that starts with a digit, or a sign or "." before a digit
};

// Styles one line (its bytes, without the line end) into `styles`, one per byte.
// `inBlock` tells whether a block comment is open before the line, and whether one is
// still open after it.
void StyleGeneralLine(std::string_view line, bool& inBlock, std::vector<std::uint8_t>& styles);

class TGeneralLexer : public QsciLexerCustom {
  Q_OBJECT
public:
  explicit TGeneralLexer(QObject* parent = nullptr);
  const char* language() const override { return "General"; }
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QFont defaultFont(int style) const override;
  QColor defaultPaper(int style) const override;
  void styleText(int start, int end) override;
};

class TIniLexer : public QsciLexerProperties {
  Q_OBJECT
public:
  using QsciLexerProperties::QsciLexerProperties;
  const char* language() const override { return "INI"; }
};

class TXmlLexer : public QsciLexerXML {
  Q_OBJECT
public:
  using QsciLexerXML::QsciLexerXML;
  const char* language() const override { return "XML"; }
};
