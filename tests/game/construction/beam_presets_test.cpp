// beam_presets_test.cpp -- the level's half-built frame from its four
// placement objects in the layout's order: two beams standing in the
// nearest holes, the cross beam tied to the short one, the short loose beam
// at 45 degrees, and presets that find nothing to build on.
#include <cmath>

#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class BeamPresets : public ConstructionRoom {
 protected:
  // The newest beam, made by the preset just placed.
  static int BeamOf(int object, double x, double y) {
    Make(object, x, y);
    return Newest(kObject_obj_balk);
  }
};

TEST_F(BeamPresets, TheLevelsFrameStandsInItsHolesWithTheCrossBeamTied) {
  int holeA = Place(kObject_obj_gat, 290, 3);
  int holeB = Place(kObject_obj_gat, 113, 67);
  int holeC = Place(kObject_obj_gat, 174, 256);
  int tall = BeamOf(kObject_obj_gat_balk, 288, 8);
  int shortStanding = BeamOf(kObject_obj_gat_balk_kort, 113, 40);
  int cross = BeamOf(kObject_obj_dwars_balk, 229, 23);
  // The cross beam starts at the tall beam's foot and reaches to the short
  // one.
  EXPECT_EQ(game::X(cross), 290);
  EXPECT_EQ(game::Y(cross), 3);
  EXPECT_EQ(game::X(game::Ander(cross)), 113);
  EXPECT_EQ(game::Y(game::Ander(cross)), 67);
  int loose = BeamOf(kObject_obj_balk_kort, 206, 223);
  ASSERT_EQ(Count(kObject_obj_balk), 4);
  EXPECT_EQ(game::Get(tall, kSlot_my_gat), holeA);
  EXPECT_EQ(game::Get(shortStanding, kSlot_my_gat), holeB);
  EXPECT_EQ(game::X(tall), 290);
  EXPECT_EQ(game::Y(shortStanding), 67);
  // The standing beams' tops start straight above them.
  EXPECT_EQ(game::X(game::Ander(tall)), 290);
  EXPECT_EQ(game::Get(game::Ander(tall), kSlot_z), 240);
  EXPECT_EQ(game::Get(game::Ander(shortStanding), kSlot_z), 240);
  EXPECT_DOUBLE_EQ(game::Get(shortStanding, kSlot_length), 156);
  Steps(2);
  EXPECT_EQ(game::Get(holeA, kSlot_occupied), 1);
  EXPECT_EQ(game::Get(holeB, kSlot_occupied), 1);
  EXPECT_EQ(game::Get(holeC, kSlot_occupied), 0);
  // Ropes: the tall beam's at 0.1, the short one's at 0.2, the cross beam's
  // at 0.9 and 0.1, the loose one's at 0.8.
  struct Ropes {
    int beam;
    std::vector<double> at;
  };
  for (const Ropes& r : {Ropes{tall, {0.1}}, Ropes{shortStanding, {0.2}}, Ropes{cross, {0.9, 0.1}}, Ropes{loose, {0.8}}}) {
    ASSERT_EQ(game::Get(r.beam, kSlot_touwen), r.at.size());
    for (size_t i = 0; i < r.at.size(); ++i) EXPECT_EQ(game::GetAt(r.beam, kSlot_touw_t, int(i)), r.at[i]);
  }
  // The cross beam is tied by its rope 1 to the short beam's rope 0, each
  // recording the other.
  EXPECT_EQ(game::GetAt(cross, kSlot_touw_connection_count, 1), 1);
  EXPECT_EQ(game::GetAt(cross, kSlot_touw_connections, game::Cell(1, 0)), shortStanding);
  EXPECT_EQ(game::GetAt(shortStanding, kSlot_touw_connection_count, 0), 1);
  EXPECT_EQ(game::GetAt(shortStanding, kSlot_touw_connections, game::Cell(0, 0)), cross);
  for (int end : {cross, game::Ander(cross), shortStanding, game::Ander(shortStanding)})
    EXPECT_EQ(game::Get(end, kSlot_vastgemaakt_count), 1) << end;
  EXPECT_EQ(game::Get(tall, kSlot_vastgemaakt_count), 0);
  // The loose beam lies at its shortened length towards 45 degrees.
  EXPECT_DOUBLE_EQ(game::Get(loose, kSlot_length), 156);
  int far = game::Ander(loose);
  EXPECT_NEAR(Distance2D(loose, far), 156, 5);
  EXPECT_NEAR(std::atan2(game::Y(loose) - game::Y(far), game::X(far) - game::X(loose)) * 180 / M_PI, 45, 1);
}

TEST_F(BeamPresets, APresetWithNothingToBuildOnMakesNoBeam) {
  // No hole for a standing beam, and no beam at all for a cross beam.
  for (int object : {kObject_obj_gat_balk, kObject_obj_gat_balk_kort, kObject_obj_dwars_balk}) {
    Make(object, 100, 100);
    EXPECT_EQ(Count(kObject_obj_balk), 0) << object;
  }
  // One beam only: a cross beam needs two to reach between.
  Place(kObject_obj_gat, 100, 100);
  Make(kObject_obj_gat_balk, 100, 100);
  Make(kObject_obj_dwars_balk, 100, 100);
  EXPECT_EQ(Count(kObject_obj_balk), 1);
  Steps(2);
}

}  // namespace
