// image_fixtures.h -- builds image files in memory for the codec tests with
// the image libraries themselves, so no binary fixtures are stored.
#pragma once

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A PNG of the given libpng colour type and bit depth; rows hold the packed
// samples exactly as the PNG stores them (16-bit samples big-endian).
struct PNGSpec {
  int width = 1;
  int height = 1;
  int colourType = 2;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<Bytes> rows;
  std::vector<uint8_t> palette;  // RGB triples
  std::vector<uint8_t> paletteAlpha;
  bool greyKey = false;          // a tRNS colour key for grey/RGB images
  uint16_t key[3] = {0, 0, 0};
};
Bytes MakePNG(const PNGSpec& spec);
// A w x h PNG of 1-bit grey zeros: a few hundred kilobytes for any size, so
// the tests of the pixel limits name huge images cheaply.
Bytes ZerosPNG(int w, int h);

// A JPEG of 1 (grey), 3 (RGB) or 4 (CMYK) components at quality 100,
// baseline or in the library's usual progressive scans.
Bytes MakeJPEG(int width, int height, int components, const Bytes& samples, bool progressive = false);

// A GIF: a screen of sw x sh with an optional global map, one image at
// (left, top) of w x h with an optional local map, and an optional graphic
// control block giving the transparent index. Indices are in row order;
// interlaced images are written in the GIF's pass order.
struct GIFSpec {
  int screenWidth = 1;
  int screenHeight = 1;
  std::vector<uint8_t> globalMap;  // RGB triples, a power of two of them
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  std::vector<uint8_t> localMap;
  bool interlaced = false;
  int transparent = -1;
  Bytes indices;
};
Bytes MakeGIF(const GIFSpec& spec);

// Offset of the first chunk of that type in a PNG, or -1.
long FindPNGChunk(const Bytes& png, const char type[4]);
// Rewrites the CRC of the chunk at that offset after its data was changed.
void FixPNGChunkCRC(Bytes& png, long chunkOffset);

void PutBE32(uint8_t* p, uint32_t v);
void PutLE32(uint8_t* p, uint32_t v);
void PutLE16(uint8_t* p, uint16_t v);
