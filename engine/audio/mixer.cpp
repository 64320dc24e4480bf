// mixer.cpp -- one block of output from the mixer state: the playing sources
// are collected, given per-channel gains from distance, cone and panning,
// resampled from their buffers in place with a 14-bit position fraction
// (mixer_resample.cpp) and added into a float mix with a gain ramp from the
// previous block, in one pass for stereo output; sources that would add
// nothing are skipped. Then every playing source moves on and stops at the
// end of its data.
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/audio/mixer_context.h"
#include "engine/audio/mixer_device.h"
#include "engine/audio/mixer_resample.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/timing.h"

int64_t (*g_MixerClock)() = Timing_Time;
int64_t g_mixerTimestamp = 0;

namespace {

constexpr uint32_t kFractionMask = kFractionOne - 1;
constexpr float kRampEpsilon = 1.1920929e-07f;
constexpr float kSilentGain = 0.001f;

// Process-wide block buffers; they grow and never shrink.
float* g_pMixingBuffer = nullptr;
size_t g_mixingFloats = 0;
float* g_pTempMixingBuffer = nullptr;
size_t g_tempFloats = 0;
std::vector<ALsource*> g_heard;

void Grow(float** buffer, size_t* have, size_t need) {
  if (*have >= need) return;
  MEM_FREE(*buffer);
  *buffer = static_cast<float*>(MEM_ALLOC(need * sizeof(float)));
  *have = *buffer ? need : 0;
}

// ---- Messages of the mixing thread.

std::mutex g_messageLock;
char g_messages[2048];
size_t g_messageLength = 0;

// ---- Vectors.

struct Vec3 {
  float x, y, z;
};
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Normalise(Vec3 v) {
  float len = std::sqrt(Dot(v, v));
  if (len == 0) return v;
  return {v.x / len, v.y / len, v.z / len};
}
Vec3 FromArray(const float* a) { return {a[0], a[1], a[2]}; }

// Routing factor of source channel i of a channels source into output j of
// an outputs-channel mix.
float Route(int channels, int outputs, int i, int j) {
  if (channels == 1) return 1.0f;
  if (channels != 2) return 0.0f;
  switch (outputs) {
    case 1: return 0.5f;
    case 2: return j == i ? 1.0f : 0.0f;
    case 4: return j % 2 == i ? 1.0f : 0.0f;
    case 6:
      if (j == 2 || j == 3) return 0.5f;
      return (j == i || j == i + 4) ? 1.0f : 0.0f;
    case 8:
      if (j == 2 || j == 3) return 0.5f;
      return (j == i || j == i + 4 || j == i + 6) ? 1.0f : 0.0f;
    default: return 0.0f;
  }
}

// The gain of one channel pair across a block: start + k x delta over the
// first ramp frames, then after. Computed per frame rather than accumulated,
// so the loops carry no dependency from frame to frame.
struct PairGain {
  float start = 0, delta = 0, after = 0;
  uint32_t ramp = 0;
};

PairGain PlanGain(float cur, float goal, float inc, uint32_t R, uint32_t N) {
  PairGain g;
  g.start = cur;
  g.after = cur;
  float delta = (goal - cur) * inc;
  if (std::fabs(delta) > kRampEpsilon) {
    g.delta = delta;
    g.ramp = std::min(N, R);
    g.after = g.ramp == R ? goal : cur + static_cast<float>(g.ramp) * delta;
  }
  // A pair at or below the silent gain adds nothing once its ramp is done.
  if (std::fabs(g.after) <= kSilentGain) g.after = 0;
  return g;
}

// Resamples m frames of a source of one or two channels and adds them into
// stereo output, each side ramping from its current to its target gain over
// R frames (R is 0 or m): the sums of resampling and then Mix.
void AddStereo(int channels, int bytes, float* base, const ALsource& src, uint32_t step, const float* current,
               const float* target, uint32_t R, uint32_t m) {
  const float inc = R >= 1 ? 1.0f / static_cast<float>(R) : 0.0f;
  PairGain l = PlanGain(current[0], target[0], inc, R, m);
  PairGain r = PlanGain(current[1], target[1], inc, R, m);
  // A ramp covers every frame mixed; without one both sides hold.
  MixerStereoGains g;
  if (l.ramp > 0 || r.ramp > 0) {
    g.start[0] = l.start;
    g.start[1] = r.start;
    g.delta[0] = l.delta;
    g.delta[1] = r.delta;
  } else {
    g.start[0] = l.after;
    g.start[1] = r.after;
  }
  if (MixerStereoAdder add = Mixer_PickStereoAdder(channels, bytes)) add(base, m, src, step, g);
}

// True when no channel pair of a source would add anything this block: none
// ramps and every gain is at or below the silent gain. Such a source is not
// resampled at all.
bool AddsNothing(int a, int b, const float* current, const float* target, uint32_t R, uint32_t N) {
  const float inc = R >= 1 ? 1.0f / static_cast<float>(R) : 0.0f;
  for (int j = 0; j < b; ++j) {
    for (int i = 0; i < a; ++i) {
      float route = Route(a, b, i, j);
      if (route == 0) continue;
      PairGain g = PlanGain(current[j] * route, target[j] * route, inc, R, N);
      if (g.ramp > 0 || g.after != 0) return false;
    }
  }
  return true;
}

// Adds N resampled frames (a channels each) into the b-channel mix from frame
// o on, ramping each channel pair from its current to its target gain over R
// frames (no ramp for R 0). Every pair ramps on its own.
void Mix(int a, const float* samples, int b, float* out, const float* current, const float* target, uint32_t R,
         uint32_t o, uint32_t N) {
  const float inc = R >= 1 ? 1.0f / static_cast<float>(R) : 0.0f;
  float* base = out + static_cast<size_t>(o) * b;
  for (int j = 0; j < b; ++j) {
    for (int i = 0; i < a; ++i) {
      float route = Route(a, b, i, j);
      if (route == 0) continue;
      PairGain g = PlanGain(current[j] * route, target[j] * route, inc, R, N);
      const float* s = samples + i;
      float* d = base + j;
      for (uint32_t k = 0; k < g.ramp; ++k) {
        d[static_cast<size_t>(k) * b] += s[static_cast<size_t>(k) * a] * (g.start + static_cast<float>(k) * g.delta);
      }
      if (g.after == 0) continue;
      for (uint32_t k = g.ramp; k < N; ++k) d[static_cast<size_t>(k) * b] += s[static_cast<size_t>(k) * a] * g.after;
    }
  }
}

void ConvertOut(const float* mix, void* out, size_t count, int bytes) {
  if (bytes == 4) {
    std::memcpy(out, mix, count * sizeof(float));
  } else if (bytes == 2) {
    auto* o = static_cast<int16_t*>(out);
    for (size_t i = 0; i < count; ++i) {
      float v = mix[i] * 32768.0f;
      v = std::min(32767.0f, std::max(-32768.0f, v));
      o[i] = static_cast<int16_t>(v);
    }
  }
}

}  // namespace

