// mixer_resample.cpp -- the six resamplers behind Mixer_PickResampler and
// their one-pass forms into stereo output (Mixer_PickStereoAdder). Each walks
// the source's buffers in runs whose next sample lies inside the buffer, so
// the inner loops carry no end checks; the last frame of a buffer is done on
// its own (its next sample wraps for a looping source). Inside a run, 16-bit
// and float data are read four frames at a time with SSE2, mono 16-bit into
// stereo eight at a time with AVX2 where the processor has it; the 16-bit
// lerp weighs both samples in integers (exact) and scales once.
#include "engine/audio/mixer_resample.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// AVX2 forms, chosen at run time, where the compiler can build them.
#if defined(__x86_64__) && defined(__GNUC__)
#define TUFFET_MIXER_AVX2 1
#include <immintrin.h>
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

// ---- Where frames go.

// Frame k of a run into a float block of Ch channels per frame. Four(k, x)
// takes four mono frames, Four(k, x01, x23) four stereo frames (two each).
template <int Ch>
struct Store {
  float* out;
  void One(size_t k, const float* frame) {
    for (int ch = 0; ch < Ch; ++ch) out[k * Ch + ch] = frame[ch];
  }
#if defined(__SSE2__)
  void Four(size_t k, __m128 x) { _mm_storeu_ps(out + k, x); }
  void Four(size_t k, __m128 x01, __m128 x23) {
    _mm_storeu_ps(out + 2 * k, x01);
    _mm_storeu_ps(out + 2 * k + 4, x23);
  }
#endif
};

// Frame k of a run added into stereo output at the gains of frame k, the
// channels of a stereo source to their own sides, a mono one to both.
template <int Ch>
struct AddStereo {
  float* out;
  MixerStereoGains g;
  float Gain(int side, size_t k) const { return g.start[side] + static_cast<float>(k) * g.delta[side]; }
  void One(size_t k, const float* frame) {
    out[2 * k] += frame[0] * Gain(0, k);
    out[2 * k + 1] += frame[Ch - 1] * Gain(1, k);
  }
#if defined(__SSE2__)
  // The gains of frames k .. k + 3 of each side: the same products and sums
  // as Gain, four at a time.
  __m128 Gains(int side, size_t k) const {
    __m128 fk = _mm_add_ps(_mm_set1_ps(static_cast<float>(k)), _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f));
    return _mm_add_ps(_mm_set1_ps(g.start[side]), _mm_mul_ps(fk, _mm_set1_ps(g.delta[side])));
  }
  static void Add(float* at, __m128 x) { _mm_storeu_ps(at, _mm_add_ps(_mm_loadu_ps(at), x)); }
  void Four(size_t k, __m128 x) {
    __m128 left = _mm_mul_ps(x, Gains(0, k)), right = _mm_mul_ps(x, Gains(1, k));
    Add(out + 2 * k, _mm_unpacklo_ps(left, right));
    Add(out + 2 * k + 4, _mm_unpackhi_ps(left, right));
  }
  void Four(size_t k, __m128 x01, __m128 x23) {
    __m128 left = Gains(0, k), right = Gains(1, k);
    Add(out + 2 * k, _mm_mul_ps(x01, _mm_unpacklo_ps(left, right)));
    Add(out + 2 * k + 4, _mm_mul_ps(x23, _mm_unpackhi_ps(left, right)));
  }
#endif
};

// ---- Runs: frames whose sample after pos lies inside the buffer. Each
// gives frames k0 .. k0 + run - 1 to the sink.

