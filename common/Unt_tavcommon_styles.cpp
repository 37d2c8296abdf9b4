// The text forms of pen styles, brush styles and fonts (option file, property pages, plot
// objects), and the font comparison of the plot objects.
#include "common/Unt_tavcommon.h"

#include <array>

#include "platform/AsciiText.h"
#include "platform/NumberText.h"

namespace nms_TavCommon {

namespace {

// Indexed by the style's value.
constexpr std::array<const char*, 7> PenStyleTexts = {"___", "_ _", "...", "_._", "_..", "", "|_|"};
// Indexed by the style's value; "\\\\" is two backslashes in the text, and every entry is already
// lower case, so StrToBrushStyle can compare the lower-cased input with it directly.
constexpr std::array<const char*, 8> BrushStyleTexts = {"##", "", "==", "||", "\\\\", "//", "++", "xx"};

// Letters come in the fixed order b, i, u, s; an empty result means no style.
std::string StyleLetters(TFontStyles style) {
  std::string letters;
  if (style & fsBold) letters += 'b';
  if (style & fsItalic) letters += 'i';
  if (style & fsUnderline) letters += 'u';
  if (style & fsStrikeOut) letters += 's';
  return letters;
}

// Any other character is ignored and repeated letters change nothing; matching is case-sensitive.
TFontStyles LettersStyle(const std::string& letters) {
  TFontStyles style = 0;
  for (char c : letters) {
    if (c == 'b') style |= fsBold;
    if (c == 'i') style |= fsItalic;
    if (c == 'u') style |= fsUnderline;
    if (c == 's') style |= fsStrikeOut;
  }
  return style;
}

}  // namespace

std::string PenStyleToStr(TPenStyle style) {
  return style < PenStyleTexts.size() ? PenStyleTexts[style] : "??";
}

TPenStyle StrToPenStyle(const std::string& text) {
  const std::string trimmed = Trim(text);
  for (std::size_t i = 0; i < PenStyleTexts.size(); ++i) {
    if (trimmed == PenStyleTexts[i]) return static_cast<TPenStyle>(i);
  }
  throw EConvertError(trimmed + " is not a valid TPenStyle");
}

std::string BrushStyleToStr(TBrushStyle style) {
  return style < BrushStyleTexts.size() ? BrushStyleTexts[style] : "??";
}

TBrushStyle StrToBrushStyle(const std::string& text) {
  const std::string lower = LowerAscii(Trim(text));
  for (std::size_t i = 0; i < BrushStyleTexts.size(); ++i) {
    if (lower == BrushStyleTexts[i]) return static_cast<TBrushStyle>(i);
  }
  throw EConvertError(lower + " is not a valid TBrushStyle");
}

std::string FontToStr(const TFont& font) {
  std::string text = font.Name + "," + IntToStr(font.Size) + ",0x" +
                     IntToHex(static_cast<std::uint32_t>(font.Color), 6) + "," + StyleLetters(font.Style);
  // With no style letters the text ends in a comma, which is dropped, giving "Sans,10,0x000000".
  if (text.back() == ',') text.pop_back();
  return text;
}

void StrToFont(const std::string& text, TFont* font) {
  if (font == nullptr) return;
  std::vector<std::string> pieces;
  SplitText(pieces, text, ',');
  // SplitText always appends at least one piece, so pieces[0] exists even for an empty text.
  font->Name = Trim(pieces[0]);
  if (pieces.size() < 2) return;
  font->Size = StrToInt(Trim(pieces[1]));
  if (pieces.size() < 3) return;
  font->Color = StrToInt(Trim(pieces[2]));
  // Style is cleared once a colour is read, so a three-piece text such as FontToStr writes for an
  // unstyled font reads back with no style.
  font->Style = 0;
  if (pieces.size() < 4) return;
  font->Style = LettersStyle(pieces[3]);
}

// Style is not compared.
bool FontsDiffer(const TFont& a, const TFont& b) {
  return a.Name != b.Name || a.Size != b.Size || a.Color != b.Color || a.Pitch != b.Pitch ||
         a.Charset != b.Charset;
}

}  // namespace nms_TavCommon
