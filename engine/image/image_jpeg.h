// image_jpeg.h -- JPEG decoding from memory into 8-bit RGBA pixels.
#pragma once

#include <cstdint>

// A new block of w x h RGBA pixels (red in byte 0, rows top to bottom) from
// the memory manager, which the caller frees; null for data that is not a
// complete JPEG. The bool has no effect.
unsigned char* ReadJPEGFile(void* data, int length, int* w, int* h, bool);
// As ReadJPEGFile, refusing an image of more than maxPixels (at most
// kImageMaxPixels) before decoding it.
unsigned char* ReadJPEGFileWithin(const void* data, int length, int64_t maxPixels, int* w, int* h);
