// target_search_test.cpp -- what a character would grab, what its held item
// would be crafted with, what a lifted ladder leans on and what a rope end
// is tied to, over a fixture of items and a table of queries; and freeing a
// rope end.
#include "tests/game/crafting/craft_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class TargetSearch : public CraftRoom {
 protected:
  // A free item that can be picked up, at (x, y, z), of priority p.
  int Loose(double x, double y, double z = 0, double priority = 0) {
    int id = Item(kObject_obj_rock, x, y, z);
    game::Set(id, kSlot_pak_priority, priority);
    return id;
  }
  // A beam from a to b; its capsule end.
  int Log(game::Vec3 a, game::Vec3 b) {
    int l = Item(kObject_obj_balk, a.x, a.y, a.z);
    int e = AnderOf(l);
    game::SetBuiltin(e, g_VAR_x, b.x);
    game::SetBuiltin(e, g_VAR_y, b.y);
    game::Set(e, kSlot_z, b.z);
    return l;
  }
  double Search(CInstance* caller, TCompiledScript script, std::initializer_list<double> args) {
    return game::Script(script, caller, caller, args);
  }
};

TEST_F(TargetSearch, TheGrabPrefersHigherPriorityThenTheNearerThenTheFirstMade) {
  int nearLow = Loose(10, 0);
  int farHigh = Loose(60, 0, 0, 1);
  int farHigh2 = Loose(60, 0, 0, 1);  // as far: the first visited stays
  int tooFar = Loose(200, 0, 0, 5);
  (void)nearLow;
  (void)farHigh2;
  (void)tooFar;
  int found = static_cast<int>(Call(osl_Script_nearest_item, {0, 0, 0, 100}));
  // The engine visits newer instances first.
  EXPECT_EQ(found, farHigh2);
  EXPECT_NE(found, farHigh);
  // Without a maximum every item qualifies.
  EXPECT_EQ(Call(osl_Script_nearest_item, {0, 0, 0}), tooFar);
  // Equal priorities: the nearer.
  int a = Loose(1000, 0, 0, 7), b = Loose(1030, 0, 0, 7);
  EXPECT_EQ(Call(osl_Script_nearest_item, {1040, 0, 0, 500}), b);
  EXPECT_EQ(Call(osl_Script_nearest_item, {1005, 0, 0, 500}), a);
}

TEST_F(TargetSearch, TheGrabSkipsFlyingAndLockedItemsAndMeasuresAMiddleGripAtTheShaft) {
  int flying = Loose(0, 5);
  game::Set(flying, kSlot_is_crafting, 1);
  int fixed = Loose(0, 6);
  game::Set(fixed, kSlot_can_be_picked_up, 0.9);  // the integer part counts
  int noItem = Loose(0, 7);
  game::Set(noItem, kSlot_is_item, 0);
  int rock = Loose(0, 40);
  EXPECT_EQ(Call(osl_Script_nearest_item, {0, 0, 0, 100}), rock);
  // A shovel lying from (-50, 100) to (50, 100): its ends are 111 away,
  // its middle 100, nearer than the rock at 110.
  game::SetBuiltin(rock, g_VAR_y, 110);
  int shovel = Item(kObject_obj_schep, -50, 100);
  int blade = AnderOf(shovel);
  game::SetBuiltin(blade, g_VAR_x, 50);
  game::SetBuiltin(blade, g_VAR_y, 100);
  game::Set(blade, kSlot_z, 0);
  for (int id : {shovel, blade}) game::Set(id, kSlot_pak_priority, 0);
  game::Set(blade, kSlot_is_item, 0);
  EXPECT_EQ(Call(osl_Script_nearest_item, {0, 0, 0, 200}), shovel);
}

TEST_F(TargetSearch, ThePlayerNeverGrabsTheBeamItStandsOn) {
  int plank = Log({0, 10, 0}, {0, 20, 0});
  for (int id : {plank, AnderOf(plank)}) game::Set(id, kSlot_is_item, 1);
  int other = Loose(0, 60);
  int man = Item(kObject_man, 0, 0);
  game::Set(man, kSlot_staat_op, AnderOf(plank));
  EXPECT_EQ(Search(Instance_Find(man), osl_Script_nearest_item, {0, 0, 0, 100}), other);
  // Any other caller may take it.
  EXPECT_NE(Call(osl_Script_nearest_item, {0, 0, 0, 100}), other);
}

