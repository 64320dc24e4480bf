// builtin_by_name.h -- calls a registered built-in by its name with number
// arguments, as a script's call would reach it, and answers its number.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"

struct CInstance;

namespace testsupport {

// The built-in's answer when it is a number, else -12345; the name must be
// registered (a test failure otherwise). self is also other.
inline double CallNumberBuiltin(const char* name, std::initializer_list<double> args, CInstance* self = nullptr) {
  std::vector<RValue> a;
  for (double d : args) {
    RValue v;
    RValue_SetReal(&v, d);
    a.push_back(v);
  }
  int id = -1;
  EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  if (id >= 0) the_functions[id].function(result, self, self, static_cast<int>(a.size()), a.data());
  const double answer = result.kind == VALUE_REAL ? result.val : -12345;
  FREE_RValue(&result);
  return answer;
}

}  // namespace testsupport
