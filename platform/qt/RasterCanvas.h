// The raster canvas: the canvas of platform/Canvas.h painted by QPainter onto an RGB32 image,
// without antialiasing of lines and fills, so every pen mode works exactly and xor-ed figures
// cancel when drawn twice.
#pragma once
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QPainter>
#include <QPointF>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Canvas.h"
#include "platform/qt/CanvasGeometry.h"
#include "platform/qt/FigureStamps.h"
#include "platform/qt/PixelLines.h"
#include "platform/qt/WideLines.h"
#include "platform/qt/RasterCanvasGlyphs.h"

class TRasterCanvas : public TCanvas {
public:
  // An image of the given size (negative sizes count as 0) filled with the colour. Creates the
  // Qt GUI application when none exists (EnsureGuiApplication).
  TRasterCanvas(int width, int height, TColor background = clWhite);
  ~TRasterCanvas() override;
  TRasterCanvas(const TRasterCanvas&) = delete;
  TRasterCanvas& operator=(const TRasterCanvas&) = delete;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  // A new size, filled with the colour; tools, pen position and clip rectangle are kept.
  void Resize(int width, int height, TColor background = clWhite);
  // The pixels drawn so far (Format_RGB32). Copy it with QImage::copy before drawing on.
  const QImage& Image() const { return image_; }

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(std::span<const TPoint> points) override;
  void Rectangle(const TRect& rect) override;
  void Ellipse(const TRect& box) override;
  void Ellipses(std::span<const TPoint> corners, int width, int height) override;
  void RoundRect(const TRect& rect, int cornerWidth, int cornerHeight) override;
  void Polygon(std::span<const TPoint> points) override;
  void FillRect(const TRect& rect) override;
  void PolyBezier(std::span<const TPoint> points) override;
  void Arc(const TRect& box, int startX, int startY, int endX, int endY) override;
  void TextOut(int x, int y, std::string_view text) override;
  void TextPath(int x, int y, std::string_view text) override;
  TSize TextExtent(std::string_view text) override;
  // Where each UTF-16 unit of the text ends when the whole text is written in the font (see
  // TTextMeasurer::PrefixWidths).
  std::vector<int> PrefixWidths(std::u16string_view units);
  void SetClipRect(const TRect& rect) override;
  void ClearClipRect() override;
  void Draw(const TRect& dest, const TPixelImage& image) override;
  TPixelImage CopyToImage(const TRect& source) override;
  TColor Pixel(int x, int y) override;

  using TCanvas::Ellipse;
  bool UniformEllipseColumns(int width, int height, std::vector<std::uint64_t>& columns, TPoint& from) override;
  using TCanvas::Rectangle;
  using TCanvas::RoundRect;

  // Reports while the canvas draws: `report` runs once `interval` has passed since this call
  // or its last run (at every drawing call for an interval of 0), between drawing calls. When
  // it answers true (or raises) the canvas stops: every later drawing call paints nothing,
  // until the canvas is resized. An empty
  // report ends the reports. A printed page reports its progress this way, so that the
  // window's events (an Abort among them) run while it is drawn.
  void ReportDrawing(std::function<bool()> report, std::chrono::milliseconds interval);
  // Whether a report stopped the drawing.
  bool Stopped() const { return stopped_; }

  // Pens wider than 1 pixel keep their style (dash, dot, dash-dot, dash-dot-dot): their
  // dashes and gaps are as many line widths long as the 1-pixel pen's are pixels, with flat
  // ends, and the pattern continues over successive LineTo calls. A printed page sets it;
  // on the screen (false) styled pens wider than 1 pixel draw solid.
  bool GeometricPens = false;

