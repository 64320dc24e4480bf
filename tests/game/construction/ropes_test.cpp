// ropes_test.cpp -- loose ropes: the ring of nodes they start as, lifted to
// the floor at the first step; a level rope tying one end to a post near
// it; and a rope hung between two posts settling to a steady sag that
// stays finite for ten thousand steps.
#include <cmath>

#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"

extern void osl_Object_obj_rope_Step_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;
using game::kNoone;

class Ropes : public ConstructionRoom {
 protected:
  static game::Vec3 NodeOf(int rope, int i) {
    return {game::GetAt(rope, kSlot_node_x, i), game::GetAt(rope, kSlot_node_y, i), game::GetAt(rope, kSlot_node_z, i)};
  }
  static double Between(const game::Vec3& a, const game::Vec3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
  }
};

TEST_F(Ropes, ANewRopeLiesAsAnOpenRingAndIsLiftedToItsFloor) {
  int rope = Place(kObject_obj_rope, 100, 200);
  game::Set(rope, kSlot_player_made, 1);
  EXPECT_EQ(game::Get(rope, kSlot_node_count), 5);
  for (int i = 0; i < 5; ++i) {
    game::Vec3 p = NodeOf(rope, i);
    EXPECT_NEAR(p.x, 100 + 35 * std::cos(i * 60 * M_PI / 180), 1e-4) << i;
    EXPECT_NEAR(p.y, 200 - 35 * std::sin(i * 60 * M_PI / 180), 1e-4) << i;
    EXPECT_EQ(p.z, 0);
  }
  int first = game::IdOf(game::Get(rope, kSlot_start_move)), second = game::IdOf(game::Get(rope, kSlot_end_move));
  EXPECT_NEAR(game::X(first), game::GetAt(rope, kSlot_node_x, 0), 1e-4);
  EXPECT_NEAR(game::Y(second), game::GetAt(rope, kSlot_node_y, 4), 1e-4);
  EXPECT_EQ(game::Get(first, kSlot_ander), second);
  EXPECT_EQ(game::Get(second, kSlot_can_attach_rope), 0);
  DoAStep();
  for (int i = 0; i < 5; ++i) EXPECT_GE(NodeOf(rope, i).z, 5) << i;
  EXPECT_EQ(game::Get(rope, kSlot_start_attached_to), kNoone);
}

TEST_F(Ropes, ALevelRopeTiesOneEndToAPostNearItAtItsFirstStep) {
  int far = Place(kObject_obj_paaltje, 1000, 0);
  int post = Place(kObject_obj_paaltje, 150, 0);
  int rope = Place(kObject_obj_rope, 0, 0);
  DoAStep();
  EXPECT_EQ(game::Get(rope, kSlot_start_attached_to), post);
  EXPECT_EQ(game::Get(rope, kSlot_end_attached_to), kNoone);
  int first = game::IdOf(game::Get(rope, kSlot_start_move)), second = game::IdOf(game::Get(rope, kSlot_end_move));
  EXPECT_EQ(game::Get(first, kSlot_can_be_picked_up), 0);
  EXPECT_EQ(game::Get(second, kSlot_sleep_item), 1);
  // The tied node moves half way to the post and the rope draws behind it.
  EXPECT_GE(game::GetBuiltin(rope, g_VAR_depth), game::GetBuiltin(post, g_VAR_depth) + 10);
  (void)far;
}

TEST_F(Ropes, ARopeHungBetweenTwoPostsSettlesToASteadySagAndStaysFinite) {
  int p1 = Place(kObject_obj_paaltje, -60, 0), p2 = Place(kObject_obj_paaltje, 60, 0);
  int rope = Place(kObject_obj_rope, 0, 0);
  game::Set(rope, kSlot_player_made, 1);
  game::Set(rope, kSlot_start_attached_to, p1);
  game::Set(rope, kSlot_end_attached_to, p2);
  // The first and last hundred steps run whole frames (the posts' Draw
  // sets their tops); the rope's own Step runs alone in between.
  auto expectFinite = [&](int step) {
    for (int i = 0; i < 5; ++i) {
      game::Vec3 p = NodeOf(rope, i);
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << step << " " << i;
      ASSERT_GE(p.z, 5) << step << " " << i;
    }
  };
  game::Vec3 before[5];
  for (int step = 1; step <= 10000; ++step) {
    if (step == 9900)
      for (int i = 0; i < 5; ++i) before[i] = NodeOf(rope, i);
    if (step <= 100 || step > 9900)
      DoAStep();
    else
      osl_Object_obj_rope_Step_0(Instance_Find(rope), Instance_Find(rope));
    expectFinite(step);
  }
  // Steady: no node moves over the last hundred steps.
  for (int i = 0; i < 5; ++i) EXPECT_LT(Between(before[i], NodeOf(rope, i)), 1e-3) << i;
  // The ends hold within 2 of the post tops (each step takes them half way
  // back against the pull of the rope), the middle hangs lowest, midway,
  // about 34 below the ends, and the links keep within a tenth of their
  // rest length.
  game::Vec3 nodes[5];
  for (int i = 0; i < 5; ++i) nodes[i] = NodeOf(rope, i);
  for (auto [i, post] : {std::pair{0, p1}, {4, p2}}) {
    // The post stays where its lean puts its top; the rope does not drag it.
    EXPECT_NEAR(game::X(post), game::Get(post, kSlot_x_start) + game::Get(post, kSlot_xoff), 1e-4);
    EXPECT_LT(Between(nodes[i], game::NodePos(post)), 2);
  }
  EXPECT_LT(nodes[2].z, nodes[1].z);
  EXPECT_LT(nodes[2].z, nodes[3].z);
  EXPECT_LT(nodes[1].z, nodes[0].z);
  EXPECT_LT(nodes[3].z, nodes[4].z);
  EXPECT_NEAR(nodes[2].x, (game::X(p1) + game::X(p2)) / 2, 1);
  double sag = (nodes[0].z + nodes[4].z) / 2 - nodes[2].z;
  EXPECT_GT(sag, 30);
  EXPECT_LT(sag, 38);
  for (int i = 1; i < 5; ++i) EXPECT_NEAR(Between(nodes[i - 1], nodes[i]), 35, 3.5) << i;
}

}  // namespace
