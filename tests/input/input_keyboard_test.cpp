// Tests of keys and the keyboard string from synthetic SDL events through the
// view to the engine's tables.
#include <string>

#include "tests/app/input_test_events.h"

namespace {

using InputKeyboard = InputTest;

// Drives the key states, the keyboard string and the last character with synthetic key and text
// events, and with direct calls to the view. Step turns what the view has gathered into the states
// that the key queries read. Key codes and text travel apart: a key down sets states, while
// characters come from the text event. Pressed and released hold for a single step, so the tests
// depend on which events share a step and how many steps follow.
struct KeyState {
  bool down, pressed, released;
  bool operator==(const KeyState&) const = default;
};

KeyState StateOf(int key) { return {IO_Key_Down(key), IO_Key_Pressed(key), IO_Key_Released(key)}; }

TEST_F(InputKeyboard, HeldKeyPressesOnceAndReleasesInTheStepAfterItIsLetGo) {
  Type(SDL_SCANCODE_A, SDLK_a, "a");
  Step();
  EXPECT_EQ(StateOf('A'), (KeyState{true, true, false}));
  EXPECT_EQ(IO_Key_Current_Get(), 'A');
  EXPECT_EQ(IO_Key_Last_Get(), 'A');
  EXPECT_STREQ(IO_String_Get(), "a");
  EXPECT_EQ(IO_Char_Last_Get(), 'a');

  // Auto-repeat: key down again with its text, still held.
  Type(SDL_SCANCODE_A, SDLK_a, "a", true);
  // Both repeats fall into one step, and neither makes a new press or adds another character.
  Type(SDL_SCANCODE_A, SDLK_a, "a", true);
  Step();
  EXPECT_EQ(StateOf('A'), (KeyState{true, false, false}));
  EXPECT_STREQ(IO_String_Get(), "a");

  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a));
  Step();
  EXPECT_EQ(StateOf('A'), (KeyState{false, false, true}));
  EXPECT_EQ(IO_Key_Current_Get(), 0);
  EXPECT_EQ(IO_Key_Last_Get(), 'A');
  // The release lasts one step, so a further one without events leaves all three states false.
  Step();
  EXPECT_EQ(StateOf('A'), (KeyState{false, false, false}));
}

TEST_F(InputKeyboard, BackspaceDeletesTheLastCharacterAndNothingOnAnEmptyString) {
  Type(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, nullptr);
  // Letting backspace go here makes the one sent further down a new press, which the check of code
  // 8 needs.
  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE));
  Type(SDL_SCANCODE_H, SDLK_h, "h");
  Type(SDL_SCANCODE_9, SDLK_9, "(");  // shifted: the text is what counts
  Type(SDL_SCANCODE_I, SDLK_i, "i");
  Step();
  EXPECT_STREQ(IO_String_Get(), "h(i");

  Type(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, nullptr);
  Step();
  EXPECT_STREQ(IO_String_Get(), "h(");
  EXPECT_TRUE(IO_Key_Pressed(8));
  EXPECT_EQ(IO_Char_Last_Get(), 127);

  // Character 127 straight into the view deletes too; other control
  // characters and those above 255 only clear the last character.
  InputView_AppendToIOString(127);
  InputView_AppendToIOString(13);
  InputView_AppendToIOString(0x263A);
  Step();
  EXPECT_STREQ(IO_String_Get(), "h");
  EXPECT_EQ(IO_Char_Last_Get(), 0);
}

TEST_F(InputKeyboard, KeysWithoutTextClearTheLastCharacter) {
  Type(SDL_SCANCODE_X, SDLK_x, "x");
  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_X, SDLK_x));
  Type(SDL_SCANCODE_KP_7, SDLK_KP_7, "7");  // the keypad types its digits
  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_KP_7, SDLK_KP_7));
  Step();
  EXPECT_STREQ(IO_String_Get(), "x7");
  // Down and up arrived within one step, and the release is still seen. The keypad key has its own
  // code, 103, apart from the character '7' it types.
  EXPECT_TRUE(IO_Key_Released(103));
  Type(SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr);
  Type(SDL_SCANCODE_LEFT, SDLK_LEFT, nullptr);
  Step();
  EXPECT_STREQ(IO_String_Get(), "x7");
  EXPECT_EQ(IO_Char_Last_Get(), 0);
  EXPECT_TRUE(IO_Key_Pressed(13));
}

