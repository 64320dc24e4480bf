// window_builtins.cpp -- the window built-ins over the shell's window calls
// and the window views; the border, icon, top-most, sizing and visibility
// settings do nothing on this platform.
#include "engine/draw/window_builtins.h"

#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/gfx/window_bridge.h"
#include "engine/gfx/window_view.h"
#include "engine/platform/window_system.h"

namespace {

// Connects the window_ script functions to the window layer. Each built-in reads its arguments
// with the QXGet helpers, makes one call into the window bridge, the window views or the
// g_WindowSystem callbacks, and writes any answer through Number or a string or array maker. No
// window state is kept here, so getters ask the layer below on each call. Settings without an
// effect share two stub handlers, which keeps their names callable. Window_AddFunctions ties
// script names to handlers and has to run before scripts can find them.
void Number(RValue& result, double value) { RValue_SetReal(&result, value); }

// Shared by the setters without an effect, by window_default and by the two view mouse setters. It
// reads no arguments and leaves the result as it found it.
void F_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}
// Partner of F_Nothing for the getters: a script that sets the border, icons, top-most or sizing
// flag to 1 still reads back 0.
void F_AnswerZero(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, 0); }

void F_window_get_visible(RValue& r, CInstance*, CInstance*, int, RValue*) {
  // Reports whether the window exists, not a visibility flag, so window_set_visible cannot change
  // it. The callback pointer is tested first because it may be unset, in which case the answer is
  // 0.
  Number(r, g_WindowSystem.exists != nullptr && g_WindowSystem.exists() ? 1 : 0);
}
void F_window_set_colour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The script value is read as a signed 32-bit integer and its bits are kept by the cast, so -1
  // arrives as 0xFFFFFFFF.
  GR_Window_Set_Color(static_cast<uint32_t>(QXGetInt32(args, 0)));
}
void F_window_get_colour(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, GR_Window_Get_Color()); }
// The four size limits are passed on one at a time, with no check here that a minimum stays below
// its maximum.
void F_window_set_min_width(RValue&, CInstance*, CInstance*, int, RValue* a) { GR_Window_Set_Min_Width(QXGetInt32(a, 0)); }
void F_window_set_max_width(RValue&, CInstance*, CInstance*, int, RValue* a) { GR_Window_Set_Max_Width(QXGetInt32(a, 0)); }
void F_window_set_min_height(RValue&, CInstance*, CInstance*, int, RValue* a) { GR_Window_Set_Min_Height(QXGetInt32(a, 0)); }
void F_window_set_max_height(RValue&, CInstance*, CInstance*, int, RValue* a) { GR_Window_Set_Max_Height(QXGetInt32(a, 0)); }
void F_window_set_rectangle(RValue&, CInstance*, CInstance*, int, RValue* a) {
  // Position and size go down in a single call, whereas window_set_position and window_set_size
  // each change one half.
  GR_Window_Set_Rectangle(QXGetInt32(a, 0), QXGetInt32(a, 1), QXGetInt32(a, 2), QXGetInt32(a, 3));
}
void F_window_center(RValue&, CInstance*, CInstance*, int, RValue*) { Window_Center(); }
void F_window_mouse_get_x(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, GR_Window_Mouse_Get_X()); }
void F_window_mouse_get_y(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, GR_Window_Mouse_Get_Y()); }
void F_window_mouse_set(RValue&, CInstance*, CInstance*, int, RValue* a) { SetMousePosition(QXGetInt32(a, 0), QXGetInt32(a, 1)); }
void F_window_view_mouse_get_x(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  // The argument selects the view, and its number is handed on without a range check here.
  Number(r, GR_Window_View_Mouse_Get_X(QXGetInt32(a, 0)));
}
void F_window_view_mouse_get_y(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  Number(r, GR_Window_View_Mouse_Get_Y(QXGetInt32(a, 0)));
}
// Takes no view number from the script and passes a fixed 0 for the argument; the y version does
// the same.
void F_window_views_mouse_get_x(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, GR_Window_Views_Mouse_Get_X(0)); }
void F_window_views_mouse_get_y(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, GR_Window_Views_Mouse_Get_Y(0)); }

