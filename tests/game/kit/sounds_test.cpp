// sounds_test.cpp -- sounds started with their pitch, gain and loop flag and
// world sounds whose gain falls with the distance from the point under the
// camera, checked through a recording stand-in registered in place of the
// audio built-ins.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/function_table.h"
#include "game/kit/kit_scripts.h"
#include "tests/game/audio_stand_in.h"
#include "tests/game/game_room.h"

namespace {

using namespace gametest;

// Runs the sound scripts against three recorders that take the place of the play, gain and pitch
// built-ins. Each recorder appends its name and arguments to one shared log, and the play recorder
// also answers with a voice number that the scripts should pass on. The tests then compare the log
// with the calls a started sound makes, or expect it empty. SetUp resets the log and the voice
// number before each test; a test with several cases clears the log itself.
struct AudioCall {
  std::string name;
  std::vector<double> args;
};

std::vector<AudioCall> g_calls;
// The answer of the next play call. A positive number goes up by one after each play, while -1
// stays, so every later play fails too.
double g_nextVoice = 400001;

// Only play passes true for answers; for gain and pitch the result is left untouched. Arguments
// are logged as numbers, so their kinds are not checked.
void Record(const char* name, RValue& result, int argc, RValue* args, bool answers) {
  AudioCall call{name, {}};
  for (int i = 0; i < argc; ++i) call.args.push_back(REAL_RValue_Ex(&args[i]));
  g_calls.push_back(call);
  if (answers) {
    RValue_SetReal(&result, g_nextVoice);
    if (g_nextVoice > 0) ++g_nextVoice;
  }
}
void F_PlaySound(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Record("play", r, argc, args, true); }
void F_SoundGain(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Record("gain", r, argc, args, false); }
void F_SoundPitch(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Record("pitch", r, argc, args, false); }

class Sounds : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    g_calls.clear();
    g_nextVoice = 400001;
    InstallAudioStandIn("audio_play_sound", F_PlaySound, 3, &g_FUNC_audio_play_sound);
    InstallAudioStandIn("audio_sound_gain", F_SoundGain, 3, &g_FUNC_audio_sound_gain);
    InstallAudioStandIn("audio_sound_pitch", F_SoundPitch, 2, &g_FUNC_audio_sound_pitch);
  }
  QXRValue CallSound(TCompiledScript script, std::vector<QXRValue> values) {
    std::vector<QXRValue*> args;
    // The script gets pointers into values, which stays alive and is not resized until the call
    // returns.
    for (QXRValue& v : values) args.push_back(&v);
    QXRValue result;
    script(Self(), Self(), result, static_cast<int>(args.size()), args.data());
    return result;
  }
  // The three calls one started sound makes.
  static std::vector<AudioCall> Started(double snd, double loop, double voice, double gain, double pitch) {
    // The 1 is the priority and the last 0 of the gain call its fade time, so the gain holds at
    // once.
    return {{"play", {snd, 1, loop}}, {"gain", {voice, gain, 0}}, {"pitch", {voice, pitch}}};
  }
  static void ExpectCalls(const std::vector<AudioCall>& want) {
    // Comes first so that the loop can't index past the shorter list. A failed ASSERT leaves only
    // this helper, and the calling test runs on.
    ASSERT_EQ(g_calls.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(g_calls[i].name, want[i].name) << i;
      ASSERT_EQ(g_calls[i].args.size(), want[i].args.size()) << i;
      for (size_t k = 0; k < want[i].args.size(); ++k) EXPECT_NEAR(g_calls[i].args[k], want[i].args[k], 1e-9) << i << " " << k;
    }
  }
};

// The arguments are sound, pitch, gain and loop flag; left out, they count as 1, 1 and 0.
TEST_F(Sounds, SoundsStartAtPriorityOneWithTheirGainAtOnceAndTheirPitch) {
  struct Case {
    std::vector<double> args;
    double loop, gain, pitch;
  } cases[] = {
      {{14}, 0, 1, 1},
      {{14, 1.5}, 0, 1, 1.5},
      {{34, 0.8, 0.1}, 0, 0.1, 0.8},
      {{14, 1, 0.1, 1}, 1, 0.1, 1},
      {{34, 1, 0, 0.4}, 0.4, 0, 1},  // passed on as given: the built-in loops above 0
  };
  // Counts along with g_nextVoice, which is not reset between the cases.
  double voice = 400001;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args.size() << " arguments");
    g_calls.clear();
    QXRValue got = CallSound(osl_Script_sound, std::vector<QXRValue>(c.args.begin(), c.args.end()));
    ExpectCalls(Started(c.args[0], c.loop, voice, c.gain, c.pitch));
    EXPECT_EQ(game::Real(got), voice);
    ++voice;
  }
  // No voice to be had: the gain and pitch still go to the answer, which is
  // the result.
  g_calls.clear();
  g_nextVoice = -1;
  QXRValue none = CallSound(osl_Script_sound, {14, 2, 0.5});
  ExpectCalls(Started(14, 0, -1, 0.5, 2));
  EXPECT_EQ(game::Real(none), -1);
}

