// obj_gieter.cpp -- the watering can: a child of the shovel whose use tilts
// it once and holds it; tilted far enough it pours, waters the nearest
// planted apple (which then grows into a tree) and makes weeds grow.
#include "game/crafting/tool_framework.h"

using namespace game;
using namespace game_ids;

namespace {

// The nearest instance of the object within 50 of (x, y), or noone.
int NearestWithin50(CInstance* self, CInstance* other, double x, double y, int object) {
  int n = Nearest(self, other, x, y, object);
  if (n == kNoone) return kNoone;
  double d = Script(osl_Script_point_dist_squared, self, other, {x, y, X(n), Y(n)});
  // Compares squares, so 2500 stands for 50: a target exactly 50 away still counts, one at 60
  // gives 3600 and noone. Testing the nearest alone is enough, since the others are at least as
  // far.
  return Above(d, 2500) ? kNoone : n;
}

bool Playing(CInstance* self, CInstance* other, double voice) {
  if (g_FUNC_audio_is_playing.index < 0) return false;
  return Truthy(Builtin(self, other, g_FUNC_audio_is_playing, {voice}));
}

// Runs on each step while the can is tilted past Step's limit, so the slowdown, the watering and
// the weed growth are all amounts per step.
void Pour(CInstance* self, CInstance* other) {
  int me = SelfId(self), ander = static_cast<int>(SelfGet(self, kSlot_ander));
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  // The player walks slower while pouring.
  int man = static_cast<int>(Builtin(self, other, g_FUNC_instance_find, {double(kObject_man), 0}));
  if (man != kNoone) {
    double item = GetOr0(man, kSlot_item);
    if (Same(item, me) || Same(item, ander)) {
      Set(man, kSlot_hspd, Get(man, kSlot_hspd) * 0.9);
      Set(man, kSlot_vspd, Get(man, kSlot_vspd) * 0.9);
    }
  }
  double voice = SelfGet(self, kSlot_cur_playing_sound);
  // One looping voice is reused. Step only fades it to 0 and keeps its id, so a voice still
  // playing is brought back to gain 0.05 over 100 ms. Without this test each step would start
  // another loop on top.
  if (IsVoice(voice) && Playing(self, other, voice)) {
    CallIfOffered(self, other, g_FUNC_audio_sound_gain, {voice, 0.05, 100});
  } else {
    double started = ScriptAt(kScript_sound_world, self, other,
                              {x, y, z, kSound_snd_water_loop_75, QXOSL_random_range(0.95, 1), 0.3, 1});
    SelfSet(self, kSlot_cur_playing_sound, KeptVoice(started));
  }
  double ind = SelfGet(self, kSlot_ind) + 0.12;
  // Wraps to 1, not 0, because 0 is the value Step sets when nothing pours. From 1 it reaches 4.96
  // after 33 steps and the next would be 5.08, so a round takes 34 steps.
  SelfSet(self, kSlot_ind, Below(ind, 5) ? ind : 1);
  int hole = NearestWithin50(self, other, x, y, kObject_obj_applehole);
  if (hole != kNoone) {
    // The count is kept on the hole and nothing here lowers it, so watering can stop and resume.
    // Starting from 0, the 51st step is the first to pass 50.
    Set(hole, kSlot_water_timer, GetOr0(hole, kSlot_water_timer) + 1);
    if (Above(Get(hole, kSlot_water_timer), 50)) {
      double hx = X(hole), hy = Y(hole);
      Set(Create(hx, hy, kObject_obj_smoke), kSlot_z, 0);
      Set(hole, kSlot_grow, 1);
      ScriptAt(kScript_sound_world, self, other,
               {hx, hy, 0, kSound_snd_menu_open_45, QXOSL_random_range(0.8, 1.2), 0.2});
    }
  }
  int weed = NearestWithin50(self, other, x, y, kObject_obj_onkruid);
  if (weed != kNoone) Set(weed, kSlot_height, GetOr0(weed, kSlot_height) + 0.5);
}

}  // namespace