TEST_F(InputKeyboard, HighKeyCodesKeepTheirStates) {
  // F11 and F12 read as 128 and 129, forward delete as 46.
  Type(SDL_SCANCODE_F11, SDLK_F11, nullptr);
  Type(SDL_SCANCODE_F12, SDLK_F12, nullptr);
  Type(SDL_SCANCODE_DELETE, SDLK_DELETE, nullptr);
  Step();
  for (int key : {128, 129, 46}) EXPECT_EQ(StateOf(key), (KeyState{true, true, false})) << key;
  EXPECT_FALSE(IO_Key_Down('U'));
  // 122 and 123 are the Windows virtual-key codes of F11 and F12; here those keys set only 128 and
  // 129.
  EXPECT_FALSE(IO_Key_Down(122));
  EXPECT_FALSE(IO_Key_Down(123));

  // A key mapped to 255 reaches the last code of the tables as well.
  IO_Keymap_Set('B', 255);
  Type(SDL_SCANCODE_B, SDLK_b, "b");
  Step();
  EXPECT_EQ(StateOf(255), (KeyState{true, true, false}));
  EXPECT_FALSE(IO_Key_Down('B'));
  // The key up passes through the map too, so 255 is released and not B.
  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_B, SDLK_b));
  Step();
  EXPECT_EQ(StateOf(255), (KeyState{false, false, true}));
}

TEST_F(InputKeyboard, KeyMapRenamesKeysAndRefusesCodesOutsideTheTables) {
  IO_Keymap_Set(65, 66);
  // A set with either code outside the table is dropped, so 67 still maps to itself. A get outside
  // the table returns its argument unchanged.
  IO_Keymap_Set(67, 300);
  IO_Keymap_Set(-1, 5);
  EXPECT_EQ(IO_Keymap_Get(65), 66);
  EXPECT_EQ(IO_Keymap_Get(67), 67);
  EXPECT_EQ(IO_Keymap_Get(-7), -7);
  EXPECT_EQ(IO_Keymap_Get(400), 400);
  Type(SDL_SCANCODE_A, SDLK_a, "a");
  Step();
  EXPECT_TRUE(IO_Key_Down(66));
  EXPECT_FALSE(IO_Key_Down(65));
  IO_Keymap_Clear();
  EXPECT_EQ(IO_Keymap_Get(65), 65);
}

TEST_F(InputKeyboard, ModifiersSetTheirGenericAndSideCodes) {
  Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT));
  Step();
  EXPECT_EQ(StateOf(16), (KeyState{true, true, false}));
  EXPECT_EQ(StateOf(160), (KeyState{true, true, false}));
  EXPECT_FALSE(IO_Key_Down(161));

  // Right shift joins; letting go of the left one keeps shift held.
  Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT));
  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT));
  Step();
  // The generic code 16 stays down while either side is held, so changing sides within one step
  // neither releases it nor presses it again.
  EXPECT_EQ(StateOf(16), (KeyState{true, false, false}));
  EXPECT_EQ(StateOf(160), (KeyState{false, false, true}));
  EXPECT_EQ(StateOf(161), (KeyState{true, true, false}));

  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT));
  Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LGUI, SDLK_LGUI));
  Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RGUI, SDLK_RGUI));
  Step();
  EXPECT_EQ(StateOf(16), (KeyState{false, false, true}));
  EXPECT_EQ(StateOf(161), (KeyState{false, false, true}));
  EXPECT_TRUE(IO_Key_Down(92));
  EXPECT_TRUE(IO_Key_Down(91));
  EXPECT_STREQ(IO_String_Get(), "");
}

