// craft_results.cpp -- the start of a craft (the held item set flying into
// its target) and the craft result scripts the flight runs on arrival:
// ropes, wheels, the cart, ladders, posts, flowers and map pieces.
#include "game/crafting/crafting.h"

using namespace game;
using namespace game_ids;

namespace {

// The two arguments every result script gets: the crafting item and its
// target.
struct Pair {
  int item, target;
};
Pair PairOf(QXRValue** args) { return {ArgInt(args, 0), ArgInt(args, 1)}; }

}  // namespace

GAME_SCRIPT(start_craft) {
  QXStackTraceNode trace("osl_Script_start_craft");
  (void)self;
  (void)other;
  (void)argc;
  int item = ArgInt(args, 0), target = ArgInt(args, 1);
  Set(item, kSlot_is_crafting, 1);
  Set(target, kSlot_is_crafting, 1);
  Set(item, kSlot_do_collision, 0);
  Set(target, kSlot_do_collision, 0);
  Set(item, kSlot_craft_script, Arg(args, 3));
  Set(item, kSlot_craft_target, target);
  Set(item, kSlot_craft_result, Arg(args, 2));
  Set(item, kSlot_craft_sound, Arg(args, 4));
  Set(item, kSlot_craft_show_smoke, Arg(args, 5));
  return Zero(result);
}

// Self: the new rope.
GAME_SCRIPT(make_rope) {
  QXStackTraceNode trace("osl_Script_make_rope");
  (void)other;
  (void)argc;
  (void)args;
  SelfSet(self, kSlot_player_made, 1);
  return Zero(result);
}

// Self: the tyre; the wheel slot stays, now carrying a wheel.
GAME_SCRIPT(craft_attach_wheel) {
  QXStackTraceNode trace("osl_Script_craft_attach_wheel");
  (void)self;
  (void)other;
  (void)argc;
  Pair p = PairOf(args);
  Set(p.target, kSlot_destroy_on_craft, 0);
  Set(p.target, kSlot_attached, 1);
  return Zero(result);
}

// Self: the cart's other end; the cart is towed by the go-kart and both stay.
GAME_SCRIPT(attach_kart) {
  QXStackTraceNode trace("osl_Script_attach_kart");
  (void)self;
  (void)other;
  (void)argc;
  Pair p = PairOf(args);
  Set(GetId(p.item, kSlot_ander), kSlot_attached_to, p.target);
  Set(p.item, kSlot_destroy_on_craft, 0);
  Set(p.target, kSlot_destroy_on_craft, 0);
  return Zero(result);
}

// Self: the new ladder made of two sticks.
GAME_SCRIPT(craft_small_ladder) {
  QXStackTraceNode trace("osl_Script_craft_small_ladder");
  (void)other;
  (void)argc;
  (void)args;
  SelfSet(self, kSlot_length, 80);
  SelfSet(self, kSlot_tree_part, 18 / SelfGet(self, kSlot_length));
  return Zero(result);
}

// Self: the new post.
GAME_SCRIPT(stick_in_ground) {
  QXStackTraceNode trace("osl_Script_stick_in_ground");
  (void)other;
  (void)argc;
  (void)args;
  SelfSet(self, kSlot_player_made, 1);
  return Zero(result);
}

// Self: the new flower.
GAME_SCRIPT(plant_seed) {
  QXStackTraceNode trace("osl_Script_plant_seed");
  (void)other;
  (void)argc;
  (void)args;
  SelfSetText(self, kSlot_state, "planted");
  return Zero(result);
}

// Self: the new ladder, as long as both, lying along the target ladder and
// centred on the target end.
GAME_SCRIPT(combine_ladders) {
  QXStackTraceNode trace("osl_Script_combine_ladders");
  (void)argc;
  Pair p = PairOf(args);
  int me = SelfId(self);
  trace.Line(1);
  SelfSet(self, kSlot_length, GetOr0(p.item, kSlot_length) + GetOr0(p.target, kSlot_length));
  SelfSet(self, kSlot_tree_part, 25 / SelfGet(self, kSlot_length));
  SelfSet(self, kSlot_set_ander_pos, 0);
  trace.Line(2);
  int targetAnder = GetId(p.target, kSlot_ander);
  double bx = X(p.target), by = Y(p.target);
  double dir = QXOSL_point_direction(static_cast<float>(bx), static_cast<float>(by),
                                     static_cast<float>(X(targetAnder)), static_cast<float>(Y(targetAnder)));
  double half = SelfGet(self, kSlot_length) / 2;
  double ox = QXOSL_lengthdir_x(static_cast<float>(half), static_cast<float>(dir));
  double oy = QXOSL_lengthdir_y(static_cast<float>(half), static_cast<float>(dir));
  trace.Line(3);
  SetBuiltin(me, g_VAR_x, bx - ox);
  SetBuiltin(me, g_VAR_y, by - oy);
  int ander = static_cast<int>(SelfGet(self, kSlot_ander));
  (void)other;
  SetBuiltin(ander, g_VAR_x, bx + ox);
  SetBuiltin(ander, g_VAR_y, by + oy);
  return Zero(result);
}

// Self: the crafting piece; the target piece keeps the pieces of both.
GAME_SCRIPT(combine_treasure_maps) {
  QXStackTraceNode trace("osl_Script_combine_treasure_maps");
  (void)self;
  (void)other;
  (void)argc;
  Pair p = PairOf(args);
  for (int i = 0; i < 4; ++i)
    if (Truthy(GetOr0(p.item, kSlot_pieces, i))) SetAt(p.target, kSlot_pieces, i, 1);
  Set(p.item, kSlot_destroy_on_craft, 1);
  Set(p.target, kSlot_destroy_on_craft, 0);
  return Zero(result);
}

// A result script nothing in the game runs: the target scarecrow gets a head.
GAME_SCRIPT(place_head_on_scarecrow) {
  QXStackTraceNode trace("osl_Script_place_head_on_scarecrow");
  (void)self;
  (void)other;
  (void)argc;
  Pair p = PairOf(args);
  Set(p.target, kSlot_destroy_on_craft, 0);
  Set(p.target, kSlot_has_head, 1);
  return Zero(result);
}

// A result script nothing in the game runs: the target sheep grows its wool.
GAME_SCRIPT(feed_sheep) {
  QXStackTraceNode trace("osl_Script_feed_sheep");
  (void)self;
  (void)other;
  (void)argc;
  Pair p = PairOf(args);
  Set(p.target, kSlot_destroy_on_craft, 0);
  Set(p.target, kSlot_has_wol, 1);
  return Zero(result);
}
