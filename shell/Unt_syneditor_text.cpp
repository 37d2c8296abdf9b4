// The text editor's work that needs no window.
#include "shell/Unt_syneditor_text.h"

#include <algorithm>

#include "common/Unt_tavcommon.h"
#include "platform/FileNames.h"

const char* const kEditorBaseCaption = "SynEditor 0.3";

// Only ASCII letters are raised, so ".Ini" and ".iNi" both become ".INI" and give the INI
// highlighter, while any other byte is compared as it stands.
THighlighter HighlighterForExtension(const std::string& extension) {
  std::string upper = extension;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == ".INI") return THighlighter::Ini;
  if (upper == ".XML") return THighlighter::Xml;
  return THighlighter::General;
}

// Takes the file name first, so a dot in a folder name is never read as the extension; the
// extension is whatever WithoutExtension cuts from the end of the name, which is found by starting
// the substring at the length of what is left.
std::string ExtensionOf(const std::string& path) {
  const std::string name = FileNameOfPath(path);
  return name.substr(WithoutExtension(name).size());
}

// General only breaks out of the switch, so it and any value outside the enum both reach the final
// "General".
const char* LanguageName(THighlighter highlighter) {
  switch (highlighter) {
    case THighlighter::Ini: return "INI";
    case THighlighter::Xml: return "XML";
    case THighlighter::General: break;
  }
  return "General";
}

// For example, the INI highlighter gives "SynEditor 0.3 - INI", and FileCaption adds " - " and the
// file name to that.
std::string StreamCaption(THighlighter highlighter) {
  return std::string(kEditorBaseCaption) + " - " + LanguageName(highlighter);
}

std::string FileCaption(THighlighter highlighter, const std::string& fileName) {
  return StreamCaption(highlighter) + " - " + fileName;
}

std::string EditorFileFilter() {
  return "All files|*|Ini files (.ini)|*.ini|Xml files (.xml)|*.xml|Data files (.txt,.out,.dat)|*.txt;*.out;*.dat|"
         "Tavrion files (.tvl,.tvlz)|*.tvl;*.tvlz";
}

cls_FontCycle& cls_FontCycle::Shared() {
  static cls_FontCycle cycle;
  return cycle;
}

// The sizes come from the first call only, and later values of `currentSize` are ignored until
// Reset. The index is advanced before it is read, so the first answer is Sizes[1]: from 10 the
// sizes are 10, 13, 18, 8 and the calls return 13, 18, 8, 10, 13 and so on.
int cls_FontCycle::Next(int currentSize) {
  if (!Captured) {
    // Truncated toward zero, as the sizes are integers.
    Sizes[0] = currentSize;
    Sizes[1] = static_cast<int>(currentSize * 1.3);
    Sizes[2] = static_cast<int>(currentSize * 1.8);
    Sizes[3] = static_cast<int>(currentSize * 0.8);
    Captured = true;
  }
  Index = (Index + 1) % 4;
  return Sizes[Index];
}

// Assigning a freshly made object clears Captured, the sizes and the index together.
void cls_FontCycle::Reset() { *this = cls_FontCycle(); }

std::vector<st_LineSpan> ParserLines(const std::string& text) {
  std::vector<st_LineSpan> lines;
  // A text shorter than three bytes never matches the byte-order mark, so it starts at 0.
  std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::size_t i = start;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back({start, i - start});
    // The other end character makes a CR LF or LF CR pair count as one line end, while CR CR or LF
    // LF ends two lines. For example, "a\r\nb" gives {0,1}, and i jumps from 1 to 3.
    const char partner = c == '\r' ? '\n' : '\r';
    i += i + 1 < text.size() && text[i + 1] == partner ? 2 : 1;
    start = i;
  }
  // The last span is always added, so an empty text gives {0,0} and a text that ends with a line
  // end gets an empty last line.
  lines.push_back({start, text.size() - start});
  return lines;
}

std::size_t OffsetOfPosition(const std::string& text, st_TextPosition position) {
  const std::vector<st_LineSpan> lines = ParserLines(text);
  // Taking the max before subtracting 1 keeps a 0 from wrapping around.
  const std::size_t line = std::max<std::uint32_t>(position.Line, 1) - 1;
  if (line >= lines.size()) return text.size();
  const std::size_t character = std::max<std::uint32_t>(position.Character, 1) - 1;
  return lines[line].Start + std::min(character, lines[line].Length);
}

st_TextPosition PositionOfOffset(const std::string& text, std::size_t offset) {
  const std::vector<st_LineSpan> lines = ParserLines(text);
  offset = std::min(offset, text.size());
  std::size_t line = 0;
  while (line + 1 < lines.size() && lines[line + 1].Start <= offset) ++line;
  const std::size_t character = offset < lines[line].Start ? 0 : std::min(offset - lines[line].Start, lines[line].Length);
  return {static_cast<std::uint32_t>(line + 1), static_cast<std::uint32_t>(character + 1)};
}

std::vector<st_OutlineEntry> IniOutline(const std::string& text) {
  std::vector<st_OutlineEntry> outline;
  const std::vector<st_LineSpan> lines = ParserLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string trimmed = nms_TavCommon::Trim(text.substr(lines[i].Start, lines[i].Length));
    if (!trimmed.empty() && trimmed.front() == '[') outline.push_back({trimmed, static_cast<std::uint32_t>(i + 1)});
  }
  return outline;
}
