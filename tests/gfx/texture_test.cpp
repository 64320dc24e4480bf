// texture_test.cpp -- the texture table, lazy GL textures, mip chains, and a
// small TXTR + TPAG data file whose trimmed entry draws at exact pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gfx_error.h"
#include "engine/gfx/texture_table.h"
#include "gfx_fixture.h"
#include "tests/support/recording_console.h"

using gfxtest::GfxTest;

namespace {
constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlue = 0xFFFF0000, kWhite = 0xFFFFFFFF;

void Put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A data file in memory: one 8 x 8 RAW page and two page entries, the second
// naming a page that does not exist.
struct DataFile {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(1024, 0);
  static constexpr size_t kTxtr = 16, kPage = 32, kBlob = 64, kTpag = 400, kEntry1 = 420, kEntry2 = 450;

  DataFile() {
    Put32(bytes, kTxtr, 1);
    Put32(bytes, kTxtr + 4, kPage);
    Put32(bytes, kPage, 0);      // flags
    Put32(bytes, kPage + 4, 0);  // no mip levels asked for
    Put32(bytes, kPage + 8, kBlob);
    std::memcpy(&bytes[kBlob], "RAW ", 4);
    Put32(bytes, kBlob + 4, 8);
    Put32(bytes, kBlob + 8, 8);
    Put32(bytes, kBlob + 12, 0);
    // Source rectangle (0, 0, 4, 4): quadrants red, green / blue, white.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        uint32_t c = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
        Put32(bytes, kBlob + 16 + 4 * (y * 8 + x), c);
      }
    Put32(bytes, kTpag, 2);
    Put32(bytes, kTpag + 4, kEntry1);
    Put32(bytes, kTpag + 8, kEntry2);
    const int16_t e1[11] = {0, 0, 4, 4, 2, 1, 4, 4, 8, 8, 0};
    const int16_t e2[11] = {0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 1};
    std::memcpy(&bytes[kEntry1], e1, sizeof(e1));
    std::memcpy(&bytes[kEntry2], e2, sizeof(e2));
  }
  QXTPageEntry* Entry1() { return reinterpret_cast<QXTPageEntry*>(&bytes[kEntry1]); }
  QXTPageEntry* Entry2() { return reinterpret_cast<QXTPageEntry*>(&bytes[kEntry2]); }
  bool Load() {
    TPageEntries_Load(&bytes[kTpag], 12, bytes.data());
    // The page entry and its blob lie inside the TXTR chunk, as in real files.
    return Texture_Load(&bytes[kTxtr], kBlob + 16 + 256 - kTxtr, bytes.data());
  }
};

class TexturePages : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    g_isVireo = true;  // the fixture's pages are written in the second-generation layout
    savedConsole_ = dbg_csol;
    dbg_csol = &log_;
    ASSERT_TRUE(file_.Load());
    dbg_csol = savedConsole_;
    GR_D3D_Set_Texture_Interpolation(false);
    ClearTo(0);
  }
  void TearDown() override {
    dbg_csol = savedConsole_;
    GfxTest::TearDown();
  }
  DataFile file_;
  TErrStreamConsole log_;
  tagIConsole* savedConsole_ = nullptr;
};

std::vector<std::string> g_errors;
void RecordError(const char* message, bool fatal) { g_errors.push_back(std::string(fatal ? "fatal:" : "") + message); }
}  // namespace

TEST_F(TexturePages, PageIndicesAreRewrittenAndBadOnesReported) {
  int page = Texture_PageIndex(0);
  EXPECT_EQ(file_.Entry1()->tp, page);
  EXPECT_NE(page, g_SolidWhiteTexture);
  EXPECT_EQ(file_.Entry2()->tp, 1);  // left as stored
  EXPECT_NE(std::strstr(log_.Text(), "what!!!!\n"), nullptr);
  EXPECT_EQ(std::strstr(std::strstr(log_.Text(), "what!!!!\n") + 1, "what!!!!\n"), nullptr);
}

