// mixer_resample.cpp -- the six resamplers behind Mixer_PickResampler. Each
// walks the source's buffers in runs whose next sample lies inside the
// buffer, so the inner loops carry no end checks; the last frame of a buffer
// is done on its own (its next sample wraps for a looping source). Inside a
// run, 16-bit and float data are read four frames at a time with SSE2: the
// 16-bit lerp weighs both samples in integers (exact) and scales once.
#include "engine/audio/mixer_resample.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kFractionMask = kFractionOne - 1;
constexpr float kInvFraction = 1.0f / static_cast<float>(kFractionOne);

// ---- Sample readers.

// Buffer data is read where it lies, which may be anywhere in a data file:
// the wider samples are copied out rather than loaded through an aligned type.
template <typename T>
T Load(const T* d, size_t i) {
  T v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(d) + i * sizeof(T), sizeof(T));
  return v;
}
struct Unsigned8 {
  using T = uint8_t;
  static float Get(const T* d, size_t i) { return (static_cast<float>(d[i]) - 128.0f) * (1.0f / 128.0f); }
};
struct Signed16 {
  using T = int16_t;
  static float Get(const T* d, size_t i) { return static_cast<float>(Load(d, i)) * (1.0f / 32768.0f); }
};
struct Float32 {
  using T = float;
  static float Get(const T* d, size_t i) { return Load(d, i); }
};

// ---- Runs: frames whose sample after pos lies inside the buffer.

// count samples from d[i] on, converted one for one.
template <typename R>
void CopyRun(float* o, const typename R::T* d, size_t i, size_t count) {
  size_t r = 0;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<R, Signed16>) {
    const __m128 scale = _mm_set1_ps(1.0f / 32768.0f);
    for (; r + 8 <= count; r += 8) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + r));
      __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16);
      __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16);
      _mm_storeu_ps(o + r, _mm_mul_ps(_mm_cvtepi32_ps(lo), scale));
      _mm_storeu_ps(o + r + 4, _mm_mul_ps(_mm_cvtepi32_ps(hi), scale));
    }
  } else if constexpr (std::is_same_v<R, Float32>) {
    std::memcpy(o, reinterpret_cast<const unsigned char*>(d) + i * sizeof(float), count * sizeof(float));
    return;
  }
#endif
  for (; r < count; ++r) o[r] = R::Get(d, i + r);
}

// run frames from fixed-point position q, each the sample at q alone.
template <typename R, int Ch>
void PickRun(float* o, const typename R::T* d, uint64_t q, uint32_t step, size_t run) {
  for (size_t r = 0; r < run; ++r, q += step) {
    size_t at = static_cast<size_t>(q >> kFractionBits);
    for (int ch = 0; ch < Ch; ++ch) o[r * Ch + ch] = R::Get(d, at * Ch + ch);
  }
}

// run frames from fixed-point position q, each leaning from the sample at q
// toward the next by q's fraction.
template <typename R, int Ch>
void LerpRun(float* o, const typename R::T* d, uint64_t q, uint32_t step, size_t run) {
  size_t r = 0;
#if defined(__SSE2__)
  // The fractions of four frames side by side; their 32-bit sums may wrap,
  // the low 14 bits stay right.
  __m128i fraction = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(q))),
                                   _mm_setr_epi32(0, static_cast<int>(step), static_cast<int>(2 * step),
                                                  static_cast<int>(3 * step)));
  const __m128i fourSteps = _mm_set1_epi32(static_cast<int>(4 * step));
  const __m128i mask = _mm_set1_epi32(static_cast<int>(kFractionMask));
  auto at = [&](uint32_t n) { return static_cast<size_t>((q + static_cast<uint64_t>(n) * step) >> kFractionBits); };
  if constexpr (std::is_same_v<R, Signed16>) {
    // Each 32-bit lane weighs a sample pair (c, c') with (16384 - f, f).
    const __m128i one = _mm_set1_epi32(static_cast<int>(kFractionOne));
    const __m128 scale = _mm_set1_ps(1.0f / (32768.0f * static_cast<float>(kFractionOne)));
    auto weights = [&] {
      __m128i f = _mm_and_si128(fraction, mask);
      return _mm_or_si128(_mm_sub_epi32(one, f), _mm_slli_epi32(f, 16));
    };
    auto pair = [&](size_t i) {  // c and c' of one channel, c low
      int32_t v;
      std::memcpy(&v, reinterpret_cast<const unsigned char*>(d) + i * sizeof(int16_t), sizeof v);
      return _mm_cvtsi32_si128(v);
    };
    if constexpr (Ch == 1) {
      for (; r + 4 <= run; r += 4) {
        __m128i p01 = _mm_unpacklo_epi32(pair(at(0)), pair(at(1)));
        __m128i p23 = _mm_unpacklo_epi32(pair(at(2)), pair(at(3)));
        __m128i sum = _mm_madd_epi16(_mm_unpacklo_epi64(p01, p23), weights());
        _mm_storeu_ps(o + r, _mm_mul_ps(_mm_cvtepi32_ps(sum), scale));
        fraction = _mm_add_epi32(fraction, fourSteps);
        q += 4 * static_cast<uint64_t>(step);
      }
    } else {
      // A frame and its next, L R L' R', become L L' R R'.
      auto frame = [&](size_t i) {
        __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + 2 * i));
        return _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 1, 2, 0));
      };
      for (; r + 4 <= run; r += 4) {
        __m128i w = weights();
        __m128i s01 = _mm_madd_epi16(_mm_unpacklo_epi64(frame(at(0)), frame(at(1))), _mm_unpacklo_epi32(w, w));
        __m128i s23 = _mm_madd_epi16(_mm_unpacklo_epi64(frame(at(2)), frame(at(3))), _mm_unpackhi_epi32(w, w));
        _mm_storeu_ps(o + 2 * r, _mm_mul_ps(_mm_cvtepi32_ps(s01), scale));
        _mm_storeu_ps(o + 2 * r + 4, _mm_mul_ps(_mm_cvtepi32_ps(s23), scale));
        fraction = _mm_add_epi32(fraction, fourSteps);
        q += 4 * static_cast<uint64_t>(step);
      }
    }
  } else if constexpr (std::is_same_v<R, Float32>) {
    // The same products as one frame at a time: c' x f + c x (1 - f).
    const __m128 inv = _mm_set1_ps(kInvFraction);
    const __m128 one = _mm_set1_ps(1.0f);
    auto lean = [&](__m128 c, __m128 next, __m128 f) {
      return _mm_add_ps(_mm_mul_ps(next, f), _mm_mul_ps(c, _mm_sub_ps(one, f)));
    };
    auto get = [&](size_t i) { return Load(d, i); };
    for (; r + 4 <= run; r += 4) {
      __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(fraction, mask)), inv);
      const size_t i0 = at(0), i1 = at(1), i2 = at(2), i3 = at(3);
      if constexpr (Ch == 1) {
        __m128 c = _mm_setr_ps(get(i0), get(i1), get(i2), get(i3));
        __m128 next = _mm_setr_ps(get(i0 + 1), get(i1 + 1), get(i2 + 1), get(i3 + 1));
        _mm_storeu_ps(o + r, lean(c, next, f));
      } else {
        __m128 f01 = _mm_unpacklo_ps(f, f), f23 = _mm_unpackhi_ps(f, f);
        __m128 c01 = _mm_setr_ps(get(2 * i0), get(2 * i0 + 1), get(2 * i1), get(2 * i1 + 1));
        __m128 n01 = _mm_setr_ps(get(2 * i0 + 2), get(2 * i0 + 3), get(2 * i1 + 2), get(2 * i1 + 3));
        __m128 c23 = _mm_setr_ps(get(2 * i2), get(2 * i2 + 1), get(2 * i3), get(2 * i3 + 1));
        __m128 n23 = _mm_setr_ps(get(2 * i2 + 2), get(2 * i2 + 3), get(2 * i3 + 2), get(2 * i3 + 3));
        _mm_storeu_ps(o + 2 * r, lean(c01, n01, f01));
        _mm_storeu_ps(o + 2 * r + 4, lean(c23, n23, f23));
      }
      fraction = _mm_add_epi32(fraction, fourSteps);
      q += 4 * static_cast<uint64_t>(step);
    }
  }
