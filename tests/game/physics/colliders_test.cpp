// colliders_test.cpp -- beams, posts and balls stepped through the real
// frame loop: a beam's two ends paired and held at their length, joints
// tightening, the registry kept by Create and Destroy, posts switching
// their collisions with the player's distance, and the one collision pass
// per kind and step.
#include <cmath>

#include "engine/app/frame_loop.h"
#include "tests/game/game_room.h"

namespace {

using namespace gametest;
using game::kNoone;
using game::kWorld;

class Colliders : public GameRoom {
 protected:
  // A body that draws through the kit: it draws with the fixture's camera,
  // and so does a beam's other end, which its Create makes.
  int Drawn(int object, double x, double y) {
    int id = Make(object, x, y);
    game::Set(id, kSlot_camera, camera_);
    if (object == kObject_obj_capsule) game::Set(game::Ander(id), kSlot_camera, camera_);
    return id;
  }
  static std::vector<double> List(int slot, int countSlot) {
    std::vector<double> out;
    for (int i = 0; i < static_cast<int>(game::Get(kWorld, countSlot)); ++i) out.push_back(game::GetAt(kWorld, slot, i));
    return out;
  }
  void Destroy(int id) {
    QXRValue target(static_cast<double>(id));
    QXRValue* args[] = {&target};
    QXOSL_instance_destroy(Self(), Self(), 1, args);
  }
  static double Distance(int a, int b) {
    game::Vec3 p = game::NodePos(a), q = game::NodePos(b);
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
  }
  static std::vector<double> Ids(std::initializer_list<int> ids) { return std::vector<double>(ids.begin(), ids.end()); }
};

TEST_F(Colliders, ABeamsOtherEndIsPlacedAlongItsDirectionOneStepAfterCreation) {
  struct Case {
    const char* what;
    double length, setAnderPos, groundZ;
  };
  for (Case c : {Case{"plain", 150, 1, 0}, Case{"longer", 300, 1, 7}, Case{"placed by its maker", 150, 0, 0}}) {
    SCOPED_TRACE(c.what);
    int beam = Drawn(kObject_obj_capsule, 100, 200);
    int end = game::Ander(beam);
    ASSERT_NE(end, beam);
    EXPECT_EQ(game::X(end), 100);
    EXPECT_EQ(game::Get(end, kSlot_ander), beam);
    EXPECT_EQ(game::Get(beam, kSlot_leader), 1);
    EXPECT_EQ(game::Get(end, kSlot_leader), 0);
    EXPECT_EQ(game::Get(end, kSlot_bring_parent), beam);
    EXPECT_EQ(game::Get(end, kSlot_radius), 4);
    EXPECT_EQ(game::Get(beam, kSlot_sta_radius), -1);
    // What a derived Create would set in the same step; static keeps the
    // spring and the fall out of the placing.
    game::Set(beam, kSlot_length, c.length);
    game::Set(beam, kSlot_set_ander_pos, c.setAnderPos);
    game::Set(beam, kSlot_ground_z, c.groundZ);
    Call(osl_Script_mark_as_static, {double(beam)});
    DoAStep();
    double dir = game::Get(beam, kSlot_start_dir);
    bool placed = c.setAnderPos > 0;
    EXPECT_EQ(game::X(end), placed ? 100 + QXOSL_lengthdir_x(static_cast<float>(c.length), static_cast<float>(dir)) : 100);
    EXPECT_EQ(game::Y(end), placed ? 200 + QXOSL_lengthdir_y(static_cast<float>(c.length), static_cast<float>(dir)) : 200);
    EXPECT_EQ(game::Get(end, kSlot_z), placed ? c.groundZ : 24);
    EXPECT_EQ(game::Get(end, kSlot_length), c.length);
    for (int slot : {kSlot_sta_radius, kSlot_hold_radius, kSlot_hold_dist}) EXPECT_EQ(game::Get(beam, slot), 4);
    EXPECT_EQ(game::Get(end, kSlot_sta_radius), 4);
    EXPECT_EQ(game::Get(end, kSlot_hold_radius), 4);
    EXPECT_EQ(game::Get(end, kSlot_hold_dist), -1);
    Destroy(beam);
    Destroy(end);
    DoAStep();
  }
}

TEST_F(Colliders, BeamsEnterAndLeaveTheRegistryAndTheirOtherEndStays) {
  int a = Drawn(kObject_obj_capsule, 0, 0), b = Drawn(kObject_obj_capsule, 0, 0), c = Drawn(kObject_obj_capsule, 0, 0);
  EXPECT_EQ(List(kSlot_capsule_obj, kSlot_capsule_count), Ids({a, b, c}));
  int end = game::Ander(b);
  Destroy(b);
  EXPECT_EQ(List(kSlot_capsule_obj, kSlot_capsule_count), Ids({a, c}));
  Call(osl_Script_mark_as_static, {double(c)});
  Destroy(c);
  EXPECT_EQ(List(kSlot_capsule_obj, kSlot_capsule_count), Ids({a}));
  EXPECT_EQ(List(kSlot_static_capsule_obj, kSlot_static_capsule_count), Ids({}));
  DoAStep();
  EXPECT_TRUE(QXOSL_instance_exists(Self(), Self(), end));
  EXPECT_EQ(game::Get(end, kSlot_is_static), 0);
}

TEST_F(Colliders, AStretchedBeamReturnsToItsLengthAndAJointTightens) {
  int beam = Drawn(kObject_obj_capsule, 0, 0);
  int other = Drawn(kObject_obj_capsule, 0, 300);
  DoAStep();
  int end = game::Ander(beam);
  game::SetBuiltin(end, g_VAR_x, 200);
  game::SetBuiltin(end, g_VAR_y, 0);
  // A joint to the other beam made at distance 40, and an empty entry.
  game::Set(beam, kSlot_connect_list_length, 2);
  game::SetAt(beam, kSlot_connections_capsules, 0, other);
  game::SetAt(beam, kSlot_connections_t1, 0, 1);
  game::SetAt(beam, kSlot_connections_t2, 0, 0);
  game::SetAt(beam, kSlot_connections_dist, 0, 40);
  game::SetAt(beam, kSlot_connections_lerp, 0, 0);
  game::SetAt(beam, kSlot_connections_capsules, 1, kNoone);
  game::SetAt(beam, kSlot_connections_lerp, 1, 0.5);
  DoAStep();
  EXPECT_DOUBLE_EQ(game::GetAt(beam, kSlot_connections_lerp, 0), 0.15);
  DoAStep();
  EXPECT_DOUBLE_EQ(game::GetAt(beam, kSlot_connections_lerp, 0), 0.2775);
  EXPECT_EQ(game::GetAt(beam, kSlot_connections_lerp, 1), 0.5);
  // Without the joint the beam settles back at its length.
  game::Set(beam, kSlot_connect_list_length, 0);
  for (int step = 0; step < 300; ++step) DoAStep();
  EXPECT_NEAR(Distance(beam, end), 150, 1.5);
  for (int id : {beam, end}) EXPECT_TRUE(std::isfinite(game::X(id)) && std::isfinite(game::Get(id, kSlot_z)));
  // A static beam's joint neither acts nor tightens.
  game::Set(beam, kSlot_connect_list_length, 1);
  Call(osl_Script_mark_as_static, {double(beam)});
  double p = game::GetAt(beam, kSlot_connections_lerp, 0);
  DoAStep();
  EXPECT_EQ(game::GetAt(beam, kSlot_connections_lerp, 0), p);
}

// A joint whose beam has been destroyed since the tie is skipped as an
// empty entry is: the surviving beam moves exactly as a beam without any
// joint, undamped, and the joint does not tighten.
TEST_F(Colliders, AJointToABeamThatIsGoneNeitherDampsNorTightens) {
  struct Case {
    const char* what;
    bool named;
  };
  for (Case c : {Case{"naming no beam", false}, Case{"naming a destroyed beam", true}}) {
    SCOPED_TRACE(c.what);
    int tied = Drawn(kObject_obj_capsule, 0, 0), loose = Drawn(kObject_obj_capsule, 0, 2000);
    int gone = Drawn(kObject_obj_capsule, 0, 300);
    DoAStep();
    game::Set(tied, kSlot_connect_list_length, 1);
    game::SetAt(tied, kSlot_connections_capsules, 0, c.named ? gone : kNoone);
    game::SetAt(tied, kSlot_connections_t1, 0, 0.5);
    game::SetAt(tied, kSlot_connections_t2, 0, 0.5);
    game::SetAt(tied, kSlot_connections_dist, 0, 40);
    game::SetAt(tied, kSlot_connections_lerp, 0, 0);
    Destroy(game::Ander(gone));
    Destroy(gone);
    // Both beams lying at their length in the same pose, sliding alike.
    for (int beam : {tied, loose}) {
      double y = game::Y(beam);
      int end = game::Ander(beam);
      for (auto [id, x] : {std::pair{beam, 0.0}, {end, 150.0}}) {
        game::SetBuiltin(id, g_VAR_x, x);
        game::SetBuiltin(id, g_VAR_y, y);
        game::Set(id, kSlot_hspd, 2);
        game::Set(id, kSlot_vspd, -1);
      }
    }
    DoAStep();
    for (auto [a, b] : {std::pair{tied, loose}, {game::Ander(tied), game::Ander(loose)}})
      for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) EXPECT_NEAR(game::Get(a, slot), game::Get(b, slot), 1e-5) << slot;
    EXPECT_EQ(game::GetAt(tied, kSlot_connections_lerp, 0), 0);
    for (int id : {tied, loose}) {
      Destroy(game::Ander(id));
      Destroy(id);
    }
    DoAStep();
  }
}

