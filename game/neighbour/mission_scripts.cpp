// mission_scripts.cpp -- the three missions, each a check run with the world
// as self and a behaviour the neighbour's AI runs: football (a goal of two
// planted beams and a crossbar), apples (three delivered) and the garden
// (fences, weeds, flowers, a scarecrow); and the garden's build.
#include "game/neighbour/missions.h"

using namespace game;
using namespace game::neighbour;
using namespace game_ids;

namespace {

// Stored squared so that squared distances can be compared without taking a root: 300 across and
// 400 down give 250000, well inside 490000.
constexpr double kGardenRadiusSquared = 700.0 * 700.0;

void Complete(CInstance* self, CInstance* other) { Script(osl_Script_complete_mission, self, other, {}); }
// Runs a script chosen by its numeric id, with no arguments; whatever it changes is reached
// through self and other.
void Action(CInstance* self, CInstance* other, int script) { ScriptAt(script, self, other, {}); }
double Random(CInstance* self, CInstance* other, const LinkFunctionRecord& f, std::initializer_list<double> a) {
  return Builtin(self, other, f, a);
}

// A goal: a planted beam joined by an unplanted crossbar to another planted
// beam, the two holes' midpoint within a target's check radius.
void MarkGoals(CInstance* self, CInstance* other, int doel1, int doel2) {
  With(self, other, kObject_obj_gat, [&](CInstance* s, CInstance*) {
    int gat = SelfId(s);
    int beam = RefOf(gat, kSlot_occupied_by);
    // An empty hole cannot be one end of a goal.
    if (beam == kNoone) return;
    for (int i = 0; Below(i, GetOr0(beam, kSlot_my_cons_count)); ++i) {
      int bar = static_cast<int>(GetOr0(beam, kSlot_my_cons, i));
      // The bar needs two or more connections to reach a second post, and must not stand in a hole
      // itself, so a planted beam never serves as the crossbar.
      if (Below(GetOr0(bar, kSlot_my_cons_count), 2) || RefOf(bar, kSlot_my_gat) != kNoone) continue;
      for (int j = 0; Below(j, GetOr0(bar, kSlot_my_cons_count)); ++j) {
        int post = static_cast<int>(GetOr0(bar, kSlot_my_cons, j));
        int hole = RefOf(post, kSlot_my_gat);
        // The bar's list can also hold the beam the search started from, which has to be skipped
        // or a single post would pair with itself.
        if (post == beam || hole == kNoone) continue;
        // Holes at x 100 and x 180 give a midpoint x of 140. The same goal can be found again from
        // its other post, which is harmless because the flag is only set to 1.
        double mx = (X(gat) + X(hole)) / 2, my = (Y(gat) + Y(hole)) / 2;
        for (int doel : {doel1, doel2})
          if (doel != kNoone && Below(Dist(self, other, mx, my, X(doel), Y(doel)), GetOr0(doel, kSlot_check_radius)))
            Set(doel, kSlot_satisfied, 1);
      }
    }
  });
}

bool Near(CInstance* self, CInstance* other, int id, int garden) {
  double d = Script(osl_Script_point_dist_squared, self, other, {X(id), Y(id), X(garden), Y(garden)});
  return Below(d, kGardenRadiusSquared);
}

}  // namespace

GAME_SCRIPT(mission_voetbal) {
  QXStackTraceNode trace("osl_Script_mission_voetbal");
  (void)argc;
  (void)args;
  int doel1 = LevelObjectOrNoone(self, other, "doel1"), doel2 = LevelObjectOrNoone(self, other, "doel2");
  // MarkGoals only raises these flags, so they are cleared on each run; otherwise a goal that was
  // taken apart would still count.
  for (int doel : {doel1, doel2}) Set(doel, kSlot_satisfied, 0);
  trace.Line(2);
  MarkGoals(self, other, doel1, doel2);
  trace.Line(3);
  bool goal = Truthy(GetOr0(doel1, kSlot_satisfied)) || Truthy(GetOr0(doel2, kSlot_satisfied));
  // The flag stays on self, so the ball is created once even if the goal is later broken and
  // rebuilt.
  if (goal && !Truthy(SelfGetOr0(self, kSlot_goal_built))) {
    SelfSet(self, kSlot_goal_built, 1);
    int spot = LevelObjectOrNoone(self, other, "mission_voetbal");
    int ball = QXOSL_instance_create(static_cast<float>(X(spot)), static_cast<float>(Y(spot)), kObject_obj_voetbal);
    Set(ball, kSlot_z, 100);
  }
  trace.Line(4);
  // This sits outside the one-time guard, so completion is called on every run in which a goal
  // stands.
  if (goal) Complete(self, other);
  return Zero(result);
}

