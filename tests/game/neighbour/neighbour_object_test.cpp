// neighbour_object_test.cpp -- the neighbour's Create, the choice of driver
// each step, the second player's keys into the flags and the character
// logic, and the hop-off alarm.
#include <algorithm>

#include "engine/input/keyboard_mouse.h"
#include "engine/platform/input_view.h"
#include "tests/game/neighbour/neighbour_room.h"
#include "tests/game/sound_log.h"

namespace {

using namespace gametest;

// Drives the neighbour's Step and alarm events by calling their functions directly, with no frames
// run, so a test sees the effect of one event at a time. The keys last passed to Step stay down
// until a later Step leaves them out.
class NeighbourObject : public NeighbourRoom {
 protected:
  void SetUp() override {
    NeighbourRoom::SetUp();
    // Faked keys live outside the fixture, so they are cleared before and after each test; a key
    // left down would otherwise count as held in the next one, whose held_ starts empty.
    InputView_Reset();
  }
  void TearDown() override {
    InputView_Reset();
    NeighbourRoom::TearDown();
  }
  // One step of input with these keys down, then the neighbour's Step.
  void Step(std::initializer_list<int> down) { Step(std::vector<int>(down)); }
  // Sends only the differences from the previous call: keys that dropped out go up, new ones go
  // down. A key passed twice running is therefore a press and then a hold: Step({78}) twice gives
  // jump_pressed 1 and then 0, with jump_down 1 both times.
  void Step(const std::vector<int>& now) {
    for (int key : held_)
      if (std::find(now.begin(), now.end(), key) == now.end()) InputView_FakeKeyUp(key);
    for (int key : now)
      if (std::find(held_.begin(), held_.end(), key) == held_.end()) InputView_FakeKeyDown(key);
    // Replaced only after both loops, since each compares against the previous step's keys.
    held_ = now;
    // The key changes must be made before the input step, and the input step before the event, or
    // the event would read the previous step's keys.
    IO_Start_Step();
    osl_Object_buurman_Step_0(B(), B());
  }
  // The flags are exactly 0 or 1, so the defaulted equality can compare all three at once without
  // a tolerance.
  struct Flags {
    double grabDown, jumpPressed, jumpDown;
    bool operator==(const Flags&) const = default;
  };
  Flags FlagsNow() const { return {N(kSlot_grab_down), N(kSlot_jump_pressed), N(kSlot_jump_down)}; }
  int Talkie() const { return static_cast<int>(N(kSlot_my_talkie)); }
  std::vector<int> held_;
};

TEST_F(NeighbourObject, CreateGivesItsLooksSizeAiStateAndBubble) {
  struct Row {
    int slot;
    double value;
  } rows[] = {
      {kSlot_ai_controlled, 1},        {kSlot_shirt_color, 0xBDBF65},    {kSlot_kraag_color, 0x609E56},
      {kSlot_shirt_binnen_color, 0x4E723F}, {kSlot_mouw_part, 0.8},     {kSlot_volgen, 1},
      {kSlot_radius, 21},              {kSlot_draw_radius, 25},          {kSlot_length, 43.75},
      {kSlot_xtarg, 100},              {kSlot_ytarg, 0},                 {kSlot_item_targ, -4},
      {kSlot_t_last, -1},              {kSlot_t_last_last, -1},          {kSlot_hand_stap_snelheid, 50},
      {kSlot_behaviour_script, -4},    {kSlot_follow_dist, 140},         {kSlot_man_pitch, 0.75},
      {kSlot_pak_priority, -10},       {kSlot_maybe_spring_af, 0},       {kSlot_controlled, 0},
      {kSlot_lopen, 0},                {kSlot_pause_timer, 0},           {kSlot_drop_timer, 0},
  };
  // The slot number is printed on failure because the loop gives every row the same source line.
  for (const Row& row : rows) EXPECT_DOUBLE_EQ(N(row.slot), row.value) << row.slot;
  EXPECT_EQ(State(), "idle");
  EXPECT_EQ(NText(kSlot_next_state), "");
  EXPECT_EQ(game::Get(bhead_, kSlot_pak_priority), -10);
  EXPECT_EQ(game::Get(bhead_, kSlot_can_be_picked_up), 0);
  EXPECT_EQ(game::GetBuiltin(Talkie(), g_VAR_object_index), kObject_talkie);
  EXPECT_EQ(game::Get(Talkie(), kSlot_target), buurman_);
  EXPECT_EQ(game::Get(Talkie(), kSlot_camera), camera_);
}

TEST_F(NeighbourObject, SecondPlayerKeysGiveTheFlagsAndTheMoveInputOnPadZero) {
  game::Set(camera_, kSlot_tamber_AI, 0);
  SetN(kSlot_controlled, 1);
  // `first` is what the flags hold in the step the keys go down, `held` in the next step with the
  // same keys. They differ only for the jump, whose pressed flag lasts one step. In h and v, right
  // and down the screen are positive, so W with D gives 1, -1.
  struct Case {
    const char* what;
    std::vector<int> keys;
    Flags first, held;
    double h, v;
  } cases[] = {
      {"nothing", {}, {0, 0, 0}, {0, 0, 0}, 0, 0},
      {"M grabs", {77}, {1, 0, 0}, {1, 0, 0}, 0, 0},
      {"N jumps", {78}, {0, 1, 1}, {0, 0, 1}, 0, 0},
      {"D right", {68}, {0, 0, 0}, {0, 0, 0}, 1, 0},
      {"A left", {65}, {0, 0, 0}, {0, 0, 0}, -1, 0},
      {"D and A cancel", {68, 65}, {0, 0, 0}, {0, 0, 0}, 0, 0},
      {"S down the screen", {83}, {0, 0, 0}, {0, 0, 0}, 0, 1},
      {"W and S cancel", {87, 83}, {0, 0, 0}, {0, 0, 0}, 0, 0},
      {"W and D", {87, 68}, {0, 0, 0}, {0, 0, 0}, 1, -1},
      {"player 1's keys are not its own", {88, 90, 39}, {0, 0, 0}, {0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Releases the previous case's keys, so that this case begins with a real press. The log is
    // made afterwards, which leaves exactly two logic calls in it, and index 1 is the held step.
    Step({});
    ScriptLog log(kActions);
    Step(c.keys);
    EXPECT_EQ(FlagsNow(), c.first);
    Step(c.keys);
    EXPECT_EQ(FlagsNow(), c.held);
    ASSERT_EQ(log.Count(kScript_man_logic), 2);
    EXPECT_EQ(log.Of(kScript_man_logic)[1].numbers, (std::vector<double>{c.h, c.v, 0}));
    EXPECT_EQ(log.Of(kScript_man_logic)[1].self, buurman_);
  }
}

TEST_F(NeighbourObject, WithoutControlTheButtonsSetNoFlagButTheMoveStillReachesTheLogic) {
  game::Set(camera_, kSlot_tamber_AI, 0);
  SetN(kSlot_controlled, 0);
  ScriptLog log(kActions);
  // Grab, jump and right together: both buttons are ignored, yet D still arrives at the logic as h
  // = 1.
  Step({77, 78, 68});
  EXPECT_EQ(FlagsNow(), (Flags{0, 0, 0}));
  EXPECT_EQ(log.Of(kScript_man_logic).at(0).numbers, (std::vector<double>{1, 0, 0}));
}

TEST_F(NeighbourObject, PreventJumpSwallowsOneSecondPlayerStep) {
  game::Set(camera_, kSlot_tamber_AI, 0);
  SetN(kSlot_controlled, 1);
  ScriptLog log(kActions);
  Step({});
  SetN(kSlot_prevent_jump, 1);
  Step({78});
  EXPECT_EQ(FlagsNow(), (Flags{0, 0, 0}));
  EXPECT_EQ(N(kSlot_prevent_jump), 0);
  // N has stayed down since the swallowed step, so its press is already spent: jump_down comes
  // back as 1 but jump_pressed stays 0.
  Step({78});
  EXPECT_EQ(FlagsNow(), (Flags{0, 0, 1}));
}

// The second player's step hides the bubble until the logic renews it; the
// computer's leaves it alone and runs the AI instead of the logic.
TEST_F(NeighbourObject, TheCameraOptionChoosesTheDriverEveryStep) {
  ScriptLog log(kActions);
  game::Set(Talkie(), kSlot_talking, 1);
  game::Set(camera_, kSlot_tamber_AI, 0);
  Step({});
  EXPECT_EQ(N(kSlot_ai_controlled), 0);
  EXPECT_EQ(game::Get(Talkie(), kSlot_talking), 0);
  EXPECT_EQ(log.Count(kScript_man_logic), 1);
  // Set again because the second player's step has just cleared it; only then can the check below
  // show that the computer's step leaves it alone.
  game::Set(Talkie(), kSlot_talking, 1);
  game::Set(camera_, kSlot_tamber_AI, 1);
  // With the last state equal to the idle that Create left, the step sees no change of state and
  // the timer runs on from 5 to 6.
  SetN(kSlot_state_timer, 5);
  game::SetText(buurman_, kSlot_last_state, "idle");
  Step({77});
  EXPECT_EQ(N(kSlot_ai_controlled), 1);
  EXPECT_EQ(game::Get(Talkie(), kSlot_talking), 1);
  // The log spans both steps, so a count still at 1 means the second step did not call the logic.
  EXPECT_EQ(log.Count(kScript_man_logic), 1);
  EXPECT_EQ(N(kSlot_grab_down), 0);
  EXPECT_EQ(N(kSlot_state_timer), 6);  // the AI step ran
}

TEST_F(NeighbourObject, AHeldItemThatWasDestroyedIsDroppedBeforeTheBodyStep) {
  int apple = Item(kObject_obj_apple, 100, 0);
  Holds(buurman_, apple);
  // The apple destroys itself, being self inside With. The neighbour's item slot still holds its
  // id until the next Step sets it to -4, the engine's value for no instance.
  game::With(B(), B(), apple, [](CInstance* s, CInstance* o) {
    QXRValue* none[1] = {nullptr};
    QXOSL_instance_destroy(s, o, 0, none);
  });
  Step({});
  EXPECT_EQ(N(kSlot_item), -4);
}

TEST_F(NeighbourObject, TheHopOffAlarmJumpsOffSidewaysUnlessThePlayerIsOnTheGoKart) {
  int kart = Item(kObject_obj_skelter, 0, 0);
  int cart = Item(kObject_obj_karretje, 100, 0);
  struct Case {
    const char* what;
    // -4 is nothing, 1 the go-kart and 0 the cart, the same one the neighbour stands on; sharing
    // it does not stop the hop.
    int playerOn;
    double ai;
    bool hops;
  } cases[] = {
      {"player on nothing", -4, 1, true},
      {"player on the cart", 0, 1, true},
      {"player on the go-kart", 1, 1, false},
      {"second player drives", -4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundLog sounds;
    // All cases reuse the same neighbour, so the speeds of body and head from an earlier hop are
    // zeroed and the state, angle and footing are set afresh.
    Rest(buurman_);
    SetState("kar");
    SetN(kSlot_angle, 30);
    SetN(kSlot_staat_op, cart);
    SetN(kSlot_on_ground, 1);
    SetN(kSlot_maybe_spring_af, 1);
    SetN(kSlot_ai_controlled, c.ai);
    game::Set(man_, kSlot_staat_op, c.playerOn == -4 ? -4 : c.playerOn == 1 ? kart : cart);
    osl_Object_buurman_Alarm_7(B(), B());
    // A second player's alarm leaves the mark cleared too, so the AI can
    // arm the hop-off again once it drives.
    EXPECT_EQ(N(kSlot_maybe_spring_af), 0);
    if (c.hops) {
      // Sideways is the angle less 90 degrees: 30 - 90 = -60. At length 3 that gives hspd 1.5 and
      // vspd about 2.6, positive because y grows down the screen.
      EXPECT_NEAR(N(kSlot_hspd), QXOSL_lengthdir_x(3, -60), 1e-9);
      EXPECT_NEAR(N(kSlot_vspd), QXOSL_lengthdir_y(3, -60), 1e-9);
      EXPECT_EQ(N(kSlot_zspd), 7);
      // The head gets 1.1 times the body's sideways speed, here 1.65 and about 2.86, but the same
      // upward 7.
      EXPECT_NEAR(game::Get(bhead_, kSlot_hspd), 1.1 * QXOSL_lengthdir_x(3, -60), 1e-9);
      EXPECT_NEAR(game::Get(bhead_, kSlot_vspd), 1.1 * QXOSL_lengthdir_y(3, -60), 1e-9);
      EXPECT_EQ(game::Get(bhead_, kSlot_zspd), 7);
      EXPECT_EQ(N(kSlot_on_ground), 0);
      EXPECT_EQ(N(kSlot_staat_op), -4);
      EXPECT_EQ(State(), "idle");
      ASSERT_EQ(sounds.requests().size(), 1u);
      EXPECT_EQ(sounds.requests()[0].asset, 12);
      EXPECT_DOUBLE_EQ(sounds.requests()[0].pitch, 0.8 * 0.75);
      EXPECT_DOUBLE_EQ(sounds.requests()[0].gain, 0.15);
      EXPECT_TRUE(sounds.requests()[0].world);
    } else {
      // When the hop is refused only the mark changes: the neighbour stays on the cart, in its
      // state, at rest and without a sound.
      EXPECT_EQ(N(kSlot_hspd), 0);
      EXPECT_EQ(N(kSlot_zspd), 0);
      EXPECT_EQ(N(kSlot_staat_op), cart);
      EXPECT_EQ(State(), "kar");
      EXPECT_TRUE(sounds.requests().empty());
    }
  }
}

}  // namespace
