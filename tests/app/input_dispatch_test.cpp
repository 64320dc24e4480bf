// input_dispatch_test.cpp -- keyboard and mouse passes raising events of
// recording objects, with input fed through synthetic SDL events.
#include "engine/app/input_dispatch.h"
#include "engine/builtins/gestures.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/datafile/game_header.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "tests/app/input_test_events.h"
#include "tests/object/object_test_support.h"
#include "tests/app/fresh_shell.h"

namespace {

using object_test::g_ran;
using object_test::Ran;

struct Raised {
  int type, number, self;
  bool operator==(const Raised&) const = default;
};

std::vector<Raised> RaisedEvents() {
  std::vector<Raised> out;
  for (const Ran& r : g_ran) out.push_back({r.type, r.number, r.self});
  g_ran.clear();
  return out;
}


class InputDispatch : public object_test::Fixture {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    Fixture::SetUp();
    g_IO_Record = g_IO_Playback = false;
    g_pIO_RecordFileName = nullptr;
    InputView_Reset();
    IO_Init();
    g_isVireo = false;
    // The listeners' sprite: a 20 x 20 box from the instance's position,
    // for the point test.
    square_.m_numb = 1;
    square_.m_width = square_.m_height = 20;
    square_.m_bbox = tagQXRECT{0, 0, 19, 19};
    square_.m_precise = false;
    items_[0] = &square_;
    g_SpriteItems = items_;
    g_NumberOfSprites = 1;
  }
  void TearDown() override {
    // The mouse pass feeds the gesture recognisers: their touches go as at
    // the game's end.
    CleanGestures();
    IO_Quit();
    Fixture::TearDown();
    g_SpriteItems = nullptr;
    g_NumberOfSprites = 0;
  }
  static void Step() {
    InputView_UpdateEvents();
    IO_Start_Step();
  }
  // Object 0 listening for the given (type, subtype) pairs, lists rebuilt.
  CObjectZU* Listener(std::initializer_list<std::pair<int, int>> events, int index = 0) {
    CObjectZU* o = AddObject(index);
    o->m_spriteIndex = 0;
    for (auto [type, subtype] : events) SetEvent(o, type, subtype);
    Create_Object_Lists();
    return o;
  }
  CSprite square_;
  CSprite* items_[1] = {};
};

constexpr int K = EVENT_KEYBOARD, P = EVENT_KEYPRESS, R = EVENT_KEYRELEASE, M = EVENT_MOUSE;

TEST_F(InputDispatch, AStepWithoutKeysRaisesNoKeyOfAllThreeTypes) {
  Listener({{K, 0}, {K, 1}, {P, 0}, {P, 1}, {R, 0}, {R, 1}});
  const int self = Make(0)->m_id;
  Step();
  HandleKeyboard();
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{K, 0, self}, {P, 0, self}, {R, 0, self}}));
}

TEST_F(InputDispatch, HeldKeyRaisesItsPressOnceThenOnlyKeyboard) {
  Listener({{K, 0}, {K, 1}, {K, 65}, {P, 0}, {P, 1}, {P, 65}, {R, 0}, {R, 1}, {R, 65}});
  const int s = Make(0)->m_id;
  Type(SDL_SCANCODE_A, SDLK_a, "a");
  Step();
  HandleKeyboard();
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{K, 65, s}, {P, 65, s}, {K, 1, s}, {P, 1, s}, {R, 0, s}}));
  Step();
  HandleKeyboard();
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{K, 65, s}, {K, 1, s}, {P, 0, s}, {R, 0, s}}));
  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a));
  Step();
  HandleKeyboard();
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{R, 65, s}, {K, 0, s}, {P, 0, s}, {R, 1, s}}));
}

TEST_F(InputDispatch, TwoHeldKeysInAscendingOrderThenAnyKeyOnce) {
  Listener({{K, 1}, {K, 65}, {K, 66}});
  const int s = Make(0)->m_id;
  Type(SDL_SCANCODE_B, SDLK_b, "b");
  Type(SDL_SCANCODE_A, SDLK_a, "a");
  Step();
  HandleKeyboard();
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{K, 65, s}, {K, 66, s}, {K, 1, s}}));
}

TEST_F(InputDispatch, KeysAbove128RaiseTheirOwnEventsLikeF11) {
  // F11 is 128 and F12 is 129: both raise their own keyboard, press and
  // release events, not only the any-key events.
  Listener({{K, 1}, {K, 128}, {K, 129}, {P, 129}, {R, 129}});
  const int s = Make(0)->m_id;
  Type(SDL_SCANCODE_F12, SDLK_F12, nullptr);
  Step();
  HandleKeyboard();
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{K, 129, s}, {P, 129, s}, {K, 1, s}}));
  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_F12, SDLK_F12));
  Type(SDL_SCANCODE_F11, SDLK_F11, nullptr);
  Step();
  HandleKeyboard();
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{K, 128, s}, {R, 129, s}, {K, 1, s}}));
}