// Frames from frame i on, one for one.
template <typename R, int Ch, typename Sink>
void CopyRun(Sink& sink, size_t k0, const typename R::T* d, size_t i, size_t run) {
  size_t r = 0;
  d += i * Ch;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<R, Signed16>) {
    const __m128 scale = _mm_set1_ps(1.0f / 32768.0f);
    // Eight samples: eight mono frames or four stereo ones.
    constexpr size_t kStep = 8 / Ch;
    for (; r + kStep <= run; r += kStep) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + r * Ch));
      __m128 lo = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16)), scale);
      __m128 hi = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16)), scale);
      if constexpr (Ch == 1) {
        sink.Four(k0 + r, lo);
        sink.Four(k0 + r + 4, hi);
      } else {
        sink.Four(k0 + r, lo, hi);
      }
    }
  } else if constexpr (std::is_same_v<R, Float32>) {
    const float* f = reinterpret_cast<const float*>(d);  // loaded unaligned only
    for (; r + 4 <= run; r += 4) {
      if constexpr (Ch == 1) {
        sink.Four(k0 + r, _mm_loadu_ps(f + r));
      } else {
        sink.Four(k0 + r, _mm_loadu_ps(f + 2 * r), _mm_loadu_ps(f + 2 * r + 4));
      }
    }
  }
#endif
  for (; r < run; ++r) {
    float frame[Ch];
    for (int ch = 0; ch < Ch; ++ch) frame[ch] = R::Get(d, r * Ch + ch);
    sink.One(k0 + r, frame);
  }
}

// Frames from fixed-point position q on, each the sample at q alone.
template <typename R, int Ch, typename Sink>
void PickRun(Sink& sink, size_t k0, const typename R::T* d, uint64_t q, uint32_t step, size_t run) {
  for (size_t r = 0; r < run; ++r, q += step) {
    size_t at = static_cast<size_t>(q >> kFractionBits);
    float frame[Ch];
    for (int ch = 0; ch < Ch; ++ch) frame[ch] = R::Get(d, at * Ch + ch);
    sink.One(k0 + r, frame);
  }
}

// Frames from fixed-point position q on, each leaning from the sample at q
// toward the next by q's fraction.
template <typename R, int Ch, typename Sink>
void LerpRun(Sink& sink, size_t k0, const typename R::T* d, uint64_t q, uint32_t step, size_t run) {
  size_t r = 0;
#if defined(__SSE2__)
  // The fractions of four frames side by side; their 32-bit sums may wrap,
  // the low 14 bits stay right.
  __m128i fraction =
      _mm_add_epi32(_mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(q))),
                    _mm_setr_epi32(0, static_cast<int>(step), static_cast<int>(2 * step), static_cast<int>(3 * step)));
  const __m128i fourSteps = _mm_set1_epi32(static_cast<int>(4 * step));
  const __m128i mask = _mm_set1_epi32(static_cast<int>(kFractionMask));
  auto at = [&](uint32_t n) { return static_cast<size_t>((q + static_cast<uint64_t>(n) * step) >> kFractionBits); };
  if constexpr (std::is_same_v<R, Signed16>) {
    // Each 32-bit lane weighs a sample pair (c, c') with (16384 - f, f) in
    // integers, exactly; one scale makes the float.
    const __m128i one = _mm_set1_epi32(static_cast<int>(kFractionOne));
    const __m128 scale = _mm_set1_ps(1.0f / (32768.0f * static_cast<float>(kFractionOne)));
    auto weights = [&] {
      __m128i f = _mm_and_si128(fraction, mask);
      return _mm_or_si128(_mm_sub_epi32(one, f), _mm_slli_epi32(f, 16));
    };
    auto lerp = [&](__m128i pairs, __m128i w) { return _mm_mul_ps(_mm_cvtepi32_ps(_mm_madd_epi16(pairs, w)), scale); };
    if constexpr (Ch == 1) {
      auto pair = [&](size_t i) {  // c low, c' high
        int32_t v;
        std::memcpy(&v, d + i, sizeof v);
        return _mm_cvtsi32_si128(v);
      };
      for (; r + 4 <= run; r += 4) {
        __m128i p01 = _mm_unpacklo_epi32(pair(at(0)), pair(at(1)));
        __m128i p23 = _mm_unpacklo_epi32(pair(at(2)), pair(at(3)));
        sink.Four(k0 + r, lerp(_mm_unpacklo_epi64(p01, p23), weights()));
        fraction = _mm_add_epi32(fraction, fourSteps);
        q += 4 * static_cast<uint64_t>(step);
      }
    } else {
      // A frame and its next, L R L' R', become L L' R R'.
      auto frame = [&](size_t i) {
        return _mm_shufflelo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + 2 * i)),
                                   _MM_SHUFFLE(3, 1, 2, 0));
      };
      for (; r + 4 <= run; r += 4) {
        __m128i w = weights();
        __m128 x01 = lerp(_mm_unpacklo_epi64(frame(at(0)), frame(at(1))), _mm_unpacklo_epi32(w, w));
        __m128 x23 = lerp(_mm_unpacklo_epi64(frame(at(2)), frame(at(3))), _mm_unpackhi_epi32(w, w));
        sink.Four(k0 + r, x01, x23);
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
        sink.Four(k0 + r, lean(c, next, f));
      } else {
        __m128 c01 = _mm_setr_ps(get(2 * i0), get(2 * i0 + 1), get(2 * i1), get(2 * i1 + 1));
        __m128 n01 = _mm_setr_ps(get(2 * i0 + 2), get(2 * i0 + 3), get(2 * i1 + 2), get(2 * i1 + 3));
        __m128 c23 = _mm_setr_ps(get(2 * i2), get(2 * i2 + 1), get(2 * i3), get(2 * i3 + 1));
        __m128 n23 = _mm_setr_ps(get(2 * i2 + 2), get(2 * i2 + 3), get(2 * i3 + 2), get(2 * i3 + 3));
        sink.Four(k0 + r, lean(c01, n01, _mm_unpacklo_ps(f, f)), lean(c23, n23, _mm_unpackhi_ps(f, f)));
      }
      fraction = _mm_add_epi32(fraction, fourSteps);
      q += 4 * static_cast<uint64_t>(step);
    }
  }
