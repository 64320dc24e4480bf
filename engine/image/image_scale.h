// image_scale.h -- box-filter downscaling of RGBA and RGB pixel buffers, used
// to halve decoded textures when the global texture scale asks for it.
#pragma once

// Each destination pixel is the mean of a 2 x 2 block of source pixels;
// dst may be the same buffer as src (the image shrinks in place).
void HalfTextureRGBA(int dw, int dh, unsigned* dst, int sw, int sh, unsigned* src);
void HalfTextureRGB(int dw, int dh, unsigned char* dst, int sw, int sh, unsigned char* src);
