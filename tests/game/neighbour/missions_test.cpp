// missions_test.cpp -- the mission runner over a hand-made placement map:
// starting at the waypoint, dropping, the thanks period and completion; the
// follow behaviour; and the three missions' checks and neighbour behaviours
// on hand-built scenes.
#include <cstdio>

#include "tests/game/neighbour/neighbour_room.h"

// Declared outside the unnamed namespace on purpose: inside it these names would be new,
// file-local objects and not the runtime's records for its map functions.
extern LinkFunctionRecord g_FUNC_ds_map_create, g_FUNC_ds_map_set;

namespace {

using namespace gametest;

// Runs the mission scripts directly on hand-made scenes. The fixture gives the world its mission
// list and an empty placement map; tests add named instances to that map, call the runner or a
// single script, and read the results from the world's and the neighbour's slots.
class Missions : public NeighbourRoom {
 protected:
  void SetUp() override {
    NeighbourRoom::SetUp();
    bubble_ = Make(kObject_bubble, 0, 0);
    // The mission state the world's Create gives.
    int w = world_;
    game::Set(w, kSlot_mission_count, 3);
    // The position in this list is also the index into the completed array: 0 for apples, 1 for
    // football, 2 for the garden.
    double order[] = {kScript_mission_apples, kScript_mission_voetbal, kScript_mission_tuin};
    for (int i = 0; i < 3; ++i) {
      game::SetAt(w, kSlot_missions, i, order[i]);
      game::SetAt(w, kSlot_mission_completed_arr, i, 0);
    }
    game::Set(w, kSlot_active_mission, -4);
    game::Set(w, kSlot_cur_mission_completed, 0);
    game::Set(w, kSlot_mission_complete_timer, 0);
    // The map has to exist before the first call to Named, which writes into it.
    game::Set(w, kSlot_level_obj, game::Builtin(World(), World(), g_FUNC_ds_map_create, {}));
    waypoint_ = Named("mission_apples", 1000, 0);
    // Mission timers count steps, so the tests write a time in seconds as a multiple of the room
    // speed.
    QXRValue rs;
    Variable_GetValue(world_, g_VAR_room_speed.id, ARRAY_INDEX_NONE, &rs);
    roomSpeed_ = REAL_RValue_Ex(&rs);
  }
  CInstance* World() const { return Instance_Find(world_); }
  // An instance placed under a name of the world's placement map.
  int Named(const char* name, double x, double y, int object = kObject_obj_waypoint) {
    // Using a name a second time replaces its entry in the map, while the earlier instance stays
    // in the room.
    int id = Make(object, x, y);
    Place(id, x, y);
    QXRValue map(game::Get(world_, kSlot_level_obj)), key(name), value(static_cast<double>(id)), ignored;
    game::CallValues(World(), World(), ignored, g_FUNC_ds_map_set, {&map, &key, &value});
    return id;
  }
  // One call is one step of the mission runner, with the world as both self and other.
  void Run() {
    QXRValue r;
    osl_Script_handle_missions(World(), World(), r, 0, nullptr);
  }
  void RunScript(TCompiledScript script, CInstance* self) {
    QXRValue r;
    script(self, self, r, 0, nullptr);
  }
  double W(int slot) const { return game::Get(world_, slot); }
  int bubble_ = -1, waypoint_ = -1;
  double roomSpeed_ = 0;
};

// Both limits are strict: 499.9 and 249.9 start the mission, while exactly 500 or exactly 250 does
// not.
TEST_F(Missions, AMissionStartsWithThePlayerWithin500AndTheNeighbourWithin250OfItsWaypoint) {
  struct Case {
    double player, neighbour;
    bool starts;
  } cases[] = {{499.9, 249.9, true}, {500, 249.9, false}, {499.9, 250, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    // A case that starts the mission changes all of these, so each pass sets them again. Walking
    // and "go to target" are chosen so that a start shows as a change to standing and idle, and a
    // refusal as no change.
    game::Set(world_, kSlot_active_mission, -4);
    SetN(kSlot_behaviour_script, -4);
    SetN(kSlot_lopen, 1);
    SetState("go to target");
    // The player goes to the left of the waypoint at 1000 and the neighbour to the right, so each
    // distance is set without touching the other: 500.1 and 1249.9 in the first case.
    Place(man_, 1000 - c.player, 0);
    Place(buurman_, 1000 + c.neighbour, 0);
    testing::internal::CaptureStdout();
    Run();
    // Pushes out what the C library still buffers before the captured text is read.
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    // Only the apples mission has a waypoint here. The other two are reported in every case, so a
    // missing waypoint neither stops the pass over the list nor keeps the apples mission from
    // starting.
    EXPECT_NE(out.find("no waypoint for mission_voetbal"), std::string::npos);
    EXPECT_NE(out.find("no waypoint for mission_tuin"), std::string::npos);
    if (c.starts) {
      EXPECT_EQ(W(kSlot_active_mission), kScript_mission_apples);
      EXPECT_EQ(N(kSlot_behaviour_script), kScript_buurman_apples);
      EXPECT_EQ(N(kSlot_shaken_tree_timer), 6 * roomSpeed_);
      EXPECT_EQ(N(kSlot_apple_timer), 0);
      EXPECT_EQ(N(kSlot_lopen), 0);
      EXPECT_EQ(State(), "idle");
      EXPECT_EQ(game::Get(bubble_, kSlot_visible_timer), 12 * roomSpeed_);
      EXPECT_NE(out.find("started mission_apples"), std::string::npos);
    } else {
      EXPECT_EQ(W(kSlot_active_mission), -4);
      // With no mission started, the neighbour falls back to following the player.
      EXPECT_EQ(N(kSlot_behaviour_script), kScript_buurman_follow_player);
      EXPECT_EQ(State(), "go to target");
    }
  }
}

// A mission starts below 500 but is dropped only at 700, so a player between the two keeps a
// running mission without being able to start one.
TEST_F(Missions, TheActiveMissionRunsItsCheckAndIsDroppedAt700) {
  game::Set(world_, kSlot_active_mission, kScript_mission_apples);
  // Two of three apples are delivered, which leaves the check short of completion, so the mission
  // can end here only by distance.
  for (int i = 0; i < 3; ++i) game::Set(Item(kObject_obj_apple, 0, 0), kSlot_delivered, i < 2 ? 1 : 0);
  Place(man_, 1000 - 699.9, 0);
  Run();
  EXPECT_EQ(W(kSlot_active_mission), kScript_mission_apples);
  EXPECT_EQ(W(kSlot_cur_mission_completed), 0);  // two delivered
  Place(man_, 1000 - 700, 0);
  Run();
  EXPECT_EQ(W(kSlot_active_mission), -4);
  // Dropping is not completing: the completed flag stays 0.
  EXPECT_EQ(W(kSlot_cur_mission_completed), 0);
}

TEST_F(Missions, CompletionMarksTheMissionOnceAndTheThanksPeriodEndsPastSixSeconds) {
  game::Set(world_, kSlot_active_mission, kScript_mission_apples);
  for (int i = 0; i < 3; ++i) game::Set(Item(kObject_obj_apple, 0, 0), kSlot_delivered, 1);
  Place(man_, 1000, 0);
  Run();
  EXPECT_EQ(W(kSlot_cur_mission_completed), 1);
  EXPECT_EQ(game::GetAt(world_, kSlot_mission_completed_arr, 0), 1);
  EXPECT_EQ(game::GetAt(world_, kSlot_mission_completed_arr, 1), 0);
  // The run that completes the mission already counts as the first step of the thanks period.
  EXPECT_EQ(W(kSlot_mission_complete_timer), 1);
  // Again during the thanks period: nothing changes.
  game::Set(world_, kSlot_active_mission, kScript_mission_tuin);
  // The active mission is switched to the garden, index 2, so a second completion would show in an
  // entry that is still 0. The call has no effect while the completed flag is up.
  RunScript(osl_Script_complete_mission, World());
  EXPECT_EQ(game::GetAt(world_, kSlot_mission_completed_arr, 2), 0);
  game::Set(world_, kSlot_active_mission, kScript_mission_apples);
  // Starts at 1 for the run above that completed the mission. The bound of 1000 ends the loop if
  // the flag never falls.
  int steps = 1;
  while (W(kSlot_cur_mission_completed) > 0.5 && steps < 1000) {
    Run();
    ++steps;
  }
  // The period ends on the first step past six seconds, not on it: a room speed of 30 would give
  // 181, the first count above 180.
  EXPECT_EQ(steps, 6 * roomSpeed_ + 1);
  EXPECT_EQ(W(kSlot_active_mission), -4);
  EXPECT_EQ(W(kSlot_next_mission), -4);
  // The timer goes back to 0 in the run after the one that ends the period.
  Run();
  EXPECT_EQ(W(kSlot_mission_complete_timer), 0);
  // A completed mission is not offered again.
  Place(buurman_, 1000, 0);
  // Player and neighbour both stand on the waypoint now, so only the completed mark can keep the
  // mission from starting.
  Run();
  EXPECT_EQ(W(kSlot_active_mission), -4);
  QXRValue arg(7.0);
  QXRValue* args[] = {&arg};
  QXRValue r;
  osl_Script_init_mission(World(), World(), r, 1, args);
  // The argument is stored as the next mission just as it was given.
  EXPECT_EQ(W(kSlot_next_mission), 7);
}

TEST_F(Missions, TheFollowBehaviourWalksToThePlayerAndRedrawsItsDistanceOnArrival) {
  CInstance* b = B();
  SetN(kSlot_follow_dist, 140);
  Place(buurman_, 140, 0);  // exactly the distance: walks
  RunScript(osl_Script_buurman_follow_player, b);
  EXPECT_EQ(N(kSlot_lopen), 1);
  EXPECT_EQ(N(kSlot_xtarg), 0);
  EXPECT_EQ(N(kSlot_was_close_enough), 0);
  // One unit inside the distance stops the neighbour and draws a new distance between 100 and 240.
  Place(buurman_, 139, 0);
  RunScript(osl_Script_buurman_follow_player, b);
  EXPECT_EQ(N(kSlot_lopen), 0);
  double drawn = N(kSlot_follow_dist);
  EXPECT_GE(drawn, 100);
  EXPECT_LE(drawn, 240);
  // 50 is below the smallest distance that can be drawn, so the neighbour is still close whatever
  // the last draw gave, and no new arrival takes place.
  Place(buurman_, 50, 0);
  RunScript(osl_Script_buurman_follow_player, b);
  EXPECT_EQ(N(kSlot_follow_dist), drawn);  // not while it stays close
  SetState("go to item");
  // 900 is beyond the largest possible distance, so an idle neighbour would set off; the state
  // alone holds this one back.
  Place(buurman_, 900, 0);
  RunScript(osl_Script_buurman_follow_player, b);
  EXPECT_EQ(N(kSlot_lopen), 0);  // only while idle
}

// A goal: two beams planted in holes, joined by an unplanted crossbar.
TEST_F(Missions, AGoalOfTwoPlantedBeamsAndACrossbarNearATargetCompletesTheFootballMission) {
  // The target stands at 500 with a radius of 290. Holes at 500 and 700 have their midpoint at
  // 600, 100 away; holes at 500 and 1080 have it at 790, exactly 290 away, which is already too
  // far.
  struct Case {
    const char* what;
    double holeX2;
    bool barPlanted;
    bool goal;
  } cases[] = {
      {"midpoint within the radius", 700, false, true},
      {"midpoint at the radius", 1080, false, false},
      {"the bar planted too", 700, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh room for each case, so no ball, goal or beam carries over. The extra pair of calls
    // stays balanced with the ones the test framework makes around the test.
    TearDown();
    SetUp();
    int doel = Named("doel1", 500, 0, kObject_obj_doel_target);
    game::Set(doel, kSlot_check_radius, 290);
    Named("mission_voetbal", 700, 0);
    game::Set(world_, kSlot_active_mission, kScript_mission_voetbal);
    game::Set(world_, kSlot_goal_built, 0);
    int hole1 = Item(kObject_obj_gat, 500, 0), hole2 = Item(kObject_obj_gat, c.holeX2, 0);
    int post1 = Item(kObject_obj_balk, 500, 0), post2 = Item(kObject_obj_balk, c.holeX2, 0);
    int bar = Item(kObject_obj_balk, 600, 0);
    // Planting is recorded on both sides: the hole names its beam and the beam names its hole.
    game::Set(hole1, kSlot_occupied_by, post1);
    game::Set(hole2, kSlot_occupied_by, post2);
    game::Set(post1, kSlot_my_gat, hole1);
    game::Set(post2, kSlot_my_gat, hole2);
    game::Set(bar, kSlot_my_gat, c.barPlanted ? hole1 : -4);
    // The joints are listed from both ends too: each post names the bar, and the bar names both
    // posts.
    for (auto [beam, cons] : {std::pair{post1, std::vector<int>{bar}}, {post2, {bar}}, {bar, {post1, post2}}}) {
      game::Set(beam, kSlot_my_cons_count, static_cast<double>(cons.size()));
      for (size_t i = 0; i < cons.size(); ++i) game::SetAt(beam, kSlot_my_cons, static_cast<int>(i), cons[i]);
    }
    RunScript(osl_Script_mission_voetbal, World());
    EXPECT_EQ(game::Get(doel, kSlot_satisfied), c.goal ? 1 : 0);
    EXPECT_EQ(W(kSlot_cur_mission_completed), c.goal ? 1 : 0);
    // A second run over the same finished goal must not make a second ball.
    RunScript(osl_Script_mission_voetbal, World());
    EXPECT_EQ(CharacterRoom::Count(kObject_obj_voetbal), c.goal ? 1 : 0);  // created once
    if (c.goal) {
      int ball = FirstOf(kObject_obj_voetbal);
      EXPECT_EQ(game::Get(ball, kSlot_z), 100);
      // The ball appears at 700, not at the goal's midpoint of 600.
      EXPECT_EQ(game::X(ball), 700);
    }
  }
}

TEST_F(Missions, TheFootballBehaviourSetsOffOnceForTheFootballInstance) {
  ScriptLog log(kActions);
  int ball = Item(kObject_obj_voetbal, 400, 30);
  SetN(kSlot_went_to_voetbal, 0);
  // Starts at 1 so that the 0 checked later shows the behaviour cleared it.
  SetN(kSlot_op_schouders, 1);
  RunScript(osl_Script_buurman_voetbal, B());
  // The target is the ball's instance id and not the object index.
  EXPECT_EQ(N(kSlot_item_targ), ball);
  EXPECT_EQ(State(), "go to item");
  EXPECT_EQ(N(kSlot_xtarg), 400);
  EXPECT_EQ(N(kSlot_op_schouders), 0);
  EXPECT_EQ(log.Count(kScript_man_jump), 1);
  EXPECT_EQ(log.Count(kScript_man_let_go), 1);
  // Put back to idle by hand: a second run that still wanted the ball would leave this state
  // again.
  SetState("idle");
  RunScript(osl_Script_buurman_voetbal, B());
  EXPECT_EQ(State(), "idle");
}

TEST_F(Missions, TheGardenCountsFencesWeedsFlowersAndAHeadedScarecrow) {
  int garden = Named("mission_tuin", 0, 0);
  (void)garden;
  game::Set(world_, kSlot_active_mission, kScript_mission_tuin);
  // Completion needs every counted fence option used, fewer than three weeds near, at least three
  // grown flowers and a scarecrow with its head. Each failing case breaks just one of these.
  // Having no options at all counts as having every fence built.
  struct Case {
    const char* what;
    int options, built, weeds, flowers;
    bool head;
    bool complete;
  } cases[] = {
      {"all four", 2, 2, 2, 3, true, true},
      {"no fence option at all", 0, 0, 0, 3, true, true},
      {"exactly three weeds", 1, 1, 3, 3, true, false},
      {"a fence missing", 2, 1, 0, 3, true, false},
      {"two flowers", 1, 1, 0, 2, true, false},
      {"a scarecrow without its head", 1, 1, 0, 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Named("mission_tuin", 0, 0);
    game::Set(world_, kSlot_active_mission, kScript_mission_tuin);
    for (int i = 0; i < c.options; ++i) {
      int option = Item(kObject_obj_hek_optie, 100, 0);
      int p1 = Item(kObject_obj_paaltje, 50, 0), p2 = Item(kObject_obj_paaltje, 150, 0);
      for (int p : {p1, p2}) game::Set(p, kSlot_player_made, 0);
      game::Set(option, kSlot_paaltje1, p1);
      game::Set(option, kSlot_paaltje2, p2);
      game::Set(option, kSlot_used, i < c.built ? 1 : 0);
    }
    // An option between player-made posts does not count.
    int own = Item(kObject_obj_hek_optie, 100, 0);
    int q1 = Item(kObject_obj_paaltje, 50, 0);
    game::Set(q1, kSlot_player_made, 1);
    game::Set(own, kSlot_paaltje1, q1);
    game::Set(own, kSlot_paaltje2, q1);
    // Left unused on purpose: if this option counted, the cases that should complete would be a
    // fence short.
    game::Set(own, kSlot_used, 0);
    for (int i = 0; i < c.weeds; ++i) Item(kObject_obj_onkruid, 10, 10);
    // If this one counted, the first case would have three weeds instead of two and fail.
    Item(kObject_obj_onkruid, 800, 0);  // not near
    for (int i = 0; i < c.flowers; ++i) game::SetText(Item(kObject_obj_flower, 20, 0), kSlot_state, "grown");
    // The seed makes three flowers in the "two flowers" case, which still fails because only grown
    // ones count.
    game::SetText(Item(kObject_obj_flower, 20, 0), kSlot_state, "seed");
    // 0.7 would pass as true in a plain truth test, so the failing case shows that the head needs
    // a full 1.
    game::Set(Item(kObject_obj_scarecrow, 30, 0), kSlot_has_head, c.head ? 1 : 0.7);
    RunScript(osl_Script_mission_tuin, World());
    EXPECT_EQ(W(kSlot_cur_mission_completed), c.complete ? 1 : 0);
  }
}

TEST_F(Missions, TheGardenBuildGivesTheSameBallsAndFencesEveryTime) {
  auto build = [&] {
    Named("mission_tuin", 0, 0);
    std::vector<double> out;
    RunScript(osl_Script_mission_tuin_init, World());
    game::With(World(), World(), kObject_obj_ball, [&](CInstance* s, CInstance*) {
      int id = game::SelfId(s);
      // Four numbers per ball, so the eight expected below mean two balls, with their positions at
      // indices 0, 1, 4 and 5.
      out.insert(out.end(), {game::X(id), game::Y(id), game::Get(id, kSlot_radius), game::Get(id, kSlot_color)});
    });
    return out;
  };
  std::vector<double> first = build();
  ASSERT_EQ(first.size(), 8u);
  for (double v : {first[0], first[1], first[4], first[5]}) {
    EXPECT_GE(v, -40);
    EXPECT_LE(v, 40);
  }
  TearDown();
  SetUp();
  // Compared exactly after a rebuild in a new room, so the placement has to repeat and not merely
  // stay in range.
  EXPECT_EQ(build(), first);
}

// Walks one apple through the whole trip: wait, fetch, deliver, return. The neighbour's AI does
// not run here, so the test itself plays the pickup and each arrival by changing the held item and
// the state.
TEST_F(Missions, TheApplesBehaviourFetchesLooseApplesAndDeliversThem) {
  ScriptLog log(kActions);
  auto run = [&] { RunScript(osl_Script_buurman_apples, B()); };
  int point = Item(kObject_obj_deliverpoint, 900, 900);
  int hanging = Item(kObject_obj_apple, 0, 0);
  // The hanging apple and the delivered one are there to be passed over; only the loose one may
  // become the target.
  game::Set(hanging, kSlot_my_tree_top, Item(kObject_obj_rock, 0, 0));
  int done = Item(kObject_obj_apple, 5, 0);
  game::Set(done, kSlot_delivered, 1);
  int loose = Item(kObject_obj_apple, 300, 40);
  game::Set(loose, kSlot_delivered, 0);
  game::Set(hanging, kSlot_delivered, 0);
  SetN(kSlot_apple_timer, 0);
  // Kept above the 41 runs before the walk, so that shaking a tree does not come due meanwhile.
  SetN(kSlot_shaken_tree_timer, 100);
  // The target is known within these forty runs, but the neighbour stays idle; the walk starts on
  // run 41.
  for (int step = 0; step < 40; ++step) run();
  EXPECT_EQ(N(kSlot_target_apple), loose);
  EXPECT_EQ(State(), "idle");
  run();
  EXPECT_EQ(State(), "go to item");
  EXPECT_EQ(N(kSlot_item_targ), loose);
  EXPECT_EQ(NText(kSlot_next_state), "deliver apple");
  // Picked up: the AI sets the next state; the trip goes to the point.
  Holds(buurman_, loose);
  SetState("deliver apple", "deliver apple");
  run();
  EXPECT_EQ(State(), "go to target");
  EXPECT_EQ(N(kSlot_xtarg), 900);
  (void)point;
  // Arrived: the apple is put down delivered and it walks back.
  SetState(NText(kSlot_next_state).c_str(), NText(kSlot_next_state).c_str());
  // Arriving means the stored next state has become the current one, which is what makes this run
  // put the apple down.
  run();
  EXPECT_EQ(game::Get(loose, kSlot_delivered), 1);
  EXPECT_EQ(log.Count(kScript_man_let_go), 1);
  EXPECT_EQ(State(), "go to target");
  EXPECT_EQ(N(kSlot_xtarg), game::X(man_));
  Holds(buurman_, -4);
  SetState(NText(kSlot_next_state).c_str(), NText(kSlot_next_state).c_str());
  run();
  EXPECT_EQ(State(), "idle");
  EXPECT_EQ(N(kSlot_lopen), 0);
}

TEST_F(Missions, WithNoLooseAppleATreeIsShakenOnceItsTimerRunsOut) {
  ScriptLog log(kActions);
  auto run = [&] { RunScript(osl_Script_buurman_apples, B()); };
  int tree = Item(kObject_obj_rock, 200, 0);
  int grab = Item(kObject_obj_rock, 210, 5);
  // The links lead from the apple to its top, from the top to the tree and from the tree to the
  // part that is grabbed, so that last part is what the neighbour walks to, not the tree. Plain
  // rocks fill all three places.
  game::Set(tree, kSlot_fake_moveable, grab);
  int top = Item(kObject_obj_rock, 200, 0);
  game::Set(top, kSlot_parent, tree);
  int apple = Item(kObject_obj_apple, 200, 0);
  game::Set(apple, kSlot_my_tree_top, top);
  game::Set(apple, kSlot_delivered, 0);
  SetN(kSlot_shaken_tree_timer, 0);
  SetN(kSlot_state_timer, 71);
  run();
  // The walk to the tree goes on with empty hands.
  EXPECT_EQ(State(), "go to item");
  EXPECT_EQ(N(kSlot_item_targ), grab);
  EXPECT_EQ(NText(kSlot_next_state), "shake tree");
  // Setting off winds the timer up again, so the next shake has to wait at least five seconds.
  EXPECT_GE(N(kSlot_shaken_tree_timer), 5 * roomSpeed_);
  // Holding the tree it shakes it by 0.1 a step; empty hands end it.
  Holds(buurman_, grab);
  SetState("shake tree");
  SetN(kSlot_state_timer, 0);
  Rest(buurman_);
  run();
  // The behaviour picks the direction, so it is read back and the expected push is worked out from
  // it.
  double dir = N(kSlot_shake_dir);
  // The length is a float here too: 0.1f differs from the double 0.1 by about 1.5e-9, which is
  // more than the tolerance.
  EXPECT_NEAR(N(kSlot_hspd), QXOSL_lengthdir_x(0.1f, static_cast<float>(dir)), 1e-9);
  Holds(buurman_, -4);
  run();
  EXPECT_EQ(State(), "idle");
}

}  // namespace
