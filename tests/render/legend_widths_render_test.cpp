// The legend keeps the widths of the names it measured: after a rename, a font change or the
// removal of the widest name, a frame drawn again is drawn as a frame made in that state and
// drawn once, and its widest name is what a fresh measurement gives.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/RecordingCanvas.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "tests/support/RenderSupport.h"

namespace {

using Names = std::vector<std::string>;

constexpr int FrameWidth = 420, FrameHeight = 260;

// Every track in one colour (no automatic colours, which follow the order of additions), the
// last one current.
void AddTracks(cls_Frame& frame, const Names& names) {
  for (const std::string& name : names) {
    auto* track = new cls_DataFnTrack(name);
    track->LineColor = RGBColor(0, 0, 200);
    frame.AddTrack(track);
  }
  frame.SelectLastTrack();
}

// The widest of the names on a canvas of its own, in the font the legend drew with.
int FreshWidest(const cls_Legend& legend, const Names& names) {
  TRasterCanvas canvas(1, 1);
  canvas.Font = *legend.Font;
  int widest = 0;
  for (const std::string& name : names) widest = std::max(widest, canvas.TextWidth(name));
  return widest;
}

int LongestNameWidthOn(cls_Legend& legend, TCanvas& canvas) {
  cls_Foil foil{&canvas, TRect{0, 0, FrameWidth, FrameHeight}, 1.0, false};
  legend.PrepareCanvas(foil);
  return legend.LongestNameWidth();
}

void SetLegendFontSize(cls_Frame& frame, int size) { frame.Legend->Font->Size = size; }

void SetLegendFontName(cls_Frame& frame, const std::string& name) { frame.Legend->Font->Name = name; }

}  // namespace

TEST(LegendWidths, DrawnAgainAsAFreshFrameIsDrawn) {
  struct Case {
    const char* name;
    Names before;
    std::function<void(cls_Frame&)> change;  // on the frame drawn once already
    Names after;                             // the fresh frame's tracks
    std::function<void(cls_Frame&)> style;   // the fresh frame's legend, as changed
  };
  const auto none = [](cls_Frame&) {};
  const auto rename = [](const std::string& from, const std::string& to) {
    return [from, to](cls_Frame& frame) {
      (*frame.FindTrackByName(from))->Name = to;
      frame.TidyTrackList();
    };
  };
  const std::vector<Case> cases = {
      {"the widest name renamed to a short one",
       {"speed", "a much longer name", "U1"},
       rename("a much longer name", "ab"),
       {"speed", "ab", "U1"},
       none},
      {"a short name renamed to the widest",
       {"speed", "current", "U1"},
       rename("U1", "the widest name of all"),
       {"speed", "current", "the widest name of all"},
       none},
      {"a name renamed to one as long but wider", {"iiiiiiii", "abc"}, rename("iiiiiiii", "WWWWWWWW"),
       {"WWWWWWWW", "abc"}, none},
      {"a rename the list is not told of", {"speed", "position"},
       [](cls_Frame& frame) { (*frame.FindTrackByName("speed"))->Name = "acceleration in m/s2"; },
       {"acceleration in m/s2", "position"}, none},
      {"the widest-named track removed",
       {"speed", "a much longer name", "U1"},
       [](cls_Frame& frame) {
         frame.RemoveTrack(frame.FindTrackByName("a much longer name"));
         frame.SelectLastTrack();
       },
       {"speed", "U1"},
       none},
      {"a larger legend font", {"speed", "position"}, [](cls_Frame& frame) { SetLegendFontSize(frame, 14); },
       {"speed", "position"}, [](cls_Frame& frame) { SetLegendFontSize(frame, 14); }},
      {"another face", {"speed", "position"}, [](cls_Frame& frame) { SetLegendFontName(frame, "Courier New"); },
       {"speed", "position"}, [](cls_Frame& frame) { SetLegendFontName(frame, "Courier New"); }},
      {"a bold legend font", {"speed", "position"}, [](cls_Frame& frame) { frame.Legend->Font->Style = fsBold; },
       {"speed", "position"}, [](cls_Frame& frame) { frame.Legend->Font->Style = fsBold; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::FrameRender changed(FrameWidth, FrameHeight);
    AddTracks(changed.frame, c.before);
    changed.Render();
    c.change(changed.frame);
    const QImage redrawn = changed.Render().copy();

    tavtest::FrameRender fresh(FrameWidth, FrameHeight);
    AddTracks(fresh.frame, c.after);
    c.style(fresh.frame);
    const QImage expected = fresh.Render().copy();

    EXPECT_EQ(changed.frame.Legend->Width, fresh.frame.Legend->Width);
    EXPECT_TRUE(redrawn == expected) << "the legend differs from a fresh frame's";
    const int widest = FreshWidest(*changed.frame.Legend, c.after);
    EXPECT_EQ(LongestNameWidthOn(*changed.frame.Legend, changed.canvas), widest);
    const cls_Legend& legend = *changed.frame.Legend;
    EXPECT_EQ(legend.Width, widest + 3 * legend.MarginX + legend.StrokeLength);
  }
}

// Widths measured on one canvas are not taken for another: each canvas measures the names
// itself, also when the first has gone and the next may have its place.
TEST(LegendWidths, EachCanvasMeasuresForItself) {
  tavtest::FrameRender render(FrameWidth, FrameHeight);
  AddTracks(render.frame, {"speed", "position"});
  cls_Legend& legend = *render.frame.Legend;
  const int onRaster = LongestNameWidthOn(legend, render.canvas);
  for (const int charWidth : {3, 11}) {
    SCOPED_TRACE(charWidth);
    auto recording = std::make_unique<TRecordingCanvas>();
    recording->CharWidth = charWidth;
    EXPECT_EQ(LongestNameWidthOn(legend, *recording), 8 * charWidth);
  }
  EXPECT_EQ(LongestNameWidthOn(legend, render.canvas), onRaster);
  EXPECT_EQ(onRaster, FreshWidest(legend, {"speed", "position"}));
}
