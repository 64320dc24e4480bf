// neighbour_level_test.cpp -- the neighbour in the whole level as the game
// starts it, stepped for a minute of frames: with the player standing idle
// and with the player carrying a two-person beam it has picked up, it stays
// inside the level, its body stays finite and it reaches the states it
// should; and the hand-over of an item the player holds, in a shorter run.
#include <cmath>
#include <functional>
#include <set>

#include "engine/app/frame_loop.h"
#include "engine/platform/input_view.h"
#include "tests/game/neighbour/neighbour_room.h"

namespace {

using namespace gametest;

// Player 1's grab key and the arrow keys.
constexpr int kGrabKey = 88, kLeftKey = 37, kUpKey = 38, kRightKey = 39, kDownKey = 40;

class NeighbourLevel : public GameRoom {
 protected:
  bool BuildsLevel() const override { return true; }
  void SetUp() override {
    GameRoom::SetUp();
    man_ = FirstOf(kObject_man);
    buurman_ = FirstOf(kObject_buurman);
    ASSERT_GT(man_, 0);
    ASSERT_GT(buurman_, 0);
    // The level's extent: every placed instance, and a margin.
    game::With(nullptr, nullptr, -3, [&](CInstance* s, CInstance*) {
      int id = game::SelfId(s);
      if (id == self_) return;
      lo_x_ = std::min(lo_x_, game::X(id));
      hi_x_ = std::max(hi_x_, game::X(id));
      lo_y_ = std::min(lo_y_, game::Y(id));
      hi_y_ = std::max(hi_y_, game::Y(id));
    });
    // Play has begun: no menu, the player in control, the computer driving
    // the neighbour.
    game::Set(camera_, kSlot_menu, 0);
    game::Set(camera_, kSlot_escape_menu, 0);
    game::Set(camera_, kSlot_tamber_AI, 1);
    InputView_Reset();
  }
  void TearDown() override {
    InputView_Reset();
    GameRoom::TearDown();
  }
  // Steps frames, keeping the player in control and where it stands, and
  // checking the neighbour after each (and then calling afterFrame). The
  // frames run their draw events but leave out painting the room to the
  // window, which nothing here looks at.
  void Run(int frames, const std::function<void()>& eachFrame, const std::function<void()>& afterFrame = [] {}) {
    struct NoRoomPaint {
      void (*saved)() = g_FrameLoopDrawRoom;
      NoRoomPaint() { g_FrameLoopDrawRoom = nullptr; }
      ~NoRoomPaint() { g_FrameLoopDrawRoom = saved; }
    } noPaint;
    for (int frame = 0; frame < frames; ++frame) {
      game::Set(camera_, kSlot_menu, 0);
      game::Set(man_, kSlot_controlled, 1);
      eachFrame();
      DoAStep();
      double x = game::X(buurman_), y = game::Y(buurman_), z = game::Get(buurman_, kSlot_z);
      ASSERT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) << frame;
      for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd, kSlot_angle})
        ASSERT_TRUE(std::isfinite(game::Get(buurman_, slot))) << frame << " slot " << slot;
      ASSERT_TRUE(x > lo_x_ - 300 && x < hi_x_ + 300 && y > lo_y_ - 300 && y < hi_y_ + 300) << frame;
      states_.insert(game::neighbour::Text(buurman_, kSlot_state));
      if (game::Get(buurman_, kSlot_volgen) > 0.5) followed_ = true;
      afterFrame();
    }
  }
  int man_ = -1, buurman_ = -1;
  double lo_x_ = 1e9, hi_x_ = -1e9, lo_y_ = 1e9, hi_y_ = -1e9;
  std::set<std::string> states_;
  bool followed_ = false;
};

TEST_F(NeighbourLevel, WithThePlayerIdleItFollowsAndStaysInTheLevelForAMinute) {
  game::SetBuiltin(man_, g_VAR_x, game::X(buurman_) + 400);
  game::SetBuiltin(man_, g_VAR_y, game::Y(buurman_));
  double start = game::Builtin(nullptr, nullptr, g_FUNC_point_distance,
                               {game::X(man_), game::Y(man_), game::X(buurman_), game::Y(buurman_)});
  Run(3600, [] {});
  EXPECT_TRUE(followed_);
  double end = game::Builtin(nullptr, nullptr, g_FUNC_point_distance,
                             {game::X(man_), game::Y(man_), game::X(buurman_), game::Y(buurman_)});
  EXPECT_LT(end, start);
  EXPECT_LT(end, 250);
}