// The neighbour sets off for the football once per mission start. It aims
// at the football instance itself, so what it picks up is that instance.
GAME_SCRIPT(buurman_voetbal) {
  QXStackTraceNode trace("osl_Script_buurman_voetbal");
  (void)argc;
  (void)args;
  Zero(result);
  // The trip needs an idle neighbour, a first attempt and an existing ball, which mission_voetbal
  // creates once a goal stands.
  if (!StateIs(self, kSlot_state, "idle") || Truthy(SelfGetOr0(self, kSlot_went_to_voetbal)) ||
      !Truthy(Script(osl_Script_instance_exists_real, self, other, {static_cast<double>(kObject_obj_voetbal)})))
    return result;
  int ball = First(self, other, kObject_obj_voetbal);
  // Set at departure rather than on arrival, so an interrupted trip is not started again.
  SelfSet(self, kSlot_went_to_voetbal, 1);
  SelfSet(self, kSlot_item_targ, ball);
  SelfSet(self, kSlot_xtarg, X(ball));
  SelfSet(self, kSlot_ytarg, Y(ball));
  Action(self, other, kScript_man_jump);
  SelfSetText(self, kSlot_next_state, "idle");
  SelfSetText(self, kSlot_state, "go to item");
  // The shoulder flag is kept on both self and the man object, so both are cleared together.
  SelfSet(self, kSlot_op_schouders, 0);
  Set(kObject_man, kSlot_op_schouders, 0);
  Action(self, other, kScript_man_let_go);
  SelfSet(self, kSlot_lopen, 1);
  return result;
}

GAME_SCRIPT(mission_apples) {
  QXStackTraceNode trace("osl_Script_mission_apples");
  (void)argc;
  (void)args;
  // Counted afresh on each run from the apples that exist, so nothing needs to be kept between
  // runs.
  int delivered = 0;
  With(self, other, kObject_obj_apple, [&](CInstance* s, CInstance*) {
    if (Truthy(SelfGetOr0(s, kSlot_delivered))) ++delivered;
  });
  if (delivered >= 3) Complete(self, other);
  return Zero(result);
}

