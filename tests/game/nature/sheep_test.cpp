// sheep_test.cpp -- the sheep's body as its Create builds it, its feet and
// head going with it, the feet's depth and legs, the draw order of wool
// and head, and its behaviour step by step: waiting and wandering, panic,
// bleats, trotting feet, apples followed and eaten, the fence it waits
// behind, the pen rule and the wool easing.
#include <cmath>

#include "tests/game/nature/nature_room.h"

namespace {

using namespace gametest;
using game::kNoone;
using game::kWorld;

// The helpers take plain instance ids, so a test can drive one sheep by hand. Step advances that
// sheep alone, while DoAStep, used after Destroy, advances the room.
class Sheep : public NatureRoom {
 protected:
  // Stepping by a count lets a test stop one step short of a threshold, check that nothing has
  // changed yet, and then take the deciding step.
  static void Step(int sheep, int times = 1) {
    for (int i = 0; i < times; ++i) StepOf(sheep);
  }
  // An apple lying on the ground at (x, y), held by `holders` characters.
  static int Apple(double x, double y, double holders = 0) {
    int apple = Make(kObject_obj_apple, x, y);
    Place(apple, x, y, 8);
    // An apple counts as lying when it has no tree top. Tests that need a hanging one set this
    // slot to a tree top afterwards.
    game::Set(apple, kSlot_my_tree_top, kNoone);
    game::Set(apple, kSlot_pick_up_count, holders);
    return apple;
  }
  static void SetState(int sheep, const char* state) { game::SetText(sheep, kSlot_state, state); }
  // No bleat and no end of the wait during the test's steps.
  static void Quiet(int sheep) {
    // The bleat timer falls by 1 a step (3 in panic) and the wait by 1/60, so 1000 and 5 outlast
    // the 61 steps of the longest test that calls this.
    game::Set(sheep, kSlot_beh_timer, 1000);
    game::Set(sheep, kSlot_loop_timer, 5);
  }
};

TEST_F(Sheep, CreateBuildsATwoNodeBodyWithTenWoolBlobsAndFourFeet) {
  int sheep = Make(kObject_obj_schaap, 40, 70);
  int head = Head(sheep);
  // The sheep's own instance is the rear node, and kSlot_ander holds the id of the head node.
  EXPECT_EQ(head, game::Get(sheep, kSlot_ander));
  EXPECT_EQ(game::GetBuiltin(head, g_VAR_object_index), kObject_obj_moveable);
  double r = game::Get(sheep, kSlot_radius);
  EXPECT_TRUE(r >= 16 && r < 19) << r;
  EXPECT_DOUBLE_EQ(game::Get(sheep, kSlot_hoofd_radius), r * 0.65);
  // Both nodes must carry the name and refuse to be picked up, since either one can be reached on
  // its own.
  for (int id : {sheep, head}) {
    EXPECT_EQ(Text(id, kSlot_name), "sheep");
    EXPECT_EQ(game::Get(id, kSlot_can_be_picked_up), 0);
  }
  EXPECT_EQ(Text(sheep, kSlot_state), "idle");
  // The two timers use different units: the wait is in seconds and falls by 1/60 a step, while the
  // bleat timer counts steps, so 60 to 540 is one to nine seconds.
  double wait = game::Get(sheep, kSlot_loop_timer), bleat = game::Get(sheep, kSlot_beh_timer);
  EXPECT_TRUE(wait >= 2 && wait < 6) << wait;
  EXPECT_TRUE(bleat >= 60 && bleat < 540) << bleat;
  const std::pair<int, double> fixed[] = {
      {kSlot_length, 50}, {kSlot_huid_color, 0x273242}, {kSlot_wol_color, 0xCEEEFF}, {kSlot_has_wol, 1},
      {kSlot_wol_scale, 0}, {kSlot_init, 6}, {kSlot_start_hekjes_count, 0}, {kSlot_craftable, 1},
      {kSlot_can_attach_rope, 0}, {kSlot_collide_only_with_statics, 0}, {kSlot_stap_snelheid, 30},
      {kSlot_chase_if_hekjes_destroyed, 0}, {kSlot_xtarg, 40}, {kSlot_ytarg, 70}};
  for (auto [slot, value] : fixed) EXPECT_EQ(game::Get(sheep, slot), value) << slot;
  // The fence list has a first entry even while its count is 0, and that entry holds kNoone rather
  // than a stale id.
  EXPECT_EQ(game::GetAt(sheep, kSlot_start_hekjes, 0), kNoone);
  // Blob i sits at i / 9 of 0.48 along the body, on a sphere of half the
  // radius about a point lifted by a quarter of it; full grown 18 to 22.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(game::GetAt(sheep, kSlot_wol_t, i), 0.48 * i / 9, 1e-12);
    double dx = game::GetAt(sheep, kSlot_wol_xoff, i), dy = game::GetAt(sheep, kSlot_wol_yoff, i);
    // Taking off the lift first puts the sphere's centre at the origin. With r = 16 the lift is 4
    // and the sphere's radius 8, so a blob's raw z offset lies between -4 and 12.
    double dz = game::GetAt(sheep, kSlot_wol_zoff, i) - r * 0.25;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), r * 0.5, 1e-4);
    double blob = game::GetAt(sheep, kSlot_wol_radius, i);
    EXPECT_TRUE(blob >= 18 && blob < 22) << blob;
  }
  // This gathers the feet of the whole room, so a count of 4 also shows that Create left no extra
  // foot behind.
  std::vector<int> feet = All(kObject_obj_schaap_voet);
  ASSERT_EQ(feet.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    int foot = static_cast<int>(game::GetAt(sheep, kSlot_voet, i));
    // The link must hold both ways: the sheep's array leads to the foot, and the foot knows its
    // index there and its parent. Its later steps and drawing depend on both.
    EXPECT_EQ(game::Get(foot, kSlot_index), i);
    EXPECT_EQ(game::Get(foot, kSlot_parent), sheep);
    EXPECT_EQ(game::Get(foot, kSlot_camera), camera_);
    EXPECT_EQ(game::GetAt(sheep, kSlot_voet_x, i), 40);
    EXPECT_EQ(game::GetAt(sheep, kSlot_voet_lerp_t, i), 0);
  }
}

