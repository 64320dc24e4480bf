// particle_system.cpp -- the system table, emitters, particle creation and
// the per-step update. Every creation goes through one place that keeps a
// system below the particle cap, so no script count and no chain of spawns
// can make an update run without end.
#include "engine/particles/particle_system.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/colour.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/game_format.h"
#include "engine/core/memory_manager.h"
#include "engine/core/random.h"
#include "engine/particles/effects.h"
#include "engine/particles/particle_draw.h"
#include "engine/particles/particle_layers.h"
#include "engine/particles/particle_types.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room_registry.h"
#include "engine/core/profiler.h"

RParticleSystem** partsystems = nullptr;
int pscount = 0;
int g_ParticleSystemCap = kParticleSystemCapDefault;

namespace {

constexpr double kDegToRad = 0.017453292;
constexpr int kSlotStep = 100;

inline double U() { return fQXRandom(1.0); }

// Uniform in [a, b): a when the range is empty.
inline float Uniform(float a, float b) {
  double r = static_cast<double>(b) - a;
  if (r <= 0) return a;
  return static_cast<float>(a + r * U());
}

// One chance in n (n >= 1): the whole part of n * U is 0.
inline bool OneIn(int64_t n) { return static_cast<int64_t>(static_cast<double>(n) * U()) == 0; }

// The magnitude of a negative script count, kept inside int.
inline int64_t Magnitude(int n) { return -static_cast<int64_t>(n); }

// ---- the arrays

constexpr size_t kArrayAlign = 64;

// Lays out the arrays of `slots` particles from block (each array on its own
// cache line); answers the bytes they take. A null block only measures.
size_t LayOut(uint8_t* block, int slots, ParticleArrays* a) {
  size_t at = 0;
#define TUFFET_PARTICLE_LAYOUT(type, name)                                            \
  at = (at + kArrayAlign - 1) & ~(kArrayAlign - 1);                                   \
  if (block) a->name = reinterpret_cast<type*>(block + at);                           \
  at += sizeof(type) * static_cast<size_t>(slots);
  TUFFET_PARTICLE_FIELDS(TUFFET_PARTICLE_LAYOUT)
#undef TUFFET_PARTICLE_LAYOUT
  return at;
}

// The allocation is aligned here: the block's first array starts on a line.
uint8_t* Aligned(void* block) {
  auto at = reinterpret_cast<uintptr_t>(block);
  return reinterpret_cast<uint8_t*>((at + kArrayAlign - 1) & ~(kArrayAlign - 1));
}

// Copies n particles from src[from] to dst[to] (the ranges may overlap).
void MoveParticles(const ParticleArrays& dst, int to, const ParticleArrays& src, int from, int n) {
  if (n <= 0) return;
#define TUFFET_PARTICLE_MOVE(type, name) \
  std::memmove(dst.name + to, src.name + from, sizeof(type) * static_cast<size_t>(n));
  TUFFET_PARTICLE_FIELDS(TUFFET_PARTICLE_MOVE)
#undef TUFFET_PARTICLE_MOVE
}

// Moves the start of the live particles k slots on (the k oldest are gone).
void DropOldest(RParticleSystem* s, int k) {
#define TUFFET_PARTICLE_ADVANCE(type, name) s->particles.name += k;
  TUFFET_PARTICLE_FIELDS(TUFFET_PARTICLE_ADVANCE)
#undef TUFFET_PARTICLE_ADVANCE
  s->particleFirst += k;
  s->particleCount -= k;
}

void FreeParticles(RParticleSystem* s) {
  MEM_FREE(s->particleBlock);
  s->particleBlock = nullptr;
  s->particles = ParticleArrays{};
  s->particleSlots = 0;
  s->particleCount = 0;
  s->particleFirst = 0;
}

void FreeEmitters(RParticleSystem* s) {
  MEM_FREE(s->emitters);
  s->emitters = nullptr;
  s->emitterSlots = 0;
  s->emitterCount = 0;
}

// How many of n particles the system may still take under the cap; the
// first refusal of a system is reported.
int Admit(int index, RParticleSystem* s, int64_t n) {
  int64_t room = static_cast<int64_t>(g_ParticleSystemCap) - s->particleCount;
  if (room < 0) room = 0;
  if (n <= room) return static_cast<int>(n);
  if (!s->capReported) {
    s->capReported = true;
    dbg_csol->Output("particle system %d reached its cap of %d particles: no more are made\n", index,
                     g_ParticleSystemCap);
  }
  return static_cast<int>(room);
}

// Room for n more particles (n already admitted): the live particles move
// back to the start of the arrays when the slots the oldest left make room,
// else the arrays grow. The particles made: n, or those the slots hold
// when the grown arrays cannot be had (told on the debug console).
int Reserve(RParticleSystem* s, int n) {
  int64_t need = static_cast<int64_t>(s->particleCount) + n;
  if (s->particleFirst + need <= s->particleSlots) return n;
  if (need <= s->particleSlots) {
    ParticleArrays start{};
    LayOut(Aligned(s->particleBlock), s->particleSlots, &start);
    MoveParticles(start, 0, s->particles, 0, s->particleCount);
    s->particles = start;
    s->particleFirst = 0;
    return n;
  }
  int64_t slots = s->particleSlots + s->particleSlots / 2;
  if (slots < s->particleCount + kSlotStep) slots = s->particleCount + kSlotStep;
  if (slots < need) slots = need;
  if (slots > g_ParticleSystemCap && need <= g_ParticleSystemCap) slots = g_ParticleSystemCap;
  const int wanted = static_cast<int>(slots);
  void* block = MEM_ALLOC(LayOut(nullptr, wanted, nullptr) + kArrayAlign);
  if (!block) {
    dbg_csol->Output("Particle system: out of memory for %d particles; %d are not made\n", wanted,
                     static_cast<int>(need - s->particleSlots));
    // What the slots hold after the live particles move to their start.
    Reserve(s, 0);
    return static_cast<int>(s->particleSlots - s->particleCount);
  }
  ParticleArrays grown{};
  LayOut(Aligned(block), wanted, &grown);
  MoveParticles(grown, 0, s->particles, 0, s->particleCount);
  MEM_FREE(s->particleBlock);
  s->particleBlock = block;
  s->particles = grown;
  s->particleSlots = wanted;
  s->particleFirst = 0;
  return n;
}

// The colour a particle of the type is born with.
uint32_t BirthColour(const RParticleType& t) {
  const int32_t* c = t.colour;
  switch (t.colourMode) {
    case kPartColourRGB:
    case kPartColourHSV: {
      int v[3];
      for (int i = 0; i < 3; ++i)
        v[i] = static_cast<int>(Uniform(static_cast<float>(static_cast<uint32_t>(c[2 * i])),
                                        static_cast<float>(static_cast<uint32_t>(c[2 * i + 1]))));
      // Packed as the colour records, then turned into a colour (red low).
      return static_cast<uint32_t>(t.colourMode == kPartColourRGB
                                       ? Color_RGBToColor(Color_UnpackRGB(Color_RGB(v[0], v[1], v[2])))
                                       : Color_HSVToColor(Color_UnpackHSV(Color_HSV(v[0], v[1], v[2]))));
    }
    case kPartColourMix: return static_cast<uint32_t>(Color_Merge(c[0], c[1], static_cast<float>(U())));
    default: return static_cast<uint32_t>(c[0]);
  }
}

// The colour merge of the colour table, inline for the shading loop.
inline uint32_t Merge(int32_t colour1, int32_t colour2, float amount) {
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float byte1 = static_cast<float>((colour1 >> shift) & 0xFF);
    const float byte2 = static_cast<float>((colour2 >> shift) & 0xFF);
    result |= (static_cast<uint32_t>(lrintf(byte2 * amount + byte1 * (1.0f - amount))) & 0xFFu) << shift;
  }
  return result;
}

