// code_entry.cpp -- constructing code entries, the list of all entries, the
// code-entry table of rooms and running an entry.
#include "engine/core/code_entry.h"

#include <cstring>

#include "engine/core/code_debug.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/game_format.h"
#include "engine/core/link_record.h"
#include "engine/core/memory_manager.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/profiler.h"
#include "engine/core/script.h"

CodeRecord* g_pCodeRecords = nullptr;
uint32_t g_CodeRecordCount = 0;
bool g_CodeRecordsNew = false;
CCode* g_pFirstCode = nullptr;
int g_TotalCodeBlocks = 0;
CCode** g_ppCodeEntries = nullptr;
int g_nCodeEntries = 0;
int g_nCodeCurrEntry = 0;
CodeHooks g_CodeHooks;
uint64_t g_CodeGeneration = 0;

namespace {
const char kEmptyText[] = "";
}

VMBuffer::~VMBuffer() {
  ++g_CodeGeneration;
  while (VMCodeContext* c = m_pContexts) {
    m_pContexts = c->next;
    delete c;
  }
  MEM_FREE(m_pConvertedBuffer);
  MEM_FREE(m_pJumpBuffer);
  MEM_FREE(m_pDepths);
  MEM_FREE(m_pHandlerChecks);
  MEM_FREE(m_pShapes);
  if (m_ownsBuffer) MEM_FREE(m_pBuffer);
}

CCode::CCode(int index, bool flag) {
  RValue_SetReal(&m_value, 0.0);
  m_CodeIndex = index;
  if (g_fQXC) {
    // The load bound the compiled code only to the data file it was built
    // from, whose entry n is row n by name (LinkRecord_BindDataFile).
    m_pFunc = LinkRecord_Row(index);
    m_pName = m_pFunc ? m_pFunc->pName : nullptr;
    m_str = kEmptyText;
  } else if (index < 0 || static_cast<uint32_t>(index) >= g_CodeRecordCount || !g_pCodeRecords) {
    m_str = kEmptyText;
  } else {
    const CodeRecord& record = g_pCodeRecords[index];
    m_pName = record.name;
    m_str = DebugScript_Source(static_cast<uint32_t>(index));
    m_pVM = new VMBuffer;
    m_pVM->m_size = static_cast<int32_t>(record.length);
    m_pVM->m_numLocalVars = record.locals;
    m_pVM->m_numArguments = record.argumentWord;
    m_pVM->m_pBuffer = record.bytecode;
    if (g_CodeRecordsNew) {
      m_locals = record.locals;
      m_offset = static_cast<int32_t>(record.subFunctionOffset);
      m_args = record.argumentWord & 0x1FFF;
      m_flags = record.argumentWord >> 13;
    }
    uint32_t available = 0;
    const uint8_t* debug = DebugInfo_Record(static_cast<uint32_t>(index), &available);
    if (debug && available >= 4) {
      uint32_t count = static_cast<uint32_t>(debug[0]) | static_cast<uint32_t>(debug[1]) << 8 |
                       static_cast<uint32_t>(debug[2]) << 16 | static_cast<uint32_t>(debug[3]) << 24;
      // The table must lie within the debug file.
      if (count <= (available - 4) / 4) {
        m_pVMDebugInfo = new VMBuffer;
        m_pVMDebugInfo->m_size = static_cast<int32_t>(4 * count);
        m_pVMDebugInfo->m_pBuffer = const_cast<uint8_t*>(debug + 4);
      }
    }
  }
  m_pCode = m_str;
  m_kind = flag ? CODE_KIND_CODE_ALT : CODE_KIND_CODE;
  if (index >= 0) {
    m_pNext = g_pFirstCode;
    g_pFirstCode = this;
    ++g_TotalCodeBlocks;
  } else {
    m_notListed = true;
  }
}

CCode::~CCode() {
  ++g_CodeGeneration;
  if (!m_notListed) {
    for (CCode** link = &g_pFirstCode; *link; link = &(*link)->m_pNext) {
      if (*link == this) {
        *link = m_pNext;
        --g_TotalCodeBlocks;
        break;
      }
    }
  }
  FREE_RValue(&m_value);
  delete m_pVM;
  delete m_pVMDebugInfo;
}

int Code_CreateEntry(int index, bool flag) {
  if (g_nCodeCurrEntry == g_nCodeEntries) {
    int capacity = g_nCodeEntries == 0 ? g_nQXCode : (3 * g_nCodeEntries + 1) / 2;
    if (capacity <= g_nCodeEntries) capacity = g_nCodeEntries + 1;
    // A table that cannot grow keeps its entries; no entry is made.
    if (!MemoryManager::SetLength(&g_ppCodeEntries, sizeof(CCode*) * static_cast<size_t>(capacity), __FILE__, __LINE__))
      return 0;
    g_nCodeEntries = capacity;
  }
  CCode* code = nullptr;
  if (index != -1 && (g_fQXC || g_fCompiledToVM)) code = new CCode(index, flag);
  g_ppCodeEntries[g_nCodeCurrEntry] = code;
  return g_nCodeCurrEntry++;
}

CCode* Code_GetEntry(int position) {
  if (position < 0 || position >= g_nCodeCurrEntry) return nullptr;
  return g_ppCodeEntries[position];
}

namespace {

bool IsScriptRow(const CompiledFunctionEntry& entry) {
  return entry.pName && strncmp(entry.pName, "osl_Script_", 11) == 0;
}

// Runs an entry; bytecode gets argc values from args as its arguments.
bool Run(CInstance* self, CInstance* other, CCode* code, RValue* result, int argc, RValue* args) {
  Code_Error_Occured = false;
  if (!code) return true;
  if (code->m_kind == CODE_KIND_CODE || code->m_kind == CODE_KIND_CODE_ALT) {
    ProfileScope node(PROFILE_KIND_CODE, code->m_CodeIndex);
    if (code->m_pFunc) {
      // A script row run as code (a data file whose entry the program holds
      // as a script) is called as the script it is, without arguments;
      // called as an event it would read arguments that were never passed.
      if (code->m_pFunc->pFunc && IsScriptRow(*code->m_pFunc)) {
        QXRValue scriptResult;
        code->m_pFunc->Script()(self, other, scriptResult, 0, nullptr);
      } else if (code->m_pFunc->pFunc) {
        code->m_pFunc->Event()(self, other);
      }
    } else if (code->m_pVM && code->m_pVM->m_size > 0 && g_CodeHooks.runBytecode) {
      g_CodeHooks.runBytecode(self, other, code, result, argc, args);
    }
  } else if (code->m_kind == CODE_KIND_CONSTANT && result) {
    FREE_RValue(result);
    COPY_RValue(result, &code->m_value);
  }
  return true;
}

}  // namespace

bool ExecuteIt(CInstance* self, CInstance* other, CCode* code, RValue* result, int) {
  return Run(self, other, code, result, 0, nullptr);
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag) {
  return ExecuteIt(self, other, code, result, flag);
}

// Script_Perform has made the script's arguments current.
bool Code_Execute_Special(CInstance* self, CInstance* other, CCode* code, RValue* result, int) {
  return Run(self, other, code, result, g_ArgumentCount, Argument);
}

void FINALIZE_Code_Main() {}
