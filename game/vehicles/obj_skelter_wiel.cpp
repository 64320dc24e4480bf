// obj_skelter_wiel.cpp -- a vehicle's wheel: a static crafting partner that
// follows the wheel centre its vehicle publishes and draws its tyre (inner
// face, tread and outer face) only once the tyre is fitted.
#include "game/vehicles/vehicle_support.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kInnerFace = 4, kOuterFace = 56;

}  // namespace

void osl_Object_obj_skelter_wiel_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_skelter_wiel_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_craftable, 1);
  SelfSet(self, kSlot_is_static, 1);
  SelfSet(self, kSlot_is_item, 0);
}

void osl_Object_obj_skelter_wiel_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_skelter_wiel_Draw_0");
  // A wheel no vehicle has claimed yet has no slot to follow.
  if (!SelfHas(self, kSlot_index) || !SelfHas(self, kSlot_parent)) return;
  int i = static_cast<int>(SelfGet(self, kSlot_index));
  int wheel = SelfId(self);
  bool fitted = Truthy(SelfGetOr0(self, kSlot_attached));
  trace.Line(2);
  With(self, other, IdIn(self, kSlot_parent), [&](CInstance* v, CInstance* o) {
    double dir = i >= 2 ? SelfGet(v, kSlot_rij_angle) : SelfGet(v, kSlot_angle);
    double c = Hex(v, o, 0x382F2A);
    double wheelR = SelfGet(v, kSlot_wiel_radius);
    double r = wheelR / 64;
    double turn = CameraGet(v, kSlot_rotation), ys = CameraGet(v, kSlot_yscale), zs = CameraGet(v, kSlot_zscale);
    double ax = LengthX(1, dir + 90), ay = LengthY(1, dir + 90);
    double sx = LengthX(1, dir), sy = LengthY(1, dir);
    if (Above(LengthY(1, dir + turn), 0)) sx = -sx, sy = -sy;
    double vx = ax, vy = ay;
    if (Above(LengthX(1, dir + turn), 0)) vx = -vx, vy = -vy;
    Vec3 w = {SelfGetAt(v, kSlot_wiel_x, i), SelfGetAt(v, kSlot_wiel_y, i), SelfGetAt(v, kSlot_wiel_z, i)};
    if (fitted) {
      DrawColour(v, o, c);
      SpriteNormal(v, o, kInnerFace, 0, {w.x - 5 * vx, w.y - 5 * vy, w.z}, {ax, ay, 0}, r, r);
      double tx = sx * wheelR * ys, ty = sy * wheelR * ys, tz = wheelR * zs;
      Line(v, o, {w.x + tx, w.y + ty, w.z + tz}, {w.x - tx, w.y - ty, w.z - tz}, 11);
      DrawColour(v, o, kWhiteColour);
      SpriteNormal(v, o, kOuterFace, 0, {w.x + 5 * vx, w.y + 5 * vy, w.z}, {ax, ay, 0}, r, r);
    }
    SetPos(wheel, w.x, w.y);
    Set(wheel, kSlot_z, w.z);
  });
}
