// level_soak_test.cpp -- ten minutes of game time on the whole level: the
// game's room started as the game starts it, 36,000 frames stepped with a
// seeded wandering player whose keys reach the game as the window system
// sends them (walking towards places of the level and in random
// directions, which turns the view as the camera follows the player round
// its look point; jumping; taking things up and letting them go; and the
// title menu answered when the game starts and whenever a walk into the
// intro arena opens it). After every frame: no script error, every
// instance's place and speeds finite, the instance count under its bound;
// the memory manager's totals after the first minute and at the end the
// same up to a small allowance.
//
// Under the sanitizers a frame of the whole level costs too much for the
// suite, so this program is built and run in the Release configuration
// (scripts/test).
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/audio/old_sound.h"
#include "engine/audio/sound_hardware.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/timing.h"
#include "engine/object/object.h"
#include "engine/platform/gl_functions.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "tests/game/camera/camera_room.h"
#include "tests/support/script_errors.h"
#include "tests/support/silent_output.h"

extern LinkFunctionRecord g_FUNC_random_set_seed;

namespace {

using namespace gametest;

// The engine clock of the soak: the test moves it on by a frame's time
// before every frame, and the main thread's readings and pauses move it as
// the fixture clock's do (nothing on it waits for real), so the game sees
// the same times in every run. The other threads (the music streamer's, the
// silent device's) read it without moving it, and their pauses last until
// the main thread has moved it past their end, so the music streams at the
// pace of the game's time, not the machine's; while the main thread waits
// for one of those threads (for sound to be mixed, for a thread to end), a
// Waiting scope lets their pauses end at once.
class SoakClock {
 public:
  SoakClock() {
    s_main = std::this_thread::get_id();
    s_now = 1000000;
    s_waiting = 0;
    saved_ = g_TimingClock;
    g_TimingClock = {Now, Pause, Calendar};
    Timing_Init();
  }
  ~SoakClock() { g_TimingClock = saved_; }
  SoakClock(const SoakClock&) = delete;
  SoakClock& operator=(const SoakClock&) = delete;
  static void Advance(int64_t microseconds) {
    {
      std::lock_guard<std::mutex> hold(s_lock);
      s_now += microseconds;
    }
    s_moved.notify_all();
  }

  class Waiting {
   public:
    Waiting() { Change(1); }
    ~Waiting() { Change(-1); }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

   private:
    static void Change(int by) {
      {
        std::lock_guard<std::mutex> hold(s_lock);
        s_waiting += by;
      }
      s_moved.notify_all();
    }
  };

 private:
  static int64_t Now() { return std::this_thread::get_id() == s_main ? s_now++ : s_now.load(); }
  static void Pause(int64_t microseconds) {
    if (std::this_thread::get_id() == s_main) {
      Advance(std::max<int64_t>(microseconds, 0));
      return;
    }
    std::unique_lock<std::mutex> hold(s_lock);
    if (s_waiting > 0) {
      hold.unlock();
      std::this_thread::yield();
      return;
    }
    const int64_t end = s_now + microseconds;
    s_moved.wait(hold, [&] { return s_now >= end || s_waiting > 0; });
  }
  static int64_t Calendar() { return 946731909; }

