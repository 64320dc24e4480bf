// touch_and_collision_program_test.cpp -- the running program fed through
// the window's events: the virtual buttons of "options.ini" (also those past
// slot 31) turn a click into key states, and those whose edge lies past the
// 32-bit range are empty; taps and double taps come as
// Gesture events at the engine clock's pace, two buttons pressed in one step
// raise the global press twice and both wheel directions only "up", the
// held button comes before the press only with first-generation data, and two
// overlapping instances raise their Collision events once each per step with
// the tree and twice each with the object pair list.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/builtins/gestures.h"
#include "engine/builtins/variables_game.h"
#include "engine/core/link_record.h"
#include "engine/core/timing.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/platform/os_services.h"
#include "tests/app/input_test_events.h"
#include "tests/app/running_program.h"
#include "tests/builtins/builtin_call.h"

namespace {

constexpr int kFirstId = 100001;

// What one event saw: its type and number, its instance and, for a Gesture
// event, the numbers of its event_data map.
struct Seen {
  int type, number, self;
  std::map<std::string, double> data;
};
std::vector<Seen> g_seen;

void osl_Record(CInstance* self, CInstance*) {
  Seen seen{Current_Event_Type, Current_Event_Number, self ? self->m_id : -1, {}};
  std::map<std::string, std::string> texts;
  if (Current_Event_Type == EVENT_GESTURE) running_program::ReadMap(g_EventDataMap, &seen.data, &texts);
  g_seen.push_back(seen);
}

CompiledFunctionEntry g_rows[] = {{"osl_Record", CompiledFunction(&osl_Record)}};
LinkVariableRecord* g_noVars[] = {nullptr};
LinkFunctionRecord* g_noFuncs[] = {nullptr};
void InitLLVM(SLLVMVars* record) { written_game::FillRecord(record, g_rows, 1, g_noVars, g_noFuncs, 0); }

// The listener game with an options chunk that sets none: fast collision
// comes only from the data's generation.
std::vector<uint8_t> BuildGame(std::vector<datafile::ObjectRecord::Event> events, bool secondGeneration,
                               int instances = 1) {
  return running_program::ListenerGame(g_rows[0].pName, std::move(events), secondGeneration, instances, true);
}

// The engine clock of a case: it moves when the case says and by a
// microsecond a reading (so that a wait spinning on it ends), never by a
// pause: the sound mixer's thread pauses while the case runs, and its pauses
// must not age the touches. A pause only yields the processor: no wait of
// the case ever reads or sleeps on the machine's clock.
class CaseClock {
 public:
  CaseClock() {
    s_now = 1000000;
    saved_ = g_TimingClock;
    g_TimingClock = {Now, Pause, [] { return int64_t{946731909}; }};
    Timing_Init();
  }
  ~CaseClock() { g_TimingClock = saved_; }
  CaseClock(const CaseClock&) = delete;
  CaseClock& operator=(const CaseClock&) = delete;
  void Advance(int64_t us) { s_now += us; }

