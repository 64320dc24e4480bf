// vertex_buffer_test.cpp -- vertex buffers through their built-ins: the
// registered rows, ids and growth, the validating writers and their errors,
// the fast set, byte-buffer copies both ways, and drawing through the batch
// and from a frozen copy on the headless device.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/startup.h"
#include "engine/builtins/buffer_builtins.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/data/buffer_table.h"
#include "engine/gfx/vertex_buffer.h"
#include "engine/gfx/vertex_format.h"
#include "gfx_fixture.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/draw_recorder.h"
#include "tests/support/address_cap.h"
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
  ASSERT_NE(GetBufferVertex(green)->data, nullptr);  // the bytes stay for a lost copy
  EXPECT_EQ(GetBufferVertex(green)->writePosition, 36u);
  Call("vertex_begin", {Num(green), Num(format)});
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "Illegal vertex buffer specified");
  Call("vertex_submit", {Num(green), Num(PT_TRIANGLEFAN), Num(-1)});
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "vertex_submit: Primitive type error.");
  Call("vertex_submit", {Num(green), Num(PT_TRIANGLELIST), Num(-1)});
  EXPECT_TRUE(IsColour(5, 5, 0, 255, 0));
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");

  // The device going takes the frozen copy: a later submit makes it again
  // from the kept bytes.
  InvalidateFrozenVBs();
  EXPECT_EQ(GetBufferVertex(green)->gpu, nullptr);
  ClearTo(0);
  Call("vertex_submit", {Num(green), Num(PT_TRIANGLELIST), Num(-1)});
  EXPECT_TRUE(IsColour(5, 5, 0, 255, 0));
  EXPECT_NE(GetBufferVertex(green)->gpu, nullptr);
}

TEST_F(VertexBufferDrawing, LargeListsAndStripsAreCutIntoPiecesTheBatchTakes) {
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
  EXPECT_EQ(Graphics::BatchVertexCount(), 3620);   // 20000 - 16380, the most whole triangles a batch takes
  Graphics::Flush();
  // A strip goes in even pieces overlapping by two vertices: 16380 + 3622.
  const int afterList = Graphics::BatchCount();
  Call("vertex_submit", {Num(id), Num(PT_TRIANGLESTRIP), Num(-1)});
  EXPECT_EQ(Graphics::BatchCount() - afterList, 1);
  EXPECT_EQ(Graphics::BatchVertexCount(), 3622);
}

