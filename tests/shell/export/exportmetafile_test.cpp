// The metafile export: its size from the magnification, the failures it logs, and a real
// plot exported and read back by programs we did not write (emf2svg-conv, rsvg-convert),
// compared at pixels with the same plot drawn by the raster canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/Unt_log.h"
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "shell/export/Unt_exportmetafile.h"
#include "tests/support/PlotTestSupport.h"
#include "tests/support/ReaderSupport.h"
#include "tests/support/ScriptedPlotWindow.h"
#include "tests/support/TestSupport.h"

namespace {

using nms_ExportMetafile::ExportMetafile;
using nms_ExportMetafile::MetafileSize;

std::uint32_t U32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// A plot control of 400 x 300 on a raster screen with one frame of the sample data.
class ExportMetafileTest : public ::testing::Test {
protected:
  void SetUp() override {
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("test", nullptr);
    log->CreateOwnLines();
    plot = std::make_unique<cls_Tavrion>(window, log.get());
    cls_Frame* frame = plot->AppendFrame();
    tavtest::LoadDataFile(*frame, tavtest::DataPath("data/plain_two_columns.txt"));
    plot->Paint();
  }
  void TearDown() override { plot.reset(); }

  bool Logged(const std::string& text) const {
    for (std::size_t i = 0; i < log->Lines->Count(); ++i)
      if ((*log->Lines)[i].find(text) != std::string::npos) return true;
    return false;
  }
  cls_Frame* Frame() { return plot->Frames.front(); }

  TRasterCanvas screen{400, 300};
  tavtest::ScriptedPlotWindow window{400, 300, &screen};
  TQtTextMeasurer measurer;
  std::unique_ptr<cls_Log> log;
  std::unique_ptr<cls_Tavrion> plot;
  tavtest::TempDir dir;
};

TEST_F(ExportMetafileTest, SizeIsTheMagnificationTimesThePlot) {
  struct Case {
    int magnification;
    bool ofFrame;
    int width, height;
    bool warned;
    const char* error;
  } cases[] = {
      {5, false, 2000, 1500, false, nullptr},
      {1, false, 400, 300, false, nullptr},
      {0, false, 400, 300, true, nullptr},  // below 1 counts as 1
      {-7, false, 400, 300, true, nullptr},
      {3, true, 0, 0, false, nullptr},  // the frame's own size, filled in below
      {10000000, false, 0, 0, false, "Metafile too large: 4000000000 x 3000000000"},
      {2147483647, true, 0, 0, false, "Metafile too large: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.magnification);
    log->Lines->Clear();
    const cls_Frame* frame = c.ofFrame ? Frame() : nullptr;
    if (c.error != nullptr) {
      try {
        MetafileSize(*plot, frame, c.magnification, log.get());
        ADD_FAILURE() << "accepted";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message.rfind(c.error, 0), 0u) << e.Message;
      }
      continue;
    }
    const auto size = MetafileSize(*plot, frame, c.magnification, log.get());
    EXPECT_EQ(size.Width, c.ofFrame ? c.magnification * Frame()->Width : c.width);
    EXPECT_EQ(size.Height, c.ofFrame ? c.magnification * Frame()->Height : c.height);
    EXPECT_EQ(Logged("MetafileMagnification"), c.warned);
  }
}

// A metafile that cannot be made or written: false, the error's own text in the log, the
// old file as it was.
TEST_F(ExportMetafileTest, FailureIsLoggedAndLeavesTheOldFile) {
  const std::string path = dir.Write("plot.emf", "old");
  EXPECT_FALSE(ExportMetafile(*plot, nullptr, 10000000, path, measurer, log.get()));
  EXPECT_TRUE(Logged("Metafile too large: 4000000000 x 3000000000"));
  EXPECT_EQ(tavtest::ReadFile(path), "old");

  const std::string missing = dir.File("no/plot.emf");
  EXPECT_FALSE(ExportMetafile(*plot, nullptr, 2, missing, measurer, log.get()));
  EXPECT_TRUE(Logged("Cannot create file \"" + missing + "\""));

  std::string bytes;
  EXPECT_TRUE(ExportMetafile(*plot, nullptr, 2, "", measurer, log.get(), &bytes));  // clipboard only
  EXPECT_EQ(U32(bytes, 40), 0x464D4520u);
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), (std::vector<std::string>{"plot.emf"}));
}

