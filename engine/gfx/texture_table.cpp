// texture_table.cpp -- texture table rows, texture-page entries and every way
// an entry or a table texture becomes quads in the vertex batch.
#include "engine/core/byte_order.h"
#include "engine/gfx/texture_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/game_format.h"
#include "engine/core/memory_manager.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"

// Gives GL textures small integer indices in a growable table, and turns a page entry or an index
// plus a transform into batch vertices. An entry names its row through tp, which holds a file page
// number after TPageEntries_Load and a row index once TPageEntries_RewritePages has run, so both
// come before drawing. A draw by entry or index looks up the row, works out corners and texture
// coordinates with the row's scales, then asks the batch for room; a missing row or a refused
// request answers false. Freed rows are reused through s_firstFree until GR_Texture_End empties
// the table.
int tex_numb = 0;
Texture* g_pDebugFont = nullptr;
// While on, quads carry their corner number in bits 0 and 16 of the vertex colour. Those are the
// lowest bits of two separate colour bytes, so a byte changes by at most 1 of 255.
bool g_MarkVerts = false;
bool g_createsurfacedepthbuffers = true;

namespace {
// Each row is its own allocation and only this pointer array is regrown, so a TextureTableEntry
// pointer stays valid while the table grows. It dies in GR_Texture_Init.
TextureTableEntry** s_rows = nullptr;
int s_count = 0, s_capacity = 0;
int s_firstFree = 0;  // no row below it is free
// Goes up each time the table is emptied, so code that kept the number beside an index can tell
// that the index belongs to an earlier table.
int s_generation = 0;

// Entry pointers of the loaded TPAG chunk (sorted) and entries made at run time.
std::vector<QXTPageEntry*> s_entries;
// Kept in order of registration, not sorted, so TPageEntry_Find walks it from end to end.
std::vector<QXTPageEntry*> s_runtimeEntries;
// The raw chunk stays referenced because TPageEntries_RewritePages walks its offset list again. It
// is not copied: the chunk and the data at s_tpagBase must outlive these pointers.
uint8_t* s_tpagChunk = nullptr;
uint32_t s_tpagCount = 0;
uint8_t* s_tpagBase = nullptr;

EmbeddedImage* g_EmbeddedImages = nullptr;
int g_NumEmbeddedImages = 0;


// The one check between an index and a row: negative, past the end and freed indices all give
// null, so callers test only for null.
TextureTableEntry* Row(int index) {
  if (index < 0 || index >= s_count || s_rows[index] == nullptr || !s_rows[index]->inUse) return nullptr;
  return s_rows[index];
}
// Relies on tp already being a row index. Before TPageEntries_RewritePages it is still a page
// number of the file and could name an unrelated row.
TextureTableEntry* RowOf(const QXTPageEntry* e) { return e == nullptr ? nullptr : Row(e->tp); }

// Cuts the fraction off: 0.5 gives 127.5 and so 127. Results outside 0..255 are clamped, and the
// negated test also sends NaN to 0, which a plain a <= 0 would let through to the cast.
uint32_t AlphaByte(float alpha) {
  float a = alpha * 255.0f;
  if (!(a > 0.0f)) return 0;
  if (a > 255.0f) return 255;
  return static_cast<uint32_t>(a);
}
// Same clamping as AlphaByte but rounds to nearest, so 0.5 gives 128 instead of 127. Which of the
// two a draw uses shows in its output, so they are not interchangeable.
uint32_t AlphaByteRounded(float alpha) {
  float a = alpha * 255.0f;
  if (!(a > 0.0f)) return 0;
  if (a > 255.0f) return 255;
  return static_cast<uint32_t>(std::lround(a));
}
// Replaces the top byte of the colour. The alpha must already be 0..255, since higher bits are
// lost in the shift.
uint32_t Colour(uint32_t colour, uint32_t alpha) { return (alpha << 24) | (colour & 0xFFFFFF); }

// Corner ids: top-left 0, top-right bit 0, bottom-right bit 16, bottom-left both.
void Mark(uint32_t* c) {
  if (!g_MarkVerts) return;
  // Both bits are cleared before a corner's own are set; otherwise an odd colour byte would read
  // as a corner number.
  c[0] &= ~0x10001u;
  c[1] = (c[1] & ~0x10001u) | 0x1u;
  c[2] = (c[2] & ~0x10001u) | 0x10000u;
  c[3] = (c[3] & ~0x10001u) | 0x10001u;
}

// One quad: corners top-left, top-right, bottom-right, bottom-left.
bool Quad(Texture* tex, const float* xs, const float* ys, float uL, float vT, float uR, float vB, const uint32_t* c) {
  Vertex24* v = Graphics::AllocQuads(tex, 1);
  // Without room nothing is written, and the false travels up as the answer of the draw call.
  if (v == nullptr) return false;
  const float z = GR_Depth;
  v[0] = {xs[0], ys[0], z, c[0], uL, vT};
  v[1] = {xs[1], ys[1], z, c[1], uR, vT};
  v[2] = {xs[2], ys[2], z, c[2], uR, vB};
  v[3] = {xs[3], ys[3], z, c[3], uL, vB};
  return true;
}

// The corners of the box (l, t)-(r, b) around (x, y), turned by angle
// (radians; below 0.001 not turned), into top-left, top-right, bottom-right,
// bottom-left.
void PlaceBox(float x, float y, float l, float t, float r, float b, float angle, float* px, float* py) {
  if (std::fabs(angle) >= 0.001f) {
    // Screen y grows downwards, so y subtracts the sine term and a positive angle turns the box
    // counter-clockwise as seen. A quarter turn takes the corner 10 right of (x, y) to 10 above
    // it, at (x, y - 10).
    const float c = std::cos(angle), s = std::sin(angle);
    px[0] = x + l * c + t * s; py[0] = y - l * s + t * c;
    px[1] = x + r * c + t * s; py[1] = y - r * s + t * c;
    px[2] = x + r * c + b * s; py[2] = y - r * s + b * c;
    px[3] = x + l * c + b * s; py[3] = y - l * s + b * c;
  } else {
    px[0] = x + l; py[0] = y + t;
    px[1] = x + r; py[1] = y + t;
    px[2] = x + r; py[2] = y + b;
    px[3] = x + l; py[3] = y + b;
  }
}

// Corner positions of a part draw (top-left at x, y).
void PartCorners(float x, float y, float w, float h, float angle, float threshold, float* xs, float* ys) {
  xs[0] = x;
  ys[0] = y;
  // Below the threshold the sine and cosine are left out, which keeps the edges exactly along the
  // axes. The plain part draws pass 0.001, the four-colour ones 0.0001.
  if (std::fabs(angle) >= threshold) {
    float s = std::sin(angle), c = std::cos(angle);
    xs[1] = x + w * c; ys[1] = y - w * s;
    xs[3] = x + h * s; ys[3] = y + h * c;
    // The fourth corner of a parallelogram: top-right plus bottom-left minus top-left, which saves
    // a second rotation.
    xs[2] = xs[1] + xs[3] - x; ys[2] = ys[1] + ys[3] - y;
  } else {
    xs[1] = x + w; ys[1] = y;
    xs[2] = x + w; ys[2] = y + h;
    xs[3] = x; ys[3] = y + h;
  }
}

// left, top, width and height are measured in the uncropped image, while the page stores only the
// crop found at XOffset, YOffset. The part is first cut down to that crop, then placed. A part
// that misses the crop draws nothing and still answers true; false means no row or no batch room.
bool EntryPart(QXTPageEntry* e, float left, float top, float width, float height, float x, float y, float xs, float ys,
               float angle, const uint32_t* colours, float threshold) {
  TextureTableEntry* row = RowOf(e);
  if (row == nullptr) return false;
  float s = std::sin(angle), c = std::cos(angle);
  float startCol, startRow;
  // The part starts in the cropped-off margin, so the margin is skipped and the drawing position
  // moves along with it. With XOffset 10, left 4 and width 20, d is 6: width becomes 14 and, at
  // angle 0 and scale 1, x moves right by 6.
  if (left < e->XOffset) {
    float d = e->XOffset - left;
    width -= d;
    x += std::trunc(c * xs * d);
    y -= std::trunc(s * ys * d);
    startCol = 0;
  } else {
    startCol = left - e->XOffset;
  }
  if (top < e->YOffset) {
    float d = e->YOffset - top;
    height -= d;
    x += std::trunc(s * xs * d);
    y += std::trunc(c * ys * d);
    startRow = 0;
  } else {
    startRow = top - e->YOffset;
  }
  // Cuts the far side to the crop as well: CropWidth 32 with startCol 20 leaves 12 columns, even
  // if 20 were asked for. A start beyond the crop makes this negative, which the next test
  // catches.
  float w = std::min(width, e->CropWidth - startCol);
  float h = std::min(height, e->CropHeight - startRow);
  if (w <= 0 || h <= 0) return true;
  float cx[4], cy[4];
  PartCorners(x, y, w * xs, h * ys, angle, threshold, cx, cy);
  // Page texels per crop pixel, for an image stored at another size than it is drawn. With w 64
  // and CropWidth 128 the ratio is 0.5, so startCol 20 begins 10 texels into the entry. A zero
  // crop size must not reach the division.
  float rx = e->CropWidth != 0 ? static_cast<float>(e->w) / e->CropWidth : 1.0f;
  float ry = e->CropHeight != 0 ? static_cast<float>(e->h) / e->CropHeight : 1.0f;
  float uL = (e->x + startCol * rx) * row->uScale, uR = (e->x + (startCol + w) * rx) * row->uScale;
  float vT = (e->y + startRow * ry) * row->vScale, vB = (e->y + (startRow + h) * ry) * row->vScale;
  uint32_t cols[4] = {colours[0], colours[1], colours[2], colours[3]};
  Mark(cols);
  return Quad(row->texture, cx, cy, uL, vT, uR, vB, cols);
}

// The row counterpart of EntryPart. Nothing is cut to the row's size, so a part reaching past it
// gets texture coordinates past it, and the corners are not marked.
bool RowPart(int index, float left, float top, float w, float h, float x, float y, float xs, float ys, float angle,
             const uint32_t* colours, float threshold) {
  TextureTableEntry* row = Row(index);
  if (row == nullptr) return false;
  float cx[4], cy[4];
  PartCorners(x, y, w * xs, h * ys, angle, threshold, cx, cy);
  return Quad(row->texture, cx, cy, left * row->uScale, top * row->vScale, (left + w) * row->uScale,
              (top + h) * row->vScale, colours);
}

// The scales come from the texture's real size, not from the width and height given. An image 100
// wide held in a texture 128 wide gets uScale 1/128, so its right edge lies at 100/128.
void FillRow(TextureTableEntry* row, Texture* t, int width, int height) {
  row->texture = t;
  row->width = static_cast<int16_t>(width);
  row->height = static_cast<int16_t>(height);
  row->uScale = (t != nullptr && t->width > 0) ? 1.0f / t->width : 1.0f;
  row->vScale = (t != nullptr && t->height > 0) ? 1.0f / t->height : 1.0f;
  row->inUse = true;
  row->shared = false;
}

// A row just taken holds the new texture; without one (no room for its
// record) the row stays free and the answer is -1.
int FillNewRow(int index, Texture* t, int width, int height) {
  if (t == nullptr) {
    // AllocTexture has already moved s_firstFree past this row. Without lowering it again the row
    // would be free but never found.
    s_firstFree = std::min(s_firstFree, index);
    return -1;
  }
  FillRow(s_rows[index], t, width, height);
  return index;
}
}  // namespace

