// image_bmp.h -- writing pixels as an in-memory 24-bit BMP file (the reader
// is TBitmap's, in bitmap.h).
#pragma once

// A new memory-manager block holding a 24-bit BMP of w x h pixels, bottom
// row first; bytes 0, 1, 2 of each source pixel become the BMP's blue,
// green and red. Source pixels are step bytes apart, rows w x step bytes
// apart. *length gets the file's length; null for a bad size or step.
unsigned char* CreateBMP(void* pixels, int w, int h, int* length, int step);
