// mixer_resample.h -- the mixer's resamplers: a source's buffers read in
// place from its play position, at its step (1/16384 frames per output
// frame), into float frames or added straight into stereo output at ramping
// gains; a run at a time with SSE2, or AVX2 where the processor has it.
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

// The gains of one block of stereo output: frame k at start + k x delta on
// each side (delta 0 for a side that holds its gain).
struct MixerStereoGains {
  float start[2] = {0, 0};
  float delta[2] = {0, 0};
};

// Like a resampler, but adds each frame into stereo output (out at the
// source's first frame) at the frame's gains instead of writing it: a stereo
// source's channels to their own sides, a mono source to both. The sums are
// those of resampling and then adding frame by frame.
using MixerStereoAdder = uint32_t (*)(float* out, uint32_t frames, const ALsource& source, uint32_t step,
                                      const MixerStereoGains& gains);
MixerStereoAdder Mixer_PickStereoAdder(int channels, int bytes);

// Whether the AVX2 forms may be used where the processor has them (the
// default); false keeps every run to its SSE2 form, so tests can compare
// both.
void Mixer_AllowWideVectors(bool allow);
