// vertex_format.cpp -- building, finding and deleting user vertex formats and
// swapping the byte order of vertex data written in them.
#include "engine/gfx/vertex_format.h"

#include <cstdio>

#include "engine/core/memory_manager.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/gfx_error.h"
#include "engine/platform/gl_functions.h"

namespace {
// Builds vertex formats one at a time and keeps the finished ones in a chained hash table. Begin
// opens a single pending format, the add functions append to it through AddFixed, and End gives it
// an id, links it into its bucket and builds its GL attribute table. Lookups go through a
// one-entry cache that deletion has to clear. A finished format can also swap the byte order of
// vertex data laid out with its stride. The builder state, table and cache are globals used
// without locking.
constexpr int kBuckets = 128;
VertexFormat* s_buckets[kBuckets] = {};
VertexFormat* s_lastFound = nullptr;
int g_currVertexFormatID = 0;
VertexFormat* g_NewFormat = nullptr;
// Bit for the next element: 1, 2, 4 and so on. After the 32nd add the shift leaves 0, which
// AddFixed reads as full.
uint32_t g_FormatBit = 0;

bool AddFixed(int type, int usage, const char* name) {
  char message[128];
  if (g_NewFormat == nullptr) {
    snprintf(message, sizeof(message), "%s(): haven't started a new format.", name);
    GfxError_Show(message, false);
    return false;
  }
  if (g_FormatBit == 0 || g_NewFormat->elementCount >= kMaxFormatElements) {
    snprintf(message, sizeof(message), "%s(): Too many elements", name);
    GfxError_Show(message, false);
    return false;
  }
  g_NewFormat->Add(type, usage, g_FormatBit);
  g_FormatBit <<= 1;
  return true;
}

// Reverses four bytes in place. With wrap set, each byte's offset is taken modulo size, so a value
// at position 98 of a 100-byte ring lies in bytes 98, 99, 0 and 1.
void Swap4(uint8_t* data, int size, long long pos, bool wrap) {
  if (!wrap) {
    uint8_t* p = data + pos;
    uint8_t t = p[0]; p[0] = p[3]; p[3] = t;
    t = p[1]; p[1] = p[2]; p[2] = t;
    return;
  }
  uint8_t* b[4];
  for (int i = 0; i < 4; ++i) b[i] = data + (pos + i) % size;
  uint8_t t = *b[0]; *b[0] = *b[3]; *b[3] = t;
  t = *b[1]; *b[1] = *b[2]; *b[2] = t;
}
}  // namespace

int VertexFormat::GetTypeSize(int type) {
  switch (type) {
    case VT_FLOAT1: return 4;
    case VT_FLOAT2: return 8;
    case VT_FLOAT3: return 12;
    case VT_FLOAT4: return 16;
    case VT_COLOUR: case VT_UBYTE4: return 4;
    default: return 0;
  }
}
int VertexFormat::GetNumElementsInType(int type) {
  // The float type values 1 to 4 double as component counts, so renumbering the enum would break
  // this and the native table.
  if (type >= VT_FLOAT1 && type <= VT_FLOAT4) return type;
  return (type == VT_COLOUR || type == VT_UBYTE4) ? 1 : 0;
}
int VertexFormat::GetElementSizeInType(int type) { return GetNumElementsInType(type) > 0 ? 4 : 0; }

bool VertexFormat::Add(int type, int usage, uint32_t bit) {
  if (elementCount >= kMaxFormatElements) return false;
  // A 3D position, a colour and a texcoord get offsets 0, 12 and 16 and leave a stride of 24.
  int offset = stride;  // elements follow each other without gaps
  VertexElement& e = elements[elementCount++];
  e.offset = offset;
  e.type = type;
  e.usage = usage;
  e.bit = bit;
  elementBits |= bit;
  stride = offset + GetTypeSize(type);
  usageMask |= 1u << (usage & 31);
  return true;
}

void VertexFormat::EndianSwapBuffer(uint8_t* data, int count, int offset, int size, bool wrap) const {
  if (data == nullptr || (size < 0 && wrap) || count <= 0 || stride <= 0) return;
  bool wrapping = false;
  if (size >= 0 && wrap) {
    // A ring holds at most size / stride whole vertices; going round further would swap some twice
    // and undo them.
    if (static_cast<long long>(stride) * count > size) count = size / stride;
    if (size == 0) return;
    // With stride 20, size 100, offset 60 and count 4 the end would be 140, so the vertices start
    // at 60, 80, 0 and 20.
    wrapping = offset + static_cast<long long>(stride) * count > size;
  } else if (size >= 0) {
    // Without wrapping, only whole vertices that fit are swapped: size 100, offset 30 and stride
    // 20 leave 3. An offset past the end can make the count negative, which the next test catches.
    // A negative size skips this bound.
    if (offset + static_cast<long long>(stride) * count > size) count = (size - offset) / stride;
  }
  if (count <= 0) return;
  long long start = wrapping ? offset % size : offset;
  long long step = wrapping ? stride % size : stride;
  for (int v = 0; v < count; ++v) {
    for (int e = 0; e < elementCount; ++e) {
      int n = GetNumElementsInType(elements[e].type);
      for (int c = 0; c < n; ++c) {
        long long pos = start + elements[e].offset + c * 4;
        Swap4(data, size, wrapping ? pos % size : pos, wrapping);
      }
    }
    start += step;
    if (wrapping) start %= size;
  }
}

