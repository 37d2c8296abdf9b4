// Colour arithmetic between RGB and HSL, in the written order of operations (results are
// truncated, not rounded, so a round trip can lower a channel by one step).
#include "common/Unt_colors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Hues beyond this many degrees are first reduced exactly, so that folding them by single
// turns stays short and an infinite hue cannot loop forever.
constexpr double LongHue = 1e6;

double FoldHue(double h) {
  // An infinite hue has no angle: it takes the last branch (m1), as a not-a-number does.
  if (std::isinf(h)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(h) > LongHue) h = std::fmod(h, 360.0);
  while (h > 360) h -= 360;
  while (h < 0) h += 360;
  return h;
}

std::uint8_t ToChannel(double level) {
  double v = ColorChannelMax * level;
  if (!(v > 0)) return 0;  // also an IEEE not-a-number
  if (v >= ColorChannelMax) return 255;
  return static_cast<std::uint8_t>(v);  // truncation toward zero
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

TColor ToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return r + 256 * g + 65536 * b; }

}  // namespace

void RGBToHSL(std::uint8_t red, std::uint8_t green, std::uint8_t blue, double& hue, double& saturation,
              double& lightness) {
  const double r = red, g = green, b = blue;
  const double mx = std::max({r, g, b});
  const double mn = std::min({r, g, b});
  lightness = (mx + mn) / ColorChannelMax2;
  if (mx == mn) {
    saturation = 0;
    hue = 0;
    return;
  }
  const double delta = mx - mn;
  saturation = lightness <= 0.5 ? delta / (mx + mn) : delta / (ColorChannelMax2 - (mx + mn));
  if (r == mx)
    hue = 60 * (6 + (g - b) / delta);
  else if (g == mx)
    hue = 60 * (2 + (b - r) / delta);
  else
    hue = 60 * (4 + (r - g) / delta);
  while (hue >= 360) hue -= 360;
}

std::uint8_t HueToChannel(double m1, double m2, double hue) {
  const double h = FoldHue(hue);
  double v;
  if (h < 60)
    v = m1 + (m2 - m1) * h / 60;
  else if (h < 180)
    v = m2;
  else if (h < 240)
    v = m1 + (m2 - m1) * (240 - h) / 60;
  else
    v = m1;
  return ToChannel(v);
}

void HSLToRGB(double hue, double saturation, double lightness, std::uint8_t& red, std::uint8_t& green,
              std::uint8_t& blue) {
  if (saturation == 0) {
    red = green = blue = ToChannel(lightness);
    return;
  }
  const double m2 = lightness <= 0.5 ? lightness * (1 + saturation)
                                     : lightness + saturation - lightness * saturation;
  const double m1 = 2 * lightness - m2;
  red = HueToChannel(m1, m2, hue + 120);
  green = HueToChannel(m1, m2, hue);
  blue = HueToChannel(m1, m2, hue - 120);
}

TColor ChangeLightness(TColor color, std::int16_t percent) {
  double h, s, l;
  RGBToHSL(GetRValue(color), GetGValue(color), GetBValue(color), h, s, l);
  l = Clamp01(l - percent / 100.0);
  std::uint8_t r, g, b;
  HSLToRGB(h, s, l, r, g, b);
  return ToColor(r, g, b);
}

TColor ChangeSaturation(TColor color, std::int16_t percent) {
  double h, s, l;
  RGBToHSL(GetRValue(color), GetGValue(color), GetBValue(color), h, s, l);
  s = Clamp01(s - percent / 100.0);
  std::uint8_t r, g, b;
  HSLToRGB(h, s, l, r, g, b);
  return ToColor(r, g, b);
}
