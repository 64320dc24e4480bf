// vertex_buffer_test.cpp -- vertex buffers through their built-ins: the
// registered rows, ids and growth, the validating writers and their errors,
// the fast set, byte-buffer copies both ways, and drawing through the batch
// and from a frozen copy on the headless device.
#include <cstring>
#include <string>
#include <vector>

#include "engine/builtins/buffer_builtins.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/data/buffer_table.h"
#include "engine/gfx/vertex_buffer.h"
#include "engine/gfx/vertex_format.h"
#include "gfx_fixture.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/script_errors.h"

using builtin_test::Fn;
using gfxtest::GfxTest;
using test_qx::Num;

namespace {

// Every buffer a test made goes, and the table with them, so the next test
// starts from an empty table.
void FreeAllBufferVertex() {
  for (int i = 0; i < g_VertexBufferCount; ++i) FreeBufferVertex(i);
  MEM_FREE(g_VertexBuffers);
  g_VertexBuffers = nullptr;
  g_VertexBufferCount = 0;
}

double Call(const char* name, std::initializer_list<QXRValue> args = {}) {
  return builtin_test::Call(Fn(name), args).val;
}

int PositionColourFormat() {
  Call("vertex_format_begin");
  Call("vertex_format_add_position");
  Call("vertex_format_add_colour");
  return static_cast<int>(Call("vertex_format_end"));
}

std::vector<uint8_t> Bytes(int id) {
  const Buffer_Vertex* b = GetBufferVertex(id);
  return std::vector<uint8_t>(b->data, b->data + b->writePosition);
}

struct Registered : ::testing::Test {
  void SetUp() override {
    InitVertexFormats();
    InitBufferVertexFunctions();
    InitBufferFunctions();
  }
  void TearDown() override {
    Setup_VertexBufferFunctions(true);
    FreeAllBufferVertex();
    FINALIZE_VertexFormats();
    FreeAllBuffers();
  }
};

struct VertexBuffers : Registered {
  void SetUp() override {
    Registered::SetUp();
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
  }
  void TearDown() override {
    test_errors::TakeLastErrorMessage();
    Registered::TearDown();
  }
  std::string LastError() { return test_errors::TakeLastErrorMessage(); }
};

}  // namespace

TEST_F(Registered, EveryRowIsRegisteredWithItsArgumentCountInOrder) {
  const std::vector<std::vector<std::pair<const char*, int>>> families = {
      {{"vertex_format_begin", 0},          {"vertex_format_delete", 1},        {"vertex_format_end", 0},
       {"vertex_format_add_position", 0},   {"vertex_format_add_position_3d", 0}, {"vertex_format_add_colour", 0},
       {"vertex_format_add_color", 0},      {"vertex_format_add_normal", 0},    {"vertex_format_add_textcoord", 0},
       {"vertex_format_add_texcoord", 0},   {"vertex_format_add_custom", 2}},
      {{"vertex_create_buffer", 0}, {"vertex_create_buffer_ext", 1}, {"vertex_delete_buffer", 1},
       {"vertex_begin", 2},         {"vertex_end", 1},               {"vertex_position", 3},
       {"vertex_position_3d", 4},   {"vertex_colour", 3},            {"vertex_color", 3},
       {"vertex_argb", 2},          {"vertex_texcoord", 3},          {"vertex_normal", 4},
       {"vertex_float1", 2},        {"vertex_float2", 3},            {"vertex_float3", 4},
       {"vertex_float4", 5},        {"vertex_ubyte4", 5},            {"vertex_submit", 3},
       {"vertex_freeze", 1},        {"vertex_get_number", 1},        {"vertex_get_buffer_size", 1},
       {"vertex_create_buffer_from_buffer", 2}, {"vertex_create_buffer_from_buffer_ext", 4}},
      {{"buffer_create_from_vertex_buffer", 3}, {"buffer_create_from_vertex_buffer_ext", 5},
       {"buffer_copy_from_vertex_buffer", 5}},
  };
  for (const auto& rows : families) {
    int previous = -1;
    for (const auto& [name, count] : rows) {
      int id = -1;
      ASSERT_TRUE(Code_Function_Find(name, &id)) << name;
      EXPECT_EQ(Function_GetArguments(id), count) << name;
      EXPECT_GT(id, previous) << name;
      previous = id;
    }
  }
  // The alias pairs share one function.
  EXPECT_EQ(Fn("vertex_format_add_colour"), Fn("vertex_format_add_color"));
  EXPECT_EQ(Fn("vertex_format_add_textcoord"), Fn("vertex_format_add_texcoord"));
  EXPECT_EQ(Fn("vertex_colour"), Fn("vertex_color"));
}

