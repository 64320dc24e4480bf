// goals_play_test.cpp -- the four area goals reached in play on the whole
// level: each starts from the level with a few instances placed a step short
// of the goal, and the last step is the player's own (keys sent as the
// window system sends them) with the game's objects acting. The goal's flag,
// its sound and its treasure-map piece follow, and the piece waits in the
// mailbox until the mailbox is moved and throws it out.
#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/character/character.h"
#include "game/world/world_support.h"
#include "tests/game/camera/camera_room.h"
#include "tests/game/sound_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/script_errors.h"

namespace {

using namespace gametest;
using game::kWorld;

class GoalPlay : public CameraRoom {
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
    // Past the title and the logo: play with the menus closed.
    SetC(kSlot_menu, 0);
    SetC(kSlot_escape_menu, 0);
    SetC(kSlot_ga_uit_menu, 1);
    SetC(kSlot_title_t, 5);
    game::Set(man_, kSlot_controlled, 1);
    Destroy(kObject_intro);
  }
  void TearDown() override {
    for (auto& [code, down] : held_)
      if (down) Key(static_cast<SDL_Scancode>(code), SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code)), false);
    sounds_.reset();
    CameraRoom::TearDown();
    clock_.reset();
  }

  // Whole frames, none of them stopped by a script error.
  void Play(int n = 1) {
    for (int i = 0; i < n; ++i) {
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

  // Keys held and let go by scancode.
  void Hold(SDL_Scancode code, bool down) {
    bool& held = held_[code];
    if (held == down) return;
    held = down;
    Key(code, SDL_GetKeyFromScancode(code), down);
  }
  // The arrows that walk the character along the world direction (dx, dy)
  // under the camera's turn: the inverse of the turn the logic applies.
  void Arrows(double dx, double dy) {
    double ix = dx * C(kSlot_m00) + dy * C(kSlot_m10), iy = dx * C(kSlot_m01) + dy * C(kSlot_m11);
    Hold(SDL_SCANCODE_RIGHT, ix > 0.38);
    Hold(SDL_SCANCODE_LEFT, ix < -0.38);
    Hold(SDL_SCANCODE_DOWN, iy > 0.38);
    Hold(SDL_SCANCODE_UP, iy < -0.38);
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
      Arrows(dx / d, dy / d);
      Play();
    }
    Arrows(0, 0);
    return arrived || done();
  }
  bool WalkTo(double x, double y, double reach, int limit = 300) {
    return WalkUntil(x, y, reach, [] { return false; }, limit);
  }

  // Walks up to the item with the grab key held until the hands take it.
  bool Take(int item, int limit = 200) {
    Hold(SDL_SCANCODE_X, true);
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
  // The treasure-map pieces, those culled by distance as well (a piece is
  // made at the world's origin, often far from the camera).
  std::vector<int> Pieces() const {
    std::vector<int> out;
    game::With(nullptr, nullptr, kObject_obj_treasure_map, [&](CInstance* s, CInstance*) { out.push_back(game::SelfId(s)); });
    for (int i = 0; i < game::Get(kWorld, kSlot_culled_obj_count); ++i) {
      int id = static_cast<int>(game::GetAt(kWorld, kSlot_culled_obj, i));
      if (game::GetBuiltin(id, g_VAR_object_index) == kObject_obj_treasure_map) out.push_back(id);
    }
    return out;
  }
  // The goal sounds asked for so far (no other sound plays at gain 0.05
  // without a place in the world).
  std::vector<SoundRequest> GoalSounds() const {
    std::vector<SoundRequest> out;
    for (const SoundRequest& r : sounds_->requests())
      if (!r.world && (r.asset == 95 || r.asset == 96)) out.push_back(r);
    return out;
  }
  // The goal of the flag met once and for good, with its piece of the
  // quarter and its one sound; the piece waits in the mailbox.
  int ExpectRewarded(int flag, int quarter) {
    EXPECT_EQ(game::Get(kWorld, flag), 1);
    EXPECT_EQ(game::GetGlobal(kSlot_treasure_maps_spawned), quarter + 1);
    std::vector<int> pieces = Pieces();
    EXPECT_EQ(pieces.size(), 1u);
    std::vector<SoundRequest> sounds = GoalSounds();
    EXPECT_EQ(sounds.size(), 1u);
    if (pieces.size() != 1 || sounds.size() != 1) return -1;
    int piece = pieces[0];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game::GetAt(piece, kSlot_pieces, i), i == quarter ? 1 : 0) << i;
    EXPECT_EQ(game::GetBuiltin(piece, g_VAR_image_index), quarter);
    EXPECT_EQ(game::Get(piece, kSlot_in_brievenbus), 1);
    EXPECT_EQ(game::X(piece), 0);  // made at the world's origin
    EXPECT_EQ(game::Y(piece), 0);
    EXPECT_EQ(sounds[0].gain, 0.05);
    if (quarter == 3) {
      EXPECT_EQ(sounds[0].asset, 95);
      EXPECT_EQ(sounds[0].pitch, 1);
    } else {
      EXPECT_EQ(sounds[0].asset, 96);
      EXPECT_TRUE(sounds[0].pitch >= 0.9 && sounds[0].pitch <= 1.1) << sounds[0].pitch;
    }
    return piece;
  }
  static double Count(int object) {
    return game::Builtin(nullptr, nullptr, g_FUNC_instance_number, {static_cast<double>(object)});
  }
  // Whether the frame's Draw events queued the round shadow of the instance
  // (its place and the radius given) into the world's shadow batch.
  static bool ShadowOf(int id, double radius) {
    for (int i = 0; i < game::Get(kWorld, kSlot_shadow_balls); ++i)
      if (game::GetAt(kWorld, kSlot_shadow_bal_x, i) == game::X(id) &&
          game::GetAt(kWorld, kSlot_shadow_bal_y, i) == game::Y(id) &&
          game::GetAt(kWorld, kSlot_shadow_bal_z, i) == game::Get(id, kSlot_z) &&
          game::GetAt(kWorld, kSlot_shadow_bal_r, i) == radius)
        return true;
    return false;
  }
  bool Met(int flag) const { return game::Get(kWorld, flag) == 1; }
  int Item() const { return static_cast<int>(game::Get(man_, kSlot_item)); }
  // Whether the player holds the item by either of its ends.
  bool Holds(int item) const {
    return Item() == item || (game::HasNumber(item, kSlot_ander) && Item() == game::Get(item, kSlot_ander));
  }

  std::map<int, bool> held_;
  std::optional<testing_clock::FakeClock> clock_;
  std::optional<SoundLog> sounds_;
  int man_ = -1;
  int frames_ = 0;
};

