// voices.h -- voices of the audio engine: one playing instance of a sound on
// its own mixer source, with a voice id that scripts receive; the voice table
// and its limit, finding a voice (reuse, growth, stealing by priority),
// starting at the listener or at a point, the deferred and immediate stops,
// pausing, the queries and the per-frame audio tick.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/al.h"

struct cAudio_Sound;
struct CEmitter;

struct CNoise {
  bool loop = false;
  bool active = false;
  int32_t stopCountdown = 0;  // 0: not stopping; 1 to 3 while a deferred stop runs
  bool oggVoice = false;
  bool stopIssued = false;
  int32_t sourceIndex = -1;  // its position in the voice table
  int32_t voiceId = 0;
  int32_t soundId = 0;
  float priority = 1.0f;  // -1e9 once a stop is requested
  float pitch = 1.0f;
  float gain = 1.0f;
  float gainStep = 0;
  int32_t fadeStepsLeft = 0;
  int32_t syncGroup = -1;
  uint32_t listenerMask = 1;
  CEmitter* emitter = nullptr;
};

extern std::vector<CNoise*> playingsounds;
extern std::vector<ALuint> g_pAudioSources;
extern int32_t g_NumSources;
extern int32_t g_MaxNumPlayingSounds;
extern int32_t g_NoiseHandleIndex;  // the next voice id; never reused
extern bool g_bAudioInterupt;
extern uint32_t g_GlobalListenerMask;
extern int32_t g_falloffmodel;  // 0 none, 1-6 the mixer's distance models
extern float g_Audio_Max_Distance;

// Makes count mixer sources; the voice limit becomes count.
void Audio_CreateSources(int32_t count);
// The built-in audio_channel_num: rounds the count up as the streaming
// threads need it and rebuilds sources and voices when it changes.
void Audio_SetNumChannels(int32_t count);
// Stops every voice, deletes the voices and the sources.
void Audio_FreeVoices();

// The mixer source of a voice (0 when it has none).
ALuint Audio_SourceOf(const CNoise* voice);
// Writes a pending mixer error with the format (one %d for the code).
void Audio_ReportAL(const char* format);
// Voice ids lie above BASE_SOUND_INDEX, play queues from 200000.
bool Audio_IsVoiceId(int32_t id);
bool Audio_IsQueueId(int32_t id);

// The sound of an id that may be played: null after "no sound exists" or
// "Audio Group %d is not loaded" (then *groupNotLoaded is set).
cAudio_Sound* Audio_PlayableSound(int32_t soundId, bool* groupNotLoaded);
CNoise* Audio_GetSoundSourceToPlay(int32_t soundId, float priority);
bool Audio_StartSoundNoise(cAudio_Sound* sound, CNoise* voice);
int32_t Audio_PlaySound(int32_t soundId, double priority, double loop);
int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double referenceDistance,
                          double maxDistance, double factor, double loop, double priority);

void Audio_StopSound(int32_t id);
void Audio_StopAll(bool atOnce);
void Audio_StopSoundNoise(CNoise* voice, bool atOnce);
void Audio_SetNoiseInactive(CNoise* voice);
void Audio_StopAllGroup(int32_t group);
bool Audio_AllGroupSoundsStopped(int32_t group);

void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();
void Audio_PauseSoundNoise(CNoise* voice);
void Audio_ResumeSoundNoise(CNoise* voice);

bool Audio_SoundIsPlaying(int32_t id);
bool Audio_SoundIsPaused(int32_t id);
bool Audio_NoiseIsPlaying(const CNoise* voice);
bool Audio_NoiseIsPaused(const CNoise* voice);
bool Audio_NoiseIsPlayingOgg(const CNoise* voice);
// The active, not stopping voice carrying the id, or null.
CNoise* Audio_GetNoiseFromID(int32_t voiceId);
CNoise* Audio_GetNoiseFromQueuedSoundID(int32_t soundId);

// Once per frame, also while paused.
void Audio_Tick();
void Audio_Suspend();
void Audio_Unsuspend();

// The gain a voice's source gets: sound volume x voice gain.
float Audio_EffectiveGain(const CNoise* voice);

// Start and end of the audio engine (after the mixer is open, before it
// closes).
void Audio_Init();
void Audio_Quit();
