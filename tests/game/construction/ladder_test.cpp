// ladder_test.cpp -- ladders made through their real Create chain: their
// weight and who may pick them up, the lift prompt on both ends, and the
// rails and rungs they draw with the rung positions the characters stand
// on.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "engine/platform/input_view.h"
#include "game/character/character.h"
#include "game/character/logic_stages.h"
#include "game/crafting/crafting.h"
#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"
#include "tests/game/kit/kit_draws.h"
#include "tests/support/fake_clock.h"

extern void osl_Object_obj_ladder_Step_0(CInstance* self, CInstance* other);
extern void osl_Object_obj_ladder_Draw_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;
using game::kNoone;

std::string Text(int id, int slot) {
  QXRValue v;
  game::GetValueAt(id, slot, ARRAY_INDEX_NONE, &v);
  return RValue_Kind(&v) == VALUE_STRING ? std::string(QXGetString(&v, 0)) : std::string("?");
}

class Ladders : public ConstructionRoom {
 protected:
  // A ladder as a craft leaves it: its length set right after Create and
  // its other end placed by the first step.
  int Crafted(double length) {
    int ladder = Make(kObject_obj_ladder, 0, 0);
    game::Set(ladder, kSlot_length, length);
    DoAStep();
    return ladder;
  }
  static void Step(int ladder) { osl_Object_obj_ladder_Step_0(Instance_Find(ladder), Instance_Find(ladder)); }
};

TEST_F(Ladders, ANewLadderIsATwoEndedItemNamedLadderWithPlaceholderPrompts) {
  int ladder = Make(kObject_obj_ladder, 0, 0);
  int ander = game::Ander(ladder);
  ASSERT_NE(ander, kNoone);
  for (int end : {ladder, ander}) {
    EXPECT_EQ(Text(end, kSlot_name), "ladder");
    EXPECT_EQ(game::Get(end, kSlot_radius), 15);
    EXPECT_EQ(game::Get(end, kSlot_hold_radius), 15);
    EXPECT_EQ(game::Get(end, kSlot_ground_z), -15);
    EXPECT_EQ(game::Get(end, kSlot_giveable), 0);
    EXPECT_EQ(game::Get(end, kSlot_craftable), 1);
    EXPECT_EQ(game::Get(end, kSlot_drop_sound), 24);
    EXPECT_EQ(game::Get(end, kSlot_pick_up_sound), 36);
  }
  EXPECT_EQ(Text(ladder, kSlot_use_text), "oomf");
  EXPECT_EQ(Text(ander, kSlot_use_text), "ooemf");
  EXPECT_EQ(game::Get(ladder, kSlot_length), 60);
  EXPECT_EQ(game::Get(ladder, kSlot_width), 30);
  EXPECT_EQ(game::Get(ladder, kSlot_springing_moveable), kNoone);
  EXPECT_EQ(game::Get(ladder, kSlot_nearest_lad), kNoone);
  double seed = game::Get(ladder, kSlot_random_int);
  EXPECT_GE(seed, 0);
  EXPECT_LT(seed, 360);
}

TEST_F(Ladders, ALadderWeighsAQuarterOfItsLengthOnEachEnd) {
  for (auto [length, mass] : {std::pair{80.0, 20.0}, {160.0, 40.0}}) {
    int ladder = Crafted(length);
    int ander = game::Ander(ladder);
    EXPECT_EQ(game::Get(ladder, kSlot_mass), mass) << length;
    EXPECT_EQ(game::Get(ander, kSlot_mass), mass) << length;
  }
}

TEST_F(Ladders, NeitherEndCanBePickedUpWhileThePlayerIsOffTheGround) {
  int ladder = Crafted(80);
  int man = Make(kObject_man, 500, 500);
  for (double onGround : {0.0, 1.0, 0.0}) {
    game::Set(man, kSlot_on_ground, onGround);
    Step(ladder);
    EXPECT_EQ(game::Get(ladder, kSlot_can_be_picked_up), onGround);
    EXPECT_EQ(game::Get(game::Ander(ladder), kSlot_can_be_picked_up), onGround);
  }
}

