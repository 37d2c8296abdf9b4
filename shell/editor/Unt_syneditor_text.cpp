// The text editor's work that needs no window.
#include "shell/editor/Unt_syneditor_text.h"

#include <algorithm>

#include "common/Unt_tavcommon.h"
#include "platform/AsciiText.h"

const char* const kEditorBaseCaption = "SynEditor 0.3";

// Compared in upper case, so ".xml" and ".Xml" both give XML, and "" gives General.
THighlighter HighlighterForExtension(const std::string& extension) {
  const std::string upper = UpperAscii(extension);
  if (upper == ".INI") return THighlighter::Ini;
  if (upper == ".XML") return THighlighter::Xml;
  return THighlighter::General;
}

// The General case breaks to the final return, so any value without its own case also names
// "General".
const char* LanguageName(THighlighter highlighter) {
  switch (highlighter) {
    case THighlighter::Ini: return "INI";
    case THighlighter::Xml: return "XML";
    case THighlighter::General: break;
  }
  return "General";
}

// For example, StreamCaption(Ini) is "SynEditor 0.3 - INI", and FileCaption appends " - " and the
// file name to it.
std::string StreamCaption(THighlighter highlighter) {
  return std::string(kEditorBaseCaption) + " - " + LanguageName(highlighter);
}

std::string FileCaption(THighlighter highlighter, const std::string& fileName) {
  return StreamCaption(highlighter) + " - " + fileName;
}

std::string EditorFileFilter() {
  // The filter alternates description and pattern, separated by "|"; the patterns of one entry are
  // joined by ";".
  return "All files|*|Ini files (.ini)|*.ini|Xml files (.xml)|*.xml|Data files (.txt,.out,.dat)|*.txt;*.out;*.dat|"
         "Tavrion files (.tvl,.tvlz)|*.tvl;*.tvlz";
}

cls_FontCycle& cls_FontCycle::Shared() {
  // A function-local static gives one instance per process, built on the first call.
  static cls_FontCycle cycle;
  return cycle;
}

// Sizes are captured only on the first call; later values of `currentSize` are ignored. With 11,
// the sizes are 11, 14, 19 and 8. Since `Index` starts at 0, the first call answers 14, then 19,
// 8, 11, and then 14 again.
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

// Assigning a fresh object clears `Captured`, the sizes and the index together.
void cls_FontCycle::Reset() { *this = cls_FontCycle(); }

std::vector<st_LineSpan> ParserLines(std::string_view text) {
  std::vector<st_LineSpan> lines;
  // When the text is shorter than three bytes, the comparison fails and the first line starts at
  // 0.
  std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::size_t i = start;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back({start, i - start});
    const char partner = c == '\r' ? '\n' : '\r';
    i += i + 1 < text.size() && text[i + 1] == partner ? 2 : 1;
    start = i;
  }
  // The last line is always pushed, so a text ending in a line end gets an empty last line, and
  // the empty text gives one empty line.
  lines.push_back({start, text.size() - start});
  return lines;
}

std::size_t OffsetOfPosition(std::string_view text, st_TextPosition position) {
  const std::vector<st_LineSpan> lines = ParserLines(text);
  const std::size_t line = std::max<std::uint32_t>(position.Line, 1) - 1;
  if (line >= lines.size()) return text.size();
  const std::size_t character = std::max<std::uint32_t>(position.Character, 1) - 1;
  // A character past the line's content is clamped to the start of its line end.
  return lines[line].Start + std::min(character, lines[line].Length);
}

st_TextPosition PositionOfOffset(std::string_view text, std::size_t offset) {
  const std::vector<st_LineSpan> lines = ParserLines(text);
  offset = std::min(offset, text.size());
  std::size_t line = 0;
  while (line + 1 < lines.size() && lines[line + 1].Start <= offset) ++line;
  // An offset can only lie before its line's start inside the byte-order mark, and it then gets
  // character 0. An offset inside a line end is clamped to just after the line's content.
  const std::size_t character = offset < lines[line].Start ? 0 : std::min(offset - lines[line].Start, lines[line].Length);
  return {static_cast<std::uint32_t>(line + 1), static_cast<std::uint32_t>(character + 1)};
}

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

bool StartsWithByteOrderMark(const IEditorText& text) {
  return text.Length() >= 3 && text.At(0) == '\xEF' && text.At(1) == '\xBB' && text.At(2) == '\xBF';
}