// The player takes a rock with the grab key 300 from the neighbour and
// holds it: the neighbour follows, raises its hands for it once it is
// within reach and takes it the step the player lets go.
TEST_F(NeighbourLevel, WithThePlayerHoldingARockItComesForItAndTakesItWhenLetGo) {
  game::SetBuiltin(man_, g_VAR_x, game::X(buurman_) + 300);
  game::SetBuiltin(man_, g_VAR_y, game::Y(buurman_));
  Run(30, [] {});
  double px = game::X(man_), py = game::Y(man_);
  double dir = game::Builtin(nullptr, nullptr, g_FUNC_point_direction, {px, py, game::X(buurman_), game::Y(buurman_)});
  game::Set(man_, kSlot_angle, dir);
  int rock = Make(kObject_obj_rock, px + game::LengthX(30, dir), py + game::LengthY(30, dir));
  ASSERT_EQ(game::Get(rock, kSlot_giveable), 1);
  InputView_FakeKeyDown(kGrabKey);
  followed_ = false;
  bool handsUp = false;
  Run(300, [] {}, [&] {
    ASSERT_EQ(game::RefOf(man_, kSlot_item), rock);
    if (game::Get(buurman_, kSlot_houd_handen_op) > 0.5) handsUp = true;
  });
  EXPECT_TRUE(followed_);
  EXPECT_TRUE(handsUp) << "never offered to take the rock";
  EXPECT_EQ(game::RefOf(buurman_, kSlot_item), game::kNoone);
  InputView_FakeKeyUp(kGrabKey);
  Run(1, [] {});
  EXPECT_EQ(game::RefOf(man_, kSlot_item), game::kNoone);
  EXPECT_EQ(game::RefOf(buurman_, kSlot_item), rock);
  Run(299, [] {});
  EXPECT_EQ(game::RefOf(buurman_, kSlot_item), rock);
}

// The player's hands settle on its body; a real beam then lies at its feet
// pointing at the neighbour 500 away, and the player takes the near end with
// the grab key and keeps it down: it stands, carries the beam one way and
// back with the arrow keys, and lets go at the end.
TEST_F(NeighbourLevel, WithThePlayerHoldingATwoPersonBeamItGoesForTheFarEnd) {
  game::SetBuiltin(man_, g_VAR_x, game::X(buurman_) + 500);
  game::SetBuiltin(man_, g_VAR_y, game::Y(buurman_));
  Run(30, [] {});
  states_.clear();
  double px = game::X(man_), py = game::Y(man_);
  double dir = game::Builtin(nullptr, nullptr, g_FUNC_point_direction, {px, py, game::X(buurman_), game::Y(buurman_)});
  game::Set(man_, kSlot_angle, dir);
  // Its other end is laid out along start_dir by the beam's first alarm.
  int beam = Make(kObject_obj_balk, px + game::LengthX(30, dir), py + game::LengthY(30, dir));
  game::Set(beam, kSlot_start_dir, dir);
  int far = game::RefOf(beam, kSlot_ander);
  ASSERT_GT(far, 0);
  InputView_FakeKeyDown(kGrabKey);
  struct Walk {
    int from, to, key;
  } walks[] = {{600, 800, kRightKey}, {1200, 1500, kLeftKey}, {2000, 2200, kUpKey}, {2600, 2800, kDownKey}};
  int frame = 0, firstTogether = -1, apart = 0;
  Run(3500, [&] {
    for (const Walk& w : walks) {
      if (frame == w.from) InputView_FakeKeyDown(w.key);
      if (frame == w.to) InputView_FakeKeyUp(w.key);
    }
    ++frame;
  }, [&] {
    bool together = game::RefOf(man_, kSlot_item) == beam && game::RefOf(buurman_, kSlot_item) == far &&
                    game::neighbour::Text(buurman_, kSlot_state) == "hold with buur";
    if (together && firstTogether < 0) firstTogether = frame;
    if (!together && firstTogether >= 0) ++apart;
  });
  EXPECT_TRUE(states_.count("go to item")) << "never went for the far end";
  EXPECT_TRUE(states_.count("hold with buur")) << "never reached the far end";
  EXPECT_GT(firstTogether, 1) << "it walked to the far end before taking it";
  EXPECT_LT(firstTogether, 600) << "it held the beam before the player carried it";
  EXPECT_EQ(apart, 0) << "it let go while the player carried the beam";
  // The player lets go: in that very step the neighbour lets go and is idle.
  InputView_FakeKeyUp(kGrabKey);
  Run(1, [] {});
  EXPECT_EQ(game::RefOf(man_, kSlot_item), game::kNoone);
  EXPECT_EQ(game::RefOf(buurman_, kSlot_item), game::kNoone);
  EXPECT_EQ(game::neighbour::Text(buurman_, kSlot_state), "idle");
  Run(99, [] {});
}

}  // namespace
