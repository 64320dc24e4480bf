// obj_tree.cpp -- the tree (a trunk collider that grows, owns its crown and
// grab handle, shakes the crown, shows its cut and falls once sawn through)
// and the decor tree, which only stands and draws.
#include "game/nature/nature.h"

using namespace game;
using namespace game_ids;

namespace {

int Me(CInstance* self) { return SelfId(self); }
// Holds the crown's id only from MakeCrown on, so nothing in a Create event may call this earlier.
int Top(CInstance* self) { return static_cast<int>(SelfGet(self, kSlot_top)); }

// What the tree and the decor tree set up alike: colours, the crown and its
// rest point, the branches. The crown's own Create runs between the offsets
// and the writes, and every random draw comes in this order.
void Colours(CInstance* self, CInstance* other) {
  static const double kLeaves[] = {0x668E6D, 0xFFB84F, 0xE56947, 0x5D8446};
  for (int k = 0; k < 4; ++k) SelfSetAt(self, kSlot_leaf_colors, k, Hex(self, other, kLeaves[k]));
  SelfSet(self, kSlot_tree_color, Hex(self, other, 0x996846));
  // Entry 3 is listed four times among seven, so its colour comes up four times in seven and each
  // of the others once.
  int pick = static_cast<int>(Choose({0, 1, 2, 3, 3, 3, 3}));
  SelfSet(self, kSlot_leaf_color, SelfGetAt(self, kSlot_leaf_colors, pick));
  SelfSet(self, kSlot_tree_color_dark, Hex(self, other, 0x705142));
}

// Needs the height set beforehand, since the crown's z and target z are copied from it. The
// growing tree calls this at height 0, the decor tree at its full 190 to 280.
void MakeCrown(CInstance* self, int object) {
  int me = Me(self);
  SelfSet(self, kSlot_top_xoff, QXOSL_random_range(-5, 5));
  SelfSet(self, kSlot_top_yoff, QXOSL_random_range(-5, 5));
  double tx = X(me) + SelfGet(self, kSlot_top_xoff), ty = Y(me) + SelfGet(self, kSlot_top_yoff);
  int top = Create(tx, ty, object);
  SelfSet(self, kSlot_top, top);
  Set(top, kSlot_z, SelfGet(self, kSlot_height));
  // The rest point equals the spot where the crown was created, so it starts with no pull to
  // either side. The tree's Step writes the rest point again as the trunk grows.
  Set(top, kSlot_target_x, tx);
  Set(top, kSlot_target_y, ty);
  Set(top, kSlot_target_z, SelfGet(self, kSlot_height));
  Set(top, kSlot_parent, me);
}

void Branches(CInstance* self) {
  SelfSet(self, kSlot_takken_count, 4);
  // Writes entry 0 of these arrays first; the loop below then overwrites it along with the other
  // entries.
  for (int slot : {kSlot_tak_t, kSlot_tak_length, kSlot_tak_xoff, kSlot_tak_yoff, kSlot_tak_zoff, kSlot_tak_radius})
    SelfSetAt(self, slot, 0, 0);
  double n = SelfGet(self, kSlot_takken_count);
  for (int k = 0; Below(k, n); ++k) {
    double t = QXOSL_random_range(0.75, 1);
    SelfSetAt(self, kSlot_tak_t, k, t);
    double length = QXOSL_random_range(70, 100);
    SelfSetAt(self, kSlot_tak_length, k, length);
    SelfSetAt(self, kSlot_tak_radius, k, length * QXOSL_random_range(0.9, 1));
    // Spreads the branches evenly with some play: with four of them, branch 1 points between 72
    // and 108 degrees.
    double d = QXOSL_random_range(k - 0.2, k + 0.2) * 360 / n;
    double e = QXOSL_random_range(45, 90) * t;
    // Splits the length into a reach along the ground and a rise. A length of 100 at 60 degrees
    // gives a reach of 50 and a rise of about 87; the minus is there because lengthdir_y counts
    // upwards as negative.
    double h = QXOSL_lengthdir_x(F(length), F(e));
    SelfSetAt(self, kSlot_tak_xoff, k, QXOSL_lengthdir_x(F(h), F(d)));
    SelfSetAt(self, kSlot_tak_yoff, k, QXOSL_lengthdir_y(F(h), F(d)));
    SelfSetAt(self, kSlot_tak_zoff, k, -QXOSL_lengthdir_y(F(length), F(e)));
    SelfSetAt(self, kSlot_tak_wobblerot, k, QXOSL_random(360));
    SelfSetAt(self, kSlot_tak_wobble, k, 0);
    SelfSetAt(self, kSlot_tak_blad_angle, k, QXOSL_random_range(-45, 45));
  }
}

void CommonStart(CInstance* self, CInstance* other) {
  SelfSet(self, kSlot_radius, 9);
  SelfSet(self, kSlot_z, 0);
  // Gives the tree 0 or 1 by the number of trees present, which spreads the view tests over two
  // groups. in_screen starts at 0, so a tree is not drawn before its first test has passed.
  SelfSet(self, kSlot_cull_index, QXOSL_instance_number(self, other, kObject_obj_tree) % 2);
  SelfSet(self, kSlot_in_screen, 0);
}

// The first step fixes the trunk base and puts the crown at the trunk's
// height; then, on alternate steps, the trunk's widened view test.
void FirstStepAndView(CInstance* self, CInstance* other) {
  int me = Me(self);
  if (Same(SelfGet(self, kSlot_init), 0)) {
    // Taken on the first step and not in Create, so a move made in between is still counted. Both
    // Step events work out the crown's rest point from this base.
    SelfSet(self, kSlot_start_x, X(me));
    SelfSet(self, kSlot_start_y, Y(me));
    Set(Top(self), kSlot_z, SelfGet(self, kSlot_height));
    SelfSet(self, kSlot_init, 1);
  }
  // On a step that is not this tree's turn, in_screen keeps the result of the last test.
  if (!Same(GetOr0(kWorld, kSlot_cull_timer), SelfGet(self, kSlot_cull_index))) return;
  // Must come before the test below, which reads the screen position from res_screen_x and
  // res_screen_y.
  Script(osl_Script_world_pos_to_screen_pos, self, other, {X(me), Y(me), 0});
  int cam = static_cast<int>(SelfGet(self, kSlot_camera));
  double zoom = Get(cam, kSlot_zoom);
  double side = 200 * zoom;
  // The margin upwards grows with the trunk. At height 250, zscale 0.5 and zoom 1 it is 20 + 125 =
  // 145.
  double above = (20 + SelfGet(self, kSlot_height) * Get(cam, kSlot_zscale)) * zoom;
  double below = (20 + 140 * Get(cam, kSlot_yscale)) * zoom;
  SelfSet(self, kSlot_in_screen,
          InWidenedView(self, SelfGet(self, kSlot_res_screen_x), SelfGet(self, kSlot_res_screen_y), side, above, below)
              ? 1
              : 0);
}

struct P3 {
  double x, y, z;
};
// The point at fraction t of the line from the trunk's foot to the crown: 0 is the foot, 1 the
// crown, and a t above 1 runs on past it. It reads the crown's present position, so whatever is
// placed with it leans along when the crown shakes.
P3 TowardsCrown(CInstance* self, double t) {
  int me = Me(self), top = Top(self);
  double z = SelfGet(self, kSlot_z);
  return {Lerp(X(me), X(top), t), Lerp(Y(me), Y(top), t), Lerp(z, Get(top, kSlot_z), t)};
}

// Draws the trunk as one line from the ground to wherever the crown is now. foot adds a disc of
// the trunk's width at the base; the tree asks for it and the decor tree does not.
void Trunk(CInstance* self, CInstance* other, double w, bool foot) {
  int me = Me(self), top = Top(self);
  DrawColour(self, other, SelfGet(self, kSlot_tree_color));
  Script(osl_Script_line, self, other, {X(me), Y(me), 0, X(top), Y(top), Get(top, kSlot_z), w});
  if (foot) {
    int cam = static_cast<int>(SelfGet(self, kSlot_camera));
    Script(osl_Script_circle, self, other, {X(me), Y(me), 0, w / 2, 1, Get(cam, kSlot_yscale), 0});
  }
}

void DetailStrip(CInstance* self, CInstance* other, double width) {
  // 120 / height turns a fixed rise of 120 units into a fraction of the trunk. At height 240 the
  // strip runs from 0.55 to 1.05. The height must not be 0.
  double t2 = 0.55 + 120 / SelfGet(self, kSlot_height);
  P3 a = TowardsCrown(self, 0.55), b = TowardsCrown(self, t2);
  Script(osl_Script_sprite_line, self, other, {kSprite_spr_trunk_strip, 1, a.x, a.y, a.z, b.x, b.y, b.z, width});
}

// The cut: chords of the trunk circle about the cut direction, from a
// sliver towards 120 degrees either way as the progress rises; and the top
// face of the trunk above it.
void Cut(CInstance* self, CInstance* other, double w) {
  double height = SelfGet(self, kSlot_height);
  // Places the cut 40 units up the trunk, which is a fraction of 0.2 at height 200.
  P3 c = TowardsCrown(self, 40 / height);
  DrawColour(self, other, Hex(self, other, 0xFFB57C));
  double r = SelfGet(self, kSlot_radius), dir = SelfGet(self, kSlot_omzaag_dir);
  double progress = SelfGet(self, kSlot_omzaag_t) / SelfGet(self, kSlot_omzaag_t_targ);
  // One chord for each tenth of progress begun: at half progress i runs from 0 to 0.4 and draws
  // five. The power of 0.8 makes the chords open faster at the start than near the end.
  for (double i = 0; Below(i, progress); i += 0.1) {
    double a = Lerp(5, 120, std::pow(i, 0.8));
    Script(osl_Script_line, self, other,
           {c.x + QXOSL_lengthdir_x(F(r), F(dir + a)), c.y + QXOSL_lengthdir_y(F(r), F(dir + a)), c.z,
            c.x + QXOSL_lengthdir_x(F(r), F(dir - a)), c.y + QXOSL_lengthdir_y(F(r), F(dir - a)), c.z, 3});
  }
  // The top face lies 5 units above the cut and is drawn after the chords. Its scale follows the
  // trunk's width, so 18 gives 0.5625.
  P3 s = TowardsCrown(self, 45 / height);
  DrawColour(self, other, SelfGet(self, kSlot_tree_color));
  Script(osl_Script_sprite_normal, self, other, {kSprite_spr_circle_16, 0, s.x, s.y, s.z, 0, 0, -1, w / 32, w / 32, 0});
}

}  // namespace

