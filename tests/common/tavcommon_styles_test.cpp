// The text forms of pen and brush styles and fonts, and the font comparison.
#include <gtest/gtest.h>

#include <functional>

#include "common/Unt_tavcommon.h"

using namespace nms_TavCommon;

namespace {

// Runs f and returns the message of the EConvertError it throws. The marker text comes back when f
// returns normally, and any other exception type leaves this helper and fails the test.
std::string ConvertMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const EConvertError& e) {
    return e.Message;
  }
  return "<no EConvertError>";
}

// Starts from a default TFont, so fields this helper does not set, such as Pitch and Charset, keep
// their defaults; the FontsDiffer test relies on that.
TFont MakeFont(const std::string& name, int size, TColor color, TFontStyles style) {
  TFont font;
  font.Name = name;
  font.Size = size;
  font.Color = color;
  font.Style = style;
  return font;
}

}  // namespace

TEST(TavCommonPenStyle, TextsRoundTripAndUnknownValuesPrintQuestionMarks) {
  const char* texts[] = {"___", "_ _", "...", "_._", "_..", "", "|_|"};
  for (int s = psSolid; s <= psInsideFrame; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(PenStyleToStr(static_cast<TPenStyle>(s)), texts[s]);
    EXPECT_EQ(StrToPenStyle(texts[s]), s);
  }
  EXPECT_EQ(PenStyleToStr(static_cast<TPenStyle>(7)), "??");
}

// Reading trims leading and trailing blanks, tabs and newlines, so blank-only text reads as
// psClear. Inner spaces are kept, and the error quotes the trimmed text, so " _  _ " fails as "_
// _".
TEST(TavCommonPenStyle, ReadsTrimmedTextsExactly) {
  struct Case {
    const char* text;
    TPenStyle expected;
  };
  const Case cases[] = {{"  _._ ", psDashDot}, {"", psClear}, {" \t ", psClear}, {"\t|_|\n", psInsideFrame}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToPenStyle(c.text), c.expected);
  }
  EXPECT_EQ(ConvertMessage([] { StrToPenStyle("dash"); }), "dash is not a valid TPenStyle");
  EXPECT_EQ(ConvertMessage([] { StrToPenStyle(" _  _ "); }), "_  _ is not a valid TPenStyle");
}

TEST(TavCommonBrushStyle, TextsRoundTripAndUnknownValuesPrintQuestionMarks) {
  // Written in C++ source, "\\\\" is two backslashes; bsClear is the empty text, like psClear.
  const char* texts[] = {"##", "", "==", "||", "\\\\", "//", "++", "xx"};
  for (int s = bsSolid; s <= bsDiagCross; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(BrushStyleToStr(static_cast<TBrushStyle>(s)), texts[s]);
    EXPECT_EQ(StrToBrushStyle(texts[s]), s);
  }
  EXPECT_EQ(BrushStyleToStr(static_cast<TBrushStyle>(8)), "??");
}

// Brush texts are lower-cased after trimming, so "XX" reads as bsDiagCross. The error message
// shows that lower-cased form, which is why "Solid" reports as "solid".
TEST(TavCommonBrushStyle, ReadsTrimmedLowerCasedTexts) {
  struct Case {
    const char* text;
    TBrushStyle expected;
  };
  const Case cases[] = {{" ## ", bsSolid}, {"XX", bsDiagCross}, {"", bsClear}, {" ", bsClear}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToBrushStyle(c.text), c.expected);
  }
  EXPECT_EQ(ConvertMessage([] { StrToBrushStyle("Solid"); }), "solid is not a valid TBrushStyle");
  EXPECT_EQ(ConvertMessage([] { StrToBrushStyle(" X X "); }), "x x is not a valid TBrushStyle");
}

// The form is name, size and colour as 0x plus six hex digits, or eight digits for a value like
// clWindowText. Style letters follow in the fixed order b, i, u, s whatever order they were set
// in. With no style, the fourth piece and its comma are left out. An empty name still writes its
// comma.
TEST(TavCommonFontToStr, WritesNameSizeColourAndStyleLetters) {
  struct Case {
    TFont font;
    const char* expected;
  };
  const Case cases[] = {
      {MakeFont("Arial", 10, clBlack, 0), "Arial,10,0x000000"},
      {MakeFont("Arial", 10, clRed, fsBold | fsItalic), "Arial,10,0x0000FF,bi"},
      {MakeFont("Courier New", 9, clWindowText, fsStrikeOut | fsUnderline | fsBold | fsItalic),
       "Courier New,9,0x80000008,bius"},
      {MakeFont("", 8, 0x123456, fsUnderline), ",8,0x123456,u"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FontToStr(c.font), c.expected);
  }
}

