// mixing_test.cpp -- mixed blocks against hand-computed sample tables: gain,
// summing and clipping, resampling at other pitches, panning, the distance
// models, looping, queues, gain ramps, start placement, and reads that stay
// inside the buffer whatever position and pitch a script sets.
#include <cmath>
#include <cstring>
#include <memory>

#include "audio/mixer_fixture.h"

namespace {

using Samples = std::vector<float>;

TEST_F(MixerTest, OneSourceAtHalfGain) {
  const int16_t pcm[] = {16384, -8192, 32767, 0};
  ALuint s = Unpanned(Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm), 0.5f);
  alSourcePlay(s);
  std::vector<float> out = Mix(4);
  EXPECT_SAMPLES_NEAR(out, (Samples{0.25f, 0.25f, -0.125f, -0.125f, 0.49998474f, 0.49998474f, 0, 0}));
}

TEST_F(MixerTest, TwoSourcesSumAndClipInSixteenBitOutput) {
  Reopen(AL_FORMAT_STEREO16, 8000);
  const float a[] = {0.75f, -0.75f, 0.25f, 0.5f};
  const float b[] = {0.5f, -0.5f, 0.25f, -0.5f};
  alSourcePlay(Unpanned(Buffer(AL_FORMAT_MONO_FLOAT32, a, sizeof a)));
  alSourcePlay(Unpanned(Buffer(AL_FORMAT_MONO_FLOAT32, b, sizeof b)));
  int16_t out[8];
  m_device.RenderBlock(out, 4);
  const int16_t expected[] = {32767, 32767, -32768, -32768, 16384, 16384, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

// Plays the ten frames 0, 0.1 .. 0.9 once at the pitch (buffer and device
// at the same rate).
class PitchTest : public MixerTest {
 protected:
  ALuint PlayRamp(float pitch) {
    for (int i = 0; i < 10; ++i) m_ramp[i] = 0.1f * static_cast<float>(i);
    ALuint s = Unpanned(Buffer(AL_FORMAT_MONO_FLOAT32, m_ramp, sizeof m_ramp));
    alSourcef(s, AL_PITCH, pitch);
    alSourcePlay(s);
    return s;
  }
  float m_ramp[10];
};

TEST_F(PitchTest, PitchTwoSkipsEveryOtherFrameAndStopsAtTheEnd) {
  ALuint s = PlayRamp(2.0f);
  EXPECT_SAMPLES_NEAR(MixLeft(8), (Samples{0, 0.2f, 0.4f, 0.6f, 0.8f, 0, 0, 0}));
  EXPECT_EQ(State(s), AL_STOPPED);
}

TEST_F(PitchTest, PitchHalfInterpolatesBetweenFrames) {
  ALuint s = PlayRamp(0.5f);
  Samples expected;
  for (int k = 0; k < 19; ++k) expected.push_back(0.05f * static_cast<float>(k));
  expected.push_back(0.9f);  // the last frame has no next one to lean on
  expected.push_back(0.0f);
  EXPECT_SAMPLES_NEAR(MixLeft(21), expected);
  EXPECT_EQ(State(s), AL_STOPPED);
}

TEST_F(MixerTest, RateConversionStepFromBufferToDevice) {
  EXPECT_EQ(Mixer_Step(44100, 1.0f, 48000), 15052u);
  EXPECT_EQ(Mixer_Step(8000, 2.0f, 8000), 32768u);
  EXPECT_EQ(Mixer_Step(8000, 0.5f, 8000), 8192u);
}

// A constant 0.5 at distance 2 (reference 1, inverse clamped: attenuation
// 0.5) straight to one side is heard on that side only.
TEST_F(MixerTest, StereoPanningLeftAndRightOfTheListener) {
  const float level[] = {0.5f, 0.5f, 0.5f, 0.5f};
  ALuint buffer = Buffer(AL_FORMAT_MONO_FLOAT32, level, sizeof level);
  struct Case {
    float x;
    float left, right;
  } cases[] = {{2.0f, 0.0f, 0.25f}, {-2.0f, 0.25f, 0.0f}};
  for (const Case& c : cases) {
    ALuint s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    alSource3f(s, AL_POSITION, c.x, 0, 0);
    alSourcePlay(s);
    std::vector<float> out = Mix(2);
    EXPECT_NEAR(out[0], c.left, 1e-5) << c.x;
    EXPECT_NEAR(out[1], c.right, 1e-5) << c.x;
    alDeleteSources(1, &s);
  }
}

TEST_F(MixerTest, SourceAtTheListenerGetsTheAmbientGainOnBothSpeakers) {
  const float level[] = {1.0f, 1.0f};
  ALuint s = 0;
  alGenSources(1, &s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(Buffer(AL_FORMAT_MONO_FLOAT32, level, sizeof level)));
  alSourcePlay(s);
  std::vector<float> out = Mix(1);
  EXPECT_NEAR(out[0], 0.70710677f, 1e-6);
  EXPECT_NEAR(out[1], 0.70710677f, 1e-6);
}

// Reference 1, maximum 3, rolloff 2, at distances 0.5, 2 and 4.
TEST(MixerAttenuation, EachModelAtThreeDistances) {
  struct Case {
    ALenum model;
    float near, middle, far;
  } cases[] = {
      {AL_INVERSE_DISTANCE, 1.0f, 1.0f / 3, 1.0f / 7},
      {AL_INVERSE_DISTANCE_CLAMPED, 1.0f, 1.0f / 3, 1.0f / 5},
      {AL_LINEAR_DISTANCE, 1.5f, 0.0f, -1.0f},
      {AL_LINEAR_DISTANCE_CLAMPED, 1.0f, 0.0f, -1.0f},
      {AL_EXPONENT_DISTANCE, 4.0f, 0.25f, 0.0625f},
      {AL_EXPONENT_DISTANCE_CLAMPED, 1.0f, 0.25f, 1.0f / 9},
      {AL_NONE, 1.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Mixer_Attenuation(c.model, 0.5f, 1, 3, 2), c.near, 1e-6) << std::hex << c.model;
    EXPECT_NEAR(Mixer_Attenuation(c.model, 2.0f, 1, 3, 2), c.middle, 1e-6) << std::hex << c.model;
    EXPECT_NEAR(Mixer_Attenuation(c.model, 4.0f, 1, 3, 2), c.far, 1e-6) << std::hex << c.model;
  }
}

// The model is the source's own: an exponent source at distance 4 with
// rolloff 2 plays at 1/16 (in front, so both speakers share it equally).
TEST_F(MixerTest, SourceDistanceModelScalesTheMix) {
  const float level[] = {1.0f, 1.0f};
  ALuint s = 0;
  alGenSources(1, &s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(Buffer(AL_FORMAT_MONO_FLOAT32, level, sizeof level)));
  alSourcei(s, AL_DISTANCE_MODEL, AL_EXPONENT_DISTANCE);
  alSourcef(s, AL_ROLLOFF_FACTOR, 2.0f);
  alSource3f(s, AL_POSITION, 0, 0, -4);
  alSourcePlay(s);
  std::vector<float> out = Mix(1);
  EXPECT_NEAR(out[0], 0.0625f * 0.70710677f, 1e-6);
  EXPECT_NEAR(out[1], 0.0625f * 0.70710677f, 1e-6);
}

TEST_F(MixerTest, LoopingRunsAcrossTheBufferEndAndBlocks) {
  const int16_t pcm[] = {1000, 2000, 3000, 4000};
  ALuint s = Unpanned(Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm), 1.0f, true);
  alSourcePlay(s);
  auto v = [](float x) { return x / 32768.0f; };
  EXPECT_SAMPLES_NEAR(MixLeft(6), (Samples{v(1000), v(2000), v(3000), v(4000), v(1000), v(2000)}));
  EXPECT_SAMPLES_NEAR(MixLeft(3), (Samples{v(3000), v(4000), v(1000)}));
  EXPECT_EQ(State(s), AL_PLAYING);
  ALint offset = 0;
  alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
  EXPECT_EQ(offset, 1);
  // At half speed the frame after the last one is the first again.
  alSourcef(s, AL_PITCH, 0.5f);
  alSourcef(s, AL_SAMPLE_OFFSET, 3);
  EXPECT_SAMPLES_NEAR(MixLeft(3), (Samples{v(4000), v(2500), v(1000)}));
}

TEST_F(MixerTest, EightBitStereoAndMonoConvertAroundTheMidpoint) {
  const uint8_t mono[] = {128, 192, 64, 255};
  ALuint s = Unpanned(Buffer(AL_FORMAT_MONO8, mono, sizeof mono));
  alSourcePlay(s);
  EXPECT_SAMPLES_NEAR(MixLeft(4), (Samples{0.0f, 0.5f, -0.5f, 127.0f / 128}));
  alSourceStop(s);
  const uint8_t stereo[] = {192, 64, 0, 255};
  ALuint t = Unpanned(Buffer(AL_FORMAT_STEREO8, stereo, sizeof stereo));
  alSourcePlay(t);
  EXPECT_SAMPLES_NEAR(Mix(2), (Samples{0.5f, -0.5f, -1.0f, 127.0f / 128}));
}

// Buffers point into data files, where samples may start at any byte: read
// from an odd address they mix as they do aligned.
TEST_F(MixerTest, SamplesAtAnOddAddressMixAsAligned) {
  const int16_t pcm[] = {16384, -8192, 32767, 0};
  const float floats[] = {0.5f, -0.25f, 1.0f, 0.0f};
  struct Row {
    ALenum format;
    const void* samples;
    int size;
  } rows[] = {{AL_FORMAT_MONO16, pcm, sizeof pcm}, {AL_FORMAT_MONO_FLOAT32, floats, sizeof floats}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.format);
    alSourcePlay(Unpanned(Buffer(r.format, r.samples, r.size)));
    Samples aligned = MixLeft(4);
    std::vector<uint8_t> bytes(static_cast<size_t>(r.size) + 1);
    std::memcpy(bytes.data() + 1, r.samples, static_cast<size_t>(r.size));
    alSourcePlay(Unpanned(Buffer(r.format, bytes.data() + 1, r.size)));
    EXPECT_SAMPLES_NEAR(MixLeft(4), aligned);
  }
}

