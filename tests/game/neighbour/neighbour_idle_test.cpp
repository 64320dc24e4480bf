// neighbour_idle_test.cpp -- what the idle neighbour does: following with
// its hysteresis, turning to face the player, the tyre keep-away and its choice of point, the cart walk,
// pulling a fixed item, the idle tasks (orchard apple, the saw's tree, a
// loose tyre, stepping away from the saw, beam help) and holding a beam's
// far end with the player.
#include <cmath>

#include "tests/game/neighbour/neighbour_room.h"

namespace {

using namespace gametest;

// Starts every test with the neighbour already idle, so a single Logic() call goes straight into
// the idle rules. Several of those rules compete for the same step, so tests keep the others quiet
// through distances, timers or what the hands hold.
class NeighbourIdle : public NeighbourRoom {
 protected:
  // The base room comes first, since the neighbour written to here is made there. The last state
  // is set as well, so the first step does not count as a change of state.
  void SetUp() override {
    NeighbourRoom::SetUp();
    SetState("idle");
    game::SetText(buurman_, kSlot_last_state, "idle");
  }
  // Uses the game's own float functions for expected positions, so the results carry the same
  // rounding as the code under test.
  double Lx(double l, double d) const { return QXOSL_lengthdir_x(static_cast<float>(l), static_cast<float>(d)); }
  double Ly(double l, double d) const { return QXOSL_lengthdir_y(static_cast<float>(l), static_cast<float>(d)); }
};

// The order of the path matters, because the flag carries over from one distance to the next. At
// 150 the result is 0, then 1, then 0 again, depending only on whether the neighbour was already
// following.
TEST_F(NeighbourIdle, ItStartsFollowingBeyond170AndStopsOnlyWithin120) {
  ScriptLog log(kActions);
  struct Step {
    double distance, volgen;
  } path[] = {{150, 0}, {171, 1}, {150, 1}, {121, 1}, {119, 0}, {150, 0}};
  SetN(kSlot_volgen, 0);
  for (const Step& s : path) {
    SCOPED_TRACE(s.distance);
    Place(buurman_, s.distance, 0);
    // Clears the speed left by the previous step, so the value checked is the push of one step and
    // not a sum.
    Rest(buurman_);
    // The player stands at the origin, so 180 faces them and following shows as a negative
    // horizontal push.
    SetN(kSlot_angle, 180);
    Logic();
    EXPECT_EQ(N(kSlot_volgen), s.volgen);
    // Following pushes 0.4 towards the player, the head 0.43.
    EXPECT_NEAR(N(kSlot_hspd), s.volgen ? -0.4 : 0, 1e-6);
    EXPECT_NEAR(game::Get(bhead_, kSlot_hspd), s.volgen ? -0.43 : 0, 1e-6);
  }
  // Far away it follows faster.
  Place(buurman_, 400, 0);
  Rest(buurman_);
  SetN(kSlot_man_ver_weg, 1);
  Logic();
  EXPECT_NEAR(N(kSlot_hspd), -0.55, 1e-6);
  EXPECT_NEAR(game::Get(bhead_, kSlot_hspd), -0.61, 1e-6);
}

TEST_F(NeighbourIdle, HoldingATyreItNeverFollows) {
  ScriptLog log(kActions);
  int tyre = Item(kObject_obj_autoband, 100, 0);
  Holds(buurman_, tyre);
  Place(buurman_, 250, 0);
  // Set to following, at a distance that would otherwise keep it on, so the step has to clear the
  // flag actively.
  SetN(kSlot_volgen, 1);
  Logic();
  EXPECT_EQ(N(kSlot_volgen), 0);
}

// The player 90 away straight along 180 degrees, near enough not to be
// followed: the turn decisions, one turn step of a twentieth of the way,
// the spontaneous turn's timer, and the turn's end below a quarter degree.
TEST_F(NeighbourIdle, ItTurnsToFaceThePlayerWhenFarOffOrOnceItsTimerRunsOut) {
  // A marker for the table, outside the values a row can expect exactly. It has to differ from
  // small negative numbers, as -1/60 is a genuine result.
  constexpr double kRandomTimer = -100;  // drawn between 3 and 7 seconds
  struct Case {
    const char* what;
    double angle, timer;
    bool sharesItem;
    double draaien, turn, timerAfter;
  } cases[] = {
      {"more than 60 off: it turns at once", 90, 10, false, 1, 4.5, 10},
      {"30 off with the timer running: it stands and counts down", 150, 10, false, 0, 0, 10 - 1.0 / 60},
      {"30 off once the timer ran out: a spontaneous turn", 150, 0, false, 1, 1.5, kRandomTimer},
      {"3 off: no turn, the timer counts on", 177, 0, false, 0, 0, -1.0 / 60},
      {"holding what the player holds, 10 off", 170, 10, true, 1, 0.5, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ScriptLog log(kActions);
    // Within 120, so with the flag off nothing makes the neighbour follow, and the direction to
    // the player is exactly 180.
    Place(buurman_, 90, 0);
    if (c.sharesItem) {
      int rock = Item(kObject_obj_rock, 45, 0);
      Holds(buurman_, rock);
      Holds(man_, rock);
    }
    SetN(kSlot_angle, c.angle);
    SetN(kSlot_draai_timer, c.timer);
    SetN(kSlot_draaien, 0);
    SetN(kSlot_stap_teller, 0);
    Logic();
    EXPECT_EQ(N(kSlot_volgen), 0);
    EXPECT_EQ(N(kSlot_draaien), c.draaien);
    EXPECT_NEAR(N(kSlot_angle), c.angle + c.turn, 1e-9);
    // The step counter advances by 0.6 per degree turned, for example 2.7 for a turn of 4.5.
    EXPECT_NEAR(N(kSlot_stap_teller), 0.6 * c.turn, 1e-9);
    if (c.timerAfter == kRandomTimer) {
      EXPECT_GE(N(kSlot_draai_timer), 3);
      EXPECT_LE(N(kSlot_draai_timer), 7);
    } else {
      EXPECT_NEAR(N(kSlot_draai_timer), c.timerAfter, 1e-12);
    }
  }
  // A turn goes on, a twentieth of what is left each step, until a step
  // turns less than a quarter degree: it stops less than 5 degrees short.
  TearDown();
  SetUp();
  ScriptLog log(kActions);
  Place(buurman_, 90, 0);
  SetN(kSlot_angle, 90);
  SetN(kSlot_draai_timer, 10);
  int steps = 0;
  // Capped at 500 steps so that a turn that does not end fails the checks below instead of hanging
  // the test.
  do {
    Logic();
    ++steps;
  } while (N(kSlot_draaien) > 0.5 && steps < 500);
  double left = 180 - N(kSlot_angle);
  // After n steps 90 * 0.95^n degrees are left. That first falls below 5 at n = 57, and one more
  // step, which turns less than a quarter degree, is still carried out before the turn ends,
  // giving 58.
  EXPECT_EQ(steps, 1 + static_cast<int>(std::ceil(std::log(5.0 / 90) / std::log(0.95))));  // 58
  // Before the last step between 4.75 and 5 degrees were left, and that step takes off a
  // twentieth, so about 4.59 remain.
  EXPECT_GE(left, 0.95 * 4.75);
  EXPECT_LT(left, 0.95 * 5);
  EXPECT_NEAR(N(kSlot_draai_timer), 10, 1e-12);
}

// Points 300 around the fixture's object 113 at the origin, at 10, 90, 170
// and 240 degrees.
TEST_F(NeighbourIdle, KeepAwayTakesTheFarthestPointNotAmongTheLastTwoChoices) {
  struct Case {
    const char* what;
    double x, y, last, lastLast;
    int chosen;
  } cases[] = {
      {"no history: the farthest of four", 0, -150, -1, -1, 3},
      {"the farthest excluded: P0 and P2 equally far, the lower", 0, -150, 3, -1, 0},
      {"two excluded", 0, -150, 3, 0, 2},
      {"P2 and P3 left", 0, 1000, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ScriptLog log(kActions);
    int tyre = Item(kObject_obj_autoband, c.x, c.y);
    Holds(buurman_, tyre);
    Place(buurman_, c.x, c.y);
    // The player has to be within 200 for a new point to be chosen at all.
    Place(man_, c.x + 150, c.y);
    SetN(kSlot_t_x, 0);
    SetN(kSlot_t_y, 0);
    SetN(kSlot_t_last, c.last);
    SetN(kSlot_t_last_last, c.lastLast);
    SetN(kSlot_on_ground, 0);
    Logic();
    constexpr double dirs[] = {10, 90, 170, 240};
    EXPECT_EQ(N(kSlot_t_last), c.chosen);
    // The choice shifts the history along: the previous last point becomes the one before last,
    // and the older one is forgotten.
    EXPECT_EQ(N(kSlot_t_last_last), c.last);
    EXPECT_NEAR(N(kSlot_t_x), Lx(300, dirs[c.chosen]), 1e-4);
    EXPECT_NEAR(N(kSlot_t_y), Ly(300, dirs[c.chosen]), 1e-4);
  }
}

// Three situations with the same tyre in hand: the player at a middle distance, the player sharing
// the tyre, and the player 700 away.
TEST_F(NeighbourIdle, WithATyreItRunsToItsPointWhileThePlayerIsNearAndDropsItWhenThePlayerIsFar) {
  ScriptLog log(kActions);
  int tyre = Item(kObject_obj_autoband, 100, 0);
  Holds(buurman_, tyre);
  SetN(kSlot_t_x, 100);
  SetN(kSlot_t_y, 500);
  Place(man_, 350, 0);  // within 400, beyond 200: no new point
  // Directions run counter-clockwise with y pointing down, so 270 faces the point at y 500 and the
  // run shows as a positive vertical speed.
  SetN(kSlot_angle, 270);
  Logic();
  EXPECT_NEAR(N(kSlot_vspd), 0.6, 1e-6);
  EXPECT_NEAR(game::Get(bhead_, kSlot_vspd), 0.65, 1e-6);
  EXPECT_EQ(N(kSlot_draaien), 0);
  // The player takes hold of the tyre too: no running, it turns to them.
  Rest(buurman_);
  Holds(man_, tyre);
  Logic();
  EXPECT_NEAR(N(kSlot_vspd), 0, 1e-6);
  Holds(man_, -4);
  Place(man_, 800, 0);
  // Drops the calls recorded so far, so only a release caused by the distant player is counted.
  log.clear();
  Logic();
  EXPECT_GE(log.Count(kScript_man_let_go), 1);
}

// All cases share one room, so every slot a case depends on is written again in the loop. The walk
// needs the player on the go-kart, the cart attached to it and the neighbour standing on nothing;
// the jump also needs the cart close by.
TEST_F(NeighbourIdle, ItWalksToTheTowedCartAndJumpsOnOnlyWhileThePlayerDrivesTheGoKart) {
  int kart = Item(kObject_obj_skelter, 0, 0);
  int cart = Item(kObject_obj_karretje, 130, 0);
  int other = Item(kObject_obj_rock, 0, 0);
  struct Case {
    const char* what;
    bool onKart, attached, standing;
    double cartX;
    bool walks, jumps;
  } cases[] = {
      {"cart 30 away", true, true, false, 130, true, true},
      {"cart 40 away", true, true, false, 140, true, false},
      {"player on foot", false, true, false, 130, false, false},
      {"cart not towed", true, false, false, 130, false, false},
      {"neighbour stands on something", true, true, true, 130, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptLog log(kActions);
    Rest(buurman_);
    // Faces the cart, which lies along +x from the neighbour at x 100, so the walk shows up purely
    // as horizontal speed.
    SetN(kSlot_angle, 0);
    Place(cart, c.cartX, 0);
    game::Set(cart, kSlot_attached_to, c.attached ? kart : -4);
    game::Set(man_, kSlot_staat_op, c.onKart ? kart : -4);
    SetN(kSlot_staat_op, c.standing ? other : -4);
    Place(man_, 0, 0);
    Logic();
    EXPECT_EQ(N(kSlot_ga_naar_karretje), c.walks ? 1 : 0);
    EXPECT_EQ(log.Count(kScript_man_jump), c.jumps ? 1 : 0);
    if (c.walks) {
      EXPECT_NEAR(N(kSlot_hspd), 0.4, 1e-6);
      EXPECT_EQ(N(kSlot_volgen), 0);
    }
  }
}

// The neighbour faces the tyre along +x, so a pull has to be zero or negative. The strength varies
// with the pull timer, which is why a whole cycle is checked and not a single step.
TEST_F(NeighbourIdle, PullingATyreNeverPushesForwardAndStopsWithThePlayer) {
  ScriptLog log(kActions);
  int tyre = Item(kObject_obj_autoband, 140, 0);
  game::Set(tyre, kSlot_sleep_item, 1);
  Holds(buurman_, tyre);
  Holds(man_, tyre);
  Place(man_, 50, 0);
  SetN(kSlot_angle, 0);
  SetN(kSlot_trek_timer, 0);
  for (int step = 0; step < 90; ++step) {  // a whole cycle of 4 degrees a step
    Rest(buurman_);
    // Put back at 40 from the tyre each time. That is outside the circle of 37.5 tested below, so
    // the correction of the position does not interfere with the pull.
    Place(buurman_, 100, 0);
    Logic();
    ASSERT_LE(N(kSlot_hspd), 1e-12) << step;
    EXPECT_EQ(N(kSlot_draaien), 0);
  }
  // The timer is not wrapped at a full circle: 90 steps of 4 leave it at 360.
  EXPECT_NEAR(N(kSlot_trek_timer), 360, 1e-9);
  EXPECT_EQ(log.Count(kScript_man_let_go), 0);
  // Too near the tyre it is put on the circle of 1.5 draw radii around it.
  Place(buurman_, 120, 0);
  Logic();
  // From x 120 it was only 20 from the tyre, so it is moved out along the same line to 102.5.
  EXPECT_NEAR(game::X(buurman_), 140 - 37.5, 1e-4);
  Holds(man_, -4);
  Logic();
  EXPECT_EQ(log.Count(kScript_man_let_go), 1);
}

// The held thing is no tyre, so here the player's distance to the saw decides and not whether they
// hold on too. Exactly 280 is still near enough; 281 is not.
TEST_F(NeighbourIdle, PullingTheTreeItLetsGoWhenThePlayerLeavesTheSaw) {
  ScriptLog log(kActions);
  int grab = Item(kObject_obj_rock, 130, 0);
  game::Set(grab, kSlot_sleep_item, 1);
  Holds(buurman_, grab);
  int saw = Item(kObject_obj_zaag, 0, 0);
  game::Set(saw, kSlot_in_boom, 0);
  Place(man_, 280, 0);
  SetN(kSlot_trek_timer, 10);
  Logic();
  EXPECT_EQ(log.Count(kScript_man_let_go), 0);
  // The pull timer advances unevenly here: from 10 it grows by 5 plus about 1.997, to about
  // 16.997, instead of the fixed 4 used for the tyre.
  EXPECT_NEAR(N(kSlot_trek_timer), 15 + Lx(2, 3.3), 1e-6);
  Place(man_, 281, 0);
  Logic();
  EXPECT_EQ(log.Count(kScript_man_let_go), 1);
}

// Two distances matter. The apple is picked by its distance to the orchard's centre, but the limit
// of 400 is measured from the neighbour at x 250, so an apple at -150 is just within it and one at
// -150.5 is not.
TEST_F(NeighbourIdle, InTheOrchardItFetchesTheAppleNearestTheCentreWithin400) {
  game::Set(game::kWorld, kSlot_orchard_check_x, 100);
  game::Set(game::kWorld, kSlot_orchard_check_y, 0);
  game::Set(game::kWorld, kSlot_orchard_check_radius, 300);
  struct Case {
    const char* what;
    double ax, ay;
    bool hangs, fetched;
  } cases[] = {
      {"at 400", -150, 0, false, true},
      {"beyond 400", -150.5, 0, false, false},
      {"hanging", 110, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    game::Set(game::kWorld, kSlot_orchard_check_x, 100);
    game::Set(game::kWorld, kSlot_orchard_check_y, 0);
    game::Set(game::kWorld, kSlot_orchard_check_radius, 300);
    ScriptLog log(kActions);
    int apple = Item(kObject_obj_apple, c.ax, c.ay);
    if (c.hangs) game::Set(apple, kSlot_my_tree_top, Item(kObject_obj_rock, 0, 0));
    Place(buurman_, 250, 0);
    Place(man_, 250, 50);  // near: no following
    // A decoy, 350 from the neighbour but 500 from the centre. It must not be taken, not even when
    // the first apple is too far away or still hanging.
    Item(kObject_obj_apple, 600, 0);  // nearer the neighbour, farther from the centre
    SetN(kSlot_hspd, 2);
    Logic();
    EXPECT_EQ(N(kSlot_item_targ), c.fetched ? apple : -4);
    EXPECT_EQ(State(), c.fetched ? "go to item" : "idle");
    if (c.fetched) {
      EXPECT_EQ(N(kSlot_pause_timer), 1);
      EXPECT_EQ(log.Count(kScript_man_jump), 1);
      EXPECT_EQ(log.Count(kScript_man_let_go), 1);
      // The speed of 2 set before the step is halved along with the jump.
      EXPECT_NEAR(N(kSlot_hspd), 1, 1e-6);
      EXPECT_EQ(N(kSlot_xtarg), c.ax);
    }
  }
}

// Once the sheep have eaten every apple there is nothing to fetch.
TEST_F(NeighbourIdle, InTheOrchardWithoutAnyAppleItStaysIdle) {
  ScriptLog log(kActions);
  game::Set(game::kWorld, kSlot_orchard_check_x, 100);
  game::Set(game::kWorld, kSlot_orchard_check_y, 0);
  game::Set(game::kWorld, kSlot_orchard_check_radius, 300);
  // A stale target that the search has to replace with -4. The state must stay idle as well, or
  // the neighbour would set off towards nothing.
  SetN(kSlot_item_targ, 5);
  Logic();
  EXPECT_EQ(N(kSlot_item_targ), -4);
  EXPECT_EQ(State(), "idle");
  EXPECT_EQ(log.Count(kScript_man_jump), 0);
}

// Five tyres, three of them ruled out: one too high, one buried and one hanging in a tree.
TEST_F(NeighbourIdle, ItFetchesTheLastLowLooseTyreNearThePlayerWithAHalfHop) {
  ScriptLog log(kActions);
  // Gives the hop a known upward speed at the moment of the call. The 3 expected later shows that
  // the neighbour halves the speed after the jump and not before it.
  log.OnCall(kScript_man_jump, [&](const LoggedCall&) { SetN(kSlot_zspd, 6); });
  int first = Item(kObject_obj_autoband, 50, 50);
  int last = Item(kObject_obj_autoband, 250, 0);
  int high = Item(kObject_obj_autoband, 10, 0, 100);
  int buried = Item(kObject_obj_autoband, 20, 0);
  game::Set(buried, kSlot_ingegraven, 1);
  int hanging = Item(kObject_obj_autoband, 30, 0);
  game::Set(hanging, kSlot_my_tree, Item(kObject_obj_rock, 0, 0));
  (void)high;
  // Of the two that qualify, the one a with block visits last.
  int visitedLast = -1;
  // The order of such a visit belongs to the game, so the test asks for it instead of assuming the
  // order of creation.
  game::With(B(), B(), kObject_obj_autoband, [&](CInstance* s, CInstance*) {
    int id = game::SelfId(s);
    if (id == first || id == last) visitedLast = id;
  });
  Logic();
  EXPECT_EQ(N(kSlot_item_targ), visitedLast);
  EXPECT_EQ(State(), "go to item");
  EXPECT_EQ(NText(kSlot_next_state), "idle");
  EXPECT_NEAR(N(kSlot_pause_timer), 0.2, 1e-12);
  EXPECT_EQ(N(kSlot_zspd), 3);
  // Holding that tyre, no second trip to it.
  SetState("idle");
  // The other tyre still lies near the player, yet the target stays at -4, so holding the chosen
  // one does not send the neighbour to the next best.
  Holds(buurman_, visitedLast);
  SetN(kSlot_item_targ, -4);
  SetN(kSlot_pause_timer, 0);
  Logic();
  EXPECT_EQ(N(kSlot_item_targ), -4);
}

// The target is the grab point stored in the tree's fake_moveable and not the tree itself, which
// is why the two lie 10 apart. The limit of 240 between player and saw is strict.
TEST_F(NeighbourIdle, ItTakesHoldOfTheTreeTheSawIsStuckInWhileThePlayerIsNearTheSaw) {
  int tree = Item(kObject_obj_rock, 300, 0);
  int grab = Item(kObject_obj_rock, 310, 10);
  game::Set(tree, kSlot_fake_moveable, grab);
  int saw = Item(kObject_obj_zaag, 300, 0);
  game::Set(saw, kSlot_in_boom, 1);
  game::Set(saw, kSlot_zaag_targ, tree);
  struct Case {
    const char* what;
    double playerX;
    bool stuck, holdsGrab;
    bool goes;
  } cases[] = {
      {"player 239 from the saw", 61, true, false, true},
      {"player 240 from the saw", 60, true, false, false},
      {"the saw not stuck", 200, false, false, false},
      {"already holding the tree", 200, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptLog log(kActions);
    SetState("idle");
    // A case that succeeds sets a pause of 1, which would keep the idle tasks from running in the
    // next one.
    SetN(kSlot_pause_timer, 0);
    SetN(kSlot_item_targ, -4);
    Place(man_, c.playerX, 0);
    game::Set(saw, kSlot_in_boom, c.stuck ? 1 : 0);
    Holds(buurman_, c.holdsGrab ? grab : -4);
    Logic();
    EXPECT_EQ(State(), c.goes ? "go to item" : "idle");
    if (c.goes) {
      EXPECT_EQ(N(kSlot_item_targ), grab);
      EXPECT_EQ(N(kSlot_xtarg), 310);
      EXPECT_EQ(N(kSlot_pause_timer), 1);
      EXPECT_EQ(N(kSlot_volgen), 0);
      EXPECT_EQ(log.Count(kScript_man_jump), 1);
    }
  }
}

// Only a neighbour with something in its hands reacts. It lets go and gets a new target, and the
// player is thrown into a hop in the same step.
TEST_F(NeighbourIdle, WhenThePlayersSawSticksANeighbourHoldingSomethingStepsAwayAndThePlayerHops) {
  int tree = Item(kObject_obj_rock, 300, 300);
  int saw = Beam({0, 0, 0}, {40, 0, 0});
  int sawEnd = Make(kObject_obj_zaag, 0, 0);
  // Swaps the beam's second end for an instance of the saw object, which carries the stuck flag
  // and the tree.
  game::Set(saw, kSlot_ander, sawEnd);
  game::Set(saw, kSlot_is_capsule, 1);
  game::Set(sawEnd, kSlot_in_boom, 1);
  game::Set(sawEnd, kSlot_zaag_targ, tree);
  game::Set(man_, kSlot_angle, 90);
  Holds(man_, saw);
  for (bool holds : {false, true}) {
    SCOPED_TRACE(holds);
    ScriptLog log(kActions);
    SetState("go to target", "idle");
    SetN(kSlot_xtarg, 5000);
    Holds(buurman_, holds ? Item(kObject_obj_rock, 100, 0) : -4);
    Logic();
    EXPECT_EQ(N(kSlot_houd_handen_op), 0);
    if (holds) {
      EXPECT_EQ(log.Count(kScript_man_let_go), 1);
      EXPECT_EQ(State(), "go to target");
      // The spot lies 250 from the tree in direction 50, which is 40 degrees from the player's
      // heading of 90: 250 * cos 50 is 160.697 and 250 * sin 50 is 191.511, upwards on the screen.
      EXPECT_NEAR(N(kSlot_xtarg), 300 + 160.697, 1e-3);
      EXPECT_NEAR(N(kSlot_ytarg), 300 - 191.511, 1e-3);
      EXPECT_NEAR(game::Get(man_, kSlot_vspd), -2.5, 1e-6);
      EXPECT_EQ(game::Get(man_, kSlot_zspd), 8);
      EXPECT_NEAR(game::Get(head_, kSlot_vspd), -2.75, 1e-6);
    } else {
      EXPECT_EQ(log.Count(kScript_man_let_go), 0);
      EXPECT_EQ(game::Get(man_, kSlot_zspd), 0);
    }
  }
}

// With the far end 200 up no walk begins, so the same situation is met again on the next step and
// the release is repeated: two steps, two calls.
TEST_F(NeighbourIdle, AHighFarEndOfAnUntiedBeamGivesNoTargetButItLetsGoEveryStep) {
  ScriptLog log(kActions);
  int beam = Beam({-30, 0, 0}, {-130, 0, 200});
  for (int slot : {kSlot_is_capsule, kSlot_til_samen, kSlot_sleep_item}) game::Set(beam, slot, 1);
  game::Set(beam, kSlot_vastgemaakt_count, 0);
  Holds(man_, beam);
  Logic();
  Logic();
  EXPECT_EQ(State(), "idle");
  EXPECT_EQ(log.Count(kScript_man_let_go), 2);
  // A beam that is not resting triggers nothing.
  game::Set(beam, kSlot_sleep_item, 0);
  log.clear();
  Logic();
  EXPECT_EQ(log.Count(kScript_man_let_go), 0);
}

// Puts both characters on one beam with the neighbour already at its resting spot. At that spot
// nothing draws it anywhere, so each test sees only the effect it sets up.
class HoldingABeam : public NeighbourIdle {
 protected:
  // The player holds the capsule end at (0, 0), the neighbour the far end
  // at (150, 0); the beam lies along +x.
  void SetUp() override {
    NeighbourIdle::SetUp();
    beam_ = Beam({0, 0, 0}, {100, 0, 0});
    far_ = static_cast<int>(game::Get(beam_, kSlot_ander));
    // Both ends must point at each other, since the neighbour holds the far end and has to find
    // the player's end from there.
    game::Set(far_, kSlot_ander, beam_);
    for (int id : {beam_, far_}) {
      game::Set(id, kSlot_is_capsule, 1);
      game::Set(id, kSlot_length, 100);
    }
    Holds(man_, beam_);
    Holds(buurman_, far_);
    Place(man_, -20, 0);
    // At the spot beyond the far end: 1.5 player radii plus the end's.
    Place(buurman_, 100 + 1.5 * 16 + 5, 0);
    SetState("hold with buur");
    game::SetText(buurman_, kSlot_last_state, "hold with buur");
  }
  int beam_ = -1, far_ = -1;
};

// Only the part of the push that runs along the beam is passed on. A sideways push gives nothing,
// and neither does a push along the beam while the player holds it up.
TEST_F(HoldingABeam, ThePlayersPushAlongTheBeamIsCopiedAndAcrossItIsNot) {
  struct Case {
    const char* what;
    double ph, pv, holdUp, want;
  } cases[] = {
      {"along, towards the neighbour", 0.55, 0, 0, 0.55},
      {"along, away", -0.55, 0, 0, -0.55},
      {"across", 0, 0.55, 0, 0},
      {"held up", 0.55, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptLog log(kActions);
    Rest(buurman_);
    // The push is written straight into the player's slots for this step, so no keys or movement
    // of the player are involved.
    game::Set(man_, kSlot_hspd_plus, c.ph);
    game::Set(man_, kSlot_vspd_plus, c.pv);
    game::Set(man_, kSlot_hold_up, c.holdUp);
    Logic();
    // The beam's direction from the neighbour's end towards the player is
    // 180: a push along +x comes out as the same push.
    EXPECT_NEAR(N(kSlot_hspd), c.want, 1e-5);
    EXPECT_NEAR(N(kSlot_vspd), 0, 1e-5);
    EXPECT_EQ(State(), "hold with buur");
  }
}

TEST_F(HoldingABeam, AwayFromItsSpotItIsDrawnBackAndItLetsGoWithThePlayer) {
  ScriptLog log(kActions);
  // Right in line with the spot but 10 off to the side, so the pull back of 0.2 is purely
  // vertical.
  Place(buurman_, 129, 10);
  Logic();
  EXPECT_NEAR(N(kSlot_hspd), 0, 1e-6);
  EXPECT_NEAR(N(kSlot_vspd), -0.2, 1e-6);
  Rest(buurman_);
  Place(buurman_, 129.5, 0);  // within 1 of the spot
  Logic();
  EXPECT_EQ(N(kSlot_hspd), 0);
  Holds(man_, -4);
  Logic();
  EXPECT_EQ(log.Count(kScript_man_let_go), 1);
  EXPECT_EQ(State(), "idle");
}

// The neighbour's grip moves along the beam in single hand steps and not smoothly. A step is taken
// only once the step counter can pass the value of 50 set here, and a gap of 0.01 of the length is
// too small for that.
TEST_F(HoldingABeam, TheHandsStepAtASteadyRateAndStopWhenTheGapIsSmall) {
  ScriptLog log(kActions);
  // The player holds it up with its grip at the far end: the target is
  // 2 radii along the 100 long beam, 0.42.
  game::Set(man_, kSlot_hold_up, 1);
  game::Set(man_, kSlot_hold_t, 1);
  SetN(kSlot_hand_stap_snelheid, 50);
  struct Case {
    double holdT;
    bool steps;
  } cases[] = {{0.42 - 0.2, true}, {0.42 - 0.01, false}};  // 49 * 20 > 50 ; 49 * 1 <= 50
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holdT);
    SetN(kSlot_hold_t, c.holdT);
    // The counter and the grip carry over between steps, so both are reset to give each case a
    // clean start.
    SetN(kSlot_hand_stap_teller, 0);
    int stepsTaken = 0;
    for (int step = 0; step < 600; ++step) {
      double index = N(kSlot_hand_stap_index);
      Logic();
      // A change of the hand index marks one step, so counting the changes counts the steps
      // whatever values the index takes.
      if (N(kSlot_hand_stap_index) != index) ++stepsTaken;
    }
    EXPECT_EQ(stepsTaken > 0, c.steps);
    // With enough steps the hand has to land exactly on the target and not swing around it.
    if (c.steps) { EXPECT_NEAR(game::GetAt(buurman_, kSlot_hand_t, 0), 0.42, 1e-12); }
    EXPECT_LE(N(kSlot_hand_stap_teller), 50);
  }
}

}  // namespace
