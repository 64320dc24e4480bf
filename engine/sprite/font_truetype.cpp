// font_truetype.cpp -- run-time TrueType and OpenType fonts: the face opened
// through FreeType, one glyph record per character of its Unicode map, and
// the glyph cache whose cells glyphs are rasterised into on first lookup.
#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/load_save.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_glyph_cache.h"

FT_LibraryRec_* g_FreeTypeLibrary = nullptr;
bool g_FontAntialias = true;
int g_nFontTextureSize = 1024;

namespace {

constexpr uint32_t kClearTexel = 0x00FFFFFFu;
constexpr int kMaxKerningPairs = 128;

inline int Ceil64(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

// Coverage of one texel of a rendered row, 0 to 255.
inline uint32_t Coverage(const FT_Bitmap& bm, const uint8_t* row, int x) {
  switch (bm.pixel_mode) {
    case FT_PIXEL_MODE_MONO: return (row[x >> 3] & (0x80 >> (x & 7))) ? 255u : 0u;
    case FT_PIXEL_MODE_GRAY2: return ((row[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85u;
    case FT_PIXEL_MODE_GRAY4: return ((row[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 17u;
    case FT_PIXEL_MODE_GRAY:
    case FT_PIXEL_MODE_LCD:
    case FT_PIXEL_MODE_LCD_V: return row[x];
    default: return 0;
  }
}

}  // namespace

// ---- The glyph cache.

void QXFTGlyphCache::Init(int width, int height, int, FT_FaceRec_* ftFace, int wanted) {
  face = ftFace;
  cellWidth = Ceil64(face->size->metrics.max_advance);
  cellHeight = Ceil64(face->size->metrics.height);
  gapX = gapY = 2;
  textureWidth = width;
  textureHeight = height;
  int perRow = (width - 4) / (cellWidth + 2), rows = (height - 4) / (cellHeight + 2);
  slotCount = std::max(1, std::min(wanted, std::max(0, perRow) * std::max(0, rows)));
  textureId = GR_Texture_Create_Empty(width, height, false, false, 0);
  texture = GR_Texture_Get_Surface(textureId);
  if (texture != nullptr && texture->pixels != nullptr)
    std::fill(texture->pixels, texture->pixels + static_cast<size_t>(texture->width) * texture->height, kClearTexel);
  auto* slots = static_cast<QXFTCacheSlot*>(MEM_ALLOC_CLEAR(sizeof(QXFTCacheSlot) * static_cast<size_t>(slotCount)));
  int x = 2, y = 2;
  for (int i = 0; i < slotCount; ++i) {
    QXFTCacheSlot* s = &slots[i];
    s->x = x;
    s->y = y;
    s->frame = -1;
    s->prev = i > 0 ? &slots[i - 1] : nullptr;
    s->next = i + 1 < slotCount ? &slots[i + 1] : nullptr;
    x += cellWidth + 2;
    if (x > textureWidth - cellWidth) {
      x = 2;
      y += cellHeight + 2;
    }
  }
  head = &slots[0];
  tail = &slots[slotCount - 1];
}

void QXFTGlyphCache::Touch(QXFTCacheSlot* s) {
  if (s == head) return;
  if (s->prev != nullptr) s->prev->next = s->next;
  if (s->next != nullptr) s->next->prev = s->prev;
  if (s == tail) tail = s->prev;
  s->prev = nullptr;
  s->next = head;
  if (head != nullptr) head->prev = s;
  head = s;
}

void QXFTGlyphCache::FreeSlots() {
  // The slots were made as one block, which starts at the lowest address.
  QXFTCacheSlot* first = head;
  for (QXFTCacheSlot* s = head; s != nullptr; s = s->next) first = std::min(first, s);
  MEM_FREE(first);
  head = tail = nullptr;
  slotCount = 0;
}

QXFTCacheSlot* QXFTGlyphCache::GetLRUSlot(QXGlyph2* glyph, int frame, bool antialias) {
  QXFTCacheSlot* s = tail;
  if (s == nullptr) return nullptr;
  Touch(s);
  if (s->glyph != nullptr) {
    // Quads of this frame may still sample the cell: draw them first.
    if (s->frame == frame) Graphics::Flush();
    s->glyph->x = s->glyph->y = -1;
  }
  s->glyph = glyph;
  glyph->x = static_cast<int16_t>(s->x);
  glyph->y = static_cast<int16_t>(s->y);
  if (texture == nullptr || texture->pixels == nullptr) return s;
  const int texW = texture->width, texH = texture->height;
  // Everything written stays inside both the cell and the texture.
  const int right = std::min(s->x + cellWidth, texW), bottom = std::min(s->y + cellHeight, texH);
  for (int y = s->y; y < bottom; ++y)
    for (int x = s->x; x < right; ++x) texture->pixels[static_cast<size_t>(y) * texW + x] = kClearTexel;
  FT_UInt index = FT_Get_Char_Index(face, glyph->code);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
      FT_Render_Glyph(face->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0 &&
      face->glyph->bitmap.rows > 0) {
    const FT_Bitmap& bm = face->glyph->bitmap;
    int top = s->y + std::max(0, static_cast<int>((face->size->metrics.ascender + 63 - face->glyph->metrics.horiBearingY) >> 6));
    const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
    for (int r = 0; r < static_cast<int>(bm.rows); ++r) {
      int ty = top + r;
      if (ty >= bottom) break;
      const uint8_t* row = bm.buffer + static_cast<size_t>(bm.pitch < 0 ? static_cast<int>(bm.rows) - 1 - r : r) * pitch;
      uint32_t* dst = texture->pixels + static_cast<size_t>(ty) * texW;
      for (int c = 0; c < static_cast<int>(bm.width) && s->x + c < right; ++c)
        dst[s->x + c] = (Coverage(bm, row, c) << 24) | 0x00FFFFFFu;
    }
  }
  Graphics::UpdateRegion(texture, s->x, s->y, cellWidth, cellHeight);
  return s;
}

int FindFaceIndex(unsigned char* data, int length, long style) {
  if (g_FreeTypeLibrary == nullptr || data == nullptr) return -1;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(g_FreeTypeLibrary, data, length, 0, &face) != 0) return -1;
  int answer = -1;
  if ((face->style_flags & 3) == style) {
    answer = 0;
  } else {
    long faces = face->num_faces;
    FT_Done_Face(face);
    face = nullptr;
    for (long i = 1; i < faces; ++i) {
      if (FT_New_Memory_Face(g_FreeTypeLibrary, data, length, i, &face) != 0) {
        face = nullptr;
        break;
      }
      if ((face->style_flags & 3) == style) {
        answer = static_cast<int>(i);
        break;
      }
      FT_Done_Face(face);
      face = nullptr;
    }
  }
  if (face != nullptr) FT_Done_Face(face);
  return answer;
}

// ---- The TrueType font.

CFontZU::CFontZU(const char* file, int size, bool bold, bool italic, int first, int last) {
  Clear();
  m_pName = QXStrDup(file);
  m_size = size;
  m_bold = bold;
  m_italic = italic;
  m_first = std::max(0, first);
  m_last = std::min(255, last);
  m_charset = 0;
  m_antialias = g_FontAntialias ? 3 : 0;
  CreateIt();
}

void CFontZU::ReleaseFace() {
  if (m_cache == nullptr) return;
  if (m_cache->face != nullptr) FT_Done_Face(m_cache->face);
  m_cache->face = nullptr;
  for (int i = 0; i < m_numGlyphs; ++i) MEM_FREE(m_glyphs[i]);
  MEM_FREE(m_slots);
  m_slots = nullptr;
  m_cache->FreeSlots();
  delete m_cache;
  m_cache = nullptr;
}

void CFontZU::CreateIt() {
  const char* file = m_pName != nullptr ? m_pName : "";
  int length = 0;
  unsigned char* bytes = nullptr;
  if (LoadSave::SaveFileExists(file)) bytes = LoadSave::ReadSaveFile(file, &length);
  else if (LoadSave::BundleFileExists(file)) bytes = LoadSave::ReadBundleFile(file, &length);
  if (bytes == nullptr) {
    dbg_csol->Output("FreeType :: unable to find font file %s\n", file);
    return;
  }
  m_fontFile = bytes;
  m_fontFileLength = length;

  FT_Face face = nullptr;
  FT_Error error = g_FreeTypeLibrary != nullptr
                       ? FT_New_Memory_Face(g_FreeTypeLibrary, bytes, length, 0, &face)
                       : FT_Err_Invalid_Library_Handle;
  if (error != 0) {
    dbg_csol->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", error, error, file);
    return;
  }
  error = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(m_size) * 64, 96, 96);
  if (error != 0) {
    dbg_csol->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", error, error);
    FT_Done_Face(face);
    return;
  }
  error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  if (error != 0) {
    dbg_csol->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", error, error);
    FT_Done_Face(face);
    return;
  }

  // The map's characters in map order, with their glyph indices.
  int mapCount = 0;
  FT_UInt gindex = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &gindex); gindex != 0; c = FT_Get_Next_Char(face, c, &gindex)) ++mapCount;
  auto* codes = static_cast<FT_ULong*>(MEM_ALLOC(sizeof(FT_ULong) * static_cast<size_t>(mapCount + 1)));
  auto* indices = static_cast<FT_UInt*>(MEM_ALLOC(sizeof(FT_UInt) * static_cast<size_t>(mapCount + 1)));
  int k = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &gindex); gindex != 0 && k < mapCount; c = FT_Get_Next_Char(face, c, &gindex)) {
    codes[k] = c;
    indices[k++] = gindex;
  }
  mapCount = k;

  const int count = mapCount + 1;
  m_glyphs = static_cast<QXGlyph2**>(MEM_ALLOC_CLEAR(sizeof(QXGlyph2*) * static_cast<size_t>(count)));
  m_numGlyphs = count;
  QXGlyph2* space = static_cast<QXGlyph2*>(MEM_ALLOC_CLEAR(sizeof(QXGlyph2)));
  space->code = ' ';
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, ' '), FT_LOAD_DEFAULT) == 0)
    space->shift = static_cast<int16_t>(Ceil64(face->glyph->advance.x));
  m_glyphs[0] = space;

  const FT_Pos ascender = face->size->metrics.ascender;
  const bool kerning = FT_HAS_KERNING(face);
  int16_t pairs[2 * kMaxKerningPairs];
  for (int i = 0; i < mapCount; ++i) {
    int16_t fields[7] = {};
    if (FT_Load_Glyph(face, indices[i], FT_LOAD_DEFAULT) == 0) {
      const FT_Glyph_Metrics& m = face->glyph->metrics;
      fields[0] = static_cast<int16_t>(Ceil64(m.width));
      fields[1] = static_cast<int16_t>((m.height + ascender + 63 - m.horiBearingY) >> 6);
      fields[2] = static_cast<int16_t>(Ceil64(face->glyph->advance.x));
      fields[3] = static_cast<int16_t>(Ceil64(m.horiBearingX));
    }
    int n = 0;
    if (kerning) {
      for (int j = 0; j < i && n < kMaxKerningPairs; ++j) {
        FT_Vector d{};
        if (FT_Get_Kerning(face, indices[j], indices[i], FT_KERNING_DEFAULT, &d) == 0 && d.x != 0) {
          pairs[2 * n] = static_cast<int16_t>(codes[j] & 0xFFFF);
          pairs[2 * n + 1] = static_cast<int16_t>(Ceil64(d.x));
          ++n;
        }
      }
    }
    auto* g = static_cast<QXGlyph2*>(MEM_ALLOC_CLEAR(sizeof(QXGlyph2) + 4 * static_cast<size_t>(n)));
    g->code = static_cast<uint16_t>(codes[i] & 0xFFFF);
    g->x = g->y = -1;
    g->width = fields[0];
    g->height = fields[1];
    g->shift = fields[2];
    g->offset = fields[3];
    g->kerningCount = static_cast<int16_t>(n);
    if (n > 0) std::memcpy(g + 1, pairs, 4 * static_cast<size_t>(n));
    m_glyphs[i + 1] = g;
  }
  MEM_FREE(codes);
  MEM_FREE(indices);
  SortGlyphs();
  m_height = Ceil64(face->size->metrics.height);

  const int cw = Ceil64(face->size->metrics.max_advance) + 4, ch = Ceil64(face->size->metrics.height) + 4;
  const int wanted = (m_last > m_first ? m_last - m_first : count) + 1;
  const int n = std::min(count, wanted);
  int side = g_nFontTextureSize;
  const int64_t cell = std::max<int64_t>(1, static_cast<int64_t>(cw) * ch);
  while (side > 1 && static_cast<int64_t>(side) * side / cell > 4 * static_cast<int64_t>(n)) side /= 2;
  m_cache = new QXFTGlyphCache();
  m_cache->Init(side, side, 16, face, n);
  m_slots = static_cast<QXFTCacheSlot**>(MEM_ALLOC_CLEAR(sizeof(QXFTCacheSlot*) * static_cast<size_t>(count)));
  m_texture = m_cache->textureId;
  m_edgeOutset = 0.0f;
}