  static inline std::atomic<int64_t> s_now{0};
  static inline std::thread::id s_main;
  static inline std::mutex s_lock;
  static inline std::condition_variable s_moved;
  static inline int s_waiting = 0;
  TimingClock saved_{};
};

constexpr int kFrames = 36000;       // ten minutes at the room's 60 steps a second
constexpr int kFirstMinute = 3600;

// The game variables that hold a place or a speed: height, the three
// speeds of the item physics and the heading.
constexpr std::pair<int, const char*> kMotionSlots[] = {
    {kSlot_z, "z"}, {kSlot_hspd, "hspd"}, {kSlot_vspd, "vspd"}, {kSlot_zspd, "zspd"}, {kSlot_angle, "angle"}};

// Keys of the first player: the arrows walk, Z jumps (and uses a held
// thing), X takes and holds.
constexpr SDL_Scancode kArrows[] = {SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN, SDL_SCANCODE_UP};

// What one run saw, for the report at its end.
struct Figures {
  int countAtStart = 0, countMax = 0, countAtEnd = 0;
  int64_t inUseAtMinute = 0, inUseAtEnd = 0, inUseMax = 0;
  int32_t blocksAtMinute = 0, blocksAtEnd = 0;
  // Everything the C library's allocator holds (the manager's blocks, the
  // value-cell pool, the drivers' own): reported, not checked.
  size_t heapAtMinute = 0, heapAtEnd = 0;
  int takes = 0, titleMenus = 0, legs = 0;
  double walked = 0, farthest = 0;
};

class LevelSoak : public CameraRoom {
 protected:
  bool BuildsLevel() const override { return true; }
  // The sounds as the program reads and plays them, on the silent device.
  void BeforeLoad() override {
    INITIALIZE_Sound_DirectX();
    OldSound_Install();
  }
  void SetUp() override {
    clock_.emplace();
    // A script error returns to the frame loop and is read back here,
    // instead of ending the process.
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
    CameraRoom::SetUp();
    game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {20260101});
    man_ = FirstOf(kObject_man);
    ASSERT_GT(man_, 0);
    // The silent device mixes a frame's worth of sound after every frame
    // and only then, so the sounds the game asks after have played as far
    // in every run.
    {
      SoakClock::Waiting taking;
      ASSERT_TRUE(output_.Take());
    }
    // The places the walks head for: where the level put its instances.
    for (CInstance* i = Run_Room->m_Active.first; i; i = i->m_pNext) places_.push_back({i->m_x, i->m_y});
    for (CInstance* i = Run_Room->m_Deactive.first; i; i = i->m_pNext) places_.push_back({i->m_x, i->m_y});
    startX_ = game::X(man_);
    startY_ = game::Y(man_);
    // The frames run their Draw events but leave out painting the room to
    // the window, and the software renderer never fills a pixel: nothing
    // here looks at them, and the game reads none back.
    savedDrawRoom_ = g_FrameLoopDrawRoom;
    g_FrameLoopDrawRoom = nullptr;
    savedGL_ = g_GL;
    g_GL.DrawArrays = [](GLenum, GLint, GLsizei) {};
    g_GL.DrawElements = [](GLenum, GLsizei, GLenum, const void*) {};
    g_GL.Clear = [](GLbitfield) {};
  }
  void TearDown() override {
    g_FrameLoopDrawRoom = savedDrawRoom_;
    g_GL.DrawArrays = savedGL_.DrawArrays;
    g_GL.DrawElements = savedGL_.DrawElements;
    g_GL.Clear = savedGL_.Clear;
    CameraRoom::TearDown();
    SoakClock::Waiting ending;
    SND_End();
    clock_.reset();
  }

  static int Count() { return Run_Room->m_Active.count + Run_Room->m_Deactive.count; }

  // ---- the wandering player

  uint32_t Next() { return rng_(); }
  int Between(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }
  double Unit() { return Next() / 4294967296.0; }
  bool OneIn(int n) { return Next() % static_cast<uint32_t>(n) == 0; }

  // A menu holds the character: every key is let go, then one key a frame
  // is pressed and let go the next, moving the choice to "play" (back from
  // the options page), answering the title's prompt and taking "play" once
  // the menu listens.
  void AnswerMenu(int frame) {
    for (SDL_Scancode code : kArrows) HoldKey(code, false);
    HoldKey(SDL_SCANCODE_X, false);
    HoldKey(SDL_SCANCODE_Z, false);
    jump_ = grab_ = 0;
    if (frame % 2 == 1) return;
    bool options = C(kSlot_opties) >= 1;
    double sel = C(kSlot_menu_sel);
    if (options && sel < 4)
      HoldKey(SDL_SCANCODE_DOWN, true);
    else if (!options && sel > 0)
      HoldKey(SDL_SCANCODE_UP, true);
    else if (C(kSlot_title_t) > 3.99)
      HoldKey(SDL_SCANCODE_Z, true);
  }

