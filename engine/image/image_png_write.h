// image_png_write.h -- writing 8-bit RGBA pixels as a PNG file through a
// caller-supplied byte sink (a plain file, or the save area's file handle).
#pragma once

#include <cstddef>
#include <cstdio>

// Receives the encoded bytes in order; false stops the writing as an error.
using PNGWriteSink = bool (*)(const void* bytes, size_t count, void* user);

// Encodes w x h RGBA pixels (red in byte 0, rows top to bottom, row i at
// pixels + i * w * 4) as a non-interlaced 8-bit RGBA PNG. Failures are
// reported on the debug console; true only when the whole file was written.
bool PNG_WriteRGBA(PNGWriteSink sink, void* user, const void* pixels, int w, int h);

// The same into an open stdio file.
bool PNG_WriteRGBAFile(FILE* file, const void* pixels, int w, int h);
