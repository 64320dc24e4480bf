// camera_menu_test.cpp -- the pause and title menus driven by real key
// presses and pads (toggle, navigation, confirm gating and every item's
// action with the option texts), and which slot shows gamepad labels as
// pads are used, plugged in and pulled out.
#include <functional>

#include "engine/room/run_state.h"
#include "tests/game/camera/camera_room.h"
#include "tests/game/sound_log.h"

namespace {

using namespace gametest;

class CameraMenu : public CameraRoom {
 protected:
  void SetUp() override {
    CameraRoom::SetUp();
    man_ = Man(5000, 5000);
    SetC(kSlot_title_t, 5);  // the title animation has run
  }
  static void Escape() { Tap(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); }
  static void Down() { Tap(SDL_SCANCODE_DOWN, SDLK_DOWN); }
  static void Up() { Tap(SDL_SCANCODE_UP, SDLK_UP); }
  static void Confirm() { Tap(SDL_SCANCODE_X, SDLK_x); }
  // The level's intro arena beyond the character: the character's own
  // rules then leave it without control (its intro walk) until a menu
  // hands control back.
  void IntroAhead() { At(kObject_obj_intro_arena, 20000, 20000); }
  int man_ = -1;
};

TEST_F(CameraMenu, EscapeTogglesThePauseMenuOnlyDuringControlledPlay) {
  IntroAhead();
  Escape();
  EXPECT_DOUBLE_EQ(C(kSlot_escape_menu), 1);
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_controlled), 0);  // held while paused
  Down();
  EXPECT_DOUBLE_EQ(C(kSlot_menu_sel), 1);
  Escape();  // closing by the toggle resets the page and the selection
  EXPECT_DOUBLE_EQ(C(kSlot_escape_menu), 0);
  EXPECT_DOUBLE_EQ(C(kSlot_menu_sel), 0);
  // The toggle forces a let-go, which the character's grab stage ends in its
  // own step of the same frame: its grab is up.
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_forced_let_go), 0);
  // Play goes on at once: the player character is under control again, its
  // intro walk does not take over, and Escape pauses again.
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_controlled), 1);
  Frame(3);
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_controlled), 1);
  Escape();
  EXPECT_DOUBLE_EQ(C(kSlot_escape_menu), 1);
  Escape();
  EXPECT_DOUBLE_EQ(C(kSlot_escape_menu), 0);
  // Without control (walking out of the title scene) Escape does nothing.
  game::Set(man_, kSlot_controlled, 0);
  Escape();
  EXPECT_DOUBLE_EQ(C(kSlot_escape_menu), 0);
  // Nor while the title menu is open.
  game::Set(man_, kSlot_controlled, 1);
  SetC(kSlot_menu, 1);
  Escape();
  EXPECT_DOUBLE_EQ(C(kSlot_escape_menu), 0);
}

// However the pause menu closes (Escape, the pad's start button or
// "continue"), both players play on under control, and the jump key held
// as it closes jumps neither of them; a computer-driven neighbour is left
// to its own control.
TEST_F(CameraMenu, ClosingThePauseMenuHandsControlBackToEveryPlayer) {
  IntroAhead();
  int pad = AttachPad();
  int buurman = At(kObject_buurman, 5200, 5000);
  struct Row {
    const char* how;
    std::function<void()> close;
  };
  const Row closes[] = {
      {"Escape", Escape},
      {"start",
       [pad] {
         VirtualPad_SetButton(pad, kVirtualPadStart, true);
         Frame();
         VirtualPad_SetButton(pad, kVirtualPadStart, false);
       }},
      {"continue", Confirm},
  };
  for (double ai : {0.0, 1.0}) {
    for (const Row& row : closes) {
      SCOPED_TRACE(testing::Message() << row.how << (ai > 0.5 ? ", neighbour on AI" : ", two players"));
      SetC(kSlot_tamber_AI, ai);
      game::Set(buurman, kSlot_controlled, 1 - ai);
      Frame();
      Escape();
      ASSERT_DOUBLE_EQ(C(kSlot_escape_menu), 1);
      Frame(2);
      EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_controlled), 0);
      if (ai < 0.5) {
        EXPECT_DOUBLE_EQ(game::Get(buurman, kSlot_controlled), 0);
      }
      HoldKey(SDL_SCANCODE_Z, true);
      HoldKey(SDL_SCANCODE_N, true);
      row.close();
      EXPECT_DOUBLE_EQ(C(kSlot_escape_menu), 0);
      for (int slot : {kSlot_jump_pressed, kSlot_jump_down}) {
        EXPECT_DOUBLE_EQ(game::Get(man_, slot), 0) << slot;
        if (ai < 0.5) {
          EXPECT_DOUBLE_EQ(game::Get(buurman, slot), 0) << slot;
        }
      }
      HoldKey(SDL_SCANCODE_Z, false);
      HoldKey(SDL_SCANCODE_N, false);
      Frame(3);
      EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_controlled), 1);
      EXPECT_DOUBLE_EQ(game::Get(buurman, kSlot_controlled), ai < 0.5 ? 1 : 0);
    }
  }
}