// Answers an index whose row is not yet marked in use. The caller must fill it, or lower
// s_firstFree again as FillNewRow does, before the next allocation. -1 means the table is full or
// memory ran out.
int AllocTexture() {
  // Rows below s_firstFree are all in use, so the search starts there.
  for (int i = s_firstFree; i < s_count; ++i)
    if (!s_rows[i]->inUse) {
      s_firstFree = i + 1;
      return i;
    }
  if (s_count == INT16_MAX) return -1;  // page entries name rows in 16 bits
  if (s_count == s_capacity) {
    // Capacity goes 64, 128, 256 and so on, capped at 32767, the most rows the table may have.
    const int grown = std::min<int>(INT16_MAX, std::max(64, s_capacity * 2));
    auto* rows = static_cast<TextureTableEntry**>(MEM_REALLOC(s_rows, sizeof(TextureTableEntry*) * static_cast<size_t>(grown)));
    // The old array and its capacity stay in place when growing fails, so the existing rows remain
    // usable.
    if (rows == nullptr) return -1;
    s_rows = rows;
    s_capacity = grown;
  }
  auto* row = static_cast<TextureTableEntry*>(MEM_ALLOC_CLEAR(sizeof(TextureTableEntry)));
  if (row == nullptr) return -1;
  // The row is stored before the count is raised, since loops over s_count read every s_rows[i]
  // without a null test.
  s_rows[s_count] = row;
  tex_numb = ++s_count;
  // The search found no free row and the new one is being handed out, so the first possibly free
  // position is past the end.
  s_firstFree = s_count;
  return s_count - 1;
}

