// voices_test.cpp -- voices over the mixer sources: rising voice ids, the
// deferred stop that silences at once and stops the source two ticks later,
// reuse of finished voices, stealing by priority, the channel count, pause
// and resume, and the gain the tick gives each source.
#include <string>

#include "audio/mixer_fixture.h"
#include "engine/app/command_line.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voices.h"
#include "engine/datafile/data_file.h"

namespace {

class VoicesTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    g_UseNewAudio = true;
    for (float& v : m_level) v = 0.5f;
    for (int i = 0; i < 2; ++i) {
      auto* s = new cAudio_Sound();
      s->mixerBuffer = static_cast<int32_t>(Buffer(AL_FORMAT_MONO_FLOAT32, m_level, i == 0 ? sizeof m_level : 8));
      g_AudioItems.AppendNamed(s, nullptr, 8);
    }
    Audio_CreateSources(4);
  }
  void TearDown() override {
    Audio_Quit();
    g_UseNewAudio = false;
    MixerTest::TearDown();
  }
  ALsource* SourceOfVoice(int32_t voiceId) {
    CNoise* v = Audio_GetNoiseFromID(voiceId);
    return v ? Source(g_pAudioSources[static_cast<size_t>(v->sourceIndex)]) : nullptr;
  }

  float m_level[400];
};

TEST_F(VoicesTest, PlaysGiveRisingIdsAndTheSoundIsHeard) {
  int32_t first = Audio_PlaySound(0, 1, 0);
  int32_t second = Audio_PlaySound(0, 1, 1);
  EXPECT_GT(first, 400000);
  EXPECT_EQ(second, first + 1);
  EXPECT_TRUE(Audio_SoundIsPlaying(first));
  EXPECT_TRUE(Audio_SoundIsPlaying(0));
  EXPECT_TRUE(SourceOfVoice(second)->looping);
  // Both at the listener, relative, at gain 1: each 0.5 x 0.7071 per speaker.
  EXPECT_NEAR(Mix(1)[0], 2 * 0.5f * 0.70710677f, 1e-5);
}

TEST_F(VoicesTest, UnknownSoundAnswersZeroAndAudioOffMinusOne) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_PlaySound(7, 1, 0), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Error: no sound exists for soundid 7"), std::string::npos);
  g_fNoAudio = true;
  EXPECT_EQ(Audio_PlaySound(0, 1, 0), -1);
  EXPECT_FALSE(Audio_SoundIsPlaying(0));
  g_fNoAudio = false;
}

// A script's stop silences the voice at once; its source stops in the
// second audio tick after the request.
TEST_F(VoicesTest, DeferredStopSilencesAtOnceAndStopsTwoTicksLater) {
  int32_t id = Audio_PlaySound(0, 1, 1);
  Mix(4);
  ALsource* source = SourceOfVoice(id);
  Audio_StopSound(id);
  EXPECT_FALSE(Audio_SoundIsPlaying(id));
  EXPECT_EQ(Audio_GetNoiseFromID(id), nullptr);
  EXPECT_EQ(source->gain, 0.0f);
  Audio_StopSound(0);  // already stopping: nothing changes
  Audio_Tick();
  EXPECT_EQ(source->state, AL_PLAYING);
  Audio_Tick();
  EXPECT_EQ(source->state, AL_STOPPED);
  EXPECT_EQ(source->current, nullptr);
}

// The second sound is two frames long: once it has played out, the voice
// answers not playing and the next play takes it again without growing.
TEST_F(VoicesTest, FinishedVoiceIsReusedWithANewId) {
  int32_t id = Audio_PlaySound(1, 1, 0);
  Mix(4);
  EXPECT_FALSE(Audio_SoundIsPlaying(id));
  int32_t next = Audio_PlaySound(0, 1, 0);
  EXPECT_EQ(playingsounds.size(), 1u);
  EXPECT_EQ(Audio_GetNoiseFromID(id), nullptr);
  EXPECT_NE(Audio_GetNoiseFromID(next), nullptr);
}