TEST_F(MixerTest, QueueCarriesIntoTheNextBufferAndCountsItProcessed) {
  const int16_t first[] = {1000, 2000, 3000};
  const int16_t second[] = {-1000, -2000, -3000};
  ALuint buffers[] = {Buffer(AL_FORMAT_MONO16, first, sizeof first), Buffer(AL_FORMAT_MONO16, second, sizeof second)};
  ALuint s = 0;
  alGenSources(1, &s);
  alSourcei(s, AL_SOURCE_UNPANNED, 1);
  alSourceQueueBuffers(s, 2, buffers);
  alSourcePlay(s);
  auto v = [](float x) { return x / 32768.0f; };
  EXPECT_SAMPLES_NEAR(MixLeft(4), (Samples{v(1000), v(2000), v(3000), v(-1000)}));
  ALint processed = 0, current = 0;
  alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
  alGetSourcei(s, AL_BUFFER, &current);
  EXPECT_EQ(processed, 1);
  EXPECT_EQ(current, static_cast<ALint>(buffers[1]));
  EXPECT_SAMPLES_NEAR(MixLeft(3), (Samples{v(-2000), v(-3000), 0}));
  alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
  alGetSourcei(s, AL_BUFFER, &current);
  EXPECT_EQ(processed, 2);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(State(s), AL_STOPPED);
}

