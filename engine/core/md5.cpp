// md5.cpp -- MD5 (RFC 1321): 64-byte blocks, four rounds of sixteen steps,
// little-endian words.
#include "engine/core/md5.h"

#include <cstring>

namespace {

// Computes a digest incrementally: MD5Init sets the state, MD5Update gathers bytes in the
// context's block and runs Transform whenever 64 are there, and MD5Final pads through MD5Update
// itself. The fill level is not stored but derived from the bit count, so count and buffer must
// change together. A context that went through MD5Final needs MD5Init before the next message.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Shifts stay between 4 and 23, so the opposite shift in Rotl, 32 - n, never reaches the undefined
// 32.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

void Transform(uint32_t state[4], const unsigned char block[64]) {
  uint32_t x[16];
  // Words are assembled byte by byte, so the block needs no alignment.
  for (int k = 0; k < 16; ++k)
    x[k] = uint32_t(block[k * 4]) | (uint32_t(block[k * 4 + 1]) << 8) |
           (uint32_t(block[k * 4 + 2]) << 16) | (uint32_t(block[k * 4 + 3]) << 24);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int k = 0; k < 64; ++k) {
    uint32_t f;
    int g;
    switch (k >> 4) {
      case 0: f = F(b, c, d); g = k; break;
      // Each round visits all 16 words in another order: steps 16, 17 and 18 read words 1, 6 and
      // 11.
      case 1: f = G(b, c, d); g = (5 * k + 1) & 15; break;
      case 2: f = H(b, c, d); g = (3 * k + 5) & 15; break;
      default: f = I(b, c, d); g = (7 * k) & 15; break;
    }
    const uint32_t next = b + Rotl(a + f + kSine[k] + x[g], kShift[k]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  // Adding to the old state, rather than replacing it, chains this block to the ones before.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void MD5Init(MD5_CTX* context) {
  context->i[0] = context->i[1] = 0;
  context->buf[0] = 0x67452301u;
  context->buf[1] = 0xefcdab89u;
  context->buf[2] = 0x98badcfeu;
  context->buf[3] = 0x10325476u;
}

void MD5Update(MD5_CTX* context, const unsigned char* bytes, unsigned int length) {
  if (!bytes || length == 0) return;
  unsigned int used = (context->i[0] >> 3) & 0x3F;
  // The shift drops the top three bits of length; length >> 29 puts them in the high word below.
  // For 2^29 bytes, bits is 0 and the high word grows by 1.
  const uint32_t bits = length << 3;
  context->i[0] += bits;
  // A sum smaller than what was added means the low word wrapped, so carry.
  if (context->i[0] < bits) ++context->i[1];
  context->i[1] += length >> 29;

  while (length > 0) {
    const unsigned int take = length < 64 - used ? length : 64 - used;
    memcpy(context->in + used, bytes, take);
    used += take;
    bytes += take;
    length -= take;
    if (used == 64) {
      Transform(context->buf, context->in);
      used = 0;
    }
  }
}

void MD5Final(MD5_CTX* context) {
  // The count is saved before padding, because the MD5Update calls below add the padding to it.
  unsigned char bitCount[8];
  for (int k = 0; k < 4; ++k) {
    bitCount[k] = static_cast<unsigned char>(context->i[0] >> (8 * k));
    bitCount[k + 4] = static_cast<unsigned char>(context->i[1] >> (8 * k));
  }
  static const unsigned char kPadding[64] = {0x80};
  const unsigned int used = (context->i[0] >> 3) & 0x3F;
  // Padding ends at byte 56 of a block, leaving 8 for the count. With 55 bytes used it is 1 byte;
  // with 56 it is 64, the whole array, and spills into another block.
  const unsigned int padLength = used < 56 ? 56 - used : 120 - used;
  MD5Update(context, kPadding, padLength);
  MD5Update(context, bitCount, 8);
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j)
      context->digest[k * 4 + j] = static_cast<unsigned char>(context->buf[k] >> (8 * j));
}