 private:
  static int64_t Now() { return s_now++; }
  static void Pause(int64_t) { std::this_thread::yield(); }
  static inline std::atomic<int64_t> s_now{0};
  TimingClock saved_{};
};

class InputProgram : public running_program::RunningProgram {
 protected:
  void SetUp() override {
    g_seen.clear();
    previous_ = Os_Install(&os_);  // 96 dots per inch
  }
  void TearDown() override {
    RunningProgram::TearDown();
    Os_Install(previous_);
    g_isVireo = false;
    g_seen.clear();
  }
  // Ends the running game, so that the case can launch another.
  void EndGame() {
    RunningProgram::TearDown();
    launched_ = false;
    g_isVireo = false;
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  static void Press(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    Push(MotionEvent(x, y));
    Push(ButtonEvent(SDL_MOUSEBUTTONDOWN, button, x, y));
  }
  static void Release(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    Push(ButtonEvent(SDL_MOUSEBUTTONUP, button, x, y));
  }
  // The numbers of the events seen since the last call, of one type.
  static std::vector<int> Numbers(int type) {
    std::vector<int> out;
    for (const Seen& s : g_seen)
      if (s.type == type) out.push_back(s.number);
    g_seen.clear();
    return out;
  }
  RecordingOsServices os_;
  OsServices* previous_ = nullptr;
};

// Forty-one buttons in "options.ini": the last, in slot 40, lies under the
// click and drives the space key: pressed in the step the touch begins,
// down while it lasts, released in the step after it ends.
TEST_F(InputProgram, OptionsFileVirtualButtonPastSlot31TurnsAClickIntoTheSpaceKey) {
  std::string ini = "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=41\n";
  for (int i = 0; i < 40; ++i) ini += "[IO_BUTTON_" + std::to_string(i) + "]\nX=150\nY=150\nW=10\nH=10\nKEY=A\n";
  ini += "[IO_BUTTON_40]\nX=0\nY=0\nW=50\nH=50\nKEY=VK_SPACE\n";
  Launch(BuildGame({{EVENT_KEYBOARD, 32, 0}, {EVENT_KEYPRESS, 32, 0}, {EVENT_KEYRELEASE, 32, 0}}, false), InitLLVM,
         ini);
  if (HasFatalFailure()) return;
  Tick();
  g_seen.clear();

  Press(10, 10);
  Tick();
  // The first step: pressed (the keyboard pass raises Keyboard for a
  // pressed key too), not yet down.
  EXPECT_EQ(Numbers(EVENT_KEYPRESS), std::vector<int>{32});
  Tick();
  Tick();
  std::vector<int> held;
  for (const Seen& s : g_seen) held.push_back(s.type * 1000 + s.number);
  g_seen.clear();
  EXPECT_EQ(held, (std::vector<int>{EVENT_KEYBOARD * 1000 + 32, EVENT_KEYBOARD * 1000 + 32}));
  Release(10, 10);
  Tick();
  EXPECT_EQ(Numbers(EVENT_KEYRELEASE), std::vector<int>{32});
  Tick();
  EXPECT_TRUE(g_seen.empty());
}

// Rectangles whose edge lies past the end of the 32-bit range, from
// "options.ini" and from virtual_key_add: the edge wraps as the slot holds
// it, the rectangle is empty and the game plays on.
TEST_F(InputProgram, VirtualKeysWhoseEdgeLiesPastTheRangeAreEmpty) {
  Launch(BuildGame({{EVENT_KEYPRESS, 32, 0}, {EVENT_KEYPRESS, 'A', 0}}, false), InitLLVM,
         "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=1\n[IO_BUTTON_0]\nX=2147483647\nY=0\nW=10\nH=50\nKEY=VK_SPACE\n");
  if (HasFatalFailure()) return;
  ASSERT_NE(g_pVirtualKeys, nullptr);
  EXPECT_EQ(g_pVirtualKeys[0].right, INT32_MIN + 9);
  EXPECT_EQ(builtin_test::Call(builtin_test::Fn("virtual_key_add"),
                               {test_qx::Num(0), test_qx::Num(2147483647), test_qx::Num(50), test_qx::Num(1),
                                test_qx::Num('A')})
                .val,
            2);
  EXPECT_EQ(g_pVirtualKeys[1].bottom, INT32_MIN);
  Tick();
  g_seen.clear();
  Press(10, 10);
  Tick();
  Release(10, 10);
  Tick();
  EXPECT_TRUE(g_seen.empty());
  EXPECT_TRUE(Run_Running);
}

// A click is a tap (tap count 1) in the step of its release; a second one
// within a tenth of a second at the same place is a tap with count 2 and a
// double tap; a touch held still past 0.16 s starts a drag at its press
// point and taps nothing. The engine clock is the test's.
TEST_F(InputProgram, ClicksAreTapsAndDoubleTapsAndAHeldTouchADrag) {
  CaseClock clock;
  Launch(BuildGame({{EVENT_GESTURE, 0, 0}, {EVENT_GESTURE, 1, 0}, {EVENT_GESTURE, 2, 0}, {EVENT_GESTURE, 64, 0}}, true),
         InitLLVM);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(g_isVireo);
  ASSERT_TRUE(g_GestureUseTapCount);
  auto step = [&](int64_t us) {
    clock.Advance(us);
    Tick();
  };

  // A click at (20, 20) of one step down: nothing until its release.
  auto click = [&] {
    Press(20, 20);
    step(20000);
    EXPECT_TRUE(g_seen.empty());
    Release(20, 20);
    step(20000);
  };
  step(20000);
  g_seen.clear();

  click();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].number, 0);
  EXPECT_EQ(g_seen[0].self, kFirstId);
  EXPECT_EQ(g_seen[0].data["tapcount"], 1);
  EXPECT_EQ(g_seen[0].data["rawposX"], 20);
  EXPECT_EQ(g_seen[1].number, 64);
  g_seen.clear();

