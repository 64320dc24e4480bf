// data_file_debug.cpp -- reading the debug-information file and answering
// its tables with every offset checked against the file.
#include "engine/datafile/data_file_debug.h"

#include <cstdint>

#include "engine/core/byte_order.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"

uint8_t* g_pDebugFile = nullptr;
int64_t g_DebugFileSize = 0;

namespace {

// Reads a count-prefixed table of u32 offsets in place.
bool ReadTable(DataChunk& chunk, const uint8_t** table, uint32_t* count) {
  ChunkCursor c(chunk);
  uint32_t n = c.Count(4);
  const uint8_t* t = c.Bytes(n * 4);
  if (!c.Ok()) return false;
  CodeDebug_SetTable(table, count, t, n, chunk.image, chunk.imageLength);
  return true;
}

void VisitDebugChunk(DataChunk& chunk, void* context) {
  dbg_csol->Output("Process Chunk: %s   %d\n", chunk.name, static_cast<int>(chunk.length));
  if (chunk.length == 0) return;
  bool read = true;
  if (chunk.tag == ChunkTag("DBGI")) {
    read = DebugInfo_Load(chunk);
  } else if (chunk.tag == ChunkTag("INST")) {
    read = DebugInstNames_Load(chunk);
  } else if (chunk.tag == ChunkTag("SCPT")) {
    read = DebugScript_Load(chunk);
  }
  if (!read) *static_cast<bool*>(context) = false;
}

}  // namespace

bool DebugInfo_Load(DataChunk& chunk) { return ReadTable(chunk, &g_ppDebugInfo, &g_DebugInfoCount); }
bool DebugInstNames_Load(DataChunk& chunk) {
  return ReadTable(chunk, &g_ppDebugInstNames, &g_DebugInstNameCount);
}
bool DebugScript_Load(DataChunk& chunk) { return ReadTable(chunk, &g_ppDebugScript, &g_DebugScriptCount); }

bool LoadDebugInfo(uint8_t* file, int64_t length) {
  CodeDebug_Clear();
  // The debug file's magic is not tested. One whose length field does not
  // match its size is not read, and that is no error: the file is optional.
  if (!file || length < 8 || length - 8 > static_cast<int64_t>(UINT32_MAX) - 8 ||
      ReadU32(file + 4) != static_cast<uint64_t>(length - 8))
    return false;
  bool ok = true;
  if (!DataFile_WalkChunks(file, static_cast<uint32_t>(length), "the debug file", VisitDebugChunk, &ok)) ok = false;
  if (!ok) CodeDebug_Clear();
  return ok;
}

void DebugFile_Take(uint8_t* file, int64_t length) {
  DebugFile_Free();
  g_pDebugFile = file;
  g_DebugFileSize = length;
  if (!LoadDebugInfo(file, length)) DebugFile_Free();
}

void DebugFile_Free() {
  MEM_FREE(g_pDebugFile);
  g_pDebugFile = nullptr;
  g_DebugFileSize = 0;
  CodeDebug_Clear();
}
