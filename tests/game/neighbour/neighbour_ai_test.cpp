// neighbour_ai_test.cpp -- the neighbour's AI step on a bare neighbour and
// player: the far flag and pause, the hand-over offer, shoulders and cart
// riding, the table of states, the walking states, the shared-item drop and
// the fence probe, and the state timer.
#include <cmath>
#include <functional>

#include "tests/game/neighbour/neighbour_room.h"

namespace {

using namespace gametest;

// Adds a reader for alarm 7 to the shared room. The tests here follow one pattern: place the two
// characters, write the slots a rule reads, run a single Logic() step and read the slots back.
// Slots keep their values between steps, so a test that loops over cases has to reset whatever the
// previous case may have changed, or rebuild the room.
class NeighbourAi : public NeighbourRoom {
 protected:
  // Reads the built-in alarm array by variable id and index, where the other state here is read by
  // slot. A negative result is taken as not armed.
  double Alarm7() const {
    QXRValue v;
    Variable_GetValue(buurman_, g_VAR_alarm.id, 7, &v);
    return REAL_RValue_Ex(&v);
  }
};

// Between the two limits the flag keeps its former value, which is why 320 appears twice: off
// stays off and on stays on. Both edges are pinned: exactly 350 does not turn it on, 350.5 does;
// 300.5 leaves it on, exactly 300 turns it off.
TEST_F(NeighbourAi, TheFarFlagTurnsOnBeyond350AndOffAt300) {
  struct Case {
    double distance, before, after;
  } cases[] = {{320, 0, 0}, {320, 1, 1}, {350, 0, 0}, {350.5, 0, 1}, {300.5, 1, 1}, {300, 1, 0}, {100, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Place(buurman_, c.distance, 0);
    // The old flag is an input of the rule, so it is written for each case and not carried over
    // from the last one.
    SetN(kSlot_man_ver_weg, c.before);
    Logic();
    EXPECT_EQ(N(kSlot_man_ver_weg), c.after);
  }
}

TEST_F(NeighbourAi, ThePauseCountsDownBySixtiethsAndTheIdleBlockRunsOnceItIsOver) {
  ScriptLog log(kActions);
  Place(buurman_, 200, 0);  // far enough to follow
  SetN(kSlot_volgen, 0);
  // Slightly more than one step of 1/60 (about 0.0167), so the first step leaves about 0.0033 and
  // the second goes to about -0.0133. The timer is not clamped at zero.
  SetN(kSlot_pause_timer, 0.02);
  Logic();
  EXPECT_NEAR(N(kSlot_pause_timer), 0.02 - 1.0 / 60, 1e-12);
  EXPECT_EQ(N(kSlot_volgen), 0);  // still pausing
  Logic();
  EXPECT_NEAR(N(kSlot_pause_timer), 0.02 - 2.0 / 60, 1e-12);
  EXPECT_EQ(N(kSlot_volgen), 1);  // the block ran in the same step
}

// Each row changes one condition of the offer. The limit is strict: 69.9 raises the hands and 70
// does not. A two-person beam end is refused unless it is also a tool.
TEST_F(NeighbourAi, HandsGoUpForAGiveableItemWithin70OfTheReachPoint) {
  // The reach point lies 12.5 in front of the neighbour, which faces +x.
  struct Case {
    const char* what;
    double distance;
    double giveable, capsule, tilSamen, tool, dropTimer;
    bool neighbourHolds, up;
  } cases[] = {
      {"giveable at 69.9", 69.9, 1, 0, 0, 0, 0, false, true},
      {"giveable at 70", 70, 1, 0, 0, 0, 0, false, false},
      {"not giveable", 10, 0, 0, 0, 0, 0, false, false},
      {"two-person beam end", 10, 1, 1, 1, 0, 0, false, false},
      {"two-person beam end that is a tool", 10, 1, 1, 1, 1, 0, false, true},
      {"after a drop", 10, 1, 0, 0, 0, 3, false, false},
      {"neighbour holds something", 10, 1, 0, 0, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptLog log(kActions);
    // The player stands far off while holding the item, so a result can only come from the
    // distance to the item and not from the distance to the player.
    Place(man_, 1000, 1000);
    Place(buurman_, 100, 0);
    SetN(kSlot_angle, 0);
    SetN(kSlot_stap_teller, 0);
    SetN(kSlot_drop_timer, c.dropTimer);
    SetState("idle");
    // The item shares the reach point's x of 112.5, so its y alone is the distance under test.
    int item = Item(kObject_obj_apple, 112.5, c.distance, 0);
    for (auto [slot, v] : {std::pair{kSlot_giveable, c.giveable}, {kSlot_is_capsule, c.capsule},
                           {kSlot_til_samen, c.tilSamen}, {kSlot_is_tool, c.tool}})
      game::Set(item, slot, v);
    Holds(man_, item);
    Holds(buurman_, c.neighbourHolds ? Item(kObject_obj_rock, 0, 0) : -4);
    SetN(kSlot_pause_timer, 1);  // keeps the idle block's turns out
    Logic();
    EXPECT_EQ(N(kSlot_houd_handen_op), c.up ? 1 : 0);
    if (c.up) {
      // A tenth of the shortest turn towards the item (below the neighbour
      // on screen, so clockwise).
      double want = 0.1 * (QXOSL_point_direction(100, 0, 112.5f, static_cast<float>(c.distance)) - 360);
      EXPECT_NEAR(N(kSlot_angle), want, 1e-4);
      EXPECT_NEAR(N(kSlot_stap_teller), 1.3 * -want, 1e-4);
    } else {
      EXPECT_EQ(N(kSlot_angle), 0);
    }
  }
}

// Three steps on the same cart: with the player on the go-kart, just after the player left it, and
// once more to show that nothing is armed again. The slots are deliberately left alone between
// them.
TEST_F(NeighbourAi, OnTheCartItTurnsWithItAndArmsTheHopOffOnceThePlayerIsOffTheGoKart) {
  ScriptLog log(kActions);
  int cart = Item(kObject_obj_karretje, 100, 0);
  game::Set(cart, kSlot_angle, 40);
  int kart = Item(kObject_obj_skelter, 0, 0);
  SetN(kSlot_staat_op, cart);
  SetN(kSlot_ga_naar_karretje, 1);
  SetN(kSlot_hspd, 2);
  SetState("kar");
  game::Set(man_, kSlot_staat_op, kart);
  Logic();
  EXPECT_EQ(N(kSlot_ga_naar_karretje), 0);
  // One step covers a fifth of the cart's 40 degrees. The head gets 0.2, a tenth of the speed of 2
  // set above.
  EXPECT_NEAR(N(kSlot_angle), 8, 1e-9);
  EXPECT_NEAR(game::Get(bhead_, kSlot_hspd), 0.2, 1e-12);
  EXPECT_EQ(N(kSlot_maybe_spring_af), 0);
  EXPECT_LT(Alarm7(), 0);
  game::Set(man_, kSlot_staat_op, -4);
  Logic();
  EXPECT_EQ(N(kSlot_maybe_spring_af), 1);
  double armed = Alarm7();
  // The delay is only bounded, from 24 to 60 steps, because the test does not rely on one exact
  // value.
  EXPECT_GE(armed, 24);
  EXPECT_LE(armed, 60);
  Logic();
  // Logic() does not count the alarm down itself, so an unchanged value means that the third step
  // left it alone.
  EXPECT_EQ(Alarm7(), armed);  // armed once
  // A cart that vanished under it leaves the heading as it is.
  SetN(kSlot_staat_op, -4);
  double angle = N(kSlot_angle);
  Logic();
  EXPECT_EQ(N(kSlot_angle), angle);
}

// Covers both directions of carrying, which use the same op_schouders slot: on the neighbour it
// means that the player carries it, on the player that the neighbour does the carrying.
TEST_F(NeighbourAi, RidingThePlayersShouldersMakesItIdleAndStopsItsWalk) {
  ScriptLog log(kActions);
  SetState("go to target", "idle");
  SetN(kSlot_lopen, 1);
  SetN(kSlot_op_schouders, 1);
  Holds(man_, buurman_);
  SetN(kSlot_on_ground, 0);
  Logic();
  EXPECT_EQ(State(), "idle");
  EXPECT_EQ(N(kSlot_lopen), 0);
  EXPECT_EQ(N(kSlot_op_schouders), 1);
  // Put down: the ride ends, the state is left alone.
  SetState("go to target", "idle");
  // A target far away keeps the walk from ending in this step. An arrival would also switch the
  // state to idle and hide whether putting the neighbour down had changed it.
  SetN(kSlot_xtarg, 5000);
  Holds(man_, -4);
  Logic();
  EXPECT_EQ(N(kSlot_op_schouders), 0);
  EXPECT_EQ(State(), "go to target");
  // The player on the neighbour's shoulders makes it no item.
  game::Set(man_, kSlot_op_schouders, 1);
  Logic();
  EXPECT_EQ(N(kSlot_is_item), 0);
  EXPECT_EQ(N(kSlot_hold_angle), 90);
  game::Set(man_, kSlot_op_schouders, 0);
  Logic();
  EXPECT_EQ(N(kSlot_is_item), 1);
  EXPECT_EQ(N(kSlot_hold_angle), 0);
}

// The table of states: a situation set up from "idle" (or the named
// state), one AI step, the state, next state and target it gives.
TEST_F(NeighbourAi, TheStateTableGivesEachSituationItsNextStateAndTarget) {
  // Names the expected target without an instance id, since ids exist only after a row's room is
  // built. kSameAsBefore means that the step must leave item_targ alone; kNone skips the target
  // check and looks at the following flag instead.
  enum Target { kNone, kTyre, kFarEnd, kPlayer, kApple, kSameAsBefore };
  struct Row {
    const char* what;
    const char* from;
    // Runs after the common objects and defaults are in place, so a row only states what differs
    // from them.
    std::function<void(int tyre, int beam, int apple)> scene;
    const char* state;
    const char* next;
    Target target;
  };
  Row rows[] = {
      {"player far: follows, stays idle", "idle", [this](int, int, int) { Place(man_, -400, 0); },
       "idle", "", kNone},
      {"player holds a buried tyre", "idle",
       [this](int tyre, int, int) {
         game::Set(tyre, kSlot_ingegraven, 1);
         Holds(man_, tyre);
       },
       "go to item", "idle", kTyre},
      {"a loose tyre near the player", "idle", [this](int, int, int) {}, "go to item", "idle", kTyre},
      {"a resting two-person beam, far end low", "idle",
       [this](int tyre, int beam, int) {
         // Moves the loose tyre out of the way. Left near the player it would qualify as a target
         // itself, as the row before shows, and the beam would not be the only candidate.
         Place(tyre, 5000, 5000);
         Holds(man_, beam);
       },
       "go to item", "hold with buur", kFarEnd},
      {"the same beam from another state", "go to target",
       [this](int tyre, int beam, int) {
         Place(tyre, 5000, 5000);
         Holds(man_, beam);
       },
       "go to item", "hold with buur", kFarEnd},
      {"a tied beam held up", "idle",
       [this](int tyre, int beam, int) {
         Place(tyre, 5000, 5000);
         // With the beam tied and held up the neighbour goes to the player and not to the far end,
         // and its next state is idle, not holding.
         game::Set(beam, kSlot_vastgemaakt_count, 1);
         game::Set(man_, kSlot_hold_up, 1);
         Holds(man_, beam);
       },
       "go to item", "idle", kPlayer},
      {"an apple in the orchard", "idle",
       [this](int tyre, int, int) {
         Place(tyre, 5000, 5000);
         // The radius is 0 for the other rows, which keeps the orchard rule out of them. With 500
         // the apple, 50 from the centre, comes into play.
         game::Set(game::kWorld, kSlot_orchard_check_radius, 500);
       },
       "go to item", "idle", kApple},
      {"on the cart", "idle",
       [this](int tyre, int, int) {
         Place(tyre, 5000, 5000);
         SetN(kSlot_staat_op, Item(kObject_obj_karretje, 100, 0));
       },
       "kar", "", kSameAsBefore},
      {"holding with the player, who lets go", "hold with buur",
       [this](int tyre, int beam, int) {
         Place(tyre, 5000, 5000);
         Holds(buurman_, static_cast<int>(game::Get(beam, kSlot_ander)));
       },
       "idle", "", kSameAsBefore},
      {"walking to an item that is gone", "go to item",
       [this](int tyre, int, int) {
         Place(tyre, 5000, 5000);
         SetN(kSlot_item_targ, -4);
       },
       "idle", "", kSameAsBefore},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Every row gets a fresh room, because a step leaves targets, timers and flags behind. The
    // scenes capture the fixture and not the ids, so they see the newly made instances.
    TearDown();
    SetUp();
    ScriptLog log(kActions);
    int tyre = Item(kObject_obj_autoband, 0, 100);
    int beam = Beam({-30, 0, 0}, {-130, 0, 0});
    for (int id : {beam, static_cast<int>(game::Get(beam, kSlot_ander))})
      for (int slot : {kSlot_is_capsule, kSlot_til_samen, kSlot_sleep_item}) game::Set(id, slot, 1);
    game::Set(beam, kSlot_vastgemaakt_count, 0);
    int apple = Item(kObject_obj_apple, 150, 0);
    game::Set(game::kWorld, kSlot_orchard_check_x, 100);
    game::Set(game::kWorld, kSlot_orchard_check_y, 0);
    game::Set(game::kWorld, kSlot_orchard_check_radius, 0);
    SetState(row.from, "");
    // A marker no rule would produce, so an untouched target can be told from one that was
    // written.
    SetN(kSlot_item_targ, 777);
    row.scene(tyre, beam, apple);
    // Read after the scene and not before, since a scene may set the target itself: the last row
    // sets it to -4, and that is the value that must survive.
    double before = N(kSlot_item_targ);
    Logic();
    EXPECT_EQ(State(), row.state);
    EXPECT_EQ(NText(kSlot_next_state), row.next);
    int want = row.target == kTyre     ? tyre
               : row.target == kFarEnd ? static_cast<int>(game::Get(beam, kSlot_ander))
               : row.target == kPlayer ? man_
               : row.target == kApple  ? apple
                                       : static_cast<int>(before);
    if (row.target != kNone) {
      EXPECT_EQ(N(kSlot_item_targ), want);
      if (row.target != kSameAsBefore) {
        EXPECT_EQ(N(kSlot_xtarg), game::X(want));
        EXPECT_EQ(N(kSlot_ytarg), game::Y(want));
      }
    } else {
      EXPECT_EQ(N(kSlot_volgen), 1);
    }
  }
}

// Starts with a far apple to check the walk, then tries the reach on both sides of its limit, for
// a loose item and for a buried one, which can be taken from 25 farther away.
TEST_F(NeighbourAi, GoingToAnItemWalksAtItWithHandsUpAndTakesItWithinReach) {
  ScriptLog log(kActions);
  int apple = Item(kObject_obj_apple, 300, 0, 0, 10);
  SetState("go to item", "idle");
  SetN(kSlot_item_targ, apple);
  SetN(kSlot_last_state, 0);
  game::SetText(buurman_, kSlot_last_state, "go to item");
  Navel(100, 0, 40);
  Place(man_, 90, 0);  // near: no following
  SetN(kSlot_angle, 0);
  Logic();
  EXPECT_EQ(N(kSlot_houd_handen_op), 1);
  EXPECT_EQ(N(kSlot_lopen), 1);
  EXPECT_EQ(N(kSlot_xtarg), 300);
  EXPECT_NEAR(N(kSlot_hspd), 0.55, 1e-7);  // towards +x at the item speed
  EXPECT_EQ(log.Count(kScript_man_pick_up), 0);
  // The reach is 3 radii plus the item's: 73 from the navel.
  struct Case {
    double gap;
    bool buried;
    bool takes;
  } cases[] = {{72.9, false, true}, {73, false, false}, {97.9, true, true}, {98, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    log.clear();
    // Placed at the navel's height of 40, so the gap is purely horizontal. With a radius of 10 the
    // limit is 3 * 21 + 10 = 73, or 98 when buried; both are strict.
    int target = Item(c.buried ? kObject_obj_autoband : kObject_obj_apple, 100 + c.gap, 0, 40, 10);
    game::Set(target, kSlot_ingegraven, c.buried ? 1 : 0);
    SetState("go to item", "hold with buur");
    SetN(kSlot_item_targ, target);
    // A successful take sets a pause of 0.8, which would hold back the next case if it were not
    // cleared.
    SetN(kSlot_pause_timer, 0);
    Logic();
    EXPECT_EQ(log.Count(kScript_man_pick_up), c.takes ? 1 : 0);
    if (c.takes) {
      EXPECT_EQ(log.Of(kScript_man_pick_up)[0].numbers[0], target);
      EXPECT_EQ(State(), "hold with buur");
      EXPECT_NEAR(N(kSlot_pause_timer), 0.8, 1e-12);
      EXPECT_EQ(N(kSlot_lopen), 0);
    } else {
      EXPECT_EQ(State(), "go to item");
      EXPECT_EQ(N(kSlot_houd_handen_op), 0);  // not raised for a beam end to hold
    }
  }
}

// The two walking states differ under a pause. Going to an item skips the raised hands and the
// refresh of the target, while going to a target still sets the walking flag but gives no push.
TEST_F(NeighbourAi, APauseHoldsTheWalkingStatesBack) {
  ScriptLog log(kActions);
  int apple = Item(kObject_obj_apple, 300, 40);
  SetState("go to item", "idle");
  SetN(kSlot_item_targ, apple);
  SetN(kSlot_pause_timer, 0.5);
  Logic();
  EXPECT_EQ(N(kSlot_houd_handen_op), 0);
  EXPECT_EQ(N(kSlot_xtarg), 100);  // not refreshed
  EXPECT_EQ(N(kSlot_hspd), 0);
  SetState("go to target", "idle");
  SetN(kSlot_xtarg, 500);
  Logic();
  EXPECT_EQ(N(kSlot_lopen), 1);
  EXPECT_EQ(N(kSlot_hspd), 0);
}

TEST_F(NeighbourAi, GoingToATargetEndsWithinFourRadiiOfTheNavel) {
  ScriptLog log(kActions);
  SetState("go to target", "idle");
  Navel(100, 0, 0);
  // Four radii of 21 are 84, so the limit lies at x 184 for a navel at x 100. Exactly 184 has not
  // arrived yet.
  for (auto [x, arrived] : {std::pair{184.5, false}, {184, false}, {183.9, true}}) {
    SCOPED_TRACE(x);
    SetState("go to target", "idle");
    SetN(kSlot_xtarg, x);
    SetN(kSlot_ytarg, 0);
    Logic();
    EXPECT_EQ(State(), arrived ? "idle" : "go to target");
    EXPECT_EQ(N(kSlot_lopen), arrived ? 0 : 1);
  }
}

TEST_F(NeighbourAi, AHeldRestingItemIsWalkedWithoutTurning) {
  ScriptLog log(kActions);
  int stump = Item(kObject_obj_rock, 100, 0);
  game::Set(stump, kSlot_sleep_item, 1);
  game::Set(stump, kSlot_is_capsule, 1);  // no pulling
  Holds(buurman_, stump);
  SetState("go to target", "idle");
  SetN(kSlot_xtarg, 100);
  // The target lies a quarter turn away from the heading of 0, so any turning would show in the
  // angle, while the push still goes straight along +y.
  SetN(kSlot_ytarg, 500);
  SetN(kSlot_pause_timer, 0.001);  // the idle block is off while it pauses
  SetN(kSlot_lopen, 1);
  Logic();
  EXPECT_EQ(N(kSlot_angle), 0);
  EXPECT_NEAR(N(kSlot_vspd), 0.4, 1e-7);
}

// Four draw radii of 25 give a limit of 100. At exactly 100 the neighbour holds on; raised by 2,
// half of which counts, it is about 100.005 away and lets go.
TEST_F(NeighbourAi, BothHoldingOneItemFartherThanFourDrawRadiiTheNeighbourLetsGo) {
  int rock = Item(kObject_obj_rock, 50, 0);
  for (auto [z, drops] : {std::pair{0.0, false}, {1.0, true}}) {
    SCOPED_TRACE(z);
    ScriptLog log(kActions);
    Holds(man_, rock);
    Holds(buurman_, rock);
    SetN(kSlot_drop_timer, 0);
    SetState("go to target", "");  // no idle tasks
    SetN(kSlot_xtarg, 100);
    game::Set(man_, kSlot_z, 0);
    // Heights count half: 100 apart on the ground, a bit more with the
    // neighbour 2 up.
    SetN(kSlot_z, 2 * z);
    Logic();
    EXPECT_EQ(log.Count(kScript_man_let_go), drops ? 1 : 0);
    EXPECT_EQ(N(kSlot_drop_timer), drops ? 59 : 0);
  }
}

TEST_F(NeighbourAi, AWalkingNeighbourProbesForFencesEvery22StepsAndJumpsOverOne) {
  ScriptLog log(kActions);
  std::vector<double> probedAt;
  // The callback runs inside the probe, the only moment at which the neighbour stands at the
  // shifted position. After the step it is already back.
  log.OnCall(kScript_collide_hek, [&](const LoggedCall& c) {
    probedAt.push_back(game::X(buurman_));
    EXPECT_EQ(c.numbers, (std::vector<double>{kObject_obj_hek, 0}));
  });
  SetState("go to target", "idle");
  SetN(kSlot_xtarg, 5000);
  for (int step = 1; step <= 21; ++step) {
    // The step's own push changes the speed, so it is set back to 1 each time. That keeps the
    // probe exactly 12 * 1 ahead.
    SetN(kSlot_hspd, 1);
    SetN(kSlot_vspd, 0);
    Logic();
  }
  EXPECT_EQ(log.Count(kScript_collide_hek), 0);
  EXPECT_EQ(N(kSlot_jump_timer), 21);
  log.Answer(kScript_collide_hek, 1);
  SetN(kSlot_hspd, 1);
  Logic();
  // Must stop the test on failure, as the next line reads the first element.
  ASSERT_EQ(probedAt.size(), 1u);
  EXPECT_EQ(probedAt[0], 112);  // 12 steps of its speed ahead
  EXPECT_EQ(game::X(buurman_), 100);  // and back
  EXPECT_EQ(log.Count(kScript_man_jump), 1);
  EXPECT_EQ(N(kSlot_jump_timer), 0);
  // Slow, in the air, or holding a beam with the player: no counting.
  SetN(kSlot_jump_timer, 5);
  SetN(kSlot_hspd, 0.1);
  SetN(kSlot_lopen, 0);
  Logic();
  // Walking too slowly clears the count, whereas holding a beam with the player, further down,
  // freezes it at 5.
  EXPECT_EQ(N(kSlot_jump_timer), 0);
  SetN(kSlot_jump_timer, 5);
  SetState("hold with buur");
  SetN(kSlot_hspd, 2);
  Logic();
  EXPECT_EQ(N(kSlot_jump_timer), 5);
}

TEST_F(NeighbourAi, TheStateTimerCountsStepsInOneStateAndRestartsOnAChange) {
  ScriptLog log(kActions);
  SetState("go to target", "idle");
  SetN(kSlot_xtarg, 5000);
  Logic();
  // The first step sees a state that differs from the last one recorded, so it restarts the timer
  // instead of counting. The next two steps then bring it to 2.
  EXPECT_EQ(N(kSlot_state_timer), 0);
  Logic();
  Logic();
  EXPECT_EQ(N(kSlot_state_timer), 2);
  EXPECT_EQ(NText(kSlot_last_state), "go to target");
  SetN(kSlot_xtarg, 100);  // arrives
  Logic();
  EXPECT_EQ(State(), "idle");
  EXPECT_EQ(N(kSlot_state_timer), 0);
}

}  // namespace
