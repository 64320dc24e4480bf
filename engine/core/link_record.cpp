// link_record.cpp -- storage of the link record and the lookup of its rows.
#include "engine/core/link_record.h"

#include "engine/core/console.h"

SLLVMVars* g_pLLVMVars = nullptr;
SQXStackTrace** g_ppQXStackTrace = nullptr;
int g_nQXCode = 0;
void (*g_pInitLLVM)(SLLVMVars* record) = nullptr;
void (*g_pSetLLVMVar)(int which, void* value) = nullptr;

void LinkRecord_Register(void (*initLLVM)(SLLVMVars* record)) { g_pInitLLVM = initLLVM; }

uint32_t LinkRecord_RowCount() {
  if (!g_pLLVMVars || !g_pLLVMVars->pOSLFuncs) return 0;
  return g_pLLVMVars->nCompiledFunctions;
}

const CompiledFunctionEntry* LinkRecord_Row(int n) {
  if (n < 0 || static_cast<uint32_t>(n) >= LinkRecord_RowCount()) return nullptr;
  return &g_pLLVMVars->pOSLFuncs[n];
}

bool LinkRecord_CheckRows(uint32_t codeEntries) {
  uint32_t rows = LinkRecord_RowCount();
  if (codeEntries <= rows) return true;
  rel_csol->Output("Link record error: the data file has %u code entries but the compiled code only %u functions; "
                   "entries from %u on have no compiled code\n",
                   codeEntries, rows, rows);
  return false;
}
