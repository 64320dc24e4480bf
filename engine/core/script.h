// script.h -- scripts: named code entries called with arguments and a result,
// the script table read from the data file, their preparation at start-up,
// calling a script by index and the lookups by name and index.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

struct CInstance;
struct CCode;
struct CStream;
struct CompiledFunctionEntry;
struct DynamicArrayOfRValue;

struct CScript {
  CScript() = default;
  explicit CScript(const char* name);  // a script with its own copy of name
  virtual ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Binds the script to its code; false when it cannot be bound. Compiled
  // scripts without a row of the link record are bound to no code.
  bool Compile();
  CCode* GetCode() const { return m_pCode; }
  // The source text in the text-only mode, else "".
  const char* GetText() const { return m_pSource ? m_pSource : ""; }
  void Free() { delete this; }

  CStream* m_text = nullptr;  // older data format; never filled
  CCode* m_pCode = nullptr;   // bytecode mode
  const CompiledFunctionEntry* m_pFunc = nullptr;  // compiled mode
  int32_t m_CodeIndex = -1;
  char* m_pSource = nullptr;  // text-only mode: copy of the source text
  const char* m_pName = nullptr;
  int32_t m_extra = 0;        // copied from sub-function records
  bool m_ownsName = false;
};

// The script table: index n is function id FUNCTION_ID_SCRIPT + n.
extern CScript**& Script_Main_items;
extern char**& Script_Main_names;
extern int& Script_Main_number;

// Sub-functions of the code table, appended to the scripts after the
// script chunk's own: {name, code index, extra value}.
struct SubFunctionRecord {
  const char* name;
  int32_t codeIndex;
  int32_t extra;
};
extern SubFunctionRecord* g_pSubFunctions;
extern int g_nSubFunctions;

// The arguments of the running script call.
extern RValue* Argument;
extern int g_ArgumentCount;

// Deletes every script and the tables.
void Script_Init();
// Sizes the table for count scripts of the chunk plus the sub-functions and
// appends the sub-functions after them.
void Script_Table_Begin(int count);
// Puts a script read from the chunk at index (taking it over); null leaves
// the index empty.
void Script_Table_Set(int index, CScript* script);

bool Script_Prepare();
bool Script_Perform(int index, CInstance* self, CInstance* other, int argc, RValue* result, DynamicArrayOfRValue* args);
int Script_Find(const char* name);
CScript* Script_Find_Parent(const char* name);
CScript* Script_FindCompileIndex(int codeIndex);
bool Script_Exists(int index);
CScript* Script_Data(int index);
const char* Script_Name(int index);
int Script_Number();

void Script_Free();
void FINALIZE_Script_Main();

// The global initialisation scripts: code indices read in place from the data
// file ("GLOB"), which the second pass keeps.
extern uint32_t g_numGlobalScripts;
extern const uint8_t* g_pGlobalScripts;
uint32_t GlobalScript_CodeIndex(uint32_t n);  // 0 when n is not below the count
