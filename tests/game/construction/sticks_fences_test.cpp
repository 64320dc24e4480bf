// sticks_fences_test.cpp -- sticks becoming fence pieces at a free option a
// few steps after they are made, branches sitting on their log, fence
// posts with their lean and rails breaking out into sticks when a hole is
// dug beside them, and options going with their pieces.
#include <cmath>

#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class SticksFences : public ConstructionRoom {
 protected:
  // An option between two posts 100 apart around (cx, 0).
  int Option(double cx, double used) {
    int p1 = Place(kObject_obj_paaltje, cx - 50, 0), p2 = Place(kObject_obj_paaltje, cx + 50, 0);
    int option = Place(kObject_obj_hek_optie, cx, 0);
    game::Set(option, kSlot_paaltje1, p1);
    game::Set(option, kSlot_paaltje2, p2);
    game::Set(option, kSlot_used, used);
    return option;
  }
  static double Alarm0(int id) {
    QXRValue v;
    Variable_GetValue(id, g_VAR_alarm.id, 0, &v);
    return REAL_RValue_Ex(&v);
  }
  static std::string Text(int id, int slot) {
    QXRValue v;
    game::GetValueAt(id, slot, ARRAY_INDEX_NONE, &v);
    return RValue_Kind(&v) == VALUE_STRING ? std::string(QXGetString(&v, 0)) : std::string("?");
  }
};

TEST_F(SticksFences, AStickNearAFreeOptionIsUsedUpInItsFourthStep) {
  struct Case {
    const char* what;
    double from, used, alarm;  // alarm < 0: as Create leaves it
    int usedUpAt;              // 0: never
  };
  for (Case c : {Case{"29 away", 29, 0, -1, 4}, Case{"30 away", 30, 0, -1, 0},
                 Case{"option with its span", 0, 1, -1, 0}, Case{"check cancelled", 0, 0, 0, 0},
                 Case{"as a spawner leaves it", 10, 0, 1, 1}}) {
    SCOPED_TRACE(c.what);
    int option = Option(1000, c.used);
    int stick = Place(kObject_obj_stok, 1000, c.from);
    if (c.alarm >= 0) {
      QXRValue a(c.alarm);
      Variable_SetValue(stick, g_VAR_alarm.id, 0, &a);
    }
    for (int step = 1; step <= 6; ++step) {
      DoAStep();
      bool gone = c.usedUpAt > 0 && step >= c.usedUpAt;
      EXPECT_EQ(Exists(stick), !gone) << step;
    }
    if (Exists(stick)) Destroy(stick);
    (void)option;
    With(kObject_obj_hek_optie, [&](int id) { Destroy(id); });
    With(kObject_obj_paaltje, [&](int id) { Destroy(id); });
    DoAStep();
  }
}

TEST_F(SticksFences, ASpawnerSetsItsSticksCheckForTheFirstStep) {
  int spawner = Place(kObject_obj_stok_spawner, 10, 20);
  int stick = Newest(kObject_obj_stok);
  ASSERT_NE(stick, kNoone);
  EXPECT_EQ(Alarm0(stick), 1);
  EXPECT_EQ(game::X(stick), 10);
  (void)spawner;
}

TEST_F(SticksFences, ANewBranchSitsOnItsLogAndSpringsBackWhenPushedButNotHeld) {
  int log = MakeBeam();
  PlaceEnds(log, {0, 0, 9}, {240, 0, 9});
  game::Set(log, kSlot_takken_count, 1);
  game::Set(log, kSlot_takken_count_real, 1);
  game::SetAt(log, kSlot_tak_t, 0, 0.5);
  game::SetAt(log, kSlot_tak_length, 0, 40);
  game::SetAt(log, kSlot_tak_zoff, 0, 30);
  int branch = Place(kObject_obj_stok, 100, 100);
  QXRValue off(0.0);
  Variable_SetValue(branch, g_VAR_alarm.id, 0, &off);
  game::SetText(branch, kSlot_state, "tak");
  game::Set(branch, kSlot_my_balk, log);
  game::Set(branch, kSlot_tak_index, 0);
  game::Set(branch, kSlot_tak_inited, 0);
  game::SetAt(log, kSlot_tak, 0, branch);
  DoAStep();
  // Its first frame puts it on its place: along the log's axis from the
  // branch point, 0.85 of its offset.
  game::Vec3 axis = {game::Get(log, kSlot_up_x), game::Get(log, kSlot_up_y), game::Get(log, kSlot_up_z)};
  game::Vec3 base = game::BeamPoint(log, 0.5);
  EXPECT_NEAR(game::X(branch), base.x + 30 * axis.x * 0.85, 1e-3);
  double oz = std::fmax(base.z + 30 * axis.z, game::Get(log, kSlot_ground_z)) - base.z;
  EXPECT_NEAR(game::Get(branch, kSlot_z), base.z + oz * 0.85, 1e-3);
  EXPECT_EQ(game::Get(branch, kSlot_radius), 10);
  EXPECT_EQ(Text(branch, kSlot_name), "branch");
  EXPECT_EQ(game::Get(branch, kSlot_craftable), 0);
  // Pushed far away with nobody holding it, it stays a branch and comes back.
  game::SetBuiltin(branch, g_VAR_x, game::X(branch) + 60);
  Steps(120);
  EXPECT_EQ(Text(branch, kSlot_state), "tak");
  EXPECT_EQ(game::Get(log, kSlot_takken_count_real), 1);
  EXPECT_LT(std::hypot(game::X(branch) - game::Get(branch, kSlot_xtarg), game::Y(branch) - game::Get(branch, kSlot_ytarg)),
            2);
}