// The fast writers keep the validating set's cheap checks (a bad id, a
// buffer not being built, a frozen one); the fast submit and freeze check
// nothing and say nothing, leaving what they cannot draw or freeze.
TEST_F(VertexBuffers, FastWritersRefuseBuffersTheyCannotWriteAndFastSubmitAndFreezeSayNothing) {
  Setup_VertexBufferFunctions(false);
  const int format = PositionColourFormat();
  const int a = static_cast<int>(Call("vertex_create_buffer"));
  const int frozen = static_cast<int>(Call("vertex_create_buffer"));
  Call("vertex_begin", {Num(frozen), Num(format)});
  Call("vertex_end", {Num(frozen)});
  GetBufferVertex(frozen)->frozen = true;  // as a device with buffer objects leaves it
  struct Step {
    const char* name;
    std::vector<QXRValue> args;
    const char* error;
  };
  const std::vector<Step> steps = {
      {"vertex_position", {Num(77), Num(1), Num(2)}, "VERTEX BUILDER: Illegal vertex buffer specified."},
      {"vertex_float4", {Num(-1), Num(1), Num(2), Num(3), Num(4)}, "VERTEX BUILDER: Illegal vertex buffer specified."},
      {"vertex_position", {Num(a), Num(1), Num(2)}, "VERTEX BUILDER: Must use vertex_begin() before writing to buffer"},
      {"vertex_colour", {Num(frozen), Num(0), Num(1)}, "VERTEX BUILDER: Illegal vertex buffer specified."},
      {"vertex_submit", {Num(77), Num(4), Num(-1)}, ""},
      {"vertex_submit", {Num(a), Num(4), Num(-1)}, ""},
      {"vertex_submit", {Num(frozen), Num(6), Num(-1)}, ""},
      {"vertex_submit", {Num(frozen), Num(0), Num(-1)}, ""},
      {"vertex_freeze", {Num(frozen)}, ""},
      {"vertex_freeze", {Num(500)}, ""},
      {"vertex_begin", {Num(a), Num(format)}, ""},
      {"vertex_freeze", {Num(a)}, ""},
  };
  for (const Step& s : steps) {
    std::vector<QXRValue> copies = s.args;
    QXRValue result;
    Fn(s.name)(result, nullptr, nullptr, static_cast<int>(copies.size()), copies.data());
    EXPECT_EQ(LastError(), s.error) << s.name;
  }
  EXPECT_EQ(GetBufferVertex(a)->writePosition, 0u);
  // The compiled-code writers check the same.
  QXOSL_vertex_position(1234, 1, 2);
  EXPECT_EQ(LastError(), "VERTEX BUILDER: Illegal vertex buffer specified.");
  QXOSL_vertex_end(a);
  QXOSL_vertex_argb(a, 0);
  EXPECT_EQ(LastError(), "VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
}

// An element wider than the format's vertex (a float4 on a 4-byte format)
// gets room for all its bytes.
TEST_F(VertexBuffers, FastWritersMakeRoomForTheBytesTheyWrite) {
  Setup_VertexBufferFunctions(false);
  Call("vertex_format_begin");
  Call("vertex_format_add_colour");
  const int narrow = static_cast<int>(Call("vertex_format_end"));  // stride 4
  const int a = static_cast<int>(Call("vertex_create_buffer_ext", {Num(256)}));
  Call("vertex_begin", {Num(a), Num(narrow)});
  for (int i = 0; i < 100; ++i) {
    Call("vertex_float4", {Num(a), Num(i), Num(i + 1), Num(i + 2), Num(i + 3)});
    ASSERT_LE(GetBufferVertex(a)->writePosition, GetBufferVertex(a)->capacity) << i;
  }
  Call("vertex_end", {Num(a)});
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(GetBufferVertex(a)->writePosition, 1600u);
  float last[4];
  memcpy(last, GetBufferVertex(a)->data + 1584, 16);
  EXPECT_EQ(last[3], 102.0f);
  // A buffer whose next growth would leave 31 bits is refused, not wrapped.
  Buffer_Vertex* b = GetBufferVertex(a);
  Call("vertex_begin", {Num(a), Num(narrow)});
  b->writePosition = b->capacity = 0x7FFFFFF0u;  // as if that much were written
  uint8_t* kept = b->data;
  Call("vertex_float4", {Num(a), Num(1), Num(2), Num(3), Num(4)});
  EXPECT_EQ(LastError(), "VERTEX BUILDER: vertex buffer too large");
  EXPECT_EQ(b->data, kept);
  b->writePosition = b->capacity = 1600;
}

// Offsets and counts of a byte buffer copy are checked against its size; a
// wrap buffer's run goes round its end.
TEST_F(VertexBuffers, CopiesFromByteBuffersStayInsideThem) {
  const int format = PositionColourFormat();  // stride 12
  const int fixed = CreateBuffer(100, buffer_fixed, 1);
  const int wrap = CreateBuffer(24, buffer_wrap, 1);
  struct Case {
    int buffer, offset, count;
    bool made;
  };
  const Case cases[] = {
      {fixed, 0, 8, true},           {fixed, 4, 8, true},      {fixed, 5, 8, false},
      {fixed, -1, 1, false},         {fixed, 101, 0, false},   {fixed, 100, 0, true},
      {fixed, 0, 0x7FFFFFFF, false}, {fixed, 0, -3, false},    {fixed, 0x7FFFFFF0, 8, false},
      {wrap, 18, 2, true},           {wrap, 30, 5, true},      {wrap, -5, 1, true},
      {wrap, 0, 0x10000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.buffer << " " << c.offset << " " << c.count);
    const double id = Call("vertex_create_buffer_from_buffer_ext", {Num(c.buffer), Num(format), Num(c.offset), Num(c.count)});
    if (c.made) {
      EXPECT_GE(id, 0);
      EXPECT_EQ(LastError(), "");
      EXPECT_EQ(Call("vertex_get_number", {Num(id)}), c.count);
    } else {
      EXPECT_EQ(id, -1);
      EXPECT_EQ(LastError(), "vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
    }
  }
}

// A buffer is made only up to kVertexBufferMaxBytes, however a script sizes
// it: a size past that, asked of vertex_create_buffer_ext or as the vertices
// of a wrap buffer's copy (a few bytes making gigabytes), is refused with an
// error the game goes on after, the result -1, before any block is asked
// for. The largest buffer allowed is made. Run in a child whose address
// space may grow by 2 GiB, where a size let through fails.
TEST_F(VertexBuffers, SizesPastTheLimitAreRefusedBeforeAnythingIsAllocated) {
  const int format = PositionColourFormat();  // stride 12
  const int wrap = CreateBuffer(24, buffer_wrap, 1);
  const double largest = static_cast<double>(kVertexBufferMaxBytes);
  const double fit = static_cast<double>(kVertexBufferMaxBytes / 12);  // vertices within the limit
  struct Case {
    const char* name;
    std::vector<QXRValue> args;
    double bytes;  // the buffer's size when made; 0: refused
  };
  const Case cases[] = {
      {"vertex_create_buffer_ext", {Num(largest + 1)}, 0},
      {"vertex_create_buffer_ext", {Num(0x7FFFFFFF)}, 0},
      {"vertex_create_buffer_ext", {Num(4294967295.0)}, 0},
      {"vertex_create_buffer_ext", {Num(largest)}, largest},
      {"vertex_create_buffer_from_buffer_ext", {Num(wrap), Num(format), Num(0), Num(fit + 1)}, 0},
      {"vertex_create_buffer_from_buffer_ext", {Num(wrap), Num(format), Num(5), Num(0x8000000)}, 0},
      {"vertex_create_buffer_from_buffer_ext", {Num(wrap), Num(format), Num(0), Num(fit)}, fit * 12},
  };
  auto body = [&]() -> bool {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << c.args.back().val);
      const int64_t allocated = MemoryManager::m_Total;
      std::vector<QXRValue> copies = c.args;
      QXRValue result;
      Fn(c.name)(result, nullptr, nullptr, static_cast<int>(copies.size()), copies.data());
      const bool fatal = Display_Error_Message != nullptr && Display_Error_Message->m_thing != nullptr &&
                         strstr(Display_Error_Message->m_thing, "FATAL ERROR") != nullptr;
      const std::string error = LastError();
      if (c.bytes == 0) {
        EXPECT_EQ(result.val, -1);
        EXPECT_EQ(error, std::string(c.name) + ": a vertex buffer may hold at most 268435456 bytes");
        EXPECT_FALSE(fatal);
        EXPECT_LT(MemoryManager::m_Total - allocated, int64_t{1} << 20);
      } else {
        EXPECT_EQ(error, "");
        if (result.val < 0) continue;
        EXPECT_EQ(Call("vertex_get_buffer_size", {Num(result.val)}), c.bytes);
        FreeBufferVertex(static_cast<int>(result.val));
      }
    }
    // The game goes on: a buffer is made and written as before.
    const double id = Call("vertex_create_buffer");
    EXPECT_GE(id, 0);
    EXPECT_EQ(LastError(), "");
    return !HasFailure();
  };
  EXPECT_TRUE(HoldsUnderAddressCapWhereItApplies(size_t{2} << 30, body));
}