// ---- Gains.

uint32_t Mixer_Step(int32_t bufferFrequency, float pitch, uint32_t deviceFrequency) {
  if (deviceFrequency == 0 || bufferFrequency <= 0) return kFractionOne;
  float step = static_cast<float>(bufferFrequency) * pitch / static_cast<float>(deviceFrequency) *
               static_cast<float>(kFractionOne);
  // At least one fraction unit, at most 2^30 (65536 frames) per output frame.
  if (!(step >= 1.0f)) return 1;
  if (step >= 1073741824.0f) return 1u << 30;
  return static_cast<uint32_t>(step);
}

float Mixer_Attenuation(ALenum model, float d, float ref, float max, float roll) {
  auto clamp = [&](float v) { return std::min(std::max(v, ref), max); };
  auto inverse = [&](float v) {
    if (ref <= 0) return 1.0f;
    float f = (v - ref) * roll + ref;
    return f > 0 ? ref / f : 1.0f;
  };
  auto linear = [&](float v) { return 1.0f + roll * (ref - std::min(v, max)) / (max - ref); };
  auto exponent = [&](float v) {
    if (ref > 0 && v > 0) return static_cast<float>(std::pow(static_cast<double>(v) / ref, -static_cast<double>(roll)));
    return 1.0f;
  };
  switch (model) {
    case AL_INVERSE_DISTANCE: return inverse(d);
    case AL_INVERSE_DISTANCE_CLAMPED: return (ref <= 0 || max < ref) ? 1.0f : inverse(clamp(d));
    case AL_LINEAR_DISTANCE: return max == ref ? 1.0f : linear(d);
    case AL_LINEAR_DISTANCE_CLAMPED: return max <= ref ? 1.0f : linear(clamp(d));
    case AL_EXPONENT_DISTANCE: return exponent(d);
    case AL_EXPONENT_DISTANCE_CLAMPED: return max < ref ? 1.0f : exponent(clamp(d));
    default: return 1.0f;
  }
}

