// shape_builtins.h -- the shape built-ins (points, lines, rectangles, round
// rectangles, triangles, circles, ellipses, arrows, buttons, health bars,
// paths) and the circle precision.
#pragma once

#include "engine/core/function_table.h"


// Adds the group's 32 rows to the function table, in their fixed order.
void ShapeBuiltins_Register();