TEST_F(Ladders, BothEndsPromptToLiftUnlessThePlayerHoldsSomethingUp) {
  int ladder = Crafted(80);
  int man = Make(kObject_man, 500, 500);
  QXRValue label("z");
  game::SetValueAt(camera_, kSlot_use_button, 0, label);
  struct Case {
    double holdUp;
    const char* text;
  };
  for (Case c : {Case{0, "z to lift"}, Case{1, ""}, Case{0.4, "z to lift"}}) {
    game::Set(man, kSlot_hold_up, c.holdUp);
    Step(ladder);
    EXPECT_EQ(Text(ladder, kSlot_use_text), c.text) << c.holdUp;
    EXPECT_EQ(Text(game::Ander(ladder), kSlot_use_text), c.text) << c.holdUp;
  }
  // A label that is no text prompts with the bare words.
  QXRValue number(3.0);
  game::SetValueAt(camera_, kSlot_use_button, 0, number);
  game::Set(man, kSlot_hold_up, 0);
  Step(ladder);
  EXPECT_EQ(Text(ladder, kSlot_use_text), " to lift");
}

// A stand-in for the search of ladderable things: while installed it
// answers with the one target the test names.
class LadderableStandIn {
 public:
  explicit LadderableStandIn(int target) {
    Target() = target;
    CScript* script = Script_Data(game_ids::kScript_nearest_ladderable);
    if (!script) return;
    BindScript(entry_, "osl_Script_nearest_ladderable", &Answer);
    saved_ = script->m_pFunc;
    script->m_pFunc = &entry_;
  }
  ~LadderableStandIn() {
    if (CScript* script = Script_Data(game_ids::kScript_nearest_ladderable)) script->m_pFunc = saved_;
  }
  static int& Target() {
    static int target = kNoone;
    return target;
  }

 private:
  static QXRValue& Answer(CInstance*, CInstance*, QXRValue& result, int, QXRValue**) {
    result = static_cast<double>(Target());
    return result;
  }
  CompiledFunctionEntry entry_{};
  const CompiledFunctionEntry* saved_ = nullptr;
};

// A ladder of length 80 with the player standing beside its leader end, and
// a support at (100, 0) of radius 20 that the search offers. The player
// takes the ladder and lets go of it with its own pick-up and let-go
// scripts, keeping the grab key down while it holds it. The engine clock
// moves only as the game reads it, so the game's reseeding from the clock
// draws the same numbers in every run.
class LadderLeaning : public Ladders {
 protected:
  static constexpr int kGrabKey = 88;
  void SetUp() override {
    clock_.emplace();
    Ladders::SetUp();
    game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {20261217});
    ladder_ = Crafted(80);
    man_ = Make(kObject_man, 80, 45);
    support_ = StandIn(100, 0);
    game::Set(support_, kSlot_radius, 20);
    search_.emplace(support_);
  }
  void TearDown() override {
    if (grabbing_) InputView_FakeKeyUp(kGrabKey);
    search_.reset();
    Ladders::TearDown();
    clock_.reset();
  }
  // Steps once with the ladder's leader end at (80, 0, z) and its other end
  // at (0, 0, 0), still: held by the player (taken now if its hands are
  // empty) or let go by it before the step.
  void StepHolding(bool holding, double z) { StepHolding(holding, {80, 0, z}, {0, 0, 0}); }
  void StepHolding(bool holding, game::Vec3 leader, game::Vec3 other) {
    CInstance* man = Instance_Find(man_);
    int item = game::RefOf(man_, kSlot_item);
    if (holding && item == kNoone) game::Script(osl_Script_man_pick_up, man, man, {double(ladder_)});
    if (!holding && item != kNoone) game::Script(osl_Script_man_let_go, man, man, {});
    if (holding != grabbing_) {
      holding ? InputView_FakeKeyDown(kGrabKey) : InputView_FakeKeyUp(kGrabKey);
      grabbing_ = holding;
    }
    PlaceEnds(ladder_, leader, other);
    DoAStep();
  }
  void Lean(double z) {
    StepHolding(true, z);
    StepHolding(false, z);
  }
  bool Leaning() const { return game::Get(ladder_, kSlot_springing_moveable) != kNoone; }
  int ladder_ = kNoone, man_ = kNoone, support_ = kNoone;
  bool grabbing_ = false;
  std::optional<LadderableStandIn> search_;
  std::optional<testing_clock::FakeClock> clock_;
};

