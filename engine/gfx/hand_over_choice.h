// hand_over_choice.h -- whether a frame hands its work to the driver as it
// draws or only at its end, chosen for each size of frame by the frames'
// own times.
//
// Handing work over (glFlush) while the frame is still being made lets a
// driver that draws on other threads start on it sooner, but each hand-over
// costs such a driver a pass of its own over the picture. Which of the two
// wins depends on how long the driver takes to draw what the frame makes
// beside how long the frame takes to make it: on the frame's size, on how
// many threads the driver draws with, on what else the machine runs. So
// for large frames neither is fixed: frames are sorted into sizes (doubling
// from 2,048 counted vertices), each size tries both ways in turn until it
// has a few frames of each, keeps the faster by the median time a vertex,
// and tries the other again one frame in kRetryEvery, so a change of load
// or scene can turn the choice. Handing over is kept unless frames without
// were faster by more than kMargin: wherever it was timed, a large frame
// in parts was as fast or a few per cent faster, which the medians of a few
// frames can turn the other way. A timed frame that hands over does so in
// about kParts parts, however large it is: each pass costs the driver about
// as much whatever it holds, and a few passes are enough for it to draw
// one part while the next is made. Frames expected smaller than timedFrom
// always hand over, in the batch's own small steps: their hand-overs are
// few and pay wherever the driver has more than one thread, and a driver
// may round a picture split into other passes differently in the last bit,
// which frames of a size that always draws the same way never show.
#pragma once

#include <cstdint>

namespace Graphics {

class HandOverChoice {
 public:
  static constexpr int kSizes = 12;
  static constexpr int kKept = 5;          // frame times kept for each size and way
  static constexpr int kTries = 3;         // frames of each way before a size chooses
  static constexpr uint32_t kRetryEvery = 16;
  static constexpr long kTimedFrom = 131072;  // counted vertices, some 22,000 sprites
  static constexpr long kParts = 8;            // hand-overs of a timed frame that hands over
  static constexpr double kMargin = 1.04;      // how much slower handing over may be and still be kept

  explicit HandOverChoice(long timedFrom = kTimedFrom) : timedFrom_(timedFrom) {}

  // The size class of a frame of that many counted vertices.
  static int SizeOf(long vertices);
  // Whether a frame expected to draw that many counted vertices hands its
  // work over as it draws; asked once a frame.
  bool HandsOver(long expectedVertices);
  // A frame of that many counted vertices took ms from its first draw until
  // the driver had drawn it, handing over as it drew or not (taken from
  // timedFrom on).
  void Note(long vertices, double ms, bool handedOver);
  // The counted vertices a frame expected to draw that many makes between
  // two hand-overs, when it hands over: 0 below timedFrom, where the
  // batch's own step holds; a kParts share of the frame from it on.
  long PartOf(long expectedVertices) const;
  // What a size would choose now, without counting a frame (for reports).
  // Reset keeps timedFrom.
  bool Prefers(long vertices) const;
  void Reset();

 private:
  struct Times {
    double perVertex[kKept] = {};
    int count = 0;  // kept so far, at most kKept
    int next = 0;
    double Median() const;
  };
  long timedFrom_;
  Times times_[kSizes][2];  // [size][handed over]
  uint32_t frames_[kSizes] = {};
};

}  // namespace Graphics
