// skeleton_limits_test.cpp -- skeleton sprites a script adds from hostile
// files: atlases whose pages together name more pixels than an added image
// may hold are refused before their pixels are made (the textures of the
// pages read before are given back), and documents of 65,536 bones, slots,
// events and regions that each name the last of their kind load whole.
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"
#include "engine/gfx/texture_table.h"
#include "engine/image/image_limits.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "skeleton_fixture.h"
#include "sprite/image_fixtures.h"
#include "sprite_test_file.h"
#include "support/address_cap.h"
#include "tests/gfx/gfx_fixture.h"

using namespace spritetest;

namespace {

// An atlas of the pages (each a PNG name and its size) with one region on
// the first.
std::string AtlasOf(const std::vector<std::string>& pages) {
  std::string text = R"({"pages": [)";
  for (size_t i = 0; i < pages.size(); ++i) {
    text += (i > 0 ? "," : "") + std::string(R"({"name": ")") + pages[i] + R"(", "width": 16, "height": 16)";
    text += i == 0 ? R"(, "regions": [{"name": "body", "x": 0, "y": 0, "width": 8, "height": 8}]})" : "}";
  }
  return text + "]}";
}

const char* const kOneSlot = R"({"bones": [{"name": "root"}], "slots": [{"name": "body", "bone": "root"}],
  "skins": [{"name": "default", "attachments": [{"slot": "body", "name": "body"}]}]})";

class SkeletonLimits : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    saved_ = dbg_csol;
    dbg_csol = &log_;
    Sprite_Init();
  }
  void TearDown() override {
    dbg_csol = saved_;
    FINALIZE_Sprite_Main();
    GfxTest::TearDown();
  }
  static void Put(const std::string& name, const std::string& text) {
    ASSERT_TRUE(LoadSave::WriteFile(name.c_str(), text.data(), static_cast<int>(text.size())));
  }
  static void Put(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(LoadSave::WriteFile(name.c_str(), bytes.data(), static_cast<int>(bytes.size())));
  }
  std::string LogSince(size_t mark) const { return std::string(log_.Text() != nullptr ? log_.Text() : "").substr(mark); }
  size_t LogSize() const { return log_.Text() != nullptr ? std::strlen(log_.Text()) : 0; }
  static int LiveTextures() {
    int n = 0;
    for (int i = 0; i < tex_numb; ++i) n += GR_Texture_Exists(i) ? 1 : 0;
    return n;
  }

  TemporarySaveArea area_{"tuffet_skel_limits_"};
  TErrStreamConsole log_;
  tagIConsole* saved_ = nullptr;
};