TEST_F(Sheep, DestroyingASheepTakesItsFeetAndItsHeadNode) {
  int sheep = MakeSheep(0, 0);
  int head = Head(sheep);
  // The second sheep shows that the clean-up is limited to the destroyed sheep's own parts: of
  // eight feet, four must remain, and this head must survive.
  int other = MakeSheep(300, 0);
  Destroy(sheep);
  DoAStep();
  EXPECT_FALSE(Alive(sheep));
  EXPECT_FALSE(Alive(head));
  EXPECT_EQ(Count(kObject_obj_schaap_voet), 4);
  EXPECT_TRUE(Alive(Head(other)));
}

TEST_F(Sheep, AFootKeepsItsDepthBehindItsSheepAndOtherwiseTakesItsOwn) {
  int sheep = MakeSheep(0, 0);
  int foot = static_cast<int>(game::GetAt(sheep, kSlot_voet, 2));
  // The camera looks along y: a point's depth is -(y + z).
  struct Case {
    double footY, sheepDepth, want;
  } cases[] = {{40, 100, 101}, {-300, 100, 300}, {-101, 100, 101}};
  // The result is the larger of the foot's own depth and the sheep's depth plus 1. At y = 40 the
  // foot's own -40 loses to 101, at y = -300 its own 300 wins, and at y = -101 the two are equal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.footY);
    Place(foot, 0, c.footY, 0);
    SetDepth(sheep, c.sheepDepth);
    // Only the foot's End Step runs, so the depth set by hand on the sheep is still in place when
    // the foot reads it.
    EndStepOf(foot);
    EXPECT_EQ(Depth(foot), c.want);
  }
}

TEST_F(Sheep, AFootDrawsItsLegFromTheHipInTheSkinColourAndNothingWithoutItsSheep) {
  int sheep = MakeSheep(0, 0);
  int foot = static_cast<int>(game::GetAt(sheep, kSlot_voet, 1));
  // The hip is written straight into the sheep's slots, so the leg's start is known without
  // running the sheep's step. The leg should run from (5, 6, 30) to the foot at (8, 9, 0).
  game::SetAt(sheep, kSlot_heup_x, 1, 5);
  game::SetAt(sheep, kSlot_heup_y, 1, 6);
  game::SetAt(sheep, kSlot_heup_z, 1, 30);
  game::Set(sheep, kSlot_huid_color, 0x123456);
  Place(foot, 8, 9, 0);
  // The expected picture comes from the same rounded line script, so the test pins the arguments
  // and the colour, not the way a line is cut into vertices.
  auto want = Drawn([&] {
    QXOSL_draw_set_colour(0x123456);
    game::Script(osl_Script_line_rounded, Instance_Find(sheep), Instance_Find(foot), {5, 6, 30, 8, 9, 0, 6});
  });
  // Without this check two empty recordings would compare equal and the test would pass with no
  // leg drawn.
  ASSERT_FALSE(want.empty());
  // Starting from another colour shows that the foot sets the skin colour itself. The check after
  // the drawing shows that it leaves that colour set.
  QXOSL_draw_set_colour(kColour);
  ExpectSameDraws(Drawn([&] { DrawOf(foot); }), want);
  EXPECT_EQ(game::DrawColour(Self(), Self()), 0x123456);
  // Deactivated, or gone: no leg.
  Instance_Find(sheep)->SetDeactivated(true);
  EXPECT_TRUE(Drawn([&] { DrawOf(foot); }).empty());
  // The sheep is made active again first, so that the missing parent is the sole reason for the
  // second empty drawing.
  Instance_Find(sheep)->SetDeactivated(false);
  game::Set(foot, kSlot_parent, kNoone);
  EXPECT_TRUE(Drawn([&] { DrawOf(foot); }).empty());
}

