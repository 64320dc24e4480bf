// batch_test.cpp -- the vertex batch: when it joins and splits draws, strip
// joining, its limits in vertices and bytes, and pixels through every
// built-in program.
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/gfx/vertex_format.h"
#include "gfx_fixture.h"

using gfxtest::g_drawCalls;
using gfxtest::GfxTest;

namespace {
void Triangle24(Texture* tex, float x0, float y0, float x1, float y1, float x2, float y2, uint32_t colour) {
  auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, tex, 24, 3));
  v[0] = {x0, y0, 0, colour, 0, 0};
  v[1] = {x1, y1, 0, colour, 1, 0};
  v[2] = {x2, y2, 0, colour, 1, 1};
}
}  // namespace

TEST_F(GfxTest, SameTextureDrawsJoinOneCallAndStateChangeSplitsThem) {
  Texture* white = g_SolidWhiteTexturePtr->texture;
  Triangle24(white, 0, 0, 10, 0, 10, 10, 0xFF0000FF);
  Triangle24(white, 20, 0, 30, 0, 30, 10, 0xFF0000FF);
  Graphics::Flush();
  EXPECT_EQ(g_drawCalls, 1);

  g_drawCalls = 0;
  Triangle24(white, 0, 0, 10, 0, 10, 10, 0xFF0000FF);
  GR_D3D_Set_Blend(1);  // additive: a real change
  Triangle24(white, 20, 0, 30, 0, 30, 10, 0xFF0000FF);
  Graphics::Flush();
  EXPECT_EQ(g_drawCalls, 2);

  // Setting a state to a new value and back to what OpenGL has keeps one batch.
  g_drawCalls = 0;
  Triangle24(white, 0, 0, 10, 0, 10, 10, 0xFF0000FF);
  GR_D3D_Set_Blend(0);
  GR_D3D_Set_Blend(1);
  Triangle24(white, 20, 0, 30, 0, 30, 10, 0xFF0000FF);
  Graphics::Flush();
  EXPECT_EQ(g_drawCalls, 1);
}

TEST_F(GfxTest, TextureKindAndUnmergeableKindsStartNewBatches) {
  int other = GR_Texture_Create_Empty(4, 4, false, false, 0);
  Texture* white = g_SolidWhiteTexturePtr->texture;
  Triangle24(white, 0, 0, 10, 0, 10, 10, 0xFFFFFFFF);
  Triangle24(white, 0, 0, 10, 0, 10, 10, 0xFFFFFFFF);
  Triangle24(GR_Texture_Get_Surface(other), 0, 0, 10, 0, 10, 10, 0xFFFFFFFF);
  Graphics::Flush();
  EXPECT_EQ(g_drawCalls, 2);

  g_drawCalls = 0;
  for (int i = 0; i < 2; ++i) Graphics::AllocVerts(PT_LINESTRIP, white, 16, 2);
  for (int i = 0; i < 2; ++i) Graphics::AllocVerts(PT_TRIANGLEFAN, white, 16, 3);
  Graphics::Flush();
  EXPECT_EQ(g_drawCalls, 4);
}