TEST_F(InputDispatch, InstanceCreatedDuringThePassWaitsForTheNextOne) {
  // Object 0's event makes an instance of object 1, whose list comes later.
  Listener({{K, 0}}, 0);
  Listener({{K, 0}}, 1);
  CInstance* first = Make(0);
  static InputDispatch* self = nullptr;
  static int created = 0;
  self = this;
  created = 0;
  object_test::g_onRun = [](CInstance*, CInstance*) {
    if (created++ == 0) self->Make(1);
  };
  Step();
  HandleKey(0);
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{K, 0, first->m_id}}));
  HandleKey(0);
  EXPECT_EQ(RaisedEvents().size(), 2u);
  object_test::g_onRun = nullptr;
}

TEST_F(InputDispatch, RemovedAndDeactivatedInstancesGetNoEvents) {
  Listener({{K, 0}});
  Make(0)->m_marked = true;
  Make(0)->m_deactivated = true;
  const int live = Make(0)->m_id;
  HandleKey(0);
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{K, 0, live}}));
}

TEST_F(InputDispatch, LeftPressOverAnInstanceRaisesLocalThenGlobalEventsByGeneration) {
  struct Case {
    bool vireo;
    std::vector<int> underMouse;  // subtypes for the instance under the mouse, in order
  } cases[] = {{false, {0, 50, 4, 12, 53}}, {true, {4, 12, 53, 0, 50}}};
  for (const Case& c : cases) {
    g_isVireo = c.vireo;
    g_ran.clear();
    object_test::Fixture::TearDown();
    object_test::Fixture::SetUp();
    IO_Quit();
    InputView_Reset();
    IO_Init();
    Listener({{M, 0}, {M, 3}, {M, 4}, {M, 12}, {M, 50}, {M, 53}});
    const int over = Make(0, 100, 100)->m_id;
    const int away = Make(0, 300, 300)->m_id;
    Send(MotionEvent(105, 105));
    Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 105, 105));
    Step();
    HandleMouse();
    std::vector<int> seenOver, seenAway;
    for (const Raised& r : RaisedEvents()) {
      ASSERT_TRUE(r.self == over || r.self == away);
      (r.self == over ? seenOver : seenAway).push_back(r.number);
    }
    EXPECT_EQ(seenOver, c.underMouse) << c.vireo;
    // The other instance gets the global events only (and no "no button").
    EXPECT_EQ(seenAway, (c.vireo ? std::vector<int>{12, 53, 50} : std::vector<int>{50, 12, 53})) << c.vireo;
  }
  g_isVireo = false;
}

TEST_F(InputDispatch, PressingTwoButtonsRaisesGlobalPressTwiceAndReleasesFollow) {
  Listener({{M, 12}, {M, 13}, {M, 53}, {M, 54}, {M, 56}, {M, 57}, {M, 3}});
  const int s = Make(0, 500, 500)->m_id;
  Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1));
  Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1));
  Step();
  HandleMouse();
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{M, 12, s}, {M, 53, s}, {M, 12, s}, {M, 54, s}}));
  Send(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1));
  Send(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 1));
  Step();
  HandleMouse();
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{M, 13, s}, {M, 56, s}, {M, 13, s}, {M, 57, s}}));
}

TEST_F(InputDispatch, NoButtonGoesToTheInstanceUnderTheMouseOnly) {
  Listener({{M, 3}});
  const int over = Make(0, 0, 0)->m_id;
  Make(0, 50, 50);
  Send(MotionEvent(5, 5));
  Step();
  HandleMouse();
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{M, 3, over}}));
}

TEST_F(InputDispatch, MouseEnterAndLeaveOncePerCrossing) {
  Listener({{M, 10}, {M, 11}});
  CInstance* box = Make(0, 100, 100);
  const int s = box->m_id;
  HandleKey(0);  // some pass of an earlier step
  auto frame = [&](int x, int y) {
    Send(MotionEvent(x, y));
    Step();
    HandleMouse();
    return RaisedEvents();
  };
  EXPECT_EQ(frame(10, 10), std::vector<Raised>{});
  EXPECT_EQ(frame(110, 110), (std::vector<Raised>{{M, 10, s}}));
  EXPECT_EQ(frame(112, 112), std::vector<Raised>{});
  EXPECT_EQ(frame(10, 10), (std::vector<Raised>{{M, 11, s}}));
  EXPECT_EQ(frame(10, 12), std::vector<Raised>{});
  // An instance made under the mouse gets enter at its first update.
  const int fresh = Make(0, 0, 0)->m_id;
  HandleKey(0);
  EXPECT_EQ(frame(10, 12), (std::vector<Raised>{{M, 10, fresh}}));
}

TEST_F(InputDispatch, WheelAndNoJoystickEvents) {
  Listener({{M, 60}, {M, 61}, {M, 16}, {M, 31}});
  const int s = Make(0)->m_id;
  Send(WheelEvent(-1));
  Step();
  HandleJoystick();
  HandleMouse();
  EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{M, 61, s}}));
}

}  // namespace