TEST_F(Sheep, TheWoolIsDrawnUnderTheHeadWhileTheHeadIsNotBehindTheBody) {
  int sheep = MakeSheep(0, 0);
  int head = Head(sheep);
  // A sheep is created with scale 0, at which the wool has no size. Scale 1 gives the blobs
  // visible vertices to look for.
  game::Set(sheep, kSlot_wol_scale, 1);
  game::Set(sheep, kSlot_angle, 0);
  // Whole numbers, so that the depths compare exactly as stored.
  double r = 16;
  game::Set(sheep, kSlot_radius, r);
  Place(head, 50, 0, 40);
  const uint32_t skin = static_cast<uint32_t>(game::Get(sheep, kSlot_huid_color));
  const uint32_t wool = static_cast<uint32_t>(game::Get(sheep, kSlot_wol_color));
  // The head at (50, 0, 40) has depth -40, so with r = 16 the boundary is a sheep depth of -56. At
  // -56 and -51 the wool comes first, at -56.5 the head does.
  double headDepth = -(game::Y(head) + game::Get(head, kSlot_z));
  // Whether every wool-coloured vertex comes before the first skin-coloured one.
  auto order = [&](double sheepDepth) {
    SetDepth(sheep, sheepDepth);
    auto draws = Drawn([&] { DrawOf(sheep); });
    // Draws of one texture share a batch: look at every vertex in order.
    int lastWool = -1, firstSkin = -1, n = 0;
    for (const RecordedDraw& d : draws)
      for (const drawtest::RecordedVertex& v : d.vertices) {
        // The mask drops the alpha byte, so that vertices are matched by colour alone.
        uint32_t c = v.colour & 0xFFFFFF;
        if (c == (wool & 0xFFFFFF)) lastWool = n;
        if (c == (skin & 0xFFFFFF) && firstSkin < 0) firstSkin = n;
        ++n;
      }
    // Both colours must have been found. With no wool at all, lastWool would stay at -1 and the
    // comparison below would wrongly report that the wool came first.
    EXPECT_GE(lastWool, 0);
    EXPECT_GE(firstSkin, 0);
    return lastWool < firstSkin;
  };
  EXPECT_TRUE(order(headDepth - r)) << "at the boundary the wool comes first";
  EXPECT_TRUE(order(headDepth - r + 5));
  EXPECT_FALSE(order(headDepth - r - 0.5)) << "a head behind the body is covered by the wool";
  // Drawing the sheep also stores the head's depth and the eye positions in its slots, so these
  // checks rely on the draws made just above.
  EXPECT_DOUBLE_EQ(game::Get(sheep, kSlot_hoofd_depth), headDepth);
  // The eyes sit 0.8 head radii to each side and 0.9 up.
  double hr = game::Get(sheep, kSlot_hoofd_radius);
  for (int i = 0; i < 2; ++i) {
    // The sign gives eye 0 the positive side and eye 1 the negative one. With the angle at 0 and
    // the head at y = 0, the sideways offset falls wholly on y.
    EXPECT_NEAR(game::GetAt(sheep, kSlot_oog_y, i), -(2 * i - 1) * hr * 0.8, 1e-5);
    EXPECT_DOUBLE_EQ(game::GetAt(sheep, kSlot_oog_z, i), game::Get(head, kSlot_z) + hr * 0.9);
  }
}

TEST_F(Sheep, WoolOfScaleZeroIsDrawnWithoutSizeAtTheBodyPoints) {
  int sheep = MakeSheep(0, 0);
  game::Set(sheep, kSlot_wol_scale, 0);
  auto drawn = Drawn([&] { DrawOf(sheep); });
  // With no blobs at all the same sheep gives the baseline that the drawing at scale 0 is measured
  // against.
  game::Set(sheep, kSlot_wols, 0);
  auto withoutWool = Drawn([&] { DrawOf(sheep); });
  // Discs of no size leave nothing on the screen.
  EXPECT_EQ(drawn.size(), withoutWool.size());
}