#endif
  for (; r < run; ++r, q += step) {
    size_t at = static_cast<size_t>(q >> kFractionBits);
    float f = static_cast<float>(q & kFractionMask) * kInvFraction;
    float frame[Ch];
    for (int ch = 0; ch < Ch; ++ch) {
      float a = R::Get(d, at * Ch + ch);
      float b = R::Get(d, (at + 1) * Ch + ch);
      frame[ch] = b * f + a * (1.0f - f);
    }
    sink.One(k0 + r, frame);
  }
}

// ---- AVX2: eight mono 16-bit frames at a time into stereo output, for
// processors that have it (checked once at run time). The same products and
// sums as the SSE2 forms, eight lanes wide.

#if defined(TUFFET_MIXER_AVX2)

std::atomic<bool> g_wideAllowed{true};

bool UseAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have && g_wideAllowed.load(std::memory_order_relaxed);
}

#define TUFFET_AVX2 __attribute__((target("avx2")))

// Asks for the samples 512 bytes on from p: a voice reads only a few cache
// lines a block, too few for the processor to find the stream in time on its
// own. A prefetch never faults, so it may point past the data.
inline void PrefetchAhead(const void* p) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) + 512), _MM_HINT_T0);
}

// Eight mono frames at a time added into stereo output; fk holds the frame
// numbers of the next eight as floats.
struct AddEight {
  AddStereo<1>& sink;
  __m256 fk, leftStart, leftDelta, rightStart, rightDelta;

  TUFFET_AVX2 AddEight(AddStereo<1>& s, size_t k)
      : sink(s),
        fk(_mm256_add_ps(_mm256_set1_ps(static_cast<float>(k)),
                         _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f))),
        leftStart(_mm256_set1_ps(s.g.start[0])),
        leftDelta(_mm256_set1_ps(s.g.delta[0])),
        rightStart(_mm256_set1_ps(s.g.start[1])),
        rightDelta(_mm256_set1_ps(s.g.delta[1])) {}
  // Frames k .. k + 7, k the frame fk starts at.
  TUFFET_AVX2 void Add(size_t k, __m256 x) {
    __m256 left = _mm256_mul_ps(x, _mm256_add_ps(leftStart, _mm256_mul_ps(fk, leftDelta)));
    __m256 right = _mm256_mul_ps(x, _mm256_add_ps(rightStart, _mm256_mul_ps(fk, rightDelta)));
    fk = _mm256_add_ps(fk, _mm256_set1_ps(8.0f));
    __m256 lo = _mm256_unpacklo_ps(left, right);  // frames 0 1 | 4 5
    __m256 hi = _mm256_unpackhi_ps(left, right);  // frames 2 3 | 6 7
    float* o = sink.out + 2 * k;
    _mm256_storeu_ps(o, _mm256_add_ps(_mm256_loadu_ps(o), _mm256_permute2f128_ps(lo, hi, 0x20)));
    _mm256_storeu_ps(o + 8, _mm256_add_ps(_mm256_loadu_ps(o + 8), _mm256_permute2f128_ps(lo, hi, 0x31)));
  }
};

