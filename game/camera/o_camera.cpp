// o_camera.cpp -- the camera instance: its Create (the view, menu, label,
// arena and ending state), its Begin Step, alarms and F4 key (window and
// pixel scale) and its Step, which recomputes the view every step in a
// fixed order of eighteen stages.
#include "game/camera/camera.h"

using namespace game;
using namespace game_ids;

extern LinkVariableRecord g_VAR_alarm, g_VAR_image_speed, g_VAR_mouse_x, g_VAR_mouse_y;

namespace {

void SetMatrixFromRotation(CInstance* self) {
  float r = static_cast<float>(SelfGet(self, kSlot_rotation));
  SelfSet(self, kSlot_m00, QXOSL_lengthdir_x(1, r));
  SelfSet(self, kSlot_m10, QXOSL_lengthdir_y(-1, r));
  SelfSet(self, kSlot_m01, QXOSL_lengthdir_y(1, r));
  SelfSet(self, kSlot_m11, QXOSL_lengthdir_x(1, r));
}

void TakeViewSize(CInstance* self) {
  SelfSet(self, kSlot_width, ViewElement0(self, g_VAR_view_wview));
  SelfSet(self, kSlot_height, ViewElement0(self, g_VAR_view_hview));
}

double Axis(CInstance* self, double pad, double axis) {
  return Builtin(self, nullptr, g_FUNC_gamepad_axis_value, {pad, axis});
}

}  // namespace

void osl_Object_o_camera_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_o_camera_Create_0");
  SelfSet(self, kSlot_dont_clear, 1);
  SelfSet(self, kSlot_z, 0);
  Script(osl_Script_find_camera, self, other, {});
  SelfSetBuiltin(self, g_VAR_alarm, 1, 1);
  for (int slot : {kSlot_menu, kSlot_escape_menu, kSlot_opties, kSlot_ga_uit_menu, kSlot_title_t,
                   kSlot_gamepad_down_last, kSlot_gamepad_down, kSlot_gamepad_up_last, kSlot_gamepad_up})
    SelfSet(self, slot, 0);
  for (int pad = 0; pad < 2; ++pad) {
    double connected = Builtin(self, other, g_FUNC_gamepad_is_connected, {static_cast<double>(pad)});
    SelfSetAt(self, kSlot_gamepad_controls, pad, connected);
    SelfSetAt(self, kSlot_gamepad_connected_last, pad, connected);
  }
  SelfSetText(self, kSlot_use_button, 0, "z");
  SelfSetText(self, kSlot_use_button, 1, "n");
  for (int slot : {kSlot_brief_teken_timer, kSlot_xz_pressed, kSlot_brieven_wobble, kSlot_menu_sel}) SelfSet(self, slot, 0);
  SelfSetAt(self, kSlot_menu_count, 0, 3);
  SelfSetAt(self, kSlot_menu_count, 1, 5);
  const char* pages[2][5] = {{"play", "options", "quit", nullptr, nullptr},
                             {"fullscreen: on", "pixel scale: 2x", "music: on", "tamber: AI", "back"}};
  for (int page = 0; page < 2; ++page)
    for (int item = 0; item < 5 && pages[page][item]; ++item)
      SelfSetText(self, kSlot_menu_main, item * ARRAY_INDEX_ROW + page, pages[page][item]);
  for (int i = 0; i < 5; ++i) SelfSetAt(self, kSlot_menu_main_lerp, i, i == 0 ? 1 : 0);
  SelfSet(self, kSlot_in_intro, 1);
  SelfSet(self, kSlot_intro_lerp, 1);
  SelfSet(self, kSlot_zoom, 1);
  SelfSet(self, kSlot_game_zoom, 0.66);
  SelfSet(self, kSlot_aspect_zoom, 1);
  SelfSet(self, kSlot_tamber_AI, 1);
  SelfSet(self, kSlot_tamber_lerp, 0);
  for (int slot : {kSlot_schatkaart_complete, kSlot_in_einde, kSlot_einde_lerp}) SelfSet(self, slot, 0);
  SelfSet(self, kSlot_rotation, -120);
  SelfSet(self, kSlot_yscale, 0.5);
  SelfSet(self, kSlot_zscale, 0.5);
  SelfSet(self, kSlot_text_scale, 1);
  SelfSet(self, kSlot_pixel_scale, 1);
  TakeViewSize(self);
  // The creation matrix is the transpose of the one every Step computes;
  // the first Step replaces it.
  float r = static_cast<float>(SelfGet(self, kSlot_rotation));
  SelfSet(self, kSlot_m00, QXOSL_lengthdir_x(1, r));
  SelfSet(self, kSlot_m01, QXOSL_lengthdir_y(-1, r));
  SelfSet(self, kSlot_m10, QXOSL_lengthdir_y(1, r));
  SelfSet(self, kSlot_m11, QXOSL_lengthdir_x(1, r));
  SelfSet(self, kSlot_pitch, -45);
  SelfSet(self, kSlot_last_mouse_x, SelfBuiltin(self, g_VAR_mouse_x));
  SelfSet(self, kSlot_last_mouse_y, SelfBuiltin(self, g_VAR_mouse_y));
  SelfSet(self, kSlot_mouse_sensitivity_x, 0.2);
  SelfSet(self, kSlot_mouse_sensitivity_y, -0.2);
  SelfSet(self, kSlot_should_cull, 0);
  SelfSet(self, kSlot_current_arena, kNoone);
  SelfSet(self, kSlot_last_arena, kNoone);
  SelfSet(self, kSlot_cam_lerp_t, 0);
  // Both start at the view width: the first aspect correction carries
  // that factor into every later zoom, and the game's framing is tuned to it.
  double w = ViewElement0(self, g_VAR_view_wview);
  SelfSet(self, kSlot_old_h, w);
  SelfSet(self, kSlot_old_w, w);
  SelfSet(self, kSlot_new_pixel_scale, SelfGet(self, kSlot_pixel_scale));
  SelfSetBuiltin(self, g_VAR_image_speed, -1);
}

