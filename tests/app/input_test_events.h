// input_test_events.h -- synthetic SDL events for the input tests and a
// fixture that starts every case from clean view and engine tables.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/app/command_line.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/platform/input_view.h"
#include "tests/app/fresh_shell.h"

inline SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  return e;
}

inline SDL_Event TextEvent(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  strncpy(e.text.text, text, sizeof e.text.text - 1);
  return e;
}

inline SDL_Event ButtonEvent(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

inline SDL_Event MotionEvent(int x, int y, Uint32 state = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  return e;
}

inline SDL_Event WheelEvent(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return e;
}

inline void Send(const SDL_Event& e) { InputView_HandleEvent(&e); }

// A key typed as the window system reports it: key down, then its text.
inline void Type(SDL_Scancode scancode, SDL_Keycode sym, const char* text, bool repeat = false) {
  Send(KeyEvent(SDL_KEYDOWN, scancode, sym, repeat));
  if (text) Send(TextEvent(text));
}

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    g_IO_Record = g_IO_Playback = false;
    g_pIO_RecordFileName = nullptr;
    InputView_Reset();
    Input_Install();  // the input's part of start-up's wiring
    IO_Init();
  }
  void TearDown() override { IO_Quit(); }

  // One frame: the view's hand-over, then the input step.
  static void Step() {
    InputView_UpdateEvents();
    IO_Start_Step();
  }
};

// An input test around a recorded-input file of its own: a fresh temporary
// file per case, and a start of the input the way a run does (the command
// line naming the file, then IO_Init).
class RecordFileTest : public InputTest {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    InputTest::SetUp();
    char name[] = "/tmp/input_record_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
  }
  void TearDown() override {
    InputTest::TearDown();
    unlink(path_.c_str());
  }
  // `option` is "-record" or "-playback".
  void Start(const char* option) {
    IO_Quit();
    InputView_Reset();
    ProcessCommandLine((std::string(option) + " \"" + path_ + "\"").c_str());
    IO_Init();
  }
  std::string path_;
};
