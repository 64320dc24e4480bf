// vertex_buffer_fuzz.cpp -- libFuzzer target: vertex buffers made from
// arbitrary bytes in an arbitrary format (from the used bytes, and from an
// offset and a vertex count of a fixed or wrap buffer), written by the fast
// writers in any order, frozen, and submitted as every primitive kind to the
// batch, which without a device keeps what it is handed and draws nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/data/buffer.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/vertex_buffer.h"
#include "engine/gfx/vertex_format.h"
#include "fuzz/fuzz_input.h"

namespace {

struct Input : fuzzinput::Bytes {
  // Mostly small numbers, sometimes the edges of the int range.
  int32_t Number() {
    static const int32_t kEdges[] = {INT32_MIN, -1, 0x7FFFFFF, 0x10000000, INT32_MAX - 3, INT32_MAX};
    const uint8_t pick = U8();
    if (pick & 0x80) return kEdges[pick % (sizeof kEdges / sizeof kEdges[0])];
    return static_cast<int32_t>(U8()) * (pick & 0x40 ? 97 : 1) - 8;
  }
};

void Write(Input& in, int id) {
  const float f = static_cast<float>(in.U8());
  switch (in.U8() % 8) {
    case 0: QXOSL_vertex_position(id, f, f); break;
    case 1: QXOSL_vertex_position_3d(id, f, f, f); break;
    case 2: QXOSL_vertex_colour(id, 0xFFFFFF, f / 255.0); break;
    case 3: QXOSL_vertex_texcoord(id, f, f); break;
    case 4: QXOSL_vertex_normal(id, f, f, f); break;
    case 5: QXOSL_vertex_float4(id, f, f, f, f); break;
    case 6: QXOSL_vertex_ubyte4(id, 1, 2, 3, 4); break;
    default: QXOSL_vertex_float1(id, f); break;
  }
}

void Submit(Input& in, int id) {
  Buffer_Vertex* b = GetBufferVertex(id);
  if (b == nullptr) return;
  if (in.U8() & 1) _FreezeBuffer(b);
  for (int kind = PT_POINTLIST; kind <= PT_TRIANGLEFAN; ++kind) VertexBuffer_Submit(b, kind, nullptr);
  Graphics::Flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_ConsoleSettings.inhibitStdout = true;
  g_fSuppressErrors = true;
  g_ErrorSettings.noErrorWindow = true;
  Input in{{data, size}};

  VertexFormat_Begin();
  const int elements = in.U8() % 10;
  for (int i = 0; i < elements; ++i) VertexFormat_AddCustom(in.U8() % 8, in.U8() % 6);
  const int format = VertexFormat_End();
  const VertexFormat* f = GetVertexFormat(format);

  const bool wrap = (in.U8() & 1) != 0;
  const int32_t offset = in.Number(), count = in.Number();
  const int length = static_cast<int>(in.left > 4096 ? 4096 : in.left);
  Buffer_Standard bytes(length, wrap ? buffer_wrap : buffer_fixed, 1);
  if (length > 0 && bytes.m_pData != nullptr) memcpy(bytes.m_pData, in.p, static_cast<size_t>(length));
  bytes.m_UsedSize = length > 0 ? static_cast<int>(in.U8()) % (length + 1) : 0;

  if (f != nullptr) {
    Submit(in, VertexBuffer_CreateFromUsed(bytes.m_pData, bytes.m_UsedSize, f));
    Submit(in, VertexBuffer_CreateFrom(bytes.m_pData, bytes.m_Size, offset, count, f, wrap));
  }
  // The fast writers in the input's order on a buffer of its own.
  const int id = AllocBufferVertex(static_cast<int>(in.U8()));
  QXOSL_vertex_begin(id, format);
  for (int i = 0; i < 64 && in.left; ++i) Write(in, id);
  QXOSL_vertex_end(id);
  Submit(in, id);
  QXOSL_vertex_position(id, 1, 2);  // after end: refused

  for (int i = 0; i < g_VertexBufferCount; ++i) FreeBufferVertex(i);
  MEM_FREE(g_VertexBuffers);
  g_VertexBuffers = nullptr;
  g_VertexBufferCount = 0;
  FINALIZE_VertexFormats();
  Graphics::ResetVBuffers();
  return 0;
}
