// body_step_test.cpp -- the body step's first stages run through the
// engine's event dispatch: the other character, the checks that drop a
// support or a held item, and the support entry that cancels gravity.
#include "tests/game/character/character_room.h"

namespace {

using namespace gametest;

class BodyStep : public CharacterRoom {
 protected:
  void SetUp() override {
    CharacterRoom::SetUp();
    man_ = Character(kObject_man, 100, 100);
    // The head at its rest length straight above, both at rest, so the
    // beam-end step leaves the velocities alone.
    int head = HeadOf(man_);
    game::Set(head, kSlot_z, game::Get(man_, kSlot_z) + game::Get(man_, kSlot_length));
    for (int id : {man_, head})
      for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
  }
  // The shared body step on the character, as its own Step runs it.
  static void Step(int character) {
    QXOSL_event_object(Instance_Find(character), Instance_Find(character), kObject_man_parent, 3, 0);
  }
  // A thing far from the character to stand on or hold.
  static int Thing(int object = kObject_obj_moveable) { return Node(object, 900, 900, 0, 10, 5); }
  static void Destroy(int id) {
    QXRValue** none = nullptr;
    QXOSL_instance_destroy(Instance_Find(id), Instance_Find(id), 0, none);
  }
  int man_ = -1;
};

TEST_F(BodyStep, TheOtherCharacterIsFoundByObject) {
  Step(man_);
  EXPECT_EQ(game::Get(man_, kSlot_buur), game::kNoone);
  Make(kObject_buurman, 300, 300);
  Step(man_);
  EXPECT_EQ(game::Get(man_, kSlot_buur), kObject_buurman);
  // Every other character's partner is the player character.
  int body = Character(kObject_man_parent, 500, 500);
  Step(body);
  EXPECT_EQ(game::Get(body, kSlot_buur), kObject_man);
}

TEST_F(BodyStep, ALostSupportIsDroppedInTheSameStep) {
  int neighbour = Make(kObject_buurman, 300, 300);
  game::Set(neighbour, kSlot_item, game::kNoone);
  enum Change { kNone, kRide, kDestroy, kCull, kHeldItself, kHeldByOtherEnd, kHeldOther, kNoNeighbour };
  struct Case {
    const char* what;
    Change change;
    bool kept;
  } cases[] = {
      {"a support kept", kNone, true},
      {"riding on the shoulders", kRide, false},
      {"the support destroyed", kDestroy, false},
      {"the support culled", kCull, false},
      {"the other holds the support", kHeldItself, false},
      {"the other holds the beam by its far end", kHeldByOtherEnd, false},
      {"the other holds something else", kHeldOther, true},
      {"no other character: nothing to hold it", kNoNeighbour, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int support = Thing();
    game::Set(man_, kSlot_staat_op, support);
    game::Set(man_, kSlot_op_schouders, 0);
    game::Set(neighbour, kSlot_item, game::kNoone);
    switch (c.change) {
      case kRide: game::Set(man_, kSlot_op_schouders, 1); break;
      case kDestroy: Destroy(support); break;
      case kCull:
        game::Builtin(Instance_Find(support), nullptr, g_FUNC_instance_deactivate_object, {double(support)});
        break;
      case kHeldItself: game::Set(neighbour, kSlot_item, support); break;
      case kHeldByOtherEnd: {
        int end = Thing(kObject_obj_capsule);
        game::Set(end, kSlot_ander, support);
        game::Set(neighbour, kSlot_item, end);
        break;
      }
      case kHeldOther: game::Set(neighbour, kSlot_item, Thing()); break;
      case kNoNeighbour:
        game::Builtin(Instance_Find(neighbour), nullptr, g_FUNC_instance_deactivate_object, {double(neighbour)});
        break;
      case kNone: break;
    }
    Step(man_);
    EXPECT_EQ(game::Get(man_, kSlot_staat_op), c.kept ? support : game::kNoone);
    if (c.change == kNoNeighbour)
      game::Builtin(nullptr, nullptr, g_FUNC_instance_activate_object, {double(neighbour)});
  }
}

TEST_F(BodyStep, ADestroyedItemIsLetGoAndACulledOneKept) {
  int item = Thing();
  game::Set(man_, kSlot_item, item);
  Step(man_);
  EXPECT_EQ(game::Get(man_, kSlot_item), item);
  game::Builtin(Instance_Find(item), nullptr, g_FUNC_instance_deactivate_object, {double(item)});
  game::Script(osl_Script_cull_object, Instance_Find(man_), Instance_Find(man_), {double(item)});
  Step(man_);
  EXPECT_EQ(game::Get(man_, kSlot_item), item);
  int gone = Thing();
  game::Set(man_, kSlot_item, gone);
  Destroy(gone);
  Step(man_);
  EXPECT_EQ(game::Get(man_, kSlot_item), game::kNoone);
}

TEST_F(BodyStep, OnASupportTheCharactersGravityIsCancelled) {
  Step(man_);
  EXPECT_NEAR(game::Get(man_, kSlot_zspd), 0, 1e-9);
  game::Set(man_, kSlot_staat_op, Thing());
  Step(man_);
  EXPECT_NEAR(game::Get(man_, kSlot_zspd), game::Get(man_, kSlot_grav), 1e-9);
  EXPECT_EQ(game::Get(man_, kSlot_grav), 0.5);
}

}  // namespace
