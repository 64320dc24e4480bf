// motion_builtins.h -- the game built-ins that place and move the calling
// instance and measure its distance to a point or to other instances.
#pragma once

struct CInstance;

// Registers the family's placement, movement and distance rows, in their
// fixed order, with Function_AddRows.
void MotionBuiltins_Register();

// A random whole position low + 0 .. range - 1 (one draw of the generator);
// a range of 0 or less has only its low bound.
float Motion_RandomCoordinate(int low, int range);
// Distance between the bounding boxes of a and b, 0 when they touch or
// overlap; 1000000 when a is null, is b, or is not live.
float Motion_BoxDistance(CInstance* a, CInstance* b);

// Direct forms for compiled code.
bool QXOSL_place_free(CInstance* self, float x, float y);
void QXOSL_move_snap(CInstance* self, float hsnap, float vsnap);
void QXOSL_motion_set(CInstance* self, float direction, float speed);
