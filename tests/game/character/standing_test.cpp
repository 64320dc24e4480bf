// standing_test.cpp -- landing on things (the nearest support under the
// feet over beams, fence pieces, balls, tyres and posts, with the seats,
// sheep, sounds and the tyre's bounce) and standing on a beam (the weight
// on both ends, the feet on top or on the pedals, stepping along it onto
// fixed foot places, and the rest above it).
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/game/character/character_room.h"
#include "tests/game/sound_log.h"

namespace {

using namespace gametest;
using game::Vec3;

class Standing : public CharacterRoom {
 protected:
  void SetUp() override {
    CharacterRoom::SetUp();
    MakePlayer(100, 100);
    Place(man_, {100, 100, 100});
  }
  // A standable beam from a to b of the radius, its leading end.
  static int StandBeam(Vec3 a, Vec3 b, double radius = 4, int object = kObject_obj_capsule) {
    int end = Beam(a, b, radius);
    if (object != kObject_obj_capsule) {
      int ander = game::Get(end, kSlot_ander);
      end = Node(object, a.x, a.y, a.z, 10, radius);
      game::Set(end, kSlot_ander, ander);
    }
    double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    for (auto [slot, v] : {std::pair{kSlot_is_capsule, 1.0}, {kSlot_standable, 1.0}, {kSlot_leader, 1.0},
                           {kSlot_length, length}, {kSlot_min_sta_t, 0.0}, {kSlot_max_sta_t, 1.0},
                           {kSlot_sta_radius, radius}, {kSlot_sta_z_offset, 0.0}, {kSlot_allowed_sta_t_count, 0.0}})
      game::Set(end, slot, v);
    return end;
  }
  // A standable ball or post of the object at p.
  static int Top(int object, Vec3 p, double radius) {
    int top = Node(object, p.x, p.y, p.z, 10, radius);
    game::Set(top, kSlot_standable, 1);
    game::Set(top, kSlot_is_capsule, 0);
    return top;
  }
  void Land() { game::Script(osl_Script_man_spring_op_iets, Instance_Find(man_), Instance_Find(man_), {}); }
  // One body step of the character, as its own Step runs it.
  void BodyStep() { QXOSL_event_object(Instance_Find(man_), Instance_Find(man_), kObject_man_parent, 3, 0); }
  double M(int slot) const { return game::Get(man_, slot); }
};

TEST_F(Standing, TheNearestSupportUnderTheFeetIsLandedOn) {
  // The body at (100, 100, 100) with radius 16: a beam of radius 4 counts
  // while its axis lies within 24 of the probe 36 below the body.
  enum Kind { kBeam, kHeldBeam, kTrailingEnd, kOutOfRange, kBall, kPost, kNone };
  struct Case {
    const char* what;
    Kind kind;
    double axisZ;   // height of the beam's axis under the body
    bool landed;
    double t;
  } cases[] = {
      {"a beam 23.9 below the probe", kBeam, 100 - 36 - 23.9, true, 0.5},
      {"a beam 24 below the probe is out of reach", kBeam, 100 - 36 - 24, false, 0},
      {"a beam the character holds", kHeldBeam, 64, false, 0},
      {"a beam seen from its trailing end only", kTrailingEnd, 64, false, 0},
      {"a place outside the standing range: a farther ball wins", kOutOfRange, 64, true, 0},
      {"a post top", kPost, 0, true, 0},
      {"nothing in reach", kNone, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::Set(man_, kSlot_staat_op, game::kNoone);
    game::Set(man_, kSlot_stond_op, game::kNoone);
    game::Set(man_, kSlot_item, game::kNoone);
    int expected = game::kNoone;
    std::vector<int> made;
    if (c.kind == kBeam || c.kind == kHeldBeam || c.kind == kTrailingEnd || c.kind == kOutOfRange) {
      int beam = StandBeam({50, 100, c.axisZ}, {150, 100, c.axisZ});
      made = {beam, static_cast<int>(game::Get(beam, kSlot_ander))};
      expected = beam;
      if (c.kind == kHeldBeam) game::Set(man_, kSlot_item, game::Get(beam, kSlot_ander));
      if (c.kind == kTrailingEnd) game::Set(beam, kSlot_leader, 0);
      if (c.kind == kOutOfRange) {
        game::Set(beam, kSlot_max_sta_t, 0.4);
        // A ball whose top point lies 20 from the body: farther than the beam.
        int ball = Top(kObject_obj_ball, {100, 100, 100 - 20 - 5 - 32}, 5);
        made.push_back(ball);
        expected = ball;
      }
      if (c.kind == kHeldBeam || c.kind == kTrailingEnd) expected = game::kNoone;
    } else if (c.kind == kPost) {
      int post = Top(kObject_obj_cylinder, {103, 100, 100 - 6 - 32}, 6);
      made = {post};
      expected = post;
    }
    if (!c.landed) expected = game::kNoone;
    Land();
    EXPECT_EQ(M(kSlot_staat_op), expected);
    if (c.landed) {
      EXPECT_EQ(M(kSlot_stond_op), expected);
      EXPECT_NEAR(M(kSlot_sta_t), c.t, 1e-9);
      EXPECT_NEAR(game::GetAt(man_, kSlot_voet_t, 0), c.t, 1e-9);
      EXPECT_NEAR(game::GetAt(man_, kSlot_voet_t, 1), c.t, 1e-9);
    }
    for (int id : made) game::Set(id, kSlot_standable, 0);  // out of the next rows' way
  }
}

TEST_F(Standing, LandingPlaysOutBySupport) {
  enum Kind { kBeam, kNeighbourOnBeam, kSheep, kKart, kCart, kTyre, kBall };
  struct Case {
    const char* what;
    Kind kind;
    std::vector<double> sounds;  // the assets one of which plays
    double gain;
    double staT, staKant;
  } cases[] = {
      {"a beam: the player's landing sound", kBeam, {6, 7, 8}, 1, 0.5, 1},
      {"the neighbour lands silently", kNeighbourOnBeam, {}, 0, 0.5, 1},
      {"a sheep is startled, with no sound", kSheep, {}, 0, 0.5, -1},
      {"the go-kart's seat", kKart, {82, 83, 84, 85}, 0.1, 0.2, 1},
      {"the cart's seat", kCart, {82, 83, 84, 85}, 0.1, 0, 1},
      {"a tyre bounces the character off", kTyre, {97, 98}, 0.1, 0, 1},
      {"a ball takes the character's momentum", kBall, {}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int character = man_;
    if (c.kind == kNeighbourOnBeam) {
      // Any character but the player's lands silently.
      character = Character(kObject_man_parent, 100, 100);
      Place(character, {100, 100, 100});
    }
    int head = HeadOf(character);
    for (int id : {character, head}) {
      game::Set(id, kSlot_hspd, 2);
      game::Set(id, kSlot_vspd, 0);
      game::Set(id, kSlot_zspd, -4);
    }
    game::Set(character, kSlot_angle, c.kind == kSheep ? 180 : 0);  // facing back along the sheep
    game::Set(character, kSlot_staat_op, game::kNoone);
    game::Set(character, kSlot_stond_op, game::kNoone);
    game::Set(character, kSlot_stap_teller, 9);
    int support = -1;
    switch (c.kind) {
      case kBeam:
      case kNeighbourOnBeam: support = StandBeam({50, 100, 52}, {150, 100, 52}); break;
      case kSheep: support = StandBeam({50, 100, 52}, {150, 100, 52}, 4, kObject_obj_schaap); break;
      case kKart: support = StandBeam({50, 100, 52}, {150, 100, 52}, 4, kObject_obj_skelter); break;
      case kCart: support = StandBeam({50, 100, 52}, {150, 100, 52}, 4, kObject_obj_karretje); break;
      case kTyre: support = Top(kObject_obj_autoband, {100, 100, 100 - 10 - 16}, 10); break;
      case kBall: support = Top(kObject_obj_ball, {100, 100, 100 - 10 - 32}, 10); break;
    }
    if (c.kind == kTyre) game::Set(support, kSlot_wobble, 0);
    SoundLog sounds;
    game::Script(osl_Script_man_spring_op_iets, Instance_Find(character), Instance_Find(character), {});
    ASSERT_EQ(sounds.requests().size(), c.sounds.size() ? 1u : 0u);
    if (!c.sounds.empty()) {
      const SoundRequest& s = sounds.requests()[0];
      EXPECT_NE(std::find(c.sounds.begin(), c.sounds.end(), s.asset), c.sounds.end()) << s.asset;
      EXPECT_NEAR(s.gain, c.gain, 1e-12);
    }
    EXPECT_NEAR(game::Get(character, kSlot_sta_t), c.staT, 1e-9);
    EXPECT_EQ(game::Get(character, kSlot_sta_kant), c.staKant);
    EXPECT_EQ(game::Get(character, kSlot_stap_teller), 0);
    EXPECT_EQ(game::Get(character, kSlot_stond_op), c.kind == kTyre ? game::kNoone : support);
    if (c.kind == kSheep) {
      EXPECT_EQ(game::Get(support, kSlot_panic_timer), 3);
      EXPECT_EQ(game::Get(support, kSlot_loop_timer), 0.5);
      QXRValue state;
      game::GetValueAt(support, kSlot_state, ARRAY_INDEX_NONE, &state);
      EXPECT_STREQ(QXGetString(&state, 0), "idle");
    }
    if (c.kind == kTyre) {
      // Up at 13, pushed 1.5 times its speed plus one unit along its heading.
      EXPECT_EQ(game::Get(character, kSlot_staat_op), game::kNoone);
      for (int id : {character, head}) {
        EXPECT_EQ(game::Get(id, kSlot_zspd), 13);
        EXPECT_NEAR(game::Get(id, kSlot_hspd), 4.5, 1e-6);
      }
      EXPECT_EQ(game::Get(support, kSlot_wobble), 5);
      EXPECT_EQ(game::Get(support, kSlot_zspd), 3);
      EXPECT_NEAR(game::Get(support, kSlot_hspd), 2, 1e-12);
    }
    if (c.kind == kBall) ExpectVelocity(support, {2, 0, -4});
    game::Set(support, kSlot_standable, 0);
  }
}

TEST_F(Standing, OnABeamTheWeightGoesToBothEndsByNearness) {
  int beam = StandBeam({0, 100, 20}, {200, 100, 20});
  int ander = game::Get(beam, kSlot_ander);
  game::Set(man_, kSlot_staat_op, beam);
  game::Set(man_, kSlot_sta_t, 0.25);
  Place(man_, {50, 100, 73});
  BodyStep();
  EXPECT_NEAR(game::Get(beam, kSlot_zspd), -0.375, 1e-12);
  EXPECT_NEAR(game::Get(ander, kSlot_zspd), -0.125, 1e-12);
  // Facing along the beam towards its far end, feet on its top at their
  // places, spread two thirds of the standing radius to either side.
  EXPECT_NEAR(M(kSlot_sta_dir), 0, 1e-4);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(game::GetAt(man_, kSlot_voet_z, i), 24, 1e-9);
    EXPECT_NEAR(game::GetAt(man_, kSlot_voet_y, i), 100 - (2 * i - 1) * 0.66 * 4, 1e-4);
  }
}

TEST_F(Standing, ABodyAheadOfItsPlaceGathersItsFirstStrideInTheThirdStep) {
  // Beam of length 150 along x; the body held 0.5 ahead of its place along
  // it gathers 15, 14.25, 13.54 towards the stride of 33.
  int beam = StandBeam({0, 100, 20}, {150, 100, 20});
  game::Set(man_, kSlot_staat_op, beam);
  game::Set(man_, kSlot_sta_t, 0.25);
  std::vector<double> gathered;
  for (int step = 0; step < 3; ++step) {
    // The point 30 below the body projects onto the beam at 0.75.
    Place(man_, {150 * 0.75, 100, 20 + 30});
    Stop();
    BodyStep();
    gathered.push_back(M(kSlot_stap_teller));
  }
  ASSERT_EQ(gathered.size(), 3u);
  EXPECT_NEAR(gathered[0], 15, 1e-9);
  EXPECT_NEAR(gathered[1], 29.25, 1e-9);
  EXPECT_NEAR(gathered[2], 15 + 14.25 + 13.5375 - 33, 1e-9);
  EXPECT_EQ(M(kSlot_stap_index), 1);
  // The foot reaches three times the lag ahead, here past the far end.
  EXPECT_EQ(game::GetAt(man_, kSlot_voet_t, 0), 1);
  EXPECT_EQ(game::GetAt(man_, kSlot_voet_lerp_t, 0), 0.1);  // lifted, and one tenth on
  EXPECT_EQ(game::GetAt(man_, kSlot_voet_lerp_t, 1), 1);    // the other foot planted
}

TEST_F(Standing, AStridingFootGoesToItsPlaceOrTheNearestFixedOne) {
  struct Case {
    const char* what;
    std::vector<double> places;  // the beam's fixed foot places
    double computed;             // where the stride would put the foot
    double foot;
  } cases[] = {
      {"anywhere in the range", {}, 0.375, 0.375},
      {"between two equally near places the first", {0.25, 0.5, 0.75}, 0.375, 0.25},
      {"the nearer place", {0.25, 0.5, 0.75}, 0.4, 0.5},
      {"within the standing range", {}, 1.3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int beam = StandBeam({0, 100, 20}, {150, 100, 20});
    game::Set(beam, kSlot_allowed_sta_t_count, c.places.size());
    for (size_t j = 0; j < c.places.size(); ++j) game::SetAt(beam, kSlot_allowed_sta_t, j, c.places[j]);
    game::Set(man_, kSlot_staat_op, beam);
    game::Set(man_, kSlot_stap_index, 0);
    // One more unit of walk strides. The body stands over the middle of the
    // beam, and its place starts where, eased a twentieth towards the
    // middle, it plus three times its lag lands on `computed`.
    game::Set(man_, kSlot_stap_teller, 32.99);
    double p = 0.5, start = (2.9 * p - c.computed) / 1.9;
    game::Set(man_, kSlot_sta_t, start);
    Place(man_, {150 * p, 100, 20 + 30});
    Stop();
    BodyStep();
    ASSERT_EQ(M(kSlot_stap_index), 1);
    EXPECT_NEAR(game::GetAt(man_, kSlot_voet_t, 0), c.foot, 1e-9);
    game::Set(beam, kSlot_standable, 0);
  }
}

TEST_F(Standing, TheRestAboveABeamFollowsItsSlopeAndTheCartTakesNoSteps) {
  struct Case {
    const char* what;
    int object;
    Vec3 far;
    double restX, restZ;  // where the stance point lies, at place 0
  } cases[] = {
      // Level: straight up by radius + 2.25 draw radii.
      {"a level beam", kObject_obj_capsule, {200, 100, 20}, 0, 20 + 4 + 2.25 * 20},
      // Rising 45 degrees towards the far end: back by r sin 45, up r cos 45.
      {"a beam rising at 45 degrees", kObject_obj_capsule, {200, 100, 220}, -24 * std::sqrt(0.5),
       20 + 24 * std::sqrt(0.5) + 25},
      {"the cart", kObject_obj_karretje, {200, 100, 20}, 0, 20 + 4 + 2.25 * 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int beam = StandBeam({0, 100, 20}, c.far, 4, c.object);
    game::Set(man_, kSlot_staat_op, beam);
    game::Set(man_, kSlot_sta_t, 0);
    game::Set(man_, kSlot_stap_teller, 0);
    // The body sitting on the stance point: the pull of the support stage
    // leaves it alone, so its velocity shows only gravity, sway and wobble.
    Place(man_, {c.restX, 100, c.restZ});
    Stop();
    double index = M(kSlot_stap_index);
    BodyStep();
    EXPECT_NEAR(M(kSlot_zspd), (0 + 0.5) * 0.9, 1e-6);
    if (c.object == kObject_obj_karretje) {
      EXPECT_EQ(M(kSlot_sta_t), 0);
      EXPECT_EQ(M(kSlot_stap_index), index);
      EXPECT_EQ(M(kSlot_stap_teller), 0);
    }
    game::Set(beam, kSlot_standable, 0);
  }
}

TEST_F(Standing, OnTheGoKartTheFeetStandOnThePedals) {
  int kart = StandBeam({100, 100, 20}, {200, 100, 20}, 4, kObject_obj_skelter);
  for (int i = 0; i < 2; ++i) {
    game::SetAt(kart, kSlot_trapper_x, i, 120 + i);
    game::SetAt(kart, kSlot_trapper_y, i, 90 + 20 * i);
    game::SetAt(kart, kSlot_trapper_z, i, 10);
  }
  for (int slot : {kSlot_rij_angle, kSlot_stuur_x, kSlot_stuur_y, kSlot_stuur_z}) game::Set(kart, slot, 0);
  game::Set(man_, kSlot_staat_op, kart);
  game::Set(man_, kSlot_sta_t, 0.2);
  BodyStep();
  EXPECT_EQ(M(kSlot_sta_t), 0.15);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(game::GetAt(man_, kSlot_voet_x, i), 120 + i, 1e-9);
    EXPECT_NEAR(game::GetAt(man_, kSlot_voet_y, i), 90 + 20 * i, 1e-9);
    EXPECT_NEAR(game::GetAt(man_, kSlot_voet_z, i), 10, 1e-9);
  }
  // The weight of the first step still goes by the landing place.
  EXPECT_NEAR(game::Get(kart, kSlot_zspd), -0.4, 1e-12);
}

TEST_F(Standing, ABeamWithBothEndsOnOnePointKeepsEverythingFinite) {
  int beam = StandBeam({100, 100, 20}, {100, 100, 20});
  game::Set(man_, kSlot_staat_op, beam);
  game::Set(man_, kSlot_sta_t, 0.5);
  for (int step = 0; step < 5; ++step) BodyStep();
  for (int slot : {kSlot_sta_t, kSlot_hspd, kSlot_vspd, kSlot_zspd, kSlot_stap_teller})
    EXPECT_TRUE(std::isfinite(M(slot))) << slot;
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(std::isfinite(game::GetAt(man_, kSlot_voet_x, i)));
    EXPECT_TRUE(std::isfinite(game::GetAt(man_, kSlot_voet_z, i)));
  }
}

TEST_F(Standing, AFallingBodyComesToRestOnWhatItLandsOn) {
  enum Kind { kFlatBeam, kTiltedBeam, kItem, kShoulders };
  struct Case {
    const char* what;
    Kind kind;
    double dropZ;
  } cases[] = {
      // The stance: the beam's axis, lifted by its radius and a draw radius
      // along its upward normal, and 1.25 draw radii more.
      {"a beam lying on the ground", kFlatBeam, 60},
      {"a beam tilted at 30 degrees", kTiltedBeam, 80},
      // The stance: the item's top and 2.5 draw radii.
      {"an item", kItem, 70},
      {"the other character's shoulders", kShoulders, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(man_, {40, 100, c.dropZ});
    Stop();
    game::Set(man_, kSlot_zspd, -1);
    for (auto [slot, v] : {std::pair{kSlot_staat_op, -4.0}, {kSlot_stond_op, -4.0}, {kSlot_on_ground, 0.0},
                           {kSlot_op_schouders, 0.0}, {kSlot_item, -4.0}})
      game::Set(man_, slot, v);
    int support = game::kNoone, carrier = game::kNoone;
    switch (c.kind) {
      case kFlatBeam: support = StandBeam({0, 100, 4}, {100, 100, 4}); break;
      case kTiltedBeam: support = StandBeam({0, 100, 4}, {100 * std::cos(M_PI / 6), 100, 4 + 50}); break;
      case kItem:
        support = Top(kObject_obj_ball, {40, 100, 10}, 10);
        game::Set(support, kSlot_sta_radius, 10);
        game::Set(support, kSlot_sta_z_offset, 0);
        break;
      case kShoulders:
        // The neighbour, with the body both characters share.
        carrier = Make(kObject_buurman, 40, 100);
        QXOSL_event_object(Instance_Find(carrier), Instance_Find(carrier), kObject_man_parent, 0, 0);
        game::Set(carrier, kSlot_camera, camera_);
        Place(carrier, {40, 100, 40});
        game::Set(carrier, kSlot_on_ground, 1);
        game::Script(osl_Script_man_pick_up, Instance_Find(carrier), Instance_Find(carrier), {double(man_)});
        break;
    }
    for (int frame = 0; frame < 200; ++frame) {
      BodyStep();
      if (carrier > 0) QXOSL_event_object(Instance_Find(carrier), Instance_Find(carrier), kObject_man_parent, 3, 0);
      for (int id : {man_, head_, carrier, carrier > 0 ? HeadOf(carrier) : -1})
        if (id > 0) QXOSL_event_object(Instance_Find(id), Instance_Find(id), id == man_ || id == carrier ? kObject_man_parent : kObject_obj_moveable, 3, 2);
    }
    EXPECT_EQ(M(kSlot_staat_op), support);
    EXPECT_EQ(M(kSlot_on_ground), 0);
    EXPECT_EQ(M(kSlot_op_schouders), c.kind == kShoulders);
    // On a support the body rests a little below its stance: the pull of
    // 0.02 holds up the share of the cancelled gravity that the damping of
    // 0.9 takes off, (0.5 / 0.9 - 0.5) / 0.02 = 2.8, less the head's lift.
    double z = M(kSlot_z), t = M(kSlot_sta_t), sag = 2.5;
    switch (c.kind) {
      case kFlatBeam: EXPECT_NEAR(z, 4 + 24 + 25 - sag, 1); break;
      case kTiltedBeam: EXPECT_NEAR(z, 4 + 50 * t + 24 * std::cos(M_PI / 6) + 25 - sag, 1); break;
      case kItem: EXPECT_NEAR(z, 10 + 10 + 2.5 * 20 - sag, 1); break;
      case kShoulders:
        // No support and no ground of its own: the feet stand on the
        // carrier's shoulders (as the carrier's last step left them), half a
        // draw radius up.
        for (int i = 0; i < 2; ++i)
          EXPECT_NEAR(game::GetAt(man_, kSlot_voet_z, i),
                      game::GetAt(carrier, kSlot_schouder_z, i) + game::Get(carrier, kSlot_up_z) * 10, 1);
        break;
    }
    if (support > 0) game::Set(support, kSlot_standable, 0);
    if (carrier > 0) {
      game::Script(osl_Script_man_let_go, Instance_Find(carrier), Instance_Find(carrier), {});
      game::SetBuiltin(carrier, g_VAR_x, 5000);
    }
  }
}

}  // namespace
