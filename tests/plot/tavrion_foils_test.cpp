// Paints on other foils (printer pages, the metafile) leave the screen as it was: frames at
// their places, legends with their boxes and spacing, the screen foil current, also when a
// draw raises; a page gets the spacing of its scale. A new gap shows at the next paint.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/RecordingCanvas.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

using tavriontest::ControlTest;

// A track whose draw raises while armed, as a dead printer canvas would.
class RaisingTrack : public cls_DataFnTrack {
public:
  using cls_DataFnTrack::cls_DataFnTrack;
  bool Armed = false;
  void Draw(cls_Foil& foil) override {
    if (Armed) throw std::runtime_error("canvas lost");
    cls_DataFnTrack::Draw(foil);
  }
};

struct Box {
  int Left, Top, Width, Height, MarginX, MarginY;
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "{" << b.Left << "," << b.Top << " " << b.Width << "x" << b.Height << " m " << b.MarginX << ","
             << b.MarginY << "}";
}

class FoilPaintTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    // An empty frame (its legend has no rows) and one with a track.
    control->AppendFrame();
    cls_Frame* second = control->AppendFrame();
    track = new RaisingTrack("y");
    track->AddSample(0, 1);
    track->AddSample(1, 2);
    second->AddTrack(track);
    window.PaintNow();
    screen = Boxes();
  }
  // Every frame's box and margins, then every legend's.
  std::vector<Box> Boxes() {
    std::vector<Box> boxes;
    for (cls_Frame* f : control->Frames)
      boxes.push_back({f->GetLeft(), f->GetTop(), f->Width, f->Height, f->MarginX, f->MarginY});
    for (cls_Frame* f : control->Frames) {
      const cls_Legend& l = *f->Legend;
      boxes.push_back({l.GetLeft(), l.GetTop(), l.Width, l.Height, l.MarginX, l.MarginY});
    }
    return boxes;
  }
  // A page of the control's proportions at the scale.
  cls_Foil Page(double scale) {
    cls_Foil foil;
    foil.Canvas = &page;
    foil.Rect = TRect{0, 0, static_cast<int>(640 * scale), static_cast<int>(480 * scale)};
    foil.Scale = scale;
    return foil;
  }
  // The legend rectangles drawn on the page (the legend's brush is in the legend colour).
  std::vector<TSize> PageLegends() const {
    std::vector<TSize> sizes;
    for (const TCanvasCall& call : page.CallsOf(TCanvasOp::Rectangle))
      if (call.Brush.Color == cls_Legend::LegendColor && call.Brush.Style == bsSolid)
        sizes.push_back({call.Rect.Right - call.Rect.Left, call.Rect.Bottom - call.Rect.Top});
    return sizes;
  }

  TRecordingCanvas page;
  RaisingTrack* track = nullptr;
  std::vector<Box> screen;
};

TEST_F(FoilPaintTest, ScreenLooksTheSameAfterPaintsOnOtherFoils) {
  struct Case {
    const char* name;
    double scale;
    std::function<void(cls_Foil&)> paint;
  };
  const std::vector<Case> cases = {
      {"printer page at scale 2", 2,
       [this](cls_Foil& foil) {
         control->CurrentFoil = &foil;
         control->Paint();
       }},
      {"metafile of the plot at scale 4", 4, [this](cls_Foil& foil) { control->PaintOnFoil(nullptr, &foil); }},
      {"metafile of one frame at scale 3", 3,
       [this](cls_Foil& foil) { control->PaintOnFoil(control->Frames.front(), &foil); }},
      {"page at scale 0.5", 0.5, [this](cls_Foil& foil) { control->PaintOnFoil(nullptr, &foil); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cls_Foil foil = Page(c.scale);
    c.paint(foil);
    EXPECT_EQ(control->CurrentFoil, control->ScreenFoil);
    for (int i = 0; i < 3; ++i) {
      window.PaintNow();
      EXPECT_EQ(Boxes(), screen) << "screen paint " << i;
    }
  }
}

TEST_F(FoilPaintTest, PageLegendsGetTheSpacingOfTheirScale) {
  // Spacing 10: the empty legend is 3 spacings and a 30-pixel stroke wide and 2 spacings and
  // a pixel tall; the page multiplies the spacing and the stroke.
  ASSERT_EQ(cls_Legend::LegendSpacing, 10);
  EXPECT_EQ((Box{0, 0, control->Frames.front()->Legend->Width, control->Frames.front()->Legend->Height, 0, 0}),
            (Box{0, 0, 60, 21, 0, 0}));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    page.Clear();
    cls_Foil foil = Page(4);
    control->PaintOnFoil(nullptr, &foil);
    const std::vector<TSize> legends = PageLegends();
    ASSERT_EQ(legends.size(), 2u);
    EXPECT_EQ(legends[0].cx, 240);
    EXPECT_EQ(legends[0].cy, 81);
    window.PaintNow();
  }
}

TEST_F(FoilPaintTest, DrawThatRaisesLeavesTheScreenFoilCurrent) {
  struct Case {
    const char* name;
    std::function<void(cls_Foil&)> paint;
  };
  const std::vector<Case> cases = {
      {"printer page",
       [this](cls_Foil& foil) {
         control->CurrentFoil = &foil;
         control->Paint();
       }},
      {"metafile of the plot", [this](cls_Foil& foil) { control->PaintOnFoil(nullptr, &foil); }},
      {"metafile of the frame", [this](cls_Foil& foil) { control->PaintOnFoil(control->Frames.back(), &foil); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cls_Foil foil = Page(2);
    track->Armed = true;
    EXPECT_THROW(c.paint(foil), std::runtime_error);
    track->Armed = false;
    EXPECT_EQ(control->CurrentFoil, control->ScreenFoil);
    EXPECT_EQ(Boxes(), screen);
    page.Clear();
    window.Recording.Clear();
    window.PaintNow();
    EXPECT_TRUE(page.Calls.empty());
    EXPECT_FALSE(window.Recording.Calls.empty());
    EXPECT_EQ(Boxes(), screen);
  }
}

TEST_F(FoilPaintTest, NewGapShowsAtTheNextPaint) {
  // Two frames in one column, 640 x 480: gap g gives frames from g of height (480 - 3g) / 2.
  control->PlotMargin = 30;
  window.PaintNow();
  const cls_Frame& first = *control->Frames.front();
  const cls_Frame& second = *control->Frames.back();
  EXPECT_EQ((std::vector<int>{first.GetLeft(), first.GetTop(), first.Width, first.Height}),
            (std::vector<int>{30, 30, 580, 195}));
  EXPECT_EQ(second.GetTop(), 255);
  EXPECT_EQ(control->Gap, 30);
}

}  // namespace
