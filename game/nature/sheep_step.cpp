// sheep_step.cpp -- what a sheep does each step: the one-time look for the
// fence it waits behind, panic and bleats, hovering and damping, hips and
// trotting feet, and its four states (waiting, walking to a wander point,
// walking to an apple, eating it); the pen rule, the apple search and the
// wool easing towards its full or shorn size.
#include "game/nature/nature_support.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kBleats[] = {67, 68, 69, 70};

// The home point, moved to where the sheep stands.
void HomeHere(CInstance* self, int me) {
  // The idle state picks its walking targets around this point, so moving it makes the sheep roam
  // where it ended up instead of returning to its old ground.
  SelfSetBuiltin(self, g_VAR_xstart, X(me));
  SelfSetBuiltin(self, g_VAR_ystart, Y(me));
}

// Stage 2: in the sixth step only, a sheep that waits behind a fence
// records the fence pieces (of that object itself) whose middle lies
// within 200. A piece without its far post has no middle and is passed.
void ScanFence(CInstance* self, CInstance* other, int me) {
  // The countdown goes on below zero, so it equals 0 in one step alone and the scan cannot repeat.
  SelfSet(self, kSlot_init, SelfGet(self, kSlot_init) - 1);
  if (!Same(SelfGet(self, kSlot_init), 0) || !Truthy(SelfGet(self, kSlot_chase_if_hekjes_destroyed))) return;
  double x = X(me), y = Y(me);
  With(self, other, kObject_obj_hek, [&](CInstance* piece, CInstance* sheep) {
    if (!Same(SelfBuiltin(piece, g_VAR_object_index), kObject_obj_hek)) return;
    int next = RefIn(piece, kSlot_next);
    if (next == kNoone || !ExistsReal(piece, sheep, next)) return;
    int id = SelfId(piece);
    // A piece is measured at its middle: posts at x 0 and x 100 count as x 50.
    double mx = Lerp(X(id), X(next), 0.5), my = Lerp(Y(id), Y(next), 0.5);
    if (!Below(PlanarDistance(piece, sheep, x, y, mx, my), 200)) return;
    // The count is also the next free index. It is read from the sheep anew for each piece, since
    // the pieces found before have raised it.
    int n = static_cast<int>(SelfGet(sheep, kSlot_start_hekjes_count));
    SelfSetAt(sheep, kSlot_start_hekjes, n, id);
    SelfSet(sheep, kSlot_start_hekjes_count, n + 1);
  });
}

// The head pull towards dir and the sideways push on the rear node that
// turns the body after it.
void Walk(CInstance* self, CInstance* other, int head, double dir, double pull) {
  // The pull is added to the head's speed, not its position, so it builds up from step to step
  // against the damping in Step_0.
  Add(head, kSlot_hspd, QXOSL_lengthdir_x(static_cast<float>(pull), static_cast<float>(dir)));
  Add(head, kSlot_vspd, QXOSL_lengthdir_y(static_cast<float>(pull), static_cast<float>(dir)));
  double angle = SelfGet(self, kSlot_angle);
  double turn = Clamp(Script(osl_Script_lerp_angle, self, other, {angle, dir + 180, 0.01}), -0.03, 0.03);
  // The push is along angle + 90, square to the body, so it swings the rear round without driving
  // it forward. The limit of 0.03 keeps it small beside pulls of 0.1 to 0.7.
  SelfSet(self, kSlot_hspd,
          SelfGet(self, kSlot_hspd) + QXOSL_lengthdir_x(static_cast<float>(turn), static_cast<float>(angle + 90)));
  SelfSet(self, kSlot_vspd,
          SelfGet(self, kSlot_vspd) + QXOSL_lengthdir_y(static_cast<float>(turn), static_cast<float>(angle + 90)));
}

// Measured from the head rather than the body, because the head is what gets pulled.
double HeadDirection(int head, double tx, double ty) {
  return QXOSL_point_direction(static_cast<float>(X(head)), static_cast<float>(Y(head)), static_cast<float>(tx),
                               static_cast<float>(ty));
}

