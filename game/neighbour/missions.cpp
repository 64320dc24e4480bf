// missions.cpp -- the mission runner (started by nothing in play), the three
// start scripts, completion, storing a next mission and the neighbour's
// follow behaviour while no mission runs.
#include "game/neighbour/missions.h"

using namespace game;
using namespace game::neighbour;
using namespace game_ids;

namespace {

// A gap separates starting from dropping: a player 600 away from a waypoint neither starts its
// mission nor ends one already running, so small movements at the edge don't toggle it.
constexpr double kStartPlayer = 500, kStartNeighbour = 250, kDropDistance = 700;

void DebugLine(CInstance* self, CInstance* other, const std::string& text) {
  QXRValue line(text.c_str()), ignored;
  CallValues(self, other, ignored, g_FUNC_show_debug_message, {&line});
}

// A mission is identified by its script index. One that matches none of the three has no start
// step and leaves the neighbour's behaviour as it was.
void RunStart(CInstance* self, CInstance* other, double mission) {
  if (Same(mission, kScript_mission_apples)) Script(osl_Script_mission_apples_start, self, other, {});
  if (Same(mission, kScript_mission_voetbal)) Script(osl_Script_mission_voetbal_start, self, other, {});
  if (Same(mission, kScript_mission_tuin)) Script(osl_Script_mission_tuin_start, self, other, {});
}

double DistanceToWaypoint(CInstance* self, CInstance* other, int who, int waypoint) {
  return Dist(self, other, X(who), Y(who), X(waypoint), Y(waypoint));
}

}  // namespace

namespace game::neighbour {

std::string ScriptName(CInstance* self, CInstance* other, double script) {
  QXRValue index(script), name;
  CallValues(self, other, name, g_FUNC_script_get_name, {&index});
  const char* s = TextOf(name);
  return s ? s : "";
}

bool LevelObject(CInstance* self, CInstance* other, const std::string& name, int* found) {
  QXRValue map(GetOr0(kWorld, kSlot_level_obj)), key(name.c_str()), value;
  CallValues(self, other, value, g_FUNC_ds_map_find_value, {&map, &key});
  // Leaves before touching *found, so a caller's preset kNoone survives a failed lookup.
  if (!HasValue(value)) return false;
  *found = RefValue(value);
  return true;
}

int LevelObjectOrNoone(CInstance* self, CInstance* other, const char* name) {
  int found = kNoone;
  return LevelObject(self, other, name, &found) ? found : kNoone;
}

// Turns seconds into counts for timers that move once per call: at a room speed of 60, 6 *
// RoomSpeed is 360.
double RoomSpeed(CInstance* self) {
  QXRValue v;
  Variable_GetValue_Direct(self, g_VAR_room_speed.id, ARRAY_INDEX_NONE, &v);
  return REAL_RValue_Ex(&v);
}

}  // namespace game::neighbour

// Each call either looks for a mission to start or runs the active one, so a mission started here
// first executes on the next call. The completion countdown below runs in both cases.
GAME_SCRIPT(handle_missions) {
  QXStackTraceNode trace("osl_Script_handle_missions");
  (void)argc;
  (void)args;
  Zero(result);
  if (Same(SelfGet(self, kSlot_active_mission), kNoone)) {
    trace.Line(2);
    // Must come before the loop, because a start script replaces this default with the mission's
    // own behaviour.
    Set(kObject_buurman, kSlot_behaviour_script, kScript_buurman_follow_player);
    for (int i = 0; Below(i, SelfGet(self, kSlot_mission_count)); ++i) {
      // The completed flags share their index with the missions list.
      if (Truthy(SelfGetAt(self, kSlot_mission_completed_arr, i))) continue;
      double mission = SelfGetAt(self, kSlot_missions, i);
      std::string name = ScriptName(self, other, mission);
      int waypoint = kNoone;
      if (!LevelObject(self, other, name, &waypoint)) {
        DebugLine(self, other, "no waypoint for " + name);
        continue;
      }
      // Both must be near: with the player at 400 and the neighbour at 300, nothing starts.
      if (Below(DistanceToWaypoint(self, other, kObject_man, waypoint), kStartPlayer) &&
          Below(DistanceToWaypoint(self, other, kObject_buurman, waypoint), kStartNeighbour)) {
        SelfSet(self, kSlot_active_mission, mission);
        // Following may have left this at 1, and the mission's behaviour takes over from here.
        Set(kObject_buurman, kSlot_lopen, 0);
        RunStart(self, other, mission);
        SetText(kObject_buurman, kSlot_state, "idle");
        Set(kObject_bubble, kSlot_visible_timer, 12 * RoomSpeed(self));
        DebugLine(self, other, "started " + name);
      }
    }
  } else {
    trace.Line(3);
    double mission = SelfGet(self, kSlot_active_mission);
    std::string name = ScriptName(self, other, mission);
    // The stored mission is itself the script to run. It keeps running during the completion
    // countdown, since active_mission is cleared only when that ends.
    Builtin(self, other, g_FUNC_script_execute, {mission});
    int waypoint = kNoone;
    // A mission whose name has no placement is never dropped for distance. Dropping doesn't mark
    // it completed, so it can start again.
    if (LevelObject(self, other, name, &waypoint) &&
        !Below(DistanceToWaypoint(self, other, kObject_man, waypoint), kDropDistance))
      SelfSet(self, kSlot_active_mission, kNoone);
  }
  trace.Line(4);
  if (Truthy(SelfGet(self, kSlot_cur_mission_completed))) {
    SelfSet(self, kSlot_mission_complete_timer, SelfGet(self, kSlot_mission_complete_timer) + 1);
    // At a room speed of 60 the limit is 360, so a count from 0 passes it on the 361st call.
    // Clearing active_mission then lets the search resume on the next call.
    if (Above(SelfGet(self, kSlot_mission_complete_timer), 6 * RoomSpeed(self))) {
      SelfSet(self, kSlot_cur_mission_completed, 0);
      SelfSet(self, kSlot_active_mission, kNoone);
      SelfSet(self, kSlot_next_mission, kNoone);
    }
  } else {
    // Held at zero so that the next completion gets its full countdown.
    SelfSet(self, kSlot_mission_complete_timer, 0);
  }
  return result;
}

