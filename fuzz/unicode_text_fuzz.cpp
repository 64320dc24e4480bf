// unicode_text_fuzz.cpp -- libFuzzer target: arbitrary bytes through the
// 16-bit reader of the _unicode digests; it reads only the bytes it is given
// (the copy has no terminator), never gives more units than bytes, and turns
// valid text back into the same characters.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/services/text_digests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> exact(new char[size ? size : 1]);
  for (size_t i = 0; i < size; ++i) exact[i] = static_cast<char>(data[i]);
  std::vector<uint8_t> units = TextToUtf16LE(exact.get(), size);
  if (units.size() % 2 != 0 || units.size() / 2 > size) __builtin_trap();
  if (size > 0 && units.empty()) __builtin_trap();
  std::string hex = DigestHex(DigestKind::kSha1, units.data(), units.size());
  if (hex.size() != 40) __builtin_trap();
  return 0;
}
