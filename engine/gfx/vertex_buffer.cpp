// vertex_buffer.cpp -- the vertex buffer table, writing vertices element by
// element, freezing into buffer objects and drawing through the batch.
#include "engine/gfx/vertex_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/data/buffer.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/vertex_format.h"

Buffer_Vertex** g_VertexBuffers = nullptr;
int g_VertexBufferCount = 0;

namespace {

// Room for need more bytes at the write position: the capacity grows by half
// plus need (need is the format's stride, or a larger element), never past
// kVertexBufferMaxBytes. False, and the buffer unchanged, when the bytes
// would pass that or the larger block cannot be had.
bool Grow(Buffer_Vertex* b, uint32_t need) {
  const uint64_t end = static_cast<uint64_t>(b->writePosition) + need;
  if (end <= b->capacity) return true;
  if (end > static_cast<uint64_t>(kVertexBufferMaxBytes)) return false;
  uint64_t capacity = static_cast<uint64_t>(b->capacity) + b->capacity / 2 + need;
  if (capacity < end) capacity = end;
  if (capacity > static_cast<uint64_t>(kVertexBufferMaxBytes)) capacity = kVertexBufferMaxBytes;
  auto* data = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(capacity)));
  if (data == nullptr) return false;
  if (b->data != nullptr) {
    memcpy(data, b->data, b->writePosition);
    MEM_FREE(b->data);
  }
  b->data = data;
  b->capacity = static_cast<uint32_t>(capacity);
  return true;
}

void Fatal(const char* message) { Error_Show_Action(message, true); }

void DestroyBuffer(Buffer_Vertex* b) {
  if (b == nullptr) return;
  MEM_FREE(b->data);
  delete b->gpu;
  delete b;
}

// The usable buffer of an id for begin and end, else the fatal error.
Buffer_Vertex* Writable(int id, const char* message) {
  Buffer_Vertex* b = GetBufferVertex(id);
  if (b == nullptr || b->frozen) {
    QXError("%s", message);
    return nullptr;
  }
  return b;
}

}  // namespace

int AllocBufferVertex(int64_t capacity) {
  if (capacity > kVertexBufferMaxBytes) return kVertexBufferTooLarge;
  int slot = 0;
  while (slot < g_VertexBufferCount && g_VertexBuffers[slot] != nullptr) ++slot;
  if (slot == g_VertexBufferCount) {
    const int count = g_VertexBufferCount == 0 ? 32 : g_VertexBufferCount * 2;
    if (count <= g_VertexBufferCount) return kVertexBufferNoMemory;
    auto** table = static_cast<Buffer_Vertex**>(MEM_ALLOC_CLEAR(sizeof(Buffer_Vertex*) * static_cast<size_t>(count)));
    if (table == nullptr) return kVertexBufferNoMemory;
    if (g_VertexBuffers != nullptr) {
      memcpy(table, g_VertexBuffers, sizeof(Buffer_Vertex*) * static_cast<size_t>(g_VertexBufferCount));
      MEM_FREE(g_VertexBuffers);
    }
    g_VertexBuffers = table;
    g_VertexBufferCount = count;
  }
  uint8_t* data = nullptr;
  if (capacity > 0) {
    data = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(capacity)));
    if (data == nullptr) return kVertexBufferNoMemory;
  }
  auto* b = new (std::nothrow) Buffer_Vertex();
  if (b == nullptr) {
    MEM_FREE(data);
    return kVertexBufferNoMemory;
  }
  b->data = data;
  b->capacity = static_cast<uint32_t>(capacity > 0 ? capacity : 0);
  g_VertexBuffers[slot] = b;
  return slot;
}

bool FreeBufferVertex(int id) {
  if (GetBufferVertex(id) == nullptr) return false;
  DestroyBuffer(g_VertexBuffers[id]);
  g_VertexBuffers[id] = nullptr;
  return true;
}

Buffer_Vertex* GetBufferVertex(int id) {
  if (id < 0 || id >= g_VertexBufferCount) return nullptr;
  return g_VertexBuffers[id];
}

