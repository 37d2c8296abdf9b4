// The text editor's work that needs no window: the highlighter chosen by extension, the
// captions, the font-size cycle, positions counted as the data parser counts them, and the
// outline of an INI text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class THighlighter { General, Ini, Xml };

// ".INI" (any case) gives the INI highlighter, ".XML" the XML one, anything else (the empty
// extension too) the general one. `extension` carries its dot.
THighlighter HighlighterForExtension(const std::string& extension);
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
std::vector<st_LineSpan> ParserLines(std::string_view text);

// The byte offset of a parser position: lines past the last one give the text's end, and a
// character past its line's end gives the line's end. Line 0 and character 0 count as 1.
std::size_t OffsetOfPosition(std::string_view text, st_TextPosition position);
// The parser position of a byte offset (clamped to the text's end); an offset inside a line
// end belongs to the line it ends.
st_TextPosition PositionOfOffset(std::string_view text, std::size_t offset);

// What the parser-line index reads of an editor: its bytes and its own lines, which CR, LF
// and CR LF end (LF CR ends two). Offsets and lines count from 0.
class IEditorText {
public:
  virtual ~IEditorText() = default;
  virtual std::size_t Length() const = 0;
  virtual char At(std::size_t offset) const = 0;
  // The bytes [start, start + length), valid until the text is asked again.
  virtual std::string_view Range(std::size_t start, std::size_t length) const = 0;
  virtual std::size_t LineCount() const = 0;
  virtual std::size_t LineOf(std::size_t offset) const = 0;
  virtual std::size_t LineStart(std::size_t line) const = 0;
  // Where the line's end (its CR, LF or CR LF) begins.
  virtual std::size_t LineEnd(std::size_t line) const = 0;
};

// Positions as the data parser counts them, taken from the editor's own line index: where
// the two differ is kept aside, so that a position costs a few look-ups of the editor's
// lines whatever the text's size, and a change costs the bytes around it.
// The parser's lines differ from the editor's only inside a run of CR and LF bytes where the
// parser takes an LF CR pair as one line end; such runs are rare (most texts have none).
// The index keeps each such run with the number of line ends the editor counts there beyond
// the parser's.
class cls_ParserLineIndex {
public:
  // After [position, position + removed) of the text was replaced by `inserted` bytes (an
  // insertion removes none, a deletion inserts none). A whole new text is an insertion of
  // it into the empty text.
  void Changed(const IEditorText& text, std::size_t position, std::size_t inserted, std::size_t removed);
  // As PositionOfOffset over the editor's text.
  st_TextPosition PositionOf(const IEditorText& text, std::size_t offset) const;
  // As OffsetOfPosition over the editor's text.
  std::size_t OffsetOf(const IEditorText& text, st_TextPosition position) const;
  // The runs kept now (tests).
  std::size_t RunCount() const { return runs_.size(); }

private:
  struct st_Run {
    std::size_t Start = 0, End = 0;
    std::ptrdiff_t Extra = 0;  // the editor's line ends in the run less the parser's
  };
  void Scan(const IEditorText& text, std::size_t from, std::size_t to, std::vector<st_Run>& found) const;
  // The editor's extra line ends before run `index`.
  std::ptrdiff_t ExtraBefore(std::size_t index) const;

  std::vector<st_Run> runs_;  // in text order, apart
  mutable std::vector<std::ptrdiff_t> extraBefore_;  // built again after each change
  mutable bool extraValid_ = false;
};

// The section lines of an INI text: every line whose trimmed text begins with "[", with
// that trimmed text and its line number (from 1), in order.
struct st_OutlineEntry {
  std::string Text;
  std::uint32_t Line = 0;
  bool operator==(const st_OutlineEntry&) const = default;
};
std::vector<st_OutlineEntry> IniOutline(std::string_view text);
