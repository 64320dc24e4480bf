// scissors_test.cpp -- the scissors' use, once per press, cutting what lies
// within reach of their centre: woolly sheep shorn into two tufts, branches
// snipped off logs, loose ropes cut up, tied rope ends untied and ropes
// around beams cut; the snip, shearing and miss sounds; the prompt and the
// closing rings.
#include <cmath>

#include "tests/game/nature/nature_room.h"

namespace {

using namespace gametest;
using game::kNoone;

// Sets up one pair of scissors per test. A press is the change of the use input from 0 to 1, so a
// test that cuts more than once has to call Use(0) between its Use(1) calls; otherwise the second
// counts as the same press being held.
class Scissors : public NatureRoom {
 protected:
  void SetUp() override {
    NatureRoom::SetUp();
    scissors_ = Make(kObject_obj_schaar, 0, 0);
    Place(scissors_, 0, 0, 15);
  }
  // One step of the scissors with the use input as given.
  void Use(double input) {
    game::Set(scissors_, kSlot_do_animation, input);
    StepOf(scissors_);
  }
  // Each kind of sound has two assets and either may be played, so the tests count requests for
  // the pair and never ask for one asset alone.
  std::vector<SoundRequest> Misses() const { return SoundsOf({49, 50}); }
  std::vector<SoundRequest> Snips() const { return SoundsOf({40, 41}); }
  std::vector<SoundRequest> Shears() const { return SoundsOf({76, 77}); }
  // A rope whose nodes lie at the points, its ends free unless tied.
  int Rope(std::vector<std::pair<double, double>> nodes, double playerMade, int startTie = kNoone,
           int endTie = kNoone) {
    // The list must not be empty, because front() and back() supply the two ends. The ends are
    // separate instances at height 5, and the tests find that height again on the tufts of a cut
    // rope.
    int rope = Make(kObject_obj_rope, nodes[0].first, nodes[0].second);
    int start = Node(kObject_obj_moveable, nodes.front().first, nodes.front().second, 5);
    int end = Node(kObject_obj_moveable, nodes.back().first, nodes.back().second, 5);
    game::Set(rope, kSlot_start_move, start);
    game::Set(rope, kSlot_end_move, end);
    game::Set(rope, kSlot_start_attached_to, startTie);
    game::Set(rope, kSlot_end_attached_to, endTie);
    game::Set(rope, kSlot_node_count, static_cast<double>(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i) {
      game::SetAt(rope, kSlot_node_x, static_cast<int>(i), nodes[i].first);
      game::SetAt(rope, kSlot_node_y, static_cast<int>(i), nodes[i].second);
    }
    // The length is fixed at 35 whatever the spacing of the nodes. It is also the reach within
    // which a loose rope is cut, so the distances in the tests are chosen around it.
    game::Set(rope, kSlot_length, 35);
    game::Set(rope, kSlot_player_made, playerMade);
    return rope;
  }
  int scissors_ = -1;
};

TEST_F(Scissors, CreateGivesTheItemItsValues) {
  const std::pair<int, double> fixed[] = {{kSlot_radius, 15}, {kSlot_mass, 2}, {kSlot_hold_radius, 15},
                                          {kSlot_lengte, 35}, {kSlot_pak_priority, 10}, {kSlot_do_animation, 0},
                                          {kSlot_is_tool, 0}};
  for (auto [slot, value] : fixed) EXPECT_EQ(game::Get(scissors_, slot), value) << slot;
  EXPECT_EQ(Text(scissors_, kSlot_name), "scissors");
  EXPECT_EQ(Text(scissors_, kSlot_use_type), "animation");
  // The starting angle may be anything in the half-open range, so 0 passes and 360 does not.
  double angle = game::Get(scissors_, kSlot_angle);
  EXPECT_TRUE(angle >= 0 && angle < 360);
}

TEST_F(Scissors, AWoollySheepWithinTwiceItsRadiusOfItsBodyIsShornIntoTwoTufts) {
  struct Case {
    // With a radius of 17 the limit is 34, and it is exclusive: 33.9 shears and 34 does not. The
    // scissors stand at x = 25, so measured from (0, 100) the first case would be about 42.1 away
    // and miss; it passes because the distance is taken to the body's line along x.
    double y;  // the scissors beside the middle of the body, along x from (0, 100)
    bool shorn;
  } cases[] = {{100 + 33.9, true}, {100 + 34, false}, {100 - 33.9, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    sounds_->clear();
    int sheep = MakeSheep(0, 100);
    game::Set(sheep, kSlot_radius, 17);
    Place(scissors_, 25, c.y, 15);
    int tufts = Count(kObject_obj_wol);
    Use(1);
    EXPECT_EQ(game::Get(sheep, kSlot_has_wol), c.shorn ? 0 : 1);
    EXPECT_EQ(Count(kObject_obj_wol), tufts + (c.shorn ? 2 : 0));
    EXPECT_EQ(Shears().size(), c.shorn ? 1u : 0u);
    EXPECT_EQ(Misses().size(), c.shorn ? 0u : 1u);
    if (c.shorn) {
      EXPECT_EQ(Shears()[0].gain, 0.3);
      EXPECT_EQ(Shears()[0].pitch, 1);
      // The shearing is heard at the sheep, y = 100, and not at the scissors, which stand at 133.9
      // or 66.1.
      EXPECT_EQ(Shears()[0].y, 100);
      for (int tuft : All(kObject_obj_wol)) {
        EXPECT_EQ(game::Get(tuft, kSlot_zspd), 4);
        double v = std::hypot(game::Get(tuft, kSlot_hspd), game::Get(tuft, kSlot_vspd));
        EXPECT_TRUE(v >= 1 - 1e-6 && v < 3 + 1e-6) << v;
      }
    }
    // Releasing here makes the next case's Use(1) a new press. The sheep and tufts are removed as
    // well, so that the next case meets only its own sheep.
    Use(0);
    Destroy(sheep);
    for (int tuft : All(kObject_obj_wol)) Destroy(tuft);
    DoAStep();
  }
}

TEST_F(Scissors, HoldingTheUseDownCutsOnceAndANewPressCutsAgain) {
  int sheep = MakeSheep(0, 0);
  Place(scissors_, 25, 5, 15);
  Use(1);
  EXPECT_EQ(game::Get(sheep, kSlot_has_wol), 0);
  // The wool is given back so that a second cut during the hold would show. The held steps must
  // also stay silent: a miss sounds once per press, not once per step.
  game::Set(sheep, kSlot_has_wol, 1);
  sounds_->clear();
  for (int i = 0; i < 5; ++i) Use(1);
  EXPECT_EQ(game::Get(sheep, kSlot_has_wol), 1);
  EXPECT_TRUE(sounds_->requests().empty());
  Use(0);
  Use(1);
  EXPECT_EQ(game::Get(sheep, kSlot_has_wol), 0);
  // A sheep without wool is left alone: the next press misses.
  Use(0);
  sounds_->clear();
  Use(1);
  EXPECT_EQ(Misses().size(), 1u);
  EXPECT_EQ(Misses()[0].gain, 0.3);
}

// With a radius of 10 the reach is 14, exclusive. A snipped branch leaves its log with one branch
// fewer, takes radius 16 and stops being an item. The miss sound is expected in both cases, since
// snipping a branch does not count as a hit for the sound.
TEST_F(Scissors, ABranchWithin1Point4RadiiIsSnippedOffItsLogButTheUseStillMisses) {
  struct Case {
    double x;
    bool snipped;
  } cases[] = {{13.9, true}, {14, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    sounds_->clear();
    int log = Node(kObject_obj_moveable, 0, 300, 0);
    game::Set(log, kSlot_takken_count_real, 3);
    int stick = Node(kObject_obj_stok, c.x, 0, 10, 1, 10);
    game::SetText(stick, kSlot_state, "tak");
    game::Set(stick, kSlot_my_balk, log);
    game::Set(stick, kSlot_is_item, 1);
    Use(1);
    EXPECT_EQ(game::Get(log, kSlot_takken_count_real), c.snipped ? 2 : 3);
    EXPECT_EQ(Text(stick, kSlot_state), c.snipped ? "free" : "tak");
    EXPECT_EQ(game::Get(stick, kSlot_my_balk), c.snipped ? kNoone : log);
    EXPECT_EQ(game::Get(stick, kSlot_radius), c.snipped ? 16 : 10);
    EXPECT_EQ(game::Get(stick, kSlot_is_item), c.snipped ? 0 : 1);
    EXPECT_EQ(Misses().size(), 1u);
    Use(0);
    // Sticks are not destroyed between cases, so each is left in a state that cannot count as a
    // branch.
    game::SetText(stick, kSlot_state, "free");
  }
}

TEST_F(Scissors, ALooseRopeWithANodeCloserThanItsLengthIsCutUp) {
  struct Case {
    // The nearest node is the third of four, neither of the ends, so the test fails if only the
    // ends are measured. At exactly 35 the rope survives.
    double nearest;  // the nearest node's distance along x
    double playerMade;
    bool cut;
    // Only a rope made by the player leaves tufts; the other one is cut with the same snip and
    // smoke but yields nothing.
    int tufts;
  } cases[] = {{34.9, 1, true, 2}, {34.9, 0, true, 0}, {35, 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nearest << " made " << c.playerMade);
    sounds_->clear();
    int rope = Rope({{c.nearest + 40, 0}, {c.nearest + 20, 0}, {c.nearest, 0}, {c.nearest + 20, 10}}, c.playerMade);
    // The rope's own position is moved away from its nodes and the scissors, so the snip at (7, 8)
    // can only have come from the rope instance.
    game::SetBuiltin(rope, g_VAR_x, 7);
    game::SetBuiltin(rope, g_VAR_y, 8);
    int tufts = Count(kObject_obj_wol), puffs = Count(kObject_obj_smoke);
    Use(1);
    EXPECT_EQ(Alive(rope), !c.cut);
    EXPECT_EQ(Count(kObject_obj_wol), tufts + c.tufts);
    EXPECT_EQ(Count(kObject_obj_smoke), puffs + (c.cut ? 2 : 0));
    ASSERT_EQ(Snips().size(), c.cut ? 1u : 0u);
    if (c.cut) {
      EXPECT_EQ(Snips()[0].x, 7);
      EXPECT_EQ(Snips()[0].y, 8);
      EXPECT_EQ(Snips()[0].z, 0);
      EXPECT_EQ(Snips()[0].gain, 0.3);
      // Both pieces within 40 of the ends' middle, at its height.
      for (int tuft : All(kObject_obj_wol)) {
        // The ends lie at nearest + 40 and nearest + 20 along x, so their middle is nearest + 30.
        EXPECT_LE(std::fabs(game::X(tuft) - (c.nearest + 30)), 40 + 1e-3);
        EXPECT_EQ(game::Get(tuft, kSlot_z), 5);
      }
    }
    for (int puff : All(kObject_obj_smoke)) EXPECT_EQ(game::Get(puff, kSlot_part_scale), 0.3);
    Use(0);
    if (Alive(rope)) Destroy(rope);
    for (int tuft : All(kObject_obj_wol)) Destroy(tuft);
    DoAStep();
  }
}

// An end is untied only if it is tied and closer than 30. The second case has a node at 30, within
// the 35 that would cut a loose rope, yet nothing happens: one tied end is enough to spare the
// rope from being cut up.
TEST_F(Scissors, TiedRopeEndsWithin30AreUntiedAndTheRopeStays) {
  ScriptStandIn<kScript_detach_rope> detach;
  int post = Make(kObject_obj_moveable, 500, 500);
  struct Case {
    double startX, endX;
    bool startTied, endTied;
    // 1 stands for the start and 0 for the end. When both are in reach the start goes first, and
    // the two together make one snip.
    std::vector<double> which;  // the ends untied, in order
  } cases[] = {
      {29.9, 200, true, false, {1}}, {30, 200, true, false, {}}, {200, -20, false, true, {0}},
      {10, -20, true, true, {1, 0}}, {10, -20, false, true, {0}},
  };
  size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startX << ", " << c.endX);
    sounds_->clear();
    // The middle node sits 60 off the axis, out of reach in every case, so only the ends decide.
    int rope = Rope({{c.startX, 0}, {(c.startX + c.endX) / 2, 60}, {c.endX, 0}}, 1, c.startTied ? post : kNoone,
                    c.endTied ? post : kNoone);
    Use(1);
    EXPECT_TRUE(Alive(rope));
    ASSERT_EQ(detach.calls().size(), before + c.which.size());
    for (size_t k = 0; k < c.which.size(); ++k)
      EXPECT_EQ(detach.calls()[before + k], (std::vector<double>{double(rope), c.which[k]}));
    before = detach.calls().size();
    EXPECT_EQ(Snips().size(), c.which.empty() ? 0u : 1u);
    EXPECT_EQ(Misses().size(), c.which.empty() ? 1u : 0u);
    Use(0);
    Destroy(rope);
    DoAStep();
  }
}

TEST_F(Scissors, ARopeCutAroundABeamSnipsAtTheScissors) {
  for (double answer : {1.0, 0.0}) {
    SCOPED_TRACE(answer);
    ScriptStandIn<kScript_balk_knip> knip(answer);
    sounds_->clear();
    Place(scissors_, 12, 34, 15);
    Use(1);
    ASSERT_EQ(knip.calls().size(), 1u);
    EXPECT_EQ(knip.calls()[0], (std::vector<double>{12, 34, 15}));
    EXPECT_EQ(Snips().size(), answer > 0.5 ? 1u : 0u);
    EXPECT_EQ(Misses().size(), answer > 0.5 ? 0u : 1u);
    // This snip sounds at the scissors' height of 15, while that of a loose rope sounds at height
    // 0.
    if (answer > 0.5) { EXPECT_EQ(Snips()[0].z, 15); }
    Use(0);
  }
}

TEST_F(Scissors, ThePromptNamesTheUseButtonWhileNoWoolTuftIsAbout) {
  QXRValue button("z");
  game::SetValueAt(camera_, kSlot_use_button, 0, button);
  Use(0);
  EXPECT_EQ(Text(scissors_, kSlot_use_text), "z to cut");
  // The tuft is 300 away and still clears the prompt, so its existence counts and not its
  // distance. A deactivated tuft no longer counts.
  int tuft = Make(kObject_obj_wol, 300, 0);
  Use(0);
  EXPECT_EQ(Text(scissors_, kSlot_use_text), "");
  Instance_Find(tuft)->SetDeactivated(true);
  Use(0);
  EXPECT_EQ(Text(scissors_, kSlot_use_text), "z to cut");
}

TEST_F(Scissors, TheRingsCloseWhileTheUseIsHeldAndOpenAgain) {
  Use(1);
  // Each step covers 0.4 of what remains to the target: from 15 towards 2 the first step gives
  // 9.8. After 41 steps about 13 x 0.6^41, or 1e-8, is left, and the first step after release
  // gives 7.2.
  EXPECT_DOUBLE_EQ(game::Get(scissors_, kSlot_hold_radius), 15 + (2 - 15) * 0.4);
  for (int i = 0; i < 40; ++i) Use(1);
  EXPECT_NEAR(game::Get(scissors_, kSlot_hold_radius), 2, 1e-6);
  Use(0);
  EXPECT_NEAR(game::Get(scissors_, kSlot_hold_radius), 2 + 13 * 0.4, 1e-6);
}

TEST_F(Scissors, TheEndStepKeepsTwiceTheRadiusFromTheLevelsEdge) {
  ScriptStandIn<kScript_collide_boundary> boundary(1, kSlot_radius);
  EndStepOf(scissors_);
  EXPECT_EQ(boundary.watched(), std::vector<double>{30});
  EXPECT_EQ(game::Get(scissors_, kSlot_radius), 15);
}

TEST_F(Scissors, TheBladesCrossAtThePivotTwentyAheadAndTheHeldOnesTurnWithTheHands) {
  game::Set(scissors_, kSlot_angle, 0);
  game::Set(scissors_, kSlot_hold_radius, 15);
  Place(scissors_, 0, 0, 15);
  auto draws = Drawn([&] { DrawOf(scissors_); });
  EXPECT_FALSE(draws.empty());
  EXPECT_DOUBLE_EQ(game::Get(scissors_, kSlot_for_x), 1);
  game::Set(scissors_, kSlot_pick_up_count, 1);
  game::Set(scissors_, kSlot_pick_up_angle, 90);
  // Drawing is what takes over the hands' angle and refreshes the forward vector. At 90 degrees
  // forward is -y, because y grows downwards.
  DrawOf(scissors_);
  EXPECT_EQ(game::Get(scissors_, kSlot_angle), 90);
  EXPECT_NEAR(game::Get(scissors_, kSlot_for_y), -1, 1e-6);
  // The blade from the pivot runs on along the handle from the ring at +side.
  auto want = Drawn([&] {
    QXOSL_draw_set_colour(0xCCDEFF);
    CInstance* s = Instance_Find(scissors_);
    // From the ring at (-15, 0) to the pivot at (0, -20) is a 15-20-25 triangle, so 35 further
    // along the same line ends at (21, -48).
    float d = QXOSL_point_direction(-15, 0, 0, -20);
    game::Script(osl_Script_line, s, s,
                 {0, -20, 15, QXOSL_lengthdir_x(35, d), -20 + QXOSL_lengthdir_y(35, d), 15, 5});
  });
  auto got = Drawn([&] { DrawOf(scissors_); });
  ASSERT_GE(got.size(), 1u);
  ASSERT_FALSE(want.empty());
  // The first draw may hold more than this blade, so only its leading vertices are compared. The
  // blade therefore has to be the first thing drawn.
  ASSERT_GE(got[0].vertices.size(), want[0].vertices.size());
  for (size_t k = 0; k < want[0].vertices.size(); ++k) {
    EXPECT_NEAR(got[0].vertices[k].x, want[0].vertices[k].x, 1e-3);
    EXPECT_NEAR(got[0].vertices[k].y, want[0].vertices[k].y, 1e-3);
  }
}

}  // namespace
