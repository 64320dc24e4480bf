// hand_over_choice.cpp -- the choice of hand-overs for each size of frame.
#include "engine/gfx/hand_over_choice.h"

#include <algorithm>

namespace Graphics {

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

bool HandOverChoice::Prefers(long vertices) const {
  if (vertices < timedFrom_) return true;
  const Times* t = times_[SizeOf(vertices)];
  // Until both ways have their tries, the one tried less goes next,
  // handing over first: the way frames were drawn before any were timed.
  if (t[1].count < kTries || t[0].count < kTries) return t[1].count <= t[0].count;
  return t[1].Median() <= t[0].Median() * kMargin;
}

long HandOverChoice::PartOf(long expectedVertices) const {
  return expectedVertices < timedFrom_ ? 0 : expectedVertices / kParts;
}

bool HandOverChoice::HandsOver(long expectedVertices) {
  if (expectedVertices < timedFrom_) return true;
  const int size = SizeOf(expectedVertices);
  const Times* t = times_[size];
  const bool chosen = Prefers(expectedVertices);
  if (t[1].count < kTries || t[0].count < kTries) return chosen;
  return ++frames_[size] % kRetryEvery == 0 ? !chosen : chosen;
}

void HandOverChoice::Note(long vertices, double ms, bool handedOver) {
  if (vertices <= 0 || vertices < timedFrom_ || !(ms >= 0)) return;
  Times& t = times_[SizeOf(vertices)][handedOver ? 1 : 0];
  t.perVertex[t.next] = ms / static_cast<double>(vertices);
  t.next = (t.next + 1) % kKept;
  t.count = std::min(t.count + 1, kKept);
}

void HandOverChoice::Reset() { *this = HandOverChoice(timedFrom_); }

}  // namespace Graphics
