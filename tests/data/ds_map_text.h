// ds_map_text.h -- the container text of a map written by hand, to read
// into maps and to hold their written text against.
#pragma once

#include <cstdint>
#include <string>

#include "ds_fixture.h"

namespace dstest {

// Little-endian hexadecimal of the text form: version 402, count, then each
// key record and value record (kind word, then the double of a real, the 4
// bytes of an int32, the 8 of an int64, or a string's length and bytes).
struct HexText {
  std::string text;
  void Bytes(const void* p, size_t n) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < n; ++i) {
      unsigned char b = static_cast<const unsigned char*>(p)[i];
      text += kDigits[b >> 4];
      text += kDigits[b & 15];
    }
  }
  void Int(int32_t i) { Bytes(&i, 4); }
  void Record(const V& v) {
    Int(int32_t(v.v.kind));
    if (v.v.kind == VALUE_STRING) {
      Int(v.v.pRefString->m_size);
      Bytes(v.v.pRefString->m_thing, size_t(v.v.pRefString->m_size));
    } else if (v.v.kind == VALUE_INT32) {
      Int(v.v.v32);
    } else {
      Bytes(&v.v.v64, 8);  // real or int64
    }
  }
};

}  // namespace dstest
