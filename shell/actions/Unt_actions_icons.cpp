// The icons of the main window's actions: the choice per action and our own drawings.
#include "shell/actions/Unt_actions_icons.h"

#include <QPainter>
#include <cmath>
#include <QPainterPath>
#include <QPixmap>

#include "shell/actions/Unt_actions.h"

namespace {

// The style: every drawing is made on a 24 x 24 grid.
const QColor kInk(0x37, 0x47, 0x4f);
// The accent marks what an icon is about (arrows, curves, badges, plus and minus bars), kTint is
// the light fill of shapes and kPaper the fill of pages and the strokes on a badge; every drawing
// uses only these and kInk.
const QColor kAccent(0x1e, 0x88, 0xe5);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kTint(0xd6, 0xe9, 0xfa);
constexpr double kStroke = 1.75;

// Round caps and joins give every ink and accent stroke rounded ends and corners.
QPen InkPen(double width = kStroke) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }
QPen AccentPen(double width = kStroke) {
  return QPen(kAccent, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Leaves the ink pen and the fill brush set on the painter, so whatever is drawn next without
// setting its own brush is filled the same way.
void Outline(QPainter& p, const QRectF& r, const QColor& fill, double radius = 1.5) {
  p.setPen(InkPen());
  p.setBrush(fill);
  p.drawRoundedRect(r, radius, radius);
}

// The round badge of add and remove, bottom right.
void Badge(QPainter& p, bool plus) {
  // The paper-coloured rim separates the badge from the drawing under it; centre (17.5, 17.5) with
  // radius 5.5 spans 12 .. 23, so the badge covers the bottom right corner of the grid.
  p.setPen(QPen(kPaper, 1.5));
  p.setBrush(kAccent);
  p.drawEllipse(QPointF(17.5, 17.5), 5.5, 5.5);
  p.setPen(QPen(kPaper, 1.75, Qt::SolidLine, Qt::RoundCap));
  // A horizontal bar from 15 to 20 makes the minus; for plus a vertical bar of the same length is
  // added, both centred on the badge.
  p.drawLine(QPointF(15, 17.5), QPointF(20, 17.5));
  if (plus) p.drawLine(QPointF(17.5, 15), QPointF(17.5, 20));
}

// Draws the shaft, then two barbs at 45 degrees: u is the unit direction and n its normal, and
// each barb runs from the tip back by head along u and out by head along ±n. From (12, 19) to
// (2.5, 19): u = (-1, 0), n = (0, -1), so the barbs end at (5.5, 16) and (5.5, 22).
void Arrow(QPainter& p, QPointF from, QPointF to, double head = 3.0) {
  p.drawLine(from, to);
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  // For a zero-length arrow only the shaft (a point) is drawn; the early return avoids dividing by
  // zero.
  if (length <= 0) return;
  const QPointF u = d / length;
  const QPointF n(-u.y(), u.x());
  p.drawLine(to, to - u * head + n * head);
  p.drawLine(to, to - u * head - n * head);
}

// Draws a padlock whose top left corner is `origin` and which spans 9 x 12 grid units: the shackle
// is the upper half of an ellipse in a 6 x 7 box (Qt angles in sixteenths of a degree, 0 to 180 *
// 16), two short legs, and an accent body starting 5 units below the origin.
void Padlock(QPainter& p, QPointF origin) {
  p.setPen(InkPen(1.5));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(origin.x() + 1.5, origin.y(), 6, 7), 0, 180 * 16);
  p.drawLine(origin + QPointF(1.5, 3.5), origin + QPointF(1.5, 5));
  p.drawLine(origin + QPointF(7.5, 3.5), origin + QPointF(7.5, 5));
  p.setBrush(kAccent);
  p.drawRoundedRect(QRectF(origin.x(), origin.y() + 5, 9, 7), 1, 1);
}

// An 18 x 18 box split into thirds by dotted lines at 9 and 15 (3 .. 9 .. 15 .. 21); the lines
// stop one unit inside the outline, at 4 and 20.
void DrawGridBox(QPainter& p) {
  Outline(p, QRectF(3, 3, 18, 18), kPaper);
  p.setPen(QPen(kAccent, 1.25, Qt::DotLine, Qt::FlatCap));
  for (double v : {9.0, 15.0}) {
    p.drawLine(QPointF(v, 4), QPointF(v, 20));
    p.drawLine(QPointF(4, v), QPointF(20, v));
  }
}

// A tinted lens with a diagonal handle and an accent minus bar; any sign above zero adds the
// vertical bar that makes it a plus, zero or below leaves the minus.
void DrawMagnifier(QPainter& p, int sign) {
  p.setPen(InkPen(2.0));
  p.setBrush(kTint);
  p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
  p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
  p.setPen(AccentPen(2.0));
  p.drawLine(QPointF(7, 10), QPointF(13, 10));
  if (sign > 0) p.drawLine(QPointF(10, 7), QPointF(10, 13));
}

// Two stacked frames, the upper one tinted; shared by the add-frame and remove-frame icons, which
// put their badge over the lower right.
void DrawFrames(QPainter& p) {
  Outline(p, QRectF(2.5, 3, 17, 7), kTint);
  Outline(p, QRectF(2.5, 12.5, 17, 8), kPaper);
}

// Two ink axes meeting at (3, 21), then an accent curve of two cubic segments; the brush is
// cleared before the path so the curve is not filled.
void DrawTrack(QPainter& p) {
  p.setPen(InkPen());
  p.drawLine(QPointF(3, 3), QPointF(3, 21));
  p.drawLine(QPointF(3, 21), QPointF(21, 21));
  QPainterPath curve(QPointF(5, 17));
  curve.cubicTo(QPointF(8, 3), QPointF(12, 3), QPointF(14, 11));
  curve.cubicTo(QPointF(15.5, 15), QPointF(18, 12), QPointF(20, 6));
  p.setPen(AccentPen(2.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
}

// The folder's back is an open path, so its right edge is never closed; the front, drawn
// afterwards as a closed accent shape, covers its lower part and makes the folder look open.
void DrawOpen(QPainter& p) {
  QPainterPath back;
  back.moveTo(2.5, 19.5);
  back.lineTo(2.5, 5);
  back.lineTo(8.5, 5);
  back.lineTo(10.5, 7.5);
  back.lineTo(19, 7.5);
  back.lineTo(19, 10);
  p.setPen(InkPen());
  p.setBrush(kPaper);
  p.drawPath(back);
  QPainterPath front;
  front.moveTo(2.5, 19.5);
  front.lineTo(6, 10.5);
  front.lineTo(22, 10.5);
  front.lineTo(18.5, 19.5);
  front.closeSubpath();
  p.setBrush(kAccent);
  p.drawPath(front);
}

// The page outline is left open on its right edge between y 8 and 16, the gap through which the
// accent arrow at y 12 leaves the page to end at x 21.
void DrawExport(QPainter& p) {
  QPainterPath page;
  page.moveTo(14, 8);
  page.lineTo(14, 3);
  page.lineTo(4, 3);
  page.lineTo(4, 21);
  page.lineTo(14, 21);
  page.lineTo(14, 16);
  p.setPen(InkPen());
  p.setBrush(kPaper);
  p.drawPath(page);
  p.setPen(InkPen(1.25));
  for (double y : {7.0, 10.0, 13.0, 16.0}) p.drawLine(QPointF(7, y), QPointF(11, y));
  p.setPen(AccentPen(2.0));
  Arrow(p, QPointF(10, 12), QPointF(21, 12), 3.5);
}

// Three outlines make the printer: the paper going in, the tinted body over it, and the printed
// page coming out below, which overlaps the body; the small accent dot sits on the body.
void DrawPrint(QPainter& p) {
  Outline(p, QRectF(6.5, 2.5, 11, 6), kPaper, 0.5);
  Outline(p, QRectF(2.5, 8.5, 19, 9), kTint, 2);
  Outline(p, QRectF(6.5, 13.5, 11, 8), kPaper, 0.5);
  p.setPen(InkPen(1.25));
  p.drawLine(QPointF(9, 16.5), QPointF(15, 16.5));
  p.drawLine(QPointF(9, 19), QPointF(13, 19));
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  p.drawEllipse(QPointF(18.5, 11), 1.2, 1.2);
}

// The padlock at x 7.5 is 9 units wide, so it is centred on x 12, the same point from which the
// two accent arrows run out left and right along y 19.
void DrawLockX(QPainter& p) {
  Padlock(p, QPointF(7.5, 1.5));
  p.setPen(AccentPen(2.0));
  Arrow(p, QPointF(12, 19), QPointF(2.5, 19));
  Arrow(p, QPointF(12, 19), QPointF(21.5, 19));
}

// The padlock sits to the right, and the two accent arrows run up and down from (5.5, 12) along
// the left side.
void DrawLockY(QPainter& p) {
  Padlock(p, QPointF(12.5, 6));
  p.setPen(AccentPen(2.0));
  Arrow(p, QPointF(5.5, 12), QPointF(5.5, 2.5));
  Arrow(p, QPointF(5.5, 12), QPointF(5.5, 21.5));
}

// Four ink corner brackets, each 5.5 units long, frame an accent curve drawn without fill.
void DrawFit(QPainter& p) {
  p.setPen(InkPen());
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({QPointF(2.5, 8), QPointF(2.5, 2.5), QPointF(8, 2.5)}));
  p.drawPolyline(QPolygonF({QPointF(16, 2.5), QPointF(21.5, 2.5), QPointF(21.5, 8)}));
  p.drawPolyline(QPolygonF({QPointF(21.5, 16), QPointF(21.5, 21.5), QPointF(16, 21.5)}));
  p.drawPolyline(QPolygonF({QPointF(8, 21.5), QPointF(2.5, 21.5), QPointF(2.5, 16)}));
  QPainterPath curve(QPointF(6, 17));
  curve.cubicTo(QPointF(9, 4), QPointF(13, 20), QPointF(18, 7));
  p.setPen(AccentPen(2.0));
  p.drawPath(curve);
}

// Three legend rows at y 8.5, 12 and 15.5 (8.5 + 3.5 * row): a short sample line, accent except in
// the middle row, which is ink, and a thinner ink line after it.
void DrawLegend(QPainter& p) {
  Outline(p, QRectF(2.5, 4.5, 19, 15), kPaper);
  for (int row = 0; row < 3; ++row) {
    const double y = 8.5 + 3.5 * row;
    p.setPen(QPen(row == 1 ? kInk : kAccent, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, y), QPointF(9.5, y));
    p.setPen(InkPen(1.25));
    p.drawLine(QPointF(12, y), QPointF(18.5, y));
  }
}

void DrawGridPlus(QPainter& p) {
  DrawGridBox(p);
  Badge(p, true);
}

void DrawGridMinus(QPainter& p) {
  DrawGridBox(p);
  Badge(p, false);
}

// A closed pointer outline with a tinted fill; the path goes down the left edge, out along the
// tail and back to the tip.
void DrawSelect(QPainter& p) {
  QPainterPath arrow;
  arrow.moveTo(6, 2.5);
  arrow.lineTo(6, 19);
  arrow.lineTo(10, 15.5);
  arrow.lineTo(13, 21.5);
  arrow.lineTo(15.5, 20.5);
  arrow.lineTo(12.5, 14.5);
  arrow.lineTo(18, 14);
  arrow.closeSubpath();
  p.setPen(InkPen(1.5));
  p.setBrush(kTint);
  p.drawPath(arrow);
}

// A dashed accent selection box with two L-shaped ink lines that run past its corners.
void DrawEdit(QPainter& p) {
  p.setPen(QPen(kAccent, 1.5, Qt::DashLine, Qt::FlatCap));
  p.setBrush(kTint);
  p.drawRect(QRectF(6.5, 6.5, 11, 11));
  p.setPen(InkPen(2.0));
  p.drawPolyline(QPolygonF({QPointF(6.5, 2), QPointF(6.5, 17.5), QPointF(22, 17.5)}));
  p.drawPolyline(QPolygonF({QPointF(2, 6.5), QPointF(17.5, 6.5), QPointF(17.5, 22)}));
}

// The four arrows start at the centre; the paper circle is drawn last so it covers the point where
// they meet.
void DrawPan(QPainter& p) {
  p.setPen(AccentPen(2.0));
  Arrow(p, QPointF(12, 12), QPointF(12, 2.5));
  Arrow(p, QPointF(12, 12), QPointF(12, 21.5));
  Arrow(p, QPointF(12, 12), QPointF(2.5, 12));
  Arrow(p, QPointF(12, 12), QPointF(21.5, 12));
  p.setPen(InkPen(1.5));
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(12, 12), 3, 3);
}

void DrawZoomIn(QPainter& p) {
  DrawMagnifier(p, 1);
}

void DrawZoomOut(QPainter& p) {
  DrawMagnifier(p, -1);
}

// A dashed accent cross hair through (11, 13), an ink ring around that point with a filled dot at
// its centre, and a small ink plus at the top right.
void DrawMeasure(QPainter& p) {
  p.setPen(QPen(kAccent, 1.25, Qt::DashLine, Qt::FlatCap));
  p.drawLine(QPointF(2, 13), QPointF(22, 13));
  p.drawLine(QPointF(11, 2), QPointF(11, 22));
  p.setPen(InkPen());
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(11, 13), 4, 4);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(11, 13), 0.8, 0.8);
  p.setPen(InkPen(1.25));
  p.drawLine(QPointF(15.5, 4.5), QPointF(21.5, 4.5));
  p.drawLine(QPointF(18.5, 2), QPointF(18.5, 7));
}