TEST_F(TexturePages, PageTextureIsMadeOnFirstUse) {
  Texture* t = GR_Texture_Get_Surface(Texture_PageIndex(0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->glTexture, -1);
  EXPECT_EQ(t->width, 8);
  ASSERT_TRUE(GR_Texture_Draw_Simple(file_.Entry1(), 0, 0));
  Graphics::Flush();
  EXPECT_GT(t->glTexture, 0);
  EXPECT_EQ(t->flags & TEXF_FROM_8BIT, TEXF_FROM_8BIT);
}

TEST_F(TexturePages, TrimmedEntryDrawsScaledAndColouredAtExactPixels) {
  // Origin (0, 0), trim offset (2, 1), scale 2 at (10, 10): x 14..21, y 12..19.
  ASSERT_TRUE(GR_Texture_Draw(file_.Entry1(), 0, 0, 10, 10, 2, 2, 0, 0xFF00FF, 1.0f));
  EXPECT_TRUE(IsColour(14, 12, 255, 0, 0));   // red x magenta
  EXPECT_TRUE(IsColour(21, 13, 0, 0, 0));     // green x magenta
  EXPECT_TRUE(IsColour(15, 19, 0, 0, 255));   // blue x magenta
  EXPECT_TRUE(IsColour(20, 18, 255, 0, 255)); // white x magenta
  EXPECT_TRUE(IsColour(13, 12, 0, 0, 0));
  EXPECT_TRUE(IsColour(22, 12, 0, 0, 0));
  EXPECT_TRUE(IsColour(14, 11, 0, 0, 0));
  EXPECT_TRUE(IsColour(14, 20, 0, 0, 0));
}

TEST_F(TexturePages, RotatedEntryTurnsCounterClockwise) {
  // 90 degrees at (20, 40): the image's top edge runs up along x = 22 and its
  // left edge runs right along y = 36.
  ASSERT_TRUE(GR_Texture_Draw(file_.Entry1(), 0, 0, 20, 40, 2, 2, 3.14159265f / 2, 0xFFFFFF, 1.0f));
  EXPECT_TRUE(IsColour(23, 34, 255, 0, 0));
  EXPECT_TRUE(IsColour(23, 30, 0, 255, 0));
  EXPECT_TRUE(IsColour(28, 34, 0, 0, 255));
  EXPECT_TRUE(IsColour(28, 30, 255, 255, 255));
  EXPECT_TRUE(IsColour(21, 30, 0, 0, 0));
  EXPECT_TRUE(IsColour(23, 37, 0, 0, 0));
}

// A tiled entry covers the visible room; through an active camera that is
// not a 2D one (second-generation data) it is drawn once instead.
TEST_F(TexturePages, TiledEntryDrawsOnceThroughACameraThatIsNot2D) {
  GR_D3D_Set_View_Area(0, 0, 64, 64, 0);
  ASSERT_TRUE(GR_Texture_Draw(file_.Entry1(), 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1.0f));
  const int once = Graphics::BatchVertexCount();
  Graphics::Flush();
  ASSERT_TRUE(GR_Texture_Draw_Tiled(file_.Entry1(), 0, 0, 10, 10, 1, 1, true, true, 0, 0, 64, 64, 0xFFFFFF, 1.0f));
  EXPECT_GT(Graphics::BatchVertexCount(), once);  // 2D: tiles over the room
  Graphics::Flush();
  CCamera* camera = g_CM.CreateCamera();
  qxMatrix perspective;
  qxMatrix::PerspectiveLH(&perspective, 1, 1, 1, 32000);
  camera->SetProjMat(perspective);
  ASSERT_FALSE(camera->Is2D());
  g_CM.SetActiveCamera(camera->GetID());
  for (bool second : {true, false}) {
    g_isVireo = second;
    ASSERT_TRUE(GR_Texture_Draw_Tiled(file_.Entry1(), 0, 0, 10, 10, 1, 1, true, true, 0, 0, 64, 64, 0xFFFFFF, 1.0f));
    if (second) EXPECT_EQ(Graphics::BatchVertexCount(), once);
    else EXPECT_GT(Graphics::BatchVertexCount(), once);  // first-generation data tiles whatever the camera
    Graphics::Flush();
  }
  g_isVireo = true;
  g_CM.SetActiveCamera(-1);
  g_CM.DestroyCamera(camera->GetID());
}

TEST_F(TexturePages, ZeroTargetSizeDrawsOnePixelAndIsKept) {
  file_.Entry1()->CropWidth = 0;
  ASSERT_TRUE(GR_Texture_Draw_Simple(file_.Entry1(), 10, 10));
  EXPECT_EQ(file_.Entry1()->CropWidth, 1);
  // The 4-texel-wide source squeezed into one column samples texel 2: green.
  EXPECT_TRUE(IsColour(12, 11, 0, 255, 0));
  EXPECT_TRUE(IsColour(13, 11, 0, 0, 0));
}

TEST_F(TexturePages, PartStartingPastTheTrimmedAreaDrawsNothing) {
  int before = Graphics::BatchVertexCount();
  EXPECT_TRUE(GR_Texture_Draw_Part(file_.Entry1(), 7, 0, 4, 4, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  EXPECT_EQ(Graphics::BatchVertexCount(), before);
  QXTPageEntry missing = *file_.Entry1();
  missing.tp = 999;
  EXPECT_FALSE(GR_Texture_Draw_Part(&missing, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
}

TEST_F(TexturePages, ScriptNumbersAreOnlyEntriesWhenKnown) {
  int index = -1;
  QXTPageEntry* entry = nullptr;
  int64_t address = reinterpret_cast<intptr_t>(file_.Entry1());
  EXPECT_EQ(TextureValue_Decode(address, &index, &entry), TV_ENTRY);
  EXPECT_EQ(entry, file_.Entry1());
  EXPECT_EQ(index, Texture_PageIndex(0));
  EXPECT_EQ(TextureValue_Decode(address + 2, &index, &entry), TV_ILLEGAL);
  EXPECT_EQ(entry, nullptr);
  EXPECT_EQ(TextureValue_Decode(0x5000, &index, &entry), TV_ILLEGAL);
  EXPECT_EQ(TextureValue_Decode(-1, &index, &entry), TV_NONE);
  EXPECT_EQ(TextureValue_Decode(g_SolidWhiteTexture, &index, &entry), TV_INDEX);

  g_errors.clear();
  GfxError_SetHook(&RecordError);
  EXPECT_FALSE(GR_Draw_Primitive_Begin(PT_TRIANGLELIST, address + 22));
  GfxError_SetHook(nullptr);
  ASSERT_EQ(g_errors.size(), 1u);
  EXPECT_EQ(g_errors[0], "fatal:Illegal texture supplied.");

  // An entry made at run time becomes known once registered.
  QXTPageEntry runtime = *file_.Entry1();
  int64_t runtimeAddress = reinterpret_cast<intptr_t>(&runtime);
  EXPECT_EQ(TextureValue_Decode(runtimeAddress, nullptr, nullptr), TV_ILLEGAL);
  TPageEntry_Register(&runtime);
  EXPECT_EQ(TextureValue_Decode(runtimeAddress, nullptr, nullptr), TV_ENTRY);
  TPageEntry_Unregister(&runtime);
  EXPECT_EQ(TextureValue_Decode(runtimeAddress, nullptr, nullptr), TV_ILLEGAL);
}

TEST_F(TexturePages, TexturedCollectionMapsCoordinatesIntoTheEntry) {
  ASSERT_TRUE(GR_Draw_Primitive_Begin(PT_TRIANGLELIST, reinterpret_cast<intptr_t>(file_.Entry1())));
  // Two triangles over (0,0)-(16,16), u and v 0..1 over the entry's 4 x 4 texels.
  GR_Draw_Vertex_Texture(0, 0, 0, 0);
  GR_Draw_Vertex_Texture(16, 0, 1, 0);
  GR_Draw_Vertex_Texture(16, 16, 1, 1);
  GR_Draw_Vertex_Texture(16, 16, 1, 1);
  GR_Draw_Vertex_Texture(0, 16, 0, 1);
  GR_Draw_Vertex_Texture(0, 0, 0, 0);
  GR_Draw_Primitive_End();
  EXPECT_TRUE(IsColour(2, 2, 255, 0, 0));
  EXPECT_TRUE(IsColour(13, 2, 0, 255, 0));
  EXPECT_TRUE(IsColour(2, 13, 0, 0, 255));
}

TEST_F(GfxTest, FreedRowIsReusedAndCountStays) {
  int first = AllocTexture();
  for (int i = 0; i < 3; ++i) GR_Texture_Create_Empty(4, 4, false, false, 0);
  int count = tex_numb;
  GR_Texture_Free(first + 1);
  EXPECT_FALSE(GR_Texture_Exists(first + 1));
  EXPECT_EQ(GR_Texture_Create_Empty(2, 2, false, false, 0), first + 1);
  EXPECT_EQ(tex_numb, count);
}

TEST_F(GfxTest, TheTableHoldsTheRowsPageEntriesCanNameAndNoMore) {
  // Page entries name a row in 16 bits: the row after the last one they can
  // name is refused, and a freed row is taken again, the lowest first.
  std::vector<int> rows;
  for (int index = GR_Texture_Create_Empty(1, 1, false, false, 0); index >= 0;
       index = GR_Texture_Create_Empty(1, 1, false, false, 0))
    rows.push_back(index);
  EXPECT_EQ(tex_numb, INT16_MAX);
  EXPECT_EQ(rows.back(), INT16_MAX - 1);
  GR_Texture_Free(rows[20000]);
  GR_Texture_Free(rows[100]);
  EXPECT_EQ(GR_Texture_Create_Empty(2, 2, false, false, 0), rows[100]);
  EXPECT_EQ(GR_Texture_Create_Empty(2, 2, false, false, 0), rows[20000]);
  EXPECT_EQ(GR_Texture_Create_Empty(2, 2, false, false, 0), -1);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) GR_Texture_Free(*it);
}

TEST_F(GfxTest, WithoutNonPowerOfTwoStorageIsRoundedUp) {
  g_SupportNPOT = false;
  int index = GR_Texture_Create_Empty(100, 30, false, false, 0);
  g_SupportNPOT = true;
  Texture* t = GR_Texture_Get_Surface(index);
  EXPECT_EQ(t->width, 128);
  EXPECT_EQ(t->height, 32);
  EXPECT_FLOAT_EQ(GR_Texture_Get_Width(index), 100.0f / 128);
  int npot = GR_Texture_Create_Empty(100, 30, false, false, 0);
  Graphics::PrefetchTexture(GR_Texture_Get_Surface(npot));
  EXPECT_EQ(GR_Texture_Get_Surface(npot)->width, 100);
  EXPECT_NE(GR_Texture_Get_Surface(npot)->flags & TEXF_NPOT, 0u);
}

TEST(Mipmaps, ChainsHalveDownToOnePixel) {
  static std::vector<std::pair<int, int>> sizes;
  auto record = [](int, int w, int h, const uint32_t*) { sizes.emplace_back(w, h); };
  std::vector<uint32_t> px(40, 0xFFFFFFFF);
  sizes.clear();
  GenerateMips(px.data(), 1, 8, record);
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{1, 4}, {1, 2}, {1, 1}}));
  sizes.clear();
  GenerateMips(px.data(), 5, 3, record);
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{2, 1}, {1, 1}}));
}