TextureTableEntry* GR_Texture_Entry(int index) { return Row(index); }

int GR_Texture_Create_Empty(int width, int height, bool renderTarget, bool explicitFormat, int type) {
  int index = AllocTexture();
  if (index < 0) return -1;
  int flags = 0;
  if (renderTarget) flags = TEX_RENDER_TARGET | (g_createsurfacedepthbuffers ? TEX_DEPTH : 0) | (explicitFormat ? TEX_EXPLICIT_FORMAT : 0);
  // Type 1 and 2 pick the surface formats, and any other value, such as the 4 passed by
  // GR_Texture_Create_Bytes, means TF_RGBA8.
  int format = type == 1 ? TF_SURFACE_A : (type == 2 ? TF_SURFACE_B : TF_RGBA8);
  return FillNewRow(index, Graphics::CreateTexture(width, height, 1, flags, format), width, height);
}

int GR_Texture_Create(const void* blob, uint32_t size, bool, bool scalable) {
  int index = AllocTexture();
  if (index < 0) return -1;
  ImageInfo info{};
  Texture* t = Graphics::CreateTextureFromFile(blob, size, &info, TF_RGBA8, scalable);
  return FillNewRow(index, t, info.width, info.height);
}

int GR_Texture_Create_From_File(const void* blob, uint32_t size) { return GR_Texture_Create(blob, size, false, false); }

// Takes raw pixels or an image file and tells them apart by size alone: exactly width x height x 4
// bytes, so 16384 for 64 x 64, is read as pixels. The row keeps the caller's size in both cases,
// not the one decoded from the file.
int GR_Texture_Create_And_Fill(int width, int height, const void* bytes, uint32_t size) {
  int index = AllocTexture();
  if (index < 0) return -1;
  ImageInfo info{};
  Texture* t;
  // Multiplied in 64 bits because 65536 x 16384 x 4 is 2^32, which would wrap to 0 in 32 bits.
  if (static_cast<uint64_t>(size) == static_cast<uint64_t>(width) * height * 4)
    t = Graphics::CreateTextureFromData(static_cast<const uint32_t*>(bytes), width, height, &info, TF_RGBA8);
  else
    t = Graphics::CreateTextureFromFile(bytes, size, &info, TF_RGBA8, false);
  return FillNewRow(index, t, width, height);
}