bool _FreezeBuffer(Buffer_Vertex* b) {
  if (b == nullptr || b->data == nullptr) return false;
  auto* gpu = new VertexBuffer();
  if (!gpu->Init(b->finishedFormat, b->vertexCount, 0) || !gpu->IsValid()) {
    delete gpu;  // no buffer objects: the bytes stay and are drawn through the batch
    return false;
  }
  gpu->UpdateFromBuffer(b->data, static_cast<int>(b->writePosition));
  delete b->gpu;
  b->gpu = gpu;
  b->frozen = true;
  // The bytes stay: a GPU copy lost with its device is made again from them.
  return true;
}

void InvalidateFrozenVBs() {
  for (int i = 0; i < g_VertexBufferCount; ++i) {
    Buffer_Vertex* b = g_VertexBuffers[i];
    if (b == nullptr || !b->frozen) continue;
    delete b->gpu;
    b->gpu = nullptr;
  }
}

bool VertexBuffer_Begin(int id, int format) {
  Buffer_Vertex* b = Writable(id, "Illegal vertex buffer specified");
  if (b == nullptr) return false;
  VertexFormat* f = GetVertexFormat(format);
  if (f == nullptr) {
    QXError("Illegal vertex format specified");
    return false;
  }
  b->writePosition = 0;
  b->vertexCount = 0;
  b->elementIndex = 0;
  b->writtenBits = 0;
  b->buildingFormat = f->id;
  b->elementsPerVertex = static_cast<uint32_t>(f->elementCount);
  b->formatObject = f;
  return true;
}

bool VertexBuffer_End(int id) {
  Buffer_Vertex* b = Writable(id, "Illegal vertex buffer specified.");
  if (b == nullptr) return false;
  if (b->writtenBits != 0) {
    QXError("Must finish writing vertex before end.");
    return false;
  }
  b->finishedFormat = b->buildingFormat;
  b->buildingFormat = -1;
  b->formatObject = nullptr;
  return true;
}

bool VertexBuffer_WriteChecked(Buffer_Vertex* b, int usage, int type, const void* bytes, int size) {
  // The format is looked up again: a script may have deleted it since begin.
  const VertexFormat* f = GetVertexFormat(b->buildingFormat);
  if (f == nullptr) {
    Error_Show_Action("VERTEX BUILDER: vertex format invalid\n\n", true);
    return false;
  }
  if (b->writtenBits == 0 && !Grow(b, static_cast<uint32_t>(f->stride))) {
    Fatal("VERTEX BUILDER: vertex buffer too large");
    return false;
  }
  bool written = false;
  for (int i = 0; i < f->elementCount; ++i) {
    const VertexElement& e = f->elements[i];
    if (e.type != type || (usage != 0 && e.usage != usage)) continue;
    if ((b->writtenBits & e.bit) != 0) {
      written = true;
      continue;
    }
    memcpy(b->data + b->writePosition + e.offset, bytes, static_cast<size_t>(size));
    b->writtenBits |= e.bit;
    if (b->writtenBits == f->elementBits) {
      b->writtenBits = 0;
      b->writePosition += static_cast<uint32_t>(f->stride);
      ++b->vertexCount;
    }
    return true;
  }
  Error_Show_Action(written ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                            : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n",
                    true);
  return false;
}

void VertexBuffer_WriteFast(Buffer_Vertex* b, const void* bytes, int size) {
  // The cheap checks of the validating set, with its fatal messages; the
  // element's place is not looked up.
  if (b == nullptr || b->frozen) {
    Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
    return;
  }
  if (b->buildingFormat == -1) {
    Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    return;
  }
  const VertexFormat* f = GetVertexFormat(b->buildingFormat);
  if (f == nullptr) {
    Fatal("VERTEX BUILDER: vertex format invalid\n\n");
    return;
  }
  // The room covers the bytes written, even an element larger than a vertex.
  if (!Grow(b, static_cast<uint32_t>(std::max(f->stride, size)))) {
    Fatal("VERTEX BUILDER: vertex buffer too large");
    return;
  }
  memcpy(b->data + b->writePosition, bytes, static_cast<size_t>(size));
  b->writePosition += static_cast<uint32_t>(size);
  if (++b->elementIndex >= b->elementsPerVertex) {
    b->elementIndex = 0;
    ++b->vertexCount;
  }
}

