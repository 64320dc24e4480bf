// play_test.cpp -- the player character in whole frames of the game loop
// with keys sent as the window system sends them: walking with a held arrow,
// one jump per press of Z with its height and landing, where the body comes
// to rest on the things it can stand on, and a recorded run of scripted
// input played back with the same positions bit for bit.
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/character/character.h"
#include "tests/game/camera/camera_room.h"
#include "tests/game/sound_log.h"

extern LinkFunctionRecord g_FUNC_random_set_seed;

namespace {

using namespace gametest;
using game::Vec3;

class Play : public CameraRoom {
 protected:
  void SetUp() override {
    CameraRoom::SetUp();
    StartPlayer();
  }
  void TearDown() override {
    for (auto [scancode, sym] : held_) Key(scancode, sym, false);
    held_.clear();
    Frame();
    CameraRoom::TearDown();
  }
  // The player on the ground at rest, its head straight above it; the
  // random generator seeded so the capsule's first turn is the same in
  // every run.
  void StartPlayer() {
    game::Builtin(nullptr, nullptr, g_FUNC_random_set_seed, {12345});
    man_ = Man(5000, 5000);
    head_ = static_cast<int>(game::Get(man_, kSlot_hoofd));
    game::Set(man_, kSlot_z, 40);
    game::Set(head_, kSlot_z, 80);
    game::Set(man_, kSlot_on_ground, 1);
    Frame(30);  // the head placed by its first alarm, the body settled
  }
  void Hold(SDL_Scancode scancode, SDL_Keycode sym) {
    Key(scancode, sym, true);
    held_.push_back({scancode, sym});
  }
  void Release(SDL_Scancode scancode, SDL_Keycode sym) {
    Key(scancode, sym, false);
    std::erase_if(held_, [&](const auto& k) { return k.first == scancode; });
  }
  Vec3 Pos() const { return game::NodePos(man_); }
  double M(int slot) const { return game::Get(man_, slot); }

