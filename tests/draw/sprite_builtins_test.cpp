// The sprite drawing built-ins emit the exact quads, colours and texture
// coordinates of each form, resolve frames and sprites as scripts see them,
// and report missing or unsuited sprites without drawing.
#include <cmath>
#include <limits>

#include "engine/core/console.h"
#include "engine/draw/sprite_builtins.h"
#include "engine/gfx/view_room.h"
#include "engine/object/instance.h"
#include "engine/sprite/sprite.h"
#include "sprite_builtins_capture.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/sprite/sprite_test_file.h"
#include "tests/support/scoped_value.h"
#include "tools/datafile/vector_writer.h"

using namespace drawtest;

namespace {

// Page 8 x 8: quadrants at (0, 0), yellow at (4, 0); see sprite_test_file.h.
class SpriteBuiltins : public gfxtest::GfxTest {
  // The seams as the case found them come back when it ends, so a later
  // case in the same process finds the program's.
  test_support::ScopedValue<RoomViewHooks> savedRoomViewHooks_{g_RoomViewHooks, RoomViewHooks{}};

 protected:
  void SetUp() override {
    GfxTest::SetUp();
    file_.pages.push_back(datafile::PNGPage(spritetest::TestPage(), 8, 8));
    file_.entries.push_back(datafile::WholeImageEntry(0, 0, 4, 4, 0));  // quadrants
    file_.entries.push_back(datafile::WholeImageEntry(4, 0, 4, 4, 0));  // yellow
    // Yellow trimmed out of an 8 x 8 image, placed at (2, 1) in it.
    datafile::PageEntry trimmed = datafile::WholeImageEntry(4, 0, 4, 4, 0);
    trimmed.xOffset = 2;
    trimmed.yOffset = 1;
    trimmed.originalWidth = trimmed.originalHeight = 8;
    file_.entries.push_back(trimmed);
    // Quadrants stretched onto a 32 x 32 image.
    datafile::PageEntry big = datafile::WholeImageEntry(0, 0, 4, 4, 0);
    big.cropWidth = big.cropHeight = big.originalWidth = big.originalHeight = 32;
    file_.entries.push_back(big);
    file_.AddSprite(spritetest::Record("spr_quads", 4, 4, 2, 2), {0, 1, 0, 1, 0});
    file_.AddSprite(spritetest::Record("spr_trim", 8, 8, 0, 0), {2});
    file_.AddSprite(spritetest::Record("spr_big", 32, 32, 16, 16), {3});
    saved_ = dbg_csol;
    dbg_csol = &log_;
    ASSERT_TRUE(file_.Load());
    dbg_csol = saved_;
    GR_D3D_Set_Texture_Interpolation(false);
    CSprite::ms_ignoreCull = true;
    CountErrorReports();
    InitSpriteDrawFunctions();
    InitSpriteAAFunctions();
    ClearTo(0);
    capture_.Install();
    capture_.Take();
  }
  void TearDown() override {
    capture_.Remove();
    dbg_csol = saved_;
    CSprite::ms_ignoreCull = false;
    for (int i = 0; i < Sprite_Number(); ++i)
      if (Sprite_Data(i) != nullptr) Sprite_Data(i)->m_kind = SPRITE_BITMAP;
    FINALIZE_Sprite_Main();
    GfxTest::TearDown();
  }

