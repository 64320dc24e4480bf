// font.cpp -- CFontZU's construction (data-file record, sprite, memory table,
// legacy stream), glyph lookup, copying and its own sheet texture; TFont.
#include "engine/sprite/font.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/core/utf8.h"
#include "engine/data/stream.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/image/image_limits.h"
#include "engine/sprite/font_glyph_cache.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

// Builds the glyph tables of fonts from a memory table, a sprite, a data-file record or a stream,
// and answers glyph and width queries from them. Each of these routes starts with Clear and leaves
// an array of glyph pointers that must ascend by code, because GetGlyph searches it by halving.
// The records behind the pointers either sit in a block the font owns or stay inside the data
// file's memory, and Clear and Assign depend on telling the two apart. TFont is a plain
// description of a font that calls Create after each change.
constexpr uint16_t kFallbackCode = 0x25AF;

// A block of n glyph pointers followed by n records (with room for extra
// bytes of kerning pairs); the pointers are set to the records in order.
QXGlyph2** NewGlyphBlock(int n, size_t extraBytes, void** block) {
  // The returned array begins at *block, so both are one address and must be freed once. Clear
  // recognises this layout by comparing the two pointers.
  size_t bytes = sizeof(QXGlyph2*) * static_cast<size_t>(n) + sizeof(QXGlyph2) * static_cast<size_t>(n) + extraBytes;
  *block = MEM_ALLOC_CLEAR(bytes > 0 ? bytes : 1);
  auto** glyphs = static_cast<QXGlyph2**>(*block);
  // The records start right behind the pointers: with 3 glyphs and 8-byte pointers, at byte 24.
  auto* records = reinterpret_cast<QXGlyph2*>(glyphs + n);
  for (int i = 0; i < n; ++i) glyphs[i] = &records[i];
  return glyphs;
}

// Frame count and image size of a sprite; false for one that does not exist.
bool SpriteInfo(int sprite, int* frames, int* width, int* height) {
  const CSprite* s = Sprite_Data(sprite);
  if (s == nullptr) return false;
  *frames = s->m_numb;
  *width = s->m_width;
  *height = s->m_height;
  return true;
}

// Horizontal extent of a frame: the trimmed rectangle of its page entry, or
// its visible-pixel box for sprites without entries; left and right stay as
// they were when the frame shows nothing.
void SpriteFrameExtent(int sprite, int frame, int* left, int* right) {
  CSprite* s = Sprite_Data(sprite);
  if (s == nullptr) return;
  tagQXRECT* box = s->GetBoundingBoxImg(frame);
  if (box->right > box->left) {
    *left = box->left;
    *right = box->right;
  }
  // The box returned by GetBoundingBoxImg belongs to the caller and is released here.
  MEM_FREE(box);
}

}  // namespace

// ---- TFont.

TFont::~TFont() { MEM_FREE(m_name); }
void TFont::SetColor(uint32_t colour) {
  m_colour = colour;
  Create();
}
void TFont::SetName(const char* name) {
  MEM_FREE(m_name);
  m_name = QXStrDup(name);
  Create();
}
void TFont::SetSize(int size) {
  m_size = size;
  Create();
}
void TFont::SetStyle(uint32_t style) {
  m_style = style;
  Create();
}
void TFont::Assign(IQXFont* other) {
  if (other == nullptr) return;
  m_colour = other->GetColor();
  const char* name = other->GetName();
  // When both names are the same pointer, as on self-assignment, freeing the name would destroy
  // the text about to be copied.
  if (name != m_name) {
    MEM_FREE(m_name);
    m_name = QXStrDup(name);
  }
  m_size = other->GetSize();
  m_style = other->GetStyle();
  Create();
  // Taken after Create, so that the handle left in place is the other font's.
  m_handle = other->GetQXHandle();
}

// ---- CFontZU.

CFontZU::CFontZU() { Clear(); }

