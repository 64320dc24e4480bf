// mixer_debug.h -- the mixer's debug view: a live table of the current
// context's sources and their queues on the debug overlay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row of the table, copied out of the mixer under its lock.
struct MixerDebugRow {
  uint32_t colour;  // 0xAABBGGRR by state
  int source;
  int currentBuffer;  // -1 when none
  int processed;
  int queued;
  int gain;  // applied gain x 65536
  std::string bufferName;
  uint32_t position;
  std::vector<int> queue;  // buffer names in queue order
  int currentInQueue;      // index into queue, -1 when none
  float marker;            // position x 100 / frame count in the current box
};

// The rows of every source that is not AL_INITIAL, in list order; empty
// without a current context.
std::vector<MixerDebugRow> MixerDebug_Rows();

// Where the view draws: the overlay's debug font and rectangles unless a
// caller gives others.
struct MixerDebugCanvas {
  virtual ~MixerDebugCanvas() = default;
  virtual void Text(float x, float y, uint32_t outline, uint32_t colour, const char* text) = 0;
  virtual void Rectangle(float x, float y, float w, float h, uint32_t colour) = 0;
  virtual int Width(const char* text) = 0;
  virtual int LineHeight() = 0;
};

// The overlay's own canvas: its debug font and rectangles.
MixerDebugCanvas& MixerDebug_OverlayCanvas();

// Draws the table (nothing without a current context). The mixer's lock is
// held only while the rows are copied, never while drawing.
void QXAudioDrawDebug();
void MixerDebug_Draw(MixerDebugCanvas& canvas);
