// font_kerning_test.cpp -- the kerning pairs of a run-time TrueType font:
// each character keeps the lowest earlier characters (at most 128) that
// FreeType kerns before it, exactly as asking FreeType of every earlier
// character would give, while FreeType is asked about as often as the
// font's kerning table has pairs, not once per pair of characters.
#include <dlfcn.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/file_whitelist.h"
#include "engine/data/load_save.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_glyph_cache.h"
#include "engine/sprite/font_table.h"
#include "gfx/gfx_fixture.h"
#include "tests/draw/display_test_support.h"
#include "tools/datafile/truetype_writer.h"

namespace {

// Every question the program asks FreeType about a kerning pair passes here
// on its way to FreeType's own function.
long long g_kerningQueries = 0;

}  // namespace

extern "C" FT_Error FT_Get_Kerning(FT_Face face, FT_UInt left, FT_UInt right, FT_UInt mode, FT_Vector* kerning) {
  using Real = FT_Error (*)(FT_Face, FT_UInt, FT_UInt, FT_UInt, FT_Vector*);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "FT_Get_Kerning"));
  ++g_kerningQueries;
  return real(face, left, right, mode, kerning);
}

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

using Pairs = std::vector<std::pair<int, int>>;  // {earlier code, amount}

// What a font's character at map position `at` kerns with, found the slow
// way: every earlier character of the map asked in turn, the first 128
// that FreeType kerns kept.
struct Reference {
  FT_Face face = nullptr;
  std::vector<FT_ULong> codes;
  std::vector<FT_UInt> glyphs;

  Reference(const std::vector<uint8_t>& bytes, int size) {
    EXPECT_EQ(FT_New_Memory_Face(g_FreeTypeLibrary, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);
    EXPECT_EQ(FT_Set_Char_Size(face, 0, size * 64, 96, 96), 0);
    EXPECT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
    FT_UInt g = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &g); g != 0; c = FT_Get_Next_Char(face, c, &g)) {
      codes.push_back(c);
      glyphs.push_back(g);
    }
  }
  ~Reference() { FT_Done_Face(face); }
  Pairs At(size_t at) const {
    Pairs out;
    for (size_t j = 0; j < at && out.size() < 128; ++j) {
      FT_Vector d{};
      if (FT_Get_Kerning(face, glyphs[j], glyphs[at], FT_KERNING_DEFAULT, &d) == 0 && d.x != 0)
        out.emplace_back(static_cast<int>(codes[j] & 0xFFFF), static_cast<int>((d.x + 63) >> 6));
    }
    return out;
  }
};

// The pairs a glyph record carries after it.
Pairs PairsOf(const QXGlyph2* g) {
  Pairs out;
  const auto* p = reinterpret_cast<const int16_t*>(g + 1);
  for (int k = 0; k < g->kerningCount; ++k) out.emplace_back(static_cast<uint16_t>(p[2 * k]), p[2 * k + 1]);
  return out;
}

// The pairs a font's kerning table lists in all its subtables.
long long ListedKerningPairs(const std::vector<uint8_t>& bytes) {
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(g_FreeTypeLibrary, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) return -1;
  FT_ULong length = 0;
  std::vector<FT_Byte> table;
  if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('k', 'e', 'r', 'n'), 0, nullptr, &length) == 0) {
    table.resize(length);
    FT_Load_Sfnt_Table(face, FT_MAKE_TAG('k', 'e', 'r', 'n'), 0, table.data(), &length);
  }
  FT_Done_Face(face);
  auto u16 = [&](size_t at) { return at + 2 <= table.size() ? (table[at] << 8 | table[at + 1]) : 0; };
  long long pairs = 0;
  for (size_t t = 0, at = 4; t < static_cast<size_t>(u16(2)) && at + 8 <= table.size(); ++t, at += u16(at + 2))
    pairs += u16(at + 6);
  return pairs;
}

