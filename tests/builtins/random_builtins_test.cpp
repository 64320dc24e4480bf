// random_builtins_test.cpp -- the random built-ins word for word: each
// result is recomputed from the generator's own words for the same seed,
// and the word after the call shows how many words the call took.
#include "engine/builtins/random_builtins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/random.h"
#include "tests/builtins/builtin_call.h"

using namespace builtin_test;

namespace {

constexpr int kSeed = 12345;

std::vector<uint32_t> WordsOfSeed(int seed, int n) {
  InitRandom(seed);
  std::vector<uint32_t> w;
  for (int i = 0; i < n; ++i) w.push_back(QXRandom());
  return w;
}

uint64_t R63(const std::vector<uint32_t>& w, int at) {
  return (static_cast<uint64_t>(w[at + 1] & 0x7FFFFFFFu) << 32) | w[at];
}

constexpr double kScale = 1.0 / 4294967296.0;

}  // namespace

TEST(RandomBuiltins, EachCallMatchesTheGeneratorWordForWord) {
  const std::vector<uint32_t> w = WordsOfSeed(kSeed, 8);
  struct Case {
    const char* what;
    std::function<double()> call;
    int words;
    std::function<double()> expected;  // from the words w[0]...
  };
  const Case cases[] = {
      {"random(10)", [] { return Call(F_random, {Num(10)}).val; }, 1, [&] { return 10 * (w[0] * kScale * 1.0); }},
      {"random(0)", [] { return Call(F_random, {Num(0)}).val; }, 1, [] { return 0.0; }},
      {"random(-4)", [] { return Call(F_random, {Num(-4)}).val; }, 1, [&] { return -4 * (w[0] * kScale); }},
      {"random_range(10, 2) takes the bounds in either order",
       [] { return Call(F_random_range, {Num(10), Num(2)}).val; }, 1, [&] { return 2 + w[0] * kScale * 8; }},
      {"irandom(100)", [] { return Call(F_irandom, {Num(100)}).val; }, 2,
       [&] { return static_cast<double>(R63(w, 0) % 101); }},
      {"irandom(0) still draws two words", [] { return Call(F_irandom, {Num(0)}).val; }, 2, [] { return 0.0; }},
      {"irandom(-3)", [] { return Call(F_irandom, {Num(-3)}).val; }, 2,
       [&] { return -static_cast<double>(R63(w, 0) % 4); }},
      {"irandom_range(7, 3)", [] { return Call(F_irandom_range, {Num(7), Num(3)}).val; }, 2,
       [&] { return 3.0 + static_cast<double>(R63(w, 0) % 5); }},
      {"irandom_range(5, 5)", [] { return Call(F_irandom_range, {Num(5), Num(5)}).val; }, 2, [] { return 5.0; }},
      {"choose() draws nothing", [] { return Call(F_choose, {}).val; }, 0, [] { return 0.0; }},
      {"choose(x) draws one word", [] { return Call(F_choose, {Num(42)}).val; }, 1, [] { return 42.0; }},
      {"choose(10, 20, 30)", [] { return Call(F_choose, {Num(10), Num(20), Num(30)}).val; }, 1,
       [&] { return 10.0 * (1 + w[0] % 3); }},
      {"QXOSL_random", [] { return QXOSL_random(3); }, 1, [&] { return 3 * (w[0] * kScale); }},
      {"QXOSL_random_range", [] { return QXOSL_random_range(-1, 1); }, 1, [&] { return -1 + w[0] * kScale * 2; }},
      {"QXOSL_irandom(-7)", [] { return static_cast<double>(QXOSL_irandom(-7)); }, 2,
       [&] { return -static_cast<double>(R63(w, 0) % 8); }},
      {"QXOSL_irandom_range(-2, 2)", [] { return static_cast<double>(QXOSL_irandom_range(-2, 2)); }, 2,
       [&] { return -2.0 + static_cast<double>(R63(w, 0) % 5); }},
  };
  for (const Case& c : cases) {
    InitRandom(kSeed);
    EXPECT_EQ(c.call(), c.expected()) << c.what;
    EXPECT_EQ(QXRandom(), w[c.words]) << c.what << " drew another number of words";
  }
}

TEST(RandomBuiltins, ChooseReturnsTheArgumentItself) {
  QXRValue text = Str("picked");
  InitRandom(kSeed);
  QXRValue r = Call(F_choose, {text});
  ASSERT_EQ(RValue_Kind(&r), VALUE_STRING);
  EXPECT_EQ(r.pRefString, text.pRefString);  // shared, not copied

  QXRValue a(1.0), b = Str("two");
  QXRValue* values[] = {&a, &b};
  QXRValue direct;
  const uint32_t word = WordsOfSeed(kSeed, 1)[0];
  InitRandom(kSeed);
  QXOSL_choose(direct, 2, values);
  EXPECT_EQ(RValue_Kind(&direct), word % 2 == 0 ? VALUE_REAL : VALUE_STRING);
}

