// emitters.cpp -- emitters and their voices, the listener sent to the mixer
// every tick, and the listener masks of voices and emitters.
#include "engine/audio/emitters.h"

#include <cmath>

#include "engine/audio/al.h"
#include "engine/audio/alc.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voice_gain.h"
#include "engine/audio/voices.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/data/ds_native.h"
#include "engine/datafile/data_file.h"

std::vector<CEmitter*> emitters;
CListener* g_pAudioListener = nullptr;

namespace {

bool EngineOff() { return g_fNoAudio || !g_UseNewAudio; }

}  // namespace

// ---- Emitter objects.

void CEmitter::Reset() {
  *this = CEmitter();
  listenerMask = g_GlobalListenerMask;
}

void CEmitter::AddNoiseToEmitter(CNoise* voice) {
  voice->emitter = this;
  voice->listenerMask = listenerMask;
  for (CNoise*& slot : voices) {
    if (!slot || !slot->active) {
      slot = voice;
      return;
    }
  }
  voices.push_back(voice);
}

void CEmitter::RemoveNoiseFromEmitter(CNoise* voice) {
  for (CNoise*& slot : voices) {
    if (slot == voice) {
      slot = nullptr;
      voice->emitter = nullptr;
      return;
    }
  }
}

CEmitter* Audio_GetEmitter(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= emitters.size()) return nullptr;
  return emitters[static_cast<size_t>(index)];
}

int32_t Audio_CreateEmitter() {
  if (!g_UseNewAudio) return -1;
  for (size_t i = 0; i < emitters.size(); ++i) {
    if (!emitters[i]) emitters[i] = new CEmitter();
    if (!emitters[i]->active) {
      emitters[i]->Reset();
      emitters[i]->active = true;
      return static_cast<int32_t>(i);
    }
  }
  size_t first = emitters.size();
  emitters.resize(first + 8, nullptr);
  emitters[first] = new CEmitter();
  emitters[first]->Reset();
  emitters[first]->active = true;
  return static_cast<int32_t>(first);
}

void Audio_ReleaseEmitter(int32_t index) {
  CEmitter* e = EngineOff() ? nullptr : Audio_GetEmitter(index);
  if (!e) return;
  for (CNoise* v : e->voices) {
    if (v && v->active && v->stopCountdown == 0 && v->sourceIndex >= 0) Audio_StopSound(v->voiceId);
  }
  e->active = false;
}

bool Audio_EmitterExists(int32_t index) {
  CEmitter* e = g_fNoAudio ? nullptr : Audio_GetEmitter(index);
  return e && e->active;
}

void Audio_SetEmitterPosition(int32_t index, double x, double y, double z) {
  if (CEmitter* e = EngineOff() ? nullptr : Audio_GetEmitter(index)) {
    e->x = static_cast<float>(x), e->y = static_cast<float>(y), e->z = static_cast<float>(z);
  }
}

void Audio_SetEmitterVelocity(int32_t index, double x, double y, double z) {
  if (CEmitter* e = EngineOff() ? nullptr : Audio_GetEmitter(index)) {
    e->vx = static_cast<float>(x), e->vy = static_cast<float>(y), e->vz = static_cast<float>(z);
  }
}

void Audio_GetEmitterPosition(int32_t index, float out[3]) {
  CEmitter* e = g_UseNewAudio ? Audio_GetEmitter(index) : nullptr;
  out[0] = e ? e->x : 0, out[1] = e ? e->y : 0, out[2] = e ? e->z : 0;
}

void Audio_GetEmitterVelocity(int32_t index, float out[3]) {
  CEmitter* e = g_UseNewAudio ? Audio_GetEmitter(index) : nullptr;
  out[0] = e ? e->vx : 0, out[1] = e ? e->vy : 0, out[2] = e ? e->vz : 0;
}

void Audio_SetEmitterFalloff(int32_t index, double reference, double maximum, double factor) {
  CEmitter* e = EngineOff() ? nullptr : Audio_GetEmitter(index);
  if (!e) return;
  e->falloffReference = static_cast<float>(reference);
  e->falloffMaximum = static_cast<float>(maximum);
  e->falloffFactor = static_cast<float>(factor);
  for (CNoise* v : e->voices) {
    if (!v || !Audio_NoiseIsPlaying(v)) continue;
    ALuint source = Audio_SourceOf(v);
    alSourcef(source, AL_MAX_DISTANCE, e->falloffMaximum);
    alSourcef(source, AL_REFERENCE_DISTANCE, e->falloffReference);
    alSourcef(source, AL_ROLLOFF_FACTOR, e->falloffFactor);
    if (alGetError() != AL_NO_ERROR) dbg_csol->Output("Error updating emitter\n");
  }
}