// The unit vector of particle i's direction.
inline void Head(const ParticleArrays& a, int i) {
  a.mx[i] = std::cos(a.direction[i] * kDegToRad);
  a.my[i] = -std::sin(a.direction[i] * kDegToRad);
}

// Particle i after gravity has turned it: its speed and direction taken from
// its motion, which becomes the unit vector of the direction again.
void Settle(const ParticleArrays& a, int i) {
  Vector_To_Direction(a.mx[i], a.my[i], &a.direction[i], &a.speed[i]);
  Head(a, i);
  a.moving[i] = 0;
}

void CreateParticle(const ParticleArrays& a, int i, float x, float y, int type, const RParticleType& t) {
  a.type[i] = type;
  a.typeSerial[i] = t.serial;
  a.x[i] = a.xprev[i] = x;
  a.y[i] = a.yprev[i] = y;
  // The draws in this order: speed, direction, angle, life, colour, size,
  // frame, wiggle phase.
  a.speed[i] = Uniform(t.speedMin, t.speedMax);
  a.direction[i] = Uniform(t.directionMin, t.directionMax);
  a.angle[i] = Uniform(t.angleMin, t.angleMax);
  a.life[i] = static_cast<int32_t>(Uniform(static_cast<float>(t.lifeMin), static_cast<float>(t.lifeMax)));
  a.age[i] = 0;
  a.colour[i] = BirthColour(t);
  a.alpha[i] = t.alphaStart;
  a.size[i] = Uniform(t.sizeMin, t.sizeMax);
  a.frameOffset[i] = t.randomFrame ? QXRandom(10000) : 0;
  a.wigglePhase[i] = QXRandom(100000);
  Head(a, i);
  a.moving[i] = 0;
}

// n particles of type at (x, y), under the cap; false when the system or
// the type is missing (said on the console, under the name of the caller).
bool CreateParticles(int index, float x, float y, int type, int64_t n, bool colour = false, uint32_t rgb = 0) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) {
    dbg_csol->Output("part_particles_create :: particle system does not exist!\n");
    return false;
  }
  const RParticleType* t = ParticleType_Get(type);
  if (!t) {
    dbg_csol->Output("part_particles_create :: particle type does not exist!\n");
    return false;
  }
  if (n <= 0) return true;
  int made = Reserve(s, Admit(index, s, n));
  for (int i = 0; i < made; ++i) {
    const int at = s->particleCount++;
    CreateParticle(s->particles, at, x, y, type, *t);
    if (colour) s->particles.colour[at] = rgb;
  }
  return true;
}

