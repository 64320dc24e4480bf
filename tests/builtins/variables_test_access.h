// variables_test_access.h -- reading and writing built-in variables by name
// through the table, as compiled code does by id.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/builtins/variables_registration.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/object/instance.h"

namespace var_test {

// Fills the table on first use, so a test need not register it. An unknown name is reported as a
// failure, but the test goes on and -1 is passed to the caller.
inline int Id(const char* name) {
  if (builtin_numb == 0) INITIALIZE_Variable_BuiltIn();
  int id = Variable_BuiltIn_Find(name);
  EXPECT_GE(id, 0) << name;
  return id;
}
inline bool Set(CInstance* self, const char* name, double v, int index = ARRAY_INDEX_NONE) {
  RValue value;
  RValue_SetReal(&value, v);
  return Variable_SetValue_Direct(static_cast<QXObjectBase*>(self), Id(name), index, &value);
}
// The local string is freed after the write, so a variable that keeps text must hold it
// independently of this value.
inline bool SetText(CInstance* self, const char* name, const char* text) {
  RValue value;
  RValue_SetUndefined(&value);
  QXCreateString(&value, text);
  bool ok = Variable_SetValue_Direct(static_cast<QXObjectBase*>(self), Id(name), ARRAY_INDEX_NONE, &value);
  FREE_RValue(&value);
  return ok;
}
// The value read (undefined when the getter wrote nothing); the caller frees.
inline RValue GetValue(CInstance* self, const char* name, int index = ARRAY_INDEX_NONE) {
  RValue value;
  RValue_SetUndefined(&value);
  Variable_GetValue_Direct(static_cast<QXObjectBase*>(self), Id(name), index, &value);
  return value;
}
// A getter that wrote nothing leaves undefined, which fails the kind check and returns -99999, so
// a missing value can't pass for 0.
inline double Get(CInstance* self, const char* name, int index = ARRAY_INDEX_NONE) {
  RValue v = GetValue(self, name, index);
  EXPECT_EQ(RValue_Kind(&v), VALUE_REAL) << name;
  double d = RValue_Kind(&v) == VALUE_REAL ? v.val : -99999;
  FREE_RValue(&v);
  return d;
}
inline std::string GetText(CInstance* self, const char* name, int index = ARRAY_INDEX_NONE) {
  RValue v = GetValue(self, name, index);
  EXPECT_EQ(RValue_Kind(&v), VALUE_STRING) << name;
  // Copies the characters out before the value is freed; a wrong kind or a null string pointer
  // gives an empty string.
  std::string s = RValue_Kind(&v) == VALUE_STRING && v.pRefString && v.pRefString->m_thing ? v.pRefString->m_thing : "";
  FREE_RValue(&v);
  return s;
}

}  // namespace var_test
