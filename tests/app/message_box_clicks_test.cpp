// message_box_clicks_test.cpp -- message boxes of two and three buttons in
// the running program (show_message_ext in a 320 x 240 game): a click on
// each button closes the box and answers that button's slot. Under a real X
// server (the CTest entry message_box_clicks_under_xvfb) xdotool moves and
// presses the pointer through the server; otherwise the same motion and
// button events are pushed into SDL's queue for the game's window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/message_window.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/gl_view.h"
#include "engine/platform/gl_context.h"
#include "engine/object/event.h"
#include "engine/platform/input_view.h"
#include "tests/app/input_test_events.h"
#include "tests/app/running_program.h"
#include "tests/app/x11_window.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"

namespace {

using builtin_test::Call;
using builtin_test::Fn;
using test_qx::Str;

void osl_Step(CInstance*, CInstance*) {}

CompiledFunctionEntry g_rows[] = {{"osl_Step", CompiledFunction(&osl_Step)}};
LinkVariableRecord* g_noVars[] = {nullptr};
LinkFunctionRecord* g_noFuncs[] = {nullptr};
void InitLLVM(SLLVMVars* record) { written_game::FillRecord(record, g_rows, 1, g_noVars, g_noFuncs, 0); }

std::vector<uint8_t> BuildGame() {
  using namespace datafile;
  DataFileWriter w;
  HeaderSpec header;
  header.majorVersion = 1;
  header.width = 320;
  header.height = 240;
  header.lastInstanceId = 100001;
  header.roomOrder = {0};
  WriteHeaderChunk(w, header);
  WriteCodeChunk(w, {{g_rows[0].pName, {0}, 0, 0, 0, 0, true}});
  ObjectRecord stepper;
  stepper.name = "obj_stepper";
  stepper.events = {{EVENT_STEP, STEP_NORMAL, 0}};
  WriteObjects(w, {stepper}, header.version);
  RoomRecord room;
  room.name = "rm_only";
  room.width = 320;
  room.height = 240;
  room.instances = {{0, 0, 0, 100001}};
  WriteRoomChunk(w, {room});
  return w.Finish();
}

bool RealDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0 && std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

Uint32 GameWindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(GLContext_Window())); }

void Xdotool(const std::string& args) {
  const std::string command = "xdotool " + args;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

void Push(SDL_Event e) {
  e.motion.windowID = GameWindowId();  // the same field in button events
  EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The pointer to a point of the game's window (device pixels).
void MoveTo(int x, int y) {
  if (RealDisplay()) {
    return Xdotool("mousemove --window " + std::to_string(X11WindowOf(GameWindowId())) + " " + std::to_string(x) +
                   " " + std::to_string(y));
  }
  Push(MotionEvent(x, y));
}

void LeftButton(bool down, int x, int y) {
  if (RealDisplay()) return Xdotool(down ? "mousedown 1" : "mouseup 1");
  SDL_Event e = ButtonEvent(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
  e.button.windowID = GameWindowId();
  EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The user at one button of the open box, one step per frame of the modal
// loop (run while it sleeps before the frame): the pointer moves to the
// button's middle, presses once the view has it there, lets go once a frame
// was drawn with the button held. The window system decides when each
// event arrives; a frame that finds it not yet there waits for it, bounded
// in frames. Once the release has arrived the box has a few frames to close.
struct Clicker {
  int index = 0;  // the button, in drawing order
  int phase = 0;
  int frames = 0;
  int x = 0, y = 0;  // the target in device pixels
  int slot = 0;
  int afterRelease = 0;  // frames since the view saw the button let go
  bool ranAway = false;
} g_clicker;

void ClickerSleep(int64_t) {
  Clicker& c = g_clicker;
  if (++c.frames > 3000) {
    c.ranAway = true;
    Message_ExitMode();
    return;
  }
  switch (c.phase) {
    case 0: {
      double rw = 0, rh = 0;
      GLView_GetRenderSize(&rw, &rh);
      const int w = static_cast<int>(rw), h = static_cast<int>(rh);
      MessageRect rects[kMessageButtons];
      int slots[kMessageButtons];
      const int n = Message_ButtonLayout(Message_WindowRect(w, h), 0, 0, 0, rects, slots);
      if (c.index >= n || w <= 0 || h <= 0) {
        c.ranAway = true;
        Message_ExitMode();
        return;
      }
      const MessageRect& r = rects[c.index];
      c.slot = slots[c.index];
      // Render to device pixels, as the view reports the mouse.
      c.x = (r.x + r.w / 2) * g_DeviceWidth / w;
      c.y = (r.y + r.h / 2) * g_DeviceHeight / h;
      MoveTo(c.x, c.y);
      c.phase = 1;
      return;
    }
    case 1:
      if (g_MouseX == c.x && g_MouseY == c.y) {
        LeftButton(true, c.x, c.y);
        c.phase = 2;
        return;
      }
      break;
    case 2:
      if (g_MessageWindow.buttons[c.slot - 1].wasDown) {
        LeftButton(false, c.x, c.y);
        c.phase = 3;
        return;
      }
      break;
    case 3:
      if (g_DoMouseButton == 0 && ++c.afterRelease > 10) {
        c.ranAway = true;
        Message_ExitMode();
      }
      if (g_DoMouseButton == 0) return;
      break;
  }
  SDL_WaitEventTimeout(nullptr, 20);
}

class MessageBoxClicks : public running_program::RunningProgram {
 protected:
  void SetUp() override { Launch(BuildGame(), InitLLVM); }
  void TearDown() override {
    g_ShellClock.sleep = FakeSleep;
    Message_ReleaseOldData();
    RunningProgram::TearDown();
  }
};

TEST_F(MessageBoxClicks, EveryButtonOfATwoAndAThreeButtonBoxAnswersItsSlot) {
  struct Row {
    const char* texts[3];
    std::vector<int> slots;  // in drawing order
  } rows[] = {
      {{"A", "", "C"}, {1, 3}},
      {{"Yes", "Maybe", "No"}, {1, 2, 3}},
  };
  for (const Row& row : rows) {
    for (size_t i = 0; i < row.slots.size(); ++i) {
      g_clicker = Clicker{};
      g_clicker.index = static_cast<int>(i);
      g_ShellClock.sleep = ClickerSleep;
      const QXRValue answer =
          Call(Fn("show_message_ext"), {Str("Pick one"), Str(row.texts[0]), Str(row.texts[1]), Str(row.texts[2])});
      g_ShellClock.sleep = FakeSleep;
      const std::string what = std::string(row.texts[0]) + "/" + row.texts[1] + "/" + row.texts[2] + " button " +
                               std::to_string(i);
      EXPECT_FALSE(g_clicker.ranAway) << what << ": the click never closed the box";
      EXPECT_EQ(g_clicker.slot, row.slots[i]) << what;
      EXPECT_EQ(answer.val, row.slots[i]) << what;
      EXPECT_FALSE(g_MessageWindow.active) << what;
      // The game goes on once the box has closed.
      Tick();
      ASSERT_TRUE(Run_Running) << what;
      // The pointer leaves the box and the button is up before the next one.
      MoveTo(1, 1);
      for (int turn = 0; turn < 5; ++turn) Tick();
    }
  }
}

}  // namespace