// The pen body is a closed outline from the tip at (4, 20) up to the top end; the accent cap is a
// separate quadrilateral sharing the body's top edge from (16, 4.5) to (19.5, 8).
void DrawPen(QPainter& p) {
  QPainterPath body;
  body.moveTo(4, 20);
  body.lineTo(5, 15.5);
  body.lineTo(16, 4.5);
  body.lineTo(19.5, 8);
  body.lineTo(8.5, 19);
  body.closeSubpath();
  p.setPen(InkPen(1.5));
  p.setBrush(kTint);
  p.drawPath(body);
  // This line across the body marks off the tip; it is drawn with the ink pen and tinted brush
  // still set from the body.
  p.drawLine(QPointF(5, 15.5), QPointF(8.5, 19));
  p.setBrush(kAccent);
  QPainterPath cap;
  cap.moveTo(16, 4.5);
  cap.lineTo(17.5, 3);
  cap.lineTo(21, 6.5);
  cap.lineTo(19.5, 8);
  cap.closeSubpath();
  p.drawPath(cap);
}

// The translucent stroke (alpha 0.35) is drawn first, so the highlighter body lies over it, and it
// shows what is beneath.
void DrawHighlighter(QPainter& p) {
  QColor glow = kAccent;
  glow.setAlphaF(0.35);
  p.setPen(QPen(glow, 5.0, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(2, 20.5), QPointF(13, 20.5));
  QPainterPath body;
  body.moveTo(5, 17.5);
  body.lineTo(6.5, 13);
  body.lineTo(15, 4.5);
  body.lineTo(19.5, 9);
  body.lineTo(11, 17.5);
  body.closeSubpath();
  p.setPen(InkPen(1.5));
  p.setBrush(kTint);
  p.drawPath(body);
  p.setBrush(kAccent);
  QPainterPath tip;
  tip.moveTo(5, 17.5);
  tip.lineTo(6.5, 13);
  tip.lineTo(11, 17.5);
  tip.closeSubpath();
  p.drawPath(tip);
}

// A pin: an accent head as a closed outline, then a thicker ink needle from the head's lower edge
// at y 14 down to 21.5.
void DrawStayOnTop(QPainter& p) {
  p.setPen(InkPen(1.5));
  p.setBrush(kAccent);
  QPainterPath head;
  head.moveTo(8, 3);
  head.lineTo(16, 3);
  head.lineTo(14.5, 5);
  head.lineTo(15, 11);
  head.lineTo(18, 14);
  head.lineTo(6, 14);
  head.lineTo(9, 11);
  head.lineTo(9.5, 5);
  head.closeSubpath();
  p.drawPath(head);
  p.setPen(InkPen(2.0));
  p.drawLine(QPointF(12, 14), QPointF(12, 21.5));
}

// A tinted door, an ink knob, and an accent arrow starting just right of the knob that leaves
// through the door's edge.
void DrawExit(QPainter& p) {
  Outline(p, QRectF(3.5, 2.5, 10, 19), kTint, 1);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(11, 12.5), 1, 1);
  p.setPen(AccentPen(2.0));
  Arrow(p, QPointF(11.5, 12), QPointF(21.5, 12), 3.5);
}

