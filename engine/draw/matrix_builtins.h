// matrix_builtins.h -- matrices as script arrays: reading and writing the
// renderer's matrices, building and multiplying matrices, a script-side
// matrix stack, and spheres tested against the last frustum built.
#pragma once

#include "engine/gfx/matrix.h"

constexpr int kMatrixStackTop = 50;  // highest slot of the matrix stack

extern qxMatrix g_matstack[kMatrixStackTop + 1];
extern int g_matstacktop;
// Planes (a, b, c, d): left, right, top, bottom, near, far.
extern float g_Frustrum[6][4];

// matrix_get .. frustum_test_sphere (12 rows, both generations).
void Matrix_RegisterFunctions();
// The six matrix_stack_ rows (second generation).
void Matrix_RegisterStackFunctions();
// Slot 0 the identity, the top at slot 0.
void Matrix_StackReset();
