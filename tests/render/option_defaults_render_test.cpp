// Frames drawn on the raster canvas as the option defaults set them up: margins of 60 and
// 35 pixels, tracks drawn across the margins, grid divisions 1, 2, 5 every 100 (vertical)
// and 50 (horizontal) pixels, dotted grid lines, 32 samples per pixel; on the screen and
// on a foil of scale 2, near the origin, far from it and over a very wide view. Checked
// at the pixels that matter: the axis lines, the grid lines, the labels' first characters
// and the tracks' samples.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Unt_colors.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_tracks.h"
#include "tests/support/RenderSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The class-wide defaults that the option set's defaults give, for the lifetime of the
// object; the values before are put back afterwards.
class OptionDefaults {
public:
  OptionDefaults() {
    cls_Frame::FrameMarginX = 60;
    cls_Frame::FrameMarginY = 35;
    cls_Frame::PlotAlsoOnMargins = true;
    cls_Frame::FrameColor = RGBColor(237, 234, 240);
    cls_Grid::VGridDist = 100;
    cls_Grid::HGridDist = 50;
    cls_Grid::VGridDivs = "1|2|5";
    cls_Grid::HGridDivs = "1|2|5";
    cls_Grid::GridLinesStyle = psDot;
    cls_Grid::GridColor = ChangeLightness(cls_Frame::FrameColor, 10);
    cls_Grid::LabelFont = "Small Fonts,6,0x341B00";
  }
  OptionDefaults(const OptionDefaults&) = delete;
  OptionDefaults& operator=(const OptionDefaults&) = delete;

private:
  // Taken before the constructor sets the values, put back after the destructor.
  cls_PlotDefaults before_;
};

class OptionDefaultsRender : public ::testing::Test {
protected:
  OptionDefaults defaults;
  std::unique_ptr<tavtest::FrameRender> render;

  // A frame as large as a canvas of that size, with the option defaults applied (the
  // plot control's undersampling of 32 samples per pixel included).
  cls_Frame& Make(int width, int height) {
    render = std::make_unique<tavtest::FrameRender>(width, height);
    render->host.SampPerPix = 32;
    render->frame.ApplyOptions();
    return render->frame;
  }
  TColor At(int x, int y) { return render->canvas.Pixel(x, y); }
  TColor Background() { return render->frame.AreaColor; }
  // The axes draw with the pen mode "not xor" in black: each pixel becomes the inverse of
  // what lay under it.
  TColor InvertedBackground() { return ~Background() & 0xFFFFFFu; }
  // Pixels in the box (right and bottom inclusive) that differ from the background.
  int Ink(int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) n += At(x, y) != Background() ? 1 : 0;
    return n;
  }
  int CountInColumn(int x, int top, int bottom, TColor colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y) n += At(x, y) == colour ? 1 : 0;
    return n;
  }
  int CountInRow(int y, int left, int right, TColor colour) {
    int n = 0;
    for (int x = left; x <= right; ++x) n += At(x, y) == colour ? 1 : 0;
    return n;
  }
  TColor TrackColor(int n) { return (*render->frame.TrackAt(n))->LineColor; }
  TColor AtSample(double x, double y) { return At(render->frame.XToCol(x), render->frame.YToRow(y)); }
  // The first column of a grid label centred on `column`, in the grid's font.
  int LabelLeft(const std::string& label, int column) {
    render->canvas.Font = *render->frame.Grid->Font;
    return column - render->canvas.TextWidth(label) / 2;
  }
  // Whether the abscissa label under its column shows exactly `text`: its pixels are those
  // of the text written alone in the grid's font on the frame's background.
  bool AbscissaLabelReads(const std::string& text, double value) {
    cls_Frame& frame = render->frame;
    TRasterCanvas alone(200, 40);
    alone.Brush.Color = Background();
    alone.FillRect(TRect{0, 0, 200, 40});
    alone.Brush.Style = bsClear;
    alone.Font = *frame.Grid->Font;
    const int width = alone.TextWidth(text), height = alone.TextHeight(text);
    alone.TextOut(0, 0, text);
    const int left = frame.XToCol(value) - width / 2, top = frame.PlotBottom() + 3;
    int ink = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (At(left + x, top + y) != alone.Pixel(x, y)) return false;
        ink += alone.Pixel(x, y) != Background() ? 1 : 0;
      }
    return ink > 0;
  }
  // The rows and columns (inclusive) that hold ink of the label written at (left, top).
  TRect InkBox(int left, int top, int right, int bottom) {
    TRect box{right + 1, bottom + 1, left - 1, top - 1};
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        if (At(x, y) != Background()) box = TRect{std::min(box.Left, x), std::min(box.Top, y),
                                                  std::max(box.Right, x), std::max(box.Bottom, y)};
    return box;
  }
  // Dotted: between a third and two thirds of the rows.
  void ExpectDottedColumn(int x, int top, int bottom) {
    const int n = CountInColumn(x, top, bottom, cls_Grid::GridColor);
    EXPECT_GT(3 * n, bottom - top) << x;
    EXPECT_LT(3 * n, 2 * (bottom - top)) << x;
  }
};

}  // namespace

