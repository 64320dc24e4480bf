// crc32.h -- table-driven CRC-32 (reflected polynomial 0xEDB88320) used to
// hash names, values, map keys and packets. No function applies the final
// inversion: the standard CRC-32 of the same bytes is the complement.
#pragma once

#include <cstdint>

// Builds the table; called once at start-up (every CRC function also builds
// it on first use).
void InitFastCRC();
// Recomputes all 256 entries and answers whether the table matches.
bool CheckFastCRC();

// Over a zero-terminated text, from 0xFFFFFFFF or from a running value.
uint32_t CalcCRC(const char* text);
uint32_t CalcCRC(const char* text, uint32_t start);
// Over length bytes, from 0xFFFFFFFF or from a running value; a length of
// 0 or less answers the start value. (Pass a non-char pointer, or cast,
// to pick these forms for a char buffer.)
uint32_t CalcCRC(const void* buffer, int length);
uint32_t CalcCRC(const void* buffer, int length, uint32_t start);
// Over a zero-terminated text from 0xFFFFFFFF; a null text gives 0xFFFFFFFF.
uint32_t CalcCRC_string(const char* text);
