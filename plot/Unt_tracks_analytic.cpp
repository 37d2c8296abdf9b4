// The analytic function tracks: a function evaluated once per pixel column of the frame,
// its point values from the function itself, and the four concrete functions.
#include <algorithm>
#include <cmath>

#include "common/Unt_tavcommon.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_tracks_draw.h"

using nms_TavCommon::Eps;
using nms_TavCommon::Huge;
using nms_TavCommon::MaxInt;
using nms_TavCommon::MinInt;
using nms_TavCommon::NaN;
using namespace nms_TrackDrawing;

cls_AnalyticFnTrack::cls_AnalyticFnTrack(const std::string& name) : cls_FunctionTrack(name, nullptr) {
  IndVarMax = Huge;
  IndVarMin = -Huge;
  XMin = 0;
  XMax = 10;
  YMin = 0;
  YMax = 10;
}

double cls_AnalyticFnTrack::ValueAt(double x) { return InDomain(x) ? F(x) : NaN; }

double cls_AnalyticFnTrack::MinStep() const { return Frame != nullptr ? Frame->XUnitsPerPixel() : Huge; }

// Held within the int range: a wide extent over a tiny pixel width saturates instead of
// overflowing.
int cls_AnalyticFnTrack::PointsCount() const {
  const double count = std::trunc(nms_TavCommon::NonZero(XMax - XMin) / MinStep());
  if (std::isnan(count)) return 0;
  return static_cast<int>(std::clamp(count, static_cast<double>(MinInt), static_cast<double>(MaxInt)));
}

// dy (and so the slope) is undefined when the function has no value one step further.
st_TrackValues cls_AnalyticFnTrack::ValuesAt(double x) {
  st_TrackValues v{NaN, NaN, NaN, NaN, NaN};
  if (!InDomain(x)) return v;
  v.X = x;
  v.Y = ValueAt(x);
  v.Dx = MinStep();
  const double next = ValueAt(x + v.Dx);
  if (v.Y == NaN || next == NaN) return v;
  v.Dy = next - v.Y;
  v.Slope = std::fabs(v.Dx) < Eps ? NaN : v.Dy / v.Dx;
  return v;
}

st_TrackStatistics cls_AnalyticFnTrack::Statistics(double x1, double x2) { return cls_Track::Statistics(x1, x2); }

// One evaluation per pixel column. Undefined values break the curve (the next defined
// point starts a new line); values a logarithmic y axis cannot show are passed over and
// the curve joins across them.
void cls_AnalyticFnTrack::Draw(cls_Foil&) {
  if (Frame == nullptr || Canvas == nullptr) return;
  const cls_Frame& frame = *Frame;
  TCanvas& canvas = *Canvas;
  LineBroken = false;
  int c = cls_Frame::PlotAlsoOnMargins ? frame.GetLeft() : frame.PlotLeft();
  const int end = cls_Frame::PlotAlsoOnMargins ? frame.GetLeft() + frame.Width : frame.PlotRight();
  if (c >= end) return;
  const int halfWidth = DrawHistograms ? HistogramHalfWidth(frame, MinStep(), LineWeight) : 0;
  const st_SamplePaint paint{frame.ZeroRow(), canvas.Pen.Width, halfWidth};
  double y = NaN;
  do {
    y = ValueAt(frame.ColToX(c++));
    LastY = y;
  } while (y == NaN && c < end);
  canvas.MoveTo(c, frame.YToRow(y));
  for (; c < end; ++c) {
    y = ValueAt(frame.ColToX(c));
    LastY = y;
    if (y == NaN) {
      LineBroken = true;
      continue;
    }
    if (frame.LogY && y < nms_TavCommon::MinLogValue) continue;
    const int py = frame.YToRow(y);
    if (LineBroken) {
      canvas.MoveTo(c, py);
      LineBroken = false;
      continue;
    }
    Px = c;
    Py = py;
    PaintDrawnSample(*this, canvas, paint, c, py);
  }
}

bool cls_HyperbolaTrack::InDomain(double x) const { return std::fabs(x) > Eps; }
double cls_HyperbolaTrack::F(double x) { return 1 / x; }

bool cls_ExponentialTrack::InDomain(double x) const { return std::fabs(x) < std::log(nms_TavCommon::MaxDouble); }
double cls_ExponentialTrack::F(double x) { return std::exp(x); }

double cls_HarmonicTrack::F(double x) { return std::sin(x); }

double cls_PolynomialTrack::F(double x) { return x * x - x; }
