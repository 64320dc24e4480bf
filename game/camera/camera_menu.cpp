// camera_menu.cpp -- the menu model the camera runs in its Step: stick
// edges, the pause toggle, the title trigger, confirm and navigation of
// the main and options pages with their sounds, and the option texts.
#include <string>

#include "game/camera/camera.h"

using namespace game;
using namespace game_ids;

extern LinkFunctionRecord g_FUNC_window_get_fullscreen, g_FUNC_game_end, g_FUNC_keyboard_check_pressed,
    g_FUNC_gamepad_button_check_pressed, g_FUNC_string;

namespace {

void Sound(CInstance* self, CInstance* other, double asset, double pitch, double gain) {
  ScriptAt(self, other, kScript_sound, {asset, pitch, gain});
}

bool KeyPressed(CInstance* self, CInstance* other, double key) {
  return Truthy(Builtin(self, other, g_FUNC_keyboard_check_pressed, {key}));
}

bool PadPressed(CInstance* self, CInstance* other, double button) {
  for (double pad : {0.0, 1.0})
    if (Truthy(Builtin(self, other, g_FUNC_gamepad_button_check_pressed, {pad, button}))) return true;
  return false;
}

// The character lets go of what it holds, run on the character as self.
void LetGo(CInstance* self, CInstance* other, int character) {
  With(self, other, character, [&](CInstance* s, CInstance* o) { ScriptAt(s, o, kScript_man_let_go); });
}

// Play goes on after the pause menu, however it was closed: the player
// character, and in a two-player game the neighbour, are under control
// again at once, and the key that closed the menu neither grabs nor jumps.
// Left without control, their own logic would start the intro walk.
void ResumePlay(CInstance* self) {
  bool twoPlayers = !Truthy(SelfGet(self, kSlot_tamber_AI));
  for (int slot : {kSlot_controlled, kSlot_forced_let_go, kSlot_prevent_jump}) {
    Set(kObject_man, slot, 1);
    if (twoPlayers) Set(kObject_buurman, slot, 1);
  }
}

bool Fullscreen(CInstance* self, CInstance* other) {
  return Truthy(Builtin(self, other, g_FUNC_window_get_fullscreen, {}));
}

void SetItemText(CInstance* self, int item, int page, const std::string& text) {
  SelfSetText(self, kSlot_menu_main, item * ARRAY_INDEX_ROW + page, text.c_str());
}

}  // namespace

