// sync_groups_debug.cpp -- the sync-group view of the debug overlay: the
// chosen group's counters, its source's queued buffers with the play
// position marked, and a line per layer coloured by the source's state.
#include <cstdio>

#include "engine/audio/mixer_debug.h"
#include "engine/audio/ogg_audio.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/sync_groups.h"

namespace {

// Draws from a snapshot of the source's state and the group's fields: OggAudioSyncDrawDebug
// fetches the overlay's canvas, SyncGroup_DrawDebug writes the summary line, and the group draws
// its own buffers and layers beneath it. DrawDebug holds the group's lock while it reads the
// layers.
constexpr uint32_t kOutline = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFF0000FFu;

// Colours carry alpha in the top byte and red in the lowest, as kRed shows: yellow before the
// first play, blue paused, magenta stopped. While playing, green is an audible layer and red one
// at volume 0.01 or less.
uint32_t LayerColour(ALenum state, const cAudio_Sound* sound) {
  switch (state) {
    case AL_INITIAL: return 0xFF00FFFFu;
    case AL_PAUSED: return 0xFFFF0000u;
    case AL_STOPPED: return 0xFFFF00FFu;
    default: return sound && sound->volume > 0.01f ? 0xFF00FF00u : kRed;
  }
}

}  // namespace

void CSyncGroup::DrawDebug(MixerDebugCanvas& canvas, float y) {
  const float h = static_cast<float>(canvas.LineHeight());
  ALint state = AL_INITIAL, queued = 0, offset = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
  char text[512];
  std::lock_guard<std::mutex> hold(m_lock);
  const cAudio_Sound* first = m_layers.empty() ? nullptr : m_layers[0]->sound;
  const float channels = first && first->channels > 0 ? static_cast<float>(first->channels) : 1.0f;
  for (ALint i = 0; i < queued; ++i) {
    const float x = 10 + 105 * static_cast<float>(i);
    // Boxes are 100 pixels wide with gaps of 5, so they start at 10, 115, 220 and so on.
    canvas.Rectangle(x, y, 100, h, kWhite);
    // 100 pixels a chunk of 8192 values.
    if (i == 0) canvas.Rectangle(x + channels * 0.012207031f * static_cast<float>(offset), y, 1, h, kRed);
  }
  snprintf(text, sizeof text, "%d buffers queued", static_cast<int>(queued));
  canvas.Text(10, y, kOutline, kWhite, text);
  y += 2 * h;
  for (int32_t i = 0; i < added; ++i) {
    CSyncLayer& layer = *m_layers[static_cast<size_t>(i)];
    cAudio_Sound* s = layer.sound;
    // Fetches the rate and channels of a sound whose stream info has not been read yet.
    if (s && s->sampleRate <= 0) GetStreamInfo(s);
    const bool live = state == AL_PLAYING || state == AL_PAUSED || state == AL_STOPPED;
    const long long total = live && layer.channel->decoderOpen ? ov_pcm_total(&layer.channel->decoder, -1) : 0;
    const long long length = layer.length;
    // A layer's length is 0 until its stream has been opened, so the remainder is guarded against
    // division by zero.
    snprintf(text, sizeof text, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", i,
             s && s->fileName ? s->fileName : "NULL", total, s ? s->channels : 1,
             s && s->sampleRate > 0 ? s->sampleRate : 44100, length, length > 0 ? master % length : 0);
    canvas.Text(10, y + static_cast<float>(i) * h, kOutline, LayerColour(state, s), text);
  }
}

void SyncGroup_DrawDebug(MixerDebugCanvas& canvas) {
  const int32_t shown = Audio_SyncGroupShown();
  if (shown == -1) return;
  char text[256];
  CSyncGroup* g = Audio_GetSyncGroup(shown);
  // An unknown or destroyed group still gets the table's high-water count.
  if (!g) {
    snprintf(text, sizeof text, "Audio Sync Count %d", Audio_SyncGroupHighWater());
    canvas.Text(10, 100, kOutline, kWhite, text);
    return;
  }
  // The fails are the times the source ran dry and was played again.
  snprintf(text, sizeof text, "Audio Sync Count %d Debug %d, %d channels, %d fails", Audio_SyncGroupHighWater(),
           shown, g->added, static_cast<int>(g->restarts));
  canvas.Text(10, 100, kOutline, kWhite, text);
  g->DrawDebug(canvas, 100 + 2 * static_cast<float>(canvas.LineHeight()));
}

void OggAudioSyncDrawDebug() {
  MixerDebugCanvas& canvas = MixerDebug_OverlayCanvas();
  SyncGroup_DrawDebug(canvas);
}
