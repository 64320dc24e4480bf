// base64_fuzz.cpp -- libFuzzer target: arbitrary text through base64_decode's
// reading; the result never holds a zero byte and fits its buffer, and the
// encoding of any bytes decodes back to them up to their first zero byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/services/text_digests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string decoded = Base64TextOf(text.c_str());
  if (decoded.size() > 3 * strlen(text.c_str()) / 4 + 3 || decoded.find('\0') != std::string::npos)
    __builtin_trap();
  std::string encoded = Base64Of(text.data(), text.size());
  if (Base64TextOf(encoded.c_str()) != std::string(text.c_str())) __builtin_trap();
  return 0;
}
