// Texture handles, UVs and texture settings: UV arrays of page entries the
// renderer handed out, the whole-texture array for anything else (unknown
// numbers never read as addresses), frame choice, errors and the switches.
#include <vector>

#include "support/draw_recorder.h"
#include "engine/draw/texture_builtins.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/texture_table.h"
#include "engine/image/image_png.h"
#include "engine/object/instance.h"
#include "engine/sprite/sprite.h"
#include "sprite/sprite_test_file.h"

using namespace drawtest;

namespace {

// Cells 0 to 3 are left, top, right and bottom as fractions of the page, 4 and 5 the trim offset
// in pixels, 6 and 7 the trim scale. A whole texture runs from 0 to 1, unshifted and unscaled.
const std::vector<double> kWhole = {0, 0, 1, 1, 0, 0, 1, 1};

// Loads sprite 0 with an untrimmed frame 0 and a trimmed frame 1 on one 256 x 256 page. The
// expected UVs are pixel positions divided by 256, so moving an entry or resizing the page changes
// them.
class TextureBuiltins : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    std::vector<uint32_t> page(256 * 256, 0xFF808080u);
    file_.pages.push_back(datafile::RawPage(page, 256, 256));
    file_.entries.push_back(datafile::WholeImageEntry(64, 32, 30, 20, 0));
    // An 8 x 6 piece of a 16 x 12 image, so the trim scale is 0.5 on both axes. The non-zero
    // offsets (2, 3) let a test recognise frame 1 from cell 4 or 5 alone.
    datafile::PageEntry trimmed;
    trimmed.x = 10, trimmed.y = 10, trimmed.w = 8, trimmed.h = 6;
    trimmed.xOffset = 2, trimmed.yOffset = 3, trimmed.cropWidth = 8, trimmed.cropHeight = 6;
    trimmed.originalWidth = 16, trimmed.originalHeight = 12, trimmed.page = 0;
    file_.entries.push_back(trimmed);
    file_.AddSprite(spritetest::Record("spr_two", 30, 20, 0, 0), {0, 1});
    ASSERT_TRUE(file_.Load());
  }
  void TearDown() override {
    // Tests point self_ at a caller on their own stack, which is gone by now, and may end without
    // clearing it.
    self_ = nullptr;
    FINALIZE_Sprite_Main();
    DrawTest::TearDown();
  }
  spritetest::SpriteFile file_;
};

// A calling instance showing frame 1.
struct FrameOneCaller {
  // The fraction matters: truncation gives frame 1, while rounding would give 2, which wraps to
  // frame 0 of a two-frame sprite.
  FrameOneCaller() { instance.m_imageIndex = 1.7f; }
  CInstance instance{0, 0, 0, -1, false};
};

TEST_F(TextureBuiltins, SpriteUVsLocateTheFrameOnItsPage) {
  // The entry is 30 x 20 at (64, 32): 64 / 256 = 0.25, 32 / 256 = 0.125, 94 / 256 = 0.3671875 and
  // 52 / 256 = 0.203125.
  EXPECT_EQ(Cells(CallNumbers("sprite_get_uvs", {0, 0})),
            (std::vector<double>{0.25, 0.125, 0.3671875, 0.203125, 0, 0, 1, 1}));
  // A trimmed frame: its offset inside the untrimmed image and the trim scale.
  EXPECT_EQ(Cells(CallNumbers("sprite_get_uvs", {0, 1})),
            (std::vector<double>{10.0 / 256, 10.0 / 256, 18.0 / 256, 16.0 / 256, 2, 3, 0.5, 0.5}));
  // Frames wrap by the count; a negative frame is the caller's image_index.
  EXPECT_EQ(Cells(CallNumbers("sprite_get_uvs", {0, 2}))[0], 0.25);
  FrameOneCaller caller;
  self_ = &caller.instance;
  EXPECT_EQ(Cells(CallNumbers("sprite_get_uvs", {0, -1}))[4], 2);
  self_ = nullptr;
  EXPECT_EQ(Cells(CallNumbers("sprite_get_uvs", {0, -1}))[4], 0);  // no caller: frame 0
}

