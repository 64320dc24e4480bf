// Sprites read from a written data file: slots, names, record forms, frames on
// the page entries, packed masks, cull radius, and records that run outside
// the file.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/console.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/sprite/sprite.h"
#include "sprite_test_file.h"

using namespace spritetest;

namespace {

SpriteFile ThreeSlots(bool secondGeneration) {
  SpriteFile f;
  f.secondGeneration = secondGeneration;
  f.pages.push_back(datafile::PNGPage(TestPage(), 8, 8));
  f.entries.push_back(datafile::WholeImageEntry(0, 0, 4, 4, 0));
  f.entries.push_back(datafile::WholeImageEntry(4, 0, 4, 4, 0));
  datafile::SpriteRecord a = Record("spr_quads", 4, 4, 2, 2);
  a.left = 1;
  a.top = 0;
  a.right = 3;
  a.bottom = 2;
  a.collisionKind = 2;
  a.masks.assign(1, std::vector<uint8_t>(16, 1));
  f.AddSprite(a, {0, 1, -1});
  f.AddEmptySlot();
  datafile::SpriteRecord b = Record("spr_big", 32, 32, 16, 16);
  b.masks.assign(4, std::vector<uint8_t>(32 * 32, 0));
  f.AddSprite(b, {0, 1, 0, 1});
  return f;
}

TEST(SpriteLoad, SlotsNamesAndFieldsComeFromTheRecords) {
  for (bool gen2 : {true, false}) {
    SCOPED_TRACE(gen2 ? "second generation" : "first generation");
    SpriteFile f = ThreeSlots(gen2);
    ASSERT_TRUE(f.Load());
    ASSERT_EQ(Sprite_Number(), 3);
    EXPECT_TRUE(Sprite_Exists(0));
    EXPECT_FALSE(Sprite_Exists(1));
    EXPECT_FALSE(Sprite_Exists(3));
    EXPECT_FALSE(Sprite_Exists(-1));
    EXPECT_EQ(Sprite_Data(1), nullptr);
    EXPECT_EQ(Sprite_Data(7), nullptr);
    EXPECT_STREQ(Sprite_Name(1), "<undefined>");
    EXPECT_STREQ(Sprite_Name(99), "<undefined>");
    EXPECT_STREQ(Sprite_Name(2), "spr_big");
    EXPECT_EQ(Sprite_Find("spr_quads"), 0);
    EXPECT_EQ(Sprite_Find("spr_big"), 2);
    EXPECT_EQ(Sprite_Find("spr_none"), -1);

    CSprite* s = Sprite_Data(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_index, 0);
    EXPECT_STREQ(s->m_pName, "spr_quads");
    EXPECT_EQ(s->m_kind, SPRITE_BITMAP);
    EXPECT_EQ(s->m_numb, 3);
    EXPECT_EQ(s->m_width, 4);
    EXPECT_EQ(s->m_xOrigin, 2);
    // The record stores left, right, bottom, top.
    EXPECT_EQ(s->m_bbox.left, 1);
    EXPECT_EQ(s->m_bbox.top, 0);
    EXPECT_EQ(s->m_bbox.right, 3);
    EXPECT_EQ(s->m_bbox.bottom, 2);
    EXPECT_FALSE(s->m_precise);
    EXPECT_TRUE(s->m_rotatedBox);
    // Frames are the page entries in place, their page rewritten to the table row.
    ASSERT_NE(s->m_ppTPE, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(s->m_ppTPE[1]), f.bytes.data() + f.entryOffsets[1]);
    EXPECT_EQ(s->m_ppTPE[1]->tp, Texture_PageIndex(0));
    EXPECT_EQ(s->m_ppTPE[2], nullptr);
    // One packed mask for three frames: one mask shared by every frame.
    EXPECT_EQ(s->m_numWADMasks, 1);
    EXPECT_FALSE(s->m_sepMasks);

    CSprite* big = Sprite_Data(2);
    EXPECT_TRUE(big->m_precise);
    EXPECT_TRUE(big->m_sepMasks);
    EXPECT_EQ(big->m_cullRadius, 23);  // sqrt(512) = 22.63, rounded up
    // Frame -1 of four is frame 3, 9 is frame 1.
    EXPECT_EQ(big->GetTexture(-1), reinterpret_cast<intptr_t>(big->m_ppTPE[3]));
    EXPECT_EQ(big->GetTexture(9), reinterpret_cast<intptr_t>(big->m_ppTPE[1]));
    FINALIZE_Sprite_Main();
    GR_Texture_Init();
    TPageEntries_Clear();
  }
}

TEST(SpriteLoad, VersionedRecordsByGeneration) {
  // Second generation: speed, speed type and the frame count after them.
  SpriteFile f;
  f.entries.push_back(datafile::WholeImageEntry(0, 0, 4, 4, 0));
  f.pages.push_back(datafile::RawPage(TestPage(), 8, 8));
  datafile::SpriteRecord v = Record("spr_v", 4, 4, 0, 0);
  v.versioned = true;
  v.playbackSpeed = 12.5f;
  v.playbackSpeedType = 1;
  v.masks.assign(2, std::vector<uint8_t>(16, 1));
  f.AddSprite(v, {0, 0});
  ASSERT_TRUE(f.Load());
  CSprite* s = Sprite_Data(0);
  EXPECT_EQ(s->m_numb, 2);
  EXPECT_FLOAT_EQ(s->m_playbackSpeed, 12.5f);
  EXPECT_EQ(s->m_playbackSpeedType, 1);
  EXPECT_EQ(s->m_numWADMasks, 2);
  EXPECT_TRUE(s->m_sepMasks);
  FINALIZE_Sprite_Main();
}

TEST(SpriteLoad, FirstGenerationVersionedBitmapHasItsMaskBlockAfterTheKind) {
  SpriteFile f;
  f.secondGeneration = false;
  datafile::SpriteRecord v = Record("spr_v1", 10, 2, 0, 0);
  v.versioned = true;
  std::vector<uint8_t> mask(20, 0);
  mask[9] = 1;
  v.masks.push_back(mask);
  f.AddSprite(v, {});
  ASSERT_TRUE(f.Load());
  CSprite* s = Sprite_Data(0);
  EXPECT_EQ(s->m_numb, 0);
  EXPECT_EQ(s->m_pWADMaskData, f.bytes.data() + f.recordOffsets[0] + 72);  // 68 + the count
  // 10 pixels wide: 2 bytes a row; pixel 9 is bit 6 of the second byte.
  EXPECT_EQ(s->m_pWADMaskData[0], 0);
  EXPECT_EQ(s->m_pWADMaskData[1], 0x40);
  FINALIZE_Sprite_Main();
}

TEST(SpriteLoad, SecondGenerationPlainRecordTakesItsCountFromOffset60) {
  SpriteFile f;
  f.entries.push_back(datafile::WholeImageEntry(0, 0, 4, 4, 0));
  f.pages.push_back(datafile::RawPage(TestPage(), 8, 8));
  f.AddSprite(Record("spr_p", 4, 4, 0, 0), {0, 0, 0});
  f.Build();
  EXPECT_EQ(f.bytes[f.recordOffsets[0] + 56], 0);
  EXPECT_EQ(f.bytes[f.recordOffsets[0] + 60], 3);
  ASSERT_TRUE(f.Load());
  EXPECT_EQ(Sprite_Data(0)->m_numb, 3);
  FINALIZE_Sprite_Main();
}

// A damaged record fails the load with a message and reads nothing outside
// the file (the sanitizer build catches any overread).
TEST(SpriteLoad, DamagedRecordsFailTheLoadWithoutReadingPastTheFile) {
  struct Case {
    const char* what;
    uint32_t at;  // offset inside the first-generation plain record
    uint32_t value;
    bool loads;
  };
  // Record: 60 bytes, 1 frame offset at 60, mask count at 64, then one mask
  // of 32 bytes; only the short string chunk follows.
  const Case cases[] = {
      {"intact", 64, 1, true},
      {"mask count beyond its bytes", 64, 3, false},
      {"huge mask count", 64, 0x40000000, false},
      {"frame count beyond the file", 56, 0x10000000, false},
      {"negative frame count", 56, static_cast<uint32_t>(-5), false},
      {"frame entry outside the file", 60, 0x7FFFFFF0, false},
      {"name outside the file", 0, 0x7FFFFFF0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteFile f;
    f.secondGeneration = false;
    f.entries.push_back(datafile::WholeImageEntry(0, 0, 4, 4, 0));
    f.pages.push_back(datafile::RawPage(TestPage(), 8, 8));
    datafile::SpriteRecord r = Record("spr_d", 16, 16, 0, 0);
    r.masks.assign(1, std::vector<uint8_t>(256, 1));
    f.AddSprite(r, {0});
    f.Build();
    ASSERT_LT(f.bytes.size() - (f.recordOffsets[0] + 68 + 32), 64u);
    f.Put32(f.recordOffsets[0] + c.at, c.value);
    TErrStreamConsole log;
    tagIConsole* saved = dbg_csol;
    dbg_csol = &log;
    bool loaded = f.Load();
    dbg_csol = saved;
    EXPECT_EQ(loaded, c.loads);
    if (!c.loads) {
      EXPECT_NE(std::strstr(log.Text(), "SPRT"), nullptr) << log.Text();
    }
    FINALIZE_Sprite_Main();
    GR_Texture_Init();
    TPageEntries_Clear();
  }
}

TEST(SpriteLoad, PagesWhoseImagesRunOutsideTheFileFailTheLoad) {
  Texture_FreePages();  // none left by an earlier load in the process
  SpriteFile f;
  f.pages.push_back(datafile::RawPage(TestPage(), 8, 8));
  f.Build();
  // The raw header claims 64 rows where the file holds 8.
  size_t at = 0;
  for (size_t i = 0; i + 4 <= f.bytes.size(); ++i)
    if (std::memcmp(&f.bytes[i], "RAW ", 4) == 0) at = i;
  ASSERT_NE(at, 0u);
  f.Put32(static_cast<uint32_t>(at + 8), 64);
  TErrStreamConsole log;
  tagIConsole* saved = dbg_csol;
  dbg_csol = &log;
  EXPECT_FALSE(f.Load());
  dbg_csol = saved;
  EXPECT_EQ(Texture_PageCount(), 0);
}

}  // namespace
