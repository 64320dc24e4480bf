// link_binding.cpp -- making, filling and binding the link record at load.
#include "engine/datafile/link_binding.h"

#include "engine/core/builtin_variables.h"
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/link_record.h"
#include "engine/core/memory_manager.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"

namespace {

// Records before the null that ends a table.
template <typename T>
uint32_t TableLength(T** table) {
  uint32_t n = 0;
  if (table) {
    while (table[n]) ++n;
  }
  return n;
}

// The record's fixed-slot count, cut to the records it has: a count beyond
// them would read past the table's end.
uint32_t FixedSlots(uint32_t count, uint32_t records, const char* what) {
  if (count <= records) return count;
  rel_csol->Output("Link record error: %u %s variables with fixed slots, but only %u variable records\n", count, what,
                   records);
  return records;
}

}  // namespace

void LinkRecord_Fill(uint8_t** image, int64_t* length) {
  // Without game code linked in there is no record: nothing gets bound, and
  // code entries that carry bytecode run in the interpreter.
  g_fQXC = g_pInitLLVM != nullptr;
  if (!g_pInitLLVM) return;
  if (!g_pLLVMVars) g_pLLVMVars = static_cast<SLLVMVars*>(MEM_ALLOC_CLEAR(sizeof(SLLVMVars)));
  g_pInitLLVM(g_pLLVMVars);
  g_nQXCode = static_cast<int>(LinkRecord_RowCount());
  g_ppQXStackTrace = g_pLLVMVars->ppStackTrace ? g_pLLVMVars->ppStackTrace : &SQXStackTrace::s_pStart;
  if (g_pLLVMVars->pWAD) {
    *image = g_pLLVMVars->pWAD;
    *length = g_pLLVMVars->nWADFileLength;
  }
}

void LinkRecord_BindVariables(bool globalObjectExists) {
  SLLVMVars* record = g_pLLVMVars;
  if (!record) return;
  if (!globalObjectExists && record->nGlobalVariables > 0) g_nGlobalVariables = static_cast<int>(record->nGlobalVariables);
  if (record->nInstanceVariables > 0) g_nInstanceVariables = static_cast<int>(record->nInstanceVariables);
  Code_Variable_Init(g_nGlobalVariables, g_nInstanceVariables, 0);

  LinkVariableRecord** vars = record->pVars;
  uint32_t records = TableLength(vars);
  uint32_t instances = FixedSlots(static_cast<uint32_t>(g_nInstanceVariables), records, "instance");
  for (uint32_t i = 0; i < instances; ++i)
    Code_Variable_Find_Set(vars[i]->pName, VARIABLE_SCOPE_INSTANCE, static_cast<int>(i));
  uint32_t globals = FixedSlots(static_cast<uint32_t>(g_nGlobalVariables), records, "global");
  for (uint32_t i = 0; i < globals; ++i)
    Code_Variable_Find_Set(vars[i]->pName, VARIABLE_SCOPE_GLOBAL, static_cast<int>(i));
  for (uint32_t i = 0; i < records; ++i) {
    if (vars[i]->id == -1) vars[i]->id = Variable_BuiltIn_Find(vars[i]->pName ? vars[i]->pName : "");
  }
}

bool LinkRecord_BindNames() {
  SLLVMVars* record = g_pLLVMVars;
  if (!record) return true;
  uint32_t records = TableLength(record->pVars);
  for (uint32_t i = 0; i < records; ++i) {
    LinkVariableRecord* v = record->pVars[i];
    v->id = Code_Variable_Find(v->pName ? v->pName : "");
  }
  bool ok = true;
  uint32_t functions = TableLength(record->pFuncs);
  for (uint32_t i = 0; i < functions; ++i) {
    LinkFunctionRecord* f = record->pFuncs[i];
    int id = -1;
    Code_Function_Find(f->pName, &id);
    f->index = id;
    // Compiled code calls the record's index without asking: a name the
    // engine does not have must be known before the game runs.
    if (id < 0) {
      rel_csol->Output("Link record error: the compiled code calls the function %s, which is not registered\n",
                       f->pName ? f->pName : "");
      ok = false;
    }
  }
  return ok;
}