namespace {

// Copies count vertices from first into the batch; false when the batch
// refused the request.
bool Piece(const Buffer_Vertex* b, const VertexFormat* f, int kind, Texture* texture, int first, int count) {
  void* room = Graphics::AllocVerts(kind, texture, f->id, count);
  if (room == nullptr) return false;
  const size_t stride = static_cast<size_t>(f->stride);
  memcpy(room, b->data + static_cast<size_t>(first) * stride, static_cast<size_t>(count) * stride);
  return true;
}

// A fan too long for the batch: each piece repeats the centre and the last
// rim vertex of the piece before it.
void FanPieces(const Buffer_Vertex* b, const VertexFormat* f, Texture* texture, int count, int limit) {
  const size_t stride = static_cast<size_t>(f->stride);
  for (int start = 1; start + 1 < count;) {
    const int n = std::min(limit - 1, count - start);
    auto* room = static_cast<uint8_t*>(Graphics::AllocVerts(PT_TRIANGLEFAN, texture, f->id, n + 1));
    if (room == nullptr) return;
    memcpy(room, b->data, stride);
    memcpy(room + stride, b->data + static_cast<size_t>(start) * stride, static_cast<size_t>(n) * stride);
    start += n - 1;
  }
}

}  // namespace

void VertexBuffer_Submit(Buffer_Vertex* b, int kind, Texture* texture) {
  if (b == nullptr || b->vertexCount <= 0) return;
  if (b->frozen) {
    // A copy lost with its device is made again from the kept bytes; when no
    // copy can be made the bytes go through the batch.
    if (b->gpu == nullptr || !b->gpu->IsValid()) _FreezeBuffer(b);
    if (b->gpu != nullptr && b->gpu->IsValid() && b->gpu->stride > 0) {
      // Never more vertices than the copy holds bytes for.
      const int held = static_cast<int>(b->writePosition / static_cast<uint32_t>(b->gpu->stride));
      Graphics::DrawArrayFromVB(kind, std::min(b->vertexCount, held), 0, b->finishedFormat, texture, b->gpu);
      return;
    }
  }
  const VertexFormat* f = GetVertexFormat(b->finishedFormat);
  if (f == nullptr || f->stride <= 0 || b->data == nullptr) return;
  const int stride = f->stride;
  const int count = std::min(b->vertexCount, static_cast<int>(b->writePosition / static_cast<uint32_t>(stride)));
  // What one batch request takes, in vertices and in bytes.
  const int limit = std::min(kBatchVertexLimit, kBatchStoreBytes / stride);
  if (limit < 3) return;  // a vertex wider than a third of the store
  if (count <= limit) {
    Piece(b, f, kind, texture, 0, count);
    return;
  }
  // Lists are cut between primitives; strips and fans into pieces that
  // overlap by the vertices their first primitive shares with the last one
  // before (a triangle strip by an even count, keeping each triangle's
  // winding).
  switch (kind) {
    case PT_POINTLIST:
    case PT_LINELIST:
    case PT_TRIANGLELIST: {
      const int per = kind == PT_POINTLIST ? 1 : kind == PT_LINELIST ? 2 : 3;
      const int piece = limit - limit % per;
      for (int done = 0; done < count; done += piece)
        if (!Piece(b, f, kind, texture, done, std::min(piece, count - done))) return;
      return;
    }
    case PT_LINESTRIP:
      for (int start = 0; start + 1 < count;) {
        const int n = std::min(limit, count - start);
        if (!Piece(b, f, kind, texture, start, n)) return;
        start += n - 1;
      }
      return;
    case PT_TRIANGLESTRIP: {
      const int piece = limit - limit % 2;
      for (int start = 0; start + 2 < count;) {
        const int n = std::min(piece, count - start);
        if (!Piece(b, f, kind, texture, start, n)) return;
        start += n - 2;
      }
      return;
    }
    case PT_TRIANGLEFAN:
      FanPieces(b, f, texture, count, limit);
      return;
    default:
      return;
  }
}

