// The demonstration plots of the plot control: analytic and sampled tracks in the frames
// "Some functions", "Three-phase", "Points" and "Areas", and the scribbles drawn straight
// onto the back buffer (random shapes, a random Bezier chain, colour strokes), which
// vanish at the next paint.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "common/Unt_tavcommon.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"

namespace {

// The extents every analytic track of the demonstrations starts with, per function.
template <class Track>
Track* MakeAnalytic(const std::string& name, double xMin, double xMax, double yMin, double yMax) {
  auto* track = new Track(name);
  track->XMin = xMin;
  track->XMax = xMax;
  track->YMin = yMin;
  track->YMax = yMax;
  return track;
}

cls_HyperbolaTrack* Hyperbola() { return MakeAnalytic<cls_HyperbolaTrack>("1/x", -10, 10, -10, 10); }
cls_ExponentialTrack* Exponential() { return MakeAnalytic<cls_ExponentialTrack>("e^x", -10, 10, -10, 20); }
cls_HarmonicTrack* Harmonic() { return MakeAnalytic<cls_HarmonicTrack>("sin(x)", -3.14, 6.28, -1.1, 1.1); }
cls_PolynomialTrack* Polynomial() { return MakeAnalytic<cls_PolynomialTrack>("x^2", 0, 10, 0, 10); }

// One sample per degree from -360 up to 1079 of sin(x in radians + phase).
cls_DataFnTrack* PhaseTrack(const std::string& name, double phase) {
  auto* track = new cls_DataFnTrack(name);
  track->Reserve(1440);
  for (int x = -360; x < 1080; ++x) track->AddSample(x, std::sin(x * std::numbers::pi / 180 + phase));
  return track;
}

// Samples at x = 0 ... 9 with random ordinates lo, lo + step, ... below hi.
cls_DataFnTrack* RandomTrack(const std::string& name, double hi, double lo, double step) {
  auto* track = new cls_DataFnTrack(name);
  for (int x = 0; x < 10; ++x) track->AddSample(x, nms_TavCommon::RandomDouble(hi, lo, step));
  return track;
}

}  // namespace

void cls_Tavrion::Demo() {
  AddFrame(TPoint{-1, -1});
  if (cls_Frame* frame = GetCurrentFrame()) {
    frame->Title = "Some functions";
    frame->AddTrack(Polynomial());
    frame->AddTrack(Harmonic());
    frame->AddTrack(Exponential());
    frame->AddTrack(Hyperbola());
    frame->SelectFirstTrack();
  }
  AddFrame(TPoint{-1, -1});
  if (cls_Frame* frame = GetCurrentFrame()) {
    frame->Title = "Three-phase";
    nms_TavCommon::numlist divisions;
    nms_TavCommon::StrToNumList(divisions, "30|60|90|120|180|360");
    frame->Grid->Vertical.SetDivisions(divisions);
    frame->Grid->ChangeVerticalDensity(-11);
    frame->Grid->Horizontal.Distance = 20;
    const double third = 2 * std::numbers::pi / 3;
    frame->AddTrack(PhaseTrack("V_1", 0));
    frame->AddTrack(PhaseTrack("V_2", third));
    frame->AddTrack(PhaseTrack("V_3", -third));
    frame->SelectFirstTrack();
    frame->Fit(true);
  }
  Invalidate();
}

void cls_Tavrion::ExperimentalStuff() {
  AddFrame(TPoint{-1, -1});
  cls_Frame* points = GetCurrentFrame();
  if (points == nullptr) return;
  points->Title = "Points";
  cls_DataFnTrack* histograms = RandomTrack("histograms", 5, 1, 0.5);
  histograms->LineColor = RGBColor(255, 0, 255);
  histograms->AreaColor = RGBColor(191, 214, 247);
  histograms->AreaStyle = bsSolid;
  histograms->LineWeight = 4;
  histograms->MarkPoints = false;
  histograms->DrawHistograms = true;
  histograms->StrokeLines = false;
  points->AddTrack(histograms);
  cls_DataFnTrack* graph = RandomTrack("graph", 10, -5, 1);
  graph->LineColor = RGBColor(255, 0, 0);
  graph->LineWeight = 2;
  points->AddTrack(graph);
  cls_DataFnTrack* some = RandomTrack("somepoints", 10, 1, 1);
  some->LineColor = RGBColor(25, 205, 193);
  some->LineWeight = 5;
  some->MarkPoints = true;
  some->PointStyle = 'o';
  some->DrawHistograms = false;
  some->StrokeLines = false;
  points->AddTrack(some);
  points->SelectFirstTrack();

  AddFrame(TPoint{points->GetLeft() + points->Width, points->GetTop() + points->Height / 2});
  cls_Frame* areas = GetCurrentFrame();
  if (areas == nullptr) return;
  areas->Title = "Areas";
  areas->SetLogY(true);
  cls_Track* track = Hyperbola();
  track->LineWeight = 2;
  track->FillAreas = true;
  track->AreaColor = RGBColor(240, 250, 214);
  areas->AddTrack(track);
  track = Exponential();
  track->LineStyle = psDashDot;
  areas->AddTrack(track);
  track = Polynomial();
  track->LineStyle = psDash;
  track->FillAreas = true;
  track->AreaColor = RGBColor(217, 229, 237);
  areas->AddTrack(track);
  track = Harmonic();
  track->FillAreas = true;
  track->LineStyle = psDot;
  track->AreaColor = RGBColor(239, 192, 191);
  areas->AddTrack(track);
  areas->SelectFirstTrack();
  Invalidate();
}