TEST_F(Sheep, TheEndStepPushesWithTwiceTheRadiusAndRestoresIt) {
  int sheep = MakeSheep(0, 0);
  double r = game::Get(sheep, kSlot_radius);
  ScriptStandIn<kScript_collide_boundary> boundary(1, kSlot_radius);
  ScriptStandIn<kScript_collide_hek> fences(0, kSlot_radius);
  EndStepOf(sheep);
  // For a radius of 17 both scripts must see 34, and 17 must be back afterwards. Other code reads
  // this slot, so a doubled value left behind would grow with each End Step.
  EXPECT_EQ(game::Get(sheep, kSlot_radius), r);
  EXPECT_EQ(game::Get(sheep, kSlot_boundary_collide), 1);
  EXPECT_EQ(game::Get(sheep, kSlot_hek_collide), 0);
  ASSERT_EQ(boundary.calls().size(), 1u);
  ASSERT_EQ(fences.calls().size(), 1u);
  EXPECT_EQ(fences.calls()[0], (std::vector<double>{double(kObject_obj_hek), 1}));
  EXPECT_EQ(boundary.watched(), std::vector<double>{2 * r});
  EXPECT_EQ(fences.watched(), std::vector<double>{2 * r});
}

TEST_F(Sheep, AWaitEndsWithAWanderPointWithin250OfHome) {
  int sheep = MakeSheep(100, 200);
  // The wait falls by 1/60 a step, so 0.05 lasts three steps: about 0.033 and 0.017 are left after
  // the first two, and the third brings it to 0.
  game::Set(sheep, kSlot_loop_timer, 0.05);
  game::Set(sheep, kSlot_beh_timer, 1000);
  Step(sheep, 2);
  EXPECT_EQ(Text(sheep, kSlot_state), "idle");
  Step(sheep);
  EXPECT_EQ(Text(sheep, kSlot_state), "lopen");
  // The wander point is random, so it is drawn many times. The distance is measured from the place
  // of creation, (100, 200), not from wherever the sheep has got to.
  for (int round = 0; round < 40; ++round) {
    SetState(sheep, "idle");
    game::Set(sheep, kSlot_loop_timer, 0);
    Step(sheep);
    ASSERT_EQ(Text(sheep, kSlot_state), "lopen");
    double d = std::hypot(game::Get(sheep, kSlot_xtarg) - 100, game::Get(sheep, kSlot_ytarg) - 200);
    EXPECT_LT(d, 250);
  }
}

TEST_F(Sheep, AWalkEndsAtItsPointAndItsWaitCountsDownInTheSameStep) {
  int sheep = MakeSheep(0, 0);
  int head = Head(sheep);
  double r = game::Get(sheep, kSlot_radius);
  SetState(sheep, "lopen");
  game::Set(sheep, kSlot_beh_timer, 1000);
  // Not quite there: it walks on and pulls its head towards the point.
  game::Set(sheep, kSlot_xtarg, 50 + r * 0.5);
  game::Set(sheep, kSlot_ytarg, 0);
  Step(sheep);
  EXPECT_EQ(Text(sheep, kSlot_state), "lopen");
  EXPECT_EQ(game::Get(sheep, kSlot_walk_speed), 0.1);
  EXPECT_NEAR(game::Get(head, kSlot_hspd), 0.1f, 1e-7);
  game::Set(sheep, kSlot_xtarg, 50 + r * 0.5 - 0.01);
  Step(sheep);
  EXPECT_EQ(Text(sheep, kSlot_state), "idle");
  // The new wait has already lost 1/60 when it is read, so adding that back recovers the value
  // drawn, between 0.05 and 0.1.
  double wait = game::Get(sheep, kSlot_loop_timer) + 1.0 / 60;
  EXPECT_TRUE(wait >= 0.05 && wait < 0.1) << wait;
}

TEST_F(Sheep, PanicQuickensTheFeetAndTheBleatsAndWearsOffInThreeSeconds) {
  int sheep = MakeSheep(0, 0);
  game::Set(sheep, kSlot_panic_timer, 3);
  game::Set(sheep, kSlot_loop_timer, 0.5);
  game::Set(sheep, kSlot_beh_timer, 1000);
  // With the feet at 0, the progress after one step is the rate itself: 0.1 in panic, against the
  // 0.05 of a calm sheep.
  for (int i = 0; i < 4; ++i) game::SetAt(sheep, kSlot_voet_lerp_t, i, 0);
  Step(sheep);
  EXPECT_EQ(game::Get(sheep, kSlot_stap_snelheid), 45);
  EXPECT_EQ(game::Get(sheep, kSlot_beh_timer), 997);
  EXPECT_DOUBLE_EQ(game::Get(sheep, kSlot_panic_timer), 3 - 1.0 / 60);
  EXPECT_DOUBLE_EQ(game::GetAt(sheep, kSlot_voet_lerp_t, 0), 0.1);
  // Together with the step above this makes 180, which at 1/60 each uses up the 3 seconds. The
  // subtractions may leave a rounding remainder, hence Above instead of an exact comparison with
  // 0.
  Step(sheep, 179);
  EXPECT_FALSE(game::Above(game::Get(sheep, kSlot_panic_timer), 0));
  Step(sheep);
  EXPECT_EQ(game::Get(sheep, kSlot_stap_snelheid), 30);
  // The bleat timer lost 3 in each of the 180 panic steps and 1 in the calm one after them: 1000 -
  // 540 - 1 = 459.
  EXPECT_EQ(game::Get(sheep, kSlot_beh_timer), 1000 - 180 * 3 - 1);
}