  spritetest::SpriteFile file_;
  TErrStreamConsole log_;
  tagIConsole* saved_ = nullptr;
  VertexCapture capture_;
};

// u, v of the quadrants image and of the yellow image on the 8 x 8 page.
constexpr float kQuadU0 = 0.0f, kQuadU1 = 0.5f, kYellowU0 = 0.5f, kYellowU1 = 1.0f, kV0 = 0.0f, kV1 = 0.5f;

TEST_F(SpriteBuiltins, DrawSpriteIsTheUnscaledFrameAtItsOrigin) {
  Call("draw_sprite", {N(0), N(1), N(10), N(20)});
  auto v = capture_.Take();
  ASSERT_EQ(v.size(), 6u);
  ExpectQuad(v, 0, {8, 18, 12, 22});
  ExpectUVs(v, 0, kYellowU0, kV0, kYellowU1, kV1);
  for (const Vert& x : v) EXPECT_EQ(x.colour, 0xFFFFFFFFu);
  // The draw alpha fades it; the draw colour does not tint it.
  QXOSL_draw_set_colour(0x0000FF);
  QXOSL_draw_set_alpha(0.5f);
  Call("draw_sprite", {N(0), N(0), N(10), N(20)});
  v = capture_.Take();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].colour, 0x7FFFFFFFu);
  ExpectUVs(v, 0, kQuadU0, kV0, kQuadU1, kV1);
}

TEST_F(SpriteBuiltins, FramesWrapByTheFrameCount) {
  // Five frames alternating quadrants (even) and yellow (odd).
  struct Case {
    double frame;
    float u0;
  } cases[] = {{7, kQuadU0}, {6, kYellowU0}, {8, kYellowU0}, {5, kQuadU0}, {2147483647.0, kQuadU0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    Call("draw_sprite_ext", {N(0), N(c.frame), N(10), N(10), N(1), N(1), N(0), N(0xFFFFFF), N(1)});
    auto v = capture_.Take();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].u, c.u0);
  }
  // draw_sprite_pos takes the frame as given: -1 is the last frame (4,
  // quadrants), -2 the one before it (3, yellow).
  Call("draw_sprite_pos", {N(0), N(-2), N(0), N(0), N(4), N(0), N(4), N(4), N(0), N(4), N(1)});
  auto v = capture_.Take();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(v[0].u, kYellowU0);
}

TEST_F(SpriteBuiltins, NegativeFrameWithoutInstanceIsFrameZero) {
  Call("draw_sprite", {N(0), N(-1), N(10), N(20)});
  auto v = capture_.Take();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(v[0].u, kQuadU0);
}

TEST_F(SpriteBuiltins, ExtPlacesScalesRotatesAndFades) {
  // Origin (16, 16) of a 32 x 32 frame, scale 2 at (100, 100): 68..132.
  Call("draw_sprite_ext", {N(2), N(0), N(100), N(100), N(2), N(2), N(0), N(0x123456), N(1)});
  auto v = capture_.Take();
  ExpectQuad(v, 0, {68, 68, 132, 132});
  EXPECT_EQ(v[0].colour, 0xFF123456u);
  // 90 degrees counter-clockwise: the frame's right edge points up.
  Call("draw_sprite_ext", {N(0), N(0), N(20), N(20), N(1), N(1), N(90), N(0xFFFFFF), N(1)});
  v = capture_.Take();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_NEAR(v[0].x, 18, 1e-4);  // top-left (-2, -2) turns to (-2, +2)
  EXPECT_NEAR(v[0].y, 22, 1e-4);
  EXPECT_NEAR(v[1].x, 18, 1e-4);  // top-right (2, -2) turns to (-2, -2)
  EXPECT_NEAR(v[1].y, 18, 1e-4);
  // 0.0001 degrees is below the rotation threshold: exactly unrotated.
  Call("draw_sprite_ext", {N(0), N(0), N(20), N(20), N(1), N(1), N(0.0001), N(0xFFFFFF), N(1)});
  ExpectQuad(capture_.Take(), 0, {18, 18, 22, 22}, 0.0f);
}

TEST_F(SpriteBuiltins, AlphaBecomesItsByteByTruncationAndClamping) {
  struct Case {
    double alpha;
    uint32_t byte;
  } cases[] = {{1.5, 255}, {-0.1, 0}, {0.5, 127}, {1.0, 255}, {std::nan(""), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    Call("draw_sprite_ext", {N(0), N(0), N(10), N(10), N(1), N(1), N(0), N(0xFFFFFF), N(c.alpha)});
    auto v = capture_.Take();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].colour >> 24, c.byte);
  }
}

