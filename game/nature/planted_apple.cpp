// planted_apple.cpp -- an apple planted in a hole: a sprout on a patch of
// dug earth, the same look on every frame, that becomes a young tree made
// by the player once the watering can has given it enough water.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

// The hole waits as a sprout until grow becomes true, which Step_0 answers by replacing it with a
// tree. The starting position is stored apart from x and y because Draw_0 seeds the sprout's shape
// from it.
void osl_Object_obj_applehole_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_applehole_Create_0");
  trace.Line(1);
  ScriptAt(kScript_find_camera, self, other, {});
  trace.Line(2);
  int me = SelfId(self);
  SelfSet(self, kSlot_should_cull, 1);
  SelfSet(self, kSlot_grow, 0);
  SelfSet(self, kSlot_water_timer, 0);
  SelfSet(self, kSlot_start_x, X(me));
  SelfSet(self, kSlot_start_y, Y(me));
}

void osl_Object_obj_applehole_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_applehole_Step_0");
  int me = SelfId(self);
  trace.Line(1);
  // Depth is worked out for ground level, z 0, and renewed on each step from the current position.
  SetDepth(self, DepthAt(self, other, X(me), Y(me), 0));
  trace.Line(2);
  if (!Truthy(SelfGet(self, kSlot_grow))) return;
  int tree = QXOSL_instance_create(static_cast<float>(X(me)), static_cast<float>(Y(me)), kObject_obj_tree);
  // Written after instance_create returns, so it overrides whatever growth the tree's own Create
  // chose: a planted tree starts from nothing.
  Set(tree, kSlot_grow_t, 0);
  Set(tree, kSlot_player_made, 1);
  // The crown's apple set-up reads this counter together with player_made. The first planted tree
  // brings it to 1, which still earns a sure apple; from 2 on the crown relies on its random
  // count.
  SetGlobal(kSlot_player_trees_made, GetGlobal(kSlot_player_trees_made) + 1);
  // Comes last, since the tree is placed from this instance's position. The grow flag goes with
  // it, so one hole yields one tree.
  DestroyId(self, other, me);
}

void osl_Object_obj_applehole_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_applehole_Draw_0");
  int me = SelfId(self);
  double x = X(me), y = Y(me);
  trace.Line(1);
  DrawColour(self, other, Colour(self, other, 0xEFBE75));
  SelfSet(self, kSlot_radius, 10);
  double radius = 10;
  trace.Line(2);
  // The patch has a radius of 10 * 0.3 = 3 and takes the camera's yscale; the darker half circle
  // below uses the same 3, so the two must change together.
  Script(osl_Script_circle, self, other, {x, y, 0, radius * 0.3, 1, Get(SelfRef(self, kSlot_camera), kSlot_yscale)});
  // The sprout's look comes from its starting place alone.
  trace.Line(3);
  QXRValue ignored;
  // The draws below repeat the same numbers on each frame because of this seed: a start at x 200,
  // y 3 gives 200 + 3 * 5000 = 15200. Their order is part of the look, so a random call added in
  // between would change the height and twigs of sprouts already planted.
  CallBuiltin(self, other, ignored, g_FUNC_random_set_seed,
              {SelfGet(self, kSlot_start_x) + SelfGet(self, kSlot_start_y) * 5000});
  trace.Line(4);
  DrawColour(self, other, Colour(self, other, 0x7C6B5A));
  trace.Line(5);
  Script(osl_Script_circle_half, self, other, {x, y, 0, radius * 0.3});
  trace.Line(6);
  double w = 2;
  // The first draw after the seed. The height is also kept on the instance.
  double height = QXOSL_random_range(20, 35);
  SelfSet(self, kSlot_height, height);
  trace.Line(7);
  Script(osl_Script_line, self, other, {x, y, 0, x, y, height, w * 2, 0});
  trace.Line(8);
  // Cutting a real number from 1 to 3 gives one or two twigs in practice; 2.9 still gives 2.
  int twigs = static_cast<int>(std::trunc(QXOSL_random_range(1, 3)));
  for (int k = 0; k < twigs; ++k) {
    // A twig leaves the stem between 0.4 and 0.8 of its height and its tip ends 5 to 10 higher.
    // With height 30 and t 0.5 it starts at 15 and ends between 20 and 25.
    double t = QXOSL_random_range(0.4, 0.8), len = QXOSL_random_range(6, 10), dir = QXOSL_random(360);
    double tx = x + QXOSL_lengthdir_x(static_cast<float>(len), static_cast<float>(dir));
    double ty = y + QXOSL_lengthdir_y(static_cast<float>(len), static_cast<float>(dir));
    double dz = QXOSL_random_range(5, 10);
    Script(osl_Script_line, self, other, {x, y, height * t, tx, ty, height * t + dz, w * 2, 0});
  }
  trace.Line(9);
  // Gives the shared generator a fresh seed. Otherwise random draws made after this event would
  // follow on from the sprout's fixed seed, frame after frame.
  CallBuiltin(self, other, ignored, g_FUNC_randomize, {});
}