std::vector<uint8_t> FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FontKerning : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    AddToWhiteList(&g_pSaveWhitelist, kDejaVuSans, false);
    AddToWhiteList(&g_pSaveWhitelist, kDejaVuSerifBold, false);
    Font_Init();
  }
  void TearDown() override {
    FINALIZE_Font_Main();
    GfxTest::TearDown();
  }
  // A font of the wide-map kind in the save area; its bytes.
  static std::vector<uint8_t> PutWideMapFont(const char* name, uint32_t codes, uint16_t glyphs) {
    std::vector<uint8_t> bytes = datafile::WriteTrueTypeFont(datafile::WideMapFontSpec(codes, glyphs));
    EXPECT_TRUE(LoadSave::WriteFile(name, bytes.data(), static_cast<int>(bytes.size())));
    return bytes;
  }
  // Font_Add of the file, with the questions it asked FreeType.
  static CFontZU* Add(const char* file, int size, long long* queries) {
    const long long before = g_kerningQueries;
    const int id = Font_Add(file, size, false, false, 32, 127);
    *queries = g_kerningQueries - before;
    EXPECT_GE(id, 0) << file;
    return Font_Data(id);
  }
  // The Latin letters, every `step`th character of the map and the last carry the
  // reference's pairs.
  static void ExpectPairsAsAskingEveryCharacter(CFontZU* font, const Reference& ref, size_t step, int* kerned) {
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->m_numGlyphs, static_cast<int>(ref.codes.size()) + 1);
    std::vector<size_t> sample;
    for (size_t at = 0; at < ref.codes.size(); ++at)
      if (at % step == 0 || ref.codes[at] < 0x180) sample.push_back(at);
    sample.push_back(ref.codes.size() - 1);
    for (size_t at : sample) {
      const auto code = static_cast<uint16_t>(ref.codes[at] & 0xFFFF);
      const QXGlyph2* g = nullptr;
      for (int i = 0; i < font->m_numGlyphs && g == nullptr; ++i)
        if (font->m_glyphs[i]->code == code && i > 0) g = font->m_glyphs[i];
      ASSERT_NE(g, nullptr) << code;
      const Pairs want = ref.At(at);
      EXPECT_EQ(PairsOf(g), want) << "character " << code;
      *kerned += want.empty() ? 0 : 1;
    }
  }
  display_test::TemporarySaveArea area_;
};

}  // namespace

TEST_F(FontKerning, PairsAreThoseOfAskingEveryEarlierCharacter) {
  struct Case {
    const char* file;
    int size;
    size_t step;  // every step-th character is compared
  };
  const std::vector<uint8_t> wide = PutWideMapFont("wide.ttf", 60000, 301);
  for (const Case& c : {Case{kDejaVuSans, 12, 37}, Case{kDejaVuSans, 40, 211}, Case{kDejaVuSerifBold, 16, 97},
                        Case{"wide.ttf", 12, 1499}}) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> bytes = std::strcmp(c.file, "wide.ttf") == 0 ? wide : FileBytes(c.file);
    Reference ref(bytes, c.size);
    long long queries = 0;
    CFontZU* font = Add(c.file, c.size, &queries);
    EXPECT_LE(queries, ListedKerningPairs(bytes));
    int kerned = 0;
    ExpectPairsAsAskingEveryCharacter(font, ref, c.step, &kerned);
    // The sample holds characters that kern.
    EXPECT_GT(kerned, 20);
  }
}

TEST_F(FontKerning, SixtyThousandCodesAskFreeTypeOncePerListedPair) {
  // 60,000 code points over 300 glyphs, each glyph kerned with the next and
  // every third with itself: 399 listed pairs. Asking each character of
  // every earlier one would be 1.8 billion questions.
  long long small = 0, large = 0;
  PutWideMapFont("small.ttf", 6000, 301);
  PutWideMapFont("large.ttf", 60000, 301);
  const CFontZU* six = Add("small.ttf", 12, &small);
  const CFontZU* sixty = Add("large.ttf", 12, &large);
  ASSERT_NE(six, nullptr);
  ASSERT_NE(sixty, nullptr);
  EXPECT_EQ(sixty->m_numGlyphs, 60001);
  EXPECT_LE(large, 399);
  EXPECT_EQ(large, small);
  // The last character kerns with the full 128 of its earlier partners.
  const QXGlyph2* last = sixty->m_glyphs[sixty->m_numGlyphs - 1];
  EXPECT_EQ(last->code, 0x21 + 60000 - 1);
  EXPECT_EQ(last->kerningCount, 128);

  // DejaVuSans: at most the pairs its table lists, far below its 6,253
  // characters squared.
  long long dejavu = 0;
  Add(kDejaVuSans, 12, &dejavu);
  const long long listed = ListedKerningPairs(FileBytes(kDejaVuSans));
  EXPECT_GT(dejavu, 0);
  EXPECT_LE(dejavu, listed);
  EXPECT_LT(listed, 6253LL * 6252 / 2 / 100);
}
