// level_play.h -- the whole level in play: the world's Create has built it,
// the title and the logo are past and the menus closed, the engine clock
// moves only as the game reads it and the random generator is seeded, so
// every run plays alike. Whole frames are stepped with keys sent as the
// window system sends them; helpers walk the player, bring it and the
// level's things close to the action, and lay beams and sheets.
#pragma once

#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

#include "game/character/character.h"
#include "game/world/world_support.h"
#include "tests/game/camera/camera_room.h"
#include "tests/game/sound_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/script_errors.h"

namespace gametest {

class LevelPlay : public CameraRoom {
 protected:
  bool BuildsLevel() const override { return true; }
  void BeforeRoomStarts() override { sounds_.emplace(); }
  void SetUp() override {
    // The engine clock moves only as the game reads it, so the game's
    // reseeding from the clock draws the same numbers in every run.
    clock_.emplace();
    CameraRoom::SetUp();
    game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {20260101});
    man_ = FirstOf(kObject_man);
    if (!StartsInPlay()) return;
    // Past the title and the logo: play with the menus closed.
    SetC(kSlot_menu, 0);
    SetC(kSlot_escape_menu, 0);
    SetC(kSlot_ga_uit_menu, 1);
    SetC(kSlot_title_t, 5);
    game::Set(man_, kSlot_controlled, 1);
    Destroy(kObject_intro);
  }
  void TearDown() override {
    sounds_.reset();
    CameraRoom::TearDown();
    clock_.reset();
  }

  // Whether the fixture starts past the title and the logo, or where the
  // game itself starts.
  virtual bool StartsInPlay() const { return true; }
  // Called before every frame Play steps.
  virtual void BeforeFrame() {}

