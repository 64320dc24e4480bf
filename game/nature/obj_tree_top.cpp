// obj_tree_top.cpp -- the tree crown: a sprung mass pulled to the rest point
// its tree writes, hanging its first apples once the tree is almost grown,
// shedding leaves into its own pool and drawing the branch foliage.
#include "game/nature/nature.h"

using namespace game;
using namespace game_ids;

namespace {

int Tree(CInstance* self) { return static_cast<int>(SelfGet(self, kSlot_parent)); }

// Runs once per crown, because it sets init and Step_0 calls it only while init is 0. The order
// decides the count: the player's early tree first forces it to 1, then a tyre on the crown forces
// it back to 0, so a tyre wins over both the random count and the player's bonus.
void AppleSetUp(CInstance* self, CInstance* other) {
  int me = SelfId(self), tree = Tree(self);
  SelfSet(self, kSlot_init, 1);
  // The counter is read at the moment of hanging, not of planting. With one player tree made, the
  // test 1 < 2 holds and the crown gets an apple for certain; with two made it keeps the count
  // drawn in Create.
  if (Truthy(GetOr0(tree, kSlot_player_made)) && Below(GetGlobal(kSlot_player_trees_made), 2))
    SelfSet(self, kSlot_apple_count, 1);
  ForEachTyreOn(self, other, me, [&] {
    SelfSet(self, kSlot_apple_count, 0);
    DebugLine("ik heb hem gedelete hoor");
  });
  QXRValue ignored;
  // Seeding from the position ties the random draws that follow to where the crown stands: at x
  // 100, y 2 the seed is 100 + 2 * 5002 = 10104. The randomize after the loop must stay, or later
  // draws elsewhere would continue this repeatable sequence.
  CallBuiltin(self, other, ignored, g_FUNC_random_set_seed, {X(me) + Y(me) * 5002});
  // The count was drawn as a real number, so it is cut here: 2.7 hangs two apples, and 0 skips the
  // loop.
  int n = static_cast<int>(std::trunc(SelfGet(self, kSlot_apple_count)));
  for (int i = 0; i < n; ++i) Script(osl_Script_spawn_apple, self, other, {double(me)});
  CallBuiltin(self, other, ignored, g_FUNC_randomize, {});
}

}  // namespace

void osl_Object_obj_tree_top_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_top_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  // The shadow is mirrored at random on both axes and takes a random frame, so neighbouring crowns
  // do not share one outline.
  SelfSet(self, kSlot_shadow_xs, Choose({-1, 1}));
  SelfSet(self, kSlot_shadow_ys, Choose({-1, 1}));
  double frames = Builtin(self, other, g_FUNC_sprite_get_number, {double(kSprite_spr_crown_shadow_frames)});
  // Frames count from 0, so the highest one to draw is the frame count less one.
  SelfSet(self, kSlot_shadow_im, QXOSL_irandom(static_cast<int32_t>(frames - 1)));
  trace.Line(3);
  SelfSet(self, kSlot_is_item, 0);
  SelfSet(self, kSlot_radius, 30);
  SelfSet(self, kSlot_grav, 0);
  trace.Line(4);
  // About one crown in five gets apples. The next line cancels them when more than 20 apples
  // already exist, but the player's bonus in AppleSetUp comes later and is not held back by that
  // limit.
  SelfSet(self, kSlot_apple_count, Above(QXOSL_random(100), 80) ? QXOSL_random_range(1, 3) : 0);
  if (QXOSL_instance_number(self, other, kObject_obj_apple) > 20) SelfSet(self, kSlot_apple_count, 0);
  trace.Line(5);
  // A random start keeps crowns made together from dropping their leaves in the same step.
  SelfSet(self, kSlot_blad_timer, QXOSL_random(1));
  SelfSet(self, kSlot_do_collision, 0);
  SelfSet(self, kSlot_init, 0);
  SelfSet(self, kSlot_blaadjes, 0);
  // Starts as off screen, so the crown neither steps nor draws until its first view test in Step_0
  // succeeds.
  SelfSet(self, kSlot_in_screen, 0);
  // Alarm 0 fires after two steps and puts the crown on its rest point.
  SetAlarm(self, 0, 2);
  SelfSet(self, kSlot_max_blaadjes, 10);
  SelfSet(self, kSlot_blaadjes_ind, 0);
  // Gives 0 or 1 and so splits the crowns into two groups; Step_0 runs the view test for a group
  // when the world's cull_timer equals its number.
  SelfSet(self, kSlot_cull_index, QXOSL_instance_number(self, other, kObject_obj_tree_top) % 2);
}

