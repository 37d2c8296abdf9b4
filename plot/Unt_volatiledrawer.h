// The overlay drawer: transient figures over the plot between two paints (the drop zone,
// the pan line, the rubber band, the two measure crosses with their read-outs and the pen
// strokes), drawn straight on the plot control's canvas, mostly in the not-xor pen mode so
// that drawing a figure again at the same place removes it without a repaint.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/Graphics.h"

class cls_Tavrion;
class cls_Frame;

// One read-out text of the measure crosses.
class cls_VolatileText {
public:
  cls_VolatileText();
  // Position -1, -1 and empty texts.
  void Clear();

  std::unique_ptr<TFont> Font;
  std::string Prefix;
  std::string ValueText;
  // Anchor in pixels; -1 means the text is absent.
  int X = -1;
  int Y = -1;
  // Offset of the text from the anchor: half the font size.
  int Margin = 0;
};

class cls_VolatileDrawer {
public:
  // An absent point or rectangle has -1 in every coordinate.
  static constexpr TPoint Absent{-1, -1};
  static constexpr TRect AbsentRect{-1, -1, -1, -1};

  // `owner` is the plot control whose foil, paint count and measure results are used; not
  // owned, never null.
  explicit cls_VolatileDrawer(cls_Tavrion* owner);
  ~cls_VolatileDrawer();
  cls_VolatileDrawer(const cls_VolatileDrawer&) = delete;
  cls_VolatileDrawer& operator=(const cls_VolatileDrawer&) = delete;

  // ---- Data ---------------------------------------------------------------------------
  TRect MarkZone = AbsentRect;
  TRect SelRect = AbsentRect;
  // Cross A (the reference) and B (the moving one), and the half-vectors of their slope
  // segments.
  TPoint PointA = Absent;
  TPoint PointB = Absent;
  TPoint SlopeA = Absent;
  TPoint SlopeB = Absent;
  // The owner's paint count when a figure was last drawn: a paint since then has wiped it.
  std::uint32_t Stamp = 0;
  TPoint PanStart = Absent;
  TPoint PanEnd = Absent;
  // The three read-outs, shared by both crosses; owned.
  cls_VolatileText* TextX = nullptr;
  cls_VolatileText* TextY = nullptr;
  cls_VolatileText* TextSlope = nullptr;
  // Abscissa, ordinate and slope measured when cross A was set.
  double RefX = 0;
  double RefY = 0;
  double RefSlope = 0;
  // How much less saturated cross A is than cross B, in percent.
  std::int16_t ShadePercent = 90;
  cls_Tavrion* Owner = nullptr;
  TBrushStyle MarkZoneStyle = bsDiagCross;
  TColor MarkColor = RGBColor(132, 156, 132);
  TPenStyle SelRectLineStyle = psDot;
  TColor SelRectLineColor = RGBColor(132, 123, 167);
  TColor SelRectAreaColor = RGBColor(132, 123, 167);
  TColor MeasureAColor = clBlack;
  TColor MeasureLinesColor = RGBColor(132, 25, 233);
  TPenStyle MeasureLinesStyle = psDashDot;
  bool ViewAbscissaLine = false;
  bool ViewOrdinateLine = false;
  bool ViewSlopeLine = false;
  // Font of the read-outs; owned.
  TFont* Font = nullptr;
  TColor PencilColor = RGBColor(128, 128, 128);
  TColor HighlighterColor = RGBColor(255, 255, 0);
  int PencilSize = 1;
  int HighlighterRadius = 10;

  // ---- Operations ---------------------------------------------------------------------
  // The canvas of the owner's current foil.
  TCanvas& Canvas();
  // Copies the font into Font and every text's font; every text's margin becomes half the
  // font size (integer division).
  void SetFont(const TFont& font);
  // Cross B's colour; cross A's is that colour with its saturation lowered by ShadePercent.
  void SetMeasureLinesColor(TColor color);
  // Every figure absent and every text cleared, without drawing (a paint covers them).
  void Forget();

  void DrawMarkZone(const TRect& rect);
  void EraseMarkZone();
  void DrawPanLine(const TPoint& start, const TPoint& end);
  void ErasePanLine();
  void DrawSelRect(const TRect& rect);
  void EraseSelRect();

  // Cross A at the owner's measured point, which becomes the reference; with `forget` it is
  // then forgotten at once (it stays on the screen until the next paint) and the next
  // read-outs are absolute again.
  void SetMeasureA(bool forget);
  // Cross B at the owner's measured point with its read-outs (relative to the reference
  // when cross A is set).
  void DrawMeasureB();
  void EraseMeasureA();
  void EraseMeasureB();

  // The stroke kind is chosen here, at the press, and kept for every step of the stroke.
  // Pencil: solid lines in copy mode that no erase removes. Highlighter: not-xor dots.
  void PreparePencil();
  void PrepareHighlighter();
  // A pencil line from `from` to `to`, or a highlighter dot centred on `to`.
  void StrokeTo(const TPoint& from, const TPoint& to);

  // The pixel position of the owner's measured point in its current frame and, when the
  // slope line is shown, the half-vector of the slope segment; absent parts are -1.
  void ComputeCross(TPoint& point, TPoint& vector);
  void DrawCross(const TPoint& point, const TPoint& vector);
  void EraseCross(TPoint& point, TPoint& vector);

private:
  enum class StrokeKind : std::uint8_t { Pencil, Highlighter };

  std::uint32_t PaintCount() const;
  cls_Frame* CurrentFrame() const;
  bool Unchanged() const { return PaintCount() == Stamp; }
  void ApplyStrokeTools();
  void DrawText(const cls_VolatileText& text, TColor color);
  void ClearTexts();
  void PlaceReadOuts();

  StrokeKind stroke_ = StrokeKind::Pencil;
};
