// base64.h -- Base64 encoding and decoding with the standard alphabet and
// "=" padding, no line breaks.
#pragma once

#include <cstdint>

// Writes the encoding of count bytes and a terminator into output, which
// must hold 4 * ceil(count / 3) + 1 bytes.
void base64_encode(const void* bytes, uint32_t count, char* output);
// Decodes text (ending at its terminator, the first "=" or the first byte
// outside the alphabet) into output. At most capacity - 1 bytes are written;
// with terminate, a zero byte follows them when they stopped short of that.
void base64_decode(const char* text, int capacity, unsigned char* output, bool terminate);
