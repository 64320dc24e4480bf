// texture_table.h -- the texture table (stable indices, reused free rows),
// texture-page entries with their drawing forms, embedded images, colour helpers.
#pragma once

#include <cstdint>

struct Texture;

struct TextureTableEntry {
  Texture* texture;
  int16_t width, height;
  float uScale, vScale;
  bool inUse;
  bool shared;  // another row may hold the same texture (GR_Texture_Add)
};

#pragma pack(push, 1)
struct QXTPageEntry {
  int16_t x, y, w, h;      // source rectangle on the page
  int16_t XOffset, YOffset; // target offset inside the untrimmed image
  int16_t CropWidth, CropHeight;  // target size
  int16_t ow, oh;           // untrimmed size
  int16_t tp;               // page; rewritten at load to the texture-table index
};
#pragma pack(pop)
static_assert(sizeof(QXTPageEntry) == 22);

struct EmbeddedImage {
  const char* name;
  QXTPageEntry* entry;
};

extern int tex_numb;
extern bool g_MarkVerts;
extern bool g_createsurfacedepthbuffers;

int AllocTexture();
TextureTableEntry* GR_Texture_Entry(int index);  // null when absent
int GR_Texture_Create_Empty(int width, int height, bool renderTarget, bool explicitFormat, int type);
int GR_Texture_Create(const void* blob, uint32_t size, bool unused, bool scalable);
int GR_Texture_Create_From_File(const void* blob, uint32_t size);
int GR_Texture_Create_And_Fill(int width, int height, const void* bytes, uint32_t size);
int GR_Texture_Create_Bytes(int width, int height, const uint8_t* alpha);
int GR_Texture_Add(Texture* texture, int width, int height);
void GR_Texture_Fill(int index, const uint32_t* pixels);
void GR_Texture_Free(int index);
bool GR_Texture_Exists(int index);
Texture* GR_Texture_Get_Surface(int index);
float GR_Texture_Get_Width(int index);
float GR_Texture_Get_Height(int index);
void GR_Texture_Set(int index);
void GR_Texture_Preload(int index);
void GR_Texture_Set_Priority(int index, int priority);
void GR_Texture_Init();
// Frees the texture of every row in use, then the rows, and empties the
// surface table (its textures are rows of this table).
void GR_Texture_End();
// Shutdown: GR_Texture_End.
void FINALIZE_Graphics_Texture();
// Counts the times the table was emptied (each device start and end): a row
// index or a table texture kept from an earlier count is gone.
int GR_Texture_Generation();

// The debug-font sheet the overlay and the default font draw from (loaded by
// the overlay; null until then). It belongs to this table: freeing its last
// row or ending the table forgets it, so a device started anew loads it again.
extern Texture* g_pDebugFont;

// The "TPAG" chunk: remembers where each entry lies; known entries are the
// only ones a script number may name.
bool TPageEntries_Load(const uint8_t* chunk, uint32_t length, uint8_t* base);
void TPageEntries_RewritePages(int pageCount, const int* pageIndices);
void TPageEntry_Register(QXTPageEntry* entry);    // an entry made at run time
void TPageEntry_Unregister(QXTPageEntry* entry);
QXTPageEntry* TPageEntry_Find(int64_t address);  // null for an unknown number
void TPageEntries_Clear();

enum eTextureValue : int { TV_ILLEGAL = -1, TV_NONE = 0, TV_INDEX = 1, TV_ENTRY = 2 };
// Decodes a script's texture number: an in-use table index, -1 for none, or
// (above 0x4000) the address of a known texture-page entry.
int TextureValue_Decode(int64_t value, int* index, QXTPageEntry** entry);

// Drawing; false when the entry or row is absent.
bool GR_Texture_Draw_Simple(int index, float x, float y);
bool GR_Texture_Draw_Simple(QXTPageEntry* e, float x, float y);
bool GR_Texture_Draw(int index, float xo, float yo, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw(QXTPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_Stretched(int index, float x, float y, float w, float h, uint32_t colour, float alpha);
bool GR_Texture_Draw_Part(int index, float left, float top, float w, float h, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_Part(QXTPageEntry* e, float left, float top, float w, float h, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_Part_Color(int index, float left, float top, float w, float h, float x, float y, float xs, float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool GR_Texture_Draw_Part_Color(QXTPageEntry* e, float left, float top, float w, float h, float x, float y, float xs, float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool GR_Texture_Draw_Pos(QXTPageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, uint32_t colour, float alpha);
bool GR_Texture_Draw_Tiled(int index, float xo, float yo, float x, float y, float xs, float ys, bool htiled, bool vtiled, float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);
bool GR_Texture_Draw_Tiled(QXTPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, bool htiled, bool vtiled, float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);
void DrawIt_Color(Texture* texture, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float uL, float vT, float uR, float vB, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4);

bool EmbeddedImages_Load(const uint8_t* chunk, uint32_t length, uint8_t* base);
EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring);
void EmbeddedImages_Free();

int ConvertAlpha(float alpha);
uint32_t GR_Color_To_D3DColor(uint32_t colour, uint32_t alpha);
uint32_t GR_D3DColor_Change_Alpha(uint32_t colour, uint32_t alpha);
uint32_t GR_RGBA_To_D3DColor(int a, int b, int c, uint32_t alpha);
uint32_t GR_D3DColor_To_Color(uint32_t colour);
uint32_t GR_Color_Merge(uint32_t c1, uint32_t c2, float amount);