inline float Tri(float t) { return (t > 2 ? 4 - t : t) - 1; }

}  // namespace

int ParticleSystem_RunEnd(const ParticleArrays& a, int i, int count) {
  const int32_t type = a.type[i];
  const uint32_t serial = a.typeSerial[i];
  int j = i + 1;
#if defined(__SSE2__)
  const __m128i types = _mm_set1_epi32(type), serials = _mm_set1_epi32(static_cast<int32_t>(serial));
  for (; j + 4 <= count; j += 4) {
    const __m128i same =
        _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a.type + j)), types),
                      _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a.typeSerial + j)), serials));
    const int mask = _mm_movemask_ps(_mm_castsi128_ps(same));
    if (mask != 0xF) return j + __builtin_ctz(static_cast<unsigned>(~mask));
  }
#endif
  while (j < count && a.type[j] == type && a.typeSerial[j] == serial) ++j;
  return j;
}

int ParticleSystem_RunStart(const ParticleArrays& a, int i) {
  const int32_t type = a.type[i];
  const uint32_t serial = a.typeSerial[i];
  int j = i - 1;  // the last one looked at
#if defined(__SSE2__)
  const __m128i types = _mm_set1_epi32(type), serials = _mm_set1_epi32(static_cast<int32_t>(serial));
  for (; j >= 3; j -= 4) {
    const __m128i same = _mm_and_si128(
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a.type + j - 3)), types),
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a.typeSerial + j - 3)), serials));
    const int mask = _mm_movemask_ps(_mm_castsi128_ps(same));
    // The highest unlike one of the four ends the run.
    if (mask != 0xF) return j - 3 + (31 - __builtin_clz(static_cast<unsigned>(~mask & 0xF))) + 1;
  }
#endif
  while (j >= 0 && a.type[j] == type && a.typeSerial[j] == serial) --j;
  return j + 1;
}

namespace {

// From i on, the first particle whose life is over (alive false) or the
// first still living (alive true); count when there is none.
int FirstWhere(const ParticleArrays& a, int i, int count, bool alive) {
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4) {
    const __m128i living = _mm_cmplt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a.age + i)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.life + i)));
    const int mask = _mm_movemask_ps(_mm_castsi128_ps(living));
    const int wanted = alive ? mask : ~mask & 0xF;
    if (wanted != 0) return i + __builtin_ctz(static_cast<unsigned>(wanted));
  }
#endif
  while (i < count && (a.age[i] < a.life[i]) != alive) ++i;
  return i;
}

// Ages particle i and runs its death or step spawn; the arrays may move.
void LiveOne(int index, RParticleSystem* s, int i, const RParticleType* t) {
  const ParticleArrays& a = s->particles;
  const int age = ++a.age[i];
  const float x = a.x[i], y = a.y[i];
  const int ownType = a.type[i];
  if (age >= a.life[i]) {
    if (t) {
      int n = t->deathNumber;
      if (n > 0) CreateParticles(index, x, y, t->deathType, n);
      else if (n < 0 && OneIn(Magnitude(n))) CreateParticles(index, x, y, t->deathType, 1);
    }
    return;
  }
  if (!t || t->stepNumber == 0) return;
  if (t->stepType == ownType) {
    Error_Show_Action("Error: a particle cannot spawn another of the same type", false);
    return;
  }
  int n = t->stepNumber;
  if (n > 0) CreateParticles(index, x, y, t->stepType, n);
  else if (OneIn(Magnitude(n))) CreateParticles(index, x, y, t->stepType, 1);
}

// Takes out the particles whose life is over (age >= life), keeping the
// order: the oldest die first, so usually only the start moves on.
void RemoveDead(RParticleSystem* s) {
  const ParticleArrays& a = s->particles;
  const int n = s->particleCount;
  const int first = FirstWhere(a, 0, n, true);
  int i = FirstWhere(a, first, n, false);
  if (i < n) {
    // Dead ones further on: the live runs after the first close up.
    int kept = i;
    while (i < n) {
      i = FirstWhere(a, i, n, true);
      const int end = FirstWhere(a, i, n, false);
      MoveParticles(a, kept, a, i, end - i);
      kept += end - i;
      i = end;
    }
    s->particleCount = kept;
  }
  if (first == s->particleCount) {
    // None left: the next particles start at the front again.
    LayOut(Aligned(s->particleBlock), s->particleSlots, &s->particles);
    s->particleFirst = 0;
    s->particleCount = 0;
    return;
  }
  DropOldest(s, first);
}

