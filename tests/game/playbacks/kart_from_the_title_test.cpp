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
  static double Gap(int a, int b) { return std::hypot(game::X(a) - game::X(b), game::Y(a) - game::Y(b)); }
  static double GapTo(int a, double x, double y) { return std::hypot(game::X(a) - x, game::Y(a) - y); }
  bool Exists(int id) const { return QXOSL_instance_exists(nullptr, nullptr, id); }
  void LetGo(int frames = 20) {
    HoldKey(SDL_SCANCODE_X, false);
    HoldArrows(0, 0);
    Play(frames);
  }
  bool Still(int tyre) const {
    return game::Get(tyre, kSlot_z) < 20 && std::hypot(game::Get(tyre, kSlot_hspd), game::Get(tyre, kSlot_vspd)) < 0.2;
  }
  // The bare wheel of the kart nearest the tyre, or -1.
  int BareWheel(int tyre) {
    int kart = FirstOf(kObject_obj_skelter), best = -1;
    for (int i = 0; i < 4; ++i) {
      int wheel = static_cast<int>(game::GetAt(kart, kSlot_wiel, i));
      if (game::Get(wheel, kSlot_attached) == 0 && (best < 0 || Gap(tyre, wheel) < Gap(tyre, best))) best = wheel;
    }
    return best;
  }
  // The tyre taken, carried until it swings over a bare wheel and let go
  // there: it flies into the wheel and is used up.
  bool Fit(int tyre) {
    for (int tries = 0; tries < 4 && Exists(tyre); ++tries) {
      if (!Holds(tyre) && !Pick(tyre)) continue;
      const int wheel = BareWheel(tyre);
      if (wheel < 0) return false;
      WalkUntil(game::X(wheel), game::Y(wheel), 1, [&] { return Gap(tyre, wheel) < 30; }, 300);
      Play(5);
      HoldKey(SDL_SCANCODE_X, false);
      PlayUntil([&] { return !Exists(tyre); }, 120);
      Log(std::string("fit ") + (Exists(tyre) ? "MISSED" : "made"));
      HoldArrows(0, 0);
      Play(10);
    }
    return !Exists(tyre);
  }
  // The tyre let go where it comes to rest within reach of (x, y): a tyre
  // let go flies on a long way north, so the player carries it south of
  // the spot, to a place moved by how far each try missed.
  bool Lay(int tyre, double x, double y, double mx, double my, double reach = 15) {
    for (int tries = 0; tries < 4; ++tries) {
      if (!Holds(tyre) && !Pick(tyre)) continue;
      Go(mx, my - 60, 8);
      Go(mx, my, 6, 80);
      Play(40);
      LetGo(10);
      PlayUntil([&] { return Still(tyre); }, 300);
      Log("laid at (" + std::to_string(int(game::X(tyre))) + ", " + std::to_string(int(game::Y(tyre))) + ") for (" +
          std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")");
      if (GapTo(tyre, x, y) < reach) return true;
      mx += x - game::X(tyre);
      my += y - game::Y(tyre);
    }
    return false;
  }
  // From a run-up beyond the pad the player jumps onto the tyre lying
  // there, which bounces it up towards the target hanging above, and
  // holds X near the top: true once the hands hold the target.
  bool Bounce(int pad, int target, bool bobs, int tries = 4) {
    for (; tries > 0; --tries) {
      double ux = game::X(pad) - game::X(target), uy = game::Y(pad) - game::Y(target), d = std::hypot(ux, uy);
      Go(game::X(pad) + 90 * ux / d, game::Y(pad) + 90 * uy / d, 4);
      if (bobs) {
        // The bottom of the balloon's bob.
        double was = game::Get(target, kSlot_z);
        PlayUntil([&] {
          const double z = game::Get(target, kSlot_z);
          const bool low = z < 214 && z < was;
          was = z;
          return low;
        }, 500);
      }
      bool jumped = false;
      for (int i = 0; i < 120 && !Holds(target); ++i) {
        double dx = game::X(target) - game::X(man_), dy = game::Y(target) - game::Y(man_), e = std::hypot(dx, dy);
        HoldArrows(dx / e, dy / e);
        const bool now = !jumped && Gap(man_, pad) < 65;
        HoldKey(SDL_SCANCODE_Z, now);
        jumped = jumped || now;
        HoldKey(SDL_SCANCODE_X, game::Get(man_, kSlot_z) > 120);
        Play();
      }
      HoldKey(SDL_SCANCODE_Z, false);
      HoldArrows(0, 0);
      Log(std::string("bounce ") + (Holds(target) ? "took it" : "MISSED"));
      if (Holds(target)) return true;
      LetGo(30);
    }
    return false;
  }
};

