// utf8.h -- walking and comparing zero-terminated UTF-8 text character by
// character. A character is a 16-bit code: one-, two- and three-byte
// sequences only, the length read from the first byte. No function reads
// past a text's terminator, even when a sequence is cut short by it.
#pragma once

#include <cstdint>

// The character at the cursor; the cursor moves past it. A sequence cut
// short by the terminator takes the missing bytes as 0 and leaves the cursor
// on the terminator.
uint16_t utf8_extract_char(const char** cursor);
inline uint16_t utf8_extract_char(char** cursor) {
  return utf8_extract_char(const_cast<const char**>(cursor));
}
// Writes the character as one, two or three bytes (no terminator) and moves
// the cursor past them.
void utf8_add_char(char** cursor, uint16_t character);
// The number of characters before the terminator.
int utf8_strlen(const char* text);
// The last character equal to a or b (each taken as a signed byte), or null.
const char* utf8_strrchr(const char* text, char a, char b);
inline char* utf8_strrchr(char* text, char a, char b) {
  return const_cast<char*>(utf8_strrchr(static_cast<const char*>(text), a, b));
}
// Case-blind compare; at the first difference, or when either text ends,
// code 1 - code 2 of the characters there as they stand.
int utf8_stricmp(const char* text1, const char* text2);
// Compares at most n characters; an ending text counts as code 0.
int utf8_strncmp(const char* text1, const char* text2, int n);
// The first character position where pattern matches, or null; an empty
// text never matches, an empty pattern matches a non-empty text at its start.
const char* utf8_strstr(const char* text, const char* pattern);
inline char* utf8_strstr(char* text, const char* pattern) {
  return const_cast<char*>(utf8_strstr(static_cast<const char*>(text), pattern));
}
