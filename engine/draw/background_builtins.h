// background_builtins.h -- the background drawing built-ins (draw_background*):
// a background resource in first-generation data, frame 0 of the sprite of
// that index in second-generation data.
#pragma once

// Rows draw_background .. draw_background_tiled_ext of the drawing family.
void InitBackgroundDrawFunctions();
