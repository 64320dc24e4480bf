// window_builtins.h -- the window built-ins: full screen, caption, cursor,
// colour, size limits, position and size, the mouse in window and view
// coordinates, and the settings that do nothing on this platform.
#pragma once

#include "engine/core/function_table.h"

// Adds rows 25-67 of the drawing family (window_*), in their fixed order.
void Window_AddFunctions();

void QXOSL_window_set_caption(const char* text);

#define WINDOW_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
WINDOW_BUILTIN(window_set_fullscreen);
WINDOW_BUILTIN(window_get_fullscreen);
WINDOW_BUILTIN(window_set_caption);
WINDOW_BUILTIN(window_get_caption);
WINDOW_BUILTIN(window_set_cursor);
WINDOW_BUILTIN(window_get_cursor);
WINDOW_BUILTIN(window_set_size);
WINDOW_BUILTIN(window_set_position);
WINDOW_BUILTIN(window_get_x);
WINDOW_BUILTIN(window_get_y);
WINDOW_BUILTIN(window_get_width);
WINDOW_BUILTIN(window_get_height);
WINDOW_BUILTIN(window_get_visible_rects);
#undef WINDOW_BUILTIN