// The writers grow a buffer up to the limit and no further: the write that
// would pass it is refused and the buffer keeps its bytes.
TEST_F(VertexBuffers, WritersStopGrowingABufferAtTheLimit) {
  Call("vertex_format_begin");
  Call("vertex_format_add_custom", {Num(VT_FLOAT4), Num(VU_TEXCOORD)});
  const int wide = static_cast<int>(Call("vertex_format_end"));  // stride 16
  const int id = static_cast<int>(Call("vertex_create_buffer"));
  auto body = [&] {
    QXOSL_vertex_begin(id, wide);
    const int64_t fits = kVertexBufferMaxBytes / 16;
    for (int64_t i = 0; i < fits; ++i) QXOSL_vertex_float4(id, 1, 2, 3, static_cast<float>(i));
    const Buffer_Vertex* b = GetBufferVertex(id);
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(b->writePosition, static_cast<uint32_t>(kVertexBufferMaxBytes));
    EXPECT_EQ(b->capacity, static_cast<uint32_t>(kVertexBufferMaxBytes));
    QXOSL_vertex_float4(id, 1, 2, 3, 4);
    EXPECT_EQ(LastError(), "VERTEX BUILDER: vertex buffer too large");
    EXPECT_EQ(b->writePosition, static_cast<uint32_t>(kVertexBufferMaxBytes));
    float last[4];
    memcpy(last, b->data + kVertexBufferMaxBytes - 16, 16);
    EXPECT_EQ(last[3], static_cast<float>(fits - 1));
    return !HasFailure();
  };
  EXPECT_TRUE(HoldsUnderAddressCapWhereItApplies(size_t{2} << 30, body));
}

