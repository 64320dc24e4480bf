// leaves.cpp -- leaf pools: a fixed ring of leaf records in arrays on the
// instance that owns it, filled by add_blad, moved by the leaf rule and
// drawn in two passes; and obj_blaadjes, the world's own (empty) pool.
#include "game/nature/nature.h"

using namespace game;
using namespace game_ids;

// (x, y, z, colour): one new leaf in the caller's pool, over the oldest once
// the pool is full.
GAME_SCRIPT(add_blad) {
  QXStackTraceNode trace("osl_Script_add_blad");
  (void)other;
  (void)argc;
  // blaadjes_ind is the slot to write next, while blaadjes counts the slots in use. Both must be
  // set before the first leaf is added.
  int i = static_cast<int>(std::trunc(SelfGet(self, kSlot_blaadjes_ind)));
  SelfSetAt(self, kSlot_xx, i, Arg(args, 0));
  SelfSetAt(self, kSlot_yy, i, Arg(args, 1));
  SelfSetAt(self, kSlot_zz, i, Arg(args, 2));
  SelfSetAt(self, kSlot_hs, i, 0);
  SelfSetAt(self, kSlot_vs, i, 0);
  SelfSetAt(self, kSlot_zs, i, QXOSL_random_range(2, 4));
  SelfSetAt(self, kSlot_rot, i, QXOSL_random(360));
  SelfSetAt(self, kSlot_rr, i, QXOSL_random_range(5, 10));
  SelfSetAt(self, kSlot_wobble, i, 5);
  SelfSetAt(self, kSlot_wobblerot, i, QXOSL_random(360));
  SelfSetAt(self, kSlot_color, i, Arg(args, 3));
  trace.Line(1);
  SelfSet(self, kSlot_blaadjes_ind, SelfGet(self, kSlot_blaadjes_ind) + 1);
  SelfSet(self, kSlot_blaadjes, SelfGet(self, kSlot_blaadjes) + 1);
  double max = SelfGet(self, kSlot_max_blaadjes);
  // The count stops at the maximum while the index wraps to 0. With a maximum of 200, the leaf
  // written to slot 199 sends the next one to slot 0, over the oldest.
  if (!Below(SelfGet(self, kSlot_blaadjes), max)) SelfSet(self, kSlot_blaadjes, max);
  if (!Below(SelfGet(self, kSlot_blaadjes_ind), max)) SelfSet(self, kSlot_blaadjes_ind, 0);
  return Zero(result);
}

namespace game {

// The caller names the three velocity arrays through vel; position, spin and wobble sit in the
// same slots for every pool.
void UpdateLeaves(CInstance* self, const LeafVelocity& vel) {
  // The wind as the world's End Step last set it (none before its first).
  double windX = GetOr0(kWorld, kSlot_wind_x), windY = GetOr0(kWorld, kSlot_wind_y);
  for (int i = 0; Below(i, SelfGet(self, kSlot_blaadjes)); ++i) {
    double h = SelfGetAt(self, vel.h, i), v = SelfGetAt(self, vel.v, i), w = SelfGetAt(self, vel.w, i);
    double zz = SelfGetAt(self, kSlot_zz, i) + w;
    SelfSetAt(self, kSlot_xx, i, SelfGetAt(self, kSlot_xx, i) + h);
    SelfSetAt(self, kSlot_yy, i, SelfGetAt(self, kSlot_yy, i) + v);
    h *= 0.95;
    v *= 0.95;
    w *= 0.95;
    double rr = SelfGetAt(self, kSlot_rr, i);
    // Larger leaves are pulled down harder. With the 0.95 damping, a leaf of rr 8 settles at a
    // fall of 0.2 per step.
    w -= rr / 8 * 0.01;
    double wobble = SelfGetAt(self, kSlot_wobble, i);
    if (!Above(zz, 0)) {
      // Landing clamps the height to exactly 0, which is what DrawLeaves tests. Wind, flutter and
      // the wobble floor are skipped here, so a landed leaf slides to a stop and its wobble fades
      // out.
      zz = 0;
    } else {
      h += windX * rr / 8;
      v += windY * rr / 8;
      wobble = std::max(wobble, 0.5);
      double rot = SelfGetAt(self, kSlot_rot, i);
      // The push along the leaf's own direction follows the cosine of eight times its height, so
      // it changes sign every 22.5 units of fall and the leaf swings to and fro.
      double k = QXOSL_lengthdir_x(F(rr / 8 * 0.066), F(zz * 8));
      h += QXOSL_lengthdir_x(F(k), F(rot));
      v += QXOSL_lengthdir_y(F(k), F(rot));
    }
    SelfSetAt(self, kSlot_zz, i, zz);
    SelfSetAt(self, vel.h, i, h);
    SelfSetAt(self, vel.v, i, v);
    SelfSetAt(self, vel.w, i, w);
    SelfSetAt(self, kSlot_wobblerot, i, SelfGetAt(self, kSlot_wobblerot, i) + wobble * 4 + 4);
    SelfSetAt(self, kSlot_wobble, i, wobble * 0.95);
  }
}

void DrawLeaves(CInstance* self, CInstance* other, bool onGround) {
  for (int i = 0; Below(i, SelfGet(self, kSlot_blaadjes)); ++i) {
    double zz = SelfGetAt(self, kSlot_zz, i);
    // The ground pass skips leaves above 0 and the air pass skips the rest, so a leaf is drawn in
    // exactly one of the two.
    if (onGround == Above(zz, 0)) continue;
    double wobble = SelfGetAt(self, kSlot_wobble, i), wobblerot = SelfGetAt(self, kSlot_wobblerot, i);
    double rr = SelfGetAt(self, kSlot_rr, i), rot = SelfGetAt(self, kSlot_rot, i);
    double colour = SelfGetAt(self, kSlot_color, i);
    // The wobble stretches the two axes 60 degrees out of step. With wobble 5 and rr 7.5, sx runs
    // between 0.25 and 0.75.
    double sx = (QXOSL_lengthdir_x(F(0.1 * wobble), F(wobblerot)) + 1) * rr / 15;
    double sy = (QXOSL_lengthdir_y(F(0.1 * wobble), F(wobblerot - 60)) + 1) * rr / 15;
    DrawColour(self, other, colour);
    Script(osl_Script_sprite, self, other,
           {kSprite_spr_leaf, onGround ? 0.0 : 1.0, SelfGetAt(self, kSlot_xx, i), SelfGetAt(self, kSlot_yy, i), zz, sx, sy,
            QXOSL_lengthdir_x(45, F(rot + zz * 8)), colour});
  }
}

}  // namespace game

// With a count of 0, the update and both draw passes loop over nothing until a leaf is added.
void osl_Object_obj_blaadjes_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_blaadjes_Create_0");
  SelfSet(self, kSlot_blaadjes, 0);
  SelfSet(self, kSlot_max_blaadjes, 200);
  ScriptAt(kScript_find_camera, self, other, {});
  SelfSet(self, kSlot_blaadjes_ind, 0);
}

void osl_Object_obj_blaadjes_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_blaadjes_Step_0");
  (void)other;
  UpdateLeaves(self, kPoolLeaves);
}

void osl_Object_obj_blaadjes_Draw_72(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_blaadjes_Draw_72");
  DrawLeaves(self, other, true);
}

void osl_Object_obj_blaadjes_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_blaadjes_Draw_0");
  DrawLeaves(self, other, false);
}
