// track_position.cpp -- Audio_SetTrackPos: sounds take the position as their
// start offset, playing voices seek their mixer source.
#include "engine/audio/track_position.h"

#include <algorithm>

#include "engine/audio/al.h"
#include "engine/audio/ogg_audio.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voices.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/datafile/data_file.h"

namespace {

// An asset, a buffer sound or a stream that is not destroyed.
cAudio_Sound* Resolve(int32_t id) {
  if (Audio_IsQueueId(id)) return nullptr;
  cAudio_Sound* s = Audio_GetSound(id);
  return s && !s->destroyed ? s : nullptr;
}

}  // namespace

void Audio_SetTrackPos(int32_t id, double seconds) {
  if (g_fNoAudio || !g_UseNewAudio) return;
  const float position = static_cast<float>(std::max(0.0, seconds));
  if (!Audio_IsVoiceId(id)) {
    if (Audio_IsQueueId(id)) {
      dbg_csol->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
      return;
    }
    cAudio_Sound* s = Resolve(id);
    if (s && position < Audio_SoundLength(id)) s->startOffset = position;
    return;
  }
  CNoise* voice = Audio_GetNoiseFromID(id);
  if (!voice) return;
  cAudio_Sound* s = Resolve(voice->soundId);
  if (!s) return;
  // Ogg voices seek through their streaming channel.
  if (s->IsOgg()) {
    g_OggAudio.Seek_Sound(voice->sourceIndex, position);
    return;
  }
  if (Audio_NoiseIsPlaying(voice)) {
    alSourcef(Audio_SourceOf(voice), AL_SEC_OFFSET, position);
    checkAL("Set track position failed");
  }
}
