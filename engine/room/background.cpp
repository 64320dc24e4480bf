// background.cpp -- CBackground: loading from the data file, image files and
// pixels, solid colours and gradients, copies, read-back of a page entry
// into a bitmap, and the drawing forms.
#include "engine/room/background.h"

#include <algorithm>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/texture.h"
#include "engine/image/bitmap.h"
#include "engine/image/bitmap32.h"
#include "engine/image/image_decode.h"
#include "engine/image/image_limits.h"

namespace {
// Holds one background image and draws it, either through a texture-page entry or through a
// texture number. An entry read from the data file is borrowed; one built here from a bitmap is
// owned, registered and freed again. The run-time loading paths go through BeginImage, then a new
// m_pBitmap, then TextureFromBitmap, which uploads the pixels and wraps the texture in a local
// entry. GenerateBitmapData goes the other way, from a borrowed entry to a bitmap and texture of
// its own. The drawing forms prefer the entry and use m_texture only when there is none.
constexpr float kDegToRad = 0.017453292f;
}  // namespace

CBackground::~CBackground() { Clear(); }

void CBackground::ClearTileset() {
  m_tileWidth = m_tileHeight = m_borderX = m_borderY = m_tileColumns = m_framesPerTile = m_tileCount = 0;
  m_frameTime = 0;
  m_tileTable = nullptr;
}

// Frees the entry only when this background made it, unregistering it before its memory goes. A
// borrowed data-file entry keeps its pointer, so callers that want it gone must null m_pTPE
// themselves.
void CBackground::DropOwnedEntry() {
  if (m_ownsTPE && m_pTPE != nullptr) {
    TPageEntry_Unregister(m_pTPE);
    MEM_FREE(m_pTPE);
  }
  if (m_ownsTPE) m_pTPE = nullptr;
  m_ownsTPE = false;
}

// Releases what the background owns and zeroes the tileset fields. The size, the three flags and a
// borrowed entry pointer stay, so each caller sets or resets those it needs.
void CBackground::Clear() {
  delete m_pBitmap;
  m_pBitmap = nullptr;
  DropOwnedEntry();
  FreeTexture();
  ClearTileset();
}

bool CBackground::LoadFromChunk(DataChunk& chunk, uint32_t recordOffset) {
  Clear();
  // Clear leaves a borrowed entry in place; without this a record that fails below would keep the
  // entry of an earlier load.
  m_pTPE = nullptr;
  ChunkCursor top(chunk, 0, chunk.imageLength);
  ChunkCursor rec = top.At(recordOffset, kBackgroundRecordHeader);
  rec.U32();  // the name belongs to the table
  bool transparent = rec.S32() != 0, smooth = rec.S32() != 0, preload = rec.S32() != 0;
  uint32_t entryOffset = rec.U32();
  // The entry is used in place inside the data image, not copied, so the image must outlive this
  // background. An offset of 0 means the record has no entry.
  auto* entry =
      entryOffset != 0 ? reinterpret_cast<QXTPageEntry*>(rec.Range(entryOffset, sizeof(QXTPageEntry))) : nullptr;
  if (!rec.Ok()) return false;
  // A record that ends right after its 20-byte header counts as format 0 and has no tileset part.
  int format = rec.Remaining() >= 4 ? rec.S32() : 0;
  // The values go into locals first and reach the members only after the last check, so a bad
  // record leaves the tileset fields zeroed.
  if (g_isVireo && format >= 2) {
    int tw = rec.S32(), th = rec.S32(), bx = rec.S32(), by = rec.S32(), cols = rec.S32(), frames = rec.S32(),
        count = rec.S32();
    rec.Skip(4);
    int64_t frameTime = static_cast<int64_t>(rec.U64());
    // The tile table holds count x frames words, all inside the image.
    uint32_t* table = nullptr;
    if (rec.Ok()) {
      if (count < 0 || frames < 0) {
        rec.Fail("negative tile count", rec.Position());
      } else {
        // Both factors are known to be non-negative here, and in 64 bits neither the product nor
        // its fourfold can overflow. With count 3 and frames 2 the table is 6 words, so 24 bytes
        // must remain.
        uint64_t words = static_cast<uint64_t>(count) * static_cast<uint64_t>(frames);
        if (words * 4 > rec.Remaining()) rec.Fail("tile table past the end", rec.Position());
        else table = reinterpret_cast<uint32_t*>(rec.Bytes(static_cast<uint32_t>(words * 4)));
      }
    }
    if (!rec.Ok()) return false;
    m_tileWidth = tw;
    m_tileHeight = th;
    m_borderX = bx;
    m_borderY = by;
    m_tileColumns = cols;
    m_framesPerTile = frames;
    m_tileCount = count;
    m_frameTime = frameTime;
    // The table also stays inside the data image and is never freed here; ClearTileset just
    // forgets the pointer.
    m_tileTable = table;
  }
  m_transparent = transparent;
  m_smooth = smooth;
  m_preload = preload;
  m_pTPE = entry;
  m_ownsTPE = false;
  m_width = entry != nullptr ? entry->ow : 0;
  m_height = entry != nullptr ? entry->oh : 0;
  return true;
}

