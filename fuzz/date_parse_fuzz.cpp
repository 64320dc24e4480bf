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
  if (std::isnan(t)) __builtin_trap();  // every text gives a number
  std::string iso;
  if (JS_DateISOText(JS_Date_TimeClip(t), &iso)) {
    if (iso.size() < 24 || iso.back() != 'Z') __builtin_trap();
    // Four-digit years read back exactly.
    if (iso[0] >= '0' && iso[0] <= '9' && JS_DateParseText(iso.c_str(), iso.size()) != JS_Date_TimeClip(t))
      __builtin_trap();
  }
  return 0;
}
