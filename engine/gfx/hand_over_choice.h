// hand_over_choice.h -- how a frame hands its work to the driver: as it
// draws, at every batch or in a few large parts, or only at its end, chosen
// for each size of frame by the frames' own times.
//
// Handing work over (glFlush) while the frame is still being made lets a
// driver that draws on other threads start on it sooner, but each hand-over
// costs such a driver a pass of its own over the picture. Which way wins
// depends on how long the driver takes to draw what the frame makes beside
// how long the frame takes to make it: on the frame's size, on how many
// threads the driver draws with, on what else the machine runs. A driver
// with threads to spare draws each part sooner than the next is made, and
// wants a few large parts (kParts, however large the frame: each pass costs
// it about as much whatever it holds); a busy one is still drawing when the
// next batch is ready, and does best handed each batch as soon as it has
// drawn the last (the batch asks the driver, where it can tell). So for
// large frames no way is fixed: frames are sorted into sizes (doubling from
// 2,048 counted vertices), each size tries the ways in turn until it has a
// few frames of each, keeps the fastest by the median time a vertex, and
// tries another again one frame in kRetryEvery, so a change of load or
// scene can turn the choice. A way that hands over is kept unless frames
// without were faster by more than kMargin: wherever it was timed, the
// better of the two was as fast or a few per cent faster, which the medians
// of a few frames can turn the other way. Frames expected smaller than
// timedFrom always hand over at every batch: their hand-overs are few and
// pay wherever the driver has more than one thread, and a driver may round
// a picture split into other passes differently in the last bit, which
// frames of a size that always draws the same way never show.
#pragma once

#include <cstdint>

namespace Graphics {

class HandOverChoice {
 public:
  enum Way : int {
    kAtTheEnd = 0,    // all of the frame at its end
    kEveryBatch = 1,  // after each batch drawn, once the driver has drawn what it had
    kInParts = 2,     // in kParts parts of the frame
  };
  static constexpr int kWays = 3;
  static constexpr int kSizes = 12;
  static constexpr int kKept = 5;          // frame times kept for each size and way
  static constexpr int kTries = 3;         // frames of each way before a size chooses
  static constexpr uint32_t kRetryEvery = 16;
  static constexpr long kTimedFrom = 131072;  // counted vertices, some 22,000 sprites
  static constexpr long kParts = 8;
  static constexpr double kMargin = 1.04;  // how much slower handing over may be and still be kept

  explicit HandOverChoice(long timedFrom = kTimedFrom) : timedFrom_(timedFrom) {}

  // The size class of a frame of that many counted vertices.
  static int SizeOf(long vertices);
  // How a frame expected to draw that many counted vertices hands its work
  // over; asked once a frame.
  Way WayFor(long expectedVertices);
  // A frame of that many counted vertices took ms from its first draw until
  // the driver had drawn it, handing over that way (taken from timedFrom on).
  void Note(long vertices, double ms, Way way);
  // The counted vertices between two hand-overs of a frame expected to draw
  // that many, handing over in parts.
  static long PartOf(long expectedVertices) { return expectedVertices / kParts; }
  // What a size would choose now, without counting a frame (for reports).
  Way Preferred(long vertices) const;
  // Reset keeps timedFrom.
  void Reset();

 private:
  struct Times {
    double perVertex[kKept] = {};
    int count = 0;  // kept so far, at most kKept
    int next = 0;
    double Median() const;
  };
  // The way of a size's times tried least (the first in trying order of
  // those tried least), and whether every way has had its tries.
  static Way LeastTried(const Times* t);
  static bool AllTried(const Times* t) { return t[LeastTried(t)].count >= kTries; }
  long timedFrom_;
  Times times_[kSizes][kWays];
  uint32_t frames_[kSizes] = {};
};

}  // namespace Graphics