// The shovel's Create runs first; the can keeps its tool values and
// overrides the rest.
void osl_Object_obj_gieter_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_gieter_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int ander = static_cast<int>(SelfGet(self, kSlot_ander));
  trace.Line(2);
  SelfSet(self, kSlot_flip_angle, 0);
  SelfSetText(self, kSlot_use_text, "fotuje");
  SelfSet(self, kSlot_can_be_picked_up, 1);
  SelfSetText(self, kSlot_name, "watering can");
  SelfSet(self, kSlot_radius, 10);
  SelfSet(self, kSlot_hold_radius, 5);
  SelfSet(self, kSlot_length, 40);
  SetBoth(self, kSlot_mass, 5);
  SelfSet(self, kSlot_stop_movement, 0);
  SetKeys(self, kSlot_hand_t, {0.2, 0.4});
  trace.Line(3);
  SelfSet(self, kSlot_animation_steps, 2);
  SelfSet(self, kSlot_loop_anim, 0);
  SelfSet(self, kSlot_maak_gat, 0);
  SetKeys(self, kSlot_anim_angle, {0, 40, 60});
  SetKeys(self, kSlot_anim_side_angle, {0, 0, 0});
  SetKeys(self, kSlot_anim_z_angle, {30, 30, 30});
  SetKeys(self, kSlot_anim_man_angle, {0, 0, 0});
  SelfSet(self, kSlot_ind, 0);
  SelfSet(self, kSlot_drop_sound, kSound_snd_can_land_18);
  Set(ander, kSlot_drop_sound, kNoone);
  // Needs a value before the first Step, which reads it with no fallback; noone means no voice has
  // been started yet.
  SelfSet(self, kSlot_cur_playing_sound, kNoone);
}

void osl_Object_obj_gieter_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_gieter_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  bool held = Above(SelfGet(self, kSlot_pick_up_count), 0);
  SetBoth(self, kSlot_ground_z, held ? 0 : 40);
  SelfSetText(self, kSlot_use_text, UsePrompt(self, " to water").c_str());
  trace.Line(3);
  if (Above(SelfGet(self, kSlot_animation_t), 1.8)) {
    Pour(self, other);
  } else {
    SelfSet(self, kSlot_ind, 0);
    double voice = SelfGet(self, kSlot_cur_playing_sound);
    if (IsVoice(voice)) CallIfOffered(self, other, g_FUNC_audio_sound_gain, {voice, 0, 100});
  }
  // The picture faces away from whoever holds the can.
  trace.Line(4);
  if (!held) return;
  for (int object : {kObject_man, kObject_buurman}) {
    int c = static_cast<int>(Builtin(self, other, g_FUNC_instance_find, {double(object), 0}));
    // Only the can's own id counts here, while Pour also accepts the other end. The first holder
    // found ends the loop, so the can turns at most once per step.
    if (c == kNoone || !Same(GetOr0(c, kSlot_item), me)) continue;
    double flip = SelfGet(self, kSlot_flip_angle);
    double dir = QXOSL_point_direction(F(X(c)), F(Y(c)), F(X(me)), F(Y(me)));
    SelfSet(self, kSlot_flip_angle, flip + Script(osl_Script_lerp_angle, self, other, {flip, dir, 0.5}));
    break;
  }
}

void osl_Object_obj_gieter_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_gieter_Draw_0");
  int me = SelfId(self), ander = static_cast<int>(SelfGet(self, kSlot_ander));
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  // The can's slope as an angle: with length 40 and the far end 40 higher, the direction is 315
  // because y grows downwards, and -315 equals a turn of 45 degrees.
  double tilt = -QXOSL_point_direction(0, F(z), F(SelfGet(self, kSlot_length)), F(Get(ander, kSlot_z)));
  int cam = static_cast<int>(SelfGet(self, kSlot_camera));
  // The sign of the cosine tells which way the can faces on screen. An angle of 150 gives -1 and
  // mirrors the picture; with the camera rotated by 180 it becomes 330 and gives 1.
  double flip = QXOSL_lengthdir_x(1, F(SelfGet(self, kSlot_flip_angle) + Get(cam, kSlot_rotation))) < 0 ? -1 : 1;
  SelfSetDepth(self, Script(osl_Script_position_to_depth, self, other, {x, y, z}));
  // Mirroring reverses the sense of the tilt, so the angle changes sign with flip; otherwise a
  // mirrored can would tip the wrong way.
  Script(osl_Script_sprite, self, other,
         {kSprite_spr_watering_can, SelfGet(self, kSlot_ind), x, y, z, flip, 1, tilt * flip, Hex(self, other, 0xFFFFFF)});
}
