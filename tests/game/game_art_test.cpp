// game_art_test.cpp -- the generated sprites, every frame painted once: the
// kit's white discs, half discs and line block exactly as before; every
// other sprite at its role's size, frame count and origin, each frame showing
// a shape, drawn by the shape routines only (never from a font's glyphs),
// the frames of a sprite telling themselves apart, and the painting the same
// on every run; the start-up splash painted the same way and written beside
// the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image/image_png.h"
#include "engine/data/load_save.h"
#include "engine/core/memory_manager.h"
#include "tools/gamegen/game_assets.h"
#include "tools/gamegen/game_data_file.h"

namespace {

using namespace gamegen;

// Painted once for the whole program: the cases only read it.
const std::vector<SpriteArt>& Sprites() {
  static const std::vector<SpriteArt> sprites = GameSprites();
  return sprites;
}

uint64_t Fnv(const Image& im) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : im.pixels)
    for (int k = 0; k < 4; ++k) {
      h ^= (p >> (8 * k)) & 255;
      h *= 1099511628211ull;
    }
  return h;
}

// Pixels at least a quarter opaque.
int Shown(const Image& im) {
  int n = 0;
  for (uint32_t p : im.pixels) n += (p >> 24) >= 64;
  return n;
}

TEST(GameArt, TheKitSpritesKeepTheirExactBytes) {
  struct Kit {
    int index;
    uint64_t hash;
  };
  // The white anti-aliased discs (radii 8 to 256), the half discs and the
  // 2x2 line block, as the drawing kit has always had them.
  const Kit kit[] = {{0, 0xc4e8abfa4543d433ull}, {1, 0x0ad464416b2675f3ull},  {2, 0x63f57538b00af683ull},
                     {3, 0xf309964c52de4ef3ull}, {4, 0xd59dc02dc10d6123ull},  {6, 0xdadd7b1304c7c673ull},
                     {8, 0xd1bff7535f219f43ull}, {10, 0xe766f437cc549fd3ull}, {13, 0x5ebeca1d0979aa9bull}};
  for (const Kit& k : kit) {
    const SpriteArt& s = Sprites()[static_cast<size_t>(k.index)];
    ASSERT_EQ(s.frames.size(), 1u) << k.index;
    EXPECT_EQ(Fnv(s.frames[0]), k.hash) << k.index;
  }
}

