// The raster canvas: QPainter on an RGB32 image, lines and fills without antialiasing.
//
// 1-pixel lines are stepped straight into the image's pixels (PixelLines), which gives the
// exact end-pixel and dash rules in every direction and costs little per LineTo; a Polyline is
// one pass over its points. Wider lines within reach of the visible area are combined
// straight into the pixels as well (WideLines: the pixels within half the pen width of the
// line, round ends, or a page's flat-ended dashes), a polyline's rows joined where its lines
// overlap; lines cut to the reach, huge pens and polylines in xor-like modes go to QPainter
// with the pen mode as its raster operation. Closed figures in a pen mode other than copy
// are first painted into a mask and then combined pixel by pixel, so fill and outline touch
// every pixel exactly once and hatch gaps stay untouched. Rectangles with a solid or clear
// brush and at most a 1-pixel outline (the overlay's rubber band) skip the mask: their pixels
// are combined straight into the image, the same pixels in the same colours. Ellipses of one
// size drawn together with a wide pen (a track's point marks) are stamped from the mask of one
// of them (FigureStamps). Geometry reaching far outside the
// visible area is cut in double precision before Qt sees it: Qt's rasterizer works in fixed
// point and would wrap the coordinates the data mappings produce (up to +-MaxInt). Text paths
// are filled as outlines, except volatile ones (the overlay's read-outs), which are combined
// from kept glyph masks (RasterCanvasGlyphs).
#include "platform/qt/RasterCanvas.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

#include "platform/Exceptions.h"
#include "platform/qt/CanvasGeometry.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/PixelLines.h"
#include "platform/qt/TextPositions.h"
#include "platform/qt/WideLines.h"

using namespace RasterGeometry;