// Three of the kart's wheels carry their tyres; the player takes the loose
// tyre lying by the kart, carries it to the fourth wheel and lets go: the
// tyre flies into the wheel and the kart is whole.
TEST_F(GoalPlay, TheLastTyreFittedCompletesTheGoKart) {
  // The player by the kart, far from the start: what lies there wakes once
  // the camera is near.
  Bring(-250, 2335);
  Play(30);
  int kart = FirstOf(kObject_obj_skelter);
  ASSERT_GT(kart, 0);
  for (int i = 0; i < 3; ++i) game::Set(static_cast<int>(game::GetAt(kart, kSlot_wiel, i)), kSlot_attached, 1);
  int wheel = static_cast<int>(game::GetAt(kart, kSlot_wiel, 3));
  int tyre = NearestOf(kObject_obj_autoband, -304, 2335);
  ASSERT_LT(std::hypot(game::X(tyre) + 304, game::Y(tyre) - 2335), 50);
  ASSERT_TRUE(Take(tyre));
  ASSERT_TRUE(WalkTo(game::X(wheel), game::Y(wheel), 45));
  Play(5);
  EXPECT_FALSE(Met(kSlot_skelter_completed));
  EXPECT_TRUE(GoalSounds().empty());
  Hold(SDL_SCANCODE_X, false);
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_skelter_completed); }, 120));
  EXPECT_EQ(game::Get(wheel, kSlot_attached), 1);
  EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, tyre));  // used up by the fit
  ExpectRewarded(kSlot_skelter_completed, 0);
}

