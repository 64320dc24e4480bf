// added_image_limits_test.cpp -- image files a script adds at run time
// (sprite_add, sprite_replace, background_add) that claim a huge size: a
// tiny GIF with a 16384 x 16384 screen, a PNG of 16384 x 16384 zeros, a
// JPEG header of that size, a 65535 x 4096 strip cut into 65,535 frames.
// Each is refused with a line on the debug console before its pixels are
// made, the sprite a refused replace names keeps its frames, and the largest
// image and frame count the limits allow still load. Under an address-space
// cap (Release build only) adds that run out of memory answer -1 and later
// ones succeed again once memory is given back.
#include <sys/resource.h>

#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"
#include "engine/gfx/texture_table.h"
#include "engine/image/image_limits.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "gfx/gfx_fixture.h"
#include "sprite/image_fixtures.h"
#include "tests/draw/display_test_support.h"

namespace {

// An 8 x 8 JPEG whose frame header claims w x h.
Bytes JPEGClaiming(int w, int h) {
  Bytes file = MakeJPEG(8, 8, 1, Bytes(64, 128));
  for (size_t i = 0; i + 9 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      file[i + 5] = static_cast<uint8_t>(h >> 8);
      file[i + 6] = static_cast<uint8_t>(h);
      file[i + 7] = static_cast<uint8_t>(w >> 8);
      file[i + 8] = static_cast<uint8_t>(w);
      break;
    }
  return file;
}

class AddedImageLimits : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    saved_ = dbg_csol;
    dbg_csol = &log_;
    Sprite_Init();
    Background_Init();
  }
  void TearDown() override {
    dbg_csol = saved_;
    FINALIZE_Sprite_Main();
    Background_Init();
    GfxTest::TearDown();
  }
  static void Put(const char* name, const Bytes& bytes) {
    ASSERT_TRUE(LoadSave::WriteFile(name, bytes.data(), static_cast<int>(bytes.size())));
  }
  static int Add(const char* name, int frames) { return Sprite_Add(name, frames, false, false, false, false, 0, 0); }
  std::string LogSince(size_t mark) const { return std::string(log_.Text() != nullptr ? log_.Text() : "").substr(mark); }
  size_t LogSize() const { return log_.Text() != nullptr ? std::strlen(log_.Text()) : 0; }

  display_test::TemporarySaveArea area_;
  TErrStreamConsole log_;
  tagIConsole* saved_ = nullptr;
};

}  // namespace

TEST_F(AddedImageLimits, HugeClaimsAreRefusedBeforeTheirPixelsAreMade) {
  GIFSpec gif;
  gif.screenWidth = gif.screenHeight = 16384;
  gif.globalMap = {255, 255, 255, 0, 0, 0};
  gif.indices = {1};
  struct Case {
    const char* name;
    Bytes bytes;
    int frames;
    const char* says;
    bool background;  // a background of it is refused too
  };
  const Case cases[] = {
      {"screen.gif", MakeGIF(gif), 1, "Image of 16384 x 16384 pixels refused", true},
      {"zeros.png", ZerosPNG(16384, 16384), 1, "Image of 16384 x 16384 pixels refused", true},
      {"claim.jpg", JPEGClaiming(16384, 16384), 1, "Image of 16384 x 16384 pixels refused", true},
      {"strip.png", ZerosPNG(65535, 4096), 65535, "Image of 65535 x 4096 pixels refused", true},
      // Within the pixels, past the frames: only a sprite is refused.
      {"frames.png", ZerosPNG(8192, 1), 8192, "Sprite of 8192 frames refused", false},
  };
  Put("kept.png", ZerosPNG(6, 2));
  const int kept = Add("kept.png", 2);
  ASSERT_GE(kept, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(c.bytes.size(), 80000u);
    Put(c.name, c.bytes);
    const int sprites = Sprite_Number(), backgrounds = Background_Number(), rows = tex_numb;
    const int64_t allocated = MemoryManager::m_Total;
    const size_t mark = LogSize();
    EXPECT_EQ(Add(c.name, c.frames), -1);
    EXPECT_FALSE(Sprite_Replace(kept, c.name, c.frames, false, false, false, false, 0, 0));
    if (c.background) {
      EXPECT_EQ(Background_Add(c.name, false, false, false), -1);
    }
    // Nothing near the claimed size was asked of the allocator, no slot or
    // texture row was taken, and the sprite the replace named is as it was.
    EXPECT_LT(MemoryManager::m_Total - allocated, int64_t{4} << 20);
    EXPECT_EQ(Sprite_Number(), sprites);
    EXPECT_EQ(Background_Number(), backgrounds);
    EXPECT_EQ(tex_numb, rows);
    EXPECT_EQ(Sprite_Data(kept)->m_numb, 2);
    EXPECT_EQ(Sprite_Data(kept)->m_width, 3);
    const std::string log = LogSince(mark);
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("No image could be read from ") + c.name), std::string::npos) << log;
  }
}