GAME_SCRIPT(mission_apples_start) {
  QXStackTraceNode trace("osl_Script_mission_apples_start");
  (void)other;
  (void)argc;
  (void)args;
  Set(kObject_buurman, kSlot_behaviour_script, kScript_buurman_apples);
  Set(kObject_buurman, kSlot_shaken_tree_timer, 6 * RoomSpeed(self));
  Set(kObject_buurman, kSlot_apple_timer, 0);
  return Zero(result);
}

GAME_SCRIPT(mission_voetbal_start) {
  QXStackTraceNode trace("osl_Script_mission_voetbal_start");
  (void)other;
  (void)argc;
  (void)args;
  Set(kObject_buurman, kSlot_went_to_voetbal, 0);
  Set(kObject_buurman, kSlot_behaviour_script, kScript_buurman_voetbal);
  SetText(kObject_buurman, kSlot_state, "idle");
  // This flag belongs to the caller, while the other values go to the neighbour.
  SelfSet(self, kSlot_goal_built, 0);
  return Zero(result);
}

GAME_SCRIPT(mission_tuin_start) {
  QXStackTraceNode trace("osl_Script_mission_tuin_start");
  (void)argc;
  (void)args;
  // Reseeds the random generator, so draws after this differ between runs.
  Builtin(self, other, g_FUNC_randomize, {});
  Set(kObject_buurman, kSlot_behaviour_script, kScript_buurman_tuin);
  Set(kObject_buurman, kSlot_onkruid_timer, 0);
  return Zero(result);
}

GAME_SCRIPT(complete_mission) {
  QXStackTraceNode trace("osl_Script_complete_mission");
  (void)other;
  (void)argc;
  (void)args;
  Zero(result);
  // Repeated calls during the countdown change nothing.
  if (Truthy(SelfGet(self, kSlot_cur_mission_completed))) return result;
  double active = SelfGet(self, kSlot_active_mission);
  for (int i = 0; Below(i, SelfGet(self, kSlot_mission_count)); ++i)
    if (Same(SelfGetAt(self, kSlot_missions, i), active)) SelfSetAt(self, kSlot_mission_completed_arr, i, 1);
  // active_mission stays set; handle_missions clears it once the countdown ends.
  SelfSet(self, kSlot_cur_mission_completed, 1);
  return result;
}

GAME_SCRIPT(init_mission) {
  QXStackTraceNode trace("osl_Script_init_mission");
  (void)other;
  // Copied whole, so the argument keeps its type; without one, a default value is stored.
  QXRValue next(argc > 0 ? *args[0] : QXRValue());
  QXOSL_Variable_SetValue(self, kSlot_next_mission, ARRAY_INDEX_NONE, &next);
  return Zero(result);
}

GAME_SCRIPT(buurman_follow_player) {
  QXStackTraceNode trace("osl_Script_buurman_follow_player");
  (void)argc;
  (void)args;
  Zero(result);
  // In any other state, movement and target stay untouched.
  if (!StateIs(self, kSlot_state, "idle")) return result;
  int me = SelfId(self);
  bool close = Below(Dist(self, other, X(me), Y(me), X(kObject_man), Y(kObject_man)), SelfGet(self, kSlot_follow_dist));
  if (close) {
    SelfSet(self, kSlot_lopen, 0);
    // A new distance is drawn only on arrival. Arriving at 140 and drawing 200, the neighbour
    // waits until the player is 200 away; drawing 100, he walks on at the next call.
    if (!Truthy(SelfGet(self, kSlot_was_close_enough)))
      SelfSet(self, kSlot_follow_dist, Builtin(self, other, g_FUNC_random_range, {100, 240}));
  } else {
    SelfSet(self, kSlot_xtarg, X(kObject_man));
    SelfSet(self, kSlot_ytarg, Y(kObject_man));
    SelfSet(self, kSlot_lopen, 1);
  }
  // Stored last, because the arrival test above needs the previous call's value.
  SelfSet(self, kSlot_was_close_enough, close ? 1 : 0);
  return result;
}