TEST_F(SpriteBuiltins, TrimmedFramesKeepTheirPlaceInTheImage) {
  // The 4 x 4 stored image sits at (2, 1) of the 8 x 8 frame.
  Call("draw_sprite_ext", {N(1), N(0), N(10), N(10), N(2), N(1), N(0), N(0xFFFFFF), N(1)});
  ExpectQuad(capture_.Take(), 0, {14, 11, 22, 15});
}

TEST_F(SpriteBuiltins, StretchedScalesTheWholeFrameFromItsCorner) {
  Call("draw_sprite_stretched", {N(0), N(0), N(10), N(10), N(8), N(12)});
  auto v = capture_.Take();
  ExpectQuad(v, 0, {10, 10, 18, 22});
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  Call("draw_sprite_stretched_ext", {N(0), N(0), N(10), N(10), N(8), N(12), N(0x00FF00), N(0.25)});
  v = capture_.Take();
  ExpectQuad(v, 0, {10, 10, 18, 22});
  EXPECT_EQ(v[0].colour, 0x3F00FF00u);
  // No width or height: nothing.
  Call("draw_sprite_stretched", {N(0), N(0), N(10), N(10), N(0), N(12)});
  Call("draw_sprite_stretched", {N(0), N(0), N(10), N(10), N(8), N(-1)});
  Call("draw_sprite_stretched", {N(0), N(0), N(10), N(10), N(std::nan("")), N(4)});
  EXPECT_TRUE(capture_.Take().empty());
}

TEST_F(SpriteBuiltins, PartCutsAtTheStoredImage) {
  // Part (1, 0, 4, 4) of the trimmed frame: the image starts at (2, 1), so the
  // part is cut by 1 on the left and top; the quad moves by the cut.
  Call("draw_sprite_part", {N(1), N(0), N(1), N(0), N(4), N(4), N(10), N(10)});
  auto v = capture_.Take();
  ExpectQuad(v, 0, {11, 11, 14, 14});
  ExpectUVs(v, 0, 0.5f, 0.0f, 0.875f, 0.375f);
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  // part_ext with scale 2: the cut moves the quad by 2.
  Call("draw_sprite_part_ext", {N(1), N(0), N(1), N(0), N(4), N(4), N(10), N(10), N(2), N(2), N(0xFF), N(1)});
  v = capture_.Take();
  ExpectQuad(v, 0, {12, 12, 18, 18});
  EXPECT_EQ(v[0].colour, 0xFF0000FFu);
  // A part wholly outside the stored image draws nothing.
  Call("draw_sprite_part", {N(1), N(0), N(6), N(0), N(2), N(2), N(10), N(10)});
  EXPECT_TRUE(capture_.Take().empty());
}

TEST_F(SpriteBuiltins, GeneralTakesFourCornerColours) {
  Call("draw_sprite_general", {N(0), N(0), N(0), N(0), N(2), N(2), N(10), N(10), N(2), N(2), N(0), N(0x0000FF),
                               N(0x00FF00), N(0xFF0000), N(0xFFFFFF), N(1)});
  auto v = capture_.Take();
  ExpectQuad(v, 0, {10, 10, 14, 14});
  ExpectUVs(v, 0, 0.0f, 0.0f, 0.25f, 0.25f);
  // TL, TR, BR, BR, BL, TL.
  const uint32_t want[6] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(v[static_cast<size_t>(i)].colour, want[i]) << i;
}

