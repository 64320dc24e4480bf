// argument_count.h -- the guard of built-ins that read a fixed number of
// arguments: the call path does not check a row's count, so a call with
// fewer arguments is refused with a script error instead of reading past them.
#pragma once

#include "engine/core/error.h"

inline bool Builtin_HasArguments(int argc, int wanted, const char* name) {
  if (argc >= wanted) return true;
  QXError("%s :: takes %d arguments", name, wanted);
  return false;
}
