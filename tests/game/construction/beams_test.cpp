// beams_test.cpp -- holes opening in the ground, beams made and stepped
// through their real events: the branch flags and mass, planting when
// held upright over a free hole, standing upright once planted with its
// settling sound once, and digging out.
#include <cmath>

#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class Beams : public ConstructionRoom {};

TEST_F(Beams, AHoleOpensTowardsItsFullRadiusAndStaysAtGroundLevel) {
  int hole = Place(kObject_obj_gat, 50, 60);
  EXPECT_EQ(game::Get(hole, kSlot_radius), 0);
  EXPECT_EQ(game::Get(hole, kSlot_occupied), 0);
  EXPECT_EQ(game::Get(hole, kSlot_occupied_by), kNoone);
  EXPECT_EQ(game::Get(hole, kSlot_can_be_picked_up), 0);
  for (int n = 1; n <= 22; ++n) {
    if (n == 5) game::Set(hole, kSlot_z, 40);
    DoAStep();
    double radius = 25 * (1 - std::pow(0.9, n));
    EXPECT_NEAR(game::Get(hole, kSlot_radius), radius, 1e-9) << n;
    EXPECT_NEAR(game::Get(hole, kSlot_ground_z), -radius, 1e-9) << n;
    EXPECT_EQ(game::Get(hole, kSlot_z), 0) << n;
  }
}

TEST_F(Beams, AHoleNearTheFoundationRefusesApplesFromItsFirstStepOn) {
  struct Case {
    const char* what;
    double foundationDistance;  // below 0: no foundation
    double allows;
  };
  for (Case c : {Case{"no foundation", -1, 1}, Case{"just inside", 159.9, 0}, Case{"at the edge", 160, 1},
                 Case{"far", 400, 1}}) {
    SCOPED_TRACE(c.what);
    int foundation = c.foundationDistance < 0 ? kNoone : Place(kObject_obj_fundering, 1000 + c.foundationDistance, 0);
    int hole = Place(kObject_obj_gat, 1000, 0);
    DoAStep();
    EXPECT_EQ(game::Get(hole, kSlot_kan_appel_planten), c.allows);
    // A foundation that comes later changes nothing.
    int late = Place(kObject_obj_fundering, 1000, 10);
    DoAStep();
    EXPECT_EQ(game::Get(hole, kSlot_kan_appel_planten), c.allows);
    for (int id : {foundation, late, hole})
      if (id != kNoone) Destroy(id);
    DoAStep();
  }
}

TEST_F(Beams, ABeamWeighsItsLengthOverFiveUntilItsFirstStepCapsIt) {
  int beam = Make(kObject_obj_balk, 0, 0);
  int ander = game::Ander(beam);
  EXPECT_EQ(game::Get(beam, kSlot_mass), 48);
  EXPECT_EQ(game::Get(ander, kSlot_mass), 48);
  EXPECT_EQ(game::Get(beam, kSlot_touwen), 0);
  EXPECT_EQ(game::GetAt(beam, kSlot_golfplaat_t, 1), 0.66);
  DoAStep();
  EXPECT_EQ(game::Get(beam, kSlot_mass), 40);
  EXPECT_EQ(game::Get(ander, kSlot_mass), 40);
}

TEST_F(Beams, ALogWithBranchesIsNoPlainItemAndDropsItsOtherEndLoudly) {
  struct Case {
    double branches;
    double anderItem, dropVolume;
  };
  int beam = MakeBeam();
  int ander = game::Ander(beam);
  for (Case c : {Case{2, 0, 1}, Case{0, 1, 0.2}}) {
    SCOPED_TRACE(c.branches);
    game::Set(beam, kSlot_takken_count_real, c.branches);
    DoAStep();
    EXPECT_EQ(game::Get(ander, kSlot_is_item), c.anderItem);
    EXPECT_EQ(game::Get(beam, kSlot_giveable), c.anderItem);
    EXPECT_EQ(game::Get(ander, kSlot_giveable), c.anderItem);
    EXPECT_EQ(game::Get(beam, kSlot_til_samen), c.anderItem);
    EXPECT_EQ(game::Get(ander, kSlot_til_samen), c.anderItem);
    EXPECT_EQ(game::Get(ander, kSlot_drop_sound_vol_factor), c.dropVolume);
    double drop = game::Get(ander, kSlot_drop_sound);
    if (c.branches > 0)
      EXPECT_TRUE(drop == 87 || drop == 88) << drop;
    else
      EXPECT_EQ(drop, 24);
  }
}

TEST_F(Beams, ABeamShowsTheCamerasLiftPromptOnBothEnds) {
  int beam = MakeBeam();
  auto text = [](int id) {
    QXRValue v;
    game::GetValueAt(id, kSlot_use_text, ARRAY_INDEX_NONE, &v);
    return RValue_Kind(&v) == VALUE_STRING ? std::string(QXGetString(&v, 0)) : std::string("?");
  };
  QXRValue label("z");
  game::SetValueAt(camera_, kSlot_use_button, 0, label);
  DoAStep();
  EXPECT_EQ(text(beam), "z to lift");
  EXPECT_EQ(text(game::Ander(beam)), "z to lift");
}

