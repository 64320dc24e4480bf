// family_3d_rows.h -- a row of the 3D family's registration, and adding a
// run of rows in order.
#pragma once

#include <cstddef>

#include "engine/core/function_table.h"

struct Family3DRow {
  const char* name;
  TRoutine function;
  int arguments;
};

template <size_t N>
void Family3D_AddRows(const Family3DRow (&rows)[N], bool flag = true) {
  for (const Family3DRow& row : rows) Function_Add(row.name, row.function, row.arguments, flag);
}
