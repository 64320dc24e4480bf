// emitters_test.cpp -- emitters handed out and reused, the table growing by
// eight, voices dragged along by their emitter every tick, emitter gain,
// pitch and listener mask, releasing, and the listener sent at the tick.
#include <string>

#include "audio/mixer_fixture.h"
#include "engine/audio/emitters.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voice_gain.h"
#include "engine/audio/voices.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/datafile/data_file.h"
#include "support/value_helpers.h"

namespace {

// Runs the audio engine's emitter calls on top of the mixer fixture, whose clock stands still, and
// checks what arrives in the underlying AL source or context. Set-up registers one sound, which
// the tests play as sound 0. Some settings go straight to the source while others wait for
// Audio_Tick, so several tests read the same field before and after a tick. The emitter table is
// global, so it is emptied after each test to let handles start from 0 again.
class EmittersTest : public MixerTest {
 protected:
  // The base set-up comes first because Buffer() needs a current context to create the AL buffer
  // in.
  void SetUp() override {
    MixerTest::SetUp();
    g_UseNewAudio = true;
    for (float& v : m_level) v = 0.5f;
    auto* s = new cAudio_Sound();
    s->mixerBuffer = static_cast<int32_t>(Buffer(AL_FORMAT_MONO_FLOAT32, m_level, sizeof m_level));
    s->pitch = 1.5f;
    g_AudioItems.AppendNamed(s, nullptr, 8);
    Audio_Init();
  }
  // Audio_Quit runs while the mixer context still exists; the base tear-down destroys that context
  // last. Deleting a null table slot does nothing, so a table that has grown but is partly empty
  // needs no check.
  void TearDown() override {
    Audio_Quit();
    for (CEmitter* e : emitters) delete e;
    emitters.clear();
    g_UseNewAudio = false;
    MixerTest::TearDown();
  }
  // Goes from voice id to voice, from its sourceIndex to an AL source name, and from that name to
  // the mixer's own object. Gives null when no voice has the id.
  ALsource* SourceOfVoice(int32_t voiceId) {
    CNoise* v = Audio_GetNoiseFromID(voiceId);
    return v ? Source(g_pAudioSources[static_cast<size_t>(v->sourceIndex)]) : nullptr;
  }
  // The AL buffer reads this array in place, so it has to live as long as the context does. At the
  // fixture's 8000 Hz the 4000 frames last half a second.
  float m_level[4000];
};

TEST_F(EmittersTest, ReleasedEmitterIsHandedOutAgainReset) {
  int32_t e = Audio_CreateEmitter();
  Audio_SetEmitterGain(e, 0.25);
  Audio_SetEmitterPosition(e, 1, 2, 3);
  Audio_ReleaseEmitter(e);
  EXPECT_FALSE(Audio_EmitterExists(e));
  EXPECT_EQ(Audio_CreateEmitter(), e);
  EXPECT_EQ(Audio_GetEmitterGain(e), 1.0f);
  float at[3];
  Audio_GetEmitterPosition(e, at);
  EXPECT_EQ(at[0], 0.0f);
  EXPECT_EQ(Audio_GetEmitter(e)->falloffReference, 100.0f);
}

// Handles 0 to 7 fill the first eight slots and the ninth emitter takes handle 8. The table then
// has 16 slots, 9 of them holding an emitter and 7 null.
TEST_F(EmittersTest, NinthEmitterGrowsTheTableByEight) {
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Audio_CreateEmitter(), i);
  EXPECT_EQ(Audio_CreateEmitter(), 8);
  EXPECT_EQ(emitters.size(), 16u);
  int held = 0;
  for (CEmitter* e : emitters) held += e != nullptr;
  EXPECT_EQ(held, 9);
}

// A voice on an emitter starts at the emitter and follows it at each tick;
// the emitter's gain reaches the source at the tick, its pitch at once.
TEST_F(EmittersTest, VoicesFollowTheirEmitterAndItsGainAndPitch) {
  int32_t e = Audio_CreateEmitter();
  Audio_SetEmitterPosition(e, 5, 0, 0);
  int32_t id = Audio_PlaySoundOn(e, 0, 1, 1);
  ALsource* source = SourceOfVoice(id);
  EXPECT_EQ(source->position[0], 5.0f);
  EXPECT_FLOAT_EQ(source->pitch, 1.5f);
  Audio_SetEmitterPosition(e, -5, 1, 0);
  EXPECT_EQ(source->position[0], 5.0f);
  Audio_Tick();
  EXPECT_EQ(source->position[0], -5.0f);
  EXPECT_EQ(source->position[1], 1.0f);

  Audio_SetEmitterGain(e, -1);  // refused
  EXPECT_EQ(Audio_GetEmitterGain(e), 1.0f);
  Audio_SetEmitterGain(e, 0);
  EXPECT_EQ(source->gain, 1.0f);
  Audio_Tick();
  EXPECT_EQ(source->gain, 0.0f);

  // The emitter's pitch multiplies the sound's own: 1.5 * 2 = 3, with no tick in between.
  Audio_SetEmitterPitch(e, 2);
  EXPECT_FLOAT_EQ(source->pitch, 3.0f);
  Audio_SoundPitch(id, 2);  // a voice's own pitch ignores the emitter
  EXPECT_FLOAT_EQ(source->pitch, 2.0f);
}

