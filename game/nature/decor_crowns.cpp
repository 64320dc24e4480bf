// decor_crowns.cpp -- the crown of a decor tree: sprung to the point its
// tree sets, tested on alternate steps for being near the view, dropping
// leaves into a ring of three that drift with the wind, and drawing its
// tree's tufts and its airborne leaves.
#include "game/camera/camera.h"
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

// Nothing is placed here. The crown waits at its creation point with in_screen at 0, which holds
// back both the body of Step and Draw until the first view test passes, and Alarm_0 moves it to
// its target.
void osl_Object_obj_tree_top_fake_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_top_fake_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_radius, 30);
  SelfSet(self, kSlot_grav, 0);
  // The random start spreads the crowns over the leaf cycle, so that they don't all drop a leaf in
  // the same step.
  SelfSet(self, kSlot_blad_timer, QXOSL_random(1));
  SelfSet(self, kSlot_do_collision, 0);
  // This is the number of leaf entries in use. At 0 the loops in MoveLeaves and Draw read none of
  // the leaf arrays, which have not been filled yet.
  SelfSet(self, kSlot_blaadjes, 0);
  SelfSet(self, kSlot_in_screen, 0);
  SetAlarm(self, 0, 2);
  SelfSet(self, kSlot_max_blaadjes, 3);
  SelfSet(self, kSlot_blaadjes_ind, 0);
  double crowns = Builtin(self, other, g_FUNC_instance_number, {double(kObject_obj_tree_top)});
  // The remainder puts the crown in one of two groups: 7 crowns give 1 and 8 give 0. Step runs the
  // view test only when the world's cull_timer equals this number, which shares the cost between
  // steps.
  SelfSet(self, kSlot_cull_index, std::fmod(crowns, 2));
  ScriptAt(kScript_find_camera, self, other, {});
}

// The delay of two steps leaves the tree time to set the target. The crown then jumps straight to
// it with no velocity, so the spring in Step starts at rest instead of swinging in from the
// creation point. A target that was not set counts as 0.
void osl_Object_obj_tree_top_fake_Alarm_0(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_Object_obj_tree_top_fake_Alarm_0");
  int me = SelfId(self);
  SetBuiltin(me, g_VAR_x, GetOr0(me, kSlot_target_x));
  SetBuiltin(me, g_VAR_y, GetOr0(me, kSlot_target_y));
  SelfSet(self, kSlot_z, GetOr0(me, kSlot_target_z));
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) SelfSet(self, slot, 0);
  SelfSet(self, kSlot_blad_timer, QXOSL_random(1));
}

namespace {

// The ring of falling leaves, one step: moved, damped, sinking, and while
// airborne pushed by the wind and fluttering along their heading.
void MoveLeaves(CInstance* self) {
  int me = SelfId(self);
  double windX = GetOr0(kObject_world, kSlot_wind_x), windY = GetOr0(kObject_world, kSlot_wind_y);
  int n = static_cast<int>(SelfGet(self, kSlot_blaadjes));
  for (int i = 0; i < n; ++i) {
    // Positions advance by the velocity of the step before; damping, sinking and wind change only
    // the next move.
    double xx = GetAt(me, kSlot_xx, i) + GetAt(me, kSlot_hs, i);
    double yy = GetAt(me, kSlot_yy, i) + GetAt(me, kSlot_vs, i);
    double zz = GetAt(me, kSlot_zz, i) + GetAt(me, kSlot_zs, i);
    double hs = GetAt(me, kSlot_hs, i) * 0.95, vs = GetAt(me, kSlot_vs, i) * 0.95, zs = GetAt(me, kSlot_zs, i) * 0.95;
    double rr = GetAt(me, kSlot_rr, i);
    // Larger leaves sink faster. With the damping above, a leaf with rr 8 settles at 0.2 down a
    // step, since 0.2 * 0.95 + 0.01 is 0.2 again; one with rr 16 settles at 0.4.
    zs -= rr / 8 * 0.01;
    double wobble = GetAt(me, kSlot_wobble, i);
    // A landed leaf keeps its entry but gets no more wind, and its slide dies out through the
    // damping. Draw skips it because its height is exactly 0.
    if (!Above(zz, 0)) {
      zz = 0;
    } else {
      double s = rr / 8;
      hs += windX * s;
      vs += windY * s;
      // The floor keeps an airborne leaf turning by at least 0.5 * 4 + 4 = 6 degrees a step; on
      // the ground the wobble may fade to nothing.
      wobble = std::fmax(wobble, 0.5);
      // Height serves as the phase of the flutter: 8 degrees for each unit fallen, so the push
      // along rot turns round every 22.5 units and repeats every 45.
      double f = QXOSL_lengthdir_x(static_cast<float>(s * 0.066), static_cast<float>(zz * 8));
      float rot = static_cast<float>(GetAt(me, kSlot_rot, i));
      hs += QXOSL_lengthdir_x(static_cast<float>(f), rot);
      vs += QXOSL_lengthdir_y(static_cast<float>(f), rot);
    }
    SetAt(me, kSlot_xx, i, xx);
    SetAt(me, kSlot_yy, i, yy);
    SetAt(me, kSlot_zz, i, zz);
    SetAt(me, kSlot_hs, i, hs);
    SetAt(me, kSlot_vs, i, vs);
    SetAt(me, kSlot_zs, i, zs);
    SetAt(me, kSlot_wobblerot, i, GetAt(me, kSlot_wobblerot, i) + wobble * 4 + 4);
    SetAt(me, kSlot_wobble, i, wobble * 0.95);
  }
}

}  // namespace

