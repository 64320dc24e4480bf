// number_text_fuzz.cpp -- libFuzzer target: arbitrary bytes as a number text
// (ToNumber), the number written back (ToString) and read again, and the
// bytes walked as UTF-8 code points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/script/js_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  double d = JS_StringToNumber(text, size);
  if (!std::isnan(d)) {
    char buffer[JS_NUMBER_TEXT_SIZE];
    const char* written = JS_NumberToString(d, buffer);
    double again = JS_StringToNumber(written);
    // Every number reads back from its text, -0 as 0.
    if (!(again == d) && !(d == 0.0 && again == 0.0)) __builtin_trap();
  }
  CCodepointIterator_UTF8 it(text, size);
  size_t steps = 0;
  while (!it.AtEnd()) {
    uint32_t cp = it.GetNext();
    if (cp > 0x10FFFF) __builtin_trap();
    ++steps;
  }
  if (steps > size || it.m_pos != size) __builtin_trap();
  return 0;
}
