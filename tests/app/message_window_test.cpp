// message_window_test.cpp -- the in-view message and get-string boxes: their
// layout, and boxes run by the real modal loop and closed by synthetic SDL
// events under the offscreen video driver.
#include "engine/app/message_window.h"
#include "engine/room/run_state.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/app/app_delegate.h"
#include "engine/app/startup_states.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/input_view.h"
#include "engine/platform/window_system.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/sprite/text.h"
#include "tests/app/fresh_shell.h"

namespace {

constexpr int kView = 400;  // box (100, 100, 200, 200)

// The user's actions, one entry per frame of the modal loop (run while it
// sleeps before the frame); a loop that outlives the script is stopped.
std::vector<std::function<void()>> g_script;
size_t g_frame = 0;
bool g_ranAway = false;

void ScriptedSleep(int64_t) {
  if (g_frame < g_script.size()) {
    g_script[g_frame]();
  } else if (g_frame > g_script.size() + 20) {
    g_ranAway = true;
    Message_ExitMode();
  }
  ++g_frame;
}

Uint32 WindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(GLContext_Window())); }

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

void MoveTo(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = WindowId();
  e.motion.x = x;
  e.motion.y = y;
  Push(e);
}

void Button(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = WindowId();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  Push(e);
}

void Key(bool down, SDL_Scancode scancode, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = WindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  Push(e);
}

void Tap(SDL_Scancode scancode, SDL_Keycode sym) {
  Key(true, scancode, sym);
  Key(false, scancode, sym);
}

void CloseWindow() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = WindowId();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(e);
}

// The message box as the program starts (constant-initialised).
const MessageWindowState kFreshMessageWindow = g_MessageWindow;

class MessageWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    ASSERT_TRUE(GLView_Create(kView, kView));
    ASSERT_TRUE(GR_D3D_Init(nullptr, kView, kView, 0));
    INITIALIZE_Graphics_Draw();
    InputView_Reset();
    // No box, caret phase, button held, key held or window event left by an
    // earlier case.
    g_MessageWindow = kFreshMessageWindow;
    g_MessageCaretBlink = 0;
    IO_Clear();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    g_script.clear();
    g_frame = 0;
    g_ranAway = false;
    g_ShellClock.sleep = ScriptedSleep;
    Run_Running = true;
    Run_Paused = false;
    g_AppDelegate.engineState = kStateRunning;
  }
  void TearDown() override {
    Message_ReleaseOldData();
    g_pGLViewBeforePresent = nullptr;
    FINALIZE_Graphics_Text();  // the default font's sheet goes with the device
    Shader_FreeAll();
    GR_D3D_End();
    TPageEntries_Clear();
    EmbeddedImages_Free();
    Texture_FreePages();
    GLView_Destroy();
    EXPECT_FALSE(g_ranAway) << "the box did not close";
  }
};

// Centre of the only button of a one-button box and of the get-string box.
constexpr int kOneButtonX = 200, kOneButtonY = 270;
constexpr int kOkButtonX = 250, kOkButtonY = 270;

TEST(MessageLayout, ButtonsKeepTheirSlotsAndPositions) {
  struct Case {
    const char* texts[3];
    int mode;
    std::vector<int> slots;
    std::vector<MessageRect> rects;
  } cases[] = {
      // One button: spacing a quarter of 200, width 200 - 2 x 50, centred.
      {{"OK", "", ""}, 0, {1}, {{150, 260, 100, 20}}},
      // Slots 1 and 3: centres at 200/3 and 2 x 200/3, 66 apart; width 66 - 66/8.
      {{"Yes", "", "No"}, 0, {1, 3}, {{137, 260, 58, 20}, {203, 260, 58, 20}}},
      // Three: centres at 50, 100, 150; width 50 - 50/8, a gap of 6 between.
      {{"A", "B", "C"}, 0, {1, 2, 3}, {{128, 260, 44, 20}, {178, 260, 44, 20}, {228, 260, 44, 20}}},
      // Get-string: the one "Ok" at three quarters of the box.
      {{"Ok", "", ""}, 1, {1}, {{200, 260, 100, 20}}},
      // No texts at all: one button in slot 1 still closes the box.
      {{"", nullptr, ""}, 0, {1}, {{150, 260, 100, 20}}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) g_MessageWindow.buttons[i].text = const_cast<char*>(c.texts[i]);
    const MessageRect box = Message_WindowRect(kView, kView);
    ASSERT_EQ(box.x, 100);
    ASSERT_EQ(box.w, 200);
    MessageRect rects[3];
    int slots[3];
    const int n = Message_ButtonLayout(box, c.mode, 0, 0, rects, slots);
    ASSERT_EQ(n, static_cast<int>(c.slots.size())) << c.texts[0];
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(slots[i], c.slots[i]) << c.texts[0] << " button " << i;
      EXPECT_EQ(rects[i].x, c.rects[i].x) << c.texts[0] << " button " << i;
      EXPECT_EQ(rects[i].y, c.rects[i].y) << c.texts[0] << " button " << i;
      EXPECT_EQ(rects[i].w, c.rects[i].w) << c.texts[0] << " button " << i;
      EXPECT_EQ(rects[i].h, c.rects[i].h) << c.texts[0] << " button " << i;
    }
  }
  for (MessageButton& b : g_MessageWindow.buttons) b.text = nullptr;
}