void HandleLife(int index, RParticleSystem* s) {
  // The count is read again every time: what this pass spawns is aged in it
  // too, and the cap ends any chain of spawns. Runs of a type that spawns
  // nothing only age.
  for (int i = 0; i < s->particleCount;) {
    const int end = ParticleSystem_RunEnd(s->particles, i, s->particleCount);
    const RParticleType* t = ParticleType_GetLive(s->particles.type[i], s->particles.typeSerial[i]);
    if (!t || (t->stepNumber == 0 && t->deathNumber == 0)) {
      int32_t* age = s->particles.age;
      for (int k = i; k < end; ++k) ++age[k];
    } else {
      for (int k = i; k < end; ++k) LiveOne(index, s, k, t);
    }
    i = end;
  }
  RemoveDead(s);
}

// The gravity of a type as a vector, worked out once an update for each
// gravity the runs have (told apart by the bits of its amount and
// direction): the runs of streams that take turns, with one gravity or a
// few between them, take no sine and cosine a run.
struct GravityCache {
  static constexpr int kKept = 4;
  struct Kept {
    float amount, direction;
    double gx, gy;
  } kept[kKept];
  int count = 0, next = 0;
  double gx = 0, gy = 0;
  void For(const RParticleType* t) {
    for (int k = 0; k < count; ++k) {
      if (std::bit_cast<uint32_t>(kept[k].amount) == std::bit_cast<uint32_t>(t->gravityAmount) &&
          std::bit_cast<uint32_t>(kept[k].direction) == std::bit_cast<uint32_t>(t->gravityDirection)) {
        gx = kept[k].gx;
        gy = kept[k].gy;
        return;
      }
    }
    gx = std::cos(t->gravityDirection * kDegToRad) * t->gravityAmount;
    gy = std::sin(t->gravityDirection * kDegToRad) * t->gravityAmount;
    kept[next] = {t->gravityAmount, t->gravityDirection, gx, gy};
    next = (next + 1) % kKept;
    if (count < kKept) ++count;
  }
};

// Calls f(i) for each i in [b, e) whose flag is set (set true) or clear (set
// false), in order, sixteen flags looked at a time where the processor has
// the vector instructions: most runs have none or a few to visit.
template <typename F>
inline void ForEachFlagged(const uint8_t* flags, int b, int e, bool set, F f) {
  int i = b;
#if defined(__SSE2__)
  for (; i + 16 <= e; i += 16) {
    const __m128i clear =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + i)), _mm_setzero_si128());
    unsigned wanted = static_cast<unsigned>(_mm_movemask_epi8(clear));
    if (set) wanted = ~wanted & 0xFFFFu;
    for (; wanted != 0; wanted &= wanted - 1) f(i + __builtin_ctz(wanted));
  }
#endif
  for (; i < e; ++i)
    if ((flags[i] != 0) == set) f(i);
}