bool CBackground::LoadFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha) {
  int length = 0;
  unsigned char* data = nullptr;
  // The save area is asked first, so a saved file hides a bundled one of the same name.
  if (LoadSave::SaveFileExists(path)) data = LoadSave::ReadSaveFile(path, &length);
  else if (LoadSave::BundleFileExists(path)) data = LoadSave::ReadBundleFile(path, &length);
  if (data == nullptr) return false;
  const bool ok = LoadFromFileData(path, data, length, transparent, smooth, preload, keepAlpha);
  MEM_FREE(data);
  return ok;
}

bool CBackground::LoadFromFileData(const char* path, const uint8_t* data, int length, bool transparent, bool smooth,
                                   bool preload, bool keepAlpha) {
  int w = 0, h = 0;
  // Decoding comes before anything is cleared: when it gives no pixels, LoadFromPixels is not
  // called and the background keeps its present image.
  uint8_t* px = Image_DecodeAdded(Image_KindOf(data, length), data, length, &w, &h);
  const bool ok = px != nullptr && LoadFromPixels(px, w, h, transparent, smooth, preload, keepAlpha);
  if (!ok) dbg_csol->Output("Failed to decode background data in %s\n", path != nullptr ? path : "");
  return ok;
}

bool CBackground::LoadFromData(const uint8_t* pixels, int width, int height, bool transparent, bool smooth,
                               bool preload, bool keepAlpha) {
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  // Multiplied as size_t because the byte count can pass the range of int: 32768 x 32768 pixels
  // take 4 GiB.
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // LoadFromPixels takes over the block it is given, so the caller's pixels must be copied to a
  // block of the memory manager first.
  auto* copy = static_cast<uint8_t*>(MEM_ALLOC(bytes));
  if (copy == nullptr) return false;
  std::memcpy(copy, pixels, bytes);
  return LoadFromPixels(copy, width, height, transparent, smooth, preload, keepAlpha);
}

bool CBackground::BeginImage(int width, int height, bool transparent, bool smooth, bool preload) {
  Clear();
  m_transparent = transparent;
  m_smooth = smooth;
  m_preload = preload;
  m_width = width;
  m_height = height;
  const int limit = Graphics::GetMaxTextureSize();
  if (m_width <= limit && m_height <= limit) return true;
  dbg_csol->Output("Error creating background: image width or height exceeds maximum texture size of %d\n", limit);
  // Each side is cut down separately. With a limit of 8192, a 10000 x 500 image becomes a red one
  // of 8192 x 500.
  m_width = std::min(m_width, limit);
  m_height = std::min(m_height, limit);
  m_pBitmap = new CBitmap32(m_width, m_height, 0xFF0000FFu);
  return false;
}

bool CBackground::FinishImage() {
  TextureFromBitmap();
  return m_pBitmap != nullptr && m_pBitmap->IsValid();
}