// Two steps after creation the crown sits on the rest point its tree wrote.
// A crown no tree has placed yet holds its own place as its target.
static void TargetsWhereItIs(CInstance* self) {
  int me = SelfId(self);
  QXRValue v;
  QXOSL_Variable_GetValue(self, kSlot_target_x, ARRAY_INDEX_NONE, &v);
  // target_x stands for all three targets, so whoever places the crown has to write x, y and z
  // together. Values that are already there are left alone, which makes it harmless to call this
  // on each step.
  if (HasValue(v)) return;
  SelfSet(self, kSlot_target_x, X(me));
  SelfSet(self, kSlot_target_y, Y(me));
  SelfSet(self, kSlot_target_z, GetOr(me, kSlot_z, 0));
}

// Moves the crown straight onto its target and clears its speed. Without this the spring would
// drag it over from the place of creation and it would swing, and shed leaves, from the start.
void osl_Object_obj_tree_top_Alarm_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_top_Alarm_0");
  (void)other;
  int me = SelfId(self);
  // The targets must exist before they are read below, and the tree may not have written them yet.
  TargetsWhereItIs(self);
  SetBuiltin(me, g_VAR_x, SelfGet(self, kSlot_target_x));
  SetBuiltin(me, g_VAR_y, SelfGet(self, kSlot_target_y));
  SelfSet(self, kSlot_z, SelfGet(self, kSlot_target_z));
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) SelfSet(self, slot, 0);
  SelfSet(self, kSlot_blad_timer, QXOSL_random(1));
}

void osl_Object_obj_tree_top_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_top_Step_0");
  TargetsWhereItIs(self);
  int me = SelfId(self);
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  trace.Line(1);
  // The view test runs on this group's turn alone; in between, in_screen keeps its last answer.
  if (Same(GetOr0(kWorld, kSlot_cull_timer), SelfGet(self, kSlot_cull_index))) {
    Script(osl_Script_world_pos_to_screen_pos, self, other, {x, y, z});
    double z0 = Get(static_cast<int>(SelfGet(self, kSlot_camera)), kSlot_zoom);
    // The margins grow with the camera's zoom: at zoom 2 they are 400, 400 and 600. The screen
    // position is read from the slots straight after the script call, before anything else can
    // write them.
    bool in = InWidenedView(self, SelfGet(self, kSlot_res_screen_x), SelfGet(self, kSlot_res_screen_y), 200 * z0,
                            200 * z0, 300 * z0);
    SelfSet(self, kSlot_in_screen, in ? 1 : 0);
  }
  // An unseen crown stops here: no inherited step, no spring, no apples and no leaves. It picks up
  // again from the same speeds and timer once it is seen.
  if (!Truthy(SelfGet(self, kSlot_in_screen))) return;
  trace.Line(2);
  QXOSL_event_inherited(self, other);
  trace.Line(3);
  // A missing grow_t reads as 0, so a crown without a known growth waits. The first apples
  // therefore hang on the first visible step after growth passes 0.9.
  if (Same(SelfGet(self, kSlot_init), 0) && Above(GetOr0(Tree(self), kSlot_grow_t), 0.9)) AppleSetUp(self, other);
  trace.Line(4);
  SelfSetDepth(self, Script(osl_Script_position_to_depth, self, other, {x, y, z}));
  // The spring to the rest point, then damping.
  trace.Line(5);
  // Three per cent of the distance is added to the speed, then 7 per cent of the speed is lost. A
  // crown at rest 10 away from its target gets (0 + 0.3) * 0.93 = 0.279. The damping factor has to
  // stay below 1 for the swing to die out.
  double h = (SelfGet(self, kSlot_hspd) + (SelfGet(self, kSlot_target_x) - x) * 0.03) * 0.93;
  double v = (SelfGet(self, kSlot_vspd) + (SelfGet(self, kSlot_target_y) - y) * 0.03) * 0.93;
  double w = (SelfGet(self, kSlot_zspd) + (SelfGet(self, kSlot_target_z) - z) * 0.03) * 0.93;
  SelfSet(self, kSlot_hspd, h);
  SelfSet(self, kSlot_vspd, v);
  SelfSet(self, kSlot_zspd, w);
  // Shedding: about one leaf per thousand steps at rest, more while swinging.
  trace.Line(6);
  double timer = SelfGet(self, kSlot_blad_timer) + 0.001;
  // The length of the speed vector adds to the timer: at speed 0.4 a step adds 0.001 + 0.004 =
  // 0.005, which is a leaf about every 200 steps.
  timer += 0.01 * Script(osl_Script_point_dist_3d, self, other, {0, 0, 0, h, v, w});
  SelfSet(self, kSlot_blad_timer, timer);
  if (!Below(timer, 1)) {
    // The leaf starts 20 to 80 away from the crown's centre in a random direction, at the crown's
    // height and in the tree's leaf colour.
    double d = QXOSL_random(360), r = QXOSL_random_range(20, 80);
    Script(osl_Script_add_blad, self, other,
           {x + QXOSL_lengthdir_x(F(r), F(d)), y + QXOSL_lengthdir_y(F(r), F(d)), z,
            GetOr0(Tree(self), kSlot_leaf_color)});
    // The timer goes back to 0 and any excess is dropped, so a step sheds at most one leaf.
    SelfSet(self, kSlot_blad_timer, 0);
  }
  trace.Line(7);
  UpdateLeaves(self, kCrownLeaves);
}

