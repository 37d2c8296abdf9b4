/*
 * Checks the syntax editor's text helpers: highlighter choice by extension, the captions and file
 * filter, the font-size cycle, the mapping between line-and-character positions and byte offsets,
 * the INI outline, and the general highlighter's per-byte styles. The position cases count line
 * ends the way the stream parser does. The parse-error case relies on that to map a position the
 * parser reports back to its byte.
 */
#include "shell/Unt_syneditor_text.h"

#include <gtest/gtest.h>

#include "common/Unt_log.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"
#include "shell/Unt_syneditor_lexers.h"

TEST(SynEditorText, HighlighterFollowsTheExtension) {
  struct Case {
    const char* path;
    THighlighter expected;
  };
  // Matching ignores case and takes only the file name's last extension, so "/d.ini/a", ".inix"
  // and ".ini.txt" give General, while a name that is just ".ini" gives INI.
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
  // The first call captures 12 as the first of four sizes and returns the next one; after 9 the
  // cycle comes back to 12.
  for (int i = 0; i < 6; ++i) sizes.push_back(cycle.Next(12));
  EXPECT_EQ(sizes, (std::vector<int>{15, 21, 9, 12, 15, 21}));
  // Captured once: a later starting size changes nothing.
  EXPECT_EQ(cycle.Next(30), 9);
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
  // The mark's three bytes count as no character, so offset 4, the 'b', is character 2.
  EXPECT_EQ(PositionOfOffset("\xEF\xBB\xBF" "ab", 4), (st_TextPosition{1, 2}));
  // An offset past the text stops one past its last character.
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
      // Parse must throw EParsingError; reaching the next line fails the case.
      parser.Parse(*source, "");
      FAIL() << "no parse error";
    } catch (const nms_TavCommon::EParsingError& e) {
      EXPECT_EQ(e.Line, 4u);
      EXPECT_EQ(text[OffsetOfPosition(text, {e.Line, e.Character})], 'x');
    }
  }
}

TEST(SynEditorText, IniOutlineListsTheSectionLines) {
  const std::string text = "; comment\r\n[General]\r\nDefaultDir=exe\r\n  [MainForm]  \r\n\r\nx=[1]\r\n\t[Grid] ; c";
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
    // StyleGeneralLine takes the flag as the state before the line and leaves the state after it
    // there, ready for the next line.
    bool inBlock = c.inBlockBefore;
    std::vector<std::uint8_t> styles;
    StyleGeneralLine(c.line, inBlock, styles);
    std::string digits;
    for (std::uint8_t s : styles) digits += static_cast<char>('0' + s);
    EXPECT_EQ(digits, c.styles);
    EXPECT_EQ(inBlock, c.inBlockAfter);
  }
}