TEST_F(CameraMenu, ThePadsStartButtonOpensThePauseMenu) {
  int pad = AttachPad();
  Frame();
  VirtualPad_SetButton(pad, kVirtualPadStart, true);
  Frame();
  EXPECT_DOUBLE_EQ(C(kSlot_escape_menu), 1);
}

// Navigation stops at both ends; "options" opens its page at item 0 and
// "back" returns to "options"; "play" closes the pause menu keeping page
// and selection and gives control back without a grab or a jump.
TEST_F(CameraMenu, ArrowsMoveTheSelectionAndConfirmActsOnIt) {
  Escape();
  Up();
  EXPECT_DOUBLE_EQ(C(kSlot_menu_sel), 0);
  Down();
  Down();
  Down();
  EXPECT_DOUBLE_EQ(C(kSlot_menu_sel), 2);
  Up();
  Confirm();
  EXPECT_DOUBLE_EQ(C(kSlot_opties), 1);
  EXPECT_DOUBLE_EQ(C(kSlot_menu_sel), 0);
  for (int i = 0; i < 6; ++i) Down();
  EXPECT_DOUBLE_EQ(C(kSlot_menu_sel), 4);
  Confirm();
  EXPECT_DOUBLE_EQ(C(kSlot_opties), 0);
  EXPECT_DOUBLE_EQ(C(kSlot_menu_sel), 1);
  Up();
  // A jump key held as "play" is confirmed: the character's own step in
  // that frame takes the jump guard and swallows the jump.
  Key(SDL_SCANCODE_Z, SDLK_z, true);
  Confirm();
  EXPECT_DOUBLE_EQ(C(kSlot_escape_menu), 0);
  for (int slot : {kSlot_controlled, kSlot_forced_let_go}) EXPECT_DOUBLE_EQ(game::Get(man_, slot), 1) << slot;
  for (int slot : {kSlot_jump_pressed, kSlot_jump_down}) EXPECT_DOUBLE_EQ(game::Get(man_, slot), 0) << slot;
  Key(SDL_SCANCODE_Z, SDLK_z, false);
}

// A confirm and a down press in the same frame act on the old selection
// first, then move it.
TEST_F(CameraMenu, ConfirmInTheSameFrameAsDownActsOnTheOldSelection) {
  Escape();
  Key(SDL_SCANCODE_X, SDLK_x, true);
  Key(SDL_SCANCODE_DOWN, SDLK_DOWN, true);
  SetC(kSlot_menu_sel, 1);
  Frame();
  EXPECT_DOUBLE_EQ(C(kSlot_opties), 1);
  EXPECT_DOUBLE_EQ(C(kSlot_menu_sel), 1);
}

TEST_F(CameraMenu, ConfirmWaitsForTheTitleAnimation) {
  IntroAhead();
  SetC(kSlot_menu, 1);
  game::Set(man_, kSlot_controlled, 0);
  for (auto [t, open] : {std::pair{4.0, 1.0}, {4.05, 0.0}}) {
    SetC(kSlot_title_t, t);
    Confirm();
    EXPECT_DOUBLE_EQ(C(kSlot_menu), open) << t;
  }
  // "play" latches until the player character is controlled again.
  EXPECT_DOUBLE_EQ(C(kSlot_ga_uit_menu), 1);
  Frame();
  EXPECT_DOUBLE_EQ(C(kSlot_ga_uit_menu), 1);
  game::Set(man_, kSlot_controlled, 1);
  Frame();
  EXPECT_DOUBLE_EQ(C(kSlot_ga_uit_menu), 0);
}