// Each glyph takes four bytes of table: x, y, width and height. The advance equals the width, and
// last is inclusive, so 32 to 127 makes 96 glyphs and reads 384 bytes.
CFontZU::CFontZU(const unsigned char* table, int first, int last, int texture) {
  Clear();
  m_pName = QXStrDup("debug");
  m_size = 10;
  m_antialias = 3;
  m_edgeOutset = 0.5f;
  m_first = first;
  m_last = last;
  // A null table or a reversed range gives a font with no glyphs.
  int n = (table != nullptr && last >= first) ? last - first + 1 : 0;
  m_glyphs = NewGlyphBlock(n, 0, &m_recordBlock);
  m_numGlyphs = n;
  for (int i = 0; i < n; ++i) {
    QXGlyph2* g = m_glyphs[i];
    // With first 32, code 65 is glyph 33 and its entry starts at byte 132.
    const unsigned char* e = table + 4 * i;
    g->code = static_cast<uint16_t>(first + i);
    g->x = e[0];
    g->y = e[1];
    g->width = e[2];
    g->height = e[3];
    g->shift = e[2];
    g->offset = 0;
  }
  SortGlyphs();
  ComputeHeight();
  MakeOwnEntry(256, 128, texture);
}

// Gives each character of map the sprite frame at the same position. A sprite that does not exist
// leaves a cleared font without glyphs.
CFontZU::CFontZU(int sprite, const char* map, bool proportional, int separation) {
  Clear();
  int frames = 0, width = 0, height = 0;
  if (!SpriteInfo(sprite, &frames, &width, &height)) return;
  m_sprite = sprite;
  // The map's characters; walking stops at its terminator.
  const int mapLength = map != nullptr ? utf8_strlen(map) : 0;
  // Characters beyond the last frame get no glyph, and frames beyond the map get no character.
  int k = std::min(mapLength, std::max(frames, 0));
  // The extra element is room for the space that may be appended.
  uint16_t* codes = static_cast<uint16_t*>(MEM_ALLOC(sizeof(uint16_t) * static_cast<size_t>(k + 1)));
  bool hasSpace = false;
  const char* p = map;
  for (int i = 0; i < k; ++i) {
    codes[i] = utf8_extract_char(&p);
    hasSpace |= codes[i] == ' ';
  }
  // A space anywhere in the map, also past the last frame, means no space
  // glyph is added.
  for (int i = k; i < mapLength && !hasSpace; ++i) hasSpace = utf8_extract_char(&p) == ' ';
  // Map "AB" on a five-frame sprite gives k = 2 and, as it has no space, three glyphs, the last
  // being the added space.
  const int count = hasSpace ? k : k + 1;
  if (!hasSpace) codes[k] = ' ';
  m_glyphs = NewGlyphBlock(count, 0, &m_recordBlock);
  m_numGlyphs = count;
  int widest = -999;
  for (int i = 0; i < count; ++i) {
    QXGlyph2* g = m_glyphs[i];
    g->code = codes[i];
    // For sprite fonts the width field holds the frame number, not a width in pixels.
    g->width = static_cast<int16_t>(i);
    g->x = g->y = 0;
    g->height = static_cast<int16_t>(height);
    int shift, offset;
    if (proportional) {
      int left = 0, right = width;
      // The appended space can have an index equal to the frame count, and then keeps the full
      // width as its extent.
      if (i < frames) SpriteFrameExtent(sprite, i, &left, &right);
      // A visible extent of 3 to 12 with separation 2 advances by 12 + 2 - 3 = 11, and the offset
      // of -3 removes the blank left margin.
      shift = right + separation - left;
      offset = -left;
    } else {
      shift = width + separation;
      offset = 0;
    }
    g->shift = static_cast<int16_t>(shift);
    g->offset = static_cast<int16_t>(offset);
    if (g->code != ' ' && shift > widest) widest = shift;
  }
  // The added space is as wide as the widest other glyph. This must happen before SortGlyphs,
  // while the space is still the last element.
  if (!hasSpace) m_glyphs[count - 1]->shift = static_cast<int16_t>(widest);
  MEM_FREE(codes);
  ComputeHeight();
  SortGlyphs();
  m_first = m_numGlyphs > 0 ? m_glyphs[0]->code : 0;
  m_last = m_first + m_numGlyphs;
}

