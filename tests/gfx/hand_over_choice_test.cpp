// hand_over_choice_test.cpp -- the choice of how frames hand their work to
// the driver: each size tries every way, keeps the fastest (a way that hands
// over unless the frame's end alone is clearly faster), tries the others
// again now and then and turns when one has become faster; sizes choose
// apart; frames below the timed sizes always hand over at every batch.
#include "engine/gfx/hand_over_choice.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using Graphics::HandOverChoice;
using Way = HandOverChoice::Way;
constexpr Way kEnd = HandOverChoice::kAtTheEnd, kEvery = HandOverChoice::kEveryBatch,
              kParts = HandOverChoice::kInParts;

namespace {

TEST(HandOverChoice, SizesDoubleFrom2048CountedVertices) {
  struct Case {
    long vertices;
    int size;
  } cases[] = {{0, 0}, {2047, 0}, {2048, 1}, {4095, 1}, {4096, 2}, {600000, 9}, {1L << 40, HandOverChoice::kSizes - 1}};
  for (const Case& c : cases) EXPECT_EQ(HandOverChoice::SizeOf(c.vertices), c.size) << c.vertices;
  EXPECT_EQ(HandOverChoice::PartOf(600000), 600000 / HandOverChoice::kParts);
}

// ms a vertex of a frame drawn each way: at the end, every batch, in parts.
using Speeds = std::array<double, HandOverChoice::kWays>;

// Frames of one size, each timed by the way it was drawn. Answers the ways.
std::vector<Way> Frames(HandOverChoice& choice, long vertices, int frames, const Speeds& ms) {
  std::vector<Way> ways;
  for (int k = 0; k < frames; ++k) {
    const Way way = choice.WayFor(vertices);
    ways.push_back(way);
    choice.Note(vertices, static_cast<double>(vertices) * ms[way], way);
  }
  return ways;
}

int Count(const std::vector<Way>& ways, Way way, size_t from = 0) {
  int n = 0;
  for (size_t i = from; i < ways.size(); ++i) n += ways[i] == way;
  return n;
}

TEST(HandOverChoice, TriesEveryWayThenKeepsTheFastestAndRetriesTheOthers) {
  for (Way fastest : {kEnd, kEvery, kParts}) {
    SCOPED_TRACE(fastest);
    Speeds ms = {2.0, 2.0, 2.0};
    ms[fastest] = 1.0;
    HandOverChoice choice;
    const std::vector<Way> ways = Frames(choice, 600000, 9 + 64, ms);
    // In turn, in parts first (as large frames were drawn before any was timed).
    EXPECT_EQ(std::vector<Way>(ways.begin(), ways.begin() + 9),
              (std::vector<Way>{kParts, kEvery, kEnd, kParts, kEvery, kEnd, kParts, kEvery, kEnd}));
    // Then the fastest, another one frame in kRetryEvery, the two in turn.
    const int retries = 64 / static_cast<int>(HandOverChoice::kRetryEvery);
    EXPECT_EQ(Count(ways, fastest, 9), 64 - retries);
    for (Way other : {kEnd, kEvery, kParts}) {
      if (other == fastest) continue;
      EXPECT_EQ(Count(ways, other, 9), retries / 2) << other;
    }
    EXPECT_EQ(choice.Preferred(600000), fastest);
  }
}

// A way that hands over stays while frames without are only a little
// faster; clearly faster, they win. Of the two that hand over, the faster.
TEST(HandOverChoice, HandingOverStaysUnlessClearlySlower) {
  struct Case {
    Speeds ms;
    Way chosen;
  } cases[] = {
      {{1.0, 1.5, 1.02}, kParts},
      {{1.0, 1.0 * HandOverChoice::kMargin - 0.001, 1.5}, kEvery},
      {{1.0, 1.5, 1.10}, kEnd},
      {{1.02, 1.0, 1.01}, kEvery},
  };
  for (const Case& c : cases) {
    HandOverChoice choice;
    Frames(choice, 600000, 40, c.ms);
    EXPECT_EQ(choice.Preferred(600000), c.chosen) << c.ms[0] << " " << c.ms[1] << " " << c.ms[2];
  }
}

TEST(HandOverChoice, TurnsWhenAnotherWayBecomesFaster) {
  HandOverChoice choice;
  Frames(choice, 400000, 40, {2.0, 1.5, 1.0});  // in parts wins
  ASSERT_EQ(choice.Preferred(400000), kParts);
  // The driver now has fewer threads free, say: the retries at every batch
  // and the slower frames in parts turn the choice.
  const std::vector<Way> ways = Frames(choice, 400000, 300, {2.5, 1.5, 2.0});
  EXPECT_EQ(choice.Preferred(400000), kEvery);
  EXPECT_GT(Count(ways, kEvery, 150), 135);
  // One fast frame among slower ones does not turn it back (the median).
  choice.Note(400000, 400000 * 0.5, kParts);
  EXPECT_EQ(choice.Preferred(400000), kEvery);
}

TEST(HandOverChoice, EachSizeChoosesForItself) {
  HandOverChoice choice;
  // Smaller frames gain by handing over, larger ones lose; interleaved.
  for (int k = 0; k < 40; ++k) {
    Frames(choice, 150000, 1, {1.3, 1.0, 1.2});
    Frames(choice, 600000, 1, {1.0, 1.4, 1.4});
  }
  EXPECT_EQ(choice.Preferred(150000), kEvery);
  EXPECT_EQ(choice.Preferred(600000), kEnd);
  // A size never timed starts in parts; frames of no vertices, times that
  // are no times and ways that are none are not taken.
  EXPECT_EQ(choice.Preferred(1L << 20), kParts);
  choice.Note(0, 3.0, kParts);
  choice.Note(1L << 20, -1.0, kParts);
  choice.Note(1L << 20, 3.0, static_cast<Way>(HandOverChoice::kWays));
  EXPECT_EQ(choice.WayFor(1L << 20), kParts);
  EXPECT_EQ(choice.WayFor(1L << 20), kParts);
  choice.Reset();
  EXPECT_EQ(choice.Preferred(600000), kParts);
}

TEST(HandOverChoice, FramesBelowTheTimedSizesAlwaysHandOverAtEveryBatch) {
  HandOverChoice choice;
  const long small = HandOverChoice::kTimedFrom - 1;
  // However slow handing over was timed, nothing else is taken or chosen.
  EXPECT_EQ(Count(Frames(choice, small, 40, {1.0, 5.0, 5.0}), kEvery), 40);
  EXPECT_EQ(choice.Preferred(small), kEvery);
  // A lower bound lets smaller frames choose.
  HandOverChoice lower(4096);
  const std::vector<Way> ways = Frames(lower, small, 49, {1.0, 5.0, 5.0});
  EXPECT_EQ(Count(ways, kEnd, 9), 40 - 40 / static_cast<int>(HandOverChoice::kRetryEvery));
  lower.Reset();
  EXPECT_EQ(Count(Frames(lower, 4096, 9, {1.0, 5.0, 5.0}), kEnd), 3);  // it kept the bound
}

}  // namespace