namespace game {

void CameraStickEdges(CInstance* self) {
  double s = Builtin(self, nullptr, g_FUNC_gamepad_axis_value, {0, kGpAxisLV}) +
             Builtin(self, nullptr, g_FUNC_gamepad_axis_value, {1, kGpAxisLV});
  SelfSet(self, kSlot_gamepad_down_last, SelfGet(self, kSlot_gamepad_down));
  SelfSet(self, kSlot_gamepad_down, Above(s, 0.3) ? 1 : 0);
  SelfSet(self, kSlot_gamepad_up_last, SelfGet(self, kSlot_gamepad_up));
  SelfSet(self, kSlot_gamepad_up, Below(s, -0.3) ? 1 : 0);
}

void CameraPauseToggle(CInstance* self, CInstance* other) {
  bool pressed = KeyPressed(self, other, 27) || PadPressed(self, other, kGpStart);
  if (!pressed || Truthy(SelfGet(self, kSlot_menu))) return;
  bool open = Truthy(SelfGet(self, kSlot_escape_menu));
  if (!open && !Truthy(Get(kObject_man, kSlot_controlled))) return;
  SelfSet(self, kSlot_escape_menu, open ? 0 : 1);
  Sound(self, other, open ? 47 : 45, 1.1, 0.07);
  bool ai = Truthy(SelfGet(self, kSlot_tamber_AI));
  if (!open) {
    LetGo(self, other, kObject_man);
    if (!ai) LetGo(self, other, kObject_buurman);
  } else {
    ResumePlay(self);
    SelfSet(self, kSlot_opties, 0);
    SelfSet(self, kSlot_menu_sel, 0);
  }
}

// Walking into the intro arena opens the title menu, which holds the
// player character; so does a shown pause menu.
void CameraTitleTrigger(CInstance* self, CInstance* other) {
  if (QXOSL_instance_exists(self, other, kObject_obj_intro_arena)) {
    int arena = FirstInstance(self, other, kObject_obj_intro_arena);
    double d = Script(osl_Script_point_dist, self, other, {X(kObject_man), Y(kObject_man), X(arena), Y(arena)});
    if (Below(d, Get(arena, kSlot_radius)) && !Truthy(SelfGet(self, kSlot_ga_uit_menu))) {
      SelfSet(self, kSlot_menu, 1);
      SelfSet(self, kSlot_title_t, 0);
      SelfSet(self, kSlot_last_arena, kNoone);
      Set(kObject_man, kSlot_controlled, 0);
    }
  }
  if (Truthy(SelfGet(self, kSlot_escape_menu))) Set(kObject_man, kSlot_controlled, 0);
}

void CameraMenuInput(CInstance* self, CInstance* other) {
  bool title = !Below(SelfGet(self, kSlot_menu), 1);
  if (!title && Below(SelfGet(self, kSlot_escape_menu), 1)) return;
  if (title) SelfSet(self, kSlot_escape_menu, 0);
  bool confirm = KeyPressed(self, other, 88) || KeyPressed(self, other, 90) || KeyPressed(self, other, 190) ||
                 KeyPressed(self, other, 188) || PadPressed(self, other, kGpFace1);
  if (!Below(SelfGet(self, kSlot_title_t), 4.05) && confirm) {
    // One confirm acts on the item chosen: the page and the selection as the
    // press found them, so "options" opening its page does not also act on
    // that page's first item (the full-screen switch).
    const double page0 = SelfGet(self, kSlot_opties), sel0 = SelfGet(self, kSlot_menu_sel);
    auto on = [&](double page, double item) { return Same(page0, page) && Same(sel0, item); };
    if (on(0, 0)) {
      Sound(self, other, 47, 1, 0.07);
      if (Truthy(SelfGet(self, kSlot_menu))) {
        SelfSet(self, kSlot_menu, 0);
        SelfSet(self, kSlot_ga_uit_menu, 1);
      } else {
        SelfSet(self, kSlot_escape_menu, 0);
        ResumePlay(self);
      }
    }
    if (on(0, 1)) {
      SelfSet(self, kSlot_opties, 1);
      SelfSet(self, kSlot_menu_sel, 0);
      Sound(self, other, 122, 1.1, 0.05);
    }
    if (on(0, 2)) Builtin(self, other, g_FUNC_game_end, {});
    if (on(1, 0)) {
      ScriptAt(self, other, kScript_toggle_fullscreen);
      Sound(self, other, 122, Fullscreen(self, other) ? 1.2 : 1.0, 0.1);
    }
    if (on(1, 1)) {
      double scale = SelfGet(self, kSlot_new_pixel_scale) + 1;
      if (Above(scale, 4)) scale = 1;
      SelfSet(self, kSlot_new_pixel_scale, scale);
      Sound(self, other, 122, 1.3 - 0.075 * scale, 0.05);
    }
    if (on(1, 2)) {
      double music = Truthy(GetOr(kWorld, kSlot_music_on, 1)) ? 0 : 1;
      Set(kWorld, kSlot_music_on, music);
      Sound(self, other, 122, 1 + 0.2 * music, 0.05);
    }
    if (on(1, 3)) {
      double ai = Truthy(SelfGet(self, kSlot_tamber_AI)) ? 0 : 1;
      SelfSet(self, kSlot_tamber_AI, ai);
      Sound(self, other, 122, 1 + 0.2 * ai, 0.05);
    }
    if (on(1, 4)) {
      SelfSet(self, kSlot_opties, 0);
      SelfSet(self, kSlot_menu_sel, 1);
      Sound(self, other, 122, 0.9, 0.05);
    }
  }
  auto edge = [&](int now, int last) { return Truthy(SelfGet(self, now)) && !Truthy(SelfGet(self, last)); };
  int page = static_cast<int>(std::trunc(SelfGet(self, kSlot_opties)));
  double sel = SelfGet(self, kSlot_menu_sel);
  if (KeyPressed(self, other, 40) || edge(kSlot_gamepad_down, kSlot_gamepad_down_last)) {
    if (Below(sel, SelfGetAt(self, kSlot_menu_count, page) - 1)) {
      sel += 1;
      SelfSet(self, kSlot_menu_sel, sel);
      Sound(self, other, 121, 1.2 - 0.1 * sel, 0.03);
    }
  }
  if (KeyPressed(self, other, 38) || edge(kSlot_gamepad_up, kSlot_gamepad_up_last)) {
    if (Above(sel, 0)) {
      sel -= 1;
      SelfSet(self, kSlot_menu_sel, sel);
      Sound(self, other, 121, 1.2 - 0.1 * sel, 0.03);
    }
  }
}

// Page 1's texts follow the window, the applied pixel scale, the music and
// the neighbour's driver every step; then a controlled player releases the
// title latch.
void CameraOptionTexts(CInstance* self, CInstance* other) {
  SetItemText(self, 0, 1, Fullscreen(self, other) ? "fullscreen: on" : "fullscreen: off");
  QXRValue scale;
  CallBuiltin(self, other, scale, g_FUNC_string, {SelfGet(self, kSlot_pixel_scale)});
  SetItemText(self, 1, 1, std::string("pixel scale: ") + QXGetString(&scale, 0) + "x");
  SetItemText(self, 2, 1, Truthy(GetOr(kWorld, kSlot_music_on, 1)) ? "music: on" : "music: off");
  SetItemText(self, 3, 1, Truthy(SelfGet(self, kSlot_tamber_AI)) ? "tamber: AI" : "tamber: p2");
  if (Truthy(Get(kObject_man, kSlot_controlled))) SelfSet(self, kSlot_ga_uit_menu, 0);
}

}  // namespace game