  click();
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].number, 0);
  EXPECT_EQ(g_seen[0].data["tapcount"], 2);
  EXPECT_EQ(g_seen[1].number, 64);
  EXPECT_EQ(g_seen[2].number, 1);
  g_seen.clear();

  // The tap waits out its double-tap time, then a held touch.
  step(200000);
  step(200000);
  EXPECT_TRUE(g_seen.empty());
  Press(30, 40);
  step(20000);
  step(100000);
  EXPECT_TRUE(g_seen.empty());
  step(100000);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].number, 2);
  EXPECT_EQ(g_seen[0].data["rawposX"], 30);
  EXPECT_EQ(g_seen[0].data["rawposY"], 40);
  g_seen.clear();
  Release(30, 40);
  step(20000);
  step(200000);
  EXPECT_EQ(Numbers(EVENT_GESTURE), std::vector<int>{});
}

// Left and right pressed in one step: the global press twice, then the
// global left and right press; the wheel turned both ways in one step: only
// "up".
TEST_F(InputProgram, TwoButtonsPressTwiceAndBothWheelDirectionsOnlyUp) {
  Launch(BuildGame({{EVENT_MOUSE, 12, 0}, {EVENT_MOUSE, 53, 0}, {EVENT_MOUSE, 54, 0}, {EVENT_MOUSE, 60, 0},
                    {EVENT_MOUSE, 61, 0}},
                   false),
         InitLLVM);
  if (HasFatalFailure()) return;
  Tick();
  g_seen.clear();
  Press(20, 20, SDL_BUTTON_LEFT);
  Press(20, 20, SDL_BUTTON_RIGHT);
  Tick();
  EXPECT_EQ(Numbers(EVENT_MOUSE), (std::vector<int>{12, 53, 12, 54}));
  Push(WheelEvent(1));
  Push(WheelEvent(-1));
  Tick();
  EXPECT_EQ(Numbers(EVENT_MOUSE), std::vector<int>{60});
  Push(WheelEvent(-1));
  Tick();
  EXPECT_EQ(Numbers(EVENT_MOUSE), std::vector<int>{61});
  Release(20, 20, SDL_BUTTON_LEFT);
  Release(20, 20, SDL_BUTTON_RIGHT);
  Tick();
}

// Pressing the left button over the instance: its left button (0) and
// left press (4), the held button first with first-generation data and
// after the press with second-generation data.
TEST_F(InputProgram, TheHeldButtonComesBeforeThePressOnlyWithFirstGenerationData) {
  for (bool secondGeneration : {false, true}) {
    SCOPED_TRACE(secondGeneration ? "second generation" : "first generation");
    Launch(BuildGame({{EVENT_MOUSE, 0, 0}, {EVENT_MOUSE, 4, 0}}, secondGeneration), InitLLVM);
    if (HasFatalFailure()) return;
    Tick();
    g_seen.clear();
    Press(20, 20);
    Tick();
    EXPECT_EQ(Numbers(EVENT_MOUSE), secondGeneration ? (std::vector<int>{4, 0}) : (std::vector<int>{0, 4}));
    Tick();
    EXPECT_EQ(Numbers(EVENT_MOUSE), std::vector<int>{0});
    Release(20, 20);
    Tick();
    EndGame();
  }
}

// Two instances of one object lying on each other, the object having its
// Collision event with itself: second-generation data always takes the tree,
// which meets the pair once a step; first-generation data without the fast
// option walks the object pair list, which meets the pair in both orders.
TEST_F(InputProgram, OverlappingInstancesCollideOnceEachWithTheTreeAndTwiceWithThePairList) {
  for (bool secondGeneration : {true, false}) {
    SCOPED_TRACE(secondGeneration ? "tree" : "pair list");
    Launch(BuildGame({{EVENT_COLLISION, 0, 0}}, secondGeneration, 2), InitLLVM);
    if (HasFatalFailure()) return;
    EXPECT_EQ(option_use_fast_collision, secondGeneration);
    for (int frame = 0; frame < 3; ++frame) {
      g_seen.clear();
      Tick();
      std::map<int, int> perInstance;
      for (const Seen& s : g_seen)
        if (s.type == EVENT_COLLISION) ++perInstance[s.self];
      const int each = secondGeneration ? 1 : 2;
      EXPECT_EQ(perInstance, (std::map<int, int>{{kFirstId, each}, {kFirstId + 1, each}})) << "frame " << frame;
    }
    EndGame();
  }
}

}  // namespace
