// font_truetype.cpp -- run-time TrueType and OpenType fonts: the face opened
// through FreeType, one glyph record per character of its Unicode map, and
// the glyph cache whose cells glyphs are rasterised into on first lookup.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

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
// Questions to FreeType a face without a kerning table may cost one font.
constexpr int64_t kMaxKerningQueries = int64_t{1} << 22;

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

// A block of n T from the memory manager, freed with its holder. Allocate
// answers false when the allocator has no room (a block of 0 is no block).
template <typename T>
struct Block {
  T* p = nullptr;
  Block() = default;
  ~Block() { MEM_FREE(p); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  bool Allocate(size_t n) {
    MEM_FREE(p);
    p = n > 0 && n <= SIZE_MAX / sizeof(T) ? static_cast<T*>(MEM_ALLOC(sizeof(T) * n)) : nullptr;
    return n == 0 || p != nullptr;
  }
};

// The face's Unicode map in map order (ascending codes) with each code's
// glyph, and the same characters ordered by glyph.
struct CharacterMap {
  int count = 0;
  Block<FT_ULong> codes;
  Block<FT_UInt> glyphs;
  Block<uint64_t> byGlyph;  // glyph << 32 | map index, ascending

  bool Read(FT_Face face) {
    FT_UInt gindex = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &gindex); gindex != 0 && count < INT32_MAX - 1;
         c = FT_Get_Next_Char(face, c, &gindex))
      ++count;
    const auto n = static_cast<size_t>(count);
    if (!codes.Allocate(n) || !glyphs.Allocate(n) || !byGlyph.Allocate(n)) return false;
    int k = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &gindex); gindex != 0 && k < count; c = FT_Get_Next_Char(face, c, &gindex)) {
      codes.p[k] = c;
      glyphs.p[k] = gindex;
      byGlyph.p[k] = static_cast<uint64_t>(gindex) << 32 | static_cast<uint32_t>(k);
      ++k;
    }
    count = k;
    std::sort(byGlyph.p, byGlyph.p + count);
    return true;
  }
  // Position r of the glyph order: its glyph and its map index.
  FT_UInt GlyphAt(int r) const { return static_cast<FT_UInt>(byGlyph.p[r] >> 32); }
  int CharAt(int r) const { return static_cast<int>(byGlyph.p[r] & 0xFFFFFFFFu); }
  // The glyph order's positions [*first, *last) of the characters of a glyph.
  void Run(FT_UInt glyph, int* first, int* last) const {
    const uint64_t key = static_cast<uint64_t>(glyph) << 32;
    *first = static_cast<int>(std::lower_bound(byGlyph.p, byGlyph.p + count, key) - byGlyph.p);
    *last = static_cast<int>(std::lower_bound(byGlyph.p, byGlyph.p + count, key + (uint64_t{1} << 32)) - byGlyph.p);
  }
};

// Whether FreeType kerns the glyph pair, and by how many pixels.
bool KerningAmount(FT_Face face, FT_UInt left, FT_UInt right, int16_t* amount) {
  FT_Vector d{};
  if (FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &d) != 0 || d.x == 0) return false;
  *amount = static_cast<int16_t>(Ceil64(d.x));
  return true;
}

// The glyph pairs the face's 'kern' table lists, as right << 16 | left,
// sorted and without repeats; false when the face has no such table to
// read (not a TrueType or OpenType face). The table is walked the way
// FreeType walks it (at most 32 subtables, each at the previous one's start
// plus its length) and every pair a subtable lists up to the table's end is
// taken: more pairs than FreeType may use, never fewer, since FreeType alone
// says how much a pair kerns.
bool KernTablePairs(FT_Face face, Block<uint32_t>* pairs, int* count) {
  *count = 0;
  FT_ULong length = 0;
  if (!FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, TTAG_kern, 0, nullptr, &length) != 0) return false;
  Block<FT_Byte> table;
  if (length < 4) return true;
  if (!table.Allocate(length)) return false;
  if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, table.p, &length) != 0) return true;
  auto u16 = [&](FT_ULong at) { return static_cast<uint32_t>(table.p[at] << 8 | table.p[at + 1]); };
  const FT_ULong subtables = std::min<uint32_t>(32, u16(2));
  size_t listed = 0;
  // Two walks: the first counts, the second keeps.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && !pairs->Allocate(listed)) return false;
    size_t kept = 0;
    FT_ULong at = 4;
    for (FT_ULong t = 0; t < subtables && at + 6 <= length; ++t) {
      const uint32_t subLength = u16(at + 2);
      if (subLength == 0) break;
      if (at + 14 <= length) {
        const FT_ULong first = at + 14;
        const FT_ULong n = std::min<FT_ULong>(u16(at + 6), (length - first) / 6);
        for (FT_ULong k = 0; k < n; ++k, ++kept)
          if (pass == 1) pairs->p[kept] = u16(first + 6 * k + 2) << 16 | u16(first + 6 * k);
      }
      at += subLength;
    }
    listed = kept;
  }
  std::sort(pairs->p, pairs->p + listed);
  *count = static_cast<int>(std::unique(pairs->p, pairs->p + listed) - pairs->p);
  return true;
}

