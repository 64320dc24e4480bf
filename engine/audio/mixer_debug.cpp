// mixer_debug.cpp -- the table of active sources the debug overlay shows
// while its audio flag is on: one coloured row per source and a box per
// queued buffer with a marker at the play position.
#include "engine/audio/mixer_debug.h"

#include <cstdio>

#include "engine/audio/mixer_context.h"
#include "engine/gfx/debug_overlay.h"

namespace {

// Takes a snapshot of the sources under the context lock, then draws from that copy once the lock
// is released, so slow text output does not hold up the mixing thread. MixerDebug_Rows fills the
// rows, MixerDebug_Draw lays them out through the MixerDebugCanvas interface, and QXAudioDrawDebug
// joins the two with the overlay's canvas. Nothing here changes a source.
constexpr uint32_t kOutline = 0x0FF00000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

uint32_t StateColour(ALenum state) {
  switch (state) {
    case AL_PLAYING: return 0xFFFFFFFFu;
    case AL_PAUSED: return 0xFF00FFFFu;
    default: return 0xFF0000FFu;
  }
}

struct MixerDebugOverlayCanvas : MixerDebugCanvas {
  void Text(float x, float y, uint32_t outline, uint32_t colour, const char* text) override {
    GraphicsPerf::oprintf(x, y, outline, colour, "%s", text);
  }
  void Rectangle(float x, float y, float w, float h, uint32_t colour) override {
    GraphicsPerf::RenderRectangle(x, y, w, h, colour);
  }
  int Width(const char* text) override { return GraphicsPerf::strwidth(text, 1 << 20); }
  int LineHeight() override { return GraphicsPerf::ms_heightFont; }
};

}  // namespace

MixerDebugCanvas& MixerDebug_OverlayCanvas() {
  // Built on the first call and kept until exit, so the returned reference stays good.
  static MixerDebugOverlayCanvas canvas;
  return canvas;
}

std::vector<MixerDebugRow> MixerDebug_Rows() {
  std::vector<MixerDebugRow> rows;
  ContextLock ctx;
  if (!ctx) return rows;
  for (const ALsource* s : ctx->sources) {
    // Stopped and paused sources keep their rows; just those still in the initial state are left
    // out.
    if (s->state == AL_INITIAL) continue;
    MixerDebugRow row;
    row.colour = StateColour(s->state);
    row.source = static_cast<int>(s->name);
    // -1 stands for no current buffer, as after aluAdvanceSource has run off the end of a queue.
    row.currentBuffer = s->current ? static_cast<int>(s->current->name) : -1;
    row.processed = s->buffersProcessed;
    row.queued = s->buffersQueued;
    // Gain in 1/65536 units, so it prints as an integer: 0.5 shows as 32768.
    row.gain = static_cast<int>(s->appliedGain * 65536.0f);
    row.bufferName = !s->current ? "none" : s->current->debugName ? s->current->debugName : "test";
    row.position = s->playPosition;
    row.currentInQueue = -1;
    row.marker = 0;
    for (size_t i = 0; i < s->queue.size(); ++i) {
      row.queue.push_back(static_cast<int>(s->queue[i]->name));
      // The first match wins: a buffer queued twice is marked at its earlier slot.
      if (s->queue[i] == s->current && row.currentInQueue < 0) {
        row.currentInQueue = static_cast<int>(i);
        uint32_t frames = s->current->frameCount;
        // Scaled to the 100-wide box: frame 11025 of 44100 gives 25. An empty buffer gives 0
        // instead of dividing by zero.
        row.marker = frames ? static_cast<float>(s->playPosition) * 100.0f / static_cast<float>(frames) : 0.0f;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void MixerDebug_Draw(MixerDebugCanvas& canvas) {
  // Without a context not even the headings appear. MixerDebug_Rows tests again under the lock.
  if (!g_pCurrentContext.load()) return;
  std::vector<MixerDebugRow> rows = MixerDebug_Rows();
  const float w3 = static_cast<float>(canvas.Width("MMM"));
  const float w5 = static_cast<float>(canvas.Width("MMMMM"));
  const float w8 = static_cast<float>(canvas.Width("MMMMMMMM"));
  const float h = static_cast<float>(canvas.LineHeight());
  canvas.Text(10, 100, kOutline, kWhite, "Audio Debug!");
  canvas.Text(10, 100 + h, kOutline, kWhite, "Active Sources");
  float y = 100 + 2 * h;
  char text[64];
  for (const MixerDebugRow& row : rows) {
    // The format must suit the type of the value passed. Text beyond 63 characters is cut.
    auto column = [&](float x, const char* format, auto value) {
      snprintf(text, sizeof text, format, value);
      canvas.Text(x, y, kOutline, row.colour, text);
    };
    column(10, "%d", row.source);
    column(10 + w3, "%d", row.currentBuffer);
    column(10 + 2 * w3, "%d", row.processed);
    column(10 + 3 * w3, "%d", row.queued);
    column(10 + 4 * w3, "%d", row.gain);
    column(10 + 4 * w3 + w5, "%-10s", row.bufferName.c_str());
    column(10 + 4 * w3 + w5 + 2 * w8, "%08x", row.position);
    float x = 10 + 4 * w3 + w5 + 3 * w8;
    for (size_t i = 0; i < row.queue.size(); ++i) {
      canvas.Rectangle(x, y, 100, h, row.colour);
      snprintf(text, sizeof text, "%d", row.queue[i]);
      canvas.Text(x + 40, y, 0, 0xFFFF0000u, text);
      if (static_cast<int>(i) == row.currentInQueue) canvas.Rectangle(x + row.marker, y, 1, h, 0xFFFF0000u);
      // Box width 100 plus a gap of 5.
      x += 105;
    }
    y += h;
  }
}

void QXAudioDrawDebug() {
  MixerDebugCanvas& canvas = MixerDebug_OverlayCanvas();
  MixerDebug_Draw(canvas);
}
