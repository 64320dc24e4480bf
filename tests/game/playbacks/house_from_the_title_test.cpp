// house_from_the_title_test.cpp -- the house goal won by play alone: a
// recording of keys from the very start of the game (the logo, the title,
// the walk out of the start) on the level as the game builds it, played
// back in the game loop, which ends with the house roofed and its piece of
// the map in the mailbox. The frame is built from the level's beams with
// ropes wound from sheep's wool, and both sheets are tied across it. The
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
      if (d < 40) break;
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
  // Walks round (cx, cy) at the radius given until the player stands at
  // the angle given (degrees, from the x axis towards y), the short way.
  bool Orbit(double cx, double cy, double radius, double to, int limit = 400) {
    const double kDeg = 3.14159265358979 / 180;
    for (int i = 0; i < limit && !HasFatalFailure(); ++i) {
      const double at = std::atan2(game::Y(man_) - cy, game::X(man_) - cx) / kDeg;
      double turn = std::remainder(to - at, 360.0);
      if (std::fabs(turn) < 2) {
        HoldArrows(0, 0);
        return true;
      }
      const double next = (at + std::clamp(turn, -12.0, 12.0)) * kDeg;
      const double dx = cx + radius * std::cos(next) - game::X(man_), dy = cy + radius * std::sin(next) - game::Y(man_);
      const double d = std::hypot(dx, dy);
      HoldArrows(dx / d, dy / d);
      Play();
    }
    HoldArrows(0, 0);
    return false;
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

TEST_F(HouseFromTheTitle, TheHouseIsRoofedByPlayAlone) {
  SKIP_UNDER_THE_SANITIZER();
  // The game as it starts: the logo's intro to come. The posts are the
  // beams their holes hold (the cross beam starts on the east post's spot
  // before its tie draws it off).
  ASSERT_GT(FirstOf(kObject_intro), 0);
  const int eastPost = static_cast<int>(game::Get(NearestOf(kObject_obj_gat, 290, 3), kSlot_occupied_by));
  const int westPost = static_cast<int>(game::Get(NearestOf(kObject_obj_gat, 113, 67), kSlot_occupied_by));
  const int shortBeam = NearestOf(kObject_obj_balk, 206, 223);
  const int longBeam = NearestOf(kObject_obj_balk, -691, 340);
  const std::vector<int> sheets = AllOf(kObject_obj_golfplaat);
  ASSERT_EQ(game::Get(shortBeam, kSlot_touwen), 1);
  ASSERT_EQ(game::Get(longBeam, kSlot_touwen), 0);
  PlayScript("house_from_the_title");
  EXPECT_EQ(game::Get(man_, kSlot_controlled), 1);
  const int cross = static_cast<int>(game::GetAt(westPost, kSlot_touw_connections, 0));
  // Two sheep shorn; the short beam took one tuft as a rope near its
  // leader end, the long beam two, one at each end.
  for (int sheep : {NearestOf(kObject_obj_schaap, 1233, -12), NearestOf(kObject_obj_schaap, -160, 320)})
    EXPECT_EQ(game::Get(sheep, kSlot_has_wol), 0) << sheep;
  ASSERT_EQ(game::Get(shortBeam, kSlot_touwen), 2);
  EXPECT_NEAR(game::GetAt(shortBeam, kSlot_touw_t, 1), 0.1, 1e-9);
  ASSERT_EQ(game::Get(longBeam, kSlot_touwen), 2);
  EXPECT_NEAR(game::GetAt(longBeam, kSlot_touw_t, 0), 0.1, 1e-9);
  EXPECT_NEAR(game::GetAt(longBeam, kSlot_touw_t, 1), 0.9, 1e-9);
  // The frame: the cross beam from the west post and the short beam from
  // the east post, their backs tied together by the long beam; both
  // posts still stand in their holes.
  auto tiedTo = [](int beam, int rope, int other) {
    for (int k = 0; k < game::GetAt(beam, kSlot_touw_connection_count, rope); ++k)
      if (game::GetAt(beam, kSlot_touw_connections, rope * ARRAY_INDEX_ROW + k) == other) return true;
    return false;
  };
  EXPECT_TRUE(tiedTo(cross, 1, westPost));
  EXPECT_TRUE(tiedTo(shortBeam, 0, eastPost));
  EXPECT_TRUE(tiedTo(longBeam, 0, cross));
  EXPECT_TRUE(tiedTo(longBeam, 1, shortBeam));
  for (int post : {eastPost, westPost}) EXPECT_NE(game::Get(post, kSlot_my_gat), game::kNoone) << post;
  // Each sheet fastened by both its ropes, one to each side of the frame,
  // inside the house's area; the four sheet points of the sides hold them.
  ASSERT_EQ(sheets.size(), 2u);
  for (int sheet : sheets) {
    EXPECT_EQ(game::Get(sheet, kSlot_vastgemaakt_count), 2) << sheet;
    EXPECT_LT(std::hypot(game::X(sheet) - 235, game::Y(sheet) - 122), 300) << sheet;
  }
  std::vector<int> held;
  for (int side : {cross, shortBeam})
    for (int point = 0; point < 2; ++point) held.push_back(static_cast<int>(game::GetAt(side, kSlot_golfplaat_point_occupied, point)));
  std::sort(held.begin(), held.end());
  std::vector<int> twice = {sheets[0], sheets[0], sheets[1], sheets[1]};
  std::sort(twice.begin(), twice.end());
  EXPECT_EQ(held, twice);
  EXPECT_EQ(Item(), game::kNoone);
  ExpectRewarded(*sounds_, kSlot_house_completed, 0, kSettled);
  for (int flag : {kSlot_skelter_completed, kSlot_sheep_pen_completed, kSlot_orchard_completed}) EXPECT_FALSE(Met(flag));
}

// The house: a sheet ties only to a beam that is itself tied at least twice
// and stands in no hole, and the level's beams carry five ropes between
// them (the long beam none), so the frame takes ropes wound from wool. The
// pen's sheep is shorn with the scissors lying in the pen, one tuft winds a
// rope round the short beam's near end, and the short beam's own rope is
// tied to the east post's; the sheep grazing west of the house is shorn,
// the cross beam (tied to the west post already) is swung to run straight
// back from its post, the long beam is dragged out of the orchard to the
// back of the house, roped at both ends with the two tufts and tied across
// the backs of the cross beam and the short beam. Each sheet is then
// dragged in, one rope let go over a sheet point of one side, its other end
// swung round the tied one and let go over a point of the other side.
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
  // Back to the pen for the scissors, and west round the south end of the
  // house's wall to the sheep grazing there.
  Route({{500, -20}, {800, -20}, {900, -20}}, 30);
  ASSERT_TRUE(Pick(scissors));
  Log("scissors again");
  Route({{900, -20}, {800, -20}, {400, 0}, {383, 85}, {360, 198}, {250, 330}, {200, 390}, {100, 400}, {-60, 380}}, 30);
  const int grazing = NearestOf(kObject_obj_schaap, -160, 320);
  Log("grazing sheep at " + std::to_string(int(game::X(grazing))) + " " + std::to_string(int(game::Y(grazing))));
  for (int i = 0; i < 6 && game::Get(grazing, kSlot_has_wol) >= 1; ++i) {
    WalkUntil(game::X(grazing), game::Y(grazing), 15, [] { return false; }, 100);
    Tap(SDL_SCANCODE_Z);
    Play(10);
    Log("cut, wool " + std::to_string(game::Get(grazing, kSlot_has_wol)) + " tufts " + std::to_string(Count(kObject_obj_wol)));
  }
  // The scissors put down; the cross beam's far end, lying west of the
  // house's wall, carried round the wall's south end to the back of the
  // house, so that the beam runs from the west post straight back.
  HoldKey(SDL_SCANCODE_X, false);
  Play(10);
  const int cross = NearestOf(kObject_obj_balk, 130, 50);
  const int crossEnd = static_cast<int>(game::Get(cross, kSlot_ander));
  Log("cross beam end at " + std::to_string(int(game::X(crossEnd))) + " " + std::to_string(int(game::Y(crossEnd))));
  Go(game::X(crossEnd) - 30, game::Y(crossEnd) + 30, 15, 300);
  ASSERT_TRUE(Take(crossEnd, 200));
  Log("cross beam held by " + std::to_string(Item()));
  Go(-20, 300, 30);
  Orbit(113, 67, 285, 95, 200);
  // Let go over the wall, and taken again from inside the house.
  HoldKey(SDL_SCANCODE_X, false);
  Play(10);
  Route({{150, 380}, {240, 330}}, 25);
  Go(game::X(crossEnd) + 35, game::Y(crossEnd) + 5, 10, 300);
  ASSERT_TRUE(Pick(crossEnd));
  Go(205, 275, 15, 300);
  Beams("cross beam moved");
  HoldKey(SDL_SCANCODE_X, false);
  Play(10);
  // The long beam fetched from the orchard: in through the gap in the
  // orchard's east fence, taken by its north end and dragged out and east
  // round the wall to the back of the house.
  const int longBeam = NearestOf(kObject_obj_balk, -691, 340);
  Route({{240, 330}, {150, 390}, {-100, 450}, {-400, 640}, {-520, 640}}, 30);
  Beams("in the orchard");
  Go(game::X(longBeam) + 10, game::Y(longBeam) + 40, 12, 300);
  ASSERT_TRUE(Pick(longBeam));
  Log("long beam held by " + std::to_string(Item()));
  Route({{-560, 560}, {-520, 640}, {-400, 640}, {-250, 650}, {0, 665}, {230, 670}, {270, 550}, {260, 420}, {240, 330}}, 30);
  Beams("long beam out");
  HoldKey(SDL_SCANCODE_X, false);
  Play(10);
  // The grazing sheep's two tufts wound round the long beam's two ends.
  const int longEnd = static_cast<int>(game::Get(longBeam, kSlot_ander));
  std::vector<std::pair<double, int>> near;
  for (int tuft : AllOf(kObject_obj_wol)) near.emplace_back(std::hypot(game::X(tuft) + 132, game::Y(tuft) - 344), tuft);
  std::sort(near.begin(), near.end());
  ASSERT_GE(near.size(), 2u);
  auto wind = [&](int tuft, int end, double t, std::initializer_list<std::pair<double, double>> way) {
    ASSERT_TRUE(Pick(tuft));
    Route(way, 30);
    WalkUntil(game::X(end), game::Y(end), 10, [&] {
      return game::Get(tuft, kSlot_target_balk) == longBeam && game::Get(tuft, kSlot_target_balk_t) == t;
    }, 200);
    Log("tuft target " + std::to_string(game::Get(tuft, kSlot_target_balk)) + " at " +
        std::to_string(game::Get(tuft, kSlot_target_balk_t)));
    HoldArrows(0, 0);
    HoldKey(SDL_SCANCODE_X, false);
    PlayUntil([&] { return !QXOSL_instance_exists(nullptr, nullptr, tuft); }, 120);
    Play(5);
  };
  Route({{150, 420}, {0, 420}}, 30);
  wind(near[0].second, longBeam, 0.1, {{0, 420}, {150, 420}});
  // Its rope there tied to the cross beam's far rope: the back of the
  // frame's west side.
  Go(game::X(longBeam) + 30, game::Y(longBeam) + 30, 10, 200);
  ASSERT_TRUE(Pick(longBeam));
  ASSERT_TRUE(TieAt(longBeam, 0.1, cross, 0.9));
  Beams("long beam tied to the cross beam");
  // Its other end swung round to the back of the short beam.
  Route({{200, 330}, {200, 420}}, 30);
  Go(game::X(longEnd) + 30, game::Y(longEnd) + 20, 10, 200);
  ASSERT_TRUE(Pick(longEnd));
  Log(std::string("swung ") + (Orbit(game::X(longBeam), game::Y(longBeam), 260, -42) ? "" : "NOT ") + "round");
  HoldKey(SDL_SCANCODE_X, false);
  Play(10);
  Beams("long beam swung");
  // The second tuft wound round the swung end, reached from the east (the
  // short beam's end lies just west of it).
  const int lastTuft = near[1].second;
  Log("tuft at " + std::to_string(int(game::X(lastTuft))) + " " + std::to_string(int(game::Y(lastTuft))));
  Route({{380, 200}, {250, 340}, {200, 410}, {150, 420}, {0, 420}}, 30);
  ASSERT_TRUE(Pick(lastTuft));
  Route({{0, 420}, {150, 420}, {250, 340}, {390, 200}}, 30);
  HoldKey(SDL_SCANCODE_X, false);
  Play(20);
  // The swung end taken once more and swung out of the short beam's way,
  // the tuft wound round it there, and the end swung back.
  Go(game::X(longEnd) + 25, game::Y(longEnd) + 25, 10, 200);
  ASSERT_TRUE(Pick(longEnd));
  Orbit(game::X(longBeam), game::Y(longBeam), 260, 15);
  HoldKey(SDL_SCANCODE_X, false);
  Play(10);
  wind(lastTuft, longEnd, 0.9, {});
  Beams("long beam roped at both ends");
  Go(game::X(longEnd) + 25, game::Y(longEnd) + 10, 10, 200);
  ASSERT_TRUE(Pick(longEnd));
  Orbit(game::X(longBeam), game::Y(longBeam), 260, -30);
  ASSERT_TRUE(TieAt(longBeam, 0.9, shortBeam, 0.1));
  Beams("long beam tied to the short beam");
  // The sheet lying south of the house taken by its near end and dragged
  // in round the wall's east end; its near rope let go over the cross
  // beam's back sheet point, its far rope over the short beam's.
  const int sheet = NearestOf(kObject_obj_golfplaat, 158, 601);
  const int sheetEnd = static_cast<int>(game::Get(sheet, kSlot_ander));
  Route({{420, 250}, {300, 420}, {200, 560}}, 30);
  Go(game::X(sheet) + 20, game::Y(sheet) + 30, 10, 200);
  ASSERT_TRUE(Pick(sheet));
  Log("sheet held by " + std::to_string(Item()));
  Route({{250, 420}, {250, 330}}, 30);
  ASSERT_TRUE(TieAt(sheet, 0.05, cross, 0.66));
  Beams("sheet tied once");
  Go(game::X(sheetEnd) + 20, game::Y(sheetEnd) + 20, 10, 300);
  ASSERT_TRUE(Pick(sheetEnd));
  // Round the tied end, the sheet kept straight, to the short beam.
  {
    const game::Vec3 pivot = At(cross, 0.66), to = At(shortBeam, 0.33);
    Orbit(pivot.x, pivot.y, 245, std::atan2(to.y - pivot.y, to.x - pivot.x) * 180 / 3.14159265358979);
  }
  ASSERT_TRUE(TieAt(sheet, 0.95, shortBeam, 0.33));
  Beams("sheet tied twice");
  // The other sheet fetched from the pen by its west end, dragged out
  // through the gap in the pen's fence and west along the front of the
  // house; its rope there let go over the short beam's free sheet point,
  // its far end swung round over the house to the cross beam's.
  const int penSheet = NearestOf(kObject_obj_golfplaat, 1354, -226);
  const int penSheetEnd = static_cast<int>(game::Get(penSheet, kSlot_ander));
  Route({{420, 0}, {800, -20}, {900, -20}}, 30);
  Go(game::X(penSheetEnd) - 30, game::Y(penSheetEnd), 10, 400);
  ASSERT_TRUE(Pick(penSheetEnd));
  Log("pen sheet held by " + std::to_string(Item()));
  Route({{900, -20}, {800, -20}, {420, 0}}, 30);
  ASSERT_TRUE(TieAt(penSheet, 0.95, shortBeam, 0.66));
  Beams("pen sheet tied once");
  Go(game::X(penSheet) + 20, game::Y(penSheet), 10, 300);
  ASSERT_TRUE(Pick(penSheet));
  {
    const game::Vec3 pivot = At(shortBeam, 0.66), to = At(cross, 0.33);
    Orbit(pivot.x, pivot.y, 245, std::atan2(to.y - pivot.y, to.x - pivot.x) * 180 / 3.14159265358979, 600);
  }
  ASSERT_TRUE(TieAt(penSheet, 0.05, cross, 0.33));
  Beams("pen sheet tied twice");
  ASSERT_TRUE(PlayUntil([&] { return Met(kSlot_house_completed); }, 120));
  Log("the house's goal met");
  WriteScript("house_from_the_title",
              "# From the start of the game, written by the steering player of\n"
              "# house_from_the_title_test.cpp: the title answered, the walk of the\n"
              "# window test into the garden, into the pen through the gap in its\n"
              "# west fence for the scissors and the pen's sheep shorn with the jump\n"
              "# key; a tuft let go by the short beam's near end winds a rope there,\n"
              "# and the short beam's own rope is let go over the east post's: tied.\n"
              "# The scissors fetched again, the sheep grazing west of the house\n"
              "# shorn; the cross beam's far end carried round so that it runs back\n"
              "# from the west post; the long beam dragged out of the orchard through\n"
              "# the gap in its fence and round to the back of the house, roped at\n"
              "# both ends with the two tufts and tied to the backs of the cross beam\n"
              "# and the short beam. The sheet south of the house dragged in and tied\n"
              "# by its near rope to the cross beam and by its far rope, swung round,\n"
              "# to the short beam; the pen's sheet dragged out of the pen and along\n"
              "# the front, tied to the short beam and, swung round over the house,\n"
              "# to the cross beam: the house is roofed.\n");
}

}  // namespace