bool CBackground::LoadFromPixels(uint8_t* pixels, int width, int height, bool transparent, bool smooth, bool preload,
                                 bool keepAlpha) {
  // The pixel block belongs to this method from the call on, so it must be freed here when
  // BeginImage refuses the size and no bitmap takes it.
  if (BeginImage(width, height, transparent, smooth, preload))
    m_pBitmap = CBitmap32::FromPixels(pixels, width, height, transparent, smooth, keepAlpha);
  else
    MEM_FREE(pixels);
  return FinishImage();
}

// A null image still empties the background. The image passed in is not freed here and stays the
// caller's.
bool CBackground::CreateFromBitmap(IBitmap* image, bool transparent, bool smooth, bool preload, bool keepAlpha) {
  if (image == nullptr) {
    Clear();
    return false;
  }
  if (BeginImage(image->GetWidth(), image->GetHeight(), transparent, smooth, preload))
    m_pBitmap = new CBitmap32(image, transparent, smooth, keepAlpha);
  return FinishImage();
}

// The sides are references so that the caller builds its bitmap with the corrected values: 0 x -5
// becomes 1 x 1. A false result means either no bitmap (too many pixels) or the red one from
// BeginImage, and FinishMadeImage handles both.
bool CBackground::BeginMadeImage(int& width, int& height, bool preload) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!Image_CheckSize(width, height, kImageMaxAddedPixels)) {
    Clear();
    m_preload = preload;
    m_width = m_height = 0;
    return false;
  }
  return BeginImage(width, height, false, false, preload);
}

void CBackground::CreateColor(int width, int height, uint32_t colour, bool preload) {
  if (BeginMadeImage(width, height, preload)) m_pBitmap = new CBitmap32(width, height, colour);
  FinishMadeImage();
}

void CBackground::CreateGradient(int width, int height, uint32_t colour1, uint32_t colour2, int kind, bool preload) {
  if (BeginMadeImage(width, height, preload)) m_pBitmap = new CBitmap32(width, height, colour1, colour2, kind);
  FinishMadeImage();
}

void CBackground::FinishMadeImage() {
  // No bitmap means that BeginMadeImage refused the size and has already emptied the background.
  if (m_pBitmap == nullptr) return;
  if (!m_pBitmap->IsValid()) {
    Image_RefuseOutOfMemory(m_width, m_height);
    Clear();
    m_width = m_height = 0;
    return;
  }
  // The size is taken from the bitmap before the upload because InitLocalTPE copies m_width and
  // m_height into the entry.
  m_width = m_pBitmap->GetWidth();
  m_height = m_pBitmap->GetHeight();
  TextureFromBitmap();
}

void CBackground::SetAlphaFromBackground(CBackground* other) {
  // Both sides need their pixels in memory. A background loaded from the data file has them only
  // after GenerateBitmapData.
  if (other == nullptr || m_pBitmap == nullptr || other->m_pBitmap == nullptr) {
    dbg_csol->Output("Both bitmaps need to be duplicated first\n");
    return;
  }
  m_pBitmap->SetAlphaFromBitmap(other->m_pBitmap);
  // The change was made in the bitmap only, so the texture has to be built again to show it.
  TextureFromBitmap();
}

// The texture must come first, since the local entry stores its number.
void CBackground::TextureFromBitmap() {
  InitTexture();
  InitLocalTPE();
}

// The old texture is freed even when there is no valid bitmap to replace it; m_texture is then -1,
// the normal state of a background that draws from a data-file page.
void CBackground::InitTexture() {
  FreeTexture();
  if (m_pBitmap == nullptr || !m_pBitmap->IsValid()) return;
  Bitmap32Pixels* px = m_pBitmap->GetData();
  m_texture = GR_Texture_Create_And_Fill(m_pBitmap->GetWidth(), m_pBitmap->GetHeight(), px->data,
                                         static_cast<uint32_t>(px->length));
  if (m_preload) GR_Texture_Preload(m_texture);
}

void CBackground::FreeTexture() {
  if (m_texture >= 0) GR_Texture_Free(m_texture);
  m_texture = -1;
}