CFontZU::~CFontZU() {
  // Clear has to come before the cache is deleted, because FreeTexture, which it calls, still
  // looks at m_cache.
  Clear();
  if (m_cache != nullptr) {
    m_cache->FreeSlots();
    delete m_cache;
    m_cache = nullptr;
  }
}

// Releases what the font holds and restores the defaults, leaving null pointers so that it can be
// called again. As it frees whatever the pointers hold, they must already have null or valid
// values when a constructor calls it.
void CFontZU::Clear() {
  MEM_FREE(m_pName);
  m_pName = nullptr;
  m_xScale = m_yScale = 1.0f;
  m_size = 12;
  m_bold = m_italic = false;
  m_first = 32;
  m_last = 128;
  m_edgeOutset = 0.0f;
  m_sprite = -1;
  ReleaseFace();
  MEM_FREE(m_fontFile);
  m_fontFile = nullptr;
  m_fontFileLength = 0;
  // Block fonts keep their pointer array at the start of the record block;
  // data-file and TrueType fonts have a separate array.
  if (m_glyphs != static_cast<void*>(m_recordBlock)) MEM_FREE(m_glyphs);
  // Freed only after the comparison above, which needs both pointers intact.
  MEM_FREE(m_recordBlock);
  m_recordBlock = nullptr;
  m_glyphs = nullptr;
  m_numGlyphs = 0;
  FreeTexture();
  MEM_FREE(m_sheetBytes.data);
  m_sheetBytes = {0, nullptr};
  m_height = 0;
  m_sheetWidth = m_sheetHeight = 0;
  // The registered address is that of a member, so it must be withdrawn before the object goes
  // away or the entry is filled anew.
  if (m_ownsEntry) TPageEntry_Unregister(&m_ownEntry);
  m_ownsEntry = false;
  m_pTPE = nullptr;
  m_charset = 0;
  m_antialias = 0;
  m_notAFont = false;
}

// Makes an entry that spans the whole texture. m_pTPE then points into this object, which must
// therefore stay at its address until Clear unregisters the entry.
void CFontZU::MakeOwnEntry(int width, int height, int texture) {
  m_ownEntry = {0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height), 0, 0, static_cast<int16_t>(width),
                static_cast<int16_t>(height), static_cast<int16_t>(width), static_cast<int16_t>(height),
                static_cast<int16_t>(texture)};
  m_pTPE = &m_ownEntry;
  m_ownsEntry = true;
  TPageEntry_Register(&m_ownEntry);
}

// Splits one number into first code, character set and antialiasing. 0x02010020 gives first 0x20 =
// 32, character set 1 and antialiasing 2 - 1 = 1. A zero in either upper byte leaves that field as
// it was, so antialiasing is stored plus one to let 0 be expressed.
void CFontZU::ApplyPackedFirst(uint32_t packed) {
  m_first = static_cast<int>(packed & 0xFFFF);
  uint32_t charset = (packed >> 16) & 0xFF;
  uint32_t aa = (packed >> 24) & 0xFF;
  if (charset != 0) m_charset = static_cast<int>(charset);
  if (aa != 0) m_antialias = static_cast<int>(aa) - 1;
}

// Moves only the pointers, not the records. Being stable, it keeps glyphs with equal codes in
// their earlier order.
void CFontZU::SortGlyphs() {
  std::stable_sort(m_glyphs, m_glyphs + m_numGlyphs,
                   [](const QXGlyph2* a, const QXGlyph2* b) { return a->code < b->code; });
}

void CFontZU::ComputeHeight() {
  m_height = 0;
  for (int i = 0; i < m_numGlyphs; ++i) m_height = std::max<int>(m_height, m_glyphs[i]->height);
}

