// Collision masks: packed data-file masks unpacked in bit order, masks from
// alpha, and run-time masks with tolerance, shapes and trimmed local entries.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/gfx/texture_table.h"
#include "engine/image/bitmap32.h"
#include "engine/sprite/sprite.h"
#include "tools/datafile/sprt_writer.h"

namespace {

// A run-time sprite of one w x h frame whose alpha is given per pixel.
void SetFrames(CSprite& s, int w, int h, const std::vector<std::vector<uint8_t>>& alphas) {
  s.Clear();
  s.m_width = w;
  s.m_height = h;
  s.m_numb = static_cast<int>(alphas.size());
  s.m_numBitmaps = s.m_numb;
  s.m_ppBitmaps = static_cast<CBitmap32**>(MEM_ALLOC_CLEAR(sizeof(CBitmap32*) * alphas.size()));
  for (size_t f = 0; f < alphas.size(); ++f) {
    s.m_ppBitmaps[f] = new CBitmap32(w, h, 0xFFFFFFu);
    uint8_t* px = s.m_ppBitmaps[f]->GetData()->data;
    for (int i = 0; i < w * h; ++i) px[i * 4 + 3] = alphas[f][static_cast<size_t>(i)];
  }
}

std::vector<uint8_t> MaskBytes(const CSprite& s, int k) {
  const CMask& m = s.m_pMasks[k];
  return std::vector<uint8_t>(m.m_pMaskData, m.m_pMaskData + m.m_size);
}

TEST(MaskBuild, PackedMasksUnpackLeftmostPixelFromBitSeven) {
  std::vector<uint8_t> mask(20, 0);
  mask[9] = 1;       // row 0, pixel 9
  mask[10] = 1;      // row 1, pixel 0
  mask[10 + 7] = 1;  // row 1, pixel 7
  std::vector<uint8_t> packed = datafile::PackMask(mask, 10, 2);
  ASSERT_EQ(packed, (std::vector<uint8_t>{0x00, 0x40, 0x81, 0x00}));
  CSprite s;
  s.m_width = 10;
  s.m_height = 2;
  s.m_numb = 3;
  s.m_numWADMasks = 1;
  s.m_pWADMaskData = packed.data();
  s.m_WADMaskSize = static_cast<uint32_t>(packed.size());
  s.UnpackWADMask(0);
  ASSERT_TRUE(s.m_maskCreated);
  EXPECT_FALSE(s.m_sepMasks);
  ASSERT_EQ(s.m_numMasks, 1);
  EXPECT_EQ(MaskBytes(s, 0), mask);
  // Every frame of the three tests against the one mask.
  EXPECT_EQ(s.MaskOf(2), s.MaskOf(0));
  EXPECT_EQ(s.MaskOf(-1), s.MaskOf(0));
}

// The tolerance is compared, unsigned, with the pixel's alpha kept in its
// top-byte place: any tolerance below 0x01000000 takes every pixel with some
// alpha; a negative one (a large unsigned value) takes none.
TEST(MaskBuild, ToleranceIsComparedWithTheAlphaInItsTopByte) {
  // Alphas 0, 100 (0x64), 200 (0xC8), 255 in a row of four.
  const std::vector<uint8_t> alpha = {0, 100, 200, 255};
  struct Case {
    int tolerance;
    std::vector<uint8_t> solid;
    int left;
  } cases[] = {{0, {0, 1, 1, 1}, 1},
               {255, {0, 1, 1, 1}, 1},
               {0x63FFFFFF, {0, 1, 1, 1}, 1},
               {0x64000000, {0, 0, 1, 1}, 2},
               {static_cast<int>(0xC8000000u), {0, 0, 0, 1}, 3},
               {-1, {0, 0, 0, 0}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    CSprite s;
    SetFrames(s, 4, 1, {alpha});
    s.ComputeMask(true, 0, tagQXRECT{}, MASK_PRECISE, c.tolerance);
    EXPECT_EQ(MaskBytes(s, 0), c.solid);
    EXPECT_EQ(s.m_bbox.left, c.left);  // the automatic box follows the same pixels
  }
}

TEST(MaskBuild, ShapesFillTheBox) {
  CSprite s;
  SetFrames(s, 5, 5, {std::vector<uint8_t>(25, 255)});
  // An ellipse of a 5 x 5 box: centre (2, 2), radii 2.5: corners empty, middle row full.
  s.ComputeMask(true, 1, tagQXRECT{}, MASK_ELLIPSE, 0);
  EXPECT_EQ(MaskBytes(s, 0), (std::vector<uint8_t>{0, 1, 1, 1, 0,  //
                                                   1, 1, 1, 1, 1,  //
                                                   1, 1, 1, 1, 1,  //
                                                   1, 1, 1, 1, 1,  //
                                                   0, 1, 1, 1, 0}));
  s.ComputeMask(true, 1, tagQXRECT{}, MASK_DIAMOND, 0);
  EXPECT_EQ(MaskBytes(s, 0), (std::vector<uint8_t>{0, 0, 1, 0, 0,  //
                                                   0, 1, 1, 1, 0,  //
                                                   1, 1, 1, 1, 1,  //
                                                   0, 1, 1, 1, 0,  //
                                                   0, 0, 1, 0, 0}));
  // A manual box is clamped to the image; the rectangle fills it.
  s.ComputeMask(true, 2, tagQXRECT{3, -4, 99, 1}, MASK_RECTANGLE, 0);
  EXPECT_EQ(s.m_bbox.left, 3);
  EXPECT_EQ(s.m_bbox.top, 0);
  EXPECT_EQ(s.m_bbox.right, 4);
  EXPECT_EQ(s.m_bbox.bottom, 1);
  EXPECT_EQ(MaskBytes(s, 0), (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0,  //
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(MaskBuild, MasksWithoutSeparationCarryTheFirstFrame) {
  CSprite s;
  SetFrames(s, 2, 1, {{255, 0}, {0, 255}});
  s.ComputeMask(false, 0, tagQXRECT{}, MASK_PRECISE, 0);
  EXPECT_EQ(MaskBytes(s, 0), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(MaskBytes(s, 1), (std::vector<uint8_t>{1, 1}));
  s.ComputeMask(true, 0, tagQXRECT{}, MASK_PRECISE, 0);
  EXPECT_EQ(MaskBytes(s, 1), (std::vector<uint8_t>{0, 1}));
}

TEST(MaskBuild, AlphaMasksNeedPreciseAndTransparent) {
  CSprite s;
  SetFrames(s, 2, 1, {{0, 9}});
  s.m_transparent = false;
  s.CreateMask();
  EXPECT_FALSE(s.m_maskCreated);
  s.m_transparent = true;
  s.SetCollisionChecking(false);
  EXPECT_FALSE(s.m_maskCreated);
  s.SetCollisionChecking(true);
  ASSERT_TRUE(s.m_maskCreated);
  EXPECT_EQ(MaskBytes(s, 0), (std::vector<uint8_t>{0, 1}));
}

TEST(MaskBuild, AutomaticBoxTrimsLocalEntriesTheSameEachTime) {
  CSprite s;
  std::vector<uint8_t> alpha(64, 0);
  for (int y = 2; y < 5; ++y)
    for (int x = 3; x < 5; ++x) alpha[static_cast<size_t>(y * 8 + x)] = 255;
  SetFrames(s, 8, 8, {alpha, std::vector<uint8_t>(64, 0)});
  s.InitTexture();
  s.InitLocalTPE();
  ASSERT_TRUE(s.m_ownsLocalTPE);
  for (int run = 0; run < 2; ++run) {
    s.ComputeMask(true, 0, tagQXRECT{}, MASK_PRECISE, 0);
    const QXTPageEntry& e = s.m_pLocalTPE[0];
    EXPECT_EQ(e.x, 3);
    EXPECT_EQ(e.y, 2);
    EXPECT_EQ(e.w, 2);
    EXPECT_EQ(e.h, 3);
    EXPECT_EQ(e.XOffset, 3);
    EXPECT_EQ(e.YOffset, 2);
    EXPECT_EQ(e.CropWidth, 2);
    EXPECT_EQ(e.CropHeight, 3);
    EXPECT_EQ(e.ow, 8);
    EXPECT_EQ(s.m_pLocalTPE[1].CropWidth, 1);  // nothing visible: one pixel
    EXPECT_EQ(s.m_bbox.left, 3);
    EXPECT_EQ(s.m_bbox.bottom, 4);
  }
  s.Clear();
}

}  // namespace
