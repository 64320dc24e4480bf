// unicode_text_fuzz.cpp -- libFuzzer target: arbitrary bytes, cut at their
// first zero and terminated, through the 16-bit reader of the _unicode
// digests; it reads nothing past the terminator (the copy is exactly sized),
// gives one unit per character and never more units than bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/utf8.h"
#include "engine/services/text_digests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> exact(new char[size + 1]);
  for (size_t i = 0; i < size; ++i) exact[i] = static_cast<char>(data[i]);
  exact[size] = '\0';
  const size_t length = std::strlen(exact.get());
  std::vector<uint8_t> units = TextToUtf16LE(exact.get());
  if (units.size() % 2 != 0 || units.size() / 2 > length) __builtin_trap();
  if (units.size() / 2 != static_cast<size_t>(utf8_strlen(exact.get()))) __builtin_trap();
  std::string hex = DigestHex(DigestKind::kSha1, units.data(), units.size());
  if (hex.size() != 40) __builtin_trap();
  return 0;
}