// 640 x 400 pixels: the plot area spans columns 60 to 580 and rows 35 to 365; x 0 to 10
// at 52 pixels per unit, y 0 to 10 at 33. Grid steps 2 on both axes.
TEST_F(OptionDefaultsRender, ScreenShowsAxesGridLabelsAndTracks) {
  cls_Frame& frame = Make(640, 400);
  render->Load(tavtest::DataPath("data/plain_two_columns.txt"));
  render->Render();
  ASSERT_EQ(frame.MarginX, 60);
  ASSERT_EQ(frame.MarginY, 35);
  EXPECT_DOUBLE_EQ(frame.Grid->Vertical.Step(), 2);
  EXPECT_DOUBLE_EQ(frame.Grid->Horizontal.Step(), 2);
  // The axes, 2 pixels wide, run through the margins: the horizontal one from the frame's
  // left edge on row 365, the vertical one down to the frame's bottom edge on column 60.
  for (int y : {365, 366}) EXPECT_EQ(At(30, y), InvertedBackground()) << y;
  EXPECT_EQ(At(30, 364), Background());
  EXPECT_EQ(At(30, 367), Background());
  for (int x : {60, 61}) EXPECT_EQ(At(x, 385), InvertedBackground()) << x;
  EXPECT_EQ(At(62, 385), Background());
  // Dotted vertical grid lines at x = 2, 4, ... and horizontal ones at y = 2, 4, ....
  for (int x : {164, 268, 372, 476}) ExpectDottedColumn(x, 40, 290);
  EXPECT_EQ(CountInColumn(166, 40, 290, cls_Grid::GridColor), 0);
  EXPECT_GT(3 * CountInRow(101, 170, 560, cls_Grid::GridColor), 390);
  EXPECT_LT(3 * CountInRow(101, 170, 560, cls_Grid::GridColor), 780);
  // The labels below the plot area start where they are centred on their lines; nothing
  // is written between them.
  EXPECT_GT(Ink(LabelLeft("2", 164), 368, LabelLeft("2", 164) + 2, 385), 0);
  EXPECT_GT(Ink(LabelLeft("10", 580), 368, LabelLeft("10", 580) + 2, 385), 0);
  EXPECT_EQ(Ink(206, 368, 226, 385), 0);
  // The ordinate labels end 3 pixels left of the plot area, a row label's height around
  // their line.
  EXPECT_GT(Ink(45, 292, 56, 306), 0);
  EXPECT_EQ(Ink(45, 310, 56, 325), 0);
  EXPECT_EQ(AtSample(3, 3), TrackColor(0));
  EXPECT_EQ(AtSample(7, 2), TrackColor(1));
}

