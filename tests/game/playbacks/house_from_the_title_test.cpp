// house_from_the_title_test.cpp -- the house's frame begun by play alone: a
// recording of keys from the very start of the game on the level as the
// game builds it, played back in the game loop: the pen's sheep shorn with
// the scissors, a tuft of its wool wound as a rope round the short beam,
// and that beam tied by its other rope to the post standing east. The
// recording was found by a player that steers by what it sees of the level
// (the DISABLED_ case, run by hand with --gtest_also_run_disabled_tests,
// writes it anew).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/game/playbacks/from_the_title.h"

namespace {

using namespace gametest;

class HouseFromTheTitle : public FromTheTitle {
 protected:
  // The point at t along a beam or sheet, from its leader to its other end.
  static game::Vec3 At(int beam, double t) {
    const int a = static_cast<int>(game::Get(beam, kSlot_ander));
    return {game::X(beam) + (game::X(a) - game::X(beam)) * t, game::Y(beam) + (game::Y(a) - game::Y(beam)) * t,
            game::Get(beam, kSlot_z) + (game::Get(a, kSlot_z) - game::Get(beam, kSlot_z)) * t};
  }
  static double Apart(const game::Vec3& p, const game::Vec3& q) {
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
  }
  // Walks the held beam's rope at heldT towards the rope at t on the other
  // beam until the two are within the tie's reach, then lets go there: the
  // tie the prompt offers is made.
  bool TieAt(int held, double heldT, int beam, double t, int limit = 300) {
    const double ties = game::Get(held, kSlot_vastgemaakt_count);
    double best = 1e9;
    for (int i = 0; i < limit && !HasFatalFailure(); ++i) {
      const game::Vec3 p = At(held, heldT), q = At(beam, t);
      const double d = Apart(p, q);
      best = std::min(best, d);
      if (d < 35) break;
      const double dx = q.x - p.x, dy = q.y - p.y, flat = std::hypot(dx, dy);
      HoldArrows(dx / flat, dy / flat);
      Play();
    }
    HoldArrows(0, 0);
    const game::Vec3 p = At(held, heldT), q = At(beam, t);
    Log("tie at " + std::to_string(Apart(p, q)) + " best " + std::to_string(best) + " dz " + std::to_string(p.z - q.z));
    HoldKey(SDL_SCANCODE_X, false);
    Play(15);
    return game::Get(held, kSlot_vastgemaakt_count) > ties;
  }
  // The beams and sheets of the level as they lie, for the steering log.
  void Beams(const std::string& what) {
    std::printf("[%d] %s\n", frames_, what.c_str());
    for (int object : {kObject_obj_balk, kObject_obj_golfplaat}) {
      game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) {
        int b = game::SelfId(s);
        if (game::ObjectOf(b) != object) return;
        int a = static_cast<int>(game::Get(b, kSlot_ander));
        std::printf("  %s %d (%.0f %.0f %.0f)-(%.0f %.0f %.0f) len %.0f ties %.0f gat %.0f ropes", object == kObject_obj_balk ? "beam" : "sheet",
                    b, game::X(b), game::Y(b), game::Get(b, kSlot_z), game::X(a), game::Y(a), game::Get(a, kSlot_z),
                    game::Get(b, kSlot_length), game::Get(b, kSlot_vastgemaakt_count), game::Get(b, kSlot_my_gat));
        for (int i = 0; i < game::Get(b, kSlot_touwen); ++i) std::printf(" %.2f", game::GetAt(b, kSlot_touw_t, i));
        std::printf(" pts %.0f %.0f\n", game::GetAt(b, kSlot_golfplaat_point_occupied, 0), game::GetAt(b, kSlot_golfplaat_point_occupied, 1));
      });
    }
  }
};

TEST_F(HouseFromTheTitle, TheShortBeamIsRopedWithWoolAndTiedToThePostByPlay) {
  SKIP_UNDER_THE_SANITIZER();
  ASSERT_GT(FirstOf(kObject_intro), 0);
  const int shortBeam = NearestOf(kObject_obj_balk, 206, 223);
  // The post is the beam its hole holds (the cross beam starts on the same
  // spot before its tie draws it off).
  const int eastPost = static_cast<int>(game::Get(NearestOf(kObject_obj_gat, 290, 3), kSlot_occupied_by));
  const int sheep = NearestOf(kObject_obj_schaap, 1233, -12);
  ASSERT_EQ(game::Get(sheep, kSlot_has_wol), 1);
  ASSERT_EQ(game::Get(shortBeam, kSlot_touwen), 1);
  PlayScript("house_frame_from_the_title");
  EXPECT_EQ(game::Get(man_, kSlot_controlled), 1);
  EXPECT_EQ(game::Get(sheep, kSlot_has_wol), 0);
  // The beam's own rope at 0.8 and the wound one near its leader end.
  ASSERT_EQ(game::Get(shortBeam, kSlot_touwen), 2);
  EXPECT_NEAR(game::GetAt(shortBeam, kSlot_touw_t, 1), 0.1, 1e-9);
  // Tied once, rope to rope, to the post, which still stands in its hole.
  EXPECT_EQ(game::Get(shortBeam, kSlot_vastgemaakt_count), 1);
  EXPECT_EQ(game::Get(eastPost, kSlot_vastgemaakt_count), 1);
  EXPECT_EQ(game::GetAt(shortBeam, kSlot_touw_connection_count, 0), 1);
  EXPECT_EQ(game::GetAt(shortBeam, kSlot_touw_connections, 0 * ARRAY_INDEX_ROW + 0), eastPost);
  EXPECT_NE(game::Get(eastPost, kSlot_my_gat), game::kNoone);
  EXPECT_LT(Apart(At(shortBeam, 0.8), At(eastPost, 0.1)), 20);
  for (int flag : {kSlot_skelter_completed, kSlot_sheep_pen_completed, kSlot_orchard_completed, kSlot_house_completed})
    EXPECT_FALSE(Met(flag));
}