// Mono 16-bit frames d[0 ..] one for one; answers the frames done (a
// multiple of eight).
TUFFET_AVX2 size_t CopyMono16Avx2(AddStereo<1>& sink, size_t k0, const int16_t* d, size_t run) {
  const __m256 scale = _mm256_set1_ps(1.0f / 32768.0f);
  AddEight add(sink, k0);
  size_t r = 0;
  for (; r + 8 <= run; r += 8) {
    if ((r & 31) == 0) PrefetchAhead(d + r);
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + r));
    add.Add(k0 + r, _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(x)), scale));
  }
  return r;
}

// Mono 16-bit frames leaning from fixed-point position q on; answers the
// frames done (a multiple of eight).
TUFFET_AVX2 size_t LerpMono16Avx2(AddStereo<1>& sink, size_t k0, const int16_t* d, uint64_t q, uint32_t step,
                                  size_t run) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(kFractionMask));
  const __m256i one = _mm256_set1_epi32(static_cast<int>(kFractionOne));
  const __m256 scale = _mm256_set1_ps(1.0f / (32768.0f * static_cast<float>(kFractionOne)));
  const __m256i eightSteps = _mm256_set1_epi32(static_cast<int>(8 * step));
  __m256i fraction = _mm256_add_epi32(
      _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(q))),
      _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(static_cast<int>(step))));
  auto at = [&](uint32_t n) { return static_cast<size_t>((q + static_cast<uint64_t>(n) * step) >> kFractionBits); };
  auto pair = [&](uint32_t n) {  // c low, c' high, of frame n from q
    int32_t v;
    std::memcpy(&v, d + at(n), sizeof v);
    return _mm_cvtsi32_si128(v);
  };
  AddEight add(sink, k0);
  size_t r = 0;
  for (; r + 8 <= run; r += 8) {
    __m128i p0 = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pair(0), pair(1)), _mm_unpacklo_epi32(pair(2), pair(3)));
    __m128i p1 = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pair(4), pair(5)), _mm_unpacklo_epi32(pair(6), pair(7)));
    __m256i f = _mm256_and_si256(fraction, mask);
    __m256i w = _mm256_or_si256(_mm256_sub_epi32(one, f), _mm256_slli_epi32(f, 16));
    __m256i sum = _mm256_madd_epi16(_mm256_inserti128_si256(_mm256_castsi128_si256(p0), p1, 1), w);
    add.Add(k0 + r, _mm256_mul_ps(_mm256_cvtepi32_ps(sum), scale));
    fraction = _mm256_add_epi32(fraction, eightSteps);
    q += 8 * static_cast<uint64_t>(step);
  }
  return r;
}

#undef TUFFET_AVX2
#endif

// The widest form of each run the sink and the processor allow.
template <typename R, int Ch, typename Sink>
void BestCopyRun(Sink& sink, size_t k0, const typename R::T* d, size_t i, size_t run) {
#if defined(TUFFET_MIXER_AVX2)
  if constexpr (std::is_same_v<R, Signed16> && std::is_same_v<Sink, AddStereo<1>>) {
    if (UseAvx2()) {
      size_t done = CopyMono16Avx2(sink, k0, d + i, run);
      k0 += done;
      i += done;
      run -= done;
    }
  }
#endif
  CopyRun<R, Ch>(sink, k0, d, i, run);
}