// The caption reaches the platform window unless the shell routes it itself.
}  // namespace

// Has external linkage, so code outside this file can set the caption by the same path as the
// script function. The second argument is fixed to false here.
void QXOSL_window_set_caption(const char* text) { GR_Window_Set_Caption(text, false); }

// Writes the common handler signature for the functions below. They stand outside the unnamed
// namespace, so their F_ names are visible to the linker and must be unique in the program. As the
// macro names both result and args, a handler that needs only one of them casts the other to void
// to silence the unused-parameter warning.
#define WINDOW_BUILTIN(name) void F_##name(RValue& result, CInstance*, CInstance*, int, RValue* args)

WINDOW_BUILTIN(window_set_fullscreen) {
  (void)result;
  GR_Window_Set_FullScreen(QXGetBool(args, 0));
}
WINDOW_BUILTIN(window_get_fullscreen) {
  (void)args;
  Number(result, GR_Window_Get_FullScreen() ? 1 : 0);
}
WINDOW_BUILTIN(window_set_caption) {
  (void)result;
  QXOSL_window_set_caption(QXGetString(args, 0));
}
WINDOW_BUILTIN(window_get_caption) {
  (void)args;
  const char* caption = GR_Window_Get_Caption();
  // GR_Window_Get_Caption may return null, so a substitute is passed in that case and
  // QXCreateString never receives a null pointer.
  QXCreateString(&result, caption != nullptr ? caption : "");
}
WINDOW_BUILTIN(window_set_cursor) {
  (void)result;
  GR_Window_Set_Cursor(QXGetInt32(args, 0));
}
WINDOW_BUILTIN(window_get_cursor) {
  (void)args;
  Number(result, GR_Window_Get_Cursor());
}
WINDOW_BUILTIN(window_set_position) {
  (void)result;
  SetWindowPosition(QXGetInt32(args, 0), QXGetInt32(args, 1));
}
WINDOW_BUILTIN(window_set_size) {
  (void)result;
  GR_Window_Set_Size(QXGetInt32(args, 0), QXGetInt32(args, 1));
}
WINDOW_BUILTIN(window_get_x) {
  (void)args;
  Number(result, GetWindowX());
}
WINDOW_BUILTIN(window_get_y) {
  (void)args;
  Number(result, GetWindowY());
}
WINDOW_BUILTIN(window_get_width) {
  (void)args;
  // Both start at 0, which is the answer when the platform has not supplied getDrawableSize. The
  // value is the drawable size, not a copy of what window_set_size was given. The callback fills
  // both dimensions at once, so the height handler makes the same call and uses the other one.
  int w = 0, h = 0;
  if (g_WindowSystem.getDrawableSize != nullptr) g_WindowSystem.getDrawableSize(&w, &h);
  Number(result, w);
}
WINDOW_BUILTIN(window_get_height) {
  (void)args;
  int w = 0, h = 0;
  if (g_WindowSystem.getDrawableSize != nullptr) g_WindowSystem.getDrawableSize(&w, &h);
  Number(result, h);
}

// Asks which parts of the given rectangle are visible and returns them as one flat array.
// Rectangle k occupies indexes 8k to 8k + 7, so the second one starts at index 8.
WINDOW_BUILTIN(window_get_visible_rects) {
  double left = QXGetReal(args, 0), top = QXGetReal(args, 1), right = QXGetReal(args, 2), bottom = QXGetReal(args, 3);
  // Display_Get_Visible_Rects hands back its buffer through this pointer, and this function then
  // owns it and must free it.
  double* rects = nullptr;
  int n = Display_Get_Visible_Rects(&rects, left, top, right, bottom);
  // One row of 8 numbers per rectangle, written back to front so the row
  // grows once.
  RValue_SetUndefined(&result);
  // With two rectangles i runs from 15 down to 0, so the first write already needs the full
  // length. The result has to be undefined beforehand, so that the array is built fresh and not on
  // top of an older value.
  for (int i = 8 * n - 1; i >= 0; --i) {
    RValue* cell = ARRAY_LVAL_RValue(&result, i);
    if (cell != nullptr) RValue_SetReal(cell, rects[i]);
  }
  // With no rectangles the loop body never runs and the result would stay undefined; an empty
  // array lets a script take its length as usual.
  if (n <= 0) CreateArray(&result, 0);
  // Comes last because the loop reads from the buffer, and it is reached whether or not there were
  // any rectangles.
  MEM_FREE(rects);
}

