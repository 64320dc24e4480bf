// script.cpp -- the script table, preparation of the scripts at start-up,
// calling a script and the lookups.
#include "engine/core/script.h"

#include <cstdio>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/code_entry.h"
#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/game_format.h"
#include "engine/core/link_record.h"
#include "engine/core/memory_manager.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/ref_array.h"
#include "engine/core/resource_table.h"

namespace {
// A script's name is its own (m_pName) for the lookups; the table's names
// are copies the debugger reads of an empty slot.
ResourceTable<CScript> g_scripts;
}  // namespace

// These three are references to fields of g_scripts, not copies, so they show the new pointers and
// count at once after the table is resized or freed.
CScript**& Script_Main_items = g_scripts.items;
char**& Script_Main_names = g_scripts.names;
int& Script_Main_number = g_scripts.number;
SubFunctionRecord* g_pSubFunctions = nullptr;
int g_nSubFunctions = 0;
RValue* Argument = nullptr;
int g_ArgumentCount = 0;

namespace {

// Argument pointers of a compiled call kept on the stack up to this many.
constexpr int kStackArguments = 16;

// Gives null alike for an index out of range, an empty slot or a script without a CCode, so the -1
// of a failed Script_Find can be passed straight in.
CCode* CodeOf(int index) {
  if (index < 0 || index >= Script_Main_number || !Script_Main_items[index]) return nullptr;
  return Script_Main_items[index]->m_pCode;
}

}  // namespace

CScript::CScript(const char* name) : m_pName(QXStrDup(name)), m_ownsName(true) {}

CScript::~CScript() {
  delete m_pCode;
  MEM_FREE(m_pSource);
  if (m_ownsName) MEM_FREE(const_cast<char*>(m_pName));
}

bool CScript::Compile() {
  if (g_fQXC) {
    // A script without code (code index -1, or one that names no row) stays
    // code-less: calling it gives the number 0.
    m_pFunc = LinkRecord_Row(m_CodeIndex);
    return true;
  }
  // Binding again replaces the earlier CCode, hence the delete. The code table must be in place by
  // now. With neither mode flag set, the script is accepted with no code bound to it.
  if (g_fCompiledToVM) {
    if (!g_pCodeRecords) return false;
    delete m_pCode;
    m_pCode = new CCode(m_CodeIndex, false);
  }
  return true;
}

void Script_Free() {
  ++g_CodeGeneration;
  g_scripts.FreeAll();
}

void Script_Init() { Script_Free(); }

void Script_Table_Begin(int count) {
  Script_Free();
  if (count < 0) count = 0;
  // With count 3 and 2 sub-functions the table gets 5 entries: the sub-functions take 3 and 4,
  // while 0 to 2 stay empty until Script_Table_Set fills them. The sub-function records must
  // therefore be loaded first.
  int total = count + g_nSubFunctions;
  if (total > 0) g_scripts.SetNumber(total);
  for (int j = 0; j < g_nSubFunctions; ++j) {
    auto* script = new CScript(g_pSubFunctions[j].name ? g_pSubFunctions[j].name : "");
    script->m_CodeIndex = g_pSubFunctions[j].codeIndex;
    script->m_extra = g_pSubFunctions[j].extra;
    Script_Main_items[count + j] = script;
    Script_Main_names[count + j] = QXStrDup(script->m_pName);
  }
}

void Script_Table_Set(int index, CScript* script) {
  ++g_CodeGeneration;
  // Ownership passes in even when the index is refused, so the script is deleted here and the
  // caller must not touch it afterwards.
  if (index < 0 || index >= Script_Main_number) {
    delete script;
    return;
  }
  delete Script_Main_items[index];
  MEM_FREE(Script_Main_names[index]);
  Script_Main_items[index] = script;
  Script_Main_names[index] = script ? QXStrDup(script->m_pName ? script->m_pName : "") : nullptr;
}

// Works in three passes: bind each script, run the global scripts, then run the scripts at offset
// 0. The first failed binding ends it before this function has run any script code.
bool Script_Prepare() {
  for (int i = 0; i < Script_Main_number; ++i) {
    CScript* script = Script_Main_items[i];
    if (!script || script->Compile()) continue;
    char message[1024];
    snprintf(message, sizeof message, "COMPILATION ERROR in Script: %s\n%s", script->m_pName ? script->m_pName : "",
             Code_Error_String && Code_Error_String->m_thing
                 ? Code_Error_String->m_thing
                 : (g_fQXC ? "no compiled function for its code entry" : "no code table"));
    Error_Show(message, true);
    return false;
  }
  auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
  for (uint32_t n = 0; n < g_numGlobalScripts; ++n) {
    CCode code(static_cast<int>(GlobalScript_CodeIndex(n)), false);
    RValue result;
    RValue_SetUndefined(&result);
    Code_Execute(global, global, &code, &result, 0);
    FREE_RValue(&result);
  }
  // Compiled scripts have no code entry and make no declarations to run.
  if (g_fJSGarbageCollection) {
    for (int i = 0; i < Script_Main_number; ++i) {
      CCode* code = CodeOf(i);
      if (!code || code->m_offset != 0) continue;
      RValue result;
      RValue_SetUndefined(&result);
      Script_Perform(i, global, global, 0, &result, nullptr);
      FREE_RValue(&result);
    }
  }
  return true;
}

