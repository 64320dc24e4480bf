// audio_stream.h -- the system's audio output and capture streams behind a
// small interface: interleaved float output pulled by a callback on the
// system's audio thread, and 16-bit mono input pushed by a callback.
#pragma once

#include <cstdint>

struct AudioOutputStream;
struct AudioCaptureStream;

// Fills frames interleaved float frames of the stream's channel count.
using AudioRenderCallback = void (*)(void* user, float* out, int frames);
// Hands over count 16-bit mono samples at the stream's rate.
using AudioCaptureCallback = void (*)(void* user, const int16_t* samples, int count);

// Opens the default output for interleaved float, stereo, at the system's
// rate (written to *frequency) and *channels; paused until started. Null,
// with the reason in error, when no real output exists (also under the
// system's dummy driver, which plays nothing).
AudioOutputStream* AudioOutput_Open(AudioRenderCallback render, void* user, int* frequency, int* channels,
                                    char* error, int errorSize);
bool AudioOutput_Start(AudioOutputStream* stream);
void AudioOutput_Stop(AudioOutputStream* stream);
void AudioOutput_Close(AudioOutputStream* stream);

// Opens the default input for 16-bit mono at frequency, or at the rate the
// system gives (written to *hardwareRate); paused until started.
AudioCaptureStream* AudioCapture_Open(int frequency, AudioCaptureCallback deliver, void* user, int* hardwareRate,
                                      char* error, int errorSize);
bool AudioCapture_Start(AudioCaptureStream* stream);
void AudioCapture_Stop(AudioCaptureStream* stream);
void AudioCapture_Close(AudioCaptureStream* stream);
