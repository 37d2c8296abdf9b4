// The text editor's work that needs no window: the highlighter chosen by extension, the
// captions, the font-size cycle, positions counted as the data parser counts them, and the
// outline of an INI text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class THighlighter { General, Ini, Xml };

// ".INI" (any case) gives the INI highlighter, ".XML" the XML one, anything else (the empty
// extension too) the general one. `extension` carries its dot.
THighlighter HighlighterForExtension(const std::string& extension);
// The extension of a path's file name with its dot ("" when it has none).
std::string ExtensionOf(const std::string& path);
// "General", "INI" or "XML".
const char* LanguageName(THighlighter highlighter);

// The captions of the window.
extern const char* const kEditorBaseCaption;  // "SynEditor 0.3"
std::string StreamCaption(THighlighter highlighter);
std::string FileCaption(THighlighter highlighter, const std::string& fileName);

// The filter of the editor's open and save dialogs: all files, INI, XML, data and plot files.
std::string EditorFileFilter();

// The four font sizes of the run, captured from the first size they are asked to cycle
// (s, s x 1.3, s x 1.8, s x 0.8, truncated), and the index into them; shared by every
// editor window.
class cls_FontCycle {
public:
  static cls_FontCycle& Shared();
  // Captures the sizes on first use, advances the index modulo 4 and answers its size.
  int Next(int currentSize);
  // Forgets the sizes and the index (tests).
  void Reset();

  bool Captured = false;
  int Sizes[4] = {0, 0, 0, 0};
  int Index = 0;
};

// A position as the data parser gives it: a line and a character, both from 1.
struct st_TextPosition {
  std::uint32_t Line = 1;
  std::uint32_t Character = 1;
  bool operator==(const st_TextPosition&) const = default;
};

// The lines of a text as the data parser counts them: CR, LF, CR LF and LF CR each end one
// line. Each entry is the byte offset where its line starts and its length without the line
// end. A text has at least one line. A UTF-8 byte-order mark at the start is not part of
// the first line (it counts as no character).
struct st_LineSpan {
  std::size_t Start = 0;
  std::size_t Length = 0;
};
std::vector<st_LineSpan> ParserLines(const std::string& text);

// The byte offset of a parser position: lines past the last one give the text's end, and a
// character past its line's end gives the line's end. Line 0 and character 0 count as 1.
std::size_t OffsetOfPosition(const std::string& text, st_TextPosition position);
// The parser position of a byte offset (clamped to the text's end); an offset inside a line
// end belongs to the line it ends.
st_TextPosition PositionOfOffset(const std::string& text, std::size_t offset);

// The section lines of an INI text: every line whose trimmed text begins with "[", with
// that trimmed text and its line number (from 1), in order.
struct st_OutlineEntry {
  std::string Text;
  std::uint32_t Line = 0;
  bool operator==(const st_OutlineEntry&) const = default;
};
std::vector<st_OutlineEntry> IniOutline(const std::string& text);