// ---- Scribbles on the back buffer ------------------------------------------------------

int cls_Tavrion::EasterEggShapes(int count) {
  const TRect bounds = BoundsRect();
  const int width = bounds.Right - bounds.Left;
  const int height = bounds.Bottom - bounds.Top;
  TCanvas& canvas = Window.ScreenCanvas();
  // Each random number in [0, n) is the generator's next value modulo n, 0 for n = 0.
  const auto below = [](int n) { return n > 0 ? nms_TavCommon::RandomInt(n, 0) : 0; };
  for (int i = 0; i < count; ++i) {
    const int w = below(width / 3);
    const int h = below(height / 3);
    const int x = below(width - w);
    const int y = below(height - h);
    nms_TavCommon::RandomPen(canvas.Pen);
    nms_TavCommon::RandomBrush(canvas.Brush);
    switch (below(3)) {
      case 1:
        canvas.RoundRect(x, y, x + w, y + h, w / 5, h / 5);
        break;
      case 2:
        canvas.Ellipse(x, y, x + w, y + h);
        break;
      default:
        canvas.Rectangle(x, y, x + w, y + h);
        break;
    }
  }
  Window.UpdateOverlay();
  return count;
}

void cls_Tavrion::EasterEggCurve(int count) {
  // A Bezier chain is its first point and three points per segment; any other count would
  // leave points over, so such a curve is not drawn.
  if (count < 4 || count % 3 != 1) return;
  const TRect bounds = BoundsRect();
  const int width = bounds.Right - bounds.Left;
  const int height = bounds.Bottom - bounds.Top;
  TCanvas& canvas = Window.ScreenCanvas();
  nms_TavCommon::RandomPen(canvas.Pen);
  nms_TavCommon::RandomBrush(canvas.Brush);
  const auto below = [](int n) { return n > 0 ? nms_TavCommon::RandomInt(n, 0) : 0; };
  std::vector<TPoint> points(static_cast<std::size_t>(count));
  for (TPoint& p : points) {
    p.Y = below(height);
    p.X = below(width);
  }
  canvas.PolyBezier(points);
  Window.UpdateOverlay();
}

void cls_Tavrion::TrySomething() {
  EnsureCurrentFrame();
  cls_Frame* frame = GetCurrentFrame();
  if (frame == nullptr) return;
  TCanvas& canvas = Window.ScreenCanvas();
  canvas.Pen.Width = 30;
  canvas.Pen.Style = psSolid;
  canvas.Pen.Mode = pmCopy;
  const int top = frame->GetTop() + frame->MarginY;
  const int bottom = frame->GetTop() + frame->Height - frame->MarginY;
  // 64-bit: the stroke positions must not wrap near the ends of the int range.
  const std::int64_t right =
      std::llabs(static_cast<std::int64_t>(frame->GetLeft()) + frame->Width - frame->MarginX);
  std::int64_t x = static_cast<std::int64_t>(frame->GetLeft()) + frame->MarginX;
  for (;;) {
    canvas.MoveTo(static_cast<int>(x), top);
    canvas.Pen.Color = frame->NextTrackColor();
    canvas.LineTo(static_cast<int>(x), bottom);
    const std::int64_t next = x + canvas.Pen.Width;
    if (std::llabs(next) > right) break;
    x = next;
  }
  Window.UpdateOverlay();
}
