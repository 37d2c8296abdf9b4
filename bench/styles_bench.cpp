// Times each plotting style of a sampled track against its solid lines, drawn on the same
// track and view in the same run: point marks, filled area and histogram bars alone, and
// marks over lines (Mark Points switched on for a stroked track), on 1,000,000 and
// 10,000,000 samples of a noisy sine (about 60 distinct mark positions per pixel column)
// and of a smooth one, in the whole view and zoomed to a tenth of it.
// Targets: every style at most 3 x the lines at 10,000,000 samples, and no style's paint
// growing more than 2 x from 1,000,000 to 10,000,000 samples.
// Then wide pens (see RunWide): weights 2, 3 and 5 at most 3 x weight 1 on the screen and
// 3 x the page's 1-pixel pen on a page, dashed and dotted at most 3 x solid, none growing
// more than 2 x from 1,000,000 to 10,000,000 samples. Then the point marks of wide pens (see
// RunWideMarks) on 200,000, 1,000,000 and 10,000,000 samples: weights 2, 3 and 5 at most
// 3 x weight 1 on the screen and on the page, none growing more than 2 x from 1,000,000 to
// 10,000,000 samples.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "common/Unt_tavcommon.h"
#include "platform/NumberText.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"

namespace {

constexpr int CanvasWidth = 1000;
constexpr int CanvasHeight = 600;
constexpr double RatioTarget = 3;
constexpr double GrowthTarget = 2;
// Paints of a few milliseconds on a shared machine: the best of many.
constexpr int BestOf = 25;

struct st_Style {
  const char* Name;
  bool Stroke, Marks, Fills, Bars;
};

const st_Style Styles[] = {
    {"lines", true, false, false, false},      {"marks", false, true, false, false},
    {"lines + marks", true, true, false, false}, {"area", false, false, true, false},
    {"histogram", false, false, false, true},
};

void Print(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

std::string Num(double v, int precision = 4) { return FormatGeneral(v, precision, '.'); }

std::string Verdict(double value, double target) {
  return std::string(" (target <= ") + Num(target) + ": " + (value <= target ? "met" : "MISSED") + ")";
}

// Eight periods of a sine, with uniform noise of a tenth of its amplitude or none, x = i / 1000.
void LoadTrack(cls_DataFnTrack& track, std::size_t samples, bool noisy) {
  track.Reserve(samples);
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  const double n = static_cast<double>(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const double noise = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    const double t = static_cast<double>(i) / n;
    track.AddSample(static_cast<double>(i) * 1e-3, std::sin(2 * 3.141592653589793 * 8 * t) + (noisy ? 0.2 * noise : 0));
  }
}

// The best paint of the track alone, in the frame's clip as the frame's draw sets it, on a
// white canvas each time.
double TimeStyle(TRasterCanvas& canvas, cls_Foil& foil, const cls_Frame& frame, cls_DataFnTrack& track,
                 const st_Style& style) {
  track.StrokeLines = style.Stroke;
  track.MarkPoints = style.Marks;
  track.FillAreas = style.Fills;
  track.DrawHistograms = style.Bars;
  const TRect clip{frame.GetLeft(), frame.GetTop(), frame.GetLeft() + frame.Width, frame.GetTop() + frame.Height};
  return bench::BestMilliseconds(
      [&] {
        canvas.SetClipRect(clip);
        track.DrawOnFoil(foil);
      },
      [&] {
        canvas.ClearClipRect();
        bench::PaintWhite(canvas, CanvasWidth, CanvasHeight);
      },
      BestOf);
}

// Times of one track size, by view and style.
using Times = std::map<std::string, std::map<std::string, double>>;

// One style, track and view painted `turns` times, for a profile; every case when `only` is
// null.
struct st_Only {
  std::string Style;
  bool Zoomed;
  int Turns;
};

Times RunSize(std::size_t samples, bool noisy, const st_Only* only = nullptr) {
  TRasterCanvas canvas(CanvasWidth, CanvasHeight);
  cls_Foil foil{&canvas, TRect{0, 0, CanvasWidth, CanvasHeight}, 1.0, false};
  cls_Frame frame(nullptr);
  frame.Width = CanvasWidth;
  frame.Height = CanvasHeight;
  frame.SampPerPix = 32;  // the option set's default
  auto owned = std::make_unique<cls_DataFnTrack>("bench");
  cls_DataFnTrack& track = *owned;
  frame.AddTrack(owned.release());
  track.LineColor = clBlack;
  track.AreaColor = clSilver;
  track.LineWeight = 1;
  LoadTrack(track, samples, noisy);
  frame.DrawOnFoil(foil);  // settles the margins and builds the block summary
  Times times;
  for (const bool zoomed : {false, true}) {
    frame.FitToTrack(&track);
    const double span = track.XMax - track.XMin;
    if (zoomed) frame.SetXView(track.XMin + 0.45 * span, 0.1 * span);
    const std::string view = zoomed ? "zoomed to a tenth" : "whole view";
    for (const st_Style& style : Styles) {
      if (only == nullptr) {
        times[view][style.Name] = TimeStyle(canvas, foil, frame, track, style);
      } else if (only->Style == style.Name && only->Zoomed == zoomed) {
        for (int turn = 0; turn < only->Turns; ++turn)
          times[view][style.Name] += TimeStyle(canvas, foil, frame, track, style);
      }
    }
  }
  return times;
}

// ---- Wide pens ------------------------------------------------------------------------------

// A dense noisy track in the whole view, stroked with pens of line weight 2, 3 and 5 against
// weight 1: on a 1000 x 600 screen, and on a 3300 x 2400 page (an A4 page at 300 dpi) with
// the pen scaled as the printed page scales it (the plot 1000 pixels wide on the screen, so
// 3.3 page pixels a weight) against that page's paint with a pen of 1 pixel; and the page's
// dashed and dotted wide pens against its solid ones.
constexpr double PageScale = 3.3;
constexpr int PageWidth = 3300, PageHeight = 2400;

struct st_WideCase {
  bool Page;
  int Weight;  // 0: the page's pen of 1 pixel
  TPenStyle Style;
  bool Marks = false;  // point marks (circles) alone instead of the lines
  TPenMode Mode = pmCopy;
};

// The best stroke of the track on the canvas, the frame filling it.
double TimeWide(std::size_t samples, const st_WideCase& c, int bestOf) {
  const int width = c.Page ? PageWidth : CanvasWidth, height = c.Page ? PageHeight : CanvasHeight;
  TRasterCanvas canvas(width, height);
  canvas.GeometricPens = c.Page;
  const double scale = c.Page && c.Weight > 0 ? PageScale : 1.0;
  cls_Foil foil{&canvas, TRect{0, 0, width, height}, scale, false};
  cls_Frame frame(nullptr);
  frame.Width = width;
  frame.Height = height;
  frame.SampPerPix = 32;
  auto owned = std::make_unique<cls_DataFnTrack>("bench");
  cls_DataFnTrack& track = *owned;
  frame.AddTrack(owned.release());
  track.LineColor = clBlack;
  track.LineWeight = std::max(c.Weight, 1);
  track.LineStyle = c.Style;
  track.StrokeLines = !c.Marks;
  track.MarkPoints = c.Marks;
  track.PointStyle = 'o';
  track.PenMode = c.Mode;
  LoadTrack(track, samples, true);
  frame.DrawOnFoil(foil);
  frame.FitToTrack(&track);
  const TRect clip{frame.GetLeft(), frame.GetTop(), frame.GetLeft() + frame.Width, frame.GetTop() + frame.Height};
  return bench::BestMilliseconds(
      [&] {
        canvas.SetClipRect(clip);
        track.DrawOnFoil(foil);
      },
      [&] {
        canvas.ClearClipRect();
        bench::PaintWhite(canvas, width, height);
      },
      bestOf);
}

std::string StyleName(TPenStyle style) {
  return style == psDash ? "dashed" : style == psDot ? "dotted" : "solid";
}

int RunWide(const std::vector<std::size_t>& sizes) {
  const int weights[] = {2, 3, 5};
  std::map<std::size_t, std::map<std::string, double>> ms;
  for (const std::size_t n : sizes) {
    ms[n]["screen 1"] = TimeWide(n, {false, 1, psSolid}, BestOf);
    for (const int w : weights) ms[n]["screen " + std::to_string(w)] = TimeWide(n, {false, w, psSolid}, BestOf);
    ms[n]["page pen 1"] = TimeWide(n, {true, 0, psSolid}, 5);
    for (const int w : {1, 2, 3, 5})
      for (const TPenStyle style : {psSolid, psDash, psDot})
        if (style == psSolid || w > 1)
          ms[n]["page " + std::to_string(w) + " " + StyleName(style)] = TimeWide(n, {true, w, style}, 5);
  }
  for (const std::size_t n : sizes) {
    Print("== dense noisy track, " + std::to_string(n) + " samples, whole view");
    const double thin = ms[n]["screen 1"];
    Print("  screen " + std::to_string(CanvasWidth) + " x " + std::to_string(CanvasHeight) + ", weight 1: " +
          Num(thin) + " ms");
    for (const int w : weights) {
      const double t = ms[n]["screen " + std::to_string(w)];
      Print("  screen, weight " + std::to_string(w) + ": " + Num(t) + " ms, ratio to weight 1 " + Num(t / thin, 3) +
            Verdict(t / thin, RatioTarget));
    }
    const double pagePen1 = ms[n]["page pen 1"];
    Print("  page " + std::to_string(PageWidth) + " x " + std::to_string(PageHeight) + ", pen of 1 pixel: " +
          Num(pagePen1) + " ms");
    for (const int w : {1, 2, 3, 5}) {
      const std::string name = "page " + std::to_string(w) + " solid";
      const double t = ms[n][name];
      Print("  page, weight " + std::to_string(w) + " (pen " +
            std::to_string(nms_TavCommon::RoundToInt(w * PageScale)) + " pixels): " + Num(t) +
            " ms, ratio to the pen of 1 pixel " + Num(t / pagePen1, 3) + Verdict(t / pagePen1, RatioTarget));
      if (w == 1) continue;
      for (const TPenStyle style : {psDash, psDot}) {
        const double d = ms[n]["page " + std::to_string(w) + " " + StyleName(style)];
        Print("    " + StyleName(style) + ": " + Num(d) + " ms, ratio to solid " + Num(d / t, 3) +
              Verdict(d / t, RatioTarget));
      }
    }
  }
  if (ms.count(1000000) != 0 && ms.count(10000000) != 0) {
    Print("== growth from 1000000 to 10000000 samples");
    for (const auto& [name, t] : ms[1000000]) {
      const double growth = ms[10000000][name] / t;
      Print("  " + name + ": " + Num(growth, 3) + Verdict(growth, GrowthTarget));
    }
  }
  return 0;
}

// ---- Wide pens on point marks -----------------------------------------------------------------

// The same track with point marks alone (circles, the track's default clear brush), weights
// 1, 2, 3 and 5 against weight 1 of the same medium, on the screen and on the page (the pen
// scaled as the page scales it); on the page also against its marks with a pen of 1 pixel.
int RunWideMarks(const std::vector<std::size_t>& sizes) {
  const int weights[] = {1, 2, 3, 5};
  constexpr int PageBestOf = 10;
  std::map<std::size_t, std::map<std::string, double>> ms;
  for (const std::size_t n : sizes) {
    for (const int w : weights) {
      ms[n]["screen " + std::to_string(w)] = TimeWide(n, {false, w, psSolid, true}, BestOf);
      ms[n]["page " + std::to_string(w)] = TimeWide(n, {true, w, psSolid, true}, PageBestOf);
    }
    ms[n]["page pen 1"] = TimeWide(n, {true, 0, psSolid, true}, PageBestOf);
  }
  // The widest marks drawn one figure per mark, as the canvas drew them before its stamps:
  // once, on the smallest track.
  std::map<std::string, double> oneByOne;
  TRasterCanvas::StampedEllipses = false;
  oneByOne["screen"] = TimeWide(sizes.front(), {false, 5, psSolid, true}, 1);
  oneByOne["page"] = TimeWide(sizes.front(), {true, 5, psSolid, true}, 1);
  // In xor the track draws a mark per drawn sample, each an ellipse of its own.
  const double xorGeneral = TimeWide(sizes.front(), {false, 5, psSolid, true, pmXor}, 1);
  TRasterCanvas::StampedEllipses = true;
  const double xorStamped = TimeWide(sizes.front(), {false, 5, psSolid, true, pmXor}, 5);
  for (const std::size_t n : sizes) {
    Print("== point marks, noisy track, " + std::to_string(n) + " samples, whole view");
    const double screen1 = ms[n]["screen 1"], page1 = ms[n]["page 1"], pagePen1 = ms[n]["page pen 1"];
    Print("  screen " + std::to_string(CanvasWidth) + " x " + std::to_string(CanvasHeight) + ", weight 1: " +
          Num(screen1) + " ms");
    for (const int w : weights) {
      if (w == 1) continue;
      const double t = ms[n]["screen " + std::to_string(w)];
      Print("  screen, weight " + std::to_string(w) + ": " + Num(t) + " ms, ratio to weight 1 " +
            Num(t / screen1, 3) + Verdict(t / screen1, RatioTarget));
    }
    Print("  page " + std::to_string(PageWidth) + " x " + std::to_string(PageHeight) + ", marks with a pen of 1 pixel: " +
          Num(pagePen1) + " ms");
    for (const int w : weights) {
      const double t = ms[n]["page " + std::to_string(w)];
      std::string line = "  page, weight " + std::to_string(w) + " (pen " +
                         std::to_string(nms_TavCommon::RoundToInt(w * PageScale)) + " pixels): " + Num(t) + " ms";
      if (w > 1) line += ", ratio to weight 1 " + Num(t / page1, 3) + Verdict(t / page1, RatioTarget) + ",";
      Print(line + " ratio to the pen of 1 pixel " + Num(t / pagePen1, 3));
    }
  }
  for (const auto& [medium, t] : oneByOne)
    Print("== point marks, " + std::to_string(sizes.front()) + " samples, " + medium +
          ", weight 5 drawn one figure per mark: " + Num(t) + " ms, " +
          Num(t / ms[sizes.front()][medium + " 5"], 3) + " x the stamped marks");
  Print("== point marks, " + std::to_string(sizes.front()) + " samples, screen, weight 5, xor (a mark per drawn "
        "sample): " + Num(xorStamped) + " ms; one figure per mark " + Num(xorGeneral) + " ms, " +
        Num(xorGeneral / xorStamped, 3) + " x");
  if (ms.count(1000000) != 0 && ms.count(10000000) != 0) {
    Print("== point marks, growth from 1000000 to 10000000 samples");
    for (const auto& [name, t] : ms[1000000]) {
      const double growth = ms[10000000][name] / t;
      Print("  " + name + ": " + Num(growth, 3) + Verdict(growth, GrowthTarget));
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "marks") {
    // styles_bench marks [SAMPLES ...]: the point marks of wide pens alone (200,000,
    // 1,000,000 and 10,000,000 samples unless given).
    std::vector<std::size_t> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::stoull(argv[i]));
    if (sizes.empty()) sizes = {200000, 1000000, 10000000};
    return RunWideMarks(sizes);
  }
  if (argc >= 2 && std::string(argv[1]) == "wide") {
    // styles_bench wide [SAMPLES ...]: the wide pens alone (200,000, 1,000,000 and
    // 10,000,000 samples unless given).
    std::vector<std::size_t> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::stoull(argv[i]));
    if (sizes.empty()) sizes = {200000, 1000000, 10000000};
    return RunWide(sizes);
  }
  if (argc >= 5) {
    // styles_bench STYLE noisy|smooth whole|zoomed SAMPLES [TURNS]: one case alone, for a
    // profile.
    const st_Only only{argv[1], std::string(argv[3]) == "zoomed", argc > 5 ? std::stoi(argv[5]) : 20};
    const Times times = RunSize(std::stoull(argv[4]), std::string(argv[2]) == "noisy", &only);
    for (const auto& [view, styles] : times)
      for (const auto& [style, ms] : styles) Print(view + ", " + style + ": " + Num(ms / only.Turns) + " ms");
    return 0;
  }
  const std::size_t sizes[] = {1000000, 10000000};
  for (const bool noisy : {true, false}) {
    std::map<std::size_t, Times> all;
    for (const std::size_t n : sizes) all[n] = RunSize(n, noisy);
    for (const auto& [view, styles] : all[sizes[0]]) {
      Print(std::string("== ") + (noisy ? "noisy" : "smooth") + " sine, " + view + " (" + std::to_string(CanvasWidth) +
            " x " + std::to_string(CanvasHeight) + ")");
      for (const st_Style& style : Styles) {
        std::string line = std::string("  ") + style.Name + ":";
        for (const std::size_t n : sizes) {
          const double ms = all[n][view][style.Name], lines = all[n][view]["lines"];
          line += " " + std::to_string(n) + " samples " + Num(ms) + " ms, ratio to lines " + Num(ms / lines, 3);
          if (n == sizes[1] && std::string(style.Name) != "lines") line += Verdict(ms / lines, RatioTarget);
          line += ";";
        }
        const double growth = all[sizes[1]][view][style.Name] / all[sizes[0]][view][style.Name];
        Print(line + " growth " + Num(growth, 3) + Verdict(growth, GrowthTarget));
      }
    }
  }
  RunWide({200000, 1000000, 10000000});
  return RunWideMarks({200000, 1000000, 10000000});
}
