// font_truetype_test.cpp -- a TrueType font from a packaged font file:
// glyphs are rasterised into the glyph cache on first lookup, the cache
// texture is sized by the halving rule, and a full cache evicts (flushing
// the batch when a cell of this frame is reused), and sizes whose glyph
// cells do not fit the glyph texture are refused.
#include <cstring>
#include <string>

#include "engine/core/console.h"
#include "engine/data/file_whitelist.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/texture.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_glyph_cache.h"
#include "engine/sprite/font_table.h"
#include "gfx/gfx_fixture.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TrueTypeFont : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    AddToWhiteList(&g_pSaveWhitelist, kFontPath, false);
    Font_Init();
  }
  void TearDown() override {
    FINALIZE_Font_Main();
    g_FontAntialias = true;
    g_nFontTextureSize = 1024;
    GfxTest::TearDown();
  }
  // Alpha values of a glyph's cell.
  static void CellAlphas(CFontZU* f, const QXGlyph2* g, int* lit, int* partial) {
    Texture* t = f->m_cache->texture;
    *lit = *partial = 0;
    for (int y = g->y; y < g->y + f->m_cache->cellHeight; ++y)
      for (int x = g->x; x < g->x + f->m_cache->cellWidth; ++x) {
        uint32_t a = t->pixels[static_cast<size_t>(y) * t->width + x] >> 24;
        if (a == 255) ++*lit;
        else if (a != 0) ++*partial;
      }
  }
};

}  // namespace

TEST_F(TrueTypeFont, GlyphIsRenderedIntoItsCellOnFirstLookup) {
  int id = Font_Add(kFontPath, 12, false, false, 32, 127);
  CFontZU* f = Font_Data(id);
  ASSERT_NE(f->m_cache, nullptr);
  EXPECT_GT(f->m_numGlyphs, 96);
  EXPECT_GT(f->m_height, 0);
  EXPECT_EQ(f->m_texture, f->m_cache->textureId);
  // The side halves from 1024 until side^2 / ((cw + 4)(ch + 4)) <= 4 x 96.
  const int cell = (f->m_cache->cellWidth + 4) * (f->m_cache->cellHeight + 4);
  const int side = f->m_cache->textureWidth;
  EXPECT_LE(side * side / cell, 4 * 96);
  EXPECT_GT(side * 2 * side * 2 / cell, 4 * 96);
  EXPECT_LE(f->m_cache->slotCount, 97);

  const QXGlyph2* before = nullptr;
  for (int i = 0; i < f->m_numGlyphs; ++i)
    if (f->m_glyphs[i]->code == 'A') before = f->m_glyphs[i];
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->x, -1);
  QXGlyph2* a = f->GetGlyph('A');
  ASSERT_EQ(a, before);
  EXPECT_GE(a->x, 2);
  EXPECT_GE(a->y, 2);
  EXPECT_GT(a->width, 4);
  EXPECT_GT(a->shift, 4);
  int lit = 0, partial = 0;
  CellAlphas(f, a, &lit, &partial);
  EXPECT_GT(lit, 10);
  EXPECT_GT(partial, 0);  // anti-aliased edges

  // The glyph draws from the cache: white texels in the draw colour.
  ClearTo(0);
  GR_D3D_Set_Texture_Interpolation(false);
  const unsigned short text[] = {'I', 0};
  f->Draw_String(20, 10, text, 0xFFFFFF, 1.0f);
  QXGlyph2* bar = f->GetGlyph('I');
  int lx = 20 + bar->offset + bar->width / 2, ly = 10 + bar->height - 2;
  EXPECT_TRUE(IsColour(lx, ly, 255, 255, 255, 40)) << lx << "," << ly;
  EXPECT_TRUE(IsColour(20 + bar->offset + bar->width + 2, ly, 0, 0, 0));
}