TEST_F(SpriteBuiltins, PosMapsTheFrameOntoFourCorners) {
  Call("draw_sprite_pos", {N(0), N(0), N(1), N(2), N(30), N(4), N(28), N(25), N(3), N(20), N(0.5)});
  auto v = capture_.Take();
  ASSERT_EQ(v.size(), 6u);
  const float xs[6] = {1, 30, 28, 28, 3, 1}, ys[6] = {2, 4, 25, 25, 20, 2};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[static_cast<size_t>(i)].x, xs[i]);
    EXPECT_FLOAT_EQ(v[static_cast<size_t>(i)].y, ys[i]);
  }
  ExpectUVs(v, 0, kQuadU0, kV0, kQuadU1, kV1);
  EXPECT_EQ(v[0].colour, 0x7FFFFFFFu);
}

TEST_F(SpriteBuiltins, TiledCoversTheVisibleRoomAtThePositionsPhase) {
  SetViewExtents(0, 0, 64, 64, 0);
  g_RoomViewHooks.roomSize = [](int* w, int* h) {
    *w = 64;
    *h = 64;
    return true;
  };
  // The trimmed frame tiles at its untrimmed size, 8 x 8, over the 64 x 64
  // extents: (64 + 7) / 8 + 2 = 10 tiles per axis, the first one tile before
  // the edge at the phase of the position.
  Call("draw_sprite_tiled", {N(1), N(0), N(9), N(2)});
  auto v = capture_.Take();
  ASSERT_EQ(v.size(), 10u * 10u * 6u);
  // First tile at (-8 + 9 mod 8, -8 + 2 mod 8) = (-7, -6); its stored image at +2, +1.
  EXPECT_FLOAT_EQ(v[1].x, -5);  // top-left of the first tile
  EXPECT_FLOAT_EQ(v[1].y, -5);
  EXPECT_FLOAT_EQ(v[6 * 9 + 1].x, -5 + 9 * 8);  // the row's last tile
  Call("draw_sprite_tiled_ext", {N(0), N(0), N(9), N(2), N(2), N(2), N(0xFF00FF), N(1)});
  v = capture_.Take();
  // The 4 x 4 frame at scale 2: 8 x 8 tiles again, the origin not applied.
  ASSERT_EQ(v.size(), 10u * 10u * 6u);
  EXPECT_EQ(v[0].colour, 0xFFFF00FFu);
  EXPECT_FLOAT_EQ(v[1].x, -8 + 1);
}

TEST_F(SpriteBuiltins, TiledWithUnusableScalesDrawsNothing) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  const double scales[][2] = {{nan, 1}, {1, nan}, {inf, 1}, {0.00001, 1}, {-1, 1}};
  for (const auto& s : scales) {
    Call("draw_sprite_tiled_ext", {N(0), N(0), N(0), N(0), N(s[0]), N(s[1]), N(0xFFFFFF), N(1)});
    EXPECT_TRUE(capture_.Take().empty()) << s[0] << " " << s[1];
  }
  Call("draw_sprite_tiled", {N(0), N(0), N(inf), N(0)});
  EXPECT_TRUE(capture_.Take().empty());
}

TEST_F(SpriteBuiltins, MissingSpritesAreReportedAndDrawNothing) {
  const std::vector<std::pair<const char*, std::vector<double>>> calls = {
      {"draw_sprite", {9, 0, 0, 0}},
      {"draw_sprite", {-1, 0, 0, 0}},
      {"draw_sprite_ext", {9, 0, 0, 0, 1, 1, 0, 0, 1}},
      {"draw_sprite_pos", {9, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1}},
      {"draw_sprite_stretched", {9, 0, 0, 0, 4, 4}},
      {"draw_sprite_part", {9, 0, 0, 0, 4, 4, 0, 0}},
      {"draw_sprite_general", {9, 0, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1}},
      {"draw_sprite_tiled", {9, 0, 0, 0}},
      {"collision_shape", {9, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"draw_shape", {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.first);
    const int before = ErrorReports();
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(c.first, &id));
    std::vector<RValue> raw(c.second.size());
    for (size_t i = 0; i < raw.size(); ++i) RValue_SetReal(&raw[i], c.second[i]);
    QXRValue result;
    g_pFunction = &the_functions[id];
    the_functions[id].function(result, nullptr, nullptr, static_cast<int>(raw.size()), raw.data());
    EXPECT_EQ(ErrorReports(), before + 1);
    EXPECT_EQ(LastErrorMessage(), "Trying to draw non-existing sprite.");
    EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED);
  }
  EXPECT_TRUE(capture_.Take().empty());
}

