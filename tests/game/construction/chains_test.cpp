// chains_test.cpp -- points linked into chains of segments: the link rule
// (nearest wins, the newer of equals, strictly inside the reach, a chooser
// passed over, exact kinds), the world's edge cleared on a destroy for its
// alarm to re-link, walls and iron fences with their seeded looks, their
// rebuilds and a stale link cleared; and the pick-up tally.
#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"

namespace {

using namespace gametest;
using game::kNoone;

class Chains : public ConstructionRoom {
 protected:
  static int Next(int id) { return game::IdOf(game::Get(id, kSlot_next)); }
  double LinkAs(int point, std::initializer_list<double> args) {
    return game::Script(osl_Script_set_hek_next, Instance_Find(point), Self(), args);
  }
};

TEST_F(Chains, APointLinksToItsNearestPartnerStrictlyInsideTheReach) {
  int p = Place(kObject_obj_midden_rand, 0, 0);
  int older = Place(kObject_obj_midden_rand, 100, 0);
  int newer = Place(kObject_obj_midden_rand, -100, 0);
  int far = Place(kObject_obj_midden_rand, 0, 180);
  struct Case {
    const char* what;
    double reach;
    int newerNext;  // the newer candidate's own next
    int want;
  };
  for (Case c : {Case{"equal distances: the newer", 250, kNoone, newer},
                 Case{"a chooser of the point is passed over", 250, p, older},
                 Case{"exactly at the reach", 100, kNoone, kNoone}, Case{"just beyond it", 100.5, kNoone, newer}}) {
    SCOPED_TRACE(c.what);
    for (int id : {p, older, newer, far}) {
      game::Set(id, kSlot_next, kNoone);
      game::Set(id, kSlot_prev, kNoone);
    }
    game::Set(newer, kSlot_next, c.newerNext);
    LinkAs(p, {double(kObject_obj_midden_rand), c.reach});
    EXPECT_EQ(Next(p), c.want);
    if (c.want != kNoone) {
      EXPECT_EQ(game::Get(c.want, kSlot_prev), p);
      EXPECT_EQ(game::Get(p, kSlot_length), 100);
    }
  }
}

TEST_F(Chains, AnExactLinkPassesOverPointsOfDerivedKinds) {
  int p = Place(kObject_obj_midden_rand, 0, 0);
  int piece = Place(kObject_obj_hek, 0, 90);
  int wall = Place(kObject_obj_muur, 0, 20);
  LinkAs(p, {double(kObject_obj_hek), 250});
  EXPECT_EQ(Next(p), wall);
  LinkAs(p, {double(kObject_obj_hek), 250, 1});
  EXPECT_EQ(Next(p), piece);
}

TEST_F(Chains, EachNewPointRebuildsItsChainNewestFirst) {
  // In a row: the newest links to its nearest, which then cannot choose it
  // back and goes on to the next.
  int a = Place(kObject_obj_midden_rand, 0, 0);
  int b = Place(kObject_obj_midden_rand, 100, 0);
  int c = Place(kObject_obj_midden_rand, 300, 0);
  EXPECT_EQ(Next(c), b);
  EXPECT_EQ(Next(b), a);
  EXPECT_EQ(Next(a), kNoone);
  EXPECT_EQ(game::Get(b, kSlot_length), 100);
  EXPECT_EQ(game::Get(a, kSlot_prev), b);
  EXPECT_EQ(game::Get(c, kSlot_should_cull), 1);
}

TEST_F(Chains, ASquareOfEdgePointsClosesAndADestroyedPointLeavesItForTheWorldsAlarm) {
  int a = Place(kObject_obj_wereld_rand, 0, 0);
  int b = Place(kObject_obj_wereld_rand, 250, 0);
  int c = Place(kObject_obj_wereld_rand, 250, 250);
  int d = Place(kObject_obj_wereld_rand, 0, 250);
  EXPECT_EQ(Next(d), c);
  EXPECT_EQ(Next(c), b);
  EXPECT_EQ(Next(b), a);
  EXPECT_EQ(Next(a), d);
  Destroy(b);
  for (int id : {a, c, d}) {
    EXPECT_EQ(Next(id), kNoone);
    EXPECT_EQ(game::Get(id, kSlot_prev), kNoone);
  }
  QXRValue alarm;
  Variable_GetValue(world_, g_VAR_alarm.id, 1, &alarm);
  EXPECT_EQ(REAL_RValue_Ex(&alarm), 1);
  // The middle edge keeps its own chain and its own alarm.
  int m1 = Place(kObject_obj_midden_rand, 0, 0), m2 = Place(kObject_obj_midden_rand, 100, 0);
  EXPECT_EQ(Next(m2), m1);
  Destroy(m1);
  Variable_GetValue(world_, g_VAR_alarm.id, 2, &alarm);
  EXPECT_EQ(REAL_RValue_Ex(&alarm), 1);
  EXPECT_EQ(Next(m2), kNoone);
}

TEST_F(Chains, WallsAndIronFencesTakeTheirSeededLookInRange) {
  struct Case {
    int object;
    double leanMin, leanMax, heightMin, heightMax, radius;
  };
  for (Case c : {Case{kObject_obj_muur, 0, 2, 37, 45, 8}, Case{kObject_obj_ijzeren_hek, 2, 6, 150, 185, 5}}) {
    SCOPED_TRACE(c.object);
    std::vector<double> first;
    for (int run = 0; run < 2; ++run) {
      QXRValue ignored;
      game::CallBuiltin(Self(), Self(), ignored, g_FUNC_random_set_seed, {-300 + 40 * 5000});
      int id = Place(c.object, -300, 40);
      std::vector<double> look;
      for (int slot : {kSlot_xoff, kSlot_yoff, kSlot_height, kSlot_top_bar_t, kSlot_bottom_bar_t, kSlot_w})
        look.push_back(game::Get(id, slot));
      double lean = std::hypot(look[0], look[1]);
      EXPECT_GE(lean, c.leanMin - 1e-6);
      EXPECT_LE(lean, c.leanMax + 1e-6);
      EXPECT_GE(look[2], c.heightMin);
      EXPECT_LE(look[2], c.heightMax);
      EXPECT_EQ(game::Get(id, kSlot_radius), c.radius);
      if (c.object == kObject_obj_muur) {
        EXPECT_EQ(look[3], 1);
        EXPECT_EQ(look[4], 0);
        EXPECT_EQ(look[5], 16);
        EXPECT_EQ(game::Get(id, kSlot_should_cull), 1);
      } else {
        EXPECT_TRUE(look[3] >= 0.85 && look[3] <= 0.95);
        EXPECT_TRUE(look[4] >= 0.1 && look[4] <= 0.15);
        EXPECT_TRUE(look[5] >= 7 && look[5] <= 9);
      }
      if (run == 0)
        first = look;
      else
        EXPECT_EQ(look, first);
      Destroy(id);
    }
  }
}

TEST_F(Chains, AWallPointThatChoseADestroyedPointLetsItGoAtItsNextStep) {
  int a = Place(kObject_obj_muur, 0, 0);
  int m = Place(kObject_obj_muur, 100, 0);
  int b = Place(kObject_obj_muur, 200, 0);
  EXPECT_EQ(Next(b), m);
  EXPECT_EQ(Next(m), a);
  Destroy(m);
  // Rebuilt in the Destroy, while the dying point is still there.
  EXPECT_EQ(Next(b), m);
  DoAStep();
  EXPECT_EQ(Next(b), kNoone);
  EXPECT_EQ(Next(a), kNoone);
  // A fence piece stands at its top and lifts the end it leads to.
  int c = Place(kObject_obj_muur, 0, 100);
  DoAStep();
  EXPECT_EQ(Next(c), a);
  EXPECT_EQ(game::Get(c, kSlot_z), game::Get(c, kSlot_height));
  EXPECT_EQ(game::Get(c, kSlot_ander), a);
  EXPECT_EQ(game::Get(a, kSlot_z), game::Get(c, kSlot_height));
}

TEST_F(Chains, TheTallyAnswersOnlyForTheRecordedNamesItCounts) {
  QXRValue rope("rope"), one(1.0), textOne("1");
  game::SetValueAt(self_, kSlot_opgepakte_items, 0, rope);
  game::SetValueAt(self_, kSlot_opgepakte_items, 1, one);
  struct Case {
    double count;
    QXRValue* asked;
    double want;
  };
  QXRValue beam("beam");
  for (Case c : {Case{0, &rope, 0}, Case{1, &rope, 1}, Case{1, &one, 0}, Case{2, &one, 1}, Case{2, &textOne, 0},
                 Case{2, &beam, 0}}) {
    game::Set(self_, kSlot_opgepakt_count, c.count);
    QXRValue* args[] = {c.asked};
    QXRValue result;
    osl_Script_opgepakt(Self(), Self(), result, 1, args);
    EXPECT_EQ(REAL_RValue_Ex(&result), c.want) << c.count;
  }
}

}  // namespace