TEST_F(SticksFences, APostBesideANewHoleBreaksOutIntoSticksAndItsSpansGo) {
  int p1 = Place(kObject_obj_paaltje, 0, 0), p2 = Place(kObject_obj_paaltje, 100, 0), p3 = Place(kObject_obj_paaltje, 200, 0);
  for (int p : {p1, p2, p3}) {
    double h = game::Get(p, kSlot_height), xo = game::Get(p, kSlot_xoff);
    EXPECT_TRUE(h >= 40 && h <= 50);
    EXPECT_TRUE(xo >= -3 && xo <= 3);
  }
  // Spans p1 -> p2 -> p3, each with its option and piece.
  int options[2], pieces[2];
  for (int k = 0; k < 2; ++k) {
    int from = k == 0 ? p1 : p2, to = k == 0 ? p2 : p3;
    game::SetAt(from, kSlot_next_hekjes, 0, to);
    game::Set(from, kSlot_next_hekjes_count, 1);
    pieces[k] = Place(kObject_obj_hek, game::X(from), 0);
    game::Set(pieces[k], kSlot_next, to);
    game::Set(pieces[k], kSlot_height, 30);
    options[k] = Place(kObject_obj_hek_optie, game::X(from) + 50, 0);
    game::Set(options[k], kSlot_paaltje1, from);
    game::Set(options[k], kSlot_paaltje2, to);
    game::Set(options[k], kSlot_used, 1);
    game::Set(options[k], kSlot_hek, pieces[k]);
  }
  DoAStep();
  EXPECT_EQ(game::Get(p1, kSlot_standable), 0);
  EXPECT_EQ(game::Get(p3, kSlot_standable), 1);
  // A piece stands at its height and lifts the post it leads to.
  EXPECT_EQ(game::Get(pieces[0], kSlot_z), 30);
  EXPECT_EQ(game::Get(pieces[0], kSlot_ander), p2);
  int sticksBefore = Count(kObject_obj_stok);
  double x1 = game::X(p1), x2 = game::X(p2), x3 = game::X(p3);
  Place(kObject_obj_gat, x2 + 20, 10);
  DoAStep();
  EXPECT_FALSE(Exists(p2));
  EXPECT_EQ(game::Get(p1, kSlot_next_hekjes_count), 0);
  ASSERT_EQ(Count(kObject_obj_stok), sticksBefore + 3);
  // One stick on each span at 0.75 of its first post's height, one for the
  // post; none of them builds a span by itself.
  std::vector<std::pair<double, double>> sticks;
  With(kObject_obj_stok, [&](int id) {
    sticks.push_back({game::X(id), game::Get(id, kSlot_z)});
    EXPECT_LT(Alarm0(id), 1);
  });
  bool outSpan = false, inSpan = false;
  for (auto [x, z] : sticks) {
    if (std::fabs(x - (x2 + x3) / 2) < 1e-3) outSpan = true;
    if (std::fabs(x - (x1 + x2) / 2) < 1e-3) inSpan = true;
  }
  EXPECT_TRUE(outSpan);
  EXPECT_TRUE(inSpan);
  // The options and pieces of both spans go at the options' next step.
  DoAStep();
  for (int k = 0; k < 2; ++k) {
    EXPECT_FALSE(Exists(options[k])) << k;
    EXPECT_FALSE(Exists(pieces[k])) << k;
  }
}

}  // namespace