// Makes a white texture from one alpha byte per pixel: 0x80 becomes 0x80FFFFFF, so the vertex
// colour alone decides the tint.
int GR_Texture_Create_Bytes(int width, int height, const uint8_t* alpha) {
  size_t n = static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0);
  // The extra 4 bytes keep the request above zero when the image is empty.
  auto* px = static_cast<uint32_t*>(MEM_ALLOC(n * 4 + 4));
  if (px == nullptr) return -1;
  for (size_t i = 0; i < n; ++i) px[i] = (static_cast<uint32_t>(alpha[i]) << 24) | 0xFFFFFF;
  int index = GR_Texture_Create_Empty(width, height, false, false, 4);
  if (index >= 0) Graphics::CopySurface(s_rows[index]->texture, 0, width, height, px);
  MEM_FREE(px);
  return index;
}

// Adds a row for an existing texture, which the table then owns: it is freed with the last row
// that holds it.
int GR_Texture_Add(Texture* texture, int width, int height) {
  int index = AllocTexture();
  if (index < 0) return -1;
  FillRow(s_rows[index], texture, width, height);
  // Must follow FillRow, which clears the flag. The new row is marked even when no other row holds
  // the texture; GR_Texture_Free then searches and finds none.
  for (int i = 0; i < s_count; ++i)
    if (s_rows[i]->inUse && s_rows[i]->texture == texture) s_rows[i]->shared = true;
  // Overrides the scales from FillRow, so here texture coordinates run 0..1 over the size given,
  // whatever size the texture reports.
  s_rows[index]->uScale = width != 0 ? 1.0f / width : 1.0f;
  s_rows[index]->vScale = height != 0 ? 1.0f / height : 1.0f;
  return index;
}

// The pixel array must cover the row's width x height, which are the sizes passed on.
void GR_Texture_Fill(int index, const uint32_t* pixels) {
  TextureTableEntry* row = Row(index);
  if (row != nullptr) Graphics::CopySurface(row->texture, 0, row->width, row->height, pixels);
}

void GR_Texture_Free(int index) {
  TextureTableEntry* row = Row(index);
  if (row == nullptr) return;
  // A texture another row still holds stays (the debug font's sheet serves
  // the overlay and the default font): it goes with its last row.
  bool shared = false;
  // The shared flag only says that a search is worth making. It stays set on a row whose partners
  // have gone, so the search decides, and unshared rows skip it.
  for (int i = 0; i < s_count && !shared && row->shared; ++i)
    shared = i != index && s_rows[i] != nullptr && s_rows[i]->inUse && s_rows[i]->texture == row->texture;
  if (!shared) {
    // The debug font pointer is dropped only when the texture itself goes; while another row holds
    // the sheet it stays valid.
    if (row->texture == g_pDebugFont) g_pDebugFont = nullptr;
    Graphics::FreeTexture(row->texture);
  }
  row->texture = nullptr;
  row->inUse = false;
  row->shared = false;
  s_firstFree = std::min(s_firstFree, index);
}

bool GR_Texture_Exists(int index) { return Row(index) != nullptr; }
Texture* GR_Texture_Get_Surface(int index) {
  TextureTableEntry* row = Row(index);
  return row != nullptr ? row->texture : nullptr;
}
// Answers the share of the texture the image fills, not pixels: 100 in a texture 128 wide gives
// 0.78. A missing row answers 1.
float GR_Texture_Get_Width(int index) {
  TextureTableEntry* row = Row(index);
  return row != nullptr ? row->width * row->uScale : 1.0f;
}
float GR_Texture_Get_Height(int index) {
  TextureTableEntry* row = Row(index);
  return row != nullptr ? row->height * row->vScale : 1.0f;
}
void GR_Texture_Set(int index) { Graphics::SetTexture(g_DefaultTextureStage, GR_Texture_Get_Surface(index)); }
void GR_Texture_Preload(int index) { Graphics::PreLoadTexture(GR_Texture_Get_Surface(index)); }
void GR_Texture_Set_Priority(int index, int priority) { Graphics::SetTexturePriority(GR_Texture_Get_Surface(index), priority); }

// Frees the row records but not their textures, which GR_Texture_End releases beforehand. Calling
// it on a filled table would lose the textures.
void GR_Texture_Init() {
  for (int i = 0; i < s_count; ++i) MEM_FREE(s_rows[i]);
  if (s_rows != nullptr) MEM_FREE(s_rows);
  s_rows = nullptr;
  s_count = tex_numb = 0;
  s_capacity = s_firstFree = 0;
  ++s_generation;
}

int GR_Texture_Generation() { return s_generation; }

void GR_Texture_End() {
  // Surfaces hold rows of this table: their records go with the rows.
  GR_Surface_FreeAll();
  // Rows may share one texture (the debug font serves the overlay and the
  // default font): each texture is freed once.
  std::vector<Texture*> freed;
  for (int i = 0; i < s_count; ++i) {
    if (!s_rows[i]->inUse) continue;
    Texture* t = s_rows[i]->texture;
    if (t != nullptr && std::find(freed.begin(), freed.end(), t) != freed.end()) continue;
    freed.push_back(t);
    Graphics::FreeTexture(t);
  }
  g_pDebugFont = nullptr;
  GR_Texture_Init();
}