TEST_F(Colliders, ALeaderWithoutItsOtherEndStaysFinite) {
  int beam = Drawn(kObject_obj_capsule, 0, 0);
  Destroy(game::Ander(beam));
  for (int step = 0; step < 3; ++step) DoAStep();
  EXPECT_TRUE(std::isfinite(game::X(beam)) && std::isfinite(game::Get(beam, kSlot_hspd)));
}

TEST_F(Colliders, OneBeamPassPerStepAndCrossingBeamsMeetOnlyWhenBothAsk) {
  struct Case {
    double onlyStatics;
    bool meet;
  };
  for (Case c : {Case{0, true}, Case{1, false}}) {
    int a = Drawn(kObject_obj_capsule, 0, 0), b = Drawn(kObject_obj_capsule, 50, -50);
    int s1 = Drawn(kObject_obj_capsule, 3000, 0), s2 = Drawn(kObject_obj_capsule, 3000, 500), d = Drawn(kObject_obj_capsule, -3000, 0);
    for (int s : {s1, s2}) Call(osl_Script_mark_as_static, {double(s)});
    for (int id : {a, b}) game::Set(id, kSlot_collide_only_with_statics, c.onlyStatics);
    DoAStep();
    EXPECT_EQ(game::Get(kWorld, kSlot_capsule_collision_counter), 0);
    // Lay a along x and b across it, both in the air, overlapping.
    auto lay = [](int beam, game::Vec3 p, game::Vec3 q) {
      int end = game::Ander(beam);
      for (auto [id, v] : {std::pair{beam, p}, {end, q}}) {
        game::SetBuiltin(id, g_VAR_x, v.x);
        game::SetBuiltin(id, g_VAR_y, v.y);
        game::Set(id, kSlot_z, v.z);
        for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
      }
    };
    lay(a, {-75, 0, 100}, {75, 0, 100});
    lay(b, {0, -75, 102}, {0, 75, 102});
    DoAStep();
    EXPECT_EQ(game::Get(kWorld, kSlot_capsule_collision_counter), 0);
    double apart = game::Get(b, kSlot_zspd) - game::Get(a, kSlot_zspd);
    if (c.meet) {
      EXPECT_GT(apart, 0.1) << "the crossing beams were pushed apart";
    } else {
      EXPECT_NEAR(apart, 0, 1e-9);
    }
    for (int id : {a, b, s1, s2, d}) {
      Destroy(game::Ander(id));
      Destroy(id);
    }
    DoAStep();
  }
}