namespace {

// The whole 64 x 64 view, as RGBA bytes from the top-left.
std::vector<uint32_t> Frame() {
  Graphics::Flush();
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) pixels.push_back(GR_D3D_GetPixel(x, y));
  return pixels;
}

// Pixels whose channels differ by more than 2 between the two frames.
int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = static_cast<int>((a[i] >> shift) & 255) - static_cast<int>((b[i] >> shift) & 255);
      if (d > 2 || d < -2) {
        ++n;
        break;
      }
    }
  return n;
}

struct Vertex12 {
  float x, y;
  uint32_t colour;
};

}  // namespace

// 20000 vertices of small triangles all over the view, as a list and as a
// strip: submitted through the batch in pieces, frozen, and frozen again
// after the device lost the copy, each reads back as the same triangles
// drawn one by one through the batch.
TEST_F(VertexBufferDrawing, LongListsAndStripsDrawTheSameTrianglesEveryWay) {
  const int format = PositionColourFormat();
  std::vector<Vertex12> vertices(20000);
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (Vertex12& v : vertices) {
    v.x = static_cast<float>(next() % 6400) / 100.0f;
    v.y = static_cast<float>(next() % 6400) / 100.0f;
    v.colour = next() | 0xFF000000u;
  }
  // Strip neighbours close together, so its triangles stay small too.
  std::vector<Vertex12> strip = vertices;
  for (size_t i = 1; i < strip.size(); ++i) {
    strip[i].x = std::fmod(strip[i - 1].x + static_cast<float>(next() % 700) / 100.0f, 64.0f);
    strip[i].y = std::fmod(strip[i - 1].y + static_cast<float>(next() % 700) / 100.0f, 64.0f);
  }
  for (int kind : {PT_TRIANGLELIST, PT_TRIANGLESTRIP}) {
    SCOPED_TRACE(kind);
    const std::vector<Vertex12>& v = kind == PT_TRIANGLELIST ? vertices : strip;
    // The reference: every triangle on its own request.
    ClearTo(0);
    const int triangles = kind == PT_TRIANGLELIST ? 20000 / 3 : 20000 - 2;
    for (int t = 0; t < triangles; ++t) {
      auto* room = static_cast<Vertex12*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, format, 3));
      const int first = kind == PT_TRIANGLELIST ? 3 * t : t;
      for (int k = 0; k < 3; ++k) room[k] = v[static_cast<size_t>(first + k)];
    }
    const std::vector<uint32_t> expected = Frame();
    int lit = 0;
    for (uint32_t p : expected) lit += (p & 0xFFFFFFu) != 0 ? 1 : 0;
    ASSERT_GT(lit, 64 * 64 / 2);  // the triangles cover most of the view

    const int id = static_cast<int>(Call("vertex_create_buffer"));
    Call("vertex_begin", {Num(id), Num(format)});
    for (const Vertex12& p : v) {
      QXOSL_vertex_position(id, p.x, p.y);
      QXOSL_vertex_argb(id, VertexArgb(p.colour));  // argb swaps back to the stored word
    }
    Call("vertex_end", {Num(id)});
    ASSERT_EQ(Call("vertex_get_number", {Num(id)}), 20000);
    ASSERT_EQ(memcmp(GetBufferVertex(id)->data, v.data(), 20000 * sizeof(Vertex12)), 0);
    for (const char* step : {"unfrozen", "frozen", "copy lost"}) {
      SCOPED_TRACE(step);
      if (std::string(step) == "frozen") {
        Call("vertex_freeze", {Num(id)});
        ASSERT_NE(GetBufferVertex(id)->gpu, nullptr);
      }
      if (std::string(step) == "copy lost") InvalidateFrozenVBs();
      ClearTo(0);
      Call("vertex_submit", {Num(id), Num(kind), Num(-1)});
      EXPECT_EQ(Differences(Frame(), expected), 0);
      EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");
    }
    EXPECT_TRUE(GetBufferVertex(id)->frozen);
  }
}