TEST(Mipmaps, LevelsAverageTwoByTwoBlocksRoundedDown) {
  static uint32_t level1[1];
  const uint32_t px[4] = {0x00000000, 0x00000001, 0x00000003, 0xFF0000FF};
  GenerateMips(px, 2, 2, [](int level, int, int, const uint32_t* p) {
    if (level == 1) level1[0] = p[0];
  });
  EXPECT_EQ(level1[0] & 0xFF, (0u + 1 + 3 + 255) / 4);
  EXPECT_EQ(level1[0] >> 24, 255u / 4);
}

TEST_F(GfxTest, BindingTheSameTextureTwiceBindsOnce) {
  int index = GR_Texture_Create_Empty(4, 4, false, false, 0);
  Texture* t = GR_Texture_Get_Surface(index);
  Graphics::SetTexture(0, t);
  int swaps = g_numTextureSwaps;
  Graphics::SetTexture(0, t);
  EXPECT_EQ(g_numTextureSwaps, swaps);
  _InvalidateTextureState();
  Graphics::SetTexture(0, t);
  EXPECT_EQ(g_numTextureSwaps, swaps + 1);
}

TEST(ColourMerge, RoundsEachChannel) {
  EXPECT_EQ(GR_Color_Merge(0x000000, 0xFFFFFF, 0.5f), 0x808080u);
  EXPECT_EQ(GR_Color_Merge(0x0000FF, 0x00FF00, 0.25f), 0x0040BFu);
}