// The same frame on a foil of scale 2 (a picture twice the screen's size): margins of 120
// and 70, axes 4 pixels wide, grid lines 2 pixels wide (a styled pen that wide draws
// solid) at the same values, the labels 6 pixels below the plot area.
TEST_F(OptionDefaultsRender, ScaledFoilScalesMarginsLinesAndGaps) {
  cls_Frame& frame = Make(1280, 800);
  render->Load(tavtest::DataPath("data/plain_two_columns.txt"));
  render->Render(2);
  ASSERT_EQ(frame.MarginX, 120);
  ASSERT_EQ(frame.MarginY, 70);
  EXPECT_DOUBLE_EQ(frame.Grid->Vertical.Step(), 2);
  for (int y = 729; y <= 732; ++y) EXPECT_EQ(At(60, y), InvertedBackground()) << y;
  EXPECT_EQ(At(60, 728), Background());
  EXPECT_EQ(At(60, 733), Background());
  for (int x = 119; x <= 122; ++x) EXPECT_EQ(At(x, 770), InvertedBackground()) << x;
  for (int x : {328, 329}) EXPECT_EQ(CountInColumn(x, 200, 580, cls_Grid::GridColor), 381) << x;
  EXPECT_EQ(CountInColumn(330, 210, 320, cls_Grid::GridColor), 0);
  EXPECT_EQ(Ink(LabelLeft("2", 328), 733, LabelLeft("2", 328) + 2, 735), 0);
  EXPECT_GT(Ink(LabelLeft("2", 328), 736, LabelLeft("2", 328) + 2, 760), 0);
  EXPECT_EQ(AtSample(3, 3), TrackColor(0));
  EXPECT_EQ(AtSample(7, 2), TrackColor(1));
}

// Unix times, fitted to the track: 5.2 pixels per second, grid lines every 20 seconds in
// their own columns, each label under its line.
TEST_F(OptionDefaultsRender, UnixTimesDrawLikeTimesNearZero) {
  cls_Frame& frame = Make(640, 400);
  render->Load(tavtest::DataPath("data/unix_times.txt"));
  frame.Fit(false);
  render->Render();
  EXPECT_DOUBLE_EQ(frame.Grid->Vertical.Step(), 20);
  const int columns[] = {164, 268, 372, 476};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ExpectDottedColumn(columns[i], 110, 290);
    const std::string label = "17000000" + std::to_string(20 * (i + 1));
    EXPECT_GT(Ink(LabelLeft(label, columns[i]), 368, LabelLeft(label, columns[i]) + 2, 385), 0);
  }
  // Inside the border, nothing is written left of the first label.
  EXPECT_EQ(Ink(1, 368, LabelLeft("1700000000", 60) - 1, 385), 0);
  for (int k : {1, 30, 64, 99}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(AtSample(1.7e9 + k, k % 7), TrackColor(0));
  }
}

// Abscissas up to 1e20 on 520 pixels: the track runs to its last sample, the grid steps
// 2e19.
TEST_F(OptionDefaultsRender, VeryWideViewDrawsTheWholeTrack) {
  cls_Frame& frame = Make(640, 400);
  render->Load(tavtest::DataPath("data/very_wide_abscissas.txt"));
  render->Render();
  EXPECT_DOUBLE_EQ(frame.Grid->Vertical.Step(), 2e19);
  for (int k : {1, 5, 9}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(AtSample(k * 1e19, k), TrackColor(0));
  }
  // The last segment reaches the plot area's upper right corner (its end pixel is not
  // painted, as LineTo paints none).
  EXPECT_GE(CountInColumn(578, 34, 38, TrackColor(0)), 1);
  for (int x : {164, 268, 372, 476}) ExpectDottedColumn(x, 110, 290);
  EXPECT_GT(Ink(LabelLeft("2E19", 164), 368, LabelLeft("2E19", 164) + 2, 385), 0);
}

