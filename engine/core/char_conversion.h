// char_conversion.h -- widening of byte text to 16-bit units and back, in
// blocks of the memory manager (the caller frees them with MEM_FREE).
#pragma once

#include <cstdint>

// Each byte widened with its sign (0x80-0xFF become 0xFF80-0xFFFF), zero
// terminated; null for a null text.
uint16_t* ASCIIToUnicode(const char* text);
// The low byte of every unit before the terminating 0 unit, zero terminated;
// null for a null text.
char* UnicodeToASCII(const uint16_t* text);
