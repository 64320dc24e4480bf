// buffer_argument.h -- the buffer a built-in's argument names, for the
// built-ins of other families that take buffer ids: a bad id is the fatal
// "Illegal Buffer Index" error of the buffer built-ins.
#pragma once

#include "engine/core/error.h"
#include "engine/data/buffer_table.h"

inline IBuffer* BufferArgument(RValue* args, int i) {
  int id = QXGetInt32(args, i);
  IBuffer* b = GetIBuffer(id);
  if (!b) QXError("Illegal Buffer Index %d", id);
  return b;
}
