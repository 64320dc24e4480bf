// background.h -- CBackground, a background resource: a named image drawn
// from a texture-page entry or a texture of its own, with the tileset fields
// that second-generation tilemaps draw from.
#pragma once

#include <cstdint>

#include "engine/gfx/texture_table.h"

class CBitmap32;
class IBitmap;
struct DataChunk;

// Byte size of the background record up to its tile table.
constexpr uint32_t kBackgroundRecordHeader = 20;
constexpr uint32_t kBackgroundTilesetHeader = 64;

class CBackground {
 public:
  CBackground() = default;
  virtual ~CBackground();
  CBackground(const CBackground&) = delete;
  CBackground& operator=(const CBackground&) = delete;

  // Fills the background from the "BGND" record at an image offset; every
  // field, the page entry and the tile table are read within the image.
  // False (background left empty) when any lies outside.
  bool LoadFromChunk(DataChunk& chunk, uint32_t recordOffset);
  bool LoadFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha);
  bool LoadFromFileData(const char* path, const uint8_t* data, int length, bool transparent, bool smooth, bool preload,
                        bool keepAlpha);
  // Raw RGBA pixels (red in byte 0, rows top to bottom), copied.
  bool LoadFromData(const uint8_t* pixels, int width, int height, bool transparent, bool smooth, bool preload,
                    bool keepAlpha);
  // The same pixels in a block of the memory manager, taken over.
  bool LoadFromPixels(uint8_t* pixels, int width, int height, bool transparent, bool smooth, bool preload,
                      bool keepAlpha);
  bool CreateFromBitmap(IBitmap* image, bool transparent, bool smooth, bool preload, bool keepAlpha);
  void CreateColor(int width, int height, uint32_t colour, bool preload);
  void CreateGradient(int width, int height, uint32_t colour1, uint32_t colour2, int kind, bool preload);
  void SetAlphaFromBackground(CBackground* other);
  bool GenerateBitmapData();
  void InitTexture();
  void FreeTexture();
  void InitLocalTPE();
  int64_t GetTexture() const;
  void Assign(CBackground* source);
  IBitmap* GetBitmap24();

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  bool GetTransparent() const { return m_transparent; }
  bool Smooth() const { return m_smooth; }
  bool GetPreload() const { return m_preload; }
  CBitmap32* GetBitmap() const { return m_pBitmap; }
  QXTPageEntry* GetTPE() const { return m_pTPE; }

  void Clear();
  void Free() { delete this; }

  // Drawing (angles in degrees).
  void DrawSimple(float x, float y);
  void Draw(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
  void DrawStretched(float x, float y, float width, float height, uint32_t colour, float alpha);
  void DrawPart(float left, float top, float width, float height, float x, float y, float xscale, float yscale,
                uint32_t colour, float alpha);
  void DrawGeneral(float left, float top, float width, float height, float x, float y, float xscale, float yscale,
                   float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
  void DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float areaLeft,
                 float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

  int m_width = 0, m_height = 0;
  bool m_transparent = false, m_smooth = false, m_preload = false;
  int m_texture = -1;
  CBitmap32* m_pBitmap = nullptr;
  QXTPageEntry* m_pTPE = nullptr;
  bool m_ownsTPE = false;
  int m_tileWidth = 0, m_tileHeight = 0;
  int m_borderX = 0, m_borderY = 0;
  int m_tileColumns = 0;
  int m_framesPerTile = 0;
  int m_tileCount = 0;
  int64_t m_frameTime = 0;
  uint32_t* m_tileTable = nullptr;

 private:
  void ClearTileset();
  void DropOwnedEntry();
  // Texture from the bitmap (preloaded when asked) and the local entry.
  void TextureFromBitmap();
  // Clears and keeps the flags and the size; false (and the red image of the
  // largest texture size made) when the size is past that texture size.
  bool BeginImage(int width, int height, bool transparent, bool smooth, bool preload);
  // The texture and entry of the image made; false when it could not be held.
  bool FinishImage();
  // As BeginImage for an image a script makes (a colour, a gradient): the
  // sides at least 1; a size past kImageMaxAddedPixels is told on the debug
  // console and leaves the background empty (false).
  bool BeginMadeImage(int& width, int& height, bool preload);
  // The texture of the image made; one whose pixels could not be had is
  // told and leaves the background empty.
  void FinishMadeImage();
};
