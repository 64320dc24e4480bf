// background_chunk_test.cpp -- backgrounds written into a "BGND" chunk load
// with their tileset fields; damaged records fail cleanly; the table's
// lookups, copies with read-back bitmaps, solid colours drawn on the
// headless device, and web adds whose replies are errors.
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/console.h"
#include "engine/data/async_requests.h"
#include "engine/data/http_transport.h"
#include "engine/image/bitmap32.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "gfx/gfx_fixture.h"
#include "tests/data/http_server.h"
#include "sprite/font_data_file.h"
#include "tools/datafile/bgnd_writer.h"

using datafile::BackgroundRecord;

namespace {

// A 4 x 2 page whose entry stands for an 8 x 4 image trimmed at (2, 1).
fonttest::PageFile BackgroundFile(const std::function<void(std::vector<BackgroundRecord>&)>& edit = nullptr) {
  // Two rows of four texels with red in the lowest byte: red, red, green, green, then blue, blue,
  // white, white.
  std::vector<uint32_t> px = {0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00,
                              0xFFFF0000, 0xFFFF0000, 0xFFFFFFFF, 0xFFFFFFFF};
  return fonttest::PageFile::Make(
      4, 2, px,
      [&](datafile::DataFileWriter& w, uint32_t entry) {
        BackgroundRecord tiles;
        tiles.name = "bg_tiles";
        tiles.smooth = true;
        tiles.pageEntry = entry;
        tiles.tilesetFormat = 2;
        tiles.tileWidth = 2;
        tiles.tileHeight = 1;
        tiles.borderX = 1;
        tiles.columns = 2;
        tiles.framesPerTile = 2;
        // Three tiles of two frames need the six entries below: tile 0 shows 0 and 0, tile 1 shows
        // 1 and 2, tile 2 shows 3 and 3.
        tiles.tileCount = 3;
        tiles.frameTime = 50000;
        tiles.tiles = {0, 0, 1, 2, 3, 3};
        BackgroundRecord plain;
        plain.name = "bg_plain";
        plain.transparent = true;
        plain.pageEntry = entry;
        plain.tilesetFormat = 1;
        // The empty middle record keeps its index but loads no background, so "bg_plain" is found
        // at 2.
        std::vector<BackgroundRecord> all = {tiles, BackgroundRecord{}, plain};
        // Edits run before the chunk is written, so the damage ends up in the file's bytes.
        if (edit) edit(all);
        datafile::WriteBackgroundChunk(w, all);
      },
      2, 1, 8, 4);
}

class Backgrounds : public gfxtest::GfxTest {
 protected:
  // The base fixture goes last, so backgrounds and pending requests are cleared before what it set
  // up.
  void TearDown() override {
    FINALIZE_Background();
    HttpTransport_Shutdown();
    AsyncRequests_Clear();
    GfxTest::TearDown();
  }
};

}  // namespace

TEST_F(Backgrounds, WrittenChunkLoadsWithItsTileset) {
  fonttest::PageFile file = BackgroundFile();
  ASSERT_TRUE(file.Load("BGND", Background_Load));
  // The count includes the empty slot 1.
  ASSERT_EQ(Background_Number(), 3);
  EXPECT_FALSE(Background_Exists(1));
  EXPECT_EQ(Background_Find("bg_plain"), 2);
  CBackground* t = Background_Data(0);
  EXPECT_EQ(t->GetWidth(), 8);  // the untrimmed size
  EXPECT_EQ(t->GetHeight(), 4);
  EXPECT_TRUE(t->Smooth());
  EXPECT_EQ(t->m_tileCount, 3);
  EXPECT_EQ(t->m_framesPerTile, 2);
  EXPECT_EQ(t->m_borderX, 1);
  EXPECT_EQ(t->m_frameTime, 50000);
  ASSERT_NE(t->m_tileTable, nullptr);
  // The table is indexed by tile * m_framesPerTile + frame, here 2 * 2 + 1 = 5, its last entry.
  EXPECT_EQ(t->m_tileTable[2 * 2 + 1], 3u);  // tile 2, frame 1
  // The texture value is the address of the page entry inside the loaded bytes, so file has to
  // stay alive while the background is used.
  EXPECT_EQ(t->GetTexture(), reinterpret_cast<intptr_t>(file.bytes.data() + file.entryOffset));
  // Format 1 leaves the tileset empty.
  EXPECT_TRUE(Background_Data(2)->GetTransparent());
  EXPECT_EQ(Background_Data(2)->m_tileCount, 0);
  EXPECT_EQ(Background_Data(2)->m_tileTable, nullptr);
}