namespace game {

// Each margin widens the view on one side. A trunk whose foot is at 800 in a view 720 high still
// counts with 145 above, since 655 lies within the view. Touching an edge exactly does not count.
bool InWidenedView(CInstance* self, double sx, double sy, double side, double above, double below) {
  double vw = ViewElement0(self, g_VAR_view_wview), vh = ViewElement0(self, g_VAR_view_hview);
  return Above(sx + side, 0) && Below(sx - side, vw) && Above(sy + below, 0) && Below(sy - above, vh);
}

}  // namespace game

// The order matters: the height must be set before the crown is made, and the crown must exist
// before the ignore list and the handle are set up. Moving a random draw would also change every
// draw after it.
void osl_Object_obj_tree_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = Me(self);
  trace.Line(2);
  CommonStart(self, other);
  SelfSetText(self, kSlot_name, "tree");
  SelfSet(self, kSlot_ladderable, 1);
  trace.Line(3);
  Colours(self, other);
  trace.Line(4);
  SelfSet(self, kSlot_player_made, 0);
  SelfSet(self, kSlot_omzaag_dir, -1);
  // The sawing progress runs from 0 to this target of 100. Draw shows the cut as soon as it is
  // above 0, and Begin Step fells the tree once the target is reached.
  SelfSet(self, kSlot_omzaag_t, 0);
  SelfSet(self, kSlot_omzaag_t_targ, 100);
  trace.Line(5);
  SelfSet(self, kSlot_height, QXOSL_random_range(190, 280));
  SelfSet(self, kSlot_grow_t, 0);
  // Keeps the full height aside, because the next line sets the height itself to 0 while grow_t is
  // 0.
  SelfSet(self, kSlot_target_height, SelfGet(self, kSlot_height));
  SelfSet(self, kSlot_height, SelfGet(self, kSlot_target_height) * SelfGet(self, kSlot_grow_t));
  trace.Line(6);
  MakeCrown(self, kObject_obj_tree_top);
  trace.Line(7);
  SelfSet(self, kSlot_init, 0);
  Script(osl_Script_add_to_ignore_list, self, other, {double(me), double(Top(self))});
  // The grab handle: a plain item a character holds to shake the tree.
  trace.Line(8);
  int proxy = Create(X(me), Y(me), kObject_obj_moveable);
  SelfSet(self, kSlot_fake_moveable, proxy);
  Set(proxy, kSlot_ladderable, 0);
  Set(proxy, kSlot_mass, 15);
  SelfSet(self, kSlot_fake_z, 40);
  // Without gravity of its own, the handle stays where Step pins it.
  Set(proxy, kSlot_grav, 0);
  Set(proxy, kSlot_radius, 10);
  SetText(proxy, kSlot_name, "tree");
  Set(proxy, kSlot_sleep_item, 1);
  Set(proxy, kSlot_can_hold_while_held, 0);
  Set(proxy, kSlot_prevent_jump, 1);
  Set(proxy, kSlot_giveable, 0);
  trace.Line(9);
  Branches(self);
}