void osl_Object_obj_tree_top_fake_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_top_fake_Step_0");
  int me = SelfId(self);
  double z = SelfGet(self, kSlot_z);
  trace.Line(1);
  if (Same(SelfGet(self, kSlot_cull_index), GetOr0(kObject_world, kSlot_cull_timer))) {
    Script(osl_Script_world_pos_to_screen_pos, self, other, {X(me), Y(me), z});
    double zoom = GetOr(SelfRef(self, kSlot_camera), kSlot_zoom, 1);
    // The margins grow with the zoom: at zoom 2 a crown counts as visible up to 400 beyond the
    // sides and the bottom, and up to 600 above the top.
    double m = 200 * zoom, t = 300 * zoom;
    double sx = SelfGet(self, kSlot_res_screen_x), sy = SelfGet(self, kSlot_res_screen_y);
    double vw = ViewElement0(self, g_VAR_view_wview), vh = ViewElement0(self, g_VAR_view_hview);
    bool in = Above(sx + m, 0) && Below(sx - m, vw) && Above(sy + t, 0) && Below(sy - m, vh);
    SelfSet(self, kSlot_in_screen, in ? 1 : 0);
  }
  trace.Line(2);
  // Off screen the whole crown freezes, with its spring, leaf timer and airborne leaves, and later
  // carries on from the stored values.
  if (!Truthy(SelfGet(self, kSlot_in_screen))) return;
  trace.Line(3);
  QXOSL_event_inherited(self, other);
  SetDepth(self, DepthAt(self, other, X(me), Y(me), z));
  trace.Line(4);
  // The spring adds 3% of the distance to the target and keeps 93% of the sum: 100 units away at
  // rest gives 3 * 0.93 = 2.79. Only the velocity is stored here, not a new position.
  double hs = (SelfGet(self, kSlot_hspd) + (GetOr0(me, kSlot_target_x) - X(me)) * 0.03) * 0.93;
  double vs = (SelfGet(self, kSlot_vspd) + (GetOr0(me, kSlot_target_y) - Y(me)) * 0.03) * 0.93;
  double zs = (SelfGet(self, kSlot_zspd) + (GetOr0(me, kSlot_target_z) - z) * 0.03) * 0.93;
  SelfSet(self, kSlot_hspd, hs);
  SelfSet(self, kSlot_vspd, vs);
  SelfSet(self, kSlot_zspd, zs);
  trace.Line(5);
  // A still crown drops a leaf about every 1000 steps. One moving at speed 5 adds 0.051 a step and
  // drops one after about 20.
  double timer = SelfGet(self, kSlot_blad_timer) + 0.001;
  timer += Script(osl_Script_point_dist_3d, self, other, {0, 0, 0, hs, vs, zs}) * 0.01;
  SelfSet(self, kSlot_blad_timer, timer);
  trace.Line(6);
  if (!Below(timer, 1)) {
    double dir = QXOSL_random(360), r = QXOSL_random_range(20, 80);
    double colour = GetOr0(IdOf(GetOr(me, kSlot_parent, kNoone)), kSlot_leaf_color);
    ScriptAt(kScript_add_blad, self, other,
             {X(me) + QXOSL_lengthdir_x(static_cast<float>(r), static_cast<float>(dir)),
              Y(me) + QXOSL_lengthdir_y(static_cast<float>(r), static_cast<float>(dir)), z, colour});
    SelfSet(self, kSlot_blad_timer, 0);
  }
  trace.Line(7);
  MoveLeaves(self);
}