TEST_F(SpriteBuiltins, PartGeneralAndPosRefuseVectorAndSkeletonSprites) {
  struct Case {
    const char* name;
    int kind;
    const char* message;
  } cases[] = {
      {"draw_sprite_part", SPRITE_SKELETON, "draw_sprite_part: not supported for skeleton based sprites"},
      {"draw_sprite_part", SPRITE_VECTOR, "draw_sprite_part: not supported for vector sprites"},
      {"draw_sprite_part_ext", SPRITE_SKELETON, "draw_sprite_part_ext: not supported for skeleton based sprites"},
      {"draw_sprite_part_ext", SPRITE_VECTOR, "draw_sprite_part_ext: not supported for vector sprites"},
      {"draw_sprite_general", SPRITE_SKELETON, "draw_sprite_general: not supported for skeleton based sprites"},
      {"draw_sprite_general", SPRITE_VECTOR, "draw_sprite_general: not supported for vector sprites"},
      {"draw_sprite_pos", SPRITE_SKELETON, "draw_sprite_pos: not supported for skeleton based sprites"},
      {"draw_sprite_pos", SPRITE_VECTOR, "draw_sprite_pos: not supported for vector sprites"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Sprite_Data(0)->m_kind = c.kind;
    const int before = ErrorReports();
    std::vector<QXRValue> args(16, N(1));
    args[0] = N(0);
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(c.name, &id));
    QXRValue result;
    g_pFunction = &the_functions[id];
    the_functions[id].function(result, nullptr, nullptr, 16, args.data());
    EXPECT_EQ(ErrorReports(), before + 1);
    EXPECT_EQ(LastErrorMessage(), c.message);
  }
  EXPECT_TRUE(capture_.Take().empty());
}

