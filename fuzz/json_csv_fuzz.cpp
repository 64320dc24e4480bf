// json_csv_fuzz.cpp -- libFuzzer target: arbitrary bytes as the text of
// json_decode (with the map it makes encoded again and destroyed) and as the
// lines of a CSV file filled into a grid.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/data/csv_loader.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_native.h"
#include "engine/data/ds_tables.h"
#include "engine/data/json_convert.h"

namespace {

volatile size_t g_sink;

void Json(const std::string& text) {
  int map = JSON_DecodeText(text.c_str());
  if (map < 0) return;
  char* json = nullptr;
  DSMapToJSON(map, &json);
  if (json) {
    g_sink = g_sink + strlen(json);
    // What the engine writes, it reads back.
    int again = JSON_DecodeText(json);
    if (again < 0) __builtin_trap();
    DestroyDsMap(again);
  }
  MEM_FREE(json);
  DestroyDsMap(map);
}

void Csv(const std::string& text) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  int rows = _CountLinesInText(copy.data());
  if (rows <= 0 || rows > 4096) return;
  char** lines = _BuildLineList(copy.data(), rows);
  int columns = _GetNumEntriesInLine(lines[0]);
  if (columns <= 4096) {
    int grid = QXOSL_ds_grid_create(columns, rows);
    if (grid >= 0) {
      _PopulateDSGrid(lines, rows, grid);
      DS_AutoMutex lock;
      delete thegrids.slots[grid];
      thegrids.slots[grid] = nullptr;
    }
  }
  MEM_FREE(lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    g_ConsoleSettings.inhibitStdout = true;
    g_fSuppressErrors = true;
    g_ErrorSettings.noErrorWindow = true;
    return true;
  }();
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Json(text);
  Csv(text);
  return 0;
}