TEST_F(Sheep, ABleatJerksTheHeadUpAndSetsTheNextOne) {
  int sheep = MakeSheep(30, 40);
  int head = Head(sheep);
  // One step brings the timer from 1 to 0, which is when the sheep bleats and draws a new
  // interval.
  game::Set(sheep, kSlot_beh_timer, 1);
  Step(sheep);
  auto bleats = SoundsOf({67, 68, 69, 70});
  ASSERT_EQ(bleats.size(), 1u);
  EXPECT_EQ(bleats[0].gain, 0.03);
  EXPECT_TRUE(bleats[0].pitch >= 0.95 && bleats[0].pitch < 1.05);
  // The bleat sounds at the body's position, unlike the munching of an apple, which sounds at the
  // head.
  EXPECT_EQ(bleats[0].x, 30);
  EXPECT_EQ(bleats[0].y, 40);
  double next = game::Get(sheep, kSlot_beh_timer);
  EXPECT_TRUE(next >= 420 && next < 900) << next;
  // The jerk of 3.5, damped by this step's 0.9; the head hovers at its
  // height and the trot bob of a standing sheep adds nothing.
  EXPECT_NEAR(game::Get(head, kSlot_zspd), 3.15, 1e-9);
}

TEST_F(Sheep, FeetStepInDiagonalPairsOncePerStepKeepingTheSurplus) {
  int sheep = MakeSheep(0, 0);
  game::Set(sheep, kSlot_beh_timer, 1000);
  struct Case {
    double teller, speed;  // before the step; the rear node's speed along x
    double wantTeller, wantIndex;
  } cases[] = {{29, 2, 0.8, 1}, {59, 2, 30.8, 1}, {28, 2, 29.8, 0}};
  // The speed of 2 is damped to 1.8 before it is added. So 29 becomes 30.8, passes 30 and keeps
  // 0.8; 59 becomes 60.8 but takes off 30 just once; 28 reaches 29.8 and starts no step.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.teller);
    game::Set(sheep, kSlot_stap_teller, c.teller);
    game::Set(sheep, kSlot_stap_index, 0);
    game::Set(sheep, kSlot_hspd, c.speed);
    game::Set(Head(sheep), kSlot_hspd, 0);
    // Half-way values tell the outcomes apart: a foot that starts anew ends at 0.05 and a landed
    // one at 1, and neither can be mistaken for a foot left alone.
    for (int i = 0; i < 4; ++i) game::SetAt(sheep, kSlot_voet_lerp_t, i, 0.5);
    Step(sheep);
    EXPECT_NEAR(game::Get(sheep, kSlot_stap_teller), c.wantTeller, 1e-6);
    EXPECT_EQ(game::Get(sheep, kSlot_stap_index), c.wantIndex);
    if (c.wantIndex == 1) {
      // Legs 0 and 3 start their steps; their partners 2 and 1 count as landed.
      const double want[] = {0.05, 1, 1, 0.05};
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(game::GetAt(sheep, kSlot_voet_lerp_t, i), want[i], 1e-12) << i;
      // The new target lies 20 steps of travel ahead of the hip.
      EXPECT_NEAR(game::GetAt(sheep, kSlot_voet_x, 0), game::GetAt(sheep, kSlot_heup_x, 0) + 20 * 1.8, 1e-5);
    }
  }
}

