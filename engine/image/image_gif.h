// image_gif.h -- GIF decoding from memory: the first image as 8-bit RGBA.
#pragma once

#include <cstdint>

// A new block of w x h RGBA pixels (w, h = the logical screen size; red in
// byte 0, rows top to bottom) from the memory manager, which the caller
// frees; the transparent colour index gets alpha 0. Null for data that is
// not a complete first image. The bool has no effect.
unsigned char* ReadGIFFile(void* data, int length, int* w, int* h, bool);
// As ReadGIFFile, refusing a screen or an image of more than maxPixels
// (at most kImageMaxPixels) before decoding it.
unsigned char* ReadGIFFileWithin(const void* data, int length, int64_t maxPixels, int* w, int* h);
