// second_player_test.cpp -- whole frames with the camera's real menus: the
// options entry hands the neighbour to a second player on W, A, S, D, M, N
// and pad 0 (player 1 moving to pad 1), and back to the computer.
#include "tests/game/camera/camera_room.h"
#include "tests/game/neighbour/script_log.h"

namespace {

using namespace gametest;

class SecondPlayer : public CameraRoom {
 protected:
  void SetUp() override {
    CameraRoom::SetUp();
    Destroy(kObject_intro);
    man_ = Man(5000, 5000);
    buurman_ = Make(kObject_buurman, 5100, 5000);
    for (int id : {buurman_, static_cast<int>(game::Get(buurman_, kSlot_hoofd))}) game::Set(id, kSlot_camera, camera_);
    SetC(kSlot_title_t, 5);
  }
  static void Escape() { Tap(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); }
  static void Down() { Tap(SDL_SCANCODE_DOWN, SDLK_DOWN); }
  static void Confirm() { Tap(SDL_SCANCODE_X, SDLK_x); }
  // Pause, open the options, toggle the second character's driver, close.
  void ToggleDriver() {
    game::Set(man_, kSlot_controlled, 1);
    Escape();
    Down();
    Confirm();
    for (int i = 0; i < 3; ++i) Down();
    Confirm();
    Escape();
    game::Set(man_, kSlot_controlled, 1);
    game::Set(buurman_, kSlot_controlled, 1);
  }
  std::vector<LoggedCall> LogicOf(const ScriptLog& log, int who) const {
    std::vector<LoggedCall> out;
    for (const LoggedCall& c : log.Of(kScript_man_logic))
      if (c.self == who) out.push_back(c);
    return out;
  }
  int man_ = -1, buurman_ = -1;
};

TEST_F(SecondPlayer, TheOptionsEntryHandsTheNeighbourToTheSecondPlayersKeysAndPadAndBack) {
  int pad0 = AttachPad();
  int pad1 = AttachPad();
  ToggleDriver();
  ASSERT_DOUBLE_EQ(C(kSlot_tamber_AI), 0);
  {
    ScriptLog log({kScript_man_logic});
    Key(SDL_SCANCODE_D, SDLK_d, true);
    Key(SDL_SCANCODE_W, SDLK_w, true);
    Key(SDL_SCANCODE_M, SDLK_m, true);
    Frame();
    EXPECT_EQ(game::Get(buurman_, kSlot_ai_controlled), 0);
    ASSERT_EQ(LogicOf(log, buurman_).size(), 1u);
    EXPECT_EQ(LogicOf(log, buurman_)[0].numbers, (std::vector<double>{1, -1, 0}));
    EXPECT_EQ(game::Get(buurman_, kSlot_grab_down), 1);
    EXPECT_EQ(game::Get(man_, kSlot_grab_down), 0);
    for (auto [sc, sym] : {std::pair{SDL_SCANCODE_D, SDLK_d}, {SDL_SCANCODE_W, SDLK_w}, {SDL_SCANCODE_M, SDLK_m}})
      Key(sc, sym, false);
    // Pad 0's face button jumps for the second player only: player 1 reads
    // pad 1 now.
    VirtualPad_SetButton(pad0, kVirtualPadA, true);
    Key(SDL_SCANCODE_N, SDLK_n, false);
    Frame();
    EXPECT_EQ(game::Get(buurman_, kSlot_jump_pressed), 1);
    EXPECT_EQ(game::Get(man_, kSlot_jump_pressed), 0);
    VirtualPad_SetButton(pad0, kVirtualPadA, false);
    Frame();
    // A, S and N: left, down the screen and the jump, for the neighbour;
    // player 1 jumps on the second pad.
    log.clear();
    Key(SDL_SCANCODE_A, SDLK_a, true);
    Key(SDL_SCANCODE_S, SDLK_s, true);
    Key(SDL_SCANCODE_N, SDLK_n, true);
    VirtualPad_SetButton(pad1, kVirtualPadA, true);
    Frame();
    ASSERT_EQ(LogicOf(log, buurman_).size(), 1u);
    EXPECT_EQ(LogicOf(log, buurman_)[0].numbers, (std::vector<double>{-1, 1, 0}));
    EXPECT_EQ(game::Get(buurman_, kSlot_jump_pressed), 1);
    EXPECT_EQ(game::Get(man_, kSlot_jump_pressed), 1);
    EXPECT_EQ(game::Get(man_, kSlot_grab_down), 0);
    for (auto [sc, sym] : {std::pair{SDL_SCANCODE_A, SDLK_a}, {SDL_SCANCODE_S, SDLK_s}, {SDL_SCANCODE_N, SDLK_n}})
      Key(sc, sym, false);
    VirtualPad_SetButton(pad1, kVirtualPadA, false);
    Frame();
  }
  ToggleDriver();
  ASSERT_DOUBLE_EQ(C(kSlot_tamber_AI), 1);
  ScriptLog log({kScript_man_logic});
  game::Set(buurman_, kSlot_jump_pressed, 0);
  Key(SDL_SCANCODE_D, SDLK_d, true);
  VirtualPad_SetButton(pad0, kVirtualPadA, true);
  Frame();
  EXPECT_EQ(game::Get(buurman_, kSlot_ai_controlled), 1);
  EXPECT_TRUE(LogicOf(log, buurman_).empty());
  EXPECT_EQ(game::Get(buurman_, kSlot_jump_pressed), 0);
  EXPECT_EQ(game::Get(man_, kSlot_jump_pressed), 1);  // player 1 back on pad 0
  Key(SDL_SCANCODE_D, SDLK_d, false);
}

}  // namespace
