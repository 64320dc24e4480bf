// hash_line_breaks.cpp -- in-place rewrite of "#" line breaks.
#include "engine/core/hash_line_breaks.h"

#include <cstring>

#include "engine/core/utf8.h"

int String_Replace_Hash(char* text, bool secondGeneration) {
  if (!text) return 0;
  if (secondGeneration) return utf8_strlen(text);
  // Character by character; every character other than "#" keeps its own
  // bytes, so the text never grows and a malformed sequence stays as it was.
  const char* read = text;
  char* write = text;
  char* lastBackslash = nullptr;  // where a backslash just written sits
  int count = 0;
  while (*read) {
    const char* start = read;
    const uint16_t character = utf8_extract_char(&read);
    if (character == '#') {
      if (lastBackslash) {
        *lastBackslash = '#';
      } else {
        *write++ = '\r';
        ++count;
      }
      lastBackslash = nullptr;
      continue;
    }
    const size_t length = static_cast<size_t>(read - start);
    memmove(write, start, length);
    lastBackslash = character == '\\' ? write : nullptr;
    write += length;
    ++count;
  }
  *write = 0;
  return count;
}
