// controls_test.cpp -- player 1's keys through the engine's input tables
// into the character's four input flags, the one-step jump
// swallow, the speech bubble cleared each step, and the logic's control
// rules: the pause, the title walk, the intro walk and the hand-over.
#include <algorithm>
#include <cmath>

#include "engine/input/keyboard_mouse.h"
#include "engine/platform/input_view.h"
#include "tests/game/character/character_room.h"

namespace {

using namespace gametest;

class Controls : public CharacterRoom {
 protected:
  void SetUp() override {
    CharacterRoom::SetUp();
    InputView_Reset();
    MakePlayer(100, 100);
    arena_ = Node(kObject_obj_intro_arena, 0, 0, 0, 0, 100);
  }
  void TearDown() override {
    InputView_Reset();
    CharacterRoom::TearDown();
  }
  CInstance* Man() const { return Instance_Find(man_); }
  // One step of input with the keys down as given, then the Step of man.
  void Step(std::initializer_list<int> down) {
    HoldKeys(&held_, down);
    IO_Start_Step();
    osl_Object_man_Step_0(Man(), Man());
  }
  struct Flags {
    double grabPressed, grabDown, jumpPressed, jumpDown;
    bool operator==(const Flags&) const = default;
  };
  Flags FlagsNow() const {
    return {game::Get(man_, kSlot_grab_pressed), game::Get(man_, kSlot_grab_down),
            game::Get(man_, kSlot_jump_pressed), game::Get(man_, kSlot_jump_down)};
  }
  double Get(int slot) const { return game::Get(man_, slot); }

  std::vector<int> held_;
  int arena_ = -1;
};

TEST_F(Controls, CreateGivesThePlayerItsBubbleControlAndFlags) {
  int talkie = static_cast<int>(Get(kSlot_my_talkie));
  ASSERT_GT(talkie, 0);
  EXPECT_EQ(game::GetBuiltin(talkie, g_VAR_object_index), kObject_talkie);
  EXPECT_EQ(game::Get(talkie, kSlot_target), man_);
  EXPECT_EQ(Get(kSlot_neus_color), 0x6868FF);
  EXPECT_EQ(Get(kSlot_mouw_part), 0.25);
  EXPECT_EQ(Get(kSlot_controlled), 1);
  EXPECT_EQ(game::Get(head_, kSlot_can_be_picked_up), 0);
  EXPECT_EQ(game::GetAt(man_, kSlot_opgepakte_items, 0), 0);
  for (int slot : {kSlot_prevent_jump, kSlot_forced_let_go, kSlot_buur_give_timer, kSlot_opgepakt_count,
                   kSlot_van_schouders_afgesprongen})
    EXPECT_EQ(Get(slot), 0) << slot;
  EXPECT_EQ(FlagsNow(), (Flags{0, 0, 0, 0}));
  QXRValue name;
  game::GetValueAt(head_, kSlot_name, ARRAY_INDEX_NONE, &name);
  EXPECT_EQ(name.kind & KIND_MASK, VALUE_STRING);
}

TEST_F(Controls, KeysFillTheFourFlagsPressedOnlyInTheirFirstStep) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    Flags first, held;
  } cases[] = {
      {"nothing", {}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"X grabs", {88}, {1, 1, 0, 0}, {0, 1, 0, 0}},
      {"full stop grabs", {190}, {1, 1, 0, 0}, {0, 1, 0, 0}},
      {"Z jumps", {90}, {0, 0, 1, 1}, {0, 0, 0, 1}},
      {"comma jumps", {188}, {0, 0, 1, 1}, {0, 0, 0, 1}},
      {"X and comma", {88, 188}, {1, 1, 1, 1}, {0, 1, 0, 1}},
      {"an arrow is no button", {39}, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Step({});
    for (int key : c.keys) InputView_FakeKeyDown(key);
    held_ = c.keys;
    IO_Start_Step();
    osl_Object_man_Step_0(Man(), Man());
    EXPECT_EQ(FlagsNow(), c.first);
    IO_Start_Step();
    osl_Object_man_Step_0(Man(), Man());
    EXPECT_EQ(FlagsNow(), c.held);
  }
}