TEST_F(TextureBuiltins, SpriteTextureIsAPointerValueThatDrawsTheFrame) {
  FrameOneCaller caller;
  self_ = &caller.instance;
  RValue texture = CallNumbers("sprite_get_texture", {0, -1});
  ASSERT_EQ(RValue_Kind(&texture), VALUE_PTR);
  EXPECT_EQ(texture.v64, Sprite_Data(0)->GetTexture(1));
  EXPECT_EQ(Cells(Call("texture_get_uvs", {texture}))[5], 3);
  // The handle is one the renderer accepts for a textured primitive.
  Call("draw_primitive_begin_texture", {Num(4), texture});
  EXPECT_EQ(LastError(), "");
  CallNumbers("draw_vertex_texture", {0, 0, 1, 1});
  CallNumbers("draw_vertex_texture", {1, 0, 1, 1});
  CallNumbers("draw_vertex_texture", {0, 1, 1, 1});
  CallNumbers("draw_primitive_end", {});
  std::vector<RecordedDraw> d = Recorder_Take();
  ASSERT_EQ(d.size(), 1u);
  // The vertex was given u = 1, the frame's right edge. The recorded draw holds it mapped onto the
  // page: (10 + 8) / 256.
  EXPECT_FLOAT_EQ(d[0].vertices[0].u, 18.0f / 256);
}

TEST_F(TextureBuiltins, ValuesThatAreNoHandedOutEntryGiveTheWholeTexture) {
  // Holds the same region as frame 0, so a lookup that used its contents would answer 0.25, 0.125
  // and so on instead of the whole texture.
  QXTPageEntry stray = {64, 32, 30, 20, 0, 0, 30, 20, 30, 20, 0};  // never handed out
  const int64_t values[] = {-1, 0, 1, 0x5000, reinterpret_cast<intptr_t>(&stray), -77};
  for (int64_t v : values) EXPECT_EQ(Cells(Call("texture_get_uvs", {PtrValue(v)})), kWhole) << v;
}

TEST_F(TextureBuiltins, MissingAndUnsupportedResourcesAreReported) {
  EXPECT_EQ(RValue_Kind(&CallNumbers("sprite_get_uvs", {5, 0})), VALUE_UNDEFINED);
  EXPECT_EQ(LastError(), "Trying to get texture from non-existing sprite.");
  EXPECT_EQ(RValue_Kind(&CallNumbers("sprite_get_texture", {-1, 0})), VALUE_UNDEFINED);
  EXPECT_EQ(LastError(), "Trying to get texture from non-existing sprite.");
  EXPECT_EQ(RValue_Kind(&CallNumbers("background_get_uvs", {0, 0})), VALUE_UNDEFINED);
  EXPECT_EQ(LastError(), "Trying to get texture from non-existing background.");
  CallNumbers("background_get_texture", {3});
  EXPECT_EQ(LastError(), "Trying to get texture from non-existing background.");
  EXPECT_EQ(RValue_Kind(&CallNumbers("font_get_uvs", {0, 0})), VALUE_UNDEFINED);
  EXPECT_EQ(LastError(), "trying to get texture from non-existing font");
  CallNumbers("font_get_texture", {0});
  EXPECT_EQ(LastError(), "trying to get texture from non-existing font");

  CSprite* sprite = Sprite_Data(0);
  sprite->m_kind = SPRITE_VECTOR;
  CallNumbers("sprite_get_uvs", {0, 0});
  EXPECT_EQ(LastError(), "sprite_get_uvs: not supported for vector sprites");
  const RValue& v = CallNumbers("sprite_get_texture", {0, 0});
  // An unsupported sprite gives -1, unlike a missing one, which gives undefined. As a pointer
  // value, -1 reads as the whole texture in texture_get_uvs.
  EXPECT_EQ(v.v64, -1);
  EXPECT_EQ(LastError(), "sprite_get_texture: not supported for vector sprites");
  sprite->m_kind = SPRITE_SKELETON;
  CallNumbers("sprite_get_texture", {0, 0});
  EXPECT_EQ(LastError(), "sprite_get_texture: not supported for skeleton based sprites");
  // Puts the sprite back as a bitmap before TearDown finalises the sprites.
  sprite->m_kind = SPRITE_BITMAP;
}

