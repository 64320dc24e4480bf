// font_chunk_test.cpp -- fonts written into a "FONT" chunk load through the
// loader's second pass; damaged chunks fail cleanly; copies own their glyphs;
// the font table's ids, names and lookups; the legacy font stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/stream.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/gfx/texture_table.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "font_data_file.h"
#include "glyph_sprite.h"
#include "tools/datafile/font_writer.h"

using datafile::FontRecord;
using datafile::GlyphImage;
using datafile::GlyphRecord;

namespace {

GlyphImage Solid(uint16_t code, int w, int h, int16_t shift, int16_t offset) {
  return {code, w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFFFFFFFFu), shift, offset};
}

datafile::GlyphSheet TestSheet() {
  return datafile::PackGlyphSheet({Solid(' ', 1, 1, 3, 0), Solid('A', 4, 6, 5, 0), Solid('B', 3, 7, 4, 1),
                                   Solid(0x25AF, 2, 5, 6, 0)},
                                  32);
}

FontRecord TestFont(const datafile::GlyphSheet& sheet, uint32_t entry) {
  FontRecord f;
  f.name = "fnt_main";
  f.displayName = "Sans";
  f.size = 14;
  f.bold = true;
  f.first = 32;
  f.charset = 1;
  f.antialias = 2;
  f.last = 127;
  f.pageEntry = entry;
  f.xscale = 2.0f;
  f.yscale = 1.5f;
  f.glyphs = sheet.glyphs;
  return f;
}

fonttest::PageFile FontFile(std::vector<FontRecord> extra = {}) {
  datafile::GlyphSheet sheet = TestSheet();
  return fonttest::PageFile::Make(sheet.width, sheet.height, sheet.pixels,
                                  [&](datafile::DataFileWriter& w, uint32_t entry) {
                                    std::vector<FontRecord> fonts = {TestFont(sheet, entry), FontRecord{}};
                                    for (FontRecord& f : extra) fonts.push_back(f);
                                    datafile::WriteFontChunk(w, fonts);
                                  });
}

}  // namespace

TEST(FontChunk, WrittenChunkLoadsEveryField) {
  Font_Init();
  fonttest::PageFile file = FontFile();
  ASSERT_TRUE(file.Load("FONT", Font_Load));
  ASSERT_EQ(Font_Number(), 2);
  EXPECT_TRUE(Font_Exists(0));
  EXPECT_FALSE(Font_Exists(1));  // the empty slot
  EXPECT_STREQ(Font_Name(0), "fnt_main");
  EXPECT_STREQ(Font_Name(1), "<undefined>");
  EXPECT_EQ(Font_Find("fnt_main"), 0);
  EXPECT_EQ(Font_Find("fnt_other"), -1);
  CFontZU* f = Font_Data(0);
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->GetName(), "Sans");
  EXPECT_EQ(f->GetSize(), 14);
  EXPECT_TRUE(f->GetBold());
  EXPECT_FALSE(f->GetItalic());
  EXPECT_EQ(f->GetFirst(), 32);
  EXPECT_EQ(f->m_charset, 1);
  EXPECT_EQ(f->m_antialias, 2);
  EXPECT_EQ(f->GetLast(), 127);
  EXPECT_FLOAT_EQ(f->m_xScale, 2.0f);
  EXPECT_FLOAT_EQ(f->m_yScale, 1.5f);
  EXPECT_EQ(f->m_numGlyphs, 4);
  EXPECT_EQ(f->m_height, 7);
  EXPECT_EQ(f->m_sheetWidth, 32);
  EXPECT_EQ(f->m_sheetHeight, 9);
  EXPECT_EQ(f->GetTexture(), reinterpret_cast<intptr_t>(file.bytes.data() + file.entryOffset));
  // The glyph records are read in place from the file.
  QXGlyph2* b = f->GetGlyph('B');
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 3);
  EXPECT_EQ(b->offset, 1);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(b) - file.bytes.data() > 0, true);
  // A missing character is drawn and measured as U+25AF; text width adds
  // unscaled shifts.
  ASSERT_NE(f->GetGlyph('Z'), nullptr);
  EXPECT_EQ(f->GetGlyph('Z')->code, 0x25AF);
  const unsigned short text[] = {'A', 'B', 'Z', ' ', 0};
  EXPECT_EQ(f->TextWidth(text), 5 + 4 + 6 + 3);
  EXPECT_EQ(f->TextWidth(nullptr), 0);
  FINALIZE_Font_Main();
}

