/*
 * Checks the editor's text helpers against fixed expectations: the highlighter and language chosen
 * by extension, the captions and file filter, the font-size cycle, line and character positions
 * counted as the stream parser counts them, the INI outline and the general highlighter's per-byte
 * styles. A string-backed IEditorText lets cls_ParserLineIndex, told of the whole text and then of
 * each edit through Changed, be compared at every offset and position with a direct count by
 * PositionOfOffset and OffsetOfPosition.
 */
#include "shell/editor/Unt_syneditor_text.h"

#include <gtest/gtest.h>

#include "common/Unt_log.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"
#include "platform/FileNames.h"
#include "shell/editor/Unt_syneditor_lexers.h"

// Matching ignores case and looks only at the file name's last extension: '/d.ini/a' has none,
// 'a.ini.txt' is General and 'a.inix' matches nothing, while '/d/.ini' still counts as INI.
TEST(SynEditorText, HighlighterFollowsTheExtension) {
  struct Case {
    const char* path;
    THighlighter expected;
  };
  const Case cases[] = {
      {"/d/Tavrion.ini", THighlighter::Ini}, {"/d/a.INI", THighlighter::Ini},   {"/d/a.Ini", THighlighter::Ini},
      {"/d/a.xml", THighlighter::Xml},       {"/d/a.XmL", THighlighter::Xml},   {"/d/a.txt", THighlighter::General},
      {"/d/a", THighlighter::General},       {"/d.ini/a", THighlighter::General}, {"/d/a.inix", THighlighter::General},
      {"/d/a.ini.txt", THighlighter::General}, {"/d/.ini", THighlighter::Ini},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(HighlighterForExtension(ExtensionOf(c.path)), c.expected);
  }
  EXPECT_STREQ(LanguageName(THighlighter::General), "General");
  EXPECT_STREQ(LanguageName(THighlighter::Ini), "INI");
  EXPECT_STREQ(LanguageName(THighlighter::Xml), "XML");
}

// Captions join the base caption, the language name and, for a file, its path with ' - '; the
// filter alternates description and pattern, with ';' between the patterns of one entry.
TEST(SynEditorText, Captions) {
  EXPECT_STREQ(kEditorBaseCaption, "SynEditor 0.3");
  EXPECT_EQ(StreamCaption(THighlighter::Ini), "SynEditor 0.3 - INI");
  EXPECT_EQ(FileCaption(THighlighter::General, "/d/run.txt"), "SynEditor 0.3 - General - /d/run.txt");
  EXPECT_EQ(EditorFileFilter(),
            "All files|*|Ini files (.ini)|*.ini|Xml files (.xml)|*.xml|Data files (.txt,.out,.dat)|*.txt;*.out;*.dat|"
            "Tavrion files (.tvl,.tvlz)|*.tvl;*.tvlz");
}

TEST(SynEditorText, FontSizesCycleFromTheFirstSize) {
  cls_FontCycle cycle;
  std::vector<int> sizes;
  // From a first size of 12 the cycle holds 12, 15, 21, 9; each Next returns the size after the
  // current one and wraps, so six calls give 15, 21, 9, 12, 15, 21.
  for (int i = 0; i < 6; ++i) sizes.push_back(cycle.Next(12));
  EXPECT_EQ(sizes, (std::vector<int>{15, 21, 9, 12, 15, 21}));
  // Captured once: a later starting size changes nothing.
  EXPECT_EQ(cycle.Next(30), 9);
  // A fresh cycle takes its sizes from its own first call: 10 gives 10, 13, 18, 8.
  cls_FontCycle ten;
  EXPECT_EQ(ten.Next(10), 13);
  EXPECT_EQ((std::vector<int>{ten.Sizes[0], ten.Sizes[1], ten.Sizes[2], ten.Sizes[3]}), (std::vector<int>{10, 13, 18, 8}));
}

