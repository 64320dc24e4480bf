// mixer_fixture.h -- a context on a device that mixes only when a test asks,
// with a stopped clock, and helpers that make buffers and sources.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/audio/al.h"
#include "engine/audio/alc.h"
#include "engine/audio/mixer.h"
#include "engine/audio/mixer_context.h"
#include "engine/audio/mixer_device.h"

class MixerTest : public ::testing::Test {
 protected:
  // A float device at the given rate and layout.
  void Open(ALenum outputFormat = AL_FORMAT_STEREO_FLOAT32, uint32_t frequency = 8000) {
    m_device.outputFormat = outputFormat;
    m_device.frequency = frequency;
    m_device.initPanning();
    m_context = alcCreateContext(&m_device, nullptr);
    alcMakeContextCurrent(m_context);
    g_MixerClock = [] { return int64_t{0}; };
    g_mixerTimestamp = 0;
  }
  void SetUp() override { Open(); }
  void TearDown() override {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
  }
  void Reopen(ALenum outputFormat, uint32_t frequency) {
    TearDown();
    Open(outputFormat, frequency);
  }

  int Channels() const { return channelsFromFormat(m_device.outputFormat); }

  // One block of float output.
  std::vector<float> Mix(uint32_t frames) {
    std::vector<float> out(static_cast<size_t>(frames) * static_cast<size_t>(Channels()), -99.0f);
    m_device.RenderBlock(out.data(), frames);
    return out;
  }
  // One block of the left (or only) channel.
  std::vector<float> MixLeft(uint32_t frames) {
    std::vector<float> all = Mix(frames), left;
    for (size_t i = 0; i < all.size(); i += static_cast<size_t>(Channels())) left.push_back(all[i]);
    return left;
  }

  ALuint Buffer(ALenum format, const void* data, int size, int frequency = 8000) {
    ALuint name = 0;
    alGenBuffers(1, &name);
    alBufferData(name, format, data, size, frequency);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    return name;
  }
  // A source playing the buffer on every speaker at the gain.
  ALuint Unpanned(ALuint buffer, float gain = 1.0f, bool looping = false) {
    ALuint name = 0;
    alGenSources(1, &name);
    alSourcei(name, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(name, AL_SOURCE_UNPANNED, 1);
    alSourcei(name, AL_LOOPING, looping ? 1 : 0);
    alSourcef(name, AL_GAIN, gain);
    return name;
  }
  // The buffer's rate, byte size, bits and channels as AL reports them.
  static void ExpectBuffer(ALuint buffer, ALint frequency, ALint size, ALint bits, ALint channels) {
    ALint got[4] = {};
    const ALenum params[4] = {AL_FREQUENCY, AL_SIZE, AL_BITS, AL_CHANNELS};
    for (int i = 0; i < 4; ++i) alGetBufferi(buffer, params[i], &got[i]);
    EXPECT_EQ(got[0], frequency);
    EXPECT_EQ(got[1], size);
    EXPECT_EQ(got[2], bits);
    EXPECT_EQ(got[3], channels);
  }
  ALsource* Source(ALuint name) { return m_context->FindSource(name); }
  ALint State(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
  }

  ALCdevice_struct m_device;
  ALCcontext* m_context = nullptr;
};

#define EXPECT_SAMPLES_NEAR(actual, expected)                                              \
  do {                                                                                     \
    const std::vector<float>& a_ = (actual);                                               \
    const std::vector<float>& e_ = (expected);                                             \
    ASSERT_EQ(a_.size(), e_.size());                                                       \
    for (size_t i_ = 0; i_ < a_.size(); ++i_) EXPECT_NEAR(a_[i_], e_[i_], 1e-5) << "frame " << i_; \
  } while (0)