// Motion of the particles [b, e) of type t: speed and direction with their
// increments, gravity, wiggles. The common recipes run as plain loops over
// the arrays without sine or cosine; the others take them only where the
// direction moves.
void Move(const ParticleArrays& a, int b, int e, const RParticleType& t, GravityCache& gravity) {
  float* __restrict x = a.x;
  float* __restrict y = a.y;
  float* __restrict xprev = a.xprev;
  float* __restrict yprev = a.yprev;
  float* __restrict speed = a.speed;
  double* __restrict mx = a.mx;
  double* __restrict my = a.my;
  uint8_t* __restrict moving = a.moving;
  const float si = t.speedIncrement, di = t.directionIncrement, ai = t.angleIncrement;
  const float sw = t.speedWiggle, dw = t.directionWiggle;
  for (int i = b; i < e; ++i) {
    xprev[i] = x[i];
    yprev[i] = y[i];
  }
  if (ai != 0) {
    float* __restrict angle = a.angle;
    for (int i = b; i < e; ++i) angle[i] += ai;
  }
  const bool wiggles = sw != 0 || dw != 0;
  if (t.gravityAmount == 0) {
    ForEachFlagged(moving, b, e, true, [&](int i) { Settle(a, i); });
    if (di == 0 && !wiggles) {
      for (int i = b; i < e; ++i) {
        const float s = speed[i] + si;
        speed[i] = s < 0 ? 0 : s;
      }
      for (int i = b; i < e; ++i) {
        x[i] = static_cast<float>(xprev[i] + mx[i] * speed[i]);
        y[i] = static_cast<float>(yprev[i] + my[i] * speed[i]);
      }
      return;
    }
    for (int i = b; i < e; ++i) {
      float s = speed[i] + si;
      s = s < 0 ? 0 : s;
      speed[i] = s;
      if (di != 0) {
        a.direction[i] += di;
        Head(a, i);
      }
      float sp = s;
      if (sw != 0) sp += Tri(static_cast<float>((a.age[i] + 4 * a.wigglePhase[i]) % 20) * 0.2f) * sw;
      if (dw != 0) {
        const float dir =
            a.direction[i] + Tri(static_cast<float>((a.age[i] + 3 * a.wigglePhase[i]) % 24) * 0.16666667f) * dw;
        x[i] = static_cast<float>(xprev[i] + std::cos(dir * kDegToRad) * sp);
        y[i] = static_cast<float>(yprev[i] - std::sin(dir * kDegToRad) * sp);
      } else {
        x[i] = static_cast<float>(xprev[i] + mx[i] * sp);
        y[i] = static_cast<float>(yprev[i] + my[i] * sp);
      }
    }
    return;
  }
  gravity.For(&t);
  const double gx = gravity.gx, gy = gravity.gy;
  if (si == 0 && di == 0 && !wiggles) {
    // The motion gains the gravity: a particle still on its unit vector
    // (one new since the last step) takes its speed first.
    ForEachFlagged(moving, b, e, false, [&](int i) {
      const double s = speed[i] < 0 ? 0 : speed[i];
      mx[i] *= s;
      my[i] *= s;
      moving[i] = 1;
    });
    for (int i = b; i < e; ++i) {
      mx[i] += gx;
      my[i] -= gy;
      x[i] = static_cast<float>(xprev[i] + mx[i]);
      y[i] = static_cast<float>(yprev[i] + my[i]);
    }
    return;
  }
  for (int i = b; i < e; ++i) {
    double ux = mx[i], uy = my[i];
    float s = speed[i];
    if (moving[i]) {
      const double l2 = ux * ux + uy * uy;
      if (di != 0) {
        Vector_To_Direction(ux, uy, &a.direction[i], &s);
      } else {
        s = std::sqrt(static_cast<float>(l2));
        const double l = std::sqrt(l2);
        if (l > 0) {
          ux /= l;
          uy /= l;
        } else {  // at rest: the direction a still vector has
          ux = std::cos(90 * kDegToRad);
          uy = -std::sin(90 * kDegToRad);
        }
      }
    }
    s += si;
    s = s < 0 ? 0 : s;
    if (di != 0) {
      a.direction[i] += di;
      ux = std::cos(a.direction[i] * kDegToRad);
      uy = -std::sin(a.direction[i] * kDegToRad);
    }
    const double vx = ux * s + gx, vy = uy * s - gy;
    mx[i] = vx;
    my[i] = vy;
    moving[i] = 1;
    if (!wiggles) {
      x[i] = static_cast<float>(xprev[i] + vx);
      y[i] = static_cast<float>(yprev[i] + vy);
      continue;
    }
    float dir, sp;
    Vector_To_Direction(vx, vy, &dir, &sp);
    if (sw != 0) sp += Tri(static_cast<float>((a.age[i] + 4 * a.wigglePhase[i]) % 20) * 0.2f) * sw;
    if (dw != 0) dir += Tri(static_cast<float>((a.age[i] + 3 * a.wigglePhase[i]) % 24) * 0.16666667f) * dw;
    x[i] = static_cast<float>(xprev[i] + std::cos(dir * kDegToRad) * sp);
    y[i] = static_cast<float>(yprev[i] - std::sin(dir * kDegToRad) * sp);
  }
}

#if defined(__SSE2__)
// Merge of four pairs of colours at once, each channel rounded as Merge does.
inline __m128i Merge4(__m128i colour1, __m128i colour2, __m128 amount) {
  const __m128 rest = _mm_sub_ps(_mm_set1_ps(1.0f), amount);
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128 r1 = _mm_cvtepi32_ps(_mm_and_si128(colour1, byte)), r2 = _mm_cvtepi32_ps(_mm_and_si128(colour2, byte));
  const __m128 g1 = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(colour1, 8), byte));
  const __m128 g2 = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(colour2, 8), byte));
  const __m128 b1 = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(colour1, 16), byte));
  const __m128 b2 = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(colour2, 16), byte));
  const __m128i r = _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(r2, amount), _mm_mul_ps(r1, rest)));
  const __m128i g = _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(g2, amount), _mm_mul_ps(g1, rest)));
  const __m128i b = _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(b2, amount), _mm_mul_ps(b1, rest)));
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(r, byte), _mm_slli_epi32(_mm_and_si128(g, byte), 8)),
                      _mm_slli_epi32(_mm_and_si128(b, byte), 16));
}

inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
#endif

// The colour over life of particles [b, e) of a two- or three-colour type,
// four at a time where the processor has the vector instructions.
void ShadeColours(const ParticleArrays& a, int b, int e, const RParticleType& t) {
  const int32_t* __restrict age = a.age;
  const int32_t* __restrict life = a.life;
  uint32_t* __restrict colour = a.colour;
  const int32_t* c = t.colour;
  const bool three = t.colourMode == kPartColourThree;
  int i = b;
#if defined(__SSE2__)
  const __m128i c0 = _mm_set1_epi32(c[0]), c1 = _mm_set1_epi32(c[1]), c2 = _mm_set1_epi32(c[2]);
  const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
  for (; i + 4 <= e; i += 4) {
    const __m128 ages = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(age + i)));
    const __m128 lives = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(life + i)));
    __m128i merged;
    if (three) {
      const __m128 f = _mm_min_ps(_mm_div_ps(_mm_mul_ps(two, ages), lives), two);
      const __m128i first = _mm_castps_si128(_mm_cmplt_ps(f, one));
      const __m128 amount = _mm_castsi128_ps(
          Select(first, _mm_castps_si128(f), _mm_castps_si128(_mm_sub_ps(f, one))));
      merged = Merge4(Select(first, c0, c1), Select(first, c1, c2), amount);
    } else {
      merged = Merge4(c0, c1, _mm_min_ps(_mm_div_ps(ages, lives), one));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + i), merged);
  }
