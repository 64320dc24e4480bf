// image_decode.h -- an image file's bytes to RGBA pixels through the codec
// its leading bytes name, for the images scripts add at run time.
#pragma once

#include <cstdint>

enum ImageFileKind { kImageFileUnknown, kImageFileJPEG, kImageFileGIF, kImageFilePNG };

// 0xFF 0xD8 0xFF JPEG, "GIF8" GIF, 0x89 "PNG" PNG, anything else unknown.
ImageFileKind Image_KindOf(const uint8_t* data, int length);

// A new block of w x h RGBA pixels (red in byte 0, rows top to bottom) from
// the memory manager, which the caller frees, decoded as the kind says (an
// unknown kind decodes nothing); null when the data do not decode or the
// image holds more than kImageMaxAddedPixels. A PNG is halved as often as
// g_TextureScale asks.
uint8_t* Image_DecodeAdded(ImageFileKind kind, const uint8_t* data, int length, int* w, int* h);

// The line on the debug console for a file that gives no image:
// "No image could be read from NAME".
void Image_ReportUnreadable(const char* name);