// For every character of the map, the earlier characters (lower codes; at
// most kMaxKerningPairs, lowest first) that kern with it as its left
// neighbour, and by how much. Every character with a given glyph has the
// same partners, cut at its own code, so the lowest partners are found once
// per right glyph: FreeType is asked once per glyph pair its table lists,
// and the cost follows the table and the map, never the map's square.
struct FontKerning {
  struct Pair {
    int32_t left;  // map index of the left character
    int16_t amount;
  };
  Pair* pairs = nullptr;
  int pairCount = 0, pairCapacity = 0;
  Block<int32_t> firstOf;
  Block<int16_t> countOf;

  ~FontKerning() { MEM_FREE(pairs); }

  bool Append(int32_t left, int16_t amount) {
    if (pairCount == pairCapacity) {
      const int grown = std::max(256, pairCapacity * 2);
      auto* more = static_cast<Pair*>(MEM_REALLOC(pairs, sizeof(Pair) * static_cast<size_t>(grown)));
      if (more == nullptr) return false;
      pairs = more;
      pairCapacity = grown;
    }
    pairs[pairCount++] = {left, amount};
    return true;
  }

  bool Find(FT_Face face, const CharacterMap& map) {
    const auto n = static_cast<size_t>(map.count);
    if (!firstOf.Allocate(n) || !countOf.Allocate(n)) return false;
    std::fill(firstOf.p, firstOf.p + n, 0);
    std::fill(countOf.p, countOf.p + n, int16_t{0});
    if (!FT_HAS_KERNING(face) || n == 0) return true;
    Block<uint32_t> listed;
    int listedCount = 0;
    if (!KernTablePairs(face, &listed, &listedCount)) return AskEveryEarlierCharacter(face, map);

    // One right glyph at a time: its partners with characters of their own,
    // merged by map index through a heap, give its lowest partners.
    struct Partner {
      int next, end;  // positions of the glyph order still to merge
      int16_t amount;
    };
    Block<Partner> partners;
    Block<int> heap;
    if (!partners.Allocate(static_cast<size_t>(listedCount)) || !heap.Allocate(static_cast<size_t>(listedCount)))
      return false;
    for (int at = 0; at < listedCount;) {
      const FT_UInt right = listed.p[at] >> 16;
      int group = at;
      while (group < listedCount && (listed.p[group] >> 16) == right) ++group;
      int rightFirst = 0, rightEnd = 0;
      map.Run(right, &rightFirst, &rightEnd);
      int k = 0;
      for (int q = at; q < group && rightFirst < rightEnd; ++q) {
        Partner p{};
        map.Run(listed.p[q] & 0xFFFF, &p.next, &p.end);
        if (p.next < p.end && KerningAmount(face, listed.p[q] & 0xFFFF, right, &p.amount)) partners.p[k++] = p;
      }
      at = group;
      if (k == 0) continue;
      auto later = [&](int a, int b) { return map.CharAt(partners.p[a].next) > map.CharAt(partners.p[b].next); };
      for (int i = 0; i < k; ++i) heap.p[i] = i;
      std::make_heap(heap.p, heap.p + k, later);
      const int first = pairCount;
      int heapSize = k;
      while (heapSize > 0 && pairCount - first < kMaxKerningPairs) {
        std::pop_heap(heap.p, heap.p + heapSize, later);
        Partner& p = partners.p[heap.p[heapSize - 1]];
        if (!Append(map.CharAt(p.next), p.amount)) return false;
        if (++p.next < p.end) std::push_heap(heap.p, heap.p + heapSize, later);
        else --heapSize;
      }
      // Each character of the right glyph takes the partners below it.
      int below = first;
      for (int r = rightFirst; r < rightEnd; ++r) {
        const int i = map.CharAt(r);
        while (below < pairCount && pairs[below].left < i) ++below;
        firstOf.p[i] = first;
        countOf.p[i] = static_cast<int16_t>(below - first);
      }
    }
    return true;
  }

