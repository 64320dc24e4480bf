// body_frame.cpp -- the character's body frame (axes, navel, hips and
// shoulders) and one stride of a foot, for the characters and the sheep.
#include <cmath>

#include "game/common/scripts.h"
#include "game/physics/physics_support.h"

using namespace game;
using namespace game_ids;

// The frame from the heading, the navel halfway to the head, and for each
// side s = -1 (entry 0) and +1 (entry 1) the hip at 0.65 r s across and
// 0.5 r down, the shoulder at 0.95 r s across and 0.8 r up, r the radius.
GAME_SCRIPT(man_set_positioning_vars) {
  QXStackTraceNode trace("osl_Script_man_set_positioning_vars");
  (void)argc;
  (void)args;
  Zero(result);
  Script(osl_Script_set_axes, self, other, {SelfGet(self, kSlot_angle)});
  int me = SelfId(self);
  Vec3 p = NodePos(me);
  Vec3 head = NodePos(static_cast<int>(SelfGet(self, kSlot_hoofd)));
  SelfSet(self, kSlot_navel_x, Lerp(p.x, head.x, 0.5));
  SelfSet(self, kSlot_navel_y, Lerp(p.y, head.y, 0.5));
  SelfSet(self, kSlot_navel_z, Lerp(p.z, head.z, 0.5));
  Vec3 side = {SelfGet(self, kSlot_side_x), SelfGet(self, kSlot_side_y), SelfGet(self, kSlot_side_z)};
  Vec3 up = {SelfGet(self, kSlot_up_x), SelfGet(self, kSlot_up_y), SelfGet(self, kSlot_up_z)};
  double r = SelfGet(self, kSlot_radius);
  for (int i = 0; i < 2; ++i) {
    double s = 2 * i - 1;
    double across = 0.65 * r * s, down = 0.5 * r;
    SelfSetAt(self, kSlot_heup_x, i, p.x + (side.x * across - up.x * down));
    SelfSetAt(self, kSlot_heup_y, i, p.y + (side.y * across - up.y * down));
    SelfSetAt(self, kSlot_heup_z, i, p.z + (side.z * across - up.z * down));
    double out = 0.95 * r * s, lift = 0.8 * r;
    SelfSetAt(self, kSlot_schouder_x, i, p.x + (side.x * out + up.x * lift));
    SelfSetAt(self, kSlot_schouder_y, i, p.y + (side.y * out + up.y * lift));
    SelfSetAt(self, kSlot_schouder_z, i, p.z + (side.z * out + up.z * lift));
  }
  return result;
}

// stap_voet(i, dist = 20, four_legged = off): foot i starts a stride from
// where it was going to a point dist steps of travel ahead of its hip on the
// ground, and its partner (1 - i mod 2; (i + 2) mod 4 on four legs) counts
// as arrived. A two-legged stride leaves a dust puff at the old target.
GAME_SCRIPT(stap_voet) {
  QXStackTraceNode trace("osl_Script_stap_voet");
  Zero(result);
  double index = Arg(args, 0);
  int i = static_cast<int>(index);
  int m = static_cast<int>(std::fmod(index, 2));
  double dist = ArgOr(argc, args, 1, 20);
  bool fourLegged = argc > 2 && Truthy(Arg(args, 2));
  double hspd = SelfGet(self, kSlot_hspd), vspd = SelfGet(self, kSlot_vspd);
  double footX = SelfGetAt(self, kSlot_voet_x, i), footY = SelfGetAt(self, kSlot_voet_y, i);
  if (!fourLegged) {
    int puff = QXOSL_instance_create(static_cast<float>(footX), static_cast<float>(footY),
                                     kObject_obj_voetstap_smoke);
    Set(puff, kSlot_hspd, -0.7 * hspd);
    Set(puff, kSlot_vspd, -0.7 * vspd);
    Set(puff, kSlot_z, 0);
  }
  SelfSetAt(self, kSlot_voet_xprev, i, footX);
  SelfSetAt(self, kSlot_voet_yprev, i, footY);
  SelfSetAt(self, kSlot_voet_zprev, i, SelfGetAt(self, kSlot_voet_z, i));
  SelfSetAt(self, kSlot_voet_x, i, SelfGetAt(self, kSlot_heup_x, i) + hspd * dist);
  SelfSetAt(self, kSlot_voet_y, i, SelfGetAt(self, kSlot_heup_y, i) + vspd * dist);
  SelfSetAt(self, kSlot_voet_z, i, 0);
  SelfSetAt(self, kSlot_voet_lerp_t, i, 0);
  int partner = fourLegged ? static_cast<int>(std::fmod(index + 2, 4)) : 1 - m;
  SelfSetAt(self, kSlot_voet_lerp_t, partner, 1);
  return result;
}
