// image_png.h -- PNG decoding from memory into 8-bit RGBA pixels (red in
// byte 0, rows top to bottom) through one global decode slot.
#pragma once

#include <cstdint>

// Integer factor by which textures are reduced when loaded (1 = none).
extern int g_TextureScale;

// Decodes into the decode slot and answers its pixels with w and h; null and
// -1, -1 on failure. While the slot is in use nothing is decoded and the
// slot's image is answered again: release it with FreePNGFile first. With
// mayScale the image is halved as often as g_TextureScale asks.
unsigned char* ReadPNGFile(void* data, int length, int* w, int* h, bool mayScale);
// As ReadPNGFile, but the pixels go into the caller's buffer, which must hold
// width x height x 4 bytes of the image (ReadPNGFileHeader gives the size).
unsigned char* ReadPNGFilePreallocated(void* data, int length, int* w, int* h, void* pixels, bool mayScale);
// A new block of the image's RGBA pixels from the memory manager, which the
// caller frees; the decode slot is not touched. An image of more than
// maxPixels (at most kImageMaxPixels) is refused before it is decoded.
unsigned char* ReadPNGFileWithin(const void* data, int length, int64_t maxPixels, int* w, int* h, bool mayScale);
// Only the size (divided by g_TextureScale when mayScale); false and -1, -1
// on failure. The decode slot is not touched.
bool ReadPNGFileHeader(void* data, int length, int* w, int* h, bool mayScale);
// Releases the decode slot and the pixels it made.
void FreePNGFile();
