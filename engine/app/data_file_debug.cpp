// data_file_debug.cpp -- reading the debug-information file and answering
// its tables with every offset checked against the file.
#include "engine/app/data_file_debug.h"

#include <cstring>

#include "engine/app/chunk_cursor.h"
#include "engine/app/chunk_dispatch.h"
#include "engine/app/data_file.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"

// Keeps one debug image and three offset tables that point into it, so the lookups copy nothing. A
// load first clears the tables, then walks the chunks and lets each known chunk set its own table;
// the lookups go from index to offset to address. All tables share one base address and length, so
// they must come from the same image, which has to outlive them.
uint8_t* g_pDebugFile = nullptr;
int64_t g_DebugFileSize = 0;
uint8_t* g_pDEBUGBaseAddress = nullptr;
const uint8_t* g_ppDebugInfo = nullptr;
uint32_t g_DebugInfoCount = 0;
const uint8_t* g_ppDebugInstNames = nullptr;
uint32_t g_DebugInstNameCount = 0;
const uint8_t* g_ppDebugScript = nullptr;
uint32_t g_DebugScriptCount = 0;

namespace {

uint32_t g_debugLength = 0;  // length of the image the tables point into

// Reads a count-prefixed table of u32 offsets in place.
bool ReadTable(DataChunk& chunk, const uint8_t** table, uint32_t* count) {
  // Both reads go through the cursor before its state is tested once, and the outputs are set only
  // on success, so a failed chunk leaves the table as it was.
  ChunkCursor c(chunk);
  uint32_t n = c.Count(4);
  const uint8_t* t = c.Bytes(n * 4);
  if (!c.Ok()) return false;
  *table = t;
  *count = n;
  g_pDEBUGBaseAddress = chunk.image;
  g_debugLength = chunk.imageLength;
  return true;
}

// Copies the bytes because a table inside the file need not be aligned for a u32. Entry 3 is read
// from bytes 12 to 15. The caller checks n against the count.
uint32_t Entry(const uint8_t* table, uint32_t n) {
  uint32_t v;
  memcpy(&v, table + 4 * static_cast<size_t>(n), 4);
  return v;
}

// Offset 0 means no text. The terminator must lie inside the image: with a length of 100 and
// offset 96, one of bytes 96 to 99 has to be zero.
const char* TextAt(uint32_t offset) {
  if (!g_pDEBUGBaseAddress || offset == 0 || offset >= g_debugLength) return nullptr;
  const char* text = reinterpret_cast<const char*>(g_pDEBUGBaseAddress + offset);
  return memchr(text, 0, g_debugLength - offset) ? text : nullptr;
}

// An empty chunk or an unknown tag counts as success. A failure only clears the flag behind
// context, which the caller set to true, and never sets it back.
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

void ClearTables() {
  g_pDEBUGBaseAddress = nullptr;
  g_debugLength = 0;
  g_ppDebugInfo = g_ppDebugInstNames = g_ppDebugScript = nullptr;
  g_DebugInfoCount = g_DebugInstNameCount = g_DebugScriptCount = 0;
}

}  // namespace

bool DebugInfo_Load(DataChunk& chunk) { return ReadTable(chunk, &g_ppDebugInfo, &g_DebugInfoCount); }
bool DebugInstNames_Load(DataChunk& chunk) {
  return ReadTable(chunk, &g_ppDebugInstNames, &g_DebugInstNameCount);
}
bool DebugScript_Load(DataChunk& chunk) { return ReadTable(chunk, &g_ppDebugScript, &g_DebugScriptCount); }

bool LoadDebugInfo(uint8_t* file, int64_t length) {
  ClearTables();
  // The debug file's magic is not tested; its length field must match.
  if (!DataFile_CheckContainer(file, length, "the debug file")) return false;
  bool ok = true;
  if (!DataFile_WalkChunks(file, static_cast<uint32_t>(length), "the debug file", VisitDebugChunk, &ok)) ok = false;
  // One bad chunk discards the tables already read too, so the lookups see a complete load or
  // nothing. The file itself is left to the caller.
  if (!ok) ClearTables();
  return ok;
}

// Frees the block held before, so file must not be that same block. After a failed load the new
// block is freed as well, and the caller must not use its pointer again.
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
  ClearTables();
}

// With a length of 1000 and an offset of 960, available becomes 40. It is set to 0 first, so it
// also holds a value when null is returned.
const uint8_t* DebugInfo_Record(uint32_t n, uint32_t* available) {
  if (available) *available = 0;
  if (!g_ppDebugInfo || n >= g_DebugInfoCount) return nullptr;
  uint32_t offset = Entry(g_ppDebugInfo, n);
  if (offset == 0 || offset >= g_debugLength) return nullptr;
  if (available) *available = g_debugLength - offset;
  return g_pDEBUGBaseAddress + offset;
}

const char* DebugInstName(uint32_t n) {
  if (!g_ppDebugInstNames || n >= g_DebugInstNameCount) return nullptr;
  return TextAt(Entry(g_ppDebugInstNames, n));
}

// Takes two steps: the table gives the record's offset, and the record's first u32 gives the
// offset of the text. The range test comes before the subtraction, which therefore cannot wrap.
const char* DebugScript_Source(uint32_t n) {
  if (!g_ppDebugScript || n >= g_DebugScriptCount) return nullptr;
  uint32_t record = Entry(g_ppDebugScript, n);
  if (record == 0 || record >= g_debugLength || g_debugLength - record < 4) return nullptr;
  uint32_t source;
  memcpy(&source, g_pDEBUGBaseAddress + record, 4);
  return TextAt(source);
}