// Where the parser's line `line` (from 0) starts when the editor's line of that number
// starts at `start`: after the byte-order mark on the first line.
std::size_t ParserLineStart(const IEditorText& text, std::size_t line, std::size_t start) {
  return line == 0 && start == 0 && StartsWithByteOrderMark(text) ? 3 : start;
}

// The line ends of a run of CR and LF bytes. The parser takes any two different bytes as one
// line end (CR LF and LF CR), the editor only CR LF. `parserEnd` gets the end (in the run)
// of each of the parser's line ends.
struct st_RunCount {
  // Line ends counted in the run by the editor and by the parser.
  std::size_t Editor = 0, Parser = 0;
  bool LfCr = false;  // the parser took an LF CR pair
};
template <class OnParserEnd>
st_RunCount CountRun(std::string_view run, OnParserEnd parserEnd) {
  st_RunCount count;
  for (std::size_t i = 0; i < run.size();) {
    // A pair is any two different bytes, so "\n\r" counts as one parser line end.
    const bool pair = i + 1 < run.size() && run[i + 1] != run[i];
    count.LfCr = count.LfCr || (pair && run[i] == '\n');
    i += pair ? 2 : 1;
    ++count.Parser;
    parserEnd(i);
  }
  // The editor pairs only CR LF. For "\n\r", Parser = 1 and Editor = 2. For "\n\r\n", both are 2,
  // though `LfCr` is still set.
  for (std::size_t i = 0; i < run.size(); ++count.Editor) {
    i += run[i] == '\r' && i + 1 < run.size() && run[i + 1] == '\n' ? 2 : 1;
  }
  return count;
}

}  // namespace

void cls_ParserLineIndex::Scan(const IEditorText& text, std::size_t from, std::size_t to,
                               std::vector<st_Run>& found) const {
  const std::string_view bytes = text.Range(from, to - from);
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Only a run that holds LF CR can be counted otherwise by the parser.
    const std::size_t lf = bytes.find("\n\r", at);
    if (lf == std::string_view::npos) break;
    std::size_t start = lf, end = lf + 2;
    while (start > at && IsLineEnd(bytes[start - 1])) --start;
    while (end < bytes.size() && IsLineEnd(bytes[end])) ++end;
    const st_RunCount count = CountRun(bytes.substr(start, end - start), [](std::size_t) {});
    // A run is kept whenever the parser paired LF CR in it, even when `Extra` works out to 0.
    if (count.LfCr) {
      found.push_back({from + start, from + end, static_cast<std::ptrdiff_t>(count.Editor) -
                                                     static_cast<std::ptrdiff_t>(count.Parser)});
    }
    at = end;
  }
}

void cls_ParserLineIndex::Changed(const IEditorText& text, std::size_t position, std::size_t inserted,
                                  std::size_t removed) {
  // The run bytes around the change, in the new text: every run that touched the changed
  // bytes lies within, and nothing outside it is counted otherwise than before.
  const std::size_t length = text.Length();
  std::size_t from = std::min(position, length);
  std::size_t to = std::min(position + inserted, length);
  while (from > 0 && IsLineEnd(text.At(from - 1))) --from;
  while (to < length && IsLineEnd(text.At(to))) ++to;
  // `to` lies at or after the inserted bytes, so it maps back to old-text offsets by undoing the
  // size change. For example, position 5 with 2 inserted and none removed gives to = 7 and oldTo =
  // 5.
  const std::size_t oldTo = to - inserted + removed;
  // Runs before `from` stay; runs from the old `oldTo` on move with the text after the change.
  const auto first = std::find_if(runs_.begin(), runs_.end(), [&](const st_Run& r) { return r.End > from; });
  const auto last = std::find_if(first, runs_.end(), [&](const st_Run& r) { return r.Start >= oldTo; });
  for (auto r = last; r != runs_.end(); ++r) {
    // Shifted by the net size change, so offsets of later runs refer to the new text.
    r->Start = r->Start + inserted - removed;
    r->End = r->End + inserted - removed;
  }
  std::vector<st_Run> found;
  Scan(text, from, to, found);
  // The rescanned runs go where the old ones were, which keeps `runs_` in text order.
  const auto at = runs_.erase(first, last);
  runs_.insert(at, found.begin(), found.end());
  extraValid_ = false;
}

