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

// The first pixel where the track's own drawing on `drawn` differs from one figure per sample
// on `reference` (both the same size, painted white, clipped 10 pixels above the bottom as a
// frame's draw clips: marks reach past it), on a foil of the scale; empty when none does.
std::string DifferenceFromEverySample(cls_DataFnTrack& track, TRasterCanvas& drawn, TRasterCanvas& reference,
                                      double scale = 1.0) {
  const int width = drawn.Image().width(), height = drawn.Image().height();
  for (const bool everySample : {false, true}) {
    TRasterCanvas& canvas = everySample ? reference : drawn;
    canvas.ClearClipRect();
    canvas.Pen.Mode = pmCopy;
    canvas.Brush = {clWhite, bsSolid};
    canvas.FillRect({0, 0, width, height});
    canvas.SetClipRect({0, 0, width, height - 10});
    cls_Foil foil{&canvas, TRect{0, 0, width, height}, scale, false};
    if (everySample) {
      // Each mark through the canvas's general figure path, as a figure of its own.
      struct General {
        General() { TRasterCanvas::StampedEllipses = false; }
        ~General() { TRasterCanvas::StampedEllipses = true; }
      } general;
      tavtest::DrawEverySample(track, foil);
    } else {
      track.DrawOnFoil(foil);
    }
  }
  return tavtest::FirstDifference(drawn.Image(), reference.Image());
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
  TBrushStyle Brush = bsSolid;
  bool AreaAsLine = false;  // the area (and so the marks' brush) in the line's colour
};

const st_Style Styles[] = {
    {"marks o", true, false, false, false, 'o', pmCopy, 1},
    {"marks q, weight 2", true, false, false, false, 'q', pmCopy, 2},
    {"marks +, merge", true, false, false, false, '+', pmMerge, 1},
    {"marks x", true, false, false, false, 'x', pmCopy, 1},
    {"marks o, dotted", true, false, false, false, 'o', pmCopy, 1, psDot},
    {"marks o, no brush", true, false, false, false, 'o', pmCopy, 1, psSolid, false, bsClear},
    {"marks o, weight 3, no brush", true, false, false, false, 'o', pmCopy, 3, psSolid, false, bsClear},
    {"marks o, dotted, no brush", true, false, false, false, 'o', pmCopy, 1, psDot, false, bsClear},
    {"marks o, no outline", true, false, false, false, 'o', pmCopy, 2, psClear},
    {"marks o, brush of the pen's colour", true, false, false, false, 'o', pmCopy, 1, psSolid, false, bsSolid, true},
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
        track->AreaStyle = style.Brush;
        track->AreaColor = style.AreaAsLine ? clBlue : clLime;
        ASSERT_EQ(DifferenceFromEverySample(*track, drawn, reference), "");
      }
    }
  }
}

