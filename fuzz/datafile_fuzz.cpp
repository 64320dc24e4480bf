// datafile_fuzz.cpp -- libFuzzer target: arbitrary bytes as a game's data file,
// read as the program reads one (the start-up initialisation and every chunk
// reader it installs, both passes, the preparation of the game) and dropped
// as the program drops a game before the next, so that whatever one input
// leaves behind meets the next; then the same bytes as a debug file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/app/startup.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/data_file_debug.h"

namespace {

volatile uint32_t g_sink;

void Setup() {
  g_ConsoleSettings.inhibitStdout = true;
  // Load errors neither end the process nor open a window here.
  g_fSuppressErrors = true;
  g_ErrorSettings.noErrorWindow = true;
}

// What the program does with a game file once it is read: the first pass,
// the second, and the preparation when the load succeeded.
void LoadAsTheProgramDoes(std::vector<uint8_t>& image) {
  Init();
  g_DataFileHooks.noGame = [] {};
  GetResolution(image.data(), static_cast<int64_t>(image.size()));
  if (LoadGameData(image.data(), static_cast<int64_t>(image.size()))) {
    Variable_Global_Init();
    PrepareGame();
  }
  // Between games the program finalises every module.
  Quit();
}

void ReadAsDebugFile(const uint8_t* data, size_t size) {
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  // The loader works on a file of its own, patched in place by readers.
  std::vector<uint8_t> image(data, data + size);
  LoadAsTheProgramDoes(image);
  ReadAsDebugFile(data, size);
  return 0;
}
