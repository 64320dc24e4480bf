// char_conversion.cpp -- byte text <-> 16-bit unit text.
#include "engine/core/char_conversion.h"

#include <cstring>

#include "engine/core/memory_manager.h"

uint16_t* ASCIIToUnicode(const char* text) {
  if (!text) return nullptr;
  const size_t length = strlen(text);
  auto* wide = static_cast<uint16_t*>(MEM_ALLOC(length * 2 + 2));
  if (!wide) return nullptr;
  for (size_t i = 0; i < length; ++i)
    wide[i] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(text[i])));
  wide[length] = 0;
  return wide;
}

char* UnicodeToASCII(const uint16_t* text) {
  if (!text) return nullptr;
  size_t length = 0;
  while (text[length] != 0) ++length;
  auto* narrow = static_cast<char*>(MEM_ALLOC(length + 1));
  if (!narrow) return nullptr;
  for (size_t i = 0; i < length; ++i) narrow[i] = static_cast<char>(text[i] & 0xFF);
  narrow[length] = 0;
  return narrow;
}
