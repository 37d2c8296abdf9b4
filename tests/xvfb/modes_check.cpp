// A newcomer's check of the interaction modes on a real window (under Xvfb, see
// scripts/check-modes-xvfb): shows the plot window with the demonstration plot, drives it
// with mouse and wheel events sent to the widget through pan (drag), zoom (click and
// wheel), pen (stroke) and measure (move and drag), prints what changed, writes a
// screenshot of the window with the measure crosses shown, and exits non-zero when a
// result is wrong. Not a test of ctest: it needs a display.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWheelEvent>
#include <charconv>
#include <cmath>
#include <iostream>
#include <numbers>
#include <string>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "platform/qt/PlotWidget.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_volatiledrawer.h"

namespace {

class ModesCheck {
public:
  ModesCheck() : log("modes_check", nullptr) {
    widget.setWindowTitle("Tavrion modes check");
    widget.resize(800, 600);
    widget.move(0, 0);
    widget.show();
    Pump(300);
    control = std::make_unique<cls_Tavrion>(widget, &log);
    // As the options' defaults set them.
    control->Drawer->ViewAbscissaLine = true;
    control->Drawer->ViewOrdinateLine = true;
    control->CoastingTau = 0;  // a pan ends at its release, so the view can be checked
    control->Demo();
    Pump(200);
    for (cls_Frame* f : control->Frames) {
      if (f->Title == "Some functions") functions = f;
      if (f->Title == "Three-phase") phases = f;
    }
  }
  ~ModesCheck() { control.reset(); }

