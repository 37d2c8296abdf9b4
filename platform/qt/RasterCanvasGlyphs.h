// The pixels that a text's glyph outlines cover when they are filled without antialiasing,
// put together from a kept mask per glyph and sub-pixel position. They serve the overlay's
// volatile texts only (TCanvas::VolatileTexts): the read-outs change with every pointer move,
// and building each text's outlines (the font's hinting program runs for every glyph) and
// filling them costs several times a layout and a few copied spans. Glyphs filled one by one
// can differ by a pixel at an edge from the whole text's outline fill, so texts that stay in
// a picture never come from here. The same text in the same font always covers the same pixels,
// so drawing it again in a mode that undoes itself restores the picture exactly.
#pragma once
#include <QFont>
#include <QRawFont>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TGlyphMasks {
public:
  // A run of covered pixels [Left, Right) on row Y, relative to the text's anchor (the
  // top-left corner of its cell).
  struct Span {
    int Y = 0;
    int Left = 0;
    int Right = 0;
  };

  // The covered pixels of the text in the font, laid out on one line as QPainterPath::addText
  // lays it out with its baseline at the font's rounded ascent, filled by the winding rule;
  // sorted by row and then column, never overlapping. Null when the text needs the outline
  // path instead: decorations (underline, strike-out, overline), control characters. The
  // spans stay valid until the next call. `fontKey` is the font's QFont::key().
  const std::vector<Span>* Cover(const QFont& font, const QString& fontKey, const QString& text);

private:
  // The pixels of one glyph at one sub-pixel offset, relative to the glyph's whole-pixel pen
  // position.
  struct Mask {
    std::vector<Span> Spans;
  };
  struct MaskKey {
    std::uint32_t Glyph = 0;
    double FractionX = 0;
    double FractionY = 0;
    bool operator==(const MaskKey&) const = default;
  };
  struct MaskKeyHash {
    std::size_t operator()(const MaskKey& key) const;
  };
  // The masks of the glyphs of one font engine (a text may fall back to several).
  struct Face {
    QRawFont Font;
    std::unordered_map<MaskKey, Mask, MaskKeyHash> Masks;
  };
  struct Text {
    QString FontKey;
    QString Text;
    std::vector<Span> Spans;
  };

  const Mask& MaskOf(const QRawFont& font, std::uint32_t glyph, double fractionX, double fractionY);
  std::vector<Span> Build(const QFont& font, const QString& text, bool& drawable);

  std::vector<std::unique_ptr<Face>> faces_;
  std::size_t maskCount_ = 0;
  // The texts covered lately, the latest first: a read-out is drawn and then erased with the
  // same text.
  std::vector<Text> texts_;
};