namespace {

// How far outside the visible area geometry may reach before it is cut: far beyond any pen
// width or text, well inside the range of Qt's fixed-point rasterizer.
constexpr double kReach = 16384.0;

// Whether the boxes of `width` x `height` at `corners` all lie within reach of `visible`
// (as QRectF::contains tells it of each box); false for a reach without area.
bool BoxesWithinReach(const QRectF& visible, std::span<const TPoint> corners, int width, int height) {
  const QRectF reach = visible.adjusted(-kReach, -kReach, kReach, kReach);
  const double rl = reach.left(), rr = reach.right(), rt = reach.top(), rb = reach.bottom();
  if (rl == rr || rt == rb) return false;
  const double w = width, h = height;
  for (const TPoint& c : corners)
    if (c.X < rl || c.X + w > rr || c.Y < rt || c.Y + h > rb) return false;
  return true;
}

// The largest side of an image copied out of the canvas.
constexpr std::int64_t kMaxImageSide = 1 << 16;
constexpr int kHatchStep = 8;
// The largest box and pen width of ellipses stamped (see StampedEllipses): a stamp's mask
// holds its box and twice the pen's reach.
constexpr int kMostStampSide = 256;
// The rows of one band of a wide line in a raster operation (see StrokeWide).
constexpr int kBandRows = 64;
// The tallest font whose volatile texts come from glyph masks: a mask is as large as its
// glyph, not cut to the canvas, and a huge font from an option file would need hundreds of
// megabytes per glyph. Taller texts take the outline fill, which is cut to the visible area.
constexpr int kMaxMaskedFontHeight = 256;

QColor ToQColor(TColor color) {
  const TColor c = ColorToRGB(color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQRgb(QRgb p) { return RGBColor(qRed(p), qGreen(p), qBlue(p)); }

QRgb ToQRgb(TColor color) {
  const TColor c = ColorToRGB(color);
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The raster operation of a pen mode for QPainter; none for pmNop, which paints nothing.
std::optional<QPainter::CompositionMode> CompositionOf(TPenMode mode) {
  switch (mode) {
    case pmBlack: return QPainter::CompositionMode_Clear;
    case pmWhite: return QPainter::RasterOp_SetDestination;
    case pmNop: return std::nullopt;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmCopy: return QPainter::CompositionMode_SourceOver;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
  }
  return QPainter::CompositionMode_SourceOver;
}

// An 8 x 8 tile of the hatch in the brush colour, transparent between the lines. Tiles are
// aligned to the canvas origin.
QImage HatchTile(TBrushStyle style, QRgb color) {
  QImage tile(kHatchStep, kHatchStep, QImage::Format_ARGB32_Premultiplied);
  tile.fill(Qt::transparent);
  for (int y = 0; y < kHatchStep; ++y) {
    for (int x = 0; x < kHatchStep; ++x) {
      const bool horizontal = y == 0, vertical = x == 0;
      const bool forward = x == y, backward = (x + y) == kHatchStep - 1;
      bool on = false;
      switch (style) {
        case bsHorizontal: on = horizontal; break;
        case bsVertical: on = vertical; break;
        case bsFDiagonal: on = forward; break;
        case bsBDiagonal: on = backward; break;
        case bsCross: on = horizontal || vertical; break;
        case bsDiagCross: on = forward || backward; break;
        default: break;
      }
      if (on) tile.setPixel(x, y, color | 0xFF000000u);
    }
  }
  return tile;
}

// Where a dashed wide line from `from` to `to` (pixel centres) begins: half a pixel before
// the centre of its first pixel, so that its flat end paints that pixel and its dashes cover
// the pixels a 1-pixel line's dashes cover, each run of pixels as many times longer as the
// line is wide.
QPointF DashStart(QPointF from, QPointF to) {
  const double length = QLineF(from, to).length();
  if (length <= 0) return from;
  return from - (to - from) * (0.5 / length);
}

// A pen wider than 1 pixel for QPainter, round joins. Solid with round ends, unless it keeps
// its style (geometric pens): then its dashes and gaps are as many line widths long as the
// 1-pixel pen's are pixels, with flat ends (round ones would close the gaps of a dotted line),
// and the pattern starts `phase` pixels into the line.
QPen WideQPen(const TPen& pen, bool geometric = false, double phase = 0) {
  QPen wide(ToQColor(pen.Color));
  wide.setWidth(pen.Width);
  wide.setJoinStyle(Qt::RoundJoin);
  const std::span<const int> runs = geometric ? DashRunsOf(pen.Style) : std::span<const int>{};
  if (runs.empty()) {
    wide.setCapStyle(Qt::RoundCap);
    return wide;
  }
  wide.setCapStyle(Qt::FlatCap);
  wide.setDashPattern(QList<qreal>(runs.begin(), runs.end()));
  wide.setDashOffset(phase / pen.Width);
  return wide;
}

// The brush's fill: its colour, or its hatch tile (transparent between the lines).
QBrush QtBrush(const TBrush& brush) {
  if (brush.Style == bsSolid) return QBrush(ToQColor(brush.Color));
  return QBrush(HatchTile(brush.Style, ToQRgb(brush.Color)));
}

bool SameFace(const TFont& a, const TFont& b) {
  return a.Name == b.Name && a.Size == b.Size && a.Style == b.Style && a.Pitch == b.Pitch &&
         a.Charset == b.Charset && a.PixelsPerInch == b.PixelsPerInch;
}

// The one table of faces: the free face that stands in for each face of the original. The
// usual outline faces map to their metric-compatible Liberation faces at their own size. The
// raster faces have no outline form and were drawn to stay legible at tiny sizes: a hinted
// DejaVu face stands in, never smaller than MinPixels at 96 pixels per inch (11 pixels give
// DejaVu Sans digits 8 pixels tall). Names not in the table are asked for as they are, with
// Liberation Sans behind them.
struct st_FaceMapping {
  const char* Name;
  const char* Family;
  int MinPixels;  // 0: the font's own size
};

constexpr st_FaceMapping kFaces[] = {
    {"Arial", "Liberation Sans", 0},
    {"Helvetica", "Liberation Sans", 0},
    {"MS Sans Serif", "Liberation Sans", 0},
    {"Microsoft Sans Serif", "Liberation Sans", 0},
    {"Tahoma", "Liberation Sans", 0},
    {"Verdana", "Liberation Sans", 0},
    {"Times New Roman", "Liberation Serif", 0},
    {"Times", "Liberation Serif", 0},
    {"Courier New", "Liberation Mono", 0},
    {"Courier", "Liberation Mono", 0},
    {"Small Fonts", "DejaVu Sans", 11},
    {"Fixedsys", "DejaVu Sans Mono", 11},
    {"Terminal", "DejaVu Sans Mono", 11},
};

const st_FaceMapping* FaceOf(const std::string& name) {
  for (const st_FaceMapping& face : kFaces)
    if (name == face.Name) return &face;
  return nullptr;
}

QString FamilyOf(const std::string& name) {
  const st_FaceMapping* face = FaceOf(name);
  return face != nullptr ? QString::fromLatin1(face->Family) : QString::fromStdString(name);
}

// The font's pixel height (points x pixels per inch / 72, rounded) held within 1 to 16384
// pixels, so a degenerate font (size 0, a metafile's pixels per inch truncated to 0, a huge
// size from an option file) still renders. A raster face's floor scales with the pixels
// per inch, so a picture at a higher resolution keeps the proportions of the screen.
int PixelHeightOf(const TFont& font) {
  int pixels = font.Height();
  const st_FaceMapping* face = FaceOf(font.Name);
  if (face != nullptr && face->MinPixels > 0 && font.PixelsPerInch > 0) {
    const std::int64_t floor = (static_cast<std::int64_t>(face->MinPixels) * font.PixelsPerInch + 48) / 96;
    pixels = static_cast<int>(std::max<std::int64_t>(pixels, std::min<std::int64_t>(floor, 16384)));
  }
  return std::clamp(pixels, 1, 16384);
}

// The raster faces stand in as crisp as an outline face gets on a raster: full hinting.
bool WantsFullHinting(const std::string& name) {
  const st_FaceMapping* face = FaceOf(name);
  return face != nullptr && face->MinPixels > 0;
}

int SaturatedSum(int a, int b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<int>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// A closed or open figure: the area the brush fills and the line the pen strokes.
// Two coordinate conventions meet here. The outline runs through pixel indexes: (x, y) is the
// pixel x, y itself, as for lines. Qt fills the pixels whose centres (x + 0.5, y + 0.5) lie
// inside a path, so a fill given by its edges ([left, right) x [top, bottom)) goes to Qt as it
// is, and a fill that must follow an outline is shifted by half a pixel onto the indexes.
struct TRasterCanvas::Figure {
  QPainterPath fill;     // by edges: the area filled when there is no outline
  QPainterPath outline;  // by pixel indexes
  bool filled = false;
  bool outlined = false;
  bool closed = true;
  // With an outline, fill what the outline encloses instead of `fill`.
  bool fillFollowsOutline = true;
  // The figure given pixel by pixel (an ellipse): used instead of the paths when there is no
  // outline or a 1-pixel one, which is then its outline pixels, dashed in their order.
  std::optional<TEllipsePixels> pixels;
};

TRasterCanvas::TRasterCanvas(int width, int height, TColor background) {
  EnsureGuiApplication();
  Resize(width, height, background);
}

TRasterCanvas::~TRasterCanvas() { EndPainting(); }

namespace {

// The pixel memory of a canvas's image, held by every QImage made on it (copies included).
using PixelMemory = std::shared_ptr<std::vector<std::uint32_t>>;

void ReleasePixelMemory(void* holder) { delete static_cast<PixelMemory*>(holder); }

}  // namespace

void TRasterCanvas::Resize(int width, int height, TColor background) {
  EndPainting();
  stopped_ = false;
  width = std::max(width, 0);
  height = std::max(height, 0);
  image_ = QImage();
  // Each busy period shows and hides the progress bar, so the plot goes back and forth
  // between two sizes: memory that no image holds any more is taken again when it is large
  // enough, since fresh memory costs a page fault per page at its first fill. Sizes QImage
  // refuses, and memory that cannot be had, end in a null image as before.
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (pixels == 0 || pixels > static_cast<std::size_t>(INT_MAX / 4)) {
    image_ = QImage(width, height, QImage::Format_RGB32);
  } else {
    try {
      if (memory_ == nullptr || memory_.use_count() > 1 || memory_->size() < pixels)
        memory_ = std::make_shared<std::vector<std::uint32_t>>(pixels);
      image_ = QImage(reinterpret_cast<uchar*>(memory_->data()), width, height, static_cast<qsizetype>(width) * 4,
                      QImage::Format_RGB32, ReleasePixelMemory, new PixelMemory(memory_));
    } catch (const std::bad_alloc&) {
      memory_.reset();
      image_ = QImage(width, height, QImage::Format_RGB32);
    }
  }
  image_.fill(ToQRgb(background));
  BeginPainting();
}

void TRasterCanvas::BeginPainting() {
  if (image_.isNull()) return;
  painter_ = std::make_unique<QPainter>(&image_);
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
  bits_ = reinterpret_cast<std::uint32_t*>(image_.bits());
  stride_ = image_.bytesPerLine() / 4;
  if (hasClip_) SetClipRect(clip_);
  InvalidatePainterTools();
  lineTargetValid_ = false;
}

void TRasterCanvas::EndPainting() {
  if (painter_) painter_->end();
  painter_.reset();
  bits_ = nullptr;
  lineTargetValid_ = false;
}

void TRasterCanvas::ReportDrawing(std::function<bool()> report, std::chrono::milliseconds interval) {
  report_ = std::move(report);
  reportInterval_ = std::max(interval, std::chrono::milliseconds(0));
  reportDue_ = std::chrono::steady_clock::now() + reportInterval_;
  callsBeforeClock_ = 0;
}

// The clock is read every kCallsPerClockRead calls only: a dense track on a page makes
// millions of drawing calls of a few pixels each.
void TRasterCanvas::Drew() {
  if (!report_ || stopped_) return;
  constexpr int kCallsPerClockRead = 32;
  if (reportInterval_.count() > 0) {
    if (--callsBeforeClock_ > 0) return;
    callsBeforeClock_ = kCallsPerClockRead;
    if (std::chrono::steady_clock::now() < reportDue_) return;
  }
  // The report may run the window's events: what the canvas holds stays as it is. A report
  // that raised stops the drawing as an abort would.
  const std::function<bool()> report = report_;
  bool stop = true;
  try {
    stop = report();
  } catch (...) {
  }
  reportDue_ = std::chrono::steady_clock::now() + reportInterval_;
  if (!stop) return;
  stopped_ = true;
  EndPainting();
}

TRasterCanvas::DrawingCall::~DrawingCall() {
  if (--canvas_.drawingDepth_ == 0) canvas_.Drew();
}

// The pixels drawing can reach: the image within the clip rectangle; empty when none.
QRectF TRasterCanvas::VisibleArea() const {
  QRectF area(0, 0, image_.width(), image_.height());
  if (hasClip_) area &= Normalized(clip_);
  return area;
}

bool TRasterCanvas::IsThin() const { return Pen.Width <= 1; }

// The image as a target of stepped lines: the visible area, the pen's colour, mode and dashes.
// Kept between calls while pen and clip stay the same, so LineTo costs little more than its
// pixels.
const TPixelTarget& TRasterCanvas::LineTarget() {
  if (lineTargetValid_ && lineTargetPen_ == Pen) return lineTarget_;
  lineTargetValid_ = true;
  lineTargetPen_ = Pen;
  TPixelTarget& target = lineTarget_;
  target = TPixelTarget{};
  const QRect area = VisibleArea().toAlignedRect();
  if (painter_ == nullptr || area.isEmpty()) return target;
  target.Bits = bits_;
  target.Stride = stride_;
  target.Left = area.left();
  target.Top = area.top();
  target.Right = area.right() + 1;
  target.Bottom = area.bottom() + 1;
  target.Mode = Pen.Mode;
  target.Pen = ToQRgb(Pen.Color) & 0xFFFFFFu;
  target.Dash = DashMaskOf(Pen.Style);
  return target;
}

bool TRasterCanvas::IsDashedWide() const { return GeometricPens && !IsThin() && !DashRunsOf(Pen.Style).empty(); }

// Sets the painter up for wide lines with the current pen; nothing when it already is. A
// dashed pen is set every time: its pattern starts where the last line's ended.
void TRasterCanvas::ApplyWidePen() {
  if (IsDashedWide()) {
    painter_->setPen(WideQPen(Pen, true, wideDashPhase_));
    painter_->setBrush(Qt::NoBrush);
    painter_->setCompositionMode(*CompositionOf(Pen.Mode));
    widePenValid_ = false;
    return;
  }
  if (widePenValid_ && widePen_ == Pen) return;
  painter_->setPen(WideQPen(Pen));
  painter_->setBrush(Qt::NoBrush);
  painter_->setCompositionMode(*CompositionOf(Pen.Mode));
  widePenValid_ = true;
  widePen_ = Pen;
}

// One wide line, cut to the reach of the visible area.
void TRasterCanvas::StrokeWide(QPointF from, QPointF to, std::int64_t skipFrom, std::int64_t skipTo) {
  const QRectF area = VisibleArea();
  const QRectF reach = area.adjusted(-kReach, -kReach, kReach, kReach);
  const double length = QLineF(from, to).length();
  // The dash pattern goes on after the line, also where the line is not painted.
  struct PhaseStep {
    double& phase;
    double length;
    ~PhaseStep() { phase += length; }
  } step{wideDashPhase_, length};
  double cut = 0;
  if (area.isEmpty() || (!(reach.contains(from) && reach.contains(to)) && !ClipSegment(reach, from, to, cut)))
    return;
  // A line within the reach is combined straight into the pixels (WideLines); one cut to the
  // reach, or of a huge pen, goes to Qt's stroker.
  if (cut == 0 && reach.contains(from) && reach.contains(to) &&
      WideLines::Fits(Pen.Width, static_cast<std::int64_t>(to.x() - from.x()),
                      static_cast<std::int64_t>(to.y() - from.y()))) {
    PaintWide(from, to, skipFrom, skipTo);
    return;
  }
  // The joined rows first, so that every pixel takes its lines in their order (Qt's stroker
  // and the pixels written here differ in the unused top byte of pmBlack's pixels).
  if (joiningWide_) wideRows_.Flush();
  wideDashPhase_ += cut * length;
  ApplyWidePen();
  wideDashPhase_ -= cut * length;
  QLineF line = QLineF(from, to).translated(0.5, 0.5);
  if (IsDashedWide()) line.setP1(DashStart(line.p1(), line.p2()));
  const QRect pixels = area.toAlignedRect();
  // In 64 bits: a pen width near the int range would overflow the reach. The line's ends lie
  // within the reach of the visible area, so the rows fit in an int once held to the image.
  const std::int64_t reachRows = std::int64_t{Pen.Width} + 2;
  const int top = static_cast<int>(std::max<std::int64_t>(
      pixels.top(), static_cast<std::int64_t>(std::floor(std::min(line.y1(), line.y2()))) - reachRows));
  const int bottom = static_cast<int>(
      std::min<std::int64_t>(std::int64_t{pixels.bottom()} + 1,
                             static_cast<std::int64_t>(std::ceil(std::max(line.y1(), line.y2()))) + reachRows));
  if (!BandedStrokes || Pen.Mode == pmCopy || bottom - top <= kBandRows) {
    painter_->drawLine(line);
    return;
  }
  // Qt hands a raster operation's batch of 96 spans or more to its thread pool, and that
  // hand-over costs many times the pixels of a line (a frame's vertical axis). Painted in
  // bands of rows, each batch stays below that: a segment's stroke has one span per row. The
  // clip cuts the spans only, the geometry is stroked as in one draw, so the pixels are the
  // same.
  for (int y = top; y < bottom; y += kBandRows) {
    painter_->setClipRect(QRect(pixels.left(), y, pixels.width(), std::min(kBandRows, bottom - y)));
    painter_->drawLine(line);
  }
  if (hasClip_)
    painter_->setClipRect(pixels);
  else
    painter_->setClipping(false);
}

// One wide line whose ends are pixels within the reach: round-ended when solid, its dashes
// flat-ended pieces when it keeps its style, the pattern starting where the last line's ended.
void TRasterCanvas::PaintWide(QPointF from, QPointF to, std::int64_t skipFrom, std::int64_t skipTo) {
  // A polyline has begun the rows that join its lines' spans (see Polyline).
  if (!joiningWide_) wideRows_.Begin(LineTarget(), false);
  WideLines::TRowSpans& target = wideRows_;
  const auto x0 = static_cast<std::int64_t>(from.x()), y0 = static_cast<std::int64_t>(from.y());
  const auto x1 = static_cast<std::int64_t>(to.x()), y1 = static_cast<std::int64_t>(to.y());
  if (!IsDashedWide()) {
    WideLines::Round(target, Pen.Width, x0, y0, x1, y1, skipFrom, skipTo);
    return;
  }
  // Dashes and gaps as many line widths long as the 1-pixel pen's are pixels; the pattern is
  // at wideDashPhase_ half a pixel before the line's first centre.
  WideLines::Dashed(target, Pen.Width, x0, y0, x1, y1, DashRunsOf(Pen.Style), wideDashPhase_);
}

void TRasterCanvas::MoveTo(int x, int y) {
  penPos_ = {x, y};
  dashPhase_ = 0;
  wideDashPhase_ = 0;
}

void TRasterCanvas::LineTo(int x, int y) {
  const DrawingCall call(*this);
  const TPoint from = penPos_;
  penPos_ = {x, y};
  if (!painter_ || Pen.Mode == pmNop || Pen.Style == psClear) return;
  if (IsThin())
    StepLine(LineTarget(), from.X, from.Y, x, y, dashPhase_);
  else
    StrokeWide(QPointF(from.X, from.Y), QPointF(x, y));
}

// The segments of a solid wide polyline, each a line with round ends, as the chain of LineTo
// paints them, where consecutive segments up and down one column (the span of a dense track's
// pixel column) are one line from the column's top row to its bottom row: the lines of a
// column, each a column of the pen's width with its round ends, cover just what that one line
// covers, and a line costs more than the pixels of a short segment.
void TRasterCanvas::StrokeWideSegments(std::span<const TPoint> points) {
  // A run of points in one column: the rows from its top to its bottom.
  struct Column {
    bool Valid = false;
    int X = 0, Top = 0, Bottom = 0;
  };
  const auto runFrom = [&](std::size_t first, std::size_t& last) {
    Column c{true, points[first].X, points[first].Y, points[first].Y};
    last = first;
    while (last + 1 < points.size() && points[last + 1].X == c.X) {
      ++last;
      c.Top = std::min(c.Top, points[last].Y);
      c.Bottom = std::max(c.Bottom, points[last].Y);
    }
    return c;
  };
  const QRectF reach = VisibleArea().adjusted(-kReach, -kReach, kReach, kReach);
  const bool ours = WideLines::Fits(Pen.Width, 0, 0);
  const auto within = [&](const Column& c) {
    return reach.contains(QPointF(c.X, c.Top)) && reach.contains(QPointF(c.X, c.Bottom));
  };
  Column previous;  // the column whose run ended at points[i - 1]
  for (std::size_t i = 1; i < points.size(); ++i) {
    const TPoint a = points[i - 1], b = points[i];
    if (b.X == a.X) {
      std::size_t last = 0;
      previous = runFrom(i - 1, last);
      StrokeWide(QPointF(a.X, previous.Top), QPointF(a.X, previous.Bottom));
      i = last;
      continue;
    }
    // A line from one column's run to the next one's: on the rows that both runs cover, its
    // pixels lie within their spans (its centre line stays between the two columns, and
    // they reach half the width to either side), so only the other rows are painted.
    std::int64_t skipFrom = 1, skipTo = 0;
    if (ours && previous.Valid && previous.X == a.X && std::abs(std::int64_t{b.X} - a.X) == 1 &&
        i + 1 < points.size() && points[i + 1].X == b.X) {
      std::size_t last = 0;
      const Column next = runFrom(i, last);
      if (within(previous) && within(next)) {
        skipFrom = std::max(previous.Top, next.Top);
        skipTo = std::min(previous.Bottom, next.Bottom);
      }
    }
    StrokeWide(QPointF(a.X, a.Y), QPointF(b.X, b.Y), skipFrom, skipTo);
    previous = Column{};
  }
}

void TRasterCanvas::FlushWideRun(std::vector<QPointF>& run) {
  if (run.size() >= 2) {
    ApplyWidePen();
    painter_->drawPolyline(run.data(), static_cast<int>(run.size()));
    for (std::size_t i = 1; i < run.size(); ++i) wideDashPhase_ += QLineF(run[i - 1], run[i]).length();
  }
  run.clear();
}

void TRasterCanvas::Polyline(std::span<const TPoint> points) {
  const DrawingCall call(*this);
  if (!painter_ || points.size() < 2 || Pen.Mode == pmNop || Pen.Style == psClear) return;
  if (IsThin()) {
    const TPixelTarget& target = LineTarget();
    std::int64_t phase = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
      StepLine(target, points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y, phase);
    return;
  }
  // Wide pens in the modes that repaint a pixel to the same value: the pixels of the chain of
  // LineTo, one line per segment (round ends, or flat ones on dashes), the dash pattern
  // running on. Qt's stroker costs about the square of the points of one polyline with
  // joins: a dense track's span polyline took a minute on a printed page.
  // The pen position's chain goes on afterwards where it was.
  struct KeptPhase {
    double& phase;
    double kept;
    ~KeptPhase() { phase = kept; }
  } kept{wideDashPhase_, wideDashPhase_};
  wideDashPhase_ = 0;
  if (WideSegments && RepaintKeepsPixel(Pen.Mode)) {
    // The lines' rows are joined where they overlap, and every pixel combined once: in these
    // modes the same pixels as each line on its own.
    wideRows_.Begin(LineTarget(), true);
    struct Joining {
      TRasterCanvas& canvas;
      explicit Joining(TRasterCanvas& c) : canvas(c) { canvas.joiningWide_ = true; }
      ~Joining() {
        canvas.joiningWide_ = false;
        canvas.wideRows_.Flush();
      }
    } joining(*this);
    if (!IsDashedWide()) {
      StrokeWideSegments(points);
      return;
    }
    for (std::size_t i = 1; i < points.size(); ++i)
      StrokeWide(QPointF(points[i - 1].X, points[i - 1].Y), QPointF(points[i].X, points[i].Y));
    return;
  }
  // Other wide pens: runs of segments inside the reach go to Qt as polylines; a segment that
  // leaves it ends the run and is cut on its own. One dash pattern runs along them all.
  const QRectF reach = VisibleArea().adjusted(-kReach, -kReach, kReach, kReach);
  points_.clear();
  for (std::size_t i = 1; i < points.size(); ++i) {
    const QPointF a(points[i - 1].X, points[i - 1].Y), b(points[i].X, points[i].Y);
    if (reach.contains(a) && reach.contains(b)) {
      const QPointF centre(0.5, 0.5);  // Qt fills by pixel centres
      if (points_.empty()) points_.push_back(IsDashedWide() ? DashStart(a + centre, b + centre) : a + centre);
      points_.push_back(b + centre);
      continue;
    }
    FlushWideRun(points_);
    StrokeWide(a, b);
  }
  FlushWideRun(points_);
}

// Paints a figure with the current tools: directly in copy mode, through a mask otherwise.
void TRasterCanvas::PaintFigure(const Figure& figure, std::vector<KeptSpan>* covered) {
  const bool fill = figure.filled && Brush.Style != bsClear;
  const bool outline = figure.outlined && Pen.Style != psClear;
  if (!painter_ || Pen.Mode == pmNop || (!fill && !outline)) return;
  const QRectF area = VisibleArea();
  if (area.isEmpty()) return;
  const QRectF reach = area.adjusted(-kReach, -kReach, kReach, kReach);
  Figure cut = figure;
  cut.filled = fill;
  cut.outlined = outline;
  if (fill) cut.fill = CutToBox(figure.fill, reach, true);
  if (outline) cut.outline = CutToBox(figure.outline, reach, figure.closed);
  InvalidatePainterTools();
  if (Pen.Mode == pmCopy) {
    const TPixelTarget& target = LineTarget();
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    PaintFigureOn(*painter_, cut, target, QPoint(0, 0));
    return;
  }
  const double w = static_cast<double>(std::max(Pen.Width, 1)) + 2;
  QRectF bounds;
  if (fill) bounds |= cut.fill.boundingRect().adjusted(-1, -1, 1, 1);
  if (outline) bounds |= cut.outline.boundingRect().adjusted(-w, -w, w, w);
  const QRect pixels = (bounds & area).toAlignedRect() & area.toAlignedRect();
  if (pixels.isEmpty()) return;
  QImage mask(pixels.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  TPixelTarget target = LineTarget();
  target.Bits = reinterpret_cast<std::uint32_t*>(mask.bits());
  target.Stride = mask.bytesPerLine() / 4;
  target.Left = target.Top = 0;
  target.Right = mask.width();
  target.Bottom = mask.height();
  target.Mode = pmCopy;
  {
    QPainter maskPainter(&mask);
    maskPainter.setRenderHint(QPainter::Antialiasing, false);
    maskPainter.translate(-pixels.x(), -pixels.y());
    PaintFigureOn(maskPainter, cut, target, pixels.topLeft());
  }
  if (covered != nullptr) AppendMaskSpans(mask, pixels.topLeft(), *covered);
  CombineMask(mask, pixels.topLeft());
}

// The runs of painted pixels of a mask placed at `origin`, in canvas pixels.
void TRasterCanvas::AppendMaskSpans(const QImage& mask, QPoint origin, std::vector<KeptSpan>& spans) {
  for (int y = 0; y < mask.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < mask.width();) {
      if (qAlpha(row[x]) == 0) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < mask.width() && qAlpha(row[x]) != 0) ++x;
      spans.push_back({origin.y() + y, origin.x() + from, origin.x() + x});
    }
  }
}

// The fill, then the outline over it, in copy mode: fills and wide outlines by the painter,
// 1-pixel outlines stepped into the target (whose pixel (0, 0) is the canvas's `origin`).
void TRasterCanvas::PaintFigureOn(QPainter& painter, const Figure& figure, const TPixelTarget& target,
                                  QPoint origin) const {
  const bool thin = IsThin();
  if (figure.pixels && (thin || !figure.outlined)) {
    if (figure.filled) {
      const QBrush brush = QtBrush(Brush);
      painter.setBrushOrigin(0, 0);
      for (const QLine& row : figure.outlined ? figure.pixels->inside : figure.pixels->rows)
        painter.fillRect(QRect(row.p1(), row.p2()), brush);
    }
    if (!figure.outlined) return;
    std::size_t dashAt = 0;
    for (const QPoint& p : figure.pixels->outline) {
      if (target.Dash == nullptr || (*target.Dash)[dashAt]) PlotPixel(target, p.x() - origin.x(), p.y() - origin.y());
      dashAt = (dashAt + 1) % std::tuple_size_v<TDashMask>;
    }
    return;
  }
  // 1-pixel outlines are stepped between rounded vertices; a following fill takes the same
  // polygons, so no fill pixel shows outside the outline.
  std::vector<QPolygonF> rounded;
  if (figure.outlined && thin) {
    for (QPolygonF polygon : figure.outline.toSubpathPolygons()) {
      for (QPointF& p : polygon) p = QPointF(std::round(p.x()), std::round(p.y()));
      if (figure.closed && polygon.size() >= 2 && polygon.first() != polygon.last()) polygon << polygon.first();
      rounded.push_back(polygon);
    }
  }
  if (figure.filled) {
    QPainterPath fill = figure.fill;
    if (figure.outlined && figure.fillFollowsOutline) {
      if (thin) {
        fill = QPainterPath();
        for (const QPolygonF& polygon : rounded) fill.addPolygon(polygon), fill.closeSubpath();
      } else {
        fill = figure.outline;
      }
      fill.setFillRule(figure.outline.fillRule());
      fill.translate(0.5, 0.5);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtBrush(Brush));
    painter.setBrushOrigin(0, 0);
    painter.drawPath(fill);
  }
  if (!figure.outlined) return;
  if (!thin) {
    painter.setPen(WideQPen(Pen, GeometricPens));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(figure.outline.translated(0.5, 0.5));
    return;
  }
  std::int64_t phase = 0;  // one dash pattern runs along the whole outline
  for (const QPolygonF& polygon : rounded) {
    for (qsizetype i = 1; i < polygon.size(); ++i) {
      StepLine(target, static_cast<std::int64_t>(polygon[i - 1].x()) - origin.x(),
               static_cast<std::int64_t>(polygon[i - 1].y()) - origin.y(),
               static_cast<std::int64_t>(polygon[i].x()) - origin.x(),
               static_cast<std::int64_t>(polygon[i].y()) - origin.y(), phase);
    }
  }
}

// Every painted mask pixel combined with the image by the pen mode; the image stays opaque.
void TRasterCanvas::CombineMask(const QImage& mask, QPoint origin) {
  const TPenMode mode = Pen.Mode;
  for (int y = 0; y < mask.height(); ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    auto* dest = reinterpret_cast<QRgb*>(image_.scanLine(origin.y() + y)) + origin.x();
    for (int x = 0; x < mask.width(); ++x) {
      if (qAlpha(source[x]) == 0) continue;
      dest[x] = 0xFF000000u | (ApplyPenMode(mode, source[x] & 0xFFFFFFu, dest[x] & 0xFFFFFFu) & 0xFFFFFFu);
    }
  }
}

namespace {

// The outline and inner area of a box: 1-pixel outlines run along its first and last pixel
// rows and columns; psInsideFrame pens wider than 1 pixel keep their whole width inside.
QRectF OutlineBox(const QRectF& box, const TPen& pen) {
  QRectF outline = box.adjusted(0, 0, -1, -1);
  if (pen.Style == psInsideFrame && pen.Width > 1) {
    const double inset = (pen.Width - 1) / 2.0;
    outline.adjust(inset, inset, -inset, -inset);
  }
  return outline;
}

// A run of pixels combined as (pixel & keep) ^ flip. Its own function with a variant for the
// wider vector units, chosen once at load time: a filled rubber band runs it over a large part
// of the window twice per pointer move, and bitwise operations give the same pixels on every
// variant.
__attribute__((target_clones("avx512f", "avx2", "default"))) void CombineRun(std::uint32_t* pixels,
                                                                           std::int64_t count,
                                                                           std::uint32_t keep,
                                                                           std::uint32_t flip) {
  for (std::int64_t i = 0; i < count; ++i) pixels[i] = (pixels[i] & keep) ^ flip;
}

// One colour combined with pixels by a pen mode. Every mode works bit by bit, so with the
// colour fixed each bit of the result is 0, 1, the destination's bit or its inverse: the
// mode becomes (destination & keep) ^ flip, one loop for all 16 that the compiler vectorizes.
// The top byte comes out 0xFF.
struct TColorOp {
  std::uint32_t keep = 0, flip = 0;

  TColorOp(TPenMode mode, std::uint32_t color) {
    const std::uint32_t onBlack = ApplyPenMode(mode, color, 0) & 0xFFFFFFu;
    const std::uint32_t onWhite = ApplyPenMode(mode, color, 0xFFFFFFu) & 0xFFFFFFu;
    keep = onBlack ^ onWhite;
    flip = onBlack | 0xFF000000u;
  }
  std::uint32_t operator()(std::uint32_t pixel) const { return (pixel & keep) ^ flip; }
  void Run(std::uint32_t* pixels, std::int64_t count) const { CombineRun(pixels, count, keep, flip); }
};

// One figure as SettleFigures takes it: per column, the pixels it paints (bit y for row y)
// and those of them that take the pen; the others take the brush.
struct TStampFigure {
  int Width = 0, Height = 0;
  const std::uint64_t* Paints = nullptr;
  const std::uint64_t* Pens = nullptr;
};

// The pixels already set, a bit each, per pixel column of the visible area (Left ... Right,
// Top ... Bottom): word row w of column x (at Words[w x Stride + 64 + x - Left]) holds the rows
// Top + 64 (w - 1) ... Top + 64 w - 1. Pens has the same layout and holds those of them that
// take the pen.
struct TSettledBits {
  std::uint64_t* Words = nullptr;
  std::uint64_t* Pens = nullptr;
  std::size_t Stride = 0;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The columns of one figure whose top row is bit `shift` of the words lo (the rows below
// them in hi): the new pixels settled, those of them the pen paints noted in penLo, penHi.
// Four separate words of a column (a figure's two words of rows lie a word row apart).
__attribute__((always_inline)) inline void SettleColumns(std::uint64_t* __restrict lo, std::uint64_t* __restrict hi,
                                                        std::uint64_t* __restrict penLo,
                                                        std::uint64_t* __restrict penHi,
                                                        const std::uint64_t* __restrict paints,
                                                        const std::uint64_t* __restrict pens, unsigned shift,
                                                        std::size_t width) {
  if (width == 8) {
    // The point marks' size: eight columns in one vector of words.
    using Columns = std::uint64_t __attribute__((vector_size(64)));
    Columns m, p, l, h, pl, ph;
    std::memcpy(&m, paints, sizeof m);
    std::memcpy(&p, pens, sizeof p);
    std::memcpy(&l, lo, sizeof l);
    std::memcpy(&h, hi, sizeof h);
    std::memcpy(&pl, penLo, sizeof pl);
    std::memcpy(&ph, penHi, sizeof ph);
    const Columns mLo = m << shift, mHi = (m >> 1) >> (63 - shift);
    pl |= mLo & ~l & (p << shift);
    ph |= mHi & ~h & ((p >> 1) >> (63 - shift));
    l |= mLo;
    h |= mHi;
    std::memcpy(lo, &l, sizeof l);
    std::memcpy(hi, &h, sizeof h);
    std::memcpy(penLo, &pl, sizeof pl);
    std::memcpy(penHi, &ph, sizeof ph);
    return;
  }
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint64_t mLo = paints[x] << shift, mHi = (paints[x] >> 1) >> (63 - shift);
    const std::uint64_t pLo = pens[x] << shift, pHi = (pens[x] >> 1) >> (63 - shift);
    penLo[x] |= mLo & ~lo[x] & pLo;
    penHi[x] |= mHi & ~hi[x] & pHi;
    lo[x] |= mLo;
    hi[x] |= mHi;
  }
}

// Whether the figure at corner c lies beyond the visible area: it paints nothing there.
inline bool BeyondSettled(const TPoint& c, const TStampFigure& figure, const TSettledBits& settled) {
  return c.X > settled.Right || c.Y > settled.Bottom || std::int64_t{c.X} + figure.Width <= settled.Left ||
         std::int64_t{c.Y} + figure.Height <= settled.Top;
}

// One figure settled where its top row is y, counted from 64 rows above the visible area.
template <std::size_t Width>
__attribute__((always_inline)) inline void SettleFigure(const TPoint& c, unsigned y, const TStampFigure& figure,
                                                       const TSettledBits& settled) {
  const std::size_t width = Width != 0 ? Width : static_cast<std::size_t>(figure.Width);
  const std::size_t at = (y >> 6) * settled.Stride + static_cast<std::size_t>(c.X - settled.Left + 64);
  SettleColumns(settled.Words + at, settled.Words + at + settled.Stride, settled.Pens + at,
                settled.Pens + at + settled.Stride, figure.Paints, figure.Pens, y & 63, width);
}

// The figures [first, last) of one pixel column (eight columns wide, at most 64 rows high),
// from the last back, whose rows all lie within the two word rows from `base` on: the
// settled bits of those words are held in vectors while the figures are settled one after
// the other, and stored once, so that no figure waits for the previous one's stores.
using TColumnWords = std::uint64_t __attribute__((vector_size(64)));

template <typename It>
__attribute__((always_inline)) inline void SettleColumnGroup(It first, It last, unsigned base,
                                                            const TStampFigure& figure,
                                                            const TSettledBits& settled) {
  const std::size_t at = base * settled.Stride + static_cast<std::size_t>(first->X - settled.Left + 64);
  std::uint64_t* const words[4] = {settled.Words + at, settled.Words + at + settled.Stride, settled.Pens + at,
                                   settled.Pens + at + settled.Stride};
  TColumnWords lo, hi, penLo, penHi, paints, pens;
  std::memcpy(&lo, words[0], sizeof lo);
  std::memcpy(&hi, words[1], sizeof hi);
  std::memcpy(&penLo, words[2], sizeof penLo);
  std::memcpy(&penHi, words[3], sizeof penHi);
  std::memcpy(&paints, figure.Paints, sizeof paints);
  std::memcpy(&pens, figure.Pens, sizeof pens);
  for (It c = first; c != last; ++c) {
    if (BeyondSettled(*c, figure, settled)) continue;
    // The figure's top row within the two words: below 128 - Height.
    const unsigned row = static_cast<unsigned>(c->Y - settled.Top + 64) - 64 * base;
    const unsigned shift = row & 63;
    const TColumnWords first64 = TColumnWords{} + (row < 64 ? ~std::uint64_t{0} : std::uint64_t{0});
    const TColumnWords down = paints << shift, over = (paints >> 1) >> (63 - shift);
    const TColumnWords penDown = pens << shift, penOver = (pens >> 1) >> (63 - shift);
    const TColumnWords mLo = down & first64, mHi = (over & first64) | (down & ~first64);
    const TColumnWords pLo = penDown & first64, pHi = (penOver & first64) | (penDown & ~first64);
    penLo |= mLo & ~lo & pLo;
    penHi |= mHi & ~hi & pHi;
    lo |= mLo;
    hi |= mHi;
  }
  std::memcpy(words[0], &lo, sizeof lo);
  std::memcpy(words[1], &hi, sizeof hi);
  std::memcpy(words[2], &penLo, sizeof penLo);
  std::memcpy(words[3], &penHi, sizeof penHi);
}

// The figures at `corners` from the last back: each pixel is settled once, by the last
// figure that paints it, with that figure's pen or brush, in the bits only; Width is the
// figure's width when it is not 0. A figure costs a few word operations per column, in a
// loop the compiler vectorises. Figures of the point marks' size that follow each other in
// one pixel column (as a track's marks do) are settled as a group where their rows allow.
template <std::size_t Width>
__attribute__((always_inline)) inline void SettleFiguresOf(std::span<const TPoint> corners, const TStampFigure& figure,
                                                          const TSettledBits& settled) {
  auto c = corners.rbegin();
  while (c != corners.rend()) {
    if constexpr (Width == 8) {
      // Within 64 of the visible area on every side: the margins take what lies beyond it.
      // A figure is at most 64 rows high, so its column fits one word.
      auto end = c;
      unsigned low = ~0u, high = 0;
      for (; end != corners.rend() && end->X == c->X; ++end) {
        if (BeyondSettled(*end, figure, settled)) continue;
        const auto y = static_cast<unsigned>(end->Y - settled.Top + 64);
        low = std::min(low, y);
        high = std::max(high, y);
      }
      if (low <= high && high - (low & ~63u) + static_cast<unsigned>(figure.Height) <= 128) {
        SettleColumnGroup(c, end, low >> 6, figure, settled);
      } else {
        for (; c != end; ++c)
          if (!BeyondSettled(*c, figure, settled))
            SettleFigure<Width>(*c, static_cast<unsigned>(c->Y - settled.Top + 64), figure, settled);
      }
      c = end;
      continue;
    }
    if (!BeyondSettled(*c, figure, settled))
      SettleFigure<Width>(*c, static_cast<unsigned>(c->Y - settled.Top + 64), figure, settled);
    ++c;
  }
}

// SettleFiguresOf with variants for the wider vector units, the point marks' size apart.
__attribute__((target_clones("avx512f", "avx2", "default"))) void SettleFigures(std::span<const TPoint> corners,
                                                                              const TStampFigure& figure,
                                                                              const TSettledBits& settled) {
  if (figure.Width == 8) SettleFiguresOf<8>(corners, figure, settled);
  else SettleFiguresOf<0>(corners, figure, settled);
}

// The settled pixels of the visible area set to the pen or the brush, column by column down
// each column, in the order of the memory's rows. `open` is the bits of the settled words
// that figures may have set, per word row (the margins' and those past the bottom clear).
void PaintSettled(const TSettledBits& settled, std::span<const std::uint64_t> open, std::uint32_t pen,
                  std::uint32_t brush, std::uint32_t* bits, std::ptrdiff_t stride) {
  const int columns = settled.Right - settled.Left + 1;
  for (std::size_t w = 1; w < open.size(); ++w) {
    if (open[w] == 0) continue;
    // Bit 0 of word row w stands for this row of the canvas.
    const std::ptrdiff_t row = std::ptrdiff_t{settled.Top} + 64 * (static_cast<std::ptrdiff_t>(w) - 1);
    const std::uint64_t* words = settled.Words + w * settled.Stride + 64;
    const std::uint64_t* pens = settled.Pens + w * settled.Stride + 64;
    for (int x = 0; x < columns; ++x) {
      const std::ptrdiff_t at = row * stride + settled.Left + x;
      for (std::uint64_t b = words[x] & open[w]; b != 0; b &= b - 1) {
        const int r = std::countr_zero(b);
        bits[at + r * stride] = (pens[x] >> r & 1) != 0 ? pen : brush;
      }
    }
  }
}

// The 1-pixel outline of the box [left, right) x [top, bottom) as the general path steps it:
// four lines from corner to corner, clockwise from the top-left corner, each leaving out its
// end pixel, one dash pattern along them all. A box 1 pixel wide or high runs over the same
// pixels twice (a pixel is painted when either pass paints it); a 1 x 1 box has no outline.
class TBoxOutline {
public:
  TBoxOutline(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, const TDashMask* dash)
      : dash_(dash) {
    const std::int64_t w = right - left - 1, h = bottom - top - 1;
    sides_[0] = {left, top, 1, 0, w, 0};
    sides_[1] = {right - 1, top, 0, 1, h, w};
    sides_[2] = {right - 1, bottom - 1, -1, 0, w, w + h};
    sides_[3] = {left, bottom - 1, 0, -1, h, 2 * w + h};
  }

  // Marks with 1 the pixels [from, to) of row `fixed` (of column `fixed` when `column`) that
  // the outline paints, 0 the others; one pass per side.
  void Mark(bool column, std::int64_t fixed, std::int64_t from, std::int64_t to, std::vector<std::uint8_t>& marks) const {
    marks.assign(static_cast<std::size_t>(std::max<std::int64_t>(to - from, 0)), 0);
    for (const Side& side : sides_) {
      const bool along = column ? side.dy != 0 : side.dx != 0;
      const std::int64_t sideFixed = column ? side.x : side.y;
      const std::int64_t start = column ? side.y : side.x;
      const int direction = column ? side.dy : side.dx;
      if (!along) {
        // A side across the line meets it in one pixel.
        const std::int64_t at = column ? side.y : side.x;
        const std::int64_t step = (fixed - (column ? side.x : side.y)) * (column ? side.dx : side.dy);
        if (at >= from && at < to && step >= 0 && step < side.length && Dashed(side, step))
          marks[static_cast<std::size_t>(at - from)] = 1;
        continue;
      }
      if (sideFixed != fixed || side.length <= 0) continue;
      // The side's pixels start + step * direction, step in [0, length), within [from, to).
      const std::int64_t low = direction > 0 ? start : start - side.length + 1;
      const std::int64_t high = direction > 0 ? start + side.length : start + 1;
      const std::int64_t first = std::max(low, from), last = std::min(high, to);
      if (first >= last) continue;
      std::int64_t step = (first - start) * direction;
      std::int64_t phase = (side.phase + step) % 24;
      std::uint8_t* mark = marks.data() + (first - from);
      if (dash_ == nullptr) {
        std::fill(mark, mark + (last - first), std::uint8_t{1});
        continue;
      }
      // Without a branch per pixel: a dotted outline alternates at every pixel.
      for (std::int64_t p = first; p < last; ++p, ++mark) {
        *mark |= static_cast<std::uint8_t>((*dash_)[static_cast<std::size_t>(phase)]);
        phase = direction > 0 ? (phase == 23 ? 0 : phase + 1) : (phase == 0 ? 23 : phase - 1);
      }
    }
  }

private:
  struct Side {
    std::int64_t x = 0, y = 0;
    int dx = 0, dy = 0;
    std::int64_t length = 0, phase = 0;
  };
  bool Dashed(const Side& side, std::int64_t step) const {
    return dash_ == nullptr || (*dash_)[static_cast<std::size_t>((side.phase + step) % 24)];
  }
  std::array<Side, 4> sides_;
  const TDashMask* dash_;
};

}  // namespace

// The direct path of Rectangle; false when the rectangle needs the general one (hatch
// brushes, wide pens, outlines the general path would cut to the reach of the visible area).
// What it paints matches that path: without an outline the brush covers the whole box;
// with one, the outline's painted pixels take the pen and the brush covers
// [left + 1, right) x [top + 1, bottom) where the outline leaves it (so dash gaps on the top
// row and left column stay untouched, as the general path's half-pixel fill leaves them).
bool TRasterCanvas::CombineRectangle(const QRectF& box) {
  const bool fill = Brush.Style == bsSolid;
  const bool outline = Pen.Style != psClear;
  if (!DirectRectangles || !(fill || Brush.Style == bsClear) || (outline && !IsThin())) return false;
  const QRectF area = VisibleArea();
  if (!painter_ || Pen.Mode == pmNop || (!fill && !outline) || area.isEmpty()) return true;
  const QRectF reach = area.adjusted(-kReach, -kReach, kReach, kReach);
  if (outline && !(box.left() >= reach.left() && box.right() - 1 <= reach.right() && box.top() >= reach.top() &&
                   box.bottom() - 1 <= reach.bottom()))
    return false;
  const auto left = static_cast<std::int64_t>(box.left()), right = static_cast<std::int64_t>(box.right());
  const auto top = static_cast<std::int64_t>(box.top()), bottom = static_cast<std::int64_t>(box.bottom());
  const QRect pixels = area.toAlignedRect();
  const std::int64_t x0 = std::max<std::int64_t>(left, pixels.left());
  const std::int64_t x1 = std::min<std::int64_t>(right, pixels.right() + 1);
  const std::int64_t y0 = std::max<std::int64_t>(top, pixels.top());
  const std::int64_t y1 = std::min<std::int64_t>(bottom, pixels.bottom() + 1);
  if (x0 >= x1 || y0 >= y1) return true;
  const TColorOp brush(Pen.Mode, ToQRgb(Brush.Color) & 0xFFFFFFu);
  const TColorOp pen(Pen.Mode, ToQRgb(Pen.Color) & 0xFFFFFFu);
  const TBoxOutline edges(left, top, right, bottom, DashMaskOf(Pen.Style));
  // The outline's painted pixels on its first and last columns, and on a row of it, marked
  // in one pass per side (the rubber band's dotted outline runs along the whole band).
  std::vector<std::uint8_t> leftMarks, rightMarks, rowMarks;
  if (outline) {
    edges.Mark(true, left, y0, y1, leftMarks);
    edges.Mark(true, right - 1, y0, y1, rightMarks);
  }
  // One pixel on the outline's rows and columns: pen, brush or untouched, chosen without a
  // branch (a dotted outline alternates at every pixel).
  const auto edgePixel = [&](std::uint32_t* row, std::int64_t x, std::int64_t y, bool painted) {
    const std::uint32_t pixel = row[x];
    const std::uint32_t other = fill && x > left && y > top ? brush(pixel) : pixel;
    const std::uint32_t choose = 0u - static_cast<std::uint32_t>(painted);
    row[x] = (pen(pixel) & choose) | (other & ~choose);
  };
  // A box one pixel wide (a histogram's bar) has nothing but its outline's column between
  // its first and last rows: those rows in one tight pass down the column.
  std::int64_t innerFrom = y1, innerTo = y1;
  if (outline && right - left == 1 && x0 == left) {
    innerFrom = std::max(y0, top + 1);
    innerTo = std::max(innerFrom, std::min(y1, bottom - 1));
    std::uint32_t* pixel = bits_ + innerFrom * stride_ + left;
    for (std::int64_t y = innerFrom; y < innerTo; ++y, pixel += stride_) {
      const std::uint32_t choose = 0u - static_cast<std::uint32_t>(leftMarks[static_cast<std::size_t>(y - y0)] != 0);
      *pixel = (pen(*pixel) & choose) | (*pixel & ~choose);
    }
  }
  for (std::int64_t y = y0; y < y1; ++y) {
    if (y == innerFrom) y = innerTo;
    if (y >= y1) break;
    std::uint32_t* row = bits_ + y * stride_;
    if (!outline) {
      brush.Run(row + x0, x1 - x0);
    } else if (y == top || y == bottom - 1) {
      edges.Mark(false, y, x0, x1, rowMarks);
      for (std::int64_t x = x0; x < x1; ++x) edgePixel(row, x, y, rowMarks[static_cast<std::size_t>(x - x0)] != 0);
    } else {
      const auto at = static_cast<std::size_t>(y - y0);
      if (x0 == left) edgePixel(row, left, y, leftMarks[at] != 0);
      const std::int64_t from = std::max(x0, left + 1), to = std::min(x1, right - 1);
      if (fill && from < to) brush.Run(row + from, to - from);
      if (right - 1 > left && x1 == right) edgePixel(row, right - 1, y, rightMarks[at] != 0);
    }
  }
  return true;
}

void TRasterCanvas::Rectangle(const TRect& rect) {
  const DrawingCall call(*this);
  const QRectF box = Normalized(rect);
  if (box.width() <= 0 || box.height() <= 0) return;
  if (CombineRectangle(box)) return;
  Figure figure;
  figure.filled = figure.outlined = true;
  figure.outline.addRect(OutlineBox(box, Pen));
  figure.fill.addRect(box);
  PaintFigure(figure);
}

void TRasterCanvas::Ellipse(const TRect& box) {
  const DrawingCall call(*this);
  const QRectF area = Normalized(box);
  if (area.width() <= 0 || area.height() <= 0) return;
  // Ellipses within reach with a 1-pixel outline or none are set pixel by pixel, so that small
  // ones stay round and outline and fill meet exactly.
  const QRectF reach = VisibleArea().adjusted(-kReach, -kReach, kReach, kReach);
  const bool byPixels = (IsThin() || Pen.Style == psClear) && reach.contains(area);
  if (byPixels && CombineEllipse(area)) return;
  // A wide outline from the kept stamp of its size, which the next ellipse of the size takes
  // too (a track's point marks drawn one by one).
  if (!byPixels && area.width() <= kMostStampSide && area.height() <= kMostStampSide) {
    const TPoint corner{static_cast<int>(area.left()), static_cast<int>(area.top())};
    if (StampEllipses({&corner, 1}, static_cast<int>(area.width()), static_cast<int>(area.height()))) return;
  }
  Figure figure;
  figure.filled = figure.outlined = true;
  const QRectF outline = OutlineBox(area, Pen);
  if (IsThin())
    figure.outline = EllipseOutline(outline);
  else
    figure.outline.addEllipse(outline);
  figure.fill.addEllipse(area);
  if (byPixels) {
    figure.pixels = EllipsePixels(static_cast<int>(area.left()), static_cast<int>(area.top()),
                                  static_cast<int>(area.right()), static_cast<int>(area.bottom()));
  }
  PaintFigure(figure);
}

const TEllipsePixels& TRasterCanvas::EllipseShape(int width, int height) {
  if (ellipseShape_.Width != width || ellipseShape_.Height != height || !ellipseShape_.Made) {
    ellipseShape_.Pixels = EllipsePixels(0, 0, width, height);
    ellipseShape_.Width = width;
    ellipseShape_.Height = height;
    ellipseShape_.Made = true;
  }
  return ellipseShape_.Pixels;
}

// The direct path of Ellipse for a box within reach (so its corners fit an int) with a
// 1-pixel outline or none; false when the ellipse needs the general one (hatch brushes).
// The pixels are those of the general path: the figure's inside (its whole run when there is
// no outline) takes the brush, the outline's painted pixels the pen, each pixel once.
bool TRasterCanvas::CombineEllipse(const QRectF& area) {
  const bool fill = Brush.Style == bsSolid;
  const bool outline = Pen.Style != psClear;
  if (!DirectEllipses || !(fill || Brush.Style == bsClear) || (outline && !IsThin())) return false;
  const QRectF visible = VisibleArea();
  if (!painter_ || Pen.Mode == pmNop || (!fill && !outline) || visible.isEmpty()) return true;
  // The visible pixels, edges included.
  const QRect pixels = visible.toAlignedRect();
  const int pl = pixels.left(), pt = pixels.top(), pr = pixels.right(), pb = pixels.bottom();
  const auto left = static_cast<int>(area.left()), top = static_cast<int>(area.top());
  const auto right = static_cast<int>(area.right()), bottom = static_cast<int>(area.bottom());
  const TEllipsePixels& shape = EllipseShape(right - left, bottom - top);
  const bool whole = left >= pl && right - 1 <= pr && top >= pt && bottom - 1 <= pb;
  if (fill) {
    const TColorOp brush(Pen.Mode, ToQRgb(Brush.Color) & 0xFFFFFFu);
    for (const QLine& run : outline ? shape.inside : shape.rows) {
      const int y = run.y1() + top;
      const int x0 = std::max(run.x1() + left, pl), x1 = std::min(run.x2() + left, pr);
      if (y < pt || y > pb || x0 > x1) continue;
      brush.Run(bits_ + y * stride_ + x0, x1 - x0 + 1);
    }
  }
  if (outline) {
    const TColorOp pen(Pen.Mode, ToQRgb(Pen.Color) & 0xFFFFFFu);
    const TDashMask* dash = DashMaskOf(Pen.Style);
    std::size_t dashAt = 0;
    for (const QPoint& p : shape.outline) {
      const int x = p.x() + left, y = p.y() + top;
      if ((dash == nullptr || (*dash)[dashAt]) && (whole || (x >= pl && x <= pr && y >= pt && y <= pb))) {
        std::uint32_t& pixel = bits_[y * stride_ + x];
        pixel = pen(pixel);
      }
      dashAt = (dashAt + 1) % std::tuple_size_v<TDashMask>;
    }
  }
  return true;
}

void TRasterCanvas::Ellipses(std::span<const TPoint> corners, int width, int height) {
  const DrawingCall call(*this);
  if (CombineEllipses(corners, width, height) || StampEllipses(corners, width, height)) return;
  TCanvas::Ellipses(corners, width, height);
}

const FigureStamps::TFigureStamp& TRasterCanvas::EllipseStamp(int width, int height) {
  EllipseStampKept& kept = ellipseStamp_;
  if (kept.Made && kept.Width == width && kept.Height == height && kept.Pen == Pen && kept.Brush == Brush &&
      kept.Geometric == GeometricPens)
    return kept.Stamp;
  // The figure of Ellipse, its box `margin` pixels in from the mask's corner: the outline
  // reaches half the pen's width and a pixel beyond the box at most.
  const int margin = Pen.Width + 3;
  const QRectF area(margin, margin, width, height);
  Figure figure;
  figure.filled = Brush.Style != bsClear;
  figure.outlined = true;
  figure.outline.addEllipse(OutlineBox(area, Pen));
  figure.fill.addEllipse(area);
  QImage mask(width + 2 * margin, height + 2 * margin, QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A wide outline is stroked by the painter: no pixel is stepped into the target.
    PaintFigureOn(painter, figure, TPixelTarget{}, QPoint(0, 0));
  }
  kept.Stamp = FigureStamps::StampOfMask(mask, QPoint(margin, margin));
  kept.Width = width;
  kept.Height = height;
  kept.Pen = Pen;
  kept.Brush = Brush;
  kept.Geometric = GeometricPens;
  kept.Made = true;
  return kept.Stamp;
}

bool TRasterCanvas::StampsEllipses(int width, int height) const {
  if (!StampedEllipses || IsThin() || Pen.Style == psClear || !(Brush.Style == bsSolid || Brush.Style == bsClear) ||
      width <= 0 || height <= 0 || width > kMostStampSide || height > kMostStampSide || Pen.Width > kMostStampSide)
    return false;
  // An even pen on a box of an odd width or height (but for psInsideFrame, which moves the
  // outline in) puts the outline's extreme points on pixel centres, where Qt's stroker and
  // rasterizer decide a pixel by the rounding of coordinates that differ from one place to
  // the next: such an ellipse paints its own pixels wherever it lies. The track's marks are
  // boxes of even sizes.
  return !(Pen.Width % 2 == 0 && Pen.Style != psInsideFrame && (width % 2 != 0 || height % 2 != 0));
}

bool TRasterCanvas::StampEllipses(std::span<const TPoint> corners, int width, int height) {
  if (!StampsEllipses(width, height)) return false;
  // Every box within reach, as Ellipse asks of the ellipses it paints uncut.
  const QRectF visible = VisibleArea();
  if (!BoxesWithinReach(visible, corners, width, height)) return false;
  if (!painter_ || Pen.Mode == pmNop || visible.isEmpty() || corners.empty()) return true;
  const FigureStamps::TFigureStamp& stamp = EllipseStamp(width, height);
  if (stamp.Runs.empty()) return true;
  const QRect pixels = visible.toAlignedRect();
  const std::uint32_t penColor = ToQRgb(Pen.Color) & 0xFFFFFFu, brushColor = ToQRgb(Brush.Color) & 0xFFFFFFu;
  const bool lastWins = Pen.Mode == pmCopy || Pen.Mode == pmNotCopy || Pen.Mode == pmBlack || Pen.Mode == pmWhite;
  std::array<std::uint64_t, 64> paints{}, pens{};
  if (lastWins && stamp.Columns(penColor, brushColor, paints, pens)) {
    // Each pixel once, by the last ellipse that paints it; the corners moved to the stamp's.
    stampCorners_.resize(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
      stampCorners_[i] = {corners[i].X + stamp.Left, corners[i].Y + stamp.Top};
    SettleAndPaint(stampCorners_, stamp.Width(), stamp.Height(), paints, pens, pixels,
                   TColorOp(Pen.Mode, penColor)(0), TColorOp(Pen.Mode, brushColor)(0));
    return true;
  }
  // Each ellipse in turn, each of its pixels once, as its mask would be combined.
  stampOps_.clear();
  for (const std::uint32_t color : stamp.Colors) {
    const TColorOp op(Pen.Mode, color);
    stampOps_.push_back({op.keep, op.flip});
  }
  const std::int64_t pl = pixels.left(), pt = pixels.top(), pr = pixels.right() + 1, pb = pixels.bottom() + 1;
  for (const TPoint& c : corners) {
    const std::int64_t x = c.X, y = c.Y;
    if (x + stamp.Right <= pl || x + stamp.Left >= pr || y + stamp.Bottom <= pt || y + stamp.Top >= pb) continue;
    for (const FigureStamps::TFigureStamp::Run& run : stamp.Runs) {
      const std::int64_t row = y + run.Y;
      const std::int64_t from = std::max(x + run.Left, pl), to = std::min(x + run.Right, pr);
      if (row < pt || row >= pb || from >= to) continue;
      const std::pair<std::uint32_t, std::uint32_t>& op = stampOps_[static_cast<std::size_t>(run.Color)];
      CombineRun(bits_ + row * stride_ + from, to - from, op.first, op.second);
    }
  }
  return true;
}

// The direct path of Ellipses where CombineEllipse would take every box, under a pen mode in
// which a pixel ends in the colour of the last figure painting it whatever it held before
// (copy, not-copy, black, white): the ellipses are walked from the last back, and each pixel
// is set once, by the last ellipse that paints it, with that ellipse's pen or brush. A dash
// pattern's gaps paint nothing and so leave the pixel to an earlier ellipse. False sends the
// ellipses one by one.
bool TRasterCanvas::EllipsesTogether(int width, int height) const {
  const bool lastWins = Pen.Mode == pmCopy || Pen.Mode == pmNotCopy || Pen.Mode == pmBlack || Pen.Mode == pmWhite;
  // A column of the figure is one 64-bit word of pixels.
  return DirectEllipses && lastWins && (Brush.Style == bsSolid || Brush.Style == bsClear) &&
         (Pen.Style == psClear || IsThin()) && width > 0 && height > 0 && width <= 64 && height <= 64;
}

void TRasterCanvas::EllipseColumns(int width, int height, std::array<std::uint64_t, 64>& paints,
                                   std::array<std::uint64_t, 64>& pens) {
  const bool fill = Brush.Style == bsSolid;
  const bool outline = Pen.Style != psClear;
  const TEllipsePixels& shape = EllipseShape(width, height);
  paints.fill(0);
  pens.fill(0);
  if (fill) {
    for (const QLine& run : outline ? shape.inside : shape.rows)
      for (int x = run.x1(); x <= run.x2(); ++x) paints[static_cast<std::size_t>(x)] |= std::uint64_t{1} << run.y1();
  }
  if (outline) {
    const TDashMask* dash = DashMaskOf(Pen.Style);
    std::size_t dashAt = 0;
    for (const QPoint& p : shape.outline) {
      if (dash == nullptr || (*dash)[dashAt]) pens[static_cast<std::size_t>(p.x())] |= std::uint64_t{1} << p.y();
      dashAt = (dashAt + 1) % std::tuple_size_v<TDashMask>;
    }
  }
  for (std::size_t x = 0; x < paints.size(); ++x) paints[x] |= pens[x];
}

bool TRasterCanvas::UniformEllipseColumns(int width, int height, std::vector<std::uint64_t>& columns, TPoint& from) {
  if (!EllipsesTogether(width, height)) {
    // A wide pen's stamps, where every pixel of a stamp ends in one value: each is then set
    // by the last ellipse painting it (StampEllipses), in the value any other would give.
    const bool lastWins = Pen.Mode == pmCopy || Pen.Mode == pmNotCopy || Pen.Mode == pmBlack || Pen.Mode == pmWhite;
    if (!lastWins || !StampsEllipses(width, height)) return false;
    const FigureStamps::TFigureStamp& stamp = EllipseStamp(width, height);
    const std::uint32_t penColor = ToQRgb(Pen.Color) & 0xFFFFFFu, brushColor = ToQRgb(Brush.Color) & 0xFFFFFFu;
    std::array<std::uint64_t, 64> paints{}, pens{};
    if (stamp.Runs.empty() || !stamp.Columns(penColor, brushColor, paints, pens)) return false;
    const std::uint32_t value = TColorOp(Pen.Mode, stamp.Colors.front())(0);
    for (const std::uint32_t color : stamp.Colors)
      if (TColorOp(Pen.Mode, color)(0) != value) return false;
    columns.assign(paints.begin(), paints.begin() + stamp.Width());
    from = {stamp.Left, stamp.Top};
    return true;
  }
  // Within reach of the visible area an ellipse takes the pixels of the direct path (beyond
  // it, none that can be seen); the pen and the brush through the pen mode must give one value.
  const bool fill = Brush.Style == bsSolid, outline = Pen.Style != psClear;
  if (fill && outline &&
      TColorOp(Pen.Mode, ToQRgb(Pen.Color) & 0xFFFFFFu)(0) != TColorOp(Pen.Mode, ToQRgb(Brush.Color) & 0xFFFFFFu)(0))
    return false;
  std::array<std::uint64_t, 64> paints{}, pens{};
  EllipseColumns(width, height, paints, pens);
  columns.assign(paints.begin(), paints.begin() + width);
  from = {0, 0};
  return true;
}

bool TRasterCanvas::CombineEllipses(std::span<const TPoint> corners, int width, int height) {
  const bool fill = Brush.Style == bsSolid;
  const bool outline = Pen.Style != psClear;
  if (!EllipsesTogether(width, height)) return false;
  const QRectF visible = VisibleArea();
  if (!BoxesWithinReach(visible, corners, width, height)) return false;
  if (!painter_ || (!fill && !outline) || visible.isEmpty() || corners.empty()) return true;
  // Per column of the figure: the pixels it paints, and those of them the pen paints.
  std::array<std::uint64_t, 64> paints{}, pens{};
  EllipseColumns(width, height, paints, pens);
  // In these modes a painted pixel's value does not depend on what it held.
  const std::uint32_t pen = TColorOp(Pen.Mode, ToQRgb(Pen.Color) & 0xFFFFFFu)(0);
  const std::uint32_t brush = TColorOp(Pen.Mode, ToQRgb(Brush.Color) & 0xFFFFFFu)(0);
  SettleAndPaint(corners, width, height, paints, pens, visible.toAlignedRect(), pen, brush);
  return true;
}

void TRasterCanvas::SettleAndPaint(std::span<const TPoint> corners, int width, int height,
                                   const std::array<std::uint64_t, 64>& paints,
                                   const std::array<std::uint64_t, 64>& pens, const QRect& pixels, std::uint32_t pen,
                                   std::uint32_t brush) {
  // Only the pixels the figures' boxes cover: a batch of a track's marks may be a small part
  // of the visible area.
  if (corners.empty()) return;
  std::int64_t left = corners[0].X, top = corners[0].Y, right = left, bottom = top;
  for (const TPoint& c : corners) {
    left = std::min<std::int64_t>(left, c.X);
    right = std::max<std::int64_t>(right, c.X);
    top = std::min<std::int64_t>(top, c.Y);
    bottom = std::max<std::int64_t>(bottom, c.Y);
  }
  const int pl = static_cast<int>(std::max<std::int64_t>(pixels.left(), left));
  const int pt = static_cast<int>(std::max<std::int64_t>(pixels.top(), top));
  const int pr = static_cast<int>(std::min<std::int64_t>(pixels.right(), right + width - 1));
  const int pb = static_cast<int>(std::min<std::int64_t>(pixels.bottom(), bottom + height - 1));
  if (pl > pr || pt > pb) return;
  // The settled bits, one word of 64 rows per pixel column, with a margin of 64 columns on
  // either side and a word of rows above and below, so that a figure's column always falls
  // in two words of the same column; the margins and the rows past the bottom edge count as
  // settled, so nothing lands there. Then the pixels, in the order of memory.
  const int columns = pr - pl + 1, rows = pb - pt + 1;
  const auto stride = static_cast<std::size_t>(columns) + 128;
  const std::size_t wordRows = static_cast<std::size_t>((64 + rows + 63) / 64) + 1;
  std::vector<std::uint64_t> open(wordRows, 0);
  settled_.assign(stride * wordRows, 0);
  settledPens_.assign(stride * wordRows, 0);
  for (std::size_t w = 0; w < wordRows; ++w) {
    // The bits of word row w stand for the rows 64 (w - 1) ... of the visible area.
    const std::int64_t firstRow = 64 * (static_cast<std::int64_t>(w) - 1);
    if (firstRow >= 0 && firstRow < rows)
      open[w] = firstRow + 64 <= rows ? ~std::uint64_t{0} : ~(~std::uint64_t{0} << (rows - firstRow));
    std::uint64_t* line = &settled_[w * stride];
    std::fill(line, line + 64, ~std::uint64_t{0});
    std::fill(line + 64, line + 64 + columns, ~open[w]);
    std::fill(line + 64 + columns, line + stride, ~std::uint64_t{0});
  }
  const TSettledBits settled{settled_.data(), settledPens_.data(), stride, pl, pt, pr, pb};
  SettleFigures(corners, {width, height, paints.data(), pens.data()}, settled);
  PaintSettled(settled, open, pen, brush, bits_, stride_);
}

void TRasterCanvas::RoundRect(const TRect& rect, int cornerWidth, int cornerHeight) {
  const DrawingCall call(*this);
  const QRectF box = Normalized(rect);
  if (box.width() <= 0 || box.height() <= 0) return;
  const double rx = std::min(std::abs(static_cast<double>(cornerWidth)) / 2, box.width() / 2);
  const double ry = std::min(std::abs(static_cast<double>(cornerHeight)) / 2, box.height() / 2);
  Figure figure;
  figure.filled = figure.outlined = true;
  figure.outline.addRoundedRect(OutlineBox(box, Pen), rx, ry);
  figure.fill.addRoundedRect(box, rx, ry);
  PaintFigure(figure);
}

void TRasterCanvas::Polygon(std::span<const TPoint> points) {
  const DrawingCall call(*this);
  if (points.size() < 2) return;
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const TPoint& p : points) polygon << QPointF(p.X, p.Y);
  Figure figure;
  figure.filled = figure.outlined = true;
  figure.fill.addPolygon(polygon);
  figure.fill.closeSubpath();
  figure.fill.setFillRule(Qt::OddEvenFill);
  figure.outline = figure.fill;
  PaintFigure(figure);
}

void TRasterCanvas::FillRect(const TRect& rect) {
  const DrawingCall call(*this);
  if (!painter_ || Brush.Style == bsClear) return;
  const QRectF box = Normalized(rect) & VisibleArea();
  if (box.width() <= 0 || box.height() <= 0) return;
  InvalidatePainterTools();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  Figure figure;
  figure.filled = true;
  figure.fill.addRect(box);
  PaintFigureOn(*painter_, figure, TPixelTarget{}, QPoint(0, 0));
}

void TRasterCanvas::PolyBezier(std::span<const TPoint> points) {
  const DrawingCall call(*this);
  if (points.size() < 4) return;
  Figure figure;
  figure.outlined = true;
  figure.closed = false;
  figure.outline.moveTo(points[0].X, points[0].Y);
  for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
    figure.outline.cubicTo(QPointF(points[i].X, points[i].Y), QPointF(points[i + 1].X, points[i + 1].Y),
                           QPointF(points[i + 2].X, points[i + 2].Y));
  }
  PaintFigure(figure);
}

void TRasterCanvas::Arc(const TRect& box, int startX, int startY, int endX, int endY) {
  const DrawingCall call(*this);
  const QRectF area = OutlineBox(Normalized(box), Pen);
  if (area.width() <= 0 || area.height() <= 0) return;
  // The rays' directions as angles of the ellipse's own parameter (y pointing up).
  const QPointF centre = area.center();
  const double rx = area.width() / 2, ry = area.height() / 2;
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  const double start = std::atan2(-(startY - centre.y()) / ry, (startX - centre.x()) / rx) * kDegrees;
  const double end = std::atan2(-(endY - centre.y()) / ry, (endX - centre.x()) / rx) * kDegrees;
  double sweep = std::fmod(end - start + 720.0, 360.0);
  if (sweep == 0) sweep = 360;
  Figure figure;
  figure.outlined = true;
  figure.closed = false;
  figure.outline.arcMoveTo(area, start);
  figure.outline.arcTo(area, start, sweep);
  PaintFigure(figure);
}

// The Qt font of Font. The last faces built are kept: a paint turns between the frame's
// fonts (title, labels, legend, the current track's underlined name) many times.
const QFont& TRasterCanvas::QtFont() {
  if (fontKey_ && SameFace(*fontKey_, Font)) return qtFont_;
  constexpr std::size_t Kept = 8;
  auto built = std::find_if(builtFonts_.begin(), builtFonts_.end(),
                            [&](const BuiltFont& b) { return SameFace(b.Face, Font); });
  if (built == builtFonts_.end()) {
    QFont font;
    font.setFamilies({FamilyOf(Font.Name), QStringLiteral("Liberation Sans")});
    font.setPixelSize(PixelHeightOf(Font));
    if (WantsFullHinting(Font.Name)) font.setHintingPreference(QFont::PreferFullHinting);
    font.setBold((Font.Style & fsBold) != 0);
    font.setItalic((Font.Style & fsItalic) != 0);
    font.setUnderline((Font.Style & fsUnderline) != 0);
    font.setStrikeOut((Font.Style & fsStrikeOut) != 0);
    font.setFixedPitch(Font.Pitch == fpFixed);
    const QFontMetrics metrics(font);
    if (builtFonts_.size() == Kept) builtFonts_.pop_back();
    builtFonts_.insert(builtFonts_.begin(), BuiltFont{Font, font, font.key(), metrics.height(), metrics.ascent()});
  } else {
    std::rotate(builtFonts_.begin(), built, built + 1);
  }
  built = builtFonts_.begin();
  qtFont_ = built->Font;
  qtFontKey_ = built->Key;
  fontHeight_ = built->Height;
  fontAscent_ = built->Ascent;
  fontKey_ = Font;
  return qtFont_;
}

// The width of the text in the current font, measured once per font and text: the frame's
// labels, title and legend names are measured and drawn at every paint, and a measurement
// shapes the whole text.
int TRasterCanvas::TextAdvance(const QString& text) {
  constexpr qsizetype Kept = 1024;
  QtFont();
  QString key = qtFontKey_;
  key += QChar(0);
  key += text;
  const auto found = textWidths_.constFind(key);
  if (found != textWidths_.constEnd()) return *found;
  if (textWidths_.size() >= Kept) textWidths_.clear();
  const int width = QFontMetrics(qtFont_).horizontalAdvance(text);
  textWidths_.insert(key, width);
  return width;
}

TSize TRasterCanvas::TextExtent(std::string_view text) {
  const int width = TextAdvance(ToQString(text));
  return {width, fontHeight_};
}

std::vector<int> TRasterCanvas::PrefixWidths(std::u16string_view units) {
  const QString text(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
  return LaidOutPrefixWidths(QtFont(), text);
}

void TRasterCanvas::TextOut(int x, int y, std::string_view text) {
  const DrawingCall call(*this);
  const QString string = ToQString(text);
  const int width = TextAdvance(string);
  penPos_ = {SaturatedSum(x, width), y};
  const QRectF reach = VisibleArea().adjusted(-kReach, -kReach, kReach, kReach);
  if (!painter_ || VisibleArea().isEmpty() || !reach.contains(QPointF(x, y))) return;
  InvalidatePainterTools();
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->translate(x, y);
  painter_->rotate(-Font.Orientation / 10.0);
  if (Brush.Style == bsSolid) painter_->fillRect(QRect(0, 0, width, fontHeight_), ToQColor(Brush.Color));
  painter_->setFont(qtFont_);
  painter_->setPen(ToQColor(Font.Color));
  painter_->drawText(QPointF(0, fontAscent_), string);
  painter_->restore();
}

const QPainterPath& TRasterCanvas::GlyphOutlines(const QString& text) {
  constexpr std::size_t Kept = 16;
  QtFont();
  const QString& key = qtFontKey_;
  for (std::size_t i = 0; i < glyphPaths_.size(); ++i) {
    if (glyphPaths_[i].Text == text && glyphPaths_[i].FontKey == key) {
      std::rotate(glyphPaths_.begin(), glyphPaths_.begin() + static_cast<std::ptrdiff_t>(i),
                  glyphPaths_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return glyphPaths_.front().Path;
    }
  }
  QPainterPath glyphs;
  glyphs.addText(QPointF(0, fontAscent_), qtFont_, text);
  glyphs.setFillRule(Qt::WindingFill);
  if (glyphPaths_.size() == Kept) glyphPaths_.pop_back();
  glyphPaths_.insert(glyphPaths_.begin(), GlyphPath{key, text, std::move(glyphs)});
  return glyphPaths_.front().Path;
}

// A text filled through a mask in one colour (a solid brush, no outline, a mode that mixes):
// the pixels it covers, kept with everything that decides them, so that the same text
// drawn again at the same place (an overlay read-out erased) combines them at once.
bool TRasterCanvas::KeepsTextPixels() const {
  return KeptTexts && painter_ && Pen.Style == psClear && Brush.Style == bsSolid && Pen.Mode != pmCopy &&
         Pen.Mode != pmNop;
}

// The way of volatile texts (VolatileTexts): the text's glyph masks combined straight into the
// image by the pen mode, each covered pixel once. False sends the text through the outline
// fill: an outline pen, a brush other than solid, turned or decorated text, control
// characters, a font taller than kMaxMaskedFontHeight, a text reaching beyond the reach of
// the visible area.
bool TRasterCanvas::CombineGlyphMasks(int x, int y, const QString& text) {
  if (Pen.Style != psClear || Brush.Style != bsSolid || Font.Orientation != 0) return false;
  const QRectF area = VisibleArea();
  if (!painter_ || Pen.Mode == pmNop || area.isEmpty()) return true;
  QtFont();
  if (fontHeight_ > kMaxMaskedFontHeight) return false;
  const std::vector<TGlyphMasks::Span>* spans = glyphMasks_.Cover(qtFont_, qtFontKey_, text);
  if (spans == nullptr) return false;
  if (spans->empty()) return true;
  // The spans run from the first row to the last; the outline fill cuts what leaves the reach.
  int left = spans->front().Left, right = spans->front().Right;
  for (const TGlyphMasks::Span& span : *spans) {
    left = std::min(left, span.Left);
    right = std::max(right, span.Right);
  }
  const QRectF extent(QPointF(static_cast<double>(x) + left, static_cast<double>(y) + spans->front().Y),
                      QPointF(static_cast<double>(x) + right, static_cast<double>(y) + spans->back().Y + 1));
  if (!area.adjusted(-kReach, -kReach, kReach, kReach).contains(extent)) return false;
  const QRect pixels = area.toAlignedRect();
  const TColorOp brush(Pen.Mode, ToQRgb(Brush.Color) & 0xFFFFFFu);
  for (const TGlyphMasks::Span& span : *spans) {
    const std::int64_t row = static_cast<std::int64_t>(y) + span.Y;
    if (row < pixels.top() || row > pixels.bottom()) continue;
    const std::int64_t from = std::max<std::int64_t>(static_cast<std::int64_t>(x) + span.Left, pixels.left());
    const std::int64_t to = std::min<std::int64_t>(static_cast<std::int64_t>(x) + span.Right, pixels.right() + 1);
    if (from < to) brush.Run(bits_ + row * stride_ + from, to - from);
  }
  return true;
}

void TRasterCanvas::TextPath(int x, int y, std::string_view text) {
  const DrawingCall call(*this);
  const QString string = ToQString(text);
  if (VolatileTexts && CombineGlyphMasks(x, y, string)) return;
  const bool keep = KeepsTextPixels();
  const QRectF area = VisibleArea();
  if (keep) {
    QtFont();
    for (std::size_t i = 0; i < keptTexts_.size(); ++i) {
      const KeptText& kept = keptTexts_[i];
      if (kept.X != x || kept.Y != y || kept.Orientation != Font.Orientation || kept.Area != area ||
          kept.Text != string || kept.FontKey != qtFontKey_)
        continue;
      std::rotate(keptTexts_.begin(), keptTexts_.begin() + static_cast<std::ptrdiff_t>(i),
                  keptTexts_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      const TColorOp brush(Pen.Mode, ToQRgb(Brush.Color) & 0xFFFFFFu);
      for (const KeptSpan& span : keptTexts_.front().Spans)
        brush.Run(bits_ + static_cast<std::ptrdiff_t>(span.Y) * stride_ + span.Left, span.Right - span.Left);
      return;
    }
  }
  const QPainterPath& glyphs = GlyphOutlines(string);
  QTransform place;
  place.translate(x, y);
  place.rotate(-Font.Orientation / 10.0);
  Figure figure;
  figure.filled = figure.outlined = true;
  figure.fillFollowsOutline = false;
  figure.fill = place.map(glyphs);
  figure.outline = figure.fill;
  if (!keep) {
    PaintFigure(figure);
    return;
  }
  constexpr std::size_t Kept = 16;
  if (keptTexts_.size() == Kept) keptTexts_.pop_back();
  keptTexts_.insert(keptTexts_.begin(), KeptText{qtFontKey_, string, x, y, Font.Orientation, area, {}});
  PaintFigure(figure, &keptTexts_.front().Spans);
}

void TRasterCanvas::SetClipRect(const TRect& rect) {
  const QRectF box = Normalized(rect);
  hasClip_ = true;
  clip_ = {static_cast<int>(box.left()), static_cast<int>(box.top()), static_cast<int>(box.right()),
           static_cast<int>(box.bottom())};
  lineTargetValid_ = false;
  if (!painter_) return;
  const QRect pixels = VisibleArea().toAlignedRect();
  painter_->setClipRect(pixels.isEmpty() ? QRect(0, 0, 0, 0) : pixels);
  painter_->setClipping(true);
}

void TRasterCanvas::ClearClipRect() {
  hasClip_ = false;
  clip_ = {};
  lineTargetValid_ = false;
  if (painter_) painter_->setClipping(false);
}

void TRasterCanvas::Draw(const TRect& dest, const TPixelImage& image) {
  const DrawingCall call(*this);
  if (!painter_ || image.Width <= 0 || image.Height <= 0 ||
      image.Pixels.size() < static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height))
    return;
  const QRectF target = Normalized(dest);
  const QRectF visible = target & VisibleArea();
  if (visible.isEmpty()) return;
  QImage picture(image.Width, image.Height, QImage::Format_RGB32);
  for (int y = 0; y < image.Height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < image.Width; ++x) line[x] = ToQRgb(image.At(x, y));
  }
  // Only the visible part of the target goes to Qt, with the matching part of the picture.
  const double sx = image.Width / target.width(), sy = image.Height / target.height();
  const QRectF source((visible.left() - target.left()) * sx, (visible.top() - target.top()) * sy,
                      visible.width() * sx, visible.height() * sy);
  InvalidatePainterTools();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->drawImage(visible, picture, source);
}

TPixelImage TRasterCanvas::CopyToImage(const TRect& source) {
  const std::int64_t width = static_cast<std::int64_t>(source.Right) - source.Left;
  const std::int64_t height = static_cast<std::int64_t>(source.Bottom) - source.Top;
  TPixelImage copy;
  if (width <= 0 || height <= 0) return copy;
  if (width > kMaxImageSide || height > kMaxImageSide) throw Exception("Image too large");
  copy.Width = static_cast<int>(width);
  copy.Height = static_cast<int>(height);
  copy.Pixels.assign(static_cast<std::size_t>(width * height), clWhite);
  for (int y = 0; y < copy.Height; ++y) {
    const std::int64_t sy = static_cast<std::int64_t>(source.Top) + y;
    if (sy < 0 || sy >= image_.height()) continue;
    const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(static_cast<int>(sy)));
    for (int x = 0; x < copy.Width; ++x) {
      const std::int64_t sx = static_cast<std::int64_t>(source.Left) + x;
      if (sx >= 0 && sx < image_.width()) copy.Pixels[static_cast<std::size_t>(y * width + x)] = FromQRgb(line[sx]);
    }
  }
  return copy;
}

TColor TRasterCanvas::Pixel(int x, int y) {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return clNone;
  return FromQRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]);
}