// A PVR blob of 8 x 8 pixels in 4-bit PVRTC, every block colour B (opaque
// red): the texture is decoded, uploaded and draws red; a blob whose data is
// cut short is refused with its message.
TEST_F(GfxTest, PvrtcBlobIsDecodedAndDraws) {
  std::vector<uint8_t> blob(52 + 4 * 8, 0);
  Put32(blob, 0, 52);  // header size
  Put32(blob, 4, 8);   // height
  Put32(blob, 8, 8);   // width
  Put32(blob, 24, 4);  // bits per pixel
  std::memcpy(blob.data() + 44, "PVR!", 4);
  for (int i = 0; i < 4; ++i) {
    Put32(blob, 52 + 8 * i, 0xFFFFFFFFu);
    Put32(blob, 56 + 8 * i, 0x80000000u | (31u << 26) | 0x8000u);
  }
  ImageInfo info{};
  Texture* t = Graphics::CreateTextureFromFile(blob.data(), static_cast<uint32_t>(blob.size()), &info, TF_RGBA8, false);
  Graphics::PrefetchTexture(t);
  ASSERT_GE(t->glTexture, 0);
  EXPECT_EQ(t->width, 8);
  int index = GR_Texture_Add(t, 8, 8);
  ClearTo(0);
  GR_Texture_Draw_Simple(index, 0, 0);
  EXPECT_TRUE(IsColour(3, 3, 255, 0, 0));

  std::vector<uint8_t> cut(blob.begin(), blob.end() - 8);
  Texture* broken = Graphics::CreateTextureFromFile(cut.data(), static_cast<uint32_t>(cut.size()), &info, TF_RGBA8, false);
  testing::internal::CaptureStdout();
  Graphics::PrefetchTexture(broken);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("PVRTC texture data could not be decoded"), std::string::npos);
  EXPECT_EQ(broken->glTexture, -1);
  GR_Texture_Free(index);
  Graphics::FreeTexture(broken);
}