// The expected volume is 1 - sqrt(distance * zoom / 1000), so the reach is 1000 at zoom 1 and 400
// at zoom 2.5. At zoom 2 a distance of 125 gives 1 - sqrt(0.25) = 0.5. Height counts as distance
// too: 250 straight up is as quiet as 250 sideways.
TEST_F(Sounds, WorldSoundsFallWithTheDistanceUnderTheCameraAndStopAtTheReach) {
  struct Case {
    const char* what;
    double zoom, x, y, z;
    double volume;  // 0: nothing plays
  } cases[] = {
      {"under the camera", 1, 100, 200, 0, 1},
      {"a quarter of the reach", 1, 350, 200, 0, 0.5},
      {"a quarter of the reach up", 1, 100, 200, 250, 0.5},
      {"400 away at zoom 1", 1, 100, 600, 0, 1 - std::sqrt(0.4)},
      {"400 away at zoom 2.5", 2.5, 100, 600, 0, 0},
      {"a quarter at zoom 2", 2, 225, 200, 0, 0.5},
      {"just inside the reach", 1, 1099, 200, 0, 1 - std::sqrt(0.999)},
      {"at the reach", 1, 1100, 200, 0, 0},
      {"beyond the reach", 1, 5100, 200, 0, 0},
  };
  // The same volumes must come out at both heights, so the distance is measured from the ground
  // point at z 0 and not from the camera itself.
  for (double cameraHeight : {0.0, 700.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", camera height " << cameraHeight);
      SetCamera(100, 200, cameraHeight, 30, c.zoom, 1, 1);
      g_calls.clear();
      QXRValue got = CallSound(osl_Script_sound_world, {c.x, c.y, c.z, 14, 1.25, 0.8});
      if (c.volume == 0) {
        EXPECT_TRUE(g_calls.empty());
        EXPECT_EQ(game::Real(got), 0);
        continue;
      }
      // The recorder has already moved on, so the voice just given is one less. The gain passed in
      // is multiplied by the volume: 0.8 * 0.5 = 0.4 at a quarter of the reach.
      ExpectCalls(Started(14, 0, g_nextVoice - 1, 0.8 * c.volume, 1.25));
      EXPECT_EQ(game::Real(got), g_nextVoice - 1);
    }
  }
}

TEST_F(Sounds, WorldSoundsLoopOnlyWithTheSeventhArgument) {
  SetCamera(0, 0, 0, 0, 1, 1, 1);
  CallSound(osl_Script_sound_world, {0, 0, 0, 34, 1, 1, 1});
  ExpectCalls(Started(34, 1, 400001, 1, 1));
  g_calls.clear();
  CallSound(osl_Script_sound_world, {0, 0, 0, 34, 1, 1});
  // Clearing the log does not reset the voice number, so the second sound is 400002.
  ExpectCalls(Started(34, 0, 400002, 1, 1));
}

TEST_F(Sounds, WithoutTheAudioFamilySoundsPlayAsWithAudioSwitchedOff) {
  for (LinkFunctionRecord* f : {&g_FUNC_audio_play_sound, &g_FUNC_audio_sound_gain, &g_FUNC_audio_sound_pitch})
    f->index = -1;
  QXRValue got = CallSound(osl_Script_sound, {14, 1, 1, 1});
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(got.kind & KIND_MASK, VALUE_UNDEFINED);
}

// Whatever the sound scripts answer when they start nothing is no voice by
// the one rule every keeper of a voice asks, 0 out of hearing range (also
// sound asset 0) among them; what they answer for a started sound is.
TEST_F(Sounds, OnlyAStartedSoundsAnswerIsAVoice) {
  SetCamera(0, 0, 0, 0, 1, 1, 1);
  struct Case {
    const char* what;
    // A function, so that each sound is played in its turn in the loop. The order of the rows
    // matters: the last two change g_nextVoice and the function index and don't put them back, so
    // the rows that expect a voice must come first.
    std::function<QXRValue()> play;
    bool voice;
  } cases[] = {
      {"a world sound in hearing range", [&] { return CallSound(osl_Script_sound_world, {0, 0, 0, 14, 1, 1}); }, true},
      {"a sound", [&] { return CallSound(osl_Script_sound, {14}); }, true},
      {"a world sound out of hearing range", [&] { return CallSound(osl_Script_sound_world, {5000, 0, 0, 14, 1, 1}); },
       false},
      {"a sound that did not start",
       [&] {
         g_nextVoice = -1;
         return CallSound(osl_Script_sound, {14});
       },
       false},
      {"a sound with audio off",
       [&] {
         g_FUNC_audio_play_sound.index = -1;
         return CallSound(osl_Script_sound, {14});
       },
       false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    QXRValue answer = c.play();
    double id = game::Real(answer);
    EXPECT_EQ(game::IsVoice(id), c.voice) << id;
    // Anything that is no voice is kept as kNoone, whichever answer it was.
    EXPECT_EQ(game::KeptVoice(id), c.voice ? id : game::kNoone);
  }
  // The value kept for no voice must itself fail the test, or a keeper would take it for a playing
  // sound.
  EXPECT_FALSE(game::IsVoice(game::kNoone));
}

}  // namespace
