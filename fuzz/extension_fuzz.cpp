// extension_fuzz.cpp -- libFuzzer target: arbitrary bytes as the extension
// chunk (a "FORM" container has each of its "EXTN" chunks read, any other
// input is one chunk at the start of the image), and the same bytes as the
// stream form of an extension file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/console.h"
#include "engine/data/stream.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "fuzz/fuzz_chunk.h"
#include "engine/extensions/extension_packages.h"

namespace {

volatile uint32_t g_sink;

// What the loaded packages offer their users: names and lookups.
void Touch() {
  for (CExtensionPackage* p : Extension_Packages()) {
    if (p == nullptr) continue;
    for (const CExtensionFile& file : p->files)
      for (const CExtensionFunction& f : file.functions) {
        g_sink = g_sink + static_cast<uint32_t>(f.name.size() + f.externalName.size());
        g_sink = g_sink + static_cast<uint32_t>(Extension_Function_GetId(f.name.c_str()));
        g_sink = g_sink + static_cast<uint32_t>(f.GetArgType(f.argumentCount));
      }
  }
}

void ReadChunk(DataChunk& chunk, void*) {
  if (chunk.tag != ChunkTag("EXTN")) return;
  Extension_Load(chunk);
  Touch();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_ConsoleSettings.inhibitStdout = true;
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> image(data, data + size);
  fuzzchunk::ReadChunks(image, ChunkTag("EXTN"), ReadChunk);
  Extension_Clear();

  CStream stream;
  stream.Write(data, static_cast<int64_t>(size));
  stream.SetPosition(0);
  CExtensionFile file;
  file.LoadFromExeStream(&stream);
  for (const CExtensionFunction& f : file.functions) g_sink = g_sink + static_cast<uint32_t>(f.name.size());
  for (const CExtensionConstant& c : file.constants) g_sink = g_sink + static_cast<uint32_t>(c.value.size());
  return 0;
}