// Stages 10 to 13: hips, the diagonal pairs of feet, the trot bob and the
// feet gliding along their steps.
void Legs(CInstance* self, CInstance* other, int me, int ander, int head, double p) {
  // Needs the angle already renewed and the speeds already damped by Step_0, since hips and stride
  // are worked out from them.
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  double ax = X(ander), ay = Y(ander), az = Get(ander, kSlot_z);
  double angle = SelfGet(self, kSlot_angle), reach = SelfGet(self, kSlot_radius) * 0.8;
  for (int i = 0; i < 4; ++i) {
    double t = i < 2 ? 0 : 0.66;
    // Feet 0 and 1 belong to this node, 2 and 3 to a point 0.66 of the way to the head. 180 * i
    // alternates the sides, so 0 and 2 share one side and 1 and 3 the other.
    float side = static_cast<float>(angle + 90 + 180 * i);
    SelfSetAt(self, kSlot_heup_x, i, Lerp(x, ax, t) + QXOSL_lengthdir_x(static_cast<float>(reach), side));
    SelfSetAt(self, kSlot_heup_y, i, Lerp(y, ay, t) + QXOSL_lengthdir_y(static_cast<float>(reach), side));
    SelfSetAt(self, kSlot_heup_z, i, Lerp(z, az, t));
  }
  // Stride follows movement, not time: the speeds of both ends are added up. With both at 1 the
  // counter gains 2 a step and reaches 30 after 15 steps; a sheep standing still does not step.
  double moved = PlanarDistance(self, other, 0, 0, SelfGet(self, kSlot_hspd), SelfGet(self, kSlot_vspd)) +
                 PlanarDistance(self, other, 0, 0, Get(ander, kSlot_hspd), Get(ander, kSlot_vspd));
  SelfSet(self, kSlot_stap_teller, SelfGet(self, kSlot_stap_teller) + moved);
  double every = SelfGet(self, kSlot_stap_snelheid);
  if (!Below(SelfGet(self, kSlot_stap_teller), every)) {
    // The remainder is kept, so 31.5 carries on from 1.5 and the rhythm does not drift.
    SelfSet(self, kSlot_stap_teller, SelfGet(self, kSlot_stap_teller) - every);
    double pair = SelfGet(self, kSlot_stap_index);
    // The two calls take a diagonal pair: feet 0 and 3 for pair 0, and for pair 1 feet 2 and 5 mod
    // 4 = 1. The index then flips between 0 and 1.
    Script(osl_Script_stap_voet, self, other, {2 * pair, 20, 1});
    Script(osl_Script_stap_voet, self, other, {std::fmod(2 * pair + 3, 4), 20, 1});
    SelfSet(self, kSlot_stap_index, 1 - pair);
  }
  // Runs from 0 to 180 degrees within one stride, so the bob swells and fades once per step. The
  // rear follows the head 10 degrees later.
  double c = 180 * SelfGet(self, kSlot_stap_teller) / every;
  Add(head, kSlot_zspd, QXOSL_lengthdir_y(0.4f, static_cast<float>(c)));
  SelfSet(self, kSlot_zspd, SelfGet(self, kSlot_zspd) + QXOSL_lengthdir_y(0.4f, static_cast<float>(c - 10)));
  for (int i = 0; i < 4; ++i) {
    double t = SelfGetAt(self, kSlot_voet_lerp_t, i);
    if (Below(t, 1)) {
      // A foot needs about 20 steps to land, or about 10 in panic. The cap at 1 stops the easing
      // from running past the goal.
      t += 0.05 + 0.05 * p;
      if (!Below(t, 1)) t = 1;
      SelfSetAt(self, kSlot_voet_lerp_t, i, t);
    }
    int foot = static_cast<int>(SelfGetAt(self, kSlot_voet, i));
    auto eased = [&](int from, int to) {
      return Script(osl_Script_ease, self, other, {SelfGetAt(self, from, i), SelfGetAt(self, to, i), t});
    };
    // The foot instances have no movement of their own here: their place is overwritten from the
    // sheep's arrays on each step.
    SetBuiltin(foot, g_VAR_x, eased(kSlot_voet_xprev, kSlot_voet_x));
    SetBuiltin(foot, g_VAR_y, eased(kSlot_voet_yprev, kSlot_voet_y));
    Set(foot, kSlot_z, eased(kSlot_voet_zprev, kSlot_voet_z));
  }
}

