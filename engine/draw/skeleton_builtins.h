// skeleton_builtins.h -- the skeleton animation built-ins (skeleton_* and
// draw_skeleton*) of the drawing family.
#pragma once

// The 30 rows, skeleton_animation_set .. skeleton_slot_data, each with its
// argument count and flag 1.
void InitSkeletonFunctions();