TEST_F(TargetSearch, TheCraftTargetIsAFreeItemTheHeldItemCombinesWith) {
  int held = Item(kObject_obj_stok, 0, 0);
  game::Set(held, kSlot_pick_up_count, 1);
  auto hole = [&](double x, double occupied) {
    int h = Item(kObject_obj_gat, x, 0);
    game::Set(h, kSlot_occupied, occupied);
    game::Set(h, kSlot_craftable, 1);
    return h;
  };
  int taken = hole(10, 1);
  int heldElsewhere = hole(20, 0);
  game::Set(heldElsewhere, kSlot_pick_up_count, 1);
  int free = hole(50, 0);
  int tooFar = hole(90, 0);
  (void)taken;
  (void)tooFar;
  game::Set(held, kSlot_craftable, 1);
  EXPECT_EQ(Call(osl_Script_nearest_craftable, {0, 0, 0, double(held), 80}), free);
  game::Set(free, kSlot_is_crafting, 1);
  EXPECT_EQ(Call(osl_Script_nearest_craftable, {0, 0, 0, double(held), 80}), kNoone);
  // A stick lying free crafts with another stick, never with itself.
  game::Set(held, kSlot_pick_up_count, 0);
  EXPECT_EQ(Call(osl_Script_nearest_craftable, {0, 0, 0, double(held), 80}), kNoone);
}

TEST_F(TargetSearch, ALadderLeansAlongALogButNeverOnCharactersOrItself) {
  int log = Log({-200, 30, 0}, {200, 30, 0});
  game::Set(log, kSlot_ladderable, 1);
  game::Set(AnderOf(log), kSlot_ladderable, 1);
  game::Set(log, kSlot_leader, 1);
  game::Set(AnderOf(log), kSlot_leader, 0);
  int man = Item(kObject_man, 0, 5);
  game::Set(man, kSlot_ladderable, 1);
  int ladder = Item(kObject_obj_ladder, 0, 0);
  for (int id : {ladder, AnderOf(ladder)}) game::Set(id, kSlot_ladderable, 1);
  game::Set(ladder, kSlot_leader, 1);
  CInstance* self = Instance_Find(ladder);
  EXPECT_EQ(Search(self, osl_Script_nearest_ladderable, {0, 0, 0, 500, 1}), log);
  // The log's middle is 30 away, its ends 202: out of reach of 100 only
  // when measured at the ends.
  EXPECT_EQ(Search(self, osl_Script_nearest_ladderable, {0, 0, 0, 31, 1}), log);
  EXPECT_EQ(Search(self, osl_Script_nearest_ladderable, {0, 0, 0, 29, 1}), kNoone);
}

TEST_F(TargetSearch, ARopeEndSkipsWhatTheRopeIsTiedToAndReportsTheSquaredReach) {
  int rope = Item(kObject_obj_rope, 0, 0);
  int start = Item(kObject_obj_moveable, 0, 0), end = Item(kObject_obj_moveable, 0, 0);
  game::Set(rope, kSlot_start_move, start);
  game::Set(rope, kSlot_end_move, end);
  int tied = Loose(10, 0), post = Loose(30, 0);
  for (int id : {tied, post}) game::Set(id, kSlot_can_attach_rope, 1);
  game::Set(rope, kSlot_start_attached_to, tied);
  game::Set(rope, kSlot_end_attached_to, kNoone);
  CInstance* r = Instance_Find(rope);
  EXPECT_EQ(Search(r, osl_Script_nearest_ropeable, {0, 0, 0, 80}), post);
  EXPECT_EQ(game::Get(rope, kSlot_res_dist_squared), 900);
  game::Set(rope, kSlot_end_attached_to, post);
  EXPECT_EQ(Search(r, osl_Script_nearest_ropeable, {0, 0, 0, 80}), kNoone);
  EXPECT_EQ(game::Get(rope, kSlot_res_dist_squared), 6400);
  // Freeing the start end: it can be picked up, the other end wakes.
  game::Set(start, kSlot_can_be_picked_up, 0);
  game::Set(end, kSlot_sleep_item, 1);
  Call(osl_Script_detach_rope, {double(rope), 1});
  EXPECT_EQ(game::Get(start, kSlot_can_be_picked_up), 1);
  EXPECT_EQ(game::Get(end, kSlot_sleep_item), 0);
  EXPECT_EQ(game::Get(rope, kSlot_start_attached_to), kNoone);
  EXPECT_EQ(game::Get(rope, kSlot_end_attached_to), post);
  Call(osl_Script_detach_rope, {double(rope), 0});
  EXPECT_EQ(game::Get(rope, kSlot_end_attached_to), kNoone);
}

TEST_F(TargetSearch, TheWaypointNearestTheTargetAmongThoseNearerTheStart) {
  auto waypoint = [&](double x, double y) { return Item(kObject_obj_waypoint, x, y); };
  int behind = waypoint(-50, 0);
  int half = waypoint(50, 0);
  int close = waypoint(90, 0);
  int beyond = waypoint(150, 0);  // farther from the start than the target
  (void)behind;
  (void)beyond;
  EXPECT_EQ(Call(osl_Script_closest_waypoint_to_target, {0, 0, 100, 0, kNoone}), close);
  EXPECT_EQ(Call(osl_Script_closest_waypoint_to_target, {0, 0, 100, 0, double(close)}), half);
}

}  // namespace
