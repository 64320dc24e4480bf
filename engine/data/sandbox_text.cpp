// sandbox_text.cpp -- reading a script's file whole, save area first, as a
// terminated text for the parsers of INI and CSV files.
#include "engine/data/sandbox_text.h"

#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"

char* ReadSaveOrBundleText(const char* name, int* length) {
  int n = 0;
  unsigned char* block = nullptr;
  if (LoadSave::SaveFileExists(name))
    block = LoadSave::ReadSaveFile(name, &n);
  else if (LoadSave::BundleFileExists(name))
    block = LoadSave::ReadBundleFile(name, &n);
  if (!block) return nullptr;
  char* text = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(n) + 1));
  if (!text) {
    dbg_csol->Output("Not enough memory to read %s (%d bytes)\n", name, n);
    MEM_FREE(block);
    return nullptr;
  }
  memcpy(text, block, static_cast<size_t>(n));
  text[n] = '\0';
  MEM_FREE(block);
  if (length) *length = n;
  return text;
}