  // Faces whose kerning FreeType reads from elsewhere: every earlier
  // character is asked, up to kMaxKerningQueries questions for the font.
  bool AskEveryEarlierCharacter(FT_Face face, const CharacterMap& map) {
    int64_t asked = 0;
    for (int i = 0; i < map.count && asked < kMaxKerningQueries; ++i) {
      firstOf.p[i] = pairCount;
      int16_t amount = 0;
      for (int j = 0; j < i && countOf.p[i] < kMaxKerningPairs && asked < kMaxKerningQueries; ++j, ++asked) {
        if (!KerningAmount(face, map.glyphs.p[j], map.glyphs.p[i], &amount)) continue;
        if (!Append(j, amount)) return false;
        ++countOf.p[i];
      }
    }
    if (asked >= kMaxKerningQueries)
      dbg_csol->Output("FreeType :: kerning of the later characters left out after %lld questions\n",
                       static_cast<long long>(asked));
    return true;
  }
};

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
  if (slots == nullptr) {
    // No cells: every glyph stays unrendered.
    head = tail = nullptr;
    slotCount = 0;
    return;
  }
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
  // From here on the file is there: a font that does not come of it is
  // refused by the caller.
  m_notAFont = true;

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
  // A glyph is drawn from its cell of the glyph texture: a size whose cells
  // do not fit that texture is refused before any glyph is rendered (the
  // rendering alone would cost time and memory with the square of the size).
  const int cellSide = std::max(Ceil64(face->size->metrics.max_advance), Ceil64(face->size->metrics.height)) + 4;
  if (cellSide > g_nFontTextureSize) {
    dbg_csol->Output("Font %s of size %d refused: its glyph cells of %d pixels on a side do not fit the glyph texture of %d\n",
                     file, m_size, cellSide, g_nFontTextureSize);
    FT_Done_Face(face);
    return;
  }
  error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  if (error != 0) {
    dbg_csol->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", error, error);
    FT_Done_Face(face);
    return;
  }

  CharacterMap map;
  FontKerning kerning;
  if (!map.Read(face) || !kerning.Find(face, map)) {
    dbg_csol->Output("FreeType :: out of memory for the %d characters of font file %s\n", map.count, file);
    FT_Done_Face(face);
    return;
  }
  const int mapCount = map.count;
  const int count = mapCount + 1;
  m_glyphs = static_cast<QXGlyph2**>(MEM_ALLOC_CLEAR(sizeof(QXGlyph2*) * static_cast<size_t>(count)));
  Block<int16_t> fields;
  if (m_glyphs == nullptr || !fields.Allocate(4 * static_cast<size_t>(mapCount))) {
    dbg_csol->Output("FreeType :: out of memory for the %d characters of font file %s\n", mapCount, file);
    MEM_FREE(m_glyphs);
    m_glyphs = nullptr;
    FT_Done_Face(face);
    return;
  }
  m_numGlyphs = count;
  QXGlyph2* space = static_cast<QXGlyph2*>(MEM_ALLOC_CLEAR(sizeof(QXGlyph2)));
  if (space != nullptr) {
    space->code = ' ';
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, ' '), FT_LOAD_DEFAULT) == 0)
      space->shift = static_cast<int16_t>(Ceil64(face->glyph->advance.x));
  }
  m_glyphs[0] = space;

  // Each glyph's metrics, loaded once for all the characters it serves.
  const FT_Pos ascender = face->size->metrics.ascender;
  for (int r = 0; r < mapCount;) {
    const FT_UInt glyph = map.GlyphAt(r);
    int16_t f[4] = {};
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) {
      const FT_Glyph_Metrics& m = face->glyph->metrics;
      f[0] = static_cast<int16_t>(Ceil64(m.width));
      f[1] = static_cast<int16_t>((m.height + ascender + 63 - m.horiBearingY) >> 6);
      f[2] = static_cast<int16_t>(Ceil64(face->glyph->advance.x));
      f[3] = static_cast<int16_t>(Ceil64(m.horiBearingX));
    }
    for (; r < mapCount && map.GlyphAt(r) == glyph; ++r) std::memcpy(&fields.p[4 * map.CharAt(r)], f, sizeof f);
  }

  bool complete = space != nullptr;
  for (int i = 0; i < mapCount && complete; ++i) {
    const int n = kerning.countOf.p[i];
    auto* g = static_cast<QXGlyph2*>(MEM_ALLOC_CLEAR(sizeof(QXGlyph2) + 4 * static_cast<size_t>(n)));
    if (g == nullptr) {
      complete = false;
      break;
    }
    g->code = static_cast<uint16_t>(map.codes.p[i] & 0xFFFF);
    g->x = g->y = -1;
    g->width = fields.p[4 * i];
    g->height = fields.p[4 * i + 1];
    g->shift = fields.p[4 * i + 2];
    g->offset = fields.p[4 * i + 3];
    g->kerningCount = static_cast<int16_t>(n);
    auto* pairs = reinterpret_cast<int16_t*>(g + 1);
    for (int k = 0; k < n; ++k) {
      const FontKerning::Pair& p = kerning.pairs[kerning.firstOf.p[i] + k];
      pairs[2 * k] = static_cast<int16_t>(map.codes.p[p.left] & 0xFFFF);
      pairs[2 * k + 1] = p.amount;
    }
    m_glyphs[i + 1] = g;
  }
  if (!complete) {
    dbg_csol->Output("FreeType :: out of memory for the %d characters of font file %s\n", mapCount, file);
    for (int i = 0; i < count; ++i) MEM_FREE(m_glyphs[i]);
    MEM_FREE(m_glyphs);
    m_glyphs = nullptr;
    m_numGlyphs = 0;
    FT_Done_Face(face);
    return;
  }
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
  m_notAFont = false;
}