  int man_ = -1, head_ = -1;
  std::vector<std::pair<SDL_Scancode, SDL_Keycode>> held_;
};

TEST_F(Play, AHeldRightArrowWalksAtTheWalkingPace) {
  Hold(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
  std::vector<double> speed;
  double travelled = 0;
  for (int frame = 0; frame < 60; ++frame) {
    Vec3 before = Pos();
    Frame();
    Vec3 now = Pos();
    double dx = now.x - before.x, dy = now.y - before.y, d = std::hypot(dx, dy);
    speed.push_back(d);
    travelled += d;
    // Along the ground direction drawn to the right of the screen, whatever
    // way the camera has turned.
    if (frame > 0) { EXPECT_GT((dx * C(kSlot_m00) + dy * C(kSlot_m10)) / d, 0.99) << frame; }
  }
  // Each step on the ground the body is damped to 0.8 and pushed 0.55,
  // then slowed by its air friction of 0.98: the speed climbs towards
  // 0.98 * 0.55 / (1 - 0.98 * 0.8) = 2.495 a step.
  double pace = 0.98 * 0.55 / (1 - 0.98 * 0.8);
  // The head, pushed a little harder and tied to the body by its spring,
  // makes the pace swing a few per cent about that.
  EXPECT_NEAR(speed[0], 0.98 * 0.55, 0.05);
  int reached = -1;
  for (int frame = 0; frame < 60; ++frame) {
    if (reached < 0) {
      if (frame > 0) { EXPECT_GT(speed[frame], speed[frame - 1]) << frame; }
      if (speed[frame] > 0.9 * pace) reached = frame;
    } else {
      EXPECT_NEAR(speed[frame], pace, 0.1 * pace) << frame;
    }
  }
  // 0.8 * 0.98 of the gap to the pace is left after each step: past 90 % of
  // it in the tenth.
  EXPECT_EQ(reached, 9);
  EXPECT_GT(travelled, 50 * pace);
  EXPECT_EQ(M(kSlot_on_ground), 1);
}

TEST_F(Play, ZJumpsOncePerPressAndTheBodyLandsBelowTwentyFive) {
  SoundLog sounds;
  Hold(SDL_SCANCODE_Z, SDLK_z);
  int jumps = 0, landedAt = -1, jumpedAt = -1;
  double peak = 0, firstRise = 0, zBeforeLanding = 0, zBeforeThat = 0;
  for (int frame = 0; frame < 120; ++frame) {
    bool before = M(kSlot_on_ground) == 1;
    double z = Pos().z;
    Frame();
    if (before && M(kSlot_on_ground) == 0) {
      ++jumps;
      jumpedAt = frame;
      firstRise = M(kSlot_zspd);
    }
    if (jumpedAt >= 0 && landedAt < 0) {
      peak = std::max(peak, Pos().z);
      if (M(kSlot_on_ground) == 1) {
        landedAt = frame;
        zBeforeLanding = z;
      } else {
        zBeforeThat = z;
      }
    }
  }
  EXPECT_EQ(jumps, 1);  // the key stays down: one jump
  EXPECT_EQ(jumpedAt, 0);
  ASSERT_GE(landedAt, 0);
  // Up at 9, then the item physics takes the gravity of 0.5 and the air
  // friction of 0.98 off it in the same step.
  EXPECT_NEAR(firstRise, (9 - 0.5) * 0.98, 1e-9);
  // Some 65 above the hover and down again in about 36 steps (a body
  // thrown up at 9 against 0.5 a step with 2 % friction), landing in the
  // first step that finds it below 1.25 draw radii.
  EXPECT_NEAR(peak, 100, 5);
  EXPECT_NEAR(landedAt, 36, 2);
  EXPECT_LT(zBeforeLanding, 25);
  EXPECT_GE(zBeforeThat, 25);
  int jumpSounds = 0, landings = 0;
  for (const SoundRequest& s : sounds.requests()) {
    jumpSounds += s.asset == 12;
    landings += s.asset == 13;
  }
  EXPECT_EQ(jumpSounds, 1);
  EXPECT_EQ(landings, 1);
  Release(SDL_SCANCODE_Z, SDLK_z);
  Frame(20);
  Tap(SDL_SCANCODE_Z, SDLK_z);
  EXPECT_EQ(M(kSlot_on_ground), 0);  // a new press jumps again
  EXPECT_NEAR(M(kSlot_zspd), (9 - 0.5) * 0.98, 1e-9);
}

TEST_F(Play, AJumpWhileHoldingKeepsTheItem) {
  int stick = At(kObject_obj_moveable, 5030, 5000);
  game::Set(stick, kSlot_z, 40);
  game::Set(stick, kSlot_hold_radius, 5);
  // The grab button held keeps the hold; its release would let go.
  Hold(SDL_SCANCODE_X, SDLK_x);
  Frame();
  game::Script(osl_Script_man_pick_up, Instance_Find(man_), Instance_Find(man_), {static_cast<double>(stick)});
  Frame(40);  // the grip grows in
  Tap(SDL_SCANCODE_Z, SDLK_z);
  EXPECT_EQ(M(kSlot_on_ground), 0);
  EXPECT_NEAR(M(kSlot_zspd), (5 - 0.5) * 0.98, 1e-9);  // lower with a load
  double peak = 0;
  for (int frame = 0; frame < 60; ++frame) {
    Frame();
    peak = std::max(peak, game::Get(stick, kSlot_z));
    EXPECT_EQ(M(kSlot_item), stick) << frame;
  }
  EXPECT_EQ(M(kSlot_on_ground), 1);
  EXPECT_GT(peak, 60);  // carried up with the body
  EXPECT_EQ(game::Get(stick, kSlot_pick_up_count), 1);
}

// Scripted input for a recorded run: keys going down and up at set frames.
struct KeyChange {
  int frame;
  SDL_Scancode scancode;
  SDL_Keycode sym;
  bool down;
};
const KeyChange kScript[] = {
    {0, SDL_SCANCODE_RIGHT, SDLK_RIGHT, true},    {40, SDL_SCANCODE_Z, SDLK_z, true},
    {42, SDL_SCANCODE_Z, SDLK_z, false},          {120, SDL_SCANCODE_RIGHT, SDLK_RIGHT, false},
    {120, SDL_SCANCODE_UP, SDLK_UP, true},        {121, SDL_SCANCODE_LEFT, SDLK_LEFT, true},
    {200, SDL_SCANCODE_X, SDLK_x, true},          {205, SDL_SCANCODE_X, SDLK_x, false},
    {250, SDL_SCANCODE_UP, SDLK_UP, false},       {250, SDL_SCANCODE_LEFT, SDLK_LEFT, false},
    {300, SDL_SCANCODE_DOWN, SDLK_DOWN, true},    {300, SDL_SCANCODE_Z, SDLK_z, true},
    {310, SDL_SCANCODE_Z, SDLK_z, false},         {420, SDL_SCANCODE_DOWN, SDLK_DOWN, false},
    {420, SDL_SCANCODE_RIGHT, SDLK_RIGHT, true},  {500, SDL_SCANCODE_COMMA, SDLK_COMMA, true},
    {505, SDL_SCANCODE_COMMA, SDLK_COMMA, false}, {560, SDL_SCANCODE_RIGHT, SDLK_RIGHT, false},
};

class Recorded : public Play {
 protected:
  void SetUp() override {
    char name[] = "/tmp/character_record_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
    Play::SetUp();
  }
  void TearDown() override {
    Input("");
    Play::TearDown();
    unlink(path_.c_str());
  }
  // The input started as a run with these options starts it.
  void Input(const std::string& options) {
    IO_Quit();
    ProcessCommandLine(options.c_str());
    IO_Init();
  }
  // 600 frames from the settled start; with drive the scripted keys are
  // sent, otherwise whatever the input plays back. The player's place after
  // each frame.
  std::vector<Vec3> Run(bool drive) {
    std::vector<Vec3> places;
    for (int frame = 0; frame < 600; ++frame) {
      if (drive)
        for (const KeyChange& k : kScript)
          if (k.frame == frame) Key(k.scancode, k.sym, k.down);
      Frame();
      places.push_back(Pos());
    }
    return places;
  }
  std::string path_;
};

TEST_F(Recorded, APlayedBackRecordingPlacesThePlayerBitForBit) {
  Input("-record \"" + path_ + "\"");
  std::vector<Vec3> recorded = Run(true);
  Input("");
  // A fresh game, started and settled as the recorded one was.
  Play::TearDown();
  Play::SetUp();
  Input("-playback \"" + path_ + "\"");
  std::vector<Vec3> played = Run(false);
  ASSERT_EQ(played.size(), recorded.size());
  double walked = 0;
  for (size_t i = 0; i < recorded.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(played[i].x, recorded[i].x);
    ASSERT_EQ(played[i].y, recorded[i].y);
    ASSERT_EQ(played[i].z, recorded[i].z);
    if (i) walked += std::hypot(recorded[i].x - recorded[i - 1].x, recorded[i].y - recorded[i - 1].y);
  }
  EXPECT_GT(walked, 500);  // the run went somewhere
}

}  // namespace
