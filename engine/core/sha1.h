// sha1.h -- the SHA-1 message digest (FIPS 180-1) for the digest built-ins,
// the machine-bound map file key and the device identifier.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SHA1Context {
  uint32_t Message_Digest[5];       // the digest words
  uint32_t Length_Low;              // message length in bits
  uint32_t Length_High;
  unsigned char Message_Block[64];  // the block being filled
  int32_t Message_Block_Index;
  int32_t Computed;                 // the result has been computed
  int32_t Corrupted;                // input came after the result, or too much
};

// Zero length and index, both flags clear, the standard initial digest.
void SHA1Reset(SHA1Context* context);
// Adds length bytes. Input after the result was computed, or a message
// longer than 2^64 bits, sets the corrupted flag and is ignored.
void SHA1Input(SHA1Context* context, const unsigned char* bytes, unsigned int length);
// False when corrupted; otherwise pads and finishes once (later calls keep
// the digest) and answers true. Digest words are most significant byte first.
bool SHA1Result(SHA1Context* context);

// The SHA-1 of the text's bytes as 40 lower-case hexadecimal digits.
std::string sha1(std::string_view text);