// A voice takes the emitter's mask when it starts, so the earlier voice keeps 1 while the later
// one gets 2.
TEST_F(EmittersTest, EmitterMaskReachesOnlyNewVoices) {
  int32_t e = Audio_CreateEmitter();
  int32_t before = Audio_PlaySoundOn(e, 0, 1, 1);
  Audio_EmitterSetListenerMask(e, 2);
  int32_t after = Audio_PlaySoundOn(e, 0, 1, 1);
  EXPECT_EQ(Audio_SoundGetListenerMask(before), 1u);
  EXPECT_EQ(Audio_SoundGetListenerMask(after), 2u);
  EXPECT_EQ(SourceOfVoice(after)->listenerMask, 2u);
  Audio_SoundSetListenerMask(before, 4);
  EXPECT_EQ(SourceOfVoice(before)->listenerMask, 4u);
  // Neither voice has id 7, since their masks are now 4 and 2; the answer for it is 1.
  EXPECT_EQ(Audio_SoundGetListenerMask(7), 1u);
}

TEST_F(EmittersTest, ReleaseStopsItsVoicesAndInactiveEmittersRefusePlays) {
  int32_t e = Audio_CreateEmitter();
  int32_t id = Audio_PlaySoundOn(e, 0, 1, 1);
  Audio_ReleaseEmitter(e);
  EXPECT_FALSE(Audio_SoundIsPlaying(id));
  testing::internal::CaptureStdout();
  EXPECT_EQ(Audio_PlaySoundOn(e, 0, 1, 1), -1);
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("Attempting to play sound on inactive emitter 0"), std::string::npos);
  // A handle that was never given out is refused with -1, just like a released one.
  EXPECT_EQ(Audio_PlaySoundOn(99, 0, 1, 1), -1);
}

// The orientation reaches the mixer at the next tick, the master gain at once.
TEST_F(EmittersTest, ListenerGoesToTheMixerAtTheTick) {
  Audio_SetListenerOrientation(0, 1, 0, 0, 0, 1, 0);
  Audio_SetListenerPosition(0, 3, 4, 5);
  Audio_SetListenerOrientation(1, 9, 9, 9, 9, 9, 9);  // only listener 0 exists
  EXPECT_EQ(m_context->listenerAt[0], 0.0f);
  Audio_Tick();
  EXPECT_EQ(m_context->listenerAt[0], 1.0f);
  EXPECT_EQ(m_context->listenerPosition[2], 5.0f);
  Audio_SetMasterGain(0, 0.5);
  EXPECT_FLOAT_EQ(m_context->listenerGain, 0.5f);
  EXPECT_FLOAT_EQ(Audio_GetMasterGain(0), 0.5f);
}

TEST_F(EmittersTest, ListenerMapsReportPositionAndTheFixedMask) {
  EXPECT_EQ(Audio_GetListenerData(1), -1);
  EXPECT_EQ(Audio_GetListenerInfo(1), -1);
  Audio_SetListenerPosition(0, 7, 0, 0);
  int32_t data = Audio_GetListenerData(0);
  int32_t info = Audio_GetListenerInfo(0);
  // Asserted rather than expected, because the maps are dereferenced below.
  ASSERT_GE(data, 0);
  ASSERT_GE(info, 0);
  EXPECT_EQ(GetDsMap(data)->Size(), 12);
  RValue x = test_values::Str("x"), mask = test_values::Str("mask");
  EXPECT_EQ(GetDsMap(data)->Find(&x)->m_value.val, 7.0);
  Audio_SetListenerMask(6);
  EXPECT_EQ(GetDsMap(info)->Find(&mask)->m_value.val, 1.0);
  EXPECT_EQ(Audio_GetListenerMask(), 6u);
  Audio_SetListenerMask(1);
  FREE_RValue(&x);
  FREE_RValue(&mask);
  DestroyDsMap(data);
  DestroyDsMap(info);
}

}  // namespace