// Point marks of columns of thousands of samples, where whole blocks, stretches and groups of
// samples are passed over by their ordinate range and a column's walk ends once every row
// between its extremes is marked: the rows a column's samples hit, the order of their last
// samples and the samples no row can take must all come out as one mark per sample draws.
TEST(TrackStylesRenderLong, MarksOfLongColumnsMatchOneFigurePerSample) {
  // 20 pixel columns of 5,000 samples, rows 20 to 200 for the ordinates -5 to 5.
  constexpr int Width = 60, Height = 220;
  constexpr std::size_t PerColumn = 5000, Columns = 20;
  constexpr double Huge = 1e300;  // beyond every row
  // A level so far from zero that the whole view's rows reach the products near the int
  // range's end, which is where a not-a-number's mark goes: row 109.
  constexpr double Far = 119304647;
  enum class Form { Noise, Spike, Gap, Strays, Sine, Halves, Triangle, Narrowing, FarStrays };
  const auto ordinate = [](Form form, std::size_t i, std::uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const double noise = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    const std::size_t at = i % PerColumn;
    const double base = static_cast<double>(i / PerColumn % 7) - 3;  // a level per column
    switch (form) {
      case Form::Noise:
        return 8 * noise;
      case Form::Spike:
        // A narrow band, and the column's far extreme hit by one sample near its start.
        return at == 3 ? base + 1.7 : base + 0.3 * noise;
      case Form::Gap:
        // Two bands with no row between them, the upper one left early in the column.
        return (at < 700 && at % 5 == 0) ? base + 2 + 0.2 * noise : base + 0.2 * noise;
      case Form::Strays:
        // Not-a-numbers, the undefined value and ordinates beyond the int range of rows.
        if (at % 997 == 11) return std::nan("");
        if (at % 1499 == 7) return nms_TavCommon::NaN;
        if (at % 1201 == 5) return at % 2 == 0 ? Huge : -Huge;
        return base + 0.5 * noise;
      case Form::Sine:
        return 4.8 * std::sin(2 * 3.141592653589793 * static_cast<double>(i) / (PerColumn * Columns));
      case Form::Triangle:
        // Steps of 0.1, 1.8 rows in the whole view: rows are passed over.
        return 0.1 * std::fabs(static_cast<double>(i % 180) - 90) - 4.5;
      case Form::Narrowing: {
        // Steps below a row in the whole view, and swings that shrink along each column, so
        // that a walk back through a column meets wider swings, beyond both sides of what it
        // found, in every stretch.
        const double t = static_cast<double>(at);
        return 4 * (1 - t / PerColumn) * std::sin(2 * 3.141592653589793 * t / 625);
      }
      case Form::FarStrays:
        // Not-a-numbers within the columns and at the first sample of some.
        if (at % 997 == 11 || (at == 0 && i / PerColumn % 3 == 1)) return std::nan("");
        return Far + base + 0.5 * noise;
      case Form::Halves:
        // Quarters, which the whole view's 18 rows per unit put on half rows above and below
        // zero: rounded half away from zero.
        return 0.25 * std::trunc(34 * noise);
    }
    return 0.0;
  };
  const struct {
    const char* Name;
    Form Shape;
    double Level = 0;  // of the views
  } tracks[] = {{"noise", Form::Noise},
                {"a far row hit once early in each column", Form::Spike},
                {"a gap between the rows of each column", Form::Gap},
                {"not-a-numbers, undefined and huge ordinates", Form::Strays},
                {"a sine reaching past the clip", Form::Sine},
                {"ordinates on half rows", Form::Halves},
                {"a triangle passing over rows", Form::Triangle},
                {"swings shrinking along each column", Form::Narrowing},
                {"not-a-numbers in a view far from zero", Form::FarStrays, Far}};
  // Circles without a brush, or with one of the pen's colour, paint one colour: only the
  // union of their pixels counts, found from few samples where the marks around cover it.
  const struct {
    const char* Name;
    char Point;
    TPenMode Mode;
    TBrushStyle Brush = bsSolid;
    TColor Area = clLime;
    TPenStyle Line = psSolid;
  } styles[] = {{"circles", 'o', pmCopy},
                {"squares", 'q', pmCopy},
                {"crosses, xor", 'x', pmXor},
                {"rings", 'o', pmCopy, bsClear},
                {"discs of the pen's colour", 'o', pmNotCopy, bsSolid, clBlue},
                {"dotted rings", 'o', pmCopy, bsClear, clLime, psDot}};
  const struct {
    const char* Name;
    double From, To;  // of the track's abscissas, as fractions
    double Bottom, Span;  // of the ordinates
    bool Log = false;
  } views[] = {{"whole", 0, 1, -5, 10},
               {"zoomed in", 0.2, 0.7, -2, 4.5},
               // 100 at the bottom, 0.01 at the top: ordinates at or below zero go to the far
               // row below, the smallest positive ones beyond the top.
               {"logarithmic, upside down", 0.4, 0.6, 100, -99.99, true}};
  cls_Frame frame(nullptr);
  tavtest::PlaceFrame(frame, 0, 0, Width, Height, 20, 20);
  frame.SampPerPix = 1 << 24;
  TRasterCanvas drawn(Width, Height), reference(Width, Height);
  for (const auto& t : tracks) {
    auto track = std::make_unique<cls_DataFnTrack>("t");
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < PerColumn * Columns; ++i)
      track->AddSample(static_cast<double>(i), ordinate(t.Shape, i, state));
    track->Frame = &frame;
    track->LineColor = clBlue;
    track->AreaStyle = bsSolid;
    track->StrokeLines = false;
    track->MarkPoints = true;
    const double span = static_cast<double>(PerColumn * Columns - 1);
    for (const auto& view : views) {
      frame.SetXView(view.From * span, (view.To - view.From) * span);
      frame.LogY = view.Log;
      frame.SetYView(t.Level + view.Bottom, view.Span);
      if (t.Shape == Form::FarStrays && std::string(view.Name) == "whole") {
        ASSERT_EQ(frame.YToRow(std::nan("")), 109);
      }
      for (const auto& style : styles) {
        SCOPED_TRACE(std::string(t.Name) + ", " + view.Name + ", " + style.Name);
        track->PointStyle = style.Point;
        track->PenMode = style.Mode;
        track->AreaStyle = style.Brush;
        track->AreaColor = style.Area;
        track->LineStyle = style.Line;
        ASSERT_EQ(DifferenceFromEverySample(*track, drawn, reference), "");
      }
    }
  }
}

