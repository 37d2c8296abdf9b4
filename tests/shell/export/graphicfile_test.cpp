// Picture files: the format by the file name's own extension, the filter text, the
// messages of success and failure, and the pictures read back by Qt's image reader and by
// programs we did not write (giftext, ImageMagick's identify): exact palettes for few
// colours, a bounded error for a gradient, BMP pixels as they were.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sys/stat.h>
#include <set>
#include <string>
#include <vector>

#include "shell/export/Unt_graphicfile.h"
#include "tests/support/ReaderSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A picture of the colours in stripes of `stripe` columns.
TPixelImage Stripes(int width, int height, const std::vector<TColor>& colours, int stripe = 3) {
  TPixelImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.Pixels.push_back(colours[static_cast<std::size_t>((x / stripe + y) % static_cast<int>(colours.size()))]);
  return image;
}

// Every channel running over the picture: far more than 256 colours.
TPixelImage Gradient(int width, int height) {
  TPixelImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.Pixels.push_back(RGBColor(static_cast<std::uint8_t>(x * 255 / (width - 1)),
                                      static_cast<std::uint8_t>(y * 255 / (height - 1)),
                                      static_cast<std::uint8_t>(((x + y) * 255) / (width + height - 2))));
  return image;
}

QImage ReadWithQt(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  return reader.read().convertToFormat(QImage::Format_RGB32);
}

TColor At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGBColor(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                  static_cast<std::uint8_t>(qBlue(p)));
}

TEST(GraphicFile, FilterIsBuiltOnce) {
  cls_GraphicFile::BuildFilter();
  const std::string expected = "Bitmap (*.bmp)|*.bmp|Graphics Interchange Format (*.gif)|*.gif";
  EXPECT_EQ(GraphicFileFilter, expected);
  cls_GraphicFile::BuildFilter();
  const TPixelImage image = Stripes(2, 2, {clRed});
  cls_GraphicFile file(&image);
  EXPECT_EQ(GraphicFileFilter, expected);
}

TEST(GraphicFile, FormatComesFromTheFileNamesOwnExtension) {
  struct Case {
    const char* name;
    bool saved;
    const char* message;  // the failure's text
  } cases[] = {
      {"plot.bmp", true, nullptr},
      {"plot.Bmp", true, nullptr},
      {"plot.GIF", true, nullptr},
      {"plot.jpg", false, "Save graphic: format not supported, select another filter"},
      {"plot", false, "Save graphic: format not supported, select another filter"},
      {"x.gif/plot", false, "Save graphic: format not supported, select another filter"},  // a folder's name
      {"missing/plot.gif", false, "Cannot create file \""},
  };
  tavtest::TempDir dir;
  ASSERT_EQ(::mkdir(dir.File("x.gif").c_str(), 0700), 0);
  const TPixelImage image = Stripes(6, 4, {clRed, clBlue});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cls_GraphicFile file(&image);
    std::vector<int> stages;
    file.OnProgress = [&](int stage, int, const std::string&) { stages.push_back(stage); };
    const std::string path = dir.File(c.name);
    EXPECT_EQ(file.SaveToFile(path), c.saved);
    if (c.saved) {
      EXPECT_EQ(file.Message, "TBitmap saved in " + path);
      EXPECT_FALSE(ReadWithQt(path).isNull());
      EXPECT_EQ(stages.front(), 0);
    } else {
      EXPECT_EQ(file.Message.rfind(c.message, 0), 0u) << file.Message;
      EXPECT_EQ(tavtest::ReadFile(path), "");
    }
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.back(), 2);
  }
  EXPECT_EQ(tavtest::FilesIn(dir.File("x.gif")), std::vector<std::string>{});
}