TEST(SynEditorText, PositionsCountLinesAsTheParserDoes) {
  struct Case {
    const char* name;
    std::string text;
    st_TextPosition position;
    std::size_t offset;
  };
  // Positions are 1-based. CR LF, a lone CR, a lone LF and LF CR each end one line, but LF LF ends
  // two; the byte-order mark takes no character, a character past the line end stops there (offset
  // 2, the CR), a line past the end gives the text's length, and line and character 0 give offset
  // 0.
  const Case cases[] = {
      {"LF", "ab\ncd\nef", {2, 2}, 4},
      {"CR LF", "ab\r\ncd\r\nef", {3, 1}, 8},
      {"CR", "ab\rcd\ref", {2, 1}, 3},
      {"LF CR is one line end", "ab\n\rcd", {2, 2}, 5},
      {"LF LF is two", "ab\n\ncd", {3, 1}, 4},
      {"byte-order mark is no character", "\xEF\xBB\xBF" "ab\ncd", {1, 1}, 3},
      {"character past the line end", "ab\r\ncd", {1, 9}, 2},
      {"line past the end", "ab\ncd", {7, 1}, 5},
      {"no final line end", "ab\ncd", {2, 3}, 5},
      {"empty text", "", {1, 1}, 0},
      {"line and character 0", "ab", {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OffsetOfPosition(c.text, c.position), c.offset);
  }
  // Back from offsets: a line end belongs to the line it ends.
  EXPECT_EQ(PositionOfOffset("ab\r\ncd", 3), (st_TextPosition{1, 3}));
  EXPECT_EQ(PositionOfOffset("ab\r\ncd", 4), (st_TextPosition{2, 1}));
  EXPECT_EQ(PositionOfOffset("ab\n\rcd", 6), (st_TextPosition{2, 3}));
  // The three byte-order-mark bytes are not counted: offset 4 is 'b', character 2.
  EXPECT_EQ(PositionOfOffset("\xEF\xBB\xBF" "ab", 4), (st_TextPosition{1, 2}));
  EXPECT_EQ(PositionOfOffset("ab", 99), (st_TextPosition{1, 3}));
}

// The parser's own error positions land on the byte it complains about, whatever the line
// ends.
TEST(SynEditorText, ParseErrorPositionsPointAtTheOffendingByte) {
  for (const char* eol : {"\n", "\r\n", "\r", "\n\r"}) {
    SCOPED_TRACE(testing::PrintToString(eol));
    const std::string text = std::string("#title t") + eol + "1 2" + eol + "3 4" + eol + "5 x" + eol;
    cls_Log::ResetForTests();
    cls_Log log("Test", nullptr);
    cls_StreamParser parser(&log);
    auto source = cls_ByteSource::FromText(text);
    try {
      parser.Parse(*source, "");
      FAIL() << "no parse error";
    } catch (const nms_TavCommon::EParsingError& e) {
      EXPECT_EQ(e.Line, 4u);
      // The error's line and character, mapped back through OffsetOfPosition, must land exactly on
      // the 'x'.
      EXPECT_EQ(text[OffsetOfPosition(text, {e.Line, e.Character})], 'x');
    }
  }
}

TEST(SynEditorText, IniOutlineListsTheSectionLines) {
  const std::string text = "; comment\r\n[General]\r\nDefaultDir=exe\r\n  [MainForm]  \r\n\r\nx=[1]\r\n\t[Grid] ; c";
  // A section is a line whose first non-blank character is '['; blanks around it go but a trailing
  // comment stays, lines count from 1 over CR LF, and 'x=[1]' is no section.
  EXPECT_EQ(IniOutline(text), (std::vector<st_OutlineEntry>{{"[General]", 2}, {"[MainForm]", 4}, {"[Grid] ; c", 7}}));
  EXPECT_TRUE(IniOutline("").empty());
}

TEST(SynEditorText, GeneralHighlighterStyles) {
  struct Case {
    const char* line;
    bool inBlockBefore;
    const char* styles;  // one digit per byte
    bool inBlockAfter;
  };
  // In these cases digit 4 marks numbers ('e3' and '-y' are not), 3 a directive from '#' to a
  // comment or the line's end, 2 a quoted string with its quotes, 1 comment text and 0 the rest.
  const Case cases[] = {
      {"1.5 -2 e3", false, "444044000", false},
      {"#title Run // note", false, "333333333331111111", false},
      {"  #header <a()>", false, "003333333333333", false},
      {"a \"str\" b", false, "002222200", false},
      {"1 /* open", false, "401111111", true},
      {"still */ 2", true, "1111111104", false},
      {"inside", true, "111111", true},
      {"x1 -y", false, "00000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bool inBlock = c.inBlockBefore;
    std::vector<std::uint8_t> styles;
    StyleGeneralLine(c.line, inBlock, styles);
    std::string digits;
    for (std::uint8_t s : styles) digits += static_cast<char>('0' + s);
    EXPECT_EQ(digits, c.styles);
    EXPECT_EQ(inBlock, c.inBlockAfter);
  }
}

namespace {

// A text held as a string, with the editor's lines: CR, LF and CR LF each end one.
class StringText final : public IEditorText {
public:
  std::string Bytes;
  std::size_t Length() const override { return Bytes.size(); }
  char At(std::size_t offset) const override { return Bytes[offset]; }
  std::string_view Range(std::size_t start, std::size_t length) const override {
    return std::string_view(Bytes).substr(start, length);
  }
  // One line per start, so an empty text has one line and a final line end adds an empty last
  // line.
  std::size_t LineCount() const override { return Starts().size(); }
  // Linear search for the last start at or before the offset, so the bytes of a line end belong to
  // the line they end.
  std::size_t LineOf(std::size_t offset) const override {
    const std::vector<std::size_t> starts = Starts();
    std::size_t line = 0;
    while (line + 1 < starts.size() && starts[line + 1] <= offset) ++line;
    return line;
  }
  std::size_t LineStart(std::size_t line) const override { return Starts()[line]; }
  std::size_t LineEnd(std::size_t line) const override {
    std::size_t end = Starts()[line];
    while (end < Bytes.size() && Bytes[end] != '\r' && Bytes[end] != '\n') ++end;
    return end;
  }

private:
  // Rebuilt on every call. A CR followed by LF is stepped over so the pair adds one start;
  // 'ab\n\rcd' gives starts 0, 3, 4, two line ends where the parser counts one.
  std::vector<std::size_t> Starts() const {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < Bytes.size(); ++i) {
      if (Bytes[i] == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n') ++i;
      if (Bytes[i] == '\r' || Bytes[i] == '\n') starts.push_back(i + 1);
    }
    return starts;
  }
};

// Every offset and every position of the text, by the index and by the parser's own count.
void ExpectParserPositions(const StringText& text, const cls_ParserLineIndex& index) {
  // Offsets run one past the end and lines and characters past their last values, so the clamped
  // cases are compared too.
  for (std::size_t offset = 0; offset <= text.Bytes.size() + 1; ++offset) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    EXPECT_EQ(index.PositionOf(text, offset), PositionOfOffset(text.Bytes, offset));
  }
  const std::size_t lines = ParserLines(text.Bytes).size();
  for (std::uint32_t line = 0; line <= lines + 1; ++line) {
    for (std::uint32_t character = 0; character <= 4; ++character) {
      SCOPED_TRACE("line " + std::to_string(line) + " character " + std::to_string(character));
      EXPECT_EQ(index.OffsetOf(text, {line, character}), OffsetOfPosition(text.Bytes, {line, character}));
    }
  }
}

}  // namespace

TEST(SynEditorText, LineIndexCountsAsTheParserOverTheEditorsLines) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t runs;  // runs the parser counts otherwise than the editor
  };
  // Each 'lf cr' pair here stands apart and counts as a run of its own, while the adjacent line
  // ends in 'alternating' make one run.
  const Case cases[] = {
      {"empty", "", 0},
      {"lf", "ab\ncd\n\nx", 0},
      {"cr lf with empty lines", "ab\r\n\r\n\r\ncd\r\n", 0},
      {"cr", "a\rb\r\rc", 0},
      {"lf cr", "ab\n\rcd\n\rxy", 2},
      {"lf cr at the ends", "\n\rab\n\r", 2},
      {"lf cr lf", "a\n\r\nb", 1},
      {"cr lf cr", "a\r\n\rb", 0},
      {"alternating", "a\n\r\n\r\n\rb\r\n\r\nc", 1},
      {"doubled", "a\n\n\r\rb", 1},
      {"byte-order mark", "\xEF\xBB\xBF" "ab\n\rc", 1},
      {"byte-order mark alone", "\xEF\xBB\xBF", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringText text;
    text.Bytes = c.text;
    cls_ParserLineIndex index;
    // The whole text as inserted at 0, with nothing removed, builds the index from nothing.
    index.Changed(text, 0, text.Bytes.size(), 0);
    EXPECT_EQ(index.RunCount(), c.runs);
    ExpectParserPositions(text, index);
  }
}