TEST(MessageLayout, ButtonSpriteGivesTheButtonSize) {
  g_MessageWindow.buttons[0].text = const_cast<char*>("OK");
  MessageRect rects[3];
  int slots[3];
  ASSERT_EQ(Message_ButtonLayout({100, 100, 200, 200}, 0, 64, 32, rects, slots), 1);
  EXPECT_EQ(rects[0].x, 100 + 100 - 32);
  EXPECT_EQ(rects[0].y, 100 + 200 - 20 - 32);
  EXPECT_EQ(rects[0].w, 64);
  EXPECT_EQ(rects[0].h, 32);
  g_MessageWindow.buttons[0].text = nullptr;
}

// No window or device: an earlier case may have left either open.
class MessageWithoutView : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    g_MessageWindow = kFreshMessageWindow;
  }
  void TearDown() override {
    Run_Running = false;
    shell_test::FreshShell();
  }
};

TEST_F(MessageWithoutView, IsNotShownSinceNothingCouldCloseIt) {
  Run_Running = true;
  g_AppDelegate.engineState = kStateRunning;
  g_ShellClock.sleep = [](int64_t) { FAIL() << "the modal loop ran"; };
  ASSERT_FALSE(GLView_HasContext());
  EXPECT_EQ(Message_ShowMessage("Nobody sees this", "OK", "", ""), 0);
  char out[8];
  EXPECT_FALSE(Message_GetString("?", "def", out, sizeof out));
  EXPECT_STREQ(out, "def");
  EXPECT_FALSE(g_MessageWindow.active);
  Message_ReleaseOldData();
}

TEST_F(MessageWindow, ClickNeedsPressAndReleaseOverTheButton) {
  bool pausedWhileOpen = false;
  g_script = {
      [] { MoveTo(kOneButtonX, kOneButtonY); },
      [] { Button(true, kOneButtonX, kOneButtonY); },
      // Released elsewhere: no click.
      [] { MoveTo(10, 10); },
      [] { Button(false, 10, 10); },
      [&] {
        pausedWhileOpen = Run_Paused && g_MessageWindow.active;
        MoveTo(kOneButtonX, kOneButtonY);
      },
      [] { Button(true, kOneButtonX, kOneButtonY); },
      [] { Button(false, kOneButtonX, kOneButtonY); },
  };
  EXPECT_EQ(Message_ShowMessage("Hello", "OK", "", ""), 1);
  EXPECT_EQ(g_frame, 7u);  // closed in the frame after the release, not before
  EXPECT_TRUE(pausedWhileOpen);
  EXPECT_FALSE(Run_Paused);
  EXPECT_FALSE(g_MessageWindow.active);
  EXPECT_FALSE(g_AppDelegate.windowMessage);
}

TEST_F(MessageWindow, AnswersTheSlotOfTheClickedButton) {
  // Texts in slots 2 and 3: the second button drawn is slot 3.
  Message_ReleaseOldData();
  g_MessageWindow.buttons[1].text = const_cast<char*>("x");
  g_MessageWindow.buttons[2].text = const_cast<char*>("y");
  MessageRect rects[3];
  int slots[3];
  ASSERT_EQ(Message_ButtonLayout(Message_WindowRect(kView, kView), 0, 0, 0, rects, slots), 2);
  g_MessageWindow.buttons[1].text = g_MessageWindow.buttons[2].text = nullptr;
  const int x = rects[1].x, y = rects[1].y + 10;
  g_script = {
      [=] { MoveTo(x, y); },
      [=] { Button(true, x, y); },
      [=] { Button(false, x, y); },
  };
  EXPECT_EQ(Message_ShowMessage("Which?", "", "Left", "Right"), 3);
}

TEST_F(MessageWindow, BoxWithoutButtonTextsCanStillBeClosed) {
  g_script = {
      [] { MoveTo(kOneButtonX, kOneButtonY); },
      [] { Button(true, kOneButtonX, kOneButtonY); },
      [] { Button(false, kOneButtonX, kOneButtonY); },
  };
  Message_ShowMessage("No buttons", "", "", "");
  EXPECT_FALSE(g_MessageWindow.active);
  EXPECT_LE(g_frame, 4u);
}

