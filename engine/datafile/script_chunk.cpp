// script_chunk.cpp -- reading the script chunk into the script table.
#include "engine/datafile/script_chunk.h"

#include "engine/core/function_table.h"
#include "engine/core/script.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/data_file.h"

namespace {
// Fills the script table slot by slot from the chunk's offsets; a zero offset sets no script for
// its slot, and a bad record ends the load with the earlier scripts still in the table.
constexpr uint32_t kRecordSize = 8;
}

bool Script_Load(DataChunk& chunk) {
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  Script_Table_Begin(static_cast<int>(count));
  bool compiled = g_fQXC || g_fCompiledToVM;
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    uint32_t offset = c.U32();
    if (!offset) continue;
    ChunkCursor r = c.At(offset, kRecordSize);
    const char* name = r.ReadString();
    uint32_t body = r.U32();
    const char* source = compiled ? nullptr : r.String(body);
    if (!r.Ok()) return false;
    auto* script = new CScript;
    script->m_pName = name;
    // With compiled code the record's second word is a code index; otherwise it is the offset of
    // source text, which gets its own copy.
    if (compiled) {
      script->m_CodeIndex = static_cast<int32_t>(body);
    } else if (source) {
      script->m_pSource = QXStrDup(source);
    }
    Script_Table_Set(static_cast<int>(i), script);
  }
  return c.Ok();
}