TEST(RandomBuiltins, SeedIsKeptAsAnUnsignedWordAndReplaysTheSequence) {
  Call(F_random_set_seed, {Num(-1)});
  EXPECT_EQ(Call(F_random_get_seed, {}).val, 4294967295.0);
  Call(F_random_set_seed, {Num(777)});
  EXPECT_EQ(Call(F_random_get_seed, {}).val, 777.0);
  std::vector<double> first, second;
  for (int i = 0; i < 5; ++i) first.push_back(Call(F_irandom, {Num(1000)}).val);
  Call(F_random_set_seed, {Num(777)});
  for (int i = 0; i < 5; ++i) second.push_back(Call(F_irandom, {Num(1000)}).val);
  EXPECT_EQ(first, second);
}

TEST(RandomBuiltins, RandomizeSeedsAndAnswersTheSeed) {
  const double seed = Call(F_randomize, {}).val;
  EXPECT_EQ(Call(F_random_get_seed, {}).val, seed);
  EXPECT_EQ(seed, std::floor(seed));
  EXPECT_GE(seed, 0.0);
  EXPECT_LT(seed, 4294967296.0);
}

// randomize seeds from its clock: the high and low words added, xor the low
// word with its halves swapped. The same clock reading gives the same game.
TEST(RandomBuiltins, RandomizeSeedsFromItsClock) {
  int64_t (*const kept)() = g_RandomizeClock;
  g_RandomizeClock = [] { return static_cast<int64_t>(0x0000000100000002); };
  const double seed = Call(F_randomize, {}).val;
  const std::vector<uint32_t> drawn = {QXRandom(), QXRandom(), QXRandom()};
  Call(F_randomize, {});
  const std::vector<uint32_t> again = {QXRandom(), QXRandom(), QXRandom()};
  g_RandomizeClock = kept;
  EXPECT_EQ(seed, static_cast<double>((1u + 2u) ^ (2u << 16)));
  EXPECT_EQ(drawn, WordsOfSeed(static_cast<int>(seed), 3));
  EXPECT_EQ(again, drawn);
}

// The two tempering masks differ only in bit 2, which (n << 5) never has:
// the switch leaves every word as it was. It must not reseed either.
TEST(RandomBuiltins, OldPolynomialSwitchKeepsTheSequenceGoing) {
  const std::vector<uint32_t> w = WordsOfSeed(99, 6);
  Call(F_random_set_seed, {Num(99)});
  EXPECT_EQ(QXRandom(), w[0]);
  EXPECT_EQ(Call(F_random_use_old_version, {Num(1)}).val, 0.0);
  EXPECT_EQ(QXRandom(), w[1]);
  EXPECT_EQ(Call(F_random_get_seed, {}).val, 99.0);
  Call(F_random_use_old_version, {Num(0)});
  EXPECT_EQ(QXRandom(), w[2]);
}

TEST(RandomBuiltins, RangesAtTheEndsOfTheIntegerRangeAreDefined) {
  // Widths that overflow a signed 64-bit sum, and the full range whose width
  // wraps to 0, neither trap nor divide by zero.
  for (int i = 0; i < 50; ++i) {
    const int64_t top = Random_IRandom(INT64_MAX);
    EXPECT_GE(top, 0);
    const int64_t bottom = Random_IRandom(INT64_MIN);
    EXPECT_LE(bottom, 0);
    const int64_t any = Random_IRandomRange(INT64_MIN, INT64_MAX);
    (void)any;
    const int32_t r32 = QXOSL_irandom_range(INT32_MIN, INT32_MAX);
    (void)r32;
    const int64_t narrow = Random_IRandomRange(INT64_MAX - 1, INT64_MAX);
    EXPECT_GE(narrow, INT64_MAX - 1);
    const int32_t neg = QXOSL_irandom(INT32_MIN);
    EXPECT_LE(neg, 0);
  }
  const std::vector<uint32_t> w = WordsOfSeed(kSeed, 2);
  InitRandom(kSeed);
  EXPECT_EQ(Random_IRandomRange(INT64_MIN, INT64_MAX), static_cast<int64_t>(R63(w, 0) + 0x8000000000000000ull));
}

TEST(RandomBuiltins, IntegerResultsCoverTheirWholeInclusiveRange) {
  InitRandom(4);
  bool seen[5] = {};
  for (int i = 0; i < 400; ++i) {
    const double v = Call(F_irandom_range, {Num(3), Num(7)}).val;
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 7);
    seen[static_cast<int>(v) - 3] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
}