// Every page's image counts against kImageMaxAddedPixels: an atlas whose 64
// pages all name one 8192 x 8192 image (a 7 KB atlas over a small PNG, 54 s
// and 1.4 GB before), pages that pass it only together, and one page past
// it are refused with the limit's message and the add answers -1; pages
// that fill the limit exactly load. Under an address-space cap where the
// build allows one.
TEST_F(SkeletonLimits, AtlasPagesCountAgainstTheAddedImagePixels) {
  Put("huge.png", ZerosPNG(8192, 8192));
  Put("half.png", ZerosPNG(4096, 2048));
  Put("most.png", ZerosPNG(4096, 4096));
  Put("small.png", ZerosPNG(16, 16));
  struct Case {
    const char* name;
    std::vector<std::string> pages;
    bool loads;
    const char* says;
  } cases[] = {
      {"sixty_four", std::vector<std::string>(64, "huge.png"), false,
       "Image of 8192 x 8192 pixels refused: an image may hold at most 16777216 pixels, 65535 on a side"},
      {"one_huge", {"huge.png"}, false, "Image of 8192 x 8192 pixels refused: an image may hold at most 16777216 pixels"},
      {"three_halves", {"half.png", "half.png", "half.png"}, false,
       "Image of 4096 x 2048 pixels refused: an image may hold at most 16777216 pixels"},
      {"most_and_one", {"most.png", "small.png"}, false,
       "Image of 16 x 16 pixels refused: an image may hold at most 16777216 pixels"},
      {"two_halves", {"half.png", "half.png"}, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = c.name;
    Put(base + ".atlas", AtlasOf(c.pages));
    Put(base + ".json", std::string(kOneSlot));
    const std::string file = base + ".json";
    EXPECT_TRUE(HoldsUnderAddressCapWhereItApplies(size_t{1} << 30, [&] {
      const int index = Sprite_Add(file.c_str(), 1, false, false, false, true, 0, 0);
      return (index >= 0) == c.loads;
    }));
    const int textures = LiveTextures();
    const int64_t allocated = MemoryManager::m_Total;
    const size_t mark = LogSize();
    const int index = Sprite_Add(file.c_str(), 1, false, false, false, true, 0, 0);
    const std::string log = LogSince(mark);
    if (c.loads) {
      ASSERT_GE(index, 0) << log;
      EXPECT_EQ(Sprite_Data(index)->m_kind, SPRITE_SKELETON);
      EXPECT_EQ(LiveTextures(), textures + static_cast<int>(c.pages.size()));
      continue;
    }
    EXPECT_EQ(index, -1);
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    EXPECT_NE(log.find("No image could be read from " + file), std::string::npos) << log;
    // The refused page's pixels were never made, and the pages before it
    // gave their textures back.
    EXPECT_LT(MemoryManager::m_Total - allocated, int64_t{80} << 20);
    EXPECT_EQ(LiveTextures(), textures);
  }
}

// 65,536 of each, every name looked up the last of its kind (44 s before
// the lookups went by hash): the whole document loads through sprite_add,
// under an address-space cap where the build allows one.
TEST_F(SkeletonLimits, WideDocumentsLoadWhole) {
  constexpr int kCount = 65536;
  std::string atlas;
  const std::string json = WideSkeletonDocument(kCount, &atlas);
  Put("wide.atlas", atlas);
  Put("wide.json", json);
  const size_t n = static_cast<size_t>(kCount);
  EXPECT_TRUE(HoldsUnderAddressCapWhereItApplies(size_t{2} << 30, [&] {
    const int index = Sprite_Add("wide.json", 1, false, false, false, true, 0, 0);
    if (index < 0) return false;
    const skel::SkeletonData* data = Sprite_Data(index)->m_pSkeletonSprite->m_pData;
    return data != nullptr && data->bones.size() == n && data->slots.size() == n &&
           data->slots.back().bone == kCount - 1 && data->defaultSkin->attachments.size() == n &&
           data->animations.size() == 1 && data->animations[0].events.size() == n &&
           data->animations[0].events[0].data == data->events.back().get();
  })) << LogSince(0);
}

// Names a document repeats where the reader allows it keep their answers:
// the first region and animation of a name, the last event.
TEST_F(SkeletonLimits, RepeatedNamesKeepTheirAnswers) {
  const std::string atlas = R"({"pages": [{"name": "small.png", "width": 16, "height": 16, "regions": [
      {"name": "body", "x": 0, "y": 0, "width": 8, "height": 8}, {"name": "body", "x": 8, "y": 8, "width": 4, "height": 4}]}]})";
  const std::string json = R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
  "skins": [{"name": "default", "attachments": [{"slot": "s", "name": "body"}]}],
  "events": [{"name": "e", "int": 1}, {"name": "e", "int": 2}],
  "animations": [{"name": "a", "duration": 1, "events": [{"name": "e"}]}, {"name": "a", "duration": 2}]})";
  Put("small.png", ZerosPNG(16, 16));
  Put("twice.atlas", atlas);
  Put("twice.json", json);
  CSkeletonSprite s("twice.json");
  ASSERT_TRUE(s.HasData()) << s.m_error;
  EXPECT_EQ(s.m_pAtlas->FindRegion("body")->x, 0);
  EXPECT_EQ(s.m_pData->defaultSkin->Get(0, "body")->width, 8);
  EXPECT_EQ(s.m_pData->FindAnimation("a")->duration, 1);
  EXPECT_EQ(s.m_pData->animations[0].events[0].intValue, 2);
  EXPECT_EQ(s.m_pData->FindBone("root"), 0);
  EXPECT_EQ(s.m_pData->FindSlot("none"), -1);
}

}  // namespace
