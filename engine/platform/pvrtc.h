// pvrtc.h -- the texture decompressor for PVRTC data (the 2- and 4-bit
// forms): 64-bit blocks in twiddled order, each with two colours that are
// spread bilinearly over the neighbouring blocks and a per-pixel blend.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes width x height pixels (powers of two) into out (width x height x 4
// bytes of 8-bit RGBA, rows top to bottom). The data holds one 8-byte block
// per 4 x 4 pixels (4-bit) or 8 x 4 pixels (2-bit), at least two blocks
// each way. False, and out untouched, when the size is not a power of two
// or the data is shorter than the blocks.
bool PVRTC_Decompress(const void* data, size_t size, bool twoBit, int width, int height, uint8_t* out);
