// vehicle_support.h -- what the vehicles, tyres, props and puffs share: the
// single-precision direction built-ins, draw colour and depth, the kit's
// shapes with number arguments and the wheel arrays of a vehicle.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "game/kit/kit_scripts.h"
#include "game/physics/collider_support.h"

extern LinkVariableRecord g_VAR_depth, g_VAR_xstart, g_VAR_ystart;
extern LinkFunctionRecord g_FUNC_audio_is_playing, g_FUNC_instance_nearest, g_FUNC_choose;

namespace game {

inline int IdAt(CInstance* self, int slot, int i) { return static_cast<int>(SelfGetAt(self, slot, i)); }
inline int IdIn(CInstance* self, int slot) { return static_cast<int>(SelfGet(self, slot)); }

inline void SetDepth(int id, double depth) { SetBuiltin(id, g_VAR_depth, depth); }
inline double SelfDepthAt(CInstance* self, CInstance* other, double x, double y, double z) {
  double d = Script(osl_Script_position_to_depth, self, other, {x, y, z});
  SetDepth(SelfId(self), d);
  return d;
}

// The draw colour from a colour written 0xRRGGBB.
inline void HexColour(CInstance* self, CInstance* other, double rgb) { DrawColour(self, other, Hex(self, other, rgb)); }

// The camera instance the calling instance draws through, and its turn.
inline int CameraOf(CInstance* self) { return static_cast<int>(SelfGetOr0(self, game_ids::kSlot_camera)); }
inline double CameraGet(CInstance* self, int slot) { return GetOr0(CameraOf(self), slot); }

// A point of the world.
inline Vec3 SelfPos(CInstance* self) {
  int me = SelfId(self);
  return {X(me), Y(me), SelfGet(self, game_ids::kSlot_z)};
}
inline void SetPos(int id, double x, double y) {
  SetBuiltin(id, g_VAR_x, x);
  SetBuiltin(id, g_VAR_y, y);
}

// Kit shapes with number arguments.
inline void Line(CInstance* self, CInstance* other, const Vec3& a, const Vec3& b, double width) {
  Script(osl_Script_line, self, other, {a.x, a.y, a.z, b.x, b.y, b.z, width});
}
inline void Circle(CInstance* self, CInstance* other, const Vec3& p, double radius) {
  Script(osl_Script_circle, self, other, {p.x, p.y, p.z, radius});
}
inline void Quad(CInstance* self, CInstance* other, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  Script(osl_Script_quad, self, other, {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, d.x, d.y, d.z});
}
inline void SpriteNormal(CInstance* self, CInstance* other, double sprite, double frame, const Vec3& p, const Vec3& n,
                         double xscale, double yscale) {
  Script(osl_Script_sprite_normal, self, other, {sprite, frame, p.x, p.y, p.z, n.x, n.y, n.z, xscale, yscale, 0});
}

// A random draw of the engine's generator.
inline double RandomRange(double a, double b) { return QXOSL_random_range(a, b); }
inline double Random(double n) { return QXOSL_random(n); }

// The wheel draw order of a vehicle heading along angle under the camera's
// turn: +1 while the left side lies farther from the camera (0 counts as +1).
inline double WheelSide(CInstance* self, CInstance* other, double angle) {
  double turn = CameraGet(self, game_ids::kSlot_rotation);
  return Script(osl_Script_getsign, self, other, {LengthX(1, angle + turn)});
}

// Makes a vehicle's wheels at its position: wheel i in wiel[i] with its
// index, its vehicle and whether its tyre is fitted, and its centre at the
// vehicle's point until the vehicle's Draw publishes it.
inline void MakeWheels(CInstance* self, int count, double fitted) {
  int me = SelfId(self);
  Vec3 p = SelfPos(self);
  for (int i = 0; i < count; ++i) {
    int wheel = QXOSL_instance_create(F(p.x), F(p.y), game_ids::kObject_obj_skelter_wiel);
    SelfSetAt(self, game_ids::kSlot_wiel, i, wheel);
    Set(wheel, game_ids::kSlot_index, i);
    Set(wheel, game_ids::kSlot_parent, me);
    Set(wheel, game_ids::kSlot_attached, fitted);
    SelfSetAt(self, game_ids::kSlot_wiel_x, i, p.x);
    SelfSetAt(self, game_ids::kSlot_wiel_y, i, p.y);
    SelfSetAt(self, game_ids::kSlot_wiel_z, i, p.z);
  }
}

// The draw depth of the vehicle's wheel i; a wheel that is gone has none.
inline void SetWheelDepth(CInstance* self, CInstance* other, int i, double depth) {
  int wheel = IdAt(self, game_ids::kSlot_wiel, i);
  if (QXOSL_instance_exists(self, other, wheel)) SetDepth(wheel, depth);
}

// A text value into a game variable of the calling instance.
inline void SelfText(CInstance* self, int slot, const char* text) {
  QXRValue v(text);
  QXOSL_Variable_SetValue(self, slot, ARRAY_INDEX_NONE, &v);
}

}  // namespace game