// The default label font ("Small Fonts", 6 points) is a raster face: its stand-in writes
// digits at least 8 pixels tall, crisp (solid pixels in the font's own colour), where the
// font's 8-pixel cell would give 6-pixel grey digits.
TEST_F(OptionDefaultsRender, NumberLabelsAreLegibleInTheOptionsColour) {
  cls_Frame& frame = Make(640, 400);
  render->Load(tavtest::DataPath("data/plain_two_columns.txt"));
  render->Render();
  ASSERT_EQ(frame.Grid->Font->Name, "Small Fonts");
  ASSERT_EQ(frame.Grid->Font->Size, 6);
  const TColor colour = frame.Grid->Font->Color;
  ASSERT_EQ(colour, static_cast<TColor>(0x341B00));
  struct Case {
    const char* Label;
    int Column;
  } cases[] = {{"2", 164}, {"4", 268}, {"8", 476}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    const int left = LabelLeft(c.Label, c.Column);
    const TRect box = InkBox(left - 1, 368, left + 12, 392);
    EXPECT_GE(box.Bottom - box.Top + 1, 8);
    int solid = 0;
    for (int y = box.Top; y <= box.Bottom; ++y)
      for (int x = box.Left; x <= box.Right; ++x) solid += At(x, y) == colour ? 1 : 0;
    EXPECT_GE(solid, 1);
  }
}

// Other faces keep their own sizes: only the raster faces get the floor.
TEST(FontStandIns, RasterFacesGetAFloorOthersKeepTheirSize) {
  struct Case {
    const char* Name;
    int Size;
    int MinDigitHeight, MaxDigitHeight;
  } cases[] = {{"Small Fonts", 6, 8, 9}, {"Small Fonts", 12, 11, 13}, {"Arial", 6, 5, 7},
               {"Microsoft Sans Serif", 8, 7, 9}, {"Terminal", 6, 8, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Name << " " << c.Size);
    TRasterCanvas canvas(200, 60);
    canvas.Brush.Color = clWhite;
    canvas.FillRect(TRect{0, 0, 200, 60});
    canvas.Brush.Style = bsClear;
    canvas.Font.Name = c.Name;
    canvas.Font.Size = c.Size;
    canvas.Font.Color = clBlack;
    canvas.TextOut(2, 2, "0123456789");
    int top = 60, bottom = -1;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 200; ++x)
        if (canvas.Pixel(x, y) != clWhite) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    const int height = bottom - top + 1;
    EXPECT_GE(height, c.MinDigitHeight);
    EXPECT_LE(height, c.MaxDigitHeight);
  }
}

// A view fitted to abscissas that end at 99.99999, then panned left 210 pixels: the view
// now reaches 140 and every label reads as its grid value, never in E-notation.
TEST_F(OptionDefaultsRender, LabelsAfterAPanReadAsTheirGridValues) {
  cls_Frame& frame = Make(640, 400);
  render->Load(tavtest::DataPath("data/view_ends_short_of_100.txt"));
  frame.Fit(true);
  render->Render();
  ASSERT_DOUBLE_EQ(frame.Grid->Vertical.Step(), 20);
  EXPECT_TRUE(AbscissaLabelReads("80", 80));
  frame.Pan(-210, 0);
  render->Render();
  ASSERT_GT(frame.XStart + frame.XSpan, 140);
  // (The label 140 lies under the axis' arrow head.)
  for (double value : {60.0, 80.0, 100.0, 120.0}) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(AbscissaLabelReads(frame.FormatAbscissa(value), value));
    EXPECT_EQ(frame.FormatAbscissa(value), std::to_string(static_cast<int>(value)));
  }
  EXPECT_EQ(frame.FormatAbscissa(140), "140");
  EXPECT_TRUE(AbscissaLabelReads("120", 120));
  EXPECT_FALSE(AbscissaLabelReads("1.2E2", 120));
}
