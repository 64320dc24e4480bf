// resampling_test.cpp -- the mixer's block resamplers and its gain-and-sum
// against the first scalar forms (scalar_resampler.h): a sine sweep, a step
// and noise in every format, at pitches around 0.5, 1, 1.5 and 2 and odd
// ones, from positions and fractions near the buffer ends, looping, queued
// and ending; and the gain ramps of mixed blocks over lengths that leave
// vector tails.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "audio/mixer_fixture.h"
#include "audio/scalar_resampler.h"
#include "engine/audio/mixer_resample.h"

namespace {

constexpr int kFrames = 301;  // odd, so runs end off the four-frame grid

enum class Signal { kSweep, kStep, kNoise };

// Sample n of channel ch in [-1, 1].
float SignalAt(Signal signal, int n, int ch) {
  switch (signal) {
    case Signal::kSweep: {
      double t = n / static_cast<double>(kFrames);
      return static_cast<float>(0.9 * std::sin(6.2831853 * (2.0 + 40.0 * t) * t + ch));
    }
    case Signal::kStep:
      return (n + 17 * ch) % 100 < 50 ? 0.75f : -1.0f;
    case Signal::kNoise: {
      uint32_t seed = static_cast<uint32_t>(n * 2 + ch) * 2654435761u;
      seed ^= seed >> 13;
      seed *= 0x5bd1e995u;
      return static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
    }
  }
  return 0;
}

// A buffer of frames in a format, its data ending where its heap block ends
// so the address checker sees any read past it; at an odd address when asked
// (data in a file lies anywhere).
struct TestBuffer {
  std::unique_ptr<unsigned char[]> block;
  unsigned char* bytes;
  ALbuffer buffer;

