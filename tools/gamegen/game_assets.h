// game_assets.h -- the game's generated art, fonts and sounds: the drawing
// kit's white discs, half discs and line block exactly, every other sprite
// index painted from its role (shapes only, never a font) at the size,
// frame count and origin the role needs, glyph sheets rendered from a
// packaged TrueType face, and short generated sounds of a distinct pitch
// per role.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/font_writer.h"
#include "tools/datafile/tpag_writer.h"

namespace gamegen {

// The routines that painted an image, a bit each: the art's shape routines
// and the font rasterizer (glyph sheets). A sprite frame carries shape bits
// only.
enum PaintedBy : uint32_t {
  kByEllipse = 1u << 0,
  kByBox = 1u << 1,
  kByLine = 1u << 2,
  kByNoise = 1u << 3,
  kByText = 1u << 8,
};

// Pixels 0xAABBGGRR (red in the low byte), rows top to bottom.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t paintedBy = 0;  // PaintedBy bits of the routines that drew into it
  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct SpriteArt {
  std::string name;
  int xOrigin = 0, yOrigin = 0;
  std::vector<Image> frames;  // all of one size
};
// Sprites 0-71 in index order.
std::vector<SpriteArt> GameSprites();

// The start-up splash in the game's style (the garden's ground and meadow,
// bushes, a fence and a tree, the two gardeners carrying a beam, a sheep),
// shapes only; every pixel opaque.
Image GameSplash(int width, int height);

// Images placed on texture pages of kPageWidth x kPageHeight, in order: one
// page holds every sprite of the game, so sprites of any kind are drawn
// together without the batch changing texture between them.
constexpr int kPageWidth = 4096, kPageHeight = 2048;
struct PackedPages {
  std::vector<Image> pages;
  std::vector<datafile::PageEntry> entries;  // one per packed image, in order
};
PackedPages PackPages(const std::vector<const Image*>& images);

struct FontArt {
  std::string name, face;
  int size = 0;
  Image sheet;
  std::vector<datafile::GlyphRecord> glyphs;
};
// Font 0 (every game text, large) and font 1 (the editor overlay, small),
// rendered from the TrueType file at fontPath.
std::vector<FontArt> GameFonts(const std::string& fontPath);
// Where the packaged face lies.
extern const char* const kDefaultFontPath;

struct SoundArt {
  std::string name;
  bool music = false;          // a looping Ogg Vorbis track
  int musicTrack = -1;         // its position in MusicSounds()
  std::vector<uint8_t> wav;    // the other sounds: a whole WAV file
  float volume = 1.0f;
};
// Sounds 0-122 in index order.
std::vector<SoundArt> GameSounds();
// The sound indices of the looping music tracks, in track order.
const std::vector<int>& MusicSounds();

}  // namespace gamegen