  // Whole frames, none of them stopped by a script error.
  void Play(int n = 1) {
    for (int i = 0; i < n; ++i) {
      BeforeFrame();
      Frame();
      ASSERT_EQ(test_errors::TakeLastErrorMessage(), "") << "frame " << frames_;
      ++frames_;
    }
  }
  // Frames until the condition holds; false when the limit came first.
  template <typename Condition>
  bool PlayUntil(Condition done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) {
      Play();
      if (HasFatalFailure()) return false;
    }
    return done();
  }

  // Walks the player towards (x, y) until it is within reach (or the
  // condition holds), at most limit frames; the arrows are let go after.
  template <typename Condition>
  bool WalkUntil(double x, double y, double reach, Condition done, int limit) {
    bool arrived = false;
    for (int i = 0; i < limit && !done() && !HasFatalFailure(); ++i) {
      double dx = x - game::X(man_), dy = y - game::Y(man_), d = std::hypot(dx, dy);
      if (d < reach) {
        arrived = true;
        break;
      }
      HoldArrows(dx / d, dy / d);
      Play();
    }
    HoldArrows(0, 0);
    return arrived || done();
  }
  bool WalkTo(double x, double y, double reach, int limit = 300) {
    return WalkUntil(x, y, reach, [] { return false; }, limit);
  }

  // Walks up to the item with the grab key held until the hands take it.
  bool Take(int item, int limit = 200) {
    HoldKey(SDL_SCANCODE_X, true);
    return WalkUntil(game::X(item), game::Y(item), 1, [&] { return Holds(item); }, limit);
  }

  // The player character, its head and the camera moved to (x, y), at rest.
  void Bring(double x, double y) {
    for (int id : {man_, static_cast<int>(game::Get(man_, kSlot_hoofd))}) {
      Place(id, x, y);
      for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
    }
    Place(camera_, x, y);
  }
  // An instance and its other end, if it has one, moved by (dx, dy).
  static void Shift(int id, double dx, double dy) {
    std::vector<int> parts = {id};
    if (game::HasNumber(id, kSlot_ander)) parts.push_back(static_cast<int>(game::Get(id, kSlot_ander)));
    for (int part : parts) Place(part, game::X(part) + dx, game::Y(part) + dy);
  }
  // A sheep moved with its head and feet so that its body stands at (x, y),
  // its home and its wander target there.
  static void MoveSheep(int sheep, double x, double y) {
    double dx = x - game::X(sheep), dy = y - game::Y(sheep);
    Shift(sheep, dx, dy);
    for (int i = 0; i < 4; ++i) {
      int foot = static_cast<int>(game::GetAt(sheep, kSlot_voet, i));
      Place(foot, game::X(foot) + dx, game::Y(foot) + dy);
      for (int slot : {kSlot_voet_x, kSlot_voet_xprev}) game::SetAt(sheep, slot, i, game::GetAt(sheep, slot, i) + dx);
      for (int slot : {kSlot_voet_y, kSlot_voet_yprev}) game::SetAt(sheep, slot, i, game::GetAt(sheep, slot, i) + dy);
    }
    game::SetBuiltin(sheep, g_VAR_xstart, x);
    game::SetBuiltin(sheep, g_VAR_ystart, y);
    game::Set(sheep, kSlot_xtarg, x);
    game::Set(sheep, kSlot_ytarg, y);
  }
  // A beam lying from (x1, y1) to (x2, y2), as long as that, with ropes at
  // the fractions given.
  static int LayBeam(double x1, double y1, double x2, double y2, std::initializer_list<double> ropes) {
    int beam = Make(kObject_obj_balk, x1, y1);
    game::Set(beam, kSlot_length, std::hypot(x2 - x1, y2 - y1));
    game::Set(beam, kSlot_set_ander_pos, 0);
    Place(static_cast<int>(game::Get(beam, kSlot_ander)), x2, y2);
    for (double t : ropes) game::ScriptAt(kScript_balk_add_touw, Instance_Find(beam), Instance_Find(beam), {double(beam), t});
    return beam;
  }
  // The house's frame laid across its site, the short beam lying there
  // moved off it: two cross beams, front and back, tied at both ends onto
  // two side beams, every beam with ropes a tenth in from its ends.
  struct HouseBeams {
    int front, back, left, right;
  };
  static HouseBeams LayHouseFrame() {
    Shift(NearestOf(kObject_obj_balk, 263, 274), 300, 300);
    HouseBeams f{LayBeam(115, 30, 355, 30, {0.1, 0.9}), LayBeam(115, 246, 355, 246, {0.1, 0.9}),
                 LayBeam(139, 3, 139, 273, {0.1, 0.9}), LayBeam(331, 3, 331, 273, {0.1, 0.9})};
    Tie(f.front, 0, f.left, 0);
    Tie(f.front, 1, f.right, 0);
    Tie(f.back, 0, f.left, 1);
    Tie(f.back, 1, f.right, 1);
    return f;
  }
  // A roofing sheet lying from (x1, y1) to (x2, y2) with its own two ropes.
  static int Sheet(double x1, double y1, double x2, double y2) {
    int sheet = Make(kObject_obj_golfplaat, x1, y1);
    game::Set(sheet, kSlot_set_ander_pos, 0);
    Place(static_cast<int>(game::Get(sheet, kSlot_ander)), x2, y2);
    return sheet;
  }
  // Rope ia of a tied to rope (or, for a sheet, sheet point) ib of b, as
  // letting go over it ties them.
  static void Tie(int a, int ia, int b, int ib) {
    game::ScriptAt(kScript_connect_balken, Instance_Find(a), Instance_Find(a),
                   {double(a), double(ia), double(b), double(ib)});
  }

  // The instance of the object nearest (x, y) among the active ones.
  static int NearestOf(int object, double x, double y) {
    int best = -1;
    double bestD = 1e300;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) {
      int id = game::SelfId(s);
      double d = std::hypot(game::X(id) - x, game::Y(id) - y);
      if (d < bestD) {
        bestD = d;
        best = id;
      }
    });
    return best;
  }
  // The level's three sheep where it places them: in the pen, waiting
  // behind a fence, and grazing by the house.
  struct Flock {
    int inPen, fenced, grazing;
  };
  static Flock LevelSheep() {
    return {NearestOf(kObject_obj_schaap, 1233, -12), NearestOf(kObject_obj_schaap, -89, 950),
            NearestOf(kObject_obj_schaap, -160, 320)};
  }
  static double Count(int object) {
    return game::Builtin(nullptr, nullptr, g_FUNC_instance_number, {static_cast<double>(object)});
  }
  bool Met(int flag) const { return game::Get(game::kWorld, flag) == 1; }
  int Item() const { return static_cast<int>(game::Get(man_, kSlot_item)); }
  // Whether the player holds the item by either of its ends (empty hands
  // hold nothing, though an item without another end has noone there).
  bool Holds(int item) const {
    if (Item() == game::kNoone) return false;
    return Item() == item || (game::HasNumber(item, kSlot_ander) && Item() == game::Get(item, kSlot_ander));
  }

  std::optional<testing_clock::FakeClock> clock_;
  std::optional<SoundLog> sounds_;
  int man_ = -1;
  int frames_ = 0;
};


}  // namespace gametest
