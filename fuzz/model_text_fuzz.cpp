// model_text_fuzz.cpp -- libFuzzer target: arbitrary bytes as a legacy 3D
// model in the "100" text format, read whole (the file form) and from a byte
// buffer whose used size ends early (the buffer form); a model that loads
// writes a text that loads again into the same text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/draw/model_3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // Exactly the bytes given, with no terminator after them.
  std::vector<char> bytes(data, data + size);
  C3D_Model model;
  if (model.ReadText(bytes.data(), bytes.size())) {
    const std::string text = model.Text(true);
    C3D_Model again;
    if (!again.ReadText(text.data(), text.size())) __builtin_trap();
    if (again.Text(true) != text) __builtin_trap();
    if (again.Entries().size() != model.Entries().size()) __builtin_trap();
  }
  // The buffer form reads only up to the used size.
  if (size == 0) return 0;
  auto* memory = new uint8_t[size];
  std::memcpy(memory, data, size);
  const int buffer = AllocateIBuffer(memory, static_cast<int>(size), false);
  if (buffer >= 0) {
    GetIBuffer(buffer)->m_UsedSize = static_cast<int32_t>(size / 2);
    const int id = GR_3DM_Create();
    const bool loaded = GR_3DM_LoadFromBuffer(id, buffer);
    C3D_Model half;
    if (loaded != half.ReadText(reinterpret_cast<const char*>(data), size / 2)) __builtin_trap();
    GR_3DM_Destroy(id);
    FreeIBuffer(buffer);
  }
  delete[] memory;
  return 0;
}
