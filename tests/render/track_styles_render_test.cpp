// The plotting styles of sampled tracks on the raster canvas, pixel for pixel against the
// straightforward drawing of one fill line, bar and mark per sample: small and medium
// tracks of smooth, noisy and back-and-forth ordinates, in the whole view and zoomed in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"
#include "tests/support/EverySampleDrawing.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/PlotTestSupport.h"

namespace {

// A 240 x 220 frame with margins of 20: 200 pixel columns, rows 20 to 200, the ordinates
// -5 to 5 (the zero row in the middle, so fills and bars go both ways).
constexpr int W = 240, H = 220;

enum class Shape { Smooth, Noisy, BackAndForth };

// The ordinates lie within -4.5 ... 4.5; the abscissas are 0, 1, 2, ...
std::unique_ptr<cls_DataFnTrack> MakeTrack(Shape shape, std::size_t samples) {
  auto track = std::make_unique<cls_DataFnTrack>("t");
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (std::size_t i = 0; i < samples; ++i) {
    double y = 0;
    switch (shape) {
      case Shape::Smooth:
        y = 4 * std::sin(6 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(samples));
        break;
      case Shape::Noisy:
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        y = 9 * (static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5);
        break;
      case Shape::BackAndForth:
        y = static_cast<double>(static_cast<int>(i * 7 % 9) - 4);  // nine levels visited in turn
        break;
    }
    track->AddSample(static_cast<double>(i), y);
  }
  return track;
}

struct st_Style {
  const char* Name;
  bool Marks, Fills, Bars, Stroke;
  char Point;
  TPenMode Mode;
  int Weight;
  TPenStyle Line = psSolid;
  // Several styles at once: a dense track paints them as layers, one over the other, where
  // figures per sample interleave; compared where the view holds few samples.
  bool SparseOnly = false;
};

const st_Style Styles[] = {
    {"marks o", true, false, false, false, 'o', pmCopy, 1},
    {"marks q, weight 2", true, false, false, false, 'q', pmCopy, 2},
    {"marks +, merge", true, false, false, false, '+', pmMerge, 1},
    {"marks x", true, false, false, false, 'x', pmCopy, 1},
    {"marks o, dotted", true, false, false, false, 'o', pmCopy, 1, psDot},
    {"marks o, xor", true, false, false, false, 'o', pmXor, 1},
    {"marks q, not xor", true, false, false, false, 'q', pmNotXor, 1},
    {"fills", false, true, false, false, 'o', pmCopy, 1},
    {"fills, weight 3", false, true, false, false, 'o', pmCopy, 3},
    {"bars", false, false, true, false, 'o', pmCopy, 1},
    {"bars, mask", false, false, true, false, 'o', pmMask, 1},
    {"bars, no outline", false, false, true, false, 'o', pmCopy, 1, psClear},
    {"bars, weight 2", false, false, true, false, 'o', pmCopy, 2},
    {"fills and bars", false, true, true, false, 'o', pmCopy, 1, psSolid, true},
    {"everything", true, true, true, true, 'o', pmCopy, 1, psSolid, true},
};

struct st_View {
  const char* Name;
  double From, To;  // as fractions of the track's abscissas
};

const st_View Views[] = {
    {"whole", 0, 1},
    {"zoomed in", 0.3, 0.5},
    {"zoomed far in", 0.4, 0.401},
};

class TrackStylesRender : public ::testing::Test {
protected:
  cls_Frame frame{nullptr};
  TRasterCanvas drawn{W, H}, reference{W, H};

  void SetUp() override {
    tavtest::PlaceFrame(frame, 0, 0, W, H, 20, 20);
    frame.SetYView(-5, 10);
    // No undersampling where the track is drawn sample by sample.
    frame.SampPerPix = 1 << 24;
  }

  void Paint(TRasterCanvas& canvas, cls_DataFnTrack& track, bool everySample) {
    canvas.ClearClipRect();
    canvas.Pen.Mode = pmCopy;
    canvas.Brush = {clWhite, bsSolid};
    canvas.FillRect({0, 0, W, H});
    canvas.SetClipRect({0, 0, W, H - 10});  // as the frame's draw clips; marks reach past it
    cls_Foil foil{&canvas, TRect{0, 0, W, H}, 1.0, false};
    if (everySample) tavtest::DrawEverySample(track, foil);
    else track.DrawOnFoil(foil);
  }
};

}  // namespace

TEST_F(TrackStylesRender, EachStyleMatchesOneFigurePerSample) {
  const struct {
    const char* Name;
    Shape Form;
    std::size_t Samples;
  } tracks[] = {
      {"small smooth", Shape::Smooth, 500},        {"small noisy", Shape::Noisy, 500},
      {"medium smooth", Shape::Smooth, 8000},      {"medium noisy", Shape::Noisy, 8000},
      {"medium back and forth", Shape::BackAndForth, 8000},
  };
  for (const auto& t : tracks) {
    std::unique_ptr<cls_DataFnTrack> track = MakeTrack(t.Form, t.Samples);
    track->Frame = &frame;
    track->LineColor = clBlue;
    track->AreaColor = clLime;
    track->AreaStyle = bsSolid;
    const double span = static_cast<double>(t.Samples - 1);
    for (const st_View& view : Views) {
      frame.SetXView(view.From * span, (view.To - view.From) * span);
      const bool sparse = (view.To - view.From) * span < 200;
      for (const st_Style& style : Styles) {
        if (style.SparseOnly && !sparse) continue;
        SCOPED_TRACE(std::string(t.Name) + ", " + view.Name + ", " + style.Name);
        track->MarkPoints = style.Marks;
        track->FillAreas = style.Fills;
        track->DrawHistograms = style.Bars;
        track->StrokeLines = style.Stroke;
        track->PointStyle = style.Point;
        track->PenMode = style.Mode;
        track->LineWeight = style.Weight;
        track->LineStyle = style.Line;
        Paint(drawn, *track, false);
        Paint(reference, *track, true);
        ASSERT_EQ(tavtest::FirstDifference(drawn.Image(), reference.Image()), "");
      }
    }
  }
}