// A PNG blob the reader refuses logs its line, with no line end of its own,
// and stays uncreated: every later use tries again.
TEST_F(GfxTest, ARefusedPngBlobLogsItsLineAndStaysUncreated) {
  std::vector<uint8_t> blob = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  blob.resize(64, 0x5A);
  ImageInfo info{};
  Texture* t = Graphics::CreateTextureFromFile(blob.data(), static_cast<uint32_t>(blob.size()), &info, TF_RGBA8, true);
  ASSERT_NE(t, nullptr);
  ChunkConsole log;
  tagIConsole* saved = dbg_csol;
  dbg_csol = &log;
  Graphics::PrefetchTexture(t);
  Graphics::PrefetchTexture(t);
  dbg_csol = saved;
  EXPECT_EQ(t->glTexture, -1);
  EXPECT_EQ(std::count(log.chunks.begin(), log.chunks.end(), "LoadTextureFromPNG :: a PNG error occured"), 2)
      << log.All();
  Graphics::FreeTexture(t);
}

// One texture in two rows (the debug font's sheet, for the overlay and the
// default font): freeing one row leaves the texture to the other, which
// still draws it and frees it last.
TEST_F(TexturePages, ATextureInTwoRowsOutlivesTheFirstRowFreed) {
  const uint32_t red[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
  ImageInfo info{};
  Texture* t = Graphics::CreateTextureFromData(red, 2, 2, &info, TF_RGBA8);
  const int overlay = GR_Texture_Add(t, 2, 2);
  const int font = GR_Texture_Add(t, 2, 2);
  GR_Texture_Free(font);
  EXPECT_FALSE(GR_Texture_Exists(font));
  ASSERT_EQ(GR_Texture_Get_Surface(overlay), t);
  ClearTo(0);
  GR_Texture_Draw_Simple(overlay, 0, 0);
  EXPECT_TRUE(IsColour(1, 1, 255, 0, 0));
  GR_Texture_Free(overlay);  // the texture's last row: the memory manager would refuse a second free
  EXPECT_FALSE(GR_Texture_Exists(overlay));
}

// The debug-font sheet goes with its table: freeing its last row, or ending
// the table as a device's end does, forgets it, so nothing later puts the
// freed texture in a row again (the default font adds it when first drawn).
TEST_F(TexturePages, TheDebugFontSheetIsForgottenWithItsLastRowAndTheTable) {
  const uint32_t red[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
  for (bool wholeTable : {false, true}) {
    SCOPED_TRACE(wholeTable ? "the table ends" : "its rows are freed");
    ImageInfo info{};
    g_pDebugFont = Graphics::CreateTextureFromData(red, 2, 2, &info, TF_RGBA8);
    const int overlay = GR_Texture_Add(g_pDebugFont, 2, 2);
    const int font = GR_Texture_Add(g_pDebugFont, 2, 2);
    if (wholeTable) {
      GR_Texture_End();
    } else {
      GR_Texture_Free(font);
      EXPECT_NE(g_pDebugFont, nullptr) << "the overlay's row still holds it";
      GR_Texture_Free(overlay);
    }
    EXPECT_EQ(g_pDebugFont, nullptr);
  }
}