void calcSourceParams(const ALsource& src, const ALCcontext_struct& ctx, const ALCdevice_struct& device, float g,
                      SMixingParams* params) {
  Vec3 p, e;
  if (src.relative) {
    p = FromArray(src.position);
    e = FromArray(src.direction);
  } else {
    Vec3 at = Normalise(FromArray(ctx.listenerAt));
    Vec3 up = Normalise(FromArray(ctx.listenerUp));
    Vec3 right = Normalise(Cross(at, up));
    Vec3 back{-at.x, -at.y, -at.z};
    Vec3 r = FromArray(src.position) - FromArray(ctx.listenerPosition);
    Vec3 dir = FromArray(src.direction);
    p = {Dot(r, right), Dot(r, up), Dot(r, back)};
    e = {Dot(dir, right), Dot(dir, up), Dot(dir, back)};
  }
  float D = std::sqrt(Dot(p, p));
  Vec3 t = D > 0 ? Vec3{-p.x / D, -p.y / D, -p.z / D} : Vec3{-p.x, -p.y, -p.z};
  e = Normalise(e);

  float A = Mixer_Attenuation(src.distanceModel, D, src.referenceDistance, src.maxDistance, src.rolloffFactor);

  float cosine = std::min(1.0f, std::max(-1.0f, Dot(e, t)));
  float angle = std::acos(cosine) * 57.295776f;
  float K;
  if (angle < src.coneInnerAngle) {
    K = 1.0f;
  } else if (angle <= src.coneOuterAngle) {
    float span = src.coneOuterAngle - src.coneInnerAngle;
    K = span > 0 ? 1.0f + (src.coneOuterGain - 1.0f) * (angle - src.coneInnerAngle) / span : 1.0f;
  } else {
    K = src.coneOuterGain;
  }

  float G = A * g * K;
  G = std::min(G, src.maxGain);
  G = std::max(G, src.minGain);
  G *= ctx.listenerGain;

  *params = SMixingParams();
  const int speakers = std::min(device.speakerCount, kMixMaxChannels);
  if (src.unpanned) {
    for (int i = 0; i < speakers; ++i) params->gains[i] = G;
    return;
  }
  float s = std::max(src.referenceDistance, D);
  float x = s > 0 ? p.x / s : p.x;
  float z = s > 0 ? p.z / s : p.z;
  int k = 0;
  float ax = std::fabs(x), az = std::fabs(z);
  if (ax + az > 0) k = static_cast<int>(ax * 128.0f / (ax + az) + 0.5f);
  if (z > 0) k = 256 - k;
  if (x < 0) k = 512 - k;
  int row = ((k % kPanningRows) + kPanningRows) % kPanningRows;
  float Gd = std::sqrt(x * x + z * z);
  float Ga = speakers > 0 ? (1.0f - Gd) / std::sqrt(static_cast<float>(speakers)) : 0.0f;
  for (int i = 0; i < speakers; ++i) {
    params->gains[i] = (device.panningTable[row][device.speakerTable[i]] * Gd + Ga) * G;
  }
}

// ---- Blocks.

void aluMixData(ALCdevice_struct* device, void* out, uint32_t n) {
  const int C = channelsFromFormat(device->outputFormat);
  const int outBytes = bytesFromFormat(device->outputFormat);
  ContextLock ctx;
  if (!ctx || C <= 0 || C > kMixMaxChannels) {
    // Nothing to play: the block is silence.
    if (out && outBytes > 0) std::memset(out, 0, static_cast<size_t>(n) * C * outBytes);
    return;
  }

  // The sources heard this block, in list order; the list grows only when
  // the context has more sources than ever before.
  if (g_heard.size() < ctx->sources.size()) g_heard.resize(ctx->sources.size());
  ALsource** heard = g_heard.data();
  size_t count = 0;
  int widest = 1;
  for (ALsource* s : ctx->sources) {
    if (s->state != AL_PLAYING || !s->current || (s->listenerMask & device->listenerMask) == 0) continue;
    heard[count++] = s;
    widest = std::max(widest, channelsFromFormat(s->current->format));
  }
  widest = std::min(widest, 2);

  Grow(&g_pMixingBuffer, &g_mixingFloats, static_cast<size_t>(C) * n);
  Grow(&g_pTempMixingBuffer, &g_tempFloats, static_cast<size_t>(widest) * n);
  if (!g_pMixingBuffer || !g_pTempMixingBuffer) return;
  std::memset(g_pMixingBuffer, 0, static_cast<size_t>(C) * n * sizeof(float));

  for (size_t si = 0; si < count; ++si) {
    ALsource& s = *heard[si];
    const ALbuffer& b = *s.current;
    const int channels = channelsFromFormat(b.format);
    const int bytes = bytesFromFormat(b.format);

    // A start asked for after the last block began is placed inside this
    // one, counted in output frames.
    uint32_t first = 0;
    s.framesMixedThisBlock = 0;
    if (s.playPosition == 0 && g_mixerTimestamp > 0) {
      int64_t d = static_cast<int64_t>(device->frequency) * (s.startTime - g_mixerTimestamp);
      if (d >= 1000000) {
        d /= 1000000;
        if (d < static_cast<int64_t>(n)) {
          first = static_cast<uint32_t>(d);
          s.framesMixedThisBlock = static_cast<int32_t>(n - first);
        }
      }
    }
    const uint32_t m = n - first;

    const bool wasFirst = s.firstBlock;
    if (wasFirst) {
      s.appliedGain = s.gain;
      calcSourceParams(s, *ctx, *device, s.gain, &s.params);
      s.firstBlock = false;
    }
    SMixingParams target;
    calcSourceParams(s, *ctx, *device, s.gain, &target);

    MixerResampler resample = Mixer_PickResampler(channels, bytes);
    if (!resample) {
      Mixer_ReportFromThread("no mixing function for %d source channels %d source bytes\n", channels, bytes);
      continue;
    }
    const uint32_t ramp = wasFirst ? 0 : m;
    if (AddsNothing(channels, C, s.params.gains, target.gains, ramp, m)) {
      s.params = target;
      s.appliedGain = s.gain;
      continue;
    }
    uint32_t step = Mixer_Step(b.frequency, s.pitch, device->frequency);
    if (C == 2) {
      // Stereo output: resampled and added in one pass.
      AddStereo(channels, bytes, g_pMixingBuffer + static_cast<size_t>(first) * 2, s, step, s.params.gains,
                target.gains, ramp, m);
    } else {
      uint32_t produced = resample(g_pTempMixingBuffer, m, s, step);
      Mix(channels, g_pTempMixingBuffer, C, g_pMixingBuffer, s.params.gains, target.gains, ramp, first,
          std::min(m, produced));
    }
    s.params = target;
    s.appliedGain = s.gain;
  }

  if (out) ConvertOut(g_pMixingBuffer, out, static_cast<size_t>(C) * n, outBytes);
  g_mixerTimestamp = g_MixerClock ? g_MixerClock() : 0;
}

