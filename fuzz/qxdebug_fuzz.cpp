// qxdebug_fuzz.cpp -- libFuzzer target: arbitrary bytes as a debug-info
// file: its chunks are read, then every entry's record, source text and
// instance name is asked for and every record's line is looked up.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/code_debug.h"
#include "engine/core/code_entry.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/data_file_debug.h"
#include "engine/vm/vm.h"

namespace {
volatile uint32_t g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* file = static_cast<uint8_t*>(MEM_ALLOC(size + 1));
  if (size) memcpy(file, data, size);
  DebugFile_Take(file, static_cast<int64_t>(size));
  for (uint32_t i = 0; i < 8; ++i) {
    uint32_t available = 0;
    const uint8_t* record = DebugInfo_Record(i, &available);
    const char* text = DebugScript_Source(i);
    const char* name = DebugInstName(i);
    if (name) g_sink = g_sink + static_cast<uint32_t>(strlen(name));
    if (!record || available < 4) continue;
    uint32_t count;
    memcpy(&count, record, 4);
    if (count > (available - 4) / 4) continue;
    VMBuffer buffer;
    buffer.m_pBuffer = const_cast<uint8_t*>(record + 4);
    buffer.m_size = static_cast<int32_t>(4 * count);
    for (int offset = 0; offset < 64; offset += 4) {
      VMDebugInfo* info = VM::DebugInfo(&buffer, offset);
      if (text && info) {
        g_sink = g_sink + static_cast<uint32_t>(VM::DebugLineNumber(info, text, nullptr));
        g_sink = g_sink + static_cast<uint32_t>(strlen(VM::DebugLine(info, text)));
      }
    }
    buffer.m_pBuffer = nullptr;
  }
  DebugFile_Free();
  return 0;
}
