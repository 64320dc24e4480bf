// input_script_test.cpp -- scripted play: an input script compiles into the
// same recorded frames a live recording of that input makes, the program's
// playback reads them, and malformed scripts are refused with their line.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/input_test_events.h"
#include "tools/inputscript/input_script.h"

namespace {

using Frame = std::vector<uint8_t>;

class InputScript : public RecordFileTest {
 protected:
  std::vector<uint8_t> Compile(const std::string& script) {
    std::vector<uint8_t> record;
    std::string error;
    EXPECT_TRUE(InputScript_Compile(script, &record, &error)) << error;
    return record;
  }
};

// The same keys and mouse, live through the window's events with -record
// and from a script: the frames agree byte for byte.
TEST_F(InputScript, CompilesToTheFramesALiveRecordingMakes) {
  const std::string script =
      "# walk right, jump, click\n"
      "1 down right\n"
      "3 tap z\n"
      "4 mouse 50 60\n"
      "5 press left\n"
      "6 up right\n"
      "6 release left\n"
      "8 end\n";
  const std::vector<uint8_t> compiled = Compile(script);
  ASSERT_EQ(compiled.size(), 8 * kInputFrameSize);

  Start("-record");
  for (int step = 0; step < 8; ++step) {
    switch (step) {
      case 1: Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT)); break;
      case 3: Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Z, SDLK_z)); break;
      case 4:
        Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_Z, SDLK_z));
        Send(MotionEvent(50, 60));
        break;
      case 5: Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 60)); break;
      case 6:
        Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_RIGHT, SDLK_RIGHT));
        Send(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 60));
        break;
      default: break;
    }
    Step();
  }
  IO_Quit();
  FILE* f = fopen(path_.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> live(8 * kInputFrameSize + 1);
  live.resize(fread(live.data(), 1, live.size(), f));
  fclose(f);
  ASSERT_EQ(live.size(), compiled.size());
  for (int step = 0; step < 8; ++step) {
    EXPECT_TRUE(std::equal(live.begin() + step * kInputFrameSize, live.begin() + (step + 1) * kInputFrameSize,
                           compiled.begin() + step * kInputFrameSize))
        << "frame " << step;
  }
}

// The program's -playback reads the compiled file step by step.
TEST_F(InputScript, PlaybackRunsTheScript) {
  const std::vector<uint8_t> record = Compile("0 down right\n2 tap z\n4 up right\n5 end\n");
  FILE* f = fopen(path_.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(record.data(), 1, record.size(), f);
  fclose(f);
  Start("-playback");
  struct Row {
    bool right, zPressed, zDown, zReleased, rightReleased;
  } rows[] = {
      {true, false, false, false, false}, {true, false, false, false, false}, {true, true, true, false, false},
      {true, false, false, true, false},  {false, false, false, false, true},
  };
  for (const Row& r : rows) {
    Step();
    EXPECT_EQ(IO_Key_Down(39), r.right);
    EXPECT_EQ(IO_Key_Pressed('Z'), r.zPressed);
    EXPECT_EQ(IO_Key_Down('Z'), r.zDown);
    EXPECT_EQ(IO_Key_Released('Z'), r.zReleased);
    EXPECT_EQ(IO_Key_Released(39), r.rightReleased);
  }
}

TEST_F(InputScript, MalformedScriptsAreRefusedWithTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"1 down right\n", "line 1: the script has no \"end\""},
      {"x down right\n2 end\n", "line 1: a step number comes first, not \"x\""},
      {"5 down z\n3 up z\n9 end\n", "line 2: steps must not go back (3 after 5)"},
      {"1 down nokey\n2 end\n", "line 1: unknown key \"nokey\""},
      {"1 jump\n2 end\n", "line 1: unknown event \"jump\""},
      {"1 mouse 3\n2 end\n", "line 1: \"mouse\" takes 2 argument(s)"},
      {"1 pad 0 a\n2 end\n", "line 1: gamepads are not part of recorded input: the recording holds keys and the mouse"},
      {"2 end\n3 down z\n", "line 2: nothing may follow the end"},
      {"# a tap on the last step has its release after the end\n2 tap z\n3 end\n", ""},
      {"3 tap z\n3 end\n", "line 1: the event comes after the end"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> record;
    std::string error;
    const bool ok = InputScript_Compile(c.script, &record, &error);
    EXPECT_EQ(ok, c.error[0] == 0) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
  EXPECT_EQ(InputScript_KeyCode("F4"), 115);
  EXPECT_EQ(InputScript_KeyCode("F12"), 129);
  EXPECT_EQ(InputScript_KeyCode("escape"), 27);
  EXPECT_EQ(InputScript_KeyCode("m"), 'M');
  EXPECT_EQ(InputScript_KeyCode("300"), -1);
}

}  // namespace
