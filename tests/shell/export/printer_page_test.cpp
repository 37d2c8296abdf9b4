// The page that redraw on paper makes, read back from the canvas it is drawn on: on A4 and
// Letter pages in both orientations, for plots of one to four frames, every text stays in
// its frame and no axis or frame title meets a grid label, as on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Unt_colors.h"
#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "shell/export/Unt_printer.h"
#include "tests/support/PlotTestSupport.h"
#include "tests/support/ScriptedPlotWindow.h"
#include "tests/support/TestSupport.h"

namespace {

// A raster canvas that also keeps the cell of every text written on it (a turned text's
// cell turned with it) and the clip rectangle it was written in: the frame's.
class TTextKeepingCanvas : public TRasterCanvas {
public:
  struct Text {
    std::string Value;
    TRect Cell;
    TRect Clip;
  };
  using TRasterCanvas::TRasterCanvas;
  std::vector<Text> Texts;

  void TextOut(int x, int y, std::string_view text) override {
    if (!text.empty()) {
      const TSize size = TextExtent(text);
      // Turned by 90 degrees the text reads upward from (x, y).
      const TRect cell = Font.Orientation == 900 ? TRect{x, y - size.cx, x + size.cy, y}
                                                 : TRect{x, y, x + size.cx, y + size.cy};
      Texts.push_back({std::string(text), cell, HasClipRect() ? ClipRect() : TRect{}});
    }
    TRasterCanvas::TextOut(x, y, text);
  }
};

// The grid labels' texts and cells, in order.
std::vector<std::string> Numbers(const std::vector<TTextKeepingCanvas::Text>& texts);

bool Meet(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

bool Inside(const TRect& cell, const TRect& frame) {
  return cell.Left >= frame.Left && cell.Top >= frame.Top && cell.Right <= frame.Right && cell.Bottom <= frame.Bottom;
}

// A grid label: a number in the general format.
bool IsNumber(const std::string& text) {
  try {
    StrToFloat(text);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

std::vector<std::string> Numbers(const std::vector<TTextKeepingCanvas::Text>& texts) {
  std::vector<std::string> numbers;
  for (const auto& text : texts)
    if (IsNumber(text.Value))
      numbers.push_back(text.Value + " at " + std::to_string(text.Cell.Left) + "," + std::to_string(text.Cell.Top));
  return numbers;
}

// The class-wide defaults that the option set's defaults give (margins 60 and 35, grid
// divisions 1, 2, 5 every 100 and 50 pixels, labels in "Small Fonts" of 6 points), for
// the lifetime of the object.
class OptionDefaults {
public:
  OptionDefaults() {
    cls_Frame::FrameMarginX = 60;
    cls_Frame::FrameMarginY = 35;
    cls_Frame::FrameColor = RGBColor(237, 234, 240);
    cls_Grid::VGridDist = 100;
    cls_Grid::HGridDist = 50;
    cls_Grid::VGridDivs = "1|2|5";
    cls_Grid::HGridDivs = "1|2|5";
    cls_Grid::LabelFont = "Small Fonts,6,0x341B00";
  }
  OptionDefaults(const OptionDefaults&) = delete;
  OptionDefaults& operator=(const OptionDefaults&) = delete;

private:
  // Taken before the constructor sets the values, put back after the destructor.
  cls_PlotDefaults before_;
};

// A plot control of 1590 x 880 pixels, as a window of about 1590 x 980 gives it, in the
// plot font "Verdana,10", with one frame per file.
class PrintedPage : public ::testing::Test {
protected:
  OptionDefaults defaults;
  TRasterCanvas screen{1590, 880};
  tavtest::ScriptedPlotWindow window{1590, 880, &screen};
  std::unique_ptr<cls_Log> log;
  std::unique_ptr<cls_Tavrion> plot;

  void SetUp() override {
    EnsureGuiApplication();
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("test", nullptr);
    log->CreateOwnLines();
    plot = std::make_unique<cls_Tavrion>(window, log.get());
    nms_TavCommon::StrToFont("Verdana,10,0x0", &plot->Font);
  }
  void TearDown() override { plot.reset(); }

  void Load(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
      cls_Frame* frame = plot->AppendFrame();
      ASSERT_NE(frame, nullptr);
      tavtest::LoadDataFile(*frame, tavtest::DataPath("data/" + file));
    }
    plot->Paint();
  }

  // Every text inside its frame; no title (the text of an axis or of the frame) meets a
  // grid label of its frame; every frame labels at least two values on each axis.
  static void ExpectApart(const std::vector<TTextKeepingCanvas::Text>& texts, std::size_t frames) {
    std::vector<TRect> clips;
    for (const auto& text : texts) {
      SCOPED_TRACE(text.Value);
      ASSERT_GT(text.Clip.Width(), 0) << "written outside a frame";
      EXPECT_TRUE(Inside(text.Cell, text.Clip))
          << text.Cell.Left << "," << text.Cell.Top << " - " << text.Cell.Right << "," << text.Cell.Bottom;
      bool known = false;
      for (const TRect& clip : clips) known = known || clip == text.Clip;
      if (!known) clips.push_back(text.Clip);
    }
    EXPECT_EQ(clips.size(), frames);
    for (const TRect& clip : clips) {
      std::vector<const TTextKeepingCanvas::Text*> labels, titles;
      for (const auto& text : texts) {
        if (!(text.Clip == clip)) continue;
        (IsNumber(text.Value) ? labels : titles).push_back(&text);
      }
      // Abscissa labels share their top row, ordinate labels their right edge.
      std::map<int, int> tops, rights;
      for (const auto* label : labels) {
        ++tops[label->Cell.Top];
        ++rights[label->Cell.Right];
        for (const auto* title : titles) {
          SCOPED_TRACE(title->Value + " and " + label->Value);
          EXPECT_FALSE(Meet(title->Cell, label->Cell));
        }
      }
      int below = 0, left = 0;
      for (const auto& [top, n] : tops) below = std::max(below, n);
      for (const auto& [right, n] : rights) left = std::max(left, n);
      EXPECT_GE(below, 2);
      EXPECT_GE(left, 2);
    }
  }
};

}  // namespace

TEST_F(PrintedPage, TitlesAndLabelsStandApartOnEveryPage) {
  struct Paper {
    const char* name;
    int width, height;  // at 300 dpi
  };
  const Paper papers[] = {{"A4 portrait", 2480, 3508},
                          {"A4 landscape", 3508, 2480},
                          {"Letter portrait", 2550, 3300},
                          {"Letter landscape", 3300, 2550}};
  const std::vector<std::string> files = {"rc_step_response.txt", "co2_monthly_dates.txt", "crash_acceleration.txt",
                                          "monthly_climate.txt"};
  for (std::size_t count = 1; count <= files.size(); ++count) {
    SCOPED_TRACE(testing::Message() << count << " frames");
    plot->ClearAll();
    Load(std::vector<std::string>(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(count)));
    {
      SCOPED_TRACE("the screen");
      const auto paint = [this] {
        auto canvas = std::make_unique<TTextKeepingCanvas>(1590, 880);
        cls_Foil foil{canvas.get(), TRect{0, 0, 1590, 880}, 1.0, false, ScreenPixelsPerInch};
        plot->PaintOnFoil(nullptr, &foil);
        return canvas;
      };
      const auto screenTexts = paint();
      ExpectApart(screenTexts->Texts, count);
      for (cls_Frame* frame : plot->Frames) frame->Axes->Visible = false;
      const auto bare = paint();
      for (cls_Frame* frame : plot->Frames) frame->Axes->Visible = true;
      EXPECT_EQ(Numbers(screenTexts->Texts), Numbers(bare->Texts));
    }
    for (const Paper& paper : papers) {
      SCOPED_TRACE(paper.name);
      const int margin = nms_Printer::PageMargin(paper.width, paper.height, 5, nullptr);
      const TRect rect = nms_Printer::PaperRectangle(paper.width, paper.height, margin);
      TTextKeepingCanvas page(paper.width, paper.height, clWhite);
      nms_Printer::DrawPlotOnPage(*plot, page, rect, 300);
      ExpectApart(page.Texts, count);
      // The grid leaves out a label that would meet an axis label: the page without the
      // axes has the same grid labels, so none was left out for them.
      for (cls_Frame* frame : plot->Frames) frame->Axes->Visible = false;
      TTextKeepingCanvas bare(paper.width, paper.height, clWhite);
      nms_Printer::DrawPlotOnPage(*plot, bare, rect, 300);
      for (cls_Frame* frame : plot->Frames) frame->Axes->Visible = true;
      EXPECT_EQ(Numbers(page.Texts), Numbers(bare.Texts));
    }
  }
}
