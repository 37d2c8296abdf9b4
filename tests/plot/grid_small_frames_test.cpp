// The grid's labels on small frames: an axis whose plot area holds at least three label
// heights gets at least two labelled values wherever a denser step of its sequence gives
// them, while frames that are labelled at their own step draw exactly what they drew
// before, and a density the user chose stays as chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/RecordingCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "tests/support/PlotTestSupport.h"

namespace {

using Texts = std::vector<std::string>;

struct st_Labels {
  Texts X, Y;
};

// One frame at the top left of a recording canvas whose texts are 6 pixels per character
// and 13 high, with the margins and grid of the option defaults: margins 60 and 35,
// divisions 1, 2, 5, line distances 100 (vertical) and 50 (horizontal). No legend, no
// titles. Made anew for every size, as a frame of the layout is.
class SmallFrameGrid : public ::testing::Test {
protected:
  static constexpr int LabelHeight = 13;
  static constexpr int Gap = 3;

  tavtest::ScriptedPlotHost host;
  std::unique_ptr<cls_Frame> frame;
  TRecordingCanvas canvas;
  cls_Foil foil;

  void SetUp() override {
    canvas.CharWidth = 6;
    canvas.LineHeight = LabelHeight;
    foil.Canvas = &canvas;
  }

  // A frame of width x height showing the ranges, through a first draw that sets its
  // margins and scales as a paint does.
  void Make(int width, int height, double xStart, double xEnd, bool logX, double yStart, double yEnd, bool logY) {
    frame = std::make_unique<cls_Frame>(&host);
    frame->BaseMarginX = 60;
    frame->BaseMarginY = 35;
    frame->Width = width;
    frame->Height = height;
    frame->Legend->Visible = false;
    for (cls_GridLines* lines : {&frame->Grid->Vertical, &frame->Grid->Horizontal}) lines->SetDivisions({1, 2, 5});
    frame->Grid->Vertical.Distance = 100;
    frame->Grid->Horizontal.Distance = 50;
    frame->LogX = logX;
    frame->LogY = logY;
    frame->SetXView(xStart, xEnd - xStart);
    frame->SetYView(yStart, yEnd - yStart);
    Draw();
  }

  std::vector<std::string> Draw() {
    canvas.Clear();
    frame->DrawOnFoil(foil);
    return canvas.Trace();
  }

  // The grid's labels of the last draw: abscissas below the plot area, ordinates
  // right-aligned before it.
  st_Labels Labels() const {
    st_Labels labels;
    for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::TextOut)) {
      if (call.Text.empty()) continue;
      const int width = static_cast<int>(call.Text.size()) * canvas.CharWidth;
      if (call.Points[0].Y == frame->PlotBottom() + Gap) labels.X.push_back(call.Text);
      if (call.Points[0].X + width == frame->PlotLeft() - Gap) labels.Y.push_back(call.Text);
    }
    return labels;
  }

  // The labels at the set's own step, as the grid drew them before small plot areas took
  // denser steps: the user's choice of the density offset now in effect is kept as it is.
  st_Labels LabelsAsChosen(std::vector<std::string>* trace = nullptr) {
    frame->Grid->Vertical.DensityChosen = frame->Grid->Horizontal.DensityChosen = true;
    const std::vector<std::string> drawn = Draw();
    if (trace != nullptr) *trace = drawn;
    frame->Grid->Vertical.DensityChosen = frame->Grid->Horizontal.DensityChosen = false;
    return Labels();
  }
};

// The step between the lines of a view from its first line on: on a logarithmic axis a
// first line past nine steps starts its decade's multiples of its power of ten.
double StepOfLines(double start, double step, bool log) {
  if (!log) return step;
  const double first = std::ceil(start / step) * step;
  return first / step > 9 ? std::pow(10.0, std::floor(std::log10(first))) : step;
}

}  // namespace

