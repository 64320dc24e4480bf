// debug_overlay.h -- frame timing in named, coloured blocks, the frame-rate
// statistics, and the on-screen debug overlay (timing bars, banner, menu,
// the debug-font text printers and the hidden click sequences).
#pragma once

#include <cstdint>

// Bits of GraphicsPerf::ms_DisplayFlags.
constexpr int kPerfShowBanner = 1;
constexpr int kPerfShowTimings = 2;
constexpr int kPerfShowMenu = 8;
constexpr int kPerfAudioDebug = 16;
constexpr int kPerfAudioSyncDebug = 32;

constexpr int kPerfMaxBlocks = 1024;
constexpr int kPerfStackDepth = 20;

struct TimingBlock {
  int64_t start;  // microseconds (Timing_Time)
  int64_t end;
  uint32_t colour;  // 0xAABBGGRR
  const char* name;
};

// One step of a hidden click sequence: a cell of the 10 x 10 grid over the
// window and how many cells off a click may land.
struct PerfSequenceStep {
  int column, row, tolerance;
};

// What the overlay needs of modules built elsewhere; null means the default
// noted at each.
// Start-up fills gamePaused, pointerSpace and loadDebugFont (the built-in
// glyph sheet; engine/app/wiring.cpp), audioSyncDebugDraw
// (engine/audio/sound_periphery.cpp) and audioDebugDraw (the audio engine);
// it leaves none null.
struct DebugOverlayHooks {
  bool (*gamePaused)() = nullptr;         // default: running
  void (*audioDebugDraw)() = nullptr;     // audio debug panel
  void (*audioSyncDebugDraw)() = nullptr; // audio sync debug panel
  // The size the pointer is scaled to (view 0's port or the room); default:
  // the device size.
  void (*pointerSpace)(int* width, int* height) = nullptr;
  // Texture-table index of the 256 x 128 debug font; default: none, so text
  // is measured but no glyphs are drawn.
  int (*loadDebugFont)() = nullptr;
};
extern DebugOverlayHooks g_DebugOverlayHooks;

extern float g_curRoomFPS;         // frame rate of the last frame without the swap
extern int64_t g_totalRenderTime;  // time spent rendering this frame (first bar)

struct GraphicsPerf {
  static int ms_DisplayFlags;
  static int ms_frameCount;  // frames seen
  static int64_t ms_Time;    // start of the frame
  static int64_t ms_TimingOverflow;  // duration of the last buffer swap
  static float ms_Resolution;  // microseconds the window width stands for
  static int ms_minFPS, ms_maxFPS, ms_avgFPS;
  static int ms_heightFont;

  static void Init();
  static void BeginFrame();
  static void EndFrame();
  static void Push(uint32_t colour, const char* name);
  static void Pop();

  static void BeginDebugDraw();
  static void EndDebugDraw();
  // Text in the debug font; each answers the width drawn.
  static int printf(float x, float y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
  static int cprintf(float y, int width, uint32_t colour, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  static int oprintf(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  static int Print(float x, float y, float xscale, float yscale, uint32_t colour, const char* text, int maxChars);
  static void RenderRectangle(float x, float y, float w, float h, uint32_t colour);
  static int strwidth(const char* text, int n);
  static void HandleInput();

  // Opens a block only while a begun frame shows the timing bars, and
  // answers the frame it belongs to (-1: none opened). Outside such a frame
  // nothing is timed: no clock is read and no frame begins, so the game's
  // time and the overlay's own frames are the same as with the overlay off.
  static int PushShown(uint32_t colour, const char* name);
  // Closes the innermost block when it was opened by PushShown in this very
  // frame; a block whose frame has ended (or was begun anew) was closed with
  // it.
  static void PopShown(int frame);

  // This frame's blocks, for the bars and for tests.
  static int BlockCount();
  static const TimingBlock& Block(int index);
  static int OpenBlocks();
};

// A stage of the frame timed as one block of the bars (PushShown) from here
// to the end of the scope, whichever way the scope is left.
class PerfStage {
 public:
  PerfStage(uint32_t colour, const char* name) : m_frame(GraphicsPerf::PushShown(colour, name)) {}
  ~PerfStage() { GraphicsPerf::PopShown(m_frame); }
  PerfStage(const PerfStage&) = delete;
  PerfStage& operator=(const PerfStage&) = delete;

 private:
  int m_frame;
};

// One release at (x, y) in a region of the given size against a sequence;
// advances or resets the shared step counter and answers true when the
// sequence is complete.
bool Perf_CheckSequence(const PerfSequenceStep* steps, int count, float x, float y, int regionW, int regionH);
extern int g_PerfDebugCount;
