// construction_draws_test.cpp -- what the building pieces draw: the
// roofing sheet's stripes dark at both long edges whichever way the camera
// looks, the beam's direction on screen left for its branches, and a beam
// whose ends meet drawing finite shapes.
#include <cmath>

#include "game/construction/construction.h"
#include "tests/game/kit/kit_draws.h"

extern void osl_Object_obj_golfplaat_Draw_0(CInstance* self, CInstance* other);
extern void osl_Object_obj_balk_Draw_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;

class ConstructionDraws : public KitDraws {
 protected:
  int Paired(int object) {
    int id = Make(object, 0, 0);
    DoAStep();
    // The camera's own step moved it; the fixture's view again.
    SetCamera(0, 0, 0, 0, 1, 1, 1);
    return id;
  }
  static void PlaceEnds(int beam, game::Vec3 a, game::Vec3 b) {
    for (auto [id, p] : {std::pair{beam, a}, {game::Ander(beam), b}}) {
      game::SetBuiltin(id, g_VAR_x, p.x);
      game::SetBuiltin(id, g_VAR_y, p.y);
      game::Set(id, kSlot_z, p.z);
    }
  }
  // The colours of the vertices drawn, one entry per run of equal colours.
  static std::vector<uint32_t> ColourRuns(const std::vector<RecordedDraw>& draws) {
    std::vector<uint32_t> runs;
    for (const RecordedDraw& d : draws)
      for (const auto& v : d.vertices)
        if (runs.empty() || runs.back() != v.colour) runs.push_back(v.colour);
    return runs;
  }
};

TEST_F(ConstructionDraws, ASheetsStripesAreDarkAtBothEdgesWhicheverWayTheCameraLooks) {
  int sheet = Paired(kObject_obj_golfplaat);
  PlaceEnds(sheet, {100, 20, 5}, {100, 260, 5});
  game::Set(sheet, kSlot_camera, camera_);
  std::vector<uint32_t> first;
  for (double rotation : {0.0, 180.0}) {
    SCOPED_TRACE(rotation);
    SetCamera(100, 140, 0, rotation, 1, 1, 1);
    game::Set(camera_, kSlot_rotation, rotation);
    std::vector<uint32_t> runs = ColourRuns(Drawn([&] {
      osl_Object_obj_golfplaat_Draw_0(Instance_Find(sheet), Instance_Find(sheet));
    }));
    ASSERT_EQ(runs.size(), 7u);
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], runs[i % 2]) << i;
    EXPECT_NE(runs[0], runs[1]);
    // The darker grey at both edges.
    EXPECT_LT(runs[0] & 0xFF, runs[1] & 0xFF);
    EXPECT_EQ(game::Get(sheet, kSlot_angle), 270);
    if (first.empty())
      first = runs;
    else
      EXPECT_EQ(runs, first);
  }
}

TEST_F(ConstructionDraws, ABeamLeavesItsDirectionOnScreenForItsBranches) {
  int beam = Paired(kObject_obj_balk);
  game::Set(beam, kSlot_camera, camera_);
  struct Case {
    game::Vec3 to;
    double dr;
  };
  for (Case c : {Case{{240, 0, 9}, 0}, Case{{0, -240, 9}, 90}, Case{{-240, 0, 9}, 180}}) {
    PlaceEnds(beam, {0, 0, 9}, c.to);
    Drawn([&] { osl_Object_obj_balk_Draw_0(Instance_Find(beam), Instance_Find(beam)); });
    EXPECT_NEAR(game::Get(beam, kSlot_screen_dr), c.dr, 1e-6) << c.dr;
  }
}

TEST_F(ConstructionDraws, ABeamWhoseEndsMeetDrawsOnlyFiniteShapes) {
  int beam = Paired(kObject_obj_balk);
  game::Set(beam, kSlot_camera, camera_);
  game::Set(beam, kSlot_takken_count, 1);
  game::Set(beam, kSlot_touwen, 1);
  game::SetAt(beam, kSlot_touw_t, 0, 0.5);
  PlaceEnds(beam, {50, 50, 9}, {50, 50, 9});
  std::vector<RecordedDraw> draws = Drawn([&] { osl_Object_obj_balk_Draw_0(Instance_Find(beam), Instance_Find(beam)); });
  EXPECT_FALSE(draws.empty());
  for (const RecordedDraw& d : draws)
    for (const auto& v : d.vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

}  // namespace