void DrawAddFrame(QPainter& p) {
  DrawFrames(p);
  Badge(p, true);
}

void DrawRemoveFrame(QPainter& p) {
  DrawFrames(p);
  Badge(p, false);
}

void DrawAddTrack(QPainter& p) {
  DrawTrack(p);
  Badge(p, true);
}

void DrawRemoveTrack(QPainter& p) {
  DrawTrack(p);
  Badge(p, false);
}

// Two crossing ink blades, then two tinted accent rings as handles below them.
void DrawCut(QPainter& p) {
  p.setPen(InkPen());
  p.drawLine(QPointF(7, 2.5), QPointF(15.5, 15));
  p.drawLine(QPointF(17, 2.5), QPointF(8.5, 15));
  p.setPen(AccentPen(2.0));
  p.setBrush(kTint);
  p.drawEllipse(QPointF(6.5, 18), 3.5, 3.5);
  p.drawEllipse(QPointF(17.5, 18), 3.5, 3.5);
}

void DrawCopy(QPainter& p) {
  Outline(p, QRectF(3.5, 2.5, 11, 14), kPaper);
  Outline(p, QRectF(9.5, 7.5, 11, 14), kTint);
  p.setPen(AccentPen(1.5));
  for (double y : {12.0, 15.0, 18.0}) p.drawLine(QPointF(12.5, y), QPointF(17.5, y));
}