void aluAdvanceSource(ALCdevice_struct* device, uint32_t n) {
  ContextLock ctx;
  if (!ctx) return;
  for (ALsource* s : ctx->sources) {
    if (s->state != AL_PLAYING || !s->current) continue;
    uint32_t frames = s->framesMixedThisBlock > 0 ? static_cast<uint32_t>(s->framesMixedThisBlock) : n;
    uint64_t step = Mixer_Step(s->current->frequency, s->pitch, device->frequency);
    uint64_t total = static_cast<uint64_t>(frames) * step + s->fraction;
    uint64_t pos = s->playPosition + (total >> kFractionBits);
    s->fraction = static_cast<uint32_t>(total & kFractionMask);
    auto stop = [&](bool keepBuffer) {
      s->state = AL_STOPPED;
      s->playPosition = 0;
      s->fraction = 0;
      if (!keepBuffer) {
        s->current = nullptr;
        s->queueIndex = -1;
      }
    };
    bool playing = true;
    while (pos >= s->current->frameCount) {
      const ALbuffer* b = s->current;
      if (s->looping) {
        // An empty buffer has nothing to loop over.
        if (b->frameCount <= b->loopStart) {
          stop(true);
          playing = false;
          break;
        }
        pos = b->loopStart + (pos - b->frameCount) % (b->frameCount - b->loopStart);
        break;
      }
      if (s->queue.empty()) {
        stop(true);
        playing = false;
        break;
      }
      pos -= b->frameCount;
      ++s->buffersProcessed;
      ALbuffer* next = s->NextQueued();
      if (!next) {
        stop(false);
        playing = false;
        break;
      }
      s->current = next;
      ++s->queueIndex;
    }
    if (playing) s->playPosition = static_cast<uint32_t>(pos);
    s->framesMixedThisBlock = 0;
  }
}

void ALCdevice_struct::RenderBlock(void* out, uint32_t frames) {
  // Both halves of the block under one hold of the lock; while a batch of
  // changes is open the block stays silent and the sources wait.
  ContextLock ctx;
  if (ctx && ctx->suspended.load() > 0) {
    int bytes = bytesFromFormat(outputFormat) * channelsFromFormat(outputFormat);
    if (out) std::memset(out, 0, static_cast<size_t>(frames) * bytes);
    return;
  }
  aluMixData(this, out, frames);
  aluAdvanceSource(this, frames);
}

// ---- Messages.

void Mixer_ReportFromThread(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  int len = vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (len <= 0) return;
  size_t n = std::min(static_cast<size_t>(len), sizeof line - 1);
  std::lock_guard<std::mutex> hold(g_messageLock);
  n = std::min(n, sizeof g_messages - 1 - g_messageLength);
  std::memcpy(g_messages + g_messageLength, line, n);
  g_messageLength += n;
  g_messages[g_messageLength] = '\0';
}

void Mixer_FlushMessages() {
  char text[sizeof g_messages];
  {
    std::lock_guard<std::mutex> hold(g_messageLock);
    if (g_messageLength == 0) return;
    std::memcpy(text, g_messages, g_messageLength + 1);
    g_messageLength = 0;
    g_messages[0] = '\0';
  }
  dbg_csol->Output("%s", text);
}
