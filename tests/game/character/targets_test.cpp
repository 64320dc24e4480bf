// targets_test.cpp -- the character logic's targeting stage: the grab search
// one radius ahead, the X-button hint, the recipe flag and the prompts in the
// speech bubble with the order in which they win.
#include <cmath>
#include <vector>

#include "tests/game/character/actions_room.h"

namespace {

using namespace gametest;

class Targets : public ActionsRoom {
 protected:
  // The grab search as the game's own answers it for these candidates: the
  // nearest within reach of the search point.
  void NearestOf(std::vector<int> candidates) {
    // The candidate list is captured by value because the answer runs later, inside Logic, after
    // this method has returned. Positions are read at that moment, so items may move in between.
    StandIns().Answer(kScript_nearest_item, [candidates](const ScriptCall& c) {
      // Starting from the squared reach with a strict comparison leaves out an item exactly at the
      // reach, gives a tie to the one listed first, and yields game::kNoone when nothing is
      // closer.
      double best = c.Num(3) * c.Num(3);
      double found = game::kNoone;
      for (int id : candidates) {
        double dx = game::X(id) - c.Num(0), dy = game::Y(id) - c.Num(1), dz = game::Get(id, kSlot_z) - c.Num(2);
        double d = dx * dx + dy * dy + dz * dz;
        if (d < best) {
          best = d;
          found = id;
        }
      }
      return found;
    });
  }
  double Bubble(int slot) const { return game::Get(talkie_, slot); }
  int Hints() const { return static_cast<int>(Count(kObject_obj_xje)); }
};

TEST_F(Targets, TheGrabSearchLooksOneRadiusAheadAndReachesThreeRadii) {
  // Radius 16: the search point lies 16 ahead and reaches 48.
  int west = Item(60, 100, 0), east = Item(130, 100, 0), north = Item(100, 55, 0);
  // Facing east the search point is (116, 100): east is 14 away in plan, west 56 and so beyond 48.
  // Facing south it is (100, 116): north is 61 away, and east at 34 beats west at 43.
  NearestOf({west, east, north});
  game::Set(man_, kSlot_grab_down, 1);
  struct Case {
    const char* what;
    double angle;
    bool forced;
    int want;
  } cases[] = {
      {"facing east: the item behind is out of reach", 0, false, east},
      {"facing west", 180, false, west},
      {"facing north (screen up)", 90, false, north},
      {"facing south: north is out of reach", 270, false, east},
      {"a forced let-go searches nothing", 0, true, game::kNoone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandIns().clear();
    game::Set(man_, kSlot_angle, c.angle);
    game::Set(man_, kSlot_forced_let_go, c.forced ? 1 : 0);
    Logic(man_);
    std::vector<ScriptCall> searches = StandIns().CallsOf(kScript_nearest_item);
    std::vector<ScriptCall> pickUps = StandIns().CallsOf(kScript_man_pick_up);
    if (c.want == game::kNoone) {
      // The grab button is still down and an item is in reach here, so the forced let-go must stop
      // the search itself and not just the pick-up.
      EXPECT_TRUE(searches.empty());
      EXPECT_TRUE(pickUps.empty());
      continue;
    }
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_NEAR(searches[0].Num(0), 100 + 16 * std::cos(c.angle * M_PI / 180), 1e-4);
    // The sine is subtracted because y grows down the screen: at 90 degrees the point is (100,
    // 84).
    EXPECT_NEAR(searches[0].Num(1), 100 - 16 * std::sin(c.angle * M_PI / 180), 1e-4);
    EXPECT_DOUBLE_EQ(searches[0].Num(2), game::Get(man_, kSlot_z));
    EXPECT_DOUBLE_EQ(searches[0].Num(3), 48);
    ASSERT_EQ(pickUps.size(), 1u);
    EXPECT_EQ(pickUps[0].Num(0), c.want);
    EXPECT_EQ(pickUps[0].self, man_);
  }
}

TEST_F(Targets, TheHintFloatsOnceOverAKindNotPickedUpYet) {
  int stick = Item(120, 100, 7, "stick");
  NearestOf({stick});
  Logic(man_);
  ASSERT_EQ(Hints(), 1);
  int hint = FirstOf(kObject_obj_xje);
  EXPECT_DOUBLE_EQ(game::X(hint), 120);
  EXPECT_DOUBLE_EQ(game::Y(hint), 100);
  EXPECT_DOUBLE_EQ(game::Get(hint, kSlot_z), 7);
  EXPECT_EQ(TextOf(hint, kSlot_target_name), "stick");
  // Counted before the second step below, so this is the one lookup made by the step that created
  // the hint.
  ASSERT_EQ(StandIns().CallsOf(kScript_opgepakt).size(), 1u);
  EXPECT_EQ(StandIns().CallsOf(kScript_opgepakt)[0].Text(0), "stick");
  // At most one hint at a time; the empty hand shows no prompt.
  Logic(man_);
  EXPECT_EQ(Hints(), 1);
  EXPECT_DOUBLE_EQ(Bubble(kSlot_talking), 0);
  EXPECT_EQ(TextOf(man_, kSlot_talk_type), "");
}

TEST_F(Targets, NoHintForAnEmptyNameAKnownKindOrTheNeighbour) {
  struct Case {
    const char* what;
    const char* name;
    double pickedUp;
    bool neighbour;
  } cases[] = {
      {"an empty name", "", 0, false},
      {"a kind already picked up", "stick", 1, false},
      {"the neighbour's search", "stick", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int item = Item(120, 100, 0, c.name);
    // Items of earlier rows stay in the room at the same spot; naming just the new one keeps them
    // out of the search.
    NearestOf({item});
    StandIns().AnswerValue(kScript_opgepakt, c.pickedUp);
    int who = c.neighbour ? Neighbour(300, 100) : man_;
    Logic(who);
    EXPECT_EQ(Hints(), 0);
    // Shows that the step did search, so the absence of a hint is not simply a step that skipped
    // this stage.
    EXPECT_FALSE(StandIns().CallsOf(kScript_nearest_item).empty());
    // Without this, a search recorded in one row would satisfy the check above in the next.
    StandIns().clear();
  }
}

TEST_F(Targets, ThePromptsWinInTheirOrderAndLastOneStep) {
  int partner = Item(140, 100, 0, "stone");
  int beam = Item(300, 100, 0, "beam", kObject_obj_balk);
  game::Set(beam, kSlot_is_capsule, 1);
  int pole = Item(300, 300, 0, "post");  // a one-ended thing to lean on
  int ladder = Item(110, 100, 40, "ladder", kObject_obj_ladder);
  int ladderTop = Item(110, 100, 90, "ladder");
  game::Set(ladder, kSlot_is_capsule, 1);
  game::Set(ladder, kSlot_leader, 1);
  game::Set(ladder, kSlot_ander, ladderTop);
  game::Set(ladderTop, kSlot_is_capsule, 1);
  game::Set(ladderTop, kSlot_leader, 0);
  game::Set(ladderTop, kSlot_ander, ladder);
  // The character holds the trailing end, while the lean target and its place 0.4 are stored on
  // the leading end, so the logic has to cross over to the other end to find them.
  game::Set(ladder, kSlot_held, ladderTop);
  game::Set(ladder, kSlot_target_t, 0.4);
  int rope = Item(110, 100, 30, "rope");
  int wool = Item(110, 100, 30, "wool", kObject_obj_wol);
  game::Set(wool, kSlot_target_balk_t, 0.7);
  int log = Item(120, 100, 30, "log");
  StandIns().AnswerValue(kScript_nearest_craftable, partner);
  // The lookup passes the recipe's name back by writing it on the character, and that name becomes
  // the prompt text.
  StandIns().Answer(kScript_check_craft, [this](const ScriptCall&) {
    SetText(man_, kSlot_res_craft_name, "campfire");
    return 1.0;
  });
  struct Case {
    // In the row where wool wins, the item is craftable too: the recipe is still looked up once
    // and names "campfire", but the bubble must end up with "add rope".
    const char* what;
    int item;
    double craftable;
    int ropeTo, leanOn, woolOn;
    const char* text;  // nullptr: no prompt
    int target;
    double targetT, zOffset;
    const char* kind;
  } cases[] = {
      {"rope end next to a tie point", rope, 0, beam, 0, 0, "attach rope", beam, 0.77, 0, "rope"},
      {"rope end with nothing to tie to", rope, 0, 0, 0, 0, nullptr, 0, 0.77, 0, ""},
      {"craftable item next to its partner", log, 1, 0, 0, 0, "campfire", partner, 0.5, 0, "craft"},
      {"an item that is not craftable", log, 0, 0, 0, 0, nullptr, 0, 0.77, 0, ""},
      {"ladder leaning on a beam", ladderTop, 0, 0, beam, 0, "place ladder", beam, 0.4, 0, "ladder"},
      {"ladder leaning on a post", ladderTop, 0, 0, pole, 0, "place ladder", pole, 0.77, 90 - 30, "ladder"},
      {"ladder leaning on nothing", ladderTop, 0, 0, 0, 0, nullptr, 0, 0.77, 0, ""},
      {"wool tuft by a beam wins over the craft prompt", wool, 1, 0, 0, beam, "add rope", beam, 0.7, 0, "addrope"},
      {"wool tuft by nothing", wool, 0, 0, 0, 0, nullptr, 0, 0.77, 0, ""},
  };
  auto ref = [](int id) { return id ? id : game::kNoone; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandIns().clear();
    // All three targets are rewritten for each row, since one left from an earlier row could raise
    // a prompt of its own.
    game::Set(rope, kSlot_closest_ropeable, ref(c.ropeTo));
    game::Set(ladder, kSlot_nearest_lad, ref(c.leanOn));
    game::Set(wool, kSlot_target_balk, ref(c.woolOn));
    game::Set(c.item, kSlot_craftable, c.craftable);
    Hold(c.item);
    // These are marker values. The place 0.77 must survive wherever no prompt sets one, as with
    // the rope or the one-ended post, while the offset 5 must be gone after each step, even one
    // without a prompt.
    game::Set(talkie_, kSlot_target_t, 0.77);
    game::Set(talkie_, kSlot_target_z_offset, 5);
    // Both ladder rows expect the same text, so a leftover from the first would hide a missing
    // prompt in the second.
    SetText(talkie_, kSlot_text, "");
    LogicWithFreshBubble();
    EXPECT_EQ(TextOf(man_, kSlot_talk_type), c.kind);
    EXPECT_DOUBLE_EQ(Bubble(kSlot_target_t), c.targetT);
    EXPECT_DOUBLE_EQ(Bubble(kSlot_target_z_offset), c.zOffset);
    // The recipe is looked up only for a craftable item, never for a rope end.
    EXPECT_EQ(StandIns().CallsOf(kScript_check_craft).size(), c.craftable > 0.5 ? 1u : 0u);
    // The partner search also runs for items that are not craftable; the craftable flag gates just
    // the recipe lookup after it.
    EXPECT_EQ(StandIns().CallsOf(kScript_nearest_craftable).size(), c.item == rope ? 0u : 1u);
    if (!c.text) {
      EXPECT_DOUBLE_EQ(Bubble(kSlot_talking), 0);
      continue;
    }
    EXPECT_DOUBLE_EQ(Bubble(kSlot_talking), 1);
    EXPECT_EQ(TextOf(talkie_, kSlot_text), c.text);
    EXPECT_EQ(Bubble(kSlot_target), c.target);
  }
}

TEST_F(Targets, TheRecipeIsLookedUpForTheHeldItemAndItsPartnerWithTheCharacterAsCaller) {
  int log = Item(120, 100, 30, "log"), stone = Item(150, 100, 0, "stone");
  game::Set(log, kSlot_craftable, 1);
  Hold(log);
  StandIns().AnswerValue(kScript_nearest_craftable, stone);
  StandIns().AnswerValue(kScript_check_craft, 0);
  Logic(man_);
  std::vector<ScriptCall> search = StandIns().CallsOf(kScript_nearest_craftable);
  ASSERT_EQ(search.size(), 1u);
  // The search starts from the held log at x 120 and height 30, not from the character at x 100.
  EXPECT_DOUBLE_EQ(search[0].Num(0), 120);
  EXPECT_DOUBLE_EQ(search[0].Num(2), 30);
  EXPECT_EQ(search[0].Num(3), log);
  EXPECT_DOUBLE_EQ(search[0].Num(4), 80);
  std::vector<ScriptCall> lookup = StandIns().CallsOf(kScript_check_craft);
  ASSERT_EQ(lookup.size(), 1u);
  // The caller matters because the lookup leaves the recipe's name on it.
  EXPECT_EQ(lookup[0].self, man_);
  EXPECT_EQ(lookup[0].Num(0), log);
  EXPECT_EQ(lookup[0].Num(1), stone);
  // The prompt shows whatever the lookup answered; the flag follows it, so
  // the release that follows lets go without a craft.
  EXPECT_EQ(TextOf(man_, kSlot_talk_type), "craft");
  EXPECT_TRUE(StandIns().CallsOf(kScript_start_craft).empty());
  EXPECT_EQ(StandIns().CallsOf(kScript_man_let_go).size(), 1u);
}

}  // namespace
