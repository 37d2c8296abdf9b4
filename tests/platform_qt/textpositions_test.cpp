// Where the characters of a text end, measured in one pass: the same positions as the whole
// text laid out at once, across the pieces it is laid out in, with kerning across them.
#include "platform/qt/TextPositions.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/qt/GuiApplication.h"
#include "platform/qt/RasterCanvas.h"

namespace {

// The positions of the whole text laid out in one line (time in the square of the length).
std::vector<int> WholeLayout(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  std::vector<int> ends;
  for (qsizetype i = 1; i <= text.size(); ++i) ends.push_back(static_cast<int>(std::lround(line.cursorToX(static_cast<int>(i)))));
  return ends;
}

QString Repeated(const QString& piece, int times) {
  QString text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(TextPositions, OnePassGivesThePositionsOfTheWholeText) {
  TRasterCanvas canvas(0, 0);
  canvas.Font.Name = "Arial";
  canvas.Font.Size = 12;
  canvas.Font.Style = fsBold;
  canvas.Font.PixelsPerInch = 480;
  struct Case {
    const char* what;
    QString text;
  } cases[] = {
      {"kerned pairs", "AVATAR To Ye"},
      {"pieces cut after spaces", Repeated("Tavrion AVATAR servo To ", 40)},
      // 600 letters without a space: cut within a word, kerned across the cut.
      {"pieces cut within a word", Repeated("AV", 300)},
      {"a pair of surrogates on a cut", Repeated("A", 255) + QString::fromUtf8("\xF0\x9F\x98\x80") + "VA"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string units(reinterpret_cast<const char16_t*>(c.text.utf16()), static_cast<std::size_t>(c.text.size()));
    const std::vector<int> got = canvas.PrefixWidths(units);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(c.text.size()));
    if (got.empty()) continue;
    // The last position is the text's width, within the rounding of the pieces.
    EXPECT_NEAR(got.back(), canvas.TextWidth(c.text.toStdString()), 1);
    // Kerning shows: "AV" is narrower than "A" and "V" apart.
    if (c.text.startsWith("AV")) {
      EXPECT_LT(got[1], canvas.TextWidth("A") + canvas.TextWidth("V"));
    }
    for (std::size_t i = 1; i < got.size(); ++i) EXPECT_GE(got[i], got[i - 1]) << i;
  }
}

// Compared with the whole text laid out at once in the same face, position by position.
TEST(TextPositions, PiecesAgreeWithTheWholeLayout) {
  EnsureGuiApplication();
  QFont font;
  font.setFamilies({"Liberation Sans"});
  font.setPixelSize(80);
  font.setBold(true);
  for (const QString& text : {QString("Tavrion AVATAR To Ye"), Repeated("Tavrion AVATAR servo To ", 30), Repeated("AV", 300)}) {
    SCOPED_TRACE(text.left(30).toStdString());
    const std::vector<int> whole = WholeLayout(font, text), pieces = LaidOutPrefixWidths(font, text);
    ASSERT_EQ(pieces.size(), whole.size());
    int worst = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) worst = std::max(worst, std::abs(pieces[i] - whole[i]));
    EXPECT_LE(worst, 1);
  }
}

// Right-to-left text measures its prefixes: each at least as wide as the one before.
TEST(TextPositions, RightToLeftPiecesMeasureTheirPrefixes) {
  EnsureGuiApplication();
  QFont font;
  font.setFamilies({"DejaVu Sans"});
  font.setPixelSize(20);
  const QString text = QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc");
  const std::vector<int> got = LaidOutPrefixWidths(font, text);
  const QFontMetricsF metrics(font);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i)
    EXPECT_EQ(got[static_cast<std::size_t>(i)], std::lround(metrics.horizontalAdvance(text.left(i + 1)))) << i;
}

}  // namespace
