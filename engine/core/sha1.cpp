// sha1.cpp -- SHA-1 (FIPS 180-1): 64-byte blocks, 80 rounds, big-endian words.
#include "engine/core/sha1.h"

namespace {

inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void ProcessBlock(SHA1Context* context) {
  static constexpr uint32_t kK[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
  uint32_t w[80];
  const unsigned char* block = context->Message_Block;
  for (int t = 0; t < 16; ++t)
    w[t] = (uint32_t(block[t * 4]) << 24) | (uint32_t(block[t * 4 + 1]) << 16) |
           (uint32_t(block[t * 4 + 2]) << 8) | uint32_t(block[t * 4 + 3]);
  for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

  uint32_t* h = context->Message_Digest;
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f;
    if (t < 20)
      f = (b & c) | (~b & d);
    else if (t < 40 || t >= 60)
      f = b ^ c ^ d;
    else
      f = (b & c) | (b & d) | (c & d);
    const uint32_t temp = Rotl(a, 5) + f + e + w[t] + kK[t / 20];
    e = d;
    d = c;
    c = Rotl(b, 30);
    b = a;
    a = temp;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
  context->Message_Block_Index = 0;
}

void PadMessage(SHA1Context* context) {
  // 0x80, zeros, then the 64-bit length; a second block when the length
  // does not fit after the marker.
  int32_t& index = context->Message_Block_Index;
  unsigned char* block = context->Message_Block;
  block[index++] = 0x80;
  if (index > 56) {
    while (index < 64) block[index++] = 0;
    ProcessBlock(context);
  }
  while (index < 56) block[index++] = 0;
  for (int k = 0; k < 4; ++k) {
    block[56 + k] = static_cast<unsigned char>(context->Length_High >> (24 - 8 * k));
    block[60 + k] = static_cast<unsigned char>(context->Length_Low >> (24 - 8 * k));
  }
  ProcessBlock(context);
}

}  // namespace

void SHA1Reset(SHA1Context* context) {
  context->Length_Low = 0;
  context->Length_High = 0;
  context->Message_Block_Index = 0;
  context->Message_Digest[0] = 0x67452301u;
  context->Message_Digest[1] = 0xEFCDAB89u;
  context->Message_Digest[2] = 0x98BADCFEu;
  context->Message_Digest[3] = 0x10325476u;
  context->Message_Digest[4] = 0xC3D2E1F0u;
  context->Computed = 0;
  context->Corrupted = 0;
}

void SHA1Input(SHA1Context* context, const unsigned char* bytes, unsigned int length) {
  if (length == 0 || !bytes) return;
  if (context->Computed || context->Corrupted) {
    context->Corrupted = 1;
    return;
  }
  for (unsigned int i = 0; i < length; ++i) {
    context->Message_Block[context->Message_Block_Index++] = bytes[i];
    context->Length_Low += 8;
    if (context->Length_Low == 0 && ++context->Length_High == 0) {
      context->Corrupted = 1;  // more than 2^64 bits
      return;
    }
    if (context->Message_Block_Index == 64) ProcessBlock(context);
  }
}

bool SHA1Result(SHA1Context* context) {
  if (context->Corrupted) return false;
  if (!context->Computed) {
    PadMessage(context);
    context->Computed = 1;
  }
  return true;
}

std::string sha1(std::string_view text) {
  SHA1Context context;
  SHA1Reset(&context);
  // Fed in pieces so lengths above the unsigned range stay whole.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t left = text.size();
  while (left > 0) {
    const unsigned int piece = left > 0x10000000u ? 0x10000000u : static_cast<unsigned int>(left);
    SHA1Input(&context, bytes, piece);
    bytes += piece;
    left -= piece;
  }
  SHA1Result(&context);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(40, '0');
  for (int k = 0; k < 5; ++k)
    for (int n = 0; n < 8; ++n) hex[k * 8 + n] = kHex[(context.Message_Digest[k] >> (28 - 4 * n)) & 0xF];
  return hex;
}