// Begin Step: a pixel scale chosen in the options is applied, a resized
// window resizes the view, and the view size is taken.
void osl_Object_o_camera_Step_1(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_o_camera_Step_1");
  if (!Same(SelfGet(self, kSlot_pixel_scale), SelfGet(self, kSlot_new_pixel_scale))) {
    SelfSet(self, kSlot_pixel_scale, SelfGet(self, kSlot_new_pixel_scale));
    ScriptAt(self, other, kScript_resize_application_surface);
    TakeViewSize(self);
  }
  ScriptAt(self, other, kScript_check_window_resize);
  TakeViewSize(self);
}

// Alarm 0 follows every full-screen switch by one step, once the window
// has its new size.
void osl_Object_o_camera_Alarm_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_o_camera_Alarm_0");
  ScriptAt(self, other, kScript_set_pixel_size);
}

// Alarm 1, one step after creation: the game switches its window mode once.
void osl_Object_o_camera_Alarm_1(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_o_camera_Alarm_1");
  ScriptAt(self, other, kScript_toggle_fullscreen);
  ScriptAt(self, other, kScript_set_pixel_size);
}

void osl_Object_o_camera_KeyPress_115(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_o_camera_KeyPress_115");
  if (DebugOn()) ScriptAt(self, other, kScript_toggle_fullscreen);
}