// The frame of the house: the pen's sheep shorn for wool, one tuft wound
// round the short beam, and that beam tied to the east post. The rest of
// the frame (the long beam lying west of the house roped with two more
// tufts and tied across the backs of the short beam and the cross beam)
// and the two sheets are still to be played.
TEST_F(HouseFromTheTitle, DISABLED_SteerTheHouse) {
  ASSERT_TRUE(ThroughTheTitle());
  Follow("window_play.txt", 1300);
  Log("in the garden");
  HoldArrows(0, 0);
  // Into the pen through the gap in its west fence, for the scissors.
  const int scissors = NearestOf(kObject_obj_schaar, 936, -108);
  Route({{800, -20}, {900, -20}}, 30);
  ASSERT_TRUE(Pick(scissors));
  Log("scissors held");
  // The pen's sheep shorn: the use button (the jump key) with the blades
  // over its back.
  const int sheep = NearestOf(kObject_obj_schaap, 1233, -12);
  ASSERT_TRUE(WalkUntil(game::X(sheep), game::Y(sheep), 25, [] { return false; }, 600));
  Log("at the sheep " + std::to_string(int(game::X(sheep))) + " " + std::to_string(int(game::Y(sheep))));
  for (int i = 0; i < 6 && game::Get(sheep, kSlot_has_wol) >= 1; ++i) {
    WalkUntil(game::X(sheep), game::Y(sheep), 15, [] { return false; }, 60);
    Tap(SDL_SCANCODE_Z);
    Play(10);
    Log("cut, wool " + std::to_string(game::Get(sheep, kSlot_has_wol)) + " tufts " + std::to_string(Count(kObject_obj_wol)));
  }
  // The scissors put down; one tuft carried to the short beam's near end,
  // where letting go of it winds a rope there.
  HoldKey(SDL_SCANCODE_X, false);
  Play(10);
  const std::vector<int> tufts = AllOf(kObject_obj_wol);
  ASSERT_EQ(tufts.size(), 2u);
  Play(40);
  ASSERT_TRUE(Pick(tufts[0]));
  Log("tuft held");
  const int shortBeam = NearestOf(kObject_obj_balk, 206, 223);
  Route({{900, -20}, {800, -20}, {400, 0}, {383, 85}, {360, 198}}, 30);
  Beams("by the house");
  WalkUntil(game::X(shortBeam), game::Y(shortBeam), 10,
            [&] { return game::Get(tufts[0], kSlot_target_balk) == shortBeam; }, 200);
  Log("target " + std::to_string(game::Get(tufts[0], kSlot_target_balk)));
  HoldKey(SDL_SCANCODE_X, false);
  Play(40);
  Beams("tuft let go");
  // The short beam taken by its far end and its rope there tied to the
  // rope of the post standing east.
  const int shortEnd = static_cast<int>(game::Get(shortBeam, kSlot_ander));
  const int eastPost = NearestOf(kObject_obj_balk, 290, 3);
  Go(game::X(shortEnd) + 30, game::Y(shortEnd) + 30, 10, 200);
  ASSERT_TRUE(Take(shortEnd, 200));
  Log("short beam held by " + std::to_string(Item()));
  ASSERT_TRUE(TieAt(shortBeam, 0.8, eastPost, 0.1));
  Beams("short beam tied");
  WriteScript("house_frame_from_the_title",
              "# From the start of the game, written by the steering player of\n"
              "# house_from_the_title_test.cpp: the title answered, the walk of the\n"
              "# window test into the garden, east into the pen through the gap in its\n"
              "# west fence for the scissors, the pen's sheep shorn with the jump key;\n"
              "# one of its two tufts carried back to the house and let go by the near\n"
              "# end of the short beam, where it winds a rope; the short beam taken by\n"
              "# its far end and let go with its rope there over the rope of the post\n"
              "# standing east: the two are tied.\n");
}

}  // namespace