#endif
  for (; r < run; ++r, q += step) {
    size_t at = static_cast<size_t>(q >> kFractionBits);
    float f = static_cast<float>(q & kFractionMask) * kInvFraction;
    for (int ch = 0; ch < Ch; ++ch) {
      float a = R::Get(d, at * Ch + ch);
      float b = R::Get(d, (at + 1) * Ch + ch);
      o[r * Ch + ch] = b * f + a * (1.0f - f);
    }
  }
}

// ---- Walking the buffers.

// Where a source reads: its buffer, that buffer's place in the queue and the
// frame in it. Settle brings a position at or past the buffer's end back
// inside the data: a looping source wraps (however far past the end an
// offset put it), any other moves into the next queued buffer. False when the
// data has ended.
struct ReadCursor {
  const ALbuffer* buffer;
  int queueIndex;
  uint64_t pos;
};

bool Settle(const ALsource& src, ReadCursor& c) {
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

template <typename R, int Ch, bool Interpolate>
uint32_t Resample(float* out, uint32_t m, const ALsource& src, uint32_t step) {
  ReadCursor c{src.current, src.queueIndex, src.playPosition};
  uint32_t frac = src.fraction;
  if (!Settle(src, c)) return 0;
  uint32_t k = 0;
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
      if (step == kFractionOne && (!Interpolate || frac == 0)) {
        CopyRun<R>(o, d, static_cast<size_t>(c.pos) * Ch, static_cast<size_t>(run) * Ch);
      } else if (!Interpolate) {
        PickRun<R, Ch>(o, d, p, step, static_cast<size_t>(run));
      } else {
        LerpRun<R, Ch>(o, d, p, step, static_cast<size_t>(run));
      }
      k += static_cast<uint32_t>(run);
      p += run * step;
      c.pos = p >> kFractionBits;
      frac = static_cast<uint32_t>(p & kFractionMask);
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
    float f = Interpolate ? static_cast<float>(frac) * kInvFraction : 0.0f;
    for (int ch = 0; ch < Ch; ++ch) {
      float a = R::Get(d, at * Ch + ch);
      float b = R::Get(d, next * Ch + ch);
      out[static_cast<size_t>(k) * Ch + ch] = Interpolate ? b * f + a * (1.0f - f) : a;
    }
    ++k;
    uint64_t total = static_cast<uint64_t>(frac) + step;
    c.pos += total >> kFractionBits;
    frac = static_cast<uint32_t>(total & kFractionMask);
    if (c.pos >= frames && !Settle(src, c)) return k;
  }
  return k;
}

}  // namespace

MixerResampler Mixer_PickResampler(int channels, int bytes) {
  if (channels == 1) {
    if (bytes == 1) return Resample<Unsigned8, 1, false>;
    if (bytes == 2) return Resample<Signed16, 1, true>;
    if (bytes == 4) return Resample<Float32, 1, true>;
  } else if (channels == 2) {
    if (bytes == 1) return Resample<Unsigned8, 2, true>;
    if (bytes == 2) return Resample<Signed16, 2, true>;
    if (bytes == 4) return Resample<Float32, 2, true>;
  }
  return nullptr;
}
