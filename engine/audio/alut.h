// alut.h -- the audio utility layer over the mixer: opening and closing the
// one output device and context, and RIFF/WAVE images in memory as mixer
// buffers that play straight from the image.
#pragma once

#include <cstdint>

#include "engine/audio/al.h"

// Opens the output device (the silent device when no output opens), makes a
// context for it and makes it current. False when already open or when
// exactly one of the two pointers is missing.
bool alutInit(int* argc, char** argv);
// Destroys the context and closes the device; false when not open.
bool alutExit();
// True between a successful alutInit and alutExit.
bool alutIsInitialised();

// A new buffer holding the image's 8- or 16-bit PCM in place (the caller
// keeps the image alive as long as the buffer); 0 when the image is not such
// a WAVE file or the mixer refuses the data.
ALuint alutCreateBufferFromFileImage(const void* image, int32_t length);
// A buffer of 1 or 2 channels of 8 or 16 bits over data; 0 for any other
// layout or a mixer error.
ALuint OpenALBufferData(const void* data, int32_t length, int channels, int bits, int frequency);