  // One frame of the wandering player's keys.
  void Wander() {
    double x = game::X(man_), y = game::Y(man_);
    // A walk that has been held up for two seconds (by a fence, a wall, or
    // a tree or staked thing in the hands) gives way to the next leg, and
    // the hands let go.
    if (++sinceCheck_ == 120) {
      if (!still_ && std::hypot(x - checkX_, y - checkY_) < 30) leg_ = grab_ = 1;
      sinceCheck_ = 0;
      checkX_ = x;
      checkY_ = y;
    }
    // A leg: towards one of the level's places, along a random direction,
    // or standing still, for a while.
    if (--leg_ <= 0 || (seeking_ && std::hypot(targetX_ - x, targetY_ - y) < 40)) {
      ++figures_.legs;
      double r = Unit();
      seeking_ = r < 0.6;
      still_ = r >= 0.9;
      if (seeking_) {
        auto [px, py] = places_[Next() % places_.size()];
        targetX_ = px;
        targetY_ = py;
        leg_ = Between(120, 1200);
      } else {
        double a = Unit() * 2 * std::numbers::pi;
        dirX_ = std::cos(a);
        dirY_ = std::sin(a);
        leg_ = Between(30, 400);
      }
    }
    if (still_) {
      HoldArrows(0, 0);
    } else if (seeking_) {
      double dx = targetX_ - x, dy = targetY_ - y, d = std::max(std::hypot(dx, dy), 1e-9);
      HoldArrows(dx / d, dy / d);
    } else {
      HoldArrows(dirX_, dirY_);
    }
    // Jumps (and uses of what is held): Z down for a few frames now and then.
    if (jump_ > 0) {
      if (--jump_ == 0) HoldKey(SDL_SCANCODE_Z, false);
    } else if (OneIn(100)) {
      jump_ = Between(1, 20);
      HoldKey(SDL_SCANCODE_Z, true);
    }
    // Taking up: X held for a while takes what the hands reach and carries
    // it; letting X go lets it go.
    if (grab_ > 0) {
      if (--grab_ == 0) HoldKey(SDL_SCANCODE_X, false);
    } else if (OneIn(300)) {
      grab_ = Between(5, 400);
      HoldKey(SDL_SCANCODE_X, true);
    }
  }

  // ---- the checks after each frame

  // The error report of the frame, if any; a frame's error is taken so that
  // the next one is seen too.
  static std::string ScriptError() {
    bool occurred = Code_Error_Occured || Display_Error_Occurred || Display_Error_Message != nullptr;
    std::string message = test_errors::TakeLastErrorMessage();
    Display_Error_Occurred = false;
    if (!occurred) return "";
    return message.empty() ? "a script error without a message" : message;
  }

  static std::string Name(const CInstance* i) {
    const char* name = Object_Name(i->m_objectIndex);
    return std::string(name ? name : "?") + " " + std::to_string(i->m_id);
  }

  // The first instance whose place or speed is not a finite number, or "".
  static std::string NotFinite() {
    auto engineFields = [](const CInstance* i) {
      for (float v : {i->m_x, i->m_y, i->m_hspeed, i->m_vspeed, i->m_speed, i->m_direction})
        if (!std::isfinite(v)) return false;
      return true;
    };
    for (CInstance* i = Run_Room->m_Active.first; i; i = i->m_pNext) {
      if (!engineFields(i)) return Name(i) + ": x, y or an engine speed";
      for (auto [slot, name] : kMotionSlots) {
        QXRValue v;
        QXOSL_Variable_GetValue(i, slot, ARRAY_INDEX_NONE, &v);
        if ((v.kind & KIND_MASK) == VALUE_REAL && !std::isfinite(v.val))
          return Name(i) + ": " + name + " is " + std::to_string(v.val);
      }
    }
    // Culled instances keep what they had; their variables are not read.
    for (CInstance* i = Run_Room->m_Deactive.first; i; i = i->m_pNext)
      if (!engineFields(i)) return Name(i) + " (culled): x, y or an engine speed";
    return "";
  }

