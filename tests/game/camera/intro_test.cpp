// intro_test.cpp -- the logo intro the room starts with, stepped frame by
// frame: when the puppet comes up, its growth and wobble, the two sounds at
// a tenth of the gain, the name typed out in two halves, the plain last
// frame and the end, after which the title overlay may draw.
#include <set>
#include <vector>

#include "tests/game/camera/camera_room.h"

extern LinkFunctionRecord g_FUNC_audio_play_sound, g_FUNC_audio_sound_gain;
extern LinkVariableRecord g_VAR_image_angle, g_VAR_image_xscale, g_VAR_image_yscale;

namespace {

using namespace gametest;

struct AudioCall {
  bool play;
  double a, b;  // play: sound, priority; gain: voice, gain
};
std::vector<AudioCall> g_audio;

void F_Play(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  g_audio.push_back({true, args[0].val, args[1].val});
  RValue_SetReal(&r, 400000 + static_cast<double>(g_audio.size()));
}
void F_Gain(RValue&, CInstance*, CInstance*, int, RValue* args) { g_audio.push_back({false, args[0].val, args[1].val}); }

class Intro : public CameraRoom {
 protected:
  void SetUp() override {
    CameraRoom::SetUp();
    g_audio.clear();
    struct StandIn {
      const char* name;
      TRoutine routine;
      int argc;
      LinkFunctionRecord* record;
    } standIns[] = {{"audio_play_sound", F_Play, 3, &g_FUNC_audio_play_sound},
                    {"audio_sound_gain", F_Gain, 3, &g_FUNC_audio_sound_gain}};
    for (const StandIn& s : standIns) {
      int id = -1;
      if (Code_Function_Find(s.name, &id)) {
        Function_Replace(s.name, s.routine);
      } else {
        Function_Add(s.name, s.routine, s.argc, false);
        Code_Function_Find(s.name, &id);
      }
      s.record->index = id;
    }
    intro_ = FirstOf(kObject_intro);
  }
  double I(int slot) const { return game::Get(intro_, slot); }
  double IBuiltin(const LinkVariableRecord& var) const { return game::GetBuiltin(intro_, var); }
  int intro_ = -1;
};

TEST_F(Intro, TheRoomStartsWithItAndItsCreateState) {
  ASSERT_GT(intro_, 0);
  EXPECT_EQ(I(kSlot_camera), camera_);
  // Before any step: the values the Create gives, the growth target among
  // them (the Step writes it again before it is read).
  struct Row {
    int slot;
    double value;
  } rows[] = {{kSlot_draw, 0},  {kSlot_done, 0},   {kSlot_anglePlus, 5}, {kSlot_angleRot, 0},
              {kSlot_scale, 0}, {kSlot_scaleTarg, 0.4}, {kSlot_tav, 0},  {kSlot_rin, 0},
              {kSlot_t1, 0},    {kSlot_t2, 0},     {kSlot_haar_xscale, 1}, {kSlot_haar_yscale, 1}};
  for (const Row& row : rows) EXPECT_EQ(I(row.slot), row.value) << "slot " << row.slot;
  const double names[13] = {117, 114, 112, 111, 109, 116, 108, 119, 113, 107, 118, 110, 115};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(game::GetAt(intro_, kSlot_tavrins, i), names[i]) << i;
}

TEST_F(Intro, ThePuppetComesUpAtStepTwentyAndWobblesAsItGrows) {
  Frame(19);
  EXPECT_EQ(I(kSlot_draw), 0);
  EXPECT_EQ(IBuiltin(g_VAR_image_xscale), 0);
  EXPECT_EQ(I(kSlot_haar_yscale), 0);
  EXPECT_TRUE(g_audio.empty());

  Frame();  // alarm 1, then the first animated step
  EXPECT_EQ(I(kSlot_draw), 1);
  ASSERT_EQ(g_audio.size(), 2u);
  EXPECT_TRUE(g_audio[0].play);
  EXPECT_EQ(g_audio[0].a, 106);
  EXPECT_EQ(g_audio[0].b, 1);
  EXPECT_FALSE(g_audio[1].play);
  EXPECT_EQ(g_audio[1].a, 400001);
  EXPECT_EQ(g_audio[1].b, 0.1);
  const double plus = 5 * 0.95, rot = 23, scale = 0.4 * 0.15, deg = 3.14159265358979323846 / 180;
  EXPECT_NEAR(I(kSlot_anglePlus), plus, 1e-12);
  EXPECT_NEAR(I(kSlot_angleRot), rot, 1e-12);
  EXPECT_NEAR(I(kSlot_scale), scale, 1e-12);
  EXPECT_NEAR(IBuiltin(g_VAR_image_angle), 10 * plus * std::cos(rot * deg) - 10, 1e-4);
  EXPECT_NEAR(IBuiltin(g_VAR_image_xscale), (0.1 * plus * std::cos(rot * deg) + 1) * scale, 1e-5);
  EXPECT_NEAR(IBuiltin(g_VAR_image_yscale), (-0.1 * plus * std::sin((rot + 30) * deg) + 1) * scale, 1e-5);
  EXPECT_NEAR(I(kSlot_haar_xscale), (0.11 * plus * std::cos((rot - 30) * deg) + 1) * scale, 1e-5);
  EXPECT_NEAR(I(kSlot_haar_yscale), (-0.11 * plus * std::sin((rot - 10) * deg) + 1) * scale, 1e-5);
}

// The timeline counted in steps from the room's start.
TEST_F(Intro, TheNameIsTypedInTwoHalvesThenTheIntroEnds) {
  struct Row {
    int step;
    double tav, t1, rin, t2, done;
  } rows[] = {
      {68, 0, 0, 0, 0, 0},
      {69, 1, 0.333334, 0, 0, 0},     // amplitude below 0.4: the name sound, typing starts
      {71, 1, 1.000002, 0, 0, 0},     // "t"
      {77, 1, 3.000006, 0, 0, 0},     // "tav", and it stops growing
      {100, 1, 3.000006, 0, 0, 0},
      {101, 1, 3.000006, 1, 0.333334, 0},  // alarm 0
      {109, 1, 3.000006, 1, 3.000006, 0},
      {167, 1, 3.000006, 1, 3.000006, 0},
      {168, 1, 3.000006, 1, 3.000006, 1},  // alarm 3: a plain frame
  };
  int at = 0;
  for (const Row& r : rows) {
    Frame(r.step - at);
    at = r.step;
    SCOPED_TRACE(r.step);
    EXPECT_EQ(I(kSlot_tav), r.tav);
    EXPECT_NEAR(I(kSlot_t1), r.t1, 1e-12);
    EXPECT_EQ(I(kSlot_rin), r.rin);
    EXPECT_NEAR(I(kSlot_t2), r.t2, 1e-12);
    EXPECT_EQ(I(kSlot_done), r.done);
  }
  // One name sound, from the table, at a tenth of the gain, once only.
  ASSERT_EQ(g_audio.size(), 4u);
  const std::set<double> names = {107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119};
  EXPECT_TRUE(g_audio[2].play);
  EXPECT_EQ(names.count(g_audio[2].a), 1u);
  EXPECT_EQ(g_audio[3].b, 0.1);

  EXPECT_TRUE(QXOSL_instance_exists(Cam(), Cam(), kObject_intro));
  Frame();  // alarm 2
  EXPECT_FALSE(QXOSL_instance_exists(Cam(), Cam(), kObject_intro));
  EXPECT_EQ(g_audio.size(), 4u);  // no sound is stopped or started
}

// While the intro runs the title clock stands still; once it is gone the
// title overlay runs.
TEST_F(Intro, TheTitleWaitsForTheIntro) {
  game::Set(Man(5000, 5000), kSlot_controlled, 0);
  SetC(kSlot_menu, 1);
  Frame(168);
  EXPECT_EQ(C(kSlot_title_t), 0);
  Frame(60);
  EXPECT_NEAR(C(kSlot_title_t), 60.0 / 60, 1e-9);
}

}  // namespace
