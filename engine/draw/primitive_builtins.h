// primitive_builtins.h -- draw_primitive_begin/end and the draw_vertex forms:
// scripts build a point, line or triangle primitive vertex by vertex.
#pragma once

#include "engine/core/function_table.h"


// Adds the group's 9 rows to the function table, in their fixed order.
void PrimitiveBuiltins_Register();