TEST(GraphicFile, EmptyPictureIsRefusedAndTheOldFileKept) {
  tavtest::TempDir dir;
  for (const char* name : {"empty.bmp", "empty.gif"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write(name, "old");
    for (const TPixelImage& image : {TPixelImage{}, TPixelImage{0, 5, {}}, TPixelImage{3, 3, {clRed}}}) {
      cls_GraphicFile file(&image);
      EXPECT_FALSE(file.SaveToFile(path));
      EXPECT_EQ(file.Message, "Save graphic: the picture is empty");
      EXPECT_EQ(tavtest::ReadFile(path), "old");
    }
    cls_GraphicFile none(nullptr);
    EXPECT_FALSE(none.SaveToFile(path));
  }
}

// A few colours come back exactly, each pixel as it was, with no other colour in the
// table than the picture's (padded to a power of two).
TEST(GraphicFile, FewColoursKeepAnExactPalette) {
  tavtest::TempDir dir;
  const std::vector<TColor> colours{RGBColor(1, 2, 3), RGBColor(250, 128, 7), RGBColor(17, 200, 99), clWhite,
                                    RGBColor(128, 128, 129), RGBColor(128, 128, 128)};  // the last two one apart
  const TPixelImage image = Stripes(37, 11, colours);
  const std::string path = dir.File("few.gif");
  cls_GraphicFile file(&image);
  ASSERT_TRUE(file.SaveToFile(path));
  const QImage read = ReadWithQt(path);
  ASSERT_EQ(read.width(), 37);
  ASSERT_EQ(read.height(), 11);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 37; ++x) ASSERT_EQ(At(read, x, y), image.At(x, y)) << x << "," << y;

  if (!tavtest::HasReader("giftext")) GTEST_SKIP() << "giftext is missing (scripts/setup installs it)";
  const tavtest::ReaderRun text = tavtest::RunReader("giftext", {"-c", path});
  ASSERT_TRUE(text.Finished);
  ASSERT_EQ(text.ExitCode, 0) << text.Err;
  // The global colour table: "Global Color Map:", a sort flag line, then entries such as
  // "  0: ffh 00h 00h" (index, red, green, blue), several to a line, up to an empty line.
  const std::size_t at = text.Out.find("Global Color Map:");
  ASSERT_NE(at, std::string::npos) << text.Out;
  const std::string section = text.Out.substr(at, text.Out.find("\n\n", at) - at);
  const std::regex entry("([0-9]+): ([0-9a-f]{2})h ([0-9a-f]{2})h ([0-9a-f]{2})h");
  std::set<TColor> table;
  int entries = 0;
  for (std::sregex_iterator m(section.begin(), section.end(), entry), end; m != end; ++m) {
    const auto channel = [&](int n) { return static_cast<std::uint8_t>(std::stoi((*m)[n].str(), nullptr, 16)); };
    EXPECT_EQ(std::stoi((*m)[1].str()), entries);
    table.insert(RGBColor(channel(2), channel(3), channel(4)));
    ++entries;
  }
  EXPECT_EQ(entries, 8);  // six colours in a table of eight
  for (const TColor c : colours) EXPECT_EQ(table.count(c), 1u) << std::hex << c;
}

// A gradient of thousands of colours: at most 256 remain, and the dithered picture stays
// close to the original, pixel by pixel and on average.
TEST(GraphicFile, GradientIsReducedWithABoundedError) {
  tavtest::TempDir dir;
  const TPixelImage image = Gradient(200, 120);
  const std::string path = dir.File("gradient.gif");
  cls_GraphicFile file(&image);
  std::vector<int> percents;
  file.OnProgress = [&](int stage, int percent, const std::string&) {
    if (stage == 1) percents.push_back(percent);
  };
  ASSERT_TRUE(file.SaveToFile(path));
  EXPECT_FALSE(percents.empty());
  const QImage read = ReadWithQt(path);
  ASSERT_EQ(read.width(), 200);
  double total = 0;
  int worst = 0;
  std::set<QRgb> used;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      const TColor want = image.At(x, y), got = At(read, x, y);
      used.insert(read.pixel(x, y));
      for (const auto channel : {GetRValue, GetGValue, GetBValue}) {
        const int error = std::abs(channel(want) - channel(got));
        total += error;
        worst = std::max(worst, error);
      }
    }
  EXPECT_LE(used.size(), 256u);
  EXPECT_GT(used.size(), 128u);  // the palette is put to use
  EXPECT_LT(total / (200 * 120 * 3), 6.0);
  EXPECT_LT(worst, 48);

  if (!tavtest::HasReader("identify")) GTEST_SKIP() << "identify is missing (scripts/setup installs it)";
  const tavtest::ReaderRun identify = tavtest::RunReader("identify", {"-format", "%m %w %h %k", path});
  ASSERT_TRUE(identify.Finished);
  EXPECT_EQ(identify.Out, "GIF 200 120 " + std::to_string(used.size()));
}

TEST(GraphicFile, BitmapKeepsEveryPixel) {
  tavtest::TempDir dir;
  const TPixelImage image = Gradient(101, 7);  // rows not a multiple of 4 bytes
  const std::string path = dir.File("plot.bmp");
  cls_GraphicFile file(&image);
  ASSERT_TRUE(file.SaveToFile(path));
  const QImage read = ReadWithQt(path);
  ASSERT_EQ(read.width(), 101);
  ASSERT_EQ(read.height(), 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 101; ++x) ASSERT_EQ(At(read, x, y), image.At(x, y)) << x << "," << y;

  if (!tavtest::HasReader("identify")) GTEST_SKIP() << "identify is missing (scripts/setup installs it)";
  const tavtest::ReaderRun identify = tavtest::RunReader("identify", {"-format", "%m %w %h", path});
  ASSERT_TRUE(identify.Finished);
  EXPECT_EQ(identify.Out.rfind("BMP", 0), 0u) << identify.Out;  // BMP or BMP3, by its header
  EXPECT_EQ(identify.Out.substr(identify.Out.find(' ')), " 101 7");
  // ImageMagick's reading of one pixel: (94, 85, 93) at (37, 2).
  const tavtest::ReaderRun pixel = tavtest::RunReader(
      "convert", {path, "-format", "%[fx:int(255*p{37,2}.r+0.5)],%[fx:int(255*p{37,2}.g+0.5)],%[fx:int(255*p{37,2}.b+0.5)]",
                  "info:"});
  ASSERT_TRUE(pixel.Finished);
  EXPECT_EQ(pixel.Out, "94,85,93");
}

}  // namespace
