// colour_builtins.h -- the draw colour and alpha, colour building and taking
// apart, blend, colour-write and alpha-test switches and target clearing.
#pragma once

#include <cstdint>
#include "engine/core/function_table.h"


// Adds the group's 36 rows to the function table, in their fixed order.
void ColourBuiltins_Register();

// Direct entry points for compiled code (draw_set_colour and draw_set_alpha
// have theirs in the renderer, engine/gfx/draw.h).
int32_t QXOSL_make_color_rgb(int32_t red, int32_t green, int32_t blue);
int32_t QXOSL_color_get_red(int32_t colour);
int32_t QXOSL_color_get_green(int32_t colour);
int32_t QXOSL_color_get_blue(int32_t colour);
void QXOSL_draw_set_blend_mode(int32_t mode);
