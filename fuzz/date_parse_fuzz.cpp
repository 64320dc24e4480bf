// date_parse_fuzz.cpp -- libFuzzer target: arbitrary bytes as a date text
// (Date.parse), the time value written as ISO text when it is a time, and
// that text read back to the same time value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/script/js_date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  double t = JS_DateParseText(reinterpret_cast<const char*>(data), size);
  // Every text gives NaN or a time value: whole milliseconds within the range.
  if (!std::isnan(t) && (t != std::floor(t) || std::fabs(t) > 8.64e15)) __builtin_trap();
  std::string iso;
  if (JS_DateISOText(t, &iso)) {
    if (iso.size() < 24 || iso.back() != 'Z') __builtin_trap();
    // The ISO text, extended years included, reads back exactly.
    if (JS_DateParseText(iso.c_str(), iso.size()) != t) __builtin_trap();
  }
  return 0;
}
