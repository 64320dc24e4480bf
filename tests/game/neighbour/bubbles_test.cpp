// bubbles_test.cpp -- the speech bubble typing its owner's prompt out a
// character a frame with blips, restarting for a new target, hiding for a
// gone target or a player without control, its anchor and its two styles;
// and the thought bubble's timer and easing.
#include "tests/game/neighbour/neighbour_room.h"

namespace {

using namespace gametest;

// Drives the player's speech bubble by hand: Say plays the owner's part of a step and Draw fires
// the bubble's draw event directly, so the typing moves on only when a test calls Draw.
class SpeechBubble : public NeighbourRoom {
 protected:
  void SetUp() override {
    NeighbourRoom::SetUp();
    // The bubble is reached through the player's own slot, so the base SetUp has to run first.
    talkie_ = static_cast<int>(game::Get(man_, kSlot_my_talkie));
    game::Set(camera_, kSlot_aspect_zoom, 1);
    game::Set(camera_, kSlot_text_scale, 1);
  }
  // The owner's part of a step: the prompt and its target, talking.
  void Say(const char* text, int target) const {
    game::SetText(talkie_, kSlot_text, text);
    game::Set(talkie_, kSlot_target, target);
    game::Set(talkie_, kSlot_talking, 1);
  }
  void Draw() const {
    CInstance* t = Instance_Find(talkie_);
    osl_Object_talkie_Draw_73(t, t);
  }
  // The texts of the frame's text_draw calls.
  static std::vector<std::string> Shown(const ScriptLog& log) {
    std::vector<std::string> out;
    for (const LoggedCall& c : log.Of(kScript_text_draw)) out.push_back(c.texts[2]);
    return out;
  }
  int talkie_ = -1;
};

// The text shown runs a frame behind the blips: frame 0 draws nothing yet sounds for the a, frame
// 1 draws "a " and sounds for the b, and frame 2 is the first to draw "a b". The space costs no
// frame and no blip of its own.
TEST_F(SpeechBubble, ALetterASpaceAndALetterTypeOverThreeFramesWithTwoBlips) {
  std::vector<std::string> frames;
  int blips = 0;
  for (int frame = 0; frame < 4; ++frame) {
    // A new log each pass holds one frame's calls, which is what lets the size check below expect
    // exactly two texts.
    ScriptLog log({kScript_text_draw, kScript_sound, kScript_sprite_screen});
    Say("a b", man_);
    Draw();
    std::vector<std::string> shown = Shown(log);
    ASSERT_EQ(shown.size(), 2u);  // dark, then light
    EXPECT_EQ(shown[0], shown[1]);
    frames.push_back(shown[0]);
    for (const LoggedCall& blip : log.Of(kScript_sound)) {
      ++blips;
      EXPECT_TRUE(blip.numbers[0] == 72 || blip.numbers[0] == 73 || blip.numbers[0] == 74);
      EXPECT_GE(blip.numbers[1], 0.9);
      EXPECT_LE(blip.numbers[1], 1.1);
      EXPECT_EQ(blip.numbers[2], 0.1);
      EXPECT_EQ(blip.numbers[3], 0);
    }
    if (frame == 1) { EXPECT_EQ(blips, 2); }
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"", "a ", "a b", "a b"}));
  EXPECT_EQ(blips, 2);
}

TEST_F(SpeechBubble, ATextWithoutSpacesTakesAFrameAndABlipPerCharacterAndANewTargetRestarts) {
  ScriptLog log({kScript_text_draw, kScript_sound, kScript_sprite_screen});
  // Eight frames outlast the five letters: the last three add no blip, and the counter rests at 6,
  // one past the text's length.
  for (int frame = 0; frame < 8; ++frame) {
    Say("hello", man_);
    Draw();
  }
  EXPECT_EQ(log.Count(kScript_sound), 5);
  EXPECT_EQ(game::Get(talkie_, kSlot_t), 6);
  int apple = Item(kObject_obj_apple, 50, 50);
  // The text stays the same and only the target differs, so the restart can come from nothing but
  // the new target.
  Say("hello", apple);
  // Cleared so that entry 0 and the blip count belong to the restarted frame alone.
  log.clear();
  Draw();
  EXPECT_EQ(Shown(log)[0], "");
  EXPECT_EQ(game::Get(talkie_, kSlot_t), 2);
  EXPECT_EQ(log.Count(kScript_sound), 1);
}

