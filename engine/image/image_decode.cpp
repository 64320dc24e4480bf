// image_decode.cpp -- choosing the codec of an added image by its leading
// bytes, within the limit of an added image.
#include "engine/image/image_decode.h"

#include <cstring>

#include "engine/core/console.h"
#include "engine/image/image_gif.h"
#include "engine/image/image_jpeg.h"
#include "engine/image/image_limits.h"
#include "engine/image/image_png.h"

// Each length test stands before the reads it guards, so data shorter than a signature is unknown
// and is not read past its end.
ImageFileKind Image_KindOf(const uint8_t* data, int length) {
  if (data == nullptr) return kImageFileUnknown;
  if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return kImageFileJPEG;
  if (length >= 4 && std::memcmp(data, "GIF8", 4) == 0) return kImageFileGIF;
  if (length >= 4 && data[0] == 0x89 && std::memcmp(data + 1, "PNG", 3) == 0) return kImageFilePNG;
  return kImageFileUnknown;
}

// Callers must test the returned pointer, not the size: on failure the PNG reader sets w and h to
// -1, while an unknown kind leaves them untouched.
uint8_t* Image_DecodeAdded(ImageFileKind kind, const uint8_t* data, int length, int* w, int* h) {
  switch (kind) {
    case kImageFileJPEG: return ReadJPEGFileWithin(data, length, kImageMaxAddedPixels, w, h);
    case kImageFileGIF: return ReadGIFFileWithin(data, length, kImageMaxAddedPixels, w, h);
    // The pixel limit applies to the size the PNG declares, before any halving, so w and h can
    // come back smaller than that.
    case kImageFilePNG: return ReadPNGFileWithin(data, length, kImageMaxAddedPixels, w, h, true);
    default: return nullptr;
  }
}

void Image_ReportUnreadable(const char* name) {
  dbg_csol->Output("No image could be read from %s\n", name != nullptr ? name : "");
}
