// hand_over_choice.cpp -- the choice of hand-overs for each size of frame.
#include "engine/gfx/hand_over_choice.h"

#include <algorithm>

namespace Graphics {

namespace {
// The order ways are tried in, and win ties: in parts first, the way a
// large frame was drawn before any was timed.
constexpr HandOverChoice::Way kOrder[HandOverChoice::kWays] = {HandOverChoice::kInParts, HandOverChoice::kEveryBatch,
                                                               HandOverChoice::kAtTheEnd};
}  // namespace

int HandOverChoice::SizeOf(long vertices) {
  int size = 0;
  for (long v = vertices / 2048; v > 0 && size < kSizes - 1; v /= 2) ++size;
  return size;
}

double HandOverChoice::Times::Median() const {
  double sorted[kKept];
  for (int i = 0; i < count; ++i) {  // at most kKept: sorted by insertion
    int j = i;
    for (; j > 0 && sorted[j - 1] > perVertex[i]; --j) sorted[j] = sorted[j - 1];
    sorted[j] = perVertex[i];
  }
  return count % 2 != 0 ? sorted[count / 2] : 0.5 * (sorted[count / 2 - 1] + sorted[count / 2]);
}

HandOverChoice::Way HandOverChoice::LeastTried(const Times* t) {
  Way least = kOrder[0];
  for (Way w : kOrder)
    if (t[w].count < t[least].count) least = w;
  return least;
}

HandOverChoice::Way HandOverChoice::Preferred(long vertices) const {
  if (vertices < timedFrom_) return kEveryBatch;
  const Times* t = times_[SizeOf(vertices)];
  // Until every way has its tries, the one tried least goes next.
  if (!AllTried(t)) return LeastTried(t);
  const Way handing = t[kEveryBatch].Median() < t[kInParts].Median() ? kEveryBatch : kInParts;
  return t[handing].Median() <= t[kAtTheEnd].Median() * kMargin ? handing : kAtTheEnd;
}

HandOverChoice::Way HandOverChoice::WayFor(long expectedVertices) {
  if (expectedVertices < timedFrom_) return kEveryBatch;
  const int size = SizeOf(expectedVertices);
  const Times* t = times_[size];
  const Way chosen = Preferred(expectedVertices);
  if (!AllTried(t)) return chosen;
  // One frame in kRetryEvery tries another way, each of the other two in turn.
  const uint32_t frame = ++frames_[size];
  if (frame % kRetryEvery != 0) return chosen;
  int k = 0;
  while (kOrder[k] != chosen) ++k;
  return kOrder[(k + 1 + static_cast<int>(frame / kRetryEvery % 2)) % kWays];
}

void HandOverChoice::Note(long vertices, double ms, Way way) {
  if (vertices <= 0 || vertices < timedFrom_ || !(ms >= 0) || way < 0 || way >= kWays) return;
  Times& t = times_[SizeOf(vertices)][way];
  t.perVertex[t.next] = ms / static_cast<double>(vertices);
  t.next = (t.next + 1) % kKept;
  t.count = std::min(t.count + 1, kKept);
}

void HandOverChoice::Reset() { *this = HandOverChoice(timedFrom_); }

}  // namespace Graphics
