// function_chunk.cpp -- reading the function references and patching their
// occurrences.
#include "engine/datafile/function_chunk.h"

#include "engine/core/function_table.h"
#include "engine/core/variable_names.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/occurrence_chain.h"
#include "engine/datafile/variable_chunk.h"

namespace {

// Each record's name is resolved to a function id, which the chunk's OccurrenceChains then patches
// into the listed occurrences. FUNC_Load chooses between a bare run of records and a counted table
// followed by local names; the first record that fails ends the load, leaving earlier patches in
// place.
constexpr uint32_t kRecordSize = 12;
const char kUnableToFindFunction[] = "Error on load\nUnable to find function %s\n";

// One record: name, occurrence count, first position.
bool ReadRecord(DataChunk& chunk, ChunkCursor& c, OccurrenceChains& chains) {
  const char* name = c.ReadString();
  uint32_t count = c.U32();
  uint32_t first = c.U32();
  if (!c.Ok()) return false;
  int id = -1;
  if (!Code_Function_Find(name, &id)) {
    ChunkLoadError(chunk, kUnableToFindFunction, name);
    return false;
  }
  return chains.Patch(name, first, count, id, ChainForm::Function);
}

}  // namespace

bool OLD_FUNC_Load(DataChunk& chunk) {
  ChunkCursor c(chunk);
  OccurrenceChains chains(chunk);
  // A tail shorter than one record is ignored without an error: 30 bytes give two records and
  // leave 6 unread.
  while (c.Remaining() >= kRecordSize && c.Ok()) {
    if (!ReadRecord(chunk, c, chains)) return false;
  }
  return c.Ok();
}

bool FUNC_Load(DataChunk& chunk) {
  if (!g_subFunctionsOption) return OLD_FUNC_Load(chunk);
  ChunkCursor c(chunk);
  OccurrenceChains chains(chunk);
  uint32_t count = c.Count(kRecordSize);
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    if (!ReadRecord(chunk, c, chains)) return false;
  }
  if (!c.Ok()) return false;
  // The names begin where the last record ended, so this must follow the loop.
  if (!Code_Variable_Read_Local_Names(chunk.image, chunk.imageLength, c.Position())) {
    DataChunk_Fail(chunk, "local variable names past the end of the file", c.Position());
    return false;
  }
  return true;
}