// Reads and checks the whole record before it sets any field, so a failed load leaves the font
// cleared. The page entry and the glyph records are used in place, which means the chunk's memory
// must outlive the font.
bool CFontZU::LoadFromChunk(DataChunk& chunk, uint32_t recordOffset) {
  Clear();
  ChunkCursor top(chunk, 0, chunk.imageLength);
  ChunkCursor rec = top.At(recordOffset, kFontRecordHeader);
  rec.U32();  // the resource name belongs to the font table
  const char* display = rec.ReadString();
  int size = rec.S32();
  bool bold = rec.U32() != 0;
  bool italic = rec.U32() != 0;
  uint32_t packed = rec.U32();
  int last = rec.S32();
  uint32_t entryOffset = rec.U32();
  QXTPageEntry* entry =
      entryOffset != 0 ? reinterpret_cast<QXTPageEntry*>(rec.Range(entryOffset, sizeof(QXTPageEntry))) : nullptr;
  float xs = rec.F32(), ys = rec.F32();
  uint32_t count = rec.Count(4);
  // One test covers all the header reads above, before count is used to size an allocation.
  if (!rec.Ok()) return false;
  auto** glyphs = static_cast<QXGlyph2**>(MEM_ALLOC_IN_CHUNK(sizeof(QXGlyph2*) * (count > 0 ? count : 1)));
  for (uint32_t i = 0; i < count; ++i) {
    // Remembered so that a failure report can point at the offset's own position.
    uint32_t at = rec.Position();
    uint32_t offset = rec.U32();
    uint8_t* g = offset != 0 ? rec.Range(offset, kGlyphRecordRead) : nullptr;
    if (g == nullptr) {
      // An offset of 0 never reaches Range, so it is reported here; a failure the cursor already
      // holds is not reported a second time.
      if (rec.Ok()) rec.Fail("glyph record offset 0", at);
      MEM_FREE(glyphs);
      return false;
    }
    glyphs[i] = reinterpret_cast<QXGlyph2*>(g);
  }
  m_pTPE = entry;
  m_size = size;
  m_bold = bold;
  m_italic = italic;
  ApplyPackedFirst(packed);
  m_last = last;
  m_sheetWidth = entry != nullptr ? entry->w : 0;
  m_sheetHeight = entry != nullptr ? entry->h : 0;
  m_xScale = xs;
  m_yScale = ys;
  // The array is the font's own but the records are not: m_recordBlock stays null, so Clear frees
  // the pointers alone. The file's order is kept without sorting, so it must already ascend by
  // code.
  m_glyphs = glyphs;
  m_numGlyphs = static_cast<int>(count);
  m_pName = QXStrDup(display);
  ComputeHeight();
  return true;
}

// Reads the older format with a fixed set of 256 glyphs and an image sheet of one byte per pixel.
// It only stores the sheet's bytes; the texture is made from them by InitTexture.
bool CFontZU::LoadFromStream(CStream* stream) {
  Clear();
  if (stream == nullptr) return false;
  int version = stream->ReadInteger();
  if (version != 800 && version != 540) return false;
  m_pName = stream->ReadString();
  m_size = stream->ReadInteger();
  m_bold = stream->ReadBoolean();
  m_italic = stream->ReadBoolean();
  ApplyPackedFirst(static_cast<uint32_t>(stream->ReadInteger()));
  m_last = stream->ReadInteger();
  m_glyphs = NewGlyphBlock(256, 0, &m_recordBlock);
  m_numGlyphs = 256;
  for (int i = 0; i < 256; ++i) {
    QXGlyph2* g = m_glyphs[i];
    // Codes run from 0 to 255 in order, so no sort is needed.
    g->code = static_cast<uint16_t>(i);
    g->x = static_cast<int16_t>(stream->ReadInteger());
    g->y = static_cast<int16_t>(stream->ReadInteger());
    g->width = static_cast<int16_t>(stream->ReadInteger());
    g->height = static_cast<int16_t>(stream->ReadInteger());
    g->shift = static_cast<int16_t>(stream->ReadInteger());
    g->offset = static_cast<int16_t>(stream->ReadInteger());
  }
  int w = stream->ReadInteger(), h = stream->ReadInteger();
  // The version decides how the sheet is packed. From here on, each way out has to free this
  // stream.
  CStream* sheet = version == 540 ? stream->ReadCompressedStream() : stream->ReadStream();
  ComputeHeight();
  if (w != 0 || h != 0) {
    // The sheet's size comes from the stream: refuse sizes no image can have
    // rather than allocating for them; missing bytes stay transparent.
    if (!Image_SizeAcceptable(w, h)) {
      CStream::Free(sheet);
      Clear();
      return false;
    }
    m_sheetWidth = w;
    m_sheetHeight = h;
    // One byte per pixel: a 256 by 128 sheet takes 32768 bytes.
    m_sheetBytes.length = w * h;
    m_sheetBytes.data = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(w) * h));
    if (m_sheetBytes.data == nullptr) {
      Image_RefuseOutOfMemory(w, h);
      CStream::Free(sheet);
      Clear();
      return false;
    }
    if (sheet != nullptr) sheet->Read(m_sheetBytes.data, m_sheetBytes.length);
  }
  CStream::Free(sheet);
  return true;
}

