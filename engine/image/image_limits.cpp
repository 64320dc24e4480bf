// image_limits.cpp -- the size check that tells why an image is refused.
#include "engine/image/image_limits.h"

#include "engine/core/console.h"

// The same size can pass one limit and fail another: 5000 x 4000 is 20,000,000 pixels, over
// kImageMaxAddedPixels (16,777,216) but within kImageMaxPixels.
bool Image_CheckSize(int64_t w, int64_t h, int64_t maxPixels) {
  if (Image_SizeWithin(w, h, maxPixels)) return true;
  // A zero or negative side is refused without a message.
  if (w > 0 && h > 0)
    dbg_csol->Output("Image of %lld x %lld pixels refused: an image may hold at most %lld pixels, %lld on a side\n",
                     static_cast<long long>(w), static_cast<long long>(h), static_cast<long long>(maxPixels),
                     static_cast<long long>(kImageMaxSide));
  return false;
}

void Image_RefuseOutOfMemory(int64_t w, int64_t h) {
  dbg_csol->Output("Image of %lld x %lld pixels refused: out of memory\n", static_cast<long long>(w),
                   static_cast<long long>(h));
}
