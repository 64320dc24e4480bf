// audio_stream_sdl.cpp -- the audio output and capture streams on SDL's
// audio devices (float callback for output, 16-bit mono for capture).
#include "engine/platform/audio_stream.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

// Puts SDL audio devices behind the opaque stream handles. An open call takes a reference on SDL's
// audio subsystem, allocates the handle and passes it to the device as callback data. Once
// started, SDL calls a thunk on its audio thread, which turns the byte length into frames or
// samples and forwards to the caller's function. Closing shuts the device, frees the handle and
// gives the reference back, so each opened stream needs one close.
struct AudioOutputStream {
  SDL_AudioDeviceID id = 0;
  AudioRenderCallback render = nullptr;
  void* user = nullptr;
  int channels = 2;
};

struct AudioCaptureStream {
  SDL_AudioDeviceID id = 0;
  AudioCaptureCallback deliver = nullptr;
  void* user = nullptr;
};

namespace {

// On true the caller holds one subsystem reference and must release it; on false none is held and
// error has the reason.
bool OpenSubsystem(char* error, int errorSize) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    snprintf(error, static_cast<size_t>(errorSize), "SDL audio: %s", SDL_GetError());
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || strcmp(driver, "dummy") == 0) {
    snprintf(error, static_cast<size_t>(errorSize), "no audio output driver");
    // Initialisation succeeded by this point, so its reference is returned before failing.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void RenderThunk(void* user, Uint8* stream, int length) {
  auto* s = static_cast<AudioOutputStream*>(user);
  // Length is in bytes: 8192 bytes of stereo float are 8192 / (4 * 2) = 1024 frames.
  int frames = length / static_cast<int>(sizeof(float) * static_cast<size_t>(s->channels));
  s->render(s->user, reinterpret_cast<float*>(stream), frames);
}

void CaptureThunk(void* user, Uint8* stream, int length) {
  auto* s = static_cast<AudioCaptureStream*>(user);
  // Mono 16-bit samples take two bytes each, so 2048 bytes give a count of 1024.
  s->deliver(s->user, reinterpret_cast<const int16_t*>(stream), length / 2);
}

}  // namespace

// On failure returns null and leaves *frequency and *channels unwritten.
AudioOutputStream* AudioOutput_Open(AudioRenderCallback render, void* user, int* frequency, int* channels,
                                    char* error, int errorSize) {
  if (!OpenSubsystem(error, errorSize)) return nullptr;
  auto* s = new AudioOutputStream();
  s->render = render;
  s->user = user;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = RenderThunk;
  want.userdata = s;
  // Only the rate may differ from the request; SDL converts format and channel count itself, so
  // the thunk can rely on float samples.
  s->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (s->id == 0) {
    snprintf(error, static_cast<size_t>(errorSize), "SDL_OpenAudioDevice: %s", SDL_GetError());
    delete s;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Set before the first callback, which divides by it: SDL opens devices paused.
  s->channels = have.channels;
  *frequency = have.freq;
  *channels = have.channels;
  return s;
}

bool AudioOutput_Start(AudioOutputStream* stream) {
  if (!stream) return false;
  SDL_PauseAudioDevice(stream->id, 0);
  return true;
}

void AudioOutput_Stop(AudioOutputStream* stream) {
  if (stream) SDL_PauseAudioDevice(stream->id, 1);
}

void AudioOutput_Close(AudioOutputStream* stream) {
  if (!stream) return;
  // Must precede the delete, because the callback uses the handle until the device is closed.
  SDL_CloseAudioDevice(stream->id);
  delete stream;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioCaptureStream* AudioCapture_Open(int frequency, AudioCaptureCallback deliver, void* user, int* hardwareRate,
                                      char* error, int errorSize) {
  if (!OpenSubsystem(error, errorSize)) return nullptr;
  auto* s = new AudioCaptureStream();
  s->deliver = deliver;
  s->user = user;
  SDL_AudioSpec want{}, have{};
  want.freq = frequency;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = CaptureThunk;
  want.userdata = s;
  // The 1 asks for a capture device. The rate may come back different from frequency, so callers
  // must use *hardwareRate to interpret the samples.
  s->id = SDL_OpenAudioDevice(nullptr, 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (s->id == 0) {
    snprintf(error, static_cast<size_t>(errorSize), "SDL_OpenAudioDevice (capture): %s", SDL_GetError());
    delete s;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  *hardwareRate = have.freq;
  return s;
}

bool AudioCapture_Start(AudioCaptureStream* stream) {
  // False only for a null stream; SDL's pause call reports no result.
  if (!stream) return false;
  SDL_PauseAudioDevice(stream->id, 0);
  return true;
}

void AudioCapture_Stop(AudioCaptureStream* stream) {
  if (stream) SDL_PauseAudioDevice(stream->id, 1);
}

void AudioCapture_Close(AudioCaptureStream* stream) {
  if (!stream) return;
  // As for output, the device goes first so that no callback reaches a freed handle.
  SDL_CloseAudioDevice(stream->id);
  delete stream;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