void osl_Object_obj_tree_top_Draw_72(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_top_Draw_72");
  // Leaves are drawn in two passes: this one passes true, and the end of Draw_0 passes false. Both
  // are skipped while the crown is off screen.
  if (Truthy(SelfGet(self, kSlot_in_screen))) DrawLeaves(self, other, true);
}

// The branch foliage, drawn with the tree as the acting instance (the sway
// advances once per drawn frame), then the falling leaves.
void osl_Object_obj_tree_top_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_top_Draw_0");
  if (!Truthy(SelfGet(self, kSlot_in_screen))) return;
  trace.Line(1);
  With(self, other, Tree(self), [&](CInstance* ts, CInstance* to) {
    int tree = SelfId(ts), top = static_cast<int>(SelfGet(ts, kSlot_top));
    // Size follows the square root of growth, so a young crown fills out fast and then slows:
    // grow_t 0.25 already gives half size. The floor of 0.001 keeps the scale above zero.
    double s = Script(osl_Script_sqrt_, ts, to, {std::max(0.001, SelfGet(ts, kSlot_grow_t))});
    for (int k = 0; Below(k, SelfGet(ts, kSlot_takken_count)); ++k) {
      double wobble = SelfGetAt(ts, kSlot_tak_wobble, k);
      // The angle turns by 4 degrees plus four times the wobble, using the value before it fades.
      // At the resting wobble of 0.2 that is 4.8 degrees a frame, or a full turn in 75 frames.
      double rot = SelfGetAt(ts, kSlot_tak_wobblerot, k) + wobble * 4 + 4;
      // A disturbed branch loses 5 per cent of its wobble a frame but stops at 0.2, so the foliage
      // keeps a faint motion.
      wobble = std::max(wobble * 0.95, 0.2);
      SelfSetAt(ts, kSlot_tak_wobblerot, k, rot);
      SelfSetAt(ts, kSlot_tak_wobble, k, wobble);
      double r = SelfGetAt(ts, kSlot_tak_radius, k) * s;
      double t = SelfGetAt(ts, kSlot_tak_t, k);
      // t places the tuft on the line from tree to crown, 0 at the tree and 1 at the crown. Tufts
      // near the crown thus follow its spring while low ones hardly move.
      double bx = Lerp(X(tree), X(top), t), by = Lerp(Y(tree), Y(top), t);
      double bz = Lerp(SelfGet(ts, kSlot_z), Get(top, kSlot_z), t) + r * 0.5;
      // A radius of 80 means scale 1, and the sway changes it by a tenth of the wobble: 2 per cent
      // either way at 0.2, 10 per cent at 1. The 60 degree shift for sy keeps width and height
      // from swelling together.
      double sx = (QXOSL_lengthdir_x(F(0.1 * wobble), F(rot)) + 1) * r / 80;
      double sy = (QXOSL_lengthdir_y(F(0.1 * wobble), F(rot - 60)) + 1) * r / 80;
      Script(osl_Script_sprite, ts, to,
             {kSprite_spr_leaf_tuft, 0, bx + SelfGetAt(ts, kSlot_tak_xoff, k) * s,
              by + SelfGetAt(ts, kSlot_tak_yoff, k) * s, bz + SelfGetAt(ts, kSlot_tak_zoff, k) * s, sx, sy,
              SelfGetAt(ts, kSlot_tak_blad_angle, k), SelfGet(ts, kSlot_leaf_color)});
    }
  });
  trace.Line(2);
  DrawLeaves(self, other, false);
}