// Rebuilds the owned entry, as its texture number may have changed. Without a texture no entry is
// made and m_pTPE stays null.
void CBackground::InitLocalTPE() {
  if (m_pTPE != nullptr && !m_ownsTPE) return;  // a data-file entry is in use
  DropOwnedEntry();
  if (m_texture < 0) return;
  auto* e = static_cast<QXTPageEntry*>(MEM_ALLOC_CLEAR(sizeof(QXTPageEntry)));
  const auto w = static_cast<int16_t>(m_width), h = static_cast<int16_t>(m_height);
  *e = {0, 0, w, h, 0, 0, w, h, w, h, static_cast<int16_t>(m_texture)};
  m_pTPE = e;
  m_ownsTPE = true;
  TPageEntry_Register(e);
}

// The result has two forms: the entry's address as an integer when there is an entry, otherwise
// the texture number, which is -1 when there is no texture.
int64_t CBackground::GetTexture() const {
  if (m_pTPE != nullptr) return static_cast<int64_t>(reinterpret_cast<intptr_t>(m_pTPE));
  return m_texture;
}

// Clearing comes before the checks, so a null source, or the background itself, leaves it without
// an image. Background_Assign returns early for equal indices and does not get here.
void CBackground::Assign(CBackground* source) {
  Clear();
  if (source == nullptr || source == this) return;
  m_width = source->m_width;
  m_height = source->m_height;
  m_transparent = source->m_transparent;
  m_smooth = source->m_smooth;
  m_preload = source->m_preload;
  m_pTPE = nullptr;
  m_ownsTPE = false;
  // Only a borrowed entry may be shared. An owned one is freed by its source, so the copy builds
  // its own from the duplicated bitmap below.
  if (source->m_pTPE != nullptr && !source->m_ownsTPE) m_pTPE = source->m_pTPE;  // shared data-file entry
  if (source->m_pBitmap != nullptr) m_pBitmap = new CBitmap32(source->m_pBitmap);
  InitTexture();
  InitLocalTPE();
}

// Null while no pixels are held in memory, as after LoadFromChunk.
IBitmap* CBackground::GetBitmap24() { return m_pBitmap != nullptr ? m_pBitmap->CreateBitmap24() : nullptr; }

// Copies the entry's pixels out of its texture page and moves the background onto a texture of its
// own. False when a bitmap already exists, there is no entry, or a step fails; the old entry then
// stays in use.
bool CBackground::GenerateBitmapData() {
  if (m_pBitmap != nullptr || m_pTPE == nullptr) return false;
  QXTPageEntry* e = m_pTPE;
  TextureTableEntry* row = GR_Texture_Entry(e->tp);
  if (row == nullptr || row->texture == nullptr) return false;
  // Set by the call below when the page pixels have to be released afterwards, which each later
  // way out must do.
  bool release = false;
  const uint32_t* page = _GetCPUSideTextureData(row->texture, &release);
  if (page == nullptr) return false;
  const int pageW = row->texture->width, pageH = row->texture->height;
  // The factor by which the page holds the image smaller; a page entry
  // whose source is not smaller than its target counts as 1.
  int s = e->w > 0 ? e->CropWidth / e->w : 1;
  if (s < 1) s = 1;
  const int w = std::max(1, e->ow / s), h = std::max(1, e->oh / s);
  // Cleared memory matters because the entry may cover only part of the image; pixels outside it
  // stay zero, which is fully transparent.
  auto* px = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(w) * h * 4));
  if (px == nullptr) {
    if (release) Texture_FreeDecodedPNG(const_cast<uint32_t*>(page));
    return false;
  }
  const int dx = e->XOffset / s, dy = e->YOffset / s;
  for (int y = 0; y < e->h; ++y) {
    int sy = e->y + y, ty = dy + y;
    // Rows outside the page or the target image are skipped, so an entry with odd offsets can
    // neither read nor write out of bounds. The columns get the same check.
    if (sy < 0 || sy >= pageH || ty < 0 || ty >= h) continue;
    for (int x = 0; x < e->w; ++x) {
      int sx = e->x + x, tx = dx + x;
      if (sx < 0 || sx >= pageW || tx < 0 || tx >= w) continue;
      px[static_cast<size_t>(ty) * w + tx] = page[static_cast<size_t>(sy) * pageW + sx];
    }
  }
  if (release) Texture_FreeDecodedPNG(const_cast<uint32_t*>(page));
  IBitmapLoader* loader = IBitmapLoader::Create(px, w, h);
  IBitmap* bitmap = loader != nullptr ? loader->Create(0) : nullptr;
  MEM_FREE(px);
  if (bitmap != nullptr) m_pBitmap = new CBitmap32(bitmap, false, false, true);
  delete bitmap;
  delete loader;
  if (m_pBitmap == nullptr) return false;
  // Must happen before TextureFromBitmap, because InitLocalTPE returns at once while a borrowed
  // entry is set. Nothing is freed, as the entry belongs to the data file.
  m_pTPE = nullptr;  // the data-file entry is dropped
  m_ownsTPE = false;
  m_width = m_pBitmap->GetWidth();
  m_height = m_pBitmap->GetHeight();
  TextureFromBitmap();
  if (m_pTPE != nullptr) {
    // The new entry describes the reduced bitmap. Multiplying the crop and original sizes by the
    // factor restores the drawn size: 128 x 2 gives 256 again.
    m_pTPE->CropWidth = static_cast<int16_t>(m_pTPE->CropWidth * s);
    m_pTPE->CropHeight = static_cast<int16_t>(m_pTPE->CropHeight * s);
    m_pTPE->ow = static_cast<int16_t>(m_pTPE->ow * s);
    m_pTPE->oh = static_cast<int16_t>(m_pTPE->oh * s);
  }
  return true;
}

