// The nine option value classes and the texts of option values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/Unt_options.h"
#include "platform/Exceptions.h"

namespace {

// Runs FromString and returns the conversion error's message ("" when it succeeds).
std::string ParseError(cls_OptionValue& option, const std::string& text) {
  // Only EConvertError is caught. Any other exception leaves the helper and fails the calling
  // test. Whatever value the option holds after a failed parse is left for the caller to check.
  try {
    option.FromString(text);
  } catch (const EConvertError& e) {
    return e.Message;
  }
  return "";
}

// Builds one option of each of the nine classes, all with section S, key K and description d. Each
// start value needs no quoting, so the current, default and INI texts must all equal one expected
// string.
TEST(OptionValues, TypeTextsAndStartValues) {
  cls_OptionString s("S", "K", "d", "x");
  cls_OptionBool b("S", "K", "d", true);
  cls_OptionInt i("S", "K", "d", 3);
  cls_OptionTColor c("S", "K", "d", RGBColor(1, 2, 3));
  cls_OptionChar ch("S", "K", "d", 'a');
  cls_OptionNumlist n("S", "K", "d", {1, 2});
  cls_OptionTPenStyle p("S", "K", "d", psDot);
  cls_OptionTBrushStyle br("S", "K", "d", bsCross);
  cls_OptionTShortCut sc("S", "K", "d", ShortCut('E', scAlt));
  struct Case {
    cls_OptionValue* Option;
    const char* TypeText;
    const char* Text;
  };
  // Expected texts show each class's written form: a colour as a bracketed triple, a list joined
  // by bars, a pen as a dot pattern, a brush as a plus pattern and a shortcut as modifier plus
  // key.
  const Case cases[] = {{&s, "String", "x"},         {&b, "bool", "true"},       {&i, "int", "3"},
                        {&c, "TColor", "(1,2,3)"},   {&ch, "char", "a"},         {&n, "tav::numlist", "1|2"},
                        {&p, "TPenStyle", "..."},    {&br, "TBrushStyle", "++"}, {&sc, "TShortCut", "Alt+E"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.TypeText);
    EXPECT_EQ(k.Option->TypeText, k.TypeText);
    EXPECT_EQ(k.Option->Section, "S");
    EXPECT_EQ(k.Option->Key, "K");
    EXPECT_EQ(k.Option->Description, "d");
    EXPECT_EQ(k.Option->ToString(), k.Text);
    EXPECT_EQ(k.Option->DefaultToString(), k.Text);
    EXPECT_EQ(k.Option->ToIniString(), k.Text);
  }
}

// Reset copies the default back into Value. The list goes from {7,8} to {1,2,5}, and
// DefaultToString keeps giving 10 while Value is 4.
TEST(OptionValues, ResetCopiesTheDefault) {
  cls_OptionNumlist n("S", "K", "", {1, 2, 5});
  n.FromString("7|8");
  EXPECT_EQ(n.Value, (nms_TavCommon::numlist{7, 8}));
  n.Reset();
  EXPECT_EQ(n.Value, (nms_TavCommon::numlist{1, 2, 5}));
  cls_OptionInt i("S", "K", "", 10);
  i.Value = 4;
  EXPECT_EQ(i.DefaultToString(), "10");
  i.Reset();
  EXPECT_EQ(i.Value, 10);
}

// What a text option writes into the file, and that reading it back gives the value.
TEST(OptionString, WrittenFormReadsBackTheSame) {
  struct Case {
    std::string Value;
    std::string Ini;
  };
  // Quoting starts on a control character, or when the text begins and ends with a quote (a lone
  // quote counts), which reading would otherwise strip. Then the whole text is enclosed, blanks
  // become backslash-space, control characters get their escape letter and every quote is doubled.
  // Other texts, even with quotes, blanks or backslashes, are written unchanged.
  const Case cases[] = {
      {"Verdana,10,0x0", "Verdana,10,0x0"},
      {"", ""},
      {"a b  c", "a b  c"},                 // spaces alone do not quote
      {" padded ", " padded "},             // nor leading and trailing blanks
      {"C:\\dir\\n x", "C:\\dir\\n x"},     // backslashes are written unchanged
      {"say \"hi\" now", "say \"hi\" now"}, // inner quotes do not quote
      {"a b\t", "\"a\\ b\\t\""},
      {"x\ny\rz\v\f\b\a", "\"x\\ny\\rz\\v\\f\\b\\a\""},
      {"\t\"q\"", "\"\\t\"\"q\"\"\""},
      {"\"a\" \"b\"", "\"\"\"a\"\"\\ \"\"b\"\"\""},  // would be unquoted on reading
      {"\"", "\"\"\"\""},
      {"\"abc\"", "\"\"\"abc\"\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    cls_OptionString s("S", "K", "", c.Value);
    EXPECT_EQ(s.ToString(), c.Value);
    EXPECT_EQ(s.ToIniString(), c.Ini);
    // The value was passed as the default, so DefaultToString must give the same INI form, quoting
    // included.
    EXPECT_EQ(s.DefaultToString(), c.Ini);
    // Value is overwritten first, so a passing check proves FromString of the written form
    // restored the value, not the constructor.
    s.Value = "other";
    s.FromString(c.Ini);
    EXPECT_EQ(s.Value, c.Value);
  }
}

// Fonts are text options holding the font text: written unchanged, read back to the
// same font.
TEST(OptionString, FontTexts) {
  struct Case {
    const char* Name;
    int Size;
    TColor Color;
    TFontStyles Style;
    const char* Text;
  };
  // The colour is written as six hex digits. Style letters b, i, u and s are added only for set
  // styles, so all four on colour 0xFF give ",0x0000FF,bius".
  const Case cases[] = {
      {"Verdana", 10, 0x0, 0, "Verdana,10,0x000000"},
      {"Small Fonts", 6, 0x341B00, 0, "Small Fonts,6,0x341B00"},
      {"Verdana", 12, 0x0, fsBold, "Verdana,12,0x000000,b"},
      {"Liberation Sans", 9, 0xFF, fsBold | fsItalic | fsUnderline | fsStrikeOut, "Liberation Sans,9,0x0000FF,bius"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TFont font;
    font.Name = c.Name;
    font.Size = c.Size;
    font.Color = c.Color;
    font.Style = c.Style;
    cls_OptionString option("Plot", "PlotFont", "Font in plot", "Verdana,10,0x0");
    option.Value = nms_TavCommon::FontToStr(font);
    EXPECT_EQ(option.ToIniString(), c.Text);
    option.FromString(option.ToIniString());
    TFont back;
    nms_TavCommon::StrToFont(option.Value, &back);
    EXPECT_EQ(back.Name, c.Name);
    EXPECT_EQ(back.Size, c.Size);
    EXPECT_EQ(back.Color, c.Color);
    EXPECT_EQ(back.Style, c.Style);
  }
  // The default text is kept as given, with its short colour 0x0, not widened to six digits as
  // FontToStr writes it.
  cls_OptionString plotFont("Plot", "PlotFont", "Font in plot", "Verdana,10,0x0");
  EXPECT_EQ(plotFont.DefaultToString(), "Verdana,10,0x0");
}

TEST(OptionString, StoredTextsReadAsUnquoted) {
  struct Case {
    std::string Stored;
    std::string Value;
  };
  // A stored text is unquoted only when it starts and ends with a quote. Reading then stops at the
  // first undoubled quote, doubled quotes become one and known escapes are decoded. Unknown
  // backslash pairs stay as they are.
  const Case cases[] = {
      {"\"abc\"", "abc"},           // quoted by hand
      {"\"", ""},                   // a lone quote
      {"\"\"", ""},
      {"\"a\"\"b\"", "a\"b"},       // doubled quote
      {"\"ab\" tail\"", "ab"},      // what follows the closing quote is dropped
      {"\"a\\ b\\t\"", "a b\t"},
      {"\"\\x\\\\\"", "\\x\\\\"},   // backslashes that are no escapes stay
      {"abc\"", "abc\""},           // not enclosed
      {"\"abc", "\"abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    cls_OptionString s("S", "K", "", "");
    s.FromString(c.Stored);
    EXPECT_EQ(s.Value, c.Value);
  }
}

// QuoteEscaped always encloses, even empty text, and writes a lone backslash undoubled.
// UnquoteEscaped must invert every row exactly.
TEST(QuoteEscaped, EscapeTableAndReverse) {
  struct Case {
    std::string Plain;
    std::string Quoted;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"a b\t", "\"a\\ b\\t\""},
      {" ", "\"\\ \""},
      {"\n", "\"\\n\""},
      {"\r", "\"\\r\""},
      {"\t", "\"\\t\""},
      {"\v", "\"\\v\""},
      {"\f", "\"\\f\""},
      {"\b", "\"\\b\""},
      {"\a", "\"\\a\""},
      {"\\", "\"\\\""},
      {"\"", "\"\"\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Quoted);
    EXPECT_EQ(QuoteEscaped(c.Plain), c.Quoted);
    EXPECT_EQ(UnquoteEscaped(c.Quoted), c.Plain);
  }
  // Without an opening quote UnquoteEscaped gives an empty text, not its input.
  EXPECT_EQ(UnquoteEscaped("abc"), "");  // no opening quote
  // QuoteIfControlChars leaves blanks and quotes alone and quotes only when a control character
  // such as the tab is present.
  EXPECT_EQ(QuoteIfControlChars("a b \"c\""), "a b \"c\"");
  EXPECT_EQ(QuoteIfControlChars("a\tb"), "\"a\\tb\"");
  EXPECT_EQ(UnquoteIfQuoted("\"x\""), "x");
  EXPECT_EQ(UnquoteIfQuoted(""), "");
}

TEST(OptionBool, Texts) {
  struct Case {
    const char* Text;
    bool Ok;
    bool Value;
  };
  // Only the exact lowercase words true, yes, false, no and the digits 1 and 0 parse. A capital
  // letter, a leading blank or "on" raises, with the text in single quotes in the message. On
  // success ToString writes true or false whatever spelling was read.
  const Case cases[] = {{"true", true, true},  {"1", true, true},   {"yes", true, true},  {"false", true, false},
                        {"0", true, false},    {"no", true, false}, {"True", false, false}, {" true", false, false},
                        {"on", false, false},  {"", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    cls_OptionBool b("S", "K", "", !c.Value);
    std::string error = ParseError(b, c.Text);
    if (c.Ok) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(b.Value, c.Value);
      EXPECT_EQ(b.ToString(), c.Value ? "true" : "false");
    } else {
      EXPECT_EQ(error, "'" + std::string(c.Text) + "' is not a valid boolean value");
    }
  }
}

TEST(OptionInt, DecimalAndHexTexts) {
  struct Case {
    const char* Text;
    bool Ok;
    std::int32_t Value;
  };
  // Hex may start with $, 0x, 0X, x or X and may fill all 32 bits, so 0xFFFFFFFF gives -1, while
  // decimal 2147483648 is out of range. Leading blanks are skipped but trailing ones fail. A
  // prefix without digits fails too.
  const Case cases[] = {
      {"10", true, 10},          {"-5", true, -5},           {"+7", true, 7},
      {"  12", true, 12},        {"$FF", true, 255},         {"0x10", true, 16},
      {"0X1f", true, 31},        {"x1F", true, 31},          {"X10", true, 16},
      {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
      {"0xFFFFFFFF", true, -1},  {"2147483648", false, 0},   {"0x100000000", false, 0},
      {"12 ", false, 0},         {"1 2", false, 0},          {"abc", false, 0},
      {"", false, 0},            {"0x", false, 0},           {"5.0", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    cls_OptionInt i("S", "K", "", 99);
    std::string error = ParseError(i, c.Text);
    if (c.Ok) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(i.Value, c.Value);
    } else {
      EXPECT_EQ(error, "'" + std::string(c.Text) + "' is not a valid integer value");
    }
  }
  cls_OptionInt negative("S", "K", "", -42);
  EXPECT_EQ(negative.ToString(), "-42");
}

TEST(OptionTColor, TriplesAndColourNumbers) {
  struct Case {
    const char* Text;
    bool Ok;
    TColor Value;
  };
  // Triples take round, square or curly brackets with blanks around the parts, and each part may
  // be hex. Each part keeps only its low byte: 300 gives 44 (300 - 256), -1 gives 255 and 256
  // gives 0. A bare number is a colour number whose low byte is red, so 255 is red and $FF0000 is
  // blue. A wrong part count, letters or an unclosed bracket all raise the integer error.
  const Case cases[] = {
      {"(1,2,3)", true, RGBColor(1, 2, 3)},
      {"[1,2,3]", true, RGBColor(1, 2, 3)},
      {" {1, 2, 3}", true, RGBColor(1, 2, 3)},
      {"( 1 , 2 , 3 ) ", true, RGBColor(1, 2, 3)},
      {"(300,0,0)", true, RGBColor(44, 0, 0)},
      {"(-1,256,0x10)", true, RGBColor(255, 0, 16)},
      {"(255,0,0)", true, clRed},
      {"[255, 0, 0]", true, clRed},
      {"{255,0,0}", true, clRed},
      {"255", true, clRed},
      {"0xFF", true, clRed},
      {"$FF0000", true, clBlue},
      {"(1,2)", false, 0},
      {"(1,2,3,4)", false, 0},
      {"()", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"(a,b,c)", false, 0},
      {"(1,2,3", false, 0},
      {"red", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    cls_OptionTColor color("S", "K", "", clWhite);
    std::string error = ParseError(color, c.Text);
    if (c.Ok) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(color.Value, c.Value);
    } else {
      EXPECT_EQ(error, "'" + std::string(c.Text) + "' is not a valid integer value");
    }
  }
  // ToString always writes a round-bracket triple of the three low bytes.
  cls_OptionTColor color("S", "K", "", RGBColor(1, 2, 3));
  EXPECT_EQ(color.ToString(), "(1,2,3)");
  color.Value = static_cast<TColor>(0x80FFFFFFu);  // the top byte is not written
  EXPECT_EQ(color.ToString(), "(255,255,255)");
}

TEST(OptionChar, OneCharacterTexts) {
  struct Case {
    std::string Text;
    bool Ok;
  };
  // Exactly one character is accepted, including blank and control characters. An empty or longer
  // text raises an error that names it.
  const Case cases[] = {{".", true}, {"\t", true}, {"\a", true}, {" ", true}, {"ab", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    cls_OptionChar ch("S", "K", "", 'z');
    std::string error = ParseError(ch, c.Text);
    if (c.Ok) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(ch.ToString(), c.Text);  // written raw, control characters too
      EXPECT_EQ(ch.ToIniString(), c.Text);
    } else {
      EXPECT_EQ(error, "Invalid char: " + c.Text);
    }
  }
}

TEST(OptionNumlist, TextsAndErrors) {
  struct Case {
    const char* Text;
    nms_TavCommon::numlist Value;  // after FromString, also on an error
    const char* Written;
    const char* Error;
  };
  // Parts may be split by semicolon, bar or form feed, with blanks around them. Parsing stops at
  // the first bad part and keeps what came before, so "1|x|3" leaves {1} and reports position 1,
  // counted from zero. The {9,9} start value is replaced even on error, and an empty text leaves
  // an empty list.
  const Case cases[] = {
      {"1;2;5", {1, 2, 5}, "1|2|5", ""},
      {"1|2|5", {1, 2, 5}, "1|2|5", ""},
      {"1\f2\f5", {1, 2, 5}, "1|2|5", ""},
      {"0.25 | 1e3", {0.25, 1000}, "0.25|1000", ""},
      {"1|x|3", {1}, "1", "Invalid number 'x' in position 1"},
      {"", {}, "", "Invalid number '' in position 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    cls_OptionNumlist n("S", "K", "", {9, 9});
    EXPECT_EQ(ParseError(n, c.Text), c.Error);
    EXPECT_EQ(n.Value, c.Value);
    EXPECT_EQ(n.ToString(), c.Written);
  }
  EXPECT_EQ(StringToNumlist("1\f2\f5"), (nms_TavCommon::numlist{1, 2, 5}));
}

TEST(OptionStyles, PenAndBrushTexts) {
  struct PenCase {
    const char* Text;
    TPenStyle Style;
  };
  // Each pen style has its own pattern text, and psClear is the empty text.
  const PenCase pens[] = {{"___", psSolid}, {"_ _", psDash}, {"...", psDot},   {"_._", psDashDot},
                          {"_..", psDashDotDot}, {"", psClear}, {"|_|", psInsideFrame}};
  for (const PenCase& c : pens) {
    SCOPED_TRACE(c.Text);
    cls_OptionTPenStyle p("S", "K", "", psSolid);
    p.FromString(c.Text);
    EXPECT_EQ(p.Value, c.Style);
    EXPECT_EQ(p.ToString(), c.Text);
  }
  struct BrushCase {
    const char* Text;
    TBrushStyle Style;
  };
  const BrushCase brushes[] = {{"##", bsSolid},      {"", bsClear},       {"==", bsHorizontal}, {"||", bsVertical},
                               {"\\\\", bsFDiagonal}, {"//", bsBDiagonal}, {"++", bsCross},      {"xx", bsDiagCross}};
  for (const BrushCase& c : brushes) {
    SCOPED_TRACE(c.Text);
    cls_OptionTBrushStyle b("S", "K", "", bsSolid);
    b.FromString(c.Text);
    EXPECT_EQ(b.Value, c.Style);
    EXPECT_EQ(b.ToString(), c.Text);
  }
  cls_OptionTPenStyle p("S", "K", "", psSolid);
  // The text is trimmed before lookup, and the error message shows the trimmed text.
  EXPECT_EQ(ParseError(p, " dash "), "dash is not a valid TPenStyle");
  p.FromString("  _._ ");
  EXPECT_EQ(p.Value, psDashDot);
  cls_OptionTBrushStyle b("S", "K", "", bsSolid);
  // Brush texts are trimmed and lowercased before lookup, so " XX " parses and the error shows
  // "solid".
  EXPECT_EQ(ParseError(b, "Solid"), "solid is not a valid TBrushStyle");
  b.FromString(" XX ");
  EXPECT_EQ(b.Value, bsDiagCross);
}

TEST(OptionTShortCut, TextsNeverFail) {
  struct Case {
    const char* Text;
    TShortCut Value;
    const char* Written;
  };
  // FromString never raises: an unknown key or an empty text gives shortcut 0, written as empty.
  // Modifier names match in any case or order and are written back as Shift, Ctrl, Alt. A leading
  // ^ means Ctrl.
  const Case cases[] = {
      {"Alt+E", ShortCut('E', scAlt), "Alt+E"},
      {"alt+e", ShortCut('E', scAlt), "Alt+E"},
      {"Alt+NoSuchKey", 0, ""},
      {"", 0, ""},
      {"^S", ShortCut('S', scCtrl), "Ctrl+S"},
      {"Alt+Shift+ctrl+F12", ShortCut(0x7B, scShift | scCtrl | scAlt), "Shift+Ctrl+Alt+F12"},
      {"Num 5", ShortCut(0x65, 0), "Num 5"},
      {"Shift", ShortCut(0x10, 0), "Shift"},
      {"Num -", ShortCut(0x6D, 0), "Num -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // The start value Alt+Q matches no expected result, so each row proves FromString replaced it.
    cls_OptionTShortCut s("S", "K", "", ShortCut('Q', scAlt));
    EXPECT_EQ(ParseError(s, c.Text), "");
    EXPECT_EQ(s.Value, c.Value);
    EXPECT_EQ(s.ToString(), c.Written);
  }
}

TEST(OptionTexts, BracketsAndRanges) {
  struct Case {
    const char* Text;
    const char* Bracketed;
  };
  // After trimming, the text must start with an opening bracket and end with a closing one.
  // Everything between the first and last character is returned, inner brackets included.
  // Otherwise the result is empty.
  const Case cases[] = {{"(1,2,3)", "1,2,3"}, {" [a] ", "a"},   {"{x}y}", "x}y"}, {"(abc", ""},
                        {"()", ""},           {"", ""},         {"1,2,3", ""},    {"(a)(b)", "a)(b"},
                        {")(", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ExtractBracketed(c.Text), c.Bracketed);
  }
  // FindLastChar gives the zero-based index of the last match, or -1 when there is none.
  EXPECT_EQ(FindLastChar("a,b,c", ','), 4);
  EXPECT_EQ(FindLastChar("abc", ','), -1);
  // CopyRange takes one-based positions with an exclusive end, so (2,4) gives characters 2 and 3,
  // "bc". A start below 1 or past the end gives an empty text.
  EXPECT_EQ(CopyRange("abcdef", 2, 4), "bc");
  EXPECT_EQ(CopyRange("abc", 2, 99), "b");  // `to` is lowered to the length
  EXPECT_EQ(CopyRange("abc", 0, 2), "");
  EXPECT_EQ(CopyRange("abc", 3, 3), "");
  EXPECT_EQ(CopyRange("abc", 9, 12), "");
  EXPECT_EQ(CopyRange("abc", -5, -1), "");
}

}  // namespace