void FINALIZE_Graphics_Texture() { GR_Texture_End(); }

// Entries are used in place, as pointers into the data at base. Run-time entries are left alone.
// The answer is false, with no loaded entries, when the chunk cannot hold its count.
bool TPageEntries_Load(const uint8_t* chunk, uint32_t length, uint8_t* base) {
  s_entries.clear();
  if (chunk == nullptr || length < 4) return false;
  uint32_t count = ReadU32(chunk);
  // Caps the count at what the chunk can hold: a length of 20 leaves room for 4 offsets after the
  // count word.
  if (count > (length - 4) / 4) count = (length - 4) / 4;
  s_tpagChunk = const_cast<uint8_t*>(chunk);
  s_tpagCount = count;
  s_tpagBase = base;
  s_entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = ReadU32(chunk + 4 + 4 * i);
    if (offset != 0) s_entries.push_back(reinterpret_cast<QXTPageEntry*>(base + offset));
  }
  // TPageEntry_Find searches by halving and needs the addresses in order. The file's order remains
  // available through s_tpagChunk.
  std::sort(s_entries.begin(), s_entries.end());
  return true;
}

// Turns each entry's page number into a table index, in place: with pageIndices {5, 6}, a tp of 1
// becomes 6. It must run once per load, because a second pass would take the indices for page
// numbers.
void TPageEntries_RewritePages(int pageCount, const int* pageIndices) {
  if (s_tpagChunk == nullptr) return;
  for (uint32_t i = 0; i < s_tpagCount; ++i) {
    uint32_t offset = ReadU32(s_tpagChunk + 4 + 4 * i);
    if (offset == 0) continue;
    auto* e = reinterpret_cast<QXTPageEntry*>(s_tpagBase + offset);
    int16_t p = e->tp;
    if (p < 0 || p >= pageCount) {
      dbg_csol->Output("what!!!!\n");
      continue;
    }
    // A -1 in pageIndices survives the mask and the cast as -1, which Row turns into null, so
    // draws of that entry answer false.
    e->tp = static_cast<int16_t>(pageIndices[p] & 0xFFFF);
  }
}

// Keeps the pointer only, and skips entries already known from the file or an earlier call. The
// owner must unregister an entry before releasing its memory, or TPageEntry_Find would go on
// accepting the address.
void TPageEntry_Register(QXTPageEntry* entry) {
  if (entry != nullptr && TPageEntry_Find(reinterpret_cast<intptr_t>(entry)) == nullptr) s_runtimeEntries.push_back(entry);
}
void TPageEntry_Unregister(QXTPageEntry* entry) {
  auto it = std::find(s_runtimeEntries.begin(), s_runtimeEntries.end(), entry);
  if (it != s_runtimeEntries.end()) s_runtimeEntries.erase(it);
}

// The number is only compared with known addresses and never dereferenced, so any value may be
// asked about.
QXTPageEntry* TPageEntry_Find(int64_t address) {
  auto* p = reinterpret_cast<QXTPageEntry*>(static_cast<intptr_t>(address));
  auto it = std::lower_bound(s_entries.begin(), s_entries.end(), p);
  if (it != s_entries.end() && *it == p) return p;
  for (QXTPageEntry* e : s_runtimeEntries)
    if (e == p) return p;
  return nullptr;
}

void TPageEntries_Clear() {
  s_entries.clear();
  s_entries.shrink_to_fit();
  s_runtimeEntries.clear();
  s_runtimeEntries.shrink_to_fit();
  s_tpagChunk = s_tpagBase = nullptr;
  s_tpagCount = 0;
}

int TextureValue_Decode(int64_t value, int* index, QXTPageEntry** entry) {
  if (index != nullptr) *index = -1;
  if (entry != nullptr) *entry = nullptr;
  // The range is tested on the 64-bit value before the cast; otherwise 0x100000001 would be cut
  // down to row 1.
  if (value >= 0 && value < s_count && Row(static_cast<int>(value)) != nullptr) {
    if (index != nullptr) *index = static_cast<int>(value);
    return TV_INDEX;
  }
  if (value == -1) return TV_NONE;
  // Indices in use were answered above, so a freed or unused index ends as illegal, here or after
  // the failed search. The outputs then still hold -1 and null.
  if (value > 0x4000) {
    // The number is only taken as an entry when it is the address of one we know.
    QXTPageEntry* e = TPageEntry_Find(value);
    if (e == nullptr) return TV_ILLEGAL;
    if (entry != nullptr) *entry = e;
    if (index != nullptr) *index = e->tp;
    return TV_ENTRY;
  }
  return TV_ILLEGAL;
}

bool GR_Texture_Draw_Simple(QXTPageEntry* e, float x, float y) {
  TextureTableEntry* row = RowOf(e);
  if (row == nullptr) return false;
  // Written into the entry itself, so every later draw of it sees a crop size of 1 as well.
  if (e->CropWidth == 0) e->CropWidth = 1;
  if (e->CropHeight == 0) e->CropHeight = 1;
  uint32_t c = Colour(0xFFFFFF, AlphaByte(GR_Draw_Get_Alpha()));
  uint32_t cols[4] = {c, c, c, c};
  Mark(cols);
  float l = x + e->XOffset, t = y + e->YOffset, r = l + e->CropWidth, b = t + e->CropHeight;
  const float xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
  return Quad(row->texture, xs, ys, e->x * row->uScale, e->y * row->vScale, (e->x + e->w) * row->uScale,
              (e->y + e->h) * row->vScale, cols);
}

