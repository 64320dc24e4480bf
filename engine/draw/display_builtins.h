// display_builtins.h -- the display and window group of the drawing family:
// display queries and (fixed) settings, frame timing switches, automatic
// drawing, screenshots into the save area and pixel read-back.
#pragma once

#include <cstdint>

#include "engine/core/function_table.h"

// Registers rows 1-71 of the drawing family: display_*, draw_enable_drawevent,
// window_*, screen_save, screen_save_part, draw_getpixel, draw_getpixel_ext.
void InitDisplayFunctions();

// Encodes w x h RGBA rows (top first) as PNG and writes it whole under the
// save-area name of the file, creating its folders; false when nothing or
// only part was written.
bool SaveArea_WritePNG(const char* name, const uint8_t* rgba, int w, int h);

// The display mode this platform runs in: the display's size, 32 bits, 60 Hz.
bool Display_ModeIsCurrent(int width, int height, int frequency, int depth);

#define DISPLAY_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
DISPLAY_BUILTIN(display_get_width);
DISPLAY_BUILTIN(display_get_height);
DISPLAY_BUILTIN(display_set_size);
DISPLAY_BUILTIN(display_set_all);
DISPLAY_BUILTIN(display_test_all);
DISPLAY_BUILTIN(display_reset);
DISPLAY_BUILTIN(display_set_timing_method);
DISPLAY_BUILTIN(display_get_timing_method);
DISPLAY_BUILTIN(display_set_sleep_margin);
DISPLAY_BUILTIN(display_get_sleep_margin);
DISPLAY_BUILTIN(draw_enable_drawevent);
DISPLAY_BUILTIN(screen_save);
DISPLAY_BUILTIN(screen_save_part);
DISPLAY_BUILTIN(draw_getpixel);
DISPLAY_BUILTIN(draw_getpixel_ext);
#undef DISPLAY_BUILTIN