TEST_F(GfxTest, TriangleStripsJoinThroughDegenerateVertices) {
  auto* a = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, nullptr, 16, 4));
  for (int i = 0; i < 4; ++i) a[i] = {float(i), 0, 0, 0xFF000000u + uint32_t(i)};
  auto* b = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, nullptr, 16, 4));
  EXPECT_EQ(reinterpret_cast<uint8_t*>(b) - reinterpret_cast<uint8_t*>(a), 6 * 16);
  EXPECT_EQ(Graphics::BatchVertexCount(), 10);
  for (int i = 0; i < 4; ++i) b[i] = {float(10 + i), 0, 0, 0xFF000010u + uint32_t(i)};
  Graphics::AllocVerts(PT_TRIANGLESTRIP, nullptr, 16, 0);  // fills the pending join
  EXPECT_EQ(a[4].x, a[3].x);  // copy of the previous strip's last vertex
  EXPECT_EQ(a[5].x, b[0].x);  // copy of the new strip's first vertex
  Graphics::Flush();

  // Odd strip: 3 + 3 + 4, the second strip starting at index 6.
  auto* c = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, nullptr, 16, 3));
  for (int i = 0; i < 3; ++i) c[i] = {float(i), 0, 0, 0};
  auto* d = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, nullptr, 16, 4));
  EXPECT_EQ(d - c, 6);
  for (int i = 0; i < 4; ++i) d[i] = {float(20 + i), 0, 0, 0};
  Graphics::Flush();
  EXPECT_EQ(c[3].x, c[2].x);
  EXPECT_EQ(c[4].x, d[0].x);
  EXPECT_EQ(c[5].x, d[0].x);
}

TEST_F(GfxTest, VertexLimitFlushesOnlyWhenExceeded) {
  Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 16380);
  Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 1);
  EXPECT_EQ(Graphics::BatchVertexCount(), 16381);
  Graphics::ResetVBuffers();
  Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 16380);
  Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 2);
  EXPECT_EQ(Graphics::BatchVertexCount(), 2);
  Graphics::ResetVBuffers();
}

TEST_F(GfxTest, WideUserFormatNeverWritesPastTheStore) {
  VertexFormat_Begin();
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(VertexFormat_AddCustom(VT_FLOAT4, VU_TEXCOORD));
  int id = VertexFormat_End();
  const VertexFormat* f = GetVertexFormat(id);
  ASSERT_EQ(f->stride, 512);
  const int perStore = kBatchStoreBytes / 512;  // 1152 vertices fit
  uint8_t* first = static_cast<uint8_t*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, id, 1000));
  ASSERT_NE(first, nullptr);
  // 1000 + 200 vertices of 512 bytes would run past the store: the batch flushes.
  uint8_t* second = static_cast<uint8_t*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, id, 200));
  EXPECT_EQ(second, first);
  EXPECT_EQ(Graphics::BatchVertexCount(), 200);
  // A request that can never fit is refused instead of overrunning.
  EXPECT_EQ(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, id, perStore + 1), nullptr);
  std::memset(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, id, perStore), 0, static_cast<size_t>(perStore) * 512);
  Graphics::ResetVBuffers();
  FINALIZE_VertexFormats();
}

TEST_F(GfxTest, ColouredTriangleThroughPositionColourProgram) {
  ClearTo(0);
  auto* v = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 3));
  v[0] = {0, 0, 0, 0xFF00FF00};
  v[1] = {40, 0, 0, 0xFF00FF00};
  v[2] = {0, 40, 0, 0xFF00FF00};
  EXPECT_TRUE(IsColour(5, 5, 0, 255, 0));
  EXPECT_TRUE(IsColour(35, 35, 0, 0, 0));
}

TEST_F(GfxTest, TexturedTriangleThroughTexturedProgram) {
  ClearTo(0);
  // A 2 x 1 texture: left texel red, right texel blue, sampled without filtering.
  uint32_t px[2] = {0xFF0000FF, 0xFFFF0000};
  int tex = GR_Texture_Create_And_Fill(2, 1, px, 8);
  GR_D3D_Set_Texture_Interpolation(false);
  auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, GR_Texture_Get_Surface(tex), 24, 6));
  v[0] = {0, 0, 0, 0xFFFFFFFF, 0, 0};
  v[1] = {64, 0, 0, 0xFFFFFFFF, 1, 0};
  v[2] = {64, 64, 0, 0xFFFFFFFF, 1, 1};
  v[3] = v[2];
  v[4] = {0, 64, 0, 0xFFFFFFFF, 0, 1};
  v[5] = v[0];
  EXPECT_TRUE(IsColour(10, 30, 255, 0, 0));
  EXPECT_TRUE(IsColour(50, 30, 0, 0, 255));
}