void DrawPaste(QPainter& p) {
  Outline(p, QRectF(3.5, 4.5, 15, 17), kTint);
  p.setPen(InkPen());
  p.setBrush(kAccent);
  p.drawRoundedRect(QRectF(7.5, 2.5, 7, 4), 1, 1);
  Outline(p, QRectF(10.5, 10.5, 10, 11), kPaper);
  p.setPen(AccentPen(1.5));
  for (double y : {14.5, 17.5}) p.drawLine(QPointF(13, y), QPointF(18, y));
}

// A large ink letter A and a smaller accent letter A beside it; both start at (14.5, 20.5), the
// right foot of the large one.
void DrawFontSize(QPainter& p) {
  p.setPen(InkPen(2.0));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(2.5, 20.5), QPointF(8.5, 3.5));
  p.drawLine(QPointF(8.5, 3.5), QPointF(14.5, 20.5));
  p.drawLine(QPointF(5, 14), QPointF(12, 14));
  p.setPen(AccentPen(1.75));
  p.drawLine(QPointF(14.5, 20.5), QPointF(18, 10.5));
  p.drawLine(QPointF(18, 10.5), QPointF(21.5, 20.5));
  p.drawLine(QPointF(16, 17), QPointF(20, 17));
}

using DrawFunction = void (*)(QPainter&);