TEST_F(SpeechBubble, ItEmptiesWhenTheOwnerStopsTalkingOrThePlayerLosesControl) {
  struct Case {
    const char* what;
    double talking, controlled;
  } cases[] = {{"not talking", 0, 1}, {"menu took control", 1, 0}, {"talking 0.7 is not at least 1", 0.7, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Say("hello", man_);
    game::Set(man_, kSlot_controlled, 1);
    // Two draws bring the counter above 0 first, so the 0 checked after the third draw shows a
    // real reset.
    Draw();
    Draw();
    game::Set(talkie_, kSlot_talking, c.talking);
    game::Set(man_, kSlot_controlled, c.controlled);
    Draw();
    EXPECT_EQ(game::neighbour::Text(talkie_, kSlot_text), "");
    EXPECT_EQ(game::Get(talkie_, kSlot_t), 0);
  }
  // The neighbour's bubble empties with the player's control too.
  int theirs = static_cast<int>(N(kSlot_my_talkie));
  game::SetText(theirs, kSlot_text, "hi");
  game::Set(theirs, kSlot_talking, 1);
  game::Set(man_, kSlot_controlled, 0);
  CInstance* t = Instance_Find(theirs);
  osl_Object_talkie_Draw_73(t, t);
  EXPECT_EQ(game::neighbour::Text(theirs, kSlot_text), "");
}

TEST_F(SpeechBubble, AGoneTargetHidesItAndATwoNodeTargetWithoutItsOtherNodeIsOffScreen) {
  int apple = Item(kObject_obj_apple, 50, 50);
  Say("pick", apple);
  // Runs the destroy with the apple as self. It takes no arguments, so the count is 0 and the
  // array only supplies a pointer to pass.
  game::With(B(), B(), apple, [](CInstance* s, CInstance* o) {
    QXRValue* none[1] = {nullptr};
    QXOSL_instance_destroy(s, o, 0, none);
  });
  ScriptLog log({kScript_text_draw, kScript_sound, kScript_sprite_screen});
  Draw();
  EXPECT_EQ(game::Get(talkie_, kSlot_target), -4);
  EXPECT_TRUE(log.calls().empty());
  int beam = Beam({10, 0, 0}, {60, 0, 0});
  int end = static_cast<int>(game::Get(beam, kSlot_ander));
  game::Set(beam, kSlot_is_capsule, 1);
  game::Set(talkie_, kSlot_target_t, 0.5);
  Say("hold", beam);
  Draw();
  // With both nodes alive the bubble must stand somewhere other than -1000; only then does the
  // same check after the destroy prove that the lost node sent it there.
  EXPECT_NE(game::X(talkie_), -1000);
  game::With(B(), B(), end, [](CInstance* s, CInstance* o) {
    QXRValue* none[1] = {nullptr};
    QXOSL_instance_destroy(s, o, 0, none);
  });
  Draw();
  EXPECT_EQ(game::X(talkie_), -1000);
}

TEST_F(SpeechBubble, APromptKindOfThePlayerDrawsThePromptSpriteForBothBubbles) {
  game::SetText(man_, kSlot_talk_type, "rope");
  ScriptLog log({kScript_text_draw, kScript_sound, kScript_sprite_screen});
  Say("attach rope", man_);
  Draw();
  // A prompt kind leaves one text draw instead of the usual two and adds a sprite at the bubble's
  // own x.
  ASSERT_EQ(log.Count(kScript_text_draw), 1);
  ASSERT_EQ(log.Count(kScript_sprite_screen), 1);
  LoggedCall sprite = log.Of(kScript_sprite_screen)[0];
  EXPECT_EQ(sprite.numbers[0], 68);
  EXPECT_EQ(sprite.numbers[1], 0);
  EXPECT_EQ(sprite.numbers[2], game::X(talkie_));
  EXPECT_EQ(sprite.numbers[4], 0.25);
}

class ThoughtBubble : public NeighbourRoom {
 protected:
  void SetUp() override {
    NeighbourRoom::SetUp();
    bubble_ = Make(kObject_bubble, 0, 0);
  }
  CInstance* Bub() const { return Instance_Find(bubble_); }
  int bubble_ = -1;
};

TEST_F(ThoughtBubble, ItOpensForOneStepLessThanItsTimerAndEveryBubbleHearsTheTimer) {
  int second = Make(kObject_bubble, 0, 0);
  // Writing through the object index instead of an instance id reaches every bubble, as the read
  // from the second one shows.
  game::Set(kObject_bubble, kSlot_visible_timer, 5);
  EXPECT_EQ(game::Get(second, kSlot_visible_timer), 5);
  std::vector<double> open;
  for (int step = 0; step < 6; ++step) {
    osl_Object_bubble_Step_0(Bub(), Bub());
    open.push_back(game::Get(bubble_, kSlot_is_visible));
  }
  // Fits a timer lowered before it is tested: 5 becomes 4, 3, 2 and 1, all open, then 0, which
  // closes it and stays 0.
  EXPECT_EQ(open, (std::vector<double>{1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(game::Get(bubble_, kSlot_visible_timer), 0);
  EXPECT_EQ(game::Get(bubble_, kSlot_target_yscale), 0);
}

TEST_F(ThoughtBubble, ItsDrawEasesATenthOfTheWayToAboveTheNeighbourAndOpensByAFifth) {
  Place(buurman_, 100, 200, 30);
  // No step runs in this test, so the opening target is set by hand.
  game::Set(bubble_, kSlot_target_yscale, 1);
  osl_Object_bubble_Draw_0(Bub(), Bub());
  EXPECT_NEAR(game::X(bubble_), 10, 1e-9);
  EXPECT_NEAR(game::Y(bubble_), 20, 1e-9);
  EXPECT_NEAR(game::Get(bubble_, kSlot_z), 15, 1e-9);
  EXPECT_NEAR(game::Get(bubble_, kSlot_yscale), 0.2, 1e-12);
  EXPECT_NEAR(game::Get(bubble_, kSlot_anim_ind), 0.01, 1e-12);
  osl_Object_bubble_Draw_0(Bub(), Bub());
  // Each draw covers a tenth of what is left: 10 + 0.1 * 90 = 19. The scale does the same by
  // fifths: 0.2 + 0.2 * 0.8 = 0.36.
  EXPECT_NEAR(game::X(bubble_), 19, 1e-9);
  EXPECT_NEAR(game::Get(bubble_, kSlot_yscale), 0.36, 1e-12);
}

}  // namespace