// Text keeps its proportion to the plot: the legend's names, in the frame's font, are
// magnification times as tall as on the screen (they once came out that much smaller).
TEST_F(ExportMetafileTest, TextGrowsWithTheMagnification) {
  std::string bytes;
  ASSERT_TRUE(ExportMetafile(*plot, nullptr, 5, "", measurer, log.get(), &bytes));
  const int screenHeight = std::lround(Frame()->Font->Size * 96 / 72.0);
  bool found = false;
  int smallest = 1 << 30;
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += U32(bytes, at + 4)) {
    if (U32(bytes, at) != 82) continue;  // a font record
    const int height = -static_cast<std::int32_t>(U32(bytes, at + 12));
    found = found || height == std::lround(Frame()->Font->Size * 96 * 5 / 72.0);
    smallest = std::min(smallest, height);
  }
  EXPECT_TRUE(found);
  EXPECT_GT(smallest, 2 * screenHeight);  // no font left at the screen's size or below
}

// At the default magnification every pen is wider than one unit: the dotted grid and the
// dashed markers keep their style in the pen records (geometric pens, flat ends), and a
// reader dashes them (emf2svg-conv's dashes grow with the width).
// The grid is set on the frame itself, so that class defaults other tests of this program
// leave behind (a main window applies the option file's) change nothing here: the built-in
// divisions (1) at 100 pixels give a step of 10, no line at all in the view of 5 by 4, while
// 1, 2, 5 give steps of 2 (vertical lines at 2 and 4 on the screen and in the metafile alike).
TEST_F(ExportMetafileTest, StyledPensKeepTheirStyle) {
  cls_Frame* frame = plot->AppendFrame();
  frame->Grid->Visible = true;
  frame->Grid->Vertical.Distance = 100;
  frame->Grid->Vertical.SetDivisionsFromText("1|2|5");
  frame->Grid->LineColor = RGBColor(0, 0, 255);  // the built-in grid colour
  frame->Grid->LineStyle = psDot;
  frame->Grid->LineWeight = 1;
  tavtest::LoadDataFile(*frame, tavtest::DataPath("data/markers.txt"));
  plot->Paint();
  const std::string emf = dir.File("markers.emf"), svg = dir.File("markers.svg");
  ASSERT_TRUE(ExportMetafile(*plot, frame, 5, emf, measurer, log.get()));
  const std::string bytes = tavtest::ReadFile(emf);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pens;  // style, width
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += U32(bytes, at + 4))
    if (U32(bytes, at) == 95) pens.emplace_back(U32(bytes, at + 28), U32(bytes, at + 32));  // a geometric pen
  const auto has = [&](std::uint32_t style, std::uint32_t width) {
    return std::find(pens.begin(), pens.end(), std::pair{style, width}) != pens.end();
  };
  EXPECT_TRUE(has(0x10000, 5));  // the frame's solid lines, round ends
  EXPECT_TRUE(has(0x10201, 5));  // the markers: dashed, flat ends
  EXPECT_TRUE(has(0x10202, 5));  // the grid: dotted
  if (!tavtest::HasReader("emf2svg-conv")) GTEST_SKIP() << "emf2svg-conv is missing (scripts/setup installs it)";
  const tavtest::ReaderRun convert = tavtest::RunReader("emf2svg-conv", {"-i", emf, "-o", svg});
  ASSERT_TRUE(convert.Finished && convert.ExitCode == 0) << convert.Err;
  const std::string text = tavtest::ReadFile(svg);
  EXPECT_NE(text.find("stroke=\"#FF0000\" stroke-width=\"5.0000\" stroke-dasharray=\"25.0000,25.0000\""), std::string::npos);
  EXPECT_NE(text.find("stroke=\"#0000FF\" stroke-width=\"5.0000\" stroke-dasharray=\"5.0000,5.0000\""), std::string::npos);
  EXPECT_NE(text.find("stroke-linecap=\"butt\""), std::string::npos);
}

