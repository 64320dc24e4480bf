// bench_gl.h -- the headless drawing device the drawing benchmarks share,
// and a count of the draw calls (in order or indexed) that reach GL.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/hand_over_choice.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/gl_functions.h"

namespace bench_gl {

inline int g_draws = 0;
inline long g_vertices = 0;
inline decltype(GLFunctions::DrawArrays) g_realDraw = nullptr;
inline decltype(GLFunctions::DrawElements) g_realDrawIndexed = nullptr;

inline void APIENTRY CountDraw(GLenum mode, GLint first, GLsizei count) {
  ++g_draws;
  g_vertices += count;
  g_realDraw(mode, first, count);
}
inline void APIENTRY CountDrawIndexed(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  ++g_draws;
  g_vertices += count;
  g_realDrawIndexed(mode, count, type, indices);
}

// Counts draw calls in g_draws and their vertices in g_vertices from now on;
// once, however many benchmarks ask.
inline void CountDraws() {
  if (g_GL.DrawArrays == &CountDraw) return;
  g_realDraw = g_GL.DrawArrays;
  g_GL.DrawArrays = &CountDraw;
  g_realDrawIndexed = g_GL.DrawElements;
  g_GL.DrawElements = &CountDrawIndexed;
}

// The window every benchmark draws to: the largest target any of them needs.
// Drawing keeps one room pixel to one window pixel, so a scene smaller than
// the window draws the same pixels as in a window of its own size.
constexpr int kWindowWidth = 800, kWindowHeight = 600;

// Opens the context and device once for the whole program (in a window shown
// unless SDL_VIDEODRIVER is offscreen) (opening it again
// would reset the texture table under another benchmark's textures) and
// counts draw calls in g_draws from then on. False when there is no device
// or the window is smaller than width x height.
inline bool Open(int width, int height) {
  if (width > kWindowWidth || height > kWindowHeight) return false;
  if (!GLContext_IsCurrent()) {
    // Shown where there is a display to show it on (an X server): the
    // driver then draws into a real window's buffers.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool shown = driver != nullptr && std::strcmp(driver, "offscreen") != 0;
    if (!GLContext_Create(kWindowWidth, kWindowHeight, shown) ||
        !GR_D3D_Init(nullptr, kWindowWidth, kWindowHeight, 0))
      return false;
    INITIALIZE_Graphics_Draw();
  }
  CountDraws();
  return true;
}
inline bool Open(int size) { return Open(size, size); }

// Turns the batch's shortcuts all on or all off for a scope: off draws every
// batch the plain way (the same pixels), to compare before and after in one run.
class Shortcuts {
 public:
  explicit Shortcuts(bool on) : kept_(Graphics::g_BatchShortcuts) {
    Graphics::g_BatchShortcuts = {on, on, on, on, on, on, on};
  }
  ~Shortcuts() { Graphics::g_BatchShortcuts = kept_; }
  Shortcuts(const Shortcuts&) = delete;
  Shortcuts& operator=(const Shortcuts&) = delete;

 private:
  Graphics::BatchShortcuts kept_;
};

// How a frame hands its work to the driver: as the engine chooses for its
// size; at every batch whatever its size; in a few large parts (what a
// choice that has timed nothing tries first; a frame below the timed sizes
// hands over at every batch); or only at its end. The forced ways leave the
// choice as it was.
enum class HandOvers { kChosen, kEveryBatch, kInParts, kAtTheEnd };
template <typename Frame>
void WithHandOvers(HandOvers way, Frame frame) {
  if (way == HandOvers::kChosen) return frame();
  const Graphics::HandOverChoice kept = Graphics::FrameHandOverChoice();
  const bool submit = Graphics::g_BatchShortcuts.submitLargeWork;
  // No frame is of the timed sizes of a choice timed from the largest size.
  Graphics::FrameHandOverChoice() =
      Graphics::HandOverChoice(way == HandOvers::kEveryBatch ? LONG_MAX : Graphics::HandOverChoice::kTimedFrom);
  if (way == HandOvers::kAtTheEnd) Graphics::g_BatchShortcuts.submitLargeWork = false;
  frame();
  Graphics::g_BatchShortcuts.submitLargeWork = submit;
  Graphics::FrameHandOverChoice() = kept;
}

// The median of a run of frame times (sorts them; 0 for none).
inline double Median(std::vector<double>& t) {
  std::sort(t.begin(), t.end());
  if (t.empty()) return 0.0;
  const size_t h = t.size() / 2;
  return t.size() % 2 != 0 ? t[h] : 0.5 * (t[h - 1] + t[h]);
}

// Draws frames alternately with the batch's shortcuts on and off, so both
// meet the same load of a shared machine, and reports the median frame of
// each (on_ms, plain_ms) and their ratio. frame() draws, flushes and finishes.
template <typename Frame>
void AlternateShortcuts(benchmark::State& state, Frame frame) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> times[2];
  int first = 1;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const int on = k == 0 ? first : 1 - first;  // each goes first every other time
      Shortcuts shortcuts(on != 0);
      const auto t0 = Clock::now();
      frame();
      times[on].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    first = 1 - first;
  }
  const double on = Median(times[1]), plain = Median(times[0]);
  state.counters["on_ms"] = on;
  state.counters["plain_ms"] = plain;
  state.counters["on_over_plain"] = plain > 0 ? on / plain : 0.0;
}

}  // namespace bench_gl