#endif
  for (; i < e; ++i) {
    if (three) {
      float f = 2.0f * static_cast<float>(age[i]) / static_cast<float>(life[i]);
      if (f > 2) f = 2;
      colour[i] = f < 1 ? Merge(c[0], c[1], f) : Merge(c[1], c[2], f - 1);
    } else {
      const float f = static_cast<float>(age[i]) / static_cast<float>(life[i]);
      colour[i] = Merge(c[0], c[1], f < 1 ? f : 1);
    }
  }
}

// Shape of the particles [b, e) of type t: size, colour over life, alpha.
// Every particle here has age >= 1 and life > age (the others died).
void Shade(const ParticleArrays& a, int b, int e, const RParticleType& t) {
  const int32_t* __restrict age = a.age;
  const int32_t* __restrict life = a.life;
  float* __restrict size = a.size;
  float* __restrict alpha = a.alpha;
  const float zi = t.sizeIncrement;
  for (int i = b; i < e; ++i) {
    const float z = size[i] + zi;
    size[i] = z < 0 ? 0 : z;
  }
  if (t.colourMode == kPartColourTwo || t.colourMode == kPartColourThree) ShadeColours(a, b, e, t);
  const float start = t.alphaStart, middle = t.alphaMiddle, end = t.alphaEnd;
  int i = b;
#if defined(__SSE2__)
  // Four at a time: both halves of the life worked out and one taken.
  const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
  const __m128 starts = _mm_set1_ps(start), middles = _mm_set1_ps(middle), ends = _mm_set1_ps(end);
  for (; i + 4 <= e; i += 4) {
    const __m128i lives = _mm_loadu_si128(reinterpret_cast<const __m128i*>(life + i));
    const __m128 ages = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(age + i)));
    const __m128 q = _mm_div_ps(_mm_mul_ps(two, ages), _mm_cvtepi32_ps(lives));
    const __m128 none = _mm_castsi128_ps(_mm_cmplt_epi32(lives, _mm_set1_epi32(1)));
    const __m128 f = _mm_or_ps(_mm_and_ps(none, one), _mm_andnot_ps(none, q));
    const __m128 first = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, f), starts), _mm_mul_ps(f, middles));
    const __m128 second = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(two, f), middles), _mm_mul_ps(_mm_sub_ps(f, one), ends));
    const __m128 early = _mm_cmplt_ps(f, one);
    _mm_storeu_ps(alpha + i, _mm_or_ps(_mm_and_ps(early, first), _mm_andnot_ps(early, second)));
  }
#endif
  for (; i < e; ++i) {
    const float f = life[i] < 1 ? 1.0f : 2.0f * static_cast<float>(age[i]) / static_cast<float>(life[i]);
    alpha[i] = f < 1 ? (1 - f) * start + f * middle : (2 - f) * middle + (f - 1) * end;
  }
}

// Motion, then shape, run by run of one type; particles of a missing type
// stay as they are.
void HandleMotionAndShape(RParticleSystem* s) {
  GravityCache gravity;
  const ParticleArrays& a = s->particles;
  for (int i = 0; i < s->particleCount;) {
    const int end = ParticleSystem_RunEnd(a, i, s->particleCount);
    if (const RParticleType* t = ParticleType_GetLive(a.type[i], a.typeSerial[i])) {
      Move(a, i, end, *t, gravity);
      Shade(a, i, end, *t);
    }
    i = end;
  }
}

RParticleEmitter* EmitterInUse(RParticleSystem* s, int emitter) {
  if (!s || emitter < 0 || emitter >= s->emitterSlots || !s->emitters[emitter].inUse) return nullptr;
  return &s->emitters[emitter];
}

void Burst(int index, RParticleSystem* s, const RParticleEmitter& e, int type, int n) {
  int64_t count = n;
  if (count < 0) {
    if (QXRandom(static_cast<int>(Magnitude(n) > INT_MAX ? INT_MAX : Magnitude(n))) != 0) return;
    count = 1;
  }
  if (count == 0) return;
  // A missing type still draws its places: each one says the type is
  // missing, and none is made.
  int made = Reserve(s, Admit(index, s, count));
  for (int i = 0; i < made;) {
    float ux = MyRandom(0, 1, e.distribution);
    float uy = MyRandom(0, 1, e.distribution);
    if (e.distribution == kPsDistrInvGaussian && e.shape != kPsShapeLine) {
      double r = U();
      float v = static_cast<float>(U());
      if (r < 0.5) ux = v;
      else uy = v;
    }
    if (e.shape == kPsShapeDiamond && std::fabs(ux - 0.5f) + std::fabs(uy - 0.5f) > 0.5f) continue;
    if (e.shape == kPsShapeEllipse && (ux - 0.5f) * (ux - 0.5f) + (uy - 0.5f) * (uy - 0.5f) > 0.25f) continue;
    if (e.shape == kPsShapeLine) uy = ux;
    float x = e.xmin + (e.xmax - e.xmin) * ux;
    float y = e.ymin + (e.ymax - e.ymin) * uy;
    CreateParticles(index, x, y, type, 1);
    ++i;
  }
}

}  // namespace

