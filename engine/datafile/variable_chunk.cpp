// variable_chunk.cpp -- reading the variable references and patching their
// occurrences.
#include "engine/datafile/variable_chunk.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/occurrence_chain.h"

int g_nLocalVariables = 0;

namespace {

constexpr uint32_t kNewRecordSize = 20;
constexpr uint32_t kOldRecordSize = 12;
constexpr int kArgumentsSlot = 10000000;
const char kUnableToFindVariable[] = "Error on load\nUnable to find variable %s\n";

}  // namespace

void ChunkLoadError(DataChunk& chunk, const char* format, const char* name) {
  char message[1024];
  snprintf(message, sizeof message, format, name ? name : "");
  Error_Show(message, true);
  // The refusal names what was not found (the message's line after its
  // heading); the failed load then ends the start-up with status 1, saying
  // why even under -headless.
  const char* line = strchr(message, '\n');
  std::string what = line ? line + 1 : message;
  while (!what.empty() && what.back() == '\n') what.pop_back();
  DataChunk_Fail(chunk, what.c_str(), chunk.offset);
  if (g_DataFileHooks.noGame) g_DataFileHooks.noGame();
}

bool OLD_VARI_Load(DataChunk& chunk) {
  ChunkCursor c(chunk);
  OccurrenceChains chains(chunk);
  while (c.Remaining() >= kOldRecordSize && c.Ok()) {
    const char* name = c.ReadString();
    uint32_t count = c.U32();
    uint32_t first = c.U32();
    if (!c.Ok()) return false;
    int id = Code_Variable_Find(name ? name : "");
    if (id < 0) {
      ChunkLoadError(chunk, kUnableToFindVariable, name);
      return false;
    }
    if (!chains.Patch(name, first, count, id, ChainForm::OldVariable)) return false;
  }
  return c.Ok();
}

bool VARI_Load(DataChunk& chunk) {
  // A chunk of fewer than 32 bytes is read too: the older form's one or two
  // records must patch their occurrences for the code to run, and the
  // current form's counts alone still size the tables.
  g_nGlobalVariables = 0;
  g_nInstanceVariables = 0;
  g_nLocalVariables = 0;
  if (!g_subFunctionsOption) return OLD_VARI_Load(chunk);

  ChunkCursor c(chunk);
  uint32_t counts[3];
  for (uint32_t& n : counts) {
    uint32_t at = c.Position();
    n = c.U32();
    // The counts size the name tables: every variable has its name in the
    // file, so a count beyond the file's length is not data.
    if (n > chunk.imageLength) {
      c.Fail("variable count larger than the file", at);
      return false;
    }
  }
  int globals = static_cast<int>(counts[0]);
  int instances = static_cast<int>(counts[1]);
  int locals = static_cast<int>(counts[2]);
  if (instances == 0) instances = 2;
  g_nGlobalVariables = globals;
  g_nInstanceVariables = instances;
  g_nLocalVariables = locals;
  Code_Variable_Init(globals, instances, locals);
  dbg_csol->Output("got %d global variables\n", globals);
  dbg_csol->Output("got %d instance variables\n", instances);
  dbg_csol->Output("got %d local variables\n", locals);
  Code_Variable_Find_Set("arguments", VARIABLE_SCOPE_INSTANCE, kArgumentsSlot);

  OccurrenceChains chains(chunk);
  while (c.Remaining() >= kNewRecordSize && c.Ok()) {
    uint32_t at = c.Position();
    uint32_t nameOffset = c.U32();
    if (nameOffset == 0) break;
    const char* name = c.String(nameOffset);
    int32_t kind = c.S32();
    int32_t slot = c.S32();
    uint32_t count = c.U32();
    uint32_t first = c.U32();
    if (!c.Ok()) return false;
    // A slot sizes the global name table the same way.
    if (slot > static_cast<int64_t>(chunk.imageLength)) {
      DataChunk_Fail(chunk, "variable slot larger than the file", at + 8);
      return false;
    }
    int id;
    if (slot == VARIABLE_SCOPE_NO_SLOT) {
      id = strcmp(name, "arguments") == 0 ? Code_Variable_Find_Set(name, VARIABLE_SCOPE_INSTANCE, kArgumentsSlot)
                                          : Code_Variable_Find_Set(name, VARIABLE_SCOPE_NO_SLOT, VARIABLE_SCOPE_NO_SLOT);
    } else {
      id = Code_Variable_Find_Set(name, kind, slot);
    }
    if (id < 0) {
      QXError(kUnableToFindVariable, name);
      DataChunk_Fail(chunk, "variable without id", at);
      return false;
    }
    if (!chains.Patch(name, first, count, id, ChainForm::Variable)) return false;
  }
  return c.Ok();
}
