// mixer_resample.h -- the mixer's resamplers: a source's buffers read in
// place from its play position, at its step (1/16384 frames per output
// frame), into float frames, a run at a time with SSE2 where the format has
// a vector form.
#pragma once

#include <cstdint>

#include "engine/audio/mixer_types.h"

// Writes up to frames output frames of the source (its own channel count per
// frame) into out and answers the frames produced: fewer once a source that
// does not loop runs out of data. Reads only inside each buffer's data.
using MixerResampler = uint32_t (*)(float* out, uint32_t frames, const ALsource& source, uint32_t step);

// The resampler of a buffer of channels and bytes per sample, or null for a
// format the mixer does not play.
MixerResampler Mixer_PickResampler(int channels, int bytes);