float MyRandom(float min, float max, int distribution) {
  float r = max - min;
  if (r <= 0) return min;
  if (distribution == kPsDistrGaussian || distribution == kPsDistrInvGaussian) {
    float x;
    for (;;) {
      x = static_cast<float>((U() - 0.5) * 6);
      double p = std::exp(-0.5 * x * x);
      if (p > U()) break;
    }
    if (distribution == kPsDistrInvGaussian && x < 0) x += 6;
    else if (distribution == kPsDistrGaussian) x += 3;
    return min + r * 0.16666667f * x;
  }
  return static_cast<float>(min + r * U());
}

void Vector_To_Direction(double vx, double vy, float* direction, float* speed) {
  double d;
  if (vx == 0) {
    d = vy <= 0 ? 90 : 270;
  } else {
    double a = std::atan2(vy, vx) * 57.2957763671875;
    d = a > 0 ? 360 - a : -a;
  }
  d -= 360 * std::floor(d / 360);
  *direction = static_cast<float>(d);
  *speed = std::sqrt(static_cast<float>(vx * vx + vy * vy));
}

void Direction_To_Vector(float direction, float speed, double* vx, double* vy) {
  *vx = std::cos(direction * kDegToRad) * speed;
  *vy = -std::sin(direction * kDegToRad) * speed;
}

RParticleSystem* ParticleSystem_Get(int index) {
  if (index < 0 || index >= pscount || !partsystems) return nullptr;
  return partsystems[index];
}

int ParticleSystem_Create(int layerId, bool persistent) {
  CLayer* layer = nullptr;
  if (g_isVireo && layerId != -1) {
    CRoom* target = ParticleLayers_TargetRoom();
    layer = target ? CLayerManager::GetLayerFromID(target, layerId) : nullptr;
    if (!layer) return -1;
    // A layer of another room than the running one: the system is placed by
    // depth in the running room (the depth of that layer is still taken).
    if (target != Run_Room) layer = nullptr;
  }
  int index = 0;
  while (index < pscount && partsystems[index]) ++index;
  if (index == pscount) {
    partsystems = static_cast<RParticleSystem**>(MEM_REALLOC(partsystems, sizeof(RParticleSystem*) * (pscount + 1)));
    partsystems[pscount++] = nullptr;
  }
  auto* s = static_cast<RParticleSystem*>(MEM_ALLOC_CLEAR(sizeof(RParticleSystem)));
  s->elementId = -1;
  s->layerId = -1;
  partsystems[index] = s;
  ParticleSystem_Clear(index);
  if (!g_isVireo) return index;

  if (layerId == -1) {
    s->elementId = ParticleLayers_AddAtDepth(index, 0);
  } else if (layer) {
    s->elementId = ParticleLayers_AddToLayer(index, layer);
    if (s->elementId == -1) {
      ParticleSystem_Destroy(index);
      return -1;
    }
  } else {
    s->elementId = ParticleLayers_AddAtDepth(index, 0);
  }
  s->destroyAtRoomEnd = !persistent;
  if (layerId != -1) {
    s->layerId = layerId;
    CLayerElementBase* e = CLayerManager::GetElementFromID(Run_Room, s->elementId);
    if (e && e->m_pLayer) s->depth = static_cast<float>(e->m_pLayer->m_depth);
  }
  return index;
}

bool ParticleSystem_Exists(int index) { return ParticleSystem_Get(index) != nullptr; }

void ParticleSystem_Clear(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) return;
  FreeParticles(s);
  FreeEmitters(s);
  s->oldToNew = true;
  s->depth = 0;
  s->x = s->y = 0;
  s->automaticUpdate = true;
  s->automaticDraw = true;
  s->capReported = false;
  if (g_isVireo) {
    ParticleLayers_Remove(s);
    s->layerId = -1;
    s->destroyAtRoomEnd = false;
  }
}

void ParticleSystem_Destroy(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) return;
  ParticleSystem_Clear(index);
  ParticleLayers_Remove(s);  // an element kept from a game of the other data kind
  MEM_FREE(s);
  partsystems[index] = nullptr;
}

void ParticleSystem_DestroyAll() {
  for (int i = 0; i < pscount; ++i) ParticleSystem_Destroy(i);
  MEM_FREE(partsystems);
  partsystems = nullptr;
  pscount = 0;
}

void ParticleSystem_DrawOrder(int index, bool oldToNew) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) s->oldToNew = oldToNew;
}

void ParticleSystem_Position(int index, float x, float y) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) {
    s->x = x;
    s->y = y;
  }
}

void ParticleSystem_AutomaticUpdate(int index, bool on) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) s->automaticUpdate = on;
}

void ParticleSystem_AutomaticDraw(int index, bool on) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) s->automaticDraw = on;
}

void ParticleSystem_Particles_Create(int index, float x, float y, int type, int number) {
  CreateParticles(index, x, y, type, number);
}