TEST_F(LadderLeaning, AHeldEndLooksForASupportOnlyAboveHeightThirty) {
  struct Case {
    double z;
    bool found;
  };
  for (Case c : {Case{30, false}, Case{31, true}, Case{100, true}}) {
    StepHolding(true, c.z);
    EXPECT_EQ(game::Get(ladder_, kSlot_held), ladder_);
    EXPECT_EQ(game::Get(ladder_, kSlot_nearest_lad), c.found ? support_ : kNoone) << c.z;
    if (!c.found) continue;
    // Beside the support, on the ladder's side, at the height held or 95 %
    // of the length.
    EXPECT_NEAR(game::Get(ladder_, kSlot_spring_target_x), 65, 1e-4) << c.z;
    EXPECT_NEAR(game::Get(ladder_, kSlot_spring_target_y), 0, 1e-4) << c.z;
    EXPECT_NEAR(game::Get(ladder_, kSlot_spring_target_z), std::fmin(c.z, 76), 1e-9) << c.z;
  }
  // Out of reach horizontally: nothing to lean on.
  StepHolding(true, {50, 0, 100}, {0, 0, 0});
  EXPECT_EQ(game::Get(ladder_, kSlot_nearest_lad), kNoone);
  // Held all along: no lean started.
  EXPECT_EQ(game::RefOf(man_, kSlot_item), ladder_);
  EXPECT_EQ(game::Get(ladder_, kSlot_pick_up_count), 1);
  EXPECT_FALSE(Leaning());
}

TEST_F(LadderLeaning, LetGoBesideASupportTheLadderLeansWithItsFootOnTheGround) {
  Lean(100);
  ASSERT_TRUE(Leaning());
  EXPECT_EQ(game::Get(ladder_, kSlot_springing_moveable), ladder_);
  EXPECT_EQ(game::Get(ladder_, kSlot_other_moveable), game::Ander(ladder_));
  EXPECT_EQ(game::Get(ladder_, kSlot_springing_target), support_);
  EXPECT_NEAR(game::Get(ladder_, kSlot_spring_target_z), 76, 1e-9);
  EXPECT_NEAR(game::Get(ladder_, kSlot_other_target_x), 100 - std::sqrt(80.0 * 80 - 76 * 76), 1e-4);
  EXPECT_NEAR(game::Get(ladder_, kSlot_other_target_y), 0, 1e-4);
  EXPECT_EQ(game::Get(ladder_, kSlot_other_target_z), 0);
  size_t leanSounds = 0;
  for (double asset : {90, 91, 92}) {
    for (const SoundRequest& r : SoundsOf(asset)) {
      EXPECT_EQ(r.gain, 0.2);
      EXPECT_GE(r.pitch, 0.9);
      EXPECT_LE(r.pitch, 1.1);
    }
    leanSounds += SoundsOf(asset).size();
  }
  EXPECT_EQ(leanSounds, 1u);
  EXPECT_EQ(game::Get(ladder_, kSlot_til_samen), 0);
  // It stays, its top drawn to the lean point.
  Steps(60);
  EXPECT_TRUE(Leaning());
  EXPECT_NEAR(game::X(ladder_), 65, 2);
  EXPECT_NEAR(game::Get(ladder_, kSlot_z), 76, 2);
}

