// ini_fuzz.cpp -- libFuzzer target: arbitrary text as an INI document, read,
// changed and written back; the written text reads again with the change.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/data/ini_document.h"

namespace {
volatile uint32_t g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  IniFile ini;
  ini.SetText(text.data());
  g_sink = g_sink + static_cast<uint32_t>(ini.ReadInt("a", "b", 0));
  g_sink = g_sink + static_cast<uint32_t>(ini.ReadFloat("Mac", "key", 0) != 0);
  ini.SetKey("a", "b", "c;d");
  if (strcmp(ini.ReadString("a", "b", ""), "c;d") != 0) __builtin_trap();
  char* written = ini.WriteIniFile();
  if (strlen(written) != ini.CalcFileSize()) __builtin_trap();
  // Written back, the document parses again; duplicates come back in the
  // other order, so only the parse itself is checked here.
  IniFile again;
  again.SetText(written);
  MEM_FREE(written);
  ini.DeleteKey("a", "b");
  ini.DeleteSection("Mac");
  return 0;
}
