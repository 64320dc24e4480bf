// value_helpers.h -- value makers shared by the tests: plain values of each
// kind, owned strings, object references, and the text form of a value.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"

namespace test_values {

// A value of the given kind with a raw 64-bit payload and no flags.
inline RValue Kind(uint32_t kind, int64_t payload = 0) {
  RValue v;
  v.v64 = payload;
  v.flags = 0;
  v.kind = kind;
  return v;
}
inline RValue Real(double d) {
  RValue v;
  RValue_SetReal(&v, d);
  return v;
}
inline RValue Undefined() { return Kind(VALUE_UNDEFINED); }
inline RValue Unset() { return Kind(VALUE_UNSET); }
inline RValue Bool(double d) {
  RValue v = Real(d);
  v.kind = VALUE_BOOL;
  return v;
}
inline RValue Int32(int32_t i) {
  RValue v = Kind(VALUE_INT32);
  v.v32 = i;
  return v;
}
inline RValue Int64(int64_t i) { return Kind(VALUE_INT64, i); }
inline RValue Ptr(uintptr_t address) { return Kind(VALUE_PTR, static_cast<int64_t>(address)); }
// A value referring to o (no count is taken).
inline RValue ObjectValue(QXObjectBase* o) {
  RValue v;
  v.pObj = o;
  v.flags = 0;
  v.kind = VALUE_OBJECT;
  return v;
}
// A string value; the caller releases it with FREE_RValue.
inline RValue Str(const char* text) {
  RValue v = Undefined();
  QXCreateString(&v, text);
  return v;
}

// The text form of v through STRING_RValue, starting from a small buffer so
// that growth is exercised; checks the cursor the writer hands back.
inline std::string Text(const RValue& v) {
  int capacity = 16;
  char* buffer = static_cast<char*>(MEM_ALLOC(16));
  buffer[0] = '\0';
  char* cursor = buffer;
  STRING_RValue(&cursor, &buffer, &capacity, &v);
  EXPECT_EQ(strlen(buffer), static_cast<size_t>(cursor - buffer));
  EXPECT_LT(static_cast<size_t>(cursor - buffer), static_cast<size_t>(capacity));
  std::string s(buffer);
  MEM_FREE(buffer);
  return s;
}

}  // namespace test_values
