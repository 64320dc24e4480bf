// batch_test.cpp -- the vertex batch: when it joins and splits draws, strip
// joining, its limits in vertices and bytes, and pixels through every
// built-in program.
#include <cstring>
#include <vector>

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

namespace {
// The x of every vertex the indexed draws named, in index order, read from
// the client-memory vertex block the position pointer gave.
std::vector<float> g_indexedX;
const uint8_t* g_positions = nullptr;
GLsizei g_stride = 0;
decltype(GLFunctions::VertexAttribPointer) g_realPointer = nullptr;
decltype(GLFunctions::DrawElements) g_realElements = nullptr;
void APIENTRY NotePointer(GLuint index, GLint size, GLenum type, GLboolean norm, GLsizei stride, const void* p) {
  if (size == 3 && type == GL_FLOAT) {
    g_positions = static_cast<const uint8_t*>(p);
    g_stride = stride;
  }
  g_realPointer(index, size, type, norm, stride, p);
}
void APIENTRY NoteElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  for (GLsizei i = 0; i < count && type == GL_UNSIGNED_SHORT; ++i) {
    float x;
    std::memcpy(&x, g_positions + static_cast<size_t>(g_stride) * static_cast<const uint16_t*>(indices)[i], 4);
    g_indexedX.push_back(x);
  }
  g_realElements(mode, count, type, indices);
}

class QuadBatch : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    white_ = g_SolidWhiteTexturePtr->texture;
    g_indexedX.clear();
    g_realPointer = g_GL.VertexAttribPointer;
    g_realElements = g_GL.DrawElements;
    g_GL.VertexAttribPointer = &NotePointer;
    g_GL.DrawElements = &NoteElements;
  }
  void TearDown() override {
    g_GL.VertexAttribPointer = g_realPointer;
    g_GL.DrawElements = g_realElements;
    GfxTest::TearDown();
  }
  // n quads whose corners have x = first, first + 1, first + 2, first + 3.
  static void Quads(Texture* tex, int n, float first) {
    Vertex24* v = Graphics::AllocQuads(tex, n);
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 4 * n; ++i) v[i] = {first + static_cast<float>(i), 0, 0, 0xFFFFFFFF, 0, 0};
  }
  Texture* white_ = nullptr;
};
}  // namespace

// Quads are counted and split as six vertices each, the count the limit and
// every caller see, though four are stored.
TEST_F(QuadBatch, CountAndLimitAreThoseOfSixVerticesAQuad) {
  Quads(white_, 1, 0);
  EXPECT_EQ(Graphics::BatchVertexCount(), 6);
  EXPECT_EQ(Graphics::BatchKind(), PT_TRIANGLELIST);
  Graphics::ResetVBuffers();
  Quads(white_, 2730, 0);  // 16,380 counted vertices
  EXPECT_EQ(Graphics::BatchVertexCount(), 16380);
  Graphics::AllocVerts(PT_TRIANGLELIST, white_, 24, 1);  // 16,381: still this batch
  EXPECT_EQ(Graphics::BatchVertexCount(), 16381);
  EXPECT_EQ(g_drawCalls, 0);
  Quads(white_, 1, 0);  // 16,387 would pass the limit
  EXPECT_EQ(g_drawCalls, 1);
  EXPECT_EQ(Graphics::BatchVertexCount(), 6);
  // One request of more quads than a batch draws is refused.
  EXPECT_EQ(Graphics::AllocQuads(white_, 2731), nullptr);
  EXPECT_EQ(Graphics::AllocQuads(white_, -1), nullptr);
  Graphics::ResetVBuffers();
}

