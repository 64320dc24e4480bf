// voices.cpp -- the voice table over the mixer sources: finding a voice for
// a sound (reuse, growth, stealing), starting WAV sounds at the listener or
// at a point, the two-tick deferred stop, pause and resume, the queries and
// the audio tick. Ogg sounds need the streaming layer and do not start yet.
#include "engine/audio/voices.h"

#include <cmath>

#include "engine/audio/alc.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/buffer_sounds.h"
#include "engine/audio/emitters.h"
#include "engine/audio/mixer.h"
#include "engine/audio/ogg_audio.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/sync_groups.h"
#include "engine/audio/voice_gain.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/core/timing.h"
#include "engine/datafile/data_file.h"

// Plays sounds through a table of reusable voice records, where a record made here takes the mixer
// source at its own table position. A start looks up the sound, asks for a voice, claims it under
// a fresh id, sets up its source and then starts it. Script stops only silence a voice and begin a
// countdown, which the per-frame tick carries to the real stop. The same tick advances the fades
// and writes the gains to the sources. Audio_Init has to run before sounds are played, and
// Audio_Quit takes everything down in a fixed order.
std::vector<CNoise*> playingsounds;
std::vector<ALuint> g_pAudioSources;
int32_t g_NumSources = 128;
// Starts one below the source count: Audio_Init passes 127 + 1 = 128 to Audio_CreateSources, which
// then raises the limit to 128.
int32_t g_MaxNumPlayingSounds = 127;
int32_t g_NoiseHandleIndex = 400001;
bool g_bAudioInterupt = false;
uint32_t g_GlobalListenerMask = 1;
int32_t g_falloffmodel = 0;
float g_Audio_Max_Distance = 100000.0f;

namespace {

// Low enough that a voice being stopped is the first choice when stealing looks for the lowest
// priority.
constexpr float kStoppingPriority = -1e9f;

bool Off() { return g_fNoAudio; }
bool ScriptOff() { return g_fNoAudio || !g_UseNewAudio; }


ALint SourceState(const CNoise* voice) {
  // Preset so that a query that writes nothing reads as an idle source.
  ALint state = AL_INITIAL;
  alGetSourcei(Audio_SourceOf(voice), AL_SOURCE_STATE, &state);
  return state;
}


// Cuts the link on both sides; an emitter that kept the pointer would go on holding a record that
// is about to be reused or deleted.
void OffEmitter(CNoise* voice) {
  if (voice->emitter) voice->emitter->RemoveNoiseFromEmitter(voice);
  voice->emitter = nullptr;
}

// The voice fields every start sets.
void Claim(CNoise* voice, int32_t soundId, double loop, double priority) {
  // A new number for each start, so an id that a script kept from the record's earlier sound no
  // longer finds it.
  voice->voiceId = g_NoiseHandleIndex++;
  voice->soundId = soundId;
  voice->gain = 1.0f;
  // Ends a fade left over from the earlier sound; the tick would otherwise go on moving the new
  // gain.
  voice->fadeStepsLeft = 0;
  voice->listenerMask = g_GlobalListenerMask;
  voice->loop = loop > 0;
  voice->priority = static_cast<float>(priority);
}

// The sound of an id that may be played, or null after its message;
// *groupNotLoaded tells the two refusals apart.
}  // namespace

// Audio_PlaySound uses the flag to return 0 for a missing sound but -1 for a group that is not
// loaded.
cAudio_Sound* Audio_PlayableSound(int32_t soundId, bool* groupNotLoaded) {
  *groupNotLoaded = false;
  cAudio_Sound* sound = Audio_GetSound(soundId);
  if (!sound) {
    dbg_csol->Output("Error: no sound exists for soundid %d\n", soundId);
    return nullptr;
  }
  if (!g_AudioGroups.IsGroupLoaded(sound->audioGroup)) {
    // Names are looked up only for ids from 0 up to Audio_Number(); a sound with an id outside
    // that range prints as undefined.
    dbg_csol->Output("%s: Audio Group %d is not loaded\n",
                     soundId >= 0 && soundId < Audio_Number() ? Audio_GetName(soundId) : "<undefined>",
                     sound->audioGroup);
    *groupNotLoaded = true;
    return nullptr;
  }
  return sound;
}

