// kart_from_the_title_test.cpp -- the go-kart mended by play alone from the
// title: the recording of keys from the very start of the game played back in
// the game loop on the level as the game builds it, which ends with all four
// wheels fitted and the goal's piece of the map in the mailbox. The
// recording was found by the steering player (DISABLED_SteerTheKart, run by
// hand with --gtest_also_run_disabled_tests, writes it anew). Also here: the
// bounce off a lying tyre that takes the two tyres held high.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/playbacks/from_the_title.h"

namespace {

using namespace gametest;

class KartFromTheTitle : public FromTheTitle {
 protected:
  static double Gap(int a, int b) { return std::hypot(game::X(a) - game::X(b), game::Y(a) - game::Y(b)); }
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
  // The tyre taken, carried from outside the kart until it swings over a
  // bare wheel and let go there (with the neighbour's hands down): it flies
  // into the wheel and is used up.
  bool Fit(int tyre) {
    const int kart = FirstOf(kObject_obj_skelter), buur = FirstOf(kObject_buurman);
    for (int tries = 0; tries < 4 && Exists(tyre); ++tries) {
      if (!Holds(tyre) && !Pick(tyre)) continue;
      const int wheel = BareWheel(tyre);
      if (wheel < 0) return false;
      double cx = 0, cy = 0;
      for (int i = 0; i < 4; ++i) {
        const int w = static_cast<int>(game::GetAt(kart, kSlot_wiel, i));
        cx += game::X(w) / 4, cy += game::Y(w) / 4;
      }
      const double ox = game::X(wheel) - cx, oy = game::Y(wheel) - cy, on = std::hypot(ox, oy);
      Go(game::X(wheel) + 90 * ox / on, game::Y(wheel) + 90 * oy / on, 10);
      WalkUntil(game::X(wheel), game::Y(wheel), 1, [&] { return Gap(tyre, wheel) < 30; }, 300);
      Play(5);
      if (Gap(tyre, wheel) > 45) continue;
      PlayUntil([&] { return game::Get(buur, kSlot_houd_handen_op) == 0; }, 200);
      HoldKey(SDL_SCANCODE_X, false);
      PlayUntil([&] { return !Exists(tyre); }, 120);
      Log(std::string("fit ") + (Exists(tyre) ? "MISSED" : "made"));
      HoldArrows(0, 0);
      Play(10);
    }
    return !Exists(tyre);
  }
  // The tyre carried on one hold of the arrows, the way (wx, wy), and let
  // go as it passes over (x, y), which takes a few runs to get right; only
  // while the neighbour's hands are down: raised hands take what the
  // player lets go, from anywhere, and fling it their way.
  bool Lay(int tyre, double x, double y, double wx, double wy, double reach = 10) {
    const int buur = FirstOf(kObject_buurman);
    double early = 10, side = 0;
    for (int tries = 0; tries < 8; ++tries) {
      if (!Holds(tyre) && !Pick(tyre)) continue;
      const double sx = x - wy * side, sy = y + wx * side;
      // Into the start across the way, so that every run sets off alike.
      Go(sx - 100 * wx + 50 * wy, sy - 100 * wy - 50 * wx, 8);
      Go(sx - 100 * wx, sy - 100 * wy, 6);
      bool let = false;
      for (int f = 0; f < 200 && !let; ++f) {
        HoldArrows(wx, wy);
        Play();
        const double along = (game::X(tyre) - sx) * wx + (game::Y(tyre) - sy) * wy;
        if (along > 40) break;
        if (along >= -early && game::Get(buur, kSlot_houd_handen_op) == 0) {
          HoldKey(SDL_SCANCODE_X, false);
          let = true;
        }
      }
      HoldArrows(0, 0);
      Play(10);
      if (!let) continue;
      PlayUntil([&] { return Still(tyre); }, 300);
      const double ex = game::X(tyre) - x, ey = game::Y(tyre) - y;
      Log("laid at (" + std::to_string(int(game::X(tyre))) + ", " + std::to_string(int(game::Y(tyre))) + ") for (" +
          std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")");
      if (std::hypot(ex, ey) < reach) return true;
      early += 0.5 * (ex * wx + ey * wy);
      side -= 0.5 * (-ex * wy + ey * wx);
    }
    return false;
  }
  // The way the player walks with one of the eight holds of the arrows
  // nearest the way (ux, uy), under the camera's turn where it stands.
  std::pair<double, double> ArrowWay(double ux, double uy) const {
    const double a = C(kSlot_m00), b = C(kSlot_m10), c = C(kSlot_m01), d = C(kSlot_m11), det = a * d - b * c;
    std::pair<double, double> best{0, 0};
    double bestDot = -2;
    for (int kx = -1; kx <= 1; ++kx)
      for (int ky = -1; ky <= 1; ++ky) {
        if (kx == 0 && ky == 0) continue;
        double wx = (d * kx - b * ky) / det, wy = (a * ky - c * kx) / det, n = std::hypot(wx, wy);
        wx /= n, wy /= n;
        if (wx * ux + wy * uy > bestDot) bestDot = wx * ux + wy * uy, best = {wx, wy};
      }
    return best;
  }
  // Where a tyre must lie for a bounce off it to reach the target: short
  // of it by `lead` along the arrows' way nearest (ux, uy).
  std::pair<double, double> PadFor(int target, double ux, double uy, double lead) const {
    auto [wx, wy] = ArrowWay(-ux, -uy);
    return {game::X(target) - lead * wx, game::Y(target) - lead * wy};
  }
  // From a run-up beyond the pad the player walks on one hold of the
  // arrows over the tyre lying there, jumps onto it, which bounces it up
  // towards the target hanging above, and holds X near the top: true once
  // the hands hold the target. With steer the player heads for the target
  // all the way instead, from a run-up on the line through the pad.
  bool Bounce(int pad, int target, bool bobs, int tries = 4, bool steer = false) {
    for (int i = 0; i < tries; ++i) {
      auto [wx, wy] = ArrowWay(game::X(target) - game::X(pad), game::Y(target) - game::Y(pad));
      if (steer) {
        const double ux = game::X(target) - game::X(pad), uy = game::Y(target) - game::Y(pad), d = std::hypot(ux, uy);
        wx = ux / d, wy = uy / d;
      }
      Go(game::X(pad) - 90 * wx, game::Y(pad) - 90 * wy, 4);
      if (bobs) {
        // Near the bottom of the balloon's bob.
        double was = game::Get(target, kSlot_z);
        PlayUntil([&] {
          const double z = game::Get(target, kSlot_z);
          const bool low = z < 214 && z < was;
          was = z;
          return low;
        }, 500);
      }
      bool jumped = false;
      for (int f = 0; f < 120 && !Holds(target); ++f) {
        if (steer) {
          const double dx = game::X(target) - game::X(man_), dy = game::Y(target) - game::Y(man_), e = std::hypot(dx, dy);
          HoldArrows(dx / e, dy / e);
        } else {
          HoldArrows(wx, wy);
        }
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

TEST_F(KartFromTheTitle, TheGoKartIsMendedByPlayAlone) {
  SKIP_UNDER_THE_SANITIZER();
  // The game as it starts: the logo's intro to come, the kart bare and its
  // four tyres where the level puts them.
  ASSERT_GT(FirstOf(kObject_intro), 0);
  const int kart = FirstOf(kObject_obj_skelter);
  ASSERT_GT(kart, 0);
  std::vector<int> wheels;
  for (int i = 0; i < 4; ++i) wheels.push_back(static_cast<int>(game::GetAt(kart, kSlot_wiel, i)));
  for (int wheel : wheels) ASSERT_EQ(game::Get(wheel, kSlot_attached), 0);
  const std::vector<int> tyres = AllOf(kObject_obj_autoband);
  ASSERT_EQ(tyres.size(), 4u);
  PlayScript("kart_from_the_title");
  EXPECT_EQ(game::Get(man_, kSlot_controlled), 1);
  for (int wheel : wheels) EXPECT_EQ(game::Get(wheel, kSlot_attached), 1) << wheel;
  // Every tyre went into a wheel, the balloon's too.
  for (int tyre : tyres) EXPECT_FALSE(Exists(tyre)) << tyre;
  ExpectRewarded(*sounds_, kSlot_skelter_completed, 0, kSettled);
  for (int flag : {kSlot_orchard_completed, kSlot_sheep_pen_completed, kSlot_house_completed}) EXPECT_FALSE(Met(flag));
}

// The go-kart: the orchard's shovel digs out the buried tyre; the two tyres
// held high (one on the balloon's string, one in a crown) are taken from a
// bounce off the loose tyre laid below each; every tyre is carried to a
// bare wheel from outside the kart and let go over it.
TEST_F(KartFromTheTitle, DISABLED_SteerTheKart) {
  ASSERT_TRUE(IntoTheOrchardForTheShovel());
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

  int balloon = FirstOf(kObject_obj_ballon);
  int floating = static_cast<int>(game::Get(balloon, kSlot_attached_to));
  int loose = NearestOf(kObject_obj_autoband, -304, 2335);
  bool took = false;
  for (double lead : {55.0, 45.0, 65.0}) {
    auto [px, py] = PadFor(floating, -0.6, -0.8, lead);
    auto [wx, wy] = ArrowWay(game::X(floating) - px, game::Y(floating) - py);
    ASSERT_TRUE(Lay(loose, px, py, wx, wy));
    if ((took = Bounce(loose, floating, true, 2))) break;
  }
  ASSERT_TRUE(took);
  ASSERT_TRUE(Fit(floating));

  int hanging = NearestOf(kObject_obj_autoband, 111, 2238);
  took = false;
  for (double off : {40.0, 35.0, 45.0}) {
    const double px = game::X(hanging) - off, py = game::Y(hanging) - off;
    auto [wx, wy] = ArrowWay(game::X(hanging) - px, game::Y(hanging) - py);
    ASSERT_TRUE(Lay(loose, px, py, wx, wy, 6));
    if ((took = Bounce(loose, hanging, false, 2, true))) break;
  }
  ASSERT_TRUE(took);
  LetGo(10);
  ASSERT_TRUE(PlayUntil([&] { return game::Get(hanging, kSlot_my_tree) == game::kNoone && Still(hanging); }, 400));
  ASSERT_TRUE(Fit(hanging));
  ASSERT_TRUE(Fit(loose));
  ASSERT_TRUE(Fit(buried));
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_skelter_completed); }, 600));
  Log("the kart's goal met");
  WriteScript("kart_from_the_title",
              "# From the start of the game, written by the steering player of\n"
              "# kart_from_the_title_test.cpp: the title answered, the walk of the window\n"
              "# test into the orchard, the orchard's shovel carried out through the gap\n"
              "# in its east fence and down the west of the level to the tyre buried\n"
              "# north of the go-kart, which it digs out and leaves lying (the neighbour\n"
              "# takes it up). The loose tyre laid where the balloon's tyre hangs above\n"
              "# it: a jump onto it bounces the player up to take the balloon's tyre,\n"
              "# fitted to a wheel; the loose tyre laid likewise under the tyre hanging\n"
              "# in a crown, which a bounce takes and which falls once let go; it, the\n"
              "# loose tyre and the dug-out tyre are fitted last.\n");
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
  const Row rows[] = {{"the balloon's tyre", true, 48, -65},
                      {"the balloon's tyre, from the far side", true, -45, -60},
                      {"the crown's tyre", false, -40, -40}};
  Bring(-330, 2380);
  Play(1);
  const int loose = NearestOf(kObject_obj_autoband, -304, 2335);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Things far from the player stand still: the player is brought first.
    if (row.balloon)
      Bring(-330, 2380);
    else
      Bring(211, 2288);
    Play(30);
    const int high = row.balloon ? static_cast<int>(game::Get(FirstOf(kObject_obj_ballon), kSlot_attached_to))
                                 : NearestOf(kObject_obj_autoband, 111, 2238);
    ASSERT_EQ(game::Get(high, kSlot_my_tree) != game::kNoone, !row.balloon);
    Place(loose, game::X(high) + row.dx, game::Y(high) + row.dy);
    Play(30);
    const double ux = game::X(loose) - game::X(high), uy = game::Y(loose) - game::Y(high), d = std::hypot(ux, uy);
    Go(game::X(loose) + 90 * ux / d, game::Y(loose) + 90 * uy / d, 4);
    // The balloon's tyre near the bottom of its bob.
    if (row.balloon) {
      ASSERT_TRUE(PlayUntil([&] { return game::Get(high, kSlot_z) < 212 && frames_ > 400; }, 800));
    }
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