TEST_F(VertexBuffers, IdsReuseTheLowestSlotAndTheTableGrows) {
  EXPECT_EQ(Call("vertex_create_buffer"), 0);
  EXPECT_EQ(g_VertexBufferCount, 32);
  EXPECT_EQ(Call("vertex_create_buffer_ext", {Num(10)}), 1);
  EXPECT_EQ(Call("vertex_get_buffer_size", {Num(0)}), 32768);
  EXPECT_EQ(Call("vertex_get_buffer_size", {Num(1)}), 256);  // at least 256
  EXPECT_EQ(Call("vertex_delete_buffer", {Num(0)}), -1);
  EXPECT_EQ(Call("vertex_create_buffer"), 0);
  for (int i = 2; i < 32; ++i) Call("vertex_create_buffer_ext", {Num(300)});
  EXPECT_EQ(Call("vertex_create_buffer_ext", {Num(300)}), 32);
  EXPECT_EQ(g_VertexBufferCount, 64);

  Call("vertex_delete_buffer", {Num(500)});
  EXPECT_EQ(LastError(), "vertex_delete_buffer: Invalid vertex buffer specified");
  EXPECT_EQ(Call("vertex_get_buffer_size", {Num(77)}), -1);
  EXPECT_EQ(LastError(), "Vertex Buffer index is out of range");
  Call("vertex_get_number", {Num(77)});
  EXPECT_EQ(LastError(), "vertex_get_number: specified vertex buffer doesn't exists");
}

TEST_F(VertexBuffers, ValidatingWritersPlaceElementsByUsageInAnyOrder) {
  const int format = PositionColourFormat();
  const int a = static_cast<int>(Call("vertex_create_buffer"));
  const int b = static_cast<int>(Call("vertex_create_buffer"));
  Call("vertex_begin", {Num(a), Num(format)});
  Call("vertex_position", {Num(a), Num(1.5), Num(-2)});
  Call("vertex_colour", {Num(a), Num(0x123456), Num(0.5)});
  Call("vertex_end", {Num(a)});
  Call("vertex_begin", {Num(b), Num(format)});
  Call("vertex_colour", {Num(b), Num(0x123456), Num(0.5)});
  Call("vertex_position", {Num(b), Num(1.5), Num(-2)});
  Call("vertex_end", {Num(b)});
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(Bytes(a), Bytes(b));
  ASSERT_EQ(Bytes(a).size(), 12u);
  float xy[2];
  uint32_t colour;
  memcpy(xy, Bytes(a).data(), 8);
  memcpy(&colour, Bytes(a).data() + 8, 4);
  EXPECT_EQ(xy[0], 1.5f);
  EXPECT_EQ(xy[1], -2.0f);
  EXPECT_EQ(colour, 0x7F123456u);
  EXPECT_EQ(Call("vertex_get_number", {Num(a)}), 1);
}

TEST_F(VertexBuffers, ColourAlphaAndArgbEncodings) {
  struct Case {
    double alpha;
    uint32_t expected;
  } cases[] = {{2, 0xFF0000FFu}, {1, 0xFF0000FFu}, {0.5, 0x7F0000FFu}, {-1, 0x000000FFu}};
  for (const Case& c : cases) EXPECT_EQ(VertexColour(0xFF, c.alpha), c.expected) << c.alpha;
  EXPECT_EQ(VertexColour(0xAB0000FFu, 1), 0xFF0000FFu);  // only the colour's low 24 bits
  EXPECT_EQ(VertexArgb(0x11223344u), 0x11443322u);       // red and blue exchanged
}