// Line strips and fans longer than a batch go in overlapping pieces: no
// segment or triangle is lost or doubled.
TEST_F(VertexBufferDrawing, LongLineStripsAndFansOverlapTheirPieces) {
  drawtest::Recorder_Install();
  Call("vertex_format_begin");
  Call("vertex_format_add_position_3d");
  Call("vertex_format_add_colour");
  const int format = static_cast<int>(Call("vertex_format_end"));  // the recorder's 16-byte layout
  const int id = static_cast<int>(Call("vertex_create_buffer"));
  Call("vertex_begin", {Num(id), Num(format)});
  for (int i = 0; i < 40000; ++i) {
    Call("vertex_position_3d", {Num(id), Num(i), Num(0), Num(0)});
    Call("vertex_colour", {Num(id), Num(0xFFFFFF), Num(1)});
  }
  Call("vertex_end", {Num(id)});
  drawtest::Recorder_Take();
  struct Case {
    int kind;
    std::vector<size_t> sizes;  // vertices of each draw
  };
  const Case cases[] = {{PT_LINESTRIP, {16381, 16381, 7240}}, {PT_TRIANGLEFAN, {16381, 16381, 7242}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Call("vertex_submit", {Num(id), Num(c.kind), Num(-1)});
    const std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
    ASSERT_EQ(draws.size(), c.sizes.size());
    float next = 0;  // x of the first rim vertex the next piece must start with
    for (size_t d = 0; d < draws.size(); ++d) {
      const std::vector<drawtest::RecordedVertex>& vs = draws[d].vertices;
      ASSERT_EQ(vs.size(), c.sizes[d]);
      const size_t rim = c.kind == PT_TRIANGLEFAN ? 1 : 0;
      if (c.kind == PT_TRIANGLEFAN) {
        EXPECT_EQ(vs[0].x, 0);  // the centre in every piece
      }
      EXPECT_EQ(vs[rim].x, d == 0 && c.kind == PT_TRIANGLEFAN ? 1 : next);
      for (size_t k = rim + 1; k < vs.size(); ++k) ASSERT_EQ(vs[k].x, vs[k - 1].x + 1);
      next = vs.back().x;
    }
    EXPECT_EQ(next, 39999);
  }
  drawtest::Recorder_Uninstall();
}

// The rows carry flag 0; the debug mode of the start-up swaps both writer
// sets, and the fast set skips the argument count the validating one checks.
TEST_F(VertexBuffers, DebugModeSwapsTheWriterSets) {
  for (const char* name : {"vertex_create_buffer", "vertex_position", "vertex_submit", "vertex_freeze",
                           "vertex_create_buffer_from_buffer_ext"}) {
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(name, &id)) << name;
    EXPECT_FALSE(the_functions[id].flag) << name;
  }
  const TRoutine checked = Fn("vertex_position");
  const int format = PositionColourFormat();
  const int a = static_cast<int>(Call("vertex_create_buffer"));
  Call("vertex_begin", {Num(a), Num(format)});
  SetDebugMode(false);
  EXPECT_NE(Fn("vertex_position"), checked);
  Call("vertex_position", {Num(a), Num(1), Num(2), Num(3)});  // one too many: written anyway
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(GetBufferVertex(a)->writePosition, 8u);
  SetDebugMode(true);
  EXPECT_EQ(Fn("vertex_position"), checked);
  Call("vertex_position", {Num(a), Num(1), Num(2), Num(3)});
  EXPECT_EQ(LastError(), "VERTEX BUILDER: Illegal argument count");
}

