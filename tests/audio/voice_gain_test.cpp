// voice_gain_test.cpp -- fades counted in frames, immediate gain changes,
// the master gain, pitch clamping, the falloff model and track positions.
#include <cmath>
#include <limits>
#include <string>

#include "audio/mixer_fixture.h"
#include "engine/audio/emitters.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voice_gain.h"
#include "engine/audio/voices.h"
#include "engine/core/timing.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"

namespace {

// Drives the gain, pitch, falloff and track position calls and compares the engine's own answer
// with what reached the mixer's source or context. SetUp registers one sound, index 0, holding
// 4000 samples at a constant 0.5, which the tests play and then address either by voice id or by
// sound index. Fades move only when a test calls Audio_Tick, and playback only when it calls Mix.
class VoiceGainTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    g_UseNewAudio = true;
    g_isVireo = true;
    g_GameTimer.SetFrameRate(60);
    for (float& v : m_level) v = 0.5f;
    auto* s = new cAudio_Sound();
    s->mixerBuffer = static_cast<int32_t>(Buffer(AL_FORMAT_MONO_FLOAT32, m_level, sizeof m_level));
    g_AudioItems.AppendNamed(s, nullptr, 8);
    Audio_Init();
  }
  void TearDown() override {
    Audio_Quit();
    g_UseNewAudio = false;
    g_isVireo = false;
    g_GameTimer.SetFrameRate(0);
    MixerTest::TearDown();
  }
  // Follows a voice id to its CNoise, then by sourceIndex to the mixer's own source record. It
  // gives null once the id no longer names a voice.
  ALsource* SourceOfVoice(int32_t voiceId) {
    CNoise* v = Audio_GetNoiseFromID(voiceId);
    return v ? Source(g_pAudioSources[static_cast<size_t>(v->sourceIndex)]) : nullptr;
  }
  float m_level[4000];
};

TEST_F(VoiceGainTest, FadeLengthInTicks) {
  // The counts fit a frame time cut to whole milliseconds: at 60 fps 1000/60 becomes 16, and
  // 1000/16 = 62.5 becomes 62, not 60. A fade shorter than one frame still takes one tick, and a
  // rate of 0.5 gives the same 30 ticks as 30 fps.
  struct Case {
    double rate, milliseconds;
    int32_t ticks;
  } cases[] = {{60, 1000, 62}, {30, 1000, 30}, {60, 5, 1}, {60, 0.5, 1}, {0.5, 1000, 30}};
  for (const Case& c : cases) {
    g_GameTimer.SetFrameRate(c.rate);
    EXPECT_EQ(Audio_FadeSteps(c.milliseconds), c.ticks) << c.rate << " fps " << c.milliseconds << " ms";
  }
}

TEST_F(VoiceGainTest, VoiceFadesToSilenceOverItsTicksNeverBelow) {
  int32_t id = Audio_PlaySound(0, 1, 1);
  CNoise* voice = Audio_GetNoiseFromID(id);
  Audio_SoundGain(id, 0, 1000);
  EXPECT_EQ(voice->fadeStepsLeft, 62);
  // Each tick takes 1/62 off the gain, so 61 ticks leave 1/62 and the next one ends the fade.
  for (int tick = 0; tick < 61; ++tick) Audio_Tick();
  EXPECT_NEAR(voice->gain, 1.0f / 62, 1e-5);
  Audio_Tick();
  EXPECT_NEAR(voice->gain, 0.0f, 1e-5);
  EXPECT_GE(voice->gain, 0.0f);
  EXPECT_EQ(voice->fadeStepsLeft, 0);
  EXPECT_NEAR(SourceOfVoice(id)->gain, 0.0f, 1e-5);
}

