// mixer_bench.cpp -- mixing 64 and 256 looping 44.1 kHz voices into stereo
// float with per-block gain (and pitch) changes, in ns per output frame,
// beside a plain loop that sums the same voices with their gains into a
// float buffer without resampling (the floor for this work). Each mixer case
// also runs the plain loop between its blocks and reports its own time as a
// ratio to it ("x plain"), so the ratio holds whatever else the machine does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/al.h"
#include "engine/audio/alc.h"
#include "engine/audio/mixer.h"
#include "engine/audio/mixer_device.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kFrames = 1024;       // output frames per block
constexpr uint32_t kVoiceFrames = 44100;  // one second each

std::vector<int16_t> VoiceData(int voice) {
  std::vector<int16_t> pcm(kVoiceFrames);
  uint32_t seed = 977u * static_cast<uint32_t>(voice) + 1;
  for (int16_t& s : pcm) {
    seed = seed * 1664525u + 1013904223u;
    s = static_cast<int16_t>(seed >> 20);  // quiet noise
  }
  return pcm;
}

void CountFrames(benchmark::State& state) {
  state.counters["ns/frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// The floor: the same looping voices summed with a gain per speaker into the
// stereo float buffer, one sample per frame, no resampling, no ramps.
struct PlainSum {
  std::vector<std::vector<int16_t>> data;
  std::vector<uint32_t> positions;
  std::vector<float> out = std::vector<float>(2 * kFrames);
  uint64_t block = 0;

  explicit PlainSum(int voices) {
    for (int v = 0; v < voices; ++v) {
      data.push_back(VoiceData(v));
      positions.push_back(static_cast<uint32_t>(v * 331) % kVoiceFrames);
    }
  }
  void Block() {
    std::fill(out.begin(), out.end(), 0.0f);
    for (size_t v = 0; v < data.size(); ++v) {
      const float gain = (((block + v) & 1) != 0 ? 0.5f : 0.6f) / 32768.0f;
      const float left = gain * 0.6f, right = gain * 0.4f;
      const int16_t* s = data[v].data();
      uint32_t pos = positions[v];
      uint32_t k = 0;
      while (k < kFrames) {
        uint32_t run = std::min(kFrames - k, kVoiceFrames - pos);
        for (uint32_t r = 0; r < run; ++r) {
          float x = static_cast<float>(s[pos + r]);
          out[2 * (k + r)] += x * left;
          out[2 * (k + r) + 1] += x * right;
        }
        k += run;
        pos = (pos + run) % kVoiceFrames;
      }
      positions[v] = pos;
    }
    benchmark::DoNotOptimize(out.data());
    ++block;
  }
};

struct Scene {
  ALCdevice_struct device;
  ALCcontext* context = nullptr;
  std::vector<std::vector<int16_t>> data;
  std::vector<ALuint> sources;

  explicit Scene(int voices) {
    device.outputFormat = AL_FORMAT_STEREO_FLOAT32;
    device.frequency = kRate;
    device.initPanning();
    context = alcCreateContext(&device, nullptr);
    alcMakeContextCurrent(context);
    g_MixerClock = [] { return int64_t{0}; };
    for (int v = 0; v < voices; ++v) {
      data.push_back(VoiceData(v));
      ALuint buffer = 0, source = 0;
      alGenBuffers(1, &buffer);
      alBufferData(buffer, AL_FORMAT_MONO16, data.back().data(), static_cast<ALsizei>(kVoiceFrames * 2), kRate);
      alGenSources(1, &source);
      alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
      alSourcei(source, AL_LOOPING, 1);
      alSourcei(source, AL_SOURCE_RELATIVE, 1);
      alSource3f(source, AL_POSITION, static_cast<float>(v % 7) - 3.0f, 0, -2.0f);
      alSourcef(source, AL_SAMPLE_OFFSET, static_cast<float>(v * 331 % kVoiceFrames));
      alSourcePlay(source);
      sources.push_back(source);
    }
  }
  ~Scene() {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
  }
};

// Arguments: voices, pitch x 100, and 1 when every other voice moves around
// the listener each block (its distance attenuation and panning change).
void BM_Mixer(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int voices = static_cast<int>(state.range(0));
  const float pitch = static_cast<float>(state.range(1)) / 100.0f;
  const bool moving = state.range(2) != 0;
  Scene scene(voices);
  PlainSum plain(voices);
  std::vector<float> out(2 * kFrames);
  uint64_t block = 0;
  double mixed = 0, summed = 0;
  for (auto _ : state) {
    // Every voice changes its gain each block, and its pitch when not 1.
    for (size_t v = 0; v < scene.sources.size(); ++v) {
      bool odd = ((block + v) & 1) != 0;
      alSourcef(scene.sources[v], AL_GAIN, odd ? 0.5f : 0.6f);
      if (pitch != 1.0f) alSourcef(scene.sources[v], AL_PITCH, odd ? pitch : pitch * 1.01f);
      if (moving && (v & 1) != 0) {
        // A slow circle of radius 1.5 to 9.5 around the listener.
        float turn = static_cast<float>((block + v) % 64) * (6.2831853f / 64.0f);
        float radius = 1.5f + static_cast<float>((block / 8 + v) % 9);
        alSource3f(scene.sources[v], AL_POSITION, radius * std::sin(turn), 0, radius * std::cos(turn));
      }
    }
    Clock::time_point t0 = Clock::now();
    scene.device.RenderBlock(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
    Clock::time_point t1 = Clock::now();
    plain.Block();
    Clock::time_point t2 = Clock::now();
    double mix = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(mix);
    mixed += mix;
    summed += std::chrono::duration<double>(t2 - t1).count();
    ++block;
  }
  CountFrames(state);
  state.counters["x plain"] = summed > 0 ? mixed / summed : 0;
}
BENCHMARK(BM_Mixer)
    ->UseManualTime()
    ->Args({64, 100, 0})
    ->Args({256, 100, 0})
    ->Args({64, 50, 0})
    ->Args({256, 50, 0})
    ->Args({64, 150, 0})
    ->Args({256, 150, 0})
    ->Args({64, 200, 0})
    ->Args({256, 200, 0})
    ->Args({64, 100, 1})
    ->Args({256, 100, 1});

void BM_PlainVoiceSum(benchmark::State& state) {
  PlainSum plain(static_cast<int>(state.range(0)));
  for (auto _ : state) plain.Block();
  CountFrames(state);
}
BENCHMARK(BM_PlainVoiceSum)->Arg(64)->Arg(256);

}  // namespace