TEST_F(MessageWindow, GetStringTypesEachPressOnceDeletesAndEndsWithEnter) {
  g_script = {
      [] { Tap(SDL_SCANCODE_A, SDLK_a); }, [] {},  // the press edge must not type again in the next frame
      [] { Tap(SDL_SCANCODE_B, SDLK_b); }, [] { Tap(SDL_SCANCODE_DELETE, SDLK_DELETE); },
      [] { Tap(SDL_SCANCODE_7, SDLK_7); }, [] { Tap(SDL_SCANCODE_SPACE, SDLK_SPACE); },
      [] { Tap(SDL_SCANCODE_C, SDLK_c); }, [] { Tap(SDL_SCANCODE_RETURN, SDLK_RETURN); },
  };
  char out[64];
  ASSERT_TRUE(Message_GetString("Name?", "X", out, sizeof out));
  EXPECT_STREQ(out, "XA7 C");
  EXPECT_EQ(g_frame, 8u);
  // Leaving the box clears the view's key tables.
  EXPECT_EQ(g_mac_keysDownEdge[13], 0);
}

TEST_F(MessageWindow, GetStringCopyIsBoundedByTheCallersBuffer) {
  g_script = {
      [] { Tap(SDL_SCANCODE_A, SDLK_a); },
      [] { Tap(SDL_SCANCODE_RETURN, SDLK_RETURN); },
  };
  struct Guarded {
    char out[4];
    char guard[4];
  } buffer;
  memset(&buffer, 'G', sizeof buffer);
  ASSERT_TRUE(Message_GetString("Prompt", "\xC3\xA9t\xC3\xA9", buffer.out, sizeof buffer.out));
  // "étéA" is 6 bytes: 3 fit, and the cut does not split the second "é".
  EXPECT_STREQ(buffer.out, "\xC3\xA9t");
  EXPECT_EQ(memcmp(buffer.guard, "GGGG", 4), 0);
}

TEST_F(MessageWindow, GetStringOkButtonClosesWithTheText) {
  g_script = {
      [] { Tap(SDL_SCANCODE_Q, SDLK_q); },
      [] { MoveTo(kOkButtonX, kOkButtonY); },
      [] { Button(true, kOkButtonX, kOkButtonY); },
      [] { Button(false, kOkButtonX, kOkButtonY); },
  };
  char out[16];
  ASSERT_TRUE(Message_GetString("?", "", out, sizeof out));
  EXPECT_STREQ(out, "Q");
}

TEST_F(MessageWindow, ClosingTheWindowClosesTheBoxAndEndsTheGameAfterwards) {
  g_script = {
      [] {},
      [] { CloseWindow(); },
  };
  EXPECT_EQ(Message_ShowMessage("Bye", "OK", "", ""), 0);
  EXPECT_EQ(g_frame, 2u);
  EXPECT_FALSE(Run_Running);
  EXPECT_EQ(g_AppDelegate.engineState, kStateEndRequested);  // the end runs in the next tick
  // While the game is quitting no box is shown.
  EXPECT_EQ(Message_ShowMessage("Again", "OK", "", ""), 0);
  EXPECT_EQ(g_frame, 2u);
  char out[8] = "zz";
  EXPECT_FALSE(Message_GetString("?", "dflt", out, sizeof out));
  EXPECT_STREQ(out, "dflt");
}

TEST_F(MessageWindow, BoxAndBlinkingCaretAreDrawnInTheView) {
  struct Frame {
    bool grey;     // the box background in the box, away from the entry
    bool caret;    // the caret pixel is black
    bool outside;  // black outside the box
  };
  static std::vector<Frame> frames;
  frames.clear();
  g_pGLViewBeforePresent = [](int, int) {
    auto black = [](uint32_t p) { return (p & 0xFFFFFF) == 0; };
    auto grey = [](uint32_t p, int v) {
      for (int shift = 0; shift < 24; shift += 8) {
        int c = static_cast<int>((p >> shift) & 255);
        if (c < v - 2 || c > v + 2) return false;
      }
      return true;
    };
    frames.push_back(
        {grey(GR_D3D_GetPixel(120, 240), 128), black(GR_D3D_GetPixel(150, 200)), black(GR_D3D_GetPixel(20, 20))});
  };
  g_script = {[] {}, [] {}, [] {}, [] {}, [] {}, [] { Tap(SDL_SCANCODE_RETURN, SDLK_RETURN); }};
  g_MessageCaretBlink = 0;
  char out[4];
  Message_GetString("", "", out, sizeof out);
  ASSERT_GE(frames.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(frames[i].grey) << "frame " << i;
    EXPECT_TRUE(frames[i].outside) << "frame " << i;
    EXPECT_EQ(frames[i].caret, (i + 1) % 3 == 0) << "frame " << i;
  }
}

}  // namespace