template <typename R, int Ch, typename Sink>
void BestLerpRun(Sink& sink, size_t k0, const typename R::T* d, uint64_t q, uint32_t step, size_t run) {
#if defined(TUFFET_MIXER_AVX2)
  if constexpr (std::is_same_v<R, Signed16> && std::is_same_v<Sink, AddStereo<1>>) {
    if (UseAvx2()) {
      size_t done = LerpMono16Avx2(sink, k0, d, q, step, run);
      k0 += done;
      q += done * step;
      run -= done;
    }
  }
#endif
  LerpRun<R, Ch>(sink, k0, d, q, step, run);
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

// Up to m frames of the source to the sink; answers the frames given.
template <typename R, int Ch, bool Interpolate, typename Sink>
uint32_t Walk(Sink& sink, uint32_t m, const ALsource& src, uint32_t step) {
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
      if (step == kFractionOne && (!Interpolate || frac == 0)) {
        BestCopyRun<R, Ch>(sink, k, d, static_cast<size_t>(c.pos), static_cast<size_t>(run));
      } else if (!Interpolate) {
        PickRun<R, Ch>(sink, k, d, p, step, static_cast<size_t>(run));
      } else {
        BestLerpRun<R, Ch>(sink, k, d, p, step, static_cast<size_t>(run));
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
    float frame[Ch];
    for (int ch = 0; ch < Ch; ++ch) {
      float a = R::Get(d, at * Ch + ch);
      float b = R::Get(d, next * Ch + ch);
      frame[ch] = Interpolate ? b * f + a * (1.0f - f) : a;
    }
    sink.One(k, frame);
    ++k;
    uint64_t total = static_cast<uint64_t>(frac) + step;
    c.pos += total >> kFractionBits;
    frac = static_cast<uint32_t>(total & kFractionMask);
    if (c.pos >= frames && !Settle(src, c)) return k;
  }
  return k;
}

template <typename R, int Ch, bool Interpolate>
uint32_t Resample(float* out, uint32_t m, const ALsource& src, uint32_t step) {
  Store<Ch> sink{out};
  return Walk<R, Ch, Interpolate>(sink, m, src, step);
}

template <typename R, int Ch, bool Interpolate>
uint32_t ResampleIntoStereo(float* out, uint32_t m, const ALsource& src, uint32_t step, const MixerStereoGains& g) {
  AddStereo<Ch> sink{out, g};
  return Walk<R, Ch, Interpolate>(sink, m, src, step);
}

// The form of a buffer's channels and bytes per sample among the six, given
// as mono 8-bit, 16-bit, float, then stereo 8-bit, 16-bit, float.
template <typename Fn>
Fn PickFormat(int channels, int bytes, const Fn (&forms)[6]) {
  const int row = channels == 1 ? 0 : channels == 2 ? 3 : -1;
  const int column = bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : -1;
  return row < 0 || column < 0 ? nullptr : forms[row + column];
}

}  // namespace

MixerResampler Mixer_PickResampler(int channels, int bytes) {
  static constexpr MixerResampler kForms[6] = {
      Resample<Unsigned8, 1, false>, Resample<Signed16, 1, true>, Resample<Float32, 1, true>,
      Resample<Unsigned8, 2, true>,  Resample<Signed16, 2, true>, Resample<Float32, 2, true>};
  return PickFormat(channels, bytes, kForms);
}

MixerStereoAdder Mixer_PickStereoAdder(int channels, int bytes) {
  static constexpr MixerStereoAdder kForms[6] = {
      ResampleIntoStereo<Unsigned8, 1, false>, ResampleIntoStereo<Signed16, 1, true>,
      ResampleIntoStereo<Float32, 1, true>,    ResampleIntoStereo<Unsigned8, 2, true>,
      ResampleIntoStereo<Signed16, 2, true>,   ResampleIntoStereo<Float32, 2, true>};
  return PickFormat(channels, bytes, kForms);
}

void Mixer_AllowWideVectors(bool allow) {
#if defined(TUFFET_MIXER_AVX2)
  g_wideAllowed.store(allow, std::memory_order_relaxed);
#else
  (void)allow;
#endif
}