  // Rectangles with a solid or clear brush and no outline or a 1-pixel one are combined
  // straight into the image, each pixel once, with the pixels and colours of the general
  // figure path (a mask painted by QPainter, then combined). False sends them through that
  // general path, which tests compare the direct one against.
  static inline bool DirectRectangles = true;
  // Ellipses within reach with a solid or clear brush and no outline or a 1-pixel one are
  // combined straight into the image, each pixel once, from the pixels of one ellipse of
  // their size kept for the next (a track's point marks are many ellipses of one size);
  // false sends them through the general figure path, which tests compare the direct one
  // against.
  static inline bool DirectEllipses = true;
  // Ellipses with a pen wider than 1 pixel, within reach and with a solid or clear brush, are
  // stamped: the pixels of one of their size, painted as the general figure path paints it,
  // are made once, kept for the next ellipse of the size and tools, and combined where each
  // falls, each ellipse's pixels once by the pen mode (where ellipses are drawn together, in
  // the modes where the last figure decides a pixel, each pixel once for all of them). False
  // sends every ellipse through the general figure path, which tests compare the stamps
  // against.
  static inline bool StampedEllipses = true;
  // Wide lines in a pen mode other than copy that span many rows are painted in bands of rows
  // (the same pixels, without Qt's thread hand-over); false paints them in one draw, which
  // tests compare the bands against.
  static inline bool BandedStrokes = true;
  // Wide polylines in the pen modes that repaint a pixel to the same value paint the chain of
  // LineTo (a line per segment, round ends on solid pens, the dash pattern running on), at a
  // cost linear in their points. False hands each run to Qt as one polyline with round joins
  // (xor and its kin always take that way, so that no pixel is combined twice), which tests
  // compare against.
  static inline bool WideSegments = true;
  // The pixels of the last texts filled through a mask are kept and combined again when the
  // same text is drawn at the same place with the same font and clip (the overlay erasing a
  // read-out that the glyph masks do not draw); false fills every text anew, which tests
  // compare the kept pixels against.
  static inline bool KeptTexts = true;

private:
  struct Figure;

  void BeginPainting();
  void EndPainting();
  // One drawing call done: the report runs when it is due (see ReportDrawing).
  void Drew();
  // Brackets a public drawing call; the outermost one's end counts as one call drawn. The
  // report runs after the call's last use of the painter, which a stop ends.
  class DrawingCall {
  public:
    explicit DrawingCall(TRasterCanvas& canvas) : canvas_(canvas) { ++canvas_.drawingDepth_; }
    ~DrawingCall();
    DrawingCall(const DrawingCall&) = delete;
    DrawingCall& operator=(const DrawingCall&) = delete;

  private:
    TRasterCanvas& canvas_;
  };
  int drawingDepth_ = 0;
  QRectF VisibleArea() const;
  bool IsThin() const;
  bool IsDashedWide() const;
  const TPixelTarget& LineTarget();
  void ApplyWidePen();
  void InvalidatePainterTools() { widePenValid_ = false; }
  // A wide line; a solid one painted here leaves out the rows [skipFrom, skipTo], which other
  // lines of the polyline cover.
  void StrokeWide(QPointF from, QPointF to, std::int64_t skipFrom = 1, std::int64_t skipTo = 0);
  void PaintWide(QPointF from, QPointF to, std::int64_t skipFrom, std::int64_t skipTo);
  void FlushWideRun(std::vector<QPointF>& run);
  void StrokeWideSegments(std::span<const TPoint> points);
  // A run of pixels [Left, Right) on row Y of the canvas.
  struct KeptSpan {
    int Y = 0;
    int Left = 0;
    int Right = 0;
  };
  // `covered`, when given, receives the pixels the figure's mask paints (nothing in copy mode).
  void PaintFigure(const Figure& figure, std::vector<KeptSpan>* covered = nullptr);
  static void AppendMaskSpans(const QImage& mask, QPoint origin, std::vector<KeptSpan>& spans);
  bool KeepsTextPixels() const;
  void PaintFigureOn(QPainter& painter, const Figure& figure, const TPixelTarget& target, QPoint origin) const;
  void CombineMask(const QImage& mask, QPoint origin);
  bool CombineRectangle(const QRectF& box);
  bool CombineEllipse(const QRectF& area);
  bool CombineEllipses(std::span<const TPoint> corners, int width, int height);
  // Whether ellipses of the size, with the present tools, are combined together (those
  // within reach); and the pixels each paints, per column of its box, and those of them the
  // pen paints.
  bool EllipsesTogether(int width, int height) const;
  void EllipseColumns(int width, int height, std::array<std::uint64_t, 64>& paints,
                      std::array<std::uint64_t, 64>& pens);
  const RasterGeometry::TEllipsePixels& EllipseShape(int width, int height);
  // The figures of width x height (at most 64 x 64) at `corners` settled from the last back,
  // each pixel by the last figure painting it (see SettleFigures), and the settled pixels
  // within the visible area `pixels` set to the pen's or the brush's value, each once; only
  // the part of the area the figures' boxes cover is looked at. `paints`
  // holds per column of the figure the pixels it paints (bit y for row y), `pens` those of
  // them that take the pen.
  void SettleAndPaint(std::span<const TPoint> corners, int width, int height,
                      const std::array<std::uint64_t, 64>& paints, const std::array<std::uint64_t, 64>& pens,
                      const QRect& pixels, std::uint32_t pen, std::uint32_t brush);
  // The direct path of Ellipse and Ellipses for wide pens (see StampedEllipses); false where
  // it does not take the ellipses.
  bool StampEllipses(std::span<const TPoint> corners, int width, int height);
  // Whether StampEllipses takes ellipses of the size with the present pen and brush (each
  // box within reach).
  bool StampsEllipses(int width, int height) const;
  // The pixels one ellipse of the size paints with the present pen, brush and geometric
  // pens, in copy mode, painted as Ellipse paints it; kept for the next call with the same.
  const FigureStamps::TFigureStamp& EllipseStamp(int width, int height);
  const QFont& QtFont();
  bool CombineGlyphMasks(int x, int y, const QString& text);
  int TextAdvance(const QString& text);