void Audio_SetEmitterGain(int32_t index, double gain) {
  CEmitter* e = EngineOff() ? nullptr : Audio_GetEmitter(index);
  if (e && gain >= 0) e->gain = static_cast<float>(gain);
}

float Audio_GetEmitterGain(int32_t index) {
  CEmitter* e = EngineOff() ? nullptr : Audio_GetEmitter(index);
  return e ? e->gain : 0.0f;
}

void Audio_SetEmitterPitch(int32_t index, double pitch) {
  CEmitter* e = EngineOff() ? nullptr : Audio_GetEmitter(index);
  if (!e || !(pitch >= 0)) return;
  e->pitch = static_cast<float>(pitch);
  for (CNoise* v : e->voices) {
    if (!v || !v->active || v->stopCountdown != 0 || v->sourceIndex < 0) continue;
    if (cAudio_Sound* s = Audio_GetSound(v->soundId)) alSourcef(Audio_SourceOf(v), AL_PITCH, s->pitch * e->pitch);
  }
}

float Audio_GetEmitterPitch(int32_t index) {
  CEmitter* e = EngineOff() ? nullptr : Audio_GetEmitter(index);
  return e ? e->pitch : 1.0f;
}

uint32_t Audio_EmitterGetListenerMask(int32_t index) {
  CEmitter* e = EngineOff() ? nullptr : Audio_GetEmitter(index);
  return e ? e->listenerMask : 1;
}

void Audio_EmitterSetListenerMask(int32_t index, uint32_t mask) {
  if (CEmitter* e = EngineOff() ? nullptr : Audio_GetEmitter(index)) e->listenerMask = mask;
}

int32_t Audio_PlaySoundOn(int32_t index, int32_t soundId, double loop, double priority) {
  Audio_ReportAL("Error prior to playing sample 2 %d\n");
  if (EngineOff()) return -1;
  if (index < 0 || static_cast<size_t>(index) >= emitters.size()) return -1;
  CEmitter* e = emitters[static_cast<size_t>(index)];
  if (!e || !e->active) {
    dbg_csol->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", index);
    return -1;
  }
  bool groupNotLoaded;
  cAudio_Sound* sound = Audio_PlayableSound(soundId, &groupNotLoaded);
  if (!sound) return 0;
  CNoise* voice = Audio_GetSoundSourceToPlay(soundId, static_cast<float>(priority));
  if (!voice) return -1;
  voice->voiceId = g_NoiseHandleIndex++;
  voice->soundId = soundId;
  voice->loop = loop > 0;
  voice->priority = static_cast<float>(priority);
  voice->gain = 1.0f;
  voice->fadeStepsLeft = 0;
  e->AddNoiseToEmitter(voice);
  Audio_ReportAL("Error prior to playing sample %d\n");
  ALuint source = Audio_SourceOf(voice);
  alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
  alSourcef(source, AL_MAX_DISTANCE, e->falloffMaximum);
  alSourcei(source, AL_DISTANCE_MODEL, Audio_GetFallOffModel());
  alSourcef(source, AL_GAIN, sound->volume * e->gain);
  alSourcef(source, AL_PITCH, e->pitch * sound->pitch);
  alSourcef(source, AL_REFERENCE_DISTANCE, e->falloffReference);
  alSourcef(source, AL_ROLLOFF_FACTOR, e->falloffFactor);
  alSource3f(source, AL_POSITION, e->x, e->y, e->z);
  alSource3f(source, AL_VELOCITY, e->vx, e->vy, e->vz);
  Audio_StartSoundNoise(sound, voice);
  Audio_ReportAL("Error playing sample %d\n");
  return voice->voiceId;
}

void Audio_UpdateEmitters() {
  for (CEmitter* e : emitters) {
    if (!e || !e->active) continue;
    for (CNoise*& v : e->voices) {
      if (!v) continue;
      if (Audio_NoiseIsPlaying(v)) {
        ALuint source = Audio_SourceOf(v);
        alSource3f(source, AL_POSITION, e->x, e->y, e->z);
        alSource3f(source, AL_VELOCITY, e->vx, e->vy, e->vz);
        if (alGetError() != AL_NO_ERROR) dbg_csol->Output("Error updating emitter\n");
      } else {
        v->active = false;
        v->stopCountdown = 0;
        v->stopIssued = false;
        v->emitter = nullptr;
        v = nullptr;
      }
    }
  }
}

