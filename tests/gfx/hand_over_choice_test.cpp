// hand_over_choice_test.cpp -- the choice of whether frames hand their work
// to the driver as they draw: each size tries both ways, keeps the faster,
// tries the other again now and then and turns when it has become faster;
// sizes choose apart; frames below the timed sizes always hand over.
#include "engine/gfx/hand_over_choice.h"

#include <gtest/gtest.h>

#include <vector>

using Graphics::HandOverChoice;

namespace {

TEST(HandOverChoice, SizesDoubleFrom2048CountedVertices) {
  struct Case {
    long vertices;
    int size;
  } cases[] = {{0, 0}, {2047, 0}, {2048, 1}, {4095, 1}, {4096, 2}, {600000, 9}, {1L << 40, HandOverChoice::kSizes - 1}};
  for (const Case& c : cases) EXPECT_EQ(HandOverChoice::SizeOf(c.vertices), c.size) << c.vertices;
}

// A timed frame hands over in kParts parts; below the timed sizes the
// batch's own step holds.
TEST(HandOverChoice, TimedFramesHandOverInAFewParts) {
  HandOverChoice choice;
  EXPECT_EQ(choice.PartOf(HandOverChoice::kTimedFrom - 1), 0);
  EXPECT_EQ(choice.PartOf(HandOverChoice::kTimedFrom), HandOverChoice::kTimedFrom / HandOverChoice::kParts);
  EXPECT_EQ(choice.PartOf(600000), 600000 / HandOverChoice::kParts);
  EXPECT_EQ(HandOverChoice(2048).PartOf(36000), 36000 / HandOverChoice::kParts);
}

// Frames of one size, each timed by how it was drawn: ms a vertex with and
// without hand-overs. Answers the ways frames were drawn, 1 handing over.
std::vector<int> Frames(HandOverChoice& choice, long vertices, int frames, double withMs, double withoutMs) {
  std::vector<int> ways;
  for (int k = 0; k < frames; ++k) {
    const bool handsOver = choice.HandsOver(vertices);
    ways.push_back(handsOver ? 1 : 0);
    choice.Note(vertices, static_cast<double>(vertices) * (handsOver ? withMs : withoutMs), handsOver);
  }
  return ways;
}

int Count(const std::vector<int>& ways, int way, size_t from = 0) {
  int n = 0;
  for (size_t i = from; i < ways.size(); ++i) n += ways[i] == way;
  return n;
}

TEST(HandOverChoice, TriesBothWaysThenKeepsTheFasterAndRetriesTheOther) {
  for (bool handingOverWins : {true, false}) {
    SCOPED_TRACE(handingOverWins ? "handing over is faster" : "handing over is slower");
    HandOverChoice choice;
    const std::vector<int> ways = Frames(choice, 600000, 6 + 64, handingOverWins ? 1.0 : 2.0, handingOverWins ? 2.0 : 1.0);
    // Turn about, handing over first (as frames were drawn before any was timed).
    EXPECT_EQ(std::vector<int>(ways.begin(), ways.begin() + 6), (std::vector<int>{1, 0, 1, 0, 1, 0}));
    // Then the faster, the other one frame in kRetryEvery.
    const int faster = handingOverWins ? 1 : 0;
    EXPECT_EQ(Count(ways, 1 - faster, 6), 64 / static_cast<int>(HandOverChoice::kRetryEvery));
    EXPECT_EQ(choice.Prefers(600000), handingOverWins);
  }
}

// Handing over stays while frames without it are only a little faster;
// clearly faster, they win.
TEST(HandOverChoice, HandingOverStaysUnlessClearlySlower) {
  struct Case {
    double withMs, withoutMs;
    bool handsOver;
  } cases[] = {{1.02, 1.0, true}, {1.0 * HandOverChoice::kMargin - 0.001, 1.0, true}, {1.10, 1.0, false},
               {1.0, 1.02, true}};
  for (const Case& c : cases) {
    HandOverChoice choice;
    Frames(choice, 600000, 40, c.withMs, c.withoutMs);
    EXPECT_EQ(choice.Prefers(600000), c.handsOver) << c.withMs << " against " << c.withoutMs;
  }
}

TEST(HandOverChoice, TurnsWhenTheOtherWayBecomesFaster) {
  HandOverChoice choice;
  Frames(choice, 400000, 40, 1.0, 2.0);  // handing over wins
  ASSERT_TRUE(choice.Prefers(400000));
  // The driver now takes hand-overs badly (fewer threads free, say): the
  // retries without them and the slower frames with them turn the choice.
  const std::vector<int> ways = Frames(choice, 400000, 200, 3.0, 2.0);
  EXPECT_FALSE(choice.Prefers(400000));
  EXPECT_GT(Count(ways, 0, 100), 90);
  // One slow frame among fast ones does not turn it back (the median).
  choice.Note(400000, 400000 * 0.5, true);
  EXPECT_FALSE(choice.Prefers(400000));
}

TEST(HandOverChoice, EachSizeChoosesForItself) {
  HandOverChoice choice;
  // Smaller frames gain by handing over, larger ones lose; interleaved.
  for (int k = 0; k < 30; ++k) {
    Frames(choice, 150000, 1, 1.0, 1.3);
    Frames(choice, 600000, 1, 1.4, 1.0);
  }
  EXPECT_TRUE(choice.Prefers(150000));
  EXPECT_FALSE(choice.Prefers(600000));
  // A size never timed starts by handing over; frames of no vertices and
  // times that are no times are not taken.
  EXPECT_TRUE(choice.Prefers(1L << 20));
  choice.Note(0, 3.0, false);
  choice.Note(1L << 20, -1.0, false);
  EXPECT_TRUE(choice.HandsOver(1L << 20));
  EXPECT_TRUE(choice.HandsOver(1L << 20));
  choice.Reset();
  EXPECT_TRUE(choice.Prefers(600000));
}

TEST(HandOverChoice, FramesBelowTheTimedSizesAlwaysHandOver) {
  HandOverChoice choice;
  const long small = HandOverChoice::kTimedFrom - 1;
  // However slow handing over was timed, it is neither taken nor chosen.
  EXPECT_EQ(Count(Frames(choice, small, 40, 5.0, 1.0), 1), 40);
  EXPECT_TRUE(choice.Prefers(small));
  // A lower bound lets smaller frames choose.
  HandOverChoice lower(4096);
  EXPECT_EQ(Count(Frames(lower, small, 40, 5.0, 1.0), 0, 6), 34 - 34 / static_cast<int>(HandOverChoice::kRetryEvery));
  lower.Reset();
  EXPECT_EQ(Count(Frames(lower, 4096, 6, 5.0, 1.0), 0), 3);  // it kept the bound
}

}  // namespace