TEST_F(VertexBuffers, WriterMisuseIsFatalAndNamesTheFault) {
  const int format = PositionColourFormat();
  const int a = static_cast<int>(Call("vertex_create_buffer"));
  struct Step {
    const char* name;
    std::vector<QXRValue> args;
    const char* error;
  };
  const std::vector<Step> steps = {
      {"vertex_position", {Num(a), Num(1), Num(2)},
       "VERTEX BUILDER: Must use vertex_begin() before writing to buffer"},
      {"vertex_position", {Num(9), Num(1), Num(2)}, "VERTEX BUILDER: Illegal vertex buffer specified."},
      {"vertex_begin", {Num(a), Num(format)}, ""},
      {"vertex_position", {Num(a), Num(1)}, "VERTEX BUILDER: Illegal argument count"},
      {"vertex_position", {Num(a), Num(1), Num(2)}, ""},
      {"vertex_position", {Num(a), Num(3), Num(4)},
       "VERTEX BUILDER: element already written, must write the whole vertex first"},
      {"vertex_normal", {Num(a), Num(0), Num(0), Num(1)},
       "VERTEX BUILDER: Vertex format does not contain selected type."},
      {"vertex_end", {Num(a)}, "Must finish writing vertex before end."},
      {"vertex_begin", {Num(a), Num(12345)}, "Illegal vertex format specified"},
      {"vertex_submit", {Num(a), Num(4), Num(-1)},
       "vertex_submit: Must finish with vertex_end() before submitting."},
  };
  for (const Step& s : steps) {
    std::vector<QXRValue> copies = s.args;
    QXRValue result;
    Fn(s.name)(result, nullptr, nullptr, static_cast<int>(copies.size()), copies.data());
    EXPECT_EQ(LastError(), s.error) << s.name;
  }
}

TEST_F(VertexBuffers, CapacityGrowsByHalfPlusAVertex) {
  const int format = PositionColourFormat();  // stride 12
  const int a = static_cast<int>(Call("vertex_create_buffer_ext", {Num(256)}));
  Call("vertex_begin", {Num(a), Num(format)});
  for (int i = 0; i < 21; ++i) {
    Call("vertex_position", {Num(a), Num(i), Num(i)});
    Call("vertex_colour", {Num(a), Num(0), Num(1)});
  }
  EXPECT_EQ(Call("vertex_get_buffer_size", {Num(a)}), 256);  // 21 vertices fit in 252 bytes
  Call("vertex_position", {Num(a), Num(0), Num(0)});         // the 22nd vertex needs room
  Call("vertex_colour", {Num(a), Num(0), Num(1)});
  EXPECT_EQ(Call("vertex_get_buffer_size", {Num(a)}), 256 + 128 + 12);
  EXPECT_EQ(Call("vertex_get_number", {Num(a)}), 22);
  Call("vertex_end", {Num(a)});
}

TEST_F(VertexBuffers, FastSetWritesInCallOrderWithoutChecks) {
  Setup_VertexBufferFunctions(false);
  const int format = PositionColourFormat();
  const int a = static_cast<int>(Call("vertex_create_buffer"));
  Call("vertex_begin", {Num(a), Num(format)});
  Call("vertex_colour", {Num(a), Num(0x0000FF), Num(1)});  // first in the bytes, whatever the format says
  Call("vertex_position", {Num(a), Num(1), Num(2)});
  Call("vertex_position", {Num(77), Num(1), Num(2)});  // no buffer: nothing
  Call("vertex_end", {Num(a)});
  EXPECT_EQ(LastError(), "");
  ASSERT_EQ(Bytes(a).size(), 12u);
  uint32_t colour;
  memcpy(&colour, Bytes(a).data(), 4);
  EXPECT_EQ(colour, 0xFF0000FFu);
  EXPECT_EQ(Call("vertex_get_number", {Num(a)}), 1);
  // The direct entries of compiled code write as the fast set does.
  QXOSL_vertex_begin(a, format);
  QXOSL_vertex_position(a, 5, 6);
  QXOSL_vertex_argb(a, 0xFF0000FFu);
  QXOSL_vertex_end(a);
  float xy[2];
  memcpy(xy, Bytes(a).data(), 8);
  EXPECT_EQ(xy[1], 6.0f);
  memcpy(&colour, Bytes(a).data() + 8, 4);
  EXPECT_EQ(colour, 0xFFFF0000u);
}