// Two sheep graze in the pen; the player picks up an apple beside the third,
// outside, and walks into the pen with it held: the sheep follows the apple
// in, and with three sheep inside the pen is done.
TEST_F(GoalPlay, TheThirdSheepLedInWithAnAppleCompletesThePen) {
  int inPen = NearestOf(kObject_obj_schaap, 1233, -12);
  int behindFence = NearestOf(kObject_obj_schaap, -89, 950);
  int led = NearestOf(kObject_obj_schaap, -160, 320);
  ASSERT_EQ(Count(kObject_obj_schaap), 3);
  MoveSheep(behindFence, 1180, 120);
  MoveSheep(led, 660, 80);
  Bring(700, 90);
  int apple = Make(kObject_obj_apple, 720, 90);
  Play(10);
  EXPECT_GT(std::hypot(game::X(led) - 1160, game::Y(led) - 29), 400);
  ASSERT_TRUE(Take(apple));
  EXPECT_FALSE(Met(kSlot_sheep_pen_completed));
  ASSERT_TRUE(WalkUntil(1050, 60, 10, [&] { return Met(kSlot_sheep_pen_completed); }, 400));
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_sheep_pen_completed); }, 200));
  // The led sheep is the third inside; it followed the apple, not ate it.
  for (int sheep : {inPen, behindFence, led})
    EXPECT_LT(std::hypot(game::X(sheep) - 1160, game::Y(sheep) - 29), 400) << sheep;
  EXPECT_TRUE(Holds(apple));
  ExpectRewarded(kSlot_sheep_pen_completed, 0);
}

// Two apples planted in the orchard have grown into trees; the player takes
// the watering can, stands by the third planted apple and holds the use key:
// the can tips, pours, and the apple grows into the third player-made tree.
// Then the player drags the mailbox off its post and the piece of the map it
// held falls out beside it, where it is drawn and can be taken.
TEST_F(GoalPlay, WateringTheThirdPlantedAppleCompletesTheOrchardAndItsPieceComesOutOfTheMailbox) {
  for (double x : {-700.0, -600.0}) game::Set(Make(kObject_obj_applehole, x, 600), kSlot_grow, 1);
  int hole = Make(kObject_obj_applehole, -650, 480);
  int can = NearestOf(kObject_obj_gieter, -365, 455);
  ASSERT_GT(can, 0);
  Shift(can, -520 - game::X(can), 470 - game::Y(can));  // inside the orchard's fence
  Bring(-560, 470);
  Play(10);
  EXPECT_EQ(game::GetGlobal(kSlot_player_trees_made), 2);
  EXPECT_FALSE(Met(kSlot_orchard_completed));
  ASSERT_TRUE(Take(can));
  ASSERT_TRUE(WalkTo(game::X(hole) + 30, game::Y(hole), 20));
  Hold(SDL_SCANCODE_Z, true);
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_orchard_completed); }, 200));
  EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, hole));
  EXPECT_EQ(game::GetGlobal(kSlot_player_trees_made), 3);
  int grown = 0;
  game::With(nullptr, nullptr, kObject_obj_tree, [&](CInstance* t, CInstance*) {
    if (game::SelfGetOr0(t, kSlot_player_made) == 1) ++grown;
  });
  EXPECT_EQ(grown, 3);
  int piece = ExpectRewarded(kSlot_orchard_completed, 0);
  ASSERT_GT(piece, 0);
  Hold(SDL_SCANCODE_Z, false);
  Hold(SDL_SCANCODE_X, false);
  Play(5);

  // To the mailbox: the piece lies in it, not drawn, until it is moved.
  Bring(520, -240);
  Play(20);
  int box = FirstOf(kObject_obj_brievenbus);
  ASSERT_GT(box, 0);
  EXPECT_EQ(game::Get(box, kSlot_has_letter), 1);
  EXPECT_EQ(game::Get(piece, kSlot_in_brievenbus), 1);
  EXPECT_EQ(game::Get(piece, kSlot_normal_z), 1);  // its Draw drew nothing
  EXPECT_FALSE(ShadowOf(piece, game::Get(piece, kSlot_radius)));
  ASSERT_TRUE(Take(box));
  // Dragged too far from its post it slips from the hands and, moving,
  // throws out what it holds.
  ASSERT_TRUE(WalkUntil(700, -150, 5, [&] { return game::Get(piece, kSlot_in_brievenbus) == 0; }, 200));
  ASSERT_TRUE(PlayUntil([&] { return game::Get(piece, kSlot_in_brievenbus) == 0; }, 60));
  Hold(SDL_SCANCODE_X, false);
  EXPECT_FALSE(Holds(box));
  EXPECT_LT(std::hypot(game::X(piece) - game::X(box), game::Y(piece) - game::Y(box)), 100);
  Play(60);
  EXPECT_TRUE(QXOSL_instance_exists(nullptr, nullptr, piece));
  EXPECT_EQ(game::Get(piece, kSlot_can_be_picked_up), 1);
  // Drawn now where it lies, as wide as one quarter's radius, with its
  // shadow under it, the sheet easing towards lying flat on the ground.
  EXPECT_EQ(game::Get(piece, kSlot_radius), 14);
  EXPECT_TRUE(ShadowOf(piece, 14));
  EXPECT_LT(game::Get(piece, kSlot_normal_z), 1);
  EXPECT_EQ(game::GetBuiltin(piece, g_VAR_image_index), 0);
  // Taken, its quarter rises onto the screen.
  ASSERT_TRUE(Take(piece));
  Play(30);
  const double hview = game::ViewElement0(Cam(), g_VAR_view_hview);
  EXPECT_EQ(C(kSlot_brief_teken_timer), 99);
  EXPECT_LT(game::GetAt(piece, kSlot_piece_y, 0), 1.5 * hview - 1);
  EXPECT_NEAR(game::GetAt(piece, kSlot_piece_y, 0), hview + 30 * C(kSlot_aspect_zoom), 5 + 0.5 * hview * 0.002);
}

