// Character positions of a text laid out piece by piece.
#include "platform/qt/TextPositions.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace {

// The longest piece laid out at once: finding a position within a piece costs time in
// proportion to the position.
constexpr qsizetype kPiece = 256;

bool HasRightToLeft(const QString& text, qsizetype from, qsizetype to) {
  for (qsizetype i = from; i < to; ++i) {
    switch (text[i].direction()) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirRLI: return true;
      default: break;
    }
  }
  return false;
}

// The end of the piece that starts at `from`: after the last space of its second half when
// there is one, never between the two halves of a surrogate pair.
qsizetype PieceEnd(const QString& text, qsizetype from) {
  const qsizetype n = text.size();
  if (n - from <= kPiece) return n;
  qsizetype end = from + kPiece;
  for (qsizetype k = end - 1; k > from + kPiece / 2; --k) {
    if (text[k] == QLatin1Char(' ')) {
      end = k + 1;
      break;
    }
  }
  if (text[end].isLowSurrogate() && text[end - 1].isHighSurrogate()) --end;
  return end;
}

// The units after `end` that make up the next character (none at the text's end).
qsizetype NextCharacter(const QString& text, qsizetype end) {
  if (end >= text.size()) return 0;
  return end + 1 < text.size() && text[end].isHighSurrogate() && text[end + 1].isLowSurrogate() ? 2 : 1;
}

}  // namespace

std::vector<int> LaidOutPrefixWidths(const QFont& font, const QString& text) {
  std::vector<int> widths(static_cast<std::size_t>(text.size()), 0);
  double offset = 0;
  for (qsizetype from = 0; from < text.size();) {
    const qsizetype end = PieceEnd(text, from);
    const qsizetype length = end - from;
    if (HasRightToLeft(text, from, end)) {
      const QFontMetricsF metrics(font);
      for (qsizetype i = 1; i <= length; ++i)
        widths[static_cast<std::size_t>(from + i - 1)] =
            static_cast<int>(std::lround(offset + metrics.horizontalAdvance(text.mid(from, i))));
      offset += metrics.horizontalAdvance(text.mid(from, length));
    } else {
      QTextLayout layout(text.mid(from, length + NextCharacter(text, end)), font);
      QTextOption option = layout.textOption();
      option.setWrapMode(QTextOption::NoWrap);
      option.setTextDirection(Qt::LeftToRight);
      layout.setTextOption(option);
      layout.beginLayout();
      const QTextLine line = layout.createLine();
      layout.endLayout();
      if (line.isValid()) {
        for (qsizetype i = 1; i <= length; ++i)
          widths[static_cast<std::size_t>(from + i - 1)] =
              static_cast<int>(std::lround(offset + line.cursorToX(static_cast<int>(i))));
        offset += line.cursorToX(static_cast<int>(length));
      }
    }
    from = end;
  }
  return widths;
}
