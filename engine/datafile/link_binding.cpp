// link_binding.cpp -- making, filling and binding the link record at load.
#include "engine/datafile/link_binding.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/builtin_variables.h"
#include "engine/core/code_entry.h"
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/link_record.h"
#include "engine/core/memory_manager.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"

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

// Why the data file read by the first pass is not the one the linked code was
// built from; empty when it is. *entry: the code entry that differs, or -1.
std::string NotTheLinkedFile(int* entry) {
  *entry = -1;
  char why[512];
  if (const LinkedGameIdentity* game = g_pLinkedGame) {
    const char* project = g_pGameProjectName ? g_pGameProjectName : "";
    if (!g_pQXHeader || Game_Id != game->gameId || strcmp(project, game->projectName ? game->projectName : "") != 0) {
      snprintf(why, sizeof why, "its header names the game %d \"%s\", the compiled code was built for %d \"%s\"",
               Game_Id, project, game->gameId, game->projectName ? game->projectName : "");
      return why;
    }
  }
  int n = LinkRecord_FirstUnmatchedEntry();
  if (n < 0) return "";
  const CompiledFunctionEntry* row = LinkRecord_Row(n);
  const char* name = static_cast<uint32_t>(n) < g_CodeRecordCount ? g_pCodeRecords[n].name : nullptr;
  if (static_cast<uint32_t>(n) < g_CodeRecordCount) *entry = n;
  if (!name) {
    snprintf(why, sizeof why, "it has %u code entries, the compiled code %u functions", g_CodeRecordCount,
             LinkRecord_RowCount());
  } else if (!row) {
    snprintf(why, sizeof why, "its code entry %d, %s, is past the compiled code's %u functions", n, name,
             LinkRecord_RowCount());
  } else {
    snprintf(why, sizeof why, "its code entry %d is %s, the compiled function %d is %s", n, name, n,
             row->pName ? row->pName : "");
  }
  return why;
}

bool HasBytecode(const CodeRecord& record) { return record.length > 0 && record.bytecode; }

// A code entry with nothing to run refuses the file; false.
bool RefuseEntry(uint32_t i, const std::string& why) {
  const char* name = g_pCodeRecords[i].name ? g_pCodeRecords[i].name : "";
  if (why.empty()) {
    DataFile_Error("Data file error: the code entry %s (%u) has no bytecode, and the program has no compiled code\n",
                   name, i);
  } else {
    DataFile_Error("Data file error: the code entry %s (%u) has no bytecode, and the program's compiled code is not "
                   "bound to this data file: %s\n",
                   name, i, why.c_str());
  }
  return false;
}

}  // namespace

bool LinkRecord_BindDataFile() {
  g_fQXC = false;
  std::string why;
  int differing = -1;
  if (g_pInitLLVM && g_pLLVMVars) {
    why = NotTheLinkedFile(&differing);
    g_fQXC = why.empty();
    if (!g_fQXC)
      dbg_csol->Output("The data file is not the one the compiled code was built from (%s): its code runs in the "
                       "interpreter\n",
                       why.c_str());
  }
  if (g_fQXC || !g_pCodeRecords) return true;
  // The entry that tells the file from the linked game's is named first: it
  // is the one a changed file changed.
  if (differing >= 0 && g_pCodeRecords[differing].present && !HasBytecode(g_pCodeRecords[differing]))
    return RefuseEntry(static_cast<uint32_t>(differing), why);
  for (uint32_t i = 0; i < g_CodeRecordCount; ++i) {
    const CodeRecord& record = g_pCodeRecords[i];
    if (record.present && !HasBytecode(record)) return RefuseEntry(i, why);
  }
  return true;
}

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
  // A data file of another game keeps the slots of its own variable chunk.
  SLLVMVars* record = g_fQXC ? g_pLLVMVars : nullptr;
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

void LinkRecord_BindNames() {
  SLLVMVars* record = g_fQXC ? g_pLLVMVars : nullptr;
  if (!record) return;
  uint32_t records = TableLength(record->pVars);
  for (uint32_t i = 0; i < records; ++i) {
    LinkVariableRecord* v = record->pVars[i];
    v->id = Code_Variable_Find(v->pName ? v->pName : "");
  }
  // A name the engine does not have keeps index -1, silently: a call
  // through it raises the not-registered script error.
  uint32_t functions = TableLength(record->pFuncs);
  for (uint32_t i = 0; i < functions; ++i) {
    LinkFunctionRecord* f = record->pFuncs[i];
    int id = -1;
    Code_Function_Find(f->pName, &id);
    f->index = id;
  }
}
