// kart_from_the_title_test.cpp -- the go-kart mended by play alone from the
// title: the recording of keys from the very start of the game played back in
// the game loop on the level as the game builds it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/playbacks/from_the_title.h"

namespace {

using namespace gametest;

class KartFromTheTitle : public FromTheTitle {
 protected:
  void BeforeFrame() override {
    FromTheTitle::BeforeFrame();
    if (trail_ && frames_ % 40 == 0) std::printf("  walk %d (%.0f, %.0f)\n", frames_, game::X(man_), game::Y(man_));
  }
  bool trail_ = false;
  void Survey(int object, const char* name, double x, double y, double within) {
    for (int id : AllOf(object)) {
      double d = std::hypot(game::X(id) - x, game::Y(id) - y);
      if (d < within)
        std::printf("  %s %d at (%.0f, %.0f, %.0f)\n", name, id, game::X(id), game::Y(id),
                    game::HasNumber(id, kSlot_z) ? game::Get(id, kSlot_z) : -999.0);
    }
  }
};

TEST_F(KartFromTheTitle, DISABLED_Probe) {
  ASSERT_TRUE(ThroughTheTitle());
  trail_ = true;
  Follow("window_kart_play.txt", 2420);
  trail_ = false;
  HoldArrows(0, 0);
  Log("after the kart walk");
  const double kx = -400, ky = 2200;
  Survey(kObject_obj_autoband, "tyre", kx, ky, 800);
  Survey(kObject_obj_ballon, "balloon", kx, ky, 800);
  Survey(kObject_obj_skelter, "kart", kx, ky, 800);
  Survey(kObject_obj_skelter_wiel, "wheel", kx, ky, 800);
  Survey(kObject_obj_rock, "rock", kx, ky, 1500);
  Survey(kObject_obj_stok, "stick", kx, ky, 1500);
  Survey(kObject_obj_schep, "shovel", kx, ky, 3000);
  Survey(kObject_obj_zaag, "saw", kx, ky, 3000);
  Survey(kObject_obj_ladder, "ladder", kx, ky, 3000);
  Survey(kObject_buurman, "neighbour", kx, ky, 5000);
  Survey(kObject_obj_tree, "tree", 111, 2238, 300);
  int balloon = FirstOf(kObject_obj_ballon);
  int tyre = static_cast<int>(game::Get(balloon, kSlot_attached_to));
  for (int i = 0; i < 40; ++i) {
    Play(10);
    std::printf("  balloon z %.1f tyre (%.0f, %.0f) z %.1f\n", game::Get(balloon, kSlot_z), game::X(tyre), game::Y(tyre),
                game::Get(tyre, kSlot_z));
  }
  std::printf("man radius %.1f draw_radius %.1f z %.1f\n", game::Get(man_, kSlot_radius), game::Get(man_, kSlot_draw_radius),
              game::Get(man_, kSlot_z));
}

// Pushes the lying tyre with the body until it lies within reach of
// (x, y): walks round behind it and into it, again and again.
bool Dribble(KartFromTheTitle* t, int tyre, double x, double y, double reach, int tries);

class KartProbe : public KartFromTheTitle {
 protected:
  bool StartsInPlay() const override { return true; }
};

// The balloon's tyre reached from a tyre laid under it.
TEST_F(KartProbe, DISABLED_Bounce) {
  Bring(-330, 2380);
  Play(30);
  Survey(kObject_obj_wereld_rand, "edge", -450, 2250, 300);
  Survey(kObject_obj_midden_rand, "middle", -450, 2250, 300);
  Survey(kObject_obj_muur, "wall", -450, 2250, 300);
  Survey(kObject_obj_tree, "tree", -450, 2250, 300);
  Survey(kObject_obj_bush, "bush", -450, 2250, 300);
  int loose = NearestOf(kObject_obj_autoband, -304, 2335);
  int balloon = FirstOf(kObject_obj_ballon);
  int high = static_cast<int>(game::Get(balloon, kSlot_attached_to));
  ASSERT_TRUE(Pick(loose));
  Go(game::X(high) + 60, game::Y(high), 6);
  for (int i = 0; i < 8; ++i) {
    Play(10);
    std::printf("  held (%.0f, %.0f, %.1f) speed %.1f\n", game::X(loose), game::Y(loose), game::Get(loose, kSlot_z),
                std::hypot(game::Get(loose, kSlot_hspd), game::Get(loose, kSlot_vspd)));
  }
  HoldKey(SDL_SCANCODE_X, false);
  int buur = FirstOf(kObject_buurman);
  for (int i = 0; i < 12; ++i) {
    Play(5);
    std::printf("  low (%.0f, %.0f, %.1f) neighbour (%.0f, %.0f) holds %d\n", game::X(loose), game::Y(loose), game::Get(loose, kSlot_z),
                game::X(buur), game::Y(buur), int(game::Get(buur, kSlot_item)));
  }
  Log("tyre laid");
  std::printf("  low (%.0f, %.0f, %.1f) high (%.0f, %.0f, %.1f)\n", game::X(loose), game::Y(loose), game::Get(loose, kSlot_z),
              game::X(high), game::Y(high), game::Get(high, kSlot_z));
  Go(game::X(loose) + 40, game::Y(loose) + 40, 4);
  for (int i = 0; i < 200; ++i) {
    double dx = game::X(loose) - game::X(man_), dy = game::Y(loose) - game::Y(man_), d = std::hypot(dx, dy);
    if (d > 3) HoldArrows(dx / d, dy / d); else HoldArrows(0, 0);
    HoldKey(SDL_SCANCODE_Z, i % 40 == 5);
    HoldKey(SDL_SCANCODE_X, game::Get(man_, kSlot_z) > 140);
    Play();
    std::printf("  %d man (%.0f, %.0f, %.1f) zspd %.1f on %d low (%.0f, %.0f) high z %.1f d %.1f item %d\n", i, game::X(man_),
                game::Y(man_), game::Get(man_, kSlot_z), game::Get(man_, kSlot_zspd), int(game::Get(man_, kSlot_on_ground)),
                game::X(loose), game::Y(loose), game::Get(high, kSlot_z),
                std::hypot(game::X(high) - game::X(man_), game::Y(high) - game::Y(man_)), Item());
    if (Item() == high) break;
  }
  std::printf("  holds the high tyre: %d\n", Holds(high));
}

TEST_F(KartProbe, DISABLED_Push) {
  Bring(-330, 2380);
  Play(30);
  int low = NearestOf(kObject_obj_autoband, -304, 2335);
  int balloon = FirstOf(kObject_obj_ballon);
  int high = static_cast<int>(game::Get(balloon, kSlot_attached_to));
  const double tx = game::X(high) + 50, ty = game::Y(high);
  for (int round = 0; round < 30; ++round) {
    double ux = tx - game::X(low), uy = ty - game::Y(low), d = std::hypot(ux, uy);
    std::printf("  round %d: tyre (%.0f, %.0f) %.1f off\n", round, game::X(low), game::Y(low), d);
    if (d < 8) break;
    ux /= d, uy /= d;
    // Round behind it, clear of its side.
    const double bx = game::X(low) - ux * 40, by = game::Y(low) - uy * 40;
    double sx = game::X(man_) - game::X(low), sy = game::Y(man_) - game::Y(low);
    if (sx * ux + sy * uy > -20) {
      double side = (sx * -uy + sy * ux) >= 0 ? 1 : -1;
      Go(game::X(low) - uy * 45 * side, game::Y(low) + ux * 45 * side, 8, 200);
    }
    Go(bx, by, 5, 200);
    const int steps = static_cast<int>(std::clamp(d / 3, 4.0, 30.0));
    for (int i = 0; i < steps; ++i) {
      HoldArrows(ux, uy);
      Play();
    }
    HoldArrows(0, 0);
    PlayUntil([&] { return std::hypot(game::Get(low, kSlot_hspd), game::Get(low, kSlot_vspd)) < 0.1; }, 100);
  }
}

TEST_F(KartProbe, DISABLED_WallDrop) {
  Bring(-330, 2380);
  Play(30);
  int loose = NearestOf(kObject_obj_autoband, -304, 2335);
  ASSERT_TRUE(Pick(loose));
  const double x = std::stod(std::getenv("DX") ? std::getenv("DX") : "-470");
  const double y = std::stod(std::getenv("DY") ? std::getenv("DY") : "2440");
  Go(x, y - 60, 6);
  Go(x, y, 6, 80);
  Play(40);
  std::printf(" man (%.0f, %.0f) held (%.0f, %.0f, %.1f)\n", game::X(man_), game::Y(man_), game::X(loose), game::Y(loose), game::Get(loose, kSlot_z));
  HoldKey(SDL_SCANCODE_X, false);
  Play(100);
  int balloon = FirstOf(kObject_obj_ballon);
  int high = static_cast<int>(game::Get(balloon, kSlot_attached_to));
  std::printf(" rest (%.0f, %.0f, %.1f) high (%.0f, %.0f) off %.0f\n", game::X(loose), game::Y(loose), game::Get(loose, kSlot_z),
              game::X(high), game::Y(high), std::hypot(game::X(loose) - game::X(high), game::Y(loose) - game::Y(high)));
}

TEST_F(KartProbe, DISABLED_Drops) {
  Bring(-330, 2380);
  Play(30);
  int loose = NearestOf(kObject_obj_autoband, -304, 2335);
  ASSERT_TRUE(Pick(loose));
  for (auto [x, y] : {std::pair{-250.0, 2420.0}, {-450.0, 2200.0}, {-300.0, 2200.0}, {-450, 2350}}) {
    if (!Holds(loose)) Pick(loose);
    Go(x, y, 6);
    Play(60);
    std::printf(" held (%.0f, %.0f, %.1f)\n", game::X(loose), game::Y(loose), game::Get(loose, kSlot_z));
    HoldKey(SDL_SCANCODE_X, false);
    for (int i = 0; i < 6; ++i) {
      Play();
      std::printf("  (%.0f, %.0f, %.1f) spd (%.2f, %.2f, %.2f) crafting %.0f\n", game::X(loose), game::Y(loose), game::Get(loose, kSlot_z),
                  game::Get(loose, kSlot_hspd), game::Get(loose, kSlot_vspd), game::Get(loose, kSlot_zspd),
                  game::Get(loose, kSlot_is_crafting));
    }
    Play(54);
    std::printf(" dropped: (%.0f, %.0f, %.1f)\n", game::X(loose), game::Y(loose), game::Get(loose, kSlot_z));
  }
}

// Jumps onto the tyre lying at low, towards the point (tx, ty), and holds X
// near the top of the bounce; true once the hands hold high.
TEST_F(KartProbe, DISABLED_Grab) {
  Bring(-330, 2380);
  Play(30);
  int low = NearestOf(kObject_obj_autoband, -304, 2335);
  int balloon = FirstOf(kObject_obj_ballon);
  int high = static_cast<int>(game::Get(balloon, kSlot_attached_to));
  if (std::getenv("HANG")) {
    high = NearestOf(kObject_obj_autoband, 111, 2238);
    Bring(game::X(high) + 100, game::Y(high) + 50);
    Play(10);
  }
  const double off = std::stod(std::getenv("OFF") ? std::getenv("OFF") : "40");
  const double offy = std::stod(std::getenv("OFFY") ? std::getenv("OFFY") : "0");
  Place(low, game::X(high) + off, game::Y(high) + offy);
  Play(30);
  std::printf("  low (%.0f, %.0f, %.1f) high (%.0f, %.0f, %.1f)\n", game::X(low), game::Y(low), game::Get(low, kSlot_z),
              game::X(high), game::Y(high), game::Get(high, kSlot_z));
  {
    double ux = game::X(low) - game::X(high), uy = game::Y(low) - game::Y(high), d = std::hypot(ux, uy);
    Go(game::X(low) + 90 * ux / d, game::Y(low) + 90 * uy / d, 4);
  }
  // Waits for the bottom of the bob.
  if (!std::getenv("HANG")) PlayUntil([&] { return game::Get(high, kSlot_z) < 212 && frames_ > 400; }, 800);
  const double jump = std::stod(std::getenv("JUMP") ? std::getenv("JUMP") : "63");
  bool jumped = false;
  for (int i = 0; i < 120; ++i) {
    double dx = game::X(high) - game::X(man_), dy = game::Y(high) - game::Y(man_), d = std::hypot(dx, dy);
    HoldArrows(dx / d, dy / d);
    bool now = !jumped && std::hypot(game::X(low) - game::X(man_), game::Y(low) - game::Y(man_)) < jump;
    HoldKey(SDL_SCANCODE_Z, now);
    jumped = jumped || now;
    HoldKey(SDL_SCANCODE_X, game::Get(man_, kSlot_z) > 120);
    Play();
    std::printf("  %d man (%.0f, %.0f, %.1f) zspd %.1f on %d low (%.0f, %.0f) high z %.1f d %.1f item %d\n", i, game::X(man_),
                game::Y(man_), game::Get(man_, kSlot_z), game::Get(man_, kSlot_zspd), int(game::Get(man_, kSlot_on_ground)),
                game::X(low), game::Y(low), game::Get(high, kSlot_z),
                std::hypot(game::X(high) - game::X(man_), game::Y(high) - game::Y(man_)), Item());
    if (Item() == high) break;
  }
  std::printf("  holds the high tyre: %d\n", Holds(high));
}

}  // namespace