  TestBuffer(ALenum format, Signal signal, int frames, uint32_t loopStart = 0, bool odd = false) {
    const int channels = channelsFromFormat(format), width = bytesFromFormat(format);
    const size_t size = static_cast<size_t>(frames) * channels * width;
    block = std::make_unique<unsigned char[]>(size + (odd ? 1 : 0));
    bytes = block.get() + (odd ? 1 : 0);
    for (int n = 0; n < frames; ++n) {
      for (int ch = 0; ch < channels; ++ch) {
        float x = SignalAt(signal, n, ch);
        unsigned char* at = bytes + (static_cast<size_t>(n) * channels + ch) * width;
        if (width == 1) {
          *at = static_cast<uint8_t>(std::lround(std::fmin(255.0f, 128.0f + x * 127.0f)));
        } else if (width == 2) {
          int16_t v = static_cast<int16_t>(std::lround(std::fmax(-32768.0f, std::fmin(32767.0f, x * 32768.0f))));
          std::memcpy(at, &v, sizeof v);
        } else {
          std::memcpy(at, &x, sizeof x);
        }
      }
    }
    buffer.data = bytes;
    buffer.size = static_cast<int32_t>(size);
    buffer.format = format;
    buffer.frequency = 44100;
    buffer.frameSize = channels * width;
    buffer.frameCount = static_cast<uint32_t>(frames);
    buffer.loopStart = loopStart;
  }
};

// The block resampler and the scalar one on the same source, frame for
// frame; and the one-pass stereo adder, in its SSE2 and (where the processor
// has it) AVX2 forms, against the scalar frames times ramping gains.
void ExpectSameAsScalar(const ALsource& src, uint32_t step, uint32_t m, const std::string& what) {
  const int channels = channelsFromFormat(src.current->format), bytes = bytesFromFormat(src.current->format);
  MixerResampler resample = Mixer_PickResampler(channels, bytes);
  ASSERT_NE(resample, nullptr) << what;
  std::vector<float> got(static_cast<size_t>(m) * channels, -99.0f), want(got.size(), -99.0f);
  uint32_t gotFrames = resample(got.data(), m, src, step);
  uint32_t wantFrames = scalar_reference::ResampleAny(want.data(), m, src, step);
  ASSERT_EQ(gotFrames, wantFrames) << what;
  for (size_t i = 0; i < static_cast<size_t>(wantFrames) * channels; ++i) {
    ASSERT_NEAR(got[i], want[i], 1e-6) << what << " sample " << i;
  }

  MixerStereoAdder add = Mixer_PickStereoAdder(channels, bytes);
  ASSERT_NE(add, nullptr) << what;
  MixerStereoGains gains;
  gains.start[0] = 0.3f;
  gains.start[1] = 0.9f;
  gains.delta[0] = 0.0007f;
  gains.delta[1] = -0.0006f;
  for (bool wide : {false, true}) {
    Mixer_AllowWideVectors(wide);
    std::vector<float> mixed(2 * static_cast<size_t>(m), 0.25f);
    uint32_t addedFrames = add(mixed.data(), m, src, step, gains);
    Mixer_AllowWideVectors(true);
    ASSERT_EQ(addedFrames, wantFrames) << what;
    for (uint32_t k = 0; k < m; ++k) {
      for (int side = 0; side < 2; ++side) {
        float expected = 0.25f;
        if (k < wantFrames) {
          float gain = gains.start[side] + static_cast<float>(k) * gains.delta[side];
          expected += want[static_cast<size_t>(k) * channels + (channels == 2 ? side : 0)] * gain;
        }
        ASSERT_NEAR(mixed[2 * k + side], expected, 1e-6) << what << " wide " << wide << " frame " << k;
      }
    }
  }
}

const ALenum kFormats[] = {AL_FORMAT_MONO8,    AL_FORMAT_STEREO8,      AL_FORMAT_MONO16,
                           AL_FORMAT_STEREO16, AL_FORMAT_MONO_FLOAT32, AL_FORMAT_STEREO_FLOAT32};
// Steps for pitches 0.5, 1, 1.5 and 2, and odd ones: 44.1 to 48 kHz, just
// off 1, a fraction of a unit, and well above 2.
const uint32_t kSteps[] = {8192, 16384, 24576, 32768, 15052, 16385, 16383, 6069, 1, 60620, 119603};

TEST(BlockResampler, MatchesTheScalarFormFromEveryPlaceAndPitch) {
  struct Start {
    uint32_t pos, fraction;
  };
  const Start starts[] = {{0, 0},
                          {0, 8191},
                          {1, 1},
                          {150, 16383},
                          {kFrames - 9, 5000},
                          {kFrames - 3, 0},
                          {kFrames - 2, 12000},
                          {kFrames - 1, 0},
                          {kFrames - 1, 16383}};
  for (ALenum format : kFormats) {
    for (Signal signal : {Signal::kSweep, Signal::kStep, Signal::kNoise}) {
      // The noise lies at an odd address.
      TestBuffer b(format, signal, kFrames, 40, signal == Signal::kNoise);
      for (bool looping : {false, true}) {
        for (uint32_t step : kSteps) {
          for (const Start& start : starts) {
            ALsource src;
            src.current = &b.buffer;
            src.looping = looping;
            src.playPosition = start.pos;
            src.fraction = start.fraction;
            std::string what = "format " + std::to_string(format) + " signal " +
                               std::to_string(static_cast<int>(signal)) + " looping " + std::to_string(looping) +
                               " step " + std::to_string(step) + " at " + std::to_string(start.pos) + "+" +
                               std::to_string(start.fraction);
            for (uint32_t m : {1u, 3u, 7u, 64u, 1023u})
              ExpectSameAsScalar(src, step, m, what + " m " + std::to_string(m));
          }
        }
      }
    }
  }
}

// Queued buffers, tiny ones and one of a single frame: the overshoot carries
// into the next buffer at its loop start, and the data ends after the last.
TEST(BlockResampler, MatchesTheScalarFormAcrossAQueue) {
  for (ALenum format : kFormats) {
    TestBuffer first(format, Signal::kNoise, 13), one(format, Signal::kSweep, 1), last(format, Signal::kStep, 37, 5);
    for (uint32_t step : kSteps) {
      for (int startIndex : {0, 1, 2}) {
        ALsource src;
        src.queue = {&first.buffer, &one.buffer, &last.buffer};
        src.queueIndex = startIndex;
        src.current = src.queue[static_cast<size_t>(startIndex)];
        src.playPosition = startIndex == 0 ? 11 : 0;
        src.fraction = 9000;
        ExpectSameAsScalar(src, step, 200,
                           "format " + std::to_string(format) + " step " + std::to_string(step) + " from buffer " +
                               std::to_string(startIndex));
      }
    }
  }
}

// A position set far past the end (an offset) wraps into the loop or ends.
TEST(BlockResampler, MatchesTheScalarFormFromPastTheEnd) {
  for (ALenum format : kFormats) {
    TestBuffer b(format, Signal::kSweep, 50, 10);
    for (bool looping : {false, true}) {
      for (uint32_t pos : {50u, 51u, 1000u, 4000000000u}) {
        ALsource src;
        src.current = &b.buffer;
        src.looping = looping;
        src.playPosition = pos;
        src.fraction = 3;
        for (uint32_t step : kSteps) {
          ExpectSameAsScalar(src, step, 100, "format " + std::to_string(format) + " from " + std::to_string(pos));
        }
      }
    }
  }
}

// Mixed blocks long enough for the vector loops, with an odd length: the first
// block takes its gains at once, the next ramps every channel pair linearly
// from the old gains to the new ones, the one after holds them.
TEST_F(MixerTest, GainRampsOfLongBlocksRampEveryPairLinearly) {
  Reopen(AL_FORMAT_STEREO_FLOAT32, 44100);
  constexpr uint32_t kBlock = 203;
  for (ALenum format : {AL_FORMAT_MONO16, AL_FORMAT_STEREO16, AL_FORMAT_MONO_FLOAT32}) {
    const int channels = channelsFromFormat(format);
    TestBuffer data(format, Signal::kNoise, 4000);
    ALuint buffer = Buffer(format, data.bytes, data.buffer.size, 44100);
    ALuint s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(s, AL_SOURCE_RELATIVE, 1);
    alSource3f(s, AL_POSITION, 2.0f, 0, -1.0f);  // right of front: attenuated, panned
    alSourcef(s, AL_PITCH, 1.37f);
    alSourcef(s, AL_GAIN, 0.3f);
    alSourcePlay(s);
    ALsource& src = *Source(s);
    auto gainsAt = [&](float gain) {
      SMixingParams p;
      calcSourceParams(src, *m_context, m_device, gain, &p);
      return p;
    };
    const float olds[2] = {gainsAt(0.3f).gains[0], gainsAt(0.3f).gains[1]};
    const float news[2] = {gainsAt(0.9f).gains[0], gainsAt(0.9f).gains[1]};
    ASSERT_NE(olds[0], olds[1]);  // panned
    for (int block = 0; block < 3; ++block) {
      if (block == 1) alSourcef(s, AL_GAIN, 0.9f);
      const uint32_t step = Mixer_Step(44100, 1.37f, 44100);
      std::vector<float> samples(static_cast<size_t>(kBlock) * channels);
      ASSERT_EQ(scalar_reference::ResampleAny(samples.data(), kBlock, src, step), kBlock);
      std::vector<float> out = Mix(kBlock);
      for (uint32_t k = 0; k < kBlock; ++k) {
        for (int j = 0; j < 2; ++j) {
          float gain = block == 0 ? olds[j] : news[j];
          if (block == 1) gain = olds[j] + static_cast<float>(k) * ((news[j] - olds[j]) / kBlock);
          float sample = samples[static_cast<size_t>(k) * channels + (channels == 2 ? j : 0)];
          ASSERT_NEAR(out[2 * k + j], sample * gain, 1e-6)
              << "format " << format << " block " << block << " frame " << k << " channel " << j;
        }
      }
    }
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
  }
}

// A source at gain 0 is not resampled, yet it moves on: when its gain comes
// back it ramps in from where it has got to.
TEST_F(MixerTest, SilentSourceIsSkippedButKeepsItsPlace) {
  std::vector<int16_t> pcm(64);
  for (int i = 0; i < 64; ++i) pcm[static_cast<size_t>(i)] = static_cast<int16_t>(100 * (i + 1));
  ALuint s = Unpanned(Buffer(AL_FORMAT_MONO16, pcm.data(), 128), 0.0f);
  alSourcePlay(s);
  EXPECT_SAMPLES_NEAR(MixLeft(10), std::vector<float>(10, 0.0f));
  alSourcef(s, AL_GAIN, 1.0f);
  std::vector<float> ramp, held;
  for (int k = 0; k < 10; ++k)
    ramp.push_back(100.0f * static_cast<float>(11 + k) / 32768.0f * 0.1f * static_cast<float>(k));
  for (int k = 0; k < 4; ++k) held.push_back(100.0f * static_cast<float>(21 + k) / 32768.0f);
  EXPECT_SAMPLES_NEAR(MixLeft(10), ramp);
  EXPECT_SAMPLES_NEAR(MixLeft(4), held);
}

}  // namespace