void ParticleSystem_Particles_Create_Color(int index, float x, float y, int type, uint32_t colour, int number) {
  CreateParticles(index, x, y, type, number, true, colour);
}

void ParticleSystem_Particles_Clear(int index) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) FreeParticles(s);
}

int ParticleSystem_Particles_Count(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  return s ? s->particleCount : 0;
}

void ParticleSystem_Heading(const RParticleSystem& s, int i, float* direction, float* speed) {
  const ParticleArrays& a = s.particles;
  if (a.moving[i]) {
    Vector_To_Direction(a.mx[i], a.my[i], direction, speed);
  } else {
    *direction = a.direction[i];
    *speed = a.speed[i];
  }
}

RParticle ParticleSystem_Particle(int index, int i) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s || i < 0 || i >= s->particleCount) return RParticle{};
  const ParticleArrays& a = s->particles;
  RParticle p{};
  p.alive = true;
  p.type = a.type[i];
  p.typeSerial = a.typeSerial[i];
  p.age = a.age[i];
  p.life = a.life[i];
  p.x = a.x[i];
  p.y = a.y[i];
  p.xprev = a.xprev[i];
  p.yprev = a.yprev[i];
  ParticleSystem_Heading(*s, i, &p.direction, &p.speed);
  p.angle = a.angle[i];
  p.colour = a.colour[i];
  p.alpha = a.alpha[i];
  p.size = a.size[i];
  p.frameOffset = a.frameOffset[i];
  p.wigglePhase = a.wigglePhase[i];
  return p;
}

int ParticleSystem_Emitter_Create(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) return -1;
  int e = 0;
  while (e < s->emitterSlots && s->emitters[e].inUse) ++e;
  if (e == s->emitterSlots) {
    s->emitters = static_cast<RParticleEmitter*>(MEM_REALLOC(s->emitters, sizeof(RParticleEmitter) * (s->emitterSlots + 1)));
    ++s->emitterSlots;
    s->emitterCount = s->emitterSlots;
  }
  s->emitters[e] = RParticleEmitter{};
  s->emitters[e].inUse = true;
  return e;
}

bool ParticleSystem_Emitter_Exists(int index, int emitter) {
  return EmitterInUse(ParticleSystem_Get(index), emitter) != nullptr;
}

void ParticleSystem_Emitter_Clear(int index, int emitter) {
  if (RParticleEmitter* e = EmitterInUse(ParticleSystem_Get(index), emitter)) {
    *e = RParticleEmitter{};
    e->inUse = true;
  }
}

void ParticleSystem_Emitter_Destroy(int index, int emitter) {
  if (RParticleEmitter* e = EmitterInUse(ParticleSystem_Get(index), emitter)) e->inUse = false;
}

void ParticleSystem_Emitter_DestroyAll(int index) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) FreeEmitters(s);
}

void ParticleSystem_Emitter_Region(int index, int emitter, float xmin, float xmax, float ymin, float ymax, int shape,
                                   int distribution) {
  if (RParticleEmitter* e = EmitterInUse(ParticleSystem_Get(index), emitter)) {
    e->xmin = xmin;
    e->xmax = xmax;
    e->ymin = ymin;
    e->ymax = ymax;
    e->shape = shape;
    e->distribution = distribution;
  }
}

void ParticleSystem_Emitter_Burst(int index, int emitter, int type, int number) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (RParticleEmitter* e = EmitterInUse(s, emitter)) {
    RParticleEmitter copy = *e;  // the emitter array stays, but keep the region steady
    Burst(index, s, copy, type, number);
  }
}

void ParticleSystem_Emitter_Stream(int index, int emitter, int type, int number) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) {
    dbg_csol->Output("part_emitter_stream :: particle system does not exist!\n");
    return;
  }
  if (emitter < 0 || emitter >= s->emitterSlots) {
    dbg_csol->Output("part_emitter_stream :: specified emitter does not exist\n");
    return;
  }
  s->emitters[emitter].streamType = type;
  s->emitters[emitter].streamNumber = number;
}

void ParticleSystem_Update(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) return;
  HandleLife(index, s);
  HandleMotionAndShape(s);
  for (int e = 0; e < s->emitterSlots; ++e) {
    RParticleEmitter copy = s->emitters[e];
    if (copy.inUse && copy.streamNumber != 0) Burst(index, s, copy, copy.streamType, copy.streamNumber);
  }
}

void ParticleSystem_UpdateAll() {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_PARTICLE_SYSTEM_UPDATE_ALL);
  for (int i = 0; i < pscount; ++i) {
    RParticleSystem* s = partsystems[i];
    if (s && s->automaticUpdate) ParticleSystem_Update(i);
  }
}

void INITIALIZE_Particle_Main() {
  ParticleType_DestroyAll();
  ParticleSystem_DestroyAll();
  // The effects make their systems again, never taking a script's system
  // that reused a freed slot for theirs.
  ps_below = ps_above = -1;
}

void FINALIZE_Particle_Main() {
  ParticleSystem_DestroyAll();
  ParticleType_DestroyAll();
  Part_FreeTextures();
}