  void Soak() {
    figures_.countAtStart = figures_.countMax = Count();
    // The level's own instances (culled ones included), and what play makes
    // on top of them: effects (footstep puffs, leaves, bubbles)
    // that die after their time, apples from a fixed set of trees, wool,
    // crafted results and map pieces from bounded sources. Half the level's
    // count again is far above what those hold at once (the runs so far
    // stayed within a tenth); a maker that leaves one instance behind every
    // second and a half crosses it within the ten minutes.
    const int bound = figures_.countAtStart * 3 / 2;
    double lastX = game::X(man_), lastY = game::Y(man_);
    int lastItem = static_cast<int>(game::Get(man_, kSlot_item));
    bool inMenu = false;
    for (int frame = 0; frame < kFrames; ++frame) {
      bool menu = C(kSlot_menu) >= 1 || C(kSlot_escape_menu) >= 1;
      if (menu && !inMenu) ++figures_.titleMenus;
      inMenu = menu;
      if (menu)
        AnswerMenu(frame);
      else
        Wander();
      SoakClock::Advance(1000000 / 60);
      Frame();
      {
        SoakClock::Waiting mixing;
        while (output_.SecondsMixed() < (frame + 1) / 60.0) output_.RunBlocks(1);
      }
      std::string error = ScriptError();
      ASSERT_EQ(error, "") << "frame " << frame;
      std::string bad = NotFinite();
      ASSERT_EQ(bad, "") << "frame " << frame;
      int count = Count();
      figures_.countMax = std::max(figures_.countMax, count);
      ASSERT_LE(count, bound) << "frame " << frame;
      ASSERT_TRUE(QXOSL_instance_exists(nullptr, nullptr, man_)) << "frame " << frame;
      // Wind streaks are only where a room places them: play makes none.
      ASSERT_EQ(QXOSL_instance_number(nullptr, nullptr, kObject_obj_windstreak), 0) << "frame " << frame;
      double x = game::X(man_), y = game::Y(man_);
      figures_.walked += std::hypot(x - lastX, y - lastY);
      figures_.farthest = std::max(figures_.farthest, std::hypot(x - startX_, y - startY_));
      lastX = x;
      lastY = y;
      int item = static_cast<int>(game::Get(man_, kSlot_item));
      if (item != lastItem && item != game::kNoone) ++figures_.takes;
      lastItem = item;
      figures_.inUseMax = std::max(figures_.inUseMax, MemoryManager::m_InUse);
      if ((frame + 1) % kFirstMinute == 0)
        std::printf("soak: minute %d: %d instances, %" PRId64 " bytes in %d blocks, the player at (%.0f, %.0f)\n",
                    (frame + 1) / kFirstMinute, count, MemoryManager::m_InUse, MemoryManager::m_StandardCount, x, y);
      if ((frame + 1) % kFirstMinute == 0) std::fflush(stdout);
      if (frame + 1 == kFirstMinute) {
        figures_.inUseAtMinute = MemoryManager::m_InUse;
        figures_.blocksAtMinute = MemoryManager::m_StandardCount;
        figures_.heapAtMinute = mallinfo2().uordblks;
      }
    }
    figures_.countAtEnd = Count();
    figures_.inUseAtEnd = MemoryManager::m_InUse;
    figures_.blocksAtEnd = MemoryManager::m_StandardCount;
    figures_.heapAtEnd = mallinfo2().uordblks;
  }

  void Report() const {
    const Figures& f = figures_;
    std::printf(
        "soak: %d frames; instances %d at the start, at most %d, %d at the end\n"
        "soak: memory in use %" PRId64 " bytes in %d blocks after a minute, %" PRId64 " bytes in %d blocks at the end,"
        " at most %" PRId64 "\n"
        "soak: the allocator's heap %zu bytes after a minute, %zu at the end\n"
        "soak: %d legs, %.0f walked, %.0f the farthest from the start, %d things taken, %d menus answered\n",
        kFrames, f.countAtStart, f.countMax, f.countAtEnd, f.inUseAtMinute, f.blocksAtMinute, f.inUseAtEnd,
        f.blocksAtEnd, f.inUseMax, f.heapAtMinute, f.heapAtEnd, f.legs, f.walked, f.farthest, f.takes,
        f.titleMenus);
  }

  std::mt19937 rng_{20261217};
  std::vector<std::pair<double, double>> places_;
  std::optional<SoakClock> clock_;
  SilentOutput output_;
  void (*savedDrawRoom_)() = nullptr;
  GLFunctions savedGL_{};
  int man_ = -1;
  int leg_ = 0, jump_ = 0, grab_ = 0, sinceCheck_ = 0;
  double checkX_ = 0, checkY_ = 0;
  bool seeking_ = false, still_ = false;
  double targetX_ = 0, targetY_ = 0, dirX_ = 0, dirY_ = 0, startX_ = 0, startY_ = 0;
  Figures figures_;
};

TEST_F(LevelSoak, TenMinutesOfWanderingPlayStayFiniteBoundedAndFlat) {
  Soak();
  Report();
  if (HasFatalFailure()) return;
  // The player got about: the walks took it far across the level.
  EXPECT_GT(figures_.farthest, 1000);
  EXPECT_GT(figures_.takes, 0);
  // Memory after the first minute: the level has been built, the title
  // passed, the first tracks streamed, and the game's lists have grown to
  // their working size. From there the totals swing with what lives at the
  // moment (some 10 KiB an instance, the count moving by tens; a few hundred
  // blocks of texts and lists): 512 KiB and 1,000 blocks over nine minutes
  // allow that swing, while keeping 20 bytes a frame, or a block every half
  // second, crosses them. The fixture starts the engine without the memory
  // manager's start-up step, so its buckets stay off and every block the
  // manager hands out is one of the counted system blocks.
  EXPECT_LE(figures_.inUseAtEnd - figures_.inUseAtMinute, 512 * 1024);
  EXPECT_LE(figures_.blocksAtEnd - figures_.blocksAtMinute, 1000);
}

}  // namespace