TEST_F(QuadBatch, SplitsOnTextureKindAndStateLikeAnyTriangleList) {
  int other = GR_Texture_Create_Empty(4, 4, false, false, 0);
  struct Case {
    const char* what;
    void (*between)(Texture* white, Texture* other);
    int draws;
  };
  const Case cases[] = {
      {"same texture", [](Texture*, Texture*) {}, 1},
      {"plain triangles of the same texture between", [](Texture* w, Texture*) {
         Triangle24(w, 0, 0, 1, 0, 1, 1, 0xFFFFFFFF);
       }, 1},
      {"another texture between", [](Texture*, Texture* o) { Quads(o, 1, 0); }, 3},
      {"a strip between", [](Texture* w, Texture*) { Graphics::AllocVerts(PT_TRIANGLESTRIP, w, 24, 4); }, 3},
      {"a blend change between", [](Texture*, Texture*) { GR_D3D_Set_Blend(1); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GR_D3D_Set_Blend(0);
    Graphics::Flush();
    g_drawCalls = 0;
    Quads(white_, 1, 0);
    c.between(white_, GR_Texture_Get_Surface(other));
    Quads(white_, 1, 0);
    Graphics::Flush();
    EXPECT_EQ(g_drawCalls, c.draws);
  }
}

// Quads and loose triangles of one batch draw, in one call, exactly the
// vertices six-vertex quads would have drawn, in the order they were asked for.
TEST_F(QuadBatch, MixedRequestsDrawTheirTrianglesInOrder) {
  const std::vector<float> quadA = {0, 1, 2, 2, 3, 0}, tri = {10, 11, 12}, quadsB = {20, 21, 22, 22, 23, 20,
                                                                                     24, 25, 26, 26, 27, 24};
  struct Case {
    const char* what;
    std::vector<std::vector<float>> parts;  // quads when six long, else loose triangles
  };
  const Case cases[] = {
      {"quads only", {quadA}},
      {"quad, triangle, two quads", {quadA, tri, quadsB}},
      {"triangle first", {tri, quadA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_indexedX.clear();
    g_drawCalls = 0;
    std::vector<float> expected;
    for (const auto& part : c.parts) {
      if (part.size() % 6 == 0) {
        Quads(white_, static_cast<int>(part.size() / 6), part[0]);
      } else {
        auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, white_, 24, 3));
        for (int i = 0; i < 3; ++i) v[i] = {part[static_cast<size_t>(i)], 0, 0, 0xFFFFFFFF, 0, 0};
      }
      expected.insert(expected.end(), part.begin(), part.end());
    }
    Graphics::Flush();
    EXPECT_EQ(g_drawCalls, 1);
    EXPECT_EQ(g_indexedX, expected);
  }
}

// Vertices given back after quads leave the next request right behind the
// quads' four corners.
TEST_F(QuadBatch, GivenBackVerticesAfterQuadsAreReused) {
  Quads(white_, 1, 0);
  auto* loose = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, white_, 24, 6));
  Graphics::FreeVerts(6);
  EXPECT_EQ(Graphics::BatchVertexCount(), 6);
  Vertex24* next = Graphics::AllocQuads(white_, 1);
  EXPECT_EQ(next, loose);
  for (int i = 0; i < 4; ++i) next[i] = {30.0f + static_cast<float>(i), 0, 0, 0xFFFFFFFF, 0, 0};
  Vertex24* first = next - 4;
  for (int i = 0; i < 4; ++i) first[i] = {static_cast<float>(i), 0, 0, 0xFFFFFFFF, 0, 0};
  Graphics::Flush();
  EXPECT_EQ(g_indexedX, (std::vector<float>{0, 1, 2, 2, 3, 0, 30, 31, 32, 32, 33, 30}));
}

TEST_F(GfxTest, QuadsDrawBothTheirTriangles) {
  ClearTo(0);
  // A turned quad (a diamond): the first triangle is its right half, the second its left.
  Vertex24* v = Graphics::AllocQuads(g_SolidWhiteTexturePtr->texture, 1);
  ASSERT_NE(v, nullptr);
  v[0] = {32, 4, 0, 0xFF00FF00, 0, 0};
  v[1] = {60, 32, 0, 0xFF00FF00, 1, 0};
  v[2] = {32, 60, 0, 0xFF00FF00, 1, 1};
  v[3] = {4, 32, 0, 0xFF00FF00, 0, 1};
  EXPECT_TRUE(IsColour(44, 32, 0, 255, 0));
  EXPECT_TRUE(IsColour(20, 32, 0, 255, 0));
  EXPECT_TRUE(IsColour(6, 6, 0, 0, 0));  // outside, at the corners of its box
  EXPECT_TRUE(IsColour(58, 58, 0, 0, 0));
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
