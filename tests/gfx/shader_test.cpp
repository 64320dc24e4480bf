// shader_test.cpp -- the shader chunk, sampler stages, uniform handles and
// setting, and the deferred selection of the shader in effect.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"
#include "gfx_fixture.h"

using gfxtest::g_drawCalls;
using gfxtest::GfxTest;

namespace {
// Takes no texture coordinate: the fragment shaders paired with it sample at constant points.
// Positions go through element 4 of the matrix array.
const char* const kVS =
    "#version 120\nattribute vec3 in_Position; attribute vec4 in_Colour; uniform mat4 zu_Matrices[5];\n"
    "varying vec4 c; void main() { gl_Position = zu_Matrices[4] * vec4(in_Position, 1.0); c = in_Colour; }\n";
// All three samplers and `tint` feed the output, since a GLSL linker may drop a uniform that has
// no effect, and the lookups by name would then fail.
const char* const kFS =
    "#version 120\nuniform sampler2D zu_BaseTexture; uniform sampler2D extraA; uniform sampler2D extraB;\n"
    "uniform vec2 tint; varying vec4 c;\n"
    "void main() { gl_FragColor = vec4(tint, 0.0, 1.0) * c * texture2D(zu_BaseTexture, vec2(0.5)) *"
    " texture2D(extraA, vec2(0.5)) * texture2D(extraB, vec2(0.5)); }\n";
// Neither sampler is called zu_BaseTexture, so no stage is claimed for a base texture.
const char* const kFSNoBase =
    "#version 120\nuniform sampler2D one; uniform sampler2D two;\n"
    "void main() { gl_FragColor = texture2D(one, vec2(0.0)) + texture2D(two, vec2(0.0)); }\n";

struct ChunkBuilder {
  // Eight zero bytes come first so that no text or record gets offset 0, which in a chunk's table
  // means an empty slot.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(8, 0);
  // Appends the string with its terminator and returns its offset. An offset stays right when the
  // vector grows, where a pointer would not.
  uint32_t Text(const char* s) {
    uint32_t at = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
    return at;
  }
  // Appends a 32-bit value, low byte first: 3 becomes 03 00 00 00.
  void Put(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Writes one shader record and returns its offset: the name, a 1, eight words of which the third
  // and fourth are the vertex and fragment texts, then the attribute count and that many name
  // offsets.
  uint32_t Record(const char* name, const char* vs, const char* fs, bool textured = false) {
    // The texts must all be appended before `at` is taken, because the record's words have to
    // follow one another without a gap.
    uint32_t n = Text(name), v = Text(vs), f = Text(fs), a0 = Text("in_Position"), a1 = Text("in_Colour");
    uint32_t a2 = Text("in_TextureCoord");
    uint32_t at = static_cast<uint32_t>(bytes.size());
    Put(n);
    Put(1);
    Put(0); Put(0); Put(v); Put(f); Put(0); Put(0); Put(0); Put(0);
    Put(textured ? 3 : 2);
    Put(a0);
    Put(a1);
    if (textured) Put(a2);
    return at;
  }
};
}  // namespace

TEST_F(GfxTest, ShaderChunkSkipsEmptySlotsAndBuildsPrograms) {
  ChunkBuilder b;
  uint32_t r1 = b.Record("first", kVS, kFS);
  uint32_t r2 = b.Record("broken", kVS, "#version 120\nvoid main() { nonsense }\n");
  uint32_t chunk = static_cast<uint32_t>(b.bytes.size());
  b.Put(3);
  b.Put(r1);
  b.Put(0);
  b.Put(r2);
  // The 16 bytes are four words: the count and three offsets, the middle one empty. Offsets count
  // from the start of `bytes`, so that base is passed too. Both pointers hold only while nothing
  // more is appended.
  ASSERT_TRUE(Shader_Load(&b.bytes[chunk], 16, b.bytes.data()));
  // The empty slot takes no index, but the shader that fails to compile does, so "broken" is 1
  // rather than 2.
  ASSERT_EQ(g_ShaderTotal, 2);
  EXPECT_EQ(Shader_Find("first"), 0);
  EXPECT_EQ(Shader_Find("broken"), 1);
  Shader* ok = GetShader(0);
  EXPECT_EQ(ok->error, nullptr);
  EXPECT_EQ(ok->baseTextureStage, 0);
  EXPECT_GE(ok->standardHandles[0], 0);
  // A failed shader stays in the list with its name and error text, and -1 in place of a program.
  Shader* bad = GetShader(1);
  EXPECT_NE(bad->error, nullptr);
  EXPECT_EQ(bad->program, -1);
  EXPECT_STREQ(bad->name, "broken");

  // zu_BaseTexture takes stage 0, the other samplers 1 and 2.
  EXPECT_EQ(Shader_Get_Sampler_Index(ok, "zu_BaseTexture"), 0);
  // The order in which a driver lists uniforms is not fixed, so either sampler may come first.
  int a = Shader_Get_Sampler_Index(ok, "extraA"), c = Shader_Get_Sampler_Index(ok, "extraB");
  EXPECT_TRUE((a == 1 && c == 2) || (a == 2 && c == 1));
  int noBase = Shader_Add(kVS, kFSNoBase, nullptr, nullptr, 0, nullptr);
  GLSLShader* p = Shader_Get(noBase);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->samplerCount, 2);
  // Without a base texture numbering starts at 0: stages 0 and 1 in either order add up to 1.
  EXPECT_EQ(p->samplers[0].stage + p->samplers[1].stage, 1);
}

