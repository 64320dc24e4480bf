// decals.cpp -- the markers the world's ground pass draws: grass areas
// (large and small discs), sand patches with a random sprite, angle and
// scale, the house's foundation slab, and two markers nothing reads.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

namespace {

void FindCamera(CInstance* self, CInstance* other) { ScriptAt(kScript_find_camera, self, other, {}); }

// The sprite goes into the instance's built-in variable while angle and scale go into slots, so
// whatever draws a patch or the slab has to read both places.
void SandLook(CInstance* self, double sprite, double angle, double scale) {
  SetBuiltin(SelfId(self), g_VAR_sprite_index, sprite);
  SelfSet(self, kSlot_angle, angle);
  SelfSet(self, kSlot_scale, scale);
}

}  // namespace

void osl_Object_obj_gras_drawer_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_gras_drawer_Create_0");
  SelfSet(self, kSlot_radius, 450);
  FindCamera(self, other);
}

void osl_Object_obj_gras_klein_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_gras_klein_Create_0");
  SelfSet(self, kSlot_radius, 250);
  FindCamera(self, other);
}

void osl_Object_obj_zand_patch_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_zand_patch_Create_0");
  // Sprite and angle are drawn into locals first because C++ leaves the order of evaluating
  // arguments open; with only the scale drawn inside the call, the random sequence is used in a
  // fixed order.
  double sprite = Builtin(self, other, g_FUNC_choose, {48, 15});
  double angle = QXOSL_random(360);
  SandLook(self, sprite, angle, QXOSL_random_range(0.8, 1.0));
  FindCamera(self, other);
}

void osl_Object_obj_fundering_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_fundering_Create_0");
  // The slab makes no random draw, so it looks the same in every game.
  SandLook(self, 63, 18, 0.7);
  FindCamera(self, other);
}

void osl_Object_obj_grasgebied_Create_0(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Object_obj_grasgebied_Create_0");
  SelfSet(self, kSlot_radius, 400);
}

// The body is empty on purpose of the event: the marker puts nothing on the screen itself.
void osl_Object_obj_grasgebied_Draw_0(CInstance*, CInstance*) {}

void osl_Object_obj_mosje_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_mosje_Create_0");
  // The scale is drawn before the angle; swapping them would give other values from the same
  // random sequence.
  double scale = QXOSL_random_range(0.9, 1.3);
  SelfSet(self, kSlot_scale, scale);
  SelfSet(self, kSlot_angle, QXOSL_random(360));
  SelfSet(self, kSlot_ind, 0);
  FindCamera(self, other);
}