TEST_F(TextureBuiltins, TableQueriesTakeTheValueAsARowIndex) {
  std::vector<uint32_t> px(4, 0xFFFFFFFFu);
  const int row = GR_Texture_Create_And_Fill(2, 2, px.data(), 16);
  ASSERT_GE(row, 0);
  EXPECT_EQ(Number("texture_exists", {static_cast<double>(row)}), 1);
  EXPECT_EQ(Number("texture_exists", {500}), 0);
  // A pointer whose low bits equal the row still names no row.
  EXPECT_EQ(Call("texture_exists", {PtrValue((int64_t{1} << 40) + row)}).val, 0);
  // The answer is 1 for a texture two pixels wide, and the height of the absent row 500 is 1 as
  // well, so neither is a size in pixels.
  EXPECT_EQ(Number("texture_get_width", {static_cast<double>(row)}), 1);
  EXPECT_EQ(Number("texture_get_height", {500}), 1);
  CallNumbers("texture_preload", {static_cast<double>(row)});
  CallNumbers("texture_preload", {500});
  CallNumbers("texture_set_priority", {static_cast<double>(row), 3});
  EXPECT_EQ(LastError(), "");
}

TEST_F(TextureBuiltins, GlobalScaleAcceptsOnlyPositivePowersOfTwo) {
  // 3 and 6 are not powers of two. 0 needs the check for a positive number, because a bit test
  // such as n & (n - 1) would let it through.
  const double refused[] = {3, 0, -2, 6};
  for (double n : refused) {
    g_TextureScale = 1;
    CallNumbers("texture_global_scale", {n});
    EXPECT_EQ(LastError(), "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)")
        << n;
    EXPECT_EQ(g_TextureScale, 1);
  }
  CallNumbers("texture_global_scale", {4});
  EXPECT_EQ(g_TextureScale, 4);
  EXPECT_EQ(LastError(), "");
  g_TextureScale = 1;
}

TEST_F(TextureBuiltins, SamplingSwitchesSetTheSamplerStates) {
  CallNumbers("texture_set_repeat", {1});
  for (int stage = 0; stage < kSamplerStages; ++stage) EXPECT_EQ(g_States.GetSamplerState(stage, SS_ADDRESSU), 0u);
  // An address state of 0 means repeat and 1 means clamp. The _ext form changes one stage: stage 2
  // goes to 1 while stage 1 keeps the 0 set above.
  CallNumbers("texture_set_repeat_ext", {2, 0});
  EXPECT_EQ(g_States.GetSamplerState(2, SS_ADDRESSV), 1u);
  EXPECT_EQ(g_States.GetSamplerState(1, SS_ADDRESSV), 0u);
  CallNumbers("texture_set_interpolation", {0});
  EXPECT_EQ(g_States.GetSamplerState(5, SS_MAGFILTER), 0u);
  CallNumbers("texture_set_interpolation_ext", {3, 1});
  EXPECT_EQ(g_States.GetSamplerState(3, SS_MINFILTER), 1u);
  CallNumbers("texture_set_interpolation_ext", {9, 1});  // no such stage: ignored
  CallNumbers("texture_set_blending", {1});
  EXPECT_EQ(LastError(), "");
}

TEST_F(TextureBuiltins, RepeatSwitchDecidesWhatLiesBeyondTheTexture) {
  // Left half red, right half green; the quad maps u from 0 to 2.
  std::vector<uint32_t> px(16 * 16);
  for (int i = 0; i < 256; ++i) px[i] = (i % 16) < 8 ? 0xFF0000FFu : 0xFF00FF00u;
  const int row = GR_Texture_Create_And_Fill(16, 16, px.data(), static_cast<uint32_t>(px.size() * 4));
  // u is x / 32 across the 64 pixels, so x = 40 gives 1.25 and x = 8 gives 0.25. Clearing first
  // keeps the earlier quad's colours from passing for the new one's.
  auto drawQuad = [&] {
    ClearTo(0);
    Call("draw_primitive_begin_texture", {Num(5), Num(row)});
    CallNumbers("draw_vertex_texture", {0, 0, 0, 0});
    CallNumbers("draw_vertex_texture", {64, 0, 2, 0});
    CallNumbers("draw_vertex_texture", {0, 64, 0, 1});
    CallNumbers("draw_vertex_texture", {64, 64, 2, 1});
    CallNumbers("draw_primitive_end", {});
  };
  // With interpolation off a pixel takes the colour of one texel, with no red and green mixed at
  // the borders.
  CallNumbers("texture_set_interpolation", {0});
  CallNumbers("texture_set_repeat", {1});
  drawQuad();
  EXPECT_TRUE(IsColour(40, 20, 255, 0, 0));  // u = 1.25 wraps to 0.25
  CallNumbers("texture_set_repeat", {0});
  drawQuad();
  EXPECT_TRUE(IsColour(40, 20, 0, 255, 0));  // clamped to the right edge
  EXPECT_TRUE(IsColour(8, 20, 255, 0, 0));
}

}  // namespace
