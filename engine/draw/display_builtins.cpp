// display_builtins.cpp -- display queries and settings, frame timing
// switches, automatic drawing, screenshots and pixel read-back, and the
// registration of the display and window group.
#include "engine/room/run_state.h"
#include "engine/draw/display_builtins.h"

#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/core/timing.h"
#include "engine/data/load_save.h"
#include "engine/draw/window_builtins.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_reset.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/window_view.h"
#include "engine/image/image_limits.h"
#include "engine/image/image_png_write.h"


namespace {

// Answers display questions from fixed values and the display's size, passes timing and reset
// requests on through shared globals, and saves or reads back screen pixels. Both screenshot
// built-ins end in SaveScreenRect, which grabs the pixels, makes them opaque and has
// SaveArea_WritePNG encode and store them. The mode cannot be changed: the setters report whether
// the requested mode is the current one, or accept the request without applying it.
// InitDisplayFunctions registers the group, with the window functions between its own two blocks.
constexpr int kColourDepth = 32;
constexpr int kFrequency = 60;

// Sink for the PNG encoder: each piece is appended to the vector passed through user. It reports
// success every time; a failed allocation shows up as an exception from insert.
bool AppendBytes(const void* bytes, size_t count, void* user) {
  auto* out = static_cast<std::vector<uint8_t>*>(user);
  const auto* b = static_cast<const uint8_t*>(bytes);
  out->insert(out->end(), b, b + count);
  return true;
}

// Reads a rectangle of the back buffer and saves it opaque.
void SaveScreenRect(const char* name, int x, int y, int w, int h) {
  // A size past the largest image is told on the debug console.
  if (w <= 0 || h <= 0 || !Image_CheckSize(w, h, kImageMaxPixels)) return;
  // Four bytes per pixel. The cast comes first so that the whole product is computed in size_t and
  // not in int.
  auto* pixels = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(w) * h * 4));
  if (pixels == nullptr) {
    Image_RefuseOutOfMemory(w, h);
    return;
  }
  // A failed grab writes no file, but the buffer is still freed below.
  if (Graphics_GrabScreenRect(x, y, w, h, pixels)) {
    // Starts at byte 3 and steps by 4, so only alpha bytes change: for two pixels these are bytes
    // 3 and 7. Without it the file would carry whatever alpha the back buffer held.
    for (size_t i = 3; i < static_cast<size_t>(w) * h * 4; i += 4) pixels[i] = 255;
    SaveArea_WritePNG(name, pixels, w, h);
  }
  MEM_FREE(pixels);
}

void Number(RValue& result, double value) { RValue_SetReal(&result, value); }

void F_display_get_colordepth(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, kColourDepth); }
void F_display_get_frequency(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, kFrequency); }
// Landscape: the shell has no other orientation on the desktop.
void F_display_get_orientation(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, 0); }

// Changes nothing; the answer is 1 for a request of 32 and 0 for any other depth.
void F_display_set_colordepth(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  Number(r, QXGetInt32(args, 0) == kColourDepth ? 1 : 0);
}
void F_display_set_frequency(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  Number(r, QXGetInt32(args, 0) == kFrequency ? 1 : 0);
}

// Serves both display_mouse_get_x and display_mouse_get_y.
void F_display_mouse_get(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, 0); }
void F_display_mouse_set(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The position is fetched and dropped; the pointer is not moved and no result is set.
  QXGetInt32(args, 0);
  QXGetInt32(args, 1);
}
// Shared by getters and setters that have no effect here; an argument given to a setter is not
// looked at.
void F_AnswerZero(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, 0); }

}  // namespace

bool SaveArea_WritePNG(const char* name, const uint8_t* rgba, int w, int h) {
  if (name == nullptr || rgba == nullptr || w <= 0 || h <= 0) return false;
  // The whole PNG is built in memory first, so a failure in the encoder leaves the save area
  // untouched.
  std::vector<uint8_t> png;
  if (!PNG_WriteRGBA(AppendBytes, &png, rgba, w, h)) return false;
  return LoadSave::WriteFile(name, png.data(), static_cast<int>(png.size()));
}

// All four values must match. With a 1920 x 1080 display, (1920, 1080, 60, 32) is current and
// (1920, 1080, 75, 32) is not.
bool Display_ModeIsCurrent(int width, int height, int frequency, int depth) {
  return width == g_DisplayWidth && height == g_DisplayHeight && frequency == kFrequency && depth == kColourDepth;
}

// Has the same shape as the header's macro, which is undefined there after use. Here only result
// and args get names, as the bodies use no others.
#define DISPLAY_BUILTIN(name) void F_##name(RValue& result, CInstance*, CInstance*, int, RValue* args)

DISPLAY_BUILTIN(display_get_width) {
  (void)args;
  Number(result, g_DisplayWidth);
}
DISPLAY_BUILTIN(display_get_height) {
  (void)args;
  Number(result, g_DisplayHeight);
}

// The size is not used: the display keeps its mode. The answer is 1 and the
// renderer is reset at once, which frees every surface.
DISPLAY_BUILTIN(display_set_size) {
  // Both are fetched for their conversion only.
  QXGetInt32(args, 0);
  QXGetInt32(args, 1);
  Number(result, 1);
  GR_D3D_Reset();
}
// Does the same as display_test_all: it reports whether the mode is already current and switches
// nothing.
DISPLAY_BUILTIN(display_set_all) {
  int w = QXGetInt32(args, 0), h = QXGetInt32(args, 1), f = QXGetInt32(args, 2), d = QXGetInt32(args, 3);
  Number(result, Display_ModeIsCurrent(w, h, f, d) ? 1 : 0);
}
DISPLAY_BUILTIN(display_test_all) {
  int w = QXGetInt32(args, 0), h = QXGetInt32(args, 1), f = QXGetInt32(args, 2), d = QXGetInt32(args, 3);
  Number(result, Display_ModeIsCurrent(w, h, f, d) ? 1 : 0);
}