void osl_Object_obj_tree_top_fake_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_top_fake_Draw_0");
  if (!Truthy(SelfGet(self, kSlot_in_screen))) return;
  int me = SelfId(self);
  trace.Line(1);
  // The tree sets `parent` right after making its crown; a crown without
  // one has no foliage to draw.
  With(self, other, IdOf(GetOr(me, kSlot_parent, kNoone)), [](CInstance* s, CInstance* o) {
    int tree = SelfId(s);
    int top = IdOf(GetOr(tree, kSlot_top, kNoone));
    if (top == kNoone) return;
    Vec3 base = NodePos(tree), crown = NodePos(top);
    double leaf = GetOr0(tree, kSlot_leaf_color);
    int n = static_cast<int>(GetOr0(tree, kSlot_takken_count));
    for (int i = 0; i < n; ++i) {
      // Tuft wobble is kept on the tree but advanced here, so it moves only when its crown is
      // drawn. The floor of 0.2 leaves a slow turn of 4.8 degrees a draw.
      double wobble = GetAt(tree, kSlot_tak_wobble, i);
      double rot = GetAt(tree, kSlot_tak_wobblerot, i) + 4 + 4 * wobble;
      wobble = std::fmax(wobble * 0.95, 0.2);
      SetAt(tree, kSlot_tak_wobblerot, i, rot);
      SetAt(tree, kSlot_tak_wobble, i, wobble);
      double r = GetAt(tree, kSlot_tak_radius, i), t = GetAt(tree, kSlot_tak_t, i);
      // t places the tuft between trunk foot (0) and crown (1), raised by half its radius: t 0.5
      // under a crown at 200 with r 40 gives 100 + 20 = 120 for a foot at 0.
      double bx = Lerp(base.x, crown.x, t), by = Lerp(base.y, crown.y, t), bz = Lerp(base.z, crown.z, t) + r * 0.5;
      // Width and height swing around r / 80 by a tenth of the wobble, out of step with each
      // other: r 80 and wobble 1 give 0.9 to 1.1.
      double sx = (QXOSL_lengthdir_x(static_cast<float>(0.1 * wobble), static_cast<float>(rot)) + 1) * r / 80;
      double sy = (QXOSL_lengthdir_y(static_cast<float>(0.1 * wobble), static_cast<float>(rot - 60)) + 1) * r / 80;
      Script(osl_Script_sprite, s, o,
             {39, 0, bx + GetAt(tree, kSlot_tak_xoff, i), by + GetAt(tree, kSlot_tak_yoff, i),
              bz + GetAt(tree, kSlot_tak_zoff, i), sx, sy, GetAt(tree, kSlot_tak_blad_angle, i), leaf, 0});
    }
  });
  trace.Line(2);
  int n = static_cast<int>(SelfGet(self, kSlot_blaadjes));
  for (int i = 0; i < n; ++i) {
    double zz = GetAt(me, kSlot_zz, i);
    if (!Above(zz, 0)) continue;
    double wobble = GetAt(me, kSlot_wobble, i), rot = GetAt(me, kSlot_wobblerot, i), rr = GetAt(me, kSlot_rr, i);
    double sx = (QXOSL_lengthdir_x(static_cast<float>(0.1 * wobble), static_cast<float>(rot)) + 1) * rr / 15;
    double sy = (QXOSL_lengthdir_y(static_cast<float>(0.1 * wobble), static_cast<float>(rot - 60)) + 1) * rr / 15;
    double colour = GetAt(me, kSlot_color, i);
    DrawColour(self, other, colour);
    // The tilt swings between -45 and 45 degrees with the same height phase as the flutter in
    // MoveLeaves, so changing the 8 in one place would part the two.
    double angle = QXOSL_lengthdir_x(45, static_cast<float>(GetAt(me, kSlot_rot, i) + zz * 8));
    Script(osl_Script_sprite, self, other,
           {47, 1, GetAt(me, kSlot_xx, i), GetAt(me, kSlot_yy, i), zz, sx, sy, angle, colour, 0});
  }
}
