// colour.cpp -- colour packing, HSV conversions (single precision) and blends.
#include "engine/core/colour.h"

#include <cmath>

namespace {

// Integer part of x * 255 + 0.5, clamped to a byte.
inline uint32_t ToByte(float x) {
  const float scaled = x * 255.0f + 0.5f;
  // The negated test also catches NaN, which fails every comparison, so the cast below never sees
  // a value it cannot convert.
  if (!(scaled > 0.0f)) return 0;
  if (scaled > 255.0f) return 255;
  return static_cast<uint32_t>(scaled);
}

// Takes a value already scaled to 0-255 and truncates it, so rounding is left to the caller, which
// adds 0.5 first.
inline uint32_t ClampByte(float x) {
  if (!(x > 0.0f)) return 0;
  if (x > 255.0f) return 255;
  return static_cast<uint32_t>(x);
}

}  // namespace

int Color_RGB(int r, int g, int b) {
  return static_cast<int>((static_cast<uint32_t>(r) << 16) | ((static_cast<uint32_t>(g) << 8) & 0xFF00u) |
                          (static_cast<uint32_t>(b) & 0xFFu));
}

int Color_HSV(int h, int s, int v) {
  return static_cast<int>((static_cast<uint32_t>(v) << 16) | ((static_cast<uint32_t>(s) << 8) & 0xFF00u) |
                          (static_cast<uint32_t>(h) & 0xFFu));
}

int Color_RGBToColor(TRGB rgb) { return (rgb.blue << 16) | (rgb.green << 8) | rgb.red; }

int Color_HSVToRGB(THSV hsv) {
  const float s = hsv.saturation / 255.0f;
  const float v = hsv.value / 255.0f;
  float r, g, b;
  if (s == 0.0f) {
    r = g = b = v;
  } else {
    float f = hsv.hue * 6.0f / 255.0f;
    // Hue 255 gives f = 6, which would reach the default case with frac 0 and turn pure red into
    // magenta; resetting f to 0 makes it the same red as hue 0.
    if (hsv.hue * 360.0f / 255.0f == 360.0f) f = 0.0f;
    const int i = static_cast<int>(f);
    const float frac = f - static_cast<float>(i);
    const float p = (1.0f - s) * v;
    const float q = (1.0f - frac * s) * v;
    const float t = (1.0f - (1.0f - frac) * s) * v;
    // Each case is one sixth of the hue circle. Hue 85 at full saturation and value gives i = 2,
    // frac 0 and p = t = 0, which is pure green.
    switch (i) {
      case 0: r = v; g = t; b = p; break;
      case 1: r = q; g = v; b = p; break;
      case 2: r = p; g = v; b = t; break;
      case 3: r = p; g = q; b = v; break;
      case 4: r = t; g = p; b = v; break;
      default: r = v; g = p; b = q; break;
    }
  }
  return static_cast<int>((ToByte(r) << 16) | (ToByte(g) << 8) | ToByte(b));
}

int Color_HSVToColor(THSV hsv) {
  // Swaps the outer bytes and keeps green in place: 0x00FF8000 becomes 0x000080FF.
  const uint32_t rgb = static_cast<uint32_t>(Color_HSVToRGB(hsv));
  return static_cast<int>(((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu));
}

int Color_ColorToHSV(int colour) {
  const int r = colour & 0xFF;
  const int g = (colour >> 8) & 0xFF;
  const int b = (colour >> 16) & 0xFF;
  constexpr float kInv = 1.0f / 255.0f;
  const float rf = r * kInv, gf = g * kInv, bf = b * kInv;
  const float max = std::fmax(rf, std::fmax(gf, bf));
  const float min = std::fmin(rf, std::fmin(gf, bf));
  const float delta = max - min;
  const float s = max != 0.0f ? delta / max : 0.0f;
  float hue = 0.0f;
  // Greys and black keep hue 0; a non-zero s also means delta is non-zero, so the divisions below
  // are defined.
  if (s != 0.0f) {
    if (rf == max)
      hue = static_cast<float>(g - b) * 60.0f / 255.0f / delta;
    else if (gf == max)
      hue = static_cast<float>(b - r) * 60.0f / 255.0f / delta + 120.0f;
    else
      hue = static_cast<float>(r - g) * 60.0f / 255.0f / delta + 240.0f;
    // Only the red branch can go negative, when blue exceeds green: magenta gives -60, stored as
    // 300 degrees.
    if (hue < 0.0f) hue += 360.0f;
  }
  const uint32_t value = ToByte(max);
  const uint32_t saturation = ToByte(s);
  const uint32_t hueByte = ClampByte(hue * 255.0f / 360.0f + 0.5f);
  return static_cast<int>((value << 16) | (saturation << 8) | hueByte);
}

int Color_Merge(int colour1, int colour2, float amount) {
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float byte1 = static_cast<float>((colour1 >> shift) & 0xFF);
    const float byte2 = static_cast<float>((colour2 >> shift) & 0xFF);
    // With bytes 10 and 20 and amount 0.25, the sum 12.5 rounds to 12.
    const long mixed = lrintf(byte2 * amount + byte1 * (1.0f - amount));
    result |= (static_cast<uint32_t>(mixed) & 0xFFu) << shift;
  }
  return static_cast<int>(result);
}
