// buffer_fuzz.cpp -- libFuzzer target: arbitrary bytes as a loaded buffer
// file (inflated with a small output bound), as Base64 text, and as a list
// of operations (typed writes and reads, peeks, pokes, seeks, fills, copies
// and resizes at offsets taken from the input) on buffers of every kind.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/buffer.h"
#include "fuzz/fuzz_input.h"

namespace {

volatile uint32_t g_sink;

// Reads the operation list: each step takes bytes from the input in turn.
struct Input : fuzzinput::Bytes {
  // Mostly small offsets around the buffers' sizes, sometimes one at the
  // edges of the int range. Offsets that ask a grow buffer for gigabytes it
  // may legitimately take are left out: they only measure the memory.
  int32_t Offset() {
    static const int32_t kEdges[] = {INT32_MIN, INT32_MIN + 1, -1, 65536, kMaxBufferSize + 1, INT32_MAX - 3, INT32_MAX};
    uint8_t pick = U8();
    if (pick & 0x80) return kEdges[pick % (sizeof kEdges / sizeof kEdges[0])];
    return static_cast<int32_t>(U8()) - 16;
  }
};

IBuffer* MakeBuffer(uint8_t kind, uint8_t size, uint8_t alignment) {
  auto k = static_cast<eBuffer_Format>(kind % 5);
  if (k == buffer_fast) return new Buffer_Fast(size, k, alignment);
  return new Buffer_Standard(size, k, alignment);
}

void Consume(RValue* v) {
  if (RValue_Kind(v) == VALUE_STRING && v->pRefString) g_sink = g_sink + static_cast<uint32_t>(strlen(v->pRefString->m_thing));
  else g_sink = g_sink + static_cast<uint32_t>(v->v64);
  FREE_RValue(v);
  RValue_SetUndefined(v);
}

void RunOperations(Input in) {
  IBuffer* buffers[2] = {MakeBuffer(in.U8(), in.U8(), in.U8()), MakeBuffer(in.U8(), in.U8(), in.U8())};
  RValue value, text, result;
  RValue_SetUndefined(&result);
  QXCreateString(&text, "text");
  for (int step = 0; step < 256 && in.left; ++step) {
    IBuffer* b = buffers[in.U8() & 1];
    // A grow buffer takes any write below the size limit, up to 2 GiB: keep
    // its cursor near the start so that growth stays small.
    if (b->m_Type == buffer_grow && b->m_Cursor > (1 << 20)) b->Seek(buffer_seek_start, 0);
    auto type = static_cast<eBuffer_Type>(in.U8() % 15);
    RValue_SetReal(&value, static_cast<double>(in.I32()));  // values may be anything
    RValue* item = (type == buffer_string || type == buffer_text) ? &text : &value;
    switch (in.U8() % 10) {
      case 0: b->Write(type, item); break;
      case 1: b->Read(type, &result); break;
      case 2: b->Peek(in.Offset(), type, &result); break;
      case 3: b->Poke(in.Offset(), type, item); break;
      case 4: b->Seek(static_cast<eBuffer_Seek>(in.U8() % 4), in.Offset()); break;
      case 5: b->Fill(in.Offset(), in.Offset(), type, item, -1, true); break;
      case 6: b->Copy(in.Offset(), in.Offset(), buffers[0] == b ? buffers[1] : buffers[0], in.Offset()); break;
      case 7: b->Resize(in.U8()); break;
      case 8: {
        uint8_t raw[300] = {};
        int n = in.U8();
        if (in.U8() & 1) b->Write(raw, 1, n);
        else b->Read(raw, 1, n);
        break;
      }
      default: b->MD5(&result, in.Offset(), in.Offset()); break;
    }
    Consume(&result);
  }
  FREE_RValue(&text);
  delete buffers[0];
  delete buffers[1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  // The bytes as a buffer file, inflated with a small bound.
  Buffer_Standard file(0, buffer_grow, 1);
  CopyMemoryToBuffer(&file, data, static_cast<int>(size), 0, -1, 0, true, false, false);
  int length = 0;
  if (uint8_t* inflated = file.Decompress(&length, 1 << 20)) {
    g_sink = g_sink + static_cast<uint32_t>(length) + (length ? inflated[length - 1] : 0);
    MEM_FREE(inflated);
  }
  // As Base64 text into a wrap buffer.
  std::vector<char> textCopy(data, data + size);
  textCopy.push_back('\0');
  Buffer_Standard wrap(7, buffer_wrap, 4);
  wrap.Base64decode(textCopy.data(), size ? data[0] : 0, -1);
  // As operations.
  RunOperations(Input{{data, size}});
  return 0;
}
