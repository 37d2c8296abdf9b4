/*
 * Tests the colour helpers: RGB to HSL with hue in degrees and saturation and lightness from 0 to
 * 1, HSL back to RGB with truncated channels, and the hue-to-channel step, including its folding
 * of out-of-range and non-finite hues. It also tests the percent changes of lightness and
 * saturation on TColor values. Round trips are exact for pure colours and greys; for other colours
 * each channel may drop by at most one, never rise, because of truncation. Each table-driven case
 * names its input through SCOPED_TRACE.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/Unt_colors.h"

namespace {

struct Rgb {
  int R, G, B;
};

TEST(Colors, RGBToHSLOfPureColoursAndGrey) {
  struct Case {
    Rgb In;
    double Hue, Saturation, Lightness;
  };
  // Lightness is (max + min) / 510, so grey 128 gives 256 / 510, and every grey has hue and
  // saturation 0.
  const Case cases[] = {
      {{255, 0, 0}, 0, 1, 0.5},       {{0, 255, 0}, 120, 1, 0.5},   {{0, 0, 255}, 240, 1, 0.5},
      {{255, 255, 0}, 60, 1, 0.5},    {{255, 0, 255}, 300, 1, 0.5}, {{0, 255, 255}, 180, 1, 0.5},
      {{128, 128, 128}, 0, 0, 256.0 / 510}, {{0, 0, 0}, 0, 0, 0},   {{255, 255, 255}, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.In.R << "," << c.In.G << "," << c.In.B);
    // The outputs start at -1, so a value the function never writes fails the check.
    double h = -1, s = -1, l = -1;
    RGBToHSL(c.In.R, c.In.G, c.In.B, h, s, l);
    EXPECT_DOUBLE_EQ(h, c.Hue);
    EXPECT_DOUBLE_EQ(s, c.Saturation);
    EXPECT_DOUBLE_EQ(l, c.Lightness);
  }
}

TEST(Colors, RGBToHSLUsesTheUpperSaturationFormulaAboveHalfLightness) {
  double h, s, l;
  RGBToHSL(255, 128, 128, h, s, l);  // max + min = 383 > 255
  EXPECT_DOUBLE_EQ(l, 383.0 / 510);
  // Here (max − min) / (510 − (max + min)) = 127 / 127, so the saturation is 1.
  EXPECT_DOUBLE_EQ(s, 127.0 / (510 - 383));
  EXPECT_DOUBLE_EQ(h, 0);
  RGBToHSL(100, 0, 50, h, s, l);  // red is max, blue above green: hue just below 360
  // That is 60 × 5.5 = 330 degrees.
  EXPECT_DOUBLE_EQ(h, 60 * (6 + (0 - 50) / 100.0));
  EXPECT_DOUBLE_EQ(s, 1);
}

TEST(Colors, HSLToRGBTruncatesChannels) {
  struct Case {
    double H, S, L;
    Rgb Out;
  };
  const Case cases[] = {
      {0, 0, 0.5, {127, 127, 127}},    // 127.5 truncated, not rounded
      {0, 0, 1, {255, 255, 255}},      {0, 1, 0.5, {255, 0, 0}},
      {120, 1, 0.5, {0, 255, 0}},      {240, 1, 0.5, {0, 0, 255}},
      {60, 1, 0.5, {255, 255, 0}},     {300, 1, 0.5, {255, 0, 255}},
      {30, 1, 0.5, {255, 127, 0}},     // 255 x 0.5 truncated
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.H << "/" << c.S << "/" << c.L);
    std::uint8_t r, g, b;
    HSLToRGB(c.H, c.S, c.L, r, g, b);
    EXPECT_EQ(r, c.Out.R);
    EXPECT_EQ(g, c.Out.G);
    EXPECT_EQ(b, c.Out.B);
  }
}

TEST(Colors, RoundTripsOfPureColoursAndGreysAreExact) {
  const Rgb cases[] = {{255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0}, {255, 0, 255},
                       {0, 255, 255},   {0, 0, 0},       {255, 255, 255}, {128, 128, 128}, {1, 1, 1},
                       {254, 254, 254}, {77, 77, 77}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.R << "," << c.G << "," << c.B);
    double h, s, l;
    RGBToHSL(c.R, c.G, c.B, h, s, l);
    std::uint8_t r, g, b;
    HSLToRGB(h, s, l, r, g, b);
    EXPECT_EQ(r, c.R);
    EXPECT_EQ(g, c.G);
    EXPECT_EQ(b, c.B);
  }
}

TEST(Colors, RoundTripOfOtherColoursLosesAtMostOneStepPerChannel) {
  const Rgb cases[] = {{200, 100, 50}, {12, 34, 56}, {255, 128, 128}, {10, 250, 130}, {99, 1, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.R << "," << c.G << "," << c.B);
    double h, s, l;
    RGBToHSL(c.R, c.G, c.B, h, s, l);
    std::uint8_t r, g, b;
    HSLToRGB(h, s, l, r, g, b);
    // Truncation can only lose, so each channel must come back as its input or one below.
    for (auto [got, want] : {std::pair<int, int>{r, c.R}, {g, c.G}, {b, c.B}}) {
      EXPECT_LE(got, want);
      EXPECT_GE(got, want - 1);
    }
  }
}

TEST(Colors, HueToChannelFoldsAndTakesItsBranches) {
  struct Case {
    double Hue;
    int Channel;
  };
  // With these levels, m1 gives 0.2 × 255 = 51, m2 gives 0.8 × 255 = 204, and the midpoint 0.5
  // gives 127.5, truncated to 127.
  const double m1 = 0.2, m2 = 0.8;
  const Case cases[] = {
      {0, 51},      // m1 at the start of the rising branch
      {30, 127},    // m1 + 0.6 x 0.5 = 0.5
      {60, 204},    // m2
      {179.9, 204}, // m2
      {210, 127},   // falling branch
      {240, 51},    // m1
      {360, 51},    // 360 stays 360: the last branch
      {720, 51},    // folded to 360
      {390, 127},   // folded to 30
      {-330, 127},  // folded to 30
      {-120, 51},   // folded to 240
      {1e300, 51},  // a very long hue is reduced first and still ends
      {std::numeric_limits<double>::infinity(), 51},
      {std::numeric_limits<double>::quiet_NaN(), 51},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Hue);
    EXPECT_EQ(HueToChannel(m1, m2, c.Hue), c.Channel);
  }
  // 360 is not folded to 0, yet the last branch still gives the same channel.
  EXPECT_EQ(HueToChannel(m1, m2, 360), HueToChannel(m1, m2, 0));
}

TEST(Colors, HueToChannelHoldsLevelsOutsideTheUnitRange) {
  // Levels beyond 0 to 1 are held at the channel's ends: m2 = 1.5 on the m2 branch gives 255, and
  // m1 = −0.5 on the last branch gives 0.
  EXPECT_EQ(HueToChannel(-0.5, 1.5, 100), 255);
  EXPECT_EQ(HueToChannel(-0.5, 1.5, 300), 0);
}

TEST(Colors, ChangeLightnessAndSaturation) {
  struct Case {
    const char* Name;
    TColor (*Change)(TColor, std::int16_t);
    TColor In;
    std::int16_t Percent;
    TColor Out;
  };
  // A positive percent darkens or greys, and a negative one lightens or adds saturation. A change
  // beyond 100 is held at the limit, as the grey case shows.
  const Case cases[] = {
      {"white darkened 100", ChangeLightness, clWhite, 100, clBlack},
      {"red lightened 100", ChangeLightness, clRed, -100, clWhite},
      {"navy lightened 100", ChangeLightness, clNavy, -100, clWhite},
      {"grey lightened 200 is held at white", ChangeLightness, clGray, -200, clWhite},
      {"red darkened 25", ChangeLightness, clRed, 25, RGBColor(127, 0, 0)},
      {"red with 0 keeps", ChangeLightness, clRed, 0, clRed},
      {"red greyed 100", ChangeSaturation, clRed, 100, RGBColor(127, 127, 127)},
      {"lime greyed 100", ChangeSaturation, clLime, 100, RGBColor(127, 127, 127)},
      {"grey given saturation takes hue 0", ChangeSaturation, clGray, -50, RGBColor(191, 64, 64)},
      {"top byte ignored", ChangeLightness, static_cast<TColor>(0x7F0000FF), 0, clRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Change(c.In, c.Percent), c.Out);
  }
}

}  // namespace