// Multisampling is not offered here; vertical sync and the reset request go
// to the frame loop, which resets the device at its next frame.
DISPLAY_BUILTIN(display_reset) {
  (void)result;
  // The first argument is read and dropped.
  QXGetInt32(args, 0);
  g_Sync = QXGetBool(args, 1);
  // Only a request: unlike display_set_size, the reset does not happen inside this call.
  g_DoReset = true;
}

DISPLAY_BUILTIN(display_set_timing_method) {
  (void)result;
  int method = QXGetInt32(args, 0);
  if (method == 0) g_ForceSleepTiming = true;
  if (method == 1) g_ForceSleepTiming = false;
}
DISPLAY_BUILTIN(display_get_timing_method) {
  (void)args;
  Number(result, g_ForceSleepTiming ? 1 : 0);
}
DISPLAY_BUILTIN(display_set_sleep_margin) {
  (void)result;
  g_SleepMargin = QXGetInt32(args, 0);
}
DISPLAY_BUILTIN(display_get_sleep_margin) {
  (void)args;
  Number(result, g_SleepMargin);
}

DISPLAY_BUILTIN(draw_enable_drawevent) {
  (void)result;
  Draw_Automatic = QXGetBool(args, 0);
}

DISPLAY_BUILTIN(screen_save) {
  (void)result;
  const char* name = QXGetString(args, 0);
  int left = 0, top = 0, right = 0, bottom = 0;
  // Yields edges, not a size, hence the subtractions: left 100 and right 1380 give a width of
  // 1280.
  Get_FullScreenOffset(left, top, right, bottom);
  SaveScreenRect(name, left, top, right - left, bottom - top);
}

DISPLAY_BUILTIN(screen_save_part) {
  (void)result;
  const char* name = QXGetString(args, 0);
  int x = QXGetInt32(args, 1), y = QXGetInt32(args, 2), w = QXGetInt32(args, 3), h = QXGetInt32(args, 4);
  // Clipping comes before the buffer is sized. If no width or height is left, SaveScreenRect
  // returns without writing a file.
  Device_ClipRect(x, y, w, h);
  SaveScreenRect(name, x, y, w, h);
}

DISPLAY_BUILTIN(draw_getpixel_ext) {
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  int view = Current_View;
  int wx = 0, wy = 0;
  // The arguments are a room position; the current view turns them into the window pixel that is
  // read.
  GR_Window_View_Convert_World(view, x, y, wx, wy);
  Number(result, GR_D3D_GetPixel(wx, wy));
}
DISPLAY_BUILTIN(draw_getpixel) {
  // Reuses the extended read, which leaves its number in result, then cuts off the top byte:
  // 0xFF3366CC becomes 0x3366CC.
  F_draw_getpixel_ext(result, nullptr, nullptr, 2, args);
  Number(result, static_cast<uint32_t>(result.val) & 0xFFFFFFu);
}

// Rows must go in as display, window, screen, because the position in the table is the id. Of the
// family's 71 rows 24 come first and 4 last, which leaves 43 for Window_AddFunctions.
void InitDisplayFunctions() {
  static const FunctionRow kDisplayRows[] = {
      {"display_get_width", F_display_get_width, 0, false},
      {"display_get_height", F_display_get_height, 0, false},
      {"display_get_colordepth", F_display_get_colordepth, 0, false},
      {"display_get_frequency", F_display_get_frequency, 0, false},
      {"display_get_orientation", F_display_get_orientation, 0, false},
      {"display_set_size", F_display_set_size, 2, true},
      {"display_set_colordepth", F_display_set_colordepth, 1, true},
      {"display_set_frequency", F_display_set_frequency, 1, true},
      {"display_set_all", F_display_set_all, 4, true},
      {"display_test_all", F_display_test_all, 4, true},
      {"display_reset", F_display_reset, 2, true},
      {"display_mouse_get_x", F_display_mouse_get, 0, false},
      {"display_mouse_get_y", F_display_mouse_get, 0, false},
      {"display_mouse_set", F_display_mouse_set, 2, false},
      {"draw_enable_drawevent", F_draw_enable_drawevent, 1, false},
      {"display_get_windows_vertex_buffer_method", F_AnswerZero, 0, false},
      {"display_get_windows_alternate_sync", F_AnswerZero, 0, false},
      {"display_set_windows_vertex_buffer_method", F_AnswerZero, 1, false},
      {"display_set_windows_alternate_sync", F_AnswerZero, 1, false},
      {"display_set_ui_visibility", F_AnswerZero, 1, false},
      {"display_set_timing_method", F_display_set_timing_method, 1, false},
      {"display_get_timing_method", F_display_get_timing_method, 0, false},
      {"display_set_sleep_margin", F_display_set_sleep_margin, 1, false},
      {"display_get_sleep_margin", F_display_get_sleep_margin, 0, false},
  };
  static const FunctionRow kScreenRows[] = {
      {"screen_save", F_screen_save, 1, false},
      {"screen_save_part", F_screen_save_part, 5, false},
      {"draw_getpixel", F_draw_getpixel, 2, false},
      {"draw_getpixel_ext", F_draw_getpixel_ext, 2, false},
  };
  static_assert(sizeof(kDisplayRows) / sizeof(kDisplayRows[0]) == 24, "rows 1-24 of the family");
  Function_AddRows(kDisplayRows);
  Window_AddFunctions();
  Function_AddRows(kScreenRows);
}