// Every drawing maps to its function, with Grid going straight to DrawGridBox. None gives null,
// and so does any value outside the enum, because the switch falls through to the return below.
DrawFunction DrawingOf(OwnIcon icon) {
  switch (icon) {
    case OwnIcon::Open: return DrawOpen;
    case OwnIcon::Export: return DrawExport;
    case OwnIcon::Print: return DrawPrint;
    case OwnIcon::LockX: return DrawLockX;
    case OwnIcon::LockY: return DrawLockY;
    case OwnIcon::Fit: return DrawFit;
    case OwnIcon::Legend: return DrawLegend;
    case OwnIcon::Grid: return DrawGridBox;
    case OwnIcon::GridPlus: return DrawGridPlus;
    case OwnIcon::GridMinus: return DrawGridMinus;
    case OwnIcon::Select: return DrawSelect;
    case OwnIcon::Edit: return DrawEdit;
    case OwnIcon::Pan: return DrawPan;
    case OwnIcon::ZoomIn: return DrawZoomIn;
    case OwnIcon::ZoomOut: return DrawZoomOut;
    case OwnIcon::Measure: return DrawMeasure;
    case OwnIcon::Pen: return DrawPen;
    case OwnIcon::Highlighter: return DrawHighlighter;
    case OwnIcon::StayOnTop: return DrawStayOnTop;
    case OwnIcon::Exit: return DrawExit;
    case OwnIcon::AddFrame: return DrawAddFrame;
    case OwnIcon::RemoveFrame: return DrawRemoveFrame;
    case OwnIcon::AddTrack: return DrawAddTrack;
    case OwnIcon::RemoveTrack: return DrawRemoveTrack;
    case OwnIcon::Cut: return DrawCut;
    case OwnIcon::Copy: return DrawCopy;
    case OwnIcon::Paste: return DrawPaste;
    case OwnIcon::FontSize: return DrawFontSize;
    case OwnIcon::None: break;
  }
  return nullptr;
}

}  // namespace

