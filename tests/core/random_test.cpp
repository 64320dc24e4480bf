// random_test.cpp -- the WELL512a generator: seeding, its start state, the
// published recurrence and the ranges of the derived draws.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace {

constexpr std::array<uint32_t, 16> kSeedZeroState = {38,    162,   567,   1890,  6210, 20317, 849,  2811,
                                                     9218,  30140, 32927, 42028, 6212, 20324, 872,  2886};

std::array<uint32_t, 16> CurrentState() {
  std::array<uint32_t, 16> s{};
  for (int i = 0; i < 16; ++i) s[i] = Random_State()[i];
  return s;
}

// The published form of the recurrence (with its extra d term), kept apart
// from the engine's so the two can check each other.
struct ReferenceWell512 {
  std::array<uint32_t, 16> state;
  unsigned index = 0;
  uint32_t Next() {
    uint32_t a = state[index];
    uint32_t c = state[(index + 13) & 15];
    const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = state[(index + 9) & 15];
    c ^= (c >> 11);
    a = state[index] = b ^ c;
    const uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
    index = (index + 15) & 15;
    a = state[index];
    state[index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    return state[index];
  }
};

// Read while the program's statics are initialised, before any case runs
// (the generator's state is constant-initialised).
const std::array<uint32_t, 16> g_stateAtStart = CurrentState();
const int g_seedAtStart = g_nRandSeed;

}  // namespace

TEST(Random, StartsInTheStateOfSeedZero) {
  // What the generator held before any case drew or reseeded.
  EXPECT_EQ(g_stateAtStart, kSeedZeroState);
  EXPECT_EQ(g_seedAtStart, 0);
  InitRandom(0);
  EXPECT_EQ(CurrentState(), kSeedZeroState);
  ReferenceWell512 fromStart{kSeedZeroState};
  EXPECT_EQ(QXRandom(), fromStart.Next());
}

TEST(Random, SeedKeepsSeedAndReplaysTheSameSequence) {
  EXPECT_EQ(InitRandom(-12345), -12345);
  EXPECT_EQ(g_nRandSeed, -12345);
  std::vector<uint32_t> first;
  for (int i = 0; i < 100; ++i) first.push_back(QXRandom());
  InitRandom(-12345);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(QXRandom(), first[i]) << i;
  InitRandom(-12344);
  EXPECT_NE(QXRandom(), first[0]);
}

TEST(Random, SeedingFollowsTheCongruentialRecurrence) {
  // A seed whose first product is negative as a signed value: the arithmetic
  // shift keeps the sign, then the top bit is dropped.
  const int seed = 20000;
  const uint32_t x = static_cast<uint32_t>(seed) * 214013u + 2531011u;
  ASSERT_LT(static_cast<int32_t>(x), 0);
  InitRandom(seed);
  const auto s = CurrentState();
  EXPECT_EQ(s[0], (static_cast<uint32_t>(static_cast<int32_t>(x) >> 16)) & 0x7FFFFFFFu);
  EXPECT_GT(s[0], 0xFFFFu);  // sign bits kept by the shift
  for (int i = 0; i < 15; ++i) EXPECT_EQ(s[i + 1], (s[i] * 214013u + 2531011u) >> 16) << i;
}

TEST(Random, MatchesThePublishedRecurrence) {
  for (int seed : {0, 1, 987654321}) {
    InitRandom(seed);
    ReferenceWell512 reference{CurrentState()};
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(QXRandom(), reference.Next()) << "seed " << seed << " draw " << i;
  }
}

TEST(Random, OldPolynomialDiffersOnlyInABitTheShiftClears) {
  // The two masks differ in bit 2, which (n << 5) never has, so the old
  // variant yields the very same words.
  InitRandom(77);
  std::vector<uint32_t> published;
  for (int i = 0; i < 500; ++i) published.push_back(QXRandom());
  ChangeToOldPoly(true);
  InitRandom(77);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(QXRandom(), published[i]) << i;
}

TEST(Random, DerivedDrawsStayInTheirRanges) {
  InitRandom(3);
  for (int i = 0; i < 20000; ++i) {
    const int r = iQXRandom();
    EXPECT_GE(r, 0);
    const double f = fQXRandom(1.0);
    EXPECT_GE(f, 0.0);
    EXPECT_LT(f, 1.0);
    const int m = QXRandom(-6);
    EXPECT_GE(m, 0);
    EXPECT_LE(m, 5);
    const int p = QXRandom(7);
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 6);
    const int big = QXRandom(INT_MIN);
    EXPECT_GE(big, 0);
  }
}

TEST(Random, DerivedDrawsUseOneWordEach) {
  InitRandom(9);
  const uint32_t w1 = QXRandom(), w2 = QXRandom(), w3 = QXRandom(), w4 = QXRandom();
  InitRandom(9);
  EXPECT_EQ(static_cast<uint32_t>(iQXRandom()), w1 & 0x7FFFFFFFu);
  EXPECT_DOUBLE_EQ(fQXRandom(10.0), w2 * (1.0 / 4294967296.0) * 10.0);
  EXPECT_EQ(static_cast<uint32_t>(QXRandom(-1000)), w3 % 1000u);
  EXPECT_EQ(static_cast<uint32_t>(QXRandom(1000)), w4 % 1000u);
}

TEST(Random, EmptyRangeAnswersZeroAndStillDraws) {
  InitRandom(5);
  QXRandom();
  const uint32_t second = QXRandom();
  InitRandom(5);
  EXPECT_EQ(QXRandom(0), 0);
  EXPECT_EQ(QXRandom(), second);
}
