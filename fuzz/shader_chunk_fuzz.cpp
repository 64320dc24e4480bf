// shader_chunk_fuzz.cpp -- libFuzzer target: arbitrary bytes as the image a
// shader chunk's offsets point into. A "FORM" container has each of its
// "SHDR" chunks read; any other input is read as one chunk at the start of
// the image. Without a device the records are kept uncompiled.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/console.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/gfx/shader.h"
#include "fuzz/fuzz_chunk.h"

namespace {

volatile uint32_t g_sink;

// What a read shader table offers its users: names, texts, attributes.
void Touch() {
  for (int i = 0; i < g_ShaderTotal; ++i) {
    const Shader* s = GetShader(i);
    if (s == nullptr) continue;
    if (s->name != nullptr) g_sink = g_sink + static_cast<uint32_t>(strlen(s->name));
    for (const char* text : s->sources)
      if (text != nullptr) g_sink = g_sink + static_cast<uint32_t>(strlen(text));
    for (int k = 0; k < s->attributeCount; ++k)
      if (s->attributeNames[k] != nullptr) g_sink = g_sink + static_cast<uint32_t>(strlen(s->attributeNames[k]));
    g_sink = g_sink + static_cast<uint32_t>(Shader_Find(s->name));
  }
}

void ReadChunk(DataChunk& chunk, void*) {
  if (chunk.tag != ChunkTag("SHDR")) return;
  Shader_LoadChunk(chunk);
  Touch();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_ConsoleSettings.inhibitStdout = true;
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> image(data, data + size);
  fuzzchunk::ReadChunks(image, ChunkTag("SHDR"), ReadChunk);
  Shader_FreeAll();
  return 0;
}
