// scalar_resampler.h -- reference resamplers, one sample at a time in plain
// scalar code, that the mixer's block resamplers are held against: the same
// positions, the same loop and queue rules, the same interpolation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/audio/mixer_types.h"

namespace scalar_reference {

struct Unsigned8 {
  using T = uint8_t;
  static float Get(const T* d, size_t i) { return (static_cast<float>(d[i]) - 128.0f) * (1.0f / 128.0f); }
};
template <typename T>
T Load(const T* d, size_t i) {
  T v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(d) + i * sizeof(T), sizeof(T));
  return v;
}
struct Signed16 {
  using T = int16_t;
  static float Get(const T* d, size_t i) { return static_cast<float>(Load(d, i)) * (1.0f / 32768.0f); }
};
struct Float32 {
  using T = float;
  static float Get(const T* d, size_t i) { return Load(d, i); }
};

struct ReadCursor {
  const ALbuffer* buffer;
  int queueIndex;
  uint64_t pos;
};

inline bool Settle(const ALsource& src, ReadCursor& c) {
  while (c.pos >= c.buffer->frameCount) {
    uint32_t frames = c.buffer->frameCount;
    if (src.looping) {
      if (frames <= c.buffer->loopStart) return false;
      c.pos = c.buffer->loopStart + (c.pos - frames) % (frames - c.buffer->loopStart);
      return true;
    }
    if (c.queueIndex < 0 || c.queueIndex + 1 >= static_cast<int>(src.queue.size())) return false;
    ++c.queueIndex;
    c.pos = c.pos - frames;
    c.buffer = src.queue[static_cast<size_t>(c.queueIndex)];
    c.pos += c.buffer->loopStart;
  }
  return true;
}

// Up to m output frames of the source into out (Ch floats per frame);
// answers the frames produced.
template <typename R, int Ch, bool Interpolate>
uint32_t Resample(float* out, uint32_t m, const ALsource& src, uint32_t step) {
  constexpr uint32_t kMask = kFractionOne - 1;
  ReadCursor c{src.current, src.queueIndex, src.playPosition};
  uint32_t frac = src.fraction;
  if (!Settle(src, c)) return 0;
  uint32_t k = 0;
  const float kInv = 1.0f / static_cast<float>(kFractionOne);
  while (k < m) {
    const auto* d = static_cast<const typename R::T*>(c.buffer->data);
    const uint64_t frames = c.buffer->frameCount;
    // A run of frames whose next sample lies inside this buffer.
    uint64_t p = (c.pos << kFractionBits) | frac;
    const uint64_t limit = frames >= 1 ? (frames - 1) << kFractionBits : 0;
    if (p < limit) {
      uint64_t run = (limit - p + step - 1) / step;
      run = std::min<uint64_t>(run, m - k);
      float* o = out + static_cast<size_t>(k) * Ch;
      if (!Interpolate || (step == kFractionOne && frac == 0)) {
        size_t i = static_cast<size_t>(c.pos);
        if (step == kFractionOne) {
          for (uint64_t r = 0; r < run; ++r, ++i) {
            for (int ch = 0; ch < Ch; ++ch) o[r * Ch + ch] = R::Get(d, i * Ch + ch);
          }
        } else {
          uint64_t q = p;
          for (uint64_t r = 0; r < run; ++r, q += step) {
            size_t at = static_cast<size_t>(q >> kFractionBits);
            for (int ch = 0; ch < Ch; ++ch) o[r * Ch + ch] = R::Get(d, at * Ch + ch);
          }
        }
      } else {
        uint64_t q = p;
        for (uint64_t r = 0; r < run; ++r, q += step) {
          size_t at = static_cast<size_t>(q >> kFractionBits);
          float f = static_cast<float>(q & kMask) * kInv;
          for (int ch = 0; ch < Ch; ++ch) {
            float a = R::Get(d, at * Ch + ch);
            float b = R::Get(d, (at + 1) * Ch + ch);
            o[r * Ch + ch] = b * f + a * (1.0f - f);
          }
        }
      }
      k += static_cast<uint32_t>(run);
      p += run * step;
      c.pos = p >> kFractionBits;
      frac = static_cast<uint32_t>(p & kMask);
      if (c.pos >= frames && !Settle(src, c)) return k;
      continue;
    }
    // The last frame of the buffer: the next sample wraps for a looping
    // source and is the frame itself otherwise.
    size_t at = static_cast<size_t>(c.pos);
    size_t next = at;
    if (at + 1 < frames) {
      next = at + 1;
    } else if (src.looping) {
      next = static_cast<size_t>(at + 1 - frames + c.buffer->loopStart);
      if (next >= frames) next = at;
    }
    float f = Interpolate ? static_cast<float>(frac) * kInv : 0.0f;
    for (int ch = 0; ch < Ch; ++ch) {
      float a = R::Get(d, at * Ch + ch);
      float b = R::Get(d, next * Ch + ch);
      out[static_cast<size_t>(k) * Ch + ch] = Interpolate ? b * f + a * (1.0f - f) : a;
    }
    ++k;
    uint64_t total = static_cast<uint64_t>(frac) + step;
    c.pos += total >> kFractionBits;
    frac = static_cast<uint32_t>(total & kMask);
    if (c.pos >= frames && !Settle(src, c)) return k;
  }
  return k;
}

// The reference for the source's current buffer format; 0 frames for a
// format the mixer has no resampler for.
inline uint32_t ResampleAny(float* out, uint32_t m, const ALsource& src, uint32_t step) {
  const int channels = channelsFromFormat(src.current->format);
  const int bytes = bytesFromFormat(src.current->format);
  if (channels == 1) {
    if (bytes == 1) return Resample<Unsigned8, 1, false>(out, m, src, step);
    if (bytes == 2) return Resample<Signed16, 1, true>(out, m, src, step);
    if (bytes == 4) return Resample<Float32, 1, true>(out, m, src, step);
  } else if (channels == 2) {
    if (bytes == 1) return Resample<Unsigned8, 2, true>(out, m, src, step);
    if (bytes == 2) return Resample<Signed16, 2, true>(out, m, src, step);
    if (bytes == 4) return Resample<Float32, 2, true>(out, m, src, step);
  }
  return 0;
}

}  // namespace scalar_reference
