// string_chunk.cpp -- reading the string table; every text must end inside
// the image.
#include "engine/datafile/string_chunk.h"

#include "engine/core/memory_manager.h"
#include "engine/datafile/chunk_cursor.h"

// Builds a table of text pointers and publishes it in the two globals once all records have been
// read. String_Load frees the previous table first, so after a failed load String_Get returns null
// for every index.
const char** g_ppQXString = nullptr;
uint32_t g_QXStringCount = 0;

void String_Free() {
  MEM_FREE(g_ppQXString);
  g_ppQXString = nullptr;
  g_QXStringCount = 0;
}

bool String_Load(DataChunk& chunk) {
  String_Free();
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  auto** table = static_cast<const char**>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(char*) * (count ? count : 1)));
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    uint32_t offset = c.U32();
    if (!offset) continue;
    ChunkCursor r = c.At(offset, 4);
    // The length word is read just to step over it; the text starts right after.
    r.U32();
    table[i] = r.String(r.Position());
    if (!r.Ok()) c.Fail("string record outside the file", offset);
  }
  if (!c.Ok()) {
    MEM_FREE(table);
    return false;
  }
  g_ppQXString = table;
  g_QXStringCount = count;
  return true;
}

const char* String_Get(uint32_t n) { return g_ppQXString && n < g_QXStringCount ? g_ppQXString[n] : nullptr; }