TEST_F(Backgrounds, FirstGenerationDataReadsNoTileset) {
  fonttest::PageFile file = BackgroundFile();
  ASSERT_TRUE(file.Load("BGND", nullptr));  // registers the page readers
  // With this flag cleared, the tileset fields are ignored although the record is written as
  // format 2.
  g_isVireo = false;
  ChunkDispatch_Register(ChunkTag("BGND"), nullptr, Background_Load);
  ASSERT_TRUE(LoadGameData(file.bytes.data(), static_cast<int64_t>(file.bytes.size())));
  EXPECT_EQ(Background_Data(0)->m_tileCount, 0);
  EXPECT_EQ(Background_Data(0)->m_tileWidth, 0);
}

TEST_F(Backgrounds, DamagedRecordsFailWithoutReadingOutside) {
  // In the third edit the product of the two counts is 2^60, which wraps to 0 in 32 bits and would
  // then pass for an empty table.
  const std::function<void(std::vector<BackgroundRecord>&)> edits[] = {
      [](auto& all) { all[0].tileCount = 1000000; },     // tile table past the file
      [](auto& all) { all[0].tileCount = -3; },          // negative count
      [](auto& all) { all[0].framesPerTile = 0x40000000; all[0].tileCount = 0x40000000; },
      [](auto& all) { all[2].pageEntry = 0xFFFFFFF0u; },  // page entry outside
  };
  for (const auto& edit : edits) {
    fonttest::PageFile file = BackgroundFile(edit);
    EXPECT_FALSE(file.Load("BGND", Background_Load));
    // Clears whatever the failed load left, so that each edit starts from an empty table.
    FINALIZE_Background();
  }
}

TEST_F(Backgrounds, TableLookupsSkipDeletedSlots) {
  // The table starts empty, so a is 0 and b is 1, and the default names carry those indices.
  int a = Background_AddEmpty(), b = Background_AddEmpty();
  EXPECT_STREQ(Background_Name(b), "__newbackground1");
  EXPECT_TRUE(Background_Delete(a));
  EXPECT_FALSE(Background_Delete(a));
  EXPECT_STREQ(Background_Name(a), "<undefined>");
  EXPECT_EQ(Background_Find("__newbackground0"), -1);
  EXPECT_EQ(Background_Find("__newbackground1"), b);
  // The new background gets index 2: the deleted slot 0 is not reused, so an old index does not
  // come to mean another background.
  EXPECT_EQ(Background_AddEmpty(), 2);
  EXPECT_EQ(Background_Add("no_such_image.png", false, false, false), -1);
  EXPECT_FALSE(Background_Replace(b, "no_such_image.png", false, false, false));
  // The source a is deleted, so there is nothing to assign or, below, to duplicate.
  EXPECT_FALSE(Background_Assign(b, a));
  EXPECT_EQ(Background_Duplicate(a), -1);
}

TEST_F(Backgrounds, DuplicateReadsThePageBackIntoABitmapOfTheUntrimmedSize) {
  fonttest::PageFile file = BackgroundFile();
  ASSERT_TRUE(file.Load("BGND", Background_Load));
  int copy = Background_Duplicate(2);
  ASSERT_TRUE(Background_Exists(copy));
  CBitmap32* bm = Background_Data(copy)->GetBitmap();
  ASSERT_NE(bm, nullptr);
  ASSERT_EQ(bm->GetWidth(), 8);
  ASSERT_EQ(bm->GetHeight(), 4);
  // Reads one pixel of the bitmap, whose rows are 8 pixels of 4 bytes. Copying with memcpy avoids
  // an unaligned read through a cast pointer.
  auto pixel = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, bm->GetData()->data + 4 * (y * 8 + x), 4);
    return v;
  };
  EXPECT_EQ(pixel(2, 1), 0xFF0000FFu);  // the page's first texel at the trim offset
  // Less the trim offset (2, 1) this is page texel (3, 1), the last one, which is white.
  EXPECT_EQ(pixel(5, 2), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(0, 0) >> 24, 0u);     // transparent where the entry was trimmed
  EXPECT_EQ(pixel(7, 3) >> 24, 0u);
  // The copy has a page entry of its own instead of sharing the source's.
  EXPECT_NE(Background_Data(copy)->GetTPE(), Background_Data(2)->GetTPE());
}

