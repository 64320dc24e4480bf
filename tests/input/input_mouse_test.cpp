// Tests of mouse buttons, wheel and position from synthetic SDL events, and
// of the virtual keys that the mouse pointer touches.
#include <vector>

#include "engine/room/gui_view.h"
#include "tests/app/input_test_events.h"

namespace {

using InputMouse = InputTest;

// Sends synthetic mouse events and checks the button, wheel and position state that a Step makes
// of them. The later tests fill the table of virtual keys, rectangles that turn a touch of the
// pointer into a key or a mouse button. For these the pointer position goes through
// g_ScreenToGUITransform before it is held against a slot's area, so slots and transform must be
// ready before the Step. The last tests hand out and free slots, and write the table to a block
// and back.
struct ButtonState {
  bool down, pressed, released;
  bool operator==(const ButtonState&) const = default;
};

ButtonState StateOf(int button) {
  return {IO_Button_Down(button, 0), IO_Button_Pressed(button, 0), IO_Button_Released(button, 0)};
}

TEST_F(InputMouse, LeftButtonPressesOnceAndReleases) {
  Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40));
  Step();
  EXPECT_EQ(StateOf(1), (ButtonState{true, true, false}));
  EXPECT_EQ(StateOf(2), (ButtonState{false, false, false}));
  EXPECT_EQ(g_MousePosX[0], 30);
  EXPECT_EQ(g_MousePosY[0], 40);

  Send(MotionEvent(35, 45, SDL_BUTTON_LMASK));
  Step();
  EXPECT_EQ(StateOf(1), (ButtonState{true, false, false}));
  EXPECT_EQ(g_MousePosX[0], 35);

  Send(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 35, 45));
  Step();
  EXPECT_EQ(StateOf(1), (ButtonState{false, false, true}));
  Step();
  EXPECT_EQ(StateOf(1), (ButtonState{false, false, false}));
}

TEST_F(InputMouse, ControlClickIsTheRightButtonUntilReleased) {
  Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL));
  Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1));
  Step();
  EXPECT_EQ(StateOf(2), (ButtonState{true, true, false}));
  EXPECT_FALSE(IO_Button_Down(1, 0));

  // Control let go mid-drag: the drag and the release stay on the right.
  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_LCTRL, SDLK_LCTRL));
  Send(MotionEvent(5, 5, SDL_BUTTON_LMASK));
  Send(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 5));
  Step();
  EXPECT_EQ(StateOf(2), (ButtonState{false, false, true}));
  EXPECT_EQ(StateOf(1), (ButtonState{false, false, false}));
}

TEST_F(InputMouse, RightButtonAndNoMiddleButton) {
  Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 0));
  Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, 0));
  Step();
  EXPECT_EQ(StateOf(2), (ButtonState{true, true, false}));
  // Button 3 can be pressed by a virtual key, as a test below shows, but SDL's middle button does
  // not reach it.
  EXPECT_EQ(StateOf(3), (ButtonState{false, false, false}));
}

TEST_F(InputMouse, WheelInOneStepOnlyAndUpWinsOverDown) {
  Send(WheelEvent(-1));
  Step();
  EXPECT_TRUE(IO_Wheel_Down(0));
  EXPECT_FALSE(IO_Wheel_Up(0));
  Step();
  EXPECT_FALSE(IO_Wheel_Down(0));

  // The two turns add up to 0, so a sum would show nothing; up has to be noted even though down
  // follows it.
  Send(WheelEvent(2));
  Send(WheelEvent(-2));
  Step();
  EXPECT_TRUE(IO_Wheel_Up(0));
  EXPECT_FALSE(IO_Wheel_Down(0));
  EXPECT_FALSE(IO_Wheel_Up(1));
  EXPECT_FALSE(IO_Wheel_Up(10));
}

