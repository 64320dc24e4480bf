// buurman.cpp -- the neighbour, the second character: its Create (looks,
// size, AI and control state, speech bubble), its Step (the computer's AI or
// the second player's keys and pad 0), the hop-off alarm, its End Step and
// its Draw with the debug state label.
#include "game/camera/camera.h"
#include "game/neighbour/neighbour.h"

using namespace game;
using namespace game::neighbour;
using namespace game_ids;

namespace {

constexpr double kKeyA = 65, kKeyD = 68, kKeyM = 77, kKeyN = 78, kKeyS = 83, kKeyW = 87;
constexpr double kJumpSound = 12;
// The second player always plays on pad 0.
constexpr double kPad = 0;

double Colour(CInstance* self, CInstance* other, double rgb) {
  return Script(osl_Script_color_hex, self, other, {rgb});
}
bool Held(CInstance* self, CInstance* other, double key) {
  return Truthy(Builtin(self, other, g_FUNC_keyboard_check, {key}));
}
bool Pressed(CInstance* self, CInstance* other, double key) {
  return Truthy(Builtin(self, other, g_FUNC_keyboard_check_pressed, {key}));
}
bool PadHeld(CInstance* self, CInstance* other, double button) {
  return Truthy(Builtin(self, other, g_FUNC_gamepad_button_check, {kPad, button}));
}
bool PadPressed(CInstance* self, CInstance* other, double button) {
  return Truthy(Builtin(self, other, g_FUNC_gamepad_button_check_pressed, {kPad, button}));
}

// The second player's step: the three flags from M, N and pad 0, gated by
// control and the one-step jump swallow, the speech bubble cleared, then the
// character logic with W, A, S, D and pad 0's stick.
void SecondPlayer(CInstance* self, CInstance* other) {
  SelfSet(self, kSlot_grab_down,
          Held(self, other, kKeyM) || PadHeld(self, other, kGpShoulderRB) || PadHeld(self, other, kGpShoulderLB));
  SelfSet(self, kSlot_jump_pressed, Pressed(self, other, kKeyN) || PadPressed(self, other, kGpFace1));
  SelfSet(self, kSlot_jump_down, Held(self, other, kKeyN) || PadHeld(self, other, kGpFace1));
  if (!Truthy(SelfGet(self, kSlot_controlled)))
    for (int flag : {kSlot_grab_down, kSlot_jump_pressed, kSlot_jump_down}) SelfSet(self, flag, 0);
  if (Truthy(SelfGet(self, kSlot_prevent_jump))) {
    SelfSet(self, kSlot_jump_pressed, 0);
    SelfSet(self, kSlot_jump_down, 0);
  }
  SelfSet(self, kSlot_prevent_jump, 0);
  Set(RefIn(self, kSlot_my_talkie), kSlot_talking, 0);
  double horizontal = (Held(self, other, kKeyD) ? 1 : 0) - (Held(self, other, kKeyA) ? 1 : 0);
  double vertical = (Held(self, other, kKeyS) ? 1 : 0) - (Held(self, other, kKeyW) ? 1 : 0);
  ScriptAt(kScript_man_logic, self, other, {horizontal, vertical, kPad});
}

}  // namespace

void osl_Object_buurman_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_buurman_Create_0");
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  int me = SelfId(self);
  double x = X(me), y = Y(me);
  SelfSet(self, kSlot_ai_controlled, 1);
  SelfSet(self, kSlot_shirt_color, Colour(self, other, 0x65BFBD));
  SelfSet(self, kSlot_kraag_color, Colour(self, other, 0x569E60));
  SelfSet(self, kSlot_shirt_binnen_color, Colour(self, other, 0x3F724E));
  SelfSet(self, kSlot_mouw_part, 0.8);
  SelfSet(self, kSlot_volgen, 1);
  SelfSet(self, kSlot_draaien, 0);
  SelfSet(self, kSlot_draai_timer, 0);
  SelfSet(self, kSlot_radius, 21);
  SelfSet(self, kSlot_draw_radius, 25);
  SelfSet(self, kSlot_pause_timer, 0);
  SelfSet(self, kSlot_t_x, 0);
  SelfSet(self, kSlot_t_y, 0);
  SelfSet(self, kSlot_length, SelfGet(self, kSlot_draw_radius) * 1.75);
  SelfSet(self, kSlot_xtarg, x);
  SelfSet(self, kSlot_ytarg, y);
  trace.Line(3);
  SelfSetText(self, kSlot_state, "idle");
  SelfSet(self, kSlot_item_targ, kNoone);
  SelfSet(self, kSlot_lopen, 0);
  SelfSet(self, kSlot_t_last, -1);
  SelfSet(self, kSlot_t_last_last, -1);
  SelfSet(self, kSlot_trek_timer, 0);
  SelfSet(self, kSlot_hand_stap_snelheid, 50);
  SelfSetText(self, kSlot_name, "");
  SelfSetText(self, kSlot_next_state, "");
  SelfSetText(self, kSlot_last_state, "");
  SelfSet(self, kSlot_state_timer, 0);
  SelfSet(self, kSlot_behaviour_script, kNoone);
  SelfSet(self, kSlot_follow_dist, 140);
  SelfSet(self, kSlot_was_close_enough, 0);
  SelfSet(self, kSlot_man_pitch, 0.75);
  SelfSet(self, kSlot_drop_timer, 0);
  SelfSet(self, kSlot_jump_timer, 0);
  SelfSet(self, kSlot_pak_priority, -10);
  SelfSet(self, kSlot_ga_naar_karretje, 0);
  SelfSet(self, kSlot_maybe_spring_af, 0);
  SelfSet(self, kSlot_can_attach_rope, 0);
  trace.Line(4);
  int head = RefIn(self, kSlot_ander);
  SetText(head, kSlot_name, "");
  Set(head, kSlot_pak_priority, -10);
  Set(head, kSlot_can_be_picked_up, 0);
  Set(head, kSlot_can_attach_rope, 0);
  SelfSet(self, kSlot_prevent_jump, 0);
  trace.Line(5);
  int talkie = QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), kObject_talkie);
  SelfSet(self, kSlot_my_talkie, talkie);
  Set(talkie, kSlot_target, me);
  Set(head, kSlot_can_be_picked_up, 0);
  SelfSetText(self, kSlot_talk_type, "");
  SelfSet(self, kSlot_van_schouders_afgesprongen, 0);
  SelfSet(self, kSlot_forced_let_go, 0);
  SelfSet(self, kSlot_opgepakt_count, 0);
  SelfSetAt(self, kSlot_opgepakte_items, 0, 0);
  // The character logic reads all four input flags; the second player's
  // step fills three of them and leaves the grab press at 0.
  for (int slot : {kSlot_grab_pressed, kSlot_grab_down, kSlot_jump_pressed, kSlot_jump_down}) SelfSet(self, slot, 0);
  SelfSet(self, kSlot_controlled, 0);
}

