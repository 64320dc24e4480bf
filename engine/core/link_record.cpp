// link_record.cpp -- storage of the link record and the lookup of its rows.
#include "engine/core/link_record.h"

#include <cstring>

#include "engine/core/code_entry.h"

// Holds the pointers that join the compiled game code to the engine and answers questions about
// its function table. Registration only stores the callback and the identity; the row lookups read
// g_pLLVMVars afresh at each call, so they give 0 or null until a record with a table is in place.
SLLVMVars* g_pLLVMVars = nullptr;
SQXStackTrace** g_ppQXStackTrace = nullptr;
int g_nQXCode = 0;
void (*g_pInitLLVM)(SLLVMVars* record) = nullptr;
void (*g_pSetLLVMVar)(int which, void* value) = nullptr;
const LinkedGameIdentity* g_pLinkedGame = nullptr;

void LinkRecord_Register(void (*initLLVM)(SLLVMVars* record), const LinkedGameIdentity* game) {
  g_pInitLLVM = initLLVM;
  g_pLinkedGame = game;
}

uint32_t LinkRecord_RowCount() {
  if (!g_pLLVMVars || !g_pLLVMVars->pOSLFuncs) return 0;
  return g_pLLVMVars->nCompiledFunctions;
}

const CompiledFunctionEntry* LinkRecord_Row(int n) {
  if (n < 0 || static_cast<uint32_t>(n) >= LinkRecord_RowCount()) return nullptr;
  return &g_pLLVMVars->pOSLFuncs[n];
}

int LinkRecord_FirstUnmatchedEntry() {
  uint32_t rows = LinkRecord_RowCount();
  uint32_t entries = g_pCodeRecords ? g_CodeRecordCount : 0;
  for (uint32_t i = 0; i < entries; ++i) {
    const char* name = g_pCodeRecords[i].name;
    const CompiledFunctionEntry* row = LinkRecord_Row(static_cast<int>(i));
    if (!row || !name || !row->pName || strcmp(name, row->pName) != 0) return static_cast<int>(i);
  }
  // With 3 entries and 5 rows whose first 3 match, this gives 3; too few rows already ended the
  // loop at a null row.
  return entries == rows ? -1 : static_cast<int>(entries);
}