TEST(GameArt, EverySpriteKeepsItsRolesSizeFramesAndOrigin) {
  struct Role {
    int index;
    const char* name;
    int width, height, frames, xOrigin, yOrigin;
  };
  const Role roles[] = {
      {5, "spr_button_x", 64, 64, 2, 32, 32},         {7, "spr_mushroom_cap", 64, 32, 1, 32, 32},
      {9, "spr_button_z", 64, 64, 2, 32, 32},         {11, "spr_crown_shadow", 256, 256, 4, 128, 128},
      {12, "spr_crown_shadow_frames", 16, 16, 4, 8, 8}, {14, "spr_letter_sheet", 64, 48, 1, 32, 24},
      {15, "spr_sand_patch", 128, 96, 1, 64, 48},     {16, "spr_end_face", 32, 32, 2, 16, 16},
      {17, "spr_log_face", 64, 64, 3, 32, 32},        {18, "spr_bark_strip", 32, 8, 1, 16, 4},
      {19, "spr_end_letter_sheet", 64, 48, 1, 32, 24}, {20, "spr_map_sheet", 64, 48, 4, 32, 24},
      {21, "spr_car", 128, 64, 1, 64, 32},            {22, "spr_barrel_lid", 32, 32, 1, 16, 16},
      {23, "spr_mailbox", 32, 32, 2, 16, 16},         {24, "spr_dig_spot", 128, 128, 1, 64, 64},
      {26, "spr_hammer_head", 48, 24, 2, 24, 12},     {27, "spr_shovel_blade", 32, 40, 1, 16, 0},
      {28, "spr_brush_head", 48, 16, 1, 0, 8},        {32, "spr_saw_blade", 64, 16, 1, 0, 8},
      {33, "spr_log_quarter_start", 16, 26, 1, 0, 13}, {34, "spr_trunk_strip", 32, 64, 2, 16, 0},
      {35, "spr_seed", 16, 16, 1, 8, 8},              {36, "spr_blossom", 64, 64, 3, 32, 32},
      {37, "spr_watering_can", 64, 64, 5, 32, 64},    {39, "spr_leaf_tuft", 64, 64, 1, 32, 64},
      {45, "spr_mouth", 32, 16, 2, 16, 8},            {46, "spr_boulder", 128, 96, 1, 64, 48},
      {47, "spr_leaf", 16, 16, 2, 8, 8},              {48, "spr_sand_patch_round", 128, 96, 1, 64, 48},
      {50, "spr_big_bush", 180, 140, 3, 90, 140},     {51, "spr_bush", 128, 100, 3, 64, 100},
      {52, "spr_iron_fence", 64, 64, 1, 0, 0},        {53, "spr_sign_face", 64, 32, 1, 0, 0},
      {54, "spr_tyre_flat", 64, 64, 1, 32, 32},       {56, "spr_wheel_face", 64, 64, 2, 32, 32},
      {57, "spr_tyre_side", 64, 64, 2, 32, 32},       {58, "spr_kart_bar", 32, 8, 1, 16, 4},
      {59, "spr_letter_screen", 384, 288, 5, 192, 144}, {60, "spr_end_letter_screen", 384, 288, 1, 192, 144},
      {61, "spr_map_screen", 384, 288, 4, 192, 144},  {63, "spr_foundation", 128, 96, 1, 64, 48},
      {64, "spr_rope_band", 16, 32, 1, 8, 16},        {67, "spr_letter_icon", 64, 48, 2, 32, 24},
      {68, "spr_talkie_prompt", 64, 64, 1, 32, 32},   {70, "spr_puppet", 256, 384, 4, 128, 384},
      {71, "spr_puppet_hair", 256, 384, 4, 128, 384},
  };
  ASSERT_EQ(Sprites().size(), 72u);
  for (const Role& r : roles) {
    const SpriteArt& s = Sprites()[static_cast<size_t>(r.index)];
    EXPECT_EQ(s.name, r.name) << r.index;
    ASSERT_EQ(s.frames.size(), static_cast<size_t>(r.frames)) << r.index;
    EXPECT_EQ(s.xOrigin, r.xOrigin) << r.index;
    EXPECT_EQ(s.yOrigin, r.yOrigin) << r.index;
    for (const Image& im : s.frames) {
      EXPECT_EQ(im.width, r.width) << r.index;
      EXPECT_EQ(im.height, r.height) << r.index;
    }
  }
}

// Every frame of every sprite shows a shape (no empty frame: every index
// has one, a small neutral pebble where no role uses it), painted by shape
// routines only; a frame that took a single glyph from the font renderer
// would carry its mark.
TEST(GameArt, EveryFrameShowsAShapePaintedWithoutTheTextRenderer) {
  for (size_t i = 0; i < Sprites().size(); ++i) {
    const SpriteArt& s = Sprites()[i];
    ASSERT_FALSE(s.frames.empty()) << i;
    for (size_t f = 0; f < s.frames.size(); ++f) {
      const Image& im = s.frames[f];
      ASSERT_EQ(im.pixels.size(), static_cast<size_t>(im.width) * im.height) << i;
      EXPECT_NE(im.paintedBy, 0u) << "sprite " << i << " frame " << f << " records no routine";
      EXPECT_EQ(im.paintedBy & kByText, 0u) << "sprite " << i << " frame " << f << " drew text";
      // The letter's goal ticks are the smallest shapes against their frame.
      EXPECT_GE(Shown(im), std::max(3, im.width * im.height / 500)) << "sprite " << i << " frame " << f << " is empty";
    }
  }
  // The record is live: the glyph sheets carry the text renderer's mark.
  std::vector<FontArt> fonts = GameFonts(kDefaultFontPath);
  ASSERT_EQ(fonts.size(), 2u);
  for (const FontArt& font : fonts) EXPECT_NE(font.sheet.paintedBy & kByText, 0u) << font.name;
}

