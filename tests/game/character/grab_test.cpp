// grab_test.cpp -- the connection search for a held beam or roofing sheet
// and the grab stage: hands up and take, and on release start the craft, tie
// through the leading end, or let go; the jump button's standing jump.
#include <vector>

#include "tests/game/character/actions_room.h"

namespace {

using namespace gametest;

class Grab : public ActionsRoom {
 protected:
  // A beam of an object from a to b, both ends of that object (its leading
  // end at a, which holds the ropes at the given positions).
  static int Beam2(game::Vec3 a, game::Vec3 b, std::vector<double> ropes, int object = kObject_obj_balk) {
    int lead = Item(a.x, a.y, a.z, "beam", object);
    int end = Item(b.x, b.y, b.z, "beam", object);
    for (auto [id, other, leader] : {std::tuple{lead, end, 1}, {end, lead, 0}}) {
      game::Set(id, kSlot_is_capsule, 1);
      game::Set(id, kSlot_leader, leader);
      game::Set(id, kSlot_ander, other);
    }
    game::Set(lead, kSlot_touwen, static_cast<double>(ropes.size()));
    for (size_t i = 0; i < ropes.size(); ++i) game::SetAt(lead, kSlot_touw_t, static_cast<int>(i), ropes[i]);
    game::SetAt(lead, kSlot_touw_t, static_cast<int>(ropes.size()), 0);
    game::Set(lead, kSlot_golfplaat_points, 2);
    game::SetAt(lead, kSlot_golfplaat_t, 0, 0.33);
    game::SetAt(lead, kSlot_golfplaat_t, 1, 0.66);
    game::SetAt(lead, kSlot_golfplaat_point_occupied, 0, game::kNoone);
    game::SetAt(lead, kSlot_golfplaat_point_occupied, 1, game::kNoone);
    game::Set(lead, kSlot_vastgemaakt_count, 0);
    game::Set(lead, kSlot_my_gat, game::kNoone);
    return lead;
  }
  static int AnderOf(int id) { return static_cast<int>(game::Get(id, kSlot_ander)); }
  std::string Prompt() const { return game::Get(talkie_, kSlot_talking) > 0.5 ? TextOf(talkie_, kSlot_text) : ""; }
  // The step as the grab stage sees it: a release with a firm hold.
  void Release() {
    game::Set(man_, kSlot_grab_down, 0);
    StandIns().clear();
    LogicWithFreshBubble();
  }
};

TEST_F(Grab, AHeldBeamIsOfferedTheNearestRopeOfAnotherBeamWithinFifty) {
  // The held beam runs along x at y 0; its one rope sits at 0.5 (x 50).
  int held = Beam2({0, 0, 0}, {100, 0, 0}, {0.5});
  struct Case {
    const char* what;
    double gap;  // y of the other beam, whose rope at 0.5 lies right across
    bool offered;
  } cases[] = {
      {"49.9 apart", 49.9, true},
      {"50 apart", 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int other = Beam2({0, c.gap, 0}, {100, c.gap, 0}, {0.2, 0.5});
    Hold(AnderOf(held));  // held by the other end: the ropes are read from the leading end
    LogicWithFreshBubble();
    if (c.offered) {
      EXPECT_EQ(Prompt(), "release to connect");
      EXPECT_EQ(game::Get(talkie_, kSlot_target), other);
      EXPECT_DOUBLE_EQ(game::Get(talkie_, kSlot_target_t), 0.5);
      EXPECT_EQ(TextOf(man_, kSlot_talk_type), "connect");
      Release();
      std::vector<ScriptCall> ties = StandIns().CallsOf(kScript_connect_balken);
      ASSERT_EQ(ties.size(), 1u);
      EXPECT_EQ(ties[0].Num(0), held);  // the leading end, though the other end is held
      EXPECT_EQ(ties[0].Num(1), 0);
      EXPECT_EQ(ties[0].Num(2), other);
      EXPECT_EQ(ties[0].Num(3), 1);
      EXPECT_EQ(StandIns().Order(), (std::vector<int>{kScript_nearest_craftable, kScript_connect_balken,
                                                        kScript_man_let_go}));
    } else {
      EXPECT_EQ(Prompt(), "");
      Release();
      EXPECT_TRUE(StandIns().CallsOf(kScript_connect_balken).empty());
      EXPECT_EQ(StandIns().CallsOf(kScript_man_let_go).size(), 1u);
    }
    game::Set(other, kSlot_touwen, 0);  // out of the next row's way
  }
}

TEST_F(Grab, TheSearchSkipsItselfIgnoredBeamsAndDescendants) {
  int held = Beam2({0, 0, 0}, {100, 0, 0}, {0.5});
  Hold(held);
  enum Kind { kIgnoredByHeld, kIgnoresHeld, kEndIgnoresHeld, kSheetObject, kNoRopes, kHeldWithoutRopes };
  struct Case {
    const char* what;
    Kind kind;
  } cases[] = {
      {"a beam in the held end's ignore list", kIgnoredByHeld},
      {"a beam with the held end in its list", kIgnoresHeld},
      {"a beam whose other end lists the held end", kEndIgnoresHeld},
      {"a roofing sheet is not an exact beam", kSheetObject},
      {"a beam without ropes", kNoRopes},
      {"the held beam without ropes", kHeldWithoutRopes},
  };
  // Its own other end, a beam end too, carries a rope right on the held
  // rope: never offered.
  game::Set(AnderOf(held), kSlot_touwen, 1);
  game::SetAt(AnderOf(held), kSlot_touw_t, 0, 0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int other = Beam2({0, 10, 0}, {100, 10, 0}, {0.5}, c.kind == kSheetObject ? kObject_obj_golfplaat : kObject_obj_balk);
    auto list = [](int owner, int listed) {
      game::Set(owner, kSlot_ignore_list_length, 1);
      game::SetAt(owner, kSlot_ignore_list, 0, listed);
    };
    if (c.kind == kIgnoredByHeld) list(held, other);
    if (c.kind == kIgnoresHeld) list(other, held);
    if (c.kind == kEndIgnoresHeld) list(AnderOf(other), held);
    if (c.kind == kNoRopes) game::Set(other, kSlot_touwen, 0);
    game::Set(held, kSlot_touwen, c.kind == kHeldWithoutRopes ? 0 : 1);
    LogicWithFreshBubble();
    EXPECT_EQ(Prompt(), "");
    // Out of the next row's way.
    game::Set(other, kSlot_touwen, 0);
    for (int id : {held, other, AnderOf(other)}) game::Set(id, kSlot_ignore_list_length, 0);
  }
}

TEST_F(Grab, AHeldSheetIsOfferedOnlyAFreePointOfACrossBeamTiedTwice) {
  int sheet = Beam2({0, 0, 0}, {100, 0, 0}, {0.1}, kObject_obj_golfplaat);  // its rope at x 10
  Hold(sheet);
  int tied = Beam2({0, 20, 0}, {100, 20, 0}, {});  // points at x 33 and 66
  int first = Beam2({-23, 5, 0}, {77, 5, 0}, {});   // its point 0.33 lies right at the rope
  struct Case {
    const char* what;
    double ties;
    int hole;
    int occupied0;
    int want;
    double t;
  } cases[] = {
      {"tied once", 1, game::kNoone, game::kNoone, game::kNoone, 0},
      {"tied twice: the nearer free point", 2, game::kNoone, game::kNoone, first, 0.33},
      {"planted in a hole", 2, 1, game::kNoone, game::kNoone, 0},
      {"its near point taken: the other point is too far, the other beam's 0.33 wins", 2, game::kNoone, 1, tied, 0.33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int beam : {tied, first}) {
      game::Set(beam, kSlot_vastgemaakt_count, c.ties);
      game::Set(beam, kSlot_my_gat, c.hole == 1 ? beam : game::kNoone);
    }
    game::SetAt(first, kSlot_golfplaat_point_occupied, 0, c.occupied0 == 1 ? sheet : game::kNoone);
    LogicWithFreshBubble();
    if (c.want == game::kNoone) {
      EXPECT_EQ(Prompt(), "");
      continue;
    }
    EXPECT_EQ(Prompt(), "release to connect");
    EXPECT_EQ(game::Get(talkie_, kSlot_target), c.want);
    EXPECT_DOUBLE_EQ(game::Get(talkie_, kSlot_target_t), c.t);
  }
}

TEST_F(Grab, TheButtonDecidesBetweenTakingCraftingTyingAndLettingGo) {
  int stick = Item(120, 100, 0);
  int partner = Item(150, 100, 0, "stone");
  StandIns().AnswerValue(kScript_nearest_item, stick);
  StandIns().AnswerValue(kScript_nearest_craftable, partner);
  StandIns().Answer(kScript_check_craft, [this](const ScriptCall&) {
    for (auto [slot, v] : {std::pair{kSlot_res_craft_object, 40.0}, {kSlot_res_craft_script, 7.0},
                           {kSlot_res_craft_sound, 3.0}, {kSlot_res_craft_show_smoke, 1.0}})
      game::Set(man_, slot, v);
    SetText(man_, kSlot_res_craft_name, "campfire");
    return 1.0;
  });
  // A beam end to tie: held next to a roped beam.
  int beam = Beam2({110, 100, 0}, {210, 100, 0}, {0.5});
  Beam2({110, 110, 0}, {210, 110, 0}, {0.5});
  enum Held { kNothing, kStick, kCraftable, kBeam };
  struct Case {
    const char* what;
    Held held;
    double grab, forced, holdLerp;
    double handsUp;
    std::vector<int> calls;  // the other parts' scripts in order, after the searches
  } cases[] = {
      {"down, empty: hands up and take", kNothing, 1, 0, 0, 1, {kScript_man_pick_up}},
      {"down while forced to let go: hands stay down, nothing found", kNothing, 1, 1, 0, 0, {}},
      {"down while holding: keep holding", kStick, 1, 0, 1, 1, {}},
      {"up before the hold is firm: the release waits", kStick, 0, 0, 0.5, 0, {}},
      {"up: let go", kStick, 0, 0, 0.6, 0, {kScript_man_let_go}},
      {"up with a recipe: craft, then let go", kCraftable, 0, 0, 0.6, 0,
       {kScript_check_craft, kScript_start_craft, kScript_man_let_go}},
      {"up with a beam by a rope: tie, then let go", kBeam, 0, 0, 0.6, 0, {kScript_connect_balken, kScript_man_let_go}},
      {"up, empty: nothing", kNothing, 0, 0, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int item = c.held == kNothing ? game::kNoone : c.held == kBeam ? beam : stick;
    game::Set(stick, kSlot_craftable, c.held == kCraftable ? 1 : 0);
    Hold(item, c.holdLerp);
    game::Set(man_, kSlot_grab_down, c.grab);
    game::Set(man_, kSlot_forced_let_go, c.forced);
    StandIns().clear();
    LogicWithFreshBubble();
    EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_houd_handen_op), c.handsUp);
    // A button that is up ends a forced let-go.
    EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_forced_let_go), c.grab > 0.5 ? c.forced : 0);
    std::vector<int> calls;
    for (int s : StandIns().Order())
      if (s != kScript_nearest_item && s != kScript_nearest_craftable && s != kScript_opgepakt) calls.push_back(s);
    EXPECT_EQ(calls, c.calls);
    if (c.held == kCraftable) {
      ScriptCall craft = StandIns().CallsOf(kScript_start_craft)[0];
      std::vector<double> args;
      for (size_t i = 0; i < 6; ++i) args.push_back(craft.Num(i));
      EXPECT_EQ(args, (std::vector<double>{static_cast<double>(stick), static_cast<double>(partner), 40, 7, 3, 1}));
    }
    if (c.held == kNothing && c.grab > 0.5 && c.forced < 0.5) {
      EXPECT_EQ(StandIns().CallsOf(kScript_man_pick_up)[0].Num(0), stick);
    }
  }
}

TEST_F(Grab, TheJumpButtonCallsTheStandingJumpWhateverTheGrab) {
  for (double grab : {0.0, 1.0}) {
    SCOPED_TRACE(grab);
    game::Set(man_, kSlot_grab_down, grab);
    game::Set(man_, kSlot_jump_pressed, 1);
    StandIns().clear();
    Logic(man_);
    ASSERT_EQ(StandIns().CallsOf(kScript_man_jump).size(), 1u);
    EXPECT_EQ(StandIns().CallsOf(kScript_man_jump)[0].self, man_);
  }
  game::Set(man_, kSlot_jump_pressed, 0);
  StandIns().clear();
  Logic(man_);
  EXPECT_TRUE(StandIns().CallsOf(kScript_man_jump).empty());
}

}  // namespace