TEST_F(LadderLeaning, TheLeanEndsWhenAnEndIsTakenOrTheSupportGoesOrMoves) {
  struct Case {
    const char* what;
    std::function<void(int ladder, int support)> act;
    bool stays;
  };
  const Case cases[] = {
      {"left alone", [](int, int) {}, true},
      {"support slow", [](int, int s) { game::Set(s, kSlot_hspd, 2.4); }, true},
      {"support fast", [](int, int s) { game::Set(s, kSlot_vspd, 3); }, false},
      {"other end taken", [](int l, int) { game::Set(game::Ander(l), kSlot_pick_up_count, 1); }, false},
      {"support destroyed", [this](int, int s) { Destroy(s); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!Exists(support_)) {
      support_ = StandIn(100, 0);
      game::Set(support_, kSlot_radius, 20);
      LadderableStandIn::Target() = support_;
    }
    game::Set(game::Ander(ladder_), kSlot_pick_up_count, 0);
    Lean(100);
    ASSERT_TRUE(Leaning());
    c.act(ladder_, support_);
    DoAStep();
    EXPECT_EQ(Leaning(), c.stays);
    if (!c.stays) {
      EXPECT_EQ(game::Get(ladder_, kSlot_springing_target), kNoone);
      EXPECT_EQ(game::Get(ladder_, kSlot_other_moveable), kNoone);
    }
    game::Set(support_, kSlot_hspd, 0);
    game::Set(support_, kSlot_vspd, 0);
    // Lifted again, the lean record is cleared before the next case.
    StepHolding(true, 100);
  }
}

TEST_F(LadderLeaning, LetGoWithNothingAtHandOrWithBothEndsOnOneSpotNoLeanStarts) {
  LadderableStandIn::Target() = kNoone;
  Lean(100);
  EXPECT_FALSE(Leaning());
  LadderableStandIn::Target() = support_;
  // Both ends over one point: no direction for the foot. Held there for a
  // few steps, the ends have settled on the spot when they are let go.
  for (int i = 0; i < 3; ++i) StepHolding(true, {80, 0, 100}, {80, 0, 20});
  StepHolding(false, {80, 0, 100}, {80, 0, 20});
  EXPECT_EQ(game::RefOf(man_, kSlot_item), kNoone);
  EXPECT_FALSE(Leaning());
  for (int end : {ladder_, game::Ander(ladder_)}) {
    EXPECT_TRUE(std::isfinite(game::X(end)));
    EXPECT_TRUE(std::isfinite(game::Get(end, kSlot_z)));
  }
}

// A beam standing in a hole at (80, 0), in front of the player, as the
// level's frame plants it, found by the game's own search of ladderable
// things.
class LadderOnABeam : public LadderLeaning {
 protected:
  void SetUp() override {
    LadderLeaning::SetUp();
    search_.reset();
    Destroy(support_);
    Place(kObject_obj_gat, 80, 0);
    Make(kObject_obj_gat_balk, 80, 0);
    beam_ = Newest(kObject_obj_balk);
    Steps(30);
  }
  // The ladder held on the side of the beam towards `side` degrees, its top
  // `reach` from the beam's axis at height z and its foot on the ground
  // below the ladder's far end.
  void HoldBeside(double side, double reach, double z, bool holding = true) {
    double c = std::cos(side * M_PI / 180), s = -std::sin(side * M_PI / 180);
    double out = reach + std::sqrt(std::fmax(400, 80.0 * 80 - z * z));
    StepHolding(holding, {80 + c * reach, s * reach, z}, {80 + c * out, s * out, 0});
  }
  int beam_ = kNoone;
};

TEST_F(LadderOnABeam, ItsTopRestsAgainstThePlantedBeamOnTheSideItCameFromAndACharacterClimbsIt) {
  ASSERT_NE(game::Get(beam_, kSlot_my_gat), kNoone);
  double r = game::Get(beam_, kSlot_radius) + 15;
  struct Case {
    double side, z;
  };
  for (Case c : {Case{0, 60}, Case{90, 40}, Case{135, 100}}) {
    SCOPED_TRACE(c.side);
    game::Vec3 foot = game::NodePos(beam_), top = game::NodePos(game::Ander(beam_));
    HoldBeside(c.side, 30, c.z);
    ASSERT_EQ(game::Get(ladder_, kSlot_nearest_lad), beam_);
    // Out from the beam's axis by the two radii, towards the ladder, at the
    // height held but never above 95 % of the ladder's length; the planted
    // beam sways by a little under a unit about its hole.
    double dx = std::cos(c.side * M_PI / 180), dy = -std::sin(c.side * M_PI / 180);
    double z = std::fmin(c.z, 76);
    EXPECT_NEAR(game::Get(ladder_, kSlot_spring_target_x), 80 + dx * r, 1.5);
    EXPECT_NEAR(game::Get(ladder_, kSlot_spring_target_y), dy * r, 1.5);
    EXPECT_NEAR(game::Get(ladder_, kSlot_spring_target_z), z, 1.5);
    EXPECT_NEAR(game::Get(ladder_, kSlot_target_t), (c.z - foot.z) / (top.z - foot.z), 0.01);
    HoldBeside(c.side, 30, c.z, false);
    ASSERT_TRUE(Leaning());
    EXPECT_EQ(game::Get(ladder_, kSlot_springing_target), beam_);
    // The foot is drawn out from the beam's own position along the ladder.
    double h = std::sqrt(80.0 * 80 - z * z);
    EXPECT_NEAR(game::Get(ladder_, kSlot_other_target_x), game::X(beam_) + dx * h, 1.5);
    EXPECT_NEAR(game::Get(ladder_, kSlot_other_target_y), game::Y(beam_) + dy * h, 1.5);
    Steps(60);
    ASSERT_TRUE(Leaning());
    EXPECT_NEAR(game::X(ladder_), 80 + dx * r, 2);
    EXPECT_NEAR(game::Y(ladder_), dy * r, 2);
    EXPECT_NEAR(game::Get(ladder_, kSlot_z), z, 2);
    if (c.side != 135) HoldBeside(c.side, 30, c.z);  // lifted off for the next side
  }
  // A falling character beside the leaning ladder's middle rung is caught on
  // it and held there while the lean holds. Nothing gives a ladder the front
  // axes the climbing step aims along, so it holds the climber at the rung.
  int rungs = static_cast<int>(game::Get(ladder_, kSlot_allowed_sta_t_count));
  ASSERT_EQ(rungs, 3);
  double t = game::GetAt(ladder_, kSlot_allowed_sta_t, 1);
  game::Vec3 rung = game::BeamPoint(ladder_, t);
  CInstance* man = Instance_Find(man_);
  game::SetBuiltin(man_, g_VAR_x, rung.x + 10);
  game::SetBuiltin(man_, g_VAR_y, rung.y);
  game::Set(man_, kSlot_z, rung.z + 5);
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(man_, slot, 0);
  game::Set(man_, kSlot_on_ground, 0);
  game::Set(man_, kSlot_klim_targ, kNoone);
  game::Set(man_, kSlot_van_ladder_afgesprongen, 0);
  game::Script(osl_Script_man_ga_op_ladder, man, man, {});
  ASSERT_EQ(game::Get(man_, kSlot_klim_targ), ladder_);
  double caught = game::Get(man_, kSlot_klim_t);
  for (int frame = 0; frame < 30; ++frame) {
    game::Script(osl_Script_man_klim_state, man, man, {});
    DoAStep();
  }
  EXPECT_EQ(game::Get(man_, kSlot_klim_targ), ladder_);
  EXPECT_EQ(game::Get(man_, kSlot_klim_t), caught);
  EXPECT_TRUE(Leaning());
  game::Vec3 held = game::BeamPoint(ladder_, std::round(caught / game::Get(ladder_, kSlot_tree_part)) * game::Get(ladder_, kSlot_tree_part));
  EXPECT_NEAR(game::X(man_), held.x, 8);
  EXPECT_NEAR(game::Get(man_, kSlot_z), held.z, 8);
  // Standing on the ladder and walking up it, the character steps from rung
  // to rung with the ladder's footsteps.
  game::Set(man_, kSlot_klim_targ, kNoone);
  for (int slot : {kSlot_staat_op, kSlot_stond_op}) game::Set(man_, slot, ladder_);
  game::Set(man_, kSlot_sta_t, 0.2);
  sounds_->clear();
  std::set<double> placed;  // where each stride put its foot
  game::Vec3 up = game::NodePos(ladder_), down = game::NodePos(game::Ander(ladder_));
  double d = std::hypot(up.x - down.x, up.y - down.y);
  for (int frame = 0; frame < 60; ++frame) {
    game::Set(man_, kSlot_hspd, game::Get(man_, kSlot_hspd) + (up.x - down.x) / d * 0.5);
    game::Set(man_, kSlot_vspd, game::Get(man_, kSlot_vspd) + (up.y - down.y) / d * 0.5);
    double stepping = game::Get(man_, kSlot_stap_index);
    DoAStep();
    ASSERT_EQ(game::Get(man_, kSlot_staat_op), ladder_) << frame;
    if (game::Get(man_, kSlot_stap_index) != stepping)
      placed.insert(game::GetAt(man_, kSlot_voet_t, static_cast<int>(stepping)));
  }
  EXPECT_FALSE(placed.empty());
  std::vector<double> rungAt;
  for (int i = 0; i < rungs; ++i) rungAt.push_back(game::GetAt(ladder_, kSlot_allowed_sta_t, i));
  for (double foot : placed) EXPECT_NE(std::find(rungAt.begin(), rungAt.end(), foot), rungAt.end()) << foot;
  int footsteps = 0;
  for (const SoundRequest& q : sounds_->requests()) {
    if (q.asset != 54 && q.asset != 55) continue;
    ++footsteps;
    EXPECT_EQ(q.gain, 0.1);
  }
  EXPECT_GT(footsteps, 0);
  EXPECT_TRUE(Leaning());
}

TEST_F(Ladders, OnlyALadderLongerThanEightyIsLiftedTogether) {
  for (auto [length, together] : {std::pair{80.0, 0.0}, {81.0, 1.0}, {160.0, 1.0}}) {
    int ladder = Crafted(length);
    DoAStep();
    EXPECT_EQ(game::Get(ladder, kSlot_til_samen), together) << length;
    EXPECT_EQ(game::Get(game::Ander(ladder), kSlot_til_samen), together) << length;
  }
}

class LadderDraws : public KitDraws {
 protected:
  int Ladder(double length, double seed) {
    int id = Make(kObject_obj_ladder, 0, 0);
    game::Set(id, kSlot_length, length);
    DoAStep();
    SetCamera(0, 0, 0, 0, 1, 1, 1);
    game::Set(id, kSlot_random_int, seed);
    for (auto [end, x] : {std::pair{id, 0.0}, {game::Ander(id), length}}) {
      game::SetBuiltin(end, g_VAR_x, x);
      game::SetBuiltin(end, g_VAR_y, 0);
      game::Set(end, kSlot_z, 0);
    }
    return id;
  }
  // The rung positions one Draw leaves.
  std::vector<double> Rungs(int ladder) {
    Drawn([&] { osl_Object_obj_ladder_Draw_0(Instance_Find(ladder), Instance_Find(ladder)); });
    std::vector<double> out;
    int n = static_cast<int>(game::Get(ladder, kSlot_allowed_sta_t_count));
    for (int i = 0; i < n; ++i) out.push_back(game::GetAt(ladder, kSlot_allowed_sta_t, i));
    return out;
  }
};

TEST_F(LadderDraws, RungsLieEveryEighteenUnitsWithASlantFixedPerLadder) {
  struct Case {
    double length;
    size_t rungs;
  };
  for (Case c : {Case{80, 3}, Case{160, 7}, Case{37, 1}, Case{36, 0}}) {
    SCOPED_TRACE(c.length);
    int ladder = Ladder(c.length, 17);
    std::vector<double> first = Rungs(ladder);
    ASSERT_EQ(first.size(), c.rungs);
    double t = 18 / c.length;
    EXPECT_DOUBLE_EQ(game::Get(ladder, kSlot_tree_part), t);
    for (size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(first[i], t * (i + 1), 0.1 * t + 1e-12) << i;
    EXPECT_EQ(Rungs(ladder), first);
    game::Set(ladder, kSlot_random_int, 200);
    if (c.rungs > 0) {
      EXPECT_NE(Rungs(ladder), first);
    }
  }
}

TEST_F(LadderDraws, ALadderFacesFromItsLeaderEndToItsOtherEnd) {
  int ladder = Ladder(80, 5);
  game::SetBuiltin(game::Ander(ladder), g_VAR_x, 0);
  game::SetBuiltin(game::Ander(ladder), g_VAR_y, -80);
  Rungs(ladder);
  EXPECT_NEAR(game::Get(ladder, kSlot_dir), 90, 1e-9);
}

TEST_F(LadderDraws, ALadderOfNoOrNegativeLengthDrawsItsRailsAndNoRungs) {
  for (double length : {0.0, -40.0}) {
    int ladder = Ladder(80, 5);
    game::Set(ladder, kSlot_length, length);
    std::vector<RecordedDraw> draws =
        Drawn([&] { osl_Object_obj_ladder_Draw_0(Instance_Find(ladder), Instance_Find(ladder)); });
    EXPECT_FALSE(draws.empty()) << length;
    EXPECT_EQ(game::Get(ladder, kSlot_allowed_sta_t_count), 0) << length;
  }
}

}  // namespace