TEST_F(Backgrounds, SolidColourDrawsStretchedAtItsPixels) {
  int i = Background_AddEmpty();
  Background_Data(i)->CreateColor(4, 4, 0x00FF00, false);
  ClearTo(0);
  // Covers x 10 to 17 and y 10 to 15. The checks below take both extreme corners and then the
  // first column and row beyond them.
  Background_Data(i)->DrawStretched(10, 10, 8, 6, 0xFFFFFF, 1.0f);
  EXPECT_TRUE(IsColour(10, 10, 0, 255, 0));
  EXPECT_TRUE(IsColour(17, 15, 0, 255, 0));
  EXPECT_TRUE(IsColour(18, 12, 0, 0, 0));
  EXPECT_TRUE(IsColour(12, 16, 0, 0, 0));
  // A width of 0 must leave the batch without vertices.
  Background_Data(i)->DrawStretched(30, 30, 0, 6, 0xFFFFFF, 1.0f);
  EXPECT_EQ(Graphics::BatchVertexCount(), 0);
}

// The size limit is the driver's, read as the device opened: an image wider
// than the guess made before any device existed still loads as it is.
TEST_F(Backgrounds, AnImageWithinTheDriversLimitKeepsItsPixels) {
  GLint driverLimit = 0;
  g_GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &driverLimit);
  // The test needs a driver that accepts more than 2048, because its image is one pixel wider than
  // that.
  ASSERT_GT(driverLimit, 2048) << "the driver offers no size beyond the start value";
  EXPECT_EQ(Graphics::GetMaxTextureSize(), driverLimit);
  const int width = 2049;
  std::vector<uint32_t> px(width, 0xFF00FF00u);
  CBackground b;
  EXPECT_TRUE(b.LoadFromData(reinterpret_cast<const uint8_t*>(px.data()), width, 1, false, false, false, false));
  EXPECT_EQ(b.GetWidth(), width);
  ASSERT_NE(b.GetBitmap(), nullptr);
  uint32_t last;
  // The last pixel, at byte offset 8192, would be missing had the image been cut to 2048.
  std::memcpy(&last, b.GetBitmap()->GetData()->data + 4 * (width - 1), 4);
  EXPECT_EQ(last, 0xFF00FF00u);
}

TEST_F(Backgrounds, OversizedImageBecomesARedImageOfTheLargestSize) {
  // The limit is a global that other tests read, so it is lowered only around the load and then
  // restored.
  const int saved = MAX_TEXTURE_SIZE;
  MAX_TEXTURE_SIZE = 16;
  std::vector<uint32_t> px(20 * 4, 0xFFFFFFFFu);
  TErrStreamConsole log;
  tagIConsole* savedConsole = dbg_csol;
  dbg_csol = &log;
  CBackground b;
  b.LoadFromData(reinterpret_cast<const uint8_t*>(px.data()), 20, 4, false, false, false, false);
  // The console is put back before the checks, since log is a local and dbg_csol must not be left
  // pointing at it.
  dbg_csol = savedConsole;
  MAX_TEXTURE_SIZE = saved;
  EXPECT_NE(std::strstr(log.Text(), "exceeds maximum texture size of 16\n"), nullptr);
  // Only the side over the limit shrinks: 20 becomes 16 while the height stays 4. The source was
  // white, so the red pixel below shows that its content was replaced.
  EXPECT_EQ(b.GetWidth(), 16);
  EXPECT_EQ(b.GetHeight(), 4);
  uint32_t first;
  std::memcpy(&first, b.GetBitmap()->GetData()->data, 4);
  EXPECT_EQ(first, 0xFF0000FFu);
}

TEST_F(Backgrounds, WebAddReturnsAtOnceAndAnErrorReplyLeavesItEmpty) {
  // An address on the loopback interface where nothing listens; the test
  // plays the transport's reply.
  const std::string url = "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/a.png";
  // The index is valid at once, while the image is still being requested.
  int i = Background_Add(url.c_str(), false, false, false);
  EXPECT_TRUE(Background_Exists(i));
  EXPECT_EQ(HttpTransport_Active(), 1);
  HTTP_REQ_CONTEXT* request = g_pHttpHead;
  ASSERT_NE(request, nullptr);
  // With a single request in the list, the id used for the reply below must belong to this
  // background.
  ASSERT_EQ(request->m_pNext, nullptr);
  // A 404 page that happens to start like a PNG is not decoded.
  const uint8_t body[] = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
  httpResult(body, 404, "", request->m_id, sizeof(body), url.c_str());
  // The reply handed to httpResult is processed here, after which the request has left the list.
  AsyncRequests_Dispatch(nullptr);
  EXPECT_EQ(g_pHttpHead, nullptr) << "the request is finished";
  EXPECT_EQ(Background_Data(i)->GetBitmap(), nullptr);
  // The background still exists after the failed reply, but with no bitmap and with -1 for its
  // texture.
  EXPECT_EQ(Background_Data(i)->GetTexture(), -1);
}