TEST_F(VertexBuffers, ByteBuffersMoveBothWays) {
  const int format = PositionColourFormat();  // stride 12
  const int bytes = CreateBuffer(100, buffer_fixed, 1);
  IBuffer* source = GetIBuffer(bytes);
  for (int i = 0; i < 100; ++i) source->m_pData[i] = static_cast<uint8_t>(i);
  source->m_UsedSize = 100;
  const int v = static_cast<int>(Call("vertex_create_buffer_from_buffer", {Num(bytes), Num(format)}));
  EXPECT_EQ(Call("vertex_get_number", {Num(v)}), 8);  // 100 / 12
  EXPECT_EQ(Call("vertex_get_buffer_size", {Num(v)}), 256);
  EXPECT_EQ(Bytes(v).size(), 100u);
  EXPECT_EQ(Bytes(v)[99], 99);

  // A run of vertices from a wrap buffer runs around its end.
  const int wrap = CreateBuffer(24, buffer_wrap, 1);
  for (int i = 0; i < 24; ++i) GetIBuffer(wrap)->m_pData[i] = static_cast<uint8_t>(100 + i);
  const int w = static_cast<int>(
      Call("vertex_create_buffer_from_buffer_ext", {Num(wrap), Num(format), Num(18), Num(2)}));
  ASSERT_EQ(Bytes(w).size(), 24u);
  EXPECT_EQ(Bytes(w)[0], 118);
  EXPECT_EQ(Bytes(w)[6], 100);  // past the end: from its start again
  EXPECT_EQ(Call("vertex_get_buffer_size", {Num(w)}), 24);

  // Back into byte buffers: all of it, and a run clipped to what exists.
  const int all = static_cast<int>(Call("buffer_create_from_vertex_buffer", {Num(v), Num(buffer_fixed), Num(1)}));
  ASSERT_GE(all, 0);
  EXPECT_EQ(GetIBuffer(all)->m_Size, 100);
  const int run = static_cast<int>(
      Call("buffer_create_from_vertex_buffer_ext", {Num(v), Num(buffer_fixed), Num(1), Num(6), Num(5)}));
  ASSERT_GE(run, 0);
  EXPECT_EQ(GetIBuffer(run)->m_Size, 24);  // vertices 6 and 7
  EXPECT_EQ(GetIBuffer(run)->m_pData[0], 72);
  const int grow = CreateBuffer(1, buffer_grow, 1);
  Call("buffer_copy_from_vertex_buffer", {Num(v), Num(1), Num(2), Num(grow), Num(4)});
  ASSERT_GE(GetIBuffer(grow)->m_Size, 28);
  EXPECT_EQ(GetIBuffer(grow)->m_pData[4], 12);
  EXPECT_EQ(GetIBuffer(grow)->m_pData[27], 35);
  EXPECT_EQ(LastError(), "");

  // Refusals are reported and make nothing.
  const int empty = static_cast<int>(Call("vertex_create_buffer"));
  struct Refusal {
    const char* name;
    std::vector<QXRValue> args;
    const char* error;
  };
  const std::vector<Refusal> refusals = {
      {"buffer_create_from_vertex_buffer", {Num(99), Num(buffer_fixed), Num(1)},
       "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."},
      {"buffer_create_from_vertex_buffer", {Num(empty), Num(buffer_fixed), Num(1)},
       "buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer."},
      {"buffer_create_from_vertex_buffer", {Num(v), Num(buffer_fixed), Num(2000)},
       "buffer_create_from_vertex_buffer: Illegal alignment size"},
      {"buffer_create_from_vertex_buffer_ext", {Num(v), Num(buffer_fixed), Num(1), Num(0), Num(0)},
       "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid."},
      {"buffer_create_from_vertex_buffer_ext", {Num(v), Num(buffer_fixed), Num(1), Num(8), Num(1)},
       "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."},
      {"buffer_copy_from_vertex_buffer", {Num(v), Num(0), Num(1), Num(99), Num(0)},
       "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index"},
      {"vertex_create_buffer_from_buffer", {Num(77), Num(format)},
       "vertex_create_buffer_from_buffer: specified buffer doesn't exists"},
      {"vertex_create_buffer_from_buffer_ext", {Num(bytes), Num(4242), Num(0), Num(1)},
       "vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist"},
  };
  for (const Refusal& r : refusals) {
    std::vector<QXRValue> copies = r.args;
    QXRValue result;
    Fn(r.name)(result, nullptr, nullptr, static_cast<int>(copies.size()), copies.data());
    if (strncmp(r.name, "buffer_copy", 11) != 0) { EXPECT_EQ(result.val, -1) << r.name; }  // copying answers nothing
    EXPECT_EQ(LastError(), r.error) << r.name;
  }
  // A format without elements has no vertex size: refused, not divided by.
  Call("vertex_format_begin");
  const int none = static_cast<int>(Call("vertex_format_end"));
  EXPECT_EQ(Call("vertex_create_buffer_from_buffer", {Num(bytes), Num(none)}), -1);
  EXPECT_EQ(LastError(), "vertex_create_buffer_from_buffer: could not create vertex buffer");
}

