// font.h -- CFontZU, the drawable font: glyph records sorted by character
// code on a glyph sheet (a texture-page entry or a texture of its own), built
// from the data file, a sprite, a glyph table in memory, a legacy stream or a
// TrueType file; and TFont, the plain font description.
#pragma once

#include <cstdint>

#include "engine/gfx/texture_table.h"

struct DataChunk;
class CStream;
struct QXFTGlyphCache;
struct QXFTCacheSlot;

#pragma pack(push, 1)
// One glyph: its rectangle on the sheet and its metrics; kerning pairs
// {other code, amount} follow the record when count is not 0.
struct QXGlyph2 {
  uint16_t code;
  int16_t x, y;     // -1, -1 for a run-time glyph that is not in the glyph cache
  int16_t width;    // for sprite fonts the sprite frame index
  int16_t height;
  int16_t shift;    // pen advance after the glyph
  int16_t offset;   // pen to the rectangle's left edge
  int16_t kerningCount;
};
#pragma pack(pop)
static_assert(sizeof(QXGlyph2) == 16);

// Byte sizes of the data file's records (the glyph reader uses 14 bytes).
constexpr uint32_t kFontRecordHeader = 44;
constexpr uint32_t kGlyphRecordRead = 14;

// The font description interface.
class IQXFont {
 public:
  virtual ~IQXFont() = default;
  virtual uint32_t GetColor() = 0;
  virtual void SetColor(uint32_t colour) = 0;
  virtual const char* GetName() = 0;
  virtual void SetName(const char* name) = 0;
  virtual int GetSize() = 0;
  virtual void SetSize(int size) = 0;
  virtual void SetStyle(uint32_t style) = 0;
  virtual uint32_t GetStyle() = 0;
  virtual void Assign(IQXFont* other) = 0;
  virtual void* GetQXHandle() = 0;
};

// Colour, name, size, style (bit 0 bold, bit 1 italic); no native object on
// this platform.
class TFont : public IQXFont {
 public:
  TFont() = default;
  ~TFont() override;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;
  uint32_t GetColor() override { return m_colour; }
  void SetColor(uint32_t colour) override;
  const char* GetName() override { return m_name; }
  void SetName(const char* name) override;
  int GetSize() override { return m_size; }
  void SetSize(int size) override;
  void SetStyle(uint32_t style) override;
  uint32_t GetStyle() override { return m_style; }
  void Assign(IQXFont* other) override;
  void* GetQXHandle() override { return m_handle; }

 private:
  void Create() {}  // would make the native font object
  uint32_t m_colour = 0;
  char* m_name = nullptr;
  int m_size = 0;
  uint32_t m_style = 0;
  void* m_handle = nullptr;
};

class CFontZU {
 public:
  CFontZU();
  // A TrueType or OpenType file rasterised at run time.
  CFontZU(const char* file, int size, bool bold, bool italic, int first, int last);
  // A sprite font: the frames of the sprite table's sprite are the glyphs of
  // the map's characters; a proportional glyph spans its frame's visible
  // extent. A sprite that does not exist gives an empty font.
  CFontZU(int sprite, const char* map, bool proportional, int separation);
  // A memory font over a table of {x, y, width, height} bytes per code.
  CFontZU(const unsigned char* table, int first, int last, int texture);
  virtual ~CFontZU();
  CFontZU(const CFontZU&) = delete;
  CFontZU& operator=(const CFontZU&) = delete;

  // Fills the font from the "FONT" record at an image offset, reading every
  // field, name and glyph within the image; false (font left empty) when
  // any lies outside.
  bool LoadFromChunk(DataChunk& chunk, uint32_t recordOffset);
  // The legacy stream (versions 800 and 540); false for any other version.
  bool LoadFromStream(CStream* stream);

  QXGlyph2* GetGlyph(int code);
  int GetShift(int code);
  int TextWidth(const unsigned short* text);
  int TextHeight(const unsigned short*) { return m_height; }
  // The page entry, or the texture id when there is none.
  int64_t GetTexture() const;

  const char* GetName() const { return m_pName; }
  int GetSize() const { return m_size; }
  bool GetBold() const { return m_bold; }
  bool GetItalic() const { return m_italic; }
  int GetFirst() const { return m_first; }
  int GetLast() const { return m_last; }

  void Clear();
  // A copy of another font with glyph records of its own.
  void Assign(CFontZU* other);
  void InitTexture();
  void FreeTexture();
  void Free() { delete this; }
  TFont* GetFont();

  // Drawing (engine/sprite/font_draw.cpp); colour 0x00BBGGRR, alpha 0 to 1.
  void Draw_String(float x, float y, const unsigned short* text, uint32_t colour, float alpha);
  void Draw_String_Transformed(float x, float y, const unsigned short* text, float xscale, float yscale, float angle,
                               uint32_t colour, float alpha);
  void Draw_String_Color(float x, float y, const unsigned short* text, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha);
  void Draw_String_Transformed_Color(float x, float y, const unsigned short* text, float xscale, float yscale,
                                     float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);

  // TrueType set-up (engine/sprite/font_truetype.cpp).
  void CreateIt();

  char* m_pName = nullptr;
  int m_size = 12;
  bool m_bold = false, m_italic = false;
  int m_charset = 0;
  int m_antialias = 0;
  int m_first = 32, m_last = 128;
  int m_sprite = -1;
  int m_sheetWidth = 0, m_sheetHeight = 0;
  int m_height = 0;
  struct {
    int32_t length;
    uint8_t* data;
  } m_sheetBytes{0, nullptr};
  int m_texture = -1;
  QXTPageEntry* m_pTPE = nullptr;
  int m_numGlyphs = 0;
  QXGlyph2** m_glyphs = nullptr;
  float m_xScale = 1.0f, m_yScale = 1.0f;
  float m_edgeOutset = 0.0f;
  uint8_t* m_fontFile = nullptr;
  int m_fontFileLength = 0;
  QXFTGlyphCache* m_cache = nullptr;
  QXFTCacheSlot** m_slots = nullptr;
  // A TrueType font whose file was read but gave no font (not a font file,
  // cut short, or no room for its characters).
  bool m_notAFont = false;

 private:
  friend struct FontBuild;
  void ApplyPackedFirst(uint32_t packed);
  void SortGlyphs();
  void ComputeHeight();
  void MakeOwnEntry(int width, int height, int texture);
  void ReleaseFace();
  void DrawSpriteString(float x, float y, const unsigned short* text, float xscale, float yscale, float angle,
                        const uint32_t* colours, float alpha, bool gradient);

  // One block holding the glyph records this font owns (memory, sprite,
  // legacy and copied fonts); null when the records live elsewhere.
  void* m_recordBlock = nullptr;
  // The font's own whole-sheet page entry (memory fonts).
  QXTPageEntry m_ownEntry{};
  bool m_ownsEntry = false;
};
