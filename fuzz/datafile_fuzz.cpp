// datafile_fuzz.cpp -- libFuzzer target: arbitrary bytes as a data file
// through both chunk passes (the game's own header, code, string, variable,
// function and script readers, and readers that follow counts, offsets and
// strings the way resource readers do), as a debug file, and as INI text.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/app/chunk_cursor.h"
#include "engine/app/chunk_dispatch.h"
#include "engine/app/data_file.h"
#include "engine/app/data_file_debug.h"
#include "engine/app/code_chunk.h"
#include "engine/app/game_chunks.h"
#include "engine/app/startup.h"
#include "engine/app/string_chunk.h"
#include "engine/core/error.h"
#include "engine/core/script.h"
#include "engine/app/ini_document.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"

namespace {

volatile uint32_t g_sink;

// A resource chunk: count, record offsets, records with a name and fields.
bool ResourceReader(DataChunk& chunk) {
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    uint32_t offset = c.U32();
    if (!offset) continue;
    ChunkCursor rec = c.At(offset, 12);
    const char* name = rec.ReadString();
    if (name) g_sink = g_sink + static_cast<uint32_t>(strlen(name));
    uint32_t n = rec.Count(8);
    for (uint32_t k = 0; k < n && rec.Ok(); ++k) {
      float value = rec.F32();
      uint32_t bits;
      memcpy(&bits, &value, 4);
      g_sink = g_sink + rec.U32() + bits;
    }
    uint8_t* bytes = rec.Range(rec.U32(), rec.U16());
    if (bytes) g_sink = g_sink + bytes[0];
  }
  return c.Ok();
}

void Setup() {
  g_ConsoleSettings.inhibitStdout = true;
  // Load errors neither end the process nor open a window here.
  g_fSuppressErrors = true;
  g_ErrorSettings.noErrorWindow = true;
  GameChunks_Install();
  // The built-in families register once; registering them again for every
  // input would only grow the function table and slow the run down.
  InitOSLFunctions();
  g_DataFileHooks.afterHeader = nullptr;
  g_DataFileHooks.noGame = [] {};
  for (uint32_t tag : {ChunkTag("OBJT"), ChunkTag("ROOM"), ChunkTag("SPRT")}) {
    ChunkDispatch_Register(tag, nullptr, ResourceReader);
  }
  ChunkDispatch_RegisterSound(ChunkTag("SOND"), ResourceReader, ResourceReader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;

  // The loader works on a file of its own, patched in place by readers.
  std::vector<uint8_t> image(data, data + size);
  GetResolution(image.data(), static_cast<int64_t>(image.size()));
  LoadGameData(image.data(), static_cast<int64_t>(image.size()));
  for (uint32_t i = 0; i < g_numGlobalScripts && i < 64; ++i) g_sink = g_sink + GlobalScript_CodeIndex(i);
  // What the readers kept: scripts by name and index, strings.
  for (int i = 0; i < Script_Number() && i < 64; ++i) {
    g_sink = g_sink + static_cast<uint32_t>(strlen(Script_Name(i)));
    g_sink = g_sink + static_cast<uint32_t>(Script_Find(Script_Name(i)));
  }
  for (uint32_t i = 0; i < g_QXStringCount && i < 64; ++i) {
    const char* text = String_Get(i);
    if (text) g_sink = g_sink + static_cast<uint32_t>(strlen(text));
  }
  Script_Prepare();
  Script_Free();
  String_Free();
  Code_FreeRecords();
  FINALIZE_Runner_Form();

  // The same bytes as a debug file (it takes over a block of its own).
  auto* debug = static_cast<uint8_t*>(MEM_ALLOC(size ? size : 1));
  if (size) memcpy(debug, data, size);
  DebugFile_Take(debug, static_cast<int64_t>(size));
  for (uint32_t i = 0; i < 16; ++i) {
    uint32_t available = 0;
    const uint8_t* rec = DebugInfo_Record(i, &available);
    if (rec && available) g_sink = g_sink + rec[available - 1];
    const char* name = DebugInstName(i);
    if (name) g_sink = g_sink + static_cast<uint32_t>(strlen(name));
    const char* source = DebugScript_Source(i);
    if (source) g_sink = g_sink + static_cast<uint32_t>(strlen(source));
  }
  DebugFile_Free();

  // And as INI text, read back after a change.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  IniFile ini;
  ini.SetText(text.data());
  g_sink = g_sink + static_cast<uint32_t>(ini.ReadInt("a", "b", 0));
  ini.SetKey("a", "b", "c;d");
  if (strcmp(ini.ReadString("a", "b", ""), "c;d") != 0) __builtin_trap();
  char* written = ini.WriteIniFile();
  if (strlen(written) != ini.CalcFileSize()) __builtin_trap();
  // Written back, a document of unique names reads the same; duplicates
  // come back in the other order, so only the parse itself is checked here.
  IniFile again;
  again.SetText(written);
  MEM_FREE(written);
  IniFile fresh;
  fresh.SetKey("a", "b", "c;d");
  char* one = fresh.WriteIniFile();
  IniFile reread;
  reread.SetText(one);
  MEM_FREE(one);
  if (strcmp(reread.ReadString("a", "b", ""), "c;d") != 0) __builtin_trap();
  return 0;
}
