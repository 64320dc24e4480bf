// camera_overlay_test.cpp -- the state the camera's Draw End keeps while it
// draws the title and the menus: the title clock and its wait for the
// prompt, the answer from keys or either pad, the "continue" label while
// paused, the sliding highlight, and nothing while the logo intro runs.
#include <functional>

#include "tests/game/camera/camera_room.h"

namespace {

using namespace gametest;

class CameraOverlay : public CameraRoom {
 protected:
  void SetUp() override {
    CameraRoom::SetUp();
    // The room's logo intro would hold the overlay back.
    Destroy(kObject_intro);
    man_ = Man(5000, 5000);
    game::Set(man_, kSlot_controlled, 0);
  }
  int man_ = -1;
};

TEST_F(CameraOverlay, TheTitleClockRunsOnlyWhileAMenuIsUp) {
  Frame(10);
  EXPECT_DOUBLE_EQ(C(kSlot_title_t), 0);
  SetC(kSlot_menu, 1);
  Frame(60);
  EXPECT_NEAR(C(kSlot_title_t), 1, 1e-9);
}

// The clock waits within a sixtieth of a second of 4 until the prompt is
// answered, then runs on.
TEST_F(CameraOverlay, TheClockWaitsAtTheAnswerPromptUntilAKeyOrEitherPadAnswersIt) {
  struct Row {
    const char* name;
    std::function<void()> press;
  };
  int pad0 = AttachPad();
  int pad1 = AttachPad();
  Row rows[] = {
      {"Z", [] { Key(SDL_SCANCODE_Z, SDLK_z, true); }},
      {"comma", [] { Key(SDL_SCANCODE_COMMA, SDLK_COMMA, true); }},
      {"pad 0's start", [&] { VirtualPad_SetButton(pad0, kVirtualPadStart, true); }},
      {"pad 1's face button", [&] { VirtualPad_SetButton(pad1, kVirtualPadA, true); }},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetC(kSlot_xz_pressed, 0);
    SetC(kSlot_menu, 1);
    SetC(kSlot_title_t, 3.905);
    Frame(30);
    double waiting = C(kSlot_title_t);
    EXPECT_NEAR(waiting, 3.905 + 6.0 / 60, 1e-9);
    EXPECT_DOUBLE_EQ(C(kSlot_xz_pressed), 0);
    row.press();
    Frame();
    EXPECT_DOUBLE_EQ(C(kSlot_xz_pressed), 1);
    Frame(6);
    EXPECT_NEAR(C(kSlot_title_t), waiting + 6.0 / 60, 1e-9);
    for (SDL_Scancode sc : {SDL_SCANCODE_Z, SDL_SCANCODE_COMMA}) Key(sc, sc == SDL_SCANCODE_Z ? SDLK_z : SDLK_COMMA, false);
    VirtualPad_SetButton(pad0, kVirtualPadStart, false);
    VirtualPad_SetButton(pad1, kVirtualPadA, false);
    Frame();
  }
}

TEST_F(CameraOverlay, TheFirstItemReadsContinueWhilePaused) {
  Frame();
  EXPECT_EQ(MenuText(0, 0), "play");
  SetC(kSlot_escape_menu, 1);
  Frame();
  EXPECT_EQ(MenuText(0, 0), "continue");
  SetC(kSlot_escape_menu, 0);
  Frame();
  EXPECT_EQ(MenuText(0, 0), "play");
}

// The selected item slides towards 1 by 0.3 a frame, one that loses the
// selection back by 0.2; items not yet revealed keep their value.
TEST_F(CameraOverlay, TheHighlightSlidesToTheSelectedItem) {
  SetC(kSlot_escape_menu, 1);
  SetC(kSlot_title_t, 100);
  SetC(kSlot_menu_sel, 1);
  game::SetAt(camera_, kSlot_menu_main_lerp, 4, 0.5);
  Frame();
  EXPECT_NEAR(CAt(kSlot_menu_main_lerp, 0), 0.8, 1e-12);
  EXPECT_NEAR(CAt(kSlot_menu_main_lerp, 1), 0.3, 1e-12);
  EXPECT_NEAR(CAt(kSlot_menu_main_lerp, 2), 0, 1e-12);
  EXPECT_NEAR(CAt(kSlot_menu_main_lerp, 4), 0.5, 1e-12);  // page 0 has 3 items
  Frame();
  EXPECT_NEAR(CAt(kSlot_menu_main_lerp, 0), 0.64, 1e-12);
  EXPECT_NEAR(CAt(kSlot_menu_main_lerp, 1), 0.51, 1e-12);
}

TEST_F(CameraOverlay, NothingRunsWhileTheLogoIntroIsUp) {
  Make(kObject_intro, 0, 0);
  SetC(kSlot_menu, 1);
  Frame(10);
  EXPECT_DOUBLE_EQ(C(kSlot_title_t), 0);
}

}  // namespace
