// sprite.h -- the sprite resource CSprite: frames on texture-page entries or
// frame bitmaps, origin, bounding box, cull radius, collision masks; its
// drawing forms and its pixel-exact collision tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/sprite/sprite_rect.h"

class CBitmap32;
class ChunkCursor;
class IBitmap;
struct QXTPageEntry;
struct SWF_Data;
struct SWF_Bitmap;
struct SWF_DictionaryItem;
struct SWF_GradientFillStyleData;
struct SWF_TimelineObject;
class CSkeletonSprite;

// One unpacked collision mask: width x height bytes, row by row, 1 solid.
struct CMask {
  int32_t m_size;
  uint8_t* m_pMaskData;
};

enum eSpriteKind : int32_t { SPRITE_BITMAP = 0, SPRITE_VECTOR = 1, SPRITE_SKELETON = 2 };
enum eSpriteMaskKind : int32_t { MASK_PRECISE = 0, MASK_RECTANGLE = 1, MASK_ELLIPSE = 2, MASK_DIAMOND = 3 };

// The skeleton payload of a kind-2 record, kept in place inside the data file
// for the skeleton runtime.
struct SpriteSkeletonPayload {
  const uint8_t* json;
  uint32_t jsonLength;
  const uint8_t* atlas;
  uint32_t atlasLength;
  const uint8_t* png;
  uint32_t pngLength;
  int32_t textureWidth;
  int32_t textureHeight;
};

// A frame index taken modulo the count, negatives wrapped (-1 is the last).
inline int Sprite_WrapFrame(int frame, int count) {
  if (count <= 0) return frame;
  int r = frame % count;
  return r < 0 ? r + count : r;
}

class CSprite {
 public:
  CSprite();
  virtual ~CSprite();
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;
  // Deletes the sprite.
  static void Free(CSprite* sprite) { delete sprite; }

  // Frees frames, textures, local entries and masks and resets the fields.
  void Clear();
  // Reads one "SPRT" record through a cursor over it (positioned at its
  // first byte); false when the record runs outside the data file.
  bool LoadFromChunk(ChunkCursor& record);

  void SetBoundingBox(const tagQXRECT* rect);  // mode 2 only
  void SetBoundingBoxMode(int mode);
  void ComputeBoundingBox();
  // Texture handle of a frame: -1 without frames or for vector sprites, the
  // texture id of run-time frames, else the address of the page entry.
  int64_t GetTexture(int frame);
  // A new rectangle (MEM_FREE it) of a frame's visible part.
  tagQXRECT* GetBoundingBoxImg(int frame);

  // Textures and local page entries of the frame bitmaps.
  void InitTexture();
  void InitLocalTPE();
  void FreeTexture();

  // Drawing (angles in degrees, colours 0x00BBGGRR).
  void Draw(int frame, float x, float y, float xscale, float yscale, float angle, unsigned colour, float alpha);
  void DrawSimple(int frame, float x, float y);
  void DrawStretched(int frame, float x, float y, float w, float h, unsigned colour, float alpha);
  void DrawPart(int frame, float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                unsigned colour, float alpha);
  void DrawGeneral(int frame, float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                   float angle, unsigned c1, unsigned c2, unsigned c3, unsigned c4, float alpha);
  void DrawTiled(int frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float areaLeft,
                 float areaTop, float areaWidth, float areaHeight, unsigned colour, float alpha);
  void DrawPos(int frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
               unsigned colour, float alpha);