// Each writer's bytes, through the registered row, into a format of just
// the element it writes.
TEST_F(VertexBuffers, WriterEncodingTable) {
  struct Row {
    const char* writer;
    std::vector<double> values;
    int type, usage;
    std::vector<uint8_t> bytes;
  };
  auto f32 = [](std::initializer_list<float> fs) {
    std::vector<uint8_t> out;
    for (float f : fs) {
      uint8_t b[4];
      memcpy(b, &f, 4);
      out.insert(out.end(), b, b + 4);
    }
    return out;
  };
  const Row rows[] = {
      {"vertex_position", {1.5, -2}, VT_FLOAT2, VU_POSITION, f32({1.5f, -2.0f})},
      {"vertex_position_3d", {1, 2, 3}, VT_FLOAT3, VU_POSITION, f32({1, 2, 3})},
      {"vertex_colour", {0x123456, 0.5}, VT_COLOUR, VU_COLOUR, {0x56, 0x34, 0x12, 0x7F}},
      {"vertex_color", {0xFF123456, 7}, VT_COLOUR, VU_COLOUR, {0x56, 0x34, 0x12, 0xFF}},
      {"vertex_colour", {0x123456, -3}, VT_COLOUR, VU_COLOUR, {0x56, 0x34, 0x12, 0x00}},
      {"vertex_argb", {0x80112233}, VT_COLOUR, VU_COLOUR, {0x11, 0x22, 0x33, 0x80}},
      {"vertex_texcoord", {0.25, 0.75}, VT_FLOAT2, VU_TEXCOORD, f32({0.25f, 0.75f})},
      {"vertex_normal", {0, 0, -1}, VT_FLOAT3, VU_NORMAL, f32({0, 0, -1})},
      {"vertex_float1", {9}, VT_FLOAT1, VU_TEXCOORD, f32({9})},
      {"vertex_float2", {9, 8}, VT_FLOAT2, VU_TEXCOORD, f32({9, 8})},
      {"vertex_float3", {9, 8, 7}, VT_FLOAT3, VU_NORMAL, f32({9, 8, 7})},
      {"vertex_float4", {9, 8, 7, 6}, VT_FLOAT4, VU_TEXCOORD, f32({9, 8, 7, 6})},
      {"vertex_ubyte4", {1, 0x102, 255, 256}, VT_UBYTE4, VU_COLOUR, {1, 2, 255, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.writer);
    Call("vertex_format_begin");
    Call("vertex_format_add_custom", {Num(r.type), Num(r.usage)});
    const int format = static_cast<int>(Call("vertex_format_end"));
    const int id = static_cast<int>(Call("vertex_create_buffer"));
    Call("vertex_begin", {Num(id), Num(format)});
    std::vector<QXRValue> args = {Num(id)};
    for (double v : r.values) args.push_back(Num(v));
    QXRValue result;
    Fn(r.writer)(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    Call("vertex_end", {Num(id)});
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Bytes(id), r.bytes);
    EXPECT_EQ(Call("vertex_get_number", {Num(id)}), 1);
  }
}