// The crown and the handle are instances of their own that the tree created, so they are removed
// along with it.
void osl_Object_obj_tree_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_Destroy_0");
  QXOSL_event_inherited(self, other);
  Destroy(self, other, static_cast<int>(SelfGet(self, kSlot_fake_moveable)));
  Destroy(self, other, Top(self));
}

// Begin Step: sawn through, the tree falls.
void osl_Object_obj_tree_Step_1(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_Step_1");
  if (!Below(SelfGet(self, kSlot_omzaag_t), SelfGet(self, kSlot_omzaag_t_targ)))
    ScriptAt(kScript_boom_val_om, self, other, {});
}

void osl_Object_obj_tree_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_Step_0");
  trace.Line(1);
  double grow = SelfGet(self, kSlot_grow_t);
  // Closes 0.5% of the gap to full growth each step, so half is reached after 139 steps and 1 is
  // only approached. It comes before the view test, so a tree out of view keeps growing.
  SelfSet(self, kSlot_grow_t, grow + (1 - grow) * 0.005);
  trace.Line(2);
  FirstStepAndView(self, other);
  if (!Truthy(SelfGet(self, kSlot_in_screen))) return;
  trace.Line(3);
  int me = Me(self), top = Top(self);
  int proxy = static_cast<int>(SelfGet(self, kSlot_fake_moveable));
  SelfSetDepth(self, Script(osl_Script_position_to_depth, self, other, {X(me), Y(me), 0}));
  // Worked out afresh from the growth, so a tree coming back into view has its right height at
  // once. The handle and the crown's rest point below both use it.
  SelfSet(self, kSlot_height, SelfGet(self, kSlot_target_height) * SelfGet(self, kSlot_grow_t));
  Set(proxy, kSlot_hold_radius, SelfGet(self, kSlot_radius));
  // A fifth of the handle's pull shakes the crown; the handle is pinned
  // back on the trunk line at its grab height.
  trace.Line(4);
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) {
    Add(top, slot, 0.2 * Get(proxy, slot));
    // Cleared once passed on, so the same pull is not added again on the next step. A pull of 5
    // gives the crown 1.
    Set(proxy, slot, 0);
  }
  trace.Line(5);
  double height = SelfGet(self, kSlot_height);
  // The grab height as a fraction of the trunk: 40 at height 200 gives 0.2, so the handle follows
  // a fifth of the crown's sideways movement while its z comes back to 40. The growth added above
  // keeps the height from being 0 here.
  double f = SelfGet(self, kSlot_fake_z) / height;
  double sx = SelfGet(self, kSlot_start_x), sy = SelfGet(self, kSlot_start_y);
  SetBuiltin(proxy, g_VAR_x, Lerp(sx, X(top), f));
  SetBuiltin(proxy, g_VAR_y, Lerp(sy, Y(top), f));
  Set(proxy, kSlot_z, Lerp(0, height, f));
  trace.Line(6);
  Set(top, kSlot_target_x, sx + SelfGet(self, kSlot_top_xoff));
  Set(top, kSlot_target_y, sy + SelfGet(self, kSlot_top_yoff));
  Set(top, kSlot_target_z, height);
  // A crown out of view is put straight at its rest height, so it does not lag behind the growing
  // trunk.
  if (!Truthy(Get(top, kSlot_in_screen))) Set(top, kSlot_z, Get(top, kSlot_target_z));
}

