// code_debug.cpp -- the code entries' debug tables and their bounded reads.
#include "engine/core/code_debug.h"

#include <cstring>

uint8_t* g_pDEBUGBaseAddress = nullptr;
const uint8_t* g_ppDebugInfo = nullptr;
uint32_t g_DebugInfoCount = 0;
const uint8_t* g_ppDebugInstNames = nullptr;
uint32_t g_DebugInstNameCount = 0;
const uint8_t* g_ppDebugScript = nullptr;
uint32_t g_DebugScriptCount = 0;
uint32_t g_DebugImageLength = 0;

namespace {

uint32_t Entry(const uint8_t* table, uint32_t n) {
  uint32_t v;
  memcpy(&v, table + 4 * static_cast<size_t>(n), 4);
  return v;
}

const char* TextAt(uint32_t offset) {
  if (!g_pDEBUGBaseAddress || offset == 0 || offset >= g_DebugImageLength) return nullptr;
  const char* text = reinterpret_cast<const char*>(g_pDEBUGBaseAddress + offset);
  return memchr(text, 0, g_DebugImageLength - offset) ? text : nullptr;
}

}  // namespace

void CodeDebug_SetTable(const uint8_t** slot, uint32_t* countSlot, const uint8_t* table, uint32_t count,
                        uint8_t* image, uint32_t length) {
  *slot = table;
  *countSlot = count;
  g_pDEBUGBaseAddress = image;
  g_DebugImageLength = length;
}

void CodeDebug_Clear() {
  g_pDEBUGBaseAddress = nullptr;
  g_DebugImageLength = 0;
  g_ppDebugInfo = g_ppDebugInstNames = g_ppDebugScript = nullptr;
  g_DebugInfoCount = g_DebugInstNameCount = g_DebugScriptCount = 0;
}

const uint8_t* DebugInfo_Record(uint32_t n, uint32_t* available) {
  if (available) *available = 0;
  if (!g_ppDebugInfo || n >= g_DebugInfoCount) return nullptr;
  uint32_t offset = Entry(g_ppDebugInfo, n);
  if (offset == 0 || offset >= g_DebugImageLength) return nullptr;
  if (available) *available = g_DebugImageLength - offset;
  return g_pDEBUGBaseAddress + offset;
}

const char* DebugInstName(uint32_t n) {
  if (!g_ppDebugInstNames || n >= g_DebugInstNameCount) return nullptr;
  return TextAt(Entry(g_ppDebugInstNames, n));
}

const char* DebugScript_Source(uint32_t n) {
  if (!g_ppDebugScript || n >= g_DebugScriptCount) return nullptr;
  uint32_t record = Entry(g_ppDebugScript, n);
  if (record == 0 || record >= g_DebugImageLength || g_DebugImageLength - record < 4) return nullptr;
  uint32_t source;
  memcpy(&source, g_pDEBUGBaseAddress + record, 4);
  return TextAt(source);
}