TEST_F(Colliders, APostCollidesOnlyWhileThePlayerIsWithin300) {
  for (int i = 0; i < 5; ++i) game::SetAt(kWorld, kSlot_misc_collider, i, 1000 + i);
  game::Set(kWorld, kSlot_misc_collider_count, 5);
  int post = Drawn(kObject_obj_cylinder, 0, 0);
  EXPECT_EQ(game::GetAt(kWorld, kSlot_misc_collider, 5), post);
  EXPECT_EQ(game::Get(kWorld, kSlot_misc_collider_count), 6);
  EXPECT_EQ(game::Get(post, kSlot_z), 999999);
  EXPECT_EQ(game::Get(post, kSlot_sta_radius), 24);
  EXPECT_EQ(game::Get(post, kSlot_can_be_picked_up), 0);
  game::Set(post, kSlot_height, 80);
  DoAStep();
  EXPECT_EQ(game::Get(post, kSlot_z), 80);
  EXPECT_EQ(game::Get(post, kSlot_do_collision), 0);  // no player at all
  int man = Make(kObject_man, 0, 0);
  for (auto [x, on] : {std::pair{299.9, 1.0}, {300.0, 0.0}, {0.0, 1.0}}) {
    game::SetBuiltin(man, g_VAR_x, x);
    DoAStep();
    EXPECT_EQ(game::Get(post, kSlot_do_collision), on) << x;
  }
  EXPECT_EQ(game::X(post), 0);  // a post never moves
  Destroy(post);
  EXPECT_EQ(game::Get(kWorld, kSlot_misc_collider_count), 5);
}

