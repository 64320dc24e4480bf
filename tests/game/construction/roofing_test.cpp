// roofing_test.cpp -- roofing sheets: their two ropes and resting height,
// tied at beams' sheet points, standable once tied, untied when lifted
// while fastened with every counter exact, and the roofed house built from
// real beams planted in holes and sheets tied on them.
#include "game/construction/construction.h"
#include "game/world/world_support.h"
#include "tests/game/construction/construction_room.h"

namespace {

using namespace gametest;
using game::kNoone;

// Beams and sheets both have two ends: the id a test holds, and the one game::Ander returns for
// it. Ties are made through the game's own script and then read back from the slots of both
// bodies.
class Roofing : public ConstructionRoom {
 protected:
  // Ties rope ia of a to b. When a is a sheet, ib picks one of the beam's sheet points, so the
  // beam needs no rope of its own; between two beams, ib is a rope index.
  void Tie(int a, int ia, int b, int ib) {
    Call(osl_Script_connect_balken, {double(a), double(ia), double(b), double(ib)});
  }
  static double Ties(int id) { return game::Get(id, kSlot_vastgemaakt_count); }
  // The id of the sheet tied at point p of the beam, or kNoone while that point is free.
  static double Point(int beam, int p) { return game::GetAt(beam, kSlot_golfplaat_point_occupied, p); }
};

TEST_F(Roofing, ASheetHasTwoRopesAndRestsAtHeightFive) {
  int sheet = MakeBeam(kObject_obj_golfplaat);
  int ander = game::Ander(sheet);
  EXPECT_EQ(game::Get(sheet, kSlot_touwen), 2);
  // A sheet has its ropes from creation, near its two ends, with no balk_add_touw call as a beam
  // needs.
  EXPECT_EQ(game::GetAt(sheet, kSlot_touw_t, 0), 0.05);
  EXPECT_EQ(game::GetAt(sheet, kSlot_touw_t, 1), 0.95);
  EXPECT_EQ(game::GetAt(sheet, kSlot_touw_connection_count, 1), 0);
  for (int step = 0; step < 60; ++step) {
    DoAStep();
    EXPECT_EQ(game::Get(sheet, kSlot_ground_z), -10);
    EXPECT_EQ(game::Get(ander, kSlot_ground_z), -10);
  }
  EXPECT_NEAR(game::Get(sheet, kSlot_z), 5, 1e-6);
  EXPECT_NEAR(game::Get(ander, kSlot_z), 5, 1e-6);
  EXPECT_EQ(game::Get(sheet, kSlot_standable), 0);
}

TEST_F(Roofing, ASheetTiedAtSheetPointsIsStoodOnAndComesFreeWhenLifted) {
  struct Case {
    const char* what;
    bool oneBeam;  // both ropes tied to the two points of one beam
  };
  for (Case c : {Case{"two beams", false}, Case{"one beam", true}}) {
    SCOPED_TRACE(c.what);
    int b1 = MakeBeam(), b2 = c.oneBeam ? b1 : MakeBeam(), sheet = MakeBeam(kObject_obj_golfplaat);
    Tie(sheet, 0, b1, 0);
    Tie(sheet, 1, b2, 1);
    EXPECT_EQ(Point(b1, 0), sheet);
    EXPECT_EQ(Point(b2, 1), sheet);
    // The sheet records where on the beam it is tied: point 0 lies at 0.33 of the beam and point 1
    // at 0.66. Cell(rope, record) addresses the first record of each rope.
    EXPECT_EQ(game::GetAt(sheet, kSlot_touw_connections_t, game::Cell(0, 0)), 0.33);
    EXPECT_EQ(game::GetAt(sheet, kSlot_touw_connections_t, game::Cell(1, 0)), 0.66);
    EXPECT_EQ(game::Get(b1, kSlot_touwen), 0);
    EXPECT_EQ(Ties(sheet), 2);
    // Read at the beam's other end, since both ends carry the same count. One beam taking both
    // ropes counts 2; with two beams, each counts 1.
    EXPECT_EQ(Ties(game::Ander(b2)), c.oneBeam ? 2 : 1);
    DoAStep();
    EXPECT_EQ(game::Get(sheet, kSlot_standable), 1);
    // Only the far end is lifted, so one held end is enough to undo both ties in the next step.
    game::Set(game::Ander(sheet), kSlot_pick_up_count, 1);
    DoAStep();
    for (int id : {sheet, game::Ander(sheet), b1, game::Ander(b1), b2, game::Ander(b2)}) EXPECT_EQ(Ties(id), 0);
    for (int p : {0, 1}) EXPECT_EQ(Point(b1, p), kNoone);
    EXPECT_EQ(Point(b2, 1), kNoone);
    EXPECT_EQ(game::GetAt(sheet, kSlot_touw_connection_count, 0), 0);
    EXPECT_EQ(game::GetAt(sheet, kSlot_touw_connection_count, 1), 0);
    EXPECT_FALSE(Call(osl_Script_is_in_ignore_list, {double(sheet), double(b1)}) > 0.5);
    DoAStep();
    EXPECT_EQ(game::Get(sheet, kSlot_standable), 0);
    game::Set(game::Ander(sheet), kSlot_pick_up_count, 0);
  }
}

// With one of its two ropes tied, a sheet keeps its tie when lifted, unlike the fully tied sheet
// above, and one tie already makes it standable.
TEST_F(Roofing, ASheetTiedOnceStaysTiedWhenCarried) {
  int beam = MakeBeam(), sheet = MakeBeam(kObject_obj_golfplaat);
  Tie(sheet, 0, beam, 1);
  game::Set(sheet, kSlot_pick_up_count, 1);
  DoAStep();
  EXPECT_EQ(Ties(sheet), 1);
  EXPECT_EQ(Point(beam, 1), sheet);
  EXPECT_EQ(game::Get(sheet, kSlot_standable), 1);
}

TEST_F(Roofing, FourPlantedBeamsTiedTogetherWithTwoSheetsOnThemCompleteTheHouse) {
  for (int flag : {kSlot_sheep_pen_completed, kSlot_skelter_completed, kSlot_house_completed, kSlot_orchard_completed})
    game::Set(game::kWorld, flag, 0);
  // A square of side 120, listed in order around it, so beams 0 and 1 share one side and beams 2
  // and 3 the opposite one.
  const double corners[4][2] = {{175, 62}, {295, 62}, {295, 182}, {175, 182}};
  int beams[4];
  for (int i = 0; i < 4; ++i) {
    int hole = Place(kObject_obj_gat, corners[i][0], corners[i][1]);
    beams[i] = MakeBeam();
    // Held upright over the hole for one step: planted by its own step.
    PlaceEnds(beams[i], {corners[i][0], corners[i][1], 9}, {corners[i][0] + 30, corners[i][1], 235});
    game::Set(beams[i], kSlot_pick_up_count, 1);
    DoAStep();
    game::Set(beams[i], kSlot_pick_up_count, 0);
    ASSERT_EQ(game::Get(beams[i], kSlot_my_gat), hole);
    Call(osl_Script_balk_add_touw, {double(beams[i]), 0.9});
  }
  Steps(100);
  // Ropes near the tops tie the frame: 0 to 1 and 2 to 3.
  Tie(beams[0], 0, beams[1], 0);
  Tie(beams[2], 0, beams[3], 0);
  // Two sheets across the frame, each tied at both of its ropes.
  int sheets[2];
  for (int s = 0; s < 2; ++s) {
    sheets[s] = MakeBeam(kObject_obj_golfplaat);
    // Sheet 0 spans beams 0 to 1 and sheet 1 spans 3 to 2, so both run from x 175 towards x 295.
    int left = beams[s == 0 ? 0 : 3], right = beams[s == 0 ? 1 : 2];
    // The beams have moved for 100 steps by now, so the sheet ends take the beams' current
    // positions instead of the corners.
    PlaceEnds(sheets[s], {game::X(left), game::Y(left), 230}, {game::X(right), game::Y(right), 230});
    // Index 1 is the upper sheet point here, not a rope: each beam has only rope 0. Each beam
    // takes one sheet end, so no point is used twice.
    Tie(sheets[s], 0, left, 1);
    Tie(sheets[s], 1, right, 1);
  }
  Steps(200);
  for (int b : beams) {
    EXPECT_EQ(game::Get(b, kSlot_my_gat) == kNoone, false);
    // The ends started 226 apart in height (9 to 235), so more than 150 means the beam may lean
    // but still stands.
    EXPECT_GT(game::Get(game::Ander(b), kSlot_z) - game::Get(b, kSlot_z), 150);
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) EXPECT_TRUE(std::isfinite(game::Get(b, slot)));
  }
  for (int s : sheets) {
    EXPECT_EQ(Ties(s), 2);
    EXPECT_EQ(game::Get(s, kSlot_standable), 1);
  }
  game::Script(osl_Script_check_goals, Instance_Find(world_), Self(), {});
  EXPECT_EQ(game::Get(game::kWorld, kSlot_house_completed), 1);
}

}  // namespace