TEST_F(GfxTest, NormalFormatDrawsUnlitAndLit) {
  ClearTo(0);
  auto quad36 = [](float x0, float x1, uint32_t c) {
    auto* v = static_cast<Vertex36*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 36, 3));
    v[0] = {x0, 0, 0, 0, 0, -1, c, 0, 0};
    v[1] = {x1, 0, 0, 0, 0, -1, c, 0, 0};
    v[2] = {x0, 64, 0, 0, 0, -1, c, 0, 0};
  };
  quad36(0, 30, 0xFF0000FF);
  EXPECT_TRUE(IsColour(3, 10, 255, 0, 0));
  // Lit: no lights and an ambient of half grey gives half of nothing plus ambient.
  GR_3D_Set_Ambient(0x808080);
  GR_D3D_Set_Lighting(true);
  quad36(32, 62, 0xFFFFFFFF);
  EXPECT_TRUE(IsColour(35, 10, 128, 128, 128, 3));
  // A directional light facing the surface adds its colour.
  GR_3D_Light_Define_Direction(0, 0, 0, 1, 0x0000FF);
  GR_3D_Light_Enable(0, true);
  GR_3D_Set_Ambient(0);
  quad36(32, 62, 0xFFFFFFFF);
  EXPECT_TRUE(IsColour(35, 10, 255, 0, 0, 3));
  GR_D3D_Set_Lighting(false);
}

TEST_F(GfxTest, FogAndAlphaTestVariantsApply) {
  ClearTo(0);
  GR_D3D_Set_Fog(true, 0x0000FF, 0, 1);
  // Eye at z = -16000: every vertex lies far beyond the fog end, so it takes the fog colour.
  auto* v = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 3));
  v[0] = {0, 0, 0, 0xFF00FF00};
  v[1] = {40, 0, 0, 0xFF00FF00};
  v[2] = {0, 40, 0, 0xFF00FF00};
  EXPECT_TRUE(IsColour(5, 5, 255, 0, 0));
  GR_D3D_Set_Fog(false, 0, 0, 1);
  ClearTo(0);
  GR_D3D_Set_Alpha_Test_Enable(true);
  GR_D3D_Set_Alpha_Test_Ref(128);
  v = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 6));
  v[0] = {0, 0, 0, 0x40FFFFFF};  // alpha 64: discarded
  v[1] = {30, 0, 0, 0x40FFFFFF};
  v[2] = {0, 30, 0, 0x40FFFFFF};
  v[3] = {34, 34, 0, 0xC0FFFFFF};  // alpha 192: kept
  v[4] = {64, 34, 0, 0xC0FFFFFF};
  v[5] = {34, 64, 0, 0xC0FFFFFF};
  EXPECT_TRUE(IsColour(3, 3, 0, 0, 0));
  EXPECT_GT(Pixel(38, 38).r, 100);
}

TEST_F(GfxTest, EveryBuiltInProgramVariantCompiled) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(Shader_Get(SV_Shader[i]), nullptr) << i;
    EXPECT_NE(Shader_Get(SVN_Shader[i]), nullptr) << i;
    EXPECT_NE(Shader_Get(SVS_Shader[i]), nullptr) << i;
  }
  for (int i = 0; i < 16; ++i) EXPECT_NE(Shader_Get(SVN_Lit_Shader[i]), nullptr) << i;
}

TEST(ShaderVariation, DefinesFollowTheIndexBits) {
  char* text = GenerateShaderVariation(3 + 8, "P\n", "C\n", "B\n", true);
  EXPECT_STREQ(text, "P\n#define USE_FOG\n#define USE_ALPHATEST\n#define MAX_VS_LIGHTS 4\nC\nB\n");
  MEM_FREE(text);
  text = GenerateShaderVariation(0, "P\n", "C\n", "B\n", false);
  EXPECT_STREQ(text, "P\nC\nB\n");
  MEM_FREE(text);
}