// Registers the whole window group in one run. Both spellings, color and colour, point to the same
// handlers, and the third value in each row matches the number of arguments its handler reads,
// except for the stubs, which read none.
void Window_AddFunctions() {
  static const FunctionRow kRows[] = {
      {"window_set_visible", F_Nothing, 1, false},
      {"window_get_visible", F_window_get_visible, 0, false},
      {"window_set_fullscreen", F_window_set_fullscreen, 1, false},
      {"window_get_fullscreen", F_window_get_fullscreen, 0, false},
      {"window_set_showborder", F_Nothing, 1, false},
      {"window_get_showborder", F_AnswerZero, 0, false},
      {"window_set_showicons", F_Nothing, 1, false},
      {"window_get_showicons", F_AnswerZero, 0, false},
      {"window_set_stayontop", F_Nothing, 1, false},
      {"window_get_stayontop", F_AnswerZero, 0, false},
      {"window_set_sizeable", F_Nothing, 1, false},
      {"window_get_sizeable", F_AnswerZero, 0, false},
      {"window_set_caption", F_window_set_caption, 1, false},
      {"window_get_caption", F_window_get_caption, 0, false},
      {"window_set_cursor", F_window_set_cursor, 1, false},
      {"window_get_cursor", F_window_get_cursor, 0, false},
      {"window_set_color", F_window_set_colour, 1, false},
      {"window_set_colour", F_window_set_colour, 1, false},
      {"window_get_color", F_window_get_colour, 0, false},
      {"window_get_colour", F_window_get_colour, 0, false},
      {"window_set_min_width", F_window_set_min_width, 1, false},
      {"window_set_max_width", F_window_set_max_width, 1, false},
      {"window_set_min_height", F_window_set_min_height, 1, false},
      {"window_set_max_height", F_window_set_max_height, 1, false},
      {"window_set_position", F_window_set_position, 2, false},
      {"window_set_size", F_window_set_size, 2, false},
      {"window_set_rectangle", F_window_set_rectangle, 4, false},
      {"window_center", F_window_center, 0, false},
      {"window_default", F_Nothing, 0, false},
      {"window_get_x", F_window_get_x, 0, false},
      {"window_get_y", F_window_get_y, 0, false},
      {"window_get_width", F_window_get_width, 0, false},
      {"window_get_height", F_window_get_height, 0, false},
      {"window_get_visible_rects", F_window_get_visible_rects, 4, false},
      {"window_mouse_get_x", F_window_mouse_get_x, 0, false},
      {"window_mouse_get_y", F_window_mouse_get_y, 0, false},
      {"window_mouse_set", F_window_mouse_set, 2, false},
      {"window_view_mouse_get_x", F_window_view_mouse_get_x, 1, false},
      {"window_view_mouse_get_y", F_window_view_mouse_get_y, 1, false},
      {"window_view_mouse_set", F_Nothing, 3, false},
      {"window_views_mouse_get_x", F_window_views_mouse_get_x, 0, false},
      {"window_views_mouse_get_y", F_window_views_mouse_get_y, 0, false},
      {"window_views_mouse_set", F_Nothing, 2, false},
  };
  // Rows 25 to 67 inclusive make 67 - 25 + 1 = 43. Adding or removing a row breaks the build here,
  // a reminder that the rows after this group would move too.
  static_assert(sizeof(kRows) / sizeof(kRows[0]) == 43, "rows 25-67 of the family");
  Function_AddRows(kRows);
}