int VertexBuffer_CreateFrom(const uint8_t* bytes, int length, int offset, int count, const VertexFormat* f,
                            bool srcWraps) {
  // A format without elements has no vertex size to count vertices by.
  if (f == nullptr || f->stride <= 0 || count < 0 || length < 0) return kVertexBufferRefused;
  const long long size = static_cast<long long>(count) * f->stride;
  if (size > 0x7fffffff) return kVertexBufferRefused;
  // The run must lie inside the bytes; a wrap buffer's run goes round its end.
  if (srcWraps ? (size > 0 && length == 0)
               : (offset < 0 || offset > length || size > static_cast<long long>(length) - offset))
    return kVertexBufferRefused;
  const int id = AllocBufferVertex(size);
  if (id < 0) return id;
  Buffer_Vertex* b = GetBufferVertex(id);
  if (size > 0) {
    CopyMemoryToMemory(b->data, static_cast<int>(size), bytes, length, offset, static_cast<int>(size), 0, false,
                       srcWraps);
  }
  b->writePosition = static_cast<uint32_t>(size);
  b->vertexCount = count;
  b->finishedFormat = f->id;
  return id;
}

int VertexBuffer_CreateFromUsed(const uint8_t* bytes, int used, const VertexFormat* f) {
  if (f == nullptr || f->stride <= 0 || used < 0) return kVertexBufferRefused;
  const int id = AllocBufferVertex(used > 256 ? used : 256);
  if (id < 0) return id;
  Buffer_Vertex* b = GetBufferVertex(id);
  if (used > 0 && bytes != nullptr) memcpy(b->data, bytes, static_cast<size_t>(used));
  b->writePosition = static_cast<uint32_t>(used);
  b->vertexCount = used / f->stride;
  b->finishedFormat = f->id;
  return id;
}

uint32_t VertexColour(uint32_t colour, double alpha) {
  double a = alpha * 255.0;
  uint32_t byte = 0;
  if (a >= 255.0) {
    byte = 255;
  } else if (a > 0.0) {  // NaN and negatives give 0
    byte = static_cast<uint32_t>(a);
  }
  return (colour & 0xFFFFFFu) | (byte << 24);
}

uint32_t VertexArgb(uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb & 0xFFu) << 16) | ((argb >> 16) & 0xFFu);
}

// ---- Direct entries of compiled code.

void QXOSL_vertex_begin(int buffer, int format) { VertexBuffer_Begin(buffer, format); }
void QXOSL_vertex_end(int buffer) { VertexBuffer_End(buffer); }

namespace {
template <typename T, size_t N>
void Fast(int buffer, const T (&values)[N]) {
  VertexBuffer_WriteFast(GetBufferVertex(buffer), values, static_cast<int>(sizeof values));
}
}  // namespace

void QXOSL_vertex_position(int buffer, float x, float y) { Fast(buffer, {x, y}); }
void QXOSL_vertex_position_3d(int buffer, float x, float y, float z) { Fast(buffer, {x, y, z}); }
void QXOSL_vertex_colour(int buffer, uint32_t colour, double alpha) { Fast(buffer, {VertexColour(colour, alpha)}); }
void QXOSL_vertex_argb(int buffer, uint32_t argb) { Fast(buffer, {VertexArgb(argb)}); }
void QXOSL_vertex_texcoord(int buffer, float u, float v) { Fast(buffer, {u, v}); }
void QXOSL_vertex_normal(int buffer, float nx, float ny, float nz) { Fast(buffer, {nx, ny, nz}); }
void QXOSL_vertex_float1(int buffer, float f1) { Fast(buffer, {f1}); }
void QXOSL_vertex_float2(int buffer, float f1, float f2) { Fast(buffer, {f1, f2}); }
void QXOSL_vertex_float3(int buffer, float f1, float f2, float f3) { Fast(buffer, {f1, f2, f3}); }
void QXOSL_vertex_float4(int buffer, float f1, float f2, float f3, float f4) { Fast(buffer, {f1, f2, f3, f4}); }
void QXOSL_vertex_ubyte4(int buffer, uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), static_cast<uint8_t>(b2),
                            static_cast<uint8_t>(b3)};
  Fast(buffer, bytes);
}