bool GR_Texture_Draw_Simple(int index, float x, float y) {
  TextureTableEntry* row = Row(index);
  if (row == nullptr) return false;
  uint32_t c = Colour(0xFFFFFF, AlphaByte(GR_Draw_Get_Alpha()));
  uint32_t cols[4] = {c, c, c, c};
  Mark(cols);
  float r = x + row->width, b = y + row->height;
  const float xs[4] = {x, r, r, x}, ys[4] = {y, y, b, b};
  return Quad(row->texture, xs, ys, 0, 0, row->width * row->uScale, row->height * row->vScale, cols);
}

bool GR_Texture_Draw(QXTPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha) {
  TextureTableEntry* row = RowOf(e);
  if (row == nullptr) return false;
  uint32_t c = Colour(colour, AlphaByte(alpha));
  uint32_t cols[4] = {c, c, c, c};
  Mark(cols);
  if (e->CropWidth == 0) e->CropWidth = 1;
  if (e->CropHeight == 0) e->CropHeight = 1;
  // The origin is given in the uncropped image, so the crop's offset is taken off. With xo 16 and
  // XOffset 4 the crop's left edge lies 12 scaled pixels left of x.
  float ox = xo - e->XOffset, oy = yo - e->YOffset;
  float l = -ox * xs, t = -oy * ys, r = (e->CropWidth - ox) * xs, b = (e->CropHeight - oy) * ys;
  float px[4], py[4];
  PlaceBox(x, y, l, t, r, b, angle, px, py);
  return Quad(row->texture, px, py, e->x * row->uScale, e->y * row->vScale, (e->x + e->w) * row->uScale,
              (e->y + e->h) * row->vScale, cols);
}

bool GR_Texture_Draw(int index, float xo, float yo, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha) {
  TextureTableEntry* row = Row(index);
  if (row == nullptr) return false;
  if (row->width == 0 || row->height == 0) {
    // A row without a size is drawn as 8 x 8, and 8 x 0.125 = 1 spans the whole texture. The
    // values stay in the row for later draws.
    row->width = row->height = 8;
    row->uScale = row->vScale = 0.125f;
  }
  uint32_t c = Colour(colour, AlphaByte(alpha));
  uint32_t cols[4] = {c, c, c, c};
  float l = -xo * xs, t = -yo * ys, r = (row->width - xo) * xs, b = (row->height - yo) * ys;
  float px[4], py[4];
  PlaceBox(x, y, l, t, r, b, angle, px, py);
  return Quad(row->texture, px, py, 0, 0, row->width * row->uScale, row->height * row->vScale, cols);
}

bool GR_Texture_Draw_Stretched(int index, float x, float y, float w, float h, uint32_t colour, float alpha) {
  TextureTableEntry* row = Row(index);
  if (row == nullptr) return false;
  uint32_t c = Colour(colour, AlphaByte(alpha));
  const uint32_t cols[4] = {c, c, c, c};
  const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
  return Quad(row->texture, xs, ys, 0, 0, row->width * row->uScale, row->height * row->vScale, cols);
}

bool GR_Texture_Draw_Part(QXTPageEntry* e, float left, float top, float w, float h, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha) {
  uint32_t c = Colour(colour, AlphaByte(alpha));
  const uint32_t cols[4] = {c, c, c, c};
  return EntryPart(e, left, top, w, h, x, y, xs, ys, angle, cols, 0.001f);
}
bool GR_Texture_Draw_Part(int index, float left, float top, float w, float h, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha) {
  uint32_t c = Colour(colour, AlphaByte(alpha));
  const uint32_t cols[4] = {c, c, c, c};
  return RowPart(index, left, top, w, h, x, y, xs, ys, angle, cols, 0.001f);
}
bool GR_Texture_Draw_Part_Color(QXTPageEntry* e, float left, float top, float w, float h, float x, float y, float xs, float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  uint32_t a = AlphaByteRounded(alpha);
  const uint32_t cols[4] = {Colour(c1, a), Colour(c2, a), Colour(c3, a), Colour(c4, a)};
  return EntryPart(e, left, top, w, h, x, y, xs, ys, angle, cols, 0.0001f);
}
bool GR_Texture_Draw_Part_Color(int index, float left, float top, float w, float h, float x, float y, float xs, float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  uint32_t a = AlphaByte(alpha);
  const uint32_t cols[4] = {Colour(c1, a), Colour(c2, a), Colour(c3, a), Colour(c4, a)};
  return RowPart(index, left, top, w, h, x, y, xs, ys, angle, cols, 0.0001f);
}

