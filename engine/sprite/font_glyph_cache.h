// font_glyph_cache.h -- the glyph cache of a run-time TrueType font: equal
// cells on one texture, reused least recently used first, into which glyphs
// are rasterised through FreeType when first looked up.
#pragma once

#include <cstdint>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct Texture;
struct QXGlyph2;

// FreeType, started by Font_Init; null until then or when it failed.
extern FT_LibraryRec_* g_FreeTypeLibrary;
// New fonts are anti-aliased (grey levels) while true, 1-bit otherwise.
extern bool g_FontAntialias;
// Starting side of a new font's cache texture.
extern int g_nFontTextureSize;

struct QXFTCacheSlot {
  QXFTCacheSlot* next;
  QXFTCacheSlot* prev;
  QXGlyph2* glyph;  // the glyph resident in the cell, or null
  int x, y;         // the cell's top-left texel
  int frame;        // frame number of the last lookup
};

struct QXFTGlyphCache {
  QXFTCacheSlot* head = nullptr;  // most recently used
  QXFTCacheSlot* tail = nullptr;
  Texture* texture = nullptr;
  int textureId = -1;
  int slotCount = 0;
  FT_FaceRec_* face = nullptr;
  int cellWidth = 0, cellHeight = 0;
  int textureWidth = 0, textureHeight = 0;
  int gapX = 2, gapY = 2;

  // Makes the texture (white, clear) and lays the cells out row by row.
  void Init(int width, int height, int spare, FT_FaceRec_* face, int wanted);
  // The least recently used slot, now holding the glyph rendered into it.
  QXFTCacheSlot* GetLRUSlot(QXGlyph2* glyph, int frame, bool antialias);
  // Moves a slot to the head of the list.
  void Touch(QXFTCacheSlot* slot);
  // Frees the slots (the texture belongs to the texture table).
  void FreeSlots();
};

// Index of the first face of a font file whose style flags (bit 0 italic,
// bit 1 bold) equal style, or -1.
int FindFaceIndex(unsigned char* data, int length, long style);
