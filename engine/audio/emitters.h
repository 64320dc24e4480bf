// emitters.h -- where voices are heard from: emitters (movable points with
// their own falloff, gain, pitch and listener mask that drag their voices
// along every frame), the one listener, and the listener masks.
#pragma once

#include <cstdint>
#include <vector>

struct CNoise;

struct CEmitter {
  float x = 0, y = 0, z = 0;
  float vx = 0, vy = 0, vz = 0;
  bool active = false;
  float falloffReference = 100.0f;
  float falloffMaximum = 100000.0f;
  float falloffFactor = 1.0f;
  float gain = 1.0f;
  float pitch = 1.0f;
  uint32_t listenerMask = 1;
  std::vector<CNoise*> voices;  // not owned; an emptied slot holds null

  // Every field back to its start, the list emptied, the mask the global one.
  void Reset();
  void AddNoiseToEmitter(CNoise* voice);
  void RemoveNoiseFromEmitter(CNoise* voice);
};

struct CListener {
  float x = 0, y = 0, z = 0;
  float vx = 0, vy = 0, vz = 0;
  float atX = 0, atY = 0, atZ = 1;
  float upX = 0, upY = 1, upZ = 0;
  float gain = 1.0f;

  // Position, velocity and orientation to the mixer (not the gain).
  void Update();
  // Stores the gain and sends it at once.
  void SetGain(float value);
  float GetGain() const { return gain; }
};

extern std::vector<CEmitter*> emitters;
extern CListener* g_pAudioListener;

int32_t Audio_CreateEmitter();
void Audio_ReleaseEmitter(int32_t index);
bool Audio_EmitterExists(int32_t index);
void Audio_SetEmitterPosition(int32_t index, double x, double y, double z);
void Audio_SetEmitterVelocity(int32_t index, double x, double y, double z);
void Audio_GetEmitterPosition(int32_t index, float out[3]);
void Audio_GetEmitterVelocity(int32_t index, float out[3]);
void Audio_SetEmitterFalloff(int32_t index, double reference, double maximum, double factor);
void Audio_SetEmitterGain(int32_t index, double gain);
float Audio_GetEmitterGain(int32_t index);
void Audio_SetEmitterPitch(int32_t index, double pitch);
float Audio_GetEmitterPitch(int32_t index);
uint32_t Audio_EmitterGetListenerMask(int32_t index);
void Audio_EmitterSetListenerMask(int32_t index, uint32_t mask);
// The emitter at an index, or null.
CEmitter* Audio_GetEmitter(int32_t index);

// Plays a sound on an emitter: a voice id, -1 or 0 (see voices.h).
int32_t Audio_PlaySoundOn(int32_t emitter, int32_t soundId, double loop, double priority);

void Audio_SetListenerPosition(int32_t index, double x, double y, double z);
void Audio_SetListenerVelocity(int32_t index, double x, double y, double z);
void Audio_SetListenerOrientation(int32_t index, double atX, double atY, double atZ, double upX, double upY,
                                  double upZ);
// A new map of the listener's position, velocity and orientation; -1 for
// another index or without a listener.
int32_t Audio_GetListenerData(int32_t index);
// A new map {"name": "default", "mask": 1, "index": 0}; -1 for another index.
int32_t Audio_GetListenerInfo(int32_t index);
int32_t Audio_GetListenerCount();

uint32_t Audio_GetListenerMask();
void Audio_SetListenerMask(uint32_t mask);
uint32_t Audio_SoundGetListenerMask(int32_t voiceId);
void Audio_SoundSetListenerMask(int32_t voiceId, uint32_t mask);

// The tick's part: every active emitter's playing voices follow it; voices
// that no longer play are let go.
void Audio_UpdateEmitters();
// Empties every emitter's voice list (shutdown; the emitters stay).
void Audio_ClearEmitterVoices();