void Wander(CInstance* self, CInstance* other, int head, double p) {
  double dir = HeadDirection(head, SelfGet(self, kSlot_xtarg), SelfGet(self, kSlot_ytarg));
  SelfSet(self, kSlot_walk_speed, 0.1);
  // The pull is 0.1 when calm and 0.5 in panic.
  Walk(self, other, head, dir, SelfGet(self, kSlot_walk_speed) + 0.4 * p);
  double radius = SelfGet(self, kSlot_radius);
  // Arrival is judged by the head, within half the body radius: 9 for a radius of 18. The pause
  // that follows is 0.05 to 0.1 seconds, roughly 3 to 6 steps, so the sheep soon wanders on.
  if (Below(PlanarDistance(self, other, X(head), Y(head), SelfGet(self, kSlot_xtarg), SelfGet(self, kSlot_ytarg)),
            radius * 0.5)) {
    SelfSetText(self, kSlot_state, "idle");
    SelfSet(self, kSlot_loop_timer, QXOSL_random_range(0.05, 0.1));
  }
  double speed = PlanarDistance(self, other, 0, 0, SelfGet(self, kSlot_hspd), SelfGet(self, kSlot_vspd));
  SelfSet(self, kSlot_real_speed, speed);
  // Gives up a target that lies beyond an edge or a fence. The two flags come from the previous
  // End Step, and the speed test keeps a sheep that barely moves from dropping its target at once.
  if (Above(speed, 0.5) &&
      (std::trunc(SelfGet(self, kSlot_boundary_collide)) > 0 || std::trunc(SelfGet(self, kSlot_hek_collide)) > 0)) {
    SelfSetText(self, kSlot_state, "idle");
    SelfSet(self, kSlot_loop_timer, QXOSL_random_range(0.05, 0.15));
  }
}

// Lets the meal last 61 steps, then goes back to idle whatever happened to the apple. The wool
// comes back only if the apple still exists and lies within 20 of the head at the end.
void Eat(CInstance* self, CInstance* other, int me, int head) {
  SelfSet(self, kSlot_eet_timer, SelfGet(self, kSlot_eet_timer) + 1);
  int apple = RefIn(self, kSlot_target_item);
  bool there = apple != kNoone && ExistsReal(self, other, apple);
  // Draws the head towards the apple's height by a tenth of the gap per step.
  if (there) Add(head, kSlot_zspd, (Get(apple, kSlot_z) - Get(head, kSlot_z)) * 0.1);
  if (!Above(SelfGet(self, kSlot_eet_timer), 60)) return;
  HomeHere(self, me);
  SelfSet(self, kSlot_eet_timer, 0);
  SelfSetText(self, kSlot_state, "idle");
  // Checked again because the apple can be moved or removed during the meal; without it the sheep
  // would be fed from a distance.
  if (!there || !Below(PlanarDistance(self, other, X(head), Y(head), X(apple), Y(apple)), 20)) return;
  QXRValue target(static_cast<double>(apple));
  QXRValue* args[] = {&target};
  QXOSL_instance_destroy(self, other, 1, args);
  // The sound is placed at the head, as the apple has just been destroyed.
  ScriptAt(kScript_sound_world, self, other,
           {X(head), Y(head), Get(head, kSlot_z), ChooseOf({79, 78}), QXOSL_random_range(0.9, 1.1), 0.25});
  // Sets the wool target in Step_0 back to full size, and makes the sheep ignore apples that were
  // never picked up.
  SelfSet(self, kSlot_has_wol, 1);
}

void FollowApple(CInstance* self, CInstance* other, int me, int head, double p) {
  int apple = RefIn(self, kSlot_target_item);
  // Leaving the chase moves the home point too, so the next wander starts from here.
  auto stop = [&](const char* state) {
    SelfSetText(self, kSlot_state, state);
    HomeHere(self, me);
  };
  // Has to come first: the lines below read the apple's position.
  if (apple == kNoone || !ExistsReal(self, other, apple)) return stop("idle");
  double d = PlanarDistance(self, other, X(head), Y(head), X(apple), Y(apple));
  // A woolly sheep follows just those apples that have been picked up at least once. LookAround
  // applies the same rule, so the two must agree or the sheep would flip between idle and chasing.
  if (std::trunc(SelfGet(self, kSlot_has_wol)) > 0 && Same(GetOr0(apple, kSlot_pick_up_count), 0)) return stop("idle");
  // A shorn sheep alone starts to eat; a woolly one keeps following without eating. Eat has had
  // its turn earlier in Step_0, so the meal begins in the next step.
  if (Below(d, 20) && !Truthy(SelfGet(self, kSlot_has_wol))) {
    SelfSet(self, kSlot_eet_timer, 0);
    return stop("appel eten");
  }
  // An apple is noticed within 300 but given up at 400, and the gap stops a sheep at the border
  // from switching back and forth.
  if (!Below(d, 400)) return stop("idle");
  SelfSet(self, kSlot_walk_speed, 0.3);
  Walk(self, other, head, HeadDirection(head, X(apple), Y(apple)), SelfGet(self, kSlot_walk_speed) + 0.4 * p);
}