// The theme name and own drawing of each action index. When both are given, ActionIcon prefers the
// theme's icon and falls back on the drawing. Indices not listed here, such as aiViewLog,
// aiAddMarker or aiTrackData, and any index outside the list, get neither and so a null icon.
// Several actions share a choice: three use "document-properties", and aiZoomMode and aiZoomP both
// use zoom-in.
st_IconChoice IconChoiceOf(int index) {
  switch (index) {
    case aiStayOnTop: return {nullptr, OwnIcon::StayOnTop};
    case aiRefresh: return {"view-refresh", OwnIcon::None};
    case aiAbort: return {"process-stop", OwnIcon::None};
    case aiSnapshot: return {"camera-photo", OwnIcon::None};
    case aiAddFrame: return {nullptr, OwnIcon::AddFrame};
    case aiRemoveFrame: return {nullptr, OwnIcon::RemoveFrame};
    case aiClearFrame: return {"edit-clear", OwnIcon::None};
    case aiFrameProperties: return {"document-properties", OwnIcon::None};
    case aiAddText: return {"insert-text", OwnIcon::None};
    case aiFoilObjectProperties: return {"document-properties", OwnIcon::None};
    case aiLockX: return {nullptr, OwnIcon::LockX};
    case aiLockY: return {nullptr, OwnIcon::LockY};
    case aiClearAll: return {"edit-delete", OwnIcon::None};
    case aiUpdate: return {"system-software-update", OwnIcon::None};
    case aiOpen: return {"document-open", OwnIcon::Open};
    case aiSave: return {"document-save-as", OwnIcon::None};
    case aiExport: return {nullptr, OwnIcon::Export};
    case aiAddTrack: return {nullptr, OwnIcon::AddTrack};
    case aiRemoveTrack: return {nullptr, OwnIcon::RemoveTrack};
    case aiPrint: return {"document-print", OwnIcon::Print};
    case aiExportFrameToText: return {"text-x-generic", OwnIcon::None};
    case aiHelpContents: return {"help-contents", OwnIcon::None};
    case aiAbout: return {"help-about", OwnIcon::None};
    case aiTrackProperties: return {"document-properties", OwnIcon::None};
    case aiEditOptions: return {"preferences-system", OwnIcon::None};
    case aiGotoOrigin: return {"go-home", OwnIcon::None};
    // The three fit actions fall through to one shared choice.
    case aiFitToAxes:
    case aiFitToTracks:
    case aiFitToTrack: return {"zoom-fit-best", OwnIcon::Fit};
    case aiLegendToggle: return {nullptr, OwnIcon::Legend};
    case aiGridToggle: return {nullptr, OwnIcon::Grid};
    case aiGridP: return {nullptr, OwnIcon::GridPlus};
    case aiGridM: return {nullptr, OwnIcon::GridMinus};
    case aiSelectMode: return {nullptr, OwnIcon::Select};
    case aiEditMode: return {nullptr, OwnIcon::Edit};
    case aiPanMode: return {nullptr, OwnIcon::Pan};
    case aiZoomMode: return {"zoom-in", OwnIcon::ZoomIn};
    case aiMeasureMode: return {nullptr, OwnIcon::Measure};
    case aiPenMode: return {nullptr, OwnIcon::Pen};
    case aiReadOptions: return {"document-revert", OwnIcon::None};
    case aiStoreOptions: return {"document-save", OwnIcon::None};
    case aiZoomP: return {"zoom-in", OwnIcon::ZoomIn};
    case aiZoomM: return {"zoom-out", OwnIcon::ZoomOut};
    case aiTextEditor: return {"accessories-text-editor", OwnIcon::None};
    case aiExit: return {"application-exit", OwnIcon::Exit};
    case aiTrySomething: return {nullptr, OwnIcon::Highlighter};
    case aiCopyGrid: return {"edit-copy", OwnIcon::None};
    default: return {nullptr, OwnIcon::None};
  }
}