  int Run(const std::string& pngPath) {
    Expect(functions != nullptr && phases != nullptr, "the demonstration made both frames");
    Expect(widget.isVisible(), "the plot window is shown");
    if (failures == 0) {
      CheckPan();
      CheckZoom();
      CheckPen();
      CheckMeasure(pngPath);
    }
    std::cout << (failures == 0 ? "all checks passed" : "some checks failed") << std::endl;
    return failures == 0 ? 0 : 1;
  }

private:
  // Lets the window system and the widget handle what is pending for `ms` milliseconds.
  void Pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    do QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (timer.elapsed() < ms);
  }
  void Mouse(QEvent::Type type, const TPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPointF local(p.X, p.Y);
    QMouseEvent event(type, local, widget.mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
    Pump(15);
  }
  void Press(const TPoint& p, Qt::MouseButton b) { Mouse(QEvent::MouseButtonPress, p, b, b); }
  void MoveTo(const TPoint& p, Qt::MouseButtons held) { Mouse(QEvent::MouseMove, p, Qt::NoButton, held); }
  void Release(const TPoint& p, Qt::MouseButton b) { Mouse(QEvent::MouseButtonRelease, p, b, Qt::NoButton); }
  void Wheel(const TPoint& p, int delta) {
    const QPointF local(p.X, p.Y);
    QWheelEvent event(local, widget.mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
    Pump(15);
  }
  // The real pointer out of the window, so that only the events sent here reach the plot.
  void ParkPointer() {
    const QRect screen = widget.screen()->geometry();
    QCursor::setPos(screen.right(), screen.bottom());
    Pump(50);
  }
  // A pixel of the frame at the fractions of its plot area.
  static TPoint In(const cls_Frame* f, double fx, double fy) {
    return {f->PlotLeft() + nms_TavCommon::RoundToInt(f->PlotWidth() * fx),
            f->PlotTop() + nms_TavCommon::RoundToInt(f->PlotHeight() * fy)};
  }
  std::string Num(double v) const { return control->FloatToText(v); }
  // "r,g,b" of a colour, in decimal digits of our own making.
  static std::string Rgb(TColor c) {
    std::string text;
    for (int shift : {0, 8, 16}) {
      char digits[4];
      const auto end = std::to_chars(digits, digits + sizeof digits, (c >> shift) & 0xFF).ptr;
      text += (shift == 0 ? "" : ",") + std::string(digits, end);
    }
    return text;
  }
  void Expect(bool ok, const std::string& what) {
    std::cout << (ok ? "ok    " : "FAIL  ") << what << std::endl;
    if (!ok) ++failures;
  }
  static bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

  // Pan: the data under the press follows the pointer to the release point.
  void CheckPan() {
    control->SetMode(2);
    ParkPointer();
    cls_Frame* f = functions;
    const TPoint from = In(f, 0.4, 0.5), to = In(f, 0.6, 0.3);
    const double x = f->ColToX(from.X), y = f->RowToY(from.Y);
    const double x0 = f->XStart, y0 = f->YStart;
    Press(from, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
      MoveTo({from.X + (to.X - from.X) * i / 4, from.Y + (to.Y - from.Y) * i / 4}, Qt::LeftButton);
    Release(to, Qt::LeftButton);
    Pump(200);
    std::cout << "pan   x view start " << Num(x0) << " -> " << Num(f->XStart) << ", y view start " << Num(y0)
              << " -> " << Num(f->YStart) << std::endl;
    Expect(control->GetCurrentFrame() == f, "pan: the pressed frame is current");
    Expect(Near(f->ColToX(to.X), x, f->XUnitsPerPixel()) && Near(f->RowToY(to.Y), y, f->YUnitsPerPixel()),
           "pan: the data under the press is under the release point");
    Expect(!Near(f->XStart, x0, f->XUnitsPerPixel()) && !Near(f->YStart, y0, f->YUnitsPerPixel()),
           "pan: both views moved");
  }

  // Zoom: a click halves the spans about the point and brings it to the centre; a wheel
  // step away from the user widens them by a quarter.
  void CheckZoom() {
    control->SetMode(3);
    cls_Frame* f = phases;
    const TPoint at = In(f, 0.7, 0.4);
    Press(at, Qt::LeftButton);  // makes the frame current first
    Release(at, Qt::LeftButton);
    ParkPointer();
    // That first click zoomed already; measure the next one.
    const double xs = f->XSpan, ys = f->YSpan;
    const double x = f->ColToX(at.X), y = f->RowToY(at.Y);
    Press(at, Qt::LeftButton);
    Release(at, Qt::LeftButton);
    ParkPointer();
    const TPoint centre{f->GetLeft() + f->Width / 2, f->GetTop() + f->Height / 2};
    std::cout << "zoom  x span " << Num(xs) << " -> " << Num(f->XSpan) << ", y span " << Num(ys) << " -> "
              << Num(f->YSpan) << std::endl;
    Expect(Near(f->XSpan / xs, 0.5, 0.02) && Near(f->YSpan / ys, 0.5, 0.02), "zoom: a click halves both spans");
    Expect(Near(f->ColToX(centre.X), x, 2 * f->XUnitsPerPixel()) && Near(f->RowToY(centre.Y), y, 2 * f->YUnitsPerPixel()),
           "zoom: the clicked data is at the frame's centre");
    const double xw = f->XSpan;
    Wheel(centre, 120);
    ParkPointer();
    std::cout << "wheel x span " << Num(xw) << " -> " << Num(f->XSpan) << std::endl;
    Expect(Near(f->XSpan / xw, 1.25, 0.02), "zoom: a wheel step widens the span by a quarter");
    // Back to the whole three-phase curves for the measure.
    f->Fit(true);
    control->Invalidate();
    Pump(200);
  }

  // Pen: a pencil stroke lands on the back buffer in the pencil's colour and leaves the
  // frames untouched; the next repaint removes it.
  void CheckPen() {
    control->SetMode(6);
    Pump(200);
    cls_Frame* f = functions;
    const TPoint from = In(f, 0.2, 0.8), to = In(f, 0.5, 0.8);
    const double x0 = f->XStart;
    Press(from, Qt::LeftButton);
    MoveTo(to, Qt::LeftButton);
    Release(to, Qt::LeftButton);
    const TColor pixel = widget.ScreenCanvas().Pixel((from.X + to.X) / 2, from.Y);
    std::cout << "pen   stroke pixel " << Rgb(pixel) << ", pencil " << Rgb(control->Drawer->PencilColor) << std::endl;
    Expect(pixel == control->Drawer->PencilColor, "pen: the stroke is on the back buffer");
    Expect(f->XStart == x0, "pen: the frame's view is untouched");
  }

  // Measure: the current frame follows the pointer; the point values are those of the
  // first sample right of the pointer, the interval those of the samples dragged over.
  void CheckMeasure(const std::string& pngPath) {
    control->SetMode(4);
    Pump(200);
    cls_Frame* f = phases;
    const cls_Track* track = f->CurrentTrack != f->Tracks.end() ? *f->CurrentTrack : nullptr;
    Expect(track != nullptr && track->Name == "V_1", "measure: the three-phase frame measures V_1");
    if (track == nullptr) return;
    const TPoint a = In(f, 0.45, 0.5), b = In(f, 0.75, 0.5);
    MoveTo(In(functions, 0.5, 0.5), Qt::NoButton);
    MoveTo(a, Qt::NoButton);  // into the frame: it becomes current
    Expect(control->GetCurrentFrame() == f, "measure: the frame under the pointer became current");
    MoveTo(a, Qt::NoButton);
    const double xa = f->ColToX(a.X), xb = f->ColToX(b.X);
    const double sample = std::floor(xa) + 1;
    const st_TrackValues& v = control->PointValues;
    std::cout << "point x " << Num(xa) << ": y " << Num(v.Y) << ", x " << Num(v.X) << ", dx " << Num(v.Dx) << std::endl;
    const double rad = std::numbers::pi / 180;
    Expect(v.X == sample && Near(v.Y, std::sin(sample * rad), 1e-12) && v.Dx == 1 &&
               Near(v.Dy, std::sin(sample * rad) - std::sin((sample - 1) * rad), 1e-12),
           "measure: the point values are the next sample's");
    Press(a, Qt::LeftButton);
    for (int i = 1; i <= 5; ++i) MoveTo({a.X + (b.X - a.X) * i / 5, a.Y}, Qt::LeftButton);
    // Expected: the samples at whole degrees in (xa, xb].
    double count = 0, sum = 0, yMax = -2, yMin = 2;
    for (double x = std::floor(xa) + 1; x <= xb; ++x) {
      const double y = std::sin(x * rad);
      ++count;
      sum += y;
      yMax = std::max(yMax, y);
      yMin = std::min(yMin, y);
    }
    const st_TrackStatistics& s = control->IntervalStatistics;
    std::cout << "interval " << Num(xa) << " .. " << Num(xb) << ": n " << Num(s.Count) << ", mean " << Num(s.Mean)
              << ", ymax " << Num(s.YMax) << ", ymin " << Num(s.YMin) << std::endl;
    Expect(s.Count == count && s.XStart == std::floor(xa) + 1 && s.XEnd == std::floor(xb),
           "measure: the interval holds the samples dragged over");
    Expect(Near(s.Mean, sum / count, 1e-9) && Near(s.YMax, yMax, 1e-12) && Near(s.YMin, yMin, 1e-12),
           "measure: the interval statistics");
    Expect(control->Drawer->PointA.X >= 0 && control->Drawer->PointB.X >= 0, "measure: both crosses are shown");
    Pump(300);
    // The window as the screen shows it, crosses included, before the release repaints.
    QPixmap shot = widget.screen()->grabWindow(widget.winId());
    if (shot.isNull()) shot = widget.grab();
    Expect(shot.save(QString::fromStdString(pngPath), "PNG"), "screenshot written to " + pngPath);
    Release(b, Qt::LeftButton);
  }

  TPlotWidget widget;
  cls_Log log;
  std::unique_ptr<cls_Tavrion> control;
  cls_Frame* functions = nullptr;
  cls_Frame* phases = nullptr;
  int failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string png = argc > 1 ? argv[1] : "modes-check.png";
  ModesCheck check;
  return check.Run(png);
}
