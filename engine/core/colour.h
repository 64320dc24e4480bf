// colour.h -- packing, converting and blending colours. A colour is
// 0x00BBGGRR (red in the low byte); TRGB and THSV records are packed into
// the low three bytes of an int in memory order (0x00RRGGBB, 0x00VVSSHH).
#pragma once

#include <cstdint>

struct TRGB {
  uint8_t blue, green, red;
};
struct THSV {
  uint8_t hue, saturation, value;  // each 0-255; a hue of 255 is a full turn
};

// The records held in a packed int.
inline TRGB Color_UnpackRGB(int packed) {
  return {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16)};
}
inline THSV Color_UnpackHSV(int packed) {
  return {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16)};
}

// Packed TRGB: (r << 16) | ((g << 8) & 0xFF00) | (b & 0xFF).
int Color_RGB(int r, int g, int b);
// Packed THSV: (v << 16) | ((s << 8) & 0xFF00) | (h & 0xFF).
int Color_HSV(int h, int s, int v);
// The colour of a TRGB.
int Color_RGBToColor(TRGB rgb);
// The packed TRGB of an HSV colour.
int Color_HSVToRGB(THSV hsv);
// The colour of an HSV colour.
int Color_HSVToColor(THSV hsv);
// The packed THSV of a colour.
int Color_ColorToHSV(int colour);
// Per byte: byte2 * amount + byte1 * (1 - amount), rounded to nearest even.
int Color_Merge(int colour1, int colour2, float amount);