void osl_Object_obj_tree_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_Draw_0");
  if (!Truthy(SelfGet(self, kSlot_in_screen))) return;
  double grow = SelfGet(self, kSlot_grow_t);
  // The width grows with the tree: 18 at full growth, 9 at half.
  double w = SelfGet(self, kSlot_radius) * 2 * grow;
  trace.Line(1);
  Trunk(self, other, w, true);
  trace.Line(2);
  // Leaves the strip off very young trees, for which its fixed rise of 120 would be long against
  // the trunk.
  if (Above(grow, 0.2)) DetailStrip(self, other, 2 * SelfGet(self, kSlot_radius) * grow);
  trace.Line(3);
  if (Above(SelfGet(self, kSlot_omzaag_t), 0)) Cut(self, other, w);
}

// The space key does nothing to a tree.
void osl_Object_obj_tree_KeyPress_32(CInstance* self, CInstance* other) {
  (void)self;
  (void)other;
}

// Has no growth, sawing or handle. The height is final before MakeCrown runs, so the crown starts
// at full height.
void osl_Object_obj_tree_fake_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_fake_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  CommonStart(self, other);
  trace.Line(2);
  Colours(self, other);
  trace.Line(3);
  SelfSet(self, kSlot_height, QXOSL_random_range(190, 280));
  SelfSet(self, kSlot_target_height, SelfGet(self, kSlot_height));
  trace.Line(4);
  MakeCrown(self, kObject_obj_tree_top_fake);
  SelfSet(self, kSlot_init, 0);
  trace.Line(5);
  Branches(self);
  trace.Line(6);
  ScriptAt(kScript_find_camera, self, other, {});
}