TEST_F(AddedImageLimits, TheLargestImageAndFrameCountAllowedLoad) {
  // 4096 x 4096 is every pixel an added image may make; one more row is not.
  Put("largest.png", ZerosPNG(4096, 4096));
  Put("taller.png", ZerosPNG(4096, 4097));
  const int64_t allocated = MemoryManager::m_Total;
  const int largest = Add("largest.png", 1);
  ASSERT_GE(largest, 0);
  EXPECT_EQ(Sprite_Data(largest)->m_width, 4096);
  // Decoded once into the sprite's own frame: the pixels, then the
  // texture's copy, with little besides.
  EXPECT_LT(MemoryManager::m_Total - allocated, 2 * kImageMaxAddedPixels * 4 + (int64_t{8} << 20));
  EXPECT_EQ(Background_Add("taller.png", false, false, false), -1);
  EXPECT_EQ(Add("taller.png", 1), -1);

  // A strip cut into as many frames as a sprite may have: one texture row each.
  Put("strip.png", ZerosPNG(static_cast<int>(kImageMaxAddedFrames) * 2, 3));
  const int rows = tex_numb;
  const int strip = Add("strip.png", static_cast<int>(kImageMaxAddedFrames));
  ASSERT_GE(strip, 0);
  EXPECT_EQ(Sprite_Data(strip)->m_numb, kImageMaxAddedFrames);
  EXPECT_EQ(Sprite_Data(strip)->m_width, 2);
  EXPECT_EQ(tex_numb - rows, kImageMaxAddedFrames);
  // Freed rows are taken again before the table grows.
  ASSERT_TRUE(Sprite_Delete(strip));
  ASSERT_GE(Add("strip.png", static_cast<int>(kImageMaxAddedFrames)), 0);
  EXPECT_EQ(tex_numb - rows, kImageMaxAddedFrames);
}

namespace {

// Adds 4096 x 4096 sprites under an address space of what the process
// has plus 1 GiB until one answers -1, then frees them all and adds again.
// Exits 0 when every add answered an index or -1 and the last one loaded.
[[maybe_unused]] void AddUntilMemoryRunsOut() {
  rlimit cap{};
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
  if (pages <= 0 || setrlimit(RLIMIT_AS, &cap) != 0) std::exit(2);
  std::vector<int> added;
  bool refused = false;
  for (int i = 0; i < 64 && !refused; ++i) {
    const int s = Sprite_Add("largest.png", 1, false, false, false, false, 0, 0);
    if (s < 0) refused = true;
    else added.push_back(s);
  }
  if (!refused || added.empty()) std::exit(3);
  for (int s : added) Sprite_Delete(s);
  std::exit(Sprite_Add("largest.png", 1, false, false, false, false, 0, 0) >= 0 ? 0 : 4);
}

}  // namespace

// The sanitizer build reserves terabytes of shadow memory, so an
// address-space cap there would refuse everything: this case runs in the
// Release build only.
TEST_F(AddedImageLimits, UnderAnAddressSpaceCapAddsThatRunOutAnswerMinusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space caps need the Release build";
#else
  Put("largest.png", ZerosPNG(4096, 4096));
  EXPECT_EXIT(AddUntilMemoryRunsOut(), testing::ExitedWithCode(0), "");
#endif
}