namespace {

class VertexBufferDrawing : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    InitVertexFormats();
    InitBufferVertexFunctions();
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
  }
  void TearDown() override {
    test_errors::TakeLastErrorMessage();
    FreeAllBufferVertex();
    FINALIZE_VertexFormats();
    GfxTest::TearDown();
  }
  // A triangle list of n vertices; the first triangle covers the top-left
  // of the view in the colour, the rest are degenerate.
  int Triangles(int format, int n, uint32_t colour) {
    const int id = static_cast<int>(Call("vertex_create_buffer"));
    Call("vertex_begin", {Num(id), Num(format)});
    const float corners[3][2] = {{0, 0}, {40, 0}, {0, 40}};
    for (int i = 0; i < n; ++i) {
      const float* c = corners[i % 3];
      const bool first = i < 3;
      Call("vertex_position", {Num(id), Num(first ? c[0] : 0), Num(first ? c[1] : 0)});
      Call("vertex_colour", {Num(id), Num(colour), Num(1)});
    }
    Call("vertex_end", {Num(id)});
    return id;
  }
};

}  // namespace

TEST_F(VertexBufferDrawing, SubmitDrawsThroughTheBatchAndFromAFrozenCopy) {
  const int format = PositionColourFormat();
  ClearTo(0);
  const int red = Triangles(format, 3, 0x0000FF);
  Call("vertex_submit", {Num(red), Num(PT_TRIANGLELIST), Num(-1)});
  EXPECT_EQ(Graphics::BatchVertexCount(), 3);
  EXPECT_TRUE(IsColour(5, 5, 255, 0, 0));
  EXPECT_TRUE(IsColour(60, 60, 0, 0, 0));

  ClearTo(0);
  const int green = Triangles(format, 3, 0x00FF00);
  Call("vertex_freeze", {Num(green)});
  ASSERT_TRUE(GetBufferVertex(green)->frozen);
  EXPECT_EQ(GetBufferVertex(green)->data, nullptr);
  Call("vertex_begin", {Num(green), Num(format)});
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "Illegal vertex buffer specified");
  Call("vertex_submit", {Num(green), Num(PT_TRIANGLEFAN), Num(-1)});
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "vertex_submit: Primitive type error.");
  Call("vertex_submit", {Num(green), Num(PT_TRIANGLELIST), Num(-1)});
  EXPECT_TRUE(IsColour(5, 5, 0, 255, 0));
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");

  // The device going takes the frozen copy: a later submit draws nothing.
  InvalidateFrozenVBs();
  ClearTo(0);
  Call("vertex_submit", {Num(green), Num(PT_TRIANGLELIST), Num(-1)});
  EXPECT_TRUE(IsColour(5, 5, 0, 0, 0));
}

TEST_F(VertexBufferDrawing, LargeListsAreCutIntoPiecesAndLongStripsAreNotDrawn) {
  Call("vertex_format_begin");
  Call("vertex_format_add_position_3d");
  Call("vertex_format_add_colour");
  Call("vertex_format_add_texcoord");
  const int format = static_cast<int>(Call("vertex_format_end"));  // stride 24
  const int id = static_cast<int>(Call("vertex_create_buffer"));
  Setup_VertexBufferFunctions(false);  // 20000 vertices quickly
  QXOSL_vertex_begin(id, format);
  for (int i = 0; i < 20000; ++i) {
    QXOSL_vertex_position_3d(id, 0, 0, 0);
    QXOSL_vertex_colour(id, 0xFFFFFF, 1);
    QXOSL_vertex_texcoord(id, 0, 0);
  }
  QXOSL_vertex_end(id);
  Setup_VertexBufferFunctions(true);
  ASSERT_EQ(Call("vertex_get_number", {Num(id)}), 20000);

  Graphics::Flush();
  const int before = Graphics::BatchCount();
  Call("vertex_submit", {Num(id), Num(PT_TRIANGLELIST), Num(-1)});
  EXPECT_EQ(Graphics::BatchCount() - before, 1);  // the first piece went when the second came
  EXPECT_EQ(Graphics::BatchVertexCount(), 3617);   // 20000 - 16383
  Graphics::Flush();
  const int afterList = Graphics::BatchCount();
  Call("vertex_submit", {Num(id), Num(PT_TRIANGLESTRIP), Num(-1)});
  EXPECT_EQ(Graphics::BatchVertexCount(), 0);
  EXPECT_EQ(Graphics::BatchCount(), afterList);
}
