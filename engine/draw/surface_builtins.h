// surface_builtins.h -- the surface built-ins: creating, resizing, freeing
// and targeting surfaces, drawing them, reading their pixels, saving them as
// PNG files and copying between them, plus the corner-marking switch.
#pragma once

#include "engine/core/function_table.h"

// Row 209 of the drawing family: shader_enable_corner_id.
void InitCornerIdFunction();
// Rows 245-273 of the drawing family: surface_* and draw_surface*.
void InitSurfaceFunctions();

// Makes the surface the main drawing target (slot 0); compiled code's entry.
bool QXOSL_surface_set_target(int id);

#define SURFACE_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
SURFACE_BUILTIN(surface_create);
SURFACE_BUILTIN(surface_create_special);
SURFACE_BUILTIN(SurfaceCreateEmpty);
SURFACE_BUILTIN(surface_resize);
SURFACE_BUILTIN(surface_free);
SURFACE_BUILTIN(surface_exists);
SURFACE_BUILTIN(surface_get_width);
SURFACE_BUILTIN(surface_get_height);
SURFACE_BUILTIN(surface_get_texture);
SURFACE_BUILTIN(surface_set_target);
SURFACE_BUILTIN(surface_set_target_ext);
SURFACE_BUILTIN(surface_reset_target);
SURFACE_BUILTIN(surface_save);
SURFACE_BUILTIN(surface_save_part);
SURFACE_BUILTIN(surface_getpixel);
SURFACE_BUILTIN(surface_getpixel_ext);
SURFACE_BUILTIN(surface_copy);
SURFACE_BUILTIN(surface_copy_part);
SURFACE_BUILTIN(draw_surface);
SURFACE_BUILTIN(draw_surface_stretched);
SURFACE_BUILTIN(draw_surface_part);
#undef SURFACE_BUILTIN