TEST_F(MixerTest, FirstBlockTakesTheGainAtOnceLaterChangesRampOverOneBlock) {
  const float level[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  ALuint s = Unpanned(Buffer(AL_FORMAT_MONO_FLOAT32, level, sizeof level), 1.0f);
  alSourcePlay(s);
  EXPECT_SAMPLES_NEAR(MixLeft(4), (Samples{0.5f, 0.5f, 0.5f, 0.5f}));
  alSourcef(s, AL_GAIN, 0.0f);
  float readBack = -1;
  alGetSourcef(s, AL_GAIN, &readBack);
  EXPECT_EQ(readBack, 1.0f);  // the gain of the last mixed block
  EXPECT_SAMPLES_NEAR(MixLeft(4), (Samples{0.5f, 0.375f, 0.25f, 0.125f}));
  alGetSourcef(s, AL_GAIN, &readBack);
  EXPECT_EQ(readBack, 0.0f);
}

// Both channels of a stereo source ramp, also where they share an output.
TEST_F(MixerTest, BothChannelsOfAStereoSourceRampIntoAMonoOutput) {
  Reopen(AL_FORMAT_MONO_FLOAT32, 8000);
  const float level[16] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                           0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  ALuint s = Unpanned(Buffer(AL_FORMAT_STEREO_FLOAT32, level, sizeof level), 1.0f);
  alSourcePlay(s);
  EXPECT_SAMPLES_NEAR(Mix(4), (Samples{0.5f, 0.5f, 0.5f, 0.5f}));
  alSourcef(s, AL_GAIN, 0.0f);
  EXPECT_SAMPLES_NEAR(Mix(4), (Samples{0.5f, 0.375f, 0.25f, 0.125f}));
}

TEST_F(MixerTest, StereoSourceOnSixChannelsHalvesIntoCentreAndLowFrequency) {
  Reopen(AL_FORMAT_51CHN32, 8000);
  const float frame[] = {0.5f, 0.25f};
  alSourcePlay(Unpanned(Buffer(AL_FORMAT_STEREO_FLOAT32, frame, sizeof frame)));
  std::vector<float> out = Mix(1);
  // Five speaker slots take the unpanned gain; the sixth output has none.
  EXPECT_SAMPLES_NEAR(out, (Samples{0.5f, 0.25f, 0.375f, 0.375f, 0.5f, 0.0f}));
}

// A start asked for a quarter block after the last block ended lands a
// quarter into the next one, counted in output frames whatever the
// buffer's rate.
TEST_F(MixerTest, StartIsPlacedInsideTheBlockInDeviceFrames) {
  const int16_t pcm[8] = {8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192};
  ALuint s = Unpanned(Buffer(AL_FORMAT_MONO16, pcm, sizeof pcm, 4000));
  g_mixerTimestamp = 1000000;
  g_audioTimestamp = 1000000 + 500;  // 4 frames at 8000 Hz
  alSourcePlay(s);
  g_audioTimestamp = 0;
  std::vector<float> left = MixLeft(16);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(left[k], 0.0f) << k;
  for (int k = 4; k < 16; ++k) EXPECT_NEAR(left[k], 0.25f, 1e-6) << k;
  ALint offset = 0;
  alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
  EXPECT_EQ(offset, 6);  // 12 output frames at half the rate
}

TEST_F(MixerTest, SourceOutsideTheDeviceMaskIsSilentButAdvances) {
  const float level[] = {0.5f, 0.5f, 0.5f, 0.5f};
  ALuint s = Unpanned(Buffer(AL_FORMAT_MONO_FLOAT32, level, sizeof level));
  alcSetListenerMask(2);
  alSourcePlay(s);
  EXPECT_SAMPLES_NEAR(MixLeft(3), (Samples{0, 0, 0}));
  ALint offset = 0;
  alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
  EXPECT_EQ(offset, 3);
  Mix(3);
  EXPECT_EQ(State(s), AL_STOPPED);
}

// Every read stays inside the sample memory (an exact-size heap block, so
// the address checker sees any stray read), whatever position, pitch and
// loop flag a script sets; the output is always samples of the buffer.
TEST_F(MixerTest, NoReadPastTheBufferEndWhateverPositionAndPitch) {
  struct Case {
    bool looping;
    float pitch;
    float sampleOffset;
    bool playing;  // still playing after the block
  } cases[] = {
      {true, 1.0f, 1000.0f, true},   {false, 1.0f, 1000.0f, false}, {true, 7.3f, 3.0f, true},
      {false, 100.0f, 0.0f, false},  {true, 5000.0f, 2.0f, true},   {false, 0.25f, 4.0f, false},
      {true, 0.001f, 4.0f, true},    {true, 1.0f, 4e9f, true},      {false, 3.0f, 5.0f, false},
  };
  for (const Case& c : cases) {
    auto pcm = std::make_unique<int16_t[]>(5);
    for (int i = 0; i < 5; ++i) pcm[i] = static_cast<int16_t>(1000 * (i + 1));
    ALuint s = Unpanned(Buffer(AL_FORMAT_MONO16, pcm.get(), 10), 1.0f, c.looping);
    alSourcef(s, AL_PITCH, c.pitch);
    alSourcef(s, AL_SAMPLE_OFFSET, c.sampleOffset);
    alSourcePlay(s);
    for (int block = 0; block < 3; ++block) {
      for (float x : MixLeft(64)) {
        float scaled = x * 32768.0f;
        bool fromBuffer = std::fabs(scaled) < 0.5f || (scaled > 999.0f && scaled < 5001.0f);
        EXPECT_TRUE(fromBuffer) << "pitch " << c.pitch << " offset " << c.sampleOffset << " value " << scaled;
      }
    }
    EXPECT_EQ(State(s) == AL_PLAYING, c.playing) << "pitch " << c.pitch << " offset " << c.sampleOffset;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
  }
}

// A buffer generated but never filled neither plays nor hangs the advance.
TEST_F(MixerTest, EmptyBufferStopsItsSource) {
  for (bool looping : {false, true}) {
    ALuint b = 0;
    alGenBuffers(1, &b);
    ALuint s = Unpanned(b, 1.0f, looping);
    alSourcePlay(s);
    EXPECT_SAMPLES_NEAR(MixLeft(2), (Samples{0, 0}));
    EXPECT_EQ(State(s), AL_STOPPED) << looping;
  }
}

TEST_F(MixerTest, FormatWithoutResamplerIsReportedNotMixed) {
  const double pcm[] = {0.5, 0.5};
  alSourcePlay(Unpanned(Buffer(AL_FORMAT_MONO_DOUBLE_EXT, pcm, sizeof pcm)));
  EXPECT_SAMPLES_NEAR(MixLeft(2), (Samples{0, 0}));
  testing::internal::CaptureStdout();
  Mixer_FlushMessages();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("no mixing function for 1 source channels 8 source bytes"),
            std::string::npos);
}

}  // namespace
