// letter.cpp -- the letter item: it starts in the mailbox, is carried like
// any item, tilts up while player 1 reads it, and lies in the world as a
// flat sheet turning towards its holder's forward direction.
#include <string>

#include "game/camera/camera.h"
#include "game/camera/letters.h"
#include "game/kit/kit_scripts.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

// Letter poses are eased, not set: each frame moves the stored value part of the way to a goal and
// keeps it for the next. Step eases the reading tilt towards do_animation, and Draw eases the
// sheet's normal towards the forward vector of whichever character HeldBy reports as the holder.
// Create has to run first, since both events test for letter_sprite before touching the sheet.
// While in_brievenbus is set, the item cannot be picked up and Draw shows no sheet.
extern LinkFunctionRecord g_FUNC_draw_set_colour;
extern LinkVariableRecord g_VAR_depth, g_VAR_sprite_index, g_VAR_image_index, g_VAR_image_speed;

namespace game {

int HeldBy(CInstance* self, CInstance* other, int character) {
  if (!QXOSL_instance_exists(self, other, character)) return kNoone;
  return static_cast<int>(Get(character, kSlot_item));
}

void SetUseText(CInstance* self, const char* what) {
  QXRValue v;
  QXOSL_Variable_GetValue(static_cast<int>(SelfGet(self, kSlot_camera)), kSlot_use_button, 0, &v);
  const char* label = QXGetString(&v, 0);
  // With the label "z" and what " to read" the prompt becomes "z to read", so what must bring its
  // own leading space.
  std::string text = std::string(label ? label : "") + what;
  SelfSetText(self, kSlot_use_text, ARRAY_INDEX_NONE, text.c_str());
}

}  // namespace game

void osl_Object_obj_letter_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_letter_Create_0");
  QXOSL_event_inherited(self, other);
  Script(osl_Script_find_camera, self, other, {});
  SelfSetText(self, kSlot_use_type, ARRAY_INDEX_NONE, "animation");
  SelfSet(self, kSlot_radius, 16);
  SelfSet(self, kSlot_ground_z, -SelfGet(self, kSlot_radius));
  static const std::pair<int, double> kSheet[] = {
      {kSlot_normal_x, 0},    {kSlot_normal_y, 0},      {kSlot_normal_z, 1},       {kSlot_target_nx, 0},
      {kSlot_target_ny, 0},   {kSlot_target_nz, 1},     {kSlot_letter_sprite, 59}, {kSlot_do_collision, 0},
      {kSlot_do_animation, 0}, {kSlot_animation_t, 0},  {kSlot_in_brievenbus, 1},  {kSlot_bounciness, 0.1}};
  for (auto [slot, value] : kSheet) SelfSet(self, slot, value);
  SelfSetText(self, kSlot_name, ARRAY_INDEX_NONE, "letter");
  SelfSetBuiltin(self, g_VAR_image_speed, 0);
  // Scales the grav already on the instance, so event_inherited has to come first.
  SelfSet(self, kSlot_grav, SelfGet(self, kSlot_grav) * 0.8);
  SelfSet(self, kSlot_hold_radius, SelfGet(self, kSlot_radius));
  // Parks the screen image 600 below the view's bottom edge, so the camera's overlay makes it rise
  // from out of sight.
  SelfSet(self, kSlot_draw_y, ViewElement0(self, g_VAR_view_hview) + 600);
  SelfSet(self, kSlot_standable, 0);
}

void osl_Object_obj_letter_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_letter_Step_0");
  QXOSL_event_inherited(self, other);
  // A descendant whose Create did not run the letter's Create has no sheet.
  if (!SelfHas(self, kSlot_letter_sprite)) return;
  int me = SelfId(self);
  QXRValue depth(Script(osl_Script_position_to_depth, self, other, {X(me), Y(me), SelfGet(self, kSlot_z)}));
  Variable_SetValue_Direct(self, g_VAR_depth.id, ARRAY_INDEX_NONE, &depth);
  SetUseText(self, " to read");
  // Both flags are rewritten every step, so clearing in_brievenbus is enough to release the
  // letter.
  if (Truthy(SelfGet(self, kSlot_in_brievenbus))) {
    SelfSet(self, kSlot_can_be_picked_up, 0);
    SelfSet(self, kSlot_is_static, 1);
  } else {
    double t = SelfGet(self, kSlot_animation_t);
    // Closes a tenth of the gap per step: opened from rest, t goes 0.1, 0.19 and the angle -7,
    // -4.3 on its way to 20.
    t += (SelfGet(self, kSlot_do_animation) - t) * 0.1;
    SelfSet(self, kSlot_hold_z_angle, -10 + t * 30);
    SelfSet(self, kSlot_animation_t, Clamp(t, 0, 1));
    SelfSet(self, kSlot_can_be_picked_up, 1);
    SelfSet(self, kSlot_is_static, 0);
  }
  // Only player 1's character keeps a letter open.
  if (HeldBy(self, other, kObject_man) != me) SelfSet(self, kSlot_do_animation, 0);
  ScriptAt(self, other, kScript_collide_boundary);
  SelfSet(self, kSlot_ground_z, -SelfGet(self, kSlot_radius));
}

void osl_Object_obj_letter_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_letter_Draw_0");
  Builtin(self, other, g_FUNC_draw_set_colour, {0xFFFFFF});
  if (!SelfHas(self, kSlot_letter_sprite) || Truthy(SelfGet(self, kSlot_in_brievenbus))) return;
  int me = SelfId(self);
  double tx = 0, ty = 0, tz = 0.999;
  for (int character : {static_cast<int>(kObject_man), static_cast<int>(kObject_buurman)}) {
    if (HeldBy(self, other, character) != me) continue;
    tx = Get(character, kSlot_for_x);
    ty = Get(character, kSlot_for_y);
    tz = Get(character, kSlot_for_z);
    break;
  }
  SelfSet(self, kSlot_target_nx, tx);
  SelfSet(self, kSlot_target_ny, ty);
  SelfSet(self, kSlot_target_nz, tz);
  double n[3];
  const int normals[3] = {kSlot_normal_x, kSlot_normal_y, kSlot_normal_z};
  const double targets[3] = {tx, ty, tz};
  for (int i = 0; i < 3; ++i) {
    n[i] = SelfGet(self, normals[i]);
    // From flat (0, 0, 1) towards a forward of (1, 0, 0), the first draw gives (0.1, 0, 0.9), so
    // the sheet swings round gradually.
    n[i] += (targets[i] - n[i]) * 0.1;
    SelfSet(self, normals[i], n[i]);
  }
  double z = SelfGet(self, kSlot_z), radius = SelfGet(self, kSlot_radius);
  // The shadow goes down first so that the sheet covers it.
  Script(osl_Script_draw_shadow, self, other, {X(me), Y(me), z, radius});
  double sprite = SelfBuiltin(self, g_VAR_sprite_index);
  // Makes the sprite as wide as the item's diameter: radius 16 and a 64 pixel sprite give 0.5.
  double s = radius / Builtin(self, other, g_FUNC_sprite_get_width, {sprite}) * 2;
  Script(osl_Script_sprite_normal, self, other,
         {sprite, SelfBuiltin(self, g_VAR_image_index), X(me), Y(me), z, n[0], n[1], n[2], s, s, 0});
}

// The large screen image is the camera's to draw.
void osl_Object_obj_letter_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_letter_Draw_73");
  (void)self;
  (void)other;
}
