// rope_ties_test.cpp -- ropes wound around beams and tied: the records on
// both sides, the extra joints to partners already tied, the counters, the
// tie sound, untying the last record, taking ropes off and cutting them.
#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class RopeTies : public ConstructionRoom {
 protected:
  struct Lying {
    double y;
    std::vector<double> ropes;
  };
  // Beams paired by one step, then laid along x at height 9 from (0, y),
  // with ropes at the given positions.
  std::vector<int> LyingBeams(std::initializer_list<Lying> lying) {
    std::vector<int> beams;
    for (size_t i = 0; i < lying.size(); ++i) beams.push_back(Make(kObject_obj_balk, 0, 0));
    DoAStep();
    size_t i = 0;
    for (const Lying& l : lying) {
      int beam = beams[i++];
      PlaceEnds(beam, {0, l.y, 9}, {240, l.y, 9});
      for (double t : l.ropes) Call(osl_Script_balk_add_touw, {double(beam), t});
    }
    return beams;
  }
  void Tie(int a, int ia, int b, int ib) {
    Call(osl_Script_connect_balken, {double(a), double(ia), double(b), double(ib)});
  }
  bool Joined(int a, int b) { return Call(osl_Script_is_in_ignore_list, {double(a), double(b)}) > 0.5; }
  // The records of rope i: partner ids and positions.
  static std::vector<std::pair<double, double>> Records(int beam, int rope) {
    std::vector<std::pair<double, double>> out;
    for (int k = 0; k < game::GetAt(beam, kSlot_touw_connection_count, rope); ++k)
      out.push_back({game::GetAt(beam, kSlot_touw_connections, game::Cell(rope, k)),
                     game::GetAt(beam, kSlot_touw_connections_t, game::Cell(rope, k))});
    return out;
  }
  using Recs = std::vector<std::pair<double, double>>;
  // The tie counter, the same on both ends.
  static double Ties(int beam) {
    double n = game::Get(beam, kSlot_vastgemaakt_count);
    EXPECT_EQ(game::Get(game::Ander(beam), kSlot_vastgemaakt_count), n);
    return n;
  }
};

TEST_F(RopeTies, TyingToABeamsRopeJoinsThePartnersAlreadyTiedThereWithoutRecordingThem) {
  std::vector<int> ids = LyingBeams({{0, {0.5}}, {200, {0.25}}, {400, {0.2}}});
  int a = ids[0], b = ids[1], c = ids[2];
  Tie(c, 0, b, 0);
  sounds_->clear();
  Tie(a, 0, b, 0);
  EXPECT_EQ(Records(a, 0), (Recs{{b, 0.25}}));
  EXPECT_EQ(Records(b, 0), (Recs{{c, 0.2}, {a, 0.5}}));
  EXPECT_EQ(Records(c, 0), (Recs{{b, 0.25}}));
  EXPECT_TRUE(Joined(a, b));
  EXPECT_TRUE(Joined(a, c));
  EXPECT_EQ(Ties(a), 1);
  EXPECT_EQ(Ties(b), 2);
  EXPECT_EQ(Ties(c), 1);
  // The tie sounds at a's leader end; a caller without a camera ties silently.
  ASSERT_EQ(sounds_->requests().size(), 1u);
  SoundRequest s = sounds_->requests()[0];
  EXPECT_TRUE(s.asset == 99 || s.asset == 100);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 0);
  EXPECT_EQ(s.gain, 0.08);
  EXPECT_TRUE(s.pitch >= 0.9 && s.pitch <= 1.1);
  game::Set(self_, kSlot_camera, kNoone);
  Tie(c, 0, a, 0);
  EXPECT_EQ(sounds_->requests().size(), 1u);
}

TEST_F(RopeTies, UntyingRemovesTheLastRecordOfThePartnerOnlyOnOneSide) {
  std::vector<int> ids = LyingBeams({{0, {0.2, 0.8}}, {200, {0.5}}, {400, {0.5}}});
  int a = ids[0], b = ids[1], c = ids[2];
  Tie(a, 0, b, 0);
  Tie(a, 1, b, 0);
  EXPECT_EQ(Ties(a), 2);
  Call(osl_Script_disconnect_balken, {double(a), double(b)});
  EXPECT_EQ(Records(a, 0), (Recs{{b, 0.5}}));
  EXPECT_EQ(Records(a, 1), Recs{});
  EXPECT_EQ(Records(b, 0), (Recs{{a, 0.2}, {a, 0.8}}));
  EXPECT_EQ(Ties(a), 1);
  EXPECT_EQ(Ties(b), 1);
  // No record left to find: the counters stay.
  Call(osl_Script_disconnect_balken, {double(c), double(a)});
  EXPECT_EQ(Ties(a), 1);
  EXPECT_EQ(Ties(c), 0);
}