// Edits that make, break and shift the runs the parser counts otherwise; after each the
// index agrees with a count of the whole text.
TEST(SynEditorText, LineIndexFollowsEveryChange) {
  struct Edit {
    std::size_t position;
    std::string inserted;
    std::size_t removed;
  };
  const Edit edits[] = {
      {2, "\n\r", 0},     // "ab\n\r|..." a run of its own
      {0, "x\n", 0},      // before it: the run moves
      {5, "\r", 0},       // into the run: its pairs change
      {4, "", 3},         // the run goes
      {1, "\n\r\n\r", 0},  // a run again, with a line end after it joined
      {3, "q", 0},        // splits it
      {2, "", 3},         // joins what is left
      {0, "\xEF\xBB\xBF", 0},
  };
  StringText text;
  // LF, CR LF and CR, none of which the parser counts otherwise, so the first edit makes the only
  // run.
  text.Bytes = "ab\ncd\r\nef\rgh";
  cls_ParserLineIndex index;
  index.Changed(text, 0, text.Bytes.size(), 0);
  for (const Edit& e : edits) {
    SCOPED_TRACE(text.Bytes + " edited at " + std::to_string(e.position));
    // The text is edited first and the index told afterwards where, how many bytes came in and how
    // many went, since Changed reads the text as it is after the edit.
    text.Bytes.replace(e.position, e.removed, e.inserted);
    index.Changed(text, e.position, e.inserted.size(), e.removed);
    ExpectParserPositions(text, index);
  }
}