TEST_F(TrueTypeFont, WithoutAntialiasingTexelsAreOpaqueOrClear) {
  g_FontAntialias = false;
  CFontZU* f = Font_Data(Font_Add(kFontPath, 16, false, false, 32, 127));
  EXPECT_EQ(f->m_antialias, 0);
  int lit = 0, partial = 0;
  CellAlphas(f, f->GetGlyph('W'), &lit, &partial);
  EXPECT_GT(lit, 10);
  EXPECT_EQ(partial, 0);
}

TEST_F(TrueTypeFont, FullCacheEvictsAndFlushesCellsOfThisFrame) {
  g_nFontTextureSize = 64;  // a few cells only
  CFontZU* f = Font_Data(Font_Add(kFontPath, 12, false, false, 32, 127));
  const int slots = f->m_cache->slotCount;
  ASSERT_GT(slots, 1);
  ASSERT_LT(slots, 40);
  GraphicsPerf::ms_frameCount = 7;
  Graphics::Flush();
  gfxtest::g_drawCalls = 0;
  // More distinct characters in one frame than there are cells.
  unsigned short text[41];
  for (int i = 0; i < 40; ++i) text[i] = static_cast<unsigned short>('A' + i);
  text[40] = 0;
  f->Draw_String(0, 0, text, 0xFFFFFF, 1.0f);
  Graphics::Flush();
  EXPECT_GE(gfxtest::g_drawCalls, 40 / slots);
  // The first glyph was evicted; looking it up again renders it anew.
  QXGlyph2* a = f->GetGlyph('A');
  EXPECT_GE(a->x, 2);
  int resident = 0;
  for (int i = 0; i < f->m_numGlyphs; ++i)
    if (f->m_glyphs[i]->x >= 2) ++resident;
  EXPECT_EQ(resident, slots);
}

TEST_F(TrueTypeFont, MissingFileGivesAnEmptyFontAndADebugLine) {
  TErrStreamConsole log;
  tagIConsole* saved = dbg_csol;
  dbg_csol = &log;
  int id = Font_Add("no_such_font.ttf", 12, false, false, 32, 127);
  dbg_csol = saved;
  EXPECT_NE(std::strstr(log.Text(), "FreeType :: unable to find font file no_such_font.ttf\n"), nullptr);
  ASSERT_TRUE(Font_Exists(id));
  EXPECT_EQ(Font_Data(id)->GetGlyph('A'), nullptr);
  const unsigned short text[] = {'A', 0};
  Font_Data(id)->Draw_String(0, 0, text, 0xFFFFFF, 1.0f);
  EXPECT_EQ(Graphics::BatchVertexCount(), 0);
}
// A size whose glyph cells do not fit the glyph texture is refused before a
// glyph is rendered (20000 points took 0.4 s and hundreds of megabytes a
// glyph, every one of them again at each draw, the cache holding a single
// clipped cell), with a line and "No font could be read"; the largest size
// that fits still loads and draws, and a larger texture takes larger sizes.
TEST_F(TrueTypeFont, SizesPastTheGlyphTextureAreRefused) {
  struct Case {
    int size, textureSide;
    bool loads;
  } cases[] = {{20000, 1024, false}, {1000, 1024, false}, {2000000000, 1024, false},
               {300, 1024, true},    {700, 2048, true},   {40, 64, false}, {12, 64, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    g_nFontTextureSize = c.textureSide;
    TErrStreamConsole log;
    tagIConsole* saved = dbg_csol;
    dbg_csol = &log;
    const int id = Font_Add(kFontPath, c.size, false, false, 32, 127);
    dbg_csol = saved;
    const std::string text = log.Text() != nullptr ? log.Text() : "";
    if (!c.loads) {
      EXPECT_EQ(id, -1);
      EXPECT_NE(text.find("No font could be read from " + std::string(kFontPath)), std::string::npos) << text;
      if (c.size < 100000) {
        EXPECT_NE(text.find("of size " + std::to_string(c.size) + " refused: its glyph cells of "), std::string::npos) << text;
      }
      continue;
    }
    ASSERT_GE(id, 0) << text;
    ASSERT_NE(Font_Data(id)->GetGlyph('W'), nullptr);
  }
}