TEST_F(Controls, WithoutControlTheFlagsStayOff) {
  game::Set(man_, kSlot_controlled, 0);
  game::SetBuiltin(man_, g_VAR_x, 500);  // past the arena: control comes back in the logic
  game::SetBuiltin(man_, g_VAR_y, 500);
  Step({88, 90});
  EXPECT_EQ(FlagsNow(), (Flags{0, 0, 0, 0}));
  EXPECT_EQ(Get(kSlot_controlled), 1);
  Step({88, 90});
  EXPECT_EQ(FlagsNow(), (Flags{0, 1, 0, 1}));
}

TEST_F(Controls, PreventJumpSwallowsTheJumpOfOneStepOnly) {
  Step({});
  game::Set(man_, kSlot_prevent_jump, 1);
  Step({90});
  EXPECT_EQ(FlagsNow(), (Flags{0, 0, 0, 0}));
  EXPECT_EQ(Get(kSlot_prevent_jump), 0);
  Step({90});
  EXPECT_EQ(FlagsNow(), (Flags{0, 0, 0, 1}));  // held, but it went down in the swallowed step
  Step({});
  Step({90});
  EXPECT_EQ(FlagsNow(), (Flags{0, 0, 1, 1}));
}

TEST_F(Controls, EveryStepHidesTheSpeechBubbleUntilAPromptRenewsIt) {
  int talkie = static_cast<int>(Get(kSlot_my_talkie));
  game::Set(talkie, kSlot_talking, 1);
  Step({});
  EXPECT_EQ(game::Get(talkie, kSlot_talking), 0);
}

// The logic's control rules, run through the Step with no keys.
TEST_F(Controls, ThePauseMenuTakesControlAndTheCharacterStands) {
  game::Set(camera_, kSlot_escape_menu, 1);
  Step({});
  EXPECT_EQ(Get(kSlot_controlled), 0);
  EXPECT_EQ(Get(kSlot_hspd), 0);
  EXPECT_EQ(Get(kSlot_vspd), 0);
  EXPECT_EQ(Get(kSlot_angle), 0);
}

TEST_F(Controls, TheTitleWalkHeadsForItsSpotAndStopsWithinTen) {
  game::Set(camera_, kSlot_menu, 1);
  game::SetBuiltin(arena_, g_VAR_x, 340);
  game::SetBuiltin(arena_, g_VAR_y, 260);  // the spot is (100, 100) + (0, 20)
  game::SetBuiltin(man_, g_VAR_y, 80);
  Step({});
  EXPECT_EQ(Get(kSlot_controlled), 0);
  // Due south (270): a 0.05 share of the 90 degree turn, 0.45 down.
  EXPECT_NEAR(Get(kSlot_angle), -4.5, 1e-4);
  EXPECT_NEAR(Get(kSlot_vspd), 0.45, 1e-6);
  EXPECT_NEAR(Get(kSlot_hspd), 0, 1e-6);
  EXPECT_NEAR(game::Get(head_, kSlot_vspd), 0.45 * 1.05, 1e-6);
  // Within 10 of the spot nothing pushes.
  game::SetBuiltin(man_, g_VAR_y, 91);
  game::Set(man_, kSlot_vspd, 0);
  Step({});
  EXPECT_EQ(Get(kSlot_vspd), 0);
}

TEST_F(Controls, TheIntroWalkHandsOverControlOncePastTheArena) {
  // radius 100: more than 200 away, and beyond the centre in x and in y.
  struct Case {
    const char* what;
    double x, y;
    bool handed;
  } cases[] = {
      {"past in both", 150, 160, true},
      {"far, but not beyond in x", -300, 10, false},
      {"far, but not beyond in y", 300, -10, false},
      {"beyond, but within two radii", 140, 140, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::Set(man_, kSlot_controlled, 0);
    game::SetBuiltin(man_, g_VAR_x, c.x);
    game::SetBuiltin(man_, g_VAR_y, c.y);
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_angle}) game::Set(man_, slot, 0);
    Step({39});
    EXPECT_EQ(Get(kSlot_controlled), c.handed ? 1 : 0);
    if (c.handed) {
      EXPECT_EQ(Get(kSlot_hspd), 0);
    } else {
      // Pushed 0.45 towards (300, 200).
      double d = QXOSL_point_direction(static_cast<float>(c.x), static_cast<float>(c.y), 300, 200);
      EXPECT_NEAR(Get(kSlot_hspd), QXOSL_lengthdir_x(0.45f, static_cast<float>(d)), 1e-7);
      EXPECT_NEAR(Get(kSlot_vspd), QXOSL_lengthdir_y(0.45f, static_cast<float>(d)), 1e-7);
    }
  }
}

}  // namespace
