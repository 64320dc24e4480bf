// level_nature_test.cpp -- the whole level started as the game starts it and
// stepped for a while: every tree keeps its crown and grab handle, the
// level's trees stand grown, the placed tools show their prompts and
// nothing the trees, crowns and tools move leaves the finite numbers.
#include <cmath>

#include "engine/app/frame_loop.h"
#include "tests/game/crafting/craft_room.h"

namespace {

using namespace gametest;

class LevelNature : public GameRoom {
 protected:
  bool BuildsLevel() const override { return true; }
};

TEST_F(LevelNature, TheLevelStepsWithItsTreesCrownsAndToolsInOrder) {
  for (int step = 0; step < 300; ++step) DoAStep();
  int trees = 0;
  game::With(nullptr, nullptr, kObject_obj_tree, [&](CInstance* s, CInstance*) {
    int tree = game::SelfId(s);
    ++trees;
    EXPECT_EQ(game::SelfGet(s, kSlot_grow_t), 1) << tree;
    int top = static_cast<int>(game::SelfGet(s, kSlot_top));
    int proxy = static_cast<int>(game::SelfGet(s, kSlot_fake_moveable));
    EXPECT_TRUE(game::ExistsReal(s, s, top)) << tree;
    EXPECT_TRUE(game::ExistsReal(s, s, proxy)) << tree;
    EXPECT_EQ(game::Get(top, kSlot_parent), tree);
    EXPECT_TRUE(std::isfinite(game::X(top)) && std::isfinite(game::Get(top, kSlot_z))) << tree;
  });
  EXPECT_GT(trees, 0);
  for (auto [object, prompt] : {std::pair{kObject_obj_schep, " to dig"}, {kObject_obj_gieter, " to water"}}) {
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) {
      int id = game::SelfId(s);
      if (game::ObjectOf(id) != object) return;
      QXRValue v;
      QXOSL_Variable_GetValue(s, kSlot_use_text, ARRAY_INDEX_NONE, &v);
      ASSERT_EQ(v.kind & KIND_MASK, VALUE_STRING);
      EXPECT_EQ(std::string(v.pRefString->m_thing), std::string("z") + prompt);
      EXPECT_TRUE(std::isfinite(game::X(id)) && std::isfinite(game::SelfGet(s, kSlot_z)));
    });
  }
}

}  // namespace
