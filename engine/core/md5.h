// md5.h -- the MD5 message digest (RFC 1321) for the digest built-ins over
// strings, files and buffers.
#pragma once

#include <cstdint>

struct MD5_CTX {
  uint32_t i[2];              // number of bits added, low word first
  uint32_t buf[4];            // state A, B, C, D
  unsigned char in[64];       // the block being filled
  unsigned char digest[16];   // the result, filled by MD5Final
};

// Zero bit count and the standard initial state.
void MD5Init(MD5_CTX* context);
// Adds length bytes, transforming each full 64-byte block.
void MD5Update(MD5_CTX* context, const unsigned char* bytes, unsigned int length);
// Pads, appends the bit length and leaves the digest in context->digest.
void MD5Final(MD5_CTX* context);
