// random.cpp -- WELL512a generator with linear congruential seeding; main
// thread only, so the state is not locked.
#include "engine/core/random.h"

#include <array>

namespace {

constexpr uint32_t kMaskPublished = 0xDA442D24u;
constexpr uint32_t kMaskOld = 0xDA442D20u;

constexpr std::array<uint32_t, 16> SeedState(int seed) {
  std::array<uint32_t, 16> s{};
  uint32_t x = static_cast<uint32_t>(seed) * 214013u + 2531011u;
  // Arithmetic shift of the signed value, then the sign bit dropped.
  s[0] = static_cast<uint32_t>(static_cast<int32_t>(x) >> 16) & 0x7FFFFFFFu;
  for (int i = 0; i < 15; ++i) s[i + 1] = (s[i] * 214013u + 2531011u) >> 16;
  return s;
}

// Until the game reseeds, every run starts from the state of seed 0.
std::array<uint32_t, 16> s_state = SeedState(0);
uint32_t s_index = 0;
bool s_nRandomPoly = false;

}  // namespace

int g_nRandSeed = 0;

int InitRandom(int seed) {
  g_nRandSeed = seed;
  s_state = SeedState(seed);
  s_index = 0;
  return seed;
}

void ChangeToOldPoly(bool flag) { s_nRandomPoly = flag; }

uint32_t QXRandom() {
  uint32_t a = s_state[s_index];
  uint32_t c = s_state[(s_index + 13) & 15];
  const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
  c = s_state[(s_index + 9) & 15];
  c ^= c >> 11;
  const uint32_t n = b ^ c;
  s_state[s_index] = n;
  s_index = (s_index + 15) & 15;
  a = s_state[s_index];
  const uint32_t mask = s_nRandomPoly ? kMaskOld : kMaskPublished;
  const uint32_t out = a ^ c ^ ((n << 5) & mask) ^ (a << 2) ^ (b << 18) ^ (c << 28);
  s_state[s_index] = out;
  return out;
}

int iQXRandom() { return static_cast<int>(QXRandom() & 0x7FFFFFFFu); }

double fQXRandom(double x) { return QXRandom() * (1.0 / 4294967296.0) * x; }

int QXRandom(int n) {
  const uint32_t word = QXRandom();
  // |n| in unsigned arithmetic, so n = INT_MIN gives 2^31 without overflow.
  const uint32_t range = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  if (range == 0) return 0;
  return static_cast<int>(word % range);
}

const uint32_t* Random_State() { return s_state.data(); }
