// Colour arithmetic: conversions between RGB colour values and hue, saturation and
// lightness (HSL), and the lightness and saturation adjustments built on them.
#pragma once
#include <cstdint>

#include "platform/Graphics.h"

// The largest channel value, and the sum of the largest and the smallest channel of white.
inline constexpr double ColorChannelMax = 255.0;
inline constexpr double ColorChannelMax2 = 2 * ColorChannelMax;

// Hue in degrees [0, 360), saturation and lightness in [0, 1].
void RGBToHSL(std::uint8_t red, std::uint8_t green, std::uint8_t blue, double& hue, double& saturation,
              double& lightness);

// Channels are 255 x value truncated toward zero (not rounded).
void HSLToRGB(double hue, double saturation, double lightness, std::uint8_t& red, std::uint8_t& green,
              std::uint8_t& blue);

// One channel of HSLToRGB: `hue` in degrees (folded into 0..360; 360 itself stays 360),
// m1 and m2 the lower and upper channel levels in [0, 1]. The result is 255 x level
// truncated toward zero, held within 0 to 255 for levels outside [0, 1].
std::uint8_t HueToChannel(double m1, double m2, double hue);

// Lightness := lightness - percent / 100, held within 0 to 1: a positive percent darkens,
// a negative one lightens. Reads only the three colour bytes; the result's top byte is 0.
TColor ChangeLightness(TColor color, std::int16_t percent);

// Saturation := saturation - percent / 100, held within 0 to 1: a positive percent greys.
TColor ChangeSaturation(TColor color, std::int16_t percent);