TEST_F(Sheep, AWoollessSheepWalksToALyingAppleWithin300OfItsHead) {
  struct Case {
    double appleX, hanging, hasWol, holders;
    const char* want;
  } cases[] = {
      {50 + 299.9, 0, 0, 0, "appel lopen"}, {50 + 300, 0, 0, 0, "idle"}, {50 + 100, 1, 0, 0, "idle"},
      {50 + 100, 0, 1, 0, "idle"},          {50 + 100, 0, 1, 1, "appel lopen"},
  };
  // The head stands at x = 50, so the first two cases lie 299.9 and exactly 300 from it, and the
  // limit itself is out of reach. A woolly sheep ignores a lying apple but follows the same one
  // once it is held.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.appleX << " hanging " << c.hanging << " wool " << c.hasWol);
    int sheep = MakeSheep(0, 0);
    game::Set(sheep, kSlot_has_wol, c.hasWol);
    Quiet(sheep);
    int apple = Apple(c.appleX, 0, c.holders);
    if (c.hanging) game::Set(apple, kSlot_my_tree_top, Make(kObject_obj_tree_top, 0, 0));
    Step(sheep);
    EXPECT_EQ(Text(sheep, kSlot_state), c.want);
    if (std::string(c.want) == "appel lopen") { EXPECT_EQ(game::Get(sheep, kSlot_target_item), apple); }
    // Both go before the next case, as an apple left over could be picked as the target there.
    for (int id : {sheep, apple}) Destroy(id);
    DoAStep();
  }
}

TEST_F(Sheep, OfTwoApplesInReachTheOneVisitedLastIsChosen) {
  int sheep = MakeSheep(0, 0);
  game::Set(sheep, kSlot_has_wol, 0);
  game::Set(sheep, kSlot_loop_timer, 5);
  int near = Apple(60, 0), far = Apple(250, 0);
  std::vector<int> order = All(kObject_obj_apple);
  ASSERT_EQ(order.size(), 2u);
  Step(sheep);
  // The apples are 10 and 200 from the head, yet distance does not decide. Each apple in reach
  // replaces the one before it, so the last in visiting order stays.
  EXPECT_EQ(game::Get(sheep, kSlot_target_item), order.back());
  EXPECT_TRUE(order.back() == near || order.back() == far);
}

TEST_F(Sheep, AnAppleWalkEndsAtTheAppleAtFourHundredOrWhenPutDownHomeWhereItStands) {
  struct Case {
    double appleX, hasWol, holders;
    const char* want;
  } cases[] = {
      {50 + 19.9, 0, 0, "appel eten"}, {50 + 20, 0, 0, "appel lopen"}, {50 + 399.9, 1, 1, "appel lopen"},
      {50 + 400, 1, 1, "idle"},         {50 + 100, 1, 0, "idle"},        {50 + 10, 1, 1, "appel lopen"},
  };
  // Distances are from the head at x = 50: below 20 a woolless sheep starts to eat, and at 400 the
  // walk is given up. A woolly sheep never turns to eating here, even at 10, and stops as soon as
  // nobody holds the apple.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.appleX << " wool " << c.hasWol << " held " << c.holders);
    int sheep = MakeSheep(0, 0);
    // A home far from the sheep makes the move visible: it stays at -500 while the walk goes on
    // and becomes the sheep's own x of 0 when the walk ends.
    game::SetBuiltin(sheep, g_VAR_xstart, -500);
    game::Set(sheep, kSlot_has_wol, c.hasWol);
    Quiet(sheep);
    int apple = Apple(c.appleX, 0, c.holders);
    SetState(sheep, "appel lopen");
    game::Set(sheep, kSlot_target_item, apple);
    Step(sheep);
    EXPECT_EQ(Text(sheep, kSlot_state), c.want);
    bool walking = std::string(c.want) == "appel lopen";
    EXPECT_EQ(game::GetBuiltin(sheep, g_VAR_xstart), walking ? -500 : 0);
    if (walking) { EXPECT_EQ(game::Get(sheep, kSlot_walk_speed), 0.3); }
    for (int id : {sheep, apple}) Destroy(id);
    DoAStep();
  }
}

TEST_F(Sheep, AWalkToAnAppleThatIsGoneEndsWithHomeWhereTheSheepStands) {
  int sheep = MakeSheep(70, 0);
  SetState(sheep, "appel lopen");
  // This id belongs to no instance, so the step has to notice that before it reads the apple's
  // position.
  game::Set(sheep, kSlot_target_item, 123456789);
  game::Set(sheep, kSlot_loop_timer, 5);
  Step(sheep);
  EXPECT_EQ(Text(sheep, kSlot_state), "idle");
  EXPECT_EQ(game::GetBuiltin(sheep, g_VAR_xstart), 70);
}