TEST_F(VoiceGainTest, ImmediateGainsAndTheirLimits) {
  int32_t id = Audio_PlaySound(0, 1, 1);
  ALsource* source = SourceOfVoice(id);
  Audio_SoundGain(id, 0.5, 0);
  EXPECT_FLOAT_EQ(source->gain, 0.5f);
  // Plants a value the engine never set, so that a resend of 0.5 would be visible.
  source->gain = 0.9f;
  Audio_SoundGain(id, 0.5, 0);  // no change: nothing is sent
  EXPECT_FLOAT_EQ(source->gain, 0.9f);
  Audio_SoundGain(id, 2, 0);
  EXPECT_FLOAT_EQ(source->gain, 2.0f);
  Audio_SoundGain(id, 2, 100);  // a fade stops at 1
  // 100 ms over 16 ms frames is 6 ticks.
  for (int tick = 0; tick < 6; ++tick) Audio_Tick();
  EXPECT_FLOAT_EQ(Audio_GetSoundGain(id), 1.0f);
  // Index 0 names the sound, not the voice. The playing source falls silent without a tick in
  // between, since the sound's volume scales the voice's gain.
  Audio_SoundGain(0, -3, 0);  // a sound's volume, never below 0
  EXPECT_EQ(Audio_GetSoundGain(0), 0.0f);
  EXPECT_EQ(source->gain, 0.0f);
  EXPECT_EQ(Audio_GetSoundGain(499999), 0.0f);
}

TEST_F(VoiceGainTest, MasterGainIsTheListenersGain) {
  Audio_SetMasterGain(0, 0.25);
  EXPECT_FLOAT_EQ(m_context->listenerGain, 0.25f);
  EXPECT_FLOAT_EQ(Audio_GetMasterGain(0), 0.25f);
  Audio_SetMasterGain(0, -1);
  EXPECT_EQ(m_context->listenerGain, 0.0f);
  // Only listener 0 exists here: setting index 1 changes nothing and reading it answers 0.
  Audio_SetMasterGain(1, 0.5);
  EXPECT_EQ(m_context->listenerGain, 0.0f);
  EXPECT_EQ(Audio_GetMasterGain(1), 0.0f);
  Audio_SetMasterGain(0, 1);
}

TEST_F(VoiceGainTest, PitchIsClampedAndReachesTheSources) {
  int32_t id = Audio_PlaySound(0, 1, 1);
  // Pitch stays within 0.0039 (about 1/256) and 256, and NaN ends at the lower bound instead of
  // reaching the source.
  struct Case {
    double asked;
    float kept;
  } cases[] = {{1000, 256.0f}, {0, 0.0039f}, {std::numeric_limits<double>::quiet_NaN(), 0.0039f}, {1.5, 1.5f}};
  for (const Case& c : cases) {
    Audio_SoundPitch(0, c.asked);
    EXPECT_FLOAT_EQ(Audio_GetSoundPitch(0), c.kept) << c.asked;
    EXPECT_FLOAT_EQ(SourceOfVoice(id)->pitch, c.kept) << c.asked;
  }
  // The sound's pitch is still 1.5 from the last case, yet the source gets 2, not 3: a voice's
  // pitch replaces the earlier one rather than multiplying it.
  Audio_SoundPitch(id, 2);
  EXPECT_FLOAT_EQ(Audio_GetSoundPitch(id), 2.0f);
  EXPECT_FLOAT_EQ(SourceOfVoice(id)->pitch, 2.0f);
  EXPECT_FLOAT_EQ(Audio_GetSoundPitch(499999), 1.0f);
}

TEST_F(VoiceGainTest, UnknownFalloffModelIsKeptAndReported) {
  Audio_FalloffSet(3);
  EXPECT_EQ(Audio_GetFallOffModel(), AL_LINEAR_DISTANCE);
  EXPECT_EQ(m_context->distanceModel, AL_LINEAR_DISTANCE);
  testing::internal::CaptureStdout();
  Audio_FalloffSet(9);
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("Attempting to set audio falloff to unknown model"), std::string::npos);
  // The engine keeps the unknown 9 for itself but does not pass it on, so the context stays linear
  // while the getter below answers -1.
  EXPECT_EQ(m_context->distanceModel, AL_LINEAR_DISTANCE);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_GetFallOffModel(), -1);
  text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("Audio falloff is an unknown model"), std::string::npos);
  Audio_FalloffSet(0);
}

TEST_F(VoiceGainTest, TrackPositionOfAVoiceAndOfASound) {
  int32_t id = Audio_PlaySound(0, 1, 0);
  Mix(400);
  EXPECT_FLOAT_EQ(Audio_GetTrackPos(id), 400.0f / 8000);
  // Asked by sound index, the answer is the sound's start offset, not the 0.05 s its voice has
  // reached.
  g_AudioItems.items[0]->startOffset = 0.25f;
  EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.25f);
  EXPECT_EQ(Audio_GetTrackPos(499999), 0.0f);
  EXPECT_EQ(Audio_GetTrackPos(7), 0.0f);
}

}  // namespace