// The frames of a sprite differ from each other (a sway, a step, a map
// quarter, a goal's tick), and the painting is the same on every run,
// whatever rounding mode the caller's thread is in.
TEST(GameArt, FramesDifferWithinASpriteAndEveryRunPaintsTheSameBytes) {
  // A caller left rounding upwards gets the same painting, and its mode back.
  const int mode = std::fegetround();
  std::fesetround(FE_UPWARD);
  const std::vector<SpriteArt> again = GameSprites();
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(mode);
  ASSERT_EQ(again.size(), Sprites().size());
  for (size_t i = 0; i < Sprites().size(); ++i) {
    const SpriteArt& s = Sprites()[i];
    for (size_t a = 0; a < s.frames.size(); ++a) {
      for (size_t b = a + 1; b < s.frames.size(); ++b)
        EXPECT_NE(s.frames[a].pixels, s.frames[b].pixels) << "sprite " << i << " frames " << a << " and " << b;
      EXPECT_EQ(s.frames[a].pixels, again[i].frames[a].pixels) << "sprite " << i << " frame " << a;
    }
  }
}

// Sprites the game tints with the draw colour (bushes, leaf tufts, leaves,
// the mailbox, a lying tyre's layers, the mushroom cap) are painted light,
// so the tint shows its colour; the crown shadow is dark and see-through,
// light enough for the ground pass that darkens it further.
TEST(GameArt, TintedSpritesArePaintedLightAndTheCrownShadowIsSoftAndDark) {
  auto meanOfShown = [](const Image& im, int shift) {
    double sum = 0;
    int n = 0;
    for (uint32_t p : im.pixels)
      if ((p >> 24) >= 128) sum += (p >> shift) & 255, ++n;
    return n ? sum / n : 0.0;
  };
  for (int i : {7, 23, 39, 47, 50, 51, 54})
    for (const Image& im : Sprites()[static_cast<size_t>(i)].frames)
      EXPECT_GT(meanOfShown(im, 8), 150) << "sprite " << i << " is too dark to take a tint";
  for (const Image& im : Sprites()[11].frames) {
    uint32_t peak = 0;
    double light = 0;
    for (uint32_t p : im.pixels) {
      peak = std::max(peak, p >> 24);
      light = std::max(light, double((p >> 8) & 255) * ((p >> 24) > 0));
    }
    EXPECT_GT(peak, 60u);
    EXPECT_LT(peak, 160u);
    EXPECT_LT(light, 60);
    // Soft: the middle the darkest, the corners clear.
    EXPECT_EQ(im.At(0, 0) >> 24, 0u);
    EXPECT_GT(im.At(128, 128) >> 24, 60u);
  }
}

// The splash fills the window opaquely with shapes only, in many colours
// (a picture, not a plain field), and the build wrote those very pixels as
// "splash.png" beside the program, where the view's set-up reads it.
TEST(GameArt, TheSplashIsAnOpaqueShapePaintingWrittenBesideTheProgram) {
  const Image splash = GameSplash(kWindowWidth, kWindowHeight);
  ASSERT_EQ(splash.width, kWindowWidth);
  ASSERT_EQ(splash.height, kWindowHeight);
  EXPECT_NE(splash.paintedBy, 0u);
  EXPECT_EQ(splash.paintedBy & kByText, 0u);
  std::vector<uint32_t> colours;
  for (uint32_t p : splash.pixels) {
    ASSERT_EQ(p >> 24, 255u);
    colours.push_back(p);
  }
  std::sort(colours.begin(), colours.end());
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 1000);

  const std::string path = std::string(TUFFET_GAME_FILE).substr(0, std::string(TUFFET_GAME_FILE).rfind('/')) + "/splash.png";
  int length = 0;
  unsigned char* bytes = LoadSave::_ReadFile(path.c_str(), &length);
  ASSERT_NE(bytes, nullptr) << path;
  int w = 0, h = 0;
  unsigned char* pixels = ReadPNGFile(bytes, length, &w, &h, false);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(w, splash.width);
  ASSERT_EQ(h, splash.height);
  EXPECT_EQ(std::memcmp(pixels, splash.pixels.data(), splash.pixels.size() * 4), 0);
  FreePNGFile();
  MEM_FREE(bytes);
}

}  // namespace