TEST_F(GfxTest, SelectedShaderDrawsWithItsUniforms) {
  ChunkBuilder b;
  uint32_t r1 = b.Record("tinted", kVS, kFS);
  uint32_t chunk = static_cast<uint32_t>(b.bytes.size());
  b.Put(1);
  b.Put(r1);
  ASSERT_TRUE(Shader_Load(&b.bytes[chunk], 8, b.bytes.data()));
  Shader* s = GetShader(0);
  int tint = Shader_Get_Uniform_Handle(s, "tint");
  ASSERT_GE(tint, 0);
  EXPECT_EQ(Shader_Get_Uniform_Handle(s, "no_such_uniform"), -1);

  ClearTo(0);
  Shader_Select(s);
  Texture* white = g_SolidWhiteTexturePtr->texture;
  // The fragment shader multiplies three texture samples. White in stages 1 and 2, and from the
  // batch in stage 0, leaves just tint times vertex colour.
  Shader_Set_Texture(1, white);
  Shader_Set_Texture(2, white);
  // Three values on a 2-component uniform: the first two are sent.
  EXPECT_TRUE(Shader_Set_Uniform_F(tint, 3, 1.0, 0.5, 1.0, 0.0));
  auto* v = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLELIST, white, 16, 3));
  v[0] = {0, 0, 0, 0xFFFFFFFF};
  v[1] = {40, 0, 0, 0xFFFFFFFF};
  v[2] = {0, 40, 0, 0xFFFFFFFF};
  // Tint (1, 0.5) with blue fixed at 0 gives 255, 128, 0. The point lies inside the triangle, as 5
  // + 5 is less than 40.
  EXPECT_TRUE(IsColour(5, 5, 255, 128, 0));

  // Selecting the shader already in effect does not flush; selecting none does.
  Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 3);
  Shader_Select(s);
  // The three pending vertices show whether a flush happened: they survive the first selection and
  // are gone after the second.
  EXPECT_EQ(Graphics::BatchVertexCount(), 3);
  Shader_Select(nullptr);
  EXPECT_EQ(Graphics::BatchVertexCount(), 0);
  EXPECT_EQ(g_DefaultTextureStage, 0);
  EXPECT_FALSE(Shader_Set_Uniform_F(tint, 2, 1, 1, 0, 0));  // no shader in effect
}

TEST_F(GfxTest, PreParsedAttributeUsages) {
  // Writable arrays, because the names are passed as `char*`, which a string literal does not
  // convert to.
  char n0[] = "in_Position", n1[] = "in_Colour3", n2[] = "in_TextureCoord", n3[] = "in_Colour", n4[] = "in_Whatever";
  char* names[] = {n0, n1, n2, n3, n4};
  int index = Shader_Add(kVS, kFSNoBase, nullptr, nullptr, 5, names);
  GLSLShader* p = Shader_Get(index);
  ASSERT_NE(p, nullptr);
  // The index counts earlier attributes of the same usage and ignores digits in the name:
  // in_Colour3 comes first and gets 0, in_Colour then gets 1. An unknown name is treated as a
  // texture coordinate, so in_Whatever is usage 4, index 1.
  const int usages[] = {1, 2, 4, 2, 4}, indices[] = {0, 0, 0, 1, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p->preParsedUsages[i], usages[i]) << i;
    EXPECT_EQ(p->preParsedUsageIndices[i], indices[i]) << i;
  }
}

TEST_F(GfxTest, TextureStageTakesOnlyKnownNumbers) {
  int tex = GR_Texture_Create_Empty(4, 4, false, false, 0);
  Shader_Texture_Set_Stage(1, tex);
  EXPECT_EQ(Texture_BoundAt(1), GR_Texture_Get_Surface(tex));
  Shader_Texture_Set_Stage(1, -1);
  EXPECT_EQ(Texture_BoundAt(1), nullptr);
  // Bound again so that the unknown number below has something it could wrongly replace.
  Shader_Texture_Set_Stage(1, tex);
  Shader_Texture_Set_Stage(1, 0x7FFF0000);  // no entry lives there: nothing changes
  EXPECT_EQ(Texture_BoundAt(1), GR_Texture_Get_Surface(tex));
  // One texel of a 4-wide texture is 1/4 of its width; an unknown texture reports 1.
  EXPECT_FLOAT_EQ(Shader_Texture_Texel_Width(tex), 0.25f);
  EXPECT_FLOAT_EQ(Shader_Texture_Texel_Height(0x7FFF0000), 1.0f);
}