// Stages 17 to 19: the pen rule, the fence gate and the apple search.
void LookAround(CInstance* self, CInstance* other, int me, int head) {
  double x = X(me), y = Y(me);
  if (!Truthy(SelfGet(self, kSlot_set_start_pos_in_pen))) {
    // Missing world values read as 0. A radius of 0 can never exceed the distance, so without a
    // pen the rule does nothing.
    double cx = GetOr0(kWorld, kSlot_sheep_check_x), cy = GetOr0(kWorld, kSlot_sheep_check_y);
    if (Below(PlanarDistance(self, other, x, y, cx, cy), GetOr0(kWorld, kSlot_sheep_check_radius))) {
      SelfSet(self, kSlot_set_start_pos_in_pen, 1);
      // The flag above makes this happen once. Home moves 60 per cent of the way to the pen's
      // point: from x 100 with the point at 200 it becomes 160.
      SelfSetBuiltin(self, g_VAR_xstart, Lerp(x, cx, 0.6));
      SelfSetBuiltin(self, g_VAR_ystart, Lerp(y, cy, 0.6));
    }
  }
  bool free = true;
  if (Truthy(SelfGet(self, kSlot_chase_if_hekjes_destroyed))) {
    // A sheep that waits for its fence is held until at least one recorded piece no longer exists.
    // With no pieces recorded it stays held.
    free = false;
    for (int i = 0; Below(i, SelfGet(self, kSlot_start_hekjes_count)); ++i)
      if (!ExistsReal(self, other, static_cast<int>(SelfGetAt(self, kSlot_start_hekjes, i)))) free = true;
  }
  // A sheep already busy with an apple keeps its target, so a second apple does not distract it.
  if (SelfTextIs(self, kSlot_state, "appel lopen") || SelfTextIs(self, kSlot_state, "appel eten") || !free) return;
  SelfSet(self, kSlot_near_apple, kNoone);
  double hx = X(head), hy = Y(head);
  With(self, other, kObject_obj_apple, [&](CInstance* apple, CInstance* sheep) {
    int id = SelfId(apple);
    // An apple still tied to a crown is passed over.
    if (!Same(GetOr0(id, kSlot_my_tree_top), kNoone)) return;
    // Distance is taken from the head. A later match overwrites an earlier one, so the last apple
    // visited within 300 is kept, not the closest.
    if (Below(PlanarDistance(apple, sheep, X(id), Y(id), hx, hy), 300)) SelfSet(sheep, kSlot_near_apple, id);
  });
  int near = static_cast<int>(SelfGet(self, kSlot_near_apple));
  if (near == kNoone) return;
  // A shorn sheep goes for any loose apple it found, a woolly one for an apple that has been
  // picked up.
  if (!Truthy(SelfGet(self, kSlot_has_wol)) || Above(GetOr0(near, kSlot_pick_up_count), 0)) {
    SelfSetText(self, kSlot_state, "appel lopen");
    SelfSet(self, kSlot_target_item, near);
  }
}

}  // namespace