// Apple trips and tree shaking. A trip to a tree is left when the neighbour
// is lifted, a loose apple turns up or the player rides its shoulders; the
// empty-hands test applies only to the shaking itself, since hands are
// always empty on the way to the tree. A delivery ends at the delivery
// point: the apple is put down there and the neighbour walks back to the
// player.
GAME_SCRIPT(buurman_apples) {
  QXStackTraceNode trace("osl_Script_buurman_apples");
  (void)argc;
  (void)args;
  auto is = [&](const char* s) { return StateIs(self, kSlot_state, s); };
  auto state = [&](const char* s) { SelfSetText(self, kSlot_state, s); };
  int me = SelfId(self);
  // The target is refreshed only in these two states; during a walk the stored one stays as it
  // was.
  if (is("idle") || is("shake tree")) {
    int target = kNoone;
    With(self, other, kObject_obj_apple, [&](CInstance* s, CInstance*) {
      int apple = SelfId(s);
      // A candidate hangs in no tree top and is not yet delivered. The loop does not stop at a
      // match, so the last one found wins.
      if (RefOf(apple, kSlot_my_tree_top) == kNoone && !Truthy(GetOr0(apple, kSlot_delivered))) target = apple;
    });
    SelfSet(self, kSlot_target_apple, target);
  }
  trace.Line(2);
  bool playerRides = Truthy(GetOr0(kObject_man, kSlot_op_schouders));
  if (is("idle")) {
    int target = RefIn(self, kSlot_target_apple);
    if (target == kNoone) {
      SelfSet(self, kSlot_apple_timer, 0);
      SelfSet(self, kSlot_shaken_tree_timer, SelfGet(self, kSlot_shaken_tree_timer) - 1);
      // Both timers must agree: long enough in the current state, and the countdown since the last
      // tree trip run out.
      if (Above(SelfGet(self, kSlot_state_timer), 70) && Below(SelfGet(self, kSlot_shaken_tree_timer), 0) &&
          !playerRides && !Truthy(SelfGet(self, kSlot_op_schouders))) {
        // The draw is in seconds and is turned into runs: 10 at a room speed of 30 gives 300,
        // lowered by one on each idle run without a target.
        SelfSet(self, kSlot_shaken_tree_timer, Random(self, other, g_FUNC_random_range, {5, 15}) * RoomSpeed(self));
        With(self, other, kObject_obj_apple, [&](CInstance* s, CInstance*) {
          int top = RefOf(SelfId(s), kSlot_my_tree_top);
          // Writes to the outer self, the neighbour, and not to s, the apple being visited. The
          // last hanging apple decides the tree.
          if (top != kNoone) SelfSet(self, kSlot_item_targ, RefOf(RefOf(top, kSlot_parent), kSlot_fake_moveable));
        });
        int grab = RefIn(self, kSlot_item_targ);
        SelfSet(self, kSlot_xtarg, X(grab));
        SelfSet(self, kSlot_ytarg, Y(grab));
        SelfSetText(self, kSlot_next_state, "shake tree");
        state("go to item");
        SelfSet(self, kSlot_lopen, 1);
        SelfSet(self, kSlot_shake_dir, Random(self, other, g_FUNC_random, {360}));
      }
    } else {
      SelfSet(self, kSlot_apple_timer, SelfGet(self, kSlot_apple_timer) + 1);
      // Starting from 0, the 41st idle run with a target passes this. The count goes on during a
      // shoulder ride, so the trip can start as soon as the ride ends.
      if (Above(SelfGet(self, kSlot_apple_timer), 40) && !playerRides && !Truthy(SelfGet(self, kSlot_op_schouders))) {
        SelfSet(self, kSlot_item_targ, target);
        SelfSet(self, kSlot_xtarg, X(target));
        SelfSet(self, kSlot_ytarg, Y(target));
        SelfSetText(self, kSlot_next_state, "deliver apple");
        state("go to item");
        SelfSet(self, kSlot_apple_timer, 0);
        SelfSet(self, kSlot_lopen, 1);
      }
    }
  }
  trace.Line(3);
  bool shaking = is("shake tree");
  // This covers any item trip not headed for a delivery, including one begun earlier in this same
  // call.
  if ((is("go to item") && !StateIs(self, kSlot_next_state, "deliver apple")) || shaking) {
    double held = GetOr0(me, kSlot_pick_up_count) + GetOr0(RefIn(self, kSlot_ander), kSlot_pick_up_count);
    if (Above(held, 0) || RefIn(self, kSlot_target_apple) != kNoone ||
        (shaking && RefIn(self, kSlot_item) == kNoone) || std::trunc(GetOr0(kObject_man, kSlot_op_schouders)) >= 1) {
      // With the timer back at 0, it must pass 70 again before another tree trip can begin.
      SelfSet(self, kSlot_state_timer, 0);
      Action(self, other, kScript_man_let_go);
      state("idle");
      SelfSet(self, kSlot_lopen, 0);
    }
  }
  trace.Line(4);
  // The state is read again because the block above may just have returned it to idle; the saved
  // shaking value would be out of date.
  if (is("shake tree")) {
    if (Above(SelfGet(self, kSlot_state_timer), 30)) {
      SelfSet(self, kSlot_shake_dir, Random(self, other, g_FUNC_random, {360}));
      SelfSet(self, kSlot_state_timer, 0);
    }
    double dir = SelfGet(self, kSlot_shake_dir);
    // A small push on each run; direction 0 gives 0.1 along x and nothing along y.
    PushFlat(me, LengthX(0.1f, dir), LengthY(0.1f, dir));
  }
  trace.Line(5);
  // This state lasts only until here: it becomes a walk to the delivery point within the same run.
  if (is("deliver apple")) {
    state("go to target");
    int point = First(self, other, kObject_obj_deliverpoint);
    SelfSet(self, kSlot_xtarg, X(point));
    SelfSet(self, kSlot_ytarg, Y(point));
    SelfSetText(self, kSlot_next_state, "reached target");
  }
  trace.Line(6);
  // Reached twice per delivery. The first time an item is held and gets put down; after the walk
  // back next_state is still the same, and with no item left the neighbour goes idle.
  if (is("reached target")) {
    int item = RefIn(self, kSlot_item);
    if (item == kNoone) {
      SelfSet(self, kSlot_lopen, 0);
      state("idle");
    } else {
      SelfSet(self, kSlot_lopen, 1);
      // Marked through the id read above, before letting go. The flag makes mission_apples count
      // the apple and keeps the target search from choosing it again.
      Set(item, kSlot_delivered, 1);
      Action(self, other, kScript_man_let_go);
      state("go to target");
      // The man's position is copied once, so the walk back heads for where he stood at this
      // moment.
      SelfSet(self, kSlot_xtarg, X(kObject_man));
      SelfSet(self, kSlot_ytarg, Y(kObject_man));
    }
  }
  return Zero(result);
}