// The frame the user met: five frames in a window 980 pixels high leave each a plot area
// 104 pixels high; ordinates from -135 to 75 give the step 200, whose one value, 0, lies on
// the axis. The next smaller steps: 100 labels only -100; 50 labels -100, -50 and 50.
TEST_F(SmallFrameGrid, FrameOfTheFiveInAWindowLabelsItsOrdinates) {
  Make(1580, 174, 0, 57, false, -135, 75, false);
  ASSERT_EQ(frame->PlotHeight(), 104);
  ASSERT_DOUBLE_EQ(frame->Grid->Horizontal.Step(), 200);
  const st_Labels chosen = LabelsAsChosen();
  EXPECT_TRUE(chosen.Y.empty());
  Draw();
  const st_Labels labels = Labels();
  EXPECT_EQ(labels.Y, (Texts{"-100", "-50", "50"}));
  EXPECT_EQ(frame->Grid->Horizontal.AutoOffset, -2);
  EXPECT_DOUBLE_EQ(frame->Grid->Horizontal.ShownStep(), 50);
  // The abscissas were labelled at their own step and stay as they were.
  EXPECT_EQ(labels.X, chosen.X);
  EXPECT_EQ(labels.X.size(), 11u);
  EXPECT_EQ(frame->Grid->Vertical.AutoOffset, 0);
  // Three horizontal lines where there was none (the one at 0 lies on the axis).
  const auto horizontalLines = [this] {
    int n = 0;
    for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::MoveTo))
      if (call.Points[0].X == frame->PlotLeft() && call.Points[0].Y < frame->PlotBottom()) ++n;
    return n;
  };
  EXPECT_EQ(horizontalLines(), 3);
  LabelsAsChosen();
  EXPECT_EQ(horizontalLines(), 0);
}