VertexFormat* GetVertexFormat(int id) {
  if (s_lastFound != nullptr && s_lastFound->id == id) return s_lastFound;
  for (VertexFormat* f = s_buckets[id & (kBuckets - 1)]; f != nullptr; f = f->next) {
    if (f->id == id) {
      s_lastFound = f;
      return f;
    }
  }
  return nullptr;
}

void DeleteVertexFormat(int id) {
  VertexFormat** link = &s_buckets[id & (kBuckets - 1)];
  while (*link != nullptr && (*link)->id != id) link = &(*link)->next;
  VertexFormat* f = *link;
  if (f == nullptr) return;
  *link = f->next;
  // The cache would otherwise point at freed memory, and the next lookup would read it.
  if (s_lastFound == f) s_lastFound = nullptr;
  FreeVertexFormat(f);
  delete f;
}

void FINALIZE_VertexFormats() {
  Graphics::Flush();
  for (VertexFormat*& head : s_buckets) {
    while (head != nullptr) {
      VertexFormat* f = head;
      // Step on before the delete, as next lives in the format being freed.
      head = f->next;
      FreeVertexFormat(f);
      delete f;
    }
  }
  s_lastFound = nullptr;
  // A format still being built is in no bucket and has no native table yet, so a plain delete is
  // enough.
  delete g_NewFormat;
  g_NewFormat = nullptr;
}

void VertexFormat_Begin() {
  if (g_NewFormat != nullptr) {
    GfxError_Show("vertex_format_begin(): Can't start a new format, still creating another one.", false);
    return;
  }
  g_NewFormat = new VertexFormat();
  g_FormatBit = 1;
}

bool VertexFormat_AddPosition() { return AddFixed(VT_FLOAT2, VU_POSITION, "vertex_format_add_position"); }
bool VertexFormat_AddPosition3D() { return AddFixed(VT_FLOAT3, VU_POSITION, "vertex_format_add_position_3d"); }
bool VertexFormat_AddColour() { return AddFixed(VT_COLOUR, VU_COLOUR, "vertex_format_add_colour"); }
bool VertexFormat_AddNormal() { return AddFixed(VT_FLOAT3, VU_NORMAL, "vertex_format_add_normal"); }
bool VertexFormat_AddTexcoord() { return AddFixed(VT_FLOAT2, VU_TEXCOORD, "vertex_format_add_textcoord"); }

bool VertexFormat_AddCustom(int type, int usage) {
  if (type < VT_FLOAT1 || type > VT_UBYTE4) {
    GfxError_Show("vertex_format_add_custom(): illegal types", false);
    return false;
  }
  if (usage < 1 || usage > 14) {
    GfxError_Show("vertex_format_add_custom(): illegal usage", false);
    return false;
  }
  // The same two checks as the fixed adds: without them a custom add outside
  // begin/end would write through a null format, and a 33rd one past the table.
  return AddFixed(type, usage, "vertex_format_add_custom");
}

int VertexFormat_End() {
  if (g_NewFormat == nullptr) {
    GfxError_Show("vertex_format_end(): Can't end format, you haven't started one yet.", false);
    return -1;
  }
  VertexFormat* f = g_NewFormat;
  g_NewFormat = nullptr;
  // The first id is 0x1000000 and the next 0x1000001. The added bit does not touch the bucket
  // number, so the 129th format shares bucket 0 with the first.
  f->id = g_currVertexFormatID++ | kUserFormatBit;
  VertexFormat** link = &s_buckets[f->id & (kBuckets - 1)];
  while (*link != nullptr) link = &(*link)->next;
  *link = f;
  CreateNativeVertexFormat(f);
  return f->id;
}

void VertexFormat_Delete(int id) {
  Graphics::Flush();
  DeleteVertexFormat(id);
}

void CreateNativeVertexFormat(VertexFormat* format) {
  if (format == nullptr) return;
  // Dropping the old table first lets a format be rebuilt without a leak; one with no elements
  // ends with a null table.
  FreeVertexFormat(format);
  if (format->elementCount == 0) return;
  auto* table = static_cast<NativeAttrib*>(MEM_ALLOC_CLEAR(sizeof(NativeAttrib) * format->elementCount));
  for (int i = 0; i < format->elementCount; ++i) {
    const VertexElement& e = format->elements[i];
    NativeAttrib& a = table[i];
    if (e.type >= VT_FLOAT1 && e.type <= VT_FLOAT4) {
      a = {GL_FLOAT, e.type, false, 0};
    } else if (e.type == VT_COLOUR) {
      a = {GL_UNSIGNED_BYTE, 4, true, 0};
    } else if (e.type == VT_UBYTE4) {
      a = {GL_UNSIGNED_BYTE, 4, false, 0};
    } else {
      a = {GL_FLOAT, 4, false, 0};
    }
    // Counts earlier elements of the same usage: texcoord, colour, texcoord get indices 0, 0 and
    // 1.
    for (int j = 0; j < i; ++j)
      if (format->elements[j].usage == e.usage) ++a.usageIndex;
  }
  format->native = table;
}

void FreeVertexFormat(VertexFormat* format) {
  if (format == nullptr || format->native == nullptr) return;
  MEM_FREE(format->native);
  format->native = nullptr;
}