void Audio_ClearEmitterVoices() {
  for (CEmitter* e : emitters) {
    if (!e) continue;
    for (CNoise*& v : e->voices) {
      if (v) v->emitter = nullptr;
      v = nullptr;
    }
  }
}

// ---- Listener.

void CListener::Update() {
  if (!alcGetCurrentContext()) return;
  alListener3f(AL_POSITION, x, y, z);
  Audio_ReportAL("Error setting listener position %d\n");
  alListener3f(AL_VELOCITY, vx, vy, vz);
  Audio_ReportAL("Error setting listener velocity %d\n");
  const float orientation[6] = {atX, atY, atZ, upX, upY, upZ};
  alListenerfv(AL_ORIENTATION, orientation);
  Audio_ReportAL("Error setting listener orientation %d\n");
}

void CListener::SetGain(float value) {
  gain = value;
  alListenerf(AL_GAIN, gain);
}

void Audio_SetListenerPosition(int32_t index, double x, double y, double z) {
  if (index != 0 || !g_pAudioListener) return;
  g_pAudioListener->x = static_cast<float>(x), g_pAudioListener->y = static_cast<float>(y);
  g_pAudioListener->z = static_cast<float>(z);
}

void Audio_SetListenerVelocity(int32_t index, double x, double y, double z) {
  if (index != 0 || !g_pAudioListener) return;
  g_pAudioListener->vx = static_cast<float>(x), g_pAudioListener->vy = static_cast<float>(y);
  g_pAudioListener->vz = static_cast<float>(z);
}

void Audio_SetListenerOrientation(int32_t index, double atX, double atY, double atZ, double upX, double upY,
                                  double upZ) {
  if (index != 0 || !g_pAudioListener) return;
  CListener& l = *g_pAudioListener;
  l.atX = static_cast<float>(atX), l.atY = static_cast<float>(atY), l.atZ = static_cast<float>(atZ);
  l.upX = static_cast<float>(upX), l.upY = static_cast<float>(upY), l.upZ = static_cast<float>(upZ);
}

int32_t Audio_GetListenerData(int32_t index) {
  if (index != 0 || !g_pAudioListener) return -1;
  const CListener& l = *g_pAudioListener;
  return CreateDsMap(12, "x", nullptr, static_cast<double>(l.x), "y", nullptr, static_cast<double>(l.y), "z",
                     nullptr, static_cast<double>(l.z), "vx", nullptr, static_cast<double>(l.vx), "vy", nullptr,
                     static_cast<double>(l.vy), "vz", nullptr, static_cast<double>(l.vz), "lookat_x", nullptr,
                     static_cast<double>(l.atX), "lookat_y", nullptr, static_cast<double>(l.atY), "lookat_z",
                     nullptr, static_cast<double>(l.atZ), "up_x", nullptr, static_cast<double>(l.upX), "up_y",
                     nullptr, static_cast<double>(l.upY), "up_z", nullptr, static_cast<double>(l.upZ));
}

int32_t Audio_GetListenerInfo(int32_t index) {
  if (index != 0) return -1;
  return CreateDsMap(3, "name", "default", 0.0, "mask", nullptr, 1.0, "index", nullptr, 0.0);
}

int32_t Audio_GetListenerCount() { return 1; }

// ---- Masks.

uint32_t Audio_GetListenerMask() { return g_GlobalListenerMask; }

void Audio_SetListenerMask(uint32_t mask) { g_GlobalListenerMask = mask; }

uint32_t Audio_SoundGetListenerMask(int32_t voiceId) {
  if (EngineOff() || voiceId < BASE_SOUND_INDEX) return 1;
  CNoise* v = Audio_GetNoiseFromID(voiceId);
  return v ? v->listenerMask : 1;
}

void Audio_SoundSetListenerMask(int32_t voiceId, uint32_t mask) {
  if (EngineOff() || voiceId < BASE_SOUND_INDEX) return;
  CNoise* v = Audio_GetNoiseFromID(voiceId);
  if (!v) return;
  v->listenerMask = mask;
  alSourceSetListenerMask(Audio_SourceOf(v), mask);
}