TEST_F(CameraMenu, QuitEndsTheGame) {
  Escape();
  Down();
  Down();
  Confirm();
  EXPECT_EQ(New_Room, ROOM_ENDGAME);
}

// The options page: the pixel scale cycles 1, 2, 3, 4, 1 with its text a
// frame behind (the Begin Step applies it); music and the neighbour's
// driver toggle and their texts follow in the same frame.
TEST_F(CameraMenu, TheOptionsChangeWhatTheyNameAndKeepIt) {
  Escape();
  Down();
  Confirm();
  Frame();
  EXPECT_EQ(MenuText(0, 1), "fullscreen: on");  // opening the page switches nothing
  EXPECT_EQ(MenuText(1, 1), "pixel scale: 1x");
  EXPECT_EQ(MenuText(2, 1), "music: on");
  EXPECT_EQ(MenuText(3, 1), "tamber: AI");
  Down();
  for (double expected : {2, 3, 4, 1}) {
    Confirm();
    EXPECT_DOUBLE_EQ(C(kSlot_new_pixel_scale), expected);
    Frame();
    EXPECT_DOUBLE_EQ(C(kSlot_pixel_scale), expected);
    EXPECT_EQ(MenuText(1, 1), "pixel scale: " + std::to_string(static_cast<int>(expected)) + "x");
  }
  Down();
  Confirm();
  EXPECT_DOUBLE_EQ(game::Get(game::kWorld, kSlot_music_on), 0);
  EXPECT_EQ(MenuText(2, 1), "music: off");
  Down();
  Confirm();
  EXPECT_DOUBLE_EQ(C(kSlot_tamber_AI), 0);
  EXPECT_EQ(MenuText(3, 1), "tamber: p2");
  Confirm();
  EXPECT_DOUBLE_EQ(C(kSlot_tamber_AI), 1);
  EXPECT_EQ(MenuText(3, 1), "tamber: AI");
  // Kept after the menu closes.
  Escape();
  Frame(3);
  EXPECT_DOUBLE_EQ(game::Get(game::kWorld, kSlot_music_on), 0);
  EXPECT_DOUBLE_EQ(C(kSlot_pixel_scale), 1);
}

// Every menu action's sound, in the order a player makes them: asset,
// pitch and gain as the action and the new value decide.
TEST_F(CameraMenu, EveryActionPlaysItsSound) {
  IntroAhead();
  SoundLog log;
  struct Row {
    const char* action;
    std::function<void()> act;
    double asset, pitch, gain;  // asset -1: no sound
  } rows[] = {
      {"open the pause menu", Escape, 45, 1.1, 0.07},
      {"down to options", Down, 121, 1.1, 0.03},
      {"down to quit", Down, 121, 1.0, 0.03},
      {"down at the last item", Down, -1, 0, 0},
      {"up to options", Up, 121, 1.1, 0.03},
      {"choose options", Confirm, 122, 1.1, 0.05},
      {"down to the pixel scale", Down, 121, 1.1, 0.03},
      {"pixel scale 1 to 2", Confirm, 122, 1.3 - 0.075 * 2, 0.05},
      {"down to the music", Down, 121, 1.0, 0.03},
      {"music off", Confirm, 122, 1.0, 0.05},
      {"music on", Confirm, 122, 1.2, 0.05},
      {"down to the second character", Down, 121, 0.9, 0.03},
      {"second character to the keys", Confirm, 122, 1.0, 0.05},
      {"down to back", Down, 121, 0.8, 0.03},
      {"back", Confirm, 122, 0.9, 0.05},
      {"up to continue", Up, 121, 1.2, 0.03},
      {"continue", Confirm, 47, 1, 0.07},
  };
  // The menu's own sounds (the character may land meanwhile).
  auto menuSounds = [&log] {
    std::vector<SoundRequest> out;
    for (const SoundRequest& r : log.requests())
      if (r.asset == 45 || r.asset == 47 || r.asset == 121 || r.asset == 122) out.push_back(r);
    return out;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.action);
    log.clear();
    row.act();
    const std::vector<SoundRequest> heard = menuSounds();
    if (row.asset < 0) {
      EXPECT_TRUE(heard.empty());
      continue;
    }
    ASSERT_EQ(heard.size(), 1u);
    const SoundRequest& r = heard[0];
    EXPECT_FALSE(r.world);
    EXPECT_EQ(r.asset, row.asset);
    EXPECT_NEAR(r.pitch, row.pitch, 1e-9);
    EXPECT_NEAR(r.gain, row.gain, 1e-9);
  }
  EXPECT_DOUBLE_EQ(C(kSlot_escape_menu), 0);
  // Closing by the toggle has its own sound.
  game::Set(man_, kSlot_controlled, 1);
  Escape();
  log.clear();
  Escape();
  ASSERT_EQ(menuSounds().size(), 1u);
  EXPECT_EQ(menuSounds()[0].asset, 47);
  EXPECT_NEAR(menuSounds()[0].pitch, 1.1, 1e-9);
}