TEST(FontChunk, MissingCharacterWithoutFallbackIsSkipped) {
  Font_Init();
  datafile::GlyphSheet sheet = datafile::PackGlyphSheet({Solid('A', 4, 6, 5, 0)}, 16);
  fonttest::PageFile file = fonttest::PageFile::Make(sheet.width, sheet.height, sheet.pixels,
                                                     [&](datafile::DataFileWriter& w, uint32_t entry) {
                                                       datafile::WriteFontChunk(w, {TestFont(sheet, entry)});
                                                     });
  ASSERT_TRUE(file.Load("FONT", Font_Load));
  CFontZU* f = Font_Data(0);
  EXPECT_EQ(f->GetGlyph('Z'), nullptr);
  EXPECT_EQ(f->GetGlyph(0x25AF), nullptr);
  const unsigned short text[] = {'A', 'Z', 'A', 0};
  EXPECT_EQ(f->TextWidth(text), 10);
  FINALIZE_Font_Main();
}

// Damaged chunks: each count, offset and name is checked against the file.
TEST(FontChunk, DamagedChunksFailWithoutReadingOutside) {
  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&, uint32_t fontChunk)> apply;
  };
  auto u32 = [](std::vector<uint8_t>& b, uint32_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  auto get = [](std::vector<uint8_t>& b, uint32_t at) {
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
  };
  const Damage cases[] = {
      {"font count past the chunk", [&](auto& b, uint32_t c) { u32(b, c, 0x40000000u); }},
      {"record offset past the file", [&](auto& b, uint32_t c) { u32(b, c + 4, 0xFFFFFFF0u); }},
      {"record cut by the file end", [&](auto& b, uint32_t c) { u32(b, c + 4, static_cast<uint32_t>(b.size()) - 8); }},
      {"display name outside", [&](auto& b, uint32_t c) { u32(b, get(b, c + 4) + 4, 0xFFFFFF00u); }},
      {"page entry outside", [&](auto& b, uint32_t c) { u32(b, get(b, c + 4) + 28, static_cast<uint32_t>(b.size()) - 4); }},
      {"glyph count too large", [&](auto& b, uint32_t c) { u32(b, get(b, c + 4) + 40, 0x7FFFFFFFu); }},
      {"glyph offset outside", [&](auto& b, uint32_t c) { u32(b, get(b, c + 4) + 44, 0xFFFFFFFEu); }},
      {"glyph offset zero", [&](auto& b, uint32_t c) { u32(b, get(b, c + 4) + 48, 0); }},
  };
  for (const Damage& d : cases) {
    Font_Init();
    fonttest::PageFile file = FontFile();
    // Find the FONT chunk's data in the container.
    uint32_t at = 8, fontData = 0;
    while (at + 8 <= file.bytes.size()) {
      uint32_t len = get(file.bytes, at + 4);
      if (std::memcmp(&file.bytes[at], "FONT", 4) == 0) fontData = at + 8;
      at += 8 + len;
    }
    ASSERT_NE(fontData, 0u);
    d.apply(file.bytes, fontData);
    EXPECT_FALSE(file.Load("FONT", Font_Load)) << d.what;
    EXPECT_FALSE(Font_Exists(0)) << d.what;
    FINALIZE_Font_Main();
  }
}

TEST(FontCopy, AssignGivesTheCopyGlyphsOfItsOwn) {
  Font_Init();
  fonttest::PageFile file = FontFile();
  ASSERT_TRUE(file.Load("FONT", Font_Load));
  // A copy of a data-file font, then a copy of a memory font: clearing or
  // deleting either side leaves the other's glyphs intact.
  auto* copy = new CFontZU();
  copy->Assign(Font_Data(0));
  EXPECT_EQ(copy->m_numGlyphs, 4);
  EXPECT_NE(copy->m_glyphs, Font_Data(0)->m_glyphs);
  Font_Delete(0);
  ASSERT_NE(copy->GetGlyph('A'), nullptr);
  EXPECT_EQ(copy->GetGlyph('A')->shift, 5);

  const unsigned char table[] = {1, 2, 3, 4, 5, 6, 7, 8};
  auto* memory = new CFontZU(table, 65, 66, -1);
  auto* second = new CFontZU();
  second->Assign(memory);
  memory->Clear();
  delete memory;
  ASSERT_NE(second->GetGlyph('B'), nullptr);
  EXPECT_EQ(second->GetGlyph('B')->x, 5);
  EXPECT_EQ(second->GetGlyph('B')->height, 8);
  EXPECT_STREQ(second->GetName(), "debug");
  second->Clear();
  copy->Clear();
  delete second;
  delete copy;
  FINALIZE_Font_Main();
}