// Looks for the code and then, if it is absent, for kFallbackCode; null means that neither exists.
// With a glyph cache, a lookup also gives the glyph a slot when needed and marks it as used in
// this frame.
QXGlyph2* CFontZU::GetGlyph(int code) {
  if (m_numGlyphs <= 0) return nullptr;
  // Codes are 16 bits wide, so only the low 16 bits of the argument take part.
  uint16_t want = static_cast<uint16_t>(code);
  for (int pass = 0; pass < 2; ++pass) {
    int lo = 0, hi = m_numGlyphs - 1;
    while (lo <= hi) {
      int mid = (lo + hi) >> 1;
      uint16_t c = m_glyphs[mid]->code;
      if (c == want) {
        QXGlyph2* g = m_glyphs[mid];
        if (m_cache != nullptr && m_slots != nullptr) {
          int frame = GraphicsPerf::ms_frameCount;
          // x and y both at -1 mark a glyph that has no place in the cache texture yet. m_slots
          // runs parallel to m_glyphs, so the same index serves both and the glyph order must not
          // change while slots exist.
          if (g->x == -1 && g->y == -1) m_slots[mid] = m_cache->GetLRUSlot(g, frame, m_antialias != 0);
          // The frame stamp records the latest use, also for glyphs that already had a slot.
          if (m_slots[mid] != nullptr) m_slots[mid]->frame = frame;
        }
        return g;
      }
      if (c < want) lo = mid + 1;
      else hi = mid - 1;
    }
    // Stops when the fallback itself was the code just searched for, as a second pass would find
    // nothing new.
    if (want == kFallbackCode) break;
    want = kFallbackCode;
  }
  return nullptr;
}

// Measures the fallback glyph when the code is missing, and gives 0 when there is none. As it goes
// through GetGlyph, measuring can fill cache slots too.
int CFontZU::GetShift(int code) {
  QXGlyph2* g = GetGlyph(code);
  return g != nullptr ? g->shift : 0;
}

// Adds up the advances until the zero unit. Kerning is not applied, and line breaks are looked up
// like other characters.
int CFontZU::TextWidth(const unsigned short* text) {
  if (text == nullptr) return 0;
  int width = 0;
  for (; *text != 0; ++text) width += GetShift(*text);
  return width;
}

// The result is either the address of a page entry or a plain texture number; the entry wins when
// there is one.
int64_t CFontZU::GetTexture() const {
  if (m_pTPE != nullptr) return static_cast<int64_t>(reinterpret_cast<intptr_t>(m_pTPE));
  return m_texture;
}

