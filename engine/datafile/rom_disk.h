// rom_disk.h -- the files built into the program: a table of images the
// build draws (the particle shapes and the debug font's glyph sheet) that
// the engine reads in place.
#pragma once

#include <cstddef>
#include <cstdint>

struct Texture;

// The table: u32 count, then per file a u32 size and a u32 offset from the
// table's start; the contents follow. Images in it are "RAW " images
// (u32 width, u32 height, u32 0, then RGBA bytes).
extern const uint8_t* g_pRomDiskTable;

// Files 1 to 14 are the 64 x 64 particle shapes, file 15 the 256 x 128
// glyph sheet of the debug font.
constexpr int kRomDiskDebugFont = 15;

struct RomDisk {
  // Keeps the table (null: no built-in files) and sums its files' sizes.
  static void Init(const uint8_t* table);
  // File n's address and size; null and 0 when n is not below the count.
  static const uint8_t* Load(int n);
  static uint32_t Size(int n);
  // A texture made from file n by the renderer's image loader; null when
  // there is no such file or it is no image.
  // Defined in engine/gfx/rom_disk_texture.cpp: textures belong to gfx, above datafile.
  static Texture* LoadTexture(int n);
  // True when the address lies in the table's files.
  static bool MemoryInRomDisk(const void* address);
  static uint32_t Count();
};