TEST(FontTable, AddedFontsTakeNewIdsAndDeletedSlotsStayEmpty) {
  Font_Init();
  fonttest::PageFile file = FontFile({FontRecord{}});
  ASSERT_TRUE(file.Load("FONT", Font_Load));
  ASSERT_EQ(Font_Number(), 3);
  // Run-time fonts over a sprite that does not exist are empty fonts.
  int a = Font_AddSprite(5, 65, true, 1);
  int b = Font_AddSpriteExt(5, "abc", false, 0);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  EXPECT_STREQ(Font_Name(a), "__newfont3");
  EXPECT_EQ(Font_Data(a)->GetGlyph('A'), nullptr);
  EXPECT_TRUE(Font_Delete(a));
  EXPECT_FALSE(Font_Delete(a));
  EXPECT_FALSE(Font_Exists(a));
  EXPECT_STREQ(Font_Name(a), "<undefined>");
  EXPECT_EQ(Font_Find("__newfont3"), -1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Font_AddSprite(5, 65, true, 1), 5 + i);  // grows by 5 past capacity
  EXPECT_TRUE(Font_ReplaceSprite(0, 5, 65, true, 0));
  EXPECT_STREQ(Font_Name(0), "fnt_main");  // the slot keeps its name
  EXPECT_FALSE(Font_ReplaceSprite(99, 5, 65, true, 0));
  EXPECT_FALSE(Font_ReplaceSprite(-1, 5, 65, true, 0));
  EXPECT_EQ(Font_Data(-1), nullptr);
  EXPECT_EQ(Font_Data(1000), nullptr);
  FINALIZE_Font_Main();
  EXPECT_EQ(Font_Number(), 0);
}

namespace {
// A sprite table of one sprite: 26 frames of 10 x 12 whose visible part runs
// from x = frame % 3 to 8.
struct SpriteTableScope {
  spritetest::SpriteFile file =
      glyphtest::GlyphSpriteFile(26, 10, 12, [](int frame) { return glyphtest::Extent{frame % 3, 8}; });
  SpriteTableScope() { EXPECT_TRUE(file.Load()); }
  ~SpriteTableScope() { FINALIZE_Sprite_Main(); }
};
}  // namespace

TEST(SpriteFont, FramesMapToCodesAndTheSpaceIsAdded) {
  SpriteTableScope sprites;
  Font_Init();
  CFontZU* f = Font_Data(Font_AddSprite(0, 65, true, 2));
  ASSERT_EQ(f->m_numGlyphs, 27);  // "A" to "Z" and a space
  EXPECT_EQ(f->GetFirst(), 32);
  EXPECT_EQ(f->GetLast(), 32 + 27);
  EXPECT_EQ(f->m_height, 12);
  QXGlyph2* c = f->GetGlyph('C');  // frame 2: left 2
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->width, 2);
  EXPECT_EQ(c->shift, 8 + 2 - 2);
  EXPECT_EQ(c->offset, -2);
  // The space is as wide as the widest glyph (frames with left 0: 10).
  EXPECT_EQ(f->GetShift(' '), 10);

  CFontZU* fixed = Font_Data(Font_AddSpriteExt(0, "x y", false, 1));
  EXPECT_EQ(fixed->m_numGlyphs, 3);          // the map's own space, nothing added
  EXPECT_EQ(fixed->GetGlyph(' ')->width, 1);  // the frame of the space
  EXPECT_EQ(fixed->GetShift(' '), 11);

  // A map longer than the frames uses only the first 26 characters.
  std::string longMap;
  for (int i = 0; i < 40; ++i) longMap += static_cast<char>('!' + i);
  CFontZU* cut = Font_Data(Font_AddSpriteExt(0, longMap.c_str(), false, 0));
  EXPECT_EQ(cut->m_numGlyphs, 27);
  EXPECT_NE(cut->GetGlyph('!' + 25), nullptr);
  EXPECT_EQ(cut->GetGlyph('!' + 26), nullptr);
  FINALIZE_Font_Main();
}