GAME_SCRIPT(mission_tuin) {
  QXStackTraceNode trace("osl_Script_mission_tuin");
  (void)argc;
  (void)args;
  int garden = LevelObjectOrNoone(self, other, "mission_tuin");
  int fences = 0, built = 0, weeds = 0, flowers = 0, scarecrows = 0;
  auto real = [&](int id) {
    return id != kNoone && Truthy(Script(osl_Script_instance_exists_real, self, other, {static_cast<double>(id)}));
  };
  With(self, other, kObject_obj_hek_optie, [&](CInstance* s, CInstance*) {
    int option = SelfId(s);
    int p1 = RefOf(option, kSlot_paaltje1), p2 = RefOf(option, kSlot_paaltje2);
    // Only options between two existing posts, neither made by the player and within the garden
    // radius, count towards the fences.
    if (!real(p1) || !real(p2) || Truthy(GetOr0(p1, kSlot_player_made)) || Truthy(GetOr0(p2, kSlot_player_made)) ||
        !Near(self, other, option, garden))
      return;
    ++fences;
    if (Truthy(GetOr0(option, kSlot_used))) ++built;
  });
  trace.Line(2);
  With(self, other, kObject_obj_onkruid, [&](CInstance* s, CInstance*) { weeds += Near(self, other, SelfId(s), garden); });
  With(self, other, kObject_obj_flower, [&](CInstance* s, CInstance*) {
    flowers += StateIs(s, kSlot_state, "grown") && Near(self, other, SelfId(s), garden);
  });
  With(self, other, kObject_obj_scarecrow, [&](CInstance* s, CInstance*) {
    // Truncation means has_head must be at least 1; a fraction such as 0.5 counts as no head.
    scarecrows += Near(self, other, SelfId(s), garden) && std::trunc(SelfGetOr0(s, kSlot_has_head)) > 0;
  });
  trace.Line(5);
  // Each test adds 0 or 1, so a score of 4 needs all of them. One scarecrow, two weeds, three
  // flowers and 5 of 5 fences pass; a third weed drops the score to 3.
  int score = (scarecrows >= 1) + (weeds < 3) + (flowers >= 3) + (fences == built);
  if (score >= 4) Complete(self, other);
  return Zero(result);
}