  // ---- run-time frames (sprite_runtime.cpp)
  // An image file of the save area (first) or the bundle cut into frames; a
  // ".json" name tries a skeleton first. False when nothing loads.
  bool LoadFromFile(const char* file, int frames, bool precise, bool removeBackground, bool smooth, bool preload,
                    int xOrigin, int yOrigin, bool ownAlpha);
  // Image bytes recognised by their first bytes (JPEG, GIF, else PNG).
  bool LoadFromImageData(const uint8_t* bytes, int length, int frames, bool precise, bool removeBackground,
                         bool smooth, int xOrigin, int yOrigin, bool ownAlpha);
  // RGBA pixels of the memory manager (red first, rows top down), taken
  // over, cut into frames: at most kImageMaxAddedFrames, the columns left
  // over dropped. False (the sprite left empty) when no frame comes of them.
  bool LoadFromPixels(uint8_t* pixels, int width, int height, int frames, bool precise, bool removeBackground,
                      bool smooth, int xOrigin, int yOrigin, bool ownAlpha);
  // One frame from a bitmap (screen and surface captures); the name stays.
  void CreateFromBitmap(IBitmap* bitmap, bool precise, bool removeBackground, bool smooth, bool preload, int xOrigin,
                        int yOrigin, bool directCopy);
  // Appends a frame stretched to the sprite's size.
  void AddFromBitmap(IBitmap* bitmap, bool removeBackground, bool smooth, bool directCopy);
  // Appends the other sprite's frames stretched to this one's size.
  void AddFromSprite(CSprite* other);
  // Caps each frame's alpha by the intensity of the other's frame i modulo
  // its frame count.
  void SetAlphaFromSprite(CSprite* other);
  // Becomes a copy of a bitmap sprite (name and index stay).
  void Assign(CSprite* other);
  // Reads data-file frames back from their pages into frame bitmaps.
  bool GenerateBitmapData();
  // A new copy of frame n's bitmap (caller deletes), or null.
  CBitmap32* GetBitmap32(int frame);
  // Rebuilds textures, local entries, the box and the masks of the frames.
  void RebuildFrames();

  // ---- vector sprites (vector_sprite.cpp, vector_draw.cpp)
  // Reads length bytes of vector data into the sprite with the given origin;
  // false (the sprite keeps no vector data) for null or damaged data.
  bool BuildSWFData(const uint8_t* data, size_t length, int xOrigin, int yOrigin);
  // A ".qxs" file of the save area (first) or the bundle; false when it is
  // missing or damaged.
  bool LoadFromQXSFile(const char* file, int xOrigin, int yOrigin);
  void ClearSWFData();
  bool HasSWFData() const { return m_pSWF != nullptr; }
  uint32_t SampleGradient(SWF_GradientFillStyleData* gradient, int position);
  void SetupGradientTexture(SWF_GradientFillStyleData* gradient);
  // (bitmap, kind, width, height, data length, alpha length, unused length,
  // data, alpha, palette, JPEG tables, their length, palette length)
  void SetupBitmapTexture(SWF_Bitmap* bitmap, int kind, int width, int height, int dataLength, int alphaLength,
                          int unused, const uint8_t* data, const uint8_t* alpha, const uint8_t* palette,
                          const uint8_t* jpegTables, unsigned jpegTablesLength, unsigned paletteLength);
  void SetupSWFCollisionMasks(const uint8_t* const* runs, const uint32_t* lengths, int count);
  void DrawSWF(int frame, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale, float angle,
               unsigned colour, float alpha);
  void DrawSWFTiled(int frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float areaLeft,
                    float areaTop, float areaWidth, float areaHeight, unsigned colour, float alpha);
  // The point (px, py) inside a fill triangle of the shape with that
  // character id drawn at (x, y) with angle and scales.
  bool Collision(int charId, float x, float y, float angle, float xscale, float yscale, float px, float py);
  // Scripted shapes: charId -1 begins a mask sequence, -2 ends it.
  void DrawShape(int charId, int depth, int clipDepth, float x, float y, float xscale, float yscale, float angle,
                 unsigned colour, unsigned colour2, float alpha);
  void DrawShapeString(int, const char*, float, float, float, float, float, unsigned, unsigned, float) {}
  // Triangles drawn by the last DrawSWF or DrawShape (for tests and benches).
  int m_SWFTrianglesDrawn = 0;

  // Collision masks.
  void UnpackWADMask(int unused);
  void CreateMask();
  void SetCollisionChecking(bool precise);
  void ComputeMask(bool separate, int bboxMode, const tagQXRECT& manual, int kind, int tolerance);
  void TMaskCreate(CMask* merge, CMask* mask, CBitmap32* bitmap, int unused, int kind, int tolerance);
  void FreeMasks();

