// Glyph masks: a text is laid out by Qt's text layout (the shaping that QPainterPath::addText
// uses), each glyph's outline is filled once per sub-pixel offset into a kept mask, and the
// text's pixels are the union of its glyphs' masks (the winding rule fills the union of
// outlines that all run the same way round).
#include "platform/qt/RasterCanvasGlyphs.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

namespace {

// Kept texts, and kept glyph masks before all are dropped (a mask is a few hundred bytes).
constexpr std::size_t kKeptTexts = 16;
constexpr std::size_t kKeptMasks = 4096;

// Characters the layout treats otherwise than the outline path does (tabs, line and paragraph
// separators, objects).
bool NeedsOutlines(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || u == QChar::LineSeparator || u == QChar::ParagraphSeparator ||
        u == QChar::ObjectReplacementCharacter)
      return true;
  }
  return false;
}

// The covered pixels of a painted mask, offset by (left, top).
void AppendSpans(const QImage& mask, int left, int top, std::vector<TGlyphMasks::Span>& spans) {
  for (int y = 0; y < mask.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < mask.width();) {
      if (qAlpha(row[x]) == 0) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < mask.width() && qAlpha(row[x]) != 0) ++x;
      spans.push_back({top + y, left + from, left + x});
    }
  }
}

// Sorts the spans by row and column and joins those that touch or overlap.
void Merge(std::vector<TGlyphMasks::Span>& spans) {
  std::sort(spans.begin(), spans.end(), [](const TGlyphMasks::Span& a, const TGlyphMasks::Span& b) {
    return a.Y != b.Y ? a.Y < b.Y : a.Left < b.Left;
  });
  std::size_t kept = 0;
  for (const TGlyphMasks::Span& span : spans) {
    if (kept > 0 && spans[kept - 1].Y == span.Y && span.Left <= spans[kept - 1].Right) {
      spans[kept - 1].Right = std::max(spans[kept - 1].Right, span.Right);
      continue;
    }
    spans[kept++] = span;
  }
  spans.resize(kept);
}

}  // namespace

std::size_t TGlyphMasks::MaskKeyHash::operator()(const MaskKey& key) const {
  std::uint64_t h = key.Glyph;
  h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<std::uint64_t>(key.FractionX);
  h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<std::uint64_t>(key.FractionY);
  return std::hash<std::uint64_t>{}(h);
}

const TGlyphMasks::Mask& TGlyphMasks::MaskOf(const QRawFont& font, std::uint32_t glyph, double fractionX,
                                             double fractionY) {
  auto face = std::find_if(faces_.begin(), faces_.end(), [&](const auto& f) { return f->Font == font; });
  if (face == faces_.end()) {
    faces_.push_back(std::make_unique<Face>());
    faces_.back()->Font = font;
    face = faces_.end() - 1;
  }
  const MaskKey key{glyph, fractionX, fractionY};
  auto found = (*face)->Masks.find(key);
  if (found != (*face)->Masks.end()) return found->second;
  Mask mask;
  QPainterPath outline = font.pathForGlyph(glyph);
  outline.translate(fractionX, fractionY);
  outline.setFillRule(Qt::WindingFill);
  const QRect box = outline.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
  if (!outline.isEmpty() && !box.isEmpty()) {
    QImage pixels(box.size(), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    {
      QPainter painter(&pixels);
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.translate(-box.x(), -box.y());
      painter.setPen(Qt::NoPen);
      painter.setBrush(Qt::black);
      painter.drawPath(outline);
    }
    AppendSpans(pixels, box.x(), box.y(), mask.Spans);
  }
  ++maskCount_;
  return (*face)->Masks.emplace(key, std::move(mask)).first->second;
}

std::vector<TGlyphMasks::Span> TGlyphMasks::Build(const QFont& font, const QString& text, bool& drawable) {
  std::vector<Span> spans;
  drawable = !(font.underline() || font.strikeOut() || font.overline() || NeedsOutlines(text));
  if (!drawable || text.isEmpty()) return spans;
  if (maskCount_ > kKeptMasks) {
    faces_.clear();
    maskCount_ = 0;
  }
  // One line in the text's own direction, as the outline path lays it out.
  QTextLayout layout(text, font);
  layout.setCacheEnabled(true);
  QTextOption option = layout.textOption();
  option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return spans;
  // The layout puts the baseline at the line's ascent, the outline path at the rounded one.
  const double baseline = QFontMetrics(font).ascent() - line.ascent();
  for (const QGlyphRun& run : line.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
      const double px = positions[i].x(), py = positions[i].y() + baseline;
      const double wholeX = std::floor(px), wholeY = std::floor(py);
      const Mask& mask = MaskOf(raw, glyphs[i], px - wholeX, py - wholeY);
      const int dx = static_cast<int>(wholeX), dy = static_cast<int>(wholeY);
      for (const Span& s : mask.Spans) spans.push_back({s.Y + dy, s.Left + dx, s.Right + dx});
    }
  }
  Merge(spans);
  return spans;
}

const std::vector<TGlyphMasks::Span>* TGlyphMasks::Cover(const QFont& font, const QString& fontKey,
                                                         const QString& text) {
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    if (texts_[i].Text == text && texts_[i].FontKey == fontKey) {
      std::rotate(texts_.begin(), texts_.begin() + static_cast<std::ptrdiff_t>(i),
                  texts_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return &texts_.front().Spans;
    }
  }
  bool drawable = true;
  std::vector<Span> spans = Build(font, text, drawable);
  if (!drawable) return nullptr;
  if (texts_.size() == kKeptTexts) texts_.pop_back();
  texts_.insert(texts_.begin(), Text{fontKey, text, std::move(spans)});
  return &texts_.front().Spans;
}
