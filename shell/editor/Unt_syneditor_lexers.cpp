// The text editor's highlighters.
#include "shell/editor/Unt_syneditor_lexers.h"

#include <Qsci/qsciscintilla.h>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The editor's paper, RGB(249, 249, 241).
const QColor kPaper(249, 249, 241);

}  // namespace

void StyleGeneralLine(std::string_view line, bool& inBlock, std::vector<std::uint8_t>& styles) {
  styles.assign(line.size(), gsDefault);
  std::size_t i = 0;
  // Clamped to `styles.size()`, so an end past the line only stops at the line's last byte.
  const auto fill = [&](std::size_t from, std::size_t to, std::uint8_t style) {
    for (std::size_t k = from; k < to && k < styles.size(); ++k) styles[k] = style;
  };
  // A line that begins inside an open block comment is never a directive, even when it starts with
  // "#".
  if (!inBlock) {
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first < line.size() && line[first] == '#') {
      // A directive line; a comment after its argument still shows as a comment.
      std::size_t end = first;
      while (end < line.size() && !(line[end] == '/' && end + 1 < line.size() && (line[end + 1] == '/' || line[end + 1] == '*'))) ++end;
      fill(first, end, gsDirective);
      i = end;
    }
  }
  while (i < line.size()) {
    if (inBlock) {
      const std::size_t close = line.find("*/", i);
      const std::size_t end = close == std::string_view::npos ? line.size() : close + 2;
      fill(i, end, gsComment);
      inBlock = close == std::string_view::npos;
      i = end;
      continue;
    }
    const char c = line[i];
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    // A line comment takes the rest of the line and leaves `inBlock` as it is.
    if (c == '/' && next == '/') {
      fill(i, line.size(), gsComment);
      break;
    }
    // Only the two opening bytes are styled here; the next pass goes through the block branch to
    // find the close.
    if (c == '/' && next == '*') {
      fill(i, i + 2, gsComment);
      inBlock = true;
      i += 2;
      continue;
    }
    // A string has no escapes and no state across lines: without a closing quote it runs to the
    // line's end.
    if (c == '"') {
      const std::size_t close = line.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? line.size() : close + 1;
      fill(i, end, gsString);
      i = end;
      continue;
    }
    const bool startsNumber = IsDigit(c) || ((c == '-' || c == '+' || c == '.') && IsDigit(next));
    // A digit right after a printable default byte belongs to a word. In "x1", the '1' follows the
    // default 'x' and stays default. In "x -1", the '-' follows a blank and starts a number.
    const bool afterWord = i > 0 && styles[i - 1] == gsDefault && static_cast<unsigned char>(line[i - 1]) > ' ';
    if (startsNumber && !afterWord) {
      std::size_t end = i + 1;
      // A number runs until a blank or control byte, a quote, or a comment start, so "1.5e-3abc"
      // is styled as one number.
      while (end < line.size() && static_cast<unsigned char>(line[end]) > ' ' && line[end] != '"' &&
             !(line[end] == '/' && end + 1 < line.size() && (line[end + 1] == '/' || line[end + 1] == '*'))) {
        ++end;
      }
      fill(i, end, gsNumber);
      i = end;
      continue;
    }
    ++i;
  }
}

TGeneralLexer::TGeneralLexer(QObject* parent) : QsciLexerCustom(parent) {}

// Each style gets the name the editor shows for it; any other style number gets an empty string.
QString TGeneralLexer::description(int style) const {
  switch (style) {
    case gsDefault: return QStringLiteral("Default");
    case gsComment: return QStringLiteral("Comment");
    case gsString: return QStringLiteral("String");
    case gsDirective: return QStringLiteral("Directive");
    case gsNumber: return QStringLiteral("Number");
  }
  return {};
}

// Every style not listed, `gsDefault` among them, is drawn in black.
QColor TGeneralLexer::defaultColor(int style) const {
  switch (style) {
    case gsComment: return QColor(0, 128, 0);
    case gsString: return QColor(163, 21, 21);
    case gsDirective: return QColor(128, 64, 0);
    case gsNumber: return QColor(0, 0, 160);
  }
  return QColor(0, 0, 0);
}

// Italic and bold are set explicitly for every style, so only comments are italic and only
// directives are bold.
QFont TGeneralLexer::defaultFont(int style) const {
  QFont font = QsciLexerCustom::defaultFont(style);
  font.setItalic(style == gsComment);
  font.setBold(style == gsDirective);
  return font;
}

QColor TGeneralLexer::defaultPaper(int) const { return kPaper; }

// Whole lines from the first through the last touched line are restyled. A line's state is set to
// 1 when a block comment is still open at its end, and the next call reads that state from the
// line above its first line.
void TGeneralLexer::styleText(int start, int end) {
  QsciScintilla* sci = editor();
  if (sci == nullptr || end <= start) return;
  // Whole lines, from the start of the first one: a block comment open at the end of a
  // line is kept as that line's state.
  const int firstLine = static_cast<int>(sci->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start));
  const int lastLine = static_cast<int>(sci->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, end));
  bool inBlock = firstLine > 0 && sci->SendScintilla(QsciScintilla::SCI_GETLINESTATE, firstLine - 1) == 1;
  const int from = static_cast<int>(sci->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine));
  startStyling(from);
  std::vector<std::uint8_t> styles;
  for (int line = firstLine; line <= lastLine; ++line) {
    const int lineStart = static_cast<int>(sci->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line));
    const int lineEnd = static_cast<int>(sci->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line));
    // The last line has no line end, so `nextStart` equals `lineEnd` there and nothing extra is
    // styled.
    const int nextStart = line + 1 < sci->lines()
                              ? static_cast<int>(sci->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line + 1))
                              : lineEnd;
    const QByteArray bytes = sci->bytes(lineStart, lineEnd);
    StyleGeneralLine(std::string_view(bytes.constData(), static_cast<std::size_t>(lineEnd - lineStart)), inBlock,
                     styles);
    std::size_t k = 0;
    // Equal styles are sent as runs. For example, {0,0,1,1,1} gives setStyling(2, 0) and then
    // setStyling(3, 1), keeping the styling position in step with the line's bytes.
    while (k < styles.size()) {
      std::size_t run = k + 1;
      while (run < styles.size() && styles[run] == styles[k]) ++run;
      setStyling(static_cast<int>(run - k), styles[k]);
      k = run;
    }
    // The line-end bytes get the comment style while a block comment continues past them.
    if (nextStart > lineEnd) setStyling(nextStart - lineEnd, inBlock ? gsComment : gsDefault);
    // Stored so that a later call starting at the next line can pick up `inBlock`.
    sci->SendScintilla(QsciScintilla::SCI_SETLINESTATE, line, inBlock ? 1 : 0);
  }
}