TEST_F(VoicesTest, FullTableStealsOnlyLowerPriorities) {
  int32_t ids[4];
  for (int32_t& id : ids) id = Audio_PlaySound(0, 5, 1);
  EXPECT_EQ(playingsounds.size(), 4u);
  EXPECT_EQ(Audio_PlaySound(0, 5, 1), -1);
  int32_t stolen = Audio_PlaySound(0, 6, 1);
  EXPECT_GT(stolen, ids[3]);
  EXPECT_EQ(Audio_GetNoiseFromID(ids[0]), nullptr);
  EXPECT_EQ(Audio_GetNoiseFromID(stolen)->sourceIndex, 0);
  // A voice waiting for its stop goes first, even to a very low priority.
  Audio_StopSound(ids[2]);
  int32_t low = Audio_PlaySound(0, -1e8, 1);
  EXPECT_EQ(Audio_GetNoiseFromID(low)->sourceIndex, 2);
}

TEST_F(VoicesTest, ChannelCountRoundsUpAndIdsKeepRising) {
  int32_t before = Audio_PlaySound(0, 1, 1);
  struct Case {
    int32_t asked, made;
  } cases[] = {{5, 6}, {1, 2}, {7, 10}, {8, 8}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    Audio_SetNumChannels(c.asked);
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_NumSources, c.made) << c.asked;
    EXPECT_EQ(g_pAudioSources.size(), static_cast<size_t>(c.made)) << c.asked;
    EXPECT_NE(text.find("Audio setting channel count to " + std::to_string(c.made)), std::string::npos);
  }
  EXPECT_TRUE(playingsounds.empty());
  EXPECT_GT(Audio_PlaySound(0, 1, 1), before);
  testing::internal::CaptureStdout();
  Audio_SetNumChannels(8);  // the same count: nothing happens
  std::string quiet = testing::internal::GetCapturedStdout();
  EXPECT_EQ(quiet, "");
  EXPECT_EQ(playingsounds.size(), 1u);
}

TEST_F(VoicesTest, PauseAndResumeByVoiceOrSound) {
  int32_t id = Audio_PlaySound(0, 1, 1);
  Audio_PauseSound(0);
  EXPECT_TRUE(Audio_SoundIsPaused(id));
  EXPECT_TRUE(Audio_SoundIsPlaying(id));  // a paused voice still counts
  Audio_ResumeSound(id);
  EXPECT_FALSE(Audio_SoundIsPaused(0));
  Audio_PauseAll();
  EXPECT_TRUE(Audio_SoundIsPaused(0));
  Audio_ResumeAll();
  EXPECT_EQ(SourceOfVoice(id)->state, AL_PLAYING);
}

// Each tick gives the source the sound's volume times the voice's gain and
// moves running fades one step, kept within 0 and 1.
TEST_F(VoicesTest, TickSetsTheEffectiveGainAndAdvancesFades) {
  int32_t id = Audio_PlaySound(0, 1, 1);
  CNoise* voice = Audio_GetNoiseFromID(id);
  g_AudioItems.items[0]->volume = 0.5f;
  voice->gainStep = -0.3f;
  voice->fadeStepsLeft = 5;
  g_AudioItems.items[0]->fadeStep = 0.25f;
  g_AudioItems.items[0]->fadeStepsLeft = 1;
  Audio_Tick();
  EXPECT_FLOAT_EQ(voice->gain, 0.7f);
  EXPECT_FLOAT_EQ(g_AudioItems.items[0]->volume, 0.75f);
  EXPECT_FLOAT_EQ(SourceOfVoice(id)->gain, 0.75f * 0.7f);
  for (int i = 0; i < 4; ++i) Audio_Tick();
  EXPECT_EQ(voice->gain, 0.0f);
  EXPECT_EQ(voice->fadeStepsLeft, 0);
  EXPECT_FLOAT_EQ(g_AudioItems.items[0]->volume, 0.75f);
}

TEST_F(VoicesTest, PlayAtAPointUsesTheFalloffModel) {
  g_falloffmodel = 5;
  int32_t id = Audio_PlaySoundAt(0, 3, 0, 0, 1, 100, 2, 0, 1);
  ALsource* source = SourceOfVoice(id);
  EXPECT_EQ(source->distanceModel, AL_EXPONENT_DISTANCE);
  EXPECT_FALSE(source->relative);
  EXPECT_EQ(source->position[0], 3.0f);
  EXPECT_EQ(source->rolloffFactor, 2.0f);
  g_falloffmodel = 9;
  testing::internal::CaptureStdout();
  int32_t unknown = Audio_PlaySoundAt(0, 0, 0, 0, 1, 100, 1, 0, 1);
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("Audio falloff is an unknown model"), std::string::npos);
  EXPECT_EQ(SourceOfVoice(unknown)->distanceModel, -1);
  g_falloffmodel = 0;
}

}  // namespace