bool GR_Texture_Draw_Pos(QXTPageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, uint32_t colour, float alpha) {
  TextureTableEntry* row = RowOf(e);
  if (row == nullptr) return false;
  uint32_t c = Colour(colour, AlphaByte(alpha));
  uint32_t cols[4] = {c, c, c, c};
  Mark(cols);
  const float xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
  return Quad(row->texture, xs, ys, e->x * row->uScale, e->y * row->vScale, (e->x + e->w) * row->uScale,
              (e->y + e->h) * row->vScale, cols);
}

// Tiling fills the room rectangle in g_roomExtents; the four area arguments are not used. With
// neither direction tiled it becomes one unrotated GR_Texture_Draw.
bool GR_Texture_Draw_Tiled(QXTPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, bool htiled, bool vtiled, float, float, float, float, uint32_t colour, float alpha) {
  TextureTableEntry* row = RowOf(e);
  if (row == nullptr) return false;
  if (xs < 0.0001f || ys < 0.0001f) return true;
  // Through a camera that is not a plain 2D one the room rectangle bounds
  // nothing the projection shows, so the image is drawn once.
  if (g_isVireo) {
    const CCamera* camera = g_CM.GetActiveCamera();
    if (camera != nullptr && !camera->Is2D()) htiled = vtiled = false;
  }
  if (!htiled && !vtiled) return GR_Texture_Draw(e, xo, yo, x, y, xs, ys, 0.0f, colour, alpha);
  float left = static_cast<float>(g_roomExtents[0]), top = static_cast<float>(g_roomExtents[1]);
  float right = static_cast<float>(g_roomExtents[2]), bottom = static_cast<float>(g_roomExtents[3]);
  // The step is the full uncropped size, while each quad covers only the crop, so the cropped-off
  // margins stay as gaps between tiles.
  float tw = e->ow * xs, th = e->oh * ys;
  if (tw <= 0 || th <= 0) return true;
  float sx = x, sy = y;
  int cols = 1, rows = 1;
  if (htiled) {
    // Starts at least one tile or so before the room while keeping the pattern aligned to x: with
    // left 0, tw 64 and x 100, fmod gives 36 and sx is -28. For a negative x fmod is negative too
    // and the start moves up to one tile further left.
    sx = left - tw + std::fmod(x - left, tw);
    // The width in tiles rounded up, plus 2 for the early start: a room 640 wide with tiles of 64
    // gives 703 / 64 + 2, cut to 12 columns. From -28 they reach 740.
    cols = static_cast<int>((tw - 1 + (right - left)) / tw + 2);
  }
  if (vtiled) {
    sy = top - th + std::fmod(y - top, th);
    rows = static_cast<int>((th - 1 + (bottom - top)) / th + 2);
  }
  uint32_t c = Colour(colour, AlphaByte(alpha));
  // Tiled corner ids: bottom-left 0, top-left bit 0, top-right bit 16, bottom-right both.
  uint32_t cBL = c, cTL = c, cTR = c, cBR = c;
  if (g_MarkVerts) {
    cBL &= ~0x10001u;
    cTL = (c & ~0x10001u) | 1u;
    cTR = (c & ~0x10001u) | 0x10000u;
    cBR = c | 0x10001u;
  }
  float uL = e->x * row->uScale, uR = (e->x + e->w) * row->uScale, vT = e->y * row->vScale, vB = (e->y + e->h) * row->vScale;
  float w = e->CropWidth * xs, h = e->CropHeight * ys;
  int block = Graphics::GetMaxDynamicVertexCount();
  // A quad counts as two triangles of 3 vertices, so the limit is brought down to a multiple of 6.
  if (block > 6) block -= block % 6;
  int total = cols * rows, done = 0;
  Vertex24* v = nullptr;
  int room = 0;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      if (room == 0) {
        // Quads are requested in blocks and the last request takes only what is left: 250 tiles at
        // 100 quads a block ask for 100, 100 and 50. No reserved quad stays unwritten.
        int want = std::min(block / 6, total - done);
        v = Graphics::AllocQuads(row->texture, want);
        if (v == nullptr) return false;
        room = want;
      }
      // Triangles bottom-left, top-left, top-right and top-right, bottom-right, bottom-left.
      float l = sx + e->XOffset * xs + i * tw, t = sy + e->YOffset * ys + j * th;
      v[0] = {l, t + h, GR_Depth, cBL, uL, vB};
      v[1] = {l, t, GR_Depth, cTL, uL, vT};
      v[2] = {l + w, t, GR_Depth, cTR, uR, vT};
      v[3] = {l + w, t + h, GR_Depth, cBR, uR, vB};
      v += 4;
      --room;
      ++done;
    }
  }
  return true;
}