std::ptrdiff_t cls_ParserLineIndex::ExtraBefore(std::size_t index) const {
  if (!extraValid_) {
    // A prefix sum: entry i is the total `Extra` of runs 0 to i-1. It has one more entry than
    // there are runs, so the index past the last run is valid.
    extraBefore_.assign(runs_.size() + 1, 0);
    for (std::size_t i = 0; i < runs_.size(); ++i) extraBefore_[i + 1] = extraBefore_[i] + runs_[i].Extra;
    extraValid_ = true;
  }
  return extraBefore_[index];
}

st_TextPosition cls_ParserLineIndex::PositionOf(const IEditorText& text, std::size_t offset) const {
  offset = std::min(offset, text.Length());
  // Finds the first run ending after `offset`. Runs before it lie wholly at or before the offset
  // and count toward `extra`.
  const auto run = std::upper_bound(runs_.begin(), runs_.end(), offset,
                                    [](std::size_t at, const st_Run& r) { return at < r.End; });
  const std::ptrdiff_t extra = ExtraBefore(static_cast<std::size_t>(run - runs_.begin()));
  std::size_t line = 0, start = 0, contentEnd = 0;
  // Strictly inside a run, the editor's and parser's line ends disagree, so the parser's ends are
  // walked up to the offset. Otherwise, the editor's line less the extra ends before it gives the
  // parser's line.
  if (run != runs_.end() && run->Start < offset) {
    // Inside a run the parser counts otherwise: its line ends up to the offset.
    const std::size_t editorLine = text.LineOf(run->Start);
    line = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(editorLine) - extra);
    start = ParserLineStart(text, line, text.LineStart(editorLine));
    contentEnd = run->Start;
    CountRun(text.Range(run->Start, run->End - run->Start), [&](std::size_t end) {
      // A line end that finishes past the offset does not count; an offset between the two bytes
      // of a pair stays on the line before, clamped to `contentEnd`.
      if (run->Start + end > offset) return;
      ++line;
      start = contentEnd = run->Start + end;
    });
  } else {
    const std::size_t editorLine = text.LineOf(offset);
    line = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(editorLine) - extra);
    start = ParserLineStart(text, line, text.LineStart(editorLine));
    contentEnd = text.LineEnd(editorLine);
  }
  const std::size_t character = offset < start ? 0 : std::min(offset, contentEnd) - start;
  return {static_cast<std::uint32_t>(line + 1), static_cast<std::uint32_t>(character + 1)};
}

std::size_t cls_ParserLineIndex::OffsetOf(const IEditorText& text, st_TextPosition position) const {
  const std::size_t line = std::max<std::uint32_t>(position.Line, 1) - 1;
  const std::size_t character = std::max<std::uint32_t>(position.Character, 1) - 1;
  std::ptrdiff_t extra = 0;
  // Runs are walked in order, adding up `extra`. `atStart` is the parser line on which a run
  // begins, and a target at or before it lies before the run.
  for (const st_Run& run : runs_) {
    const std::size_t atStart = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(text.LineOf(run.Start)) - extra);
    if (line <= atStart) break;
    // An empty line inside the run, or one after it.
    std::size_t counted = atStart, found = 0;
    CountRun(text.Range(run.Start, run.End - run.Start), [&](std::size_t end) {
      // A target line that starts inside the run is an empty line there; its offset is the end of
      // the parser line end before it.
      if (++counted == line) found = run.Start + end;
    });
    if (line < counted) return found;
    extra += run.Extra;
  }
  // Past every run that precedes the line, the editor's line is the parser's line plus the extra
  // line ends counted so far.
  const std::size_t editorLine = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(line) + extra);
  // A line past the text's last line gives the text's end.
  if (editorLine >= text.LineCount()) return text.Length();
  const std::size_t start = ParserLineStart(text, line, text.LineStart(editorLine));
  return start + std::min(character, text.LineEnd(editorLine) - start);
}

std::vector<st_OutlineEntry> IniOutline(std::string_view text) {
  std::vector<st_OutlineEntry> outline;
  const std::vector<st_LineSpan> lines = ParserLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines come from `ParserLines`, so line numbers match the parser's counting, and the
    // byte-order mark is never part of the first section's text.
    const std::string trimmed = nms_TavCommon::Trim(std::string(text.substr(lines[i].Start, lines[i].Length)));
    if (!trimmed.empty() && trimmed.front() == '[') outline.push_back({trimmed, static_cast<std::uint32_t>(i + 1)});
  }
  return outline;
}
