// shape_builtins.h -- the shape built-ins (points, lines, rectangles, round
// rectangles, triangles, circles, ellipses, arrows, buttons, health bars,
// paths) and the circle precision.
#pragma once

#include "engine/core/function_table.h"

// Adds the group's 32 rows to the function table, in their fixed order.
void ShapeBuiltins_Register();

// Draws the path of that index as line segments (relative to x, y unless
// absolute); answers false when no path has the index. Set by the path
// module; null means there are no paths.
extern bool (*g_DrawPathHook)(int path, float x, float y, bool absolute);