TEST(TavCommonStrToFont, RoundTripsNameSizeColourAndStyle) {
  const TFont fonts[] = {
      MakeFont("Arial", 10, clBlack, 0),
      MakeFont("Times New Roman", 14, clBlue, fsBold | fsStrikeOut),
      MakeFont("Courier New", 9, clWindowText, fsItalic | fsUnderline),  // a system colour
  };
  for (const auto& font : fonts) {
    SCOPED_TRACE(font.Name);
    // The target starts with different values in every field, so a field that StrToFont failed to
    // write would show up.
    TFont read = MakeFont("x", 1, clLime, fsBold);
    StrToFont(FontToStr(font), &read);
    EXPECT_EQ(read.Name, font.Name);
    EXPECT_EQ(read.Size, font.Size);
    EXPECT_EQ(read.Color, font.Color);
    EXPECT_EQ(read.Style, font.Style);
  }
}

// Pieces are read in order, and missing trailing pieces leave their fields as they were. Once a
// colour piece is present, the style is rebuilt from the fourth piece, and a missing or empty
// fourth piece means no style. The colour accepts 0x, $ or x prefixes and plain decimal: 255
// equals clRed here. Only lower-case b, i, u and s count, so "xBIbsz" gives bold and strikeout.
// Pieces after the fourth are ignored.
TEST(TavCommonStrToFont, MissingTrailingPiecesLeaveTheRestAsItWas) {
  struct Case {
    const char* text;
    TFont expected;
  };
  const TFont start = MakeFont("Arial", 10, clRed, fsBold);
  const Case cases[] = {
      {"Courier New", MakeFont("Courier New", 10, clRed, fsBold)},
      {"", MakeFont("", 10, clRed, fsBold)},
      {" Tahoma , 12 ", MakeFont("Tahoma", 12, clRed, fsBold)},
      {"Arial,12,0xFF0000", MakeFont("Arial", 12, clBlue, 0)},
      {"Arial,12,255,", MakeFont("Arial", 12, clRed, 0)},
      {"Arial,12,$FF, xBIbsz", MakeFont("Arial", 12, clRed, fsBold | fsStrikeOut)},
      {"Arial,12,x00FF00,iu,extra", MakeFont("Arial", 12, clLime, fsItalic | fsUnderline)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TFont font = start;
    StrToFont(c.text, &font);
    EXPECT_EQ(font.Name, c.expected.Name);
    EXPECT_EQ(font.Size, c.expected.Size);
    EXPECT_EQ(font.Color, c.expected.Color);
    EXPECT_EQ(font.Style, c.expected.Style);
  }
}

// Fields are assigned as each piece is read. A bad size therefore throws after the name has
// changed, and a bad colour throws after name and size are set, leaving colour and style at their
// old values.
TEST(TavCommonStrToFont, BadNumbersRaiseAndKeepWhatWasSetBefore) {
  TFont font = MakeFont("Arial", 10, clRed, fsBold);
  EXPECT_THROW(StrToFont("Verdana,big,0x0", &font), EConvertError);
  EXPECT_EQ(font.Name, "Verdana");
  EXPECT_EQ(font.Size, 10);
  EXPECT_THROW(StrToFont("Tahoma,11,red,b", &font), EConvertError);
  EXPECT_EQ(font.Name, "Tahoma");
  EXPECT_EQ(font.Size, 11);
  EXPECT_EQ(font.Color, clRed);
  EXPECT_EQ(font.Style, fsBold);
}

TEST(TavCommonStrToFont, AnySizeReadGivesAPixelHeightInRange) {
  struct Case {
    const char* text;
    // For example, 8 points gives 8 × 96 / 72 = 10.67, which rounds to 11. The extreme sizes clamp
    // to INT_MIN or INT_MAX rather than overflowing, and a 0x size is read as hex.
    int height;  // points x 96 / 72, rounded, held within the int range
  };
  const Case cases[] = {
      {"Arial,8", 11},
      {"Arial,10", 13},
      {"Arial,9", 12},
      {"Arial,0", 0},
      {"Arial,2147483647", 2147483647},
      {"Arial,-2147483648", -2147483647 - 1},
      {"Arial,0x7FFFFFFF", 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TFont font;
    StrToFont(c.text, &font);
    EXPECT_EQ(font.Height(), c.height);
  }
}

TEST(TavCommonStrToFont, NullFontIsLeftAlone) {
  // With a null target nothing is parsed, so even the bad size raises nothing.
  EXPECT_NO_THROW(StrToFont("Arial,bad", nullptr));
}

// Style is the only field ignored. Name compares case-sensitively, and Pitch and Charset count
// even though MakeFont never sets them.
TEST(TavCommonFontsDiffer, ComparesEverythingButTheStyle) {
  const TFont base = MakeFont("Arial", 10, clBlack, 0);
  struct Case {
    const char* what;
    TFont other;
    bool differ;
  };
  TFont pitch = base, charset = base;
  pitch.Pitch = fpFixed;
  charset.Charset = 0;
  const Case cases[] = {
      {"same", base, false},
      {"bold only", MakeFont("Arial", 10, clBlack, fsBold), false},
      {"name case", MakeFont("arial", 10, clBlack, 0), true},
      {"size", MakeFont("Arial", 11, clBlack, 0), true},
      {"colour", MakeFont("Arial", 10, clRed, 0), true},
      {"pitch", pitch, true},
      {"charset", charset, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FontsDiffer(base, c.other), c.differ);
  }
}
