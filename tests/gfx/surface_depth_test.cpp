// surface_depth_test.cpp -- the depth and stencil buffers of surfaces: made
// only when a draw tests them or a clear leaves them uneven, starting from
// what the surface held without them; made as well for surfaces made with
// surface depth buffers switched off.
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"
#include "gfx_fixture.h"

using gfxtest::GfxTest;

namespace {
constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u;
constexpr int kSide = 16;

class SurfaceDepth : public GfxTest {
 protected:
  void TearDown() override {
    g_createsurfacedepthbuffers = true;
    GfxTest::TearDown();
  }
  // A surface made as the current target, cleared with depth and stencil.
  Texture* Target(bool withDepth) {
    g_createsurfacedepthbuffers = withDepth;
    id_ = GR_Surface_Create(kSide, kSide, -1);
    EXPECT_GE(id_, 0);
    EXPECT_TRUE(QXOSL_surface_set_target_ext(0, id_));
    Graphics::Clear(0xFF000000u, 1.0f, 0, CLEAR_COLOUR | CLEAR_DEPTH_STENCIL);
    return GR_Texture_Get_Surface(GR_Surface_Get_Texture(id_));
  }
  // A rectangle of the surface at depth z, in one colour.
  void Rect(float x0, float y0, float x1, float y1, float z, uint32_t colour) {
    auto* v = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 6));
    ASSERT_NE(v, nullptr);
    v[0] = {x0, y0, z, colour};
    v[1] = {x1, y0, z, colour};
    v[2] = {x1, y1, z, colour};
    v[3] = {x1, y1, z, colour};
    v[4] = {x0, y1, z, colour};
    v[5] = {x0, y0, z, colour};
    Graphics::Flush();
  }
  // The surface's pixel (x, y) as 0xAABBGGRR.
  uint32_t At(Texture* t, int x, int y) {
    Graphics::Flush();
    uint8_t* px = Graphics::Surface_GrabRect(t, 0, 0, kSide, kSide);
    EXPECT_NE(px, nullptr);
    if (px == nullptr) return 0;
    uint32_t c;
    std::memcpy(&c, px + (static_cast<size_t>(y) * kSide + x) * 4, 4);
    MEM_FREE(px);
    return c;
  }
  int id_ = -1;
};

TEST_F(SurfaceDepth, BuffersAreMadeForTheFirstDrawThatTestsDepthAndHideWhatIsBehind) {
  Texture* t = Target(true);
  Rect(0, 0, kSide, kSide, 30, kRed);  // no depth test: depth stays 1
  EXPECT_LE(t->depthBuffer, 0);
  g_States.SetRenderState(RS_ZENABLE, 1);
  g_States.SetRenderState(RS_ZWRITEENABLE, 1);
  g_States.SetRenderState(RS_ZFUNC, 4);  // less or equal
  Rect(0, 0, 8, kSide, 10, kGreen);
  EXPECT_GT(t->depthBuffer, 0);
  Rect(0, 0, kSide, kSide, 20, kRed | 0x00FF0000u);  // behind the green half only
  EXPECT_EQ(At(t, 2, 2), kGreen);
  EXPECT_EQ(At(t, 12, 2), kRed | 0x00FF0000u);
  g_States.SetRenderState(RS_ZENABLE, 0);
  ASSERT_TRUE(QXOSL_surface_reset_target());
}

TEST_F(SurfaceDepth, SurfaceMadeWithDepthBuffersOffStillHidesWhatIsBehind) {
  Texture* t = Target(false);
  g_States.SetRenderState(RS_ZENABLE, 1);
  g_States.SetRenderState(RS_ZWRITEENABLE, 1);
  g_States.SetRenderState(RS_ZFUNC, 4);
  Rect(0, 0, kSide, kSide, 10, kGreen);
  Rect(0, 0, kSide, kSide, 20, kRed);
  EXPECT_GT(t->depthBuffer, 0);
  EXPECT_EQ(At(t, 5, 5), kGreen);
  g_States.SetRenderState(RS_ZENABLE, 0);
  ASSERT_TRUE(QXOSL_surface_reset_target());
}

TEST_F(SurfaceDepth, StencilHoldsItsLastWholeClearUntilAPartClearNeedsTheBuffers) {
  Texture* t = Target(true);
  Graphics::Clear(0, 1.0f, 5, CLEAR_DEPTH_STENCIL);
  EXPECT_LE(t->depthBuffer, 0);
  g_States.SetRenderState(RS_STENCILENABLE, 1);
  g_States.SetRenderState(RS_STENCILFUNC, 3);  // equal
  struct Case {
    uint32_t ref;
    uint32_t expected;
  } cases[] = {{4, 0xFF000000u}, {5, kGreen}};
  for (const Case& c : cases) {
    g_States.SetRenderState(RS_STENCILREF, c.ref);
    Rect(0, 0, kSide, kSide, 0, kGreen);
    EXPECT_EQ(At(t, 3, 3), c.expected) << c.ref;
  }
  EXPECT_GT(t->depthBuffer, 0);

  // A clear of the left half to another value keeps the right half's.
  Texture* u = Target(true);
  Graphics::Clear(0, 1.0f, 5, CLEAR_DEPTH_STENCIL);
  Graphics::SetViewPort(0, 0, kSide / 2, kSide);
  Graphics::Clear(0, 1.0f, 7, CLEAR_DEPTH_STENCIL);
  EXPECT_GT(u->depthBuffer, 0);
  Graphics::SetViewPort(0, 0, kSide, kSide);
  g_States.SetRenderState(RS_STENCILREF, 5);
  Rect(0, 0, kSide, kSide, 0, kRed);
  g_States.SetRenderState(RS_STENCILREF, 7);
  Rect(0, 0, kSide, kSide, 0, kGreen);
  EXPECT_EQ(At(u, 3, 3), kGreen);
  EXPECT_EQ(At(u, 12, 3), kRed);
  g_States.SetRenderState(RS_STENCILENABLE, 0);
  ASSERT_TRUE(QXOSL_surface_reset_target());
  ASSERT_TRUE(QXOSL_surface_reset_target());
}

}  // namespace