void osl_Object_buurman_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_buurman_Step_0");
  if (!Exists(self, other, RefIn(self, kSlot_item))) SelfSet(self, kSlot_item, kNoone);
  trace.Line(2);
  QXOSL_event_inherited(self, other);
  trace.Line(3);
  SelfSet(self, kSlot_ai_controlled, Get(RefIn(self, kSlot_camera), kSlot_tamber_AI));
  trace.Line(4);
  if (Truthy(SelfGet(self, kSlot_ai_controlled))) {
    Script(osl_Script_buurman_logic, self, other, {});
    return;
  }
  trace.Line(5);
  SecondPlayer(self, other);
}

// The hop-off the AI's cart ride arms. The armed mark is cleared whoever
// drives when it fires: a mark left set while a second player drives would
// keep the AI from ever arming the hop-off again.
void osl_Object_buurman_Alarm_7(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_buurman_Alarm_7");
  if (Truthy(SelfGet(self, kSlot_ai_controlled))) {
    trace.Line(2);
    int support = RefOf(kObject_man, kSlot_staat_op);
    if (!IsA(self, other, support, kObject_obj_skelter)) {
      trace.Line(3);
      double a = SelfGet(self, kSlot_angle) - 90;
      double h = LengthX(3, a), v = LengthY(3, a);
      SelfSet(self, kSlot_hspd, h);
      SelfSet(self, kSlot_vspd, v);
      SelfSet(self, kSlot_zspd, 7);
      int head = RefIn(self, kSlot_hoofd);
      Set(head, kSlot_hspd, h * 1.1);
      Set(head, kSlot_vspd, v * 1.1);
      Set(head, kSlot_zspd, 7);
      SelfSet(self, kSlot_on_ground, 0);
      int me = SelfId(self);
      ScriptAt(kScript_sound_world, self, other,
               {X(me), Y(me), SelfGet(self, kSlot_z), kJumpSound, 0.8 * SelfGet(self, kSlot_man_pitch), 0.15});
      SelfSet(self, kSlot_staat_op, kNoone);
      SelfSetText(self, kSlot_state, "idle");
    }
  }
  trace.Line(4);
  SelfSet(self, kSlot_maybe_spring_af, 0);
}

void osl_Object_buurman_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_buurman_Step_2");
  QXOSL_event_inherited(self, other);
}

void osl_Object_buurman_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_buurman_Draw_0");
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  if (!DebugOn()) return;
  Builtin(self, other, g_FUNC_draw_set_valign, {1});
  Builtin(self, other, g_FUNC_draw_set_halign, {1});
  int me = SelfId(self);
  Script(osl_Script_world_pos_to_screen_pos, self, other,
         {X(me) + SelfGet(self, kSlot_up_x) * 50, Y(me) + SelfGet(self, kSlot_up_y) * 50,
          SelfGet(self, kSlot_z) + SelfGet(self, kSlot_up_z) * 50});
  QXRValue sx(SelfGet(self, kSlot_res_screen_x)), sy(SelfGet(self, kSlot_res_screen_y)), state;
  QXOSL_Variable_GetValue(self, kSlot_state, ARRAY_INDEX_NONE, &state);
  QXRValue ignored;
  CallValues(self, other, ignored, g_FUNC_draw_text, {&sx, &sy, &state});
}
