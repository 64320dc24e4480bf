// container_text_fuzz.cpp -- libFuzzer target: arbitrary text as the text form
// of a container; byte 0 picks the kind (low three bits) and the older
// reading (bit 3). A text that reads is written again and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/data/ds_family.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_priority.h"
#include "engine/data/ds_queue.h"
#include "engine/data/ds_stack.h"

namespace {

// Reads text into a fresh container; one that reads goes through its own
// writer into a second container, which must read its text.
template <typename Container, typename... Made>
void ReadWriteRead(const char* text, bool legacy, Made... made) {
  Container first(made...);
  if (!first.ReadFromString(text, legacy)) return;
  char* written = nullptr;
  first.WriteToString(&written);
  Container second(made...);
  if (!second.ReadFromString(written, false)) __builtin_trap();
  MEM_FREE(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  bool legacy = (data[0] & 8) != 0;
  switch (data[0] & 7) {
    case 0: ReadWriteRead<CDS_List>(text.c_str(), legacy); break;
    case 1: ReadWriteRead<CDS_Map>(text.c_str(), legacy); break;
    case 2: ReadWriteRead<CDS_Stack>(text.c_str(), legacy); break;
    case 3: ReadWriteRead<CDS_Queue>(text.c_str(), legacy); break;
    case 4: ReadWriteRead<CDS_Priority>(text.c_str(), legacy); break;
    default: ReadWriteRead<CDS_Grid>(text.c_str(), legacy, 1, 1); break;
  }
  // Nested containers the texts made live in the tables.
  FreeAllDataStructures();
  return 0;
}