// A beam held upright over a hole, its lower end at `from` the hole's
// centre; the step decides whether it is planted.
TEST_F(Beams, ABeamIsPlantedOnlyWhenHeldUprightOverAFreeHole) {
  struct Case {
    const char* what;
    double from, rise, held, occupied;
    bool planted;
  };
  for (Case c : {Case{"held upright near", 34.9, 230, 1, 0, true}, Case{"at the reach", 35, 230, 1, 0, false},
                 Case{"lying", 0, 100, 1, 0, false}, Case{"not held", 0, 230, 0, 0, false},
                 Case{"hole taken", 0, 230, 1, 1, false}}) {
    SCOPED_TRACE(c.what);
    int hole = Place(kObject_obj_gat, 500 + c.from, 500);
    int beam = MakeBeam();
    int ander = game::Ander(beam);
    game::Set(hole, kSlot_occupied, c.occupied);
    // The higher end is the beam itself, so the hole must take ander.
    PlaceEnds(beam, {500, 500 + std::sqrt(240 * 240 - c.rise * c.rise), 9 + c.rise}, {500, 500, 9});
    game::Set(beam, kSlot_pick_up_count, c.held);
    DoAStep();
    EXPECT_EQ(game::Get(beam, kSlot_my_gat), c.planted ? hole : kNoone);
    if (c.planted) {
      EXPECT_EQ(game::Get(hole, kSlot_occupied), 1);
      EXPECT_EQ(game::Get(hole, kSlot_occupied_by), beam);
      EXPECT_EQ(game::Get(ander, kSlot_ground_z), -5 - 9);
    }
    game::Set(beam, kSlot_pick_up_count, 0);
    Destroy(ander);
    Destroy(beam);
    Destroy(hole);
    DoAStep();
  }
}

TEST_F(Beams, APlantedBeamSettlesUprightOverItsHoleWithItsSoundOnce) {
  int hole = Place(kObject_obj_gat, 300, 300);
  int beam = MakeBeam();
  int ander = game::Ander(beam);
  // Held at a slant: the top 100 to the side of the foot.
  PlaceEnds(beam, {310, 300, 9}, {410, 300, 230});
  game::Set(ander, kSlot_pick_up_count, 1);
  for (int step = 1; step <= 400; ++step) {
    DoAStep();
    if (step == 1) game::Set(ander, kSlot_pick_up_count, 0);
    EXPECT_EQ(SoundsOf(52).size(), step < 10 ? 0u : 1u) << step;
  }
  EXPECT_EQ(game::Get(beam, kSlot_my_gat), hole);
  EXPECT_NEAR(game::Get(beam, kSlot_gat_lerp), 1, 1e-6);
  SoundRequest s = SoundsOf(52)[0];
  EXPECT_EQ(s.gain, 0.08);
  EXPECT_TRUE(s.pitch >= 1 && s.pitch <= 1.2);
  // Standing: the foot in the hole, the top straight above it.
  EXPECT_LT(Distance2D(beam, hole), 3);
  EXPECT_LT(Distance2D(ander, beam), 10);
  EXPECT_GT(game::Get(ander, kSlot_z) - game::Get(beam, kSlot_z), 230);
  EXPECT_EQ(game::Get(beam, kSlot_standable), 0);
  for (int id : {beam, ander})
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) EXPECT_TRUE(std::isfinite(game::Get(id, slot)));
}

TEST_F(Beams, DiggingOutFreesTheHoleAndTheBeamRisesOutOfIt) {
  int hole = Place(kObject_obj_gat, 300, 300);
  int beam = MakeBeam();
  int ander = game::Ander(beam);
  // Not planted: nothing changes and nothing sounds.
  Call(osl_Script_balk_uitgraven, {double(beam)});
  EXPECT_TRUE(SoundsOf(53).empty());
  EXPECT_EQ(game::Get(hole, kSlot_occupied), 0);
  // Equal heights: the beam instance is the end in the hole.
  PlaceEnds(beam, {300, 300, 9}, {540, 300, 9});
  Call(osl_Script_plaats_balk_in_gat, {double(beam), double(hole)});
  EXPECT_EQ(game::Get(beam, kSlot_ground_z), -9);
  EXPECT_EQ(game::Get(hole, kSlot_occupied_by), beam);
  Steps(3);
  double sunk = game::Get(beam, kSlot_ground_z);
  EXPECT_EQ(sunk, -14);
  Call(osl_Script_balk_uitgraven, {double(beam)});
  EXPECT_EQ(game::Get(beam, kSlot_my_gat), kNoone);
  EXPECT_EQ(game::Get(hole, kSlot_occupied), 0);
  EXPECT_EQ(game::Get(hole, kSlot_occupied_by), kNoone);
  ASSERT_EQ(SoundsOf(53).size(), 1u);
  EXPECT_EQ(SoundsOf(53)[0].gain, 0.2);
  EXPECT_EQ(SoundsOf(53)[0].z, 0);
  EXPECT_TRUE(Exists(hole));
  // The ground under the ends eases back by a fifth of the gap per step.
  DoAStep();
  EXPECT_NEAR(game::Get(beam, kSlot_ground_z), sunk * 0.8, 1e-9);
  // Planted again, the motion starts over with its sound.
  Call(osl_Script_plaats_balk_in_gat, {double(beam), double(hole)});
  EXPECT_EQ(game::Get(beam, kSlot_gat_lerp), 0);
  EXPECT_EQ(game::Get(beam, kSlot_played_sound), 0);
  (void)ander;
}

}  // namespace