// Pinned cases over sizes from 90 to 200 pixels, the same view on both axes: what each
// axis labels at its own step and as drawn. A plot area is the frame less margins of 60
// and 35 on each side, or less a sixth of the frame where those leave nothing (120 wide:
// 20). For example 200 x 110 from 1000 to 1100: 80 x 40 pixels, step 200 labels only 1000;
// 100 labels 1000 and 1100. Logarithmic 100 to 150: step 1, but the first line is past
// nine steps, so the lines go at 100, 200, ...; 50 labels 100 and 150.
TEST_F(SmallFrameGrid, PinnedLabelsOfSmallFrames) {
  struct Case {
    int width, height;
    double start, end;
    bool log;
    Texts ownX, ownY;  // at the set's own step
    Texts x, y;        // as drawn
  };
  const Case cases[] = {
      {200, 120, -135, 75, false, {}, {}, {"-100", "50"}, {"-100", "50"}},
      {200, 200, -0.4, 0.3, false, {}, {}, {"-0.4", "0.2"}, {"-0.4", "-0.2", "0.2"}},
      {200, 110, 1000, 1100, false, {"1000"}, {"1000"}, {"1000", "1100"}, {"1000", "1100"}},
      {200, 120, 0.002, 0.0035, false, {"0.002"}, {"0.002"}, {"0.002", "0.003"}, {"0.002", "0.003"}},
      // A plot area 20 pixels high holds fewer than three label heights: its ordinates stay.
      {200, 90, 20, 80, false, {}, {}, {"20", "40", "60", "80"}, {}},
      {160, 90, -60, -10, false, {}, {}, {"-60", "-20"}, {}},
      // A left margin of 20 holds only labels of two characters.
      {120, 200, -135, 75, false, {}, {}, {"-100", "50"}, {"20", "60"}},
      {90, 200, -5, 5, false, {}, {"-5", "5"}, {"-5", "5"}, {"-5", "5"}},
      {200, 110, 100, 150, true, {"100"}, {"100"}, {"100", "150"}, {"100", "150"}},
      {200, 100, 0.001, 0.01, true, {}, {}, {"0.002", "0.006"}, {}},
      {160, 100, 15, 95, true, {}, {"20", "70"}, {"20", "60"}, {"20", "70"}},
      {200, 100, 3e-7, 9e-6, true, {}, {}, {"2E-6", "8E-6"}, {}},
      {200, 100, 1, 1000, true, {"1000"}, {}, {"100", "800"}, {}},
      {200, 150, 40, 60, true, {"40", "50", "60"}, {"40", "50", "60"}, {"40", "50", "60"}, {"40", "50", "60"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.start << " to " << c.end
                                    << (c.log ? " log" : ""));
    Make(c.width, c.height, c.start, c.end, c.log, c.start, c.end, c.log);
    const st_Labels own = LabelsAsChosen();
    EXPECT_EQ(own.X, c.ownX);
    EXPECT_EQ(own.Y, c.ownY);
    Draw();
    const st_Labels drawn = Labels();
    EXPECT_EQ(drawn.X, c.x);
    EXPECT_EQ(drawn.Y, c.y);
  }
}

// Every size from 60 to 200 pixels each way against views across and beside zero, linear
// and logarithmic: an axis labelled at its own step (two labels or more) draws exactly
// that, the whole frame then exactly as before; an axis with fewer labels whose plot area
// holds three label heights takes the largest step below the one its lines show with which
// two values are labelled (walked here by the user's own density offsets), down to lines a
// label height apart (linear) or a ninth of the view's start (logarithmic).
TEST_F(SmallFrameGrid, TwoLabelsWhereverADenserStepGivesThem) {
  struct Range {
    double start, end;
    bool log;
  };
  const Range ranges[] = {
      {-135, 75, false}, {-0.4, 0.3, false},   {-5, 5, false},      {20, 80, false},   {1000, 1100, false},
      {-60, -10, false}, {0.002, 0.0035, false}, {1, 1000, true},  {100, 150, true},  {2, 8, true},
      {0.001, 0.01, true}, {15, 95, true},     {3e-7, 9e-6, true}, {40, 60, true},
  };
  const int sizes[] = {60, 80, 100, 130, 160, 200};
  int mended = 0, unchanged = 0, beyondReach = 0;
  for (const Range& r : ranges)
    for (int width : sizes)
      for (int height : sizes) {
        SCOPED_TRACE(testing::Message() << width << " x " << height << ", " << r.start << " to " << r.end
                                        << (r.log ? " log" : ""));
        Make(width, height, r.start, r.end, r.log, r.start, r.end, r.log);
        std::vector<std::string> before;
        const st_Labels own = LabelsAsChosen(&before);
        const std::vector<std::string> drawn = Draw();
        const st_Labels labels = Labels();
        if (own.X.size() >= 2 && own.Y.size() >= 2) {
          EXPECT_EQ(drawn, before);
        }
        struct Axis {
          const char* name;
          cls_GridLines& lines;
          const Texts& own;
          const Texts& drawn;
          int extent;
          double unitsPerPixel;
          Texts st_Labels::*member;
        } axes[] = {
            {"x", frame->Grid->Vertical, own.X, labels.X, frame->PlotWidth(), frame->XUnitsPerPixel(), &st_Labels::X},
            {"y", frame->Grid->Horizontal, own.Y, labels.Y, frame->PlotHeight(), frame->YUnitsPerPixel(),
             &st_Labels::Y},
        };
        for (Axis& a : axes) {
          SCOPED_TRACE(a.name);
          if (a.own.size() >= 2) {
            EXPECT_EQ(a.drawn, a.own);
            ++unchanged;
            continue;
          }
          Texts expected = a.own;
          if (a.extent >= 3 * LabelHeight) {
            const double shown = StepOfLines(r.start, a.lines.Step(), r.log);
            const double finest = r.log ? r.start / 9 : std::fabs(a.unitsPerPixel) * LabelHeight / 2;
            std::vector<int> offsets;
            for (int d = -60; d <= 60; ++d) {
              const double step = a.lines.StepAt(d);
              if (step < shown && step >= finest) offsets.push_back(d);
            }
            std::sort(offsets.begin(), offsets.end(),
                      [&](int p, int q) { return a.lines.StepAt(p) > a.lines.StepAt(q); });
            for (int d : offsets) {
              a.lines.DensityOffset = d;
              a.lines.DensityChosen = true;
              Draw();
              const Texts tried = Labels().*a.member;
              a.lines.DensityOffset = 0;
              a.lines.DensityChosen = false;
              if (tried.size() > expected.size()) expected = tried;
              if (expected.size() >= 2) break;
            }
          }
          EXPECT_EQ(a.drawn, expected);
          if (a.drawn.size() >= 2) {
            ++mended;
          } else if (a.extent >= 3 * LabelHeight) {
            // Only where a margin fell back to a sixth of a frame too small for it: the
            // labels have no room there at any step.
            ++beyondReach;
            EXPECT_TRUE(frame->MarginX < 60 || frame->MarginY < 35);
          }
        }
      }
  // The table reaches all three kinds.
  EXPECT_GT(mended, 100);
  EXPECT_GT(unchanged, 100);
  EXPECT_GT(beyondReach, 0);
}

// Grid + and Grid - go from the step drawn, and the set keeps what the user chose, even a
// single label, until the grid is reset. The frame of the five: ordinates drawn at 50.
TEST_F(SmallFrameGrid, DensityTheUserChoseIsKept) {
  struct Case {
    std::vector<int> presses;
    double step;
    Texts y;
  };
  const Case cases[] = {
      // Sparser from 50: 100, whose only value beside the axis is -100.
      {{+1}, 100, {"-100"}},
      {{+1, +1}, 200, {}},
      // Denser from 50: 20, labels a blank apart on every second line.
      {{-1}, 20, {"-120", "-80", "-40", "20", "60"}},
      {{-1, +1}, 50, {"-100", "-50", "50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.presses.size() << " presses, the first " << c.presses.front());
    Make(1580, 174, 0, 57, false, -135, 75, false);
    ASSERT_DOUBLE_EQ(frame->Grid->Horizontal.ShownStep(), 50);
    for (int delta : c.presses) {
      frame->Grid->ChangeDensity(delta);
      Draw();
    }
    EXPECT_TRUE(frame->Grid->Horizontal.DensityChosen);
    EXPECT_DOUBLE_EQ(frame->Grid->Horizontal.ShownStep(), c.step);
    EXPECT_EQ(Labels().Y, c.y);
    // A view change keeps the choice on a linear axis; the grid's reset gives it up.
    frame->SetYView(-135, 210);
    Draw();
    EXPECT_EQ(Labels().Y, c.y);
    frame->Grid->Reset();
    Draw();
    EXPECT_EQ(Labels().Y, (Texts{"-100", "-50", "50"}));
  }
}

// On a logarithmic axis the next view's step gives the choice up, as it gives up the
// density offset: logarithmic ordinates from 100 to 150 are drawn at 50 again.
TEST_F(SmallFrameGrid, LogarithmicChoiceLastsUntilTheNextStep) {
  Make(200, 110, 100, 150, true, 100, 150, true);
  ASSERT_EQ(Labels().Y, (Texts{"100", "150"}));
  // Denser from 50: 20, the lines at 100, 120 and 140, 18 pixels apart (labels 13 high
  // and a blank of 6 need 19).
  frame->Grid->ChangeDensity(-1);
  Draw();
  EXPECT_DOUBLE_EQ(frame->Grid->Horizontal.ShownStep(), 20);
  EXPECT_EQ(Labels().Y, (Texts{"100", "140"}));
  frame->SetYView(100, 50);
  Draw();
  EXPECT_FALSE(frame->Grid->Horizontal.DensityChosen);
  EXPECT_EQ(Labels().Y, (Texts{"100", "150"}));
}