// Marks that paint one colour (rings, or discs of the pen's colour) are found from a column's
// last samples and the extremes of its blocks or stretches, where the marks of those rows,
// there and in the columns beside it, cover every pixel the column's other rows could add.
// Each column here keeps to a narrow band at its end and has, earlier, stray rows a few rows
// beyond it in pairs, the farther one of a pair its block's extreme and the nearer one not:
// whether the nearer rows' marks add pixels turns on single pixels at the band's edges and
// on the columns beside. Several hundred random columns, as one mark per sample draws them.
TEST(TrackStylesRenderLong, UniformMarksOfFewSamplesCoverWhatTheOtherRowsWould) {
  constexpr int Width = 60, Height = 220;
  constexpr std::size_t Columns = 20;
  constexpr double RowsPerUnit = 18;  // the ordinates -5 ... 5 on rows 20 ... 200
  cls_Frame frame(nullptr);
  tavtest::PlaceFrame(frame, 0, 0, Width, Height, 20, 20);
  frame.SampPerPix = 1 << 24;
  frame.SetYView(-5, 10);
  TRasterCanvas drawn(Width, Height), reference(Width, Height);
  const struct {
    const char* Name;
    std::size_t PerColumn;  // blocks, or stretches from 32 blocks on, give the extremes
    TBrushStyle Brush;
    TColor Area;
    int Weight;
  } cases[] = {{"rings, columns of blocks", 1500, bsClear, clLime, 1},
               {"rings, columns of stretches", 5000, bsClear, clLime, 1},
               {"discs of the pen's colour", 1500, bsSolid, clBlue, 1},
               {"wider rings", 1500, bsClear, clLime, 2}};
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto next = [&](std::uint64_t n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state % n;
  };
  for (const auto& c : cases) {
    for (int turn = 0; turn < 12; ++turn) {
      SCOPED_TRACE(std::string(c.Name) + ", turn " + std::to_string(turn));
      auto track = std::make_unique<cls_DataFnTrack>("t");
      for (std::size_t column = 0; column < Columns; ++column) {
        // The band's lowest row (from the middle of the view) and its height, per column.
        const double base = static_cast<double>(next(7)) - 3, band = static_cast<double>(1 + next(4));
        std::vector<double> ys(c.PerColumn);
        for (double& y : ys) y = base + static_cast<double>(next(static_cast<std::uint64_t>(band)));
        // Pairs of strays on either side, each pair within one block before the last 128
        // samples: the farther one is the block's extreme.
        const std::size_t pairs = next(6);
        for (std::size_t p = 0; p < pairs; ++p) {
          const std::size_t block = next((c.PerColumn - 128) / 64);
          const bool below = next(2) == 0;
          const double near = 1 + static_cast<double>(next(3)), far = near + 1 + static_cast<double>(next(6));
          const double side = below ? -1 : band - 1;
          const double sign = below ? -1 : 1;
          ys[block * 64 + next(32)] = base + side + sign * near;
          ys[block * 64 + 32 + next(32)] = base + side + sign * far;
        }
        for (std::size_t i = 0; i < ys.size(); ++i)
          track->AddSample(static_cast<double>(column * c.PerColumn + i), ys[i] / RowsPerUnit);
      }
      track->Frame = &frame;
      track->LineColor = clBlue;
      track->AreaColor = c.Area;
      track->AreaStyle = c.Brush;
      track->LineWeight = c.Weight;
      track->StrokeLines = false;
      track->MarkPoints = true;
      track->PointStyle = 'o';
      frame.SetXView(0, static_cast<double>(Columns * c.PerColumn - 1));
      ASSERT_EQ(DifferenceFromEverySample(*track, drawn, reference), "");
    }
  }
}