  // Pixel-exact tests; boxes are the instances' boxes in room coordinates.
  bool PreciseCollision(int frame, tagQXRECT* box, int x, int y, float xscale, float yscale, float angle,
                        CSprite* other, int otherFrame, tagQXRECT* otherBox, int ox, int oy, float oxscale,
                        float oyscale, float oangle);
  bool PreciseCollisionPoint(int frame, tagQXRECT* box, int x, int y, float xscale, float yscale, float angle,
                             int px, int py);
  bool PreciseCollisionRectangle(int frame, tagQXRECT* box, int x, int y, float xscale, float yscale, float angle,
                                 tagQXRECT* rect);
  bool PreciseCollisionEllipse(int frame, tagQXRECT* box, int x, int y, float xscale, float yscale, float angle,
                               tagQXRECT* rect);
  bool PreciseCollisionLine(int frame, tagQXRECT* box, int x, int y, float xscale, float yscale, float angle, int x1,
                            int y1, int x2, int y2);

  // True when the sprite draws from frame bitmaps of its own (no data-file
  // entries, or local entries it owns).
  bool KeepsFrameBitmaps() const { return m_ppTPE == nullptr || m_ownsLocalTPE; }
  // The mask byte of a frame at (column, row) inside the image.
  const uint8_t* MaskOf(int frame) const;

  // Culling switch: off while set (orthographic projections, cursor sprite).
  static bool ms_ignoreCull;

  int32_t m_bboxMode = 0;
  tagQXRECT m_bbox{};
  int32_t m_numb = 0;
  int32_t m_width = 1;
  int32_t m_height = 1;
  int32_t m_xOrigin = 0;
  int32_t m_yOrigin = 0;
  int32_t m_cullRadius = 0;
  bool m_precise = true;
  bool m_rotatedBox = false;
  bool m_maskCreated = false;
  bool m_transparent = true;
  bool m_smooth = false;
  bool m_preload = true;
  bool m_sepMasks = true;
  bool m_ownsLocalTPE = false;
  int32_t m_numLocalTPE = 0;
  QXTPageEntry* m_pLocalTPE = nullptr;  // the local entries, when owned
  int32_t m_numMasks = 0;
  CMask* m_pMasks = nullptr;
  int32_t m_numBitmaps = 0;
  CBitmap32** m_ppBitmaps = nullptr;  // owned
  int32_t m_numTextures = 0;
  int32_t* m_pTextures = nullptr;
  QXTPageEntry** m_ppTPE = nullptr;  // one per frame, or null
  const char* m_pName = nullptr;     // held by the sprite table
  int32_t m_index = 0;
  int32_t m_numWADMasks = 0;
  const uint8_t* m_pWADMaskData = nullptr;
  uint32_t m_WADMaskSize = 0;  // bytes of the packed block, checked at load
  float m_playbackSpeed = 30.0f;
  int32_t m_playbackSpeedType = 0;
  int32_t m_kind = SPRITE_BITMAP;
  // Vector sprites (kind 1): the fill bitmaps' entries and the vector data,
  // both in place inside the data file.
  bool m_swfFromWAD = false;
  int32_t m_numSWFEntries = 0;
  QXTPageEntry** m_ppSWFEntries = nullptr;
  const uint8_t* m_pSWFData = nullptr;
  uint32_t m_SWFDataSize = 0;  // bytes from m_pSWFData to the end of its chunk
  SWF_Data* m_pSWF = nullptr;  // the vector data read, owned
  uint8_t* m_pSWFOwned = nullptr;  // the bytes of a ".qxs" file, owned
  // Skeleton sprites (kind 2): the payload in place, and the skeleton built
  // from it (owned; without data when the documents were refused).
  SpriteSkeletonPayload m_skeleton{};
  CSkeletonSprite* m_pSkeletonSprite = nullptr;

 private:
  int ComputeCullRadius() const;
};

// Vector anti-aliasing: the switch and the fringe level (0..1) the
// drawing built-ins set.
extern bool g_SWF_AA;
extern float g_AA_extrascale;

// Wraps v into [0, m) for m > 0; else v.
float fwrap(float v, float m);