// False means that no script sits at index; a script with nothing to run still gives true. The
// function itself writes no default to result, so callers set it beforehand, as Script_Prepare
// does.
bool Script_Perform(int index, CInstance* self, CInstance* other, int argc, RValue* result, DynamicArrayOfRValue* args) {
  if (index < 0 || index >= Script_Main_number || !Script_Main_items[index]) return false;
  CScript* script = Script_Main_items[index];
  RValue* savedArgument = Argument;
  int savedCount = g_ArgumentCount;
  CCode* code = script->m_pCode;

  // Never more cells than the caller handed over.
  RValue* cells = args ? args->arr : nullptr;
  if (argc < 0 || !cells) argc = 0;
  // With argc 5 and an array of 3 cells, 3 are passed and later released.
  if (args && argc > args->length) argc = args->length;
  Argument = cells;
  g_ArgumentCount = argc;

  if (code && (!code->m_pVM || code->m_pVM->m_size == 0)) {
    // A script without code runs nothing; its arguments are still released.
  } else if (code) {
    Code_Execute_Special(self, other, code, result, self != nullptr);
  } else if (script->m_pFunc && script->m_pFunc->pFunc) {
    QXRValue* stackPointers[kStackArguments];
    QXRValue** pointers = argc <= kStackArguments
                              ? stackPointers
                              : static_cast<QXRValue**>(MEM_ALLOC(sizeof(QXRValue*) * static_cast<size_t>(argc)));
    // The callee gets pointers to the cells themselves, so what it writes to an argument is what
    // gets released below. From 17 arguments on, the pointer list comes from the heap.
    for (int i = 0; i < argc; ++i) pointers[i] = static_cast<QXRValue*>(&cells[i]);
    script->m_pFunc->Script()(self, other, *static_cast<QXRValue*>(result), argc, pointers);
    if (pointers != stackPointers) MEM_FREE(pointers);
  }

  // Cells beyond argc stay as they were. Marking the released ones undefined keeps a later
  // clean-up of the array from releasing the same value twice.
  for (int i = 0; i < argc; ++i) {
    FREE_RValue(&cells[i]);
    RValue_SetUndefined(&cells[i]);
  }
  Argument = savedArgument;
  g_ArgumentCount = savedCount;
  return true;
}

// Searches from the end, so among equal names the highest index wins, and a sub-function is found
// before a chunk script of the same name.
int Script_Find(const char* name) {
  if (!name) return -1;
  for (int i = Script_Main_number - 1; i >= 0; --i) {
    CScript* s = Script_Main_items[i];
    if (s && s->m_pName && strcmp(s->m_pName, name) == 0) return i;
  }
  return -1;
}

// The parent is the entry at offset 0 of the bytecode buffer that the named script uses. A script
// that is itself at offset 0 can thus be given back as its own parent.
CScript* Script_Find_Parent(const char* name) {
  CCode* child = CodeOf(Script_Find(name));
  if (!child || !child->m_pVM) return nullptr;
  for (int i = Script_Main_number - 1; i >= 0; --i) {
    CCode* code = CodeOf(i);
    if (code && code->m_offset == 0 && code->m_pVM && code->m_pVM->m_pBuffer == child->m_pVM->m_pBuffer)
      return Script_Main_items[i];
  }
  return nullptr;
}

// Looks from the front, unlike Script_Find, so the lowest index wins. Compiled scripts have no
// CCode and are not found.
CScript* Script_FindCompileIndex(int codeIndex) {
  for (int i = 0; i < Script_Main_number; ++i) {
    CCode* code = CodeOf(i);
    if (code && code->m_CodeIndex == codeIndex) return Script_Main_items[i];
  }
  return nullptr;
}

bool Script_Exists(int index) { return g_scripts.Exists(index); }

CScript* Script_Data(int index) { return g_scripts.At(index); }

const char* Script_Name(int index) {
  CScript* s = Script_Data(index);
  return s && s->m_pName ? s->m_pName : "<undefined>";
}

int Script_Number() { return g_scripts.Number(); }

void FINALIZE_Script_Main() { Script_Free(); }

uint32_t g_numGlobalScripts = 0;
const uint8_t* g_pGlobalScripts = nullptr;

// Entries are 4 bytes each, so n = 3 is read at byte 12. The 0 for a bad n looks like a real code
// index, so callers keep n below g_numGlobalScripts.
uint32_t GlobalScript_CodeIndex(uint32_t n) {
  if (!g_pGlobalScripts || n >= g_numGlobalScripts) return 0;
  return ReadU32(g_pGlobalScripts + 4 * static_cast<size_t>(n));
}