void CFontZU::Assign(CFontZU* other) {
  Clear();
  if (other == nullptr || other == this) return;
  m_pName = QXStrDup(other->m_pName);
  m_size = other->m_size;
  m_bold = other->m_bold;
  m_italic = other->m_italic;
  m_sprite = other->m_sprite;
  m_charset = other->m_charset;
  m_antialias = other->m_antialias;
  m_first = other->m_first;
  m_last = other->m_last;
  m_height = other->m_height;
  // The copy gets glyph records of its own, so clearing either font never
  // frees what the other still uses. Kerning pairs come along where the
  // source's records are known to carry them (not for data-file records,
  // whose trailing bytes are never read).
  const int n = other->m_numGlyphs;
  const bool pairsKnown = other->m_recordBlock != nullptr || other->m_cache != nullptr;
  // A pair takes 4 bytes, so 3 pairs add 12 bytes behind their record. Negative counts add
  // nothing.
  size_t pairBytes = 0;
  if (pairsKnown)
    for (int i = 0; i < n; ++i) pairBytes += 4 * static_cast<size_t>(std::max<int>(0, other->m_glyphs[i]->kerningCount));
  // One block: the pointers, then each record followed by its pairs.
  m_recordBlock = MEM_ALLOC_CLEAR(sizeof(QXGlyph2*) * static_cast<size_t>(n) + sizeof(QXGlyph2) * static_cast<size_t>(n) +
                                  pairBytes + 1);
  m_glyphs = static_cast<QXGlyph2**>(m_recordBlock);
  auto* at = reinterpret_cast<uint8_t*>(m_glyphs + n);
  for (int i = 0; i < n; ++i) {
    const QXGlyph2* src = other->m_glyphs[i];
    m_glyphs[i] = reinterpret_cast<QXGlyph2*>(at);
    // Copies only the bytes that were checked when a data-file record was loaded, as reading
    // further could leave the chunk.
    std::memcpy(at, src, kGlyphRecordRead);
    // Stays 0 unless the pairs are copied below, so the count never promises pairs the copy does
    // not hold.
    m_glyphs[i]->kerningCount = 0;
    at += sizeof(QXGlyph2);
    if (pairsKnown && src->kerningCount > 0) {
      size_t bytes = 4 * static_cast<size_t>(src->kerningCount);
      std::memcpy(at, src + 1, bytes);
      // Records with pairs are longer than the rest, so they must be reached through m_glyphs and
      // not by stepping over an array of records.
      at += bytes;
      m_glyphs[i]->kerningCount = src->kerningCount;
    }
  }
  m_numGlyphs = n;
  if (other->m_sprite < 0) {
    m_sheetWidth = other->m_sheetWidth;
    m_sheetHeight = other->m_sheetHeight;
    if (other->m_sheetBytes.data != nullptr && other->m_sheetBytes.length > 0) {
      m_sheetBytes.length = other->m_sheetBytes.length;
      m_sheetBytes.data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(m_sheetBytes.length)));
      if (m_sheetBytes.data != nullptr)
        std::memcpy(m_sheetBytes.data, other->m_sheetBytes.data, static_cast<size_t>(m_sheetBytes.length));
      else
        m_sheetBytes.length = 0;  // the copy has no sheet when its memory cannot be had
    }
  }
  // Gives the copy a texture made from its own sheet bytes, so the two fonts never free the same
  // one.
  InitTexture();
}

// Replaces the texture with one made from the sheet bytes. Sprite fonts, unnamed fonts and fonts
// without a sheet end up with none, as does a sheet with fewer bytes than width times height; that
// product is taken in 64 bits so it cannot overflow.
void CFontZU::InitTexture() {
  FreeTexture();
  if (m_sprite < 0 && m_pName != nullptr && m_pName[0] != 0 && m_sheetBytes.data != nullptr &&
      static_cast<int64_t>(m_sheetWidth) * m_sheetHeight <= m_sheetBytes.length)
    m_texture = GR_Texture_Create_Bytes(m_sheetWidth, m_sheetHeight, m_sheetBytes.data);
}

void CFontZU::FreeTexture() {
  if (m_cache != nullptr && m_cache->textureId == m_texture) {
    // The glyph cache draws into this texture: it stops writing to it.
    m_cache->texture = nullptr;
    m_cache->textureId = -1;
  }
  // Freed after the cache has let go of it. Numbers from 0 up are textures, and -1 stands for
  // none, which makes a repeated call harmless.
  if (m_texture >= 0) GR_Texture_Free(m_texture);
  m_texture = -1;
}

// Returns a new description that the caller must delete. The style has 1 for bold and 2 for
// italic, so both together give 3.
TFont* CFontZU::GetFont() {
  auto* f = new TFont();
  f->SetName(m_pName);
  f->SetSize(m_size);
  f->SetStyle((m_bold ? 1u : 0u) | (m_italic ? 2u : 0u));
  return f;
}