TEST_F(KartFromTheTitle, DISABLED_SteerTheKart) {
  ASSERT_TRUE(ThroughTheTitle());
  Follow("window_play.txt", 2010);
  Log("after the walk into the orchard");
  HoldArrows(0, 0);
  ASSERT_TRUE(Take(NearestOf(kObject_obj_schep, -569, 627)));
  Log("the shovel");
  ASSERT_TRUE(Route({{-520, 640}, {-400, 640}, {-300, 700}, {-223, 811}, {-289, 848}, {-327, 945}, {-356, 1149},
                     {-322, 1352}, {-227, 1536}, {-136, 1666}, {-192, 1749}, {-306, 1922}, {-400, 1990}}));
  int buried = NearestOf(kObject_obj_autoband, -476, 2010);
  ASSERT_EQ(game::Get(buried, kSlot_ingegraven), 1);
  for (auto [dx, dy] : {std::pair{40.0, 0.0}, {30.0, 30.0}, {0.0, 40.0}, {-30.0, 30.0}}) {
    Go(game::X(buried) + dx, game::Y(buried) + dy, 8);
    HoldKey(SDL_SCANCODE_Z, true);
    Play(60);
    HoldKey(SDL_SCANCODE_Z, false);
    Play(10);
    if (game::Get(buried, kSlot_ingegraven) == 0) break;
  }
  ASSERT_EQ(game::Get(buried, kSlot_ingegraven), 0) << "not dug out";
  LetGo(20);
  Log("dug out, the shovel put down");
  PlayUntil([&] { return Still(buried); }, 200);
  ASSERT_TRUE(Fit(buried));

  int balloon = FirstOf(kObject_obj_ballon);
  int floating = static_cast<int>(game::Get(balloon, kSlot_attached_to));
  int loose = NearestOf(kObject_obj_autoband, -304, 2335);
  ASSERT_TRUE(Lay(loose, game::X(floating) + 48, game::Y(floating) - 65, -470, 2440, 20));
  ASSERT_TRUE(Bounce(loose, floating, true));
  ASSERT_TRUE(Fit(floating));

  int hanging = NearestOf(kObject_obj_autoband, 111, 2238);
  ASSERT_TRUE(Lay(loose, game::X(hanging) - 40, game::Y(hanging) - 40, 60, 2419, 20));
  ASSERT_TRUE(Bounce(loose, hanging, false));
  LetGo(10);
  ASSERT_TRUE(PlayUntil([&] { return game::Get(hanging, kSlot_my_tree) == game::kNoone && Still(hanging); }, 400));
  ASSERT_TRUE(Fit(hanging));
  ASSERT_TRUE(Fit(loose));
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_skelter_completed); }, 600));
  Log("the kart's goal met");
  WriteScript("kart_from_the_title",
              "# From the start of the game, written by the steering player of\n"
              "# kart_from_the_title_test.cpp: the title answered, the walk of the window\n"
              "# test into the orchard, the orchard's shovel carried out through the gap\n"
              "# in its east fence and down the west of the level to the tyre buried\n"
              "# north of the go-kart, which it digs out; that tyre fitted to a wheel.\n"
              "# The loose tyre let go where it comes to rest under the balloon's tyre:\n"
              "# a jump onto it bounces the player up to take the balloon's tyre, fitted\n"
              "# next; the loose tyre then laid under the tyre hanging in a crown, which\n"
              "# a bounce takes likewise and which falls once let go; it and the loose\n"
              "# tyre are fitted last.\n");
}

// The level in play, the tyre the level leaves loose laid by hand under
// one of the two tyres held high.
class TyresHeldHigh : public KartFromTheTitle {
 protected:
  bool StartsInPlay() const override { return true; }
};

// Neither the balloon's tyre (at the bottom of its bob, about 203 up) nor
// the tyre hanging in the crown (about 218 up) is in the hands' reach from
// the ground; a jump onto a tyre lying below bounces the player up to
// about 175, from where the hands take it.
TEST_F(TyresHeldHigh, ABounceOffALyingTyreReachesEachTyreHeldHigh) {
  SKIP_UNDER_THE_SANITIZER();
  struct Row {
    const char* name;
    bool balloon;
    double dx, dy;  // where the loose tyre lies, off the one held high
  };
  const Row rows[] = {{"the balloon's tyre", true, 48, -65}, {"the crown's tyre", false, -40, -40}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bring(-330, 2380);
    Play(30);
    const int loose = NearestOf(kObject_obj_autoband, -304, 2335);
    const int high = row.balloon ? static_cast<int>(game::Get(FirstOf(kObject_obj_ballon), kSlot_attached_to))
                                 : NearestOf(kObject_obj_autoband, 111, 2238);
    if (!row.balloon) {
      Bring(game::X(high) + 100, game::Y(high) + 50);
      Play(10);
    }
    Place(loose, game::X(high) + row.dx, game::Y(high) + row.dy);
    Play(30);
    const double ux = game::X(loose) - game::X(high), uy = game::Y(loose) - game::Y(high), d = std::hypot(ux, uy);
    Go(game::X(loose) + 90 * ux / d, game::Y(loose) + 90 * uy / d, 4);
    // The balloon's tyre near the bottom of its bob.
    if (row.balloon) ASSERT_TRUE(PlayUntil([&] { return game::Get(high, kSlot_z) < 212 && frames_ > 400; }, 800));
    // From the ground the hands reach 3 body radii beyond a point one
    // radius ahead, at the body's own height: far short of it.
    ASSERT_GT(game::Get(high, kSlot_z) - game::Get(man_, kSlot_z), 3 * game::Get(man_, kSlot_radius) + 100);
    bool jumped = false;
    double top = 0;
    for (int i = 0; i < 120 && !Holds(high); ++i) {
      double dx = game::X(high) - game::X(man_), dy = game::Y(high) - game::Y(man_), e = std::hypot(dx, dy);
      HoldArrows(dx / e, dy / e);
      const bool now = !jumped && Gap(man_, loose) < 65;
      HoldKey(SDL_SCANCODE_Z, now);
      jumped = jumped || now;
      HoldKey(SDL_SCANCODE_X, game::Get(man_, kSlot_z) > 120);
      Play();
      top = std::max(top, game::Get(man_, kSlot_z));
    }
    EXPECT_TRUE(Holds(high));
    EXPECT_GT(top, 160) << "the bounce lifts the player";
    LetGo(60);
  }
}

}  // namespace
