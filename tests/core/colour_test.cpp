// colour_test.cpp -- colour packing, HSV conversions and blending.
#include "engine/core/colour.h"

#include <gtest/gtest.h>

TEST(Colour, PackingPutsRedAndValueInTheThirdByte) {
  EXPECT_EQ(Color_RGB(0x12, 0x34, 0x56), 0x123456);
  EXPECT_EQ(Color_RGB(0x12, 0x1234, 0x1256), 0x123456);  // g and b kept to a byte
  EXPECT_EQ(Color_HSV(0x56, 0x34, 0x12), 0x123456);
  const TRGB rgb = Color_UnpackRGB(Color_RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(rgb.red, 0x11);
  EXPECT_EQ(rgb.green, 0x22);
  EXPECT_EQ(rgb.blue, 0x33);
  EXPECT_EQ(Color_RGBToColor(rgb), 0x332211);
  const THSV hsv = Color_UnpackHSV(Color_HSV(1, 2, 3));
  EXPECT_EQ(hsv.hue, 1);
  EXPECT_EQ(hsv.saturation, 2);
  EXPECT_EQ(hsv.value, 3);
}

TEST(Colour, HsvToColourOfPrimariesAndGreys) {
  const struct {
    int h, s, v;
    int colour;
  } cases[] = {
      {0, 255, 255, 0x0000FF},   // red
      {85, 255, 255, 0x00FF00},  // green (hue 120 degrees)
      {170, 255, 255, 0xFF0000}, // blue (hue 240 degrees)
      {255, 255, 255, 0x0000FF}, // a full turn is red again
      {42, 0, 128, 0x808080},    // no saturation: grey of the value
      {0, 0, 0, 0x000000},
      {0, 0, 255, 0xFFFFFF},
      {213, 255, 255, 0xFC00FF}, // sector 5 with 3/255 past its start: blue 252
  };
  for (const auto& c : cases) {
    const THSV hsv = Color_UnpackHSV(Color_HSV(c.h, c.s, c.v));
    EXPECT_EQ(Color_HSVToColor(hsv), c.colour) << c.h << "," << c.s << "," << c.v;
  }
  EXPECT_EQ(Color_HSVToRGB(Color_UnpackHSV(Color_HSV(0, 255, 255))), 0xFF0000);
}

TEST(Colour, ColourToHsvOfPrimariesAndGreys) {
  const struct {
    int colour;
    int h, s, v;
  } cases[] = {
      {0x0000FF, 0, 255, 255},   {0x00FF00, 85, 255, 255}, {0xFF0000, 170, 255, 255},
      {0x808080, 0, 0, 128},     {0x000000, 0, 0, 0},      {0xFF00FF, 213, 255, 255},
      {0x7F00FF, 234, 255, 255},  // hue from the blue side, 330 degrees
  };
  for (const auto& c : cases)
    EXPECT_EQ(Color_ColorToHSV(c.colour), Color_HSV(c.h, c.s, c.v)) << std::hex << c.colour;
}

TEST(Colour, HsvRoundTripStaysClose) {
  for (int colour : {0x102030, 0xABCDEF, 0x00FF80, 0x336699, 0xFEDCBA}) {
    const int back = Color_HSVToColor(Color_UnpackHSV(Color_ColorToHSV(colour)));
    for (int shift = 0; shift <= 16; shift += 8)
      EXPECT_NEAR((back >> shift) & 0xFF, (colour >> shift) & 0xFF, 4) << std::hex << colour;
  }
}

TEST(Colour, MergeRoundsHalvesToEven) {
  EXPECT_EQ(Color_Merge(0x0000FF, 0xFF0000, 0.5f), 0x800080);
  EXPECT_EQ(Color_Merge(0x123456, 0xABCDEF, 0.0f), 0x123456);
  EXPECT_EQ(Color_Merge(0x123456, 0xABCDEF, 1.0f), 0xABCDEF);
  EXPECT_EQ(Color_Merge(0x000000, 0x030303, 0.5f), 0x020202);  // 1.5 rounds to 2
  EXPECT_EQ(Color_Merge(0x000000, 0x050505, 0.5f), 0x020202);  // 2.5 rounds to 2
  EXPECT_EQ(Color_Merge(0x000000, 0x0000FF, 2.0f), 0x0000FE);  // 510 kept to its low byte
}