namespace {

// Silences the voice now and leaves the stop to Audio_Tick, which counts on from 1. It stays
// active until then, but lookups by id no longer return it.
void DeferredStop(CNoise* voice) {
  // A repeated stop must not set the count back to 1, or a script that stops the sound every frame
  // would keep it from ever finishing.
  if (voice->stopCountdown != 0) return;
  voice->stopCountdown = 1;
  voice->gain = 0;
  voice->priority = kStoppingPriority;
  alSourcef(Audio_SourceOf(voice), AL_GAIN, 0.0f);
}

float Clamp01(float v) {
  // Comparisons with NaN are false, so it would pass through the range test below unchanged and
  // reach the mixer.
  if (std::isnan(v)) return 0;
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

}  // namespace

// ---- Sources.

ALuint Audio_SourceOf(const CNoise* voice) {
  // Also covers voices that outlive the source table: once Audio_FreeVoices has emptied it, every
  // index is out of range and gives 0.
  if (!voice || voice->sourceIndex < 0 || static_cast<size_t>(voice->sourceIndex) >= g_pAudioSources.size()) return 0;
  return g_pAudioSources[static_cast<size_t>(voice->sourceIndex)];
}

void Audio_ReportAL(const char* format) {
  // Reading the error clears it too, so a call placed before a group of mixer calls keeps an older
  // error from being blamed on them.
  ALenum error = alGetError();
  if (error != AL_NO_ERROR) dbg_csol->Output(format, error);
}

bool Audio_IsVoiceId(int32_t id) { return id >= BASE_SOUND_INDEX; }
bool Audio_IsQueueId(int32_t id) { return id >= kQueueSoundBase && id < kStreamSoundBase; }

void Audio_CreateSources(int32_t count) {
  g_NumSources = count;
  g_MaxNumPlayingSounds = count - 1;
  // Sized before the names are generated, because alGenSources writes straight into this storage;
  // entries it does not fill stay 0.
  g_pAudioSources.assign(static_cast<size_t>(count), 0);
  alGenSources(count, g_pAudioSources.data());
  ALenum error = alGetError();
  if (error != AL_NO_ERROR) dbg_csol->Output("Error creating audio sources %d\n", error);
  g_OggAudio.Init(4, count);
  g_MaxNumPlayingSounds = count;
}

void Audio_FreeVoices() {
  Audio_ReleaseQueueVoices();
  if (!Off()) {
    // At once, not deferred: the records are deleted below, so no later tick could finish a
    // countdown.
    for (CNoise* v : playingsounds) Audio_StopSoundNoise(v, true);
  }
  // The streaming threads feed the sources: they go first.
  g_OggAudio.Quit();
  for (ALuint s : g_pAudioSources) alSourcei(s, AL_BUFFER, 0);
  if (!g_pAudioSources.empty()) alDeleteSources(static_cast<ALsizei>(g_pAudioSources.size()), g_pAudioSources.data());
  g_pAudioSources.clear();
  // Stopping an Ogg voice only posts the stop to its channel, so no voice
  // may be assumed off its emitter yet: the emitter must not keep it.
  for (CNoise* v : playingsounds) {
    OffEmitter(v);
    delete v;
  }
  playingsounds.clear();
}

void Audio_SetNumChannels(int32_t count) {
  if (!g_UseNewAudio) return;
  // At least 2, then up by the count's lowest two bits: 2 stays 2, 3 makes
  // 6, 5 makes 6, 7 makes 10.
  int32_t n = count < 2 ? 2 : count;
  if (n > 2) n = n + (n & 3);
  // Compares the rounded count: asking for 126 while 128 exist gives 126 + 2 = 128 and leaves the
  // playing voices alone. A real change ends all of them.
  if (n == g_NumSources) return;
  dbg_csol->Output("Audio setting channel count to %d\n", n);
  Audio_FreeVoices();
  Audio_CreateSources(n);
}

// ---- Finding and starting a voice.

CNoise* Audio_GetSoundSourceToPlay(int32_t soundId, float priority) {
  // Tries in turn the voice a single-voice sound already has, an idle record, a new record while
  // the table is below its limit, and last a steal. Null means that all of these failed. The
  // record still carries its old id and settings until the caller claims it.
  if (Off()) return nullptr;
  cAudio_Sound* sound = Audio_GetSound(soundId);
  const bool ogg = sound && sound->IsOgg();
  if (sound && sound->singleVoice) {
    for (CNoise* v : playingsounds) {
      // This voice may still be playing; Audio_PlaySound checks that itself for play queues.
      if (v->stopCountdown == 0 && v->soundId == soundId) return v;
    }
  }
  const size_t n = playingsounds.size();
  for (CNoise* v : playingsounds) {
    // A play queue's voice stays reserved while buffers are queued on its source, even when it is
    // inactive or its source has stopped.
    if (Audio_IsQueueId(v->soundId)) {
      ALint queued = 0;
      alGetSourcei(Audio_SourceOf(v), AL_BUFFERS_QUEUED, &queued);
      if (queued > 0) continue;
    }
    if (!v->active) return v;
    if (!v->oggVoice) {
      ALint state = SourceState(v);
      // A WAV that ran to its end can still be marked active. Clearing it here takes it off its
      // emitter and detaches its buffer before the record is reused.
      if (state == AL_INITIAL || state == AL_STOPPED) {
        Audio_SetNoiseInactive(v);
        return v;
      }
    } else if (ogg && v->stopIssued && v->stopCountdown == 0) {
      // Only another Ogg sound may take this voice over, and only once its stop was issued and the
      // countdown is back at 0.
      OffEmitter(v);
      return v;
    }
  }
  // With a limit of 128, a table of 127 still grows and the new voice gets index 127, the last
  // source; a table of 128 goes on to stealing.
  if (static_cast<int32_t>(n) < g_MaxNumPlayingSounds) {
    auto* v = new CNoise();
    v->sourceIndex = static_cast<int32_t>(n);
    v->listenerMask = g_GlobalListenerMask;
    playingsounds.push_back(v);
    return v;
  }
  CNoise* candidate = nullptr;
  for (CNoise* v : playingsounds) {
    // A WAV cannot steal an Ogg voice: its stop is only posted to the streaming layer, so the
    // source is not free at once.
    if (!ogg && v->oggVoice) continue;
    // Both tests are strict, so an equal priority is not stolen and the earliest of equal
    // candidates wins. A new sound of priority 5 against voices of 3, 1, 1 and 7 takes the first
    // 1.
    if (v->priority < priority && (!candidate || v->priority < candidate->priority)) candidate = v;
  }
  if (!candidate) return nullptr;
  Audio_StopSoundNoise(candidate, true);
  return candidate;
}

// Expects a claimed voice, since loop and listener mask are read from it, and a source whose gain,
// pitch and position are already set. A failed start returns false without setting active.
bool Audio_StartSoundNoise(cAudio_Sound* sound, CNoise* voice) {
  if (Off() || !sound || !voice) return false;
  ALuint source = Audio_SourceOf(voice);
  if (sound->singleVoice) {
    // No buffer is attached on this path; the source plays what it already holds.
    alSourcePlay(source);
  } else if (sound->IsOgg()) {
    Ogg_FindStreamPath(sound);
    if (g_OggAudio.Play_Sound(voice->sourceIndex, sound, voice->loop, sound->startOffset, voice->listenerMask, -1) ==
        -1) {
      OffEmitter(voice);
      return false;
    }
  } else {
    if (sound->mixerBuffer <= 0) {
      OffEmitter(voice);
      return false;
    }
    alSourcei(source, AL_BUFFER, sound->mixerBuffer);
    alBufferDebugName(static_cast<ALuint>(sound->mixerBuffer), sound->fileName);
    if (alGetError() != AL_NO_ERROR) dbg_csol->Output("Error setting sample buffer\n");
    alSourcei(source, AL_LOOPING, voice->loop ? 1 : 0);
    if (sound->startOffset > 0) {
      // The offset counts within the attached buffer, so it follows AL_BUFFER and comes before the
      // play.
      alSourcef(source, AL_SEC_OFFSET, sound->startOffset);
      checkAL("set track position offset failed");
    }
    // The mask call names no source, so it is made right before the play it is meant for, here and
    // on resume.
    alcSetListenerMask(voice->listenerMask);
    alSourcePlay(source);
  }
  // Left set on a reused Ogg voice, this would make Audio_StopSound skip it and let the next
  // search hand it out while it plays.
  voice->stopIssued = false;
  voice->oggVoice = sound->IsOgg();
  voice->active = true;
  return true;
}

// Gives the new voice id, 0 for an unknown sound, or -1 when audio is off, the group is not
// loaded, no voice can be had or the play queue is already playing.
int32_t Audio_PlaySound(int32_t soundId, double priority, double loop) {
  if (ScriptOff()) return -1;
  bool groupNotLoaded;
  cAudio_Sound* sound = Audio_PlayableSound(soundId, &groupNotLoaded);
  if (!sound) return groupNotLoaded ? -1 : 0;
  CNoise* voice = Audio_GetSoundSourceToPlay(soundId, static_cast<float>(priority));
  if (!voice) return -1;
  // Tested before the claim, so a queue that is already playing keeps its voice id and settings.
  if (Audio_IsQueueId(soundId) && SourceState(voice) == AL_PLAYING) return -1;
  Audio_ReportAL("Error before playing sample %d\n");
  Claim(voice, soundId, loop, priority);
  ALuint source = Audio_SourceOf(voice);
  alSourcef(source, AL_MAX_DISTANCE, g_Audio_Max_Distance);
  // The voice gain was just set to 1, so the sound's volume alone is right until the tick writes
  // the full product.
  alSourcef(source, AL_GAIN, sound->volume);
  alSourcef(source, AL_PITCH, sound->pitch);
  // Relative to the listener at offset 0 the sound stays with the listener. Position and velocity
  // are written as well because a reused source may still have those of a sound played at a point.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  alSource3f(source, AL_VELOCITY, 0, 0, 0);
  Audio_StartSoundNoise(sound, voice);
  Audio_ReportAL("Error playing simple sound %d\n");
  return voice->voiceId;
}

int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double referenceDistance,
                          double maxDistance, double factor, double loop, double priority) {
  if (ScriptOff()) return -1;
  bool groupNotLoaded;
  cAudio_Sound* sound = Audio_PlayableSound(soundId, &groupNotLoaded);
  // Both refusals give 0 here, unlike in Audio_PlaySound.
  if (!sound) return 0;
  CNoise* voice = Audio_GetSoundSourceToPlay(soundId, static_cast<float>(priority));
  if (!voice) return -1;
  Claim(voice, soundId, loop, priority);
  if (alGetError() != AL_NO_ERROR) dbg_csol->Output("Error prior to playing sample\n");
  ALuint source = Audio_SourceOf(voice);
  // World coordinates again: a reused source may still be set relative to the listener.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
  alSourcef(source, AL_GAIN, sound->volume);
  alSourcef(source, AL_PITCH, sound->pitch);
  if (alGetError() != AL_NO_ERROR) dbg_csol->Output("Error setting sample buffer\n");
  alSourcef(source, AL_MAX_DISTANCE, static_cast<float>(maxDistance));
  // An unknown model (reported) leaves the source unattenuated.
  alSourcei(source, AL_DISTANCE_MODEL, Audio_GetFallOffModel());
  if (alGetError() != AL_NO_ERROR) dbg_csol->Output("Error playing sample\n");
  alSourcef(source, AL_REFERENCE_DISTANCE, static_cast<float>(referenceDistance));
  alSourcef(source, AL_ROLLOFF_FACTOR, static_cast<float>(factor));
  alSource3f(source, AL_POSITION, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  alSource3f(source, AL_VELOCITY, 0, 0, 0);
  if (alGetError() != AL_NO_ERROR) dbg_csol->Output("Error updating sample position\n");
  Audio_StartSoundNoise(sound, voice);
  return voice->voiceId;
}

// ---- Stopping.

void Audio_StopSoundNoise(CNoise* voice, bool atOnce) {
  if (!voice || Off()) return;
  if (!atOnce) {
    DeferredStop(voice);
    return;
  }
  // A play queue's voice can hold buffers without being active, so it goes through the full stop
  // all the same.
  if (!voice->active && !Audio_IsQueueId(voice->soundId)) return;
  // Audio_SetNoiseInactive clears this again for a WAV. On an Ogg voice it stays set and later
  // marks the record as free for another Ogg sound.
  voice->stopIssued = true;
  cAudio_Sound* sound = Audio_GetSound(voice->soundId);
  if (sound && sound->IsOgg()) {
    // The streaming thread stops the channel; the tick then frees the voice.
    g_OggAudio.Stop_Sound(voice->sourceIndex);
    return;
  }
  alSourceStop(Audio_SourceOf(voice));
  ALenum error = alGetError();
  if (error != AL_NO_ERROR) dbg_csol->Output("Error stopping sound %d error code %d\n", voice->soundId, error);
  Audio_SetNoiseInactive(voice);
}

void Audio_SetNoiseInactive(CNoise* voice) {
  if (!voice) return;
  voice->active = false;
  voice->stopCountdown = 0;
  voice->stopIssued = false;
  OffEmitter(voice);
  // A play queue's held buffers come back with their events.
  Audio_Unqueue_Processed_Buffers(voice, voice->soundId, true);
  // Comes after the unqueue above, because setting a null buffer also drops whatever is still
  // queued on the source.
  alSourcei(Audio_SourceOf(voice), AL_BUFFER, 0);
}

// A voice id stops that one voice; a sound id stops all its voices that are not stopping already.
// The stop is deferred in both cases.
void Audio_StopSound(int32_t id) {
  if (ScriptOff()) return;
  if (Audio_IsVoiceId(id)) {
    if (CNoise* v = Audio_GetNoiseFromID(id)) DeferredStop(v);
    return;
  }
  for (CNoise* v : playingsounds) {
    if (v->soundId != id || v->stopIssued || v->stopCountdown != 0) continue;
    if (v->active || Audio_IsQueueId(id)) DeferredStop(v);
  }
}

void Audio_StopAll(bool atOnce) {
  for (CNoise* v : playingsounds) Audio_StopSoundNoise(v, atOnce);
}

void Audio_StopAllGroup(int32_t group) {
  for (CNoise* v : playingsounds) {
    // An inactive record still carries the id of its last sound, so it is ruled out before the
    // lookup.
    cAudio_Sound* s = v->active ? Audio_GetSound(v->soundId) : nullptr;
    if (s && s->audioGroup == group) Audio_StopSoundNoise(v, false);
  }
}

bool Audio_AllGroupSoundsStopped(int32_t group) {
  for (CNoise* v : playingsounds) {
    // A voice in its deferred stop is still active, so after Audio_StopAllGroup this stays false
    // until at least the second tick.
    cAudio_Sound* s = v->active ? Audio_GetSound(v->soundId) : nullptr;
    if (s && s->audioGroup == group) return false;
  }
  return true;
}

// ---- Pausing.

void Audio_PauseSoundNoise(CNoise* voice) {
  if (!voice || !voice->active || Off()) return;
  cAudio_Sound* sound = Audio_GetSound(voice->soundId);
  if (!sound) return;
  if (sound->IsOgg()) {
    g_OggAudio.Pause_Sound(voice->sourceIndex);
    return;
  }
  if (SourceState(voice) == AL_PLAYING) alSourcePause(Audio_SourceOf(voice));
  ALenum error = alGetError();
  if (error != AL_NO_ERROR) dbg_csol->Output("Error pausing sound %d error code %d\n", voice->soundId, error);
}

void Audio_ResumeSoundNoise(CNoise* voice) {
  if (!voice || !voice->active || Off()) return;
  cAudio_Sound* sound = Audio_GetSound(voice->soundId);
  if (!sound) return;
  if (sound->IsOgg()) {
    g_OggAudio.Resume_Sound(voice->sourceIndex);
    return;
  }
  // Only a paused source is played, since alSourcePlay on one that is playing starts it over from
  // the beginning.
  if (SourceState(voice) == AL_PAUSED) {
    alcSetListenerMask(voice->listenerMask);
    alSourcePlay(Audio_SourceOf(voice));
  }
  ALenum error = alGetError();
  if (error != AL_NO_ERROR) dbg_csol->Output("Error resuming sound %d error code %d\n", voice->soundId, error);
}

namespace {

// A voice id reaches at most one voice, active and not stopping. A sound id reaches every record
// that carries it, idle ones too, so act has to check active itself.
template <typename Act>
void ForVoicesOf(int32_t id, Act act) {
  if (Audio_IsVoiceId(id)) {
    if (CNoise* v = Audio_GetNoiseFromID(id)) act(v);
    return;
  }
  for (CNoise* v : playingsounds) {
    if (v->soundId == id) act(v);
  }
}

}  // namespace

void Audio_PauseSound(int32_t id) {
  if (!ScriptOff()) ForVoicesOf(id, Audio_PauseSoundNoise);
}

void Audio_ResumeSound(int32_t id) {
  if (!ScriptOff()) ForVoicesOf(id, Audio_ResumeSoundNoise);
}

void Audio_PauseAll() {
  for (CNoise* v : playingsounds) {
    if (v->active) Audio_PauseSoundNoise(v);
  }
}

void Audio_ResumeAll() {
  for (CNoise* v : playingsounds) {
    if (v->active) Audio_ResumeSoundNoise(v);
  }
}

// ---- Queries.

bool Audio_NoiseIsPlaying(const CNoise* voice) {
  if (!voice || !voice->active) return false;
  cAudio_Sound* sound = Audio_GetSound(voice->soundId);
  if (!sound) return false;
  if (sound->IsOgg()) return true;
  ALint state = SourceState(voice);
  // A paused voice counts as playing too, so Audio_NoiseIsPaused and this can both be true.
  return state == AL_PLAYING || state == AL_PAUSED;
}

bool Audio_NoiseIsPaused(const CNoise* voice) { return voice && voice->active && SourceState(voice) == AL_PAUSED; }

// Goes by the kind of the voice's sound alone, so an inactive voice can give true as well.
bool Audio_NoiseIsPlayingOgg(const CNoise* voice) {
  cAudio_Sound* sound = voice ? Audio_GetSound(voice->soundId) : nullptr;
  return sound && sound->IsOgg();
}

CNoise* Audio_GetNoiseFromID(int32_t voiceId) {
  for (CNoise* v : playingsounds) {
    if (v->active && v->stopCountdown == 0 && v->voiceId == voiceId) return v;
  }
  return nullptr;
}

// Does not ask for active, so it also finds a voice that belongs to the sound but is not playing
// yet.
CNoise* Audio_GetNoiseFromQueuedSoundID(int32_t soundId) {
  for (CNoise* v : playingsounds) {
    if (v->stopCountdown == 0 && v->soundId == soundId) return v;
  }
  return nullptr;
}

bool Audio_SoundIsPlaying(int32_t id) {
  if (ScriptOff()) return false;
  if (Audio_IsVoiceId(id)) return Audio_NoiseIsPlaying(Audio_GetNoiseFromID(id));
  for (CNoise* v : playingsounds) {
    if (v->soundId == id && v->stopCountdown == 0 && Audio_NoiseIsPlaying(v)) return true;
  }
  return false;
}

bool Audio_SoundIsPaused(int32_t id) {
  if (ScriptOff()) return false;
  if (Audio_IsVoiceId(id)) return Audio_NoiseIsPaused(Audio_GetNoiseFromID(id));
  for (CNoise* v : playingsounds) {
    if (v->soundId == id && Audio_NoiseIsPaused(v)) return true;
  }
  return false;
}

float Audio_EffectiveGain(const CNoise* voice) {
  // The voice must not be null. A volume of 0.5, a voice gain of 0.8 and an emitter gain of 0.5
  // give 0.2; a missing sound or emitter counts as 1.
  cAudio_Sound* sound = Off() ? nullptr : Audio_GetSound(voice->soundId);
  return (sound ? sound->volume : 1.0f) * voice->gain * (voice->emitter ? voice->emitter->gain : 1.0f);
}

// ---- Tick.

void Audio_Tick() {
  // Fades and stop countdowns stand still while audio is suspended and go on from the same count
  // afterwards.
  if (!g_UseNewAudio || g_bAudioInterupt || Off()) return;
  // The mixer's clock, so that start placement compares like with like.
  int64_t now = g_MixerClock ? g_MixerClock() : Timing_Time();
  if (g_mixerTimestamp == 0) g_mixerTimestamp = now;
  g_audioTimestamp = now;
  g_AudioGroups.Update();
  if (g_pAudioListener) g_pAudioListener->Update();
  checkAL("Audio_Tick Start");
  g_OggAudio.Tick(playingsounds);
  Audio_FreeDestroyedStreams();
  Audio_TickSyncGroups();  // finished groups go
  // Sound-level fades.
  auto fade = [](const auto& table) {
    for (cAudio_Sound* s : table) {
      if (!s || s->fadeStepsLeft <= 0) continue;
      // With a step of -0.25 and 4 steps left, a volume of 1 goes through 0.75, 0.5 and 0.25 to 0.
      // The clamp catches steps that would overshoot.
      s->volume = Clamp01(s->volume + s->fadeStep);
      --s->fadeStepsLeft;
    }
  };
  // Runs before the voice loop, so the gains written there already include this frame's volumes.
  fade(g_AudioItems);
  for (auto* table : {&g_AudioBufferSounds, &g_AudioQueueSounds, &g_AudioStreamSounds}) fade(*table);
  for (CNoise* v : playingsounds) {
    if (!v->active) continue;
    if (v->stopCountdown > 0) {
      // A stop request leaves 1. The first tick makes it 2, and the second finds 2 and really
      // stops the voice, which resets a WAV to 0. An Ogg voice stays at 3 until the third tick
      // sets 0, and from then on it can be reused.
      int32_t before = v->stopCountdown++;
      if (before == 2) {
        Audio_StopSoundNoise(v, true);
      } else if (before >= 3) {
        v->stopCountdown = 0;
      }
      // Skips the gain write, so the source keeps the silence set by DeferredStop.
      continue;
    }
    if (v->fadeStepsLeft > 0) {
      v->gain = Clamp01(v->gain + v->gainStep);
      --v->fadeStepsLeft;
    }
    // Written every tick, fade or not, so that changed sound volumes and emitter gains reach
    // voices already playing.
    if (v->sourceIndex >= 0) alSourcef(Audio_SourceOf(v), AL_GAIN, Audio_EffectiveGain(v));
  }
  Audio_UpdateEmitters();
  Audio_TickBufferSounds();  // recordings, then the queues' finished buffers
  checkAL("Audio_Tick End");
}

void Audio_Suspend() {
  dbg_csol->Output("Suspending Audio...\n");
  g_bAudioInterupt = true;
  g_OggAudio.Suspend();
  dbg_csol->Output("Audio Suspended\n");
}

void Audio_Unsuspend() {
  // Suspends do not nest: one call here ends any number of them.
  if (!g_bAudioInterupt) return;
  g_bAudioInterupt = false;
  g_OggAudio.Unsuspend();
}

// ---- Start and end.

void Audio_Init() {
  if (g_fNoAudio) {
    // Turns the whole engine off for the session: the tick, the script calls and Audio_Quit all
    // return early on this flag.
    g_UseNewAudio = false;
    return;
  }
  if (!g_UseNewAudio) return;
  if (!g_pAudioListener) g_pAudioListener = new CListener();
  Audio_CreateSources(g_MaxNumPlayingSounds + 1);
  alDistanceModel(AL_INVERSE_DISTANCE);
  // At the origin, looking along +z with +y up.
  CListener& listener = *g_pAudioListener;
  listener.x = listener.y = listener.z = 0;
  listener.atX = 0, listener.atY = 0, listener.atZ = 1;
  listener.upX = 0, listener.upY = 1, listener.upZ = 0;
  listener.Update();
  checkAL("Audio_Init");
}

void Audio_Quit() {
  if (!g_UseNewAudio) return;
  // Sync groups and recorders feed or read the mixer from their own threads:
  // they end before the voices and the sounds go.
  Audio_FreeSyncGroups();
  Audio_StopAllRecorders();
  // Goes before Audio_FreeSounds, because stopping a voice looks up its sound to tell Ogg from
  // WAV.
  Audio_FreeVoices();
  g_AudioGroups.Finalise();
  g_AudioGroupsExist = false;
  Audio_ClearEmitterVoices();
  Audio_FreeSounds();
  // Back to the starting values; with the limit left at 128, the next Audio_Init would create 129
  // sources.
  g_NumSources = 128;
  g_MaxNumPlayingSounds = 127;
}
