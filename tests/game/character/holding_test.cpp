// holding_test.cpp -- taking hold, letting go and the standing jump with
// their counts, grips, sounds and tally; holding an item each step (the
// grip growing in, the hold point, shared beams, the strain sound, letting
// go when pulled away); and the free hands' poses.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/character/character_room.h"
#include "tests/game/sound_log.h"

namespace {

using namespace gametest;
using game::NodePos;
using game::Vec3;

// Common ground for the tests of holding: one player character whose slots the tests read and
// write directly. The helpers call a single script or event at a time, so a test sees just what
// that step changes.
class Holding : public CharacterRoom {
 protected:
  // The base room must exist before the player is made. The expected distances and grips below are
  // worked out from a body at (100, 100, 40). The ground flag is written by hand because many
  // tests call a script without first running a body step, and the standing jump refuses unless it
  // is 1.
  void SetUp() override {
    CharacterRoom::SetUp();
    MakePlayer(100, 100);
    Place(man_, {100, 100, 40});
    game::Set(man_, kSlot_on_ground, 1);
  }
  // A light item with the item protocol of its real Create, at p.
  static int Stick(Vec3 p, const char* name = "stick") {
    // The hold radius of 5 enters the expected carrying distance and the spread of the hands. The
    // name matters too: it picks the sounds and is what the tally stores.
    int stick = Make(kObject_obj_moveable, p.x, p.y);
    game::Set(stick, kSlot_z, p.z);
    game::Set(stick, kSlot_hold_radius, 5);
    game::Set(stick, kSlot_radius, 8);
    game::SetText(stick, kSlot_name, name);
    return stick;
  }
  // A beam end lying from a to b.
  static int LogEnd(Vec3 a, Vec3 b) {
    // The end at a is the one returned, and so the one taken hold of. The length slot is written
    // as 100 whatever the two points are, so callers must place a and b 100 apart or the slot
    // would disagree with the real beam.
    int end = Beam(a, b, 4);
    for (auto [slot, v] : {std::pair{kSlot_is_capsule, 1.0}, {kSlot_sleep_item, 1.0}, {kSlot_is_tool, 0.0},
                           {kSlot_hold_radius, 5.0}, {kSlot_length, 100.0}, {kSlot_pick_up_count, 0.0},
                           {kSlot_jump_met_capsule, 0.0}, {kSlot_prevent_jump, 0.0}, {kSlot_hold_z_angle, 0.0},
                           {kSlot_hold_side_angle, 0.0}, {kSlot_can_hold_while_held, 1.0}})
      game::Set(end, slot, v);
    game::SetText(end, kSlot_name, "log");
    game::SetText(end, kSlot_use_type, "hold up");
    game::SetText(end, kSlot_use_text, "");
    return end;
  }
  CInstance* I(int id) const { return Instance_Find(id); }
  // A neighbour at (x, y) with the body both characters share: its own
  // Create adds only its logic's state, so the shared Create runs for it
  // as that Create runs it.
  int Neighbour(double x, double y) {
    int neighbour = Make(kObject_buurman, x, y);
    QXOSL_event_object(I(neighbour), I(neighbour), kObject_man_parent, 0, 0);
    game::Set(neighbour, kSlot_camera, camera_);
    // Puts the head straight above the body, 40 up, the same spacing the pose test gives the
    // player.
    game::Set(HeadOf(neighbour), kSlot_z, game::Get(neighbour, kSlot_z) + 40);
    return neighbour;
  }
  void PickUp(int character, double target) { game::Script(osl_Script_man_pick_up, I(character), I(character), {target}); }
  void LetGo(int character) { game::Script(osl_Script_man_let_go, I(character), I(character), {}); }
  void Jump(int character) { game::Script(osl_Script_man_jump, I(character), I(character), {}); }
  // One holding step alone. No End Step runs, so speeds change but nothing here moves the item on;
  // tests use it to look at one step's effect.
  void Hold() { game::Script(osl_Script_man_hold_item, I(man_), I(man_), {}); }
  // One frame of the body and the item: the body step, then the End Steps.
  void Frame(int item) {
    // Event 3 with subtype 0 is Step and with subtype 2 is End Step. The order matters: the body
    // step sets speeds and hand targets before the End Steps run. Only the item passed in gets an
    // End Step, so the far end of a beam would stay behind. An id of zero or less, such as noone,
    // is skipped.
    QXOSL_event_object(I(man_), I(man_), kObject_man_parent, 3, 0);
    for (int id : {man_, head_}) QXOSL_event_object(I(id), I(id), id == man_ ? kObject_man_parent : kObject_obj_moveable, 3, 2);
    if (item > 0) QXOSL_event_object(I(item), I(item), kObject_obj_moveable, 3, 2);
  }
  double M(int slot) const { return game::Get(man_, slot); }
  static std::string Text(int id, int slot, int index = ARRAY_INDEX_NONE) {
    QXRValue v;
    game::GetValueAt(id, slot, index, &v);
    const char* s = QXGetString(&v, 0);
    // A std::string must not be built from a null pointer, so a value without text reads as empty.
    return s ? s : "";
  }
  // Several sounds can answer the same action, so tests accept a set of assets rather than one.
  static bool OneOf(const SoundRequest& s, std::vector<double> assets) {
    return std::find(assets.begin(), assets.end(), s.asset) != assets.end();
  }
};

TEST_F(Holding, TakingHoldRefusesNooneAndASecondItem) {
  int first = Stick({130, 100, 20}), second = Stick({140, 100, 20}, "other");
  SoundLog sounds;
  PickUp(man_, game::kNoone);
  EXPECT_EQ(M(kSlot_item), game::kNoone);
  EXPECT_TRUE(sounds.requests().empty());
  PickUp(man_, first);
  // Taking the first item made a sound of its own; it is dropped so that the last check hears only
  // the refused second attempt.
  sounds.clear();
  PickUp(man_, second);
  EXPECT_EQ(M(kSlot_item), first);
  EXPECT_EQ(game::Get(second, kSlot_pick_up_count), 0);
  EXPECT_TRUE(sounds.requests().empty());
  EXPECT_EQ(M(kSlot_opgepakt_count), 1);
}

// Each case starts from values that taking hold could not produce, so a slot left alone can be
// told from one that was written.
TEST_F(Holding, TakingHoldSetsTheGripByWhatIsTaken) {
  enum Kind { kItem, kBeamEnd, kCartHandle };
  struct Case {
    const char* what;
    Kind kind;
    double holdT;  // the grip along a two-ended item; 9 means left as it was
  } cases[] = {
      {"a plain item leaves the grip alone", kItem, 9},
      {"a beam end: where the body stands along it", kBeamEnd, 0.3},
      {"a handle of the cart: at the taken end", kCartHandle, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hands are emptied by writing the slot, since a second item would be refused and LetGo
    // would bring its own sound and resets.
    game::Set(man_, kSlot_item, game::kNoone);
    // 9 lies outside the 0 to 1 range of a grip along a beam, so it can only survive if nothing
    // wrote the slot.
    for (int slot : {kSlot_hold_t}) game::Set(man_, slot, 9);
    for (int i = 0; i < 2; ++i) game::SetAt(man_, kSlot_hand_t, i, 9);
    game::Set(man_, kSlot_hold_lerp, 0.7);
    game::Set(man_, kSlot_ooo_timer, 0);
    int item;
    if (c.kind == kItem) {
      item = Stick({130, 140, 40});
    } else {
      // The body at x 100 stands 30 past the end at x 70 of a beam 100 long, so the grip is 30 /
      // 100 = 0.3.
      item = LogEnd({70, 100, 40}, {170, 100, 40});
      if (c.kind == kCartHandle) {
        int cart = Node(kObject_obj_karretje, 170, 100, 40);
        // The cart takes the far end's place at the same spot, so the beam's geometry is unchanged
        // and the grip of 0 can only come from what the other end is.
        game::Set(item, kSlot_ander, cart);
      }
    }
    // Read before the pick-up, so the expected distance is from where the item lay at that moment.
    Vec3 at = NodePos(item);
    SoundLog sounds;
    PickUp(man_, item);
    EXPECT_EQ(M(kSlot_item), item);
    EXPECT_EQ(game::Get(item, kSlot_pick_up_count), 1);
    EXPECT_NEAR(M(kSlot_hold_t), c.holdT, 1e-9);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(game::GetAt(man_, kSlot_hand_t, i), c.holdT, 1e-9);
    // The distance runs to the taken end, not to the grip point. For the stick it is hypot(30, 40,
    // 0) = 50, for both beams hypot(30, 0, 0) = 30.
    EXPECT_NEAR(M(kSlot_hold_dist), std::hypot(at.x - 100, at.y - 100, at.z - 40), 1e-6);
    EXPECT_EQ(M(kSlot_hold_lerp), 0);
    EXPECT_EQ(M(kSlot_ooo_timer), 1.5);
    ASSERT_EQ(sounds.requests().size(), 1u);
    EXPECT_TRUE(OneOf(sounds.requests()[0], {56, 57, 58})) << sounds.requests()[0].asset;
    EXPECT_EQ(sounds.requests()[0].gain, 0.05);
    EXPECT_GE(sounds.requests()[0].pitch, 0.9);
    EXPECT_LE(sounds.requests()[0].pitch, 1.1);
  }
}

// Each case takes and releases once, so exactly two sounds are expected, the take first. Letting
// go also leaves the hands empty for the next case.
TEST_F(Holding, PickUpAndLetGoSoundByWhoHoldsWhat) {
  struct Case {
    const char* what;
    int who;  // the player character or another one
    const char* name;
    bool buriedTyre;
    std::vector<double> take, release;
  } cases[] = {
      {"the player and a stick", kObject_man, "stick", false, {56, 57, 58}, {59, 60}},
      {"another character and a stick", kObject_man_parent, "stick", false, {63, 66}, {62}},
      {"a tree's handle strains", kObject_man, "tree", false, {101, 102}, {103, 104}},
      {"a buried tyre strains", kObject_man_parent, "tyre", true, {101, 102}, {103, 104}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int who = c.who == kObject_man ? man_ : Character(kObject_man_parent, 300, 300);
    // The tyre is a bare node of its own object, so the slots the pick-up needs are filled in
    // below instead of by Stick.
    int item = c.buriedTyre ? Node(kObject_obj_autoband, 120, 100, 0) : Stick({120, 100, 0}, c.name);
    if (c.buriedTyre) {
      game::Set(item, kSlot_ingegraven, 1);
      game::Set(item, kSlot_is_capsule, 0);
      game::Set(item, kSlot_pick_up_count, 0);
      game::SetText(item, kSlot_name, c.name);
    }
    // An arbitrary mark: items that strain must reset the timer to 0, the others must leave 17
    // standing.
    game::Set(who, kSlot_ng_timer, 17);
    SoundLog sounds;
    PickUp(who, item);
    LetGo(who);
    ASSERT_EQ(sounds.requests().size(), 2u);
    EXPECT_TRUE(OneOf(sounds.requests()[0], c.take)) << sounds.requests()[0].asset;
    EXPECT_TRUE(OneOf(sounds.requests()[1], c.release)) << sounds.requests()[1].asset;
    EXPECT_EQ(game::Get(who, kSlot_ng_timer), c.take[0] == 101 ? 0 : 17);
  }
}

TEST_F(Holding, TheTallyKeepsNamesOfThePlayerAndOfAPlayerDrivenNeighbour) {
  struct Case {
    const char* what;
    const char* name;
    bool player;
    double cameraDrives;
    bool kept;
  } cases[] = {
      {"the player's stick", "stick", true, 1, true},
      {"an empty name never", "", true, 1, false},
      {"the computer neighbour keeps none", "stick", false, 1, false},
      {"a neighbour driven by player 2", "stick", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same setting of 1 keeps names for the player but not for the neighbour; at 0 the
    // neighbour's are kept as well.
    game::Set(camera_, kSlot_tamber_AI, c.cameraDrives);
    int who = man_;
    if (!c.player) {
      // A neighbour: a body of the neighbour's object given the protocol's
      // Create directly (its own Create adds its own logic's state).
      who = Neighbour(300, 300);
      game::Set(who, kSlot_opgepakt_count, 0);
    }
    game::Set(who, kSlot_item, game::kNoone);
    // The player's count carries over between cases, so the check is on the change. The old count
    // is also the index where the new name must land: with 0 before, the name goes to index 0 and
    // the count becomes 1.
    double before = game::Get(who, kSlot_opgepakt_count);
    PickUp(who, Stick({120, 100, 0}, c.name));
    EXPECT_EQ(game::Get(who, kSlot_opgepakt_count), before + (c.kept ? 1 : 0));
    if (c.kept) {
      EXPECT_EQ(Text(who, kSlot_opgepakte_items, static_cast<int>(before)), c.name);
    }
  }
}

TEST_F(Holding, LettingGoKeepsThirtyPercentAndEndsAnyShoulderRide) {
  int neighbour = Neighbour(300, 300);
  game::Set(man_, kSlot_buur, kObject_buurman);
  // Nothing held: nothing changes, the other character included.
  game::Set(neighbour, kSlot_op_schouders, 1);
  game::Set(neighbour, kSlot_van_schouders_afgesprongen, 0);
  LetGo(man_);
  EXPECT_EQ(game::Get(neighbour, kSlot_op_schouders), 1);
  EXPECT_EQ(game::Get(neighbour, kSlot_van_schouders_afgesprongen), 0);

  int tool = LogEnd({90, 100, 40}, {190, 100, 40});
  game::Set(tool, kSlot_is_tool, 1);
  game::Set(tool, kSlot_do_animation, 1);
  PickUp(man_, tool);
  // The speeds are set after the pick-up, so the expected ones follow from letting go alone: (2,
  // -1, 10) times 0.3 is (0.6, -0.3, 3).
  game::Set(tool, kSlot_hspd, 2);
  game::Set(tool, kSlot_vspd, -1);
  game::Set(tool, kSlot_zspd, 10);
  // Taking hold has just set the grip to 0, so it must be raised here for the reset by LetGo to
  // show.
  game::Set(man_, kSlot_hold_lerp, 0.8);
  LetGo(man_);
  ExpectVelocity(tool, {0.6, -0.3, 3});
  EXPECT_EQ(game::Get(tool, kSlot_pick_up_count), 0);
  EXPECT_EQ(game::Get(tool, kSlot_do_animation), 0);
  EXPECT_EQ(M(kSlot_hold_lerp), 0);
  EXPECT_EQ(M(kSlot_item), game::kNoone);
  // Letting go of a log puts the other character off the shoulders, riding
  // or not.
  EXPECT_EQ(game::Get(neighbour, kSlot_op_schouders), 0);
  EXPECT_EQ(game::Get(neighbour, kSlot_van_schouders_afgesprongen), 1);
}

// The other character ends up in the hands in all three cases; what differs is whether it counts
// as riding on the shoulders. While it rides, it is off the ground and its carrier cannot be
// picked up.
TEST_F(Holding, TakingTheOtherCharacterCarriesItWhenItsHandsAllow) {
  int neighbour = Neighbour(120, 100);
  game::Set(man_, kSlot_buur, kObject_buurman);
  struct Case {
    const char* what;
    double carriedHolds;  // the neighbour's item allows being held (1), not (0), or none (-1)
    bool carried;
  } cases[] = {
      {"empty-handed", -1, true},
      {"holding what it may hold while held", 1, true},
      {"holding what it may not", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int its = game::kNoone;
    if (c.carriedHolds >= 0) {
      its = Stick({400, 400, 0});
      game::Set(its, kSlot_can_hold_while_held, c.carriedHolds);
    }
    game::Set(neighbour, kSlot_item, its);
    // These three flags are put in the state of not being carried, so each change seen below comes
    // from this pick-up and not from the case before.
    game::Set(neighbour, kSlot_op_schouders, 0);
    game::Set(neighbour, kSlot_on_ground, 1);
    game::Set(man_, kSlot_can_be_picked_up, 1);
    PickUp(man_, neighbour);
    EXPECT_EQ(M(kSlot_item), neighbour);
    EXPECT_EQ(game::Get(neighbour, kSlot_op_schouders), c.carried);
    EXPECT_EQ(game::Get(neighbour, kSlot_on_ground), !c.carried);
    EXPECT_EQ(M(kSlot_can_be_picked_up), !c.carried);
    // Letting go must give the carrier back its own readiness to be picked up, also where no ride
    // had begun.
    LetGo(man_);
    EXPECT_EQ(game::Get(neighbour, kSlot_op_schouders), 0);
    EXPECT_EQ(M(kSlot_can_be_picked_up), 1);
  }
}

// An item in hand lowers the jump from 9 to 5 and riding gives 7. Refused jumps must leave speed,
// ground flag and sounds untouched.
TEST_F(Holding, TheStandingJumpGoesByLoadAndWhatTheItemAllows) {
  enum Held { kNothing, kStick, kLog, kJumpingLog, kAnimated, kPrevented };
  struct Case {
    const char* what;
    Held held;
    double onGround, riding;
    double zspd;  // -1: no jump
  } cases[] = {
      {"empty-handed from the ground", kNothing, 1, 0, 9},
      {"holding an item", kStick, 1, 0, 5},
      {"riding another's shoulders", kNothing, 1, 1, 7},
      {"in the air", kNothing, 0, 0, -1},
      {"ground flag not whole", kNothing, 0.99, 0, -1},
      {"a beam that allows no jump", kLog, 1, 0, -1},
      {"a beam that allows it", kJumpingLog, 1, 0, 5},
      {"a tool used by animation", kAnimated, 1, 0, -1},
      {"an item that prevents jumping", kPrevented, 1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::Set(man_, kSlot_item, game::kNoone);
    int item = game::kNoone;
    switch (c.held) {
      case kNothing: break;
      case kStick: item = Stick({120, 100, 0}); break;
      case kLog: item = LogEnd({120, 100, 0}, {220, 100, 0}); break;
      case kJumpingLog:
        item = LogEnd({120, 100, 0}, {220, 100, 0});
        game::Set(item, kSlot_jump_met_capsule, 1);
        break;
      case kAnimated:
        item = Stick({120, 100, 0});
        game::SetText(item, kSlot_use_type, "animation");
        break;
      case kPrevented:
        item = Stick({120, 100, 0});
        game::Set(item, kSlot_prevent_jump, 1);
        break;
    }
    // The slot is written directly instead of through PickUp, so the refusals and speeds depend on
    // the item's slots alone.
    game::Set(man_, kSlot_item, item);
    game::Set(man_, kSlot_on_ground, c.onGround);
    game::Set(man_, kSlot_op_schouders, c.riding);
    Stop();
    // A walking speed set after Stop has cleared the rest; a jump that overwrote it would fail the
    // check below.
    game::Set(man_, kSlot_hspd, 1.25);
    SoundLog sounds;
    Jump(man_);
    if (c.zspd < 0) {
      EXPECT_EQ(M(kSlot_zspd), 0);
      EXPECT_EQ(M(kSlot_on_ground), c.onGround);
      EXPECT_TRUE(sounds.requests().empty());
      continue;
    }
    EXPECT_EQ(M(kSlot_zspd), c.zspd);
    // Head and body are separate nodes with speeds of their own, so the jump has to lift both
    // equally.
    EXPECT_EQ(game::Get(head_, kSlot_zspd), c.zspd);
    EXPECT_EQ(M(kSlot_hspd), 1.25);  // straight up on top of the walk
    EXPECT_EQ(M(kSlot_on_ground), 0);
    ASSERT_EQ(sounds.requests().size(), 1u);
    EXPECT_EQ(sounds.requests()[0].asset, 12);
    EXPECT_NEAR(sounds.requests()[0].pitch, 0.8, 1e-12);
    EXPECT_EQ(sounds.requests()[0].gain, 0.15);
  }
}

// Each step works with the grip it finds and then lets it grow. The first step after taking hold
// thus works at grip 0: it slows the item but neither pulls it nor moves the hands.
TEST_F(Holding, TheGripGrowsInAndTheFirstStepOnlyDamps) {
  int stick = Stick({130, 100, 40});
  game::Set(stick, kSlot_hspd, 2);
  PickUp(man_, stick);
  double hand = game::GetAt(man_, kSlot_hand_x, 0);
  std::vector<double> grip;
  for (int step = 0; step < 3; ++step) {
    Hold();
    grip.push_back(M(kSlot_hold_lerp));
    if (step == 0) {
      EXPECT_EQ(game::GetAt(man_, kSlot_hand_x, 0), hand);  // springs and hands at stiffness 0
      EXPECT_NEAR(game::Get(stick, kSlot_hspd), 2 * 0.65, 1e-12);
    }
  }
  // Each step closes a tenth of the gap to 1: 0 + 0.1 = 0.1, then 0.1 + 0.09 = 0.19, then 0.19 +
  // 0.081 = 0.271.
  EXPECT_NEAR(grip[0], 0.1, 1e-12);
  EXPECT_NEAR(grip[1], 0.19, 1e-12);
  EXPECT_NEAR(grip[2], 0.271, 1e-12);
}

TEST_F(Holding, AStickIsCarriedAtTheHoldPointAndFallsWhenLetGo) {
  int stick = Stick({130, 100, 40});
  // The stick starts 30 away along +x while the body faces -y, so it has to be swung round to the
  // front, and the hold distance has to go from 30 to 35.
  game::Set(man_, kSlot_angle, 90);  // facing -y
  PickUp(man_, stick);
  // Whole frames are needed here, since the item must really move and settle; the tolerances below
  // allow for what swing is left.
  for (int frame = 0; frame < 90; ++frame) Frame(stick);
  // Held the target distance ahead of the navel (1.5 draw radii and the
  // hold radius), a little below it where the pull balances its gravity.
  EXPECT_NEAR(M(kSlot_hold_dist), 1.5 * 20 + 5, 1e-6);
  Vec3 navel = {M(kSlot_navel_x), M(kSlot_navel_y), M(kSlot_navel_z)};
  Vec3 at = NodePos(stick);
  EXPECT_NEAR(at.x, navel.x, 1.5);
  EXPECT_NEAR(at.y, navel.y - 35, 1.5);
  EXPECT_LT(at.z, navel.z);
  EXPECT_GT(at.z, navel.z - 2.5);
  EXPECT_EQ(game::Get(stick, kSlot_pick_up_angle), 90);
  // Both hands close on it, the hold radius to either side across the body.
  for (int i = 0; i < 2; ++i) {
    // The factor 2 * i - 1 gives -1 for hand 0 and +1 for hand 1. With side_x at -1, for example,
    // hand 0 belongs at at.x + 5 and hand 1 at at.x - 5.
    EXPECT_NEAR(game::GetAt(man_, kSlot_hand_x, i), at.x + (2 * i - 1) * 5 * M(kSlot_side_x), 1.5);
    int hand = static_cast<int>(game::GetAt(man_, kSlot_hand, i));
    EXPECT_NEAR(game::X(hand), game::GetAt(man_, kSlot_hand_x, i), 1e-4);
  }
  LetGo(man_);
  EXPECT_EQ(game::Get(stick, kSlot_pick_up_count), 0);
  double z = at.z;
  for (int frame = 0; frame < 10; ++frame) {
    Frame(stick);
    // Compared with the frame before, not with the start, so the stick must already sink in the
    // first frame after release.
    EXPECT_LT(game::Get(stick, kSlot_z), z);
    z = game::Get(stick, kSlot_z);
  }
}

TEST_F(Holding, AFlatSharedBeamTurnsItsHolderAlongIt) {
  // A beam lying flat from its held end towards +y (direction 270).
  int log = LogEnd({130, 100, 40}, {130, 200, 40});
  game::Set(man_, kSlot_angle, 0);
  PickUp(man_, log);
  // A single step at grip 0 is enough, so the turn does not wait for the grip to grow in. It takes
  // the short way, from 0 down to -90 rather than up to 270, and the angle is left at -45 without
  // being wrapped.
  Hold();
  EXPECT_NEAR(M(kSlot_angle), 0 - 90 * 0.5, 1e-3);  // half the turn to 270 in one step
}

TEST_F(Holding, AnItemPulledFarFromTheHandsIsLetGoOnce) {
  int stick = Stick({130, 100, 40});
  PickUp(man_, stick);
  // Written after PickUp, which resets it to 0; the hold is tested at full grip without running
  // the steps that build it up.
  game::Set(man_, kSlot_hold_lerp, 1);
  game::SetBuiltin(stick, g_VAR_x, 600);  // pinned far away
  SoundLog sounds;
  Hold();
  EXPECT_EQ(M(kSlot_item), game::kNoone);
  EXPECT_EQ(game::Get(stick, kSlot_pick_up_count), 0);
  ASSERT_EQ(sounds.requests().size(), 1u);  // both hands past the limit, one let-go
  EXPECT_TRUE(OneOf(sounds.requests()[0], {59, 60}));
}

TEST_F(Holding, HoldsThatDoNotComeLooseStrainEverySixtiethStep) {
  struct Case {
    const char* name;
    int strains;
  } cases[] = {{"tree", 2}, {"stick", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::Set(man_, kSlot_item, game::kNoone);
    int item = Stick({130, 100, 40}, c.name);
    PickUp(man_, item);
    SoundLog sounds;
    std::vector<int> at;
    // 125 steps reach past the 60th and the 120th but not the 180th, so exactly two strains fit.
    // Counted from 0, they fall on steps 59 and 119.
    for (int step = 0; step < 125; ++step) {
      size_t before = sounds.requests().size();
      // Putting x back before every step keeps the stick within reach, so it isn't let go, and
      // stops any drift along x.
      game::SetBuiltin(item, g_VAR_x, 130);  // stuck where it is
      Hold();
      if (sounds.requests().size() > before) at.push_back(step);
    }
    EXPECT_EQ(static_cast<int>(at.size()), c.strains);
    if (c.strains) {
      EXPECT_EQ(at, (std::vector<int>{59, 119}));
      EXPECT_TRUE(OneOf(sounds.requests()[0], {101, 102}));
    }
  }
}

TEST_F(Holding, AnItemMarkedTwoEndedWithoutItsOtherEndIsHeldAsOneNode) {
  int stick = Stick({130, 100, 40});
  game::Set(stick, kSlot_is_capsule, 1);
  game::Set(stick, kSlot_ander, game::kNoone);
  PickUp(man_, stick);
  // Several steps, because the first has grip 0 and would not let the springs act on the item at
  // all.
  for (int step = 0; step < 5; ++step) Hold();
  EXPECT_EQ(M(kSlot_item), stick);
  // A direction or length worked out from a missing end could give NaN or infinity, which would
  // then stay in the speeds and hand targets.
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) EXPECT_TRUE(std::isfinite(game::Get(stick, slot)));
  EXPECT_TRUE(std::isfinite(game::GetAt(man_, kSlot_hand_x, 0)));
}

TEST_F(Holding, TheItemsPromptShowsInTheSpeechBubble) {
  int stick = Stick({130, 100, 40});
  game::SetText(stick, kSlot_use_text, "eat");
  PickUp(man_, stick);
  int talkie = static_cast<int>(M(kSlot_my_talkie));
  // The bubble starts silent, so the 1 read at the end must come from the holding step.
  game::Set(talkie, kSlot_talking, 0);
  Hold();
  EXPECT_EQ(Text(talkie, kSlot_text), "eat");
  EXPECT_EQ(game::Get(talkie, kSlot_target), stick);
  EXPECT_EQ(game::Get(talkie, kSlot_target_t), 0);
  EXPECT_EQ(game::Get(talkie, kSlot_talking), 1);
}

class Hands : public Holding {
 protected:
  // The body step alone, on the ground.
  void BodyStep() { QXOSL_event_object(I(man_), I(man_), kObject_man_parent, 3, 0); }
  // Where the hand is meant to be, as kept in the character's arrays; the hand itself is a
  // separate node that is checked against it.
  Vec3 Target(int i) const {
    return {game::GetAt(man_, kSlot_hand_x, i), game::GetAt(man_, kSlot_hand_y, i), game::GetAt(man_, kSlot_hand_z, i)};
  }
  Vec3 Shoulder(int i) const {
    return {game::GetAt(man_, kSlot_schouder_x, i), game::GetAt(man_, kSlot_schouder_y, i),
            game::GetAt(man_, kSlot_schouder_z, i)};
  }
};

TEST_F(Hands, FreeHandsEaseTowardsTheirPose) {
  // Heading 0 with the head straight up: forward +x, side -y, up +z.
  struct Case {
    const char* what;
    double handsOut, holdUp, onGround;
    // Index 0 is on the +y side when the hands hang or hold up, but on the -y side of its shoulder
    // when they are held out.
    Vec3 offset[2];  // the pose's offset from each shoulder
    double ease;
  } cases[] = {
      {"standing still", 0, 0, 1, {{0, 12, -20}, {0, -12, -20}}, 0.5},
      {"in the air at rest: 2 behind", 0, 0, 0, {{-2, 12, -20}, {-2, -12, -20}}, 0.5},
      {"holding up", 0, 1, 1, {{0, 12, 20}, {0, -12, 20}}, 0.5},
      // 44 ahead, 5 degrees to either side, 10 below the shoulders.
      {"held out",
       1,
       0,
       1,
       {{44 * std::cos(5 * M_PI / 180), -44 * std::sin(5 * M_PI / 180), -10},
        {44 * std::cos(5 * M_PI / 180), 44 * std::sin(5 * M_PI / 180), -10}},
       0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(man_, {100, 100, 40});
    Stop();
    game::Set(man_, kSlot_angle, 0);
    game::Set(man_, kSlot_on_ground, c.onGround);
    // The height goes with the ground flag: at 200 the body is well clear of the level it stands
    // on in the other cases.
    game::Set(man_, kSlot_z, c.onGround ? 40 : 200);
    game::Set(head_, kSlot_z, game::Get(man_, kSlot_z) + 40);
    game::Set(man_, kSlot_houd_handen_op, c.handsOut);
    game::Set(man_, kSlot_hold_up, c.holdUp);
    // Starting the targets at 0 makes one step of easing equal to the pose times the ease. Held
    // out from a shoulder at x 100, for example, x becomes (100 + 43.83) * 0.4 = 57.53.
    for (int i = 0; i < 2; ++i)
      for (int slot : {kSlot_hand_x, kSlot_hand_y, kSlot_hand_z}) game::SetAt(man_, slot, i, 0);
    BodyStep();
    for (int i = 0; i < 2; ++i) {
      // The shoulders are read after the step, because that is where the step measured the pose
      // from.
      Vec3 s = Shoulder(i), t = Target(i);
      EXPECT_NEAR(t.x, (s.x + c.offset[i].x) * c.ease, 1e-4) << i;
      EXPECT_NEAR(t.y, (s.y + c.offset[i].y) * c.ease, 1e-4) << i;
      EXPECT_NEAR(t.z, (s.z + c.offset[i].z) * c.ease, 1e-4) << i;
      int hand = static_cast<int>(game::GetAt(man_, kSlot_hand, i));
      EXPECT_NEAR(game::Get(hand, kSlot_z), t.z, 1e-9);
    }
  }
}

// The reach is the smaller of the distance to the item and 44, so a near item is touched and not
// overshot.
TEST_F(Hands, TheNeighbourReachesForThePlayersItemNeverPastIt) {
  int neighbour = Neighbour(300, 100);
  struct Case {
    double itemX;
    double reach;
  } cases[] = {{270, 30}, {200, 44}};  // 30 away: exactly there; 100 away: 2.2 draw radii
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itemX);
    int item = Stick({c.itemX, 100, 0});
    // It is the player who holds the item; the neighbour's own hands are free and only aim at it.
    game::Set(man_, kSlot_item, item);
    game::Set(neighbour, kSlot_on_ground, 1);
    game::Set(neighbour, kSlot_houd_handen_op, 1);
    for (int i = 0; i < 2; ++i)
      for (int slot : {kSlot_hand_x, kSlot_hand_y, kSlot_hand_z}) game::SetAt(neighbour, slot, i, 0);
    QXOSL_event_object(I(neighbour), I(neighbour), kObject_man_parent, 3, 0);
    for (int i = 0; i < 2; ++i) {
      double s = 2 * i - 1;
      // The item lies towards -x, direction 180, and the hands aim 5 degrees to either side: 185
      // for hand 0 and 175 for hand 1. Both have the same cosine, so a reach of 30 gives a dx of
      // about -29.89 for each.
      double dx = c.reach * std::cos((180 - 5 * s) * M_PI / 180);
      EXPECT_NEAR(game::GetAt(neighbour, kSlot_hand_x, i), (game::GetAt(neighbour, kSlot_schouder_x, i) + dx) * 0.4,
                  1e-3);
    }
  }
}

}  // namespace