void osl_Object_obj_schaap_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaap_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  // A sheep made without its own Create has no behaviour to run.
  if (!SelfHas(self, kSlot_stap_snelheid)) return;
  int me = SelfId(self);
  int ander = RefIn(self, kSlot_ander), head = RefIn(self, kSlot_hoofd);
  // Without its head node the body has no facing, no hips and no pull.
  if (ander == kNoone || head == kNoone || !ExistsReal(self, other, ander) || !ExistsReal(self, other, head)) return;
  trace.Line(2);
  ScanFence(self, other, me);
  trace.Line(3);
  // The head takes over the body's depth so that both ends sort alike.
  SetBuiltin(ander, g_VAR_depth, SelfBuiltin(self, g_VAR_depth));
  trace.Line(4);
  // Kept as 0 or 1 so that it can multiply the extra pull and foot speed further down.
  double p = Above(SelfGet(self, kSlot_panic_timer), 0) ? 1 : 0;
  trace.Line(5);
  // Set afresh on each step, so the stride returns to 30 by itself once the panic is over. At 45
  // the feet cover more ground per stride.
  SelfSet(self, kSlot_stap_snelheid, 30);
  if (p == 1) {
    SelfSet(self, kSlot_panic_timer, SelfGet(self, kSlot_panic_timer) - 1.0 / 60);
    SelfSet(self, kSlot_stap_snelheid, 45);
    // With the normal 1 below this makes 3 a step, so a panicking sheep bleats three times as
    // often.
    SelfSet(self, kSlot_beh_timer, SelfGet(self, kSlot_beh_timer) - 2);
  }
  trace.Line(6);
  SelfSet(self, kSlot_beh_timer, SelfGet(self, kSlot_beh_timer) - 1);
  if (!Above(SelfGet(self, kSlot_beh_timer), 0)) {
    SelfSet(self, kSlot_beh_timer, QXOSL_random_range(7, 15) * SelfBuiltin(self, g_VAR_room_speed));
    double bleat = ChooseOf({kBleats[0], kBleats[1], kBleats[2], kBleats[3]});
    double pitch = QXOSL_random_range(0.95, 1.05);
    ScriptAt(kScript_sound_world, self, other, {X(me), Y(me), SelfGet(self, kSlot_z), bleat, pitch, 0.03});
    // The head jerks upwards along with the bleat; the hover spring brings it back.
    Add(head, kSlot_zspd, 3.5);
  }
  trace.Line(7);
  SelfSet(self, kSlot_angle, QXOSL_point_direction(static_cast<float>(X(me)), static_cast<float>(Y(me)),
                                                   static_cast<float>(X(ander)), static_cast<float>(Y(ander))));
  trace.Line(8);
  // Both ends are pulled towards 2.4 times the radius: 43.2 for a radius of 18. A tenth of the gap
  // is added to the vertical speed per step.
  double hover = SelfGet(self, kSlot_radius) * 2.4;
  SelfSet(self, kSlot_zspd, SelfGet(self, kSlot_zspd) + (hover - SelfGet(self, kSlot_z)) * 0.1);
  Add(ander, kSlot_zspd, (hover - Get(ander, kSlot_z)) * 0.1);
  trace.Line(9);
  // Placed after the hover forces and before Legs, so the stride is measured on damped speeds. The
  // walking pulls come later and are damped in the next step.
  Script(osl_Script_slow_capsule, self, other, {double(me), 0.5, 0.8});
  trace.Line(10);
  Legs(self, other, me, ander, head, p);
  trace.Line(14);
  if (SelfTextIs(self, kSlot_state, "lopen")) Wander(self, other, head, p);
  trace.Line(15);
  if (SelfTextIs(self, kSlot_state, "appel eten")) Eat(self, other, me, head);
  trace.Line(16);
  // The states are tested one after another, not as alternatives. A chase that ends in idle here
  // can find a new apple in LookAround within the same step.
  if (SelfTextIs(self, kSlot_state, "appel lopen")) FollowApple(self, other, me, head, p);
  trace.Line(17);
  LookAround(self, other, me, head);
  trace.Line(20);
  if (SelfTextIs(self, kSlot_state, "idle")) {
    SelfSet(self, kSlot_loop_timer, SelfGet(self, kSlot_loop_timer) - 1.0 / 60);
    if (!Above(SelfGet(self, kSlot_loop_timer), 0)) {
      SelfSetText(self, kSlot_state, "lopen");
      // The square root spreads targets evenly over a disc of radius 250: a draw of 0.25 gives
      // 125, half the radius for a quarter of the area. Without it they would crowd around home.
      double r = Script(osl_Script_sqrt_, self, other, {QXOSL_random(1)}) * 250;
      double a = QXOSL_random(360);
      SelfSet(self, kSlot_xtarg,
              SelfBuiltin(self, g_VAR_xstart) + QXOSL_lengthdir_x(static_cast<float>(r), static_cast<float>(a)));
      SelfSet(self, kSlot_ytarg,
              SelfBuiltin(self, g_VAR_ystart) + QXOSL_lengthdir_y(static_cast<float>(r), static_cast<float>(a)));
    }
  }
  trace.Line(21);
  double target = Truthy(SelfGet(self, kSlot_has_wol)) ? 1.14 : 0.7;
  // Closes 5 per cent of the gap per step. A new sheep starts at 0, so its first step gives 1.14 *
  // 0.05 = 0.057 and the wool grows in smoothly; shearing shrinks it towards 0.7 the same way.
  SelfSet(self, kSlot_wol_scale, SelfGet(self, kSlot_wol_scale) + (target - SelfGet(self, kSlot_wol_scale)) * 0.05);
}