// Rings and discs of the pen's colour on long columns (more than a thousand samples) of wide
// noisy bands, where a column's last few hundred samples give most of its rows and the marks
// of the rows they leave unknown must still paint what one mark per sample paints: bands with
// a slope and blocks that straddle the columns, steps between levels, a row that no sample of
// a column hits, strays beyond a band's edges early in a column, abscissas given twice (the
// second ordinate kept) and a band that the clip cuts.
TEST(TrackStylesRenderLong, UniformMarksOfLongNoisyColumnsMatchOneMarkPerSample) {
  constexpr int Width = 60, Height = 220;
  constexpr std::size_t Columns = 20;
  constexpr double RowsPerUnit = 18;  // the ordinates -5 ... 5 on rows 20 ... 200
  enum class Shape { Sloped, Steps, Hole, EarlyEdges, Twice };
  const struct {
    const char* Name;
    Shape Kind;
    std::size_t PerColumn;
    double Base;  // the band's lowest ordinate, in rows from the middle of the view
    TBrushStyle Brush;
    TColor Area;
    int Weight;
    double Scale = 1;  // of a printed page's foil: its pens are wider than the line weight
  } cases[] = {
      {"sloped band, rings", Shape::Sloped, 2600, -20, bsClear, clLime, 1},
      {"sloped band, wider rings", Shape::Sloped, 1900, -20, bsClear, clLime, 2},
      {"sloped band, discs of the pen's colour", Shape::Sloped, 2600, -20, bsSolid, clBlue, 1},
      {"steps", Shape::Steps, 3000, -30, bsClear, clLime, 1},
      {"a row no sample hits", Shape::Hole, 2100, -15, bsClear, clLime, 1},
      {"strays early in the column", Shape::EarlyEdges, 2560, -10, bsClear, clLime, 1},
      {"strays early in the column, discs of the pen's colour", Shape::EarlyEdges, 1600, -10, bsSolid, clBlue, 1},
      {"abscissas twice", Shape::Twice, 1400, -20, bsClear, clLime, 1},
      {"a band the clip cuts", Shape::Sloped, 2600, -115, bsClear, clLime, 1},
      {"sloped band, rings of a page's pen", Shape::Sloped, 2600, -20, bsClear, clLime, 1, 3.3},
      {"sloped band, wider rings of a page's pen", Shape::Sloped, 1900, -20, bsClear, clLime, 2, 3.3},
      {"sloped band, discs of a page's pen of its colour", Shape::Sloped, 1900, -20, bsSolid, clBlue, 2, 3.3},
      {"sloped band, discs of a page's pen of another colour", Shape::Sloped, 1900, -20, bsSolid, clLime, 1, 3.3},
      {"steps, rings of a page's pen", Shape::Steps, 3000, -30, bsClear, clLime, 1, 3.3},
      {"strays early in the column, rings of a page's pen", Shape::EarlyEdges, 2560, -10, bsClear, clLime, 1, 3.3},
      {"abscissas twice, rings of a page's pen", Shape::Twice, 1400, -20, bsClear, clLime, 1, 3.3},
      {"a band the clip cuts, rings of a page's pen", Shape::Sloped, 2600, -115, bsClear, clLime, 2, 3.3},
  };
  cls_Frame frame(nullptr);
  tavtest::PlaceFrame(frame, 0, 0, Width, Height, 20, 20);
  frame.SampPerPix = 1 << 24;
  frame.SetYView(-5, 10);
  TRasterCanvas drawn(Width, Height), reference(Width, Height);
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto next = [&](std::uint64_t n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state % n;
  };
  const auto unit = [&] { return static_cast<double>(next(1u << 30)) / (1u << 30); };
  for (const auto& c : cases) {
    for (int turn = 0; turn < (c.Kind == Shape::EarlyEdges ? 12 : 3); ++turn) {
      SCOPED_TRACE(std::string(c.Name) + ", turn " + std::to_string(turn));
      auto track = std::make_unique<cls_DataFnTrack>("t");
      const double n = static_cast<double>(c.PerColumn);
      for (std::size_t column = 0; column < Columns; ++column) {
        const auto hole = static_cast<double>(5 + next(20));
        std::vector<double> rows(c.PerColumn);  // above the band's lowest row
        for (std::size_t i = 0; i < c.PerColumn; ++i) {
          const double at = static_cast<double>(i) / n;
          switch (c.Kind) {
            case Shape::Sloped:  // 30 rows of noise, rising 6 rows a column
              rows[i] = 30 * unit() + 6 * at;
              break;
            case Shape::Steps:  // ten levels 4 rows apart, a level per 300 samples
              rows[i] = 4 * static_cast<double>((i / 300 + column) % 10) + 0.8 * unit();
              break;
            case Shape::Hole:  // 30 rows but one
              rows[i] = static_cast<double>(next(29));
              rows[i] += rows[i] >= hole ? 1 : 0;
              break;
            case Shape::EarlyEdges:
            case Shape::Twice:
              rows[i] = static_cast<double>(next(20));
              break;
          }
        }
        if (c.Kind == Shape::EarlyEdges) {
          // Pairs of strays beyond the band's edges, each pair within one block before the
          // last 640 samples: the farther one is the block's extreme, the nearer one not.
          for (std::size_t p = 0, pairs = 1 + next(5); p < pairs; ++p) {
            const std::size_t block = next((c.PerColumn - 640) / 64);
            const bool below = next(2) == 0;
            const double near = 1 + static_cast<double>(next(3)), far = near + 1 + static_cast<double>(next(6));
            const double side = below ? 0 : 19, sign = below ? -1 : 1;
            rows[block * 64 + next(32)] = side + sign * near;
            rows[block * 64 + 32 + next(32)] = side + sign * far;
          }
        }
        for (std::size_t i = 0; i < c.PerColumn; ++i) {
          const double x = static_cast<double>(column * c.PerColumn + i);
          if (c.Kind == Shape::Twice) track->AddSample(x, (c.Base + 80 + 20 * unit()) / RowsPerUnit);
          track->AddSample(x, (c.Base + rows[i]) / RowsPerUnit);
        }
      }
      track->Frame = &frame;
      track->LineColor = clBlue;
      track->AreaColor = c.Area;
      track->AreaStyle = c.Brush;
      track->LineWeight = c.Weight;
      track->StrokeLines = false;
      track->MarkPoints = true;
      track->PointStyle = 'o';
      frame.SetXView(0, static_cast<double>(Columns * c.PerColumn - 1));
      drawn.GeometricPens = reference.GeometricPens = c.Scale != 1;
      ASSERT_EQ(DifferenceFromEverySample(*track, drawn, reference, c.Scale), "");
    }
  }
}