TEST_F(Colliders, BallsRegisterSettleTheirGripAndMeetPostsInOnePass) {
  int ball = Drawn(kObject_obj_ball, 500, 0);
  EXPECT_EQ(List(kSlot_ball_obj, kSlot_ball_count), Ids({ball}));
  EXPECT_EQ(game::Get(ball, kSlot_sta_radius), 24);
  game::Set(ball, kSlot_radius, 10);
  game::Set(ball, kSlot_z, 10);
  DoAStep();
  EXPECT_EQ(game::Get(ball, kSlot_hold_radius), 10);
  EXPECT_EQ(game::Get(ball, kSlot_hold_dist), 10);
  EXPECT_EQ(game::Get(ball, kSlot_sta_radius), 24);
  // A ball overlapping a post near the player is moved out to touching.
  int post = Drawn(kObject_obj_cylinder, 530, 0);
  Make(kObject_man, 500, 100);
  DoAStep();  // the post learns the player is near
  game::SetBuiltin(ball, g_VAR_x, 500);
  DoAStep();
  EXPECT_EQ(game::Get(kWorld, kSlot_ball_collision_counter), 0);
  EXPECT_NEAR(game::X(post) - game::X(ball), 34, 1e-3);
  // Two default balls only meet statics; with the flag off on one they meet.
  int other = Drawn(kObject_obj_ball, 495, -5);
  game::Set(other, kSlot_radius, 10);
  game::Set(other, kSlot_z, 10);
  DoAStep();
  EXPECT_EQ(game::Get(other, kSlot_hspd), 0);
  game::Set(other, kSlot_collide_only_with_statics, 0);
  DoAStep();
  EXPECT_LT(game::Get(other, kSlot_hspd), 0);
  // A static ball leaves both lists when destroyed.
  Call(osl_Script_mark_as_static, {double(other)});
  Destroy(other);
  EXPECT_EQ(List(kSlot_ball_obj, kSlot_ball_count), Ids({ball}));
  EXPECT_EQ(List(kSlot_static_ball_obj, kSlot_static_ball_count), Ids({}));
}

}  // namespace