// The whole plot at magnification 2, converted by emf2svg-conv and rendered by
// rsvg-convert, against the same plot drawn on an 800 x 600 raster canvas.
TEST_F(ExportMetafileTest, RealReadersRenderThePlotAsTheRasterCanvasDraws) {
  for (const char* reader : {"emf2svg-conv", "rsvg-convert"})
    if (!tavtest::HasReader(reader)) GTEST_SKIP() << reader << " is missing (scripts/setup installs it)";
  const std::string emf = dir.File("plot.emf"), svg = dir.File("plot.svg"), png = dir.File("plot.png");
  ASSERT_TRUE(ExportMetafile(*plot, nullptr, 2, emf, measurer, log.get()));
  const std::string bytes = tavtest::ReadFile(emf);
  ASSERT_GT(bytes.size(), 200u);

  // The reader's own account of the records: as many as the header says, the end last.
  const tavtest::ReaderRun convert = tavtest::RunReader("emf2svg-conv", {"-v", "-i", emf, "-o", svg});
  ASSERT_TRUE(convert.Finished);
  ASSERT_EQ(convert.ExitCode, 0) << convert.Err;
  int records = 0;
  std::string last;
  for (std::size_t at = convert.Out.find("U_EMR_"); at != std::string::npos; at = convert.Out.find("\nU_EMR_", at + 1)) {
    const std::size_t begin = convert.Out[at] == '\n' ? at + 1 : at;
    last = convert.Out.substr(begin, convert.Out.find(' ', begin) - begin);
    ++records;
  }
  EXPECT_EQ(static_cast<std::uint32_t>(records), U32(bytes, 52));
  EXPECT_EQ(last, "U_EMR_EOF");

  const tavtest::ReaderRun render = tavtest::RunReader("rsvg-convert", {"-b", "white", "-o", png, svg});
  ASSERT_TRUE(render.Finished);
  ASSERT_EQ(render.ExitCode, 0) << render.Err;
  const QImage rendered = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(rendered.isNull());
  // Bounds are inclusive, and the converter takes their difference as the size.
  EXPECT_EQ(rendered.width(), 799);
  EXPECT_EQ(rendered.height(), 599);

  TRasterCanvas paper(800, 600);
  cls_Foil foil{&paper, TRect{0, 0, 800, 600}, 2.0, true};
  plot->PaintOnFoil(nullptr, &foil);
  const QImage& expected = paper.Image();
  const tavtest::PictureAgreement agreement = tavtest::CompareUniformPixels(expected, rendered, 3, 2, 24);
  EXPECT_GT(agreement.Compared, 20000);
  EXPECT_GT(agreement.Ratio(), 0.98) << agreement.Agreed << " of " << agreement.Compared;

  // The tracks' lines, thin and so left out above: where the raster canvas painted a
  // track's colour, the rendered picture has it too, within a pixel.
  for (const cls_Track* track : Frame()->Tracks) {
    SCOPED_TRACE(track->Name);
    const TColor line = track->LineColor;
    const QRgb colour = qRgb(GetRValue(line), GetGValue(line), GetBValue(line));
    int painted = 0, found = 0;
    for (int y = 1; y < 598; ++y) {
      for (int x = 1; x < 798; ++x) {
        if (expected.pixel(x, y) != colour) continue;
        ++painted;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const QRgb got = rendered.pixel(x + dx, y + dy);
            near = std::abs(qRed(got) - qRed(colour)) < 48 && std::abs(qGreen(got) - qGreen(colour)) < 48 &&
                   std::abs(qBlue(got) - qBlue(colour)) < 48;
          }
        found += near ? 1 : 0;
      }
    }
    EXPECT_GT(painted, 500);
    EXPECT_GT(found, painted * 95 / 100) << found << " of " << painted;
  }
}

}  // namespace