// Which slot shows gamepad labels, frame by frame: pads plugged in switch
// their slot on, keys of a slot switch it off, use of the pad (not a
// stick inside 0.5) switches it on, and pulling a pad out wins over
// everything of the same frame.
TEST_F(CameraMenu, SlotsFollowThePadsAndKeysLastUsed) {
  int pad0 = AttachPad();
  int pad1 = AttachPad();
  struct Row {
    const char* name;
    std::function<void()> act;
    double slot0, slot1;
  };
  const Row rows[] = {
      {"both pads seen for the first time", [] {}, 1, 1},
      {"an arrow key", [] { Key(SDL_SCANCODE_LEFT, SDLK_LEFT, true); }, 0, 1},
      {"the arrow still held with the stick past 0.5",
       [&] { VirtualPad_SetAxis(pad0, kVirtualPadLeftX, 1); }, 1, 1},
      {"the arrow still held, the stick inside 0.5",
       [&] { VirtualPad_SetAxis(pad0, kVirtualPadLeftX, 0.45f); }, 0, 1},
      {"nothing held", [] { Key(SDL_SCANCODE_LEFT, SDLK_LEFT, false); }, 0, 1},
      {"pad 0's lower shoulder", [&] { VirtualPad_SetAxis(pad0, kVirtualPadLeftTrigger, 1); }, 1, 1},
      {"Escape counts for the first slot",
       [&] {
         VirtualPad_SetAxis(pad0, kVirtualPadLeftTrigger, 0);
         Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
       },
       0, 1},
      {"N belongs to the second slot",
       [] {
         Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
         Key(SDL_SCANCODE_N, SDLK_n, true);
       },
       0, 0},
      {"pad 1's face button", [&] { VirtualPad_SetButton(pad1, kVirtualPadA, true); }, 0, 1},
      {"pad 1 pulled out while its button is held",
       [&] {
         VirtualPad_Detach(pad1);
         pads_.back() = -1;
       },
       0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.act();
    Frame();
    EXPECT_DOUBLE_EQ(CAt(kSlot_gamepad_controls, 0), row.slot0);
    EXPECT_DOUBLE_EQ(CAt(kSlot_gamepad_controls, 1), row.slot1);
  }
  EXPECT_DOUBLE_EQ(CAt(kSlot_gamepad_connected_last, 0), 1);
  EXPECT_DOUBLE_EQ(CAt(kSlot_gamepad_connected_last, 1), 0);
}

// The first player's label follows the pad that player reads: pad 0 while
// the computer drives the neighbour, pad 1 while a second player does; the
// second player always reads pad 0.
TEST_F(CameraMenu, ButtonLabelsFollowThePadEachPlayerReads) {
  struct Row {
    double ai, slot0, slot1;
    const char *first, *second;
  };
  const Row rows[] = {
      {1, 1, 0, "A", "A"}, {1, 0, 1, "z", "m"}, {0, 1, 0, "z", "A"}, {0, 0, 1, "A", "m"}, {0, 0, 0, "z", "m"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.ai << row.slot0 << row.slot1);
    SetC(kSlot_tamber_AI, row.ai);
    game::SetAt(camera_, kSlot_gamepad_controls, 0, row.slot0);
    game::SetAt(camera_, kSlot_gamepad_controls, 1, row.slot1);
    game::CameraButtonLabels(Cam());
    EXPECT_EQ(CText(kSlot_use_button, 0), row.first);
    EXPECT_EQ(CText(kSlot_use_button, 1), row.second);
  }
}

}  // namespace