TEST_F(SpriteBuiltins, DirectEntriesSkipMissingSpritesSilently) {
  QXOSL_draw_sprite(nullptr, 9, 0, 0, 0);
  QXOSL_draw_sprite_ext(nullptr, -3, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  QXOSL_draw_sprite_part(nullptr, 9, 0, 0, 0, 4, 4, 0, 0);
  EXPECT_EQ(ErrorReports(), 0);
  EXPECT_TRUE(capture_.Take().empty());
  QXOSL_draw_sprite_ext(nullptr, 0, 1, 10, 10, 1, 1, 0, 0x00FF00, 1);
  QXOSL_draw_sprite_part(nullptr, 0, 0, 0, 0, 2, 2, 5, 5);
  auto v = capture_.Take();
  ASSERT_EQ(v.size(), 12u);
  ExpectQuad(v, 0, {8, 8, 12, 12});
  EXPECT_EQ(v[0].colour, 0xFF00FF00u);
  ExpectQuad(v, 6, {5, 5, 7, 7});
}

TEST_F(SpriteBuiltins, VectorAntiAliasLevelIsClamped) {
  struct Case {
    double in, out;
  } cases[] = {{3, 1}, {-2, 0}, {0.25, 0.25}, {std::nan(""), 0}};
  for (const Case& c : cases) {
    Call("draw_set_swf_aa_level", {N(c.in)});
    QXRValue r = Call("draw_get_swf_aa_level", {});
    EXPECT_EQ(RValue_Kind(&r), VALUE_REAL);
    EXPECT_DOUBLE_EQ(r.val, c.out) << c.in;
  }
  Call("draw_enable_swf_aa", {N(1)});
  EXPECT_TRUE(g_SWF_AA);
  Call("draw_enable_swf_aa", {N(0.4)});
  EXPECT_FALSE(g_SWF_AA);
}

// A bitmap sprite has no vector shapes: the point test answers false (a
// bool) and draw_shape draws nothing. The vector sprite's answers are below.
TEST_F(SpriteBuiltins, CollisionShapeOfABitmapSpriteIsFalse) {
  for (double charId : {0, 3}) {
    QXRValue r = Call("collision_shape", {N(0), N(charId), N(1), N(2), N(3), N(4), N(5), N(6), N(7)});
    EXPECT_EQ(RValue_Kind(&r), VALUE_BOOL);
    EXPECT_EQ(r.val, 0.0);
  }
  Call("draw_shape", {N(0), N(0), N(1), N(0), N(0), N(0), N(1), N(1), N(0), N(0xFFFFFF), N(0), N(1)});
  EXPECT_TRUE(capture_.Take().empty());
}

// On the device: the quadrants land on the expected pixels.
TEST_F(SpriteBuiltins, DrawnSpriteLandsOnItsPixels) {
  capture_.Remove();
  Call("draw_sprite_ext", {N(0), N(0), N(20), N(20), N(2), N(2), N(0), N(0xFFFFFF), N(1)});
  EXPECT_TRUE(IsColour(16, 16, 255, 0, 0));
  EXPECT_TRUE(IsColour(20, 16, 0, 255, 0));
  EXPECT_TRUE(IsColour(16, 20, 0, 0, 255));
  EXPECT_TRUE(IsColour(23, 23, 255, 255, 255));
  EXPECT_TRUE(IsColour(24, 23, 0, 0, 0));
  EXPECT_TRUE(IsColour(15, 16, 0, 0, 0));
}

// An instance of no object standing at (20, 30).
struct Self {
  CInstance instance{20, 30, 100001, -1, false};
};

TEST_F(SpriteBuiltins, DrawSelfDrawsTheInstancesSpriteAsItStands) {
  Self self;
  CInstance& i = self.instance;
  i.m_spriteIndex = 2;
  i.m_imageIndex = 0.9f;
  i.m_imageScaleX = 0.5f;
  i.m_imageScaleY = -1;
  i.m_imageBlend = 0x00FFFF;
  i.m_imageAlpha = 0.5f;
  Call("draw_self", {}, &i);
  auto v = capture_.Take();
  // Origin (16, 16) of 32 x 32, x scale 0.5, y mirrored, at (20, 30).
  ExpectQuad(v, 0, {12, 46, 28, 14});
  EXPECT_EQ(v[0].colour, 0x7F00FFFFu);
  // Frame floor(image_index): 3.7 of the five-frame sprite is frame 3 (yellow).
  i.m_spriteIndex = 0;
  i.m_imageIndex = 3.7f;
  i.m_imageScaleX = i.m_imageScaleY = 1;
  i.m_imageAngle = 0;
  Call("draw_self", {}, &i);
  v = capture_.Take();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(v[0].u, kYellowU0);
  // A sprite index that names nothing is reported.
  i.m_spriteIndex = -1;
  Call("draw_self", {}, &i);
  EXPECT_EQ(ErrorReports(), 1);
  EXPECT_EQ(LastErrorMessage(), "Trying to draw non-existing sprite.");
  EXPECT_TRUE(capture_.Take().empty());
}

TEST_F(SpriteBuiltins, NegativeFrameIsTheInstancesImageIndex) {
  Self self;
  CInstance& i = self.instance;
  // Built-ins floor the image index, the direct entries truncate it; the
  // frame then wraps: floor(-1.5) = -2 is frame 3 of five (yellow),
  // trunc(-1.5) = -1 the last (quadrants). Values no frame can hold are 0.
  struct Case {
    float imageIndex;
    float builtinU, directU;
  } cases[] = {{1.5f, kYellowU0, kYellowU0}, {-0.5f, kQuadU0, kQuadU0}, {-1.5f, kYellowU0, kQuadU0},
               {1e30f, kQuadU0, kQuadU0}, {std::nanf(""), kQuadU0, kQuadU0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.imageIndex);
    i.m_imageIndex = c.imageIndex;
    Call("draw_sprite", {N(0), N(-1), N(10), N(10)}, &i);
    auto v = capture_.Take();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].u, c.builtinU);
    QXOSL_draw_sprite(&i, 0, -1, 10, 10);
    v = capture_.Take();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].u, c.directU);
  }
}

