// murmur_hash.h -- MurmurHash3, x86 32-bit variant: the hash of text keys in
// the engine's hash maps.
#pragma once

#include <cstddef>
#include <cstdint>

// Hash of len bytes at data with the given seed.
uint32_t MurmurHash3_x86_32(const void* data, size_t len, uint32_t seed);

// Hash (seed 0) of the bytes of a NUL-terminated text, without the terminator.
uint32_t MurmurHash3_Text(const char* text);
