// qx_value_helpers.h -- makers of compiled-code values (QXRValue) shared by
// the tests: numbers, texts, booleans, whole numbers and undefined.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/qx_rvalue.h"

namespace test_qx {

inline QXRValue Num(double d) { return QXRValue(d); }
inline QXRValue Undef() { return QXRValue(); }
inline QXRValue Str(const char* text) {
  QXRValue v;
  QXCreateString(&v, text);
  return v;
}
inline QXRValue Str(const std::string& text) { return Str(text.c_str()); }
inline QXRValue Bool(bool b) {
  QXRValue v;
  v.val = b ? 1.0 : 0.0;
  v.kind = VALUE_BOOL;
  return v;
}
inline QXRValue Int32(int32_t i) {
  QXRValue v;
  v.v64 = 0;
  v.v32 = i;
  v.kind = VALUE_INT32;
  return v;
}
inline QXRValue Int64(int64_t i) {
  QXRValue v;
  v.v64 = i;
  v.kind = VALUE_INT64;
  return v;
}

}  // namespace test_qx