// ---- Drawing.

void CBackground::DrawSimple(float x, float y) {
  if (m_pTPE != nullptr) GR_Texture_Draw_Simple(m_pTPE, x, y);
  else GR_Texture_Draw_Simple(m_texture, x, y);
}

void CBackground::Draw(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  // The graphics calls take radians: 90 degrees becomes about 1.5708.
  float a = angle * kDegToRad;
  if (m_pTPE != nullptr) GR_Texture_Draw(m_pTPE, 0, 0, x, y, xscale, yscale, a, colour, alpha);
  else GR_Texture_Draw(m_texture, 0, 0, x, y, xscale, yscale, a, colour, alpha);
}

void CBackground::DrawStretched(float x, float y, float width, float height, uint32_t colour, float alpha) {
  // Written as negated comparisons so that NaN is refused along with zero and negative sizes. The
  // check on m_width and m_height prevents a division by zero below.
  if (!(width > 0) || !(height > 0) || m_width <= 0 || m_height <= 0) return;
  // The target size becomes a scale: 320 pixels across a 64-pixel image is 5.
  Draw(x, y, width / m_width, height / m_height, 0.0f, colour, alpha);
}

void CBackground::DrawPart(float left, float top, float width, float height, float x, float y, float xscale,
                           float yscale, uint32_t colour, float alpha) {
  // The part is drawn unrotated and in one colour; DrawGeneral is the form with an angle and four
  // colours.
  if (m_pTPE != nullptr) GR_Texture_Draw_Part(m_pTPE, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
  else GR_Texture_Draw_Part(m_texture, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
}

void CBackground::DrawGeneral(float left, float top, float width, float height, float x, float y, float xscale,
                              float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                              float alpha) {
  float a = angle * kDegToRad;
  if (m_pTPE != nullptr)
    GR_Texture_Draw_Part_Color(m_pTPE, left, top, width, height, x, y, xscale, yscale, a, c1, c2, c3, c4, alpha);
  else
    GR_Texture_Draw_Part_Color(m_texture, left, top, width, height, x, y, xscale, yscale, a, c1, c2, c3, c4, alpha);
}

void CBackground::DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float areaLeft,
                            float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) {
  if (m_pTPE != nullptr)
    GR_Texture_Draw_Tiled(m_pTPE, 0, 0, x, y, xscale, yscale, htiled, vtiled, areaLeft, areaTop, areaWidth,
                          areaHeight, colour, alpha);
  else
    GR_Texture_Draw_Tiled(m_texture, 0, 0, x, y, xscale, yscale, htiled, vtiled, areaLeft, areaTop, areaWidth,
                          areaHeight, colour, alpha);
}