GAME_SCRIPT(buurman_tuin) {
  QXStackTraceNode trace("osl_Script_buurman_tuin");
  (void)argc;
  (void)args;
  int me = SelfId(self);
  if (StateIs(self, kSlot_state, "idle")) {
    SelfSet(self, kSlot_onkruid_timer, SelfGetOr0(self, kSlot_onkruid_timer) + 1);
    if (Above(SelfGet(self, kSlot_onkruid_timer), 200)) {
      // Searching from a random point up to 100 away on each axis varies which weed is nearest.
      double px = X(me) + Random(self, other, g_FUNC_random_range, {-100, 100});
      double py = Y(me) + Random(self, other, g_FUNC_random_range, {-100, 100});
      int weed = static_cast<int>(
          Builtin(self, other, g_FUNC_instance_nearest, {px, py, static_cast<double>(kObject_obj_onkruid)}));
      // The timer is reset only when a weed is found, so without one the search repeats on the
      // next idle run.
      if (weed != kNoone) {
        SelfSet(self, kSlot_item_targ, weed);
        SelfSetText(self, kSlot_state, "go to item");
        SelfSet(self, kSlot_onkruid_timer, 0);
        SelfSetText(self, kSlot_next_state, "wait");
        SelfSet(self, kSlot_lopen, 1);
      }
    }
  }
  trace.Line(2);
  // The weed trip ends here, stopping the walk and going idle so that the timer can count again.
  if (StateIs(self, kSlot_state, "wait")) {
    SelfSet(self, kSlot_lopen, 0);
    SelfSetText(self, kSlot_state, "idle");
  }
  return Zero(result);
}

GAME_SCRIPT(mission_tuin_init) {
  QXStackTraceNode trace("osl_Script_mission_tuin_init");
  (void)argc;
  (void)args;
  int garden = LevelObjectOrNoone(self, other, "mission_tuin");
  double gx = X(garden), gy = Y(garden);
  // A fixed seed makes the draws below repeatable. Their order matters: an extra draw before the
  // fence loop would change which fences get built.
  Builtin(self, other, g_FUNC_random_set_seed, {1});
  trace.Line(2);
  struct BallLook {
    double radius, rgb;
  };
  for (BallLook look : {BallLook{24, 0xED755A}, BallLook{16, 0xFFF3A5}}) {
    double bx = gx + Random(self, other, g_FUNC_random_range, {-40, 40});
    double by = gy + Random(self, other, g_FUNC_random_range, {-40, 40});
    int ball = QXOSL_instance_create(static_cast<float>(bx), static_cast<float>(by), kObject_obj_ball);
    Set(ball, kSlot_radius, look.radius);
    Set(ball, kSlot_color, Script(osl_Script_color_hex, self, other, {look.rgb}));
    Set(ball, kSlot_set_depth, 1);
  }
  trace.Line(4);
  // The options have to exist before the next pass, which visits them to choose the starting
  // fences.
  With(self, other, kObject_obj_paaltje, [&](CInstance* s, CInstance* o) { ScriptAt(kScript_create_hek_optie, s, o, {}); });
  trace.Line(5);
  With(self, other, kObject_obj_hek_optie, [&](CInstance* s, CInstance* o) {
    int option = SelfId(s);
    if (!Below(Script(osl_Script_point_dist_squared, s, o, {X(option), Y(option), gx, gy}), kGardenRadiusSquared) ||
        Truthy(GetOr0(option, kSlot_used)))
      return;
    // About 40 in 100 of the eligible options get a fence. Options rejected above use up no draw.
    if (!Below(Random(s, o, g_FUNC_random, {100}), 40)) return;
    int p1 = RefOf(option, kSlot_paaltje1), p2 = RefOf(option, kSlot_paaltje2);
    // Appends p2 to p1's list: a count of 2 writes index 2 and then becomes 3.
    double count = GetOr0(p1, kSlot_next_hekjes_count);
    SetAt(p1, kSlot_next_hekjes, static_cast<int>(std::trunc(count)), p2);
    Set(p1, kSlot_next_hekjes_count, count + 1);
    // This is the flag mission_tuin counts as built, so these fences count from the start.
    Set(option, kSlot_used, 1);
    int hek = QXOSL_instance_create(static_cast<float>(X(p1)), static_cast<float>(Y(p1)), kObject_obj_hek);
    Set(option, kSlot_hek, hek);
    // The fence is created at p1 and its ander instance is then moved to p2, so the two ends sit
    // on the two posts.
    int ander = RefOf(hek, kSlot_ander);
    SetBuiltin(ander, g_VAR_x, X(p2));
    SetBuiltin(ander, g_VAR_y, Y(p2));
  });
  return Zero(result);
}