// Only the crown needs removing, as the decor tree makes no handle.
void osl_Object_obj_tree_fake_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_fake_Destroy_0");
  QXOSL_event_inherited(self, other);
  Destroy(self, other, Top(self));
}

// Shares the view test with the tree but does not change the height, so the rest point it writes
// stays the same from step to step.
void osl_Object_obj_tree_fake_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_fake_Step_0");
  FirstStepAndView(self, other);
  if (!Truthy(SelfGet(self, kSlot_in_screen))) return;
  int me = Me(self), top = Top(self);
  SelfSetDepth(self, Script(osl_Script_position_to_depth, self, other, {X(me), Y(me), 0}));
  Set(top, kSlot_target_x, SelfGet(self, kSlot_start_x) + SelfGet(self, kSlot_top_xoff));
  Set(top, kSlot_target_y, SelfGet(self, kSlot_start_y) + SelfGet(self, kSlot_top_yoff));
  Set(top, kSlot_target_z, SelfGet(self, kSlot_height));
}

// The width is fixed at twice the radius, and the strip needs no growth test because the height is
// at least 190 from the start.
void osl_Object_obj_tree_fake_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_tree_fake_Draw_0");
  if (!Truthy(SelfGet(self, kSlot_in_screen))) return;
  double w = SelfGet(self, kSlot_radius) * 2;
  Trunk(self, other, w, false);
  DetailStrip(self, other, w);
}
