// target_coverage_test.cpp -- a surface cleared to transparent black and
// drawn into in a few places is drawn back only over the tiles drawn into,
// with the same pixels as the whole quad; whatever the tiles cannot follow
// counts as drawn everywhere.
#include "engine/gfx/target_coverage.h"

#include <cstring>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"
#include "gfx_fixture.h"

using gfxtest::GfxTest;

namespace {

// 60 x 45 texels: tiles of 32 make two columns and two rows.
constexpr int kW = 60, kH = 45;

class TargetCoverage : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    GR_D3D_Set_Texture_Interpolation(true);
    ClearTo(0);
  }
  void TearDown() override {
    Graphics::g_BatchShortcuts = {};
    GfxTest::TearDown();
  }

  Texture* TextureOfSurface(int id) {
    RSurface* s = GR_Surface_Get(id);
    return s != nullptr ? GR_Texture_Get_Surface(s->texture) : nullptr;
  }
  // A surface cleared to transparent black.
  int Cleared() {
    int id = GR_Surface_Create(kW, kH, -1);
    EXPECT_GE(id, 0);
    EXPECT_TRUE(QXOSL_surface_set_target_ext(0, id));
    GR_Draw_Clear_Alpha(0, 0);
    EXPECT_TRUE(QXOSL_surface_reset_target());
    return id;
  }
  // Like a frame's shadows: black shapes in the top-right and bottom-left
  // tiles, one of them reaching the bottom-right tile's edge.
  int Shadows() {
    int id = Cleared();
    EXPECT_TRUE(QXOSL_surface_set_target_ext(0, id));
    QXOSL_draw_set_colour(0);
    QXOSL_draw_rectangle(36, 8, 50, 14, false);
    GR_Draw_Triangle(5, 35, 12, 38, 8, 40, false);
    GR_Draw_Triangle(24, 36, 31.6f, 37.5f, 24, 39.5f, false);
    QXOSL_draw_set_colour(0xFFFFFF);
    EXPECT_TRUE(QXOSL_surface_reset_target());
    return id;
  }
  std::vector<bool> Drawn(int id) {
    Graphics::Flush();
    Texture* t = TextureOfSurface(id);
    std::vector<bool> tiles;
    constexpr int kTile = Graphics::kCoverageTile;
    for (int j = 0; j < (t->height + kTile - 1) / kTile; ++j)
      for (int i = 0; i < (t->width + kTile - 1) / kTile; ++i) tiles.push_back(Graphics::Coverage_TileDrawn(t, i, j));
    return tiles;
  }
  // Every pixel of a 64 x 64 coloured surface after the surface id is drawn
  // onto it at half alpha with the shortcut on or off.
  std::vector<uint8_t> DrawnOver(int id, bool shortcut, float x, float y, float xs, float ys, float angle) {
    Graphics::g_BatchShortcuts.drawOnlyDrawnTiles = shortcut;
    static int canvas = -1;
    if (canvas < 0 || !GR_Surface_Exists(canvas)) canvas = GR_Surface_Create(kSize, kSize, -1);
    EXPECT_TRUE(QXOSL_surface_set_target_ext(0, canvas));
    GR_Draw_Clear(0xFF3080C0u);
    for (int i = 0; i < 8; ++i) {
      QXOSL_draw_set_colour(0x101010u * static_cast<uint32_t>(i) + 0x2040);
      QXOSL_draw_rectangle(static_cast<float>(i * 8), 0, static_cast<float>(i * 8 + 7), kSize, false);
    }
    QXOSL_draw_set_colour(0xFFFFFF);
    EXPECT_TRUE(GR_Surface_Draw(id, x, y, xs, ys, angle, 0xFFFFFF, 0.5f));
    EXPECT_TRUE(QXOSL_surface_reset_target());
    Graphics::Flush();
    uint8_t* px = Graphics::Surface_GrabRect(TextureOfSurface(canvas), 0, 0, kSize, kSize);
    std::vector<uint8_t> out(px, px + kSize * kSize * 4);
    MEM_FREE(px);
    return out;
  }
  // Vertices the batch holds after drawing the surface at 1:1.
  int VerticesDrawingIt(int id) {
    Graphics::Flush();
    EXPECT_TRUE(GR_Surface_Draw(id, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    int n = Graphics::BatchVertexCount();
    Graphics::Flush();
    return n;
  }
};

TEST_F(TargetCoverage, OnlyDrawnTilesAreDrawnBackWithTheSamePixels) {
  int id = Shadows();
  // The top-left tile is left out: a bilinear sample in it reads no texel
  // drawn into; the bottom-right one is drawn, its edge texels can.
  EXPECT_EQ(Drawn(id), (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(VerticesDrawingIt(id), 18);
  EXPECT_EQ(VerticesDrawingIt(Cleared()), 0);

  struct Placing {
    const char* name;
    float x, y, xs, ys, angle;
  };
  const Placing placings[] = {
      {"one to one", 0, 0, 1, 1, 0},       {"moved by fractions and enlarged", 2.5f, 3.25f, 1.5f, 1.25f, 0},
      {"shrunk", 1, 1, 0.75f, 0.6f, 0},    {"mirrored", 62, 1, -1, 1, 0},
      {"upside down", 1, 60, 1, -1.2f, 0}, {"turned (drawn whole)", 20, 5, 1, 1, 30},
  };
  for (const Placing& p : placings) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(DrawnOver(id, true, p.x, p.y, p.xs, p.ys, p.angle), DrawnOver(id, false, p.x, p.y, p.xs, p.ys, p.angle));
  }
}

TEST_F(TargetCoverage, StatesUnderWhichTransparentTexelsShowDrawTheWholeQuad) {
  struct Case {
    const char* name;
    int state;
    uint32_t value;
    int vertices;
  };
  const Case cases[] = {
      {"normal blending", RS_ALPHABLENDENABLE, 1, 0},
      {"blending off", RS_ALPHABLENDENABLE, 0, 6},
      {"depth test", RS_ZENABLE, 1, 6},
      {"stencil test", RS_STENCILENABLE, 1, 6},
      {"alpha test", RS_ALPHATESTENABLE, 1, 0},
      {"destination takes the source colour", RS_DESTBLEND, 3, 6},
      {"fog with blending by alpha", RS_FOGENABLE, 1, 0},
  };
  int id = Cleared();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_States.SaveStates();
    g_States.SetRenderState(RS_ALPHABLENDENABLE, 1);
    g_States.SetRenderState(c.state, c.value);
    EXPECT_EQ(VerticesDrawingIt(id), c.vertices);
    g_States.RestoreStates();
  }
  // Fog gives transparent texels a colour: only blending by source alpha
  // still drops them.
  g_States.SaveStates();
  g_States.SetRenderState(RS_ALPHABLENDENABLE, 1);
  g_States.SetRenderState(RS_FOGENABLE, 1);
  g_States.SetRenderState(RS_SRCBLEND, 2);
  g_States.SetRenderState(RS_DESTBLEND, 2);
  EXPECT_EQ(VerticesDrawingIt(id), 6);
  g_States.RestoreStates();
  Graphics::g_BatchShortcuts.drawOnlyDrawnTiles = false;
  EXPECT_EQ(VerticesDrawingIt(id), 6);
}

TEST_F(TargetCoverage, ClearsAndWritesItCannotFollowMarkTiles) {
  const std::vector<bool> none(4, false), all(4, true);
  int id = Shadows();
  Texture* t = TextureOfSurface(id);
  ASSERT_NE(t, nullptr);

  // Transparent black over part of the surface leaves the drawn tiles drawn;
  // over all of it, none.
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, id));
  GR_D3D_Set_View_Port(0, 0, 20, 20);
  GR_Draw_Clear_Alpha(0, 0);
  EXPECT_EQ(Drawn(id), (std::vector<bool>{false, true, true, true}));
  GR_D3D_Set_View_Port(0, 0, kW, kH);
  GR_Draw_Clear_Alpha(0, 0);
  EXPECT_EQ(Drawn(id), none);
  // Any other colour over a part marks that part.
  GR_D3D_Set_View_Port(40, 36, 10, 5);
  GR_Draw_Clear_Alpha(0xFF, 1);
  EXPECT_EQ(Drawn(id), (std::vector<bool>{false, false, false, true}));
  GR_D3D_Set_View_Port(0, 0, kW, kH);
  GR_Draw_Clear_Alpha(0, 0.5f);
  EXPECT_EQ(Drawn(id), all);
  GR_Draw_Clear_Alpha(0, 0);

  // Two strip pieces in opposite corners, joined in one batch: the join
  // between them draws nothing and marks nothing.
  for (float x : {8.0f, 44.0f}) {
    float y = x < 10 ? 8.0f : 37.0f;
    auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, g_pBlankTexture, 24, 4));
    ASSERT_NE(v, nullptr);
    v[0] = {x, y, 0, 0xFF000000u, 0, 0};
    v[1] = {x + 4, y, 0, 0xFF000000u, 1, 0};
    v[2] = {x, y + 4, 0, 0xFF000000u, 0, 1};
    v[3] = {x + 4, y + 4, 0, 0xFF000000u, 1, 1};
  }
  EXPECT_EQ(Drawn(id), (std::vector<bool>{true, false, false, true}));
  GR_Draw_Clear_Alpha(0, 0);

  // A texel written by the right edge is reached by a repeating sampler at
  // the left edge.
  QXOSL_draw_rectangle(kW - 3, 10, kW - 1, 12, false);
  EXPECT_EQ(Drawn(id), (std::vector<bool>{true, true, false, false}));
  EXPECT_TRUE(QXOSL_surface_reset_target());

  // Pixels written from memory count everywhere.
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, id));
  GR_Draw_Clear_Alpha(0, 0);
  EXPECT_TRUE(QXOSL_surface_reset_target());
  std::vector<uint8_t> pixels(4 * 4 * 4, 0);
  Graphics::Surface_SetRect(pixels.data(), t, 0, 0, 4, 4);
  EXPECT_EQ(Drawn(id), all);
}

}  // namespace