// Strokes of pens wider than a pixel must paint what one line per sample paints: dense tracks
// as column spans (whose long polylines the canvas paints as the chain of their segments),
// sparse ones, and tracks reaching past the clip and far beyond the view. On the screen a
// styled wide pen draws solid; on a printed page it keeps its dashes, which run along the
// span polyline of a dense track, so there the dashes are compared where every sample has
// a column of its own (the canvas tests compare the chain on dense polylines).
TEST_F(TrackStylesRender, WideStrokesMatchOneLinePerSample) {
  const struct {
    const char* Name;
    Shape Form;
    std::size_t Samples;
    double Gain = 1;  // of the ordinates: beyond 1 they reach past the view
  } tracks[] = {
      {"dense noisy", Shape::Noisy, 8000},
      {"dense smooth", Shape::Smooth, 8000},
      {"dense back and forth", Shape::BackAndForth, 8000},
      {"sparse noisy", Shape::Noisy, 150},
      {"noisy, cut by the clip", Shape::Noisy, 8000, 2.5},
      {"noisy, far beyond the view", Shape::Noisy, 3000, 1e7},
  };
  const struct {
    const char* Name;
    TPenStyle Style;
  } styles[] = {{"solid", psSolid}, {"dashed", psDash}, {"dotted", psDot}, {"dash-dot", psDashDot}};
  const struct {
    const char* Name;
    double From, To;
  } views[] = {{"whole", 0, 1}, {"zoomed in", 0.3, 0.5}, {"zoomed far in", 0.4, 0.405}};
  for (const auto& t : tracks) {
    std::unique_ptr<cls_DataFnTrack> made = MakeTrack(t.Form, t.Samples);
    auto track = std::make_unique<cls_DataFnTrack>("t");
    for (std::size_t i = 0; i < t.Samples; ++i) track->AddSample(made->XValues()[i], t.Gain * made->YValues()[i]);
    track->Frame = &frame;
    track->LineColor = clBlue;
    const double span = static_cast<double>(t.Samples - 1);
    for (const auto& view : views) {
      frame.SetXView(view.From * span, (view.To - view.From) * span);
      const bool sparse = (view.To - view.From) * span < 200;
      for (const auto& style : styles) {
        for (const int weight : {2, 3, 5}) {
          for (const TPenMode mode : {pmCopy, pmMerge, pmMask}) {
            for (const bool page : {false, true}) {
              if (page && style.Style != psSolid && !sparse) continue;
              SCOPED_TRACE(std::string(t.Name) + ", " + view.Name + ", " + style.Name + ", weight " +
                           std::to_string(weight) + ", mode " + std::to_string(mode) + (page ? ", page" : ""));
              track->LineStyle = style.Style;
              track->LineWeight = weight;
              track->PenMode = mode;
              drawn.GeometricPens = reference.GeometricPens = page;
              ASSERT_EQ(DifferenceFromEverySample(*track, drawn, reference), "");
            }
          }
        }
      }
    }
  }
}