// The font table serves sprite fonts from the sprite table: a glyph's extent
// is its frame's trimmed page rectangle.
TEST(SpriteFont, TheSpriteTableGivesFramesAndTheirTrimmedExtents) {
  QXTPageEntry pages[2] = {};
  pages[0].XOffset = 1;
  pages[0].w = pages[0].CropWidth = 6;
  pages[1].XOffset = 3;
  pages[1].w = pages[1].CropWidth = 4;
  QXTPageEntry* frames[2] = {&pages[0], &pages[1]};
  CSprite sprite;
  sprite.m_numb = 2;
  sprite.m_width = 10;
  sprite.m_height = 12;
  sprite.m_ppTPE = frames;
  CSprite* items[1] = {&sprite};
  Sprite_Init();  // frees a table an earlier case loaded before this one stands in
  g_SpriteItems = items;
  g_NumberOfSprites = 1;
  Font_Init();
  CFontZU* f = Font_Data(Font_AddSpriteExt(0, "ab", true, 1));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_height, 12);
  EXPECT_EQ(f->GetGlyph('a')->shift, 6 + 1);
  EXPECT_EQ(f->GetGlyph('a')->offset, -1);
  EXPECT_EQ(f->GetGlyph('b')->shift, 4 + 1);
  EXPECT_EQ(f->GetGlyph('b')->offset, -3);
  EXPECT_EQ(f->GetShift(' '), 6 + 1);  // the appended space: the widest glyph
  // A map whose space lies past the last frame: two glyphs, no space added.
  CFontZU* past = Font_Data(Font_AddSpriteExt(0, "ab c", true, 1));
  ASSERT_NE(past, nullptr);
  EXPECT_EQ(past->m_numGlyphs, 2);
  EXPECT_EQ(past->GetGlyph(' '), nullptr);
  EXPECT_EQ(past->GetGlyph('c'), nullptr);
  EXPECT_NE(past->GetGlyph('b'), nullptr);
  FINALIZE_Font_Main();
  sprite.m_ppTPE = nullptr;
  g_SpriteItems = nullptr;
  g_NumberOfSprites = 0;
}

TEST(LegacyFontStream, ReadsItsGlyphsAndSheetAndRefusesOtherVersions) {
  CStream s;
  s.WriteInteger(800);
  s.WriteString("Old");
  s.WriteInteger(9);
  s.WriteBoolean(false);
  s.WriteBoolean(true);
  s.WriteInteger(32 | (3 << 24));
  s.WriteInteger(200);
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 6; ++k) s.WriteInteger(i == 'A' ? 10 + k : 0);
  s.WriteInteger(4);
  s.WriteInteger(2);
  CStream sheet;
  const uint8_t alpha[8] = {0, 255, 10, 20, 30, 40, 50, 60};
  sheet.Write(alpha, 8);
  s.WriteInteger(8);
  s.Write(alpha, 8);
  s.SetPosition(0);
  CFontZU f;
  ASSERT_TRUE(f.LoadFromStream(&s));
  EXPECT_STREQ(f.GetName(), "Old");
  EXPECT_TRUE(f.GetItalic());
  EXPECT_EQ(f.m_antialias, 2);
  EXPECT_EQ(f.m_numGlyphs, 256);
  ASSERT_NE(f.GetGlyph('A'), nullptr);
  EXPECT_EQ(f.GetGlyph('A')->x, 10);
  EXPECT_EQ(f.GetGlyph('A')->offset, 15);
  EXPECT_EQ(f.m_height, 13);
  ASSERT_EQ(f.m_sheetBytes.length, 8);
  EXPECT_EQ(f.m_sheetBytes.data[1], 255);

  CStream bad;
  bad.WriteInteger(700);
  bad.SetPosition(0);
  EXPECT_FALSE(f.LoadFromStream(&bad));
  EXPECT_EQ(f.m_numGlyphs, 0);
}