// collision_shape and draw_shape through their registered rows reach a real
// vector sprite: a 10 x 10 square, character 4, on a data file of its own.
class VectorShapeBuiltins : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    datafile::VectorArt art;
    datafile::VectorItem sq;
    sq.charId = 4;
    datafile::VectorSubShape sub;
    datafile::VectorFill fill;
    fill.colour = 0xFF0000FF;
    sub.fills = {fill};
    datafile::VectorMesh m;
    m.fillStyle = 0;
    m.fillVerts = {0, 0, 200, 0, 200, 200, 0, 200};  // twips: 10 pixels a side
    m.fillTris = {0, 1, 2, 2, 3, 0};
    sub.meshes = {m};
    sq.subshapes = {sub};
    art.items = {sq};
    art.frames.resize(1);
    art.frames[0].objects.resize(1);
    art.bounds[1] = art.bounds[3] = 200;
    datafile::SpriteRecord r = spritetest::Record("spr_vector", 10, 10, 0, 0);
    r.kind = 1;
    r.vectorData = datafile::WriteVectorData(art);
    file_.AddSprite(r, {});
    saved_ = dbg_csol;
    dbg_csol = &log_;
    ASSERT_TRUE(file_.Load());
    dbg_csol = saved_;
    InitSpriteDrawFunctions();
    ClearTo(0);
  }
  void TearDown() override {
    dbg_csol = saved_;
    FINALIZE_Sprite_Main();
    GfxTest::TearDown();
  }
  spritetest::SpriteFile file_;
  TErrStreamConsole log_;
  tagIConsole* saved_ = nullptr;
};

TEST_F(VectorShapeBuiltins, CollisionShapeAndDrawShapeUseTheVectorSprite) {
  ASSERT_TRUE(Sprite_Data(0)->HasSWFData());
  struct Case {
    double charId, x, y, angle, xs, ys, px, py;
    bool hit;
  } cases[] = {
      {4, 0, 0, 0, 1, 1, 5, 5, true},    {4, 0, 0, 0, 1, 1, 11, 5, false}, {4, 20, 20, 0, 2, 2, 39, 39, true},
      {4, 0, 0, 180, 1, 1, -5, -5, true}, {3, 0, 0, 0, 1, 1, 5, 5, false},
      // Each number lands on its own place: x apart from y, xscale apart
      // from yscale, the point's x apart from its y.
      {4, 20, 0, 0, 1, 1, 25, 5, true},   {4, 20, 0, 0, 1, 1, 5, 25, false},
      {4, 0, 0, 0, 2, 1, 15, 5, true},    {4, 0, 0, 0, 2, 1, 5, 15, false},
  };
  for (const Case& c : cases) {
    QXRValue r = Call("collision_shape", {N(0), N(c.charId), N(c.x), N(c.y), N(c.angle), N(c.xs), N(c.ys), N(c.px),
                                          N(c.py)});
    EXPECT_EQ(r.val, c.hit ? 1.0 : 0.0) << c.charId << " " << c.px << "," << c.py;
  }
  // (sprite, character, depth, clip depth, x, y, xscale, yscale, angle, colour, second colour, alpha)
  Call("draw_shape", {N(0), N(4), N(1), N(0), N(30), N(30), N(1), N(1), N(0), N(0xFFFFFF), N(0), N(1)});
  EXPECT_TRUE(IsColour(35, 35, 253, 0, 0));
  EXPECT_TRUE(IsColour(41, 35, 0, 0, 0));
}

}  // namespace