// Point marks of pens wider than a pixel (stamped by the canvas) must paint what one mark per
// sample paints: dense tracks, sparse ones and tracks reaching past the clip, weights 2, 3 and
// 5 (marks of 12, 16 and 24 pixels), on the screen and on a printed page, whose pens are
// scaled (7, 10 and 17 pixels) and keep their dashes; rings and discs, in pen modes where the
// last mark decides a pixel and where each mark combines it.
TEST_F(TrackStylesRender, WideMarksMatchOneMarkPerSample) {
  const struct {
    const char* Name;
    Shape Form;
    std::size_t Samples;
    double Gain = 1;  // of the ordinates: beyond 1 they reach past the clip
  } tracks[] = {
      {"dense noisy", Shape::Noisy, 2500},
      {"dense back and forth", Shape::BackAndForth, 2500},
      {"sparse noisy", Shape::Noisy, 60},
      {"noisy, cut by the clip", Shape::Noisy, 2500, 1.6},
  };
  const struct {
    const char* Name;
    TPenMode Mode;
    TBrushStyle Brush;
    TPenStyle Line = psSolid;
  } styles[] = {{"rings", pmCopy, bsClear},
                {"dotted discs", pmCopy, bsSolid, psDot},
                {"discs, not copy", pmNotCopy, bsSolid},
                {"rings, xor", pmXor, bsClear},
                {"discs, merge", pmMerge, bsSolid}};
  for (const auto& t : tracks) {
    std::unique_ptr<cls_DataFnTrack> made = MakeTrack(t.Form, t.Samples);
    auto track = std::make_unique<cls_DataFnTrack>("t");
    for (std::size_t i = 0; i < t.Samples; ++i) track->AddSample(made->XValues()[i], t.Gain * made->YValues()[i]);
    track->Frame = &frame;
    track->LineColor = clBlue;
    track->AreaColor = clLime;
    track->StrokeLines = false;
    track->MarkPoints = true;
    track->PointStyle = 'o';
    frame.SetXView(0, static_cast<double>(t.Samples - 1));
    for (const auto& style : styles) {
      for (const int weight : {2, 3, 5}) {
        for (const bool page : {false, true}) {
          SCOPED_TRACE(std::string(t.Name) + ", " + style.Name + ", weight " + std::to_string(weight) +
                       (page ? ", page" : ""));
          track->PenMode = style.Mode;
          track->AreaStyle = style.Brush;
          track->LineStyle = style.Line;
          track->LineWeight = weight;
          drawn.GeometricPens = reference.GeometricPens = page;
          ASSERT_EQ(DifferenceFromEverySample(*track, drawn, reference, page ? 3.3 : 1.0), "");
        }
      }
    }
  }
}