bool GR_Texture_Draw_Tiled(int index, float xo, float yo, float x, float y, float xs, float ys, bool htiled, bool vtiled, float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) {
  TextureTableEntry* row = Row(index);
  if (row == nullptr) return false;
  int w = row->width, h = row->height;
  int tw = static_cast<int>(w * xs), th = static_cast<int>(h * ys);
  // The steps are whole pixels. A step of 0 would divide by zero in the remainder below and keep
  // the loops from ending; negative scales also stop here.
  if (tw < 1 || th < 1) return true;
  uint32_t c = Colour(colour, AlphaByteRounded(alpha));
  float ur = w * row->uScale, vb = h * row->vScale;
  auto starts = [](float pos, bool tiled, int size, float areaStart) {
    int s = static_cast<int>(std::lround(pos));
    if (tiled) {
      // Brings the start to a tile edge at or below 0, then steps it up to the last tile still
      // touching the area. With pos 100 and size 64 it goes 36, then -28; for an area starting at
      // 200 it ends at 164.
      s %= size;
      if (s > 0) s -= size;
      while (s + size < areaStart) s += size;
    }
    return s;
  };
  int x0 = starts(x, htiled, tw, areaLeft), y0 = starts(y, vtiled, th, areaTop);
  for (int ty = y0; ty < areaTop + areaHeight; ty += th) {
    for (int tx = x0; tx < areaLeft + areaWidth; tx += tw) {
      auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLEFAN, row->texture, 24, 4));
      if (v == nullptr) return false;
      float l = tx - xo * xs, t = ty - yo * ys, r = tx + (w - xo) * xs, b = ty + (h - yo) * ys;
      v[0] = {l, t, GR_Depth, c, 0, 0};
      v[1] = {r, t, GR_Depth, c, ur, 0};
      v[2] = {r, b, GR_Depth, c, ur, vb};
      v[3] = {l, b, GR_Depth, c, 0, vb};
      // An untiled direction makes one pass only, and none at all when its start already lies past
      // the area's far edge.
      if (!htiled) break;
    }
    if (!vtiled) break;
  }
  return true;
}

// Colours are used exactly as given, alpha included, and corners are not marked. A refused batch
// request goes unreported.
void DrawIt_Color(Texture* texture, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float uL, float vT, float uR, float vB, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4) {
  const float xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
  const uint32_t cols[4] = {c1, c2, c3, c4};
  Quad(texture, xs, ys, uL, vT, uR, vB, cols);
}

// The earlier table is released first, so a chunk of another version or too short leaves no
// images. Names and entries point into the data at base, which must outlive the table.
bool EmbeddedImages_Load(const uint8_t* chunk, uint32_t length, uint8_t* base) {
  EmbeddedImages_Free();
  if (chunk == nullptr || length < 8 || ReadU32(chunk) != 1) return false;
  uint32_t count = ReadU32(chunk + 4);
  // Each record takes 8 bytes after an 8-byte head, so a length of 40 allows at most 4 records.
  if (count > (length - 8) / 8) count = (length - 8) / 8;
  g_EmbeddedImages = static_cast<EmbeddedImage*>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(EmbeddedImage) * (count > 0 ? count : 1)));
  g_NumEmbeddedImages = static_cast<int>(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t name = ReadU32(chunk + 8 + 8 * i), entry = ReadU32(chunk + 12 + 8 * i);
    g_EmbeddedImages[i].name = name != 0 ? reinterpret_cast<const char*>(base + name) : nullptr;
    g_EmbeddedImages[i].entry = entry != 0 ? reinterpret_cast<QXTPageEntry*>(base + entry) : nullptr;
  }
  return true;
}

// The first match in file order wins. With substring set, the given name may lie anywhere inside
// the stored one. The pointer is good until EmbeddedImages_Free or the next load.
EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < g_NumEmbeddedImages; ++i) {
    const char* n = g_EmbeddedImages[i].name;
    if (n == nullptr) continue;
    if (substring ? std::strstr(n, name) != nullptr : std::strcmp(n, name) == 0) return &g_EmbeddedImages[i];
  }
  return nullptr;
}

void EmbeddedImages_Free() {
  if (g_EmbeddedImages != nullptr) MEM_FREE(g_EmbeddedImages);
  g_EmbeddedImages = nullptr;
  g_NumEmbeddedImages = 0;
}

int ConvertAlpha(float alpha) { return static_cast<int>(AlphaByte(alpha)); }
uint32_t GR_Color_To_D3DColor(uint32_t colour, uint32_t alpha) { return (alpha << 24) | (colour & 0xFFFFFF); }
uint32_t GR_D3DColor_Change_Alpha(uint32_t colour, uint32_t alpha) { return (alpha << 24) | (colour & 0xFFFFFF); }
// The first argument lands in bits 16 to 23 and the third in the lowest byte: (1, 2, 3, 255) gives
// 0xFF010203. The masks keep a value over 255 from spilling into its neighbour.
uint32_t GR_RGBA_To_D3DColor(int a, int b, int c, uint32_t alpha) {
  return (alpha << 24) | ((a & 255u) << 16) | ((b & 255u) << 8) | (c & 255u);
}
uint32_t GR_D3DColor_To_Color(uint32_t colour) { return colour; }
// Blends byte by byte, from c1 at amount 0 to c2 at amount 1, and leaves the top byte 0, so the
// caller adds alpha. The amount must lie in 0..1, as results are masked, not clamped. In the
// default rounding mode halves go to the even number: 0 and 255 at 0.5 give 128.
uint32_t GR_Color_Merge(uint32_t c1, uint32_t c2, float amount) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    float v = static_cast<float>((c2 >> shift) & 255) * amount + static_cast<float>((c1 >> shift) & 255) * (1.0f - amount);
    out |= (static_cast<uint32_t>(std::nearbyint(v)) & 255u) << shift;
  }
  return out;
}
