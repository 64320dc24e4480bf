// body_collisions_test.cpp -- the body's End Step: after its item physics
// the body and, on its own, the head are pushed out of posts; a post kind
// without the post's values is passed over.
#include "tests/game/character/character_room.h"

namespace {

using namespace gametest;

class BodyCollisions : public CharacterRoom {
 protected:
  void SetUp() override {
    CharacterRoom::SetUp();
    MakePlayer(100, 100);
    game::Set(man_, kSlot_z, 20);
    game::Set(head_, kSlot_z, 60);
  }
  static int Post(double x, double y, double radius) {
    int post = Make(kObject_obj_cylinder, x, y);
    game::Set(post, kSlot_radius, radius);
    return post;
  }
  void EndStep() { QXOSL_event_object(Instance_Find(man_), Instance_Find(man_), kObject_man_parent, 3, 2); }
};

TEST_F(BodyCollisions, TheBodyAndTheHeadArePushedOutOfPostsEachOnItsOwn) {
  struct Case {
    const char* what;
    double postX, postRadius, headX;
    double bodyX, headXAfter;
  } cases[] = {
      // Body radius 16, head radius 16 (from the body).
      {"the body overlaps a post, and so does the head", 110, 10, 100, 84, 84},
      {"only the head touches a post", 150, 5, 130, 100, 129},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::SetBuiltin(man_, g_VAR_x, 100);
    game::SetBuiltin(head_, g_VAR_x, c.headX);
    int post = Post(c.postX, 100, c.postRadius);
    EndStep();
    EXPECT_NEAR(game::X(man_), c.bodyX, 1e-6);
    EXPECT_NEAR(game::Y(man_), 100, 1e-6);
    EXPECT_NEAR(game::X(head_), c.headXAfter, 1e-6);
    QXRValue** none = nullptr;
    QXOSL_instance_destroy(Instance_Find(post), Instance_Find(post), 0, none);
  }
}

TEST_F(BodyCollisions, APostKindWithoutThePostsValuesIsLeftAlone) {
  // A post kind whose Create gave it no height to meet (its height is
  // cleared after the Create).
  int boulder = Make(kObject_obj_boulder, 110, 100);
  QXRValue unset;
  game::SetValue(boulder, kSlot_height, unset);
  ASSERT_FALSE(game::HasNumber(boulder, kSlot_height));
  EndStep();
  EXPECT_NEAR(game::X(man_), 100, 1e-6);
}

}  // namespace
