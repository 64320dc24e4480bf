// image_limits.h -- the largest images the engine decodes, checked against
// the declared size before any pixel memory is allocated.
#pragma once

#include <cstdint>

// Neither side may exceed what a 16-bit texture-table size can hold. One
// decoded image (a texture page of the data file, a sprite sheet) holds at
// most kImageMaxPixels pixels: 16384 x 16384, 1 GiB of RGBA, the largest
// page a data file has been able to carry.
constexpr int64_t kImageMaxSide = 65535;
constexpr int64_t kImageMaxPixels = int64_t{1} << 28;
// An image file a script adds at run time (sprite_add, sprite_replace,
// background_add, background_replace, from a file or the web) makes at most
// kImageMaxAddedPixels pixels in all frames together: 4096 x 4096, 64 MiB.
constexpr int64_t kImageMaxAddedPixels = int64_t{1} << 24;
// A sprite added at run time is cut into at most kImageMaxAddedFrames frames.
constexpr int64_t kImageMaxAddedFrames = 4096;
// A JPEG is read in at most kImageMaxJPEGScans scans (a progressive JPEG
// has about ten; each one costs a pass over the whole image).
constexpr int kImageMaxJPEGScans = 64;

inline bool Image_SizeWithin(int64_t w, int64_t h, int64_t maxPixels) {
  return w > 0 && h > 0 && w <= kImageMaxSide && h <= kImageMaxSide && w * h <= maxPixels;
}
inline bool Image_SizeAcceptable(int64_t w, int64_t h) { return Image_SizeWithin(w, h, kImageMaxPixels); }

// As Image_SizeWithin; a size that is refused (though positive) is told on
// the debug console: "Image of W x H pixels refused: ...".
bool Image_CheckSize(int64_t w, int64_t h, int64_t maxPixels);
// Tells on the debug console that an image's pixels could not be had:
// "Image of W x H pixels refused: out of memory".
void Image_RefuseOutOfMemory(int64_t w, int64_t h);