// The texture coordinate declared before the colour: a software renderer's
// fast path for upright rectangles once took one for the other.
TEST_F(GfxTest, UserProgramDrawsTexelTimesColourIntoASurface) {
  // The texture coordinate varying stands before the colour here and in the fragment shader; that
  // order is what this test is about.
  const char* vs =
      "#version 120\nattribute vec3 in_Position; attribute vec4 in_Colour; attribute vec2 in_TextureCoord;\n"
      "uniform mat4 zu_Matrices[5]; varying vec2 v_vTexcoord; varying vec4 v_vColour;\n"
      "void main() { gl_Position = zu_Matrices[4] * vec4(in_Position, 1.0); v_vColour = in_Colour;"
      " v_vTexcoord = in_TextureCoord; }\n";
  const char* fs =
      "#version 120\nuniform sampler2D zu_BaseTexture; varying vec2 v_vTexcoord; varying vec4 v_vColour;\n"
      "void main() { gl_FragColor = v_vColour * texture2D(zu_BaseTexture, v_vTexcoord); }\n";
  ChunkBuilder b;
  uint32_t r1 = b.Record("modulate", vs, fs, true);
  uint32_t chunk = static_cast<uint32_t>(b.bytes.size());
  b.Put(1);
  b.Put(r1);
  ASSERT_TRUE(Shader_Load(&b.bytes[chunk], 8, b.bytes.data()));
  constexpr int kSide = 16;
  const int source = GR_Surface_Create(kSide, kSide, -1), id = GR_Surface_Create(kSide, kSide, -1);
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, source));
  Graphics::Clear(0xFFFFFFFFu, 1.0f, 0, CLEAR_COLOUR);
  ASSERT_TRUE(QXOSL_surface_reset_target());
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, id));
  Shader_Select(GetShader(0));
  Texture* white = GR_Texture_Get_Surface(GR_Surface_Get_Texture(source));
  auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, white, 24, 6));
  const float k = kSide;
  const uint32_t red = 0xFF0000FFu;
  // Two triangles cover the square, with coordinates running from 0 to 1 over 16 pixels, so one
  // texel falls on each pixel.
  v[0] = {0, 0, 0, red, 0, 0};
  v[1] = {k, 0, 0, red, 1, 0};
  v[2] = {k, k, 0, red, 1, 1};
  v[3] = {k, k, 0, red, 1, 1};
  v[4] = {0, k, 0, red, 0, 1};
  v[5] = {0, 0, 0, red, 0, 0};
  // Selecting none flushes the batch, which has to happen while the surface is still the target.
  Shader_Select(nullptr);
  ASSERT_TRUE(QXOSL_surface_reset_target());
  uint8_t* px = Graphics::Surface_GrabRect(GR_Texture_Get_Surface(GR_Surface_Get_Texture(id)), 0, 0, kSide, kSide);
  ASSERT_NE(px, nullptr);
  // The first pixel, the one at (9, 5) and the last. White times red leaves red, stored as bytes
  // R, G, B, A.
  for (int at : {0, 5 * kSide + 9, kSide * kSide - 1})
    EXPECT_EQ(std::vector<int>(px + at * 4, px + at * 4 + 4), (std::vector<int>{255, 0, 0, 255})) << at;
  MEM_FREE(px);

  // Into a surface made while surface depth buffers are off, with the depth
  // test on, what is nearer hides what is drawn later behind it: every
  // surface has its depth buffer.
  g_createsurfacedepthbuffers = false;
  const int flat = GR_Surface_Create(kSide, kSide, -1);
  // Restored before the next assertion, which could leave the test early with the switch still
  // off.
  g_createsurfacedepthbuffers = true;
  ASSERT_TRUE(QXOSL_surface_set_target_ext(0, flat));
  g_States.SetRenderState(RS_ZENABLE, 1);
  g_States.SetRenderState(RS_ZWRITEENABLE, 1);
  g_States.SetRenderState(RS_ZFUNC, 4);
  Shader_Select(GetShader(0));
  const uint32_t green = 0xFF00FF00u;
  // The nearer green goes first. Without a depth test the red at 20 would simply paint over it.
  for (auto [z, colour] : {std::pair{10.0f, green}, std::pair{20.0f, red}}) {
    v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, white, 24, 6));
    v[0] = {0, 0, z, colour, 0, 0};
    v[1] = {k, 0, z, colour, 1, 0};
    v[2] = {k, k, z, colour, 1, 1};
    v[3] = {k, k, z, colour, 1, 1};
    v[4] = {0, k, z, colour, 0, 1};
    v[5] = {0, 0, z, colour, 0, 0};
    Graphics::Flush();
  }
  Shader_Select(nullptr);
  g_States.SetRenderState(RS_ZENABLE, 0);
  ASSERT_TRUE(QXOSL_surface_reset_target());
  px = Graphics::Surface_GrabRect(GR_Texture_Get_Surface(GR_Surface_Get_Texture(flat)), 0, 0, kSide, kSide);
  ASSERT_NE(px, nullptr);
  // Pixel 20 in rows of 16 is (4, 1).
  EXPECT_EQ(std::vector<int>(px + 20 * 4, px + 20 * 4 + 4), (std::vector<int>{0, 255, 0, 255}));
  MEM_FREE(px);
}
