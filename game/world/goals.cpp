// goals.cpp -- the four area goals (go-kart, sheep pen, orchard, house):
// each open goal is tested against the level, and the moment it is met a
// treasure-map piece appears, its flag is set for good and a sound plays.
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

namespace {

struct Area {
  int xSlot, ySlot, radiusSlot;
  double x, y, radius;
};
constexpr Area kSheepPen = {kSlot_sheep_check_x, kSlot_sheep_check_y, kSlot_sheep_check_radius, 1160, 29, 400};
constexpr Area kOrchard = {kSlot_orchard_check_x, kSlot_orchard_check_y, kSlot_orchard_check_radius, -643, 543, 300};
constexpr Area kHouse = {kSlot_house_check_x, kSlot_house_check_y, kSlot_house_check_radius, 235, 122, 300};

// The counted objects' own variables (wheels, growth, fastenings) read as 0
// on an instance whose Create has not given them.

// Writes the area onto the world and counts the instances of object that
// pass the test and stand strictly inside it.
template <typename Test>
int CountInside(CInstance* world, CInstance* other, const Area& area, int object, Test counts) {
  SelfSet(world, area.xSlot, area.x);
  SelfSet(world, area.ySlot, area.y);
  SelfSet(world, area.radiusSlot, area.radius);
  int n = 0;
  With(world, other, object, [&](CInstance* s, CInstance* o) {
    if (!counts(s)) return;
    int id = SelfId(s);
    double d = Script(osl_Script_point_dist, s, o, {X(id), Y(id), area.x, area.y});
    if (Below(d, area.radius)) ++n;
  });
  return n;
}

// The treasure-map piece first (it numbers itself), then the flag, then the
// sound, which reads the flags.
void Reward(CInstance* world, CInstance* other, int flag) {
  QXOSL_instance_create(0, 0, kObject_obj_treasure_map);
  SelfSet(world, flag, 1);
  ScriptAt(kScript_play_goal_sound, world, other, {});
}

bool Open(CInstance* world, int flag) { return !Truthy(SelfGetOr0(world, flag)); }

}  // namespace

GAME_SCRIPT(check_goals) {
  QXStackTraceNode trace("osl_Script_check_goals");
  (void)argc;
  (void)args;
  // Go-kart: all four wheels of the first kart attached (every wheel read).
  trace.Line(1);
  if (Open(self, kSlot_skelter_completed) && QXOSL_instance_exists(self, other, kObject_obj_skelter)) {
    bool all = true;
    for (int i = 0; i < 4; ++i) {
      int wheel = static_cast<int>(GetOr0(kObject_obj_skelter, kSlot_wiel, i));
      if (!Truthy(GetOr0(wheel, kSlot_attached))) all = false;
    }
    if (all) Reward(self, other, kSlot_skelter_completed);
  }
  // Sheep pen: exactly three sheep inside.
  trace.Line(2);
  if (Open(self, kSlot_sheep_pen_completed) &&
      CountInside(self, other, kSheepPen, kObject_obj_schaap, [](CInstance*) { return true; }) == 3)
    Reward(self, other, kSlot_sheep_pen_completed);
  // Orchard: exactly three player-grown trees inside.
  trace.Line(3);
  if (Open(self, kSlot_orchard_completed) &&
      CountInside(self, other, kOrchard, kObject_obj_tree, [](CInstance* tree) {
        return std::trunc(SelfGetOr0(tree, kSlot_player_made)) > 0;
      }) == 3)
    Reward(self, other, kSlot_orchard_completed);
  // House: exactly two roofing sheets with two or more fastenings inside.
  trace.Line(4);
  if (Open(self, kSlot_house_completed) &&
      CountInside(self, other, kHouse, kObject_obj_golfplaat, [](CInstance* sheet) {
        return !Below(SelfGetOr0(sheet, kSlot_vastgemaakt_count) - 2, 0);
      }) == 2)
    Reward(self, other, kSlot_house_completed);
  return Zero(result);
}

GAME_SCRIPT(play_goal_sound) {
  QXStackTraceNode trace("osl_Script_play_goal_sound");
  (void)argc;
  (void)args;
  bool all = true;
  for (int flag : {kSlot_sheep_pen_completed, kSlot_skelter_completed, kSlot_orchard_completed, kSlot_house_completed})
    if (!(std::trunc(SelfGetOr0(self, flag)) > 0)) {
      all = false;
      break;
    }
  if (all)
    ScriptAt(kScript_sound, self, other, {95, 1, 0.05});
  else
    ScriptAt(kScript_sound, self, other, {96, QXOSL_random_range(0.9, 1.1), 0.05});
  return Zero(result);
}