// A foil that bounds its drawing calls (a printed page) gets a long track's marks and lines
// in many calls; the picture is the one of a single call, pixel for pixel, in the pen modes
// where the order of the figures matters too.
TEST_F(TrackStylesRender, BoundedDrawingCallsPaintTheSamePicture) {
  std::unique_ptr<cls_DataFnTrack> track = MakeTrack(Shape::Noisy, 20000);
  track->Frame = &frame;
  track->LineColor = clBlue;
  track->AreaColor = clLime;
  track->AreaStyle = bsSolid;
  frame.SetXView(0, 19999);
  const struct {
    const char* Name;
    bool Marks, Stroke;
    int Weight;
    TPenMode Mode;
    TBrushStyle Brush;
  } cases[] = {
      {"marks, weight 1", true, false, 1, pmCopy, bsSolid},
      {"marks, weight 3", true, false, 3, pmCopy, bsSolid},
      {"marks, weight 3, no brush", true, false, 3, pmCopy, bsClear},
      {"marks, xor", true, false, 1, pmXor, bsSolid},
      {"marks, weight 2, merge", true, false, 2, pmMerge, bsSolid},
      {"lines, weight 3", false, true, 3, pmCopy, bsSolid},
      {"lines, weight 5, mask", false, true, 5, pmMask, bsSolid},
      {"lines and marks, weight 3", true, true, 3, pmCopy, bsSolid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    track->MarkPoints = c.Marks;
    track->StrokeLines = c.Stroke;
    track->PointStyle = 'o';
    track->LineWeight = c.Weight;
    track->PenMode = c.Mode;
    track->AreaStyle = c.Brush;
    for (const bool bounded : {false, true}) {
      TRasterCanvas& canvas = bounded ? drawn : reference;
      canvas.ClearClipRect();
      canvas.Pen.Mode = pmCopy;
      canvas.Brush = {clWhite, bsSolid};
      canvas.FillRect({0, 0, W, H});
      canvas.SetClipRect({0, 0, W, H - 10});
      cls_Foil foil{&canvas, TRect{0, 0, W, H}, 1.0, false};
      foil.CallPixels = bounded ? 4096 : 0;
      track->DrawOnFoil(foil);
    }
    ASSERT_EQ(tavtest::FirstDifference(drawn.Image(), reference.Image()), "");
  }
}