// The house frame stands: two cross beams, each tied at both ends; one sheet
// is fastened to both, the second to one of them. With three goals met
// before, the player lifts the second sheet's loose end over the other beam
// and lets go where the prompt offers the tie: the house is roofed, the
// fourth piece is made and the last goal's own sound plays.
TEST_F(GoalPlay, TyingTheSecondSheetRoofsTheHouseAndCompletesTheSetOfFour) {
  for (int flag : {kSlot_sheep_pen_completed, kSlot_skelter_completed, kSlot_orchard_completed})
    game::Set(kWorld, flag, 1);
  game::SetGlobal(kSlot_treasure_maps_spawned, 3);
  Shift(NearestOf(kObject_obj_balk, 263, 274), 300, 300);  // the loose beam off the site
  int a = LayBeam(115, 30, 355, 30, {0.1, 0.9}), b = LayBeam(115, 246, 355, 246, {0.1, 0.9});
  int c = LayBeam(139, 3, 139, 273, {0.1, 0.9}), d = LayBeam(331, 3, 331, 273, {0.1, 0.9});
  Tie(a, 0, c, 0);
  Tie(a, 1, d, 0);
  Tie(b, 0, c, 1);
  Tie(b, 1, d, 1);
  // The sheets across the cross beams at their sheet points (a third and
  // two thirds along), the second one's loose end swung aside.
  int first = Sheet(194.2, 18, 194.2, 258), second = Sheet(273.4, 18, 273.4, 258);
  Tie(first, 0, a, 0);
  Tie(first, 1, b, 0);
  Tie(second, 0, a, 1);
  int loose = static_cast<int>(game::Get(second, kSlot_ander));
  Place(loose, 340, 250);
  Bring(380, 300);
  Play(30);
  EXPECT_EQ(game::Get(first, kSlot_vastgemaakt_count), 2);
  EXPECT_EQ(game::Get(second, kSlot_vastgemaakt_count), 1);
  EXPECT_FALSE(Met(kSlot_house_completed));
  ASSERT_TRUE(WalkTo(game::X(loose), game::Y(loose), 30));
  Hold(SDL_SCANCODE_X, true);
  ASSERT_TRUE(PlayUntil([&] { return Holds(loose); }, 30));
  // Towards the free sheet point until the prompt offers the tie there.
  int talkie = static_cast<int>(game::Get(man_, kSlot_my_talkie));
  auto offered = [&] { return game::Get(talkie, kSlot_target) == b && game::Get(talkie, kSlot_talking) == 1; };
  ASSERT_TRUE(WalkUntil(273.4, 246, 5, offered, 200));
  EXPECT_FALSE(Met(kSlot_house_completed));
  Hold(SDL_SCANCODE_X, false);
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_house_completed); }, 10));
  EXPECT_EQ(game::Get(second, kSlot_vastgemaakt_count), 2);
  EXPECT_EQ(game::GetAt(b, kSlot_golfplaat_point_occupied, 1), second);
  ExpectRewarded(kSlot_house_completed, 3);
}

}  // namespace