TEST_F(Sheep, EatingTakesSixtyOneStepsAndGrowsTheWoolOnlyIfTheAppleIsStillThere) {
  // From the head at x = 50 the apple ends up 10 or 25 away. The first is within the eating reach
  // of 20, the second is not.
  for (double moveTo : {60.0, 75.0}) {
    SCOPED_TRACE(moveTo);
    int sheep = MakeSheep(0, 0);
    game::Set(sheep, kSlot_has_wol, 0);
    Quiet(sheep);
    int apple = Apple(60, 0);
    SetState(sheep, "appel eten");
    game::Set(sheep, kSlot_target_item, apple);
    game::Set(sheep, kSlot_eet_timer, 0);
    game::SetBuiltin(sheep, g_VAR_xstart, -300);
    // The timer gains 1 a step and the meal ends in the step after it has reached 60, hence 60
    // steps here and one more below.
    Step(sheep, 60);
    EXPECT_EQ(Text(sheep, kSlot_state), "appel eten");
    EXPECT_EQ(game::Get(sheep, kSlot_eet_timer), 60);
    // The apple is moved just before the deciding step, which shows that its place is tested again
    // at the end of the meal and not just at the start.
    Place(apple, moveTo, 0, 8);
    sounds_->clear();
    Step(sheep);
    bool eaten = moveTo < 70;
    EXPECT_EQ(game::GetBuiltin(sheep, g_VAR_xstart), 0);
    EXPECT_EQ(game::Get(sheep, kSlot_eet_timer), 0);
    EXPECT_EQ(game::Get(sheep, kSlot_has_wol), eaten ? 1 : 0);
    EXPECT_EQ(Alive(apple), !eaten);
    auto munch = SoundsOf({78, 79});
    ASSERT_EQ(munch.size(), eaten ? 1u : 0u);
    if (eaten) {
      EXPECT_EQ(munch[0].gain, 0.25);
      EXPECT_TRUE(munch[0].pitch >= 0.9 && munch[0].pitch < 1.1);
      EXPECT_EQ(munch[0].x, 50);
    }
    // The search runs in the same step: a woolless sheep may turn to the
    // apple left lying, but never eats without the 61 steps.
    EXPECT_NE(Text(sheep, kSlot_state), "appel eten");
    Destroy(sheep);
    if (!eaten) Destroy(apple);
    DoAStep();
  }
}

TEST_F(Sheep, TheWoolEasesTowardsItsFullOrShornSize) {
  int sheep = MakeSheep(0, 0);
  game::Set(sheep, kSlot_beh_timer, 1000);
  game::Set(sheep, kSlot_loop_timer, 50);
  Step(sheep, 10);
  // Each step closes a twentieth of the gap to the target, 1.14 with wool and 0.7 without. From 0
  // the first step gives 0.057 and ten give about 0.457.
  EXPECT_NEAR(game::Get(sheep, kSlot_wol_scale), 1.14 * (1 - std::pow(0.95, 10)), 1e-12);
  game::Set(sheep, kSlot_has_wol, 0);
  double from = game::Get(sheep, kSlot_wol_scale);
  // The scale is still below 0.7 here, so losing the wool makes it rise, from about 0.457 to about
  // 0.613.
  Step(sheep, 20);
  EXPECT_NEAR(game::Get(sheep, kSlot_wol_scale), 0.7 + (from - 0.7) * std::pow(0.95, 20), 1e-12);
}

TEST_F(Sheep, ThePenRuleMovesTheHomeTowardsThePensCentreOnce) {
  game::Set(kWorld, kSlot_sheep_check_x, 1000);
  game::Set(kWorld, kSlot_sheep_check_y, 0);
  game::Set(kWorld, kSlot_sheep_check_radius, 200);
  // The first sheep stands exactly 200 from the centre, which does not count as inside; the
  // second, at 199.9, does.
  int outside = MakeSheep(800, 0);
  int inside = MakeSheep(800.1, 0);
  for (int s : {outside, inside}) {
    game::Set(s, kSlot_loop_timer, 50);
    game::Set(s, kSlot_beh_timer, 1000);
    Step(s);
  }
  EXPECT_EQ(game::Get(outside, kSlot_set_start_pos_in_pen), 0);
  EXPECT_EQ(game::GetBuiltin(outside, g_VAR_xstart), 800);
  EXPECT_EQ(game::Get(inside, kSlot_set_start_pos_in_pen), 1);
  // The home moves 0.6 of the way to the centre: 800.1 + 119.94 = 920.04.
  EXPECT_NEAR(game::GetBuiltin(inside, g_VAR_xstart), 800.1 + 199.9 * 0.6, 1e-4);
  // The sheep is moved within the pen to show that the flag stops a second shift. Working the home
  // out again from x = 950 would give 980.
  Place(inside, 950, 30, game::Get(inside, kSlot_z));
  Step(inside);
  EXPECT_NEAR(game::GetBuiltin(inside, g_VAR_xstart), 800.1 + 199.9 * 0.6, 1e-4);
}