TEST_F(InputMouse, ButtonQueriesAndSettersKeepToTheirRanges) {
  // Device 9 is the last one accepted. Button 4 and device 10 are refused, so reading them back
  // gives 0.
  IO_Button_Current_Set(2, 9);
  IO_Button_Current_Set(4, 0);
  IO_Button_Last_Set(1, 10);
  EXPECT_EQ(IO_Button_Current_Get(9), 2);
  EXPECT_EQ(IO_Button_Current_Get(0), 0);
  EXPECT_EQ(IO_Button_Last_Get(10), 0);
  EXPECT_FALSE(IO_Button_Down(0, 0));
  EXPECT_FALSE(IO_Button_Down(1, -1));
}

TEST_F(InputMouse, PositionIsScaledToTheDrawableOfTheEventsWindow) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("input", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  SDL_Event e = MotionEvent(160, 100);
  e.motion.windowID = SDL_GetWindowID(window);
  Send(e);
  Step();
  // With a drawable twice the window's size, 160 becomes 640 * 160 / 320 = 320; with equal sizes
  // it stays 160. The sizes are queried because they depend on the display.
  EXPECT_EQ(g_MousePosX[0], dw * 160 / w);
  EXPECT_EQ(g_MousePosY[0], dh * 100 / h);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

// Virtual keys: slots filled so that the one under test sits at the given
// index; the others are active but have no area.
class InputVirtualKeys : public InputTest {
 protected:
  // Slots are handed out from the lowest free one, so the table must be empty at the start for the
  // last slot taken to have the index asked for. Returns null when the table is full.
  SVirtualKeyDef* KeyInSlot(int slot, int key, int button = 0) {
    SVirtualKeyDef* k = nullptr;
    for (int i = 0; i <= slot; ++i) {
      k = AllocateVirtualKey();
      if (!k) return nullptr;
      k->flags = 1;
    }
    k->x = 100;
    k->y = 100;
    k->w = k->h = 50;
    // Stored beside w and h, the far edges have to agree with them: 100 + 50 = 150. Touch aims at
    // 120, inside this square.
    k->right = 150;
    k->bottom = 150;
    k->key = key;
    k->button = button;
    return k;
  }
  static void Touch(bool down) {
    if (down) {
      Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 120));
    } else {
      Send(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 120));
    }
  }
};

TEST_F(InputVirtualKeys, TouchPressesThenHoldsThenReleasesInEverySlot) {
  // 31 and 32 lie on either side of a multiple of 32, and 127 is the last slot.
  for (int slot : {0, 31, 32, 100, 127}) {
    // Frees the slots of the round before; otherwise the new key would land behind them and the
    // check of its id would fail.
    IO_Init();
    SVirtualKeyDef* key = KeyInSlot(slot, 'V');
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->id, slot);
    Touch(true);
    std::vector<bool> pressed, down, released;
    for (int step = 0; step < 4; ++step) {
      if (step == 3) Touch(false);
      Step();
      pressed.push_back(IO_Key_Pressed('V'));
      down.push_back(IO_Key_Down('V'));
      released.push_back(IO_Key_Released('V'));
    }
    // A virtual key reads as pressed in the first step and as down only from the second, unlike a
    // real key, which is both at once. Lifting the touch before the fourth step ends down and
    // gives the release together.
    EXPECT_EQ(pressed, (std::vector<bool>{true, false, false, false})) << "slot " << slot;
    EXPECT_EQ(down, (std::vector<bool>{false, true, true, false})) << "slot " << slot;
    EXPECT_EQ(released, (std::vector<bool>{false, false, false, true})) << "slot " << slot;
  }
  EXPECT_EQ(g_InputEvents[0].state, 0);
}

TEST_F(InputVirtualKeys, KeyWithoutCodeDrivesAMouseButtonAndTheGuiTransformApplies) {
  KeyInSlot(3, 0, 3);
  // Window pixels at half the GUI size.
  g_ScreenToGUITransform[0] = 2.0f;
  // Elements 0 and 5 scale x and y, so the click at 60 becomes 120, inside the key's 100 to 150.
  // Unscaled it would miss.
  g_ScreenToGUITransform[5] = 2.0f;
  Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 60, 60));
  Step();
  EXPECT_TRUE(IO_Button_Pressed(3, 0));
  Step();
  EXPECT_TRUE(IO_Button_Down(3, 0));
  // The transform is global, and the other tests count on window and GUI positions being equal.
  g_ScreenToGUITransform[0] = g_ScreenToGUITransform[5] = 1.0f;
}