TEST_F(InputKeyboard, ClearWhileHeldReadsUpThenDownAgainWithoutANewPress) {
  Type(SDL_SCANCODE_W, SDLK_w, "w");
  Step();
  // This empties the engine's states, but the view still holds W, so the next step brings down
  // back. The key was not struck again, so no press is reported.
  IO_Clear();
  EXPECT_EQ(StateOf('W'), (KeyState{false, false, false}));
  EXPECT_STREQ(IO_String_Get(), "");
  EXPECT_EQ(IO_Key_Last_Get(), 0);
  Step();
  EXPECT_EQ(StateOf('W'), (KeyState{true, false, false}));
  // The view's last character is kept and read again.
  EXPECT_EQ(IO_Char_Last_Get(), 'w');
}

TEST_F(InputKeyboard, FullStringStartsAgainFromItsLastCharacter) {
  // The last of the 1023 characters is 'a' + 1022 % 26 = 'a' + 8, an i. Typing can fill the string
  // no further, so the next character starts it again as "i!".
  for (int i = 0; i < 1023; ++i) InputView_AppendToIOString('a' + i % 26);
  EXPECT_EQ(g_IO_String_Curr, 1023);
  InputView_AppendToIOString('!');
  Step();
  const char expected[] = {static_cast<char>('a' + 1022 % 26), '!', 0};
  EXPECT_STREQ(IO_String_Get(), expected);
}

TEST_F(InputKeyboard, StringSetKeepsTheFirst1024CharactersAndTypingGoesOn) {
  IO_String_Set(std::string(2000, 'q').c_str());
  // Setting takes 1024 characters, one more than typing reaches before it starts again.
  EXPECT_EQ(std::string(IO_String_Get()), std::string(1024, 'q'));
  IO_String_Set("h\xC3\xA9");  // "hé"
  EXPECT_STREQ(IO_String_Get(), "h\xC3\xA9");
  // The é takes two bytes, and the typed y has to land behind both of them.
  Type(SDL_SCANCODE_Y, SDLK_y, "y");
  Step();
  EXPECT_STREQ(IO_String_Get(), "h\xC3\xA9y");
  IO_String_Set(nullptr);
  EXPECT_STREQ(IO_String_Get(), "");
  EXPECT_EQ(g_IO_String_Curr, 0);
}

TEST_F(InputKeyboard, QueriesAndSettersIgnoreCodesOutOfRange) {
  EXPECT_FALSE(IO_Key_Down(-1));
  EXPECT_FALSE(IO_Key_Pressed(256));
  IO_Key_Current_Set(300);
  EXPECT_EQ(IO_Key_Current_Get(), 0);
  IO_Key_Current_Set(40);
  EXPECT_EQ(IO_Key_Current_Get(), 40);
  InputView_FakeKeyDown(256);
  InputView_FakeKeyDown(-3);
  // A faked key down gives the states of a real one but brings no text, so the string stays empty.
  InputView_FakeKeyDown(70);
  Step();
  EXPECT_EQ(StateOf(70), (KeyState{true, true, false}));
  EXPECT_STREQ(IO_String_Get(), "");
}

// The whole road: events pushed into SDL's queue, polled and handled.
TEST_F(InputKeyboard, EventsPolledFromTheQueueReachTheTables) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  // Initialising SDL may queue events of its own; flushing them leaves only the two pushed below.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event down = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_K, SDLK_k);
  SDL_Event text = TextEvent("k");
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  ASSERT_EQ(SDL_PushEvent(&text), 1);
  SDL_Event e;
  while (SDL_PollEvent(&e)) InputView_HandleEvent(&e);
  Step();
  EXPECT_TRUE(IO_Key_Pressed('K'));
  EXPECT_STREQ(IO_String_Get(), "k");
  SDL_Quit();
}

}  // namespace
