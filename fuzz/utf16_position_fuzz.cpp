// utf16_position_fuzz.cpp -- libFuzzer target: arbitrary bytes as a UTF-8
// text seen through its UTF-16 view. Every unit read by position agrees with
// the view, every unit range converts back to text whose view is exactly
// those units less each high surrogate that another unit than a low one
// follows, and the whole view reads back so.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/rvalue.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_string.h"

namespace {

// The view of a text equals units [start, start + count).
void CheckSame(const std::string& text, const uint16_t* units, int count) {
  C_UTF16String back(text.c_str(), text.size());
  if (back.count != count) __builtin_trap();
  if (count && memcmp(back.units, units, sizeof(uint16_t) * size_t(count)) != 0) __builtin_trap();
}

// Units [start, start + count) as they come back from text: a high
// surrogate followed by anything but a low one is dropped.
std::vector<uint16_t> Kept(const uint16_t* units, int count) {
  std::vector<uint16_t> kept;
  for (int i = 0; i < count; ++i) {
    const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
    if (high && i + 1 < count && !(units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)) continue;
    kept.push_back(units[i]);
  }
  return kept;
}

void CheckKept(const std::string& text, const uint16_t* units, int count) {
  std::vector<uint16_t> kept = Kept(units, count);
  CheckSame(text, kept.data(), static_cast<int>(kept.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text ends at a zero byte, as the layer's texts do.
  std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  C_UTF16String view(text.c_str(), text.size());
  if (view.count < 0 || size_t(view.count) > 2 * text.size()) __builtin_trap();
  RValue value;
  RValue_SetUndefined(&value);
  QXCreateString(&value, text.c_str());
  for (int p = 0; p < view.count && p < 64; ++p)
    if (UTF8_get_U16_at_pos(&value, p) != view.units[p]) __builtin_trap();
  if (UTF8_get_U16_at_pos(&value, view.count) != 0 || UTF8_get_U16_at_pos(&value, -1) != 0) __builtin_trap();
  FREE_RValue(&value);
  // The whole view, and ranges chosen by the input's first bytes.
  CheckKept(JS_UTF16ToUTF8(view.units, view.count), view.units, view.count);
  for (size_t i = 0; i + 1 < size && i < 16; i += 2) {
    int start = view.count ? data[i] % (view.count + 1) : 0;
    int count = data[i + 1] % (view.count + 2);
    RValue piece;
    view.ToUTF8(&piece, start, count);
    int expected = count < view.count - start ? count : view.count - start;
    std::string got = JS_StringText(&piece);
    FREE_RValue(&piece);
    // A range that splits a pair ends or starts with a lone surrogate,
    // which reads back as itself.
    CheckKept(got, view.units + start, expected);
  }
  return 0;
}
