// voice_gain.h -- how loud and how high voices play and where in their sound
// they are: sound and voice gains with fades counted in frames, the master
// gain, pitch, the falloff model of positioned voices and track positions.
#pragma once

#include <cstdint>

// Ticks a fade of that many milliseconds takes at the game's frame rate (at
// least 1): the game timer's, or the current room's speed in first-generation
// games.
int32_t Audio_FadeSteps(double milliseconds);
// The current room's speed; the shell installs it (null: 30).
extern int (*g_pAudioRoomSpeed)();

// id is a sound or a voice id; milliseconds 0 changes the gain at once.
void Audio_SoundGain(int32_t id, double gain, double milliseconds);
struct CNoise;
void Audio_SetGainForNoise(CNoise* voice, double gain, double milliseconds);
void setGainForNoiseImmediate(CNoise* voice);
void setGainForSoundImmediate(int32_t soundId);
void Audio_SetGainGroup(int32_t group, double gain, double milliseconds);
float Audio_GetSoundGain(int32_t id);

// Listener 0's gain, applied by the mixer on top of every source.
void Audio_SetMasterGain(int32_t listener, double gain);
float Audio_GetMasterGain(int32_t listener);

// Pitch, clamped to 0.0039 .. 256.
void Audio_SoundPitch(int32_t id, double pitch);
float Audio_GetSoundPitch(int32_t id);

// The falloff model number (0-6) for voices started at a point.
void Audio_FalloffSet(int32_t model);
int32_t Audio_GetFallOffModel();

// Seconds into its sound that a voice (or a sound's start offset) is.
float Audio_GetTrackPos(int32_t id);