  QImage image_;
  // The drawing reports (see ReportDrawing): the calls left before the clock is read again.
  std::function<bool()> report_;
  std::chrono::milliseconds reportInterval_{0};
  std::chrono::steady_clock::time_point reportDue_;
  int callsBeforeClock_ = 0;
  bool stopped_ = false;
  // The memory image_ was made on; shared with every image that still refers to it.
  std::shared_ptr<std::vector<std::uint32_t>> memory_;
  std::unique_ptr<QPainter> painter_;
  // The image's pixels, written directly by the 1-pixel line stepper.
  std::uint32_t* bits_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  // The target of 1-pixel lines for the pen it was made for; dropped when the clip changes.
  bool lineTargetValid_ = false;
  TPen lineTargetPen_;
  TPixelTarget lineTarget_;
  // The wide pen the painter holds, so runs of wide LineTo calls set it only once.
  bool widePenValid_ = false;
  TPen widePen_;
  // Position in the dash pattern of the next LineTo's first pixel; MoveTo restarts it.
  std::int64_t dashPhase_ = 0;
  // The same for dashed wide lines (GeometricPens), in pixels along the lines.
  double wideDashPhase_ = 0;
  // The rows of wide lines on their way into the pixels; joined during a polyline.
  WideLines::TRowSpans wideRows_;
  bool joiningWide_ = false;
  // The Qt font built for Font, rebuilt when Font changes.
  std::optional<TFont> fontKey_;
  QFont qtFont_;
  QString qtFontKey_;
  int fontHeight_ = 0;
  int fontAscent_ = 0;
  struct BuiltFont {
    TFont Face;
    QFont Font;
    QString Key;
    int Height = 0;
    int Ascent = 0;
  };
  // The faces built lately, the latest first (see QtFont).
  std::vector<BuiltFont> builtFonts_;
  // Text widths by font key and text (see TextAdvance).
  QHash<QString, int> textWidths_;
  // The pixels of the texts filled lately through a mask, the latest first, by everything
  // that decides them: font, text, place, turn and visible area.
  struct KeptText {
    QString FontKey;
    QString Text;
    int X = 0;
    int Y = 0;
    int Orientation = 0;
    QRectF Area;
    std::vector<KeptSpan> Spans;
  };
  std::vector<KeptText> keptTexts_;
  // The glyph masks of volatile texts (see VolatileTexts).
  TGlyphMasks glyphMasks_;
  // The glyph outlines of the texts drawn as paths lately, by font and text: an overlay
  // read-out is drawn and then erased with the same text, and building the outlines (the
  // font's hinting program runs for every glyph) costs more than filling them.
  struct GlyphPath {
    QString FontKey;
    QString Text;
    QPainterPath Path;
  };
  std::vector<GlyphPath> glyphPaths_;
  const QPainterPath& GlyphOutlines(const QString& text);
  std::vector<QPointF> points_;
  // The pixels of the last ellipse size combined directly, placed at the origin.
  struct EllipseShapeKept {
    bool Made = false;
    int Width = 0;
    int Height = 0;
    RasterGeometry::TEllipsePixels Pixels;
  } ellipseShape_;
  // The stamp of the last wide ellipse stamped, and what it was made for.
  struct EllipseStampKept {
    bool Made = false;
    int Width = 0;
    int Height = 0;
    TPen Pen;
    TBrush Brush;
    bool Geometric = false;
    FigureStamps::TFigureStamp Stamp;
  } ellipseStamp_;
  // The corners of the stamps of one Ellipses call, and the pen mode's (keep, flip) for each
  // colour of the stamp (see TColorOp).
  std::vector<TPoint> stampCorners_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> stampOps_;
  // Per row of the visible area, a bit per pixel: set once the last of a set of ellipses
  // that paints it has (see CombineEllipses).
  std::vector<std::uint64_t> settled_;
  // The same layout: the settled pixels that take the pen.
  std::vector<std::uint64_t> settledPens_;
};