void osl_Object_o_camera_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_o_camera_Step_0");
  // 1. Mouse delta.
  trace.Line(1);
  double dx = SelfBuiltin(self, g_VAR_mouse_x) - SelfGet(self, kSlot_last_mouse_x);
  double dy = SelfBuiltin(self, g_VAR_mouse_y) - SelfGet(self, kSlot_last_mouse_y);
  // 2. Pad assignment; the debug flag for this step.
  trace.Line(2);
  Script(osl_Script_set_gamepad_controls, self, other, {});
  bool debug = DebugOn();
  // 3. Button labels.
  trace.Line(3);
  CameraButtonLabels(self);
  // 4. Stick edges for the menus.
  trace.Line(4);
  CameraStickEdges(self);
  // 5. Aspect correction of the zoom.
  trace.Line(5);
  ScriptAt(self, other, kScript_set_aspect_zoom);
  // 6. Pause menu.
  trace.Line(6);
  CameraPauseToggle(self, other);
  bool rightHeld = Truthy(Builtin(self, other, g_FUNC_mouse_check_button, {2}));
  bool shiftHeld = Truthy(Builtin(self, other, g_FUNC_keyboard_check, {160}));
  // 7. Mouse turning (debug only).
  trace.Line(7);
  if (debug && rightHeld && !shiftHeld)
    SelfSet(self, kSlot_rotation, SelfGet(self, kSlot_rotation) + dx * SelfGet(self, kSlot_mouse_sensitivity_x));
  // 8. Ground matrix from the rotation before this step's follow.
  trace.Line(8);
  SetMatrixFromRotation(self);
  // 9. Mouse panning (debug only) around the right stick's turn and tilt.
  trace.Line(9);
  bool pan = debug && rightHeld && shiftHeld;
  double mx = -0.5 * dx, my = -0.5 * dy;
  double rx = Axis(self, 0, kGpAxisRH), ry = Axis(self, 0, kGpAxisRV);
  if (Above(std::fabs(rx), 0.2)) SelfSet(self, kSlot_rotation, SelfGet(self, kSlot_rotation) - rx);
  if (Above(std::fabs(ry), 0.2)) SelfSet(self, kSlot_pitch, SelfGet(self, kSlot_pitch) + 0.8 * ry);
  if (pan) {
    double px = mx * SelfGet(self, kSlot_m00) + my * SelfGet(self, kSlot_m01);
    double py = mx * SelfGet(self, kSlot_m10) + my * SelfGet(self, kSlot_m11);
    SelfSetBuiltin(self, g_VAR_x, SelfBuiltin(self, g_VAR_x) + 5 * px);
    SelfSetBuiltin(self, g_VAR_y, SelfBuiltin(self, g_VAR_y) + 5 * py);
  }
  // 10. Follow of play.
  trace.Line(10);
  CameraFollow(self, other, debug);
  // 11. Intro region, ending area, title trigger; the pause menu holds the
  // player character.
  trace.Line(11);
  CameraAfterFollow(self, other);
  CameraTitleTrigger(self, other);
  // 12. Menu input and actions, option texts, latch release.
  trace.Line(12);
  CameraMenuInput(self, other);
  CameraOptionTexts(self, other);
  // 13. Intro and ending weights.
  trace.Line(13);
  CameraMoveWeights(self);
  // 14. Zoom.
  trace.Line(14);
  SelfSet(self, kSlot_zoom, SelfGet(self, kSlot_game_zoom) * SelfGet(self, kSlot_aspect_zoom));
  // 15. Weight of the second character.
  trace.Line(15);
  CameraTamberWeight(self);
  // 16. Wheel zoom and mouse tilt (debug only).
  trace.Line(16);
  if (debug) {
    double up = Builtin(self, other, g_FUNC_mouse_wheel_up, {});
    double down = Builtin(self, other, g_FUNC_mouse_wheel_down, {});
    SelfSet(self, kSlot_game_zoom, SelfGet(self, kSlot_game_zoom) * (1 + 0.1 * up - 0.1 * down));
    if (rightHeld && !shiftHeld)
      SelfSet(self, kSlot_pitch, SelfGet(self, kSlot_pitch) + dy * SelfGet(self, kSlot_mouse_sensitivity_y));
  }
  // 17. Squash and rise from the pitch.
  trace.Line(17);
  float pitch = static_cast<float>(SelfGet(self, kSlot_pitch));
  SelfSet(self, kSlot_yscale, QXOSL_lengthdir_y(1, pitch));
  SelfSet(self, kSlot_zscale, QXOSL_lengthdir_x(1, pitch));
  // 18. The mouse for the next step's delta.
  trace.Line(18);
  SelfSet(self, kSlot_last_mouse_x, SelfBuiltin(self, g_VAR_mouse_x));
  SelfSet(self, kSlot_last_mouse_y, SelfBuiltin(self, g_VAR_mouse_y));
}