TEST_F(RopeTies, TakingARopeOffShiftsTheLaterRopesWithTheirTies) {
  std::vector<int> ids = LyingBeams({{0, {0.1, 0.5, 0.9}}, {200, {0.5}}, {400, {0.3}}});
  int a = ids[0], b = ids[1], c = ids[2];
  Tie(a, 1, b, 0);
  Tie(c, 0, a, 0);
  int woolBefore = Count(kObject_obj_wol), smokeBefore = Count(kObject_obj_smoke);
  Call(osl_Script_balk_remove_touw, {double(a), 0});
  EXPECT_EQ(game::Get(a, kSlot_touwen), 2);
  EXPECT_EQ(game::GetAt(a, kSlot_touw_t, 0), 0.5);
  EXPECT_EQ(game::GetAt(a, kSlot_touw_t, 1), 0.9);
  EXPECT_EQ(Records(a, 0), (Recs{{b, 0.5}}));
  EXPECT_EQ(Records(a, 1), Recs{});
  // The tie at the rope taken off is gone on both sides, counted once.
  EXPECT_EQ(Records(c, 0), Recs{});
  EXPECT_EQ(Ties(c), 0);
  EXPECT_EQ(Ties(a), 1);
  EXPECT_FALSE(Joined(a, c));
  EXPECT_TRUE(Joined(a, b));
  // A tuft and a puff where the rope was.
  ASSERT_EQ(Count(kObject_obj_wol), woolBefore + 1);
  EXPECT_EQ(Count(kObject_obj_smoke), smokeBefore + 1);
  int wool = Newest(kObject_obj_wol);
  EXPECT_NEAR(game::X(wool), 24, 1e-9);
  EXPECT_NEAR(game::Y(wool), 0, 1e-9);
  EXPECT_NEAR(game::Get(wool, kSlot_z), 9, 1e-9);
}

TEST_F(RopeTies, CuttingNearARopeUndoesItsTiesAndKeepsTheJointsOfOthers) {
  std::vector<int> ids = LyingBeams({{0, {0.5}}, {200, {0.5}}, {400, {0.5}}});
  int a = ids[0], b = ids[1], c = ids[2];
  Tie(c, 0, b, 0);
  Tie(a, 0, b, 0);
  ASSERT_TRUE(Joined(a, c));
  // Out of reach: 50 from a's axis, and far along it.
  EXPECT_EQ(Call(osl_Script_balk_knip, {120, 50, 9}), 0);
  EXPECT_EQ(Call(osl_Script_balk_knip, {10, 0, 9}), 0);
  EXPECT_EQ(game::Get(a, kSlot_touwen), 1);
  EXPECT_EQ(Call(osl_Script_balk_knip, {120, 49, 9}), 1);
  EXPECT_EQ(game::Get(a, kSlot_touwen), 0);
  EXPECT_EQ(Records(b, 0), (Recs{{c, 0.5}}));
  EXPECT_EQ(Ties(a), 0);
  EXPECT_EQ(Ties(b), 1);
  EXPECT_FALSE(Joined(a, b));
  EXPECT_TRUE(Joined(a, c));
}

TEST_F(RopeTies, OneCutTakesOnlyTheFirstOfTwoNeighbouringRopes) {
  int a = LyingBeams({{0, {0.4, 0.6}}})[0];
  EXPECT_EQ(Call(osl_Script_balk_knip, {120, 0, 9}), 1);
  EXPECT_EQ(game::Get(a, kSlot_touwen), 1);
  EXPECT_EQ(game::GetAt(a, kSlot_touw_t, 0), 0.6);
  EXPECT_EQ(Call(osl_Script_balk_knip, {120, 0, 9}), 1);
  EXPECT_EQ(game::Get(a, kSlot_touwen), 0);
}

}  // namespace
