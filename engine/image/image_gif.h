// image_gif.h -- GIF decoding from memory: the first image as 8-bit RGBA.
#pragma once

// A new block of w x h RGBA pixels (w, h = the logical screen size; red in
// byte 0, rows top to bottom) from the memory manager, which the caller
// frees; the transparent colour index gets alpha 0. Null for data that is
// not a complete first image. The bool has no effect.
unsigned char* ReadGIFFile(void* data, int length, int* w, int* h, bool);