TEST_F(InputVirtualKeys, AllSlotsInUseGiveNoMoreAndFreedSlotsComeBack) {
  for (int i = 0; i < kNumVirtualKeys; ++i) {
    SVirtualKeyDef* k = AllocateVirtualKey();
    ASSERT_NE(k, nullptr);
    k->flags = 1;
  }
  EXPECT_EQ(AllocateVirtualKey(), nullptr);
  FreeVirtualKey(77);
  EXPECT_EQ(AllocateVirtualKey(), &g_pVirtualKeys[77]);
  DeleteAllVirtualKeys();
  EXPECT_EQ(AllocateVirtualKey(), &g_pVirtualKeys[0]);
}

TEST_F(InputVirtualKeys, SaveBlockRoundTripsAndBadBlocksChangeNothing) {
  SVirtualKeyDef* key = KeyInSlot(5, 'Q');
  key->u = 7;
  key->v = -9;
  std::vector<uint8_t> block(VirtualKeys_SerialisedSize());
  // Tag and count take 8 bytes, and every slot takes 44 whether in use or not: 5640 in all.
  ASSERT_EQ(block.size(), 8u + 128u * 44u);
  ASSERT_EQ(VirtualKeys_Serialise(block.data(), block.size()), block.size());
  int32_t tag = 0, count = 0;
  memcpy(&tag, block.data(), 4);
  memcpy(&count, block.data() + 4, 4);
  EXPECT_EQ(tag, 851);
  EXPECT_EQ(count, 128);

  // With the table emptied first, the values checked below can only come from the block.
  DeleteAllVirtualKeys();
  size_t used = 0;
  ASSERT_TRUE(VirtualKeys_DeSerialise(block.data(), block.size(), &used));
  EXPECT_EQ(used, block.size());
  EXPECT_EQ(g_pVirtualKeys[5].flags, 1);
  EXPECT_EQ(g_pVirtualKeys[5].key, 'Q');
  EXPECT_EQ(g_pVirtualKeys[5].v, -9);
  EXPECT_EQ(g_pVirtualKeys[5].right, 150);

  // Wrong tag, more slots than the table holds, a negative count and a
  // block cut short: refused, slots unchanged.
  std::vector<uint8_t> bad = block;
  int32_t wrongTag = 850;
  memcpy(bad.data(), &wrongTag, 4);
  EXPECT_FALSE(VirtualKeys_DeSerialise(bad.data(), bad.size(), nullptr));
  // At 5684 bytes the block is long enough for 129 slots, so it is the count that gets refused and
  // not the length. Had the 0xAB filler been copied, slot 6 would no longer have flags of 0.
  std::vector<uint8_t> big(8 + 129 * 44, 0xAB);
  memcpy(big.data(), &tag, 4);
  int32_t bigCount = 129;
  memcpy(big.data() + 4, &bigCount, 4);
  EXPECT_FALSE(VirtualKeys_DeSerialise(big.data(), big.size(), nullptr));
  int32_t negative = -1;
  memcpy(big.data() + 4, &negative, 4);
  EXPECT_FALSE(VirtualKeys_DeSerialise(big.data(), big.size(), nullptr));
  // Tag and count are valid here; one missing byte at the end is enough for a refusal.
  EXPECT_FALSE(VirtualKeys_DeSerialise(block.data(), block.size() - 1, nullptr));
  EXPECT_EQ(g_NumSoftwareKeys, 128);
  EXPECT_EQ(g_pVirtualKeys[5].key, 'Q');
  EXPECT_EQ(g_pVirtualKeys[6].flags, 0);
}

}  // namespace
