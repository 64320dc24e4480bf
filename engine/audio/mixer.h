// mixer.h -- turning the mixer state into sound one block at a time:
// collection, gains, resampling, the gain-ramped mix and the advance of the
// sources; and the deferred messages of the mixing thread.
#pragma once

#include <cstdint>

#include "engine/audio/mixer_types.h"

// Fills frames of out (the device's output format) from every playing source
// whose listener mask matches the device's. Mixing thread only.
void aluMixData(ALCdevice_struct* device, void* out, uint32_t frames);
// Moves every playing source on by the frames it played in the last block.
void aluAdvanceSource(ALCdevice_struct* device, uint32_t frames);

// The gains of one source for the current listener, with gain g.
void calcSourceParams(const ALsource& source, const ALCcontext_struct& context,
                      const ALCdevice_struct& device, float g, SMixingParams* params);
// Distance attenuation of a model at distance d.
float Mixer_Attenuation(ALenum model, float d, float ref, float max, float roll);
// Fixed-point step (1/16384 frames) per output frame.
uint32_t Mixer_Step(int32_t bufferFrequency, float pitch, uint32_t deviceFrequency);

// Clock for start placement and the end-of-block time stamp (microseconds);
// Timing_Time unless replaced.
extern int64_t (*g_MixerClock)();
extern int64_t g_mixerTimestamp;

// Messages of the mixing thread wait here (up to 2048 bytes) until the main
// thread prints them on the debug console.
void Mixer_ReportFromThread(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Mixer_FlushMessages();