// Renders the drawing once per size into a transparent pixmap. The painter is scaled by size / 24,
// so the 24-unit grid fills the pixmap: at 16 px the factor is 0.667 and the coordinate 21.5 lands
// at 14.33. The painter is ended before the pixmap is added, which finishes the painting first.
QIcon DrawOwnIcon(OwnIcon icon) {
  QIcon result;
  // Checking for a drawing first lets OwnIcon::None, or any unknown value, return the empty QIcon
  // without making any pixmap.
  if (DrawingOf(icon) == nullptr) return result;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    DrawingOf(icon)(painter);
    painter.end();
    result.addPixmap(pixmap);
  }
  return result;
}

// The own drawing is always rendered, even when the theme will supply an icon. QIcon::fromTheme
// returns that drawing when the theme has no icon of the name; with no theme name the drawing is
// returned directly, and it is null when the choice is None as well.
QIcon ActionIcon(int index) {
  const st_IconChoice choice = IconChoiceOf(index);
  const QIcon own = DrawOwnIcon(choice.Own);
  if (choice.ThemeName == nullptr) return own;
  return QIcon::fromTheme(QString::fromLatin1(choice.ThemeName), own);
}

// Walks the enum's underlying values from Open to FontSize. This relies on the values being
// consecutive and FontSize being last; None is left out. It currently gives 28 drawings.
std::vector<OwnIcon> AllOwnIcons() {
  std::vector<OwnIcon> all;
  for (int i = static_cast<int>(OwnIcon::Open); i <= static_cast<int>(OwnIcon::FontSize); ++i)
    all.push_back(static_cast<OwnIcon>(i));
  return all;
}