TEST_F(Sheep, ASheepBehindAFenceLooksForApplesOnlyOnceAPieceNearItIsGone) {
  auto piece = [&](double x, double y, double nx, double ny) {
    int hek = Make(kObject_obj_hek, x, y);
    Place(hek, x, y, 0);
    int post = Make(kObject_obj_paaltje, nx, ny);
    Place(post, nx, ny, 0);
    // A fence piece is a span from its own position to the post in kSlot_next, and its distance is
    // taken at the middle between them. The limit of 200 is exclusive, so just the first piece is
    // recorded.
    game::Set(hek, kSlot_next, post);
    return hek;
  };
  // Middles at 199.9 and 200 from the sheep.
  int nearPiece = piece(149.9, 0, 249.9, 0);
  piece(0, 150, 0, 250);
  int sheep = MakeSheep(0, 0);
  game::Set(sheep, kSlot_chase_if_hekjes_destroyed, 1);
  game::Set(sheep, kSlot_has_wol, 0);
  game::Set(sheep, kSlot_loop_timer, 50);
  game::Set(sheep, kSlot_beh_timer, 1000);
  // The apple lies 50 from the head of a woolless sheep, so nothing but the fence rule keeps the
  // sheep from going to it.
  Apple(100, 0);
  // The nearby pieces are recorded in the sixth step, not at creation, so five steps must still
  // leave the count at 0.
  Step(sheep, 5);
  EXPECT_EQ(game::Get(sheep, kSlot_start_hekjes_count), 0);
  Step(sheep);
  ASSERT_EQ(game::Get(sheep, kSlot_start_hekjes_count), 1);
  EXPECT_EQ(game::GetAt(sheep, kSlot_start_hekjes, 0), nearPiece);
  Step(sheep, 20);
  EXPECT_EQ(Text(sheep, kSlot_state), "idle");
  EXPECT_EQ(game::Get(sheep, kSlot_start_hekjes_count), 1);
  // The sheep still has this id in its list, and it is the disappearance of that recorded instance
  // that sets it free.
  Destroy(nearPiece);
  DoAStep();
  Step(sheep);
  EXPECT_EQ(Text(sheep, kSlot_state), "appel lopen");
}

}  // namespace

namespace {

using namespace gametest;
using game::kNoone;
using game::kWorld;

class SheepPen : public NatureRoom {
 protected:
  void SetUp() override {
    // The base set-up runs first, so the flags cleared below stay at 0 and a goal found met later
    // was met by the test itself.
    NatureRoom::SetUp();
    for (int flag : {kSlot_sheep_pen_completed, kSlot_skelter_completed, kSlot_house_completed,
                     kSlot_orchard_completed})
      game::Set(kWorld, flag, 0);
  }
};

// Three woolly sheep follow an apple a character carries into the pen
// (centre (1160, 29), radius 400) and the goal is met.
TEST_F(SheepPen, ThreeSheepLedInWithACarriedAppleMeetThePenGoal) {
  int sheep[3];
  // The pen's edge lies at x = 760 on this side, so sheep at 650 start outside. Their heads, 50
  // further on, have the apple well within 300.
  for (int i = 0; i < 3; ++i) sheep[i] = MakeSheep(650, -60 + 60 * i);
  int apple = Make(kObject_obj_apple, 770, 0);
  game::Set(apple, kSlot_my_tree_top, kNoone);
  game::Set(apple, kSlot_pick_up_count, 1);
  double ax = 770;
  int metAt = -1;
  for (int step = 0; step < 800 && metAt < 0; ++step) {
    // At 1.5 a step the apple needs 260 steps from 770 to the centre, then waits there. The rest
    // of the 800 steps lets the sheep catch up.
    ax = std::min(ax + 1.5, 1160.0);
    // The apple is put back in place before each step, so the room's own physics cannot carry it
    // off its path.
    Place(apple, ax, 29, 30);
    DoAStep();
    // The world's end step checks the goals after the sheep have moved.
    game::Script(osl_Script_check_goals, Instance_Find(world_), Self(), {});
    if (game::Get(kWorld, kSlot_sheep_pen_completed) == 1) metAt = step;
  }
  ASSERT_GE(metAt, 0);
  // A sheep that came in at the last step takes its new home in the next.
  DoAStep();
  for (int s : sheep) {
    EXPECT_LT(std::hypot(game::X(s) - 1160, game::Y(s) - 29), 400);
    // Each walked in from outside, so its home moved into the pen.
    EXPECT_EQ(Text(s, kSlot_state), "appel lopen");
    EXPECT_EQ(game::Get(s, kSlot_set_start_pos_in_pen), 1);
    EXPECT_EQ(game::Get(s, kSlot_has_wol), 1);
  }
  EXPECT_TRUE(Alive(apple));
  // Put down, the apple no longer leads them: they wander about the pen.
  game::Set(apple, kSlot_pick_up_count, 0);
  DoAStep();
  // Once its walk ends a sheep may be waiting or already wandering, so the test rules out the
  // apple walk instead of naming one state.
  for (int s : sheep) EXPECT_NE(Text(s, kSlot_state), "appel lopen");
}

}  // namespace
